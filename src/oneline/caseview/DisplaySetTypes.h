// The diagrams' named sets as object types of the case: the select-by-criteria sets
// ("SelectByCriteriaSet"), the shapefile export descriptions ("ShapefileExportDescription"),
// each with its four SUBDATA blocks, and the case's display option sets ("KyFormOptions"). A
// record of an auxiliary file finds or makes the set of its name. An option set's fields are
// reached by their variable names and its pie size and colour entries travel as
// "PieSizeColorOptions" SUBDATA blocks; the transient current-display set is removed when its
// section ends.
#pragma once

namespace ky {

class TKyFormOptions;
class TKyObject;
class TKyObjectClass;

const TKyObjectClass& DisplayOptionSetClass();
// The object that stands for the set in the case's records (kept while the program runs).
TKyObject& DisplayOptionSetObject(TKyFormOptions& set);

// Adds the types to the case's registry with their SUBDATA blocks (start-up; repeated calls
// change nothing).
void RegisterDisplaySetObjectTypes();

}  // namespace ky
