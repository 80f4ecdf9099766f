// The object mode of the field option dialogs: the values a field on a case diagram fills
// its dialog with, the preview of a type or format while the dialog is open (the field is
// back as it was afterwards), the write-back of OK as one undo group of the window, and the
// look-ups of the identity boxes (bus names, area transactions, substations).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "oneline/fieldoptions/FieldOptionTables.h"

namespace ky {

class TKyAnalogGenericObject;
class TScreenObject;
class TSubstation;

struct TFieldObjectDialogValues {
  TFieldDialogKind Kind = TFieldDialogKind::Bus;
  TFieldDialogState State;
  // Identity: the bus, near bus or group number; the bus or group name; the device ID or
  // the circuit; the far bus; the other area or zone; the area's transaction ID.
  std::string Number;
  std::string Name;
  std::string ID;
  std::string FarBus;
  std::string Other;
  std::string TransactionID;
  bool Anchored = true;
  bool ConstantLoadPF = false;
  int Rotation = 0;
  std::string FieldValue;
  bool FieldValueEdited = false;
  // KyIsEditMode of the window's case (real time not counted): identity, type and values
  // are editable.
  bool EditMode = true;
};

// The kind of dialog of a case field (its class or nearest parent class that has one); none
// for other objects.
std::optional<TFieldDialogKind> FieldDialogKindOf(const TScreenObject& object);
// The case of the field's window (null without one).
TPowerSystem* FieldDialogCase(const TKyAnalogGenericObject& field);
// The dialog's values of the field (its kind must be the field's).
TFieldObjectDialogValues FieldObjectDialogValues(TKyAnalogGenericObject& field, TFieldDialogKind kind);
// The text the field would show with the dialog's type, digits, decimals and suffix flag
// (5 digits and 0 decimals for texts that are no numbers) and its identity; the field is
// back as it was afterwards. Empty for a code the kind does not preview.
std::string PreviewFieldObject(TKyAnalogGenericObject& field, const TFieldObjectDialogValues& values);
// The write-back of OK. A branch field whose near or far bus is 0 or whose circuit is blank
// shows the message and writes nothing (false); otherwise every value is written as one undo
// group of the window and the field is relinked.
bool ApplyFieldObjectDialogValues(TKyAnalogGenericObject& field, const TFieldObjectDialogValues& values);

// ---- Look-ups of the identity boxes ----
// The name of the bus of the number (empty when none).
std::string FieldDialogBusName(const TPowerSystem* ps, std::int32_t number);
// The number of the bus of the name (0 when none).
std::int32_t FieldDialogBusNumber(TPowerSystem* ps, const std::string& name);
// "Total", then the IDs of the first area's transactions with the second (both given by the
// first integer of their texts) in the area's order; empty without a case.
std::vector<std::string> FieldDialogTransactionIDs(const TPowerSystem* ps, const std::string& areaText,
                                                   const std::string& otherText);
// The transaction entry to select for the ID: its index, 0 ("Total") when none matches.
int FieldDialogTransactionIndex(const std::vector<std::string>& ids, const std::string& id);
// The substation before (Step -1) or after (+1) the shown one in the case's list: null at
// either end (the caller beeps), the first for a step up from none.
TSubstation* FieldDialogStepSubstation(TPowerSystem* ps, const TSubstation* shown, int step);

}  // namespace ky
