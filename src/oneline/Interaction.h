// How a diagram window turns plain mouse and key events into hits, selection, drags, rubber
// bands, zooms and pans. The widget forwards its events here (pixel coordinates of the
// client area, the shift state as KyShiftKey | KyCtrlKey | KyAltKey); the window's clock
// gives the times. Everything is decided here, so tests drive it without a screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/Geometry.h"
#include "oneline/RegionSelection.h"
#include "oneline/ScreenObject.h"

namespace ky {

class TNWin;
class TKyObjectClass;

// The keys the window reacts to.
enum class TOnelineKey : std::uint8_t {
  Other, Space, PageUp, PageDown, End, Home, Left, Up, Right, Down, F1, F2, A, Escape, Enter
};

// The rubber band: kinds 0 zoom in, 1 zoom out, 2 select (replacing), 3 add to the
// selection, 4 the window's band command.
struct TOnelineBand {
  bool Active = false;
  int Kind = 0;
  int StartX = 0, StartY = 0, CurrentX = 0, CurrentY = 0;
  // Shift: square (the larger side wins); Ctrl: centred on the start.
  bool Square = false;
  bool Centred = false;
  bool Ellipse = false;
  // The band's pixel rectangle (right and bottom inclusive corners, normalised).
  TIntRect Rect() const;
};

// The ellipse inscribed in a pixel rectangle (right and bottom inclusive).
struct TOnelineEllipse {
  explicit TOnelineEllipse(const TIntRect& bounds);
  // The rectangle lies wholly inside the ellipse.
  bool Encloses(const TIntRect& r) const;
  // The rectangle and the ellipse share a point.
  bool Touches(const TIntRect& r) const;
  double CentreX, CentreY, RadiusX, RadiusY;
};

// When the hint window shows, when it goes and where its text wraps: the hint settings'
// values (show delay, hide delay, width) made safe, else 500 ms each and no wrapping width. A
// negative show delay shows at once; a hide delay of 0 or less, which would hide the hint as
// it shows, is taken as 500 ms; a width of 0 or less does not wrap.
struct TOnelineHintTiming {
  int ShowDelayMs = 500;
  int HideDelayMs = 500;
  int MaxWidth = 0;  // pixels; 0: no limit
};
TOnelineHintTiming OnelineHintTiming(const TOnelineHintTiming* settings);
// The hint box of a text of the pixel size: its right edge at the hint point, its top there
// (right and bottom outside the box).
TIntRect PlaceHint(int width, int height, int px, int py);

class TOnelineInteraction {
 public:
  explicit TOnelineInteraction(TNWin& window) : window_(window) {}

  // The object under the pixel: objects that claim priority (bus symbols) first, the one
  // drawn last winning; then the others by stack level from the top. Class null: any.
  TScreenObject* HitTest(int px, int py, const TKyObjectClass* cls = nullptr) const;
  // F1 over the diagram: the help context of the object seen under the last cursor point, by
  // stack level from the top (down to the background level in Run mode), within a level the
  // one drawn last; 0 when no object there has one.
  int HelpContextAtCursor() const;

  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py);
  void MouseMove(std::uint32_t shift, int px, int py, bool leftHeld = false, bool rightHeld = false);
  void MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py);
  void DoubleClick(std::uint32_t shift, int px, int py);
  // Answers whether the key did something; nothing happens while a child control (an
  // in-place editor) has the focus.
  bool KeyDown(TOnelineKey key, std::uint32_t shift);
  void KeyUp(TOnelineKey key, std::uint32_t shift);

  void SelectAtClick(TKyMouseButton button, std::uint32_t shift, int px, int py,
                     TScreenObject* object);
  // Objects whose bounds touch (or, when the program's region selection takes only objects
  // inside, lie inside) the pixel rectangle join the selection; Replace clears it first.
  void SelectInRect(const TIntRect& rect, bool replace);
  // The same with an elliptic region.
  void SelectInRegion(const TOnelineEllipse& region, bool replace);
  // The next (or previous) object in list order becomes the only selected one.
  void SelectNextObject(bool forward);
  void ClearMouseState();
  // Called on a timer while a button is held, with the cursor's pixel: after 0.7 s of holding
  // (the left button first) the selection, or else the first object under the cursor (all of
  // them when the window clicks all under the cursor), gets the repeat (spin click for the
  // left button). Nothing outside the drawing area. Answers whether a repeat went out.
  bool MouseHoldRepeat(std::uint32_t shift, int px, int py, bool insideDrawingArea);
  // The hint at the cursor (the pixel), asked when the widget's hint delay has passed: the
  // last object in list order that has a hint, shows a record, lies on a visible layer and
  // contains the cursor, unless a hint is showing. A new one (not being dragged or resized)
  // has its link description shown at the pixel; with none the hint goes (an empty text) and
  // the last object is forgotten. Answers the object found.
  TScreenObject* ShowHintAtCursor(bool hintShowing, int px, int py);

  const TOnelineBand& Band() const { return band_; }
  // A button is held: the view (or the selection) is being dragged.
  bool ButtonHeld() const { return leftHeld_ || rightHeld_; }
  // The cursor read-out of the last move (Edit mode with ShowCursorReadout).
  const std::string& StatusText() const { return status_; }

  // Set by the widget while an in-place editor or another child control has the focus.
  bool ChildHasFocus = false;
  // The window lets the view be dragged with the left button on empty space.
  bool AllowDragPanning = true;
  // An object reported that it recorded its own drag (the press's group stays).
  bool ObjectHandledDrag = false;

 private:
  bool Contains(const TScreenObject& object, double x, double y) const;
  void RecordMoveUndo();
  void ReadOut();
  void FinishBand(std::uint32_t shift);
  // Objects of a visible, selectable layer with known bounds that Take accepts join the
  // selection (cleared first with Replace).
  void SelectWhere(bool replace, const std::function<bool(const TScreenObject&, const TIntRect&)>& take);

  TNWin& window_;
  TOnelineBand band_;
  bool leftHeld_ = false;
  bool rightHeld_ = false;
  double leftPressTime_ = 0;
  double rightPressTime_ = 0;
  double leftReleaseTime_ = -1;
  bool pressHandled_ = false;
  // The press fell into the overview inset.
  bool dragInOverview_ = false;
  std::int32_t pressUndoGroup_ = -1;
  bool dragged_ = false;
  bool doubleClickPending_ = false;
  bool doubleClickSeen_ = false;
  bool selectionChangedByPress_ = false;
  TScreenObject* pressObject_ = nullptr;
  int lastPx_ = 0, lastPy_ = 0;
  // The cursor's pixel at the last move.
  int movePx_ = 0, movePy_ = 0;
  std::string status_;
  // Only compared, never used: the object may be gone.
  const TScreenObject* hinted_ = nullptr;
};

}  // namespace ky
