// The temporary copy of a case diagram that is saved while the consolidated case is the one
// shown: the diagram read again over the consolidated case, its bus references moved to
// the buses that hold them there, the lines that lost their branch drawn as plain lines and
// the breakers that lost theirs left out.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ky {

class TKyForm;
class TKyGenericDataModel;

// The copy of the diagram (its file name with "_Consolidated" by the current model, the
// same folder): written whole in the current format with case version 230 and read into a
// new window over the consolidated case; every bus number of the full case (the diagram's
// case) becomes the number of the primary bus of its superbus (its own outside one); every
// AC line symbol that links to no branch then becomes a background line of its vertices,
// colour and thickness in the middle stack level; unlinked breaker symbols go. Null, with
// the reason, when the diagram does not write or the copy does not read. The window is made
// by MakeWindow (a plain case diagram without one), so that the front end's copy saves as its
// windows do.
using TKyCaseWindowMaker = std::function<std::unique_ptr<TKyForm>(TKyGenericDataModel* caseModel)>;
std::unique_ptr<TKyForm> CreateConsolidatedOnelineCopy(TKyForm& oneline, TKyGenericDataModel* consolidatedCase,
                                                       std::string* errorText = nullptr,
                                                       const TKyCaseWindowMaker& makeWindow = {});

}  // namespace ky
