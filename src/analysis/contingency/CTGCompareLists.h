// Comparing two contingency lists: the controlling list (the open list, normally the results
// after a change) and the comparison list (normally the results before it). Where each list
// comes from is chosen in the comparison dialog; this file holds that choice, its check
// before anything is loaded, and the set-up that loads the files and pairs the lists. The
// dialog and the contingency analysis form supply the file loaders, so the rules run
// headless.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ky {

class TCTGSet;
class TPowerSystem;

// Where one list comes from: the list open in the contingency analysis form, or a file. The
// filter index is the one chosen with the file; it tells the loader the file's format.
struct TCTGListSource {
  bool FromOpenList = false;
  std::string FileName;
  int FilterIndex = 0;
};

struct TCTGComparisonChoice {
  TCTGListSource Controlling;
  TCTGListSource Comparison;
  // The choices the buttons that use the open list allow (both off without an open list).
  bool OpenListAvailable = false;
};

// The choice a freshly opened dialog shows: the controlling list is the open list when there
// is one, else a file; the comparison list is a file; both file names are empty.
TCTGComparisonChoice InitialComparisonChoice(bool hasOpenList);

// A list's "Browse" button (and its file edit) is usable exactly when the list comes from a
// file.
inline bool ComparisonBrowseEnabled(const TCTGListSource& source) { return !source.FromOpenList; }

// The check made when the dialog closes with OK: the comparison list first, then the
// controlling list; a list loaded from a file needs an existing file. Empty when the choice
// passes, else the message to show (only the first failing list's).
std::u16string CheckComparisonChoice(const TCTGComparisonChoice& choice);

// Loads a contingency file into the case's open list, replacing it; false (with the reason
// in Error) when the file could not be loaded.
using TCTGOpenListLoader =
    std::function<bool(TPowerSystem& ps, const TCTGListSource& source, std::string& error)>;
// Loads a contingency file into a new list of the case, leaving the open list alone; null
// (with the reason in Error) when the file could not be loaded.
using TCTGNewListLoader = std::function<std::unique_ptr<TCTGSet>(TPowerSystem& ps, const TCTGListSource& source,
                                                                 std::string& error)>;

// What OK leads to. With the open list as the comparison list, the open list is copied into
// the comparison set and paired, then the controlling file (when chosen) replaces the open
// list and is paired afresh. With a comparison file, the controlling file (when chosen) is
// loaded first, then the comparison file into a list of its own, which becomes the
// comparison set, paired with the open list. A failed comparison load leaves the open list
// as it was and the comparison set unchanged. False with the reason when a load fails.
bool SetUpContingencyComparison(TPowerSystem& ps, const TCTGComparisonChoice& choice,
                                const TCTGOpenListLoader& loadOpenList, const TCTGNewListLoader& loadNewList,
                                std::string& error);

}  // namespace ky
