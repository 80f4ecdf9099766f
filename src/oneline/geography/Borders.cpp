/*
 * Turns a border file into TLine objects of a window. InsertBorderFile first has ReadBorderFile
 * read and check the whole file, then names, styles, projects and adds one line per polyline, so a
 * refused file leaves the window unchanged. ReadBorderFile picks the binary or the text parser by
 * coordinate kind, and both deliver geographic points latitude first, as the projection step
 * expects. The caller's set of upper-cased names grows with each line added, which keeps names
 * unique over several files. The lists at the end are fixed tables of the borders on offer.
 */
#include "oneline/geography/Borders.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>

#include "foundation/FileStringList.h"
#include "foundation/Geometry.h"
#include "objects/KyObjectText.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenLayer.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/geography/DBaseTable.h"

namespace ky {

namespace {

// Uses memcpy because the counts and reals need not be aligned in the buffer; they are taken in
// the machine's own byte order. An empty file is accepted and gives no polylines.
bool BordersParseBinary(std::string_view data, const std::string& fileName, std::vector<TBorderPolyline>& out,
                        std::string& errorText) {
  std::size_t at = 0;
  while (at + 4 <= data.size()) {
    std::int32_t n = 0;
    std::memcpy(&n, data.data() + at, 4);
    at += 4;
    if (n <= 0) return true;
    // Checked before the reserve and the reads, so a bad count can neither ask for huge memory nor
    // read past the data. With 20 bytes left, two vertices of 8 bytes fit and a count of 3 is
    // refused.
    if (static_cast<std::size_t>(n) > (data.size() - at) / 8) {
      errorText = fileName + ": polyline " + std::to_string(out.size() + 1) + " counts " + std::to_string(n) +
                  " vertices; the file holds " + std::to_string((data.size() - at) / 8);
      return false;
    }
    TBorderPolyline line;
    line.Points.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
      float lat = 0;
      float lon = 0;
      std::memcpy(&lat, data.data() + at, 4);
      std::memcpy(&lon, data.data() + at + 4, 4);
      at += 8;
      line.Points.emplace_back(lat, lon);
    }
    out.push_back(std::move(line));
  }
  // One to three bytes are left over when a count is cut short. A file that stops right after a
  // polyline passes, so the closing zero count is optional.
  if (at != data.size()) {
    errorText = fileName + ": the file ends inside the count of polyline " + std::to_string(out.size() + 1);
    return false;
  }
  return true;
}

bool BordersParseText(const std::string& fileName, bool lonLat, std::vector<TBorderPolyline>& out,
                      std::string& errorText) {
  std::ifstream in(fileName);
  SkipByteOrderMark(in);
  std::string line;
  int lineNumber = 1;
  if (!std::getline(in, line)) return true;
  while (std::getline(in, line)) {
    ++lineNumber;
    std::istringstream count(line);
    long n = 0;
    // A blank line where a count belongs ends the file, as a count of 0 does; other text there is
    // an error.
    if (!(count >> n)) {
      if (TrimCopy(line).empty()) return true;
      errorText = fileName + ", line " + std::to_string(lineNumber) + ": no vertex count";
      return false;
    }
    if (n <= 0) return true;
    TBorderPolyline polyline;
    for (long i = 0; i < n; ++i) {
      if (!std::getline(in, line)) {
        errorText = fileName + ": the file ends inside polyline " + std::to_string(out.size() + 1);
        return false;
      }
      ++lineNumber;
      // Commas become blanks, so "-87.5,33.1" and "-87.5 33.1" read alike; with lonLat set both
      // are stored as (33.1, -87.5). Anything after the second number is ignored.
      for (char& c : line)
        if (c == ',') c = ' ';
      std::istringstream values(line);
      double a = 0;
      double b = 0;
      if (!(values >> a >> b)) {
        errorText = fileName + ", line " + std::to_string(lineNumber) + ": no two numbers";
        return false;
      }
      // Longitude then latitude, or x then y.
      polyline.Points.emplace_back(lonLat ? std::make_pair(b, a) : std::make_pair(a, b));
    }
    out.push_back(std::move(polyline));
  }
  return true;
}

}  // namespace

// The list is emptied first, but after a failure it can still hold the polylines read before the
// fault, so use it only when the answer is true.
bool ReadBorderFile(const std::string& fileName, int coordinateKind, std::vector<TBorderPolyline>& polylines,
                    std::string& errorText) {
  polylines.clear();
  if (coordinateKind == KyBorderBinaryLatLon) {
    std::string data;
    if (!ReadGeographyFileBytes(fileName, data, errorText)) return false;
    return BordersParseBinary(data, fileName, polylines, errorText);
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) {
    errorText = "Cannot find file " + fileName;
    return false;
  }
  return BordersParseText(fileName, coordinateKind == KyBorderTextLonLat, polylines, errorText);
}

// The names pass through the same UpperTrim as the lookup in InsertBorderFile; the two must stay
// alike or a taken name would go unnoticed.
std::set<std::string> BorderLineNames(const TNWin& window) {
  std::set<std::string> names;
  window.Objects().ForEach([&names](TScreenObject* o) {
    if (dynamic_cast<TLine*>(o)) names.insert(UpperTrim(o->AuxiliaryID));
  });
  return names;
}

int InsertBorderFile(TNWin& window, const std::string& fileName, int coordinateKind, int projectionKind,
                     const TBorderLineOptions& options, std::set<std::string>& lineNames, std::string& errorText) {
  std::vector<TBorderPolyline> polylines;
  if (!ReadBorderFile(fileName, coordinateKind, polylines, errorText)) return -1;
  TScreenLayer* layer = window.LayerByNameOrDefault(options.LayerName);
  const std::string base = std::filesystem::path(fileName).stem().string();
  const int kind = projectionKind == 2 ? 2 : 0;
  const bool project = coordinateKind != KyBorderTextXY;
  int added = 0;
  for (const TBorderPolyline& polyline : polylines) {
    auto* line = window.AddObject(std::make_unique<TLine>(&window, KyObjectModeIdle, 0, 1, 0));
    // The defaults come first so that the options set below override them.
    KyDefaultDrawingValues().ApplyDefaults(*line, 0);
    // The search restarts at 1 for each polyline and fills gaps: with US_AL_1 and US_AL_3 taken,
    // the next lines become US_AL_2, US_AL_4 and US_AL_5.
    int number = 1;
    while (lineNames.count(UpperTrim(base + "_" + std::to_string(number)))) ++number;
    const std::string name = base + "_" + std::to_string(number);
    lineNames.insert(UpperTrim(name));
    line->AuxiliaryID = name;
    line->PutData(KyFieldTypeSOImmobile, options.Immobile ? "YES" : "NO");
    line->Thickness = static_cast<std::int16_t>(options.Thickness);
    line->Color = options.LineColor;
    line->PutData(KyFieldTypeSOFillColor, std::to_string(options.FillColor));
    line->StackLevel = options.StackLevel;
    if (layer) line->SetLayer(0, layer);
    for (const auto& [a, b] : polyline.Points) {
      double x = a;
      double y = b;
      if (project) {
        x = 0, y = 0;
        // A refused vertex is left out and its neighbours are joined directly; the line itself
        // stays and is still counted.
        if (!LatLonToMapXY(x, y, kind, a, b)) continue;
      }
      line->Vertices.push_back({x, y});
    }
    line->SetPokeRegion();
    ++added;
  }
  return added;
}

// Sorted by the two-letter code, not by the name, so Arkansas (AR) precedes Arizona (AZ). Holds 48
// states and DC; Alaska and Hawaii are not among them. The list is built on the first call and the
// reference stays valid afterwards.
const std::vector<std::string>& BorderStateEntries() {
  static const std::vector<std::string> entries = {
      "AL - Alabama",       "AR - Arkansas",       "AZ - Arizona",        "CA - California",    "CO - Colorado",
      "CT - Connecticut",   "DC - Dist of Columbia", "DE - Delaware",     "FL - Florida",       "GA - Georgia",
      "IA - Iowa",          "ID - Idaho",          "IL - Illinois",       "IN - Indiana",       "KS - Kansas",
      "KY - Kentucky",      "LA - Louisiana",      "MA - Massachusetts",  "MD - Maryland",      "ME - Maine",
      "MI - Michigan",      "MN - Minnesota",      "MO - Missouri",       "MS - Mississippi",   "MT - Montana",
      "NC - North Carolina", "ND - North Dakota",  "NE - Nebraska",       "NH - New Hampshire", "NJ - New Jersey",
      "NM - New Mexico",    "NV - Nevada",         "NY - New York",       "OH - Ohio",          "OK - Oklahoma",
      "OR - Oregon",        "PA - Pennsylvania",   "RI - Rhode Island",   "SC - South Carolina", "SD - South Dakota",
      "TN - Tennessee",     "TX - Texas",          "UT - Utah",           "VA - Virginia",      "VT - Vermont",
      "WA - Washington",    "WI - Wisconsin",      "WV - West Virginia",  "WY - Wyoming"};
  return entries;
}

const std::vector<std::string>& BorderProvinceEntries() {
  static const std::vector<std::string> entries = {"Alberta",      "British Columbia",     "Manitoba",
                                                   "New Brunswick", "Newfoundland",        "Northwest Territories",
                                                   "Nova Scotia",  "Ontario",              "Prince Edward Island",
                                                   "Quebec",       "Saskatchewan",         "Yukon Territory"};
  return entries;
}

const std::vector<std::string>& BorderRegionEntries() {
  static const std::vector<std::string> entries = {"Mexico Central America", "Greenland", "South America", "Europe",
                                                   "Australia and Oceania",  "Africa",    "Asia"};
  return entries;
}

}  // namespace ky
