// The older sequence-data records of fault analysis (record kind 12 of the auxiliary file
// loader, the fault form's "Korvanto v5-7 Sequence Data"): the generators', loads',
// branches' and switched shunts' sequence values and the mutual couplings, one record a
// line, in a file that is, unless written plain,
//
//   <HEADER>
//   SEQUENCE DATA
//   </HEADER>
//   <DATA>
//   GEN    bus 'ID' R+ X+ R- X- R0 X0 Rn Xn grounded
//   LOAD   bus G- B- G0 B0
//   BRANCH from to 'circuit' R0 X0 B0 Gfrom Bfrom Gto Bto configuration Rgfrom Xgfrom Rgto Xgto open0
//   SSHUNT bus G0 blocks B0(1) .. B0(blocks)
//   MUTIMP from1 to1 'circuit1' from2 to2 'circuit2' R X start1 end1 start2 end2
//   </DATA>
//
// Values per unit on the system base; Rn + jXn is a generator's neutral grounding impedance,
// grounded and open0 (open in the zero sequence) are YES or NO, a switched shunt has at most
// 8 blocks, and the ranges of a coupling are fractions of its two lines. IDs and circuits
// stand in single quotes (an inner quote doubled). Blank lines and "//" comments are
// skipped. See docs/AUX_FORMAT.md.
#pragma once

#include <iosfwd>
#include <string>

namespace ky {

class IKyLogSink;
class TPowerSystem;

inline constexpr int KyOlderTextSequenceData = 12;

// Reads the records into the case's sequence data (a record replaces the element's data, a
// coupling the coupling of the same two lines, else it is added). A line that cannot be read (a garbled number names its field), names a
// bus, generator, branch or switched shunt the case does not have, or a file of another
// kind is refused naming the file and the line, and then nothing changes. The number of
// records read; -1 with the reason.
int ReadOlderSequenceData(const std::string& fileName, TPowerSystem& ps, std::string& errorText);

// Writes the case's sequence data that the elements hold of their own (and every coupling)
// as records; tagged unless plain. The number of records.
int WriteOlderSequenceData(const TPowerSystem& ps, std::ostream& out, bool plain);

// The fault form's load of the older form: the file through the auxiliary file loader with
// record kind 12 (so that a file in the auxiliary form reads too), replacing the sequence
// data, which are put back as they were when the file cannot be read.
bool LoadOlderSequenceDataFile(TPowerSystem& ps, const std::string& fileName, std::string& errorText,
                               IKyLogSink* log);

// The fault form's save of the older form: an existing file asks Overwrite (Yes), Append
// (No) or Cancel; written through a temporary file (the file is left as it was when the
// write fails, with the reason).
enum class TOlderSequenceSave { Written, Cancelled, Failed };
TOlderSequenceSave SaveOlderSequenceDataFile(const TPowerSystem& ps, const std::string& fileName,
                                             std::string& errorText);

// Lets the auxiliary file loader read files of record kind 12.
void InstallOlderSequenceDataReader();

}  // namespace ky
