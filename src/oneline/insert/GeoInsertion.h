// Bus and substation symbols placed on a case diagram from geographic data: a location file
// (number, longitude, latitude or number, x, y after one header line) or the latitude and
// longitude stored with the records. Longitude and latitude go through the map projection;
// buses that share one spot are spread by a small graph layout, substations by a 3 x 3
// pattern (at random beyond nine). Optionally the lines between them follow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class TKyForm;
class TPowerSystem;

struct TObjectWithGeo {
  std::int32_t Number = 0;
  double Y = 0;  // latitude or y
  double X = 0;  // longitude or x
};

// The lines after the first: "number, value, value" (fields end at a comma or the line's
// end; blanks and tabs are skipped; what follows the third field is ignored). A line whose
// number is not a whole number or whose values are no numbers is refused naming file, line
// and field.
bool ReadGeoLocationFile(const std::string& fileName, std::vector<TObjectWithGeo>& locations, std::string& errorText);

struct TGeoInsertionRequest {
  enum class TSource { File, Records, SubstationRecords };
  TSource Source = TSource::File;
  std::string FileName;
  bool FileHasLonLat = true;  // false: the file holds x, y
  int Projection = 0;         // 0 simple conic, 2 Mercator
  bool OnlyNotShown = true;
  bool InsertLines = false;
};

struct TGeoInsertionResult {
  int Symbols = 0;
  int Lines = 0;
  bool Failed = false;  // the file was missing or refused; nothing was inserted
  std::string ErrorText;
};

// The automatic insertion on the window, as one undo step. The window's projection becomes
// 3 for x, y files, else the request's.
TGeoInsertionResult InsertObjectsFromGeography(TKyForm& window, bool substations, const TGeoInsertionRequest& request);

// Gives the buses of every substation with a position coordinates around it: the buses fan
// out by a layout inside a radius (a third of the nearest neighbouring substation's
// distance, 2 to 10 map units), pulled toward their neighbours' substations; substations of
// more than 400 buses place them at random inside the radius. Repeatable (fixed seeds).
void CalcBusCoordinatesFromSubstations(TPowerSystem& ps, int projection);

// The great-circle distance between two points given as latitude and longitude texts (plain
// degrees or d:m:s with N/S, E/W): "   nnn.nn mi" (or " km"), or "Error in input data" when a
// text does not parse or lies outside +-90 / +-180.
std::string GreatCircleDistanceText(const std::string& lat1, const std::string& lon1, const std::string& lat2,
                                    const std::string& lon2, bool miles);
// The latitude, longitude and datum (the projection's name) of the buses and substations
// whose symbols the window shows, from the symbols' positions through the projection
// (0 "Simple Conic", 2 "Mercator"); the window takes the projection. Answers how many
// elements were set; other kinds do nothing.
int PopulateLonLatFromDisplay(TKyForm& window, int projection);

}  // namespace ky
