// The main window: the front end's hooks it installs, its case commands, and the question
// before a modified case goes.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QMenuBar>

#include <filesystem>
#include <fstream>

#include "analysis/timestep/TimePointList.h"
#include "app/forms/MainWindow.h"
#include "app/forms/ShellWindows.h"
#include "app/shell/WindowPlacement.h"
#include "case/forms/EquipmentTransferForm.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "network/buses/Bus.h"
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

// The command of a menu of the window's menu bar.
QAction* Command(QWidget& window, const QString& menu, const QString& command) {
  for (QAction* top : static_cast<QMainWindow&>(window).menuBar()->actions()) {
    if (top->text() != menu || !top->menu()) continue;
    for (QAction* action : top->menu()->actions())
      if (action->text() == command) return action;
  }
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
  QStringList menus;
  for (QAction* action : window_->menuBar()->actions()) menus << action->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&Case", "&Mode", "&Tools", "&Window"}));
  // The network tools are in their menu.
  EXPECT_GE(window_->menuBar()->actions()[3]->menu()->actions().size(), 6);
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

TEST_F(MainWindowTest, AFailedOpenKeepsTheCaseAndTheRecentListNamesTheFiles) {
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
  ASSERT_EQ(program_->Session().History().Entries().size(), 1u);
  emit window_->RecentMenu()->aboutToShow();
  ASSERT_EQ(window_->RecentMenu()->actions().size(), 1);
  EXPECT_EQ(window_->RecentMenu()->actions()[0]->text().toStdString(), (folder_ / "broken.kyb").string());
}

// The case's tool windows are modeless and go with the case, whichever way it goes: nothing
// is left pointing at a freed case.
TEST_F(MainWindowTest, TheCasesToolWindowsGoWithTheCase) {
  const char* const tools[] = {"&Fault Analysis...", "&Move Bus Equipment...", "Facilit&y Analysis...",
                               "&Security Constrained OPF...", "&PV Curves...", "&QV Curves..."};
  const auto openTools = [&] {
    std::vector<QPointer<QWidget>> windows;
    for (const char* name : tools) {
      QAction* action = Command(*window_, "&Tools", name);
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
  EXPECT_EQ(TKyMainWindow::HelpContextOf(Command(*window_, "&Tools", "&Fault Analysis...")), 1412);
  ASSERT_NE(Command(*window_, "&Tools", "&Auto Insert Contingencies..."), nullptr);

  window_->OpenCommandLineFile({"ieee14.aux"});
  ASSERT_NE(GetPowerSystem(), nullptr);
  GetPowerSystem()->SetModified(false);
  std::vector<QPointer<QWidget>> windows = openTools();
  for (const QPointer<QWidget>& window : windows) EXPECT_TRUE(window && window->isVisible());
  // A tool that keeps one window is listed once.
  Command(*window_, "&Tools", "&QV Curves...")->trigger();
  EXPECT_EQ(window_->CaseToolWindows().size(), windows.size());
  EXPECT_TRUE(window_->CloseCaseCommand());
  for (const QPointer<QWidget>& window : windows) EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(window_->CaseToolWindows().empty());

  // A new case made for a script or a client (not through the window) takes them too, and
  // with them every other open window of the case the main window owns.
  window_->OpenCommandLineFile({"ieee14.aux"});
  GetPowerSystem()->SetModified(false);
  windows = openTools();
  const std::size_t before = QApplication::topLevelWidgets().size();
  Command(*window_, "&Tools", "Branches that Create Islands...")->trigger();
  Command(*window_, "&Case", "&Market Power Analysis...")->trigger();
  std::vector<QPointer<QWidget>> others;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->parentWidget() == window_.get() && widget != window_->LogWindow()) others.emplace_back(widget);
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
  EXPECT_TRUE(window_->ClockWindow()->isVisible());
  EXPECT_FALSE(window_->ClockWindow()->ClockText().isEmpty());
  Command(*window_, "&Tools", "&Fault Analysis...")->trigger();
  QPointer<QWidget> fault = window_->CaseToolWindows().back();
  ASSERT_TRUE(program_->Modes().EnterEditMode());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // closed windows are freed
  EXPECT_TRUE(fault.isNull());
  EXPECT_FALSE(window_->ClockWindow()->isVisible());

  Command(*window_, "&Tools", "Facilit&y Analysis...")->trigger();
  QPointer<QWidget> facility = window_->CaseToolWindows().back();
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(facility.isNull());
  EXPECT_TRUE(window_->ClockWindow()->isVisible());
  EXPECT_TRUE(window_->RunModeAction()->isChecked());
  EXPECT_FALSE(window_->EditModeAction()->isChecked());

  // A refused switch (a case whose records contradict each other) leaves the commands on the
  // present mode.
  window_->EditModeAction()->trigger();
  ASSERT_TRUE(window_->EditModeAction()->isChecked());
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  TBus* first = GetPowerSystem()->Buses().front();
  first->SetTableIndex(99);
  window_->RunModeAction()->trigger();
  first->SetTableIndex(1);
  SetKyMessageSink(previous);
  EXPECT_EQ(program_->Modes().Mode(), 0);
  EXPECT_TRUE(window_->EditModeAction()->isChecked());
  EXPECT_FALSE(window_->RunModeAction()->isChecked());
  ASSERT_EQ(sink.boxes.size(), 1u);
  // The clock goes with the case.
  EXPECT_TRUE(window_->CloseCaseCommand());
  EXPECT_EQ(window_->ClockWindow(), nullptr);
  TTesEnvironmentOptions::setClockStyle(clockStyle, message);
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
  WriteWindowPlacement(settings, 40, 50, 840, 650, false);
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
  EXPECT_EQ(window_->size(), QSize(800, 600));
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
  EXPECT_GT(window_->GetClientMarginTop(), 0);  // the menu bar
  EXPECT_EQ(window_->GetClientHeight(), window_->height() - window_->GetClientMarginTop());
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
