#include "network/branches/KyBranchDataObject.h"

namespace ky {

const TPSElementClass& TKyBranchDataObject::StaticClass() {
  static const TPSElementClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TKyBranchDataObject";
    spec.Parent = &TPSElement::StaticClass();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TKyBranchDataObject::Class() const { return StaticClass(); }

int TKyBranchDataObject::GetTerminalIndex(const TKyObject* /*bus*/) const { return -1; }

}  // namespace ky
