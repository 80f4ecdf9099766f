// The settings file of a test process: a folder of its own in the temporary folder, so that
// tests running side by side (of this checkout or another) never read or write each other's
// settings, nor the settings of the person running them. The folder goes when the process ends.
#pragma once

#include <cstdlib>

#include "support/TestTempPath.h"

namespace ky::test {

inline void UsePrivateSettingsFolder() {
  ::setenv("XDG_CONFIG_HOME", UniqueTempPath("config").c_str(), 1);
}

}  // namespace ky::test
