// BPA stability decks: the shared bench deck read into its power-flow case with the closing
// counts and the models, events and marks of each card class; a fixture of the card cases;
// the deck written back and read into a fresh copy; damaged decks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <locale>
#include <cmath>
#include <memory>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/DamagedText.h"
#include "formats/dynamics/SwiFile.h"
#include "formats/ipf/IPFFormat.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "foundation/FileStringList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "options/SimulationOptions.h"
#include "network/buses/GenTSModels.h"
#include "network/dc/DCLine.h"
#include "stability/plots/TSPlots.h"
#include "stability/records/DCLineModels.h"
#include "stability/records/ExciterRecords.h"
#include "stability/records/GovernorRecords.h"
#include "stability/records/StabilizerRecords.h"
#include "foundation/LocaleSettings.h"
#include "stability/records/MachineModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace swi_file_test {

std::string BpaData() { return std::string(KY_SHARED_DATA_DIR) + "/cases/bpa"; }

class SwiFileTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    RegisterStabilityRecords();
    ASSERT_TRUE(test::SharedDataFile(BpaData() + "/bench.swi"));
  }
  void ReadBench(TPowerSystem& ps) {
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadIPFCaseFile(BpaData() + "/bench.pfc", nullptr, ps, &log_, warnings, error)) << error;
    log_.Clear();
  }
};

// A card with the texts at their 1-based columns.
std::string Card(std::initializer_list<std::pair<int, std::string>> fields) {
  std::string card;
  for (const auto& [column, text] : fields) {
    const std::size_t at = static_cast<std::size_t>(column - 1);
    if (card.size() < at + text.size()) card.resize(at + text.size(), ' ');
    card.replace(at, text.size(), text);
  }
  return card;
}

// Every series of the case's stability plots as "plot / axis group / element / field", in
// tree order.
std::vector<std::string> PlotSeriesTexts(TPowerSystem& ps) {
  std::vector<std::string> out;
  TKyTSPlotList* list = TSPlotList(ps.TSSolution());
  if (!list) return out;
  std::vector<TKyPlotSeries*> series;
  list->CollectAllSeries(series);
  for (TKyPlotSeries* s : series)
    out.push_back(s->GetPlot()->Name + " / " + std::to_string(s->AxisGroup()->Number) + " / " +
                  s->Object->whoAmI(0, 0) + " / " + std::to_string(s->FieldType));
  return out;
}

// The 9-bus case: generators at BUS 1 to BUS 3 (100 MVA), 345 kV.
class SwiFixtureTest : public SwiFileTest {
 protected:
  void ReadCase9(TPowerSystem& ps) {
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case9_v33.raw", nullptr, 0, ps,
                                   &log_, warnings, error))
        << error;
    log_.Clear();
  }
  TSwiReadResult Read(TPowerSystem& ps, const std::vector<std::string>& cards) {
    std::string text;
    for (const std::string& card : cards) text += card + "\n";
    TFileStringList lines;
    EXPECT_TRUE(lines.LoadFromText(text, "fixture.swi"));
    TSwiReadResult result;
    ReadSwiFile(lines, "fixture.swi", true, ps, result);
    return result;
  }
  static TTRLine* Branch(const TPowerSystem& ps, int from, int to) {
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
      if (b->GetFromBus()->GetBusNum() == from && b->GetToBus()->GetBusNum() == to) return b;
    return nullptr;
  }
};

// The machine cards: MF by columns 57-63, MC's MVA base, M with MG and M followed by another
// card.
TEST_F(SwiFixtureTest, MachineCardsChooseTheirModelAndBase) {
  TOPFSystem ps("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
  ps.GetGenByBusAndID(2, "1")->SetMVABase(180);
  const std::string key1 = "BUS 1    3451", key2 = "BUS 2    3451", key3 = "BUS 3    3451";
  const std::vector<std::string> cards = {
      // MC: 250 MVA on a 100 MVA unit sets the base; on the 180 MVA unit it stays.
      Card({{1, "MC"}, {4, key1}, {17, "  3000"}, {29, " 250"}, {33, "0020"}, {37, "02500"}}),
      Card({{1, "MC"}, {4, key2}, {17, "  3000"}, {29, " 250"}, {33, "0020"}, {37, "02500"}}),
      // An M card, then an E card: no machine from the M card.
      Card({{1, "M"}, {4, key3}, {17, "100.0"}}),
      Card({{1, "EA"}, {4, key3}}),
      // MF with 5.00 in 57-60 and 61-63 blank: GENSAE.
      Card({{1, "MF"}, {4, key3}, {17, "  3000"}, {29, " 100"}, {42, "02000"}, {52, "01800"}, {57, "5.00"}}),
      // MF with 999.0: a GEN_BPA_MMG2 machine.
      Card({{1, "MF"}, {4, key1}, {17, "  3000"}, {29, " 250"}, {57, "999."}}),
      // M with MG, columns 48-51 of M and 57-63 of MG blank: GEN_BPA_MMG3.
      Card({{1, "M"}, {4, key2}, {17, "180.0"}}),
      Card({{1, "MG"}, {4, key2}, {29, " 180"}}),
      // A card of a bus the case lacks.
      Card({{1, "MC"}, {4, "NOWHERE  3451"}, {29, " 100"}}),
  };
  TSwiReadResult result = Read(ps, cards);
  EXPECT_EQ(ps.GetGenByBusAndID(1, "1")->GetMVABase(), 250.0F);
  EXPECT_EQ(ps.GetGenByBusAndID(2, "1")->GetMVABase(), 180.0F);
  EXPECT_NE(ps.GetGenByBusAndID(1, "1")->FindModelByType("GENCLS"), nullptr);
  EXPECT_NE(ps.GetGenByBusAndID(3, "1")->FindModelByType("GENSAE"), nullptr);
  EXPECT_NE(ps.GetGenByBusAndID(3, "1")->FindModelByType("BPA_EA"), nullptr);
  EXPECT_EQ(ps.GetGenByBusAndID(3, "1")->TSModels().Machines.GetCount(), 1);
  EXPECT_NE(ps.GetGenByBusAndID(1, "1")->FindModelByType("GEN_BPA_MMG2"), nullptr);
  EXPECT_NE(ps.GetGenByBusAndID(2, "1")->FindModelByType("GEN_BPA_MMG3"), nullptr);
  EXPECT_EQ(result.ValidCount, 6);
  EXPECT_TRUE(result.UnknownLines.empty());
  EXPECT_EQ(result.DeviceNotFoundLines, std::vector<std::string>{cards[8]});

  // 61-63 holding 0.50 and Xq' differing from Xq: GENROE.
  TOPFSystem other("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(other));
  Read(other, {Card({{1, "MF"}, {4, key1}, {17, "  3000"}, {29, " 100"}, {42, "02000"}, {52, "01800"},
                     {57, "5.00"}, {61, "050"}})});
  EXPECT_NE(other.GetGenByBusAndID(1, "1")->FindModelByType("GENROE"), nullptr);
}

// The sequence defaults, LO and XR cards, LS modes with their dashes, FF, the output
// section, comments and an F+ card of another generator.
TEST_F(SwiFixtureTest, SwitchingSequenceControlAndOutputCards) {
  RegisterTSPlots();
  TOPFSystem ps("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
  TTRLine* line = Branch(ps, 4, 5);
  ASSERT_NE(line, nullptr);
  ASSERT_FALSE(line->IsTransformer());
  line->SetR(0.01);
  line->SetX(0.1);
  line->SetB(0.2);
  line->SetG(0);
  TTRLine* transformer = ps.FirstBranch() == line ? line->NextBranch() : ps.FirstBranch();
  transformer->SetIsTransformer(true);
  const std::string bus4 = "BUS 4    345", bus5 = "BUS 5    345", bus6 = "BUS 6    345";
  const std::string ls1 = Card({{1, "LS"}, {5, bus4}, {19, bus5}, {32, "1"}, {37, "1"}, {40, "   2.0"}});
  const std::vector<std::string> cards = {
      ".comment", "C comment", "c comment",
      // Mode 1, "-" only in column 36: closed at both ends; with "-" in column 4 too: opened
      // at the from end.
      Card({{1, "LS"}, {5, bus4}, {19, bus5}, {32, "1"}, {36, "-"}, {37, "1"}, {40, "  12.0"}}),
      Card({{1, "LS"}, {4, "-"}, {5, bus4}, {19, bus5}, {32, "1"}, {36, "-"}, {37, "1"}, {40, "  18.0"}}),
      // Mode 1 fault, twice: one event.
      ls1, ls1,
      // Mode 3: a fault at 40 percent of the branch with R 0.01.
      Card({{1, "LS"}, {5, bus4}, {19, bus5}, {32, "1"}, {37, "3"}, {40, "   6.0"}, {46, "  0.01"}, {58, "  40.0"}}),
      // Mode 2: a fault at bus 4; with "-" in column 4 its clearing.
      Card({{1, "LS"}, {5, bus4}, {19, bus5}, {32, "1"}, {37, "2"}, {40, "   3.0"}}),
      Card({{1, "LS"}, {4, "-"}, {5, bus4}, {19, bus5}, {32, "1"}, {37, "2"}, {40, "   9.0"}}),
      // Mode 9: single line to ground at 100 percent.
      Card({{1, "LS"}, {5, bus4}, {19, bus5}, {32, "1"}, {37, "9"}, {40, "   4.0"}, {65, " 1"}, {70, "2"}}),
      // Buses that are not connected: no event.
      Card({{1, "LS"}, {5, bus4}, {19, bus6}, {32, "1"}, {37, "1"}, {40, "   5.0"}}),
      // XR before any XO: R 0, X 0.05 adds B = -20 to the bus's zero-sequence load.
      Card({{1, "XR"}, {5, "BUS 5   "}, {13, " 345"}, {22, "      0"}, {29, "   .05"}}),
      // An FA card for BUS 1, then an F+ card of BUS 2: nothing.
      Card({{1, "FA"}, {4, "BUS 1    3451"}}),
      Card({{1, "F+"}, {4, "BUS 2    3451"}, {17, " 9.00"}}),
      // The control card: 60 Hz, start 0, step blank, end 600 in 13-17 (60.0 cycles).
      Card({{1, "FF"}, {5, "  0"}, {13, "  600"}, {55, "60"}}),
      "90",
      // B card: 3 in column 18 (stored and plotted in group 5), 1 in column 21 (stored).
      Card({{1, "B"}, {4, "BUS 5    345"}, {18, "3"}, {21, "1"}, {32, "  5"}}),
      "BH", "99",
  };
  std::string message;
  TTesSimulationOptions::setFreqModel(50, message);
  TSwiReadResult result = Read(ps, cards);
  EXPECT_EQ(result.CommentCount, 3);
  // Defaults of the line; the transformer has no record.
  // (the LO-free line: R0 3.26 R, X0 3.14 X, G0 0.35 G, B0 0.34 B at each end)
  ASSERT_NE(line->GetSequenceData(), nullptr);
  EXPECT_NEAR(line->GetSequenceData()->R0, 0.0326, 1e-7);
  EXPECT_NEAR(line->GetSequenceData()->X0, 0.314, 1e-7);
  EXPECT_NEAR(line->GetSequenceData()->GFrom, 0.0, 1e-9);
  EXPECT_NEAR(line->GetSequenceData()->BFrom, 0.068, 1e-7);
  EXPECT_NEAR(line->GetSequenceData()->BTo, 0.068, 1e-7);
  EXPECT_EQ(transformer->GetSequenceData(), nullptr);
  // XR: B = -20.
  const TBus* b5 = ps.GetBusByNumber(5);
  ASSERT_TRUE(b5->GetFaultLoadData().has_value());
  EXPECT_FLOAT_EQ((*b5->GetFaultLoadData())[3], -20.0F);
  EXPECT_FLOAT_EQ((*b5->GetFaultLoadData())[1], 0.0F);
  // FF: 60 Hz, a 0.5-cycle step, one second.
  EXPECT_EQ(TTesSimulationOptions::getFreqModel(), 60);
  EXPECT_NEAR(ps.TSSolution().TimeStepCycles(), 0.5, 1e-9);
  EXPECT_NEAR(ps.TSSolution().EndTimeSeconds(), 1.0, 1e-9);
  // The events, in time order (the cycles are read at the frequency the deck had reached:
  // 50 Hz before the FF card).
  struct TWant {
    double Cycles;
    TTSEventAction Action;
    std::uint16_t Type;
    int End;
    double V1;
    bool AtBus;
  };
  const TWant want[] = {
      {2, TTSEventAction::SolidFault, 0, 0, 0, false},
      {3, TTSEventAction::SolidFault, 0, 0, 0, true},
      {4, TTSEventAction::SolidFault, KyTSFaultSLG, 0, 100, false},
      {6, TTSEventAction::ImpedanceFault, 0, 0, 40, false},
      {9, TTSEventAction::ClearFault, 0, 0, 0, true},
      {12, TTSEventAction::Close, KyTSEventBranch, 0, 0, false},
      {18, TTSEventAction::Open, KyTSEventBranch, 1, 0, false},
  };
  const TTSEventObjectVector& events = ps.TSSolution().Events();
  ASSERT_EQ(events.Count(), 7);
  for (int i = 1; i <= events.Count(); ++i) {
    SCOPED_TRACE(i);
    const TWant& w = want[i - 1];
    const TTSEventObject& e = *events.Get(i);
    EXPECT_NEAR(e.GetTime(), w.Cycles / 50.0, 1e-6);
    EXPECT_EQ(e.Action, w.Action);
    EXPECT_EQ(e.SubCode, w.Type);
    EXPECT_EQ(e.SubOption, w.End);
    EXPECT_DOUBLE_EQ(e.GetValue(1), w.V1);
    EXPECT_EQ(dynamic_cast<const TBus*>(e.Element) != nullptr, w.AtBus);
  }
  EXPECT_DOUBLE_EQ(events.Get(4)->GetValue(2), 0.01);
  // F+ of another generator: the FA exciter keeps its values.
  const TTSGenericObject* fa = ps.GetGenByBusAndID(1, "1")->FindModelByType("BPA_FA");
  ASSERT_NE(fa, nullptr);
  // The output section: BUS 5's voltage and frequency are stored.
  EXPECT_TRUE(b5->GetResultSavingFlag(2239));
  EXPECT_TRUE(b5->GetResultSavingFlag(2559));
  EXPECT_FALSE(ps.GetBusByNumber(4)->GetResultSavingFlag(2239));
  // The voltage (flag 3) is plotted in group 5, the frequency (flag 1) only stored.
  EXPECT_EQ(PlotSeriesTexts(ps), (std::vector<std::string>{"BPA Group 5 / 5 / " + b5->whoAmI(0, 0) + " / 2229"}));
  EXPECT_TRUE(log_.Has("Done Reading Case.  Valid Objects: 1;  Unknown Lines: 0;  Device Not Found Lines: 0;  "
                       "Comment Lines: 3"));
}

// A card whose number does not read is refused with the file, the line and its columns, and
// changes nothing: an LO card with a letter among its values, an LS card with a garbled time.
TEST_F(SwiFixtureTest, CardsWithGarbledNumbersAreRefusedByLine) {
  TOPFSystem ps("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
  TTRLine* line = Branch(ps, 4, 5);
  ASSERT_NE(line, nullptr);
  const std::string bus4 = "BUS 4    345", bus5 = "BUS 5    345";
  Read(ps, {Card({{1, "LO"}, {5, bus4}, {19, bus5}, {33, "1"}, {36, "  0.05"}, {43, "  0.2x"}}),
            Card({{1, "LS"}, {5, bus4}, {19, bus5}, {32, "1"}, {37, "1"}, {40, "  1..5"}})});
  EXPECT_TRUE(log_.Has("Error: fixture.swi, line 1: card \"LO  BUS 4    345  BU...\" not read: columns 43-49 \"0.2x\" hold "
                       "no number"));
  EXPECT_TRUE(log_.Has("Error: fixture.swi, line 2: card \"LS  BUS 4    345  BU...\" not read: columns 40-45 \"1..5\" hold "
                       "no number"));
  ASSERT_NE(line->GetSequenceData(), nullptr);
  EXPECT_NEAR(line->GetSequenceData()->R0, 3.26 * line->GetR(), 1e-9);
  EXPECT_EQ(ps.TSSolution().Events().Count(), 0);
}

// A DC line's BPA_D model writes its two D cards, which set the model of the line whose end
// names they carry in a fresh copy of the case.
TEST_F(SwiFileTest, DCLineCardsReadBackIntoTheLineOfTheirNames) {
  // The 9-bus case with a DC line from bus 4 to bus 9.
  auto readCase = [&](TPowerSystem& ps) {
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case9_v33.raw", nullptr, 0, ps,
                                   &log_, warnings, error))
        << error;
    TDCLine* line = ps.GetDCLine(ps.AddDCLine(new TDCLine(ps.GetBusByNumber(4), '1', ps.GetBusByNumber(9)), false));
    ASSERT_NE(line, nullptr);
    line->SetGEBusName(0, "RECT A");
    line->SetGEBusName(1, "INV B");
  };
  TOPFSystem ps("dc");
  readCase(ps);
  ASSERT_FALSE(ps.DCLines().empty());
  TDCLine* line = ps.DCLines().front();
  std::unique_ptr<TTSGenericObject> created = TBPADDCLineModel::StaticClass().Create(&ps, true, line);
  TTSGenericObject* model = created.get();
  line->TSModels().Add(std::move(created));
  for (int k = 3; k <= model->ModelClass().NumberOfAllParameters(); k += 4) model->SetParameterValue(k, 0.25 * k);
  const std::string deck = SwiDeckText(ps, "dc.swi", false);
  EXPECT_NE(deck.find("\nD  RECT A  "), std::string::npos) << deck;
  EXPECT_NE(deck.find("\nD  INV B   "), std::string::npos) << deck;
  TOPFSystem copy("dc");
  readCase(copy);
  ASSERT_FALSE(copy.DCLines().empty());
  TFileStringList lines;
  ASSERT_TRUE(lines.LoadFromText(deck, "dc.swi"));
  TSwiReadResult result;
  ReadSwiFile(lines, "dc.swi", false, copy, result);
  const TTSGenericObject* back = copy.DCLines().front()->TSModels().FindByModelType("BPA_D");
  ASSERT_NE(back, nullptr);
  for (int k = 1; k <= model->ModelClass().NumberOfAllParameters(); ++k)
    EXPECT_NEAR(back->GetParameterValue(k), model->GetParameterValue(k), 1e-4 * (1 + std::fabs(model->GetParameterValue(k))))
        << k;
  // The D cards again (the copy's deck also holds the sequence data the reading gave).
  auto dCards = [](const std::string& text) {
    std::vector<std::string> cards;
    for (const std::string& card : test::TextLines(text))
      if (card.rfind("D  ", 0) == 0) cards.push_back(card);
    return cards;
  };
  EXPECT_EQ(dCards(SwiDeckText(copy, "dc.swi", false)), dCards(deck));
  EXPECT_EQ(dCards(deck).size(), 2U);
}

// A deck without an FF card keeps the case's system frequency; one of comments only counts
// them and nothing else.
TEST_F(SwiFixtureTest, CommentsOnlyAndNoFFCardKeepTheFrequency) {
  TOPFSystem ps("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
  std::string message;
  TTesSimulationOptions::setFreqModel(60, message);
  TSwiReadResult result = Read(ps, {".one", "C two", "c three"});
  EXPECT_EQ(result.CommentCount, 3);
  EXPECT_EQ(result.ValidCount, 0);
  EXPECT_EQ(TTesSimulationOptions::getFreqModel(), 60);
  EXPECT_TRUE(log_.Has("Done Reading Case.  Valid Objects: 0;  Unknown Lines: 0;  Device Not Found Lines: 0;  "
                       "Comment Lines: 3"));
}

// The writer's own cards: LS modes and locations, MZ and LN, XR and XO of transformers, FF
// and the output section.
TEST_F(SwiFixtureTest, WriterGoldenCards) {
  TOPFSystem ps("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
  std::string message;
  TTesSimulationOptions::setFreqModel(60, message);
  TTRLine* line = Branch(ps, 4, 5);
  ASSERT_NE(line, nullptr);
  // BUS 1: a classical machine on a step-up transformer; BUS 2 and BUS 3: no machine
  // (netted). A deck replaces the events, so they are added after it.
  TGen* gen1 = ps.GetGenByBusAndID(1, "1");
  Read(ps, {Card({{1, "MC"}, {4, "BUS 1    3451"}, {17, "  3000"}, {29, " 100"}, {33, "0020"}, {37, "02500"}}),
            Card({{1, "MZ"}, {4, "BUS 1    3451"}, {29, "01000"}, {34, "0050"}})});
  TTSEventObjectVector& events = ps.TSSolution().Events();
  auto add = [&](TKyObject* element, TTSEventAction action, std::uint16_t type, int end, double seconds,
                 std::initializer_list<double> values) {
    auto event = std::make_unique<TTSEventObject>(&events, end, type, action, element, seconds);
    int k = 1;
    for (const double v : values) event->SetValue(k++, v);
    events.InsertSorted(event);
  };
  // A fault at 40 percent with R 0.01, the branch opened at its from end, an SLG fault at a
  // bus.
  add(line, TTSEventAction::ImpedanceFault, 0, 0, 0.1, {40, 0.01, 0});
  add(line, TTSEventAction::Open, KyTSEventBranch, 1, 0.2, {0, 0, 0});
  add(ps.GetBusByNumber(5), TTSEventAction::SolidFault, KyTSFaultSLG, 0, 0.05, {0, 0, 0});
  EXPECT_FLOAT_EQ(gen1->GetImpedanceValue(3), 0.1F);
  // Two transformers with connection codes 6 and 2; sequence data of the lines dropped.
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) b->SetSequenceData(b->EstimatedSequenceData());
  TTRLine* t6 = Branch(ps, 6, 7) ? Branch(ps, 6, 7) : Branch(ps, 7, 6);
  TTRLine* t2 = Branch(ps, 8, 9) ? Branch(ps, 8, 9) : Branch(ps, 9, 8);
  ASSERT_NE(t6, nullptr);
  ASSERT_NE(t2, nullptr);
  t6->SetIsTransformer(true);
  t2->SetIsTransformer(true);
  TTRLineSequenceData d6;
  d6.Configuration = 6;
  d6.R0 = 0.002;
  d6.X0 = 0.08;
  t6->SetSequenceData(d6);
  TTRLineSequenceData d2 = d6;
  d2.Configuration = 2;
  t2->SetSequenceData(d2);
  // Output marks: every result of generator 1, BUS 5's frequency.
  gen1->SetResultSavingFlag(2241, true);
  ps.GetBusByNumber(5)->SetResultSavingFlag(2559, true);
  for (TBus* bus : ps.Buses())
    if (bus != ps.GetBusByNumber(5)) bus->SetResultSavingFlag(2239, false);
  const std::vector<std::string> expected = {
      "LS  BUS 5   345.                    9       3                    1 1  ",
      "LS  BUS 4   345.  BUS 5   345. 1    3       6.01         40.0         ",
      "LS -BUS 4   345.  BUS 5   345. 1   -1      12                         ",
      "MC BUS 1   345.13000.0      100..002.25                                         ",
      "MZ BUS 1   345.1            .1   .005",
      "LN BUS 2   345.1",
      "LN BUS 3   345.1",
      "XR  BUS 6   345.     .002   .08    ",
      "XO  BUS 8   345.  BUS 9   345. 2 1   .08    .002   ",
      "FF    0 .5  600.0                                     60",
      ".C" + std::string(23, '/') + " THE  OUTPUT  CONTROL  CARDS  " + std::string(25, '\\'),
      "90",
      "MH",
      "GH",
      "G  BUS 1   345. 1  1",
      "G  BUS 1   345. 1     1",
      "G  BUS 1   345. 1        1",
      "G  BUS 1   345. 1                 1",
      "G  BUS 1   345. 1                    1",
      "G  BUS 1   345. 1                             1",
      "G  BUS 1   345. 1                                1",
      "G  BUS 1   345. 1                                         1",
      "BH",
      "B  BUS 5   345.     1",
      "LH",
      "99",
  };
  EXPECT_EQ(test::TextLines(SwiDeckText(ps, "golden.swi", true)), expected);
  EXPECT_EQ(expected[10].size(), 80U);
  EXPECT_TRUE(log_.Has("Dynamics data written in BPA format to file: golden.swi"));
  EXPECT_TRUE(log_.Has("  Models written: 1;  Models skipped: 0;  Total file lines: 3"));

  // A case without dynamic data: the FF card and the output section, and the no-models line.
  TOPFSystem empty("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(empty));
  const std::vector<std::string> bare = test::TextLines(SwiDeckText(empty, "empty.swi", true));
  EXPECT_EQ(bare.front().substr(0, 2), "LN");
  EXPECT_EQ(bare.back(), "99");
}

// The output section's plot groups: a flag of 2 or more puts the field in the plot "BPA Group
// <n>", and the writer gives such a field "3" and the number of its group, so a deck whose
// groups are numbered from 1 in order writes its output section back as it was read and reads
// into a fresh case with the same plots. The read replaces the case's plots; a group 0 (blank)
// is written as the first group counted.
TEST_F(SwiFixtureTest, OutputSectionPlotGroupsReadAndWriteBack) {
  RegisterTSPlots();
  // The raw case stores every bus voltage: only the deck's marks here.
  const auto unmarked = [this](TPowerSystem& c) {
    ASSERT_NO_FATAL_FAILURE(ReadCase9(c));
    for (TBus* bus : c.Buses()) bus->SetResultSavingFlag(2239, false);
  };
  TOPFSystem ps("Case9");
  unmarked(ps);
  TKyTSPlotList* list = TSPlotList(ps.TSSolution());
  ASSERT_NE(list, nullptr);
  list->AddPlot("Mine");
  const std::vector<std::string> output = {
      "90",
      "MH",
      "GH",
      Card({{1, "G  BUS 1   345. 1"}, {20, "3"}, {76, "  1"}}),  // delta, group 1
      Card({{1, "G  BUS 1   345. 1"}, {38, "1"}}),  // P, stored only
      Card({{1, "G  BUS 2   345. 1"}, {23, "3"}, {76, "  2"}}),  // speed, group 2
      "BH",
      Card({{1, "B  BUS 5   345.  "}, {18, "3"}, {32, "  2"}}),  // voltage, group 2
      Card({{1, "B  BUS 5   345.  "}, {21, "1"}}),
      "LH",
      Card({{1, "L  BUS 4   345. BUS 5   345. 1    "}, {35, "3"}, {72, "  1"}}),  // from end P
      Card({{1, "LC BUS 5   345. BUS 4   345. 1    "}, {35, "3"}, {72, "  2"}}),  // to end amps
      "99",
  };
  Read(ps, output);
  const std::vector<std::string> plots = PlotSeriesTexts(ps);
  ASSERT_EQ(plots.size(), 5U);
  const std::string gen1 = ps.GetGenByBusAndID(1, "1")->whoAmI(0, 0);
  const std::string gen2 = ps.GetGenByBusAndID(2, "1")->whoAmI(0, 0);
  const std::string bus5 = ps.GetBusByNumber(5)->whoAmI(0, 0);
  const std::string line = Branch(ps, 4, 5)->whoAmI(0, 0);
  // TSGenDelta, TSACLineFromP; TSGenW, TSBusVPU, TSACLineToA. "Mine" is gone.
  EXPECT_EQ(plots, (std::vector<std::string>{
                       "BPA Group 1 / 1 / " + gen1 + " / 2184", "BPA Group 1 / 1 / " + line + " / 2845",
                       "BPA Group 2 / 2 / " + gen2 + " / 2185", "BPA Group 2 / 2 / " + bus5 + " / 2229",
                       "BPA Group 2 / 2 / " + line + " / 2852"}));
  EXPECT_TRUE(ps.GetGenByBusAndID(1, "1")->GetResultSavingFlag(2235));
  EXPECT_TRUE(ps.GetBusByNumber(5)->GetResultSavingFlag(2559));

  const std::vector<std::string> deck = test::TextLines(SwiDeckText(ps, "groups.swi", false));
  const auto at90 = std::find(deck.begin(), deck.end(), "90");
  ASSERT_NE(at90, deck.end());
  EXPECT_EQ(std::vector<std::string>(at90, deck.end()), output);
  TOPFSystem copy("Case9");
  unmarked(copy);
  Read(copy, deck);
  EXPECT_EQ(PlotSeriesTexts(copy), plots);

  // A blank group: "BPA Group 0", written as group 1; a plot of another name before it
  // counts first.
  TOPFSystem zero("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(zero));
  Read(zero, {"90", Card({{1, "B  BUS 5   345.  "}, {18, "7"}})});
  EXPECT_EQ(PlotSeriesTexts(zero), (std::vector<std::string>{"BPA Group 0 / 0 / " + bus5 + " / 2229"}));
  const std::string card = Card({{1, "B  BUS 5   345.  "}, {18, "3"}, {32, "  1"}});
  std::vector<std::string> written = test::TextLines(SwiDeckText(zero, "zero.swi", false));
  EXPECT_NE(std::find(written.begin(), written.end(), card), written.end());
  TKyTSPlotList* zeroList = TSPlotList(zero.TSSolution());
  std::vector<TKyPlotRelatedObject*> all;
  for (const auto& plot : zeroList->Plots()) all.push_back(plot.get());
  zeroList->DeletePlotObjects(all);
  zeroList->GetSeries("Mine", "1", 0, 2184, zero.GetGenByBusAndID(1, "1"), "4");
  AddBPAGroupSeries(*zeroList, 0, zero.GetBusByNumber(5), 0, 2229);
  written = test::TextLines(SwiDeckText(zero, "zero.swi", false));
  EXPECT_NE(std::find(written.begin(), written.end(), Card({{1, "B  BUS 5   345.  "}, {18, "3"}, {32, "  2"}})),
            written.end());
}

// A governor or stabilizer of each card family on BUS 1's generator (behind an MC machine),
// its cards made by the record with distinct values: the deck reads into the case, is
// written again with the same cards and reads into a fresh copy with the same parameters. A
// comma locale changes neither the cards written nor the values read.
TEST_F(SwiFixtureTest, GovernorAndStabilizerFamiliesGoDeckToCaseAndBack) {
  struct TFamily {
    const char* ModelType;
    int Cards;
    std::function<TTSGenericObject*(TPowerSystem&, TGen&)> Make;
  };
  std::string unused;
  auto governor = [&unused](char letter, char turbine) {
    return [&unused, letter, turbine](TPowerSystem& ps, TGen& gen) -> TTSGenericObject* {
      if (letter == 'I' || letter == 'J' || letter == 'K')
        return CreateBPAGATBGovernorByCode(ps, gen, letter, "", "", "", "", unused);
      return CreateBPAGovernorByCode(ps, gen, letter, turbine, "", "", unused);
    };
  };
  auto stabilizer = [&unused](char letter) {
    return [&unused, letter](TPowerSystem& ps, TGen& gen) -> TTSGenericObject* {
      if (letter == 'H' || letter == '+') return CreateBPASHStabilizer(ps, gen, letter == '+', "", "", unused);
      if (letter == 'I') return CreateBPASIStabilizer(ps, gen, "", "", unused);
      return CreateBPAStabilizerByCode(ps, gen, letter, "", unused);
    };
  };
  const std::vector<TFamily> families = {
      {"BPA_GG", 1, governor('G', ' ')},      {"BPA_GH", 1, governor('H', ' ')},
      {"BPA_GWTW", 2, governor('W', ' ')},    {"BPA_GSTA", 2, governor('S', 'A')},
      {"BPA_GSTB", 2, governor('S', 'B')},    {"BPA_GSTC", 2, governor('S', 'C')},
      {"BPA_GLTB", 2, governor('L', ' ')},    {"BPA_GJGATB", 3, governor('J', ' ')},
      {"BPA_GKGATB", 3, governor('K', ' ')},  {"BPA_GIGATB", 4, governor('I', ' ')},
      {"BPA_SF", 1, stabilizer('F')},         {"BPA_SG", 1, stabilizer('G')},
      {"BPA_SP", 1, stabilizer('P')},         {"BPA_SS", 1, stabilizer('S')},
      {"BPA_SH", 1, stabilizer('H')},         {"BPA_SHPLUS", 2, stabilizer('+')},
      {"BPA_SI", 2, stabilizer('I')},
  };
  const std::string mc = Card({{1, "MC"}, {4, "BUS 1    3451"}, {17, "  3000"}, {29, " 100"}, {33, "0020"}, {37, "02500"}});
  // The family's cards from a record with distinct values.
  auto sourceCards = [&](const TFamily& family) {
    TOPFSystem ps("Case9");
    ReadCase9(ps);
    if (::testing::Test::HasFatalFailure()) return std::vector<std::string>{};
    TGen* gen = ps.GetGenByBusAndID(1, "1");
    Read(ps, {mc});
    TTSGenericObject* record = family.Make(ps, *gen);
    EXPECT_NE(record, nullptr);
    if (!record) return std::vector<std::string>{};
    EXPECT_EQ(record->ModelType(), family.ModelType);
    for (int k = 1; k <= record->ModelClass().NumberOfAllParameters(); ++k)
      record->SetParameterValue(k, 0.01 * ((k * 37) % 89 + 10));
    std::vector<std::string> lines;
    EXPECT_EQ(dynamic_cast<TTSGenObject*>(record)->WriteBPACards(lines), family.Cards);
    return lines;
  };
  // Deck -> case -> deck -> case; answers the written deck.
  auto roundTrip = [&](const TFamily& family, const std::vector<std::string>& cards) {
    SCOPED_TRACE(family.ModelType);
    TOPFSystem first("Case9");
    ReadCase9(first);
    if (::testing::Test::HasFatalFailure()) return std::string();
    std::vector<std::string> deck = {mc};
    deck.insert(deck.end(), cards.begin(), cards.end());
    const TSwiReadResult result = Read(first, deck);
    EXPECT_EQ(result.ValidCount, 2);
    EXPECT_TRUE(result.UnknownLines.empty());
    const TTSGenericObject* a = first.GetGenByBusAndID(1, "1")->FindModelByType(family.ModelType);
    EXPECT_NE(a, nullptr);
    const std::string written = SwiDeckText(first, "family.swi", false);
    for (const std::string& card : cards) EXPECT_NE(written.find(card + "\n"), std::string::npos) << card << "\n" << written;
    TOPFSystem second("Case9");
    ReadCase9(second);
    if (::testing::Test::HasFatalFailure()) return std::string();
    Read(second, test::TextLines(written));
    const TTSGenericObject* b = second.GetGenByBusAndID(1, "1")->FindModelByType(family.ModelType);
    EXPECT_NE(b, nullptr);
    if (!a || !b) return written;
    int set = 0;
    for (int k = 1; k <= a->ModelClass().NumberOfAllParameters(); ++k) {
      EXPECT_DOUBLE_EQ(a->GetParameterValue(k), b->GetParameterValue(k)) << k;
      set += a->GetParameterValue(k) != 0 ? 1 : 0;
    }
    EXPECT_GT(2 * set, a->ModelClass().NumberOfAllParameters());
    EXPECT_EQ(SwiDeckText(second, "family.swi", false), written);
    return written;
  };
  std::vector<std::string> decks;
  for (const TFamily& family : families) decks.push_back(roundTrip(family, sourceCards(family)));

  // The same under a comma locale.
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  TScopedFormatSettings scoped(comma);
  struct TCommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
  };
  const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new TCommaPoint));
  for (std::size_t i = 0; i < families.size(); ++i) {
    SCOPED_TRACE(std::string("comma locale ") + families[i].ModelType);
    const std::vector<std::string> cards = sourceCards(families[i]);
    for (const std::string& card : cards) EXPECT_EQ(card.find(','), std::string::npos) << card;
    EXPECT_EQ(roundTrip(families[i], cards), decks[i]);
  }
  std::locale::global(saved);
}

// The look-ahead of the multi-card governors and stabilizers, and T cards on either side of
// their governor card.
TEST_F(SwiFixtureTest, GovernorAndStabilizerCardSetsReadAhead) {
  const std::string key1 = "BUS 1    3451", key2 = "BUS 2    3451", key3 = "BUS 3    3451";
  const std::string tb = Card({{1, "TB"}, {4, key1}, {17, "  300"}, {22, "  200"}});
  const std::string ga = Card({{1, "GA"}, {4, key1}, {23, " 100"}});
  TOPFSystem ps("Case9");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
  const std::vector<std::string> cards = {
      // GI with GI+, GA and TB: one governor.
      Card({{1, "GI"}, {4, key1}, {17, "  500"}}), Card({{1, "GI+"}, {4, key1}, {18, "  250"}}), ga, tb,
      // GI with GI+ and then an E card: no governor, the E card read.
      Card({{1, "GI"}, {4, key2}, {17, "  500"}}), Card({{1, "GI+"}, {4, key2}}), Card({{1, "EA"}, {4, key2}}),
      // SH without SH+: the SH stabilizer; SI without SI+: nothing, the SS card after it read.
      Card({{1, "SH"}, {4, key1}, {17, "  100"}}), Card({{1, "SI"}, {4, key2}}), Card({{1, "SS"}, {4, key2}}),
      // GW then its TW card: Tw/2 from columns 32-36.
      Card({{1, "GW"}, {4, key3}, {17, "  50.0"}}), Card({{1, "TW"}, {4, key3}, {22, "   -2"}, {32, " 1500"}}),
      // A TA card before its GS card.
      Card({{1, "TA"}, {4, key2}, {17, "  100"}}), Card({{1, "GS"}, {4, key2}, {17, "  50.0"}}),
      // GS with a turbine letter of no class: nothing, neither card unknown.
      Card({{1, "GS"}, {4, key3}}), Card({{1, "TD"}, {4, key3}}),
  };
  const TSwiReadResult result = Read(ps, cards);
  const TGen* g1 = ps.GetGenByBusAndID(1, "1");
  const TGen* g2 = ps.GetGenByBusAndID(2, "1");
  const TGen* g3 = ps.GetGenByBusAndID(3, "1");
  EXPECT_NE(g1->FindModelByType("BPA_GIGATB"), nullptr);
  EXPECT_EQ(g2->FindModelByType("BPA_GIGATB"), nullptr);
  EXPECT_NE(g2->FindModelByType("BPA_EA"), nullptr);
  EXPECT_NE(g1->FindModelByType("BPA_SH"), nullptr);
  EXPECT_EQ(g2->FindModelByType("BPA_SI"), nullptr);
  EXPECT_NE(g2->FindModelByType("BPA_SS"), nullptr);
  EXPECT_NE(g2->FindModelByType("BPA_GSTA"), nullptr);
  const TTSGenericObject* gw = g3->FindModelByType("BPA_GWTW");
  ASSERT_NE(gw, nullptr);
  EXPECT_DOUBLE_EQ(gw->GetParameterValue(7), 1.5);
  EXPECT_EQ(g3->GetTSModels()->Governors.GetCount(), 1);
  // GI, EA, SH, SS, GW, GS with TA.
  EXPECT_EQ(result.ValidCount, 6);
  EXPECT_TRUE(result.UnknownLines.empty());
  EXPECT_TRUE(result.DeviceNotFoundLines.empty());
}

// The deck's cards in its case: the closing counts and what each card class becomes.
TEST_F(SwiFileTest, BenchDeckReadsIntoItsCase) {
  TOPFSystem ps("bench");
  ASSERT_NO_FATAL_FAILURE(ReadBench(ps));
  TFileStringList lines;
  ASSERT_TRUE(lines.LoadFromFile(BpaData() + "/bench.swi"));
  TSwiReadResult result;
  ReadSwiFile(lines, "bench.swi", true, ps, result);
  // 266 MF and 156 FA cards; SOL and F1 name no generator; three text lines of no card class.
  // The GS cards are followed by TD cards, a turbine letter the GS governor does not take
  // (only TA, TB and TC): the pairs make no governor and are neither unknown nor counted.
  EXPECT_TRUE(log_.Has("Reading BPA SWI Data Format Case bench.swi"));
  EXPECT_TRUE(log_.Has("Done Reading Case.  Valid Objects: 422;  Unknown Lines: 3;  Device Not Found Lines: 2;  "
                       "Comment Lines: 0"));
  for (const std::string& line : result.UnknownLines)
    EXPECT_TRUE(line.rfind("GS", 0) != 0 && line.rfind("TD", 0) != 0) << line;
  ASSERT_EQ(result.DeviceNotFoundLines.size(), 2U);
  EXPECT_EQ(result.DeviceNotFoundLines[0].substr(0, 3), "SOL");
  EXPECT_EQ(result.DeviceNotFoundLines[1].substr(0, 2), "F1");

  // M with MF: a round-rotor machine (columns 61-63 hold 1.50, Xq differs from Xd) with the
  // M card's subtransient values.
  const TGen* gen = nullptr;
  for (const TBus* bus : ps.Buses())
    if (bus->GetName() == "BUS4") gen = bus->Generators().empty() ? nullptr : bus->Generators().front();
  ASSERT_NE(gen, nullptr);
  const auto* machine = dynamic_cast<const TGENCLSMachineModel*>(gen->FindModelByType("GENROE"));
  ASSERT_NE(machine, nullptr);
  EXPECT_FLOAT_EQ(machine->Values().Xdpp, 1.094F);
  EXPECT_FLOAT_EQ(machine->Values().Tdopp, 0.035F);
  EXPECT_EQ(gen->GetTSModels()->Machines.GetCount(), 1);
  int machines = 0;
  int exciters = 0;
  for (const TGen* g : ps.Gens()) {
    if (!g->GetTSModels()) continue;
    machines += g->GetTSModels()->Machines.GetCount();
    exciters += g->GetTSModels()->Exciters.GetCount();
    // The SP cards are in the output section: no stabilizer.
    EXPECT_EQ(g->GetTSModels()->Stabilizers.GetCount(), 0);
    EXPECT_EQ(g->GetTSModels()->Governors.GetCount(), 0);
  }
  EXPECT_EQ(machines, 266);
  EXPECT_EQ(exciters, 156);

  // FA with FZ: the same record as the family's card readers give.
  const TBus* bus26 = nullptr;
  for (const TBus* bus : ps.Buses())
    if (bus->GetName() == "BUS26") bus26 = bus;
  ASSERT_NE(bus26, nullptr);
  TGen* gen26 = bus26->Generators().front();
  const TTSGenericObject* fa = gen26->FindModelByType("BPA_FA");
  ASSERT_NE(fa, nullptr);
  {
    TOPFSystem other("bench");
    ASSERT_NO_FATAL_FAILURE(ReadBench(other));
    TGen* twin = nullptr;
    for (TBus* bus : other.Buses())
      if (bus->GetName() == "BUS26") twin = bus->Generators().front();
    std::string error;
    TBPAGenericExciter* direct = CreateBPAFExciterByCode(
        other, *twin, 'A', "FA BUS26    2301           0.06                    40.00 0.10 1.00-1.00-0.060.67", error);
    ASSERT_NE(direct, nullptr);
    direct->ReadBPAContinuationCard("FZ BUS26    2301 0.37 0.09 0.00 4.00 0.12 1.00 0.00 0.00 0.00 0.00 0.00 0.00",
                                    error);
    for (int k = 1; k <= fa->ModelClass().NumberOfAllParameters(); ++k)
      EXPECT_EQ(fa->GetParameterValue(k), direct->GetParameterValue(k)) << k;
  }

  // The LS pair: a solid fault on BUS303 - BUS310 circuit 1 at 0 s, opened at both ends at
  // 6 cycles.
  const TTSEventObjectVector& events = ps.TSSolution().Events();
  ASSERT_EQ(events.Count(), 2);
  EXPECT_EQ(events.Get(1)->Action, TTSEventAction::ImpedanceFault);
  EXPECT_DOUBLE_EQ(events.Get(1)->GetTime(), 0.0);
  EXPECT_EQ(events.Get(2)->Action, TTSEventAction::Open);
  EXPECT_EQ(events.Get(2)->SubOption, 0);
  EXPECT_NEAR(events.Get(2)->GetTime(), 0.1, 1e-6);
  const auto* branch = dynamic_cast<const TTRLine*>(events.Get(1)->Element);
  ASSERT_NE(branch, nullptr);
  EXPECT_EQ(branch->GetCircuit(), "1");

  // The FF card: 240 cycles at the case's 60 Hz.
  EXPECT_NEAR(ps.TSSolution().EndTimeSeconds(), 4.0, 1e-9);
  EXPECT_NEAR(ps.TSSolution().TimeStepCycles(), 1.0, 1e-9);

  // The output section: BUS303's voltage and frequency, every result of the six generators.
  for (const TBus* bus : ps.Buses()) {
    EXPECT_EQ(bus->GetResultSavingFlag(2239), bus->GetName() == "BUS303") << bus->GetName();
    EXPECT_EQ(bus->GetResultSavingFlag(2559), bus->GetName() == "BUS303");
  }
  int marked = 0;
  for (const TGen* g : ps.Gens())
    if (g->GetResultSavingFlag(2231)) {
      ++marked;
      for (const auto& [column, field] : kSwiGenOutputColumns) EXPECT_TRUE(g->GetResultSavingFlag(field)) << column;
    }
  EXPECT_EQ(marked, 6);
}

// The bench deck written back reads into a fresh copy of the case with the same models,
// parameters, events, zero-sequence data, marks and times.
TEST_F(SwiFileTest, BenchDeckWrittenBackReadsTheSame) {
  RegisterTSPlots();
  TOPFSystem ps("bench");
  ASSERT_NO_FATAL_FAILURE(ReadBench(ps));
  std::string error;
  ASSERT_TRUE(ReadSwiCaseFile(BpaData() + "/bench.swi", ps, error)) << error;
  const std::string deck = SwiDeckText(ps, "bench.swi", true);
  EXPECT_TRUE(log_.Has("Dynamics data written in BPA format to file: bench.swi"));
  TOPFSystem copy("bench");
  ASSERT_NO_FATAL_FAILURE(ReadBench(copy));
  TFileStringList lines;
  ASSERT_TRUE(lines.LoadFromText(deck, "written.swi"));
  TSwiReadResult result;
  ReadSwiFile(lines, "written.swi", true, copy, result);
  EXPECT_EQ(result.ValidCount, 422);
  // The LN cards of the generators without a machine model are no card class of the reader.
  int netted = 0;
  for (const TGen* gen : ps.Gens()) netted += gen->GetStatus() && !gen->FindModelByType("GENROE") ? 1 : 0;
  EXPECT_EQ(static_cast<int>(result.UnknownLines.size()), netted);
  for (const std::string& line : result.UnknownLines) EXPECT_EQ(line.substr(0, 3), "LN ");
  EXPECT_TRUE(result.DeviceNotFoundLines.empty());
  // The same deck again.
  EXPECT_EQ(SwiDeckText(copy, "bench.swi", false), deck);

  ASSERT_EQ(copy.Gens().size(), ps.Gens().size());
  for (std::size_t g = 0; g < ps.Gens().size(); ++g) {
    const TGen* a = ps.Gens()[g];
    const TGen* b = copy.Gens()[g];
    EXPECT_EQ(a->GetMVABase(), b->GetMVABase());
    for (const auto& [column, field] : kSwiGenOutputColumns) EXPECT_EQ(a->GetResultSavingFlag(field), b->GetResultSavingFlag(field));
    if (!a->GetTSModels()) continue;
    for (const TTSGenModelFamily family : {TTSGenModelFamily::Machine, TTSGenModelFamily::Exciter}) {
      const TTSGenericObjectList& la = a->GetTSModels()->Of(family);
      ASSERT_NE(b->GetTSModels(), nullptr);
      const TTSGenericObjectList& lb = b->GetTSModels()->Of(family);
      ASSERT_EQ(la.GetCount(), lb.GetCount());
      for (int i = 0; i < la.GetCount(); ++i) {
        ASSERT_EQ(la.GetItem(i)->ModelType(), lb.GetItem(i)->ModelType());
        for (int k = 1; k <= la.GetItem(i)->ModelClass().NumberOfAllParameters(); ++k)
          EXPECT_NEAR(la.GetItem(i)->GetParameterValue(k), lb.GetItem(i)->GetParameterValue(k),
                      1e-5 * (1 + std::fabs(la.GetItem(i)->GetParameterValue(k))))
              << la.GetItem(i)->ModelType() << " " << k;
      }
    }
  }
  const TTSEventObjectVector& ea = ps.TSSolution().Events();
  const TTSEventObjectVector& eb = copy.TSSolution().Events();
  ASSERT_EQ(ea.Count(), eb.Count());
  for (int i = 1; i <= ea.Count(); ++i) {
    EXPECT_EQ(ea.Get(i)->Action, eb.Get(i)->Action);
    EXPECT_EQ(ea.Get(i)->SubOption, eb.Get(i)->SubOption);
    EXPECT_NEAR(ea.Get(i)->GetTime(), eb.Get(i)->GetTime(), 1e-9);
    for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(ea.Get(i)->GetValue(k), eb.Get(i)->GetValue(k));
    EXPECT_EQ(ea.Get(i)->Element->whoAmI(0, 0), eb.Get(i)->Element->whoAmI(0, 0));
  }
  int sequenced = 0;
  for (const TTRLine *x = ps.FirstBranch(), *y = copy.FirstBranch(); x && y; x = x->NextBranch(), y = y->NextBranch()) {
    ASSERT_EQ(x->GetSequenceData() != nullptr, y->GetSequenceData() != nullptr);
    if (!x->GetSequenceData()) continue;
    ++sequenced;
    const TTRLineSequenceData& p = *x->GetSequenceData();
    const TTRLineSequenceData& q = *y->GetSequenceData();
    for (const auto& [u, v] : {std::pair{p.R0, q.R0}, {p.X0, q.X0}, {p.GFrom, q.GFrom}, {p.BFrom, q.BFrom},
                               {p.GTo, q.GTo}, {p.BTo, q.BTo}})
      EXPECT_NEAR(u, v, 1e-4 * (1 + std::fabs(u)));
  }
  EXPECT_GT(sequenced, 0);
  for (std::size_t i = 0; i < ps.Buses().size(); ++i)
    for (const auto& [column, field] : kSwiBusOutputColumns)
      EXPECT_EQ(ps.Buses()[i]->GetResultSavingFlag(field), copy.Buses()[i]->GetResultSavingFlag(field));
  EXPECT_NEAR(copy.TSSolution().EndTimeSeconds(), 4.0, 1e-9);
  // The deck's 7 flags with blank groups: BUS303's voltage and frequency and the eight fields
  // of each of the six generators in "BPA Group 0", written as the first group (the deck's B
  // card comes before its G cards, the writer's after them).
  std::vector<std::string> read = PlotSeriesTexts(ps);
  ASSERT_EQ(read.size(), 50U);
  for (std::string& text : read) text.replace(0, text.find(" / ", text.find(" / ") + 3), "BPA Group 1 / 1");
  std::vector<std::string> again = PlotSeriesTexts(copy);
  std::sort(read.begin(), read.end());
  std::sort(again.begin(), again.end());
  EXPECT_EQ(again, read);
}

// Damaged copies of the bench deck (fixed seed) are read to their end: every card is
// classified and counted, none crashes, and the closing message comes.
TEST_F(SwiFileTest, DamagedDecksAreReadToTheirEnd) {
  TFileStringList original;
  ASSERT_TRUE(original.LoadFromFile(BpaData() + "/bench.swi"));
  std::string text;
  for (std::int32_t i = 0; i < original.Count(); ++i) text += std::string(original.Strings(i)) + "\n";
  std::mt19937 random(170);
  TOPFSystem ps("bench");
  ASSERT_NO_FATAL_FAILURE(ReadBench(ps));
  int refusals = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::string damaged = test::DamageText(text, random);
    // A damaged number inside a card as well.
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, damaged.size() - 1)(random);
    if (damaged[at] != '\n') damaged[at] = "x-./9 "[round % 6];
    TFileStringList lines;
    ASSERT_TRUE(lines.LoadFromText(damaged, "damaged.swi"));
    log_.Clear();
    TSwiReadResult result;
    ReadSwiFile(lines, "damaged.swi", true, ps, result);
    EXPECT_TRUE(std::any_of(log_.lines.begin(), log_.lines.end(),
                            [](const std::string& line) { return line.rfind("Done Reading Case.", 0) == 0; }));
    // A repeated line adds at most one card.
    EXPECT_LE(result.ValidCount, 423);
    refusals += static_cast<int>(std::count_if(log_.lines.begin(), log_.lines.end(), [](const std::string& line) {
      return line.rfind("Error: damaged.swi, line ", 0) == 0;
    }));
  }
  // Some damaged numbers were refused, naming the file and the line.
  EXPECT_GT(refusals, 0);
}

}  // namespace swi_file_test
}  // namespace ky
