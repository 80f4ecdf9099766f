// Writing IPF cards: the fields a deck reads back, numbers with '.' whatever the locale, a
// value too wide for its field, and the names and circuits the case keeps on every path.
#include <gtest/gtest.h>

#include <cmath>
#include <ios>
#include <streambuf>

#include "formats/ipf/IPFCardsTest.h"
#include "foundation/LocaleSettings.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Gen.h"
#include "network/groups/Zone.h"

namespace ky {
namespace ipf_writer_test {

class IPFWriterTest : public test::IPFCaseTest {};

TEST_F(IPFWriterTest, TheFixtureDeckWritesItsRatingsTapsAndAreaInterchange) {
  TOPFSystem ps("IPF");
  test::ReadDeck(test::ShuffledDeck(), ps, &log_);
  ps.GetAreaByName("AREA1")->SetUnspecifiedInterchange(123.4567);
  const std::string deck = test::WriteDeck(ps, &log_);
  const std::string line = test::FindCard(deck, "L  1  A1      230.1B2");
  ASSERT_FALSE(line.empty()) << deck;
  EXPECT_EQ(line.substr(33, 4), "500.");
  const std::string transformer = test::FindCard(deck, "T  1  A1      230.1A1");
  ASSERT_FALSE(transformer.empty()) << deck;
  EXPECT_EQ(transformer.substr(62, 10), "236.0115.0");
  const std::string area = test::FindCard(deck, "A  AREA1");
  EXPECT_EQ(area.substr(26, 8), "12345.67");  // columns 27-34, all of them used
  TOPFSystem again("IPF");
  test::ReadDeck(deck, again, &log_);
  EXPECT_NEAR(again.GetAreaByName("AREA1")->GetUnspecifiedInterchange(), 123.4567, 1e-9);
  EXPECT_NEAR(again.GetBusByNameAndKV("A1", true, 230)->FindBranch(again.GetBusByNameAndKV("B2", true, 230), "")->GetRatingMVA(1),
              ps.GetBusByNameAndKV("A1", true, 230)->FindBranch(ps.GetBusByNameAndKV("B2", true, 230), "")->GetRatingMVA(1), 1e-6);
}

TEST_F(IPFWriterTest, NumbersUseTheDotWhateverTheLocaleAndNeverACutNumber) {
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  const TScopedFormatSettings scoped(comma);
  TOPFSystem ps("IPF");
  test::ReadDeck(test::ShuffledDeck(), ps, &log_);
  TBus* b2 = ps.GetBusByNameAndKV("B2", true, 230);
  b2->Loads().front()->SetParts(1234.56F, 0.1F, 0, 0, 0, 0);  // 123456 MW: wider than five columns
  const std::string deck = test::WriteDeck(ps, &log_);
  EXPECT_EQ(deck.find(','), std::string::npos);
  const std::string card = test::FindCard(deck, "B  1  B2");
  EXPECT_EQ(card.substr(20, 10), "9999910.0 ");
  EXPECT_TRUE(Logged("IPF: 1 bus card held a value too large for its field, written as the largest value the field holds"));
  TOPFSystem again("IPF");
  test::ReadDeck(deck, again, &log_);
  EXPECT_NEAR(again.GetBusByNameAndKV("B2", true, 230)->GetLoadMvar(false), 0.1, 1e-6);
}

// A stream whose every write fails.
struct TFullBuffer : std::streambuf {
  int overflow(int) override { return traits_type::eof(); }
};

// Long and repeated names and parallel circuits are changed for the file only: the case
// keeps its own, also when writing fails half-way.
TEST_F(IPFWriterTest, NamesAndCircuitsComeBackOnEveryPath) {
  std::string deck;
  for (const char* name : {"SAME", "OTHER", "LONG"}) deck += test::Card({{1, "B "}, {7, name}, {15, " 230"}}) + "\n";
  for (const char* circuit : {"A", "B", "C"})
    deck += test::Card({{1, "L"}, {7, "SAME"}, {15, " 230"}, {20, "OTHER"}, {28, " 230"}, {32, circuit}, {45, "01000"}}) + "\n";
  TOPFSystem ps("IPF");
  test::ReadDeck(deck, ps, &log_);
  ps.RenameBus(ps.GetBusByNameAndKV("OTHER", true, 230), "SAME");
  ps.RenameBus(ps.GetBusByNameAndKV("LONG", true, 230), "A VERY LONG NAME");
  const auto snapshot = [&] {
    std::string text;
    for (const TBus* bus : ps.Buses()) text += bus->GetName() + ";";
    for (const TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch()) text += branch->GetCircuit() + ";";
    return text;
  };
  const std::string before = snapshot();
  const std::string written = test::WriteDeck(ps, &log_);
  EXPECT_NE(written.find("ZZZ"), std::string::npos) << written;
  EXPECT_EQ(written.find("A VERY LONG"), std::string::npos) << written;
  std::string circuits;
  std::istringstream lines(written);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("L ", 0) == 0) circuits += line.substr(31, 1);
  EXPECT_EQ(circuits, "123");
  EXPECT_EQ(snapshot(), before);
  TFullBuffer full;
  std::ostream failing(&full);
  failing.exceptions(std::ios::badbit);
  std::string error;
  EXPECT_ANY_THROW(WriteIPFCards(failing, ps, &log_, error));
  EXPECT_EQ(snapshot(), before);
}

TEST_F(IPFWriterTest, SwitchedReactanceBlocksAllReachTheFile) {
  const std::string deck = test::Card({{1, "B "}, {7, "P"}, {15, " 230"}}) + "\n" +
                           test::Card({{1, "X"}, {7, "P"}, {15, " 230"}, {33, "2"}, {34, "   25"}, {39, "1"}, {40, "  -50"}, {45, "3"}, {46, "   10"}}) + "\n";
  TOPFSystem ps("IPF");
  test::ReadDeck(deck, ps, &log_);
  const std::string written = test::WriteDeck(ps, &log_);
  TOPFSystem again("IPF");
  test::ReadDeck(written, again, &log_);
  const auto blocks = [](TPowerSystem& c) { return c.GetBusByNameAndKV("P", true, 230)->SwitchedShunts().front()->GetBlocks(); };
  EXPECT_EQ(blocks(again), blocks(ps)) << written;
  EXPECT_EQ(blocks(ps).size(), 3U);
}

// A transformer of fixed tap with a phase shift is a T card and a TP card: both come back,
// also on a second transformer of the pair; the taps are over the kVs as the cards write them.
TEST_F(IPFWriterTest, ATransformerKeepsBothItsTapAndItsPhaseShift) {
  TOPFSystem ps("IPF");
  test::ReadDeck(test::ShuffledDeck(), ps, &log_);
  TTRLine* transformer = ps.GetBusByNameAndKV("A1", true, 230)->FindBranch(ps.GetBusByNameAndKV("A1", true, 115), "");
  ASSERT_TRUE(transformer && transformer->XFData());
  transformer->SetPhase(-2.4);
  const double tap = transformer->GetTap();
  const std::string deck = test::WriteDeck(ps, &log_);
  TOPFSystem again("IPF");
  test::ReadDeck(deck, again, &log_);
  const TTRLine* back = again.GetBusByNameAndKV("A1", true, 230)->FindBranch(again.GetBusByNameAndKV("A1", true, 115), "");
  ASSERT_TRUE(back) << deck;
  EXPECT_NEAR(back->GetPhase(), -2.4, 1e-6) << deck;
  EXPECT_NEAR(back->GetTap(), tap, 1e-6) << deck;
  EXPECT_NEAR(back->GetX(), transformer->GetX(), 1e-9);
  EXPECT_EQ(again.BranchCount(), ps.BranchCount());
}

// Zone codes are two columns: zones whose names share their first two characters stay apart,
// and the buses of a zone in two areas come back in their own areas (counted lines).
TEST_F(IPFWriterTest, ZonesKeepTheirBusesApartAndInTheirAreas) {
  TOPFSystem ps("IPF");
  test::ReadDeck(test::ShuffledDeck(), ps, &log_);
  TBus* b2 = ps.GetBusByNameAndKV("B2", true, 230);
  TBus* c1 = ps.GetBusByNameAndKV("C1", true, 230);
  TBus* a1 = ps.GetBusByNameAndKV("A1", true, 230);
  ASSERT_TRUE(b2 && c1 && a1 && b2->GetZone() == a1->GetZone() && c1->GetZone() != b2->GetZone());
  b2->GetZone()->SetName("ZONE1");
  c1->GetZone()->SetName("ZONE2");
  TArea* area1 = ps.GetAreaByName("AREA1");
  ASSERT_TRUE(area1 && c1->GetArea() == area1 && a1->GetArea() != area1);
  ps.MoveBusToArea(b2, area1, true, true, false);
  const std::string deck = test::WriteDeck(ps, &log_);
  EXPECT_TRUE(Logged("IPF: 2 zone names were cut to 2 characters (the format's width)"));
  EXPECT_TRUE(Logged("IPF: 1 zone was written with a code of its own (the first two characters of its name were "
                     "another zone's)"));
  EXPECT_TRUE(Logged("IPF: 1 zone with buses in more than one area was written as one zone per area (the format "
                     "gives a zone one area)"));
  TOPFSystem again("IPF");
  test::ReadDeck(deck, again, &log_);
  const auto back = [&](const char* name) { return again.GetBusByNameAndKV(name, true, 230); };
  ASSERT_TRUE(back("B2") && back("C1") && back("A1")) << deck;
  EXPECT_NE(back("C1")->GetZone(), back("A1")->GetZone()) << deck;
  EXPECT_NE(back("B2")->GetZone(), back("A1")->GetZone()) << deck;
  ASSERT_TRUE(back("B2")->GetArea() && back("A1")->GetArea()) << deck;
  EXPECT_EQ(back("B2")->GetArea()->GetName(), "AREA1") << deck;
  EXPECT_EQ(back("C1")->GetArea()->GetName(), "AREA1") << deck;
  EXPECT_NE(back("A1")->GetArea()->GetName(), "AREA1") << deck;
}

// Areas are found by name when read: two areas of one name come back as two areas, the later
// one under its number, each with its own buses.
TEST_F(IPFWriterTest, AreasOfOneNameComeBackApart) {
  TOPFSystem ps("IPF");
  test::ReadDeck(test::ShuffledDeck(), ps, &log_);
  TBus* a1 = ps.GetBusByNameAndKV("A1", true, 230);
  TBus* c1 = ps.GetBusByNameAndKV("C1", true, 230);
  ASSERT_TRUE(a1 && c1 && a1->GetArea() && c1->GetArea() && a1->GetArea() != c1->GetArea());
  TArea* other = a1->GetArea();
  other->SetName(c1->GetArea()->GetName());
  const int areas = static_cast<int>(ps.Areas().size());
  const std::string deck = test::WriteDeck(ps, &log_);
  EXPECT_TRUE(Logged("IPF: 1 area was written under its number (an area before it had its name)"));
  TOPFSystem again("IPF");
  test::ReadDeck(deck, again, &log_);
  EXPECT_EQ(static_cast<int>(again.Areas().size()), areas) << deck;
  const TBus* backA1 = again.GetBusByNameAndKV("A1", true, 230);
  const TBus* backC1 = again.GetBusByNameAndKV("C1", true, 230);
  ASSERT_TRUE(backA1 && backC1 && backA1->GetArea() && backC1->GetArea()) << deck;
  EXPECT_NE(backA1->GetArea(), backC1->GetArea()) << deck;
}

// A regulator card holds an LTC's tap range and number of taps (a blank one read as 101), not
// its step or band: the step comes back when the taps divide the range evenly, the band as
// 0.005 pu either side of the regulated bus's scheduled voltage (the middle of the band its
// BT card carries); what does not come back is one counted line.
TEST_F(IPFWriterTest, ARegulatorCardKeepsTheStepItsTapsGiveAndCountsTheRest) {
  struct TRegulator {
    float Step, RegMin, RegMax;
    const char* Taps;  // columns 56-57
    float StepBack;
    bool StepKept, BandKept;
  };
  const TRegulator cases[] = {
      {0.002F, 0.995F, 1.005F, "  ", 0.002F, true, true},      // 101 taps: blank
      {0.00625F, 0.98F, 1.02F, "33", 0.00625F, true, false},   // a band wider than 0.01
      {0.0021F, 0.995F, 1.005F, "96", 0.2F / 95, false, true},  // 95.2 steps in the range
      {0.001F, 0.995F, 1.005F, "99", 0.2F / 98, false, true},   // 201 taps: more than a card holds
  };
  for (const TRegulator& c : cases) {
    SCOPED_TRACE(c.Step);
    log_.Clear();
    TOPFSystem ps("IPF");
    test::ReadDeck(test::ShuffledDeck(), ps, &log_);
    TBus* low = ps.GetBusByNameAndKV("A1", true, 115);
    TTRLine* transformer = ps.GetBusByNameAndKV("A1", true, 230)->FindBranch(low, "");
    ASSERT_TRUE(transformer && transformer->XFData());
    TXFormer* xf = transformer->XFData();
    transformer->SetXFType(KyXFTypeLTC);
    xf->SetXFAuto(1);
    xf->SetRegBus(low);
    xf->SetTapMin(0.9F);
    xf->SetTapMax(1.1F);
    xf->SetTapStep(c.Step);
    xf->SetRegMin(c.RegMin);
    xf->SetRegMax(c.RegMax);
    const std::string deck = test::WriteDeck(ps, &log_);
    const std::string card = test::FindCard(deck, "R     A1      230.1A1");
    ASSERT_GE(card.size(), 57U) << deck;
    EXPECT_EQ(card.substr(55, 2), c.Taps) << deck;
    EXPECT_EQ(Logged("IPF: the tap step of 1 transformer was written as a number of taps"), !c.StepKept);
    EXPECT_EQ(Logged("IPF: the voltage band of 1 LTC transformer was not written"), !c.BandKept);
    TOPFSystem again("IPF");
    test::ReadDeck(deck, again, &log_);
    const TTRLine* back = again.GetBusByNameAndKV("A1", true, 230)->FindBranch(again.GetBusByNameAndKV("A1", true, 115), "");
    ASSERT_TRUE(back && back->XFData()) << deck;
    EXPECT_EQ(back->GetXFType(), KyXFTypeLTC);
    EXPECT_FLOAT_EQ(back->XFData()->GetTapMax(), 1.1F);
    EXPECT_FLOAT_EQ(back->XFData()->GetTapMin(), 0.9F);
    if (c.StepKept) EXPECT_EQ(back->XFData()->GetTapStep(), c.Step);
    else EXPECT_FLOAT_EQ(back->XFData()->GetTapStep(), c.StepBack);
    EXPECT_FLOAT_EQ(back->XFData()->GetRegMin(), 0.995F);
    EXPECT_FLOAT_EQ(back->XFData()->GetRegMax(), 1.005F);
  }
}

// A regulator card holds no band: the deck gives its middle as the regulated bus's scheduled
// voltage. Only a band that spans the bus's voltage limits with its middle outside them (which
// never moves the tap while the bus is within its limits) is written as a fixed tap, said in
// one line; a band above the limits, or one that spans them around a middle inside, regulates.
TEST_F(IPFWriterTest, OnlyABandThatNeverActsWithinTheBusLimitsIsWrittenAsAFixedTap) {
  enum class TKind { AboveTheLimits, TheLimits, ZeroToFifteen };
  struct TBand {
    const char* Name;
    TKind Kind;
    bool Regulates;
  };
  const TBand bands[] = {
      {"0.015 to 0.025 pu above the high limit", TKind::AboveTheLimits, true},
      {"the limits themselves", TKind::TheLimits, true},
      {"0 to 15 pu", TKind::ZeroToFifteen, false},
  };
  for (const TBand& band : bands) {
    SCOPED_TRACE(band.Name);
    log_.Clear();
    TOPFSystem ps("IPF");
    test::ReadDeck(test::ShuffledDeck(), ps, &log_);
    TBus* low = ps.GetBusByNameAndKV("A1", true, 115);
    TTRLine* transformer = ps.GetBusByNameAndKV("A1", true, 230)->FindBranch(low, "");
    ASSERT_TRUE(transformer && transformer->XFData());
    TXFormer* xf = transformer->XFData();
    transformer->SetXFType(KyXFTypeLTC);
    xf->SetXFAuto(1);
    xf->SetRegBus(low);
    xf->SetTapMin(0.9F);
    xf->SetTapMax(1.1F);
    const double lo = low->GetVoltLimitLow();
    const double hi = low->GetVoltLimitHigh();
    if (band.Kind == TKind::ZeroToFifteen) {
      xf->SetRegMin(0);
      xf->SetRegMax(15);
    } else if (band.Kind == TKind::AboveTheLimits) {
      xf->SetRegMin(static_cast<float>(hi + 0.015));
      xf->SetRegMax(static_cast<float>(hi + 0.025));
    } else {
      xf->SetRegMin(static_cast<float>(lo));
      xf->SetRegMax(static_cast<float>(hi));
    }
    const std::string deck = test::WriteDeck(ps, &log_);
    EXPECT_EQ(!test::FindCard(deck, "R     A1      230.1A1").empty(), band.Regulates) << deck;
    EXPECT_EQ(Logged("IPF: 1 LTC transformer was written with a fixed tap"), !band.Regulates);
    TOPFSystem again("IPF");
    test::ReadDeck(deck, again, &log_);
    const TTRLine* back =
        again.GetBusByNameAndKV("A1", true, 230)->FindBranch(again.GetBusByNameAndKV("A1", true, 115), "");
    ASSERT_TRUE(back && back->XFData()) << deck;
    EXPECT_EQ(back->XFData()->GetAutoControl() == 1 && back->GetXFType() == KyXFTypeLTC, band.Regulates) << deck;
    if (band.Regulates) {
      // The scheduled voltage the reader centres its band on is the band's middle.
      const double middle = (static_cast<double>(xf->GetRegMin()) + xf->GetRegMax()) / 2;
      EXPECT_NEAR((static_cast<double>(back->XFData()->GetRegMin()) + back->XFData()->GetRegMax()) / 2, middle, 1e-3);
    }
  }
}

// A deck holds no AGC flag or Mvar of a unit holding a voltage: the reader makes every unit
// follow AGC and starts it at 0 Mvar, each a counted line.
TEST_F(IPFWriterTest, AUnitOffAGCAndItsMvarAreCountedLines) {
  TOPFSystem ps("IPF");
  test::ReadDeck(test::ShuffledDeck(), ps, &log_);
  TBus* q1 = ps.GetBusByNameAndKV("Q1", true, 230);
  ASSERT_TRUE(q1 && q1->Generators().size() == 1);
  TGen* unit = q1->Generators().front();
  unit->SetAGC(false);
  unit->SetMvar(0.3F);
  const std::string deck = test::WriteDeck(ps, &log_);
  EXPECT_TRUE(Logged("IPF: 1 generator that does not follow AGC was written as following it (the format's reader "
                     "makes every unit follow AGC)"));
  EXPECT_TRUE(Logged("IPF: the Mvar of 1 generator holding a voltage was not written (a bus card holds such units' Mvar "
                     "limits; the reader starts them at 0 Mvar)"));
  TOPFSystem again("IPF");
  test::ReadDeck(deck, again, &log_);
  const TBus* back = again.GetBusByNameAndKV("Q1", true, 230);
  ASSERT_TRUE(back && back->Generators().size() == 1) << deck;
  EXPECT_TRUE(back->Generators().front()->GetAGC());
  EXPECT_EQ(back->Generators().front()->GetMvar(), 0.F);
}

}  // namespace ipf_writer_test
}  // namespace ky
