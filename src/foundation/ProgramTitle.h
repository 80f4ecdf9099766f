// How the program names itself to its users: the console banner, the main window's title,
// the splash and about windows, start-up failures and the headers of reports. Texts that
// files or peers rely on (file signatures, bus names, file-type names) keep their own.
#pragma once

namespace ky {

inline constexpr const char* KyProgramName = "Korvanto";
// The name, the edition word and the version.
inline constexpr const char* KyProgramTitle = "Korvanto Nim 14";
inline constexpr const char16_t* KyProgramTitleWide = u"Korvanto Nim 14";

}  // namespace ky
