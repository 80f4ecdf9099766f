// Case-wide element operations (the operations section of PowerSystem.h): the change of the
// system MVA base, branch splits, bus merges, the combination of switched shunts for
// writers that allow one shunt per bus, and small whole-case loops.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "case/BusJacobianMatrix.h"
#include "case/OPFSolutionSummary.h"
#include "case/PowerSystem.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/SuperArea.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/records/BusDataKey.h"
#include "network/records/ConnStatus.h"
#include "options/PVOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// System MVA base

bool TPowerSystem::ChangeSystemMVABase(double newBase) {
  const double oldBase = TTesSolutionOptions::getSBase();
  std::string message;
  if (!TTesSolutionOptions::setSBase(newBase, message)) return false;
  if (!(oldBase > 0) || oldBase == newBase) return true;
  for (TBus* bus : buses_) {
    bus->ScaleShuntToBase(oldBase, newBase);
    for (TBusLoad* load : bus->Loads()) load->RescaleToBase(oldBase, newBase);
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) shunt->RescaleToBase(oldBase, newBase);
  }
  for (TGen* gen : gens_) gen->RescaleToBase(oldBase, newBase);
  for (TTRLine* b = branchHead_; b; b = b->NextBranch()) b->ChangeMVABase(newBase, oldBase);
  for (TArea* area : areas_) area->ChangeMVABase(newBase, oldBase);
  for (TSuperArea* sa : superAreas_) sa->SetAGCTolerance(sa->GetAGCTolerance() * oldBase / newBase);
  for (const auto& interface : Interfaces()) interface->ChangeMVABase(newBase, oldBase);
  for (const auto& nomogram : Nomograms()) nomogram->ScaleBreakPoints(newBase, oldBase);
  for (int k = 0; k < MTDCCount(); ++k) MTDCRecords().GetItem(k)->ScaleConverterPQ(newBase, oldBase);
  for (const auto& t : mwTransactions_) t->SetMW(static_cast<float>(t->GetMW() * oldBase / newBase));
  RescaleTolerancesForMVABase(newBase, oldBase);
  RescalePVOptionsForMVABase(newBase, oldBase);
  // What was kept at the old base goes; the solution structures are made again.
  FreeStateSnapshots();
  FreeSolutionStructures(true, true);
  DetermineIslands(true, true);
  BuildYBus(false);
  Jacobian().Reset(BusCount());
  return true;
}

// ---------------------------------------------------------------------------------------
// Connection status records and bus data keys

TConnStatusList& TPowerSystem::ConnStatusList() {
  if (!connStatus_) connStatus_ = std::make_shared<TConnStatusList>();
  return *connStatus_;
}

TConnStatus* TPowerSystem::GetConnStatus(std::int32_t number) { return ConnStatusList().FindByNumber(number); }

TOPFSolutionSummary& TPowerSystem::OPFSummary() {
  if (!opfSummary_) opfSummary_ = std::make_shared<TOPFSolutionSummary>(this);
  return *opfSummary_;
}

TBusDataKeyList& TPowerSystem::BusDataKeys() {
  if (!busDataKeys_) busDataKeys_ = std::make_shared<TBusDataKeyList>(*this);
  return *busDataKeys_;
}

}  // namespace ky
