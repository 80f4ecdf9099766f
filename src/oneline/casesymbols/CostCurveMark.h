// The mark of a generator's present operating point on one of its cost curves, drawn by a
// diagram window whose world is the curve's plane (x the generator's MW in display units, y
// the curve's quantity): a red dot with guide lines from the axes. Never stored in files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "oneline/symbols/PwrflowObject.h"

namespace ky {

class TGen;

// Where a mark sits and which of its guide lines are drawn, in world units: the point, the
// vertical line from (X, Bottom) up to it and the horizontal one from the window's left
// edge across to it. Bottom is the window's lowest visible y, or 0 for reactive power.
struct TKyCostMarkGeometry {
  bool Shown = false;  // there is a generator
  double X = 0;
  double Y = 0;
  double Bottom = 0;
  bool Vertical = false;
  bool Horizontal = false;
};
// Kind: 1 input-output, 2 fuel cost, 3 incremental cost, 4 heat rate, 5 frequency, 6
// reactive power. X is the MW when online (else 0) in display units, Y the curve's value at
// the present MW (a heat rate kept within 0..100). With guide lines both are drawn; without
// them only the horizontal one, and only while the unit is strictly between its limits.
TKyCostMarkGeometry KyCostMarkGeometry(const TGen* gen, std::int32_t kind, bool guideLines,
                                       bool incrementalCostOption, double lowestVisibleY);

// The hint of the line of one generator's incremental cost curve in the curve window of a
// bus group: its bus name and number and its ID, on three lines.
std::string KyBusGroupCostCurveLineHint(const TGen& gen);

class TGenCostCurvePoint : public TBasicPwrflowObject {
 public:
  // Kind: 1 input-output, 2 fuel cost, 3 incremental cost, 4 heat rate, 5 frequency,
  // 6 reactive power.
  TGenCostCurvePoint(TNWin* window, TGen* gen, std::int32_t kind, bool guideLines);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  std::unique_ptr<TScreenObject> CreateCopy() const override {
    return std::unique_ptr<TScreenObject>(new TGenCostCurvePoint(*this));
  }

  // The generator given at creation stays linked (the mark has no keys of its own to look
  // it up by) until it is freed; answers whether there is one.
  bool LinkObject() override;
  TGen* Generator() const;
  // The point in world units: x the MW when online (else 0) in display units, y the
  // curve's value at the present MW (a heat rate kept within 0..100).
  void Point(double& x, double& y) const;
  // The guide lines (or, without them, the horizontal one while the unit is strictly between
  // its limits) and a red dot of radius 5 pixels.
  void Draw(TKyCanvas& canvas, bool erase) override;

  std::int32_t Kind = 1;
  bool GuideLines = true;
  bool IncrementalCostOption = false;

 protected:
  TGenCostCurvePoint(const TGenCostCurvePoint&) = default;
};

}  // namespace ky
