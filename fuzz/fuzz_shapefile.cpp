// Shapefiles: the first byte picks the main file (.shp; when it reads, its shapes are also
// projected as the shapefile dialog does) or its dBase table (.dbf; every record, or the one
// record the second byte names). The index file (.shx) is only ever written.
#include <array>

#include "case/OPFSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/geography/DBaseTable.h"
#include "oneline/geography/ShapeFile.h"

KY_FUZZ_KINDS(shapefile, "shapes", "dBase table")

KY_FUZZ_TARGET(shapefile) {
  using namespace ky;
  fuzz::Initialise();
  if (size < 2) return 0;
  const std::string_view bytes = fuzz::Text(data + 2, size - 2);
  std::string error;
  if (data[0] % 2 == 0) {
    TShapeFileObject shapes;
    if (!ParseShapeFile(bytes, "input.shp", shapes, error)) return 0;
    fuzz::Reached("shapes");
    static const std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
    TKyForm form(std::array<float, 4>{0, 100, 0, 100}, ps.get());
    ConvertShapesToProjection(data[1] % 2 == 0 ? 0 : 2, form, shapes);
  } else {
    TdBaseTableObject table("input.dbf");
    if (ParseDBaseTable(bytes, "input.dbf", table, data[1] % 4, error)) fuzz::Reached("dBase table");
  }
  return 0;
}
