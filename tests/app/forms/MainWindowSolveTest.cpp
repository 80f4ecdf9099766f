// The main window's solution commands on the IEEE 30-bus case: the single solutions, Solve and
// Animate with Stop (by command and by the script's messages), and Merge Buses.
#include <gtest/gtest.h>

#include <QAction>
#include <QButtonGroup>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>

#include <algorithm>
#include <functional>
#include <utility>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/forms/CaseEventHost.h"
#include "app/forms/CaseOnelineHost.h"
#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/shell/AppModes.h"
#include "app/shell/AppStartup.h"
#include "app/shell/Program.h"
#include "app/shell/SolveStep.h"
#include "case/OPFSolutionSummary.h"
#include "case/OPFSystem.h"
#include "case/PowerSystem.h"
#include "grids/stringgrid/GridContainers.h"
#include "grids/forms/DynamicFormatDialog.h"
#include "network/groups/Area.h"
#include "oneline/caseview/KyForm.h"
#include "script/ScriptCommands.h"
#include "analysis/fault/forms/FaultForm.h"
#include "analysis/limitmonitoring/forms/MonEleForm.h"
#include "analysis/networktools/NetworkToolGrids.h"
#include "analysis/networktools/forms/RadialLineForm.h"
#include "case/forms/MergeBusDialog.h"
#include "dialogs/branches/forms/AutoTapLineDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/generators/forms/GenSetPFDialog.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "plots/forms/EventWindows.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "objects/KyDataModelHolder.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/CircularListBox.h"
#include "ui/forms/CircularListForm.h"
#include "ui/forms/UpDownEdit.h"
#include "ui/forms/FormsTestSupport.h"
#include "ui/FormDefaultStyles.h"
#include "support/TestTempPath.h"

namespace ky {
namespace main_window_solve_test {

class MainWindowSolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    previousSink_ = SetKyMessageSink(&sink_);
    program_ = std::make_unique<TKyProgram>();
    window_ = std::make_unique<TKyMainWindow>(*program_);
    SetKyMessageSink(&sink_);  // over the window's own
    std::string message;
    TTesSolutionOptions::setSolutionMethod(0, message);
  }
  void TearDown() override {
    window_.reset();
    program_.reset();
    SetKyMessageSink(previousSink_);
    test::ResetScriptCaseState();
  }
  TPowerSystem* Open() {
    const std::string file = test::SharedDataFolder() + "/cases/raw/mp_case_ieee30_v33.raw";
    EXPECT_TRUE(test::SharedDataFile(file));
    std::string error;
    EXPECT_TRUE(program_->Session().OpenCaseFile(file, 2, true, error)) << error;
    window_->RefreshAllDisplays();  // the ribbon follows the case, as after the open command
    return GetPowerSystem();
  }
  bool Logged(const std::u16string& text) const {
    const auto& log = window_->LogWindow()->LogBox()->Log();
    for (int i = 0; i < log.Count(); ++i)
      if (log.Line(i).find(text) != std::u16string::npos) return true;
    return false;
  }
  QAction* Command(std::string_view name) const { return window_->Command(name); }
  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  std::unique_ptr<TKyProgram> program_;
  std::unique_ptr<TKyMainWindow> window_;
};

TEST_F(MainWindowSolveTest, SingleSolutionsSolveAsThePowerFlowDoes) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  ASSERT_EQ(program_->Modes().Mode(), 0);
  // A case the check refuses stays in Edit mode and nothing is solved.
  TBus* first = ps->Buses().front();
  first->SetTableIndex(99);
  Command("SingleSolution1")->trigger();
  first->SetTableIndex(1);
  EXPECT_EQ(program_->Modes().Mode(), 0);
  EXPECT_EQ(window_->Solver().SolutionCount(), 0U);
  Command("SingleSolution1")->trigger();
  EXPECT_EQ(program_->Modes().Mode(), 1);  // Run mode first
  ASSERT_EQ(ps->GetSolutionStatus(), 0);
  std::vector<double> solved;
  for (const TBus* bus : ps->Buses()) solved.push_back(bus->GetVoltPU());
  EXPECT_TRUE(Command("mnuRestoreLastSolution")->isEnabled() == false);  // a converged result enables none
  EXPECT_TRUE(window_->Solver().HasSolutionSnapshot());
  // The log says what a script's solution says: the iterations, the largest mismatch and the
  // voltage range.
  for (const std::string& line : SolutionSummaryLines(*ps, ps->GetSolutionIterations()))
    EXPECT_TRUE(Logged(UTF8ToWide(line.substr(0, line.find_first_of("0123456789"))))) << line;
  EXPECT_TRUE(Logged(u"largest mismatch"));
  EXPECT_TRUE(Logged(u"lowest voltage"));
  // The same case solved by the power flow directly.
  TPowerSystem* again = Open();
  ASSERT_NE(again, nullptr);
  bool changed = false;
  SolvePowerFlow(0, *again, changed, false, 1, true, false, -1);
  ASSERT_EQ(again->Buses().size(), solved.size());
  for (std::size_t i = 0; i < solved.size(); ++i) EXPECT_DOUBLE_EQ(again->Buses()[i]->GetVoltPU(), solved[i]) << i;

  // The decoupled command solves by method 3 and leaves the options' method.
  std::string message;
  TTesSolutionOptions::setSolutionMethod(1, message);
  Command("SingleSolutionDecoupledNewton1")->trigger();
  EXPECT_EQ(TTesSolutionOptions::getSolutionMethod(), 1);
  EXPECT_TRUE(Logged(u"Starting the solution using Fast Decoupled Power Flow"));
  EXPECT_EQ(GetPowerSystem()->GetSolutionStatus(), 0);
  TTesSolutionOptions::setSolutionMethod(0, message);
}

// BPA Flat Start solves the case from its constructed starting point and leaves it in Run
// mode, where it began, with the branch resistances it had.
TEST_F(MainWindowSolveTest, BPAFlatStartSolvesTheCaseAndLeavesItInRunMode) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  const auto resistances = [ps] {
    std::vector<double> r;
    for (const TTRLine* line = ps->FirstBranch(); line; line = line->NextBranch()) r.push_back(line->GetR());
    return r;
  };
  const std::vector<double> before = resistances();
  for (TBus* bus : ps->Buses()) bus->SetVoltPolar(0.5, 0);
  Command("dxBPAFlatStartBtn")->setEnabled(true);  // on a hidden tab of this edition
  Command("dxBPAFlatStartBtn")->trigger();
  EXPECT_EQ(program_->Modes().Mode(), 1);
  EXPECT_EQ(ps->GetSolutionStatus(), 0);
  EXPECT_GT(ps->Buses().front()->GetVoltPU(), 0.9);
  EXPECT_EQ(resistances(), before);
}

// Transient Stability... keeps one window for the case: asked again it comes back, restored
// when it was minimised; it goes with the case.
TEST_F(MainWindowSolveTest, TransientStabilityKeepsOneWindowForTheCase) {
  ASSERT_NE(Open(), nullptr);
  const auto windows = [this] {
    std::vector<QWidget*> found;
    for (QWidget* window : window_->CaseToolWindows())
      if (window->inherits("ky::TTSMainFrm")) found.push_back(window);
    return found;
  };
  QAction* command = Command("dxBarLargeButtonTransientStability");
  command->setEnabled(true);
  command->trigger();
  ASSERT_EQ(windows().size(), 1U);
  QPointer<QWidget> first = windows()[0];
  EXPECT_TRUE(first->isVisible());
  first->showMinimized();
  command->trigger();
  ASSERT_EQ(windows(), std::vector<QWidget*>{first.data()});
  EXPECT_FALSE(first->isMinimized());
  GetPowerSystem()->SetModified(false);
  ASSERT_TRUE(window_->CloseCaseCommand());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
}

// Set Generator Part. Factors... sets the factors of every generator of the system.
TEST_F(MainWindowSolveTest, SetGeneratorParticipationFactorsActsOnTheWholeSystem) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  int shown = 0;
  const TModalRunner previous = SetModalRunner([&shown](QDialog& dialog) {
    auto* factors = dynamic_cast<TGenSetPFDlg*>(&dialog);
    if (!factors) return static_cast<int>(QDialog::Rejected);
    ++shown;
    factors->basis->button(2)->click();  // a constant value
    factors->ConstantPF->setValue(7);
    factors->btnSetPF->click();
    return static_cast<int>(QDialog::Accepted);
  });
  sink_.answers = {KyResultYes};  // "Set generator participation factors?"
  Command("dxBarBtnSetGenParticipationFactors")->setEnabled(true);
  Command("dxBarBtnSetGenParticipationFactors")->trigger();
  SetModalRunner(previous);
  EXPECT_EQ(shown, 1);
  int generators = 0;
  for (const TBus* bus : ps->Buses())
    for (const TGen* gen : bus->Generators()) {
      ++generators;
      EXPECT_FLOAT_EQ(gen->GetParFac(0), 7.0F);
    }
  EXPECT_GT(generators, 1);
}

// "Case Info / All Views and Onelines" opens the dynamic formatting dialog of the case, modal.
TEST_F(MainWindowSolveTest, TheCaseDynamicFormattingCommandOpensItsDialog) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  std::vector<std::string> shown;
  const TModalRunner previous = SetModalRunner([&shown](QDialog& dialog) {
    shown.push_back(dialog.metaObject()->className());
    return static_cast<int>(dynamic_cast<TConditionalDynamicFormatForm*>(&dialog) ? QDialog::Accepted : QDialog::Rejected);
  });
  Command("dxBarBtnDynamicFormattingPS")->setEnabled(true);
  Command("dxBarBtnDynamicFormattingPS")->trigger();
  SetModalRunner(previous);
  ASSERT_EQ(shown.size(), 1U);
}

TEST_F(MainWindowSolveTest, SolveAndAnimateStepsUntilStopByCommandAndByMessage) {
  ASSERT_NE(Open(), nullptr);
  std::string message;
  TTesSimulationOptions::setUseFixedTimeStep(true);
  TTesSimulationOptions::setNeverEnds(true);
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  // Stopped by Stop, by the script's message and by Abort.
  for (const int way : {0, 1, 2}) {
    SCOPED_TRACE(way);
    const bool byMessage = way == 1;
    const unsigned before = window_->Solver().SolutionCount();
    if (byMessage)
      SendMainWindowMessage(KyMsgStartSolveAndAnimate, 0, 0);
    else
      Command("Play1")->trigger();
    EXPECT_TRUE(window_->Solver().Running());
    QElapsedTimer waited;
    waited.start();
    while (window_->Solver().SolutionCount() < before + 3 && waited.elapsed() < 20000)
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GE(window_->Solver().SolutionCount(), before + 3);
    if (byMessage)
      SendMainWindowMessage(KyMsgStopSolveAndAnimate, 0, 0);
    else
      Command(way == 0 ? "Pause1" : "dxBarBtnAbort")->trigger();
    EXPECT_FALSE(window_->Solver().Running());
    EXPECT_EQ(program_->Session().SimulationStatus(), 4);
    const unsigned stopped = window_->Solver().SolutionCount();
    QApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(window_->Solver().SolutionCount(), stopped);
  }
  // Leaving Run mode stops it too.
  Command("Play1")->trigger();
  ASSERT_TRUE(program_->Modes().EnterEditMode());
  EXPECT_FALSE(window_->Solver().Running());
}

// Solve and Animate's idle steps turn the frames of the case's diagrams on screen only: a
// hidden and a minimised diagram keep their frame, and nothing moves once it stopped.
TEST_F(MainWindowSolveTest, SolveAndAnimateAdvancesTheVisibleDiagramsOnly) {
  ASSERT_NE(Open(), nullptr);
  TTesSimulationOptions::setUseFixedTimeStep(true);
  TTesSimulationOptions::setNeverEnds(true);
  window_->resize(900, 650);
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  TKyCaseOnelineHost* host = CaseOnelineHostOf(*window_);
  ASSERT_NE(host, nullptr);
  for (int i = 0; i < 3; ++i) Command("NewOneline1")->trigger();
  const std::vector<TKyForm*> forms = host->Onelines();
  ASSERT_EQ(forms.size(), 3U);
  TKyForm& shown = *forms[0];
  TKyForm& hidden = *forms[1];
  TKyForm& minimised = *forms[2];
  host->FrameOf(hidden)->hide();
  host->FrameOf(minimised)->showMinimized();
  for (TKyForm* form : forms) form->GenAngleChange = 10;
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  const unsigned before = window_->Solver().SolutionCount();
  Command("Play1")->trigger();
  QElapsedTimer waited;
  waited.start();
  while (window_->Solver().SolutionCount() < before + 3 && waited.elapsed() < 20000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  Command("Pause1")->trigger();
  EXPECT_GE(window_->Solver().SolutionCount(), before + 3);
  EXPECT_NE(shown.GeneratorRotationPhase, 0.0);
  EXPECT_EQ(hidden.GeneratorRotationPhase, 0.0);
  EXPECT_EQ(minimised.GeneratorRotationPhase, 0.0);
  const double stopped = shown.GeneratorRotationPhase;
  QApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(shown.GeneratorRotationPhase, stopped);
}

// As a solution of Solve and Animate starts (before the step's solution), runs what was asked
// for it: input that a user makes while the solution works.
class TSolutionStart {
 public:
  explicit TSolutionStart(TKySolveStepDriver& driver) : hooks_(driver.Hooks()), kept_(hooks_.SimulationBefore) {
    hooks_.SimulationBefore = [this](TPowerSystem& ps, bool single, long double now, long double step) {
      if (work_) std::exchange(work_, nullptr)();
      return kept_ ? kept_(ps, single, now, step) : false;
    };
  }
  ~TSolutionStart() { hooks_.SimulationBefore = kept_; }
  TSolutionStart(const TSolutionStart&) = delete;
  TSolutionStart& operator=(const TSolutionStart&) = delete;
  void AtNextSolution(std::function<void()> work) { work_ = std::move(work); }

 private:
  TKySolveStepHooks& hooks_;
  std::function<bool(TPowerSystem&, bool, long double, long double)> kept_;
  std::function<void()> work_;
};

// While Solve and Animate runs, the input that comes during a solution is handled after it,
// also on a tab without the Abort button: a click on another tab switches to it, typed keys
// reach an edit and Escape closes its dialog, and a click on Stop stops the run within one
// solve.
TEST_F(MainWindowSolveTest, SolveAndAnimateHandlesInputWhileItRunsAndStopsWithinOneSolve) {
  ASSERT_NE(Open(), nullptr);
  TTesSimulationOptions::setUseFixedTimeStep(true);
  TTesSimulationOptions::setNeverEnds(true);
  window_->resize(1200, 800);
  window_->show();
  window_->Ribbon().SetActiveTab("dxRibTabNim");
  QApplication::processEvents();
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  TSolutionStart log(window_->Solver());
  const auto click = [](QWidget* target, QPointF at) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      QCoreApplication::postEvent(
          target, new QMouseEvent(type, at, target->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
  };
  const auto runFor = [this](int solutions) {
    const unsigned until = window_->Solver().SolutionCount() + static_cast<unsigned>(solutions);
    QElapsedTimer waited;
    waited.start();
    while (window_->Solver().SolutionCount() < until && waited.elapsed() < 20000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  QDialog dialog(window_.get());
  auto* edit = new QLineEdit(&dialog);
  dialog.show();
  edit->setFocus();
  QApplication::processEvents();

  Command("Play1")->trigger();
  ASSERT_TRUE(window_->Solver().Running());
  // A click on the Tools tab.
  QTabBar* tabs = window_->Ribbon().TabBar();
  const int tools = window_->Ribbon().TabIndex("dxRibTabTools");
  ASSERT_GE(tools, 0);
  ASSERT_NE(tabs->currentIndex(), tools);
  log.AtNextSolution([&] { click(tabs, QPointF(tabs->tabRect(tools).center())); });
  runFor(3);
  EXPECT_TRUE(window_->Solver().Running());
  EXPECT_EQ(tabs->currentIndex(), tools);
  // Keys into the edit, then Escape.
  log.AtNextSolution([&] {
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_B})
      for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(edit, new QKeyEvent(type, key, Qt::NoModifier, QString(QChar(key).toLower())));
    QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
  runFor(3);
  EXPECT_TRUE(window_->Solver().Running());
  EXPECT_EQ(edit->text().toStdString(), "ab");
  EXPECT_FALSE(dialog.isVisible());

  // Stop's button on the tab shown now.
  QToolButton* stop = nullptr;
  for (QToolButton* button : window_->findChildren<QToolButton*>())
    if (button->defaultAction() == Command("Pause1") && button->isVisible()) stop = button;
  ASSERT_NE(stop, nullptr);
  unsigned clicked = 0;
  log.AtNextSolution([&] {
    clicked = window_->Solver().SolutionCount();
    click(stop, QPointF(stop->width() / 2.0, stop->height() / 2.0));
  });
  QElapsedTimer waited;
  waited.start();
  while (window_->Solver().Running() && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(window_->Solver().Running());
  EXPECT_LE(window_->Solver().SolutionCount(), clicked + 1);
  EXPECT_EQ(program_->Session().SimulationStatus(), 4);
}

// Between iterations the solution lets the waiting events run with all input held back: a
// left press on the ribbon's Abort button ends it as aborted and stops Solve and Animate, a
// press anywhere else withdraws an abort asked for before and reaches no button (here Stop's,
// which would have stopped the animation).
TEST_F(MainWindowSolveTest, APressOnAbortDuringASolutionEndsItAsAbortedAndOtherInputIsHeldBack) {
  ASSERT_NE(Open(), nullptr);
  TTesSimulationOptions::setUseFixedTimeStep(true);
  TTesSimulationOptions::setNeverEnds(true);
  window_->show();
  window_->Ribbon().SetActiveTab("dxRibTabTools");
  QApplication::processEvents();
  auto shownButton = [this](std::string_view command) -> QToolButton* {
    for (QToolButton* button : window_->findChildren<QToolButton*>())
      if (button->defaultAction() == Command(command) && button->isVisible()) return button;
    return nullptr;
  };
  auto click = [](QWidget* target) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, target->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, target->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  };
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  struct TCase {
    const char* Name;
    bool OnAbort;
    int Status;
  };
  for (const TCase& c : {TCase{"Abort", true, KySolutionInterrupted},
                         TCase{"elsewhere, withdrawing an earlier abort", false, 0}}) {
    SCOPED_TRACE(c.Name);
    Command("Play1")->trigger();
    ASSERT_TRUE(window_->Solver().Running());
    QToolButton* target = shownButton(c.OnAbort ? "dxBarBtnAbort" : "Pause1");
    ASSERT_NE(target, nullptr);
    const unsigned before = window_->Solver().SolutionCount();
    if (!c.OnAbort) RequestPowerFlowAbort();
    click(target);
    window_->SingleSolution();
    EXPECT_EQ(GetPowerSystem()->GetSolutionStatus(), c.Status);
    EXPECT_FALSE(PowerFlowAbortRequested());
    // Nothing of the click is left to run afterwards.
    QApplication::processEvents(QEventLoop::X11ExcludeTimers);
    EXPECT_EQ(window_->Solver().Running(), !c.OnAbort);
    EXPECT_EQ(window_->Solver().SolutionCount(), before + 1);
    if (c.OnAbort) {
      // An abort is said as one, and the title shows the run paused.
      EXPECT_TRUE(Logged(u"The power flow was aborted."));
      EXPECT_FALSE(Logged(u"The power flow did not converge."));
      EXPECT_NE(window_->windowTitle().indexOf(QStringLiteral("Status: Paused")), -1) << window_->windowTitle().toStdString();
    }
    Command("Pause1")->trigger();
  }
}

// A call that was waiting runs during the solution and asks a question: the question takes its
// input (the click on its button answers it) while the rest stays held back.
TEST_F(MainWindowSolveTest, AQuestionThatComesUpDuringASolutionCanBeAnswered) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  int answer = -1;
  QMetaObject::invokeMethod(
      window_.get(),
      [this, &answer] {
        QDialog question(window_.get());
        auto* yes = new QPushButton(QStringLiteral("Yes"), &question);
        QObject::connect(yes, &QPushButton::clicked, &question, &QDialog::accept);
        question.setModal(true);
        question.show();
        const QPointF at(yes->width() / 2.0, yes->height() / 2.0);
        QCoreApplication::postEvent(yes, new QMouseEvent(QEvent::MouseButtonPress, at, yes->mapToGlobal(at),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(yes, new QMouseEvent(QEvent::MouseButtonRelease, at, yes->mapToGlobal(at),
                                                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        // The question's own loop, a bounded one here.
        for (int i = 0; i < 50 && question.isVisible(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        answer = question.result();
      },
      Qt::QueuedConnection);
  window_->SingleSolution();
  EXPECT_EQ(answer, QDialog::Accepted);
  EXPECT_EQ(GetPowerSystem()->GetSolutionStatus(), 0);
}

TEST_F(MainWindowSolveTest, TheSolutionVariantsSolveByTheirMethodAndKeepTheOptions) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  window_->RefreshAllDisplays();
  std::string message;
  TTesSolutionOptions::setSolutionMethod(0, message);
  const std::pair<const char*, const char16_t*> rows[] = {
      {"PolarNRPowerFlow1", u"Starting the solution using Polar Newton-Raphson"},
      {"GaussSeidelPowerFlow1", u"Starting the solution using Gauss-Seidel"}};
  for (const auto& [command, logged] : rows) {
    SCOPED_TRACE(command);
    Command(command)->trigger();
    EXPECT_TRUE(Logged(logged));
    EXPECT_EQ(TTesSolutionOptions::getSolutionMethod(), 0);
  }
  Command("RobustSolutionProcess")->trigger();
  EXPECT_EQ(GetPowerSystem()->GetSolutionStatus(), 0);
  // The DC power flow leaves the DC approximation on.
  Command("DCPowerFlow")->trigger();
  EXPECT_TRUE(TPowerSystem::UseDCApprox());
  GetPowerSystem()->SetUseDCApprox(false, true);
}

TEST_F(MainWindowSolveTest, TheSingleOPFSolutionRunsInRunModeOnlyAndFallsBackToThePowerFlow) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  Command("SingleOPFSolution1")->trigger();  // Edit mode: nothing
  EXPECT_EQ(window_->Solver().SolutionCount(), 0U);
  EXPECT_FALSE(Logged(u"Starting a single OPF solution."));
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  for (int i = 1; i <= ps->AreaCount(); ++i) ps->GetArea(i)->EnterAGCStatus(KyAGCOPF);
  Command("SingleOPFSolution1")->trigger();
  EXPECT_EQ(window_->Solver().SolutionCount(), 1U);
  EXPECT_TRUE(Logged(u"Starting a single OPF solution."));
  EXPECT_FALSE(Logged(u"no area is set to OPF control"));
  // The case's units carry no costs for the LP: the OPF fails and, as the case's OPF
  // parameters ask by default, the power flow solves the case.
  EXPECT_TRUE(Logged(u"The OPF did not converge in ")) << ps->OPFSummary().Status;
  EXPECT_TRUE(Logged(u"Successful power flow solution."));
  EXPECT_TRUE(Logged(u"The single OPF solution finished in "));
  EXPECT_EQ(ps->GetSolutionStatus(), 0);
  EXPECT_FALSE(window_->Solver().OPFRequested());
  // A single solution leaves the ramp limits as they were.
  TTesMiscOptions::setEnforceRampLimits(true);
  Command("SingleSolution1")->trigger();
  EXPECT_TRUE(TTesMiscOptions::getEnforceRampLimits());
  TTesMiscOptions::setEnforceRampLimits(false);
}

TEST_F(MainWindowSolveTest, TheRestoreCommandsAskFirstAndPutTheStatesBack) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  Command("SingleSolution1")->trigger();  // a converged solution: its snapshot
  ASSERT_EQ(ps->GetSolutionStatus(), 0);
  TBus* bus = ps->Buses().back();
  const double solved = bus->GetVoltPU();
  // A failed attempt (one iteration allowed) enables both commands.
  std::string message;
  const int kept = TTesSolutionOptions::getMaxItr(0);
  ASSERT_TRUE(TTesSolutionOptions::setMaxItr(0, 1, message)) << message;
  bus->SetVoltPolar(0.5, 0.0);
  Command("SingleSolution1")->trigger();
  TTesSolutionOptions::setMaxItr(0, kept, message);
  ASSERT_NE(ps->GetSolutionStatus(), 0);
  ASSERT_TRUE(Command("mnuRestoreLastSolution")->isEnabled());
  ASSERT_TRUE(Command("mnuLastSystemState")->isEnabled());
  const double failed = bus->GetVoltPU();
  sink_.boxes.clear();
  sink_.answers = {KyResultCancel};
  Command("mnuRestoreLastSolution")->trigger();
  EXPECT_EQ(bus->GetVoltPU(), failed);  // Cancel keeps the case
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_NE(sink_.boxes[0].Text.find(GetMsgText("MainForm", "KYS_Msg_ActionRestoreSystemAfter:1")), std::u16string::npos);
  sink_.answers = {KyResultOK};
  Command("mnuLastSystemState")->trigger();
  EXPECT_DOUBLE_EQ(bus->GetVoltPU(), 0.5);  // the state the failed attempt started from
  EXPECT_TRUE(Logged(GetLogText("MainForm", "KYS_Log_LastPresolveSystemRestored")));
  // The last solution comes back and solves again (to the solution's tolerance).
  ASSERT_TRUE(Command("mnuRestoreLastSolution")->isEnabled());
  sink_.answers = {KyResultOK};
  Command("mnuRestoreLastSolution")->trigger();
  EXPECT_NEAR(bus->GetVoltPU(), solved, 1e-4);
  EXPECT_EQ(ps->GetSolutionStatus(), 0);
}

TEST_F(MainWindowSolveTest, TheMergeDialogMergesTheListedBusesAndTheCommandLogsIt) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  const int buses = ps->BusCount();
  std::vector<TBus*> list;
  TMergeBusDlg dialog(window_.get(), *ps);
  dialog.LoadFromBuses(list);
  EXPECT_EQ(dialog.NumberEdit()->Value(), 31);  // the highest number plus 1
  dialog.AddBuses({ps->GetBusByNumber(10), ps->GetBusByNumber(11), ps->GetBusByNumber(10)});
  EXPECT_EQ(dialog.BusList()->count(), 2);
  EXPECT_EQ(list.size(), 2U);
  // Bus 11's line selected: its properties are taken.
  for (int row = 0; row < dialog.BusList()->count(); ++row)
    dialog.BusList()->item(row)->setSelected(dialog.BusList()->item(row)->text().endsWith("(11)"));
  dialog.SetAsSelectedBus();
  EXPECT_EQ(dialog.NumberEdit()->Value(), 11);
  // A number an unlisted bus has is refused with its message, the dialog stays.
  dialog.NumberEdit()->SetValue(12);
  EXPECT_FALSE(dialog.Merge());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(ps->BusCount(), buses);
  dialog.NumberEdit()->SetValue(11);
  ASSERT_TRUE(dialog.Merge());
  EXPECT_TRUE(dialog.Merged());
  EXPECT_EQ(dialog.RemainingBus(), ps->GetBusByNumber(11));
  EXPECT_EQ(ps->GetBusByNumber(10), nullptr);
  EXPECT_EQ(ps->BusCount(), buses - 1);
  // The command opens the dialog on an empty list; cancelled, it logs that nothing merged.
  QTimer::singleShot(0, [] {
    if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) open->reject();
  });
  Command("dxBarBtnMergeBuses")->trigger();
  EXPECT_TRUE(Logged(u"The selected buses were not merged."));
}

// A oneline's fault request opens the one fault form of the case, whatever asks how often.
TEST_F(MainWindowSolveTest, FaultRequestsReachTheOneFaultForm) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  TTRLine* line = ps->FindBranch(1, 2, "1");
  ASSERT_NE(line, nullptr);
  SendMainWindowMessage(1024 + 157, 80, reinterpret_cast<std::intptr_t>(static_cast<TKyObject*>(line)));
  SendMainWindowMessage(1024 + 157, 0, reinterpret_cast<std::intptr_t>(static_cast<TKyObject*>(ps->GetBusByNumber(3))));
  Command("ShortCircuitAnalysis1")->trigger();
  int forms = 0;
  for (QWidget* window : window_->CaseToolWindows()) forms += window->inherits("ky::TFaultForm") ? 1 : 0;
  EXPECT_EQ(forms, 1);
}

// Requests of other windows: the title status, Solve and Animate, the equipment mover of a
// bus and the external system's save without an external bus; the list windows of the case.
TEST_F(MainWindowSolveTest, RequestsOfOtherWindowsOpenWhatTheyAsk) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  SendMainWindowMessage(1024 + 116, 0, 0x304);  // the low byte
  EXPECT_EQ(window_->Solver().SimulationStatus(), 4);
  SendMainWindowMessage(1024 + 142, 5, 6);
  EXPECT_TRUE(window_->Solver().Running());
  Command("Pause1")->trigger();
  const auto count = [this](const char* className) {
    int found = 0;
    for (QWidget* window : window_->CaseToolWindows()) found += window->inherits(className) ? 1 : 0;
    return found;
  };
  SendMainWindowMessage(1024 + 165, reinterpret_cast<std::intptr_t>(ps->GetBusByNumber(3)), 0);
  EXPECT_EQ(count("ky::TfrmEquipmentTransfer"), 1);
  sink_.boxes.clear();
  SendMainWindowMessage(1024 + 135, 0, 1);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0].Text, GetMsgText("EquivNew", "KYS_Msg_SubsystemEmpty"));
  const std::pair<const char*, const char*> windows[] = {{"NewPowerFlowList1", "ky::TPoutRecList"},
                                                        {"TransDist1", "ky::TTransactionDistributionFactors"},
                                                        {"LODFs", "ky::TLODFForm"},
                                                        {"LineFlowInterfaceSensitivies1", "ky::TKyMultipleSenseForm"}};
  for (const auto& [command, className] : windows) {
    SCOPED_TRACE(command);
    Command(command)->setEnabled(true);  // the sensitivity submenu is hidden in this edition
    Command(command)->trigger();
    EXPECT_EQ(count(className), 1);
  }
}

// The PV tool's requests about its case: the contingency analysis window, and the limit
// monitoring window on the page asked for; one window each however often they are asked, and
// nothing for a case that is not the open one or a page the window does not have.
TEST_F(MainWindowSolveTest, ThePVToolsRequestsOpenTheWindowsOfItsCase) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  const auto windows = [this](const char* className) {
    std::vector<QWidget*> found;
    for (QWidget* window : window_->CaseToolWindows())
      if (window->inherits(className)) found.push_back(window);
    return found;
  };
  const auto open = reinterpret_cast<std::intptr_t>(ps);
  const int elsewhere = 0;  // an address that is no case
  const auto gone = reinterpret_cast<std::intptr_t>(&elsewhere);
  const struct {
    std::uint32_t Message;
    std::intptr_t Case, Page;
    const char* Window;
    std::size_t Count;
    int ShownPage;  // of the limit monitoring window; -1 not looked at
  } rows[] = {{1024 + 169, gone, 0, "ky::TfrmContingencyAnalysis", 0, -1},
              {1024 + 169, open, 0, "ky::TfrmContingencyAnalysis", 1, -1},
              {1024 + 169, open, 0, "ky::TfrmContingencyAnalysis", 1, -1},
              {1024 + 170, gone, 1, "ky::TMonEleForm", 0, -1},
              {1024 + 170, open, 1, "ky::TMonEleForm", 1, TMonEleForm::Lines},
              {1024 + 170, open, 0x306, "ky::TMonEleForm", 1, TMonEleForm::LimitGroups},
              {1024 + 170, open, 99, "ky::TMonEleForm", 1, TMonEleForm::LimitGroups}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.Message - 1024) + " page " + std::to_string(row.Page));
    SendMainWindowMessage(row.Message, row.Case, row.Page);
    const std::vector<QWidget*> found = windows(row.Window);
    ASSERT_EQ(found.size(), row.Count);
    if (row.ShownPage >= 0) {
      EXPECT_EQ(static_cast<TMonEleForm*>(found[0])->CurrentPage(), row.ShownPage);
    }
  }
}

TEST_F(MainWindowSolveTest, TheYBusDisplayBuildsTheYBusOnceAndFaultModesNeedFaultResults) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  ps->FreeYBusLists(true);
  ASSERT_FALSE(ps->IsYBusBuilt());
  Command("YBus")->trigger();
  ASSERT_TRUE(ps->IsYBusBuilt());
  const TYBus* built = ps->GetYBus();
  Command("YBus")->trigger();
  EXPECT_EQ(ps->GetYBus(), built);  // not built again
  // Before any fault calculation a mode button changes nothing and Normal stays shown (the
  // buttons stand among the oneline commands, enabled here without a diagram).
  for (const char* name : {"dxBarBtnFaultNormal", "dxBarBtnFaultPhaseA"}) Command(name)->setEnabled(true);
  Command("dxBarBtnFaultPhaseA")->trigger();
  EXPECT_EQ(ps->FaultSettings().DisplayMode, 0);
  EXPECT_TRUE(Command("dxBarBtnFaultNormal")->isChecked());
  EXPECT_FALSE(Command("dxBarBtnFaultPhaseA")->isChecked());
}

// Every open grid window is redisplayed after a switch of mode, either way.
TEST_F(MainWindowSolveTest, AModeSwitchRedisplaysEveryGridWindow) {
  ASSERT_NE(Open(), nullptr);
  struct TCountingContainer : IKyGridContainer {
    std::vector<TKyStringGrid*> ContainedGrids() const override { return {}; }
    void RefreshGrids() override { ++refreshes; }
    int refreshes = 0;
  } grids;
  RegisterGridContainer(&grids);
  ASSERT_TRUE(program_->Modes().EnterEditMode());
  const int before = grids.refreshes;
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  EXPECT_EQ(grids.refreshes, before + 1);
  ASSERT_TRUE(program_->Modes().EnterEditMode());
  EXPECT_EQ(grids.refreshes, before + 2);
  UnregisterGridContainer(&grids);
}

// "Lines and Transformers..." lists the branches' input in Edit mode and their state in Run
// mode.
TEST_F(MainWindowSolveTest, LinesAndTransformersOpensTheInputNodeInEditAndTheStateNodeInRun) {
  ASSERT_NE(Open(), nullptr);
  window_->show();
  const auto opened = [this] {
    const std::vector<QString> before = window_->OpenWindowCaptionsNow();
    Command("LineTransformerRecords1")->trigger();
    QApplication::processEvents();
    for (const QString& caption : window_->OpenWindowCaptionsNow())
      if (std::find(before.begin(), before.end(), caption) == before.end()) return caption;
    return QString();
  };
  const QString edit = opened();
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  window_->RefreshAllDisplays();
  const QString run = opened();
  EXPECT_EQ(edit, QStringLiteral("Branches Input"));
  EXPECT_EQ(run, QStringLiteral("Branches State"));
}

// A grid's auxiliary load runs after the grid's command has returned; a request for a model
// that is no longer open loads nothing; the grid is told in both cases.
TEST_F(MainWindowSolveTest, GridAuxiliaryLoadsArePostedAndTellTheGridAfter) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  const std::filesystem::path file = ky::test::UniqueTempPath("posted-grid-load.aux");
  {
    std::ofstream out(file);
    out << "DATA (Bus, [BusNum, BusName, BusNomVolt, AreaNum, ZoneNum], AUXDEF, CREATE)\n{\n 99 \"NEW\" 138 1 1\n}\n";
  }
  const int buses = ps->BusCount();
  int told = 0;
  TKyGridAuxLoadRequest request;
  request.FileName = file.string();
  request.Model = ps;
  ASSERT_TRUE(GridAuxLoadHandler());
  GridAuxLoadHandler()(request, [&told] { ++told; });
  EXPECT_EQ(ps->BusCount(), buses);  // not yet
  EXPECT_EQ(told, 0);
  QApplication::processEvents();
  EXPECT_EQ(ps->BusCount(), buses + 1);
  EXPECT_EQ(told, 1);
  TOPFSystem closed("Closed");
  request.Model = &closed;
  GridAuxLoadHandler()(request, [&told] { ++told; });
  QApplication::processEvents();
  EXPECT_EQ(closed.BusCount(), 0);
  EXPECT_EQ(told, 2);
  std::filesystem::remove(file);
}

// Tap Transmission Line and Set Selected Field for Network Cut are modal; the tap starts
// half way along no line.
TEST_F(MainWindowSolveTest, TheModalCaseToolsOpenOnTheCase) {
  ASSERT_NE(Open(), nullptr);
  double percent = -1;
  ky::testing::WhenModal([&percent](QWidget* modal) {
    if (auto* tap = qobject_cast<TAutoTapLineDlg*>(modal)) percent = tap->Percent()->value();
    modal->close();
  });
  Command("TapTransmissionLine1")->trigger();
  EXPECT_EQ(percent, 50);
  // A oneline's request on a line presets its position; on a bus it opens nothing.
  TTRLine* line = GetPowerSystem()->FindBranch(1, 2, "1");
  ASSERT_NE(line, nullptr);
  ky::testing::WhenModal([&percent](QWidget* modal) {
    if (auto* tap = qobject_cast<TAutoTapLineDlg*>(modal)) percent = tap->Percent()->value();
    modal->close();
  });
  SendMainWindowMessage(1024 + 166, 30, reinterpret_cast<std::intptr_t>(static_cast<TKyObject*>(line)));
  EXPECT_EQ(percent, 30);
  SendMainWindowMessage(1024 + 166, 30,
                        reinterpret_cast<std::intptr_t>(static_cast<TKyObject*>(GetPowerSystem()->GetBusByNumber(1))));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  QString title;
  ky::testing::WhenModal([&title](QWidget* modal) {
    title = modal->metaObject()->className();
    modal->close();
  });
  Command("SetSelectedField1")->setEnabled(true);  // its group asks for a diagram
  Command("SetSelectedField1")->trigger();
  EXPECT_EQ(title, QStringLiteral("ky::TfrmSelectObjects"));
  // The OPF options and the VQ sensitivities, in Run mode.
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  window_->RefreshAllDisplays();
  for (const auto& [command, className] : {std::pair{"OPFOptions2", "ky::TOPFOptionsDialog"},
                                          std::pair{"mnuVQSensitivities", "ky::TfrmTestVStab"}}) {
    SCOPED_TRACE(command);
    title.clear();
    ky::testing::WhenModal([&title](QWidget* modal) {
      title = modal->metaObject()->className();
      modal->close();
    });
    Command(command)->setEnabled(true);
    Command(command)->trigger();
    EXPECT_EQ(title, QString::fromLatin1(className));
  }
}

// The chart commands open the strip charts of the case's first area, each once.
TEST_F(MainWindowSolveTest, TheChartCommandsOpenTheAreaStripCharts) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  window_->RefreshAllDisplays();
  TKyCaseEventHost* host = CaseEventHostOf(*window_);
  ASSERT_NE(host, nullptr);
  const std::size_t before = host->EventWindows().Windows().size();
  for (const char* name : {"ACEChart1", "LoadGenChart1", "AverageCostperMWHChart1", "AreaLossesChart1"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Command(name)->isEnabled());
    Command(name)->trigger();
  }
  EXPECT_EQ(host->EventWindows().Windows().size(), before + 4);
  Command("ACEChart1")->trigger();  // shown again, not a second window
  EXPECT_EQ(host->EventWindows().Windows().size(), before + 4);
}

// The case summary is of the active model: the consolidated model's title says so.
TEST_F(MainWindowSolveTest, TheCaseSummaryOfTheConsolidatedModelIsTitledSo) {
  ASSERT_NE(Open(), nullptr);
  const auto title = [this] {
    QString shown;
    ky::testing::WhenModal([&shown](QWidget* modal) {
      shown = modal->windowTitle();
      modal->close();
    });
    Command("Summary1")->trigger();
    return shown;
  };
  const QString plain = QString::fromStdU16String(GetBmcText("MainForm", "KYS_Cap_CaseSummaryFor"));
  const QString bracket = QString::fromStdU16String(GetBmcText("MainForm", "KYS_Cap_BracketConsolidated"));
  EXPECT_TRUE(title().startsWith(plain));
  SetModelAt(std::make_unique<TOPFSystem>("BusBranch"), KyConsolidatedCaseSlot);
  SetCurrentModelIndex(KyConsolidatedCaseSlot);
  EXPECT_TRUE(title().startsWith(bracket + " " + plain));
  SetCurrentModelIndex(0);
  FreeModelAt(KyConsolidatedCaseSlot);
}

// The fault form and the radial-line window open as child windows of the main window; the
// radial grids show the program's saved layouts of their grid types. With windows floating
// freely the fault form is a window of its own, centred on the screen.
TEST_F(MainWindowSolveTest, TheFaultFormAndTheRadialWindowAreChildWindowsUnlessWindowsFloat) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  auto* fault = qobject_cast<TFaultForm*>(window_->ShowFaultForm());
  ASSERT_NE(fault, nullptr);
  EXPECT_TRUE(fault->IsInContainer());
  EXPECT_EQ(fault->PlacementWidget()->windowTitle(), QStringLiteral("Fault Analysis"));
  fault->PlacementWidget()->showMinimized();
  Command("ShortCircuitAnalysis1")->trigger();
  EXPECT_FALSE(fault->PlacementWidget()->isMinimized());

  Command("dxBarBtnBranchCreateIslands")->trigger();
  TKyRadialLineForm* radial = nullptr;
  for (QMdiSubWindow* frame : window_->MdiArea()->subWindowList())
    if (auto* form = qobject_cast<TKyRadialLineForm*>(frame->widget())) radial = form;
  ASSERT_NE(radial, nullptr);
  if (const char* folder = std::getenv("KY_WINDOW_PICTURES")) {
    window_->resize(1280, 900);
    window_->show();
    window_->MdiArea()->tileSubWindows();
    QApplication::processEvents();
    window_->grab().save(QString::fromLatin1(folder) + "/main-window-child-windows.png");
  }
  // Tiled side by side in a window 1280 wide, the radial window's controls keep their room.
  window_->resize(1280, 900);
  window_->show();
  window_->MdiArea()->tileSubWindows();
  QApplication::processEvents();
  for (const QGroupBox* box : radial->findChildren<QGroupBox*>())
    EXPECT_GE(box->width(), box->minimumSizeHint().width()) << box->title().toStdString();
  EXPECT_EQ(radial->RadialGrid().Layout(), KyProgramLayout(256));
  EXPECT_EQ(radial->BusGrid().Layout(), KyProgramLayout(257));
  ASSERT_NE(radial->RadialGrid().Layout(), nullptr);
  EXPECT_FALSE(radial->RadialGrid().Layout()->UseDisplayFilter());
  delete radial;
  delete fault;

  window_->SwitchFloatingWindows();
  EXPECT_TRUE(FreeFloatingWindows.load());
  FormDefaultStyles().ClearAll();  // no placement remembered for the class
  fault = qobject_cast<TFaultForm*>(window_->ShowFaultForm());
  ASSERT_NE(fault, nullptr);
  EXPECT_FALSE(fault->IsInContainer());
  EXPECT_EQ(fault->windowTitle(), QStringLiteral("Fault Analysis"));
  // Centred on the screen below the ribbon, and no taller than that room where it can shrink.
  const QRect area = window_->WindowWorkArea();
  const QRect frame = fault->frameGeometry();
  EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 20);
  EXPECT_GE(frame.top(), area.top());
  if (fault->minimumSizeHint().height() + frame.height() - fault->height() <= area.height()) {
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 20);
    EXPECT_LE(frame.bottom(), area.bottom());
  }
  if (const char* folder = std::getenv("KY_WINDOW_PICTURES"))
    fault->grab().save(QString::fromLatin1(folder) + "/fault-form-floating.png");
  window_->SwitchFloatingWindows();
  EXPECT_FALSE(FreeFloatingWindows.load());
  FormDefaultStyles().ClearAll();
}

}  // namespace main_window_solve_test
}  // namespace ky
