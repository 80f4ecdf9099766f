#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/ieee/IEEECaseFixtures.h"
#include "foundation/LocaleSettings.h"

namespace ky {
namespace ieee_case_writer_test {

// Columns From to To (1-based, inclusive) of a line.
std::string Col(const std::string& line, int from, int to) {
  return line.size() < static_cast<std::size_t>(from) ? std::string()
                                                      : line.substr(from - 1, to - from + 1);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The records of the section whose header starts with Header.
std::vector<std::string> Records(const std::string& text, const std::string& header) {
  std::vector<std::string> records;
  bool inside = false;
  for (const std::string& line : Lines(text)) {
    if (inside && line == "-999") break;
    if (inside) records.push_back(line);
    if (line.rfind(header, 0) == 0) inside = true;
  }
  return records;
}

TBus* AddBus(TPowerSystem& ps, int number, const std::string& name, int area, int zone,
             std::int16_t type, double volt) {
  TBus* bus = ps.GetBus(ps.InsertBus(
      new TBus(&ps, name, number, area, zone, type, volt, -1.5, 138.0F, 0.0F, 0.05F), true));
  if (type == KyBusTypeSlack) ps.AddSlackBus(bus);
  return bus;
}

// Generator "1" as the reader makes it.
TGen* AddGen(TPowerSystem& ps, TBus* bus, float mw, float mvar) {
  TGen* gen = ps.GetGen(ps.InsertGen(new TGen("1", bus, 1, -100, 100, -0.5F, 0.8F,
                                              static_cast<float>(bus->GetVoltPU()), mvar, mw)));
  BusAddGen(*bus, gen);
  if (bus->GetBusType() == KyBusTypeSlack) gen->SetAGC(true);
  return gen;
}

TTRLine* AddBranch(TPowerSystem& ps, TBus* from, TBus* to, const std::string& circuit,
                   std::uint8_t status, double x) {
  auto* branch = new TTRLine(from, to, circuit, status, KyBranchDeviceLine);
  TBranchRatings ratings{};
  ratings[0] = 2;
  ratings[1] = 2.5F;
  branch->SetElectricalData(ratings, status, 0.01, x, 0.02, 1, 0);
  EXPECT_TRUE(ps.InsertBranch(branch));
  return branch;
}

// A small case: buses 1 (slack) and 2 in area AreaNumber, bus 3 in area 5, two parallel
// circuits 1-2, an open branch 2-3 and an Mvar transformer 1-3 limited to 0.5 pu.
void BuildSmallCase(TPowerSystem& ps, int areaNumber) {
  TBus* b1 = AddBus(ps, 1, "One", areaNumber, 1, KyBusTypeSlack, 1.02);
  TBus* b2 = AddBus(ps, 2, "Two", areaNumber, 1, KyBusTypeLoad, 0.99);
  TBus* b3 = AddBus(ps, 3, "Three", 5, 2, KyBusTypeGenerator, 1.01);
  AddGen(ps, b1, 1.2F, 0.25F);
  AddGen(ps, b3, 0.5F, 0.1F);
  b2->AddLoad(new TBusLoad("1", 1, b2, areaNumber, 0, 1.5F, 0.4F, 0, 0, 0, 0, 1, 1), true);
  AddBranch(ps, b1, b2, " 1", 1, 0.1);
  AddBranch(ps, b1, b2, " 2", 1, 0.12);
  AddBranch(ps, b2, b3, " 1", 0, 0.2);
  TTRLine* xf = AddBranch(ps, b1, b3, " 1", 1, 0.05);
  xf->SetTap(1.025);
  xf->SetXFData(std::make_unique<TXFormer>(KyXFTypeMvar, xf, b1, 0.9, 1.1, -0.5, 0.5, 0.00625,
                                           0.0F, 0.0F));
  TArea* north = ps.GetAreaByNumber(areaNumber);
  north->SetName("NORTH");
  north->SetSlackBus(b1);
  north->SetAGCStatus(KyAGCAreaSlack);
  north->SetUnspecifiedInterchange(0.2);
  north->SetACETolerance(0.02);
  ps.GetAreaByNumber(5)->SetName("SOUTH");
  ps.Description() = {"SMALL CASE"};
}

class IEEECaseWriterTest : public test::IEEECaseTest {};

TEST_F(IEEECaseWriterTest, TitleLinesCarryTheMVABase) {
  struct Case {
    std::vector<std::string> description;
    double base;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{}, 100, {"Korvanto MVA Base:  100.0"}},
      {{}, 50, {"Korvanto MVA Base:   50.0"}},
      // Padded to 40 characters, the base in columns 33-37.
      {{"ABCDEFGHI"}, 100, {"ABCDEFGHI" + std::string(23, ' ') + "100.0   "}},
      {{"A TITLE LINE THAT IS LONGER THAN FORTY CHARACTERS", "SECOND", "THIRD"},
       1000,
       {"A TITLE LINE THAT IS LONGER THA1000.0  CHARACTERS", "SECOND"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description.empty() ? "empty" : c.description[0]);
    SetBase(c.base);
    TOPFSystem ps("Title");
    ps.Description() = c.description;
    const std::vector<std::string> lines = Lines(WriteText(ps));
    ASSERT_GT(lines.size(), c.lines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.lines.size()), c.lines);
    EXPECT_EQ(lines[c.lines.size()].rfind("BUS DATA FOLLOWS", 0), 0u);
  }
}

TEST_F(IEEECaseWriterTest, RecordsInTheirColumns) {
  SetBase(100);
  TOPFSystem ps("Written");
  BuildSmallCase(ps, 1);
  // Two parallel branches whose list order is not their circuit order.
  TBus* b4 = AddBus(ps, 4, "Four", 1, 1, KyBusTypeLoad, 1.0);
  AddBranch(ps, ps.GetBusByNumber(2), b4, "B", 1, 0.3);
  AddBranch(ps, ps.GetBusByNumber(2), b4, "A", 1, 0.3);
  const std::string text = WriteText(ps);

  const std::vector<std::string> lines = Lines(text);
  EXPECT_EQ(lines[1], "BUS DATA FOLLOWS                      4 ITEMS (HEADER)");
  const std::vector<std::string> buses = Records(text, "BUS DATA");
  ASSERT_EQ(buses.size(), 4u);
  EXPECT_EQ(Col(buses[1], 1, 26), "   2 Two           1  1  0");
  EXPECT_EQ(Col(buses[1], 59, 76), "     0.00    0.00 ");  // a bus without generators
  EXPECT_EQ(Col(buses[1], 123, 132), "    0    2");
  EXPECT_EQ(Col(buses[0], 59, 90), "   120.00   25.00  138.00 1.0200");
  EXPECT_EQ(Col(buses[0], 91, 122), "   80.00  -50.00  0.0000  0.0500");

  const std::vector<std::string> branches = Records(text, "BRANCH DATA");
  ASSERT_EQ(branches.size(), 6u);
  EXPECT_EQ(Col(branches[0], 1, 19), "   1    2  1  0 1 0");
  EXPECT_EQ(Col(branches[0], 51, 67), "  200   250     0");
  EXPECT_EQ(Col(branches[0], 68, 76), "    0 0  ");  // a branch without transformer data
  EXPECT_EQ(Col(branches[1], 16, 17), " 2");
  EXPECT_EQ(Col(branches[2], 127, 134), "     3 0");  // counter and the open status
  const std::string& xf = branches[3];
  EXPECT_EQ(Col(xf, 19, 19), "3");
  EXPECT_EQ(Col(xf, 68, 76), "    1 0  ");
  EXPECT_EQ(Col(xf, 77, 104), "1.0250    0.00 0.9000 1.1000");
  EXPECT_EQ(Col(xf, 106, 111), ".00625");
  EXPECT_EQ(Col(xf, 113, 126), " -50.00  50.00");  // 0.5 pu at 100 MVA
  EXPECT_EQ(Col(xf, 127, 134), "     4 1");
  // Circuit indexes by connection order, whatever the circuit IDs are.
  EXPECT_EQ(Col(branches[4], 16, 17), " 2");  // "B"
  EXPECT_EQ(Col(branches[5], 16, 17), " 1");  // "A"

  const std::vector<std::string> areas = Records(text, "INTERCHANGE");
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(Col(areas[0], 1, 53), " 1    1 One             20.0   2.00   NORTH     NORTH");
  EXPECT_EQ(Col(areas[1], 1, 20), " 5    0      No Name");  // no slack bus
  EXPECT_EQ(Col(areas[1], 125, 128), "   2");

  const std::vector<std::string> ties = Records(text, "TIE LINES");
  ASSERT_EQ(ties.size(), 2u);
  EXPECT_EQ(ties[0], "   2   1     3   5    1");
  EXPECT_EQ(Records(text, "LOSS ZONES"), (std::vector<std::string>{"  1 1       ", "  2 2       "}));
  EXPECT_EQ(lines.back(), "END OF DATA");
  EXPECT_TRUE(messages_.boxes.empty());
}

// A bolted fault applied at a bus (by a timed event) is no part of the case: the file is
// the one written without it.
TEST_F(IEEECaseWriterTest, AnAppliedFaultStaysOutOfTheFile) {
  SetBase(100);
  TOPFSystem ps("Faulted");
  BuildSmallCase(ps, 1);
  const std::string plain = WriteText(ps);
  ps.GetBusByNumber(1)->AddFaultB(-1000);
  EXPECT_EQ(WriteText(ps), plain);
}

// Written, then read into a new case: equal field for field, the fixed taps that the
// published files give on records of type 0 (lines) among them: they are written as type 1
// and read back as the same transformers of fixed tap. Numbers in the file use '.' whatever
// the locale's separators are.
TEST_F(IEEECaseWriterTest, PublishedCasesReadBackAsTheyWere) {
  const TFormatSettings saved = LocaleFormatSettings();
  LocaleFormatSettings().DecimalSeparator = ',';
  LocaleFormatSettings().ThousandSeparator = '.';
  for (const std::string& name : test::kPublishedCases) {
    SCOPED_TRACE(name);
    TOPFSystem first("First");
    ASSERT_NO_FATAL_FAILURE(ReadPublished(name, first));
    const std::string text = WriteText(first);
    TOPFSystem second("Second");
    TIEEEReadResult result;
    ASSERT_TRUE(ReadText(text, name + ".cf", second, result)) << result.ErrorText;
    EXPECT_EQ(result.Warnings, 0);
    test::TDumpOptions dump;
    dump.Description = false;
    EXPECT_EQ(test::DumpCase(second, dump), test::DumpCase(first, dump));
    EXPECT_EQ(WriteText(second), text);
  }
  LocaleFormatSettings() = saved;
}

// A small case with a 50 MVA base, parallel circuits, an open branch and area 120 (which
// needs the extended layout); then the same with a bus above 9999.
TEST_F(IEEECaseWriterTest, SmallCasesReadBackAsTheyWere) {
  struct Case {
    bool bigBus;
    const char* warning;
  };
  const Case cases[] = {
      {false, " areas with numbers above 99"},
      {true, " buses with numbers above 9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    SetBase(50);
    TOPFSystem ps("Written");
    BuildSmallCase(ps, 120);
    if (c.bigBus) {
      TBus* big = AddBus(ps, 10001, "Big", 5, 2, KyBusTypeLoad, 1.0);
      AddBranch(ps, ps.GetBusByNumber(3), big, " 1", 1, 0.3);
    }
    messages_.boxes.clear();
    const std::string text = WriteText(ps);
    ASSERT_EQ(messages_.boxes.size(), 1u);
    EXPECT_NE(WideToUTF8(messages_.boxes[0].Text).find(c.warning), std::string::npos);
    // The extended layout: five-digit bus numbers, three-digit areas, area 0 in branches.
    EXPECT_EQ(Col(Records(text, "BUS DATA")[0], 1, 26), "    1One         120  1  3");
    EXPECT_EQ(Col(Records(text, "BRANCH DATA")[0], 1, 12), "    1    2 0");
    EXPECT_EQ(Col(Records(text, "INTERCHANGE")[0], 1, 8), "120    1");

    TOPFSystem read("Read");
    TIEEEReadResult result;
    ASSERT_TRUE(ReadText(text, "small.cf", read, result)) << result.ErrorText;
    EXPECT_DOUBLE_EQ(GetSBase(), 50);
    test::TDumpOptions dump;
    dump.Description = false;
    EXPECT_EQ(test::DumpCase(read, dump), test::DumpCase(ps, dump));
    ASSERT_EQ(read.Description().size(), 1u);
    EXPECT_EQ(read.Description()[0], "SMALL CASE" + std::string(21, ' ') + "  50.0   ");
  }
}

TEST_F(IEEECaseWriterTest, TheExternalSystemAlone) {
  SetBase(100);
  TOPFSystem ps("Written");
  BuildSmallCase(ps, 1);
  ps.GetBusByNumber(1)->SetExternal(true);
  ps.GetBusByNumber(2)->SetExternal(true);
  const std::string both = WriteText(ps, 1);
  EXPECT_EQ(Records(both, "BUS DATA").size(), 2u);
  EXPECT_EQ(Records(both, "BRANCH DATA").size(), 2u);  // the parallel circuits 1-2
  EXPECT_EQ(Records(both, "INTERCHANGE").size(), 1u);
  EXPECT_EQ(Records(both, "LOSS ZONES").size(), 1u);
  EXPECT_TRUE(Records(both, "TIE LINES").empty());
  const std::string withTies = WriteText(ps, 2);
  EXPECT_EQ(Records(withTies, "BRANCH DATA").size(), 4u);
}

TEST_F(IEEECaseWriterTest, NumbersBeyondTheExtendedLayoutAreRefused) {
  SetBase(100);
  TOPFSystem ps("Written");
  BuildSmallCase(ps, 1);
  AddBus(ps, 123456, "Far", 1, 1, KyBusTypeLoad, 1.0);
  std::ostringstream out;
  std::string error;
  EXPECT_FALSE(WriteIEEECommonFormatCase(out, ps, 0, error));
  EXPECT_NE(error.find("123456"), std::string::npos);
  EXPECT_TRUE(out.str().empty());
}

}  // namespace ieee_case_writer_test
}  // namespace ky
