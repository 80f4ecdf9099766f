// The local menu of a case oneline: what a right click on an empty spot of the diagram
// offers (view tools, screen layers, saved views, analysis displays, display-object lists,
// image export, window controls), which items show when, and the commands this layer runs
// itself (layers, saved views, the window's own dialogs). The rest goes to the main window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ky {

class TKyForm;
class TNWin;

enum class TKyLocalMenuCommand : int {
  None = 0,
  ThumbViewOptions,
  FindObjectOnOneline,
  OnelineDisplayOptions,
  PanZoomControl,
  EditScreenLayers,
  ShowLayer,
  SaveEditDeleteView,
  GotoView,
  AreaInformationDialog,
  Contouring,
  DifferenceFlows,
  DynamicFormatting,
  AllDisplayObjects,
  OnlySelectedDisplayObjects,
  LoadDisplayAuxiliaryFile,
  PrintOneline,
  CopyImageToClipboard,
  ExportImageToFile,
  ToggleFullScreen,
  Borderless,
  FormControl,
  EmbedADisplay,
};

struct TKyLocalMenuItem {
  TKyLocalMenuCommand Command = TKyLocalMenuCommand::None;
  // The caption key of the section "frmKyForm" and its text.
  std::string Key;
  std::u16string Caption;
  bool Visible = true;
  bool Enabled = true;
  bool Checkable = false;
  bool Checked = false;
  bool Separator = false;
  // Show Layer: the layer's index; Go To View: the view's index, negative for the chooser.
  int Tag = 0;
  std::vector<TKyLocalMenuItem> Submenu;
};

// What the front end knows of the window's frame.
struct TKyLocalMenuFrame {
  // The window sits inside another control (it has a parent other than the work area).
  bool Embedded = false;
  bool Borderless = false;
};

// Whether a right release at the pixel pops the local menu up: not in Edit mode with Shift
// held, not while an insert tool is armed (the click cancels it), and only over an empty spot
// (an object there has its own menu or dialog).
bool OnelineLocalMenuWanted(TKyForm& window, std::uint32_t shift, int px, int py);
// The menu as it shows now, with the Show Layer and Go To View submenus filled.
std::vector<TKyLocalMenuItem> BuildOnelineLocalMenu(TKyForm& window, const TKyLocalMenuFrame& frame);
// Runs what this layer runs itself: a Show Layer entry (a negative tag: false, the main
// window opens the screen layers), a Go To View entry with a view index, the window's display
// options (the thumbnail item opens them at the thumbnail page), area information and
// contouring. False for every other command (the main window's).
bool RunOnelineLocalMenuCommand(TKyForm& window, TKyLocalMenuCommand command, int tag);
// Shows or hides the window's layer at the index (hiding a layer clears the selection),
// where the layer may be switched, and repaints; false when there is no such layer.
bool ToggleLayerVisibility(TNWin& window, int index);

}  // namespace ky
