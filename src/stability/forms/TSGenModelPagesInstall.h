// Installs the generator's dynamic-model pages as the "Stability" tab of the generator
// dialogs, the load's as that of the load dialogs and the DC line's converter model page as
// that of the DC line dialog (start-up calls it with the other front-end hooks).
#pragma once

namespace ky {

void RegisterGenStabilityPages();

}  // namespace ky
