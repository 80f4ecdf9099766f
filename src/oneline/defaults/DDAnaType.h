// Default fields of a default drawing set: at each numbered position around a new symbol at
// most one field, given by a field type of the kind's name table (100 or below) or 100 plus
// an element field type, with its location and number format.
//
// An entry's text form (grids, auxiliary files, the settings) joins seven parts with '@':
// the field name, total digits, decimals, a reserved "0", the delta per click, the suffix
// flag ("0" or "1") and the prefix. The delta is always written with '.', so that a text
// reads back whatever the locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TKyRegistry;

// The eleven name tables by which entries are written as text.
enum TDDNameTable : int {
  KyDDTableBus = 1,
  KyDDTableGenerator = 2,
  KyDDTableLoad = 3,
  KyDDTableShunt = 4,
  KyDDTableLineXFMR = 5,
  KyDDTableSubstation = 6,
  KyDDTableArea = 7,
  KyDDTableZone = 8,
  KyDDTableSuperArea = 9,
  KyDDTableInterface = 10,
  KyDDTableMSLine = 11,
};

struct TDDAnaType {
  std::int16_t FieldType = 0;
  std::int16_t Location = 0;
  std::int32_t TotalDigits = 0;
  std::int32_t Decimals = 0;
  float DeltaPerClick = 0;
  std::int16_t Position = 1;
  bool IncludeSuffix = true;
  std::u16string Prefix;

  bool operator==(const TDDAnaType&) const = default;
};

// The table's text of a field type: the table's own name, "none" for another number at or
// below 100, and above 100 the element field's variable name (with ":" and the location when
// it is not 0).
std::string DDFieldTypeName(int table, int fieldType, int location);
// The entry's text form in the table.
std::string DDFieldPositionToText(const TDDAnaType& entry, int table);
// Parses a text form into the entry (its position is kept); false, with the entry unchanged,
// when the text is refused. A text of five or six parts shows the suffix and has no prefix.
bool DDFieldPositionFromText(std::string_view text, int table, TDDAnaType& entry);

// Default fields by position, at most one entry per position, in the order they were set.
class TDDAnaTypeList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const TDDAnaType& GetItem(int index) const { return items_[static_cast<std::size_t>(index)]; }
  const std::vector<TDDAnaType>& Items() const { return items_; }
  void Clear() { items_.clear(); }
  // The entry at the position, or null.
  const TDDAnaType* FindByPosition(int position) const;
  // Overwrites the entry at the entry's position, or appends it.
  void SetPosition(const TDDAnaType& entry);
  // Removes the entry at the position (nothing when there is none).
  void RemovePosition(int position);
  // Reads the entries of positions 1 to Positions from the key ("Pos" n, then "NPos" n, the
  // latter winning); texts that do not parse are left out. The list is cleared first.
  void LoadFromRegistry(const TKyRegistry& registry, const std::string& key, int positions, int table);
  // Writes one value "NPos" n per entry.
  void SaveToRegistry(TKyRegistry& registry, const std::string& key, int table) const;

  bool operator==(const TDDAnaTypeList&) const = default;

 private:
  std::vector<TDDAnaType> items_;
};

}  // namespace ky
