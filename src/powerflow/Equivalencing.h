// Equivalents of the external system (the buses marked External): the engine that replaces
// the external network by equivalent lines, shunts and injections at the buses that stay,
// the equivalencing pass around it, and the deletion of the external system. The design of
// the engine is written down in docs/EQUIVALENCING.md.
#pragma once

#include <string>

namespace ky {

class TPowerSystem;

// What one run of the engine made.
struct TEquivalentSummary {
  int BusesRemoved = 0;
  int EquivalentLines = 0;     // new or widened lines of the equivalent's circuit
  int LinesLeftOut = 0;        // above the impedance limit, kept as injections
  int ShuntsChanged = 0;       // buses whose fixed shunt (or shunt load) took a part
  int InjectionsChanged = 0;   // buses given an equivalent injection load
};

// The engine. At the case's present voltages, the loads of the external buses become part of
// their fixed shunts and the external buses are eliminated from the Y-bus (Kron
// reduction); the differences between the reduced matrix and the matrix of what
// stays become lines of circuit LineID between retained buses (a line whose impedance
// magnitude exceeds MaxLineImpedance is left out and its present flow becomes constant-power
// load at its two ends) and fixed shunts (as constant-power loads with ConvertShuntsToLoads),
// and the external injections (their generation) carried to the boundary become constant-power loads of ID
// LineID. Then the external system is removed. At the present operating point the retained
// buses see exactly the currents they saw before, so a solved case stays solved.
TEquivalentSummary ReduceExternalSystem(TPowerSystem& ps, bool convertShuntsToLoads, double maxLineImpedance,
                                        const std::string& lineID);

// The equivalencing pass of the case under the equivalencing options (generator
// retention, radial removal, branch terminal retention, remote regulation, empty groups,
// interchange). False with the reason in Error when the solution uses the DC approximation;
// the case is then unchanged. Afterwards the open onelines of the case free their objects
// whose records went (RemoveFromOnelines) or every open oneline relinks its objects.
bool BuildEquivalent(TPowerSystem& ps, bool removeFromOnelines, std::string& error);

// Deletes every external bus with its equipment (regulation into the external system goes
// to the devices' own buses); empty groups go with the option DeleteEmptyBusGroups.
// The onelines as after BuildEquivalent. Answers the number of buses deleted.
int DeleteExternalSystem(TPowerSystem& ps, bool removeFromOnelines);

}  // namespace ky
