// The values that cross the automation interface: empty, the omitted-parameter marker,
// Booleans, integers, reals, texts and arrays of values (one or two dimensions, each with its
// lower bound). The bus adaptor turns its own types into these and back; the core methods
// see only these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ky {

class TKyVariant {
 public:
  enum class TKind : std::uint8_t { Empty, Missing, Boolean, Integer, Real, Text, Array };

  TKyVariant() = default;
  static TKyVariant MissingParameter();
  static TKyVariant FromBool(bool value);
  static TKyVariant FromInt(std::int32_t value);
  static TKyVariant FromReal(double value);
  static TKyVariant FromText(std::string text);
  // A one-dimensional array with the lower bound.
  static TKyVariant FromArray(std::vector<TKyVariant> items, int lowerBound = 0);
  static TKyVariant FromTexts(const std::vector<std::string>& texts, int lowerBound = 0);
  // A two-dimensional array, rows then columns (bounds from 0); items row by row.
  static TKyVariant FromMatrix(int rows, int columns, std::vector<TKyVariant> items);

  TKind Kind() const { return kind_; }
  bool IsArray() const { return kind_ == TKind::Array; }
  bool IsMissing() const { return kind_ == TKind::Missing; }
  // Dimensions of an array (1 or 2); 0 for a single value.
  int Dimensions() const { return IsArray() ? (columns_ > 0 ? 2 : 1) : 0; }
  int LowerBound() const { return lowerBound_; }
  int UpperBound() const { return lowerBound_ + Count() - 1; }
  // The number of elements of a one-dimensional array (all of them for two).
  int Count() const { return static_cast<int>(items_.size()); }
  int Rows() const { return columns_ > 0 ? Count() / columns_ : Count(); }
  int Columns() const { return columns_; }
  // The element at an index between the bounds (one dimension); row and column (two).
  const TKyVariant& At(int index) const { return items_[static_cast<std::size_t>(index - lowerBound_)]; }
  TKyVariant& At(int index) { return items_[static_cast<std::size_t>(index - lowerBound_)]; }
  const TKyVariant& At(int row, int column) const {
    return items_[static_cast<std::size_t>(row * columns_ + column)];
  }
  const std::vector<TKyVariant>& Items() const { return items_; }

  bool BoolValue() const { return bool_; }
  std::int32_t IntValue() const { return int_; }
  double RealValue() const { return real_; }
  const std::string& TextValue() const { return text_; }

  // The value as text: texts as they stand, numbers in decimal with '.', Booleans "True" or
  // "False", empty and missing as the empty text. None for an array.
  std::optional<std::string> AsText() const;
  // A two-dimensional array becomes its first row (a one-dimensional array from 0 of the
  // elements of row 0); anything else stays as it is.
  TKyVariant FirstRow() const;
  // The rows of a table: those of a two-dimensional array (as a client that sends an array
  // of equal arrays gives it), else the elements of a one-dimensional one; 0 for a value.
  int RowCount() const;
  // Row R (from 0): a one-dimensional array from 0, or the element as it stands.
  TKyVariant RowAt(int row) const;

  bool operator==(const TKyVariant& other) const;

 private:
  TKind kind_ = TKind::Empty;
  bool bool_ = false;
  std::int32_t int_ = 0;
  double real_ = 0.0;
  std::string text_;
  std::vector<TKyVariant> items_;
  int lowerBound_ = 0;
  int columns_ = 0;  // 0: one dimension
};

}  // namespace ky
