/*
 * Walks a solution's enabled events once, in list order, and simulates just enough of each
 * element's condition to tell whether the next event on it can happen. The condition is read from
 * the network at an element's first event that passes the time checks and from then on changed
 * only by the events themselves. A refused event becomes an error row and leaves the condition as
 * it was, except for a ramp with a bad end time, which changes no condition anyway. Repeated
 * faults are only counted during the walk and reported as warnings at its end. The network
 * elements are read, never altered.
 */
#include "stability/run/TSEventChecks.h"

#include <cstdint>
#include <map>
#include <string>

#include "foundation/NumberFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSSolution.h"

namespace ky {

namespace {

using A = TTSEventAction;

// A missing bus counts as not connected, so an element without its bus starts the walk out of
// service.
bool Connected(const TBus* bus) { return bus != nullptr && bus->IsConnected(); }

bool IsFaultAction(A a) { return a == A::SolidFault || a == A::ImpedanceFault || a == A::AdmittanceFault; }

// What the events before an event have left of its element.
struct TElementState {
  // False until the element's first checked event, which marks the entry as filled from the
  // network; without it a default entry would pass for an element in service.
  bool Known = false;
  bool InService = true;
  std::uint8_t OpenEnd = 0;  // a branch open at one end: 1 from, 2 to
  bool Faulted = false;
};

// The event as its messages name it: "The event at 1 s on Branch 7 8 '1' (OPEN FROM)".
std::string EventText(const TTSEventObject& event) {
  std::string text = "The event at " + FormatRealRoundTrip(event.GetTime()) + " s";
  if (event.Element != nullptr) text += " on " + event.Element->GetIdentifierText();
  return text + " (" + event.ActionText() + ")";
}

// The meanings the engine gives events that say more than it does: one warning per kind.
struct TNotes {
  // Each counter goes with the text of the first event it counted, so the warning can give an
  // example without listing them all.
  int SecondBranchFaults = 0;
  std::string FirstBranchFault;
  int SecondBusFaults = 0;
  std::string FirstBusFault;
};

}  // namespace

void CheckTSEventsBeforeRun(const TTSSolution& solution, TKyTSValidationObjectVector& errors,
                            TKyTSValidationObjectVector& warnings) {
  const TTSOptionValues& o = solution.Options();
  // Times are compared as whole microseconds, so two times that differ only by floating-point
  // rounding do not fall on different sides of a limit.
  const std::int64_t start = MinuteMicroTimeToMicros(o.StartTime);
  const std::int64_t end = MinuteMicroTimeToMicros(o.EndTime);
  std::map<const TKyObject*, TElementState> states;
  TNotes notes;
  const TTSEventObjectVector& events = solution.Events();
  // The list counts from 1. The walk does not sort, so it relies on the events standing in time
  // order.
  for (int i = 1; i <= events.Count(); ++i) {
    TTSEventObject* event = events.Get(i);
    if (event == nullptr || !event->Enabled) continue;
    // Only adds the error row; each caller must follow it with continue, or the refused event
    // would still change the element's state.
    const auto refuse = [&](const std::string& why) { AddValidationRow(errors, nullptr, EventText(*event) + " " + why); };
    const std::int64_t at = MinuteMicroTimeToMicros(event->EventTime);
    if (event->Element == nullptr) {
      refuse("names an element the case lacks; the run cannot carry it out.");
      continue;
    }
    // An event exactly at the start time passes, while one exactly at the end time is refused
    // below: with a run from 0 to 10 s, 0 is accepted and 10 is not.
    if (at < start) {
      refuse("is before the start time (" + FormatRealRoundTrip(solution.StartTimeSeconds()) + " s).");
      continue;
    }
    if (at >= end) {
      refuse("is at or after the end time (" + FormatRealRoundTrip(solution.EndTimeSeconds()) +
             " s): the run ends before it.");
      continue;
    }
    TKyObject* element = event->Element;
    // Creates a default entry on the element's first event. The reference lets the branches below
    // update the map in place.
    TElementState& state = states[element];
    const A action = event->Action;
    if (const auto* bus = dynamic_cast<const TBus*>(element)) {
      if (!state.Known) state = {true, Connected(bus), 0, false};
      if (IsFaultAction(action)) {
        if (!state.InService) {
          refuse("faults a bus that is not energised: it changes nothing.");
          continue;
        }
        // The postfix increment counts every repeated fault but compares the old value, so the
        // text is kept for the first one only.
        if (state.Faulted && notes.SecondBusFaults++ == 0) notes.FirstBusFault = EventText(*event);
        state.Faulted = true;
      } else if (action == A::ClearFault) {
        if (!state.Faulted) {
          refuse("has no fault to clear: the bus is not faulted then.");
          continue;
        }
        state.Faulted = false;
      }
      // Actions on a bus other than faulting and clearing reach this point unchecked and change no
      // state.
      continue;
    }
    if (const auto* branch = dynamic_cast<const TTRLine*>(element)) {
      if (!state.Known)
        state = {true, branch->GetStatus() && Connected(branch->GetFromBus()) && Connected(branch->GetToBus()), 0, false};
      if (IsFaultAction(action)) {
        // A branch open at one end still counts as in service, so a fault on it passes this test.
        if (!state.InService) {
          refuse("faults a branch that is open then: it changes nothing.");
          continue;
        }
        if (event->SubCode == KyTSFault1PhaseOpen) {
          refuse("asks for one phase open, which the run does not simulate.");
          continue;
        }
        const double location = event->GetValue(1);
        // Only unbalanced faults are limited to the ends: a line-to-ground fault at 50 % is
        // refused, whereas the same fault at 0 or 100 %, or a balanced one at 50 %, passes.
        if (event->SubCode != KyTSFault3Phase && location > 0.0 && location < 100.0) {
          refuse("is an unbalanced fault inside the branch, which the run places only at its ends (0 or 100 %).");
          continue;
        }
        if (state.Faulted) {
          if (notes.SecondBranchFaults++ == 0) notes.FirstBranchFault = EventText(*event);
        }
        state.Faulted = true;
      } else if (action == A::ClearFault) {
        if (!state.Faulted) {
          refuse("has no fault to clear: the branch is not faulted then.");
          continue;
        }
        state.Faulted = false;
      } else if (action == A::Open || action == A::Close) {
        if (event->SubCode == KyTSFault1PhaseOpen) {
          refuse("switches one phase, which the run does not simulate.");
          continue;
        }
        // Side 0 means the whole branch, and so does any sub-code other than the branch one; 1 is
        // the from end and 2 the to end.
        const int side = event->SubCode == KyTSEventBranch ? event->SubOption : 0;
        const bool oneEnd = side == 1 || side == 2;
        if (action == A::Open) {
          if (!state.InService) {
            refuse("opens a branch that is open then.");
            continue;
          }
          if (oneEnd && state.OpenEnd == side) {
            refuse("opens an end of the branch that is open then.");
            continue;
          }
          // Opening one end of a fully closed branch leaves it in service. A second opening, of
          // the other end or of both, takes the else path: open from sets OpenEnd to 1, then open
          // to puts the branch out of service.
          if (oneEnd && state.OpenEnd == 0) {
            state.OpenEnd = static_cast<std::uint8_t>(side);
          } else {
            // Both ends open: out of service, its fault gone with it.
            state.InService = false;
            state.OpenEnd = 0;
            state.Faulted = false;
          }
        } else {
          // Closing is refused when nothing is open, or when the named end is not the open one.
          // With OpenEnd 1, closing side 2 is refused, while closing side 1 or the whole branch
          // passes.
          if (state.InService && (state.OpenEnd == 0 || (oneEnd && state.OpenEnd != side))) {
            refuse(oneEnd ? "closes an end of the branch that is closed then." : "closes a branch that is closed then.");
            continue;
          }
          // Closing one end of a fully open branch leaves the opposite end open: side 1 gives 3 -
          // 1 = 2, side 2 gives 1. If the branch was in service, its one open end has just been
          // closed.
          if (!state.InService) state.OpenEnd = oneEnd ? static_cast<std::uint8_t>(3 - side) : 0;
          else state.OpenEnd = 0;
          state.InService = true;
        }
      }
      continue;
    }
    // Units, loads and DC lines: opened once, never brought back during a run.
    const auto* gen = dynamic_cast<const TGen*>(element);
    const auto* load = dynamic_cast<const TBusLoad*>(element);
    const auto* line = dynamic_cast<const TDCLine*>(element);
    // An element of another type is passed over without an error.
    if (gen == nullptr && load == nullptr && line == nullptr) continue;
    if (!state.Known) {
      bool live = false;
      if (gen != nullptr) live = gen->GetStatus() && Connected(gen->GetBus());
      if (load != nullptr) live = load->GetStatus() && Connected(load->GetBus());
      if (line != nullptr) live = line->IsInService();
      state = {true, live, 0, false};
    }
    const char* what = gen != nullptr ? "unit" : load != nullptr ? "load" : "DC line";
    // Closing is refused in either state; only the reason given differs. It is tested before the
    // out-of-service check so that a closing gets this message and not the general one.
    if (action == A::Close) {
      refuse(std::string("closes a ") + what +
             (state.InService ? ", which is in service then" : ", which a run cannot bring back into service") + ".");
      continue;
    }
    if (!state.InService) {
      refuse(std::string("acts on a ") + what + " that is out of service then: it changes nothing.");
      continue;
    }
    // From here on, later events on this element are refused as acting on something out of
    // service.
    if (action == A::Open) state.InService = false;
    // Value 2 is the ramp's end time. An end equal to the start is refused too, and the negated
    // comparison also catches a NaN.
    if ((action == A::RampValue || action == A::RampPercent) && !(event->GetValue(2) > event->GetTime())) {
      refuse("ramps to an end time (" + FormatRealRoundTrip(event->GetValue(2)) + " s) that is not after its start.");
      continue;
    }
  }
  // The number is the total of repeated faults on all branches, not of the branches concerned.
  if (notes.SecondBranchFaults > 0)
    AddValidationRow(warnings, nullptr,
                     std::to_string(notes.SecondBranchFaults) +
                         " fault event(s) fall on a branch that is faulted then and change nothing: a branch keeps "
                         "its first fault until it is cleared (first: " + notes.FirstBranchFault + ")");
  if (notes.SecondBusFaults > 0)
    AddValidationRow(warnings, nullptr,
                     std::to_string(notes.SecondBusFaults) +
                         " fault event(s) fall on a bus that is faulted then: their fault admittances add to the "
                         "fault there (first: " + notes.FirstBusFault + ")");
}

}  // namespace ky
