// Words that a number field of a type takes in place of a number.
#pragma once

#include <cstdint>
#include <string_view>

namespace ky {

class TKyObjectClass;

// A result that has no number writes a word in its number fields (a curve that diverged);
// the auxiliary reader takes such a word as the field's value, not as a garbled number.
void AddAuxNumberFieldWord(const TKyObjectClass& cls, std::uint16_t fieldType, std::string_view word);
// A number field that may mark its number with a leading character (a level key written
// ">100"): the character followed by a number is no garbled number either.
void AddAuxNumberFieldPrefix(const TKyObjectClass& cls, std::uint16_t fieldType, char prefix);
// True for a word of the field, or for its prefix followed by a number.
bool IsAuxNumberFieldWord(const TKyObjectClass& cls, std::uint16_t fieldType, std::string_view text);

}  // namespace ky
