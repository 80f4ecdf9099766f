// Isolating a device of a breaker-level model: the closed breakers that cut the device's
// part of the network off from the rest are found by a breadth-first search that crosses
// every closed branch but breakers, and opened, together with the online generators inside
// when that part carries load. The search refuses a part that holds the online generation of
// ten or more buses.
#include <algorithm>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/PSShuntObject.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "objects/ModeFlags.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Counts buses, not generators: a bus with three online units adds one, and the tenth such bus
// ends the search.
constexpr int kGenerationBusLimit = 10;
// The main window's message after an isolation (WM_USER + 106 + 0 ...).
constexpr std::uint32_t kMsgIsolationDone = 1130;

bool IsBreaker(TTRLine* branch) { return branch->GetBranchDeviceType() == KyBranchDeviceBreaker; }

std::string Describe(const TKyObject* object, bool withType) {
  return object ? object->GetDescription(2, withType) : std::string();
}

// Enters the item in the list of one search: appended when new; an entry from before the
// search (in front of the boundary) moves to just before the boundary, which drops by one,
// and counts as re-found; an entry of this search stays.
template <class T>
void Enter(std::vector<T*>& list, std::vector<void*>* companions, int& boundary, int& refound,
           T* item) {
  // Indices from boundary on belong to the running search, those below it to earlier ones. With
  // the list A, B, C and boundary 3, entering A gives B, C, A with boundary 2, so A now lies in
  // the running search's section. The companion list is shifted the same way to stay parallel.
  const auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) {
    list.push_back(item);
    if (companions) companions->push_back(nullptr);
    return;
  }
  const int at = static_cast<int>(it - list.begin());
  if (at >= boundary) return;
  std::rotate(list.begin() + at, list.begin() + at + 1, list.begin() + boundary);
  if (companions && static_cast<int>(companions->size()) >= boundary)
    std::rotate(companions->begin() + at, companions->begin() + at + 1,
                companions->begin() + boundary);
  --boundary;
  ++refound;
}

// Opens or closes an own element of the search; answers whether it was closed before.
bool SetOwnStatus(TPowerSystem& ps, TKyObject* element, bool closed) {
  // An element that is none of the three kinds is left alone and answers false, so the caller
  // drops it from its list of elements to close again.
  if (auto* gen = dynamic_cast<TGen*>(element)) {
    const bool was = gen->GetGenStatus() == 1;
    gen->SetStatus(closed ? 1 : 0);
    return was;
  }
  if (auto* branch = dynamic_cast<TTRLine*>(element)) {
    const bool was = branch->IsClosed();
    branch->ChangeLineStatus(ps.GetYBus(), ps.IsYBusBuilt(), closed ? 1 : 0, false);
    return was;
  }
  if (auto* line = dynamic_cast<TDCLine*>(element)) {
    const bool was = line->IsInService();
    line->SetStatus(closed ? 1 : 0);
    return was;
  }
  return false;
}

}  // namespace

bool TPowerSystem::SupportsIsolation(const TKyObject* object) {
  // These are the kinds from which IsolateDevice can pick a start bus; a new kind has to be added
  // in both places. Null answers false.
  return dynamic_cast<const TBus*>(object) || dynamic_cast<const TTRLine*>(object) ||
         dynamic_cast<const TDCLine*>(object) || dynamic_cast<const TPSShuntObject*>(object);
}

bool TPowerSystem::FindIsolatingBreakers(std::vector<TTRLine*>& breakers,
                                         std::vector<void*>* breakerCompanions,
                                         int& refoundBreakers, std::vector<TGen*>& gens,
                                         std::vector<void*>* genCompanions, int& refoundGens,
                                         TBus* startBus, const std::vector<TTRLine*>* passThrough,
                                         std::vector<TKyObject*>* ownElements,
                                         std::string& message) {
  refoundBreakers = refoundGens = 0;
  message.clear();
  // Returning here comes before any own element is touched, so nothing has to be restored.
  if (!startBus) return false;
  // Own elements stay open while the search runs. Those that were already open leave the list, so
  // the closing loop at the end restores just what was changed here. For that reason no path below
  // may return early.
  if (ownElements)
    std::erase_if(*ownElements, [this](TKyObject* e) { return !SetOwnStatus(*this, e, false); });
  const std::size_t breakersOnEntry = breakers.size();
  const std::size_t gensOnEntry = gens.size();
  // Both boundaries start at the entry lengths and drop when an older entry is found again. The
  // entry lengths are kept apart because the cut-back needs them unchanged.
  int breakerBoundary = static_cast<int>(breakersOnEntry);
  int genBoundary = static_cast<int>(gensOnEntry);

  std::unordered_set<const TBus*> visited;
  std::deque<TBus*> queue{startBus};
  bool foundLoad = false;
  bool stopped = false;
  int generationBuses = 0;
  TBus* firstGenerationBus = nullptr;
  auto search = [&]() {
    while (!queue.empty() && !stopped) {
      TBus* bus = queue.front();
      queue.pop_front();
      // A bus can be queued by several neighbours before it is taken out, so the test on insertion
      // is what keeps it from being counted twice.
      if (!visited.insert(bus).second) continue;
      if (bus->FirstInServiceLoad()) foundLoad = true;
      if (bus->CountOnlineGens(false) > 0) {
        if (!firstGenerationBus) firstGenerationBus = bus;
        for (TGen* gen : bus->Generators())
          if (gen->IsOnline(false)) Enter(gens, genCompanions, genBoundary, refoundGens, gen);
        // The limit stops the whole search, leaving the queue and this bus's connections unwalked.
        // The lists are then incomplete, which is why a stopped search never succeeds below.
        if (++generationBuses >= kGenerationBusLimit) {
          stopped = true;
          message = "Can not be isolated from online generation at " + Describe(bus, true);
          return;
        }
      }
      for (const TConnection& c : bus->Connections()) {
        if (c.Kind == KyConnectionDCLine) {
          // A closed DC line is crossed like an ordinary branch and never becomes a boundary, so
          // the bus at its far end joins the part to be isolated.
          if (c.IsClosed(true) && c.FarBus && !visited.count(c.FarBus)) queue.push_back(c.FarBus);
          continue;
        }
        TTRLine* branch = c.GetBranch();
        // An open branch separates already: it is neither crossed nor listed.
        if (!branch || !branch->IsClosed()) continue;
        // A breaker in passThrough counts as part of the device. Isolating a breaker therefore
        // looks for the breakers around it on both sides rather than returning the breaker itself.
        const bool crossed = !IsBreaker(branch) ||
                             (passThrough && std::find(passThrough->begin(), passThrough->end(),
                                                       branch) != passThrough->end());
        if (crossed) {
          if (c.FarBus && !visited.count(c.FarBus)) queue.push_back(c.FarBus);
        } else {
          Enter(breakers, breakerCompanions, breakerBoundary, refoundBreakers, branch);
        }
      }
    }
  };
  search();
  // Multi-terminal records join the converter buses of both sides.
  for (bool queued = true; queued && !stopped && MTDCCount() > 0;) {
    queued = false;
    for (int r = 0; r < MTDCCount(); ++r) {
      const TMultiTerminalDC* record = MTDCRecords().GetItem(r);
      if (!record || !record->GetStatus()) continue;
      bool inside = false;
      std::vector<TBus*> outside;
      for (const auto& converter : record->Converters()) {
        if (!converter->GetStatus() || !converter->GetACBus()) continue;
        if (visited.count(converter->GetACBus())) inside = true;
        else outside.push_back(converter->GetACBus());
      }
      // A record matters only when it straddles the edge: with no converter bus visited it is
      // unrelated, and with all of them visited it adds nothing.
      if (!inside || outside.empty()) continue;
      for (TBus* bus : outside) queue.push_back(bus);
      queued = true;
    }
    if (queued) search();
  }
  // Breakers of this search with both terminals inside are no boundary.
  for (int i = static_cast<int>(breakers.size()) - 1; i >= breakerBoundary; --i) {
    const TTRLine* b = breakers[static_cast<std::size_t>(i)];
    if (visited.count(b->GetFromBus()) && visited.count(b->GetToBus())) {
      breakers.erase(breakers.begin() + i);
      if (breakerCompanions && static_cast<int>(breakerCompanions->size()) > i)
        breakerCompanions->erase(breakerCompanions->begin() + i);
    }
  }
  // Only entries from the boundary on count, so breakers left by earlier searches can't pass for a
  // boundary of this one.
  const bool noBoundary = static_cast<int>(breakers.size()) <= breakerBoundary;
  bool result = true;
  if (noBoundary && firstGenerationBus) {
    // The number of generation buses the search really reached (the limit only when it stopped).
    message = generationBuses >= kGenerationBusLimit
                  ? "Can not be isolated because more than " + std::to_string(kGenerationBusLimit) +
                        " buses with online generation were encountered including " +
                        Describe(firstGenerationBus, true)
                  : "Can not be isolated because " + std::to_string(generationBuses) +
                        (generationBuses == 1 ? " bus with online generation was" : " buses with online generation were") +
                        " encountered including " + Describe(firstGenerationBus, true);
    result = false;
  } else if (noBoundary && !stopped) {
    message = "No part of the system can be isolated";
    result = false;
  } else if (stopped) {
    // The search stopped after some breakers were found; the message it wrote, naming the bus
    // where it stopped, is kept.
    result = false;
  }
  auto cutBack = [](auto& list, std::vector<void*>* companions, std::size_t length) {
    if (list.size() > length) list.resize(length);
    if (companions && companions->size() > length) companions->resize(length);
  };
  if (!result) {
    cutBack(breakers, breakerCompanions, breakersOnEntry);
    cutBack(gens, genCompanions, gensOnEntry);
    refoundBreakers = refoundGens = 0;
  } else if (!foundLoad) {
    // Without load inside, the breakers alone are reported. Moving re-found generators only
    // reorders the first gensOnEntry entries, so cutting to that length removes just the appended
    // ones.
    cutBack(gens, genCompanions, gensOnEntry);
    refoundGens = 0;
  }
  if (ownElements)
    for (TKyObject* element : *ownElements) SetOwnStatus(*this, element, true);
  return result;
}

bool TPowerSystem::IsolateDevice(TKyObject* device, bool show, std::string* messageOut) {
  std::string message;
  bool result = false;
  // A missing mode record does not block the action; only real-time mode does.
  const TAppSubModeRecord* mode = KyCurrentAppSubModeRecord();
  if (mode && mode->Mode == KyAppModeRealTime) {
    message = "Action not allowed in Real Time Mode";
  } else {
    // The start bus stays null for an unsupported kind, a null device or a device without a bus,
    // and all three end in the same message. A bus has no status of its own here, so closed stays
    // true for it.
    TBus* start = nullptr;
    bool closed = true;
    if (auto* shunt = dynamic_cast<TPSShuntObject*>(device)) {
      start = shunt->GetBus();
      closed = shunt->GetStatus();
    } else if (auto* branch = dynamic_cast<TTRLine*>(device)) {
      // One terminal is enough: a closed branch that is no breaker is crossed by the search, and a
      // breaker is crossed through the pass list.
      start = branch->GetFromBus();
      closed = branch->IsClosed();
    } else if (auto* line = dynamic_cast<TDCLine*>(device)) {
      start = line->GetRectifierBus();
      closed = line->IsInService();
    } else if (auto* bus = dynamic_cast<TBus*>(device)) {
      start = bus;
    }
    if (!start) {
      message = "Do not support the isolation of " +
                (device ? WideToUTF8(device->Class().objectNamePretty()) : std::string());
    } else if (!start->IsConnected()) {
      message = Describe(device, true) + " is already isolated";
    } else if (!closed) {
      message = Describe(device, true) + " is already Open";
    } else {
      // For a bus or a generator, the online generators at the start bus are handed over as own
      // elements, held open during the search and closed again before it returns.
      std::vector<TKyObject*> own;
      if (dynamic_cast<TBus*>(device) || dynamic_cast<TGen*>(device))
        for (TGen* gen : start->Generators())
          if (gen->IsOnline(false)) own.push_back(gen);
      std::vector<TTRLine*> pass;
      if (auto* branch = dynamic_cast<TTRLine*>(device); branch && IsBreaker(branch))
        pass.push_back(branch);
      std::vector<TTRLine*> breakers;
      std::vector<TGen*> gens;
      int refoundBreakers = 0;
      int refoundGens = 0;
      // Both lists start empty, so every entry belongs to this search and the re-found counts stay
      // zero. On failure the search's message is passed on unchanged.
      if (FindIsolatingBreakers(breakers, nullptr, refoundBreakers, gens, nullptr, refoundGens,
                                start, &pass, &own, message) &&
          !breakers.empty()) {
        message = "Opening the following breakers " +
                  std::string(gens.empty() ? "" : "and generators ") + "to isolate " +
                  Describe(device, true);
        // Statuses change only here, after the search has succeeded as a whole, so a refusal
        // leaves the breakers as they were.
        for (TTRLine* b : breakers) {
          b->ChangeLineStatus(GetYBus(), IsYBusBuilt(), 0, false);
          message += "\r\n      Breaker " + Describe(b, false);
        }
        for (TGen* gen : gens) {
          gen->SetStatus(0);
          message += "\r\n      " + Describe(gen, true);
        }
        // Only a carried-out isolation is logged; refusals reach the user through the dialog or
        // messageOut.
        AddMessageToLog(UTF8ToWide(message), true);
        result = true;
      }
    }
  }
  // This runs for refusals too, so the main window's message does not mean that anything was
  // opened.
  if (show) {
    KyShowMessage(UTF8ToWide(message), false);
    SendMainWindowMessage(kMsgIsolationDone, 0, 0);
  }
  if (messageOut) *messageOut = message;
  return result;
}

}  // namespace ky
