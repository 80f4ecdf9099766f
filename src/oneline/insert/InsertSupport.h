// The steps every insertion routine shares: the new object joins the window, its dialog
// opens through the front end's hook, OK finishes it (selected, linked, the case modified)
// and Cancel takes it out with its undo group as if the press never happened.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "oneline/caseview/KyForm.h"

namespace ky {

class TBasicPwrflowObject;
class TKyAnalogGenericObject;
class TKyObject;
class TLinkedShapeTextObject;
class TScreenObject;

// The object joins the window's list (the window is modified); answers it.
template <class T>
T* InsertPlace(TKyForm& window, std::unique_ptr<T> object) {
  T* placed = object.get();
  window.Objects().Add(object.release(), false);
  window.Modified = true;
  return placed;
}

// The new object's dialog: the front end's, else OK with the defaults. With UndoOff the
// window records nothing while it is open.
bool InsertRunSymbolDialog(TKyForm& window, TScreenObject& symbol);
bool InsertRunDialogOf(TKyForm& window, TScreenObject& object, bool undoOff);
// OK: the object becomes the only selected one, the case is modified, the object linked and
// the window repainted.
void InsertFinish(TKyForm& window, TScreenObject& object);
// Cancel: the insertion's own undo group goes, the object with it without a record, and the
// main window updates its commands.
void InsertCancel(TKyForm& window, TScreenObject* object);
// A value of the default drawing values of the class at the kV.
void InsertRemember(std::string_view cls, std::uint16_t field, double value, double kV);
// The stored number of the class at the kV; Fallback when none is stored.
double InsertStoredValue(std::string_view cls, std::uint16_t field, double kV, double fallback);
// Area, zone, super area and owner symbols: the look the last one of the family left (the
// defaults at kV 0 with their shape and identifier style), and after OK the size, kind,
// shape and identifier style it leaves for the next one.
void InsertApplyGroupLook(TLinkedShapeTextObject& symbol);
void InsertRememberGroupLook(const TLinkedShapeTextObject& symbol);
// The default fields of the symbol's class at the kV.
void InsertAddDefaultFields(TBasicPwrflowObject& symbol, double kV);
// The nominal kV of the record a new field shows: its bus's, the lower of a branch's two
// terminals; 0 for anything else.
double InsertFieldKV(const TKyObject* record);
// A new field: placed, snapped when asked, its dialog with the undo recording off; on OK
// linked, styled at its record's kV (or 0), finished; the digits pair (when given) takes
// the field's digits and decimals.
TScreenObject* InsertPlaceField(TKyForm& window, std::unique_ptr<TKyAnalogGenericObject> made, std::string prefix,
                                bool snap, bool styleByRecord, std::int32_t* digits1, std::int32_t* digits2);

}  // namespace ky
