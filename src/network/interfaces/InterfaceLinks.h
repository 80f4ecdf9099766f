// What interfaces, nomograms, transfer directions and the fast monitoring read of the
// case's limit sets and injection groups, in one place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TBus;
class TInjectionGroup;
class TKyObject;
class TPowerSystem;

namespace interfacelinks {

// The limit set of a limit-group number (|group|; group 0 names none).
struct TLimitSetView {
  bool Exists = false;
  std::string Name;
  bool Disabled = false;
  // Interface rating sets 1..8: base case (0), contingencies (1).
  int InterfaceRateSet[2] = {1, 1};
  // Interface percentages as fractions: ordinary interfaces (0), nomogram segments (1).
  double InterfacePercent[2] = {1.0, 1.0};
  // Branch rating sets 1..8 (base case, contingencies) and percentage as a fraction.
  int LineRateSet[2] = {1, 1};
  double LinePercent = 1.0;
  // 0 amp limits as MVA at the present voltage, 1 MVA; 0 the higher end, 1 the lower end.
  int AmpMVA = 1;
  int EndMonitor = 0;
  // Buses: the low-voltage solution cut-off (per unit) and whether disconnected buses count
  // as low-voltage violations.
  double LowVSuspectCutoff = 0.3;
  bool LowVoltIncludesDisconnected = false;
};
TLimitSetView LimitSetOf(const TPowerSystem* ps, int group);
int LimitSetCount(const TPowerSystem* ps);
// The group of the set of that name (trimmed, any case) with Current's sign; Current when
// no set has the name.
int LimitGroupFromName(const TPowerSystem* ps, std::string_view name, int current);
// |group| + 1, back to 1 after the last set; the sign kept.
int NextLimitGroup(const TPowerSystem* ps, int group);

// Injection groups.
std::string InjectionGroupName(const TInjectionGroup* group);
TInjectionGroup* FindInjectionGroupByName(const TPowerSystem* ps, std::string_view name);
// Generator MW minus load MW of the group's devices (per unit).
double InjectionGroupNetMW(const TInjectionGroup* group);
// The object is the group's device or nested group, searching nested groups.
bool InjectionGroupContains(const TInjectionGroup* group, const TKyObject* object);
std::vector<TBus*> InjectionGroupDeviceBuses(const TInjectionGroup* group);
// The group's own monitoring test of a mode.
bool InjectionGroupMonitored(const TInjectionGroup* group, int mode);
// Whether the group lists the device among its generator (Gen) or load points.
bool InjectionGroupListsDevice(const TInjectionGroup* group, const TKyObject* device, bool gen);

}  // namespace interfacelinks
}  // namespace ky
