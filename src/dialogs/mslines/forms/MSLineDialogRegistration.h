// Start-up registration of the multi-section line dialog: the requests for "Multi-Section
// Line Options" and "Multi-Section Line Information" open it, the dummy-bus renumbering request
// its dialog; the multi-section line records window is registered as a case information display.
#pragma once

namespace ky {

// Later calls do nothing.
void RegisterMSLineDialogs();

}  // namespace ky
