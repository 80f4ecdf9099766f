// The multi-terminal DC record dialog's data without Qt: the texts of a record, the new
// record of an Insert, the save of its mode and status, and the controlling converter.
#pragma once

#include <string>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TMTDCBus;
class TMTDCConverter;
class TMTDCLine;
class TMultiTerminalDC;
class TPowerSystem;

// The texts and choices of the dialog; the form's control names beside.
struct TMTDCRecordEntries {
  std::string Number;                          // RecordNum
  std::string DCBuses, Converters, DCLines;    // NumDCBuses, NumConv, NumDCLines (shown only)
  int Mode = 0;                                // ControlMode: 0 blocked, 1 power, 2 current
  std::string ControlConverter = "0";          // ControlConv: AC bus number of the converter
  int Status = 1;                              // StatusRG: 0 open, 1 closed
};

TMTDCRecordEntries LoadMTDCRecordEntries(const TMultiTerminalDC& record);

// A new closed, blocked record without parts, numbered one above the case's last record,
// appended to the case.
TMultiTerminalDC* InsertMTDCRecord(TPowerSystem& ps);

// The 0-based place of the record in the case's list; -1 when the case does not hold it.
int MTDCRecordIndex(const TPowerSystem& ps, const TMultiTerminalDC* record);

// Writes the mode and the status where they differ from those shown when they were
// entered; answers whether anything changed (the case is then marked modified).
bool SaveMTDCRecordEntries(TPowerSystem& ps, TMultiTerminalDC& record, const TMTDCRecordEntries& entries,
                           int enteredMode, int enteredStatus);

// The converter at the AC bus numbered in the text controls the record from now on; a
// number that names no converter of the record is told through the port and changes
// nothing.
bool SetMTDCControlConverter(TPowerSystem& ps, TMultiTerminalDC& record, const std::string& text,
                             IObjectDialogPort& port);

// The message of a record number that names no record.
std::u16string MTDCRecordMissingText(const std::string& typed);

// ---- The part grids' commands ----

enum class TMTDCPartKind { Bus, Converter, Line };
// Insert is offered for buses always, for converters when the record has a DC bus and for
// lines when it has two.
bool MTDCInsertAllowed(const TMultiTerminalDC& record, TMTDCPartKind kind);

// Deleting a DC bus takes with it the converter at its AC bus and every DC line touching it;
// deleting a converter unlinks the DC bus at its AC bus. When the controlling converter goes,
// the remaining converter at the lowest AC bus number controls (none when none is left).
// False when the record does not hold the part.
bool DeleteMTDCBus(TPowerSystem& ps, TMultiTerminalDC& record, const TMTDCBus* bus);
bool DeleteMTDCConverter(TPowerSystem& ps, TMultiTerminalDC& record, const TMTDCConverter* converter);
bool DeleteMTDCLine(TPowerSystem& ps, TMultiTerminalDC& record, const TMTDCLine* line);

}  // namespace ky
