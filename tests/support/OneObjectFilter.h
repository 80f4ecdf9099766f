// An advanced filter of one object class that passes exactly one object.
#pragma once

#include "objects/KyObject.h"

namespace ky::test {

class TOneObjectFilter : public TKyObject, public IKyAdvancedFilter {
 public:
  TOneObjectFilter(const TKyObjectClass& cls, const TKyObject* passes) : cls_(cls), passes_(passes) {}
  bool PrefilterByAreaZone() const override { return false; }
  bool Test(const TKyObject& object, bool) const override { return &object == passes_; }
  const TKyObjectClass* FilterObjectClass() const override { return &cls_; }

 private:
  const TKyObjectClass& cls_;
  const TKyObject* passes_;
};

}  // namespace ky::test
