// Transfer and outage distribution factors against DC power flows of the changed case.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/SensitivityServices.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/StringClass.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "objects/ScriptRunner.h"
#include "options/ATCOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "support/TestCaptions.h"

namespace ky {
namespace dc_factors_test {

std::string CaseFile(const std::string& name) {
  return std::string(KY_TEST_DATA_DIR) + "/formats/raw/" + name;
}

// Gives null when the file cannot be read; the warning count and the error text are dropped.
std::unique_ptr<TPowerSystem> ReadCase(const std::string& name) {
  auto ps = std::make_unique<TPowerSystem>(name);
  InstallPowerFlowServices(*ps);
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(CaseFile(name), nullptr, 0, *ps, nullptr, warnings, error)) return nullptr;
  // Every online unit takes part in its area's transfers by its maximum output.
  for (TGen* gen : ps->Gens()) {
    gen->SetAGC(true);
    // The floor of 1 keeps the factor positive for a unit whose maximum is zero or negative: a
    // maximum of 250 gives 250, a maximum of 0 gives 1.
    gen->SetParFac(0, static_cast<float>(std::max(1.0, gen->GetMWMaxOf(0))));
  }
  return ps;
}

// From-end DC flows (per unit) after a DC power flow of the case as it stands.
std::vector<double> DCFlows(TPowerSystem& ps) {
  TSolutionOptionsScope scope;
  // Phase shifters must stand still between two solves, or the difference of the flows would
  // contain their moves as well as the injected unit.
  scope.Values().ChkPhaseShifters = false;
  SolveDCPowerFlow(ps, false);
  std::vector<double> flows;
  // An open branch still gets an entry, 0, so that an index means the same branch before and after
  // a status change; the outage tests depend on it.
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    flows.push_back(b->IsClosed() ? b->GetMWFlowAtBus(b->GetFromBus(), true) : 0.0);
  return flows;
}

// The DC flow change of every branch under one more per unit of output at the generator
// (the slack takes it), measured by two DC power flows; the generator's output is first
// rounded to 1/1024 so that the added unit is exact in single precision.
std::vector<double> GenToSlackByPowerFlow(TPowerSystem& ps, TGen* gen) {
  // For example 0.3 becomes 307/1024 = 0.2998046875, to which 1 can be added and taken away again
  // without rounding. The unit keeps the rounded output afterwards, so a later call starts from
  // the same value.
  gen->SetMW(static_cast<float>(std::round(gen->GetMW(true) * 1024.0) / 1024.0));
  const std::vector<double> base = DCFlows(ps);
  gen->SetMW(static_cast<float>(gen->GetMW(true) + 1.0));
  const std::vector<double> moved = DCFlows(ps);
  // This puts the output back but does not solve again: the angles left in the case are those of
  // the moved solution. A caller that needs the base state has to solve once more.
  gen->SetMW(static_cast<float>(gen->GetMW(true) - 1.0));
  std::vector<double> d(base.size());
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = moved[i] - base[i];
  return d;
}

// The large case is read once and shared by the tests of this fixture, so whatever one test leaves
// changed is seen by those that run after it. That is why the tests put back participation
// factors, hub members and global settings.
class DCFactorsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Releasing an empty pointer gives null, so a failed read is caught by the assertion;
    // otherwise the fixture owns the case until the suite is torn down.
    big_ = ReadCase("mp_case_ACTIVSg2000_v33.raw").release();
    ASSERT_NE(big_, nullptr);
  }
  static void TearDownTestSuite() {
    delete big_;
    big_ = nullptr;
  }
  static TPowerSystem* big_;
};
TPowerSystem* DCFactorsTest::big_ = nullptr;

// Units at a slack bus are passed over because the slack balances the change itself, which would
// leave the flows as they were. The countdown comes last, so different skips give different units;
// null means the area has too few.
TGen* OnlineNonSlackGen(TPowerSystem& ps, const TArea* area, int skip) {
  for (TGen* gen : ps.Gens())
    if (gen->IsOnline(false) && gen->GetArea() == area && gen->GetBus()->GetBusTypeCode() != KyBusTypeSlack &&
        skip-- == 0)
      return gen;
  return nullptr;
}

TEST_F(DCFactorsTest, BusToSlackAndBusToBusEqualTheDCPowerFlowChange) {
  TPowerSystem& ps = *big_;
  TArea* area = ps.Areas().front();
  TGen* a = OnlineNonSlackGen(ps, area, 0);
  TGen* b = OnlineNonSlackGen(ps, area, 3);
  ASSERT_TRUE(a && b);
  const std::vector<double> da = GenToSlackByPowerFlow(ps, a);
  const std::vector<double> db = GenToSlackByPowerFlow(ps, b);

  TTransactionDistributionFactor tdf(&ps);
  tdf.SetSeller(a->GetBus());
  // A null buyer stands for the slack, which makes the factors directly comparable with the
  // measured change for the first unit.
  tdf.SetBuyer(nullptr);
  TPTDFOutcome r = CalculatePTDFForDirection(ps, tdf, KyLinearMethodDC);
  ASSERT_EQ(r.Status, KyPTDFComputed);
  std::vector<double> p = r.FromEnd;
  for (std::size_t i = 0; i < p.size(); ++i) ASSERT_NEAR(p[i], da[i], 1e-9) << "branch " << i;

  // Transfers superpose: selling from a to b is a to the slack minus b to the slack. A branch with
  // 0.6 of the first and 0.2 of the second has 0.4 of the transfer.
  tdf.SetBuyer(b->GetBus());
  r = CalculatePTDFForDirection(ps, tdf, KyLinearMethodDC);
  ASSERT_EQ(r.Status, KyPTDFComputed);
  p = r.FromEnd;
  int i = 0;
  for (TTRLine* br = ps.FirstBranch(); br; br = br->NextBranch(), ++i) {
    ASSERT_NEAR(p[static_cast<std::size_t>(i)], da[static_cast<std::size_t>(i)] - db[static_cast<std::size_t>(i)], 1e-9);
    // The DC model has no losses, so what enters at one end leaves at the other and the two
    // factors are exact opposites, with no tolerance.
    ASSERT_EQ(br->GetToEndPTDF(br->IsClosed()), -br->GetFromEndPTDF(br->IsClosed()));
  }
}

TEST_F(DCFactorsTest, AreaToAreaIsTheParticipationWeightedSumOfUnitTransfers) {
  TPowerSystem& ps = *big_;
  ASSERT_GE(ps.Areas().size(), 2U);
  TArea* seller = ps.Areas()[0];
  TArea* buyer = ps.Areas()[1];
  // The unit transfers of every participating generator, by DC power flows.
  std::vector<double> expected;
  auto add = [&](TArea* area, double sign) {
    // Units at the slack count in this total although they are skipped below: they take their
    // share of the transfer but cause no flow. With participations 300 and 100 the shares are 0.75
    // and 0.25, whether or not one of them is at the slack.
    double total = 0;
    for (TGen* g : ps.Gens())
      if (g->GetArea() == area) total += g->AGCParticipation(true);
    // Guards the division below. Inside the lambda a failed assertion leaves only the lambda, not
    // the test.
    ASSERT_GT(total, 0);
    for (TGen* g : ps.Gens()) {
      if (g->GetArea() != area || g->AGCParticipation(true) == 0) continue;
      if (g->GetBus()->GetBusTypeCode() == KyBusTypeSlack) continue;
      const std::vector<double> d = GenToSlackByPowerFlow(ps, g);
      // Sizes the sum with zeros at the first unit; at later units the size is already right and
      // the accumulated values stay.
      expected.resize(d.size(), 0.0);
      for (std::size_t i = 0; i < d.size(); ++i) expected[i] += sign * g->AGCParticipation(true) / total * d[i];
    }
  };
  add(seller, 1.0);
  // The buyer's units enter with the opposite sign, so the slack's part of the two transfers
  // cancels and what remains is area to area.
  add(buyer, -1.0);
  TTransactionDistributionFactor tdf(&ps);
  tdf.SetSeller(seller);
  tdf.SetBuyer(buyer);
  const TPTDFOutcome r = CalculatePTDFForDirection(ps, tdf, KyLinearMethodDC);
  ASSERT_EQ(r.Status, KyPTDFComputed);
  const std::vector<double>& p = r.FromEnd;
  for (std::size_t i = 0; i < p.size(); ++i) ASSERT_NEAR(p[i], expected[i], 1e-9) << "branch " << i;
  // The generators' shares add up to the transfer on each side.
  double sellerShare = 0;
  for (TGen* g : ps.Gens())
    if (g->GetArea() == seller) sellerShare += g->GetPTDF();
  // The shares are added over the seller's units, including those at the slack, and must make up
  // one whole transfer.
  EXPECT_NEAR(sellerShare, 1.0, 1e-6);
}

// A zone, a super area with area participation factors (one area without participating
// units gets none) and an injection group sell to the slack: each is its units' shares of
// their unit transfers, by DC power flows.
TEST_F(DCFactorsTest, ZoneSuperAreaAndInjectionGroupAreTheirUnitsSharesOfUnitTransfers) {
  TPowerSystem& ps = *big_;
  ASSERT_GE(ps.Areas().size(), 3U);
  ASSERT_FALSE(ps.Zones().empty());
  TArea* first = ps.Areas()[0];
  TArea* second = ps.Areas()[1];
  auto* pool = ps.AddSuperArea(new TSuperArea(&ps, "Pool"));
  // Area factors 1 and 3 give the areas 1/4 and 3/4 of the transfer, the scales 0.25 and 0.75 used
  // for the expected shares below.
  pool->AddArea(first, true, true, 1.0);
  pool->AddArea(second, true, true, 3.0);
  pool->SetUseAreaFactors(true);
  auto* group = ps.GetInjectionGroup(ps.AddInjectionGroup(std::make_unique<TInjectionGroup>("Units", &ps)));
  std::vector<TGen*> members{OnlineNonSlackGen(ps, first, 1), OnlineNonSlackGen(ps, first, 4),
                             OnlineNonSlackGen(ps, second, 2)};
  // The weights add up to 4, so the three units take 0.25, 0.5 and 0.25 of the group's transfer.
  const std::vector<double> weights{1, 2, 1};
  for (std::size_t k = 0; k < members.size(); ++k) {
    ASSERT_NE(members[k], nullptr);
    group->AddOrUpdatePoint(members[k], KyPointGen, true, KyPFSpecified, weights[k]);
  }
  // Each unit's share of a transfer of its side (slack units move nothing).
  auto areaShares = [&](const TArea* area, double scale, std::map<TGen*, double>& shares) {
    // Within its area a unit's share is its participation over the area's total, times the area's
    // scale: a unit with 100 of 400 in the area scaled by 0.75 gets 0.1875.
    double total = 0;
    for (TGen* g : ps.Gens())
      if (g->GetArea() == area) total += g->AGCParticipation(true);
    for (TGen* g : ps.Gens())
      if (g->GetArea() == area && g->AGCParticipation(true) != 0) shares[g] += scale * g->AGCParticipation(true) / total;
  };
  // One kind of seller with the share each unit is expected to take, so that a single loop can
  // check zone, super area and injection group alike.
  struct TRow {
    std::string Name;
    TKyObject* Seller;
    std::map<TGen*, double> Shares;
  };
  std::vector<TRow> rows;
  {
    TRow zone{"zone", ps.Zones().front(), {}};
    // A zone's units are found through the zone of their bus, and the total runs over that zone
    // alone, whatever areas the units belong to.
    double total = 0;
    for (TGen* g : ps.Gens())
      if (g->GetBus()->GetZone() == ps.Zones().front()) total += g->AGCParticipation(true);
    for (TGen* g : ps.Gens())
      if (g->GetBus()->GetZone() == ps.Zones().front() && g->AGCParticipation(true) != 0)
        zone.Shares[g] = g->AGCParticipation(true) / total;
    rows.push_back(zone);
    TRow super{"super area", pool, {}};
    areaShares(first, 0.25, super.Shares);
    areaShares(second, 0.75, super.Shares);
    rows.push_back(super);
    TRow injection{"injection group", group, {}};
    for (std::size_t k = 0; k < members.size(); ++k) injection.Shares[members[k]] = weights[k] / 4.0;
    rows.push_back(injection);
  }
  for (const TRow& row : rows) {
    std::vector<double> expected;
    for (const auto& [g, share] : row.Shares) {
      // A slack unit's share is left out of the flows but is not handed to the others, whose
      // shares still add up to less than one.
      if (g->GetBus()->GetBusTypeCode() == KyBusTypeSlack) continue;
      const std::vector<double> d = GenToSlackByPowerFlow(ps, g);
      expected.resize(d.size(), 0.0);
      for (std::size_t i = 0; i < d.size(); ++i) expected[i] += share * d[i];
    }
    TTransactionDistributionFactor tdf(&ps);
    tdf.SetSeller(row.Seller);
    tdf.SetBuyer(nullptr);
    const TPTDFOutcome r = CalculatePTDFForDirection(ps, tdf, KyLinearMethodDC);
    ASSERT_EQ(r.Status, KyPTDFComputed) << row.Name;
    for (std::size_t i = 0; i < r.FromEnd.size(); ++i) ASSERT_NEAR(r.FromEnd[i], expected[i], 1e-9) << row.Name << i;
  }
  // Without participating units the second area gets no share: its units take no part.
  for (TGen* g : ps.Gens())
    if (g->GetArea() == second) g->SetParFac(0, 0);
  // The factors of the second area have just been set to zero, so the pool has to place the
  // transfer without it even though its area factor is still 3.
  TTransactionDistributionFactor tdf(&ps);
  tdf.SetSeller(pool);
  ASSERT_EQ(CalculatePTDFForDirection(ps, tdf, KyLinearMethodDC).Status, KyPTDFComputed);
  for (TGen* g : ps.Gens()) {
    if (g->GetArea() != second) continue;
    // The injection group checked just before gave a unit of this area a quarter, so an exact zero
    // also shows that a new run overwrites the shares of the last one.
    EXPECT_EQ(g->GetPTDF(), 0.0F);
  }
  // A side without participation is refused (status 1) with its text.
  test::TProgramCaptions captions;
  // Taken alone, the same area has nothing to share a transfer by, so it is refused, whereas the
  // pool above could still fall back on its other area.
  tdf.SetSeller(second);
  const TPTDFOutcome refused = CalculatePTDFForDirection(ps, tdf, KyLinearMethodDC);
  EXPECT_EQ(refused.Status, KyPTDFNoParticipation);
  EXPECT_NE(refused.ErrorText.find(second->GetDescription(0, true)), std::string::npos);
  // Puts back the factors that reading the case assigned, because later tests of the fixture use
  // this area too.
  for (TGen* g : ps.Gens())
    if (g->GetArea() == second) g->SetParFac(0, static_cast<float>(std::max(1.0, g->GetMWMaxOf(0))));
  ps.DeleteSuperArea(pool);
}

TEST_F(DCFactorsTest, HubToHubTransfersInjectByTheHubsPatterns) {
  TPowerSystem& ps = *big_;
  TArea* area = ps.Areas().front();
  TGen* a = OnlineNonSlackGen(ps, area, 0);
  TGen* b = OnlineNonSlackGen(ps, area, 3);
  TGen* c = OnlineNonSlackGen(ps, area, 6);
  ASSERT_TRUE(a && b && c);
  const std::vector<double> da = GenToSlackByPowerFlow(ps, a);
  const std::vector<double> db = GenToSlackByPowerFlow(ps, b);
  const std::vector<double> dc = GenToSlackByPowerFlow(ps, c);
  // Source: the buses of a and b alike; sink: the bus of c.
  TBusHub* source = ps.BusHubs().FindOrAdd(1, "Source", true);
  TBusHub* sink = ps.BusHubs().FindOrAdd(2, "Sink", true);
  // Both hubs use the same type, under which the expected value below gives the buses of a hub
  // equal parts: half each for the two source buses and the whole for the single sink bus.
  source->SetPTDFType(3);
  sink->SetPTDFType(3);
  source->AddMember(a->GetBus());
  source->AddMember(b->GetBus());
  sink->AddMember(c->GetBus());

  // The linear method is a program-wide option, so its value is kept here and put back after the
  // calculation.
  const int method = TATCOptions::getATC_LinCalcMethod();
  std::string message;
  TATCOptions::setATC_LinCalcMethod(KyLinearMethodDC, message);
  std::string error;
  // Setting the function returns the one that was installed, which is kept so that it can be put
  // back. With null in place the transfer must report an error; registering the services then
  // installs the calculation and the same call succeeds.
  const auto previous = TPowerSystem::SetDefaultTransferPTDFFunction(nullptr);
  EXPECT_NE(ps.CalculateTransferPTDFs(*source, *sink, error), 0);  // no calculation installed
  RegisterSensitivityServices();
  ASSERT_EQ(ps.CalculateTransferPTDFs(*source, *sink, error), 0) << error;
  TPowerSystem::SetDefaultTransferPTDFFunction(previous);
  TATCOptions::setATC_LinCalcMethod(method, message);
  std::size_t i = 0;
  for (TTRLine* br = ps.FirstBranch(); br; br = br->NextBranch(), ++i) {
    if (!br->IsClosed()) continue;
    // With measured changes of 0.4 and 0.2 for the source units and 0.1 for the sink unit, the
    // branch should have 0.2 + 0.1 - 0.1 = 0.2.
    ASSERT_NEAR(br->GetFromEndPTDF(true), 0.5 * da[i] + 0.5 * db[i] - dc[i], 1e-6) << "branch " << i;
  }
  // The buses belong to the shared case and would otherwise stay members of these hubs in later
  // tests.
  for (TBus* bus : {a->GetBus(), b->GetBus(), c->GetBus()}) bus->GetHub()->RemoveBus(bus);
}

TEST_F(DCFactorsTest, RefusalsGiveTheirStatusAndTextAndChangeNothing) {
  TPowerSystem& ps = *big_;
  test::TProgramCaptions captions;
  TTransactionDistributionFactor tdf(&ps);
  TArea* area = ps.Areas().front();
  tdf.SetSeller(area);
  // The same area on both sides is a transfer to itself and is refused before any factor is of
  // use.
  tdf.SetBuyer(area);
  TPTDFOutcome r = CalculatePTDFForDirection(ps, tdf, KyLinearMethodDC);
  EXPECT_EQ(r.Status, KyPTDFSameObject);
  EXPECT_NE(r.ErrorText.find("Buyer and seller are both"), std::string::npos);

  // With both sides null there is no object to name as buyer and seller, and the refusal is the
  // island one, not the same-object one.
  tdf.SetSeller(nullptr);
  tdf.SetBuyer(nullptr);
  r = CalculatePTDFForDirection(ps, tdf, KyLinearMethodDC);
  EXPECT_EQ(r.Status, KyPTDFNotSameIsland);
  EXPECT_NE(r.ErrorText.find("are not in the same island"), std::string::npos);
}

TEST_F(DCFactorsTest, MultipleDirectionsKeepEachInterfacePTDFAndCollectRefusals) {
  TPowerSystem& ps = *big_;
  test::TProgramCaptions captions;
  TArea* a = ps.Areas()[0];
  TArea* b = ps.Areas()[1];
  // The constructor takes the buyer before the seller, so "A to B" is given as b, a. The flag
  // before them decides whether the direction takes part in a run over all directions.
  TDirection* ab = ps.AddDirection(std::make_unique<TDirection>("A to B", &ps, true, b, a, 901));
  TDirection* same = ps.AddDirection(std::make_unique<TDirection>("A to A", &ps, true, a, a, 902));
  TDirection* skipped = ps.AddDirection(std::make_unique<TDirection>("C to A", &ps, false, a, ps.Areas()[2], 903));
  // An interface of two branches that carry part of the transfer.
  TTransactionDistributionFactor tdf(&ps);
  // A run for this direction alone finds branches with more than 1% of the transfer, so that the
  // interface's factor is not zero by chance.
  tdf.SetFromDirection(*ab);
  ASSERT_EQ(CalculatePTDFForDirection(ps, tdf, KyLinearMethodDC).Status, KyPTDFComputed);
  std::vector<TTRLine*> carrying;
  for (TTRLine* br = ps.FirstBranch(); br && carrying.size() < 2; br = br->NextBranch())
    if (std::fabs(br->GetFromEndPTDF(br->IsClosed())) > 0.01) carrying.push_back(br);
  ASSERT_EQ(carrying.size(), 2U);
  TInterface* iface = ps.AddInterface(std::make_unique<TInterface>(&ps, 901, "Two lines"));
  iface->AddElement(KyIntElemBranch, carrying[0], nullptr, false, true, 1.0F);
  iface->AddElement(KyIntElemBranch, carrying[1], nullptr, false, true, 1.0F);
  // Read before the run over all directions, so the reference comes from the single-direction
  // calculation and not from the results being tested.
  const double expected = carrying[0]->GetFromEndPTDF(true) + carrying[1]->GetFromEndPTDF(true);
  const float single = static_cast<float>(carrying[0]->GetFromEndPTDF(true));

  std::string errors;
  // The result counts refused directions: "A to A" is the one, while the direction that is
  // switched off is neither calculated nor counted. A refusal does not stop the others, and its
  // text is headed by the direction's name.
  EXPECT_EQ(CalculatePTDFForDirections(ps, KyLinearMethodDC, errors), 1) << errors;
  EXPECT_NE(errors.find("A to A: Buyer and seller are both"), std::string::npos) << errors;
  EXPECT_TRUE(ab->GetProcessed());
  EXPECT_FALSE(same->GetProcessed());
  EXPECT_FALSE(skipped->GetProcessed());
  double kept = 0;
  ASSERT_TRUE(iface->GetDirectionPTDF(ab, kept));
  // A direction without a result returns false and must leave the value alone, since the checks
  // below still read what the call before it stored.
  EXPECT_FALSE(iface->GetDirectionPTDF(same, kept));

  EXPECT_NEAR(kept, expected, 1e-6);
  EXPECT_NE(kept, 0.0);
  // The branches keep theirs too: the multiple-direction field at the direction's place.
  int place = -1;
  // The multiple-direction field is addressed by a direction's index in the case's list, not by
  // its number, so the index has to be looked up.
  for (int i = 0; i < ps.DirectionCount(); ++i)
    if (ps.GetDirection(i) == ab) place = i;
  ASSERT_GE(place, 0);
  bool valid = false;
  // The field shows percent: a factor of 0.125 reads 12.5.
  EXPECT_FLOAT_EQ(static_cast<float>(carrying[0]->SGGetValue(2945, place, 0, valid)), single * 100.0F);
  EXPECT_TRUE(valid);
  // One column per direction, headed by its name.
  int highest = 0;
  TTRLine::StaticClass().SGGetFieldAvail(2945, 0, highest, &ps);
  // The index counts from zero and covers directions without results as well, so the last column
  // is one less than the number of directions.
  EXPECT_EQ(highest, ps.DirectionCount() - 1);
  const std::string header = WideToUTF8(TTRLine::StaticClass().SGGetColHeader(2945, place, &ps));
  EXPECT_EQ(header.rfind("A to B  ", 0), 0U) << header;
  EXPECT_EQ(header.substr(header.size() - 6), "A to B") << header;
  float value = 0;
  EXPECT_FALSE(carrying[0]->GetDirectionPTDF(same, true, value));

  // A script run from the script window whose user asks to abort computes no direction.
  SetScriptRunMode(KyScriptRunInteractive);
  // Mode, action and abort state together make up the request to abort; they are global and are
  // therefore set back right after the call.
  SetScriptActionKind(KyScriptActionPowerFlow);
  SetScriptAbortState(KyScriptAbortRequested);
  errors.clear();
  EXPECT_EQ(CalculatePTDFForDirections(ps, KyLinearMethodDC, errors), 0);
  SetScriptAbortState(KyScriptIdle);
  SetScriptActionKind(KyScriptActionNone);
  SetScriptRunMode(KyScriptRunNone);
  // The direction calculated before the abort must lose its mark as well, so the marks are cleared
  // even when the run computes nothing. The return value of 0 therefore does not mean that the
  // directions have results.
  for (int i = 0; i < ps.DirectionCount(); ++i) EXPECT_FALSE(ps.GetDirection(i)->GetProcessed()) << i;
}

// ---- Outage distribution factors on the 118-bus case ----

// An interface of one branch after another's outage: its factor is that branch's factor
// with the other one open, as two DC power flows with it open tell; without the interface
// parts it is the branch's present factor.
// A run on a consolidated case starts from empty lists on the branches consolidation took
// out as well: a factor an earlier run left on a breaker does not come back with it.
TEST(DCMultipleDirectionsTest, BranchesConsolidationTookOutKeepNoEarlierFactor) {
  test::TProgramCaptions captions;
  TSolutionOptionsScope scope;
  scope.Values().SEOUseConsolidation = true;
  TPowerSystem ps("Breakers");
  InstallPowerFlowServices(ps);
  TBus* b1 = test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
  TBus* b2 = test::AddTestBus(ps, 2);
  TBus* b3 = test::AddTestBus(ps, 3);
  test::AddTestGen(ps, b1, "1", 0.5F);
  auto* breaker = new TTRLine(b1, b2, "1", 1, KyBranchDeviceBreaker);
  ASSERT_TRUE(ps.InsertBranch(breaker));
  TTRLine* line = test::AddTestLine(ps, b2, b3, 0.1);
  TDirection* d = ps.AddDirection(std::make_unique<TDirection>("3 to slack", &ps, true, nullptr, b3, 1));
  // Plants a factor as an earlier run would have left it, before consolidation takes the breaker
  // out of the case.
  breaker->SetDirectionPTDF(d, 0.7F, -0.7F);

  const int held = ps.BeginTopologyConsolidation(3, false, true);
  ASSERT_EQ(held, 3);
  // The breaker has to be among the removed branches while the factors are calculated; otherwise
  // the test would only cover branches that stay in the case.
  ASSERT_TRUE(ps.FirstRemovedBranch(1) == breaker || ps.FirstRemovedBranch(2) == breaker);
  std::string errors;
  EXPECT_EQ(CalculatePTDFForDirections(ps, KyLinearMethodDC, errors), 0) << errors;
  EXPECT_TRUE(d->GetProcessed());
  // Consolidation ends before the breaker is asked, because the old factor would show itself once
  // the branch is back.
  ps.EndTopologyConsolidation(held, true);

  float value = 0;
  EXPECT_FALSE(breaker->GetDirectionPTDF(d, true, value));
  ASSERT_NE(breaker->DirectionResults(false), nullptr);
  // The list is there but empty, which tells a list that was cleared from one that never existed.
  EXPECT_EQ(breaker->DirectionResults(false)->Count(), 0);
  // The whole transfer crosses the line from bus 3 towards the slack.
  ASSERT_TRUE(line->GetDirectionPTDF(d, true, value));
  EXPECT_NEAR(std::fabs(value), 1.0F, 1e-5F);
}

TEST(DCOutageFactorsTest, AnInterfaceWithAnOutageElementHasThePostOutageFactor) {
  RegisterSensitivityServices();
  std::unique_ptr<TPowerSystem> ps = ReadCase("mp_case118_v33.raw");
  ASSERT_NE(ps, nullptr);
  // Solves the case once, so that the calculations below start from a DC solution.
  DCFlows(*ps);
  TGen* gen = OnlineNonSlackGen(*ps, ps->Areas()[0], 2);
  ASSERT_NE(gen, nullptr);
  TTransactionDistributionFactor tdf(ps.get());
  tdf.SetSeller(gen->GetBus());
  ASSERT_EQ(CalculatePTDFForDirection(*ps, tdf, KyLinearMethodDC).Status, KyPTDFComputed);
  // A monitored branch that carries part of the transfer and an outage that moves it.
  std::vector<TTRLine*> branches;
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch()) branches.push_back(b);
  std::size_t m = 0;
  while (m < branches.size() && !(branches[m]->IsClosed() && std::fabs(branches[m]->GetPTDFFrom()) > 0.1)) ++m;
  ASSERT_LT(m, branches.size());
  TTRLine* out = nullptr;
  TLODFCalculator calc;
  // The calculator works in steps: prepare it for the case, compute the angles for one outage,
  // then read the factor of any branch for that outage.
  ASSERT_TRUE(calc.Prepare(*ps, false, false));
  for (TTRLine* k : branches) {
    bool ok = true;
    if (k == branches[m] || !k->IsClosed() || std::fabs(k->GetPTDFFrom()) < 0.05 ||
        !calc.ComputeOutageAngles(k, KyLODFOutage))
      continue;
    // An outage that splits the system has no usable factor for the other branches, so that is
    // asked first. The 0.1 makes sure that the outage moves a visible part of its flow onto the
    // monitored branch.
    if (!calc.OutageIslandsSystem() && std::fabs(calc.LODFValue(*branches[m], ok)) > 0.1) {
      out = k;
      break;
    }
  }
  ASSERT_NE(out, nullptr);
  TInterface* iface = ps->AddInterface(std::make_unique<TInterface>(ps.get(), 902, "After outage"));
  iface->AddElement(KyIntElemBranch, branches[m], nullptr, false, true, 1.0F);
  // The open element turns the interface into the monitored branch after this outage. Its factor
  // is the branch's own plus the outage factor times that of the opened branch: 0.3 + 0.4 * 0.2 =
  // 0.38, for example.
  iface->AddElement(KyIntElemBranchOpen, out, nullptr, false, true, 1.0F);
  ASSERT_EQ(CalculatePTDFForDirection(*ps, tdf, KyLinearMethodDC).Status, KyPTDFComputed);
  const double withParts = iface->GetPTDF(nullptr);
  out->SetStatus(KyBranchStatusOpen);
  // The reference really opens the branch and measures the transfer anew. The index m still fits
  // because open branches keep their place in the list of flows.
  const double expected = GenToSlackByPowerFlow(*ps, gen)[m];
  out->SetStatus(KyBranchStatusClosed);
  // Solves with the branch closed again, since the measurement left the angles of the open case
  // behind.
  DCFlows(*ps);
  EXPECT_NEAR(withParts, expected, 1e-5);
  EXPECT_GT(std::fabs(withParts - branches[m]->GetPTDFFrom()), 0.01);
  // The last argument leaves the outage parts out, so the same interface falls back to the
  // monitored branch's own factor.
  ASSERT_EQ(CalculatePTDFForDirection(*ps, tdf, KyLinearMethodDC, false).Status, KyPTDFComputed);
  EXPECT_EQ(iface->GetContingentPTDFPart(), 0.0);
  EXPECT_NEAR(iface->GetPTDF(nullptr), branches[m]->GetPTDFFrom(), 1e-7);

  // Its flow with the contingent element is the branch's flow with the other one open.
  TSolutionOptionsScope scope;
  scope.Values().DCPFMode = true;
  out->SetStatus(KyBranchStatusOpen);
  const double post = DCFlows(*ps)[m];
  out->SetStatus(KyBranchStatusClosed);
  // The post-outage flow is kept in a variable, and the closed case is solved again before the
  // refresh, which has to derive that flow from the base state.
  DCFlows(*ps);
  EXPECT_TRUE(RefreshContingentInterfaceFlows(*ps));
  EXPECT_TRUE(iface->GetContingentFlowsComputed());
  // The second argument chooses between the flow with the contingent part and the plain one; the
  // two checks cover both from the same refresh.
  EXPECT_NEAR(iface->GetFlow(0, true, nullptr, KyFlowMW, true, 2), post, 1e-5);
  EXPECT_NEAR(iface->GetFlow(0, false, nullptr, KyFlowMW, true, 2),
              branches[m]->GetMWFlowAtBus(branches[m]->GetFromBus(), true), 1e-5);
}

TEST(DCOutageFactorsTest, EveryPairEqualsTheDCPowerFlowWithTheBranchOpened) {
  std::unique_ptr<TPowerSystem> ps = ReadCase("mp_case118_v33.raw");
  ASSERT_NE(ps, nullptr);
  const std::vector<double> base = DCFlows(*ps);
  std::vector<TTRLine*> branches;
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch()) branches.push_back(b);
  TLODFCalculator calc;
  int radial = 0;
  for (std::size_t k = 0; k < branches.size(); ++k) {
    TTRLine* out = branches[k];
    // The measured factor is a flow change divided by this branch's flow before the outage, so a
    // branch that carries nothing cannot serve as a reference.
    if (!out->IsClosed() || std::fabs(base[k]) < 1e-6) continue;
    // Prepared anew for each outage, because the pass before it opened and closed a branch.
    ASSERT_TRUE(calc.Prepare(*ps, false, false));
    ASSERT_TRUE(calc.ComputeOutageAngles(out, KyLODFOutage));
    if (calc.OutageIslandsSystem()) {
      bool ok = true;
      const TTRLine* other = branches[k == 0 ? 1 : 0];
      calc.LODFValue(*other, ok);
      // When the outage splits the system, the factors of other branches are marked as not usable,
      // while the branch itself still has -1: it loses all of its own flow.
      EXPECT_FALSE(ok);
      EXPECT_EQ(calc.LODFValue(*out, ok), -1.0);
      ++radial;
      continue;
    }
    std::vector<double> lodf(branches.size());
    for (std::size_t l = 0; l < branches.size(); ++l) {
      // Starts as false so that the check passes only if the call itself reports a usable factor.
      bool ok = false;
      lodf[l] = calc.LODFValue(*branches[l], ok);
      ASSERT_TRUE(ok);
    }
    out->SetStatus(0);
    const std::vector<double> after = DCFlows(*ps);
    for (std::size_t l = 0; l < branches.size(); ++l) {
      if (l == k || !branches[l]->IsClosed()) continue;
      // If the opened branch carried 0.5 and this one goes from 0.2 to 0.35, the factor is 0.15 /
      // 0.5 = 0.3.
      ASSERT_NEAR(lodf[l], (after[l] - base[l]) / base[k], 1e-9) << "outage " << k << " branch " << l;
    }
    // Closing it again: the factors are shares of the flow the branch would carry at the
    // open case's angles; the branch itself then carries 1 / (1 + x) of that.
    const double wouldCarry = out->GetMWFlowAtBusAnyStatus(out->GetFromBus(), true);
    // The calculator has to be prepared again while the branch is open, because a closure starts
    // from the open network and its angles.
    ASSERT_TRUE(calc.Prepare(*ps, false, false));
    ASSERT_TRUE(calc.ComputeOutageAngles(out, KyLODFClosure));
    std::vector<double> closure(branches.size());
    for (std::size_t l = 0; l < branches.size(); ++l) {
      bool ok = false;
      closure[l] = calc.LODFValue(*branches[l], ok);
      ASSERT_TRUE(ok);
    }
    out->SetStatus(1);
    const std::vector<double> closed = DCFlows(*ps);
    // Closing brings the branch back to its flow before the outage: if that was 0.5 and the open
    // angles would drive 0.8, its own factor is 0.625.
    ASSERT_NEAR(closure[k], base[k] / wouldCarry, 1e-9);
    for (std::size_t l = 0; l < branches.size(); ++l) {
      if (l == k || !branches[l]->IsClosed()) continue;
      ASSERT_NEAR(closure[l], (closed[l] - after[l]) / wouldCarry, 1e-9) << "closure " << k << " branch " << l;
    }
  }
  // Makes sure that at least one outage took the path where the system splits, so that its checks
  // were really run.
  EXPECT_GT(radial, 0);
}

// A phase shifter under automatic control holds its flow: for the incremental flows of a
// transfer it acts as if it were opened, so its factors with phase shifters are those
// without plus the outage factors of the phase shifter times its own factor.
TEST(DCPhaseShifterFactorsTest, AControllingPhaseShifterActsAsOpenedForTheTransfer) {
  std::unique_ptr<TPowerSystem> ps = ReadCase("mp_case118_v33.raw");
  ASSERT_NE(ps, nullptr);
  TSolutionOptionsScope scope;
  scope.Values().ChkPhaseShifters = true;
  TLODFCalculator calc;
  ASSERT_TRUE(calc.Prepare(*ps, false, false));
  TTRLine* shifter = nullptr;
  // The search ends as soon as a closed transformer qualifies, so the calculator still holds that
  // branch's outage angles. The factors collected below rely on this.
  for (TTRLine* b = ps->FirstBranch(); b && !shifter; b = b->NextBranch())
    if (b->IsTransformer() && b->IsClosed() && calc.ComputeOutageAngles(b, KyLODFOutage) && !calc.OutageIslandsSystem())
      shifter = b;
  ASSERT_NE(shifter, nullptr);
  std::vector<double> outage;
  for (TTRLine* l = ps->FirstBranch(); l; l = l->NextBranch()) {
    bool ok = false;
    outage.push_back(calc.LODFValue(*l, ok));
  }

  TTransactionDistributionFactor tdf(ps.get());
  // Selling at the shifter's own from bus drives part of the transfer through it; the check on its
  // factor further down confirms that.
  tdf.SetSeller(ps->GetBusByNumber(shifter->GetFromBus()->GetBusNum()));
  tdf.SetBuyer(nullptr);
  // Calculated while the branch is still an ordinary transformer, to serve as the reference
  // without phase shifter control.
  const TPTDFOutcome plain = CalculatePTDFForDirection(*ps, tdf, KyLinearMethodDC);
  ASSERT_EQ(plain.Status, KyPTDFComputed);
  std::size_t k = 0;
  for (TTRLine* l = ps->FirstBranch(); l != shifter; l = l->NextBranch()) ++k;
  ASSERT_GT(std::fabs(plain.FromEnd[k]), 1e-3);

  // From here on the transformer counts as a phase shifter that is free to act: it is on automatic
  // control with a range of -30 to 30.
  shifter->SetXFType(KyXFTypePhase);
  TXFormer* xf = shifter->XFData();
  xf->SetXFAuto(KyXFAutoYes);
  xf->SetTapMin(-30.0F);
  xf->SetTapMax(30.0F);
  const TPTDFOutcome held = CalculatePTDFForDirection(*ps, tdf, KyLinearMethodDCPhaseShifters);
  ASSERT_EQ(held.Status, KyPTDFComputed);
  // The sum checked below gives the same for the shifter itself: its outage factor is -1, so its
  // plain factor cancels out.
  EXPECT_NEAR(held.FromEnd[k], 0.0, 1e-12);
  // The angle change that holds the flow is kept as a factor of its own and cannot be zero here,
  // because the transfer would otherwise have changed the flow.
  EXPECT_NE(xf->GetPhasePTDF(), 0.0F);
  for (std::size_t l = 0; l < held.FromEnd.size(); ++l) {
    if (l == k) continue;
    // With a plain factor of 0.2, an outage factor of 0.3 and 0.4 on the shifter, the branch ends
    // at 0.2 + 0.3 * 0.4 = 0.32.
    ASSERT_NEAR(held.FromEnd[l], plain.FromEnd[l] + outage[l] * plain.FromEnd[k], 1e-9) << "branch " << l;
  }
  // Holding a flow adds no losses, so the two ends must stay exact opposites on the shifter as on
  // the other branches.
  int i = 0;
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch(), ++i)
    ASSERT_EQ(b->GetToEndPTDF(b->IsClosed()), -b->GetFromEndPTDF(b->IsClosed())) << "branch " << i;
}

}  // namespace dc_factors_test
}  // namespace ky
