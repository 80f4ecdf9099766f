// Start-up registration of the zone and super area dialogs: the grids' requests for "Zone
// Information", "Zone Options" and "Super Area Information" open them.
#pragma once

namespace ky {

// Later calls do nothing.
void RegisterZoneDialogs();

}  // namespace ky
