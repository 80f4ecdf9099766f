// Whether an entered status text (a grid cell, an auxiliary file, a script) means closed. The
// grids' status mapping decides once the program has installed it; before that, and in the
// library's own tests, a text whose first character is T, Y, C or 1 (either case) is closed,
// any other text open, as the standard mapping has it. Blanks around the text are ignored.
#pragma once

#include <string>
#include <string_view>

namespace ky {

// The mapping of a text to "Closed" or "Open".
using TKyStatusTextMapper = std::string (*)(std::string_view text);
// Answers the mapper it replaces (null: the standard rule).
TKyStatusTextMapper SetStatusTextMapper(TKyStatusTextMapper mapper);
bool StatusTextIsClosed(std::string_view text);
// Whether the text is a status at all: one that means closed, or one whose first character is
// one of the standard rule's (T, Y, C, 1; F, N, O, 0; either case); another word ("Ajar"),
// and a blank, is none, and a field that takes a status refuses it.
bool StatusTextIsKnown(std::string_view text);
// What a status field's setter asks of a text: true when it is a status (StatusTextIsKnown);
// otherwise the refusal's reason is noted (NoteKyValueRefusal) and the answer is false, so
// that the field keeps its status and the caller names why.
bool TakesStatusText(std::string_view text);
// The reason a status field gives for a text that is none.
inline constexpr const char* KyStatusWordsReason = "a status is \"Open\" or \"Closed\"";
// What a yes-or-no field's setter asks of a text: true when it is one (its first character
// one of T, Y, C, 1 for yes or F, N, O, 0 for no, either case, as TextToBoolean reads it);
// otherwise the refusal's reason is noted and the answer is false.
bool TakesYesNoText(std::string_view text);
inline constexpr const char* KyYesNoWordsReason = "the field takes \"YES\" or \"NO\"";

}  // namespace ky
