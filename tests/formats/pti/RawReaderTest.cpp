// The RAW reader on small hand-made files, one per layout family, holding the examples that
// show each rule: the splitter, the revision detection, the records of each section, and the
// failures (a missing field ends the read with the file and the line; a failed append leaves
// the case as it was).
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "case/OPFSystem.h"
#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "foundation/KyStream.h"
#include "formats/pti/RawCaseFixture.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawRecords.h"
#include "formats/pti/RawSamples.h"
#include "foundation/FileStringList.h"
#include "foundation/LocaleSettings.h"
#include "network/branches/MSLine.h"
#include "objects/KyDataModelHolder.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/facts/FactsDevice.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/TieLine.h"
#include "network/groups/Zone.h"
#include "options/SimulationOptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace raw_reader_test {

using test::kCompositeBranches30;
using test::kDCLinks30;
using test::kRevision23;
using test::kRevision30;
using test::kRevision32;

class RawReaderTest : public test::RawCaseFixture {
 protected:
  // Reads the text as a file of the revision (0: detected).
  bool Read(const std::string& text, TPowerSystem& ps, int revision = 0, bool changeMode = false,
            int starMode = 0, int starStart = 1) {
    TFileStringList lines;
    EXPECT_TRUE(lines.LoadFromText(text, "case.raw"));
    TRawReadOptions options;
    options.Revision = revision;
    options.ChangeMode = changeMode;
    options.StarNumberingMode = starMode;
    options.StarStartNumber = starStart;
    options.Log = &log_;
    return ReadPTIRawFile(lines, ps, options, result_);
  }
  // Opens the text through the case dispatcher as a file of the type.
  bool OpenText(const std::string& text, std::uint8_t fileType, TCaseOpenResult& result) {
    TKyMemoryStream memory(std::vector<std::uint8_t>(text.begin(), text.end()));
    TCaseOpenRequest request;
    request.FileName = "case.raw";
    request.FileType = fileType;
    request.Stream = &memory;
    request.Log = &log_;
    return OpenCaseDispatch(request, result);
  }
  static int Detect(const std::string& text) {
    TFileStringList lines;
    EXPECT_TRUE(lines.LoadFromText(text, "case.raw"));
    return DetectPTIRawRevision(lines);
  }
  TRawReadResult result_;
};

// ---- Fields ----

TEST(RawRecordsTest, SplitsLinesAsTheFormatWritesThem) {
  struct TCase {
    const char* Line;
    std::vector<std::string> Fields;
    bool Comment;
  };
  const TCase cases[] = {
      {"  1   2\t3", {"1", "2", "3"}, false},               // blank runs and tabs
      {"1 , 2,3", {"1", "2", "3"}, false},                  // a comma with blanks around it
      {"1, ,3", {"1", "", "3"}, false},                     // two commas enclose an empty field
      {"1,2,", {"1", "2", ""}, false},                      // a trailing comma
      {"1,'A B, C',3", {"1", "'A B, C'", "3"}, false},      // quotes kept, delimiters inside
      {"1,2 / END OF DATA", {"1", "2", "/ END OF DATA"}, true},  // the comment as last field
      {"0 /", {"0", "/"}, true},
      {"'A/B' / c", {"'A/B'", "/ c"}, true},                // a slash in quotes is text
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    const pti::TRawRecord r = pti::SplitRawLine(c.Line);
    EXPECT_EQ(r.Fields, c.Fields);
    EXPECT_EQ(r.HasComment, c.Comment);
  }
  EXPECT_EQ(pti::RawInt("12"), 12);
  EXPECT_EQ(pti::RawInt("-3"), -3);
  EXPECT_FALSE(pti::RawInt("1.0"));
  EXPECT_FALSE(pti::RawInt("1e2"));
  EXPECT_FALSE(pti::RawInt("7x"));
  EXPECT_EQ(pti::RawReal("1.5e2"), 150.0);
  EXPECT_FALSE(pti::RawReal("1,5"));
  EXPECT_FALSE(pti::RawReal("Inf"));   // an unlimited value takes the field's default
  EXPECT_FALSE(pti::RawReal("-inf"));
  EXPECT_FALSE(pti::RawReal("NaN"));
  EXPECT_EQ(pti::TwoCharID("'ABC'", "1 "), "AB");
  EXPECT_EQ(pti::TwoCharID("''", "1 "), "1 ");
}

TEST(RawRecordsTest, RepairsIdentifiersThatHoldAQuote) {
  std::string first = "5,''X',1";
  pti::RepairQuotedTwoCharID(first);
  EXPECT_EQ(first, "5,'''X',1");
  EXPECT_EQ(pti::TwoCharID(pti::SplitRawLine(first).Fields[1], "1 "), "'X");
  std::string second = "5,'X'',1";
  pti::RepairQuotedTwoCharID(second);
  EXPECT_EQ(second, "5,'X''',1");
  EXPECT_EQ(pti::TwoCharID(pti::SplitRawLine(second).Fields[1], "1 "), "X'");
}

// ---- Revision detection ----

// A file of the old layouts: the header, two titles, the first bus record, then T
// terminators in all (with the given record after terminator 3, 4, 8, 14 or 15 when set).
std::string OldFile(const std::string& bus, int terminators, const std::map<int, std::string>& after = {}) {
  std::string text = "0, 100.0\nTITLE 1\nTITLE 2\n" + bus + "\n";
  for (int k = 1; k <= terminators; ++k) {
    text += "0 / END\n";
    const auto found = after.find(k);
    if (found != after.end()) text += found->second + "\n";
  }
  return text;
}

TEST_F(RawReaderTest, DetectsTheRevisionByHeaderAndByLayout) {
  struct TCase {
    const char* Name;
    std::string Text;
    int Revision;
  };
  const std::string bus10 = "1,'A',138.0,1,0,0,1,1,1.0,0.0";
  const TCase cases[] = {
      {"stated 33", "0, 100, 33, 0, 0, 60\n\n\n", 33},
      {"stated, not a number", "0, 100, X, 0, 0, 60\n\n\n", 31},
      {"heading line skipped", "@!IC,SBASE,REV\n0, 100, 35, 0, 0, 60\n\n\n", 35},
      {"24 by a bus of 10 fields", OldFile(bus10, 13), 24},
      {"24 with a comment after the tenth field", OldFile(bus10 + " / note", 13), 24},
      {"25 by a bus of 11 fields", OldFile(bus10 + ",1", 14), 25},
      {"23 by a bus of 12 fields", OldFile("1,1,0,0,0,0,1,1.0,0.0,'A',138.0,1", 12), 23},
      {"no rule: a bus of 9 fields", OldFile("1,'A',138.0,1,0,0,1,1,1.0", 12), 0},
      {"a terminator with a trailing comma is not one", OldFile(bus10, 12) + "0,\n0,\n", 24},
      {"26 by branch records of 19 fields", OldFile(bus10 + ",1", 15, {{3, "1,2,'1',0,0.1,0,0,0,0,0,0,0,0,0,0,1,0,1,1"}}), 26},
      {"27 by a transformer record", OldFile(bus10 + ",1", 15, {{4, "1,2,0,'1',1,1,1,0,0,2,'T',1,1,1"}}), 27},
      {"30 by a 16-field record after terminator 4",
       OldFile(bus10 + ",1", 16, {{4, "x\nx\nx\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"}}), 30},
      {"29 by a switched shunt without RMPCT", OldFile(bus10 + ",1", 16, {{8, "1,1,1.05,0.95,0,'',0.0,1,10"}}), 29},
      {"30 by a switched shunt with RMPCT", OldFile(bus10 + ",1", 16, {{8, "1,1,1.05,0.95,0,100.0,'',0.0,1,10"}}), 30},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Detect(c.Text), c.Revision);
  }
}

// ---- Records ----

// Revision 30: buses with a name in place of a number, loads, generators with owners, a
// branch with its to end metered, a two-winding transformer, an area named by its number,
// the switched shunt of the example, zones and owners.

TEST_F(RawReaderTest, ReadsTheRecordsOfRevision30) {
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(kRevision30, ps)) << result_.ErrorText;
  EXPECT_EQ(result_.Revision, 30);
  ASSERT_EQ(ps.BusCount(), 3);
  ASSERT_GE(ps.Description().size(), 2U);
  EXPECT_EQ(ps.Description()[0], "TITLE ONE");
  const TBus* north = ps.GetBusByNumber(101);
  const TBus* south = ps.GetBusByNumber(102);
  const TBus* east = ps.GetBusByNumber(103);
  EXPECT_EQ(north->GetBusType(), KyBusTypeSlack);
  EXPECT_EQ(east->GetBusType(), KyBusTypeLoad);
  EXPECT_EQ(north->GetMemo(), "/ the slack");
  EXPECT_NEAR(east->GetShuntB(), 0.1, 1e-7);
  EXPECT_NEAR(south->GetAngleRad(), -2.0 * std::numbers::pi / 180, 1e-9);
  // Bus 101's load: area 0 takes the bus's area; the components per unit.
  const TBusLoad* load = north->FindLoad("1");
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->GetAreaNum(), 1);
  EXPECT_NEAR(load->GetSMW(), 0.10, 1e-7);
  EXPECT_NEAR(load->GetSMvar(), 0.05, 1e-7);
  EXPECT_EQ(load->GetIMW(), 0);
  // A load whose bus name matches no bus is skipped alone: the next load is read.
  EXPECT_TRUE(log_.Has("no bus is named 'NOWHERE 138.0': the record is skipped"));
  // The load named by its bus's name and kV, of status 2: put in service with a red line;
  // YQ 5 held as -0.05.
  const TBusLoad* second = south->FindLoad("2");
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->GetStatus());
  EXPECT_NEAR(second->GetZMvar(), -0.05, 1e-7);
  EXPECT_TRUE(log_.Has("Load 102 circuit 2  has a status value other than the expected value of 0 or 1"));
  // Owners 1 with 0.5 and 2 with 0.25 become 66.7 and 33.3 percent.
  const TGen* gen = north->FindGen("1");
  ASSERT_NE(gen, nullptr);
  ASSERT_EQ(gen->OwnerCount(), 2);
  EXPECT_NEAR(gen->GetOwnerPercent(1), 200.0 / 3, 1e-3);
  EXPECT_NEAR(gen->GetOwnerPercent(2), 100.0 / 3, 1e-3);
  EXPECT_NEAR(gen->GetMW(true), 0.5, 1e-7);
  // RMPCT 0 becomes 100, with the count in the log.
  EXPECT_TRUE(log_.Has("Warning - 1 generator(s) had RMPCT values of 0."));
  // The branch: J negative meters the to end; its to-end line shunt; ratings per unit.
  const TTRLine* line = north->FindBranch(south, "1");
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->GetMeteredAtFrom());
  ASSERT_EQ(line->LineShunts().size(), 1U);
  EXPECT_NEAR(line->GetLength(), 10.0, 1e-6);
  // The transformer: CZ 2 on its 50 MVA base doubles X; tap 1.05; an LTC regulating 103.
  const TTRLine* xf = south->FindBranch(east, "T1");
  ASSERT_NE(xf, nullptr);
  EXPECT_NEAR(xf->GetX(), 0.2, 1e-7);
  EXPECT_NEAR(xf->GetTap(), 1.05, 1e-7);
  ASSERT_NE(xf->XFData(), nullptr);
  EXPECT_EQ(xf->GetXFType(), KyXFTypeLTC);
  // Areas: area 1 named by its number with its slack; area 2's slack bus does not exist.
  const TArea* one = ps.GetAreaByNumber(1);
  const TArea* two = ps.GetAreaByNumber(2);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->GetName(), "1");
  EXPECT_EQ(one->GetAGCStatus(), KyAGCAreaSlack);
  EXPECT_EQ(two->GetName(), "SOUTH AREA");
  EXPECT_EQ(two->GetAGCStatus(), KyAGCOff);
  // The transfers of 50 and 25 MW make one transaction of 75 MW and move the interchange.
  const TStudyTrans* transfer = one->FindStudyTransactionByKey(two, "T");
  ASSERT_NE(transfer, nullptr);
  EXPECT_NEAR(transfer->GetStoredMW(), 0.75, 1e-7);
  EXPECT_NEAR(one->GetUnspecifiedInterchange(), 1.0 - 0.75, 1e-7);
  EXPECT_NEAR(two->GetUnspecifiedInterchange(), 0.75, 1e-7);
  // The DC line: its number as its name, SETVL negative held at the inverter, the
  // inverter's ratio below 0.01 taken as 1, its step of 0 kept.
  ASSERT_EQ(ps.DCLineCount(), 1);
  const TDCLine* dc = ps.GetDCLine(1);
  EXPECT_EQ(dc->GetName(), "7");
  EXPECT_EQ(dc->GetMode(), 1);
  EXPECT_NEAR(dc->GetResistance(), 5.0, 1e-9);
  EXPECT_NEAR(dc->GetSetpointMag(), 100.0, 1e-6);
  EXPECT_FALSE(dc->GetSetpointAtRectifier());
  EXPECT_NEAR(dc->GetRatio(1), 1.0, 1e-9);
  EXPECT_NEAR(dc->GetTapStep(1), 0.0, 1e-9);
  EXPECT_EQ(dc->GetMeteredEnd(), 'I');
  // The switched shunt of the example, made after the FACTS device's shunt at the same bus
  // (as a file of revision 31 lists them): the negative block first; a second record at the
  // same bus makes a second shunt, the pair 0, 25.0 dropped.
  ASSERT_EQ(east->SwitchedShunts().size(), 3U);
  const std::vector<TSwitchedShuntBlock> blocks = east->SwitchedShunts()[1]->GetBlocks();
  ASSERT_GE(blocks.size(), 2U);
  EXPECT_EQ(blocks[0].Steps, 1);
  EXPECT_NEAR(blocks[0].MvarPerStep, -0.1, 1e-7);
  EXPECT_EQ(blocks[1].Steps, 2);
  EXPECT_NEAR(blocks[1].MvarPerStep, 0.25, 1e-7);
  const std::vector<TSwitchedShuntBlock> other = east->SwitchedShunts()[2]->GetBlocks();
  ASSERT_GE(other.size(), 1U);
  EXPECT_NEAR(other[0].MvarPerStep, 0.07, 1e-7);
  EXPECT_NE(east->SwitchedShunts()[1]->GetID(), east->SwitchedShunts()[2]->GetID());
  // The FACTS device without a terminal bus: named by its number, with a shunt of one step
  // of -0.5 and one of +0.5 per unit held at 1.02 pu. A bus keeps one controlling shunt, the
  // one made last: the second switched shunt record, as a file of revision 31 gives it.
  ASSERT_EQ(ps.FactsDevices().size(), 1U);
  EXPECT_EQ(ps.FactsDevices()[0]->GetName(), "FACTS1");
  const TSwitchedSHunt* facts = east->SwitchedShunts()[0];
  EXPECT_EQ(facts->GetControlMode(), KySSModeFixed);
  EXPECT_EQ(east->SwitchedShunts()[1]->GetControlMode(), KySSModeFixed);
  EXPECT_EQ(east->SwitchedShunts()[2]->GetControlMode(), KySSModeDiscrete);
  EXPECT_NEAR(facts->GetVHigh(), 1.02, 1e-6);
  const std::vector<TSwitchedShuntBlock> factsBlocks = facts->GetBlocks();
  ASSERT_EQ(factsBlocks.size(), 2U);
  EXPECT_NEAR(factsBlocks[0].MvarPerStep, -0.5, 1e-7);
  EXPECT_NEAR(factsBlocks[1].MvarPerStep, 0.5, 1e-7);
  // After the last section the shunt takes up the reactive mismatch of its bus, within its
  // range.
  EXPECT_NE(facts->GetNominalMvar(), 0.0F);
  EXPECT_LE(std::fabs(facts->GetNominalMvar()), 0.5F);
  // Zone 0 named and zone 1 named; owners named; the correction table kept once.
  ASSERT_NE(ps.GetZoneByNumber(1), nullptr);
  EXPECT_EQ(ps.GetZoneByNumber(1)->GetName(), "ONE");
  EXPECT_EQ(ps.XFCorrections().Count(), 1);
  // A final "Q" line is one extra line below revision 32.
  EXPECT_TRUE(log_.Has("there are 1 lines of text after this line"));
}

// A branch record to a bus the case lacks is skipped and named by the file, the line and the
// field that holds the number; the other branches are read.
TEST_F(RawReaderTest, ABranchToAMissingBusIsNamedByItsFileAndLine) {
  std::string text = kRevision30;
  const std::string branch = "101,-102,'1',0.01,0.1,0.02,100,110,120,0,0,0,0.01,1,10.0,1,1.0\n";
  const std::size_t at = text.find(branch);
  ASSERT_NE(at, std::string::npos);
  text.insert(at + branch.size(), "103,9999,'1',0.01,0.1,0.02,100,110,120,0,0,0,0.01,1,10.0,1,1.0\n");
  const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at + branch.size()), '\n'));
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(text, ps)) << result_.ErrorText;
  EXPECT_TRUE(log_.Has("case.raw, line " + std::to_string(line) + ": branch record, field 2 (J): no bus \"9999\" exists; "
                       "the branch record is skipped."));
  EXPECT_NE(ps.GetBusByNumber(101)->FindBranch(ps.GetBusByNumber(102), "1"), nullptr);
}

TEST_F(RawReaderTest, LoadsOutsideTheirBusAreaMakeOneTransactionPair) {
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(kRevision30, ps)) << result_.ErrorText;
  TBus* north = ps.GetBusByNumber(101);
  TBus* south = ps.GetBusByNumber(102);
  std::vector<std::string> report;
  EXPECT_FALSE(CreateRawLoadTransactions(ps, &report));
  EXPECT_EQ(report, std::vector<std::string>{"No load records exist which are in a different area then their "
                                             "terminal bus.  No new transactions have been added."});
  // 50 MW of area 2 at a bus of area 1, then 10 MW of area 1 at a bus of area 2.
  north->AddLoad(new TBusLoad("9", 1, north, 2, 0, 0.5F, 0, 0, 0, 0, 0, 1, 1), false);
  south->AddLoad(new TBusLoad("9", 1, south, 1, 0, 0.1F, 0, 0, 0, 0, 0, 1, 1), false);
  ps.RelinkAreasAndZones(true, true, true);
  ASSERT_TRUE(CreateRawLoadTransactions(ps, &report));
  ASSERT_EQ(report.size(), 1U);
  EXPECT_EQ(report[0], "     40.00 MW From 1(1) to SOUTH AREA(2) ID: RAW_LOAD");
  const std::vector<TStudyTrans*> listed = ListRawLoadTransactions(ps);
  ASSERT_EQ(listed.size(), 1U);
  EXPECT_NEAR(listed[0]->GetStoredMW(), 0.4, 1e-7);
  // Once made, they are not made again; removing lists and deletes them.
  EXPECT_FALSE(CreateRawLoadTransactions(ps, &report));
  EXPECT_EQ(report[0], "Transactions with ID RAW_LOAD have already been created.  No new transactions have been added.");
  EXPECT_TRUE(RemoveRawLoadTransactions(ps, report));
  EXPECT_TRUE(ListRawLoadTransactions(ps).empty());
  // The texts of the options dialog's buttons: the caption, then the report lines.
  const std::string line = "     40.00 MW From 1(1) to SOUTH AREA(2) ID: RAW_LOAD";
  EXPECT_EQ(RemoveRawLoadTransactionsText(ps),
            "No transactions have been removed.\r\nNo transactions with ID RAW_LOAD exist, so no transactions have been "
            "removed.");
  EXPECT_EQ(AddRawLoadTransactionsText(ps), "The following transactions have been added:\r\n" + line);
  EXPECT_EQ(AddRawLoadTransactionsText(ps),
            "No transactions have been created.\r\nTransactions with ID RAW_LOAD have already been created.  No new "
            "transactions have been added.");
  // The removal shows the amount in force, which needs the islands.
  ps.DetermineIslands(false, false);
  EXPECT_EQ(RemoveRawLoadTransactionsText(ps), "The following transactions have been removed:\r\n" + line);
}

// With the program deciding (option 0), the pair made for a 50 MW load of area 2 at a bus of
// area 1 stays when the areas' desired interchange left such loads out (their control
// errors vanish with it) and goes when it counted them as tie lines.
TEST_F(RawReaderTest, KeepsLoadTransactionsOnlyWhereTheyBringTheAreaErrorsDown) {
  const std::string text = R"(0, 100.00
T
T
1,'ONE     ', 138.0,3, 0.0, 0.0, 1, 1,1.00, 0.0, 1
2,'TWO     ', 138.0,1, 0.0, 0.0, 2, 1,1.00, 0.0, 1
0 / END OF BUS DATA, BEGIN LOAD DATA
1,'1',1,2,1,50.0,0.0
0 / END OF LOAD DATA, BEGIN GENERATOR DATA
1,'1',50.0,0.0,100.0,-100.0,1.0
0 / END OF GENERATOR DATA, BEGIN BRANCH DATA
1,2,'1',0.0,0.01,0.0
0 / END OF BRANCH DATA, BEGIN TRANSFORMER DATA
0 / END OF TRANSFORMER DATA, BEGIN AREA DATA
1,1,PDES1,10.0,'A1'
2,0,PDES2,10.0,'A2'
0 / END OF AREA DATA
0 / END OF TWO-TERMINAL DC DATA
0 / END OF VSC DC LINE DATA
0 / END OF SWITCHED SHUNT DATA
0 / END OF IMPEDANCE CORRECTION DATA
0 / END OF MULTI-TERMINAL DC DATA
0 / END OF MULTI-SECTION LINE DATA
0 / END OF ZONE DATA
0 / END OF INTER-AREA TRANSFER DATA
0 / END OF OWNER DATA
0 / END OF FACTS DEVICE DATA
)";
  struct TCase {
    const char* Export1;
    const char* Export2;
    bool Kept;
  };
  for (const TCase& c : {TCase{"0.0", "0.0", true}, TCase{"50.0", "-50.0", false}}) {
    SCOPED_TRACE(c.Export1);
    std::string file = text;
    file.replace(file.find("PDES1"), 5, c.Export1);
    file.replace(file.find("PDES2"), 5, c.Export2);
    TOPFSystem ps("RAW");
    log_.Clear();
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile("case.raw", &file, 30, ps, &log_, warnings, error)) << error;
    EXPECT_EQ(ListRawLoadTransactions(ps).size(), c.Kept ? 1U : 0U);
    EXPECT_EQ(log_.Has("     50.00 MW From A1(1) to A2(2) ID: RAW_LOAD"), c.Kept);
    EXPECT_EQ(log_.Has("This RAW file contains loads that are assigned to areas"), c.Kept);
  }
}

// Revision 23: the load comes with the bus; the branch's ratio makes a transformer that the
// adjustment record then makes a phase shifter.

TEST_F(RawReaderTest, ReadsTheLoadsAndTransformersOfRevision23) {
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(kRevision23, ps)) << result_.ErrorText;
  EXPECT_EQ(result_.Revision, 23);
  const TBus* two = ps.GetBusByNumber(2);
  ASSERT_NE(two, nullptr);
  const TBusLoad* load = two->FindLoad("1");
  ASSERT_NE(load, nullptr);
  EXPECT_NEAR(load->GetSMW(), 0.5, 1e-7);
  const TTRLine* xf = ps.GetBusByNumber(1)->FindBranch(two, "1");
  ASSERT_NE(xf, nullptr);
  EXPECT_NEAR(xf->GetTap(), 1.05, 1e-7);
  ASSERT_NE(xf->XFData(), nullptr);
  EXPECT_EQ(xf->GetXFType(), KyXFTypePhase);
  EXPECT_NEAR(xf->XFData()->GetRegMax(), 1.0, 1e-7);
}

// Every unit follows AGC, wherever it stands; its MW limits are enforced when PB <= PG <= PT
// or it is out of service (after a unit at a load bus is put off-line).
TEST_F(RawReaderTest, UnitsFollowAGCAndEnforceTheMWLimitsTheirOutputLiesWithin) {
  struct TUnit {
    const char* Name;
    int Bus;
    const char* ID;
    const char* PG;
    const char* StatPTPB;  // STAT, RMPCT, PT, PB as the record ends
    bool Enforced;
  };
  const TUnit units[] = {
      {"within", 6, "1", "50.0", ",1,100.0,100.0,0.0", true},
      {"above PT", 6, "2", "120.0", ",1,100.0,100.0,0.0", false},
      {"below PB", 6, "3", "-10.0", ",1,100.0,100.0,0.0", false},
      {"at PT", 6, "4", "100.0", ",1,100.0,100.0,0.0", true},
      {"at PB", 6, "5", "0.0", ",1,100.0,100.0,0.0", true},
      {"above PT, out of service", 6, "6", "120.0", ",0,100.0,100.0,0.0", true},
      {"PT and PB absent", 6, "7", "120.0", "", true},
      {"above PT at the slack bus", 5, "1", "120.0", ",1,100.0,100.0,0.0", false},
      {"above PT at a load bus, put off-line", 7, "1", "120.0", ",1,100.0,100.0,0.0", true},
  };
  std::string text =
      "0, 100.0, 32, 0, 1, 60.0\nTITLE\nTITLE\n"
      "5,'FIVE',138.0,3,1,1,1,1.0,0.0\n6,'SIX',138.0,2,1,1,1,1.0,0.0\n7,'SEVEN',138.0,1,1,1,1,1.0,0.0\n"
      "0 / END OF BUS DATA\n0 / END OF LOAD DATA\n0 / END OF FIXED SHUNT DATA\n";
  for (const TUnit& u : units)
    text += std::to_string(u.Bus) + ",'" + u.ID + "'," + u.PG + ",0.0,50.0,-50.0,1.0,0,100.0,0,1,0,0,1" +
            (u.StatPTPB[0] ? u.StatPTPB : "") + "\n";
  text += "0 / END OF GENERATOR DATA\n";
  for (const char* section : {"BRANCH", "TRANSFORMER", "AREA", "TWO-TERMINAL DC", "VSC DC LINE", "IMPEDANCE CORRECTION",
                              "MULTI-TERMINAL DC", "MULTI-SECTION LINE", "ZONE", "INTER-AREA TRANSFER", "OWNER",
                              "FACTS DEVICE", "SWITCHED SHUNT"})
    text += std::string("0 / END OF ") + section + " DATA\n";
  text += "Q\n";
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(text, ps)) << result_.ErrorText;
  for (const TUnit& u : units) {
    const TBus* bus = ps.GetBusByNumber(u.Bus);
    ASSERT_NE(bus, nullptr) << u.Name;
    const TGen* gen = bus->FindGen(u.ID);
    ASSERT_NE(gen, nullptr) << u.Name;
    EXPECT_TRUE(gen->GetAGC()) << u.Name;
    EXPECT_EQ(gen->GetEnforceMWLimits(), u.Enforced) << u.Name;
  }
  EXPECT_EQ(ps.GetBusByNumber(7)->FindGen("1")->GetGenStatus(), 0);
}

// Revision 31 and 32: fixed shunts, double-quoted names, the end record, the amp rating
// setting, the frequency; two records of one branch get two circuits.

TEST_F(RawReaderTest, ReadsFixedShuntsAndTheHeaderOfRevision32) {
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(kRevision32, ps)) << result_.ErrorText;
  EXPECT_EQ(result_.Revision, 32);
  const TBus* five = ps.GetBusByNumber(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->GetName(), "FIVE");
  EXPECT_DOUBLE_EQ(static_cast<double>(TTesSimulationOptions::getFreqModel()), 50.0);
  EXPECT_TRUE(log_.Has("AMP rating setting detected for transformer branches."));
  // The fixed shunt: a "Bus Shunt" of one block of 0.5, limits 1.5 and 0.51.
  const TSwitchedSHunt* shunt = five->FindSwitchedShunt("1");
  ASSERT_NE(shunt, nullptr);
  EXPECT_EQ(shunt->GetControlMode(), KySSModeBusShunt);
  EXPECT_NEAR(shunt->GetNominalMvar(), 0.5, 1e-7);
  EXPECT_NEAR(shunt->GetVHigh(), 1.5, 1e-7);
  EXPECT_TRUE(log_.Has("Shunt device 5 circuit 2 has a status value other than the expected value of 0 or 1"));
  // A revision 32 switched shunt of status 0 is out of service.
  const TBus* six = ps.GetBusByNumber(6);
  ASSERT_EQ(six->SwitchedShunts().size(), 1U);
  EXPECT_FALSE(six->SwitchedShunts()[0]->GetStatus());
  // The repeated branch got the next circuit, with the warning.
  EXPECT_NE(five->FindBranch(six, "2"), nullptr);
  EXPECT_TRUE(log_.Has("Warning - Duplicate Copy of Line from     5 to     6 ckt. 1 - Line ID changed to 2"));
  // The "Q" after the end record is no extra line.
  EXPECT_FALSE(log_.Has("extra lines of text"));
}

// A repeated circuit between two areas is renamed before the area and zone links are made: the
// links the read leaves stand (Run mode takes them as they are) and are those a fresh linking
// makes, the renamed tie in them under its new circuit.
TEST_F(RawReaderTest, TheLinksOfARenamedTieStandAfterTheRead) {
  std::string text = kRevision32;
  const std::string six = "6,\"SIX\",138.0,1,1,1,1,1.0,0.0";
  ASSERT_NE(text.find(six), std::string::npos);
  text.replace(text.find(six), six.size(), "6,\"SIX\",138.0,1,2,2,1,1.0,0.0");
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(text, ps)) << result_.ErrorText;
  ASSERT_TRUE(log_.Has("Warning - Duplicate Copy of Line from     5 to     6 ckt. 1 - Line ID changed to 2"));
  EXPECT_TRUE(ps.GroupTieListsValid());
  using TTies = std::vector<std::pair<const TPSElement*, std::string>>;
  const auto ties = [&ps] {
    std::vector<TTies> all;
    std::vector<const TBusGroup*> groups(ps.Areas().begin(), ps.Areas().end());
    groups.insert(groups.end(), ps.Zones().begin(), ps.Zones().end());
    for (const TBusGroup* group : groups) {
      TTies list;
      for (const auto& tie : group->TieLines()) {
        const auto* branch = dynamic_cast<const TTRLine*>(tie->GetObject());
        list.emplace_back(tie->GetObject(), branch ? branch->GetCircuit() : std::string());
      }
      all.push_back(list);
    }
    return all;
  };
  const std::vector<TTies> read = ties();
  ASSERT_EQ(read.size(), 4U);
  for (const TTies& group : read) {
    ASSERT_EQ(group.size(), 2U);
    EXPECT_EQ(group[0].second, "1");
    EXPECT_EQ(group[1].second, "2");
  }
  ps.RelinkAreasAndZones(true, true, true);
  EXPECT_EQ(ties(), read);
}

// ---- One small file per layout family ----

// The sections that end the files below, from the area data on, by revision.
std::string Terminators(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "0 / END\n";
  return text;
}

const std::string kHead = "0, 100.0\nTITLE\nTITLE\n";
const std::string kBuses10 = "1,'A',138.0,3,0,0,1,1,1.0,0.0\n2,'B',138.0,1,0,0,1,1,1.0,0.0\n0 / END OF BUS DATA\n";
const std::string kBuses11 = "1,'A',138.0,3,0,0,1,1,1.0,0.0,1\n2,'B',138.0,1,0,0,1,1,1.0,0.0,1\n0 / END OF BUS DATA\n";
const std::string kLoad = "2,'1',1,1,1,10.0,5.0\n0 / END OF LOAD DATA\n";
const std::string kGen = "1,'1',10.0,0,100,-100,1.0\n0 / END OF GENERATOR DATA\n";
// A line (RATIO 0) and, below revision 27, a transformer by its RATIO with its LTC record.
const std::string kOldBranches = "1,2,'1',0.01,0.1,0.0,100,100,100,0,0,0,0,0,0,1,5.0,1,1.0\n"
                                 "1,2,'2',0.00,0.1,0.0,100,100,100,1.02,0,0,0,0,0,1,5.0,1,1.0\n"
                                 "0 / END OF BRANCH DATA\n"
                                 "1,2,'2',2,1.1,0.9,1.05,0.95,0.00625,0,1\n0 / END OF TRANSFORMER ADJUSTMENT DATA\n";
const std::string kBranch27 = "1,2,'1',0.01,0.1,0.0,100,100,100,0,0,0,0,1,5.0,1,1.0\n0 / END OF BRANCH DATA\n";
const std::string kTransformer = "1,2,0,'2',1,1,1,0,0,2,'XF',1,1,1.0\n0.0,0.1,100\n"
                                 "1.02,0,0,100,100,100,1,2,1.1,0.9,1.05,0.95,33,0\n1.0,0\n0 / END OF TRANSFORMER DATA\n";

TEST_F(RawReaderTest, ReadsOneFileOfEachLayoutFamily) {
  struct TCase {
    const char* Name;
    std::string Text;
    int Revision;
    int Loads;
  };
  const TCase cases[] = {
      // 24: area, DC, switched shunt, correction, MTDC, multi-section, zone, transfer.
      {"24", kHead + kBuses10 + kLoad + kGen + kOldBranches + Terminators(8), 24, 1},
      // 25: the owner data follow the transfers.
      {"25", kHead + kBuses11 + kLoad + kGen + kOldBranches + Terminators(9), 25, 1},
      // 26: the FACTS data follow the owners.
      {"26", kHead + kBuses11 + kLoad + kGen + kOldBranches + Terminators(10), 26, 1},
      {"27", kHead + kBuses11 + kLoad + kGen + kBranch27 + kTransformer + Terminators(10), 27, 1},
      // 29: the voltage source converter data follow the DC lines; a switched shunt without
      // RMPCT tells 29 from 30.
      {"29", kHead + kBuses11 + kLoad + kGen + kBranch27 + kTransformer + Terminators(3) +
                 "2,1,1.05,0.95,0,'',0.0,1,10.0\n" + Terminators(8),
       29, 1},
      {"31", "0, 100.0, 31, 0, 0, 60\nTITLE\nTITLE\n1,'A',138.0,3,1,1,1,1.0,0.0\n2,'B',138.0,1,1,1,1,1.0,0.0\n0 /\n" +
                 kLoad + "2,'1',1,0.0,10.0\n0 / END OF FIXED SHUNT DATA\n" + kGen +
                 "1,2,'1',0.01,0.1,0.0,100,100,100,0,0,0,0,1,1,5.0,1,1.0\n0 / END OF BRANCH DATA\n" + kTransformer +
                 Terminators(10) + "2,1,1.05,0.95,0,100.0,'',0.0,1,10.0\n0 / END OF SWITCHED SHUNT DATA\n",
       31, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Detect(c.Text), c.Revision);
    TOPFSystem ps("RAW");
    ASSERT_TRUE(Read(c.Text, ps)) << result_.ErrorText;
    EXPECT_EQ(ps.BusCount(), 2);
    EXPECT_EQ(ps.GenCount(), 1);
    const TBus* one = ps.GetBusByNumber(1);
    const TBus* two = ps.GetBusByNumber(2);
    EXPECT_EQ(static_cast<int>(two->Loads().size()), c.Loads);
    // The line and the LTC transformer between the two buses.
    const TTRLine* line = one->FindBranch(two, "1");
    const TTRLine* xf = one->FindBranch(two, "2");
    ASSERT_TRUE(line && xf);
    EXPECT_FALSE(line->IsTransformer());
    EXPECT_NEAR(line->GetLength(), 5.0, 1e-6);
    ASSERT_TRUE(xf->IsTransformer());
    EXPECT_NEAR(xf->GetTap(), 1.02, 1e-7);
    EXPECT_EQ(xf->GetXFType(), KyXFTypeLTC);
    EXPECT_FALSE(log_.Has("extra lines of text"));
    log_.Clear();
  }
}

// ---- Three-winding transformers and multi-section lines ----

TEST_F(RawReaderTest, BuildsThreeWindingTransformersWithTheirStarBusesByNumberingMode) {
  struct TCase {
    int Mode;
    int Start;
    int StarA;
    int StarB;
  };
  // Next to the primary (after 10, 11, 12), above the highest bus (900), from a free start;
  // a taken start past its own run (11) or after the bus below it (20, after 12).
  const TCase cases[] = {{0, 1, 13, 14}, {1, 1, 901, 902}, {2, 5000, 5000, 5001}, {2, 11, 13, 14}, {2, 20, 13, 14}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mode * 10000 + c.Start);
    TOPFSystem ps("RAW");
    ASSERT_TRUE(Read(kCompositeBranches30, ps, 30, false, c.Mode, c.Start)) << result_.ErrorText;
    ASSERT_EQ(ps.ThreeWindingXFCount(), 2);
    EXPECT_EQ(ps.GetThreeWindingXF(0)->GetStarBus()->GetBusNum(), c.StarA);
    EXPECT_EQ(ps.GetThreeWindingXF(1)->GetStarBus()->GetBusNum(), c.StarB);
    EXPECT_EQ(ps.BusCount(), 8);
  }
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(kCompositeBranches30, ps, 30)) << result_.ErrorText;
  const T3WXFormer* xf = ps.GetThreeWindingXF(0);
  EXPECT_EQ(xf->GetCircuit(), " A");
  // NMETR 1: the star bus lies like bus 10, and only the primary is metered at the star.
  const TBus* star = xf->GetStarBus();
  EXPECT_TRUE(star->IsStarBus());
  EXPECT_EQ(star->GetName(), "TENBUSTR");
  EXPECT_EQ(star->GetAreaNum(), 1);
  EXPECT_EQ(star->GetZoneNum(), 1);
  EXPECT_FLOAT_EQ(star->GetNomVolt(), 230.0F);
  EXPECT_NEAR(star->GetVoltPU(), 1.01, 1e-9);
  EXPECT_NEAR(star->GetAngleRad(), -5.0 * std::numbers::pi / 180, 1e-9);
  struct TWinding {
    int Terminal;
    bool Closed;
    bool MeteredAtTerminal;
    double R, X, Tap;
    std::int16_t Type;
    int Auto;
  };
  // STAT 2 opens winding 2; the pair impedances split into star impedances; COD1 -1 is an
  // LTC off control, COD2 1 an LTC (revision 30 reads windings 2 and 3), COD3 0 fixed.
  const TWinding windings[] = {{10, true, false, 0.005, 0.075, 1.05, KyXFTypeLTC, 0},
                               {20, false, true, 0.005, 0.025, 1.00, KyXFTypeLTC, 1},
                               {30, true, true, 0.015, 0.225, 1.00, KyXFTypeFixed, 0}};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    const TWinding& w = windings[n];
    const TTRLine* branch = xf->GetWinding(n);
    ASSERT_TRUE(branch && branch->IsTransformer());
    EXPECT_EQ(branch->GetFromBus()->GetBusNum(), w.Terminal);
    EXPECT_EQ(branch->GetToBus(), star);
    EXPECT_EQ(branch->IsClosed(), w.Closed);
    EXPECT_EQ(branch->GetMeteredAtFrom(), w.MeteredAtTerminal);
    EXPECT_NEAR(branch->GetR(), w.R, 1e-7);
    EXPECT_NEAR(branch->GetX(), w.X, 1e-7);
    EXPECT_NEAR(branch->GetTap(), w.Tap, 1e-7);
    EXPECT_EQ(branch->GetXFType(), w.Type);
    EXPECT_EQ(branch->XFData()->GetXFAuto(), w.Auto);
  }
  EXPECT_NEAR(xf->Data().X31, 0.30, 1e-7);
  EXPECT_NEAR(xf->Data().MagnetizingB, -0.03, 1e-7);
  EXPECT_FALSE(log_.Has("skipped"));
}

TEST_F(RawReaderTest, BuildsMultiSectionLinesThroughTheirDummyBuses) {
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(kCompositeBranches30, ps, 30)) << result_.ErrorText;
  // The line through 11 and 12 stays with its comment; the one through bus 99 is removed.
  ASSERT_EQ(ps.MSLineCount(), 1);
  const TMSLine* line = ps.FirstMSLine();
  EXPECT_EQ(line->GetCircuit(), "&1");
  EXPECT_EQ(line->GetMemo(), "/ the line");
  ASSERT_EQ(line->GetDummyBusCount(), 2);
  EXPECT_EQ(line->GetBus(1)->GetBusNum(), 11);
  EXPECT_EQ(line->GetBus(2)->GetBusNum(), 12);
  for (int i = 1; i <= 3; ++i) EXPECT_NE(line->GetSection(i), nullptr) << i;
  EXPECT_EQ(ps.FindMSLine(20, 10, "&1"), line);
}

TEST_F(RawReaderTest, ReadsTheSectionCircuitsOfOldMultiSectionLines) {
  // Revision 26: branches 1 - 3 'X' and 3 - 2 'Y' (bus 3 as the dummy bus).
  const std::string before =
      kHead + "1,'A',138.0,3,0,0,1,1,1.0,0.0,1\n2,'B',138.0,1,0,0,1,1,1.0,0.0,1\n3,'C',138.0,1,0,0,1,1,1.0,0.0,1\n"
              "0 / END OF BUS DATA\n" +
      kLoad + kGen + "1,3,'X',0.0,0.1,0.0\n3,2,'Y',0.0,0.1,0.0\n0 / END OF BRANCH DATA\n0 / END OF ADJUSTMENT DATA\n" +
      Terminators(5);
  struct TCase {
    const char* Record;
    bool Read;
    int Lines;
  };
  const TCase cases[] = {
      {"1,2,'&1','X',3,'Y'", true, 1},
      // A wrong section circuit: the line does not link and is removed.
      {"1,2,'&1','X',3,'Z'", true, 0},
      // The circuit after the last dummy bus is needed.
      {"1,2,'&1','X',3", false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Record);
    TOPFSystem ps("RAW");
    ASSERT_EQ(Read(before + c.Record + "\n0 / END OF MULTI-SECTION LINE DATA\n" + Terminators(4), ps, 26), c.Read);
    if (!c.Read) {
      EXPECT_NE(result_.ErrorText.find("case.raw, line 21"), std::string::npos) << result_.ErrorText;
      continue;
    }
    ASSERT_EQ(ps.MSLineCount(), c.Lines);
    if (c.Lines == 0) continue;
    const TMSLine* line = ps.FirstMSLine();
    EXPECT_EQ(line->GetSection(1), ps.GetBusByNumber(1)->FindBranch(ps.GetBusByNumber(3), "X"));
    EXPECT_EQ(line->GetSection(2), ps.GetBusByNumber(3)->FindBranch(ps.GetBusByNumber(2), "Y"));
  }
}

// ---- Failures ----

// The wind power factor, like every number of the file, is read with "." whatever decimal
// separator the program's locale uses.
TEST_F(RawReaderTest, ReadsNumbersWithAPointUnderACommaLocale) {
  std::string text = kRevision32;
  const std::string gen = "5,'1',10.0,0.0,100.0,-100.0,1.0,0,100";
  text.replace(text.find(gen), gen.size(), gen + ",0,1,0,0,1,1,100,150.5,0,1,1,0,1,0,1,0,1,2,0.95");
  TFormatSettings& locale = LocaleFormatSettings();
  const char separator = locale.DecimalSeparator;
  locale.DecimalSeparator = ',';
  TOPFSystem ps("RAW");
  const bool read = Read(text, ps, 32);
  locale.DecimalSeparator = separator;
  ASSERT_TRUE(read) << result_.ErrorText;
  const TGen* unit = ps.GetBusByNumber(5)->FindGen("1");
  ASSERT_NE(unit, nullptr);
  EXPECT_DOUBLE_EQ(unit->GetWindPowerFactor(), 0.95);
  EXPECT_NEAR(unit->GetMWMax(), 1.505, 1e-7);
}

// A switched shunt holds 10 blocks: of 12 non-zero pairs (and one zero pair, dropped) the
// first 10 are kept and the rest logged.
TEST_F(RawReaderTest, KeepsTheFirstTenNonZeroShuntBlocks) {
  std::string text = kRevision32;
  const std::string shunt = "6, 1, 0, 0, 1.05, 0.95, 0, 100.0, '', 0.0, 1, 10.0";
  std::string blocks = "6, 1, 0, 0, 1.05, 0.95, 0, 100.0, '', 0.0, 1, 1.0, 0, 5.0";
  for (int k = 2; k <= 12; ++k) blocks += ", 1, " + std::to_string(k) + ".0";
  text.replace(text.find(shunt), shunt.size(), blocks);
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(text, ps, 32)) << result_.ErrorText;
  const TBus* bus = ps.GetBusByNumber(6);
  ASSERT_EQ(bus->SwitchedShunts().size(), 1U);
  const std::vector<TSwitchedShuntBlock> kept = bus->SwitchedShunts()[0]->GetBlocks();
  ASSERT_EQ(kept.size(), 10U);
  for (std::size_t k = 0; k < kept.size(); ++k) EXPECT_NEAR(kept[k].MvarPerStep, 0.01 * double(k + 1), 1e-7) << k;
  EXPECT_TRUE(log_.Has("switched shunt at bus 6: 2 block(s) beyond the first 10 dropped"));
}

// A read with options asks the installed chooser for the revision and the read options;
// its Cancel ends the open with the log line and keeps the present case.
TEST_F(RawReaderTest, AReadWithOptionsTakesTheChoicesOfTheChooser) {
  RegisterForeignCaseFormats();
  bool confirm = true;
  SetRawOptionsChooser([&](bool append, std::uint8_t& fileType, TRawReadOptions& options) {
    EXPECT_FALSE(append);
    fileType = 26;
    options.StarNumberingMode = 1;
    return confirm;
  });
  TCaseOpenResult result;
  ASSERT_TRUE(OpenText(kCompositeBranches30, 36, result)) << result.ErrorText;
  // Star buses above the highest bus (900).
  EXPECT_NE(result.Case->GetBusByNumber(901), nullptr);
  EXPECT_NE(result.Case->GetBusByNumber(902), nullptr);
  confirm = false;
  EXPECT_FALSE(OpenText(kCompositeBranches30, 36, result));
  EXPECT_TRUE(log_.Has("Case load with options aborted."));
  SetRawOptionsChooser({});
  FreeModelAt(KyFullCaseSlot);
}

// Star-bus numbering set for the next read applies to that read only; a start of 0 is 1.
TEST_F(RawReaderTest, PresetStarBusNumberingAppliesToTheNextReadOnly) {
  RegisterForeignCaseFormats();
  struct TCase {
    bool Preset;
    TRawLoadPresets Presets;
    int StarA;
    int StarB;
  };
  const TCase cases[] = {{true, {0, 2, 90000}, 90000, 90001}, {false, {}, 13, 14}, {true, {0, 2, 0}, 1, 2},
                         {true, {0, 1, 1}, 901, 902}, {false, {}, 13, 14}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.StarA);
    if (c.Preset) SetRawLoadPresets(c.Presets);
    TCaseOpenResult result;
    ASSERT_TRUE(OpenText(kCompositeBranches30, 26, result)) << result.ErrorText;
    ASSERT_EQ(result.Case->ThreeWindingXFCount(), 2);
    EXPECT_EQ(result.Case->GetThreeWindingXF(0)->GetStarBus()->GetBusNum(), c.StarA);
    EXPECT_EQ(result.Case->GetThreeWindingXF(1)->GetStarBus()->GetBusNum(), c.StarB);
  }
  FreeModelAt(KyFullCaseSlot);
}

// ---- DC links ----

TEST_F(RawReaderTest, BuildsMultiTerminalDCRecordsAndLinksDCConverterTransformers) {
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(kDCLinks30, ps, 30)) << result_.ErrorText;
  // The rectifier's transformer is linked and its own tap control switched off.
  ASSERT_EQ(ps.DCLineCount(), 1);
  const TTRLine* xf = ps.GetBusByNumber(2)->FindBranch(ps.GetBusByNumber(3), "1");
  ASSERT_NE(xf, nullptr);
  ASSERT_NE(xf->XFData(), nullptr);
  EXPECT_EQ(ps.GetDCLine(1)->GetControllingTransformer(KyDCRectifier), xf);
  EXPECT_EQ(xf->XFData()->GetXFAuto(), 0);
  EXPECT_EQ(ps.GetDCLine(1)->GetControllingTransformer(KyDCInverter), nullptr);
  // Record 1 is made; record -2 ends the section and is refused: its DC bus at 5 has a
  // scheduled voltage but its voltage-controlling converter at 4 has none.
  ASSERT_EQ(ps.MTDCCount(), 1);
  EXPECT_TRUE(log_.Has("line 41: multi-terminal DC record -2: DC bus 2 has a scheduled voltage but the "
                       "voltage-controlling converter has none"));
  const TMultiTerminalDC* record = ps.MTDCRecords().GetItem(0);
  EXPECT_EQ(record->GetNumber(), 1);
  EXPECT_EQ(record->GetName(), "");
  EXPECT_EQ(record->GetMode(), 1);
  EXPECT_TRUE(record->GetStatus());
  EXPECT_EQ(record->GetControlBusNumber(false), 4);
  // The converter at the missing bus 99 is not made; the others keep their kind and the
  // scheduled voltage only at the control bus.
  ASSERT_EQ(record->Converters().Count(), 2);
  const TMTDCConverter* control = record->Converters().FindByACBusNumber(4);
  const TMTDCConverter* inverter = record->Converters().FindByACBusNumber(5);
  ASSERT_TRUE(control && inverter);
  EXPECT_EQ(control->GetType(), KyMTDCRectifier);
  EXPECT_DOUBLE_EQ(control->GetScheduledVoltage(), 500.0);
  EXPECT_EQ(inverter->GetType(), KyMTDCInverter);
  EXPECT_DOUBLE_EQ(inverter->GetScheduledVoltage(), 0.0);
  EXPECT_EQ(inverter->GetCode(), 3);
  // DC buses: on the control converter's 500 kV, each at 500 kV (1 pu); the name cut to 8.
  ASSERT_EQ(record->Buses().Count(), 3);
  for (int k = 0; k < 3; ++k) {
    const TMTDCBus* bus = record->Buses().GetItem(k);
    EXPECT_DOUBLE_EQ(bus->GetBaseVoltage(), 500.0) << k;
    EXPECT_DOUBLE_EQ(bus->GetVoltage(), 500.0) << k;
  }
  EXPECT_EQ(record->Buses().GetItem(0)->GetACBus(), ps.GetBusByNumber(4));
  EXPECT_EQ(record->Buses().GetItem(1)->GetAreaNum(), 2);
  EXPECT_EQ(record->Buses().GetItem(2)->GetACBus(), nullptr);
  EXPECT_EQ(record->Buses().GetItem(2)->GetName(), "DC-MIDDL");
  // DC links: JDC -3 goes to DC bus 3 and meters the to end; the inductance when given.
  ASSERT_EQ(record->Lines().Count(), 2);
  const TMTDCLine* first = record->Lines().GetItem(0);
  const TMTDCLine* second = record->Lines().GetItem(1);
  EXPECT_EQ(first->GetMeteredEnd(), 1);
  EXPECT_EQ(second->GetToBusNumber(), 3);
  EXPECT_EQ(second->GetMeteredEnd(), 0);
  EXPECT_DOUBLE_EQ(second->GetR(), 6.0);
  EXPECT_DOUBLE_EQ(second->GetInductance(), 0.5);
  // The record joins its converters' AC buses.
  EXPECT_TRUE(ps.GetBusByNumber(5)->IsConnectedWith(KyConnectionMultiTerminalDC));
}

// From revision 31 a record is named and numbered by its order; MET 2 meters the to end
// and RDC follows it.
TEST_F(RawReaderTest, NamesMultiTerminalDCRecordsFromRevision31) {
  std::string text = kRevision32;
  const std::string end = "0 / END OF MULTI-TERMINAL DC DATA";
  text.replace(text.find(end), end.size(),
               "'MT-A',1,2,1,1,5,0.0,0\n5,4,20,5,0,8,138,1,1,1.5,0.5,0.00625,400.0,1,0\n"
               "1,5,1,1,'DC-A'\n2,0,1,1,'DC-B'\n1,2,'1',2,7.5\n" + end);
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(text, ps, 32)) << result_.ErrorText;
  ASSERT_EQ(ps.MTDCCount(), 1);
  const TMultiTerminalDC* record = ps.MTDCRecords().GetItem(0);
  EXPECT_EQ(record->GetNumber(), 1);
  EXPECT_EQ(record->GetName(), "MT-A");
  ASSERT_EQ(record->Lines().Count(), 1);
  EXPECT_EQ(record->Lines().GetItem(0)->GetMeteredEnd(), 0);
  EXPECT_DOUBLE_EQ(record->Lines().GetItem(0)->GetR(), 7.5);
  EXPECT_DOUBLE_EQ(record->Buses().GetItem(0)->GetVoltage(), 400.0);
}

TEST_F(RawReaderTest, AMissingFieldEndsTheReadWithTheFileAndLine) {
  struct TCase {
    const char* Name;
    std::string Text;
    const char* Error;
  };
  std::string shortBranch = kRevision32;
  shortBranch.replace(shortBranch.find("5,6,'1',0.0,0.1,0.0"), 19, "5,6,'1',0.0,0.1");
  const std::string cut = std::string(kRevision32).substr(0, std::string(kRevision32).find("0 / END OF GENERATOR"));
  const TCase cases[] = {
      {"a branch without B", shortBranch, "case.raw, line 13: the record lacks its field 6"},
      {"the file ends inside the generator data", cut, "the file ends inside the generator data"},
      {"nothing after the header", "0, 100.0, 32, 0, 0, 60", "case.raw, line 1: nothing follows the header line"},
      {"revision 34", "0, 100.0, 34, 0, 0, 60\n\n\n0 /\n", "case.raw, line 1: RAW revision 34 cannot be read"},
      {"a revision above 35", "0, 100.0, 36, 0, 0, 60\n\n\n0 /\n", "case.raw, line 1: RAW revision 36 cannot be read"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOPFSystem ps("RAW");
    EXPECT_FALSE(Read(c.Text, ps));
    EXPECT_NE(result_.ErrorText.find(c.Error), std::string::npos) << result_.ErrorText;
  }
}

TEST_F(RawReaderTest, AppendMarksBusesExternalAndAFailedAppendChangesNothing) {
  const std::string good = test::UniqueTempPath("more.raw").string();
  const std::string bad = test::UniqueTempPath("bad.raw").string();
  std::string more = kRevision32;
  more.replace(more.find("6,\"SIX\""), 7, "7,\"SEVEN\"");
  more.replace(more.find("5,6,'1',0.0,0.1,0.0\n5,6,'1',0.0,0.2,0.0"), 39, "5,7,'1',0.0,0.1,0.0");
  more.replace(more.find("6, 1, 0, 0"), 10, "7, 1, 0, 0");
  std::ofstream(good) << more;
  std::ofstream(bad) << std::string(more).substr(0, more.find("0 / END OF BRANCH"));
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(kRevision30, ps)) << result_.ErrorText;
  const int buses = ps.BusCount();
  int warnings = 0;
  std::string error;
  EXPECT_FALSE(AppendPTIRawFile(bad, 0, ps, &log_, warnings, error));
  EXPECT_NE(error.find("bad.raw, line"), std::string::npos) << error;
  EXPECT_EQ(ps.BusCount(), buses);
  EXPECT_EQ(ps.GetBusByNumber(5), nullptr);
  ASSERT_TRUE(AppendPTIRawFile(good, 0, ps, &log_, warnings, error)) << error;
  EXPECT_EQ(ps.BusCount(), buses + 2);
  EXPECT_TRUE(ps.GetBusByNumber(7)->IsExternal());
  EXPECT_FALSE(ps.GetBusByNumber(101)->IsExternal());
  std::filesystem::remove(good);
  std::filesystem::remove(bad);
}

}  // namespace raw_reader_test
}  // namespace ky
