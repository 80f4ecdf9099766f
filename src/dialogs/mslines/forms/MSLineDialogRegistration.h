// Start-up registration of the multi-section line dialog: the requests for "Multi-Section
// Line Options" and "Multi-Section Line Information" open it.
#pragma once

namespace ky {

// Later calls do nothing.
void RegisterMSLineDialogs();

}  // namespace ky
