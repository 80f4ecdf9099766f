// Merging the two terminals of branches into one bus: the branch's to bus goes into its
// from bus, except for a section of a multi-section line whose to bus is an end bus of that
// line, whose from bus goes into the to bus (so the line keeps its end). The kept bus keeps
// its number and name; the other bus and the branches left between the two are deleted.
#pragma once

#include <vector>

namespace ky {

class TPowerSystem;
class TTRLine;

// Merges the terminals of each branch in turn (pairs whose buses were merged already are
// skipped); buses the case refuses to merge (terminals of DC lines) are left. Answers the
// number of merges made.
int MergeBranchTerminals(TPowerSystem& ps, const std::vector<TTRLine*>& branches);

}  // namespace ky
