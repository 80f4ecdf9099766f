// Shared by the IPF tests: cards built column by column, the shuffled fixture deck and
// reading and writing through texts.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "case/OPFSystem.h"
#include "formats/ieee/IEEECaseFixtures.h"
#include "formats/ipf/IPFFormat.h"
#include "foundation/FileStringList.h"

namespace ky::test {

// A card with each text at its 1-based column.
inline std::string Card(std::initializer_list<std::pair<int, std::string>> fields) {
  std::string card;
  for (const auto& [column, text] : fields) {
    const auto at = static_cast<std::size_t>(column - 1);
    if (card.size() < at + text.size()) card.resize(at + text.size(), ' ');
    card.replace(at, text.size(), text);
  }
  return card;
}

// A deck whose cards stand out of order: branches before buses, the MVA base last, a
// dotted line, a comment card and a blank line. Zones 10, 17 and 30 are named by no area
// card; the DC buses R1DC and I1DC join RAC and IAC through converter transformers.
inline std::string ShuffledDeck() {
  const auto bus = [](const std::string& type, const std::string& name, const std::string& kV, const std::string& zone) {
    return Card({{1, type}, {7, name}, {15, kV}, {19, zone}});
  };
  std::string deck;
  const auto add = [&](const std::string& card) { deck += card + "\n"; };
  add("( a comment card )");
  add(Card({{1, "L"}, {7, "A1"}, {15, " 230"}, {20, "B2"}, {28, " 230"}, {34, " 500"}, {39, "00500"}, {45, "05000"}, {57, "01250"}}));
  add(Card({{1, "T"}, {7, "A1"}, {15, " 230"}, {20, "A1"}, {28, " 115"}, {45, "10000"}, {63, "23600"}, {68, "11500"}}));
  add(Card({{1, "L"}, {7, "B2"}, {15, " 230"}, {20, "Q1"}, {28, " 230"}, {45, "01000"}}));
  add(Card({{1, "L"}, {7, "Q1"}, {15, " 230"}, {20, "H1"}, {28, " 230"}, {45, "01000"}}));
  add(Card({{1, "L"}, {7, "B2"}, {15, " 230"}, {20, "C1"}, {28, " 230"}, {45, "01000"}}));
  add("." + Card({{1, "L"}, {7, "H1"}, {15, " 230"}, {20, "C1"}, {28, " 230"}, {45, "01000"}}));
  add(Card({{1, "T"}, {7, "RAC"}, {15, " 230"}, {20, "R1DC"}, {28, " 500"}, {45, "01000"}, {63, "23000"}, {68, "50000"}}));
  add(Card({{1, "T"}, {7, "IAC"}, {15, " 230"}, {20, "I1DC"}, {28, " 500"}, {45, "01000"}, {63, "23000"}, {68, "50000"}}));
  add(Card({{1, "LD"}, {7, "R1DC"}, {15, " 500"}, {20, "I1DC"}, {28, " 500"}, {34, "1000"}, {38, "  5.00"}, {56, "R"},
            {57, "01000"}, {62, "05000"}, {67, "0150"}, {71, "0170"}}));
  add("");
  add(bus("B ", "RAC", " 230", "30"));
  add(bus("B ", "IAC", " 230", "30"));
  add(Card({{1, "BD"}, {7, "R1DC"}, {15, " 500"}, {19, "30"}, {24, " 2"}, {31, "  5.0"}, {36, " 90.0"}}));
  add(Card({{1, "BD"}, {7, "I1DC"}, {15, " 500"}, {19, "30"}, {24, " 2"}, {31, "  5.0"}, {36, " 90.0"}}));
  add(Card({{1, "B "}, {7, "B2"}, {15, " 230"}, {19, "10"}, {21, "  50."}, {26, "  10."}}));
  add(bus("B ", "A1", " 115", "10"));
  add(bus("B ", "A1", " 230", "10"));
  add(Card({{1, "BQ"}, {7, "Q1"}, {15, " 230"}, {19, "17"}, {39, " 100"}, {43, "   50"}, {48, "   50"}, {53, "  -50"}}));
  add(Card({{1, "BQ"}, {7, "H1"}, {15, " 230"}, {19, "10"}, {39, " 100"}, {48, "   50"}, {53, "  -50"}, {58, "1050"}}));
  add(bus("B ", "C1", " 230", "20"));
  add(Card({{1, "A"}, {4, "AREA1"}, {35, "20"}}));
  add("/MVABASE=100.0\\");
  return deck;
}

// The IEEE fixture (captions, recording log, message sink, MVA base restored) and a look
// into the log.
class IPFCaseTest : public IEEECaseTest {
 protected:
  bool Logged(const std::string& text) const {
    for (const std::string& line : log_.lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

// Reads the text as a deck named Name into the case; the warnings counted.
inline int ReadDeck(const std::string& text, TPowerSystem& ps, IKyLogSink* log, const std::string& name = "deck.net") {
  TFileStringList lines;
  EXPECT_TRUE(lines.LoadFromText(text, name));
  TIPFReadResult result;
  ReadIPFCards(lines, ps, log, result);
  return result.Warnings;
}

inline std::string WriteDeck(TPowerSystem& ps, IKyLogSink* log) {
  std::ostringstream out;
  std::string error;
  EXPECT_TRUE(WriteIPFCards(out, ps, log, error)) << error;
  return out.str();
}

// The card of the deck whose columns From.. begin with Start.
inline std::string FindCard(const std::string& deck, const std::string& start) {
  std::istringstream in(deck);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(start, 0) == 0) return line;
  return {};
}

}  // namespace ky::test
