// Start-up registration of the bus dialogs: the grids' "Bus Options" requests open the
// edit-mode dialog on the request's bus, or on a new bus when the request carries none;
// "Bus Information" requests open the run-mode dialog on the request's bus.
#pragma once

namespace ky {

// Later calls do nothing.
void RegisterBusDialogs();

}  // namespace ky
