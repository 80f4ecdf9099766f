/*
 * Puts a loaded 14-bus example through a long run of pseudo-random edits, checks the case's
 * invariants after each one and finally solves the power flow on the result. The fixture loads the
 * case, and its helpers pick buses and branches that one edit then inserts, deletes, moves or
 * reconnects. All choices draw from a single seeded sequence, so adding, dropping or reordering
 * one draw changes every edit after it. Bus 1 and its generators are kept out of deletions and
 * generator moves, which leaves the final solve its slack bus.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "case/CaseInvariants.h"
#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace random_edits_test {

// A fixed 64-bit linear congruential sequence, so that the edits are the same everywhere.
class TSequence {
 public:
  explicit TSequence(std::uint64_t seed) : state_(seed) {}
  // 0 .. n-1.
  int Below(int n) {
    // Unsigned arithmetic wraps modulo 2^64, which the recurrence relies on. The state advances
    // even when n is zero or negative.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of a power-of-two modulus sequence repeat quickly, so the upper 31 are used;
    // they also fit an int. Below(12) gives 0 to 11.
    return n <= 0 ? 0 : static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(n));
  }

 private:
  std::uint64_t state_;
};

class RandomEditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before the load so that its messages are recorded; TearDown puts the previous sink
    // back.
    previousLog_ = SetKyLogSink(&log_);
    RegisterAuxFileServices();
    TKyGenericDataModel* model = &ps_;
    std::string error;
    ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", model,
                            KyAuxFileKindAux, &log_, error))
        << error;
    scope_.Values().ChkAreaInt = false;
  }
  void TearDown() override { SetKyLogSink(previousLog_); }

  // A bus other than the slack bus 1; null when there is none.
  TBus* SomeBus(bool allowSlack) {
    // Bus positions start at 1, hence the shift. With allowSlack the first draw is returned;
    // otherwise null means that 20 draws in a row hit bus 1.
    for (int tries = 0; tries < 20; ++tries) {
      TBus* bus = ps_.GetBus(1 + seq_.Below(ps_.BusCount()));
      if (allowSlack || bus->GetBusNum() != 1) return bus;
    }
    return nullptr;
  }
  TTRLine* SomeBranch() {
    std::vector<TTRLine*> branches;
    for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) branches.push_back(b);
    return branches.empty() ? nullptr : branches[static_cast<std::size_t>(seq_.Below(static_cast<int>(branches.size())))];
  }
  void AddLine(TBus* from, TBus* to) {
    // Two equal draws would make a branch from a bus to itself, so they add nothing and take no
    // draw for the reactance.
    if (!from || !to || from == to) return;
    auto* line = new TTRLine(from, to, from->GetUniqueCircuitID(to), 1, KyBranchDeviceLine);
    line->SetR(0.01);
    // Ten possible reactances, 0.05 to 0.14.
    line->SetX(0.05 + 0.01 * seq_.Below(10));
    line->SetB(0.02);
    ps_.InsertBranch(line);
  }

  // One edit; answers its name for the failure message.
  std::string Edit() {
    // Eleven values have a case of their own and 11 falls to the default, so each kind is about
    // equally likely. The name is returned even when the edit found nothing to act on.
    switch (seq_.Below(12)) {
      case 0: {
        TBus* near = SomeBus(true);
        // Numbers only rise from 100, so a deleted bus's number is never used again.
        auto* bus = new TBus(&ps_, "N" + std::to_string(nextNumber_), nextNumber_, near->GetAreaNum(),
                             near->GetZoneNum(), KyBusTypeLoad, 1.0, 0.0, near->GetNomVolt(), 0, 0);
        ++nextNumber_;
        ps_.InsertBus(bus, true);
        // Without this line the new bus would start with no connection.
        AddLine(near, bus);
        return "insert bus";
      }
      case 1:
        // Deletion stops at eight buses, so the network cannot shrink to nothing.
        if (ps_.BusCount() > 8)
          if (TBus* bus = SomeBus(false)) ps_.DeleteObject(bus);
        return "delete bus";
      case 2: {
        TBus* bus = SomeBus(false);
        if (!bus) return "insert generator";
        auto* gen = new TGen(bus->GetUniqueGenID("1"), bus, 1, 0.0F, 1.0F, -0.3F, 0.3F, 1.0F, 0.0F, 0.1F);
        // The generator is looked up again by the position InsertGen returns, and only a found one
        // is attached to the bus.
        if (TGen* kept = ps_.GetGen(ps_.InsertGen(gen))) bus->AddGen(kept);
        return "insert generator";
      }
      case 3: {
        if (ps_.GenCount() == 0) return "delete generator";
        TGen* gen = ps_.GetGen(1 + seq_.Below(ps_.GenCount()));
        if (gen->GetBusNumber() != 1) ps_.DeleteObject(gen);
        return "delete generator";
      }
      case 4: {
        TBus* bus = SomeBus(true);
        bus->AddLoad(new TBusLoad(bus->GetUniqueLoadID("1"), 1, bus, bus->GetAreaNum(), bus->GetZoneNum(),
                                  0.05F, 0.01F, 0, 0, 0, 0, 1.0F, 1.0F),
                     false);
        return "insert load";
      }
      case 5: {
        TBus* bus = SomeBus(true);
        if (bus->HasLoad()) ps_.DeleteObject(bus->Loads().back());
        return "delete load";
      }
      case 6: {
        if (ps_.GenCount() == 0) return "move generator";
        TGen* gen = ps_.GetGen(1 + seq_.Below(ps_.GenCount()));
        if (gen->GetBusNumber() != 1) ps_.MoveGenerator(SomeBus(false), gen, false);
        return "move generator";
      }
      case 7: {
        TBus* bus = SomeBus(true);
        if (bus->HasLoad()) ps_.MoveLoad(SomeBus(true), bus->Loads().front(), false);
        return "move load";
      }
      case 8: {
        TTRLine* branch = SomeBranch();
        TBus* to = SomeBus(true);
        // The from end stays; the circuit ID is chosen anew for the new pair of buses, which may
        // already be joined by another branch.
        if (branch && to && to != branch->GetFromBus())
          ps_.ChangeBranchTerminals(branch, branch->GetFromBus(), nullptr, false, false,
                                    branch->GetFromBus()->GetUniqueCircuitID(to), to);
        return "reconnect branch";
      }
      case 9:
        if (TTRLine* branch = SomeBranch()) ps_.DeleteObject(branch);
        return "delete branch";
      case 10:
        AddLine(SomeBus(true), SomeBus(true));
        return "insert branch";
      default: {
        TBus* bus = SomeBus(true);
        if (bus->HasSwitchedShunts())
          ps_.MoveSwitchedShunt(SomeBus(true), bus->SwitchedShunts().front(), false);
        return "move switched shunt";
      }
    }
  }

  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"IEEE 14"};
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TSequence seq_{20261217};
  int nextNumber_ = 100;
};

// A thousand insertions, deletions, moves and reconnections: the case's invariants hold
// after every step, and the edited case still solves.
TEST_F(RandomEditsTest, ThousandEditsKeepTheCaseSound) {
  for (int step = 1; step <= 1000; ++step) {
    const std::string edit = Edit();
    const std::vector<std::string> problems = CheckCaseInvariants(ps_);
    // Stops at the first broken step, so the message names the edit that caused it.
    ASSERT_TRUE(problems.empty()) << "step " << step << " (" << edit << "): " << problems.front();
  }
  // The sequence changed the network a lot: most of the example is gone or rewired.
  EXPECT_GT(ps_.BusCount(), 14);
  // The edits may have split or joined parts of the network, so the islands are determined before
  // the solve.
  ps_.DetermineIslands(true, true);
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, ps_, changed, false, KyCallerGeneral, false, false, -1);
  EXPECT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  EXPECT_TRUE(CheckCaseInvariants(ps_).empty());
}

}  // namespace random_edits_test
}  // namespace ky
