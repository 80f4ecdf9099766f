/*
 * Maps a number to a characteristic value through a list of points, keeping each point's text
 * together with the number parsed from it. Number decides which field values count as numbers, for
 * the map and for the record's edits alike. AddPoint leaves the list sorted, while reading a
 * stream or changing a point through GetPoint does not, so a look-up sorts first unless the caller
 * vouches for the order. GetMapValue does the work for the plain and the integer look-ups, the
 * latter rounding its result. A TValuePointRecord edits its own copy of a point and consults the
 * map without changing it.
 */
#include "objects/ValueMap.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/NumberFormat.h"
#include "foundation/RecordStream.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// Blanks around the text are allowed, but the rest must be a number as a whole. Infinities and NaN
// count as no number, so SetFieldValue never stores them.
std::optional<double> Number(std::string_view text) {
  const std::optional<double> v = WholeTextToReal(TrimCopy(text));
  return v && std::isfinite(*v) ? v : std::nullopt;
}

// Touches only the letters a to z, so the result does not depend on the locale and the bytes of
// other characters pass through.
std::string ValueMapUpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Both classes are built once, at the first call; plain comes first because whole keeps its
// address as parent.
const TKyObjectClass& MapClass(bool integer) {
  static const TKyObjectClass plain([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TValueMap";
    spec.Parent = &TKyObject::StaticClass();
    return spec;
  }());
  static const TKyObjectClass whole([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TIntegerValueMap";
    spec.Parent = &plain;
    return spec;
  }());
  return integer ? whole : plain;
}

// A point type: the field value as text, then the characteristic value of the kind.
TKyObjectClassSpec PointSpec(const char* className, TKyFieldDef value) {
  TKyObjectClassSpec spec;
  spec.ClassName = className;
  spec.Parent = &TKyObject::StaticClass();
  TKyFieldDef text;
  text.FieldType = 1767;
  text.ValueType = TKyFieldValueType::Text;
  // The cast is unchecked, so a class made from this spec may serve only objects that are
  // TValuePointRecord.
  text.GetText = [](const TKyObject& o, int) { return static_cast<const TValuePointRecord&>(o).Point.FieldValue; };
  spec.Fields.push_back(text);
  spec.Fields.push_back(std::move(value));
  return spec;
}

const TKyObjectClass& PointClass(bool integer) {
  static const TKyObjectClass plain([] {
    TKyFieldDef value;
    value.FieldType = KyFieldTypeValuePointMapValue;
    value.ValueType = TKyFieldValueType::Real;
    value.GetReal = [](const TKyObject& o, int) {
      return static_cast<double>(static_cast<const TValuePointRecord&>(o).Point.MapValue);
    };
    return PointSpec("TValuePoint", std::move(value));
  }());
  static const TKyObjectClass whole([] {
    TKyFieldDef value;
    value.FieldType = KyFieldTypeValuePointMapValueInt;
    value.ValueType = TKyFieldValueType::Integer;
    // Rounds only the value handed out: a MapValue of 2.5 reads as 2 and stays 2.5 in the point.
    value.GetInteger = [](const TKyObject& o, int) {
      return static_cast<std::int64_t>(std::nearbyint(static_cast<const TValuePointRecord&>(o).Point.MapValue));
    };
    return PointSpec("TIntegerValuePoint", std::move(value));
  }());
  return integer ? whole : plain;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Points

void TValuePoint::SetFieldValue(std::string_view text) {
  FieldValue = std::string(text);
  NumericValue = Number(FieldValue).value_or(0.0);
}

// The stored number is 0 both for the text "0" and for a text that is no number; parsing the text
// again tells the two apart.
double TValuePoint::GetNumericValue(bool& isNumber) const {
  isNumber = Number(FieldValue).has_value();
  return NumericValue;
}

// ---------------------------------------------------------------------------------------
// Map

const TKyObjectClass& TValueMap::StaticClass() { return MapClass(false); }
const TKyObjectClass& TValueMap::Class() const { return StaticClass(); }
const TKyObjectClass& TIntegerValueMap::StaticClass() { return MapClass(true); }
const TKyObjectClass& TIntegerValueMap::Class() const { return StaticClass(); }

const TValuePoint* TValueMap::GetPoint(int index) const {
  return index >= 0 && index < Count() ? &points_[static_cast<std::size_t>(index)] : nullptr;
}

// The pointer leads into the vector: adding or removing points can invalidate it, and a sort,
// which a look-up may also do, can put another point under it.
TValuePoint* TValueMap::GetPoint(int index) {
  return index >= 0 && index < Count() ? &points_[static_cast<std::size_t>(index)] : nullptr;
}

int TValueMap::FindPoint(std::string_view text) const {
  const std::string wanted = ValueMapUpperAscii(TrimCopy(text));
  const std::optional<double> number = Number(text);
  for (int i = 0; i < Count(); ++i) {
    const TValuePoint& p = points_[static_cast<std::size_t>(i)];
    if (ValueMapUpperAscii(TrimCopy(p.FieldValue)) == wanted) return i;
    // Different spellings of one number match: "5" finds a point held as "5.00". The point's text
    // is parsed again because a NumericValue of 0 may also stand for a text that is no number.
    if (number && Number(p.FieldValue) && std::fabs(p.NumericValue - *number) < 1e-6) return i;
  }
  return -1;
}

bool TValueMap::AddPoint(std::string_view fieldValue, float mapValue) {
  if (!Number(fieldValue) || !std::isfinite(mapValue)) return false;
  if (!allowNegative_ && mapValue < 0) return false;
  const int existing = FindPoint(fieldValue);
  // The old point goes and the new one is appended, so the sort below is what puts it in place.
  // With 1, 5 and 9 held, adding "5.0" leaves 1, 5.0 and 9.
  if (existing >= 0) points_.erase(points_.begin() + existing);
  TValuePoint p;
  p.SetFieldValue(fieldValue);
  p.MapValue = mapValue;
  points_.push_back(std::move(p));
  SortByValue();
  return true;
}

// The point's number is parsed back from the formatted text, so digits beyond the sixth decimal do
// not survive.
bool TValueMap::AddNumericPoint(float mapValue, double numericValue) {
  return AddPoint(FormatRealWithDecimalsDot(12, 6, numericValue), mapValue);
}

bool TValueMap::RemovePoint(int index) {
  if (index < 0 || index >= Count()) return false;
  points_.erase(points_.begin() + index);
  return true;
}

void TValueMap::SortByValue() {
  std::stable_sort(points_.begin(), points_.end(),
                   [](const TValuePoint& a, const TValuePoint& b) { return a.NumericValue < b.NumericValue; });
}

std::string TValueMap::GetNextFieldValueText() const {
  if (points_.empty()) return "1";
  // The last point has the highest number only while the map is sorted. A last point of 7 gives
  // "8".
  return std::to_string(static_cast<long long>(std::nearbyint(points_.back().NumericValue + 1)));
}

bool TValueMap::GetMapValue(float& value, bool alreadySorted, double x) {
  value = 0;
  if (points_.empty()) return false;
  // The scan below stops at the first number above x, so it is right only for ascending points.
  if (!alreadySorted) SortByValue();
  const TValuePoint* below = nullptr;
  const TValuePoint* above = nullptr;
  // With points 10 (value 2) and 20 (value 4), x = 15 gives 2 + (4 - 2) / (20 - 10) * (15 - 10) =
  // 3, or 2 when discrete. x = 25 has no point above and gives 4; x = 5 has none below and fails.
  // Of points with equal numbers, the last is taken as below.
  for (const TValuePoint& p : points_) {
    if (p.NumericValue <= x) {
      below = &p;
    } else {
      above = &p;
      break;
    }
  }
  if (!below) return false;
  if (!UseDiscrete && above) {
    // Above lies beyond x and Below at or before it: their numbers differ.
    value = static_cast<float>(below->MapValue + (static_cast<double>(above->MapValue) - below->MapValue) /
                                                     (above->NumericValue - below->NumericValue) *
                                                     (x - below->NumericValue));
  } else {
    value = below->MapValue;
  }
  return true;
}

std::optional<double> TValueMap::Lookup(double x, bool alreadySorted) {
  float value = 0;
  if (!GetMapValue(value, alreadySorted, x)) return std::nullopt;
  return value;
}

// Sorts on every call; LookupInteger lets the caller skip that. Rounding follows interpolation, so
// 1.3 between values 1 and 2 gives 1.
bool TIntegerValueMap::GetIntegerMapValue(std::int32_t& value, double x) {
  float v = 0;
  value = 0;
  if (!GetMapValue(v, false, x)) return false;
  value = static_cast<std::int32_t>(std::nearbyint(v));
  return true;
}

std::optional<std::int32_t> TIntegerValueMap::LookupInteger(double x, bool alreadySorted) {
  float v = 0;
  if (!GetMapValue(v, alreadySorted, x)) return std::nullopt;
  return static_cast<std::int32_t>(std::nearbyint(v));
}

void TValueMap::ReadFromStream(TKyRecordReader& reader) {
  reader.Byte();  // the record's own version
  UseDiscrete = (reader.Byte() & 1) != 0;
  const std::int32_t count = reader.Int32();
  // Six bytes is the least a point takes: two for the length of an empty text and four for the
  // value. A refused count returns before the clear, so the old points stay.
  if (reader.Failed() || !reader.CheckCount(count, 6, "value map points")) return;
  points_.clear();
  for (std::int32_t i = 0; i < count && !reader.Failed(); ++i) {
    TValuePoint p;
    p.SetFieldValue(reader.WordString());
    p.MapValue = reader.Single();
    // A point cut off halfway is dropped; those read before it are kept.
    if (!reader.Failed()) points_.push_back(std::move(p));
  }
}

// Must keep the order of ReadFromStream. Whether negative values are allowed is not written; it
// comes from the constructor.
void TValueMap::WriteToStream(TKyRecordWriter& writer) const {
  writer.Byte(0);
  writer.Byte(UseDiscrete ? 1 : 0);
  writer.Int32(Count());
  for (const TValuePoint& p : points_) {
    writer.WordString(p.FieldValue);
    writer.Single(p.MapValue);
  }
}

// ---------------------------------------------------------------------------------------
// Records

const TKyObjectClass& TValuePointRecord::StaticClass() { return PointClass(false); }
const TKyObjectClass& TValuePointRecord::IntegerClass() { return PointClass(true); }

// The class follows the map's kind at the time of the call; without a map the record is a plain
// point.
const TKyObjectClass& TValuePointRecord::Class() const {
  return Map && Map->IsIntegerMap() ? IntegerClass() : StaticClass();
}

bool TValuePointRecord::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                    int location) {
  const bool integer = Map && Map->IsIntegerMap();
  const bool negativeAllowed = Map && Map->AllowsNegative();
  if (fieldType == 1767) {
    const std::string text = TrimCopy(value);
    // The point this record was copied from counts as well while it is in the map, so typing its
    // own number again changes nothing. True is returned for a refused value too: it says the
    // field was handled.
    if (Number(text) && (!Map || Map->FindPoint(text) < 0)) Point.SetFieldValue(text);
    return true;
  }
  if (fieldType == KyFieldTypeValuePointMapValue && !integer) {
    const double x = Number(value).value_or(Point.MapValue);
    if (x >= 0 || negativeAllowed) Point.MapValue = static_cast<float>(x);
    return true;
  }
  if (fieldType == KyFieldTypeValuePointMapValueInt && integer) {
    // A text that is no integer falls back to the old value rounded, so 2.6 becomes 3.
    const auto current = static_cast<std::int32_t>(std::nearbyint(Point.MapValue));
    const std::optional<std::int32_t> c = WholeTextToInt(TrimCopy(value));
    const std::int32_t x = c.value_or(current);
    if (x >= 0 || negativeAllowed) Point.MapValue = static_cast<float>(x);
    return true;
  }
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

}  // namespace ky
