// Geography files: the first byte picks a border file (binary latitude/longitude, text x/y
// or text longitude/latitude; read, then added to a case oneline in either projection) or a
// bus location file.
#include <array>
#include <set>

#include "case/OPFSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/geography/Borders.h"
#include "oneline/insert/GeoInsertion.h"

namespace {

constexpr const char* kGeographyKinds[] = {"binary latitude/longitude borders", "x/y borders",
                                           "longitude/latitude borders", "bus locations"};

}  // namespace

KY_FUZZ_KIND_TABLE(geography, kGeographyKinds)

KY_FUZZ_TARGET(geography) {
  using namespace ky;
  fuzz::Initialise();
  if (size < 1) return 0;
  const std::string file = fuzz::WriteScratchFile("input.bor", fuzz::Text(data + 1, size - 1));
  std::string error;
  const int pick = data[0] % 7;
  if (pick == 6) {
    std::vector<TObjectWithGeo> locations;
    if (ReadGeoLocationFile(file, locations, error) && !locations.empty()) fuzz::Reached(kGeographyKinds[3]);
    return 0;
  }
  static constexpr std::array<int, 3> kKinds{KyBorderBinaryLatLon, KyBorderTextXY, KyBorderTextLonLat};
  static const std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  TKyForm form(std::array<float, 4>{0, 100, 0, 100}, ps.get());
  std::set<std::string> names;
  if (InsertBorderFile(form, file, kKinds[static_cast<std::size_t>(pick % 3)], pick < 3 ? 0 : 2, TBorderLineOptions{},
                       names, error) > 0)
    fuzz::Reached(kGeographyKinds[pick % 3]);
  return 0;
}
