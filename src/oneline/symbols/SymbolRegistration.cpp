// The file codes of the power-system symbols in the generic case window's table.
#include "oneline/OnelineRecord.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "oneline/symbols/PwrflowObject.h"

namespace ky {

void RegisterCaseSymbolClasses() {
  RegisterOnelineObjectClasses();
  TOnelineFileCodeTable& table = CaseSymbolFileCodes();
  table.Register({KyCodeBasicPwrflowObject, &TBasicPwrflowObject::StaticClass(), 0,
                  [](TOnelineReader& reader, TNWin& window) {
                    return ReadRecordInto(
                        std::make_unique<TBasicPwrflowObject>(&window, KyObjectModeIdle, 0, 0.0, 0.0, 0.0, 0.0, 1, 1),
                        reader);
                  }});
}

}  // namespace ky
