// The class descriptor of the case-bound pies, arrows and gauges: a screen object class
// linked to a case record class whose object type name and pretty name are its own (the
// pretty name from the display-object caption file, else the literal given).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "objects/KyObject.h"
#include "oneline/casepies/LinePieLoading.h"
#include "oneline/casesymbols/CaseFieldSupport.h"

namespace ky {

struct TDisplayFieldChoice;

// The fields a class adds to its parent's and how its list of file fields differs: the
// parent's list (with the class's own keys) without the dropped field types, then the added
// fields. Withdrawn fields are not offered at all.
struct TCasePieFields {
  std::vector<TKyFieldDef> Rows;
  std::vector<std::uint16_t> Withdrawn;
  std::vector<std::uint16_t> DropFromFile;
  std::vector<TKyFieldAddress> AddToFile;
  // The class's own field lists (static data), when they differ from its parent's.
  const TDisplayFieldChoice* Choice = nullptr;
};

const TKyObjectClass& CasePieClass(const char* className, const TKyObjectClass& parent, const TKyObjectClass& link,
                                   const char* objectName, const char16_t* prettyFallback,
                                   const char16_t* pathFallback, std::uint32_t formatKinds,
                                   TCasePieFields fields = {});

// The pie style field (SOStyle) of branch pies and gauges: the style's name; a write sets
// the style when the text names one and is answered as handled either way.
template <class T>
TKyFieldDef PieStyleNameField(std::uint16_t fieldType, std::uint8_t T::*member) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Text;
  d.GetText = [member](const TKyObject& o, int) { return PieStyleName(static_cast<const T&>(o).*member); };
  d.SetText = [member](TKyObject& o, int, const std::string& v) {
    if (std::optional<std::uint8_t> style = ParsePieStyleName(v)) static_cast<T&>(o).*member = *style;
  };
  return d;
}
// The toggle of a style field, a list: both forces change nothing; force on writes Text;
// otherwise the name of the style after Style in the cycle is written. Next gets the name
// written; Ask is cleared. Answers true (the field is handled).
bool ToggleStyleName(TKyObject& object, std::uint16_t fieldType, std::uint8_t style, bool forceOn, bool forceOff,
                     bool& ask, std::u16string& next, const std::string& text);

}  // namespace ky
