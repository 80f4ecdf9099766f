// A oneline's display objects written as a shapefile with its index and attribute table:
// objects with a line body become one-part polylines, the others points; the table holds a
// running "id field" and the chosen fields of the linked records.
#pragma once

#include <string>
#include <vector>

namespace ky {

class TNWin;
class TScreenObject;
class TSGFieldList;
class TShapeFileObject;

// The shapefile model of the objects (coordinates as x/y, or longitude/latitude in degrees
// through the window's projection); false when the list is empty.
bool BuildShapefileOfObjects(const std::vector<TScreenObject*>& objects, const TSGFieldList& fields,
                             bool exportLonLat, const TNWin* window, TShapeFileObject& shapeFile);
// Builds and writes the .shp, .dbf and .shx. Nothing is written for an empty list (true).
bool ExportObjectsToShapefile(const std::vector<TScreenObject*>& objects, const TSGFieldList& fields,
                              const std::string& fileName, bool exportLonLat, const TNWin* window,
                              std::string& errorText);

}  // namespace ky
