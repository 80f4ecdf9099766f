/*
 * Keeps the case onelines as plain TKyForm objects in entries_, in the order they were opened; an
 * index taken by SaveOneline or CloseOneline is a position in that list. Each form is registered
 * as an open window and made active before it joins the list, and CloseOneline takes both steps of
 * keeping it back. The constructor hooks the host into the program and into the notice that a case
 * goes, so forms close before their case is gone.
 */
#include "app/shell/PlainOnelineHost.h"

#include <filesystem>

#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "foundation/StringClass.h"
#include "oneline/OpenWindows.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/OnelineLookup.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace fs = std::filesystem;

bool ReadCaseOnelineFile(TKyForm& form, const std::string& fileName, bool linkByNameAndKV) {
  RegisterCaseOnelineRecords();
  std::string error;
  if (!form.OpenOnelineFile(fileName, linkByNameAndKV, &error)) {
    const std::u16string text = UTF8ToWide("The oneline " + fileName + " could not be read" +
                                           (error.empty() ? std::string(".") : ": " + error));
    AddMessageToLog(text, true);
    KyShowMessage(text, false);
    return false;
  }
  form.SetOnelineFileName(fs::path(fileName).filename().string());
  form.Modified = false;
  return true;
}

// The handler reads previousGoing_ when it runs, not when it is built, so the assignment may
// finish afterwards. Own forms close first, then the earlier handler gets its turn.
TKyPlainOnelineHost::TKyPlainOnelineHost() {
  previous_ = SetKyOnelineHost(this);
  previousGoing_ = KyDataModels().SetModelGoingHandler([this](TKyGenericDataModel& model, int slot) {
    CaseGoing(model);
    if (previousGoing_) previousGoing_(model, slot);
  });
}

// The going handler is put back first because the installed one holds this object. The earlier
// host returns only if no other host has been installed since.
TKyPlainOnelineHost::~TKyPlainOnelineHost() {
  KyDataModels().SetModelGoingHandler(std::move(previousGoing_));
  while (!entries_.empty()) CloseOneline(entries_.size() - 1);
  if (KyOnelineHost() == this) SetKyOnelineHost(previous_);
}

void TKyPlainOnelineHost::CaseGoing(const TKyGenericDataModel& model) {
  // Runs from the end because CloseOneline erases: with matches at 1 and 2, closing 1 first would
  // move 2 into its place and skip it.
  for (std::size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].Case == &model) CloseOneline(i);
}

IKyOnelineHost::TOpenResult TKyPlainOnelineHost::OpenOneline(const std::string& fileName) {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || !AsciiSameText(fs::path(fileName).extension().string(), ".kyd")) return TOpenResult::Unrecognised;
  const std::string path = CanonicalOnelinePath(fileName);
  // A form with AskForName set has no file of its own yet, so its name does not count as a match.
  for (const TEntry& e : entries_)
    if (!e.Form->AskForName && OnelinePathOf(*e.Form) == path) {
      SetActiveOnelineForm(e.Form.get());
      return TOpenResult::Opened;
    }
  auto form = std::make_unique<TKyForm>(std::array<float, 4>{0, 100, 0, 100}, ps);
  if (!ReadCaseOnelineFile(*form, path, false)) return TOpenResult::NotRead;
  RegisterOpenOnelineWindow(*form, [] {});
  SetActiveOnelineForm(form.get());
  entries_.push_back(TEntry{std::move(form), ps});
  return TOpenResult::Opened;
}

bool TKyPlainOnelineHost::NewOneline(const std::string& fileName) {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return false;
  RegisterCaseOnelineRecords();
  auto form = std::make_unique<TKyForm>(std::array<float, 4>{0, 100, 0, 100}, ps);
  form->SetOnelineFileName(fileName);
  form->AskForName = true;  // new: its first save asks where it goes
  RegisterOpenOnelineWindow(*form, [] {});
  SetActiveOnelineForm(form.get());
  entries_.push_back(TEntry{std::move(form), ps});
  return true;
}

void TKyPlainOnelineHost::FreeArrangement() { PendingOnelineArrangement().clear(); }

std::vector<std::string> TKyPlainOnelineHost::CaseOnelineFiles() const {
  std::vector<std::string> files;
  // A new form gives an empty string rather than nothing, so positions stay in step with Forms().
  for (const TEntry& e : entries_)
    files.push_back(e.Form->AskForName ? std::string() : e.Form->Folder + WideToUTF8(e.Form->GetFileName()));
  return files;
}

bool TKyPlainOnelineHost::SaveOneline(std::size_t index, const std::string& folder, int formatIndex, int versionCode,
                                      bool autoSaving) {
  if (index >= entries_.size()) return false;
  TKyForm& form = *entries_[index].Form;
  if (!form.AskForName && !folder.empty()) form.Folder = FolderWithSeparator(folder);
  const bool saved = form.SaveOneline(formatIndex, versionCode, autoSaving) == 1;
  // An automatic save leaves the Modified mark as it was.
  if (saved && !autoSaving) form.Modified = false;
  return saved;
}

std::vector<TKyForm*> TKyPlainOnelineHost::Forms() const {
  std::vector<TKyForm*> forms;
  for (const TEntry& e : entries_) forms.push_back(e.Form.get());
  return forms;
}

bool TKyPlainOnelineHost::CloseOneline(std::size_t index) {
  if (index >= entries_.size()) return false;
  // The form leaves the list before it is unregistered, and is destroyed on return.
  std::unique_ptr<TKyForm> form = std::move(entries_[index].Form);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  UnregisterOpenOnelineWindow(*form);
  return true;
}

}  // namespace ky
