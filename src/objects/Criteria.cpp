/*
 * Builds the class records of the two abstract bases, each once on first use, with TKyObject's
 * record as parent and no entries in the remaining lists.
 */
#include "objects/Criteria.h"

namespace ky {

const TKyObjectClass& TCriteria::StaticClass() {
  static const TKyObjectClass cls(
      TKyObjectClassSpec{"TCriteria", &TKyObject::StaticClass(), {}, {}, {}});
  return cls;
}

const TKyObjectClass& TCriteria::Class() const { return StaticClass(); }

const TKyObjectClass& TKySession::StaticClass() {
  static const TKyObjectClass cls(
      TKyObjectClassSpec{"TKySession", &TKyObject::StaticClass(), {}, {}, {}});
  return cls;
}

const TKyObjectClass& TKySession::Class() const { return StaticClass(); }

}  // namespace ky
