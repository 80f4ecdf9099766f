// Multi-section lines in EPC files (parallel section records chained through dummy buses on
// reading; a plain line written as its sections between its end buses, a line with devices
// at its intermediate buses written branch by branch), and the bus types the writer takes
// from the fully closed network.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "case/OPFSystem.h"
#include "foundation/StringClass.h"
#include "formats/epc/EPCCaseFixture.h"
#include "formats/epc/EPCContext.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky {
namespace epc_lines_and_types_test {

class EPCLinesAndTypesTest : public test::EPCCaseFixture {
 protected:
  // A branch record between buses 1 and 2 of circuit "1" with its section, status, R and area.
  static std::string Section(int section, int status, const char* r, int area = 0) {
    return "1 \"A\" 138 2 \"B\" 138 \"1\" " + std::to_string(section) + " \"\" : " + std::to_string(status) + " " +
           r + " 0.05 0.0 /\n0 0 0 0 0 0 " + std::to_string(area) + "\n";
  }
  static constexpr const char* kBuses = "bus data [2]\n1 \"A\" 138.0 : 0 1 1 0 1 1\n2 \"B\" 138.0 : 1 1 1 0 2 2\n";

  // The line's sections' R values from its from bus on.
  static std::vector<double> SectionRs(const TMSLine& line) {
    std::vector<double> rs;
    for (int i = 1; i <= line.GetSectionCount(); ++i)
      rs.push_back(std::round(line.GetSection(i)->GetR() * 1e4) / 1e4);
    return rs;
  }
};

// Parallel records of one circuit with sections 1 to 3 become a line through two dummy buses
// (the first numbers above the higher end, named from the ends); a section's area goes to
// its dummy bus. Written, the plain line leaves its dummy buses out and gives its sections
// between its ends; read back, the same line comes again.
TEST_F(EPCLinesAndTypesTest, ParallelSectionsBecomeALineAndWriteBackAsSections) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC(std::string(kBuses) + "area data [2]\n1 \"One\" 0 0 0\n7 \"Seven\" 0 0 0\nbranch data [3]\n" +
                        Section(2, 1, "0.02") + Section(1, 1, "0.01", 7) + Section(3, 1, "0.03"),
                    ps),
            "");
  const TMSLine* line = ps.FirstMSLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetFromBus()->GetBusNum(), 1);
  EXPECT_EQ(line->GetToBus()->GetBusNum(), 2);
  ASSERT_EQ(line->GetDummyBusCount(), 2);
  EXPECT_EQ(line->GetBus(1)->GetBusNum(), 3);
  EXPECT_EQ(line->GetBus(2)->GetBusNum(), 4);
  EXPECT_EQ(TrimBlankView(line->GetBus(1)->GetName()), "AB11");
  EXPECT_EQ(line->GetBus(1)->GetAreaNum(), 7);
  EXPECT_EQ(line->GetBus(1)->GetZoneNum(), 1);
  EXPECT_EQ(line->GetBus(2)->GetAreaNum(), 1);
  EXPECT_EQ(SectionRs(*line), (std::vector<double>{0.01, 0.02, 0.03}));
  EXPECT_TRUE(log_.Has("Checking for parallel branches"));

  const std::string text = WriteEPC(ps);
  EXPECT_NE(text.find("bus data  [2]"), std::string::npos);
  EXPECT_EQ(text.find("AB11"), std::string::npos);
  for (const char* record : {"\"1 \"  1 \"\" :  1 0.01000", "\"1 \"  2 \"\" :  1 0.02000",
                             "\"1 \"  3 \"\" :  1 0.03000"})
    EXPECT_NE(text.find(std::string("      2 \"B           \" 138.00 ") + record), std::string::npos) << text;

  TOPFSystem back("EPC");
  ASSERT_EQ(ReadEPC(text, back), "");
  ASSERT_NE(back.FirstMSLine(), nullptr);
  EXPECT_EQ(back.BusCount(), 4);
  EXPECT_EQ(SectionRs(*back.FirstMSLine()), (std::vector<double>{0.01, 0.02, 0.03}));
  // A section open alone leaves the line's records closed; the whole line open writes 0.
  line->GetSection(2)->SetStatus(0);
  EXPECT_NE(WriteEPC(ps).find("\"1 \"  2 \"\" :  1 0.02000"), std::string::npos);
  for (int i = 1; i <= 3; ++i) line->GetSection(i)->SetStatus(0);
  EXPECT_NE(WriteEPC(ps).find("\"1 \"  2 \"\" :  0 0.02000"), std::string::npos);
}

// A second record of one section is a duplicate: the later goes, unless the earlier one is
// flagged for delete in the file.
TEST_F(EPCLinesAndTypesTest, ADuplicateSectionRecordIsDeleted) {
  struct TCase {
    int FirstStatus;
    std::vector<double> Kept;
  };
  for (const TCase& t : {TCase{1, {0.01, 0.02}}, TCase{-4, {0.01, 0.09}}}) {
    SCOPED_TRACE(t.FirstStatus);
    log_.Clear();
    TOPFSystem ps("EPC");
    ASSERT_EQ(ReadEPC(std::string(kBuses) + "branch data [3]\n" + Section(1, 1, "0.01") +
                          Section(2, t.FirstStatus, "0.02") + Section(2, 1, "0.09"),
                      ps),
              "");
    ASSERT_NE(ps.FirstMSLine(), nullptr);
    EXPECT_EQ(SectionRs(*ps.FirstMSLine()), t.Kept);
    EXPECT_TRUE(log_.Has(" of section  2 deleted"));
  }
}

// A line with a shunt at an intermediate bus is reported in red and written branch by branch
// with its intermediate buses; afterwards it owns its sections again.
TEST_F(EPCLinesAndTypesTest, ALineWithDevicesAtItsBusesIsWrittenBranchByBranch) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC(std::string(kBuses) + "branch data [2]\n" + Section(1, 1, "0.01") + Section(2, 1, "0.02"), ps),
            "");
  TMSLine* line = ps.FirstMSLine();
  ASSERT_NE(line, nullptr);
  TBus* dummy = line->GetBus(1);
  EXPECT_TRUE(EPCIsPlainMSLineBus(*dummy));
  dummy->SetShuntBValue(0.1F);
  EXPECT_FALSE(EPCMSLineIsPlain(*line));
  log_.Clear();
  const std::string text = WriteEPC(ps);
  EXPECT_TRUE(log_.Has("Warning: There are 1 multi-section lines in this case"));
  EXPECT_TRUE(log_.Has("The following multi-section lines will be written out as individual branches:"));
  EXPECT_NE(text.find("bus data  [3]"), std::string::npos);
  EXPECT_NE(text.find("      1 \"A           \" 138.00       3 \"AB11        \" 138.00 \"1 \"  1"), std::string::npos)
      << text;
  EXPECT_EQ(line->GetSection(1)->GetMSLine(), line);
  EXPECT_EQ(line->GetSection(2)->GetMSLine(), line);
}

// The types of disconnected buses are written as the fully closed network gives them: a bus
// with a generator that an open branch ties to the slack's island is written 2 (not 1 as a
// disconnected bus without voltage control), one without 1; the case keeps its statuses and
// types.
TEST_F(EPCLinesAndTypesTest, BusTypesComeFromTheClosedNetwork) {
  TOPFSystem ps("RAW");
  int warnings = 0;
  std::string error;
  const std::string raw = R"(0, 100.00 / revision 30
T
T
1,'ONE     ', 138.0,3, 0.0, 0.0, 1, 1,1.00, 0.0, 1
2,'TWO     ', 138.0,4, 0.0, 0.0, 1, 1,1.00, 0.0, 1
3,'THREE   ', 138.0,4, 0.0, 0.0, 1, 1,1.00, 0.0, 1
4,'FOUR    ', 138.0,4, 0.0, 0.0, 1, 1,1.00, 0.0, 1
0 / END OF BUS DATA, BEGIN LOAD DATA
4,'1',1,1,1,10.0,5.0
0 / END OF LOAD DATA, BEGIN GENERATOR DATA
1,'1',50.0,10.0,100.0,-50.0,1.00,0,100.0,0,1,0,0,1,1,100,200,0
3,'1',40.0, 5.0, 80.0,-40.0,1.00,0,100.0,0,1,0,0,1,1,100,150,0
0 / END OF GENERATOR DATA, BEGIN BRANCH DATA
1,2,'1',0.01,0.1,0.02,100,110,120,0,0,0,0,0,1.0
1,3,'1',0.01,0.1,0.02,100,110,120,0,0,0,0,0,1.0
3,4,'1',0.01,0.1,0.02,100,110,120,0,0,0,0,0,1.0
0 / END OF BRANCH DATA, BEGIN TRANSFORMER DATA
0 / END OF TRANSFORMER DATA, BEGIN AREA DATA
0 / END OF AREA DATA, BEGIN TWO-TERMINAL DC DATA
0 / END OF TWO-TERMINAL DC DATA, BEGIN VSC DC LINE DATA
0 / END OF VSC DC LINE DATA, BEGIN SWITCHED SHUNT DATA
0 / END OF SWITCHED SHUNT DATA, BEGIN IMPEDANCE CORRECTION DATA
0 / END OF IMPEDANCE CORRECTION DATA, BEGIN MULTI-TERMINAL DC DATA
0 / END OF MULTI-TERMINAL DC DATA, BEGIN MULTI-SECTION LINE DATA
0 / END OF MULTI-SECTION LINE DATA, BEGIN ZONE DATA
0 / END OF ZONE DATA, BEGIN INTER-AREA TRANSFER DATA
0 / END OF INTER-AREA TRANSFER DATA, BEGIN OWNER DATA
0 / END OF OWNER DATA, BEGIN FACTS DEVICE DATA
0 / END OF FACTS DEVICE DATA
Q
)";
  ASSERT_TRUE(ReadPTIRawCaseFile("case.raw", &raw, 30, ps, &log_, warnings, error)) << error;
  const std::string text = WriteEPC(ps);
  for (const char* record : {"       1 \"ONE         \" 138.00  :  0 ", "       2 \"TWO         \" 138.00  :  1 ",
                             "       3 \"THREE       \" 138.00  :  2 ", "       4 \"FOUR        \" 138.00  :  1 "})
    EXPECT_NE(text.find(record), std::string::npos) << record << "\n" << text;
  for (int number = 2; number <= 4; ++number) EXPECT_EQ(ps.GetBusByNumber(number)->GetBusTypeCode(), KyBusTypeDisconnected);
  EXPECT_EQ(ps.GetBusByNumber(1)->GetBusTypeCode(), KyBusTypeSlack);
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) EXPECT_FALSE(b->IsClosed());
}

}  // namespace epc_lines_and_types_test
}  // namespace ky
