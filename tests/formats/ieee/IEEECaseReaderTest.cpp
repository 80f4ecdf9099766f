/*
 * Checks how IEEE common format text is read into a TOPFSystem, both from the published files and
 * from small cases built here. The small cases go from TBusLine and TBranchLine records through
 * CaseText, or a text joined by hand, into ReadText; the buses, branches, areas and zones that
 * result are then looked up and compared. Records give power in MW and Mvar while the case holds
 * it per unit of the MVA base, so expected values such as 0.217 for 21.7 MW rest on a base of 100.
 * That base is kept outside the case object and is set before a read where a test needs another
 * one. Messages are checked by counting their text in log_, which gathers all reads of a test
 * until it is cleared.
 */
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/ieee/IEEECaseFixtures.h"
#include "formats/ieee/IEEECaseLines.h"

namespace ky {
namespace ieee_case_reader_test {

using test::TBranchLine;
using test::TBusLine;

// Bus angles stand in the file in degrees and are returned in radians: -4.98 degrees is about
// -0.0869.
constexpr double kDeg = std::numbers::pi / 180.0;

// A file of the given sections in the published layout (title "TEST CASE").
std::string CaseText(const std::vector<std::string>& buses,
                     const std::vector<std::string>& branches = {},
                     const std::vector<std::string>& tail = {}) {
  // Both sections are closed by their own -999, and the branch header is written even when there
  // are no branches. The tail comes after the last -999, so its lines must bring their own section
  // header and terminator. The title holds no MVA base, so the present one stays in force.
  std::string text = "TEST CASE\nBUS DATA FOLLOWS\n";
  for (const std::string& line : buses) text += line + "\n";
  text += "-999\nBRANCH DATA FOLLOWS\n";
  for (const std::string& line : branches) text += line + "\n";
  text += "-999\n";
  for (const std::string& line : tail) text += line + "\n";
  return text + "END OF DATA\n";
}

// GoogleTest makes a new fixture object for each test, so ps_ starts empty and warnings_ at 0
// every time. Tests that read several texts use a local system for each, so that records of one
// read do not add to the next.
class IEEECaseReaderTest : public test::IEEECaseTest {
 protected:
  // Reads the text into the case; fails the test when it does not read.
  void Read(const std::string& text, TIEEEReadOptions options = {}) {
    TIEEEReadResult result;
    // A failed ASSERT returns from this helper, not from the test that called it, and warnings_
    // then keeps its earlier value. A caller that must stop at that point wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(ReadText(text, "test.cf", ps_, result, options)) << result.ErrorText;
    warnings_ = result.Warnings;
  }

  TOPFSystem ps_{"Test"};
  int warnings_ = 0;
};

TEST_F(IEEECaseReaderTest, PublishedBusesBranchesAndGroupsReadFromTheirColumns) {
  ASSERT_NO_FATAL_FAILURE(ReadPublished("ieee14cdf", ps_));
  EXPECT_DOUBLE_EQ(GetSBase(), 100);
  // The title line is kept whole, with its leading blank and the base inside it.
  EXPECT_EQ(ps_.Description(),
            std::vector<std::string>{" 08/19/93 UW ARCHIVE           100.0  1962 W IEEE 14 Bus Test Case"});

  const TBus* slack = ps_.GetBusByNumber(1);
  ASSERT_NE(slack, nullptr);
  EXPECT_EQ(slack->GetBusType(), KyBusTypeSlack);
  EXPECT_EQ(ps_.SlackBuses(), std::vector<TBus*>{ps_.GetBusByNumber(1)});
  ASSERT_NE(slack->FindGen("1"), nullptr);
  EXPECT_TRUE(slack->FindGen("1")->GetAGC());

  // "   2 Bus 2     HV  1  1  2 1.045  -4.98     21.7     12.7     40.0    42.4     0.0  1.045    50.0   -40.0"
  const TBus* bus = ps_.GetBusByNumber(2);
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(bus->GetName(), "Bus 2");  // columns 6-13
  EXPECT_EQ(bus->GetArea()->GetNumber(), 1);
  EXPECT_EQ(bus->GetZone()->GetNumber(), 1);
  EXPECT_EQ(bus->GetBusType(), KyBusTypeGenerator);
  EXPECT_DOUBLE_EQ(bus->GetVoltPU(), 1.045);
  EXPECT_NEAR(bus->GetAngleRad(), -4.98 * kDeg, 1e-12);
  EXPECT_FLOAT_EQ(bus->GetNomVolt(), 138);  // base kV 0
  // One counted line says so, at the first such bus.
  EXPECT_EQ(log_.Count("base kV 0 at 14 bus(es), the first at this line: they are given a nominal voltage of 138 kV."), 1);
  EXPECT_EQ(log_.Count("ieee14cdf, line 3:"), 1);
  ASSERT_EQ(bus->Loads().size(), 1u);
  // Load IDs are padded on the right (\"1 \") but branch circuits on the left (\" 1\"). The
  // lookups below still find a branch by plain \"1\".
  EXPECT_EQ(bus->Loads()[0]->GetID(), "1 ");
  EXPECT_FLOAT_EQ(bus->Loads()[0]->GetSMW(), 0.217F);
  EXPECT_FLOAT_EQ(bus->Loads()[0]->GetSMvar(), 0.127F);
  const TGen* gen = bus->FindGen("1");
  ASSERT_NE(gen, nullptr);
  EXPECT_FLOAT_EQ(gen->GetGenMW(), 0.4F);
  EXPECT_FLOAT_EQ(gen->GetMvar(), 0.424F);
  EXPECT_FLOAT_EQ(gen->GetVoltSetpoint(), 1.045F);
  EXPECT_FLOAT_EQ(gen->GetMvarMax(), 0.5F);
  EXPECT_FLOAT_EQ(gen->GetMvarMin(), -0.4F);
  // The bus record has columns for Mvar limits but none for MW limits, so these two values come
  // from the reader and not from the file.
  EXPECT_FLOAT_EQ(gen->GetMWMax(), 100);
  EXPECT_FLOAT_EQ(gen->GetMWMin(), -100);
  EXPECT_EQ(gen->GetRegBus(), bus);
  EXPECT_FLOAT_EQ(ps_.GetBusByNumber(9)->GetShuntB(), 0.19F);
  EXPECT_TRUE(ps_.GetBusByNumber(7)->Loads().empty());  // load 0 and 0: no load record

  // "   4    7  1  1 1 0  0.0       0.20912     0.0        0     0     0    0 0  0.978"
  const TTRLine* xf = ps_.GetBusByNumber(4)->FindBranch(ps_.GetBusByNumber(7), "1");
  ASSERT_NE(xf, nullptr);
  EXPECT_EQ(xf->GetCircuit(), " 1");
  EXPECT_FLOAT_EQ(xf->GetX(), 0.20912F);
  EXPECT_FLOAT_EQ(xf->GetTap(), 0.978F);
  ASSERT_NE(xf->XFData(), nullptr);  // ratio not 1: fixed-tap data of the record's type
  EXPECT_EQ(xf->GetXFType(), 0);
  const TTRLine* line = ps_.GetBusByNumber(1)->FindBranch(ps_.GetBusByNumber(2), "1");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->XFData(), nullptr);  // ratio 0: no transformer data
  EXPECT_FLOAT_EQ(line->GetB(), 0.0528F);
  EXPECT_TRUE(line->GetStatus());

  ASSERT_EQ(ps_.AreaCount(), 1);
  const TArea* area = ps_.GetArea(1);
  EXPECT_EQ(area->GetName(), "IEEE14");
  // The qualified name calls the version of TArea itself, without virtual dispatch. The slack bus
  // of the area comes from the interchange record and need not be the slack bus of the system:
  // here it is bus 2, while the system has bus 1.
  EXPECT_EQ(area->TArea::GetSlackBus(), ps_.GetBusByNumber(2));
  EXPECT_EQ(area->GetAGCStatus(), KyAGCAreaSlack);
  // The tolerance is per unit too: 999.99 MW over a base of 100.
  EXPECT_NEAR(area->GetACETolerance(), 9.9999, 1e-9);
  EXPECT_EQ(area->MemberCount(), 14);
  ASSERT_EQ(ps_.ZoneCount(), 1);
  EXPECT_EQ(ps_.GetZone(1)->GetName(), "IEEE 14");
  EXPECT_EQ(warnings_, 0);
}

TEST_F(IEEECaseReaderTest, ALeadingLineJoinsTheDescriptionAndTheBaseStays100) {
  ASSERT_NO_FATAL_FAILURE(ReadPublished("ieee300cdf", ps_));
  ASSERT_EQ(ps_.Description().size(), 2u);
  EXPECT_EQ(ps_.Description()[0], "TAPE");
  EXPECT_EQ(ps_.Description()[1],
            " 13/05/91 CYME INTERNATIONAL    100.0 1991 S IEEE 300-BUS TEST SYSTEM");
  EXPECT_DOUBLE_EQ(GetSBase(), 100);
  // "  37 9001  1  9 1 2  0.000060  0.000460   0.00000     0     0    75    0 0  1.0082    0.00
  //  0.90431.10435 .00400     0.0   15.0     1": tap limits that touch in their columns.
  const TTRLine* xf = ps_.GetBusByNumber(37)->FindBranch(ps_.GetBusByNumber(9001), "1");
  ASSERT_NE(xf, nullptr);
  ASSERT_NE(xf->XFData(), nullptr);
  EXPECT_EQ(xf->GetXFType(), KyXFTypeLTC);
  EXPECT_EQ(xf->XFData()->GetRegBus(), ps_.GetBusByNumber(37));  // control bus 0: the from bus
  // Splitting at blanks would take \"0.90431.10435\" as one item. Cut by columns, the field ending
  // in 97 gives 0.9043 and the seven columns 98-104 give 1.10435.
  EXPECT_FLOAT_EQ(xf->XFData()->GetTapMin(), 0.9043F);
  EXPECT_FLOAT_EQ(xf->XFData()->GetTapMax(), 1.10435F);
  EXPECT_FLOAT_EQ(xf->XFData()->GetTapStep(), 0.004F);
  EXPECT_FLOAT_EQ(xf->XFData()->GetRegMax(), 15);  // voltage limits stay as given
  // The index counts from 1: the record's ratings are 0, 0 and 75, so the third is 75 / 100 =
  // 0.75.
  EXPECT_FLOAT_EQ(xf->GetRatingMVA(3), 0.75F);
}

// The MVA base of the title line.
TEST_F(IEEECaseReaderTest, TitleLineGivesTheBase) {
  // Present is the base in force before the read, base the one expected after it. The two differ
  // where the title must change the base; in the row with 60 they are equal but not 100, which
  // tells keeping the base from resetting it to 100.
  struct Case {
    const char* title;
    double present;
    double base;
  };
  std::string published = " 08/19/93 UW ARCHIVE                 1962 W IEEE 14 Bus Test Case";
  // Fills columns 34-37, the end of the base field. The second item of this title is \"UW\", so
  // the reader has to turn to the columns.
  test::PutRight(published, 37, "50.0");
  // One row points into the text of published, so that string must be complete before this table
  // is built and must stay unchanged while the loop runs. In the last row the quotes hold \"QUOTED
  // TITLE\" together as one item and the comma ends it, which makes 25 the second item.
  const Case cases[] = {
      {"TEST 75 CASE", 100, 75},  // the second item
      {published.c_str(), 100, 50},  // columns 32-37 when the second item is no number
      {"TEST CASE", 100, 100},
      {"TEST 0 CASE", 60, 60},  // a base of 0 keeps the present one
      {"'QUOTED TITLE',25", 100, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The base outlives each local system, so without this a row would start from the result of
    // the row before.
    SetBase(c.present);
    TOPFSystem ps("Title");
    TIEEEReadResult result;
    const std::string text = std::string(c.title) + "\nBUS DATA FOLLOWS\n" +
                             TBusLine{}.Text() + "\n-999\nEND OF DATA\n";
    ASSERT_TRUE(ReadText(text, "title.cf", ps, result)) << result.ErrorText;
    EXPECT_DOUBLE_EQ(GetSBase(), c.base);
  }
}

TEST_F(IEEECaseReaderTest, AFileThatStartsWithItsBusSectionHasNoDescription) {
  // The header announces 50 items but one record follows: the section ends at -999, not at the
  // count. A bare \"END\" closes the file as well.
  Read("BUS DATA FOLLOWS                 50 ITEMS\n" + TBusLine{}.Text() + "\n-999\nEND\n");
  EXPECT_EQ(ps_.BusCount(), 1);
  EXPECT_TRUE(ps_.Description().empty());
  EXPECT_DOUBLE_EQ(GetSBase(), 100);
}

TEST_F(IEEECaseReaderTest, BusRecordRules) {
  // Generation, setpoint and Mvar limit are all filled in, so the type alone can be the reason
  // that no generator is made.
  TBusLine held;  // type 1 with generation: a load bus without generator
  held.number = 1;
  held.type = 1;
  held.genMW = 50;
  held.desired = 1.02;
  held.maxMvar = 30;
  TBusLine noKV;  // base kV blank
  noKV.number = 2;
  // An empty text still lengthens the line to column 83, so the field is blank and the later
  // fields keep their columns.
  noKV.baseKV = "";
  noKV.loadMW = 10;
  noKV.g = 0.01;
  noKV.b = -0.05;
  TBusLine bigArea;  // an area in columns 18-20
  bigArea.number = 3;
  bigArea.area = "120";
  bigArea.type = 2;
  bigArea.genMW = 20;
  bigArea.genMvar = 5;
  bigArea.desired = 0;  // not a positive setpoint: 1.0
  Read(CaseText({held.Text(), noKV.Text(), bigArea.Text()}));

  const TBus* bus1 = ps_.GetBusByNumber(1);
  EXPECT_EQ(bus1->GetBusType(), KyBusTypeLoad);
  EXPECT_TRUE(bus1->Generators().empty());
  EXPECT_TRUE(bus1->Loads().empty());
  const TBus* bus2 = ps_.GetBusByNumber(2);
  EXPECT_FLOAT_EQ(bus2->GetNomVolt(), 138);
  // Shunts are taken as they stand, already per unit, unlike the 5 Mvar of bus 3, which becomes
  // 0.05.
  EXPECT_FLOAT_EQ(bus2->GetShuntG(), 0.01F);
  EXPECT_FLOAT_EQ(bus2->GetShuntB(), -0.05F);
  ASSERT_EQ(bus2->Loads().size(), 1u);
  EXPECT_EQ(bus2->Loads()[0]->GetLoadStatus(), 1);
  const TBus* bus3 = ps_.GetBusByNumber(3);
  EXPECT_EQ(bus3->GetArea()->GetNumber(), 120);
  ASSERT_NE(bus3->FindGen("1"), nullptr);
  EXPECT_FLOAT_EQ(bus3->FindGen("1")->GetVoltSetpoint(), 1.0F);
  EXPECT_FLOAT_EQ(bus3->FindGen("1")->GetMvar(), 0.05F);
}

TEST_F(IEEECaseReaderTest, BranchRecordRules) {
  std::vector<std::string> buses;
  for (int n = 1; n <= 3; ++n) {
    TBusLine bus;
    bus.number = n;
    buses.push_back(bus.Text());
  }
  TBranchLine plain;  // ratio 1, angle 0, type 1: no transformer data
  plain.type = 1;
  plain.ratio = 1;
  plain.rateA = 150;
  TBranchLine fixedTap;  // ratio 1.05: fixed-tap data of its type
  fixedTap.from = 2;
  fixedTap.to = 3;
  fixedTap.ratio = 1.05;
  TBranchLine ltc;  // type 2, control bus 0: regulates its from bus
  ltc.from = 3;
  ltc.to = 1;
  ltc.type = 2;
  ltc.ratio = 0.98;
  ltc.minTap = 0.9;
  ltc.maxTap = 1.1;
  ltc.step = 0.00625;
  ltc.minLimit = 0.99;
  ltc.maxLimit = 1.01;
  ltc.status = "0";  // open
  // The limits are cut to seven characters by dropping decimals: -30 at four decimals is
  // \"-30.0000\", eight characters, so \"-30.000\" is written.
  TBranchLine shifter;  // type 4: MW limits per unit, angle limits in degrees
  shifter.from = 1;
  shifter.to = 3;
  shifter.circuit = "12";  // columns 16-17
  shifter.type = 4;
  shifter.controlBus = 3;
  shifter.angle = -5;
  shifter.minTap = -30;
  shifter.maxTap = 30;
  shifter.step = 1;
  shifter.minLimit = -20;
  shifter.maxLimit = 40;
  shifter.status = "1";
  Read(CaseText(buses, {plain.Text(), fixedTap.Text(), ltc.Text(), shifter.Text()}));

  // The walk below takes the branches in the order of their records and follows NextBranch without
  // null checks, so the count must hold first.
  ASSERT_EQ(ps_.BranchCount(), 4);
  const TTRLine* b1 = ps_.FirstBranch();
  EXPECT_EQ(b1->XFData(), nullptr);
  // This record has no status columns at all, which reads as in service. The third one gives \"0\"
  // and is open.
  EXPECT_TRUE(b1->GetStatus());
  EXPECT_TRUE(b1->GetMeteredAtFrom());
  EXPECT_FLOAT_EQ(b1->GetRatingMVA(1), 1.5F);
  EXPECT_FLOAT_EQ(b1->GetR(), 0.01F);
  const TTRLine* b2 = b1->NextBranch();
  ASSERT_NE(b2->XFData(), nullptr);
  EXPECT_EQ(b2->GetXFType(), 0);
  EXPECT_EQ(b2->XFData()->GetAutoControl(), KyXFAutoNo);
  const TTRLine* b3 = b2->NextBranch();
  EXPECT_FALSE(b3->GetStatus());
  ASSERT_NE(b3->XFData(), nullptr);
  EXPECT_EQ(b3->GetXFType(), KyXFTypeLTC);
  EXPECT_EQ(b3->XFData()->GetRegBus(), ps_.GetBusByNumber(3));
  // What the limits mean depends on the type. For the LTC they are voltages and stay 0.99 and
  // 1.01; for the phase shifter they are MW and are divided by the base, so -20 and 40 become -0.2
  // and 0.4.
  EXPECT_FLOAT_EQ(b3->XFData()->GetRegMin(), 0.99F);
  EXPECT_FLOAT_EQ(b3->XFData()->GetTapStep(), 0.00625F);
  EXPECT_EQ(b3->XFData()->GetAutoControl(), KyXFAutoYes);
  const TTRLine* b4 = b3->NextBranch();
  EXPECT_EQ(b4->GetCircuit(), "12");
  EXPECT_EQ(b4->GetXFType(), KyXFTypePhase);
  // The phase shift stays in degrees, as do the tap limits, unlike bus angles, which are turned
  // into radians.
  EXPECT_FLOAT_EQ(b4->GetPhase(), -5);
  EXPECT_FLOAT_EQ(b4->XFData()->GetTapMin(), -30);
  EXPECT_FLOAT_EQ(b4->XFData()->GetRegMin(), -0.2F);
  EXPECT_FLOAT_EQ(b4->XFData()->GetRegMax(), 0.4F);
  EXPECT_TRUE(b4->GetStatus());
}

// Two records of one circuit between the same buses (the published files give parallel
// branches no circuit of their own) make two branches of distinct circuits: no record the
// read could not read, said in one counted line.
TEST_F(IEEECaseReaderTest, ARepeatedCircuitMovesToTheNextFreeOne) {
  for (const auto& [name, repeated, branches] :
       {std::tuple{"ieee57cdf", 2, 80}, std::tuple{"ieee118cdf", 7, 186}}) {
    SCOPED_TRACE(name);
    TOPFSystem ps("Test");
    // The counts below must cover this file alone; messages of the first file would otherwise be
    // counted again for the second.
    log_.Clear();
    TIEEEReadResult result;
    ASSERT_TRUE(ReadText(test::FileText(test::CdfPath(std::string(name) + ".txt")), name, ps, result)) << result.ErrorText;
    EXPECT_EQ(result.Warnings, 0);
    EXPECT_EQ(ps.BranchCount(), branches);
    // The message appears once per file, whether 2 or 7 branches repeat a circuit; the number
    // itself stands in the same notice.
    EXPECT_EQ(log_.Count("was given before; the branch is read as circuit 2"), 1);
    EXPECT_EQ(log_.Count(" (" + std::to_string(repeated) + " branch(es) of the file repeat a circuit"), 1);
  }
  ASSERT_NO_FATAL_FAILURE(ReadPublished("ieee57cdf", ps_));
  const TBus* bus4 = ps_.GetBusByNumber(4);
  const TBus* bus18 = ps_.GetBusByNumber(18);
  ASSERT_NE(bus4->FindBranch(bus18, "1"), nullptr);
  ASSERT_NE(bus4->FindBranch(bus18, "2"), nullptr);
  EXPECT_NE(bus4->FindBranch(bus18, "1"), bus4->FindBranch(bus18, "2"));
}

// A parallel branch without a circuit of its own in a small file: the fixture of
// tests/data/formats/cdf.
TEST_F(IEEECaseReaderTest, ParallelBranchesWithoutACircuitOpenWhole) {
  TOPFSystem ps("Test");
  TIEEEReadResult result;
  const std::string path = std::string(KY_TEST_DATA_DIR) + "/formats/cdf/parallel_no_circuit.cf";
  ASSERT_TRUE(ReadText(test::FileText(path), "parallel_no_circuit.cf", ps, result)) << result.ErrorText;
  EXPECT_EQ(result.Warnings, 0);
  const TBus* bus1 = ps.GetBusByNumber(1);
  const TBus* bus2 = ps.GetBusByNumber(2);
  ASSERT_NE(bus1, nullptr);
  const TTRLine* first = bus1->FindBranch(bus2, "1");
  const TTRLine* second = bus1->FindBranch(bus2, "2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The reactances tell the records apart: the first one keeps circuit 1, and the repeated one
  // moves to 2.
  EXPECT_FLOAT_EQ(first->GetX(), 0.1F);
  EXPECT_FLOAT_EQ(second->GetX(), 0.2F);
  EXPECT_EQ(log_.Count("parallel_no_circuit.cf, line 9: circuit 1 of the branch from bus 1 to bus 2 was given before"), 1);
}

// A branch to a bus the file does not hold is a record not read, named by its file and line
// (open or closed).
TEST_F(IEEECaseReaderTest, ABranchToNoBusIsNamedByItsLine) {
  std::string text = test::FileText(std::string(KY_TEST_DATA_DIR) + "/formats/cdf/parallel_no_circuit.cf");
  const std::string second = "   1    2  1  1 1 0  0.02";
  // Both texts have the same length, so the fields after the bus number stay in their columns.
  text.replace(text.find(second), second.size(), "   1   99  1  1 1 0  0.02");
  TOPFSystem ps("Test");
  TIEEEReadResult result;
  ASSERT_TRUE(ReadText(text, "missing.cf", ps, result)) << result.ErrorText;
  // The read as a whole still succeeds; the lost branch shows only as a warning and a log line.
  EXPECT_EQ(result.Warnings, 1);
  EXPECT_EQ(log_.Count("missing.cf, line 9: Line from bus     1 to bus    99 has at least one bus that does not exist"),
            1);
}

TEST_F(IEEECaseReaderTest, SectionsDescriptionAndSkippedLines) {
  TBusLine b1;
  TBusLine b2;
  b2.number = 2;
  TBusLine b3;
  b3.number = 3;
  TBranchLine branch;
  branch.from = 3;  // bus 3 comes in the second bus section
  branch.to = 1;
  // Area 7 with bus 3 as its slack bus, followed by the bus name, the interchange in MW, the
  // tolerance in MW and the area name, each placed by column. No bus is in area 7, so the area
  // comes from this record.
  std::string interchange = " 7    3";
  test::PutLeft(interchange, 9, "Bus 3");
  test::PutRight(interchange, 28, "-50.0");
  test::PutRight(interchange, 35, "10.00");
  test::PutLeft(interchange, 46, "LONG AREA NAME");
  // The metered bus stands first, then its area, the other bus with its area, and the circuit. The
  // branch runs from 3 to 1, so naming bus 1 first puts the meter at its to end.
  std::string tie = "   1";
  test::PutRight(tie, 8, "1");
  test::PutRight(tie, 14, "3");
  test::PutRight(tie, 17, "1");
  test::PutRight(tie, 23, "1");
  // Lines before the first bus header form the description, but the stray line between the two bus
  // sections belongs to nothing and is passed over. The sections end with either -999 or -9, and
  // the interchange record with area 0 must not raise a warning.
  const std::string text =
      "FIRST LINE\nSECOND LINE\nBUS DATA FOLLOWS\n" + b1.Text() + "\n" + b2.Text() +
      "\n-999\nA STRAY LINE\nBUS DATA FOLLOWS\n" + b3.Text() + "\n-999\n" +
      "BRANCH DATA FOLLOWS\n" + branch.Text() +
      "\n-999\nLOSS ZONES FOLLOWS\n  1 A ZONE NAME LONGER\n -9\n" +
      "INTERCHANGE DATA FOLLOWS\n" + interchange + "\n  0\n -9\nTIE LINES FOLLOWS\n" + tie +
      "\n-999\nEND OF DATA\n";
  Read(text);
  EXPECT_EQ(ps_.Description(), (std::vector<std::string>{"FIRST LINE", "SECOND LINE"}));
  EXPECT_EQ(ps_.BusCount(), 3);
  const TTRLine* branch31 = ps_.FirstBranch();
  ASSERT_NE(branch31, nullptr);
  EXPECT_FALSE(branch31->GetMeteredAtFrom());  // the tie line meters it at bus 1
  // Zone names are cut to eight characters.
  EXPECT_EQ(ps_.GetZoneByNumber(1)->GetName(), "A ZONE N");
  const TArea* area = ps_.GetAreaByNumber(7);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->GetName(), "LONG AREA NA");  // blank code: columns 46-57
  EXPECT_EQ(area->TArea::GetSlackBus(), ps_.GetBusByNumber(3));
  // The sign is kept: -50.0 MW becomes -0.5.
  EXPECT_FLOAT_EQ(static_cast<float>(area->GetUnspecifiedInterchange()), -0.5F);
  EXPECT_FLOAT_EQ(static_cast<float>(area->GetACETolerance()), 0.1F);
  EXPECT_FALSE(area->GetExternal());
  EXPECT_EQ(warnings_, 0);
}

// The same data as blank-separated tokens read to the same case: names upper-cased after
// their first character, and buses without their zone, as the token form reads them.
TEST_F(IEEECaseReaderTest, TokenFormReadsThePublishedCasesAlike) {
  for (const std::string& name : test::kPublishedCases) {
    SCOPED_TRACE(name);
    TOPFSystem fixed("Fixed");
    ASSERT_NO_FATAL_FAILURE(ReadPublished(name, fixed));
    // The token text is made from the case just read, not from the published file, so the
    // comparison sets the two readers against each other on the same data.
    const std::string tokens = test::FreeTokenText(fixed);
    TOPFSystem free("Free");
    TIEEEReadOptions options;
    options.FreeFormat = true;
    TIEEEReadResult result;
    ASSERT_TRUE(ReadText(tokens, name + ".kyc", free, result, options)) << result.ErrorText;
    EXPECT_EQ(result.Warnings, 0);
    const test::TDumpOptions dump{true, false};
    // Both cases are dumped with the same options, so equality covers what the dump writes under
    // them.
    EXPECT_EQ(test::DumpCase(free, dump), test::DumpCase(fixed, dump));
  }
}

TEST_F(IEEECaseReaderTest, TokenFormRules) {
  TIEEEReadOptions options;
  options.FreeFormat = true;
  // The record of bus 2 stops after its load and still reads. In the branch records the fifth item
  // carries both circuit and status: -2 is circuit 2 out of service, 1 is circuit 1 in service.
  Read("TOKENS\nBUS DATA FOLLOWS\n"
       "1 bus_one 0 5 3 3 1.02 0 0 0 10 2 230 1.02 50 -50 0 0\n"
       "2 'x' 0 5 3 0 1 -2 40 10\n"
       "-999\nBRANCH DATA FOLLOWS\n"
       "1 2 5 3 -2 0 0.01 0.1 0.02 100\n"
       "1 2 5 3 1 0 0.01 0.1 0.02 100\n"
       "-999\nLOSS ZONES FOLLOWS\n  3 ZONE3\n-99\n"
       "INTERCHANGE DATA FOLLOWS\n5 1 x 25 5 south\n-9\n"
       "TIE LINES FOLLOWS\n-999\nEND OF DATA\n",
       options);
  const TBus* bus1 = ps_.GetBusByNumber(1);
  EXPECT_EQ(bus1->GetName(), "bUS_ONE");
  EXPECT_EQ(bus1->GetZone(), nullptr);  // the token form gives buses no zone
  EXPECT_EQ(ps_.GetZoneByNumber(0), nullptr);
  EXPECT_FLOAT_EQ(bus1->GetNomVolt(), 230);
  // Quotes are part of a bus name here: the quote counts as the first character, so the x after it
  // is upper-cased.
  EXPECT_EQ(ps_.GetBusByNumber(2)->GetName(), "'X'");
  const TTRLine* open = ps_.FirstBranch();
  EXPECT_EQ(open->GetCircuit(), " 2");
  EXPECT_FALSE(open->GetStatus());
  EXPECT_TRUE(open->NextBranch()->GetStatus());
  // Unlike a bus name, the area name is upper-cased from its first character on.
  EXPECT_EQ(ps_.GetAreaByNumber(5)->GetName(), "SOUTH");
  EXPECT_EQ(ps_.GetZoneByNumber(3)->GetName(), "ZONE3");
}

}  // namespace ieee_case_reader_test
}  // namespace ky
