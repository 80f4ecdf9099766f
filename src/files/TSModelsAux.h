// The auxiliary-file save of a family's dynamic model records: a DATA section per model
// type of the family, in the family's class order, of the records given.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "case/TransientModelClasses.h"

namespace ky {

class TKyObject;
class TPowerSystem;

// For every class of the group in its order, the given records of exactly that class (in
// the order given) as one DATA section; a type without records writes nothing. False with
// the reason.
bool WriteTSModelsAux(std::ostream& out, TPowerSystem& ps, TTSModelClassGroup group,
                      const std::vector<TKyObject*>& records, std::string& errorText);

}  // namespace ky
