// Start-up registration of the generator dialogs: the grids' and onelines' requests for
// "Generator Options" open the edit-mode dialog, those for "Generator Information" (Run mode)
// the run-mode dialog, which hands its changes to the main window's event sender.
#pragma once

namespace ky {

// Later calls do nothing.
void RegisterGenDialogs();

}  // namespace ky
