/*
 * Decides which windows are listed, activated or raised and where they go, from plain descriptions
 * the caller fills in. The window functions only compute: they return captions, indexes or
 * rectangles, and the caller applies them to the real windows. An index refers to the very list
 * passed in, so it holds only while that list still matches the screen. State between calls, such
 * as the full-screen stamp, is handed in and back. Opening a recent case is the exception, as it
 * acts on the session or through the opener.
 */
#include "app/shell/WindowArrangement.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "app/shell/CaseHistory.h"
#include "app/shell/CaseSession.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "ui/WindowFit.h"

namespace ky {

namespace {

// Folds ASCII letters only; other characters keep their code, so an accented capital and its small
// letter sort apart.
std::u16string Folded(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& c : folded)
    if (c < 128) c = static_cast<char16_t>(std::tolower(static_cast<int>(c)));
  return folded;
}

}  // namespace

std::vector<std::u16string> OpenWindowCaptions(const std::vector<TKyWindowInfo>& windows) {
  std::vector<std::u16string> captions;
  for (const TKyWindowInfo& w : windows) {
    const bool listed =
        w.IsDiagram || (w.IsDialog && !w.IsMainWindow && w.Visible && w.ParentIsMainOrNone && !w.IsStayOnTopLog);
    if (listed && !w.Caption.empty()) captions.push_back(w.Caption);
  }
  // Stable, so captions that differ only in case, or not at all, keep their screen order.
  std::stable_sort(captions.begin(), captions.end(),
                   [](const std::u16string& a, const std::u16string& b) { return Folded(a) < Folded(b); });
  return captions;
}

std::optional<std::size_t> FindWindowByCaption(const std::vector<TKyWindowInfo>& windows, std::u16string_view caption) {
  for (std::size_t i = 0; i < windows.size(); ++i)
    if (windows[i].Caption == caption) return i;
  return std::nullopt;
}

std::vector<std::u16string> OpenOnelineCaptions(const std::vector<TKyWindowInfo>& windows) {
  std::vector<std::u16string> captions;
  for (const TKyWindowInfo& w : windows)
    if (w.IsDiagram) captions.push_back(w.Caption);
  return captions;
}

std::optional<std::size_t> SwapOnelinesTarget(const std::vector<TKyWindowInfo>& windows) {
  // The test comes before the decrement, so the unsigned index runs from size - 1 to 0 and an
  // empty list ends at once. A lone diagram is its own target.
  for (std::size_t i = windows.size(); i-- > 0;)
    if (windows[i].IsDiagram) return i;
  return std::nullopt;
}

std::optional<std::size_t> CtrlTabTarget(const std::vector<TKyWindowInfo>& zOrder) {
  // Stops at index 1: three windows are tried as 2, then 1, and a list of one or none gives no
  // target.
  for (std::size_t i = zOrder.size(); i-- > 1;)
    if (zOrder[i].Visible && !zOrder[i].IsMainWindow) return i;
  return std::nullopt;
}

std::vector<std::string> RecentCaseNames(const TKyCaseHistory& history, bool truncatedList) {
  std::vector<std::string> names;
  for (const TKyCaseHistory::TEntry& entry : history.Entries()) names.push_back(entry.FileName);
  if (truncatedList) std::reverse(names.begin(), names.end());
  return names;
}

// Index counts in history order, which is the reverse of the rows RecentCaseNames gives for the
// truncated list. An index past the end returns false with an empty message and ErrorText
// untouched.
bool OpenRecentCase(TKyCaseSession& session, std::size_t index, std::u16string& message, std::string& errorText,
                    const TKyRecentCaseOpener& opener) {
  message.clear();
  const std::vector<TKyCaseHistory::TEntry>& entries = session.History().Entries();
  if (index >= entries.size()) return false;
  // A copy, so that the name and type stay valid should opening the case change the history.
  const TKyCaseHistory::TEntry entry = entries[index];
  std::error_code ec;
  // With the error code given, a path that cannot be examined counts as missing instead of
  // throwing.
  if (!std::filesystem::is_regular_file(entry.FileName, ec)) {
    message = GetMsgText("MainForm", "KYS_Msg_CaseFileNoLongerExists:1") + UTF8ToWide(entry.FileName) +
              GetMsgText("MainForm", "KYS_Msg_CaseFileNoLongerExists:2");
    return false;
  }
  if (opener) return opener(entry.FileName, entry.Kind);
  return session.OpenCaseFile(entry.FileName, entry.Kind, false, errorText);
}

TKyFullScreenPass KeepFullScreenDiagramsOnTop(const std::vector<TKyZOrderWindow>& zOrder, bool delayed,
                                              std::uint32_t stamp, std::uint32_t now) {
  TKyFullScreenPass pass;
  pass.Stamp = stamp;
  std::set<int> handled;
  bool allOnTop = true;
  for (std::size_t i = 0; i < zOrder.size(); ++i) {
    const TKyZOrderWindow& w = zOrder[i];
    // Only the frontmost full-screen diagram of each monitor is considered; insert fails for those
    // behind it.
    if (w.FullScreenDiagram && handled.insert(w.Monitor).second) {
      // Nothing but stay-on-top windows lies in front, so the diagram needs no raising and a
      // pending wait is dropped.
      if (i == 0 || allOnTop) {
        pass.Stamp = 0;
      } else if (delayed && pass.Stamp == 0) {
        pass.Stamp = now;
      } else if (!delayed || TickElapsed(now, pass.Stamp) >= 2000) {
        // With stamp 1000, a delayed pass at 2500 still waits and one at 3000 raises the diagram.
        // Clearing Delayed then lets diagrams on other monitors follow in the same pass without a
        // wait of their own.
        pass.BringToFront.push_back(i);
        pass.Stamp = 0;
        delayed = false;
      }
    }
    if (!w.StaysOnTop) allOnTop = false;
  }
  return pass;
}

TKyRect FloatingSwitchBounds(const TKyMainWindowGeometry& main, int rememberedClientHeight,
                             const TKyDialogGeometry& dialog, bool enteringFloating) {
  TKyRect r = dialog.Maximized ? TKyRect{0, 0, main.ClientWidth, rememberedClientHeight} : dialog.Bounds;
  if (dialog.InMainBefore && !dialog.InMainAfter) {
    r.Left += main.ClientLeft;
    r.Top += main.ClientTop;
  } else if (!dialog.InMainBefore && dialog.InMainAfter) {
    r.Left -= main.ClientLeft;
    r.Top -= main.ClientTop;
  }
  if (enteringFloating) {
    // Both values are screen coordinates here, which is why the shift above has to come first.
    if (r.Top < main.Window.Bottom()) r.Top = main.Window.Bottom();
  } else {
    // A dialog 400 high in a client area 800 high may start at 700 at the lowest, leaving 100
    // visible.
    const double limitTop = main.ClientHeight - r.Height / 4.0;
    if (r.Top > limitTop) r.Top = static_cast<int>(std::lround(limitTop));
    const double limitLeft = main.ClientWidth - r.Width / 4.0;
    if (r.Left > limitLeft) r.Left = static_cast<int>(std::lround(limitLeft));
    // Clamped to zero last, because the limit is negative when a quarter of the dialog exceeds the
    // client area; the corner then wins.
    r.Top = std::max(r.Top, 0);
    r.Left = std::max(r.Left, 0);
  }
  return r;
}

TKyRunWindowsLayout LayOutRunWindows(int roomWidth, int roomHeight, int runLeastWidth, int runLeastHeight,
                                     int columnLeastWidth, int columnLeastHeight, double drawingAspect) {
  TKyRunWindowsLayout layout;
  if (roomWidth - runLeastWidth >= 2 * KyLeastWindowWidth) {
    // A room 1920 wide gives the run's window 768 unless its controls need more. The oneline keeps
    // the least width either way, as the room holds at least two of them.
    const int runWidth = std::max(runLeastWidth, roomWidth * 2 / 5);
    layout.Oneline = {0, 0, roomWidth - runWidth, roomHeight};
    layout.Run = {roomWidth - runWidth, 0, runWidth, roomHeight};
    return layout;
  }
  const int runHeight = std::min(runLeastHeight, std::max(roomHeight - KyLeastWindowHeight, roomHeight / 2));
  // The scale a box draws the drawing at, in pixels per unit of the drawing's height.
  const double aspect = drawingAspect > 0 ? drawingAspect : 1.0;
  // The tighter side decides: at aspect 2, a box of 800 by 600 draws at min(400, 600) = 400.
  const auto scale = [aspect](int width, int height) { return std::min(width / aspect, static_cast<double>(height)); };
  const int besideWidth = roomWidth - columnLeastWidth;
  // In a room of 1000 by 900 with a column of 300 and a run height of 400, aspect 1 compares 700
  // with 500 and takes the column, if 700 is wide enough for the oneline; aspect 2 compares 350
  // with 500 and stacks. A tie stacks as well.
  if (columnLeastWidth > 0 && columnLeastHeight > 0 && besideWidth >= KyLeastWindowWidth &&
      scale(besideWidth, roomHeight) > scale(roomWidth, roomHeight - runHeight)) {
    layout.Column = true;
    layout.Oneline = {0, 0, besideWidth, roomHeight};
    layout.Run = {besideWidth, 0, columnLeastWidth, roomHeight};
    return layout;
  }
  layout.Stacked = true;
  layout.Oneline = {0, 0, roomWidth, roomHeight - runHeight};
  layout.Run = {0, roomHeight - runHeight, roomWidth, runHeight};
  return layout;
}

int OnelineWidthForDrawing(int width, int drawingWidth, int chrome, int roomWidth) {
  if (drawingWidth <= 0 || drawingWidth + chrome >= width) return std::min(width, roomWidth);
  // The lower bound is itself limited to the room, since std::clamp requires that it not exceed
  // the upper one.
  return std::clamp(drawingWidth + chrome, std::min(KyLeastWindowWidth, roomWidth), roomWidth);
}

TKyRect MaximisedDialogBounds(const TKyMaximisedBoundsInput& in) {
  if (in.Floating) {
    TKyRect r{0, 0, in.WorkArea.Width, in.IsMainWindow ? in.MainWindow.Height : in.WorkArea.Height};
    // The other dialogs get what lies below the main window: with its bottom at 150 and a work
    // area 1080 high, they start at 150 and are 930 high.
    if (!in.IsMainWindow && in.MainOnSameMonitor) {
      r.Top = in.MainWindow.Top + in.MainWindow.Height;
      r.Height -= in.MainWindow.Top + in.MainWindow.Height;
    }
    return r;
  }
  if (in.IsMainWindow || !in.IsChildWindow)
    return {-in.FrameWidth, -in.FrameHeight, in.WorkArea.Width + 2 * in.FrameWidth, in.WorkArea.Height + 2 * in.FrameHeight};
  // Frame and caption are pushed outside so that the dialog's inside fills the main client area:
  // for a height of 800, frame 4 and caption 20, the top is -24 and the height 828, ending one
  // frame below the edge.
  return {-in.FrameWidth, -(in.FrameHeight + in.CaptionHeight), in.MainClientWidth + 2 * in.FrameWidth,
          in.MainClientHeight + 2 * in.FrameHeight + in.CaptionHeight};
}

}  // namespace ky
