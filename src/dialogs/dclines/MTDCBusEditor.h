// The multi-terminal DC bus dialog's data without Qt: the texts of a DC bus of a record (or
// of a new one) and the save that writes them back into the record.
#pragma once

#include <string>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TMTDCBus;
class TMultiTerminalDC;
class TPowerSystem;

// The longest DC bus name kept.
inline constexpr std::size_t KyMTDCBusNameLength = 8;

// The texts of the dialog; the form's control names beside.
struct TMTDCBusEntries {
  std::string Number, Name, ACBus = "0";     // DCNum, DCName, ACNum
  std::string AreaNum, AreaName, ZoneNum, ZoneName;  // AreaNum, AreaName, ZoneNum, ZoneName
  std::string GroundR, DCVolt;               // GroundR, DCVolt (shown only)
};

// The number a new DC bus of the record takes: one above the last; past 32766 the first gap
// after the first run of consecutive numbers; 0 when the 16-bit range holds no free number.
int NextMTDCBusNumber(const TMultiTerminalDC& record);

// The record's DC bus whose trimmed name is the trimmed text, case ignored; null when none.
TMTDCBus* FindMTDCBusByName(const TMultiTerminalDC& record, const std::string& text);

// The texts of the bus (null: a new bus).
TMTDCBusEntries LoadMTDCBusEntries(const TPowerSystem& ps, const TMultiTerminalDC& record, const TMTDCBus* bus);

// Writes the entries: the bus with the number typed is changed, or a new one is made and the
// buses sorted by number. Shown is the number of the bus the dialog showed (0 for a new
// one): its number is not changed here, and an edit of it is refused aloud. A garbled
// number, a new bus on an AC bus another DC bus has, and a full range are refused through
// the port and change nothing. Answers whether the entries were taken.
bool SaveMTDCBusEntries(TPowerSystem& ps, TMultiTerminalDC& record, int shown, const TMTDCBusEntries& entries,
                        IObjectDialogPort& port);

}  // namespace ky
