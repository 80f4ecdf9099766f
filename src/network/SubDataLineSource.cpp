/*
 * Hands out the statements of a SUBDATA block, passing over blank and comment lines.
 */
#include "network/SubDataLineSource.h"

#include "objects/KyObjectText.h"

namespace ky {

bool TSubDataLineList::ReadStatement(std::string& line) {
  while (position_ < lines_.size()) {
    const std::string& candidate = lines_[position_++];
    const std::string trimmed = TrimCopy(candidate);
    if (trimmed.empty() || trimmed.rfind("//", 0) == 0) continue;
    line = candidate;
    return true;
  }
  return false;
}

bool IsSubDataEndLine(const std::string& trimmedLine) {
  // The tag is ten characters long, so text after it is ignored.
  return UpperTrim(trimmedLine.substr(0, 10)) == "</SUBDATA>";
}

}  // namespace ky
