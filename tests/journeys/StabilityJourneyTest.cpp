// A user's stability study from the window: the four-machine case is opened, "Load PTI Data"
// reads its dynamics file through the import dialog (a second load asks whether to clear the
// models first), the governor listing shows the units' TGOV1 records, "Transient
// Stability..." opens the run window in Run mode and its Run button runs the fault study; the
// results table is the one the bundled script writes, byte for byte.
#include "journeys/JourneyTestCase.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "case/PowerSystem.h"
#include "objects/KyObjectText.h"
#include "grids/forms/KyGridContainerForm.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/TSResultInput.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/forms/TSMainForm.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSStudy.h"

namespace ky {
namespace stability_journey {

namespace fs = std::filesystem;

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class StabilityJourney : public test::JourneyTestCase {
 protected:
  // The next file dialog that opens chooses the file and is accepted, as a user does.
  static void ChooseInNextFileDialog(const std::string& file) {
    QTimer::singleShot(0, [file] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import Transient Stability Data"));
      EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("PTI Dynamics Data - Version 30 (*.dyr)"));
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
  // "Transient Stability..." opens the run window; its Run button, enabled, runs the study.
  TTSMainFrm* OpenTheRunWindowAndRun() {
    if (!Press("dxBarLargeButtonTransientStability")) return nullptr;
    TTSMainFrm* form = nullptr;
    for (QWidget* open : window_->CaseToolWindows())
      if (auto* f = qobject_cast<TTSMainFrm*>(open)) form = f;
    auto* run = form ? form->findChild<QPushButton*>(QStringLiteral("btnTSRun")) : nullptr;
    if (!run || !run->isEnabled()) return nullptr;
    run->click();
    QApplication::processEvents();
    return form;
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
  TKyStringGridContainerForm* governors = nullptr;
  for (QWidget* open : QApplication::allWidgets())
    if (auto* form = qobject_cast<TKyStringGridContainerForm*>(open);
        form != nullptr && form->windowTitle() == QStringLiteral("Governor"))
      governors = form;
  ASSERT_NE(governors, nullptr);
  EXPECT_EQ(governors->Grid().RecordCount(), 4);
  governors->resize(1600, 220);
  QApplication::processEvents();
  const fs::path listing = fs::path(::testing::TempDir()) / "journeys" / "stability_governors.png";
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
  for (TGen* gen : ps->Gens())
    for (std::uint16_t field : {KyFieldTypeTSSaveGenDelta, std::uint16_t{2232}, std::uint16_t{2238},
                                std::uint16_t{2234}, std::uint16_t{2235}})
      gen->SetResultSavingFlag(field, true);
  for (TBus* bus : ps->Buses()) bus->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, true);
  ASSERT_NE(solution.Events().FindOrAddByText(*ps, "1.0", "Bus 8", "FAULT 3PB IMPEDANCE 0 0.0001"), nullptr);
  ASSERT_NE(solution.Events().FindOrAddByText(*ps, "1.1", "Bus 8", "CLEARFAULT"), nullptr);

  // Both commands stand in the Tools tab's power flow tools and the legacy Simulation menu.
  for (const char* name : {"dxBarBtnLoadTSPTIData", "dxBarLargeButtonTransientStability"}) {
    ASSERT_NE(window_->Command(name), nullptr) << name;
    EXPECT_TRUE(window_->Command(name)->isVisible()) << name;
    EXPECT_GE(window_->Command(name)->associatedObjects().size(), 2) << name;
  }
  if (auto* tabs = window_->findChild<QTabBar*>())
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i).remove('&') == QStringLiteral("Tools")) tabs->setCurrentIndex(i);
  Snapshot("stability_tools_tab");
  TTSMainFrm* form = OpenTheRunWindowAndRun();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(solution.Results(), nullptr);
  EXPECT_EQ(solution.Results()->TimePointCount(), 1001);
  const fs::path picture = fs::path(::testing::TempDir()) / "journeys" / "stability_window.png";
  fs::create_directories(picture.parent_path());
  EXPECT_TRUE(form->grab().save(QString::fromStdString(picture.string()), "PNG"));
  Snapshot("stability_run");

  // The bundled script, run by the program without a window, writes the same table.
  const fs::path folder = fs::path(::testing::TempDir()) / "journeys" / "stability_script";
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
}

// The exciters of the nine-bus pair: "Load PTI Data" reads them with the machines, the
// "Exciters..." case information display lists the three IEEET1 records with their
// parameters, and a run from the window names unit 2, whose exciter cannot give its
// initial field voltage on this RAW file's 100 MVA bases, and lets its field voltage fall
// to what the regulator's ceiling gives.
TEST_F(StabilityJourney, TheExcitersAreListedAndTheOneThatCannotStartIsNamed) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  ChooseInNextFileDialog(test::SharedDataFolder() + "/cases/dyr/wscc9.dyr");
  ASSERT_TRUE(Press("dxBarBtnLoadTSPTIData"));
  EXPECT_EQ(Machines(*ps), 3);

  const std::vector<QString> before = window_->OpenWindowCaptionsNow();
  window_->Command("dxbbtnExciters")->setEnabled(true);
  ASSERT_TRUE(Press("dxbbtnExciters"));
  const std::vector<QString> after = window_->OpenWindowCaptionsNow();
  ASSERT_EQ(after.size(), before.size() + 1);
  TKyStringGridContainerForm* listing = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* form = qobject_cast<TKyStringGridContainerForm*>(widget); form && form->windowTitle() == after.back())
      listing = form;
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->windowTitle(), QStringLiteral("Exciter"));
  // One row per record: its generator's bus and ID and its status.
  TKyStringGrid& grid = listing->Grid();
  ASSERT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.CellText(0, 1), "Number of Bus");
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(TrimCopy(grid.CellText(r, 1)), std::to_string(r));
    EXPECT_EQ(grid.CellText(r, 4), "Active");
  }
  for (const TGen* gen : ps->Gens())
    EXPECT_EQ(gen->GetTSModels()->Exciters.GetActiveModel()->ModelType(), "IEEET1");
  listing->resize(700, 200);
  const fs::path picture = fs::path(::testing::TempDir()) / "journeys" / "exciters_listing.png";
  fs::create_directories(picture.parent_path());
  EXPECT_TRUE(listing->grab().save(QString::fromStdString(picture.string()), "PNG"));
  listing->close();

  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  TTSSolution& solution = ps->TSSolution();
  solution.Options().EndTime = SecondsToMinuteMicros(1.0);
  solution.Options().TimeStep = 4000;
  for (TGen* gen : ps->Gens()) gen->SetResultSavingFlag(2238, true);  // field voltage
  ASSERT_NE(OpenTheRunWindowAndRun(), nullptr);
  int named = 0;
  for (const auto& row : solution.Warnings())
    if (row->GetMessage().find("cannot give the machine's initial field voltage") != std::string::npos) {
      ++named;
      EXPECT_EQ(row->GetObject(), ps->GetGenByBusAndID(2, "1")->GetTSModels()->Exciters.GetActiveModel());
    }
  EXPECT_EQ(named, 1);
  const TTSResults* results = solution.Results();
  ASSERT_NE(results, nullptr);
  for (int c = 1; c <= results->ColumnCount(); ++c) {
    const auto* gen = dynamic_cast<const TGen*>(results->ColumnElement(c));
    if (gen == nullptr || gen->GetBus()->GetBusNum() != 2) continue;
    const std::vector<double> efd = results->ColumnOnTimeGrid(c, {0.0, 1.0});
    EXPECT_LT(efd[1], efd[0] - 0.1);
  }
  Snapshot("exciters_run");
}

}  // namespace stability_journey
}  // namespace ky
