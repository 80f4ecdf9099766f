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

#include "oneline/Canvas.h"
#include "oneline/symbols/BranchSymbols.h"

namespace ky {

class TNWin;

// The outline and fill colour of a figure.
struct TKyBreakerColors {
  std::int32_t Outline = 0;
  std::int32_t Fill = 0;
};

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

// The figure of a breaker symbol in its region: blinking draws both colours in the blink
// colour, erasing in the window's background, else the symbol's outline and fill colours.
// Shape and orientation are the ones the symbol draws (never Use Default; 1-4).
TKyBreakerFigure BreakerFigureOf(const TCBGenericObject& breaker, bool erase, int shape, int orientation);
// Makes every breaker symbol draw its figure (called once at start-up).
void InstallBreakerFigures();

}  // namespace ky
