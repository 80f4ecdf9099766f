// Bus voltage limits and limit monitoring, and the case's slack-bus list and owners that the
// bus fields work with.
//
// A bus names its limit group by a signed number: the absolute value is the group's
// 1-based number, a negative number switches monitoring off for the bus, 0 means no group
// (group 1's limits apply). A bus may carry its own four columns of low and high limits;
// with its own-limits flag on, the group selects the column of each limit.

#include <algorithm>
#include <cstdlib>

#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectText.h"
#include "options/ScalingOptions.h"

namespace ky {

namespace {

// These stand in when the bus has no case or its group is not found, and they fill all four
// columns when a bus first gets limits of its own.
constexpr float kOwnLowDefault = 0.9F;
constexpr float kOwnHighDefault = 1.1F;

// A group column outside 1 to 4 reads column 1.
int ColumnIndex(int column) { return column >= 1 && column <= 4 ? column - 1 : 0; }

}  // namespace

// ---------------------------------------------------------------------------------------
// The case's slack buses and owners

void TPowerSystem::AddSlackBus(TBus* bus) {
  // A null bus and a bus already in the list are ignored, so each slack bus appears once.
  if (bus && std::find(slackBuses_.begin(), slackBuses_.end(), bus) == slackBuses_.end())
    slackBuses_.push_back(bus);
}

void TPowerSystem::RemoveSlackBus(const TBus* bus) {
  slackBuses_.erase(std::remove(slackBuses_.begin(), slackBuses_.end(), bus), slackBuses_.end());
}

TOwnerObject* TPowerSystem::GetOwnerByNumber(int number) const {
  return owners_->FindOwner(number);
}

TOwnerObject* TPowerSystem::GetOwnerByName(std::string_view name) const {
  // A blank name means no owner, so it is answered before the owner list is searched.
  if (TrimCopy(name).empty()) return nullptr;
  return owners_->FindOwnerByName(name);
}

TOwnerObject* TPowerSystem::FindOrAddOwner(int number) {
  return owners_->FindOrAddOwner(number, "", false);
}

// ---------------------------------------------------------------------------------------
// Effective limits

const TLimitSet* TBus::GetEffectiveLimitSet() const {
  if (!case_) return nullptr;
  // Group -3 and group 3 give the same limits, because the sign only concerns monitoring; group 0
  // takes the limits of group 1.
  const int number = limitGroup_ == 0 ? 1 : std::abs(static_cast<int>(limitGroup_));
  return case_->GetLimitSet(number);
}

float TBus::GetOwnVoltLimitLow(int column) const {
  // -1 tells the caller that the bus has no low limits of its own. With limits present, a column
  // such as 7 reads column 1.
  return Rare().OwnLow ? (*Rare().OwnLow)[static_cast<std::size_t>(ColumnIndex(column))] : -1.0F;
}

float TBus::GetOwnVoltLimitHigh(int column) const {
  return Rare().OwnHigh ? (*Rare().OwnHigh)[static_cast<std::size_t>(ColumnIndex(column))] : -1.0F;
}

void TBus::SetOwnVoltLimitLow(int column, float value) {
  // The reset must come first, as it creates both the rare data and the array written through
  // rare_ below. Setting column 3 to 0.95 on a bus without own limits gives 0.9, 0.9, 0.95, 0.9. A
  // column outside 1 to 4 changes no value but still leaves the default array behind.
  if (!HasOwnVoltLimitsLow()) ResetOwnVoltLimitsLow();
  if (column >= 1 && column <= 4) (*rare_->OwnLow)[static_cast<std::size_t>(column - 1)] = value;
}

void TBus::SetOwnVoltLimitHigh(int column, float value) {
  if (!HasOwnVoltLimitsHigh()) ResetOwnVoltLimitsHigh();
  if (column >= 1 && column <= 4) (*rare_->OwnHigh)[static_cast<std::size_t>(column - 1)] = value;
}

void TBus::ResetOwnVoltLimitsLow() { EditRare().OwnLow.emplace().fill(kOwnLowDefault); }

void TBus::ResetOwnVoltLimitsHigh() { EditRare().OwnHigh.emplace().fill(kOwnHighDefault); }

void TBus::SetUseOwnVoltLimits(bool flag) {
  SetUseOwnLimits(flag);
  // Switching the flag off keeps the arrays, so switching it on again brings back the earlier
  // values; only a missing array is filled with defaults.
  if (!flag) return;
  if (!HasOwnVoltLimitsLow()) ResetOwnVoltLimitsLow();
  if (!HasOwnVoltLimitsHigh()) ResetOwnVoltLimitsHigh();
}

float TBus::GetVoltLimitLow() const {
  const TLimitSet* set = GetEffectiveLimitSet();
  if (!set) return kOwnLowDefault;
  // Own limits count only when the flag is on and the array exists. The group is needed even then,
  // since it names the column: with low column 2, the second own value is returned.
  if (GetUseOwnLimits() && HasOwnVoltLimitsLow()) return GetOwnVoltLimitLow(set->GetBusLowRateSet());
  return set->GetPULow();
}

float TBus::GetVoltLimitHigh() const {
  const TLimitSet* set = GetEffectiveLimitSet();
  if (!set) return kOwnHighDefault;
  if (GetUseOwnLimits() && HasOwnVoltLimitsHigh()) return GetOwnVoltLimitHigh(set->GetBusHighRateSet());
  return set->GetPUHigh();
}

float TBus::GetCtgVoltLimitLow() const {
  const TLimitSet* set = GetEffectiveLimitSet();
  if (!set) return kOwnLowDefault;
  // The contingency limits come from the same own array as the normal ones; only the column the
  // group names for contingencies differs.
  if (GetUseOwnLimits() && HasOwnVoltLimitsLow()) return GetOwnVoltLimitLow(set->GetCtgBusLowRateSet());
  return set->GetCtgPULow();
}

float TBus::GetCtgVoltLimitHigh() const {
  const TLimitSet* set = GetEffectiveLimitSet();
  if (!set) return kOwnHighDefault;
  if (GetUseOwnLimits() && HasOwnVoltLimitsHigh()) return GetOwnVoltLimitHigh(set->GetCtgBusHighRateSet());
  return set->GetCtgPUHigh();
}

int TBus::GetOwnLimitColumnLow() const {
  const TLimitSet* set = GetEffectiveLimitSet();
  if (!GetUseOwnLimits() || !set) return -1;
  const int column = set->GetBusLowRateSet();
  // Unlike GetOwnVoltLimitLow, which falls back to column 1, an invalid column is reported here as
  // -1.
  return column >= 1 && column <= 4 ? column : -1;
}

int TBus::GetOwnLimitColumnHigh() const {
  const TLimitSet* set = GetEffectiveLimitSet();
  if (!GetUseOwnLimits() || !set) return -1;
  const int column = set->GetBusHighRateSet();
  return column >= 1 && column <= 4 ? column : -1;
}

// ---------------------------------------------------------------------------------------
// Monitoring

bool TBus::IsRadial() const {
  const TBus* far = nullptr;
  for (const TConnection& c : connections_) {
    // Open-ended connections and loops back to this bus do not count. Parallel branches to one
    // neighbour leave the bus radial, while a second distinct neighbour ends the search. A bus
    // without neighbours is not radial.
    if (!c.FarBus || c.FarBus == this) continue;
    if (!far)
      far = c.FarBus;
    else if (c.FarBus != far)
      return false;
  }
  return far != nullptr;
}

bool TBus::IsMonitored(int context, bool ignoreRadial) const {
  if (!IsConnected()) return false;
  if (area_ && !area_->GetReportLimits()) return false;
  if (zone_ && !zone_->GetReportLimits()) return false;
  // Both ends of the voltage range count as inside: with a range of 100 to 500, a 100 kV bus
  // passes and a 69 kV bus does not. The area and the zone must both accept the bus, and a missing
  // one sets no condition.
  if (area_ && (busNomVolt_ < area_->GetReportLimMinKV() || busNomVolt_ > area_->GetReportLimMaxKV()))
    return false;
  if (zone_ && (busNomVolt_ < zone_->GetReportMinKV() || busNomVolt_ > zone_->GetReportMaxKV()))
    return false;
  if (ignoreRadial && IsRadial()) return false;
  // Contexts 2 and 3 ask more: the area must exist, have an OPF controlling group and enforce
  // voltage limits.
  if (context == 2 || context == 3) {
    if (!area_ || !area_->HasOPFControllingGroup() || !area_->OPFEnforcesVoltageLimits())
      return false;
  }
  return true;
}

bool TBus::IsMonitoredInFact() const {
  // Group 0 gives false here, although GetEffectiveLimitSet still finds limits for it through
  // group 1.
  if (limitGroup_ <= 0 || !case_) return false;
  const TLimitSet* set = case_->GetLimitSet(limitGroup_);
  if (!set || set->GetDisabled()) return false;
  return IsMonitored(1, TLimMonOptions::getLMS_IgnoreRadial());
}

}  // namespace ky
