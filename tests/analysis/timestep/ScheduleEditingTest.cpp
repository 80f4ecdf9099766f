// The rules of the schedule pages and dialogs: deleting a schedule with its subscriptions,
// the schedule dialog's new schedule, point shifts and save checks, and the subscription
// dialog's object types, field kinds and saves of one or several subscriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/timestep/ScheduleEditing.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimeStepTestCase.h"
#include "case/PowerSystem.h"
#include "foundation/DateTime.h"
#include "foundation/StringClass.h"
#include "network/buses/Gen.h"
#include "objects/FieldTypeTable.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace schedule_editing_test {

// Exercises the editing rules behind the schedule and subscription dialogs without opening a
// dialog. A TKyScheduleEditor or TKySubscriptionEditor takes the user's input, and its Save either
// changes the case or refuses with a message box. The fixture's sink catches those boxes and
// supplies queued answers to questions, so tests clear its list before a step whose boxes they
// count. Schedules must exist before subscriptions can name them, which is why most tests begin
// with AddSchedule. The current time is passed in as a constant, so the default points do not
// depend on the day of the run.
const double kToday = *TryEncodeDate(2026, 6, 1) + 0.4;  // 09:36 on 1 June
// Times are counted in days, so an hour is a 24th.
constexpr double kHour = 1.0 / 24;

// The name must be one the field table knows, since the result of the lookup is dereferenced at
// once.
std::uint16_t Field(const char* name) { return *FindFieldTypeByVariableName(name); }

class ScheduleEditingTest : public testing::Test {
 protected:
  // The sink is a global setting and sink_ dies with the fixture, so the former sink is kept here
  // and put back in TearDown.
  void SetUp() override { previous_ = SetKyMessageSink(&sink_); }
  void TearDown() override { SetKyMessageSink(previous_); }

  // Goes through the editor's own Save, so the schedule gets the four default points and a suffix
  // built from them. A new schedule is appended, which makes the last item the one just saved. The
  // name and suffix together must be free, or the expectation fails.
  TTSSchedule* AddSchedule(const std::string& name, std::uint8_t type = KySchedNumeric) {
    TKyScheduleEditor editor(c_.ps, true, 0, kToday);
    editor.Name = name;
    editor.SetValueType(type);
    TKyScheduleEditor::TFocus focus{};
    EXPECT_TRUE(editor.Save(focus)) << name;
    return c_.ps.TimeSchedules().Item(c_.ps.TimeSchedules().Count() - 1);
  }
  // Builds what the subscription dialog would hand over for generators and their MW field. A test
  // changes the returned copy for other cases.
  TKySubscriptionChoice Choice(TTSSchedule* schedule, std::vector<TKyObject*> objects) {
    TKySubscriptionChoice choice;
    choice.ObjectType = "Generator";
    choice.Objects = std::move(objects);
    choice.Field = Field("GenMW");
    choice.Schedule = schedule;
    return choice;
  }
  // Lists the names in the order the case holds them, so that a comparison shows both which
  // subscriptions are left and that their order is kept.
  std::vector<std::string> SubscriptionNames() const {
    std::vector<std::string> names;
    for (const auto& s : c_.ps.SchedSubscriptions().Items()) names.push_back(s->Name);
    return names;
  }

  test::TProgramCaptions captions_;
  test::TTimeStepCase c_;
  test::TQueuedAnswerSink sink_;

 private:
  IKyMessageSink* previous_ = nullptr;
};

TEST_F(ScheduleEditingTest, ANewScheduleHasFourPointsOfTodayAndItsSuffix) {
  TKyScheduleEditor editor(c_.ps, true, 0, kToday);
  ASSERT_EQ(editor.Points().Count(), 4);
  // The points start at midnight, not at 09:36: floor drops the time of day, and steps of six
  // hours give 0:00, 6:00, 12:00 and 18:00.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(editor.Points().Item(i)->Time(), std::floor(kToday) + 6 * i * kHour, 1e-9);
  // The editor adds nothing to the case before Save, so asking for the next number again still
  // gives the one it used.
  EXPECT_EQ(editor.Name, "Sched" + c_.ps.TimeSchedules().NextDefaultNumber());
  EXPECT_EQ(editor.Suffix(), "Num.NPER.N4");
  editor.Periodic = true;
  editor.Period = {1, 0, 0, 0};
  // The suffix is worked out from the present settings: value kind, period and number of points.
  // Setting a period of one day turns NPER into PER1d0h0m0s, while N4 stays.
  EXPECT_EQ(editor.Suffix(), "Num.PER1d0h0m0s.N4");
  editor.Interpolate = true;
  editor.SetValueType(KySchedText);
  // Text values have nothing between them to interpolate, so changing the type also clears a
  // choice made before.
  EXPECT_FALSE(editor.Interpolate);
  EXPECT_FALSE(editor.InterpolateEnabled());
  // An index naming no schedule opens a new one.
  EXPECT_TRUE(TKyScheduleEditor(c_.ps, false, 7, kToday).IsNew());
}

TEST_F(ScheduleEditingTest, SaveChecksRefuseWithTheirMessageAndFocus) {
  AddSchedule("Taken");
  struct TRow {
    const char* Name;
    bool Periodic;
    TKySpanParts Period;
    const char* ScheduleName;
    bool NoPoints;
    TKyScheduleEditor::TFocus Focus;
    const char* Message;
  };
  // The default points run from 0:00 to 18:00, a span of 18 hours, which the 12-hour period cannot
  // hold. The blank name consists of two spaces, so a test for an empty string alone would let it
  // through. "Taken" clashes because a new schedule gets the same suffix as the one saved above.
  const TRow rows[] = {
      {"period of nothing", true, {0, 0, 0, 0}, "A", false, TKyScheduleEditor::TFocus::Hours, "cannot be 0 days"},
      {"12 h period over an 18 h span", true, {0, 12, 0, 0}, "A", false, TKyScheduleEditor::TFocus::Hours,
       "The period (0 days, 12 hours, 0 minutes, 0 seconds) cannot be smaller than the span of the schedule points (0 days, 18 hours"},
      {"blank name", false, {}, "  ", false, TKyScheduleEditor::TFocus::Name, "specify a schedule name"},
      {"name and suffix taken", false, {}, "Taken", false, TKyScheduleEditor::TFocus::Name, "Taken.Num.NPER.N4 already exists"},
      {"no points", false, {}, "A", true, TKyScheduleEditor::TFocus::None, "No points specified"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    sink_.boxes.clear();
    TKyScheduleEditor editor(c_.ps, true, 0, kToday);
    editor.Name = row.ScheduleName;
    editor.Periodic = row.Periodic;
    editor.Period = row.Period;
    if (row.NoPoints) editor.DeletePoints({0, 1, 2, 3});
    TKyScheduleEditor::TFocus focus{};
    EXPECT_FALSE(editor.Save(focus));
    EXPECT_EQ(focus, row.Focus);
    // One box per save means the checks stop at the first refusal: a period of 0 is also shorter
    // than the 18-hour span, but only the first message appears.
    ASSERT_EQ(sink_.boxes.size(), 1U);
    EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find(row.Message), std::string::npos) << WideToUTF8(sink_.boxes[0].Text);
    // Only "Taken" is there, so no refused save has left a schedule behind.
    EXPECT_EQ(c_.ps.TimeSchedules().Count(), 1);
  }
  // An 18 h period covers the span.
  TKyScheduleEditor editor(c_.ps, true, 0, kToday);
  editor.Periodic = true;
  editor.Period = {0, 18, 0, 0};
  TKyScheduleEditor::TFocus focus{};
  // The period may equal the span; only a smaller one is refused. After the save the editor stands
  // for a stored schedule, so it is no longer new.
  EXPECT_TRUE(editor.Save(focus));
  EXPECT_FALSE(editor.IsNew());
}

TEST_F(ScheduleEditingTest, AnEditThatWouldCloneAnotherScheduleIsRefusedAloud) {
  AddSchedule("Day");
  TTSSchedule* other = AddSchedule("Night");
  // Editing "Day" into the suffix "Night" bears under the same name is no silent no-op.
  other->Name = "Day";
  other->Suffix = "Num.NPER.N5";
  // Indices count from 1 here, so 1 opens "Day", which is Item(0) of the list. The fifth point
  // turns its suffix into Num.NPER.N5, the pair of name and suffix the other schedule now has.
  TKyScheduleEditor editor(c_.ps, false, 1, kToday);
  editor.AddPoint(kToday);
  sink_.boxes.clear();
  TKyScheduleEditor::TFocus focus{};
  EXPECT_FALSE(editor.Save(focus));
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find("already exists"), std::string::npos);
  // The editor works on its own points until a save succeeds, so the stored schedule still has
  // four.
  EXPECT_EQ(c_.ps.TimeSchedules().Item(0)->Points().Count(), 4);
}

TEST_F(ScheduleEditingTest, ShiftsMoveThePointsInTheirOrderAndJumpOverTakenTimes) {
  TKyScheduleEditor editor(c_.ps, true, 0, kToday);
  editor.DeletePoints({0, 1, 2, 3});
  for (int i = 0; i < 4; ++i) editor.AddPoint(kToday);  // 01:00, 02:00, 03:00, 04:00
  const double day = std::floor(kToday);
  auto hours = [&] {
    std::vector<long> h;
    for (int i = 0; i < editor.Points().Count(); ++i)
      h.push_back(std::lround((editor.Points().Item(i)->Time() - day) * 24));
    return h;
  };
  ASSERT_EQ(hours(), (std::vector<long>{1, 2, 3, 4}));
  // The three last points one hour later: the last goes first, nothing collides.
  EXPECT_EQ(editor.ShiftPoints({1, 2, 3}, kHour), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(hours(), (std::vector<long>{1, 3, 4, 5}));
  EXPECT_TRUE(sink_.boxes.empty());
  // A point onto taken times jumps on until it is free.
  EXPECT_EQ(editor.ShiftPoints({3}, -kHour), (std::vector<int>{1}));
  EXPECT_EQ(hours(), (std::vector<long>{1, 2, 3, 4}));
  // From 1, 2, 3, 4 the last chosen point goes first: 3:00 finds 4:00 taken and lands on 5:00,
  // then 2:00 takes 3:00 and 1:00 takes 2:00. The point at 4:00 never moved and holds index 2,
  // hence 0, 1, 3.
  EXPECT_EQ(editor.ShiftPoints({0, 1, 2}, kHour), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(hours(), (std::vector<long>{2, 3, 4, 5}));
  EXPECT_TRUE(sink_.boxes.empty());
  editor.Interpolate = true;
  // All indices refer to the list before the deletion: of 2, 3, 4, 5 only index 1, 3:00, is left.
  // One point leaves nothing to interpolate between, so the option goes off.
  editor.DeletePoints({0, 2, 3});
  EXPECT_EQ(hours(), (std::vector<long>{3}));
  EXPECT_FALSE(editor.Interpolate);
}

TEST_F(ScheduleEditingTest, DeletingAScheduleAsksOnceAndTakesItsSubscriptions) {
  TTSSchedule* used = AddSchedule("Used");
  TTSSchedule* other = AddSchedule("Other");
  TKyObject* gens[4] = {c_.gen, test::AddTestGen(c_.ps, c_.buses[0], "2", 0.1F), test::AddTestGen(c_.ps, c_.buses[2], "3", 0.1F),
                        test::AddTestGen(c_.ps, c_.buses[2], "4", 0.1F)};
  TKySubscriptionEditor editor(c_.ps, nullptr);
  EXPECT_EQ(editor.Save(Choice(other, {gens[0]})), 1);
  // The subscriptions of "Used" become ss2, ss3 and ss5: two neighbours and one after a gap. A
  // deletion that skipped an item after removing one would leave ss3 behind.
  EXPECT_EQ(editor.Save(Choice(used, {gens[1], gens[2]})), 2);
  EXPECT_EQ(editor.Save(Choice(other, {gens[3]})), 1);
  EXPECT_EQ(editor.Save(Choice(used, {gens[3]})), 1);
  ASSERT_EQ(SubscriptionNames(), (std::vector<std::string>{"ss1", "ss2", "ss3", "ss4", "ss5"}));
  // Clears the mark left by the saves above, so that the check further down shows the deletion
  // itself setting it.
  KyCaseTimePoints(c_.ps).SetModified(false);
  sink_.boxes.clear();
  sink_.answers = {KyResultNo};
  EXPECT_FALSE(DeleteScheduleWithSubscriptions(c_.ps, used));
  EXPECT_EQ(c_.ps.SchedSubscriptions().Count(), 5);
  sink_.answers = {KyResultYes};
  EXPECT_TRUE(DeleteScheduleWithSubscriptions(c_.ps, used));
  // Two calls, two boxes: there is one question for the schedule, whatever its number of
  // subscriptions.
  EXPECT_EQ(sink_.boxes.size(), 2U);
  EXPECT_NE(WideToUTF8(sink_.boxes[1].Text).find(" has 3 subscriptions"), std::string::npos);
  EXPECT_EQ(SubscriptionNames(), (std::vector<std::string>{"ss1", "ss4"}));
  EXPECT_EQ(c_.ps.TimeSchedules().Count(), 1);
  EXPECT_TRUE(KyCaseTimePoints(c_.ps).Modified());
  // A schedule no subscription uses goes without a question.
  sink_.boxes.clear();
  EXPECT_TRUE(DeleteScheduleWithSubscriptions(c_.ps, AddSchedule("Lone")));
  EXPECT_TRUE(sink_.boxes.empty());
  // Inactive rows of the subscription grid cannot be edited.
  TSchedSubscription* first = c_.ps.SchedSubscriptions().Item(0);
  EXPECT_TRUE(SubscriptionRowEditable(c_.ps, first));
  first->Active = false;
  EXPECT_FALSE(SubscriptionRowEditable(c_.ps, first));
  // A row with no subscription behind it is editable.
  EXPECT_TRUE(SubscriptionRowEditable(c_.ps, nullptr));
}

TEST_F(ScheduleEditingTest, SubscriptionSavesMakeOnePerObjectAndRefuseDuplicates) {
  TTSSchedule* schedule = AddSchedule("Gens");
  TKyObject* gens[3] = {c_.gen, test::AddTestGen(c_.ps, c_.buses[0], "2", 0.1F), test::AddTestGen(c_.ps, c_.buses[2], "3", 0.1F)};
  TKySubscriptionEditor editor(c_.ps, nullptr);
  // Save returns how many subscriptions it made, here one for each object.
  EXPECT_EQ(editor.Save(Choice(schedule, {gens[0], gens[1], gens[2]})), 3);
  EXPECT_EQ(SubscriptionNames(), (std::vector<std::string>{"ss1", "ss2", "ss3"}));
  sink_.boxes.clear();
  EXPECT_EQ(editor.Save(Choice(schedule, {gens[1]})), 0);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find("already subscribes to the schedule Gens.Num.NPER.N4"), std::string::npos);
  // Another dialog refuses it too (the case holds it).
  EXPECT_EQ(TKySubscriptionEditor(c_.ps, nullptr).Save(Choice(schedule, {gens[2]})), 0);
  EXPECT_EQ(c_.ps.SchedSubscriptions().Count(), 3);
  // The advance of 1 day 2 hours and the edited subscription.
  TKySubscriptionChoice choice = Choice(schedule, {gens[2]});
  choice.Advance = true;
  choice.Shift = {1, 2, 0, 0};
  choice.Multiplier = -1;
  // An advance is stored as a negative shift in days: 1 day and 2 hours give -(1 + 2/24), about
  // -1.083.
  EXPECT_NEAR(TKySubscriptionEditor::TimeShiftOf(choice), -(1 + 2.0 / 24), 1e-12);
  TSchedSubscription* edited = c_.ps.SchedSubscriptions().Item(0);
  // Editing makes no new subscription, so 0 is no sign of refusal here; the changed fields below
  // show that the save took effect.
  EXPECT_EQ(TKySubscriptionEditor(c_.ps, edited).Save(choice), 0);
  EXPECT_EQ(edited->Object(), gens[2]);
  EXPECT_NEAR(edited->TimeShift, -(1 + 2.0 / 24), 1e-12);
  EXPECT_EQ(edited->Multiplier, -1);
  // Refusals before anything is made.
  sink_.boxes.clear();
  choice.Schedule = nullptr;
  EXPECT_EQ(TKySubscriptionEditor(c_.ps, nullptr).Save(choice), 0);
  EXPECT_NE(WideToUTF8(sink_.boxes.back().Text).find("No schedules"), std::string::npos);
  // A minus sign is one complaint; the text is kept.
  sink_.boxes.clear();
  EXPECT_EQ(TKySubscriptionEditor::CheckNumberText(" -1.0 "), 1);
  EXPECT_EQ(TKySubscriptionEditor::CheckNumberText("1.0000"), 0);
}

// Each type lists its objects by their key fields: bus and ID, both ends and circuit, number
// and name.
TEST_F(ScheduleEditingTest, EachTypeListsItsObjectsByTheirKeys) {
  const std::string line = "1, 2, " + TrimBlank(c_.line12->GetCircuit());
  const std::string area = "1 " + TrimBlank(c_.area->GetName());
  const std::string zone = "1 " + TrimBlank(c_.zone->GetName());
  const struct {
    const char* Type;
    const TKyObject* Object;
    std::string Text;
  } rows[] = {{"Generator", c_.gen, "2, 1"},  {"Load", c_.load, "1, 1"},  {"Line/Transformer", c_.line12, line},
              {"Shunt", c_.shunt, "1, 1"},    {"Area", c_.area, area},    {"Zone", c_.zone, zone},
              {"Interface", c_.iface, "1 IF1"}};
  for (const auto& row : rows) {
    const std::vector<TKySubscriptionObject> objects = SubscriptionObjects(c_.ps, row.Type);
    ASSERT_FALSE(objects.empty()) << row.Type;
    // Only the first entry is compared, as a type may list more: the case has two lines.
    EXPECT_EQ(objects.front().Object, row.Object) << row.Type;
    EXPECT_EQ(objects.front().Text, row.Text) << row.Type;
  }
}

TEST_F(ScheduleEditingTest, ObjectTypesFieldKindsAndSchedulesOfAKind) {
  const std::vector<std::string>& types = SubscriptionObjectTypes();
  EXPECT_EQ(types.size(), 10U);
  EXPECT_EQ(types.front(), "Generator");
  EXPECT_EQ(types.back(), "Injection Group");
  EXPECT_EQ(SubscriptionObjects(c_.ps, "Generator").size(), 1U);
  EXPECT_EQ(SubscriptionObjects(c_.ps, "Line/Transformer").size(), 2U);
  EXPECT_EQ(SubscriptionObjects(c_.ps, "Interface").size(), 1U);
  // An unknown type gives an empty list, not an error.
  EXPECT_EQ(SubscriptionObjects(c_.ps, "Nothing").size(), 0U);
  struct TRow {
    const char* Field;
    const TKyObject* Object;
    std::uint8_t Kind;
  };
  const TRow rows[] = {
      {"GenMW", c_.gen, KySchedNumeric},
      {"GenStatus", c_.gen, KySchedBoolean},
      {"BusName", c_.buses[0], KySchedText},  // a name is no Yes/No value
      {"CustomString", c_.gen, KySchedText},
  };
  for (const TRow& r : rows) EXPECT_EQ(SubscriptionFieldValueKind(Field(r.Field), 0, r.Object), r.Kind) << r.Field;
  // The settable fields of a generator hold its MW and not its read-only bus number.
  const std::vector<TKySubscriptionField> fields = SubscriptionFields(*c_.gen);
  auto has = [&](const char* name) {
    // Compares field codes, so both names asked for below must be in the field table, even the one
    // expected to be absent.
    return std::any_of(fields.begin(), fields.end(), [&](const TKySubscriptionField& f) { return f.Field == Field(name); });
  };
  EXPECT_TRUE(has("GenMW"));
  EXPECT_FALSE(has("BusNum"));
  // Asking twice must give the same number of fields; a list that grew from call to call would
  // fail here.
  EXPECT_EQ(SubscriptionFields(*c_.gen).size(), fields.size());
  TTSSchedule* yesNo = AddSchedule("Switch", KySchedBoolean);
  AddSchedule("Level");
  EXPECT_EQ(SchedulesOfKind(c_.ps, KySchedBoolean), (std::vector<TTSSchedule*>{yesNo}));
  // Both schedules are in the case, and each kind finds just its own one.
  EXPECT_EQ(SchedulesOfKind(c_.ps, KySchedNumeric).size(), 1U);
}

}  // namespace schedule_editing_test
}  // namespace ky
