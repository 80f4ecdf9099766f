// The fields that RAW files write in more than one form, read in each: an identifier quoted
// with single or double quotes or bare, with or without its trailing blank; a field left
// blank or written as its default; a record with or without the optional fields its
// revision puts last. One table over the forms and the revisions: each row writes one field
// of one record of a small case in one form and states, from the format's description, what
// the case then holds. The case around the field is the same for every row, so that a form
// the reader does not take shows as the read failing, a record left out or a value that
// differs.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "foundation/FileStringList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"

namespace ky {
namespace raw_field_forms_test {

// The small case of a revision (23 to 33), with the fields a row writes as placeholders
// "{NAME}": every placeholder a row does not name takes its form here.
const std::map<std::string, std::string> kDefaultForms = {
    {"BUSNAME", "'NORTH'"}, {"LOADID", "'1 '"}, {"GENID", "'1 '"},    {"CKT", "'1 '"},
    {"XFCKT", "'1 '"},      {"IDR", "1"},       {"METER", "'I'"},     {"AREANAME", "'AREA ONE'"},
    {"SHUNTID", "'1 '"},    {"IREG", "0"},      {"GENTAIL", ",100,0,1,0,0,1,1,100,200,-50,1,1.0"},
    {"BUSTAIL", ""},        {"LOADTAIL", ",5.0,0,0,0,0,1"}};

std::string CaseText(int revision, const std::map<std::string, std::string>& forms) {
  const bool r31 = revision >= 31;
  std::string t = "0, 100.0" + (r31 ? ", " + std::to_string(revision) + ", 0, 0, 60.0" : std::string()) +
                  " / forms\nTITLE ONE\nTITLE TWO\n";
  // Buses: 1 slack, 2 generator, 3 load bus, 4 the rectifier's bus behind its transformer.
  const char* buses[4][4] = {{"1", "{BUSNAME}", "3", "1.02"},
                             {"2", "'SOUTH'", "2", "1.01"},
                             {"3", "'EAST'", "1", "1.00"},
                             {"4", "'WEST'", "1", "1.00"}};
  for (const auto& b : buses) {
    // Revision 23: I, IDE, PL, QL, GL, BL, IA, VM, VA, NAME, BASKV, ZONE (bus 3 holds the load).
    if (revision == 23)
      t += std::string(b[0]) + "," + b[2] + "," + (std::string(b[0]) == "3" ? "40.0,5.0" : "0.0,0.0") + ",0.0,0.0,1," +
           b[3] + ",0.0," + b[1] + ",138.0,1\n";
    else if (r31)
      t += std::string(b[0]) + "," + b[1] + ",138.0," + b[2] + ",1,1,1," + b[3] + ",0.0{BUSTAIL}\n";
    else
      t += std::string(b[0]) + "," + b[1] + ",138.0," + b[2] + ",0.0,0.0,1,1," + b[3] + ",0.0" +
           (revision >= 25 ? ",1\n" : "\n");
  }
  t += "0 / END OF BUS DATA\n";
  if (revision >= 24) t += "3,{LOADID},1,1,1,40.0{LOADTAIL}\n0 / END OF LOAD DATA\n";
  if (r31) t += "3,{SHUNTID},1,0.0,10.0\n0 / END OF FIXED SHUNT DATA\n";
  t += "1,{GENID},30.0,5.0,99.0,-99.0,1.02,{IREG}{GENTAIL}\n";
  t += "2,'1 ',20.0,3.0,99.0,-99.0,1.01,0,100,0,1,0,0,1,1,100,200,-50,1,1.0\n";
  t += "0 / END OF GENERATOR DATA\n";
  // Branches: up to revision 26 with RATIO and ANGLE after the ratings, the transformer one of
  // them (its adjustment section empty); from 27 the transformer has a section of its own.
  const bool old = revision <= 26;
  const std::string branchTail = r31   ? ",0,0,0,0,1,1,0.0,1,1.0\n"
                                 : old ? std::string(",0,0,0,0,0,0,1") +
                                             (revision >= 25 ? ",0.0,1,1.0\n" : revision == 24 ? ",0.0\n" : "\n")
                                       : ",0,0,0,0,1,0.0,1,1.0\n";
  t += "1,2,{CKT},0.01,0.1,0.02,100,100,100" + branchTail;
  t += "2,3,'1 ',0.01,0.1,0.02,100,100,100" + branchTail;
  if (old) t += "3,4,{XFCKT},0.0,0.05,0.0,100,100,100,1.0,0,0,0,0,0,1\n";
  t += "0 / END OF BRANCH DATA\n";
  if (!old)
    t += "3,4,0,{XFCKT},1,1,1,0,0,2,'XF',1,1,1.0\n0.0,0.05,100.0\n1.0,0,0,100,100,100,0,0,1.1,0.9,1.1,0.9,33,0,0,0\n1.0,0\n";
  t += "0 / END OF TRANSFORMER DATA\n";
  t += "1,1,0.0,10.0,{AREANAME}\n0 / END OF AREA DATA\n";
  t += std::string(r31 ? "'DC ONE'" : "1") + ",1,5.0,50.0,500.0,0.0,0.0,0.0,{METER},0.0,20,1.0\n";
  t += "4,2,30,5,0,10,138,1,1,1.5,0.5,0.00625,0,3,4,{IDR},0\n";
  t += "2,2,30,5,0,10,138,1,1,1.5,0.5,0.00625,0,0,0,1,0\n";
  t += "0 / END OF TWO-TERMINAL DC DATA\n";
  if (revision >= 29) t += "0 / END OF VSC DC LINE DATA\n";
  const std::string shunt = revision >= 32   ? "3,1,0,1,1.05,0.95,0,100.0,'',0.0,1,10.0\n"
                            : revision >= 30 ? "3,1,1.05,0.95,0,100.0,'',0.0,1,10.0\n"
                            : revision == 29 ? "3,1,1.05,0.95,0,'',0.0,1,10.0\n"
                                             : "3,1,1.05,0.95,0,0.0,1,10.0\n";
  if (!r31) t += shunt + "0 / END OF SWITCHED SHUNT DATA\n";
  t += "0 / END OF IMPEDANCE CORRECTION DATA\n0 / END OF MULTI-TERMINAL DC DATA\n0 / END OF MULTI-SECTION LINE DATA\n";
  t += "1,'ZONE ONE'\n0 / END OF ZONE DATA\n";
  if (revision >= 24) t += "0 / END OF INTER-AREA TRANSFER DATA\n";
  if (revision >= 25) t += "0 / END OF OWNER DATA\n";
  if (revision >= 26) t += "0 / END OF FACTS DEVICE DATA\n";
  if (r31) t += shunt + "0 / END OF SWITCHED SHUNT DATA\n";
  if (revision >= 33) t += "0 / END OF GNE DATA\n0 / END OF INDUCTION MACHINE DATA\n";
  t += "Q\n";
  for (const auto& [name, defaultForm] : kDefaultForms) {
    const auto given = forms.find(name);
    const std::string& form = given != forms.end() ? given->second : defaultForm;
    const std::string key = "{" + name + "}";
    for (std::size_t at = t.find(key); at != std::string::npos; at = t.find(key, at + form.size()))
      t.replace(at, key.size(), form);
  }
  return t;
}

using TCheck = std::function<void(const TPowerSystem&)>;

struct TFormRow {
  const char* What;
  // The revisions the row reads the file in.
  std::vector<int> Revisions;
  // The placeholder and its form.
  const char* Field;
  const char* Form;
  TCheck Check;
};

// A bus of the case (the table asserts first that the case holds all four).
const TBus& Bus(const TPowerSystem& ps, int number) { return *ps.GetBusByNumber(number); }

// The converter's transformer (3 - 4 circuit 1) is the one the DC line moves.
void RectifierTransformerLinked(const TPowerSystem& ps) {
  ASSERT_EQ(ps.DCLineCount(), 1);
  const TTRLine* xf = Bus(ps, 3).FindBranch(ps.GetBusByNumber(4), "1");
  ASSERT_NE(xf, nullptr);
  EXPECT_EQ(ps.GetDCLine(1)->GetWindingCircuit(KyDCRectifier), 1);
  EXPECT_EQ(ps.GetDCLine(1)->GetControllingTransformer(KyDCRectifier), xf);
}
void LoadOneAtBus3(const TPowerSystem& ps) {
  const TBusLoad* load = Bus(ps, 3).FindLoad("1");
  ASSERT_NE(load, nullptr);
  EXPECT_FLOAT_EQ(load->GetSMW(), 0.4F);
}
void GenOneAtBus1(const TPowerSystem& ps) {
  const TGen* gen = Bus(ps, 1).FindGen("1");
  ASSERT_NE(gen, nullptr);
  EXPECT_FLOAT_EQ(static_cast<float>(gen->GetMW(true)), 0.3F);
}
void BranchOne(const TPowerSystem& ps) { EXPECT_NE(Bus(ps, 1).FindBranch(ps.GetBusByNumber(2), "1"), nullptr); }
void TransformerOne(const TPowerSystem& ps) {
  const TTRLine* xf = Bus(ps, 3).FindBranch(ps.GetBusByNumber(4), "1");
  ASSERT_NE(xf, nullptr);
  EXPECT_TRUE(xf->IsTransformer());
}
void BusNamed(const TPowerSystem& ps, const char* name) { EXPECT_EQ(Bus(ps, 1).GetName(), name); }

const std::vector<int> kAll = {24, 25, 26, 27, 29, 30, 31, 32, 33};
// The rows whose record revision 23 writes as the later ones (it has no load section).
const std::vector<int> kAllFrom23 = {23, 24, 25, 26, 27, 29, 30, 31, 32, 33};
const std::vector<int> kFrom31 = {31, 32, 33};

const TFormRow kRows[] = {
    // Identifiers, quoted or bare.
    {"converter transformer circuit bare", kAllFrom23, "IDR", "1", RectifierTransformerLinked},
    {"converter transformer circuit quoted with its blank", kAllFrom23, "IDR", "'1 '", RectifierTransformerLinked},
    {"converter transformer circuit quoted", kAllFrom23, "IDR", "'1'", RectifierTransformerLinked},
    {"converter transformer circuit double-quoted", kFrom31, "IDR", "\"1 \"", RectifierTransformerLinked},
    {"converter transformer circuit blank", kAllFrom23, "IDR", "", RectifierTransformerLinked},
    {"load identifier quoted with its blank", kAll, "LOADID", "'1 '", LoadOneAtBus3},
    {"load identifier quoted", kAll, "LOADID", "'1'", LoadOneAtBus3},
    {"load identifier bare", kAll, "LOADID", "1", LoadOneAtBus3},
    {"load identifier double-quoted", kFrom31, "LOADID", "\"1\"", LoadOneAtBus3},
    {"unit identifier quoted with its blank", kAllFrom23, "GENID", "'1 '", GenOneAtBus1},
    {"unit identifier quoted", kAllFrom23, "GENID", "'1'", GenOneAtBus1},
    {"unit identifier bare", kAllFrom23, "GENID", "1", GenOneAtBus1},
    {"unit identifier double-quoted", kFrom31, "GENID", "\"1 \"", GenOneAtBus1},
    {"branch circuit quoted with its blank", kAllFrom23, "CKT", "'1 '", BranchOne},
    {"branch circuit bare", kAllFrom23, "CKT", "1", BranchOne},
    {"branch circuit double-quoted", kFrom31, "CKT", "\"1\"", BranchOne},
    {"transformer circuit bare", kAllFrom23, "XFCKT", "1", TransformerOne},
    {"transformer circuit double-quoted", kFrom31, "XFCKT", "\"1 \"", TransformerOne},
    {"fixed shunt identifier bare", kFrom31, "SHUNTID", "1",
     [](const TPowerSystem& ps) { EXPECT_NE(Bus(ps, 3).FindSwitchedShunt("1"), nullptr); }},
    {"bus name quoted", kAllFrom23, "BUSNAME", "'NORTH'", [](const TPowerSystem& ps) { BusNamed(ps, "NORTH"); }},
    {"bus name quoted with blanks", kAllFrom23, "BUSNAME", "'NORTH   '",
     [](const TPowerSystem& ps) { BusNamed(ps, "NORTH"); }},
    {"bus name double-quoted", kFrom31, "BUSNAME", "\"NORTH\"", [](const TPowerSystem& ps) { BusNamed(ps, "NORTH"); }},
    {"bus name bare", kAllFrom23, "BUSNAME", "NORTH", [](const TPowerSystem& ps) { BusNamed(ps, "NORTH"); }},
    {"metered end quoted", kAllFrom23, "METER", "'R'",
     [](const TPowerSystem& ps) { ASSERT_EQ(ps.DCLineCount(), 1); EXPECT_EQ(ps.GetDCLine(1)->GetMeteredEnd(), 'R'); }},
    {"metered end bare", kAllFrom23, "METER", "R",
     [](const TPowerSystem& ps) { ASSERT_EQ(ps.DCLineCount(), 1); EXPECT_EQ(ps.GetDCLine(1)->GetMeteredEnd(), 'R'); }},
    {"area name bare", kAllFrom23, "AREANAME", "NORTHERN", [](const TPowerSystem& ps) {
       ASSERT_NE(ps.GetAreaByNumber(1), nullptr);
       EXPECT_EQ(ps.GetAreaByNumber(1)->GetName(), "NORTHERN");
     }},
    // Blank and zero, and optional trailing fields.
    {"regulated bus blank", kAllFrom23, "IREG", "",
     [](const TPowerSystem& ps) { EXPECT_EQ(Bus(ps, 1).FindGen("1")->GetRegBus(), ps.GetBusByNumber(1)); }},
    {"regulated bus 0", kAllFrom23, "IREG", "0",
     [](const TPowerSystem& ps) { EXPECT_EQ(Bus(ps, 1).FindGen("1")->GetRegBus(), ps.GetBusByNumber(1)); }},
    {"regulated bus another", kAllFrom23, "IREG", "2",
     [](const TPowerSystem& ps) { EXPECT_EQ(Bus(ps, 1).FindGen("1")->GetRegBus(), ps.GetBusByNumber(2)); }},
    {"unit record ending after VS", kAllFrom23, "GENTAIL", "", [](const TPowerSystem& ps) {
       const TGen* gen = Bus(ps, 1).FindGen("1");
       ASSERT_NE(gen, nullptr);
       EXPECT_FLOAT_EQ(gen->GetMVABase(), 100.0F);
       EXPECT_EQ(gen->GetGenStatus(), 1);
       EXPECT_FLOAT_EQ(gen->GetMWMax(), 99.99F);
     }},
    {"load record ending after PL", kAll, "LOADTAIL", "", [](const TPowerSystem& ps) {
       const TBusLoad* load = Bus(ps, 3).FindLoad("1");
       ASSERT_NE(load, nullptr);
       EXPECT_FLOAT_EQ(load->GetSMW(), 0.4F);
       EXPECT_FLOAT_EQ(load->GetSMvar(), 0.0F);
     }},
    {"bus voltage limits given", {33}, "BUSTAIL", ",1.06,0.94,1.08,0.92", [](const TPowerSystem& ps) {
       EXPECT_FLOAT_EQ(Bus(ps, 1).GetVoltLimitHigh(), 1.06F);
       EXPECT_FLOAT_EQ(Bus(ps, 1).GetVoltLimitLow(), 0.94F);
       EXPECT_FLOAT_EQ(Bus(ps, 1).GetOwnVoltLimitHigh(2), 1.08F);
       EXPECT_FLOAT_EQ(Bus(ps, 1).GetOwnVoltLimitLow(2), 0.92F);
     }},
    {"bus voltage limits left out", kFrom31, "BUSTAIL", "", [](const TPowerSystem& ps) {
       EXPECT_FLOAT_EQ(Bus(ps, 1).GetVoltLimitHigh(), 1.1F);
       EXPECT_FLOAT_EQ(Bus(ps, 1).GetVoltLimitLow(), 0.9F);
     }},
    {"bus voltage limits blank", {33}, "BUSTAIL", ",,,,", [](const TPowerSystem& ps) {
       EXPECT_FLOAT_EQ(Bus(ps, 1).GetVoltLimitHigh(), 1.1F);
       EXPECT_FLOAT_EQ(Bus(ps, 1).GetVoltLimitLow(), 0.9F);
     }},
};

class RawFieldFormsTest : public test::RawCaseFixture {};

TEST_F(RawFieldFormsTest, EveryFormOfAFieldReadsAsTheFormatGivesIt) {
  int checked = 0;
  for (const TFormRow& row : kRows) {
    for (const int revision : row.Revisions) {
      SCOPED_TRACE(std::string(row.What) + ", revision " + std::to_string(revision));
      const std::string text = CaseText(revision, {{row.Field, row.Form}});
      TFileStringList lines;
      ASSERT_TRUE(lines.LoadFromText(text, "forms.raw"));
      TRawReadOptions options;
      options.Log = &log_;
      // A revision below 31 states none: given, as a user chooses it (the forms, not the
      // revision's detection, are what the table reads).
      if (revision < 31) options.Revision = revision;
      log_.Clear();
      TRawReadResult result;
      TOPFSystem ps("RAW");
      ASSERT_TRUE(ReadPTIRawFile(lines, ps, options, result)) << result.ErrorText << "\n" << text;
      EXPECT_EQ(result.Revision, revision);
      EXPECT_EQ(result.Warnings, 0) << text;
      ASSERT_EQ(ps.BusCount(), 4);
      EXPECT_EQ(ps.GenCount(), 2);
      EXPECT_EQ(ps.BranchCount(), 3);
      row.Check(ps);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 262);
}

// ---- The fixtures of tests/data/formats/raw ----

class RawFixturesTest : public test::RawCaseFixture {
 protected:
  bool Open(const std::string& name, TPowerSystem& ps) {
    const std::string path = std::string(KY_TEST_DATA_DIR) + "/formats/raw/" + name;
    return ReadPTIRawCaseFile(path, nullptr, 0, ps, &log_, warnings_, error_);
  }
  int warnings_ = 0;
  std::string error_;
};

// A converter's transformer circuit written quoted, as the format's own tool writes it.
TEST_F(RawFixturesTest, AQuotedConverterIdentifierNamesItsTransformer) {
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Open("quoted_dc_converter_v33.raw", ps)) << error_;
  EXPECT_EQ(warnings_, 0);
  RectifierTransformerLinked(ps);
  EXPECT_EQ(ps.GetDCLine(1)->GetWindingCircuit(KyDCInverter), 1);
}

// An open branch to a bus the file does not hold is a record the read counts as not read:
// the log names it by file and line (it once was counted and named nowhere).
TEST_F(RawFixturesTest, EveryRecordTheReadCountsIsNamedByFileAndLine) {
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Open("unnamed_record_v33.raw", ps)) << error_;
  EXPECT_EQ(warnings_, 1);
  EXPECT_EQ(log_.Count("unnamed_record_v33.raw, line 17: branch record, field 2 (J): no bus \"99\" exists; the branch "
                       "record is skipped."),
            1);
}

// Each value the case holds otherwise than the file gives it is said in one counted line;
// the bus voltage limits of revision 33 are the buses' own; the out-of-service unit keeps
// its MW and Mvar.
TEST_F(RawFixturesTest, ValuesChangedOnReadingAreSaidInOneLineAKind) {
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Open("values_changed_v33.raw", ps)) << error_;
  EXPECT_EQ(warnings_, 0);
  const std::string file = "values_changed_v33.raw: 1 ";
  for (const char* kind : {"bus records give no base kV (below 0.01 kV), which the case holds as 1 kV: line 5.",
                           "bus records of type 4 (disconnected) give a voltage, which the case holds as 0 pu at 0 "
                           "degrees: line 6.",
                           "slack buses take the voltage set point of their unit",
                           "units are out of service: they keep the MW and Mvar the file gives",
                           "branch records give a series resistance below 1e-7 pu",
                           "switched shunt records of control mode 3 or above"})
    EXPECT_EQ(log_.Count(file + kind), 1) << kind;
  EXPECT_FLOAT_EQ(Bus(ps, 1).GetVoltLimitHigh(), 1.06F);
  EXPECT_FLOAT_EQ(Bus(ps, 2).GetVoltLimitLow(), 0.93F);
  EXPECT_FLOAT_EQ(Bus(ps, 3).GetVoltLimitHigh(), 1.05F);
  const TGen* off = Bus(ps, 2).FindGen("1");
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->GetGenStatus(), 0);
  EXPECT_FLOAT_EQ(static_cast<float>(off->GetMW(true)), 0.4F);
  EXPECT_FLOAT_EQ(off->GetMvar(), 0.07F);
  EXPECT_FLOAT_EQ(Bus(ps, 2).GetNomVolt(), 1.0F);
  EXPECT_EQ(Bus(ps, 3).GetVoltPU(), 0.0);
}

// The records revision 35 writes otherwise than the older revisions read as the format
// gives them; what the case does not hold is said.
TEST_F(RawFixturesTest, Revision35RecordsReadAsTheirFieldNamesSay) {
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Open("revision35_records.raw", ps)) << error_;
  EXPECT_EQ(warnings_, 0);
  // The unit: NREG after IREG, BASLOD after PB; the second regulates bus 2 itself.
  const TGen* gen = Bus(ps, 1).FindGen("1");
  ASSERT_NE(gen, nullptr);
  EXPECT_FLOAT_EQ(gen->GetMVABase(), 250.0F);
  EXPECT_FLOAT_EQ(gen->GetMWMax(), 2.0F);
  EXPECT_FLOAT_EQ(gen->GetMWMin(), -0.5F);
  EXPECT_EQ(gen->GetGenStatus(), 1);
  EXPECT_FLOAT_EQ(Bus(ps, 2).FindGen("1")->GetMVABase(), 120.0F);
  // The branch: its name and twelve ratings, the first eight held.
  const TTRLine* branch = Bus(ps, 1).FindBranch(ps.GetBusByNumber(2), "1");
  ASSERT_NE(branch, nullptr);
  for (int n = 1; n <= 8; ++n) EXPECT_NEAR(branch->GetRatingMVA(n) * 100, 100.0 + n, 1e-4) << n;
  EXPECT_NEAR(branch->GetB(), 0.02, 1e-7);
  // The switching device: an open disconnector without resistance.
  const TTRLine* device = Bus(ps, 1).FindBranch(ps.GetBusByNumber(3), "@1");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->GetStoredDeviceType(), KyBranchDeviceDisconnector);
  EXPECT_FALSE(device->GetStatus());
  EXPECT_NEAR(device->GetX(), 0.0001, 1e-9);
  // The switched shunt keeps its ID; its block out of service is left out.
  const TSwitchedSHunt* shunt = Bus(ps, 3).FindSwitchedShunt("SH");
  ASSERT_NE(shunt, nullptr);
  EXPECT_FLOAT_EQ(shunt->GetNominalMvar(), 0.2F);
  EXPECT_EQ(shunt->GetBlockCount(), 2);
  EXPECT_FLOAT_EQ(Bus(ps, 1).GetVoltLimitHigh(), 1.06F);
  EXPECT_FLOAT_EQ(Bus(ps, 1).GetOwnVoltLimitLow(2), 0.92F);
  for (const char* said : {"lines of system-wide data are not read", "records give ratings past the eighth",
                           "branch records give a name", "load records give distributed generation",
                           "switched shunt records give blocks out of service"})
    EXPECT_EQ(log_.Count(said), 1) << said;
}

}  // namespace raw_field_forms_test
}  // namespace ky
