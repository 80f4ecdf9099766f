// Transmission loading relief on the DC matrix: single flowgates against the DC transfer
// factors, the APPEND rule, refusals, and the combination of several flowgates.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/TLR.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "options/SensitivityOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace tlr_test {

// Reads a raw case, puts all its units on AGC with a participation factor and solves it by DC, so
// that any area with units can serve as a reference and the branches carry flows. Returns null
// when the file can't be read.
std::unique_ptr<TPowerSystem> ReadCase(const std::string& name) {
  auto ps = std::make_unique<TPowerSystem>(name);
  InstallPowerFlowServices(*ps);
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/" + name, nullptr, 0, *ps, nullptr,
                          warnings, error))
    return nullptr;
  for (TGen* gen : ps->Gens()) {
    gen->SetAGC(true);
    // Participation follows the unit's maximum output but is at least 1: a unit with a maximum of
    // 100 MW gets 100, one with 0 or a negative maximum gets 1. No unit is thus left out of a
    // transfer.
    gen->SetParFac(0, static_cast<float>(std::max(1.0, gen->GetMWMaxOf(0))));
  }
  SolveDCPowerFlow(*ps, false);
  return ps;
}

// The from-end DC factor of the branch for a transfer from Seller to Buyer (null: slack).
double Factor(TPowerSystem& ps, TKyObject* seller, TKyObject* buyer, const TTRLine* branch) {
  TTransactionDistributionFactor tdf(&ps);
  tdf.SetSeller(seller);
  tdf.SetBuyer(buyer);
  const TPTDFOutcome r = CalculatePTDFForDirection(ps, tdf, KyLinearMethodDC);
  // FromEnd holds one value per branch in table order, so k counts along with the walk. A branch
  // that is not in the case gives 0.
  int k = 0;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch(), ++k)
    if (b == branch) return r.FromEnd[static_cast<std::size_t>(k)];
  return 0;
}

// Returns at most Count closed branches in table order, leaving out those that touch the slack
// bus. The list is shorter when the case runs out, so the fixed indices used by the tests need a
// case with enough such branches.
std::vector<TTRLine*> ClosedBranches(TPowerSystem& ps, std::size_t count) {
  std::vector<TTRLine*> list;
  for (TTRLine* b = ps.FirstBranch(); b && list.size() < count; b = b->NextBranch())
    if (b->IsClosed() && b->GetFromBus()->GetBusTypeCode() != KyBusTypeSlack &&
        b->GetToBus()->GetBusTypeCode() != KyBusTypeSlack)
      list.push_back(b);
  return list;
}

// Checks TLR against a separately calculated transfer factor at every seventh bus, then the append
// option at every bus. Buses are addressed by position, counted from 1.
TEST(TLRTest, DCValuesAreTransferFactorsTowardsTheReferenceAndAppendKeepsTheLarger) {
  test::TProgramCaptions captions;
  auto ps = ReadCase("mp_case118_v33.raw");
  ASSERT_NE(ps, nullptr);
  const std::vector<TTRLine*> branches = ClosedBranches(*ps, 40);
  TTRLine* a = branches[10];
  TTRLine* b = branches[30];
  TBus* reference = ps->GetBus(60);
  std::string error;
  ASSERT_TRUE(CalculateTLR(*ps, false, reference, nullptr, false, error, true, a, KyLinearMethodDC)) << error;
  for (int i = 1; i <= ps->BusCount(); i += 7) {
    // A transfer from the reference to itself moves nothing, hence the zero. Elsewhere the sign
    // turns: a bus whose transfer loads the branch with a factor of 0.3 has a TLR of -0.3.
    TBus* bus = ps->GetBus(i);
    // Injecting at the bus and withdrawing at the reference relieves the flowgate by TLR.
    const double expected = bus == reference ? 0.0 : -Factor(*ps, bus, reference, a);
    // Run again after Factor, so the value read next is the one TLR wrote, whatever the transfer
    // calculation did to the buses in between.
    ASSERT_TRUE(CalculateTLR(*ps, false, reference, nullptr, false, error, true, a, KyLinearMethodDC));
    EXPECT_NEAR(bus->GetGenericSensP(), expected, 1e-6) << i;
  }
  // APPEND: a second flowgate keeps the larger value at every bus.
  std::vector<double> first;
  std::vector<double> second;
  ASSERT_TRUE(CalculateTLR(*ps, false, reference, &first, true, error, true, a, KyLinearMethodDC));
  // This flowgate is taken from its to bus towards its from bus, and the append run below must use
  // the same direction for the values to match.
  ASSERT_TRUE(CalculateTLR(*ps, false, reference, &second, true, error, false, b, KyLinearMethodDC));
  std::string message;
  ASSERT_TRUE(TTLROptions::setTLRCalcOptions(1, message));
  // Append also counts what the buses already hold. That comes from these same two flowgates, so
  // it can't push a result above the larger of the two.
  ASSERT_TRUE(CalculateTLR(*ps, false, reference, nullptr, false, error, true, a, KyLinearMethodDC));
  ASSERT_TRUE(CalculateTLR(*ps, false, reference, nullptr, false, error, false, b, KyLinearMethodDC));
  // The option is shared by all calculations, so it goes back to 0 before anything else runs.
  ASSERT_TRUE(TTLROptions::setTLRCalcOptions(0, message));
  // The larger value is meant with its sign, not by magnitude: of -0.4 and 0.1 the bus keeps 0.1.
  // The lists start at 0 and the buses at 1, hence i - 1.
  for (int i = 1; i <= ps->BusCount(); ++i)
    EXPECT_FLOAT_EQ(ps->GetBus(i)->GetGenericSensP(),
                    static_cast<float>(std::max(first[static_cast<std::size_t>(i - 1)],
                                                second[static_cast<std::size_t>(i - 1)])))
        << i;
}

// An interface of a branch and half a unit's output, relieved towards the unit's area: the
// area's units moving for the transfer change the interface by their own output too. The
// case remembers the flowgate and the reference.
TEST(TLRTest, AnInterfaceCountingAUnitTakesTheUnitsShareOfTheReference) {
  test::TProgramCaptions captions;
  auto ps = ReadCase("mp_case118_v33.raw");
  ASSERT_NE(ps, nullptr);
  TTRLine* a = ClosedBranches(*ps, 40)[10];
  TGen* unit = nullptr;
  // There is no break, so the last online unit away from the slack is the one used.
  for (TGen* g : ps->Gens())
    if (g->IsOnline(false) && g->GetBus()->GetBusTypeCode() != KyBusTypeSlack) unit = g;
  ASSERT_NE(unit, nullptr);
  TArea* area = unit->GetBus()->GetArea();
  // The case takes ownership of the interface; the pointer kept here is only for adding elements
  // and naming the flowgate.
  TInterface* iface = ps->AddInterface(std::make_unique<TInterface>(ps.get(), 901, "Line and unit"));
  iface->AddElement(KyIntElemBranch, a, nullptr, false, true, 1.0F);
  iface->AddElement(KyIntElemGen, unit, nullptr, false, true, 0.5F);
  std::string error;
  for (int i = 1; i <= ps->BusCount(); i += 11) {
    TBus* bus = ps->GetBus(i);
    // Only buses of the unit's own area are compared, and the unit's own bus is left out.
    if (bus->GetArea() != area || bus == unit->GetBus()) continue;
    ASSERT_TRUE(CalculateTLR(*ps, false, area, nullptr, false, error, true, iface, KyLinearMethodDC)) << error;
    const double tlr = bus->GetGenericSensP();
    // The interface's change for a transfer from the bus to the area: the branch's factor
    // and half of what the unit gives up.
    const double line = Factor(*ps, bus, area, a);
    // Factor must have run first, because its transfer leaves the unit's share in GetPTDF. With a
    // line factor of 0.2 and a unit share of -0.1 the expected TLR is -(0.2 - 0.05) = -0.15.
    const double expected = -(line + 0.5 * unit->GetPTDF());
    EXPECT_NEAR(tlr, expected, 1e-6) << i;
    // Shows that the unit really takes part in the transfer; with a zero share the line alone
    // would explain the result.
    EXPECT_NE(unit->GetPTDF(), 0.0F);
  }
  EXPECT_EQ(ps->LastTLRFlowgate().InterfaceName, "Line and unit");
  EXPECT_EQ(ps->LastTLRFlowgate().Reference, area->GetDescription(0, true));
  // Taken in the other direction, the branch is remembered with its ends swapped. The interface
  // name of the run before must be cleared, so the case never holds both kinds of flowgate at
  // once.
  ASSERT_TRUE(CalculateTLR(*ps, false, nullptr, nullptr, false, error, false, a, KyLinearMethodDC));
  EXPECT_EQ(ps->LastTLRFlowgate().FromBus, a->GetToBus()->GetBusNum());
  EXPECT_EQ(ps->LastTLRFlowgate().ToBus, a->GetFromBus()->GetBusNum());
  EXPECT_EQ(ps->LastTLRFlowgate().Circuit, a->GetCircuit());
  EXPECT_TRUE(ps->LastTLRFlowgate().InterfaceName.empty());
}

TEST(TLRTest, RefusesAReferenceWithoutParticipation) {
  test::TProgramCaptions captions;
  auto ps = ReadCase("mp_case118_v33.raw");
  ASSERT_NE(ps, nullptr);
  TArea* area = ps->Areas().front();
  // The units stay on AGC as ReadCase left them, so the zero factors alone cause the refusal.
  for (TGen* gen : ps->Gens()) gen->SetParFac(0, 0);
  std::string error;
  EXPECT_FALSE(CalculateTLR(*ps, false, area, nullptr, false, error, true, ps->FirstBranch(), KyLinearMethodDC));
  EXPECT_EQ(error, area->GetDescription(0, true) + " has no agc generators with nonzero participation factors");
}

// Builds the combined figures by hand from single-flowgate runs and compares them with one
// multiple run over the same selected branches.
TEST(TLRTest, SeveralFlowgatesCombineIntoSignedAndWeightedSums) {
  test::TProgramCaptions captions;
  auto ps = ReadCase("mp_case118_v33.raw");
  ASSERT_NE(ps, nullptr);
  const std::vector<TTRLine*> branches = ClosedBranches(*ps, 60);
  // Picked in ascending table order, so that the position of a value in a bus's MultipleTLR
  // matches the position in this list.
  const std::vector<TTRLine*> gates{branches[5], branches[25], branches[55]};
  for (TTRLine* g : gates) g->SetSelected(true);
  const int n = ps->BusCount();
  std::vector<double> etlr(static_cast<std::size_t>(n), 0.0);
  std::vector<double> wtlr(static_cast<std::size_t>(n), 0.0);
  std::vector<std::vector<double>> each;
  double sumH = 0;
  std::string error;
  for (TTRLine* g : gates) {
    std::vector<double> v;
    ASSERT_TRUE(CalculateTLR(*ps, false, nullptr, &v, true, error, true, g, KyLinearMethodDC));
    const double from = g->GetMWFlowAtBus(g->GetFromBus(), false);
    // The sign turns each TLR to the direction in which the branch is actually loaded, so a
    // positive sum means relief whichever way the flows run. A zero flow counts as positive.
    const double sign = from >= 0 ? 1.0 : -1.0;
    const double h = std::max(std::fabs(from), std::fabs(g->GetMWFlowAtBus(g->GetToBus(), false)));
    sumH += h;
    for (std::size_t i = 0; i < v.size(); ++i) {
      // Example: flows of 60, -30 and 10 with TLRs of 0.1, 0.2 and 0.3 at a bus give an ETLR of
      // 0.1 - 0.2 + 0.3 = 0.2 and a weighted sum of 6 - 6 + 3 = 3.
      etlr[i] += sign * v[i];
      wtlr[i] += sign * v[i] * h;
    }
    each.push_back(v);
  }
  ASSERT_TRUE(CalculateMultipleTLR(*ps, true, KyTLRScopeBranches, error, nullptr, false, KyTLRSelected,
                                   KyLinearMethodDC));
  for (int i = 1; i <= n; ++i) {
    TBus* bus = ps->GetBus(i);
    const auto k = static_cast<std::size_t>(i - 1);
    ASSERT_EQ(bus->MultipleTLR().size(), 3U);
    for (std::size_t g = 0; g < 3; ++g) EXPECT_FLOAT_EQ(bus->MultipleTLR()[g], static_cast<float>(each[g][k]));
    EXPECT_NEAR(bus->GetETLR(), etlr[k], 1e-6);
    // Scaled by the number of flowgates over the sum of the flows, so the weights average 1 and
    // equal flows would make WTLR equal to ETLR. A weighted sum of 3 over 100 MW gives 3 * 3 / 100
    // = 0.09.
    EXPECT_NEAR(bus->GetWTLR(), 3 * wtlr[k] / sumH, 1e-6);
  }
}

// The limit is tested from both sides, with 501 and then 500 flowgates, which takes a case with
// more branches than the 118-bus one.
TEST(TLRTest, MoreThanFiveHundredFlowgatesAskFirst) {
  test::TProgramCaptions captions;
  auto ps = ReadCase("mp_case_ACTIVSg2000_v33.raw");
  ASSERT_NE(ps, nullptr);
  test::TQueuedAnswerSink sink;
  // The sink is global and this one lives on the stack, so the previous one is kept and put back
  // at the end.
  IKyMessageSink* before = SetKyMessageSink(&sink);
  sink.answers = {KyResultNo};
  std::vector<TTRLine*> branches = ClosedBranches(*ps, 501);
  ASSERT_EQ(branches.size(), 501U);
  for (TTRLine* b : branches) b->SetSelected(true);
  std::string error;
  // The queued No must stop the run before any work: one question asked, failure returned and no
  // values on the buses.
  EXPECT_FALSE(CalculateMultipleTLR(*ps, false, KyTLRScopeBranches, error, nullptr, false, KyTLRSelected,
                                    KyLinearMethodDC));
  EXPECT_EQ(sink.boxes.size(), 1U);
  EXPECT_TRUE(ps->GetBus(1)->MultipleTLR().empty());
  branches.back()->SetSelected(false);
  // 500 do not ask; the progress hears each flowgate done.
  std::vector<int> done;
  EXPECT_TRUE(CalculateMultipleTLR(*ps, false, KyTLRScopeBranches, error, nullptr, false, KyTLRSelected,
                                   KyLinearMethodDC, [&done](int d, int total) {
                                     EXPECT_EQ(total, 500);
                                     done.push_back(d);
                                   }));
  // Still the one box from the refused run, so the second run asked nothing.
  EXPECT_EQ(sink.boxes.size(), 1U);
  EXPECT_EQ(ps->GetBus(1)->MultipleTLR().size(), 500U);
  // One call per flowgate, the last reporting all 500 as done.
  ASSERT_EQ(done.size(), 500U);
  EXPECT_EQ(done.back(), 500);
  SetKyMessageSink(before);
}

}  // namespace tlr_test
}  // namespace ky
