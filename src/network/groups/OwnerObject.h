// TOwnerObject, an owner of buses and devices of the case.
//
// This holds what the bus devices need of an owner: its number and name, its filter flag
// and the list of the devices it owns. The owner list of the case, the owner fields and
// file records come with the rest of the bus groups and owners.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "network/PSElement.h"

namespace ky {

class TOwnerObject : public TPSElement {
 public:
  TOwnerObject(std::int32_t number, std::string_view name);
  ~TOwnerObject() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;

  std::int32_t GetNumber() const { return number_; }
  void SetNumber(std::int32_t number) { number_ = number; }
  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }

  // Whether the owner passes the owner filter (on for a new owner).
  bool GetFilterFlag() const { return filterFlag_; }
  void SetFilterFlag(bool value) { filterFlag_ = value; }

  // The devices the owner holds, in the order they were added.
  const std::vector<TPSElement*>& Devices() const { return devices_; }
  // Adds the device unless it is listed already; false when it was.
  bool AddDevice(TPSElement* device);
  // Removes the device; false when it is not listed.
  bool RemoveDevice(const TPSElement* device);
  bool HasDevice(const TPSElement* device) const;

 private:
  std::int32_t number_ = 0;
  std::string name_;
  bool filterFlag_ = true;
  std::vector<TPSElement*> devices_;
};

}  // namespace ky
