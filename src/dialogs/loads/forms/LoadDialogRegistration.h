// Start-up registration of the load dialogs: the grids' and onelines' requests for "Load
// Options" open the edit-mode dialog, those for "Load Information" (Run mode) the run-mode
// dialog.
#pragma once

namespace ky {

// Later calls do nothing.
void RegisterLoadDialogs();

}  // namespace ky
