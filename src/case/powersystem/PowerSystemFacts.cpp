// The case's FACTS devices: a list in the order added.
#include <algorithm>

#include "case/PowerSystem.h"
#include "network/facts/FactsDevice.h"

namespace ky {

// The case owns its FACTS devices through a list of unique_ptr, and adding and finding hand out
// plain pointers into that ownership. Such a pointer holds until the device is deleted or the list
// is freed.
TFactsDevice* TPowerSystem::AddFactsDevice(std::unique_ptr<TFactsDevice> device) {
  if (!device) return nullptr;
  device->SetCase(this);
  factsDevices_.push_back(std::move(device));
  return factsDevices_.back().get();
}

TFactsDevice* TPowerSystem::FindFactsDevice(int number) const {
  for (const auto& device : factsDevices_)
    if (device->GetNumber() == number) return device.get();
  return nullptr;
}

bool TPowerSystem::DeleteFactsDevice(const TFactsDevice* device) {
  const auto it = std::find_if(factsDevices_.begin(), factsDevices_.end(),
                               [device](const auto& d) { return d.get() == device; });
  if (!device || it == factsDevices_.end()) return false;
  // The device is moved out and its entry erased before it is destroyed, so its destructor runs
  // when the list no longer holds it.
  std::unique_ptr<TFactsDevice> owned = std::move(*it);
  factsDevices_.erase(it);
  owned.reset();
  SetModified(true);
  return true;
}

void TPowerSystem::FreeFactsDevices() {
  while (!factsDevices_.empty()) factsDevices_.pop_back();
}

}  // namespace ky
