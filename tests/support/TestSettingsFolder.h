// The settings of a test: a folder inside the test's own folder (tests/support/TestTempPath.h),
// so that tests running side by side (of this checkout or another) never read or write each
// other's settings, nor the settings of the person running them. Every test starts with
// XDG_CONFIG_HOME there already; a test that changed it calls this to point it back.
#pragma once

#include <cstdlib>

#include "support/TestTempPath.h"

namespace ky::test {

inline void UsePrivateSettingsFolder() { ::setenv("XDG_CONFIG_HOME", (TestFolder() / "config").c_str(), 1); }

}  // namespace ky::test
