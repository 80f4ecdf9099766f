/*
 * Writes display objects as a shapefile: the geometry as shapes, the data of their linked records
 * as attribute columns. BuildShapefileOfObjects fills the shapefile object in memory in two
 * passes, first shapes and header, then the table, and ExportObjectsToShapefile saves the result.
 * Both passes follow the order of the object list, so shape, record number and table row i + 1
 * belong to the same object. Lengths are summed along the way because the headers must state them.
 */
#include "oneline/geography/ShapefileExport.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "foundation/Geometry.h"
#include "foundation/StringClass.h"
#include "objects/KyObject.h"
#include "objects/SGFieldList.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenObject.h"
#include "oneline/geography/ShapeFile.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Attribute fields: 60 characters of text; numbers wide enough for every value the general
// form with 15 digits gives, so that no number is cut into another.
constexpr std::uint8_t kShapefileExportTextLength = 60;
// The longest text of that form has 22 characters, as in -1.23456789012345e-308: sign, 15 digits,
// point and a five-character exponent.
constexpr std::uint8_t kShapefileExportNumberLength = 24;

// Gives the line that holds an object's vertices: the object itself or the one it draws with. Null
// means that the object is exported as a point.
const TLine* ShapefileExportBody(const TScreenObject& object) {
  if (const auto* line = dynamic_cast<const TLine*>(&object)) return line;
  return dynamic_cast<const TLine*>(object.DrawingLine());
}

std::string ShapefileExportNumber(long double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", static_cast<double>(value));
  return text;
}

}  // namespace

// Returns false only for an empty list, leaving shapeFile untouched. The shapefile object must
// have a table, as it is used below without a test.
bool BuildShapefileOfObjects(const std::vector<TScreenObject*>& objects, const TSGFieldList& fields,
                             bool exportLonLat, const TNWin* window, TShapeFileObject& shapeFile) {
  if (objects.empty()) return false;
  // Only kinds 0 and 2 are converted; 3 makes the coordinates pass through unchanged, as when no
  // window is given.
  const int kind = exportLonLat && window ? window->MapProjection : 3;
  const bool convert = kind == 0 || kind == 2;
  const auto coordinate = [&](double x, double y, double& outX, double& outY) {
    outX = x, outY = y;
    if (!convert) return;
    double lat = 0;
    double lon = 0;
    // Longitude goes to X and latitude to Y, the order shapefiles use. A point that can't be
    // converted becomes 0, 0 rather than being dropped, which keeps the vertex count.
    if (MapXYToLatLon(lat, lon, kind, x, y)) outX = lon, outY = lat;
    else outX = outY = 0;
  };
  shapeFile.Clear();
  shapeFile.FileCode = 9994;
  std::int32_t length = 0;
  bool points = false;
  bool lines = false;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const TScreenObject& object = *objects[i];
    auto shape = std::make_unique<TShapeFileShape>();
    if (const TLine* body = ShapefileExportBody(object)) {
      shape->ShapeType = kShapePolyLine;
      shape->Parts = {0};
      for (const TLinePoint& vertex : body->Vertices) {
        double x = 0;
        double y = 0;
        coordinate(vertex.X, vertex.Y, x, y);
        // The box must start at the first vertex: its fields begin at 0, so vertices at x 5 and 7
        // would otherwise give an Xmin of 0.
        if (shape->X.empty()) shape->Xmin = shape->Xmax = x, shape->Ymin = shape->Ymax = y;
        shape->Xmin = std::min(shape->Xmin, x), shape->Xmax = std::max(shape->Xmax, x);
        shape->Ymin = std::min(shape->Ymin, y), shape->Ymax = std::max(shape->Ymax, y);
        shape->X.push_back(x);
        shape->Y.push_back(y);
      }
      lines = true;
    } else {
      shape->ShapeType = kShapePoint;
      double x = 0;
      double y = 0;
      coordinate(object.GetX(), object.GetY(), x, y);
      shape->X = {x};
      shape->Y = {y};
      shape->Xmin = shape->Xmax = x, shape->Ymin = shape->Ymax = y;
      points = true;
    }
    shape->ContentLength = shape->ComputedContentLength();
    shape->RecordNumber = static_cast<std::int32_t>(i) + 1;
    shapeFile.ShapeType = shape->ShapeType;
    // The file's box starts from the first shape for the same reason, then grows with each further
    // one.
    if (i == 0) {
      shapeFile.Xmin = shape->Xmin, shapeFile.Xmax = shape->Xmax;
      shapeFile.Ymin = shape->Ymin, shapeFile.Ymax = shape->Ymax;
    } else {
      shapeFile.Xmin = std::min(shapeFile.Xmin, shape->Xmin), shapeFile.Xmax = std::max(shapeFile.Xmax, shape->Xmax);
      shapeFile.Ymin = std::min(shapeFile.Ymin, shape->Ymin), shapeFile.Ymax = std::max(shapeFile.Ymax, shape->Ymax);
    }
    // Lengths count 16-bit words. Each record adds 4 for its 8-byte header, and the 100-byte file
    // header adds 50 after the loop. One point with 10 words of content gives 64.
    length += shape->ContentLength + 4;
    shapeFile.AddShape(std::move(shape));
  }
  shapeFile.FileLength = length + 50;
  if (points && lines)
    AddMessageToLog(UTF8ToWide("The shapefile holds points and polylines under the shape type " +
                               ShapeTypeName(shapeFile.ShapeType) + " of its last object"),
                    false);

  TdBaseTableObject& table = *shapeFile.Table();
  const std::time_t now = std::time(nullptr);
  std::tm date{};
  localtime_r(&now, &date);
  table.Version = 3;
  // tm_year counts from 1900, so 2024 is stored as 124; tm_mon counts from 0 and needs the 1
  // added.
  table.UpdateYear = static_cast<std::uint8_t>(date.tm_year);
  table.UpdateMonth = static_cast<std::uint8_t>(date.tm_mon + 1);
  table.UpdateDay = static_cast<std::uint8_t>(date.tm_mday);
  table.RecordCount = static_cast<std::int32_t>(objects.size());
  table.Terminator = 0x0D;
  TdBaseFieldDescriptor id;
  id.Name = "id field";
  id.FieldType = 'C';
  id.FieldLength = kShapefileExportTextLength;
  for (std::size_t i = 0; i < objects.size(); ++i) id.Values.push_back(std::to_string(i + 1));
  table.Fields.push_back(std::move(id));

  const TScreenObject& first = *objects.front();
  // The first object decides for the whole list: its link class provides the column headers, and
  // without one the table holds just the id field.
  const TKyObjectClass* recordClass = first.GetLinkObjectClass();
  bool withFields = recordClass != nullptr;
  // For supplemental links one object with a linked record is enough to write the columns; with
  // none they are left out.
  if (withFields && first.IsSupplementalDataLink())
    withFields = std::any_of(objects.begin(), objects.end(), [](const TScreenObject* o) { return o->GetLinkedObject(); });
  // The 1 is the deletion flag byte that starts each dBase record; the rest is the id field.
  std::int32_t recordLength = 1 + kShapefileExportTextLength;
  if (withFields) {
    for (const TSGFieldTypeBusLoc& entry : fields.Items()) {
      TdBaseFieldDescriptor field;
      field.Name = WideToUTF8(recordClass->SGGetColHeader(entry.FieldType, entry.Location, nullptr));
      field.FieldType = 'C';
      field.FieldLength = kShapefileExportTextLength;
      // Clamped before the cast, since a byte would wrap: 300 would become 44.
      const auto width = static_cast<std::uint8_t>(std::clamp(entry.Width, 0, 255));
      const auto decimals = static_cast<std::uint8_t>(std::clamp(entry.Decimals, 0, 255));
      for (const TScreenObject* object : objects) {
        const TKyObject* record = object->GetLinkedObject();
        // An object without a record still adds an empty value, so that later values stay in the
        // rows of their own objects.
        if (!record) {
          field.Values.emplace_back();
          continue;
        }
        bool numeric = false;
        const long double value = record->SGGetValue(entry.FieldType, entry.Location, 0, numeric);
        if (numeric) {
          field.Values.push_back(ShapefileExportNumber(value));
          field.FieldType = 'N';
          field.FieldLength = kShapefileExportNumberLength;
          // Eight decimals are declared when the entry asks for none; the value's text keeps its
          // 15 digits either way.
          field.DecimalCount = static_cast<std::uint8_t>(entry.Decimals > 0 ? decimals : 8);
        } else {
          field.Values.push_back(record->SGGetField(entry.FieldType, entry.Location, width, decimals));
          field.FieldType = 'C';
          field.FieldLength = kShapefileExportTextLength;
          field.DecimalCount = 0;
        }
      }
      recordLength += field.FieldLength;
      table.Fields.push_back(std::move(field));
    }
  }
  table.FieldCount = static_cast<std::int32_t>(table.Fields.size());
  // A dBase header has 32 bytes, 32 more for each field and a terminator byte: three fields give
  // 129.
  table.HeaderLength = static_cast<std::int16_t>(32 * table.FieldCount + 33);
  table.RecordLength = static_cast<std::int16_t>(recordLength);
  return true;
}

bool ExportObjectsToShapefile(const std::vector<TScreenObject*>& objects, const TSGFieldList& fields,
                              const std::string& fileName, bool exportLonLat, const TNWin* window,
                              std::string& errorText) {
  TShapeFileObject shapeFile(true);
  // An empty list counts as success: nothing is written and errorText stays as it was.
  if (!BuildShapefileOfObjects(objects, fields, exportLonLat, window, shapeFile)) return true;
  return shapeFile.SaveToFile(fileName, errorText);
}

}  // namespace ky
