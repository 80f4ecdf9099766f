// The security-constrained OPF's settings and results as an auxiliary file: "Save As Aux"
// writes the definitions the contingencies need, the settings, the contingencies, the OPF
// options and the run's results; "Load Aux" reads such a file into a case whose contingencies
// and tableau it replaces.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ky {

class IKyLogSink;
class TInjectionGroup;
class TInterface;
class TPowerSystem;

// What "Save As Aux" writes (the settings dialog's boxes).
struct TSCOPFAuxChoices {
  bool ContingencyResults = true;
  // Passed through; no list display settings are written.
  bool ListDisplaySettings = true;
  bool LimitMonitoring = true;
  bool Contingencies = true;
  // The general power flow solution options.
  bool SolutionOptions = true;
  bool Interfaces = true;
  bool InjectionGroups = true;
  bool UnlinkedActions = true;
  // The contingency results' violations of the inactive kinds (those that only record a
  // change or an excluded element).
  bool InactiveViolations = false;
  // Buses named by name and nominal kV rather than by number (the program's key identifier
  // choice of auxiliary files, which the dialog writes back).
  bool BusKeysByName = false;
};

// The interfaces the contingencies name, and the injection groups they name directly or
// through those interfaces, in the case's order.
struct TSCOPFAuxReferences {
  std::vector<TInterface*> Interfaces;
  std::vector<TInjectionGroup*> InjectionGroups;
};
TSCOPFAuxReferences SCOPFAuxReferences(TPowerSystem& ps);

// The dialog's boxes as they open: from the program's settings and what the contingencies
// name (interfaces and injection groups are offered only when named).
struct TSCOPFAuxOffer {
  TSCOPFAuxChoices Choices;
  bool OfferInterfaces = false;
  bool OfferInjectionGroups = false;
  bool OfferUnlinkedActions = false;
};
TSCOPFAuxOffer SCOPFAuxOffer(TPowerSystem& ps);

// Writes, in this order: the injection groups and interfaces the contingencies name (when
// chosen), the limit monitoring settings, the power flow solution options, the contingency
// options and the contingencies with the chosen parts, the OPF options under the banner "THE
// FOLLOWING ARE THE SCOPF OPTIONS.", and the run's results: the candidates
// ("KyLPOPFCTGViol"), the LP variables ("LPVariable") and the tableau rows ("KyLPTabRow").
// False with the reason.
bool WriteSCOPFAux(TPowerSystem& ps, std::ostream& out, const TSCOPFAuxChoices& choices, std::string& errorText);
// The same into a file, replaced whole or not at all.
bool WriteSCOPFAuxFile(TPowerSystem& ps, const std::string& fileName, const TSCOPFAuxChoices& choices,
                       std::string& errorText);

// The LP OPF's options and results (the LP OPF dialog's "Save As Aux"): under the banner "THE
// FOLLOWING THE OPF OPTIONS AND RESULTS." the limit monitoring settings (when asked), the OPF
// options, then the super areas, areas, buses, branches, interfaces and generators with their
// OPF fields, and the solution summary. False with the reason.
bool WriteOPFOptionsAndResults(TPowerSystem& ps, std::ostream& out, bool limitMonitoring, std::string& errorText);
bool WriteOPFOptionsAndResultsFile(TPowerSystem& ps, const std::string& fileName, bool limitMonitoring,
                                   std::string& errorText);
// The solution summary alone (object type "OPFSolutionSummary").
bool WriteOPFSolutionSummaryFile(TPowerSystem& ps, const std::string& fileName, std::string& errorText);

// "Load Aux": the file is read first on a scratch case; a file that cannot be read or is
// malformed is refused with the reason and the case keeps everything. Otherwise the case's
// contingencies go (records, results and run state), the SCOPF tableau is made anew from the
// present case with its controls and key lists, the file is loaded (its scripts run), loaded
// candidates whose row the new tableau lacks lose it, and the candidates are rebuilt from the
// loaded contingencies' results without emptying the list first. The file's LP variables and
// rows (of the run it was saved after) are passed over. The log gets the loader's lines.
bool LoadSCOPFAuxFile(TPowerSystem& ps, const std::string& fileName, IKyLogSink* log, std::string& errorText);

}  // namespace ky
