// The rules of the make-up power source dialog: the texts a source shows, the description
// of the bus its number names, and the check and write of OK.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ky {

class TCtgDispatchRecord;
class TPowerSystem;

struct TCtgMakeUpSourceTexts {
  std::string BusNumber;
  std::string Contribution;
};
// A source's bus number and its contribution (3 decimals); empty texts for none.
TCtgMakeUpSourceTexts MakeUpSourceTexts(const TCtgDispatchRecord* source);

// The description of the bus the text names ("This is bus ..."); empty for an empty text.
// False with the message for a text that is no whole number or names no bus of the case.
bool DescribeMakeUpBus(const TPowerSystem& ps, std::string_view busText, std::u16string& description,
                       std::u16string& message);

// Where a refused OK puts the focus.
enum class TCtgMakeUpField { None, BusNumber, Contribution };

// OK: the texts into the source, or into a new source handed over in Made when Source is
// null. The bus need not exist. False with the message and the field to correct.
bool WriteMakeUpSource(std::string_view busText, std::string_view contributionText, TCtgDispatchRecord* source,
                       std::unique_ptr<TCtgDispatchRecord>& made, std::u16string& message,
                       TCtgMakeUpField& focus);

}  // namespace ky
