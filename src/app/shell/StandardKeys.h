// The desktop's standard keys in the main window, beside the user's keyboard shortcuts
// (ShortCuts.h): Ctrl+O opens a case, Ctrl+S saves it as the edition allows (Save Case when the
// edition shows it, else Save Case As...), Shift+Ctrl+S saves it as, Ctrl+W and Ctrl+F4 close
// the active window, Ctrl+Q ends the program and Ctrl+F finds a record in the active grid. F1
// (the help of the focused window) is the help's own key.
//
// A key the user's table binds runs that binding instead (while a case is open); no key works
// while a modal dialog is open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class TKyRibbonModel;

// The actions of keys that are no command of the ribbon.
inline constexpr const char* KyCloseActiveWindowAction = "CloseActiveWindow";
inline constexpr const char* KyFindInActiveGridAction = "FindInActiveGrid";

struct TKyStandardKey {
  std::uint16_t Key = 0;  // the shortcut value (ShortCuts.h)
  std::string Action;     // a command of the ribbon's table, or one of the two actions above
};

// The standard keys for the edition's ribbon as the model shows it now.
std::vector<TKyStandardKey> StandardKeys(const TKyRibbonModel& model);
// The action of a key; empty when it is no standard key.
std::string StandardKeyAction(const std::vector<TKyStandardKey>& keys, std::uint16_t key);

}  // namespace ky
