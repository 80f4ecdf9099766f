// What the case-bound fields share: the case's value kind, whether a Run-mode click may
// change the case, the suffix, the record's own text of a generic field and the arrow
// under a click.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "oneline/OnelineWindow.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/defaults/DDAnaType.h"
#include "oneline/fields/ElementField.h"

namespace ky {

class TKyCanvas;

// A pointer as a parameter of a request to the main window.
inline std::intptr_t MessageParameter(const void* pointer) { return reinterpret_cast<std::intptr_t>(pointer); }

// The pixel size of the text of a symbol's default fields: the font size in points of the
// default drawing values at the nominal kV (a number, or text that reads as one, above 0 and
// below 1000), else the fallback.
int DefaultFieldFontPixels(const TScreenObject& symbol, double kv, int fallback);

// A default field of a new symbol: the entry's suffix flag, prefix and location and the text
// size given, added to the window, anchored to the symbol and linked. Answers it.
template <class Field>
Field* AddDefaultField(TNWin& window, std::unique_ptr<Field> field, const TDDAnaType& entry, int fontSize,
                       TScreenObject& symbol) {
  field->IncludeSuffix = entry.IncludeSuffix;
  field->SetPrefix(entry.Prefix);
  field->BUSLOC = entry.Location;
  field->SetTextSize(fontSize);
  Field* raw = window.AddObject(std::move(field));
  raw->AttachToAnchor(&symbol, true);
  raw->UpdateUnitSuffix();
  raw->LinkObject();
  raw->SetPokeRegion();
  return raw;
}

// One item of a popup menu: its caption (section and key of the caption file) and what it
// does; a disabled item is shown greyed and does nothing; an item with sub-items opens them.
struct TKyCaseMenuItem {
  TKyCaseMenuItem(std::string section, std::string captionKey, std::function<void()> action, bool enabled = true)
      : Section(std::move(section)), CaptionKey(std::move(captionKey)), Action(std::move(action)), Enabled(enabled) {}
  std::string Section;
  std::string CaptionKey;
  std::function<void()> Action;
  bool Enabled = true;
  std::vector<TKyCaseMenuItem> SubItems;
  // A caption put together from several texts (empty: the key's text).
  std::u16string Caption;
};

// What the case diagram's objects need of the front end: their popup menus and the dialogs
// they open (installed by the main window; the default shows nothing and answers false).
class IKyCaseObjectUi {
 public:
  virtual ~IKyCaseObjectUi() = default;
  // Shows the items at the window's pixel point.
  virtual void PopupMenu(TNWin& /*window*/, const std::vector<TKyCaseMenuItem>& /*items*/, int /*px*/, int /*py*/) {}
  // The same for the menu of one of the window's objects, whose chosen item runs only while
  // the window and the object are still there (MenuObjectStillShown); the default shows it
  // as PopupMenu does.
  virtual void PopupObjectMenu(TNWin& window, const TScreenObject& /*object*/, const std::vector<TKyCaseMenuItem>& items,
                               int px, int py) {
    PopupMenu(window, items, px, py);
  }
  // The options dialog of the field; true on OK. By default the dialog registered for the
  // field's class (as a double click opens it).
  virtual bool ShowFieldOptions(TScreenObject& field) { return OpenSymbolDialog(field); }
  // The Run-mode information dialog of the record (on the page named; empty: the first); true
  // on OK. By default the case's element dialog of a bus, generator, load, switched shunt,
  // branch or interface (the dialogs the front end installs for the case grids) for the
  // window's case; false for other records.
  virtual bool ShowRunModeDialog(TNWin& window, TKyObject& record, const std::string& page);
  // The window's dialog of the selected symbol (its options in Edit mode, its record's
  // information in Run mode): by default the dialog registered for its class.
  virtual bool ShowSymbolDialog(TScreenObject& symbol) { return OpenSymbolDialog(symbol); }
  // A curve window of the generator (kind 1 input-output, 2 fuel cost, 3 incremental cost,
  // 4 heat rate, 6 reactive capability) with the caption of the key; by default the case
  // grids' generator curve window.
  virtual void ShowGeneratorCurve(TNWin& window, TKyObject& generator, int kind, const std::string& captionKey);
  // The incremental cost curves of every generator of the generator's area, or the area's
  // composite supply curve; by default the windows of the case grids' area commands (nothing
  // for a generator without a bus in an area).
  virtual void ShowAreaCurves(TNWin& window, TKyObject& generator, bool supplyCurve);

  // ---- The window's own items and commands of the symbol menus ----
  // Appends the window's bus information submenu of the bus (and of a second one): the bus
  // views, then the quick power flow lists.
  virtual void AddBusInformationMenu(TNWin& window, TKyObject& bus, TKyObject* secondBus,
                                     std::vector<TKyCaseMenuItem>& items);
  // Appends the window's common element items for the element (or none) of the kind named by
  // the caption key (section "frmPwrFlowOneline"): the breaker isolation, the format and
  // graphic commands (with AllowAddFields the item that adds new fields around the symbol),
  // the memo of an element that has one; Mode 0 Edit, 1 Run, 2 Real-Time.
  virtual void AddCommonMenuItems(TNWin& window, TKyObject* element, const std::string& kindKey,
                                  bool allowAddFields, int mode, std::vector<TKyCaseMenuItem>& items);
  // The memo dialog with the text, read-only until the user allows editing; true on OK, the
  // text replaced only when the user changed it.
  virtual bool EditMemo(const std::u16string& /*caption*/, std::string& /*memo*/) { return false; }
  // The automatic insertion on the window's selection (Kind 0 line flows, 1 line pie charts,
  // 2 circuit breakers).
  virtual void AutoInsertOnSelection(TNWin& /*window*/, int /*kind*/) {}
  // The long line voltage profile of the branch (or of its multi-section line): by default
  // the case dialog the front end installs for the branch grids.
  virtual void ShowBranchVoltageProfile(TNWin& window, TKyObject& branch);
  // The index of the choice the user takes from the list (-1: none).
  virtual int ChooseFromList(TNWin& /*window*/, const std::u16string& /*caption*/, const std::u16string& /*prompt*/,
                             const std::vector<std::u16string>& /*choices*/) {
    return -1;
  }
  // The overload correction form of the branch.
  virtual void CorrectLineOverloads(TNWin& /*window*/, TKyObject& /*branch*/) {}
  // The quick power flow list of the bus.
  virtual void ShowQuickPowerFlowList(TNWin& /*window*/, TKyObject& /*bus*/) {}
  // The window's bus palette, positioned on the symbol's bus.
  virtual void ShowBusPalette(TNWin& /*window*/, TScreenObject& /*busSymbol*/) {}
  // The geographic data view style dialog of a geographic data view symbol's style: by
  // default the one the front end installs (KyGeoDataViewSymbolStyleHook), else nothing.
  virtual void ShowGeoDataViewOptions(TNWin& window, TScreenObject& symbol);
  // The composite incremental cost window of an area or super area; by default the case
  // grids' window, shown without waiting.
  virtual void ShowGroupSupplyCurve(TNWin& window, TKyObject& group);
  // The window's area or zone palette, positioned on the symbol's group.
  virtual void ShowGroupPalette(TNWin& /*window*/, TScreenObject& /*groupSymbol*/) {}
  // Inserts the symbols of the groups joined to the symbol's group that the window lacks
  // (without lines between them).
  virtual void InsertConnectedGroups(TNWin& /*window*/, TScreenObject& /*groupSymbol*/) {}
  // Inserts the connected buses the window lacks around the symbol (Then 0 buses only, 1 then
  // their lines, 2 then lines, generators, loads and shunts), or (Then 3) shows the automatic
  // insertion options.
  virtual void InsertConnectedBuses(TNWin& /*window*/, TScreenObject& /*busSymbol*/, int /*then*/) {}
};
// Installs the front end's (not owned; null restores the default) and answers the one before.
IKyCaseObjectUi* SetCaseObjectUi(IKyCaseObjectUi* ui);
// The front end's style dialog of a geographic data view symbol (empty: none).
using TGeoDataViewSymbolStyleHook = std::function<void(TNWin& window, TScreenObject& symbol)>;
TGeoDataViewSymbolStyleHook& KyGeoDataViewSymbolStyleHook();
IKyCaseObjectUi& CaseObjectUi();

// The Run-mode menu of a field: its options dialog, then the Run-mode dialog of the record
// the field is linked to when the item runs (when RecordItemActs; the window is refreshed
// after it). Shown at the field's position.
void ShowFieldRunModeMenu(TScreenObject& field, const char* section, const char* fieldKey, const char* recordKey,
                          bool recordItemActs, const std::string& page = {});

// A read-only companion of an object's keys (such as BusName_NomVolt): the linked record's
// own text of the same field at the location (empty while unlinked); never written, in
// grids or files.
TKyFieldDef LinkedRecordTextField(std::uint16_t fieldType, int highestLocation = 0);
// BusName_NomVolt of a branch field or pie, keyed by its near (location 0) and far
// (location 1) bus: the linked branch's text of the end at that bus.
TKyFieldDef BranchFieldEndNameField();
// A bus number written to a case-bound object through the field protocol: a number above 0
// is taken; 0, less or no number keeps the old one and shows the message of the key (section
// "PowerObj"; in automation mode it goes to the message list), unless the field messages are
// off (TKyUnknownValueMessagesOff: values applied in bulk from a file or script). The undo
// stack is cleared first.
void PutPositiveBusNumber(TScreenObject& object, std::int32_t& number, const std::string& value,
                          const char* messageKey);

int CaseFieldValueKind(const TScreenObject& field);
// The flow as the field's window shows it: its absolute value where the case diagram shows
// flows of the kind (0 line MW, 1 line Mvar, 2 interface MW) as absolute values.
double CaseFieldShownFlow(const TScreenObject& field, int kind, double flow);
// Run mode, a case that shows present or difference values, a linked field.
bool CaseFieldClicksAllowed(const TKyAnalogGenericObject& field);
std::string CaseFieldWithSuffix(const TKyAnalogGenericObject& field, std::string text);
// The record's own text of the field type ANATYPE - 100 at the field's location.
std::string CaseFieldRecordText(const TKyAnalogGenericObject& field, const TKyObject* record);
// The arrow under a Run-mode click, or no Run-mode click (false).
bool CaseFieldRunArrow(TSpinAnalogObject& field, TKyMouseButton button, int px, int py, int& arrow);
// A Run-mode left click is a click of the arrow under it (the field's RunClick); anything
// else goes to the Base class's handling.
template <class Base, class Field>
void CaseFieldMouseDown(Field& field, TKyMouseButton button, std::uint32_t shift, int px, int py) {
  int arrow = 0;
  if (CaseFieldRunArrow(field, button, px, py, arrow))
    field.RunClick(arrow, false);
  else
    field.Base::MouseDown(button, shift, px, py);
}
// The limit colours of a field: in Run mode with the option that highlights fields on, the
// high-limit colour when AtHigh, else the low-limit colour when AtLow; otherwise none
// (false, the field's own colour applies).
bool CaseFieldLimitColor(const TScreenObject& field, bool atHigh, bool atLow, std::int32_t& colour);
// The relink question of a field after a drag (Yes, No, Cancel, No to All): true for Yes.
// Any other answer stops asking for this field, No to All for every object of the program
// (IgnoreOverlappingObject). Never asked (false) while that flag or the field's own is set.
bool AskFieldRelink(TScreenObject& field, const std::u16string& question);
// The same with a question asked by Ask (the case's questions; answers Yes, No or No to All).
bool AskFieldRelink(TScreenObject& field, const std::function<int()>& ask);
// The object of the window, other than the given one, under its position that Accept takes
// (the last drawn first is not promised: the window's list order decides).
TScreenObject* FindObjectUnder(const TScreenObject& field, const std::function<bool(const TScreenObject&)>& accept);
// After the window's display filter: a field the detail rule covers is hidden while the
// window shows Minimal detail.
void ApplyMinimalDetailRule(TScreenObject& field, bool covered);
// The normal drawing of a case field: the suffix refreshed, the old text erased, the value
// computed, the text drawn.
template <class Base, class Field>
void CaseFieldDrawValue(Field& field, TKyCanvas& canvas, bool erase) {
  field.UpdateUnitSuffix();
  if (!erase) field.Base::Draw(canvas, true);
  field.UpdateValue();
  field.UpdateUnitSuffix();
  field.Base::Draw(canvas, erase);
}

// The fault results the window shows: the case's solver when its results are valid and the
// window shows them (null otherwise), and the phase choice (1 all three, 2-4 phase A-C).
const class IKyFaultSolver* CaseFieldFaultResults(const TScreenObject& field, int& choice);
// Whether the window shows fault results (with or without results to show).
bool CaseFieldInFaultDisplay(const TScreenObject& field);

// Draws the phase values (entries 0-2 for phases A-C) with the suffix: the choice's single
// phase, or all three one under the other (1.6 text heights apart); the field's value,
// suffix and position are kept, and for three lines the bounds span 4.8 text heights.
template <class Base, class Field>
void CaseFieldDrawPhases(Field& field, TKyCanvas& canvas, bool erase, const double (&values)[3],
                         const std::string& suffix, int choice) {
  if (!field.Window) return;
  const double y = field.Y;
  const float value = field.Value;
  const std::string text = field.Text;
  const double step = field.TextPixelHeight() * field.Window->YUnitsPerPixel();
  const int first = choice == 1 ? 0 : choice - 2;
  const int last = choice == 1 ? 2 : choice - 2;
  for (int k = first; k <= last; ++k) {
    field.Value = static_cast<float>(values[k]);
    field.Text = suffix;
    field.Base::Draw(canvas, erase);
    field.Y -= 1.6 * step;
  }
  field.Y = y;
  field.Value = value;
  field.Text = text;
  if (choice == 1) field.YMIN = y - 4.8 * step;
}

// The field type of the field's class code at location 0 (through DecodeAnaType); false for
// a code without one.
bool CaseFieldCodeFieldType(const TKyAnalogGenericObject& field, std::uint16_t& fieldType, int& location);
// The case marks itself modified for a click (the field's case, when it has one).
void CaseFieldMarkModified(const TScreenObject& field);

}  // namespace ky
