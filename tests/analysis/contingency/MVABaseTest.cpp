// A change of the system MVA base on the solved IEEE 14-bus example: every per-unit power
// scales by the ratio of the bases, values in MW and Mvar stay, and a new solution gives the
// same flows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analysis/contingency/ContingencyTestCase.h"
#include "case/OPFSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/StudyTrans.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace mva_base_test {

// Per-unit powers (scale with 1 / base) and the values that stay.
struct TValues {
  // Filled in the order Read pushes, so an index names the same quantity in two reads while no
  // equipment is added or removed between them; a failed check prints that index.
  std::vector<double> perUnit;
  std::vector<double> kept;
};

// Powers are taken as the getters return them, on the base in force at the call, so two reads
// compare directly only when the base is the same.
TValues Read(TPowerSystem& ps) {
  TValues v;
  for (TBus* bus : ps.Buses()) {
    v.kept.push_back(bus->GetVoltPU());
    v.kept.push_back(bus->GetAngleRad());
    v.perUnit.push_back(bus->GetShuntB());
    for (TBusLoad* load : bus->Loads()) v.perUnit.push_back(load->GetSMW());
  }
  for (TGen* gen : ps.Gens()) {
    v.perUnit.push_back(gen->GetGenMW());
    v.perUnit.push_back(gen->GetMWMax());
    v.perUnit.push_back(gen->GetMvarMax());
  }
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    // This is the flow kept on the branch, so after a solution CalculateBranchFlows has to run
    // before Read or the value is out of date.
    v.perUnit.push_back(b->GetStoredFlow(0));
    v.perUnit.push_back(b->GetRatingMVA(1));
  }
  // From here on Read takes first elements without checking, so the case must already hold a study
  // transaction, an MW transaction, an interface, a nomogram with a breakpoint and a DC record
  // with a converter.
  v.perUnit.push_back(ps.GetArea(1)->StudyTransactions().front()->GetStoredMW());
  v.perUnit.push_back(ps.MWTransactions().front()->GetMW());
  v.perUnit.push_back(ps.GetInterfaceByIndex(0)->GetLimit(0));
  v.perUnit.push_back(ps.GetNomogram(0)->GetBreakPoint(0)->A);
  v.perUnit.push_back(ps.GetNomogram(0)->GetBreakPoint(0)->B);
  const TMTDCConverter* converter = ps.MTDCRecords().GetItem(0)->Converters().GetItem(0);
  v.perUnit.push_back(converter->GetP());
  v.perUnit.push_back(converter->GetQ());
  return v;
}

bool SolvePlain(TPowerSystem& ps) {
  TSolutionOptionsScope scope;
  test::PlainOptions(scope.Values());
  return test::SolveCase(ps);
}

TEST(MVABaseTest, Base100To200HalvesEveryPerUnitPowerAndKeepsTheSolution) {
  TOPFSystem ps("IEEE 14");
  test::LoadIEEE14(ps);
  // The example needs a second area because both transactions below run between two areas.
  TArea* other = ps.AddArea(nullptr, 2, 0.01, 0, nullptr, 0, "Two");
  ps.GetArea(1)->AddStudyTransaction(other, "T", 0.5, false);
  ps.NewMWTransaction(ps.GetArea(1), other, 0.25F);
  auto interface = std::make_unique<TInterface>(&ps, 1, "Flowgate");
  // 1.5 per unit is 150 MW on base 100; the same 150 MW on base 200 must read 0.75.
  interface->SetLimit(0, 1.5);
  ps.AddInterface(std::move(interface));
  auto nomogram = std::make_unique<TNomogram>("Nomo", &ps);
  nomogram->AddBreakPoint(1.0, 2.0);
  ps.AddNomogram(std::move(nomogram));
  auto* record = ps.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps, 0, 400, 0, 9, KyMTDCModePower, 5));
  TMTDCConverterData d;
  d.ACBus = ps.GetBusByNumber(9);
  record->AddConverter(std::make_unique<TMTDCConverter>(record, d))->SetPQ(0.4, 0.1);
  ASSERT_TRUE(SolvePlain(ps));
  ps.CalculateBranchFlows(false);
  const TValues before = Read(ps);

  ASSERT_TRUE(ps.ChangeSystemMVABase(200));
  EXPECT_EQ(GetSBase(), 200);
  // No flow calculation comes between the base change and this read, so the change itself must
  // have rescaled the stored branch flows.
  const TValues after = Read(ps);
  ASSERT_EQ(after.perUnit.size(), before.perUnit.size());
  // The tolerance grows with the value but never drops below 1e-6, so zero entries pass too: 1.5
  // must become 0.75 within 2.5e-6.
  for (std::size_t k = 0; k < before.perUnit.size(); ++k)
    EXPECT_NEAR(after.perUnit[k], before.perUnit[k] / 2, 1e-6 * (1 + std::fabs(before.perUnit[k]))) << k;
  // Vector equality is exact, so the base change may not alter a voltage or angle even by
  // rounding.
  EXPECT_EQ(after.kept, before.kept);
  // A new solution from a flat start ends at the same voltages and flows.
  for (TBus* bus : ps.Buses())
    if (bus->GetBusType() != KyBusTypeSlack) bus->SetVoltPolar(1.0, 0.0);
  ASSERT_TRUE(SolvePlain(ps));
  ps.CalculateBranchFlows(false);
  const TValues solved = Read(ps);
  // Voltages and angles do not depend on the base and are held against the first solution; powers
  // are held against the read made on base 200, which is still in force.
  for (std::size_t k = 0; k < before.kept.size(); ++k) EXPECT_NEAR(solved.kept[k], before.kept[k], 1e-6) << k;
  for (std::size_t k = 0; k < before.perUnit.size(); ++k)
    EXPECT_NEAR(solved.perUnit[k], after.perUnit[k], 1e-6) << k;
  // GetSBase takes no case, so the base outlives this one and is put back to 100 for whatever runs
  // next.
  ASSERT_TRUE(ps.ChangeSystemMVABase(100));
  EXPECT_EQ(GetSBase(), 100);
}

}  // namespace mva_base_test
}  // namespace ky
