/*
 * Paints a window and works out what goes with that: grid lines, the text box, the overview inset,
 * picture file names, frame times and the export size. A paint files the objects' leaves by stack
 * level once, then runs the levels from the lowest up; each draws its own file and then the
 * objects held back in the window's draw buckets. The overview runs this same paint with the view
 * changed for a moment and put back by a scope object. Buckets, marker list and draw sequences
 * live on the window and its objects, so two paints of one window must not overlap.
 */
#include "oneline/Painting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "oneline/Canvas.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenObject.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/WindowRecords.h"

namespace ky {

namespace {

// Whether the paint pass draws the object at all (before its layer is asked).
bool ShouldDraw(const TNWin& window, const TScreenObject& object) {
  if (object.HiddenByFilter || !object.DrawEnabled) return false;
  if (window.DrawOnlyInView && !object.IsInView()) return false;
  // In Run mode an object without a valid link stays hidden, unless it is a supplemental data link
  // or the window asks for unlinked objects.
  return window.IsEditMode() || object.IsSupplementalDataLink() || object.HasValidLink() ||
         window.DrawUnlinkedInRunMode();
}

// One paint of the window. The objects are walked once: each object's filters are applied,
// its draw sequence reset, and its leaves (a group's members in its place) filed by stack
// level in list order; each level then draws its own file. A diagram of many objects pays
// for every touch of an object, so a walk of the whole list per level would cost more than
// the levels' drawing of small objects.
class TPass {
 public:
  // The request is kept by reference and has to outlive the pass.
  TPass(TNWin& window, TKyCanvas& canvas, const TOnelinePaintRequest& request)
      : window_(window), canvas_(canvas), request_(request) {
    // The list is turned into a set because membership is asked for every object, and for members
    // of groups as well.
    if (request.OnlyObjects) request.OnlyObjects->ForEach([this](TScreenObject* o) { chosen_.insert(o); });
  }

  // Has to run once, before the first level: the files it fills are never emptied during the pass,
  // so a second run would draw every leaf twice.
  void FileObjects() {
    const std::vector<TScreenObject*>& objects = window_.Objects().Items();
    for (std::size_t k = 0; k < objects.size(); ++k) {
      if (k + kAhead < objects.size()) AskForObject(objects[k + kAhead]);
      TScreenObject* object = objects[k];
      // Only the entries of the window's list are asked here; group members are reached through
      // File without a call of their own. The highlight overlay leaves the filters as they stand.
      if (!request_.OnlyHighlighted) object->ApplyDisplayFilters();
      File(object, Chosen(object));
    }
  }

  void RunLevel(bool allLevels, int level) {
    // The buckets belong to the window, so anything an earlier paint left there must go before
    // this level fills them.
    for (auto& bucket : window_.DrawBuckets) bucket.clear();
    const std::vector<TScreenObject*>& filed =
        filed_[allLevels ? 0 : static_cast<std::size_t>(level - KyStackLevelBase)];
    // Without stack levels File puts every leaf into slot 0, which is the slot read for allLevels.
    for (std::size_t k = 0; k < filed.size(); ++k) {
      if (k + kAhead < filed.size()) AskForObject(filed[k + kAhead]);
      if (k + kLayerAhead < filed.size()) AskForLayers(filed[k + kLayerAhead]);
      Visit(filed[k]);
    }
    if (!window_.DeferDrawing) return;
    // Buckets run from pass 1 to pass 6. An object of pass 2 is thus drawn after all objects of
    // pass 1 in its level, wherever it stood in the list, but still before the next level begins.
    for (auto& bucket : window_.DrawBuckets) {
      for (TScreenObject* object : bucket) {
        // Visit closed the object's dynamic format when it put the object aside, so it is opened
        // again around the late drawing.
        object->BeginDynamicFormat();
        DrawOne(*object);
        object->EndDynamicFormat();
      }
      bucket.clear();
    }
  }

  int Drawn() const { return sequence_; }

 private:
  // The objects lie far apart in memory and each one's first touch waits for it: the walks
  // ask for the parts they read a few objects ahead.
  static constexpr std::size_t kAhead = 4;
  // Smaller than kAhead on purpose: reading the address of the layers' data touches the object
  // itself, which was asked for two steps earlier and should have arrived by now.
  static constexpr std::size_t kLayerAhead = 2;
  static void AskForObject(const TScreenObject* object) {
    // Prefetches are hints only; dropping them changes the speed and not the picture. The fields
    // are asked for one by one because they may lie on different cache lines.
    __builtin_prefetch(object);
    __builtin_prefetch(&object->DrawEnabled);
    __builtin_prefetch(&object->HiddenByFilter);
    __builtin_prefetch(&object->DrawnMark);
  }
  // Its layers' list, once the object itself has come.
  static void AskForLayers(const TScreenObject* object) {
    if (!object->Layers.empty()) __builtin_prefetch(object->Layers.data());
  }

  bool Chosen(const TScreenObject* object) const { return !request_.OnlyObjects || chosen_.contains(object); }

  // The object (and a group's members) with its draw sequence reset; a chosen leaf goes to
  // its level's file (every leaf to the first without stack levels; a leaf at no level is
  // drawn at none).
  void File(TScreenObject* object, bool chosen) {
    // Reset before the chosen test, so an object that this pass does not draw keeps no number from
    // an earlier paint.
    object->DrawSequence = 0;
    if (TMultiplePokeObject* group = object->AsGroupObject()) {
      // A chosen group hands its choice down through nested groups. A member chosen by itself is
      // drawn without the rest of its group.
      for (TScreenObject* member : group->Members()) File(member, chosen || Chosen(member));
      return;
    }
    if (!chosen) return;
    std::size_t slot = 0;
    if (window_.UseStackLevels) {
      // Besides leaving out objects at no level, this keeps the slot inside the array.
      if (object->StackLevel < KyStackLevelBase || object->StackLevel > KyStackLevelTop) return;
      slot = static_cast<std::size_t>(object->StackLevel - KyStackLevelBase);
    }
    filed_[slot].push_back(object);
  }

  void Visit(TScreenObject* object) {
    // Cleared before the early returns below, so an object that is skipped does not keep the mark
    // of the last paint.
    if (!request_.OnlyHighlighted) object->DrawnMark = false;
    if (request_.OnlyHighlighted && !object->HighlightedByCondition) return;
    if (!ShouldDraw(window_, *object)) return;
    // Opened before the layer and the paint pass are asked, so both answers are given with the
    // dynamic format in effect. There is no return between here and EndDynamicFormat, which keeps
    // the two paired.
    object->BeginDynamicFormat();
    if (object->IsLayerVisible()) {
      const int pass = object->GetPaintPass();
      // Passes 1 to 6 map to buckets 0 to 5. Any other pass, or a window that does not defer,
      // draws at once in list order.
      if (window_.DeferDrawing && pass >= 1 && pass <= 6)
        window_.DrawBuckets[static_cast<std::size_t>(pass - 1)].push_back(object);
      else
        DrawOne(*object);
    }
    object->EndDynamicFormat();
    // Set for each object that got past ShouldDraw, including one whose layer is hidden and one
    // still waiting in a bucket.
    if (!request_.OnlyHighlighted) object->DrawnMark = true;
  }

  void DrawOne(TScreenObject& object) {
    object.Draw(canvas_, false);
    // The first object drawn gets 1, so 0 stays the sign of an object not drawn. The number
    // follows the real drawing order, deferred objects included, and runs on across levels.
    object.DrawSequence = ++sequence_;
  }

  TNWin& window_;
  TKyCanvas& canvas_;
  const TOnelinePaintRequest& request_;
  std::unordered_set<const TScreenObject*> chosen_;
  // One file for each level, both ends of the range included.
  std::array<std::vector<TScreenObject*>, KyStackLevelTop - KyStackLevelBase + 1> filed_;
  int sequence_ = 0;
};

}  // namespace

int PaintOnelineWindow(TNWin& window, TKyCanvas& canvas, const TOnelinePaintRequest& request) {
  if (request.FullExtent) {
    window.PaintRectLeft = window.XMin();
    window.PaintRectRight = window.XMax();
    window.PaintRectBottom = window.GetViewYMin();
    window.PaintRectTop = window.YMax();
  }
  TPass pass(window, canvas, request);
  pass.FileObjects();
  // Emptied before the levels run and again once the markers are drawn, so no object pointers are
  // left in it between paints.
  window.LinkSymbols.clear();

  // The background layer (a contour) lies under everything else.
  if (!request.OnlyHighlighted && !request.OnlyObjects) window.PaintBackground(canvas);
  if (window.UseStackLevels) {
    for (int level = KyStackLevelBase; level <= KyStackLevelTop; ++level) {
      // The grid goes down just before the Background level, over what the lower levels drew and
      // under the rest. Partial paints leave it out.
      if (level == KyStackLevelBackground && !request.OnlyHighlighted && !request.OnlyObjects)
        DrawOnelineGrid(window, canvas);
      pass.RunLevel(false, level);
    }
  } else {
    if (!request.OnlyHighlighted && !request.OnlyObjects) DrawOnelineGrid(window, canvas);
    pass.RunLevel(true, 0);
  }
  // End markers go over everything else.
  for (TScreenObject* object : window.LinkSymbols) {
    if (const auto* line = dynamic_cast<const TLine*>(object)) line->DrawLinkSymbol(canvas, false);
  }
  window.LinkSymbols.clear();
  if (request.DrawHandles) {
    for (const TOnelineHandleSquare& square : window.Selection().DrawSelectionHandles()) {
      canvas.SetPen(TKyPen{square.PenColor, 1, KyPenSolid, false});
      canvas.SetBrush(TKyBrush{square.BrushColor, false});
      if (square.Round)
        canvas.Ellipse(square.Rect);
      else
        canvas.Rectangle(square.Rect);
    }
  }
  // Counts objects drawn through the levels; end markers, grid and handles are not in it.
  return pass.Drawn();
}

namespace {

// Walks the steps from a start on a whole block and keeps each period-th one, counting the start
// itself as the first. With step 10, every 5, and a range from 3 to 120 at a fine scale, the start
// is 0 and the lines are 40 and 90.
std::vector<double> GridPositions(double from, double to, double step, int every, double unitsPerPixel) {
  std::vector<double> lines;
  // The negated comparison also refuses bounds that are not numbers, for which the loop below
  // would find no end.
  if (every <= 0 || step <= 0 || !(to >= from)) return lines;
  const double block = step * every;
  // A multiple of the block ties the start to world positions and not to the edge of the view.
  // Rounding can place it up to half a block on either side of from.
  const double start = std::round(from / block) * block;
  // Lines closer than 3 pixels are thinned out. With step 10, every 5 and 20 units per pixel, a
  // block of 50 is less than 60, so the period becomes 6 steps, or 60 units, which is 3 pixels
  // again. The max keeps the period at 1 or more.
  const int period = block < 3 * unitsPerPixel
                         ? std::max(1, static_cast<int>(std::lround(3 * unitsPerPixel / step)))
                         : every;
  int count = 0;
  // Counting steps (not adding them up) keeps far positions exact.
  for (long long i = 0;; ++i) {
    const double x = start + static_cast<double>(i) * step;
    if (x > to) break;
    if (++count == period) {
      lines.push_back(x);
      count = 0;
    }
  }
  return lines;
}

}  // namespace

std::vector<double> OnelineGridLines(const TNWin& window, bool vertical) {
  if (!window.ShowGrid || !window.IsEditMode()) return {};
  if (vertical)
    return GridPositions(window.XMin(), window.XMax(), window.GridX, window.GridEveryX,
                         window.XUnitsPerPixel());
  return GridPositions(window.GetViewYMin(), window.YMax(), window.GridY, window.GridEveryY,
                       window.YUnitsPerPixel());
}

void DrawOnelineGrid(TNWin& window, TKyCanvas& canvas) {
  const std::vector<double> xs = OnelineGridLines(window, true);
  const std::vector<double> ys = OnelineGridLines(window, false);
  if (xs.empty() && ys.empty()) return;
  canvas.SetPen(TKyPen{window.GridColor, 1, KyPenSolid, false});
  const int bottom = window.YToPixel(window.GetViewYMin());
  const int top = window.YToPixel(window.YMax());
  for (const double x : xs) {
    const int px = window.XToPixel(x);
    canvas.Polyline({{px, bottom}, {px, top}});
  }
  const int left = window.XToPixel(window.XMin());
  const int right = window.XToPixel(window.XMax());
  for (const double y : ys) {
    const int py = window.YToPixel(y);
    canvas.Polyline({{left, py}, {right, py}});
  }
}

void DrawOnelineWindowText(const TNWin& window, TKyCanvas& canvas) {
  if (window.WindowText.empty()) return;
  const TIntPoint size = canvas.TextExtent(window.WindowText);
  const int h = window.ClientHeight;
  canvas.SetPen(TKyPen{0, 1, KyPenSolid, false});
  canvas.SetBrush(TKyBrush{0xFFFFFF, false});
  // The box is 4 pixels wider than the text, which starts 2 pixels in, and it reaches 2 pixels
  // past the client height. A text of 80 by 12 in a height of 400 gives the box 0, 386, 84, 402.
  canvas.Rectangle(TIntRect{0, h - size.Y - 2, size.X + 4, h + 2});
  canvas.TextOut(2, h - size.Y - 2, window.WindowText);
}

TOnelineImageChoices& OnelineImageChoices() {
  static TOnelineImageChoices choices;
  return choices;
}

std::string OnelineImageFileName(const std::string& chosen, int filter) {
  static constexpr std::array<const char*, 4> kExtensions{".bmp", ".pdf", ".jpg", ".png"};
  // Also keeps the index into the extensions in range below.
  if (filter < 1 || filter > 4) return chosen;
  // The extension of the name itself, not of a folder on its path.
  const std::size_t slash = chosen.find_last_of('/');
  const std::size_t dot = chosen.find_last_of('.');
  // In "views.old/north" the dot stands before the slash, so file type 4 gives
  // "views.old/north.png". A name that ends in its dot counts as having no extension.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                            dot + 1 < chosen.size();
  // An extension already there is kept even when it differs from the chosen type: "north.jpg"
  // stays so for type 4.
  return hasExtension ? chosen : chosen + kExtensions[static_cast<std::size_t>(filter - 1)];
}

TIntRect OnelineOverviewRect(TNWin& window) {
  const TThumbNailView& view = window.ThumbnailView();
  // Written as a negation so that a size that is not a number is refused too.
  if (!view.Show || !(view.Size > 0)) return {};
  const double size = std::min<double>(view.Size, 1.0);
  const int clientWidth = window.GetScaledClientWidth();
  const int clientHeight = window.GetScaledClientHeight();
  const int width = static_cast<int>(std::lround(clientWidth * size));
  const int height = static_cast<int>(std::lround(clientHeight * size));
  int left = clientWidth - width;  // top-right, also for a location not known
  int top = 0;
  // Location 1 needs no case, being the top-right start value. For a client area of 800 by 600 and
  // size 0.25, location 3 gives left 300 and top 450, hence the rectangle 300, 450, 500, 600.
  switch (view.Location) {
    case 0: left = 0; break;
    case 2: left = 0; top = clientHeight - height; break;
    case 3: left = (clientWidth - width) / 2; top = clientHeight - height; break;
    case 4: top = clientHeight - height; break;
    default: break;
  }
  return TIntRect{left, top, left + width, top + height};
}

std::int32_t OnelineOverviewBackground(TNWin& window) {
  const TThumbNailView& view = window.ThumbnailView();
  return view.SameBackground ? window.BackgroundColor : view.Background;
}

namespace {

// Sets the view's extent; the bottom edge is only stored while the scales differ.
void SetExtent(TNWin& window, double xMin, double xMax, double yMin, double yMax) {
  window.SetXMin(xMin);
  window.SetXMax(xMax);
  window.SetYMax(yMax);
  const bool equal = window.EqualScale;
  window.EqualScale = false;
  window.SetYMin(yMin);
  window.EqualScale = equal;
}

// The view of a window as a paint found it; put back exactly when it goes.
class TKeptView {
 public:
  explicit TKeptView(TNWin& window)
      : window_(window), xMin_(window.XMin()), xMax_(window.XMax()), yMin_(window.YMin()), yMax_(window.YMax()),
        bottom_(window.GetViewYMin()), zoom_(window.Zoom), sizeFactor_(window.SizeFactor),
        grid_(window.ShowGrid), paintState_(window.PaintState) {}
  ~TKeptView() {
    // The drawing area is updated only after zoom, size factor and extent are back, so that it is
    // worked out from the restored values.
    window_.Zoom = zoom_;
    window_.SizeFactor = sizeFactor_;
    SetExtent(window_, xMin_, xMax_, yMin_, yMax_);
    window_.UpdateDrawingArea();
    window_.ShowGrid = grid_;
    window_.PaintState = paintState_;
  }
  // A copy would put the view back a second time, possibly over later changes.
  TKeptView(const TKeptView&) = delete;
  TKeptView& operator=(const TKeptView&) = delete;

  // The kept view's world box.
  double Left() const { return xMin_; }
  double Right() const { return xMax_; }
  // Differs from the stored bottom edge yMin_: this is the edge the view really shows, whereas
  // yMin_ is what SetExtent has to write back.
  double Bottom() const { return bottom_; }
  double Top() const { return yMax_; }

 private:
  TNWin& window_;
  double xMin_, xMax_, yMin_, yMax_, bottom_, zoom_;
  float sizeFactor_;
  bool grid_;
  std::int16_t paintState_;
};

}  // namespace

TIntRect PaintOnelineOverview(TNWin& window, TKyCanvas& canvas) {
  TThumbNailView& view = window.ThumbnailView();
  const TIntRect inset = OnelineOverviewRect(window);
  view.Left = inset.Left;
  view.Top = inset.Top;
  view.Right = inset.Right;
  view.Bottom = inset.Bottom;
  // The bounds are stored already at this point, so an inset that is not shown leaves empty bounds
  // behind and not those of its last paint.
  if (inset.Right <= inset.Left || inset.Bottom <= inset.Top) return inset;
  const bool wasDrawing = window.DrawingThumbnail;
  window.DrawingThumbnail = true;
  {
    // The inner block ends this object's life before DrawingThumbnail is reset, so the view is put
    // back while the window still counts as drawing the inset.
    const TKeptView kept(window);
    // The same fraction, capped at 1, as in OnelineOverviewRect, so the view shrinks to the size
    // of the inset.
    window.SizeFactor = static_cast<float>(window.SizeFactor * std::min<double>(view.Size, 1.0));
    window.UpdateDrawingArea();
    window.ZoomBy(false, false, view.ZoomDivisor(window.Zoom), false);
    if (view.FollowMouse) {
      // The extent alone moves: objects kept on screen stay where they are in the world.
      const double dx = window.LastPointX - window.ViewCenterX();
      const double dy = window.LastPointY - window.ViewCenterY();
      SetExtent(window, window.XMin() + dx, window.XMax() + dx, window.YMin() + dy, window.YMax() + dy);
      window.UpdateDrawingArea();
    }
    window.PaintState = 0;
    window.ShowGrid = false;
    PaintOnelineWindow(window, canvas, TOnelinePaintRequest{});
    canvas.SetPen(TKyPen{0, 2, KyPenSolid, false});
    canvas.SetBrush(TKyBrush{0, true});
    // Drawn while the inset's view is still in force: the kept world box is thereby turned into
    // inset pixels.
    canvas.Rectangle(window.WorldToPixelRect(kept.Left(), kept.Bottom(), kept.Right(), kept.Top()));
  }
  window.DrawingThumbnail = wasDrawing;
  return inset;
}

// Slot 0 holds the newest time, higher slots older ones, and 0 marks an empty slot. The pause
// before nowMs itself is not closed up until the next call, as the time is stored only after the
// loop.
void RecordOnelineFrameTime(TNWin& window, std::int32_t nowMs) {
  auto& times = window.FrameTimes;
  for (std::size_t i = 1; i < times.size(); ++i) {
    if (times[i] == 0 || times[i] + 1000 >= times[i - 1]) continue;
    // A pause is replaced by the interval next to it on the newer side, or by 25 ms when it is the
    // newest. Times 5000 and 2000 give a shift of 2975, so 2000 becomes 4975, and all older times
    // move along to keep their distances.
    const std::int32_t before = i == 1 ? 25 : times[i - 2] - times[i - 1];
    const std::int32_t shift = (times[i - 1] - times[i]) - before;
    for (std::size_t k = i; k < times.size(); ++k)
      if (times[k] != 0) times[k] += shift;
  }
  // Tried from the oldest slot to the newest, so the mean covers the longest history at hand. If
  // slot 9 lies 500 ms back, ten intervals give 0.05 seconds per frame. With all slots empty the
  // nominal rate stands.
  static constexpr std::array<std::size_t, 13> kProbes{29, 24, 19, 14, 9, 7, 6, 5, 4, 3, 2, 1, 0};
  double seconds = 1.0 / window.NominalFrameRate;
  for (const std::size_t k : kProbes) {
    if (times[k] == 0) continue;
    seconds = static_cast<double>(nowMs - times[k]) / (1000.0 * static_cast<double>(k + 1));
    break;
  }
  if (seconds > 0.25) seconds = 4.0;
  window.SecondsPerFrame = seconds;
  // The ranges overlap and the target lies one slot further on, so copying must start at the end.
  // The oldest time drops out.
  std::copy_backward(times.begin(), times.end() - 1, times.end());
  times[0] = nowMs;
  // A negative mean says that the clock reads earlier than the stored times; the whole history,
  // with the time just added, is dropped and counting starts afresh.
  if (seconds < 0) {
    window.SecondsPerFrame = 1.0 / window.NominalFrameRate;
    times.fill(0);
  }
}

double OnelineFrameStepFactor(const TNWin& window) {
  const double rate = window.NominalFrameRate;
  const double s = window.SecondsPerFrame;
  // Frames faster than nominal get a part step: at a nominal rate of 20 and 0.025 seconds per
  // frame the factor is 0.5. Slower frames, and times just cleared, get a full step.
  if (rate > 0 && s != 0 && s <= 1.0 / rate) return rate * s;
  return 1.0;
}

double OnelineFramesPerSecond(const TNWin& window) {
  return window.SecondsPerFrame > 0 ? 1.0 / window.SecondsPerFrame : 0.0;
}

void ClearOnelineFrameTimes(TNWin& window) {
  window.FrameTimes.fill(0);
  window.SecondsPerFrame = 0;
}

double OnelineLargeExportSizeFactor(int scaledClientWidth, int scaledClientHeight) {
  const double s = std::sqrt(static_cast<double>(scaledClientWidth) * scaledClientHeight);
  // An area of 1000 by 1000 gets 2.0; one of 2000 by 2000 would exceed the limit and gets 1.25. An
  // empty area gives 2.0 without dividing by zero. The product above is taken in double, so large
  // sides do not overflow an int.
  return 2 * s > 2500 ? 2500 / s : 2.0;
}

}  // namespace ky
