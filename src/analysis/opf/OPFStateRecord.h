// The OPF state record of the native case file: what a solved OPF keeps with the case so that
// it is there again when the case is opened — the status text, the control array, the stored
// dispatch of units and loads, the bus data keys, the must-include list and the
// security-constrained OPF's candidates.
//
// Layout (little-endian; "text" a 16-bit length and its bytes):
//   header flags (byte: 1 tableau, 2 candidates, 3-6 always set, 7 file version above 87),
//   a reserved byte, the record version (int32: 6 for file versions from 190, 5 from 165, 4
//   from 118, else 3), the status text, the control array in its stream form of the record
//   version; with flag 1 the tableau (never written: a case is saved without its tableau);
//   with flag 6 the priced rows (integer vector with count); bus records ended by index 0;
//   with flag 3 the dispatch records (units, loads, regulators, each list ended by 0); with
//   flag 4 the control key list, the bus data keys and the must-include list; with flag 2 the
//   candidates; with flag 5 the sensitivity caches ended by 0.
#pragma once

#include <string>

namespace ky {

class TKyStream;
class TPowerSystem;

// The record version a file version holds.
int KyOPFStateRecordVersion(int fileVersion);
// Writes the record of the case's OPF state. False when the stream refuses bytes.
bool KyOPFWriteStateRecord(TKyStream& stream, TPowerSystem& ps, int fileVersion);
// Reads a record into the case's OPF state (made when missing). Parts whose element the case
// does not hold are read past. False with the reason for a short or damaged record.
bool KyOPFReadStateRecord(TKyStream& stream, TPowerSystem& ps, int fileVersion, std::string* errorText);

// Registers the record as the native case file's OPF state block (written when the OPF
// option to save the tableau in the case file is set and the case holds an OPF state).
void RegisterOPFFileServices();

}  // namespace ky
