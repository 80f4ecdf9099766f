// The program's texts as Qt strings, for the widgets that show them.
#pragma once

#include <QString>

#include <string>

namespace ky {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace ky
