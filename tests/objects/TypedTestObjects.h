// Plain objects of a few named types (Bus, Gen, Load and a Gen subtype) for the tests of
// the label manager, the custom field descriptions and the general data lists.
#pragma once

#include <string>

#include "objects/KyObject.h"

namespace ky::test {

inline const TKyObjectClass& TypedBusClass() {
  static const TKyObjectClass cls(TKyObjectClassSpec{"TBus", &TKyObject::StaticClass(), {}, {}, {}});
  return cls;
}
inline const TKyObjectClass& TypedGenClass() {
  static const TKyObjectClass cls(TKyObjectClassSpec{"TGen", &TKyObject::StaticClass(), {}, {}, {}});
  return cls;
}
inline const TKyObjectClass& TypedWindGenClass() {
  static const TKyObjectClass cls(TKyObjectClassSpec{"TWindGen", &TypedGenClass(), {}, {}, {}});
  return cls;
}
inline const TKyObjectClass& TypedLoadClass() {
  static const TKyObjectClass cls(TKyObjectClassSpec{"TLoad", &TKyObject::StaticClass(), {}, {}, {}});
  return cls;
}

// An object of a given type that describes itself by a fixed text.
class TTypedObject : public TKyObject {
 public:
  TTypedObject(const TKyObjectClass& cls, std::string description)
      : cls_(cls), description_(std::move(description)) {}
  const TKyObjectClass& Class() const override { return cls_; }
  std::string GetDescription(int /*style*/, bool withTypeName) const override {
    return withTypeName ? objectName() + " " + description_ : description_;
  }

 private:
  const TKyObjectClass& cls_;
  std::string description_;
};

}  // namespace ky::test
