#include "dialogs/GeographyEntries.h"

#include <cmath>

#include "foundation/Geometry.h"
#include "foundation/StringClass.h"

namespace ky {

void PutGeographyTexts(double latitude, double longitude, const std::string& datum, TControlTexts& texts,
                       TLoadedTexts& loaded) {
  const std::string shown[3] = {std::fabs(latitude) <= 90 ? TrimBlank(FormatCoordinate(latitude)) : std::string(),
                                std::fabs(longitude) <= 180 ? TrimBlank(FormatCoordinate(longitude)) : std::string(),
                                datum};
  for (int k = 0; k < 3; ++k) {
    loaded.Remember(kGeographyControls[k], shown[k]);
    texts.emplace_back(kGeographyControls[k], shown[k]);
  }
}

TGeographyEdits ReadGeographyEdits(const TGeographyTexts& typed, bool pageShown, const TLoadedTexts& loaded) {
  TGeographyEdits e;
  if (!pageShown) return e;
  double value = 0;
  if (loaded.Edited(kGeographyControls[0], typed.Latitude) && ParseLatitudeText(typed.Latitude, false, value))
    e.Latitude = value;
  if (loaded.Edited(kGeographyControls[1], typed.Longitude) && ParseLongitudeText(typed.Longitude, false, value))
    e.Longitude = value;
  if (loaded.Edited(kGeographyControls[2], typed.Datum)) e.Datum = typed.Datum;
  return e;
}

}  // namespace ky
