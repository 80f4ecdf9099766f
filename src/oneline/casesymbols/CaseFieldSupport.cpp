/*
 * Gives case-bound diagram fields their common behaviour and supplies the default front end for
 * their menus and dialogs. Fields reach the front end through one replaceable, non-owned object.
 * Its defaults turn a record into a dialog request for the window's case, or do nothing when the
 * record, case or hook is missing. The field helpers start from the field's window: they find the
 * case, test the mode, then produce text, colours, arrow hits or fault results. Null windows,
 * cases and links are expected states here and lead to a fallback, false or null.
 */
#include "oneline/casesymbols/CaseFieldSupport.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

#include "case/FaultSolverHook.h"
#include "case/PowerSystem.h"
#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "foundation/CaptionLookup.h"
#include "foundation/TextToNumber.h"
#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/OnelineMenus.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "options/SimulationOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {
IKyCaseObjectUi gSilentUi;
// Never null: it starts at the silent default, and SetCaseObjectUi puts that default back for
// null, so CaseObjectUi can dereference it unchecked. An installed object is not owned and must
// live until it is replaced.
IKyCaseObjectUi* gCaseObjectUi = &gSilentUi;
}  // namespace

IKyCaseObjectUi* SetCaseObjectUi(IKyCaseObjectUi* ui) {
  // The built-in default is reported as null, so a caller can later pass the answer straight back
  // to restore whatever was there before.
  IKyCaseObjectUi* before = gCaseObjectUi == &gSilentUi ? nullptr : gCaseObjectUi;
  gCaseObjectUi = ui ? ui : &gSilentUi;
  return before;
}

IKyCaseObjectUi& CaseObjectUi() { return *gCaseObjectUi; }

namespace {
// The case dialog of a record's Run-mode information; empty for a record without one. A
// branch's "Branch Options" request shows its Run-mode dialog in Run mode.
std::string_view RunModeDialogOf(const TKyObject& record) {
  // The first matching cast wins, so a class derived from another one in this list has to be
  // tested before its base.
  if (dynamic_cast<const TBus*>(&record)) return case_dialog::BusInformation;
  if (dynamic_cast<const TGen*>(&record)) return case_dialog::GenInformation;
  if (dynamic_cast<const TBusLoad*>(&record)) return case_dialog::LoadInformation;
  if (dynamic_cast<const TSwitchedSHunt*>(&record)) return case_dialog::ShuntInformation;
  if (dynamic_cast<const TTRLine*>(&record)) return case_dialog::BranchOptions;
  if (dynamic_cast<const TInterface*>(&record)) return case_dialog::InterfaceDialog;
  if (dynamic_cast<const TArea*>(&record)) return "Area Dialog";
  if (dynamic_cast<const TZone*>(&record)) return "Zone Information";
  if (dynamic_cast<const TSuperArea*>(&record)) return "Super Area Information";
  if (dynamic_cast<const TSubstation*>(&record)) return case_dialog::SubstationInformation;
  if (dynamic_cast<const TInjectionGroup*>(&record)) return case_dialog::InjectionGroups;
  return {};
}

TPowerSystem* CaseOfWindow(TNWin& window) {
  // A TKyForm knows its case directly; for another window the case model is cast, which gives null
  // when it is absent or of another type.
  if (auto* form = dynamic_cast<TKyForm*>(&window)) return form->GetPowerSystem();
  return dynamic_cast<TPowerSystem*>(window.GetCaseModel());
}

// The case dialog of the record for the window's case (without Modal, shown without
// waiting); false without a case or when the dialog is not left with OK.
bool ShowCaseDialogOf(TNWin& window, std::string_view dialog, TKyObject& record, bool modal = true,
                      const std::string& page = {}) {
  TKyCaseDialogRequest request;
  request.Dialog = std::string(dialog);
  request.Page = page;
  request.Case = CaseOfWindow(window);
  request.Record = &record;
  request.OnelineForm = &window;
  request.Modal = modal;
  // The case is tested first, so without one no dialog opens at all.
  return request.Case && KyShowCaseDialog(request) == KyResultOK;
}
}  // namespace

bool IKyCaseObjectUi::ShowRunModeDialog(TNWin& window, TKyObject& record, const std::string& page) {
  const std::string_view dialog = RunModeDialogOf(record);
  return !dialog.empty() && ShowCaseDialogOf(window, dialog, record, true, page);
}

void IKyCaseObjectUi::ShowGeneratorCurve(TNWin& window, TKyObject& generator, int kind, const std::string& captionKey) {
  auto* gen = dynamic_cast<TGen*>(&generator);
  TPowerSystem* system = CaseOfWindow(window);
  // The hook is a callable that may be empty, so it is tested along with the generator and the
  // case before the call.
  const auto& show = KyCaseGridHooks().ShowGenCurve;
  if (gen && system && show) show(*system, *gen, kind, GetBmcText("PowerObj", captionKey));
}

void IKyCaseObjectUi::ShowAreaCurves(TNWin& window, TKyObject& generator, bool supplyCurve) {
  const auto* gen = dynamic_cast<const TGen*>(&generator);
  // Each link from generator to bus to area may be missing; a null anywhere ends in no window
  // being shown.
  TArea* area = gen && gen->GetBus() ? gen->GetBus()->GetArea() : nullptr;
  if (area)
    ShowCaseDialogOf(window, supplyCurve ? "Area Composite Incremental Cost" : "Area Generator Incremental Cost Curve",
                     *area);
}

void IKyCaseObjectUi::ShowGeoDataViewOptions(TNWin& window, TScreenObject& symbol) {
  // Calling an empty std::function throws, so the hook is tested first.
  if (KyGeoDataViewSymbolStyleHook()) KyGeoDataViewSymbolStyleHook()(window, symbol);
}

TGeoDataViewSymbolStyleHook& KyGeoDataViewSymbolStyleHook() {
  // Built on first use, so it can be set even during static initialisation. The caller gets a
  // reference, and assigning to it installs the hook.
  static TGeoDataViewSymbolStyleHook hook;
  return hook;
}

void IKyCaseObjectUi::ShowGroupSupplyCurve(TNWin& window, TKyObject& group) {
  ShowCaseDialogOf(window, "Area Composite Incremental Cost", group, false);
}

void ShowFieldRunModeMenu(TScreenObject& field, const char* section, const char* fieldKey, const char* recordKey,
                          bool recordItemActs, const std::string& page) {
  TNWin* window = field.Window;
  if (!window) return;
  std::vector<TKyCaseMenuItem> items;
  // Both actions hold the field by reference and the window by pointer, so they rely on running
  // only while the two still exist.
  items.push_back({section, fieldKey, [&field] { CaseObjectUi().ShowFieldOptions(field); }});
  // The record is asked for when the item runs: the menu may outlive it.
  items.push_back({section, recordKey, [&field, window, recordItemActs, page] {
                     TKyObject* record = field.GetLinkedObject();
                     // With recordItemActs false the item still appears in the menu but choosing
                     // it does nothing, as for a field whose link is gone by then.
                     if (!recordItemActs || !record) return;
                     CaseObjectUi().ShowRunModeDialog(*window, *record, page);
                     window->Refresh();
                   }});
  PopupSymbolMenu(*window, field, items, window->XToPixel(field.GetX()), window->YToPixel(field.GetY()));
}


int DefaultFieldFontPixels(const TScreenObject& symbol, double kv, int fallback) {
  const std::optional<TDDValue> value = KyDefaultDrawingValues().GetDefaultValueFor(symbol, KyDDFieldFontSize, kv);
  if (!value) return fallback;
  std::optional<double> points;
  // The default may be stored as an integer, a real or text. The last branch takes the text with
  // std::get, which throws for any other type.
  if (const auto* whole = std::get_if<std::int64_t>(&*value))
    points = static_cast<double>(*whole);
  else if (const auto* real = std::get_if<double>(&*value))
    points = *real;
  else
    points = WholeTextToReal(std::get<std::string>(*value));
  // Written as a negated range test so that NaN is refused too, since it fails both comparisons.
  // Text that is not a number leaves points empty and also gives the fallback.
  if (!points || !(*points > 0 && *points < 1000)) return fallback;
  // Points are 1/72 inch and pixels here 1/96 inch: 12 points give 16 pixels, and 10 points give
  // 13.33, rounded to 13.
  return static_cast<int>(std::lround(*points * 96.0 / 72.0));
}

TKyFieldDef LinkedRecordTextField(std::uint16_t fieldType, int highestLocation) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.HighestLocation = highestLocation;
  d.AuthorityLevel = KyAuthorityNever;
  // The field type is captured by value because the definition outlives this call. The static cast
  // is unchecked, so the definition may only serve objects that are TScreenObjects.
  d.GetText = [fieldType](const TKyObject& o, int location) {
    const TKyObject* record = static_cast<const TScreenObject&>(o).GetLinkedObject();
    return record ? record->SGGetField(fieldType, location, 0, 0) : std::string();
  };
  return d;
}

TKyFieldDef BranchFieldEndNameField() {
  TKyFieldDef d = LinkedRecordTextField(KyFieldTypeBusNameNomVolt, 1);
  d.GetText = [](const TKyObject& o, int location) {
    const auto& field = static_cast<const TLineAnaGenericObject&>(o);
    const auto* branch = dynamic_cast<const TTRLine*>(field.GetLinkedObject());
    if (!branch || (location != 0 && location != 1) || !branch->GetFromBus()) return std::string();
    // A near bus that is not the From bus is taken to be the To bus, without a further check.
    const bool nearIsFrom = branch->GetFromBus()->GetBusNum() == field.NearBus;
    // Location 0 asks for the near end, 1 for the far end. With the From bus near, they read
    // branch ends 0 and 1; with the To bus near, location 0 compares true with false and reads end
    // 1, and location 1 reads end 0.
    return branch->SGGetField(KyFieldTypeBusNameNomVolt, (location == 0) == nearIsFrom ? 0 : 1, 0, 0);
  };
  return d;
}

void PutPositiveBusNumber(TScreenObject& object, std::int32_t& number, const std::string& value,
                          const char* messageKey) {
  // This happens before the value is examined, so a refused number clears the undo stack as well.
  if (object.Window) object.Window->ClearUndo();
  const std::int32_t typed = ShortStrToLongIntDef(value, number);
  if (typed > 0)
    number = typed;
  else if (TKyObject::EnableUnknownValueMessages())  // off while files and scripts apply values
    KyMessageDlg(GetMsgText("PowerObj", messageKey), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

int CaseFieldValueKind(const TScreenObject& field) {
  const TPowerSystem* system = CaseOfSymbolWindow(field);
  // A field without a case counts as showing present values, so CaseFieldClicksAllowed does not
  // refuse it on this ground.
  return system ? system->GetModelMode() : KyModelModePresent;
}

double CaseFieldShownFlow(const TScreenObject& field, int kind, double flow) {
  const auto* form = dynamic_cast<const TKyForm*>(field.Window);
  // The range test on kind must precede the array access. A kind outside 0 to 2, or a window that
  // is no TKyForm, leaves the sign alone; with the flag set, -50 is shown as 50.
  return form && kind >= 0 && kind < 3 && form->AbsoluteFlows[kind] ? std::abs(flow) : flow;
}

// Run mode, a case that shows present or difference values, a linked field.
bool CaseFieldClicksAllowed(const TKyAnalogGenericObject& field) {
  const TNWin* window = field.Window;
  if (!window || window->IsEditMode() || !field.HasValidLink()) return false;
  return CaseFieldValueKind(field) != KyModelModeBaseCase;
}

std::string CaseFieldWithSuffix(const TKyAnalogGenericObject& field, std::string text) {
  // An empty suffix adds nothing, not even the blank: "12.5" with "MW" becomes "12.5 MW", without
  // a suffix it stays "12.5".
  if (field.IncludeSuffix && !field.Text.empty()) text += " " + field.Text;
  return text;
}

// The record's own text of the field type ANATYPE - 100 at the field's location.
std::string CaseFieldRecordText(const TKyAnalogGenericObject& field, const TKyObject* record) {
  const int type = AnaTypeToTableFieldType(field.ANATYPE);
  // The placeholder stands for a missing record or a code with no table field, and is returned
  // without the suffix.
  if (!record || type < 0) return "?????";
  // Clamped before narrowing to eight bits, where 300 would wrap to 44 and -1 to 255.
  const auto width = static_cast<std::uint8_t>(std::clamp<int>(field.Digits, 0, 255));
  const auto decimals = static_cast<std::uint8_t>(std::clamp<int>(field.Decimals, 0, 255));
  // The record's text is trimmed first, so padding does not end up between the value and the
  // suffix.
  return CaseFieldWithSuffix(field, std::string(TrimBlankView(
                               record->SGGetField(static_cast<std::uint16_t>(type), field.BUSLOC, width, decimals))));
}

// The arrow under a Run-mode click, or no Run-mode click (false).
bool CaseFieldRunArrow(TSpinAnalogObject& field, TKyMouseButton button, int px, int py, int& arrow) {
  if (!field.Window || field.Window->IsEditMode() || button != TKyMouseButton::Left) return false;
  // Called for its side effect: it updates the two arrow flags for this point, which the next line
  // reads. Its answer is not needed.
  field.ContainsPoint(field.Window->PixelToX(px), field.Window->PixelToY(py));
  // A click on neither arrow gives 0 but still answers true, so CaseFieldMouseDown calls RunClick
  // with 0 instead of the base handling.
  arrow = field.OverUpArrow ? 1 : field.OverDownArrow ? -1 : 0;
  return true;
}

// The case marks itself modified for a click (the field's case, when it has one).
void CaseFieldMarkModified(const TScreenObject& field) {
  if (TPowerSystem* system = CaseOfSymbolWindow(field)) system->MarkCaseModified();
}

bool CaseFieldLimitColor(const TScreenObject& field, bool atHigh, bool atLow, std::int32_t& colour) {
  if (!field.Window || field.Window->IsEditMode() || !TTesMiscOptions::getHighlightAnalogs()) return false;
  // The high limit wins when both flags are set. When the answer is false, colour is left
  // untouched.
  if (atHigh)
    colour = TTesMiscOptions::getHighLimitColor();
  else if (atLow)
    colour = TTesMiscOptions::getLowLimitColor();
  else
    return false;
  return true;
}

bool AskFieldRelink(TScreenObject& field, const std::u16string& question) {
  // The message box is wrapped in a callable so that the other overload can test the skip flags
  // before anything is shown.
  return AskFieldRelink(field, [&] {
    return KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel | KyBtnNoToAll, 0, KyResultYes,
                        false);
  });
}

bool AskFieldRelink(TScreenObject& field, const std::function<int()>& ask) {
  if (IgnoreOverlappingObject() || field.SkipOverlapCheck) return false;
  const int answer = ask();
  if (answer == KyResultYes) return true;
  // Reached for any answer but Yes, so only a Yes leaves the field open to being asked again after
  // the next drag.
  field.SkipOverlapCheck = true;
  if (answer == KyResultNoToAll) SetIgnoreOverlappingObject(true);
  return false;
}

TScreenObject* FindObjectUnder(const TScreenObject& field,
                                    const std::function<bool(const TScreenObject&)>& accept) {
  const auto* window = dynamic_cast<const TKyFormGeneric*>(field.Window);
  if (!window) return nullptr;
  const double x = field.X;
  const double y = field.Y;
  double distance = 0;
  // Every candidate gets distance 0, so nearness does not rank them and accept with ContainsPoint
  // does the choosing. The field itself is excluded because it could be found at its own position.
  // The distance variable only satisfies the call.
  return window->FindSymbolNear(
      nullptr, [&](const TScreenObject& object) { return &object != &field && accept(object) && object.ContainsPoint(x, y); },
      [](const TScreenObject&) { return 0.0; }, distance);
}

void ApplyMinimalDetailRule(TScreenObject& field, bool covered) {
  const auto* window = dynamic_cast<const TKyFormGeneric*>(field.Window);
  constexpr std::uint8_t kMinimalDetail = 2;
  // The flag is only set here, never cleared, so a field the filter already hid stays hidden
  // whatever the detail level.
  if (covered && window && window->Display.DisplayDetail == kMinimalDetail) field.HiddenByFilter = true;
}

bool CaseFieldInFaultDisplay(const TScreenObject& field) {
  const auto* window = dynamic_cast<const TKyForm*>(field.Window);
  return window && window->FaultDisplayActive();
}

const IKyFaultSolver* CaseFieldFaultResults(const TScreenObject& field, int& choice) {
  const auto* window = dynamic_cast<const TKyForm*>(field.Window);
  // The choice is written even when the answer is null, with 0 for a window that is no TKyForm.
  choice = window ? static_cast<int>(window->FaultDisplayChoice()) : 0;
  // CaseFieldDrawPhases uses choice - 2 as an index for a single phase, so 2 to 4 reach entries 0
  // to 2, while 0 would reach -2.
  if (choice < 1 || choice > 4) return nullptr;
  const TPowerSystem* system = CaseOfSymbolWindow(field);
  const IKyFaultSolver* solver = system ? system->GetFaultSolver() : nullptr;
  return solver && solver->FaultResultsValid() ? solver : nullptr;
}

bool CaseFieldCodeFieldType(const TKyAnalogGenericObject& field, std::uint16_t& fieldType, int& location) {
  bool flag = false;
  int type = 0;
  field.DecodeAnaType(field.ANATYPE, flag, location, type);
  // The location decoded from the code is dropped on purpose of the contract: callers get location
  // 0. Both outputs are written even when the answer is false.
  location = 0;
  fieldType = static_cast<std::uint16_t>(type);
  return type != 0;
}

}  // namespace ky
