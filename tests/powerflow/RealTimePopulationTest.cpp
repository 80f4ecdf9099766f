#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/SolutionData.h"
#include "case/SystemState.h"
#include "case/TopologyGroups.h"
#include "case/TopologyOptions.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusFieldTypes.h"
#include "network/buses/SwitchedShunt.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowTestCases.h"
#include "powerflow/RealTimePopulation.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace real_time_population_test {

std::vector<std::uint32_t>& Messages() {
  static std::vector<std::uint32_t> messages;
  return messages;
}
void RecordMessage(std::uint32_t message, std::intptr_t, std::intptr_t) { Messages().push_back(message); }

// A breaker-level case: nodes 1 (slack, generator) and 2 joined by a closed breaker, node 3
// (load) on lines from 2 and from 1, node 4 behind a closed breaker from 3, node 5 behind
// an open breaker from 4. Voltages as after some solution (node 5 is dead).
class RealTimePopulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    previousSink_ = SetKyMessageSink(&answers_);
    previousHandler_ = SetMainWindowMessageHandler(&RecordMessage);
    Messages().clear();
    TopologyProcessingOptions().Reset();
    test::AddTestBus(ps_, 1, test::TTestBus().OfType(KyBusTypeSlack).AtVoltage(1.02, 0));
    test::AddTestBus(ps_, 2, test::TTestBus().AtVoltage(1.02, 0));
    test::AddTestBus(ps_, 3, test::TTestBus().AtVoltage(0.97, -4));
    test::AddTestBus(ps_, 4, test::TTestBus().AtVoltage(0.97, -4));
    test::AddTestBus(ps_, 5, test::TTestBus().AtVoltage(0.95, -5));
    test::AddRegulatingGen(ps_, Bus(1), nullptr, 1.02F, 0.5F);
    test::AddZipLoad(Bus(3), 0.5F, 0.2F, 0, 0, 0, 0);
    Device(1, 2, 1);
    line23_ = test::AddTestLine(ps_, Bus(2), Bus(3), 0.01, 0.1, 0);
    test::AddTestLine(ps_, Bus(1), Bus(3), 0.01, 0.1, 0);
    Device(3, 4, 1);
    Device(4, 5, 0);
    ps_.RebuildBranchList(false);
    ps_.BuildYBus(true);
  }
  void TearDown() override {
    TopologyProcessingOptions().Reset();
    SetMainWindowMessageHandler(previousHandler_);
    SetKyMessageSink(previousSink_);
    SetKyLogSink(previousLog_);
  }

  TBus* Bus(int number) const { return ps_.GetBusByNumber(number); }
  TTRLine* Device(int from, int to, int status) {
    auto* branch = new TTRLine(Bus(from), Bus(to), "1", static_cast<std::uint8_t>(status), KyBranchDeviceBreaker);
    EXPECT_TRUE(ps_.InsertBranch(branch));
    return branch;
  }
  std::vector<std::pair<double, double>> Voltages() const {
    std::vector<std::pair<double, double>> v;
    for (const TBus* bus : ps_.Buses()) v.emplace_back(bus->GetVoltPU(), bus->GetAngleRad());
    return v;
  }
  void Measure(int bus, const char* volt) { ASSERT_TRUE(Bus(bus)->PutData(busfield::BusPUVolt, volt)) << bus; }
  void SetReferenceOption(bool on) {
    TKyTPOptionValues values = TopologyProcessingOptions().Values();
    values.PopulationCreateUPFRef = on;
    TopologyProcessingOptions().SetValues(values);
  }

  test::TRecordingLog log_;
  test::TQueuedAnswerSink answers_;
  IKyLogSink* previousLog_ = nullptr;
  IKyMessageSink* previousSink_ = nullptr;
  TKyMainWindowMessageHandler previousHandler_ = nullptr;
  TOPFSystem ps_{"Breakers"};
  TTRLine* line23_ = nullptr;
};

TEST_F(RealTimePopulationTest, ASecondPopulationKeepsTheFirstReferenceAndRestoresGoBackToIt) {
  // The real-time values arrive before the population that takes the reference.
  Measure(2, "1.04");
  const auto before = Voltages();
  PopulateWithRealTimeData(ps_);
  ASSERT_NE(ps_.GetPrePopulationState(), nullptr);
  const TSystemState* first = ps_.GetPrePopulationState();
  // The measured node's superbus takes its magnitude.
  EXPECT_DOUBLE_EQ(Bus(1)->GetVoltPU(), 1.04);
  Measure(4, "0.93");
  PopulateWithRealTimeData(ps_);
  EXPECT_EQ(ps_.GetPrePopulationState(), first);
  EXPECT_DOUBLE_EQ(Bus(3)->GetVoltPU(), 0.93);
  EXPECT_EQ(ps_.GetRealTimeStep(), 3);

  // Declining the confirmation changes nothing.
  answers_.answers = {KyResultCancel};
  EXPECT_FALSE(RestorePrePopulationState(ps_));
  EXPECT_DOUBLE_EQ(Bus(3)->GetVoltPU(), 0.93);
  ASSERT_TRUE(RestorePrePopulationState(ps_));
  EXPECT_EQ(Voltages(), before);
  // The reference stays for another restore until it is cleared.
  EXPECT_EQ(ps_.GetPrePopulationState(), first);
  ClearPrePopulationState(ps_);
  EXPECT_EQ(ps_.GetPrePopulationState(), nullptr);
  EXPECT_FALSE(RestorePrePopulationState(ps_));
}

TEST_F(RealTimePopulationTest, WithoutMeasuredVoltagesGroupsFlowsAndMismatchesAreRedoneVoltagesStay) {
  const auto before = Voltages();
  line23_->SetStoredFlow(0, 999);
  for (auto& m : ps_.Solution().Mismatches) m = {0, 0};
  ASSERT_EQ(ps_.Superbuses().Count(), 0);
  PopulateWithRealTimeData(ps_);
  EXPECT_EQ(Voltages(), before);
  // {1, 2} and {3, 4, 5}: the open breaker's far node is a dead end and joins 4's superbus.
  EXPECT_EQ(ps_.Superbuses().Count(), 2);
  EXPECT_EQ(ps_.Superbuses().GroupOf(Bus(1)), ps_.Superbuses().GroupOf(Bus(2)));
  EXPECT_NE(line23_->GetStoredFlow(0), 999);
  // The load at 3 is not balanced by these voltages.
  EXPECT_NE(ps_.Solution().Mismatches[static_cast<std::size_t>(Bus(3)->GetTableIndex())][0], 0.0F);
  // The main window hears of the controls, the step and then the refresh of every display;
  // the log has the start and end lines.
  EXPECT_EQ(Messages(), (std::vector<std::uint32_t>{KyMsgRealTimeControls, KyMsgRealTimeStep, KyMsgRefreshAllDisplays}));
  ASSERT_GE(log_.lines.size(), 2U);
  for (const auto& [line, key] : {std::pair{log_.lines.front(), "KYS_Log_PopulationwithRealTimeDataStartedat"},
                                  std::pair{log_.lines.back(), "KYS_Log_PopulationwithRealTimeDataFinishedat"}})
    EXPECT_EQ(line.rfind(WideToUTF8(GetLogText("TopologyProcessing", key)), 0), 0U) << line;
}

TEST_F(RealTimePopulationTest, OnlyAChangedTopologyHasItsIslandsDeterminedAgain) {
  ps_.DetermineIslands(true, true);
  EXPECT_FALSE(ps_.GetTopologyChanged());
  ASSERT_NE(Bus(3)->GetIsland(), nullptr);
  ASSERT_EQ(Bus(3)->GetIsland(), Bus(1)->GetIsland());
  // A status written past the status change (as a measurement's raw value would be) leaves
  // the topology marked unchanged: the population keeps the islands it has.
  TTRLine* line13 = ps_.FindBranch(1, 3, "1");
  ASSERT_NE(line13, nullptr);
  line13->SetStatus(0);
  line23_->SetStatus(0);
  PopulateWithRealTimeData(ps_);
  EXPECT_EQ(Bus(3)->GetIsland(), Bus(1)->GetIsland());
  // Opening them through the status change marks the topology changed; the population cuts
  // 3 off from 1 and clears the mark.
  line13->SetStatus(1);
  line23_->SetStatus(1);
  ASSERT_EQ(line13->ChangeLineStatus(ps_.GetYBus(), true, 0, false), 1);
  ASSERT_EQ(line23_->ChangeLineStatus(ps_.GetYBus(), true, 0, false), 1);
  EXPECT_TRUE(ps_.GetTopologyChanged());
  PopulateWithRealTimeData(ps_);
  EXPECT_FALSE(ps_.GetTopologyChanged());
  EXPECT_NE(Bus(3)->GetIsland(), Bus(1)->GetIsland());
}

TEST_F(RealTimePopulationTest, WithTheReferenceOptionOffNoReferenceIsKept) {
  SetReferenceOption(false);
  Measure(2, "1.04");
  PopulateWithRealTimeData(ps_);
  EXPECT_EQ(ps_.GetPrePopulationState(), nullptr);
  EXPECT_FALSE(RestorePrePopulationState(ps_));
  EXPECT_DOUBLE_EQ(Bus(1)->GetVoltPU(), 1.04);
  EXPECT_TRUE(answers_.boxes.empty());
}

TEST_F(RealTimePopulationTest, TheConsolidatedSaveWritesTheBusBranchCaseAndExpandsAgain) {
  TopologyProcessingOptions().SetSavePreservesCB(false);
  // A dead branch: a closed line to node 5, which is cut off (and so no dead-end node).
  TTRLine* dead = test::AddTestLine(ps_, Bus(5), Bus(3), 0.01, 0.1, 0);
  ps_.RebuildBranchList(false);
  Bus(5)->SetBusStatus(0);
  ps_.CTGSet();
  ASSERT_TRUE(ps_.HasCTGSet());
  TTesSolutionOptions::setSEOUseConsolidation(true);
  int buses = 0;
  bool hadContingencies = true;
  std::uint8_t deadStatus = 255;
  EXPECT_TRUE(SaveConsolidatedCaseWith(ps_, [&] {
    buses = ps_.BusCount();
    hadContingencies = ps_.HasCTGSet();
    deadStatus = dead->GetStatusByte();
    return true;
  }));
  TTesSolutionOptions::setSEOUseConsolidation(false);
  EXPECT_EQ(buses, 3);  // the primary buses of {1, 2}, {3, 4} and {5}
  EXPECT_FALSE(hadContingencies);
  EXPECT_EQ(deadStatus, KyBranchStatusOpen);
  // Afterwards the case is the breaker-level case again.
  EXPECT_EQ(ps_.BusCount(), 5);
  EXPECT_EQ(ps_.GetConsolidationState(), 0);
  EXPECT_TRUE(ps_.HasCTGSet());
  EXPECT_EQ(dead->GetStatusByte(), KyBranchStatusClosed);
  // A failed write is the answer.
  EXPECT_FALSE(SaveConsolidatedCaseWith(ps_, [] { return false; }));
  EXPECT_EQ(ps_.BusCount(), 5);
}

// The shunts of nodes 1 and 2 (one superbus) are saved as one shunt of both blocks at the
// primary bus, the log says how many were converted, and after the save (or with the option
// off) each node has its own shunt again.
TEST_F(RealTimePopulationTest, TheConsolidatedSaveConvertsTheShuntsOfASuperbusToBlocksOfOne) {
  TopologyProcessingOptions().SetSavePreservesCB(false);
  std::vector<TSwitchedSHunt*> shunts;
  for (const auto& [at, mvar] : {std::pair{1, 0.2F}, std::pair{2, 0.3F}}) {
    const std::array<float, 10> blockMvar{mvar};
    const std::array<std::int16_t, 10> steps{2};
    auto* shunt = new TSwitchedSHunt(Bus(at), Bus(at), 1, KySSModeDiscrete, 1, 1.05F, 0.95F, mvar, blockMvar, steps,
                                     true, "1", KySSRegulatesVolt, 0.0F, 0.0F, 0.0F);
    Bus(at)->SwitchedShuntList().push_back(shunt);
    shunts.push_back(shunt);
  }
  for (const bool convert : {true, false}) {
    SCOPED_TRACE(convert);
    TKyTPOptionValues values = TopologyProcessingOptions().Values();
    values.RTCreateShuntBlocks = convert;
    TopologyProcessingOptions().SetValues(values);
    log_.lines.clear();
    std::vector<std::size_t> counts;
    std::vector<TSwitchedShuntBlock> blocks;
    ASSERT_TRUE(SaveConsolidatedCaseWith(ps_, [&] {
      for (const TBus* bus : ps_.Buses())
        if (!bus->SwitchedShunts().empty()) {
          counts.push_back(bus->SwitchedShunts().size());
          blocks = bus->SwitchedShunts().front()->GetBlocks();
        }
      return true;
    }));
    const std::string logged = WideToUTF8(GetLogText("TopologyProcessing", "KYS_Log_FinishedConvertingshuntstoblocksat:1")) + "2" +
                               WideToUTF8(GetLogText("TopologyProcessing", "KYS_Log_FinishedConvertingshuntstoblocksat:2"));
    const bool found = std::any_of(log_.lines.begin(), log_.lines.end(),
                                   [&](const std::string& line) { return line.rfind(logged, 0) == 0; });
    EXPECT_EQ(found, convert);
    if (convert) {
      EXPECT_EQ(counts, std::vector<std::size_t>{1});
      ASSERT_EQ(blocks.size(), 2U);
      EXPECT_FLOAT_EQ(blocks[0].MvarPerStep + blocks[1].MvarPerStep, 0.5F);
    } else {
      EXPECT_EQ(counts, std::vector<std::size_t>{2});
    }
    EXPECT_EQ(Bus(1)->SwitchedShunts(), std::vector<TSwitchedSHunt*>{shunts[0]});
    EXPECT_EQ(Bus(2)->SwitchedShunts(), std::vector<TSwitchedSHunt*>{shunts[1]});
  }
}

}  // namespace real_time_population_test
}  // namespace ky
