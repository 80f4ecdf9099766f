/*
 * Ranks the symbols of a diagram by their distance from a point and lists the facility classes it
 * shows. Both queries start from the same walk over the window's objects and then filter the
 * result. The unit text and the distance rely on one test for geographic coordinates, so the label
 * and the number agree. The rows point at the window's own objects and are good only while those
 * exist.
 */
#include "oneline/insert/ClosestFacilities.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "foundation/Geometry.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Polyline.h"
#include "oneline/SelectionGroup.h"
#include "oneline/symbols/PwrflowObject.h"

namespace ky {

bool HasGeographicCoordinates(const TNWin& window) { return window.ShowLonLat && window.MapProjection != 3; }

std::u16string ClosestFacilityUnits(const TNWin* window, bool km) {
  if (!window || !HasGeographicCoordinates(*window)) return u"x,y";
  return km ? u"km" : u"mi.";
}

double FacilityDistance(const TNWin& window, const TScreenObject& object, double x, double y, bool km) {
  double px = object.X, py = object.Y;
  if (const auto* line = dynamic_cast<const TLine*>(object.DrawingLine())) {
    // A line without vertices has no nearest point; the huge distance puts it behind real
    // distances when sorted.
    if (line->VertexCount() == 0) return 1e10;
    const TLine::TNearest nearest = line->GetNearestPoint(x, y);
    px = nearest.X;
    py = nearest.Y;
  }
  if (HasGeographicCoordinates(window)) {
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    MapXYToLatLon(lat1, lon1, window.MapProjection, x, y);
    MapXYToLatLon(lat2, lon2, window.MapProjection, px, py);
    // The longitude goes before the latitude here, the reverse of the conversion calls above.
    return GreatCircleDistance(!km, lon1, lat1, lon2, lat2);
  }
  return std::hypot(px - x, py - y);
}

namespace {

bool IsFacility(const TScreenObject& object) {
  const auto* symbol = dynamic_cast<const TBasicPwrflowObject*>(&object);
  return symbol && symbol->IsFacilitySymbol();
}

// The objects of the window or its selection, members of open groups too.
std::vector<TScreenObject*> Candidates(const TNWin& window, bool onlySelected) {
  std::vector<TScreenObject*> all;
  const std::function<void(TScreenObject*)> visit = [&](TScreenObject* object) {
    all.push_back(object);
    // Members are visited after their group, which stays in the list itself; nested groups are
    // handled by the recursion.
    if (auto* group = dynamic_cast<TMultiplePokeObject*>(object); group && group->ListObjectsInGroup)
      for (TScreenObject* member : group->Members()) visit(member);
  };
  if (onlySelected) {
    const_cast<TNWin&>(window).Selection().ForEach(visit);
  } else {
    for (const TScreenLListRec* r = window.Objects().First(); r; r = r->Next) visit(r->Item);
  }
  return all;
}

}  // namespace

std::vector<TClosestFacility> ClosestFacilities(const TNWin& window, double x, double y, bool km, bool onlySelected,
                                                const TKyObjectClass* cls) {
  std::vector<TClosestFacility> rows;
  for (TScreenObject* object : Candidates(window, onlySelected)) {
    // A given class must match exactly and replaces the facility test, so the object need not be a
    // facility symbol then.
    if (cls ? &object->Class() != cls : !IsFacility(*object)) continue;
    rows.push_back({object, FacilityDistance(window, *object, x, y, km)});
  }
  // The stable sort leaves symbols at equal distance in the order of the walk.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TClosestFacility& a, const TClosestFacility& b) { return a.Distance < b.Distance; });
  return rows;
}

std::vector<std::pair<std::u16string, const TKyObjectClass*>> FacilityClassesOnWindow(const TNWin& window) {
  std::vector<std::pair<std::u16string, const TKyObjectClass*>> classes;
  for (TScreenObject* object : Candidates(window, false)) {
    if (!IsFacility(*object)) continue;
    const TKyObjectClass* cls = &object->Class();
    if (std::none_of(classes.begin(), classes.end(), [cls](const auto& entry) { return entry.second == cls; }))
      classes.emplace_back(cls->objectNamePretty(), cls);
  }
  // Pairs sort by caption first; equal captions fall back to the class pointers, whose order means
  // nothing.
  std::sort(classes.begin(), classes.end());
  return classes;
}

}  // namespace ky
