// PTI dynamics data files: records read into a RAW case (the split over lines, the six
// machine models with their own token order, the load-model scopes, refused records and
// their log lines), the shared DYR files with their counts, the writer read back (also under
// a comma-decimal locale), and damaged files that leave the case unchanged.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/FileStringList.h"
#include "foundation/LocaleSettings.h"
#include "formats/dynamics/DydFile.h"
#include "formats/pti/DyrFile.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/groups/Area.h"
#include "stability/records/ExciterRecords.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"
#include "stability/records/LoadModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSSolution.h"
#include "stability/EngineFromCase.h"
#include "stability/engine/Generators.h"
#include "stability/engine/PowerSystem.h"

namespace ky {
namespace dyr_file_test {

std::string SharedData() { return KY_SHARED_DATA_DIR; }

// The blank-separated words of a line.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string::npos) break;
    const std::size_t end = line.find(' ', at);
    words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? line.size() : end;
  }
  return words;
}

// N blank-separated values 0.25, 0.5, ... (distinct, so a shifted value shows).
std::string Values(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += " " + std::to_string(0.25 * k).substr(0, 5);
  return text;
}

const std::string kLds3Bus = "5 'LDS3BL' '1' 2 -1 1" + Values(21) + " /\n";
const std::string kLds3Gen = "5 'LDS3BL' '1' 3 '1' 0" + Values(21) + " /\n";
const std::string kLvs3Second = "5 'LVS3BL' '1' 0 0 '' 4 5 '1' 1" + Values(22) + " /\n";

class DyrFileTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    RegisterStabilityRecords();
    ASSERT_TRUE(test::SharedDataFile(SharedData() + "/cases/dyr"));
  }
  // A RAW case of the shared folder.
  void ReadRaw(const std::string& name, TPowerSystem& ps) {
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(SharedData() + "/cases/raw/" + name, nullptr, 0, ps, &log_, warnings, error))
        << error;
  }
  // The 9-bus case with an empty log.
  void ReadCase9(TPowerSystem& ps) {
    ASSERT_NO_FATAL_FAILURE(ReadRaw("mp_case9_v33.raw", ps));
    log_.Clear();
  }
  bool ReadText(const std::string& text, TPowerSystem& ps, TDYRReadResult& result, bool stopOnError = false,
                int version = KyDYRVersion) {
    TFileStringList lines;
    EXPECT_TRUE(lines.LoadFromText(text, "test.dyr"));
    return ReadDYRFile(lines, stopOnError, ps, version, result);
  }
  static int RecordCount(const TPowerSystem& ps) {
    std::vector<TTSGenericObject*> records;
    ps.GetTSModelRecords(TTSGenericObject::StaticClass(), records);
    return static_cast<int>(records.size());
  }
  static const TGENCLSMachineModel* Machine(const TPowerSystem& ps, int bus, const char* type) {
    const TGen* gen = ps.GetGenByBusAndID(bus, "1");
    return gen ? dynamic_cast<const TGENCLSMachineModel*>(gen->FindModelByType(type)) : nullptr;
  }
};

// Records of every kind, each read into the 9-bus case, with the line it
// logs (empty: no line starting with "Error" or "Warning").
TEST_F(DyrFileTest, RecordsOfEveryKindReadOrAreRefusedWithTheirLine) {
  struct TCase {
    const char* Name;
    const char* Text;
    bool Read;
    const char* Line;
  };
  const TCase cases[] = {
      {"split over three lines, text after / ignored",
       "  1 'GENROU' 1  8.96 0.03 0.31\n 0.05 4.728 0 0.73 0.4845 0.304 0.4845\n 0.2 0.15 0 0 / tail 99\n", true, ""},
      {"GENCLS replaces an earlier GENCLS", "1 'GENCLS' 1 2 1 /\n1 'GENCLS' 1 3.5 0 /\n", true, ""},
      {"GENROU with 13 values",
       "1 'GENROU' 1  8.96 0.03 0.31 0.05 4.728 0 0.73 0.4845 0.304 0.4845 0.2 0.15 0 /\n", false,
       "Error: GENROU at bus 1 id 1, Incorrect number of parameters for element. Model was not read."},
      {"GENSAL with Xd x", "2 'GENSAL' 1 5 0.05 0.06 3 0 x 1.0 0.3 0.2 0.1 0.1 0.3 /\n", false,
       "Error: GENSAL at bus 2 id 1, field 9: \"x\" is not a number; the record was not read."},
      {"no generator", "4 'GENCLS' 1 3 0 /\n", false, "Error: GENCLS at bus 4 id 1, Generator 4 1 not found."},
      {"bus not a number", "A 'GENCLS' 1 3 0 /\n", false,
       "Error: GENCLS at bus A id 1, Bus identifier must be an integer. A was entered."},
      {"a model this program lacks is skipped", "1 'XYZ12' 1 3 0 /\n", true, ""},
      {"a scheduling line is no model record", "Line 'Toggle' Line_8 2.0 /\n", true, ""},
      {"too few tokens", "1 'GENCLS' /\n", false, "Incomplete number of parameters in line 1GENCLS"},
      {"area scope", "1 'CLODAR' 1 20 30 0 20 0 1 0 0 /\n", true, ""},
      {"system scope", "0 'CLODAL' 1 20 30 0 20 0 1 0 0 /\n", true, ""},
      {"all loads at a bus", "5 'IEELBL' '*' 0 1 0 1 0 0 0 0 2 1 0 2 1 0 /\n", true, ""},
      {"load M1 retried as 1", "5 'EXTLBL' 'M1' 0.05 1.2 0.8 0.05 1.2 0.8 /\n", true, ""},
      {"a text among the values", "5 'CLODBL' '1' 25 abc 0 20 0 1 0 0 /\n", false,
       "Error: CLODBL at bus 5 id 1, field 5 (%Smotor): \"abc\" is not a number; the "
       "record was not read."},
      {"a letter inside a number", "1 'GENCLS' 1 3.5e 0 /\n", false,
       "Error: GENCLS at bus 1 id 1, field 4: \"3.5e\" is not a number; the "
       "record was not read."},
      {"scope suffix on a machine names no model", "1 'GENCLSAR' 1 3 0 /\n", true, ""},
      {"a lone / is no record: neither read nor refused", "/\n  /\n", true, ""},
      {"LDS3 tripping a bus", kLds3Bus.c_str(), true, ""},
      {"LVS3 with its second branch only", kLvs3Second.c_str(), true, ""},
      {"LDS3 one value short", "5 'LDS3BL' '1' 2 -1 1 0.5 /\n", false,
       "Error: LDS3BL at bus 5 id 1, Incorrect number of parameters for element. Model was not read."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOPFSystem ps("Case9");
    ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
    TDYRReadResult result;
    EXPECT_EQ(ReadText(c.Text, ps, result), c.Read);
    EXPECT_FALSE(result.Aborted);
    std::string logged;
    for (const std::string& line : log_.lines)
      if (line.rfind("Error", 0) == 0 || line.rfind("Warning", 0) == 0 || line.rfind("Incomplete", 0) == 0)
        logged = line;
    EXPECT_EQ(logged, c.Line);
    EXPECT_TRUE(log_.Has("Done Reading DYR PTI Data Format"));
  }

  // The values of the records that were read.
  TOPFSystem ps("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadRaw("mp_case9_v33.raw", ps));
  std::string all;
  for (const TCase& c : cases) all += c.Text;
  TDYRReadResult result;
  EXPECT_FALSE(ReadText(all, ps, result));
  EXPECT_EQ(result.Skipped, 2);
  EXPECT_EQ(result.NotModels, 1);
  EXPECT_TRUE(log_.Has("DYR file: 1 record of model XYZ12 skipped: this program does not have that model"));
  EXPECT_TRUE(std::any_of(log_.lines.begin(), log_.lines.end(), [](const std::string& line) {
    return line.rfind("Notice: DYR file, line ", 0) == 0 &&
           line.find(" holds no dynamic model record (it starts with \"Line\"); skipped") != std::string::npos;
  }));
  const TGENCLSMachineModel* rou = Machine(ps, 1, "GENROU");
  ASSERT_NE(rou, nullptr);
  EXPECT_EQ(rou->Values().Tdop, 8.96F);
  EXPECT_EQ(rou->Values().H, 4.728F);
  EXPECT_EQ(rou->Values().S12, 0.0F);
  const TGENCLSMachineModel* cls = Machine(ps, 1, "GENCLS");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->Values().H, 3.5F);
  EXPECT_EQ(cls->Values().D, 0.0F);
  EXPECT_EQ(ps.GetGenByBusAndID(1, "1")->TSModels().Machines.GetCount(), 2);
  // A value that does not read refuses its record: nothing is taken as 0.
  EXPECT_EQ(Machine(ps, 2, "GENSAL"), nullptr);
  EXPECT_NE(ps.GetAreaByNumber(1)->TSLoadModels().Characteristics.FindByModelType("CLOD"), nullptr);
  EXPECT_NE(ps.SystemTSLoadModels().Characteristics.FindByModelType("CLOD"), nullptr);
  EXPECT_NE(ps.GetBusByNumber(5)->TSLoadModels().Characteristics.FindByModelType("IEEL"), nullptr);
  EXPECT_NE(ps.GetLoadByBusAndID(5, "1")->TSLoadModels().Characteristics.FindByModelType("EXTL"), nullptr);
  EXPECT_EQ(result.Records, 9);
  EXPECT_EQ(result.Refused, 8);
  const TTSGenericObjectList& relays = ps.GetLoadByBusAndID(5, "1")->TSLoadModels().Relays;
  ASSERT_EQ(relays.GetCount(), 2);
  EXPECT_EQ(relays.FindByModelType("LDS3")->GetParameterValue(1), 1);
  EXPECT_EQ(relays.FindByModelType("LDS3")->GetParameterValue(22), 5.25F);
  EXPECT_EQ(relays.FindByModelType("LVS3")->GetParameterValue(23), 5.5F);
  // The load characteristic with a text among its values was refused.
  EXPECT_EQ(ps.GetLoadByBusAndID(5, "1")->TSLoadModels().Characteristics.FindByModelType("CLOD"), nullptr);

  // A long record breaks its line after parameters 7 and 16.
  std::unique_ptr<TTSGenericObject> cim6 = TCIM6LoadCharacteristicModel::StaticClass().Create(&ps, true, ps.GetBusByNumber(5));
  const std::string text = DYRRecordText(ps, KyDYRVersion, *cim6);
  std::vector<std::string> lines;
  for (std::size_t at = 0, next; at < text.size(); at = next + 1) {
    next = text.find('\n', at);
    lines.push_back(text.substr(at, next - at));
  }
  ASSERT_EQ(lines.size(), 3U) << text;
  // The first line holds the keys, the integer and parameters 2 to 7.
  EXPECT_NE(lines[0].find("'CIM6BL' *"), std::string::npos) << lines[0];
  EXPECT_EQ(Words(lines[0]).size(), 3U + 7U);
  EXPECT_EQ(Words(lines[1]).size(), 9U);
  EXPECT_EQ(Words(lines[2]).size(), 8U + 1U);  // and the "/"
}

// The shared files into their RAW cases: each record becomes a record or is logged; the
// counts are pinned (models of families this program does not build yet are logged as
// unknown). Each case written as DYR reads into a fresh copy with the same records, also
// under a comma-decimal locale.
TEST_F(DyrFileTest, SharedFilesReadIntoTheirCasesAndWriteBack) {
  // Records of models the program lacks are skipped with one counted line per model; the
  // scheduling lines some files end with are no model records. A lone "/" (wecc240 has 24)
  // is no record either.
  struct TFile {
    const char* Dyr;
    const char* Raw;
    int Records;
    int Refused;
    int NotModels;
    const char* Lines;
  };
  const TFile files[] = {
      {"wscc9.dyr", "mp_case9_v33.raw", 6, 0, 0, ""},
      {"ieee14_andes.dyr", "ieee14_v32_andes.raw", 18, 0, 2, ""},
      {"kundur_full_andes.dyr", "kundur_v32_andes.raw", 12, 0, 1, ""},
      {"wecc240.dyr", "wecc240_v32.raw", 337, 0, 0,
       "37 records of model REECB1; "
       "37 records of model REGCA1; 37 records of model REPCA1; "},
  };
  for (const TFile& f : files) {
    SCOPED_TRACE(f.Dyr);
    TOPFSystem ps("Shared");
    ASSERT_NO_FATAL_FAILURE(ReadRaw(f.Raw, ps));
    log_.Clear();
    TDYRReadResult result;
    EXPECT_EQ(ReadDYRCaseFile(SharedData() + "/cases/dyr/" + f.Dyr, false, ps, KyDYRVersion, result), f.Refused == 0);
    EXPECT_FALSE(result.Aborted) << result.ErrorText;
    EXPECT_EQ(result.Records, f.Records);
    EXPECT_EQ(result.Refused, f.Refused);
    EXPECT_EQ(result.NotModels, f.NotModels);
    EXPECT_EQ(RecordCount(ps), f.Records);
    std::vector<std::string> skips;
    for (const std::string& line : log_.lines) {
      EXPECT_NE(line.rfind("Error", 0), 0U) << line;
      const std::size_t at = line.find(" skipped: this program does not have that model");
      if (at == std::string::npos) continue;
      const std::size_t from = line.rfind(": ", at);
      skips.push_back(line.substr(from + 2, at - from - 2));
    }
    std::sort(skips.begin(), skips.end());
    std::string lines;
    for (const std::string& skip : skips) lines += skip + "; ";
    EXPECT_EQ(lines, f.Lines);

    const std::string written = DYRFileText(ps, KyDYRVersion);
    for (const bool comma : {false, true}) {
      TFormatSettings settings;
      if (comma) {
        settings.DecimalSeparator = ',';
        settings.ThousandSeparator = '.';
      }
      const TScopedFormatSettings scoped(settings);
      TOPFSystem copy("Copy");
      ASSERT_NO_FATAL_FAILURE(ReadRaw(f.Raw, copy));
      TDYRReadResult again;
      EXPECT_TRUE(ReadText(DYRFileText(ps, KyDYRVersion), copy, again)) << comma;
      EXPECT_EQ(RecordCount(copy), f.Records) << comma;
      EXPECT_EQ(DYRFileText(copy, KyDYRVersion), written) << comma;
    }
  }
}

// Values that six decimals do not hold (small time constants, many digits) come back exactly
// from a written file, under either decimal separator; values six decimals hold keep that form.
TEST_F(DyrFileTest, WrittenRecordsReadBackWithEveryValue) {
  const std::string text =
      "1 'GENROU' 1 8.96 0.0301234 0.31 0.0000123 4.728 0 1.2345678 0.4845 0.304 0.4845 0.2 0.15 0 0 /\n"
      "2 'GENCLS' 1 3.14159274 0.000001 /\n"
      "5 'CLODBL' '1' 25.5 30 0.00012345 20 0 1 0 987654.3 /\n";
  TOPFSystem ps("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadRaw("mp_case9_v33.raw", ps));
  TDYRReadResult result;
  ASSERT_TRUE(ReadText(text, ps, result));
  ASSERT_EQ(result.Records, 3);
  std::vector<TTSGenericObject*> records;
  ps.GetTSModelRecords(TTSGenericObject::StaticClass(), records);
  const std::string written = DYRFileText(ps, KyDYRVersion);
  EXPECT_NE(written.find("  0.200000  0.150000"), std::string::npos) << written;
  for (const bool comma : {false, true}) {
    SCOPED_TRACE(comma);
    TFormatSettings settings;
    if (comma) {
      settings.DecimalSeparator = ',';
      settings.ThousandSeparator = '.';
    }
    const TScopedFormatSettings scoped(settings);
    EXPECT_EQ(DYRFileText(ps, KyDYRVersion), written);
    TOPFSystem copy("Copy");
    ASSERT_NO_FATAL_FAILURE(ReadRaw("mp_case9_v33.raw", copy));
    TDYRReadResult again;
    ASSERT_TRUE(ReadText(written, copy, again));
    std::vector<TTSGenericObject*> back;
    copy.GetTSModelRecords(TTSGenericObject::StaticClass(), back);
    ASSERT_EQ(back.size(), records.size());
    for (std::size_t r = 0; r < records.size(); ++r) {
      SCOPED_TRACE(records[r]->ModelType());
      EXPECT_EQ(back[r]->ModelType(), records[r]->ModelType());
      for (int i = 1; i <= records[r]->ModelClass().NumberOfAllParameters(); ++i)
        EXPECT_EQ(back[r]->GetParameterValue(i), records[r]->GetParameterValue(i)) << i;
    }
    const TGENCLSMachineModel* rou = Machine(copy, 1, "GENROU");
    ASSERT_NE(rou, nullptr);
    EXPECT_EQ(rou->Values().Tdopp, 0.0301234F);
    EXPECT_EQ(rou->Values().Tqopp, 0.0000123F);
    EXPECT_EQ(rou->Values().Xd, 1.2345678F);
    EXPECT_EQ(Machine(copy, 2, "GENCLS")->Values().H, 3.14159274F);
    EXPECT_EQ(Machine(copy, 2, "GENCLS")->Values().D, 0.000001F);
    EXPECT_EQ(DYRFileText(copy, KyDYRVersion), written);
  }
}

// Relays with transfer-trip elements: LDS3 writes a bus as its number and -1, a generator as
// its bus and ID; LVS3 writes 0, 0 and an empty circuit for a missing first branch. Each
// text reads into a copy of the case with the same element and values.
TEST_F(DyrFileTest, RelayTextsReadBackWithTheirTransferTripElements) {
  struct TRow {
    const std::string* Text;
    const char* Type;
    const char* Written;  // the keys and elements the record is written with
  };
  const TRow rows[] = {
      {&kLds3Bus, "LDS3", "  5 'LDS3BL' 1  2  -1  "},
      {&kLds3Gen, "LDS3", "  5 'LDS3BL' 1  3  '1'  "},
      {&kLvs3Second, "LVS3", "  5 'LVS3BL' 1  0  0  ''  4  5  '1'  "},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(*row.Text);
    TOPFSystem ps("Case9");
    ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
    TDYRReadResult result;
    ASSERT_TRUE(ReadText(*row.Text, ps, result));
    const auto* relay = dynamic_cast<const TTSLoadModelObject*>(
        ps.GetLoadByBusAndID(5, "1")->TSLoadModels().Relays.FindByModelType(row.Type));
    ASSERT_NE(relay, nullptr);
    const std::string text = DYRRecordText(ps, KyDYRVersion, *relay);
    EXPECT_EQ(text.rfind(row.Written, 0), 0U) << text;
    TOPFSystem copy("Copy");
    ASSERT_NO_FATAL_FAILURE(ReadCase9(copy));
    TDYRReadResult again;
    ASSERT_TRUE(ReadText(text, copy, again)) << text;
    const auto* back = dynamic_cast<const TTSLoadModelObject*>(
        copy.GetLoadByBusAndID(5, "1")->TSLoadModels().Relays.FindByModelType(row.Type));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(DYRRecordText(copy, KyDYRVersion, *back), text);
    for (int position = 1; position <= relay->NumberOfExtraObjects(); ++position) {
      const TKyObject* object = relay->GetExtraObject(position);
      const TKyObject* object2 = back->GetExtraObject(position);
      EXPECT_EQ(object ? object->GetIdentifierText() : "none", object2 ? object2->GetIdentifierText() : "none")
          << position;
    }
    for (int i = 1; i <= relay->ModelClass().NumberOfIntegerParameters() +
                             relay->ModelClass().NumberOfSingleParameters();
         ++i)
      EXPECT_EQ(back->GetParameterValue(i), relay->GetParameterValue(i)) << i;
  }
}

// A file's SEXS builds this program's SEXS_PTI record, which is written back as SEXS.
TEST_F(DyrFileTest, SexsBuildsTheRecordOfItsMappedName) {
  TOPFSystem ps("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
  TDYRReadResult result;
  EXPECT_TRUE(ReadText("2 'SEXS' 1 0.1 10 200 0.05 0 4 /\n", ps, result));
  const TTSGenericObject* exciter =
      ps.GetGenByBusAndID(2, "1")->TSModels().Of(TTSGenModelFamily::Exciter).GetActiveModel();
  ASSERT_NE(exciter, nullptr);
  EXPECT_EQ(&exciter->ModelClass(), &TSimplifiedExciter::StaticClass());
  EXPECT_EQ(exciter->GetParameterValue(3), 200);
  EXPECT_NE(DYRFileText(ps, KyDYRVersion).find("  2 'SEXS' 1  "), std::string::npos) << DYRFileText(ps, KyDYRVersion);
}

// Every exciter class a PTI file carries, with values of its own, written as a DYR record
// and read into another case: the same class and the values the record holds (the fewest a
// record may give; the rest keep their defaults). A record breaks its lines after the 7th,
// the 16th, the 25th value and so on.
TEST_F(DyrFileTest, EveryExciterRecordOfThePTIFormReadsBack) {
  std::vector<const TTSModelClass*> classes;
  ListExciterClasses(classes);
  int written = 0;
  for (const TTSModelClass* cls : classes) {
    if (!cls->ModelSupport(KyTSProgramPTI)) continue;
    SCOPED_TRACE(cls->ModelType());
    TOPFSystem ps("Case9");
    ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
    TGen* gen = ps.GetGenByBusAndID(2, "1");
    std::unique_ptr<TTSGenericObject> record = cls->Create(&ps, true, gen);
    for (int i = 1; i <= cls->NumberOfAllParameters(); ++i) record->SetParameterValue(i, 0.375 * i - 1.5);
    const std::string text = DYRRecordText(ps, KyDYRVersion, *record);
    ASSERT_NE(text.find("'" + cls->ModelTypeInGEorPTI() + "'"), std::string::npos) << text;
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    // A line break after parameters 7, 16, 25 and so on, not after the last.
    int breaks = 0;
    for (int j = 7; j < cls->MinNumberOfAllParameters(); j += 9) ++breaks;
    EXPECT_EQ(lines, 1 + breaks) << text;
    if (cls->ModelType() == "ESAC1A") {
      EXPECT_EQ(cls->MinNumberOfAllParameters(), 19);
      EXPECT_EQ(Words(text.substr(0, text.find('\n'))).size(), 3U + 7U) << text;
    }
    TOPFSystem copy("Copy");
    ASSERT_NO_FATAL_FAILURE(ReadCase9(copy));
    TDYRReadResult result;
    ASSERT_TRUE(ReadText(text, copy, result)) << result.ErrorText;
    const TTSGenericObject* back =
        copy.GetGenByBusAndID(2, "1")->TSModels().Of(TTSGenModelFamily::Exciter).GetActiveModel();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(&back->ModelClass(), cls);
    const std::unique_ptr<TTSGenericObject> defaults = cls->Create(&ps, true, gen);
    for (int i = 1; i <= cls->NumberOfAllParameters(); ++i)
      EXPECT_EQ(back->GetParameterValue(i),
                i <= cls->MinNumberOfAllParameters() ? record->GetParameterValue(i) : defaults->GetParameterValue(i))
          << i;
    ++written;
  }
  EXPECT_EQ(written, 46);
}

// The names a DYR file gives the models whose records of this program come in forms: EXDC2
// and EXST1 (the shared cases' exciters) build the PTI forms, EXST1 from its twelve values
// with the GE form's further values at their defaults.
TEST_F(DyrFileTest, TheSharedCasesExcitersBuildTheirPTIForms) {
  struct TCase {
    const char* Dyr;
    const char* Raw;
    int Bus;
    const char* Type;
  };
  for (const TCase& c : {TCase{"kundur_full_andes.dyr", "kundur_v32_andes.raw", 1, "EXDC2_PTI"},
                         TCase{"ieee14_andes.dyr", "ieee14_v32_andes.raw", 2, "EXST1_PTI"},
                         TCase{"ieee14_andes.dyr", "ieee14_v32_andes.raw", 6, "ESST3A"}}) {
    SCOPED_TRACE(c.Type);
    TOPFSystem ps("Shared");
    ASSERT_NO_FATAL_FAILURE(ReadRaw(c.Raw, ps));
    TDYRReadResult result;
    ASSERT_TRUE(ReadDYRCaseFile(SharedData() + "/cases/dyr/" + c.Dyr, false, ps, KyDYRVersion, result));
    const TTSGenericObject* exciter =
        ps.GetGenByBusAndID(c.Bus, "1")->TSModels().Of(TTSGenModelFamily::Exciter).GetActiveModel();
    ASSERT_NE(exciter, nullptr);
    EXPECT_EQ(exciter->ModelType(), c.Type);
  }
  TOPFSystem ps("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
  TDYRReadResult result;
  ASSERT_TRUE(ReadText("2 'EXST1' 1 0.02 99 -99 0 0.02 50 0.02 9999 -9999 0 0.01 1 /\n"
                       "3 'ESAC8B' 1 0 43 11 11 0.03 0.1 0.02 9.3 0 0.45 0.1 7 0.392 9.3 3.74 /\n",
                       ps, result));
  const TTSGenericObject* st1 = ps.GetGenByBusAndID(2, "1")->TSModels().Of(TTSGenModelFamily::Exciter).GetActiveModel();
  ASSERT_NE(st1, nullptr);
  EXPECT_EQ(st1->ModelType(), "EXST1_PTI");
  EXPECT_EQ(st1->GetParameterValue(6), 50.0F);
  EXPECT_EQ(st1->GetParameterValue(15), 5.0F);  // VAMAX of the GE form, not in the record
  EXPECT_EQ(ps.GetGenByBusAndID(3, "1")->TSModels().Of(TTSGenModelFamily::Exciter).GetActiveModel()->ModelType(),
            "ESAC8B_PTI");
}

// The DYD writer has no record for the PTI forms of EXDC2 (kundur's exciters): the file leaves
// them out and one counted line names them; the machines and governors are written.
TEST_F(DyrFileTest, TheDydWriterNamesTheModelsItLeavesOut) {
  TOPFSystem ps("Kundur");
  ASSERT_NO_FATAL_FAILURE(ReadRaw("kundur_v32_andes.raw", ps));
  TDYRReadResult result;
  ASSERT_TRUE(ReadDYRCaseFile(SharedData() + "/cases/dyr/kundur_full_andes.dyr", false, ps, KyDYRVersion, result));
  const std::string path = (test::TestFolder() / "kundur.dyd").string();
  std::string error;
  test::TRecordingLog log;
  ASSERT_TRUE(WriteDydCaseFile(path, ps, KyDYDVersion, error, &log)) << error;
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find("4 models were not written, the format having no record for them (EXDC2_PTI 4)"),
            std::string::npos)
      << log.lines[0];
  const std::string text = test::FileText(path);
  EXPECT_EQ(text.find("EXDC2"), std::string::npos) << text;
  EXPECT_NE(text.find("GENROU"), std::string::npos) << text;
}

// The slack generator with infinite-bus modelling on is written as GENCLS with H 0 only.
TEST_F(DyrFileTest, SlackWithInfiniteBusModellingWritesOnlyAClassicalMachine) {
  TOPFSystem ps("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadRaw("mp_case9_v33.raw", ps));
  TDYRReadResult result;
  ASSERT_TRUE(ReadText("1 'GENCLS' 1 3 0 /\n1 'GENROU' 1 8.96 0.03 0.31 0.05 4.728 0 0.73 0.4845 0.304 0.4845 0.2 "
                       "0.15 0 0 /\n",
                       ps, result));
  ps.TSSolution().Options().InfiniteBusModeling = 1;
  const std::string text = DYRFileText(ps, KyDYRVersion);
  EXPECT_EQ(text, "  1 'GENCLS' 1   0.000000  0.000000  /\n");
  ps.TSSolution().Options().InfiniteBusModeling = 0;
  EXPECT_NE(DYRFileText(ps, KyDYRVersion).find("'GENCLS'"), std::string::npos);
}

// Damaged files: a file cut at every byte reads what its complete records hold or, when it
// ends inside a record, logs the problem and the abort, reads nothing and logs no "Done".
// Another version is refused unread; StopOnError stops at the first refused record.
TEST_F(DyrFileTest, DamagedFilesLeaveTheCaseUnchanged) {
  const std::string text =
      "1 'GENCLS' 1 3 0 /\n2 'GENROU' 1 6 0.03 0.535 0.05 2.56 0 2.2395\n 2.161 0.2995 0.49225 0.225 0.15 0 0 /\n";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    TOPFSystem ps("Case9");
    ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
    TDYRReadResult result;
    const bool read = ReadText(text.substr(0, cut), ps, result);
    if (result.Aborted) {
      EXPECT_FALSE(read) << cut;
      EXPECT_EQ(RecordCount(ps), 0) << cut;
      EXPECT_TRUE(log_.Has("the file ends inside the record that begins on this line")) << cut;
      EXPECT_TRUE(log_.Has("Abort Reading DYR PTI Data Format Due to Errors")) << cut;
      EXPECT_FALSE(log_.Has("Done Reading")) << cut;
    } else {
      EXPECT_EQ(RecordCount(ps), result.Records) << cut;
    }
  }
  TOPFSystem ps("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadRaw("mp_case9_v33.raw", ps));
  TDYRReadResult result;
  EXPECT_FALSE(ReadText(text, ps, result, false, 29));
  EXPECT_EQ(RecordCount(ps), 0);
  EXPECT_FALSE(ReadText("4 'GENCLS' 1 3 0 /\n" + text, ps, result, true));
  EXPECT_TRUE(result.Aborted);
  EXPECT_EQ(RecordCount(ps), 0);
  EXPECT_TRUE(ReadText(text, ps, result));
  EXPECT_EQ(RecordCount(ps), 2);
}

// Hostile records: each is refused or read with a warning, never with a value that is no
// finite number, and a refused record leaves the case as it was.
// Read as an import reads (a refused record stops the read), a file with one bad record
// changes nothing of the case's dynamic data and names the file, the line and the field.
TEST_F(DyrFileTest, ABadRecordLeavesTheDynamicDataAsItWasAndNamesItsPlace) {
  struct TCase {
    const char* Name;
    const char* Record;
    const char* Reason;
  };
  const TCase cases[] = {
      {"too few numbers", "3 'GENROU' 1 8.96 0.03 0.31 /", "Incorrect number of parameters"},
      {"a letter inside a number", "3 'GENCLS' 1 3.5x 0 /", "field 4: \"3.5x\" is not a number"},
      {"a bus the case lacks", "77 'GENCLS' 1 3 0 /", "Generator 77 1 not found"},
      {"a machine the bus lacks", "3 'GENCLS' 9 3 0 /", "Generator 3 9 not found"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOPFSystem ps("Case9");
    ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
    TDYRReadResult first;
    ASSERT_TRUE(ReadText("1 'GENCLS' 1 3.5 0 /\n", ps, first));
    const std::string text = std::string("2 'GENCLS' 1 4 0 /\n") + c.Record + "\n1 'GENCLS' 1 9 0 /\n";
    TFileStringList lines;
    ASSERT_TRUE(lines.LoadFromText(text, "bad.dyr"));
    TDYRReadResult result;
    result.Source = "bad.dyr";
    EXPECT_FALSE(ReadDYRFile(lines, true, ps, KyDYRVersion, result));
    EXPECT_TRUE(result.Aborted);
    EXPECT_EQ(result.ErrorText.rfind("bad.dyr, line 2: ", 0), 0U) << result.ErrorText;
    EXPECT_NE(result.ErrorText.find(c.Reason), std::string::npos) << result.ErrorText;
    EXPECT_EQ(RecordCount(ps), 1);
    ASSERT_NE(Machine(ps, 1, "GENCLS"), nullptr);
    EXPECT_EQ(Machine(ps, 1, "GENCLS")->Values().H, 3.5F);
  }
}

TEST_F(DyrFileTest, HostileRecordsAreRefusedOrWarned) {
  std::string many = "1 'GENCLS' 1";
  for (int i = 0; i < 5000; ++i) many += " 1";
  struct TCase {
    const char* Name;
    std::string Text;
    bool Read;
    bool Aborted = false;
  };
  const TCase cases[] = {
      {"5000 parameters", many + " /\n", false},
      {"bus beyond 32 bits", "99999999999 'GENCLS' 1 3 0 /\n", false},
      {"bus with an exponent", "1e3 'GENCLS' 1 3 0 /\n", false},
      {"value beyond a single", "1 'GENCLS' 1 1e39 0 /\n", false},
      {"value beyond a single, negative", "1 'GENCLS' 1 3 -1e39 /\n", false},
      {"value not a number", "1 'GENCLS' 1 nan inf /\n", false},
      {"load value beyond a single", "5 'CLODBL' '1' 1e300 30 0 20 0 1 0 0 /\n", false},
      {"empty model name", "1 '' 1 3 0 /\n", false},
      {"quote not closed: the quote takes the / and the file ends inside the record", "1 'GENCLS 1 3 0 /\n",
       false, true},
      {"control bytes", std::string("1 'GEN\x01CLS' 1 3 0 /\n"), false},
      {"long id: its first two characters name no generator", "1 'GENCLS' 1111111111111111111111111111 3 0 /\n",
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOPFSystem ps("Case9");
    ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
    TDYRReadResult result;
    EXPECT_EQ(ReadText(c.Text, ps, result), c.Read);
    EXPECT_EQ(result.Aborted, c.Aborted);
    EXPECT_FALSE(log_.Has("Zero was assumed for such values."));
    std::vector<TTSGenericObject*> records;
    ps.GetTSModelRecords(TTSGenericObject::StaticClass(), records);
    EXPECT_EQ(records.size(), c.Read ? 1U : 0U);
    for (const TTSGenericObject* record : records)
      for (int i = 1; i <= record->ModelClass().NumberOfAllParameters(); ++i)
        EXPECT_TRUE(std::isfinite(record->GetParameterValue(i))) << i;
    if (const TGENCLSMachineModel* cls = Machine(ps, 1, "GENCLS")) {
      EXPECT_TRUE(std::isfinite(cls->Values().H));
      EXPECT_TRUE(std::isfinite(cls->Values().D));
    }
  }
}

}  // namespace dyr_file_test
}  // namespace ky

namespace ky {
namespace dyr_file_test {

// What a machine's DYR record does not carry is the unit's source impedance ZR + jZX of its
// RAW record (on its MVA base): every machine's stator resistance and the classical machine's
// transient reactance, behind which the engine puts its internal voltage. A unit without a
// source reactance keeps the record's default.
TEST_F(DyrFileTest, MachinesTakeWhatTheirRecordLacksFromTheUnitsSourceImpedance) {
  TOPFSystem ps("Kundur");
  ASSERT_NO_FATAL_FAILURE(ReadRaw("kundur_v32_andes.raw", ps));
  TGen* two = ps.GetGenByBusAndID(2, "1");
  TGen* three = ps.GetGenByBusAndID(3, "1");
  two->SetImpedanceValue(0, 0.003F);
  three->SetImpedanceValue(1, 0.0F);
  TGen* four = ps.GetGenByBusAndID(4, "1");
  four->SetImpedanceValue(0, 0.002F);
  const std::string text =
      "1 'GENCLS' 1 6.5 0 /\n2 'GENCLS' 1 6.5 0 /\n3 'GENCLS' 1 6.5 0 /\n"
      "4 'GENROU' 1 8 0.03 0.4 0.05 6.175 0 1.8 1.7 0.3 0.55 0.25 0.06 0 0 /\n"
      "4 'GENTRA' 1 8 6.175 0 1.8 1.7 0.3 0 0 0.25 /\n";
  TDYRReadResult result;
  ASSERT_TRUE(ReadText(text, ps, result)) << result.ErrorText;
  struct TRow {
    int Bus;
    const char* Type;
    float Ra, Xdp;
  };
  for (const TRow& row : {TRow{1, "GENCLS", 0.0F, 0.25F}, TRow{2, "GENCLS", 0.003F, 0.25F},
                          TRow{3, "GENCLS", 0.0F, 0.2F}, TRow{4, "GENROU", 0.002F, 0.3F}}) {
    const TGENCLSMachineModel* m = Machine(ps, row.Bus, row.Type);
    ASSERT_NE(m, nullptr) << row.Bus;
    EXPECT_EQ(m->Values().Ra, row.Ra) << row.Bus;
    EXPECT_EQ(m->Values().Xdp, row.Xdp) << row.Bus;
  }
  // GENTRA keeps its values in the vector: Ra is its parameter 1, which its record skips.
  const TTSGenericObject* tra = four->FindModelByType("GENTRA");
  ASSERT_NE(tra, nullptr);
  EXPECT_EQ(tra->GetParameterValue(1), 0.002F);
  EXPECT_EQ(tra->GetParameterValue(2), 8.0F);

  // The engine's classical machine stands behind X'd = 0.25: |E'| = |V + j X'd I| with the
  // unit's power-flow voltage and current on its base.
  TTxSolutionObject engine(nullptr);
  ASSERT_TRUE(test::StartEngineFromCase(ps, engine));
  const TTxGenObject* gen = engine.PowerSystemOf().Generators.Find(1, "1");
  ASSERT_NE(gen, nullptr);
  ASSERT_NE(gen->Machine(), nullptr);
  const std::complex<double> v(gen->Bus->V0.Re, gen->Bus->V0.Im);
  const std::complex<double> s(gen->P0 * 100.0 / gen->MBase, gen->Q0 * 100.0 / gen->MBase);
  const std::complex<double> e = v + std::complex<double>(0.0, 0.25) * std::conj(s / v);
  EXPECT_NEAR(gen->Machine()->InternalVoltageQ(), std::abs(e), 1e-6);
  EXPECT_GT(std::abs(std::abs(e) - std::abs(v + std::complex<double>(0.0, 0.2) * std::conj(s / v))), 1e-3);
}

}  // namespace dyr_file_test
}  // namespace ky
