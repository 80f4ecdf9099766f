// The removal of all GE EPC data of a case.
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/facts/FactsDevice.h"
#include "network/ge/GEDCRecords.h"
#include "network/ge/GEPEDRecord.h"
#include "network/ge/GERecords.h"
#include "network/groups/Area.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"

namespace ky {

// Detaches the GE records by walking each kind of element in turn and setting its record to null
// or its GE flag to false; the elements themselves stay in the case. The groups do not depend on
// one another, so their order is free.
void DiscardExtraEPCData(TPowerSystem& ownerCase) {
  for (TBus* bus : ownerCase.Buses()) bus->SetGEBus(nullptr);
  for (TTRLine* branch = ownerCase.FirstBranch(); branch; branch = branch->NextBranch()) branch->SetGEBranch(nullptr);
  for (TArea* area : ownerCase.Areas())
    for (TStudyTrans* t : area->StudyTransactions()) t->DropGERecord();
  TOwnersList& owners = ownerCase.Owners();
  // An owner position may hold null, so each one is tested before use.
  for (int i = 0; i < owners.Count(); ++i)
    if (TOwnerObject* owner = owners.GetOwner(i)) owner->SetGERecord(nullptr);
  for (const auto& device : ownerCase.FactsDevices()) device->SetGEPED(nullptr);
  // DC line slots count from 1 and may be empty: with a count of 3, slots 1, 2 and 3 are tried.
  // The multi-terminal records below count from 0 instead.
  for (int slot = 1; slot <= ownerCase.DCLineCount(); ++slot)
    if (TDCLine* line = ownerCase.GetDCLine(slot)) {
      // A DC line carries five GE records: a bus and a converter record at each end, and one for
      // the line.
      for (int end : {KyDCRectifier, KyDCInverter}) {
        line->SetGEDCBus(end, nullptr);
        line->SetGEConverter(end, nullptr);
      }
      line->SetGEDCLine(nullptr);
    }
  for (int k = 0; k < ownerCase.MTDCCount(); ++k) {
    TMultiTerminalDC* record = ownerCase.MTDCRecords().GetItem(k);
    if (!record) continue;
    for (int i = 0; i < record->Buses().Count(); ++i) record->Buses().GetItem(i)->SetGERecord(nullptr);
    for (int i = 0; i < record->Converters().Count(); ++i) record->Converters().GetItem(i)->SetGERecord(nullptr);
    for (int i = 0; i < record->Lines().Count(); ++i) record->Lines().GetItem(i)->SetGERecord(nullptr);
  }
  for (const auto& interface : ownerCase.Interfaces()) {
    // Interfaces and their elements are only marked by a flag here, so there is no pointer to
    // reset.
    interface->SetHasGEData(false);
    for (const auto& element : interface->Elements()) element->SetHasGEData(false);
  }
}

}  // namespace ky
