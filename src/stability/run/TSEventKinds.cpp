/*
 * Translates between what the event dialog shows and the action kind an event stores. One table,
 * kKinds, ties an object type, an event type text and a sub-action number to a kind, and it is
 * searched in both directions. The other functions supply the lists the controls offer for each
 * object type. Those lists and the table are kept separately, so a new choice must be added to
 * both with matching text and numbers.
 */
#include "stability/run/TSEventKinds.h"

#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"

namespace ky {

namespace {

// These texts are both the items shown and the keys compared in the table, so an item must match
// its constant exactly to be recognised.
constexpr const char* kApplyFault = "Apply Fault";
constexpr const char* kClearFault = "Clear Fault";
constexpr const char* kOpen = "Open";
constexpr const char* kClose = "Close";
constexpr const char* kRamp = "Ramp Values";
constexpr const char* kSet = "Set Values";

using A = TTSEventAction;
using T = TTSEventObjectType;

// One row of the kind table: the object types it holds for, as bits of their numbers.
struct TKindRow {
  // A set of object types, one bit each, so that one row can serve several types.
  unsigned Types;
  const char* EventType;
  int SubAction;  // -1: any
  A Kind;
};

// Shifts 1 by the type's number: Bus (1) gives 2 and Line (5) gives 32, so kFaulted is 34. The
// enum's numbers must stay below the bit width of unsigned.
constexpr unsigned Bit(T type) { return 1U << static_cast<int>(type); }
constexpr unsigned kFaulted = Bit(T::Bus) | Bit(T::Line);
constexpr unsigned kOpened = Bit(T::Line) | Bit(T::Generator) | Bit(T::Load) | Bit(T::SwitchedShunt) | Bit(T::DCLine);
// Has no DC line bit, in step with the event types offered for a DC line, which have Open but not
// Close.
constexpr unsigned kClosed = Bit(T::Line) | Bit(T::Generator) | Bit(T::Load) | Bit(T::SwitchedShunt);

// The first matching row wins in both searches. The sub-action numbers are positions in
// TSEventSubActionItems, so 1 means "with Impedance" for a bus but "Percentage" for a generator;
// reordering those items would change the kind chosen.
constexpr TKindRow kKinds[] = {
    {kFaulted, kApplyFault, 0, A::SolidFault},
    {kFaulted, kApplyFault, 1, A::ImpedanceFault},
    {kFaulted, kApplyFault, 2, A::AdmittanceFault},
    {kFaulted, kClearFault, -1, A::ClearFault},
    {kOpened, kOpen, -1, A::Open},
    {kClosed, kClose, -1, A::Close},
    {Bit(T::Generator), kRamp, 0, A::RampValue},
    {Bit(T::Generator), kRamp, 1, A::RampPercent},
    {Bit(T::Generator), kSet, 0, A::SetpointValue},
    {Bit(T::Generator), kSet, 1, A::SetpointPercent},
};

std::vector<TTSActionFieldEntry> FaultTypes() {
  return {{KyTSFault3Phase, 0, "Balanced 3 Phase"},
          {KyTSFaultSLG, 0, "Single Line to Ground"},
          {KyTSFaultLL, 0, "Line to Line"},
          {KyTSFaultDLG, 0, "Double Line to Ground"}};
}

}  // namespace

const std::vector<std::string>& TSEventObjectTypeNames() {
  // Indexed by the number of the object type, so the order must follow the TTSEventObjectType
  // enumerators.
  static const std::vector<std::string> names = {"Simulation",     "Bus",      "Generator", "Load",
                                                 "Switched Shunt", "AC Line/Transformer", "DC Line"};
  return names;
}

// Tries each element class in turn; a null element fails every cast and so ends as Simulation.
TTSEventObjectType TSEventObjectTypeOf(const TKyObject* element) {
  if (dynamic_cast<const TBus*>(element)) return T::Bus;
  if (dynamic_cast<const TGen*>(element)) return T::Generator;
  if (dynamic_cast<const TBusLoad*>(element)) return T::Load;
  if (dynamic_cast<const TSwitchedSHunt*>(element)) return T::SwitchedShunt;
  if (dynamic_cast<const TTRLine*>(element)) return T::Line;
  if (dynamic_cast<const TDCLine*>(element)) return T::DCLine;
  return T::Simulation;
}

const TKyObjectClass* TSEventObjectTypeClass(TTSEventObjectType type) {
  switch (type) {
    case T::Bus: return &TBus::StaticClass();
    case T::Generator: return &TGen::StaticClass();
    case T::Load: return &TBusLoad::StaticClass();
    case T::SwitchedShunt: return &TSwitchedSHunt::StaticClass();
    case T::Line: return &TTRLine::StaticClass();
    case T::DCLine: return &TDCLine::StaticClass();
    case T::Simulation: break;
  }
  return nullptr;
}

int TSEventChooserDeviceKind(TTSEventObjectType type) {
  switch (type) {
    case T::Generator: return 1;
    case T::Load: return 2;
    case T::SwitchedShunt: return 3;
    default: return 0;
  }
}

std::vector<std::string> TSEventTypeItems(TTSEventObjectType type) {
  switch (type) {
    case T::Bus: return {kApplyFault, kClearFault};
    case T::Line: return {kApplyFault, kClearFault, kOpen, kClose};
    case T::Generator: return {kOpen, kClose, kRamp, kSet};
    case T::Load: case T::SwitchedShunt: return {kOpen, kClose};
    case T::DCLine: return {kOpen};
    case T::Simulation: break;
  }
  return {};
}

// An empty list means the type has no such choice. The table then either has no row for the type
// or accepts any sub-action.
std::vector<std::string> TSEventSubActionItems(TTSEventObjectType type) {
  if (type == T::Bus || type == T::Line) return {"Solid", "with Impedance", "with Admittance"};
  if (type == T::Generator) return {"Value", "Percentage"};
  return {};
}

// The pair must be matched in full: a bus with Clear Fault, or a generator with Open, gets an
// empty list.
std::vector<TTSActionFieldEntry> TSEventActionFields(TTSEventObjectType type, const std::string& eventType) {
  if ((type == T::Bus || type == T::Line) && eventType == kApplyFault) return FaultTypes();
  if (type == T::Line && (eventType == kOpen || eventType == kClose)) {
    std::vector<TTSActionFieldEntry> ends = {{KyTSEventBranch, 0, "Branch End (Both)"},
                                             {KyTSEventBranch, 1, "Branch End (From)"},
                                             {KyTSEventBranch, 2, "Branch End (To)"}};
    // Offered for opening only; the three branch ends serve both opening and closing.
    if (eventType == kOpen) ends.push_back({KyTSFault1PhaseOpen, 0, "One Phase Open"});
    return ends;
  }
  if (type == T::Generator && (eventType == kRamp || eventType == kSet)) return {{KyTSGenSBus, 1, "Gen S Bus"}};
  return {};
}

// A row with sub-action -1 ignores the argument, so Line with "Open" gives Open whatever subAction
// holds. Generator with "Ramp Values" and 1 gives RampPercent, and with 2 finds no row and gives
// None.
TTSEventAction TSEventKindFromControls(TTSEventObjectType type, const std::string& eventType, int subAction) {
  for (const TKindRow& row : kKinds)
    if ((row.Types & Bit(type)) != 0 && eventType == row.EventType && (row.SubAction < 0 || row.SubAction == subAction))
      return row.Kind;
  return A::None;
}

// The reverse search: Generator with SetpointPercent yields "Set Values" and 1. When no row fits,
// both outputs keep what the caller had in them.
bool TSEventControlsOfKind(TTSEventObjectType type, TTSEventAction kind, std::string& eventType, int& subAction) {
  for (const TKindRow& row : kKinds)
    if ((row.Types & Bit(type)) != 0 && row.Kind == kind) {
      eventType = row.EventType;
      // A row for any sub-action reports 0, so the caller gets a valid position instead of -1.
      subAction = row.SubAction < 0 ? 0 : row.SubAction;
      return true;
    }
  return false;
}

std::string TSEventKindName(TTSEventAction kind) {
  // Indexed by the kind's number, so the order must follow the TTSEventAction enumerators; a
  // number beyond the end falls back to "None".
  static const char* const names[] = {"None",          "Apply Solid Fault", "Apply Fault with Impedance",
                                      "Apply Fault with Admittance", "Clear Fault", "Open", "Close",
                                      "Ramp Value",    "Ramp Percent",      "Setpoint Value",
                                      "Setpoint Percent", "Opened for UnderVoltage"};
  const auto k = static_cast<std::size_t>(kind);
  return k < std::size(names) ? names[k] : names[0];
}

}  // namespace ky
