// The interface grid's file commands without Qt: the NERC book of flowgates read from a CSV
// file or an .xlsx workbook and written to an .xlsx workbook, PROMOD interface files, and
// interface records in the older text format.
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
// nomograms keep theirs), No adds to them. Every open oneline relinks its objects afterwards.
int LoadNERCBook(TPowerSystem& ps, const std::string& fileName, IObjectDialogPort& port);
// Writes the case's interfaces as the book (an .xlsx workbook); false with the message.
bool SendNERCBook(TPowerSystem& ps, const std::string& fileName, IObjectDialogPort& port);
// Reads a PROMOD interface file; false with the message.
bool LoadPROMODInterfaces(TPowerSystem& ps, const std::string& fileName, IObjectDialogPort& port);

// The file filter of the older text format's commands (the second entry is preselected).
inline constexpr const char* KyInterfaceRecordFilter =
    "Text File (*.txt)|*.txt|Auxiliary Files (*.aux)|*.aux|Interface Records (*.inf)|*.inf|All Files (*.*)|*.*";
// Reads interface records of the older text format, or an auxiliary file, into the case
// through the file loader; the records read, -1 when nothing was read (no file chosen, or
// the message said why).
int LoadInterfacesOlderFormat(TPowerSystem& ps, const std::string& fileName, IObjectDialogPort& port);
// Writes the case's interfaces in the older text format, naming buses, areas and zones by
// name or by number; a file with the extension ".inf" (any case) gets plain records without
// header and data markers. The records written (the log says how many, or that none were),
// 0 also when the user kept an existing file, -1 with the message.
int SaveInterfacesOlderFormat(TPowerSystem& ps, const std::string& fileName, bool identifyByName,
                              IObjectDialogPort& port);

}  // namespace ky
