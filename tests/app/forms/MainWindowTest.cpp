// The main window: the front end's hooks it installs, its case commands, and the question
// before a modified case goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "analysis/timestep/TimePointList.h"
#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/forms/ShellWindows.h"
#include "app/shell/ProgramSettings.h"
#include "app/shell/WindowPlacement.h"
#include "analysis/contingency/forms/CTGAnalysisForm.h"
#include "case/MainWindowRequests.h"
#include "case/forms/EquipmentTransferForm.h"
#include "grids/CaseGridPS.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "network/buses/Bus.h"
#include "objects/KyCaseInUse.h"
#include "objects/ModeFlags.h"
#include "options/EnvironmentOptions.h"
#include "ui/forms/RootDialogNonKyForm.h"
#include "app/shell/AppStartup.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/CircularListBox.h"
#include "ui/forms/CircularListForm.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace main_window_test {

namespace fs = std::filesystem;

// The command of a name in the window's command table.
QAction* Command(const TKyMainWindow& window, std::string_view name) { return window.Command(name); }
// The help context a command carries, which F1 opens (0 when none).
int HelpContext(const QAction* action) { return action ? action->property("helpContext").toInt() : 0; }

// An entry of a command's menu by its text.
QAction* MenuEntry(const TKyMainWindow& window, std::string_view menu, const QString& text) {
  QMenu* list = window.Commands().Menu(menu);
  if (!list) return nullptr;
  for (QAction* action : list->actions())
    if (action->text() == text) return action;
  return nullptr;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    folder_ = test::UniqueTempPath("mainwindow");
    fs::create_directories(folder_);
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "ieee14.aux", folder_ / "ieee14.aux");
    program_ = std::make_unique<TKyProgram>();
    program_->Session().SetCurrentFolder(folder_.string());
    window_ = std::make_unique<TKyMainWindow>(*program_);
  }
  void TearDown() override {
    window_.reset();
    program_.reset();
    test::ResetScriptCaseState();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  test::TProgramCaptions captions_;
  fs::path folder_;
  std::unique_ptr<TKyProgram> program_;
  std::unique_ptr<TKyMainWindow> window_;
};

TEST_F(MainWindowTest, InstallsTheFrontEndAndCollectsTheLog) {
  EXPECT_NE(GetKyMessageSink(), nullptr);
  EXPECT_EQ(GetKyLogSink(), &window_->LogWindow()->LogBox()->Log());
  EXPECT_TRUE(program_->Session().Interactive());
  // The file, case, mode, tool and window commands are bound to their handlers, the network
  // tools among them.
  for (const char* name : {"OpenSImulationCase1", "NewCase1", "SaveCase1", "SaveAs1", "Description1", "Summary1",
                           "dxBarBtnEditMode", "dxBarBtnRunMode", "ShortCircuitAnalysis1", "dxBarBtnBranchCreateIslands",
                           "dxbarbtnCalcCirculatingVars", "BusShortestPath1", "ResettoFlatStart1", "dxBarBtnShowLog"})
    EXPECT_TRUE(window_->Commands().IsBound(name)) << name;
  window_->OpenCommandLineFile({"ieee14.aux"});
  ASSERT_NE(GetPowerSystem(), nullptr);
  EXPECT_GT(window_->LogWindow()->LogBox()->Log().Count(), 0);
  EXPECT_TRUE(window_->windowTitle().endsWith("Korvanto Nim 14"));
}

TEST_F(MainWindowTest, TheCaptionNamesTheCaseAndItsSimulationStatus) {
  EXPECT_EQ(window_->windowTitle(), "Korvanto Nim 14");
  fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "ieee300.cf", folder_ / "ieee300.cf");
  ASSERT_TRUE(window_->OpenCaseCommand((folder_ / "ieee300.cf").string(), 9));
  const QString title = window_->windowTitle();
  EXPECT_TRUE(title.startsWith("Case: ieee300.cf  Status: ")) << title.toStdString();
  EXPECT_TRUE(title.endsWith(" | Korvanto Nim 14")) << title.toStdString();
}

TEST_F(MainWindowTest, AModifiedCaseIsOfferedForSavingBeforeTheProgramEnds) {
  window_->OpenCommandLineFile({"ieee14.aux"});
  ASSERT_NE(GetPowerSystem(), nullptr);
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  GetPowerSystem()->SetModified(true);
  sink.answers = {KyResultCancel};
  QCloseEvent refused;
  QApplication::sendEvent(window_.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());
  EXPECT_NE(GetPowerSystem(), nullptr);
  sink.answers = {KyResultNo};
  QCloseEvent accepted;
  QApplication::sendEvent(window_.get(), &accepted);
  EXPECT_TRUE(accepted.isAccepted());
  EXPECT_EQ(sink.boxes.size(), 2u);
  // An unchanged case goes without a question.
  GetPowerSystem()->SetModified(false);
  EXPECT_TRUE(window_->NewCaseCommand());
  EXPECT_EQ(sink.boxes.size(), 2u);
  SetKyMessageSink(previous);
}

TEST_F(MainWindowTest, AFailedOpenKeepsTheCaseAndListsTheFileToChooseAgain) {
  window_->OpenCommandLineFile({"ieee14.aux"});
  TPowerSystem* before = GetPowerSystem();
  before->SetModified(false);
  std::ofstream(folder_ / "broken.kyb") << "no case";
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  EXPECT_FALSE(window_->OpenCaseCommand((folder_ / "broken.kyb").string(), 0));
  EXPECT_EQ(GetPowerSystem(), before);
  EXPECT_EQ(sink.boxes.size(), 1u);  // the read failure is shown
  SetKyMessageSink(previous);
  // The file is listed before it is read: Recent Cases offers it again.
  ASSERT_FALSE(program_->Session().History().Entries().empty());
  EXPECT_EQ(program_->Session().History().Entries()[0].FileName, (folder_ / "broken.kyb").string());
  ASSERT_NE(window_->RecentMenu(), nullptr);
  emit window_->RecentMenu()->aboutToShow();
  bool listed = false;
  for (const QAction* action : window_->RecentMenu()->actions())
    listed = listed || action->text().toStdString().find("broken.kyb") != std::string::npos;
  EXPECT_TRUE(listed);
}

// The case's tool windows are modeless and go with the case, whichever way it goes: nothing
// is left pointing at a freed case.
TEST_F(MainWindowTest, TheCasesToolWindowsGoWithTheCase) {
  const char* const tools[] = {"ShortCircuitAnalysis1", "mnuMoveBusEquipment", "FacilityAnalysis",
                               "SCOPF", "mnuIntegratedPVQV", "mnuQVCurves", "LPOPFOptions", "OPFVariables2",
                               "TransDist1", "LODFs", "LineFlowInterfaceSensitivies1", "TLRSensitivities1",
                               "LossSensitivities1", "LineLoadingReplicator", "MonitoredElements1"};
  const auto openTools = [&] {
    std::vector<QPointer<QWidget>> windows;
    for (const char* name : tools) {
      QAction* action = Command(*window_, name);
      if (!action) {
        ADD_FAILURE() << name;
        continue;
      }
      action->trigger();
      EXPECT_EQ(window_->CaseToolWindows().size(), windows.size() + 1) << name;
      windows.emplace_back(window_->CaseToolWindows().back());
    }
    return windows;
  };
  EXPECT_EQ(HelpContext(Command(*window_, "ShortCircuitAnalysis1")), 1412);
  ASSERT_NE(Command(*window_, "dxBarbtnAutoInsert"), nullptr);

  window_->OpenCommandLineFile({"ieee14.aux"});
  ASSERT_NE(GetPowerSystem(), nullptr);
  GetPowerSystem()->SetModified(false);
  ASSERT_TRUE(program_->Modes().EnterRunMode());  // the analyses' commands need Run mode
  std::vector<QPointer<QWidget>> windows = openTools();
  // Shown (the fault form as a child window of the main window, which this test leaves hidden).
  for (const QPointer<QWidget>& window : windows) EXPECT_TRUE(window && !window->isHidden());
  // A tool that keeps one window is listed once.
  Command(*window_, "mnuQVCurves")->trigger();
  EXPECT_EQ(window_->CaseToolWindows().size(), windows.size());
  EXPECT_TRUE(window_->CloseCaseCommand());
  for (const QPointer<QWidget>& window : windows) EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(window_->CaseToolWindows().empty());

  // A new case made for a script or a client (not through the window) takes them too, and
  // with them every other open window of the case the main window owns.
  window_->OpenCommandLineFile({"ieee14.aux"});
  GetPowerSystem()->SetModified(false);
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  windows = openTools();
  const std::size_t before = QApplication::topLevelWidgets().size();
  Command(*window_, "dxBarBtnBranchCreateIslands")->trigger();
  MenuEntry(*window_, "dxBarSubItemMenuCaseInformation", "&Market Power Analysis...")->trigger();
  std::vector<QPointer<QWidget>> others;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->parentWidget() == window_.get() && widget != window_->LogWindow()) others.emplace_back(widget);
  // The radial-line window is a child window in the container.
  for (QMdiSubWindow* frame : window_->MdiArea()->subWindowList())
    if (frame->widget()) others.emplace_back(frame->widget());
  EXPECT_GE(QApplication::topLevelWidgets().size(), before + 2);
  EXPECT_GE(others.size(), windows.size() + 2);
  window_->ShowMessageLog(true);
  program_->HandleMessage(KyMsgNewEmptyCase, 0, 0);
  ASSERT_NE(GetPowerSystem(), nullptr);
  for (const QPointer<QWidget>& window : windows) EXPECT_TRUE(window.isNull());
  for (const QPointer<QWidget>& window : others) EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(window_->LogWindow()->isVisible());  // the log stays
  QApplication::processEvents();
}

// While a run holds the case, the window's commands that give it up and the close of the
// program are refused with a notice: the case and its tool windows stay. After the run they
// go through again.
TEST_F(MainWindowTest, TheCaseAndItsWindowsStayWhileARunHoldsIt) {
  window_->OpenCommandLineFile({"ieee14.aux"});
  ASSERT_NE(GetPowerSystem(), nullptr);
  GetPowerSystem()->SetModified(false);
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "ieee14.aux", folder_ / "other.aux");
  const std::string other = (folder_ / "other.aux").string();
  struct TStep {
    const char* Name;
    std::function<bool()> Run;
  };
  const std::vector<TStep> steps = {
      {"Close Case", [&] { return window_->CloseCaseCommand(); }},
      {"New Case", [&] { return window_->NewCaseCommand(); }},
      {"Open", [&] { return window_->OpenCaseCommand(other, 17); }},
      {"close of the program",
       [&] {
         QCloseEvent close;
         QApplication::sendEvent(window_.get(), &close);
         return close.isAccepted();
       }},
  };
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    if (!GetPowerSystem()) window_->OpenCommandLineFile({"ieee14.aux"});
    GetPowerSystem()->SetModified(false);
    program_->Modes().EnterRunMode();
    Command(*window_, "mnuQVCurves")->trigger();
    const QPointer<QWidget> tool = window_->CaseToolWindows().back();
    const TPowerSystem* before = GetPowerSystem();
    sink.boxes.clear();
    {
      const TKyCaseInUse run;
      EXPECT_FALSE(step.Run());
      EXPECT_EQ(GetPowerSystem(), before);
      EXPECT_FALSE(tool.isNull());
      ASSERT_EQ(sink.boxes.size(), 1U);
      EXPECT_NE(WideToUTF8(sink.boxes[0].Text).find("in use by a running tool"), std::string::npos);
    }
    EXPECT_TRUE(step.Run());
    if (GetPowerSystem() != before) {
      EXPECT_TRUE(tool.isNull());
    }
  }
  SetKyMessageSink(previous);
}

// The equipment mover starts from the selected buses: a pair fixes both ends, one bus the
// origin; the bus the selection does not give is asked for by number.
TEST_F(MainWindowTest, TheEquipmentMoverTakesTheSelectedBusPairOrAsks) {
  window_->OpenCommandLineFile({"ieee14.aux"});
  TPowerSystem& ps = *GetPowerSystem();
  struct Row {
    const char* what;
    std::vector<int> selected;  // positions in the bus table
    bool originFixed, destinationFixed;
  };
  const Row rows[] = {{"a pair", {4, 1}, true, true}, {"one bus", {2}, true, false}, {"none", {}, false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (TBus* bus : ps.Buses()) bus->SetSelected(false);
    for (int position : row.selected) ps.Buses()[static_cast<std::size_t>(position)]->SetSelected(true);
    const TKyEquipmentTransferBuses buses = EquipmentTransferBusesOfSelection(ps);
    if (row.selected.size() == 2) {
      EXPECT_EQ(buses.Origin, ps.Buses()[1]);  // the lower number is the origin
      EXPECT_EQ(buses.Destination, ps.Buses()[4]);
    }
    QPointer<TfrmEquipmentTransfer> form = KyShowEquipmentTransfer(window_.get(), ps);
    EXPECT_EQ(form->OriginNumber() == nullptr, row.originFixed);
    EXPECT_EQ(form->DestinationNumber() == nullptr, row.destinationFixed);
    delete form.data();
  }
}

// A case diagram's bus menu asks the main window for the bus view of a bus number and for the
// contingency violations of a bus: each reaches its window, and a bus or substation number the
// case lacks opens nothing.
TEST_F(MainWindowTest, TheBusMenusRequestsReachTheirWindows) {
  window_->OpenCommandLineFile({"ieee14.aux"});
  TPowerSystem& ps = *GetPowerSystem();
  ps.SetModified(false);
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  TKyCaseGridHooks& hooks = KyCaseGridHooks();
  const auto installed = hooks.OpenBusViewOneline;
  std::vector<int> viewed;
  hooks.OpenBusViewOneline = [&viewed](TPowerSystem&, TBus& bus) { viewed.push_back(bus.GetBusNum()); };
  SendMainWindowMessage(KyMsgShowBusView, 5, 0);
  SendMainWindowMessage(KyMsgShowBusView, 999, 0);
  hooks.OpenBusViewOneline = installed;
  EXPECT_EQ(viewed, std::vector<int>{5});
  const auto installedSubstation = hooks.OpenSubstationViewOneline;
  int substationViews = 0;
  hooks.OpenSubstationViewOneline = [&substationViews](TPowerSystem&, TKyObject&) { ++substationViews; };
  SendMainWindowMessage(KyMsgShowSubstationView, 999, 0);  // no such substation
  hooks.OpenSubstationViewOneline = installedSubstation;
  EXPECT_EQ(substationViews, 0);

  TBus* bus = ps.GetBusByNumber(5);
  ASSERT_NE(bus, nullptr);
  SendMainWindowMessage(KyMsgShowContingencies, 0, reinterpret_cast<std::intptr_t>(static_cast<TKyObject*>(bus)));
  const std::vector<QWidget*> tools = window_->CaseToolWindows();
  EXPECT_EQ(std::count_if(tools.begin(), tools.end(),
                          [](QWidget* w) { return qobject_cast<TfrmContingencyAnalysis*>(w) != nullptr; }),
            1);
  EXPECT_TRUE(window_->CloseCaseCommand());
}

// Leaving Run mode closes the windows only Run mode has and hides the clock; entering it
// closes the equivalencing window and shows the clock when the clock style asks for it.
TEST_F(MainWindowTest, TheModesCloseTheirWindowsAndTheClockFollowsRunMode) {
  window_->OpenCommandLineFile({"ieee14.aux"});
  GetPowerSystem()->SetModified(false);
  const int clockStyle = TTesEnvironmentOptions::getClockStyle();
  std::string message;
  TTesEnvironmentOptions::setClockStyle(1, message);
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  ASSERT_NE(window_->ClockWindow(), nullptr);
  const auto clock = [this] { return window_->findChild<QWidget*>(QStringLiteral("TClock")); };
  ASSERT_NE(clock(), nullptr);
  EXPECT_TRUE(clock()->isVisible());
  Command(*window_, "ShortCircuitAnalysis1")->trigger();
  QPointer<QWidget> fault = window_->CaseToolWindows().back();
  ASSERT_TRUE(program_->Modes().EnterEditMode());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // closed windows are freed
  EXPECT_TRUE(fault.isNull());
  EXPECT_FALSE(clock()->isVisible());

  Command(*window_, "FacilityAnalysis")->trigger();
  QPointer<QWidget> facility = window_->CaseToolWindows().back();
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(facility.isNull());
  EXPECT_TRUE(clock()->isVisible());
  EXPECT_TRUE(Command(*window_, "dxBarBtnRunMode")->isChecked());
  EXPECT_FALSE(Command(*window_, "dxBarBtnEditMode")->isChecked());

  // A refused switch (a case whose records contradict each other) leaves the commands on the
  // present mode.
  Command(*window_, "dxBarBtnEditMode")->trigger();
  ASSERT_TRUE(Command(*window_, "dxBarBtnEditMode")->isChecked());
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  TBus* first = GetPowerSystem()->Buses().front();
  first->SetTableIndex(99);
  Command(*window_, "dxBarBtnRunMode")->trigger();
  first->SetTableIndex(1);
  SetKyMessageSink(previous);
  EXPECT_EQ(program_->Modes().Mode(), 0);
  EXPECT_TRUE(Command(*window_, "dxBarBtnEditMode")->isChecked());
  EXPECT_FALSE(Command(*window_, "dxBarBtnRunMode")->isChecked());
  ASSERT_EQ(sink.boxes.size(), 1u);
  // The clock goes with the case.
  EXPECT_TRUE(window_->CloseCaseCommand());
  EXPECT_EQ(window_->ClockWindow(), nullptr);
  TTesEnvironmentOptions::setClockStyle(clockStyle, message);
}

// The ribbon shows the command table: its tabs (the legacy menus hidden), every command with
// its help context, and the status bar the mode and the case.
TEST_F(MainWindowTest, TheRibbonShowsTheCommandTableAndTheStatusBarTheMode) {
  window_->resize(1280, 800);
  window_->show();
  const TKyRibbon& ribbon = window_->Ribbon();
  ASSERT_EQ(ribbon.TabBar()->count(), 10);
  EXPECT_FALSE(ribbon.TabBar()->isTabVisible(ribbon.TabIndex("dxRibTabLegacyMenus")));
  EXPECT_TRUE(ribbon.TabBar()->isTabVisible(ribbon.TabIndex("dxRibTabTools")));
  for (const TKyCommandData& item : KyRibbonData().Commands()) {
    QAction* action = window_->Command(item.Name);
    ASSERT_NE(action, nullptr) << item.Name;
    EXPECT_EQ(HelpContext(action), item.HelpContext) << item.Name;
  }
  EXPECT_EQ(window_->StatusTexts().Text[0], GetBmcText("MainForm", program_->Modes().Mode() == 1 ? "KYS_Cap_RunMode" : "KYS_Cap_EditMode"));
  window_->OpenCommandLineFile({"ieee14.aux"});
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  EXPECT_EQ(window_->StatusTexts().Text[0], GetBmcText("MainForm", "KYS_Cap_RunMode"));
  EXPECT_FALSE(window_->StatusTexts().Text[3].empty());  // AC or DC
  EXPECT_TRUE(window_->Command("SCOPF")->isEnabled());
  // A look at the window for the developer (not compared).
  if (const char* shot = std::getenv("KY_MAIN_WINDOW_PNG")) {
    ribbon.TabBar()->setCurrentIndex(ribbon.TabIndex(std::getenv("KY_MAIN_WINDOW_TAB") ? std::getenv("KY_MAIN_WINDOW_TAB") : "dxRibTabTools"));
    QApplication::processEvents();
    window_->grab().save(QString::fromLocal8Bit(shot));
  }
}

// The ribbon's settings come from the store when the window is made (an unknown colour scheme
// is the first, quick-access names the ribbon lacks are skipped) and go back at a confirmed
// close; a refused close writes nothing.
TEST_F(MainWindowTest, RibbonSettingsAreReadAtStartAndWrittenAtAConfirmedClose) {
  const std::string key = TKyRegistry::JoinKey(KyRegistryRootKey, "dxToolbars11");
  TKyRegistry settings;  // memory only
  settings.WriteInteger(key, "Ribbon_Color", 7);
  settings.WriteString(key, "QuickAccessButtons", "SaveAs1|NoSuchCommand|Undo");
  window_.reset();
  ResetProgramSettings();
  window_ = std::make_unique<TKyMainWindow>(*program_, nullptr, &settings);
  EXPECT_EQ(window_->RibbonColorIndex(), 0);
  EXPECT_EQ(window_->Ribbon().QuickAccessCommands(), (std::vector<std::string>{"SaveAs1", "Undo"}));
  window_->ApplyRibbonColor(2);
  window_->OpenCommandLineFile({"ieee14.aux"});
  GetPowerSystem()->SetModified(true);
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  sink.answers = {KyResultCancel};
  EXPECT_FALSE(window_->close());
  EXPECT_EQ(settings.ReadInteger(key, "Ribbon_Color", -1), 7);
  sink.answers = {KyResultNo};
  EXPECT_TRUE(window_->close());
  SetKyMessageSink(previous);
  EXPECT_EQ(settings.ReadInteger(key, "Ribbon_Color", -1), 2);
  EXPECT_EQ(settings.ReadString(key, "QuickAccessButtons", ""), "SaveAs1|Undo");
}

// Floating-windows mode: the main window shrinks to its ribbon, the welcome page goes, and a
// maximised dialog becomes a normal window below the strip; going back, every dialog keeps at
// least a quarter inside the client area.
TEST_F(MainWindowTest, FloatingWindowsMoveDialogsBelowTheStripAndBack) {
  window_->setGeometry(0, 0, 1000, 700);
  window_->show();
  QPointer<QWidget> welcome = new QWidget(window_.get());
  window_->SetWelcomePage(welcome);
  auto* dialog = new TRootDialogNonKyForm(window_.get());
  dialog->setAttribute(Qt::WA_DeleteOnClose, true);
  dialog->show();
  QPointer<TRootDialogNonKyForm> kept(dialog);
  kept->PlacementWidget()->showMaximized();
  const int clientWidth = window_->GetClientWidth();
  const int clientHeight = window_->GetClientHeight();
  ASSERT_FALSE(window_->FloatingWindows());
  window_->SwitchFloatingWindows();
  ASSERT_TRUE(window_->FloatingWindows());
  EXPECT_TRUE(welcome.isNull());
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->PlacementWidget()->isMaximized());
  EXPECT_GE(kept->PlacementWidget()->geometry().top(), window_->frameGeometry().bottom());
  // The old client size, where the screen below the strip has room for it; whole there.
  const QRect work = window_->WindowWorkArea();
  const QRect frame = kept->PlacementWidget()->frameGeometry(), inner = kept->PlacementWidget()->geometry();
  EXPECT_TRUE(work.contains(frame));
  EXPECT_EQ(inner.height(), std::min(clientHeight, work.height() - (frame.height() - inner.height())));
  EXPECT_EQ(inner.width(), std::min(clientWidth, work.width() - (frame.width() - inner.width())));
  window_->SwitchFloatingWindows();
  EXPECT_FALSE(window_->FloatingWindows());
  const QRect back = kept->PlacementWidget()->geometry();
  EXPECT_GE(back.left(), 0);
  EXPECT_GE(back.top(), 0);
  EXPECT_LE(back.top(), window_->GetClientHeight() - back.height() / 4);
  delete kept.data();
}

// A floating-windows mode kept in the settings is entered at the start as the command enters
// it: the window is limited to its strip, and the form bases go by the mode too.
TEST_F(MainWindowTest, AStoredFloatingModeIsEnteredAtTheStart) {
  TKyRegistry settings;  // memory only
  settings.WriteBool(TKyRegistry::JoinKey(KyRegistryRootKey, "Display"), "FreeFloatingWindows", true);
  window_.reset();
  ResetProgramSettings();
  window_ = std::make_unique<TKyMainWindow>(*program_, nullptr, &settings);
  EXPECT_TRUE(window_->FloatingWindows());
  EXPECT_TRUE(FreeFloatingWindows.load());
  EXPECT_EQ(window_->maximumHeight(), window_->height());
  window_->SwitchFloatingWindows();
  EXPECT_FALSE(FreeFloatingWindows.load());
  EXPECT_EQ(window_->maximumHeight(), QWIDGETSIZE_MAX);
}

// The case information commands open the listing window of their explorer node on the case,
// which the open-windows list then names; without a case nothing opens.
TEST_F(MainWindowTest, CaseInformationCommandsOpenTheirNodesListing) {
  window_->show();
  EXPECT_EQ(window_->OpenCaseInfoDisplay(2), nullptr);  // no case
  window_->OpenCommandLineFile({"ieee14.aux"});
  ASSERT_NE(GetPowerSystem(), nullptr);
  const std::size_t before = window_->OpenWindowCaptionsNow().size();
  window_->Command("BusRecords1")->trigger();
  QApplication::processEvents();
  const std::vector<QString> captions = window_->OpenWindowCaptionsNow();
  ASSERT_EQ(captions.size(), before + 1);
  QPointer<QWidget> buses = window_->OpenCaseInfoDisplay(2);
  ASSERT_TRUE(buses);
  EXPECT_TRUE(buses->isVisible());
  EXPECT_EQ(window_->OpenCaseInfoDisplay(0), nullptr);    // a folder opens nothing
  EXPECT_EQ(window_->OpenCaseInfoDisplay(300), nullptr);  // no such node
  // "OPF Transactions" runs "MW Transactions ...".
  int transactions = 0;
  QObject::connect(window_->Command("MWTransactions"), &QAction::triggered, [&transactions] { ++transactions; });
  for (const char* name : {"MWTransactions", "OPFTransactions"}) window_->Command(name)->setEnabled(true);
  window_->Command("OPFTransactions")->trigger();
  EXPECT_EQ(transactions, 1);
  GetPowerSystem()->SetModified(false);
  EXPECT_TRUE(window_->CloseCaseCommand());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The further case information commands each open the listing of their own explorer node.
TEST_F(MainWindowTest, FurtherCaseInformationCommandsOpenTheListingsOfTheirNodes) {
  window_->show();
  window_->OpenCommandLineFile({"ieee14.aux"});
  ASSERT_NE(GetPowerSystem(), nullptr);
  const std::pair<const char*, const char*> rows[] = {
      {"GenVarLimRecords1", "Generator Reactive Capability Curve Points"},
      {"dxLineShuntRecords", "Line Shunt Records"},
      {"MWTransactions", "MW Transactions"},
      {"dxBarBtnTielinesForAreas", "Area Tieline Records"},
      {"dxBarBtnTieLinesZone", "Zone Tieline Records"},
      {"dxBarBtnOutages", "System Outages"},
      {"dxBarBtnModelExpressions", "Custom Model Expressions"},
      {"dxBarButtonSupplementalData", "Supplemental Classifications and Data"},
      {"dxBarButtonCustomFieldDescriptions", "Custom Field Descriptions"},
      {"dxBarBtnContingencyBlocks", "Contingency Blocks"},
      {"dxBarBtnGenMaxMWResponse", "Post-Contingency Maximum MW Response by Generators"},
      {"dxBarBtnGenLineDrop", "Generator Line Drop and Reactive Current Compensation"},
      {"dxBarBtnModelConditions", "Model Conditions"},
      {"dxBarBtnModelFilters", "Model Filters"},
      {"dxbbtnMachineModels", "Transient Stability Data - Machine Model"},
      {"dxbbtnOtherGenerator", "Transient Stability Data - Gen Other Model"},
      {"dxbbtnDCLineModels", "Transient Stability Data - DC Line Model"},
      {"dxbbtnLoadCharactModels", "Transient Stability Data - Load Characteristic"},
      {"dxbbtnLoadRelays", "Transient Stability Data - Load Relay"}};
  for (const auto& [command, caption] : rows) {
    SCOPED_TRACE(command);
    const std::vector<QString> before = window_->OpenWindowCaptionsNow();
    window_->Command(command)->setEnabled(true);  // some lie on hidden tabs of this edition
    window_->Command(command)->trigger();
    QApplication::processEvents();
    std::vector<QString> added;
    for (const QString& shown : window_->OpenWindowCaptionsNow())
      if (std::find(before.begin(), before.end(), shown) == before.end()) added.push_back(shown);
    EXPECT_EQ(added, std::vector<QString>{QString::fromLatin1(caption)});
  }
  GetPowerSystem()->SetModified(false);
  EXPECT_TRUE(window_->CloseCaseCommand());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(SimulationClockTest, TheClockNamesTheDayAndTheTimeOfDay) {
  EXPECT_EQ(SimulationClockText(0, 8 * 3600 + 30 * 60).toStdString(), "Mon 08:30:00");
  EXPECT_EQ(SimulationClockText(6, 86400 + 59).toStdString(), "Mon 00:00:59");  // a day past Sunday
}

// Unsaved changes of the time-step simulation are confirmed before the program ends.
TEST_F(MainWindowTest, TimeStepChangesAreConfirmedBeforeTheProgramEnds) {
  window_->OpenCommandLineFile({"ieee14.aux"});
  TPowerSystem& ps = *GetPowerSystem();
  ps.SetModified(false);
  auto list = std::make_shared<TKyOPFTimePointList>(&ps);
  list->SetModified(true);
  ps.SetTimePointList(list);
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  sink.answers = {KyResultCancel};
  QCloseEvent refused;
  QApplication::sendEvent(window_.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].Text, GetMsgText("KyMain", "KYS_Msg_ChangesMadeTimeStepContinue"));
  sink.answers = {KyResultOK};
  QCloseEvent accepted;
  QApplication::sendEvent(window_.get(), &accepted);
  EXPECT_TRUE(accepted.isAccepted());
  list->SetModified(false);
  QCloseEvent unchanged;
  QApplication::sendEvent(window_.get(), &unchanged);
  EXPECT_TRUE(unchanged.isAccepted());
  EXPECT_EQ(sink.boxes.size(), 2u);
  SetKyMessageSink(previous);
  ps.SetTimePointList(nullptr);
}

// The window comes back where it was left and keeps its place when it closes; the splash
// window goes when the window is first shown, and the log stays hidden.
TEST_F(MainWindowTest, TheWindowComesBackWhereItWasAndTheSplashGoesWhenItShows) {
  TKyRegistry settings;  // memory only
  {
    TKyMainWindow first(*program_, nullptr, &settings);
    first.ShowOnStart();
    EXPECT_TRUE(first.isMaximized());  // nothing stored: maximised
  }
  WriteWindowPlacement(settings, 40, 50, 760, 570, false);
  window_.reset();
  window_ = std::make_unique<TKyMainWindow>(*program_, nullptr, &settings);
  QPointer<QWidget> splash = new TKySplashScreen();
  splash->show();
  window_->SetSplash(splash);
  window_->ShowMessageLog(true);
  window_->ShowOnStart();
  EXPECT_TRUE(splash.isNull());
  EXPECT_FALSE(window_->LogWindow()->isVisible());
  EXPECT_FALSE(window_->isMaximized());
  EXPECT_EQ(window_->size(), QSize(720, 520));
  window_->resize(700, 500);
  // A window of its own closes with the main window.
  QWidget loose;
  loose.show();
  ASSERT_TRUE(window_->close());
  EXPECT_FALSE(loose.isVisible());
  EXPECT_FALSE(window_->isVisible());
  const TKyWindowPlacement kept = ReadWindowPlacement(settings);
  EXPECT_EQ(kept.Right - kept.Left, 700);
  EXPECT_EQ(kept.Bottom - kept.Top, 500);
  EXPECT_FALSE(kept.Maximized);
}

// The client area is the window less its bars; a root form shown on its own takes it as
// the bounds it fills when maximised.
TEST_F(MainWindowTest, TheClientAreaLeavesOutTheBarsAndRootFormsTakeItWhenMaximised) {
  window_->show();
  EXPECT_GT(window_->GetClientMarginTop(), 0);  // the ribbon
  EXPECT_GT(window_->GetClientMarginBottom(), 0);  // the status bar
  EXPECT_EQ(window_->GetClientHeight(),
            window_->height() - window_->GetClientMarginTop() - window_->GetClientMarginBottom());
  EXPECT_EQ(window_->GetClientWidth(), window_->width());
  TRootDialogNonKyForm form(window_.get());
  form.show();
  EXPECT_EQ(form.MaximizedWidth, window_->GetClientWidth());
  EXPECT_EQ(form.MaximizedHeight, window_->GetClientHeight());
  auto* big = new QWidget(window_.get(), Qt::Window);
  big->resize(5000, 5000);
  window_->FitFormToClient(big, 0.5, 1.0);
  EXPECT_EQ(big->height(), static_cast<int>(std::lround(window_->GetClientHeight() * 0.5)));
  EXPECT_EQ(big->width(), window_->GetClientWidth());
  delete big;
}

}  // namespace main_window_test
}  // namespace ky
