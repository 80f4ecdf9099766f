// The pie chart and gauge options of the case element pies without their widgets: the field
// items each kind offers and the field they stand for, the caption and help topic of each
// kind's dialog, the correction check of OK, what a dialog puts back (limits, key, element and field) when it closes without
// OK, and the key read from the key controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oneline/casepies/CaseElementPies.h"

namespace ky {

class TKyObject;
class TBus;
class TPowerSystem;

using TPieKind = TElementPieChartGaugeObject::TKind;

struct TPieFieldItem {
  std::string Caption;  // ppp, qqq and sss stand for the power units
  std::uint16_t Field = 0;
  int Location = 0;
};

// The fixed field items of a kind, without the last item "Select a Field:".
const std::vector<TPieFieldItem>& PieFieldItems(TPieKind kind);
// The item of a stored field: a fixed item's index, the item for the empty field type 0,
// or the index of "Select a Field:" (the count of fixed items) for every other field.
int SelectPieFieldItem(TPieKind kind, std::uint16_t fieldType);
std::string PieDialogCaption(TPieKind kind);
int PieDialogHelpTopic(TPieKind kind);

// What OK found after the refresh repaired the values: the message to show (the dialog then
// stays open), empty when OK may close.
struct TPieOKState {
  bool DeadbandCorrected = false;
  bool LimitsCorrected = false;
  bool UseStyleDeadband = false;
  bool UseStyleLimits = false;
  bool UseDeviceHigh = false;
  bool UseDeviceLow = false;
};
std::string PieCorrectionMessage(const TPieOKState& state);

// What the object was when the dialog opened: its own limits and deadband, its key and its
// linked element. A dialog closed without OK puts it back; OK puts it back before the undo
// record is taken.
struct TPieDialogSnapshot {
  float OwnLowLimit = 0, OwnHighLimit = 0, OwnDeadbandHigh = 0, OwnDeadbandLow = 0;
  std::int32_t DeviceNumber = 0;
  std::string DeviceID, Circuit, Text;
  std::int32_t FromBus = 0, ToBus = 0;
  TKyObject* Linked = nullptr;
  std::uint16_t Field = 0;
  int Location = 0;
};
TPieDialogSnapshot TakePieSnapshot(const TCaseElementPie& pie);
void RestorePieSnapshot(TCaseElementPie& pie, const TPieDialogSnapshot& snapshot);

// The texts of a dialog's key controls: the number list (bus, area, zone, substation,
// owner), the ID (generator, switched shunt), the name (super area, injection group) and a
// branch's ends and circuit.
struct TPieKeyTexts {
  std::string Number, Id, Name, From, To, Circuit;
};
// The key the texts give, written into the pie. A number that is not a number above 0 keeps
// the pie's number (an area or zone may be 0); an ID is cut or padded to 2 characters; a blank
// ID or circuit keeps the pie's.
void ApplyPieKeyTexts(TCaseElementPie& pie, const TPieKeyTexts& texts);
// The key texts of the pie as the dialog shows them.
TPieKeyTexts PieKeyTexts(const TCaseElementPie& pie);

// Links a generator pie to the bus's generator with the ID, or to its first generator when
// none has that ID, and a switched shunt pie the same way; the pie's key then names the
// linked device, so that what the dialog previews is what OK stores. Answers the ID linked
// (the ID given when the bus has no such device, nothing linked).
std::string LinkPieToBusDevice(TCaseElementPie& pie, TBus& bus, const std::string& id);

// Where the options dialog of a pie on a case diagram starts when the pie names no element
// yet: an unlinked generator or switched shunt pie is linked at once to the device whose
// symbol lies nearest to it (taking its bus number and ID), a bus pie keyed 0 takes the
// number of the bus whose symbol lies nearest, and an unlinked area, zone or super area pie
// is linked to the group of the nearest symbol of its kind, else to the group of the nearest
// linked bus (a super area through that bus's area), a substation pie to the nearest
// substation, an owner or injection group pie to the group of the nearest symbol of its
// kind. Answers whether the key changed.
bool PrefillUnlinkedPie(TCaseElementPie& pie);

// The buses the key lists of a generator, bus or switched shunt pie offer: the case's buses
// in number order that meet the area/zone filter (only those with generators, or with
// switched shunts, for those kinds); numbers without padding, names where not blank.
struct TPieBusChoices {
  std::vector<std::string> Numbers, Names;
};
TPieBusChoices PieBusChoices(const TPowerSystem& ps, TPieKind kind);
// The IDs of the bus's switched shunts, 2 characters each, in the bus's order.
std::vector<std::string> SwitchedShuntIDs(const TBus& bus);
// Links a switched shunt pie to the bus's shunt of the ID; no change when the bus has none.
bool LinkPieToShunt(TCaseElementPie& pie, TBus& bus, const std::string& id);
// The element's key written into the pie, then the pie linked; nothing for no element.
void LinkPieToElement(TCaseElementPie& pie, TKyObject* element);

}  // namespace ky
