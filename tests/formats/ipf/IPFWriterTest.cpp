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

}  // namespace ipf_writer_test
}  // namespace ky
