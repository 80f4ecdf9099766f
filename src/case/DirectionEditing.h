// Saving a direction as the direction dialog does: a name the case has edits that
// direction; a new name appends one.
#pragma once

#include <string>

namespace ky {

class TPowerSystem;
class TKyObject;
class TDirection;

// Source and sink null stand for the slack. NumberText is read as a whole number (0 when it
// is not one). Null with the message when the name is empty or source and sink are the same.
TDirection* SaveDirection(TPowerSystem& ps, const std::string& name, const std::string& numberText,
                          TKyObject* source, TKyObject* sink, bool include, std::string& message);

}  // namespace ky
