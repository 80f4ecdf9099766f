// The question asked before an auxiliary or text file is written over an existing one.
#pragma once

#include <optional>
#include <string>

namespace ky {

// For a file that exists: Overwrite (false), Append (true) or Cancel (none); without a user
// (automation mode) the file is overwritten. A file that does not exist is written (false).
std::optional<bool> KyAskAppendToExisting(const std::string& fileName);

}  // namespace ky
