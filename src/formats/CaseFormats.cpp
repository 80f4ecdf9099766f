#include "formats/CaseFormats.h"

#include <mutex>

#include "formats/ieee/IEEECommonFormat.h"

namespace ky {

void RegisterForeignCaseFormats() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterIEEECaseFileTypes(); });
}

}  // namespace ky
