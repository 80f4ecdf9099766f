/*
 * Keeps a diagram window's own display options in step with the copy that the ribbon's controls
 * edit. Each option has three values: the one shown, the one at the last exchange and the
 * window's. A shown value that differs from the last exchange is a pending control change, which
 * storing writes to the window and loading leaves alone.
 */
#include "app/shell/DiagramOptionTarget.h"

#include "oneline/OnelineWindow.h"
#include "oneline/WindowRecords.h"

namespace ky {

namespace {

// One option the window has: Store gives the window a value a control changed since the
// last exchange; otherwise the window's value (changed by a file or a script) is taken.
template <class TShown, class TWindow>
void ExchangeValue(bool store, TShown& shown, TShown& exchanged, TWindow& window) {
  if (store) {
    if (shown == exchanged) return;
    window = static_cast<TWindow>(shown);
    exchanged = shown;
  } else if (shown == exchanged) {
    // With shown and exchanged both 5 and the window at 8, loading makes both 8; with shown at 6
    // it keeps the 6 until a store.
    shown = exchanged = static_cast<TShown>(window);
  }
}

}  // namespace

TKyNWinOptionTarget::TKyNWinOptionTarget(TNWin& window) : window_(window) {
  options_.Thumbnail.emplace();
  // Copied after the thumbnail is created, so both sides have one and each pair starts equal; the
  // load then takes the window's values.
  exchanged_ = options_;
  Load();
}

void TKyNWinOptionTarget::Exchange(bool store) {
  TKyOnelineDisplayOptions& o = options_;
  TKyOnelineDisplayOptions& x = exchanged_;
  const auto each = [store](auto& shown, auto& exchanged, auto& window) {
    ExchangeValue(store, shown, exchanged, window);
  };
  each(o.SnapToGrid, x.SnapToGrid, window_.SnapToGrid);
  each(o.GridX, x.GridX, window_.GridX);
  each(o.GridY, x.GridY, window_.GridY);
  each(o.DrawGrid, x.DrawGrid, window_.ShowGrid);
  each(o.GridEveryX, x.GridEveryX, window_.GridEveryX);
  each(o.GridEveryY, x.GridEveryY, window_.GridEveryY);
  each(o.GridColor, x.GridColor, window_.GridColor);
  each(o.DisableAnchors, x.DisableAnchors, window_.DisableAnchors);
  each(o.Background, x.Background, window_.BackgroundColor);
  each(o.AnimatedShow, x.AnimatedShow, window_.AnimateFlows);
  if (!o.Thumbnail || !x.Thumbnail) return;
  TKyOnelineDisplayOptions::TThumbnail& t = *o.Thumbnail;
  TKyOnelineDisplayOptions::TThumbnail& e = *x.Thumbnail;
  TThumbNailView& view = window_.ThumbnailView();
  each(t.Show, e.Show, view.Show);
  each(t.Location, e.Location, view.Location);
  each(t.Size, e.Size, view.Size);
  each(t.ZoomOutType, e.ZoomOutType, view.ZoomOutType);
  each(t.ZoomOut, e.ZoomOut, view.ZoomOut);
  each(t.ZoomLevel, e.ZoomLevel, view.ZoomLevel);
  each(t.FollowMouse, e.FollowMouse, view.FollowMouse);
  each(t.SameBackground, e.SameBackground, view.SameBackground);
  each(t.Background, e.Background, view.Background);
  each(t.BorderWidth, e.BorderWidth, view.BorderWidth);
}

double TKyNWinOptionTarget::ZoomPercent() const { return window_.Zoom * 100; }

void TKyNWinOptionTarget::Repaint() {
  // Storing comes first so that the repaint already finds the changed values in the window.
  Store();
  window_.RepaintView();
}

bool TKyNWinOptionTarget::RunMode() const { return !window_.IsEditMode(); }

}  // namespace ky
