/*
 * Turns a position into page texts and typed texts back into edits. ShownGeography remembers each
 * text in Loaded, and ReadGeographyEdits compares against it, so showing must come before reading.
 */
#include "dialogs/GeographyEntries.h"

#include <cmath>

#include "foundation/Geometry.h"
#include "foundation/StringClass.h"

namespace ky {

TGeographyTexts ShownGeography(double latitude, double longitude, const std::string& datum, TLoadedTexts& loaded) {
  TGeographyTexts t;
  // A NaN fails this comparison as well and leaves the text blank.
  if (std::fabs(latitude) <= 90) t.Latitude = TrimBlank(FormatCoordinate(latitude));
  if (std::fabs(longitude) <= 180) t.Longitude = TrimBlank(FormatCoordinate(longitude));
  t.Datum = datum;
  // Blank texts are remembered too, so an out-of-range coordinate left alone is not taken for an
  // edit.
  loaded.Remember(kGeographyControls[0], t.Latitude);
  loaded.Remember(kGeographyControls[1], t.Longitude);
  loaded.Remember(kGeographyControls[2], t.Datum);
  return t;
}

void PutGeographyTexts(double latitude, double longitude, const std::string& datum, TControlTexts& texts,
                       TLoadedTexts& loaded) {
  const TGeographyTexts t = ShownGeography(latitude, longitude, datum, loaded);
  texts.insert(texts.end(), {{kGeographyControls[0], t.Latitude},
                             {kGeographyControls[1], t.Longitude},
                             {kGeographyControls[2], t.Datum}});
}

TGeographyEdits ReadGeographyEdits(const TGeographyTexts& typed, bool pageShown, const TLoadedTexts& loaded) {
  TGeographyEdits e;
  if (!pageShown) return e;
  double value = 0;
  // An edited text that does not parse leaves the optional empty, and ApplyGeographyEdits then
  // keeps the element's old coordinate.
  if (loaded.Edited(kGeographyControls[0], typed.Latitude) && ParseLatitudeText(typed.Latitude, false, value))
    e.Latitude = value;
  if (loaded.Edited(kGeographyControls[1], typed.Longitude) && ParseLongitudeText(typed.Longitude, false, value))
    e.Longitude = value;
  if (loaded.Edited(kGeographyControls[2], typed.Datum)) e.Datum = typed.Datum;
  return e;
}

}  // namespace ky
