/*
 * Turns the default fields of a drawing set into text and back, and keeps them by position.
 * Writing looks a field type up in the kind's name table or, above 100, among the element fields,
 * and joins the parts with '@'; reading splits the text, checks the parts and resolves the name
 * from the same two sources. TDDAnaTypeList stores the results in the registry under numbered
 * names, so the table passed on loading has to be the one used on saving.
 */
#include "oneline/defaults/DDAnaType.h"

#include <charconv>
#include <optional>
#include <utility>

#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

using TNameEntry = std::pair<int, const char*>;
using TNameTable = std::vector<TNameEntry>;

const TNameTable& NameTable(int table) {
  static const TNameTable tables[11] = {
      {{-2, "Name"}, {-1, "Number"}, {0, "Voltage"}, {1, "Load MW"}, {2, "Load MVAR"}, {3, "Shunt MVAR"},
       {4, "Gen MW"}, {5, "Gen MVAR"}, {7, "Gen AGC"}, {8, "Gen AVR"}, {10, "MW Marg Cost"},
       {11, "MVAR Marg Cost"}, {12, "Angle"}, {13, "MW Loss Sens"}, {14, "Gen Set Volt"}},
      {{0, "Gen MW"}, {1, "Gen MVAR"}, {2, "Gen AGC"}, {3, "Gen AVR"}, {4, "Gen Set Volt"}},
      {{0, "Load MW"}, {1, "Load MVAR"}},
      {{0, "Shunt MVAR"}},
      {{0, "MW Flow"}, {1, "MVar Flow"}, {2, "MVA Flow"}, {3, "Amp Flow"}, {4, "MW Losses"}, {5, "MVar Losses"},
       {8, "MVA Limit"}},
      {{0, "Name"}, {1, "Number"}, {2, "ID"}, {3, "Max Nominal Voltage"}, {4, "Load MW"}, {5, "Load MVAR"},
       {6, "Gen MW"}, {7, "Gen MVAR"}},
      {{-2, "Name"}, {-1, "Number"}, {0, "Load MW"}, {1, "Load Mvar"}, {2, "Gen MW"}, {3, "Gen Mvar"},
       {4, "MW Losses"}, {5, "Mvar Losses"}, {6, "ACE"}, {7, "Hourly Cost"}, {8, "Total Cost"},
       {9, "MW To Other"}, {10, "Mvar To Other"}, {11, "Sched Flow"}, {12, "Load Mult"}, {13, "AGC Status"}},
      {{0, "Name"}, {1, "Number"}, {2, "Load MW"}, {3, "Load Mvar"}, {4, "Gen MW"}, {5, "Gen Mvar"},
       {6, "Shunt MW"}, {7, "Shunt MVAR"}, {8, "MW to Other"}, {9, "Mvar to Other"}, {10, "MW Losses"},
       {11, "Mvar Losses"}, {12, "Load Mult"}},
      {{0, "Name"}, {1, "Load MW"}, {2, "Load Mvar"}, {3, "Gen MW"}, {4, "Gen Mvar"}, {5, "MW Losses"},
       {6, "Mvar Losses"}, {7, "ACE"}, {8, "MW Exports"}, {9, "Hourly Cost"}, {10, "AGC Status"},
       {11, "MW Marg Cost"}},
      {{0, "Name"}, {1, "MW Flow"}, {2, "MW Limit"}, {3, "Percent"}},
      {{0, "Name"}, {1, "MW Flow"}, {2, "Mvar Flow"}, {3, "MVA Flow"}, {4, "Amp Flow"}},
  };
  // Table numbers start at 1; a number outside 1 to 11 gives this empty table, so lookups in it
  // find nothing.
  static const TNameTable none;
  return table >= 1 && table <= 11 ? tables[table - 1] : none;
}

// Compares without regard to ASCII case and answers the first match. The numbers may be negative
// or have gaps, so they are not indexes.
std::optional<int> NameTableNumber(int table, std::string_view name) {
  const std::string upper = AsciiUpperText(name);
  for (const auto& [number, text] : NameTable(table))
    if (AsciiUpperText(text) == upper) return number;
  return std::nullopt;
}

// Empty parts are kept, so "a@@b" gives three and an empty text gives one. The parts are views
// that live no longer than the text.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// The shortest text that reads back to the same single-precision value, with '.'.
std::string SingleText(float value) {
  char buffer[32];
  // to_chars writes no terminating zero, so the string's end is taken from the returned pointer.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string DDFieldTypeName(int table, int fieldType, int location) {
  // Field type 105 is element field 5, while 5 itself is looked up in the table.
  if (fieldType > 100) {
    std::string name(KyFieldCapRec(fieldType - 100).VariableName);
    if (location != 0) name += ":" + std::to_string(location);
    return name;
  }
  for (const auto& [number, text] : NameTable(table))
    if (number == fieldType) return text;
  return "none";
}

std::string DDFieldPositionToText(const TDDAnaType& entry, int table) {
  return DDFieldTypeName(table, entry.FieldType, entry.Location) + "@" + std::to_string(entry.TotalDigits) + "@" +
         std::to_string(entry.Decimals) + "@0@" + SingleText(entry.DeltaPerClick) + "@" +
         (entry.IncludeSuffix ? "1" : "0") + "@" + WideToUTF8(entry.Prefix);
}

bool DDFieldPositionFromText(std::string_view text, int table, TDDAnaType& entry) {
  const std::vector<std::string_view> parts = SplitAt(text, '@');
  if (parts.size() < 5 || parts.size() > 7) return false;
  // Works on a copy that is assigned back at the very end, so a refusal at a later part leaves the
  // caller's entry untouched.
  TDDAnaType read = entry;
  const std::optional<std::int32_t> digits = WholeTextToInt(TrimBlankView(parts[1]));
  const std::optional<std::int32_t> decimals = WholeTextToInt(TrimBlankView(parts[2]));
  bool deltaOk = false;
  const double delta = DotOrLocaleStrToRealCheck(TrimBlankView(parts[4]), deltaOk, 0);
  if (!digits || !decimals || !deltaOk) return false;
  read.TotalDigits = *digits;
  read.Decimals = *decimals;
  read.DeltaPerClick = static_cast<float>(delta);
  // A shorter text predates the suffix flag and the prefix: the unit is shown, no prefix.
  read.IncludeSuffix = true;
  read.Prefix.clear();
  if (parts.size() >= 6) {
    const std::optional<std::int32_t> suffix = WholeTextToInt(TrimBlankView(parts[5]));
    if (!suffix) return false;
    read.IncludeSuffix = *suffix != 0;
  }
  if (parts.size() == 7) read.Prefix = UTF8ToWide(parts[6]);
  const std::string_view name = TrimBlankView(parts[0]);
  read.Location = 0;
  // A plain number is taken as the field type itself, then the kind's own names are tried, then
  // element variable names, where a location may follow a colon.
  if (const std::optional<std::int32_t> number = WholeTextToInt(name)) {
    if (*number < INT16_MIN || *number > INT16_MAX) return false;
    read.FieldType = static_cast<std::int16_t>(*number);
  } else if (const std::optional<int> own = NameTableNumber(table, name)) {
    read.FieldType = static_cast<std::int16_t>(*own);
  } else {
    const std::size_t colon = name.find(':');
    // Without a colon substr receives npos and yields the whole name.
    const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(TrimBlankView(name.substr(0, colon)));
    // The sum has to fit the 16-bit FieldType.
    if (!field || *field + 100 > INT16_MAX) return false;
    if (colon != std::string_view::npos) {
      const std::optional<std::int32_t> location = WholeTextToInt(TrimBlankView(name.substr(colon + 1)));
      if (!location || *location < 0 || *location > INT16_MAX) return false;
      read.Location = static_cast<std::int16_t>(*location);
    }
    read.FieldType = static_cast<std::int16_t>(*field + 100);
  }
  entry = read;
  return true;
}

// The pointer goes into the vector and may be invalid once entries are added, removed or loaded.
const TDDAnaType* TDDAnaTypeList::FindByPosition(int position) const {
  for (const TDDAnaType& item : items_)
    if (item.Position == position) return &item;
  return nullptr;
}

void TDDAnaTypeList::SetPosition(const TDDAnaType& entry) {
  for (TDDAnaType& item : items_)
    if (item.Position == entry.Position) {
      // Replacing in place keeps the entry's rank in the list as well as one entry per position.
      item = entry;
      return;
    }
  items_.push_back(entry);
}

void TDDAnaTypeList::RemovePosition(int position) {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->Position == position) {
      items_.erase(it);
      // The return is needed after erase, which invalidates the iterator.
      return;
    }
}

void TDDAnaTypeList::LoadFromRegistry(const TKyRegistry& registry, const std::string& key, int positions,
                                      int table) {
  items_.clear();
  for (int n = 1; n <= positions; ++n) {
    // The Pos text serves as the default for the NPos read, so it counts when NPos is missing.
    std::string text = registry.ReadString(key, "Pos" + std::to_string(n), "");
    text = registry.ReadString(key, "NPos" + std::to_string(n), text);
    // A blank text means no field at this position, and a refused one is dropped without stopping
    // the others.
    if (TrimBlankView(text).empty()) continue;
    TDDAnaType entry;
    entry.Position = static_cast<std::int16_t>(n);
    if (DDFieldPositionFromText(text, table, entry)) items_.push_back(entry);
  }
}

void TDDAnaTypeList::SaveToRegistry(TKyRegistry& registry, const std::string& key, int table) const {
  for (const TDDAnaType& item : items_)
    registry.WriteString(key, "NPos" + std::to_string(item.Position), DDFieldPositionToText(item, table));
}

}  // namespace ky
