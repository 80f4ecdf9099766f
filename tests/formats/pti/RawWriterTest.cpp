// The RAW writer: terminators and header of every revision, the number forms of the
// records, the changes writing leaves in the case and those it undoes (also when the
// stream fails), golden files of the blank and comma forms, the save dispatcher's types,
// and write-then-read round trips of the RAW samples in every revision it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <tuple>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "formats/pti/RawSamples.h"
#include "foundation/DateTime.h"
#include "foundation/FileStringList.h"
#include "foundation/LocaleSettings.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFCorrection.h"
#include "network/buses/Bus.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "options/SimulationClock.h"
#include "support/TestTempPath.h"

namespace ky {
namespace raw_writer_test {

using test::kCompositeBranches30;
using test::kDCLinks30;
using test::kRevision30;
using test::kRevision32;

const int kRevisions[] = {23, 24, 25, 26, 27, 29, 30, 31, 32};

// Replaces the first From in Text by To (which must be there).
void Replace(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// The lines of a written file, which end with line feeds.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A stream buffer that takes Room characters and then fails.
class TFailingBuffer : public std::streambuf {
 public:
  explicit TFailingBuffer(std::size_t room) : room_(room) {}
  std::string Text;

 protected:
  int_type overflow(int_type c) override {
    if (Text.size() >= room_ || c == traits_type::eof()) return traits_type::eof();
    Text.push_back(static_cast<char>(c));
    return c;
  }

 private:
  std::size_t room_;
};

class RawWriterTest : public test::RawCaseFixture {
 protected:
  bool Read(const std::string& text, TPowerSystem& ps, int revision) {
    TFileStringList lines;
    EXPECT_TRUE(lines.LoadFromText(text, "case.raw"));
    TRawReadOptions options;
    options.Revision = revision;
    options.Log = &log_;
    options.LoadTransactionOption = 2;
    TRawReadResult result;
    const bool ok = ReadPTIRawFile(lines, ps, options, result);
    EXPECT_TRUE(ok) << result.ErrorText;
    return ok;
  }
  // The case as a RAW file of the revision, stamped 5 March 2024 14:07:09.
  static std::string Write(TPowerSystem& ps, int revision, int filter = 0) {
    TRawWriteOptions options;
    options.Revision = revision;
    options.FilterMode = filter;
    options.Now = *TryEncodeDate(2024, 3, 5) + (14 * 3600 + 7 * 60 + 9) / 86400.0;
    std::ostringstream out;
    WritePTIRawFile(out, ps, options);
    return out.str();
  }
  static std::string FindLine(const std::string& text, const std::string& start) {
    for (const std::string& line : Lines(text))
      if (line.rfind(start, 0) == 0) return line;
    return "(no line starts with " + start + ")";
  }
};

// ---- Frame ----

// An empty case gives the three header lines and the terminators of the revision's sections.
TEST_F(RawWriterTest, AnEmptyCaseGivesTheHeaderAndTheTerminatorsOfItsRevision) {
  struct TCase {
    int Revision;
    std::vector<std::string> Terminators;
  };
  const std::vector<TCase> cases = {
      {23, {"0", "0", " 0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
      {25, {"0", "0", "0", " 0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
      {26,
       {"0 / END OF BUS DATA, BEGIN LOAD DATA", "0 / END OF LOAD DATA, BEGIN GENERATOR DATA",
        "0 / END OF GENERATOR DATA, BEGIN BRANCH DATA", "0 / END OF BRANCH DATA, BEGIN TRANSFORMER DATA",
        "0 / END OF TRANSFORMER DATA, BEGIN AREA DATA", "0 / END OF AREA DATA, BEGIN TWO-TERMINAL DC DATA",
        "0 / END OF TWO-TERMINAL DC DATA, BEGIN SWITCHED SHUNT DATA",
        "0 / END OF SWITCHED SHUNT DATA, BEGIN IMPEDANCE CORRECTION DATA",
        "0 / END OF IMPEDANCE CORRECTION DATA, BEGIN MULTI-TERMINAL DC DATA",
        "0 / END OF MULTI-TERMINAL DC DATA, BEGIN MULTI-SECTION LINE DATA",
        "0 / END OF MULTI-SECTION LINE DATA, BEGIN ZONE DATA", "0 / END OF ZONE DATA, BEGIN INTER-AREA TRANSFER DATA",
        "0 / END OF INTER-AREA TRANSFER DATA, BEGIN OWNER DATA",
        "0 / END OF OWNER DATA, BEGIN FACTS CONTROL DEVICE DATA", "0 / END OF FACTS CONTROL DEVICE DATA"}},
      {29,
       {"0 / END OF BUS DATA, BEGIN LOAD DATA", "0 / END OF LOAD DATA, BEGIN GENERATOR DATA",
        "0 / END OF GENERATOR DATA, BEGIN BRANCH DATA", "0 / END OF BRANCH DATA, BEGIN TRANSFORMER DATA",
        "0 / END OF TRANSFORMER DATA, BEGIN AREA DATA", "0 / END OF AREA DATA, BEGIN TWO-TERMINAL DC DATA",
        "0 / END OF TWO-TERMINAL DC DATA, BEGIN VOLTAGE SOURCE CONVERTER DATA",
        "0 / END OF VOLTAGE SOURCE CONVERTER DATA, BEGIN SWITCHED SHUNT DATA",
        "0 / END OF SWITCHED SHUNT DATA, BEGIN IMPEDANCE CORRECTION DATA",
        "0 / END OF IMPEDANCE CORRECTION DATA, BEGIN MULTI-TERMINAL DC DATA",
        "0 / END OF MULTI-TERMINAL DC DATA, BEGIN MULTI-SECTION LINE DATA",
        "0 / END OF MULTI-SECTION LINE DATA, BEGIN ZONE DATA", "0 / END OF ZONE DATA, BEGIN INTER-AREA TRANSFER DATA",
        "0 / END OF INTER-AREA TRANSFER DATA, BEGIN OWNER DATA",
        "0 / END OF OWNER DATA, BEGIN FACTS CONTROL DEVICE DATA", "0 / END OF FACTS CONTROL DEVICE DATA"}},
      {32,
       {"0 / END OF BUS DATA, BEGIN LOAD DATA", "0 / END OF LOAD DATA, BEGIN FIXED SHUNT DATA",
        "0 / END OF FIXED SHUNT DATA, BEGIN GENERATOR DATA", "0 / END OF GENERATOR DATA, BEGIN BRANCH DATA",
        "0 / END OF BRANCH DATA, BEGIN TRANSFORMER DATA", "0 / END OF TRANSFORMER DATA, BEGIN AREA DATA",
        "0 / END OF AREA DATA, BEGIN TWO-TERMINAL DC DATA",
        "0 / END OF TWO-TERMINAL DC DATA, BEGIN VOLTAGE SOURCE CONVERTER DATA",
        "0 / END OF VOLTAGE SOURCE CONVERTER DATA, BEGIN IMPEDANCE CORRECTION DATA",
        "0 / END OF IMPEDANCE CORRECTION DATA, BEGIN MULTI-TERMINAL DC DATA",
        "0 / END OF MULTI-TERMINAL DC DATA, BEGIN MULTI-SECTION LINE DATA",
        "0 / END OF MULTI-SECTION LINE DATA, BEGIN ZONE DATA", "0 / END OF ZONE DATA, BEGIN INTER-AREA TRANSFER DATA",
        "0 / END OF INTER-AREA TRANSFER DATA, BEGIN OWNER DATA",
        "0 / END OF OWNER DATA, BEGIN FACTS CONTROL DEVICE DATA",
        "0 / END OF FACTS CONTROL DEVICE DATA, BEGIN SWITCHED SHUNT DATA", "0 / END OF SWITCHED SHUNT DATA", "Q"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Revision);
    TOPFSystem ps("Empty");
    const std::vector<std::string> lines = Lines(Write(ps, c.Revision));
    ASSERT_EQ(lines.size(), 3 + c.Terminators.size());
    EXPECT_EQ(lines[0], " 0,    100.00, " + std::to_string(c.Revision) + ", 0, 0, 60.00       / Mar 05, 2024 14:07:09");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), c.Terminators);
  }
}

// The header's month is the locale's abbreviated name; its numbers and every other number
// keep '.' under a ',' locale.
TEST_F(RawWriterTest, NumbersKeepThePointUnderACommaLocale) {
  TFormatSettings settings = LocaleFormatSettings();
  settings.DecimalSeparator = ',';
  settings.ShortMonthNames[2] = "Mrz";
  TScopedFormatSettings scope(settings);
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(kRevision30, ps, 30));
  const std::string text = Write(ps, 30);
  EXPECT_EQ(Lines(text)[0], " 0,    100.00, 30, 0, 0, 60.00       / Mrz 05, 2024 14:07:09");
  EXPECT_EQ(FindLine(text, "  101,'1'"),
            "  101,'1',1,   1,   1,    10.000,     5.000,     0.000,     0.000,     0.000,     0.000,   1");
}

// ---- Records ----

// The examples of the record forms: a source reactance of 0 is written 1.00000, a branch
// reactance of 0 as the 0.00001 the branch is solved with, a compensation reactance (whose
// model floor is 0.0001) of 0 as 0, a tap of 1.1 to 0.9 in steps of 0.00625 gives NTP 33, and a
// 14-character bus name is cut to 8 characters in revision 29 and whole again afterwards.
TEST_F(RawWriterTest, WritesTheRecordFormExamples) {
  std::string text = kRevision30;
  Replace(text, "102,'1',40.0, 5.0, 80.0,-40.0,1.01,0,200.0,0,1", "102,'1',40.0, 5.0, 80.0,-40.0,1.01,0,200.0,0,0");
  Replace(text, "101,-102,'1',0.01,0.1,", "101,-102,'1',0.01,0.0,");
  Replace(text, "'NORTH   '", "'NORTHERNLIGHTS'");
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(text, ps, 30));
  const std::string r30 = Write(ps, 30);
  EXPECT_EQ(FindLine(r30, "  102,'1 '"),
            "  102,'1 ',    40.000,     5.000,    80.000,   -40.000,1.01000,    0,   200.000,   0.00000,   1.00000,"
            "   0.00000,   0.00000,1.00000,1,  100.0,   150.000,     0.000,   1,1.0000,   0,1.0000,   0,1.0000,   0,"
            "1.0000");
  EXPECT_EQ(FindLine(r30, "  101,  -102"),
            "  101,  -102,'1 ', 0.01000, 0.00001,0.02000, 100.00, 110.00, 120.00,  0.00000,  0.00000,  0.00000,  "
            "0.01000,1,  10.0,   1,1.0000,   0,1.0000,   0,1.0000,   0,1.0000");
  EXPECT_EQ(FindLine(r30, "1.05000,  0.000"),
            "1.05000,  0.000,   0.000, 100.00, 100.00, 100.00,1,   103, 1.10000, 0.90000, 1.05000, 0.95000, 33, "
            "0, 0.00000, 0.00000");
  // The slack bus holds its unit's set point, a single, as its double voltage: written whole.
  EXPECT_EQ(FindLine(r30, "  101,'"), "  101,'NORTHERNLIGH', 138.0000,3,     0.000,     0.000,   1,   1,"
                                      "1.0199999809265137,   0.00000,   1");
  const std::string r29 = Write(ps, 29);
  EXPECT_EQ(FindLine(r29, "  101,'").substr(0, 16), "  101,'NORTHERN'");
  EXPECT_EQ(ps.GetBusByNumber(101)->GetName(), "NORTHERNLIGHTS");
  // Read back, revision 29 holds the cut name.
  TOPFSystem back("Back");
  ASSERT_TRUE(Read(r29, back, 29));
  EXPECT_EQ(back.GetBusByNumber(101)->GetName(), "NORTHERN");
}

// A RAW_LOAD transaction is switched off while writing (no transfer record) and on again
// afterwards; the study transaction between the two areas gives one record.
TEST_F(RawWriterTest, RawLoadTransactionsAreNotWrittenAndStayEnabled) {
  std::string text = kRevision30;
  Replace(text, "101,'1',1,0,0,10.0", "101,'1',1,2,0,10.0");
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(text, ps, 30));
  ASSERT_TRUE(CreateRawLoadTransactions(ps, nullptr));
  ASSERT_EQ(ListRawLoadTransactions(ps).size(), 1U);
  const std::string written = Write(ps, 30);
  std::vector<std::string> transfers;
  bool inside = false;
  for (const std::string& line : Lines(written)) {
    if (line.rfind("0 / END OF ZONE DATA", 0) == 0) {
      inside = true;
      continue;
    }
    if (line.rfind("0 / END OF INTER-AREA", 0) == 0) break;
    if (inside) transfers.push_back(line);
  }
  EXPECT_EQ(transfers, (std::vector<std::string>{"   1,   2,'T',    75.00"}));
  EXPECT_EQ(ListRawLoadTransactions(ps).size(), 1U);
}

// ---- Changes left in the case and undone ----

class RawWriterChangesTest : public RawWriterTest {
 protected:
  // A case whose writing changes it: a bus name of 14 characters, a shunt block of 12
  // steps, a correction table of 15 points, a DC rectifier tap step of 0 and a
  // multi-terminal DC record whose DC buses are numbered 5, 7 and 9.
  void Build(TPowerSystem& ps) {
    std::string text = kDCLinks30;
    Replace(text, "'ONE     '", "'FIRSTBUSOFALL!'");
    Replace(text, "0 / END OF LOAD DATA", "2,'1',1,2,1,10.0,0.0\n0 / END OF LOAD DATA");
    Replace(text, "0.5,0.00625,0,2,3,1", "0.5,0,0,2,3,1");
    Replace(text, "1,4,1,1,'DC-A'", "5,4,1,1,'DC-A'");
    Replace(text, "2,5,2,1,'DC-B'", "7,5,2,1,'DC-B'");
    Replace(text, "3,0,1,1,'DC-MIDDLE-BUS'", "9,0,1,1,'DC-MIDDLE-BUS'");
    Replace(text, "\n1,2,'1',5.0", "\n5,7,'1',5.0");
    Replace(text, "\n2,-3,'1',6.0", "\n7,-9,'1',6.0");
    Replace(text, "0 / END OF SWITCHED SHUNT DATA",
            "5, 1, 1.05, 0.95, 0, 100.0, '', 0.0, 2, 10.0, 12, 5.0, 1, 1.0\n0 / END OF SWITCHED SHUNT DATA");
    std::string table = "3";
    for (int k = 0; k < 15; ++k) table += ", " + std::to_string(-70 + 10 * k) + ".0, 1.0" + std::to_string(k % 10);
    Replace(text, "0 / END OF IMPEDANCE CORRECTION DATA", table + "\n0 / END OF IMPEDANCE CORRECTION DATA");
    ASSERT_TRUE(Read(text, ps, 30));
    ASSERT_EQ(ps.MTDCCount(), 1);
    ASSERT_TRUE(CreateRawLoadTransactions(ps, nullptr));
  }
  static std::vector<int> DCBusNumbers(TPowerSystem& ps) {
    std::vector<int> numbers;
    for (const auto& record : ps.MTDCRecords())
      for (const auto& bus : record->Buses()) numbers.push_back(bus->GetNumber());
    return numbers;
  }
  static std::vector<int> ShuntSteps(TPowerSystem& ps) {
    std::vector<int> steps;
    for (const TSwitchedShuntBlock& b : ps.GetBusByNumber(5)->SwitchedShunts().front()->GetBlocks())
      steps.push_back(b.Steps);
    return steps;
  }
  void ExpectChangesLeftAndUndone(TPowerSystem& ps) {
    EXPECT_EQ(ps.GetBusByNumber(1)->GetName(), "FIRSTBUSOFALL!");
    EXPECT_EQ(ListRawLoadTransactions(ps).size(), 1U);
    EXPECT_EQ(DCBusNumbers(ps), (std::vector<int>{5, 7, 9}));
    EXPECT_NEAR(ps.DCLines().front()->GetTapStep(0), 0.00625, 1e-9);
    EXPECT_EQ(ShuntSteps(ps), (std::vector<int>{2, 9, 3, 1}));
    EXPECT_EQ(ps.XFCorrections().FindByNumber(3)->PointCount(), 11);
  }
};

TEST_F(RawWriterChangesTest, WritingLeavesItsChangesAndUndoesTheTemporaryOnes) {
  TOPFSystem ps("RAW");
  Build(ps);
  const std::string text = Write(ps, 29);
  EXPECT_EQ(FindLine(text, "    1,'"), "    1,'FIRSTBUS', 138.0000,3,     0.000,     0.000,   1,   1,1.0000000,"
                                     "   0.00000,   1");
  // The DC buses 5, 7 and 9 and the ends of the DC lines are written as 1, 2 and 3.
  EXPECT_EQ(FindLine(text, "  1,    4,"), "  1,    4,   1,   1,'DC-A    ', 0,   0.0000,   1");
  EXPECT_EQ(FindLine(text, "  2, -3,"), "  2, -3,'1',    6.0000,     0.50") << text;
  EXPECT_EQ(FindLine(text, "    5,1"),
            "    5,1,1.05000,0.95000,    0,'        ',    0.00, 2,  10.00, 9,   5.00, 3,   5.00, 1,   1.00");
  const std::string table = FindLine(text, " 3,");
  EXPECT_EQ(std::count(table.begin(), table.end(), ','), 22) << table;
  ExpectChangesLeftAndUndone(ps);
  // Writing again finds nothing more to change.
  EXPECT_EQ(Write(ps, 29), text);
}

// A stream that fails midway leaves the case as a completed write would.
TEST_F(RawWriterChangesTest, AFailingStreamLeavesTheCaseAsACompletedWrite) {
  // Failing at the first character, in the bus data, and inside the multi-terminal DC
  // record (prepared and renumbered at that moment).
  std::size_t insideRecord = 0;
  {
    TOPFSystem ps("RAW");
    Build(ps);
    const std::string text = Write(ps, 30);
    insideRecord = text.find("BEGIN MULTI-TERMINAL DC DATA") + 60;
  }
  for (const std::size_t room : {std::size_t{0}, std::size_t{200}, insideRecord}) {
    SCOPED_TRACE(room);
    TOPFSystem ps("RAW");
    Build(ps);
    TFailingBuffer buffer(room);
    std::ostream out(&buffer);
    TRawWriteOptions options;
    options.Revision = 30;
    EXPECT_THROW(WritePTIRawFile(out, ps, options), std::ios_base::failure);
    EXPECT_EQ(ps.GetBusByNumber(1)->GetName(), "FIRSTBUSOFALL!");
    EXPECT_EQ(DCBusNumbers(ps), (std::vector<int>{5, 7, 9}));
    EXPECT_EQ(ListRawLoadTransactions(ps).size(), 1U);
  }
}

// ---- Golden files ----

// The revision 30 sample with its DC links written in the blank form (25), the comma form
// (30) and revision 32 under a fixed clock; the files in tests/data/formats/raw/golden
// decide every width and decimal.
TEST_F(RawWriterTest, MatchesTheGoldenFiles) {
  for (const int revision : {25, 30, 32}) {
    SCOPED_TRACE(revision);
    TOPFSystem ps("RAW");
    ASSERT_TRUE(Read(kRevision30, ps, 30));
    ps.Description() = {"GOLDEN CASE", "WRITTEN UNDER A FIXED CLOCK"};
    const std::string text = Write(ps, revision);
    const std::string path = std::string(KY_TEST_DATA_DIR) + "/formats/raw/golden/revision" +
                             std::to_string(revision) + ".raw";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str());
  }
}

// ---- The save dispatcher ----

TEST_F(RawWriterTest, TheSaveDispatcherWritesTheRevisionOfTheType) {
  RegisterForeignCaseFormats();
  TOPFSystem ps("RAW");
  ASSERT_TRUE(Read(kRevision32, ps, 32));
  const std::filesystem::path dir = test::UniqueTempPath("rawsave");
  std::filesystem::create_directories(dir);
  const auto File = [&](const std::string& name) { return (dir / name).string(); };
  struct TCase {
    std::uint8_t Type;
    int Revision;
  };
  for (const TCase c : {TCase{2, 32}, TCase{3, 27}, TCase{7, 23}, TCase{24, 29}, TCase{40, 31}}) {
    SCOPED_TRACE(c.Type);
    const std::string file = File("case" + std::to_string(c.Type) + ".raw");
    std::uint8_t type = c.Type;
    std::string error;
    ASSERT_TRUE(SaveCaseFile(type, file, ps, &error, &log_)) << error;
    TFileStringList lines;
    ASSERT_TRUE(lines.LoadFromFile(file));
    EXPECT_EQ(std::string(lines.Strings(0)).substr(0, 18), " 0,    100.00, " + std::to_string(c.Revision) + ",");
  }
  // With options: the chooser's type, and nothing written when it is cancelled.
  SetRawSaveChooser([](std::uint8_t& type) {
    type = 4;
    return true;
  });
  const std::string chosen = File("chosen.raw");
  std::uint8_t type = 36;
  std::string error;
  ASSERT_TRUE(SaveCaseFile(type, chosen, ps, &error, &log_)) << error;
  TFileStringList lines;
  ASSERT_TRUE(lines.LoadFromFile(chosen));
  EXPECT_EQ(std::string(lines.Strings(0)).substr(0, 18), " 0,    100.00, 26,");
  SetRawSaveChooser([](std::uint8_t&) { return false; });
  const std::string cancelled = File("cancelled.raw");
  type = 36;
  EXPECT_FALSE(SaveCaseFile(type, cancelled, ps, &error, &log_));
  EXPECT_FALSE(std::filesystem::exists(cancelled));
  SetRawSaveChooser(nullptr);
  std::filesystem::remove_all(dir);
}

// ---- Round trips of the samples ----

// Three-winding transformers, a multi-section line and DC links read back from every
// revision that has them; up to 26 a three-winding transformer travels as its star bus and
// three transformers (lossy: the transformer record itself is not made again).
TEST_F(RawWriterTest, CompositeBranchesAndDCLinksReadBack) {
  for (const int revision : {25, 26, 27, 29, 30, 31, 32}) {
    SCOPED_TRACE(revision);
    TOPFSystem ps("RAW");
    ASSERT_TRUE(Read(kCompositeBranches30, ps, 30));
    TOPFSystem back("Back");
    ASSERT_TRUE(Read(Write(ps, revision), back, revision));
    EXPECT_EQ(back.BusCount(), ps.BusCount());
    EXPECT_EQ(back.ThreeWindingXFCount(), revision >= 27 ? 2 : 0);
    int windings = 0;
    for (const TTRLine* b = back.FirstBranch(); b; b = b->NextBranch()) windings += b->IsTransformer() ? 1 : 0;
    EXPECT_EQ(windings, 6);
    if (revision >= 27) {
      const T3WXFormer* a = ps.GetThreeWindingXF(0);
      const T3WXFormer* b = back.GetThreeWindingXF(0);
      for (int pair = 0; pair < 3; ++pair) {
        EXPECT_NEAR(b->GetPairValue(true, pair), a->GetPairValue(true, pair), 1e-6);
        EXPECT_NEAR(b->GetPairValue(false, pair), a->GetPairValue(false, pair), 1e-6);
      }
      for (int w = 0; w < 3; ++w) {
        EXPECT_EQ(b->GetWinding(w)->IsClosed(), a->GetWinding(w)->IsClosed()) << w;
        EXPECT_NEAR(b->GetWinding(w)->GetTap(), a->GetWinding(w)->GetTap(), 1e-5) << w;
      }
      EXPECT_NEAR(b->GetStarBus()->GetVoltPU(), a->GetStarBus()->GetVoltPU(), 1e-5);
    }
    ASSERT_EQ(back.MSLineCount(), 1);
    EXPECT_EQ(back.FirstMSLine()->GetDummyBusCount(), 2);
    EXPECT_EQ(back.FirstMSLine()->GetCircuit(), "&1");

    TOPFSystem dc("DC");
    ASSERT_TRUE(Read(kDCLinks30, dc, 30));
    TOPFSystem dcBack("DC back");
    ASSERT_TRUE(Read(Write(dc, revision), dcBack, revision));
    ASSERT_EQ(dcBack.DCLineCount(), 1);
    EXPECT_NEAR(dcBack.DCLines().front()->GetSignedSetpoint(), dc.DCLines().front()->GetSignedSetpoint(), 1e-6);
    ASSERT_EQ(dcBack.MTDCCount(), 1);
    const TMultiTerminalDC& a = **dc.MTDCRecords().begin();
    const TMultiTerminalDC& b = **dcBack.MTDCRecords().begin();
    EXPECT_EQ(b.Converters().Count(), a.Converters().Count());
    EXPECT_EQ(b.Buses().Count(), a.Buses().Count());
    ASSERT_EQ(b.Lines().Count(), a.Lines().Count());
    EXPECT_EQ((*std::next(b.Lines().begin()))->GetMeteredEnd(), (*std::next(a.Lines().begin()))->GetMeteredEnd());
    EXPECT_EQ(b.GetControlBusNumber(true), a.GetControlBusNumber(true));
  }
}

// The names of a case of many buses whose names share their first characters, as written and
// read back, against the names given by trying every suffix from 1 for each bus: the cut
// name, else the first of the cut name ending in 1, 2, 3 ... that no bus of the voltage
// has (the names of the width and the names given so far).
std::vector<std::string> ShortenedByTryingEverySuffix(const TPowerSystem& ps, std::size_t width) {
  std::set<std::pair<std::string, float>> used;
  for (const TBus* bus : ps.Buses())
    if (bus->GetName().size() <= width) used.emplace(bus->GetName(), bus->GetNomVolt());
  std::vector<std::string> names;
  for (const TBus* bus : ps.Buses()) {
    std::string name = bus->GetName();
    if (name.size() > width) {
      name = bus->GetName().substr(0, width);
      for (int n = 1; used.count({name, bus->GetNomVolt()}) != 0; ++n) {
        const std::string suffix = std::to_string(n);
        name = bus->GetName().substr(0, width - suffix.size()) + suffix;
      }
      used.emplace(name, bus->GetNomVolt());
    }
    names.push_back(name);
  }
  return names;
}

TEST_F(RawWriterTest, ManyBusesSharingACutNameGetTheFirstFreeSuffixEach) {
  struct TShape {
    const char* Name;
    std::vector<std::pair<std::string, float>> Buses;
  };
  auto many = [](const std::string& head, int count, float kv, std::vector<std::pair<std::string, float>> buses) {
    for (int k = 0; k < count; ++k) buses.emplace_back(head + std::to_string(1000 + k), kv);
    return buses;
  };
  const TShape shapes[] = {
      // Past 9 and 99 the suffix takes one more character of the name.
      {"one cut name at one voltage", many("SUBSTATIONNORTHWEST", 130, 138, {})},
      // Names of the width that are candidates, and longer names of another cut name first.
      {"names of the width take candidates",
       many("SUBSTATIONNORTHWEST", 40, 138, {{"SUBSTAT1", 138}, {"SUBSTAT3", 138}, {"SUBSTA12", 138},
                                             {"SUBSTATIONNORTH7", 138}, {"SUBSTATIONNORTH1", 138}})},
      // Cut names that are another cut name's candidates, mixed in among its buses.
      {"cut names that are candidates",
       many("SUBSTATIONNORTHWEST", 25, 138,
            many("SUBSTAT2EAST", 3, 138, many("SUBSTATIONNORTHWEST", 12, 138, {{"SUBSTAT1SOUTH", 138}})))},
      // Numbered names whose cut names run into the names of the width and into each other.
      {"numbered names", [] {
         std::vector<std::pair<std::string, float>> buses;
         for (int k = 1; k <= 400; ++k) buses.emplace_back("BUSNO " + std::to_string(k), 138);
         for (int k = 1; k <= 400; ++k) buses.emplace_back("BUS NUMBER " + std::to_string(k), 138);
         return buses;
       }()},
      // The same names at two voltages count apart.
      {"two voltages", many("SUBSTATIONNORTHWEST", 30, 69, many("SUBSTATIONNORTHWEST", 30, 138, {}))},
  };
  for (const TShape& shape : shapes)
    for (const int revision : {29, 30}) {
      SCOPED_TRACE(std::string(shape.Name) + ", revision " + std::to_string(revision));
      TOPFSystem ps("Names");
      ps.AddArea(nullptr, 1, 0, 0, nullptr, 0, "A");
      ps.AddZone(nullptr, 1, false, "Z");
      int number = 1;
      for (const auto& [name, kv] : shape.Buses)
        ps.InsertBus(new TBus(&ps, name, number++, 1, 1, KyBusTypeLoad, 1.0, 0.0, kv, 0, 0), true);
      const std::vector<std::string> expected = ShortenedByTryingEverySuffix(ps, revision < 30 ? 8 : 12);
      TOPFSystem back("Back");
      ASSERT_TRUE(Read(Write(ps, revision), back, revision));
      ASSERT_EQ(back.BusCount(), ps.BusCount());
      std::vector<std::string> written;
      for (const TBus* bus : ps.Buses()) written.push_back(back.GetBusByNumber(bus->GetBusNum())->GetName());
      EXPECT_EQ(written, expected);
      // The case keeps its own names.
      for (std::size_t k = 0; k < shape.Buses.size(); ++k) EXPECT_EQ(ps.Buses()[k]->GetName(), shape.Buses[k].first);
    }
}

// A sample of the repository's copies (tests/data/formats/raw), else of the shared data.
std::string SamplePath(const std::string& name) {
  const std::string local = std::string(KY_TEST_DATA_DIR) + "/formats/raw/" + name + ".raw";
  if (std::filesystem::exists(local)) return local;
  return std::string(KY_SHARED_DATA_DIR) + "/cases/raw/" + name + ".raw";
}

struct TRoundTrip {
  const char* Sample;
  int Revision;
};

void PrintTo(const TRoundTrip& r, std::ostream* out) { *out << r.Sample << "_" << r.Revision; }

class RawRoundTripTest : public RawWriterTest, public ::testing::WithParamInterface<TRoundTrip> {};

// Totals of a bus that the file keeps whatever form it gives them.
struct TBusTotals {
  double LoadMW = 0, LoadMvar = 0, ShuntG = 0, ShuntB = 0;
};
TBusTotals Totals(const TBus& bus) {
  TBusTotals t;
  for (const TBusLoad* load : bus.Loads()) {
    t.LoadMW += load->GetMWEvenIfOpen(false);
    t.LoadMvar += load->GetMvarEvenIfOpen(false);
  }
  t.ShuntG = bus.GetShuntG();
  t.ShuntB = bus.GetShuntB();
  for (const TSwitchedSHunt* s : bus.SwitchedShunts())
    if (s->GetStatusByte() == 1 && s->GetControlMode() == KySSModeBusShunt) {
      t.ShuntG += s->GetNominalMW();
      t.ShuntB += s->GetNominalMvar();
    }
  return t;
}

// Written in the revision and read back with that revision named, the case holds the same
// buses, units, branches, loads and shunts, to the decimals the file gives them. Lossy by
// the format: revision 23 gives each bus one load (its loads summed at the bus voltage).
TEST_P(RawRoundTripTest, ReadsBackToTheSameCase) {
  const TRoundTrip& p = GetParam();
  const std::string path = SamplePath(p.Sample);
  ASSERT_TRUE(test::SharedDataFile(path));
  TOPFSystem original("Original");
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadPTIRawCaseFile(path, nullptr, 0, original, &log_, warnings, error)) << error;
  const std::string text = Write(original, p.Revision);
  TOPFSystem back("Back");
  ASSERT_TRUE(Read(text, back, p.Revision));
  ASSERT_EQ(back.BusCount(), original.BusCount());
  ASSERT_EQ(back.GenCount(), original.GenCount());
  const std::size_t width = p.Revision < 30 ? 8 : 12;
  std::set<std::pair<std::string, float>> renamed;
  for (const TBus* a : original.Buses()) {
    const TBus* b = back.GetBusByNumber(a->GetBusNum());
    ASSERT_NE(b, nullptr) << a->GetBusNum();
    SCOPED_TRACE("bus " + std::to_string(a->GetBusNum()));
    // The name cut to the width; a cut name that another bus of its voltage has is made
    // unique (ending in a number).
    const std::string cut(TrimBlankView(a->GetName().substr(0, std::min(width, a->GetName().size()))));
    if (b->GetName() != cut) {
      EXPECT_GT(a->GetName().size(), width) << b->GetName();
      EXPECT_LE(b->GetName().size(), width);
      EXPECT_TRUE(renamed.insert({b->GetName(), b->GetNomVolt()}).second) << b->GetName();
    }
    EXPECT_EQ(b->GetBusType(), a->GetBusType());
    EXPECT_EQ(b->GetAreaNum(), a->GetAreaNum());
    EXPECT_EQ(b->GetZoneNum(), a->GetZoneNum());
    EXPECT_NEAR(b->GetNomVolt(), a->GetNomVolt(), 1e-3);
    EXPECT_NEAR(b->GetVoltPU(), a->GetVoltPU(), 1e-5);
    EXPECT_NEAR(b->GetAngleRad(), a->GetAngleRad(), 1e-5);
    const TBusTotals ta = Totals(*a);
    const TBusTotals tb = Totals(*b);
    EXPECT_NEAR(tb.LoadMW, ta.LoadMW, 1e-4);
    EXPECT_NEAR(tb.LoadMvar, ta.LoadMvar, 1e-4);
    EXPECT_NEAR(tb.ShuntG, ta.ShuntG, 1e-4);
    EXPECT_NEAR(tb.ShuntB, ta.ShuntB, 1e-4);
    ASSERT_EQ(b->Generators().size(), a->Generators().size());
    for (std::size_t k = 0; k < a->Generators().size(); ++k) {
      const TGen* ga = a->Generators()[k];
      const TGen* gb = b->FindGen(TrimBlankView(ga->GetID()));
      ASSERT_NE(gb, nullptr) << ga->GetID();
      EXPECT_EQ(gb->GetGenStatus(), ga->GetGenStatus());
      EXPECT_NEAR(gb->GetMW(true), ga->GetMW(true), 1e-5);
      EXPECT_NEAR(gb->GetVoltSetpoint(), ga->GetVoltSetpoint(), 1e-5);
      EXPECT_NEAR(gb->GetMvarMax(), ga->GetMvarMax(), 1e-5);
      EXPECT_NEAR(gb->GetMvarMin(), ga->GetMvarMin(), 1e-5);
      EXPECT_NEAR(gb->GetMVABase(), ga->GetMVABase(), 1e-3);
    }
  }
  std::map<std::tuple<int, int, std::string>, const TTRLine*> branches;
  int count = 0;
  for (const TTRLine* b = back.FirstBranch(); b; b = b->NextBranch()) {
    branches[{b->GetFromBus()->GetBusNum(), b->GetToBus()->GetBusNum(), std::string(TrimBlankView(b->GetCircuit()))}] = b;
    ++count;
  }
  int originalCount = 0;
  for (const TTRLine* a = original.FirstBranch(); a; a = a->NextBranch()) {
    ++originalCount;
    const auto found = branches.find(
        {a->GetFromBus()->GetBusNum(), a->GetToBus()->GetBusNum(), std::string(TrimBlankView(a->GetCircuit()))});
    ASSERT_NE(found, branches.end()) << a->GetFromBus()->GetBusNum() << " - " << a->GetToBus()->GetBusNum();
    const TTRLine* b = found->second;
    SCOPED_TRACE("branch " + std::to_string(a->GetFromBus()->GetBusNum()) + " - " +
                 std::to_string(a->GetToBus()->GetBusNum()));
    EXPECT_NEAR(b->GetR(), a->GetR(), 6e-6);
    EXPECT_NEAR(b->GetX(), a->GetX(), 6e-6);
    EXPECT_NEAR(b->GetB() + (b->XFData() ? -b->XFData()->GetMagnetizingB() : 0.0),
                a->GetB() + (a->XFData() ? -a->XFData()->GetMagnetizingB() : 0.0), 6e-6);
    EXPECT_NEAR(b->GetTap(), a->GetTap(), 6e-6);
    EXPECT_NEAR(b->GetPhase(), a->GetPhase(), 6e-4);
    EXPECT_EQ(b->IsClosed(), a->IsClosed());
    EXPECT_EQ(b->IsTransformer(), a->IsTransformer() || (p.Revision < 27 && (a->GetTap() != 1 || a->GetPhase() != 0)));
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(b->GetRatingMVA(k), a->GetRatingMVA(k), 6e-5);
    EXPECT_NEAR(GetFromLineShuntB(*b), GetFromLineShuntB(*a), 6e-6);
    EXPECT_NEAR(GetToLineShuntB(*b), GetToLineShuntB(*a), 6e-6);
  }
  EXPECT_EQ(count, originalCount);
  EXPECT_EQ(back.AreaCount(), original.AreaCount());
  EXPECT_EQ(back.ZoneCount(), original.ZoneCount());
  if (p.Revision >= 25) {
    EXPECT_EQ(back.Owners().Count(), original.Owners().Count());
  }
}

std::vector<TRoundTrip> RoundTrips() {
  std::vector<TRoundTrip> trips;
  for (const char* sample :
       {"ieee14_v32_andes", "ieee118_v33_gridpack", "kundur_v32_andes", "wecc240_v32", "mp_case9_v33",
        "mp_case14_v33", "mp_case_ieee30_v33", "mp_case39_v33", "mp_case57_v33", "mp_case118_v33", "mp_case300_v33",
        "mp_case2383wp_v33", "mp_case_ACTIVSg2000_v33", "mp_case9241pegase_v33", "mp_case13659pegase_v33",
        "mp_case_ACTIVSg10k_v33"})
    for (const int revision : kRevisions) trips.push_back({sample, revision});
  return trips;
}

INSTANTIATE_TEST_SUITE_P(Samples, RawRoundTripTest, ::testing::ValuesIn(RoundTrips()),
                         [](const ::testing::TestParamInfo<TRoundTrip>& p) {
                           return std::string(p.param.Sample) + "_" + std::to_string(p.param.Revision);
                         });

}  // namespace raw_writer_test
}  // namespace ky
