/*
 * Answers questions about limit sets and injection groups by handing each one to the case or group
 * object, with a null check in front. A null case or group gives a neutral answer: zero, false, an
 * empty text or list, a null pointer, or for limit-group numbers the number that came in. Nothing
 * is kept between calls. LimitSetOf copies the settings one by one into a view, and
 * InjectionGroupListsDevice walks the group's points itself instead of passing the question on.
 */
#include "network/interfaces/InterfaceLinks.h"

#include <algorithm>
#include <cstdlib>

#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"

namespace ky::interfacelinks {

TLimitSetView LimitSetOf(const TPowerSystem* ps, int group) {
  TLimitSetView view;
  const TLimitSet* set = ps && group != 0 ? ps->GetLimitSet(group) : nullptr;
  // With no set found, the view keeps its defaults, rating set 1 and fractions of 1.0 among them,
  // so only Exists tells this apart from a real set.
  if (!set) return view;
  view.Exists = true;
  view.Name = set->GetName();
  view.Disabled = set->GetDisabled();
  for (int which = 0; which < 2; ++which) {
    view.InterfaceRateSet[which] = set->GetInterfaceRateSet(which);
    view.InterfacePercent[which] = set->GetInterfacePercent(which);
    view.LineRateSet[which] = set->GetLineRateSet(which);
  }
  view.LinePercent = set->GetLinePercent();
  view.AmpMVA = set->GetAmpMVA();
  view.EndMonitor = set->GetEndMonitor();
  view.LowVSuspectCutoff = set->GetLowVSuspectCutoff();
  view.LowVoltIncludesDisconnected = set->GetLowVoltIncludesDisconnected();
  return view;
}

int LimitSetCount(const TPowerSystem* ps) { return ps ? ps->LimitSetCount() : 0; }

int LimitGroupFromName(const TPowerSystem* ps, std::string_view name, int current) {
  return ps ? ps->LimitGroupFromName(name, current) : current;
}

int NextLimitGroup(const TPowerSystem* ps, int group) {
  return ps ? ps->NextLimitGroup(group) : group;
}

std::string InjectionGroupName(const TInjectionGroup* group) {
  return group ? group->GetName() : std::string();
}

TInjectionGroup* FindInjectionGroupByName(const TPowerSystem* ps, std::string_view name) {
  return ps ? ps->FindInjectionGroupByName(name) : nullptr;
}

double InjectionGroupNetMW(const TInjectionGroup* group) {
  return group ? group->GetGenMWTotal() - group->GetLoadMWTotal() : 0.0;
}

bool InjectionGroupContains(const TInjectionGroup* group, const TKyObject* object) {
  return group && object && group->ContainsElement(object);
}

std::vector<TBus*> InjectionGroupDeviceBuses(const TInjectionGroup* group) {
  return group ? group->GetDeviceBuses() : std::vector<TBus*>();
}

bool InjectionGroupMonitored(const TInjectionGroup* group, int mode) {
  return group && group->LastDeviceMonitored(mode);
}

bool InjectionGroupListsDevice(const TInjectionGroup* group, const TKyObject* device, bool gen) {
  if (!group || !device) return false;
  // Only the group's own points are compared, so a device reached through a nested group does not
  // count here; InjectionGroupContains covers that.
  const std::uint8_t type = gen ? KyPointGen : KyPointLoad;
  return std::any_of(group->Points().begin(), group->Points().end(), [&](const auto& point) {
    return point && point->GetType() == type && point->GetDevice() == device;
  });
}

}  // namespace ky::interfacelinks
