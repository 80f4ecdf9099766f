/*
 * Turns records into the objects of a geographic data view and works out the numbers its styles
 * start from. AddGeoDataViewObjects walks records and fields, asks each usable record for its
 * position, has NewGeoDataViewObject build the object and hands it to the window; MakerFor picks
 * the object type from the record's class. Separately, ComputeFieldMetrics reduces a field to its
 * range and average, from which break points and value maps are derived. Nothing is kept between
 * calls.
 */
#include "oneline/geography/GeoDataViewBuild.h"

#include <cmath>

#include "foundation/NumberFormat.h"
#include "objects/KyObject.h"
#include "objects/ValueMap.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casegroups/GeoDataViewObjects.h"
#include "oneline/styles/GeoDataViewStyle.h"

namespace ky {

namespace {

using TMaker = std::unique_ptr<TGDVGenericObject> (*)(TNWin*);

// NewGeoDataViewObject sets position and size afterwards. The window is null when MakerFor only
// wants a probe, so each T must be constructible without one.
template <class T>
std::unique_ptr<TGDVGenericObject> Make(TNWin* window) {
  return std::make_unique<T>(window, 0, 0, std::string(), 0.0, 0.0, 100.0, 150.0);
}

// The members in the order the record kinds are tried; the first whose record class the
// record's class is (or derives from) makes its object.
constexpr TMaker kMakers[] = {Make<TGDVAreaObject>,          Make<TGDVBusObject>,        Make<TGDVGenObject>,
                              Make<TGDVInjectionGroupObject>, Make<TGDVLoadObject>,       Make<TGDVSubstationObject>,
                              Make<TGDVSuperAreaObject>,      Make<TGDVSwitchedShuntObject>, Make<TGDVTRLineSymbolObject>,
                              Make<TGDVTSGenObject>,          Make<TGDVZoneObject>};

TMaker MakerFor(const TKyObjectClass& recordClass) {
  for (TMaker make : kMakers) {
    // A throwaway object is built just to ask which record class it stands for, so one lookup
    // costs up to eleven constructions.
    const std::unique_ptr<TGDVGenericObject> probe = make(nullptr);
    if (const TKyObjectClass* cls = probe->RecordClass(); cls && recordClass.InheritsFrom(*cls)) return make;
  }
  return nullptr;
}

}  // namespace

bool CanHaveGeographicPosition(const TKyObjectClass& recordClass) { return MakerFor(recordClass) != nullptr; }

std::unique_ptr<TGDVGenericObject> NewGeoDataViewObject(TNWin& window, TKyObject& record, double x, double y,
                                                        double width, double height) {
  const TMaker make = MakerFor(record.Class());
  if (!make) return nullptr;
  std::unique_ptr<TGDVGenericObject> object = make(&window);
  object->X = x;
  object->Y = y;
  object->Width = width;
  object->Height = height;
  object->SetLinkedObject(&record);
  // The keys come from the linked record, so the link has to be set first.
  object->UpdateKeysFromRecord();
  return object;
}

int AddGeoDataViewObjects(TNWin& window, const std::vector<TKyObject*>& records,
                          const std::vector<std::uint16_t>& fields, const std::vector<int>& locations,
                          TGeoDataViewStyle* style) {
  int placed = 0;
  // The key index exists from here to FreeKeyIndex; objects added in between are entered one by
  // one with IndexObjectKey, so the loop must not be left by a return.
  window.BuildKeyIndex();
  for (TKyObject* record : records) {
    if (!record || !CanHaveGeographicPosition(record->Class())) continue;
    for (std::size_t f = 0; f < fields.size(); ++f) {
      // Missing locations count as 0: fields {a, b} with locations {3} give (a, 3) and (b, 0).
      const int location = f < locations.size() ? locations[f] : 0;
      int highest = 0;
      if (record->Class().SGGetFieldAvail(fields[f], location, highest, nullptr).empty()) continue;
      // The position does not depend on the field, so two fields of one record yield two objects
      // at the same spot.
      const TKyObject::TGeographicPosition position = record->GetGeographicPosition(window.MapProjection, nullptr);
      if (!position.Found) continue;
      std::unique_ptr<TGDVGenericObject> object = NewGeoDataViewObject(window, *record, position.X, position.Y, 150, 100);
      if (!object) continue;
      TGDVGenericObject* placedObject = window.AddObject(std::move(object));
      placedObject->SetGeoDataViewStyle(style);
      placedObject->ApplyStyle();
      window.IndexObjectKey(placedObject);
      ++placed;
    }
  }
  window.FreeKeyIndex();
  window.ZoomToFit();
  return placed;
}

std::string NextGeoDataViewOnelineName(const std::string& caseFileName,
                                       const std::function<bool(const std::string&)>& nameInUse) {
  for (int n = 1;; ++n) {
    std::string name = "GEODATAFORM_" + caseFileName + "_" + std::to_string(n);
    if (!nameInUse || !nameInUse(name)) return name;
  }
}

// ---------------------------------------------------------------------------------------

TGeoFieldMetrics ComputeFieldMetrics(const std::vector<TKyObject*>& records, std::uint16_t field, int location) {
  TGeoFieldMetrics m;
  for (const TKyObject* record : records) {
    if (!record) continue;
    bool valid = false;
    const long double value = record->SGGetValue(field, location, record->GetModelMode(), valid);
    if (!valid || !std::isfinite(static_cast<double>(value))) continue;
    const double v = static_cast<double>(value);
    // The first valid value seeds both ends; against the initial 0, values 5 and 9 would report a
    // minimum of 0.
    if (m.Count == 0) {
      m.Min = m.Max = v;
    } else {
      m.Min = std::min(m.Min, v);
      m.Max = std::max(m.Max, v);
    }
    m.Sum += v;
    ++m.Count;
  }
  if (m.Count > 0) m.Average = m.Sum / m.Count;
  return m;
}

int MetricDecimals(const TGeoFieldMetrics& metrics) {
  const double low = std::fabs(metrics.Min), high = std::fabs(metrics.Max);
  // Both ends must pass the limit: -250 and 300 give 2, but 0 and 500 give 4.
  if (low > 200 && high > 200) return 2;
  if (low > 20 && high > 20) return 3;
  return 4;
}

std::string FormatMetric(double value, int decimals) { return FormatRealWithDecimals(9, decimals, value); }

TGeoBreakPoints BreakPointsFromMetrics(const TGeoFieldMetrics& m) {
  TGeoBreakPoints b;
  b.AbsoluteMin = m.Min;
  b.AbsoluteMax = m.Max;
  b.Nominal = (m.Min + m.Max) / 2;
  // Quarter points of the range: minimum 10 and maximum 50 give 20 here, 30 as nominal and 40 for
  // the high break.
  b.BreakLow = (3 * m.Min + m.Max) / 4;
  b.BreakHigh = (3 * m.Max + m.Min) / 4;
  return b;
}

std::unique_ptr<TValueMap> NewAttributeValueMap(int attribute, const TGeoFieldMetrics& m, double area) {
  double low = 0, mid = 0, high = 0;
  switch (attribute) {
    case KyGeoAttrThickness: low = 1, mid = 2, high = 3; break;
    case KyGeoAttrArea: low = area * 0.01, mid = area * 0.5, high = area; break;
    case KyGeoAttrRotationAngle: low = -90, mid = 0, high = 90; break;
    case KyGeoAttrRotationRate: low = 0, mid = 0.1, high = 0.2; break;
    default: return nullptr;
  }
  auto map = std::make_unique<TValueMap>(attribute != KyGeoAttrArea);
  // An area of 400 with metrics from 0 to 10 gives 4 at 0, 200 at 5 and 400 at 10. Metrics without
  // any value put all three points at 0.
  map->AddNumericPoint(static_cast<float>(low), m.Min);
  map->AddNumericPoint(static_cast<float>(mid), m.Mid());
  map->AddNumericPoint(static_cast<float>(high), m.Max);
  return map;
}

}  // namespace ky
