/*
 * Walks a selection on a oneline and sets each linked object's drawing properties from the default
 * drawing values. For an object, DefaultDrawKVOf first finds one or two voltage levels, the
 * defaults are then looked up by field and level, and a value is written only if its choice is
 * ticked and the lookup gave a number. The loop runs between opening and closing one undo group,
 * after which a repaint is requested. A separate program-wide slot holds the dialog that supplies
 * the choices.
 */
#include "oneline/caseview/ApplyDefaultDrawing.h"

#include <string>
#include <variant>

#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenObject.h"
#include "oneline/SelectionGroup.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/symbols/PwrflowObject.h"

namespace ky {

namespace {

// Brings both numeric alternatives to double. An absent value or another alternative gives
// nullopt, which callers take as "leave the property alone".
std::optional<double> ApplyDefaultsNumber(const std::optional<TDDValue>& value) {
  if (!value) return std::nullopt;
  if (const auto* d = std::get_if<double>(&*value)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&*value)) return static_cast<double>(*i);
  return std::nullopt;
}

// Writes the outputs only once the record type fits and both buses exist, so a failed try leaves
// the caller's zeros in place for the next type.
template <class Record>
bool ApplyDefaultsBranchKV(const TScreenObject& object, double& first, double& second) {
  const auto* record = dynamic_cast<const Record*>(object.GetLinkedObject());
  if (!record || !record->GetFromBus() || !record->GetToBus()) return false;
  first = record->GetFromBus()->GetNomVolt();
  second = record->GetToBus()->GetNomVolt();
  return true;
}

}  // namespace

void DefaultDrawKVOf(const TScreenObject& object, double& first, double& second) {
  first = second = 0;
  if (ApplyDefaultsBranchKV<TTRLine>(object, first, second) || ApplyDefaultsBranchKV<TMSLine>(object, first, second))
    return;
  // Symbols that are not such branches have one level, used for both ends. Objects that fit none
  // of the cases keep 0 and 0.
  if (const auto* symbol = dynamic_cast<const TBasicPwrflowObject*>(&object)) first = second = symbol->GetNumericValue();
}

int ApplyDefaultDrawValues(TNWin& window, TGroup& selection, const TApplyDefaultDrawChoice& choice,
                           const TDefaultDrawingValues& defaults) {
  if (!choice.Any()) return 0;
  int visited = 0;
  window.BeginUndoGroup();
  // The caller's recording flag is kept, forced on for the loop and put back before the group
  // closes.
  const bool recording = window.UndoRecording;
  window.UndoRecording = true;
  for (TScreenLListRec* link = selection.First(); link; link = link->Next) {
    TScreenObject* object = link->Item;
    if (!object || !object->HasValidLink()) continue;
    // Counted before the choices are looked at, so an object that takes none of the values still
    // adds to the result.
    ++visited;
    double kV = 0, kV2 = 0;
    DefaultDrawKVOf(*object, kV, kV2);
    const bool text = object->IsTextObject();
    // The level is a parameter because the same field can be asked twice for one object, as the
    // two colours below do.
    const auto value = [&](std::uint16_t field, double level) {
      return ApplyDefaultsNumber(defaults.GetDefaultValueFor(*object, field, level));
    };
    if (choice.Size) {
      if (object->SupportsFormatKind(KyFormatSize))
        if (const auto v = value(KyDDFieldSize, kV)) object->SetFormatDouble(KyFormatSize, *v);
      if (object->SupportsFormatKind(KyFormatWidth))
        if (const auto v = value(KyDDFieldWidth, kV)) object->SetFormatDouble(KyFormatWidth, *v);
    }
    // The cast drops the fraction, so a default of 2.7 is set as 2.
    if (choice.Thickness && !text && object->SupportsFormatKind(KyFormatThickness))
      if (const auto v = value(KyDDFieldThickness, kV)) object->SetFormatInteger(static_cast<std::int32_t>(*v), KyFormatThickness);
    if (choice.Color && object->SupportsFormatKind(KyFormatColor)) {
      if (const auto v = value(KyDDFieldColor, kV)) object->SetFormatInteger(static_cast<std::int32_t>(*v), KyFormatColor);
      // The second colour follows the far end: for a branch from 138 to 69 kV the first colour is
      // the default at 138 and the second the one at 69.
      if (object->SupportsFormatKind(KyFormatSecondColor))
        if (const auto v = value(KyDDFieldColor, kV2))
          object->SetFormatInteger(static_cast<std::int32_t>(*v), KyFormatSecondColor);
    }
    if (choice.FillColor && !text && object->SupportsFormatKind(KyFormatFillColor))
      if (const auto v = value(KyDDFieldFillColor, kV))
        object->SetFormatInteger(static_cast<std::int32_t>(*v), KyFormatFillColor);
    if (choice.FontName) object->ApplyFontName(defaults.DefaultFontName);
    if (choice.FontSize) {
      std::int16_t height = 0;
      // Fills in the object's present height. If neither branch below finds a new one, that same
      // height is applied again.
      if (object->GetTextFontSize(height)) {
        if (UseDefaultFontSize) {
          height = defaults.GetDefaultFontHeight();
        } else if (const auto v = value(KyDDFieldFontSize, kV)) {
          height = static_cast<std::int16_t>(PointsToPixels(static_cast<int>(*v)));
        }
        object->ApplyFontSize(height);
      }
    }
    if (choice.FontStyles) object->ApplyFontStyle(defaults.DefaultFontStyle, 0x0F);
    if (choice.FontColor) object->ApplyFontColor(defaults.DefaultFontColor);
  }
  window.UndoRecording = recording;
  window.EndUndoGroup();
  window.RequestRepaint();
  return visited;
}

namespace {
// Built on first use, so a dialog can be installed during start-up whatever the order of static
// initialisation. Until then the function is empty.
TKyApplyDefaultDrawDialog& ApplyDefaultDrawDialogSlot() {
  static TKyApplyDefaultDrawDialog dialog;
  return dialog;
}
}  // namespace

TKyApplyDefaultDrawDialog SetKyApplyDefaultDrawDialog(TKyApplyDefaultDrawDialog dialog) {
  // The old dialog must be moved out before the slot is overwritten. The caller gets it back and
  // can reinstall it later.
  TKyApplyDefaultDrawDialog previous = std::move(ApplyDefaultDrawDialogSlot());
  ApplyDefaultDrawDialogSlot() = std::move(dialog);
  return previous;
}

const TKyApplyDefaultDrawDialog& KyApplyDefaultDrawDialog() { return ApplyDefaultDrawDialogSlot(); }

}  // namespace ky
