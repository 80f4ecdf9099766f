// Model refinement for voltage studies: in chosen areas and zones, LTC transformers with a
// narrow regulation band get fixed taps, voltage-controlling switched shunts with a narrow
// band become fixed, and in-service units with a narrow reactive range go off AVR. Texts are
// looked up under the caption section "FixVoltModel".
#pragma once

#include <string>
#include <vector>

namespace ky {

class TArea;
class TPowerSystem;
class TZone;

// Tap and shunt bandwidths in per unit of voltage, the reactive bandwidth in Mvar. True when
// at least one element changed; Message tells what was done (or why nothing was), shown too
// when ShowMessage is set. A branch counts by either terminal bus's area or zone, a shunt by
// its bus's, a unit by its own area (else its bus's) and its bus's zone.
bool RefineVoltageModel(TPowerSystem& ps, const std::vector<const TArea*>& areas,
                        const std::vector<const TZone*>& zones, bool fixTaps, bool fixShunts,
                        bool offAVR, float tapBandwidth, float shuntBandwidth, float qBandwidth,
                        bool showMessage, std::string& message);

}  // namespace ky
