/*
 * Converts positions between latitude/longitude and flat map coordinates, writes and reads them as
 * text, measures distances on a sphere, and answers distance, crossing, clipping and hit questions
 * in the plane. The converters work in radians; MapXYToLatLon and LatLonToMapXY pick one by kind
 * and do the change from and to degrees. The conic constants are worked out once by Prepare and
 * then shared by both directions of the projection. In the plane part, the segment and ellipse
 * tests rest on InRangeWithTolerance, and ClipSegmentToRect is built on SegmentsIntersect. Results
 * mostly come back through reference parameters beside a bool, and whether those are written on
 * failure differs from function to function.
 */
#include "foundation/Geometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kTwoPi = 2 * std::numbers::pi;

double DegToRad(double degrees) { return degrees * (kPi / 180); }
double RadToDeg(double radians) { return radians * (180 / kPi); }

std::string TrimmedCopy(std::string_view text) { return std::string(TrimBlankView(text)); }

// Value brought into -pi .. pi by adding or subtracting one whole turn.
double IntoHalfTurn(double a) {
  // One turn is enough for the callers, which pass the sum or difference of two longitudes. An
  // angle more than a turn and a half from 0 would still lie outside the range afterwards.
  if (a < -kPi) return a + kTwoPi;
  if (a > kPi) return a - kTwoPi;
  return a;
}

}  // namespace

// ---- Map projections -------------------------------------------------------------------

TGeoConverter::TGeoConverter()
    : TGeoConverter(0, 20968, 0, DegToRad(9.7), DegToRad(-96.5), DegToRad(0), DegToRad(50),
                    30700) {}

TGeoConverter::TGeoConverter(std::uint8_t kind, double falseEasting, double falseNorthing,
                             double originLatitude, double centralMeridian,
                             double standardParallel1, double standardParallel2, double radius)
    : Kind(kind),
      X0(falseEasting),
      Y0(falseNorthing),
      Phi0(originLatitude),
      Lam0(centralMeridian),
      Phi1(standardParallel1),
      Phi2(standardParallel2),
      R(radius) {
  // Has to follow the initialisers, since it reads Phi0, Phi1, Phi2 and R. Code that changes one
  // of these later must call Prepare again, or the projection keeps using the old constants.
  Prepare();
}

// Works out the constants of the conic projection: N is the cone constant (map angle per radian of
// longitude), G the latitude-like constant from which radii are measured, and Rho0 the radius of
// the origin parallel. With the default parallels of 0 and 50 degrees, N = (1 - 0.6428) / 0.8727,
// about 0.409, and G is about 2.443. Other kinds return at once because their formulas use none of
// these.
void TGeoConverter::Prepare() {
  if (Kind != 0) return;
  // Two equal standard parallels give the one-parallel conic, the limit of the general
  // formula (which would divide 0 by 0).
  if (Phi1 == Phi2)
    N = std::sin(Phi1);
  else
    N = (std::cos(Phi1) - std::cos(Phi2)) / (Phi2 - Phi1);
  G = std::cos(Phi1) / N + Phi1;
  // The same expression as rho in LatLonToXY taken at Phi0, so the two cancel there and the point
  // (Phi0, Lam0) lands exactly on (X0, Y0).
  Rho0 = (G - Phi0) * R;
  SignN = N > 0 ? 1 : -1;
}

namespace {

// A conic whose cone constant is 0 (a cylinder) or whose constants are not numbers has no
// usable formulas.
bool ConicUsable(const TGeoConverter& c) {
  return c.N != 0 && std::isfinite(c.N) && std::isfinite(c.G) && std::isfinite(c.Rho0) &&
         c.R != 0 && std::isfinite(c.R);
}

}  // namespace

// Inverts LatLonToXY: dx and dy are the offsets from the cone's apex, their length gives the
// latitude and their angle the longitude. Once the constants pass ConicUsable, lat and lon are
// written before the range test, so a False result can still leave out-of-range values in them.
bool TGeoConverter::XYToLatLon(double& lat, double& lon, double x, double y) const {
  if (!ConicUsable(*this)) return false;
  const double dx = x - X0;
  const double dy = Rho0 - (y - Y0);
  const double rho = SignN * std::sqrt(dx * dx + dy * dy);
  // The sideways offset comes first because the angle is measured from the central meridian, not
  // from the x axis: the forward formulas have dx = rho sin(theta) and dy = rho cos(theta).
  const double theta = ArcTan2YX(dx, dy);
  lat = G - rho / R;
  lon = theta / N + Lam0;
  return std::abs(lat) <= kHalfPi && std::abs(lon) <= kPi;
}

bool TGeoConverter::LatLonToXY(double& x, double& y, double lat, double lon) const {
  if (!ConicUsable(*this)) return false;
  const double theta = N * (lon - Lam0);
  const double rho = (G - lat) * R;
  const double nx = X0 + rho * std::sin(theta);
  const double ny = Y0 + Rho0 - rho * std::cos(theta);
  // The results are held in locals until this test passes, so x and y keep their old values on
  // failure. It also catches a latitude or longitude that is not a number, as there is no range
  // test here.
  if (!std::isfinite(nx) || !std::isfinite(ny)) return false;
  x = nx;
  y = ny;
  return true;
}

TMercatorConverter::TMercatorConverter() : TGeoConverter(2, 0, 0, 0, 0, 0, 0, 30700) {}

bool TMercatorConverter::LatLonToXY(double& x, double& y, double lat, double lon) const {
  // Written as a negated comparison so that NaN, for which any comparison is False, is refused as
  // well.
  if (!(std::abs(lat) <= kHalfPi) || !(std::abs(lon) <= kPi)) return false;
  if (R == 0 || !std::isfinite(R)) return false;
  x = R * IntoHalfTurn(lon - Lam0);
  // At a pole the logarithm below runs to infinity, so there is no y. By then x has been stored,
  // so a False result may come with a new x and an old y.
  if (std::abs(lat) >= kHalfPi) return false;
  // The Mercator ordinate, which stretches with latitude. With R = 30700, 45 degrees gives 30700 *
  // ln(tan(67.5 degrees)), about 27058, while the equator gives 0.
  y = R * std::log(std::tan(lat / 2 + kPi / 4));
  return true;
}

bool TMercatorConverter::XYToLatLon(double& lat, double& lon, double x, double y) const {
  if (R == 0 || !std::isfinite(R)) return false;
  lon = x / R + Lam0;
  lat = std::atan(std::sinh(y / R));
  // The range test looks at x / R, the offset from the central meridian, so it has to use the
  // value before wrapping. With Lam0 at 170 degrees an offset of 20 gives 190, which is accepted
  // and then wrapped to -170.
  const bool ok = std::abs(lat) <= kHalfPi && std::abs(x / R) <= kPi;
  lon = IntoHalfTurn(lon);
  return ok;
}

// Kinds other than 0 and 2 give null, which the two functions below take to mean that map
// coordinates already are longitude and latitude.
std::unique_ptr<TGeoConverter> CreateGeoConverter(int kind) {
  if (kind == 0) return std::make_unique<TUSStandardConverter>();
  if (kind == 2) return std::make_unique<TMercatorConverter>();
  return nullptr;
}

bool MapXYToLatLon(double& lat, double& lon, int kind, double x, double y) {
  const std::unique_ptr<TGeoConverter> converter = CreateGeoConverter(kind);
  if (!converter) {
    lat = y;
    lon = x;
    return true;
  }
  // Starting from 0 gives lat and lon a defined value when the converter refuses before writing
  // anything. Both are stored whatever the result, so callers must look at the result before using
  // them.
  double latRad = 0;
  double lonRad = 0;
  const bool ok = converter->XYToLatLon(latRad, lonRad, x, y);
  lat = RadToDeg(latRad);
  lon = RadToDeg(lonRad);
  return ok;
}

bool LatLonToMapXY(double& x, double& y, int kind, double lat, double lon) {
  const std::unique_ptr<TGeoConverter> converter = CreateGeoConverter(kind);
  if (!converter) {
    x = lon;
    y = lat;
    return true;
  }
  // Here x and y go straight to the converter, so what they hold after False depends on the kind:
  // the conic leaves both alone, while Mercator may have stored x.
  return converter->LatLonToXY(x, y, DegToRad(lat), DegToRad(lon));
}

// ---- Coordinates as text and on the sphere -----------------------------------------------

namespace {

// Gives either a plain decimal number or degrees:minutes:seconds with a hemisphere letter. The
// decimal form ignores width, decimals, limit and letters and cannot fail; the other form leaves
// text empty and returns False when the value is beyond the limit or NaN.
bool CoordinateToText(bool sexagesimal, std::string& text, int width, int decimals,
                      double value, double limit, char positive, char negative) {
  if (!sexagesimal) {
    text = FormatCoordinate(value);
    return true;
  }
  text.clear();
  if (!(std::abs(value) <= limit)) return false;
  const char letter = value < 0 ? negative : positive;
  // Five characters are taken off the width for the seconds field further down, so 7 leaves 2 and
  // 15 leaves 10. A width outside that range counts as 15.
  if (width < 7 || width > 15) width = 15;
  decimals = std::clamp(decimals, 0, 8);

  // Degrees, minutes and seconds are taken from the total number of seconds rounded to the
  // decimals shown, so that a value just below a whole minute reads as that minute rather
  // than as 60 seconds.
  const double scale = std::pow(10.0, decimals);
  // For example, 29.99999999 degrees is 107999.999964 seconds. With two decimals it becomes
  // 108000, which splits into 30 degrees, 0 minutes and 0 seconds.
  const double totalSeconds = std::round(std::abs(value) * 3600 * scale) / scale;
  const int d = static_cast<int>(std::floor(totalSeconds / 3600));
  const int m = static_cast<int>(std::floor((totalSeconds - d * 3600.0) / 60));
  // Subtracting fractional values can leave a tiny negative remainder, which would print with a
  // minus sign; the lower bound of 0 prevents that.
  const double s = std::max(0.0, totalSeconds - d * 3600.0 - m * 60.0);

  // Numbers below 10 get a leading '0' in place of their blanks.
  auto padded = [](std::string field, bool belowTen) {
    if (belowTen) field.insert(0, 1, '0');
    return field;
  };
  text = padded(d < 10 ? TrimmedCopy(LongIntToStrWidth(d, 3)) : LongIntToStrWidth(d, 3), d < 10);
  text += ':';
  text += padded(m < 10 ? TrimmedCopy(LongIntToStrWidth(m, 2)) : LongIntToStrWidth(m, 2), m < 10);
  text += ':';
  text += padded(TrimmedCopy(FormatRealWithDecimals(width - 5, decimals, s)), s < 10);
  text += ' ';
  text += letter;
  return true;
}

// Accepts a plain number (unless sexagesimalOnly) or three parts split at ':' with the hemisphere
// letter at the end of the third. "30:15:36 S" becomes 30 + 0.25 + 0.01 = 30.26 and, because of
// the S, -30.26. The limit applies to the three-part form; a plain number is stored as read.
bool ParseCoordinateText(const std::string& text, bool sexagesimalOnly, double& value,
                         double limit, double failValue, char positive, char negative) {
  if (!sexagesimalOnly) {
    double plain = 0;
    if (StringClass::TryStrToDouble(text, plain)) {
      value = plain;
      return true;
    }
  }
  // Set before the parsing starts, so each False return below leaves this marker in value: 100 for
  // a latitude and 200 for a longitude, both beyond their limits.
  value = failValue;  // a value that no coordinate can have
  std::vector<std::string> parts = StringClass::SplitAtChar(text, ':');
  if (parts.size() != 3) return false;
  for (std::string& part : parts) part = TrimmedCopy(part);
  const std::string& third = parts[2];
  if (third.empty()) return false;
  // The letter may be in either case. The cast to unsigned char is needed because toupper has
  // undefined behaviour for negative character values other than EOF.
  const char letter =
      static_cast<char>(std::toupper(static_cast<unsigned char>(third.back())));
  if (letter != positive && letter != negative) return false;

  double degrees = 0;
  double minutes = 0;
  double seconds = 0;
  if (!StringClass::TryStrToDouble(parts[0], degrees)) return false;
  if (!StringClass::TryStrToDouble(parts[1], minutes)) return false;
  if (!StringClass::TryStrToDouble(TrimmedCopy(third.substr(0, third.size() - 1)), seconds))
    return false;
  // The hemisphere comes from the letter, so every part is a magnitude; the whole must
  // stay within the coordinate's range.
  if (!(degrees >= 0 && degrees <= limit)) return false;
  // Exactly 60 is allowed for minutes and seconds, so "89:60:00 N" reads as 90. The test of the
  // total is still needed: "90:00:01 N" passes each part on its own but exceeds the limit as a
  // whole.
  if (!(minutes >= 0 && minutes <= 60)) return false;
  if (!(seconds >= 0 && seconds <= 60)) return false;
  double total = degrees + minutes / 60 + seconds / 3600;
  if (!(total <= limit)) return false;
  if (letter == negative) total = -total;
  value = total;
  return true;
}

}  // namespace

bool LatitudeToText(bool sexagesimal, std::string& text, int width, int decimals,
                    double value) {
  return CoordinateToText(sexagesimal, text, width, decimals, value, 90, 'N', 'S');
}

bool LongitudeToText(bool sexagesimal, std::string& text, int width, int decimals,
                     double value) {
  return CoordinateToText(sexagesimal, text, width, decimals, value, 180, 'E', 'W');
}

std::string FormatCoordinate(double value) { return FormatRealWithDecimals(15, 12, value); }

bool ParseLatitudeText(const std::string& text, bool sexagesimalOnly, double& value) {
  return ParseCoordinateText(text, sexagesimalOnly, value, 90, 100, 'N', 'S');
}

bool ParseLongitudeText(const std::string& text, bool sexagesimalOnly, double& value) {
  return ParseCoordinateText(text, sexagesimalOnly, value, 180, 200, 'E', 'W');
}

// The limits themselves are valid in these four tests, and NaN is not, since its comparison is
// False.
bool IsValidLatitude(double degrees) { return std::abs(degrees) <= 90; }
bool IsValidLongitude(double degrees) { return std::abs(degrees) <= 180; }
bool IsValidLatitudeRad(double radians) { return std::abs(radians) <= kHalfPi; }
bool IsValidLongitudeRad(double radians) { return std::abs(radians) <= kPi; }

// Haversine formula on a sphere, in miles or kilometres; note that longitude comes before latitude
// in the arguments. Two points on the equator 90 degrees apart give h = 0.5 and a distance of
// radius * pi / 2, about 10018.75 km. The formula keeps its precision for points close together,
// where one based on the arc cosine would lose it.
double GreatCircleDistance(bool inMiles, double lon1, double lat1, double lon2, double lat2) {
  const double radius = inMiles ? 3963.1905919430524 : 6378.137;
  const double p1 = DegToRad(lat1);
  const double p2 = DegToRad(lat2);
  const double sLat = std::sin((p1 - p2) / 2);
  const double sLon = std::sin(DegToRad(lon1 - lon2) / 2);
  // Rounding can push the haversine a hair above 1 for antipodal points.
  const double h = std::min(1.0, sLat * sLat + std::cos(p1) * std::cos(p2) * sLon * sLon);
  return 2 * radius * std::asin(std::sqrt(h));
}

std::string UTMBandLetter(double lat) {
  static constexpr char kLetters[] = "CDEFGHJKLMNPQRSTUVWX";
  if (!(lat >= -80 && lat <= 84)) return {};
  int band = static_cast<int>(std::floor((lat + 80) / 8));
  band = std::min(band, 19);  // X runs from 72 to 84 inclusive
  return std::string(1, kLetters[band]);
}

std::string UTMZoneText(double lon) {
  if (!(lon >= -180 && lon <= 180)) return {};
  int zone = static_cast<int>(std::floor((lon + 180) / 6)) + 1;
  // Longitude 180 would give zone 61, so it is counted in zone 60. Inside the range no correction
  // takes place: 9 degrees gives floor(189 / 6) + 1 = 32.
  zone = std::min(zone, 60);
  return std::to_string(zone);
}

// ---- Plane geometry ----------------------------------------------------------------------

double Distance2D(double x1, double y1, double x2, double y2) {
  return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2) {
  return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) + (z2 - z1) * (z2 - z1));
}

bool PointAlongSegment(double& x, double& y, double x1, double y1, double x2, double y2,
                       double dist) {
  const double len = Distance2D(x1, y1, x2, y2);
  // A negative or undefined distance names no point of the segment.
  if (!(dist >= 0 && dist <= len)) return false;
  // A segment of no length gets this far only with a distance of 0, and dist / len would then be 0
  // / 0.
  if (len == 0) {
    x = x1;
    y = y1;
    return true;
  }
  const double f = dist / len;
  x = x1 + (x2 - x1) * f;
  y = y1 + (y2 - y1) * f;
  return true;
}

bool PointAlongSegment3D(double& x, double& y, double& z, double x1, double y1, double z1,
                         double x2, double y2, double z2, double dist) {
  const double len = Distance3D(x1, y1, z1, x2, y2, z2);
  if (!(dist >= 0 && dist <= len)) return false;
  if (len == 0) {
    x = x1;
    y = y1;
    z = z1;
    return true;
  }
  const double f = dist / len;
  x = x1 + (x2 - x1) * f;
  y = y1 + (y2 - y1) * f;
  z = z1 + (z2 - z1) * f;
  return true;
}

// The ends may come in either order. Values are rounded to float before comparing, so that
// computed coordinates differing from an end only in the last digits of a double still count as on
// it, even with a tolerance of 0: 0.1 + 0.2 and 0.3 become the same float.
bool InRangeWithTolerance(double a, double b, double v, float tol) {
  const float fa = static_cast<float>(a);
  const float fb = static_cast<float>(b);
  const float fv = static_cast<float>(v);
  return std::min(fa, fb) - tol <= fv && fv <= std::max(fa, fb) + tol;
}

// Drops a perpendicular from P onto the line, using the normal (nx, ny) of the segment, whose
// squared length nn equals the segment's own. For P = (3, 4) and the segment (0, 0) to (10, 0), v
// is 0.4, the foot (3, 0), the fraction 0.3 and the distance 4. When the foot is not on the
// segment, the nearer end takes its place and atEnd is True.
double PointToSegmentDistance(double& footX, double& footY, double& fraction, double px,
                              double py, double x1, double y1, double x2, double y2,
                              bool& atEnd) {
  fraction = 0;
  footX = x1;
  footY = y1;
  const double nx = y2 - y1;
  const double ny = x1 - x2;
  const double nn = nx * nx + ny * ny;
  if (nn > 0) {
    const double c = -(nx * x1 + ny * y1);
    const double v = -(nx * px + ny * py + c) / nn;
    footX = px + v * nx;
    footY = py + v * ny;
  }
  // The foot is already on the line, so one axis is enough to tell whether it lies between the
  // ends. An axis on which both ends agree is left out, because any point of the line would match
  // there. With a segment of no length both tests are False, which also keeps the division by
  // sqrt(nn) away from 0.
  const bool onX = x1 != x2 && InRangeWithTolerance(x1, x2, footX, 0);
  const bool onY = y1 != y2 && InRangeWithTolerance(y1, y2, footY, 0);
  if (onX || onY) {
    atEnd = false;
    fraction = Distance2D(x1, y1, footX, footY) / std::sqrt(nn);
    return Distance2D(px, py, footX, footY);
  }
  atEnd = true;
  const double d1 = Distance2D(px, py, x1, y1);
  const double d2 = Distance2D(px, py, x2, y2);
  // When both ends are equally far, the first one wins; a segment of no length therefore reports
  // its first point with fraction 0.
  if (d2 < d1) {
    footX = x2;
    footY = y2;
    fraction = 1;
    return d2;
  }
  footX = x1;
  footY = y1;
  fraction = 0;
  return d1;
}

namespace {

// Slope and Intercept divide by X2 - X1, so Vertical must be checked first. A segment of no length
// counts as vertical too.
struct TSegment {
  double X1, Y1, X2, Y2;
  bool Vertical() const { return X1 == X2; }
  double Slope() const { return (Y2 - Y1) / (X2 - X1); }
  double Intercept() const { return Y1 - Slope() * X1; }
  bool InXRange(double x) const { return InRangeWithTolerance(X1, X2, x, 0); }
  bool InYRange(double y) const { return InRangeWithTolerance(Y1, Y2, y, 0); }
  bool InRange(double x, double y) const { return InXRange(x) && InYRange(y); }
};

// Two segments on one line: a point they share, when they overlap or touch. The ranges are
// compared along y for vertical segments and along x otherwise.
bool CommonPointOnLine(double& x, double& y, const TSegment& a, const TSegment& b,
                       bool alongY) {
  auto inRange = [alongY](const TSegment& s, double px, double py) {
    return alongY ? s.InYRange(py) : s.InXRange(px);
  };
  // Three ends are enough. If neither end of b lies in a, the two can only overlap when b covers a
  // completely, and then the first end of a lies in b.
  if (inRange(b, a.X1, a.Y1)) {
    x = a.X1;
    y = a.Y1;
    return true;
  }
  if (inRange(a, b.X1, b.Y1)) {
    x = b.X1;
    y = b.Y1;
    return true;
  }
  if (inRange(a, b.X2, b.Y2)) {
    x = b.X2;
    y = b.Y2;
    return true;
  }
  return false;
}

}  // namespace

bool SegmentsIntersect(double& x, double& y, double ax1, double ay1, double ax2, double ay2,
                       double bx1, double by1, double bx2, double by2) {
  const TSegment a{ax1, ay1, ax2, ay2};
  const TSegment b{bx1, by1, bx2, by2};
  // Without a crossing the caller gets the first end of segment a, so x and y are defined even
  // when the result is False.
  x = ax1;
  y = ay1;
  double ix = 0;
  double iy = 0;
  bool hit = false;
  if (a.Vertical() && b.Vertical()) {
    if (a.X1 != b.X1) return false;
    hit = CommonPointOnLine(ix, iy, a, b, true);
  } else if (a.Vertical() || b.Vertical()) {
    const TSegment& vertical = a.Vertical() ? a : b;
    const TSegment& other = a.Vertical() ? b : a;
    ix = vertical.X1;
    iy = other.Slope() * ix + other.Intercept();
    hit = a.InRange(ix, iy) && b.InRange(ix, iy);
  } else {
    const double m1 = a.Slope();
    const double m2 = b.Slope();
    const double b1 = a.Intercept();
    const double b2 = b.Intercept();
    if (m1 == m2) {
      // Parallel lines meet only when they are one line and the segments overlap there.
      if (b1 != b2) return false;
      hit = CommonPointOnLine(ix, iy, a, b, false);
    } else {
      // Both lines written as y = m x + b and set equal. For (0,0)-(4,4) and (0,4)-(4,0) the
      // slopes are 1 and -1 and the intercepts 0 and 4, giving (-4 / -2, -4 / -2) = (2, 2). This
      // is where the infinite lines cross, so both segments' ranges are still to be checked.
      ix = (b1 - b2) / (m2 - m1);
      iy = (b1 * m2 - m1 * b2) / (m2 - m1);
      hit = a.InRange(ix, iy) && b.InRange(ix, iy);
    }
  }
  if (hit) {
    x = ix;
    y = iy;
  }
  return hit;
}

int ClipSegmentToRect(const TIntRect& rect, TIntPoint a, TIntPoint b, TIntPoint& clipA,
                      TIntPoint& clipB) {
  // Left and Top belong to the rectangle, Right and Bottom do not: with sides 0 and 10, the
  // coordinate 0 is inside and 10 is outside.
  auto inside = [&rect](TIntPoint p) {
    return rect.Left <= p.X && p.X < rect.Right && rect.Top <= p.Y && p.Y < rect.Bottom;
  };
  const bool aInside = inside(a);
  const bool bInside = inside(b);
  if (aInside) clipA = a;
  if (bInside) clipB = b;
  if (aInside && bInside) return 1;

  const double l = rect.Left;
  const double t = rect.Top;
  const double r = rect.Right;
  const double bo = rect.Bottom;
  const double edges[4][4] = {{l, t, r, t}, {r, t, r, bo}, {r, bo, l, bo}, {l, bo, l, t}};
  int hits = 0;
  TIntPoint first;
  TIntPoint second;
  for (const auto& e : edges) {
    double x = 0;
    double y = 0;
    if (!SegmentsIntersect(x, y, a.X, a.Y, b.X, b.Y, e[0], e[1], e[2], e[3])) continue;
    // Crossings are rounded to whole coordinates by the current rounding mode, by default with
    // halves going to the even neighbour, so 2.5 becomes 2.
    const TIntPoint p{static_cast<std::int32_t>(std::nearbyint(x)),
                      static_cast<std::int32_t>(std::nearbyint(y))};
    if (hits == 0)
      first = p;
    else
      second = p;
    ++hits;
  }
  if (hits == 0) {
    // An end inside always means part of the segment is inside, even when rounding hid the
    // crossing; the clipped part then shrinks to that end.
    if (aInside) {
      clipB = a;
      return 1;
    }
    if (bInside) {
      clipA = b;
      return 1;
    }
    // With both ends outside and no edge met, clipA and clipB are left as the caller had them.
    return 0;
  }
  if (aInside) {
    clipB = first;
  } else if (bInside) {
    clipA = first;
  } else {
    clipA = first;
    clipB = hits > 1 ? second : first;
  }
  return 1;
}

// Distance from a point to the nearest part of the rectangle, 0 inside or on its border. Swapped
// limits are put in order first. For 0..10 by 0..5, the point (13, 9) is 3 and 4 away along the
// axes and so 5 in all, while (13, 2) is level with a side and gives 3.
float PointToRectDistance(float xMin, float xMax, float yMin, float yMax, float x, float y) {
  if (xMin > xMax) std::swap(xMin, xMax);
  if (yMin > yMax) std::swap(yMin, yMax);
  const float dx = x < xMin ? xMin - x : (x > xMax ? x - xMax : 0.0f);
  const float dy = y < yMin ? yMin - y : (y > yMax ? y - yMax : 0.0f);
  if (dx == 0) return dy;
  if (dy == 0) return dx;
  return std::sqrt(dx * dx + dy * dy);
}

bool EllipseRingHit(bool& inArea, double px, double py, double xa, double xb, double ya,
                    double yb, float tol) {
  inArea = false;
  if (!InRangeWithTolerance(xa, xb, px, tol) || !InRangeWithTolerance(ya, yb, py, tol))
    return false;
  const double cx = (xa + xb) / 2;
  const double cy = (ya + yb) / 2;
  // The ellipse is the same whichever corners of its box are given first, so the half axes
  // are taken as lengths.
  const double a = std::abs(xb - xa) / 2;
  const double b = std::abs(yb - ya) / 2;
  const double t = tol / 2.0;
  // The ellipse equation multiplied through by a² b², so a flat box with a half axis of 0 causes
  // no division by 0. With half axes 10 and 5 and tol 2, the ring lies between 36² = 1296 and 66²
  // = 4356; the end of an axis gives 2500 and hits, while the centre gives 0 and is only inArea.
  const double q = (px - cx) * (px - cx) * b * b + (py - cy) * (py - cy) * a * a;
  if (q >= (a + t) * (a + t) * (b + t) * (b + t)) return false;
  inArea = true;
  // An ellipse this thin has no interior apart from its ring. The test also keeps a - t and b - t
  // positive below; once negative, their squares would grow again and spoil the inner bound.
  if (a < tol || b < tol) return true;
  return q > (a - t) * (a - t) * (b - t) * (b - t);
}

bool EllipseArcHit(bool& inArea, double px, double py, double xa, double xb, double ya,
                   double yb, float tol, float angle1, float angle2) {
  const bool ring = EllipseRingHit(inArea, px, py, xa, xb, ya, yb, tol);
  const double cx = (xa + xb) / 2;
  const double cy = (ya + yb) / 2;
  // The direction from the centre to the point, brought into 0 to one turn like the arc's angles.
  // It is the plain angle seen from the centre, not the parameter of the ellipse equation.
  double w = ArcTan2YX(py - cy, px - cx);
  if (w < 0) w += kTwoPi;
  auto intoTurn = [](double angle) {
    const double r = angle - std::floor(angle / kTwoPi) * kTwoPi;
    // For a tiny negative angle, adding a whole turn can round to exactly one turn, which is the
    // same direction as 0. Other negative angles come out as expected: -pi/2 becomes 3 pi/2.
    return r >= kTwoPi ? 0.0 : r;
  };
  const double a1 = intoTurn(angle1);
  const double a2 = intoTurn(angle2);
  const bool between = std::min(a1, a2) < w && w < std::max(a1, a2);
  if (inArea) inArea = between;
  return ring && between;
}

}  // namespace ky
