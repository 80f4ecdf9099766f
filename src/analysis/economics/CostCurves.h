// The economics of generators as curves and tables: the curves of one generator (input-output,
// fuel cost, incremental cost, heat rate, frequency, reactive capability), the composite
// incremental cost curve of an area or super area, the incremental cost curves of an area's
// generators, the generators of each cost model with their grid columns, the approximation of
// non-convex cost curves with its report, and the clearing of linear cost curves.
//
// Curve points are in the display power unit (per unit x the MVA base, x 1000 in kW).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ky {

class TArea;
class TGen;
class TPowerSystem;
class TSuperArea;

struct TKyCurvePoint {
  double X = 0;
  double Y = 0;
};
using TKyCurveLine = std::vector<TKyCurvePoint>;

struct TKyAxisRange {
  double Min = 0;
  double Max = 0;
  int Divisions = 4;
};

// Curve kinds of the generator window.
inline constexpr int KyCurveInputOutput = 1;
inline constexpr int KyCurveFuelCost = 2;
inline constexpr int KyCurveIncrementalCost = 3;
inline constexpr int KyCurveHeatRate = 4;
inline constexpr int KyCurveFrequency = 5;
inline constexpr int KyCurveReactive = 6;

struct TKyGenCurves {
  TKyCurveLine First;
  TKyCurveLine Second;
};
// The lines of the kind: 101 samples between the MW limits (heat rate only above 0.05 per
// unit), or the reactive capability by the wind control mode. BidFlag takes incremental costs
// from the bid curve.
TKyGenCurves KyGenCostCurves(const TGen& gen, int kind, bool bidFlag);
// The y axis of the kind (widened to round values for kinds 1 to 3) and the x axis.
TKyAxisRange KyGenCurveYAxis(const TGen& gen, int kind, bool bidFlag);
TKyAxisRange KyGenCurveXAxis(const TGen& gen);

// The composite incremental cost curve of an area (or, when Area is null, a super area):
// 201 samples of the online units' total output from 1.001 x their minimum total to 0.999 x
// their maximum total with the price at which they produce it; samples the units cannot
// meet are left out. Also the present generation and the axes.
struct TKyCompositeCurve {
  TKyCurveLine Curve;
  double PresentGeneration = 0;
  TKyAxisRange XAxis;
  TKyAxisRange YAxis;
};
TKyCompositeCurve KyCompositeCostCurve(TArea* area, TSuperArea* superArea);
// One line per point: x in 8 characters with 1 decimal, a tab, y in 10 characters with 5
// decimals, "\r\n".
std::string KyCompositeCurveClipboardText(const TKyCurveLine& curve);

// The incremental cost line of each generator: 201 samples for an online unit, none for an
// offline one.
std::vector<TKyCurveLine> KyGeneratorIncrementalCurves(const std::vector<TGen*>& gens, bool bidFlag);

// The generators of a cost model (0 cubic, 1 piecewise linear; -1 all) in table order.
std::vector<TGen*> KyGensWithCostModel(TPowerSystem& ps, int model);
// A default column of a cost model grid.
struct TKyCostGridColumn {
  const char* Field;
  int Location = 0;
  int Width = 75;
  int Decimals = 2;
};
const std::vector<TKyCostGridColumn>& KyCostGridColumns(int model);

// The approximation of non-convex cost curves over the units on AGC that pass the filter
// (all when empty): each curve needs no change, is modified, or cannot be corrected (the unit
// is then set off AGC).
struct TKyApproximationCounts {
  int Unchanged = 0;
  int Modified = 0;
  int Failed = 0;
};
TKyApproximationCounts KyApproximateNonConvexCurves(TPowerSystem& ps,
                                                    const std::function<bool(const TGen&)>& filter);
// The report, "\r\n" after each line.
std::string KyApproximationReport(const TKyApproximationCounts& counts);
// The unit's bid curve keeps its first point, at MW 0 and price 0.
void KyClearLinearCostCurve(TGen& gen);

}  // namespace ky
