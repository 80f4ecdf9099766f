// The closest facilities to a point of a case diagram: its element symbols with their
// distance from the point, nearest first. Lines are measured to the nearest point of their
// polyline, other symbols to their position; a diagram in geographic coordinates (shown as
// longitude and latitude under a map projection) measures great-circle distances in
// kilometres or miles, any other one plain world distances.
#pragma once

#include <string>
#include <vector>

namespace ky {

class TKyObjectClass;
class TNWin;
class TScreenObject;

struct TClosestFacility {
  TScreenObject* Object = nullptr;
  double Distance = 0;
};

// Whether the window's coordinates are geographic (longitude and latitude shown under a
// projection other than plain coordinates, kind 3).
bool HasGeographicCoordinates(const TNWin& window);
// "x,y" for a window that is missing or not geographic, else "km" or "mi.".
std::u16string ClosestFacilityUnits(const TNWin* window, bool km);
// The distance of the object from the point in the window's units.
double FacilityDistance(const TNWin& window, const TScreenObject& object, double x, double y, bool km);
// The element symbols of the window (of exactly the class when one is given; of the
// selection when asked; members of open groups too), nearest first.
std::vector<TClosestFacility> ClosestFacilities(const TNWin& window, double x, double y, bool km, bool onlySelected,
                                                const TKyObjectClass* cls);
// The element symbol classes shown in the window, by their captions, sorted.
std::vector<std::pair<std::u16string, const TKyObjectClass*>> FacilityClassesOnWindow(const TNWin& window);

}  // namespace ky
