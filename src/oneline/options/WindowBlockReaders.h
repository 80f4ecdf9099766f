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

// Installs both block readers, the pie chart options look-up and the exchange of the
// window's pie chart values with its parsed options: after a record is read the options
// take the tagged pie chart values the record held, its line pie chart and gauge styles
// and its only-monitored flag (records before 2005-01-09 also their normal values, records
// before 2004-12-28 their warning and limit points); before a record is written those
// values come back from the options. Once at start-up; again changes nothing.
void InstallWindowBlockReaders();

}  // namespace ky
