// The mark of display objects that found no record. While the user's settings ask for it, a
// diagram in Edit mode outlines every such object in the highlight colour with a widened
// pen before the object draws itself, so that missing records are easy to find; branch
// bodies draw their polyline under themselves in the same style.
#pragma once

#include <cstdint>
#include <functional>

namespace ky {

class TKyCanvas;
class TScreenObject;

struct TKyUnlinkedHighlight {
  bool On = false;
  std::int32_t Color = 0xFF00FF;
  // The outline is at least this many pixels across.
  std::int32_t MinSize = 25;
  // Added to the pen width.
  std::int32_t ExtraLineWidth = 10;
};

// The largest minimum size and extra pen width taken from the settings, in pixels.
inline constexpr std::int32_t KyUnlinkedHighlightMaxPixels = 1000;

// Where the settings in force come from (the front end installs the user's); without a
// source the mark is off. The sizes it gives are taken between 0 and the largest.
using TKyUnlinkedHighlightSource = std::function<TKyUnlinkedHighlight()>;
void SetUnlinkedHighlightSource(TKyUnlinkedHighlightSource source);
TKyUnlinkedHighlight KyUnlinkedHighlight();
// Where changed settings go (the front end installs the user's settings); without one a
// change is not kept and StoreUnlinkedHighlight answers false.
using TKyUnlinkedHighlightStore = std::function<void(const TKyUnlinkedHighlight&)>;
void SetUnlinkedHighlightStore(TKyUnlinkedHighlightStore store);
bool StoreUnlinkedHighlight(const TKyUnlinkedHighlight& highlight);

// The mark applies: the highlight is on, the window is in Edit mode, the object has no
// valid link and is no supplemental-data object, its layer is visible, it is in view and it
// is not showing its selection handles.
bool ShowsUnlinkedMark(const TScreenObject& object);

// Draws the object's outline in the highlight style when the mark applies: its pixel box,
// grown about its centre to the minimum size, with a pen of the extra width more in the
// highlight colour and no fill; the canvas's pen and brush are restored. False when the mark
// does not apply.
bool DrawUnlinkedMark(const TScreenObject& object, TKyCanvas& canvas);

}  // namespace ky
