// Case templates (.kyt): the settings of a case without its elements, so that other cases
// can take them. A template is an auxiliary file of the case's option objects (solution,
// environment, simulation, limit monitoring and every tool's options); applying it loads
// those settings into the present case.
#pragma once

#include <string>

namespace ky {

class TPowerSystem;

// Registers the template writer with the save dispatcher (file type 1).
void RegisterCaseTemplateFiles();
// Loads the template's settings into the case; false with the reason.
bool ApplyTemplateFile(const std::string& fileName, TPowerSystem& ps, std::string& errorText);

}  // namespace ky
