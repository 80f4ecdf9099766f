// Where a drawing turned into a case symbol goes: the bus or substation symbol that takes
// the place of a background line, rectangle or ellipse, and the shift of a new tap bus away
// from the line it taps. Plain rules the editing commands of a case diagram apply.
#pragma once

namespace ky {

// The height of a new bus symbol across its orientation (world units).
inline constexpr double KyNewBusThickness = 0.2;

// A bus symbol's placing: orientation 1 Right (position at its left end) or 4 Down (at its
// top end), shape type 0 rectangle or 1 ellipse.
struct TKyBusPlacement {
  int Orientation = 1;
  double X = 0, Y = 0, Width = 0, Height = 0;
  int ShapeType = 0;
  // The shape is taken from the default drawing values (a converted background line).
  bool DefaultShape = false;
};

struct TKyBoxPlacement {
  double X = 0, Y = 0, Width = 0, Height = 0;
};

// A background line's bounding box less one line thickness (world units): wider than high
// gives a bus to the right through the box's middle, else a bus downwards from its top; a
// side with nothing left across it takes the new bus thickness.
TKyBusPlacement BusFromBackgroundLine(double xMin, double yMin, double xMax, double yMax, double thickness);
TKyBoxPlacement SubstationFromBackgroundLine(double xMin, double yMin, double xMax, double yMax, double thickness);
// A background rectangle or ellipse at (X, Y) (its top left) of W by H: a square or taller
// shape gives a bus downwards from the middle of its top, a wider one a bus to the right.
TKyBusPlacement BusFromShape(double x, double y, double width, double height, bool ellipse);

struct TKyOffset {
  double DX = 0, DY = 0;
};
// The shift of a new tap (or merged) bus of the orientation by half of D.
TKyOffset TapBusShift(int orientation, double d);

}  // namespace ky
