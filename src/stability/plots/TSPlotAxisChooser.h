// The front end's chooser of a stability sub-plot's axis variable, apart from the plot
// classes so that the window layer installs it without them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ky {

// The multiple-choice chooser: the index chosen among the texts (shown in their order, no
// caption and no explanation), -1 when none. Without one nobody is asked and nothing is
// chosen.
using TTSChooseAxisVariableHook = std::function<int(const std::vector<std::string>& choices)>;
void SetTSChooseAxisVariableHook(TTSChooseAxisVariableHook hook);

}  // namespace ky
