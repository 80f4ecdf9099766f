/*
 * Creates the class record of the generic model field once, on top of its parent's record and
 * format kinds, and registers it with a factory that makes a field at 0, 0 with empty texts.
 */
#include "oneline/casesymbols/CaseGenericField.h"

#include "oneline/OnelineRecord.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/symbols/PwrflowObject.h"

namespace ky {

const TKyObjectClass& TPSKyAnalogDataObject::StaticClass() {
  static const TKyObjectClass& cls =
      NewSymbolClass("TPSKyAnalogDataObject", "DisplayGenericModelField", TKyAnalogDataObject::StaticClass(),
                     static_cast<const TScreenObjectClass&>(TKyAnalogDataObject::StaticClass()).FormatKinds());
  return cls;
}

void RegisterGenericModelFieldClass() {
  RegisterCaseDisplayClass(TPSKyAnalogDataObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TPSKyAnalogDataObject>(&window, 0.0, 0.0, 8, 2, "", "");
  });
}

}  // namespace ky
