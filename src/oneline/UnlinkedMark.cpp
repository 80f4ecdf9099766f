/*
 * Decides whether a display object gets the unlinked outline and draws it. Two function-local
 * statics hold the installed callbacks, one supplying the highlight settings and one receiving
 * changed ones. The yes-or-no test and the drawing both go through MarkFor, which fetches the
 * settings anew through KyUnlinkedHighlight, so a changed setting takes effect at the next call.
 */
#include "oneline/UnlinkedMark.h"

#include <algorithm>
#include <optional>

#include "oneline/Canvas.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenObject.h"

namespace ky {

namespace {

TKyUnlinkedHighlightSource& Source() {
  static TKyUnlinkedHighlightSource source;
  return source;
}

// The highlight in force when the mark applies to the object; the settings are asked only
// for a window in Edit mode.
std::optional<TKyUnlinkedHighlight> MarkFor(const TScreenObject& object) {
  const TNWin* window = object.Window;
  if (!window || !window->IsEditMode()) return std::nullopt;
  TKyUnlinkedHighlight highlight = KyUnlinkedHighlight();
  if (!highlight.On || object.HasValidLink() || object.IsSupplementalDataLink() || !object.IsLayerVisible() ||
      !object.IsInView() || object.HandlesDrawn)
    return std::nullopt;
  return highlight;
}

TKyUnlinkedHighlightStore& Store() {
  static TKyUnlinkedHighlightStore store;
  return store;
}

}  // namespace

void SetUnlinkedHighlightStore(TKyUnlinkedHighlightStore store) { Store() = std::move(store); }

bool StoreUnlinkedHighlight(const TKyUnlinkedHighlight& highlight) {
  // Calling an empty std::function throws, so a missing store is answered with false.
  if (!Store()) return false;
  Store()(highlight);
  return true;
}

void SetUnlinkedHighlightSource(TKyUnlinkedHighlightSource source) { Source() = std::move(source); }

TKyUnlinkedHighlight KyUnlinkedHighlight() {
  if (!Source()) return {};
  TKyUnlinkedHighlight highlight = Source()();
  // The settings are the user's file's: sizes beyond any screen are cut to it.
  highlight.MinSize = std::clamp(highlight.MinSize, 0, KyUnlinkedHighlightMaxPixels);
  highlight.ExtraLineWidth = std::clamp(highlight.ExtraLineWidth, 0, KyUnlinkedHighlightMaxPixels);
  return highlight;
}

bool ShowsUnlinkedMark(const TScreenObject& object) { return MarkFor(object).has_value(); }

bool DrawUnlinkedMark(const TScreenObject& object, TKyCanvas& canvas) {
  const std::optional<TKyUnlinkedHighlight> mark = MarkFor(object);
  if (!mark) return false;
  TIntRect box;
  // An object without a screen rectangle goes unmarked, and the canvas has not been touched yet.
  if (!object.GetScreenRect(box)) return false;
  const TKyUnlinkedHighlight& highlight = *mark;
  // Swapped edges are put in order first, or a negative span would inflate the missing size. With
  // MinSize 25, edges 100 and 110 lack 15 pixels: 7 go below and 8 above, giving 93 and 118.
  const auto grow = [&highlight](std::int32_t& low, std::int32_t& high) {
    if (low > high) std::swap(low, high);
    const std::int32_t missing = highlight.MinSize - (high - low);
    if (missing <= 0) return;
    low -= missing / 2;
    high += missing - missing / 2;
  };
  grow(box.Left, box.Right);
  grow(box.Top, box.Bottom);
  const TKyPen pen = canvas.Pen();
  const TKyBrush brush = canvas.Brush();
  // A pen width of 0 counts as 1, so an extra width of 10 gives 11.
  canvas.SetPen({highlight.Color, std::max(1, pen.Width) + highlight.ExtraLineWidth, KyPenSolid, false});
  canvas.SetBrush({brush.Color, true});
  canvas.Rectangle(box);
  canvas.SetPen(pen);
  canvas.SetBrush(brush);
  return true;
}

}  // namespace ky
