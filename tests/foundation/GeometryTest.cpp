/*
 * Checks map projections, coordinate texts, sphere helpers and plane geometry against known
 * values. Most tests walk a local table of inputs and expected results, streaming the inputs or a
 * label into the failure message so that a broken row can be identified. Several preset the output
 * arguments to values the call must overwrite, which also pins what is written on failure. The
 * free projection functions take degrees, while the converter methods take radians. The tests do
 * not depend on each other; one installs its own format settings for the length of its scope.
 */
#include "foundation/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/LocaleSettings.h"

using namespace ky;

// ---- Projections -------------------------------------------------------------------------

TEST(Geometry, ConicConstantsOfTheUSStandardConverter) {
  // These constants are derived from the converter's parameters, and both projection directions
  // build on them. Pinning them separately tells a wrong setup apart from a wrong formula when the
  // known points below fail.
  TUSStandardConverter c;
  EXPECT_EQ(c.Kind, 0);
  EXPECT_NEAR(c.N, 0.40934, 1e-5);
  EXPECT_NEAR(c.G, 2.44299, 1e-5);
  EXPECT_NEAR(c.Rho0, 69802.23, 1e-2);
  EXPECT_EQ(c.SignN, 1);
}

TEST(Geometry, ProjectionsGiveKnownPoints) {
  struct Case {
    int kind;
    double lat, lon;
    bool ok;
    double x, y;
  };
  // The Mercator row can be checked by hand: 10 degrees is 0.1745329 radians, and 5358.16 divided
  // by that gives a radius of about 30700. In the pass-through row x receives the longitude and y
  // the latitude, so the pair comes out in the opposite order to the arguments.
  const Case cases[] = {
      {0, 40, -96.5, true, 20968, 16235.23},
      {0, 30, -90, true, 23703.36, 10940.59},
      {2, 0, 10, true, 5358.16, 0},
      {5, 12.5, -7.25, true, -7.25, 12.5},  // no converter: the values pass through
  };
  for (const Case& c : cases) {
    double x = 0;
    double y = 0;
    EXPECT_EQ(LatLonToMapXY(x, y, c.kind, c.lat, c.lon), c.ok) << c.kind;
    EXPECT_NEAR(x, c.x, 0.01) << c.kind << " " << c.lat << " " << c.lon;
    EXPECT_NEAR(y, c.y, 0.01) << c.kind << " " << c.lat << " " << c.lon;
  }
  double x = 0;
  double y = 0;
  EXPECT_FALSE(LatLonToMapXY(x, y, 2, 90, 0));   // Mercator cannot reach a pole
  EXPECT_FALSE(LatLonToMapXY(x, y, 2, 10, 190));  // nor a longitude beyond 180
  double lat = 0;
  double lon = 0;
  // The input is the second table row rounded to two decimals, so the tolerance is wider than in
  // the round-trip test. Between the two conic rows y changes by about 5295 for 10 degrees of
  // latitude, so a rounding error of 0.005 is worth roughly 1e-5 degrees.
  ASSERT_TRUE(MapXYToLatLon(lat, lon, 0, 23703.36, 10940.59));
  EXPECT_NEAR(lat, 30, 1e-4);
  EXPECT_NEAR(lon, -90, 1e-4);
  EXPECT_EQ(CreateGeoConverter(1), nullptr);
}

TEST(Geometry, ProjectionsRoundTrip) {
  for (int kind : {0, 2}) {
    // The steps are whole numbers, so both loops reach their end values exactly: 9 latitudes by 11
    // longitudes for each kind. The grid stops at 80 degrees because Mercator fails at the poles.
    for (double lat = -80; lat <= 80; lat += 20) {
      for (double lon = -170; lon <= 170; lon += 34) {
        double x = 0;
        double y = 0;
        // A fatal assertion, because x and y would mean nothing to the inverse call if the forward
        // one had failed.
        ASSERT_TRUE(LatLonToMapXY(x, y, kind, lat, lon)) << kind << " " << lat << " " << lon;
        double lat2 = 0;
        double lon2 = 0;
        EXPECT_TRUE(MapXYToLatLon(lat2, lon2, kind, x, y)) << kind << " " << lat << " " << lon;
        EXPECT_NEAR(lat2, lat, 1e-9);
        EXPECT_NEAR(lon2, lon, 1e-9);
      }
    }
  }
}

TEST(Geometry, DegenerateConicsAreReportedNotComputed) {
  // Degrees to radians, since the converter objects are called directly here.
  const double d = std::numbers::pi / 180;
  // Standard parallels symmetric about the equator make the cone a cylinder (n = 0).
  TGeoConverter flat(0, 0, 0, 0, 0, -30 * d, 30 * d, 1000);
  double x = 0;
  double y = 0;
  EXPECT_FALSE(flat.LatLonToXY(x, y, 10 * d, 10 * d));
  double lat = 0;
  double lon = 0;
  EXPECT_FALSE(flat.XYToLatLon(lat, lon, 10, 10));

  // Two equal standard parallels: the one-parallel conic, which round-trips.
  TGeoConverter one(0, 100, 50, 20 * d, -90 * d, 40 * d, 40 * d, 6000);
  // With equal parallels the usual two-parallel formula for n becomes 0/0, so this guards against
  // NaN before the value is compared. The limit of that formula is the sine of the parallel, about
  // 0.643 for 40 degrees.
  ASSERT_TRUE(std::isfinite(one.N));
  EXPECT_NEAR(one.N, std::sin(40 * d), 1e-15);
  ASSERT_TRUE(one.LatLonToXY(x, y, 35 * d, -80 * d));
  ASSERT_TRUE(one.XYToLatLon(lat, lon, x, y));
  EXPECT_NEAR(lat, 35 * d, 1e-12);
  EXPECT_NEAR(lon, -80 * d, 1e-12);

  TMercatorConverter zeroRadius;
  // The inverse has to divide by the radius, so zero must be refused; the forward direction
  // refuses it too.
  zeroRadius.R = 0;
  EXPECT_FALSE(zeroRadius.LatLonToXY(x, y, 0.1, 0.1));
  EXPECT_FALSE(zeroRadius.XYToLatLon(lat, lon, 1, 1));
}

// ---- Coordinate texts --------------------------------------------------------------------

TEST(Geometry, CoordinateToText) {
  struct Case {
    bool latitude;
    double value;
    int width, decimals;
    bool ok;
    const char* text;
  };
  // 45.2625 shows the split: 0.2625 * 60 = 15.75 minutes, and 0.75 * 60 = 45 seconds. In the last
  // row 59.999 seconds round to 60.00 at two decimals, which carries through 59 minutes and turns
  // 10 degrees into 11. The expected texts also fix the padding: degrees below 10 get a leading
  // zero, 10 to 99 a leading space.
  const Case cases[] = {
      {true, -33.5, 11, 2, true, " 33:30:00.00 S"},
      {true, 5.25, 11, 2, true, "05:15:00.00 N"},
      {true, 0, 11, 2, true, "00:00:00.00 N"},
      {true, 45.2625, 11, 1, true, " 45:15:45.0 N"},
      {false, -120.5, 11, 2, true, "120:30:00.00 W"},
      {false, 7.0, 3, 0, true, "07:00:00 E"},  // width outside 7..15 becomes 15
      {true, 90.5, 11, 2, false, ""},
      {false, 180.5, 11, 2, false, ""},
      // A value just below a whole minute reads as that minute, never as 60 seconds.
      {true, 0.7, 11, 2, true, "00:42:00.00 N"},
      {true, 10 + 59.0 / 60 + 59.999 / 3600, 11, 2, true, " 11:00:00.00 N"},
  };
  for (const Case& c : cases) {
    // Starts non-empty so the out-of-range rows prove that a failed call clears the text.
    std::string text = "junk";
    const bool ok = c.latitude ? LatitudeToText(true, text, c.width, c.decimals, c.value)
                               : LongitudeToText(true, text, c.width, c.decimals, c.value);
    EXPECT_EQ(ok, c.ok) << c.value;
    EXPECT_EQ(text, c.text) << c.value;
  }
  std::string plain;
  // With the first argument false the result is a plain decimal number with 12 decimals and no
  // hemisphere letter; the width and decimals passed here leave no trace in it.
  ASSERT_TRUE(LatitudeToText(false, plain, 11, 2, 12.5));
  EXPECT_EQ(plain, FormatCoordinate(12.5));
  EXPECT_EQ(FormatCoordinate(12.5), "12.500000000000");
}

TEST(Geometry, ParseCoordinateText) {
  struct Case {
    bool latitude;
    const char* text;
    bool sexagesimalOnly;
    bool ok;
    double value;
  };
  // A refused text yields 100 for a latitude and 200 for a longitude, both outside the valid
  // range, so they cannot be mistaken for a coordinate. "90:30:00N" is refused although its
  // degrees alone are allowed, because the total is 90.5. Spaces around the parts and a lower-case
  // letter are accepted.
  const Case cases[] = {
      {true, "33:30:00S", true, true, -33.5},
      {true, " 33 : 30 : 00.00 s", true, true, -33.5},
      {true, "05:15:00.00 N", false, true, 5.25},
      {true, "33:61:00N", true, false, 100},
      {true, "45.5", false, true, 45.5},
      {true, "45.5", true, false, 100},
      {true, "33:30N", true, false, 100},
      {true, "33:30:00E", true, false, 100},
      {true, "91:00:00N", true, false, 100},
      {false, "120:30:00 W", true, true, -120.5},
      {false, "181:00:00E", true, false, 200},
      // The hemisphere is the letter's: signed parts and totals beyond the range are refused.
      {true, "33:-30:00N", true, false, 100},
      {true, "-33:30:00N", true, false, 100},
      {true, "90:30:00N", true, false, 100},
  };
  for (const Case& c : cases) {
    double value = 0;
    const bool ok = c.latitude ? ParseLatitudeText(c.text, c.sexagesimalOnly, value)
                               : ParseLongitudeText(c.text, c.sexagesimalOnly, value);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_NEAR(value, c.value, 1e-12) << c.text;
  }
}

TEST(Geometry, TextRoundTripFollowsTheDecimalSeparator) {
  TFormatSettings settings;
  settings.DecimalSeparator = ',';
  settings.ThousandSeparator = '.';
  // Must be a named object: an unnamed temporary would be destroyed at the end of this statement,
  // before the calls below run.
  TScopedFormatSettings scoped(settings);
  std::string text;
  // 0.3456 * 60 = 20.736 minutes, and 0.736 * 60 = 44.16 seconds. Three decimals hold that
  // exactly, so parsing the text gives the value back within 1e-9.
  ASSERT_TRUE(LatitudeToText(true, text, 12, 3, -12.3456));
  EXPECT_EQ(text, " 12:20:44,160 S");
  double value = 0;
  ASSERT_TRUE(ParseLatitudeText(text, true, value));
  EXPECT_NEAR(value, -12.3456, 1e-9);
}

TEST(Geometry, SphereHelpers) {
  // One degree on a sphere of radius 6378.137 km is 6378.137 * pi / 180 = 111.32 km. With the flag
  // set the result is in miles: 111.32 / 1.609344 = 69.17.
  EXPECT_NEAR(GreatCircleDistance(false, 0, 0, 0, 1), 111.32, 0.01);
  EXPECT_NEAR(GreatCircleDistance(true, 0, 0, 0, 1), 69.17, 0.01);
  const double antipodal = GreatCircleDistance(false, 0, 0, 180, 0);
  EXPECT_NEAR(antipodal, std::numbers::pi * 6378.137, 1e-6);
  // Points are given as longitude, latitude, so these two are exact opposites. Rounding can push
  // the argument of an inverse sine or cosine just past 1 there, which would give NaN.
  EXPECT_FALSE(std::isnan(GreatCircleDistance(false, 10, 20, -170, -20)));

  struct Band {
    double lat;
    const char* letter;
  };
  for (const Band& b : {Band{-80, "C"}, Band{-72.01, "C"}, Band{-72, "D"}, Band{0, "N"},
                        Band{-0.1, "M"}, Band{71.9, "W"}, Band{72, "X"}, Band{83.9, "X"},
                        Band{84, "X"}, Band{84.1, ""}, Band{-81, ""}})
    EXPECT_EQ(UTMBandLetter(b.lat), b.letter) << b.lat;
  struct Zone {
    double lon;
    const char* zone;
  };
  // The zone is floor((lon + 180) / 6) + 1, so -174 opens zone 2. At 180 that formula gives 61,
  // which has to be held at 60.
  for (const Zone& z : {Zone{-180, "1"}, Zone{-174.1, "1"}, Zone{-174, "2"}, Zone{0, "31"},
                        Zone{179.9, "60"}, Zone{180, "60"}, Zone{180.1, ""}, Zone{-181, ""}})
    EXPECT_EQ(UTMZoneText(z.lon), z.zone) << z.lon;

  EXPECT_TRUE(IsValidLatitude(-90));
  EXPECT_FALSE(IsValidLatitude(90.01));
  EXPECT_TRUE(IsValidLongitude(180));
  // The limits are pi and pi/2 here: 3.2 exceeds 3.1416, while -1.5 is still above -1.5708.
  EXPECT_FALSE(IsValidLongitudeRad(3.2));
  EXPECT_TRUE(IsValidLatitudeRad(-1.5));
}

// ---- Plane geometry ---------------------------------------------------------------------

TEST(Geometry, DistancesAndPointsAlongSegments) {
  EXPECT_EQ(Distance2D(0, 0, 3, 4), 5.0);
  EXPECT_EQ(Distance3D(1, 2, 3, 3, 5, 9), 7.0);
  double x = -1;
  double y = -1;
  ASSERT_TRUE(PointAlongSegment(x, y, 0, 0, 6, 8, 5));
  EXPECT_NEAR(x, 3, 1e-15);
  EXPECT_NEAR(y, 4, 1e-15);
  EXPECT_FALSE(PointAlongSegment(x, y, 0, 0, 6, 8, 10.5));
  EXPECT_FALSE(PointAlongSegment(x, y, 0, 0, 6, 8, -1));  // no point behind the start
  EXPECT_EQ(x, 3.0);                                       // unchanged on failure
  // A segment without length has no direction and would divide 0 by 0, yet distance 0 still
  // succeeds and gives its start.
  ASSERT_TRUE(PointAlongSegment(x, y, 2, 2, 2, 2, 0));
  EXPECT_EQ(x, 2.0);
  double z = 0;
  // The segment is 7 long (2, 3, 6), so 3.5 is its midpoint.
  ASSERT_TRUE(PointAlongSegment3D(x, y, z, 0, 0, 0, 2, 3, 6, 3.5));
  EXPECT_NEAR(z, 3, 1e-15);
  // The bounds come first, here high before low, then the value, then the tolerance. The low bound
  // 1 widens to 0.5, which itself still counts.
  EXPECT_TRUE(InRangeWithTolerance(5, 1, 0.5, 0.5f));
  EXPECT_FALSE(InRangeWithTolerance(5, 1, 0.4, 0.5f));
}

TEST(Geometry, PointToSegmentDistance) {
  struct Case {
    double px, py, x1, y1, x2, y2;
    double dist, footX, footY, fraction;
    bool atEnd;
  };
  // The diagonal row traced: the direction is (8, 8) and the offset of the point is (0, 6), so the
  // fraction is 48 / 128 = 0.375 and the foot (-1, 4). When the foot would fall outside the
  // segment, the fraction is held at 0 or 1 and atEnd is set; a single point counts as an end too.
  const Case cases[] = {
      {5, 5, 0, 0, 10, 0, 5, 5, 0, 0.5, false},
      {12, 1, 0, 0, 10, 0, std::sqrt(5.0), 10, 0, 1, true},
      {-3, 4, 0, 0, 10, 0, 5, 0, 0, 0, true},
      {-4, 7, -4, 1, 4, 9, std::sqrt(18.0), -1, 4, 0.375, false},  // a diagonal segment
      {3, 7, 0, 0, 0, 10, 3, 0, 7, 0.7, false},                 // a vertical segment
      {4, 4, 1, 1, 1, 1, std::sqrt(18.0), 1, 1, 0, true},       // a single point
  };
  for (const Case& c : cases) {
    double footX = 0, footY = 0, fraction = -1;
    bool atEnd = false;
    const double d =
        PointToSegmentDistance(footX, footY, fraction, c.px, c.py, c.x1, c.y1, c.x2, c.y2, atEnd);
    EXPECT_NEAR(d, c.dist, 1e-12) << c.px << "," << c.py;
    EXPECT_NEAR(footX, c.footX, 1e-12);
    EXPECT_NEAR(footY, c.footY, 1e-12);
    EXPECT_NEAR(fraction, c.fraction, 1e-12);
    EXPECT_EQ(atEnd, c.atEnd);
  }
}

TEST(Geometry, SegmentsIntersect) {
  struct Case {
    const char* what;
    double a[4], b[4];
    bool hit;
    double x, y;
  };
  // Where segments overlap, one shared point is reported; in these rows it is the first point of
  // the second segment. The lines of the third row meet at (1.5, 1.5), past the end of the first
  // segment at (1, 1), so that is a miss. The x and y columns are read only for hits.
  const Case cases[] = {
      {"crossing", {0, 0, 10, 10}, {0, 10, 10, 0}, true, 5, 5},
      {"touching at an end", {0, 0, 4, 4}, {4, 4, 8, 0}, true, 4, 4},
      {"lines cross beyond the segments", {0, 0, 1, 1}, {3, 0, 4, -1}, false, 0, 0},
      {"parallel", {0, 0, 10, 5}, {0, 1, 10, 6}, false, 0, 0},
      {"collinear apart", {0, 0, 2, 2}, {5, 5, 8, 8}, false, 0, 0},
      {"collinear overlapping", {0, 0, 4, 4}, {2, 2, 8, 8}, true, 2, 2},
      {"collinear, second inside first", {8, 8, 0, 0}, {2, 2, 3, 3}, true, 2, 2},
      {"one vertical crossing", {2, -5, 2, 5}, {0, 0, 4, 2}, true, 2, 1},
      {"one vertical missing", {2, 3, 2, 5}, {0, 0, 4, 2}, false, 2, 3},
      {"both vertical apart", {1, 0, 1, 2}, {1, 3, 1, 5}, false, 1, 0},
      {"both vertical overlapping", {1, 0, 1, 4}, {1, 3, 1, 5}, true, 1, 3},
      {"both vertical, other lines", {1, 0, 1, 4}, {2, 0, 2, 4}, false, 1, 0},
      {"a point on a segment", {3, 1.5, 3, 1.5}, {0, 0, 4, 2}, true, 3, 1.5},
  };
  for (const Case& c : cases) {
    double x = -99;
    double y = -99;
    const bool hit = SegmentsIntersect(x, y, c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1],
                                       c.b[2], c.b[3]);
    EXPECT_EQ(hit, c.hit) << c.what;
    if (hit) {
      EXPECT_NEAR(x, c.x, 1e-12) << c.what;
      EXPECT_NEAR(y, c.y, 1e-12) << c.what;
    } else {
      EXPECT_EQ(x, c.a[0]) << c.what;  // segment 1's first point
      EXPECT_EQ(y, c.a[1]) << c.what;
    }
  }
}

TEST(Geometry, ClipSegmentToRect) {
  const TIntRect rect{0, 0, 20, 10};
  struct Case {
    const char* what;
    TIntPoint a, b;
    int result;
    TIntPoint clipA, clipB;
  };
  // When both ends lie outside, the clipped points need not keep the direction of the segment: the
  // first row runs left to right, yet its right end is returned first. Callers should not rely on
  // the order.
  const Case cases[] = {
      {"through both sides", {-10, 5}, {30, 5}, 1, {20, 5}, {0, 5}},
      {"beside", {-10, 12}, {30, 15}, 0, {-1, -1}, {-1, -1}},
      {"inside", {2, 2}, {5, 7}, 1, {2, 2}, {5, 7}},
      {"A inside", {10, 5}, {10, 20}, 1, {10, 5}, {10, 10}},
      {"B inside", {-5, 5}, {5, 5}, 1, {0, 5}, {5, 5}},
  };
  for (const Case& c : cases) {
    TIntPoint clipA{-1, -1};
    TIntPoint clipB{-1, -1};
    EXPECT_EQ(ClipSegmentToRect(rect, c.a, c.b, clipA, clipB), c.result) << c.what;
    // Without an intersection the output points are not part of what is checked.
    if (c.result == 0) continue;
    EXPECT_EQ(clipA, c.clipA) << c.what;
    EXPECT_EQ(clipB, c.clipB) << c.what;
  }
  // A segment lying along an edge is clipped to points of that edge, never to its own
  // outside end.
  TIntPoint clipA{-1, -1};
  TIntPoint clipB{-1, -1};
  ASSERT_EQ(ClipSegmentToRect(rect, {-5, 0}, {30, 0}, clipA, clipB), 1);
  // Only membership of the edge is tested, leaving open which point comes first and where on the
  // edge it lies.
  for (TIntPoint p : {clipA, clipB}) {
    EXPECT_EQ(p.Y, 0);
    EXPECT_GE(p.X, 0);
    EXPECT_LE(p.X, 20);
  }
}

TEST(Geometry, PointToRectDistance) {
  struct Case {
    float x, y, dist;
  };
  // Beside an edge one offset counts, past a corner both do: (13, 14) is 3 and 4 away from (10,
  // 10), giving 5. A point inside gives 0.
  for (const Case& c : {Case{5, 5, 0}, Case{5, -3, 3}, Case{12, 5, 2}, Case{13, 14, 5},
                        Case{-3, -4, 5}})
    EXPECT_FLOAT_EQ(PointToRectDistance(0, 10, 0, 10, c.x, c.y), c.dist) << c.x << "," << c.y;
  EXPECT_FLOAT_EQ(PointToRectDistance(10, 0, 10, 0, 13, 14), 5);  // reversed box
}

TEST(Geometry, EllipseRingAndArcHits) {
  // Ellipse with half axes 10 and 5 around (10, 5).
  struct Case {
    double px, py;
    bool hit, inArea;
  };
  // For the box corner, (9.5 / 10)^2 + (4.5 / 5)^2 = 1.71, which is above 1 and so outside the
  // ellipse.
  const Case cases[] = {
      {20, 5, true, true},    // on the outline (right end)
      {10, 0.2, true, true},  // just inside the top edge
      {10, 5, false, true},   // the centre: inside but not on the outline
      {25, 5, false, false},  // outside the box
      {19.5, 9.5, false, false},  // a box corner, outside the ellipse
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      // Starts as the opposite of the expected value, so a call that leaves it unset fails.
      bool inArea = !c.inArea;
      const bool hit = reversed ? EllipseRingHit(inArea, c.px, c.py, 20, 0, 10, 0, 1.0f)
                                : EllipseRingHit(inArea, c.px, c.py, 0, 20, 0, 10, 1.0f);
      EXPECT_EQ(hit, c.hit) << c.px << "," << c.py << (reversed ? " reversed" : "");
      EXPECT_EQ(inArea, c.inArea) << c.px << "," << c.py << (reversed ? " reversed" : "");
    }
  }
  bool inArea = false;
  // The half height is 0.25, smaller than the tolerance, so no interior remains that could count
  // as a miss.
  EXPECT_TRUE(EllipseRingHit(inArea, 10, 5.2, 0, 20, 5, 5.5, 1.0f));  // thin: all outline

  const float pi = std::numbers::pi_v<float>;
  // Right end lies at angle 0, the bottom point (10, 10) at pi/2.
  EXPECT_TRUE(EllipseArcHit(inArea, 10, 10, 0, 20, 0, 10, 1.0f, 0.1f, pi));
  EXPECT_TRUE(inArea);
  // (10, 0) is on the outline, but at angle 3pi/2, beyond the arc's end at pi. The area flag is
  // false as well, so it follows the arc's angles and not just the ellipse.
  EXPECT_FALSE(EllipseArcHit(inArea, 10, 0, 0, 20, 0, 10, 1.0f, 0.1f, pi));
  EXPECT_FALSE(inArea);
  // Angles are brought into one turn first: -3pi/2 is pi/2.
  EXPECT_TRUE(EllipseArcHit(inArea, 0, 5, 0, 20, 0, 10, 1.0f, -1.5f * pi, 1.5f * pi));
}
