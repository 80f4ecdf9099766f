// The texts of the governor parameter fields: the column header and the description of each
// field type the governor records use, shared by every governor model, and the descriptions
// that the gas turbine and wind turbine families add before them.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ky {

// One text of a field type by sub-index: the record base answers (FromBase); one text for
// every sub-index (All); texts for the listed sub-indices; numbered texts (Prefix, the
// sub-index, Suffix) from NumberedFrom to NumberedTo; Other for the rest (none: no text).
struct TGovernorTextCell {
  bool FromBase = false;
  const char* All = nullptr;
  std::vector<std::pair<int, const char*>> Subs;
  int NumberedFrom = INT_MAX;
  int NumberedTo = INT_MAX;
  const char* Prefix = "";
  const char* Suffix = "";
  const char* Other = nullptr;

  // The text at a sub-index; nothing when the record base answers.
  std::optional<std::string> TextAt(int sub) const;
};

struct TGovernorFieldText {
  const char* Field;  // the field type's variable name
  TGovernorTextCell Header;
  TGovernorTextCell Description;
};

// Every row of the governor table, in its order.
const std::vector<TGovernorFieldText>& GovernorFieldTexts();
// The row of a field type; null when the table has none.
const TGovernorFieldText* GovernorFieldTextOf(std::uint16_t fieldType);
// The description the gas turbine family gives a field type at a sub-index; nothing when
// the family gives none (the governor table answers).
std::optional<std::string> GasTurbineFamilyDescription(std::uint16_t fieldType, int sub);
// The same for the wind turbine family.
std::optional<std::string> WindFamilyDescription(std::uint16_t fieldType, int sub);
// The header the hydro family gives a field type at a sub-index (its gain tables start at
// point 0); nothing when the governor table answers.
std::optional<std::string> HydroFamilyHeader(std::uint16_t fieldType, int sub);
// The descriptions of the hydro family and of the WSCC hydro family.
std::optional<std::string> HydroFamilyDescription(std::uint16_t fieldType, int sub);
std::optional<std::string> WSCCFamilyDescription(std::uint16_t fieldType, int sub);

}  // namespace ky
