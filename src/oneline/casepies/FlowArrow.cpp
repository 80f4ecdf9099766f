/*
 * Turns a branch's flow and an angle into the points, texts and click rectangle of a flow arrow.
 * An angle, such as FlowArrowSegmentAngle gives, goes into MakeFlowArrowAxis, whose axis then
 * serves both the shape and the click rectangle, so both are measured in steps of half the arrow's
 * size. The flows take a separate path from FlowArrowValues to FlowArrowTexts and stay per unit
 * until the display base scales them.
 */
#include "oneline/casepies/FlowArrow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace ky {

int TFlowArrowFlags::PackedBits() const {
  return (ShowMvar ? 1 : 0) | (ShowMVA ? 2 : 0) | (AutoAngle ? 4 : 0) | (ShowComplex ? 8 : 0);
}

// Leaves ShowMW and TextAbove as they are, since the packed form has no bit for them; 5 switches
// on reactive power and auto angle and clears the other two.
void TFlowArrowFlags::UnpackBits(int bits) {
  ShowMvar = (bits & 1) != 0;
  ShowMVA = (bits & 2) != 0;
  AutoAngle = (bits & 4) != 0;
  ShowComplex = (bits & 8) != 0;
}

// Both verticals end up with the same text direction: up becomes 1.570779, and down becomes
// -1.570814, which MakeFlowArrowAxis turns by pi to 1.570779 as well.
double FlowArrowDrawAngle(double angle) {
  if (angle > 1.570779 && angle < 1.570814) return 1.570779;
  if (angle > -1.570814 && angle < -1.570779) return -1.570814;
  return angle;
}

std::optional<double> FlowArrowSegmentAngle(TWorldPoint from, TWorldPoint to, bool lineStartsAtToEnd, bool nearIsFrom) {
  double dx = to.X - from.X;
  double dy = to.Y - from.Y;
  if (dx == 0 && dy == 0) return std::nullopt;
  // The two reversals cancel out: a line that starts at the to end, with the near bus also at the
  // to end, keeps its drawn direction.
  if (lineStartsAtToEnd != !nearIsFrom) {
    dx = -dx;
    dy = -dy;
  }
  return std::atan2(dy, dx);
}

TWorldPoint TFlowArrowAxis::At(double a, double b) const {
  return {Base.X + a * U.X + b * N.X, Base.Y + a * U.Y + b * N.Y};
}

TFlowArrowAxis MakeFlowArrowAxis(TWorldPoint position, double angle, double size) {
  const double pi = std::numbers::pi;
  const double h = 0.5 * size;
  const double theta = FlowArrowDrawAngle(angle);
  TFlowArrowAxis axis;
  if (theta > -pi / 2 && theta <= pi / 2) {
    axis.Base = position;
    axis.U = {h * std::cos(theta), h * std::sin(theta)};
    axis.TextAngle = theta;
  } else {
    // The base moves to the far end of the three-step span, so the arrow covers the same ground
    // while its step points right. Position (0, 0), angle pi and size 2 give base (-3, 0), step
    // (1, 0) and text angle 0.
    axis.Base = {position.X + 3 * h * std::cos(theta), position.Y + 3 * h * std::sin(theta)};
    const double turned = theta <= -pi / 2 ? theta + pi : theta - pi;
    axis.U = {h * std::cos(turned), h * std::sin(turned)};
    axis.TextAngle = turned;
    axis.Turned = true;
  }
  axis.N = {-axis.U.Y, axis.U.X};
  return axis;
}

TFlowArrowShape FlowArrowShape(const TFlowArrowAxis& axis, double mw) {
  // The step always points right; an axis turned round reverses the tip's side.
  const bool alongU = (mw >= 0) != axis.Turned;
  TFlowArrowShape s;
  // The two shapes mirror each other about step 2, so the arrow fills steps 1 to 3 either way.
  if (alongU) {
    s.Tip = axis.At(3, 0);
    s.Wing1 = axis.At(1, -1);
    s.Wing2 = axis.At(1, 1);
    s.Notch = axis.At(1.5, 0);
  } else {
    s.Tip = axis.At(1, 0);
    s.Wing1 = axis.At(3, -1);
    s.Wing2 = axis.At(3, 1);
    s.Notch = axis.At(2.5, 0);
  }
  return s;
}

TFlowValues FlowArrowValues(bool linked, bool editMode, double mw, double mvar) {
  if (!linked) return {};
  if (editMode) return {1.1111, 0, 1.1111};
  return {mw, mvar, std::hypot(mw, mvar)};
}

namespace {

std::string Number(double value, const TFlowTextFormat& f) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", std::clamp(f.Width, 0, 40), std::clamp(f.Digits, 0, 15), value);
  return buffer;
}

std::string Trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

std::vector<TFlowText> FlowArrowTexts(const TFlowValues& values, const TFlowArrowFlags& flags,
                                      const TFlowTextFormat& format) {
  std::vector<TFlowText> texts;
  if (!flags.ShowMW && !flags.ShowMvar && !flags.ShowMVA && !flags.ShowComplex) return texts;
  double p = values.MW, q = values.Mvar;
  // With a base of 100, flows of -0.5 and 0.2 per unit read 50 MW and -20 Mvar.
  if (p < 0) {
    p = -p;
    q = -q;
  }
  const double base = format.DisplaySystemBase;
  const std::string real = format.KiloUnits ? "kW" : "MW";
  const std::string reactive = format.KiloUnits ? "kvar" : "Mvar";
  const std::string apparent = format.KiloUnits ? "kVA" : "MVA";
  if (flags.ShowComplex) {
    std::string text = Trimmed(Number(p * base, format));
    text += q < 0 ? "-j" + Trimmed(Number(-q * base, format)) : "+j" + Trimmed(Number(q * base, format));
    if (format.ShowUnits) text += " " + apparent;
    texts.push_back({text, flags.TextAbove ? 2.0 : -1.0});
    return texts;
  }
  const auto item = [&](double v, const std::string& unit) {
    return Number(v * base, format) + (format.ShowUnits ? " " + unit : std::string());
  };
  struct Entry {
    bool Shown;
    std::string Text;
  };
  const Entry entries[] = {{flags.ShowMW, item(p, real)},
                           {flags.ShowMvar, item(q, reactive)},
                           {flags.ShowMVA, item(values.MVA, apparent)}};
  if (flags.TextAbove) {
    // Stacked upwards from two steps: apparent, reactive, real.
    double line = 2;
    // Walking backwards gives the lowest line to the last shown entry: with real and reactive
    // power on, reactive stands at 2 and real at 3. The reversal afterwards restores the
    // real-first order.
    for (int i = 2; i >= 0; --i)
      if (entries[i].Shown) texts.push_back({entries[i].Text, line++});
    std::reverse(texts.begin(), texts.end());
  } else {
    double line = -1;
    for (const Entry& e : entries)
      if (e.Shown) texts.push_back({e.Text, line--});
  }
  return texts;
}

// Upright box around the possibly slanted arrow and its texts. Each text line adds one step on its
// side: two lines above reach from -1 to 3, two below from -3 to 1.
TWorldRect FlowArrowClickRect(const TFlowArrowAxis& axis, const TFlowArrowFlags& flags) {
  const int shown = (flags.ShowMW ? 1 : 0) + (flags.ShowMvar ? 1 : 0) + (flags.ShowMVA ? 1 : 0);
  double g = 1, k = -1;
  if (flags.TextAbove) {
    g = flags.ShowComplex ? 2 : 1 + shown;
  } else {
    k = flags.ShowComplex ? -2 : -1 - shown;
  }
  const TWorldPoint points[] = {axis.At(0, g), axis.At(3, g), axis.At(3, k), axis.At(0, k)};
  TWorldRect r{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const TWorldPoint& p : points) {
    r.Left = std::min(r.Left, p.X);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::min(r.Bottom, p.Y);
    r.Top = std::max(r.Top, p.Y);
  }
  return r;
}

}  // namespace ky
