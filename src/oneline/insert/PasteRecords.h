// Pasting copied case symbols with their records: the records the copy carries (buses with
// their areas and zones, loads, switched shunts, generators, branches) go into the window's
// case first, then the copied objects, whose device symbols take the devices' new bus
// numbers and IDs. The whole records list is read before anything changes: a list that
// cannot be read changes nothing.
#pragma once

#include <string>

namespace ky {

class TKyForm;
class TKyStream;

// Pastes Count objects of the objects stream (and the records stream, when given) into the
// window; Absolute keeps the copied positions, else the copy goes to the last click. Without
// records the objects alone are pasted. False, naming the fault, when the records cannot be
// read (nothing changed) or no object was pasted.
bool PasteIntoOneline(TKyForm& window, TKyStream& objects, int count, TKyStream* records, bool absolute,
                      std::string* errorText);

}  // namespace ky
