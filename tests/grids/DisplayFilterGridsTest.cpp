// The display filter grids: every group is listed even when hidden, the Shown column is set
// to all whatever the edit rights and asks every display to apply the filters, the owner
// filter grid offers no Insert or Delete, and its save writes the whole settings section.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/GroupGrids.h"
#include "grids/filters/DisplayFilterGrids.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "support/TestTempPath.h"

namespace ky::case_grid_test {
namespace {

class DisplayFilterGridsTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    SetGridRefreshAllDisplaysHook([this] { ++refreshAll_; });
  }
  void TearDown() override {
    SetGridRefreshAllDisplaysHook(nullptr);
    CaseGridTest::TearDown();
  }
  static int ShownColumn(const TKyStringGrid& grid) {
    return grid.FindColumn(*FindFieldTypeByVariableName("BGDisplayFilter"), 0);
  }
  int refreshAll_ = 0;
};

TEST_F(DisplayFilterGridsTest, ShownSetToAllInRunModeWithoutEditRightsHidesTheGroupsButKeepsTheirRows) {
  ASSERT_NE(KyInsertOwner(*ps_, 4, "Four"), nullptr);
  auto areas = Make<TKyAreaFilterStringGrid>(ps_.get());
  auto zones = Make<TKyZoneFilterStringGrid>(ps_.get());
  auto owners = Make<TKyOwnerFilterStringGrid>(ps_.get());
  SetRunMode(true);
  ps_->SetModelMode(1, false);
  ASSERT_LT(areas->CanEditCells(), 1);
  for (TKyStringGrid* grid : std::initializer_list<TKyStringGrid*>{areas.get(), zones.get(), owners.get()}) {
    const int col = ShownColumn(*grid);
    ASSERT_GE(col, 1);
    const int before = refreshAll_;
    grid->SetColumnToAll(false, col, true);
    EXPECT_EQ(refreshAll_, before + 1);
  }
  for (const TArea* area : ps_->Areas()) EXPECT_FALSE(area->GetFilterIncluded());
  for (const TZone* zone : ps_->Zones()) EXPECT_FALSE(zone->GetFilterIncluded());
  EXPECT_FALSE(ps_->Owners().FindOwner(4)->GetShown());
  // Hidden groups are still listed, so that they can be shown again.
  areas->RefreshData();
  zones->RefreshData();
  EXPECT_EQ(areas->RecordCount(), 2);
  EXPECT_EQ(zones->RecordCount(), 3);
  ps_->SetModelMode(0, false);
  SetRunMode(false);

  KySetAllDisplayFiltersShown(*ps_);
  for (const TArea* area : ps_->Areas()) EXPECT_TRUE(area->GetFilterIncluded());
  for (const TZone* zone : ps_->Zones()) EXPECT_TRUE(zone->GetFilterIncluded());
  EXPECT_TRUE(ps_->Owners().FindOwner(4)->GetShown());
}

// Drawing a grid asks each toggle cell whether it toggles; the question changes nothing, so a
// grid shown leaves the case unmodified (the next case opened asks no question about saving),
// while a toggle clicked marks it.
TEST_F(DisplayFilterGridsTest, DrawingToggleCellsLeavesTheCaseUnmodifiedAndAToggleMarksIt) {
  ASSERT_NE(KyInsertOwner(*ps_, 4, "Four"), nullptr);
  std::vector<std::pair<const char*, std::unique_ptr<TKyStringGrid>>> grids;
  grids.emplace_back("area filters", Make<TKyAreaFilterStringGrid>(ps_.get()));
  grids.emplace_back("zone filters", Make<TKyZoneFilterStringGrid>(ps_.get()));
  grids.emplace_back("owner filters", Make<TKyOwnerFilterStringGrid>(ps_.get()));
  grids.emplace_back("areas", Make<TKyAreaStringGrid>(ps_.get()));
  grids.emplace_back("generators", Make<TKyGenStringGrid>(ps_.get()));
  for (auto& [name, grid] : grids) {
    ps_->SetModified(false);
    ASSERT_GE(grid->RecordCount(), 1) << name;
    int toggles = 0;
    for (int row = 1; row <= grid->RecordCount(); ++row)
      for (int col = 0; col < grid->ColCount(); ++col) {
        grid->CellStyle(col, row);
        toggles += grid->IsToggleCell(col, row, false);
      }
    EXPECT_GT(toggles, 0) << name;
    EXPECT_FALSE(ps_->GetModified()) << name;
  }
  ps_->SetModified(false);
  TKyStringGrid& areas = *grids.front().second;
  areas.ToggleCell(ShownColumn(areas), 1);
  EXPECT_TRUE(ps_->GetModified());
}

TEST_F(DisplayFilterGridsTest, TheOwnerFilterGridOffersNoInsertOrDeleteAndSavesTheWholeSection) {
  ASSERT_NE(KyInsertOwner(*ps_, 4, "Four"), nullptr);
  auto owners = Make<TKyOwnerFilterStringGrid>(ps_.get());
  owners->PrepareLocalMenu();
  for (const char* key : {"KYS_PMI_Insert", "KYS_PMI_Delete"}) {
    const TKyMenuItem* item = owners->MenuItem(key);
    EXPECT_TRUE(!item || !item->Visible) << key;
  }
  auto areas = Make<TKyAreaFilterStringGrid>(ps_.get());
  EXPECT_NE(areas->MenuItem("KYS_PMI_FiltersettingsinTessarine6or7format:save"), nullptr);
  EXPECT_NE(areas->MenuItem("KYS_PMI_FiltersettingsinTessarine6or7format:load"), nullptr);

  const std::filesystem::path file = ky::test::UniqueTempPath("ky_filter_section_test.aux");
  std::string error;
  ASSERT_TRUE(KySaveFilterSettingsSection(*ps_, file.string(), error)) << error;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(file);
  for (const char* block : {"THE FOLLOWING SECTION AREA/ZONE/OWNER FILTER SETTINGS", "DATA (Area", "DATA (Zone",
                            "DATA (Owner"})
    EXPECT_NE(text.str().find(block), std::string::npos) << block;
}

}  // namespace
}  // namespace ky::case_grid_test
