// Start-up registration of the branch dialogs: the grids' and diagrams' requests for
// "Branch Options" open the edit-mode branch dialog.
#pragma once

namespace ky {

// Later calls do nothing.
void RegisterBranchDialogs();

}  // namespace ky
