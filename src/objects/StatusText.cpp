#include "objects/StatusText.h"

#include <string>
#include <utility>

#include "objects/PutDataRefusals.h"

namespace ky {

namespace {

TKyStatusTextMapper gMapper = nullptr;

}  // namespace

TKyStatusTextMapper SetStatusTextMapper(TKyStatusTextMapper mapper) { return std::exchange(gMapper, mapper); }

bool StatusTextIsClosed(std::string_view text) {
  // Blanks around the text never mattered to the readers that pass it.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (gMapper) return gMapper(text) == "Closed";
  if (text.empty()) return false;
  switch (text.front()) {
    case 'T': case 't': case 'Y': case 'y': case 'C': case 'c': case '1': return true;
    default: return false;
  }
}

bool StatusTextIsKnown(std::string_view text) {
  if (StatusTextIsClosed(text)) return true;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (text.empty()) return false;
  // A word of the standard rule is a status also where an installed mapping reads it
  // otherwise.
  switch (text.front()) {
    case 'F': case 'f': case 'N': case 'n': case 'O': case 'o': case '0':
    case 'T': case 't': case 'Y': case 'y': case 'C': case 'c': case '1': return true;
    default: return false;
  }
}

bool TakesYesNoText(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (!text.empty()) switch (text.front()) {
      case 'F': case 'f': case 'N': case 'n': case 'O': case 'o': case '0':
      case 'T': case 't': case 'Y': case 'y': case 'C': case 'c': case '1': return true;
      default: break;
    }
  NoteKyValueRefusal(KyYesNoWordsReason);
  return false;
}

bool TakesStatusText(std::string_view text) {
  if (StatusTextIsKnown(text)) return true;
  NoteKyValueRefusal(KyStatusWordsReason);
  return false;
}

}  // namespace ky
