/*
 * Gives the grids one way to reach the user interface: a replaceable front end with a built-in
 * fallback, plus hooks that other parts of the program fill. Each slot is a function-local static
 * that a setter writes and a getter reads, so it exists from its first use, whatever the order of
 * static initialisation. The save prompt and the busy cursor go through KyGridFrontEnd, which
 * picks the implementation anew at each call. An empty relink or refresh hook turns its request
 * into a no-op.
 */
#include "grids/stringgrid/KyGridFrontEnd.h"

#include <mutex>

#include "ui/MessageSink.h"

namespace ky {

// ChooseSaveFile reports only a name, so the preselected filter index is echoed back; a front end
// whose dialog lets the user switch filters has to override this.
std::optional<TKyGridSaveChoice> IKyGridFrontEnd::ChooseGridSaveFile(const std::string& filter,
                                                                     const std::string& defaultExtension,
                                                                     int filterIndex, bool /*options*/) {
  std::optional<std::string> file = ChooseSaveFile(filter, defaultExtension);
  if (!file) return std::nullopt;
  TKyGridSaveChoice choice;
  choice.FileName = std::move(*file);
  choice.FilterIndex = filterIndex;
  return choice;
}

namespace {

TKyHeadlessGridFrontEnd& Headless() {
  static TKyHeadlessGridFrontEnd frontEnd;
  return frontEnd;
}

// Answers a reference to the pointer itself, so that SetKyGridFrontEnd can assign through it.
IKyGridFrontEnd*& Installed() {
  static IKyGridFrontEnd* frontEnd = nullptr;
  return frontEnd;
}

std::function<void()>& RelinkHook() {
  static std::function<void()> hook;
  return hook;
}

std::function<void()>& RefreshAllHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

// The flag decides, not the length: an empty string that was written still reads as Text. On
// NoText the caller's string stays untouched.
TKyClipboardRead TKyHeadlessGridFrontEnd::ReadClipboardText(std::string& text) {
  if (!HasClipboardText) return TKyClipboardRead::NoText;
  text = Clipboard;
  return TKyClipboardRead::Text;
}

void TKyHeadlessGridFrontEnd::WriteClipboardText(const std::string& text) {
  Clipboard = text;
  HasClipboardText = true;
}

std::optional<std::string> TKyHeadlessGridFrontEnd::ChooseSaveFile(const std::string&, const std::string&) {
  return std::nullopt;
}

std::optional<std::string> TKyHeadlessGridFrontEnd::ChooseOpenFile(const std::string&, const std::string&) {
  return std::nullopt;
}

std::optional<int> TKyHeadlessGridFrontEnd::ChooseColor(int) { return std::nullopt; }

bool TKyHeadlessGridFrontEnd::ConfirmColorFill(TKyStringGrid&, int) {
  // Without a user the fill goes on, as the message box of a plain fill answers.
  return true;
}

std::string TKyHeadlessGridFrontEnd::ChooseFieldVariableName(const TKyObjectClass&, TKyGenericDataModel*) {
  return {};
}

TKyObject* TKyHeadlessGridFrontEnd::ChooseObject(const std::vector<TKyObject*>&) { return nullptr; }

void TKyHeadlessGridFrontEnd::OpenDocument(const std::string&) {}

std::optional<TKySpreadsheetChoice> TKyHeadlessGridFrontEnd::ChooseSpreadsheetTarget(
    const std::vector<TKySpreadsheetWorkbook>& workbooks, const std::string& baseName, int,
    int rememberedWorkbook, int) {
  // The dialog's own start: the remembered workbook when there is one, else a new one; a new
  // sheet with the proposed name.
  TKySpreadsheetChoice choice;
  const int count = static_cast<int>(workbooks.size());
  // With two workbooks, remembering 2 keeps workbook 2 and, if that has three sheets, proposes
  // sheet 4; remembering 0 or 5 gives workbook 3, sheet 1. The sheet count is read only for an
  // existing workbook, which keeps the index inside the vector.
  choice.Workbook = rememberedWorkbook >= 1 && rememberedWorkbook <= count ? rememberedWorkbook : count + 1;
  choice.Sheet = choice.Workbook <= count
                     ? static_cast<int>(workbooks[static_cast<std::size_t>(choice.Workbook - 1)].Sheets.size()) + 1
                     : 1;
  choice.SheetName = baseName;
  return choice;
}

bool TKyHeadlessGridFrontEnd::SpreadsheetAvailable(int) { return true; }

// The object must outlive its installation, as only the pointer is kept.
IKyGridFrontEnd* SetKyGridFrontEnd(IKyGridFrontEnd* frontEnd) {
  IKyGridFrontEnd* before = Installed();
  Installed() = frontEnd;
  return before;
}

IKyGridFrontEnd& KyGridFrontEnd() {
  // The mode flag is read at each call and overrides an installed front end without removing it.
  if (Installed() && !RemotixServerMode.load()) return *Installed();
  return Headless();
}

TKyGridBusy::TKyGridBusy() { KyGridFrontEnd().SetBusy(true); }
TKyGridBusy::~TKyGridBusy() { KyGridFrontEnd().SetBusy(false); }

std::optional<std::string> PromptForAuxOutputFile(const std::string& filter, const std::string& defaultExtension) {
  // The two defaults apply independently: a display filter passed without an extension still gets
  // ".aux".
  return KyGridFrontEnd().ChooseSaveFile(filter.empty() ? std::string(KyAuxFileFilter) : filter,
                                         defaultExtension.empty() ? std::string(".aux") : defaultExtension);
}

void SetGridRelinkOnelinesHook(std::function<void()> hook) { RelinkHook() = std::move(hook); }

namespace {
TKyOnelinePanHooks& PanHooks() {
  static TKyOnelinePanHooks hooks;
  return hooks;
}
}  // namespace

void SetKyOnelinePanHooks(TKyOnelinePanHooks hooks) { PanHooks() = std::move(hooks); }
const TKyOnelinePanHooks& KyOnelinePanHooks() { return PanHooks(); }

void RelinkOnelinesAfterGridChange() {
  if (RelinkHook()) RelinkHook()();
}

namespace {
TKyGridAuxLoadHandler& LoadHandler() {
  static TKyGridAuxLoadHandler handler;
  return handler;
}
}  // namespace

TKyGridAuxLoadHandler SetGridAuxLoadHandler(TKyGridAuxLoadHandler handler) {
  TKyGridAuxLoadHandler before = std::move(LoadHandler());
  LoadHandler() = std::move(handler);
  return before;
}

const TKyGridAuxLoadHandler& GridAuxLoadHandler() { return LoadHandler(); }

void SetGridRefreshAllDisplaysHook(std::function<void()> hook) { RefreshAllHook() = std::move(hook); }

void RequestRefreshAllDisplays() {
  if (RefreshAllHook()) RefreshAllHook()();
}

}  // namespace ky
