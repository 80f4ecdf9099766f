// What the PV and QV plots draw, apart from any widget: the vertical axis choices of a result
// set (its field types), the horizontal axis choices (every monitored element), the elements
// chosen for plotting, the scenarios chosen for plotting and the series built from them.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/pv/PVResults.h"

namespace ky {

struct TPVPlotPoint {
  double X = 0;
  double Y = 0;
};

struct TPVPlotSeries {
  std::string Name;
  std::vector<TPVPlotPoint> Points;
};

// One plot: its title, axis texts and series.
struct TPVPlotDescription {
  std::string Title;
  std::string XText;
  std::string YText;
  std::vector<TPVPlotSeries> Series;
};

// A vertical axis choice: the text shown and the field type it stands for.
struct TPVFieldTypeItem {
  std::string Text;
  std::uint16_t Field = 0;
};

// The field type's caption, and ": " with the element's description when it has one.
std::string PVMonitoredElementText(const TPVMonitoredElement& element);

// One item per field type of the set's monitored elements, in their order: "Line " for the
// branch flows and losses, "Interface " for the interface flows and losses, "Group " for the
// group totals (empty otherwise), a blank and the field type's caption.
std::vector<TPVFieldTypeItem> PVMonitoredFieldTypeList(const TKyPVResultListContainerSet& set);

// The monitored elements chosen for plotting (kept apart from the set so that a set read back
// from a file starts with none).
class TPVPlotSelection {
 public:
  bool IsSelected(const TPVMonitoredElement& e) const { return selected_.count(Key(e)) > 0; }
  void Select(const TPVMonitoredElement& e, bool on);
  void Clear() { selected_.clear(); }
  bool Empty() const { return selected_.empty(); }

 private:
  using TKey = std::tuple<const TKyObject*, std::uint16_t, int>;
  static TKey Key(const TPVMonitoredElement& e) { return {e.Element, e.Field, e.Location}; }
  std::set<TKey> selected_;
};

// The chosen elements of field type Field (0: every chosen one), transfer quantities left out,
// in the order buses, generators, branches, groups, interfaces, shunts, transformers, extra
// monitors.
std::vector<TPVMonitoredElement> PVSelectedElementsOfField(const TKyPVResultListContainerSet& set,
                                                           const TPVPlotSelection& selection, std::uint16_t field);
// The scenarios whose plot flag is set, in set order.
std::vector<TKyPVResultListContainer*> PVPlotScenariosList(const TKyPVResultListContainerSet& set);

// A point's value of the element in the scenario: the point column for the transfer
// quantities (925-927), else the value of the scenario's result object (0 without one).
double PVPlotValue(const TPVMonitoredElement& element, const TKyPVResultListContainer& scenario, int index);

// The series of every chosen scenario and chosen element of field type Field against X. With
// PreContingency the x values come from the base case at the same nominal shift; a scenario's
// series ends at its first shift level that the base case lacks. None when no series had a
// point count above 0.
std::optional<TPVPlotDescription> PVBuildPlotSeries(const TKyPVResultListContainerSet& set,
                                                    const TPVPlotSelection& selection, const std::string& title,
                                                    const TPVMonitoredElement& x, bool preContingency,
                                                    std::uint16_t field);

// Clears every scenario's plot flag and the chosen elements.
void PVClearPlotSelections(TKyPVResultListContainerSet& set, TPVPlotSelection& selection);

}  // namespace ky
