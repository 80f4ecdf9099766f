// The keyboard shortcut settings form without widgets: the rows of keys it lists with their
// descriptions, the editors' values for a key's shortcut and the shortcut they store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/ShortCuts.h"

namespace ky {

// F1 to F12 (F1 to F24 with the high keys), then the same with Shift, with Ctrl and with
// Shift+Ctrl: 48 or 96 rows.
std::vector<std::uint16_t> ShortCutKeyRows(bool includeF13ToF24);
// The key's text and what it does: " Oneline : " or " Script : " with the file's name and
// folder; plain F1 opens the help.
std::u16string ShortCutRowText(std::uint16_t key, const TKyShortCut* shortCut);

struct TKyShortCutEditorValues {
  int Page = 0;  // 0 open a oneline, 1 run an auxiliary file
  std::string OnelineFile, View;
  int WindowMode = 0;  // 0 close it, 1 bring it to the front, 2 open a new one
  bool ChangeSize = true;
  std::string Width = "80", Height = "80", Left = "10", Top = "10";
  int Placement = 0;  // 0 separate window, 1 maximised, 2 full screen, 3 inside the active oneline
  bool Borderless = false;
  std::string AuxFile, Section;
  bool CreateObjects = false;
};

// The editors for the key's shortcut (none: the defaults).
TKyShortCutEditorValues ShortCutEditorValuesOf(const TKyShortCut* shortCut);
// Whether the active page names its file (Save needs one).
bool ShortCutEditorCanSave(const TKyShortCutEditorValues& values);
// Stores the editors as the key's shortcut: plain F1 is refused with its message, an empty
// file of the active page stores nothing. True when stored.
bool SaveShortCutFromEditor(std::uint16_t key, const TKyShortCutEditorValues& values);

}  // namespace ky
