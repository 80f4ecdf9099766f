// Value maps: points of a key (a text read as a number) and a value, kept in ascending
// order of key, that turn a field's value into a size, a rate, an angle or a thickness.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TOnelineReader;
class TOnelineWriter;

struct TValueMapPoint {
  std::string KeyText;
  double Key = 0;
  float Value = 0;
};

class TValueMap {
 public:
  explicit TValueMap(bool allowNegative = false) : allowNegative_(allowNegative) {}
  virtual ~TValueMap() = default;

  bool AllowsNegative() const { return allowNegative_; }
  int Count() const { return static_cast<int>(points_.size()); }
  const std::vector<TValueMapPoint>& Points() const { return points_; }
  // Null outside 0..Count-1.
  const TValueMapPoint* Point(int index) const;
  void Clear() { points_.clear(); }
  // The index of the point whose key equals the text (ignoring case and surrounding
  // blanks) or, as numbers, lies within 1e-6 of it; -1 when none.
  int FindByKey(std::string_view keyText) const;
  // Adds the point, replacing one of the same key, and keeps the map sorted. False (nothing
  // added) when the key is no number or a negative value is given to a map that refuses
  // them.
  bool AddPoint(std::string_view keyText, float value);
  bool RemovePoint(int index);
  void Sort();

  // The value at X: none for an empty map or X below the first key; the last point's value
  // at or below X for a discrete map or above the last key; else interpolated linearly.
  std::optional<double> Lookup(double x, bool alreadySorted = false);

  // The record: byte 0, flag byte (bit 1 discrete), int32 count, per point key text and
  // value. A count beyond what the stream can hold fails the reader.
  void ReadFromStream(TOnelineReader& reader);
  void WriteToStream(TOnelineWriter& writer) const;

  bool UseDiscrete = false;

 private:
  bool allowNegative_;
  std::vector<TValueMapPoint> points_;
};

// An integer map: the looked-up value rounded.
class TIntegerMap : public TValueMap {
 public:
  using TValueMap::TValueMap;
  std::optional<std::int32_t> LookupInteger(double x, bool alreadySorted = false);
};

}  // namespace ky
