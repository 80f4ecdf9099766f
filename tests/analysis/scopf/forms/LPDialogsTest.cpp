// The LP variable and row dialogs on the offscreen platform over a solved random LP, and the
// constraint grid's switch between the full tableau and the basis matrix.
#include "analysis/scopf/forms/LPDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "analysis/opf/LPTestSupport.h"
#include "analysis/opf/lp/LPFieldTypes.h"
#include "analysis/opf/lp/LPTabRow.h"
#include "analysis/opf/lp/LPVariable.h"
#include "analysis/opf/lp/LPVariableKey.h"
#include "analysis/opf/lp/LPVariables.h"
#include "analysis/scopf/LPDetailGrids.h"
#include "analysis/scopf/SCOPFGrids.h"
#include "case/OPFSystem.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace lp_dialogs_test {

using namespace lp_test_support;

class LPDialogsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    lp_ = Build(RandomLP(21, 8, false));
    ASSERT_EQ(lp_.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
  }
  int FirstVariable(bool basic) const {
    for (int j = 1; j <= lp_.Variables->Count(); ++j)
      if (lp_.Variables->Get(j)->IsBasic() == basic) return j;
    return 0;
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"LP"};
  TBuiltLP lp_;
};

// On a basic variable the constraint page has no rows and reads "Basic", "Variable"; on a
// nonbasic one it has a row per constraint. The spin box steps and stays within the variables.
TEST_F(LPDialogsTest, TheVariableDialogShowsOneVariable) {
  const int basic = FirstVariable(true), nonbasic = FirstVariable(false);
  ASSERT_GT(basic, 0);
  ASSERT_GT(nonbasic, 0);
  TLPVariableDlg dialog(nullptr, &ps_, *lp_.Tableau, basic);
  EXPECT_EQ(dialog.windowTitle(), QString("LP Variable Dialog"));
  EXPECT_EQ(dialog.Pages()->tabText(1), QString("Reduced Cost Details by Constraint"));
  EXPECT_EQ(dialog.ByConstraint().RecordCount(), 0);
  EXPECT_EQ(dialog.ByConstraint().CellText(1, 1), "Basic");
  EXPECT_EQ(dialog.ByConstraint().CellText(1, 2), "Variable");
  EXPECT_EQ(dialog.Edit(TLPVariableDlg::VariableIndex)->text(), QString::number(basic));
  EXPECT_FALSE(dialog.Box(TLPVariableDlg::AtBreakPoint)->isEnabled());

  dialog.Spin()->setValue(nonbasic);
  EXPECT_EQ(dialog.Index(), nonbasic);
  const TLPVariable& v = *lp_.Variables->Get(nonbasic);
  EXPECT_EQ(dialog.ByConstraint().RecordCount(), lp_.Tableau->RowCount());
  EXPECT_EQ(dialog.Segments().RecordCount(), v.SegmentCount());
  EXPECT_EQ(dialog.Edit(TLPVariableDlg::SegmentCount)->text(), QString::number(v.SegmentCount()));
  EXPECT_EQ(dialog.Edit(TLPVariableDlg::NonBasicPosition)->text(), QString::number(v.NonBasicPosition()));
  EXPECT_NEAR(dialog.Edit(TLPVariableDlg::Value)->text().toDouble(), v.Value(), 1e-5);
  EXPECT_EQ(dialog.Box(TLPVariableDlg::CanMoveUp)->isChecked(), v.CanMoveUp());
  dialog.ShowVariable(lp_.Variables->Count() + 5);
  EXPECT_EQ(dialog.Index(), lp_.Variables->Count());
}

// The row dialog lends its vector of the row's coefficients to the tableau's (rebuilt) key list
// while open and gives the list its own back when it closes, so that no list points into a
// closed dialog; a row beyond the rows shows nothing.
TEST_F(LPDialogsTest, TheRowDialogLendsItsCoefficientsWhileOpen) {
  {
    TLPRowDlg dialog(nullptr, &ps_, *lp_.Tableau, 2);
    EXPECT_EQ(dialog.windowTitle(), QString("LP Tableau Row Dialog"));
    const TLPVariableKeyList* keys = lp_.Tableau->VariableKeyList();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->DisplayVector(), &dialog.Coefficients());
    EXPECT_EQ(dialog.ControlGrid().RecordCount(), keys->Count());
    const TLPTabRow& row = *lp_.Tableau->GetRow(2);
    for (int j = 1; j <= lp_.Variables->Count(); ++j) {
      EXPECT_EQ(dialog.Coefficients().Get(j), row.Coefficient(j)) << j;
      EXPECT_FLOAT_EQ(static_cast<float>(keys->KeyValue(j - 1)), static_cast<float>(row.Coefficient(j))) << j;
    }
    EXPECT_EQ(dialog.MarginalCostGrid().Row(), 2);
    EXPECT_NEAR(dialog.Edit(TLPRowDlg::MarginalCost)->text().toDouble(), row.MarginalCost(), 1e-4);
    EXPECT_EQ(dialog.Edit(TLPRowDlg::SlackIndex)->text(), QString::number(row.SlackIndex()));
    dialog.Spin()->setValue(3);
    EXPECT_EQ(dialog.Row(), 3);
    EXPECT_EQ(dialog.Edit(TLPRowDlg::RowNumber)->text(), QString("3"));
    dialog.ShowRow(lp_.Tableau->RowCount() + 1);
    EXPECT_TRUE(dialog.Edit(TLPRowDlg::Name)->text().isEmpty());
  }
  EXPECT_EQ(lp_.Tableau->VariableKeyList()->DisplayVector(), nullptr);
}

// The dialogs show their grids through the layouts of the grid that opens them (2000-2002 and
// 2010-2011), so a column the user widened in one dialog stays wide in the next.
TEST_F(LPDialogsTest, TheDialogsKeepTheirLayoutsInTheOpeningGrid) {
  TLPVariableGrid variables(&ps_, false);
  TPSLPConstraintGrid rows(&ps_, false);
  const std::array<TKyStringGridCust*, 3> v = variables.DialogLayouts();
  const std::array<TKyStringGridCust*, 2> r = rows.DialogLayouts();
  struct TRow {
    TKyStringGridCust* Layout;
    int ID;
    const TKyObjectClass* RecordClass;
  };
  for (const TRow row : {TRow{v[0], 2000, &TLPVariableCostSegment::StaticClass()},
                         TRow{v[1], 2001, &TLPTabRow::StaticClass()}, TRow{v[2], 2002, &TLPTabRow::StaticClass()},
                         TRow{r[0], 2010, &TLPTabRow::StaticClass()},
                         TRow{r[1], 2011, &TLPVariableKey::StaticClass()}}) {
    ASSERT_NE(row.Layout, nullptr) << row.ID;
    EXPECT_EQ(row.Layout->GridTypeID(), row.ID);
    EXPECT_EQ(row.Layout->RecordClass(), row.RecordClass) << row.ID;
  }
  const int nonbasic = FirstVariable(false);
  {
    TLPVariableDlg dialog(nullptr, &ps_, *lp_.Tableau, nonbasic, v);
    EXPECT_EQ(dialog.Segments().Layout(), v[0]);
    EXPECT_EQ(dialog.ByConstraint().Layout(), v[1]);
    EXPECT_EQ(dialog.ByBasicVariable().Layout(), v[2]);
    dialog.ByConstraint().ResizeColumn(1, 211);
  }
  {
    TLPVariableDlg dialog(nullptr, &ps_, *lp_.Tableau, nonbasic, v);
    EXPECT_EQ(dialog.ByConstraint().ColWidth(1), 211);
  }
  {
    TLPRowDlg dialog(nullptr, &ps_, *lp_.Tableau, 1, r);
    EXPECT_EQ(dialog.MarginalCostGrid().Layout(), r[0]);
    EXPECT_EQ(dialog.ControlGrid().Layout(), r[1]);
    EXPECT_EQ(dialog.ControlGrid().RecordCount(), lp_.Tableau->VariableKeyList()->Count());
    dialog.ControlGrid().ResizeColumn(1, 333);
  }
  TLPRowDlg again(nullptr, &ps_, *lp_.Tableau, 1, r);
  EXPECT_EQ(again.ControlGrid().ColWidth(1), 333);
}

// The constraint grid's item switches the matrix block between the basis matrix and the full
// tableau, and its caption between the two texts.
TEST_F(LPDialogsTest, TheConstraintGridSwitchesTableauAndBasis) {
  TPSLPConstraintGrid grid(&ps_, false);
  grid.AfterConstruction();
  grid.RefreshData();
  const auto matrixField = [&grid] { return grid.Layout()->GetColumnFieldType(grid.Layout()->ColumnCount() - 1); };
  EXPECT_EQ(matrixField(), KyFieldLPBasisMatrix);
  ASSERT_TRUE(grid.PrepareLocalMenu());
  TKyMenuItem* item = grid.MenuItem("KYS_PMI_ToggleTableau");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Caption, u"Show Full Tableau");
  item->Command();
  EXPECT_TRUE(grid.ShowsFullTableau());
  EXPECT_EQ(matrixField(), KyFieldOPFCNAin);
  grid.PrepareLocalMenu();
  EXPECT_EQ(grid.MenuItem("KYS_PMI_ToggleTableau")->Caption, u"Show Basis Matrix");
  grid.MenuItem("KYS_PMI_ToggleTableau")->Command();
  EXPECT_EQ(matrixField(), KyFieldLPBasisMatrix);
  // Show dialog opens the row dialog on the current row (none without a tableau).
  int shown = 0;
  grid.ShowRow = [&shown](int row) { shown = row; };
  grid.DoShowDialog();
  EXPECT_EQ(shown, 0);
}

}  // namespace lp_dialogs_test
}  // namespace ky
