#include "app/shell/KyVariant.h"

#include <charconv>

namespace ky {

TKyVariant TKyVariant::MissingParameter() {
  TKyVariant v;
  v.kind_ = TKind::Missing;
  return v;
}

TKyVariant TKyVariant::FromBool(bool value) {
  TKyVariant v;
  v.kind_ = TKind::Boolean;
  v.bool_ = value;
  return v;
}

TKyVariant TKyVariant::FromInt(std::int32_t value) {
  TKyVariant v;
  v.kind_ = TKind::Integer;
  v.int_ = value;
  return v;
}

TKyVariant TKyVariant::FromReal(double value) {
  TKyVariant v;
  v.kind_ = TKind::Real;
  v.real_ = value;
  return v;
}

TKyVariant TKyVariant::FromText(std::string text) {
  TKyVariant v;
  v.kind_ = TKind::Text;
  v.text_ = std::move(text);
  return v;
}

TKyVariant TKyVariant::FromArray(std::vector<TKyVariant> items, int lowerBound) {
  TKyVariant v;
  v.kind_ = TKind::Array;
  v.items_ = std::move(items);
  v.lowerBound_ = lowerBound;
  return v;
}

TKyVariant TKyVariant::FromTexts(const std::vector<std::string>& texts, int lowerBound) {
  std::vector<TKyVariant> items;
  items.reserve(texts.size());
  for (const std::string& t : texts) items.push_back(FromText(t));
  return FromArray(std::move(items), lowerBound);
}

TKyVariant TKyVariant::FromMatrix(int rows, int columns, std::vector<TKyVariant> items) {
  TKyVariant v = FromArray(std::move(items), 0);
  v.columns_ = columns > 0 && rows >= 0 ? columns : 0;
  if (v.columns_ == 0) v.items_.clear();
  return v;
}

std::optional<std::string> TKyVariant::AsText() const {
  switch (kind_) {
    case TKind::Empty:
    case TKind::Missing: return std::string();
    case TKind::Boolean: return std::string(bool_ ? "True" : "False");
    case TKind::Integer: return std::to_string(int_);
    case TKind::Real: {
      char buffer[64];
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, real_);
      return std::string(buffer, result.ptr);
    }
    case TKind::Text: return text_;
    case TKind::Array: return std::nullopt;
  }
  return std::nullopt;
}

TKyVariant TKyVariant::FirstRow() const {
  if (Dimensions() != 2) return *this;
  std::vector<TKyVariant> row(items_.begin(), items_.begin() + columns_);
  return FromArray(std::move(row), 0);
}

int TKyVariant::RowCount() const {
  if (!IsArray()) return 0;
  return Dimensions() == 2 ? Rows() : Count();
}

TKyVariant TKyVariant::RowAt(int row) const {
  if (Dimensions() != 2) return At(lowerBound_ + row);
  const auto first = items_.begin() + static_cast<std::ptrdiff_t>(row) * columns_;
  return FromArray(std::vector<TKyVariant>(first, first + columns_), 0);
}

bool TKyVariant::operator==(const TKyVariant& other) const {
  return kind_ == other.kind_ && bool_ == other.bool_ && int_ == other.int_ &&
         real_ == other.real_ && text_ == other.text_ && items_ == other.items_ &&
         lowerBound_ == other.lowerBound_ && columns_ == other.columns_;
}

}  // namespace ky
