/*
 * Holds single-precision values under row keys and optional column keys, answers lookups and
 * converts the table to and from grid cells, clipboard text, SUBDATA lines and case-file records.
 * The three vectors must stay in step: there is one value vector per column key, or exactly one
 * when there are no column keys, and each is as long as the row key vector. The methods that
 * change the shape keep to this, so Lookup can index without checks. The readers start from Clear,
 * size the table through SetRowCount and SetColumnCount and then fill it.
 */
#include "grids/expressions/LookupTable.h"

#include <algorithm>

#include "files/AuxGrammar.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementRecordReader.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"

namespace ky {

namespace {

class TLookupTableClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return "LookupTable"; }
};

// A number a person typed or a file holds ('.' first, then the locale's form).
bool ReadNumber(std::string_view text, float& value) {
  // Parsed in double precision, then rounded to single. The caller's value stays untouched when
  // the text is no number, which lets SetCellText keep the old cell.
  bool ok = false;
  const double v = DotOrLocaleStrToRealCheck(TrimCopy(std::string(text)), ok, 0);
  if (ok) value = static_cast<float>(v);
  return ok;
}

float NumberOrZero(std::string_view text) {
  float v = 0;
  return ReadNumber(text, v) ? v : 0.0f;
}

// Splits at line feeds and drops a carriage return before each. Blank lines inside the text are
// kept because they count as rows; those at the end are dropped, so the final line break of a
// copied table adds no row. "a\r\n\r\nb\r\n" gives "a", "" and "b"; an empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

TLookupTable::TLookupTable() { Clear(); }

const TKyObjectClass& TLookupTable::StaticClass() {
  static const TLookupTableClass cls(
      TKyObjectClassSpec{"TLookupTable", &TKyObject::StaticClass(), {}, {}, {}});
  return cls;
}

const TKyObjectClass& TLookupTable::Class() const { return StaticClass(); }

// Even a cleared table keeps one row and one value vector, because Lookup reads an element
// whatever its input.
void TLookupTable::Clear() {
  x1Keys_.assign(1, 0.0f);
  x2Keys_.clear();
  columns_.assign(1, std::vector<float>(1, 0.0f));
}

bool TLookupTable::GetValue(int row, int column, float& value) const {
  // Without column keys there is just column 1; another number becomes 0 here and fails the range
  // check below.
  if (!IsTwoDimensional()) column = column == 1 ? 1 : 0;
  if (row < 1 || row > RowCount() || column < 1 || column > static_cast<int>(columns_.size()))
    return false;
  value = columns_[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 1)];
  return true;
}

bool TLookupTable::SetValue(int row, int column, float value) {
  if (!IsTwoDimensional()) column = column == 1 ? 1 : 0;
  if (row < 1 || row > RowCount() || column < 1 || column > static_cast<int>(columns_.size()))
    return false;
  columns_[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 1)] = value;
  return true;
}

bool TLookupTable::GetX1(int row, float& key) const {
  if (row < 1 || row > RowCount()) return false;
  key = x1Keys_[static_cast<std::size_t>(row - 1)];
  return true;
}

bool TLookupTable::SetX1(int row, float key) {
  if (row < 1 || row > RowCount()) return false;
  x1Keys_[static_cast<std::size_t>(row - 1)] = key;
  return true;
}

bool TLookupTable::GetX2(int column, float& key) const {
  // ColumnCount is 0 in a one-dimensional table, so there this refuses every column.
  if (column < 1 || column > ColumnCount()) return false;
  key = x2Keys_[static_cast<std::size_t>(column - 1)];
  return true;
}

bool TLookupTable::SetX2(int column, float key) {
  if (column < 1 || column > ColumnCount()) return false;
  x2Keys_[static_cast<std::size_t>(column - 1)] = key;
  return true;
}

void TLookupTable::SetRowCount(int n) {
  if (n <= 0) return;
  // The cell limit bounds the rows as well: with 1000 columns, 1000000 / 1000 leaves at most 1000
  // rows, although the row limit alone is 100000. A one-dimensional table counts as one column.
  const std::int64_t columns = std::max<std::int64_t>(1, ColumnCount());
  n = static_cast<int>(std::min<std::int64_t>({n, KyMaxLookupRows, KyMaxLookupCells / columns}));
  x1Keys_.resize(static_cast<std::size_t>(n), 0.0f);
  for (auto& column : columns_) column.resize(static_cast<std::size_t>(n), 0.0f);
}

void TLookupTable::SetColumnCount(int n) {
  // Going back to one dimension drops the column keys but keeps the values of the first column.
  if (n <= 0) {
    x2Keys_.clear();
    columns_.resize(1);
    return;
  }
  n = static_cast<int>(
      std::min<std::int64_t>({n, KyMaxLookupColumns, KyMaxLookupCells / std::max(1, RowCount())}));
  // A new column is created as long as the row key vector. A one-dimensional table that gains
  // columns keeps its values as the first of them, under key 0.
  columns_.resize(static_cast<std::size_t>(n), std::vector<float>(x1Keys_.size(), 0.0f));
  x2Keys_.resize(static_cast<std::size_t>(n), 0.0f);
}

void TLookupTable::InsertRow(int row) {
  if (static_cast<std::int64_t>(RowCount() + 1) * std::max(1, ColumnCount()) > KyMaxLookupCells ||
      RowCount() >= KyMaxLookupRows)
    return;
  // Turns the 1-based row into an insert position. With three rows, row 0 inserts in front of the
  // first, and row 9 is clamped to 4 and appends.
  const auto at = static_cast<std::size_t>(std::clamp(row, 1, RowCount() + 1) - 1);
  x1Keys_.insert(x1Keys_.begin() + static_cast<std::ptrdiff_t>(at), 0.0f);
  for (auto& column : columns_) column.insert(column.begin() + static_cast<std::ptrdiff_t>(at), 0.0f);
}

// A one-dimensional table is left alone, since it has no column keys to insert among;
// SetColumnCount is the call that makes a table two-dimensional.
void TLookupTable::InsertColumn(int column) {
  if (!IsTwoDimensional() || ColumnCount() >= KyMaxLookupColumns ||
      static_cast<std::int64_t>(ColumnCount() + 1) * RowCount() > KyMaxLookupCells)
    return;
  const auto at = static_cast<std::size_t>(std::clamp(column, 1, ColumnCount() + 1) - 1);
  x2Keys_.insert(x2Keys_.begin() + static_cast<std::ptrdiff_t>(at), 0.0f);
  columns_.insert(columns_.begin() + static_cast<std::ptrdiff_t>(at),
                  std::vector<float>(x1Keys_.size(), 0.0f));
}

void TLookupTable::DeleteRow(int row) {
  if (row < 1 || row > RowCount()) return;
  const auto at = static_cast<std::ptrdiff_t>(row - 1);
  x1Keys_.erase(x1Keys_.begin() + at);
  for (auto& column : columns_) column.erase(column.begin() + at);
  if (x1Keys_.empty()) {
    // A table keeps at least one row.
    x1Keys_.push_back(0.0f);
    // Each value vector lost its last element with the key, so each gets one back to match the new
    // row.
    for (auto& column : columns_) column.push_back(0.0f);
  }
}

void TLookupTable::DeleteColumn(int column) {
  if (!IsTwoDimensional() || column < 1 || column > ColumnCount()) return;
  const auto at = static_cast<std::ptrdiff_t>(column - 1);
  x2Keys_.erase(x2Keys_.begin() + at);
  // The last value vector is never removed. Deleting the only column therefore takes away its key
  // and leaves a one-dimensional table with the same values.
  if (columns_.size() > 1) columns_.erase(columns_.begin() + at);
}

void TLookupTable::Assign(const TLookupTable& other) {
  x1Keys_ = other.x1Keys_;
  x2Keys_ = other.x2Keys_;
  columns_ = other.columns_;
}

float TLookupTable::Lookup(float x1, float x2) const {
  // Counts the leading keys that are not above x and stops at the first larger one, so the keys
  // are expected in ascending order. For keys 0, 10, 20 the input 15 gives position 2; the input
  // -5 gives 0, which is raised to 1 for the first key.
  auto position = [](const std::vector<float>& keys, float x) {
    std::size_t n = 0;
    while (n < keys.size() && keys[n] <= x) ++n;
    return n == 0 ? std::size_t{1} : n;
  };
  const std::size_t r = position(x1Keys_, x1);
  // With no column keys the position is 1, so x2 has no influence and the single value column is
  // read.
  const std::size_t c = position(x2Keys_, x2);
  return columns_[c - 1][r - 1];
}

// ---- Texts ----

std::string TLookupTable::GetCellText(int column, int row, int width, int decimals, bool& valid,
                                      bool& isHeader) const {
  valid = true;
  isHeader = column == 0 || row == 0;
  float v = 0;
  if (column == 0 && row == 0) return IsTwoDimensional() ? "x1\\x2" : "x1";
  if (row == 0) {
    if (!IsTwoDimensional()) return column == 1 ? "Value" : std::string();
    valid = GetX2(column, v);
  } else if (column == 0) {
    valid = GetX1(row, v);
  } else {
    valid = GetValue(row, column, v);
  }
  return valid ? FormatRealWithDecimals(width, decimals, v) : std::string();
}

void TLookupTable::SetCellText(int column, int row, std::string_view text) {
  float v = 0;
  if (TrimCopy(std::string(text)).empty() || !ReadNumber(text, v)) return;
  // The grid names the column first, while SetValue takes the row first. The corner cell (0, 0)
  // matches no branch and is ignored.
  if (column > 0 && row > 0) {
    SetValue(row, column, v);
  } else if (column > 0 && row == 0) {
    if (IsTwoDimensional()) SetX2(column, v);
  } else if (column == 0 && row > 0) {
    SetX1(row, v);
  }
}

std::string TLookupTable::ToClipboardText() const {
  std::string text;
  // ColumnCount is 0 for a one-dimensional table, yet its value column must be copied too.
  const int lastColumn = IsTwoDimensional() ? ColumnCount() : 1;
  for (int r = 0; r <= RowCount(); ++r) {
    for (int c = 0; c <= lastColumn; ++c) {
      if (c) text += '\t';
      bool valid = false;
      bool header = false;
      text += GetCellText(c, r, 6, 4, valid, header);
    }
    text += "\r\n";
  }
  return text;
}

bool TLookupTable::TextHasTable(std::string_view text) { return !SplitLines(text).empty(); }

bool TLookupTable::PasteText(std::string_view text) {
  const std::vector<std::string> lines = SplitLines(text);
  if (lines.empty()) return false;
  std::vector<std::vector<std::string>> cells;
  cells.reserve(lines.size());
  std::size_t widest = 0;
  for (const std::string& line : lines) {
    cells.push_back(StringClass::SplitAtChar(line, '\t'));
    // A blank line still stands for a row, so it needs at least one cell; its key and values then
    // stay 0.
    if (cells.back().empty()) cells.back().emplace_back();
    widest = std::max(widest, cells.back().size());
  }
  const bool twoDimensional = cells.front().size() > 1;
  // The heading line and the key column are not part of the table's size.
  const auto rows = static_cast<std::int64_t>(lines.size()) - 1;
  const auto columns = static_cast<std::int64_t>(widest) - 1;
  // The size is checked before Clear, which is why refused text leaves the table as it was.
  if (rows > KyMaxLookupRows || columns > KyMaxLookupColumns ||
      std::max<std::int64_t>(rows, 1) * std::max<std::int64_t>(columns, 1) > KyMaxLookupCells)
    return false;
  Clear();
  if (twoDimensional) SetColumnCount(1);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Clear already made row 1, so the table first grows at the second data line.
    if (RowCount() < static_cast<int>(i)) SetRowCount(static_cast<int>(i));
    if (i == 0 && !twoDimensional) continue;
    for (std::size_t j = 0; j < cells[i].size(); ++j) {
      // A data line longer than the heading adds columns, whose keys stay 0.
      if (twoDimensional && ColumnCount() < static_cast<int>(j))
        SetColumnCount(static_cast<int>(j));
      // In a one-dimensional table SetValue refuses cells beyond the first value, so they are
      // dropped.
      SetCellText(static_cast<int>(j), static_cast<int>(i), cells[i][j]);
    }
  }
  return true;
}

// ---- SUBDATA body ----

bool TLookupTable::ReadTableLines(TSubDataLineSource& source, char delimiter) {
  Clear();
  std::string line;
  bool first = true;
  // Turns false once a limit is exceeded. Reading goes on to the closing line all the same, so
  // that the source stands after the block and not in the middle of it.
  bool within = true;
  int row = 0;
  while (source.ReadStatement(line)) {
    const std::string trimmed = TrimCopy(line);
    if (IsSubDataEndLine(trimmed)) return within;
    if (!within) continue;
    const std::vector<std::string> items = AuxSplitValues(trimmed, delimiter);
    if (first) {
      first = false;
      // Only a first item "x1x2", in upper or lower case, makes the table two-dimensional; the
      // items after it are the column keys. Any other first line is skipped as a heading.
      if (!items.empty() && AsciiLowerText(items.front()) == "x1x2") {
        const int columns = static_cast<int>(items.size()) - 1;
        if (columns > KyMaxLookupColumns) {
          within = false;
          continue;
        }
        SetColumnCount(std::max(columns, 1));
        for (int c = 1; c <= columns; ++c) SetX2(c, NumberOrZero(items[static_cast<std::size_t>(c)]));
      }
      continue;
    }
    if (items.empty()) continue;
    ++row;
    if (row > KyMaxLookupRows ||
        static_cast<std::int64_t>(row) * std::max(1, ColumnCount()) > KyMaxLookupCells) {
      within = false;
      continue;
    }
    if (row > RowCount()) SetRowCount(row);
    SetX1(row, NumberOrZero(items.front()));
    const int columns = IsTwoDimensional() ? ColumnCount() : 1;
    // A short line leaves its remaining values at 0, and items beyond the last column are ignored.
    for (int c = 1; c <= columns && static_cast<std::size_t>(c) < items.size(); ++c)
      SetValue(row, c, NumberOrZero(items[static_cast<std::size_t>(c)]));
  }
  return false;
}

std::vector<std::string> TLookupTable::WriteTableLines(char delimiter, int indent) const {
  std::vector<std::string> lines;
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  const std::string separator = std::string(1, delimiter) + " ";
  std::string heading = pad;
  if (IsTwoDimensional()) {
    // ReadTableLines recognizes a two-dimensional table by this word.
    heading += "x1x2 ";
    for (float key : x2Keys_) heading += separator + FormatRealWithDecimalsDot(6, 6, key);
  } else {
    heading += "x1     value";
  }
  lines.push_back(std::move(heading));
  for (int r = 1; r <= RowCount(); ++r) {
    std::string line = pad + FormatRealWithDecimalsDot(6, 6, x1Keys_[static_cast<std::size_t>(r - 1)]);
    // Runs over the value vectors rather than the column keys, so a one-dimensional table writes
    // its single column as well.
    for (const auto& column : columns_)
      line += separator + FormatRealWithDecimalsDot(6, 6, column[static_cast<std::size_t>(r - 1)]);
    lines.push_back(std::move(line));
  }
  return lines;
}

// ---- Case-file form ----

void TLookupTable::SaveToStream(TKyStream& stream, int version) const {
  std::int32_t rows = RowCount();
  // Rows beyond the tenth are not written for these versions; the count written is the reduced
  // one, so the record stays consistent.
  if (version < KyVersionLookupTableAllRows && rows > 10) rows = 10;
  stream.WriteValue(rows);
  for (std::int32_t r = 0; r < rows; ++r) stream.WriteValue(x1Keys_[static_cast<std::size_t>(r)]);
  const std::int32_t columns = ColumnCount();
  // A count of 0 marks a one-dimensional table, which still has one value per row after it.
  stream.WriteValue(columns);
  for (float key : x2Keys_) stream.WriteValue(key);
  for (std::int32_t r = 0; r < rows; ++r)
    for (const auto& column : columns_) stream.WriteValue(column[static_cast<std::size_t>(r)]);
}

bool TLookupTable::LoadFromStream(TKyStream& stream, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Lookup table", TElementRecordReader::TRealRule::Any);
  Clear();
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  // Every failure goes through here, so a damaged record never leaves a half-filled table.
  auto fail = [this](bool ok) {
    if (!ok) Clear();
    return ok;
  };
  if (!in.Get(rows, "row count")) return fail(false);
  if (rows < 0 || rows > KyMaxLookupRows) return fail(in.Fail("the row count " + std::to_string(rows) + " is out of range"));
  // Checks that the stream can hold the keys, at 4 bytes each, before memory is set aside for a
  // count taken from the record.
  if (!in.Room(rows, 4, "row keys")) return fail(false);
  // The row keys precede the column count in the record, so they wait here until the table can be
  // sized.
  std::vector<float> x1(static_cast<std::size_t>(rows));
  for (float& key : x1)
    if (!in.Get(key, "row keys")) return fail(false);
  if (!in.Get(columns, "column count")) return fail(false);
  if (columns < 0 || columns > KyMaxLookupColumns ||
      static_cast<std::int64_t>(rows) * std::max(columns, 1) > KyMaxLookupCells)
    return fail(in.Fail("the column count " + std::to_string(columns) + " is out of range"));
  if (!in.Room(static_cast<std::int64_t>(columns) + static_cast<std::int64_t>(rows) * std::max(columns, 1), 4,
               "table values"))
    return fail(false);
  if (rows == 0) {
    // No rows: only the column keys stand in the record.
    for (std::int32_t c = 0; c < columns; ++c) {
      // The keys are read and dropped to bring the stream to the end of the record; the table
      // stays as Clear left it.
      float key = 0;
      if (!in.Get(key, "column keys")) return fail(false);
    }
    return true;
  }
  // Both counts passed the limits above, so neither call cuts them and the loops below match the
  // record.
  SetColumnCount(columns);
  SetRowCount(rows);
  for (std::int32_t r = 0; r < rows; ++r) x1Keys_[static_cast<std::size_t>(r)] = x1[static_cast<std::size_t>(r)];
  for (float& key : x2Keys_)
    if (!in.Get(key, "column keys")) return fail(false);
  for (std::int32_t r = 0; r < rows; ++r)
    for (auto& column : columns_)
      if (!in.Get(column[static_cast<std::size_t>(r)], "table values")) return fail(false);
  return true;
}

}  // namespace ky
