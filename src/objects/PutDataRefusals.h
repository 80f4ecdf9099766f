// Applying a record's values with the refusals noted: what a file reader needs to report the
// values an object would not take.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TKyObject;
class TSGFieldList;

// TKyObject::PutDataFromLists, which it runs; with Refused, the positions (in Values) of the
// fields that could be entered and refused their value are added to it, and with Reasons
// (made as long as Values) the reason each setter noted at its position (NoteKyValueRefusal:
// also a setter that kept its value without saying it refused; empty when it noted none).
bool KyPutDataFromListsNotingRefusals(TKyObject& object, const TSGFieldList& list,
                                      const std::vector<std::string>& values,
                                      const std::vector<std::string>* extraTexts, int minimumLevel,
                                      bool allowKeyFields, const std::vector<int>* order,
                                      std::vector<int>* refused, std::vector<std::string>* reasons = nullptr);

// Why a field's setter does not take the value it was given, as the end of a sentence that
// names the value ("Thread must be 1 or 2", "the field takes Open or Closed"): a setter that
// refuses a value notes it whether or not it shows a message, so that a caller that names the
// refusal (a DATA record, SetData, the automation interface) gives the reason with it. The
// last noted reason stays on the thread until it is taken.
void NoteKyValueRefusal(std::string reason);
// The reason noted last on this thread, or empty; it is forgotten.
std::string TakeKyValueRefusal();
// A setter of a whole-number field that keeps its value for a number with a fraction notes
// why (the field holds whole numbers); a text that is no such number notes nothing.
void NoteKyFractionRefusal(std::string_view text);

// The reason a line drop compensation's reactance (of a transformer, a generator) gives for a
// number nearer 0 than its least magnitude.
inline constexpr const char* KyCompensatingReactanceReason =
    "the compensating reactance is never nearer 0 than 0.0001 per unit; a smaller one is taken as 0.0001 with its "
    "sign";

// The reason a DC converter's transformer ratio gives for a number below 0.01.
inline constexpr const char* KyConverterRatioReason = "a transformer ratio is 0.01 or more (a smaller one is taken as 1)";

// The reason a colour (a number of 0 or more) gives for a negative number.
inline constexpr const char* KyNegativeColorReason = "a colour is a number of 0 or more; a negative one keeps the colour";

// The reason a rating (of a branch, a transformer, a limit set) gives for a negative number.
inline constexpr const char* KyNegativeRatingReason = "a rating holds no negative number";

}  // namespace ky
