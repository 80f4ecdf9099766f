// GE dynamic data files: a fixture of every record form read into the 9-bus case with the
// exact lines it logs, the writer's lines, the shared WECC case written and read back, and
// damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/DamagedText.h"
#include "formats/dynamics/DydFile.h"
#include "formats/dynamics/DydFixture.h"
#include "formats/pti/DyrFile.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "foundation/FileStringList.h"
#include "foundation/LocaleSettings.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "stability/records/LoadModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSModelLists.h"

namespace ky {
namespace dyd_file_test {

using test::kDydFixture;

// Runs GE dynamic records through the DYD reader and writer on in-memory cases and checks the
// models, result flags and log lines that come out. Most tests load a raw case into a fresh
// TOPFSystem, feed it DYD text, then look up models by generator, load, bus, area or zone. The raw
// read has to come first, because records attach to devices already in the case and because it
// ends by clearing the shared log. The round-trip tests write a case as text, read that into a
// second copy of the same raw case and compare the two. The catalogue test reads no file.
std::string SharedData() { return KY_SHARED_DATA_DIR; }

// Fixture for the DYD tests. The inherited log_ collects the messages of the raw, DYR and DYD
// reads alike, so what a test finds in it depends on when it was last cleared.
class DydFileTest : public test::RawCaseFixture {
 protected:
  // The base set-up runs first, then the stability record classes are registered so that records
  // can be matched to model classes by name. A failed assertion here makes GoogleTest skip the
  // test body, so a missing case file shows up as one clear failure.
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    RegisterStabilityRecords();
    ASSERT_TRUE(test::SharedDataFile(SharedData() + "/cases/raw/mp_case9_v33.raw"));
  }
  // Loads a raw case and then empties the log, so later checks see only what the dynamic read
  // wrote. ASSERT_TRUE leaves only this helper, not the calling test; callers therefore wrap the
  // call in ASSERT_NO_FATAL_FAILURE to stop when the case did not load.
  void ReadRaw(const std::string& name, TPowerSystem& ps) {
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(SharedData() + "/cases/raw/" + name, nullptr, 0, ps, &log_, warnings, error))
        << error;
    log_.Clear();
  }
  // Reads DYD text without a file on disk. The name given here, "test.dyd", is the one the
  // expected error lines quote. The reader's result is returned and its abort flag comes back
  // through aborted; the two are separate answers. EXPECT is used because ASSERT cannot appear in
  // a function that returns a value.
  bool ReadText(const std::string& text, TPowerSystem& ps, bool& aborted, int version = KyDYDVersion) {
    TFileStringList lines;
    EXPECT_TRUE(lines.LoadFromText(text, "test.dyd"));
    return ReadDydFile(lines, false, ps, aborted, version);
  }
  // The lines that begin with Error, Warning or Info.
  std::vector<std::string> Reported() const {
    std::vector<std::string> lines;
    // rfind with position 0 matches only at the start of the line, so progress lines such as
    // "Reading DYD GE Data Format" are left out and the log order is kept.
    for (const std::string& line : log_.lines)
      if (line.rfind("Error", 0) == 0 || line.rfind("Warning", 0) == 0 || line.rfind("Info", 0) == 0)
        lines.push_back(line);
    return lines;
  }
  // Finds a model on the generator with ID "1" at the bus. Null means either that the generator is
  // missing or that it has no such model, so callers that go on to use the result assert it first.
  static TTSGenericObject* Model(const TPowerSystem& ps, int bus, const char* type) {
    const TGen* gen = ps.GetGenByBusAndID(bus, "1");
    return gen ? gen->FindModelByType(type) : nullptr;
  }
};

TEST_F(DydFileTest, FixtureReadsEveryRecordFormWithItsLogLines) {
  TOPFSystem ps("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadRaw("mp_case9_v33.raw", ps));
  // Starts as true so that the later EXPECT_FALSE shows the reader itself cleared it.
  bool aborted = true;
  EXPECT_TRUE(ReadText(kDydFixture, ps, aborted));
  EXPECT_FALSE(aborted);
  // The complete list in file order; an extra or missing message fails the comparison. Field
  // numbers count from the record name as field 1: in EXDC2 2 "BUS 2" 345 "1" : #9 0 0.05 1 0.1
  // 0.2 abc, the text abc is field 13. The TGOV1 message shows the fixture's single byte \x96 as a
  // UTF-8 en dash. That literal is split before 0.5 because the hex escape would otherwise take in
  // the following digit.
  const std::vector<std::string> expected = {
      "Warning:  for Machine Model GENROU at Generator 1 BUS 1 345 1, has [MVA=n] entry which does not match the "
      "Generator Record's MVABase.  Generator MVABase will be changed from 100.0000 to 150.0000",
      "Info: GENROU Machine Model at Generator 1 BUS 1 345 1 omitted parameters. Assumed values are [Ra=0.0000 (gen's "
      "ZR)]",
      "Error: test.dyd, line 12: EXDC2_GE record, field 13 (Vrmax): \"abc\" is not a number. The record was not read.",
      "Error: test.dyd, line 17: GENCLS record for Generator 3 BUS 3 345 1: there are not enough parameters, 6 "
      "required, 5 given. The record was not read.",
      "Info: SEXS_GE Exciter at Generator 3 BUS 3 345 1 omitted parameters. Assumed values are [kc=0] [tc=0] "
      "[efdmin=-5] [efdmax=5] [tr=0]",
      "Warning: for Stabilizer IEEEST at Generator 2 BUS 2 345 1, more than 20 parameters specified in model. "
      "Skipping entries: 0.0 1.5 ",
      "Error: test.dyd, line 24: TGOV1 record, field 9 (T1): \"\xE2\x80\x93" "0.5\" begins with an en dash where a "
      "minus sign belongs; it is not a number. The record was not read.",
      "Error: test.dyd, line 31: VMETR record, field 2 (bus number): \"x\" is not a number. The record was not read.",
      "Warning: Reading BLWSCC device for bus 5 and id 1: More than 11 parameters specified in model.  Only reading "
      "first 11 parameters.",
      "Error: Unsupported Model. XYZMOD 1 2 3 4 5 6 7 8 9 10 11 etc...",
      "Warning: Stabilizer IEEEST at Generator 3 BUS 3 345 1 not found. Out-Of-Service entry ignored.",
  };
  EXPECT_EQ(Reported(), expected);
  EXPECT_TRUE(log_.Has("Reading DYD GE Data Format"));
  EXPECT_TRUE(log_.Has("Done Reading DYD GE Data Format"));

  // The MVA bases and the capacities.
  EXPECT_EQ(ps.GetGenByBusAndID(1, "1")->GetMVABase(), 150.0F);
  // The fixture gives mva=100.005 here; within the tolerance the entry is not taken over, so the
  // base stays at exactly 100.
  EXPECT_EQ(ps.GetGenByBusAndID(2, "1")->GetMVABase(), 100.0F);
  // TGOV1 has seven values in the file and the capacity is parameter 8. It is 80 here from
  // mwcap=80; the record at bus 2 has no such entry and gets its generator's MVA base, 100.
  EXPECT_EQ(Model(ps, 1, "TGOV1")->GetParameterValue(8), 80.0);
  EXPECT_EQ(Model(ps, 2, "TGOV1")->GetParameterValue(8), 100.0);
  // The values in GE order.
  const TTSGenericObject* rou = Model(ps, 1, "GENROU");
  ASSERT_NE(rou, nullptr);
  // GE positions count from 1 after "#9" and any keyword entry. Position 5 is the first value of
  // the continuation line, so 4.0 there proves that "ignored 99" after the slash was not counted;
  // position 14 is the last value of the third line.
  EXPECT_FLOAT_EQ(static_cast<float>(rou->GetParameterValueByGEIndex(1)), 6.5F);
  EXPECT_FLOAT_EQ(static_cast<float>(rou->GetParameterValueByGEIndex(5)), 4.0F);
  EXPECT_FLOAT_EQ(static_cast<float>(rou->GetParameterValueByGEIndex(14)), 0.4F);
  const TTSGenericObject* exdc2 = Model(ps, 1, "EXDC2_GE");
  ASSERT_NE(exdc2, nullptr);
  EXPECT_FLOAT_EQ(static_cast<float>(exdc2->GetParameterValueByGEIndex(6)), 0.3F);
  EXPECT_FLOAT_EQ(static_cast<float>(exdc2->GetParameterValueByGEIndex(7)), 0.8F);
  // The plain name EXDC2 in a GE file must resolve to the GE variant alone.
  EXPECT_EQ(Model(ps, 1, "EXDC2_PTI"), nullptr);
  // A record with a value that is no number is not read: nothing of it is made.
  EXPECT_EQ(Model(ps, 2, "EXDC2_GE"), nullptr);
  EXPECT_EQ(Model(ps, 3, "TGOV1"), nullptr);
  // Five values were given where six are required, so no GENCLS is made; SEXS with exactly its
  // fewest values, checked next, is.
  EXPECT_EQ(Model(ps, 3, "GENCLS"), nullptr);
  EXPECT_NE(Model(ps, 3, "SEXS_GE"), nullptr);
  EXPECT_FLOAT_EQ(static_cast<float>(Model(ps, 1, "IEEEST")->GetParameterValueByGEIndex(20)), 0.0F);
  // Two GENCLS records in the fixture must not reach this generator: one names ID "2", which bus 1
  // does not have, and one stops after five entries. A count of 1 leaves only GENROU.
  EXPECT_EQ(ps.GetGenByBusAndID(1, "1")->TSModels().Machines.GetCount(), 1);
  // The out-of-service section.
  EXPECT_FALSE(exdc2->IsActive());
  // The out-of-service list names this model with status 1, which leaves it active, while EXDC2 is
  // listed with 0.
  EXPECT_TRUE(Model(ps, 1, "IEEEST")->IsActive());
  // Meters: every bus's voltage, area 1's frequencies, bus 5's angle.
  for (const TBus* bus : ps.Buses()) {
    EXPECT_TRUE(bus->GetResultSavingFlag(2239));
    // Comparing the flag with a condition checks both directions: buses of area 1 must have it and
    // the others must not.
    EXPECT_EQ(bus->GetResultSavingFlag(2559), bus->GetArea() == ps.GetAreaByNumber(1));
    EXPECT_EQ(bus->GetResultSavingFlag(2240), bus->GetBusNum() == 5);
  }
  // The WSCC records: 11 values; an area's first value its number.
  const TTSGenericObject* busWscc = ps.GetBusByNumber(5)->TSLoadModels().Characteristics.FindByModelType("WSCC");
  // The bus record holds twelve values and the model takes eleven, so parameter 11 is 1.1 and the
  // trailing 1.2 is dropped.
  ASSERT_NE(busWscc, nullptr);
  EXPECT_FLOAT_EQ(static_cast<float>(busWscc->GetParameterValue(11)), 1.1F);
  const TTSGenericObject* areaWscc = ps.GetAreaByNumber(1)->TSLoadModels().Characteristics.FindByModelType("WSCC");
  ASSERT_NE(areaWscc, nullptr);
  EXPECT_EQ(areaWscc->GetParameterValue(1), 1.0);
  EXPECT_NE(ps.GetZoneByNumber(1)->TSLoadModels().Characteristics.FindByModelType("WSCC"), nullptr);
  // The WLWSCC record names bus 1, yet its model belongs to the whole system and is looked up
  // there.
  EXPECT_NE(ps.SystemTSLoadModels().Characteristics.FindByModelType("WSCC"), nullptr);
}


// A GE load relay record goes to the load's relay list; a machine on a generator whose MVA
// base is 0, without an "mva=" entry, is read without the base warning (no division by 0).
TEST_F(DydFileTest, LoadRelaysAndAZeroMVABase) {
  TOPFSystem ps("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadRaw("mp_case9_v33.raw", ps));
  // The class is looked up first because its maximum parameter count decides how long the record
  // below is made.
  const TTSModelClass* relay = ps.FindTSModelClassByName(nullptr, "LSDT9");
  ASSERT_NE(relay, nullptr);
  std::string record = "LSDT9 5 \"BUS 5\" 345 \"1\" : #9";
  // Value k is written as k.5, so each position has its own value and a shift by one would show:
  // position 2 must read 2.5.
  for (int k = 1; k <= relay->GEDYD_MaxParameters(); ++k) record += " " + std::to_string(k) + ".5";
  // Has to be set before the read, since the base is compared while the GENROU record is being
  // read.
  ps.GetGenByBusAndID(3, "1")->SetMVABase(0);
  bool aborted = false;
  ReadText(record + "\nGENROU 3 \"BUS 3\" 345 \"1\" : #9 6.5 0.06 0.2 0.05 4.0 0 1.8 1.75 0.3 0.55 0.25 0.2 0.1 0.4\n", ps,
           aborted);
  const TTSGenericObject* lsdt9 = ps.GetLoadByBusAndID(5, "1")->TSLoadModels().Relays.FindByModelType("LSDT9");
  ASSERT_NE(lsdt9, nullptr);
  EXPECT_EQ(lsdt9->GetParameterValueByGEIndex(2), 2.5);
  EXPECT_NE(ps.GetGenByBusAndID(3, "1")->FindModelByType("GENROU"), nullptr);
  // Without an "mva=" entry the read must leave the base at 0 and not fill in a default.
  EXPECT_EQ(ps.GetGenByBusAndID(3, "1")->GetMVABase(), 0.0F);
  // Only lines about the base are ruled out; others, such as the note on omitted parameters, may
  // appear.
  for (const std::string& line : Reported()) EXPECT_EQ(line.find("MVABase"), std::string::npos) << line;
}

// The names a GE file may give its models: each is a generator or load model of the
// catalogue, except those whose families are still to be built (their records are then
// reported as unsupported).
TEST_F(DydFileTest, ModelNamesOfTheCatalogue) {
  const char* const names[] = {
      "CIMTR1", "CIMTR2", "CIMTR3", "CIMTR4", "GENCC", "GENCLS", "GENDCO", "GENSAE", "GENSAL", "GENROE",
      "GENROU", "GENTPF", "GENTRA", "MOTOR1", "GEWTG", "GENWRI", "GEN_BPA_MMG2", "GEN_BPA_MMG3",
      "GEN_BPA_MMG4", "GEN_BPA_MMG5", "GEN_BPA_MMG6", "CSVGN1", "CSVGN3", "CSVGN4", "CSVGN5", "CSVGN6",
      "BPASVC", "SVCWSC", "SEXS_PTI", "SEXS_GE", "SCRX", "EXAC1", "EXAC1A", "EXAC2", "EXAC3", "EXAC3A",
      "EXAC4", "EXDC1", "EXDC2_PTI", "EXDC2A", "EXDC2_GE", "EXDC4", "EXST1_PTI", "EXST1_GE", "EXST2",
      "EXST2A", "EXST3", "EXST3A", "EXST4B", "EXAC6A", "EXBAS", "EX2000", "EXAC8B", "EXBBC", "IEEET1",
      "IEET1A", "IEET1B", "IEEET2", "IEEET3", "IEEET4", "IEEET5", "IEET5A", "IEEEX1", "IEEEX2", "IEEX2A",
      "IEEEX3", "IEEEX4", "REXS", "REXSYS", "REXSY1", "TEXS", "ESAC1A", "ESAC2A", "ESAC3A", "ESAC4A",
      "ESAC5A", "ESAC6A", "ESAC7B", "ESAC8B_PTI", "AC8", "ESAC8B_GE", "ESDC1A", "ESDC2A", "EXELI", "EXPIC1",
      "EXWTG1", "EXWTGE", "ESST1A", "ESST2A", "ESST3A", "ESST4B", "URST5T", "BPA_EA", "BPA_EB", "BPA_EC",
      "BPA_ED", "BPA_EE", "BPA_EF", "BPA_EG", "BPA_EJ", "BPA_EK", "BPA_FA", "BPA_FB", "BPA_FC", "BPA_FD",
      "BPA_FE", "BPA_FF", "BPA_FG", "BPA_FH", "BPA_FJ", "BPA_FK", "BPA_FL", "BPA_FM", "BPA_FN", "BPA_FO",
      "BPA_FP", "BPA_FQ", "BPA_FR", "BPA_FS", "BPA_FT", "BPA_FU", "BPA_FV", "CRCMGV", "DEGOV", "DEGOV1",
      "GAST_PTI", "GAST2A", "GASTWD", "GGOV1", "GGOV2", "GGOV3", "GPWSCC", "G2WSCC", "HYGOV", "HYGOV2",
      "HYG3", "HYGOV4", "HYST1", "PIDGOV", "WEHGOV", "WESGOV", "WPIDHY", "IEEEG1", "IEEEG2", "IEEEG3_PTI",
      "IEEEG3_GE", "IEESGO", "TGOV1", "TGOV2", "TGOV3", "TGOV5", "SHAF25", "W2301", "WNDTGE", "WNDTRB",
      "WSIEG1", "URGS3T", "GAST_GE", "WSHYDD", "WSHYGP", "BPA_GG", "BPA_GH", "BPA_GWTW", "BPA_GSTA",
      "BPA_GSTB", "BPA_GSTC", "BPA_GLTB", "BPA_GJGATB", "BPA_GKGATB", "BPA_GIGATB", "IEEEST", "IEE2ST",
      "PSS2A", "PSS2B", "PSSSB", "STAB1", "STAB2A", "STAB3", "STAB4", "WSCCST", "PTIST1", "PTIST3", "ST2CUT",
      "STBSVC", "PFQRG", "BPA_SP", "BPA_SS", "BPA_SF", "BPA_SG", "BPA_SH", "BPA_SHPLUS", "BPA_SI", "COMP",
      "COMPCC", "IEEEVC", "REMCMP", "OEL1", "LCFB1", "CIM5", "CIM6", "CIMW", "CLOD", "EXTL", "IEEL", "LDFR",
      "DLIGHT", "WSCC", "MOTORW", "BPA_Type_LA", "BPA_Type_LB", "BPA_Induction_MotorI",
      "BPA_Induction_MotorL", "DLSH", "LDS3", "LDSH", "LDST", "LVS3", "LVSH", "LSDT1", "LSDT2", "LSDT8",
      "LSDT9",
  };
  // Looking up a class by name needs no buses or generators, so the case stays empty.
  TOPFSystem ps("Case9");
  std::vector<std::string> missing;
  for (const char* name : names) {
    const TTSModelClass* cls = ps.FindTSModelClassByName(nullptr, name);
    // Missing names are gathered so that one run reports them all, and the continue keeps the
    // inheritance check from using a null class.
    if (!cls) {
      missing.emplace_back(name);
      continue;
    }
    EXPECT_TRUE(cls->InheritsFrom(TTSGenObject::StaticClass()) || cls->InheritsFrom(TTSLoadModelObject::StaticClass()))
        << name;
  }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// File-level cases: the lines logged and whether the case changed.
TEST_F(DydFileTest, FileLevelCasesLogTheirLinesAndACutFileReadsNothing) {
  // One row of the table: the text and version to read, and what must follow. Result and Aborted
  // are separate columns because they can both be true, as with version 14.
  struct TCase {
    const char* Name;
    std::string Text;
    int Version;
    bool Result, Aborted;
    std::vector<std::string> Lines;  // in order, among the log's lines
    int Models;                       // records in the case after the read
  };
  // A complete, valid record. Placed ahead of the cut record, it shows that an aborted read also
  // discards good records that came earlier.
  const std::string genrou =
      "GENROU 1 \"BUS 1\" 345 \"1\" : #9 mva=100 6.5 0.06 0.2 0.05 4.0 0 1.8 1.75 0.3 0.55 0.25 0.2 0.1 0.4 0 0 0\n";
  // A trailing slash promises a continuation. With nothing after it the file counts as cut,
  // returns false and leaves 0 models; with only a comment and blank lines after it, the record is
  // complete and both models are kept.
  const TCase cases[] = {
      {"comments and blank lines only", "# one\n\n   # two\n\t\n", 15, true, false,
       {"Reading DYD GE Data Format", "Done Reading DYD GE Data Format"}, 0},
      {"version 14", genrou, 14, true, true, {"GE file version, 14 is not valid.  Version must be 15 or greater."}, 0},
      {"a last record cut after /", genrou + "GENCLS 2 \"BUS 2\" 345 \"1\" : #9 3 /\n", 15,
       false, true,
       {"There is a problem with the file format.  File terminates before reading complete record on line GENCLS 2 "
        "\"BUS 2\" 345 \"1\" : #9 3 /",
        "Abort Reading DYD GE Data Format Due to Errors", "Done Reading DYD GE Data Format"},
       0},
      {"a record ending in / before comment and blank lines ends there", genrou + "GENCLS 2 \"BUS 2\" 345 \"1\" : #9 3 0 0 0 0 0 /\n# end\n\n",
       15, true, false, {"Done Reading DYD GE Data Format"}, 2},
  };
  // Each row gets its own case, and ReadRaw empties the log, so neither models nor messages carry
  // over from the row before.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOPFSystem ps("Case9");
    ASSERT_NO_FATAL_FAILURE(ReadRaw("mp_case9_v33.raw", ps));
    bool aborted = false;
    EXPECT_EQ(ReadText(c.Text, ps, aborted, c.Version), c.Result);
    EXPECT_EQ(aborted, c.Aborted);
    // The search for each line starts where the previous one was found, so the lines must come in
    // this order, though others may stand between them. Once one is not found, those after it fail
    // too.
    auto at = log_.lines.begin();
    for (const std::string& line : c.Lines) {
      at = std::find(at, log_.lines.end(), line);
      EXPECT_NE(at, log_.lines.end()) << line;
    }
    // Asking for the base class collects the models of every kind, wherever in the case they are
    // attached.
    std::vector<TTSGenericObject*> records;
    ps.GetTSModelRecords(TTSGenericObject::StaticClass(), records);
    EXPECT_EQ(static_cast<int>(records.size()), c.Models);
  }
}

// The writer's lines: the number format, the keywords, WSCC over two lines and an
// out-of-service model written twice; the file read back gives the same lines.
TEST_F(DydFileTest, WriterLinesReadBackToTheSameFile) {
  TOPFSystem ps("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadRaw("mp_case9_v33.raw", ps));
  bool aborted = false;
  // Covers each form the writer has to produce: an "mva=" entry, an "mwcap=" entry, a GE-named
  // exciter set out of service, and a system load record long enough to be split.
  ASSERT_TRUE(ReadText(
      "GENROU 1 \"BUS 1\" 345 \"1\" : #9 mva=100 6.5 0.06 0.2 0.05 4.0 0 1.8 1.75 0.3 0.55 0.25 0.2 0.1 0.4 0 0 0\n"
      "TGOV1 1 \"BUS 1\" 345 \"1\" : #9 mwcap=85 0.05 120 1500.25 3 0 0 0\n"
      "EXDC2 2 \"BUS 2\" 345 \"1\" : #9 0 0.05 1 0.1 0.2 0.3 0.8 -0.8 1.0 0.5 0.04 1.0 0.1 0.3 3.0 4.0\n"
      "WLWSCC 1 \"BUS 1\" 345 \"1\" : #9 0 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 1.1\n"
      "LIST OF OUT OF SERVICE MODELS\nEXDC2 2 \"BUS 2\" 345 \"1\" : 0\n",
      ps, aborted));
  const std::string text = DydFileText(ps, KyDYDVersion);
  // Ordinary values lose trailing zeros (4.0 becomes 4), bus voltages have four decimals and WSCC
  // values six. WSCC puts three values before the slash and eight on the next line. The inactive
  // EXDC2 is written with its full parameters and then listed with status 0; without the first
  // record its data would be lost.
  const std::string expected =
      "GENROU        1 \"BUS 1\" 345.0000 \"1\" : #9 mva=100 6.5 0.06 0.2 0.05 4 0 1.8 1.75 0.3 0.55 0.25 0.2 0.1 0.4 0 0 "
      "0\n"
      "TGOV1        1 \"BUS 1\" 345.0000 \"1\" : #9 mwcap=85 0.05 120 1500.25 3 0 0 0\n"
      "EXDC2        2 \"BUS 2\" 345.0000 \"1\" : #9 0 0.05 1 0.1 0.2 0.3 0.8 -0.8 1 0.5 0.04 1 0.1 0.3 3 4\n"
      "WLWSCC        1 \"BUS 1\" 345.0000 \"1\" : #9 0.000000 0.200000 0.300000 /\n"
      " 0.400000 0.500000 0.600000 0.700000 0.800000 0.900000 1.000000 1.100000\n"
      "LIST OF OUT OF SERVICE MODELS\n"
      "EXDC2        2 \"BUS 2\" 345.0000 \"1\" : 0\n";
  EXPECT_EQ(text, expected);
  // Read back, also under a comma-decimal locale: the same lines.
  for (const bool comma : {false, true}) {
    TFormatSettings settings;
    if (comma) {
      settings.DecimalSeparator = ',';
      // With the dot as thousands separator, number parsing that followed the locale would misread
      // 0.05, and writing would put commas into the file.
      settings.ThousandSeparator = '.';
    }
    // Stays in force until the end of the loop body, so it covers the raw read, the DYD read and
    // the second write.
    const TScopedFormatSettings scoped(settings);
    TOPFSystem copy("Case9");
    ASSERT_NO_FATAL_FAILURE(ReadRaw("mp_case9_v33.raw", copy));
    ASSERT_TRUE(ReadText(text, copy, aborted));
    EXPECT_EQ(DydFileText(copy, KyDYDVersion), text) << comma;
  }
}

// The models read from the shared WECC DYR file that have GE names, written as DYD and read
// into a fresh copy of the case, have the same parameters.
TEST_F(DydFileTest, WeccModelsWithGENamesRoundTrip) {
  ASSERT_TRUE(test::SharedDataFile(SharedData() + "/cases/dyr/wecc240.dyr"));
  TOPFSystem ps("WECC");
  ASSERT_NO_FATAL_FAILURE(ReadRaw("wecc240_v32.raw", ps));
  TDYRReadResult result;
  // The result is not checked here; if too few models were read, the count at the end of the test
  // would fail.
  ReadDYRCaseFile(SharedData() + "/cases/dyr/wecc240.dyr", false, ps, KyDYRVersion, result);
  const std::string text = DydFileText(ps, KyDYDVersion);
  TOPFSystem copy("WECC");
  // The same raw file gives the copy the same generators, so they can be matched by bus number and
  // ID.
  ASSERT_NO_FATAL_FAILURE(ReadRaw("wecc240_v32.raw", copy));
  TFileStringList lines;
  ASSERT_TRUE(lines.LoadFromText(text, "wecc240.dyd"));
  bool aborted = false;
  ASSERT_TRUE(ReadDydFile(lines, false, copy, aborted, KyDYDVersion));
  // Counts the models really compared. Without it the test would pass if the loops below found
  // nothing to compare.
  int compared = 0;
  for (const TGen* gen : ps.Gens()) {
    const TGen* other = copy.GetGenByBusAndID(gen->GetBusNumber(), gen->GetID());
    ASSERT_NE(other, nullptr);
    // Checked before generators without models are skipped, so their bases are compared as well.
    EXPECT_EQ(other->GetMVABase(), gen->GetMVABase());
    if (!gen->GetTSModels()) continue;
    for (const TTSGenModelFamily family : {TTSGenModelFamily::Machine, TTSGenModelFamily::Exciter,
                                           TTSGenModelFamily::Governor, TTSGenModelFamily::Stabilizer}) {
      const TTSGenericObjectList& list = gen->GetTSModels()->Of(family);
      for (int i = 0; i < list.GetCount(); ++i) {
        const TTSGenericObject* model = list.GetItem(i);
        // A model without a GE form cannot be written to the file, so the copy must not have it;
        // it is not counted.
        if (!model->ModelClass().ModelSupport(KyTSProgramGE)) {
          EXPECT_EQ(other->FindModelByType(model->ModelType()), nullptr) << model->ModelType();
          continue;
        }
        const TTSGenericObject* back = other->FindModelByType(model->ModelType());
        ASSERT_NE(back, nullptr) << model->ModelType() << " at " << gen->GetBusNumber();
        // The values are compared exactly, so the written text must carry enough digits for each
        // number to read back unchanged.
        for (int k = 1; k <= model->ModelClass().GEDYD_MaxParameters(); ++k)
          EXPECT_EQ(back->GetParameterValueByGEIndex(k), model->GetParameterValueByGEIndex(k))
              << model->ModelType() << " at " << gen->GetBusNumber() << " position " << k;
        ++compared;
      }
    }
  }
  // GENROU 109, TGOV1 37, HYGOV 25, IEEEST 10; SEXS and GAST read as their PTI variants, which
  // have no GE form.
  EXPECT_EQ(compared, 181);
}

// Damaged copies of the fixture (fixed seed) report their bad records and go on, or fail
// reading nothing; none crashes.
TEST_F(DydFileTest, DamagedFixturesReportOrReadNothing) {
  // Created once, outside the loop: seeding it in each round would repeat the same damage 60
  // times. The fixed seed makes a failing round reproducible.
  std::mt19937 random(170);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const std::string damaged = test::DamageText(kDydFixture, random);
    TOPFSystem ps("Case9");
    ASSERT_NO_FATAL_FAILURE(ReadRaw("mp_case9_v33.raw", ps));
    bool aborted = false;
    // The return value is ignored because both outcomes are allowed; the checks below depend on
    // aborted instead.
    ReadText(damaged, ps, aborted);
    std::vector<TTSGenericObject*> records;
    ps.GetTSModelRecords(TTSGenericObject::StaticClass(), records);
    // An aborted read must leave no partial result, even if valid records came before the damage.
    if (aborted) {
      EXPECT_TRUE(records.empty());
    }
    // The closing line is expected whether the read finished or was aborted.
    EXPECT_TRUE(log_.Has("Done Reading DYD GE Data Format"));
  }
}

}  // namespace dyd_file_test
}  // namespace ky
