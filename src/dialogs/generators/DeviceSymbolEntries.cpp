/*
 * Moves the look of a diagram symbol between the symbol, the dialog's entries and the drawing
 * defaults. A dialog loads the entries, may lay the defaults over them, and saves them back
 * through a formatting group so that the change can be undone. Saving also keys the symbol to a
 * bus number and ID, the pair by which FindDeviceSymbol finds it again. The link carries the
 * symbol, its window and the mark of a newly drawn symbol from call to call; the first save or the
 * closing of the dialog clears that mark.
 */
#include "dialogs/generators/DeviceSymbolEntries.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <variant>

#include "foundation/StringClass.h"
#include "objects/KyObject.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/SelectionGroup.h"
#include "oneline/UndoStack.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/symbols/PwrflowObject.h"

namespace ky {

namespace {

// A default holds one of several types; a real or a whole number is taken, a text gives none.
std::optional<double> NumberOf(const std::optional<TDDValue>& v) {
  if (!v) return std::nullopt;
  if (const double* d = std::get_if<double>(&*v)) return *d;
  if (const std::int64_t* i = std::get_if<std::int64_t>(&*v)) return static_cast<double>(*i);
  return std::nullopt;
}

// The orientation item of a default: a text by its first letter, a code 1-4 as itself.
std::optional<int> OrientationItemOf(const std::optional<TDDValue>& v) {
  // Both forms give the dialog's item, counted from 0: "up" and the code 2 both give 1. Another
  // letter or a code outside 1 to 4 gives none, and the entry then stays as it is.
  if (!v) return std::nullopt;
  if (const std::string* s = std::get_if<std::string>(&*v)) {
    const std::string t = TrimBlank(*s);
    if (t.empty()) return std::nullopt;
    switch (t[0]) {
      case 'R': case 'r': return 0;
      case 'U': case 'u': return 1;
      case 'L': case 'l': return 2;
      case 'D': case 'd': return 3;
      default: return std::nullopt;
    }
  }
  const std::optional<double> code = NumberOf(v);
  if (code && *code >= 1 && *code <= 4) return static_cast<int>(*code) - 1;
  return std::nullopt;
}

// The symbol's bus number and ID as undo records of the open group.
void RecordKeyForUndo(TNWin& window, TBasicPwrflowObject& symbol) {
  // Callers open the undo group first and assign the two fields only afterwards, so the records
  // are made while the old key is still in place.
  if (!window.UndoRecording) return;
  window.AddUndoRecord(&symbol, KyUndoFormat,
                       std::make_unique<TUndoFieldValue<TPokeObject, std::int32_t>>(&window, symbol,
                                                                                    &TPokeObject::DeviceNumber));
  window.AddUndoRecord(&symbol, KyUndoFormat,
                       std::make_unique<TUndoFieldValue<TBasicPwrflowObject, std::string>>(
                           &window, symbol, &TBasicPwrflowObject::DeviceID));
}

}  // namespace

std::optional<double> DrawingDefaultNumber(const TScreenObject& symbol, std::uint16_t field, double kV) {
  return NumberOf(KyDefaultDrawingValues().GetDefaultValueFor(symbol, field, kV));
}

// The ID is compared trimmed on both sides, so " 1" finds "1".
TBasicPwrflowObject* FindDeviceSymbol(const TNWin& window, const TKyObjectClass& cls, int busNumber,
                                      std::string_view id) {
  const std::string key = TrimBlank(std::string(id));
  TBasicPwrflowObject* found = nullptr;
  window.Objects().ForEach([&](TScreenObject* object) {
    // The walk over the objects is not cut short, so a hit turns the later calls into no-ops. The
    // class must be the very same object, which is what allows the cast below.
    if (found || &object->Class() != &cls) return;
    auto* symbol = static_cast<TBasicPwrflowObject*>(object);
    if (symbol->DeviceNumber == busNumber && TrimBlank(symbol->DeviceID) == key) found = symbol;
  });
  return found;
}

TDeviceSymbolEntries LoadDeviceSymbolEntries(const TBasicPwrflowObject* symbol) {
  TDeviceSymbolEntries e;
  if (!symbol) return e;
  // The display size runs along the symbol's orientation and the width across it, as the
  // drawing defaults give them.
  e.Size = symbol->GetExtentAlong();
  e.Width = symbol->GetExtentAcross();
  e.Thickness = symbol->Thickness;
  // The symbol counts its orientation from 1 and the entry from 0; a code outside 1 to 4 is
  // brought to the nearest item.
  e.Orientation = std::clamp<int>(symbol->Orientation - 1, 0, 3);
  e.Anchored = symbol->IsAnchored();
  return e;
}

// Changes only the entries; the symbol stays as it is until the save.
void ApplyDeviceSymbolDefaults(const TBasicPwrflowObject& symbol, double kV, TDeviceSymbolEntries& e) {
  const TDefaultDrawingValues& defaults = KyDefaultDrawingValues();
  if (const auto v = NumberOf(defaults.GetDefaultValueFor(symbol, KyDDFieldThickness, kV)))
    e.Thickness = static_cast<int>(*v);
  if (const auto v = NumberOf(defaults.GetDefaultValueFor(symbol, KyDDFieldSize, kV))) e.Size = *v;
  if (const auto v = NumberOf(defaults.GetDefaultValueFor(symbol, KyDDFieldWidth, kV))) e.Width = *v;
  if (const auto item = OrientationItemOf(defaults.GetDefaultValueFor(symbol, KyDDFieldOrientation, kV)))
    e.Orientation = *item;
}

void ApplyBusSymbolDefaults(const TBasicPwrflowObject& symbol, double kV, TDeviceSymbolEntries& e) {
  const TDefaultDrawingValues& defaults = KyDefaultDrawingValues();
  const std::optional<double> thickness = NumberOf(defaults.GetDefaultValueFor(symbol, KyDDFieldThickness, kV));
  // Set before the call below, so that a default width can still replace it: a thickness of 30
  // gives a width of 3 unless there is a width default.
  if (thickness) e.Width = *thickness / 10;
  ApplyDeviceSymbolDefaults(symbol, kV, e);
  const std::optional<TDDValue> style = defaults.GetDefaultValueFor(symbol, KyDDFieldStyle, kV);
  // A text picks the shape by letter, a number only as 0 or 1; anything else leaves the shape
  // entry alone.
  if (const std::string* text = style ? std::get_if<std::string>(&*style) : nullptr) {
    const std::string t = TrimBlank(*text);
    if (!t.empty() && (t[0] == 'R' || t[0] == 'r')) e.Shape = 0;
    if (!t.empty() && (t[0] == 'E' || t[0] == 'e')) e.Shape = 1;
  } else if (const std::optional<double> code = NumberOf(style); code && (*code == 0 || *code == 1)) {
    e.Shape = static_cast<int>(*code);
  }
}

// Key and look go into one undo group, and the symbol is linked only once its new key is set.
void SaveDeviceSymbolEntries(TDeviceSymbolLink& link, TDeviceSymbolEntries& e, int busNumber, std::string_view id,
                             double kV) {
  TBasicPwrflowObject* symbol = link.Symbol;
  if (!symbol) return;
  TNWin* window = link.Window ? link.Window : symbol->Window;
  // Kept so that the window gets back the state it had, whether or not the new symbol switched
  // recording off.
  const bool recording = window ? window->UndoRecording : false;
  if (window) window->BeginUndoGroup();
  if (link.NewSymbol) {
    // The defaults come first because the width ratio below and the dialog's values build on them.
    // With recording off, RecordKeyForUndo then adds nothing either.
    KyDefaultDrawingValues().ApplyDefaults(*symbol, kV);
    if (window) window->UndoRecording = false;
  }
  if (window) RecordKeyForUndo(*window, *symbol);
  // The width follows the ratio of the sizes: a symbol of size 20 and width 10 saved at size 30
  // gets width 15. A symbol of size 0 has no ratio and takes the width entry.
  const double size = symbol->GetExtentAlong();
  const double width = e.ScaleWidth && size != 0 ? e.Size / size * symbol->GetExtentAcross() : e.Width;
  {
    // The block ends the group's life before recording is switched back on.
    TGroup group(window);
    group.NotifyMainWindow = false;
    group.Add(symbol, true);
    // The extents of the orientation the symbol takes: a Right or Left symbol is as wide as
    // its display size.
    const bool across = e.Orientation == 0 || e.Orientation == 2;
    // Width and size here are the symbol's horizontal and vertical extents, so for Right and Left
    // the display size goes into the horizontal one.
    group.SetFormatDouble(KyFormatWidth, across ? e.Size : width);
    group.SetFormatDouble(KyFormatSize, across ? width : e.Size);
    // Read back from the symbol, so the dialog shows the extent it really took. This comes before
    // the orientation changes, while the extents are the ones just set.
    e.Width = across ? symbol->GetScaledHeight() : symbol->GetScaledWidth();
    group.SetFormatInteger(e.Thickness, KyFormatThickness);
    group.SetFormatInteger(e.Orientation + 1, KyFormatOrientation);
    group.SetFormatBoolean(e.Anchored, KyFormatAnchored);
    if (e.Shape >= 0) group.SetFormatInteger(e.Shape, KyFormatShapeStyle);
  }
  if (window) {
    window->UndoRecording = recording;
    window->EndUndoGroup();
  }
  // The old bus number and ID are already in the undo group, so the new ones can be assigned.
  symbol->DeviceNumber = busNumber;
  symbol->DeviceID = CutDeviceID(TrimBlank(std::string(id)));
  // Comes after the key, which tells the symbol the device it belongs to.
  symbol->LinkObject();
  symbol->SetPokeRegion();
  link.NewSymbol = false;
}

// The device is handed over directly instead of being looked up by the new key. Nothing is asked
// here; LinkSymbolToDevice does that.
void RelinkDeviceSymbol(TDeviceSymbolLink& link, int busNumber, std::string_view id, TKyObject* device) {
  TBasicPwrflowObject* symbol = link.Symbol;
  if (!symbol) return;
  if (TNWin* window = link.Window ? link.Window : symbol->Window) {
    window->BeginUndoGroup();
    RecordKeyForUndo(*window, *symbol);
    window->EndUndoGroup();
  }
  symbol->DeviceNumber = busNumber;
  symbol->DeviceID = CutDeviceID(TrimBlank(std::string(id)));
  symbol->SetLinkedObject(device);
}

bool LinkSymbolToDevice(TDeviceSymbolLink& link, TKyObject* device, int busNumber, const std::string& id,
                        const TRelinkTexts& texts, IObjectDialogPort& port) {
  TBasicPwrflowObject* symbol = link.Symbol;
  if (!symbol || !device) return false;
  const std::u16string description = UTF8ToWide(device->GetDescription(2, true));
  // The new ID is cut as the symbol would store it before the comparison, so an ID that is too
  // long still matches its stored form. An empty message text skips this check.
  if (!texts.Already.empty() && busNumber == symbol->DeviceNumber &&
      TrimBlank(CutDeviceID(id)) == TrimBlank(symbol->DeviceID)) {
    port.ShowMessage(texts.Already + description);
    return false;
  }
  const std::u16string question = texts.From + UTF8ToWide(std::to_string(symbol->DeviceNumber)) + texts.ID +
                                  UTF8ToWide(TrimBlank(symbol->DeviceID)) + texts.To + description + u" ?";
  // Only the kind of question depends on DefaultNo; with either kind, a No leaves the symbol
  // untouched.
  if (!(texts.DefaultNo ? port.ConfirmDefaultNo(question) : port.Confirm(question))) return false;
  RelinkDeviceSymbol(link, busNumber, id, device);
  return true;
}

void FinishDeviceSymbolEdit(TDeviceSymbolLink& link) {
  if (!link.Symbol) return;
  link.NewSymbol = false;
  link.Symbol->EnforceMinimumSize();
}

}  // namespace ky
