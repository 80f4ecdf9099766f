// A small case for the time-step tests: buses 1 to 3 in area 1 and zone 1, a load and a
// switched shunt at bus 1, a generator at bus 2, branches 1-2 and 2-3 (circuit 1), the
// interface "IF1", and the case's time point list; a point with every list and counter set.
#pragma once

#include <array>
#include <memory>

#include "analysis/timestep/TimePointList.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"

namespace ky::test {

// Builds a small network in the constructor and keeps plain pointers to its objects, so that a
// test can reach a bus, load or branch without looking it up. The pointers refer to objects of
// this ps, which is made before the constructor body runs. AddFullTimePoint takes such a case,
// adds a point to its list and fills it with sample data that names those same objects.
struct TTimeStepCase {
  TTimeStepCase() {
    // Bus n sits at index n - 1, so buses[2] is bus 3. The buses come first because the load,
    // generator, lines and shunt below are attached to them.
    for (int n = 1; n <= 3; ++n) buses[n - 1] = AddTestBus(ps, n);
    load = new TBusLoad("1", 1, buses[0], 1, 1, 0.5F, 0.1F, 0, 0, 0, 0, 1, 1);
    buses[0]->AddLoad(load, false);
    gen = AddTestGen(ps, buses[1], "1", 0.4F);
    gen->SetMWMax(2.0F);
    line12 = AddTestLine(ps, buses[0], buses[1], 0.1);
    line23 = AddTestLine(ps, buses[1], buses[2], 0.1);
    // Only the first slot gets the written value; the other nine are zero. The steps array below
    // works the same way, so the shunt has one step of 0.1.
    const std::array<float, 10> mvar{0.1F};
    const std::array<std::int16_t, 10> steps{1};
    shunt = new TSwitchedSHunt(buses[0], nullptr, 1, KySSModeDiscrete, 1, 1.06F, 1.04F, 0.0F,
                               mvar, steps, false, "1", KySSRegulatesVolt, 0, 0, 0);
    buses[0]->SwitchedShuntList().push_back(shunt);
    // Area and zone are looked up by number, not created here, so this has to follow the buses.
    area = ps.GetAreaByNumber(1);
    zone = ps.GetZoneByNumber(1);
    iface = ps.AddInterface(std::make_unique<TInterface>(&ps, 1, "IF1"));
    list = &KyCaseTimePoints(ps);
  }

  TOPFSystem ps{"TimeStep"};
  TBus* buses[3] = {};
  TBusLoad* load = nullptr;
  TGen* gen = nullptr;
  TSwitchedSHunt* shunt = nullptr;
  TTRLine* line12 = nullptr;
  TTRLine* line23 = nullptr;
  TArea* area = nullptr;
  TZone* zone = nullptr;
  TInterface* iface = nullptr;
  TKyOPFTimePointList* list = nullptr;
};

// A point with every list and counter set.
inline TKyOPFTimePoint& AddFullTimePoint(TTimeStepCase& c, double time) {
  bool added = false;
  // The added flag is not checked, so the caller is not told whether the time was new to the list.
  TKyOPFTimePoint& p = *c.list->AddTimePoint(time, added);
  p.Skip = p.Processed = p.RunContingencies = true;
  p.TieFlowMode = 2;
  p.SolutionType = 3;
  p.SolvedState = 2;
  // The figures are sample data and need not agree with each other: LambdaMin is 3 while LambdaAvg
  // is 1.
  p.LambdaAvg = 1;
  p.LambdaSD = 2;
  p.LambdaMin = 3;
  p.LambdaMax = 4;
  p.ReservedResult = 5.5F;
  p.CtgCount = 7;
  p.LPIterations = 8;
  p.LineUnenforceable = 1;
  p.InterfaceBinding = 2;
  p.InterfaceUnenforceable = 3;
  p.VoltBinding = 4;
  p.VoltUnenforceable = 5;
  p.AreaBinding = 6;
  p.AreaUnenforceable = 7;
  p.CtgsUnsolvable = 9;
  p.ResultSlot10 = 10;
  p.ResultSlot11 = 11;
  p.ResultSlot12 = 12;
  p.InitialCost = 100;
  p.FinalCost = 90;
  p.UnconstrainedCost = 95;
  p.CtgsWithViolations = 3;
  p.LineBinding = 2;
  p.TotalAbsFlow = 1.5F;
  p.TotalFlowError = 0.25F;
  p.BranchViolations = 4;
  p.InterfaceViolations = 5;
  p.ActualTieTotal = 1.25F;
  p.Loads.AddTwoSingles(c.load, true, 0.1F, 0.5F);
  p.GenOutputs.AddSingle(c.gen, true, 0.4F);
  p.GenMaxMW.AddSingle(c.gen, true, -4443.5F);
  p.UnconstrainedGenMW.AddSingle(c.gen, false, 0.3F);
  p.FinalGenMW.AddSingle(c.gen, false, 0.35F);
  p.BusMarginalCosts.AddSingle(c.buses[0], false, 20);
  // One branch is closed (1) and the other open (0), so both states occur in the point.
  p.BranchStatuses.AddInteger(c.line12, 1, true);
  p.BranchStatuses.AddInteger(c.line23, 0, true);
  p.AreaLoads.AddSingle(c.area, true, 3);
  p.ZoneLoads.AddSingle(c.zone, true, 2.5F);
  // The same line is entered twice and told apart by its text: 15 under "Basecase", 25 under "CTG
  // A".
  p.BindingBranches.AddSingleWithText(c.line12, "Basecase", false, 15);
  p.BindingBranches.AddSingleWithText(c.line12, "CTG A", false, 25);
  p.BindingInterfaces.AddSingleWithText(c.iface, "CTG A", false, 7);
  p.BindingBuses.AddSingleWithText(c.buses[2], "x", false, 1);
  p.TieFlows.AddWithSecondObject(c.line12, c.buses[1], true, 0.75F, true, 0.8F);
  // An interface entry has no second object, unlike the line above, which names its bus.
  p.TieFlows.AddWithSecondObject(c.iface, nullptr, true, 0.1F, true, 0.2F);
  p.StoredGenMW.AddSingle(c.gen, true, 0.41F);
  p.StoredGenMvar.AddSingle(c.gen, true, 0.05F);
  p.StoredShuntMvar.AddSingle(c.shunt, true, 0.3F);
  p.StoredTaps.AddSingle(c.line23, true, 1.05F);
  p.StoredPhases.AddSingle(c.line23, true, 2.0F);
  // Kind k gets the single value k + 1. The push below must come after this loop, which replaces
  // whole vectors; kind 0 ends as {1, 0.5} and differs in length from the others.
  for (int k = 0; k < KyCustomResultKinds; ++k) p.CustomResults[k] = {static_cast<float>(k + 1)};
  p.CustomResults[0].push_back(0.5F);
  // The text itself holds quotation marks and a semicolon.
  p.PreScript = "LogAdd(\"pre\");";
  p.PostScript = "post";
  return p;
}

}  // namespace ky::test
