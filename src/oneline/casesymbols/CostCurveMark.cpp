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
    : TBasicPwrflowObject(window, KyObjectModeIdle, 0, 0, 0, 1, 1, 1, 1), Kind(kind), GuideLines(guideLines),
      gen_(gen) {
  SetLinkedObject(gen);
}

bool TGenCostCurvePoint::LinkObject() {
  SetLinkedObject(gen_);
  return gen_ != nullptr;
}

void TGenCostCurvePoint::Point(double& x, double& y) const {
  x = y = 0;
  if (!gen_) return;
  const double base = GetDisplaySBase();
  const double mw = gen_->GetMW(true);
  x = gen_->IsOnline(false) ? mw * base : 0;
  switch (Kind) {
    case 1: y = gen_->GetFuelCost() != 0 ? gen_->GetCost(true, true, mw) / gen_->GetFuelCost() : 0; break;
    case 2: y = gen_->GetCost(true, true, mw); break;
    case 3: y = gen_->GetIncrementalCost(true, IncrementalCostOption, false, false, false, mw); break;
    case 4: y = std::clamp(gen_->GetAverageHeatRate(mw), 0.0, 100.0); break;
    case 5: y = static_cast<double>(TTesSimulationOptions::getFreqModel()); break;
    case 6: y = gen_->GetMvar(false) * base; break;
    default: y = 0; break;
  }
}

void TGenCostCurvePoint::Draw(TKyCanvas& canvas, bool erase) {
  if (!Window) return;
  const TNWin& w = *Window;
  canvas.SetPen({erase ? w.BackgroundColor : kMarkRed, 1, erase ? static_cast<std::uint8_t>(KyPenSolid) : PenStyle, false});
  if (!gen_) return;
  double x = 0, y = 0;
  Point(x, y);
  const TIntPoint at{w.XToPixel(x), w.YToPixel(y)};
  const double left = w.PixelToX(0);
  const double lowest = Kind == 6 ? 0.0 : w.PixelToY(w.ClientHeight);
  const double mw = gen_->GetMW(true);
  if (GuideLines) {
    canvas.Polyline({{at.X, w.YToPixel(lowest)}, at});
    canvas.Polyline({{w.XToPixel(left), at.Y}, at});
  } else if (mw > gen_->GetMWMin() && mw < gen_->GetMWMax()) {
    canvas.Polyline({{w.XToPixel(left), at.Y}, at});
  }
  canvas.SetBrush({erase ? w.BackgroundColor : kMarkRed, false});
  canvas.Ellipse({at.X - kDotRadius, at.Y - kDotRadius, at.X + kDotRadius, at.Y + kDotRadius});
  canvas.SetBrush({w.BackgroundColor, false});
}

}  // namespace ky
