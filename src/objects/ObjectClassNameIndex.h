// A table of the object types by class name, for many look-ups in a row (the start-up's
// registrations) where FindObjectClassByClassName would walk every type each time.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace ky {

class TKyObjectClass;

// The answers of FindObjectClassByClassName (KyDataModelHolder.h) from one table made of the
// kinds of data model registered when it is made; later registrations are not seen.
class TKyObjectClassNameIndex {
 public:
  TKyObjectClassNameIndex();
  const TKyObjectClass* Find(std::string_view className) const;

 private:
  std::unordered_map<std::string, const TKyObjectClass*> byName_;
};

}  // namespace ky
