// The default drawing sets as object types of the case ("DefDrawArea" ... "DefDrawSubstation"):
// auxiliary files and scripts read and write the process's store through the case's class
// registry.
#pragma once

#include <ostream>
#include <string>

namespace ky {

class TKyGenericDataModel;
class TDefaultDrawingValues;
class TDefaultDrawingSQLValues;

// Adds the twelve types to the case's registry and makes the case's SQL statements write the
// program's sets (later calls do nothing).
void RegisterDefaultDrawingObjectTypes();

// The sets of the store as the case's SQL statements write them.
TDefaultDrawingSQLValues DefaultDrawingSQLValuesOf(const TDefaultDrawingValues& store);

// A banner and one DATA section per kind (3 decimals and 6 digits where a field gives none).
// False with the reason when a section could not be written.
bool WriteDefaultDrawingAux(TKyGenericDataModel& model, std::ostream& out, std::string& errorText);

}  // namespace ky
