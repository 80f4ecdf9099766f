#include "oneline/casesymbols/OnelineNotifier.h"

#include <string>
#include <utility>
#include <vector>

#include "case/OnelineRecordsRemoved.h"
#include "case/PowerSystem.h"
#include "network/interfaces/Interface.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OpenWindows.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/OnelineUtilities.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/PwrflowObject.h"

namespace ky {

namespace {

// The objects of the open onelines linked to the record (without the record itself).
std::vector<TScreenObject*> LinkedObjects(const TKyObject* record) {
  std::vector<TScreenObject*> objects;
  for (const auto& entry : OnelineObjectsLinkedTo(record))
    if (entry.second != record) objects.push_back(entry.second);
  return objects;
}

void Rekey(TKyObject* device, int busNumber, const std::string* id) {
  for (TScreenObject* object : LinkedObjects(device)) {
    if (auto* field = dynamic_cast<TGLSAnaGenericObject*>(object)) {
      field->SetDeviceKey(busNumber, id ? *id : field->DeviceID);
      field->LinkObject();
      continue;
    }
    auto* symbol = dynamic_cast<TBasicPwrflowObject*>(object);
    if (!symbol || dynamic_cast<TBranchObject*>(object) || dynamic_cast<TBusObject*>(object)) continue;
    symbol->DeviceNumber = busNumber;
    if (id) symbol->DeviceID = CutDeviceID(*id);
    symbol->LinkObject();
    if (symbol->IsAnchored() && symbol->Window)
      if (TBusObject* bus = FirstBusSymbolOfNumber(*symbol->Window, busNumber)) symbol->AttachToAnchor(bus, true);
    if (symbol->Window) symbol->Window->Modified = true;
  }
}

void Moved(TKyObject* device, int busNumber, std::string_view id, bool withID) {
  if (withID)
    DeviceMoved(device, busNumber, id);
  else
    DeviceMovedNoID(device, busNumber);
}

}  // namespace

void DeviceMoved(TKyObject* device, int busNumber, std::string_view id) {
  const std::string key(id);
  Rekey(device, busNumber, &key);
}

void DeviceMovedNoID(TKyObject* device, int busNumber) { Rekey(device, busNumber, nullptr); }

void BranchChanged(TKyObject* branch, int fromNumber, std::string_view circuit, int toNumber) {
  for (TScreenObject* object : LinkedObjects(branch)) {
    auto* symbol = dynamic_cast<TBranchObject*>(object);
    if (!symbol) continue;
    symbol->FromBus = fromNumber;
    symbol->ToBus = toNumber;
    symbol->Circuit = std::string(circuit);
    symbol->LinkObject();
    if (symbol->Window) symbol->Window->Modified = true;
  }
}

void OnelineRecordsRemoved(TPowerSystem& ps, bool deleteObjects) {
  if (!deleteObjects) {
    RelinkAllOnelines(true);
    return;
  }
  RemoveUnlinkedFromCaseOnelines(&ps);
}

void OnelineInterfacesChanged(TPowerSystem& /*ps*/) {
  // Each symbol looks its interface up by name in its own window's case.
  RelinkClassInAllOnelines(TInterface::StaticClass(), true);
}

void InstallCaseOnelineNotifier() {
  TPowerSystem::TOnelineNotifier notifier;
  notifier.DeviceMoved = &Moved;
  notifier.BranchChanged = &BranchChanged;
  TPowerSystem::SetOnelineNotifier(notifier);
  SetOnelineRecordsRemovedService(&OnelineRecordsRemoved);
  SetOnelineInterfacesChangedService(&OnelineInterfacesChanged);
}

}  // namespace ky
