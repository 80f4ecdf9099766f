// The key identifier choice for the life of a scope.
#pragma once

#include "objects/BasicObj.h"

namespace ky {

// Sets KeyIdentifierChoice to the choice; the previous choice is put back on every way out.
class TKeyIdentifierChoiceScope {
 public:
  explicit TKeyIdentifierChoiceScope(int choice) : saved_(KeyIdentifierChoice.exchange(choice)) {}
  ~TKeyIdentifierChoiceScope() { KeyIdentifierChoice.store(saved_); }
  TKeyIdentifierChoiceScope(const TKeyIdentifierChoiceScope&) = delete;
  TKeyIdentifierChoiceScope& operator=(const TKeyIdentifierChoiceScope&) = delete;

 private:
  int saved_;
};

}  // namespace ky
