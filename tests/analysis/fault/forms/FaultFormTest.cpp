// The fault analysis form on the offscreen platform: its refusals (the temporary fault bus,
// an open line, a transformer with the choice of a terminal), the location measured from
// the chosen end of the line, and the fault current in per unit or amps.
#include "analysis/fault/forms/FaultForm.h"
#include "analysis/fault/OlderSequenceData.h"
#include "analysis/fault/forms/MutImpDisplay.h"
#include "analysis/fault/forms/MutImpForm.h"
#include "case/forms/ChooseKyObject.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>

#include <optional>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include <QToolBar>
#include <gtest/gtest.h>

#include "analysis/fault/FaultGrids.h"
#include "analysis/fault/FaultSolver.h"
#include "grids/forms/KyStringGridView.h"
#include "support/TestTempPath.h"
#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/CaptionList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/records/MutualImpedance.h"
#include "options/ApplicationOptions.h"
#include "options/FaultOptions.h"
#include "options/SolutionOptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace fault_form_test {

class FaultFormTest : public ky::testing::FormsTest {
 protected:
  static void SetUpTestSuite() {
    RegisterAllOptionClasses();
    RegisterFaultAnalysis();
  }
  void SetUp() override {
    FormsTest::SetUp();
    captions_.emplace();
    options_ = TFaultOptions::Values();
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/ieee14_v32_andes.raw", nullptr, 0,
                                   ps_, nullptr, warnings, error))
        << error;
    TPowerSystemSC::SetPreFaultProfile(KyProfileFlatClassic);
    SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    TFaultOptions::setFAFaultCurDisplayAmps(options_.FAFaultCurDisplayAmps);
    TFaultOptions::setFAPreFaultProfile(options_.FAPreFaultProfile);
    captions_.reset();
    FormsTest::TearDown();
  }
  void InLine(TFaultForm& form, int from, int to, int nearBus, int percent) {
    form.InLineFault()->click();
    form.LocationChooser()->SelectObjectPair(ps_.GetBusByNumber(nearBus), ps_.FindBranch(from, to, "1"));
    form.FaultPct()->setValue(percent);
  }
  std::string LastBox() const {
    return sink_.boxes.empty() ? std::string() : WideToUTF8(sink_.boxes.back().Text);
  }
  static std::string Msg(const char* key) { return WideToUTF8(GetMsgText("FaultDlg", key)); }
  // Branch 1-2 with zero-sequence data of its own.
  TTRLine* LineWithZeroSequenceX(double x0) {
    TTRLine* line = ps_.FindBranch(1, 2, "1");
    TTRLineSequenceData d = line->EstimatedSequenceData();
    d.X0 = x0;
    line->SetSequenceData(d);
    return line;
  }

  TOPFSystem ps_{"ieee14"};
  test::TQueuedAnswerSink sink_;
  TFaultDefaults options_;
  std::optional<test::TProgramCaptions> captions_;
};

// The grids follow the results: the fault bus appears in the bus grid, the matrices are
// there only while results stand, and the oneline display mode goes back to Normal on Clear.
TEST_F(FaultFormTest, TheGridsAndTheOnelineDisplayFollowTheResults) {
  std::vector<TFaultDisplayNotice> notices;
  const TFaultDisplayHook before = SetFaultDisplayHook(
      [&notices](TFaultDisplayNotice notice, const TPowerSystemSC&) { notices.push_back(notice); });
  TFaultForm form(nullptr, ps_);
  QTabWidget* pages = form.Pages();
  const int matrices = pages->count() - 1;
  EXPECT_EQ(pages->tabText(matrices), "Matrices");
  EXPECT_FALSE(pages->isTabVisible(matrices));
  EXPECT_FALSE(form.Visualize(2)->isEnabled());
  EXPECT_EQ(form.DataGrid(KyFaultGridBuses).RecordCount(), 14);
  InLine(form, 10, 11, 10, 50);
  form.CalculateBtn()->click();
  ASSERT_TRUE(FaultSolverOf(ps_)->ResultsValid());
  EXPECT_TRUE(pages->isTabVisible(matrices));
  EXPECT_EQ(form.DataGrid(KyFaultGridBuses).RecordCount(), 15);
  ASSERT_TRUE(form.Visualize(2)->isEnabled());
  form.Visualize(2)->click();
  EXPECT_EQ(ps_.FaultSettings().DisplayMode, 2);
  // Each tab refreshes its grid when it comes into view.
  form.InfoTabs()->setCurrentIndex(KyFaultGridLines);
  EXPECT_EQ(form.DataGrid(KyFaultGridLines).RecordCount(), 22);
  pages->setCurrentIndex(matrices);
  form.MatrixTabs()->setCurrentIndex(2);
  EXPECT_EQ(form.MatrixGrid(2).RecordCount(), 15);
  EXPECT_EQ(form.MatrixGrid(2).GetLvMatrixCols(), 15);
  pages->setCurrentIndex(0);
  form.ClearFault()->click();
  EXPECT_FALSE(pages->isTabVisible(matrices));
  EXPECT_EQ(ps_.FaultSettings().DisplayMode, 0);
  EXPECT_TRUE(form.Visualize(0)->isChecked());
  EXPECT_FALSE(form.Visualize(2)->isEnabled());
  EXPECT_EQ(form.DataGrid(KyFaultGridLines).RecordCount(), 20);
  form.InfoTabs()->setCurrentIndex(KyFaultGridBuses);
  EXPECT_EQ(form.DataGrid(KyFaultGridBuses).RecordCount(), 14);
  // Clear/Close clears the results and closes; the displays hear of both.
  form.CalculateBtn()->click();
  ASSERT_TRUE(FaultSolverOf(ps_)->ResultsValid());
  notices.clear();
  form.show();
  form.ClearClose()->click();
  EXPECT_FALSE(FaultSolverOf(ps_)->ResultsValid());
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(std::count(notices.begin(), notices.end(), TFaultDisplayNotice::RefreshDisplays), 2);
  SetFaultDisplayHook(before);
}

// The grid bars dock at the grid in view, and their commands act on that grid.
TEST_F(FaultFormTest, TheGridBarsMoveToTheGridInView) {
  TFaultForm form(nullptr, ps_);
  form.show();
  const auto pageOf = [&form](const TKyStringGrid& grid) -> QWidget* {
    for (TKyStringGridView* view : form.findChildren<TKyStringGridView*>())
      if (&view->Grid() == &grid) return view->parentWidget()->parentWidget();
    return nullptr;
  };
  struct TRow {
    int Page, InfoTab;
    TKyStringGrid* Grid;
  };
  for (const TRow row : {TRow{0, KyFaultGridLines, &form.DataGrid(KyFaultGridLines)},
                         TRow{1, 0, &form.MutualGrid()},
                         TRow{0, KyFaultGridBuses, &form.DataGrid(KyFaultGridBuses)}}) {
    form.Pages()->setCurrentIndex(row.Page);
    form.InfoTabs()->setCurrentIndex(row.InfoTab);
    QWidget* page = pageOf(*row.Grid);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isAncestorOf(form.Bar(0))) << row.Page << " " << row.InfoTab;
    EXPECT_TRUE(form.Bar(0)->isVisibleTo(&form));
    EXPECT_EQ(form.GetActiveGrid(), row.Grid);
  }
  EXPECT_TRUE(form.grab().save(QString::fromStdString(test::UniqueTempPath("fault_form_bars.png").string())));
}

TEST_F(FaultFormTest, TheMutualCouplingsShowOnTheOptionsPageAndInTheirOwnWindow) {
  ps_.MutualImpedances().Add(std::make_unique<TMutualImpSC>(2, 3, "1", 2, 4, "1", 0.01F, 0.05F, 0, 1, 0, 1), true);
  ps_.MutualImpedances().Add(std::make_unique<TMutualImpSC>(4, 5, "1", 2, 5, "1", 0.02F, 0.06F, 0, 1, 0, 1), true);
  TFaultForm form(nullptr, ps_);
  form.Pages()->setCurrentIndex(1);
  EXPECT_EQ(form.MutualGrid().RecordCount(), 2);
  TMutImpForm window(nullptr, ps_);
  EXPECT_EQ(window.windowTitle(), "Zero Sequence Mutual Impedance Records for Short Circuit Analysis");
  EXPECT_EQ(window.Grid().RecordCount(), 2);
  EXPECT_EQ(window.Grid().GetRecord(2), ps_.MutualImpedanceList()->GetItem(1));
}

TEST_F(FaultFormTest, TheLocationIsMeasuredFromTheChosenEnd) {
  TFaultForm form(nullptr, ps_);
  InLine(form, 10, 11, 11, 30);
  form.CalculateBtn()->click();
  const TPowerSystemSC& solver = *FaultSolverOf(ps_);
  ASSERT_TRUE(solver.ResultsValid()) << LastBox();
  EXPECT_EQ(solver.FaultLocation(), 70);
  EXPECT_EQ(solver.FaultPointBusNumber(), 15);
  EXPECT_EQ(form.FaultPct()->value(), 30);
}

TEST_F(FaultFormTest, RefusesTheFaultBusAnOpenLineAndTransformersUnlessATerminalIsChosen) {
  TFaultForm form(nullptr, ps_);
  InLine(form, 10, 11, 10, 50);
  form.CalculateBtn()->click();
  TPowerSystemSC& solver = *FaultSolverOf(ps_);
  ASSERT_EQ(solver.FaultPointBusNumber(), 15);
  // The temporary fault bus is no bus to fault.
  form.BusFault()->click();
  form.LocationChooser()->SelectObject(ps_.GetBusByNumber(15));
  form.CalculateBtn()->click();
  EXPECT_EQ(LastBox(), Msg("KYS_Msg_SelectedBusDummy"));
  EXPECT_EQ(solver.FaultedBus()->GetBusNum(), 15);
  // An open line.
  ps_.FindBranch(1, 2, "1")->SetOpen();
  InLine(form, 1, 2, 1, 50);
  form.CalculateBtn()->click();
  EXPECT_EQ(LastBox(), Msg("KYS_Msg_FaultLineOutOfService"));
  // A transformer: No leaves it; Yes and the to bus faults bus 7.
  sink_.answers = {KyResultNo};
  InLine(form, 4, 7, 4, 50);
  form.CalculateBtn()->click();
  EXPECT_EQ(solver.FaultedBus()->GetBusNum(), 15);
  QStringList offered;
  form.SetTerminalChooser([&offered](const QStringList& items) {
    offered = items;
    return 1;
  });
  sink_.answers = {KyResultYes};
  form.CalculateBtn()->click();
  EXPECT_EQ(offered.size(), 3);
  EXPECT_TRUE(offered[2].startsWith("Neither"));
  EXPECT_EQ(solver.FaultedBus()->GetBusNum(), 7);
  EXPECT_EQ(solver.FaultPointBusNumber(), 0);
  EXPECT_TRUE(form.BusFault()->isChecked());
}

TEST_F(FaultFormTest, TheFaultCurrentShowsInPerUnitOrAmps) {
  TFaultForm form(nullptr, ps_);
  form.BusFault()->click();
  form.LocationChooser()->SelectObject(ps_.GetBusByNumber(9));
  form.FaultType(KyFault3PH)->click();
  form.CalculateBtn()->click();
  const TPowerSystemSC& solver = *FaultSolverOf(ps_);
  ASSERT_TRUE(solver.ResultsValid());
  const double pu = std::abs(std::complex<double>(solver.GetFaultCurrent()));
  EXPECT_NEAR(form.FaultCurMag()->text().toDouble(), pu, 0.001);
  form.Amps()->click();
  const double kv = ps_.GetBusByNumber(9)->GetNomVolt();
  EXPECT_NEAR(form.FaultCurMag()->text().toDouble(), pu * 1000 * GetSBase() / (kv * std::sqrt(3.0)), 0.01);
  form.ClearFault()->click();
  EXPECT_EQ(form.FaultCurMag()->text(), "0.000");
  EXPECT_EQ(form.FaultCurAng()->text(), "0.00");
}

}  // namespace fault_form_test
}  // namespace ky

namespace ky {
namespace fault_form_test {

TEST_F(FaultFormTest, AFailedLoadKeepsTheSequenceDataAndAFailedSaveTheOldFile) {
  TTRLine* line = ps_.FindBranch(1, 2, "1");
  TTRLineSequenceData d = line->EstimatedSequenceData();
  d.X0 = 0.75;
  line->SetSequenceData(d);
  TFaultForm form(nullptr, ps_);
  const std::string damaged = (dir_ / "damaged.aux").string();
  { std::ofstream(damaged) << "DATA (Branch, [BusNum BusNum:1 LineCircuit BranchSeqX])\n{\n1 2 \"1\" 0.5\n"; }
  sink_.answers = {KyResultYes};
  EXPECT_FALSE(form.LoadData(damaged));
  EXPECT_EQ(LastBox().rfind(Msg("KYS_Msg_ErrorReadingFile"), 0), 0U);
  ASSERT_NE(line->GetSequenceData(), nullptr);
  EXPECT_DOUBLE_EQ(line->GetSequenceData()->X0, 0.75);
  // A save that cannot finish leaves the file that was there.
  const std::filesystem::path locked = dir_ / "locked";
  std::filesystem::create_directories(locked);
  const std::string target = (locked / "seq.aux").string();
  { std::ofstream(target) << "old"; }
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool saved = form.SaveData(target);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  if (::geteuid() != 0) {
    EXPECT_FALSE(saved);
    std::ifstream in(target);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "old");
  }
  // A good file replaces the data.
  const std::string good = (dir_ / "good.aux").string();
  ASSERT_TRUE(form.SaveData(good));
  line->SetSequenceData(line->EstimatedSequenceData());
  sink_.answers = {KyResultYes};
  ASSERT_TRUE(form.LoadData(good)) << LastBox();
  ASSERT_NE(line->GetSequenceData(), nullptr);
  EXPECT_NEAR(line->GetSequenceData()->X0, 0.75, 1e-6);
}

// Save Data and Load Data in the PTI sequence file form: the data travel through a
// revision 30 file (the branch question answered No).
TEST_F(FaultFormTest, SequenceDataTravelThroughAPTISequenceFile) {
  TTRLine* line = LineWithZeroSequenceX(0.75);
  TFaultForm form(nullptr, ps_);
  const std::string file = (dir_ / "data.seq").string();
  ASSERT_TRUE(form.SaveData(file, 30)) << LastBox();
  line->SetSequenceData(line->EstimatedSequenceData());
  sink_.answers = {KyResultYes, KyResultNo};
  ASSERT_TRUE(form.LoadData(file, 30)) << LastBox();
  ASSERT_NE(line->GetSequenceData(), nullptr);
  EXPECT_NEAR(line->GetSequenceData()->X0, 0.75, 1e-6);
}

// Save Data and Load Data in the older sequence-data form ("Korvanto v5-7 Sequence
// Data"): the data travel through the file; a second save asks Overwrite, Append or Cancel,
// and Cancel writes nothing.
TEST_F(FaultFormTest, SequenceDataTravelThroughTheOlderSequenceDataForm) {
  TTRLine* line = LineWithZeroSequenceX(0.75);
  TFaultForm form(nullptr, ps_);
  const std::string file = (dir_ / "older.aux").string();
  ASSERT_TRUE(form.SaveData(file, KyOlderTextSequenceData)) << LastBox();
  sink_.answers = {KyResultCancel};
  EXPECT_FALSE(form.SaveData(file, KyOlderTextSequenceData));
  line->SetSequenceData(line->EstimatedSequenceData());
  sink_.answers = {KyResultYes};
  ASSERT_TRUE(form.LoadData(file, KyOlderTextSequenceData)) << LastBox();
  ASSERT_NE(line->GetSequenceData(), nullptr);
  EXPECT_DOUBLE_EQ(line->GetSequenceData()->X0, 0.75);
}

}  // namespace fault_form_test
}  // namespace ky

namespace ky {
namespace fault_form_test {

TEST_F(FaultFormTest, MutualImpedanceDialogLoadsTheStoredCouplingAndSavesOnlyWhatWasEntered) {
  {
    // OK on a new record without data saves nothing and says nothing.
    TMutImpDisplay dialog(nullptr, ps_, nullptr);
    dialog.OKButton()->click();
    EXPECT_FALSE(dialog.SavedAny());
    EXPECT_TRUE(sink_.boxes.empty());
    dialog.SaveButton()->click();
    EXPECT_EQ(LastBox(), WideToUTF8(GetMsgText("MutImpDlg", "KYS_Msg_Nomutualimpedancevaluesenterednothingtosave")));
  }
  TMutualImpSC* stored = ps_.MutualImpedances().Add(
      std::make_unique<TMutualImpSC>(1, 2, "1", 1, 5, "1", 0.01F, 0.1F, 0, 1, 0.2F, 0.8F), true);
  TMutImpDisplay dialog(nullptr, ps_, nullptr);
  // The lines typed the other way round find the stored coupling.
  const char* const typed[] = {"1", "5", "1", "2", "1", "1"};
  QComboBox* boxes[] = {dialog.FromBus1(), dialog.ToBus1(), dialog.ID1(), dialog.FromBus2(), dialog.ToBus2(), dialog.ID2()};
  for (int k = 0; k < 6; ++k) boxes[k]->setEditText(typed[k]);
  EXPECT_EQ(dialog.Record(), stored);
  EXPECT_EQ(dialog.FromBus1()->currentText(), "1");
  EXPECT_EQ(dialog.ToBus1()->currentText(), "2");
  EXPECT_EQ(dialog.MutX()->text().toDouble(), 0.1);
  dialog.MutX()->setText("0.3");
  dialog.OKButton()->click();
  EXPECT_TRUE(dialog.SavedAny());
  EXPECT_FLOAT_EQ(stored->X, 0.3F);
  EXPECT_EQ(ps_.MutualImpedances().Count(), 1);

  // The ID list drops down with the circuits between the line's two buses; the text typed
  // stays. Without both buses the list is left as it is.
  ASSERT_TRUE(ps_.InsertBranch(new TTRLine(ps_.GetBusByNumber(2), ps_.GetBusByNumber(1), "2 ", 1, KyBranchDeviceLine)));
  auto items = [](const QComboBox* box) {
    std::vector<std::string> texts;
    for (int i = 0; i < box->count(); ++i) texts.push_back(box->itemText(i).toStdString());
    return texts;
  };
  dialog.ID1()->setEditText("9");
  dialog.ID1()->showPopup();
  dialog.ID1()->hidePopup();
  EXPECT_EQ(items(dialog.ID1()), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(dialog.ID1()->currentText(), "9");
  dialog.ToBus2()->setEditText("99");
  dialog.ID2()->showPopup();
  dialog.ID2()->hidePopup();
  EXPECT_EQ(dialog.ID2()->count(), 0);
}

}  // namespace fault_form_test
}  // namespace ky
