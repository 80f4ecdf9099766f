/*
 * Carries out the commands and pastes of the time point grids on a TKyOPFTimePointList. A constant
 * table indexed by page gives each page its union and its column rights; the functions read it,
 * then change the lists that each time point holds. Matrix columns are counted from the list's
 * unions, not from the points, so a change to a point shows as a column only after
 * RebuildInputUnions. The column functions that take the list rebuild the unions themselves, while
 * row deletion, pasting and KySetAllGenMaxMW leave them as they were for the caller to rebuild.
 * Times are in days, so an hour is 1/24.
 */
#include "analysis/timestep/TimePointGridRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "analysis/timestep/TimePoint.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTimeText.h"
#include "foundation/StringClass.h"
#include "network/PSElement.h"
#include "network/buses/Bus.h"
#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeSchedule.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kTimePointGridRulesSection = "TimeDomainOPF";
using P = TKyTimePointPage;
using U = TKyTimePointUnion;

// KyTimePointPageInfo indexes this table with the numeric value of the page, so the rows must
// stand in the order of TKyTimePointPage. A row out of place would give a page another page's
// union and rights, and a row left out at the end would be zero-filled without a compile error.
constexpr TKyTimePointPageInfo kPages[KyTimePointPageCount] = {
    {P::Summary, "Hourly Summary", 129, 75, 0, "", U::Loads, "Timepoint Data", false, false},
    {P::LoadMW, "MW Loads", 130, 80, 12, "BusLoadMW", U::Loads, "Timepoint Load MW", true, true},
    {P::LoadMvar, "Mvar Loads", 133, 80, 13, "BusLoadMVR", U::Loads, "Timepoint Load Mvar", true, true},
    {P::GenMW, "Gen Actual MW", 131, 80, 14, "BusGenMW", U::GenMW, "Timepoint Gen MW", true, true},
    {P::GenMaxMW, "Gen Max MW", 142, 80, 95, "GenMWMax", U::GenMaxMW, "Timepoint Gen Max MW", true, true},
    {P::GenFinalMW, "Final Gen MW", 146, 80, 254, "GenLPMW", U::GenMW, "Timepoint Gen Final MW", false, false},
    {P::GenUnconstrainedMW, "Unconstrained Gen MW", 147, 80, 255, "GenLPOrgMW", U::GenMW,
     "Timepoint Gen UnConst MW", false, false},
    {P::GenDeltaMW, "Delta Gen MW ", 149, 80, 256, "GenLPDeltaMW", U::GenMW, "Timepoint Gen Delta MW", false, false},
    {P::LineStatus, "Line Status", 145, 100, 119, "LineStatus", U::LineStatus, "Timepoint Line Status", true, true},
    {P::AreaLoads, "Area Loads", 153, 100, 900, "OPFBGLoadMW", U::AreaLoads, "Timepoint Area Load MW", true, true},
    {P::ZoneLoads, "Zone Loads", 380, 100, 2496, "OPFBGLoadMWZone", U::ZoneLoads, "Timepoint Zone Load MW", true,
     true},
    {P::BusLMP, "Bus LMPs", 148, 80, 29, "BusMCMW", U::BusLMP, "Timepoint Bus LMP", false, false},
    {P::ResultsSummary, "Results Summary", 141, 75, 0, "", U::Loads, "Timepoint Results", false, false},
    {P::BindingLines, "Binding Lines", 144, 75, 140, "LineMCMVA", U::BindingBranches, "Timepoint Binding Line", false,
     false},
    {P::BindingInterfaces, "Binding Interfaces", 170, 75, 386, "IntMWMC", U::BindingInterfaces,
     "Timepoint Binding Interface", false, false},
    // Its columns are the list's binding contingency names, not a union.
    {P::BindingContingencies, "Binding Contingencies", 167, 75, 950, "LPNBindElementCTG", U::BindingBranches,
     "Timepoint Binding Contingencies", false, false},
    // The custom result pages take their columns from the kind's definition.
    {P::CRArea, "Areas", 183, 85, 1041, "TimeDomainCRArea", U::Loads, "Area Timepoint Custom Results", false, false},
    {P::CRBus, "Buses", 184, 85, 1042, "TimeDomainCRBus", U::Loads, "Bus Timepoint Custom Results", false, false},
    {P::CRGen, "Generators", 185, 85, 1043, "TimeDomainCRGen", U::Loads, "Gen  Timepoint Custom Results", false, false},
    {P::CRInterface, "Interfaces", 186, 85, 1044, "TimeDomainCRInterface", U::Loads,
     "Interface Timepoint Custom Results", false, false},
    {P::CRLine, "Lines", 187, 85, 1045, "TimeDomainCRLine", U::Loads, "Line Timepoint Custom Results", false, false},
    {P::CRSuperArea, "Superareas", 188, 85, 1047, "TimeDomainCRSA", U::Loads, "Superarea Timepoint Custom Results",
     false, false},
    {P::CRZone, "Zones", 189, 85, 1048, "TimeDomainCRZone", U::Loads, "Zone Timepoint Custom Results", false, false},
    {P::CRTransformer, "Transformers", 193, 85, 1060, "TimeDomainCRXF", U::Loads,
     "Transformer Timepoint Custom Results", false, false},
    {P::CRInjectionGroup, "Injection Groups", 199, 85, 1081, "TimeDomainCRInjectionGroup", U::Loads,
     "Injection Group Timepoint Custom Results", false, false},
    {P::CROwner, "Owners", 230, 85, 1264, "TimeDomainCROwner", U::Loads, "Owner Timepoint Custom Results", false,
     false},
};

// Relies on the five generator pages being neighbours in the enum, from GenMW to GenDeltaMW; a
// page inserted between them would count as a generator page.
bool IsGenPage(P page) { return page >= P::GenMW && page <= P::GenDeltaMW; }

// The per-point list a column scaling works on.
TKyCompactDataList* ScaledList(TKyOPFTimePoint& p, P page) {
  // MW and Mvar share one list because a load's single entry carries both values. Null tells the
  // callers that the page has no list to scale, and they then skip the point.
  switch (page) {
    case P::LoadMW:
    case P::LoadMvar: return &p.Loads;
    case P::GenMW:
    case P::GenMaxMW: return &p.GenOutputs;
    case P::AreaLoads: return &p.AreaLoads;
    case P::ZoneLoads: return &p.ZoneLoads;
    default: return nullptr;
  }
}

}  // namespace

const TKyTimePointPageInfo& KyTimePointPageInfo(TKyTimePointPage page) {
  // A page value outside the enum is pulled to the nearest row instead of reading past the table:
  // 40 gives row 25, the last one.
  return kPages[std::clamp(static_cast<int>(page), 0, KyTimePointPageCount - 1)];
}

int KyTimePointMatrixColumns(TKyTimePointPage page, const TKyOPFTimePointList* list) {
  const TKyTimePointPageInfo& info = KyTimePointPageInfo(page);
  // Both summary pages have matrix field 0 and end here, so the Loads union named in their table
  // rows is not counted for them.
  if (!list || info.MatrixField == 0) return 0;
  if (page == P::BindingContingencies) return static_cast<int>(list->BindingContingencyNames.size());
  // One column stands for each pair of object and field, so 3 objects with 2 fields make 6
  // columns. The kind is also the index into CustomResults.
  if (const int kind = KyCustomResultKindOf(page); kind >= 0) {
    const TKyCustomResultDefinition& definition = list->CustomResults[kind];
    return definition.Objects.empty() ? 0
                                      : static_cast<int>(definition.Objects.size() * definition.FieldTypes.size());
  }
  // The Gen Max MW page shows the generators of the MW union while no point has a maximum.
  if (page == P::GenMaxMW && list->Union(U::GenMaxMW).Count() == 0) return list->Union(U::GenMW).Count();
  return list->Union(info.Union).Count();
}

// The rules are applied in sequence: the table sets the column rights, then the list's state and
// the form mode take commands away. A null list takes nothing away.
TKyTimePointMenu KyTimePointMenuState(TKyTimePointPage page, const TKyOPFTimePointList* list,
                                      std::uint8_t formMode) {
  TKyTimePointMenu m;
  const TKyTimePointPageInfo& info = KyTimePointPageInfo(page);
  m.DeleteColumn = info.DeleteColumn;
  m.InsertScaleColumn = info.InsertScaleColumn;
  // The binding contingencies are no points' own rows: nothing deletes them there.
  if (page == P::BindingContingencies) m.Delete = false;
  if (list && (list->Count() == 0 || list->RunState == 1)) m.InsertScaleColumn = m.DeleteColumn = m.Delete = false;
  // Comes last so that it overrides the rules above. Mode 0 turns Apply and Solve off, modes 1 to
  // 99 turn them on, and from 100 up they keep their default of true.
  if (formMode < 100) {
    m.Delete = m.Insert = m.ChangeTime = m.DeleteColumn = m.InsertScaleColumn = false;
    m.Apply = m.Solve = formMode != 0;
  }
  return m;
}

double KyFirstInsertTime(const TKyOPFTimePointList& list, double now) {
  // The floor drops the time of day, so 45000.6 becomes 45000.0. TimePointAt counts from 1, hence
  // Count() addresses the last point below.
  if (list.Count() == 0) return std::floor(now);
  return list.TimePointAt(list.Count())->TimeStamp + 1.0 / 24.0;
}

int KyInsertTimePoints(TKyOPFTimePointList& list, double first, int count, int hours, int minutes, int seconds) {
  // The step is a fraction of a day: 1 hour 30 minutes gives 0.0625. A step of 0 puts each point
  // after the first on a time already taken, which brings up the list's message each time and adds
  // nothing.
  const double step = hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
  int added = 0;
  for (int k = 0; k < count; ++k) {
    bool isNew = false;
    // Each time is worked out from the first one rather than from the previous point, so rounding
    // does not build up over a long series.
    list.AddTimePoint(first + k * step, isNew);
    if (isNew) ++added;
  }
  if (added > 0) list.RebuildInputUnions();
  return added;
}

std::optional<double> KyPastedHour(std::string_view text) {
  const std::string_view t = TrimBlankView(text);
  if (t.empty()) return std::nullopt;
  // A time of day is tried first; text that is not one has to be a plain whole number.
  if (const std::optional<double> time = ParseTimeOfDayText(t)) return time;
  int hours = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), hours);
  // The number must use up the whole text, so "13x" is refused. No range is applied to a number
  // that gets this far: 24 gives 1.0, which is 00:00 of the next day once it is added to the date.
  if (error != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return hours / 24.0;
}

std::optional<double> KyPastedDate(std::string_view text) {
  // Skips to the first digit from 1 to 9, which also drops a leading zero: "08/15/2024" is read as
  // "8/15/2024". Text without such a digit leaves an empty remainder for the parser.
  std::size_t i = 0;
  while (i < text.size() && (text[i] < '1' || text[i] > '9')) ++i;
  const std::optional<double> date = ParseDateTimeText(text.substr(i));
  if (!date || *date <= 0) return std::nullopt;
  // The hour comes from its own column, so any time of day is cut off. The small addition keeps a
  // date that lies a rounding error below a whole number from falling to the day before.
  return std::floor(*date + 1e-9);
}

TKyOPFTimePoint* KyPasteTimePoint(TKyOPFTimePointList& list, std::string_view dateText, std::string_view hourText,
                                  bool mayCreate, bool& created, std::string& reason) {
  // Cleared before anything can fail, so every early return leaves it false. The reason is written
  // only when null is returned.
  created = false;
  const std::optional<double> date = KyPastedDate(dateText);
  if (!date) {
    reason = "the date \"" + std::string(dateText) + "\" cannot be read";
    return nullptr;
  }
  const std::optional<double> hour = KyPastedHour(hourText);
  if (!hour) {
    reason = "the hour \"" + std::string(hourText) + "\" cannot be read";
    return nullptr;
  }
  const double time = *date + *hour;
  int index = 0;
  // An existing point within the tolerance is reused, so several pasted rows of the same hour fill
  // one point.
  if (TKyOPFTimePoint* point = list.FindTimePoint(KyTimeMatchTolerance, time, index)) return point;
  if (!mayCreate) {
    reason = "no time point at " + ShortDateText(time) + " " + LongTimeText(time);
    return nullptr;
  }
  TKyOPFTimePoint* point = list.InsertTimePoint(time);
  // InsertTimePoint leaves LastIndex alone, so it is moved here to the end of the list, whatever
  // it was before. That call also shows no message, unlike AddTimePoint.
  list.LastIndex = list.Count();
  created = true;
  return point;
}

bool KyDeleteTimePointRow(TKyOPFTimePointList& list, TKyTimePointPage page, TKyOPFTimePoint& point) {
  // Loads, gen MW, gen max MW, line status, area loads, zone loads, then the others.
  bool lists[12] = {};
  // These pages have no input list of their own to empty, so the whole point goes and the
  // reference passed in is dead afterwards. The false here and in ClearPointLists leaves the
  // unions unchanged.
  if (page == P::Summary || page == P::BusLMP || KyIsResultPage(page)) return list.RemoveTimePoint(&point, false);
  switch (page) {
    case P::LoadMW:
    case P::LoadMvar: lists[0] = true; break;
    case P::LineStatus: lists[3] = true; break;
    case P::AreaLoads: lists[4] = true; break;
    // Emptying the zone loads takes the point's area loads with them, while the area page leaves
    // the zone loads in place.
    case P::ZoneLoads: lists[4] = lists[5] = true; break;
    default:
      // Any of the five generator pages empties both the MW and the maximum list. FinalGenMW and
      // UnconstrainedGenMW are not among the twelve lists and stay.
      if (IsGenPage(page)) lists[1] = lists[2] = true;
      break;
  }
  list.ClearPointLists(point, lists, false);
  return false;
}

void KyDeleteTimePointColumn(TKyOPFTimePointList& list, TKyTimePointPage page,
                             const std::vector<TKyOPFTimePoint*>& points, const TKyObject* object) {
  // The table's right is checked here as well as in the menu, so a direct call for a page without
  // deletable columns changes nothing.
  if (!object || !KyTimePointPageInfo(page).DeleteColumn) return;
  for (TKyOPFTimePoint* p : points) {
    if (IsGenPage(page)) {
      p->GenOutputs.RemoveObject(object);
      p->GenMaxMW.RemoveObject(object);
    } else if (page == P::LineStatus) {
      p->BranchStatuses.RemoveObject(object);
    } else if (TKyCompactDataList* values = ScaledList(*p, page)) {
      values->RemoveObject(object);
    }
  }
  // The points may be just some of the list's. The column disappears only if no other point still
  // holds the object, because the union merges all points.
  list.RebuildInputUnions();
}

void KyInsertLineColumn(TKyOPFTimePointList& list, const std::vector<TKyOPFTimePoint*>& points, TKyObject* branch) {
  // The status is read through TPSElement, so an object of another class, or null, ends the call
  // without a change.
  auto* element = dynamic_cast<TPSElement*>(branch);
  if (!element) return;
  for (TKyOPFTimePoint* p : points) {
    int at = 0;
    // A point that already has an entry keeps its status; only the gaps are filled.
    if (p->BranchStatuses.Find(branch, at)) continue;
    p->BranchStatuses.AddInteger(branch, element->GetStatus() ? 1 : 0, true);
  }
  list.RebuildInputUnions();
}

// The entry holds the marker KyGenMaxAsGenerated in place of an MW figure, and going back to the
// case maximum means having no entry at all. There is no list argument, so the caller has to
// rebuild the unions for the columns to follow.
void KySetAllGenMaxMW(const std::vector<TKyOPFTimePoint*>& points, TKyObject* gen, bool asGenerated) {
  if (!gen) return;
  for (TKyOPFTimePoint* p : points) {
    if (asGenerated)
      p->GenMaxMW.AddSingle(gen, true, KyGenMaxAsGenerated);
    else
      p->GenMaxMW.RemoveObject(gen);
  }
}

void KyScaleTimePointColumn(TKyOPFTimePointList& list, TKyTimePointPage page,
                            const std::vector<TKyOPFTimePoint*>& points, const TKyColumnScaling& s) {
  const bool loads = page == P::LoadMW || page == P::LoadMvar;
  for (std::size_t r = 0; r < points.size(); ++r) {
    TKyOPFTimePoint& p = *points[r];
    TKyCompactDataList* values = ScaledList(p, page);
    if (!values) continue;
    int at = 0;
    TKyCompactDataListObject* entry = s.Current ? values->Find(s.Current, at) : nullptr;
    // Rows count from 1 in the order of the points given, to match TopRow and BottomRow, which are
    // both included: 2 to 4 scales three points.
    const int row = static_cast<int>(r) + 1;
    if (s.Action == 0 || s.Action == 1) {
      // Scaling needs an entry to scale, so a point without one for the current object is passed
      // over and gets none.
      if (!entry || (s.Action == 1 && (row < s.TopRow || row > s.BottomRow))) continue;
      auto* single = dynamic_cast<TKyOneSingleObject*>(entry);
      if (!single) continue;
      if (loads) {
        // With a factor of 1.1, a load of 100 MW and 20 Mvar becomes 110 and 22 for LoadScaling 0,
        // 110 and 20 for 1, and 100 and 22 for 2.
        auto* two = dynamic_cast<TKyTwoSingleObject*>(entry);
        // MW is the first value of a load's record, Mvar the second.
        if (s.LoadScaling == 0 || s.LoadScaling == 1) single->Value = static_cast<float>(single->Value * s.Factor);
        if (two && (s.LoadScaling == 0 || s.LoadScaling == 2)) two->Value2 = static_cast<float>(two->Value2 * s.Factor);
      } else {
        single->Value = static_cast<float>(single->Value * s.Factor);
      }
      continue;
    }
    if (s.Action != 2) continue;
    // For maxima nothing is derived from the current column: each chosen generator gets the case
    // maximum marker, and the factor is not used.
    if (page == P::GenMaxMW) {
      for (TKyObject* chosen : s.Chosen) p.GenMaxMW.AddSingle(chosen, true, KyGenMaxCaseMaximum);
      continue;
    }
    const auto* single = dynamic_cast<const TKyOneSingleObject*>(entry);
    const auto* two = dynamic_cast<const TKyTwoSingleObject*>(entry);
    // A point without an entry for the current object still gets one for each chosen object, with
    // zeros, so the new columns reach every point given. Both load values take the factor here,
    // whatever LoadScaling says.
    for (TKyObject* chosen : s.Chosen) {
      if (loads)
        values->AddTwoSingles(chosen, true, two ? static_cast<float>(two->Value2 * s.Factor) : 0.0F,
                              single ? static_cast<float>(single->Value * s.Factor) : 0.0F);
      else
        values->AddSingle(chosen, true, single ? static_cast<float>(single->Value * s.Factor) : 0.0F);
    }
  }
  list.RebuildInputUnions();
}

int KyTransferAverageLMPs(TKyOPFTimePointList& list, const std::vector<TKyOPFTimePoint*>& points) {
  // The union decides which buses can be set. When the list keeps final bus costs,
  // RebuildResultUnions builds it from the first point that has any, so a bus found only in later
  // points is not set.
  const TKyCompactDataList& buses = list.Union(TKyTimePointUnion::BusLMP);
  if (buses.Count() == 0 || points.empty()) return 0;
  // Holds the sum and the number of values for each object. The average divides by that number,
  // not by the number of points: 20, 30 and a point without a value give 25.
  std::map<const TKyObject*, std::pair<double, int>> sums;
  for (const TKyOPFTimePoint* p : points)
    for (int i = 0; i < p->BusMarginalCosts.Count(); ++i) {
      const auto* entry = dynamic_cast<const TKyOneSingleObject*>(p->BusMarginalCosts.Item(i));
      if (!entry) continue;
      auto& [sum, n] = sums[entry->Object];
      sum += entry->Value;
      ++n;
    }
  int set = 0;
  for (int i = 0; i < buses.Count(); ++i) {
    auto* bus = dynamic_cast<TBus*>(buses.ObjectAt(i));
    const auto it = sums.find(bus);
    if (!bus || it == sums.end() || it->second.second == 0) continue;
    // Only the MW cost changes; the Mvar and voltage costs are handed back as they were. The flag
    // line below likewise adds its bit and keeps the others.
    bus->SetMarginalCosts(it->second.first / it->second.second, bus->GetMCMvar(), bus->GetMCVolt());
    bus->SetMarginalCostFlags(static_cast<std::uint8_t>(bus->GetMarginalCostFlags() | 0x01));
    ++set;
  }
  return set;
}

bool TKyNewColumnList::Add(TKyObject* object, std::string text) {
  if (!object) return false;
  for (const TItem& item : items_)
    if (item.Object == object) return false;
  items_.push_back({object, std::move(text)});
  return true;
}

std::vector<TKyNewColumnList::TItem> TKyNewColumnList::Sorted() const {
  std::vector<TItem> sorted = items_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const TItem& a, const TItem& b) { return a.Text < b.Text; });
  return sorted;
}

std::vector<std::string> TKyNewColumnList::Lines() const {
  std::vector<std::string> lines;
  for (const TItem& item : Sorted()) lines.push_back(item.Text);
  return lines;
}

TKyObject* TKyNewColumnList::ChosenObject(int index) const {
  const std::vector<TItem> sorted = Sorted();
  if (index < 0 || index >= static_cast<int>(sorted.size())) return nullptr;
  return sorted[static_cast<std::size_t>(index)].Object;
}

void TKyNewColumnList::RemoveLines(const std::vector<int>& lines) {
  const std::vector<TItem> sorted = Sorted();
  std::vector<const TKyObject*> gone;
  for (int line : lines)
    if (line >= 0 && line < static_cast<int>(sorted.size())) gone.push_back(sorted[static_cast<std::size_t>(line)].Object);
  std::erase_if(items_, [&gone](const TItem& item) {
    return std::find(gone.begin(), gone.end(), item.Object) != gone.end();
  });
}

bool KyDeleteAllTimeData(TPowerSystem& ps) {
  const auto ask = [](const char* key) {
    return KyMessageDlg(GetMsgText(kTimePointGridRulesSection, key), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) ==
           KyResultYes;
  };
  // A No skips only its own step and the next question still comes. A result of false therefore
  // does not mean that nothing was deleted, as the schedules or transactions may be gone.
  if (ask("KYS_Msg_DeleteAllSchedRecords")) {
    ps.SchedSubscriptions().ClearAll();
    ps.TimeSchedules().Clear();
  }
  // The case's MW transactions are case data, not time data: asked for on their own.
  if (!ps.MWTransactions().empty() && ask("KYS_Msg_DeleteAllMWTransactions")) ps.FreeTransactions();
  if (!ask("KYS_Msg_DeleteExistingTimePoint")) return false;
  // False leaves the schedules alone, because the first question has already settled them.
  TKyOPFTimePointList::DeleteAllTimePoints(ps, false);
  if (TKyOPFTimePointList* list = ps.TimePointList()) list->RebuildInputUnions();
  return true;
}

}  // namespace ky
