// The colour key of a colour map: a vertical colour bar with value labels in the unit of the
// shown quantity. TColorKey holds what a key shows and works out its picture (bar lines,
// ticks and label texts with their places) for a client size and a scale; the window that
// shows it paints that picture (objects/forms/ColorKeyForm.h). Owners reach the window
// through IKyColorKeyWindow.
//
// Layout at scale s, with W x H the client size, M = 10 the margin, G = 10 the gap between
// bar and labels and F the label font height: the bar takes the left half of the client
// area, (W - 2M) s / 2 wide starting at M s; it starts F / 2 + M s from the top and ends as
// far from the bottom. Labels stand G s right of the bar, each with a tick across the gap;
// a label that would overlap the one above it is left out (its tick too).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "objects/ColorMap.h"
#include "objects/ColorMapLookup.h"

namespace ky {

inline constexpr int KyColorKeyMargin = 10;
inline constexpr int KyColorKeyGap = 10;

// The pixel width and height of a text in a font of that pixel height.
using TColorKeyTextMeasure = std::function<std::pair<int, int>(const std::string& text, int fontHeight)>;

struct TColorKeyLine {
  int X1 = 0;
  int X2 = 0;
  int Y = 0;
  TKyColor Color = 0;
};

struct TColorKeyLabel {
  int X = 0;
  int Y = 0;
  std::string Text;
  // Its tick (black).
  TColorKeyLine Tick;
};

struct TColorKeyPicture {
  int Width = 0;
  int Height = 0;
  // The fitted label font's pixel height.
  int FontHeight = 0;
  std::vector<TColorKeyLine> Bar;
  std::vector<TColorKeyLabel> Labels;
  // Nothing is drawn (no map).
  bool Empty = true;
};

class TColorKey {
 public:
  // Stores everything (a copy of the map, its points sorted by descending percentage);
  // Bottom becomes the lowest level the map uses and Top the highest.
  void SetKeyData(const TColorMap& map, const std::string& caption, const TKyColorLevels& levels,
                  const std::string& unitText, int precision, int digits, double scale, bool equalBands);
  void ClearMap() { map_.reset(); }
  const TColorMap* Map() const { return map_.get(); }
  const std::string& Caption() const { return caption_; }
  double Top() const { return top_; }
  double Bottom() const { return bottom_; }

  // A value times the scale in fixed format (Precision significant digits, Digits decimals),
  // a blank and the unit text.
  std::string LabelText(double value) const;

  // The key at scale s for a client area of W x H pixels; DefaultFontHeight is the font
  // height a key of direct values starts from before its labels are known.
  TColorKeyPicture Draw(int clientWidth, int clientHeight, double s, const TColorKeyTextMeasure& measure,
                        int defaultFontHeight = 11) const;

 private:
  std::unique_ptr<TColorMap> map_;
  std::string caption_;
  TKyColorLevels levels_{};
  std::string unit_;
  int precision_ = 8;
  int digits_ = 2;
  double scale_ = 1;
  bool equalBands_ = false;
  double top_ = 0;
  double bottom_ = 0;
};

// The font height whose widest label is just narrower than Trunc((W - (2M + G)) s / 2): the
// widest text (measured at height 144) is measured from height 4 up until it reaches that
// width, and the height one below is taken (at least 1).
int FitColorKeyLabelFont(const std::vector<std::string>& texts, int clientWidth, double s,
                         const TColorKeyTextMeasure& measure);

// Keeps a key window inside its owner's client area (coordinates relative to it): a negative
// left or top becomes 0; a key reaching past the right (bottom) edge is moved back when the
// owner is wide (high) enough for it. Extra Width and Height are what the window's frame and
// caption add to its client size.
void KeepColorKeyInsideOwner(int& left, int& top, int width, int height, int ownerWidth, int ownerHeight,
                             int extraWidth, int extraHeight);

// What an owner asks of its key window.
class IKyColorKeyWindow {
 public:
  virtual ~IKyColorKeyWindow() = default;
  // Fills the key with a map (copied), its caption, the number format of its labels, their
  // unit text and the five range values.
  virtual void SetupKey(const TColorMap& map, const std::string& caption, int decimals, int digits,
                        const std::string& unitText, const TKyColorLevels& levels) = 0;
  // Everything a key shows (a contour's key): the number format is fixed with Precision and
  // Digits decimals, values are multiplied by Scale, EqualBands draws equal bands between the
  // labels. Without its own answer the window takes the map, caption, format, unit and levels.
  virtual void SetKeyData(const TColorMap& map, const std::string& caption, const TKyColorLevels& levels,
                          const std::string& unitText, int precision, int digits, double /*scale*/,
                          bool /*equalBands*/) {
    SetupKey(map, caption, digits, precision, unitText, levels);
  }
  // The key's own show option (cleared when the user closes the window).
  virtual bool ShowKeyOption() const = 0;
  virtual void SetShowKeyOption(bool /*show*/) {}
  // Shows the key (and redraws it) or hides it.
  virtual void ShowKeyWindow(bool show) = 0;
  virtual bool KeyWindowVisible() const { return false; }
  // The key window's place in its owner's client area and its size; false when it has none.
  virtual bool KeyBounds(int& /*left*/, int& /*top*/, int& /*width*/, int& /*height*/) const { return false; }
  // Moves the key window (owner client coordinates).
  virtual void MoveKey(int /*left*/, int /*top*/) {}
};

}  // namespace ky
