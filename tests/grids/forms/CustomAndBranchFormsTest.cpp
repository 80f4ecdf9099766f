// The custom case information window and the branch record windows on the offscreen
// platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "grids/BranchGrids.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/CustomCaseInfoGrid.h"
#include "grids/GridDisplayServices.h"
#include "network/branches/TRLine.h"
#include "grids/forms/BranchGridForms.h"
#include "grids/forms/CustomCaseInfoForm.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/forms/RenderSupport.h"

namespace ky {
namespace custom_branch_forms_test {

using namespace case_grid_test;

using grid_forms_test::Render;

using CustomAndBranchFormsTest = CaseGridTest;

TEST_F(CustomAndBranchFormsTest, SheetsAreAddedRenamedAndDeletedAndTheDefaultSheetGoesOnClose) {
  TCustomCaseInfo& info = *CustomCaseInfoOf(ps_.get());
  {
    TfrmCaseInfoCustom window(nullptr, *ps_);
    ASSERT_EQ(window.tcMatrixNames->count(), 1);
    EXPECT_EQ(window.CurrentSheetName(), KyDefaultCustomSheetName);
    answers_.inputs = {"Voltages"};
    QTest::mouseClick(window.btnNew, Qt::LeftButton);
    EXPECT_EQ(window.tcMatrixNames->count(), 2);
    EXPECT_EQ(window.CurrentSheetName(), "Voltages");
    EXPECT_EQ(window.Grid().Sheet()->Name(), "Voltages");
    // A name in use: asked whether to move there (Yes), no second sheet.
    answers_.inputs = {std::string(KyDefaultCustomSheetName)};
    answers_.answers = {KyResultYes};
    window.NewSheet();
    EXPECT_EQ(window.tcMatrixNames->count(), 2);
    EXPECT_EQ(window.CurrentSheetName(), KyDefaultCustomSheetName);
    window.Grid().PasteCellsText("1\t2", false);
    window.SetMode(1);
    EXPECT_EQ(CustomCaseInfoMode, 1);
    window.SetMode(0);
    window.resize(700, 300);
    Render(window, "custom_case_info");
    // Deleting the sheet shown moves to the other.
    answers_.answers = {KyResultYes};
    window.DeleteSheet();
    EXPECT_EQ(window.tcMatrixNames->count(), 1);
    EXPECT_EQ(window.CurrentSheetName(), "Voltages");
    answers_.answers = {KyResultYes};
    window.DeleteSheet();
    // The last one gone: the default sheet again.
    EXPECT_EQ(window.CurrentSheetName(), KyDefaultCustomSheetName);
  }
  // Closed untouched: the default sheet is gone.
  EXPECT_EQ(info.Sheets().Count(), 0);
}

TEST_F(CustomAndBranchFormsTest, BranchWindowsShowTheirGrids) {
  TBranchRecList state(nullptr, *ps_, TBranchRecList::TKind::State);
  EXPECT_EQ(state.Grid().RecordCount(), 5);
  state.resize(900, 240);
  Render(state, "branch_state");
  TBranchRecList breakers(nullptr, *ps_, TBranchRecList::TKind::DeviceType, KyBranchDeviceBreaker);
  EXPECT_EQ(breakers.Grid().RecordCount(), 0);
  TBranchRecList input(nullptr, *ps_, TBranchRecList::TKind::Input);
  EXPECT_EQ(input.Grid().RecordCount(), 5);
}

}  // namespace custom_branch_forms_test
}  // namespace ky
