// Participation factors from a participation factor file (header, blank lines, unknown units,
// malformed lines) and by the reserve rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"
#include "ui/MessageSink.h"

namespace ky {
namespace participation_factors_test {

// Units 1 at bus 1001 ALPHA and 2 at bus 1002 BETA, factors 1.
void Build(TPowerSystem& ps) {
  // The area and the zone come first because the buses refer to both by number 1.
  ps.AddArea(nullptr, 1, 0, 0, nullptr, 0, "A");
  ps.AddZone(nullptr, 1, false, "Z");
  for (auto [number, name] : {std::pair{1001, "ALPHA"}, std::pair{1002, "BETA"}})
    ps.InsertBus(new TBus(&ps, name, number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), true);
  for (auto [number, id] : {std::pair{1001, "1"}, std::pair{1002, "2"}}) {
    TBus* bus = ps.GetBusByNumber(number);
    // InsertGen returns an index, which GetGen turns back into the generator before it is linked
    // to its bus. The starting factor of 1 makes a unit that the file leaves alone easy to
    // recognise.
    BusAddGen(*bus, ps.GetGen(ps.InsertGen(new TGen(id, bus, 1, 0, 1, -1, 1, 1.0F, 0, 0.5F))))->SetParFac(0, 1);
  }
}

TEST(ParticipationFactorsTest, TheFileSetsTheFactorsItNamesUpToAMalformedLine) {
  struct TRow {
    const char* Name;
    const char* File;
    bool Read;
    float Alpha, Beta;
    const char* Message;  // part of the message shown, empty for none
  };
  // The rows give spaces around commas and exponents as valid, so 1.25e1 reads as 12.5. In the one
  // comma row unit 1 already has its 7 when the reading stops, and unit 2 keeps its 1 because its
  // line comes later.
  const TRow rows[] = {
      {"the example in numbers mode", "NUMBERS\n1001, 1, 0.5\n1002,2 ,1.25e1\n", true, 0.5F, 12.5F, ""},
      {"other words around the header, lines before it ignored", "made today\nbus NUMBERS follow\n1001,1,2\n", true,
       2, 1, ""},
      {"both words: names mode", "NUMBERS and NAMES\nALPHA, 1, 3\n", true, 3, 1, ""},
      {"a blank line is skipped", "NUMBERS\n1001, 1, 4\n\n   \n1002, 2, 5\n", true, 4, 5, ""},
      {"an unknown unit is skipped", "NUMBERS\n1003, 1, 9\n1002, 2, 6\n", true, 1, 6, ""},
      {"one comma ends the reading, the factors before it kept", "NUMBERS\n1001, 1, 7\n1001, 1\n1002, 2, 8\n",
       false, 7, 1, "\"1001, 1\""},
      {"no comma", "NUMBERS\n1001 1 7\n", false, 1, 1, "\"1001 1 7\""},
      {"a factor that is not a number", "NUMBERS\n1001, 1, 7x\n", false, 1, 1, "\"1001, 1, 7x\""},
      {"no header: nothing changes", "1001, 1, 9\n", false, 1, 1, ""},
  };
  test::TProgramCaptions captions;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TOPFSystem ps("factors");
    Build(ps);
    const std::filesystem::path path = test::UniqueTempPath("factors.txt");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << row.File;
    test::TQueuedAnswerSink messages;
    IKyMessageSink* previous = SetKyMessageSink(&messages);
    std::string error;
    const bool read = ps.ReadParticipationFactorFile(path.string(), false, error);
    // The sink is local to the loop body, so the previous one goes back before any check runs.
    SetKyMessageSink(previous);
    std::filesystem::remove(path);
    EXPECT_EQ(read, row.Read);
    EXPECT_FLOAT_EQ(ps.GetGenByBusAndID(1001, "1")->GetParFac(0), row.Alpha);
    EXPECT_FLOAT_EQ(ps.GetGenByBusAndID(1002, "2")->GetParFac(0), row.Beta);
    // A failed read shows exactly one box and a successful one shows none.
    EXPECT_EQ(messages.boxes.size(), row.Read ? 0U : 1U);
    // The row without a header also shows a box, but its text is not compared.
    if (*row.Message) {
      EXPECT_NE(error.find(row.Message), std::string::npos) << error;
    }
  }
}

TEST(ParticipationFactorsTest, TheReserveRuleIsNegativeAboveTheMaximum) {
  TOPFSystem ps("factors");
  Build(ps);
  // The factor is the maximum less the output, in MW. With 1.2 against a maximum of 1.0 per unit
  // on a base of 100 this gives -20, not a value cut off at 0; the other unit, at 0.5, gives 50.
  ps.GetGenByBusAndID(1002, "2")->SetMW(1.2F);
  ps.SetParticipationFactors(false, nullptr, 0, 0, 0, TPowerSystem::KyParFacReserve);
  EXPECT_NEAR(ps.GetGenByBusAndID(1001, "1")->GetParFac(0), 50, 1e-3);
  EXPECT_NEAR(ps.GetGenByBusAndID(1002, "2")->GetParFac(0), -20, 1e-3);
}

}  // namespace participation_factors_test
}  // namespace ky
