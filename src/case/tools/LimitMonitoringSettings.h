// The rules behind the limit monitoring window: what the window keeps of each case between
// openings, how a typed percentage becomes a limit group's fraction, the names and values
// of limit groups inserted from the group list, the copy between the areas' and zones'
// display filters and their limit reporting, the violation counts, and which buses,
// branches and interfaces the element lists show in each mode.
#pragma once

#include <string>
#include <vector>

namespace ky {

class TBus;
class TInterface;
class TKyObject;
class TLimitSet;
class TPowerSystem;
class TTRLine;

// Which elements the lists show.
enum class TLimitElementsShown { All = 0, Monitored = 1, Violating = 2 };

// What the window last showed of a case: the elements shown, the index of the limit group
// in its panel and the index of its active grid page. Kept beside the case while it lives.
struct TLimitMonitoringView {
  TLimitElementsShown ElementsShown = TLimitElementsShown::All;
  int GroupIndex = 0;
  int PageIndex = 0;
};
TLimitMonitoringView& LimitMonitoringViewOf(const TPowerSystem& ps);

// The index of the group the panel shows: the stored one when it is a group of the case,
// else the first.
int ShownLimitGroupIndex(const TPowerSystem& ps);

// A percentage typed for lines or interfaces as the fraction stored in the group; a value
// of 0 or less counts as 0.00001 percent.
float LimitPercentFraction(double percent);

// "New" followed by the smallest number from 0 up that no group's name has (names compared
// trimmed and without letter case).
std::string NewLimitGroupName(const TPowerSystem& ps);
// A group of that name appended with every value of Source (the last group without one).
TLimitSet* InsertLimitGroupLike(TPowerSystem& ps, const TLimitSet* source);

// Every area and zone reports limits as its display filter shows it, or the other way round.
void SetReportLimitsFromDisplayFilters(TPowerSystem& ps);
void SetDisplayFiltersFromReportLimits(TPowerSystem& ps);

// The counts of the last check.
struct TLimitViolationCounts {
  int LowVoltage = 0;
  int HighVoltage = 0;
  int Lines = 0;
  int Interfaces = 0;
  int LowVoltageSuspects = 0;
};
// Rebuilds the case's monitored lists from the present settings, checks every kind and
// answers the counts.
TLimitViolationCounts UpdateLimitViolationCounts(TPowerSystem& ps);

// The elements of the monitored list of the kind (only those found violating at the last
// check for Violating); every element of the case for All.
std::vector<TKyObject*> LimitMonitoredBuses(TPowerSystem& ps, TLimitElementsShown shown);
std::vector<TKyObject*> LimitMonitoredBranches(TPowerSystem& ps, TLimitElementsShown shown);
std::vector<TKyObject*> LimitMonitoredInterfaces(TPowerSystem& ps, TLimitElementsShown shown);
// Whether the lists show the element outside All: it names an enabled group (and the
// element's Monitor flag is on) and it is monitored by the case's rules, radial elements
// left out when the limit monitoring option says so.
bool ListsMonitoredBus(const TBus& bus);
bool ListsMonitoredBranch(const TTRLine& branch);
bool ListsMonitoredInterface(const TInterface& interface);

}  // namespace ky
