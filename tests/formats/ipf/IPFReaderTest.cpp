// Reading IPF cards: the card order, field conversions, limit groups, branches, the folding
// of DC converter transformers and the finishing pass, on a deck whose cards are shuffled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/CountingAllocator.h"
#include "support/GarbledFields.h"
#include "support/TestLogSinks.h"
#include "formats/ipf/IPFCardsTest.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/LineShunts.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"

namespace ky {
namespace ipf_reader_test {

double Yes(bool value) { return value ? 1 : 0; }

class IPFReaderTest : public test::IPFCaseTest {
 protected:
  TBus* Bus(TPowerSystem& ps, const std::string& name, double kV) { return ps.GetBusByNameAndKV(name, true, kV); }
};

TEST_F(IPFReaderTest, TheShuffledDeckReadsAsIfInCardOrder) {
  SetBase(200);
  TOPFSystem ps("IPF");
  test::ReadDeck(test::ShuffledDeck(), ps, &log_);
  TBus* a115 = Bus(ps, "A1", 115);
  TBus* a230 = Bus(ps, "A1", 230);
  TBus* b2 = Bus(ps, "B2", 230);
  TBus* q1 = Bus(ps, "Q1", 230);
  TBus* h1 = Bus(ps, "H1", 230);
  TBus* rac = Bus(ps, "RAC", 230);
  TBus* iac = Bus(ps, "IAC", 230);
  ASSERT_TRUE(a115 && a230 && b2 && q1 && h1 && rac && iac);
  TTRLine* line = a230->FindBranch(b2, "");
  TTRLine* transformer = a230->FindBranch(a115, "");
  ASSERT_TRUE(line && transformer);
  ASSERT_EQ(ps.DCLineCount(), 1);
  const TDCLine& dc = *ps.GetDCLine(1);
  const struct {
    const char* what;
    double actual;
    double expected;
  } cases[] = {
      {"the MVA base of the last card", GetSBase(), 100},
      {"A1 115 kV numbered by name and kV", static_cast<double>(a115->GetBusNum()), 1},
      {"A1 230 kV", static_cast<double>(a230->GetBusNum()), 2},
      {"B2", static_cast<double>(b2->GetBusNum()), 3},
      {"BQ at 230 kV zone 17: its limit set", Yes(ps.GetLimitSetName(q1->GetLimitGroup()) == "230.0 to 230.0 Zones 17 20"), 1},
      {"BQ at 230 kV zone 17: the set's high limit", q1->GetVoltPU(), 1.07},
      {"Vhold 1050 without a point", h1->GetVoltPU(), 1.05},
      {"the held voltage is the unit's setpoint", h1->Generators().front()->GetVoltSetpoint(), 1.05},
      {"500 A at 230 kV", line->GetRatingMVA(1), std::sqrt(3.0) * 500 * 230 / 1000 / 100},
      {"B/2 doubled", line->GetB(), 0.025},
      {"R of implied decimals", line->GetR(), 0.005},
      {"taps 236 / 115", transformer->GetTap(), 236.0 / 230},
      {"the load in per unit of the last base", b2->GetLoadMW(false), 0.5},
      {"the DC line joins the AC buses", Yes(dc.GetRectifierBus() == rac && dc.GetInverterBus() == iac), 1},
      {"its ID", static_cast<double>(dc.GetCircuitID()), '1'},
      {"its scheduled power", dc.GetSetpointMag(), 100},
      {"the DC buses are gone", Yes(Bus(ps, "R1DC", 500) == nullptr && Bus(ps, "I1DC", 500) == nullptr), 1},
      {"no branch is left at a DC bus", static_cast<double>(ps.BranchCount()), 6},
      {"the dotted line is open", Yes(h1->FindBranch(Bus(ps, "C1", 230), "")->IsClosed()), 0},
      {"the larger island keeps the first unknown area", Yes(b2->GetArea()->GetName() == "Unknown2"), 1},
      {"the smaller island has an area of its own", Yes(rac->GetArea()->GetName() == "Unknown1"), 1},
      {"the island areas are apart", Yes(rac->GetArea() != b2->GetArea()), 1},
      {"the area card's zone", Yes(Bus(ps, "C1", 230)->GetArea()->GetName() == "AREA1"), 1},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-5) << c.what;
  EXPECT_GE(ps.LimitSetCount(), 25);
  EXPECT_TRUE(Logged(".L records"));
  EXPECT_TRUE(Logged("folded into DC line"));
  EXPECT_TRUE(Logged("Skipping Line: ( a comment card )"));
}

TEST_F(IPFReaderTest, BusSubtypesTakeTheirVoltagesGenerationAndShunts) {
  const std::string deck =
      test::Card({{1, "B "}, {7, "V500"}, {15, " 500"}}) + "\n" +
      test::Card({{1, "B "}, {7, "OWN"}, {15, " 230"}, {58, "1050"}, {62, "0950"}}) + "\n" +
      test::Card({{1, "BS"}, {7, "SL"}, {15, " 230"}, {39, " 200"}, {58, "1020"}, {62, "-105"}}) + "\n" +
      test::Card({{1, "BX"}, {7, "XB"}, {15, " 230"}, {35, " 100"}, {58, "1050"}, {62, "1050"}}) + "\n" +
      test::Card({{1, "BQ"}, {7, "QB"}, {15, " 230"}, {35, "  50"}, {39, " 100"}, {48, "   50"}, {53, "  -50"}, {58, "1030"}}) + "\n" +
      test::Card({{1, "B "}, {7, "FIX"}, {15, " 230"}, {48, "   40"}}) + "\n" +
      test::Card({{1, "BG"}, {7, "G1"}, {15, " 230"}, {39, " 100"}, {48, "   50"}, {53, "  -50"}, {66, "OWN"}, {74, " 230"}, {78, " 60"}}) + "\n" +
      test::Card({{1, "+A"}, {7, "FIX"}, {15, " 230"}, {35, "  20"}}) + "\n" +
      test::Card({{1, "BM"}, {7, "MT"}, {15, " 500"}}) + "\n" +
      "." + test::Card({{1, "B "}, {7, "DOT"}, {15, " 230"}, {21, "  10."}}) + "\n";
  TOPFSystem ps("IPF");
  test::ReadDeck(deck, ps, &log_);
  TBus* v500 = ps.GetBusByNameAndKV("V500", true, 500);
  TBus* own = ps.GetBusByNameAndKV("OWN", true, 230);
  TBus* slack = ps.GetBusByNameAndKV("SL", true, 230);
  TBus* xb = ps.GetBusByNameAndKV("XB", true, 230);
  TBus* fix = ps.GetBusByNameAndKV("FIX", true, 230);
  TBus* g1 = ps.GetBusByNameAndKV("G1", true, 230);
  TBus* dot = ps.GetBusByNameAndKV("DOT", true, 230);
  ASSERT_TRUE(v500 && own && slack && xb && fix && g1 && dot);
  EXPECT_NEAR(v500->GetVoltPU(), 1.08, 1e-9);
  EXPECT_TRUE(own->GetUseOwnLimits());
  // Every one of the bus's own limits, the first among them.
  ASSERT_TRUE(own->GetOwnLowLimits() && own->GetOwnHighLimits());
  for (const float low : *own->GetOwnLowLimits()) EXPECT_NEAR(low, 0.95, 1e-6);
  for (const float high : *own->GetOwnHighLimits()) EXPECT_NEAR(high, 1.05, 1e-6);
  EXPECT_NEAR(own->GetVoltPU(), 1.03, 1e-9);
  EXPECT_EQ(slack->GetBusType(), KyBusTypeSlack);
  EXPECT_NEAR(slack->GetAngleRad() * 180 / 3.141592653589793, -10.5, 1e-9);
  ASSERT_EQ(xb->SwitchedShunts().size(), 1U);
  EXPECT_EQ(xb->SwitchedShunts()[0]->GetControlMode(), KySSModeDiscrete);
  EXPECT_NEAR(xb->SwitchedShunts()[0]->GetVLow(), 1.05, 1e-6);  // Vmin of a BX card in per unit, not tenths
  // The shunts of the bus cards regulate voltage: a BQ card's holds the bus's scheduled voltage.
  TBus* qb = ps.GetBusByNameAndKV("QB", true, 230);
  ASSERT_TRUE(qb);
  ASSERT_EQ(qb->SwitchedShunts().size(), 1U);
  const TSwitchedSHunt* continuous = qb->SwitchedShunts()[0];
  EXPECT_EQ(continuous->GetControlMode(), KySSModeContinuous);
  for (const TSwitchedSHunt* s : {static_cast<const TSwitchedSHunt*>(xb->SwitchedShunts()[0]), continuous})
    EXPECT_EQ(s->GetRegulates(), KySSRegulatesVolt) << s->GetBus()->GetName();
  EXPECT_NEAR(continuous->GetVHigh(), 1.03, 1e-6);
  EXPECT_NEAR(continuous->GetVLow(), 1.03, 1e-6);
  ASSERT_EQ(fix->Generators().size(), 1U);  // a fixed Mvar output
  EXPECT_NEAR(fix->Generators()[0]->GetMvarMax(), 0.4, 1e-6);
  EXPECT_NEAR(fix->Generators()[0]->GetMvarMin(), 0.4, 1e-6);
  EXPECT_NEAR(fix->GetShuntB(), 0.2, 1e-6);  // +A shunt only: no load
  EXPECT_TRUE(fix->Loads().empty());
  ASSERT_EQ(g1->Generators().size(), 1U);
  EXPECT_EQ(g1->Generators()[0]->GetRegBus(), own);
  EXPECT_NEAR(g1->Generators()[0]->GetRMPCT(), 60, 1e-6);
  EXPECT_EQ(ps.GetBusByNameAndKV("MT", true, 500), nullptr);
  ASSERT_EQ(dot->Loads().size(), 1U);
  EXPECT_FALSE(dot->Loads()[0]->GetStatus());
  EXPECT_TRUE(Logged("Skipping the following IPF record because Korvanto does not support reading multi-terminal DC"));
}

TEST_F(IPFReaderTest, BranchCardsAndTheirShuntsRegulatorsAndReactances) {
  const auto bus = [](const std::string& name, const std::string& kV) { return test::Card({{1, "B "}, {7, name}, {15, kV}}) + "\n"; };
  const std::string deck =
      bus("P", " 230") + bus("S", " 115") + bus("E1", " 230") + bus("E2", " 230") +
      test::Card({{1, "E"}, {7, "E1"}, {15, " 230"}, {20, "E2"}, {28, " 230"}, {45, "01000"}, {51, "00100"}, {69, "00200"}}) + "\n" +
      test::Card({{1, "T"}, {7, "P"}, {15, " 230"}, {20, "S"}, {28, " 115"}, {32, "1"}, {45, "01000"}, {63, "23000"}, {68, "12075"}}) + "\n" +
      test::Card({{1, "T"}, {7, "P"}, {15, " 230"}, {20, "S"}, {28, " 115"}, {32, "2"}, {45, "01000"}, {63, "23000"}, {68, "11500"}}) + "\n" +
      test::Card({{1, "RQ"}, {7, "P"}, {15, " 230"}, {19, "1"}, {20, "S"}, {28, " 115"}, {46, "25300"}, {51, "20700"}, {56, "33"}, {58, "   50"}, {63, "   10"}}) + "\n" +
      test::Card({{1, "X"}, {7, "P"}, {15, " 230"}, {33, "2"}, {34, "   25"}, {39, "1"}, {40, "  -50"}}) + "\n";
  TOPFSystem ps("IPF");
  EXPECT_EQ(test::ReadDeck(deck, ps, &log_), 0);
  TBus* p = ps.GetBusByNameAndKV("P", true, 230);
  TBus* s = ps.GetBusByNameAndKV("S", true, 115);
  TBus* e1 = ps.GetBusByNameAndKV("E1", true, 230);
  TBus* e2 = ps.GetBusByNameAndKV("E2", true, 230);
  TTRLine* equivalent = e1->FindBranch(e2, "");
  ASSERT_NE(equivalent, nullptr);
  ASSERT_EQ(equivalent->LineShunts().size(), 2U);
  EXPECT_NEAR(GetFromLineShuntG(*equivalent), 0.001, 1e-9);
  EXPECT_NEAR(GetToLineShuntB(*equivalent), 0.002, 1e-9);
  TTRLine* first = p->FindBranch(s, "1");
  TTRLine* second = p->FindBranch(s, "2");
  ASSERT_TRUE(first && second);
  const double grown = (120.75 / 115) * (120.75 / 115);
  EXPECT_NEAR(first->GetX(), 0.01 * grown, 1e-6);
  EXPECT_NEAR(first->GetTap(), 1 / (120.75 / 115), 1e-6);
  for (TTRLine* branch : {first, second}) {  // the regulator card sets both transformers
    EXPECT_EQ(branch->GetXFType(), KyXFTypeMvar);
    EXPECT_NEAR(branch->XFData()->GetRegMin(), 0.4, 1e-6);
    EXPECT_NEAR(branch->XFData()->GetRegMax(), 0.6, 1e-6);
    EXPECT_NEAR(branch->XFData()->GetTapMax(), 1.1, 1e-6);
    EXPECT_NEAR(branch->XFData()->GetTapStep(), 0.2 / 32, 1e-6);
  }
  ASSERT_EQ(p->SwitchedShunts().size(), 1U);
  const std::vector<TSwitchedShuntBlock> blocks = p->SwitchedShunts()[0]->GetBlocks();
  ASSERT_EQ(blocks.size(), 2U);  // the count follows the filled blocks
  EXPECT_NEAR(blocks[0].MvarPerStep * blocks[0].Steps + blocks[1].MvarPerStep * blocks[1].Steps, 0, 1e-6);
}

// Two discrete shunts (one made by a BX card, one by an X card) and the X cards whose third
// column is D that delete them, the last once more.
std::string XDeleteDeck() {
  return test::Card({{1, "BX"}, {7, "G1X"}, {15, "13.8"}, {35, " 100"}, {58, "1050"}, {62, "0950"}}) + "\n" +
         test::Card({{1, "B "}, {7, "P"}, {15, " 230"}}) + "\n" +
         test::Card({{1, "X"}, {7, "P"}, {15, " 230"}, {33, "2"}, {34, "   25"}}) + "\n" +
         test::Card({{1, "X D"}, {7, "G1X"}, {15, "13.8"}}) + "\n" + test::Card({{1, "X D"}, {7, "P"}, {15, " 230"}}) +
         "\n" + test::Card({{1, "X D"}, {7, "P"}, {15, " 230"}}) + "\n";
}

// An X card whose third column is D deletes the bus's discrete shunt, also the one its BX
// card made; the other shunts stay.
TEST_F(IPFReaderTest, AnXDeleteCardTakesAwayTheDiscreteShunt) {
  TOPFSystem ps("IPF");
  test::ReadDeck(XDeleteDeck(), ps, &log_);
  for (const char* name : {"G1X", "P"}) {
    TBus* bus = ps.GetBusByNameAndKV(name, true, name[0] == 'P' ? 230 : 13.8);
    ASSERT_NE(bus, nullptr) << name;
    EXPECT_TRUE(bus->SwitchedShunts().empty()) << name;
  }
}

// The shunts the X cards take away are freed: a read of the deck into a case, and the case
// gone, give back every block they took (a shunt taken out of its bus and not freed once
// stayed behind, which only the sanitizer's leak check saw).
TEST_F(IPFReaderTest, AnXDeleteCardFreesTheShuntItTakesAway) {
  if (!test::CountingAllocatorInstalled()) GTEST_SKIP() << "the sanitizer's leak check looks for it";
  // Lines are counted, not kept, so that the logs hold nothing of the read afterwards.
  const auto readIntoAFreshCase = [] {
    test::TCountingLog log;
    IKyLogSink* previous = SetKyLogSink(&log);
    {
      TOPFSystem ps("IPF");
      test::ReadDeck(XDeleteDeck(), ps, &log);
    }
    SetKyLogSink(previous);
  };
  readIntoAFreshCase();  // the first read fills what the process keeps for good (tables, captions)
  for (int read = 0; read < 3; ++read) {
    const long long before = test::SettledLiveHeapBlocks();
    readIntoAFreshCase();
    EXPECT_EQ(test::SettledLiveHeapBlocks() - before, 0) << "read " << read;
  }
}

// Ten DC lines between the same two buses take 1 .. 9 and A; once every one-character ID is
// taken the card is dropped with a warning instead of searching on.
TEST_F(IPFReaderTest, DCLineIDsRunOutWithAWarningNotALoop) {
  std::string deck = test::Card({{1, "BD"}, {7, "R"}, {15, " 500"}}) + "\n" + test::Card({{1, "BD"}, {7, "I"}, {15, " 500"}}) + "\n";
  for (int i = 0; i < 36; ++i)
    deck += test::Card({{1, "LD"}, {7, "R"}, {15, " 500"}, {20, "I"}, {28, " 500"}, {57, "01000"}, {62, "05000"}}) + "\n";
  TOPFSystem ps("IPF");
  EXPECT_EQ(test::ReadDeck(deck, ps, &log_), 1);
  EXPECT_EQ(ps.DCLineCount(), 35);
  EXPECT_EQ(ps.GetDCLine(10)->GetCircuitID(), 'A');
  EXPECT_TRUE(Logged("No free DC line ID is left between the two buses"));
}

TEST_F(IPFReaderTest, MissingBusesAreLoggedWithTheFileAndLine) {
  const std::string deck = test::Card({{1, "B "}, {7, "ONE"}, {15, " 230"}}) + "\n" +
                           test::Card({{1, "L"}, {7, "ONE"}, {15, " 230"}, {20, "NONE"}, {28, " 230"}}) + "\n";
  TOPFSystem ps("IPF");
  EXPECT_EQ(test::ReadDeck(deck, ps, &log_, "missing.net"), 1);
  EXPECT_TRUE(Logged("Buses not found for record: L     ONE"));
  EXPECT_TRUE(Logged("(missing.net, line 2)"));
}

// A BG unit whose remote bus a later card gives regulates that bus (a deck gives its cards
// in any order, as the public testdc3 deck gives G4's remote G4 HIGH two cards after it); a
// remote bus that no card gives is a card not read, named. A multi-terminal DC card, which
// decks are read without, is a card not read too, named.
TEST_F(IPFReaderTest, ARemoteBusGivenLaterIsTheUnitsRegulatedBus) {
  const std::string unit = test::Card({{1, "BG"}, {7, "G1"}, {15, " 230"}, {39, " 100"}, {48, "   50"}, {53, "  -50"},
                                       {66, "HIGH"}, {74, " 230"}}) + "\n";
  const std::string high = test::Card({{1, "B "}, {7, "HIGH"}, {15, " 230"}}) + "\n";
  TOPFSystem ps("IPF");
  EXPECT_EQ(test::ReadDeck(unit + high, ps, &log_, "later.net"), 0);
  const TBus* g1 = ps.GetBusByNameAndKV("G1", true, 230);
  ASSERT_NE(g1, nullptr);
  ASSERT_FALSE(g1->Generators().empty());
  EXPECT_EQ(g1->Generators().front()->GetRegBus(), ps.GetBusByNameAndKV("HIGH", true, 230));
  TOPFSystem none("IPF");
  const std::string dc = test::Card({{1, "BM"}, {7, "DCBUS"}, {15, " 113"}}) + "\n";
  EXPECT_EQ(test::ReadDeck(unit + dc, none, &log_, "nowhere.net"), 2);
  EXPECT_TRUE(Logged("Remotely regulated bus HIGH 230 not found for the following BG record."));
  EXPECT_TRUE(Logged("(nowhere.net, line 1)"));
  EXPECT_TRUE(Logged("(nowhere.net, line 2)"));
}

TEST_F(IPFReaderTest, TheMVABaseCardsSetTheBase) {
  const std::pair<const char*, double> cases[] = {
      {"/MVABASE=100.0\\ a remark", 100}, {"/MVA_BASE= 50", 50}, {"/MVABASE=x", 100}, {"/ P_INPUTLIST,FULL", 70}};
  for (const auto& [card, base] : cases) {
    SetBase(70);
    TOPFSystem ps("IPF");
    test::ReadDeck(std::string(card) + "\n", ps, &log_);
    EXPECT_NEAR(GetSBase(), base, 1e-9) << card;
  }
}

// Area, interchange and percentage-change cards, area slacks and the shares of remote
// regulation the finishing pass gives.
TEST_F(IPFReaderTest, AreasInterchangesPercentChangesAndRemoteShares) {
  const auto bus = [](const char* type, const char* name, const char* zone) {
    return test::Card({{1, type}, {7, name}, {15, " 230"}, {19, zone}, {21, "  10."}, {26, "   5."}, {39, " 100"}, {43, "   50"}}) + "\n";
  };
  const std::string deck =
      test::Card({{1, "A"}, {4, "NORTH"}, {14, "N2"}, {22, " 230"}, {26, "    100."}, {35, "NA"}}) + "\n" +
      test::Card({{1, "A"}, {4, "SOUTH"}, {14, "N1"}, {22, " 230"}, {35, "SA"}}) + "\n" +
      test::Card({{1, "I"}, {4, "NORTH"}, {15, "SOUTH"}, {27, "     50."}}) + "\n" +
      test::Card({{1, "I"}, {4, "NORTH"}, {15, "NORTH"}, {27, "     70."}}) + "\n" +
      bus("B ", "N1", "NA") + bus("B ", "N2", "NA") + bus("B ", "S1", "SA") +
      test::Card({{1, "BG"}, {7, "G1"}, {15, " 230"}, {19, "NA"}, {39, " 100"}, {48, "   50"}, {53, "  -50"}, {66, "N1"}, {74, " 230"}, {78, "  0"}}) + "\n" +
      test::Card({{1, "BG"}, {7, "G2"}, {15, " 230"}, {19, "NA"}, {39, " 100"}, {48, "   50"}, {53, "  -50"}, {66, "N1"}, {74, " 230"}, {78, " 40"}}) + "\n" +
      test::Card({{1, "P"}}) + "\n" +
      test::Card({{1, "PA"}, {10, "  1.1"}, {16, "  1.1"}}) + "\n";
  TOPFSystem ps("IPF");
  test::ReadDeck(deck, ps, &log_);
  TArea* north = ps.GetAreaByName("NORTH");
  TArea* south = ps.GetAreaByName("SOUTH");
  ASSERT_TRUE(north && south);
  EXPECT_EQ(north->GetSlackBus(), ps.GetBusByNameAndKV("N2", true, 230));
  EXPECT_EQ(south->GetSlackBus(), nullptr);  // its slack bus lies in NORTH
  EXPECT_TRUE(Logged("For Area SOUTH, the slack bus "));
  EXPECT_TRUE(Logged(" is not in the area.  Setting ignored."));
  EXPECT_NEAR(north->GetUnspecifiedInterchange(), 0, 1e-9);  // the I card cleared the A card's 100 MW
  ASSERT_NE(north->FindStudyTransaction(south, "1"), nullptr);
  EXPECT_NEAR(north->FindStudyTransaction(south, "1")->GetStoredMW(), 0.5, 1e-9);
  EXPECT_EQ(north->StudyTransactionCount(), 1);  // none to itself
  // The PA card scales every load by 1.1; the blank P card changes nothing.
  EXPECT_NEAR(ps.GetBusByNameAndKV("S1", true, 230)->GetLoadMW(false), 0.11, 1e-6);
  EXPECT_NEAR(ps.GetBusByNameAndKV("S1", true, 230)->GetLoadMvar(false), 0.055, 1e-6);
  // G1 gave no percentage: it takes what G2's 40 leaves.
  EXPECT_NEAR(ps.GetBusByNameAndKV("G1", true, 230)->Generators().front()->GetRMPCT(), 60, 1e-4);
  EXPECT_TRUE(Logged("Some Remotely Regulating BG records have no Remote Percentage specified."));
  // The read leaves N1 knowing the buses that regulate it (its own unit among them), before any
  // solve.
  std::vector<std::string> regulating;
  for (const TBus* b : ps.GetBusByNameAndKV("N1", true, 230)->RegulatingBuses()) regulating.push_back(b->GetName());
  std::sort(regulating.begin(), regulating.end());
  EXPECT_EQ(regulating, (std::vector<std::string>{"G1", "G2", "N1"}));
}

// A card whose number field holds anything but blanks or a number stops the read with the
// file, the line, the card type and the columns; nothing is opened.
TEST_F(IPFReaderTest, ANumberFieldThatIsNoNumberFailsTheRead) {
  const struct {
    const char* Start;
    int From;
    int To;
    const char* Record;
  } rows[] = {
      {"B     B2", 21, 25, "B record, columns 21-25"},
      {"BQ    Q1", 48, 52, "BQ record, columns 48-52"},
      {"BD    R1DC", 31, 35, "BD record, columns 31-35"},
      {"L     A1", 45, 50, "L record, columns 45-50"},
      {"T     A1", 63, 67, "T record, columns 63-67"},
      {"LD    R1DC", 38, 43, "LD record, columns"},
  };
  int kind = 0;
  for (const auto& row : rows) {
    const std::string& garbage = test::GarbledNumbers()[static_cast<std::size_t>(kind++) % test::GarbledNumbers().size()];
    int line = 0;
    const std::string deck = test::GarbleColumns(test::ShuffledDeck(), row.Start, row.From, row.To, garbage, line);
    SCOPED_TRACE(row.Start);
    TOPFSystem ps("IPF");
    int warnings = 0;
    std::string error;
    EXPECT_FALSE(ReadIPFCaseFile("deck.net", &deck, ps, &log_, warnings, error));
    test::ExpectNamesTheField(error, "deck.net", line, row.Record, "");
  }
  // A deck added to a case changes nothing of it when a card fails.
  TOPFSystem ps("IPF");
  test::ReadDeck(test::ShuffledDeck(), ps, &log_);
  const int buses = ps.BusCount();
  int line = 0;
  const std::string deck = test::GarbleColumns(test::Card({{1, "B "}, {7, "NEW"}, {15, " 230"}}) + "\n" +
                                                   test::Card({{1, "B "}, {7, "BAD"}, {15, " 230"}, {21, "  10."}}) + "\n",
                                               "B     BAD", 21, 25, "1.2.3", line);
  int warnings = 0;
  std::string error;
  EXPECT_FALSE(ReadIPFCaseFile("more.net", &deck, ps, &log_, warnings, error));
  test::ExpectNamesTheField(error, "more.net", 2, "B record, columns 21-25", "");
  EXPECT_EQ(ps.BusCount(), buses);
}

}  // namespace ipf_reader_test
}  // namespace ky
