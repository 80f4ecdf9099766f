// Plane geometry for the diagrams (distance of a click to a line, clipping to the visible
// window, hits on ellipse outlines and arcs, segment intersection) and the geographic
// helpers: map projections between diagram coordinates and latitude/longitude, coordinate
// texts in degrees-minutes-seconds, great-circle distances and UTM band and zone names.
//
// Screen rectangles have their right and bottom edges outside: a point is inside when
// Left <= x < Right and Top <= y < Bottom. The projection classes work in radians; the
// free conversion functions take and give degrees.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ky {

// ---- Map projections ----

// A projection between map coordinates X, Y and latitude/longitude (radians) on a sphere.
// Kind 0 is the equidistant (simple) conic, 2 Mercator.
class TGeoConverter {
 public:
  // The US standard conic (the constants of TUSStandardConverter).
  TGeoConverter();
  // Stores the constants (angles in radians) and prepares the derived ones.
  TGeoConverter(std::uint8_t kind, double falseEasting, double falseNorthing,
                double originLatitude, double centralMeridian, double standardParallel1,
                double standardParallel2, double radius);
  virtual ~TGeoConverter() = default;

  // Map point to latitude and longitude. False when the point lies off the sphere (or the
  // projection's constants are unusable); Lat and Lon are still set where they could be
  // computed.
  virtual bool XYToLatLon(double& lat, double& lon, double x, double y) const;
  // Latitude and longitude to a map point. False when the point cannot be projected.
  virtual bool LatLonToXY(double& x, double& y, double lat, double lon) const;

  // Derives n, G, rho0 and SignN from the constants (conic only).
  void Prepare();

  std::uint8_t Kind = 0;
  double X0 = 0;    // false easting, added to X
  double Y0 = 0;    // false northing, added to Y
  double Phi0 = 0;  // latitude of the map origin
  double Lam0 = 0;  // central meridian
  double Phi1 = 0;  // standard parallels of the conic
  double Phi2 = 0;
  double R = 0;  // sphere radius in map units
  // Derived: cone constant, conic constant, radius of the origin parallel.
  double N = 0;
  double G = 0;
  double Rho0 = 0;
  std::int32_t SignN = 1;
};

// The conic with the US standard constants: false easting 20968, origin latitude 9.7,
// central meridian -96.5, standard parallels 0 and 50 degrees, radius 30700.
class TUSStandardConverter : public TGeoConverter {
 public:
  TUSStandardConverter() = default;
};

// The Mercator projection with radius 30700 and all other constants 0.
class TMercatorConverter : public TGeoConverter {
 public:
  TMercatorConverter();
  bool XYToLatLon(double& lat, double& lon, double x, double y) const override;
  bool LatLonToXY(double& x, double& y, double lat, double lon) const override;
};

// A new converter for Kind 0 (US standard conic) or 2 (Mercator); null for other kinds.
std::unique_ptr<TGeoConverter> CreateGeoConverter(int kind);
// Map point to latitude and longitude in degrees through the converter of Kind; without a
// converter Lat = Y, Lon = X and True.
bool MapXYToLatLon(double& lat, double& lon, int kind, double x, double y);
// Latitude and longitude in degrees to a map point; without a converter X = Lon, Y = Lat
// and True.
bool LatLonToMapXY(double& x, double& y, int kind, double lat, double lon);

// ---- Coordinates as text and on the sphere ----

// Plain text (FormatCoordinate) without Sexagesimal; else "dd:mm:ss.ss N" in Width (7..15,
// else 15) with up to 8 decimals of seconds. False (and an empty text) when the value is
// outside +-90 (+-180 for the longitude).
bool LatitudeToText(bool sexagesimal, std::string& text, int width, int decimals, double value);
bool LongitudeToText(bool sexagesimal, std::string& text, int width, int decimals, double value);
// Width 15, 12 decimals.
std::string FormatCoordinate(double value);
// A plain real (unless SexagesimalOnly) or "d:m:s" followed by N/S (E/W). On failure False
// and Value 100 (200 for the longitude).
bool ParseLatitudeText(const std::string& text, bool sexagesimalOnly, double& value);
bool ParseLongitudeText(const std::string& text, bool sexagesimalOnly, double& value);

bool IsValidLatitude(double degrees);
bool IsValidLongitude(double degrees);
bool IsValidLatitudeRad(double radians);
bool IsValidLongitudeRad(double radians);

// Haversine distance between two points given in degrees, in miles or kilometres.
double GreatCircleDistance(bool inMiles, double lon1, double lat1, double lon2, double lat2);
// Letter of the UTM latitude band (C to X without I and O); empty outside -80 .. 84.
std::string UTMBandLetter(double lat);
// UTM zone number 1 .. 60 as text; empty outside -180 .. 180.
std::string UTMZoneText(double lon);

// ---- Plane geometry ----

struct TIntPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  bool operator==(const TIntPoint&) const = default;
};

struct TIntRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
};

double Distance2D(double x1, double y1, double x2, double y2);
double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2);
// The point at distance Dist from (X1, Y1) toward (X2, Y2); False (point unchanged) when
// the segment is shorter than Dist.
bool PointAlongSegment(double& x, double& y, double x1, double y1, double x2, double y2,
                       double dist);
bool PointAlongSegment3D(double& x, double& y, double& z, double x1, double y1, double z1,
                         double x2, double y2, double z2, double dist);
// min(A, B) - Tol <= V <= max(A, B) + Tol, compared in single precision.
bool InRangeWithTolerance(double a, double b, double v, float tol);
// Distance from P to the segment; Foot is the nearest point of the segment, Fraction its
// position along the segment (0..1) and AtEnd tells whether it is an end point.
double PointToSegmentDistance(double& footX, double& footY, double& fraction, double px,
                              double py, double x1, double y1, double x2, double y2,
                              bool& atEnd);
// True when the two segments have a point in common, which is put in X, Y (otherwise X, Y
// hold segment 1's first point).
bool SegmentsIntersect(double& x, double& y, double ax1, double ay1, double ax2, double ay2,
                       double bx1, double by1, double bx2, double by2);
// 1 when some part of AB lies inside the rectangle, with that part in ClipA-ClipB; else 0.
int ClipSegmentToRect(const TIntRect& rect, TIntPoint a, TIntPoint b, TIntPoint& clipA,
                      TIntPoint& clipB);
// Distance from (X, Y) to the box; 0 inside.
float PointToRectDistance(float xMin, float xMax, float yMin, float yMax, float x, float y);
// True when P lies within Tol of the outline of the ellipse inscribed in the box
// (XA..XB, YA..YB); InArea tells whether it lies inside the ellipse widened by Tol/2.
bool EllipseRingHit(bool& inArea, double px, double py, double xa, double xb, double ya,
                    double yb, float tol);
// EllipseRingHit limited to the arc strictly between the two angles (radians, measured like
// the angle of (PX - cx, PY - cy) from the positive x axis; the arc runs from the smaller
// to the larger angle once both are brought into 0 .. 2 pi).
bool EllipseArcHit(bool& inArea, double px, double py, double xa, double xb, double ya,
                   double yb, float tol, float angle1, float angle2);

}  // namespace ky
