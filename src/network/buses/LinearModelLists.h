// The open windows of linear cost or benefit models: while one is open, generators and loads
// offer their bid point fields (GenBidMW, GenBidMWHR) in caption lists too.
#pragma once

namespace ky {

int KyOpenLinearModelLists();
// Each window adds 1 when it opens and subtracts 1 when it goes.
void KyChangeOpenLinearModelLists(int delta);

}  // namespace ky
