// Choosing the external system: the bus field External and the groups' External flag that
// follows their buses, the star buses of three-winding transformers, marking a bus with its
// neighbours by branch steps, and the bus list file of study buses.
#pragma once

#include <string>
#include <vector>

namespace ky {

class TBus;
class TPowerSystem;

// Makes the star bus of every three-winding transformer with an external winding bus
// external, until nothing changes.
void SpreadExternalToStarBuses(TPowerSystem& ps);

// Each area and zone (only the kinds asked for): External when every bus of it is external,
// Study when none is (and when it has no buses); unchanged when its buses differ.
void RecomputeGroupExternalFlags(TPowerSystem& ps, bool areas = true, bool zones = true);

// Sets the bus's External field and, while Tiers is above the tier mark a bus keeps, that of
// its neighbours over AC branches up to Tiers branch steps. Marks holds one tier mark per
// bus slot (0 = none) and is cleared by the caller before each selection command.
void MarkBusTiers(TPowerSystem& ps, std::vector<float>& marks, bool external, TBus* bus, int tiers);

// The bus list file: one bus number per line (the rest of a line ignored). Loading makes
// every bus external and each listed bus that exists study; false with the reason when the
// file cannot be read (nothing changes then). Saving writes every study bus's number.
bool LoadStudyBusFile(TPowerSystem& ps, const std::string& fileName, std::string& error);
bool SaveStudyBusFile(const TPowerSystem& ps, const std::string& fileName, std::string& error);

// Gathers the fixed shunts of buses joined by closed zero-impedance branches (|R| and |X|
// below Threshold, no charging): walking depth first from each bus not yet reached (in bus
// order), every reached bus whose |G| or |B| exceeds Above (per unit) gives its shunt to the
// bus the walk started from and keeps none; when the two lie in different areas, the
// reached bus's MW (G V^2) moves from the starting bus's area's unspecified interchange to
// its own. Answers the number of shunts moved.
int MergeBusShuntsAcrossZeroImpedance(TPowerSystem& ps, double threshold, double above);

}  // namespace ky
