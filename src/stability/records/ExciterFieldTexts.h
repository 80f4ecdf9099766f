// The texts of the exciter parameter fields: the column header and the description of each
// field type the exciter records use, shared by every exciter model.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ky {

struct TExciterFieldText {
  // One cell: the record base answers (FromBase), one text for every sub-index (All), or
  // texts for the listed sub-indexes with Other for the rest (none: no text).
  struct TCell {
    bool FromBase = false;
    const char* All = nullptr;
    std::vector<std::pair<int, const char*>> Subs;
    const char* Other = nullptr;
  };
  const char* Field;  // the field type's variable name
  TCell Header;
  TCell Description;
};

// Every row, in the order of the family's table.
const std::vector<TExciterFieldText>& ExciterFieldTexts();

}  // namespace ky
