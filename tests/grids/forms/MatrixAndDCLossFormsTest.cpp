// The matrix windows and the DC loss setup window on the offscreen platform: the registered
// displays open their windows, the DC power flow matrix window shows the B matrix, and the
// DC loss window applies a confirmed case multiplier, reverts a refused one, keeps typed
// area values through a refresh and offers "Set" only with AC flows. With KY_RENDER_DIR set,
// the windows are drawn into PNG files there.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QPushButton>
#include <QTabWidget>

#include "grids/CaseGridTestSupport.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/DCLossEstimateForm.h"
#include "grids/forms/GovernorPowerFlowForm.h"
#include "grids/forms/IslandRunOptionsForm.h"
#include "grids/forms/ElectricAreaForm.h"
#include "grids/forms/TopologyProcessingDialog.h"
#include "case/TopologyOptions.h"
#include "options/CTGOptions.h"
#include "grids/TopologyGroupGrids.h"
#include "grids/IslandInformation.h"
#include "network/groups/Island.h"
#include "grids/forms/KyStringGridView.h"
#include "options/SolutionOptions.h"
#include "grids/forms/MatrixGridForms.h"
#include "grids/forms/RenderSupport.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"

namespace ky {
namespace matrix_forms_test {

using namespace case_grid_test;
using grid_forms_test::Render;

// Adds to the case fixture the resetting of the DC approximation, which the DC loss test switches
// on.
class MatrixFormsTest : public CaseGridTest {
 protected:
  void TearDown() override {
    // Done before the base class tears down, as it still needs ps_.
    ps_->SetUseDCApprox(false, false);
    CaseGridTest::TearDown();
  }
};

// Both matrices are built before any window opens, since each window is expected to list records
// at once.
TEST_F(MatrixFormsTest, RegisteredDisplaysOpenTheMatrixWindows) {
  RegisterMatrixGridForms();
  ps_->BuildYBus(true);
  ps_->BuildJacobianStructure();
  struct TDisplay {
    int Id;
    const char* Key;
    const char* Title;  // the start of the caption, or its end after the case's mode
    bool CaseCaption;
  };
  // Each row ties a key to its ID and caption. The Y Bus caption starts with its title, while the
  // other three put the case's mode before theirs.
  for (const TDisplay& d : {TDisplay{53, "Jacobian", "Jacobian Records", true},
                            TDisplay{54, "BPPMatrix", "BPP Matrix (Q-V equations)", true},
                            TDisplay{55, "BPMatrix", "BP Matrix (P-Ang equations)", true},
                            TDisplay{57, "YBusMatrix", "Y Bus (Bus Admittance Matrix)", false}}) {
    const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(d.Key);
    ASSERT_NE(display, nullptr) << d.Key;
    EXPECT_EQ(display->Id, d.Id);
    // No owner is passed, so the unique_ptr is what frees the window at the end of each pass.
    std::unique_ptr<QWidget> window(static_cast<QWidget*>(display->Create(nullptr, ps_.get(), nullptr, nullptr)));
    // Gives null if the display opened another kind of window, which the next line turns into a
    // failure before the grid is touched.
    auto* form = dynamic_cast<TKyStringGridContainerForm*>(window.get());
    ASSERT_NE(form, nullptr) << d.Key;
    EXPECT_GT(form->Grid().RecordCount(), 0) << d.Key;
    EXPECT_TRUE(form->Grid().IsMatrixLayout()) << d.Key;
    if (d.CaseCaption) {
      EXPECT_TRUE(form->windowTitle().contains("(Present Case)")) << form->windowTitle().toStdString();
      EXPECT_TRUE(form->windowTitle().endsWith(d.Title)) << form->windowTitle().toStdString();
    } else {
      EXPECT_TRUE(form->windowTitle().startsWith(d.Title)) << form->windowTitle().toStdString();
    }
    Render(*window, d.Key);
  }
  // The DC window reads the solution's B matrix, so this has to be built first. Its grid then has
  // one record for each row of that matrix.
  ps_->BuildSolutionMatrices(true, false, true);
  TDCPFBMatrixList dc(nullptr, *ps_);
  EXPECT_EQ(dc.windowTitle(), QString("DC Power Flow Matrix"));
  EXPECT_EQ(dc.Grid().RecordCount(), ps_->GetBPMatrix()->Dim());
  Render(dc, "DCPowerFlowMatrix");
}

TEST_F(MatrixFormsTest, DCLossWindowAppliesConfirmedCaseMultipliersOnly) {
  // Set apart from the rest beforehand, to show later that the case multiplier goes to areas and
  // buses but leaves zones alone.
  ps_->GetZone(1)->SetDCLossMultiplier(1.3F);
  TDCLossEstimateForm form(nullptr, *ps_);
  EXPECT_EQ(form.Pages()->count(), 3);
  EXPECT_EQ(form.CaseMultiplier()->text(), QString("1.0000"));
  EXPECT_TRUE(form.SetAreasButton()->isEnabled());
  form.CaseMultiplier()->setText("1.05");
  // The answer is queued before the signal because the confirmation is asked for while the signal
  // is being handled.
  answers_.answers = {KyResultYes};
  // setText alone does not emit returnPressed, so the Enter key is imitated here.
  emit form.CaseMultiplier()->returnPressed();
  for (int a = 1; a <= ps_->AreaCount(); ++a) EXPECT_FLOAT_EQ(ps_->GetArea(a)->GetDCLossMultiplier(), 1.05F);
  for (TBus* bus : ps_->Buses()) EXPECT_FLOAT_EQ(bus->GetDCLossMultiplier(), 1.05F);
  EXPECT_FLOAT_EQ(ps_->GetZone(1)->GetDCLossMultiplier(), 1.3F);
  // Refused: the edit shows the accepted value again and nothing changes.
  for (const char* text : {"2", "0", "abc"}) {
    form.CaseMultiplier()->setText(text);
    // The answer is again Yes, so it is the value that gets refused and not the user who declines.
    answers_.answers = {KyResultYes};
    emit form.CaseMultiplier()->returnPressed();
    // The accepted 1.05 comes back in the window's own format with four decimals, not as it was
    // typed.
    EXPECT_EQ(form.CaseMultiplier()->text(), QString("1.0500")) << text;
    EXPECT_FLOAT_EQ(ps_->GetArea(1)->GetDCLossMultiplier(), 1.05F) << text;
  }
  // A value typed into an area lasts through refreshes of the window's grids.
  ps_->GetArea(2)->SetDCLossMultiplier(1.2F);
  // The case multiplier is still 1.05 here. A refresh that applied it again would overwrite area
  // 2's 1.2.
  form.RefreshAllGrids();
  form.Pages()->setCurrentIndex(1);
  EXPECT_FLOAT_EQ(ps_->GetArea(2)->GetDCLossMultiplier(), 1.2F);
  Render(form, "DCLossSetup");
  // Under the DC approximation the flows have no losses: no "Set".
  ps_->SetUseDCApprox(true, false);
  // The option was changed outside the window, so a page change comes before the buttons are read.
  form.Pages()->setCurrentIndex(2);
  EXPECT_FALSE(form.SetAreasButton()->isEnabled());
  EXPECT_FALSE(form.SetZonesButton()->isEnabled());
}

TEST_F(MatrixFormsTest, GovernorPowerFlowWindowExistsOnceAndFollowsAGC) {
  // The options are shared by the whole program, so they are saved here and put back at the end
  // for the tests that follow.
  const TTesSolutionDefaults saved = TTesSolutionOptions::Values();
  // Without a case there is nothing to show, and no window is made.
  EXPECT_EQ(ShowGovernorPowerFlowForm(nullptr, nullptr), nullptr);
  TfrmGovernorPowerFlow* form = ShowGovernorPowerFlowForm(nullptr, ps_.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(ShowGovernorPowerFlowForm(nullptr, ps_.get()), form);
  // Asking for the window again must also bring it back from the minimized state.
  form->showMinimized();
  EXPECT_EQ(ShowGovernorPowerFlowForm(nullptr, ps_.get()), form);
  EXPECT_FALSE(form->isMinimized());
  EXPECT_EQ(form->Tolerance()->text(), QString("5.000"));

  // Item 2 with AGC on: the make-up grid and the tolerance; AGC off: neither.
  form->IslandBasedAGC()->button(2)->click();
  EXPECT_EQ(TTesSolutionOptions::getUseAreaPartsMakeUpPower(), 2);
  EXPECT_TRUE(form->MakeUpGridView()->isEnabled());
  EXPECT_TRUE(form->Tolerance()->isEnabled());
  EXPECT_FALSE(form->InjectionGroupName()->isEnabled());
  // The box is the reverse of the option: checked means that area interchange control is off.
  form->DisableAGC()->setChecked(true);
  EXPECT_FALSE(TTesSolutionOptions::getChkAreaInt());
  EXPECT_FALSE(form->MakeUpGridView()->isEnabled());
  EXPECT_FALSE(form->Tolerance()->isEnabled());
  EXPECT_FALSE(form->UseConstantPF()->isEnabled());
  EXPECT_FALSE(form->PowerFactor()->isEnabled());
  // The choice itself stays open with AGC off; only the inputs that belong to a choice are greyed.
  EXPECT_TRUE(form->IslandBasedAGC()->button(1)->isEnabled());
  form->DisableAGC()->setChecked(false);
  Render(*form, "GovernorPowerFlow");

  // The injection-group dispatch without any group is refused and the option stays.
  answers_.boxes.clear();
  form->IslandBasedAGC()->button(3)->click();
  EXPECT_EQ(answers_.boxes.size(), 1u);
  // The click had already moved the mark to item 3, so the window has to set it back to 2 as well
  // as leave the option alone.
  EXPECT_EQ(form->IslandBasedAGC()->checkedId(), 2);
  EXPECT_EQ(TTesSolutionOptions::getUseAreaPartsMakeUpPower(), 2);
  // The window exists once for the program, so one left alive would be handed to a later caller.
  delete form;
  SetSolutionOptionValues(saved);
}

TEST_F(MatrixFormsTest, IslandInformationFollowsTheCaseIslands) {
  // No islands yet: every text is "N/A".
  TIslandRunOptions form(nullptr, *ps_);
  EXPECT_EQ(form.ShownIsland(), nullptr);
  for (int i = 0; i < KyIslandInfoTextCount; ++i) EXPECT_EQ(form.Edit(i)->text(), QString("N/A")) << i;
  // The page's grid does not exist until there is an island to list.
  EXPECT_EQ(form.PageGrid(1), nullptr);

  ps_->DetermineIslands(true, true);
  ASSERT_NE(ps_->FirstIsland(), nullptr);
  // The form is refreshed by hand after the islands are determined.
  form.RefreshGrids();
  TIsland* first = ps_->FirstIsland();
  EXPECT_EQ(form.ShownIsland(), first);
  // The edits are compared with the texts this function gives, and the three literal checks pin
  // some of those texts so that both cannot be wrong together.
  const TIslandInformation info = KyIslandInformation(first);
  EXPECT_EQ(info.Texts[4], "5");  // the five buses
  EXPECT_EQ(info.Texts[5], "1");
  EXPECT_EQ(info.Texts[6], "5");
  for (int i = 0; i < KyIslandInfoTextCount; ++i)
    EXPECT_EQ(form.Edit(i)->text().toStdString(), info.Texts[static_cast<std::size_t>(i)]) << i;
  form.Pages()->setCurrentIndex(1);
  ASSERT_NE(form.PageGrid(1), nullptr);
  EXPECT_EQ(form.PageGrid(1)->RecordCount(), 5);
  Render(form, "IslandInformation");

  // The islands rebuilt: the one shown is gone, the first new one is shown.
  ps_->DetermineIslands(true, true);
  form.RefreshGrids();
  // The pointer in first is stale after the rebuild, so the case is asked for its first island
  // again.
  EXPECT_EQ(form.ShownIsland(), ps_->FirstIsland());
  EXPECT_EQ(form.PageGrid(1)->RecordCount(), 5);
}

// The display is looked up by its ID here, not by a key.
TEST_F(MatrixFormsTest, TopologyGroupWindowGivesTheUpperPartFortyPercentUntilTheSplitterMoves) {
  RegisterTopologyGroupForms();
  const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(58);
  ASSERT_NE(display, nullptr);
  std::unique_ptr<QWidget> window(static_cast<QWidget*>(display->Create(nullptr, ps_.get(), nullptr, nullptr)));
  auto* form = dynamic_cast<TfrmElectricAreaForm*>(window.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->UpperPages()->currentIndex(), 1);
  for (int page = 0; page < 5; ++page) EXPECT_EQ(form->ContentGrid(page).RecordCount(), 0) << page;
  form->resize(700, 500);
  form->show();
  // Lets the layout run; before that the splitter has no real sizes to measure.
  QApplication::processEvents();
  // The height includes the handle, which belongs to neither part, so the share is compared with a
  // tolerance.
  const auto upperShare = [&] {
    const QList<int> sizes = form->Splitter()->sizes();
    return static_cast<double>(sizes[0]) / form->Splitter()->height();
  };
  EXPECT_NEAR(upperShare(), 0.4, 0.02);
  // No one has moved the splitter yet, so the larger window must still give 40 percent to the
  // upper part.
  form->resize(700, 800);
  QApplication::processEvents();
  EXPECT_NEAR(upperShare(), 0.4, 0.02);
  Render(*form, "SubnetsAndSuperbuses");
  // The splitter sets a share; resizing keeps it.
  const int height = form->Splitter()->height();
  // The two sizes and the handle add up to the height, so the splitter has nothing to rescale.
  // With a height of 600 and a handle of 5 they are 150 and 445.
  form->Splitter()->setSizes({height / 4, height - height / 4 - form->Splitter()->handleWidth()});
  // setSizes does not emit splitterMoved, which Qt sends when the handle is dragged, so the signal
  // is given by hand for the window to take up the new share.
  emit form->Splitter()->splitterMoved(height / 4, 1);
  form->resize(700, 600);
  QApplication::processEvents();
  EXPECT_NEAR(upperShare(), 0.25, 0.02);
}

// The two processing choices exclude each other, and each click is written to the option at once.
// The test relies on the mode being off when it starts.
TEST_F(MatrixFormsTest, TopologyDialogBindsItsChoicesToTheOptions) {
  TfrmRTStudy dialog(nullptr, *ps_);
  EXPECT_TRUE(dialog.PreserveCB()->isChecked());
  EXPECT_FALSE(TCTGOptions::getRTCTGAnaMode());
  dialog.UseIncTP()->click();
  EXPECT_FALSE(dialog.PreserveCB()->isChecked());
  EXPECT_TRUE(TCTGOptions::getRTCTGAnaMode());
  dialog.PreserveCB()->click();
  EXPECT_FALSE(dialog.UseIncTP()->isChecked());
  EXPECT_FALSE(TCTGOptions::getRTCTGAnaMode());
  dialog.SavePreserveCB()->button(1)->click();
  EXPECT_TRUE(TopologyProcessingOptions().GetSavePreservesCB());
  dialog.CreateShuntBlocks()->setChecked(false);
  EXPECT_FALSE(TopologyProcessingOptions().Values().RTCreateShuntBlocks);
  // Starts at a value that is expected from no button, so a request that never arrives shows.
  int asked = -1;
  // The dialog hands the action to this callback, so nothing is saved in the test. The lambda
  // refers to asked, which must outlive any further click.
  dialog.Request = [&](int action) { asked = action; };
  dialog.SaveConsolidatedCaseButton()->click();
  EXPECT_EQ(asked, KyTPRequestSaveConsolidatedCase);
  // Each mapping view lists every bus.
  for (int view : {KyMappingPowerFlow, KyMappingContingency, KyMappingSavedCase}) {
    dialog.MappingView()->button(view)->click();
    EXPECT_EQ(dialog.MappingGrid().RecordCount(), ps_->BusCount()) << view;
  }
  Render(dialog, "TopologyProcessing");
  // Read back only after accept(), unlike the choices above, which are checked straight after each
  // click.
  dialog.UseConsolidation()->setChecked(true);
  dialog.accept();
  EXPECT_TRUE(TTesSolutionOptions::getSEOUseConsolidation());
  // These options outlive the dialog, so each one changed above is put back. Reset covers the two
  // topology options.
  TTesSolutionOptions::setSEOUseConsolidation(false);
  TCTGOptions::setRTCTGAnaMode(false);
  TopologyProcessingOptions().Reset();
}

}  // namespace matrix_forms_test
}  // namespace ky
