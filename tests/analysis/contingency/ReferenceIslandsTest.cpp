// The reference state's islands put back after outages that split the network, on the IEEE
// 14-bus example (branch 7-8 alone joins bus 8): whether the restore forms them afresh or makes
// again those an earlier restore of the same capture formed, they are the islands a forming
// from scratch makes of the restored state, and a run's results are those of each
// contingency solved alone on a case of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/ContingencyRun.h"
#include "analysis/contingency/ContingencyTestCase.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace reference_islands_test {

// Every value forming the islands sets, one line each: the buses' islands, labels, statuses,
// types and voltages, the islands' own fields, and the areas' island lists.
std::vector<std::string> Islands(const TPowerSystem& ps) {
  std::vector<std::string> out;
  std::vector<const TIsland*> list;
  for (const TIsland* island = ps.FirstIsland(); island; island = island->NextIsland) list.push_back(island);
  auto place = [&list](const TIsland* island) {
    for (std::size_t k = 0; k < list.size(); ++k)
      if (list[k] == island) return static_cast<int>(k);
    return -1;
  };
  for (const TBus* bus : ps.Buses())
    out.push_back("bus " + std::to_string(bus->GetBusNum()) + " island " + std::to_string(place(bus->GetIsland())) +
                  " label " + std::to_string(bus->GetIslandLabel()) + " status " +
                  std::to_string(bus->GetBusStatus()) + " type " + std::to_string(bus->GetBusType()) + " newly " +
                  std::to_string(bus->GetNewlyEnergized()) + " v " + std::to_string(bus->GetVoltPU()) + " a " +
                  std::to_string(bus->GetAngleRad()));
  for (const TIsland* island : list) {
    std::string line = "island " + std::to_string(island->IslandKey) + " energised " +
                       std::to_string(island->Energized) + " slack " +
                       (island->SlackBus ? std::to_string(island->SlackBus->GetBusNum()) : "-") + " type " +
                       std::to_string(island->SlackBusOrigType) + " count " + std::to_string(island->BusCount) +
                       " loads " + std::to_string(island->ClosedLoadCount) + " keeps " +
                       std::to_string(island->KeepsLoadCount) + " single " + std::to_string(island->SingleArea) +
                       std::to_string(island->SingleSuperArea) + " dc " + std::to_string(island->DCGroup) +
                       " loss " + std::to_string(island->LossFraction) + " " +
                       std::to_string(island->SavedLossFraction) + " buses";
    for (const TBus* bus : island->Buses) line += " " + std::to_string(bus->GetBusNum());
    out.push_back(line);
  }
  out.push_back("islands " + std::to_string(ps.IslandCount()));
  for (const TArea* area : ps.Areas()) {
    std::string line = "area " + std::to_string(area->GetNumber()) + " energised " +
                       std::to_string(area->GetEnergized()) + " known " + std::to_string(area->GetIslandsKnown()) +
                       " agc " + std::to_string(area->GetAGCStatus()) + " islands";
    for (std::size_t k = 0; k < area->GetIslands().size(); ++k)
      line += " " + std::to_string(place(area->GetIslands()[k])) + "/" +
              std::to_string(k < area->GetIslandAGCFlags().size() && area->GetIslandAGCFlags()[k]);
    out.push_back(line);
  }
  return out;
}

// Whether the part cut off holds load and a unit that can take it: a live island with a slack
// of its own, or a dead bus.
struct TCut {
  const char* Name;
  bool Live;
};

class ReferenceIslands : public ::testing::TestWithParam<TCut> {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    Load(ps_);
  }
  void TearDown() override { SetKyLogSink(previousLog_); }
  // The example, bus 8 made a live island's bus when asked, solved.
  void Load(TPowerSystem& ps) {
    test::PlainOptions(scope_.Values());
    test::LoadIEEE14(ps);
    if (GetParam().Live) {
      TBus* bus = ps.GetBusByNumber(8);
      ASSERT_NE(bus, nullptr);
      bus->AddLoad(new TBusLoad("1", 1, bus, bus->GetAreaNum(), bus->GetZoneNum(), 0.05F, 0.02F, 0, 0, 0, 0, 1, 1),
                   false);
      ASSERT_FALSE(bus->Generators().empty());
      bus->Generators().front()->SetMWMax(2.0F);
    }
    ASSERT_TRUE(test::SolveCase(ps));
  }
  TTRLine& Cut(TPowerSystem& ps) {
    TTRLine* branch = ps.FindBranch(7, 8, "1");
    EXPECT_NE(branch, nullptr);
    return *branch;
  }
  // Every branch outage of the example, twice over (the second round after the islands of
  // the first were put back).
  void AddOutages(TPowerSystem& ps) {
    for (const char* round : {"A", "B"}) {
      int k = 0;
      for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
        ps.CTGSet().AddBranchOutage(std::string(round) + std::to_string(++k), *b);
    }
  }

  TSolutionOptionsScope scope_;
  TPowerSystem ps_{"IEEE 14"};
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
};

TEST_P(ReferenceIslands, ARestoreAfterASplitMakesTheIslandsAFreshFormingMakes) {
  TSystemState reference(ps_, false);
  reference.Capture(false, false);
  const std::vector<std::string> base = Islands(ps_);
  // Three outages of the branch, each put back: the first restore forms the islands, the later
  // ones make again what it formed.
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    TTRLine& cut = Cut(ps_);
    cut.SetStatus(KyBranchStatusOpen);
    ps_.DetermineIslands(true, true);
    ASSERT_NE(Islands(ps_), base);
    reference.RestoreForContingency();
    const std::vector<std::string> restored = Islands(ps_);
    EXPECT_EQ(restored, base);
    // The oracle: the same state's islands formed from scratch.
    ps_.DetermineIslands(true, true);
    EXPECT_EQ(Islands(ps_), restored);
  }
}

TEST_P(ReferenceIslands, ARunGivesTheResultsOfEachContingencySolvedAlone) {
  AddOutages(ps_);
  ps_.CTGSet().SetContinueRun(false);
  ps_.CTGSet().SetRunState(KyCTGRunRunning);
  ASSERT_EQ(RunContingencyAnalysis(ps_, nullptr, false), TCTGRunOutcome::Ran);
  // The run ends on the reference state, its islands as a fresh forming makes them.
  const std::vector<std::string> after = Islands(ps_);
  ps_.DetermineIslands(true, true);
  EXPECT_EQ(Islands(ps_), after);
  int checked = 0;
  for (const auto& r : ps_.CTGSet().Records()) {
    SCOPED_TRACE(r->GetName());
    TPowerSystem alone("Alone");
    Load(alone);
    AddOutages(alone);
    TCtgRec* own = alone.CTGSet().FindByName(r->GetName());
    ASSERT_NE(own, nullptr);
    SolveSingleContingency(alone, *own, false, false);
    EXPECT_EQ(r->GetSolved(), own->GetSolved());
    EXPECT_EQ(r->NIterations, own->NIterations);
    EXPECT_EQ(r->NBranchViol, own->NBranchViol);
    EXPECT_EQ(r->NVoltViol, own->NVoltViol);
    EXPECT_EQ(r->NDisconnectedViol, own->NDisconnectedViol);
    EXPECT_EQ(r->RankValue0, own->RankValue0);
    EXPECT_EQ(r->RankValue1, own->RankValue1);
    ++checked;
  }
  EXPECT_EQ(checked, 40);
}

// Each branch outage of the example solved alone through the contingency path, in turn on one
// case (the islands the outage leaves are kept when it splits nothing, formed again over the
// statuses the switching wrote when it does), then the same after a bus was switched off: the
// islands each leaves are the ones a forming from scratch makes of the same state, with the
// case's array of branch ends made again from every branch first.
TEST_P(ReferenceIslands, EachOutageLeavesTheIslandsAFreshFormingMakes) {
  AddOutages(ps_);
  auto fresh = [](TPowerSystem& ps) {
    // Two status writes the journal does not see: the array cannot be brought up to date.
    TTRLine* first = ps.FirstBranch();
    const std::uint8_t status = first->GetStatusByte();
    first->SetStatus(status == KyBranchStatusClosed ? KyBranchStatusOpen : KyBranchStatusClosed);
    first->SetStatus(status);
    ps.DetermineIslands(true, true);
    return Islands(ps);
  };
  int split = 0;
  for (const bool busOff : {false, true}) {
    if (busOff) {
      TBus* bus = ps_.GetBusByNumber(14);
      ASSERT_NE(bus, nullptr);
      bus->SetDisconnectedState();
    }
    for (const auto& r : ps_.CTGSet().Records()) {
      if (r->GetName()[0] != 'A') continue;
      SCOPED_TRACE(r->GetName() + (busOff ? " after bus 14 was switched off" : ""));
      const int before = ps_.IslandCount();
      SolveSingleContingency(ps_, *r, false, false);
      const std::vector<std::string> left = Islands(ps_);
      if (ps_.IslandCount() != before) ++split;
      EXPECT_EQ(fresh(ps_), left);
    }
  }
  // The outage of 7-8 splits the example in both rounds.
  EXPECT_GE(split, 2);
}

INSTANTIATE_TEST_SUITE_P(Cuts, ReferenceIslands,
                         ::testing::Values(TCut{"DeadBus", false}, TCut{"LiveIsland", true}),
                         [](const ::testing::TestParamInfo<TCut>& cut) { return std::string(cut.param.Name); });

}  // namespace reference_islands_test
}  // namespace ky
