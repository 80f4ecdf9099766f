// The older text data files of generators that the generator grid exports and imports: the
// cost data (kind 2) and the reactive capability curves (kind 1).
//
// The file is the plain older format, or (Tagged) the same records between the header and
// data tags:
//
//   <HEADER>                       (tagged only)
//   GENERATOR COST DATA            (or GENERATOR REACTIVE CAPABILITY CURVES)
//   </HEADER>
//   <DATA>
//   BY NUMBER                      (or BY NAME: buses are named in single quotes)
//   <bus> '<id>' <values>          (one line per generator)
//   </DATA>
//
// Cost data values: the cost model (CUBIC, LINEAR or NONE), fixed cost, fuel cost, the four
// cubic coefficients, the number of bid points and per point MW and price. Capability
// values: the number of points and per point MW, minimum Mvar and maximum Mvar. Powers are in
// MW and Mvar; every number is written so that reading it back gives the stored value. Lines
// starting with "//" are comments.
#pragma once

#include <string>
#include <unordered_set>

namespace ky {

class TBus;
class TPowerSystem;

inline constexpr int KyGenTextCapabilityCurves = 1;
inline constexpr int KyGenTextCostData = 2;

// The data name of a kind ("generator cost data", "generator reactive capability curves").
std::string KyGenTextDataName(int kind);

// Writes the generators of the case (only those at the listed buses when Buses is given) in
// the older format of the kind; buses by number or by name. The number of generators
// written; -1 with the reason when the file was not written.
int WriteGenTextData(const std::string& fileName, const TPowerSystem& ps, int kind, bool byName, bool tagged,
                     const std::unordered_set<const TBus*>* buses, std::string& errorText);
// Reads a file of the kind into the case's generators; a line naming no generator of the
// case, or with a value that is no number, is refused with its line number, the case left as
// it was. The number of generators read; -1 with the reason on failure.
int ReadGenTextData(const std::string& fileName, TPowerSystem& ps, int kind, std::string& errorText);

}  // namespace ky
