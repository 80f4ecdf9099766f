#include "oneline/casesymbols/CostCurveMark.h"

#include <algorithm>

#include "network/buses/Gen.h"
#include "oneline/Canvas.h"
#include "oneline/OnelineWindow.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"

namespace ky {

namespace {

constexpr std::int32_t kMarkRed = 0x0000FF;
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

void TGenCostCurvePoint::Point(double& x, double& y) const {
  x = y = 0;
  TGen* gen = Generator();
  if (!gen) return;
  const double base = GetDisplaySBase();
  const double mw = gen->GetMW(true);
  x = gen->IsOnline(false) ? mw * base : 0;
  switch (Kind) {
    case 1: y = gen->GetFuelCost() != 0 ? gen->GetCost(true, true, mw) / gen->GetFuelCost() : 0; break;
    case 2: y = gen->GetCost(true, true, mw); break;
    case 3: y = gen->GetIncrementalCost(true, IncrementalCostOption, false, false, false, mw); break;
    case 4: y = std::clamp(gen->GetAverageHeatRate(mw), 0.0, 100.0); break;
    case 5: y = static_cast<double>(TTesSimulationOptions::getFreqModel()); break;
    case 6: y = gen->GetMvar(false) * base; break;
    default: y = 0; break;
  }
}

void TGenCostCurvePoint::Draw(TKyCanvas& canvas, bool erase) {
  if (!Window) return;
  const TNWin& w = *Window;
  canvas.SetPen({erase ? w.BackgroundColor : kMarkRed, 1, erase ? static_cast<std::uint8_t>(KyPenSolid) : PenStyle, false});
  TGen* gen = Generator();
  if (!gen) return;
  double x = 0, y = 0;
  Point(x, y);
  const TIntPoint at{w.XToPixel(x), w.YToPixel(y)};
  const double left = w.PixelToX(0);
  const double lowest = Kind == 6 ? 0.0 : w.PixelToY(w.ClientHeight);
  const double mw = gen->GetMW(true);
  if (GuideLines) {
    canvas.Polyline({{at.X, w.YToPixel(lowest)}, at});
    canvas.Polyline({{w.XToPixel(left), at.Y}, at});
  } else if (mw > gen->GetMWMin() && mw < gen->GetMWMax()) {
    canvas.Polyline({{w.XToPixel(left), at.Y}, at});
  }
  canvas.SetBrush({erase ? w.BackgroundColor : kMarkRed, false});
  canvas.Ellipse({at.X - kDotRadius, at.Y - kDotRadius, at.X + kDotRadius, at.Y + kDotRadius});
  canvas.SetBrush({w.BackgroundColor, false});
}

}  // namespace ky
