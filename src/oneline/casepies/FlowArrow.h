// The flow arrow of a branch: the direction of the real power at its near bus, the arrow's
// points, where its texts stand and what they say, and its click rectangle. World units,
// X to the right, Y up; angles in radians counter-clockwise from the X axis.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ky {

struct TWorldPoint {
  double X = 0;
  double Y = 0;
};

struct TFlowArrowFlags {
  bool ShowMW = true;
  bool ShowMvar = true;
  bool ShowMVA = false;
  bool ShowComplex = false;
  bool AutoAngle = true;
  bool TextAbove = true;
  // The bit set of the diagram record: reactive, apparent, auto angle, complex.
  int PackedBits() const;
  void UnpackBits(int bits);
};

// An angle next to straight up or down is moved off the vertical.
double FlowArrowDrawAngle(double angle);

// The automatic angle of an arrow on the segment From-To of its branch's line: the
// segment's direction, turned round when the line starts at the branch's to end, and again
// when the arrow's near bus is the branch's to end, so that it runs from the near bus to the
// far bus. None for a segment of no length.
std::optional<double> FlowArrowSegmentAngle(TWorldPoint from, TWorldPoint to, bool lineStartsAtToEnd, bool nearIsFrom);

// The axis of an arrow: its base point, the step along it (always into the right half
// plane), the step turned left and the angle its texts are written at.
struct TFlowArrowAxis {
  TWorldPoint Base;
  TWorldPoint U;
  TWorldPoint N;
  double TextAngle = 0;
  // The angle lies in the left half plane, so the step points against it.
  bool Turned = false;
  // The point at a steps along the axis and b steps to its left.
  TWorldPoint At(double a, double b) const;
};
TFlowArrowAxis MakeFlowArrowAxis(TWorldPoint position, double angle, double size);

struct TFlowArrowShape {
  TWorldPoint Tip;
  TWorldPoint Wing1;
  TWorldPoint Wing2;
  TWorldPoint Notch;
};
// The arrow points along the angle for a flow of 0 or more, against it below 0.
TFlowArrowShape FlowArrowShape(const TFlowArrowAxis& axis, double mw);

struct TFlowValues {
  double MW = 0;
  double Mvar = 0;
  double MVA = 0;
};
// Unlinked: zeros; linked in Edit mode: a sample of 1.1111 per unit; else the flows at the
// near bus (per unit).
TFlowValues FlowArrowValues(bool linked, bool editMode, double mw, double mvar);

struct TFlowText {
  std::string Text;
  // Steps to the left of the axis (the text's top-left corner).
  double Line = 0;
};
struct TFlowTextFormat {
  int Width = 8;
  int Digits = 2;
  bool ShowUnits = true;
  double DisplaySystemBase = 100;
  bool KiloUnits = false;
};
// The texts in the arrow's direction: a negative flow gives its magnitude and the reactive
// power with its sign flipped.
std::vector<TFlowText> FlowArrowTexts(const TFlowValues& values, const TFlowArrowFlags& flags,
                                      const TFlowTextFormat& format);

struct TWorldRect {
  double Left = 0;
  double Bottom = 0;
  double Right = 0;
  double Top = 0;
};
TWorldRect FlowArrowClickRect(const TFlowArrowAxis& axis, const TFlowArrowFlags& flags);

// Diagram records hold flow arrows from this format index on.
inline constexpr int KyFlowArrowFirstFormatIndex = 7;

}  // namespace ky
