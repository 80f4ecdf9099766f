// Geographic borders drawn on a diagram as background polylines: the binary border files
// (.bor: a vertex count, then latitude and longitude pairs as 32-bit reals, repeated; a count
// of 0 or less ends the file) and the user's text files (a header line, then a vertex count
// line and that many "longitude latitude" or "x y" lines, repeated). Each polyline is named
// after its file ("US_AL_1", "US_AL_2", ...: its auxiliary ID) with the first number not yet
// taken.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace ky {

class TNWin;

struct TBorderPolyline {
  std::vector<std::pair<double, double>> Points;  // (latitude, longitude) or (x, y)
};

// Coordinate kinds of a border file.
inline constexpr int KyBorderBinaryLatLon = 0;
inline constexpr int KyBorderTextXY = 2;
inline constexpr int KyBorderTextLonLat = 3;

// The polylines of a file. False, naming file and polyline, when a count does not fit the
// bytes or a text line holds no numbers: nothing of a damaged file is drawn.
bool ReadBorderFile(const std::string& fileName, int coordinateKind, std::vector<TBorderPolyline>& polylines,
                    std::string& errorText);

struct TBorderLineOptions {
  bool Immobile = true;
  std::int32_t Thickness = 1;
  std::int32_t LineColor = 0;
  std::int32_t FillColor = -1;  // -1: no fill
  std::int16_t StackLevel = -1;
  std::string LayerName = "Borders";
};

// Adds the file's polylines to the window (projection kind 2 Mercator, else the simple
// conic, for latitude/longitude files; vertices the projection refuses are passed over).
// LineNames holds the upper-cased names taken so far and receives the new ones. Answers the
// number of lines added; -1 (with the reason) when the file is refused.
int InsertBorderFile(TNWin& window, const std::string& fileName, int coordinateKind, int projectionKind,
                     const TBorderLineOptions& options, std::set<std::string>& lineNames, std::string& errorText);

// The upper-cased names of the window's lines (the names border lines must not repeat).
std::set<std::string> BorderLineNames(const TNWin& window);

// The library's file names: "US_" + code (+ "_COUNTIES"), "US_Alaska", "US_Hawaii", "CA_" +
// province, world regions, each with ".bor".
const std::vector<std::string>& BorderStateEntries();     // "AL - Alabama", ... (49)
const std::vector<std::string>& BorderProvinceEntries();  // 12
const std::vector<std::string>& BorderRegionEntries();    // 7

}  // namespace ky
