// Window events: simulation scripts and the recording of user actions address the diagram
// windows (onelines, strip charts, graph windows ...) by an identification name of three
// parts, "KIND_CASE_NAME", and open, close, move, resize, maximise, minimise or restore
// them, pan or zoom a oneline smoothly over simulated time, jump to a saved view, or
// rescale a graph axis.
//
// The rules live here, on a window interface that the front end implements for its
// windows (placement, state, closing); the oneline's view is its core diagram document.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "network/events/TimedEvent.h"

namespace ky {

class TKyObject;
class TNWin;
class TPowerSystem;

// KIND + "_" + the case name with every character but 0-9, A-Z, a-z made "_" + "_" + the
// window name with surrounding blanks removed.
std::u16string ComposeWindowName(std::u16string_view kind, std::u16string_view caseName,
                                 std::u16string_view windowName);
// The text before the first "_", between the first and the second, and the rest (at most
// 256 characters). Missing parts are empty.
std::array<std::u16string, 3> SplitWindowName(std::u16string_view text);

enum class TEventWindowState { Normal, Maximized, Minimized };

// A saved view of a oneline.
struct TEventWindowView {
  double Zoom = 100;  // percent
  double CentreX = 0, CentreY = 0;
  bool KeepsTopLeft = false;
  double Left = 0, Top = 0;
};

// A graph axis as window events see it.
struct TEventWindowAxis {
  bool StripChart = false;  // the x axis of a strip chart: a span back from its first bound
  double Min = 0, Max = 0;
  int Intervals = 0;
};

// A window that window events can address.
class IKyEventWindow {
 public:
  virtual ~IKyEventWindow() = default;
  virtual std::u16string IdentificationName() const = 0;
  virtual void SetIdentificationName(const std::u16string& name) = 0;
  // The view kind, when the window has one.
  virtual std::optional<int> ViewKind() const { return std::nullopt; }
  virtual bool AcceptsObject(const TKyObject* /*object*/) const { return false; }
  // Placement in pixels: left, top, client width, client height; a child of the main window
  // measures against the main window's client area, any other against the desktop.
  virtual TWindowRect Placement() const = 0;
  virtual void SetPlacement(const TWindowRect& rect, bool position, bool size) = 0;
  virtual bool IsChildOfMainWindow() const { return false; }
  virtual void Show() = 0;
  virtual void CloseAndFree() = 0;
  virtual void SetState(TEventWindowState state) = 0;
  // The event's index value and window name, kept by the window for its own recordings.
  virtual void KeepEventIdentity(std::int32_t /*index*/, const std::u16string& /*name*/) {}
  // The oneline's diagram document; none for other windows.
  virtual TNWin* Diagram() { return nullptr; }
  virtual std::optional<TEventWindowView> FindSavedView(std::u16string_view /*name*/) const {
    return std::nullopt;
  }
  // Graph axes (none for windows without them) and the y scaling by width.
  virtual std::optional<TEventWindowAxis> Axis(bool /*x*/) const { return std::nullopt; }
  virtual void SetAxis(bool /*x*/, const TEventWindowAxis& /*axis*/) {}
  virtual bool ScalesYByWidth() const { return false; }
  virtual void Refresh() {}
};

// The first candidate (in the order given: the caller lists them as they are searched)
// whose name has part 1 equal to Kind; when Name is not empty, part 3 equal to it (upper-
// cased, blanks trimmed) or, with AllowWithoutExtension, part 3 without its last 3
// characters; with MatchViewKind the same view kind; with an object, a window that accepts it.
IKyEventWindow* FindOnelineWindow(std::u16string_view kind, std::u16string_view name,
                                  const std::vector<IKyEventWindow*>& candidates, int viewKind,
                                  bool matchViewKind, bool allowWithoutExtension, const TKyObject* object);

// The sizes that percent placements refer to.
struct TWindowReference {
  int DesktopWidth = 0, DesktopHeight = 0;
  int MainClientWidth = 0, MainClientHeight = 0;
};

// A new window gets its name from the event, keeps the event's identity, takes its place and
// size from the event (unless the event keeps the size), is shown, and its actual place goes
// back into the event.
void ShowWindowForEvent(IKyEventWindow& window, TFormEvent& event, std::u16string_view caseName,
                        const TWindowReference& reference);

// Carries out a WINDOW event other than OPEN on the window of that kind and name among the
// candidates; nothing when none is found. Answers whether the event is done: an animated
// pan, zoom or view is not done while Now <= its end time.
bool DoWindowEvent(TFormEvent& event, const std::vector<IKyEventWindow*>& candidates,
                   const TWindowReference& reference, long double now);

}  // namespace ky
