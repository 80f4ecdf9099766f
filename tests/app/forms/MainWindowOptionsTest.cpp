// The ribbon's option controls in the main window (offscreen): driven by their commands with
// the IEEE 30-bus case open, checked on the options and the diagram options they write.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QAbstractButton>
#include <QRadioButton>
#include <QApplication>
#include <QToolButton>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QStatusBar>
#include <QTabBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <tuple>

#include "analysis/contingency/forms/CTGOutageWindows.h"
#include "app/forms/CaseEventHost.h"
#include "app/forms/MainWindow.h"
#include "app/forms/OptionsDialog.h"
#include "powerflow/PowerFlowServices.h"
#include "app/forms/Ribbon.h"
#include "app/shell/AppStartup.h"
#include "app/shell/OptionControls.h"
#include "app/shell/Program.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "network/groups/Area.h"
#include "case/basecase/BaseCase.h"
#include "oneline/CustomColors.h"
#include "oneline/OnelineServices.h"
#include "oneline/forms/BrowsingPathDialog.h"
#include "options/CaseInfoOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"
#include "foundation/KyRegistry.h"
#include "options/ListDisplayOptions.h"
#include "options/SolutionOptions.h"
#include "support/ScriptTestServices.h"
#include "ui/FormDefaultStyles.h"
#include "support/SharedData.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace main_window_options_test {

namespace fs = std::filesystem;
using SO = TTesSolutionOptions;
using CI = TKyCaseInfoOptions;

// A diagram window's options as the window would hand them to the ribbon.
class TStandInDiagram : public IKyOnelineOptionTarget {
 public:
  TKyOnelineDisplayOptions& DisplayOptions() override { return options; }
  double ZoomPercent() const override { return 100; }
  void Repaint() override { ++repaints; }
  void ApplyDetailAndEmphasis() override {}
  TKyAnimationSuggestion SuggestAnimation() override { return {}; }
  bool HasCustomDetailFilter() const override { return false; }
  bool EditCustomDetail() override { return false; }  // the dialog is cancelled
  bool EditEmphasisFilter() override { return false; }
  bool RunMode() const override { return false; }
  TKyOnelineDisplayOptions options;
  int repaints = 0;
};

class MainWindowOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    solution_ = SO::Values();
    caseInfo_ = LoadListDisplayOptions();
    previousSink_ = SetKyMessageSink(&sink_);
    program_ = std::make_unique<TKyProgram>();
    window_ = std::make_unique<TKyMainWindow>(*program_);
    SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    window_.reset();
    program_.reset();
    ClearBaseCase(nullptr, false);
    SetKyMessageSink(previousSink_);
    test::ResetScriptCaseState();
    SetSolutionOptionValues(solution_);
    ApplyListDisplayOptions(caseInfo_);
  }
  TPowerSystem* Open() {
    const std::string file = test::SharedDataFolder() + "/cases/raw/mp_case_ieee30_v33.raw";
    EXPECT_TRUE(test::SharedDataFile(file));
    std::string error;
    EXPECT_TRUE(program_->Session().OpenCaseFile(file, 2, true, error)) << error;
    window_->RefreshAllDisplays();
    return program_->Session().Case();
  }
  QAction* Command(std::string_view name) const { return window_->Command(name); }
  void Press(std::string_view name) { Command(name)->trigger(); }
  void Change(std::string_view name, int index, const QString& text) {
    window_->Commands().ChangeValue(name, index, text);
  }
  const TKyRibbonModel::TItemState& Item(std::string_view name) { return *window_->RibbonModel().Item(name); }

  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  TTesSolutionDefaults solution_;
  TListDisplayOptionsState caseInfo_;
  std::unique_ptr<TKyProgram> program_;
  std::unique_ptr<TKyMainWindow> window_;
};

TEST_F(MainWindowOptionsTest, CaseOptionControlsWriteTheCaseOptionsAndShowThemBack) {
  // Without a case nothing changes.
  const float chkVars = SO::getChkVars();
  Press("dxBarBtnGenVARCheckImmediately");
  Change("dxBarSpinEditConvTol", -1, "7");
  EXPECT_EQ(SO::getChkVars(), chkVars);
  ASSERT_NE(Open(), nullptr);
  // Gen VAR Immed.: down stores 9999.9, up 0; a stored 9999 shows down.
  Command("dxBarBtnGenVARCheckImmediately")->setChecked(false);
  Press("dxBarBtnGenVARCheckImmediately");
  EXPECT_FLOAT_EQ(SO::getChkVars(), 9999.9F);
  Press("dxBarBtnGenVARCheckImmediately");
  EXPECT_EQ(SO::getChkVars(), 0.0F);
  SO::setChkVars(9999.0F);
  window_->UpdateRibbonState(0, true);
  EXPECT_TRUE(Command("dxBarBtnGenVARCheckImmediately")->isChecked());
  // Headings "Variable Names" with Highlight Key Fields down stores 3, releasing it 1.
  std::string ignored;
  CI::setCaseInfoColumnHeadingTypes(0, ignored);
  window_->UpdateRibbonState(5, true);
  Press("dxBarButtonHighlightKeyFields");
  Change("dxBarComboColumnHeadings", 1, "Variable Names");
  EXPECT_EQ(CI::getCaseInfoColumnHeadingTypes(), 3);
  Press("dxBarButtonHighlightKeyFields");
  EXPECT_EQ(CI::getCaseInfoColumnHeadingTypes(), 1);
  // The tolerance shows in MW on the case's base.
  Change("dxBarSpinEditConvTol", -1, "0.5");
  EXPECT_NEAR(static_cast<double>(SO::getConvergenceTol(0)), 0.005, 1e-12);
  window_->UpdateRibbonState(0, true);
  EXPECT_EQ(Item("dxBarSpinEditConvTol").Text, u"0.5");
}

TEST_F(MainWindowOptionsTest, DifferenceFlowsKeepTheFirstKeyTypeAndClearReturnsToThePresentCase) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  Press("dxBarBtnBaseCase");
  EXPECT_EQ(ps->GetModelMode(), 0);  // nothing before a base case
  Press("dxBarButtonSetPresentAsBaseCase");
  ASSERT_NE(GetBaseCase(), nullptr);
  EXPECT_TRUE(Command("dxBarComboDiffFlowsKeyType")->isEnabled());
  Change("dxBarComboDiffFlowsKeyType", 1, "Secondary");
  Press("dxBarButtonSetPresentAsBaseCase");
  EXPECT_EQ(GetBaseCase()->KeyKind(), 1);
  Press("dxBarBtnDifferenceCase");
  EXPECT_EQ(ps->GetModelMode(), 2);
  EXPECT_TRUE(Command("dxBarBtnDifferenceCase")->isChecked());
  // A click on the status bar's "Viewing" panel cycles to the present case.
  window_->resize(1200, 700);
  window_->show();
  window_->UpdateStatusBar();
  QLabel* viewing = window_->findChild<QLabel*>("viewingPanel");
  ASSERT_NE(viewing, nullptr);
  QTest::mouseClick(viewing, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(ps->GetModelMode(), 0);
  Press("dxBarButtonClearBaseCase");
  EXPECT_EQ(GetBaseCase(), nullptr);
  EXPECT_EQ(ps->GetModelMode(), 0);
  EXPECT_FALSE(Command("dxBarBtnDifferenceCase")->isEnabled());
}

// An update of the status bar changes its panels' texts in place: the labels stay the same
// widgets while their number and kinds stay (the "Viewing" panel's click is tested above).
TEST_F(MainWindowOptionsTest, StatusBarUpdatesKeepTheirPanels) {
  ASSERT_NE(Open(), nullptr);
  window_->resize(1200, 700);
  window_->show();
  window_->UpdateStatusBar();
  const QList<QLabel*> before = window_->statusBar()->findChildren<QLabel*>();
  ASSERT_FALSE(before.isEmpty());
  auto texts = [this] {
    QStringList all;
    for (const QLabel* label : window_->statusBar()->findChildren<QLabel*>()) all << label->text();
    return all;
  };
  const QStringList editTexts = texts();
  for (int n = 0; n < 20; ++n) window_->UpdateStatusBar();
  EXPECT_EQ(window_->statusBar()->findChildren<QLabel*>(), before);
  // Run mode shows more panels; they too stay through updates.
  Press("dxBarBtnRunMode");
  ASSERT_EQ(program_->Modes().Mode(), 1);
  window_->UpdateStatusBar();
  const QList<QLabel*> run = window_->statusBar()->findChildren<QLabel*>();
  EXPECT_NE(texts(), editTexts);
  for (int n = 0; n < 20; ++n) window_->UpdateStatusBar();
  EXPECT_EQ(window_->statusBar()->findChildren<QLabel*>(), run);
  Press("dxBarBtnEditMode");
  window_->UpdateStatusBar();
  EXPECT_EQ(texts(), editTexts);
}

TEST_F(MainWindowOptionsTest, ColourCombosKeepTheirColourWhenTheDialogIsCancelled) {
  ASSERT_NE(Open(), nullptr);
  std::optional<std::int32_t> answer;
  window_->SetColorDialog([&answer](std::int32_t) { return answer; });
  const std::int32_t before = CI::getCaseInfoEnterColor();
  Press("dxBarColorCaseInfoEnterable");
  EXPECT_EQ(CI::getCaseInfoEnterColor(), before);
  answer = 0x0000FF;
  Press("dxBarColorCaseInfoEnterable");
  EXPECT_EQ(CI::getCaseInfoEnterColor(), 0x0000FF);
  EXPECT_EQ(Item("dxBarColorCaseInfoEnterable").Text, u"255");
}

TEST_F(MainWindowOptionsTest, DiagramOptionControlsWriteTheActiveDiagram) {
  ASSERT_NE(Open(), nullptr);
  TStandInDiagram diagram;
  // Without an active diagram nothing is written.
  Change("dxBarComboOnelinesFlowType", 5, "Custom Float 1");
  EXPECT_EQ(diagram.options.FlowType, 0);
  window_->SetActiveOnelineOptionsProvider([&diagram] { return &diagram; });
  window_->UpdateRibbonState(0, true);
  Change("dxBarComboOnelinesFlowType", 5, "Custom Float 1");
  EXPECT_EQ(diagram.options.FlowType, 20);
  Change("dxBarSpinEditEmphasisAmount", -1, "50");
  EXPECT_EQ(diagram.options.EmphasisAmount, 128);
  Change("dxBarSpinEditOneLinesAnimatedMinSizeInPixels", -1, "2.5");
  EXPECT_EQ(diagram.options.AnimatedMinPixels, 2);
  Change("dxBarSpinEditOneLinesAnimatedMinSizeInPixels", -1, "3.5");
  EXPECT_EQ(diagram.options.AnimatedMinPixels, 4);
  Change("dxBarSpinEditOnelineThumbNailZoomoutDivide", -1, "0.5");
  EXPECT_EQ(Item("dxBarSpinEditOnelineThumbNailZoomoutSpecify").Text, u"200");
  EXPECT_TRUE(Command("dxBarButtonOnelineThumbNailFollowsMouse")->isEnabled());
  // Set Custom Detail cancelled while "Custom" shows returns the combo to "Complete".
  window_->RibbonModel().SetItemIndex("dxBarComboOnelineDisplayDetail", 3);
  Press("dxBarBtnOnelineCustomDetail");
  EXPECT_EQ(Item("dxBarComboOnelineDisplayDetail").ItemIndex, 0);
  EXPECT_EQ(diagram.repaints, 5);  // one a written option; the cancelled dialog repaints nothing
  // A look at the options tab for the developer (not compared).
  if (const char* shot = std::getenv("KY_OPTIONS_TAB_PNG")) {
    window_->resize(1400, 800);
    window_->show();
    window_->UpdateRibbonState(0, true);
    window_->Ribbon().SetActiveTab("dxRibTabOptions");
    QApplication::processEvents();
    window_->grab().save(QString::fromLocal8Bit(shot));
    for (const char* name : {"dxBarSubItemSolution", "dxBarSubItemCaseInfoOptions", "dxBarSubItemMiscOptions"})
      if (QMenu* menu = window_->Commands().Menu(name)) {
        menu->popup(QPoint(0, 0));
        QApplication::processEvents();
        menu->grab().save(QString::fromLocal8Bit(shot) + "." + name + ".png");
        menu->hide();
      }
  }
  window_->SetActiveOnelineOptionsProvider({});
}

// The options dialog from its command and its message: the page asked for, the MVA base
// check, the island AGC fall-back, and "Save to Aux" applying and showing the dialog again.
TEST_F(MainWindowOptionsTest, TheOptionsDialogOpensOnItsPageAndGuardsItsValues) {
  ASSERT_NE(Open(), nullptr);
  QString seen;
  window_->SetOptionsDialogRunner([&seen](TKySolEnvOpt& dialog) {
    seen = dialog.CurrentCategory();
    return int(QDialog::Rejected);
  });
  const std::pair<int, const char*> pages[] = {{1, "DC Options"}, {2, "Advanced Options"}, {7, "Common Options"}};
  for (const auto& [page, caption] : pages) {
    SendMainWindowMessage(1024 + 124, page, 0);
    EXPECT_EQ(seen, QString::fromLatin1(caption)) << page;
  }
  // The caption button of the "Case Options" group opens it too.
  seen.clear();
  window_->Ribbon().SetActiveTab("dxRibTabOptions");
  QWidget* group = window_->Ribbon().Group("dxRibTabOptions", "dxBarOptionsCase");
  ASSERT_NE(group, nullptr);
  QToolButton* launcher = nullptr;
  for (QToolButton* button : group->findChildren<QToolButton*>())
    if (button->property("command").toString() == "dxBarOptionsCaseCaptionButtons0") launcher = button;
  ASSERT_NE(launcher, nullptr);
  if (const char* folder = std::getenv("KY_WINDOW_PICTURES")) group->grab().save(QString(folder) + "/case-options-group.png");
  launcher->click();
  EXPECT_FALSE(seen.isEmpty());

  const float base = SO::getSBase();
  int runs = 0;
  window_->SetOptionsDialogRunner([&](TKySolEnvOpt& dialog) {
    if (++runs > 1) return int(QDialog::Rejected);
    const std::size_t boxes = sink_.boxes.size();
    const QString shown = dialog.MVABase()->text();
    dialog.MVABase()->setText(QStringLiteral("0"));
    dialog.done(QDialog::Accepted);  // refused: the message, the old text, still open
    EXPECT_EQ(sink_.boxes.size(), boxes + 1);
    EXPECT_EQ(dialog.MVABase()->text(), shown);
    dialog.IslandAGC(3)->click();  // the case has no injection groups
    EXPECT_TRUE(dialog.IslandAGC(1)->isChecked());
    EXPECT_EQ(sink_.boxes.size(), boxes + 2);
    dialog.DisableGenVarLims()->setChecked(true);
    EXPECT_FALSE(dialog.CheckImmediately()->isEnabled());
    dialog.DisableGenVarLims()->setChecked(false);
    dialog.CheckImmediately()->setChecked(true);
    dialog.MVABase()->setText(QStringLiteral("abc"));
    return KyOptionsSaveToAux;
  });
  window_->SetAuxOutputChooser([] { return std::string(); });  // the file dialog cancelled
  Press("CaseOptions1");
  EXPECT_EQ(runs, 2);  // applied, then shown again
  EXPECT_FLOAT_EQ(SO::getSBase(), base);
  EXPECT_FLOAT_EQ(SO::getChkVars(), 9999.9f);
  EXPECT_EQ(SO::getUseAreaPartsMakeUpPower(), 1);
}

// Built and closed with OK, the dialog changes no option of the pages it shows.
TEST_F(MainWindowOptionsTest, TheOptionsDialogClosedWithOKChangesNoOption) {
  ASSERT_NE(Open(), nullptr);
  std::string message;
  SO::setConvergenceTol(0, 0.000317L, message);  // digits the fields must not lose
  SO::setMinVoltSLoad(0.61234, message);
  const auto options = [] {
    TKyRegistry store;
    for (const TApplicationOptionsClass* cls :
         {&TTesSolutionOptions::ClassInfo(), &TTesSimulationOptions::ClassInfo(), &TTesEnvironmentOptions::ClassInfo(),
          &TTesMiscOptions::ClassInfo(), &TKyCaseInfoOptions::ClassInfo()})
      cls->SaveToRegistry(store);
    return store.ToText();
  };
  const std::string before = options();
  window_->SetOptionsDialogRunner([](TKySolEnvOpt&) { return int(QDialog::Accepted); });
  Press("CaseOptions1");
  EXPECT_EQ(options(), before);
}

// A message colour chosen in the dialog is kept and un-suppresses its messages; a cancelled
// colour dialog changes nothing.
TEST_F(MainWindowOptionsTest, AChosenMessageColourIsKeptAndItsMessagesShown) {
  ASSERT_NE(Open(), nullptr);
  SO::setLogDisableLogging(2, true);
  const std::int32_t agc = SO::getLogColorLogging(0);
  window_->SetOptionsDialogRunner([](TKySolEnvOpt& dialog) {
    dialog.SetColourChooser([](std::int32_t) { return std::optional<std::int32_t>(0x123456); });
    dialog.MessageColour(2)->click();
    dialog.SetColourChooser([](std::int32_t) { return std::optional<std::int32_t>(); });
    dialog.MessageColour(0)->click();
    return int(QDialog::Accepted);
  });
  Press("CaseOptions1");
  EXPECT_EQ(SO::getLogColorLogging(2), 0x123456);
  EXPECT_FALSE(SO::getLogDisableLogging(2));
  EXPECT_EQ(SO::getLogColorLogging(0), agc);
}

// "Solution Log Detail" on the Message Log page shows the power flow's log level and sets it:
// Full Detail is level 3, at which every control message has a line of its own; Cancel and
// Restore Defaults leave it.
TEST_F(MainWindowOptionsTest, SolutionLogDetailSetsThePowerFlowsLogLevel) {
  ASSERT_NE(Open(), nullptr);
  const int before = GetSolutionLogLevel();
  SetSolutionLogLevel(1);
  int shown = -1;
  window_->SetOptionsDialogRunner([&](TKySolEnvOpt& dialog) {
    auto* detail = dialog.findChild<QComboBox*>(QStringLiteral("SolutionLogLevel"));
    if (!detail) return int(QDialog::Rejected);
    shown = detail->currentIndex();
    EXPECT_EQ(detail->count(), 4);
    detail->setCurrentIndex(3);
    dialog.RestoreSolutionDefaults();
    return int(QDialog::Accepted);
  });
  Press("CaseOptions1");
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(GetSolutionLogLevel(), 3);
  window_->SetOptionsDialogRunner([](TKySolEnvOpt& dialog) {
    if (auto* detail = dialog.findChild<QComboBox*>(QStringLiteral("SolutionLogLevel"))) detail->setCurrentIndex(0);
    return int(QDialog::Rejected);
  });
  Press("CaseOptions1");
  EXPECT_EQ(GetSolutionLogLevel(), 3);
  SetSolutionLogLevel(before);
}

// "Restore Defaults" puts the factory solution values into the controls it covers; AGC stays.
TEST_F(MainWindowOptionsTest, RestoreDefaultsTakesTheFactorySolutionValues) {
  ASSERT_NE(Open(), nullptr);
  std::string message;
  SO::setFlatStart(!TesSolutionFactory.FlatStart);
  SO::setMaxItr(0, TesSolutionFactory.MaxItr[0] + 7, message);
  SO::setChkAreaInt(!TesSolutionFactory.ChkAreaInt);
  window_->SetOptionsDialogRunner([](TKySolEnvOpt& dialog) {
    dialog.RestoreSolutionDefaults();
    return int(QDialog::Accepted);
  });
  Press("CaseOptions1");
  EXPECT_EQ(SO::getFlatStart(), TesSolutionFactory.FlatStart);
  EXPECT_EQ(SO::getMaxItr(0), TesSolutionFactory.MaxItr[0]);
  EXPECT_EQ(SO::getChkAreaInt(), !TesSolutionFactory.ChkAreaInt);
}

// The buttons that act at once survive Cancel; the archive delimiter takes only file-name
// characters; "Change System Base..." rescales the case and shows the new base.
TEST_F(MainWindowOptionsTest, TheOptionsDialogsImmediateButtonsAndTheArchiveDelimiter) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  const bool topology = SO::getSEOUseConsolidation();
  const std::string delimiter = TTesEnvironmentOptions::getSEOArchiveFileDelim();
  std::string message;
  window_->SetOptionsDialogRunner([&](TKySolEnvOpt& dialog) {
    dialog.UseTopologyProcessing()->click();
    dialog.SetBaseAsker([](double present) {
      EXPECT_DOUBLE_EQ(present, 100.0);
      return std::optional<double>(200.0);
    });
    dialog.ChangeSystemBase();
    EXPECT_EQ(dialog.MVABase()->text(), QStringLiteral("200.00"));
    return int(QDialog::Rejected);
  });
  Press("CaseOptions1");
  EXPECT_EQ(SO::getSEOUseConsolidation(), !topology);
  EXPECT_FLOAT_EQ(SO::getSBase(), 200.0f);
  SO::setSEOUseConsolidation(topology);
  SO::setSBase(100.0, message);

  const struct {
    const char* typed;
    const char* stored;
    std::size_t messages;
  } rows[] = {{"a/b", "", 2}, {"#", "#", 0}};
  for (const auto& row : rows) {
    const std::size_t boxes = sink_.boxes.size();
    window_->SetOptionsDialogRunner([&row](TKySolEnvOpt& dialog) {
      dialog.Delimiter(4)->setChecked(true);
      dialog.OtherDelimiter()->setText(QString::fromLatin1(row.typed));  // not typed: checked on OK only
      dialog.done(QDialog::Accepted);
      return int(QDialog::Accepted);
    });
    Press("CaseOptions1");
    EXPECT_EQ(sink_.boxes.size(), boxes + (row.messages ? 1 : 0)) << row.typed;
    EXPECT_EQ(TTesEnvironmentOptions::getSEOArchiveFileDelim(), *row.stored ? std::string(row.stored) : delimiter)
        << row.typed;
  }
  TTesEnvironmentOptions::setSEOArchiveFileDelim(delimiter, message);
}

TEST_F(MainWindowOptionsTest, OftenIsLevelFiveBothWaysAndANewLevelReachesTheSimulation) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  TKyCaseEventHost* events = CaseEventHostOf(*window_);
  ASSERT_NE(events, nullptr);
  struct TRow {
    int Stored;
    int Shown;  // -1: no choice
  };
  for (const TRow row : {TRow{0, 0}, TRow{1, 1}, TRow{5, 2}, TRow{3, -1}}) {
    events->Simulation().UnexpectedEvents = row.Stored;
    int shown = -2;
    window_->SetOptionsDialogRunner([&shown](TKySolEnvOpt& dialog) {
      shown = -1;
      for (int k = 0; k < 3; ++k)
        if (dialog.UnexpectedEvents(k)->isChecked()) shown = k;
      return int(QDialog::Accepted);
    });
    ps->SetSysFreqModel(1);
    Press("CaseOptions1");
    EXPECT_EQ(shown, row.Shown) << row.Stored;
    // Unchanged, OK leaves the level and the frequency model alone.
    EXPECT_EQ(events->Simulation().UnexpectedEvents, row.Stored);
    EXPECT_EQ(ps->GetSysFreqModel(), 1);
  }
  window_->SetOptionsDialogRunner([](TKySolEnvOpt& dialog) {
    dialog.UnexpectedEvents(2)->click();
    return int(QDialog::Accepted);
  });
  Press("CaseOptions1");
  EXPECT_EQ(events->Simulation().UnexpectedEvents, 5);
  EXPECT_EQ(ps->GetSysFreqModel(), 0);
}

TEST_F(MainWindowOptionsTest, TheBrowsingPathAndTheCustomColoursChangeAtOnce) {
  const std::vector<std::string> path = OnelineBrowsingPath();
  TCustomColors& colours = ProgramCustomColors();
  const TCustomColors savedColours = colours;
  colours.Clear();
  colours.AddColors({0x0000FF, 0x00FF00});
  {
    TKySolEnvOpt dialog(window_.get(), nullptr);
    SetOnelineBrowsingPath({"/data/a"});
    // Cancelled, the path stays; confirmed, the dialog's folders replace it.
    dialog.SetModalRunner([](QDialog&) { return int(QDialog::Rejected); });
    dialog.EditBrowsingPath();
    EXPECT_EQ(OnelineBrowsingPath(), (std::vector<std::string>{"/data/a"}));
    dialog.SetModalRunner([](QDialog& shown) {
      auto& pathDialog = dynamic_cast<TfrmOnelineBrowsingPath&>(shown);
      std::vector<std::string> folders;
      pathDialog.StorePaths(folders);
      EXPECT_EQ(folders, (std::vector<std::string>{"/data/a"}));
      return int(QDialog::Accepted);
    });
    dialog.EditBrowsingPath();
    ASSERT_EQ(dialog.BrowsingPath()->count(), 1);
    EXPECT_EQ(dialog.BrowsingPath()->item(0)->text(), "/data/a");

    // The second cell takes the chosen colour; a cancelled chooser keeps it; an empty cell
    // adds the colour after the used ones.
    std::optional<std::int32_t> answer = 0x808080;
    dialog.SetColourChooser([&answer](std::int32_t) { return answer; });
    dialog.CustomColourCell(2)->click();
    EXPECT_EQ(colours.Slot(1), 0x0000FF);
    EXPECT_EQ(colours.Slot(2), 0x808080);
    answer.reset();
    dialog.CustomColourCell(2)->click();
    EXPECT_EQ(colours.Slot(2), 0x808080);
    answer = 0x123456;
    dialog.CustomColourCell(9)->click();
    EXPECT_EQ(colours.Count(), 3);
    EXPECT_EQ(colours.Slot(3), 0x123456);
  }
  colours = savedColours;
  SetOnelineBrowsingPath(path);
}

TEST_F(MainWindowOptionsTest, TheDCLossSetupAndTheRegulatedSidesButtonsActAtOnce) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  const bool assumeConstV = SO::getDCPFAssumeConstV();
  SO::setDCPFAssumeConstV(true);
  TKySolEnvOpt dialog(window_.get(), ps);
  // The stored option shows on the button that says it.
  EXPECT_TRUE(dialog.ConsiderReactiveFlow()->isChecked());
  EXPECT_TRUE(dialog.Values().DCConsiderReactiveFlow);
  SO::setDCPFAssumeConstV(assumeConstV);

  std::vector<std::string> opened;
  dialog.SetModalRunner([&opened](QDialog& form) {
    opened.push_back(form.metaObject()->className());
    return int(QDialog::Rejected);
  });
  dialog.OpenDCLossSetup();
  EXPECT_TRUE(opened.empty());  // only with the DC approximation
  // The enable rule follows the box, which the dialog's own checkboxes drive.
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
    if (box->text() == "Use DC Approximation in Power Flow") box->setChecked(true);
  EXPECT_TRUE(dialog.DCLossSetup()->isEnabled());
  dialog.DCLossSetup()->click();
  EXPECT_EQ(opened, (std::vector<std::string>{"ky::TDCLossEstimateForm"}));

  // Tap sensitivities only in Run mode; the controls switched off for the solve come back.
  const std::size_t boxes = sink_.boxes.size();
  dialog.RecalculateBySensitivities();
  ASSERT_EQ(sink_.boxes.size(), boxes + 1);
  EXPECT_EQ(sink_.boxes.back().Text, u"Must be in Run Mode to do this");
  const bool taps = SO::getChkTaps(), shunts = SO::getChkShunts();
  dialog.SetInRunMode(true);
  dialog.RecalculateBySensitivities();
  EXPECT_EQ(sink_.boxes.size(), boxes + 1);
  EXPECT_EQ(ps->GetSolutionStatus(), 0);
  EXPECT_EQ(SO::getChkTaps(), taps);
  EXPECT_EQ(SO::getChkShunts(), shunts);
}

TEST_F(MainWindowOptionsTest, TheCasesActionFormsAndTheDialogResetOpenFromTheOptionsDialog) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  TKySolEnvOpt dialog(window_.get(), ps);
  std::vector<std::string> opened;
  dialog.SetModalRunner([&opened, ps](QDialog& form) {
    opened.push_back(form.objectName().isEmpty() ? form.metaObject()->className() : form.objectName().toStdString());
    // The post power flow form changes the case at once: what the user ticks stays.
    if (auto* actions = qobject_cast<TfrmPostPowerFlowSolutionActions*>(&form)) {
      actions->SkipActions()->setChecked(!ps->CTGSet().PostPowerFlowActions().Skip);
    }
    return int(QDialog::Rejected);
  });
  const bool skip = ps->CTGSet().PostPowerFlowActions().Skip;
  dialog.PostPowerFlowActions()->click();
  EXPECT_EQ(ps->CTGSet().PostPowerFlowActions().Skip, !skip);
  ps->CTGSet().PostPowerFlowActions().Skip = skip;

  // The areas' make-up power: only with AGC on and the areas' values chosen.
  for (auto [agcOff, choice, enabled] : {std::tuple{false, 2, true}, std::tuple{true, 2, false},
                                         std::tuple{false, 1, false}}) {
    dialog.DisableAGC()->setChecked(false);
    dialog.IslandAGC(choice)->click();
    dialog.DisableAGC()->setChecked(agcOff);
    EXPECT_EQ(dialog.AreaMakeUpPower()->isEnabled(), enabled) << agcOff << " " << choice;
    dialog.OpenAreaMakeUpPower();
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"ky::TfrmPostPowerFlowSolutionActions", "TAreaCTGMakeUpGenGridForm"}));

  // The animation's solution changes at once; the optimal power flow with no area on OPF
  // control warns, and choosing the power flow again clears it without a word.
  std::vector<bool> changes;
  dialog.SetAnimationSolution(false, [&changes](bool opf) { changes.push_back(opf); });
  EXPECT_EQ(dialog.AnimationSolution()->currentIndex(), 0);
  std::size_t shown = sink_.boxes.size();
  for (int index : {1, 1, 0}) {
    dialog.AnimationSolution()->setCurrentIndex(index);
    dialog.AnimationSolution()->activated(index);
  }
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));  // choosing it again changes nothing
  ASSERT_EQ(sink_.boxes.size(), shown + 1);
  EXPECT_NE(sink_.boxes.back().Text.find(u"no area of the case is on optimal power flow control"),
            std::u16string::npos);
  for (TArea* area : ps->Areas()) area->SetAGCStatus(KyAGCOPF);
  shown = sink_.boxes.size();
  dialog.AnimationSolution()->activated(1);
  EXPECT_EQ(changes.back(), true);
  EXPECT_EQ(sink_.boxes.size(), shown);

  // Every form class forgets its place, and the user is told.
  FormDefaultStyles().StoreClassPlacement("TKySolEnvOpt", 400, 300, 10, 20);
  const std::size_t boxes = sink_.boxes.size();
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->text() == "Reset Default Positions and Styles for all Dialogs") button->click();
  EXPECT_EQ(FormDefaultStyles().Count(), 0);
  ASSERT_EQ(sink_.boxes.size(), boxes + 1);
  EXPECT_NE(sink_.boxes.back().Text.find(u"reset to the factory defaults"), std::u16string::npos);
}

TEST_F(MainWindowOptionsTest, TheGEDataButtonsReadDropAndShowTheCasesGEData) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  TKySolEnvOpt dialog(window_.get(), ps);
  std::string chosen;
  dialog.SetFileChooser([&chosen] { return chosen; });
  const std::size_t boxes = sink_.boxes.size();
  dialog.LoadAdditionalEPCData();  // cancelled
  EXPECT_EQ(sink_.boxes.size(), boxes);
  // A file that cannot be read is told with its name.
  const fs::path missing = test::UniqueTempPath("extra") += ".ecf";
  chosen = missing.string();
  dialog.LoadAdditionalEPCData();
  ASSERT_EQ(sink_.boxes.size(), boxes + 1);
  EXPECT_NE(sink_.boxes.back().Text.find(UTF8ToWide(missing.filename().string())), std::u16string::npos);
  dialog.RemoveAdditionalEPCData();
  std::vector<std::string> opened;
  dialog.SetModalRunner([&opened](QDialog& form) {
    opened.push_back(form.metaObject()->className());
    return int(QDialog::Rejected);
  });
  dialog.ShowGEMotorTable();
  EXPECT_EQ(opened, (std::vector<std::string>{"ky::TGEMotorRecList"}));
}

// The dialog as it opens on the IEEE 30-bus case, for a look.
TEST_F(MainWindowOptionsTest, TheOptionsDialogPagesRender) {
  ASSERT_NE(Open(), nullptr);
  TKySolEnvOpt dialog(window_.get(), program_->Session().Case());
  dialog.resize(820, 600);
  dialog.show();
  for (const char* page : {"Common Options", "Advanced Options", "DC Options", "Island-Based AGC", "Message Log", "Environment", "Oneline",
                           "Korvantine Files", "EPC and RAW Files", "Case Information Displays", "Simulation", "Limits"}) {
    ASSERT_TRUE(dialog.SelectCategory(QString::fromLatin1(page)));
    QApplication::processEvents();
    if (const char* folder = std::getenv("KY_WINDOW_PICTURES"))
      dialog.grab().save(QString::fromLatin1(folder) + "/options-" + QString::fromLatin1(page).replace(' ', '-') + ".png");
  }
}

}  // namespace main_window_options_test
}  // namespace ky
