// Building geographic data views: one object of the view's style for every record and
// selected field, at the record's geographic position under the diagram's map projection;
// the metrics of a field over the view's records and the maps a style's attributes start
// with.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ky {

class TGDVGenericObject;
class TGeoDataViewStyle;
class TKyObject;
class TKyObjectClass;
class TNWin;
class TValueMap;

// Whether the records of the class become objects of a geographic data view (areas, buses,
// generators, injection groups, loads, substations, super areas, switched shunts, branches,
// stability models of generators, zones).
bool CanHaveGeographicPosition(const TKyObjectClass& recordClass);
// A new view object for the record (linked to it, its keys taken from it), or null for a
// record of another kind.
std::unique_ptr<TGDVGenericObject> NewGeoDataViewObject(TNWin& window, TKyObject& record, double x, double y,
                                                        double width, double height);

// Places the objects on the window: for each record that can have a position and each
// selected (field, location) the record offers, one object 150 wide and 100 high at the
// record's position (records without a position get none), with the style; then zooms to
// fit. Answers how many objects were placed.
int AddGeoDataViewObjects(TNWin& window, const std::vector<TKyObject*>& records,
                          const std::vector<std::uint16_t>& fields, const std::vector<int>& locations,
                          TGeoDataViewStyle* style);

// "GEODATAFORM_<case file name>_<n>" with the smallest n from 1 that no open diagram uses.
std::string NextGeoDataViewOnelineName(const std::string& caseFileName,
                                       const std::function<bool(const std::string&)>& nameInUse);

// ---- Field metrics and the maps of style attributes ----
struct TGeoFieldMetrics {
  double Min = 0;
  double Max = 0;
  double Sum = 0;
  double Average = 0;
  int Count = 0;
  double Mid() const { return (Min + Max) / 2; }
};
// Over the records that give a value of the field (none are skipped).
TGeoFieldMetrics ComputeFieldMetrics(const std::vector<TKyObject*>& records, std::uint16_t field, int location);
// The decimals the metrics show with: 2 when both |min| and |max| exceed 200, 3 when both
// exceed 20, else 4.
int MetricDecimals(const TGeoFieldMetrics& metrics);
// The value formatted to width 9 with those decimals.
std::string FormatMetric(double value, int decimals);

// The five break points of a colour attribute, in stored order.
struct TGeoBreakPoints {
  double AbsoluteMin = 0, BreakLow = 25, Nominal = 50, BreakHigh = 75, AbsoluteMax = 100;
};
TGeoBreakPoints BreakPointsFromMetrics(const TGeoFieldMetrics& metrics);

// The attribute rows of a style: 1 line thickness, 2 line colour, 3 fill colour, 4 total
// area, 5 rotation angle, 6 rotation rate, 7 visibility, 8 second fill colour (kites).
enum TGeoAttribute : int {
  KyGeoAttrThickness = 1,
  KyGeoAttrLineColor = 2,
  KyGeoAttrFillColor = 3,
  KyGeoAttrArea = 4,
  KyGeoAttrRotationAngle = 5,
  KyGeoAttrRotationRate = 6,
  KyGeoAttrVisibility = 7,
  KyGeoAttrSecondFill = 8
};
// A new value map of the attribute (1, 4, 5 or 6; null for others) with three points at the
// metrics' minimum, mid-point and maximum: thickness 1, 2, 3; area A/100, A/2, A; angle -90,
// 0, 90 degrees; rate 0, 0.1, 0.2 Hz. Only the rotation maps accept negative values.
std::unique_ptr<TValueMap> NewAttributeValueMap(int attribute, const TGeoFieldMetrics& metrics, double area);

}  // namespace ky
