// What the time point grids and the options of the time-step window do to the list: one
// table row per case, over the small time-step case.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/timestep/TimePointGridRules.h"
#include "analysis/timestep/TimeStepOptions.h"
#include "analysis/timestep/TimeStepTestCase.h"
#include "network/groups/MWTransaction.h"
#include "foundation/DateTime.h"
#include "network/schedules/TimeSchedule.h"
#include "options/EnvironmentOptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace time_point_grid_rules_test {

// Runs the rules behind the time point grids on a small case with hourly points, then inspects the
// points' own data lists. TGrid builds the case and fills its input lists, and the tests that need
// results add those themselves. Entries added by hand become columns when the list's unions are
// rebuilt, so that step follows the filling. Message boxes are answered from a queue by a sink
// that is installed for a scope and then taken out again. Times are in days, so an hour is 1/24.
const double kDay = *TryEncodeDate(2026, 6, 1);
constexpr double kHour = 1.0 / 24.0;
using P = TKyTimePointPage;

struct TGrid {
  explicit TGrid(int count = 6) {
    // Point i lies i hours after midnight and is row i + 1 of the grid, as rows are counted from 1
    // in the scaling rules.
    for (int i = 0; i < count; ++i) {
      bool added = false;
      TKyOPFTimePoint* p = c.list->AddTimePoint(kDay + i * kHour, added);
      // The second value comes before the first in this call: each load has an MW of 1 + i and a
      // Mvar of 0.2, so point 2 holds 3 and 0.2.
      p->Loads.AddTwoSingles(c.load, true, 0.2F, 1.0F + i);
      p->GenOutputs.AddSingle(c.gen, true, 0.5F);
      p->GenMaxMW.AddSingle(c.gen, true, 1.5F);
      p->AreaLoads.AddSingle(c.area, true, 3.0F);
      p->ZoneLoads.AddSingle(c.zone, true, 4.0F);
      points.push_back(p);
    }
    c.list->RebuildInputUnions();
  }
  // Hands out the points in display order, which is what row numbers refer to.
  std::vector<TKyOPFTimePoint*> Shown() const { return points; }
  test::TTimeStepCase c;
  std::vector<TKyOPFTimePoint*> points;
};

// A user answering boxes from a queue while the scope lasts.
struct TUser {
  explicit TUser(std::vector<int> answers = {}) {
    sink.answers.assign(answers.begin(), answers.end());
    // Keeps the sink that was active, so that the destructor can put it back.
    before = SetKyMessageSink(&sink);
  }
  // The sink is a member of this object, so leaving it installed would keep a pointer to destroyed
  // memory for the next message.
  ~TUser() { SetKyMessageSink(before); }
  test::TQueuedAnswerSink sink;
  IKyMessageSink* before = nullptr;
};

// Returns -1 when the object has no entry, which keeps a missing entry apart from one that holds
// 0. With second set it returns the other value of a pair, such as the Mvar of a load.
float Value(const TKyCompactDataList& list, const TKyObject* object, bool second = false) {
  bool found = false, hasSecond = false;
  float value2 = 0;
  const float value = list.GetValue(object, found, value2, hasSecond);
  if (!found) return -1;
  return second ? value2 : value;
}

TEST(TimePointGridRulesTest, MenusByModeAndRunState) {
  struct TCase {
    const char* name;
    P page;
    std::uint8_t mode;
    std::uint8_t runState;
    int points;
    TKyTimePointMenu want;
  } cases[] = {
      // Delete, Insert, ChangeTime, Apply, Solve, DeleteColumn, InsertScaleColumn
      {"full, load page", P::LoadMW, 100, 0, 3, {true, true, true, true, true, true, true}},
      {"full, summary", P::Summary, 100, 0, 3, {true, true, true, true, true, false, false}},
      {"full, result page", P::GenFinalMW, 100, 0, 3, {true, true, true, true, true, false, false}},
      {"running", P::LoadMW, 100, 1, 3, {false, true, true, true, true, false, false}},
      {"empty list", P::AreaLoads, 100, 0, 0, {false, true, true, true, true, false, false}},
      {"study", P::LoadMW, 10, 0, 3, {false, false, false, true, true, false, false}},
      {"test", P::LoadMW, 0, 0, 3, {false, false, false, false, false, false, false}},
  };
  for (const TCase& c : cases) {
    TGrid g(c.points);
    // Set after the points are in place, so the run state affects only the menu question.
    g.c.list->RunState = c.runState;
    // An empty list and a running one both lose Delete and the two column commands, while a page
    // without editable columns loses only the column commands. Study mode keeps Apply and Solve,
    // and test mode keeps nothing.
    const TKyTimePointMenu m = KyTimePointMenuState(c.page, g.c.list, c.mode);
    const TKyTimePointMenu& w = c.want;
    // All seven flags are compared as one vector in the order of the table's heading, so a failure
    // shows the whole menu at once.
    EXPECT_EQ(std::vector<bool>({m.Delete, m.Insert, m.ChangeTime, m.Apply, m.Solve, m.DeleteColumn,
                                 m.InsertScaleColumn}),
              std::vector<bool>({w.Delete, w.Insert, w.ChangeTime, w.Apply, w.Solve, w.DeleteColumn,
                                 w.InsertScaleColumn}))
        << c.name;
  }
}

TEST(TimePointGridRulesTest, InsertingTimePoints) {
  TUser user;
  {  // an empty list offers today at 00:00, a day ending at 23:00 the next midnight
    TGrid g(0);
    // The clock part of the given time is dropped: 0.7 of a day is 16:48, and midnight of that day
    // comes back.
    EXPECT_DOUBLE_EQ(KyFirstInsertTime(*g.c.list, kDay + 0.7), kDay);
    KyInsertTimePoints(*g.c.list, kDay + 23 * kHour, 1, 1, 0, 0);
    // Compared with a tolerance, because 23/24 plus 1/24 need not add up to exactly one day in
    // binary.
    EXPECT_NEAR(KyFirstInsertTime(*g.c.list, kDay + 0.7), kDay + 1, 1e-9);
  }
  {  // 24 points from an existing time: it stays, one message, 23 more
    TGrid g(1);
    const std::size_t before = user.sink.boxes.size();
    // The result counts the points made, not those asked for: one of the 24 times is taken, so 23.
    EXPECT_EQ(KyInsertTimePoints(*g.c.list, kDay, 24, 1, 0, 0), 23);
    EXPECT_EQ(g.c.list->Count(), 24);
    // TimePointAt counts from 1, so this is the very point that existed before, not a replacement.
    EXPECT_EQ(g.c.list->TimePointAt(1), g.points[0]);
    EXPECT_EQ(user.sink.boxes.size(), before + 1);
  }
}

TEST(TimePointGridRulesTest, PastedKeys) {
  struct TCase {
    const char* date;
    const char* hour;
    bool mayCreate;
    double time;  // < 0: the row addresses nothing
    bool created;
  } cases[] = {
      {"2026-06-01", "13:00:00", false, kDay + 13 * kHour, false},
      {"2026-06-01", "2", false, kDay + 2 * kHour, false},
      {" 2026-06-01", "1 PM", false, kDay + 13 * kHour, false},
      // Blanks around a pasted hour, in a short text and in one past the string's own buffer
      {"2026-06-01", "  13:00:00\t", false, kDay + 13 * kHour, false},
      {"2026-06-01", "   1:00:00.000000 PM   ", false, kDay + 13 * kHour, false},
      {"2026-06-01", "   000000000000000002   ", false, kDay + 2 * kHour, false},
      {"2026-06-01", "30", true, kDay + 30 * kHour, true},
      {"2026-06-01", "30", false, -1, false},     // test and study mode make no points
      {"2026-06-01", "soon", true, -1, false},    // refused, not one hour before midnight
      {"whenever", "3", true, -1, false},
  };
  for (const TCase& c : cases) {
    // Hours 0 to 23 of the day exist. Hour 30 means 06:00 on the next day, which is not among them
    // and so needs permission to create.
    TGrid g(24);
    // Starts as true so that the call must clear it in the rows that create nothing.
    bool created = true;
    std::string reason;
    const TKyOPFTimePoint* p = KyPasteTimePoint(*g.c.list, c.date, c.hour, c.mayCreate, created, reason);
    EXPECT_EQ(created, c.created) << c.date << " " << c.hour;
    if (c.time < 0) {
      EXPECT_EQ(p, nullptr) << c.hour;
      // A refused row gives a null point and a reason, and leaves the list at its 24 points.
      EXPECT_FALSE(reason.empty());
      EXPECT_EQ(g.c.list->Count(), 24);
    } else {
      ASSERT_NE(p, nullptr) << c.hour;
      EXPECT_NEAR(p->TimeStamp, c.time, 1e-7) << c.hour;
      if (c.created) {
        // The new point is later than 23:00, so it sorts in as the last one, number 25.
        EXPECT_EQ(g.c.list->LastIndex, 25);
      }
    }
  }
}

TEST(TimePointGridRulesTest, DeleteEmptiesThePageData) {
  struct TCase {
    P page;
    // The first five tell whether that list still has entries after the delete; the last tells
    // whether the point itself is removed. The generator pages empty outputs and maximums
    // together, and a result page, having no input to empty, removes the point.
    bool loads, gen, genMax, areas, zones, pointGoes;
  } cases[] = {
      {P::LoadMvar, false, true, true, true, true, false},
      {P::GenMW, true, false, false, true, true, false},
      {P::GenDeltaMW, true, false, false, true, true, false},
      {P::AreaLoads, true, true, true, false, true, false},
      {P::ZoneLoads, true, true, true, false, false, false},
      {P::BusLMP, true, true, true, true, true, true},
      {P::BindingLines, true, true, true, true, true, true},
  };
  for (const TCase& c : cases) {
    TGrid g(2);
    TKyOPFTimePoint& p = *g.points[0];
    const auto& info = KyTimePointPageInfo(c.page);
    EXPECT_EQ(KyDeleteTimePointRow(*g.c.list, c.page, p), c.pointGoes) << info.Caption;
    if (c.pointGoes) {
      EXPECT_EQ(g.c.list->Count(), 1) << info.Caption;
      // The point has left the list here, so p must not be read any further.
      continue;
    }
    EXPECT_EQ(p.Loads.Count() > 0, c.loads) << info.Caption;
    EXPECT_EQ(p.GenOutputs.Count() > 0, c.gen) << info.Caption;
    EXPECT_EQ(p.GenMaxMW.Count() > 0, c.genMax) << info.Caption;
    EXPECT_EQ(p.AreaLoads.Count() > 0, c.areas) << info.Caption;
    EXPECT_EQ(p.ZoneLoads.Count() > 0, c.zones) << info.Caption;
    EXPECT_EQ(g.points[1]->Loads.Count(), 1) << info.Caption;  // the other point keeps its data
  }
}

TEST(TimePointGridRulesTest, DeleteColumnRemovesTheObjectFromThePagesLists) {
  struct TCase {
    P page;
    bool gen, genMax, zones, areas;
  } cases[] = {
      {P::GenMaxMW, false, false, true, true},
      {P::ZoneLoads, true, true, false, true},
      {P::GenFinalMW, true, true, true, true},  // a result page has no Delete Column
  };
  for (const TCase& c : cases) {
    TGrid g(2);
    // The cast gives both branches a common type; pointers to a zone and to a generator have none
    // of their own.
    const TKyObject* object = c.page == P::ZoneLoads ? static_cast<TKyObject*>(g.c.zone) : g.c.gen;
    KyDeleteTimePointColumn(*g.c.list, c.page, g.Shown(), object);
    // The column goes from every shown point, not just one, so each point is checked.
    for (TKyOPFTimePoint* p : g.points) {
      EXPECT_EQ(p->GenOutputs.Count() > 0, c.gen) << KyTimePointPageInfo(c.page).Caption;
      EXPECT_EQ(p->GenMaxMW.Count() > 0, c.genMax) << KyTimePointPageInfo(c.page).Caption;
      EXPECT_EQ(p->ZoneLoads.Count() > 0, c.zones) << KyTimePointPageInfo(c.page).Caption;
      EXPECT_EQ(p->AreaLoads.Count() > 0, c.areas) << KyTimePointPageInfo(c.page).Caption;
    }
    // The union must shrink along with the lists, without a rebuild by the caller; otherwise an
    // empty zone column would remain.
    EXPECT_EQ(g.c.list->Union(TKyTimePointUnion::ZoneLoads).Count(), c.zones ? 1 : 0);
  }
}

TEST(TimePointGridRulesTest, ScalingAndDerivingColumns) {
  {  // rows 3 to 5 only, in display order; the MW of a load, "Real and Reactive"
    TGrid g;
    g.points[3]->Loads.RemoveObject(g.c.load);  // row 4 has no entry
    // Mode 1 limits the scaling to rows 3 to 5, both included; the factor is 2 and the third
    // number, 0, covers both values of a load.
    TKyColumnScaling s{1, 2.0, 0, 3, 5, g.c.load, {}};
    KyScaleTimePointColumn(*g.c.list, P::LoadMW, g.Shown(), s);
    // Row 3 goes from 3 to 6 and row 5 from 5 to 10. Row 4 stays without an entry instead of
    // gaining a 0, and the rows outside the range keep 1, 2 and 6.
    const float want[] = {1, 2, 6, -1, 10, 6};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(Value(g.points[i]->Loads, g.c.load), want[i]) << i;
    EXPECT_FLOAT_EQ(Value(g.points[2]->Loads, g.c.load, true), 0.4F);
  }
  {  // "Just Reactive Load" doubles only the Mvar
    TGrid g;
    // Mode 0 needs no row range, so both row numbers are 0. The third number, 2, picks the Mvar
    // even though the page is the MW one.
    KyScaleTimePointColumn(*g.c.list, P::LoadMW, g.Shown(), {0, 2.0, 2, 0, 0, g.c.load, {}});
    EXPECT_FLOAT_EQ(Value(g.points[0]->Loads, g.c.load), 1.0F);
    EXPECT_FLOAT_EQ(Value(g.points[0]->Loads, g.c.load, true), 0.4F);
  }
  {  // derived loads take both values times the factor, 0 where the source has none
    TGrid g(2);
    auto* l2 = new TBusLoad("2", 1, g.c.buses[1], 1, 1, 0, 0, 0, 0, 0, 0, 1, 1);
    g.c.buses[1]->AddLoad(l2, false);
    auto* l3 = new TBusLoad("3", 1, g.c.buses[2], 1, 1, 0, 0, 0, 0, 0, 0, 1, 1);
    g.c.buses[2]->AddLoad(l3, false);
    // Takes the source away from the second point only, so one call covers both the derived and
    // the missing case.
    g.points[1]->Loads.RemoveObject(g.c.load);
    // Mode 2 leaves the source alone and fills the objects in the last list: 1 * 3 = 3 for the MW
    // and 0.2 * 3 = 0.6 for the Mvar.
    KyScaleTimePointColumn(*g.c.list, P::LoadMvar, g.Shown(), {2, 3.0, 1, 0, 0, g.c.load, {l2, l3}});
    for (TKyObject* l : {static_cast<TKyObject*>(l2), static_cast<TKyObject*>(l3)}) {
      EXPECT_FLOAT_EQ(Value(g.points[0]->Loads, l), 3.0F);
      EXPECT_FLOAT_EQ(Value(g.points[0]->Loads, l, true), 0.6F);
      // 0 and not -1: the new load does get an entry at a point where the source has none.
      EXPECT_FLOAT_EQ(Value(g.points[1]->Loads, l), 0.0F);
      EXPECT_FLOAT_EQ(Value(g.points[1]->Loads, l, true), 0.0F);
    }
    // The source and the two derived loads each have a column, so the rule has brought the union
    // up to date itself.
    EXPECT_EQ(g.c.list->Union(TKyTimePointUnion::Loads).Count(), 3);
  }
  {  // the Gen Max MW page scales the MW entries and derives case-maximum codes
    TGrid g(1);
    KyScaleTimePointColumn(*g.c.list, P::GenMaxMW, g.Shown(), {0, 2.0, 0, 0, 0, g.c.gen, {}});
    // The output doubles from 0.5 to 1.0 while the maximum stays at 1.5, although the page is the
    // one for maximums.
    EXPECT_FLOAT_EQ(Value(g.points[0]->GenOutputs, g.c.gen), 1.0F);
    EXPECT_FLOAT_EQ(Value(g.points[0]->GenMaxMW, g.c.gen), 1.5F);
    TGen* other = test::AddTestGen(g.c.ps, g.c.buses[2], "1", 0.1F);
    KyScaleTimePointColumn(*g.c.list, P::GenMaxMW, g.Shown(), {2, 2.0, 0, 0, 0, g.c.gen, {other}});
    // The derived generator gets the code, not 1.5 * 2, and it gains no output entry.
    EXPECT_FLOAT_EQ(Value(g.points[0]->GenMaxMW, other), KyGenMaxCaseMaximum);
    EXPECT_FLOAT_EQ(Value(g.points[0]->GenOutputs, other), -1);
  }
}

TEST(TimePointGridRulesTest, SetAllGenMaxMW) {
  TGrid g(2);
  KySetAllGenMaxMW(g.Shown(), g.c.gen, true);
  for (TKyOPFTimePoint* p : g.points) EXPECT_FLOAT_EQ(Value(p->GenMaxMW, g.c.gen), KyGenMaxAsGenerated);
  // Switching off removes the entries instead of storing some neutral number, hence the -1 below.
  // The outputs are untouched either way.
  KySetAllGenMaxMW(g.Shown(), g.c.gen, false);
  for (TKyOPFTimePoint* p : g.points) EXPECT_FLOAT_EQ(Value(p->GenMaxMW, g.c.gen), -1);  // no entry
  EXPECT_FLOAT_EQ(Value(g.points[0]->GenOutputs, g.c.gen), 0.5F);
}

TEST(TimePointGridRulesTest, AverageMarginalCostsSkipMissingValuesAndOtherBuses) {
  TGrid g(3);
  g.c.list->SaveFinalBusLMP = true;
  g.points[0]->BusMarginalCosts.AddSingle(g.c.buses[0], true, 10);
  g.points[0]->BusMarginalCosts.AddSingle(g.c.buses[1], true, 4);
  g.points[1]->BusMarginalCosts.AddSingle(g.c.buses[0], true, 20);
  g.points[2]->BusMarginalCosts.AddSingle(g.c.buses[1], true, 7);
  // The averages run over the buses in the result union, so it has to be rebuilt once the costs
  // are added.
  g.c.list->RebuildResultUnions();
  // A recognizable cost on a bus that has no results; it must survive the transfer.
  g.c.buses[2]->SetMarginalCosts(42, 0, 0);
  EXPECT_EQ(KyTransferAverageLMPs(*g.c.list, g.Shown()), 2);
  // (10 + 20) / 2 = 15: the point without a value is left out of the divisor, as dividing by all
  // three would give 10. The next bus gets (4 + 7) / 2 = 5.5.
  EXPECT_DOUBLE_EQ(g.c.buses[0]->GetMCMW(), 15);
  EXPECT_DOUBLE_EQ(g.c.buses[1]->GetMCMW(), 5.5);
  EXPECT_DOUBLE_EQ(g.c.buses[2]->GetMCMW(), 42);  // not in the union: kept
  EXPECT_TRUE(g.c.buses[0]->HasMarginalCost());
}

TEST(TimePointGridRulesTest, NewColumnListKeysByObject) {
  TGrid g(1);
  TKyNewColumnList list;
  const std::string same(40, 'x');  // two objects whose fitted texts agree
  EXPECT_TRUE(list.Add(g.c.buses[2], "c"));
  EXPECT_TRUE(list.Add(g.c.buses[0], same));
  EXPECT_TRUE(list.Add(g.c.buses[1], same));
  // The same object a second time is refused, while another object with an equal text was accepted
  // above.
  EXPECT_FALSE(list.Add(g.c.buses[0], same));
  EXPECT_TRUE(list.Add(g.c.area, "a"));
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "c", same, same}));
  list.RemoveLines({0, 2});  // first and third sorted lines
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.ChosenObject(0), g.c.buses[2]);
  EXPECT_EQ(list.ChosenObject(1), g.c.buses[1]);
  // An index past the end gives null.
  EXPECT_EQ(list.ChosenObject(2), nullptr);
}

TEST(TimePointGridRulesTest, DeleteAllAsksForTransactionsApart) {
  struct TCase {
    std::vector<int> answers;  // schedules, transactions, points
    bool schedulesGo, transactionsGo, pointsGo;
  } cases[] = {
      {{KyResultYes, KyResultNo, KyResultYes}, true, false, true},
      {{KyResultNo, KyResultYes, KyResultNo}, false, true, false},
  };
  for (const TCase& c : cases) {
    TGrid g(2);
    g.c.ps.TimeSchedules().Add(std::make_unique<TTSSchedule>("S", ""));
    // Schedules, transactions and points are all present, so each of the three questions has
    // something to delete.
    g.c.ps.NewMWTransaction(g.c.area, nullptr, 10);
    TUser user(c.answers);
    // The result speaks for the points alone: the second case deletes the transactions and still
    // returns false.
    EXPECT_EQ(KyDeleteAllTimeData(g.c.ps), c.pointsGo);
    EXPECT_EQ(g.c.ps.TimeSchedules().Count() == 0, c.schedulesGo);
    EXPECT_EQ(g.c.ps.MWTransactions().empty(), c.transactionsGo);
    EXPECT_EQ(g.c.list->Count() == 0, c.pointsGo);
  }
}

TEST(TimePointGridRulesTest, Options) {
  TGrid g(0);
  TKyOPFTimePointList& l = *g.c.list;
  // defaults of a new list
  EXPECT_EQ(l.ApplyDataMask, 0x03);
  EXPECT_EQ(l.TimeScale, 60);
  EXPECT_EQ(l.TieMatchMaxIterations, 5000);
  EXPECT_EQ(l.ContourFileFormat, "CONTOURmmddyyyyHRhh");
  EXPECT_EQ(l.PreScriptPosition, 1);
  EXPECT_EQ(l.PostScriptPosition, 1);
  EXPECT_FALSE(l.PauseOnNonSolve);
  // "Zones" of "Use Hourly Values of" is item 1, "None" item 2
  const auto& radio = KyTimeStepRadioOptions().front();
  EXPECT_STREQ(radio.Items[1], "Zones");
  // Writes through the table's member pointer, which proves that this radio group is tied to the
  // field checked next; the item's index is the stored value.
  l.*radio.Field = 1;
  EXPECT_EQ(l.AreaZoneScaling, 1);
  // 50 MW per breakpoint at 100 MVA is 0.5 per unit; shown in kW as 50000
  KySetTieMWPerBreakPoint(l, 50);
  EXPECT_FLOAT_EQ(l.TieMWPerBreakPoint, 50.0F / static_cast<float>(GetDisplaySBase()));
  std::string message;
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(1, message));
  // The stored per-unit value is unchanged; only the display unit turns 50 MW into 50000 kW.
  EXPECT_NEAR(KyShownTieMWPerBreakPoint(l), 50000, 1e-2);
  // The unit is a static setting shared by the whole process, so it is put back for the checks and
  // tests that follow.
  TTesEnvironmentOptions::setKiloOrMega(0, message);
  // the save filters' versions
  EXPECT_EQ(std::vector<int>({KyTimeDataSaveVersion(1), KyTimeDataSaveVersion(2), KyTimeDataSaveVersion(3),
                              KyTimeDataSaveVersion(4), KyTimeDataSaveVersion(5)}),
            std::vector<int>({11, 10, 7, 4, 0}));
  // automatic save with no current file names NewTSS.tsb
  KyCurrentTSBFile().clear();
  EXPECT_EQ(KyAutoSaveDefaultChecked(l, true), "NewTSS.tsb");
  EXPECT_TRUE(l.AutoSaveDefaultTSB);
  EXPECT_EQ(KyAutoSaveDefaultChecked(l, false), "");
  // a default file in the working folder keeps only its name
  EXPECT_EQ(KyDefaultTimeDataName("/home/u/Work/day.tsb", "/home/u/work/"), "day.tsb");
  EXPECT_EQ(KyDefaultTimeDataName("/home/u/other/day.tsb", "/home/u/work"), "/home/u/other/day.tsb");
  // reading over present points: Yes deletes, No merges, Cancel reads nothing
  bool added = false;
  // The question is about points already present, so the empty list needs one first.
  l.AddTimePoint(kDay, added);
  for (const auto& [answer, want] : {std::pair{KyResultYes, TKyReadChoice::Delete},
                                     std::pair{KyResultNo, TKyReadChoice::Merge},
                                     std::pair{KyResultCancel, TKyReadChoice::Cancel}}) {
    // A new user for each round, holding just the one answer that this round consumes.
    TUser user({answer});
    EXPECT_EQ(KyAskReadChoice(&l), want);
  }
  EXPECT_GT(KyProcessMemory().AddressSpace, 0);
  EXPECT_EQ(KyMemoryText(123).size(), 12U);
}

}  // namespace time_point_grid_rules_test
}  // namespace ky
