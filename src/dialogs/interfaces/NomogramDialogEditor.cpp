/*
 * Keeps one nomogram loaded as working data: private copies of its two interfaces, each bound to
 * an element grid, and the text of its breakpoint table. Load fills all of this from a nomogram or
 * empties it for none, and Store writes it back. Save, SaveAs and Rename run the breakpoint check
 * first, then Store, then Load again, so the dialog afterwards shows what the nomogram really
 * holds. The grids point at the copies without owning them, so whatever replaces or destroys a
 * copy must detach its grid first.
 */
#include "dialogs/interfaces/NomogramDialogEditor.h"

#include "case/PowerSystem.h"
#include "dialogs/interfaces/InterfaceElementGrids.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "objects/GridLayoutContainer.h"

namespace ky {

namespace {

constexpr std::string_view kNomogramDialogEditorUnit = "Nomogram";

std::u16string NomogramDialogEditorMsg(std::string_view key) { return GetMsgText(kNomogramDialogEditorUnit, key); }
// Texts that enclose a value are stored in numbered parts: part 1 of a key is looked up as the key
// followed by ":1".
std::u16string NomogramDialogEditorMsg(std::string_view key, int part) { return NomogramDialogEditorMsg(std::string(key) + ":" + std::to_string(part)); }

std::string Upper(std::string_view text) { return AsciiUpperText(std::string(TrimBlankView(text))); }

void NomogramDialogEditorRefreshGridForms() {
  if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
}

std::unique_ptr<TElementStringGrid> MakeGrid(TPowerSystem& ps, TInterface* shown) {
  auto grid = std::make_unique<TElementStringGrid>(&ps);
  grid->AfterConstruction();
  grid->SetInterface(shown);
  return grid;
}

}  // namespace

// The copies are declared before the grids in the class, so they exist when MakeGrid binds to
// them. Load then replaces these first copies.
TNomogramDialogEditor::TNomogramDialogEditor(TPowerSystem& ps, IObjectDialogPort& port, TNomogram* nomogram)
    : ps_(ps),
      port_(port),
      a_(std::make_unique<TInterface>(&ps, 0, "Nomogram A ")),
      b_(std::make_unique<TInterface>(&ps, 0, "Nomogram B ")),
      gridA_(MakeGrid(ps, a_.get())),
      gridB_(MakeGrid(ps, b_.get())) {
  Load(nomogram);
}

// The grids go first because they still point at the interfaces a_ and b_ own.
TNomogramDialogEditor::~TNomogramDialogEditor() {
  gridA_.reset();
  gridB_.reset();
}

std::vector<std::string> TNomogramDialogEditor::Names() const {
  std::vector<std::string> names;
  for (const auto& n : ps_.Nomograms()) names.push_back(n->GetName());
  return names;
}

// With nothing loaded, nomogram_ is null and matches no entry, which gives -1.
int TNomogramDialogEditor::Selected() const {
  const auto& list = ps_.Nomograms();
  for (std::size_t k = 0; k < list.size(); ++k)
    if (list[k].get() == nomogram_) return static_cast<int>(k);
  return -1;
}

void TNomogramDialogEditor::Load(TNomogram* nomogram) {
  nomogram_ = nomogram;
  // Detached before the assignments below destroy the old copies; otherwise the grids would hold
  // dangling pointers until they are bound again.
  gridA_->SetInterface(nullptr);
  gridB_->SetInterface(nullptr);
  a_ = std::make_unique<TInterface>(&ps_, 0, "Nomogram A ");
  b_ = std::make_unique<TInterface>(&ps_, 0, "Nomogram B ");
  // For no nomogram the fresh interfaces stay as constructed, ready for a new one.
  if (nomogram) {
    a_->AssignData(nomogram->InterfaceA());
    b_->AssignData(nomogram->InterfaceB());
  }
  TNomogram::FillGrid(nomogram, breakpoints_);
  for (auto& [grid, shown] : {std::pair{gridA_.get(), a_.get()}, std::pair{gridB_.get(), b_.get()}}) {
    grid->SetInterface(shown);
    grid->RefreshData();
  }
}

// An index outside the list, such as -1 for no selection, empties the dialog instead of failing.
void TNomogramDialogEditor::Choose(int index) {
  Load(index >= 0 && index < ps_.NomogramCount() ? ps_.GetNomogram(index) : nullptr);
}

TNomogramValidation TNomogramDialogEditor::Check() { return TNomogram::ValidateGrid(&breakpoints_); }

// Reads the working copies, so a cloned interface counts before it is saved.
TNomogramOperatingPoint TNomogramDialogEditor::OperatingPoint() const {
  return {a_->GetShownFlow(KyFlowMW, 2), b_->GetShownFlow(KyFlowMW, 2)};
}

// Overwrites the nomogram without a check of its own, so callers run CheckShown first. The segment
// interfaces are rebuilt last, once the breakpoints and both interfaces are in place.
void TNomogramDialogEditor::Store(TNomogram& nomogram) {
  nomogram.ReadGrid(breakpoints_);
  nomogram.CopyInterfaceFrom(true, *a_);
  nomogram.CopyInterfaceFrom(false, *b_);
  nomogram.BuildSegmentInterfaces();
  NomogramDialogEditorRefreshGridForms();
}

// Gives none without a hook, on cancel, or for a blank answer, which also shows the emptyKey
// message. Only a taken name repeats the question, again with the initial text.
std::optional<std::string> TNomogramDialogEditor::AskFreeName(std::string_view key, const std::string& initial,
                                                              const TNomogram* self, std::string_view emptyKey) {
  if (!AskName) return std::nullopt;
  for (;;) {
    const std::optional<std::string> answer = AskName(NomogramDialogEditorMsg(key, 1), NomogramDialogEditorMsg(key, 2), initial);
    if (!answer) return std::nullopt;
    const std::string name(TrimBlankView(*answer));
    if (name.empty()) {
      port_.ShowMessage(NomogramDialogEditorMsg(emptyKey));
      return std::nullopt;
    }
    const TNomogram* taken = nullptr;
    for (const auto& n : ps_.Nomograms())
      if (Upper(n->GetName()) == Upper(name)) taken = n.get();
    // The nomogram's own name is allowed, so a rename from "North" to "NORTH" passes. SaveAs hands
    // in null for self, so there a match with any nomogram is refused.
    if (!taken || taken == self) return name;
    port_.ShowMessage(NomogramDialogEditorMsg("KYS_Msg_ANomogramalreadyexistswiththenamePleasechooseanoth", 1) + UTF8ToWide(name) +
                      NomogramDialogEditorMsg("KYS_Msg_ANomogramalreadyexistswiththenamePleasechooseanoth", 2));
  }
}

// A refused check returns before Store, which leaves the nomogram as it was and the edits still in
// the dialog.
bool TNomogramDialogEditor::Save() {
  if (!nomogram_) return SaveAs();
  if (!CheckShown()) return false;
  Store(*nomogram_);
  Load(nomogram_);
  return true;
}

bool TNomogramDialogEditor::CheckShown() {
  const TNomogramValidation check = Check();
  if (!check.Valid) port_.ShowMessage(UTF8ToWide(check.Message));
  return check.Valid;
}

bool TNomogramDialogEditor::SaveAs() {
  if (!CheckShown()) return false;
  const std::optional<std::string> name = AskFreeName("KYS_Msg_SaveNomogramAsEnteranameforthenewNomogram", "",
                                                      nullptr, "KYS_Msg_NonamespecifiedforNomogramNomogramwasnotsaved");
  if (!name) return false;
  // The case takes ownership; the returned pointer is what gets filled and loaded.
  TNomogram* made = ps_.AddNomogram(std::make_unique<TNomogram>(*name, &ps_));
  Store(*made);
  Load(made);
  return true;
}

// A rename also stores the pending edits of the interfaces and the table. If the name comes back
// unchanged, nothing is stored and the answer is false.
bool TNomogramDialogEditor::Rename() {
  if (!nomogram_) return false;
  if (!CheckShown()) return false;
  const std::optional<std::string> name =
      AskFreeName("KYS_Msg_RenametheNomogramEnteranewnamefortheNomogram", nomogram_->GetName(), nomogram_,
                  "KYS_Msg_NonamespecifiedsoNomogramwasnotrenamed");
  if (!name || *name == nomogram_->GetName()) return false;
  nomogram_->SetName(*name);
  Store(*nomogram_);
  Load(nomogram_);
  return true;
}

bool TNomogramDialogEditor::Delete() {
  if (!nomogram_) return false;
  const std::u16string question = NomogramDialogEditorMsg("KYS_Msg_AreyousureyouwanttopermanentlyremovetheNomogram", 1) +
                                  UTF8ToWide(nomogram_->GetName()) +
                                  NomogramDialogEditorMsg("KYS_Msg_AreyousureyouwanttopermanentlyremovetheNomogram", 2);
  if (!port_.Confirm(question)) return false;
  TNomogram* gone = nomogram_;
  // Unloaded before the deletion so that nomogram_ never points at a destroyed object; gone keeps
  // the pointer for the call below.
  Load(nullptr);
  ps_.DeleteNomogram(gone);
  NomogramDialogEditorRefreshGridForms();
  return true;
}

// The result rests on the state after Save: the table must be valid and a nomogram loaded. If the
// name question for a new nomogram is cancelled, nomogram_ stays null and the dialog remains open.
bool TNomogramDialogEditor::Ok() {
  Save();
  if (!CheckShown()) return false;
  return nomogram_ != nullptr;
}

// Assigns into the existing copy instead of replacing it, so the grid's pointer stays good and
// only its records need a refresh. The nomogram itself changes at the next Store.
void TNomogramDialogEditor::CloneInto(bool a, const TInterface& source) {
  TInterface& target = a ? *a_ : *b_;
  target.AssignData(source);
  TElementStringGrid& grid = a ? *gridA_ : *gridB_;
  grid.MarkRecordsChanged();
  grid.RefreshDisplay();
}

}  // namespace ky
