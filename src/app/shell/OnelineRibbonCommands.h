// The main window's commands on the active diagram window, without widgets: the tool
// buttons that arm a pending diagram command (the window carries it out at the next click on
// the diagram), the zoom level combo, the region selection controls, the commands on the
// window's selection (alignment, grouping, format copy), the layers drop-down and the
// measure lines. The front end binds them by command name and gives the active window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oneline/RegionSelection.h"

namespace ky {

class TNWin;
class TKyRibbonModel;
struct TKyRibbonSnapshot;

// The pending diagram command and the tool button shown down for it.
class TToolBarCommand {
 public:
  // The command is the case diagrams' insert tool (KyInsertTool), which a diagram drops
  // after the click that used it.
  std::uint8_t Command() const;
  const std::string& Button() const { return button_; }
  // Releases the button held before, keeps the command and its button and shows it down.
  void SetCommand(std::uint8_t command, std::string button);
  // Releases the held button, no command, the default cursor.
  void ClearCommand();
  // Releases the held button when a diagram dropped the insert tool meanwhile.
  void FollowInsertTool();

  // How the front end shows a tool button up or down, and restores the cursor.
  std::function<void(const std::string& button, bool down)> ShowButton;
  std::function<void()> RestoreCursor;

 private:
  std::string button_;
};

// The program's one pending diagram command.
TToolBarCommand& KyToolBarCommand();

// What the handlers need of the main window, taken at the click.
struct TKyOnelineCommandHost {
  TNWin* Window = nullptr;  // the active diagram window (null: none)
  bool EditMode = true;
  bool UpdatingRibbon = false;
  // Paste keeps the copied objects' own coordinates (Paste Special's choice) instead of
  // moving the copy to the last click.
  bool PasteAbsolute = false;
  // The ribbon update after commands that change the diagram (a section, 0 for all).
  std::function<void(int section)> RefreshRibbon;
  std::function<void()> Beep;
  // Opens a dialog of the active window by the command that asks for it ("Zoom/Pan",
  // "Layers", "Alignment").
  std::function<void(std::string_view dialog)> OpenWindowDialog;
  // The picture another program left on the clipboard (bitmap bytes): false when the
  // clipboard holds none, or holds this program's own copy of diagram objects.
  std::function<bool(std::vector<std::uint8_t>& bitmap)> ClipboardPicture;
  // Marks the clipboard as holding this program's copy of diagram objects.
  std::function<void()> MarkClipboard;
};

// The command number a tool button arms; 0 for a name that is not a tool button.
std::uint8_t ToolButtonCommand(std::string_view name);
// A tool button was clicked (Down: its state after the click): arms its command when the
// conditions hold, else clears the pending command. The region buttons also show their
// shape in "Select Region". False when the name is not a tool button.
bool OnelineToolClicked(const TKyOnelineCommandHost& host, TKyRibbonModel& model, std::string_view name, bool down);

// Leaving Edit mode clears a pending command that only Edit mode arms.
void OnelineToolsModeChanged(bool editMode);

// The zoom level of a combo text in percent: the first "%" dropped (the parts around it
// joined), below 0.0001 taken as 0.0001; nothing when the rest is not a number.
std::optional<double> ZoomLevelOfText(std::u16string_view text);
// Zooms the window to the text's level (nothing when it is there already); a text that is
// not a number shows its message and changes nothing. False then or without a window.
bool ApplyZoomLevelText(TNWin* window, std::u16string_view text);
// The combo's change: applies the text and answers what the combo shows then (a "%" added
// when the text had none). Nothing while the ribbon writes its controls.
std::u16string SetZoomAccordingToolbar(const TKyOnelineCommandHost& host, std::u16string text);

// "Select Region" chose an entry: the shape is kept, the region button takes that shape's
// hint and, unless the ribbon set the combo itself, the region tool is armed at once.
void SelectRegionChosen(const TKyOnelineCommandHost& host, TKyRibbonModel& model, int index);
// "Select Mode": entry 0 selects objects inside the region.
void SelectModeChosen(int index);

// Commands on the active window and its selection (alignment, grouping, format copy, show
// full, select all, undo, drawing order, measure lines). False when the name is not one.
bool OnelineWindowCommand(const TKyOnelineCommandHost& host, std::string_view name);
// Whether OnelineWindowCommand takes the name (it acts on nothing to answer).
bool IsOnelineWindowCommand(std::string_view name);

// An entry of the layers drop-down: every layer of the window sorted by name; the default
// layer cannot be hidden.
struct TKyLayerEntry {
  std::string Name;
  bool Shown = true;
  bool Enabled = true;
};
std::vector<TKyLayerEntry> LayerDropDownEntries(const TNWin& window);
// Shows or hides the window's layer of that name (hiding clears the selection) and repaints.
void ToggleLayerShown(TNWin& window, std::string_view name);
// Clears the selection and deletes every object of the layer "Measurement Lines" (made when
// missing).
void DeleteAllMeasureLines(TNWin& window);

// ---- Saved views and display option sets ----
// The saved-view list of the active case diagram window: nothing without one; the caption
// "no views" when it has none; then every view's name in the list's order.
std::vector<std::u16string> SavedViewListEntries(const TNWin* window);
// Shows the window's view of the chosen name (any letter case); false (nothing done) when
// the window is no case diagram or has no view of the name, as for the caption entry.
bool ShowSavedViewOf(TNWin* window, std::string_view name);
// The saved-options list: the caption "no option sets" when the case keeps none, then each
// set's name.
std::vector<std::u16string> OptionSetListEntries();
// Applies the case's display option set of that name to the case diagram window and
// repaints it; false without a case, a case diagram window or a set of the name.
bool ApplyOptionSetToWindow(TNWin* window, std::string_view name);

// The active window's part of the ribbon's snapshot (and whether the program's copy buffer
// holds objects to paste).
void FillOnelineSnapshot(TKyRibbonSnapshot& snapshot, const TNWin* window);

}  // namespace ky
