// The published decks read as IPF cards, written back read to the same case, and damaged
// copies of them read without a crash.
#include <gtest/gtest.h>

#include "network/groups/OwnerObject.h"

#include <algorithm>
#include <random>

#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "formats/DamagedText.h"
#include "formats/ipf/IPFCardsTest.h"
#include "network/buses/SwitchedShunt.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {
namespace ipf_deck_test {

std::string DeckPath(const std::string& name) { return std::string(KY_TEST_DATA_DIR) + "/formats/bpa/" + name; }

// What a deck written back must keep.
struct TSummary {
  int Buses = 0, Branches = 0, Gens = 0, Shunts = 0;
  double LoadMW = 0, LoadMvar = 0, GenMW = 0, SumX = 0, SumR = 0, SumTap = 0;
};

TSummary Summarise(TPowerSystem& ps) {
  TSummary s;
  s.Buses = ps.BusCount();
  s.Branches = ps.BranchCount();
  s.Gens = ps.GenCount();
  for (const TBus* bus : ps.Buses()) {
    s.LoadMW += bus->GetLoadMW(false);
    s.LoadMvar += bus->GetLoadMvar(false);
    s.GenMW += bus->GetGenMW();
    s.Shunts += bus->SwitchedShuntCount();
  }
  for (const TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch()) {
    s.SumX += branch->GetX();
    s.SumR += branch->GetR();
    s.SumTap += branch->GetTap();
  }
  return s;
}

class IPFDeckTest : public test::IEEECaseTest {
 protected:
  void Read(const std::string& name, TPowerSystem& ps) {
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadIPFCaseFile(DeckPath(name), nullptr, ps, &log_, warnings, error)) << error;
  }
};

TEST_F(IPFDeckTest, TheBenchDeckReadsItsBusesNumberedByNameAndKV) {
  TOPFSystem ps("IPF");
  Read("bench.pfc", ps);
  EXPECT_EQ(ps.BusCount(), 1648);
  EXPECT_EQ(ps.BranchCount(), 2294 + 308);
  for (int slot = 1; slot < ps.BusCount(); ++slot) {
    const TBus* a = ps.GetBus(slot);
    const TBus* b = ps.GetBus(slot + 1);
    EXPECT_EQ(a->GetBusNum(), slot);
    const std::string na = AsciiUpperText(a->GetName()), nb = AsciiUpperText(b->GetName());
    EXPECT_TRUE(na < nb || (na == nb && a->GetNomVolt() <= b->GetNomVolt())) << na << " " << nb;
  }
  for (const char* set : {"0.1 to 6.5", "230.0 to 230.0 Zones 17 20", "500.1.0 to 1099.9", "1100.1 to 9999.9"})
    EXPECT_GE(ps.FindLimitSetIndexByName(set), 1) << set;
  // The owner a bus card names holds the bus in its list.
  int owned = 0;
  for (int slot = 1; slot <= ps.BusCount(); ++slot) {
    TBus* bus = ps.GetBus(slot);
    const TOwnerObject* owner = ps.Owners().FindOwner(bus->GetOwnerNum());
    if (!owner) continue;
    ++owned;
    EXPECT_TRUE(owner->HasDevice(bus)) << bus->GetName();
  }
  EXPECT_GT(owned, 0);
}

// Written back, each deck reads to the same case but for what the format cannot carry.
TEST_F(IPFDeckTest, EachDeckWrittenBackReadsToTheSameCase) {
  for (const char* name : {"bench.pfc", "testdc3.net", "new_system2.net"}) {
    SCOPED_TRACE(name);
    TOPFSystem ps("IPF");
    Read(name, ps);
    const TSummary first = Summarise(ps);
    TOPFSystem again("IPF");
    test::ReadDeck(test::WriteDeck(ps, &log_), again, &log_);
    const TSummary second = Summarise(again);
    EXPECT_EQ(second.Buses, first.Buses);
    EXPECT_EQ(second.Branches, first.Branches);
    EXPECT_EQ(second.Gens, first.Gens);
    EXPECT_EQ(second.Shunts, first.Shunts);
    EXPECT_NEAR(second.LoadMW, first.LoadMW, 1e-3);
    EXPECT_NEAR(second.LoadMvar, first.LoadMvar, 1e-3);
    EXPECT_NEAR(second.GenMW, first.GenMW, 1e-3);
    EXPECT_NEAR(second.SumX, first.SumX, 1e-3 * std::max(1.0, first.SumX));
    EXPECT_NEAR(second.SumR, first.SumR, 1e-3 * std::max(1.0, first.SumR));
    EXPECT_NEAR(second.SumTap, first.SumTap, 1e-3 * first.Branches);
  }
}

TEST_F(IPFDeckTest, DamagedCopiesReadWithoutACrashAndNameTheirLines) {
  for (const auto& [name, copies] : {std::pair<std::string, int>{"testdc3.net", 300}, {"new_system2.net", 300}, {"bench.pfc", 15}}) {
    const std::string sample = test::FileText(DeckPath(name));
    std::mt19937 random(63);
    for (int copy = 0; copy < copies; ++copy) {
      const std::string text = test::DamageText(sample, random);
      TOPFSystem ps("IPF");
      int warnings = 0;
      std::string error;
      log_.Clear();
      // A damaged number fails the read, naming the file and the line.
      if (!ReadIPFCaseFile(name, &text, ps, &log_, warnings, error)) {
        EXPECT_EQ(error.rfind(name + ", line ", 0), 0U) << error;
        continue;
      }
      for (const std::string& line : log_.lines) {
        if (line.find("not found for record") != std::string::npos) {
          EXPECT_NE(line.find("(" + name + ", line "), std::string::npos) << line;
        }
      }
    }
  }
}

// The open dispatcher reads type 35 into a new case; a deck that cannot be read keeps the
// case that is open.
TEST_F(IPFDeckTest, TheDispatcherOpensDecksAndAFailedOpenKeepsTheCase) {
  RegisterForeignCaseFormats();
  TCaseOpenRequest request;
  request.FileName = DeckPath("new_system2.net");
  request.FileType = KyFileTypeIPF;
  request.Log = &log_;
  TCaseOpenResult result;
  ASSERT_TRUE(OpenCaseDispatch(request, result)) << result.ErrorText;
  ASSERT_NE(result.Case, nullptr);
  EXPECT_EQ(result.Case->BusCount(), 4);
  TPowerSystem* open = GetPowerSystem();
  request.FileName = DeckPath("no such deck.net");
  TCaseOpenResult failed;
  EXPECT_FALSE(OpenCaseDispatch(request, failed));
  EXPECT_NE(failed.ErrorText.find("no such deck.net"), std::string::npos) << failed.ErrorText;
  EXPECT_EQ(GetPowerSystem(), open);
  EXPECT_EQ(GetPowerSystem()->BusCount(), 4);
}

// The bench deck solves by Newton-Raphson from its own voltages, and the deck written back
// solves to the same voltages: impedances, taps, loads and generation survive the trip.
TEST_F(IPFDeckTest, TheBenchDeckSolvesAndItsWrittenDeckSolvesAlike) {
  const auto solve = [](TPowerSystem& ps) {
    TSolutionOptionsScope scope;
    scope.Values().ChkAreaInt = false;
    scope.Values().ConvergenceTol = 1e-9L;
    scope.Values().MaxItr = {50, 40};
    bool changed = false;
    SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
    return ps.GetSolutionStatus();
  };
  TOPFSystem ps("IPF");
  Read("bench.pfc", ps);
  const std::string deck = test::WriteDeck(ps, &log_);
  ASSERT_EQ(solve(ps), KySolutionSolved);
  TOPFSystem again("IPF");
  test::ReadDeck(deck, again, &log_);
  ASSERT_EQ(solve(again), KySolutionSolved);
  ASSERT_EQ(again.BusCount(), ps.BusCount());
  double worst = 0;
  for (int slot = 1; slot <= ps.BusCount(); ++slot) {
    ASSERT_EQ(again.GetBus(slot)->GetName(), ps.GetBus(slot)->GetName());
    worst = std::max(worst, std::fabs(again.GetBus(slot)->GetVoltPU() - ps.GetBus(slot)->GetVoltPU()));
  }
  EXPECT_LT(worst, 1e-4);
}

}  // namespace ipf_deck_test
}  // namespace ky
