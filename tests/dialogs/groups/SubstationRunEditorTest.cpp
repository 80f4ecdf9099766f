// The run-mode substation dialog's editor on the shared 240-bus case with three substations
// made for the test: the totals and bus facts against sums over the member buses, the
// kilowatt unit, stepping and finding through the substation list, and the write-back of
// name, ID and position with its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "dialogs/groups/SubstationRunEditor.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Substation.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"

namespace ky {
namespace substation_run_editor_test {

// Holds one prepared case for the tests that can share it. Build is static and takes the case as a
// parameter so that the write-back test can also prepare a separate case for each row.
class SubstationRunEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(ps_, members_); }
  // Substation 10 holds the first generator bus and the first two load buses; 20 and 30 the
  // first and the second bus of the table.
  static void Build(TOPFSystem& ps, std::vector<TBus*>& members) {
    // The ASSERT_ macros return from the enclosing function, which therefore has to return void;
    // the members come back through the reference parameter.
    ASSERT_TRUE(test::ReadWecc240(ps));
    // The empty() test stops the search after one generator bus. The first two buses of the table
    // are passed over because they go to substations 20 and 30 below.
    for (TBus* bus : ps.Buses())
      if (members.empty() && bus->HasGens() && bus != ps.Buses()[0] && bus != ps.Buses()[1]) members.push_back(bus);
    // Requiring a bus without generators keeps the bus already taken from being added twice.
    for (TBus* bus : ps.Buses())
      if (members.size() < 3 && !bus->HasGens() && !bus->Loads().empty() && bus != ps.Buses()[0] &&
          bus != ps.Buses()[1])
        members.push_back(bus);
    ASSERT_EQ(members.size(), 3U);
    TSubstation* north = ps.AddSubstation(nullptr, 10, "N10", "North");
    for (TBus* bus : members) ps.SetBusSubstation(bus, north, TPowerSystem::KyEmptiedSubstationKeep);
    ps.SetBusSubstation(ps.Buses()[0], ps.AddSubstation(nullptr, 20, "M20", "Middle"),
                        TPowerSystem::KyEmptiedSubstationKeep);
    ps.SetBusSubstation(ps.Buses()[1], ps.AddSubstation(nullptr, 30, "S30", "South"),
                        TPowerSystem::KyEmptiedSubstationKeep);
    // Building the substations is itself an edit, so the flag is cleared here; a later
    // GetModified() then reports only what the test did.
    ps.SetModified(false);
  }
  // The power unit is a static option that outlives the fixture, so it goes back to 0, megawatts,
  // even when a test stops early.
  void TearDown() override {
    std::string message;
    TTesEnvironmentOptions::setKiloOrMega(0, message);
  }
  static TSubstation* Sub(const TPowerSystem& ps, int number) {
    int index = 0;
    return ps.GetSubstationByNumber(number, index);
  }
  // Writes the substation records out as text, so two snapshots can be compared to show that no
  // written field changed.
  std::string Aux() { return test::WriteFullPrecisionSections(ps_, 0, TKyClassList{&TSubstation::StaticClass()}); }

  test::TProgramCaptions captions_;
  TOPFSystem ps_{"wecc240"};
  std::vector<TBus*> members_;
};

TEST_F(SubstationRunEditorTest, TheInformationPageAddsUpTheMemberBuses) {
  // minKV starts far above any real voltage so that the first bus replaces it.
  double load = 0, gen = 0, agcUp = 0, maxKV = 0, minKV = 1e9, maxPU = 0;
  for (const TBus* bus : members_) {
    // A load that is out of service counts as zero.
    for (const TBusLoad* l : bus->Loads()) load += l->GetStatus() ? l->GetMW(false) : 0;
    for (const TGen* g : bus->Generators())
      if (g->GetStatus()) {
        gen += g->GetMW(false);
        // Room to raise output counts only for units in service, on AGC and with a nonzero
        // participation factor. A unit at 0.6 per unit with a maximum of 1.0 adds 0.4, shown as 40
        // MW.
        if (g->GetAGC() && g->GetParFac(0) != 0) agcUp += g->GetMWMax() - g->GetMW(false);
      }
    maxKV = std::max(maxKV, static_cast<double>(bus->GetNomVolt()));
    minKV = std::min(minKV, static_cast<double>(bus->GetNomVolt()));
    maxPU = std::max(maxPU, bus->GetVoltPU());
  }
  // Without these two checks, members with no load or generation would let the comparisons below
  // pass on zeros.
  ASSERT_GT(load, 0);
  ASSERT_GT(gen, 0);
  TLoadedTexts loaded;
  const TSubstationRunEntries e = LoadSubstationRunEntries(ps_, 10, loaded);
  ASSERT_TRUE(e.Shown);
  EXPECT_EQ(e.Text("cbSubNumber"), "  10");
  EXPECT_EQ(e.Text("cbSubName"), "North");
  EXPECT_EQ(e.Text("cbSubID"), "N10");
  // The sums are per unit, and the factor 100 turns them into megawatts. The tolerance of 0.051
  // allows for a text rounded to one decimal.
  EXPECT_NEAR(std::stod(e.Text("LoadMW")), 100 * load, 0.051);
  EXPECT_NEAR(std::stod(e.Text("GenMW")), 100 * gen, 0.051);
  EXPECT_NEAR(std::stod(e.Text("GenMWUp")), 100 * agcUp, 0.051);
  EXPECT_EQ(e.Text("NBuses"), "3");
  EXPECT_EQ(e.Text("NDeadBuses"), "0");
  EXPECT_NEAR(std::stod(e.Text("MaxNomKV")), maxKV, 0.005);
  EXPECT_NEAR(std::stod(e.Text("MinNomKV")), minKV, 0.005);
  EXPECT_NEAR(std::stod(e.Text("MaxPUVolt")), maxPU, 0.00005);
  // The substring starts at the decimal point, so a length of 3 is the point plus two digits.
  EXPECT_EQ(e.Text("LossMW").substr(e.Text("LossMW").find('.')).size(), 3U);  // losses with two decimals
  EXPECT_EQ(e.Text("txtLatitude"), "");  // an unknown position is blank
  EXPECT_EQ(e.Text("txtLongitude"), "");

  Sub(ps_, 10)->SetLatitude(45.25);
  EXPECT_EQ(LoadSubstationRunEntries(ps_, 10, loaded).Text("txtLatitude"), "45.250000000000");
  std::string message;
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(1, message));
  // 100 for megawatts times 1000 for kilowatts. The tolerance of 50 kW equals the 0.05 MW allowed
  // above.
  EXPECT_NEAR(std::stod(LoadSubstationRunEntries(ps_, 10, loaded).Text("LoadMW")), 100000 * load, 50.0);
  EXPECT_FALSE(LoadSubstationRunEntries(ps_, 11, loaded).Shown);
}

TEST_F(SubstationRunEditorTest, StepsStopAtTheEndsOfTheListAndFindsNameNumberNameOrID) {
  // The list runs 10, 20, 30. A step past either end, or from a number that is not in the list,
  // gives no value instead of wrapping round.
  EXPECT_EQ(StepSubstation(ps_, 10, 1), 20);
  EXPECT_EQ(StepSubstation(ps_, 20, -1), 10);
  EXPECT_EQ(StepSubstation(ps_, 10, -1), std::nullopt);  // the first: a beep
  EXPECT_EQ(StepSubstation(ps_, 30, 1), std::nullopt);   // the last
  EXPECT_EQ(StepSubstation(ps_, 11, 1), std::nullopt);
  // The rows show that blanks around the text are ignored and that names and IDs match regardless
  // of case. Text that is no number finds nothing and does not fail.
  const struct {
    TSubstationKey key;
    const char* text;
    std::optional<int> found;
  } finds[] = {{TSubstationKey::Number, " 20 ", 20},   {TSubstationKey::Number, "abc", std::nullopt},
               {TSubstationKey::Number, "11", std::nullopt}, {TSubstationKey::Name, " south ", 30},
               {TSubstationKey::Name, "Nowhere", std::nullopt}, {TSubstationKey::ID, "m20", 20},
               {TSubstationKey::ID, "X", std::nullopt}};
  for (const auto& f : finds) {
    SCOPED_TRACE(f.text);
    EXPECT_EQ(FindSubstationByText(ps_, f.key, f.text), f.found);
  }
}

TEST_F(SubstationRunEditorTest, TheWriteBackWritesOnlyEditedTextsAndRefusesABlankName) {
  const std::string longName(300, 'L');
  std::string accented;  // two bytes a character: the cut keeps 127 of them
  for (int i = 0; i < 300; ++i) accented += "\xC3\xA9";
  // 300 characters of two bytes make 600 bytes. A cut at 255 would split the 128th character, so
  // 254 bytes remain. The string needs a name of its own because the table below keeps its c_str()
  // pointer.
  const std::string accentedCut = accented.substr(0, 254);
  // A null name stands for the long plain name cut to 255 bytes. Latitude 100 and longitude 200
  // are what a substation without a position returns; both lie outside the real ranges of 90 and
  // 180.
  const struct TCase {
    const char* what;
    TSubstationRunEdits edits;
    bool saved;
    const char *name, *id;
    double latitude, longitude;
    const char* datum;
    bool modified;
  } cases[] = {
      {"nothing edited", {"North", "N10", true, {"", "", ""}}, true, "North", "N10", 100, 200, "", false},
      {"name and ID", {"Harbor", "H1", true, {"", "", ""}}, true, "Harbor", "H1", 100, 200, "", true},
      {"a blank name writes nothing", {"  ", "H1", true, {"45", "", ""}}, false, "North", "N10", 100, 200, "", false},
      {"position", {"North", "N10", true, {"45.25", "-120.5", "WGS84"}}, true, "North", "N10", 45.25, -120.5, "WGS84",
       true},
      {"no coordinate keeps the stored one", {"North", "N10", true, {"abc", "x", ""}}, true, "North", "N10", 100, 200,
       "", false},
      {"the page hidden", {"North", "N10", false, {"45", "-120", "D"}}, true, "North", "N10", 100, 200, "", false},
      {"a long name", {longName, "N10", true, {"", "", ""}}, true, nullptr, "N10", 100, 200, "", true},
      {"a long name is cut between characters", {accented, "N10", true, {"", "", ""}}, true, accentedCut.c_str(), "N10",
       100, 200, "", true},
  };
  // Each row saves into a newly built case, so neither the edits nor the modified flag of one row
  // can affect the next.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TOPFSystem ps{"wecc240"};
    std::vector<TBus*> members;
    Build(ps, members);
    TLoadedTexts loaded;
    // The load must come before the save: it fills the loaded texts, against which the save tells
    // edited entries from untouched ones.
    LoadSubstationRunEntries(ps, 10, loaded);
    EXPECT_EQ(SaveSubstationRunEntries(ps, 10, c.edits, loaded), c.saved);
    const TSubstation* sub = Sub(ps, 10);
    EXPECT_EQ(sub->GetName(), c.name ? std::string(c.name) : longName.substr(0, 255));
    EXPECT_EQ(sub->GetSubID(), c.id);
    EXPECT_DOUBLE_EQ(sub->GetLatitude(), c.latitude);
    EXPECT_DOUBLE_EQ(sub->GetLongitude(), c.longitude);
    EXPECT_EQ(sub->GetDatum(), c.datum);
    // A save can succeed and still leave the case unmodified, as when nothing was edited, the
    // coordinates are unreadable or the position page is hidden.
    EXPECT_EQ(ps.GetModified(), c.modified);
  }
  // The stored base case view writes nothing.
  TLoadedTexts loaded;
  LoadSubstationRunEntries(ps_, 10, loaded);
  const std::string before = Aux();
  // In base case mode the save reports success but must store nothing. Present mode is restored
  // before the second snapshot so that both are taken in the same mode.
  ps_.SetModelMode(KyModelModeBaseCase, false);
  EXPECT_TRUE(SaveSubstationRunEntries(ps_, 10, {"Harbor", "H1", true, {"45", "-120", "D"}}, loaded));
  ps_.SetModelMode(KyModelModePresent, false);
  EXPECT_EQ(Aux(), before);
}

}  // namespace substation_run_editor_test
}  // namespace ky
