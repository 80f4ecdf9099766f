// The grids of the limit monitoring window: what each mode lists, the limit group grid's
// insert and delete, and the copy between display filters and limit reporting.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "analysis/limitmonitoring/LimitMonitoringGrids.h"
#include "case/LimitSet.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/interfaces/InterfaceCase.h"
#include "objects/FieldTypeTable.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky::test {
namespace limit_monitoring_grids_test {

// Builds a small network case, opens the limit monitoring grids on it and checks their rows, row
// order, menus and the changes their commands make to the case. Made finishes a grid in two steps
// after construction, AfterConstruction and then the first RefreshData, so tests receive it
// filled. A change of mode goes through Show and reaches a grid only at its next RefreshData.
// Grids report back through the shared hooks, while questions and messages land in the queued
// answer sink, where tests set replies beforehand and read the boxes afterwards.
template <class TGrid, class... TArgs>
std::unique_ptr<TGrid> Made(TArgs&&... args) {
  auto grid = std::make_unique<TGrid>(std::forward<TArgs>(args)...);
  grid->AfterConstruction();
  grid->RefreshData();
  return grid;
}

// Records are numbered from 1 up to and including RecordCount, so an empty grid gives an empty
// vector. The pointers are the case's own objects, which lets tests compare identity as well as
// order.
std::vector<const TKyObject*> Rows(const TKyStringGrid& grid) {
  std::vector<const TKyObject*> rows;
  for (int row = 1; row <= grid.RecordCount(); ++row) rows.push_back(grid.GetRecord(row));
  return rows;
}

class LimitMonitoringGridsTest : public InterfaceCaseTest {
 protected:
  // The mode is set before the violation counts are updated. Grids already made are not refreshed
  // here, so callers do that themselves.
  void Show(TLimitElementsShown shown) {
    LimitMonitoringViewOf(ps_).ElementsShown = shown;
    UpdateLimitViolationCounts(ps_);
  }
  TProgramCaptions captions_;
  TQueuedAnswerSinkScope user_;
  TLimitMonitoringGridHooksPtr hooks_ = std::make_shared<TLimitMonitoringGridHooks>();
};

TEST_F(LimitMonitoringGridsTest, TheElementGridsListWhatTheModeShows) {
  TLimitSet* summer = ps_.AddDefaultLimitSet("Summer");
  summer->SetPULimits(0.97F, 1.05F);
  const auto group = static_cast<std::int16_t>(summer->GetNumber());
  ASSERT_TRUE(B(3)->SetLimitGroup(group));
  ASSERT_TRUE(B(4)->SetLimitGroup(group));  // 0.96 pu: low
  // A negative number keeps the bus in the group but switches its monitoring off.
  ASSERT_TRUE(B(5)->SetLimitGroup(static_cast<std::int16_t>(-group)));
  l34_->SetLimitGroup(static_cast<std::int16_t>(-1));
  for (TTRLine* line : {l12_, l12b_, l23_, l34_, l45_, l51_}) line->SetRatingMVA(1, 100.0);
  auto buses = Made<TKyBusMonStringGrid>(&ps_, hooks_);
  auto branches = Made<TKyLineMonStringGrid>(&ps_, hooks_);
  // Before any mode is chosen, all five buses and six branches are listed, including bus 5 and
  // l34_ with their negative groups.
  EXPECT_EQ(buses->RecordCount(), 5);
  EXPECT_EQ(branches->RecordCount(), 6);

  Show(TLimitElementsShown::Monitored);
  buses->RefreshData();
  branches->RefreshData();
  // Highest voltage comes first: bus 3, inside Summer's 0.97 to 1.05, stands ahead of bus 4 at
  // 0.96.
  EXPECT_EQ(Rows(*buses), (std::vector<const TKyObject*>{B(1), B(3), B(2), B(4)}))
      << "bus 5's Monitor flag is off; the monitored buses are sorted by their per-unit voltage";
  EXPECT_EQ(branches->RecordCount(), 5);
  for (const TKyObject* row : Rows(*branches)) EXPECT_NE(row, l34_);
  // No column shows the branches' largest end percent, yet they are sorted by it, highest
  // first, and the layout keeps no sort of its own.
  const std::uint16_t maxPercent = *FindFieldTypeByVariableName("LineMaxPercent");
  // A result below 1 means the grid has no such column.
  ASSERT_LT(branches->FindColumn(maxPercent, 0), 1);
  std::vector<double> percents;
  for (const TKyObject* row : Rows(*branches)) {
    bool valid = false;
    percents.push_back(static_cast<double>(row->SGGetValue(maxPercent, 0, 0, valid)));
  }
  // Ascending when read from the back means descending from the front. Equal percents would pass
  // too, so the next check demands that first and last differ.
  EXPECT_TRUE(std::is_sorted(percents.rbegin(), percents.rend())) << ::testing::PrintToString(percents);
  EXPECT_GT(percents.front(), percents.back());
  EXPECT_EQ(branches->Layout()->GetSortFieldType(), 0);
  EXPECT_EQ(branches->Layout()->AdvancedSort(), nullptr);

  Show(TLimitElementsShown::Violating);
  buses->RefreshData();
  // Bus 3 shares Summer's limits but lies within them, so only bus 4 at 0.96, under the 0.97
  // minimum, is left.
  EXPECT_EQ(Rows(*buses), (std::vector<const TKyObject*>{B(4)}));

  // A disabled group's buses leave the monitored list.
  summer->SetDisabled(true);
  Show(TLimitElementsShown::Monitored);
  buses->RefreshData();
  EXPECT_EQ(Rows(*buses), (std::vector<const TKyObject*>{B(1), B(2)}));
  // Disabling the group leaves the signed number stored on its buses untouched.
  EXPECT_EQ(LimitGroupOfRecord(B(5)), -group);

  // In "All Elements" the case's order, and the layout keeps no sort of its own.
  Show(TLimitElementsShown::All);
  buses->RefreshData();
  EXPECT_EQ(Rows(*buses), (std::vector<const TKyObject*>{B(1), B(2), B(3), B(4), B(5)}));
  EXPECT_EQ(buses->Layout()->GetSortFieldType(), 0);
}

TEST_F(LimitMonitoringGridsTest, TheLimitGroupGridInsertsNewGroupsAndKeepsTheFirst) {
  int told = 0;
  hooks_->GroupsChanged = [&told] { ++told; };
  TLimitSet* summer = ps_.AddDefaultLimitSet("Summer");
  summer->SetLinePercent(0.9F);
  // New0 and New1 are taken in advance, so the insert below has to pick New2.
  ps_.AddDefaultLimitSet("New0");
  ps_.AddDefaultLimitSet("New1");
  auto grid = Made<TKyLimitSetStringGrid>(&ps_, hooks_);
  // The group the case starts with takes row 1, Summer row 2, New0 and New1 rows 3 and 4; an
  // inserted group therefore shows up in row 5.
  ASSERT_EQ(grid->RecordCount(), 4);
  grid->SetCurrentCell(1, 2);
  ASSERT_EQ(grid->GetRecord(2), summer);
  grid->DoInsert();
  ASSERT_EQ(grid->RecordCount(), 5);
  const auto* added = dynamic_cast<const TLimitSet*>(grid->GetRecord(5));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetName(), "New2");
  EXPECT_FLOAT_EQ(added->GetLinePercent(), 0.9F) << "the values of the current row's group";
  EXPECT_EQ(told, 1) << "the window shows the new group list";

  // A selection that begins at the first group is refused with the message.
  grid->ConfirmDeletes = false;
  // The selection reads column, row, column, row: here rows 1 to 2. The refusal covers the whole
  // selection, so Summer in row 2 survives as well and the hook stays silent.
  grid->SetSelection({1, 1, 1, 2});
  grid->DoDelete();
  EXPECT_EQ(ps_.LimitSetCount(), 5);
  ASSERT_EQ(user_.sink.boxes.size(), 1U);
  EXPECT_EQ(user_.sink.boxes[0].Text, u"The first limit group cannot be deleted.");
  EXPECT_EQ(told, 1);
  grid->SetSelection({1, 2, 1, 2});
  grid->DoDelete();
  EXPECT_EQ(ps_.LimitSetCount(), 4);
  EXPECT_EQ(ps_.FindLimitSetByName("Summer"), nullptr);
  EXPECT_EQ(told, 2) << "the window follows a deletion";
}

TEST_F(LimitMonitoringGridsTest, ReportingFromTheFiltersIsAskedFirst) {
  Area(2)->SetFilterIncluded(false);
  auto areas = Made<TKyBGMonElemStringGrid>(&ps_, false, hooks_);
  // Area 2 is outside the display filter, yet this grid still lists it.
  EXPECT_EQ(areas->RecordCount(), 3);
  ASSERT_NE(areas->MenuItem("KYS_PMI_ReportingFilters"), nullptr);
  user_.sink.answers = {KyResultNo};
  areas->ReportingFromFilters();
  EXPECT_TRUE(Area(2)->GetReportLimits()) << "No changes nothing";
  user_.sink.answers = {KyResultYes};
  areas->ReportingFromFilters();
  EXPECT_FALSE(Area(2)->GetReportLimits());
  EXPECT_TRUE(Area(1)->GetReportLimits());
  // One question per call, whether it was answered No or Yes.
  ASSERT_EQ(user_.sink.boxes.size(), 2U);
  EXPECT_NE(user_.sink.boxes[0].Text.find(u"limit monitoring settings.\nEvery"), std::u16string::npos);
  EXPECT_NE(user_.sink.boxes[0].Text.find(u"shows it.\n\nDo you"), std::u16string::npos);

  // Area 2's reporting is already off from the Yes above, so copying back must now exclude areas 1
  // and 2 and leave area 3 included.
  Area(1)->SetReportLimits(false);
  user_.sink.answers = {KyResultYes};
  areas->FiltersFromReporting();
  EXPECT_FALSE(Area(1)->GetFilterIncluded());
  EXPECT_FALSE(Area(2)->GetFilterIncluded());
  EXPECT_TRUE(Area(3)->GetFilterIncluded());
}

TEST_F(LimitMonitoringGridsTest, TheMenusOfferWhatEachGridAllows) {
  auto buses = Made<TKyBusMonStringGrid>(&ps_, hooks_);
  auto branches = Made<TKyLineMonStringGrid>(&ps_, hooks_);
  auto interfaces = Made<TKyInterfaceMonStringGrid>(&ps_, hooks_);
  auto groups = Made<TKyLimitSetStringGrid>(&ps_, hooks_);
  struct TCase {
    TKyStringGrid* grid;
    const char* key;
    bool visible;
  };
  // Hidden commands still exist as menu items, which is why each case first requires a non-null
  // item and only then compares its visibility.
  for (const TCase& t : std::vector<TCase>{{buses.get(), "KYS_PMI_Insert", false},
                                           {buses.get(), "KYS_PMI_Delete", false},
                                           {branches.get(), "KYS_PMI_Insert", false},
                                           {interfaces.get(), "KYS_PMI_Load", false},
                                           {interfaces.get(), "KYS_PMI_AutoInsertInterfaces", false},
                                           {groups.get(), "KYS_PMI_Insert", true},
                                           {groups.get(), "KYS_PMI_Delete", true}}) {
    // The menu is prepared before Visible is read, since visibility is judged for the grid as it
    // stands.
    t.grid->LocalMenu();
    const TKyMenuItem* item = t.grid->MenuItem(t.key);
    ASSERT_NE(item, nullptr) << t.key;
    EXPECT_EQ(item->Visible, t.visible) << t.grid->PasteID() << " " << t.key;
  }
}

}  // namespace limit_monitoring_grids_test
}  // namespace ky::test
