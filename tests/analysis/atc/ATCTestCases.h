// Small hand-made cases of the transfer capability tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/PowerFlowTestCases.h"

namespace ky::atc_test_cases {

// A ring of N buses (1-2, 2-3, ..., N-1): buses up to N/2 in area 1, the others in area 2;
// every line X = 0.1 with rating 1 per unit. Bus 1 is the slack with a unit of 2 pu.
inline void AddRingCase(TPowerSystem& ps, int n) {
  for (int k = 1; k <= n; ++k)
    test::AddTestBus(ps, k, test::TTestBus().InArea(k <= n / 2 ? 1 : 2).OfType(k == 1 ? KyBusTypeSlack : KyBusTypeLoad));
  test::AddRegulatingGen(ps, ps.GetBusByNumber(1), nullptr, 1.0F, 1.0F);
  for (int k = 1; k <= n; ++k) {
    TTRLine* line = test::AddTestLine(ps, ps.GetBusByNumber(k), ps.GetBusByNumber(k == n ? 1 : k + 1), 0.1);
    line->SetRatingMVA(1, 1.0);
  }
  ps.RelinkAreasAndZones(true, true, true);
  ps.RebuildGroupBusLists();
  ps.DetermineIslands(true, true);
}

// The branches of the case in chain order.
inline std::vector<TTRLine*> Branches(const TPowerSystem& ps) {
  std::vector<TTRLine*> out;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) out.push_back(b);
  return out;
}

}  // namespace ky::atc_test_cases
