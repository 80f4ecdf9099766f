// A user's session with the windows: a case in the IEEE Common Format under a .txt name is
// opened by choosing its type in the Open dialog (a wrong type fails, the file listed in the
// recent cases as tried); grids, the case explorer and a oneline are opened, live inside the main
// window's work area and are pictured together.
#include "journeys/JourneyTestCase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/contingency/CTGRunControl.h"
#include "analysis/contingency/forms/CTGAnalysisForm.h"
#include "analysis/contingency/forms/CTGOutageWindows.h"
#include "app/forms/OptionsDialog.h"
#include "app/shell/SolveStep.h"
#include "app/shell/CaseHistory.h"
#include "case/CTGSet.h"
#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/forms/RenumberForms.h"
#include "network/branches/TRLine.h"
#include "oneline/forms/OnelineWidget.h"
#include "options/CaseInfoOptions.h"
#include "options/ListDisplayOptions.h"
#include "options/forms/KyStringGridOptionsForm.h"

namespace ky {
namespace windows_journey {

class WindowsJourney : public test::JourneyTestCase {
 protected:
  // The next file dialog that comes up gets the filter chosen (by the start of its text) and
  // the file's name, and is accepted.
  void AnswerNextFileDialog(const QString& filter, const QString& file) {
    window_->SetFileDialog([filter, file](const TKyMainWindow::TFileDialogRequest& request) {
      TKyMainWindow::TFileDialogAnswer answer;
      answer.FileName = file;
      answer.Filter = -1;
      for (int i = 0; i < request.Filters.size() && answer.Filter < 0; ++i)
        if (request.Filters[i].startsWith(filter)) answer.Filter = i;
      EXPECT_GE(answer.Filter, 0) << filter.toStdString();
      return std::optional<TKyMainWindow::TFileDialogAnswer>(answer);
    });
  }

  bool InRecentCases(const std::string& file) const {
    for (const TKyCaseHistory::TEntry& entry : program_->Session().History().Entries())
      if (entry.FileName.find(file) != std::string::npos) return true;
    return false;
  }
};

TEST_F(WindowsJourney, ACaseOfAnyExtensionOpensByTheTypeChosenInTheOpenDialog) {
  const QString file = QString::fromStdString(test::SharedDataFolder() + "/cases/cdf/ieee14cdf.txt");
  ASSERT_TRUE(test::SharedDataFile(file.toStdString()));
  // The binary case's filter: the file is no binary case; it is not opened, but listed with
  // the type it was tried as (a recent case goes into the list before it is read).
  AnswerNextFileDialog(QStringLiteral("Korvantine Binary"), file);
  ASSERT_TRUE(Press("OpenSImulationCase1"));
  EXPECT_EQ(GetPowerSystem(), nullptr);
  EXPECT_TRUE(InRecentCases("ieee14cdf.txt"));
  // The IEEE Common Format's filter reads it.
  AnswerNextFileDialog(QStringLiteral("IEEE Common Format"), file);
  ASSERT_TRUE(Press("OpenSImulationCase1"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->Buses().size(), 14U);
  EXPECT_TRUE(InRecentCases("ieee14cdf.txt"));
  EXPECT_EQ(program_->Session().CaseFileType(), 9);
  // Listed once, now with the type it was read as.
  const std::vector<TKyCaseHistory::TEntry>& entries = program_->Session().History().Entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_NE(entries[0].FileName.find("ieee14cdf.txt"), std::string::npos);
  EXPECT_EQ(entries[0].Kind, 9);
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [](const TKyCaseHistory::TEntry& e) { return e.FileName.find("ieee14cdf.txt") != std::string::npos; }),
            1);
}

// Three record windows, the case explorer and a oneline over the IEEE 118-bus case: each
// a child window of the work area, listed in Open Windows, tiled and pictured together; the
// ribbon stays in view when one of them is maximised.
TEST_F(WindowsJourney, GridsTheExplorerAndAOnelineLiveInTheWorkArea) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  // The case opens with its Buses display (it has no oneline); two more record windows and
  // the explorer.
  for (const char* command : {"GeneratorRecords1", "LoadRecords1", "dxBarLargeButtonModelExplorer"})
    ASSERT_TRUE(Press(command)) << command;
  auto* area = window_->findChild<QMdiArea*>();
  ASSERT_NE(area, nullptr);
  // A oneline (this edition opens diagrams from files; the hidden New Oneline command makes an
  // empty one here).
  window_->Command("NewOneline1")->trigger();
  QApplication::processEvents();
  const QList<QMdiSubWindow*> frames = area->subWindowList();
  std::string captions;
  for (QMdiSubWindow* frame : frames)
    captions += frame->windowTitle().toStdString() + "; ";
  EXPECT_EQ(frames.size(), 5) << captions;
  int onelines = 0;
  for (QMdiSubWindow* frame : frames) onelines += frame->findChild<TOnelineWidget*>() != nullptr;
  EXPECT_EQ(onelines, 1);
  for (QMdiSubWindow* frame : frames) {
    ASSERT_NE(frame->widget(), nullptr);
    const QString caption = frame->widget()->windowTitle().isEmpty() ? frame->windowTitle() : frame->widget()->windowTitle();
    const std::vector<QString> listed = window_->OpenWindowCaptionsNow();
    EXPECT_NE(std::find(listed.begin(), listed.end(), caption), listed.end()) << caption.toStdString();
  }
  ASSERT_TRUE(Press("Tile1"));
  Snapshot("windows_tiled");
  // Maximised inside the area, a window leaves the ribbon where it is.
  QWidget* ribbon = window_->findChild<QWidget*>(QStringLiteral("ribbon"));
  ASSERT_NE(ribbon, nullptr);
  frames.front()->showMaximized();
  QApplication::processEvents();
  EXPECT_TRUE(ribbon->isVisible());
  EXPECT_LE(frames.front()->height(), area->viewport()->height());
  Snapshot("windows_one_maximised");
  // The zero-impedance groupings are a window of their own, with their own columns.
  frames.front()->showNormal();
  ASSERT_TRUE(Press("BusZBRMenuItem"));
  QWidget* groupings = area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr;
  ASSERT_NE(groupings, nullptr);
  EXPECT_EQ(groupings->windowTitle().toStdString(), "Bus Zero-Impedance Branch Groupings");
  area->activeSubWindow()->showMaximized();
  Snapshot("windows_zero_impedance_groupings");
}

// A oneline's "show contingency violations" of a branch: the main window opens the contingency
// analysis window when none is open, brings a minimised one back, and it shows the element.
TEST_F(WindowsJourney, ShowingABranchsContingencyViolationsOpensOrRestoresTheContingencyWindow) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  TTRLine* branch = ps->FindBranch(4, 5, "1");
  ASSERT_NE(branch, nullptr);
  const auto contingencyWindow = [this]() -> TfrmContingencyAnalysis* {
    for (QWidget* open : window_->CaseToolWindows())
      if (auto* form = qobject_cast<TfrmContingencyAnalysis*>(open)) return form;
    return nullptr;
  };
  ASSERT_EQ(contingencyWindow(), nullptr);
  const auto show = [&] {
    SendMainWindowMessage(KyMsgShowContingencies, 0, reinterpret_cast<std::intptr_t>(static_cast<TKyObject*>(branch)));
    QApplication::processEvents();
  };
  show();
  TfrmContingencyAnalysis* form = contingencyWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->CurrentPage(), TCTGFormPage::Elements);
  auto* child = qobject_cast<QMdiSubWindow*>(form->parentWidget());
  QWidget* frame = child ? static_cast<QWidget*>(child) : form;
  frame->showMinimized();
  show();
  EXPECT_EQ(contingencyWindow(), form);  // the same window, not a second one
  EXPECT_FALSE(frame->isMinimized());
  EXPECT_EQ(form->CurrentPage(), TCTGFormPage::Elements);
}

// Renumber Buses beside two record windows, tiled: its window fits its tile, the band of
// controls scrolls sideways when the tile is narrower than it, and the grid starts below it.
TEST_F(WindowsJourney, TheBusRenumberingWindowFitsItsTile) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case_ieee30_v33.raw"));
  for (const char* command : {"GeneratorRecords1", "LoadRecords1"}) ASSERT_TRUE(Press(command)) << command;
  ASSERT_TRUE(RunByName("RenumberBuses1"));  // the edition hides the case tools' group
  auto* area = window_->findChild<QMdiArea*>();
  ASSERT_NE(area, nullptr);
  for (bool vertical : {false, true}) {
    ASSERT_TRUE(Press(vertical ? "dxBarButtonTileVertically" : "Tile1"));
    QApplication::processEvents();
    TBusNumberSwapListForm* form = nullptr;
    for (QMdiSubWindow* frame : area->subWindowList()) {
      EXPECT_TRUE(area->viewport()->rect().contains(frame->geometry())) << frame->windowTitle().toStdString();
      if (auto* found = qobject_cast<TBusNumberSwapListForm*>(frame->widget())) form = found;
    }
    ASSERT_NE(form, nullptr);
    const QSize needed = form->ControlsBand()->widget()->minimumSizeHint();
    EXPECT_GE(form->GridTop(), needed.height());
    EXPECT_EQ(form->GridView().geometry().top(), form->GridTop());
    EXPECT_EQ(form->ControlsBand()->horizontalScrollBar()->maximum() > 0, form->width() < needed.width());
    Snapshot(vertical ? "renumbering_tiled_vertically" : "renumbering_tiled");
  }
}

// The options dialog, opened from the ribbon, opens the case's post power flow solution
// actions and the areas' make-up power and sets the animation's solution; what the user sets
// there changes at once, even when the options are then cancelled.
TEST_F(WindowsJourney, TheOptionsDialogOpensTheCasesActionAndMakeUpPowerForms) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  const bool skip = ps->CTGSet().PostPowerFlowActions().Skip;
  std::vector<std::string> opened;
  window_->SetOptionsDialogRunner([&](TKySolEnvOpt& dialog) {
    dialog.SetModalRunner([&](QDialog& form) {
      opened.push_back(form.objectName().isEmpty() ? form.metaObject()->className() : form.objectName().toStdString());
      if (auto* actions = qobject_cast<TfrmPostPowerFlowSolutionActions*>(&form)) actions->SkipActions()->click();
      return int(QDialog::Rejected);
    });
    dialog.PostPowerFlowActions()->click();
    dialog.DisableAGC()->setChecked(false);
    dialog.IslandAGC(2)->click();
    dialog.AreaMakeUpPower()->click();
    // The animation's solution: the optimal power flow from now on, cancelled or not.
    dialog.AnimationSolution()->setCurrentIndex(1);
    dialog.AnimationSolution()->activated(1);
    return int(QDialog::Rejected);
  });
  ASSERT_FALSE(window_->Solver().OPFRequested());
  ASSERT_TRUE(Press("CaseOptions1"));
  EXPECT_TRUE(window_->Solver().OPFRequested());
  EXPECT_EQ(opened, (std::vector<std::string>{"ky::TfrmPostPowerFlowSolutionActions", "TAreaCTGMakeUpGenGridForm"}));
  EXPECT_EQ(ps->CTGSet().PostPowerFlowActions().Skip, !skip);
}

// The list display page sits inside the options dialog; what it shows reaches the options on
// OK only, and its colour schemes leave the highlight colour alone.
TEST_F(WindowsJourney, TheOptionsDialogsListDisplayPageAppliesOnOKOnly) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  const TListDisplayOptionsState kept = LoadListDisplayOptions();
  const std::int32_t highlight = TKyCaseInfoOptions::getSEOCaseInfoHighlightSelectedColor();
  ASSERT_NE(KyCaseInfoLightScheme.CaseInfoBackgroundColor, KyCaseInfoDarkScheme.CaseInfoBackgroundColor);
  ASSERT_NE(TKyCaseInfoOptions::getCaseInfoBackgroundColor(), KyCaseInfoDarkScheme.CaseInfoBackgroundColor);
  for (const int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
    bool shown = false;
    window_->SetOptionsDialogRunner([answer, &shown](TKySolEnvOpt& dialog) {
      auto* page = dialog.findChild<TTfrmKyStringGridOptions*>();
      if (!page || !dialog.SelectCategory(QStringLiteral("Case Information Displays"))) return int(QDialog::Rejected);
      dialog.show();
      QApplication::processEvents();
      // Embedded: no caption bar, no buttons of its own, the page's controls on view.
      shown = page->btnDarkColors()->isVisible() && !page->btnOK()->isVisible() && page->parentWidget() != nullptr;
      page->btnDarkColors()->click();
      return answer;
    });
    ASSERT_TRUE(Press("CaseOptions1"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoBackgroundColor() == KyCaseInfoDarkScheme.CaseInfoBackgroundColor,
              answer == int(QDialog::Accepted))
        << answer;
  }
  EXPECT_EQ(TKyCaseInfoOptions::getSEOCaseInfoHighlightSelectedColor(), highlight);
  ApplyListDisplayOptions(kept);
}

}  // namespace windows_journey
}  // namespace ky
