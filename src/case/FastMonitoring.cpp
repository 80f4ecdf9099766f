// Fast limit monitoring: building the monitored lists, updating their values, checking
// them, the run flags of contingencies, and the linear screening's monitored branches.
#include "case/FastMonitoring.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroup.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceLinks.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"

namespace ky {

namespace {

using interfacelinks::LimitSetOf;

// A group of 0 or below is never enabled, which is how the negated groups written by
// ExcludeAllFromMonitoring drop out of Build. A positive group also needs a limit set that exists
// and is not disabled.
bool SetEnabled(const TPowerSystem* ps, int group) {
  if (group <= 0) return false;
  const interfacelinks::TLimitSetView set = LimitSetOf(ps, group);
  return set.Exists && !set.Disabled;
}

// One end in the group is enough, so a branch between two groups counts for both; an end without a
// bus is passed over.
bool BranchTouches(const TTRLine* branch, const TBusGroup* group) {
  return (branch->GetFromBus() && branch->GetFromBus()->IsRelatedGroup(group)) ||
         (branch->GetToBus() && branch->GetToBus()->IsRelatedGroup(group));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Building

void TFastMonitoring::Clear() {
  buses_.clear();
  lines_.clear();
  interfaces_.clear();
  // Makes the next Evaluate or violation count build the lists again. The lists own their entries,
  // so FastEntry pointers stored earlier must not be used until a Build has stored new ones.
  needsRebuild_ = true;
}

// The cast to the common base lets one function run over the three differently typed lists.
template <class F>
void TFastMonitoring::ForEachEntry(F f) {
  for (auto& e : buses_) f(static_cast<TFastMonObject&>(*e));
  for (auto& e : lines_) f(static_cast<TFastMonObject&>(*e));
  for (auto& e : interfaces_) f(static_cast<TFastMonObject&>(*e));
}

// Fills the lists in two passes: first the case's objects that pass the limit set and monitoring
// tests, then those named by special lists. The order matters because AddSpecial looks for an
// existing entry before it adds one. Without a case the lists stay empty and needsRebuild_ is not
// cleared.
void TFastMonitoring::Build(const TBuildOptions& o) {
  buses_.clear();
  lines_.clear();
  interfaces_.clear();
  if (!case_) return;
  const bool radial = TLimMonOptions::getLMS_IgnoreRadial();
  if (o.Buses) {
    auto test = [&](const TBus& bus, bool withRadial) {
      return SetEnabled(case_, bus.GetLimitGroup()) &&
             bus.IsMonitored(o.Application, withRadial && radial);
    };
    for (TBus* bus : case_->Buses())
      if (test(*bus, true)) buses_.push_back(std::make_unique<TFastMonBus>(bus));
    // Removed buses are tested with the radial argument false, whatever LMS_IgnoreRadial says.
    if (o.MergedAwayBuses)
      for (TBus* bus : case_->RemovedBuses())
        if (test(*bus, false)) buses_.push_back(std::make_unique<TFastMonBus>(bus));
  }
  if (o.Branches)
    for (TTRLine* b = case_->FirstBranch(); b; b = b->NextBranch())
      if (SetEnabled(case_, b->GetLimitGroup()) && b->IsMonitored(o.Application, radial, false, false))
        lines_.push_back(std::make_unique<TFastMonLine>(b));
  if (o.Interfaces)
    for (const auto& i : case_->Interfaces())
      if (SetEnabled(case_, i->GetLimitGroup()) && i->IsInMonitoredArea(o.Application))
        interfaces_.push_back(std::make_unique<TFastMonInterface>(i.get()));
  if (o.AllContingencyLists) {
    // Adds the objects of all these lists at once but sets no run flags. With StorePointers on,
    // ApplySpecialMonitoring can then switch the flags for one list after another without a
    // rebuild.
    for (TSpecialMonitoringList* list : *o.AllContingencyLists)
      if (list && !list->ExceptionsOnly) AddSpecial(*list, o, false);
  } else {
    // Mode 2 switches off everything found above, so just what the special list includes ends up
    // monitored; this has to come before AddSpecial sets its flags. Mode 1 ignores the special
    // list.
    if (o.Mode == 2) SwitchAllRunFlagsOff();
    if (o.Special && o.Mode != 1) AddSpecial(*o.Special, o, true);
  }
  needsRebuild_ = false;
}

// Action 0 includes an object, 1 excludes it and 2 leaves its run flag alone. Only Action 0 can
// create an entry; the others act on one already found. A null object, or one whose kind is not
// selected, is skipped.
void TFastMonitoring::AddSpecial(TSpecialMonitoringList& list, const TBuildOptions& o,
                                 bool setFlags) {
  // Emptied first, since the pushes below would otherwise repeat the branches of an earlier build.
  if (list.OutOfService) list.OutOfService->clear();
  for (TSpecialMonitoringList::TEntry& entry : list.Entries) {
    TFastMonObject* found = nullptr;
    if (auto* branch = dynamic_cast<TTRLine*>(entry.Object); branch && o.Branches) {
      // A branch is recorded as out of service when its own status is false or when an end bus is
      // absent or disconnected. It is still looked up or added below like the others.
      if (entry.Action != 2 &&
          (!branch->GetStatus() || !branch->GetFromBus() || !branch->GetFromBus()->IsConnected() ||
           !branch->GetToBus() || !branch->GetToBus()->IsConnected())) {
        if (!list.OutOfService) list.OutOfService = std::make_unique<std::vector<TTRLine*>>();
        list.OutOfService->push_back(branch);
      }
      found = FindLine(branch);
      if (!found && entry.Action == 0) {
        lines_.push_back(std::make_unique<TFastMonLine>(branch));
        found = lines_.back().get();
        // Both flags start false. Since InitialMonitorStatus is false, RestoreRunFlags switches
        // the entry off again once the list that asked for it no longer applies.
        found->InitialMonitorStatus = found->RunMonitorStatus = false;
      }
    } else if (auto* bus = dynamic_cast<TBus*>(entry.Object); bus && o.Buses) {
      found = FindBus(bus);
      if (!found && entry.Action == 0) {
        buses_.push_back(std::make_unique<TFastMonBus>(bus));
        found = buses_.back().get();
        found->InitialMonitorStatus = found->RunMonitorStatus = false;
      }
    } else if (auto* interface = dynamic_cast<TInterface*>(entry.Object); interface && o.Interfaces) {
      found = FindInterface(interface);
      if (!found && entry.Action == 0) {
        interfaces_.push_back(std::make_unique<TFastMonInterface>(interface));
        found = interfaces_.back().get();
        found->InitialMonitorStatus = found->RunMonitorStatus = false;
      }
    }
    if (!found) continue;
    // Entries are allocated one by one, so this pointer stays good while the vectors grow; it ends
    // with Clear or the next Build.
    if (o.StorePointers) entry.FastEntry = found;
    if (setFlags) {
      if (entry.Action == 0) found->RunMonitorStatus = true;
      if (entry.Action == 1) found->RunMonitorStatus = false;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Values

void TFastMonitoring::UpdateBus(TFastMonBus& e) const {
  const interfacelinks::TLimitSetView set = LimitSetOf(case_, e.Bus->GetLimitGroup());
  e.LowLimit = e.Bus->GetVoltLimitLow();
  e.HighLimit = e.Bus->GetVoltLimitHigh();
  e.LowCutoff = static_cast<float>(set.LowVSuspectCutoff);
  e.LowVoltIncludesDisconnected = set.LowVoltIncludesDisconnected;
  e.Voltage = static_cast<float>(e.Bus->GetVoltPUOf(case_ ? case_->GetModelMode() : 0));
}

void TFastMonitoring::UpdateLine(TFastMonLine& e, int application) const {
  TTRLine& b = *e.Branch;
  // Group 0 takes its values from limit set 1. Such a branch fails the test in Build but can still
  // get here through a special list or through AddLine of the linear screening.
  const interfacelinks::TLimitSetView set = LimitSetOf(case_, b.GetLimitGroup() == 0 ? 1 : b.GetLimitGroup());
  // Application 4 reads the second slot of the rate set, the others the first. A number outside 1
  // to 8 becomes rating 1, so both 0 and 9 end up as 1.
  int rating = set.LineRateSet[application == 4 ? 1 : 0];
  if (rating < 1 || rating > 8) rating = 1;
  const bool dc = TPowerSystem::UseDCApprox();
  e.MWFrom = static_cast<float>(b.GetMWFlowAtBus(b.GetFromBus(), dc));
  e.MWTo = static_cast<float>(b.GetMWFlowAtBus(b.GetToBus(), dc));
  // GetLimitingFlow fills these four variables; in its argument list the To flow comes before the
  // From flow.
  bool inMVA = true;
  double limit = 0;
  double atTo = 0;
  double atFrom = 0;
  b.GetLimitingFlow(dc, false, inMVA, limit, atTo, atFrom, rating, set.AmpMVA == 0 ? 0 : 1);
  e.AmpsFlag = !inMVA;
  bool useFrom = true;
  // EndMonitor 1 picks the end with the smaller flow, other values the larger. With 105 at From
  // and 98 at To, 1 monitors To and the rest monitor From. Equal flows give From either way.
  if (set.EndMonitor == 1)
    useFrom = !(std::fabs(atFrom) > std::fabs(atTo));
  else
    useFrom = std::fabs(atFrom) >= std::fabs(atTo);
  e.MonitoredEnd = useFrom ? b.GetFromBus() : b.GetToBus();
  double flow = useFrom ? atFrom : atTo;
  // Flow and limit are divided by the same base, so their ratio holds: 800 against 1000 with base
  // 100 becomes 8 against 10. A zero base leaves both undivided.
  if (e.AmpsFlag) {
    const double base = GetDisplaySBase();
    if (base != 0) {
      flow /= base;
      limit /= base;
    }
  }
  e.FlowFrom = static_cast<float>(atFrom);
  e.FlowTo = static_cast<float>(atTo);
  e.Flow = static_cast<float>(std::fabs(flow));
  e.Limit = static_cast<float>(limit);
  // The MVA rating is kept even when the limit is in amps, because the linear screening takes
  // RatingPercent as its line limit.
  e.Rating = static_cast<float>(b.GetRatingMVA(rating) * GetDisplaySBase());
  e.LimitPercent = static_cast<float>(limit * set.LinePercent);
  e.RatingPercent = static_cast<float>(e.Rating * set.LinePercent);
}

void TFastMonitoring::UpdateInterface(TFastMonInterface& e, int application) const {
  TInterface& i = *e.Interface;
  const bool contingent = case_ && case_->UseContingentInterfaceElements(application);
  e.Flow = static_cast<float>(
      i.GetFlow(0, contingent, nullptr, KyFlowMW, TPowerSystem::UseDCApprox(), 2));
  const interfacelinks::TLimitSetView set =
      LimitSetOf(case_, i.GetLimitGroup() == 0 ? 1 : i.GetLimitGroup());
  int rating = set.InterfaceRateSet[application == 4 ? 1 : 0];
  if (rating < 1 || rating > 8) rating = 1;
  e.Limit = i.GetLimit(rating);
  // A limit of 500 with a group percent of 90 gives 450, the value Check compares the flow with.
  e.LimitPercent = static_cast<float>(e.Limit * i.GetLimitGroupPercent() / 100.0);
}

// Refreshes the values of the chosen kinds and, on request, their violations. The lists are built
// only when marked for it, so options that decide which objects belong have no effect on lists
// already built.
void TFastMonitoring::Evaluate(const TBuildOptions& o, bool check) {
  if (needsRebuild_) Build(o);
  if (o.Buses)
    for (auto& e : buses_) UpdateBus(*e);
  if (o.Branches)
    for (auto& e : lines_) UpdateLine(*e, o.Application);
  if (o.Interfaces)
    for (auto& e : interfaces_) UpdateInterface(*e, o.Application);
  if (check) Check(o.Buses, o.Branches, o.Interfaces);
}

// Judges the values stored by the last Update calls; flows and voltages are not read again from
// the case. The counts of a kind not asked for keep their former results.
void TFastMonitoring::Check(bool buses, bool branches, bool interfaces) {
  lastCheckTime_ = std::chrono::duration<double>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  if (buses) {
    lowCount_ = highCount_ = cutoffCount_ = 0;
    for (auto& e : buses_) {
      if (!e->RunMonitorStatus) continue;
      const bool connected = e->Bus->IsConnected();
      // Both limits are inclusive. With 0.95 and 1.05, a voltage of 0.95 is counted as low and
      // 1.05 as high. A disconnected bus can be low only if its limit set includes disconnected
      // buses.
      e->Violating = e->Voltage >= e->HighLimit ||
                     (e->Voltage <= e->LowLimit && (connected || e->LowVoltIncludesDisconnected));
      if (e->Violating) (e->Voltage > e->LowLimit ? highCount_ : lowCount_) += 1;
      // Counted apart from violations: a connected bus below both the cutoff and the low limit
      // adds to cutoffCount_ and to lowCount_.
      if (connected && e->Voltage <= e->LowCutoff) ++cutoffCount_;
    }
  }
  if (branches) {
    lineCount_ = 0;
    for (auto& e : lines_) {
      if (!e->RunMonitorStatus) continue;
      // A LimitPercent of zero or less means no limit; without that test an idle line with no
      // limit would violate, as 0 >= 0.
      e->Violating = e->LimitPercent > 0 && e->Flow >= e->LimitPercent;
      if (e->Violating) ++lineCount_;
    }
  }
  if (interfaces) {
    interfaceCount_ = 0;
    for (auto& e : interfaces_) {
      if (!e->RunMonitorStatus) continue;
      // With the monitor direction set, flow counts either way, so -480 violates a limit of 450.
      // Without it the sign is kept and -480 does not.
      const float flow = e->Interface->GetMonitorDirection() ? std::fabs(e->Flow) : e->Flow;
      e->Violating = e->LimitPercent != 0 && flow >= e->LimitPercent;
      if (e->Violating) ++interfaceCount_;
    }
  }
}

// The three counts work alike: lists marked for rebuild are first built and checked with default
// options, otherwise the Violating flags of the last Check are counted as they stand. A null group
// counts the whole list.
int TFastMonitoring::CountViolatingBuses(const TBusGroup* group) {
  if (needsRebuild_) Evaluate({}, true);
  return static_cast<int>(std::count_if(buses_.begin(), buses_.end(), [group](const auto& e) {
    return e->Violating && (!group || e->Bus->IsRelatedGroup(group));
  }));
}

int TFastMonitoring::CountViolatingLines(const TBusGroup* group) {
  if (needsRebuild_) Evaluate({}, true);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [group](const auto& e) {
    return e->Violating && (!group || BranchTouches(e->Branch, group));
  }));
}

int TFastMonitoring::CountViolatingInterfaces(const TBusGroup* group) {
  if (needsRebuild_) Evaluate({}, true);
  return static_cast<int>(
      std::count_if(interfaces_.begin(), interfaces_.end(), [group](const auto& e) {
        return e->Violating && (!group || e->Interface->TouchesBusGroup(group));
      }));
}

TFastMonLine* TFastMonitoring::FindLine(const TTRLine* branch) const {
  for (const auto& e : lines_)
    if (e->Branch == branch) return e.get();
  return nullptr;
}

TFastMonBus* TFastMonitoring::FindBus(const TBus* bus) const {
  for (const auto& e : buses_)
    if (e->Bus == bus) return e.get();
  return nullptr;
}

TFastMonInterface* TFastMonitoring::FindInterface(const TInterface* interface) const {
  for (const auto& e : interfaces_)
    if (e->Interface == interface) return e.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Run flags

void TFastMonitoring::ApplySpecialMonitoring(const TSpecialMonitoringList& list,
                                             bool switchAllOffFirst) {
  if (switchAllOffFirst) SwitchAllRunFlagsOff();
  // Entries apply in list order, so the last one for an object decides. Those without a FastEntry
  // are passed over, so the list has no effect unless a Build with StorePointers has handled it.
  for (const TSpecialMonitoringList::TEntry& entry : list.Entries) {
    if (!entry.FastEntry) continue;
    if (entry.Action == 0) entry.FastEntry->RunMonitorStatus = true;
    if (entry.Action == 1) entry.FastEntry->RunMonitorStatus = false;
  }
}

void TFastMonitoring::SwitchAllRunFlagsOff() {
  ForEachEntry([](TFastMonObject& e) { e.RunMonitorStatus = false; });
}

// With a list, only the objects it names are reset. That undoes ApplySpecialMonitoring only if it
// did not switch everything off first; after that, the null form is needed to bring the other
// flags back.
void TFastMonitoring::RestoreRunFlags(const TSpecialMonitoringList* list) {
  if (!list) {
    ForEachEntry([](TFastMonObject& e) { e.RunMonitorStatus = e.InitialMonitorStatus; });
    return;
  }
  for (const TSpecialMonitoringList::TEntry& entry : list->Entries)
    if (entry.FastEntry) entry.FastEntry->RunMonitorStatus = entry.FastEntry->InitialMonitorStatus;
}

void TFastMonitoring::ExcludeAllFromMonitoring(bool buses, bool branches, bool reset,
                                               bool interfaces) {
  if (!case_) return;
  // Group 3 becomes -3 and stays -3 if this runs again, so the number is not lost; reset writes 0
  // instead.
  auto excluded = [reset](int group) { return reset ? 0 : (group > 0 ? -group : group); };
  if (buses)
    for (TBus* bus : case_->Buses())
      bus->SetLimitGroup(static_cast<std::int16_t>(excluded(bus->GetLimitGroup())));
  if (branches)
    for (TTRLine* b = case_->FirstBranch(); b; b = b->NextBranch())
      b->SetLimitGroup(static_cast<std::int16_t>(excluded(b->GetLimitGroup())));
  if (interfaces)
    for (const auto& i : case_->Interfaces())
      i->SetLimitGroup(static_cast<std::int16_t>(excluded(i->GetLimitGroup())));
  // Membership in the lists depends on the limit group, so lists built before this no longer hold.
  needsRebuild_ = true;
}

// ---------------------------------------------------------------------------------------
// The linear screening

TDCFastMonitoring::TDCFastMonitoring(TPowerSystem* ownerCase, int application, int mode,
                                     const std::vector<TTRLine*>& contingencyBranches,
                                     TFastMonitoring* source)
    : case_(ownerCase) {
  (void)mode;
  // Limits and interface flows are copied from the source's entries and not refreshed here, so the
  // source has to be evaluated beforehand.
  if (!source || !case_) return;
  // LODFIndex sits on the branch and gives its position in lines_, with -1 for none. Numbers left
  // from an earlier use are cleared before new ones are handed out.
  for (TTRLine* b = case_->FirstBranch(); b; b = b->NextBranch()) b->SetLODFIndex(-1);
  for (const auto& e : source->Lines()) {
    const std::uint8_t flags = e->RunMonitorStatus ? KyDCMonDirect : 0;
    auto line = std::make_unique<TDCFastMonLine>(e->Branch);
    line->InitialFlags = line->RunFlags = flags;
    line->MonitoredDirectly = true;
    line->Limit = e->RatingPercent;
    line->BaseFlow = e->Branch->GetMWFlowAtBus(e->Branch->GetFromBus(), TPowerSystem::UseDCApprox());
    // Taken before the push, so the size is the position the line is about to get: 0 for the
    // first.
    e->Branch->SetLODFIndex(static_cast<std::int32_t>(lines_.size()));
    lines_.push_back(std::move(line));
  }
  for (const auto& e : source->Interfaces()) {
    const bool monitored = e->RunMonitorStatus;
    auto entry = std::make_unique<TDCFastMonInterface>(e->Interface);
    entry->InitialFlags = entry->RunFlags = monitored ? KyDCMonInterface : 0;
    entry->LimitPercent = e->LimitPercent;
    entry->BaseFlow = e->Flow;
    e->Interface->BuildMonitoredBranchList(true);
    // The first m branches are the non-contingent ones. Weights is cut at the same length, so the
    // two stay matched by position.
    const int m = e->Interface->NonContingentMonitoredCount();
    entry->Branches.assign(e->Interface->MonitoredBranches().begin(),
                           e->Interface->MonitoredBranches().begin() + m);
    entry->Weights.assign(e->Interface->MonitoredWeights().begin(),
                          e->Interface->MonitoredWeights().begin() + m);
    for (TTRLine* branch : entry->Branches) {
      // A branch already present gains a flag instead of a second line, since its LODFIndex can
      // name only one position.
      if (TDCFastMonLine* line = LineOf(branch)) {
        if (monitored) {
          line->InitialFlags |= KyDCMonInterface;
          line->RunFlags |= KyDCMonInterface;
        }
      } else {
        // Added with no flags when the interface is not monitored, so that SetRunMonitorStatus has
        // a line to switch on if a list includes the interface later.
        AddLine(branch, monitored ? KyDCMonInterface : 0, application);
      }
    }
    interfaces_.push_back(std::move(entry));
  }
  for (TTRLine* branch : contingencyBranches) {
    if (!branch) continue;
    if (TDCFastMonLine* line = LineOf(branch)) {
      line->InitialFlags |= KyDCMonContingency;
      line->RunFlags |= KyDCMonContingency;
    } else {
      AddLine(branch, KyDCMonContingency, application);
    }
  }
}

// The index is stored on the branch and may have been set by another screening, so the range and
// the branch itself are both checked before the line is trusted. Null means the branch has no line
// here.
TDCFastMonLine* TDCFastMonitoring::LineOf(const TTRLine* branch) const {
  const std::int32_t index = branch->GetLODFIndex();
  if (index < 0 || index >= static_cast<std::int32_t>(lines_.size())) return nullptr;
  TDCFastMonLine* line = lines_[static_cast<std::size_t>(index)].get();
  return line->Branch == branch ? line : nullptr;
}

TDCFastMonLine* TDCFastMonitoring::AddLine(TTRLine* branch, std::uint8_t flags, int application) {
  TFastMonLine temporary(branch);
  // The temporary monitor and entry serve only to run UpdateLine, so the limit follows the same
  // rules as those of the lines copied from the source.
  TFastMonitoring(case_).UpdateLine(temporary, application);
  auto line = std::make_unique<TDCFastMonLine>(branch);
  line->InitialFlags = line->RunFlags = flags;
  line->Limit = temporary.RatingPercent;
  line->BaseFlow = branch->GetMWFlowAtBus(branch->GetFromBus(), TPowerSystem::UseDCApprox());
  branch->SetLODFIndex(static_cast<std::int32_t>(lines_.size()));
  lines_.push_back(std::move(line));
  return lines_.back().get();
}

void TDCFastMonitoring::Clear() {
  // The branches keep their LODFIndex, but LineOf answers null for them because the range is now
  // empty. DCLine and DCInterface pointers into these lists end here.
  lines_.clear();
  interfaces_.clear();
}

void TDCFastMonitoring::SetTTRLineLODFIndex() {
  // Needed when another screening has numbered the branches since; LineOf could otherwise miss
  // lines that are present here.
  for (std::size_t i = 0; i < lines_.size(); ++i)
    lines_[i]->Branch->SetLODFIndex(static_cast<std::int32_t>(i));
}

double TDCFastMonitoring::DCMonLinesCode() const {
  double sum = 0;
  for (const auto& line : lines_) {
    const TTRLine& b = *line->Branch;
    const double from = b.GetFromBus() ? b.GetFromBus()->GetBusNum() : 0;
    const double to = b.GetToBus() ? b.GetToBus()->GetBusNum() : 0;
    const std::string& circuit = b.GetCircuit();
    const unsigned lo = circuit.size() > 0 ? static_cast<unsigned char>(circuit[0]) : 0U;
    const unsigned hi = circuit.size() > 1 ? static_cast<unsigned char>(circuit[1]) : 0U;
    // The first two circuit characters form one number, the first as low byte: "12" gives 49 + 256
    // * 50 = 12849, and an absent character counts as 0.
    const double code = static_cast<double>(lo | (hi << 8));
    sum += std::sqrt(from + 250000.0 * to + 6.25e10 * code);
  }
  return sum;
}

void TDCFastMonitoring::SetSpecMonPointers(const std::vector<TSpecialMonitoringList*>& lists) {
  for (TSpecialMonitoringList* list : lists) {
    if (!list) continue;
    for (TSpecialMonitoringList::TEntry& entry : list->Entries) {
      // Cleared first so that no pointer into an earlier screening survives; an object without a
      // line or interface here stays null. This has to run before SetRunMonitorStatus, which works
      // through these pointers.
      entry.DCLine = nullptr;
      entry.DCInterface = nullptr;
      if (const auto* branch = dynamic_cast<const TTRLine*>(entry.Object)) {
        entry.DCLine = LineOf(branch);
      } else if (const auto* interface = dynamic_cast<const TInterface*>(entry.Object)) {
        for (const auto& i : interfaces_)
          if (i->Interface == interface) entry.DCInterface = i.get();
      }
    }
  }
}

// Switches the run flags for one list; InitialFlags stay untouched for the later restore. A branch
// entry changes its KyDCMonDirect bit, an interface entry the KyDCMonInterface bit of itself and
// of its branches' lines. Action 2 changes nothing.
void TDCFastMonitoring::SetRunMonitorStatus(const TSpecialMonitoringList& list, bool excludeFirst) {
  if (excludeFirst) ExcludeEverythingBeingMonitored();
  auto apply = [](std::uint8_t& flags, std::uint8_t bit, int action) {
    if (action == 0) flags |= bit;
    if (action == 1) flags &= static_cast<std::uint8_t>(~bit);
  };
  for (const TSpecialMonitoringList::TEntry& entry : list.Entries) {
    if (entry.DCLine) {
      apply(entry.DCLine->RunFlags, KyDCMonDirect, entry.Action);
      continue;
    }
    const auto* interface = dynamic_cast<const TInterface*>(entry.Object);
    if (!interface || entry.Action == 2 || !entry.DCInterface) continue;
    for (TTRLine* branch : entry.DCInterface->Branches)
      if (TDCFastMonLine* line = LineOf(branch)) apply(line->RunFlags, KyDCMonInterface, entry.Action);
    apply(entry.DCInterface->RunFlags, KyDCMonInterface, entry.Action);
  }
}

// KyDCMonContingency is left set, so the branches taking part in contingencies keep their mark
// while nothing is monitored.
void TDCFastMonitoring::ExcludeEverythingBeingMonitored() {
  for (auto& line : lines_)
    line->RunFlags &= static_cast<std::uint8_t>(~(KyDCMonDirect | KyDCMonInterface));
  for (auto& i : interfaces_) i->RunFlags &= static_cast<std::uint8_t>(~KyDCMonInterface);
}

void TDCFastMonitoring::RestoreRunMonitorStatusToInitialStatus(const TSpecialMonitoringList* list) {
  if (!list) {
    for (auto& line : lines_) line->RunFlags = line->InitialFlags;
    for (auto& i : interfaces_) i->RunFlags = i->InitialFlags;
    return;
  }
  for (const TSpecialMonitoringList::TEntry& entry : list->Entries) {
    if (entry.DCLine) entry.DCLine->RunFlags = entry.DCLine->InitialFlags;
    // Action 2 never changed the interface, so there is nothing to put back. For the others the
    // branches' lines are restored too, matching what SetRunMonitorStatus switched.
    if (entry.DCInterface && entry.Action != 2) {
      entry.DCInterface->RunFlags = entry.DCInterface->InitialFlags;
      for (TTRLine* branch : entry.DCInterface->Branches)
        if (TDCFastMonLine* line = LineOf(branch)) line->RunFlags = line->InitialFlags;
    }
  }
}

}  // namespace ky
