// The program's hint definitions in the native case file (from case version 151).
#pragma once

namespace ky {

// Registers the case file block (start-up; repeated calls change nothing).
void RegisterHintValuesFileServices();

}  // namespace ky
