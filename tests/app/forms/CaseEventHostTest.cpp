// The main window's host of timed case events (offscreen, nine-bus case): a window event
// list opens the system frequency chart where the event places it, writes the placement
// back, shows the open chart again on a second OPEN, and moves it at a later time.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "analysis/simulation/CaseEventExecutor.h"
#include "analysis/simulation/SimulationEvents.h"
#include "analysis/simulation/forms/EventWindows.h"
#include "app/forms/CaseEventHost.h"
#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/shell/AppModes.h"
#include "app/shell/SolveStep.h"
#include "app/shell/AppStartup.h"
#include "app/shell/CaseOnelines.h"
#include "app/shell/Program.h"
#include "oneline/OnelineWindow.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/options/SavedViews.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "case/PowerSystem.h"
#include "dialogs/branches/RunBranchEditor.h"
#include "grids/GroupGrids.h"
#include "analysis/economics/forms/CostCurveForms.h"
#include "dialogs/branches/forms/LineRunOptions.h"
#include "network/branches/TRLine.h"
#include "network/events/TimedEvent.h"
#include "options/SimulationOptions.h"
#include "plots/events/CaseEvents.h"
#include "plots/forms/EventWindows.h"
#include "support/ScriptTestServices.h"
#include "support/SharedData.h"
#include "support/TestCaptions.h"
#include "support/TestTempPath.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace case_event_host_test {

class CaseEventHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    previousSink_ = SetKyMessageSink(&sink_);
    program_ = std::make_unique<TKyProgram>();
    window_ = std::make_unique<TKyMainWindow>(*program_);
    SetKyMessageSink(&sink_);
    const std::string file = test::SharedDataFolder() + "/cases/raw/mp_case9_v33.raw";
    ASSERT_TRUE(test::SharedDataFile(file));
    ASSERT_TRUE(window_->OpenCaseCommand(file, 2));
    ps_ = program_->Session().Case();
    ASSERT_NE(ps_, nullptr);
    host_ = CaseEventHostOf(*window_);
    ASSERT_NE(host_, nullptr);
    desktop_ = QGuiApplication::primaryScreen()->availableGeometry();
  }
  void TearDown() override {
    if (ps_) FreeEventChain(ps_->EventChain());
    window_.reset();
    program_.reset();
    SetKyMessageSink(previousSink_);
    test::ResetScriptCaseState();
  }
  static TFormEvent* WindowEvent(std::string_view action, long double time, float left, float top, float width,
                                 float height, TEvent** chain) {
    return new TFormZoomPanEvent(CaseEventKind("WINDOW"), CaseEventAction(action), time, "SYSFREQ", left, top, width,
                                 height, false, u"", chain, chain != nullptr);
  }
  int Pixels(double percent, int size) const { return static_cast<int>(std::lround(percent * size / 100)); }

  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  std::unique_ptr<TKyProgram> program_;
  std::unique_ptr<TKyMainWindow> window_;
  TPowerSystem* ps_ = nullptr;
  TKyCaseEventHost* host_ = nullptr;
  QRect desktop_;
};

TEST_F(CaseEventHostTest, AnEventListOpensTheFrequencyChartWhereItSaysAndMovesItLater) {
  EXPECT_EQ(CaseEventHostOf(*window_), &InstallCaseEventHost(*window_, *program_));  // one host
  std::unique_ptr<TFormEvent> open(WindowEvent("OPEN", 0, 0, 0, 40, 30, nullptr));
  bool finished = false;
  ASSERT_TRUE(ExecuteCaseEvent(*open, *ps_, *host_, finished));
  EXPECT_TRUE(finished);
  ASSERT_EQ(host_->EventWindows().Windows().size(), 1U);
  TKyStripChartWin* chart = host_->EventWindows().Windows().front();
  EXPECT_TRUE(chart->isVisible());
  // Place (the frame's) and client size, as window events measure them.
  const QSize size(Pixels(40, desktop_.width()), Pixels(30, desktop_.height()));
  EXPECT_EQ(chart->pos(), desktop_.topLeft());
  EXPECT_EQ(chart->size(), size);
  // The placement the chart took goes back into the event.
  EXPECT_NEAR(open->LeftPercent, 0, 1e-4);
  EXPECT_NEAR(open->WidthPercent, 40, 0.5);
  EXPECT_NEAR(open->HeightPercent, 30, 0.5);
  EXPECT_EQ(chart->property(KyEventWindowNameProperty).toString().left(8), QStringLiteral("SYSFREQ_"));

  // Through the simulation's walk: a second OPEN shows the chart again, the MOVE waits for
  // its time.
  TEvent*& chain = ps_->EventChain();
  WindowEvent("OPEN", 30, 10, 10, 10, 10, &chain);
  WindowEvent("MOVE", 60, 50, 20, 0, 0, &chain);
  const TEventExecutor executor = MakeCaseEventExecutor(*ps_, *host_, nullptr);
  EXPECT_EQ(RunDueEvents(chain, true, false, 30, executor, ps_).Removed, 1);
  EXPECT_EQ(host_->EventWindows().Windows().size(), 1U);
  EXPECT_EQ(chart->pos(), desktop_.topLeft());
  host_->SetSimulationTime(60);
  EXPECT_EQ(RunDueEvents(chain, true, false, 60, executor, ps_).Removed, 1);
  EXPECT_EQ(chain, nullptr);
  EXPECT_EQ(chart->pos(), QPoint(Pixels(50, desktop_.width()), Pixels(20, desktop_.height())));
  EXPECT_EQ(chart->size(), size);
  if (const char* shot = std::getenv("KY_EVENT_CHART_PNG")) chart->grab().save(QString::fromLocal8Bit(shot));
}

// The program's oneline host as a ONELINE window event reaches it: it records the files
// and answers as told.
class TRecordingOnelineHost : public IKyOnelineHost {
 public:
  TOpenResult OpenOneline(const std::string& fileName) override {
    files.push_back(fileName);
    return answer;
  }
  void OpenBusesDisplay() override {}
  bool HasPendingArrangement() const override { return false; }
  void ReopenArrangement(const std::string&) override {}
  void FreeArrangement() override {}
  void RecordArrangement() override {}
  std::vector<std::string> CaseOnelineFiles() const override { return {}; }
  bool SaveOneline(std::size_t, const std::string&, int, int, bool) override { return false; }

  std::vector<std::string> files;
  TOpenResult answer = TOpenResult::Opened;
};

// A ONELINE event opens an existing oneline file through the oneline host; a file of no
// oneline format fails with the message naming it; without a host nothing opens.
TEST_F(CaseEventHostTest, AOnelineEventOpensTheFileThroughTheOnelineHost) {
  const std::filesystem::path file = ky::test::UniqueTempPath("ky_event_host_oneline.kyd");
  std::ofstream(file) << "oneline";
  auto onelineEvent = [&] {
    return new TFormZoomPanEvent(CaseEventKind("WINDOW"), CaseEventAction("OPEN"), 0, "ONELINE", 0, 0, 0, 0, true,
                                 UTF8ToWide(file.string()), nullptr, false);
  };
  bool finished = false;
  std::unique_ptr<TFormEvent> withoutHost(onelineEvent());
  EXPECT_FALSE(ExecuteCaseEvent(*withoutHost, *ps_, *host_, finished));
  TRecordingOnelineHost onelines;
  IKyOnelineHost* previous = SetKyOnelineHost(&onelines);
  std::unique_ptr<TFormEvent> open(onelineEvent());
  EXPECT_TRUE(ExecuteCaseEvent(*open, *ps_, *host_, finished));
  ASSERT_EQ(onelines.files.size(), 1U);
  EXPECT_EQ(onelines.files[0], file.string());
  sink_.boxes.clear();
  onelines.answer = IKyOnelineHost::TOpenResult::Unrecognised;
  std::unique_ptr<TFormEvent> unknown(onelineEvent());
  EXPECT_FALSE(ExecuteCaseEvent(*unknown, *ps_, *host_, finished));
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find(file.string()), std::string::npos);
  SetKyOnelineHost(previous);
  std::filesystem::remove(file);
}

// The case's onelines carry their identification names, so window events find them: ONELINE,
// the case name and the upper-cased file name, a second window of the same file with its
// sequence number; ZOOM and PAN reach the oneline named, VIEW goes to a saved view.
TEST_F(CaseEventHostTest, WindowEventsFindTheCaseOnelinesByTheirFileNames) {
  // A case name of letters and digits: other characters become "_", which the lookup takes
  // for the end of the name's middle part.
  ps_->SetCaseFileName("/cases/ninebus.raw");
  window_->Command("NewOneline1")->trigger();
  window_->Command("NewOneline1")->trigger();
  QApplication::processEvents();
  std::vector<TNWin*> diagrams;
  for (TOnelineWidget* view : window_->findChildren<TOnelineWidget*>()) diagrams.push_back(&view->Window());
  ASSERT_EQ(diagrams.size(), 2U);
  for (TNWin* diagram : diagrams) diagram->FileName = u"/somewhere/Study.kyd";
  const auto windowEvent = [](const char* action, std::u16string_view name, float value1, float value2) {
    auto event = std::make_unique<TFormZoomPanEvent>(CaseEventKind("WINDOW"), CaseEventAction(action), 0, "ONELINE", 0, 0,
                                                     0, 0, true, name, nullptr, false);
    event->Value1 = value1;
    event->Value2 = value2;
    return event;
  };
  bool finished = false;
  const std::unique_ptr<TFormEvent> zoom = windowEvent("ZOOM", u"study.kyd", 250, 0);
  ASSERT_TRUE(ExecuteCaseEvent(*zoom, *ps_, *host_, finished));
  EXPECT_TRUE(finished);
  const auto zoomed = std::count_if(diagrams.begin(), diagrams.end(), [](TNWin* d) { return std::abs(d->Zoom - 2.5) < 1e-9; });
  EXPECT_EQ(zoomed, 1);
  // The names: one plain, one with the sequence number.
  std::vector<QString> names;
  for (const auto& adapter : CollectEventWindows(nullptr, nullptr))
    names.push_back(QString::fromStdU16String(adapter->IdentificationName()));
  EXPECT_EQ(std::count(names.begin(), names.end(), QStringLiteral("ONELINE_ninebus_STUDY.KYD")), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), QStringLiteral("ONELINE_ninebus_STUDY.KYD002")), 1);
  // The other window by its sequence number: PAN centres it at once.
  const std::unique_ptr<TFormEvent> pan = windowEvent("PAN", u"STUDY.KYD002", 12, 34);
  ASSERT_TRUE(ExecuteCaseEvent(*pan, *ps_, *host_, finished));
  const auto panned = std::count_if(diagrams.begin(), diagrams.end(), [](TNWin* d) {
    return std::abs(d->ViewCenterX() - 12) < 1e-6 && std::abs(d->ViewCenterY() - 34) < 1e-6;
  });
  EXPECT_EQ(panned, 1);
  // VIEW: a saved view of the zoomed window.
  const auto found = std::find_if(diagrams.begin(), diagrams.end(), [](TNWin* d) { return std::abs(d->Zoom - 2.5) < 1e-9; });
  ASSERT_NE(found, diagrams.end());
  TNWin* first = *found;
  auto* form = dynamic_cast<TKyFormGeneric*>(first);
  ASSERT_NE(form, nullptr);
  if (!form->SavedViews) form->SavedViews = std::make_shared<TSaveViewList>();
  TSaveViewListElem* saved = form->SavedViews->Add("Close", 400, 6, 5);
  saved->TopLeft = false;
  auto view = windowEvent("VIEW", u"STUDY.KYD", 0, 0);
  view->ViewName = u"Close";
  ASSERT_TRUE(ExecuteCaseEvent(*view, *ps_, *host_, finished));
  EXPECT_NEAR(first->Zoom, 4.0, 1e-9);
  EXPECT_NEAR(first->ViewCenterX(), 5, 1e-6);
  EXPECT_NEAR(first->ViewCenterY(), 6, 1e-6);
}

TEST_F(CaseEventHostTest, ACommandsEventRunsOnceOnTheOpenCase) {
  EXPECT_TRUE(RunCaseEventNow(*window_, std::unique_ptr<TEvent>(WindowEvent("OPEN", 0, 10, 10, 30, 30, nullptr))));
  EXPECT_EQ(host_->EventWindows().Windows().size(), 1U);
  // A window action for a window that is not open does nothing and is done.
  EXPECT_TRUE(RunCaseEventNow(*window_, std::unique_ptr<TEvent>(new TFormZoomPanEvent(
                                            CaseEventKind("WINDOW"), CaseEventAction("CLOSE"), 0, "ACE", 0, 0, 0, 0,
                                            false, u"1", nullptr, false))));
  EXPECT_EQ(host_->EventWindows().Windows().size(), 1U);
}

// The area grid's charts reach the main window as window events; its supply curve opens
// the composite cost window.
TEST_F(CaseEventHostTest, TheAreaGridsPlotCommandsOpenTheirWindows) {
  ASSERT_TRUE(KyAreaWindowEventSender());
  TKyAreaStringGrid grid(ps_);
  grid.AfterConstruction();
  grid.RefreshDisplay();
  ASSERT_GE(grid.RecordCount(), 1);
  grid.SetCurrentCell(1, 1);
  grid.PlotAreaWindow("ACE");
  ASSERT_EQ(host_->EventWindows().Windows().size(), 1U);
  TKyStripChartWin* chart = host_->EventWindows().Windows().front();
  EXPECT_EQ(chart->property(KyEventWindowNameProperty).toString().left(4), QStringLiteral("ACE_"));
  if (const char* shot = std::getenv("KY_AREA_CHART_PNG")) chart->grab().save(QString::fromLocal8Bit(shot));
  grid.ShowSupplyCurve();
  TAreaICCostForm* curve = window_->findChild<TAreaICCostForm*>();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<TAreaICCostForm*>(w)) curve = f;
  ASSERT_NE(curve, nullptr);
  EXPECT_TRUE(curve->windowTitle().endsWith(QStringLiteral("Composite Incremental Cost")));
  delete curve;
}

// The run-mode object dialogs send their changes through the host's executor: opening a
// line of the nine-bus case through the installed sender opens it in the case.
TEST_F(CaseEventHostTest, TheRunModeDialogsSendTheirChangesThroughTheHost) {
  ASSERT_TRUE(RunModeEventSender());
  TTRLine* line = ps_->FindBranch(4, 5, "1");
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(line->IsClosed());
  TEvent open(KyRunEventBranch, 0, 4, 5, line->GetCircuit(), line, 0, KyRunActionOpen, 0, 0, nullptr, false);
  EXPECT_TRUE(RunModeEventSender()(*ps_, open));
  EXPECT_FALSE(ps_->FindBranch(4, 5, "1")->IsClosed());
}

// The training simulation from the window's commands, one simulated second a step: Solve
// and Animate runs the events due as the clock passes them (the open strip chart and the
// clock follow), Stop holds the clock, a single solution runs the events due at the
// present time without moving it, a script's reset event opened from the window returns
// the run and the clock to the start, and a run stops at its end time.
TEST_F(CaseEventHostTest, TheWindowsCommandsStartPauseSingleStepAndResetTheTrainingSimulation) {
  const long double keptStart = TTesSimulationOptions::getStartTime();
  const long double keptEnd = TTesSimulationOptions::getEndTime();
  const long double keptSpeedUp = TTesSimulationOptions::getTimeSpeedUp();
  const bool keptFixed = TTesSimulationOptions::getUseFixedTimeStep();
  const bool keptNeverEnds = TTesSimulationOptions::getNeverEnds();
  // (The options of the case: set after it was read.)
  std::string message;
  ASSERT_TRUE(TTesSimulationOptions::setStartTime(100, message)) << message;
  ASSERT_TRUE(TTesSimulationOptions::setEndTime(100000, message)) << message;
  TTesSimulationOptions::setTimeSpeedUp(10, message);
  TTesSimulationOptions::setUseFixedTimeStep(true);
  TTesSimulationOptions::setNeverEnds(false);
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  window_->Solver().SetSimulationTime(100);
  EXPECT_TRUE(RunCaseEventNow(*window_, std::unique_ptr<TEvent>(WindowEvent("OPEN", 0, 10, 10, 30, 30, nullptr))));
  ASSERT_EQ(host_->EventWindows().Windows().size(), 1U);
  TKyStripChartWin* chart = host_->EventWindows().Windows().front();
  TTRLine* branch = ps_->FindBranch(4, 5, "1");
  ASSERT_NE(branch, nullptr);
  new TEvent(EventKindCode("BRANCH"), 0, 4, 5, "1", nullptr, 130, EventActionCode("OPEN"), 0, 0, &ps_->EventChain(), true);
  TKySolveStepDriver& driver = window_->Solver();

  window_->UpdateRibbonState(0, false);
  window_->Command("Play1")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return driver.SimulationTime() >= 140; }, 10000));
  EXPECT_TRUE(branch->IsOpen());  // at its time, during the run
  window_->Command("Pause1")->trigger();
  const long double paused = driver.SimulationTime();
  QTest::qWait(100);
  EXPECT_FALSE(driver.Running());
  EXPECT_EQ(driver.SimulationTime(), paused);
  EXPECT_NEAR(chart->Chart().XMin, static_cast<double>(paused) - 10, 1e-3);  // the last step's point
  EXPECT_NEAR(static_cast<double>(TTesSimulationOptions::getCurrentTime()), static_cast<double>(paused), 1e-9);

  // A single solution: the event due now runs, the clock stays.
  new TEvent(EventKindCode("BRANCH"), 0, 4, 5, "1", nullptr, paused, EventActionCode("CLOSE"), 0, 0, &ps_->EventChain(),
             true);
  window_->Command("SingleSolution1")->trigger();
  EXPECT_TRUE(branch->IsClosed());
  EXPECT_EQ(driver.SimulationTime(), paused);

  // A reset from a script the window opens: the run and the clock go back to the start.
  const std::filesystem::path folder = test::UniqueTempPath("reset-script");
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(folder / "reset.scp");
    out << static_cast<int>(paused) << " SIMULATION RESET\n";
  }
  ASSERT_TRUE(window_->OpenScriptFileCommand((folder / "reset.scp").string()));
  EXPECT_EQ(driver.SimulationTime(), 100);
  EXPECT_NEAR(static_cast<double>(TTesSimulationOptions::getCurrentTime()), 100, 1e-9);

  // To the end time: the run stops there and says so.
  ASSERT_TRUE(TTesSimulationOptions::setEndTime(150, message)) << message;
  sink_.boxes.clear();
  window_->UpdateRibbonState(0, false);
  window_->Command("Play1")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !driver.Running(); }, 10000));
  EXPECT_EQ(driver.SimulationStatus(), 5);
  EXPECT_LE(driver.SimulationTime(), 160);
  EXPECT_FALSE(sink_.boxes.empty());

  TTesSimulationOptions::setStartTime(keptStart, message);
  TTesSimulationOptions::setEndTime(keptEnd, message);
  TTesSimulationOptions::setTimeSpeedUp(keptSpeedUp, message);
  TTesSimulationOptions::setUseFixedTimeStep(keptFixed);
  TTesSimulationOptions::setNeverEnds(keptNeverEnds);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

TEST_F(CaseEventHostTest, OpenScriptFileRunsTheDueEventsAndKeepsTheRestUntilCleared) {
  const std::filesystem::path folder = test::UniqueTempPath("script-file");
  std::filesystem::create_directories(folder);
  const std::string script = (folder / "drill.scp").string();
  {
    std::ofstream out(script);
    out << "0 BRANCH 4 5 1 OPEN\n600 GEN 2 1 MW 100\n10 GEN 2 1 MEGAWATT 5\n";
  }
  ASSERT_TRUE(window_->Commands().IsBound("OpenScriptFile1"));
  ASSERT_TRUE(window_->OpenScriptFileCommand(script));
  EXPECT_EQ(program_->Session().ScriptFileName(), script);
  EXPECT_FALSE(ps_->FindBranch(4, 5, "1")->IsClosed());
  ASSERT_NE(ps_->EventChain(), nullptr);
  EXPECT_EQ(static_cast<int>(ps_->EventChain()->Time), 600);
  EXPECT_EQ(ps_->EventChain()->Next(), nullptr);

  // A script without a valid event is named in the log and runs nothing.
  {
    std::ofstream out(script);
    out << "// nothing\n";
  }
  EXPECT_FALSE(window_->OpenScriptFileCommand(script));
  QAction* clear = window_->Commands().Action("ClearScriptFile1");
  ASSERT_NE(clear, nullptr);
  clear->trigger();
  EXPECT_EQ(ps_->EventChain(), nullptr);
  EXPECT_TRUE(program_->Session().ScriptFileName().empty());
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace case_event_host_test
}  // namespace ky
