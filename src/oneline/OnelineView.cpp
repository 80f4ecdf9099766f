// The view of a diagram window: the drawing area inside the client area, zooming, panning,
// fitting, flights to a point, the vertical stretch and the reduced drawing while the user
// navigates. The world's Y points up, the client's down; OnelineWindow.cpp holds the pixel
// transforms themselves.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "foundation/NumericHelpers.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PokeObject.h"
#include "options/BasicObjOptions.h"

namespace ky {

namespace {

constexpr double kKeyRepeatSeconds = 0.15;

}  // namespace

// An installed clock_ takes precedence. The fallback is the steady clock, so a change of the
// system time cannot upset the differences that KeyStep and FlyTo build on it.
double TNWin::Now() const {
  if (clock_) return clock_();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void TNWin::KeyStep(const std::function<void()>& step) {
  const double now = Now();
  // A step counts as a repeat when it comes less than 0.15 s after the end of the one before. A
  // negative lastKeyTime_ means that there was no earlier step.
  FastPanDouble = lastKeyTime_ >= 0 && now - lastKeyTime_ < kKeyRepeatSeconds;
  if (step) step();
  lastKeyTime_ = now;
  // The flag holds just while the step runs. Left on, it would also double later pans that have
  // nothing to do with keys, as PanBy reads it.
  FastPanDouble = false;
}

// ---------------------------------------------------------------------------------------
// Drawing area and scales

void TNWin::UpdateDrawingArea() {
  // A window that was never given a client area (headless) keeps the drawing size it has.
  if (PixelSizeFrozen || (ClientWidth <= 0 && ClientHeight <= 0)) return;
  const double h = std::abs(GetFontHeight());
  const double width = GetScaledClientWidth();
  const double height = GetScaledClientHeight();
  // With a font height of 10, a LeftMarginFactor of 2 and a client width of 800, the drawing is
  // 800 - 30 = 770 pixels wide and starts at pixel 20. The half margin left over lies on the
  // right.
  drawWidth_ = RoundHalfEvenToInt32(width - h * LeftMarginFactor * 1.5);
  drawHeight_ = RoundHalfEvenToInt32(height - h * BottomMarginFactor * 1.5);
  XPixelOffset = RoundHalfEvenToInt32(h * LeftMarginFactor);
  // This is the pixel row of the view's bottom edge, not of its top, because YToPixel counts
  // upwards from it.
  YPixelOffset = RoundHalfEvenToInt32(height - h * BottomMarginFactor);
  UpdateScales();
}

void TNWin::SetLeftMarginFactor(float factor) {
  LeftMarginFactor = factor;
  UpdateDrawingArea();
  Refresh();
}

void TNWin::SetBottomMarginFactor(float factor) {
  BottomMarginFactor = factor;
  UpdateDrawingArea();
  Refresh();
}

int TNWin::XLengthToPixels(double d) const {
  return xUnitsPerPixel_ != 0 ? RoundHalfEvenToInt32(std::abs(d) / xUnitsPerPixel_) : 0;
}

int TNWin::YLengthToPixels(double d) const {
  return yUnitsPerPixel_ != 0 ? RoundHalfEvenToInt32(std::abs(d) / yUnitsPerPixel_) : 0;
}

double TNWin::TextHeightWorld(const TScreenObject* object, double factor, double size) const {
  // Dividing by Zoom keeps a text the same height on the screen while the view zooms. With size 10
  // and factors of 1 the height is 0.9 world units at Zoom 1 and 0.45 at Zoom 2. Without an object
  // neither its size factor nor Zoom is applied.
  double height = size * factor * 0.09;
  if (object && Zoom != 0) height = height * object->GetSizeFactor() / (TextsFollowZoom ? 1.0 : Zoom);
  return height;
}

void TNWin::ViewCornerForZoom(double cx, double cy, double z, double& left, double& top) const {
  if (z <= 0) {
    left = cx;
    top = cy;
    return;
  }
  // Here z is in percent while Zoom is a plain factor. ZoomBy leaves width times Zoom unchanged,
  // which gives the width at any other zoom: a view 100 wide at Zoom 1 is 50 wide at z = 200, so
  // its left edge lies 25 left of cx.
  left = cx - (xMax_ - xMin_) / 2 * Zoom * 100 / z;
  top = cy + (yMax_ - GetViewYMin()) / 2 * Zoom * 100 / z;
}

int TNWin::PixelsFromSize(double s) { return static_cast<int>(std::floor(std::abs(s) * 14.54)); }

bool TNWin::SegmentNearPoint(double tolerance, double x1, double y1, double x2, double y2, double px,
                             double py) const {
  double fx = 0, fy = 0, fraction = 0;
  bool atEnd = false;
  // The tolerance is in pixels and the distance in world units, hence the conversion.
  return PointToSegmentDistance(fx, fy, fraction, px, py, x1, y1, x2, y2, atEnd) <= tolerance * xUnitsPerPixel_;
}

double TNWin::ScaleFactor() const {
  // This stays 1 while width times Zoom is 100, and ZoomBy keeps that product. It differs after
  // the edges were set without Zoom: a width of 200 at Zoom 1 gives 0.5.
  if (EqualScale && xMax_ > xMin_ && Zoom > 0) return 100 / (Zoom * (xMax_ - xMin_));
  return 1;
}

// ---------------------------------------------------------------------------------------
// Zoom and pan

void TNWin::ZoomBy(bool repaint, bool notify, double g, bool moveFixed) {
  // Written as !(g > 0) so that NaN is turned away too. A bad factor would spoil the edges and
  // Zoom for good.
  if (!(g > 0) || !std::isfinite(g)) return;
  const double cx = ViewCenterX();
  const double cy = ViewCenterY();
  const double w = xMax_ - xMin_;
  const double h = yMax_ - GetViewYMin();
  // g scales the visible extent, so a value below 1 zooms in: g = 0.5 turns 0..100 into 25..75 and
  // Zoom 1 into 2. Centre and size are read beforehand because GetViewYMin changes as soon as the
  // edges or the scales do.
  xMin_ = cx - w * g / 2;
  xMax_ = cx + w * g / 2;
  yMin_ = cy - h * g / 2;
  yMax_ = cy + h * g / 2;
  Zoom /= g;
  UpdateScales();
  if (moveFixed)
    objects_->ForEach([&](TScreenObject* o) {
      // The object's offset from the centre shrinks or grows with the view, which keeps it at the
      // same place in the window. With cx = 50 and g = 0.5 an object at X = 90 moves to 70.
      if (o->StayOnScreen) o->MoveBy((1 - g) * (cx - o->X), (1 - g) * (cy - o->Y));
    });
  UpdateDrawingArea();
  if (notify) ViewChanged();
  if (repaint) RepaintView();
  if (notify) NotifySelectionChanged(4);
}

void TNWin::SetZoom(bool repaint, bool notify, double z, bool moveFixed) {
  // ZoomBy divides Zoom by its factor, so Zoom / z lands on z.
  if (z > 0) ZoomBy(repaint, notify, Zoom / z, moveFixed);
}

void TNWin::PanBy(bool scaleByZoom, bool repaint, double dx, double dy) {
  if (FastPanDouble) {
    dx *= 2;
    dy *= 2;
  }
  // A step divided by Zoom covers the same distance on the screen at any zoom.
  if (scaleByZoom && Zoom != 0) {
    dx /= Zoom;
    dy /= Zoom;
  }
  if (Zoom != 0) {
    // The bottom is read before yMax_ moves, because with EqualScale it is worked out from yMax_.
    // Storing it also brings a yMin_ that had fallen behind up to date.
    const double bottom = GetViewYMin();
    xMin_ += dx;
    xMax_ += dx;
    yMin_ = bottom + dy;
    yMax_ += dy;
    UpdateScales();
    objects_->ForEach([&](TScreenObject* o) {
      if (o->StayOnScreen) o->MoveBy(dx, dy);
    });
  }
  UpdateDrawingArea();
  if (repaint) RepaintView();
}

void TNWin::CenterOn(bool repaint, double x, double y) {
  PanBy(false, repaint, x - ViewCenterX(), y - ViewCenterY());
}

void TNWin::ScrollTopLeftTo(bool repaint, double x, double y) { PanBy(false, repaint, x - xMin_, y - yMax_); }

// Moves the view and the objects together, so the picture stays where it is and just the
// coordinates change. PanBy, in contrast, moves the view over the objects.
void TNWin::ShiftWorld(double dx, double dy) {
  xMin_ += dx;
  xMax_ += dx;
  yMin_ += dy;
  yMax_ += dy;
  UpdateScales();
  objects_->ForEach([&](TScreenObject* o) { o->MoveBy(dx, dy); });
}

void TNWin::ScrollBy(int direction, bool page) {
  const double s = FastPanDouble ? 2 : 1;
  if (!page) {
    switch (direction) {
      case 0: PanBy(true, true, 0, 2 * s); break;
      case 1: PanBy(true, true, 0, -2 * s); break;
      case 2: PanBy(true, true, -2 * s, 0); break;
      case 3: PanBy(true, true, 2 * s, 0); break;
      default: break;
    }
    return;
  }
  // A page step is a quarter of the visible extent, already in world units, and so is not scaled
  // by Zoom.
  const double height = yMax_ - GetViewYMin();
  const double width = xMax_ - xMin_;
  switch (direction) {
    case 0: PanBy(false, true, 0, 0.25 * height); break;
    case 1: PanBy(false, true, 0, -0.25 * height); break;
    case 2: PanBy(false, true, -0.25 * width, 0); break;
    case 3: PanBy(false, true, 0.25 * width, 0); break;
    default: break;
  }
}

// Direction 0 uses the reciprocal of direction 1, so one step each way returns to the same zoom: 1
// / 0.97 and 0.97 for a small step. A large fast step uses 1 - 0.15 * 2 = 0.7.
void TNWin::ZoomStep(int direction, bool large) {
  const double s = FastPanDouble ? 2 : 1;
  const double c = large ? 0.15 : 0.03;
  if (direction == 0)
    ZoomBy(true, true, 1 / (1 - c * s), MoveFixedObjects);
  else if (direction == 1)
    ZoomBy(true, true, 1 - c * s, MoveFixedObjects);
}

// Takes in poke objects on shown layers and passes over the rest. When it returns false the four
// values are 0 and mean nothing, so callers must test the result.
bool TNWin::ShownObjectsBounds(double& left, double& right, double& bottom, double& top) const {
  bool any = false;
  left = right = bottom = top = 0;
  objects_->ForEach([&](TScreenObject* o) {
    auto* poke = dynamic_cast<TPokeObject*>(o);
    if (!poke || !poke->IsLayerShown()) return;
    // The first object sets the box. Starting from the zeros would pull the origin into the box of
    // a drawing that lies far from it.
    if (!any) {
      left = poke->XMIN;
      right = poke->XMAX;
      bottom = poke->YMIN;
      top = poke->YMAX;
      any = true;
      return;
    }
    left = std::min(left, poke->XMIN.Value());
    right = std::max(right, poke->XMAX.Value());
    bottom = std::min(bottom, poke->YMIN.Value());
    top = std::max(top, poke->YMAX.Value());
  });
  return any;
}

bool TNWin::ShowsWholeDrawing() const {
  double left = 0, right = 0, bottom = 0, top = 0;
  if (!ShownObjectsBounds(left, right, bottom, top)) return false;
  return left >= xMin_ && right <= xMax_ && bottom >= GetViewYMin() && top <= yMax_;
}

void TNWin::ZoomToFit() {
  double left = 0, right = 0, bottom = 0, top = 0;
  const bool any = ShownObjectsBounds(left, right, bottom, top);
  const double bw = right - left;
  const double bh = top - bottom;
  const double vw = xMax_ - xMin_;
  const double vh = yMax_ - GetViewYMin();
  // A box without width or height, such as a single point, leaves the view as it is, since no zoom
  // follows from it.
  if (!any || !(bw > 0) || !(bh > 0) || !(vw > 0) || !(vh > 0)) return;
  const double dh = drawHeight_ != 0 ? drawHeight_ : 1;
  const double dw = drawWidth_ != 0 ? drawWidth_ : 1;
  // The drawing's last row and column are pixels DrawHeight - 1 and DrawWidth - 1: one pixel
  // more at the bottom and the right keeps the box's bottom and right edges on the drawing.
  const double mt = FitMarginTop() / dh * 0.5;
  const double mb = (FitMarginBottom() + 1) / dh * 0.5;
  const double ml = FitMarginLeft() / dw * 0.5;
  const double mr = (FitMarginRight() + 1) / dw * 0.5;
  // The centre moves towards the side with the wider margin, which leaves more room there. ZoomBy
  // keeps the centre, so centring can come first.
  CenterOn(false, (left + right) / 2 + (mr - ml) * bw, (bottom + top) / 2 + (mt - mb) * bh);
  const double rv = bh / vh;
  const double rw = bw / vw;
  // The direction that is tighter decides. A box 100 wide in a view 200 wide gives rw = 0.5. With
  // margins of 50 and 49 pixels on a drawing 1000 wide, (50 + 49 + 1) / 1000 = 0.1 is set aside
  // and g = 0.5 / 0.9, about 0.556.
  const double g = rv >= rw ? rv / (1 - 2 * (mt + mb)) : rw / (1 - 2 * (ml + mr));
  ZoomBy(true, true, g, MoveFixedObjects);
}

TFlightTargetMarker FlightTargetMarker(double x, double y, double radius) {
  TFlightTargetMarker marker;
  marker.X = x;
  marker.Y = y;
  marker.Radius = radius;
  const double arm = radius / 8;
  // Each corner of the square around the target gets two arms that point back along its sides.
  // With radius 8 the corner at (x + 8, y + 8) has arms to x + 7 and to y + 7.
  for (const double sx : {-1.0, 1.0})
    for (const double sy : {-1.0, 1.0}) {
      const double cx = x + sx * radius, cy = y + sy * radius;
      marker.Brackets.push_back({cx, cy, cx - sx * arm, cy});
      marker.Brackets.push_back({cx, cy, cx, cy - sy * arm});
    }
  marker.Cross.push_back({x - arm, y, x + arm, y});
  marker.Cross.push_back({x, y - arm, x, y + arm});
  return marker;
}

// Runs the whole flight before it returns, one repaint per pass, and fits the step to the measured
// time of the last frame. A duration of 0 or less skips the loop and jumps to the target.
void TNWin::FlyTo(int durationMs, bool drawTarget, double startX, double startY, double targetX,
                  double targetY, std::int32_t targetColour) {
  const double distance = std::hypot(targetX - startX, targetY - startY);
  if (!(distance > 0) || !std::isfinite(distance)) return;
  const double angle = std::atan2(targetY - startY, targetX - startX);
  const double vw = xMax_ - xMin_;
  const double vh = yMax_ - GetViewYMin();
  const double diagonal = std::hypot(vw, vh);
  const double markerMin = 0.01 * std::min(vw, vh);
  const double z0 = Zoom;
  // For a view whose width times Zoom is 100, this zoom shows twice the distance. If it is above
  // the present zoom both ends are already close together on the screen, and the flight pans
  // without zooming.
  const double flightZoom = 100 / (2 * distance);
  const bool zooming = !(flightZoom > z0);
  auto marker = [&](double radius) {
    if (!drawTarget) return;
    const auto observers = observers_;
    for (IKyOnelineWindowObserver* o : observers)
      o->DrawFlightTarget(*this, targetX, targetY, std::max(radius, markerMin), targetColour);
  };
  double step = 0.05 * distance;
  double remaining = distance;
  double timeLeft = std::max(0, durationMs) / 1000.0;
  // The smallest step guarantees progress when a frame takes no measurable time. Without it a
  // clock that stands still would keep timeLeft and the step unchanged and the loop would not end.
  const double minStep = std::max(0.02 * diagonal, 1e-9 * distance);
  while (timeLeft > 0) {
    const double t0 = Now();
    remaining -= step;
    if (zooming) {
      const double half = distance / 2;
      // u runs from 1 at the start to -1 at the target, so the zoom follows half an ellipse: z0 at
      // both ends and flightZoom halfway.
      const double u = (remaining - half) / half;
      double z = z0 + std::sqrt(std::max(0.0, 1 - u * u)) * (flightZoom - z0);
      if (remaining < half && remaining != 0) z = std::min(z, std::abs(100 / (2 * remaining)));
      SetZoom(false, false, z, false);
    }
    PanBy(false, true, step * std::cos(angle), step * std::sin(angle));
    if (remaining < distance / 2 || !zooming) marker(remaining);
    const double t = std::max(0.0, Now() - t0);
    // Spreads the rest over the frames still to come. With 50 units left, 1.1 s left and a frame
    // of 0.1 s, the next step is 50 * 0.1 / 1.0 = 5.
    double next = t < timeLeft ? remaining * t / (timeLeft - t) : remaining;
    next = std::max(next, minStep);
    timeLeft = t > timeLeft ? 0 : timeLeft - t;
    // The next step would pass the target, so the exact landing below takes over.
    if (next > remaining) break;
    step = next;
  }
  if (ViewCenterX() != targetX || ViewCenterY() != targetY) {
    // The starting zoom comes back first, then the centre is set exactly, which removes what
    // rounding and the last partial step left over.
    if (zooming) SetZoom(false, false, z0, false);
    CenterOn(false, targetX, targetY);
    marker(markerMin);
  }
  RepaintView();
}

void TNWin::FocusObject(TScreenObject* object, bool fitNeighbours) {
  if (!object) return;
  double x = object->X;
  double y = object->Y;
  if (object->IsGraphicObject()) object->GetCenterPoints(x, y);
  if (fitNeighbours) {
    std::vector<double> distances;
    objects_->ForEach([&](TScreenObject* o) {
      if (o == object || &o->Class() != &object->Class()) return;
      distances.push_back((o->X - x) * (o->X - x) + (o->Y - y) * (o->Y - y));
    });
    if (!distances.empty()) {
      std::sort(distances.begin(), distances.end());
      // Distances are squared until here, as sorting needs no roots. The 20th nearest object of
      // the same class sets the size, or the farthest when there are fewer.
      const double f = std::sqrt(distances[std::min<std::size_t>(19, distances.size() - 1)]);
      // ZoomBy divides by this factor, so the new Zoom is 100 / f: neighbours within 40 units give
      // 2.5.
      if (f > 0) ZoomBy(false, true, Zoom * f / 100, MoveFixedObjects);
    }
  }
  CenterOn(false, x, y);
}

void TNWin::CopyView(const TNWin& from, TNWin& to) {
  if (from.Zoom > 0 && to.Zoom > 0) to.ZoomBy(false, false, to.Zoom / from.Zoom, false);
  // The pan carries objects that stay on the screen along with the view. The edges are then copied
  // outright, because zooming and panning alone would leave rounding differences.
  to.PanBy(false, false, from.xMax_ - to.xMax_, from.yMax_ - to.yMax_);
  to.xMax_ = from.xMax_;
  to.xMin_ = from.xMin_;
  to.yMax_ = from.yMax_;
  to.yMin_ = from.GetViewYMin();
  to.UpdateScales();
}

void TNWin::ApplyYStretch(bool pan, double factor) {
  if (!(factor > 0)) return;
  VerticalStretchFactor = factor;
  objects_->ForEach([factor](TScreenObject* o) { o->ScaleY(factor); });
  // With a view 100 high and a factor of 2 the view moves up by 25. RemoveYStretch moves it down
  // by 25 for the same numbers.
  if (pan) PanBy(false, false, 0, (yMax_ - GetViewYMin()) * (-(1 - factor) * 0.5) / factor);
  VerticalStretchApplied = true;
}

// The Y values are stored as one flat run without naming their objects. RestoreStretchedState
// relies on the same objects coming in the same order, so none may be added, removed or reordered
// in between.
TNWin::TStretchedState TNWin::KeepStretchedState() {
  TStretchedState state;
  state.Factor = VerticalStretchFactor;
  state.View = {xMin_, xMax_, yMin_, yMax_};
  objects_->ForEach([&](TScreenObject* o) { o->ForEachStretchedY([&](double& y) { state.Values.push_back(y); }); });
  return state;
}

void TNWin::RestoreStretchedState(const TStretchedState& state) {
  std::size_t next = 0;
  objects_->ForEach([&](TScreenObject* o) {
    o->ForEachStretchedY([&](double& y) {
      // Writes the kept numbers back instead of dividing by the factor, so no rounding creeps in.
      // Values beyond the stored run keep what they have.
      if (next < state.Values.size()) y = state.Values[next++];
    });
    o->StretchedYChanged();
  });
  xMin_ = state.View[0];
  xMax_ = state.View[1];
  yMin_ = state.View[2];
  yMax_ = state.View[3];
  UpdateScales();
  UpdateDrawingArea();
  VerticalStretchFactor = state.Factor;
  VerticalStretchApplied = true;
}

void TNWin::RemoveYStretch() {
  const double factor = VerticalStretchFactor;
  // Without this test a second call would shrink the objects again.
  if (!VerticalStretchApplied || !(factor > 0)) return;
  objects_->ForEach([factor](TScreenObject* o) { o->UnscaleY(factor); });
  PanBy(false, false, 0, (yMax_ - GetViewYMin()) * ((1 - factor) * 0.5) / factor);
  VerticalStretchApplied = false;
  VerticalStretchFactor = 0;
}

// ---------------------------------------------------------------------------------------
// Cursor and quick navigation

void TNWin::SnapCursor(int px, int py) {
  // With snapping off, neither the cursor nor the last pressed point changes.
  if (!SnapToGrid) return;
  const double x = SnapX(PixelToX(px));
  const double y = SnapY(PixelToY(py));
  LastDownX = x;
  LastDownY = y;
  MoveCursorTo(x, y);
}

void TNWin::MoveCursorTo(double x, double y) {
  const auto observers = observers_;
  for (IKyOnelineWindowObserver* o : observers) o->MoveCursor(*this, XToPixel(x), YToPixel(y));
}

void TNWin::BeginQuickNavigation(bool on) {
  QuickNavigation = on && TBasicObjOptions::getSEContourDoLowResSpeedup() ? 1 : 0;
}

bool TNWin::IsQuickNavigation() {
  // Switching the option off while the user navigates takes effect at the next question, without
  // waiting for the timer.
  if (!TBasicObjOptions::getSEContourDoLowResSpeedup()) QuickNavigation = 0;
  return QuickNavigation != 0;
}

void TNWin::RestartQuickNavigationTimer(bool on) {
  // An interval of 0 tells observers to stop, so a running timer gets at least 1 even if the
  // option says 0.
  const int interval = on ? std::max(1, TBasicObjOptions::LowResTimerInterval()) : 0;
  const auto observers = observers_;
  for (IKyOnelineWindowObserver* o : observers) o->QuickNavigationTimer(*this, interval);
}

void TNWin::EndQuickNavigation() {
  // Cleared before the repaint, so that whatever asks IsQuickNavigation while drawing gets the
  // full picture.
  QuickNavigation = 0;
  RepaintView();
  RestartQuickNavigationTimer(false);
}

}  // namespace ky
