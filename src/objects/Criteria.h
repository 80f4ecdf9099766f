// Abstract bases of criteria (advanced filters, conditions, display-object conditions) and
// of the application session object.
#pragma once

#include "objects/KyObject.h"

namespace ky {

class TCriteria : public TKyObject {
 public:
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // True when the object meets the criteria; Context is the caller's context flag.
  virtual bool MeetsCriteria(const TKyObject& object, bool context) const = 0;
  // True when the criteria refer to themselves, directly or through others.
  virtual bool CriteriaHasCircularReference() const { return false; }
};

// The base of the application session object, which the case file layer implements.
class TKySession : public TKyObject {
 public:
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

}  // namespace ky
