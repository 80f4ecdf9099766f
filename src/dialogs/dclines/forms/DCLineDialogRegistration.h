// Start-up registration of the DC line dialogs: the grids' and diagrams' requests for
// "DC Transmission Line Options" and "Multi-Terminal DC Record" open their dialogs. A request
// for a DC line whose ID holds the title of one of the dialog's pages ("OPF") opens on it.
#pragma once

namespace ky {

// Later calls do nothing.
void RegisterDCLineDialogs();

}  // namespace ky
