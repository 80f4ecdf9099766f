// What the PV and QV plots draw (see PVQVPlotData.h).
#include "analysis/pv/forms/PVQVPlotData.h"

#include <algorithm>
#include <cmath>

#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"

namespace ky {

namespace {

// The transfer quantities belong to no element, so both the null element and the field range
// 925-927 are required. PVSelectedElementsOfField uses this to keep them off the vertical axis,
// while they stay usable as x.
bool IsTransferQuantity(const TPVMonitoredElement& e) { return e.Element == nullptr && e.Field >= 925 && e.Field <= 927; }

// The range and value tests do not overlap, so their order does not matter. A field outside them
// gets an empty prefix, not a null pointer, because the caller builds a std::string from the
// result.
const char* FieldPrefix(std::uint16_t field) {
  if (field >= 130 && field <= 134) return "Line ";
  if (field == 184 || field == 274 || field == 1025 || field == 1026) return "Interface ";
  if (field >= 1067 && field <= 1070) return "Group ";
  return "";
}

std::string Caption(std::uint16_t field) { return WideToUTF8(FieldTypeCaption(field)); }

}  // namespace

std::string PVMonitoredElementText(const TPVMonitoredElement& element) {
  std::string text = Caption(element.Field);
  if (element.Element) text += ": " + element.Element->whoAmI(7, 0);
  return text;
}

std::vector<TPVFieldTypeItem> PVMonitoredFieldTypeList(const TKyPVResultListContainerSet& set) {
  std::vector<TPVFieldTypeItem> items;
  for (const TPVMonitoredElement& e : set.MonitoredElements()) {
    // Several elements can share a field type. Only the first one met adds an item, which keeps
    // the order of the set.
    if (std::any_of(items.begin(), items.end(), [&](const TPVFieldTypeItem& i) { return i.Field == e.Field; }))
      continue;
    // The blank is added whatever the prefix is: a field without a prefix gets a text that starts
    // with a blank, and a "Line " field has two blanks before its caption.
    items.push_back({std::string(FieldPrefix(e.Field)) + " " + Caption(e.Field), e.Field});
  }
  return items;
}

void TPVPlotSelection::Select(const TPVMonitoredElement& e, bool on) {
  if (on)
    selected_.insert(Key(e));
  else
    selected_.erase(Key(e));
}

std::vector<TPVMonitoredElement> PVSelectedElementsOfField(const TKyPVResultListContainerSet& set,
                                                           const TPVPlotSelection& selection, std::uint16_t field) {
  std::vector<TPVMonitoredElement> result;
  for (const TPVMonitoredElement& e : set.MonitoredElements())
    if (!IsTransferQuantity(e) && selection.IsSelected(e) && (field == 0 || e.Field == field)) result.push_back(e);
  return result;
}

std::vector<TKyPVResultListContainer*> PVPlotScenariosList(const TKyPVResultListContainerSet& set) {
  std::vector<TKyPVResultListContainer*> result;
  for (int i = 0; i < set.Count(); ++i)
    if (TKyPVResultListContainer* c = set.Container(i); c && c->GetPlot()) result.push_back(c);
  return result;
}

// The field alone decides where the value comes from. For 925-927 the element and location are not
// looked at, so such an x needs no result object in the scenario.
double PVPlotValue(const TPVMonitoredElement& element, const TKyPVResultListContainer& scenario, int index) {
  if (element.Field >= 925 && element.Field <= 927) return scenario.PointColumnValue(element.Field, index);
  const TKyPVResultObject* r = scenario.FindResultObject(element.Element, element.Field, element.Location);
  double value = 0;
  if (r) r->ValueAt(index, value);
  return value;
}

std::optional<TPVPlotDescription> PVBuildPlotSeries(const TKyPVResultListContainerSet& set,
                                                    const TPVPlotSelection& selection, const std::string& title,
                                                    const TPVMonitoredElement& x, bool preContingency,
                                                    std::uint16_t field) {
  const std::vector<TPVMonitoredElement> ys = PVSelectedElementsOfField(set, selection, field);
  TKyPVResultListContainer* base = set.BaseCase();
  // Stays empty until the first series is stored, so the caller can tell "nothing to plot" from a
  // plot. With no chosen element or no scenario with points, it is returned empty.
  std::optional<TPVPlotDescription> description;
  for (TKyPVResultListContainer* c : PVPlotScenariosList(set)) {
    const TKyPVResultListContainer* xc = preContingency ? base : c;
    // A scenario may have results but no points of its own. The length is then taken from its
    // first result object, if that is a monitored one; a scenario still at 0 adds no series.
    int n = c->PointCount();
    if (n == 0 && c->Count() > 0)
      if (const auto* first = dynamic_cast<const TMonitoredResultObject*>(c->ResultAt(0))) n = first->ValueCount();
    if (n <= 0) continue;
    for (const TPVMonitoredElement& e : ys) {
      TPVPlotSeries series;
      series.Name = c->ScenarioName() + ": " + PVMonitoredElementText(e);
      // A contingency scenario and the base case may have stopped at different shift levels, so
      // equal indexes need not mean equal shifts. Points are paired by nominal shift instead,
      // within 0.0001. With scenario levels 0, 50, 100 and base levels 0, 100, the search for 50
      // fails and the series ends after the point at 0.
      if (preContingency && !c->IsBaseCase()) {
        for (int i = 0; i < n; ++i) {
          if (!xc) break;
          const float nominal = c->PointValue(KyPVColNominal, i);
          int at = -1;
          for (int k = 0; k < xc->PointCount() && at < 0; ++k)
            if (std::fabs(xc->PointValue(KyPVColNominal, k) - nominal) < 0.0001F) at = k;
          if (at < 0) break;
          series.Points.push_back({PVPlotValue(x, *xc, at), PVPlotValue(e, *c, i)});
        }
      } else if (xc) {
        // Here x and y are read at the same index, since x comes from the scenario itself or the
        // scenario is the base case.
        for (int i = 0; i < n; ++i) series.Points.push_back({PVPlotValue(x, *xc, i), PVPlotValue(e, *c, i)});
      }
      // Only the first series sets the texts. When field is 0 and the chosen elements have
      // different field types, the vertical axis therefore carries the caption of the first one.
      if (!description) {
        description.emplace();
        description->Title = title;
        description->XText = PVMonitoredElementText(x) + (preContingency ? " (BASE)" : "");
        description->YText = Caption(e.Field);
      }
      description->Series.push_back(std::move(series));
    }
  }
  return description;
}

// Results stay untouched. The flags live in the scenarios and the chosen elements in the
// selection, so both have to be cleared for an empty plot choice.
void PVClearPlotSelections(TKyPVResultListContainerSet& set, TPVPlotSelection& selection) {
  for (int i = 0; i < set.Count(); ++i)
    if (TKyPVResultListContainer* c = set.Container(i)) c->SetPlot(false);
  selection.Clear();
}

}  // namespace ky
