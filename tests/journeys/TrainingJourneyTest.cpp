// A trainee's course with the bundled training project, the main window driven by its
// commands as a click would: the project opens through File > Open Project with its case,
// oneline and time data; in Run mode "Study Mode" starts a practice run that is paused,
// reset, stepped forward three times, run on and paused again and stepped back; "Take Test"
// on the case opened afresh runs the day by itself to its end with only "Abort Test" acting
// meanwhile, saves the run and scores it. At every step the bus voltages are those a script
// run of the same points gives, bit for bit, and the oneline's fields show the case's
// values. Projects that lack a part or bring damaged data are refused naming the file and
// the record, the open case staying.
#include "journeys/JourneyTestCase.h"

#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QFontMetrics>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>

#include <chrono>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <iomanip>
#include <map>
#include <sstream>
#include <vector>

#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimePointSolve.h"
#include "analysis/timestep/TimeStepResultGrids.h"
#include "analysis/timestep/TimeStepRunControl.h"
#include "analysis/timestep/forms/ScheduleDialogs.h"
#include "analysis/timestep/forms/TimeStepForm.h"
#include "app/forms/Ribbon.h"
#include "app/shell/CaseOnelines.h"
#include "app/shell/Program.h"
#include "app/shell/ProjectFile.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyObjectText.h"
#include "contour/Contour.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fields/ElementField.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/symbols/LineSymbols.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace training_journey {

namespace fs = std::filesystem;

// The state of every bus (voltage in pu and angle in radians, in the case's bus order).
using TBusState = std::vector<double>;

TBusState BusState() {
  TBusState state;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (const TBus* bus : ps->Buses()) {
      state.push_back(bus->GetVoltPU());
      state.push_back(bus->GetAngleRad());
    }
  return state;
}

// The custom results a point keeps of the buses (voltage and angle of each, as stored).
std::vector<float> BusResults(const TKyOPFTimePointList& list, int index) {
  const TKyOPFTimePoint* point = list.TimePointAt(index);
  return point ? point->CustomResults[static_cast<int>(TKyCustomResultKind::Bus)] : std::vector<float>{};
}

class TrainingJourney : public test::JourneyTestCase {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    // A folder of each test's own: the tests may run at once, and opening the project
    // extracts its parts beside it.
    folder_ = fs::path(::testing::TempDir()) / "journeys" / "training" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::error_code ec;
    fs::remove_all(folder_, ec);
    fs::create_directories(folder_);
    fs::copy_file(Bundled("ieee14_training.kyp"), Project());
  }
  static fs::path Bundled(const std::string& name) {
    return fs::path(KY_RESOURCES_DIR) / "examples" / "training" / name;
  }
  fs::path Project() const { return folder_ / "ieee14_training.kyp"; }

  // File > Open Project with the file chosen in its dialog.
  ::testing::AssertionResult OpenProject(const fs::path& file) {
    window_->SetFileDialog([file](const TKyMainWindow::TFileDialogRequest& request) {
      EXPECT_EQ(request.Title, QStringLiteral("Open Project"));
      TKyMainWindow::TFileDialogAnswer answer;
      answer.FileName = QString::fromStdString(file.string());
      return std::optional<TKyMainWindow::TFileDialogAnswer>(answer);
    });
    return Press("mnuOpenProject");
  }
  bool Enabled(std::string_view name) const {
    const QAction* action = window_->Command(name);
    return action && action->isEnabled();
  }
  TKyOPFTimePointList& Points() const { return *GetPowerSystem()->TimePointList(); }
  TTimeOPFForm* TimeStepForm() const {
    for (QMdiSubWindow* frame : window_->MdiArea()->subWindowList())
      if (auto* form = qobject_cast<TTimeOPFForm*>(frame->widget())) return form;
    return nullptr;
  }
  // The subscription grid of the time-step window of a paused practice run of the project.
  TKyStringGridPS* PausedPracticeSubscriptions() {
    if (!OpenProject(Project()) || !Press("dxBarBtnRunMode") || !Press("dxBarBtnTakeNimPractice") || !Press("dxbbtnPause"))
      return nullptr;
    TTimeOPFForm* form = TimeStepForm();
    return form ? form->ResultGrid(KyGridSchedSubscriptions) : nullptr;
  }
  // The line pies' loadings and the flows the branches' arrows show (at their from ends).
  struct TOnelineFlows {
    std::vector<double> Pies;
    std::vector<double> Arrows;
  };
  // Every field of the oneline shows its element's value (no "????"), the bus voltages and
  // angles as the case holds them at the field's decimals. In Run mode the pies are shown
  // and every branch draws flow arrows from its from bus.
  TOnelineFlows ExpectTheOnelineShowsTheCase(const std::string& when) {
    SCOPED_TRACE(when);
    QApplication::processEvents();
    int voltages = 0, angles = 0;
    TOnelineFlows flows;
    std::vector<double>& pies = flows.Pies;
    const bool run = program_->Modes().Mode() == 1;
    for (TKyForm* form : KyOnelineHost()->Forms()) {
      EXPECT_EQ(form->IsEditMode(), !run);
      form->Objects().ForEach([&](TScreenObject* o) {
        if (const auto* line = dynamic_cast<TTransmissionLineGenericObject*>(o); line && run) {
          EXPECT_NE(line->FromBusRef, nullptr);
          flows.Arrows.push_back(
              TTransmissionLineGenericObject::ComputeBranchFlowArrows(line->FlowInputs(form->FlowQuantity())).FromFlow);
        }
        auto* field = dynamic_cast<TKyAnalogGenericObject*>(o);
        if (!field) return;
        const std::string text = TrimCopy(field->GetDisplayText());
        EXPECT_EQ(text.find("??"), std::string::npos) << text;
        EXPECT_NE(field->GetLinkedObject(), nullptr) << text;
        const auto* bus = dynamic_cast<const TBus*>(field->GetLinkedObject());
        if (const auto* pie = dynamic_cast<TLinePieChartObject*>(o)) {
          EXPECT_FALSE(pie->IsHiddenInRunMode());
          pies.push_back(pie->ComputeLoadingFraction());
        } else if (bus && EndsWith(text, " pu")) {
          EXPECT_NEAR(std::strtod(text.c_str(), nullptr), bus->GetVoltPU(), HalfUnitOfLastDigit(text)) << text;
          ++voltages;
        } else if (bus && EndsWith(text, " Deg")) {
          EXPECT_NEAR(std::strtod(text.c_str(), nullptr), bus->GetAngleRad() * 180 / std::numbers::pi, HalfUnitOfLastDigit(text))
              << text;
          ++angles;
        }
      });
    }
    EXPECT_EQ(voltages, 14);
    EXPECT_EQ(angles, 14);
    EXPECT_EQ(pies.size(), 20U);
    EXPECT_EQ(flows.Arrows.size(), run ? 20U : 0U);
    return flows;
  }
  // Half a unit of the last digit a field's number shows ("1.060 pu": 0.0005).
  static double HalfUnitOfLastDigit(const std::string& text) {
    const std::size_t point = text.find('.');
    const std::size_t end = text.find(' ');
    const int decimals = point == std::string::npos || end == std::string::npos || end < point
                             ? 0
                             : static_cast<int>(end - point - 1);
    return 0.5 * std::pow(10.0, -decimals) + 1e-9;
  }
  static bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }
  // Every button shown has the room its caption needs, and every column of the grids shown
  // the room its first rows' texts need.
  static void ExpectNothingCutIn(QWidget& window) {
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
      if (!button->isVisible()) continue;
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    for (const QTableView* table : window.findChildren<QTableView*>()) {
      if (!table->isVisible() || !table->model()) continue;
      const QAbstractItemModel& model = *table->model();
      const QFontMetrics metrics(table->font());
      for (int c = 1; c < model.columnCount(); ++c) {
        if (table->isColumnHidden(c)) continue;
        for (int r = 0; r < std::min(model.rowCount(), 32); ++r) {
          const QString text = model.data(model.index(r, c)).toString();
          EXPECT_GE(table->columnWidth(c), metrics.horizontalAdvance(text)) << text.toStdString();
        }
      }
    }
  }
  void SnapshotOf(QWidget* widget, const std::string& name) {
    QApplication::processEvents();
    const fs::path file = fs::path(::testing::TempDir()) / "journeys" / (name + ".png");
    EXPECT_TRUE(widget->grab().save(QString::fromStdString(file.string()), "PNG")) << file;
  }

  // The same points solved by a plain script, without a window: the window and its program
  // go first (the case is the program's one full case). Each entry of the order is a point's
  // index; Reset (0) puts back the state before the first run. Answers the bus state after
  // each entry, and the list's points afterwards.
  std::vector<TBusState> ScriptRun(const std::vector<int>& order, std::vector<std::vector<float>>* results = nullptr) {
    window_.reset();
    program_.reset();
    test::ResetScriptCaseState();
    // The project's own files, as they come out of it.
    const fs::path reference = folder_ / "script";
    fs::create_directories(reference);
    fs::copy_file(Bundled("ieee14_training.kyp"), reference / "ieee14_training.kyp");
    std::string startup, error;
    EXPECT_EQ(ExtractProjectArchive((reference / "ieee14_training.kyp").string(), reference.string(), startup, error),
              TKyProjectExtract::OK)
        << error;
    std::vector<TBusState> states;
    EXPECT_TRUE(Script("OpenCase(\"" + (reference / "ieee14_training.kyb").string() + "\");\nEnterMode(RUN, TIMESTEP);\n" +
                       "TIMESTEPLoadTSB(\"" + (reference / "ieee14_training.tsb").string() + "\");"));
    if (!GetPowerSystem() || !GetPowerSystem()->TimePointList()) return states;
    TKyOPFTimePointList& list = Points();
    for (const int index : order) {
      if (index == 0) {
        EXPECT_TRUE(Script("TIMESTEPResetRun;"));
      } else if (index < 0) {
        EXPECT_TRUE(Script("TIMESTEPResetRun;\nTIMESTEPDoRun;"));
      } else {
        std::ostringstream time;
        time << std::setprecision(17) << list.TimePointAt(index)->TimeStamp;
        EXPECT_TRUE(Script("TIMESTEPDoSinglePoint(" + time.str() + ");"));
      }
      states.push_back(BusState());
    }
    if (results)
      for (int i = 1; i <= list.Count(); ++i) results->push_back(BusResults(list, i));
    return states;
  }
  bool Script(const std::string& statements) {
    const fs::path file = folder_ / "script" / "run.aux";
    std::ofstream(file, std::ios::binary) << "SCRIPT\n{\n" << statements << "\n}\n";
    TPowerSystem scratch("scratch");
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    if (!model) model = &scratch;
    std::string error;
    const bool ran = LoadAuxFile(file.string(), model, KyAuxFileKindAux, nullptr, error);
    EXPECT_TRUE(ran) << statements << ": " << error;
    return ran;
  }

  fs::path folder_;
};

// The project opens with its case, oneline and a day of time points; before Run mode and
// before practice has started nothing of the course can be pressed.
TEST_F(TrainingJourney, TheProjectOpensWithItsOnelineAndItsDay) {
  ASSERT_TRUE(OpenProject(Project()));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->Buses().size(), 14U);
  ASSERT_NE(ps->TimePointList(), nullptr);
  EXPECT_EQ(Points().Count(), 24);
  ASSERT_EQ(KyOnelineHost()->Forms().size(), 1U);
  EXPECT_EQ(KyOnelineHost()->Forms()[0]->Caption(), "ieee14_training.kyd");
  // The whole drawing is in view at 100 % zoom.
  EXPECT_DOUBLE_EQ(KyOnelineHost()->Forms()[0]->Zoom, 1.0);
  ExpectTheOnelineShowsTheCase("opened");
  for (const char* name : {"dxBarBtnTakeNimPractice", "dxBarBtnTakeNimTest", "dxBarBtnAbortNimTest"})
    EXPECT_FALSE(Enabled(name)) << name;
  Snapshot("training_opened");
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  EXPECT_TRUE(Enabled("dxBarBtnTakeNimPractice"));
  EXPECT_TRUE(Enabled("dxBarBtnTakeNimTest"));
  EXPECT_FALSE(Enabled("dxBarBtnAbortNimTest"));
  // "Time Step Simulation..." waits until practice or a test has started.
  EXPECT_FALSE(Enabled("dxbbtnTimeForm"));
  // Onelines > Contouring > "Recalculate Contour" lays the bus voltage contour under the
  // training oneline.
  TKyForm* oneline = KyOnelineHost()->Forms()[0];
  ASSERT_NE(oneline->Contour(), nullptr);
  ASSERT_TRUE(Press("dxBarBtnRecalculateContour"));
  EXPECT_TRUE(oneline->Contour()->Active);
  EXPECT_EQ(oneline->Contour()->DataPoints.size(), 14U);
  ASSERT_NE(oneline->Contour()->GetBitmap(), nullptr);
  // Its colour key opens in the view's top left corner, where the drawing leaves room for it:
  // it covers neither the title nor any bus, branch, field or pie.
  IKyColorKeyWindow* key = oneline->Contour()->KeyWindow();
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->KeyWindowVisible());
  TIntRect bounds;
  ASSERT_TRUE(key->KeyBounds(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom));
  EXPECT_EQ(bounds.Left, 10);
  EXPECT_EQ(bounds.Top, 10);
  bounds.Right += bounds.Left;
  bounds.Bottom += bounds.Top;
  int covered = 0;
  oneline->Objects().ForEach([&](TScreenObject* o) { covered += o->IntersectsRect(bounds) ? 1 : 0; });
  EXPECT_EQ(covered, 0);
  Snapshot(std::string("training_contour") + (window_->devicePixelRatio() > 1 ? "@2x" : ""));
}

// The project given on the command line opens as File > Open Project opens it, on the Nim
// tab, the welcome page gone.
TEST_F(TrainingJourney, TheCommandLineOpensTheProject) {
  ASSERT_NE(window_->WelcomePage(), nullptr);
  window_->OpenCommandLineFile({Project().string()});
  QApplication::processEvents();
  ASSERT_NE(GetPowerSystem(), nullptr);
  EXPECT_EQ(Points().Count(), 24);
  ASSERT_EQ(KyOnelineHost()->Forms().size(), 1U);
  EXPECT_EQ(window_->WelcomePage(), nullptr);
  auto* tabs = window_->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()).remove('&'), QStringLiteral("Nim"));
}

// Practice: the run starts timed and is paused; reset, three single points, the run goes on
// and is paused again, and the point before the last one solved is solved again. The bus
// voltages after each step are those of a script solving the same points in the same order.
TEST_F(TrainingJourney, StudyModeStepsForwardAndBackAsAScriptDoes) {
  ASSERT_TRUE(OpenProject(Project()));
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(Press("dxBarBtnTakeNimPractice"));
  TTimeOPFForm* form = TimeStepForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(window_->Training().TrainingState(), 1);
  EXPECT_FALSE(Enabled("dxBarBtnTakeNimTest"));  // practice first: the test waits for a new opening
  // The points solved, in order (0: a reset), and the bus state after each single step.
  std::vector<int> order;
  std::map<std::size_t, TBusState> states;
  const auto solved = [&](int index, bool compared) {
    if (compared) states[order.size()] = BusState();
    order.push_back(index);
  };
  // The run's points each hour of the day, solved one after another: only the state after
  // the last one is there to compare; their stored results are compared at the end.
  const auto runUpTo = [&](int from) {
    for (int i = from; i < Points().NextIndex; ++i) solved(i, i + 1 == Points().NextIndex);
  };
  // The run is timed: a point an hour of the day each second; Pause stops it.
  ASSERT_TRUE(RunUntil([&] { return Points().NextIndex >= 3; }, 30));
  ASSERT_TRUE(Enabled("dxbbtnPause"));
  EXPECT_FALSE(Enabled("dxbbtnReset"));
  ASSERT_TRUE(Press("dxbbtnPause"));
  EXPECT_EQ(Points().RunState, KyRunPaused);
  runUpTo(1);

  ASSERT_TRUE(Press("dxbbtnTimeForm"));  // the window comes to the front
  SnapshotOf(form, "training_timestep_window");
  ExpectNothingCutIn(*form);
  ASSERT_TRUE(Press("dxbbtnReset"));
  EXPECT_EQ(Points().NextIndex, 1);
  solved(0, false);
  TOnelineFlows early;
  for (int step = 1; step <= 3; ++step) {
    ASSERT_TRUE(Press("dxbbtnSolveNext"));
    EXPECT_EQ(Points().NextIndex, step + 1);
    solved(step, true);
    early = ExpectTheOnelineShowsTheCase("point " + std::to_string(step));
  }
  // On from point 4 until two more are solved, then paused.
  ASSERT_TRUE(Press("dxbbtnDoRun"));
  ASSERT_TRUE(RunUntil([&] { return Points().NextIndex >= 6; }, 30));
  ASSERT_TRUE(Press("dxbbtnPause"));
  const int next = Points().NextIndex;
  runUpTo(4);
  // The pies and the flow arrows follow the flows.
  const TOnelineFlows paused = ExpectTheOnelineShowsTheCase("paused");
  EXPECT_NE(paused.Pies, early.Pies);
  EXPECT_NE(paused.Arrows, early.Arrows);
  Snapshot("training_study_paused");
  ASSERT_TRUE(Press("dxBarSolvePrevious"));
  EXPECT_EQ(Points().NextIndex, next - 1);
  solved(next - 2, true);
  ExpectTheOnelineShowsTheCase("stepped back");
  Snapshot("training_study_back");
  std::vector<std::vector<float>> window;
  for (int i = 1; i <= Points().Count(); ++i) window.push_back(BusResults(Points(), i));

  // A script solving the same points in the same order leaves the same voltages after each
  // single step, and stores the same results at every point, bit for bit.
  std::vector<std::vector<float>> script;
  const std::vector<TBusState> steps = ScriptRun(order, &script);
  ASSERT_EQ(steps.size(), order.size());
  for (const auto& [k, state] : states) EXPECT_TRUE(steps[k] == state) << "entry " << k << ", point " << order[k];
  ASSERT_EQ(script.size(), window.size());
  for (std::size_t k = 0; k < window.size(); ++k) EXPECT_TRUE(script[k] == window[k]) << "point " << k + 1;
}

// While a point's contingencies run, the window counts those the set has solved; the run's
// list refresh and its end, which come the same way, move no count.
TEST_F(TrainingJourney, TheTimeStepWindowCountsTheSolvedContingencies) {
  ASSERT_TRUE(OpenProject(Project()));
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(Press("dxBarBtnTakeNimPractice"));
  TTimeOPFForm* form = TimeStepForm();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(RunUntil([&] { return Points().NextIndex >= 2; }, 30));
  ASSERT_TRUE(Press("dxbbtnPause"));
  TKyOPFTimePoint* point = Points().TimePointAt(Points().NextIndex);
  ASSERT_NE(point, nullptr);
  point->CtgCount = 5;
  ITimeStepHost* host = GetTimeStepHost();
  ASSERT_NE(host, nullptr);
  TCTGSet& set = GetPowerSystem()->CTGSet();
  set.ClearAllResults();
  host->ViolationListBuilding();
  const std::string before = form->Control().ResultBox();
  host->ContingencyProgress(KyMsgCTGListRefresh);
  EXPECT_EQ(form->Control().ResultBox(), before);
  for (int n = 1; n <= 3; ++n) {
    set.CountSolved();
    host->ContingencyProgress(KyMsgCTGProgress);
    EXPECT_NE(form->Control().ResultBox().find("Doing Ctg.    " + std::to_string(n) + " of    5"), std::string::npos)
        << form->Control().ResultBox();
  }
  host->ContingencyProgress(KyMsgCTGRunEnded);
  EXPECT_NE(form->Control().ResultBox().find("Doing Ctg.    3 of    5"), std::string::npos);
}

// The course: after practice the test waits until the case is opened again, and the project
// opened again offers it.
TEST_F(TrainingJourney, AfterPracticeTheProjectOpenedAgainOffersTheTest) {
  ASSERT_TRUE(OpenProject(Project()));
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(Press("dxBarBtnTakeNimPractice"));
  ASSERT_TRUE(RunUntil([&] { return Points().NextIndex >= 2; }, 30));
  ASSERT_TRUE(Press("dxbbtnPause"));
  window_->UpdateRibbonState(0, true);
  EXPECT_FALSE(Enabled("dxBarBtnTakeNimTest"));
  sink_.answers = {KyResultNo};  // the practice's time data is not saved
  ASSERT_TRUE(OpenProject(Project()));
  EXPECT_EQ(window_->Training().TrainingState(), 0);
  if (program_->Modes().Mode() != 1) {
    ASSERT_TRUE(Press("dxBarBtnRunMode"));
  }
  EXPECT_TRUE(Enabled("dxBarBtnTakeNimTest"));
  EXPECT_TRUE(Enabled("dxBarBtnTakeNimPractice"));
}

// The test: taken once per opening; it runs the day by itself with the run controls locked
// and only "Abort Test" acting, saves the run's time data when it ends and scores it into a
// new workbook; every point's bus results are those of a script's run of the day.
TEST_F(TrainingJourney, TakeTestRunsTheDayByItselfAndIsScoredAndSaved) {
  ASSERT_TRUE(OpenProject(Project()));
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  const fs::file_time_type before = fs::last_write_time(folder_ / "ieee14_training.tsb");
  ASSERT_TRUE(Press("dxBarBtnTakeNimTest"));
  EXPECT_EQ(window_->Training().TrainingState(), 2);
  TTimeOPFForm* form = TimeStepForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->FormMode(), KyTimeStepModeTest);
  ASSERT_TRUE(RunUntil([&] { return Points().NextIndex >= 3; }, 30));
  ASSERT_EQ(Points().RunState, KyRunRunning);
  EXPECT_TRUE(Enabled("dxBarBtnAbortNimTest"));
  for (const char* name : {"dxBarBtnTakeNimPractice", "dxBarBtnTakeNimTest", "dxbbtnReset", "dxbbtnDoRun",
                           "dxbbtnSolveNext", "dxbbtnPause", "dxBarSolvePrevious", "dxbbtnTimed", "dxbseScale"})
    EXPECT_FALSE(Enabled(name)) << name;
  Snapshot("training_test_running");
  ASSERT_TRUE(RunUntil([&] { return Points().RunState == KyRunIdle && !KyTimeStepShared().TimedRunActive; }, 90));
  for (int i = 1; i <= 24; ++i) EXPECT_TRUE(Points().TimePointAt(i)->Processed) << i;
  ExpectTheOnelineShowsTheCase("the test's end");
  const TBusState last = BusState();
  std::vector<std::vector<float>> window;
  for (int i = 1; i <= Points().Count(); ++i) window.push_back(BusResults(Points(), i));
  // Saved when it ended, and scored into a new workbook beside the scoring one.
  EXPECT_GT(fs::last_write_time(folder_ / "ieee14_training.tsb"), before);
  QAction* score = form->findChild<QAction*>(QStringLiteral("mnuSaveNimResultsToExcel"));
  ASSERT_NE(score, nullptr);
  score->trigger();
  EXPECT_TRUE(fs::is_regular_file(folder_ / "ieee14_training Results.xlsx"));
  EXPECT_TRUE(sink_.boxes.empty());
  // Once per opening: neither the test nor practice is offered again.
  window_->UpdateRibbonState(0, true);
  EXPECT_FALSE(Enabled("dxBarBtnTakeNimTest"));
  EXPECT_FALSE(Enabled("dxBarBtnTakeNimPractice"));
  Snapshot("training_test_done");

  std::vector<std::vector<float>> script;
  const std::vector<TBusState> states = ScriptRun({-1}, &script);
  ASSERT_EQ(states.size(), 1U);
  EXPECT_TRUE(states[0] == last);
  ASSERT_EQ(script.size(), window.size());
  for (std::size_t k = 0; k < window.size(); ++k) {
    EXPECT_EQ(window[k].size(), 28U);
    EXPECT_TRUE(script[k] == window[k]) << "point " << k + 1;
  }
}

// A project that is damaged, lacks the oneline its start-up script names, or brings time
// data whose subscription names a schedule it does not hold is refused with a message naming
// the file and the record, and the case open before stays.
TEST_F(TrainingJourney, ADamagedOrIncompleteProjectIsRefusedAndTheOpenCaseStays) {
  ASSERT_TRUE(OpenProject(Project()));
  TPowerSystem* open = GetPowerSystem();
  ASSERT_NE(open, nullptr);
  const fs::path source = folder_;  // the project's extracted files
  struct TCase {
    const char* Name;
    std::function<void(const fs::path&)> Make;
    const char* Said;
  };
  const auto bytes = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // A project of the training case's files with the start-up script and time data given,
  // written as "Save As Project" writes one.
  const auto archive = [&](const fs::path& file, const std::string& script, const std::string& tsb) {
    const fs::path parts = file.parent_path() / "parts";
    fs::create_directories(parts);
    std::ofstream(parts / "OPENKYP.SCP", std::ios::binary) << script;
    std::ofstream(parts / "ieee14_training.tsb", std::ios::binary) << tsb;
    std::vector<std::string> files;
    for (const char* name : {"ieee14_training.kyb", "ieee14_training.kyd"}) {
      fs::copy_file(source / name, parts / name, fs::copy_options::overwrite_existing);
      files.push_back((parts / name).string());
    }
    files.push_back((parts / "ieee14_training.tsb").string());
    files.push_back((parts / "OPENKYP.SCP").string());
    std::string error;
    EXPECT_TRUE(WriteProjectArchive(file.string(), files, error)) << error;
  };
  const std::string script = bytes(source / "OPENKYP.SCP");
  const std::string tsb = bytes(source / "ieee14_training.tsb");
  // The subscription to the line's schedule names one the file does not hold (the same
  // length, so that the record's counts stay right).
  std::string orphan = tsb;
  const std::string line = "LINE_1_5_STATUS";
  ASSERT_NE(orphan.rfind(line), std::string::npos);
  orphan.replace(orphan.rfind(line), line.size(), "LINE_1_5_STATUZ");
  const std::vector<TCase> cases = {
      {"damaged",
       [&](const fs::path& file) {
         std::string kyp = bytes(Project());
         kyp.resize(kyp.size() / 2);
         std::ofstream(file, std::ios::binary) << kyp;
       },
       " is damaged: nothing was extracted."},
      {"no oneline",
       [&](const fs::path& file) {
         archive(file, "INITIALIZATION\nCASE KYB \"ieee14_training.kyb\"\nONELINE \"missing.kyd\"\nEND\n", tsb);
       },
       "does not hold the file of its record ONELINE \"missing.kyd\" (OPENKYP.SCP)"},
      {"no schedule", [&](const fs::path& file) { archive(file, script, orphan); },
       "names the schedule \"LINE_1_5_STATUZ\", which the file does not hold"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path where = folder_ / "refused" / c.Name;
    fs::create_directories(where);
    const fs::path file = where / "training.kyp";
    c.Make(file);
    window_->SetFileDialog([file](const TKyMainWindow::TFileDialogRequest&) {
      TKyMainWindow::TFileDialogAnswer answer;
      answer.FileName = QString::fromStdString(file.string());
      return std::optional<TKyMainWindow::TFileDialogAnswer>(answer);
    });
    sink_.boxes.clear();
    ASSERT_TRUE(Press("mnuOpenProject"));
    EXPECT_EQ(GetPowerSystem(), open);
    EXPECT_EQ(GetPowerSystem()->Buses().size(), 14U);
    ASSERT_FALSE(sink_.boxes.empty());
    std::string said;
    for (const auto& box : sink_.boxes) said += WideToUTF8(box.Text) + "\n";
    EXPECT_NE(said.find(file.string()), std::string::npos) << said;
    EXPECT_NE(said.find(c.Said), std::string::npos) << said;
  }
}

// Inserting a subscription in the time-step window opens the subscription dialog, which
// lists the generators by bus number and ID.
TEST_F(TrainingJourney, TheSubscriptionDialogListsGeneratorsByBusAndID) {
  TKyStringGridPS* grid = PausedPracticeSubscriptions();
  ASSERT_NE(grid, nullptr);
  std::string first = "no dialog";
  ky::testing::WhenModal([&first](QWidget* modal) {
    if (auto* dialog = dynamic_cast<TfrmSchedSubscription*>(modal)) {
      first = dialog->ObjectList()->itemText(0).toStdString();
      dialog->reject();
    } else if (auto* other = dynamic_cast<QDialog*>(modal)) {
      other->reject();
    }
  });
  grid->DoInsert();
  ASSERT_FALSE(GetPowerSystem()->Gens().empty());
  const TGen* gen = GetPowerSystem()->Gens().front();
  EXPECT_EQ(first, std::to_string(gen->GetBus()->GetBusNum()) + ", " + TrimBlank(gen->GetID()));
}

// "Select/View Objects" of the subscription dialog opens the picker on the case's generator
// chooser, the only page shown; every generator picked there makes the dialog's entry for
// several objects.
TEST_F(TrainingJourney, TheSubscriptionPickerChoosesGeneratorsInTheCasesChooser) {
  TKyStringGridPS* grid = PausedPracticeSubscriptions();
  ASSERT_NE(grid, nullptr);
  const int gens = static_cast<int>(GetPowerSystem()->Gens().size());
  ASSERT_GT(gens, 1);
  QStringList pages;
  int listed = -1;
  int picked = -1;
  std::string entry = "no dialog";
  ky::testing::WhenModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<TfrmSchedSubscription*>(modal);
    if (!dialog) {
      if (auto* other = dynamic_cast<QDialog*>(modal)) other->reject();
      return;
    }
    ky::testing::WhenModal([&](QWidget* inner) {
      auto* picker = dynamic_cast<TfrmAddSubscribers*>(inner);
      if (!picker) {
        if (auto* other = dynamic_cast<QDialog*>(inner)) other->reject();
        return;
      }
      for (int t = 0; t < picker->Pages()->count(); ++t)
        if (picker->Pages()->isTabVisible(t)) pages << picker->Pages()->tabText(t);
      listed = picker->Chooser()->GetFirstListStrings().Count();
      picker->Chooser()->btnSelectAll->click();
      picker->AddButton()->click();
      picked = picker->Picked()->count();
      SnapshotOf(picker, "training_subscription_picker");
      picker->accept();
    });
    dialog->SelectViewObjectsClick();
    entry = dialog->ObjectList()->currentText().toStdString();
    dialog->reject();
  });
  grid->DoInsert();
  EXPECT_EQ(pages, QStringList{"Gens"});
  EXPECT_EQ(listed, gens);
  EXPECT_EQ(picked, gens);
  EXPECT_EQ(entry, "Multiple Objects (" + std::to_string(gens) + ")");
}

}  // namespace training_journey
}  // namespace ky
