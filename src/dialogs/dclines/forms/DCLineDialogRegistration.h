// Start-up registration of the DC line dialogs: the grids' and diagrams' requests for
// "DC Transmission Line Options" and "Multi-Terminal DC Record" open their dialogs.
#pragma once

namespace ky {

// Later calls do nothing.
void RegisterDCLineDialogs();

}  // namespace ky
