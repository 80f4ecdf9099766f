// What the open case onelines do when the case moves a device to another bus or reconnects
// a branch: the symbols and fields of the element on every open oneline take its new keys
// (bus number and ID, or the branch's buses and circuit) and stay linked to it; an anchored
// device symbol hangs on that oneline's symbol of its new bus.
#pragma once

#include <cstdint>
#include <string_view>

namespace ky {

class TKyObject;
class TPowerSystem;

// Installs the services into the case (called once at start-up).
void InstallCaseOnelineNotifier();

// The services themselves. WithID: the device is a switchable one whose ID may have changed.
void DeviceMoved(TKyObject* device, int busNumber, std::string_view id);
void DeviceMovedNoID(TKyObject* device, int busNumber);
void BranchChanged(TKyObject* branch, int fromNumber, std::string_view circuit, int toNumber);
// Records of the case went: with DeleteObjects every open oneline of the case frees the
// display objects whose records are gone; otherwise every open oneline relinks its objects.
void OnelineRecordsRemoved(TPowerSystem& ps, bool deleteObjects);
// The case's interface list changed: every open oneline links its interface symbols again.
void OnelineInterfacesChanged(TPowerSystem& ps);

}  // namespace ky
