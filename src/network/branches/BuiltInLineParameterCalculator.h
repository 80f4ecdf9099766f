// The program's own line-parameter calculator: a line's per-unit R, X, B and its thermal
// rating from a conductor type of the built-in table, the phase spacing that the tower
// configuration text gives, the length and the voltage.
//
// Tower configuration texts: one distance (equilateral) or three distances between the
// phases (A-B, B-C, C-A), separated by blanks or commas, in feet unless followed by "m";
// then optionally "bundle N S": N sub-conductors per phase (2, 3 or 4) at spacing S in the
// same unit. Examples: "25 25 50", "7.6 7.6 15.2 m bundle 2 0.45".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "network/branches/LineParameterCalculator.h"

namespace ky {

struct TConductorData {
  const char* Name;
  double ResistanceOhmPerMile;  // AC, 60 Hz, 50 C
  double GMRFeet;               // geometric mean radius
  double DiameterInches;        // outside diameter
  double AmpacityAmps;          // thermal rating of one conductor
};

// The conductor of a name (case and blanks ignored; "ACSR " before the name allowed).
const TConductorData* FindConductor(std::u16string_view name);
const std::vector<TConductorData>& ConductorTable();

struct TTowerSpacing {
  double Dab = 0, Dbc = 0, Dca = 0;  // feet
  int Bundle = 1;
  double BundleSpacing = 0;  // feet
};
// The spacing of a tower configuration text, or none with the reason in error.
std::optional<TTowerSpacing> ParseTowerConfiguration(std::u16string_view text, std::string& error);

// Series R and X (ohm per mile) and shunt B (siemens per mile) of a conductor at a spacing.
struct TLineConstants {
  double R = 0, X = 0, B = 0;
};
TLineConstants LineConstantsPerMile(const TConductorData& conductor, const TTowerSpacing& spacing,
                                    double frequencyHz = 60);

class TBuiltInLineParameterCalculator final : public ILineParameterCalculator {
 public:
  bool Available() const override { return true; }
  std::optional<TLineParameterResult> Calculate(const TLineParameterRequest& request, std::string& error) override;
};

// Makes the built-in calculator the installed one (program start-up).
void InstallBuiltInLineParameterCalculator();

}  // namespace ky
