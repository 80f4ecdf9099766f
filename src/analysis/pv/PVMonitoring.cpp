/*
 * Gathers the tracking flags of buses onto the representative bus of their group, and keeps the
 * one PV curve calculator in a function-local static. Tracking moves in two passes: the flags of
 * the visited buses are read and cleared first, then the gathered fields are switched on at the
 * representatives. The calculator is tied to one case: EnsurePVCalculator registers a hook that
 * frees it with that case, and FindPVCalculator compares the case's address before handing it out.
 * The calculator list shares no state with it.
 */
#include "analysis/pv/PVMonitoring.h"

#include <map>
#include <memory>

#include "analysis/pv/PVCurveCalculator.h"
#include "analysis/pv/ResultContainers.h"
#include "case/CaseDestroyedHooks.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Toggle is the yes/no field read and switched on the bus, Field the number it is gathered under.
// The second pass goes back from Field to Toggle, so a Field must not stand twice in the table.
struct TBusTrack {
  std::uint16_t Toggle;
  std::uint16_t Field;
};

// The tracked bus fields in the order they are gathered.
constexpr TBusTrack kBusTracks[] = {{331, 3}, {1295, 4}, {332, 6}, {782, 783}, {1616, 1575}, {1162, 18}, {334, 12}, {335, 13}};

bool Tracked(const TBus& bus, std::uint16_t toggle) {
  // Only the first character after trimming decides: " yes" and "1" count as tracked, "No" and an
  // empty text do not.
  const std::string t = AsciiUpperText(TrimCopy(bus.SGGetField(toggle, 0, 0, 0)));
  return !t.empty() && (t[0] == 'Y' || t[0] == '1' || t[0] == 'T');
}

void SetTracked(TBus& bus, std::uint16_t toggle, bool on) {
  bool ask = false;
  std::u16string yes, no;
  bus.Toggle(toggle, 0, on, !on, ask, yes, no, std::string());
}

std::unique_ptr<TKyPVCurveCalculator>& Calculator() {
  static std::unique_ptr<TKyPVCurveCalculator> calculator;
  return calculator;
}

// The calculator goes with its case: a case made later at the same address must not find it
// (its states and results hold the old case's buses).
void ForgetCalculatorOfCase(const TPowerSystem* gone) {
  std::unique_ptr<TKyPVCurveCalculator>& c = Calculator();
  if (c && c->GetCase() == gone) c.reset();
}

}  // namespace

std::string TrackSingleBusPerSuperBus(TPowerSystem& ps, IKyLogSink* log) {
  if (ps.GetConsolidationState() != 0) {
    const std::string text =
        WideToUTF8(GetLogText("PVResultClasses", "KYS_Log_CaseCannotBeConsolidatedWhenModifyingTracking"));
    if (log) log->AddLine(UTF8ToWide(text), false);
    return text;
  }
  ps.DetermineTopologyGroups(false, true);
  TPNodeMonitorObjectList monitors(true);
  std::map<std::uint32_t, TBus*> primaries;
  auto visit = [&](TBus* bus) {
    TBus* rep = bus->GetRepresentativeBus() ? bus->GetRepresentativeBus() : bus;
    const auto key = static_cast<std::uint32_t>(rep->GetBusNum());
    for (const TBusTrack& t : kBusTracks) {
      if (!Tracked(*bus, t.Toggle)) continue;
      monitors.FindOrAdd(key)->AddField(t.Field, 0);
      primaries[key] = rep;
      // Clears the representative's own flag too. Switching flags on must therefore wait for the
      // second pass: a flag set here on a representative not yet visited would be cleared again.
      SetTracked(*bus, t.Toggle, false);
    }
  };
  for (TBus* bus : ps.Buses()) visit(bus);
  for (TBus* bus : ps.RemovedBuses()) visit(bus);
  for (int i = 0; i < monitors.Count(); ++i) {
    const TPNodeMonitorObject* m = monitors.At(i);
    // Each key of monitors was also entered in primaries by visit, so this lookup finds a bus and
    // never inserts a null one.
    TBus* rep = primaries[m->Key];
    for (const auto& [field, location] : m->Fields)
      for (const TBusTrack& t : kBusTracks)
        if (t.Field == field) SetTracked(*rep, t.Toggle, true);
  }
  return {};
}

TKyPVCurveCalculator& EnsurePVCalculator(TPowerSystem& ps, const std::string& name) {
  std::unique_ptr<TKyPVCurveCalculator>& c = Calculator();
  const std::string trimmed = TrimCopy(name);
  AddCaseDestroyedHook(&ForgetCalculatorOfCase);
  // A calculator of another case is replaced, which frees its results and ends references handed
  // out earlier. For the same case a blank name leaves the present name alone.
  if (!c || c->GetCase() != &ps) c = std::make_unique<TKyPVCurveCalculator>(trimmed, &ps);
  else if (!trimmed.empty()) c->SetName(trimmed);
  return *c;
}

std::string PVStudyName() { return Calculator() ? Calculator()->GetName() : std::string(); }

TKyPVCurveCalculatorList::TKyPVCurveCalculatorList() = default;
TKyPVCurveCalculatorList::~TKyPVCurveCalculatorList() = default;

TKyPVCurveCalculator& TKyPVCurveCalculatorList::Add(std::unique_ptr<TKyPVCurveCalculator> calculator) {
  // The calculator must not be null, since it is dereferenced on return. The reference stays good
  // when the vector grows, because only the owning pointers move.
  items_.push_back(std::move(calculator));
  return *items_.back();
}

TKyPVCurveCalculator* TKyPVCurveCalculatorList::Items(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

TKyPVCurveCalculator* TKyPVCurveCalculatorList::Find(const std::string& name) const {
  const std::string wanted = AsciiUpperText(TrimCopy(name));
  for (const auto& c : items_)
    if (AsciiUpperText(TrimCopy(c->GetName())) == wanted) return c.get();
  return nullptr;
}

bool TKyPVCurveCalculatorList::Destroy(int index) {
  if (index < 0 || index >= Count()) return false;
  // Later studies move down one index, while pointers to them stay valid.
  items_.erase(items_.begin() + index);
  return true;
}

TKyPVCurveCalculator* FindPVCalculator(const TPowerSystem& ps) {
  TKyPVCurveCalculator* c = Calculator().get();
  return c && c->GetCase() == &ps ? c : nullptr;
}

void DestroyPVCalculator() { Calculator().reset(); }

}  // namespace ky
