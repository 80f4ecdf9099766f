// A splitter whose panes keep their shares of its length when it is resized: the shares the
// user last dragged them to, or the given ones while a pane has no length of its own (before
// the first drag, or after one that closed a pane).
#pragma once

#include <vector>

class QSplitter;

namespace ky {

// Shares: one positive number a pane, in pane order (only their ratio counts).
void KeepSplitterShares(QSplitter& splitter, std::vector<int> shares);

}  // namespace ky
