#include "network/interfaces/InterfaceLinks.h"

#include <cstdlib>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/groups/InjectionGroup.h"
#include "objects/KyObjectText.h"

namespace ky::interfacelinks {

TLimitSetView LimitSetOf(const TPowerSystem* ps, int group) {
  TLimitSetView view;
  if (!ps || group == 0) return view;
  const TLimitSet* set = ps->GetLimitSet(std::abs(group));
  if (!set) return view;
  view.Exists = true;
  view.Name = set->Name;
  view.Disabled = set->Disabled;
  const TBranchLimitSet branch = GetBranchLimitSet(ps, std::abs(group));
  view.LineRateSet[0] = view.LineRateSet[1] = branch.RatingIndex;
  view.LinePercent = branch.HighlightFraction;
  view.EndMonitor = branch.EndRule;
  return view;
}

int LimitSetCount(const TPowerSystem* ps) { return ps ? ps->LimitSetCount() : 0; }

int LimitGroupFromName(const TPowerSystem* ps, std::string_view name, int current) {
  if (!ps) return current;
  const std::string wanted = UpperTrim(name);
  for (int n = ps->LimitSetCount(); n >= 1; --n)
    if (UpperTrim(ps->GetLimitSet(n)->Name) == wanted) return current < 0 ? -n : n;
  return current;
}

int NextLimitGroup(const TPowerSystem* ps, int group) {
  int next = std::abs(group) + 1;
  if (next > LimitSetCount(ps)) next = 1;
  return group < 0 ? -next : next;
}

std::string InjectionGroupName(const TInjectionGroup* /*group*/) { return {}; }

TInjectionGroup* FindInjectionGroupByName(const TPowerSystem* /*ps*/, std::string_view /*name*/) {
  return nullptr;
}

double InjectionGroupNetMW(const TInjectionGroup* /*group*/) { return 0; }

bool InjectionGroupContains(const TInjectionGroup* group, const TKyObject* object) {
  if (!group || !object) return false;
  for (int i = 0; i < group->PointCount(); ++i)
    if (group->Point(i)->Element() == object) return true;
  return false;
}

std::vector<TBus*> InjectionGroupDeviceBuses(const TInjectionGroup* /*group*/) { return {}; }

bool InjectionGroupMonitored(const TInjectionGroup* /*group*/, int /*mode*/) { return false; }

bool InjectionGroupListsDevice(const TInjectionGroup* group, const TKyObject* device, bool gen) {
  if (!group || !device) return false;
  for (int i = 0; i < group->PointCount(); ++i) {
    const TPartPoint* p = group->Point(i);
    if (p->Element() == device && p->ElementKind() == (gen ? KyPartPointGen : KyPartPointLoad))
      return true;
  }
  return false;
}

}  // namespace ky::interfacelinks
