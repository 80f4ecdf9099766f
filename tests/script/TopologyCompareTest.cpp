// The topology comparison with the base case: after a scripted change set the fifteen kinds
// count exactly what was added, removed and kept, removed records tell why, and the
// differences written as an auxiliary file turn the base case's file into the present case.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "case/basecase/BaseCase.h"
#include "case/OPFSystem.h"
#include "case/tools/TopologyCompare.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "files/TopologyDifferencesAux.h"
#include "grids/filters/FilterList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "objects/BCKyObject.h"
#include "objects/BasicObj.h"
#include "options/ApplicationOptions.h"
#include "script/ScriptCommands.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace topology_compare_test {

// Snapshots a small network as the base case, edits the live case by auxiliary text, and checks
// the comparison between the two. The order matters: load, store as base case, edit, link the base
// records to the edited case, then count. The difference text is next applied to a freshly loaded
// copy of the original network, and sets of plain keys taken from both cases must agree. The base
// case is global state reached through GetBaseCase, so the fixture clears it after each test.
const std::string kIeee14 = std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux";

using TBranchKey = std::tuple<int, int, std::string, bool>;

std::set<int> BusNumbers(const TPowerSystem& ps) {
  std::set<int> out;
  for (const TBus* bus : ps.Buses()) out.insert(bus->GetBusNum());
  return out;
}

std::set<TBranchKey> Branches(const TPowerSystem& ps) {
  std::set<TBranchKey> out;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    out.insert({b->GetFromBus()->GetBusNum(), b->GetToBus()->GetBusNum(), b->GetCircuit(),
                b->IsTransformer()});
  return out;
}

// The load ID is part of the key, so two loads at one bus stay two entries.
std::set<std::pair<int, std::string>> Loads(const TPowerSystem& ps) {
  std::set<std::pair<int, std::string>> out;
  for (const TBus* bus : ps.Buses())
    for (const TBusLoad* load : bus->Loads()) out.insert({bus->GetBusNum(), load->GetID()});
  return out;
}

class TopologyCompareTest : public ::testing::Test {
 protected:
  // Runs once, before the first test, because the tests read auxiliary data and run script
  // statements that rely on these registrations.
  static void SetUpTestSuite() {
    RegisterAllOptionClasses();
    RegisterFilterServices();
    RegisterAuxFileServices();
    RegisterScriptCommands();
  }
  // Passes no case because the test's own TOPFSystem objects are destroyed before TearDown runs,
  // while the global base case is still there.
  void TearDown() override { ClearBaseCase(nullptr, false); }

  // A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
  void Load(TPowerSystem& ps, const std::string& fileName) {
    TKyGenericDataModel* model = &ps;
    std::string error;
    ASSERT_TRUE(LoadAuxFile(fileName, model, KyAuxFileKindAux, &log_, error)) << error;
  }
  void Run(TPowerSystem& ps, const std::string& text) {
    TKyGenericDataModel* model = &ps;
    std::string error;
    ASSERT_TRUE(LoadAuxDataText(text, model, error, &log_)) << error << "\n" << text;
  }

  // Collects the messages of the loads; failures are reported through the error text instead.
  test::TRecordingLog log_;
};

TEST_F(TopologyCompareTest, ChangeSetCountsAndItsAuxFileRebuildsThePresentCase) {
  TOPFSystem present("present");
  Load(present, kIeee14);
  SetPresentAsBaseCase(present, KyBaseCaseKeyPrimary);
  // Bus 14 goes with its load and branches, a second circuit joins 2 and 5, the line from 1
  // to 2 becomes a transformer and the transformer from 5 to 6 a line.
  Run(present, R"(SCRIPT
{
SetData(Bus, [BusNum Selected], [14 YES]);
Delete(Bus, SELECTED);
SetData(Branch, [BusNum BusNum:1 LineCircuit LineXfmr], [1 2 1 YES]);
SetData(Branch, [BusNum BusNum:1 LineCircuit LineXfmr], [5 6 1 NO]);
}
DATA (Branch, [BusNum BusNum:1 LineCircuit LineStatus LineR LineX LineC LineAMVA LineAMVA:1 LineAMVA:2], AUXDEF, CREATE)
{
2 5 "2" "Closed" 0.01 0.05 0.02 100 110 120
}
)");
  TPSBaseCase* bc = GetBaseCase();
  ASSERT_NE(bc, nullptr);
  // Linking comes after the edits, so the base records are matched against the case as it now
  // stands.
  bc->LinkToCase(present);

  const auto counts = CountTopologyDifferences(present, bc);
  struct Row {
    int kind;
    int added, removed, both;
  };
  // Removed plus both gives the base case's count, added plus both the present one's: 2 + 18 = 20
  // branches before, 1 + 18 = 19 now. The two converted branches stay in both as branches, yet
  // count as one added and one removed transformer.
  const Row rows[] = {
      {KyTopoBuses, 0, 1, 13},       {KyTopoLoads, 0, 1, 10},  {KyTopoSwitchedShunts, 0, 0, 0},
      {KyTopoGenerators, 0, 0, 5},   {KyTopoBranches, 1, 2, 18}, {KyTopoDCLines, 0, 0, 0},
      {KyTopoAreas, 0, 0, 1},        {KyTopoZones, 0, 0, 1},   {KyTopoSuperAreas, 0, 0, 0},
      {KyTopoTransformers, 1, 1, 2}, {KyTopoInterfaces, 0, 0, 0}, {KyTopoInjectionGroups, 0, 0, 0},
      {KyTopoSubstations, 0, 0, 0},  {KyTopoNomograms, 0, 0, 0}, {KyTopoMTDCRecords, 0, 0, 0},
  };
  for (const Row& r : rows) {
    const TTopologyCounts& c = counts[static_cast<std::size_t>(r.kind)];
    EXPECT_EQ(c.Added, r.added) << TopologyKindCaption(r.kind);
    EXPECT_EQ(c.Removed, r.removed) << TopologyKindCaption(r.kind);
    EXPECT_EQ(c.Both, r.both) << TopologyKindCaption(r.kind);
  }
  // Gives "none" for an index past the end, so a missing record fails the comparison instead of
  // reading out of range.
  auto status = [&](int kind, std::size_t index) {
    const auto records = TopologyRemovedRecords(bc, kind);
    return index < records.size() ? static_cast<TBCKyObject*>(records[index])->GetLinkStatusText()
                                  : std::string("none");
  };
  EXPECT_EQ(status(KyTopoBuses, 0), "No Bus");
  // Bus 14 is the to end of the removed branch.
  EXPECT_EQ(status(KyTopoBranches, 0), "No To Bus");
  // The branch from 5 to 6 still exists, only no longer as a transformer.
  EXPECT_EQ(status(KyTopoTransformers, 0), "No XFMR on Branch");
  // With true only the added transformer comes back, not the two found in both cases.
  const auto added = TopologyPresentElements(present, KyTopoTransformers, true);
  ASSERT_EQ(added.size(), 1U);
  EXPECT_EQ(static_cast<TTRLine*>(added[0])->GetFromBus()->GetBusNum(), 1);

  // The file of every difference, loaded onto the base case's file, gives the present case.
  // Keyed by numbers, then by names.
  for (const bool byName : {false, true}) {
    std::ostringstream text;
    std::string error;
    TTopologyAuxChoice choice;
    choice.ByName = byName;
    ASSERT_TRUE(WriteTopologyDifferencesAux(present, text, choice, error)) << error;
    // The removed bus by its key.
    EXPECT_NE(text.str().find(byName ? "\"Bus 14    LV_138\" \"YES\"" : "\"14\" \"YES\""), std::string::npos)
        << text.str().substr(0, 2000);
    // Built anew in each pass, so the text by names is not applied to a case already changed by
    // numbers.
    TOPFSystem rebuilt("rebuilt");
    Load(rebuilt, kIeee14);
    Run(rebuilt, text.str());
    EXPECT_EQ(BusNumbers(rebuilt), BusNumbers(present)) << byName;
    EXPECT_EQ(Branches(rebuilt), Branches(present)) << byName;
    EXPECT_EQ(Loads(rebuilt), Loads(present)) << byName;
    EXPECT_EQ(rebuilt.GenCount(), present.GenCount()) << byName;
  }
  EXPECT_EQ(KeyIdentifierChoice.load(), KyKeyIdentifierPrimary);  // put back
}

TEST_F(TopologyCompareTest, WithoutChangesNothingIsAddedOrRemoved) {
  TOPFSystem present("present");
  Load(present, kIeee14);
  // Uses the secondary key, where the other test uses the primary one, so linking is tried with
  // both.
  SetPresentAsBaseCase(present, KyBaseCaseKeySecondary);
  GetBaseCase()->LinkToCase(present);
  for (const TTopologyCounts& c : CountTopologyDifferences(present, GetBaseCase())) {
    EXPECT_EQ(c.Added, 0);
    EXPECT_EQ(c.Removed, 0);
  }
  // Only removed records asked for: nothing to write.
  std::ostringstream text;
  std::string error;
  TTopologyAuxChoice removedOnly;
  removedOnly.Added = removedOnly.InBoth = false;
  ASSERT_TRUE(WriteTopologyDifferencesAux(present, text, removedOnly, error));
  // Not even a header or an empty section may be written.
  EXPECT_TRUE(text.str().empty()) << text.str();
}

}  // namespace topology_compare_test
}  // namespace ky
