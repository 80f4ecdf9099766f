// Start-up registration of the zone, super area, substation and bus hub dialogs: the grids'
// requests for "Zone Information", "Zone Options", "Super Area Information", "Substation
// Design" and "Bus Hub Dialog" open them (the bus hub dialog at the request's list position).
#pragma once

namespace ky {

// Later calls do nothing.
void RegisterZoneDialogs();

}  // namespace ky
