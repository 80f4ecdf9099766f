// MW transactions: the weekly schedule, the fields, wheeling and prices, and the case's
// list feeding the areas' scheduled interchange.
#include <gtest/gtest.h>

#include <string>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/groups/Area.h"
#include "network/groups/MWTransaction.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"

namespace ky {
namespace mw_transaction_test {

// Times of day are given in seconds, so 22 * kHour is 79200, or 22:00.
constexpr double kHour = 3600.0;
// Days run from Monday at 0 to Sunday at 6, so a window from Friday (4) to Monday (0) has an end
// below its start and wraps over the end of the week.
constexpr int kMonday = 0, kFriday = 4, kSaturday = 5, kSunday = 6;

// Areas 1, 2 and 3 with a bus each; the simulation clock put back afterwards.
class MWTransactionTest : public ::testing::Test {
 protected:
  // The simulation clock is static and outlives each test, so it is saved before a test can move
  // it. Each bus carries its own number as its area number, which is how areas 1 to 3 come to
  // exist for Area(n).
  void SetUp() override {
    savedDay_ = TTesSimulationOptions::getCurrentDay();
    savedTime_ = TTesSimulationOptions::getCurrentTime();
    savedStart_ = TTesSimulationOptions::getStartDay();
    for (int n = 1; n <= 3; ++n) test::AddTestBus(ps_, n, test::TTestBus().InArea(n));
  }
  void TearDown() override {
    std::string message;
    TTesSimulationOptions::setCurrentDay(savedDay_, message);
    TTesSimulationOptions::setCurrentTime(savedTime_, message);
    TTesSimulationOptions::setStartDay(savedStart_, message);
  }
  TArea* Area(int n) { return ps_.GetAreaByNumber(n); }
  // The amount is per unit, not MW. A positive amount flows from area 1 to area 2. The case holds
  // the transaction in its list, so the tests never delete the returned pointer themselves.
  TMWTransaction* New(float mw) { return ps_.NewMWTransaction(Area(1), Area(2), mw); }
  // The day and the seconds are set separately. The seconds may run past one day, as the validity
  // test shows.
  static void SetClock(int day, double seconds) {
    std::string message;
    TTesSimulationOptions::setCurrentDay(day, message);
    TTesSimulationOptions::setCurrentTime(seconds, message);
  }

  TOPFSystem ps_{"Transactions"};
  int savedDay_ = 0;
  long double savedTime_ = 0;
  int savedStart_ = 0;
};

// Each row gives the expected result as a fraction of the 2.0 amount, so one number checks both
// the scheduled amount and the active flag.
TEST_F(MWTransactionTest, WeeklySchedule) {
  const struct {
    const char* What;
    std::uint8_t Kind;
    int StartDay, EndDay;
    double Start, End, Ramp;
    bool Enabled;
    int Day;
    double Time;
    double Expected;  // fraction of the amount
  } rows[] = {
      {"no window: always", KyMWTRSpecifiedDays, 3, 3, 0, 0, 0, true, kSunday, 5 * kHour, 1},
      {"no window, every day", KyMWTREveryDay, 0, 0, 0, 0, 0, true, kMonday, 0, 1},
      {"disabled", KyMWTRAlwaysOn, 0, 0, 0, 0, 0, false, kMonday, 0, 0},
      {"Fri 22:00 to Mon 06:00 on Sunday", KyMWTRSpecifiedDays, kFriday, kMonday, 22 * kHour,
       6 * kHour, 0, true, kSunday, 12 * kHour, 1},
      {"... on Monday 05:00", KyMWTRSpecifiedDays, kFriday, kMonday, 22 * kHour, 6 * kHour, 0,
       true, kMonday, 5 * kHour, 1},
      {"... on Monday 07:00", KyMWTRSpecifiedDays, kFriday, kMonday, 22 * kHour, 6 * kHour, 0,
       true, kMonday, 7 * kHour, 0},
      {"... on Friday 21:00", KyMWTRSpecifiedDays, kFriday, kMonday, 22 * kHour, 6 * kHour, 0,
       true, kFriday, 21 * kHour, 0},
      {"ramp: 15 min after the start", KyMWTREveryDay, 0, 0, 8 * kHour, 16 * kHour, 1800, true,
       kMonday, 8.25 * kHour, 0.5},
      {"ramp: 15 min after the end", KyMWTREveryDay, 0, 0, 8 * kHour, 16 * kHour, 1800, true,
       kMonday, 16.25 * kHour, 0.5},
      {"ramp: 30 min after the end", KyMWTREveryDay, 0, 0, 8 * kHour, 16 * kHour, 1800, true,
       kMonday, 16.5 * kHour, 0},
      {"weekdays on Saturday", KyMWTRWeekdays, 0, 0, 1, 86399, 0, true, kSaturday, 10 * kHour, 0},
      {"weekdays on Sunday", KyMWTRWeekdays, 0, 0, 1, 86399, 0, true, kSunday, 10 * kHour, 0},
      {"weekdays on Friday", KyMWTRWeekdays, 0, 0, 1, 86399, 0, true, kFriday, 10 * kHour, 1},
      {"weekends on Monday", KyMWTRWeekends, 0, 0, 1, 86399, 0, true, kMonday, 10 * kHour, 0},
      {"weekends on Friday", KyMWTRWeekends, 0, 0, 1, 86399, 0, true, kFriday, 10 * kHour, 0},
      {"weekends on Sunday", KyMWTRWeekends, 0, 0, 1, 86399, 0, true, kSunday, 10 * kHour, 1},
  };
  for (const auto& r : rows) {
    // Built on the stack and not through NewMWTransaction, so the row's transaction never enters
    // the case's list and starts with fresh settings.
    TMWTransaction t(&ps_, Area(1), Area(2), 2.0F);
    t.SetScheduleKind(r.Kind);
    t.SetDays(r.StartDay, r.EndDay);
    t.SetTimes(r.Start, r.End);
    // The ramp is in seconds: 1800 is half an hour. At 08:15 a window starting at 08:00 is 900 of
    // 1800 seconds into its ramp, which gives half of 2.0. The ramp down starts at the end time,
    // so at 16:15 half is still flowing and at 16:30 nothing is.
    t.SetRamp(static_cast<float>(r.Ramp));
    t.SetEnabled(r.Enabled);
    EXPECT_NEAR(t.GetScheduledMW(r.Day, r.Time), 2.0 * r.Expected, 1e-9) << r.What;
    // A transaction counts as active for the whole of its ramp, including the part after the end
    // time.
    EXPECT_EQ(t.IsActive(r.Day, r.Time), r.Expected > 0) << r.What;
  }
}

TEST_F(MWTransactionTest, ValidityFollowsTheSimulationClock) {
  // No schedule kind is set here: a new transaction starts with specified days, so the start and
  // end day take effect at once.
  TMWTransaction* t = New(1.0F);
  t->SetDays(kFriday, kMonday);
  t->SetTimes(22 * kHour, 6 * kHour);
  std::string reason;
  SetClock(kSunday, 3 * kHour);
  EXPECT_EQ(t->CheckValidity(0, 0, 0, reason), 1);
  // Whole days in the seconds drop out: 288000 less 3 * 86400 leaves 28800, or 08:00, and the
  // weekday comes from the day alone. That is two hours after the window's end at 06:00.
  SetClock(kMonday, 3 * 86400 + 8 * kHour);  // the time within the week: Monday 08:00
  EXPECT_EQ(t->CheckValidity(0, 0, 0, reason), 0);
  EXPECT_EQ(reason, "Transaction is not currently active");
  // The clock goes back inside the window, so disabling is the sole cause of the refusal that
  // follows. It gives the same reason text as being outside the window.
  SetClock(kSunday, 3 * kHour);
  t->SetEnabled(false);
  EXPECT_EQ(t->CheckValidity(0, 0, 0, reason), 0);
  EXPECT_EQ(reason, "Transaction is not currently active");
}

// The rows run in order on one transaction and depend on what earlier rows left behind. "Xmas" is
// expected to show Weekdays because "Wednesdays" set it just before, and "later" keeps the 22:30
// of the row above, so reordering rows changes the expected values.
TEST_F(MWTransactionTest, FieldEntries) {
  TMWTransaction* t = New(-1.5F);
  const double base = GetDisplaySBase();
  const struct {
    std::uint16_t Field;
    int Location;
    const char* Entry;
    const char* Shown;
  } rows[] = {
      {KyFieldMWTRDayType, 0, "weekends", "Weekends"},
      {KyFieldMWTRDayType, 0, "Wednesdays", "Weekdays"},
      {KyFieldMWTRDayType, 0, "Xmas", "Weekdays"},
      {KyFieldMWTRDayType, 0, " always", "Always On"},
      {KyFieldMWTRDayType, 0, "every", "Every Day"},
      {KyFieldMWTRDayType, 0, "s", "Specified Days"},
      {KyFieldMWTRStartDay, 0, "friday", "Friday"},
      {KyFieldMWTRStartDay, 0, "su", "Sunday"},
      {KyFieldMWTRStartDay, 0, " Sunday", "Monday"},  // the first two characters decide
      {KyFieldMWTREndDay, 0, "Th", "Thursday"},
      {KyFieldMWTRStart, 0, "22:30", "22:30"},
      {KyFieldMWTRStart, 0, "later", "22:30"},
      {KyFieldMWTREnd, 0, "6:05", "06:05"},
      {KyFieldMWTRTransType, 0, " non", "Non-firm"},
      {KyFieldMWTRTransType, 0, "maybe", "Non-firm"},
      {KyFieldMWTRTransType, 0, "firm", "Firm"},
      {KyFieldMWTREnabled, 0, "no", "NO "},
      {KyFieldMWTRRampTime, 0, "30", "30.00"},
      {KyFieldMWTRAreaNum, 0, "3", "3"},
      {KyFieldMWTRAreaNum, 1, "77", "2"},  // no area 77: unchanged
      {KyFieldMWTRAreaName, 1, "1", "1"},
  };
  for (const auto& r : rows) {
    // PutData returns true even for an entry that changes nothing, such as "Xmas" or area 77, so
    // the shown text has to tell whether the entry was taken.
    EXPECT_TRUE(t->PutData(r.Field, r.Entry, r.Location)) << r.Entry;
    // Both sides are trimmed because fields may be padded, as the enabled field's "NO " is.
    EXPECT_EQ(TrimCopy(t->SGGetField(r.Field, r.Location, 0, 2)), TrimCopy(r.Shown))
        << r.Field << " " << r.Entry;
  }
  // The ramp field takes minutes while the stored ramp is in seconds: 30 became 1800.
  EXPECT_FLOAT_EQ(t->GetRamp(), 1800.0F);
  EXPECT_EQ(t->GetFirstArea(), Area(3));
  EXPECT_EQ(t->GetSecondArea(), Area(1));
  // The amount shows its magnitude; an entry sets it.
  EXPECT_EQ(t->SGGetField(KyFieldMWTRSched, 0, 0, 1), "150.0");
  EXPECT_TRUE(t->PutData(KyFieldMWTRSched, "40"));
  // The entry is in MW and is stored per unit, so 40 becomes 0.4 on a base of 100. The result is
  // positive although the amount before was -1.5.
  EXPECT_NEAR(t->GetMW(), 40 / base, 1e-6);
  EXPECT_EQ(t->EnterAuthorityLevel(KyFieldMWTRAreaNum, 1), KyAuthorityKeyField);
  EXPECT_EQ(t->EnterAuthorityLevel(KyFieldMWTRAct, 0), KyAuthorityNever);
  EXPECT_TRUE(ps_.GetModified());
  // Without both areas the area fields are empty.
  TMWTransaction lonely(&ps_, Area(1), nullptr, 0);
  // Location 0 asks for the first area, which is set, yet the field stays empty because the second
  // area is null.
  EXPECT_EQ(lonely.SGGetField(KyFieldMWTRAreaNum, 0, 0, 0), "");
}

// A toggle steps a field to its next value. For fields with several values the first text receives
// the new value; for firm or non-firm the two texts receive both captions, with their accelerator
// marks.
TEST_F(MWTransactionTest, Toggles) {
  TMWTransaction* t = New(1.0F);
  bool ask = true;
  std::u16string yes;
  std::u16string no;
  t->SetScheduleKind(KyMWTRAlwaysOn);
  ASSERT_TRUE(t->Toggle(KyFieldMWTRDayType, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(t->GetScheduleKind(), KyMWTRSpecifiedDays);
  EXPECT_EQ(yes, u"Specified Days");
  // Sunday is the last day, so the next toggle has to wrap from 6 to 0.
  t->SetDays(kSunday, kSunday);
  ASSERT_TRUE(t->Toggle(KyFieldMWTRStartDay, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(t->GetStartDay(), kMonday);
  EXPECT_EQ(yes, u"Monday");
  // A new transaction starts out firm and enabled, so one toggle of each turns it off.
  ASSERT_TRUE(t->Toggle(KyFieldMWTRTransType, 0, false, false, ask, yes, no, ""));
  EXPECT_FALSE(t->GetFirm());
  EXPECT_EQ(yes, u"&Firm");
  EXPECT_EQ(no, u"&Non-firm");
  ASSERT_TRUE(t->Toggle(KyFieldMWTREnabled, 0, false, false, ask, yes, no, ""));
  EXPECT_FALSE(t->GetEnabled());
}

TEST_F(MWTransactionTest, WheelingAndPrices) {
  TMWTransaction* t = New(1.0F);
  // The areas are added as 3, then 2, while the list keeps them by number, so an index into the
  // wheels does not follow the order of adding.
  t->AddWheel(Area(3), 3.0F);
  t->AddWheel(Area(2), 2.0F);
  ASSERT_EQ(t->GetWheelCount(), 2);
  EXPECT_EQ(t->GetWheels()[0]->GetAreaNumber(), 2);  // ascending area number
  EXPECT_EQ(t->GetWheels()[0]->GetTransactionArea(), Area(2)->GetTableIndex());
  // The tariff field of the transaction is the sum over its wheeling areas: 3.0 + 2.0.
  EXPECT_EQ(t->SGGetField(KyFieldWheelTariff, 0, 0, 1), "5.0");
  EXPECT_EQ(t->SGGetField(KyFieldWheelNumAreas, 0, 0, 0), "2");
  // The other price follows by the wheeling cost, both in currency per MWh.
  ASSERT_TRUE(t->PutData(KyFieldMWTRBuy, "50"));
  // Entering the buy price sets the sell price to 50 - 5 = 45. Entering the sell price below works
  // the other way: 30 + 5 = 35.
  EXPECT_EQ(t->SGGetField(KyFieldMWTRSell, 0, 0, 2), "45.00");
  ASSERT_TRUE(t->PutData(KyFieldMWTRSell, "30"));
  EXPECT_EQ(t->SGGetField(KyFieldMWTRBuy, 0, 0, 2), "35.00");
  // The stored price is the shown one times the system base, so 35 per MWh is held as 3500 on a
  // base of 100.
  EXPECT_NEAR(t->GetBuyPrice(), 35 * GetDisplaySBase(), 1e-3);
  // A wheeling tariff is written as shown.
  EXPECT_TRUE(t->GetWheels()[1]->PutData(KyFieldWheelTariff, "4.5"));
  // Unlike the buy and sell prices, the tariff is not multiplied by the base.
  EXPECT_FLOAT_EQ(t->GetWheels()[1]->GetTariff(), 4.5F);
  EXPECT_EQ(t->GetWheels()[1]->SGGetField(KyFieldBGName, 0, 0, 0), "3");

  EXPECT_EQ(t->GetOtherArea(Area(1)), Area(2));
  // Area 3 wheels this transaction but is neither of its two ends, so it has no other area.
  EXPECT_EQ(t->GetOtherArea(Area(3)), nullptr);

  TMWTransaction copy(&ps_, nullptr, nullptr, 0);
  // The copy starts with no areas and takes both ends, the wheeling and the prices from the
  // source.
  copy.Assign(*t);
  EXPECT_EQ(copy.GetFirstArea(), Area(1));
  ASSERT_EQ(copy.GetWheelCount(), 2);
  EXPECT_EQ(copy.GetWheels()[1]->GetArea(), Area(3));
  // The copied wheels must point back to the copy. Pointing at the source would tie them to a
  // transaction that may be deleted first.
  EXPECT_EQ(copy.GetWheels()[1]->GetTransaction(), &copy);
  EXPECT_FLOAT_EQ(copy.GetBuyPrice(), t->GetBuyPrice());
}

TEST_F(MWTransactionTest, AreasScheduleTheActiveTransactions) {
  std::string message;
  // The start day is the origin for the seconds passed to the interchange calls below; they are
  // counted from 00:00 on that day.
  TTesSimulationOptions::setStartDay(kFriday, message);
  TMWTransaction* weekend = New(1.0F);  // area 1 to area 2
  weekend->SetDays(kFriday, kMonday);
  weekend->SetTimes(22 * kHour, 6 * kHour);
  TMWTransaction* daily = ps_.NewMWTransaction(Area(2), Area(3), 0.25F);
  daily->SetScheduleKind(KyMWTREveryDay);
  daily->SetTimes(8 * kHour, 20 * kHour);
  EXPECT_EQ(ps_.MWTransactions().front().get(), daily);  // the newest first

  // Two days and two hours after Friday 00:00: Sunday 02:00.
  EXPECT_TRUE(ps_.UpdateTransactionInterchange(2 * 86400 + 2 * kHour));
  EXPECT_EQ(TTesSimulationOptions::getCurrentDay(), kSunday);
  EXPECT_NEAR(static_cast<double>(TTesSimulationOptions::getCurrentTime()), 2 * kHour, 1e-9);
  // At Sunday 02:00 the weekend window is open and the daily one, 08:00 to 20:00, is not. The
  // sending area counts the amount as positive and the receiving area as negative.
  EXPECT_DOUBLE_EQ(Area(1)->GetMWTransactionSchedule(), 1.0);
  EXPECT_DOUBLE_EQ(Area(2)->GetMWTransactionSchedule(), -1.0);
  EXPECT_DOUBLE_EQ(Area(3)->GetMWTransactionSchedule(), 0.0);
  Area(1)->SetUnspecifiedInterchange(0.5);
  // The total adds the unspecified part to the transactions: 1.0 + 0.5.
  EXPECT_DOUBLE_EQ(Area(1)->GetTotalScheduledInterchange(), 1.5);

  // Sunday 10:00: both run.
  EXPECT_TRUE(ps_.SetTimeAndTransactionInterchange(2 * 86400 + 10 * kHour));
  // Area 2 receives 1.0 from area 1 and sends 0.25 to area 3, so its net is -0.75.
  EXPECT_DOUBLE_EQ(Area(2)->GetMWTransactionSchedule(), -0.75);
  EXPECT_DOUBLE_EQ(Area(3)->GetMWTransactionSchedule(), -0.25);
  // Both transactions still run at 11:00, so no area's schedule changes and the call returns
  // false.
  EXPECT_FALSE(ps_.SetTimeAndTransactionInterchange(2 * 86400 + 11 * kHour));
}

TEST_F(MWTransactionTest, TheListForgetsWhatLeaves) {
  TMWTransaction* t = New(1.0F);
  t->AddWheel(Area(3), 1.0F);
  TMWTransaction stranger(&ps_, Area(1), Area(2), 0);
  // The stranger names the same areas but was never put in the list. Deleting goes by identity and
  // returns 0, leaving the stack object and the list as they were.
  EXPECT_EQ(ps_.DeleteTransaction(&stranger), 0);
  EXPECT_EQ(ps_.MWTransactions().size(), 1U);
  // An area that leaves the case is dropped from the transactions and their wheeling.
  TBus* bus3 = ps_.GetBusByNumber(3);
  // Area 3 is emptied of its bus before it is deleted.
  ps_.MoveBusToArea(bus3, Area(2), true, false, false);
  ASSERT_TRUE(ps_.DeleteArea(Area(3)));
  EXPECT_EQ(t->GetWheelCount(), 0);
  // A transaction of an empty area goes with RemoveTransactionsOfEmptyAreas.
  TMWTransaction* empty = ps_.NewMWTransaction(Area(1), nullptr, 0);
  EXPECT_TRUE(ps_.RemoveTransactionsOfEmptyAreas());
  ASSERT_EQ(ps_.MWTransactions().size(), 1U);
  // The removed transaction is compared by address alone; the pointer must not be followed after
  // the removal.
  EXPECT_NE(ps_.MWTransactions().front().get(), empty);
  EXPECT_EQ(ps_.DeleteTransaction(t), 1);
  EXPECT_TRUE(ps_.MWTransactions().empty());
}

TEST_F(MWTransactionTest, DeletingTheEmptyAreasDeletesTheirTransactions) {
  TMWTransaction* kept = New(1.0F);
  // Area 3 is merely a wheeling area here, so the transaction survives and loses the wheel. The
  // next two transactions have area 3 as an end, once as sender and once as receiver, and both go
  // with it.
  kept->AddWheel(Area(3), 1.0F);
  ps_.NewMWTransaction(Area(3), Area(1), 0.5F);
  ps_.NewMWTransaction(Area(2), Area(3), 0.25F);
  ps_.MoveBusToArea(ps_.GetBusByNumber(3), Area(2), true, false, false);
  ASSERT_TRUE(ps_.DeleteEmptyAreas());
  ASSERT_EQ(ps_.MWTransactions().size(), 1U);
  EXPECT_EQ(ps_.MWTransactions().front().get(), kept);
  EXPECT_EQ(kept->GetFirstArea(), Area(1));
  EXPECT_EQ(kept->GetSecondArea(), Area(2));
  EXPECT_EQ(kept->GetWheelCount(), 0);
}

}  // namespace mw_transaction_test
}  // namespace ky
