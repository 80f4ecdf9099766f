// The interface grid's file commands without Qt: the NERC book of flowgates read from a CSV
// file or an .xlsx workbook and written to an .xlsx workbook, and PROMOD interface files.
// The widgets choose the file; an empty name (a cancelled file dialog) does nothing.
// Questions and messages go through the port; counts and results go to the log.
#pragma once

#include <string>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TPowerSystem;

// Reads the book into the case; the number of flowgates loaded, -1 when nothing was read
// (no file chosen, a missing file or the older .xls form refused, a read that failed; the
// message said why). Before reading, when the case has interfaces besides the nomograms'
// segment interfaces, the user is asked whether to delete them: Yes deletes those (the
// nomograms keep theirs), No adds to them.
int LoadNERCBook(TPowerSystem& ps, const std::string& fileName, IObjectDialogPort& port);
// Writes the case's interfaces as the book (an .xlsx workbook); false with the message.
bool SendNERCBook(TPowerSystem& ps, const std::string& fileName, IObjectDialogPort& port);
// Reads a PROMOD interface file; false with the message.
bool LoadPROMODInterfaces(TPowerSystem& ps, const std::string& fileName, IObjectDialogPort& port);

}  // namespace ky
