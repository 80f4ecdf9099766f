/*
 * Turns values sampled at the objects of a oneline into a coloured raster. CollectDataPoints
 * gathers positions and values, Compute chooses an influence radius and a grid, stamps each sample
 * into the cells around it, and FillBitmap colours the cells and the pixels between them.
 * PaintLayer drives this when the contour updates continuously or its colour map changed, and
 * repeats an interrupted computation at low resolution. The current TypeInfo steers all steps and
 * points into TypeInfos. The key maker, the input test and the case's type class are shared by all
 * contours.
 */
#include "contour/Contour.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/ColorMapLookup.h"
#include "objects/KyDataModel.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PokeObject.h"
#include "oneline/ScreenObject.h"
#include "oneline/ScreenObjectList.h"
#include "options/BasicObjOptions.h"

namespace ky {

namespace {

// The integer nearest to x, a half going to the even neighbour.
int Nearest(double x) {
  // Non-finite input becomes 0 and large values are clamped, because converting a double that does
  // not fit into int is undefined.
  if (!std::isfinite(x)) return 0;
  return static_cast<int>(std::clamp(std::nearbyint(x), -2.0e9, 2.0e9));
}

// A function-local static is constructed on first use, so a setter may run during the start-up of
// other translation units.
TContourKeyMaker& KeyMaker() {
  static TContourKeyMaker maker;
  return maker;
}

TContourInputPending& InputPending() {
  static TContourInputPending test;
  return test;
}

const TContourTypeClass*& CaseTypeClass() {
  static const TContourTypeClass* cls = nullptr;
  return cls;
}

// The fade table A[1..100] (index 0 unused).
std::array<double, 101> FadeTable(float beginFadePercent) {
  // Entry i is the strength of a sample at i percent of its radius: full up to b, then a bell
  // curve down to exp(-5), about 0.007, at 100. With b = 60, entry 80 is exp(-5 * 400 / 1600) =
  // 0.29. A rounded 40 is taken as 60. With b = 100 the division by zero is never reached, since
  // no i exceeds b.
  int b = Nearest(beginFadePercent);
  if (b == 40) b = 60;
  b = std::clamp(b, 0, 100);
  std::array<double, 101> a{};
  for (int i = 1; i <= 100; ++i)
    a[static_cast<std::size_t>(i)] =
        i <= b ? 1.0 : std::exp(-5.0 * (i - b) * (i - b) / ((100.0 - b) * (100.0 - b)));
  return a;
}

// The neighbour cells of a dynamic influence region: at most 100 x 100 lists of samples.
struct TNeighbourCells {
  int Columns = 0;
  int Rows = 0;
  double Width = 0;
  double Height = 0;
  double XMin = 0;
  double YMin = 0;
  std::vector<std::vector<int>> Lists;

  void Build(const std::vector<TDataPoint>& points, double xMin, double xMax, double yMin, double yMax, double r) {
    XMin = xMin;
    YMin = yMin;
    // One cell more than the whole radii that fit: an extent of 2500 with r = 1000 gives 3.
    // Without samples the extents are still reversed, which gives 0 cells. The cap keeps the
    // conversion to int in range.
    const auto count = [r](double extent, bool ordered) {
      return r > 0 && ordered ? static_cast<int>(std::min(std::trunc(extent / r) + 1, 1.0e6)) : 0;
    };
    Columns = count(xMax - xMin, xMax >= xMin);
    Rows = count(yMax - yMin, yMax >= yMin);
    Width = r;
    Height = r;
    // Limiting to 100 columns can only make cells wider than r. A cell is thus never narrower than
    // the radius, which is what lets Radius look at just the 3 x 3 block.
    if (Columns > 100) {
      Columns = 100;
      Width = (xMax - xMin) / 100;
    }
    if (Rows > 100) {
      Rows = 100;
      Height = (yMax - yMin) / 100;
    }
    Lists.assign(static_cast<std::size_t>(Columns) * static_cast<std::size_t>(Rows), {});
    if (Columns == 0 || Rows == 0) return;
    for (std::size_t k = 0; k < points.size(); ++k) {
      int c = 0, row = 0;
      Cell(points[k], c, row);
      Lists[Index(c, row)].push_back(static_cast<int>(k));
    }
  }
  // Cells are numbered from 1. The offset is bounded before the cast, and a sample on the far
  // edge, which would fall one cell beyond, is pulled back into the last one.
  void Cell(const TDataPoint& p, int& c, int& row) const {
    const auto at = [](double offset, double size, int limit) {
      const double cell = size > 0 ? std::trunc(offset / size) : 0;
      return std::clamp(static_cast<int>(std::clamp(cell, 0.0, 1.0e6)) + 1, 1, limit);
    };
    c = at(p.X - XMin, Width, Columns);
    row = at(p.Y - YMin, Height, Rows);
  }
  std::size_t Index(int c, int row) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(Columns) + static_cast<std::size_t>(c - 1);
  }

  // The radius of a sample: the distance of its K-th nearest neighbour among the 3 x 3 cells
  // around it, never above the common radius.
  double Radius(const std::vector<TDataPoint>& points, const TDataPoint& p, double r0, int k) const {
    // Without cells, or when no neighbour count is asked for, the common radius applies.
    if (Columns == 0 || Rows == 0 || k < 1) return r0;
    int c = 0, row = 0;
    Cell(p, c, row);
    std::vector<double> squares;
    for (int dc = -1; dc <= 1; ++dc)
      for (int dr = -1; dr <= 1; ++dr) {
        const int cc = c + dc, rr = row + dr;
        if (cc < 1 || cc > Columns || rr < 1 || rr > Rows) continue;
        for (int index : Lists[Index(cc, rr)]) {
          const TDataPoint& q = points[static_cast<std::size_t>(index)];
          squares.push_back((q.X - p.X) * (q.X - p.X) + (q.Y - p.Y) * (q.Y - p.Y));
        }
      }
    const int n = static_cast<int>(squares.size());
    // The list includes the sample itself at distance 0, so n - 1 is the number of others. With k
    // or fewer of them the common radius is kept.
    if (n - 1 <= k) return r0;
    std::sort(squares.begin(), squares.end());
    // With sorted distances 0, 30, 40, 50, 60 and k = 3, d is 40. Sorting squares avoids taking a
    // root for each neighbour.
    const double d = std::sqrt(squares[static_cast<std::size_t>(k - 1)]);
    if (d > r0) return r0;
    if (d > 0) return d;
    // Samples at one place: walk on to the first positive distance.
    for (std::size_t i = static_cast<std::size_t>(k); i < squares.size(); ++i)
      if (squares[i] > 0) return std::sqrt(squares[i]) / 2;
    // Reached when all samples in the block share one place; back() is then 0 and the common
    // radius is returned.
    const double last = std::sqrt(squares.back()) / 2;
    return last > 0 ? last : r0;
  }
};

}  // namespace

void SetContourKeyMaker(TContourKeyMaker maker) { KeyMaker() = std::move(maker); }
void SetContourInputPending(TContourInputPending test) { InputPending() = std::move(test); }
const TContourTypeClass* CaseContourTypeClass() { return CaseTypeClass(); }
void SetCaseContourTypeClass(const TContourTypeClass* typeClass) { CaseTypeClass() = typeClass; }

// ---------------------------------------------------------------------------------------
// Cells

void TDataPoint::SetCell(double cellSize, double yMin, double xMin) {
  // A zero, negative or NaN cell size puts the sample into cell (1, 1) instead of dividing by it.
  if (!(cellSize > 0)) {
    Column = Row = 1;
    return;
  }
  // Adding one half before rounding makes the cells count from 1: 2.3 cells from the edge gives
  // 2.8 and so column 3. Samples outside the view get numbers outside the grid and are kept,
  // because their influence can still reach into it.
  Column = Nearest((X - xMin) / cellSize + 0.5);
  Row = Nearest((Y - yMin) / cellSize + 0.5);
}

// Weight has two meanings. In closest mode it holds a squared distance and the smaller one wins,
// the earlier sample on a tie. Otherwise weights and values are summed. Zero marks an untouched
// cell, so Compute must never pass a distance of 0.
void TContourPoint::Add(bool closest, float weight, float value) {
  if (!closest) {
    Weight += weight;
    Value += value;
  } else if (Weight == 0 || Weight > weight) {
    Weight = weight;
    Value = value;
  }
}

// For averages Value already holds value times weight: values 10 and 40 with weights 2 and 1 give
// 60 / 3 = 20.
bool TContourPoint::GetValue(int kind, float& value) const {
  if (Weight <= 0) {
    value = 0;
    return false;
  }
  value = kind == KyContourAverage ? Value / Weight : Value;
  return true;
}

// The full square is allocated once and SetSize only changes the part in use. That is why the
// index steps by KyContourCellLimit per row and not by columns_.
TContourArray::TContourArray()
    : cells_(static_cast<std::size_t>(KyContourCellLimit) * static_cast<std::size_t>(KyContourCellLimit)) {}

void TContourArray::SetSize(int columns, int rows) {
  columns_ = std::clamp(columns, 0, KyContourCellLimit);
  rows_ = std::clamp(rows, 0, KyContourCellLimit);
}

void TContourArray::ClearAll() {
  for (TContourPoint& p : cells_) p.Clear();
}

// Positions outside the part in use are dropped silently, so stamps may run over the edge.
void TContourArray::Add(int column, int row, bool closest, float weight, float value) {
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return;
  cells_[static_cast<std::size_t>(row - 1) * KyContourCellLimit + static_cast<std::size_t>(column - 1)].Add(
      closest, weight, value);
}

bool TContourArray::GetValue(int column, int row, int kind, float& value) const {
  value = 0;
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return false;
  return cells_[static_cast<std::size_t>(row - 1) * KyContourCellLimit + static_cast<std::size_t>(column - 1)]
      .GetValue(kind, value);
}

// ---------------------------------------------------------------------------------------
// Contour

TContour::TContour(TNWin* oneline, int formatVersion, const TContourTypeClass& typeClass, TKyDataModel* model)
    : TypeInfos(typeClass), FormatVersion(formatVersion), oneline_(oneline), model_(model) {
  // Reset must come before the collection: it chooses TypeInfo, without which no samples are
  // gathered, and sets the starting InfluenceRadius that is passed to AddDataPoints.
  Reset();
  ColorMap.LoadPreDefined(0);
  CollectDataPoints();
}

TContour::~TContour() = default;

void TContour::Reset() {
  Active = false;
  Columns = Rows = 200;
  const TKyObjectClass* cls = nullptr;
  std::uint16_t field = 0;
  int location = 0;
  TypeInfos.TypeClass().GetDefaultTypeKey(cls, field, location);
  TypeInfo = TypeInfos.Find(cls, field, location, true);
  InfluenceRadius = 1000;
}

void TContour::SetTypeInfo(TContourTypeInfo* type) {
  // Only a type held by this contour's own list is accepted; any other pointer leaves the current
  // type in place.
  if (!type || TypeInfos.IndexOf(type) < 0) return;
  TypeInfo = type;
  RefreshColorMap();
}

void TContour::ContourTypesLoaded() {
  if (TypeInfos.Count() == 0) Reset();
  // Compute moves the type it has drawn to the front of the list, so the first item stands for the
  // current one. ColorMapChanged then makes the next PaintLayer collect and compute again.
  TypeInfo = TypeInfos.Item(0);
  RefreshColorMap();
  ColorMapChanged = true;
}

const std::vector<TDataPoint>& TContour::GetDataPoints() {
  if (DataPoints.empty()) CollectDataPoints();
  return DataPoints;
}

TKyColor TContour::ColorForValue(double value) const {
  return TypeInfo ? ColorMap.GetColor(value, TypeInfo->Levels()) : 0;
}

bool TContour::CellValue(int column, int row, float& value) const {
  return cells_.GetValue(column, row, TypeInfo ? TypeInfo->KindOfValue : 0, value);
}

TKyColor TContour::BackgroundColor() const {
  // NoDataColor holds three things: 0 and up is a colour, -1 to -200 is a position on the colour
  // map (-1 is 0 percent, -51 is 50 percent), and anything lower means the window's background.
  const std::int32_t c = TypeInfo ? TypeInfo->NoDataColor : 0xFFFFFF;
  if (c >= 0) return static_cast<TKyColor>(c);
  if (c >= -200) {
    bool below = false;
    return ColorMap.GetColorAtPercent(-(c + 1), below);
  }
  return oneline_ ? static_cast<TKyColor>(oneline_->BackgroundColor & 0xFFFFFF) : 0xFFFFFF;
}

float TContour::FadeValue() const {
  return TypeInfo ? static_cast<float>(ColorMap.GetValueAtPercent(TypeInfo->FadeToValue, TypeInfo->Levels())) : 0.0F;
}

void TContour::RefreshColorMap() {
  if (!TypeInfo) return;
  // A colour map of the model comes before a predefined one of the same name. When neither is
  // found, the present map stays.
  const TColorMap* user = model_ ? model_->ColorMaps().GetItem(model_->ColorMaps().IndexOfName(TypeInfo->ColorMapName))
                                 : nullptr;
  if (user) {
    ColorMap.Assign(*user);
  } else if (const int index = PreDefinedColorMapIndex(TypeInfo->ColorMapName); index >= 0) {
    ColorMap.LoadPreDefined(index);
  }
}

void TContour::ColorMapNameChanged() {
  RefreshColorMap();
  ColorMapChanged = true;
}

void TContour::HideColorKey() {
  if (TypeInfo) TypeInfo->DrawColorKey = false;
}

void TContour::ScaleViewY(double factor) {
  ViewYMin = static_cast<float>(ViewYMin * factor);
  ViewYMax = static_cast<float>(ViewYMax * factor);
}

bool TContour::GetUpdateContinuously() const { return TypeInfo && TypeInfo->UpdateContinuously; }
void TContour::SetUpdateContinuously(bool value) {
  if (TypeInfo) TypeInfo->UpdateContinuously = value;
}
bool TContour::GetDrawColorKey() const { return TypeInfo && TypeInfo->DrawColorKey; }
void TContour::SetDrawColorKey(bool value) {
  if (TypeInfo) TypeInfo->DrawColorKey = value;
}

// ---- Samples ----

bool TContour::CollectDataPoints() {
  DataPoints.clear();
  // The extents start reversed so that the first sample sets both ends.
  DataXMin = DataYMin = 1e10;
  DataXMax = DataYMax = -1e10;
  DataPointsInView = 0;
  if (!oneline_ || !TypeInfo) return false;
  const TContourTypeInfo& type = *TypeInfo;
  const TNWin& window = *oneline_;
  const double xMin = window.XMin(), xMax = window.XMax(), yMin = window.GetViewYMin(), yMax = window.YMax();
  std::vector<const TKyObject*> sources;
  std::vector<double> xs, ys;
  window.Objects().ForEach([&](TScreenObject* object) {
    if (!object || !type.AcceptsDisplayObject(*object)) return;
    if (type.OnlyVisible && !object->IsLayerVisible()) return;
    sources.clear();
    xs.clear();
    ys.clear();
    // One object may yield several samples, returned in three parallel lists with ys passed before
    // xs. The radius is the one left by the last Compute, or 1000 after Reset.
    type.AddDataPoints(*object, sources, ys, xs, ColorMap, window, InfluenceRadius);
    for (std::size_t i = 0; i < sources.size(); ++i) {
      TDataPoint p;
      p.Source = sources[i];
      p.X = xs[i];
      p.Y = ys[i];
      // The value: the field, or the number of its text; made absolute when asked; 0 when
      // there is none.
      if (const TKyObject* source = p.Source) {
        bool valid = false;
        const long double raw = source->SGGetValue(type.FieldType(), type.Location(), source->GetModelMode(), valid);
        double v = static_cast<double>(raw);
        if (!valid) v = WholeTextToReal(TrimCopy(source->SGGetField(type.FieldType(), type.Location(), 16, 7))).value_or(0);
        if (!std::isfinite(v)) v = 0;
        if (type.UseAbsValue) v = std::fabs(v);
        p.Value = static_cast<float>(v);
      }
      if (p.X < DataXMin) DataXMin = p.X;
      if (p.X > DataXMax) DataXMax = p.X;
      if (p.Y < DataYMin) DataYMin = p.Y;
      if (p.Y > DataYMax) DataYMax = p.Y;
      if (xMin < p.X && p.X < xMax && yMin < p.Y && p.Y < yMax) ++DataPointsInView;
      DataPoints.push_back(p);
    }
  });
  // The interpretation comes first because the dynamic levels must be in the units of the changed
  // values.
  ApplyValueInterpretation();
  if (type.IsDynamic()) SetDynamicValues();
  return !DataPoints.empty();
}

void TContour::ApplyValueInterpretation() {
  if (DataPoints.empty() || !TypeInfo) return;
  switch (TypeInfo->ValueInterpretation) {
    case KyContourStandardDeviations: {
      double mean = 0;
      for (const TDataPoint& p : DataPoints) mean += p.Value;
      mean /= static_cast<double>(DataPoints.size());
      double sum = 0;
      for (const TDataPoint& p : DataPoints) sum += (p.Value - mean) * (p.Value - mean);
      // The root of the summed squares, not divided by the number of samples.
      const double s = std::sqrt(sum);
      // Values 1 and 3 have mean 2 and s = 1.41 and become -0.71 and 0.71. When all values are
      // equal, s is 0 and they stay as they are.
      if (s != 0)
        for (TDataPoint& p : DataPoints) p.Value = static_cast<float>((p.Value - mean) / s);
      break;
    }
    case KyContourPercentiles: {
      // Ranking reorders DataPoints itself. Four samples get 0, 25, 50 and 75, so 100 is never
      // reached, and equal values get different ranks in the order they were collected.
      std::stable_sort(DataPoints.begin(), DataPoints.end(),
                       [](const TDataPoint& a, const TDataPoint& b) { return a.Value < b.Value; });
      const double n = static_cast<double>(DataPoints.size());
      for (std::size_t i = 0; i < DataPoints.size(); ++i)
        DataPoints[i].Value = static_cast<float>(static_cast<double>(i) / n * 100);
      break;
    }
    default:
      break;
  }
}

// Overwrites the five level values of the current type with lowest, lower break, mean, upper break
// and highest, taken from the samples just collected.
void TContour::SetDynamicValues() {
  std::array<float, 5>& v = TypeInfo->Values;
  double lowest = 0, highest = 0, nominal = 0;
  int k = 0;
  for (const TDataPoint& p : DataPoints) {
    ++k;
    // A running mean, updated sample by sample, so no large sum builds up.
    nominal += (p.Value - nominal) / k;
    if (k == 1) {
      lowest = highest = p.Value;
    } else if (p.Value > highest) {
      highest = p.Value;
    } else if (p.Value < lowest) {
      lowest = p.Value;
    }
  }
  const double m = nominal;
  double breakLow = 0, breakHigh = 0;
  const bool flat = m > 1e-7 ? std::fabs(lowest - highest) / m < 0.0001 : std::fabs(v[1] - v[3]) < 0.0001;
  // Nearly equal samples would leave the scale without a span, so a small one is made around the
  // mean: for 100 the levels become 99.99, 100, 100, 100, 100.01.
  if (flat) {
    const double step = m > 1e-7 ? m * 0.0001 : 0.0001;
    lowest = m - step;
    highest = m + step;
    breakLow = breakHigh = m;
  } else {
    // The breaks lie midway to the mean: 90, 100 and 120 as lowest, mean and highest give the
    // levels 90, 95, 100, 110, 120.
    breakLow = (m + lowest) / 2;
    breakHigh = (m + highest) / 2;
  }
  v = {static_cast<float>(lowest), static_cast<float>(breakLow), static_cast<float>(m), static_cast<float>(breakHigh),
       static_cast<float>(highest)};
}

// ---- Computation ----

double TContour::AverageAreaPerObject() const {
  // The bounding rectangle of the accepted, linked objects divided by their number. Compute
  // derives the influence radius from this, so the radius follows the density of the drawing.
  int n = 0;
  double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
  if (oneline_ && TypeInfo)
    oneline_->Objects().ForEach([&](TScreenObject* object) {
      if (!object || !TypeInfo->AcceptsDisplayObject(*object) || !object->HasValidLink()) return;
      ++n;
      double a = 0, b = 0, c = 0, d = 0;
      if (const auto* poke = dynamic_cast<const TPokeObject*>(object)) {
        a = poke->XMIN;
        b = poke->YMIN;
        c = poke->XMAX;
        d = poke->YMAX;
      } else {
        object->GetCenterPoints(a, b);
        c = a;
        d = b;
      }
      x1 = std::min({x1, a, c});
      x2 = std::max({x2, a, c});
      y1 = std::min({y1, b, d});
      y2 = std::max({y2, b, d});
    });
  float w = n > 0 ? static_cast<float>(x2 - x1) : 0.0F;
  float h = n > 0 ? static_cast<float>(y2 - y1) : 0.0F;
  if (w < 1e-7F && h < 1e-7F) w = h = 10;
  if (h < 1e-7F || h / w < 0.2F) h = 0.2F * w;
  if (w < 1e-7F || w / h < 0.2F) w = 0.2F * h;
  // A type that samples along lines spreads many samples per object, so each object counts as 15.
  const double f = TypeInfo && TypeInfo->SamplesAlongLine() ? 15 : 1;
  // Without an accepted, linked object the union is the default square of one object.
  return static_cast<double>(w) * h / (std::max(n, 1) * f);
}

// Takes the larger of two estimates, one from the samples in view and one from how many radii fit
// across the view, then bounds it by the resolution setting. The cap is 50 columns at resolution
// 100 and 225 at 1050. At 2000 cap and floor are both 640, so the estimates no longer matter.
int TContour::RasterWidth(double scale) const {
  const double res = TypeInfo ? TypeInfo->Resolution : 1050;
  const int a = Nearest(std::sqrt(std::max(1, DataPointsInView) * 1.3333333333 * res) / 2);
  const double viewWidth = static_cast<double>(ViewXMax) - ViewXMin;
  const double s = InfluenceRadius > 0 && viewWidth >= InfluenceRadius ? viewWidth / InfluenceRadius : 1;
  const int b = Nearest(std::sqrt(res / std::max<double>(1, static_cast<double>(DataPoints.size()))) * s * 13.4 / 2);
  int g = std::max(a, b);
  const float l = static_cast<float>((res - 100) / 1900);
  const int c = l > 0.5F ? Nearest((l - 0.5) * 415 / 0.5 + 225) : Nearest(175 * l / 0.5 + 50);
  g = std::min(g, c);
  if (l > 0.5F) g = std::max(g, Nearest((l - 0.5) / 0.5 * 640));
  return Nearest(g * scale);
}

bool TContour::InLowResolutionPeriod() const {
  return oneline_ && oneline_->QuickNavigation != 0 && TBasicObjOptions::getSEContourDoLowResSpeedup();
}

// Returns false only when user input interrupts a full-scale run. In that case the bitmap is gone
// and the cells are partly filled, so the caller must compute again before relying on the picture.
bool TContour::Compute(double scale) {
  // Every computation runs on the processor.
  TBasicObjOptions::setContourUseGPUAcceleration(false);
  // The shortcut applies to full scale only, so a low-resolution request is always computed.
  if (!DataPoints.empty() && scale == 1.0 && IsUnchanged()) return true;
  if (TypeInfo) {
    ColorMap.SetBrightness(TypeInfo->Brightness);
    ColorMap.SetReverseColors(TypeInfo->ReverseColors);
  }
  // With nothing to contour, a single background pixel stands in for the picture, and the view
  // limits, key and type order are still brought up to date.
  if (DataPoints.empty() || !TypeInfo || !oneline_) {
    bitmap_ = std::make_unique<TPixelBuffer>(1, 1, 24);
    bitmap_->Fill(BackgroundColor());
    Columns = Rows = 1;
    if (oneline_) {
      ViewXMin = static_cast<float>(oneline_->XMin());
      ViewXMax = static_cast<float>(oneline_->XMax());
      ViewYMin = static_cast<float>(oneline_->GetViewYMin());
      ViewYMax = static_cast<float>(oneline_->YMax());
    }
    UpdateColorKey();
    if (TypeInfo) TypeInfos.MoveToFront(TypeInfo);
    return true;
  }
  const TContourTypeInfo& type = *TypeInfo;
  const int kind = type.KindOfValue;
  const std::array<double, 101> fade = FadeTable(type.BeginFadePercent);
  double densityBase = 0;
  if (kind == KyContourDensity)
    for (int i = 1; i <= 100; ++i) densityBase += (i * i - (i - 1) * (i - 1)) * fade[static_cast<std::size_t>(i)];
  // Without fading the ring areas sum to 100 * 100, and the factor turns that into 3.14159.
  // densityBase is thus pi reduced by the fade, and radius squared times it is the effective area
  // of a sample. Density values come out per 1000 units of that area.
  densityBase *= 0.000314159;
  const double influence = type.InfluenceRegion;
  // Above 60.8 the setting grows 21 times as fast: 70 becomes 60.8 + 21 * 9.2 = 254. The radius is
  // then that of a circle whose area is e times the average area per object.
  const double e = influence <= 60.8 ? influence : 60.8 + 21 * (influence - 60.8);
  double r = std::sqrt(AverageAreaPerObject() * e / std::numbers::pi);
  // Density uses a smaller circle, from 0.05 of the radius at setting 0, through 0.15 at 19, to
  // 0.25 from 38 on.
  if (kind == KyContourDensity) r *= influence > 38 ? 0.25 : influence / 38 * 0.2 + 0.05;
  InfluenceRadius = static_cast<float>(r);

  ViewXMin = static_cast<float>(oneline_->XMin());
  ViewXMax = static_cast<float>(oneline_->XMax());
  ViewYMin = static_cast<float>(oneline_->GetViewYMin());
  ViewYMax = static_cast<float>(oneline_->YMax());
  bitmap_.reset();

  // RasterWidth reads InfluenceRadius and the view limits, so both must be set before this call.
  Columns = RasterWidth(scale);
  const int minPixels = TBasicObjOptions::getSEContourLowResMinPixels();
  // A reduced run that would fall below the minimum width gets its scale raised: 40 columns at 0.2
  // with a minimum of 80 give 0.4. It never exceeds full scale.
  if (scale < 1 && Columns > 0 && Columns < minPixels) {
    scale = std::min(1.0, minPixels * scale / Columns);
    Columns = RasterWidth(scale);
  }
  Columns = std::clamp(Columns, 1, KyContourCellLimit);
  const double viewWidth = static_cast<double>(ViewXMax) - ViewXMin;
  const double viewHeight = static_cast<double>(ViewYMax) - ViewYMin;
  // Rows follow from the view's shape so that cells are about square; one cell size then serves
  // both directions. If the rows hit the limit, the columns are recomputed from them.
  Rows = viewWidth == 0 ? 1 : Nearest(std::fabs(viewHeight / viewWidth) * Columns);
  if (Rows > KyContourCellLimit) {
    Rows = KyContourCellLimit;
    Columns = viewHeight == 0 ? 1 : Nearest(std::fabs(viewWidth / viewHeight) * KyContourCellLimit);
    Columns = std::clamp(Columns, 1, KyContourCellLimit);
  }
  Rows = std::max(Rows, 1);
  const float cell = static_cast<float>(viewWidth / Columns);
  const auto stampRadius = [cell](double radius) { return cell > 0 ? std::max(Nearest(radius / cell + 0.5), 0) : 0; };
  int stamp = stampRadius(r);

  cells_.SetSize(Columns, Rows);
  cells_.ClearAll();
  // Needs the cell size, so it runs after the grid is settled. SetCell takes yMin before xMin.
  for (TDataPoint& p : DataPoints) p.SetCell(cell, ViewYMin, ViewXMin);

  TNeighbourCells neighbours;
  if (type.UseDynamicInfluenceRegion) neighbours.Build(DataPoints, DataXMin, DataXMax, DataYMin, DataYMax, r);

  // A full computation gives way to the user's input (the installed test, else the window's).
  const bool giveWay = TBasicObjOptions::getSEContourDoLowResSpeedup() && scale == 1.0;
  const auto pending = [this] { return InputPending() ? InputPending()(*oneline_) : oneline_->UserInputPending(); };
  const double fadeValue = FadeValue();
  const bool closest = kind == KyContourClosest;
  for (std::size_t k = 0; k < DataPoints.size(); ++k) {
    // Input is polled once per 20 samples to keep the test cheap. Runs below full scale never give
    // way, so the fallback in PaintLayer can finish.
    if (giveWay && (k + 1) % 20 == 0 && pending()) return false;
    const TDataPoint& p = DataPoints[k];
    double radius = r;
    if (type.UseDynamicInfluenceRegion) {
      radius = neighbours.Radius(DataPoints, p, r, type.DynamicInfluenceRegionPoints);
      InfluenceRadius = static_cast<float>(radius);
      stamp = stampRadius(radius);
    }
    const double normaliser = radius * radius * densityBase / 1000;
    const double r2 = radius * radius;
    const double z = p.Value;
    const auto contribute = [&](int c, int row, double d2) {
      if (c < 1 || c > Columns || row < 1 || row > Rows) return;
      // The floor prevents a division by zero below and keeps the stored distance positive, since
      // a weight of 0 would mark the cell as empty.
      d2 = std::max(d2, 1e-7);
      const double t = r2 > 0 ? std::min(1.0, d2 / r2) : 1.0;
      // i is the distance in percent of the radius, rounded up: at half the radius t is 0.25 and i
      // is 50.
      const int i = std::clamp(static_cast<int>(std::ceil(100 * std::sqrt(t))), 1, 100);
      if (closest) {
        cells_.Add(c, row, true, static_cast<float>(d2), static_cast<float>(z));
        return;
      }
      // Averages weight by inverse squared distance, tapered to 0 at the radius so that a sample's
      // influence ends without a step.
      const double w0 = kind == KyContourAverage ? (1 - t) / d2 : 1.0;
      const double a = fade[static_cast<std::size_t>(i)];
      double value = 0, weight = 0;
      // With a fade-to value the weight stays whole and the value slides towards it, so even a
      // lone sample changes colour with distance. In the other branch the fade scales value and
      // weight alike, so for an average a lone sample keeps its value throughout its circle.
      if (type.UseFadeToValue && kind == KyContourAverage) {
        value = (fadeValue + (z - fadeValue) * a) * w0;
        weight = w0;
      } else {
        value = z * a * w0;
        weight = w0 * a;
      }
      if (kind == KyContourDensity && normaliser > 0) value /= normaliser;
      cells_.Add(c, row, false, static_cast<float>(weight), static_cast<float>(value));
    };
    const int cc = p.Column, rr = p.Row;
    const double c2 = static_cast<double>(cell) * cell;
    contribute(cc, rr, 1e-7);
    // The stamp is built by symmetry: centre, axes, diagonals, then eight mirrored points per pair
    // with i above j. Each cell of the circle is visited once; a repeat would count the sample
    // twice in sums and densities.
    for (int j = 1; j <= stamp; ++j) {
      const double d2 = j * j * c2;
      contribute(cc, rr + j, d2);
      contribute(cc, rr - j, d2);
      contribute(cc + j, rr, d2);
      contribute(cc - j, rr, d2);
    }
    const int diagonal = Nearest(0.7071 * stamp);
    for (int j = 1; j <= diagonal; ++j) {
      const double dd = 2.0 * j * j * c2;
      contribute(cc + j, rr + j, dd);
      contribute(cc + j, rr - j, dd);
      contribute(cc - j, rr + j, dd);
      contribute(cc - j, rr - j, dd);
      // The furthest cell in the circle at offset j: with a stamp of 5 and j = 3 it is 4.
      const int reach = Nearest(std::sqrt(std::max(0, stamp * stamp - j * j)));
      for (int i = j + 1; i <= reach; ++i) {
        const double d2 = (static_cast<double>(i) * i + static_cast<double>(j) * j) * c2;
        contribute(cc + j, rr + i, d2);
        contribute(cc + j, rr - i, d2);
        contribute(cc - j, rr + i, d2);
        contribute(cc - j, rr - i, d2);
        contribute(cc + i, rr + j, d2);
        contribute(cc + i, rr - j, d2);
        contribute(cc - i, rr + j, d2);
        contribute(cc - i, rr - j, d2);
      }
    }
  }
  FillBitmap();
  UpdateColorKey();
  TypeInfos.MoveToFront(TypeInfo);
  return true;
}

void TContour::FillBitmap() {
  // Cells take every second pixel and the pixels between are interpolated, hence 2n - 1 in each
  // direction. Row 1 is the bottom of the view: with 3 rows the height is 5, row 1 goes to pixel
  // row 4 and row 3 to pixel row 0.
  const int height = 2 * Rows - 1;
  bitmap_ = std::make_unique<TPixelBuffer>(2 * Columns - 1, height, 24);
  const TKyColor background = BackgroundColor();
  const int kind = TypeInfo ? TypeInfo->KindOfValue : 0;
  for (int c = 1; c <= Columns; ++c)
    for (int row = 1; row <= Rows; ++row) {
      float v = 0;
      TKyColor p = background, down = background, left = background, diag = background;
      if (cells_.GetValue(c, row, kind, v)) {
        p = ColorForValue(v);
        // Closest-value areas keep sharp borders, so the pixels in between take the cell's own
        // colour without averaging.
        if (kind == KyContourClosest) {
          down = left = diag = p;
        } else {
          float below = 0, beside = 0, corner = 0;
          const bool hasBelow = cells_.GetValue(c, row - 1, kind, below);
          const bool hasBeside = cells_.GetValue(c - 1, row, kind, beside);
          const bool hasCorner = cells_.GetValue(c - 1, row - 1, kind, corner);
          // Values are averaged before the colour lookup, so in-between pixels show true map
          // colours rather than mixtures. A neighbour without data is ignored and the cell's own
          // colour is used.
          down = hasBelow ? ColorForValue((static_cast<double>(v) + below) / 2) : p;
          left = hasBeside ? ColorForValue((static_cast<double>(v) + beside) / 2) : p;
          double sum = v;
          int n = 1;
          if (hasBeside) sum += beside, ++n;
          if (hasBelow) sum += below, ++n;
          if (hasCorner) sum += corner, ++n;
          diag = ColorForValue(sum / n);
        }
      }
      bitmap_->SetPixel(2 * c - 2, height - 2 * row + 1, p);
      if (row >= 2) bitmap_->SetPixel(2 * c - 2, height - 2 * row + 2, down);
      if (c >= 2) bitmap_->SetPixel(2 * c - 3, height - 2 * row + 1, left);
      if (row >= 2 && c >= 2) bitmap_->SetPixel(2 * c - 3, height - 2 * row + 2, diag);
    }
}

// ---- Key ----

void TContour::UpdateColorKey() {
  // The key's contents are stored even while no key window exists, so that ShowKey can fill a
  // window created later.
  if (!TypeInfo) return;
  const TContourTypeInfo& type = *TypeInfo;
  if (!keyData_.Map) keyData_.Map = std::make_unique<TColorMap>();
  keyData_.Map->Assign(ColorMap);
  keyData_.Caption = WideToUTF8(type.GetColorKeyTitle(false));
  keyData_.Unit = WideToUTF8(type.GetColorKeyLabel(false));
  keyData_.Levels = type.Levels();
  keyData_.Precision = 15;
  keyData_.Digits = type.DecimalPlaces;
  keyData_.Scale = type.ColorKeyScalar;
  keyData_.EqualBands = type.EqualSpacingForDiscrete;
  ++keyData_.Updates;
  if (key_)
    key_->SetKeyData(*keyData_.Map, keyData_.Caption, keyData_.Levels, keyData_.Unit, keyData_.Precision,
                     keyData_.Digits, keyData_.Scale, keyData_.EqualBands);
}

void TContour::ShowKey(bool show) {
  if (show && !key_ && oneline_ && KeyMaker()) {
    // The window is made on first demand. Its callback captures this contour, so the window must
    // not call it after the contour is gone.
    key_ = KeyMaker()(*oneline_, [this] { HideColorKey(); });
    if (key_ && keyData_.Map)
      key_->SetKeyData(*keyData_.Map, keyData_.Caption, keyData_.Levels, keyData_.Unit, keyData_.Precision,
                       keyData_.Digits, keyData_.Scale, keyData_.EqualBands);
  }
  if (key_) key_->ShowKeyWindow(show);
}

void TContour::PaintLayer(TNWin& oneline, TKyCanvas& canvas, bool thumbnail) {
  // An inactive contour, or a stale one in edit mode, draws nothing and hides its key.
  if (!Active || (!IsRunMode() && EditModeStale)) {
    ShowKey(false);
    return;
  }
  if (GetUpdateContinuously() || ColorMapChanged) {
    // Cleared before computing so that one change causes one recomputation. A thumbnail reuses the
    // samples already collected.
    ColorMapChanged = false;
    if (!thumbnail) CollectDataPoints();
    const double low = TBasicObjOptions::getSEContourLowResPercent();
    const bool quick = InLowResolutionPeriod() && !TBasicObjOptions::getContourUseGPUAcceleration();
    // An interrupted full run is replaced at once by a low-resolution one, so there is still a
    // picture to draw.
    if (!Compute(quick ? low : 1.0)) Compute(low);
  }
  // When nothing was recomputed, the last picture is drawn again as long as it overlaps the view.
  if (OverlapsView(&oneline)) Draw(oneline, canvas);
  ShowKey(GetDrawColorKey());
}

}  // namespace ky
