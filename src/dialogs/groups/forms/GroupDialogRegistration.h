// Start-up registration of the area, owner and study transaction dialogs: the grids' and
// window events' requests for "Area Dialog" (at the request's area slot), "Owner Dialog" (at
// the request's owner index) and "Transaction Dialog" (an existing transaction, or a new one
// between the two areas of the request's records under its ID) open them.
#pragma once

namespace ky {

// Later calls do nothing.
void RegisterGroupDialogs();

}  // namespace ky
