// The post-contingency candidates of the security-constrained OPF as an object type of the
// case ("KyLPOPFCTGViol"): auxiliary files list, find and make them by their key (contingency
// name, category and element), and read and write their stored sensitivities as the SUBDATA
// blocks OPFControlSense, OPFBusSenseP and OPFBusSenseQ. The variables and rows of the LP the
// OPF last built are the types "LPVariable", "LPTabRow" and "KyLPTabRow", found by their key
// fields (never made); the variables' cost segments are their SUBDATA block
// LPVariableCostSegment.
#pragma once

#include <string>
#include <vector>

namespace ky {

class IKyLogSink;
class TSubDataLineSource;
struct TKyOPFCTGViolation;
class TKyObjectClass;

// Adds the types to the case's registry and their SUBDATA blocks to the auxiliary files, and
// heads the LP variables' trace value columns by the OPF tableau's trace, once (later calls
// do nothing).
void RegisterSCOPFObjectTypes();

// The lines of one SUBDATA block of a candidate ("<SUBDATA type>", the column comment, one
// value per line, "</SUBDATA>"); none when the candidate holds no vector of that type.
std::vector<std::string> WriteCTGViolSubData(const TKyOPFCTGViolation& v, const TKyObjectClass& cls, char delimiter,
                                             int indent);
// Reads the block's lines up to "</SUBDATA>" into the vector of that type (replaced whole);
// a line whose first token is no number is logged and passed over.
bool ReadCTGViolSubData(TKyOPFCTGViolation& v, const TKyObjectClass& cls, TSubDataLineSource& source, IKyLogSink* log);

}  // namespace ky
