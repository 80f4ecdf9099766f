/*
 * Keeps numeric keys with their values in ascending key order and turns an input number into a
 * value, by step or by linear interpolation. AddPoint and ReadFromStream sort after inserting and
 * RemovePoint leaves the order intact, so Lookup may then be told the points are already sorted.
 * The stream carries only the key's text; KeyNumber derives the number again on reading, by the
 * same rule AddPoint uses.
 */
#include "oneline/styles/ValueMap.h"

#include <algorithm>
#include <cmath>

#include "objects/KyObjectText.h"
#include "foundation/TextToNumber.h"
#include "oneline/OnelineRecord.h"

namespace ky {

namespace {

std::optional<double> KeyNumber(std::string_view text) { return WholeTextToReal(TrimCopy(text)); }

}  // namespace

const TValueMapPoint* TValueMap::Point(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &points_[static_cast<std::size_t>(index)];
}

int TValueMap::FindByKey(std::string_view keyText) const {
  const std::string wanted = UpperTrim(keyText);
  const std::optional<double> number = KeyNumber(keyText);
  for (int i = 0; i < Count(); ++i) {
    const TValueMapPoint& p = points_[static_cast<std::size_t>(i)];
    if (UpperTrim(p.KeyText) == wanted) return i;
    // The tolerance lets different spellings meet: "1.0" finds a point stored as "1". The first
    // match in list order wins.
    if (number && std::fabs(p.Key - *number) <= 1e-6) return i;
  }
  return -1;
}

bool TValueMap::AddPoint(std::string_view keyText, float value) {
  const std::optional<double> key = KeyNumber(keyText);
  if (!key || !std::isfinite(value)) return false;
  if (!allowNegative_ && value < 0) return false;
  const int existing = FindByKey(keyText);
  if (existing >= 0) points_.erase(points_.begin() + existing);
  points_.push_back({std::string(keyText), *key, value});
  Sort();
  return true;
}

bool TValueMap::RemovePoint(int index) {
  if (index < 0 || index >= Count()) return false;
  points_.erase(points_.begin() + index);
  return true;
}

void TValueMap::Sort() {
  // Reading does not merge equal keys; the stable sort keeps such points in stream order.
  std::stable_sort(points_.begin(), points_.end(),
                   [](const TValueMapPoint& a, const TValueMapPoint& b) { return a.Key < b.Key; });
}

std::optional<double> TValueMap::Lookup(double x, bool alreadySorted) {
  if (!alreadySorted) Sort();
  if (points_.empty() || x < points_.front().Key) return std::nullopt;
  // Stops at the last point whose key is not above X, so of equal keys the last one counts. With
  // points 0 to 10 and 10 to 20, X = 2.5 gives 10 + 0.25 * 10 = 12.5, or 10 when discrete.
  std::size_t below = 0;
  while (below + 1 < points_.size() && points_[below + 1].Key <= x) ++below;
  const TValueMapPoint& p = points_[below];
  if (UseDiscrete || below + 1 == points_.size()) return p.Value;
  const TValueMapPoint& q = points_[below + 1];
  if (q.Key == p.Key) return p.Value;
  return p.Value + (x - p.Key) / (q.Key - p.Key) * (q.Value - p.Value);
}

std::optional<std::int32_t> TIntegerMap::LookupInteger(double x, bool alreadySorted) {
  const std::optional<double> value = Lookup(x, alreadySorted);
  if (!value) return std::nullopt;
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  return static_cast<std::int32_t>(std::lround(*value));
}

void TValueMap::ReadFromStream(TOnelineReader& reader) {
  reader.Byte();  // the record's own version
  UseDiscrete = (reader.Byte() & 1) != 0;
  points_.clear();
  const std::int32_t count = reader.Int32();
  if (!reader.CheckCount(count, 6, "value map points")) return;
  for (std::int32_t i = 0; i < count && !reader.Failed(); ++i) {
    TValueMapPoint p;
    p.KeyText = reader.ShortString();
    p.Value = reader.Single();
    // A key that is no number cannot be looked up; it stays out of the map.
    const std::optional<double> key = KeyNumber(p.KeyText);
    if (!key || !std::isfinite(p.Value)) continue;
    p.Key = *key;
    points_.push_back(std::move(p));
  }
  Sort();
}

void TValueMap::WriteToStream(TOnelineWriter& writer) const {
  writer.Byte(0);
  writer.Byte(UseDiscrete ? 1 : 0);
  writer.Int32(Count());
  for (const TValueMapPoint& p : points_) {
    writer.ShortString(p.KeyText);
    writer.Single(p.Value);
  }
}

}  // namespace ky
