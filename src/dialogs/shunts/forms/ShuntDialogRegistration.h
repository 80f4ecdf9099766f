// Start-up registration of the switched shunt dialogs: the grids' "Switched Shunt
// Information" requests open the run-mode dialog on the request's shunt, "Switched Shunt
// Options" the edit-mode one on the shunt, or on a new shunt at the request's bus.
#pragma once

namespace ky {

// Later calls do nothing.
void RegisterSwitchedShuntDialogs();

}  // namespace ky
