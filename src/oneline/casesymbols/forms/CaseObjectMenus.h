// The front end of the case diagram objects' popup menus: the items of a symbol or field
// shown as a menu at the cursor, their captions from the caption file.
#pragma once

#include <functional>
#include <vector>

#include "oneline/casesymbols/CaseFieldSupport.h"

class QMenu;

namespace ky {

// Fills the menu with the items (sub-items as sub-menus, disabled items greyed); Chosen (kept
// by the menu's actions) is called with the item of the action picked, which must outlive the
// menu (an item with sub-items is never chosen).
void FillCaseObjectMenu(QMenu& menu, const std::vector<TKyCaseMenuItem>& items,
                        const std::function<void(const TKyCaseMenuItem&)>& chosen);

// Installs the menus (start-up): the items pop up at the cursor and the chosen item runs once
// the mouse event that asked for the menu is over. The dialogs stay the default ones.
void InstallCaseObjectMenus();

// The palettes a symbol's menu opens (bus; area or zone), installed by the main window that
// owns the palette windows; without one the items do nothing.
using TCaseSymbolPaletteOpener = std::function<void(TNWin& window, TScreenObject& symbol)>;
void SetCaseSymbolPaletteOpeners(TCaseSymbolPaletteOpener bus, TCaseSymbolPaletteOpener group);

}  // namespace ky
