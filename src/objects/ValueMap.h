// Value maps: the number-valued siblings of colour maps. A point stands for a field value (held
// as text, looked up by its number) and gives a characteristic value: a size, a thickness, a
// rate, a font size. Conditional formats and geographic data view styles scale a symbol by a
// field of its element through them; the value point grids edit them.
//
// The look-up of x sorts the points by their numbers (unless told they are sorted), takes the
// last point at or below x and, unless the map is discrete, interpolates toward the first point
// above x; there is no answer below the first point. The integer map rounds the answer (halves
// to the even neighbour).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TKyRecordReader;
class TKyRecordWriter;

inline constexpr std::uint16_t KyFieldTypeValuePointMapValue = 1768;
inline constexpr std::uint16_t KyFieldTypeValuePointMapValueInt = 1783;

struct TValuePoint {
  std::string FieldValue;
  // The number of FieldValue (0 when it is none); set whenever FieldValue is set.
  double NumericValue = 0;
  float MapValue = 0;
  void SetFieldValue(std::string_view text);
  double GetNumericValue(bool& isNumber) const;
};

class TValueMap : public TKyObject {
 public:
  explicit TValueMap(bool allowNegative = false) : allowNegative_(allowNegative) {}
  ~TValueMap() override = default;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  virtual bool IsIntegerMap() const { return false; }

  bool AllowsNegative() const { return allowNegative_; }
  int Count() const { return static_cast<int>(points_.size()); }
  int GetCount() const { return Count(); }
  const std::vector<TValuePoint>& Points() const { return points_; }
  // Null outside 0..Count-1.
  const TValuePoint* GetPoint(int index) const;
  TValuePoint* GetPoint(int index);
  void Clear() { points_.clear(); }
  // The first point whose field value equals the text (trimmed, without regard to ASCII case)
  // or whose number lies within 1e-6 of the text's; -1 when none.
  int FindPoint(std::string_view text) const;
  // Adds the point, replacing one of the same field value, and keeps the map sorted. False
  // (nothing added) when the text is no number or a negative value is given to a map that
  // refuses them.
  bool AddPoint(std::string_view fieldValue, float mapValue);
  // A point whose field value is the number with six decimals in 12 characters.
  bool AddNumericPoint(float mapValue, double numericValue);
  bool RemovePoint(int index);
  // Ascending number (points of equal numbers keep their order).
  void SortByValue();
  // "1" for an empty map, else the last point's number plus one, rounded, as an integer text.
  std::string GetNextFieldValueText() const;
  // The value at x (false, and 0, for an empty map or x below every point).
  bool GetMapValue(float& value, bool alreadySorted, double x);
  std::optional<double> Lookup(double x, bool alreadySorted = false);

  // Byte 0, a flag byte (bit 1 discrete), the count, per point its field value (uint16 length
  // and bytes) and its value. A count beyond what the stream can hold fails the reader.
  void ReadFromStream(TKyRecordReader& reader);
  void WriteToStream(TKyRecordWriter& writer) const;

  bool UseDiscrete = false;

 private:
  bool allowNegative_;
  std::vector<TValuePoint> points_;
};

// The same with an integer characteristic value.
class TIntegerValueMap : public TValueMap {
 public:
  using TValueMap::TValueMap;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  bool IsIntegerMap() const override { return true; }
  // GetMapValue rounded; false and 0 when there is no value.
  bool GetIntegerMapValue(std::int32_t& value, double x);
  std::optional<std::int32_t> LookupInteger(double x, bool alreadySorted = false);
};

// A point of a value map as a record of the field protocol (the value point grids): a copy of
// the point and the map it came from.
class TValuePointRecord : public TKyObject {
 public:
  TValuePointRecord(const TValueMap* map, TValuePoint point) : Map(map), Point(std::move(point)) {}
  // "TValuePoint": field value (1767) and characteristic value (1768).
  static const TKyObjectClass& StaticClass();
  // "TIntegerValuePoint": field value and the characteristic value as an integer (1783).
  static const TKyObjectClass& IntegerClass();
  const TKyObjectClass& Class() const override;

  const TValueMap* Map;
  TValuePoint Point;

 protected:
  // A field value is taken only when it is a number no point of the map has; a negative
  // characteristic value only when the map allows it; an unreadable one keeps the old.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

}  // namespace ky
