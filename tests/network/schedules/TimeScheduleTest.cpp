// Schedules, subscriptions and time actions of the time-step simulation: the step and
// interpolation rules, the field protocol, the SchedPoint block, the binary records and
// the subscriptions that lose their object.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/DateTime.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/buses/BusLoad.h"
#include "network/dc/DCLine.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeAction.h"
#include "network/schedules/TimeSchedule.h"
#include "objects/SubDataLineSource.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace time_schedule_test {

constexpr double kHour = 1.0 / 24.0;
// 1 June 2026, 00:00.
const double kDay0 = *TryEncodeDate(2026, 6, 1);

std::unique_ptr<TTSSchedule> NumericSchedule(const std::vector<std::pair<double, float>>& points,
                                             bool interpolate = false, bool periodic = false,
                                             double period = 0) {
  auto s = std::make_unique<TTSSchedule>("S", "");
  s->Interpolate = interpolate;
  s->Periodic = periodic;
  s->Period = period;
  for (const auto& [t, v] : points) {
    auto p = std::make_unique<TSchedPoint>(t);
    p->SValue = v;
    s->Points().Append(std::move(p));
  }
  s->RebuildSuffix();
  return s;
}

// A case with one bus of area 1 and zone 1, a generator and the loads given (MW, AGC).
struct TSmallCase {
  explicit TSmallCase(const std::vector<std::pair<float, bool>>& loads = {}) {
    bus = test::AddTestBus(ps, 1);
    gen = test::AddTestGen(ps, bus, "1", 0.5F);
    int k = 1;
    for (const auto& [mw, agc] : loads) {
      auto* load = new TBusLoad(std::to_string(k++), 1, bus, 1, 1, mw / 100.0F, mw / 400.0F, 0,
                                0, 0, 0, 1, 1);
      load->SetAGC(agc);
      bus->AddLoad(load, false);
    }
  }
  TSchedSubscription* Subscribe(const std::string& kind, TKyObject* object, std::uint16_t field,
                                TTSSchedule* schedule, double shift = 0) {
    TSchedSubscriptionList& list = ps.SchedSubscriptions();
    return list.Add(TSchedSubscription::CreateWith(kind, object, field, schedule, true, false, 0, 0,
                                                   1.0F, 0, 0, shift, &list));
  }
  double AreaLoadMW() { return ps.GetAreaByNumber(1)->GetTotalLoad(1, true) * GetSBase(); }

  TOPFSystem ps{"Schedules"};
  TBus* bus = nullptr;
  TGen* gen = nullptr;
};

// The actions of hourly time point T (window of the hour before it), applied.
bool ApplyAt(TPowerSystem& ps, double t, IKyLogSink* log = nullptr) {
  TTimeActionList actions;
  ps.SchedSubscriptions().CollectTimeActions(t, t - kHour + 1e-7, t + 1e-7, actions, log);
  return ApplyTimeActions(actions);
}

struct TEdgeCase {
  const char* Name;
  std::function<void()> Check;
};

// One row per edge case of the schedules, subscriptions and time actions.
const TEdgeCase kEdgeCases[] = {
    {"a schedule without points has no point and no value",
     [] {
       const auto s = NumericSchedule({});
       double t = 0;
       EXPECT_EQ(s->FindPointInWindow(0, kDay0 + 1, kDay0, t), -1);
       EXPECT_EQ(t, KyNoTime);
       float v = 0;
       EXPECT_FALSE(s->InterpolatedValueAt(0, kDay0, v));
     }},
    {"two points in one window: the earlier counts",
     [] {
       const auto s = NumericSchedule({{kDay0 + 0.25 * kHour, 1}, {kDay0 + 0.5 * kHour, 2}});
       double t = 0;
       EXPECT_EQ(s->FindPointInWindow(0, kDay0 + kHour, kDay0, t), 0);
       EXPECT_DOUBLE_EQ(t, kDay0 + 0.25 * kHour);
     }},
    {"a point at the upper bound belongs to the window, one at the lower bound does not",
     [] {
       const auto s = NumericSchedule({{kDay0, 1}, {kDay0 + kHour, 2}});
       double t = 0;
       EXPECT_EQ(s->FindPointInWindow(0, kDay0 + kHour, kDay0, t), 1);
     }},
    {"periodic 00:00 and 12:00, one-day period: at +36 h the 12:00 point of the second day",
     [] {
       const auto s = NumericSchedule({{kDay0, 1}, {kDay0 + 0.5, 2}}, false, true, 1.0);
       const double at = kDay0 + 1.5;
       double t = 0;
       EXPECT_EQ(s->FindPointInWindow(0, at + 1e-7, at - kHour + 1e-7, t), 1);
       EXPECT_NEAR(t, kDay0 + 1.5, 1e-9);
     }},
    {"15 halfway between 10 and 20; nothing 2 minutes outside a schedule that does not repeat",
     [] {
       const auto s = NumericSchedule({{kDay0, 10}, {kDay0 + kHour, 20}}, true);
       float v = 0;
       ASSERT_TRUE(s->InterpolatedValueAt(0, kDay0 + 0.5 * kHour, v));
       EXPECT_FLOAT_EQ(v, 15.0F);
       EXPECT_FALSE(s->InterpolatedValueAt(0, kDay0 - 2.0 / 1440, v));
       EXPECT_FALSE(s->InterpolatedValueAt(0, kDay0 + kHour + 2.0 / 1440, v));
     }},
    {"periodic interpolation after the last point runs towards the next period's first",
     [] {
       const auto s = NumericSchedule({{kDay0, 0}, {kDay0 + 0.5, 12}}, true, true, 1.0);
       float v = 0;
       for (int day : {0, 3}) {
         ASSERT_TRUE(s->InterpolatedValueAt(0, kDay0 + day + 0.75, v));
         EXPECT_NEAR(v, 6.0F, 1e-4);
       }
     }},
    {"a periodic schedule whose period is 0 gives no value by either rule",
     [] {
       const auto s = NumericSchedule({{kDay0, 1}, {kDay0 + 0.5, 2}}, true, true, 0.0);
       float v = 0;
       double t = 0;
       EXPECT_FALSE(s->InterpolatedValueAt(0, kDay0 + 0.25, v));
       EXPECT_EQ(s->FindPointInWindow(0, kDay0 + 1, kDay0, t), -1);
     }},
    {"points out of time order: kept in their order, interpolated and found by time",
     [] {
       const auto s = NumericSchedule({{kDay0 + kHour, 20}, {kDay0, 10}}, true);
       EXPECT_DOUBLE_EQ(s->Points().Item(0)->Time(), kDay0 + kHour);
       float v = 0;
       ASSERT_TRUE(s->InterpolatedValueAt(0, kDay0 + 0.5 * kHour, v));
       EXPECT_FLOAT_EQ(v, 15.0F);
       int index = -1;
       EXPECT_EQ(s->Points().FindPoint(kDay0, index), s->Points().Item(1));
     }},
    {"a time shift of +1 h applies an 08:00 point at 09:00, -1 h at 07:00",
     [] {
       TSmallCase c;
       auto* s = c.ps.TimeSchedules().Add(NumericSchedule({{kDay0 + 8 * kHour, 0.75F}}));
       for (const auto& [shift, hour] : {std::pair{kHour, 9}, std::pair{-kHour, 7}}) {
         c.ps.SchedSubscriptions().ClearAll();
         c.Subscribe("Generator", c.gen, 93, s, shift);
         for (int h = 5; h <= 10; ++h) {
           c.gen->PutData(93, "1");
           ApplyAt(c.ps, kDay0 + h * kHour);
           EXPECT_EQ(c.gen->SGGetField(93, 0, 0, 2) == "0.75", h == hour) << h;
         }
       }
     }},
    {"relative: multiplier 2 and shift 5 turn 10 into 25; an absolute one applies 10",
     [] {
       TSmallCase c;
       auto* s = c.ps.TimeSchedules().Add(NumericSchedule({{kDay0, 10}}));
       TSchedSubscription* sub = c.Subscribe("Generator", c.gen, 93, s);
       sub->Multiplier = 2;
       sub->ValueShift = 5;
       ApplyAt(c.ps, kDay0);
       EXPECT_EQ(c.gen->SGGetField(93, 0, 0, 1), "10.0");
       sub->Relative = true;
       ApplyAt(c.ps, kDay0);
       EXPECT_EQ(c.gen->SGGetField(93, 0, 0, 1), "25.0");
     }},
    {"names ss1, ss2 and a last one named x: the next is ss3",
     [] {
       TSchedSubscriptionList list;
       for (const char* name : {"ss1", "ss2", "x"}) list.Add(std::make_unique<TSchedSubscription>(name));
       TSchedSubscription probe;
       probe.Owner = &list;
       EXPECT_EQ(probe.MakeUniqueName(), "ss3");
     }},
    {"shift time: hours 30 on -1.25 days give -(1 day 23 h); delay and advance",
     [] {
       TSchedSubscription s;
       s.TimeShift = -1.25;
       ASSERT_TRUE(s.PutData(KyFieldSchedShiftTime, "30", 1));
       EXPECT_NEAR(s.TimeShift, -(1 + 23 * kHour), 1e-12);
       s.TimeShift = 2 * kHour;
       s.PutData(KyFieldShiftDelayAdvance, "Advance");
       EXPECT_NEAR(s.TimeShift, -2 * kHour, 1e-12);
       s.PutData(KyFieldShiftDelayAdvance, "Delay");
       EXPECT_NEAR(s.TimeShift, 2 * kHour, 1e-12);
       s.PutData(KyFieldShiftDelayAdvance, "Delay");
       EXPECT_NEAR(s.TimeShift, 2 * kHour, 1e-12);
     }},
    {"period hours 30 become 23, minutes 75 become 59; the suffix follows",
     [] {
       TTSSchedule s("S", "");
       s.PutData(KyFieldSchedPeriodic, "YES");
       s.PutData(KyFieldSchedPeriod, "1", 0);
       s.PutData(KyFieldSchedPeriod, "30", 1);
       s.PutData(KyFieldSchedPeriod, "75", 2);
       EXPECT_NEAR(s.Period, 1 + 23 * kHour + 59.0 / 1440, 1e-9);
       EXPECT_EQ(s.Suffix, "Num.PER1d23h59m0s.N0");
     }},
    {"names set through the fields come back upper-cased and are found in any case",
     [] {
       TTSScheduleList list;
       TTSSchedule* s = list.Add(std::make_unique<TTSSchedule>());
       s->PutData(KyFieldSchedNameTS, " Daily ");
       EXPECT_EQ(s->Name, "DAILY");
       EXPECT_EQ(list.FindByNameAndSuffix("daily", ""), s);
       EXPECT_EQ(list.FindByNameAndSuffix("daily", "Txt.NPER.N0"), nullptr);
     }},
    {"a numeric value of 12.34567 reaches the field as \" 12.3457\"",
     [] {
       struct TRecorder : TKyObject {
         std::string text;
         bool PutDataText(std::uint16_t, const std::string& value, const std::string&, int) override {
           text = value;
           return true;
         }
       } target;
       TTimeAction action(KySchedNumeric, 0, 0, "", "", false, 12.34567F, 93, &target);
       EXPECT_TRUE(action.Apply());
       EXPECT_EQ(target.text, " 12.3457");
     }},
    {"area load 500 on 400 MW of loads with the AGC flag: every part times 1.25",
     [] {
       TSmallCase c({{100, true}, {300, true}});
       auto* s = c.ps.TimeSchedules().Add(NumericSchedule({{kDay0, 500}}));
       c.Subscribe("Area", c.ps.GetAreaByNumber(1), KyFieldOPFBGLoadMW, s);
       EXPECT_TRUE(ApplyAt(c.ps, kDay0));
       EXPECT_NEAR(c.AreaLoadMW(), 500, 1e-3);
       EXPECT_NEAR(c.bus->Loads()[0]->GetMvar(false) * 100, 25 * 1.25, 1e-3);
     }},
    {"area load 500 on 300 MW with AGC and 100 MW without: the area meets 500",
     [] {
       TSmallCase c({{300, true}, {100, false}});
       auto* s = c.ps.TimeSchedules().Add(NumericSchedule({{kDay0, 500}}));
       c.Subscribe("Area", c.ps.GetAreaByNumber(1), KyFieldOPFBGLoadMW, s);
       ApplyAt(c.ps, kDay0);
       EXPECT_NEAR(c.AreaLoadMW(), 500, 1e-3);
     }},
    {"area load 0 leaves the loads; the area field on a zone writes nothing and answers true",
     [] {
       TSmallCase c({{400, true}});
       TTimeAction zero(KySchedNumeric, 0, 0, "", "", false, 0, KyFieldOPFBGLoadMW,
                        c.ps.GetAreaByNumber(1));
       EXPECT_TRUE(zero.Apply());
       TTimeAction onZone(KySchedNumeric, 0, 0, "", "", false, 500, KyFieldOPFBGLoadMW,
                          c.ps.GetZoneByNumber(1));
       EXPECT_TRUE(onZone.Apply());
       EXPECT_NEAR(c.AreaLoadMW(), 400, 1e-3);
     }},
    {"a DC line subscription with a blank key text finds the line of any ID, either way round",
     [] {
       TSmallCase c;
       TBus* other = test::AddTestBus(c.ps, 2);
       auto* line = new TDCLine(c.bus, '3', other);
       ASSERT_GT(c.ps.AddDCLine(line, false), 0);
       EXPECT_EQ(TSchedSubscription::FindSubscribedObject(c.ps, "dc line", " ", 1, 2), line);
       EXPECT_EQ(TSchedSubscription::FindSubscribedObject(c.ps, "DC Line", "3", 2, 1), line);
       EXPECT_EQ(TSchedSubscription::FindSubscribedObject(c.ps, "DC Line", "4", 2, 1), nullptr);
     }},
    {"an injection group is found by its whole name, a generator by the first two characters",
     [] {
       TSmallCase c;
       c.ps.AddInjectionGroup(std::make_unique<TInjectionGroup>("North Units", &c.ps));
       TSchedSubscription s;
       ASSERT_TRUE(s.PutData(KyFieldSOIDString, " north units "));
       EXPECT_NE(TSchedSubscription::FindSubscribedObject(c.ps, "Injection Group", s.StringID, 0, 0),
                 nullptr);
       EXPECT_EQ(TSchedSubscription::FindSubscribedObject(c.ps, "Generator", "1 extra", 0, 1), c.gen);
     }},
    {"an area's schedule subscriptions: schedule value at locations 0 and 1, active",
     [] {
       TSmallCase c;
       c.ps.TimeSchedules().Add(NumericSchedule({{kDay0, 1}}));
       EXPECT_FALSE(c.ps.AddAreaScheduleSubscriptions(1, c.ps.GetAreaByNumber(1)));
       ASSERT_TRUE(c.ps.AddAreaScheduleSubscriptions(0, c.ps.GetAreaByNumber(1)));
       ASSERT_EQ(c.ps.SchedSubscriptions().Count(), 2);
       const TSchedSubscription& second = *c.ps.SchedSubscriptions().Item(1);
       EXPECT_EQ(second.Name, "ss2");
       EXPECT_EQ(second.Field, 241);
       EXPECT_EQ(second.Location, 1);
       EXPECT_TRUE(second.Active);
       EXPECT_EQ(second.ID1, 1);
       EXPECT_EQ(second.SGGetField(KyFieldSchedField, 0, 0, 0), "SchedValue:1");
     }},
    {"two subscriptions of one field: the later one in the list wins",
     [] {
       TSmallCase c;
       auto* a = c.ps.TimeSchedules().Add(NumericSchedule({{kDay0, 10}}));
       auto* b = c.ps.TimeSchedules().Add(NumericSchedule({{kDay0, 20}}));
       c.Subscribe("Generator", c.gen, 93, a);
       c.Subscribe("Generator", c.gen, 93, b);
       ApplyAt(c.ps, kDay0);
       EXPECT_EQ(c.gen->SGGetField(93, 0, 0, 1), "20.0");
     }},
};

TEST(TimeScheduleTest, EdgeCases) {
  test::TQueuedAnswerSink sink;
  IKyMessageSink* const saved = SetKyMessageSink(&sink);
  for (const TEdgeCase& row : kEdgeCases) {
    SCOPED_TRACE(row.Name);
    row.Check();
  }
  SetKyMessageSink(saved);
}

// SchedPoint blocks: every digit of a value comes back, an empty text stays empty, the
// file order is kept, and lines that do not read are logged and passed over.
TEST(TimeScheduleTest, SchedPointBlockRoundTripAndBadLines) {
  TTSSchedule s("S", "");
  for (const auto& [t, v] : {std::pair{kDay0 + kHour, 1.234F}, std::pair{kDay0, -7.5F}}) {
    auto p = std::make_unique<TSchedPoint>(t);
    p->SValue = v;
    p->BValue = true;
    p->AValue = "say \"hi\"";
    s.Points().Append(std::move(p));
  }
  std::vector<std::string> lines = s.WriteSubData(',', 2);
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_EQ(lines[2], "    \"2026-06-01 01:00:00\",\"0\",   1.234,\"YES\",\"\",\"say \"\"hi\"\"\"");
  // A date in the locale's short date and long time reads too.
  lines.insert(lines.end() - 1, "  \"6/1/2026 1:30:00 PM\",\"2\",4,\"YES\",\"\",\"\"");
  // A line of one item, a line whose date does not read, and a line of five items.
  lines.insert(lines.end() - 1, {"  \"only\"", "  \"soon\",\"0\",1,\"NO\",\"\",\"\"",
                                 "  \"2026-06-01 03:00:00\",\"0\",1,\"NO\",\"\""});
  TTSSchedule back("S", "");
  TSubDataLineList source(lines, 1);
  test::TRecordingLog log;
  EXPECT_TRUE(back.ReadSubData(source, ',', &log));
  ASSERT_EQ(back.Points().Count(), 3);
  EXPECT_NEAR(back.Points().Item(2)->Time(), kDay0 + 13.5 * kHour, 1e-9);
  EXPECT_EQ(back.Points().Item(2)->PointType, 2);
  EXPECT_EQ(back.Points().Item(0)->SValue, 1.234F);
  EXPECT_EQ(back.Points().Item(1)->Time(), kDay0);
  EXPECT_EQ(back.Points().Item(0)->TValue, "");
  EXPECT_EQ(back.Points().Item(0)->AValue, "say \"hi\"");
  EXPECT_EQ(back.Suffix, "Num.NPER.N3");
  EXPECT_EQ(log.lines.size(), 3U);
}

// The schedule and subscription records at the file versions where they change: what a
// version carries comes back, what it lacks takes its default; damaged counts fail.
TEST(TimeScheduleTest, BinaryRecordsAtEveryVersionGate) {
  TSmallCase c;
  TTSSchedule* s = c.ps.TimeSchedules().Add(
      NumericSchedule({{kDay0, 10}, {kDay0 + 0.5, 20}}, true, true, 1 + 2.5 * kHour));
  s->Name = "DAILY";
  s->ApplyAsEvents = true;
  s->Points().Item(0)->TValue = "t";
  TSchedSubscription* sub = c.Subscribe("Generator", c.gen, 93, s, -2 * kHour);
  sub->Location = 3;
  sub->Name = "mine";
  for (const int version : {7, 8, 9, 10, 11, 12}) {
    SCOPED_TRACE(version);
    TKyMemoryStream stream;
    c.ps.TimeSchedules().SaveToStream(stream, version);
    c.ps.SchedSubscriptions().SaveToStream(stream, version);
    stream.SetPosition(0);
    TSmallCase d;
    std::string error;
    ASSERT_TRUE(d.ps.TimeSchedules().LoadFromStream(stream, version, &error)) << error;
    // The same object exists in the second case: the subscription binds to it.
    ASSERT_TRUE(d.ps.SchedSubscriptions().LoadFromStream(stream, version, d.ps, d.ps.TimeSchedules(), &error))
        << error;
    EXPECT_EQ(stream.Remaining(), 0);
    const TTSSchedule* r = d.ps.TimeSchedules().Item(0);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->Period, version >= 10 ? 1 + 2.5 * kHour : 1 + 2 * kHour, 1e-12);
    EXPECT_EQ(r->Interpolate, version >= 8);
    EXPECT_EQ(r->ApplyAsEvents, version >= 8);
    EXPECT_EQ(r->Points().Item(0)->TValue, version >= 9 ? "t" : "");
    EXPECT_EQ(r->Points().Item(1)->SValue, 20);
    ASSERT_EQ(d.ps.SchedSubscriptions().Count(), 1);
    const TSchedSubscription* rs = d.ps.SchedSubscriptions().Item(0);
    EXPECT_EQ(rs->Object(), d.gen);
    EXPECT_EQ(rs->Schedule(), r);
    EXPECT_EQ(rs->Location, version >= 8 ? 3 : 0);
    EXPECT_EQ(rs->Name, version >= 12 ? "mine" : "ss1");
    EXPECT_NEAR(rs->TimeShift, version >= 12 ? -2 * kHour : 0, 1e-15);
  }
  // A count beyond the stream fails before anything is made, and the list is unchanged.
  TKyMemoryStream damaged;
  damaged.WriteValue(std::int32_t{100000});
  damaged.SetPosition(0);
  std::string error;
  EXPECT_FALSE(c.ps.TimeSchedules().LoadFromStream(damaged, 10, &error));
  EXPECT_NE(error.find("runs past"), std::string::npos) << error;
  EXPECT_EQ(c.ps.TimeSchedules().Count(), 1);
  damaged.SetPosition(0);
  EXPECT_FALSE(c.ps.SchedSubscriptions().LoadFromStream(damaged, 10, c.ps, c.ps.TimeSchedules(), &error));
  EXPECT_EQ(c.ps.SchedSubscriptions().Count(), 1);
  // A subscription whose schedule the file does not hold is refused by its number, its name
  // and the schedule it names, whatever schedules the case holds already.
  TKyMemoryStream orphan;
  c.ps.SchedSubscriptions().SaveToStream(orphan, 12);
  orphan.SetPosition(0);
  TSmallCase e;
  const TTSScheduleList none;
  EXPECT_FALSE(e.ps.SchedSubscriptions().LoadFromStream(orphan, 12, e.ps, none, &error));
  EXPECT_EQ(error, "schedule subscription 1 (\"mine\") names the schedule \"DAILY\", which the file does not hold");
  EXPECT_EQ(e.ps.SchedSubscriptions().Count(), 0);
}

// Two records of one object, field and location: one of the same schedule is a duplicate
// and dropped, one of another schedule is kept.
TEST(TimeScheduleTest, DuplicateSubscriptionsOfOneFieldOnlyWithinOneSchedule) {
  TSmallCase c;
  TTSSchedule* a = c.ps.TimeSchedules().Add(NumericSchedule({{kDay0, 10}}));
  TTSSchedule* b = c.ps.TimeSchedules().Add(NumericSchedule({{kDay0, 20}, {kDay0 + 1, 5}}));
  for (TTSSchedule* s : {a, a, b}) c.Subscribe("Generator", c.gen, 93, s);
  TKyMemoryStream stream;
  c.ps.TimeSchedules().SaveToStream(stream, 11);
  c.ps.SchedSubscriptions().SaveToStream(stream, 11);
  stream.SetPosition(0);
  TSmallCase d;
  ASSERT_TRUE(d.ps.TimeSchedules().LoadFromStream(stream, 11, nullptr));
  ASSERT_TRUE(d.ps.SchedSubscriptions().LoadFromStream(stream, 11, d.ps, d.ps.TimeSchedules(), nullptr));
  ASSERT_EQ(d.ps.SchedSubscriptions().Count(), 2);
  EXPECT_EQ(d.ps.SchedSubscriptions().Item(1)->Schedule(), d.ps.TimeSchedules().Item(1));
}

// A subscribed generator is deleted: applying the schedules reports the subscription, drops
// it and goes on with the others.
TEST(TimeScheduleTest, DeletedSubscribedGeneratorIsReportedAndDropped) {
  TSmallCase c;
  TGen* other = test::AddTestGen(c.ps, c.bus, "2", 0.1F);
  TTSSchedule* s = c.ps.TimeSchedules().Add(NumericSchedule({{kDay0, 42}}));
  c.Subscribe("Generator", c.gen, 93, s);
  c.Subscribe("Generator", other, 93, s);
  ASSERT_TRUE(c.ps.DeleteGen(c.gen));
  test::TRecordingLog log;
  EXPECT_TRUE(ApplyAt(c.ps, kDay0, &log));
  ASSERT_EQ(c.ps.SchedSubscriptions().Count(), 1);
  EXPECT_EQ(c.ps.SchedSubscriptions().Item(0)->Object(), other);
  EXPECT_EQ(log.Count("ss1"), 1);
  EXPECT_EQ(other->SGGetField(93, 0, 0, 1), "42.0");
  // A deleted schedule drops its subscriptions the same way.
  c.ps.TimeSchedules().Remove(s);
  EXPECT_TRUE(ApplyAt(c.ps, kDay0, &log));
  EXPECT_EQ(c.ps.SchedSubscriptions().Count(), 0);
}

}  // namespace time_schedule_test
}  // namespace ky
