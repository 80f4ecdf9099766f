// The icons of the ribbon's commands and groups. A command's icon is the desktop theme's icon
// of its freedesktop name (QIcon::fromTheme) when the theme has one, else the program's own
// drawing of that name (resources/icons, built in); a command without a name of its own takes
// its category's icon, and a group its own or its first command's.
#pragma once

#include <QIcon>

#include <string>
#include <string_view>

namespace ky {

// The icon of a name: the theme's, else the program's own ("ky-..." names are only ours); a
// null icon for a name neither has.
QIcon KyThemeIcon(std::string_view name);
// The icon name of a command (by its name, else its category); empty when it has none.
std::string KyCommandIconName(std::string_view command, std::string_view category);
// The icon name of a ribbon group; empty when it has none of its own.
std::string KyGroupIconName(std::string_view group);

}  // namespace ky
