// The small case of the transfer analysis tests.
#pragma once

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/groups/Area.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowTestCases.h"

namespace ky::transfer_test_cases {

// Transfer runs change process-wide solution options (as the program does); a test puts them
// back. Declare it before any solution option scope of the test.
class TSolutionOptionsRestore {
 public:
  TSolutionOptionsRestore() : saved_(TTesSolutionOptions::Values()) {}
  ~TSolutionOptionsRestore() { SetSolutionOptionValues(saved_); }
  TSolutionOptionsRestore(const TSolutionOptionsRestore&) = delete;
  TSolutionOptionsRestore& operator=(const TSolutionOptionsRestore&) = delete;

 private:
  TTesSolutionDefaults saved_;
};

// A six-bus ring: buses 1-3 in area 1 (zone 1), 4-6 in area 2 (zone 2), each line X = 0.1
// rated 1 per unit; the slack unit at 1 and a unit at 4 (answered), both on AGC with
// participation, loads at 3 and 6; the areas on participation-factor control.
inline TGen* AddTwoAreaRing(TPowerSystem& ps) {
  for (int k = 1; k <= 6; ++k)
    test::AddTestBus(ps, k, test::TTestBus().InArea(k <= 3 ? 1 : 2).InZone(k <= 3 ? 1 : 2)
                                .OfType(k == 1 ? KyBusTypeSlack : KyBusTypeLoad));
  test::AddRegulatingGen(ps, ps.GetBusByNumber(1), nullptr, 1.0F, 0.5F)->SetAGC(true);
  TGen* gen4 = test::AddRegulatingGen(ps, ps.GetBusByNumber(4), nullptr, 1.0F, 0.5F);
  gen4->SetAGC(true);
  ps.GetBusByNumber(4)->SetBusType(KyBusTypeGenerator);
  test::AddZipLoad(ps.GetBusByNumber(3), 0.5F, 0.1F, 0, 0, 0, 0);
  test::AddZipLoad(ps.GetBusByNumber(6), 0.5F, 0.1F, 0, 0, 0, 0);
  for (int k = 1; k <= 6; ++k)
    test::AddTestLine(ps, ps.GetBusByNumber(k), ps.GetBusByNumber(k == 6 ? 1 : k + 1), 0.1)->SetRatingMVA(1, 1.0);
  ps.RelinkAreasAndZones(true, true, true);
  ps.RebuildGroupBusLists();
  ps.DetermineIslands(true, true);
  for (TGen* g : ps.Gens()) g->SetParFac(0, 1.0F);
  for (int a = 1; a <= 2; ++a) {
    ps.GetAreaByNumber(a)->SetAGCStatus(KyAGCPart);
    ps.GetAreaByNumber(a)->SetEnforceGenMWLimits(0);
  }
  return gen4;
}

}  // namespace ky::transfer_test_cases
