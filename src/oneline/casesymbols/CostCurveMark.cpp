/*
 * Works out where a generator's operating point lies on one of its curves and paints it in a
 * window whose world is that curve's plane. KyCostMarkGeometry does all the arithmetic from the
 * generator's present values; Point and Draw both go through it, so they agree on the position.
 * The mark keeps only the link, the curve kind and its switches, and nothing computed is stored
 * between calls. Without a linked generator the geometry stays not shown and at the origin.
 */
#include "oneline/casesymbols/CostCurveMark.h"

#include <algorithm>

#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "oneline/Canvas.h"
#include "oneline/OnelineWindow.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"

namespace ky {

namespace {

constexpr std::int32_t kMarkRed = 0x0000FF;
// Pixels, not world units, so the dot keeps its size at each zoom.
constexpr int kDotRadius = 5;

}  // namespace

const TKyObjectClass& TGenCostCurvePoint::StaticClass() {
  static const TKyObjectClass& cls = NewSymbolClass("TGenCostCurvePoint", "GenCostCurvePoint",
                                                    TBasicPwrflowObject::StaticClass(), KyGraphicFormatKinds);
  return cls;
}

TGenCostCurvePoint::TGenCostCurvePoint(TNWin* window, TGen* gen, std::int32_t kind, bool guideLines)
    : TBasicPwrflowObject(window, KyObjectModeIdle, 0, 0, 0, 1, 1, 1, 1), Kind(kind), GuideLines(guideLines) {
  SetLinkedObject(gen);
}

// The link is the generator's: a freed generator unlinks the mark, which then shows nothing.
bool TGenCostCurvePoint::LinkObject() { return Generator() != nullptr; }

TGen* TGenCostCurvePoint::Generator() const { return dynamic_cast<TGen*>(GetLinkedObject()); }

// The MW read here is per unit: with a base of 100, an online unit at 1.5 gives X = 150. The curve
// functions and the limit test take the per-unit value, not X. For kind 1 a cost of 3000 at a fuel
// price of 2 gives Y = 1500, and a price of 0 gives 0 instead of a division by zero.
TKyCostMarkGeometry KyCostMarkGeometry(const TGen* gen, std::int32_t kind, bool guideLines,
                                       bool incrementalCostOption, double lowestVisibleY) {
  TKyCostMarkGeometry g;
  if (!gen) return g;
  g.Shown = true;
  const double base = GetDisplaySBase();
  const double mw = gen->GetMW(true);
  g.X = gen->IsOnline(false) ? mw * base : 0;
  switch (kind) {
    case 1: g.Y = gen->GetFuelCost() != 0 ? gen->GetCost(true, true, mw) / gen->GetFuelCost() : 0; break;
    case 2: g.Y = gen->GetCost(true, true, mw); break;
    case 3: g.Y = gen->GetIncrementalCost(true, incrementalCostOption, false, false, false, mw); break;
    case 4: g.Y = std::clamp(gen->GetAverageHeatRate(mw), 0.0, 100.0); break;
    case 5: g.Y = static_cast<double>(TTesSimulationOptions::getFreqModel()); break;
    case 6: g.Y = gen->GetMvar(false) * base; break;
    default: g.Y = 0; break;
  }
  g.Bottom = kind == 6 ? 0.0 : lowestVisibleY;
  g.Vertical = guideLines;
  g.Horizontal = guideLines || (mw > gen->GetMWMin() && mw < gen->GetMWMax());
  return g;
}

std::string KyBusGroupCostCurveLineHint(const TGen& gen) {
  const TBus* bus = gen.GetBus();
  return "Bus Name: " + std::string(bus ? TrimBlankView(bus->GetName()) : std::string_view()) +
         "\r\nBus Num: " + std::to_string(bus ? bus->GetBusNum() : 0) + "\r\nGen ID: " + gen.GetID();
}

// Bottom is not returned, so the lowest visible y is passed as 0. Without a generator both results
// are 0.
void TGenCostCurvePoint::Point(double& x, double& y) const {
  const TKyCostMarkGeometry g = KyCostMarkGeometry(Generator(), Kind, GuideLines, IncrementalCostOption, 0);
  x = g.X;
  y = g.Y;
}

void TGenCostCurvePoint::Draw(TKyCanvas& canvas, bool erase) {
  if (!Window) return;
  const TNWin& w = *Window;
  // Erasing repeats the same strokes in the background colour, with a solid pen so that no gaps of
  // a dashed style are left unpainted.
  canvas.SetPen({erase ? w.BackgroundColor : kMarkRed, 1, erase ? static_cast<std::uint8_t>(KyPenSolid) : PenStyle, false});
  const TKyCostMarkGeometry g =
      KyCostMarkGeometry(Generator(), Kind, GuideLines, IncrementalCostOption, w.PixelToY(w.ClientHeight));
  if (!g.Shown) return;
  const TIntPoint at{w.XToPixel(g.X), w.YToPixel(g.Y)};
  if (g.Vertical) canvas.Polyline({{at.X, w.YToPixel(g.Bottom)}, at});
  if (g.Horizontal) canvas.Polyline({{w.XToPixel(w.PixelToX(0)), at.Y}, at});
  canvas.SetBrush({erase ? w.BackgroundColor : kMarkRed, false});
  canvas.Ellipse({at.X - kDotRadius, at.Y - kDotRadius, at.X + kDotRadius, at.Y + kDotRadius});
  canvas.SetBrush({w.BackgroundColor, false});
}

}  // namespace ky
