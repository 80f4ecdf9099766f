/*
 * Keeps a small view record for each case and applies the limit monitoring settings to groups,
 * areas and zones. The records live in one map keyed by the case's address, guarded by a mutex and
 * dropped through a hook when the case is destroyed. Changes that affect what is monitored mark
 * the case's fast monitoring for a rebuild. UpdateLimitViolationCounts does that rebuild and
 * check, and the Monitored and Violating lists read its result, so it has to run first for them to
 * be current.
 */
#include "case/tools/LimitMonitoringSettings.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "case/CaseDestroyedHooks.h"
#include "case/FastMonitoring.h"
#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "options/ScalingOptions.h"

namespace ky {

namespace {

// The views of the cases alive; a case's entry goes with the case.
std::mutex viewsMutex;
// Callers hold viewsMutex while they use the map.
std::map<const TPowerSystem*, TLimitMonitoringView>& Views() {
  static std::map<const TPowerSystem*, TLimitMonitoringView> views;
  return views;
}

// The pointer serves only as a key and is not followed. Without the erase, a new case at the same
// address would inherit the old view.
void ForgetView(const TPowerSystem* ps) {
  const std::lock_guard lock(viewsMutex);
  Views().erase(ps);
}

bool GroupEnabled(const TPowerSystem* ps, int group) {
  // Group numbers start at 1; 0, a negative number, a missing case or an unknown group counts as
  // not enabled.
  if (group <= 0 || !ps) return false;
  const TLimitSet* set = ps->GetLimitSet(group);
  return set && !set->GetDisabled();
}

template <class TEntries>
std::vector<TKyObject*> EntriesShown(const TEntries& entries, TLimitElementsShown shown, auto element) {
  std::vector<TKyObject*> list;
  for (const auto& e : entries)
    if (shown != TLimitElementsShown::Violating || e->Violating) list.push_back(element(*e));
  return list;
}

}  // namespace

TLimitMonitoringView& LimitMonitoringViewOf(const TPowerSystem& ps) {
  AddCaseDestroyedHook(&ForgetView);
  const std::lock_guard lock(viewsMutex);
  // The first request creates a default view. The reference stays valid while other cases come and
  // go, since map entries do not move, but it ends with its own case.
  return Views()[&ps];
}

int ShownLimitGroupIndex(const TPowerSystem& ps) {
  const int index = LimitMonitoringViewOf(ps).GroupIndex;
  // The stored index can outlive its group: 3 with three groups left gives 0. A case without
  // groups also gives 0, so check the count before using it.
  return index >= 0 && index < ps.LimitSetCount() ? index : 0;
}

float LimitPercentFraction(double percent) {
  // Keeps the fraction above zero: 95 gives 0.95, while 0 gives 0.0000001.
  if (percent <= 0) percent = 0.00001;
  return static_cast<float>(percent / 100.0);
}

std::string NewLimitGroupName(const TPowerSystem& ps) {
  for (int n = 0;; ++n) {
    std::string name = "New" + std::to_string(n);
    // With New0 and New2 present the answer is New1.
    if (ps.FindLimitSetIndexByName(name) < 0) return name;
  }
}

TLimitSet* InsertLimitGroupLike(TPowerSystem& ps, const TLimitSet* source) {
  // The last group is picked before the new one is appended; afterwards the last would be the new
  // group itself. In a case without groups the new one keeps its default values.
  if (!source && ps.LimitSetCount() > 0) source = ps.GetLimitSetByIndex(ps.LimitSetCount() - 1);
  TLimitSet* set = ps.AddDefaultLimitSet(NewLimitGroupName(ps));
  if (set && source) set->AssignFrom(*source);
  ps.FastMonitoring().SetNeedsRebuild(true);
  return set;
}

void SetReportLimitsFromDisplayFilters(TPowerSystem& ps) {
  for (TArea* area : ps.Areas()) area->SetReportLimits(area->GetFilterIncluded());
  for (TZone* zone : ps.Zones()) zone->SetReportLimits(zone->GetFilterIncluded());
  ps.FastMonitoring().SetNeedsRebuild(true);
}

void SetDisplayFiltersFromReportLimits(TPowerSystem& ps) {
  for (TArea* area : ps.Areas()) area->SetFilterIncluded(area->GetReportLimits());
  for (TZone* zone : ps.Zones()) zone->SetFilterIncluded(zone->GetReportLimits());
}

TLimitViolationCounts UpdateLimitViolationCounts(TPowerSystem& ps) {
  TFastMonitoring& monitoring = ps.FastMonitoring();
  // Set first so that the evaluation works from the present settings, and cleared once the lists
  // are fresh.
  monitoring.SetNeedsRebuild(true);
  monitoring.Evaluate(TFastMonitoring::TBuildOptions{}, true);
  monitoring.SetNeedsRebuild(false);
  // The values fill the result by position, so their order must match the fields of
  // TLimitViolationCounts; the cutoff count becomes LowVoltageSuspects.
  return {monitoring.LowVoltageCount(), monitoring.HighVoltageCount(), monitoring.LineViolationCount(),
          monitoring.InterfaceViolationCount(), monitoring.CutoffCount()};
}

std::vector<TKyObject*> LimitMonitoredBuses(TPowerSystem& ps, TLimitElementsShown shown) {
  if (shown == TLimitElementsShown::All) return {ps.Buses().begin(), ps.Buses().end()};
  return EntriesShown(ps.FastMonitoring().Buses(), shown, [](const TFastMonBus& e) { return e.Bus; });
}

std::vector<TKyObject*> LimitMonitoredBranches(TPowerSystem& ps, TLimitElementsShown shown) {
  if (shown == TLimitElementsShown::All) {
    std::vector<TKyObject*> list;
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) list.push_back(b);
    return list;
  }
  return EntriesShown(ps.FastMonitoring().Lines(), shown, [](const TFastMonLine& e) { return e.Branch; });
}

std::vector<TKyObject*> LimitMonitoredInterfaces(TPowerSystem& ps, TLimitElementsShown shown) {
  if (shown == TLimitElementsShown::All) {
    std::vector<TKyObject*> list;
    for (const auto& i : ps.Interfaces()) list.push_back(i.get());
    return list;
  }
  return EntriesShown(ps.FastMonitoring().Interfaces(), shown,
                      [](const TFastMonInterface& e) { return e.Interface; });
}

bool ListsMonitoredBus(const TBus& bus) { return bus.IsMonitoredInFact(); }

bool ListsMonitoredBranch(const TTRLine& branch) {
  // The group is tested first, so a branch without an enabled group is refused before the
  // monitoring rules are asked.
  return GroupEnabled(branch.GetCase(), branch.GetLimitGroup()) &&
         branch.IsMonitored(1, TLimMonOptions::getLMS_IgnoreRadial(), false, true);
}

bool ListsMonitoredInterface(const TInterface& interface) {
  return GroupEnabled(interface.GetCase(), interface.GetLimitGroup()) && interface.IsInMonitoredArea(1);
}

}  // namespace ky
