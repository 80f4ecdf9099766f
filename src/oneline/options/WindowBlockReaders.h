// The readers of the generic case window's settings-record blocks whose owners live here
// (the pie chart options and the saved views), and the look-up by which the element fields
// find the window's pie chart options. The window keeps the parsed objects and the bytes
// read, which it writes back unchanged.
#pragma once

#include <cstdint>

namespace ky {

// The display-file format index of a record version code: the newest index whose version
// is not above it.
int OnelineFormatIndexOfVersion(std::int32_t version);

// Installs both block readers and the pie chart options look-up (once at start-up; again
// changes nothing).
void InstallWindowBlockReaders();

}  // namespace ky
