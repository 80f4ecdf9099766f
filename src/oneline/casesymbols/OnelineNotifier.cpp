#include "oneline/casesymbols/OnelineNotifier.h"

#include <string>
#include <utility>
#include <vector>

#include "case/OnelineRecordsRemoved.h"
#include "case/PowerSystem.h"
#include "network/buses/Gen.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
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

// The field kind of TKyForm::DeviceIDChanged: 1 generators, 2 loads, 3 switched shunts.
int DeviceFieldKind(const TKyObject* device) {
  if (dynamic_cast<const TGen*>(device)) return 1;
  if (dynamic_cast<const TBusLoad*>(device)) return 2;
  if (dynamic_cast<const TSwitchedSHunt*>(device)) return 3;
  return 0;
}

// The objects showing the device take its new key as a key-change notice from the key they
// hold: a field through its window's re-keying of every field of that kind and key, a
// symbol through its own notice test; either then links again.
void Rekey(TKyObject* device, int busNumber, const std::string* id) {
  const int kind = DeviceFieldKind(device);
  for (TScreenObject* object : LinkedObjects(device)) {
    if (auto* field = dynamic_cast<TGLSAnaGenericObject*>(object)) {
      // The old key is copied: the window's re-keying rewrites this field's own.
      const std::int32_t oldBus = field->DeviceNumber;
      const std::string oldID = field->DeviceID;
      const std::string newID = id ? *id : oldID;
      TKyForm* form = AsKyForm(field->Window);
      if (!form || kind == 0 || form->DeviceIDChanged(oldBus, busNumber, kind, oldID, newID) == 0)
        field->SetDeviceKey(busNumber, newID);
      field->LinkObject();
      continue;
    }
    auto* symbol = dynamic_cast<TBasicPwrflowObject*>(object);
    if (!symbol || dynamic_cast<TBranchObject*>(object) || dynamic_cast<TBusObject*>(object)) continue;
    TOnelineKeyChange change;
    change.Record = device;
    change.OldBus = symbol->DeviceNumber;
    change.OldID = symbol->DeviceID;
    change.NewBus = busNumber;
    change.NewID = id ? *id : symbol->DeviceID;
    if (!symbol->MatchesRecord(change)) symbol->LinkByNumberAndID(busNumber, change.NewID);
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
