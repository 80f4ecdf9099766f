// The summary, schedule and subscription grids in the grid view, as the time-step form hosts
// them: their rows and headers drawn offscreen (pictures into KY_FORM_IMAGES).
#include <gtest/gtest.h>

#include <cstdlib>

#include "TimeStepDialogsTest.h"
#include "analysis/timestep/ScheduleTestData.h"
#include "analysis/timestep/ScheduleEditing.h"
#include "analysis/timestep/TimeStepResultGrids.h"
#include "foundation/DateTime.h"
#include "grids/forms/KyStringGridView.h"
#include "objects/FieldTypeTable.h"

namespace ky {
namespace timestep_result_grid_views_test {

using TimeStepResultGridViewsTest = test::TimeStepDialogsTest;

// Puts two time points with one binding branch each, and a schedule with one subscription, into a
// single case, then builds four result grids over it in turn. Each grid is refreshed while a view
// is attached, and both the grid and the view's model must then report at least one row.
TEST_F(TimeStepResultGridViewsTest, TheGridsShowTheirRowsInTheView) {
  const double day = *TryEncodeDate(2026, 6, 1);
  bool added = false;
  c_.list->AddTimePoint(day, added)->BindingBranches.AddSingleWithText(c_.line12, "CTG A", false, 5);
  // A day counts as 1.0, so 1.0 / 24 places this point one hour after the first, at 01:00.
  c_.list->AddTimePoint(day + 1.0 / 24, added)->BindingBranches.AddSingleWithText(c_.line12, "Basecase", false, 7);
  // Runs after both points have their branches, so the rebuild covers both.
  c_.list->RebuildResultUnions();
  ASSERT_EQ(test::SubscribeGenMW(c_, test::AddTestSchedule(c_, "Sched1", day)), 1);
  const std::pair<int, const char*> grids[] = {{KyGridBindLineCTGSummaryList, "BindingLineSummaryList"},
                                               {KyGridBindLineCTGSummaryMatrix, "BindingLineSummaryMatrix"},
                                               {KyGridTimeStepSchedules, "Schedules"},
                                               {KyGridSchedSubscriptions, "ScheduleSubscriptions"}};
  for (const auto& [id, name] : grids) {
    SCOPED_TRACE(name);
    auto grid = KyMakeTimeStepResultGrid(id, &c_.ps);
    // Declared after the grid it refers to, so it is destroyed first.
    TKyStringGridView view(*grid);
    grid->RefreshDisplay();
    view.resize(1100, 160);
    EXPECT_GE(grid->RecordCount(), 1);
    EXPECT_GE(view.model()->rowCount(), 1);
    // With the variable set to /tmp/p, the third grid is saved as /tmp/p/Schedules.png; the folder
    // must already exist.
    if (const char* folder = std::getenv("KY_FORM_IMAGES")) {
      view.show();
      view.grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
    }
  }
}

}  // namespace timestep_result_grid_views_test
}  // namespace ky
