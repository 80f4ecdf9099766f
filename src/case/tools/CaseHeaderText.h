// The header lines that start a case's text lists saved to a file: the program's title with
// the date and time, the case's file name, then the case's description lines.
#pragma once

#include <ctime>
#include <iosfwd>

namespace ky {

class TPowerSystem;

// "Korvanto   Sat Dec 19, 2026  14:05  Case: <file>", then one line per
// description line (none when the case has no description). Day and month names are the
// English ones whatever the locale; the time is local.
void WriteCaseHeader(const TPowerSystem& ps, std::ostream& out, std::time_t now);

}  // namespace ky
