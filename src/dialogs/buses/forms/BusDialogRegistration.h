// Start-up registration of the edit-mode bus dialog: the grids' "Bus Options" requests open
// it on the request's bus, or on a new bus when the request carries none.
#pragma once

namespace ky {

// Later calls do nothing.
void RegisterBusDialogs();

}  // namespace ky
