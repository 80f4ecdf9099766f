// The generic model field of a case diagram: shows one field of any record of the window's
// case, the record named by its identifier text and the field by its variable name, so it
// serves every kind of record, those without a field class of their own included.
#pragma once

#include <cstdint>
#include <memory>

#include "oneline/fields/RecordField.h"

namespace ky {

inline constexpr std::int16_t KyCodeGenericModelField = 10222;

class TPSKyAnalogDataObject : public TKyAnalogDataObject {
 public:
  using TKyAnalogDataObject::TKyAnalogDataObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  std::int64_t GetInstanceSize() const override { return sizeof(TPSKyAnalogDataObject); }
  std::unique_ptr<TScreenObject> CreateCopy() const override {
    return std::unique_ptr<TScreenObject>(new TPSKyAnalogDataObject(*this));
  }
  int GetHelpContext() const override { return 157; }

 protected:
  TPSKyAnalogDataObject(const TPSKyAnalogDataObject&) = default;
};

void RegisterGenericModelFieldClass();

}  // namespace ky
