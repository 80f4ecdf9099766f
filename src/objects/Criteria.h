// Abstract bases of criteria (advanced filters, conditions, display-object conditions) and
// of the application session object.
#pragma once

#include <string>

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
  // What keeps the criteria from testing objects as they are written (a field the tested
  // type does not have, a value that is no number, a filter they name that does not
  // exist); empty when they can be used. Criteria that cannot be used pass no object, and an
  // action through them refuses with this text.
  virtual std::string UnusableText() const { return DefinitionProblem(); }
  // The part of it that lies in what the criteria were given (not in a loop of filters,
  // which the filter list finds): a record that defines such criteria is refused.
  virtual std::string DefinitionProblem() const { return {}; }
  // False for criteria that live inside others (a filter's condition): a record of them that
  // is refused leaves them in place, where their owner cannot be used.
  virtual bool StandsAlone() const { return true; }
};

// The base of the application session object, which the case file layer implements.
class TKySession : public TKyObject {
 public:
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

}  // namespace ky
