// The bus mismatch window and the pages of the topology processing dialog that only
// auxiliary files reach.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "case/SolutionData.h"
#include "case/SystemState.h"
#include "case/TopologyOptions.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/MatrixGridForms.h"
#include "grids/forms/RenderSupport.h"
#include "grids/forms/TopologyProcessingDialog.h"
#include "network/buses/Bus.h"
#include "objects/FileTypeTable.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"

namespace ky {
namespace real_time_forms_test {

using namespace case_grid_test;
using grid_forms_test::Render;

// Checks the bus mismatch grid with and without the DC approximation, then drives the topology
// dialog by its controls and reads back the shared option values. Mismatches come from the case's
// stored solution, so Recompute() must follow a change of shunt before Mismatch() is read. The DC
// flag and the topology options are changed by the tests and put back in TearDown. The file name
// rules are tested last, without a case.
class RealTimeFormsTest : public CaseGridTest {
 protected:
  void TearDown() override {
    ps_->SetUseDCApprox(false, false);
    TopologyProcessingOptions().Reset();
    CaseGridTest::TearDown();
  }
  // The window is made by the registered display's Create, so registration has to come before the
  // lookup. The cast relies on the display named Mismatches making this type. With no parent
  // given, the returned pointer owns the window.
  std::unique_ptr<TBusMismatchRecList> OpenMismatches() {
    RegisterMatrixGridForms();
    const TKyCaseInfoDisplay* display = FindCaseInfoDisplay("Mismatches");
    EXPECT_NE(display, nullptr);
    EXPECT_EQ(display->Id, 50);
    return std::unique_ptr<TBusMismatchRecList>(
        static_cast<TBusMismatchRecList*>(display->Create(nullptr, ps_.get(), nullptr, nullptr)));
  }
  // Entries are found by table index, not by bus number; element 0 is P and element 1 is Q.
  TBusPQ Mismatch(const TBus* bus) const {
    return ps_->Solution().Mismatches[static_cast<std::size_t>(bus->GetTableIndex())];
  }
  void Recompute() { CalculateBusMismatches(TTesSolutionOptions::getSolutionMethod(), 1, ps_->BusCount(), false, *ps_); }
};

TEST_F(RealTimeFormsTest, MismatchWindowListsPQAndSLargestFirstAndZeroesOutAboveTheTolerance) {
  auto window = OpenMismatches();
  TKyBusMismatchStringGrid& grid = window->MismatchGrid();
  EXPECT_EQ(ColumnNames(*grid.Layout()),
            (std::vector<std::string>{"BusNum", "BusName", "AreaName", "BusCat", "BusMismatchP", "BusMismatchQ",
                                      "BusMismatchS"}));
  EXPECT_EQ(grid.RecordCount(), ps_->BusCount());
  EXPECT_EQ(grid.Layout()->GetSortFieldType(), 28);
  // The flat voltages do not balance the loads: every bus has its values.
  for (int row = 1; row <= grid.RecordCount(); ++row)
    for (int col = 5; col <= 7; ++col) EXPECT_FALSE(grid.GetCellText(row, col).empty()) << row << " " << col;
  // Row 1 holds the largest S, so a positive value shows that the ordering check below is not just
  // comparing zeros.
  EXPECT_GT(grid.GetCellValue(1, 7, false, false), 0.0);
  for (int row = 2; row <= grid.RecordCount(); ++row)
    EXPECT_GE(grid.GetCellValue(row - 1, 7, false, false), grid.GetCellValue(row, 7, false, false)) << row;
  grid.PrepareLocalMenu();
  TKyMenuItem* zeroOut = grid.MenuItem(KyPmiZeroOutMismatches);
  ASSERT_NE(zeroOut, nullptr);
  EXPECT_TRUE(zeroOut->Visible);
  Render(*window, "BusMismatches");

  const double tolerance = static_cast<double>(TTesSolutionOptions::getConvergenceTol());
  // The rows below are chosen around this value: 0.0005 lies within it and 0.002 beyond it.
  // Another tolerance would void them, so the test stops here.
  ASSERT_DOUBLE_EQ(tolerance, 0.001);
  TBus* bus = Bus(2);
  // A shunt's reactive power is its susceptance times the voltage squared, so a Q difference
  // divided by this gives the change in B. At 1.0 per unit, moving Q from 0.1 to 0.002 takes a
  // change of -0.098.
  const double v2 = bus->GetVoltPU() * bus->GetVoltPU();
  struct TRow {
    double QMismatch;
    int Answer;
    bool Changes;
  };
  // Within the tolerance even Yes leaves bus 2 alone; beyond it, No changes nothing and Yes moves
  // the shunt.
  for (const TRow& row : {TRow{0.0005, KyResultYes, false}, TRow{0.002, KyResultNo, false},
                          TRow{0.002, KyResultYes, true}}) {
    // Bus 2's fixed shunt is set so that its Q mismatch is the row's.
    Recompute();
    bus->SetShuntB(ps_->GetYBus(), true,
                   static_cast<float>(bus->GetShuntB() + (row.QMismatch - Mismatch(bus)[1]) / v2));
    Recompute();
    const double q = Mismatch(bus)[1];
    ASSERT_NEAR(q, row.QMismatch, 1e-5);
    // Both shunt parts of every bus are kept, so that No is checked for exact equality over the
    // whole case and not for bus 2 alone.
    std::vector<std::pair<float, float>> shunts;
    for (const TBus* b : ps_->Buses()) shunts.emplace_back(b->GetShuntG(), b->GetShuntB());
    // Taken after the test's own adjustment, so the difference below is the command's work alone.
    const float b0 = bus->GetShuntB();
    answers_.answers = {row.Answer};
    zeroOut->Command();
    if (row.Answer == KyResultNo) {
      std::vector<std::pair<float, float>> after;
      for (const TBus* b : ps_->Buses()) after.emplace_back(b->GetShuntG(), b->GetShuntB());
      EXPECT_EQ(after, shunts);
      continue;
    }
    // With 0.002 and a voltage of 1.0 the shunt moves by -0.002, cancelling Q; with 0.0005 it
    // stays.
    EXPECT_NEAR(bus->GetShuntB() - b0, row.Changes ? -q / v2 : 0.0, 1e-6) << row.QMismatch;
    // Every bus but the slack balances within the tolerance now.
    for (const TBus* b : ps_->Buses()) {
      // The slack bus takes up whatever power is left over, and a disconnected bus has no balance
      // to meet. The test does not recompute first, so these are the values the command left
      // behind.
      if (b->GetBusType() == KyBusTypeSlack || !b->IsConnected()) continue;
      EXPECT_LE(std::abs(Mismatch(b)[0]), tolerance) << b->GetBusNum();
      // Q is held to the tolerance at load buses alone, since a generator bus regulates voltage
      // and its reactive output is not fixed.
      if (b->GetBusType() == KyBusTypeLoad) {
        EXPECT_LE(std::abs(Mismatch(b)[1]), tolerance) << b->GetBusNum();
      }
    }
  }
}

TEST_F(RealTimeFormsTest, UnderTheDCApproximationTheMismatchWindowShowsPOnlyWithoutTheZeroOutItem) {
  // Set before the window opens, because the grid chooses its columns and sort field by it.
  ps_->SetUseDCApprox(true, false);
  auto window = OpenMismatches();
  TKyBusMismatchStringGrid& grid = window->MismatchGrid();
  EXPECT_EQ(ColumnNames(*grid.Layout()),
            (std::vector<std::string>{"BusNum", "BusName", "AreaName", "BusCat", "BusMismatchP"}));
  EXPECT_EQ(grid.Layout()->GetSortFieldType(), 26);
  for (int row = 1; row <= grid.RecordCount(); ++row) EXPECT_FALSE(grid.GetCellText(row, 5).empty()) << row;
  Render(*window, "BusMismatchesDC");
  grid.PrepareLocalMenu();
  ASSERT_NE(grid.MenuItem(KyPmiZeroOutMismatches), nullptr);
  EXPECT_FALSE(grid.MenuItem(KyPmiZeroOutMismatches)->Visible);
  const float b = Bus(2)->GetShuntB();
  // Called directly, past the hidden menu item: the method itself has to refuse, without a
  // question and without touching a shunt.
  grid.ZeroOutMismatchesAsked();
  EXPECT_EQ(Bus(2)->GetShuntB(), b);
  EXPECT_TRUE(answers_.boxes.empty());
}

TEST_F(RealTimeFormsTest, HiddenTopologyPagesBindTheirOptions) {
  TfrmRTStudy dialog(nullptr, *ps_);
  ASSERT_EQ(dialog.Pages()->count(), 4);
  for (int page = 1; page <= 3; ++page) EXPECT_FALSE(dialog.Pages()->isTabVisible(page)) << page;
  // Archive: the two populate boxes are one option, so are the two power flow boxes.
  dialog.SMPopulate()->click();
  EXPECT_FALSE(TopologyProcessingOptions().Values().ArchivePopulate);
  EXPECT_FALSE(dialog.Populate()->isChecked());
  dialog.RunPF()->click();
  EXPECT_TRUE(TopologyProcessingOptions().Values().ArchiveRunPF);
  EXPECT_TRUE(dialog.SMRunPF()->isChecked());
  dialog.TPAutomatic()->click();
  EXPECT_TRUE(TopologyProcessingOptions().Values().ArchiveActive);
  EXPECT_FALSE(dialog.TPSequenceButton()->isEnabled());
  dialog.TPAutomatic()->click();
  EXPECT_TRUE(dialog.TPSequenceButton()->isEnabled());
  // The sample name follows the location and the suffix choice.
  dialog.SaveFullLocation()->setText("cases/net.kyb");
  // setText() does not emit textEdited, which Qt keeps for typing, so the signal is sent by hand.
  emit dialog.SaveFullLocation()->textEdited("cases/net.kyb");
  EXPECT_EQ(dialog.SampleFileName()->text(), QString("cases/net_RT_.kyb"));
  dialog.SaveFull()->button(1)->click();
  EXPECT_TRUE(dialog.SampleFileName()->text().startsWith("cases/net_RT_2"));
  // The consolidated file type: the location takes the type's extension.
  const std::vector<std::uint8_t> types = KyConsolidatedCaseFileTypes();
  ASSERT_EQ(dialog.SaveConsType()->count(), static_cast<int>(types.size()));
  // The box lists the types in the order of this vector, so its index leads straight to the file
  // type.
  EXPECT_EQ(types[static_cast<std::size_t>(dialog.SaveConsType()->currentIndex())], 17);  // the factory type
  int kyb = -1;
  for (std::size_t i = 0; i < types.size(); ++i)
    if (types[i] == 0) kyb = static_cast<int>(i);
  ASSERT_GE(kyb, 0);
  dialog.SaveConsLocation()->setText("net.aux");
  dialog.SaveConsType()->setCurrentIndex(kyb);
  // activated is likewise kept for a user's choice; setCurrentIndex() alone does not emit it.
  emit dialog.SaveConsType()->activated(kyb);
  EXPECT_EQ(dialog.SaveConsLocation()->text(), QString("net.kyb"));
  EXPECT_EQ(TopologyProcessingOptions().Values().ArchiveSaveConsType, 0);
  const int aux = static_cast<int>(std::find(types.begin(), types.end(), std::uint8_t{17}) - types.begin());
  dialog.SaveConsType()->setCurrentIndex(aux);
  emit dialog.SaveConsType()->activated(aux);
  EXPECT_EQ(dialog.SaveConsLocation()->text(), QString("net.aux"));
  EXPECT_EQ(TopologyProcessingOptions().Values().ArchiveSaveConsType, 17);

  // Population options: the correction group follows "Check Topology Errors".
  EXPECT_FALSE(dialog.CorrectionGroup()->isEnabled());
  dialog.CheckTPErrors()->click();
  EXPECT_TRUE(dialog.CorrectionGroup()->isEnabled());
  EXPECT_TRUE(TopologyProcessingOptions().Values().PopulationCheckTPError);
  dialog.AngleTop()->click();
  EXPECT_FALSE(TopologyProcessingOptions().Values().PopulationUseAngleTap);
  dialog.Disconnected()->setChecked(true);

  // Restore and Clear only with a reference; each asks the program and updates the buttons.
  EXPECT_FALSE(dialog.RestoreRefButton()->isEnabled());
  EXPECT_FALSE(dialog.ClearRefButton()->isEnabled());
  std::vector<int> asked;
  // Stands in for the program: it notes each request and, for Clear, drops the reference, so the
  // buttons have a changed state to show.
  dialog.Request = [&](int action) {
    asked.push_back(action);
    if (action == KyTPRequestClearReference) ps_->SetPrePopulationState(nullptr);
  };
  auto state = std::make_shared<TSystemState>(*ps_, true);
  state->Capture(false, true);
  ps_->SetPrePopulationState(state);
  // The reference was set on the case, behind the dialog's back, so the dialog is told to look
  // again. After Clear the test makes no such call; the dialog refreshes itself.
  dialog.UpdateReferenceButtons();
  EXPECT_TRUE(dialog.RestoreRefButton()->isEnabled());
  dialog.RestoreRefButton()->click();
  dialog.ClearRefButton()->click();
  EXPECT_FALSE(dialog.RestoreRefButton()->isEnabled());
  dialog.OpenStudyModeButton()->click();
  dialog.TPSequenceButton()->click();
  EXPECT_EQ(asked, (std::vector<int>{KyTPRequestRestoreReference, KyTPRequestClearReference,
                                     KyTPRequestOpenStudyMode, KyTPRequestArchiveSequence}));

  for (int page = 1; page <= 3; ++page) dialog.Pages()->setTabVisible(page, true);
  for (const auto& [page, name] : {std::pair{1, "TopologyModelArchive"}, std::pair{2, "TopologyStudyMode"},
                                   std::pair{3, "TopologyPopulationOptions"}}) {
    dialog.Pages()->setCurrentIndex(page);
    Render(dialog, name);
  }
  // Everything is written again at close, the hidden pages' values too.
  dialog.Times()->setValue(25);
  dialog.ProgramLocation()->setText("tools/study");
  dialog.accept();
  // Read after accept(), which writes the values that were set without a user signal, such as the
  // 25 retrievals.
  const TKyTPOptionValues values = TopologyProcessingOptions().Values();
  EXPECT_EQ(values.ArchiveNumRetrievals, 25);
  EXPECT_EQ(values.StudyModeFileNameProgram, "tools/study");
  EXPECT_FALSE(values.PopulationRetainNodeVoltages);
  EXPECT_TRUE(values.ArchiveUseSuffixFullSave);
  EXPECT_EQ(values.ArchiveFileNameConsCase, "net.aux");
}

TEST(TopologyDialogNames, StudyCaseAndConsolidatedNames) {
  struct TRow {
    const char* Name;
    const char* Study;
  };
  // An existing extension counts in either letter case and is kept as written. The dot in the
  // folder a.b is not an extension, nor is the bare name kyb, so both gain .kyb.
  for (const TRow& row : {TRow{"net", "net.kyb"}, TRow{"net.KYB", "net.KYB"}, TRow{"a.b/net", "a.b/net.kyb"},
                          TRow{"kyb", "kyb.kyb"}})
    EXPECT_EQ(KyStudyCaseFileName(row.Name), row.Study) << row.Name;
  // Type 17 replaces an extension or adds a missing one; an empty name stays empty, and
  // KyFileTypeMisc leaves the name as it was.
  EXPECT_EQ(KyNameWithTypeExtension("net.kyb", 17), "net.aux");
  EXPECT_EQ(KyNameWithTypeExtension("net", 17), "net.aux");
  EXPECT_EQ(KyNameWithTypeExtension("", 17), "");
  EXPECT_EQ(KyNameWithTypeExtension("net.kyb", KyFileTypeMisc), "net.kyb");
}

}  // namespace real_time_forms_test
}  // namespace ky
