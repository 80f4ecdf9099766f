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

// Each area and zone: External when every bus of it is external, Study when none is (and
// when it has no buses); unchanged when its buses differ.
void RecomputeGroupExternalFlags(TPowerSystem& ps);

// Sets the bus's External field and, while Tiers is above the tier mark a bus keeps, that of
// its neighbours over AC branches up to Tiers branch steps. Marks holds one tier mark per
// bus slot (0 = none) and is cleared by the caller before each selection command.
void MarkBusTiers(TPowerSystem& ps, std::vector<float>& marks, bool external, TBus* bus, int tiers);

// The bus list file: one bus number per line (the rest of a line ignored). Loading makes
// every bus external and each listed bus that exists study; false with the reason when the
// file cannot be read (nothing changes then). Saving writes every study bus's number.
bool LoadStudyBusFile(TPowerSystem& ps, const std::string& fileName, std::string& error);
bool SaveStudyBusFile(const TPowerSystem& ps, const std::string& fileName, std::string& error);

}  // namespace ky
