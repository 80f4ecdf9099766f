// The LP OPF dialog on the offscreen platform: its options into the controls and back, values
// the options refuse, the controls enabled by the cost model and the recalculation choice,
// the bus price grids before and after primal and dual solves of the nine-bus case, the model
// explorer's single-page displays and a failed OPF text file.
#include "analysis/scopf/forms/LPOPFDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/opf/OPFCustomFile.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFTableau.h"
#include "analysis/opf/OPFTestSupport.h"
#include "analysis/opf/lp/LPTabRow.h"
#include "analysis/scopf/SCOPFGrids.h"
#include "files/CustomAuxFileData.h"
#include "case/OPFSolutionSummary.h"
#include "foundation/FullMatrix.h"
#include "analysis/opf/lp/LPVariable.h"
#include "analysis/opf/lp/LPVariables.h"
#include "case/OPFSystem.h"
#include "foundation/StringClass.h"
#include "grids/CaseInfoDisplays.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "options/ApplicationOptions.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "script/OPFNineBusCase.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace lp_opf_dialog_test {

using O = TOPFOptions;

// Casting each value lets bools, ints and floats share one brace list, where an int variable would
// otherwise be refused as narrowing. A bool becomes 0 or 1, so two whole option states compare
// with a single ==.
template <class... T>
std::vector<double> Numbers(T... values) {
  return {static_cast<double>(values)...};
}

// Every option the dialog shows, read as a number.
std::vector<double> OptionValues() {
  // The order here is part of the contract: ARefusedValueKeepsTheOptionAndShowsWhy addresses the
  // reserve requirements by position 17, counted from 0. A new option put in front of that one
  // shifts the index; added at the end it does not.
  return Numbers(O::getOPF_ObjFunc(), O::getOPF_SolutionType(), O::getOPF_DisGenMW(0), O::getOPF_DisGenMW(1),
                           O::getOPF_DisPhaseShift(), O::getOPF_DisAreaTrans(), O::getOPF_DisDCLineMW(),
                           O::getOPF_MaxLPIterations(), O::getOPF_PhaseShiftCost(), O::getOPFCalculateBusReactiveLMP(),
                           O::getOPFSaveTableauInKYB(), TTesSolutionOptions::getLogDisableLogging(5),
                           O::getOPFValidSolutionOnMaxITR(), O::getOPFUseLastTableau(), O::getOPFShowLMPComponents(),
                           O::getOPF_MinControlSense(), O::getOPF_MinPhaseShiftSense(),
                           O::getOPFIncludeReserveRequirements(), O::getUseSameRRControlForUpDown(),
                           O::getOPF_DisableACE(), O::getOPF_DisLineEnforce(), O::getOPF_LineCorrectTol(),
                           O::getOPF_LineMaxViolCost(), O::getOPF_LineMVARelease(), O::getOPFBranchUseMW(),
                           O::getOPF_DisIntEnforce(), O::getOPF_IntCorrectTol(), O::getOPF_IntMWRelease(),
                           O::getOPF_IntMaxViolCost(), TTesSolutionOptions::getContingentInterfaceEnforcement(),
                           O::getOPFDisableXFRegPSEnforce(), O::getOPFXFRegPSMaxViolCost(),
                           O::getOPFXFRegPSInRangeCost(), O::getOPFGenAllowCommitment(),
                           O::getOPFGenAllowDecommitment(), O::getOPFGenFastStartTurnOnPercent(),
                           O::getOPF_GenCostModel(), O::getOPF_PtsPerCurve(), O::getOPF_MWPerSegment(),
                           O::getOPF_SaveLinCurve(), O::getOPFAreaStandAlonePFControl(), O::getOPFAreaInitPFControl(),
                           O::getOPFIncludeUnenforceCost(), O::getOPFCyclingMinItr(), O::getOPFCyclingRowMult(),
                           O::getOPFPFUpdate(), O::getOPFPFUpdateGenChange(), O::getLPSolutionTrace());
}

// The options, the message sink and the OPF file name are process-wide, so each test changes them
// for all code and TearDown has to put them back. Every test starts from cost model 2, 10 MW per
// segment and a DC power flow.
class LPOPFDialogTest : public ky::testing::FormsTest {
 protected:
  // Runs once, before the first test of the suite and so before any fixture is constructed.
  static void SetUpTestSuite() { RegisterAllOptionClasses(); }
  void SetUp() override {
    FormsTest::SetUp();
    // From here message boxes are collected in sink_.boxes, where a test can count them and read
    // their text. The sink in place before is kept for TearDown.
    previousSink_ = SetKyMessageSink(&sink_);
    // Copied before the setters below run, so that saved_ holds the values this test found and not
    // the ones it starts with.
    saved_ = TOPFOptions::Values();
    savedFile_ = GetOPFCustomizationFileName();
    std::string m;
    O::setOPF_GenCostModel(2, m);
    O::setOPF_MWPerSegment(10, m);
    scope_.Values().DCPFMode = true;
  }
  // Runs while the fixture's members are still alive; they are destroyed afterwards, in reverse
  // order of declaration, so the two option scopes end only after these setters have been called.
  void TearDown() override {
    std::string m;
    O::setOPF_PhaseShiftCost(saved_.OPF_PhaseShiftCost, m);
    O::setOPF_IntMaxViolCost(saved_.OPF_IntMaxViolCost, m);
    O::setOPFXFRegPSMaxViolCost(saved_.OPFXFRegPSMaxViolCost, m);
    O::setOPFPFUpdateGenChange(saved_.OPFPFUpdateGenChange, m);
    O::setOPFIncludeReserveRequirements(saved_.OPFIncludeReserveRequirements);
    // AFailedOPFFileStillBecomesTheOptionsFile leaves the name of a file that does not exist;
    // without this line later tests would inherit it.
    SetOPFCustomizationFileName(savedFile_);
    // sink_ dies with the fixture, so the global sink must stop pointing to it before then.
    SetKyMessageSink(previousSink_);
    FormsTest::TearDown();
  }
  // Looks a control up by its caption, trailing spaces included, and by its group where several
  // controls share a caption. The cast gives null both for a missing control and for one of
  // another type. The check is an EXPECT because an ASSERT cannot be used in a function that
  // returns a value.
  template <class T>
  T* Find(TLPOPFDialog& dialog, const char* caption, const char* group = "") {
    auto* control = qobject_cast<T*>(dialog.Control(QString::fromLatin1(caption), QString::fromLatin1(group)));
    EXPECT_NE(control, nullptr) << caption;
    return control;
  }

  test::TProgramCaptions captions_;
  test::TOPFOptionScope options_;
  TSolutionOptionsScope scope_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  TOPFDefaults saved_;
  std::string savedFile_;
  TOPFSystem ps_{"Nine"};
};

// Options away from their defaults show in their controls; stored back untouched, no option
// moves, not even those the controls show rounded or scaled.
TEST_F(LPOPFDialogTest, TheOptionsGoIntoTheControlsAndBackUnchanged) {
  std::string m;
  O::setOPF_ObjFunc(1, m);
  O::setOPF_DisGenMW(1, true);
  O::setOPF_MaxLPIterations(1234, m);
  // Has more digits than the edit shows: the text reads 0.1235. Storing that text would change the
  // option, so the comparison at the end holds only if an untouched edit is not written back.
  O::setOPF_PhaseShiftCost(0.123456, m);
  // Shown times 100, as 1.23.
  O::setOPF_MinPhaseShiftSense(0.0123, m);
  O::setOPF_LineMaxViolCost(777.5, m);
  O::setOPF_IntMaxViolCost(333.25, m);
  O::setOPFXFRegPSMaxViolCost(55, m);
  // Both scaled and rounded: 0.0123456 times 100 is 1.23456, shown as 1.2. Read back from the text
  // it would become 0.012.
  O::setOPFPFUpdateGenChange(0.0123456, m);
  O::setOPFCyclingRowMult(7, m);
  // The option disables the logging while its check box enables it, so false here must show as a
  // checked box.
  scope_.Values().LogDisableLogging[5] = false;
  // Taken before the dialog exists, so an option changed merely by building the dialog would be
  // noticed too.
  const std::vector<double> before = OptionValues();
  TLPOPFDialog dialog(nullptr, ps_, TLPOPFDialog::TPage::Options);
  EXPECT_EQ(dialog.windowTitle(), QString("LP OPF Dialog"));
  EXPECT_EQ(Find<QComboBox>(dialog, "Objective Function")->currentIndex(), 1);
  EXPECT_TRUE(Find<QCheckBox>(dialog, "Disable All Load MW Controls  ")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>(dialog, "Disable All Generator MW Controls  ")->isChecked());
  EXPECT_EQ(Find<QSpinBox>(dialog, "Maximum Number of LP Iterations    ")->value(), 1234);
  EXPECT_EQ(Find<QLineEdit>(dialog, "Phase Shifter Cost ($$$ / degree)       ")->text(), QString("0.1235"));
  // Three edits carry this same caption, for lines, interfaces and phase shifters. The group name
  // tells them apart, and three different values prove that none is wired to another's option.
  EXPECT_EQ(Find<QLineEdit>(dialog, "Maximum Violation Cost ($$$/MWhr)   ", "Line/Transformer Constraints")->text(),
            QString("777.5"));
  EXPECT_EQ(Find<QLineEdit>(dialog, "Maximum Violation Cost ($$$/MWhr)   ", "Interface Constraints")->text(),
            QString("333.25"));
  EXPECT_EQ(Find<QLineEdit>(dialog, "Maximum Violation Cost ($$$/MWhr)   ",
                            "Phase Shifting Transformer Regulation Limits")->text(),
            QString("55"));
  EXPECT_TRUE(Find<QCheckBox>(dialog, "Do Detailed LP Logging (i.e., Each Pivot)")->isChecked());
  // Shown in the system's power: times the base (100 MVA).
  EXPECT_EQ(Find<QLineEdit>(dialog, "When total Gen MW change > ")->text(), QString("1.2"));
  EXPECT_EQ(Find<QLineEdit>(dialog, "Min. Phase Shifter Sensitivity (MW/Degree)   ")->text(), QString("1.23"));
  // Hidden: the solution type and the area constraints.
  EXPECT_TRUE(Find<QComboBox>(dialog, "Solution Type")->isHidden());
  // The parent is asked because a child's own isHidden stays false when only the widget around it
  // has been hidden.
  EXPECT_TRUE(Find<QCheckBox>(dialog, "Disable ACE Enforcement for Areas")->parentWidget()->isHidden());
  EXPECT_TRUE(dialog.StoreOptionsFromControls()) << dialog.RefusalText();
  // Exact equality is meant: an option that is not written keeps its bits, whereas one rewritten
  // from rounded text would differ.
  EXPECT_EQ(OptionValues(), before);
  EXPECT_TRUE(sink_.boxes.empty());

  // A changed edit is stored (scaled back).
  Find<QLineEdit>(dialog, "When total Gen MW change > ")->setText("2.5");
  Find<QComboBox>(dialog, "Objective Function")->setCurrentIndex(0);
  // The same dialog stores a second time, so an edit changed after an earlier store must still be
  // recognised as changed.
  EXPECT_TRUE(dialog.StoreOptionsFromControls());
  // 2.5 divided by the base of 100 is 0.025. The comparison allows a few units in the last place
  // for the float division.
  EXPECT_FLOAT_EQ(O::getOPFPFUpdateGenChange(), 0.025F);
  EXPECT_EQ(O::getOPF_ObjFunc(), 0);
}

// A value an option refuses leaves it as it was and its reason is shown; the options around
// it are stored.
TEST_F(LPOPFDialogTest, ARefusedValueKeepsTheOptionAndShowsWhy) {
  // One refused entry: Caption and Group find the control, Text goes into it, and Reason is a
  // fragment expected both in the refusal text and in the message box.
  struct TRow {
    const char* Caption;
    const char* Group;
    const char* Text;  // the edit's text, or the spin box's value
    const char* Reason;
  };
  // Four rows break a range: 1 point where two are needed, 0 MW where the value must be positive,
  // a negative cost, and 101 percent. The row with "1,5" fails earlier, because the comma keeps it
  // from being read as a number.
  const TRow rows[] = {
      {"Total Points per Cost Curve   ", "", "1", "Cannot have less than two points per curve"},
      {"MWs per Cost Curve Segment  ", "", "0", "MW per segment must be greater than 0"},
      {"Maximum Violation Cost ($$$/MWhr)   ", "Interface Constraints", "-5", "Maximum violation cost cannot be negative"},
      {"Percent Correction Tolerance  ", "", "1,5", "is not a number"},
      {"Round to On Percentage of Min Limit  ", "", "101", "OPF FastStartTurnOnPercent must be between 0 and 100"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Caption);
    // Exactly one box is expected per row, so those of the row before must go first.
    sink_.boxes.clear();
    const std::vector<double> before = OptionValues();
    // A new dialog per row keeps the refused text of one row from being refused again in the next.
    TLPOPFDialog dialog(nullptr, ps_, TLPOPFDialog::TPage::Options);
    QWidget* control = dialog.Control(QString::fromLatin1(row.Caption), QString::fromLatin1(row.Group));
    ASSERT_NE(control, nullptr);
    // A spin box takes a number, any other control here the text itself. QSpinBox clamps to its
    // range, so the value reaches the option's own check only while the spin box admits it.
    if (auto* spin = qobject_cast<QSpinBox*>(control))
      spin->setValue(std::stoi(row.Text));
    else
      qobject_cast<QLineEdit*>(control)->setText(QString::fromLatin1(row.Text));
    // A valid change made beside the refused one shows that a refusal does not stop the other
    // options from being stored.
    auto* reserve = Find<QCheckBox>(dialog, "Include OPF Reserve Requirements ");
    reserve->setChecked(!reserve->isChecked());
    EXPECT_FALSE(dialog.StoreOptionsFromControls());
    EXPECT_NE(dialog.RefusalText().find(row.Reason), std::string::npos) << dialog.RefusalText();
    ASSERT_EQ(sink_.boxes.size(), 1U);
    EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find(row.Reason), std::string::npos);
    // The expected state is the earlier one with a single entry flipped; any other option that
    // moved, the refused one included, fails the comparison.
    std::vector<double> expected = before;
    expected[17] = !expected[17];  // the reserve requirements, stored
    EXPECT_EQ(OptionValues(), expected);
    // Undoes the stored flip so that the next row starts from the same options.
    O::setOPFIncludeReserveRequirements(before[17] != 0);
  }
}

// Cost model item 0 enables none of the three curve controls, item 1 the points and the saving,
// item 2 the MWs and the saving. The MW change edit belongs to recalculation item 0 alone.
TEST_F(LPOPFDialogTest, TheCostModelAndRecalculationChoicesEnableTheirControls) {
  TLPOPFDialog dialog(nullptr, ps_, TLPOPFDialog::TPage::Options);
  auto* model = Find<QComboBox>(dialog, "Generator Cost Models");
  auto* update = Find<QComboBox>(dialog, "Power Flow Recalculation  ");
  QWidget* points = dialog.Control("Total Points per Cost Curve   ");
  QWidget* mws = dialog.Control("MWs per Cost Curve Segment  ");
  QWidget* save = dialog.Control("Save Existing Piecewise Linear Cost Curves");
  QWidget* change = dialog.Control("When total Gen MW change > ");
  for (int item : {0, 1, 2}) {
    // Qt signals a change of index only when the index really changes. For an item that is already
    // current, the checks therefore see the state set before this call.
    model->setCurrentIndex(item);
    EXPECT_EQ(points->isEnabled(), item == 1) << item;
    EXPECT_EQ(mws->isEnabled(), item == 2) << item;
    EXPECT_EQ(save->isEnabled(), item != 0) << item;
    update->setCurrentIndex(item);
    EXPECT_EQ(change->isEnabled(), item == 0) << item;
  }
}

// Without a tableau the bus grids hold no rows and no per-row columns; a primal solve gives
// each one column per tableau row, headed by the row's constraint (the marginal controls by
// the row's basic variable); a dual solve frees the tableau and the columns go, while the
// summary keeps the results.
TEST_F(LPOPFDialogTest, TheBusPriceGridsFollowTheTableau) {
  ASSERT_TRUE(test::SharedDataFile(test::kNineBusCase));
  ASSERT_TRUE(test::ReadNineBusOPFCase(ps_, false));
  TLPOPFDialog dialog(nullptr, ps_, TLPOPFDialog::TPage::Results);
  EXPECT_EQ(dialog.SummaryText("Solution Start Time  "), QString("LP OPF Has Not Been Run"));
  // The pages are opened once before any solve, so that showing them without a tableau is
  // exercised as well.
  for (int page : {1, 2, 3}) {
    dialog.ResultPages()->setCurrentIndex(page);
    const auto* view = dialog.ResultPages()->currentWidget();
    ASSERT_NE(view, nullptr);
  }
  for (TKyOPFBusPriceGrid* grid : {&dialog.MWPrices(), &dialog.MvarPrices(), &dialog.MarginalControls()}) {
    // Called directly here, while the loop after the primal solve relies on switching the page to
    // bring its grid up to date.
    grid->Prepare();
    EXPECT_EQ(grid->RowColumnCount(), 0);
    EXPECT_EQ(grid->RecordCount(), 0);
  }

  ASSERT_TRUE(dialog.SolveClick(KyOPFMethodPrimal)) << ps_.OPFSummary().Status;
  // A borrowed pointer into the case's state. It is good only until the dual solve below, which
  // empties that Tableau, and must not be used after it.
  const TKyLPOPFTableau* tableau = KyOPFCaseState(ps_).Tableau.get();
  ASSERT_NE(tableau, nullptr);
  ASSERT_GT(tableau->RowCount(), 0);
  EXPECT_EQ(dialog.SummaryText("Last Solution Status  "), QString::fromStdString(ps_.OPFSummary().Status));
  // The cost is a rate per hour; only the unit at the end is checked, not the amount.
  EXPECT_TRUE(dialog.SummaryText("Final Cost Function Value  ").endsWith("/h"));
  // Line 5-6 starts overloaded and ends binding.
  EXPECT_TRUE(dialog.SummaryText("Initial Line MVA Violations  ").startsWith("1 (")) << dialog.SummaryText("Initial Line MVA Violations  ").toStdString();
  EXPECT_EQ(dialog.SummaryText("Binding Lines  "), QString("1"));
  EXPECT_EQ(dialog.SummaryText("Unenforceable Line Constraints  "), QString("0"));
  for (int page : {1, 2, 3}) {
    SCOPED_TRACE(page);
    dialog.ResultPages()->setCurrentIndex(page);
    TKyOPFBusPriceGrid& grid = page == 1 ? dialog.MWPrices() : page == 2 ? dialog.MvarPrices() : dialog.MarginalControls();
    EXPECT_EQ(grid.RowColumnCount(), tableau->RowCount());
    EXPECT_EQ(grid.RecordCount(), static_cast<int>(ps_.Buses().size()));
    // The per-row columns are the last ones and columns count from 0. With 12 columns and 4
    // tableau rows the first is column 8 and the last is 11.
    const int first = grid.ColCount() - grid.RowColumnCount();
    // Page 3 is left out because its headers name basic variables, not constraints.
    if (page != 3) {
      EXPECT_EQ(WideToUTF8(grid.GetColHeader(first)), tableau->GetRow(1)->GetName());
    }
  }
  EXPECT_GT(dialog.Variables().RecordCount(), 0);

  std::string m;
  ASSERT_TRUE(SolveLPOPF(ps_, KyOPFMethodDual, false, false)) << ps_.OPFSummary().Status;
  ASSERT_EQ(KyOPFCaseState(ps_).Tableau, nullptr);
  // Asks for the refresh explicitly; ARunOutsideTheDialogShowsInIt covers the case where the
  // dialog has to notice the run by itself.
  dialog.ShowResults();
  for (TKyOPFBusPriceGrid* grid : {&dialog.MWPrices(), &dialog.MvarPrices(), &dialog.MarginalControls()}) {
    grid->Prepare();
    EXPECT_EQ(grid->RowColumnCount(), 0);
  }
  EXPECT_EQ(dialog.Variables().RecordCount(), 0);
  EXPECT_EQ(dialog.SummaryText("Last Solution Status  "), QString::fromStdString(ps_.OPFSummary().Status));
  EXPECT_FALSE(dialog.SummaryText("Final Cost Function Value  ").isEmpty());
}

// A run that fails tells why in a box over the dialog: the nine-bus case as its RAW file has
// it sets no area or super area on OPF control, so there is nothing to constrain.
TEST_F(LPOPFDialogTest, AFailedRunShowsItsReasonInTheDialog) {
  ASSERT_TRUE(test::SharedDataFile(test::kNineBusCase));
  int warnings = 0;
  std::string error;
  // Reads the RAW file directly, without the OPF set-up of the other tests, which is what leaves
  // the run with nothing to constrain.
  ASSERT_TRUE(ReadPTIRawCaseFile(test::kNineBusCase, nullptr, 0, ps_, nullptr, warnings, error)) << error;
  InstallPowerFlowServices(ps_);
  TLPOPFDialog dialog(nullptr, ps_, TLPOPFDialog::TPage::Results);
  // Drops anything reported while the case was read or the dialog built, so the single box counted
  // below comes from the solve.
  sink_.boxes.clear();
  EXPECT_FALSE(dialog.SolveClick(KyOPFMethodPrimal));
  ASSERT_EQ(sink_.boxes.size(), 1U);
  const std::string text = WideToUTF8(sink_.boxes[0].Text);
  EXPECT_NE(text.find("No area/superarea constraints set"), std::string::npos) << text;
  EXPECT_NE(text.find("Fatal error: no areas or super areas are set as OPF constraints."), std::string::npos) << text;
}

// The inverse of the basis has one column per row, headed by the row's basic variable, and
// times the basis gives the identity; the trace has one column per trace record.
TEST_F(LPOPFDialogTest, TheInverseAndTraceGridsFollowTheTableau) {
  ASSERT_TRUE(test::ReadNineBusOPFCase(ps_, false));
  std::string refused;
  // Must be set before the solve, since the records the trace grid shows are made while the LP
  // runs.
  ASSERT_TRUE(O::setLPSolutionTrace(2, refused));
  TLPOPFDialog dialog(nullptr, ps_, TLPOPFDialog::TPage::LPSolutionDetails);
  EXPECT_EQ(dialog.InverseOfBasis().RecordCount(), 0);
  // Without a tableau the matrix blocks still count one column, unlike the bus price grids, which
  // report none.
  EXPECT_EQ(dialog.InverseOfBasis().MatrixColCount(), 1);
  EXPECT_EQ(dialog.Trace().MatrixColCount(), 1);
  ASSERT_TRUE(dialog.SolveClick(KyOPFMethodPrimal)) << ps_.OPFSummary().Status;
  TKyLPOPFTableau& tableau = *KyOPFCaseState(ps_).Tableau;
  const int m = tableau.RowCount();
  TLPInverseOfBasisGrid& inverse = dialog.InverseOfBasis();
  EXPECT_EQ(inverse.RecordCount(), m);
  ASSERT_EQ(inverse.MatrixColCount(), m);
  // Grid columns count from 0, while tableau rows, matrix indices and k count from 1. The column
  // for row k is therefore first + k - 1, and for k = m that is the grid's last column.
  const int first = inverse.ColCount() - m;
  TKyFullMatrix basis, inv;
  tableau.FillBasisMatrix(basis);
  // The inverse is computed separately from the grid, so it can serve both to check the identity
  // and to check the displayed cells.
  ASSERT_TRUE(tableau.FillBasisInverse(inv));
  for (int k = 1; k <= m; ++k) {
    EXPECT_EQ(WideToUTF8(inverse.GetColHeader(first + k - 1)),
              tableau.Variables()->Get(tableau.GetBasicVariable(k))->GetName());
    for (int i = 1; i <= m; ++i) {
      double product = 0;
      // Row i of the inverse times column k of the basis: 1 where i equals k, otherwise 0.
      for (int j = 1; j <= m; ++j) product += inv.GetValue(i, j) * basis.GetValue(j, k);
      EXPECT_NEAR(product, i == k ? 1.0 : 0.0, 1e-9);
      // The cell holds rounded text; 5e-4 is half a unit in the third decimal, so three decimals
      // are precise enough to pass.
      EXPECT_NEAR(std::stod(inverse.GetCellText(i, first + k - 1)), inv.GetValue(i, k), 5e-4);
    }
  }
  TLPSolutionTraceListStringGrid& trace = dialog.Trace();
  // The trace belongs to the variables, not to the tableau's rows: the grid has a row per variable
  // and a column per record.
  const int records = tableau.Variables()->Trace().Count();
  ASSERT_GT(records, 0);
  EXPECT_EQ(trace.MatrixColCount(), records);
  EXPECT_EQ(trace.RecordCount(), tableau.VariableCount());
  EXPECT_EQ(WideToUTF8(trace.GetColHeader(trace.ColCount() - records)), tableau.Variables()->Trace().Get(1)->Name());
  // Set back here because this option is not among those TearDown restores by its setters.
  O::setLPSolutionTrace(0, refused);
}

// The model explorer's displays show one page: no bottom buttons and no main tabs.
TEST_F(LPOPFDialogTest, TheExplorerDisplaysShowOnePage) {
  // The displays have to be registered before FindCaseInfoDisplay can find them, by key or by
  // number.
  RegisterLPOPFDialogDisplays();
  struct TRow {
    int Id;
    const char* Key;
    const char* Caption;
  };
  for (const TRow row : {TRow{103, "ResultsMWPriceDetailsOPF", "OPF Bus MW Marginal Price Details"},
                         TRow{104, "ResultsMvarPriceDetailsOPF", "OPF Bus Mvar Marginal Price Details"},
                         TRow{105, "ResultsMarginalControlsOPF", "OPF Bus Marginal Controls"},
                         TRow{106, "LPSolutionDetailsOPF", "OPF LP Solution Details"}}) {
    SCOPED_TRACE(row.Id);
    const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(row.Key);
    ASSERT_NE(display, nullptr);
    // Both ways of looking a display up must lead to the same object.
    EXPECT_EQ(display, FindCaseInfoDisplay(row.Id));
    // The static casts check nothing at run time, so they rely on each of these four displays
    // creating a TLPOPFDialog. The unique_ptr deletes the dialog at the end of its row.
    std::unique_ptr<TLPOPFDialog> dialog(static_cast<TLPOPFDialog*>(
        static_cast<QWidget*>(display->Create(nullptr, &ps_, nullptr, nullptr))));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(row.Caption));
    // isHidden reports whether a child was hidden explicitly, so it can be tested although the
    // dialog is never shown; isVisible would be false for every child.
    EXPECT_TRUE(dialog->ButtonPanel()->isHidden());
    EXPECT_TRUE(dialog->Pages()->tabBar()->isHidden());
    // The inner result tabs are hidden for 103 to 105, which each show one result page. Display
    // 106 shows the LP details, so the tabs of the results are left alone.
    EXPECT_EQ(dialog->ResultPages()->tabBar()->isHidden(), row.Id != 106);
  }
}

// An OPF text file that cannot be read still becomes the case's OPF options file.
TEST_F(LPOPFDialogTest, AFailedOPFFileStillBecomesTheOptionsFile) {
  TLPOPFDialog dialog(nullptr, ps_, TLPOPFDialog::TPage::Options);
  // Only the path is formed; nothing creates the file, so the load has to fail.
  const std::string missing = (dir_ / "missing.kyo").string();
  EXPECT_FALSE(dialog.LoadAuxFile(missing));
  EXPECT_EQ(GetOPFCustomizationFileName(), missing);
  EXPECT_FALSE(sink_.boxes.empty());
}

// Reads the whole file into a string. A file that cannot be opened gives an empty string, so a
// search for expected text then fails in the test.
std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A run made outside the dialog (a script, the main window) shows in an open dialog; the
// summary holds the highest marginal cost of a line limit, which is that of line 5-6 bound
// here, and the transformer regulation and generator rows. A dialog closed hears no more.
TEST_F(LPOPFDialogTest, ARunOutsideTheDialogShowsInIt) {
  ASSERT_TRUE(test::ReadNineBusOPFCase(ps_, false));
  O::setOPF_DisLineEnforce(false);
  {
    // The inner block ends the dialog's life before the last solve of the test.
    TLPOPFDialog dialog(nullptr, ps_, TLPOPFDialog::TPage::Results);
    ASSERT_EQ(dialog.SummaryText("Solution Start Time  "), QString("LP OPF Has Not Been Run"));
    // Solved without SolveClick and without ShowResults, so the new texts can appear only if the
    // dialog is told of the run.
    ASSERT_TRUE(SolveLPOPF(ps_, KyOPFMethodPrimal, false, false)) << ps_.OPFSummary().Status;
    EXPECT_NE(dialog.SummaryText("Solution Start Time  "), QString("LP OPF Has Not Been Run"));
    EXPECT_EQ(dialog.SummaryText("Last Solution Status  "), QString("Successful Solution"));
    const TTRLine* bound = ps_.GetBusByNumber(5)->FindBranch(ps_.GetBusByNumber(6), "1");
    ASSERT_NE(bound, nullptr);
    float highest = 0;
    // Walks the case's linked list of branches to find the maximum independently of the summary.
    // Starting from 0 means a case without a positive cost gives 0.
    for (const TTRLine* line = ps_.FirstBranch(); line; line = line->NextBranch())
      highest = std::max(highest, line->GetMVAMarginalCost());
    EXPECT_GT(bound->GetMVAMarginalCost(), 0.0F);
    EXPECT_EQ(ps_.OPFSummary().MarginalCosts[0], highest);
    const QString shown = dialog.SummaryText("Highest Line MVA Marginal Cost  ");
    // The text is the cost with two decimals, then a space and the unit: a cost of 7.5 would begin
    // with "7.50 ".
    EXPECT_TRUE(shown.startsWith(QString::number(highest, 'f', 2) + ' ')) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/MVAh")) << shown.toStdString();
    EXPECT_TRUE(dialog.SummaryText("Highest Interface MW Marginal Cost  ").isEmpty());
    EXPECT_EQ(dialog.SummaryText("Transformer Regulation: Binding  "), QString("0"));
    EXPECT_TRUE(dialog.SummaryText("Generator MW Limit Violations Left  ").startsWith("0 (0.00 MW)"));
    // A failed run shows too.
    ps_.OPFSummary().Status.clear();
    // A 3 in place of a method constant makes the run fail. The status was cleared just before, so
    // the error text must come from this run.
    ASSERT_FALSE(SolveLPOPF(ps_, 3, false, false));
    EXPECT_TRUE(dialog.SummaryText("Last Solution Status  ").startsWith("Error = "));
  }
  // Solves once more with the dialog destroyed; a notification still tied to it would now reach a
  // dead object.
  EXPECT_TRUE(SolveLPOPF(ps_, KyOPFMethodPrimal, false, false));
}

// A unit that starts above its maximum counts as an initial generator limit violation with
// the MW beyond; the OPF brings it back, so none is left.
TEST_F(LPOPFDialogTest, TheGeneratorRowsCountUnitsBeyondTheirLimits) {
  ASSERT_TRUE(test::ReadNineBusOPFCase(ps_, false));
  // Not the slack's unit: the initial power flow keeps its output.
  TGen* unit = ps_.GetBusByNumber(2)->Generators().front();
  // Power is held per unit here, so 10 MW is 10 divided by the base. With a base of 100, a unit at
  // 1.5 gets a maximum of 1.4 and starts exactly 10 MW above it.
  unit->SetMWMax(static_cast<float>(unit->GetMW(false) - 10.0 / GetSBase()));
  TLPOPFDialog dialog(nullptr, ps_, TLPOPFDialog::TPage::Results);
  ASSERT_TRUE(dialog.SolveClick(KyOPFMethodPrimal)) << ps_.OPFSummary().Status;
  EXPECT_EQ(dialog.SummaryText("Initial Generator MW Limit Violations  "), QString("1 (10.00 MW)"));
  EXPECT_EQ(dialog.SummaryText("Generator MW Limit Violations Left  "), QString("0 (0.00 MW)"));
  // The small allowance covers float rounding of the per-unit values.
  EXPECT_LE(unit->GetMW(false), unit->GetMWMax() + 1e-6);
}

// "Save As Aux" writes the OPF options and results with the limit monitoring settings, the
// summary page's the summary alone; both read back into a case.
TEST_F(LPOPFDialogTest, SaveAsAuxWritesTheOptionsAndResults) {
  ASSERT_TRUE(test::ReadNineBusOPFCase(ps_, false));
  TLPOPFDialog dialog(nullptr, ps_, TLPOPFDialog::TPage::Results);
  ASSERT_TRUE(dialog.SolveClick(KyOPFMethodPrimal));
  const std::filesystem::path all = dir_ / "opf.aux", summary = dir_ / "summary.aux";
  ASSERT_TRUE(dialog.SaveAsAuxFile(all.string()));
  ASSERT_TRUE(dialog.SaveSummaryAsAuxFile(summary.string()));
  const std::string text = FileText(all);
  // The search for the sections starts at this heading, so data written ahead of it cannot stand
  // in for them.
  std::size_t at = text.find("THE FOLLOWING THE OPF OPTIONS AND RESULTS.");
  ASSERT_NE(at, std::string::npos);
  for (const char* type : {"Limit_Monitoring_Options", "OPF_Options", "SuperArea", "Area", "Bus", "Branch", "Gen",
                           "OPFSolutionSummary"}) {
    // Searching on from the last match checks the order as well as the presence. The bracket
    // before the name keeps "Area" from matching "SuperArea", and the comma after it keeps "Gen"
    // from matching a longer name.
    const std::size_t next = text.find(std::string("DATA (") + type + ",", at);
    EXPECT_NE(next, std::string::npos) << type;
    // A missing section leaves the position where it was, so the remaining types are still checked
    // and reported.
    if (next != std::string::npos) at = next;
  }
  const std::string alone = FileText(summary);
  EXPECT_NE(alone.find("DATA (OPFSolutionSummary,"), std::string::npos);
  EXPECT_EQ(alone.find("DATA (Bus,"), std::string::npos);
  TOPFSystem copy("Copy");
  // The copy gets the same network first, so the file's buses, branches and units have
  // counterparts to load into.
  ASSERT_TRUE(test::ReadNineBusOPFCase(copy, false));
  TKyGenericDataModel* model = &copy;
  std::string error;
  EXPECT_TRUE(LoadAuxDataFile(all.string(), model, error, nullptr)) << error;
  // The copy is never solved, so its price at bus 5 must come from the file; the tolerance allows
  // for rounding in the written text.
  EXPECT_NEAR(copy.GetBusByNumber(5)->GetMCMW(), ps_.GetBusByNumber(5)->GetMCMW(), 0.01);
}

// Saves a picture of each page for viewing. The checks prove only that each page renders and its
// file is written, not what it looks like.
TEST_F(LPOPFDialogTest, RendersEveryPage) {
  ASSERT_TRUE(test::ReadNineBusOPFCase(ps_, false));
  TLPOPFDialog dialog(nullptr, ps_, TLPOPFDialog::TPage::Options);
  // Solved first so that the result and LP pages are drawn with data in them.
  ASSERT_TRUE(dialog.SolveClick(KyOPFMethodPrimal));
  dialog.resize(900, 640);
  dialog.show();
  const std::string dir = ky::test::TestFolder().string();
  for (int page = 0; page < dialog.OptionPages()->count(); ++page) {
    // The main tab is chosen before the inner one, so that the grab shows the page meant: main
    // page 0 holds the options, 1 the results and 2 the LP details.
    dialog.Pages()->setCurrentIndex(0);
    dialog.OptionPages()->setCurrentIndex(page);
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(dir + "/lp_opf_options_" + std::to_string(page) + ".png")));
  }
  dialog.Pages()->setCurrentIndex(2);
  for (int page = 0; page < dialog.LPPages()->count(); ++page) {
    dialog.LPPages()->setCurrentIndex(page);
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(dir + "/lp_opf_lp_" + std::to_string(page) + ".png")));
  }
  dialog.Pages()->setCurrentIndex(1);
  for (int page = 0; page < dialog.ResultPages()->count(); ++page) {
    dialog.ResultPages()->setCurrentIndex(page);
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(dir + "/lp_opf_results_" + std::to_string(page) + ".png")));
  }
}

}  // namespace lp_opf_dialog_test
}  // namespace ky
