// MW x distance of a transfer: for a transfer of a given size along the direction whose
// PTDFs were last calculated, every branch contributes its transfer MW times its length,
// summed into each area's and each zone's MW-distance accumulator. Lengths are the stored
// branch lengths or estimates from the series reactance and nominal kV through a table of
// ohms per unit length by kV.
#pragma once

#include <array>
#include <string>

namespace ky {

class TPowerSystem;
class TTRLine;

struct TMWDistanceLength {
  double KV = 0;
  double Ohms = 0;
};

struct TMWDistanceOptions {
  // An entry is used when its kV equals a branch's nominal kV (at the buses' single precision).
  std::array<TMWDistanceLength, 12> Lengths{};
  // Only branches whose ends lie in different areas (zones) count for areas (zones).
  bool JustTies = false;
  // Internal-flow rules: count only transfer flow adding to the present flow, and deduct
  // transfer flow against it.
  bool OnlyIncreases = false;
  bool DeductReductions = false;
  // Branches whose PTDF (a fraction) does not exceed it at either end are omitted.
  double PTDFCutoff = 0;
  // The dialog's choices of the calculation.
  bool UseEstimates = true;
  bool AlwaysEstimate = false;
  bool SaveEstimates = false;
};

// The program's settings of the tool (the "MW*Distance" section of the settings store keeps
// the length table, the tie and internal-flow rules and the cutoff).
TMWDistanceOptions& KyMWDistanceSettings();

// Reads the twelve table columns (kV and ohms texts; an empty cell is 0): each non-empty cell
// must be a number above 0. False with the message on the first bad cell; the columns read
// before it are stored.
bool ReadLengthAssumptions(const std::array<std::array<std::string, 2>, 12>& cells,
                           std::array<TMWDistanceLength, 12>& table, std::string& message);

// The stored length, or the estimate (0 for different kV at the ends, a negative reactance
// or no table entry). False with the message when an estimate comes out negative or
// undefined. With SaveEstimates the estimate becomes the branch's length.
bool GetMWDistanceLineLength(TTRLine& branch, const TMWDistanceOptions& options, double& length,
                             std::string& message);

// Fills every area's and zone's accumulator for a transfer of SizeMW along the branches'
// present PTDFs. False with the message when a length is refused (the accumulators then
// hold what was summed so far).
bool CalculateMWDistance(TPowerSystem& ps, double sizeMW, const TMWDistanceOptions& options, std::string& message);

// Reads branch lengths from a text file: each non-empty line holds, blank-delimited, the
// from bus number, the to bus number, the circuit and the length; a line that ends before
// the length is skipped, and so is a branch the case does not have. A number that does not
// read refuses the file, naming its line and field; nothing is changed then. The number of
// lengths set; -1 with the reason.
int LoadLineLengthsFile(TPowerSystem& ps, const std::string& fileName, std::string& errorText);

}  // namespace ky
