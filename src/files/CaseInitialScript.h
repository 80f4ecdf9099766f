// The case's initial event script: event-script lines kept with the case in its options
// block ("INITIALSCRIPT") and run when the case is read, the events due at time 0 at once and
// the rest left in the case's chain for the simulation. Like the case's options it is
// process-wide and follows the case last read.
#pragma once

#include <functional>
#include <string>

namespace ky {

class TPowerSystem;

// The script text of the open case ("" for none).
const std::string& CaseInitialScript();
void SetCaseInitialScript(std::string text);

// What runs a case's initial script once the case was read (set by the simulation at
// start-up; without one the text is only kept).
using TInitialScriptHandler = std::function<void(TPowerSystem& ownerCase, const std::string& text)>;
void SetInitialScriptHandler(TInitialScriptHandler handler);
// Runs the handler on the text (nothing for an empty text).
void RunCaseInitialScript(TPowerSystem& ownerCase, const std::string& text);

}  // namespace ky
