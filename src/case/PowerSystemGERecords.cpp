// The removal of all GE EPC data of a case.
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/facts/FactsDevice.h"
#include "network/ge/GEPEDRecord.h"
#include "network/ge/GERecords.h"
#include "network/groups/Area.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"

namespace ky {

void DiscardExtraEPCData(TPowerSystem& ownerCase) {
  for (TBus* bus : ownerCase.Buses()) bus->SetGEBus(nullptr);
  for (TTRLine* branch = ownerCase.FirstBranch(); branch; branch = branch->NextBranch()) branch->SetGEBranch(nullptr);
  for (TArea* area : ownerCase.Areas())
    for (TStudyTrans* t : area->StudyTransactions()) t->DropGERecord();
  TOwnersList& owners = ownerCase.Owners();
  for (int i = 0; i < owners.Count(); ++i)
    if (TOwnerObject* owner = owners.GetOwner(i)) owner->SetGERecord(nullptr);
  for (const auto& device : ownerCase.FactsDevices()) device->SetGEPED(nullptr);
  for (const auto& interface : ownerCase.Interfaces()) {
    interface->SetHasGEData(false);
    for (const auto& element : interface->Elements()) element->SetHasGEData(false);
  }
}

}  // namespace ky
