// The commands of the main window's table a user can reach in this edition: shown, in a place
// that is shown (a group of a shown tab, the application menu, the legacy menus, or a submenu
// that is reachable itself).
#pragma once

#include <set>
#include <string>

#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/shell/RibbonModel.h"
#include "foundation/StringClass.h"

namespace ky::test {

inline bool IsDisplayOnlyCommand(TKyCommandKind kind) {
  return kind == TKyCommandKind::SubMenu || kind == TKyCommandKind::Text || kind == TKyCommandKind::Progress;
}

bool IsReachableCommand(TKyMainWindow& window, const TKyCommandData& command, int depth = 0);

inline bool IsCommandPlaceShown(TKyMainWindow& window, const std::string& place, int depth) {
  const TKyRibbonData& data = window.Commands().Data();
  if (AsciiSameText(place, "dxBarApplicationMenu1")) return true;
  if (data.FindGroup(place)) {
    if (!window.RibbonModel().BarVisible(place)) return false;
    for (const TKyRibbonTabData& tab : data.Tabs()) {
      // The legacy menus' tab is hidden until the user shows it.
      if (!window.RibbonModel().TabVisible(tab.Name) && tab.Name != "dxRibTabLegacyMenus") continue;
      for (const std::string& group : tab.Groups)
        if (AsciiSameText(group, place)) return true;
    }
    return false;
  }
  const TKyCommandData* parent = data.FindCommand(place);
  return parent && IsReachableCommand(window, *parent, depth + 1);
}

inline bool IsReachableCommand(TKyMainWindow& window, const TKyCommandData& command, int depth) {
  const TKyRibbonModel::TItemState* state = window.RibbonModel().Item(command.Name);
  if (!state || state->Visible != 2 || depth > 8) return false;
  for (const std::string& place : command.Places)
    if (IsCommandPlaceShown(window, place, depth)) return true;
  return false;
}

// The reachable commands a user can press now (enabled, not a display).
inline std::set<std::string> PressableCommandsNow(TKyMainWindow& window) {
  window.UpdateRibbonState(0, true);
  std::set<std::string> names;
  for (const TKyCommandData& command : window.Commands().Data().Commands()) {
    const TKyRibbonModel::TItemState* state = window.RibbonModel().Item(command.Name);
    if (!IsDisplayOnlyCommand(command.Kind) && state && state->Enabled && IsReachableCommand(window, command))
      names.insert(command.Name);
  }
  return names;
}

}  // namespace ky::test
