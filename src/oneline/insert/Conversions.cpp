/*
 * Computes positions and sizes for symbols that replace drawn shapes, as pure arithmetic on world
 * coordinates with Y growing upwards.
 */
#include "oneline/insert/Conversions.h"

#include <algorithm>
#include <cmath>

namespace ky {

namespace {

struct TConversionsInsetBox {
  double W, H, Top, Left;
};

// A box from (0, 0) to (10, 2) with thickness 1 gives W 9, H 1, Top 1 and Left 1. W or H turns
// negative when a side is thinner than the line.
TConversionsInsetBox ConversionsInset(double xMin, double yMin, double xMax, double yMax, double thickness) {
  return {std::abs(xMax - xMin) - thickness, std::abs(yMax - yMin) - thickness, yMax - thickness, xMin + thickness};
}

}  // namespace

TKyBusPlacement BusFromBackgroundLine(double xMin, double yMin, double xMax, double yMax, double thickness) {
  const TConversionsInsetBox b = ConversionsInset(xMin, yMin, xMax, yMax, thickness);
  TKyBusPlacement p;
  // A straight line has no box across it: the bus takes the thickness of a new bus there.
  p.Width = b.W > 0 ? b.W : KyNewBusThickness;
  p.Height = b.H > 0 ? b.H : KyNewBusThickness;
  p.DefaultShape = true;
  // The raw remainders decide, not the substituted sizes; equal sides give a bus downwards.
  if (b.W > b.H) {
    p.Orientation = 1;
    p.X = b.Left;
    p.Y = b.Top - b.H / 2;
  } else {
    p.Orientation = 4;
    p.X = b.Left + b.W / 2;
    p.Y = b.Top;
  }
  return p;
}

TKyBoxPlacement SubstationFromBackgroundLine(double xMin, double yMin, double xMax, double yMax, double thickness) {
  const TConversionsInsetBox b = ConversionsInset(xMin, yMin, xMax, yMax, thickness);
  // The width is raised to the height when smaller, so the box is never taller than wide.
  return {b.Left, b.Top, std::max(b.W, b.H), b.H};
}

TKyBusPlacement BusFromShape(double x, double y, double width, double height, bool ellipse) {
  TKyBusPlacement p;
  p.Width = width;
  p.Height = height;
  p.ShapeType = ellipse ? 1 : 0;
  if (height >= width) {
    p.Orientation = 4;
    p.X = x + width / 2;
    p.Y = y;
  } else {
    p.Orientation = 1;
    p.X = x;
    p.Y = y - height / 2;
  }
  return p;
}

// The shift runs against the bus's direction: with d = 2, orientation 4 (down) moves up by 1 and
// orientation 1 (right) moves left by 1. Other orientations move left and up together.
TKyOffset TapBusShift(int orientation, double d) {
  const double h = d / 2;
  switch (orientation) {
    case 4: return {0, h};
    case 2: return {0, -h};
    case 1: return {-h, 0};
    case 3: return {h, 0};
    default: return {-h, h};
  }
}

}  // namespace ky
