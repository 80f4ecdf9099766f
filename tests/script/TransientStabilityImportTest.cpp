// GE and BPA dynamics files read through the import (the dynamic data commands and the
// TSImportDynamicData word) give what their readers give called directly; a cut GE file is
// refused with its file and line and leaves the case's dynamic data as it was; both kinds
// are written by the export as their writers' text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "formats/dynamics/DydFile.h"
#include "formats/dynamics/DydFixture.h"
#include "formats/dynamics/SwiFile.h"
#include "formats/ipf/IPFFormat.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "foundation/FileStringList.h"
#include "script/ScriptCommands.h"
#include "script/TransientStabilityData.h"
#include "stability/plots/TSPlots.h"
#include "stability/records/StabilityRecords.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ts_import_test {

namespace fs = std::filesystem;

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TransientStabilityImportTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    RegisterStabilityRecords();
    RegisterAuxFileServices();
    RegisterScriptCommands();
    folder_ = test::UniqueTempPath("ts_import");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    test::RawCaseFixture::TearDown();
  }
  void ReadCase9(TPowerSystem& ps) {
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case9_v33.raw", nullptr, 0, ps,
                                   &log_, warnings, error))
        << error;
  }
  void ReadBench(TPowerSystem& ps) {
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadIPFCaseFile(std::string(KY_SHARED_DATA_DIR) + "/cases/bpa/bench.pfc", nullptr, ps, &log_,
                                warnings, error))
        << error;
  }
  // Runs the word on the case as a script.
  bool RunImport(TPowerSystem& ps, const std::string& file, const char* kind) {
    const fs::path script = folder_ / "import.aux";
    std::ofstream(script) << "SCRIPT\n{\nTSImportDynamicData(\"" << file << "\", " << kind << ");\n}\n";
    std::string error;
    TKyGenericDataModel* model = &ps;
    return LoadAuxFile(script.string(), model, KyAuxFileKindAux, &log_, error);
  }
  fs::path folder_;
};

TEST_F(TransientStabilityImportTest, GEFilesReadThroughTheImportAsDirectly) {
  const fs::path file = folder_ / "fixture.dyd";
  std::ofstream(file, std::ios::binary) << test::kDydFixture;
  TOPFSystem direct("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(direct));
  TFileStringList lines;
  ASSERT_TRUE(lines.LoadFromText(test::kDydFixture, "fixture.dyd"));
  bool aborted = false;
  ReadDydFile(lines, false, direct, aborted, KyDYDVersion);
  const std::string expected = DydFileText(direct, KyDYDVersion);
  ASSERT_FALSE(expected.empty());

  // The fixture's records with values that are no numbers are skipped and fail the import,
  // which reads the others as the reader does; one counted line says how many were not read.
  TOPFSystem imported("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(imported));
  TKyGenericDataModel* model = &imported;
  std::string error;
  log_.Clear();
  EXPECT_FALSE(ImportTransientStabilityDataFile(model, imported, KyTSDataGE, file.string(), &log_, error));
  EXPECT_EQ(error, file.string() + ", line 12: EXDC2_GE record, field 13 (Vrmax): \"abc\" is not a number. The "
                                   "record was not read. (4 records of " + file.string() +
                       " were refused and not read; the other records were read)");
  EXPECT_TRUE(log_.Has("Warning: 4 records of " + file.string() +
                       " were refused and not read; the other records were read."));
  EXPECT_EQ(DydFileText(imported, KyDYDVersion), expected);
  EXPECT_TRUE(imported.GetModified());

  TOPFSystem scripted("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(scripted));
  EXPECT_FALSE(RunImport(scripted, file.string(), "GE"));
  EXPECT_EQ(DydFileText(scripted, KyDYDVersion), expected);

  // A file cut after a "/": refused with its file and line, the dynamic data as it was.
  const fs::path cut = folder_ / "cut.dyd";
  std::ofstream(cut, std::ios::binary) << "GENCLS 1 \"BUS 1\" 345 \"1\" : #9 3 0 0 0 0 0\nGENCLS 2 \"BUS 2\" 345 \"1\" : /\n";
  EXPECT_FALSE(ImportTransientStabilityDataFile(model, imported, KyTSDataGE, cut.string(), &log_, error));
  EXPECT_EQ(error, cut.string() + ", line 2: the file ends inside a continued record (a \"/\" with no line after it); "
                                  "nothing was read");
  EXPECT_EQ(DydFileText(imported, KyDYDVersion), expected);
  EXPECT_FALSE(RunImport(scripted, cut.string(), "DYD"));
  EXPECT_EQ(DydFileText(scripted, KyDYDVersion), expected);

  // The export writes the writer's text.
  const fs::path written = folder_ / "written.dyd";
  ASSERT_TRUE(ExportTransientStabilityDataFile(imported, KyTSDataGE, written.string(), error)) << error;
  EXPECT_EQ(FileText(written), expected);
}

TEST_F(TransientStabilityImportTest, BPADecksReadThroughTheImportAsDirectly) {
  RegisterTSPlots();
  const std::string bench = std::string(KY_SHARED_DATA_DIR) + "/cases/bpa/bench.swi";
  ASSERT_TRUE(test::SharedDataFile(bench));
  TOPFSystem direct("bench");
  ASSERT_NO_FATAL_FAILURE(ReadBench(direct));
  TFileStringList lines;
  ASSERT_TRUE(lines.LoadFromFile(bench));
  TSwiReadResult result;
  ReadSwiFile(lines, bench, false, direct, result);
  const std::string expected = SwiDeckText(direct, "bench.swi", false);

  TOPFSystem imported("bench");
  ASSERT_NO_FATAL_FAILURE(ReadBench(imported));
  TKyGenericDataModel* model = &imported;
  std::string error;
  log_.Clear();
  ASSERT_TRUE(ImportTransientStabilityDataFile(model, imported, KyTSDataBPA, bench, &log_, error)) << error;
  EXPECT_EQ(SwiDeckText(imported, "bench.swi", false), expected);
  // The output section's plot group, in the deck written as the first group.
  std::vector<TKyPlotSeries*> series;
  TSPlotList(imported.TSSolution())->CollectAllSeries(series);
  EXPECT_EQ(series.size(), 50U);
  EXPECT_NE(expected.find("G  BUS294  230. 1  3" + std::string(55, ' ') + "  1\n"), std::string::npos);
  EXPECT_TRUE(log_.Has("Done Reading Case.  Valid Objects: 422;  Unknown Lines: 3;  Device Not Found Lines: 2;  "
                       "Comment Lines: 0"));

  TOPFSystem scripted("bench");
  ASSERT_NO_FATAL_FAILURE(ReadBench(scripted));
  ASSERT_TRUE(RunImport(scripted, bench, "BPA"));
  EXPECT_EQ(SwiDeckText(scripted, "bench.swi", false), expected);

  const fs::path written = folder_ / "written.swi";
  ASSERT_TRUE(ExportTransientStabilityDataFile(imported, KyTSDataBPA, written.string(), error)) << error;
  EXPECT_EQ(FileText(written), expected);
  // A file that is not there is refused with its name.
  EXPECT_FALSE(ImportTransientStabilityDataFile(model, imported, KyTSDataBPA, (folder_ / "none.swi").string(), &log_,
                                                error));
  EXPECT_NE(error.find("none.swi"), std::string::npos);
}

}  // namespace ts_import_test
}  // namespace ky
