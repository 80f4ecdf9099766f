// The column headers and descriptions that the stabilizer family gives its parameter fields,
// by field variable name and sub-index. A cell is one text for every sub-index, texts for
// listed sub-indices (a sub-index not listed has no text), or the generator-attached record
// base's answer.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ky {

struct TStabilizerFieldText {
  struct TCell {
    bool FromBase = false;
    const char* All = nullptr;  // the text at every sub-index
    std::vector<std::pair<int, const char*>> Subs{};
  };
  const char* Field;
  TCell Header;
  TCell Description;
};

// Every row of the family's table.
const std::vector<TStabilizerFieldText>& StabilizerFieldTexts();

// The row of a field type; null when the family has none (the record base answers then).
const TStabilizerFieldText* FindStabilizerFieldText(std::uint16_t fieldType);

// The text of a cell at a sub-index (empty for a sub-index it does not list).
std::u16string StabilizerCellText(const TStabilizerFieldText::TCell& cell, int subIndex);

}  // namespace ky
