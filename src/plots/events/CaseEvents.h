// The executor of timed case events: carries out one event on the case (bus, load, shunt,
// generator, branch, transformer, area, study transaction, dynamics, simulation, solve and
// window events), after switching or checking the application mode through the shell,
// records the time of the change and writes the event's line to the event log.
#pragma once

#include <cstdint>
#include <string_view>

#include "network/events/EventKeywords.h"

namespace ky {

class ICaseEventShell;
class TEvent;
class TPowerSystem;

// The code of an event kind word or action keyword, usable in constant expressions; 0 for
// a word that is not in the table.
constexpr std::uint8_t CaseEventKind(std::string_view word) {
  for (std::size_t i = 1; i < KyEventObjectKeywords.size(); ++i)
    if (KyEventObjectKeywords[i] == word) return static_cast<std::uint8_t>(i);
  return 0;
}
constexpr std::uint8_t CaseEventAction(std::string_view word) {
  if (word.empty()) return 0;
  for (std::size_t i = 1; i < KyEventActionKeywords.size(); ++i)
    if (KyEventActionKeywords[i] == word) return static_cast<std::uint8_t>(i);
  return 0;
}

// Carries out the event; true when the action was carried out. Finished tells the caller
// whether the event is done with (remove and free it) or stays for other handlers (a kind
// this executor does not handle, an animated window action still running).
//
// The executor never frees the event it is given: a SIMULATION RESET takes the event out
// of the case's event list, frees every other event of the list and answers Finished, so
// the caller frees it like any finished event. A caller walking the event list must
// therefore read the list's head again after each event instead of keeping a next pointer.
bool ExecuteCaseEvent(TEvent& event, TPowerSystem& ps, ICaseEventShell& shell, bool& finished);

// Takes off every fault a BUS FAULTON event left applied (the kept Y-bus follows), logs each
// bus and flat-starts the case when there was one; the count of buses. A simulation reset
// calls it: the run's events are gone, so no FAULTOFF would ever come, and the applied fault
// shows in no field and is never saved.
int ClearAppliedFaults(TPowerSystem& ps);

}  // namespace ky
