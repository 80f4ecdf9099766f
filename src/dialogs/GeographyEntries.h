// The "Geography" page of the object dialogs without Qt: latitude and longitude as the page
// shows them (blank when outside +-90 or +-180 degrees) and the edits it writes back (a
// coordinate only when its text reads as one: plain degrees, or degrees, minutes and
// seconds with N, S, E or W).
#pragma once

#include <optional>
#include <string>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

// The controls of the page.
inline constexpr const char* kGeographyControls[3] = {"txtLatitude", "txtLongitude", "txtDatum"};

struct TGeographyTexts {
  std::string Latitude, Longitude, Datum;
};

// The texts shown for a position (width 15, 12 decimals), each remembered in Loaded.
TGeographyTexts ShownGeography(double latitude, double longitude, const std::string& datum, TLoadedTexts& loaded);
// The same appended to Texts.
void PutGeographyTexts(double latitude, double longitude, const std::string& datum, TControlTexts& texts,
                       TLoadedTexts& loaded);

// What the typed texts change: an edited coordinate that reads as one, an edited datum;
// nothing while the page is hidden.
struct TGeographyEdits {
  std::optional<double> Latitude, Longitude;
  std::optional<std::string> Datum;
  bool Any() const { return Latitude || Longitude || Datum; }
};
TGeographyEdits ReadGeographyEdits(const TGeographyTexts& typed, bool pageShown, const TLoadedTexts& loaded);

// Writes the edits into an element with a position (a bus, a substation); whether any was made.
template <class TElement>
bool ApplyGeographyEdits(TElement& element, const TGeographyEdits& edits) {
  if (edits.Latitude) element.SetLatitude(*edits.Latitude);
  if (edits.Longitude) element.SetLongitude(*edits.Longitude);
  if (edits.Datum) element.SetDatum(*edits.Datum);
  return edits.Any();
}

}  // namespace ky
