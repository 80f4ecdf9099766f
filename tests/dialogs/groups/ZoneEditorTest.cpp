// The zone dialogs' editor on the shared 240-bus case: the member list in bus order and the
// "None" row of an empty zone, the totals in the display power unit, and the move of chosen
// buses with its refusals.
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/groups/ZoneEditor.h"
#include "dialogs/Wecc240Case.h"
#include "network/buses/Bus.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"

namespace ky {
namespace zone_editor_test {

// Each test reads the case into its own ps_, so zones added or buses moved in one test are absent
// from the others.
class ZoneEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::ReadWecc240(ps_)); }
  // The power unit is static and would carry over into later tests, so it is put back to megawatts
  // here.
  void TearDown() override {
    std::string message;
    TTesEnvironmentOptions::setKiloOrMega(0, message);
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"wecc240"};
  test::TScriptedPort port_;
};

TEST_F(ZoneEditorTest, MembersInBusOrderAndAnEmptyZoneShowsNone) {
  const TZoneEntries e = LoadZoneEntries(ps_, 3);
  ASSERT_GE(e.Buses.size(), 2U);
  EXPECT_EQ(TrimBlank(e.Buses[0].Number), "1001");
  // Numbers are compared as integers, since as text "999" would sort after "1001". The strict
  // comparison also rules out a bus listed twice.
  for (std::size_t k = 1; k < e.Buses.size(); ++k)
    EXPECT_LT(std::stoi(e.Buses[k - 1].Number), std::stoi(e.Buses[k].Number));
  EXPECT_EQ(e.Buses.size(), ps_.GetZoneByNumber(3)->GetBusList().size());
  ASSERT_NE(ps_.AddZone(nullptr, 500, false, "EMPTY"), nullptr);
  const TZoneEntries empty = LoadZoneEntries(ps_, 500);
  // An empty zone still has one row, the "None" placeholder, so the row count alone does not tell
  // whether a zone has buses.
  ASSERT_EQ(empty.Buses.size(), 1U);
  EXPECT_EQ(empty.Buses[0].Number, "None");
  // A zone that does not exist is recognised by its blank number.
  EXPECT_TRUE(LoadZoneEntries(ps_, 4999).Number.empty());
}

TEST_F(ZoneEditorTest, TotalsInKilowattsAreAThousandTimesMegawatts) {
  const TZoneEntries mw = LoadZoneEntries(ps_, 3);
  std::string message;
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(1, message));
  const TZoneEntries kw = LoadZoneEntries(ps_, 3);
  ASSERT_GT(std::stod(mw.LoadMW), 0);
  for (auto field : {&TZoneEntries::LoadMW, &TZoneEntries::GenMW, &TZoneEntries::LoadMvar}) {
    SCOPED_TRACE(mw.*field);
    // The megawatt text is already rounded, and an error of 0.05 MW in it grows to 50 kW when
    // multiplied by 1000.
    EXPECT_NEAR(std::stod(kw.*field), 1000 * std::stod(mw.*field), 50.0);
  }
  EXPECT_EQ(mw.LossMW.substr(mw.LossMW.find('.')).size(), 3U);  // losses with two decimals
}

TEST_F(ZoneEditorTest, MovingBuses) {
  // Destinations outside 1 to 999, text that is no number and an empty selection are refused with
  // a message before any question. The last row is valid but declined, so no message is expected.
  struct TCase {
    const char* destination;
    std::vector<std::string> rows;
    int answer;  // -1: no question
    const char* message;
  } refused[] = {
      {"1000", {"1001"}, -1, "between 1 and 999"},
      {"0", {"1001"}, -1, "between 1 and 999"},
      {"x", {"1001"}, -1, "between 1 and 999"},
      {"77", {}, -1, "first select some buses"},
      {"77", {"1001"}, 0, nullptr},
  };
  for (const TCase& t : refused) {
    SCOPED_TRACE(t.destination);
    port_.messages.clear();
    if (t.answer >= 0) port_.script.push_back({"new zone numbered 77", t.answer});
    const TZoneMoveResult r = MoveBusesToZone(ps_, 3, t.rows, t.destination, "", port_);
    EXPECT_FALSE(r.Moved);
    // After a refusal the dialog stays on the zone it was showing.
    EXPECT_EQ(r.Shown, 3);
    if (t.message) {
      ASSERT_EQ(port_.messages.size(), 1U);
      EXPECT_NE(port_.messages[0].find(t.message), std::string::npos) << port_.messages[0];
    }
  }
  // Zone 77 was named in a declined question, so this shows that the zone is not created until the
  // answer is yes.
  EXPECT_EQ(ps_.GetZoneByNumber(77), nullptr);
  EXPECT_FALSE(ps_.GetModified());

  port_.script.push_back({"Move the 3 selected buses to a new zone numbered 77?", 1});
  // The question counts the three rows passed in, "None" included, but only the two real buses
  // move, as the size check on zone 77 confirms. The leading blanks in the numbers are accepted.
  TZoneMoveResult r = MoveBusesToZone(ps_, 3, {" 1001", " 1002", "None"}, "77", "NEWZONE", port_);
  EXPECT_TRUE(r.Moved);
  EXPECT_EQ(r.Shown, 77);
  ASSERT_NE(ps_.GetZoneByNumber(77), nullptr);
  EXPECT_EQ(TrimBlank(ps_.GetZoneByNumber(77)->GetName()), "NEWZONE");
  EXPECT_EQ(ps_.GetBusByNumber(1001)->GetZoneNum(), 77);
  EXPECT_EQ(ps_.GetBusByNumber(1002)->GetZone(), ps_.GetZoneByNumber(77));
  EXPECT_EQ(LoadZoneEntries(ps_, 77).Buses.size(), 2U);
  // Zone 3 already exists, so the question has a different wording from the one for a new zone.
  // Bus 1001 returns there while 1002 stays in 77.
  port_.script.push_back({"existing zone numbered 3", 1});
  r = MoveBusesToZone(ps_, 77, {"1001"}, "3", "", port_);
  EXPECT_TRUE(r.Moved);
  EXPECT_EQ(ps_.GetBusByNumber(1001)->GetZoneNum(), 3);

  EXPECT_TRUE(SaveZoneName(ps_, 77, "RENAMED"));
  EXPECT_EQ(ps_.GetZoneByNumber(77)->GetName(), "RENAMED");
  // Renaming a zone that does not exist returns false.
  EXPECT_FALSE(SaveZoneName(ps_, 4999, "X"));
}

}  // namespace zone_editor_test
}  // namespace ky
