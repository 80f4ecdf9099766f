// Contingencies written as an auxiliary file: the contingency and limit monitoring options
// when asked, then the global actions, the blocks and the contingencies as DATA sections with
// their SUBDATA blocks (actions, and with results the violations, what occurred and the
// monitoring exceptions), or with the actions as DATA rows of their own.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace ky {

class TCtgRec;
class TPowerSystem;

struct TCTGAuxWriteChoices {
  bool Options = true;          // the contingency and limit monitoring options
  bool Results = true;          // the violations and what occurred of each contingency
  bool SolutionOptions = true;  // each contingency's solution option overrides
  // Only these contingencies, in this order (null: every contingency of the list).
  const std::vector<TCtgRec*>* Records = nullptr;
  // How the file names buses and elements, in its sections and in the contingencies'
  // actions (0 numbers, 1 names and nominal kV, 2 labels); none: as the settings stand.
  std::optional<int> KeyIdentifier;
  // The actions as DATA rows of their own types (ContingencyElement, CTGElementBlockElement,
  // GlobalContingencyActionsElement) after the sections of their records, in place of the
  // records' action blocks; a record with an action that has make-up power sources keeps
  // its block.
  bool ActionsAsRows = false;
};

bool WriteContingencyAux(TPowerSystem& ps, std::ostream& out, const TCTGAuxWriteChoices& choices,
                         std::string& errorText);
// The same into a file (replaced whole or not at all).
bool WriteContingencyAuxFile(TPowerSystem& ps, const std::string& fileName, const TCTGAuxWriteChoices& choices,
                             std::string& errorText);

}  // namespace ky
