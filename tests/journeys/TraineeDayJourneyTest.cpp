// A trainee's day with the bundled training project on the training rooms' screens (CTest
// runs these on 1280x800, 1920x1080 and double-ratio screens), the main window filling the
// screen: the oneline's pies show the loading the test scores; the scored workbook, the
// score shown and the scoring commands stay until they are used; the windows stay in view,
// whole and in front of each other, docked in the work area and floating below the ribbon;
// the run's controls keep the day's start, step back only where there is a point to go
// back to and write nothing at a practice's end; Solve and Animate moves the flows. The
// whole day (open, study, test, score, close, open again, the score kept, read back) runs
// in one course, docked and floating.
#include "journeys/JourneyTestCase.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimeStepResultsFiles.h"
#include "analysis/timestep/TimeStepRunControl.h"
#include "analysis/timestep/forms/TimeStepForm.h"
#include "app/forms/CaseOnelineHost.h"
#include "app/forms/Ribbon.h"
#include "app/shell/CaseOnelines.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "network/branches/TRLine.h"
#include "oneline/TextObject.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/symbols/LineSymbols.h"
#include "support/TestTempPath.h"
#include "foundation/CaptionLookup.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/forms/CircularListBox.h"
#include "ui/forms/CircularListForm.h"
#include "app/shell/SolveStep.h"
#include "ui/WindowFit.h"
#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {
namespace trainee_day_journey {

namespace fs = std::filesystem;

std::string Box(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TraineeDayJourney : public test::JourneyTestCase {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    // The offscreen platform's own screen (800x800) is no training room's: CTest runs these
    // on those screens.
    const QScreen& screen = *QGuiApplication::primaryScreen();
    if (screen.size() == QSize(800, 800) && screen.devicePixelRatio() == 1.0)
      GTEST_SKIP() << "run on the training rooms' screens (CTest)";
    screen_ = std::to_string(screen.size().width()) + "x" + std::to_string(screen.size().height()) + "x" +
              std::to_string(static_cast<int>(screen.devicePixelRatio()));
    // Opening the project extracts its parts beside it: a folder of each test's and screen's own.
    folder_ = ky::test::TestFolder() / "trainee_day" /
              (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + screen_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
    fs::create_directories(folder_);
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "training" / "ieee14_training.kyp", Project());
    window_->showMaximized();  // the trainee's window fills the screen
    QApplication::processEvents();
  }
  void TearDown() override {
    if (window_ && window_->FloatingWindows()) window_->SwitchFloatingWindows();
    JourneyTestCase::TearDown();
  }
  fs::path Project() const { return folder_ / "ieee14_training.kyp"; }
  fs::path Workbook() const { return folder_ / "ieee14_training.xls"; }
  ::testing::AssertionResult OpenProject() { return OpenProjectFile(Project()); }
  // Run mode (a project may have entered it already).
  ::testing::AssertionResult RunMode() {
    return program_->Modes().Mode() == 1 ? ::testing::AssertionSuccess() : Press("dxBarBtnRunMode");
  }
  // Study Mode's run paused, stepped at once from then on and reset to the day's start.
  ::testing::AssertionResult StudyAtTheDaysStart() {
    for (const char* name : {"dxBarBtnTakeNimPractice", "dxbbtnPause", "dxbbtnTimed", "dxbbtnReset"})
      if (::testing::AssertionResult pressed = Press(name); !pressed) return pressed;
    return ::testing::AssertionSuccess();
  }
  bool Enabled(std::string_view name) const {
    const QAction* action = window_->Command(name);
    return action && action->isEnabled();
  }
  TKyOPFTimePointList& Points() const { return *GetPowerSystem()->TimePointList(); }
  static TTimeOPFForm* TimeStepForm() {
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* form = qobject_cast<TTimeOPFForm*>(widget)) return form;
    return nullptr;
  }
  TKyForm& Oneline() const { return *KyOnelineHost()->Forms().front(); }
  QMdiSubWindow* OnelineFrame() const { return CaseOnelineHostOf(*window_)->FrameOf(Oneline()); }
  // Where a window may lie: the work area, or below the main window's strip on the screen
  // while windows float; boxes of its frames in the same coordinates.
  QRect Room() const {
    return window_->FloatingWindows() ? window_->WindowWorkArea() : QRect(QPoint(), window_->MdiArea()->viewport()->size());
  }
  static QRect OuterBox(const QWidget& w) { return w.isWindow() ? w.frameGeometry() : w.geometry(); }
  void SnapshotOf(QWidget& widget, const std::string& name) {
    QApplication::processEvents();
    const fs::path file = ky::test::TestFolder() / (name + "_" + screen_ + ".png");
    EXPECT_TRUE(widget.grab().save(QString::fromStdString(file.string()), "PNG")) << file;
  }
  // The course's windows: the main window, and while windows float the oneline and the
  // time-step window, each a picture of its own.
  void SnapshotOfTheRun(const std::string& name) {
    SnapshotOf(*window_, name);
    if (!window_->FloatingWindows()) return;
    if (QMdiSubWindow* oneline = OnelineFrame()) SnapshotOf(*oneline, name + "_oneline");
    if (TTimeOPFForm* form = TimeStepForm()) SnapshotOf(*form->PlacementWidget(), name + "_timestep");
  }
  // Every window on the screen painted now, as the screen asks it to be.
  static void PaintEveryWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible()) top->grab();
    QApplication::processEvents();
  }

  // The oneline and the time-step window in view (inside the room, whole, neither over the
  // other), the oneline's whole drawing in its view, and the time-step window's controls at
  // the size they ask for (the window scrolls them when it is smaller).
  void ExpectTheRunWindowsInView(const char* when) {
    SCOPED_TRACE(when);
    PaintEveryWindow();
    const QRect room = Room();
    QMdiSubWindow* oneline = OnelineFrame();
    TTimeOPFForm* form = TimeStepForm();
    ASSERT_NE(oneline, nullptr);
    ASSERT_NE(form, nullptr);
    QWidget& run = *form->PlacementWidget();
    EXPECT_EQ(oneline->isWindow(), window_->FloatingWindows());
    EXPECT_EQ(run.isWindow(), window_->FloatingWindows());
    for (const QWidget* w : {static_cast<const QWidget*>(oneline), static_cast<const QWidget*>(&run)}) {
      EXPECT_TRUE(w->isVisible());
      EXPECT_FALSE(w->isMinimized());
      EXPECT_TRUE(room.contains(OuterBox(*w))) << Box(OuterBox(*w)) << " in " << Box(room);
      EXPECT_GE(w->height(), std::min(KyLeastWindowHeight / 2, room.height() / 2)) << Box(OuterBox(*w));
    }
    EXPECT_FALSE(OuterBox(*oneline).intersects(OuterBox(run))) << Box(OuterBox(*oneline)) << " and " << Box(OuterBox(run));
    // In front: no other window of the program over either.
    std::vector<QWidget*> others;
    for (QMdiSubWindow* frame : window_->MdiArea()->subWindowList()) others.push_back(frame);
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<QMdiSubWindow*>(top) || qobject_cast<TRootDialogNonKyForm*>(top)) others.push_back(top);
    for (QWidget* other : others) {
      if (other == oneline || other == &run || other == window_.get() || !other->isVisible()) continue;
      if (other->isWindow() != window_->FloatingWindows()) continue;
      for (const QWidget* w : {static_cast<const QWidget*>(oneline), static_cast<const QWidget*>(&run)})
        EXPECT_FALSE(OuterBox(*other).intersects(OuterBox(*w)))
            << other->windowTitle().toStdString() << " " << Box(OuterBox(*other)) << " over " << w->windowTitle().toStdString();
    }
    if (window_->FloatingWindows()) {
      EXPECT_GE(OuterBox(*oneline).top(), window_->frameGeometry().bottom());
    }
    // Every bus of the drawing in the view.
    const QRect view = oneline->widget()->rect();
    int buses = 0;
    Oneline().Objects().ForEach([&](TScreenObject* o) {
      if (!o->IsBusSymbol()) return;
      ++buses;
      const QPoint at(Oneline().XToPixel(o->X), Oneline().YToPixel(o->Y));
      EXPECT_TRUE(view.contains(at)) << at.x() << "," << at.y() << " outside " << view.width() << "x" << view.height();
    });
    EXPECT_EQ(buses, 14);
    // The run's controls not squeezed: each as large as it asks, and whole in view or brought
    // there by the window's scroll bars.
    std::vector<QWidget*> controls = {form->StartTimeBox(), form->EndTimeBox(), form->LastResultBox()};
    for (const char* name : {"DoRun", "DoInitRun", "DoSinglePoint", "DoPreviousPoint", "SaveNimResults", "ReadDataBinary"})
      controls.push_back(form->Button(name));
    for (QWidget* control : controls) {
      ASSERT_NE(control, nullptr);
      const std::string name = control->objectName().toStdString();
      EXPECT_GE(control->width(), control->sizeHint().width()) << name;
      EXPECT_GE(control->height(), control->sizeHint().height()) << name;
      for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) scroll->ensureWidgetVisible(control, 0, 0);
      EXPECT_EQ(control->visibleRegion().boundingRect().size(), control->size()) << name;
    }
  }

  // The oneline's texts and pies as drawn, in view pixels, that cover another one: none
  // when the diagram's labels stand clear of each other. A pie is its circle.
  std::vector<std::string> OverlappingLabels() {
    PaintEveryWindow();
    TKyForm& form = Oneline();
    struct TLabel {
      QRectF Box;
      bool Round = false;
      std::string Text;
    };
    std::vector<TLabel> labels;
    form.Objects().ForEach([&](TScreenObject* o) {
      auto* text = dynamic_cast<TTextObject*>(o);
      if (!text || !text->DrawEnabled || text->HiddenByFilter || !text->IsLayerShown()) return;
      const bool pie = dynamic_cast<TLinePieChartObject*>(o) != nullptr;
      const std::string shown = pie ? "pie" : text->GetDisplayText();
      if (shown.find_first_not_of(' ') == std::string::npos) return;
      const QRectF box = QRectF(QPointF(form.XToPixel(text->XMIN), form.YToPixel(text->YMAX)),
                                QPointF(form.XToPixel(text->XMAX), form.YToPixel(text->YMIN)))
                             .normalized();
      if (box.width() > 0 && box.height() > 0) labels.push_back({box, pie, shown});
    });
    // How deep two labels reach into each other (0 or less: clear).
    const auto depth = [](const TLabel& a, const TLabel& b) {
      if (a.Round && b.Round) {
        const QPointF d = a.Box.center() - b.Box.center();
        return (a.Box.width() + b.Box.width()) / 2 - std::hypot(d.x(), d.y());
      }
      if (a.Round || b.Round) {
        const TLabel& circle = a.Round ? a : b;
        const QRectF& box = a.Round ? b.Box : a.Box;
        const QPointF c = circle.Box.center();
        const QPointF nearest(std::clamp(c.x(), box.left(), box.right()), std::clamp(c.y(), box.top(), box.bottom()));
        return circle.Box.width() / 2 - std::hypot(c.x() - nearest.x(), c.y() - nearest.y());
      }
      const QRectF common = a.Box.intersected(b.Box);
      return std::min(common.width(), common.height());
    };
    std::vector<std::string> overlaps;
    for (std::size_t i = 0; i < labels.size(); ++i)
      for (std::size_t j = i + 1; j < labels.size(); ++j)
        if (const double d = depth(labels[i], labels[j]); d > 2)  // touching, to a pixel rounded each way, is clear
          overlaps.push_back(labels[i].Text + " / " + labels[j].Text + " (" + std::to_string(d) + " px)");
    EXPECT_GE(labels.size(), 40U);  // the buses' names, voltages and angles, and the pies
    return overlaps;
  }

  // The pies of the oneline, each showing its branch's loading: the branch's Max Percent of
  // Lines and Transformers, which is what the test's run keeps of each hour and scores
  // (LineMaxPercent at most 100), and, for the hour solved last, the percent the run kept.
  void ExpectThePiesShowTheScoredLoading(int index, const char* when) {
    SCOPED_TRACE(when);
    PaintEveryWindow();
    const TKyOPFTimePoint& point = *Points().TimePointAt(index);
    ASSERT_TRUE(point.Processed);
    const QRect view = OnelineFrame()->widget()->rect();
    int pies = 0, overloaded = 0;
    Oneline().Objects().ForEach([&](TScreenObject* o) {
      auto* pie = dynamic_cast<TLinePieChartObject*>(o);
      if (!pie) return;
      const TTRLine* branch = pie->LinkedBranch();
      ASSERT_NE(branch, nullptr);
      ++pies;
      const double percent = 100 * pie->ComputeLoadingFraction();
      const double grid = const_cast<TTRLine*>(branch)->GetMaxPercentOf(0, branch->GetLimitRatingIndex());
      EXPECT_NEAR(percent, grid, 1e-9 * std::max(1.0, grid));
      // The run's kept value of the branch (MW and percent for each line or transformer).
      bool kept = false;
      for (const TKyCustomResultKind kind : {TKyCustomResultKind::Line, TKyCustomResultKind::Transformer}) {
        const TKyCustomResultDefinition& d = Points().CustomResults[static_cast<int>(kind)];
        const std::vector<float>& values = point.CustomResults[static_cast<int>(kind)];
        for (std::size_t k = 0; k < d.Objects.size(); ++k) {
          if (d.Objects[k] != branch || 2 * k + 1 >= values.size()) continue;
          EXPECT_NEAR(percent, values[2 * k + 1], 1e-3 * std::max(1.0, grid));
          EXPECT_EQ(percent > 100, values[2 * k + 1] > 100) << percent;
          kept = true;
        }
      }
      EXPECT_TRUE(kept);
      overloaded += percent > 100 ? 1 : 0;
      const QPoint at(Oneline().XToPixel(pie->X), Oneline().YToPixel(pie->Y));
      EXPECT_TRUE(view.contains(at)) << at.x() << "," << at.y();
    });
    EXPECT_EQ(pies, 20);
    EXPECT_GT(overloaded, 0);  // the hours shown fail the loading criterion
  }

  // Solves the day's points at once from its start up to the point of the index.
  ::testing::AssertionResult StepTo(int index) {
    while (Points().NextIndex <= index)
      if (::testing::AssertionResult pressed = Press("dxbbtnSolveNext"); !pressed) return pressed;
    return ::testing::AssertionSuccess();
  }

  // Take Test run to its end.
  ::testing::AssertionResult TestRunToItsEnd() {
    if (::testing::AssertionResult pressed = Press("dxBarBtnTakeNimTest"); !pressed) return pressed;
    if (!WaitFor([&] { return Points().RunState == KyRunIdle && !KyTimeStepShared().TimedRunActive; }))
      return ::testing::AssertionFailure() << "the test did not end";
    return ::testing::AssertionSuccess();
  }
  // "Nim Results >" and its "Score and Send Results To Excel", as a click finds them.
  ::testing::AssertionResult ScoreFromTheTimeStepWindow() {
    TTimeOPFForm* form = TimeStepForm();
    if (!form) return ::testing::AssertionFailure() << "no time-step window";
    QPushButton* button = form->Button("SaveNimResults");
    if (!button->isVisible() || !button->isEnabled())
      return ::testing::AssertionFailure() << "\"Nim Results >\" is not there to click";
    button->click();
    QAction* score = form->findChild<QAction*>(QStringLiteral("mnuSaveNimResultsToExcel"));
    if (!form->SaveNimResultsMenu()->isVisible() || !score || !score->isEnabled())
      return ::testing::AssertionFailure() << "no scoring command under \"Nim Results >\"";
    score->trigger();
    form->SaveNimResultsMenu()->close();
    QApplication::processEvents();
    return ::testing::AssertionSuccess();
  }
  static QString ScoreShown(const TTimeOPFForm* form) {
    const auto* box = form ? form->findChild<QWidget*>(QStringLiteral("gbTestScore")) : nullptr;
    const auto* label = form ? form->findChild<QLabel*>(QStringLiteral("lbScore")) : nullptr;
    return box && label && box->isVisible() ? label->text() : QString();
  }
  // The ribbon's button of a command, as the trainee sees it on the Nim tab.
  QToolButton* RibbonButton(const char* name) const {
    for (QToolButton* button : window_->Ribbon().findChildren<QToolButton*>())
      if (button->isVisible() && button->property("command").toString() == QLatin1String(name)) return button;
    return nullptr;
  }

  // The whole day, with the windows docked or floating.
  void WholeDay(bool floating);
  // atLeastOne: some branch is long enough in the view to show its arrows.
  std::set<std::string> ExpectTheArrowsMoveAlongEveryBranch(TOnelineWidget& view, bool atLeastOne, const char* when);
  // The log's last lines, for a message.
  std::string LastLogLines(int count) const {
    const TCircularListBoxGeneric& log = window_->LogWindow()->LogBox()->Log();
    std::string lines;
    for (int i = std::max(0, log.Count() - count); i < log.Count(); ++i) lines += WideToUTF8(log.Line(i)) + "\n";
    return lines;
  }

  std::string screen_;
  fs::path folder_;
};

// The pies show the percent the test scores: a branch's MVA at its more loaded end in percent
// of its rating, the Max Percent of Lines and Transformers that the run keeps, at 10:00 with
// line 1-5 out and at 16:00 with unit 2 out.
TEST_F(TraineeDayJourney, ThePiesShowTheLoadingTheTestScores) {
  ASSERT_TRUE(OpenProject());
  ASSERT_TRUE(RunMode());
  ASSERT_TRUE(StudyAtTheDaysStart());
  ASSERT_TRUE(StepTo(11));
  ExpectThePiesShowTheScoredLoading(11, "10:00");
  SnapshotOf(*window_, "trainee_day_pies_1000");
  ASSERT_TRUE(StepTo(17));
  ExpectThePiesShowTheScoredLoading(17, "16:00");
}

// The scored workbook stays when the project is opened again; the score shown stays with the
// run when the time-step window is closed and opened again; the time-step commands carry
// their captions on the Nim tab, where the trainee finds the window the kept test is read
// back in.
TEST_F(TraineeDayJourney, TheScoreStaysWithTheRunAndTheWorkbookWithTheProject) {
  ASSERT_TRUE(OpenProject());
  ASSERT_TRUE(RunMode());
  ASSERT_TRUE(StudyAtTheDaysStart());
  // With the practice's window open (its run commands shown on the tab too).
  for (const char* name : {"dxBarBtnTakeNimPractice", "dxbbtnTimeForm", "dxbbtnSolveNext", "dxBarSolvePrevious"}) {
    QToolButton* button = RibbonButton(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << name;
    EXPECT_FALSE(button->text().isEmpty()) << name;
  }
  ASSERT_TRUE(Press("dxbbtnDoRun"));
  ASSERT_TRUE(WaitFor([&] { return Points().RunState == KyRunIdle && Points().TimePointAt(24)->Processed; }));
  ASSERT_TRUE(Press("dxbbtnTimeForm"));
  const std::string blank = Bytes(Workbook());
  ASSERT_TRUE(ScoreFromTheTimeStepWindow());
  const QString score = ScoreShown(TimeStepForm());
  ASSERT_TRUE(score.contains(QStringLiteral("Total:"))) << score.toStdString();
  const std::string scored = Bytes(Workbook());
  ASSERT_NE(scored, blank);

  // Closed and opened again: the score is there.
  TimeStepForm()->PlacementWidget()->close();
  QApplication::processEvents();
  ASSERT_EQ(TimeStepForm(), nullptr);
  ASSERT_TRUE(Press("dxbbtnTimeForm"));
  EXPECT_EQ(ScoreShown(TimeStepForm()), score);
  SnapshotOf(*TimeStepForm()->PlacementWidget(), "trainee_day_score_kept");
  // A new run takes the score away.
  ASSERT_TRUE(Press("dxbbtnReset"));
  EXPECT_TRUE(ScoreShown(TimeStepForm()).isEmpty());

  // The project opened again leaves the scored workbook as it was, and says so.
  sink_.answers = {KyResultNo, KyResultNo, KyResultNo};
  ASSERT_TRUE(OpenProject());
  EXPECT_EQ(Bytes(Workbook()), scored);
}

// Floating windows: the project opened again while they float puts its oneline below the
// main window's strip at a size that shows its drawing, and the time-step window of the
// practice beside or below it, both whole on the screen.
TEST_F(TraineeDayJourney, FloatingWindowsOpenBelowTheRibbonWithTheDiagramInView) {
  ASSERT_TRUE(OpenProject());
  ASSERT_TRUE(Press("dxBarFloatingWindows"));
  ASSERT_TRUE(OpenProject());
  QMdiSubWindow* oneline = OnelineFrame();
  ASSERT_NE(oneline, nullptr);
  ASSERT_TRUE(oneline->isWindow());
  EXPECT_TRUE(window_->WindowWorkArea().contains(oneline->frameGeometry())) << Box(oneline->frameGeometry());
  EXPECT_GE(oneline->frameGeometry().top(), window_->frameGeometry().bottom());
  EXPECT_GE(oneline->height(), KyLeastWindowHeight);
  ASSERT_TRUE(RunMode());
  ASSERT_TRUE(StudyAtTheDaysStart());
  ExpectTheRunWindowsInView("floating study");
  SnapshotOf(*oneline, "trainee_day_floating_oneline");
  SnapshotOf(*TimeStepForm(), "trainee_day_floating_timestep");
}

// The study's windows on the screen: the oneline's labels stand clear of each other, and the
// time-step window keeps its controls at their size (scrolling them on a small screen).
TEST_F(TraineeDayJourney, TheStudyDiagramsLabelsStandClearAndTheRunWindowKeepsItsControls) {
  ASSERT_TRUE(OpenProject());
  // Opened, the diagram shows every bus in the window the screen gives it.
  {
    PaintEveryWindow();
    const QRect view = OnelineFrame()->widget()->rect();
    int shown = 0;
    Oneline().Objects().ForEach([&](TScreenObject* o) {
      if (o->IsBusSymbol()) shown += view.contains(QPoint(Oneline().XToPixel(o->X), Oneline().YToPixel(o->Y))) ? 1 : 0;
    });
    EXPECT_EQ(shown, 14) << "opened";
  }
  ASSERT_TRUE(RunMode());
  ASSERT_TRUE(StudyAtTheDaysStart());
  ASSERT_TRUE(StepTo(11));
  ExpectTheRunWindowsInView("study");
  const std::vector<std::string> overlaps = OverlappingLabels();
  EXPECT_TRUE(overlaps.empty()) << ::testing::PrintToString(overlaps);
  // Readable: every label of the diagram at least 8 pixels of the screen high, and the
  // results grid with rows to show.
  const double ratio = OnelineFrame()->devicePixelRatioF();
  Oneline().Objects().ForEach([&](TScreenObject* o) {
    auto* text = dynamic_cast<TTextObject*>(o);
    if (!text || dynamic_cast<TLinePieChartObject*>(o) || !text->DrawEnabled || text->HiddenByFilter || !text->IsLayerShown())
      return;
    const std::string shown = text->GetDisplayText();
    if (shown.find_first_not_of(' ') == std::string::npos) return;
    const double high = std::abs(Oneline().YToPixel(text->YMIN) - Oneline().YToPixel(text->YMAX)) * ratio;
    EXPECT_GE(high, 8) << shown;
  });
  const auto* results = TimeStepForm()->findChild<QTabWidget*>(QStringLiteral("ResultsPageControl1"));
  ASSERT_NE(results, nullptr);
  EXPECT_GE(results->currentWidget()->height(), 3 * results->fontMetrics().height());
  SnapshotOf(*window_, "trainee_day_study");
}

// The run's controls in practice: Solve Previous Point waits for a point to go back to; a
// jump to an hour goes there without moving the day's start, so a reset goes back to the
// day's first hour and a full run starts from it; the day's end writes nothing over the
// project's time data; Solve and Animate moves every flow arrow of a loaded branch.
TEST_F(TraineeDayJourney, TheRunsControlsKeepTheDaysStartAndStepBackOnlyToAPointSolved) {
  ASSERT_TRUE(OpenProject());
  ASSERT_TRUE(RunMode());
  const fs::file_time_type opened = fs::last_write_time(folder_ / "ieee14_training.tsb");
  ASSERT_TRUE(StudyAtTheDaysStart());
  window_->UpdateRibbonState(0, true);
  EXPECT_FALSE(Enabled("dxBarSolvePrevious"));
  ASSERT_TRUE(Press("dxbbtnSolveNext"));
  EXPECT_TRUE(Enabled("dxBarSolvePrevious"));

  // The jump: 1:00 PM chosen in the Starting Time box and solved.
  TTimeOPFForm& form = *TimeStepForm();
  QComboBox& start = *form.StartTimeBox();
  const int onePM = start.findText(QStringLiteral(" 1:00:00 PM"), Qt::MatchEndsWith);
  ASSERT_GE(onePM, 0);
  start.setCurrentIndex(onePM);
  emit start.activated(onePM);
  form.Button("DoSinglePoint")->click();
  QApplication::processEvents();
  EXPECT_NE(KyTimeStepShared().LastResultText.find("1:00:00 PM"), std::string::npos) << KyTimeStepShared().LastResultText;
  EXPECT_TRUE(Points().TimePointAt(onePM + 1)->Processed);

  // Reset goes back to the day's start; nothing to step back to then.
  ASSERT_TRUE(Press("dxbbtnReset"));
  EXPECT_EQ(Points().FirstIndex, 1);
  EXPECT_EQ(Points().NextIndex, 1);
  EXPECT_EQ(start.currentIndex(), 0);
  EXPECT_FALSE(Enabled("dxBarSolvePrevious"));
  ASSERT_TRUE(Press("dxbbtnDoRun"));
  ASSERT_TRUE(WaitFor([&] { return Points().RunState == KyRunIdle && Points().TimePointAt(24)->Processed; }));
  for (int i = 1; i <= 24; ++i) EXPECT_TRUE(Points().TimePointAt(i)->Processed) << i;
  EXPECT_EQ(fs::last_write_time(folder_ / "ieee14_training.tsb"), opened);
  EXPECT_TRUE(Enabled("dxBarSolvePrevious"));

  // Solve and Animate: every branch that carries a flow moves its arrows from frame to frame.
  TKyForm& oneline = Oneline();
  const auto phases = [&] {
    std::vector<float> p;
    oneline.Objects().ForEach([&](TScreenObject* o) {
      if (const auto* line = dynamic_cast<TTransmissionLineGenericObject*>(o); line && line->GetLineBody())
        p.push_back(line->GetLineBody()->FirstPhase);
    });
    return p;
  };
  ASSERT_TRUE(Press("Play1"));
  const std::uint32_t frame = oneline.FlowFrame;
  ASSERT_TRUE(WaitFor([&] { return oneline.FlowFrame >= frame + 2; }));
  PaintEveryWindow();
  const std::vector<float> first = phases();
  const QImage before = OnelineFrame()->widget()->grab().toImage();
  ASSERT_TRUE(WaitFor([&] { return oneline.FlowFrame >= frame + 4; }));
  PaintEveryWindow();
  const std::vector<float> second = phases();
  const QImage after = OnelineFrame()->widget()->grab().toImage();
  ASSERT_TRUE(Press("Pause1"));
  ASSERT_EQ(first.size(), 20U);
  int moved = 0;
  for (std::size_t k = 0; k < first.size(); ++k) moved += first[k] != second[k] ? 1 : 0;
  EXPECT_GE(moved, 19);  // line 1-5 is back in service at the day's end; every branch flows
  EXPECT_NE(before, after);
}

// Two renders of the oneline's view a few animation frames apart: every branch symbol whose
// body crosses the view draws its flow arrows on its body (the arrows' fill colour there) and
// moves them (the renders differ along the body). Answers the kinds of symbol seen.
std::set<std::string> TraineeDayJourney::ExpectTheArrowsMoveAlongEveryBranch(TOnelineWidget& view, bool atLeastOne,
                                                                             const char* when) {
  SCOPED_TRACE(when);
  TKyForm& oneline = Oneline();
  std::set<std::string> kinds;
  const auto render = [&] {
    QApplication::processEvents();
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const std::uint32_t frame = oneline.FlowFrame;
  EXPECT_TRUE(WaitFor([&] { return oneline.FlowFrame >= frame + 1; }));
  const QImage before = render();
  const std::uint32_t next = oneline.FlowFrame;
  EXPECT_TRUE(WaitFor([&] { return oneline.FlowFrame >= next + 3; }));
  const QImage after = render();
  EXPECT_EQ(before.size(), after.size());
  const double ratio = before.devicePixelRatio();
  const QRect inside(QPoint(), before.size());
  // What the diagram draws over the branches: texts, pies and buses (a few pixels around).
  std::vector<QRectF> covers;
  oneline.Objects().ForEach([&](TScreenObject* o) {
    if (!dynamic_cast<TTextObject*>(o) && !o->IsBusSymbol()) return;
    const THitBound b = o->HitBound();
    if (b.Kind != THitBound::TKind::InBox) return;
    covers.push_back(QRectF(QPointF(oneline.XToPixel(b.XMin), oneline.YToPixel(b.YMax)),
                            QPointF(oneline.XToPixel(b.XMax), oneline.YToPixel(b.YMin)))
                         .normalized()
                         .adjusted(-6, -6, 6, 6));
  });
  int checked = 0;
  oneline.Objects().ForEach([&](TScreenObject* o) {
    auto* line = dynamic_cast<TTransmissionLineGenericObject*>(o);
    const TLine* body = line ? line->GetLineBody() : nullptr;
    if (!body || body->Vertices.size() < 2) return;
    const std::string name = line->Class().ClassName();
    // What the body covers in the view and no text, pie or bus symbol covers, walked a pixel
    // at a time.
    std::vector<QPoint> along;
    for (std::size_t i = 0; i + 1 < body->Vertices.size(); ++i) {
      const QPointF a(oneline.XToPixel(body->Vertices[i].X), oneline.YToPixel(body->Vertices[i].Y));
      const QPointF b(oneline.XToPixel(body->Vertices[i + 1].X), oneline.YToPixel(body->Vertices[i + 1].Y));
      const int steps = std::max(1, static_cast<int>(std::hypot(b.x() - a.x(), b.y() - a.y())));
      for (int k = 0; k <= steps; ++k) {
        const QPointF at = a + (b - a) * k / steps;
        const QPoint p = (at * ratio).toPoint();
        if (inside.contains(p) && std::none_of(covers.begin(), covers.end(), [&](const QRectF& c) { return c.contains(at); }))
          along.push_back(p);
      }
    }
    // Only a body that crosses the view for a few arrows' spacing must show them.
    const double spacing = body->GetEffectiveSpacing() / oneline.XUnitsPerPixel();
    if (static_cast<double>(along.size()) < 2.5 * spacing + 10) return;
    // A branch without a flow to show (the condenser's line carries none) has arrows too
    // small to draw.
    const float start = std::abs(body->ScaledPixelSize(body->MinimumSymbolPixels, body->FlowStartSize, body->HighZoomLevel));
    const float end = std::abs(body->ScaledPixelSize(body->MinimumSymbolPixels, body->FlowEndSize, body->HighZoomLevel));
    if (std::max(start, end) * ratio < 2) return;
    ++checked;
    kinds.insert(name);
    const std::int32_t fill = body->ArrowFillColor;
    const QRgb arrow = qRgb(fill & 0xFF, (fill >> 8) & 0xFF, (fill >> 16) & 0xFF);
    const int reach = static_cast<int>(std::ceil(4 * ratio));
    int moved = 0, arrows = 0;
    for (const QPoint& p : along)
      for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
          const QPoint q = p + QPoint(dx, dy);
          if (!inside.contains(q)) continue;
          moved += before.pixel(q) != after.pixel(q) ? 1 : 0;
          arrows += after.pixel(q) == arrow ? 1 : 0;
        }
    EXPECT_GT(arrows, 0) << name << " " << line->FromBus << "-" << line->ToBus << ": no arrow on its body";
    EXPECT_GT(moved, 0) << name << " " << line->FromBus << "-" << line->ToBus << ": its arrows stand still";
  });
  if (atLeastOne) {
    EXPECT_GE(checked, 1);
  }
  return kinds;
}

void TraineeDayJourney::WholeDay(bool floating) {
  ASSERT_TRUE(OpenProject());
  if (floating) {
    ASSERT_TRUE(Press("dxBarFloatingWindows"));
  }
  // Open and study.
  ASSERT_TRUE(RunMode());
  ASSERT_TRUE(StudyAtTheDaysStart());
  ASSERT_TRUE(StepTo(11));
  ExpectTheRunWindowsInView("study");
  ExpectThePiesShowTheScoredLoading(11, "study at 10:00");
  SnapshotOfTheRun(floating ? "trainee_whole_day_floating_study" : "trainee_whole_day_study");

  // The test, on the project opened again, with the diagram in view.
  sink_.answers = {KyResultOK, KyResultNo, KyResultNo};  // the practice's time data goes
  ASSERT_TRUE(OpenProject());
  ASSERT_TRUE(RunMode());
  ASSERT_TRUE(Press("dxBarBtnTakeNimTest"));
  ASSERT_TRUE(WaitFor([&] { return Points().NextIndex >= 3; }));
  ExpectTheRunWindowsInView("the test");
  ASSERT_TRUE(WaitFor([&] { return Points().RunState == KyRunIdle && !KyTimeStepShared().TimedRunActive; }));
  const fs::path kept = folder_ / "ieee14_training Test 1.tsb";
  ASSERT_TRUE(IsKeptTestRun(kept.string()));
  const QString score = ScoreShown(TimeStepForm());
  ASSERT_TRUE(score.contains(QStringLiteral("Total:"))) << score.toStdString();
  const std::vector<TKyCustomResultTable> results = ScoringResultTables(Points());
  SnapshotOfTheRun(floating ? "trainee_whole_day_floating_test" : "trainee_whole_day_test");

  // The score, from the time-step window the test ran in once it is freed.
  ASSERT_TRUE(Press("dxbbtnTimeForm"));
  ASSERT_TRUE(ScoreFromTheTimeStepWindow());
  EXPECT_EQ(ScoreShown(TimeStepForm()), score);
  const std::string scored = Bytes(Workbook());

  // Closed and opened again: the score is shown, and the scoring commands are there at once.
  TimeStepForm()->PlacementWidget()->close();
  QApplication::processEvents();
  ASSERT_EQ(TimeStepForm(), nullptr);
  ASSERT_TRUE(Press("dxbbtnTimeForm"));
  EXPECT_EQ(ScoreShown(TimeStepForm()), score);
  EXPECT_TRUE(TimeStepForm()->Button("SaveNimResults")->isEnabled());
  EXPECT_TRUE(TimeStepForm()->Button("ReadDataBinary")->isEnabled());
  ExpectTheRunWindowsInView("the time-step window opened again");

  // Opened again: the scored workbook and the kept test stay.
  sink_.answers = {KyResultNo, KyResultNo, KyResultNo};
  ASSERT_TRUE(OpenProject());
  EXPECT_EQ(Bytes(Workbook()), scored);
  ASSERT_TRUE(fs::is_regular_file(kept));

  // Read back the way the guide says: Study Mode, Time Step Simulation..., Pause, Read TSB
  // File on the kept test; its points are the test's, and it scores as the test did.
  ASSERT_TRUE(RunMode());
  ASSERT_TRUE(Press("dxBarBtnTakeNimPractice"));
  ASSERT_TRUE(Press("dxbbtnTimeForm"));
  ASSERT_TRUE(Press("dxbbtnPause"));
  TTimeOPFForm& form = *TimeStepForm();
  form.SetFileChooser([&kept](bool, const std::string&, const std::string&, int&, const std::string&) { return kept.string(); });
  QPushButton* read = form.Button("ReadDataBinary");
  ASSERT_TRUE(read->isVisible() && read->isEnabled());
  sink_.answers = {KyResultYes};
  read->click();
  QApplication::processEvents();
  // Read and reset: the run starts at the day's first hour again and ends at its last.
  EXPECT_EQ(form.StartTimeBox()->currentIndex(), 0) << form.StartTimeBox()->currentText().toStdString();
  EXPECT_EQ(form.EndTimeBox()->currentIndex(), form.EndTimeBox()->count() - 1)
      << form.EndTimeBox()->currentText().toStdString();
  EXPECT_EQ(Points().FirstIndex, 1);
  EXPECT_EQ(Points().NextIndex, 1);
  const std::vector<TKyCustomResultTable> again = ScoringResultTables(Points());
  ASSERT_EQ(again.size(), results.size());
  for (std::size_t t = 0; t < results.size(); ++t) EXPECT_EQ(again[t].Rows, results[t].Rows) << results[t].SheetName;
  ASSERT_TRUE(ScoreFromTheTimeStepWindow());
  EXPECT_EQ(ScoreShown(TimeStepForm()), score);
  ExpectTheRunWindowsInView("read back");
  SnapshotOfTheRun(floating ? "trainee_whole_day_floating_read_back" : "trainee_whole_day_read_back");
}

// Solve and Animate on the program as it starts (in Run mode before its window comes, so the
// project's oneline opens in Run mode): every branch symbol of the oneline, lines and
// transformers, draws its flow arrows and moves them, at the fitted zoom, zoomed in and out,
// docked and floating; the animation's steps do not flood the log: each kind of line they
// write once per step is written once, counted, when the animation stops.
TEST_F(TraineeDayJourney, SolveAndAnimateMovesTheArrowsOfEveryBranchAtEveryZoomDockedAndFloating) {
  StartAsTheProgramStarts();
  window_->showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(OpenProject());
  ASSERT_EQ(program_->Modes().Mode(), 1);
  const std::string starting = WideToUTF8(GetLogText("MainForm", "KYS_Log_StartingSolutionUsing"));
  const auto logLines = [&](const std::string& text) {
    const TCircularListBoxGeneric& log = window_->LogWindow()->LogBox()->Log();
    int count = 0;
    for (int i = 0; i < log.Count(); ++i) count += WideToUTF8(log.Line(i)).find(text) != std::string::npos ? 1 : 0;
    return count;
  };
  const int startedBefore = logLines(starting);
  const unsigned solutions = window_->Solver().SolutionCount();
  ASSERT_TRUE(Press("Play1"));
  std::set<std::string> kinds;
  for (const bool floating : {false, true}) {
    if (floating) {
      ASSERT_TRUE(Press("dxBarFloatingWindows"));
    }
    auto* view = OnelineFrame()->findChild<TOnelineWidget*>();
    ASSERT_NE(view, nullptr);
    for (const double zoom : {1.0, 2.0, 4.0, 0.5}) {
      Oneline().ZoomToFit();
      Oneline().ZoomBy(true, true, 1 / zoom, false);
      const std::string when = std::string(floating ? "floating" : "docked") + ", zoom " + std::to_string(zoom);
      const std::set<std::string> seen = ExpectTheArrowsMoveAlongEveryBranch(*view, zoom == 1, when.c_str());
      kinds.insert(seen.begin(), seen.end());
    }
    SnapshotOf(*view, floating ? "trainee_day_animated_floating" : "trainee_day_animated_docked");
  }
  ASSERT_TRUE(Press("Pause1"));
  // Lines and transformers, each kind the oneline holds.
  EXPECT_EQ(kinds, (std::set<std::string>{"TACTransmissionLineObject", "TTransformerObject"}));
  const unsigned steps = window_->Solver().SolutionCount() - solutions;
  EXPECT_GE(steps, 10U);
  EXPECT_EQ(logLines(starting), startedBefore);
  EXPECT_EQ(logLines(" animation steps started the solution using Rectangular Newton-Raphson"), 1);
  EXPECT_EQ(logLines(std::to_string(steps) + " animation steps started the solution using Rectangular Newton-Raphson"), 1)
      << LastLogLines(8);
}

// Every mode toggle of the day leaves the main window and the diagram as they were: floating
// windows on and off (on the program as it starts, maximised, and during Take Test), Run and
// Edit mode, Study Mode and Take Test. The main window's bounds and state are the ones the
// program sets; the diagram keeps every bus in view and the run's windows their places.
TEST_F(TraineeDayJourney, EveryModeToggleLeavesTheMainWindowAndTheDiagramAsTheyWere) {
  StartAsTheProgramStarts();
  window_->showMaximized();
  QApplication::processEvents();
  struct TMain {
    QRect Frame, Bounds;
    bool Maximised;
    bool operator==(const TMain&) const = default;
  };
  const auto main = [&] { return TMain{window_->frameGeometry(), window_->geometry(), window_->isMaximized()}; };
  const auto text = [](const TMain& m) { return Box(m.Frame) + " (" + Box(m.Bounds) + (m.Maximised ? ", maximised)" : ")"); };
  // Under a window manager (by hand, on a real X server) its answers come a moment later.
  const auto settle = [] {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) RunUntil([] { return false; }, 1.0);
  };
  const auto floatingRoundTrip = [&](const char* when) {
    SCOPED_TRACE(when);
    settle();
    const TMain before = main();
    EXPECT_TRUE(Press("dxBarFloatingWindows"));
    EXPECT_TRUE(window_->FloatingWindows());
    settle();
    EXPECT_LT(window_->height(), before.Bounds.height());  // the strip
    EXPECT_TRUE(Press("dxBarFloatingWindows"));
    EXPECT_FALSE(window_->FloatingWindows());
    settle();
    EXPECT_EQ(main(), before) << text(main()) << " was " << text(before);
  };
  // On a fresh start, with nothing else done.
  floatingRoundTrip("fresh start");
  floatingRoundTrip("fresh start, again");

  // A window the user sized keeps its size.
  window_->showNormal();
  window_->setGeometry(QRect(QPoint(40, 30), window_->screen()->availableGeometry().size() * 3 / 4));
  QApplication::processEvents();
  floatingRoundTrip("a window of its own size");
  window_->showMaximized();
  QApplication::processEvents();

  // The project and its test: the run's windows and the drawing stay as they were.
  ASSERT_TRUE(OpenProject());
  ASSERT_TRUE(Press("dxBarBtnTakeNimTest"));
  ASSERT_TRUE(WaitFor([&] { return Points().NextIndex >= 2; }));
  ExpectTheRunWindowsInView("the test");
  for (int round = 0; round < 2; ++round) {
    const TMain before = main();
    ASSERT_TRUE(Press("dxBarFloatingWindows"));
    ExpectTheRunWindowsInView("the test, floating");
    ASSERT_TRUE(Press("dxBarFloatingWindows"));
    ExpectTheRunWindowsInView("the test, back in the work area");
    EXPECT_EQ(main(), before) << text(main()) << " was " << text(before);
  }
  ASSERT_TRUE(WaitFor([&] { return Points().RunState == KyRunIdle && !KyTimeStepShared().TimedRunActive; }));
  SnapshotOf(*window_, "trainee_day_toggled_test");

  // Edit mode and back, and Study Mode then Take Test: the window and the view stay.
  struct TView {
    double Left, Right, Bottom, Top;
    bool operator==(const TView&) const = default;
  };
  const auto view = [&] {
    return TView{Oneline().XMin(), Oneline().XMax(), Oneline().GetViewYMin(), Oneline().YMax()};
  };
  {
    const TMain before = main();
    const TView shown = view();
    // The edition hides Edit Mode: a script's EnterMode reaches it.
    ASSERT_TRUE(program_->Modes().EnterEditMode());
    QApplication::processEvents();
    ASSERT_EQ(program_->Modes().Mode(), 0);
    EXPECT_EQ(main(), before) << text(main());
    EXPECT_TRUE(view() == shown);
    ASSERT_TRUE(Press("dxBarBtnRunMode"));
    EXPECT_EQ(main(), before) << text(main());
    EXPECT_TRUE(view() == shown);
  }
  sink_.answers = {KyResultOK, KyResultNo, KyResultNo};
  ASSERT_TRUE(OpenProject());
  ASSERT_TRUE(RunMode());
  ASSERT_TRUE(StudyAtTheDaysStart());
  ExpectTheRunWindowsInView("study");
  const TMain studied = main();
  const QRect onelineBox = OuterBox(*OnelineFrame());
  const TView shown = view();
  // The test comes on the project opened again (a practice takes the test away until then).
  sink_.answers = {KyResultOK, KyResultNo, KyResultNo};
  ASSERT_TRUE(OpenProject());
  ASSERT_TRUE(RunMode());
  ASSERT_TRUE(Press("dxBarBtnTakeNimTest"));
  ExpectTheRunWindowsInView("the test after the study");
  EXPECT_EQ(main(), studied) << text(main());
  EXPECT_EQ(OuterBox(*OnelineFrame()), onelineBox) << Box(OuterBox(*OnelineFrame()));
  EXPECT_TRUE(view() == shown);
}

// The Nim commands wait for what they act on: Solve Previous Point for a point solved in the
// time-step window (not right after the project opens), Study Mode and Take Test for Solve
// and Animate to stop (both would solve the same case), Solve and Animate for the test's run.
TEST_F(TraineeDayJourney, TheNimCommandsWaitForWhatTheyActOn) {
  StartAsTheProgramStarts();
  window_->showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(OpenProject());
  EXPECT_FALSE(Enabled("dxBarSolvePrevious")) << "right after opening";
  EXPECT_TRUE(Enabled("dxBarBtnTakeNimTest"));
  ASSERT_TRUE(Press("Play1"));
  ASSERT_TRUE(window_->Solver().Running());
  for (const char* name : {"dxBarBtnTakeNimPractice", "dxBarBtnTakeNimTest"}) EXPECT_FALSE(Enabled(name)) << name;
  ASSERT_TRUE(Press("Pause1"));
  for (const char* name : {"dxBarBtnTakeNimPractice", "dxBarBtnTakeNimTest"}) EXPECT_TRUE(Enabled(name)) << name;
  ASSERT_TRUE(Press("dxBarBtnTakeNimTest"));
  ASSERT_TRUE(WaitFor([&] { return Points().NextIndex >= 2; }));
  EXPECT_FALSE(Enabled("Play1")) << "during the test";
  EXPECT_FALSE(Enabled("dxBarSolvePrevious")) << "during the test";
  // The project opened again while the test runs: refused, and said; the test runs on in its
  // window and is not offered again.
  const TTimeOPFForm* testing = TimeStepForm();
  const TPowerSystem* tested = GetPowerSystem();
  sink_.boxes.clear();
  sink_.answers = {KyResultOK, KyResultOK, KyResultOK};
  ASSERT_TRUE(OpenProject());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].Text.find(u"A test is running"), std::u16string::npos);
  EXPECT_EQ(GetPowerSystem(), tested);
  EXPECT_EQ(TimeStepForm(), testing);
  EXPECT_TRUE(KyTimeStepShared().TimedRunActive);
  EXPECT_FALSE(Enabled("dxBarBtnTakeNimTest"));
  EXPECT_TRUE(Enabled("dxBarBtnAbortNimTest"));
  ASSERT_TRUE(Press("dxBarBtnAbortNimTest"));
  EXPECT_TRUE(Enabled("Play1"));
}

// The whole day with the windows in the work area.
TEST_F(TraineeDayJourney, AWholeDayDocked) { WholeDay(false); }

// The whole day with floating windows.
TEST_F(TraineeDayJourney, AWholeDayFloating) { WholeDay(true); }

}  // namespace trainee_day_journey
}  // namespace ky
