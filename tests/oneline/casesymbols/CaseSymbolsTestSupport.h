// Fixtures of the case-bound symbol tests: a case diagram window over a case (or none).
#pragma once

#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"

namespace ky::casesymbols_test {

class TCaseWindow : public TKyForm {
 public:
  explicit TCaseWindow(TKyGenericDataModel* model) : TKyForm({0, 100, 0, 100}, model) {}
};

}  // namespace ky::casesymbols_test
