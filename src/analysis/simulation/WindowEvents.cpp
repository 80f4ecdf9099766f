// Window events (see WindowEvents.h).
#include "analysis/simulation/WindowEvents.h"

#include <algorithm>
#include <cmath>

#include "analysis/simulation/SimulationEvents.h"
#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"

namespace ky {

namespace {

// Form events are applied here to the windows they name. A window's identity is its kind, case
// name and window name joined by underscores; showing a window sets that identity, and later
// events split it again to find their target. Placements are worked out against the main window's
// client area for child windows and against the desktop for others. Pan, zoom and view events are
// spread over repeated calls, with the starting view kept in the event itself, and DoWindowEvent
// answers false until such an event has finished.
bool IsAsciiAlnum(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Only the space character is trimmed, tabs stay; text of nothing but spaces gives an empty
// string.
std::u16string TrimBlanks(std::u16string_view text) {
  const auto first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  return std::u16string(text.substr(first, text.find_last_not_of(u' ') - first + 1));
}

// Only a to z are raised, so accented letters must match exactly in a name comparison.
std::u16string UpperTrimmed(std::u16string_view text) {
  std::u16string s = TrimBlanks(text);
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return s;
}

// The placement is computed on a scratch event holding just the four percentages, so the caller's
// event is left unchanged.
TWindowRect Target(const IKyEventWindow& window, const TFormEvent& event, const TWindowReference& ref) {
  TFormEvent copy(event.Kind, 0, 0, 0, {}, nullptr, 0, 0, 0, 0, nullptr, false);
  copy.LeftPercent = event.LeftPercent;
  copy.TopPercent = event.TopPercent;
  copy.WidthPercent = event.WidthPercent;
  copy.HeightPercent = event.HeightPercent;
  const bool child = window.IsChildOfMainWindow();
  return copy.ApplyPlacement(window.Placement(), child ? ref.MainClientWidth : ref.DesktopWidth,
                             child ? ref.MainClientHeight : ref.DesktopHeight);
}

double Mix(double from, double to, double f) { return (1 - f) * from + f * to; }

// Zoom, centre and top-left of the diagram at the fraction F of the way.
void ZoomTowards(TNWin& diagram, double z0, double target, double f) {
  if (!(z0 > 0) || !(target > 0)) return;  // the zoom ignores factors that are not positive
  // Interpolating the logarithms makes equal fractions of time multiply the zoom by equal factors:
  // from 1 to 4, half way gives 2, not 2.5.
  diagram.SetZoom(false, false, std::exp((1 - f) * std::log(z0) + f * std::log(target)), false);
}

// Answers true when the animation is over. A window without a diagram is finished at once, so its
// event does not stay pending.
bool Animate(IKyEventWindow& window, TFormEvent& event, long double now) {
  TNWin* diagram = window.Diagram();
  if (!diagram) return true;
  const long double t0 = event.Time;
  const long double t1 = event.EndTime;
  // The end time itself is not yet done: for a span of 10 to 20, time 20 already shows the final
  // view but answers false, and the first call after 20 places it again and answers true.
  const bool done = t1 <= t0 || now > t1;
  auto& start = event.AnimationStart;
  // The starting view is taken once, on the first call. Interpolating from the current view
  // instead would compound the movement at each call.
  if (!start.Taken) {
    start.Taken = true;
    start.Zoom = diagram->Zoom;
    start.CentreX = diagram->ViewCenterX();
    start.CentreY = diagram->ViewCenterY();
    start.Left = diagram->XMin();
    // The top edge is the largest y, as the diagram's y axis points upward.
    start.Top = diagram->YMax();
  }
  // An empty or reversed span jumps straight to the end, which also avoids dividing by zero. The
  // clamp holds the final view when a call comes late.
  const double f = t1 <= t0 ? 1.0 : std::clamp(static_cast<double>((now - t0) / (t1 - t0)), 0.0, 1.0);
  const std::uint8_t a = event.Action;
  if (a == EventActionCode("ZOOM")) {
    // The event gives the zoom in percent, so 150 becomes a factor of 1.5.
    ZoomTowards(*diagram, start.Zoom, event.Value1 / 100.0, f);
  } else if (a == EventActionCode("PAN")) {
    diagram->CenterOn(false, Mix(start.CentreX, event.Value1, f), Mix(start.CentreY, event.Value2, f));
  } else if (const auto view = window.FindSavedView(event.ViewName)) {
    ZoomTowards(*diagram, start.Zoom, view->Zoom / 100.0, f);
    if (view->KeepsTopLeft)
      diagram->ScrollTopLeftTo(false, Mix(start.Left, view->Left, f), Mix(start.Top, view->Top, f));
    else
      diagram->CenterOn(false, Mix(start.CentreX, view->CentreX, f), Mix(start.CentreY, view->CentreY, f));
  }
  diagram->RepaintView();
  window.Refresh();
  return done;
}

void ScaleAxis(IKyEventWindow& window, const TFormEvent& event, bool x) {
  auto axis = window.Axis(x);
  if (!axis) return;
  if (x && axis->StripChart) {
    // A strip chart keeps its Min and takes its span from Value1 alone: Min 0 and Value1 2 give
    // Max -120. Value2 is not used.
    axis->Max = axis->Min - 60.0 * event.Value1;
  } else {
    // When the window scales y by width, a y event changes only Max and the present Min stays.
    if (x || !window.ScalesYByWidth()) axis->Min = event.Value1;
    axis->Max = event.Value2;
  }
  // A negative Value3 leaves the intervals alone; otherwise it is rounded, so 4.6 gives 5.
  if (event.Value3 >= 0 && window.Axis(false)) axis->Intervals = static_cast<int>(std::lround(event.Value3));
  window.SetAxis(x, *axis);
  window.Refresh();
}

}  // namespace

std::u16string ComposeWindowName(std::u16string_view kind, std::u16string_view caseName,
                                 std::u16string_view windowName) {
  std::u16string middle(caseName);
  // Each character of the case name other than an ASCII letter or digit becomes its own
  // underscore: "A-1 b" turns into "A_1_b".
  for (char16_t& c : middle)
    if (!IsAsciiAlnum(c)) c = u'_';
  return std::u16string(kind) + u"_" + middle + u"_" + TrimBlanks(windowName);
}

// Only the first two underscores separate, so "A_B_C_D" gives "A", "B" and "C_D". Parts that are
// absent stay empty, and the third is cut at 256 characters.
std::array<std::u16string, 3> SplitWindowName(std::u16string_view text) {
  std::array<std::u16string, 3> parts;
  const auto first = text.find(u'_');
  if (first == std::u16string_view::npos) {
    parts[0] = std::u16string(text);
    return parts;
  }
  parts[0] = std::u16string(text.substr(0, first));
  const auto second = text.find(u'_', first + 1);
  if (second == std::u16string_view::npos) {
    parts[1] = std::u16string(text.substr(first + 1));
    return parts;
  }
  parts[1] = std::u16string(text.substr(first + 1, second - first - 1));
  parts[2] = std::u16string(text.substr(second + 1, 256));
  return parts;
}

// The first candidate that passes every requested test wins, so the order of the list decides
// between equals. The kind must match exactly, while the name ignores ASCII case and outer spaces;
// an empty name accepts any window of that kind.
IKyEventWindow* FindOnelineWindow(std::u16string_view kind, std::u16string_view name,
                                  const std::vector<IKyEventWindow*>& candidates, int viewKind, bool matchViewKind,
                                  bool allowWithoutExtension, const TKyObject* object) {
  const std::u16string wanted = UpperTrimmed(name);
  for (IKyEventWindow* w : candidates) {
    if (!w) continue;
    const auto parts = SplitWindowName(w->IdentificationName());
    if (parts[0] != kind) continue;
    if (!name.empty()) {
      const std::u16string& own = parts[2];
      bool matches = UpperTrimmed(own) == wanted;
      // The last three characters are dropped whatever they are, so a window named "GridABC" is
      // also found as "grid".
      if (!matches && allowWithoutExtension && own.size() >= 3)
        matches = UpperTrimmed(std::u16string_view(own).substr(0, own.size() - 3)) == wanted;
      if (!matches) continue;
    }
    // A window that reports no view kind is passed over when one is asked for.
    if (matchViewKind && (!w->ViewKind() || *w->ViewKind() != viewKind)) continue;
    if (object && !w->AcceptsObject(object)) continue;
    return w;
  }
  return nullptr;
}

void ShowWindowForEvent(IKyEventWindow& window, TFormEvent& event, std::u16string_view caseName,
                        const TWindowReference& reference) {
  window.SetIdentificationName(ComposeWindowName(UTF8ToWide(event.FormName), caseName, event.Text));
  window.KeepEventIdentity(event.Index, event.Text);
  if (!event.KeepPlacement) window.SetPlacement(Target(window, event, reference), true, true);
  window.Show();
  const bool child = window.IsChildOfMainWindow();
  // Placement is read back after showing, so the event keeps what the window really got, including
  // when KeepPlacement left it where it was.
  event.StorePlacement(window.Placement(), child ? reference.MainClientWidth : reference.DesktopWidth,
                       child ? reference.MainClientHeight : reference.DesktopHeight);
}

bool DoWindowEvent(TFormEvent& event, const std::vector<IKyEventWindow*>& candidates,
                   const TWindowReference& reference, long double now) {
  IKyEventWindow* window =
      FindOnelineWindow(UTF8ToWide(event.FormName), event.Text, candidates, 0, false, false, nullptr);
  // An event whose window is not found counts as finished, so it is not tried again at later
  // steps.
  if (!window) return true;
  const std::uint8_t a = event.Action;
  if (a == EventActionCode("CLOSE")) {
    // The window pointer must not be used after this; the branch goes straight to the return.
    window->CloseAndFree();
  } else if (a == EventActionCode("MAXIMIZE")) {
    window->SetState(TEventWindowState::Maximized);
  } else if (a == EventActionCode("MINIMIZE")) {
    window->SetState(TEventWindowState::Minimized);
  } else if (a == EventActionCode("RESTORE")) {
    window->SetState(TEventWindowState::Normal);
  } else if (a == EventActionCode("MOVE")) {
    // MOVE and RESIZE work out the same full rectangle; the two flags choose whether its position
    // or its size is applied.
    window->SetPlacement(Target(*window, event, reference), true, false);
  } else if (a == EventActionCode("RESIZE")) {
    window->SetPlacement(Target(*window, event, reference), false, true);
  } else if (a == EventActionCode("PAN") || a == EventActionCode("ZOOM") || a == EventActionCode("VIEW")) {
    // Only these three actions can answer false; the others finish in one call, and an unknown
    // action does nothing and answers true.
    return Animate(*window, event, now);
  } else if (a == EventActionCode("XAXISSCALE")) {
    ScaleAxis(*window, event, true);
  } else if (a == EventActionCode("YAXISSCALE")) {
    ScaleAxis(*window, event, false);
  }
  return true;
}

}  // namespace ky
