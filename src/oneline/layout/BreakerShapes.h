// The figures of a breaker symbol: ten shapes, some of which (switchgear, earthing switch,
// pole top switches) show the open or closed state in their figure and not only in their
// colours. Drawn in the symbol's square box (world units) through the window's pixel scale.
//
// Shape codes: 0 rectangle, 1 ellipse, 2 triangle, 3 the window's default shape,
// 4 rounded rectangle, 6 diamond, 7 switchgear, 8 earthing switch, 10 pole top switch,
// 11 auto pole top switch; any other code draws a rectangle. Orientations 1-4 are Right,
// Up, Left and Down; the oriented figures draw any other orientation Right.
#pragma once

#include <cstdint>
#include <optional>

#include "oneline/Canvas.h"

namespace ky {

class TNWin;

enum TKyBreakerShape : std::int16_t {
  KyBreakerRectangle = 0,
  KyBreakerEllipse = 1,
  KyBreakerTriangle = 2,
  KyBreakerUseDefault = 3,
  KyBreakerRoundedRectangle = 4,
  KyBreakerDiamond = 6,
  KyBreakerSwitchgear = 7,
  KyBreakerEarthingSwitch = 8,
  KyBreakerPoleTopSwitch = 10,
  KyBreakerAutoPoleTopSwitch = 11,
};

// Whether the code names one of the ten shapes.
bool IsBreakerShape(std::int16_t code);

// The status pair of the window's breaker colours: 1 closed and normally closed, 2 open
// and normally closed, 3 closed and normally open, 4 open and normally open.
int BreakerStatusPair(bool closed, bool normallyClosed);

// Where the colours of a breaker come from.
struct TKyBreakerColorSources {
  // The box width (world units) and the window's X units per pixel.
  double Width = 0;
  double XUnitsPerPixel = 1;
  // Colours that conditional formatting decides, if any.
  std::optional<std::int32_t> FormattedOutline;
  std::optional<std::int32_t> FormattedFill;
  // The window's colours of the status pair, and whether that pair's fill is on.
  std::int32_t PairOutline = 0;
  std::int32_t PairFill = 0;
  bool PairFillOn = false;
  std::int32_t Background = 0xFFFFFF;
  bool Blinking = false;
  std::int32_t BlinkColor = 0x0000FF;
  bool Erase = false;
};

struct TKyBreakerColors {
  std::int32_t Outline = 0;
  std::int32_t Fill = 0;
};

// Blinking draws both in the blink colour and erasing in the background; otherwise the
// formatted colours win, a box at most two pixels wide is outlined black, and the fill is
// the pair's when its flag is on, else the background.
TKyBreakerColors ChooseBreakerColors(const TKyBreakerColorSources& sources);

// One breaker figure to draw.
struct TKyBreakerFigure {
  // The box in world units (a square on screen).
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  std::int16_t Orientation = 1;
  bool Closed = true;
  std::int16_t Shape = KyBreakerUseDefault;
  // The window's default breaker shape, taken for code 3.
  std::int16_t DefaultShape = KyBreakerRectangle;
  TKyBreakerColors Colors;
  // Width of the thick pen of the figures that show their state.
  std::int32_t Thickness = 1;
  // The symbol's own colour: the brush after the triangle, rounded rectangle, diamond and
  // switch figures; the others leave the background brush.
  std::int32_t OwnColor = 0;
  std::int32_t Background = 0xFFFFFF;
};

// The shape a figure draws (code 3 resolved to the default).
std::int16_t EffectiveBreakerShape(const TKyBreakerFigure& figure);

// Draws the figure; a box narrower than one pixel draws nothing (answers false).
bool DrawBreakerFigure(TKyCanvas& canvas, const TNWin& window, const TKyBreakerFigure& figure);

}  // namespace ky
