// Fixtures of the case-bound symbol tests: a generic case window over a case (or none) that
// reads the case-bound file codes.
#pragma once

#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky::casesymbols_test {

class TCaseWindow : public TKyFormGeneric {
 public:
  explicit TCaseWindow(TKyGenericDataModel* model) : TKyFormGeneric({0, 100, 0, 100}, model) {}
  const TOnelineFileCodeTable& FileCodes() const override { return CaseBoundFileCodes(); }
};

}  // namespace ky::casesymbols_test
