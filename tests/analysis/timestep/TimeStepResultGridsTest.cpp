// The grids of a time-step run's summaries and schedules, without a window: the rows and
// matrix columns they show, deleting through them, and the rows they lock.
#include <gtest/gtest.h>

#include "analysis/timestep/ScheduleEditing.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimeStepResultGrids.h"
#include "analysis/timestep/ScheduleTestData.h"
#include "analysis/timestep/TimeStepTestCase.h"
#include "case/PowerSystem.h"
#include "foundation/DateTime.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace timestep_result_grids_test {

// Builds grids with KyMakeTimeStepResultGrid over a small case and checks, through record counts,
// cell texts and column headers, what a user would see. Binding entries go into the time points
// first, RebuildResultUnions then gathers them, and a grid picks them up when it is refreshed.
// Schedules and subscriptions take the same path from the case into their two grids. Questions
// asked on the way are answered from a queue in the message sink that the fixture installs.
const double kDay = *TryEncodeDate(2026, 6, 1);

class TimeStepResultGridsTest : public testing::Test {
 protected:
  // The sink is a member of the fixture, so TearDown must put the previous one back before the
  // fixture is destroyed.
  void SetUp() override { previous_ = SetKyMessageSink(&sink_); }
  void TearDown() override { SetKyMessageSink(previous_); }
  // Hour 9 becomes kDay + 0.375. The unions are not rebuilt here, so a test calls
  // RebuildResultUnions after its last entry and before it refreshes a grid.
  void AddBinding(int hour, TTRLine* line, const char* contingency, float value) {
    bool added = false;
    c_.list->AddTimePoint(kDay + hour / 24.0, added)->BindingBranches.AddSingleWithText(line, contingency, false, value);
  }

  test::TProgramCaptions captions_;
  test::TTimeStepCase c_;
  test::TQueuedAnswerSink sink_;

 private:
  IKyMessageSink* previous_ = nullptr;
};

TEST_F(TimeStepResultGridsTest, SummaryGridsShowTheRunsBindingLinesAndContingencies) {
  AddBinding(5, c_.line12, "A", 5);
  AddBinding(7, c_.line12, "A", 7);
  AddBinding(9, c_.line12, "Basecase", 3);
  AddBinding(9, c_.line23, "A", 2);
  c_.list->RebuildResultUnions();
  auto list = KyMakeTimeStepResultGrid(KyGridBindLineCTGSummaryList, &c_.ps);
  ASSERT_NE(list, nullptr);
  list->RefreshDisplay();
  // Four entries give three rows, because the values 5 and 7 of line12 under "A" share one: count
  // 2, average (5 + 7) / 2 = 6.
  ASSERT_EQ(list->RecordCount(), 3);
  EXPECT_EQ(list->PasteID(), "Timepoint Binding Line Summary List");
  const auto* first = dynamic_cast<const TKyTimePointSummaryObject*>(list->GetRecord(1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Label, "A");
  EXPECT_EQ(first->Violations, 2);
  EXPECT_FLOAT_EQ(first->LambdaAvg, 6);
  EXPECT_EQ(TrimBlank(list->CellText(1, 9)), "A");
  EXPECT_EQ(TrimBlank(list->CellText(1, 10)), "2");
  EXPECT_EQ(TrimBlank(list->CellText(1, 11)), "6.00");
  // A new point is seen at the next reload; the old records are not read again.
  AddBinding(11, c_.line23, "Basecase", 1);
  c_.list->RebuildResultUnions();
  // Marking comes before RefreshData, which then finds the new pair of line23 and "Basecase" as a
  // fourth row.
  list->MarkRecordsChanged();
  list->RefreshData();
  EXPECT_EQ(list->RecordCount(), 4);

  auto matrix = KyMakeTimeStepResultGrid(KyGridBindLineCTGSummaryMatrix, &c_.ps);
  matrix->RefreshDisplay();
  // The matrix has a row per line, not per pair of line and contingency, so the same entries give
  // two rows here and four in the list.
  EXPECT_EQ(matrix->RecordCount(), 2);
  EXPECT_TRUE(matrix->IsMatrixLayout());
  EXPECT_EQ(matrix->MatrixColCount(), 2);  // "A" and "Basecase"
  const int matrixColumn = matrix->FirstMatrixColumn();
  EXPECT_EQ(WideToUTF8(matrix->GetColHeader(matrixColumn)), "A");
  EXPECT_EQ(WideToUTF8(matrix->GetColHeader(matrixColumn + 1)), "Basecase");
  EXPECT_EQ(WideToUTF8(matrix->GetColHeader(2)), "Number at To Bus");
  // A number that is not one of this factory's grids gives null, so callers have to test the
  // result.
  EXPECT_EQ(KyMakeTimeStepResultGrid(1, &c_.ps), nullptr);
  // No time data: empty grids.
  test::TTimeStepCase empty;
  auto none = KyMakeTimeStepResultGrid(KyGridBindLineCTGSummaryMatrix, &empty.ps);
  none->RefreshDisplay();
  EXPECT_EQ(none->RecordCount(), 0);
  EXPECT_EQ(none->MatrixColCount(), 0);
}

TEST_F(TimeStepResultGridsTest, ScheduleGridsListTheCaseDeleteWithItAndLockInactiveRows) {
  TTSSchedule* one = test::AddTestSchedule(c_, "One", kDay);
  ASSERT_NE(test::AddTestSchedule(c_, "Two", kDay), nullptr);
  ASSERT_EQ(test::SubscribeGenMW(c_, one), 1);
  auto schedules = KyMakeTimeStepResultGrid(KyGridTimeStepSchedules, &c_.ps);
  auto subscriptions = KyMakeTimeStepResultGrid(KyGridSchedSubscriptions, &c_.ps);
  schedules->RefreshDisplay();
  subscriptions->RefreshDisplay();
  EXPECT_EQ(schedules->RecordCount(), 2);
  EXPECT_EQ(subscriptions->RecordCount(), 1);
  EXPECT_EQ(TrimBlank(schedules->CellText(1, 1)), "One");
  std::string reason;
  const std::uint16_t field = subscriptions->FieldTypeOfColumn(1);
  EXPECT_EQ(subscriptions->DisabledReason(1, field, 0, reason), 1);
  // The same cell is asked before and after with no refresh between, so the answer must follow the
  // subscription's present Active flag.
  c_.ps.SchedSubscriptions().Item(0)->Active = false;
  EXPECT_EQ(subscriptions->DisabledReason(1, field, 0, reason), 0);
  // The dialog hooks get the row's place in the case's list.
  int opened = -1;
  auto* grid = dynamic_cast<TKyScheduleStringGrid*>(schedules.get());
  // A new schedule would be recorded as a negative index, so the expected 2 proves both that an
  // existing row was opened and which one.
  grid->ShowScheduleDialog = [&](TPowerSystem&, bool isNew, int index) {
    opened = isNew ? -index : index;
    return KyResultOK;
  };
  grid->SetCurrentCell(1, 2);
  grid->DoShowDialog();
  EXPECT_EQ(opened, 2);
  // Deleting the used schedule through the grid takes its subscription.
  sink_.answers = {KyResultYes, KyResultYes};
  std::vector<TKyObject*> records{schedules->GetRecord(1)};
  schedules->DeleteRecords(records);
  schedules->MarkRecordsChanged();
  schedules->RefreshData();
  // Each grid holds records of its own, so the subscription grid must be marked and refreshed as
  // well, though the deletion went through the other one.
  subscriptions->MarkRecordsChanged();
  subscriptions->RefreshData();
  EXPECT_EQ(schedules->RecordCount(), 1);
  EXPECT_EQ(subscriptions->RecordCount(), 0);
}

}  // namespace timestep_result_grids_test
}  // namespace ky
