// Edge cases of the time point, its list, its fields and the binding and summary rows, one
// table row each; and the field table of the time point read, written and toggled.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointBinding.h"
#include "analysis/timestep/TimeStepTestCase.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeText.h"
#include "foundation/KyStream.h"
#include "network/groups/SuperArea.h"
#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeSchedule.h"
#include "options/OPFOptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace time_point_edge_case_test {

const double kDay = *TryEncodeDate(2026, 6, 1);
// Times are day numbers, so an hour is 1/24 of a day, and the 1e-7 day used as tolerance below is
// about 8.6 milliseconds.
constexpr double kHour = 1.0 / 24.0;

TKyOPFTimePoint* Add(test::TTimeStepCase& c, double time) {
  bool added = false;
  return c.list->AddTimePoint(time, added);
}

// The 1-based column of an object in a union; 0 when it is not there.
int Column(const TKyOPFTimePointList& list, TKyTimePointUnion which, const TKyObject* object) {
  for (int i = 0; i < list.Union(which).Count(); ++i)
    if (list.Union(which).ObjectAt(i) == object) return i + 1;
  return 0;
}

struct TEdgeCase {
  // Name goes into the trace of a failing row. Check gets a case and a message sink built for that
  // row alone, so rows share no points, and their order matters only for process-wide options,
  // which a row has to put back itself.
  const char* Name;
  std::function<void(test::TTimeStepCase&, test::TQueuedAnswerSink&)> Check;
};

const TEdgeCase kEdgeCases[] = {
    // ---- The list ----
    {"FindTimePoint matches within 1e-7 day and not beyond",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       TKyOPFTimePoint* a = Add(c, kDay);
       TKyOPFTimePoint* b = Add(c, kDay + kHour);
       // The index is 0-based here, unlike TimePointAt, which counts from 1. On a hit it is the
       // place of the point found; on a miss it is where a new point would go: 1 between the two
       // points, 2 after the last.
       int index = -1;
       EXPECT_EQ(c.list->FindTimePoint(1e-7, kDay + kHour + 0.9e-7, index), b);
       EXPECT_EQ(index, 1);
       EXPECT_EQ(c.list->FindTimePoint(1e-7, kDay - 0.9e-7, index), a);
       EXPECT_EQ(c.list->FindTimePoint(1e-7, kDay + 2e-7, index), nullptr);
       EXPECT_EQ(index, 1);
       EXPECT_EQ(c.list->FindTimePoint(1e-7, kDay + kHour + 2e-7, index), nullptr);
       EXPECT_EQ(index, 2);
     }},
    {"two points 1e-8 day apart are one point, with the message",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink& sink) {
       Add(c, kDay);
       // The flag starts as true so that the check below proves the call wrote false into it. The
       // sink's count covers both calls, so the first, ordinary addition must stay silent.
       bool added = true;
       c.list->AddTimePoint(kDay + 1e-8, added);
       EXPECT_FALSE(added);
       EXPECT_EQ(c.list->Count(), 1);
       EXPECT_EQ(sink.boxes.size(), 1U);
     }},
    {"a later point moves the end of the run only when the end was the last point",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       Add(c, kDay);
       Add(c, kDay + kHour);
       EXPECT_EQ(c.list->LastIndex, 2);
       // LastIndex is 1-based and followed the list's end up to here. Set to 1, it stands before
       // the last of the two points, as an end chosen on purpose, and the third point must not
       // move it.
       c.list->LastIndex = 1;
       Add(c, kDay + 2 * kHour);
       EXPECT_EQ(c.list->LastIndex, 1);
     }},
    {"removing the last points clamps the next and last indexes",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       for (int h = 0; h < 4; ++h) Add(c, kDay + h * kHour);
       c.list->NextIndex = 4;
       // The highest point goes first, so that index 3 still names a point for the second removal.
       // Two points are left, and both NextIndex and LastIndex, which stood at 4, must come down
       // to 2.
       c.list->RemoveTimePoint(c.list->TimePointAt(4), false);
       c.list->RemoveTimePoint(c.list->TimePointAt(3), false);
       EXPECT_EQ(c.list->NextIndex, 2);
       EXPECT_EQ(c.list->LastIndex, 2);
     }},
    {"contour names: yyyy the full year, yy the last two digits",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       // The year 2008 shows two things at once: yyyy must be taken as a whole and not as yy
       // twice, which would give 0808, and yy must keep its leading zero, giving 08 and not 8.
       const double t = *TryEncodeDate(2008, 7, 15) + 14 * kHour;
       EXPECT_EQ(c.list->ContourFileName(14, t), "CONTOUR07152008HR14");
       c.list->ContourFileFormat = "C_yy_dd";
       EXPECT_EQ(c.list->ContourFileName(14, t), "C_08_15");
     }},
    {"simulated time: the present point's time at a point, 0 past the end",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       Add(c, kDay);
       Add(c, kDay + kHour);
       // Both indexes are 1-based, so 2 is the second and last point and 3 lies past the end.
       c.list->PresentIndex = c.list->NextIndex = 2;
       EXPECT_DOUBLE_EQ(c.list->SimulatedTime(false, 0), kDay + kHour);
       c.list->PresentIndex = 3;
       EXPECT_EQ(c.list->SimulatedTime(false, 0), 0);
     }},
    {"deleting the time data empties the points, the description, subscriptions and schedules",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       Add(c, kDay);
       c.list->Description = "run";
       TTSSchedule* s = c.ps.TimeSchedules().Add(std::make_unique<TTSSchedule>("S", ""));
       // The subscription holds on to a generator and to a schedule owned by the schedule list, so
       // clearing the points alone would not be enough; both collections must end up empty.
       c.ps.SchedSubscriptions().Add(TSchedSubscription::CreateWith(
           "Generator", c.gen, 93, s, true, false, 0, 0, 1, 0, 0, 0, &c.ps.SchedSubscriptions()));
       TKyOPFTimePointList::DeleteAllTimePoints(c.ps);
       EXPECT_EQ(c.list->Count(), 0);
       EXPECT_EQ(c.list->Description, "");
       EXPECT_EQ(c.ps.SchedSubscriptions().Count(), 0);
       EXPECT_EQ(c.ps.TimeSchedules().Count(), 0);
     }},
    // ---- The record ----
    {"GenMaxMW -4443.5 is a derate of 0.5; -4442.5 is an explicit value",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       TKyOPFTimePoint* p = Add(c, kDay);
       int kind = -1;
       // A derate is stored as its factor minus 4444: -4443.5 + 4444 = 0.5. The same sum for
       // -4442.5 gives 1.5, which is outside 0 to 1, so that number is taken as a plain limit and
       // comes back unchanged.
       p->GenMaxMW.AddSingle(c.gen, true, -4443.5F);
       EXPECT_DOUBLE_EQ(p->GenMaxMWAt(c.gen, true, kind), 0.5);
       EXPECT_EQ(kind, KyGenMaxKindDerated);
       p->GenMaxMW.AddSingle(c.gen, true, -4442.5F);
       EXPECT_DOUBLE_EQ(p->GenMaxMWAt(c.gen, true, kind), -4442.5);
       EXPECT_EQ(kind, KyGenMaxKindExplicit);
     }},
    {"area and super area loads of a point: the area's entry, members' entries for their loads",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       TKyOPFTimePoint* p = Add(c, kDay);
       // The two queries differ when the area has no entry: the area's own answer is 0, while the
       // super area falls back on the load of the case. Once the entry of 2.0 exists it replaces
       // that load, so the super area gives 2.0 and not 2.5.
       EXPECT_EQ(p->AreaLoadAt(c.area), 0);
       auto* super = c.ps.AddSuperArea(new TSuperArea(&c.ps, "SA"));
       super->AddArea(c.area);
       // The case's load is 0.5 pu at bus 1.
       EXPECT_NEAR(p->SuperAreaLoadAt(*super), 0.5, 1e-6);
       p->AreaLoads.AddSingle(c.area, true, 2.0F);
       EXPECT_NEAR(p->AreaLoadAt(c.area), 2.0, 1e-6);
       EXPECT_NEAR(p->SuperAreaLoadAt(*super), 2.0, 1e-6);
     }},
    {"ReservedResult stands twice from version 12; the second is kept",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       TKyOPFTimePoint* p = Add(c, kDay);
       p->ReservedResult = 5;
       TKyMemoryStream s;
       p->WriteRecord(s, 24);
       std::vector<std::uint8_t> bytes = s.Bytes();
       // Row 8's copy (after flag, version, mode, type, state and four singles) set to 9.
       const float nine = 9;
       // The offset comes to 12 + 24 = 36, the first 12 bytes being the time and hour. Only the
       // first copy becomes 9 while the second still holds 5, so a reader that let the first one
       // stand would answer 9. A change in the record's leading fields must be followed here.
       std::memcpy(bytes.data() + 12 + 1 + 4 + 1 + 1 + 1 + 16, &nine, 4);
       TKyMemoryStream in;
       in.Write(bytes.data(), bytes.size());
       // ReadFromStream begins at the flag byte, so the time and hour in front of it have to be
       // passed over first.
       in.SetPosition(12);
       int v = 0;
       ASSERT_TRUE(p->ReadFromStream(in, v, nullptr));
       EXPECT_EQ(p->ReservedResult, 5);
     }},
    // ---- Fields ----
    {"GenMWMax D1.5 stores 1.0 (-4443), D-2 stores 0; M removes the entry",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       TKyOPFTimePoint* p = Add(c, kDay);
       // The entry gives the generator a column in the union, which location 1 of the calls below
       // refers to; hence the rebuild before the first PutData. The factor is held to 0 to 1
       // before it is stored: 1.5 becomes 1 and is kept as 1 - 4444 = -4443, and -2 becomes 0 and
       // is kept as -4444.
       p->GenMaxMW.AddSingle(c.gen, true, -8888);
       c.list->RebuildInputUnions();
       bool found = false;
       float v2 = 0;
       bool has2 = false;
       ASSERT_TRUE(p->PutData(95, "D1.5", 1));
       EXPECT_EQ(p->GenMaxMW.GetValue(c.gen, found, v2, has2), -4443.0F);
       ASSERT_TRUE(p->PutData(95, "D-2", 1));
       EXPECT_EQ(p->GenMaxMW.GetValue(c.gen, found, v2, has2), -4444.0F);
       ASSERT_TRUE(p->PutData(95, "M", 1));
       EXPECT_EQ(p->GenMaxMW.Count(), 0);
       EXPECT_EQ(p->SGGetField(95, 1, 0, 1), "M 200.0");
     }},
    {"BGIntMW at location 5 is location 2; BGHourCost 2 is 0 while FinalCost is 0",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       TKyOPFTimePoint* p = Add(c, kDay);
       // The entry's 0.5 against the actual total of 0.75 leaves 0.25 per unit, shown as 25.00 MW
       // on a base of 100 MVA.
       p->TieFlows.AddWithSecondObject(c.iface, nullptr, true, 0, true, 0.5F);
       p->ActualTieTotal = 0.75F;
       EXPECT_EQ(p->SGGetField(46, 5, 0, 2), p->SGGetField(46, 2, 0, 2));
       EXPECT_EQ(p->SGGetField(46, 2, 0, 2), "25.00");
       // Only the initial cost is set. A plain difference of the two costs would show 10 in size,
       // which would mean nothing for a point that has no final cost yet.
       p->InitialCost = 10;
       EXPECT_EQ(p->SGGetField(375, 2, 0, 2), "0.00");
     }},
    {"OPFTDSolType: ED... gives Unconstrained OPF; X leaves the type",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       TKyOPFTimePoint* p = Add(c, kDay);
       // Lower case and a two-letter start are enough to be recognised. This sets SolutionType to
       // 1, the value that the unknown text X must then leave alone.
       p->PutData(808, "ed");
       EXPECT_EQ(p->SGGetField(808, 0, 0, 0), "Unconstrained OPF");
       p->PutData(808, "X");
       EXPECT_EQ(p->SolutionType, 1);
     }},
    {"LineStatus of a branch the point does not list: 0 as text, 1 as value",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       TKyOPFTimePoint* a = Add(c, kDay);
       TKyOPFTimePoint* b = Add(c, kDay + kHour);
       // Only the first point lists the branch, yet that gives the branch a column for every
       // point. The second point is asked about a column it has no entry for, where text and value
       // answer differently, so one cannot be derived from the other.
       a->BranchStatuses.AddInteger(c.line12, 0, true);
       c.list->RebuildInputUnions();
       EXPECT_EQ(b->SGGetField(119, 1, 0, 0), "0");
       bool valid = false;
       EXPECT_EQ(b->SGGetValue(119, 1, 0, valid), 1);
       EXPECT_EQ(a->SGGetField(119, 1, 0, 0), "Open  ");
     }},
    {"test mode (FormMode 0): nothing editable; study and full mode: the editable fields",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       TKyOPFTimePoint* p = Add(c, kDay);
       for (const int mode : {0, 10, 100}) {
         c.ps.SetFormMode(static_cast<std::uint8_t>(mode));
         for (const std::uint16_t f : {12, 13, 14, 93, 95, 119, 132, 205, 801, 808, 900, 1375,
                                       1376, 2171, 2496})
           EXPECT_EQ(p->EnterAuthorityLevel(f, 1), mode == 0 ? KyAuthorityNever : 1000) << f;
         // Field 206 stands outside the list because it stays closed in all three modes.
         EXPECT_EQ(p->EnterAuthorityLevel(206, 0), KyAuthorityNever);
       }
     }},
    // ---- Binding and summary rows ----
    {"a binding row of an interface: Interface Flow and the interface's identifier",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       TKyTimePointBindingObject row(c.iface, 3, "CTG");
       EXPECT_EQ(row.SGGetField(469, 0, 0, 0), "Interface Flow");
       EXPECT_EQ(row.SGGetField(118, 0, 0, 0), c.iface->whoAmI(0, 0));
       TKyTimePointBindingObject branch(c.line12, 3, "CTG");
       EXPECT_EQ(branch.SGGetField(469, 0, 0, 0), "Line Flow");
     }},
    {"a summary row of an interface shows nothing",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       // The row is given figures other than zero, so the empty texts show that the fields are
       // held back for an interface and not merely blank for lack of data.
       TKyTimePointSummaryObject row(c.iface, 1, 2, 0, 4, "CTG", c.list);
       for (const std::uint16_t f : {1, 2, 118, 129, 204, 208, 395, 397, 398, 938, 950, 952, 987})
         EXPECT_EQ(row.SGGetField(f, 0, 0, 2), "") << f;
     }},
    {"a branch binding under two contingencies in one hour counts 2 in 938 and 1 in 952",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       TKyOPFTimePoint* p = Add(c, kDay);
       // Entries of one branch under different contingency names are kept side by side. The
       // figures handed to the row below fit these two costs: mean 15, largest 20, smallest 10,
       // count 2. Field 938 counts entries, field 952 counts hours.
       p->BindingBranches.AddSingleWithText(c.line12, "Basecase", false, 10);
       p->BindingBranches.AddSingleWithText(c.line12, "CTG A", false, 20);
       c.list->RebuildResultUnions();
       TKyTimePointSummaryObject row(c.line12, 15, 20, 10, 2, "", c.list);
       EXPECT_EQ(row.SGGetField(938, 0, 0, 0), "2");
       EXPECT_EQ(row.SGGetField(952, 0, 0, 0), "1");
       EXPECT_EQ(row.SGGetField(950, 2, 0, 0), "1");
     }},
    {"unenforceable hours: cost 0 counts every non-zero first entry; only the first counts",
     [](test::TTimeStepCase& c, test::TQueuedAnswerSink&) {
       std::string message;
       // The option is shared by the whole process, so the old value is kept and put back at the
       // end. The checks in between are EXPECT, which carry on after a failure, so the restoring
       // line is still reached.
       const float saved = TOPFOptions::getOPF_LineMaxViolCost();
       TKyOPFTimePoint* a = Add(c, kDay);
       TKyOPFTimePoint* b = Add(c, kDay + kHour);
       // At a cost of 0 the first entries -0.5 and 100 both count, giving 2 hours. At 1000 neither
       // reaches the limit, and the 2000 does not count because it is the second entry of its
       // point.
       a->BindingBranches.AddSingleWithText(c.line12, "Basecase", false, -0.5F);
       b->BindingBranches.AddSingleWithText(c.line12, "Basecase", false, 100);
       b->BindingBranches.AddSingleWithText(c.line12, "CTG A", false, 2000);
       TKyTimePointSummaryObject row(c.line12, 0, 0, 0, 0, "", c.list);
       TOPFOptions::setOPF_LineMaxViolCost(0, message);
       EXPECT_EQ(row.UnenforceableHours(), 2);
       TOPFOptions::setOPF_LineMaxViolCost(1000, message);
       EXPECT_EQ(row.UnenforceableHours(), 0);
       TOPFOptions::setOPF_LineMaxViolCost(saved, message);
     }},
};

TEST(TimePointEdgeCaseTest, EdgeCases) {
  for (const TEdgeCase& row : kEdgeCases) {
    SCOPED_TRACE(row.Name);
    test::TQueuedAnswerSink sink;
    // The sink is installed before the case is built and taken out before it goes out of scope,
    // since the program keeps only a pointer to it. An ASSERT that fails inside Check returns from
    // Check alone, so the restore still runs.
    IKyMessageSink* const saved = SetKyMessageSink(&sink);
    test::TTimeStepCase c;
    row.Check(c, sink);
    SetKyMessageSink(saved);
  }
}

// A generator that the points name is deleted: it leaves every point and union, and the
// points still write their records and answer their fields.
TEST(TimePointEdgeCaseTest, DeletedGeneratorLeavesThePoints) {
  test::TTimeStepCase c;
  TKyOPFTimePoint& full = test::AddFullTimePoint(c, kDay);
  // A point read from a record names the generator too.
  TKyMemoryStream record;
  full.WriteRecord(record, 24);
  // Reading from byte 12 leaves out the stored time and hour, so the copy keeps its own time one
  // hour later.
  record.SetPosition(12);
  TKyOPFTimePoint& read = *Add(c, kDay + kHour);
  int version = 0;
  ASSERT_TRUE(read.ReadFromStream(record, version, nullptr));
  c.list->RebuildInputUnions();
  // Two points name the generator but the union holds it once. Checking this first gives the later
  // count of 0 its meaning.
  ASSERT_EQ(c.list->Union(TKyTimePointUnion::GenMW).Count(), 1);
  ASSERT_TRUE(c.ps.DeleteGen(c.gen));
  for (const TKyOPFTimePoint* p : {&full, &read}) {
    EXPECT_EQ(p->GenOutputs.Count(), 0);
    EXPECT_EQ(p->GenMaxMW.Count(), 0);
    EXPECT_EQ(p->StoredGenMW.Count(), 0);
    EXPECT_EQ(p->FinalGenMW.Count(), 0);
    EXPECT_EQ(p->Loads.Count(), 1);
  }
  // No rebuild is called after the deletion, so the deletion itself has to bring the unions up to
  // date. Location 1 then has no generator behind it, and the field must answer 0.0.
  EXPECT_EQ(c.list->Union(TKyTimePointUnion::GenMW).Count(), 0);
  EXPECT_EQ(full.SGGetField(14, 1, 0, 1), "0.0");
  TKyMemoryStream again;
  EXPECT_TRUE(full.WriteRecord(again, 24));
  // Entries of other elements stay.
  EXPECT_EQ(full.TieFlows.Count(), 2);
}

}  // namespace time_point_edge_case_test
}  // namespace ky
