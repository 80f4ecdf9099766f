// Every reader of outside values refuses what its field cannot hold the same way: one table
// crosses the readers (case files opened by script, dynamics files imported into the case,
// auxiliary DATA records, SetData values and option values) with the kinds of bad value. A
// row's statement fails, its message names the file, the line and the field with the value
// shown printably, and the case is as it was (its whole-case auxiliary text before and after).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/dynamics/DydFixture.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "objects/ScriptRunner.h"
#include "support/ScriptTestServices.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace outside_value_gate_test {

namespace fs = std::filesystem;

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Records of the 9-bus case with the values it holds, one section a file, for the DATA rows: the
// damaged record is the one that would change the case.
const std::string kGenRecord = "DATA (Gen, [BusNum, GenID, GenMW, GenMWMax], AUXCSV)\n{\n2, \"1\", 163, 300\n}\n";
const std::string kBusRecord = "DATA (Bus, [BusNum, ZoneNum, BusName], AUXCSV)\n{\n5, 1, \"BUS 5\"\n}\n";

// One reader: the file it reads, made from a fixture, and the statement that reads it.
struct TReader {
  const char* Name;
  // The name of the damaged file in the row's folder.
  const char* File;
  // The good text.
  std::function<std::string()> Text;
  // The statement that reads the file at the path given.
  std::function<std::string(const std::string&)> Statement;
};

const std::vector<TReader>& Readers() {
  static const std::vector<TReader> readers = {
      {"RAW", "bad.raw", [] { return FileText(KY_TEST_DATA_DIR "/formats/raw/mp_case9_v33.raw"); },
       [](const std::string& f) { return "OpenCase(\"" + f + "\", PTI)"; }},
      {"CF", "bad.cf", [] { return FileText(KY_TEST_DATA_DIR "/formats/cdf/ieee14cdf.txt"); },
       [](const std::string& f) { return "OpenCase(\"" + f + "\", CF)"; }},
      {"DYR", "bad.dyr", [] { return FileText(KY_TEST_DATA_DIR "/formats/dyr/wscc9.dyr"); },
       [](const std::string& f) { return "TSImportDynamicData(\"" + f + "\", PTI)"; }},
      {"DYD", "bad.dyd", [] { return test::kDydFixture; },
       [](const std::string& f) { return "TSImportDynamicData(\"" + f + "\", GE)"; }},
      {"DATA", "bad.aux", [] { return kGenRecord; }, [](const std::string& f) { return "LoadAux(\"" + f + "\")"; }},
      {"DATA Bus", "bad.aux", [] { return kBusRecord; }, [](const std::string& f) { return "LoadAux(\"" + f + "\")"; }},
      {"SetData Bus", "set.aux",
       [] { return std::string("SCRIPT\n{\nSetData(Bus, [BusNum, ZoneNum], [5, 1]);\n}\n"); },
       [](const std::string& f) { return "LoadAux(\"" + f + "\")"; }},
      {"SetData Branch", "set.aux",
       [] {
         return std::string(
             "SCRIPT\n{\nSetData(Branch, [BusNum, BusNum:1, LineCircuit, LineStatus], [4, 5, \"1\", \"Closed\"]);\n}\n");
       },
       [](const std::string& f) { return "LoadAux(\"" + f + "\")"; }},
      {"SetData", "set.aux", [] { return std::string("SCRIPT\n{\nSetData(Gen, [BusNum, GenID, GenMW], [2, \"1\", 150]);\n}\n"); },
       [](const std::string& f) { return "LoadAux(\"" + f + "\")"; }},
      {"Options", "options.aux",
       [] { return std::string("SCRIPT\n{\nSetData(Ctg_Options, [Thread, AllowAmpLimits], [1, \"YES\"]);\n}\n"); },
       [](const std::string& f) { return "LoadAux(\"" + f + "\")"; }},
  };
  return readers;
}

struct TRow {
  const char* Reader;
  const char* Kind;
  // A text only the damaged line holds, the text inside it replaced, and its replacement.
  const char* Needle;
  const char* Old;
  std::string New;
  // What the message names as the field.
  const char* Field;
};

const std::string kNul("1\0" "5", 3);
const std::string kControl("1\x01" "5", 3);

const std::vector<TRow>& Rows() {
  static const std::vector<TRow> rows = {
      // RAW: branch 4 - 5 (R, X, B), load 5 (PL), bus 5 (AREA, ZONE, IDE).
      {"RAW", "nan", "     4,      5, 1,", "0.092", "nan", "(X)"},
      {"RAW", "inf", "     4,      5, 1,", "0.017", "inf", "(R)"},
      {"RAW", "-inf", "     4,      5, 1,", "0.092", "-inf", "(X)"},
      {"RAW", "1e39", "     4,      5, 1,", "0.092", "1e39", "(X)"},
      {"RAW", "1e16", "     5,  1, 1,", "90", "1e16", "field 6"},
      {"RAW", "fraction", "     5, 'BUS 5", "345, 1,    1,", "345, 1,    1.5,", "(AREA)"},
      {"RAW", "negative", "     5, 'BUS 5", "345, 1,    1,    1,", "345, 1,    1,   -3,", "(ZONE)"},
      {"RAW", "word", "     5, 'BUS 5", "345, 1,", "345, PQ,", "(IDE)"},
      {"RAW", "NUL", "     4,      5, 1,", "0.092", kNul, "(X)"},
      {"RAW", "control", "     4,      5, 1,", "0.092", kControl, "(X)"},
      // CF: bus 2's load MW (columns 41-49) and its area (18-20); the bus section's count.
      {"CF", "nan", "   2 Bus 2", "    21.7 ", "      nan", "load MW"},
      {"CF", "inf", "   2 Bus 2", "    21.7 ", "      inf", "load MW"},
      {"CF", "-inf", "   2 Bus 2", "    21.7 ", "     -inf", "load MW"},
      {"CF", "1e39", "   2 Bus 2", "    21.7 ", "     1e39", "load MW"},
      {"CF", "1e16", "   2 Bus 2", "    21.7 ", "     1e16", "load MW"},
      {"CF", "fraction", "   2 Bus 2", " 1  1  2 1.045", ".5  1  2 1.045", "area"},
      {"CF", "negative", "   2 Bus 2", " 1  1  2 1.045", "-1  1  2 1.045", "area"},
      {"CF", "word", "   2 Bus 2", " 1  1  2 1.045", "PQ  1  2 1.045", "area"},
      {"CF", "NUL", "   2 Bus 2", "    21.7 ", "   " + kNul + "   ", "load MW"},
      {"CF", "control", "   2 Bus 2", "    21.7 ", "   " + kControl + "   ", "load MW"},
      // DYR: the GENROU of bus 2 (its H) and its exciter.
      {"DYR", "nan", "  2 'GENROU' 1  6.000000", "6.000000", "nan", "field 4"},
      {"DYR", "inf", "  2 'GENROU' 1  6.000000", "6.000000", "inf", "field 4"},
      {"DYR", "-inf", "  2 'GENROU' 1  6.000000", "6.000000", "-inf", "field 4"},
      {"DYR", "1e39", "  2 'GENROU' 1  6.000000", "6.000000", "1e39", "field 4"},
      {"DYR", "1e16", "  2 'GENROU' 1  6.000000", "6.000000", "1e16", "field 4"},
      {"DYR", "word", "  2 'GENROU' 1  6.000000", "6.000000", "six", "field 4"},
      {"DYR", "NUL", "  2 'GENROU' 1  6.000000", "6.000000", kNul, "field 4"},
      {"DYR", "control", "  2 'GENROU' 1  6.000000", "6.000000", kControl, "field 4"},
      // DATA records: a generator's MW, a bus's zone, a branch's status.
      {"DATA", "nan", "2, \"1\", 163, 300", "163", "nan", "GenMW"},
      {"DATA", "inf", "2, \"1\", 163, 300", "163", "inf", "GenMW"},
      {"DATA", "-inf", "2, \"1\", 163, 300", "163", "-inf", "GenMW"},
      {"DATA", "1e39", "2, \"1\", 163, 300", "163", "1e39", "GenMW"},
      {"DATA", "1e16", "2, \"1\", 163, 300", "163", "1e16", "GenMW"},
      {"DATA Bus", "fraction", "5, 1, \"BUS 5\"", "5, 1,", "5, 7.9,", "ZoneNum"},
      {"DATA Bus", "word", "5, 1, \"BUS 5\"", "5, 1,", "5, north,", "ZoneNum"},
      {"SetData Branch", "word", "SetData(Branch", "\"Closed\"", "\"Ajar\"", "LineStatus"},
      {"SetData Bus", "negative", "SetData(Bus", "[5, 1]", "[5, -3]", "ZoneNum"},
      {"SetData Bus", "fraction", "SetData(Bus", "[5, 1]", "[5, 7.9]", "ZoneNum"},
      {"DATA", "short", "2, \"1\", 163, 300", "163, 300", "163", "header names 4 fields"},
      {"DATA", "long", "2, \"1\", 163, 300", "163, 300", "163, 300, 77", "header names 4 fields"},
      {"DATA", "NUL", "2, \"1\", 163, 300", "163", kNul, "GenMW"},
      {"DATA Bus", "control", "5, 1, \"BUS 5\"", "BUS 5", "BUS\x01" "5", "BusName"},
      // SetData values.
      {"SetData", "nan", "SetData(Gen", "150", "nan", "GenMW"},
      {"SetData", "1e39", "SetData(Gen", "150", "1e39", "GenMW"},
      {"SetData", "1e16", "SetData(Gen", "150", "1e16", "GenMW"},
      {"SetData", "NUL", "SetData(Gen", "150", kNul, "GenMW"},
      {"SetData", "short", "SetData(Gen", ", 150]", "]", "needs one value for each field"},
      {"SetData", "long", "SetData(Gen", ", 150]", ", 150, 7]", "needs one value for each field"},
      {"SetData", "keys and filter", "SetData(Gen", "150])", "150], \"SELECTED\")", "either the key values"},
      // Option values: a thread count beyond the option's, a fraction, a negative, a word.
      {"Options", "range", "SetData(Ctg_Options", "[1,", "[8,", "Thread"},
      {"Options", "fraction", "SetData(Ctg_Options", "[1,", "[1.5,", "Thread"},
      {"Options", "negative", "SetData(Ctg_Options", "[1,", "[-1,", "Thread"},
      {"Options", "nan", "SetData(Ctg_Options", "[1,", "[nan,", "Thread"},
      {"Options", "word", "SetData(Ctg_Options", "[1,", "[two,", "Thread"},
  };
  return rows;
}

class OutsideValueGateTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { test::RegisterScriptServices(); }
  void SetUp() override {
    folder_ = test::UniqueTempPath("outside-values");
    fs::create_directories(folder_);
    previousLog_ = SetKyLogSink(&log_);
  }
  void TearDown() override {
    test::ResetScriptCaseState();
    SetKyLogSink(previousLog_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  bool Run(const std::string& statement) {
    error_.clear();
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    return RunScriptText(model, &log_, statement + ";\n", error_);
  }
  // The open case as its whole-case auxiliary text.
  std::string CaseText(const std::string& name) {
    const std::string file = Path(name);
    EXPECT_TRUE(Run("SaveCase(\"" + file + "\", AUX)")) << error_;
    return FileText(file);
  }
  // The 9-bus case open in Edit mode with the dynamics of its generators.
  void OpenBaseCase() {
    fs::copy_file(KY_TEST_DATA_DIR "/formats/raw/mp_case9_v33.raw", Path("base.raw"),
                  fs::copy_options::overwrite_existing);
    fs::copy_file(KY_TEST_DATA_DIR "/formats/dyr/wscc9.dyr", Path("base.dyr"), fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Run("OpenCase(\"" + Path("base.raw") + "\", PTI)")) << error_;
    ASSERT_TRUE(Run("TSImportDynamicData(\"" + Path("base.dyr") + "\", PTI)")) << error_;
  }

  fs::path folder_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  std::string error_;
};

const TReader& ReaderOf(const std::string& name) {
  const auto& readers = Readers();
  return *std::find_if(readers.begin(), readers.end(), [&](const TReader& r) { return name == r.Name; });
}

// Each reader reads its good file: the damage is what a row's refusal is about.
TEST_F(OutsideValueGateTest, EveryReaderTakesItsGoodFile) {
  for (const TReader& reader : Readers()) {
    SCOPED_TRACE(reader.Name);
    OpenBaseCase();
    std::ofstream(Path(reader.File), std::ios::binary) << reader.Text();
    EXPECT_TRUE(Run(reader.Statement(Path(reader.File)))) << error_;
  }
}

TEST_F(OutsideValueGateTest, EveryReaderRefusesEveryKindOfBadValueAndKeepsTheCase) {
  for (const TRow& row : Rows()) {
    const TReader& reader = ReaderOf(row.Reader);
    SCOPED_TRACE(std::string(row.Reader) + " / " + row.Kind);
    OpenBaseCase();
    const std::string before = CaseText("before.aux");
    std::string text = reader.Text();
    const std::size_t at = text.find(row.Needle);
    ASSERT_NE(at, std::string::npos) << row.Needle;
    const std::size_t inside = text.find(row.Old, at);
    ASSERT_NE(inside, std::string::npos) << row.Old;
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    text.replace(inside, std::string_view(row.Old).size(), row.New);
    std::ofstream(Path(reader.File), std::ios::binary) << text;
    log_.Clear();
    EXPECT_FALSE(Run(reader.Statement(Path(reader.File))));
    std::string said = error_;
    for (const std::string& l : log_.lines) said += "\n" + l;
    if (said.size() > 3000) said = said.substr(0, 1500) + "\n...\n" + said.substr(said.size() - 1500);
    EXPECT_NE(said.find(std::string(reader.File) + ", line " + std::to_string(line)), std::string::npos) << said;
    EXPECT_NE(said.find(row.Field), std::string::npos) << said;
    // The value is shown printably: no control character reaches the message.
    EXPECT_EQ(said.find('\0'), std::string::npos);
    EXPECT_EQ(said.find('\x01'), std::string::npos);
    const std::string after = CaseText("after.aux");
    if (after != before) {
      std::size_t d = 0;
      while (d < after.size() && d < before.size() && after[d] == before[d]) ++d;
      const std::size_t from = d > 300 ? d - 300 : 0;
      ADD_FAILURE() << "the case changed at " << d << ": before ..." << before.substr(from, 400) << "\nafter ..."
                    << after.substr(from, 400);
    }
  }
}

// A section of an IEEE Common Format file whose records are not the count its header gives is
// said, naming the file, the line and both counts; the records read to the section's end
// mark are kept (published files count a record they put after the mark).
TEST_F(OutsideValueGateTest, ACommonFormatSectionOfAnotherCountIsSaid) {
  OpenBaseCase();
  std::string text = FileText(KY_TEST_DATA_DIR "/formats/cdf/ieee14cdf.txt");
  text.replace(text.find("14 ITEMS"), 8, "15 ITEMS");
  std::ofstream(Path("counted.cf"), std::ios::binary) << text;
  log_.Clear();
  EXPECT_TRUE(Run("OpenCase(\"" + Path("counted.cf") + "\", CF)")) << error_;
  EXPECT_TRUE(log_.Has("counted.cf, line 2: the section header announces 15 items, and the section holds 14 records"));
}

// A refused record stops the file where its section ends: the statements after it do not run
// on a case that lacks the record, and the file's other records are not read.
TEST_F(OutsideValueGateTest, ARefusedDataRecordStopsTheFile) {
  OpenBaseCase();
  const std::string before = CaseText("before.aux");
  const std::string written = Path("g.aux");
  std::ofstream(Path("run.aux"), std::ios::binary)
      << "DATA (Gen, [BusNum, GenID, GenMWMax])\n{\n2 \"1\" 2000\n}\n"
      << "DATA (Gen, [BusNum, GenID, GenMWMax])\n{\n3, \"1\", 999\n}\n"
      << "SCRIPT\n{\nLogAdd(\"AFTER\");\nSaveData(\"" << written << "\", AUXCSV, Gen, [BusNum, GenID, GenMWMax]);\n}\n";
  log_.Clear();
  EXPECT_FALSE(Run("LoadAux(\"" + Path("run.aux") + "\")"));
  EXPECT_NE(error_.find("run.aux, line 3"), std::string::npos) << error_;
  EXPECT_FALSE(log_.Has("AFTER"));
  EXPECT_FALSE(fs::exists(written));
  EXPECT_EQ(CaseText("after.aux"), before);
}

}  // namespace outside_value_gate_test
}  // namespace ky
