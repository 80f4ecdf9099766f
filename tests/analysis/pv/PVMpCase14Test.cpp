// The PV run of the IEEE 14-bus case from the unit at bus 1 (the slack) to the 11 loads by
// their MW, with the unit at its MW maximum 100 MW above its output: the run ends when the
// source is maxed, 100 MW exported. The sink's loads make up their island's whole deviation,
// the losses the transfer adds included, so its import lies below the export by exactly the
// growth of the branch losses of the solved state (a power balance of the network, not of
// the groups); every step's export keeps to the nominal transfer within the island's AGC
// tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/pv/PVCurveCalculator.h"
#include "analysis/pv/PVStatus.h"
#include "analysis/pv/PVTestCases.h"
#include "network/branches/TRLine.h"
#include "network/groups/Island.h"

namespace ky {
namespace pv_mp_case14_test {

// The MW lost in the branches (per unit): the sum over the closed branches of their flows
// into both ends.
double BranchLosses(const TPowerSystem& ps) {
  double losses = 0;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->IsClosed()) losses += b->GetMWFlowAtBus(b->GetFromBus(), false) + b->GetMWFlowAtBus(b->GetToBus(), false);
  return losses;
}

TEST(PVMpCase14Test, WithTheSourceMaxedTheImportIsTheExportLessTheLossesItAdds) {
  test::TProgramCaptions captions;
  test::TCountingLog quiet;
  IKyLogSink* saved = SetKyLogSink(&quiet);
  pv_test_cases::TOptionsGuard options;
  RegisterContingencyEngine();
  const std::string file = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case14_v33.raw";
  ASSERT_TRUE(test::SharedDataFile(file));
  TOPFSystem ps("mp_case14");
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadPTIRawCaseFile(file, nullptr, 0, ps, nullptr, warnings, error)) << error;
  ASSERT_TRUE(pv_test_cases::Solve(ps));
  TInjectionGroup* source = pv_test_cases::AddGroup(ps, "SRC");
  source->AddOrUpdatePoint(ps.GetBusByNumber(1)->Generators().front(), KyPointGen, false, KyPFSpecified, 1.0);
  TInjectionGroup* sink = pv_test_cases::AddGroup(ps, "SNK");
  for (TBus* bus : ps.Buses())
    for (TBusLoad* load : bus->LoadChain())
      sink->AddOrUpdatePoint(load, KyPointLoad, false, KyPFSpecified, load->GetMW(false) * GetSBase());
  const double lossesBefore = BranchLosses(ps);

  TKyPVCurveCalculator calc("mp_case14", &ps);
  calc.SetSource(source);
  calc.SetSink(sink);
  const int status = calc.Run();
  EXPECT_FALSE(calc.RunFailed(status)) << PVCStatusText(status);
  const TKyPVResultListContainer* base = calc.GetResults()->BaseCase();
  ASSERT_TRUE(base->IsCritical());
  EXPECT_EQ(base->Critical()->ReasonText(), "Source Maxed");
  const int last = base->PointCount() - 1;
  ASSERT_GT(last, 0);
  const double nominal = base->PointValue(KyPVColNominal, last);
  const double exported = base->PointValue(KyPVColExport, last);
  const double imported = base->PointValue(KyPVColImport, last);
  EXPECT_NEAR(nominal, 100.0, 0.2);
  // The run tightens the island AGC tolerance to half its minimum step.
  const double agc = TPVOptions::getPVCMinStep() / 2 * GetSBase();
  for (int i = 0; i <= last; ++i)
    EXPECT_NEAR(base->PointValue(KyPVColExport, i), base->PointValue(KyPVColNominal, i), agc * (i + 1)) << "point " << i;

  ASSERT_TRUE(calc.RestoreLastSolvedState());
  const double lossesAdded = (BranchLosses(ps) - lossesBefore) * GetSBase();
  EXPECT_GT(lossesAdded, 10.0);
  EXPECT_NEAR(exported - imported, lossesAdded, 0.01);
  SetKyLogSink(saved);
}

}  // namespace pv_mp_case14_test
}  // namespace ky
