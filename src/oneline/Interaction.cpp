/*
 * Turns the mouse and key events of a diagram window into selections, drags, panning, zooming and
 * region bands. A press decides what the gesture is and leaves that in member flags, which the
 * moves and the release read, so the events must come in the order press, moves, release. Selected
 * objects are driven by event codes sent through the selection: 0 left press, 1 left release, 2
 * and 4 left and right hold, 5 right drag, 6 double click, 7 hover. MouseMove keeps the cursor's
 * world point in the window, where the hint and help lookups read it.
 */
#include "oneline/Interaction.h"

#include "oneline/HitIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "foundation/StringClass.h"
#include "oneline/GraphicObject.h"
#include "oneline/HitIndex.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PokeObject.h"
#include "oneline/Polyline.h"
#include "oneline/TextObject.h"
#include "oneline/UndoStack.h"
#include "oneline/WindowRecords.h"

namespace ky {

namespace {

// A left button held for less than this does not pan, so a slightly shaky click leaves the view
// where it is.
constexpr double kGrabPanDelaySeconds = 0.2;
constexpr double kHoldRepeatDelaySeconds = 0.7;

bool InSelection(const TNWin& window, const TScreenObject* object) {
  return window.Selection().FindRecord(object) != nullptr;
}

// Levels from the top down to the lowest one given (once, as "any", without stack levels).
template <class F>
void ForLevelsDown(const TNWin& window, int lowest, F&& f) {
  // Here the result of f has no effect. With levels, a false result ends the descent, which lets a
  // caller stop at the highest level that gave a match.
  if (!window.UseStackLevels) {
    f(false, 0);
    return;
  }
  for (int level = KyStackLevelTop; level >= lowest; --level)
    if (!f(true, level)) return;
}

// Prints to a width of ten and strips the padding, so 3.14159 with 2 decimals gives "3.14". A
// number longer than the buffer is cut at 63 characters.
std::string Trimmed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%10.*f", decimals, value);
  std::string s = text;
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

}  // namespace

// Created at the first call and shared by all windows, so a changed shape or inside setting
// applies to the next band in any of them.
TKyRegionSelection& KyRegionSelection() {
  static TKyRegionSelection region;
  return region;
}

// Both radii are divisors in Encloses and Touches and so must not be zero.
TOnelineEllipse::TOnelineEllipse(const TIntRect& bounds)
    : CentreX((bounds.Left + bounds.Right) / 2.0),
      CentreY((bounds.Top + bounds.Bottom) / 2.0),
      // Half a pixel at least: a band of one row or column still has an inside.
      RadiusX(std::max(0.5, (bounds.Right - bounds.Left) / 2.0)),
      RadiusY(std::max(0.5, (bounds.Bottom - bounds.Top) / 2.0)) {}

bool TOnelineEllipse::Encloses(const TIntRect& r) const {
  // The ellipse is convex: a rectangle lies inside when its four corners do.
  auto in = [&](double x, double y) {
    const double u = (x - CentreX) / RadiusX, v = (y - CentreY) / RadiusY;
    return u * u + v * v <= 1.0;
  };
  return in(r.Left, r.Top) && in(r.Right, r.Top) && in(r.Left, r.Bottom) && in(r.Right, r.Bottom);
}

bool TOnelineEllipse::Touches(const TIntRect& r) const {
  // Scaled to the unit circle the rectangle stays a rectangle: its point nearest the centre.
  const double u = (std::clamp<double>(CentreX, r.Left, r.Right) - CentreX) / RadiusX;
  const double v = (std::clamp<double>(CentreY, r.Top, r.Bottom) - CentreY) / RadiusY;
  return u * u + v * v <= 1.0;
}

// Null settings give the defaults. A hide delay of zero or less keeps its default, while a zero
// show delay or width is taken as it is and a negative one becomes zero.
TOnelineHintTiming OnelineHintTiming(const TOnelineHintTiming* settings) {
  TOnelineHintTiming timing;
  if (!settings) return timing;
  timing.ShowDelayMs = std::max(0, settings->ShowDelayMs);
  if (settings->HideDelayMs > 0) timing.HideDelayMs = settings->HideDelayMs;
  timing.MaxWidth = std::max(0, settings->MaxWidth);
  return timing;
}

// The point becomes the hint's top right corner: 100 x 20 at 300, 50 spans 200 to 300 across and
// 50 to 70 down.
TIntRect PlaceHint(int width, int height, int px, int py) { return TIntRect{px - width, py, px, py + height}; }

// From 10, 10 to 40, -10 the offsets are 30 and -20. Square makes them 30 and -30, giving 10, -20
// to 40, 10; with Centred as well the start is the middle and the band runs from -20, -20 to 40,
// 40.
TIntRect TOnelineBand::Rect() const {
  int dx = CurrentX - StartX;
  int dy = CurrentY - StartY;
  if (Square) {
    const int m = std::max(std::abs(dx), std::abs(dy));
    dx = dx < 0 ? -m : m;
    dy = dy < 0 ? -m : m;
  }
  const int x1 = Centred ? StartX - dx : StartX;
  const int y1 = Centred ? StartY - dy : StartY;
  const int x2 = StartX + dx;
  const int y2 = StartY + dy;
  return TIntRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// The test for anything a press may pick: an object on a hidden or unselectable layer is passed
// over, so one beneath it can be hit.
bool TOnelineInteraction::Contains(const TScreenObject& object, double x, double y) const {
  return object.IsLayerVisible() && object.IsSelectableByLayer() && object.ContainsPoint(x, y);
}

// Bus symbols are asked first and win over all other objects, whatever the stack level or draw
// number. A null class accepts every object; otherwise the object must inherit from the class.
TScreenObject* TOnelineInteraction::HitTest(int px, int py, const TKyObjectClass* cls) const {
  const double x = window_.PixelToX(px);
  const double y = window_.PixelToY(py);
  TScreenObject* winner = nullptr;
  std::int32_t best = -1;
  auto consider = [&](TScreenObject* o) {
    if (cls && !o->InheritsFromClass(*cls)) return;
    if (!Contains(*o, x, y)) return;
    // Candidates come last first, so accepting an equal number leaves the earlier object of the
    // list as the winner.
    if (o->DrawSequence >= best) {
      winner = o;
      best = o->DrawSequence;
    }
  };
  // The objects a walk of the list from its end would ask, less those that cannot be hit
  // at the point, in that order.
  const std::vector<TScreenObject*>& near = window_.HitIndex().Candidates(window_, x, y);
  for (TScreenObject* o : near)
    if (o->IsBusSymbol()) consider(o);
  if (winner) return winner;
  // The descent does not stop at a match and best carries over, so the draw number decides between
  // levels and at equal numbers the lower level wins.
  ForLevelsDown(window_, KyStackLevelBase, [&](bool byLevel, int level) {
    for (TScreenObject* o : near)
      if (!o->IsBusSymbol() && (!byLevel || o->StackLevel == level)) consider(o);
    return true;
  });
  return winner;
}

// Uses the point of the last move or press. Objects on the background level count in Run mode
// only, and 0 means no poke object was found.
int TOnelineInteraction::HelpContextAtCursor() const {
  const double x = window_.LastPointX;
  const double y = window_.LastPointY;
  const int lowest = window_.IsEditMode() ? KyStackLevelBase : KyStackLevelBackground;
  // From the top level down; within a level the object drawn last is the one seen, as a press
  // picks it (equal draw numbers: the earlier in the list).
  const TPokeObject* found = nullptr;
  ForLevelsDown(window_, lowest, [&](bool byLevel, int level) {
    for (TScreenLListRec* r = window_.Objects().First(); r; r = r->Next) {
      const auto* poke = dynamic_cast<const TPokeObject*>(r->Item);
      if (!poke || (byLevel && poke->StackLevel != level) || !Contains(*poke, x, y)) continue;
      if (!found || poke->DrawSequence > found->DrawSequence) found = poke;
    }
    return found == nullptr;
  });
  if (!found) return 0;
  return window_.IsEditMode() ? found->GetHelpContext() : found->GetRunModeHelpContext();
}

// The entry belongs to the object's format source, which may be another object than the selected
// one; anchored sources get none. Callers open an undo group first, so that all entries are undone
// in one step.
void TOnelineInteraction::RecordMoveUndo() {
  window_.Selection().ForEach([&](TScreenObject* o) {
    TScreenObject* source = o->GetFormatSource();
    if (!source->IsAnchored()) window_.AddUndoRecord(source, KyUndoFormat, source->CreateMoveUndo());
  });
}

// Offers the press in a fixed order: the tool, a band, the current selection, the overview inset,
// then the objects under the point. The flags of the last gesture are reset before the tool is
// asked, as the tool's branches return early.
void TOnelineInteraction::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  pressHandled_ = false;
  pressUndoGroup_ = -1;
  selectionChangedByPress_ = false;
  pressObject_ = nullptr;
  dragInOverview_ = false;
  window_.ToolPressDrags = false;
  if (window_.HandleToolPress(button, shift, px, py)) {
    // The tool's new object is sized by dragging the button held since this press.
    if (window_.ToolPressDrags && button == TKyMouseButton::Left) {
      window_.ToolPressDrags = false;
      leftHeld_ = true;
      leftPressTime_ = window_.Now();
      pressHandled_ = true;
      lastPx_ = px;
      lastPy_ = py;
    }
    return;
  }
  if (window_.IsToolCapturingMouse()) return;
  window_.UndoRecording = true;
  window_.ObjectsMoved = false;
  doubleClickSeen_ = false;
  ObjectHandledDrag = false;
  const bool left = button == TKyMouseButton::Left;

  // Kinds 0 and 1 zoom, 2 and 3 select. In Run mode Alt or Ctrl starts a zoom band. In edit mode
  // Ctrl+Alt zooms and Ctrl+Shift selects; Alt or Ctrl alone leaves kind at -1 and the press goes
  // on as an ordinary one.
  if (window_.IsBandTool() || (shift & (KyAltKey | KyCtrlKey)) != 0) {
    int kind = -1;
    if (window_.IsBandTool())
      kind = window_.GetToolBandKind();
    else if (!window_.IsEditMode())
      kind = left ? 0 : 1;
    else if ((shift & KyCtrlKey) != 0) {
      if ((shift & KyAltKey) != 0)
        kind = left ? 0 : 1;
      else if ((shift & KyShiftKey) != 0)
        kind = left ? 2 : 3;
    }
    if (kind >= 0) {
      // A fresh band, so that no square or centred state is left from the last one.
      band_ = TOnelineBand{};
      band_.Active = true;
      band_.Kind = kind;
      band_.StartX = band_.CurrentX = px;
      band_.StartY = band_.CurrentY = py;
      band_.Ellipse = KyRegionSelection().Shape == 2 && (kind == 2 || kind == 3);
      return;
    }
  }
  // DoubleClick set this flag. It swallows one event, here or in MouseUp, whichever comes first.
  if (doubleClickPending_) {
    doubleClickPending_ = false;
    return;
  }
  if (left) {
    leftHeld_ = true;
    leftPressTime_ = window_.Now();
  } else if (button == TKyMouseButton::Right) {
    rightHeld_ = true;
    rightPressTime_ = window_.Now();
  }
  window_.LastClickTime = window_.Now();
  window_.RebuildAnchoredLists();
  lastPx_ = px;
  lastPy_ = py;

  const double x = window_.PixelToX(px);
  const double y = window_.PixelToY(py);
  // A handle shape shown over the selection (set while hovering) means the press grabs that
  // handle, also on its outer half where no object lies under the press.
  const bool overHandle = !window_.Selection().IsEmpty() && window_.ScreenCursor != TOnelineCursor::Default &&
                          window_.ScreenCursor != TOnelineCursor::HandPoint;
  if (!window_.ClickSelects || overHandle) {
    if (left) {
      window_.BeginUndoGroup();
      // Kept so that MouseUp can tell this press's undo group from an older one.
      pressUndoGroup_ = window_.UndoGroupId;
      RecordMoveUndo();
      window_.Selection().DispatchEvent(0, shift, px, py);
      window_.EndUndoGroup();
    } else {
      window_.Selection().RightButtonDown(shift, px, py);
    }
    pressHandled_ = true;
  } else if (window_.ThumbnailView().ContainsPoint(px, py)) {
    // A drag that starts in the overview inset moves the view at the inset's scale.
    dragInOverview_ = true;
  } else if (window_.ClickAllUnderCursor) {
    ForLevelsDown(window_, KyStackLevelBase, [&](bool byLevel, int level) {
      for (TScreenLListRec* r = window_.Objects().Last(); r; r = r->Prev) {
        TScreenObject* o = r->Item;
        if ((!byLevel || o->StackLevel == level) && Contains(*o, x, y))
          SelectAtClick(button, shift, px, py, o);
      }
      return true;
    });
  } else if (TScreenObject* hit = HitTest(px, py)) {
    SelectAtClick(button, shift, px, py, hit);
  }
  window_.LastDownX = x;
  window_.LastDownY = y;
  window_.LastPointX = x;
  window_.LastPointY = y;
  // A press in the overview inset gets here too. Clearing the selection is what lets the drag pan,
  // since MouseMove pans only when nothing is selected. A right press, or one with Shift, keeps
  // the selection.
  if (!pressHandled_) {
    if ((shift & KyShiftKey) == 0 && left) window_.Selection().Clear();
    // The paint state is switched for this call alone and then put back.
    const std::int16_t state = window_.PaintState;
    window_.PaintState = 2;
    window_.AfterMouseDown(button, shift, px, py);
    window_.PaintState = state;
  }
}

// A plain press on an object that is already selected keeps the whole selection, so several
// objects can be dragged together. Shift adds an object here, but taking one out waits for
// MouseUp, because the press may still turn into a drag.
void TOnelineInteraction::SelectAtClick(TKyMouseButton button, std::uint32_t shift, int px, int py,
                                        TScreenObject* object) {
  window_.Modified = true;
  TGroup& selection = window_.Selection();
  if ((shift & KyShiftKey) != 0) {
    if (!InSelection(window_, object)) {
      selection.Add(object, true);
      selectionChangedByPress_ = true;
    }
  } else if (!InSelection(window_, object)) {
    selection.SelectOnly(object);
    selectionChangedByPress_ = true;
  }
  pressObject_ = object;
  // The right button opens no undo group, so pressUndoGroup_ stays -1 and MouseUp discards
  // nothing.
  if (button == TKyMouseButton::Left) {
    window_.BeginUndoGroup();
    pressUndoGroup_ = window_.UndoGroupId;
    selection.DispatchEvent(0, shift, px, py);
    RecordMoveUndo();
    window_.EndUndoGroup();
  } else {
    selection.RightButtonDown(shift, px, py);
  }
  pressHandled_ = true;
}

void TOnelineInteraction::ReadOut() {
  status_.clear();
  if (!window_.ShowCursorReadout || !window_.IsEditMode()) return;
  const TScreenLListRec* first = window_.Selection().First();
  if (window_.ShowLonLat && window_.MapProjection != 3) {
    // Longitude and latitude of the map projection, "???" where a point does not convert.
    auto lonLat = [&](double x, double y) {
      double lat = 0, lon = 0;
      if (!MapXYToLatLon(lat, lon, window_.MapProjection, x, y) || !std::isfinite(lat) || !std::isfinite(lon))
        return std::string("Lon = ??? Lat = ???");
      return "Lon = " + Trimmed(lon, 5) + " Lat = " + Trimmed(lat, 5);
    };
    status_ = lonLat(window_.LastPointX, window_.LastPointY);
    if (first) status_ += " Selected object " + lonLat(first->Item->GetX(), first->Item->GetY());
    return;
  }
  status_ = "X = " + Trimmed(window_.LastPointX, 2) + " Y = " + Trimmed(window_.LastPointY, 2);
  if (first)
    status_ += " Selected object X = " + Trimmed(first->Item->GetX(), 2) +
               " Y = " + Trimmed(first->Item->GetY(), 2);
}

// The held flags can be cleared here but not set, so a button pressed outside the view starts no
// drag. An active band takes the move for itself, before any cursor or selection work.
void TOnelineInteraction::MouseMove(std::uint32_t shift, int px, int py, bool leftHeld, bool rightHeld) {
  movePx_ = px;
  movePy_ = py;
  // Saved before being overwritten: panning needs the distance between the two points.
  const double prevX = window_.LastPointX;
  const double prevY = window_.LastPointY;
  window_.LastPointX = window_.PixelToX(px);
  window_.LastPointY = window_.PixelToY(py);
  if (const TThumbNailView& view = window_.ThumbnailView(); view.Show && view.FollowMouse)
    window_.RepaintRect(TIntRect{view.Left, view.Top, view.Right, view.Bottom}, false);
  ReadOut();
  if (band_.Active) {
    band_.CurrentX = px;
    band_.CurrentY = py;
    band_.Square = (shift & KyShiftKey) != 0;
    band_.Centred = (shift & KyCtrlKey) != 0;
    return;
  }
  // Button states the widget saw released elsewhere end here.
  leftHeld_ = leftHeld_ && leftHeld;
  rightHeld_ = rightHeld_ && rightHeld;
  if (!window_.IsEditMode()) {
    // The first object under the cursor in list order says how the cursor looks.
    TOnelineCursor cursor = TOnelineCursor::Default;
    for (TScreenLListRec* r = window_.Objects().First(); r; r = r->Next)
      if (r->Item && r->Item->ContainsPoint(window_.LastPointX, window_.LastPointY)) {
        cursor = r->Item->GetRunModeCursor();
        break;
      }
    window_.SetCursor(cursor);
  }
  TGroup& selection = window_.Selection();
  // With nothing selected, a move either sets the cursor or pans the view, and no object gets an
  // event.
  if (selection.IsEmpty()) {
    if (window_.IsToolActive())
      window_.SetCursor(TOnelineCursor::Cross);
    else if (window_.ClickSelects && window_.IsEditMode())
      window_.SetCursor(TOnelineCursor::Default);
    if (leftHeld_ && leftPressTime_ > leftReleaseTime_ &&
        window_.Now() - leftPressTime_ > kGrabPanDelaySeconds && AllowDragPanning) {
      double scale = 1;
      if (dragInOverview_) {
        // An inset pixel covers the divisor over the size of the view's pixels.
        const TThumbNailView& view = window_.ThumbnailView();
        // A divisor of 600 over a size of 150 gives 4, so the drag moves the view four times as
        // far. A ratio that is infinite, NaN or not positive leaves the scale at 1.
        const double ratio = view.ZoomDivisor(window_.Zoom) / view.Size;
        if (std::isfinite(ratio) && ratio > 0) scale = ratio;
      }
      window_.BeginQuickNavigation(true);
      // Previous minus current point: a drag 3 units to the right passes -3, so the diagram
      // follows the cursor.
      window_.PanBy(false, true, (prevX - window_.LastPointX) * scale, (prevY - window_.LastPointY) * scale);
      // The view moved under the cursor: the cursor stands at the same world point again.
      window_.LastPointX = window_.PixelToX(px);
      window_.LastPointY = window_.PixelToY(py);
    }
    return;
  }
  // Over the handles of the one selected object the cursor shows what a drag would do.
  if (selection.Count() == 1 && !leftHeld_ && !rightHeld_) {
    TScreenObject* current = selection.Current();
    if (current && current->HandlesDrawn) {
      // Each kind sets the cursor of the handle it finds; off the handles the default one.
      int found = 0;
      // The first cast that fits chooses the handle search, so the order matters for a class that
      // derives from another in the chain.
      if (auto* text = dynamic_cast<TTextObject*>(current))
        found = text->FindTextHandleAt(px, py);
      else if (auto* line = dynamic_cast<TLine*>(current))
        found = line->FindVertexHandleAt(px, py);
      else if (auto* graphic = dynamic_cast<TGraphicObject*>(current))
        found = graphic->FindTwoPointHandleAt(px, py);
      else if (auto* poke = dynamic_cast<TPokeObject*>(current))
        found = poke->FindHandleAt(px, py);
      if (found == 0) window_.SetCursor(TOnelineCursor::Default);
    }
  }
  // Edit states from 10 up, other than 255, take no drag. The left button goes first when both are
  // held, and dragged_ later tells MouseUp that this was no plain click.
  const int state = selection.CommonEditState();
  if (leftHeld_ && (state < 10 || state == 255)) {
    dragged_ = true;
    selection.DragStep(shift, px, py);
  } else if (rightHeld_ && (state < 10 || state == 255)) {
    dragged_ = true;
    selection.DispatchEvent(5, shift, px, py);
  } else if (!leftHeld_ && !rightHeld_) {
    selection.DispatchEvent(7, shift, px, py);
  }
}

// Sends one tick per call once a button has been held longer than the delay, so the caller sets
// the pace. A selection gets the tick wherever the cursor is; without one it goes to what lies
// under the point. True means a tick was sent.
bool TOnelineInteraction::MouseHoldRepeat(std::uint32_t shift, int px, int py, bool insideDrawingArea) {
  if (!insideDrawingArea) return false;
  const double now = window_.Now();
  int code = 0;
  if (leftHeld_ && now - leftPressTime_ > kHoldRepeatDelaySeconds)
    code = 2;
  else if (rightHeld_ && now - rightPressTime_ > kHoldRepeatDelaySeconds)
    code = 4;
  if (code == 0) return false;
  TGroup& selection = window_.Selection();
  if (!selection.IsEmpty()) {
    selection.DispatchEvent(code, shift, px, py);
    return true;
  }
  const double x = window_.PixelToX(px);
  const double y = window_.PixelToY(py);
  // Gathered before any tick is sent, so the object list is not being walked while the objects
  // handle theirs.
  std::vector<TScreenObject*> under;
  for (TScreenLListRec* r = window_.Objects().First(); r; r = r->Next)
    if (r->Item && Contains(*r->Item, x, y)) {
      under.push_back(r->Item);
      if (!window_.ClickAllUnderCursor) break;
    }
  if (under.empty()) return false;
  for (TScreenObject* o : under) o->DragTick(code, shift, px, py);
  return true;
}

// The object is looked up at the last world point, while px and py say where its hint goes. With
// hintShowing true both searches are skipped, so the call ends any hint and returns null.
TScreenObject* TOnelineInteraction::ShowHintAtCursor(bool hintShowing, int px, int py) {
  const double x = window_.LastPointX;
  const double y = window_.LastPointY;
  TScreenObject* found = nullptr;
  // An object with a hint of its own for the spot (a line's end marker) comes first.
  if (!hintShowing)
    for (TScreenLListRec* r = window_.Objects().Last(); r; r = r->Prev)
      if (TScreenObject* o = r->Item; o && o->IsLayerVisible() && o->GoTo(x, y, px, py)) {
        hinted_ = o;
        return o;
      }
  // The last match in list order.
  if (!hintShowing)
    for (TScreenLListRec* r = window_.Objects().Last(); r && !found; r = r->Prev)
      if (TScreenObject* o = r->Item;
          o && o->HasHint() && o->GetLinkedObject() && o->IsLayerVisible() && o->ContainsPoint(x, y))
        found = o;
  if (!found) {
    window_.ShowHintAt(std::u16string(), px, py);
    // Forgotten, so that coming back to the same object shows its hint again.
    hinted_ = nullptr;
    return nullptr;
  }
  // The same object is not shown twice in a row. One being dragged or resized is not remembered
  // either, so its hint can still appear once that ends.
  if (found != hinted_ && found->Mode != KyObjectModeDragging && found->Mode != KyObjectModeResizing) {
    hinted_ = found;
    const std::string text = found->GetLinkDescription();
    if (!text.empty()) window_.ShowHintAt(UTF8ToWide(text), px, py);
  }
  return found;
}

// The modifier keys are read again, so their state at the release decides the final shape, not
// that of the last move.
void TOnelineInteraction::FinishBand(std::uint32_t shift) {
  band_.Square = (shift & KyShiftKey) != 0;
  band_.Centred = (shift & KyCtrlKey) != 0;
  const TIntRect r = band_.Rect();
  switch (band_.Kind) {
    case 0:
    case 1: {
      const double w = (r.Right - r.Left) * window_.XUnitsPerPixel();
      const double h = (r.Bottom - r.Top) * window_.YUnitsPerPixel();
      const double c = std::max(w, h);
      // A longer side of 40 units at Zoom 1 gives 40 * 1 / 100 = 0.4, and kind 1 takes the
      // reciprocal, 2.5. A click without extent counts as 0.5, and the floor of 0.05 keeps the
      // reciprocal at 20 or less.
      double d = c == 0 ? 0.5 : std::max(0.05, c * window_.Zoom / 100);
      if (band_.Kind == 1) d = 1 / d;
      // Converted before ZoomBy, since zooming changes which world point a pixel stands for.
      const double cx = window_.PixelToX((r.Left + r.Right) / 2);
      const double cy = window_.PixelToY((r.Top + r.Bottom) / 2);
      window_.ZoomBy(false, true, d, window_.MoveFixedObjects);
      window_.CenterOn(true, cx, cy);
      break;
    }
    case 2:
    case 3:
      // Kind 2 replaces the selection and kind 3 adds to it.
      if (band_.Ellipse)
        SelectInRegion(TOnelineEllipse(r), band_.Kind == 2);
      else
        SelectInRect(r, band_.Kind == 2);
      window_.RepaintView();
      break;
    case 4:
      window_.BandCommand(r);
      break;
    default:
      break;
  }
  band_.Active = false;
  window_.EndToolCommand();
}

// Ends what MouseDown began. A swallowed release, one for a capturing tool and one that ends a
// band return before the undo and button state is touched.
void TOnelineInteraction::MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if (doubleClickPending_) {
    doubleClickPending_ = false;
    return;
  }
  if (window_.IsToolCapturingMouse()) return;
  if (band_.Active) {
    band_.CurrentX = px;
    band_.CurrentY = py;
    FinishBand(shift);
    return;
  }
  const bool left = button == TKyMouseButton::Left;
  TGroup& selection = window_.Selection();
  // The press opened a group of move entries holding where the selection stood. A drag that
  // moved, resized or reshaped something keeps it as that drag's undo step; a press that
  // changed nothing (or an object that recorded its drag itself) drops it again.
  // Only the press's own group goes: when it recorded nothing the newest group is an
  // earlier action's, which stays undoable.
  const auto& entries = window_.UndoStack().Entries();
  if (left && !ObjectHandledDrag && !window_.ObjectsMoved && !selection.IsEmpty() && !doubleClickSeen_ &&
      pressUndoGroup_ >= 0 && !entries.empty() && entries.back().GroupId == pressUndoGroup_)
    window_.DiscardLastUndoGroup();
  pressUndoGroup_ = -1;
  doubleClickSeen_ = false;
  ObjectHandledDrag = false;
  window_.UndoRecording = true;
  window_.NotifySelectionChanged(0);
  if (left) {
    leftHeld_ = false;
    // MouseMove pans only while the press time is later than this.
    leftReleaseTime_ = window_.Now();
  } else if (button == TKyMouseButton::Right) {
    rightHeld_ = false;
  }
  const bool wasDragged = dragged_;
  dragged_ = false;

  const double x = window_.PixelToX(px);
  const double y = window_.PixelToY(py);
  // Nothing was selected at the release, so the object under the point is selected now and gets
  // the release event at once. Returning false after the first match also ends the walk through
  // the levels, unless all objects under the cursor are wanted.
  if (selection.IsEmpty()) {
    const int lowest = window_.IsEditMode() ? KyStackLevelBase : KyStackLevelBackground;
    ForLevelsDown(window_, lowest, [&](bool byLevel, int level) {
      for (TScreenLListRec* r = window_.Objects().First(); r; r = r->Next) {
        TScreenObject* o = r->Item;
        if ((byLevel && o->StackLevel != level) || !Contains(*o, x, y)) continue;
        selection.Add(o, true);
        if (left)
          selection.DispatchEvent(1, shift, px, py);
        else
          selection.RightButtonUp(shift, px, py);
        if (!window_.ClickAllUnderCursor) return false;
      }
      return true;
    });
    return;
  }
  if (!window_.ClickSelects) return;
  if (left)
    selection.DispatchEvent(1, shift, px, py);
  else
    selection.RightButtonUp(shift, px, py);
  // Shift works as a toggle. An object the press has just added must stay, so it is removed only
  // when selectionChangedByPress_ is false. Without Shift, a left click that was no drag reports
  // the selection.
  if ((shift & KyShiftKey) == 0) {
    if (left && !wasDragged) window_.NotifySelectionChanged(3);
  } else if (!selectionChangedByPress_ && pressHandled_ && pressObject_ &&
             InSelection(window_, pressObject_)) {
    // A Shift click on a selected object deselects it.
    pressObject_->Redraw(true, true);
    selection.Remove(pressObject_, true);
    pressObject_ = nullptr;
  }
  selectionChangedByPress_ = false;
}

// The pending flag makes the next press or release be ignored. It is dropped again once the
// object's dialog has been opened, so the event after that counts as usual.
void TOnelineInteraction::DoubleClick(std::uint32_t shift, int px, int py) {
  doubleClickPending_ = true;
  if (TScreenObject* drawn = window_.ObjectBeingDrawn()) {
    // The double click ends the object being drawn; the release that follows is ignored.
    window_.EndVertexDrawing(*drawn);
  } else if (window_.DoubleClickEdits) {
    TGroup& selection = window_.Selection();
    // The dialog needs a single selected object that is also the current one; any other selection
    // gets the double click as event 6.
    if (selection.Count() == 1 && selection.First()->Item == selection.Current()) {
      TScreenObject* o = selection.Current();
      window_.OpenObjectDialog(&o->Class());
      doubleClickPending_ = false;
    } else {
      selection.DispatchEvent(6, shift, px, py);
    }
  }
  // Lets a following release that is not swallowed keep the press's undo group.
  doubleClickSeen_ = true;
  window_.ClickSelects = true;
}

// Returns true when the key was used. Nothing is handled while a child control has the focus.
bool TOnelineInteraction::KeyDown(TOnelineKey key, std::uint32_t shift) {
  if (ChildHasFocus) return false;
  if (key == TOnelineKey::Escape) {
    // Escape drops the object being drawn and the pending insert tool.
    const bool dropped = window_.CancelVertexDrawing();
    // Done even when no drawing was dropped. In that case Escape goes on to the switch, which
    // reports it as not used.
    window_.ResetDrawingTool();
    if (dropped) return true;
  }
  if (key == TOnelineKey::Enter && window_.ObjectBeingDrawn()) {
    // Enter ends the drawing as a click at the cursor and a double click there would.
    MouseDown(TKyMouseButton::Left, shift, movePx_, movePy_);
    MouseUp(TKyMouseButton::Left, shift, movePx_, movePy_);
    DoubleClick(shift, movePx_, movePy_);
    // No button release follows a key, so a flag left set would swallow the next real press.
    doubleClickPending_ = false;
    return true;
  }
  const bool ctrl = (shift & KyCtrlKey) != 0;
  const bool withShift = (shift & KyShiftKey) != 0;
  TNWin& w = window_;
  bool acted = true;
  auto moveSelection = [&](double dx, double dy) { w.Selection().MoveBy(false, dx, dy); };
  // Wraps a view change in quick navigation and restarts its timer after the step, so repeated
  // keys prolong it.
  auto quick = [&](const std::function<void()>& step) {
    w.BeginQuickNavigation(true);
    step();
    w.RestartQuickNavigationTimer(true);
  };
  w.KeyStep([&] {
    const double s = w.FastPanDouble ? 2 : 1;
    switch (key) {
      case TOnelineKey::Space:
        // The factor is 0.97, or 0.94 with double speed. Ctrl uses the reciprocal, so Space
        // followed by Ctrl+Space multiplies to 1.
        w.ZoomBy(true, true, ctrl ? 1 / (1 - 0.03 * s) : 1 - 0.03 * s, w.MoveFixedObjects);
        break;
      case TOnelineKey::PageUp:
      case TOnelineKey::PageDown: {
        const bool up = key == TOnelineKey::PageUp;
        // Ctrl wins over Shift. Shift moves the selection by five grid steps, so a GridY of 10
        // gives 50 units; the arrow keys below move it by one.
        if (ctrl)
          quick([&] { w.ZoomStep(up ? 1 : 0, true); });
        else if (withShift)
          moveSelection(0, (up ? 5 : -5) * w.GridY);
        else
          quick([&] { w.ScrollBy(up ? 0 : 1, true); });
        break;
      }
      case TOnelineKey::End:
      case TOnelineKey::Home: {
        const bool right = key == TOnelineKey::End;
        // Unused with Ctrl, and reported so, which leaves the combination to the caller.
        if (ctrl)
          acted = false;
        else if (withShift)
          moveSelection((right ? 5 : -5) * w.GridX, 0);
        else
          quick([&] { w.ScrollBy(right ? 3 : 2, true); });
        break;
      }
      case TOnelineKey::Left:
      case TOnelineKey::Right: {
        const bool right = key == TOnelineKey::Right;
        if (ctrl)
          acted = false;
        else if (withShift)
          moveSelection(right ? w.GridX : -w.GridX, 0);
        else
          quick([&] { w.ScrollBy(right ? 3 : 2, false); });
        break;
      }
      case TOnelineKey::Up:
      case TOnelineKey::Down: {
        const bool up = key == TOnelineKey::Up;
        if (ctrl)
          quick([&] { w.ZoomStep(up ? 1 : 0, false); });
        else if (withShift)
          moveSelection(0, up ? w.GridY : -w.GridY);
        else
          quick([&] { w.ScrollBy(up ? 0 : 1, false); });
        break;
      }
      case TOnelineKey::F2:
        if (ctrl)
          acted = false;
        else
          SelectNextObject(!withShift);
        break;
      case TOnelineKey::A:
        if (ctrl)
          quick([&] { w.DisableAnchors = !w.DisableAnchors; });
        else
          acted = false;
        break;
      default:
        acted = false;
        break;
    }
  });
  // Applied on the key itself, so a band changes shape without waiting for a mouse move.
  if (band_.Active) {
    band_.Square = withShift;
    band_.Centred = ctrl;
  }
  return acted;
}

void TOnelineInteraction::KeyUp(TOnelineKey key, std::uint32_t shift) {
  if (ChildHasFocus) return;
  const bool moveKey = key == TOnelineKey::PageUp || key == TOnelineKey::PageDown ||
                       key == TOnelineKey::End || key == TOnelineKey::Home ||
                       key == TOnelineKey::Left || key == TOnelineKey::Right ||
                       key == TOnelineKey::Up || key == TOnelineKey::Down;
  TGroup& selection = window_.Selection();
  // The overlap check runs when the key is released, not at each repeated step, and only for fewer
  // than four selected objects. Anchored objects and those marked to skip it are left out.
  if ((shift & KyShiftKey) != 0 && moveKey && selection.Count() < 4)
    selection.ForEach([](TScreenObject* o) {
      if (!o->IsAnchored() && o->IsEditMode() && !o->SkipOverlapCheck) o->VerifyOverlappingObject();
    });
  // The press of Escape drops a drawing in progress; its release clears the selection.
  if (key == TOnelineKey::Escape && window_.IsEditMode()) selection.Clear();
  if (band_.Active) {
    band_.Square = (shift & KyShiftKey) != 0;
    band_.Centred = (shift & KyCtrlKey) != 0;
  }
}

// Notices are turned off during the walk, so the window hears of one change at the end rather than
// one per object. The old setting is put back first. Objects without a bounds rectangle are not
// taken.
void TOnelineInteraction::SelectWhere(bool replace,
                                      const std::function<bool(const TScreenObject&, const TIntRect&)>& take) {
  TGroup& selection = window_.Selection();
  const bool notices = selection.NotifyMainWindow;
  selection.NotifyMainWindow = false;
  if (replace) selection.Clear();
  window_.Objects().ForEach([&](TScreenObject* o) {
    if (!o->IsLayerVisible() || !o->IsSelectableByLayer()) return;
    TIntRect bounds;
    if (o->GetBoundsRect(bounds) && take(*o, bounds)) selection.Add(o, true);
  });
  selection.NotifyMainWindow = notices;
  window_.NotifySelectionChanged(3);
}

// With SelectInside an object must fit wholly, edges included: bounds from 90 to 110 are left out
// of a band from 0 to 100. Otherwise the object itself decides whether it meets the band.
void TOnelineInteraction::SelectInRect(const TIntRect& rect, bool replace) {
  const bool inside = KyRegionSelection().SelectInside;
  SelectWhere(replace, [&](const TScreenObject& o, const TIntRect& bounds) {
    return inside ? bounds.Left >= rect.Left && bounds.Right <= rect.Right && bounds.Top >= rect.Top &&
                        bounds.Bottom <= rect.Bottom
                  : o.IntersectsRect(rect);
  });
}

// Both tests use the bounds rectangle, so in the touching case an object can be taken when just an
// empty corner of its bounds meets the ellipse.
void TOnelineInteraction::SelectInRegion(const TOnelineEllipse& region, bool replace) {
  const bool inside = KyRegionSelection().SelectInside;
  SelectWhere(replace, [&](const TScreenObject&, const TIntRect& bounds) {
    return inside ? region.Encloses(bounds) : region.Touches(bounds);
  });
}

// Wraps around at both ends. With no current object, or one that is not in the window's list,
// going forward starts at the first object and going back at the last. The list is not empty past
// the first check, so next is not null.
void TOnelineInteraction::SelectNextObject(bool forward) {
  TGroup& selection = window_.Selection();
  const TScreenLList& objects = window_.Objects();
  if (objects.IsEmpty()) return;
  TScreenLListRec* at = selection.Current() ? objects.FindRecord(selection.Current()) : nullptr;
  TScreenLListRec* next = nullptr;
  if (forward)
    next = at && at->Next ? at->Next : objects.First();
  else
    next = at && at->Prev ? at->Prev : objects.Last();
  selection.SelectOnly(next->Item);
  window_.RepaintView();
}

// Drops a gesture without carrying it out: an active band neither zooms nor selects, and the tool
// command is not ended.
void TOnelineInteraction::ClearMouseState() {
  leftHeld_ = false;
  rightHeld_ = false;
  dragInOverview_ = false;
  band_.Active = false;
}

}  // namespace ky
