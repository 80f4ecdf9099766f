// What the case refreshes at the end of a batch of changes (an auxiliary file's DATA
// section, a script's SetData, the automation interface's ChangeParameters methods): the loss
// summaries of the areas, super areas and islands of the buses changed, the topology groups
// after a switched branch, and the entered voltages that outlive the batch. Each is checked
// against a fresh computation of the same values over the changed case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/AutomationCalls.h"
#include "app/shell/AppStartup.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "case/TopologyGroups.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "network/groups/SuperArea.h"
#include "objects/KyDataModelHolder.h"
#include "powerflow/RealTimePopulation.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace change_batch_test {

namespace fs = std::filesystem;
using V = TKyVariant;

V S(const std::string& text) { return V::FromText(text); }
V Texts(std::vector<std::string> texts) { return V::FromTexts(texts, 0); }
V Rows(std::vector<V> rows) { return V::FromArray(std::move(rows), 0); }

// The 14-bus example in three areas (1 to 8 in area 1, 9 to 11 in area 2, 12 to 14 in area
// 3), areas 1 and 2 in super area "Pool"; bus 15 on a line from bus 14, bus 16 on a line
// from bus 13 and behind a closed breaker from bus 15.
constexpr const char* kThreeAreas = R"(DATA (Bus, [BusNum, BusName, BusNomVolt, AreaNum, ZoneNum], AUXDEF, CREATE)
{
 9 "Bus 9" 138 2 1
 10 "Bus 10" 138 2 1
 11 "Bus 11" 138 2 1
 12 "Bus 12" 138 3 1
 13 "Bus 13" 138 3 1
 14 "Bus 14" 138 3 1
 15 "Bus 15" 138 3 1
 16 "Bus 16" 138 3 1
}
DATA (Branch, [BusNum, BusNum:1, LineCircuit, LineStatus, LineR, LineX, LineC, LineAMVA, LineAMVA:1, LineAMVA:2, BranchDeviceType], AUXDEF, CREATE)
{
 14 15 "1" "Closed" 0.01 0.05 0 100 100 100 "Line"
 13 16 "1" "Closed" 0.01 0.05 0 100 100 100 "Line"
 15 16 "1" "Closed" 0 0 0 100 100 100 "Breaker"
}
)";

class ChangeBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    folder_ = test::UniqueTempPath("change_batch");
    fs::create_directories(folder_);
    program_ = std::make_unique<TKyProgram>();
    program_->Session().SetCurrentFolder(folder_.string());
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "ieee14.aux", folder_ / "ieee14.aux");
    std::string error;
    ASSERT_TRUE(program_->Session().OpenCaseFile("ieee14.aux", 17, true, error)) << error;
    program_->Modes().EnterEditMode();
    Aux(kThreeAreas);
    program_->Modes().EnterRunMode();
    ASSERT_EQ(Error("RunScriptCommand", {S("SolvePowerFlow")}), "");
    TPowerSystem& ps = Case();
    TSuperArea* pool = ps.AddSuperArea(new TSuperArea(&ps, "Pool"));
    pool->AddArea(ps.GetAreaByNumber(1));
    pool->AddArea(ps.GetAreaByNumber(2));
    ps.UpdateLossFractions();
    ps.DetermineTopologyGroups(false, false);
    ps.ClearChangeMarks();
  }
  void TearDown() override {
    program_.reset();
    test::ResetScriptCaseState();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  TPowerSystem& Case() { return *program_->Session().Case(); }
  V Call(const std::string& member, std::vector<V> arguments) {
    return test::AutomationCall(*program_, member, std::move(arguments));
  }
  std::string Error(const std::string& member, std::vector<V> arguments) {
    return test::AutomationError(*program_, member, std::move(arguments));
  }
  // An auxiliary file read into the open case, as a user's ProcessAuxFile reads it.
  void Aux(const std::string& text) {
    const fs::path file = folder_ / "change.aux";
    std::ofstream(file) << text;
    ASSERT_EQ(Error("ProcessAuxFile", {S(file.string())}), "");
  }

  // The loss summaries the case holds: every area's, super area's and island's, in order.
  std::vector<double> Summaries() {
    std::vector<double> values;
    TPowerSystem& ps = Case();
    for (int i = 1; i <= ps.AreaCount(); ++i) values.push_back(ps.GetArea(i)->GetLossRatio());
    for (int i = 0; i < ps.SuperAreaCount(); ++i) values.push_back(ps.GetSuperArea(i)->GetLossRatio());
    for (TIsland* island = ps.FirstIsland(); island; island = island->NextIsland)
      values.push_back(island->LossFraction);
    return values;
  }

  test::TProgramCaptions captions_;
  test::TQueuedAnswerSinkScope answers_;
  fs::path folder_;
  std::unique_ptr<TKyProgram> program_;
};

// Moving a bus to another area, by each road a batch of changes takes: every summary the
// case keeps afterwards is either marked unknown or what a fresh computation over the moved
// case gives; those of the two areas and of their super area are unknown, area 3's stays.
TEST_F(ChangeBatchTest, AfterABusMovesEverySummaryKeptAgreesWithAFreshComputation) {
  const std::vector<double> before = Summaries();
  ASSERT_EQ(before.size(), 5u);  // three areas, one super area, one island
  for (double value : before) ASSERT_GT(value, -0.5);
  const struct {
    const char* road;
    std::function<void()> change;
  } roads[] = {
      {"DATA section", [&] { Aux("DATA (Bus, [BusNum, AreaNum], AUXDEF)\n{\n 4 2\n}\n"); }},
      {"SetData", [&] { ASSERT_EQ(Error("RunScriptCommand", {S("SetData(Bus, [BusNum, AreaNum], [4, 2])")}), ""); }},
      {"ChangeParameters",
       [&] {
         ASSERT_EQ(Error("ChangeParametersSingleElement", {S("Bus"), Texts({"BusNum", "AreaNum"}), Texts({"4", "2"})}), "");
       }},
      {"ChangeParametersMultipleElement",
       [&] {
         ASSERT_EQ(Error("ChangeParametersMultipleElement",
                         {S("Bus"), Texts({"BusNum", "AreaNum"}), Rows({Texts({"4", "2"}), Texts({"5", "2"})})}),
                   "");
       }},
  };
  bool first = true;
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    road.change();
    ASSERT_EQ(Case().GetBusByNumber(4)->GetAreaNum(), 2);
    const std::vector<double> kept = Summaries();
    Case().UpdateLossFractions();
    const std::vector<double> fresh = Summaries();
    ASSERT_EQ(kept.size(), fresh.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
      SCOPED_TRACE(i);
      if (kept[i] > -0.5) {
        EXPECT_NEAR(kept[i], fresh[i], 1e-12);
      }
    }
    EXPECT_LT(kept[0], -0.5);  // area 1
    EXPECT_LT(kept[1], -0.5);  // area 2
    EXPECT_NEAR(kept[2], before[2], 1e-12);  // area 3, untouched
    EXPECT_LT(kept[3], -0.5);  // Pool
    EXPECT_LT(kept[4], -0.5);  // the island of the moved bus
    EXPECT_FALSE(Case().GetBusByNumber(4)->GetChangeBit());
    EXPECT_TRUE(answers_.sink.boxes.empty());
  }
}

// The superbuses of the case as sets of bus numbers, in a stable order.
std::set<std::set<int>> SuperbusMembers(TPowerSystem& ps) {
  std::set<std::set<int>> groups;
  TSuperbusList& list = ps.Superbuses();
  for (int i = 0; i < list.Count(); ++i) {
    std::set<int> numbers;
    for (const TBus* bus : list.Items(i)->Buses()) numbers.insert(bus->GetBusNum());
    groups.insert(numbers);
  }
  return groups;
}

// A batch that opens the breaker forms the topology groups again: they are the ones a fresh
// determination gives, with 15 and 16 apart; a batch that switches nothing leaves the groups
// (the same objects) as they were.
TEST_F(ChangeBatchTest, ASwitchedBranchFormsTheTopologyGroupsAgainAndOtherChangesLeaveThem) {
  TPowerSystem& ps = Case();
  const TSuperbus* joined = ps.Superbuses().GroupOf(ps.GetBusByNumber(16));
  ASSERT_NE(joined, nullptr);
  ASSERT_EQ(joined, ps.Superbuses().GroupOf(ps.GetBusByNumber(15)));
  Aux("DATA (Load, [BusNum, LoadID, LoadSMW], AUXDEF)\n{\n 13 \"1\" 14\n}\n");
  EXPECT_EQ(ps.Superbuses().GroupOf(ps.GetBusByNumber(16)), joined);

  Aux("DATA (Branch, [BusNum, BusNum:1, LineCircuit, LineStatus], AUXDEF)\n{\n 15 16 \"1\" \"Open\"\n}\n");
  const std::set<std::set<int>> afterLoad = SuperbusMembers(ps);
  ps.DetermineTopologyGroups(false, false);
  EXPECT_EQ(afterLoad, SuperbusMembers(ps));
  const TSuperbus* of16 = ps.Superbuses().GroupOf(ps.GetBusByNumber(16));
  EXPECT_TRUE(of16 == nullptr || of16 != ps.Superbuses().GroupOf(ps.GetBusByNumber(15)));
  // The island of both ends is marked unknown: it may no longer hold them both.
  ASSERT_NE(ps.FirstIsland(), nullptr);
  EXPECT_FALSE(ps.FirstIsland()->LossFractionKnown());
  EXPECT_TRUE(answers_.sink.boxes.empty());
}

// A voltage entered in a batch outlives it: the bus keeps it when it is energised, and
// real-time population spreads it over the bus's superbus, while the batch's change bit is
// gone.
TEST_F(ChangeBatchTest, AnEnteredVoltageReachesEnergisingAndPopulationAfterTheBatch) {
  Aux("DATA (Bus, [BusNum, BusPUVolt], AUXDEF)\n{\n 16 1.031\n}\n");
  TPowerSystem& ps = Case();
  TBus* measured = ps.GetBusByNumber(16);
  EXPECT_TRUE(measured->GetVoltageEntered());
  EXPECT_FALSE(measured->GetChangeBit());
  PopulateWithRealTimeData(ps);
  EXPECT_NEAR(ps.GetBusByNumber(15)->GetVoltPU(), 1.031, 1e-9);
  measured->EnergizeBus(0.0, 1.0);
  EXPECT_NEAR(measured->GetVoltPU(), 1.031, 1e-9);
  EXPECT_TRUE(answers_.sink.boxes.empty());
}

}  // namespace change_batch_test
}  // namespace ky
