// Installs the generator's dynamic-model pages as the "Stability" tab of the generator
// dialogs, and the load's as that of the load dialogs (start-up calls it with the other
// front-end hooks).
#pragma once

namespace ky {

void RegisterGenStabilityPages();

}  // namespace ky
