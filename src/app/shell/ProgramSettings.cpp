#include "app/shell/ProgramSettings.h"

namespace ky {

TKyProgramSettings& KyProgramSettings() {
  static TKyProgramSettings settings;
  return settings;
}

void ResetProgramSettings() { KyProgramSettings() = TKyProgramSettings(); }

}  // namespace ky
