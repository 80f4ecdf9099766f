// A user's stability study from the window: the four-machine case is opened, "Load PTI Data"
// reads its dynamics file through the import dialog (a second load asks whether to clear the
// models first), the governor listing shows the units' TGOV1 records, the study is saved
// through "Save to Auxiliary File" and "Save PTI Data", cleared and read back from the
// auxiliary file, "Transient Stability..." opens the run window in Run mode and its Run
// button runs the fault study; the results table is the one the bundled script writes, byte
// for byte; "Save GE Data" writes the GE dynamics file that "Load GE Data" reads back. The
// gas turbine, general and hydro governors of a dynamics file are listed too.
#include "journeys/JourneyTestCase.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "dialogs/forms/ModalRunner.h"
#include "options/SolutionOptions.h"
#include "formats/dynamics/DydFile.h"
#include "formats/pti/DyrFile.h"
#include "objects/KyObjectText.h"
#include "grids/forms/KyGridContainerForm.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/TSResultInput.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "script/TransientStabilityData.h"
#include "stability/forms/TSDataForm.h"
#include "stability/forms/TSMainForm.h"
#include "stability/forms/TSModelGrids.h"
#include "stability/forms/TSSettingsConfirm.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSStudy.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"
#include "support/TestTempPath.h"

namespace ky {
namespace stability_journey {

namespace fs = std::filesystem;

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class StabilityJourney : public test::JourneyTestCase {
 protected:
  // The next file dialog that opens (on the entry Shown: the PTI entry of "Load PTI Data", the
  // GE entry of "Load GE Data") chooses the file and the entry of the kind and is accepted, as
  // a user does.
  static void ChooseInNextFileDialog(const std::string& file, int kind = KyTSDataPTI,
                                     const char* shown = "PTI Dynamics Data - Version 30 (*.dyr)") {
    QTimer::singleShot(0, [file, kind, shown] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import Transient Stability Data"));
      EXPECT_EQ(dialog->selectedNameFilter(), QString::fromLatin1(shown));
      dialog->selectNameFilter(dialog->nameFilters().value(kind));
      dialog->selectFile(QString::fromStdString(file));
      QMetaObject::invokeMethod(dialog, "accept");
    });
  }
  static int Machines(const TPowerSystem& ps) {
    int count = 0;
    for (const TGen* gen : ps.Gens())
      if (gen->GetTSModels() && gen->GetTSModels()->Machines.GetActiveModel()) ++count;
    return count;
  }
  // The case information display of the command (enabled as the explorer's model nodes are)
  // opened as a click opens it: its listing, the one new window.
  TfrmTransientStabilityData* OpenListing(const char* command) {
    const std::vector<QString> before = window_->OpenWindowCaptionsNow();
    window_->Command(command)->setEnabled(true);
    if (!Press(command)) return nullptr;
    const std::vector<QString> after = window_->OpenWindowCaptionsNow();
    if (after.size() != before.size() + 1) return nullptr;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* form = qobject_cast<TfrmTransientStabilityData*>(widget); form && form->windowTitle() == after.back())
        return form;
    return nullptr;
  }
  // One row per record, on the generators of buses 1 to Count: the bus and its status.
  static void ExpectActiveRecordsOfBuses(TKyStringGrid& grid, int count) {
    ASSERT_EQ(grid.RowCount(), count + 1);
    EXPECT_EQ(grid.CellText(0, 1), "Number of Bus");
    int status = 0;
    for (int col = 1; col < grid.ColCount() && status == 0; ++col)
      if (grid.CellText(0, col) == "Device Status") status = col;
    ASSERT_GT(status, 0);
    for (int r = 1; r <= count; ++r) {
      EXPECT_EQ(TrimCopy(grid.CellText(r, 1)), std::to_string(r));
      EXPECT_EQ(grid.CellText(r, status), "Active");
    }
  }
  // The listing at 700 x 200 in the journeys' pictures.
  static void Picture(QWidget* listing, const char* name) {
    listing->resize(700, 200);
    const fs::path picture = ky::test::TestFolder() / (std::string(name) + ".png");
    fs::create_directories(picture.parent_path());
    EXPECT_TRUE(listing->grab().save(QString::fromStdString(picture.string()), "PNG"));
  }
  // "Transient Stability..." opens the run window; its Run button, enabled, runs the study.
  // BeforeRun is given the window once it is open, before Run is pressed.
  TTSMainFrm* OpenTheRunWindowAndRun(const std::function<void(TTSMainFrm&)>& beforeRun = {}) {
    if (!Press("dxBarLargeButtonTransientStability")) return nullptr;
    TTSMainFrm* form = nullptr;
    for (QWidget* open : window_->CaseToolWindows())
      if (auto* f = qobject_cast<TTSMainFrm*>(open)) form = f;
    auto* run = form ? form->findChild<QPushButton*>(QStringLiteral("btnTSRun")) : nullptr;
    if (!run || !run->isEnabled()) return nullptr;
    if (beforeRun) beforeRun(*form);
    run->click();
    QApplication::processEvents();
    return form;
  }
  // The four-machine case with the units' TGOV1 records replaced by the records (each
  // starting with its bus number) read through "Load PTI Data": the model types of the
  // units' governors, sorted, and the governor display listing one row a unit, pictured.
  template <std::size_t N>
  std::vector<std::string> LoadReplacedGovernors(const char* const (&governors)[N], const std::string& name) {
    std::vector<std::string> types;
    if (!OpenSharedCaseOrFail("cases/raw/kundur_v32_andes.raw")) return types;
    TPowerSystem* ps = GetPowerSystem();
    const std::string original = test::SharedDataFolder() + "/cases/dyr/kundur_full_andes.dyr";
    if (const ::testing::AssertionResult there = test::SharedDataFile(original); !there) {
      ADD_FAILURE() << there.message();
      return types;
    }
    std::string text = FileText(original);
    for (const char* record : governors) {
      const std::size_t at = text.find("      " + std::string(1, record[0]) + " 'TGOV1'");
      if (at == std::string::npos) return types;
      text.replace(at, text.find('/', at) + 1 - at, record);
    }
    const fs::path dyr = ky::test::TestFolder() / (name + ".dyr");
    fs::create_directories(dyr.parent_path());
    std::ofstream(dyr) << text;
    ChooseInNextFileDialog(dyr.string());
    if (!Press("dxBarBtnLoadTSPTIData")) return types;
    EXPECT_EQ(Machines(*ps), 4);
    for (const TGen* gen : ps->Gens())
      if (const TTSGenericObject* governor = gen->GetTSModels()->Governors.GetActiveModel())
        types.push_back(governor->ModelType());
    std::sort(types.begin(), types.end());
    TfrmTransientStabilityData* listing = OpenListing("dxbbtnGovernors");
    EXPECT_NE(listing, nullptr);
    if (listing == nullptr) return types;
    EXPECT_EQ(listing->Grid()->RecordCount(), 4);
    listing->resize(1600, 220);
    QApplication::processEvents();
    const fs::path picture = ky::test::TestFolder() / ("stability_" + name + ".png");
    EXPECT_TRUE(listing->grab().save(QString::fromStdString(picture.string()), "PNG"));
    listing->close();
    return types;
  }
};

TEST_F(StabilityJourney, LoadTheDynamicsRunTheFaultFromTheWindowAndGetTheScriptsTable) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/kundur_v32_andes.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  const std::string dyr = test::SharedDataFolder() + "/cases/dyr/kundur_full_andes.dyr";
  ChooseInNextFileDialog(dyr);
  ASSERT_TRUE(Press("dxBarBtnLoadTSPTIData"));
  EXPECT_EQ(Machines(*ps), 4);
  EXPECT_TRUE(sink_.boxes.empty());
  // A second load asks whether to clear the models first; Cancel reads nothing.
  sink_.answers = {KyResultCancel};
  ChooseInNextFileDialog(dyr);
  ASSERT_TRUE(Press("dxBarBtnLoadTSPTIData"));
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text),
            "Do you want to clear the existing transient stability data first?\n"
            "If you click No, the existing data will be overriden!");
  EXPECT_EQ(Machines(*ps), 4);

  // The governors read with the machines: one TGOV1 a unit, listed in the governor display.
  for (const TGen* gen : ps->Gens()) {
    ASSERT_NE(gen->GetTSModels(), nullptr);
    const TTSGenericObject* governor = gen->GetTSModels()->Governors.GetActiveModel();
    ASSERT_NE(governor, nullptr);
    EXPECT_EQ(governor->ModelType(), "TGOV1");
  }
  window_->Command("dxbbtnGovernors")->setEnabled(true);  // on a tab this edition hides
  ASSERT_TRUE(Press("dxbbtnGovernors"));
  QApplication::processEvents();
  TfrmTransientStabilityData* governors = nullptr;
  for (QWidget* open : QApplication::allWidgets())
    if (auto* form = qobject_cast<TfrmTransientStabilityData*>(open);
        form != nullptr && form->windowTitle() == QStringLiteral("Transient Stability Data - Governor"))
      governors = form;
  ASSERT_NE(governors, nullptr);
  EXPECT_EQ(governors->Grid()->RecordCount(), 4);
  governors->resize(1600, 220);
  QApplication::processEvents();
  const fs::path listing = ky::test::TestFolder() / "stability_governors.png";
  fs::create_directories(listing.parent_path());
  EXPECT_TRUE(governors->grab().save(QString::fromStdString(listing.string()), "PNG"));
  governors->close();

  // The study the bundled script makes: its options, selections and events.
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  TTSSolution& solution = ps->TSSolution();
  solution.Options().EndTime = SecondsToMinuteMicros(10.0);
  solution.Options().TimeStep = 5000;
  solution.Options().SaveResultsTimeStepsPerSave = 2;
  solution.Options().ConvergenceTol = 0.000001F;
  // The run's own power flow to 1e-9 pu, as the bundled script solves it (put back at the end).
  const long double formerTolerance = TTesSolutionOptions::getConvergenceTol();
  std::string toleranceMessage;
  ASSERT_TRUE(TTesSolutionOptions::setConvergenceTol(0, 1e-9L, toleranceMessage)) << toleranceMessage;
  const std::shared_ptr<void> restoreTolerance(nullptr, [formerTolerance](void*) {
    std::string message;
    TTesSolutionOptions::setConvergenceTol(0, formerTolerance, message);
  });
  for (TGen* gen : ps->Gens())
    for (std::uint16_t field : {KyFieldTypeTSSaveGenDelta, std::uint16_t{2232}, std::uint16_t{2238},
                                std::uint16_t{2234}, std::uint16_t{2235}})
      gen->SetResultSavingFlag(field, true);
  for (TBus* bus : ps->Buses()) bus->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, true);
  ASSERT_NE(solution.Events().FindOrAddByText(*ps, "1.0", "Bus 8", "FAULT 3PB IMPEDANCE 0 0.0001"), nullptr);
  ASSERT_NE(solution.Events().FindOrAddByText(*ps, "1.1", "Bus 8", "CLEARFAULT"), nullptr);

  // The study saved: "Save to Auxiliary File" asks for the file (a name without extension
  // gets the form's) and which parts it receives; "Save PTI Data" and "Save GE Data" write
  // the dynamics files.
  const fs::path saved = ky::test::TestFolder() / "stability_saved";
  std::error_code removed;
  fs::remove_all(saved, removed);
  fs::create_directories(saved);
  const std::string dyrBefore = DYRFileText(*ps, KyDYRVersion);
  std::vector<TKyMainWindow::TFileDialogRequest> asked;
  int answerFilter = 0;
  window_->SetFileDialog([&](const TKyMainWindow::TFileDialogRequest& request) {
    asked.push_back(request);
    return std::optional<TKyMainWindow::TFileDialogAnswer>(
        TKyMainWindow::TFileDialogAnswer{QString::fromStdString((saved / "study").string()), answerFilter});
  });
  int settingsShown = 0;
  const TModalRunner formerRunner = SetModalRunner([&](QDialog& dialog) {
    auto* settings = qobject_cast<TfrmTSSettingsConfirm*>(&dialog);
    if (settings == nullptr) return static_cast<int>(QDialog::Rejected);
    ++settingsShown;
    EXPECT_EQ(settings->windowTitle(), QStringLiteral("Stability Settings"));
    for (QCheckBox* box : {settings->SaveEvents(), settings->SavePlotDefinitions(), settings->SaveOptions(),
                           settings->SaveModels(), settings->SaveResultsToSave()})
      EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    EXPECT_TRUE(settings->KeyButton(0)->isChecked());
    settings->show();
    QApplication::processEvents();
    const fs::path picture = ky::test::TestFolder() / "stability_settings.png";
    EXPECT_TRUE(settings->grab().save(QString::fromStdString(picture.string()), "PNG"));
    settings->hide();
    return static_cast<int>(QDialog::Accepted);
  });
  ASSERT_TRUE(Press("dxBarBtnSaveTSDataAux"));
  EXPECT_EQ(settingsShown, 1);
  answerFilter = KyTSDataPTI;
  ASSERT_TRUE(Press("dxBarBtnSaveTSPTIData"));
  sink_.boxes.clear();
  answerFilter = KyTSDataGE;
  ASSERT_TRUE(Press("dxBarBtnSaveTSGEData"));
  SetModalRunner(formerRunner);
  window_->SetFileDialog({});
  ASSERT_EQ(asked.size(), 3U);
  for (std::size_t i = 0; i < asked.size(); ++i) {
    EXPECT_TRUE(asked[i].Save);
    EXPECT_EQ(asked[i].Title, QStringLiteral("Export Transient Stability Data"));
    EXPECT_EQ(asked[i].Filters.size(), 4);
    EXPECT_EQ(asked[i].Filter, static_cast<int>(i));
  }
  ASSERT_TRUE(fs::exists(saved / "study.aux"));
  EXPECT_EQ(FileText(saved / "study.dyr"), dyrBefore);
  const std::string dydBefore = DydFileText(*ps, KyDYDVersion);
  EXPECT_NE(dydBefore.find("GENROU "), std::string::npos);
  EXPECT_EQ(FileText(saved / "study.dyd"), dydBefore);
  EXPECT_TRUE(sink_.boxes.empty());

  // Cleared, then read back through the load command with the auxiliary entry chosen; the
  // models are cleared first (Yes).
  solution.Events().Clear();
  for (TGen* gen : ps->Gens())
    for (std::uint16_t field : {KyFieldTypeTSSaveGenDelta, std::uint16_t{2232}, std::uint16_t{2238},
                                std::uint16_t{2234}, std::uint16_t{2235}})
      gen->SetResultSavingFlag(field, false);
  for (TBus* bus : ps->Buses()) bus->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, false);
  solution.Options().SaveResultsTimeStepsPerSave = 1;
  sink_.boxes.clear();
  sink_.answers = {KyResultYes};
  ChooseInNextFileDialog((saved / "study.aux").string(), KyTSDataAux);
  ASSERT_TRUE(Press("dxBarBtnLoadTSPTIData"));
  EXPECT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(Machines(*ps), 4);
  EXPECT_EQ(DYRFileText(*ps, KyDYRVersion), dyrBefore);
  EXPECT_EQ(solution.Events().Count(), 2);
  EXPECT_EQ(solution.Options().SaveResultsTimeStepsPerSave, 2);

  // The commands stand in the Tools tab's power flow tools and the legacy Simulation menu.
  for (const char* name : {"dxBarBtnLoadTSPTIData", "dxBarBtnSaveTSDataAux", "dxBarBtnSaveTSPTIData",
                           "dxBarLargeButtonTransientStability"}) {
    ASSERT_NE(window_->Command(name), nullptr) << name;
    EXPECT_TRUE(window_->Command(name)->isVisible()) << name;
    EXPECT_GE(window_->Command(name)->associatedObjects().size(), 2) << name;
  }
  if (auto* tabs = window_->findChild<QTabBar*>())
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i).remove('&') == QStringLiteral("Tools")) tabs->setCurrentIndex(i);
  Snapshot("stability_tools_tab");
  // The run logs its progress every few seconds, here on a clock that moves 10 ms at each of
  // the run's 2000 steps (20 s) with lines every 5 s.
  test::TRecordingLog log;
  IKyLogSink* const formerLog = SetKyLogSink(&log);
  std::chrono::steady_clock::time_point now{};
  TTSMainFrm* form = OpenTheRunWindowAndRun([&now](TTSMainFrm& runWindow) {
    runWindow.Controller().ProgressClock = [&now] { return now += std::chrono::milliseconds(10); };
    runWindow.Controller().ProgressInterval = std::chrono::seconds(5);
  });
  SetKyLogSink(formerLog);
  ASSERT_NE(form, nullptr);
  form->Controller().ProgressClock = {};
  EXPECT_EQ(log.Count("Transient Stability: simulated"), 4) << log.Count("");
  EXPECT_TRUE(log.Has("Transient Stability: simulated 5.0 of 10 s, 0:00:10 elapsed, 0:00:10 left"));
  ASSERT_NE(solution.Results(), nullptr);
  // A row every 0.01 s, and the states just after the fault and its clearing.
  EXPECT_EQ(solution.Results()->TimePointCount(), 1003);
  // The window's run ends with its verdict, as the script's does.
  EXPECT_TRUE(solution.RunVerdict().Known);
  EXPECT_TRUE(solution.RunVerdict().Judged);
  EXPECT_FALSE(solution.RunVerdict().Lost);
  // Results > Summary shows it, as the log line says it.
  EXPECT_TRUE(log.Has("Transient Stability Verdict: stable"));
  const auto* verdict = form->findChild<QLineEdit*>(QStringLiteral("eStabilityVerdict"));
  ASSERT_NE(verdict, nullptr);
  EXPECT_EQ(verdict->text(), QStringLiteral("Stable"));
  EXPECT_NE(verdict->toolTip().indexOf(QStringLiteral("Transient Stability Verdict: stable")), -1);
  if (auto* summary = form->findChild<QWidget*>(QStringLiteral("tabSheetSummary"))) {
    const fs::path shown = ky::test::TestFolder() / "stability_results_summary.png";
    fs::create_directories(shown.parent_path());
    // Every page around it brought up, as the tabs a user clicks.
    for (QWidget* page = summary; page->parentWidget(); page = page->parentWidget())
      if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget())) tabs->setCurrentWidget(page);
    QApplication::processEvents();
    EXPECT_TRUE(verdict->isVisible());
    EXPECT_TRUE(form->grab().save(QString::fromStdString(shown.string()), "PNG"));
  }
  const fs::path picture = ky::test::TestFolder() / "stability_window.png";
  fs::create_directories(picture.parent_path());
  EXPECT_TRUE(form->grab().save(QString::fromStdString(picture.string()), "PNG"));
  Snapshot("stability_run");

  // The bundled script, run by the program without a window, writes the same table.
  const fs::path folder = ky::test::TestFolder() / "stability_script";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  for (const char* name : {"stability.aux", "kundur.raw", "kundur.dyr"})
    fs::copy_file(fs::path(KY_BIN_DIR) / name, folder / name);
  const std::string command = "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" +
                              (folder / "config").string() + "' timeout 120 '" +
                              (fs::path(KY_BIN_DIR) / "Korvanto").string() + "' --no-window stability.aux >out.txt 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << FileText(folder / "out.txt");
  EXPECT_TRUE(TSResultsTableText(*solution.Results()) == FileText(folder / "stability_results.csv"));
  // "Load GE Data" reads the GE file back after the models are cleared (Yes); the governors'
  // capacities of 0 (the DYR records carry none) read back as the units' MVA base, which is
  // what a GE record without a capacity means.
  sink_.boxes.clear();
  sink_.answers = {KyResultYes};
  ChooseInNextFileDialog((saved / "study.dyd").string(), KyTSDataGE, "GE Dynamics Data - Version 15 (*.dyd)");
  ASSERT_TRUE(Press("dxBarBtnLoadTSGEData"));
  EXPECT_EQ(sink_.boxes.size(), 1U);
  std::string expected = dydBefore;
  for (std::size_t at; (at = expected.find("mwcap=0 ")) != std::string::npos;) expected.replace(at, 8, "mwcap=900 ");
  EXPECT_EQ(DydFileText(*ps, KyDYDVersion), expected);
}

// The exciters of the nine-bus pair: "Load PTI Data" reads them with the machines, the
// "Exciters..." case information display lists the three IEEET1 records with their
// parameters, and a run from the window is refused over it, naming unit 2, whose exciter
// cannot give its initial field voltage on this RAW file's 100 MVA bases, with the value it
// would need. On the 250 MVA its dynamic data are given on, unit 2 starts, and the run from
// the window keeps every unit's field voltage where it started.
TEST_F(StabilityJourney, TheExcitersAreListedAndTheOneThatCannotStartIsNamed) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  ChooseInNextFileDialog(test::SharedDataFolder() + "/cases/dyr/wscc9.dyr");
  ASSERT_TRUE(Press("dxBarBtnLoadTSPTIData"));
  EXPECT_EQ(Machines(*ps), 3);

  TfrmTransientStabilityData* listing = OpenListing("dxbbtnExciters");
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->windowTitle(), QStringLiteral("Transient Stability Data - Exciter"));
  ExpectActiveRecordsOfBuses(*listing->Grid(), 3);
  for (const TGen* gen : ps->Gens())
    EXPECT_EQ(gen->GetTSModels()->Exciters.GetActiveModel()->ModelType(), "IEEET1");
  Picture(listing, "exciters_listing");
  listing->close();

  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  TTSSolution& solution = ps->TSSolution();
  solution.Options().EndTime = SecondsToMinuteMicros(1.0);
  solution.Options().TimeStep = 4000;
  for (TGen* gen : ps->Gens()) gen->SetResultSavingFlag(2238, true);  // field voltage
  sink_.boxes.clear();
  TTSMainFrm* form = OpenTheRunWindowAndRun();
  ASSERT_NE(form, nullptr);
  TGen* unit2 = ps->GetGenByBusAndID(2, "1");
  ASSERT_EQ(solution.Errors().size(), 1U);
  EXPECT_EQ(solution.Errors().front()->GetObject(), unit2->GetTSModels()->Exciters.GetActiveModel());
  EXPECT_EQ(solution.Results(), nullptr);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  const std::string said = WideToUTF8(sink_.boxes[0].Text);
  EXPECT_EQ(said.rfind("Transient Stability Cannot Start Because of Validation Errors", 0), 0U) << said;
  EXPECT_NE(said.find("Generator BUS 2 (2) #1, Exciter: IEEET1: IEEET1 cannot give the machine's initial field voltage "
                      "of 3.7486 pu: it needs Vr = 8.7197, outside its limits -3.0000 to 3.0000"),
            std::string::npos)
      << said;
  Snapshot("exciters_refused");

  unit2->SetMVABase(250.0F);
  sink_.boxes.clear();
  QPushButton* run = form->findChild<QPushButton*>(QStringLiteral("btnTSRun"));
  ASSERT_NE(run, nullptr);
  ASSERT_TRUE(run->isEnabled());
  run->click();
  QApplication::processEvents();
  EXPECT_TRUE(sink_.boxes.empty());
  EXPECT_TRUE(solution.Errors().empty());
  const TTSResults* results = solution.Results();
  ASSERT_NE(results, nullptr);
  int units = 0;
  for (int c = 1; c <= results->ColumnCount(); ++c) {
    if (dynamic_cast<const TGen*>(results->ColumnElement(c)) == nullptr) continue;
    const std::vector<double> efd = results->ColumnOnTimeGrid(c, {0.0, 1.0});
    EXPECT_NEAR(efd[1], efd[0], 1e-5) << c;
    ++units;
  }
  EXPECT_EQ(units, 3);
  Snapshot("exciters_run");
}

// The BPA card exciters: an auxiliary file read through "Load PTI Data" gives the
// four-machine case's units an E type, an F type of each card layout and FU, active; the
// "Exciters..." listing shows them, and a run from the window starts them without a note.
TEST_F(StabilityJourney, TheBPAExcitersAreListedAndRunFromTheWindow) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/kundur_v32_andes.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  ChooseInNextFileDialog(test::SharedDataFolder() + "/cases/dyr/kundur_full_andes.dyr");
  ASSERT_TRUE(Press("dxBarBtnLoadTSPTIData"));
  ASSERT_EQ(Machines(*ps), 4);
  const fs::path aux = ky::test::TestFolder() / "bpa_exciters.aux";
  fs::create_directories(aux.parent_path());
  std::ofstream(aux) << "DATA (Exciter_BPA_EK, [BusNum, GenID, TSDeviceStatus], AUXDEF)\n{\n1 \"1\" \"Active\"\n}\n"
                        "DATA (Exciter_BPA_FA, [BusNum, GenID, TSDeviceStatus, TSXc, TSVrMax, TSVrMin], AUXDEF)\n{\n"
                        "2 \"1\" \"Active\" 0.05 5 -5\n}\n"
                        "DATA (Exciter_BPA_FM, [BusNum, GenID, TSDeviceStatus], AUXDEF)\n{\n3 \"1\" \"Active\"\n}\n"
                        "DATA (Exciter_BPA_FU, [BusNum, GenID, TSDeviceStatus], AUXDEF)\n{\n4 \"1\" \"Active\"\n}\n";
  sink_.boxes.clear();
  sink_.answers = {KyResultNo};
  ChooseInNextFileDialog(aux.string(), KyTSDataAux);
  ASSERT_TRUE(Press("dxBarBtnLoadTSPTIData"));
  EXPECT_EQ(Machines(*ps), 4);
  const std::vector<std::string> types = {"BPA_EK", "BPA_FA", "BPA_FM", "BPA_FU"};
  for (int bus = 1; bus <= 4; ++bus) {
    const TGen* gen = ps->GetGenByBusAndID(bus, "1");
    ASSERT_NE(gen, nullptr);
    EXPECT_EQ(gen->GetTSModels()->Exciters.GetActiveModel()->ModelType(), types[static_cast<std::size_t>(bus - 1)]);
  }
  TfrmTransientStabilityData* listing = OpenListing("dxbbtnExciters");
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->windowTitle(), QStringLiteral("Transient Stability Data - Exciter"));
  Picture(listing, "bpa_exciters_listing");
  listing->close();

  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  TTSSolution& solution = ps->TSSolution();
  solution.Options().EndTime = SecondsToMinuteMicros(2.0);
  solution.Options().TimeStep = 5000;
  for (TGen* gen : ps->Gens()) gen->SetResultSavingFlag(2238, true);  // field voltage
  solution.Events().Clear();
  ASSERT_NE(OpenTheRunWindowAndRun(), nullptr);
  for (const auto& row : solution.Warnings())
    EXPECT_EQ(row->GetMessage().find("initial field voltage"), std::string::npos) << row->GetMessage();
  ASSERT_NE(solution.Results(), nullptr);
  EXPECT_GT(solution.Results()->TimePointCount(), 1);
  Snapshot("bpa_exciters_run");
}

// The stabilizers of the IEEE 14-bus pair: "Load PTI Data" reads its IEEEST and two ST2CUT
// records, the "Stabilizers..." case information display lists them on their generators,
// and a fault run from the window with their signals saved leaves the ST2CUT whose gains are
// 0 at 0 while the other two answer the fault.
TEST_F(StabilityJourney, TheStabilizersAreListedAndAnswerAFaultRunFromTheWindow) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/ieee14_v32_andes.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  ChooseInNextFileDialog(test::SharedDataFolder() + "/cases/dyr/ieee14_andes.dyr");
  ASSERT_TRUE(Press("dxBarBtnLoadTSPTIData"));
  EXPECT_EQ(Machines(*ps), 5);

  TfrmTransientStabilityData* listing = OpenListing("dxbbtnStabilizers");
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->windowTitle(), QStringLiteral("Transient Stability Data - Stabilizer"));
  ExpectActiveRecordsOfBuses(*listing->Grid(), 3);
  const std::vector<std::string> types = {"ST2CUT", "ST2CUT", "IEEEST"};
  for (int bus = 1; bus <= 3; ++bus)
    EXPECT_EQ(ps->GetGenByBusAndID(bus, "1")->GetTSModels()->Stabilizers.GetActiveModel()->ModelType(),
              types[static_cast<std::size_t>(bus - 1)]);
  Picture(listing, "stabilizers_listing");
  listing->close();

  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  TTSSolution& solution = ps->TSSolution();
  solution.Options().EndTime = SecondsToMinuteMicros(2.0);
  solution.Options().TimeStep = 5000;
  ASSERT_NE(solution.Events().FindOrAddByText(*ps, "1.0", "Bus 4", "FAULT 3PB IMPEDANCE 0 0.0001"), nullptr);
  ASSERT_NE(solution.Events().FindOrAddByText(*ps, "1.1", "Bus 4", "CLEARFAULT"), nullptr);
  for (TGen* gen : ps->Gens()) gen->SetResultSavingFlag(2558, true);  // the stabilizer's signal
  ASSERT_NE(OpenTheRunWindowAndRun(), nullptr);
  const TTSResults* results = solution.Results();
  ASSERT_NE(results, nullptr);
  std::vector<double> times;
  for (int k = 0; k <= 200; ++k) times.push_back(0.01 * k);
  int columns = 0;
  for (int c = 1; c <= results->ColumnCount(); ++c) {
    const auto* gen = dynamic_cast<const TGen*>(results->ColumnElement(c));
    if (gen == nullptr || results->ColumnField(c) != 2557 || gen->GetBus()->GetBusNum() > 3) continue;
    ++columns;
    double largest = 0.0;
    for (const double v : results->ColumnOnTimeGrid(c, times)) largest = std::max(largest, std::fabs(v));
    if (gen->GetBus()->GetBusNum() == 1) {
      EXPECT_EQ(largest, 0.0);
    } else {
      EXPECT_GT(largest, 1e-4) << gen->GetBus()->GetBusNum();
    }
  }
  EXPECT_EQ(columns, 3);
  Snapshot("stabilizers_run");
}

// The gas turbine and general governors read from a dynamics file through "Load PTI Data"
// are listed in the governor display, one row a unit with its model.
TEST_F(StabilityJourney, TheGasTurbineAndGeneralGovernorsAreListed) {
  const char* const governors[] = {
      "1 'GAST' 1 0.05 0.4 0.1 3 1 2 1 0 0 /",
      "2 'GGOV1' 1 1 0 0.04 1 0.05 -0.05 10 2 0 1 1 0.15 0.5 1.5 0.2 0.5 0 0 3 1 1 1 0 1 -1 0.002 0.01 10 1 0 0 4 5 "
      "99 -99 /",
      "3 'GAST2A' 1 25 0 0.05 1 0.04 0.2 0 0 1.5 -0.13 0.01 0.77 1 0.05 1 0.4 0 0.2 0.8 15 2.5 450 3.3 700 550 -0.23 "
      "1.23 0.5 950 0.23 1000 /",
      "4 'GASTWD' 1 0.05 9 2 0 0.04 0.2 0 0 1.5 -0.13 0.01 0.77 1 0.05 1 0.4 0 0.2 0.8 15 2.5 450 3.3 700 550 -0.23 "
      "1.23 0.5 950 0.23 1000 0.1 /"};
  EXPECT_EQ(LoadReplacedGovernors(governors, "gas_governors"),
            (std::vector<std::string>{"GAST2A", "GASTWD", "GAST_PTI", "GGOV1"}));
}

// The hydro governors read from a dynamics file through "Load PTI Data" are listed in the
// governor display, one row a unit with its model.
TEST_F(StabilityJourney, TheHydroGovernorsAreListed) {
  const char* const governors[] = {
      "1 'HYGOV' 1 0.04 0.3 5 0.05 0.5 0.2 1 0 1 1.2 0.5 0.05 /",
      "2 'PIDGOV' 1 0 0.05 0.1 5 2 0.2 0.1 1 0 0 0.1 0 0.5 0.47 1 1 0 1 1.6 0.15 -0.15 0 /",
      ("3 'WSHYDD' 1 0 0 0.05 3 0.1 2 1.6 0.05 0.1 2 0.15 0.1 0.1 1 0 0 0 0 0.4 0.35 0.7 0.65 1 1 1.2 1.1 -1 0.5 "
       "1.5 0 /"),
      "4 'IEEEG3' 1 0.2 0.04 0.1 -0.1 1 0 0.05 0.5 5 1 0.5 1 1.5 1 /"};
  EXPECT_EQ(LoadReplacedGovernors(governors, "hydro_governors"),
            (std::vector<std::string>{"HYGOV", "IEEEG3_PTI", "PIDGOV", "WSHYDD"}));
}

}  // namespace stability_journey
}  // namespace ky
