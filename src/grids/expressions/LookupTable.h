// TLookupTable: the table of a lookup-style model expression. Its value is read by one or
// two inputs x1 and x2: a one-dimensional table has row keys and one column of values, a
// two-dimensional table row keys, column keys and one column of values per column key.
// Keys and values are single precision. A lookup takes the last key that is not above the
// input (the first key for inputs below it); there is no interpolation.
//
// Row and column indices are 1-based; a table always has at least one row (a cleared table
// has one row of key 0 and value 0). The table travels as the SUBDATA block "LookupTable"
// of a model expression, in the model expression's case-file record and as tab-separated
// text on the clipboard (the front end moves the text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TKyStream;
class TSubDataLineSource;

// The largest table the readers and the paste build: rows, columns and cells.
inline constexpr int KyMaxLookupRows = 100000;
inline constexpr int KyMaxLookupColumns = 1000;
inline constexpr std::int64_t KyMaxLookupCells = 1000000;
// Case-file versions below this one keep at most ten rows of a table.
inline constexpr int KyVersionLookupTableAllRows = 148;

class TLookupTable : public TKyObject {
 public:
  TLookupTable();

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // One row of key 0 and value 0, one-dimensional.
  void Clear();
  bool IsTwoDimensional() const { return !x2Keys_.empty(); }
  int RowCount() const { return static_cast<int>(x1Keys_.size()); }
  // 0 for a one-dimensional table.
  int ColumnCount() const { return static_cast<int>(x2Keys_.size()); }

  // Valid (true) only inside the table; a one-dimensional table uses column 1.
  bool GetValue(int row, int column, float& value) const;
  bool SetValue(int row, int column, float value);
  bool GetX1(int row, float& key) const;
  bool SetX1(int row, float key);
  bool GetX2(int column, float& key) const;
  bool SetX2(int column, float key);

  // N <= 0 does nothing; otherwise the keys and every column are cut or extended with
  // zeros (at most KyMaxLookupRows rows).
  void SetRowCount(int n);
  // N <= 0 makes the table one-dimensional; otherwise columns are cut or added with zeros.
  void SetColumnCount(int n);
  // A zero row (or column, in a two-dimensional table) at the index; appended beyond the end.
  void InsertRow(int row);
  void InsertColumn(int column);
  void DeleteRow(int row);
  void DeleteColumn(int column);
  void Assign(const TLookupTable& other);

  float Lookup(float x1, float x2) const;

  // ---- Texts ----
  // The grid view: column 0 and row 0 are headers ("x1\x2" or "x1" at (0, 0), the column
  // keys or "Value" along row 0, the row keys down column 0). Valid is false outside the
  // table.
  std::string GetCellText(int column, int row, int width, int decimals, bool& valid,
                          bool& isHeader) const;
  // A trimmed number sets the cell (a column key only in a two-dimensional table); an empty
  // text or one that is not a number changes nothing.
  void SetCellText(int column, int row, std::string_view text);
  // The table as tab-separated lines (4 decimals, width 6), as copied to the clipboard.
  std::string ToClipboardText() const;
  // Builds the table from tab-separated lines; false (the table unchanged) when the text
  // holds no line or more rows, columns or cells than a table may have.
  bool PasteText(std::string_view text);
  static bool TextHasTable(std::string_view text);

  // ---- SUBDATA body ----
  // Reads the lines up to and including "</SUBDATA>"; false when the block exceeds the
  // table's bounds (the rows read so far stay) or ends without its closing line.
  bool ReadTableLines(TSubDataLineSource& source, char delimiter);
  // The heading and one line per row, each indented by Indent blanks.
  std::vector<std::string> WriteTableLines(char delimiter, int indent) const;

  // ---- Case-file form ----
  void SaveToStream(TKyStream& stream, int version) const;
  // False with the reason when the record is damaged (the table is cleared then).
  bool LoadFromStream(TKyStream& stream, std::string* errorText);

 private:
  std::vector<float> x1Keys_;
  std::vector<float> x2Keys_;
  std::vector<std::vector<float>> columns_;
};

}  // namespace ky
