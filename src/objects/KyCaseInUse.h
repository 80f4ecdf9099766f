// The case in use by a running tool. A run that lets window events go on while it works
// (a transient stability run, a contingency analysis, a curve tracing, a solution of the main
// window ...) holds a TKyCaseInUse for its length; while one lives, every step that would give
// the case up (closing it, a new case, an open that replaces it, reading it anew, leaving the
// program, a script or automation command that does one of these) is refused and changes
// nothing, because the run still works on the case and on its windows. Runs nest: the case is
// in use until the last scope ends.
#pragma once

#include <functional>
#include <string>

namespace ky {

class TKyCaseInUse {
 public:
  TKyCaseInUse();
  ~TKyCaseInUse();
  TKyCaseInUse(const TKyCaseInUse&) = delete;
  TKyCaseInUse& operator=(const TKyCaseInUse&) = delete;
};

// The number of runs that hold the case now.
int KyCaseUseCount();
inline bool KyCaseInUse() { return KyCaseUseCount() > 0; }

// The refusal of a step that would give up the case: false when no run holds it. Otherwise
// true, with the reason in ErrorText; when Tell is set the reason also goes to the user
// through the message sink (a notice, no question: without a user nothing is shown).
bool RefusedWhileCaseInUse(std::string& errorText, bool tell);

// The front end's check whether a window that shows the case waits in a local menu, a modal
// dialog or a chooser it opened: its handler goes on with the window, and so with the case,
// once that ends. While it answers true the case is held as by a run (RefusedWhileCaseInUse
// refuses, with its own reason). Answers the check installed before.
using TKyCaseWindowWaitingCheck = std::function<bool()>;
TKyCaseWindowWaitingCheck SetKyCaseWindowWaitingCheck(TKyCaseWindowWaitingCheck check);

}  // namespace ky
