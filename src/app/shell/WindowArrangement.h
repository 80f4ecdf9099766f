// The main window's window rules without widgets: the open-windows list, finding a window by
// caption, the recent-case lists, the delayed keeping of full-screen diagrams on top, and the
// geometry of floating-windows mode (where each dialog goes when the main window shrinks to a
// strip holding the ribbon, and back, and the bounds a dialog maximises into).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/FormDefaultStyles.h"

namespace ky {

class TKyCaseHistory;
class TKyCaseSession;

// ---- Window lists ----

struct TKyWindowInfo {
  std::u16string Caption;
  bool IsMainWindow = false;
  bool IsDiagram = false;        // a diagram window: always listed
  bool IsDialog = false;         // a dialog of the program's dialog base
  bool Visible = true;
  bool ParentIsMainOrNone = true;
  bool IsStayOnTopLog = false;   // the message log window while it stays on top
};

// The captions of the open-windows list: diagram windows, and visible dialogs (other than the
// main window) whose parent is the main window or none, except the message log while it stays
// on top; empty captions left out; sorted without regard to case.
std::vector<std::u16string> OpenWindowCaptions(const std::vector<TKyWindowInfo>& windows);
// The first window in screen order whose caption equals the text exactly; none when none.
std::optional<std::size_t> FindWindowByCaption(const std::vector<TKyWindowInfo>& windows, std::u16string_view caption);
// The captions of the open-onelines list: those of the diagram windows, in screen order.
std::vector<std::u16string> OpenOnelineCaptions(const std::vector<TKyWindowInfo>& windows);
// Swap Onelines: going backwards from the last window in screen order (front first, so the
// one furthest behind), the first diagram window; none when no diagram is open.
std::optional<std::size_t> SwapOnelinesTarget(const std::vector<TKyWindowInfo>& windows);

// Ctrl+Tab: going backwards from the last window in z-order (front first) down to the second,
// the first that is shown and is not the main window; the front window is never the target,
// so that repeated presses cycle through every open window. None when there is none.
std::optional<std::size_t> CtrlTabTarget(const std::vector<TKyWindowInfo>& zOrder);

// The recent-case lists: the truncated one lists the last entry first (so that the newest
// ends at the end of the list, on top of it), the other one in history order.
std::vector<std::string> RecentCaseNames(const TKyCaseHistory& history, bool truncatedList);
// Opens entry Index of the history with its file-type code; a file that no longer exists
// gives the message text instead (nothing is opened and the list is not changed). False with
// ErrorText for a failed open. The window's own open commands open it when given (Opener:
// file name and type), so that a recent case or project is opened as File > Open opens it.
using TKyRecentCaseOpener = std::function<bool(const std::string& fileName, std::uint8_t fileType)>;
bool OpenRecentCase(TKyCaseSession& session, std::size_t index, std::u16string& message, std::string& errorText,
                    const TKyRecentCaseOpener& opener = {});

// ---- Full-screen diagrams ----

// Milliseconds from Stamp to Now on a 32-bit tick counter that may wrap between them.
inline std::uint32_t TickElapsed(std::uint32_t now, std::uint32_t stamp) { return now - stamp; }

struct TKyZOrderWindow {
  bool FullScreenDiagram = false;
  bool StaysOnTop = false;
  int Monitor = 0;
};
struct TKyFullScreenPass {
  std::vector<std::size_t> BringToFront;  // indexes into the z-order, front first
  std::uint32_t Stamp = 0;                // the pending stamp after the pass (0: none)
};
// One pass over the windows in z-order (front first): a full-screen diagram that is not the
// front form of its monitor is brought to front at once, or with Delayed once 2000 ms have
// passed since the stamp that the first delayed pass sets.
TKyFullScreenPass KeepFullScreenDiagramsOnTop(const std::vector<TKyZOrderWindow>& zOrder, bool delayed,
                                              std::uint32_t stamp, std::uint32_t now);

// ---- Floating windows ----

// The main window when the mode switches: its outer rectangle, its client area and where the
// client area's corner lies on the screen (the client margin and the frame added to the
// window's corner).
struct TKyMainWindowGeometry {
  TKyRect Window;
  int ClientWidth = 0;
  int ClientHeight = 0;
  int ClientLeft = 0;
  int ClientTop = 0;
};

struct TKyDialogGeometry {
  TKyRect Bounds;            // client coordinates while in the main window, else screen
  bool Maximized = false;
  bool InMainBefore = false; // a child window of the main window before the switch
  bool InMainAfter = false;  // and after it
};

// Where a dialog goes when floating-windows mode is entered (EnteringFloating) or left:
// a maximised dialog takes the main window's client width and RememberedClientHeight (its
// client height before the switch) from the corner; a dialog that leaves the main window
// moves to screen coordinates, one that comes back to client coordinates. Entering, no dialog
// stays above the main window's strip; leaving, at least a quarter of each stays inside the
// client area and none lies at a negative position. The dialog ends in the normal state.
TKyRect FloatingSwitchBounds(const TKyMainWindowGeometry& main, int rememberedClientHeight,
                             const TKyDialogGeometry& dialog, bool enteringFloating);

// The bounds a dialog maximises into.
struct TKyMaximisedBoundsInput {
  bool Floating = false;
  bool IsMainWindow = false;
  bool IsChildWindow = false;     // lives in the main window's client area
  TKyRect WorkArea;               // of the monitor that shows the dialog
  bool MainOnSameMonitor = true;
  TKyRect MainWindow;
  int FrameWidth = 0;
  int FrameHeight = 0;
  int CaptionHeight = 0;
  int MainClientWidth = 0;
  int MainClientHeight = 0;
};
TKyRect MaximisedDialogBounds(const TKyMaximisedBoundsInput& input);

// ---- The run's windows ----

// Where Study Mode and Take Test put the case's oneline and the time-step window in a room
// (the work area, or the screen below the main window's strip while windows float): their
// outer boxes in the room's coordinates. Side by side when the room holds the run's window at
// its least width beside two windows of the least width: the run's window at the right, as
// narrow as its controls allow and at least two fifths of the room. Otherwise either the
// run's window at the right with its controls in one column (ColumnLeastWidth and
// ColumnLeastHeight its least size so; 0 when it has no such arrangement), the oneline
// beside it at least the least width wide, or one above the other: the run's window along
// the bottom, as high as its controls need but never taking more than what leaves the
// oneline the least height (or half the room, in a room lower than that), its controls
// scrolling when the room is smaller than they are; the oneline over the rest. Of those two
// the one that draws the oneline's drawing (DrawingAspect its width over its height; 0 when
// unknown) at the larger scale.
struct TKyRunWindowsLayout {
  TKyRect Oneline;
  TKyRect Run;
  bool Stacked = false;
  bool Column = false;
};
TKyRunWindowsLayout LayOutRunWindows(int roomWidth, int roomHeight, int runLeastWidth, int runLeastHeight,
                                     int columnLeastWidth = 0, int columnLeastHeight = 0, double drawingAspect = 0);
// The width a oneline above the run's window takes when its drawing is lower than the window:
// the drawing's width at the window's height (its texts follow the window's width, so that a
// window wider than its drawing draws them out of proportion), at most the room's width and
// at least the least window width. DrawingWidth is the drawing's width in pixels as fitted
// into a window of Width pixels; Chrome the frame's and margins' width around the drawing.
int OnelineWidthForDrawing(int width, int drawingWidth, int chrome, int roomWidth);

}  // namespace ky
