// Study transactions from the tie lines: every study transaction of the case goes, then each
// pair of areas joined by tie lines (in area table order) gets one transaction "1" whose MW
// is the first area's export over those ties (with the DC approximation when the case uses
// it). Its mirror in the second area carries the negated MW.
#pragma once

namespace ky {

class TPowerSystem;

// The number of transactions inserted (pairs of areas).
int AutoInsertTieLineTransactions(TPowerSystem& ps);

}  // namespace ky
