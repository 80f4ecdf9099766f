// The removal of all GE EPC data of a case.
#include "case/PowerSystem.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/facts/FactsDevice.h"
#include "network/ge/GEDCRecords.h"
#include "network/ge/GEPEDRecord.h"
#include "network/ge/GERecords.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"

namespace ky {

// Walks the whole case and sets the GE record of each element to null or frees it, while the
// elements themselves stay. It goes from buses and branches through generators, bus devices, area
// transactions, owners and FACTS devices to the DC records and interfaces.
void DiscardExtraEPCData(TPowerSystem& ownerCase) {
  for (TBus* bus : ownerCase.Buses()) bus->SetGEBus(nullptr);
  for (TTRLine* branch = ownerCase.FirstBranch(); branch; branch = branch->NextBranch()) {
    branch->SetGEBranch(nullptr);
    // XFData is null for a branch that has no transformer data, so the transformer's record is
    // dropped only where there is one.
    if (TXFormer* xf = branch->XFData()) xf->SetGEXF(nullptr);
    for (auto& shunt : branch->LineShunts()) shunt->SetGEShunt(nullptr);
  }
  for (TGen* gen : ownerCase.Gens()) gen->SetGEGen(nullptr);
  for (TBus* bus : ownerCase.Buses()) {
    bus->FreeGEMotors();
    for (TBusLoad* load : bus->Loads()) load->SetGELoad(nullptr);
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) {
      shunt->SetGESwitchedShunt(nullptr);
      shunt->SetGEShunt(nullptr);
    }
  }
  for (TArea* area : ownerCase.Areas())
    for (TStudyTrans* t : area->StudyTransactions()) t->DropGERecord();
  TOwnersList& owners = ownerCase.Owners();
  for (int i = 0; i < owners.Count(); ++i)
    if (TOwnerObject* owner = owners.GetOwner(i)) owner->SetGERecord(nullptr);
  for (const auto& device : ownerCase.FactsDevices()) device->SetGEPED(nullptr);
  // DC lines are counted by slot from 1 to DCLineCount inclusive, unlike the owners and
  // multi-terminal records, which count from 0. A slot may answer null and is then passed over.
  for (int slot = 1; slot <= ownerCase.DCLineCount(); ++slot)
    if (TDCLine* line = ownerCase.GetDCLine(slot)) {
      // A DC line keeps one bus record and one converter record for each end, so both go for the
      // rectifier and again for the inverter before the record of the line itself.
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
    // Interfaces and their elements carry only a flag for GE data here, so clearing it is enough.
    interface->SetHasGEData(false);
    for (const auto& element : interface->Elements()) element->SetHasGEData(false);
  }
}

}  // namespace ky
