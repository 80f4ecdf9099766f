// What the event dialog of the transient-stability window maps between its controls and an
// event: the object types with their element classes, the event types each offers, the
// action field entries (the event's sub-code and sub-option) and the fault-across or by
// choices, and the action kind of a combination of them both ways.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stability/records/TSEvents.h"

namespace ky {

class TKyObject;
class TKyObjectClass;

// The items of the "Object Type" radio group, in their order.
enum class TTSEventObjectType : int { Simulation = 0, Bus, Generator, Load, SwitchedShunt, Line, DCLine };
inline constexpr int KyTSEventObjectTypeCount = 7;

const std::vector<std::string>& TSEventObjectTypeNames();
// The object type of an element (Simulation without one).
TTSEventObjectType TSEventObjectTypeOf(const TKyObject* element);
// The element class of an object type (null for Simulation) and the chooser's device kind
// (generators 1, loads 2, switched shunts 3, else 0).
const TKyObjectClass* TSEventObjectTypeClass(TTSEventObjectType type);
int TSEventChooserDeviceKind(TTSEventObjectType type);

// The "Event Type" items of an object type.
std::vector<std::string> TSEventTypeItems(TTSEventObjectType type);
// The fault-across choices of buses and lines, the by choices of generators; none else.
std::vector<std::string> TSEventSubActionItems(TTSEventObjectType type);

// One entry of the action field list: the event's sub-code and sub-option.
struct TTSActionFieldEntry {
  std::uint16_t Field = 0;
  std::int32_t Location = 0;
  std::string Caption;
};
// The entries an event type offers (the fault types, the branch ends, the generator's field).
std::vector<TTSActionFieldEntry> TSEventActionFields(TTSEventObjectType type, const std::string& eventType);

// The kind of a combination of controls; None when the event type is empty or the combination
// is not one of the dialog's.
TTSEventAction TSEventKindFromControls(TTSEventObjectType type, const std::string& eventType, int subAction);
// The event type and sub-action that give the kind for the object type; false when none does.
bool TSEventControlsOfKind(TTSEventObjectType type, TTSEventAction kind, std::string& eventType, int& subAction);
// The kind names: "None", "Apply Solid Fault" ... "Opened for UnderVoltage".
std::string TSEventKindName(TTSEventAction kind);

}  // namespace ky
