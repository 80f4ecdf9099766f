// The public nine-bus case as the OPF tests of the topology and of the state record use it:
// read from its RAW file, its units given their quadratic costs as cubic cost curves with OPF
// control of their MW, every area under one super area on OPF, line 5-6 rated 40 MW so that
// it binds and the bus prices differ.
#pragma once

#include <string>

#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "powerflow/PowerFlowServices.h"

namespace ky::test {

inline const std::string kNineBusCase = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case9_v33.raw";

// False when the file cannot be read or lacks a unit or the line.
inline bool ReadNineBusOPFCase(TPowerSystem& ps, bool marginalLosses) {
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(kNineBusCase, nullptr, 0, ps, nullptr, warnings, error)) return false;
  InstallPowerFlowServices(ps);
  const struct {
    int Bus;
    float C0, C1, C2;
  } costs[] = {{1, 150, 5, 0.11F}, {2, 600, 1.2F, 0.085F}, {3, 335, 1, 0.1225F}};
  for (const auto& c : costs) {
    TGen* g = ps.GetGenByBusAndID(c.Bus, "1");
    if (!g) return false;
    g->SetCostModel(KyGenCostCubic);
    g->SetFuelCost(false, 1);
    g->SetIOCoefficient(0, c.C0);
    g->SetIOCoefficient(1, c.C1);
    g->SetIOCoefficient(2, c.C2);
    g->SetIOCoefficient(3, 0);
    g->SetLPMW(2);
  }
  TSuperArea* whole = ps.AddSuperArea(new TSuperArea(KyAGCOPF, &ps, "Whole case"));
  whole->SetOPFMarginalLosses(marginalLosses);
  for (TArea* area : ps.Areas())
    if (area) area->SetSuperAreaByName("Whole case", false);
  TTRLine* line = ps.GetBusByNumber(5)->FindBranch(ps.GetBusByNumber(6), "1");
  if (!line) return false;
  line->SetRatingMVA(1, 0.4);
  return true;
}

}  // namespace ky::test
