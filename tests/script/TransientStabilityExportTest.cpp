// The case's transient-stability data written out and read back: the auxiliary form with
// every part gives, after the case's data is cleared and the file imported, the same records
// (values as stored, inactive records, events, result selections, options); a part left out
// is missing from the file; the key choice applies to the one file; the PTI, GE and BPA forms
// are their writers' text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "formats/dynamics/DydFile.h"
#include "formats/dynamics/SwiFile.h"
#include "formats/pti/DyrFile.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "network/TSResultInput.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "objects/BasicObj.h"
#include "script/TransientStabilityData.h"
#include "stability/records/MachineModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSSolution.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ts_export_test {

namespace fs = std::filesystem;

// Builds one case with network, dynamics, events, result selections and options, and judges the
// stability export mainly by comparing text. SetUp fills ps_ with records that a lossy writer
// would drop or alter, and AuxText gives the auxiliary form in memory as the yardstick for the
// files. The tests then clear and import the case, leave out one part at a time, change the key
// choice, or compare the other formats with their own writers. The key choice is shared by the
// whole process, so the test that changes it also puts it back.
std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TransientStabilityExportTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    // The record types and aux services are registered before any file is read or written.
    RegisterStabilityRecords();
    RegisterAuxFileServices();
    folder_ = test::UniqueTempPath("ts_export");
    fs::create_directories(folder_);
    const std::string data = KY_SHARED_DATA_DIR;
    int warnings = 0;
    std::string error;
    // The network is read first, since the dynamics records that follow belong to its generators.
    ASSERT_TRUE(ReadPTIRawCaseFile(data + "/cases/raw/kundur_v32_andes.raw", nullptr, 0, ps_, &log_, warnings, error))
        << error;
    TDYRReadResult result;
    ASSERT_TRUE(ReadDYRCaseFile(data + "/cases/dyr/kundur_full_andes.dyr", false, ps_, KyDYRVersion, result))
        << result.ErrorText;
    // A value no short decimal gives, and a second machine model kept inactive.
    TGen* gen = ps_.GetGenByBusAndID(1, "1");
    ASSERT_NE(gen, nullptr);
    auto* machine = dynamic_cast<TTSGenericSynchMachineModel*>(gen->GetTSModels()->Machines.GetActiveModel());
    ASSERT_NE(machine, nullptr);
    // As a float this is 0.333333343 to nine digits. Text cut to 0.333333 would read back as a
    // different float, and the exact comparison after the import would fail.
    machine->Values().H = 1.0F / 3.0F;
    std::unique_ptr<TTSGenericObject> classical = TGENCLSMachineModel::StaticClass().Create(&ps_, true, gen);
    static_cast<TGENCLSMachineModel&>(*classical).Values().H = 6.1F;
    // Set before the model is handed to the generator; the import test expects GENROU to be the
    // active machine and this one to come back inactive.
    classical->SetActive(false);
    gen->AddModel(std::move(classical));
    TTSSolution& solution = ps_.TSSolution();
    // A fault at 1.0 and its clearing at 1.1 on the same bus give the two events counted after the
    // import.
    ASSERT_NE(solution.Events().FindOrAddByText(ps_, "1.0", "Bus 8", "FAULT 3PB IMPEDANCE 0 0.0001"), nullptr);
    ASSERT_NE(solution.Events().FindOrAddByText(ps_, "1.1", "Bus 8", "CLEARFAULT"), nullptr);
    for (TGen* g : ps_.Gens()) g->SetResultSavingFlag(KyFieldTypeTSSaveGenDelta, true);
    ps_.GetBusByNumber(7)->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, true);
    // Both options are looked for by value after the options have been reset and imported.
    solution.Options().ConvergenceTol = 0.000001F;
    solution.Options().TimeStep = 4167;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    test::RawCaseFixture::TearDown();
  }
  // With the default parts the whole data set is written. A failure is recorded with EXPECT
  // because the ASSERT macros cannot be used in a function that returns a value.
  std::string AuxText(const TTSAuxParts& parts = {}) {
    std::ostringstream out;
    std::string error;
    EXPECT_TRUE(WriteTSDataAux(out, ps_, parts, error)) << error;
    return out.str();
  }

  TOPFSystem ps_{"kundur"};
  fs::path folder_;
};

TEST_F(TransientStabilityExportTest, AnAuxiliaryExportClearedAndImportedGivesTheSameRecords) {
  const std::string written = AuxText();
  // A second view of the machine data through another writer, so the round trip is not judged by
  // the auxiliary text alone.
  const std::string dyr = DYRFileText(ps_, KyDYRVersion);
  const fs::path file = folder_ / "kundur_ts.aux";
  std::string error;
  ASSERT_TRUE(ExportTransientStabilityAuxFile(ps_, file.string(), {}, KyKeyIdentifierPrimary, error)) << error;
  // Ties the file to the in-memory text, so that comparing AuxText later also speaks for what the
  // file held.
  EXPECT_EQ(FileText(file), written);

  // Clear everything the file holds, then read it back.
  TTSSolution& solution = ps_.TSSolution();
  ps_.ClearTSModelRecords();
  solution.Events().Clear();
  for (TGen* g : ps_.Gens()) g->SetResultSavingFlag(KyFieldTypeTSSaveGenDelta, false);
  ps_.GetBusByNumber(7)->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, false);
  solution.Options() = TTSOptionValues{};
  // Proves that the clearing took effect; without it the equality after the import could hold even
  // if nothing were read.
  ASSERT_NE(AuxText(), written);
  TKyGenericDataModel* model = &ps_;
  ASSERT_TRUE(ImportTransientStabilityDataFile(model, ps_, KyTSDataAux, file.string(), &log_, error)) << error;

  EXPECT_EQ(AuxText(), written);
  EXPECT_EQ(DYRFileText(ps_, KyDYRVersion), dyr);
  const TGen* gen = ps_.GetGenByBusAndID(1, "1");
  const auto* machine = dynamic_cast<const TTSGenericSynchMachineModel*>(gen->GetTSModels()->Machines.GetActiveModel());
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(machine->ModelType(), "GENROU");
  // Exact equality on purpose: the value must come back bit for bit, not merely close.
  EXPECT_EQ(machine->Values().H, 1.0F / 3.0F);
  const TTSGenericObject* classical = gen->FindModelByType("GENCLS");
  ASSERT_NE(classical, nullptr);
  EXPECT_FALSE(classical->IsActive());
  EXPECT_EQ(solution.Events().Count(), 2);
  EXPECT_TRUE(ps_.GetBusByNumber(7)->GetResultSavingFlag(KyFieldTypeTSSaveBusVPU));
  EXPECT_EQ(solution.Options().ConvergenceTol, 0.000001F);
  EXPECT_EQ(solution.Options().TimeStep, 4167);
}

// Each part left out is missing from the file; the other parts are all there.
TEST_F(TransientStabilityExportTest, APartLeftOutIsMissingAndTheOthersAreWritten) {
  // Pairs a part's switch, as a pointer to member, with text that appears in the file only when
  // that part is written.
  struct TPart {
    bool TTSAuxParts::*Flag;
    const char* Marker;
  };
  const TPart parts[] = {{&TTSAuxParts::Models, "DATA (MachineModel_GENROU"},
                         {&TTSAuxParts::ResultsToSave, "TSSaveGenDelta"},
                         {&TTSAuxParts::Events, "DATA (TSEvent"},
                         {&TTSAuxParts::Options, "DATA (Transient_Options"}};
  for (const TPart& left : parts) {
    SCOPED_TRACE(left.Marker);
    TTSAuxParts chosen;
    chosen.*left.Flag = false;
    const std::string text = AuxText(chosen);
    // One comparison covers both directions. With Events left out, its marker must be absent while
    // the other three must be found.
    for (const TPart& p : parts) EXPECT_EQ(text.find(p.Marker) != std::string::npos, p.Flag != left.Flag) << p.Marker;
  }
}

// The dialog's key choice names the buses in this file only.
TEST_F(TransientStabilityExportTest, TheKeyChoiceAppliesToTheOneFile) {
  // Fixes the shared choice to a known value and keeps the former one for the end of the test.
  const int before = KeyIdentifierChoice.exchange(KyKeyIdentifierPrimary);
  const fs::path file = folder_ / "by_name.aux";
  std::string error;
  ASSERT_TRUE(ExportTransientStabilityAuxFile(ps_, file.string(), {}, KyKeyIdentifierSecondary, error)) << error;
  // The export was given another key for its own file, and the shared choice must read as before
  // once it returns.
  EXPECT_EQ(KeyIdentifierChoice.load(), KyKeyIdentifierPrimary);
  EXPECT_NE(FileText(file).find("BusName_NomVolt"), std::string::npos);
  // Text written after the export follows the shared choice again, so the name-based key does not
  // appear.
  EXPECT_EQ(AuxText().find("BusName_NomVolt"), std::string::npos);
  ASSERT_TRUE(ExportTransientStabilityAuxFile(ps_, (folder_ / "by_label.aux").string(), {}, KyKeyIdentifierLabel, error))
      << error;
  EXPECT_EQ(KeyIdentifierChoice.load(), KyKeyIdentifierPrimary);
  // Gives later tests in the process the choice they would have had.
  KeyIdentifierChoice.store(before);
}

TEST_F(TransientStabilityExportTest, TheForeignFormsAreTheirWritersText) {
  struct TCase {
    int Kind;
    const char* Name;
  };
  const TCase cases[] = {{KyTSDataPTI, "kundur.dyr"}, {KyTSDataGE, "kundur.dyd"}, {KyTSDataBPA, "kundur.swi"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path file = folder_ / c.Name;
    std::string error;
    ASSERT_TRUE(ExportTransientStabilityDataFile(ps_, c.Kind, file.string(), error)) << error;
    // The expected text comes from the writer called directly. The BPA writer also takes the file
    // name, so it gets the same path as the export.
    const std::string expected = c.Kind == KyTSDataPTI  ? DYRFileText(ps_, KyDYRVersion)
                                 : c.Kind == KyTSDataGE ? DydFileText(ps_, KyDYDVersion)
                                                        : SwiDeckText(ps_, file.string(), false);
    EXPECT_EQ(FileText(file), expected);
  }
  // A folder that is not there: refused with the reason, nothing written.
  std::string error;
  // The folder none is never created, so the file cannot be opened for writing.
  EXPECT_FALSE(ExportTransientStabilityAuxFile(ps_, (folder_ / "none" / "x.aux").string(), {}, 0, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace ts_export_test
}  // namespace ky
