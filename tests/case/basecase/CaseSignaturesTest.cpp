// Structure signatures: each changes when its elements change (renumbered, replaced, a
// branch given another circuit) and not otherwise.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "case/OPFSystem.h"
#include "case/basecase/BaseCase.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace case_signatures_test {

// Buses 1 to 3 with a unit, a load and a switched shunt at bus 1, lines 1-2 and 2-3.
void Build(TPowerSystem& ps) {
  ps.AddArea(nullptr, 1, 0, 0, nullptr, 0, "A");
  ps.AddZone(nullptr, 1, false, "Z");
  for (int n = 1; n <= 3; ++n)
    ps.InsertBus(new TBus(&ps, "Bus" + std::to_string(n), n, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), true);
  // The pairs chain the buses as 1-2-3, so bus 1 is an end of exactly one line.
  for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 3}}) {
    auto* l = new TTRLine(ps.GetBusByNumber(a), ps.GetBusByNumber(b), "1", 1, KyBranchDeviceLine);
    l->SetX(0.1);
    ps.InsertBranch(l);
  }
  // The unit, the load and the shunt all stand at bus 1. That is why renumbering this single bus
  // is expected to move every signature.
  TBus* one = ps.GetBusByNumber(1);
  BusAddGen(*one, ps.GetGen(ps.InsertGen(new TGen("1", one, 1, 0, 100, -50, 50, 1.0F, 0, 0.5F))));
  one->AddLoad(new TBusLoad("1", 1, one, 1, 1, 0.3F, 0.1F, 0, 0, 0, 0, 1, 1), false);
  one->SwitchedShuntList().push_back(new TSwitchedSHunt(one, nullptr, 1, KySSModeDiscrete, 1, 1.06F, 1.04F, 0.0F,
                                                        {0.1F}, {1}, false, "1", KySSRegulatesVolt, 0, 0, 0));
}

// A snapshot taken at construction. The values are plain doubles, so the copy taken before an edit
// stays as it was while the case changes.
struct TSignatures {
  double Bus, Load, Gen, Shunt, Branch, BranchInService;
  explicit TSignatures(const TPowerSystem& ps)
      : Bus(ps.BusSignature()), Load(ps.LoadSignature()), Gen(ps.GenSignature()),
        Shunt(ps.SwitchedShuntSignature()), Branch(ps.BranchSignature()),
        BranchInService(ps.BranchSignature(false, true)) {}
};

// Each row edits a freshly built case, and each signature is then checked both ways: one marked
// true must differ, and one marked false must come back exactly equal, with no tolerance.
TEST(CaseSignaturesTest, EachSignatureFollowsItsElements) {
  struct TRow {
    const char* Name;
    std::function<void(TPowerSystem&)> Edit;
    bool Bus, Load, Gen, Shunt, Branch, BranchInService;
  };
  // The row that does nothing is the control: without it, a signature that varied from one reading
  // to the next could pass as a detected change.
  const TRow rows[] = {
      {"nothing", [](TPowerSystem&) {}, false, false, false, false, false, false},
      {"bus renamed", [](TPowerSystem& ps) { ps.GetBusByNumber(1)->SetName("Other"); }, false, false, false,
       false, false, false},
      {"bus 1 renumbered", [](TPowerSystem& ps) { ps.RenumberBus(ps.GetBusByNumber(1), 11, nullptr); }, true, true,
       true, true, true, true},
      {"circuit 1 to 2",
       [](TPowerSystem& ps) { ps.GetBusByNumber(1)->FindBranch(ps.GetBusByNumber(2), "1")->SetCircuit("2"); },
       false, false, false, false, true, true},
      {"branch opened", [](TPowerSystem& ps) { ps.FirstBranch()->SetStatus(0); }, false, false, false, false, false,
       true},
      // A load of the same bus and ID in place of the old one: another element.
      {"load replaced",
       [](TPowerSystem& ps) {
         TBus* one = ps.GetBusByNumber(1);
         // The old load goes first, so the bus never holds two loads with ID "1". The new one
         // repeats the arguments used in Build, so neither ID nor values can account for the
         // changed signature.
         one->DeleteLoad(one->Loads()[0]);
         one->AddLoad(new TBusLoad("1", 1, one, 1, 1, 0.3F, 0.1F, 0, 0, 0, 0, 1, 1), false);
       },
       false, true, false, false, false, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TOPFSystem ps("signatures");
    Build(ps);
    const TSignatures before(ps);
    // Read before the edit, like the snapshot above, since the edit changes ps in place.
    const double structure = ps.StructureSignature();
    row.Edit(ps);
    const TSignatures after(ps);
    EXPECT_EQ(after.Bus != before.Bus, row.Bus);
    EXPECT_EQ(after.Load != before.Load, row.Load);
    EXPECT_EQ(after.Gen != before.Gen, row.Gen);
    EXPECT_EQ(after.Shunt != before.Shunt, row.Shunt);
    EXPECT_EQ(after.Branch != before.Branch, row.Branch);
    EXPECT_EQ(after.BranchInService != before.BranchInService, row.BranchInService);
    // BranchInService is left out on purpose: opening a branch moves only that signature, so the
    // expected value is false and the structure signature must stay equal.
    EXPECT_EQ(ps.StructureSignature() != structure, row.Bus || row.Load || row.Gen || row.Shunt || row.Branch);
  }
}

// The shunt totals: the bus's own shunt and the line shunts count; with the DC
// approximation the Mvar total is 0 while the MW total stays.
TEST(CaseTotalsTest, TheShuntMvarTotalIsZeroWithTheDCApproximation) {
  TOPFSystem ps("totals");
  Build(ps);
  TBus* two = ps.GetBusByNumber(2);
  // Both parts are nonzero, so without the DC approximation neither total can be 0 for want of a
  // shunt.
  two->SetShuntGValue(0.02F);
  two->SetShuntBValue(0.1F);
  struct TRow {
    bool DC;
    int Quantity;
    bool Zero;
  };
  // Quantity 1 is the MW total and 2 the Mvar total; only the pair of DC and 2 expects zero.
  for (const TRow& row : {TRow{false, 1, false}, TRow{false, 2, false}, TRow{true, 1, false}, TRow{true, 2, true}}) {
    SCOPED_TRACE(std::to_string(row.DC) + " " + std::to_string(row.Quantity));
    TSolutionOptionsScope scope;
    // Set for true and false alike, so no row depends on the mode of the row before it.
    scope.Values().DCPFMode = row.DC;
    const double total = CaseShuntTotal(ps, row.Quantity);
    if (row.Zero)
      EXPECT_EQ(total, 0.0);
    else
      EXPECT_NE(total, 0.0);
  }
}

}  // namespace case_signatures_test
}  // namespace ky
