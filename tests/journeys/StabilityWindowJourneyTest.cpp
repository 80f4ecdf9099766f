// A user sets up a stability study in the run window itself: the four-machine case and its
// dynamics are opened, "Transient Stability..." opens the window, the option pages set a
// 1 ms step, a 2 s end time, every tenth step saved, all results saved and the swing equation
// without speed effects, the event dialog (from "Insert Event") adds the bolted fault at bus 8
// from 1.0 s to 1.1 s, "Save in KYX Format" writes the engine's input, and Run runs the study.
// The results are, bit for bit, those of the same run made by the script words.
#include "journeys/JourneyTestCase.h"

#include <string_view>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QMdiArea>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QTreeWidget>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/generators/forms/GenDisplayOptions.h"
#include "dialogs/loads/forms/LoadRunTimeOptions.h"
#include "network/buses/BusLoad.h"
#include "stability/engine/LoadModels.h"
#include "stability/forms/TSIndMotorForm.h"
#include "stability/forms/TSLoadModelPages.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/forms/TSGenModelPages.h"
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSModelLists.h"
#include "ui/forms/RootDialogNonKyForm.h"
#include "ui/forms/UpDownEdit.h"
#include "dialogs/forms/ModalRunner.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "script/TransientStabilityData.h"
#include "dialogs/dclines/forms/DCLineDisplayOptions.h"
#include "network/dc/DCLine.h"
#include "stability/forms/TSDCLineModelPage.h"
#include "stability/forms/TSDataForm.h"
#include "stability/forms/TSModelGrids.h"
#include "stability/forms/TSEventDialog.h"
#include "stability/run/TSGenModelEditing.h"
#include "stability/forms/TSMainForm.h"
#include "stability/forms/TSNetworkGrids.h"
#include "grids/forms/KyGridContainerForm.h"
#include "grids/forms/KyStringGridView.h"
#include "stability/records/TSModelLists.h"
#include "foundation/StringClass.h"
#include "stability/plots/TSPlots.h"
#include "plots/forms/PlotDesigner.h"
#include "objects/FieldTypeTable.h"
#include "stability/records/TSAttachments.h"
#include "ui/forms/MultChoice.h"
#include "plots/PlotModel.h"
#include "plots/forms/PlotWindows.h"
#include "plots/grids/PlotGrids.h"
#include <QComboBox>
#include <QListWidget>
#include "stability/forms/TSGenInfoDialog.h"
#include "stability/forms/TSBlockDiagram.h"
#include <QElapsedTimer>
#include <QPdfDocument>
#include <QPdfSelection>
#include "stability/forms/TSGenSMIBDialog.h"
#include "stability/forms/TSSaveNagDialog.h"
#include "stability/forms/TSResultGrids.h"
#include "stability/forms/TSStateGrids.h"
#include "stability/run/TSMapPowerSystem.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "stability/forms/TSEigenGrids.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSStudy.h"
#include "stability/run/TSEventKinds.h"
#include "stability/forms/TSEventGrid.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"
#include "support/TestTempPath.h"
#include <QGuiApplication>
#include <QScreen>

namespace ky {
namespace stability_window_journey {

namespace fs = std::filesystem;

class StabilityWindowJourney : public test::JourneyTestCase {
 protected:
  template <class W>
  static W* Find(QWidget& form, const char* name) {
    W* w = form.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The widget as drawn at the device pixel ratios 1 and 2, "<name>_1x.png" and "_2x.png".
  static void Pictures(QWidget& widget, const std::string& name) {
    for (qreal ratio : {1.0, 2.0}) {
      QPixmap picture(widget.size() * ratio);
      picture.setDevicePixelRatio(ratio);
      widget.render(&picture);
      const fs::path file =
          ky::test::TestFolder() / (name + "_" + std::to_string(static_cast<int>(ratio)) + "x.png");
      fs::create_directories(file.parent_path());
      EXPECT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));
    }
  }
  // Every cell the grid's view shows (the rows in view) holds its text whole.
  static void ExpectWholeCells(QWidget& page, const char* what) {
    auto* view = page.findChild<TKyStringGridView*>();
    ASSERT_NE(view, nullptr) << what;
    TKyStringGrid& grid = view->Grid();
    ASSERT_GT(grid.RowCount(), 1) << what;
    const QFontMetrics metrics(view->font());
    for (int r = 1; r < std::min(grid.RowCount(), 12); ++r)
      for (int c = 1; c < std::min(grid.ColCount(), 12); ++c) {
        const QString text = QString::fromStdString(std::string(TrimBlankView(grid.CellText(r, c))));
        EXPECT_LE(metrics.horizontalAdvance(text), view->columnWidth(c))
            << what << " row " << r << " column " << c << ": " << text.toStdString();
      }
  }
  // The generator's dialog as a grid's Show Dialog opens it, worked by Inside on its
  // "Stability" page while the modal runner shows it (true: the dialog is left by OK);
  // Insert's model-type chooser takes the type Inserting names when it opens (its PTI form
  // where the chooser lists that one, the BPA cards once "BPA" is ticked). Answers how often
  // the dialog opened.
  int WorkGeneratorDialog(TPowerSystem& ps, TGen& gen, const char* const& inserting,
                          const std::function<bool(TGenDisplayOptions&, TGenTSOptionsBasic&)>& inside) {
    int opened = 0;
    const TModalRunner former = SetModalRunner([&](QDialog& dialog) {
      if (auto* chooser = qobject_cast<TGenTSModelTypeDlg*>(&dialog)) {
        if (std::string_view(inserting).rfind("BPA_", 0) == 0)
          if (auto* bpa = chooser->findChild<QCheckBox*>(QStringLiteral("tntcbShowModelsSupportedByBPA"))) bpa->setChecked(true);
        QList<QTreeWidgetItem*> items;
        for (const QString& text : {QString::fromLatin1(inserting), QString::fromLatin1(inserting) + QStringLiteral("_PTI")})
          if (items.isEmpty()) items = chooser->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_FALSE(items.isEmpty()) << inserting;
        if (items.isEmpty()) return static_cast<int>(QDialog::Rejected);
        chooser->Tree()->setCurrentItem(items.front());
        return static_cast<int>(QDialog::Accepted);
      }
      auto* options = qobject_cast<TGenDisplayOptions*>(&dialog);
      if (options == nullptr) return static_cast<int>(QDialog::Rejected);
      ++opened;
      auto* page = options->findChild<TGenTSOptionsBasic*>();
      EXPECT_NE(page, nullptr);
      if (page == nullptr) return static_cast<int>(QDialog::Rejected);
      options->show();
      options->Pages()->setCurrentWidget(page);
      const bool accepted = inside(*options, *page);
      options->hide();
      return static_cast<int>(accepted ? QDialog::Accepted : QDialog::Rejected);
    });
    TKyCaseDialogRequest request;
    request.Dialog = std::string(case_dialog::GenOptions);
    request.Case = &ps;
    request.Record = &gen;
    KyCaseGridHooks().ShowDialog(request);
    SetModalRunner(former);
    return opened;
  }
  // The window of the open case through the ribbon in Run mode.
  void OpenStabilityWindow(TTSMainFrm*& form) {
    ASSERT_TRUE(Press("dxBarBtnRunMode"));
    ASSERT_TRUE(Press("dxBarLargeButtonTransientStability"));
    for (QWidget* open : window_->CaseToolWindows())
      if (auto* f = qobject_cast<TTSMainFrm*>(open)) form = f;
    ASSERT_NE(form, nullptr);
  }
  // The case with its dynamics, and its window.
  void OpenWindow(TPowerSystem*& ps, TTSMainFrm*& form) {
    ASSERT_NO_FATAL_FAILURE(ps = OpenKundurWithDynamics());
    ASSERT_NE(ps, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenStabilityWindow(form));
  }
  // The screen the journey runs on, as "1280x800x2" (width, height, pixel ratio).
  static void Click(QWidget& form, const char* group, int item) {
    auto* box = Find<QGroupBox>(form, group);
    box->findChildren<QRadioButton*>().value(item)->click();
  }
};

TEST_F(StabilityWindowJourney, TheStudySetUpOnTheWindowsPagesRunsAsTheScriptRunsIt) {
  TPowerSystem* ps = nullptr;
  TTSMainFrm* form = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWindow(ps, form));
  TTSSolution& solution = ps->TSSolution();

  // The option pages.
  Find<QDoubleSpinBox>(*form, "eEndTime")->setValue(2.0);
  Click(*form, "radioTimeStepUnits", 0);
  Find<QDoubleSpinBox>(*form, "eTimeStep")->setValue(0.001);
  form->SelectStep(form->Page("tabSheetPowerSystemModel"));
  auto* swing = Find<QCheckBox>(*form, "checkIgnoreSpeedInSwing");
  if (!swing->isChecked()) swing->click();
  Find<QDoubleSpinBox>(*form, "spinKySolutionTolerance")->setValue(0.001);  // MVA
  // The page offers both speed switches, each with its own box; the stator's stays off here.
  EXPECT_FALSE(Find<QCheckBox>(*form, "checkIgnoreSpeedInStatorVoltage")->isChecked());
  EXPECT_TRUE(form->grab().save(
      QString::fromStdString((ky::test::TestFolder() / "stability_window_power_system.png").string()),
      "PNG"));
  form->SelectStep(form->Page("tabSheetResultsToSave"));
  Find<QSpinBox>(*form, "spinTimeStepsPerSave")->setValue(10);
  Click(*form, "radioSaveOption", 1);
  Click(*form, "radioSaveOption", 0);
  EXPECT_EQ(solution.Options().TimeStep, 1000);
  EXPECT_FALSE(solution.Options().UseCyclesForTimeStep);
  EXPECT_TRUE(solution.Options().IgnoreSpeedEffects);
  EXPECT_EQ(solution.Options().SaveResultsTimeStepsPerSave, 10);
  EXPECT_EQ(MinuteMicrosToSeconds(solution.Options().EndTime), 2.0);
  EXPECT_FLOAT_EQ(solution.Options().ConvergenceTol, 0.00001F);

  // The events: "Insert Event" opens the dialog, which inserts the fault and its clearing.
  form->SelectStep(form->Page("tabSheetSimulationControl"));
  int dialogs = 0;
  const TModalRunner former = SetModalRunner([&](QDialog& dialog) {
    auto* events = qobject_cast<TTSEventDialog*>(&dialog);
    if (events == nullptr) return static_cast<int>(QDialog::Rejected);
    ++dialogs;
    events->SetObjectType(TTSEventObjectType::Bus);
    events->Chooser().SelectObject(ps->GetBusByNumber(8));
    events->SetEventType("Apply Fault");
    events->SetSubAction(1);  // with impedance
    events->SetActionFieldIndex(0);
    events->SetSeconds(1.0);
    events->SetValue(1, 0.0);
    events->SetValue(2, 0.0001);
    EXPECT_TRUE(events->SaveEvent());
    events->SetEventType("Clear Fault");
    events->SetSeconds(1.1);
    EXPECT_TRUE(events->InsertEvent());
    events->show();
    events->adjustSize();
    QApplication::processEvents();
    const fs::path picture = ky::test::TestFolder() / "stability_event_dialog.png";
    fs::create_directories(picture.parent_path());
    EXPECT_TRUE(events->grab().save(QString::fromStdString(picture.string()), "PNG"));
    events->hide();
    return static_cast<int>(QDialog::Accepted);
  });
  Find<QPushButton>(*form, "btnInsertEvent")->click();
  SetModalRunner(former);
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(solution.Events().Count(), 2);
  const TTSEventObject& fault = *solution.Events().Get(1);
  EXPECT_EQ(fault.Action, TTSEventAction::ImpedanceFault);
  EXPECT_EQ(fault.SubCode, KyTSFault3Phase);
  EXPECT_EQ(fault.GetValue(1), 0.0);
  EXPECT_EQ(fault.GetValue(2), 0.0001);
  EXPECT_EQ(fault.GetTime(), 1.0);
  EXPECT_EQ(solution.Events().Get(2)->ActionText(), "CLEARFAULT");

  // "Save in KYX Format" writes the engine's input stream of the case.
  const fs::path folder = ky::test::TestFolder() / "stability_window";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  form->ChooseFile = [&](const TTSFileRequest& request) {
    EXPECT_EQ(request.Title, "Transient Stability Save Dialog");
    return (folder / "kundur.kyx").string();
  };
  form->SelectStep(form->Page("tabSheetGeneral"));
  Find<QPushButton>(*form, "btnSaveKYX")->click();
  {
    std::ifstream in(folder / "kundur.kyx", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TKyMemoryStream stream;
    std::string error;
    ASSERT_TRUE(solution.WriteTxInputStream(stream, 230, false, error)) << error;
    EXPECT_TRUE(bytes == std::string(reinterpret_cast<const char*>(stream.Bytes().data()), stream.Bytes().size()));
  }
  const fs::path picture = ky::test::TestFolder() / "stability_window_general.png";
  EXPECT_TRUE(form->grab().save(QString::fromStdString(picture.string()), "PNG"));

  // Run from the window.
  form->SelectStep(form->Page("tabSheetSimulationControl"));
  auto* run = Find<QPushButton>(*form, "btnTSRun");
  ASSERT_TRUE(run->isEnabled());
  run->click();
  QApplication::processEvents();
  ASSERT_NE(solution.Results(), nullptr);
  EXPECT_GT(solution.Results()->TimePointCount(), 200);  // every 10th of 2000 steps
  const std::string fromWindow = TSResultsTableText(*solution.Results());
  Snapshot("stability_window_run");
  // The results' time values and events show the store.
  form->SelectStep(form->Page("tabSheetTimeValues"));
  QApplication::processEvents();
  EXPECT_EQ(form->TimeValuesGrid().RowCount() - 1, solution.Results()->TimePointCount());
  EXPECT_EQ(form->TimeValuesGrid().ColCount() - 2, solution.Results()->ColumnCount());
  Click(*form, "radioTimeResultsGroup", 1);
  EXPECT_EQ(solution.Options().GroupResultsBy, 1);
  EXPECT_EQ(form->TimeValuesGrid().ColCount() - 2, solution.Results()->ColumnCount());
  for (const char* page : {"tabSheetTimeValues", "tabSheetResultEvents"}) {
    form->SelectStep(form->Page(page));
    QApplication::processEvents();
    Pictures(*form, page);
  }
  EXPECT_EQ(form->ResultEventGrid().RowCount() - 1, solution.Results()->EventCount());
  ExpectWholeCells(*form->Page("tabSheetResultEvents"), "the events");

  // The same study by the script words (the swing option, which has no field, stays set).
  const fs::path script = folder / "study.aux";
  std::ofstream(script) << "SCRIPT Study\n{\n"
                           "SetData(Transient_Options, [EndTime, TimeStep, TSOSaveResultsTimeStepsPerSave], "
                           "[2, 0.001, 10]);\n"
                           "TSAddEvent(1.0, \"Bus 8\", \"FAULT 3PB IMPEDANCE 0 0.0001\");\n"
                           "TSAddEvent(1.1, \"Bus 8\", \"CLEARFAULT\");\n"
                           "TSRun(2);\n}\n";
  solution.ReleaseResults();
  TKyGenericDataModel* model = ps;
  std::string error;
  ASSERT_TRUE(LoadAuxFile(script.string(), model, KyAuxFileKindAux, nullptr, error)) << error;
  ASSERT_NE(solution.Results(), nullptr);
  EXPECT_EQ(solution.Events().Count(), 2);
  EXPECT_TRUE(TSResultsTableText(*solution.Results()) == fromWindow);
}

// Events a script adds while the window is open, and the events a run used, are listed on
// "Simulation Control"; the event dialog opened on them keeps its size whatever event or
// object type it shows, and its place, from one opening to the next.
TEST_F(StabilityWindowJourney, TheEventsListShowsTheStoredEventsAndTheEventDialogKeepsItsPlaceAndSize) {
  TPowerSystem* ps = nullptr;
  TTSMainFrm* form = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWindow(ps, form));
  TTSSolution& solution = ps->TSSolution();
  form->SelectStep(form->Page("tabSheetSimulationControl"));
  ASSERT_EQ(form->EventGrid().RecordCount(), 0);
  // A script run as File > Load Auxiliary runs it: the window's list shows its events.
  const fs::path script = ky::test::TestFolder() / "stability_events.aux";
  fs::create_directories(script.parent_path());
  std::ofstream(script) << "SCRIPT Events\n{\nTSAddEvent(1.0, \"Bus 8\", \"FAULT 3PB SOLID\");\n"
                           "TSAddEvent(1.1, \"Bus 8\", \"CLEARFAULT\");\n}\n";
  TKyGenericDataModel* model = ps;
  std::string error;
  ASSERT_TRUE(LoadAuxFile(script.string(), model, KyAuxFileKindAux, nullptr, error)) << error;
  window_->RefreshAllDisplays();
  EXPECT_EQ(form->EventGrid().RecordCount(), 2);
  // An event the case gets otherwise shows once a run (refused here) used the list.
  ASSERT_NE(solution.Events().FindOrAddByText(*ps, "1.2", "Gen 1 1", "OPEN"), nullptr);
  Find<QPushButton>(*form, "btnTSRun")->click();
  QApplication::processEvents();
  ASSERT_EQ(solution.Events().Count(), 3);
  EXPECT_EQ(form->EventGrid().RecordCount(), 3);
  EXPECT_NE(form->EventGrid().GetCellText(1, 2).find("8"), std::string::npos) << form->EventGrid().GetCellText(1, 2);
  QApplication::processEvents();
  Pictures(*form, "stability_window_events_" + ScreenName());

  // The dialog on the first event, then on a new one: one size for every object type, and
  // the place and size it was left at.
  std::vector<QRect> opened;
  const auto open = [&](const std::function<void()>& command, bool moveIt) {
    WithModal(command, [&](QWidget& shown) {
      auto* dialog = qobject_cast<TTSEventDialog*>(&shown);
      ASSERT_NE(dialog, nullptr);
      QApplication::processEvents();
      opened.push_back(dialog->geometry());
      for (TTSEventObjectType type : {TTSEventObjectType::Generator, TTSEventObjectType::Line,
                                      TTSEventObjectType::Load, TTSEventObjectType::Bus}) {
        dialog->SetObjectType(type);
        QApplication::processEvents();
        EXPECT_EQ(dialog->size(), opened.back().size()) << static_cast<int>(type);
        // Nothing is squeezed below what its controls need.
        EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width()) << static_cast<int>(type);
        EXPECT_GE(dialog->height(), dialog->minimumSizeHint().height()) << static_cast<int>(type);
      }
      if (moveIt) {
        // Moved and made larger by the user, on the screen below the ribbon (where the program
        // keeps every window it opens).
        const QRect work = KyWindowWorkArea(*dialog);
        QRect moved = opened.back().translated(30, 20).adjusted(0, 0, 40, 30);
        moved.setSize(moved.size().boundedTo(work.size()));
        moved.moveRight(std::min(moved.right(), work.right()));
        moved.moveBottom(std::min(moved.bottom(), work.bottom()));
        dialog->setGeometry(moved);
        QApplication::processEvents();
        opened.back() = dialog->geometry();
        Pictures(*dialog, "stability_event_dialog_" + ScreenName());
      }
    });
  };
  form->EventGrid().SetCurrentCell(1, 1);
  open([&] { form->EventGrid().DoShowDialog(); }, true);
  open([&] { Find<QPushButton>(*form, "btnInsertEvent")->click(); }, false);
  ASSERT_EQ(opened.size(), 2U);
  EXPECT_EQ(opened[1], opened[0]) << opened[1].x() << "," << opened[1].y() << " " << opened[1].width() << "x"
                                  << opened[1].height() << " against " << opened[0].x() << "," << opened[0].y() << " "
                                  << opened[0].width() << "x" << opened[0].height();
}

// With the program's default step of 0.02 s the four-machine data are refused: the box names
// each machine as the log does and says which value to change and to what; at that step the
// run goes, and with "Save All Results" as it stands (never clicked) it stores every
// element's results. "Save Specified Results" with nothing chosen says that nothing is saved.
TEST_F(StabilityWindowJourney, ARefusedStepIsNamedWithTheStepThatPassesAndSaveAllResultsSavesResults) {
  TPowerSystem* ps = nullptr;
  TTSMainFrm* form = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWindow(ps, form));
  TTSSolution& solution = ps->TSSolution();
  ASSERT_EQ(solution.Options().TimeStep, 20000);  // 0.02 s, the default
  ASSERT_EQ(solution.Options().SaveResultsOption, 0);
  test::TRecordingLog log;
  IKyLogSink* former = SetKyLogSink(&log);
  sink_.boxes.clear();
  Find<QPushButton>(*form, "btnTSRun")->click();
  QApplication::processEvents();
  SetKyLogSink(former);
  EXPECT_EQ(solution.Results(), nullptr);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  const std::string box = WideToUTF8(sink_.boxes.front().Text);
  EXPECT_NE(box.find("change the Time Step on the Simulation Control page from 0.02 s to 0.0125 s or less"),
            std::string::npos)
      << box;
  // Every machine the log names is named alike in the box.
  int named = 0;
  for (const std::string& line : log.lines)
    if (line.find("Machine Model: GENROU: Parameter Tdopp") != std::string::npos) {
      ++named;
      EXPECT_NE(box.find(line), std::string::npos) << line << "\n" << box;
    }
  EXPECT_EQ(named, 4);
  Pictures(*form, "stability_window_refused_step_" + ScreenName());

  // The step the box gives runs, and stores results without a click on "Save All Results".
  Find<QDoubleSpinBox>(*form, "eEndTime")->setValue(0.1);
  Find<QDoubleSpinBox>(*form, "eTimeStep")->setValue(0.0125);
  Find<QPushButton>(*form, "btnTSRun")->click();
  QApplication::processEvents();
  ASSERT_NE(solution.Results(), nullptr);
  EXPECT_GT(solution.Results()->TimePointCount(), 5);
  EXPECT_GT(solution.Results()->ColumnCount(), 0);
  const std::string size = ScreenName();
  form->SelectStep(form->Page("tabSheetTimeValues"));
  QApplication::processEvents();
  EXPECT_TRUE(form->grab().save(
      QString::fromStdString((ky::test::TestFolder() / ("stability_window_" + size + ".png")).string()),
      "PNG"));

  // Nothing chosen to save: the run says so.
  form->SelectStep(form->Page("tabSheetResultsToSave"));
  Click(*form, "radioSaveOption", 1);
  form->SelectStep(form->Page("tabSheetSimulationControl"));
  log.lines.clear();
  former = SetKyLogSink(&log);
  Find<QPushButton>(*form, "btnTSRun")->click();
  QApplication::processEvents();
  SetKyLogSink(former);
  EXPECT_TRUE(log.Has("This run saves no time values: no field of any element is chosen")) << log.lines.size();
}

// After a run with a fault the user looks at what it left: the generators' and buses'
// extremes on the results' "Minimum/Maximum Values", the engine's present states on
// "States/Manual Control", then runs the SMIB eigen analysis and opens the SMIB dialog of the
// first generator from the eigenvalue grid's menu, steps to the next generator and closes it
// with OK.
TEST_F(StabilityWindowJourney, TheRunsExtremesStatesAndEigenvaluesShowOnTheirPages) {
  TPowerSystem* ps = nullptr;
  TTSMainFrm* form = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWindow(ps, form));
  TTSSolution& solution = ps->TSSolution();
  ASSERT_NE(solution.Events().FindOrAddByText(*ps, "0.2", "Bus 8", "FAULT 3PB SOLID"), nullptr);
  ASSERT_NE(solution.Events().FindOrAddByText(*ps, "0.25", "Bus 8", "CLEARFAULT"), nullptr);
  Find<QDoubleSpinBox>(*form, "eEndTime")->setValue(1.0);
  Click(*form, "radioTimeStepUnits", 0);
  Find<QDoubleSpinBox>(*form, "eTimeStep")->setValue(0.002);
  form->SelectStep(form->Page("tabSheetResultsToSave"));
  Click(*form, "radioSaveOption", 1);
  Click(*form, "radioSaveOption", 0);
  form->SelectStep(form->Page("tabSheetSimulationControl"));
  Find<QPushButton>(*form, "btnTSRun")->click();
  QApplication::processEvents();
  ASSERT_NE(solution.Results(), nullptr);
  // The case reaches the window's map.
  ASSERT_EQ(solution.EngineMap(), &form->Setup().Map());

  form->SelectStep(form->Page("tabSheetMinMax"));
  QApplication::processEvents();
  EXPECT_EQ(form->GenMinMaxGrid().RecordCount(), ps->GenCount());
  const auto& first = dynamic_cast<const TKyTXGen&>(*form->GenMinMaxGrid().GetRecord(1));
  EXPECT_TRUE(first.Summary.Recorded);
  EXPECT_LT(first.Summary.MinimumAngle, first.Summary.MaximumAngle);
  Pictures(*form, "stability_minmax");

  form->SelectStep(form->Page("tabSheetPresentStates"));
  QApplication::processEvents();
  EXPECT_EQ(form->AllStateGrid().RecordCount(), form->Setup().Map().StateCount());
  EXPECT_GT(form->AllStateGrid().RecordCount(), 0);
  Pictures(*form, "stability_states");
  // A generator row's Show Dialog: its "Terminal and State " tab shows the engine's machine states.
  int opened = 0;
  TModalRunner former = SetModalRunner([&](QDialog& dialog) {
    auto* info = qobject_cast<TGenTSOptions*>(&dialog);
    if (info == nullptr) return static_cast<int>(QDialog::Rejected);
    ++opened;
    info->Pages().SelectKindPage(std::nullopt, true);
    EXPECT_FALSE(Find<QLineEdit>(*info, "eTermPowerP")->text().trimmed().isEmpty());
    Find<QTabWidget>(*info, "pageStateValues")->setCurrentIndex(1);
    info->show();
    QApplication::processEvents();
    Pictures(*info, "stability_generator_terminal_values");
    Find<QTabWidget>(*info, "pageStateValues")->setCurrentIndex(2);  // the machine's states
    EXPECT_EQ(Find<QLineEdit>(*info, "emodelType")->text(), QStringLiteral("GENROU"));
    EXPECT_FALSE(Find<QLineEdit>(*info, "editSV1")->text().trimmed().isEmpty());
    info->show();
    QApplication::processEvents();
    Pictures(*info, "stability_generator_states");
    info->hide();
    return static_cast<int>(QDialog::Rejected);
  });
  form->GenStateGrid().SetCurrentCell(1, 1);
  form->GenStateGrid().DoShowDialog();
  SetModalRunner(former);
  EXPECT_EQ(opened, 1);

  form->SelectStep(form->Page("tabSheetEigenAnalysis"));
  Find<QPushButton>(*form, "btnEigenAnalysis")->click();
  QApplication::processEvents();
  TKyTSGenEigenAnalysisGrid& eigen = form->EigenGrid();
  EXPECT_GT(eigen.EigenvalueColumnCount, 0);
  EXPECT_NE(Find<QLineEdit>(*form, "eEigenValueAnalysisTimeStamp")->text(), QStringLiteral("Not Run"));
  Pictures(*form, "stability_smib_page");

  int shown = 0;
  former = SetModalRunner([&](QDialog& dialog) {
    auto* smib = qobject_cast<TGenSMIBDialog*>(&dialog);
    if (smib == nullptr) return static_cast<int>(QDialog::Rejected);
    ++shown;
    EXPECT_EQ(smib->Slot(), 1);
    EXPECT_GT(smib->ValuesGrid().RecordCount(), 0);
    smib->show();
    QApplication::processEvents();
    Pictures(*smib, "stability_smib_general");
    for (int tab : {1, 2}) {
      smib->Pages()->setCurrentIndex(tab);
      QApplication::processEvents();
      Pictures(*smib, tab == 1 ? "stability_smib_matrix" : "stability_smib_eigenvalues");
    }
    smib->SpinUp();
    EXPECT_EQ(smib->Slot(), 2);
    smib->hide();
    smib->OKClick();
    return smib->result();
  });
  eigen.SetCurrentCell(1, 1);
  TKyMenuItem* item = eigen.MenuItem("TSShowSMIBDialog");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(WideToUTF8(item->Caption), "Show SMIB Dialog");
  item->Command();
  SetModalRunner(former);
  EXPECT_EQ(shown, 1);

  // The present state goes to the power flow; Save As then asks first, and Cancel saves
  // nothing (no file dialog follows) and keeps the option.
  form->SelectStep(form->Page("tabSheetSimulationControl"));
  Find<QPushButton>(*form, "btnTransferToKy")->click();
  ASSERT_TRUE(form->Setup().HoldsTransferredValues());
  int asked = 0, files = 0;
  former = SetModalRunner([&](QDialog& dialog) {
    if (auto* nag = qobject_cast<TTSSaveNagDialog*>(&dialog)) {
      ++asked;
      nag->show();
      QApplication::processEvents();
      Pictures(*nag, "stability_save_confirmation");
      nag->hide();
      return static_cast<int>(QDialog::Rejected);
    }
    ++files;
    return static_cast<int>(QDialog::Rejected);
  });
  window_->SetFileDialog([&](const TKyMainWindow::TFileDialogRequest&) {
    ++files;
    return std::optional<TKyMainWindow::TFileDialogAnswer>();
  });
  ASSERT_TRUE(Press("SaveAs1"));
  SetModalRunner(former);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(files, 0);
  EXPECT_EQ(solution.Options().SaveConfirmation, 0);
}

// A run's results stored in the case file (the General page's storage choice), the case saved
// and opened again: the window of the case read again shows the stored run's extremes on
// "Minimum/Maximum Values", every generator's and bus's as the run left them.
TEST_F(StabilityWindowJourney, ACaseSavedWithItsResultsShowsTheirExtremesWhenOpenedAgain) {
  TPowerSystem* ps = nullptr;
  TTSMainFrm* form = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWindow(ps, form));
  TTSSolution& solution = ps->TSSolution();
  ASSERT_NE(solution.Events().FindOrAddByText(*ps, "0.2", "Bus 8", "FAULT 3PB SOLID"), nullptr);
  ASSERT_NE(solution.Events().FindOrAddByText(*ps, "0.25", "Bus 8", "CLEARFAULT"), nullptr);
  Find<QDoubleSpinBox>(*form, "eEndTime")->setValue(1.0);
  Click(*form, "radioTimeStepUnits", 0);
  Find<QDoubleSpinBox>(*form, "eTimeStep")->setValue(0.005);
  form->SelectStep(form->Page("tabSheetGeneral"));
  Click(*form, "radioTSStorage", 1);
  ASSERT_EQ(solution.Options().StorageOption, 1);
  form->SelectStep(form->Page("tabSheetResultsToSave"));
  Click(*form, "radioSaveOption", 1);
  Click(*form, "radioSaveOption", 0);
  form->SelectStep(form->Page("tabSheetSimulationControl"));
  Find<QPushButton>(*form, "btnTSRun")->click();
  QApplication::processEvents();
  ASSERT_NE(solution.Results(), nullptr);
  std::vector<std::array<float, 5>> generators;
  for (const auto& g : form->Setup().Map().GenRecords)
    generators.push_back({g->Summary.MinimumAngle, g->Summary.MaximumAngle, g->Summary.MinimumFrequency,
                          g->Summary.MaximumFrequency, g->Summary.InitialAngle});
  ASSERT_EQ(static_cast<int>(generators.size()), ps->GenCount());
  std::vector<float> lowest;
  for (const auto& b : form->Setup().Map().BusRecords) lowest.push_back(b->Summary.MinimumValue);

  const fs::path folder = test::UniqueTempPath("stability_reopen");
  fs::create_directories(folder);
  const std::string file = (folder / "kundur_results.kyb").string();
  window_->SetFileDialog([&](const TKyMainWindow::TFileDialogRequest&) {
    return std::optional<TKyMainWindow::TFileDialogAnswer>({QString::fromStdString(file), 0});
  });
  // Any question on the way (whether to keep the results) is answered yes.
  TModalRunner former = SetModalRunner([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
  ASSERT_TRUE(Press("SaveAs1"));
  SetModalRunner(former);
  ASSERT_TRUE(fs::exists(file));

  ASSERT_TRUE(window_->OpenCaseCommand(file, TypeOfExtension(file)));
  QApplication::processEvents();
  ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  ASSERT_NE(ps->TSSolution().Results(), nullptr);
  TTSMainFrm* again = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenStabilityWindow(again));
  again->SelectStep(again->Page("tabSheetMinMax"));
  QApplication::processEvents();
  ASSERT_EQ(again->GenMinMaxGrid().RecordCount(), ps->GenCount());
  for (int i = 1; i <= ps->GenCount(); ++i) {
    const auto& g = dynamic_cast<const TKyTXGen&>(*again->GenMinMaxGrid().GetRecord(i));
    const std::array<float, 5>& was = generators[static_cast<std::size_t>(i - 1)];
    EXPECT_TRUE(g.Summary.Recorded) << i;
    EXPECT_EQ(g.Summary.MinimumAngle, was[0]) << i;
    EXPECT_EQ(g.Summary.MaximumAngle, was[1]) << i;
    EXPECT_NEAR(g.Summary.MinimumFrequency, was[2], 1e-6) << i;
    EXPECT_NEAR(g.Summary.MaximumFrequency, was[3], 1e-6) << i;
    EXPECT_EQ(g.Summary.InitialAngle, was[4]) << i;
  }
  ASSERT_EQ(again->BusMinMaxGrid().RecordCount(), ps->BusCount());
  for (int i = 1; i <= ps->BusCount(); ++i)
    EXPECT_EQ(dynamic_cast<const TKyTxBus&>(*again->BusMinMaxGrid().GetRecord(i)).Summary.MinimumValue,
              lowest[static_cast<std::size_t>(i - 1)])
        << i;
  Pictures(*again, "stability_minmax_reopened");
  std::error_code ec;
  fs::remove_all(folder, ec);
}

// The generator's dialog (a grid's Show Dialog) has a "Stability" tab with the generator's
// dynamic models: the user edits the governor's first parameter, inserts a compensator among
// the other models, turns it off and on again with its Active box, and saves; a second visit
// that is cancelled leaves the models as they were.
TEST_F(StabilityWindowJourney, TheGeneratorDialogsStabilityTabEditsTheGeneratorsModels) {
  TPowerSystem* ps = nullptr;
  ASSERT_NO_FATAL_FAILURE(ps = OpenKundurWithDynamics());
  ASSERT_NE(ps, nullptr);
  TGen* gen = ps->Gens().front();
  TTSGenericObject* governor = gen->TSModels().Governors.GetActiveModel();
  ASSERT_NE(governor, nullptr);
  const double before = governor->GetParameterValueOnDisplayBase(1);

  const auto visit = [&](bool save) {
    const char* const inserting = "COMP";
    const int opened = WorkGeneratorDialog(*ps, *gen, inserting, [&](TGenDisplayOptions& options, TGenTSOptionsBasic& page) {
      page.Pages()->setCurrentIndex(2);  // "Governors"
      EXPECT_EQ(page.ModelCombo()->currentText().toStdString(), " Active - " + governor->ModelType());
      page.FieldEdit(1)->SetValue(before + 1);
      page.FieldEdit(1)->SetModified(true);
      page.Pages()->setCurrentIndex(4);  // "Other Models": stores the governor's edit
      page.InsertButton()->click();
      page.ActiveBox()->click();
      page.ActiveBox()->click();
      options.resize(900, 640);
      QApplication::processEvents();
      Pictures(options, "generator_stability_tab");
      if (!save) return false;
      options.OKClick();
      return true;
    });
    EXPECT_EQ(opened, 1);
  };
  visit(true);
  EXPECT_FLOAT_EQ(static_cast<float>(governor->GetParameterValueOnDisplayBase(1)), static_cast<float>(before + 1));
  TTSGenericObject* comp = gen->TSModels().Others.FindByModelType("COMP");
  ASSERT_NE(comp, nullptr);
  EXPECT_TRUE(comp->IsActive());
  // The second visit finds the compensator there (the information box says so) and is
  // cancelled: the edits the tab changes stored go in, nothing else.
  sink_.boxes.clear();
  visit(false);
  EXPECT_EQ(gen->TSModels().Others.GetCount(), 1);
  ASSERT_FALSE(sink_.boxes.empty());
  EXPECT_EQ(WideToUTF8(sink_.boxes.front().Text).rfind("A COMP already exists at ", 0), 0U);
  Snapshot("generator_stability_tab");
}

// "Show Block Diagram" on the generator's model pages opens the block-diagram window at the
// page of the model shown: GENROU, EXST1 (inserted), TGOV1, IEEEST (inserted) and the BPA
// cards FM, GI and SI (inserted). The page shown is the one whose own text names the model's
// destination, drawn block by block.
TEST_F(StabilityWindowJourney, TheModelPagesOpenTheBlockDiagramOfTheirModel) {
  TPowerSystem* ps = nullptr;
  ASSERT_NO_FATAL_FAILURE(ps = OpenKundurWithDynamics());
  ASSERT_NE(ps, nullptr);
  TGen* gen = ps->Gens().front();
  // The shipped document, read from a folder of this run's own (the window writes its copy
  // beside it).
  const std::filesystem::path folder = test::UniqueTempPath("block_diagram_journey");
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(std::filesystem::path(KY_BIN_DIR) / "Block Diagrams.pdf", folder / "Block Diagrams.pdf");
  const std::string formerFolder = TfrmTSBlockDiagram::SetDocumentFolder(folder.string());
  QPdfDocument oracle;
  ASSERT_EQ(oracle.load(QString::fromStdString((folder / "Block Diagrams.pdf").string())), QPdfDocument::Error::None);

  struct TStep {
    int Tab;
    const char* Insert;  // the type chosen with Insert; null: the case's model
    const char* Destination;
    const char* Picture;
  };
  const TStep steps[] = {{0, nullptr, "MACHINEMODEL_GENROU", "block_diagram_genrou"},
                         {1, "EXST1", "EXCITER_EXST1_PTI", "block_diagram_exst1"},
                         {2, nullptr, "GOVERNOR_TGOV1", "block_diagram_tgov1"},
                         {3, "IEEEST", "STABILIZER_IEEEST", "block_diagram_ieeest"},
                         {1, "BPA_FM", "EXCITER_BPA_FM", "block_diagram_bpa_fm"},
                         {2, "BPA_GIGATB", "GOVERNOR_BPA_GIGATB", "block_diagram_bpa_gigatb"},
                         {3, "BPA_SI", "STABILIZER_BPA_SI", "block_diagram_bpa_si"}};
  const char* inserting = nullptr;
  const std::uint8_t formerFilter = ModelTypeSupportFilter();
  const int opened = WorkGeneratorDialog(*ps, *gen, inserting, [&](TGenDisplayOptions& options, TGenTSOptionsBasic& page) {
    options.resize(900, 640);
    for (const TStep& step : steps) {
      SCOPED_TRACE(step.Destination);
      page.Pages()->setCurrentIndex(step.Tab);
      if (step.Insert) {
        inserting = step.Insert;
        page.InsertButton()->click();
      }
      page.ShowBlockDiagramClick();
      TfrmTSBlockDiagram* window = page.BlockDiagram();
      EXPECT_NE(window, nullptr);
      if (window == nullptr) continue;
      EXPECT_TRUE(window->isVisible());
      EXPECT_EQ(window->Destination(), step.Destination);
      EXPECT_FALSE(window->NoPageLabel()->isVisible());
      const int shown = window->ShownPage();
      EXPECT_GE(shown, 0);
      EXPECT_TRUE(oracle.getAllText(shown).text().contains(QStringLiteral("Named destination ") +
                                                           QString::fromLatin1(step.Destination)))
          << oracle.getAllText(shown).text().toStdString();
      // Drawn block by block, not as an outline of the model.
      EXPECT_FALSE(oracle.getAllText(shown).text().contains(QStringLiteral("inner blocks are not drawn")));
      EXPECT_EQ(page.BlockDiagramButton()->text(), QStringLiteral("Hide Block Diagram"));
      window->resize(760, 560);
      // The view renders its page on a thread of its own: let it finish before the picture.
      for (QElapsedTimer clock; !clock.isValid() || clock.elapsed() < 1500;) {
        if (!clock.isValid()) clock.start();
        QApplication::processEvents(QEventLoop::AllEvents, 50);
      }
      Pictures(*window, step.Picture);
      page.ShowBlockDiagramClick();  // hides it
      EXPECT_FALSE(window->isVisible());
    }
    return false;
  });
  TfrmTSBlockDiagram::SetDocumentFolder(formerFolder);
  ModelTypeSupportFilter() = formerFilter;
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(sink_.boxes.empty());
}

// A load's dialog (a grid's Show Dialog in Run mode) has a "Stability" tab: the user gives
// the load an induction motor, looks at its torque-speed curve and saves; after a run the
// motor's state row on the window's "All States" grid opens the same dialog on the load's
// terminal and state values.
TEST_F(StabilityWindowJourney, TheLoadDialogsStabilityTabGivesALoadAMotorWhoseStatesShowAfterARun) {
  TPowerSystem* ps = nullptr;
  TTSMainFrm* form = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWindow(ps, form));
  TBusLoad* load = nullptr;
  for (TBus* bus : ps->Buses())
    if (load == nullptr && !bus->Loads().empty()) load = bus->Loads().front();
  ASSERT_NE(load, nullptr);

  int opened = 0, curves = 0;
  TModalRunner former = SetModalRunner([&](QDialog& dialog) {
    if (auto* chooser = qobject_cast<TGenTSModelTypeDlg*>(&dialog)) {
      const auto items = chooser->Tree()->findItems(QStringLiteral("CIM5"), Qt::MatchExactly);
      if (items.isEmpty()) return static_cast<int>(QDialog::Rejected);
      chooser->Tree()->setCurrentItem(items.front());
      return static_cast<int>(QDialog::Accepted);
    }
    if (auto* motor = qobject_cast<TTSInductionMotorForm*>(&dialog)) {
      curves += motor->Curve().Count() == 101 ? 1 : 0;
      motor->show();
      QApplication::processEvents();
      Pictures(*motor, "load_torque_speed_form");
      motor->hide();
      return static_cast<int>(QDialog::Rejected);
    }
    auto* options = qobject_cast<TLoadRunTimeOptions*>(&dialog);
    if (options == nullptr) return static_cast<int>(QDialog::Rejected);
    ++opened;
    auto* page = options->findChild<TLoadTSOptionsBasic*>();
    EXPECT_NE(page, nullptr);
    if (page == nullptr) return static_cast<int>(QDialog::Rejected);
    options->Pages()->setCurrentWidget(page);
    page->InsertButton()->click();
    EXPECT_EQ(page->ModelCombo()->currentText(), QStringLiteral(" Active - CIM5"));
    page->TorqueSpeedButton()->click();
    options->show();
    options->Pages()->setCurrentWidget(page);
    QApplication::processEvents();
    Pictures(*options, "load_stability_tab");
    options->hide();
    options->OKClick();
    return static_cast<int>(QDialog::Accepted);
  });
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::LoadInformation);
  request.Case = ps;
  request.Record = load;
  KyCaseGridHooks().ShowDialog(request);
  SetModalRunner(former);
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(curves, 1);
  ASSERT_NE(load->TSLoadModels().Characteristics.FindByModelType("CIM5"), nullptr);

  Find<QDoubleSpinBox>(*form, "eEndTime")->setValue(0.1);
  Find<QPushButton>(*form, "btnTSRun")->click();
  QApplication::processEvents();
  ASSERT_NE(ps->TSSolution().EngineMap(), nullptr);
  form->SelectStep(form->Page("tabSheetPresentStates"));
  QApplication::processEvents();
  TKyTSAllStateGrid& states = form->AllStateGrid();
  int motorRow = 0;
  for (int row = 1; row <= states.RecordCount() && motorRow == 0; ++row) {
    const auto* state = dynamic_cast<const TKyTxState*>(states.GetRecord(row));
    if (state != nullptr && dynamic_cast<const TTxLoadModel*>(state->Model) != nullptr) motorRow = row;
  }
  ASSERT_GT(motorRow, 0);
  int shown = 0;
  former = SetModalRunner([&](QDialog& dialog) {
    auto* options = qobject_cast<TLoadRunTimeOptions*>(&dialog);
    if (options == nullptr) return static_cast<int>(QDialog::Rejected);
    ++shown;
    auto* page = options->findChild<TLoadTSOptionsBasic*>();
    EXPECT_EQ(page->Pages()->currentWidget(), page->StatesTab());
    EXPECT_FALSE(Find<QLineEdit>(*page, "eVoltMag")->text().trimmed().isEmpty());
    EXPECT_GE(page->ComponentRowsShown(), 1);
    EXPECT_TRUE(page->StateValuePages()->isTabVisible(1));
    options->show();
    QApplication::processEvents();
    Pictures(*options, "load_terminal_values");
    page->StateValuePages()->setCurrentIndex(1);
    EXPECT_FALSE(Find<QLineEdit>(*page, "eIndMotor1Slip")->text().trimmed().isEmpty());
    QApplication::processEvents();
    Pictures(*options, "load_motor_values");
    options->hide();
    return static_cast<int>(QDialog::Rejected);
  });
  states.SetCurrentCell(1, motorRow);
  states.DoShowDialog();
  SetModalRunner(former);
  EXPECT_EQ(shown, 1);
}

// After a run the user builds a plot on the Plots page: buses as the device type, two
// buses, their default field, "Add >> Group Objects"; "Generate Selected Plots" from the
// definition grid opens its window, and the definitions go to an auxiliary file. The
// summary shows the run, and the states page's Y-bus tab the engine's network matrix.
TEST_F(StabilityWindowJourney, ThePlotsPageMakesAPlotOfARunAndTheStatesPageShowsTheYBus) {
  TPowerSystem* ps = nullptr;
  TTSMainFrm* form = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWindow(ps, form));
  TTSSolution& solution = ps->TSSolution();
  Find<QDoubleSpinBox>(*form, "eEndTime")->setValue(0.3);
  Click(*form, "radioTimeStepUnits", 0);
  Find<QDoubleSpinBox>(*form, "eTimeStep")->setValue(0.002);
  form->SelectStep(form->Page("tabSheetResultsToSave"));
  Click(*form, "radioSaveOption", 1);
  Click(*form, "radioSaveOption", 0);
  form->SelectStep(form->Page("tabSheetSimulationControl"));
  Find<QPushButton>(*form, "btnTSRun")->click();
  QApplication::processEvents();
  ASSERT_NE(solution.Results(), nullptr);
  form->SelectStep(form->Page("tabSheetSummary"));
  EXPECT_FALSE(Find<QLineEdit>(*form, "eMaxAngleDiff")->text().trimmed().isEmpty());
  Pictures(*form, "stability_summary");

  form->SelectStep(form->Page("tabSheetPlotDesigner"));
  form->DeviceTypeChooser()->setCurrentIndex(1);  // Bus
  ASSERT_EQ(form->FieldChooser()->selectedItems().size(), 1);
  EXPECT_FALSE(Find<QPushButton>(*form, "btnAddToPlot")->isEnabled());
  form->ObjectChooser()->SetSelectedObjects({ps->GetBus(1), ps->GetBus(2)});
  form->UpdateAddToPlotButtons();
  auto* groupObjects = Find<QPushButton>(*form, "btnAddToPlotGroupByObject");
  ASSERT_TRUE(groupObjects->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(*form, "btnAddToPlotGroupByField")->isEnabled());
  groupObjects->click();
  TKyTSPlotList* list = TSPlotList(solution);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 1);
  TKyPlot* plot = list->Plots()[0].get();
  EXPECT_EQ(plot->SubPlots()[0]->AxisGroups().size(), 2U);
  QApplication::processEvents();
  Pictures(*form, "stability_plot_designer");

  // The definition grid lists it; its row generates the plot's window.
  form->SelectStep(form->Page("tabSheetPlotDefinitionGrids"));
  QApplication::processEvents();
  ASSERT_EQ(form->PlotGrid(0).RecordCount(), 1);
  form->PlotGrid(0).SetSelection({1, 1, 1, 1});
  Find<QPushButton>(*form, "btnGenerateSelectedDesignedPlots")->click();
  ASSERT_NE(form->PlotWindows(), nullptr);
  ASSERT_EQ(form->PlotWindows()->Panels().size(), 1U);
  EXPECT_EQ(form->PlotWindows()->Panels()[0]->Plot(), plot);
  const fs::path file = ky::test::TestFolder() / "stability_plot_definitions";
  fs::create_directories(file.parent_path());
  fs::remove(file.string() + ".aux");
  form->ChooseFile = [&file](const TTSFileRequest& request) {
    EXPECT_EQ(request.Filter, "Korvanto Auxiliary File (*.aux)");
    return file.string();
  };
  Find<QPushButton>(*form, "btnSavePlotDefinitions")->click();
  std::ifstream in(file.string() + ".aux");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("// THE FOLLOWING ARE THE TRANSIENT STABILITY PLOT DEFINITIONS."), std::string::npos);
  EXPECT_NE(text.find("TSPlotSeries"), std::string::npos);
  EXPECT_NE(text.find(plot->Name), std::string::npos);

  // The states page's Y-bus: a row and a column per bus of the network.
  form->SelectStep(form->Page("tabSheetYBus"));
  QApplication::processEvents();
  EXPECT_EQ(form->YBusGrid().RecordCount(), ps->BusCount());
  ExpectWholeCells(*form->Page("tabSheetYBus"), "the Y-bus");
  Pictures(*form, "stability_ybus");

  // The designer's horizontal axis of the plot's sub-plot: "Choose..." of the object takes the
  // object chosen, then "Choose..." of the field lists the object's stored fields, and the one
  // picked becomes the axis variable.
  form->SelectStep(form->Page("tabSheetPlotDesigner"));
  TKySubPlot* sub = plot->SubPlots()[0].get();
  form->Designer()->SelectObject(sub, true);
  QApplication::processEvents();
  ASSERT_NE(form->Designer()->CurrentObject(), nullptr);
  ASSERT_EQ(form->Designer()->CurrentObject()->GetSubPlot(), sub);
  SetTSChooseObjectHook([ps](TPowerSystem&, const std::vector<const TKyObjectClass*>&, TKyObject*& object) {
    object = ps->GetBus(2);
    return true;
  });
  Find<QPushButton>(*form->Designer(), "chooseHorizontalObject")->click();
  EXPECT_EQ(sub->HorizontalObject, ps->GetBus(2));
  const std::string wanted = WideToUTF8(FieldTypeCaption(2229));
  const TModalRunner kept = SetModalRunner([&](QDialog& d) {
    auto* choice = dynamic_cast<TfrmMultipleChoice*>(&d);
    EXPECT_NE(choice, nullptr);
    if (!choice) return int(QDialog::Rejected);
    choice->show();
    QApplication::processEvents();
    const fs::path picture = ky::test::TestFolder() / "stability_axis_variable.png";
    EXPECT_TRUE(choice->grab().save(QString::fromStdString(picture.string()), "PNG"));
    for (int i = 0; choice->List()->Model().SetCurrentRow(i), choice->GetChosenText() != wanted; ++i)
      if (i > 40) return int(QDialog::Rejected);
    return int(QDialog::Accepted);
  });
  Find<QPushButton>(*form->Designer(), "chooseHorizontalField")->click();
  SetModalRunner(kept);
  EXPECT_EQ(sub->HorizontalField, 2229);
  EXPECT_EQ(form->Designer()->findChild<QLineEdit*>(QStringLiteral("horizontalObject"))->text().isEmpty(), false);
  SetTSChooseObjectHook({});
}

// The block-diagram window of a generator's model page opens whole on the screen, beside its
// dialog or, where the dialog stands against the right edge, to its left; it is a tool window
// of the dialog, so it stays in front of the dialog and the main window when the model-type
// chooser of Insert closes or the main window is clicked; and its button says "Hide Block
// Diagram" only while it shows (a tab change lets it go and the button offers it again).
TEST_F(StabilityWindowJourney, TheBlockDiagramWindowOpensInViewInFrontAndItsButtonFollowsIt) {
  TPowerSystem* ps = nullptr;
  ASSERT_NO_FATAL_FAILURE(ps = OpenKundurWithDynamics());
  ASSERT_NE(ps, nullptr);
  window_->showMaximized();
  QApplication::processEvents();
  const std::filesystem::path folder = test::TestFolder() / "block_diagram_in_view";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(std::filesystem::path(KY_BIN_DIR) / "Block Diagrams.pdf", folder / "Block Diagrams.pdf");
  const std::string formerFolder = TfrmTSBlockDiagram::SetDocumentFolder(folder.string());
  const QRect screen = window_->screen()->availableGeometry();
  const std::string size = std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x" +
                           std::to_string(static_cast<int>(window_->devicePixelRatio()));
  const char* const inserting = "EXST1";
  const auto work = [&](TGenDisplayOptions& options, TGenTSOptionsBasic& page) {
    const auto expectWholeOnScreen = [&](const QWidget& w, const char* when) {
      const QRect g = w.frameGeometry();
      EXPECT_TRUE(screen.contains(g)) << when << ": " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height()
                                      << " on " << screen.width() << "x" << screen.height();
    };
    const auto expectInFront = [&](TfrmTSBlockDiagram& diagram, const char* when) {
      EXPECT_TRUE(diagram.isVisible()) << when;
      EXPECT_EQ(diagram.windowType(), Qt::Tool) << when;
      ASSERT_NE(diagram.windowHandle(), nullptr) << when;
      EXPECT_EQ(diagram.windowHandle()->transientParent(), options.windowHandle()) << when;
    };
    // Beside the dialog where there is room, else to its left where there is room there, else
    // over it clear of its buttons; whole on the screen in every case.
    for (const bool atRightEdge : {false, true}) {
      SCOPED_TRACE(atRightEdge ? "the dialog at the right edge" : "the dialog at the left");
      options.resize(std::min(900, screen.width() / 2), std::min(640, screen.height() - 40));
      options.move(atRightEdge ? screen.right() + 1 - options.frameGeometry().width() : screen.left(), screen.top() + 20);
      QApplication::processEvents();
      page.Pages()->setCurrentIndex(0);
      page.ShowBlockDiagramClick();
      TfrmTSBlockDiagram* diagram = page.BlockDiagram();
      ASSERT_NE(diagram, nullptr);
      QApplication::processEvents();
      expectInFront(*diagram, "opened");
      expectWholeOnScreen(*diagram, "opened");
      EXPECT_EQ(page.BlockDiagramButton()->text(), QStringLiteral("Hide Block Diagram"));
      const QRect host = options.frameGeometry(), shown = diagram->frameGeometry();
      if (screen.right() - host.right() >= shown.width()) {
        EXPECT_EQ(shown.left(), host.right() + 1);
        EXPECT_EQ(shown.top(), host.top());
      } else if (host.left() - screen.left() >= shown.width()) {
        EXPECT_LE(shown.right(), host.left());
      } else {
        // Over the dialog, clear of its buttons.
        for (QPushButton* button : options.findChildren<QPushButton*>()) {
          if (!button->isVisible()) continue;
          EXPECT_FALSE(shown.intersects(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
              << button->text().toStdString();
        }
      }
      if (atRightEdge) {
        // The screen as a user sees it: the main window, the dialog, the diagram in front.
        QImage picture(screen.size(), QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        QPainter painter(&picture);
        for (QWidget* w : {static_cast<QWidget*>(window_.get()), static_cast<QWidget*>(&options),
                           static_cast<QWidget*>(diagram)})
          painter.drawPixmap(w->geometry().topLeft() - screen.topLeft(), w->grab());
        painter.end();
        EXPECT_TRUE(picture.save(QString::fromStdString((test::TestFolder() / ("block_diagram_at_right_edge_" + size + ".png")).string())));
      }
      page.ShowBlockDiagramClick();
      EXPECT_FALSE(diagram->isVisible());
      EXPECT_EQ(page.BlockDiagramButton()->text(), QStringLiteral("Show Block Diagram"));
    }
    // Shown over the exciter page: Insert's chooser comes and goes, the main window is
    // clicked; the window stays, a tool window of the dialog.
    page.Pages()->setCurrentIndex(1);
    page.ShowBlockDiagramClick();
    TfrmTSBlockDiagram* diagram = page.BlockDiagram();
    ASSERT_NE(diagram, nullptr);
    page.InsertButton()->click();
    QApplication::processEvents();
    ASSERT_EQ(page.BlockDiagram(), diagram);
    expectInFront(*diagram, "after Insert");
    EXPECT_EQ(diagram->Destination(), "EXCITER_EXST1_PTI");
    QTest::mouseClick(window_->MdiArea()->viewport(), Qt::LeftButton);
    window_->activateWindow();
    QApplication::processEvents();
    expectInFront(*diagram, "after a click on the main window");
    expectWholeOnScreen(*diagram, "after Insert");
    // Another tab lets the window go; the button offers it again, and shows that tab's model.
    page.Pages()->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(page.BlockDiagram(), nullptr);
    EXPECT_EQ(page.BlockDiagramButton()->text(), QStringLiteral("Show Block Diagram"));
    page.ShowBlockDiagramClick();
    ASSERT_NE(page.BlockDiagram(), nullptr);
    EXPECT_EQ(page.BlockDiagram()->Destination(), "GOVERNOR_TGOV1");
    EXPECT_EQ(page.BlockDiagramButton()->text(), QStringLiteral("Hide Block Diagram"));
    expectWholeOnScreen(*page.BlockDiagram(), "the governor's");
    page.BlockDiagram()->close();
    EXPECT_EQ(page.BlockDiagramButton()->text(), QStringLiteral("Show Block Diagram"));
  };
  const int opened = WorkGeneratorDialog(*ps, *ps->Gens().front(), inserting,
                                         [&](TGenDisplayOptions& options, TGenTSOptionsBasic& page) {
                                           work(options, page);
                                           return false;
                                         });
  TfrmTSBlockDiagram::SetDocumentFolder(formerFolder);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(sink_.boxes.empty());
}

// F1 in the run window, and in its event dialog, opens the guide's page of that window.
TEST_F(StabilityWindowJourney, FOneInTheRunWindowAndItsEventDialogOpensTheirPages) {
  TPowerSystem* ps = nullptr;
  TTSMainFrm* form = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWindow(ps, form));
  std::vector<std::string> pages;
  window_->SetHelpPageShower([&pages](const std::string& page) {
    pages.push_back(fs::path(page).filename().string());
    return true;
  });
  auto* run = Find<QPushButton>(*form, "btnTSRun");
  ASSERT_NE(run, nullptr);
  run->setFocus();
  QTest::keyClick(run, Qt::Key_F1);
  WithModal([&] { Find<QPushButton>(*form, "btnInsertEvent")->click(); }, [](QWidget& dialog) {
    // The key goes where a user's would: to the dialog once it has the focus.
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&dialog] {
      QWidget* focus = QApplication::focusWidget();
      return focus && (focus == &dialog || dialog.isAncestorOf(focus));
    }, 30000));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_F1);
  });
  EXPECT_EQ(pages, (std::vector<std::string>{"stability.html#the-transient-stability-window", "stability.html#events"}));
  window_->SetHelpPageShower({});
}

// The model explorer's "Model Support Status" lists every model type the program knows with
// its support by this program and the three other formats.
TEST_F(StabilityWindowJourney, TheModelSupportStatusListsEveryKnownModelType) {
  TPowerSystem* opened = nullptr;
  ASSERT_NO_FATAL_FAILURE(opened = OpenKundurWithDynamics());
  ASSERT_NE(opened, nullptr);
  auto* form = qobject_cast<TKyStringGridContainerForm*>(window_->OpenCaseInfoDisplay(148));
  ASSERT_NE(form, nullptr);
  TKyStringGrid& grid = form->Grid();
  const std::vector<const TTSModelClass*> types = ListTSModelClasses();
  ASSERT_GT(types.size(), 100U);
  EXPECT_EQ(grid.RecordCount(), static_cast<int>(types.size()));
  std::vector<std::string> headers;
  for (int col = 1; col < grid.ColCount(); ++col) headers.push_back(WideToUTF8(grid.GetColHeader(col)));
  EXPECT_EQ(headers, (std::vector<std::string>{"Class", "Name", "Korvantine", "GE PSLF", "PTI PSS/E", "BPA IPF"}));
  // Each row's cells say what its type answers.
  for (int row = 1; row <= grid.RecordCount(); ++row) {
    const auto* entry = dynamic_cast<const TTSGenericObjectClassContainer*>(grid.GetRecord(row));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(grid.GetCellText(row, 2), entry->ModelClass().ModelType()) << row;
    EXPECT_EQ(grid.GetCellText(row, 3), entry->ModelClass().FullySupported() ? "YES" : "NO ") << row;
  }
  form->show();
  QApplication::processEvents();
  Pictures(*form, "stability_model_support_status");
  form->close();

  // The explorer's Machine Models entry: every machine model record of the case.
  auto* machines = qobject_cast<TfrmTransientStabilityData*>(window_->OpenCaseInfoDisplay(138));
  ASSERT_NE(machines, nullptr);
  int records = 0;
  for (TGen* gen : GetPowerSystem()->Gens()) records += gen->TSModels().Machines.GetCount();
  EXPECT_GT(records, 0);
  ASSERT_NE(machines->Grid(), nullptr);
  EXPECT_EQ(machines->Grid()->RecordCount(), records);
  machines->show();
  QApplication::processEvents();
  Pictures(*machines, "stability_machine_models");
  machines->close();

  // The explorer's summaries: a row per generator, a row per model type in use.
  auto* gens = qobject_cast<TKyStringGridContainerForm*>(window_->OpenCaseInfoDisplay(146));
  ASSERT_NE(gens, nullptr);
  EXPECT_EQ(gens->windowTitle().toStdString(), "Generator Transient Stability Model Summary");
  EXPECT_EQ(gens->Grid().RecordCount(), GetPowerSystem()->GenCount());
  gens->close();
  auto* summary = qobject_cast<TKyStringGridContainerForm*>(window_->OpenCaseInfoDisplay(147));
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->windowTitle().toStdString(), "Transient Stability Model Summary Form");
  EXPECT_GE(summary->Grid().RecordCount(), 3);  // the machines, exciters and governors of the case
  summary->show();
  QApplication::processEvents();
  Pictures(*summary, "stability_model_summary");
  summary->close();
}

// The explorer's DC Line Models entry opens the family's data window; its Insert opens the DC
// line dialog on its Stability tab, where the user gives the line a converter model, which
// the window then counts and lists.
TEST_F(StabilityWindowJourney, TheDCLineModelsWindowGivesALineAConverterModel) {
  TPowerSystem* opened = nullptr;
  ASSERT_NO_FATAL_FAILURE(opened = OpenKundurWithDynamics());
  ASSERT_NE(opened, nullptr);
  TPowerSystem& ps = *GetPowerSystem();
  auto* line = new TDCLine(ps.Buses()[0], '1', ps.Buses()[1]);
  ASSERT_GT(ps.AddDCLine(line, true), 0);
  const std::uint8_t filter = ModelTypeSupportFilter();
  ModelTypeSupportFilter() = KyTSFilterOwn | KyTSFilterPTI | KyTSFilterGE | KyTSFilterBPA;
  auto* form = qobject_cast<TfrmTransientStabilityData*>(window_->OpenCaseInfoDisplay(143));
  ASSERT_NE(form, nullptr);
  form->show();
  QApplication::processEvents();
  EXPECT_EQ(form->windowTitle().toStdString(), "Transient Stability Data - DC Line Model");
  ASSERT_NE(form->FindNode("BPA_D"), nullptr);
  EXPECT_TRUE(form->NodeLook(*form->FindNode("BPA_D")).Grey);
  bool onStability = false;
  const TModalRunner former = SetModalRunner([&](QDialog& dialog) {
    if (auto* chooser = qobject_cast<TGenTSModelTypeDlg*>(&dialog)) {
      const auto items = chooser->Tree()->findItems(QStringLiteral("BPA_D"), Qt::MatchExactly);
      if (items.isEmpty()) return static_cast<int>(QDialog::Rejected);
      chooser->Tree()->setCurrentItem(items.front());
      return static_cast<int>(QDialog::Accepted);
    }
    auto* options = qobject_cast<TDCLineDisplayOptions*>(&dialog);
    if (options == nullptr) return static_cast<int>(QDialog::Rejected);
    auto* page = qobject_cast<TTDCLineTSOptionsBasic*>(options->Pages()->currentWidget());
    onStability = page != nullptr;
    if (page == nullptr) return static_cast<int>(QDialog::Rejected);
    page->InsertButton()->click();
    options->show();
    QApplication::processEvents();
    Pictures(*options, "stability_dcline_dialog");
    options->OKClick();
    return dialog.result();
  });
  emit form->LocalMenu()->aboutToShow();
  QAction* insert = form->LocalMenu()->actions().front();
  EXPECT_EQ(insert->text().toStdString(), "Insert DC Line Model");
  insert->trigger();
  SetModalRunner(former);
  EXPECT_TRUE(onStability);
  ASSERT_EQ(line->TSModels().GetCount(), 1);
  EXPECT_EQ(line->TSModels().GetItem(0)->ModelType(), "BPA_D");
  EXPECT_TRUE(line->TSModels().GetItem(0)->IsActive());
  EXPECT_EQ(form->NodeLook(*form->FindNode("BPA_D")).Text, "BPA_D (1)");
  EXPECT_EQ(form->Grid()->RecordCount(), 1);
  Pictures(*form, "stability_dcline_models");
  form->close();
  ModelTypeSupportFilter() = filter;
}

}  // namespace stability_window_journey
}  // namespace ky
