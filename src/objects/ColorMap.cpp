/*
 * Holds colour points and a map's settings, and reads and writes them as binary records; the
 * scalar map adds a number to a point and the value map takes a point's percent from a text.
 * Lookups by percent, value or band are handed to the ColorMapLookup functions. A record is a
 * header, a count and the points, and reading and writing must agree field by field for a version
 * and kind of map. The range check takes the first point as the highest, so points added out of
 * order need SortPoints before it. The list owns its maps.
 */
#include "objects/ColorMap.h"

#include <algorithm>
#include <cmath>

#include "foundation/KyStream.h"
#include "foundation/RecordStream.h"
#include "foundation/TextToNumber.h"
#include "objects/ColorMapLookup.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// The bytes of the smallest point record of each kind and of a map record's header (a name of
// no characters), for bounding counts against the bytes left.
constexpr std::int64_t kPointBytes = 16;
constexpr std::int64_t kScalarPointBytes = 20;
constexpr std::int64_t kValuePointBytes = 18;
// Name length, brightness, spare number, flags, four level bytes and the point count: 19 bytes.
constexpr std::int64_t kMapBytes = 2 + 4 + 4 + 1 + 4 + 4;

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Points

void TColorPoint::SetColor(std::int32_t color) {
  // Red sits in the lowest byte: 197121 = 3 * 65536 + 2 * 256 + 1 gives red 1, green 2 and blue 3.
  Red = color % 256;
  Green = (color / 256) % 256;
  Blue = (color / 65536) % 256;
}

// Text that is no number, or an infinite or NaN one, answers 0 with isNumber false, so callers
// that must tell it from a real 0 have to look at the flag.
double TColorPoint::GetNumericValue(bool& isNumber) const {
  const std::optional<double> v = WholeTextToReal(TrimCopy(FieldValue));
  isNumber = v.has_value() && std::isfinite(*v);
  return isNumber ? *v : 0.0;
}

// Percent follows the text, so the two change together here; a text that is no number gives
// percent 0.
void TColorPoint::SetFieldValue(std::string_view text) {
  FieldValue = std::string(text);
  bool number = false;
  Percent = static_cast<float>(GetNumericValue(number));
}

// ---------------------------------------------------------------------------------------
// Colour map

TColorMap::TColorMap() { AddPointRGB(1.0F, 0, 0, 0); }

TColorMap::TColorMap(std::string_view name) : TColorMap() { name_ = std::string(name); }

bool TColorMap::GetUseLevel(int level) const {
  return level >= 0 && level < 5 && useLevel_[static_cast<std::size_t>(level)];
}

void TColorMap::SetUseLevel(int level, bool use) {
  if (level >= 0 && level < 5) useLevel_[static_cast<std::size_t>(level)] = use;
}

const TColorPoint* TColorMap::GetPoint(int index) const {
  return index >= 0 && index < GetPointCount() ? &points_[static_cast<std::size_t>(index)] : nullptr;
}

TColorPoint* TColorMap::GetPoint(int index) {
  return index >= 0 && index < GetPointCount() ? &points_[static_cast<std::size_t>(index)] : nullptr;
}

std::int32_t TColorMap::GetPointColor(int index) const {
  const TColorPoint* p = GetPoint(index);
  return p ? p->Color() : 0;
}

float TColorMap::GetPointPercent(int index) const {
  const TColorPoint* p = GetPoint(index);
  return p ? p->Percent : 0.0F;
}

void TColorMap::AddPoint(std::int32_t color, float percent) {
  TColorPoint p;
  p.SetColor(color);
  p.Percent = percent;
  points_.push_back(std::move(p));
}

void TColorMap::AddPointRGB(float percent, int red, int green, int blue) {
  TColorPoint p;
  p.Percent = percent;
  p.Red = red;
  p.Green = green;
  p.Blue = blue;
  points_.push_back(std::move(p));
}

void TColorMap::AppendPoint(TColorPoint point) { points_.push_back(std::move(point)); }

void TColorMap::DeletePoint(int index) {
  if (index >= 0 && index < GetPointCount()) points_.erase(points_.begin() + index);
}

void TColorMap::SortPoints() {
  // The difference of the two percents as a Single decides; a stable sort keeps the jumps of a
  // map at equal percents as they were written.
  std::stable_sort(points_.begin(), points_.end(), [](const TColorPoint& a, const TColorPoint& b) {
    return static_cast<float>(static_cast<double>(a.Percent) - b.Percent) > 0;
  });
}

// Takes the first point whose percent is exactly equal. Without one, index becomes the last point,
// or -1 for an empty map, and the answer is false: the index is set either way.
bool TColorMap::FindPointAtPercent(float percent, int& index) const {
  for (std::size_t i = 0; i < points_.size(); ++i)
    if (points_[i].Percent == percent) {
      index = static_cast<int>(i);
      return true;
    }
  index = GetPointCount() - 1;
  return false;
}

// Rounded to a Single so that it compares evenly with the points' percents, which are Singles.
double TColorMap::GetPercent(double value, const TKyColorLevels& levels) const {
  return static_cast<float>(ColorMapPercent(*this, value, levels));
}

TKyColor TColorMap::GetColorAtPercent(double percent, bool& belowRange) const {
  return ColorMapColorAtPercent(*this, percent, belowRange, reverseColors_);
}

TKyColor TColorMap::GetColorAtPercentUnreversed(double percent, bool& belowRange) const {
  return ColorMapColorAtPercent(*this, percent, belowRange, false);
}

TKyColor TColorMap::GetColor(double value, const TKyColorLevels& levels) const {
  return ColorMapColor(*this, value, levels);
}

double TColorMap::GetValueAtPercent(double percent, const TKyColorLevels& levels) const {
  return static_cast<float>(ColorMapValueAtPercent(*this, percent, levels));
}

// Both limits belong to the range: a value exactly at the first or last point is not outside. In a
// map of direct values the value itself is compared, otherwise its percent; for a map without
// points the answer is false.
bool TColorMap::IsOutsideRange(bool checkBelow, bool checkAbove, double value, const TKyColorLevels& levels) const {
  if (points_.empty()) return false;
  const double p = useDirectValues_ ? value : GetPercent(value, levels);
  return (checkAbove && p > points_.front().Percent) || (checkBelow && p < points_.back().Percent);
}

bool TColorMap::IsWithinBreakLimits(double value, const TKyColorLevels& levels) {
  return levels[1] < value && value < levels[3];
}

double TColorMap::GetAverageSpacing() const { return ColorMapAverageSpacing(*this); }

// The lookup takes upper as its last argument, this method as its first.
int TColorMap::GetBandAtValue(double& upper, double value) const { return ColorMapBandAtValue(*this, value, upper); }

// Copies the settings but not the name, and of a point only percent and colour: scalars and field
// texts are left behind, which is why TScalarColorMap::CopyFrom rebuilds its points.
void TColorMap::CopyPointsFrom(const TColorMap& source) {
  if (&source == this) return;
  points_.clear();
  for (const TColorPoint& p : source.points_) AddPointRGB(p.Percent, p.Red, p.Green, p.Blue);
  brightness_ = source.brightness_;
  useDiscrete_ = source.useDiscrete_;
  reverseColors_ = source.reverseColors_;
  useDirectValues_ = source.useDirectValues_;
  useLevel_ = source.useLevel_;
}

// Unlike CopyPointsFrom this takes the name too, and passes the colours through their packed form.
void TColorMap::Assign(const TColorMap& source) {
  if (&source == this) return;
  name_ = source.name_;
  brightness_ = source.brightness_;
  useDiscrete_ = source.useDiscrete_;
  reverseColors_ = source.reverseColors_;
  useDirectValues_ = source.useDirectValues_;
  useLevel_ = source.useLevel_;
  points_.clear();
  for (const TColorPoint& p : source.points_) AddPoint(p.Color(), p.Percent);
}

// Copies by writing a record to memory and reading it back, so only what the record holds at this
// version arrives in the copy.
std::unique_ptr<TColorMap> TColorMap::Clone() const {
  TKyMemoryStream stream;
  TKyRecordWriter writer(stream, "colour map record");
  WriteToStream(writer, KyColorMapCloneVersion);
  stream.SetPosition(0);
  TKyRecordReader reader(stream, "colour map record");
  auto copy = std::make_unique<TColorMap>();
  copy->ReadFromStream(reader, KyColorMapCloneVersion);
  return copy;
}

void TColorMap::SwapContents(TColorMap& other) {
  std::swap(points_, other.points_);
  std::swap(name_, other.name_);
  std::swap(brightness_, other.brightness_);
  std::swap(useDiscrete_, other.useDiscrete_);
  std::swap(reverseColors_, other.reverseColors_);
  std::swap(useDirectValues_, other.useDirectValues_);
  std::swap(useLevel_, other.useLevel_);
}

std::string TColorMap::whoAmI(int /*style*/, int /*width*/) const { return name_; }

// ---- Records ----

void TColorMap::ReadHeader(TKyRecordReader& reader, int version) {
  name_ = reader.WordString();
  brightness_ = reader.Single();
  reader.Int32();
  // Version 1 has 11 more bytes here, which are passed over; records of value maps do not have
  // them in any version.
  if (version == 1 && Kind() != TColorMapKind::Value) {
    reader.Skip(3);
    reader.Int32();
    reader.Int32();
  }
  // One byte packs the lowest level and three settings: 10 = 2 + 8 means discrete and direct
  // values, with the lowest level unused.
  const std::uint8_t flags = reader.Byte();
  useLevel_[0] = (flags & 1) != 0;
  useDiscrete_ = (flags & 2) != 0;
  reverseColors_ = (flags & 4) != 0;
  useDirectValues_ = (flags & 8) != 0;
  for (std::size_t k = 1; k < 5; ++k) useLevel_[k] = reader.Byte() != 0;
}

void TColorMap::WriteHeader(TKyRecordWriter& writer, int version) const {
  writer.WordString(name_);
  writer.Single(brightness_);
  writer.Int32(0);
  // The first form's spare values, so that a record of version 1 reads back.
  if (version == 1 && Kind() != TColorMapKind::Value) {
    for (int i = 0; i < 3; ++i) writer.Byte(0);
    writer.Int32(0);
    writer.Int32(0);
  }
  writer.Byte(static_cast<std::uint8_t>((useLevel_[0] ? 1 : 0) | (useDiscrete_ ? 2 : 0) | (reverseColors_ ? 4 : 0) |
                                        (useDirectValues_ ? 8 : 0)));
  for (std::size_t k = 1; k < 5; ++k) writer.Byte(useLevel_[k] ? 1 : 0);
}

void TColorMap::ReadPoint(TKyRecordReader& reader, TColorPoint& point) const {
  point.Percent = reader.Single();
  point.Red = reader.Int32();
  point.Green = reader.Int32();
  point.Blue = reader.Int32();
}

void TColorMap::WritePoint(TKyRecordWriter& writer, const TColorPoint& point) const {
  writer.Single(point.Percent);
  writer.Int32(point.Red);
  writer.Int32(point.Green);
  writer.Int32(point.Blue);
}

void TColorMap::ReadPoints(TKyRecordReader& reader) {
  const std::int32_t count = reader.Int32();
  points_.clear();
  const std::int64_t least = Kind() == TColorMapKind::Scalar ? kScalarPointBytes
                             : Kind() == TColorMapKind::Value ? kValuePointBytes
                                                              : kPointBytes;
  // A negative count is taken as 0. The least size of a point bounds the count by the bytes left:
  // 100 plain points need 1600 bytes.
  if (reader.Failed() || !reader.CheckCount(std::max(count, 0), least, "colour map points")) return;
  for (std::int32_t i = 0; i < count && !reader.Failed(); ++i) {
    TColorPoint p = NewStreamPoint();
    ReadPoint(reader, p);
    // A point cut off halfway is dropped; the whole ones before it stay.
    if (!reader.Failed()) points_.push_back(std::move(p));
  }
}

void TColorMap::WritePoints(TKyRecordWriter& writer) const {
  writer.Int32(GetPointCount());
  for (const TColorPoint& p : points_) WritePoint(writer, p);
}

void TColorMap::ReadFromStream(TKyRecordReader& reader, int version) {
  // Version 0 has no record: nothing is read and the map stays as it was.
  if (version == 0) return;
  ReadHeader(reader, version);
  ReadPoints(reader);
}

void TColorMap::WriteToStream(TKyRecordWriter& writer, int version) const {
  if (version == 0) return;
  WriteHeader(writer, version);
  WritePoints(writer);
}

void TColorMap::WriteLevelSettings(TKyRecordWriter& writer, const TColorMapLevelRecord& record) const {
  writer.Single(brightness_);
  // The bits differ from the header's: here discrete is 1 and reversed 2, and 4 is the setting of
  // the level record.
  writer.Word(static_cast<std::uint16_t>((useDiscrete_ ? 1 : 0) | (reverseColors_ ? 2 : 0) |
                                         (record.UseAbsoluteValue ? 4 : 0)));
  for (float level : record.Levels) writer.Single(level);
}

void TColorMap::ReadLevelSettings(TKyRecordReader& reader, TColorMapLevelRecord& record) {
  brightness_ = reader.Single();
  const std::uint16_t flags = reader.Word();
  useDiscrete_ = (flags & 1) != 0;
  reverseColors_ = (flags & 2) != 0;
  record.UseAbsoluteValue = (flags & 4) != 0;
  for (float& level : record.Levels) level = reader.Single();
}

// ---------------------------------------------------------------------------------------
// Scalar colour map

TScalarColorMap::TScalarColorMap(bool addDefaultPoint) {
  // Removes the black point that the base constructor added.
  points_.clear();
  if (addDefaultPoint) AddScalarPoint(0, 1.0F, 1.0F);
  SetUseDiscrete(true);
}

float TScalarColorMap::GetPointScalar(int index) const {
  const TColorPoint* p = GetPoint(index);
  return p ? p->Scalar : 0.0F;
}

// The scalar comes before the percent here, but after it in AddScalarPointRGB.
void TScalarColorMap::AddScalarPoint(std::int32_t color, float scalar, float percent) {
  TColorPoint p;
  p.SetColor(color);
  p.Scalar = scalar;
  p.Percent = percent;
  points_.push_back(std::move(p));
}

void TScalarColorMap::AddScalarPointRGB(float percent, float scalar, int red, int green, int blue) {
  TColorPoint p;
  p.Percent = percent;
  p.Scalar = scalar;
  p.Red = red;
  p.Green = green;
  p.Blue = blue;
  points_.push_back(std::move(p));
}

void TScalarColorMap::CopyFrom(const TScalarColorMap& source) {
  if (&source == this) return;
  const std::vector<TColorPoint> points = source.points_;
  // Takes the settings; its points lack the scalars, so they are replaced below. Name and Marker
  // stay this map's own.
  TColorMap::CopyPointsFrom(source);
  points_.clear();
  for (const TColorPoint& p : points) AddScalarPointRGB(p.Percent, p.Scalar, p.Red, p.Green, p.Blue);
}

void TScalarColorMap::Swap(TScalarColorMap& other) {
  SwapContents(other);
  std::swap(Marker, other.Marker);
}

void TScalarColorMap::ReadPoint(TKyRecordReader& reader, TColorPoint& point) const {
  TColorMap::ReadPoint(reader, point);
  point.Scalar = reader.Single();
}

void TScalarColorMap::WritePoint(TKyRecordWriter& writer, const TColorPoint& point) const {
  TColorMap::WritePoint(writer, point);
  writer.Single(point.Scalar);
}

void TScalarColorMap::ReadFromStream(TKyRecordReader& reader, int version) {
  if (version == 0) return;
  points_.clear();
  ReadHeader(reader, version);
  // The marker stands between header and points, so the base class's reading does not fit this
  // record.
  Marker = reader.Byte();
  ReadPoints(reader);
}

// Writes marker 0 and then sets Marker to 0 too, although the method is const;
// WriteToStreamWithMarker writes the marker it is given and leaves Marker alone.
void TScalarColorMap::WriteToStream(TKyRecordWriter& writer, int version) const {
  WriteToStreamWithMarker(writer, version, 0);
  if (version != 0) Marker = 0;
}

void TScalarColorMap::WriteToStreamWithMarker(TKyRecordWriter& writer, int version, std::uint8_t marker) const {
  if (version == 0) return;
  WriteHeader(writer, version);
  writer.Byte(marker);
  WritePoints(writer);
}

// ---------------------------------------------------------------------------------------
// Value colour map

TValueColorMap::TValueColorMap() {
  points_.clear();
  SetUseDiscrete(true);
  SetUseDirectValues(true);
}

void TValueColorMap::AddValuePoint(std::string_view fieldValue, std::int32_t color) {
  TColorPoint p;
  p.SetColor(color);
  p.SetFieldValue(fieldValue);
  points_.push_back(std::move(p));
}

// Compares the numbers of the texts as doubles rather than the Single percents: 16777217 goes
// before 16777216, though both have the same percent. Texts that are no number count as 0, and
// equal ones keep their order.
void TValueColorMap::SortPoints() {
  std::stable_sort(points_.begin(), points_.end(), [](const TColorPoint& a, const TColorPoint& b) {
    bool na = false, nb = false;
    return a.GetNumericValue(na) > b.GetNumericValue(nb);
  });
}

// The first point that matches by text (blanks around it and ASCII case ignored) or by number is
// taken, so among 5.0 and 5 a search for 5 finds the 5.0 at index 0. Numbers match when they
// differ by less than 0.000001; a text that is no number can match by text only.
int TValueColorMap::FindPointByFieldValue(std::string_view text) const {
  if (points_.empty()) return -1;
  const std::string wanted = UpperAscii(TrimCopy(text));
  const std::optional<double> number = WholeTextToReal(TrimCopy(text));
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (UpperAscii(TrimCopy(points_[i].FieldValue)) == wanted) return static_cast<int>(i);
    bool isNumber = false;
    const double v = points_[i].GetNumericValue(isNumber);
    if (number && isNumber && std::fabs(v - *number) < 1e-6) return static_cast<int>(i);
  }
  return -1;
}

TKyColor TValueColorMap::GetColorForValue(double value, bool& belowRange) const {
  // Rounded to a Single like the points' percents, so that 0.1 meets the point of text 0.1
  // exactly.
  return ColorMapColorAtPercent(*this, static_cast<float>(value), belowRange, false);
}

TColorPoint TValueColorMap::NewStreamPoint() const {
  TColorPoint p;
  p.SetFieldValue("99999");
  return p;
}

void TValueColorMap::ReadPoint(TKyRecordReader& reader, TColorPoint& point) const {
  const std::string text = reader.WordString();
  TColorMap::ReadPoint(reader, point);
  // The stored percent has no effect: it follows the field value.
  point.SetFieldValue(text);
}

void TValueColorMap::WritePoint(TKyRecordWriter& writer, const TColorPoint& point) const {
  writer.WordString(point.FieldValue);
  TColorMap::WritePoint(writer, point);
}

void TValueColorMap::ReadFromStream(TKyRecordReader& reader, int /*version*/) {
  // The record carries its own version byte, so the version passed in is ignored.
  const int version = reader.Byte();
  ReadHeader(reader, version);
  ReadPoints(reader);
}

void TValueColorMap::WriteToStream(TKyRecordWriter& writer, int version) const {
  // Version 0 is written like any other here, where the plain and scalar maps write nothing.
  writer.Byte(static_cast<std::uint8_t>(version));
  WriteHeader(writer, version);
  WritePoints(writer);
}

// ---------------------------------------------------------------------------------------
// List

TColorMap* TColorMapList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

// Blanks around either name are ignored, case counts, and the first match wins; -1 when there is
// none.
int TColorMapList::IndexOfName(std::string_view name) const {
  const std::string trimmed = TrimCopy(name);
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (TrimCopy(items_[i]->GetName()) == trimmed) return static_cast<int>(i);
  return -1;
}

TColorMap* TColorMapList::Add(std::unique_ptr<TColorMap> map) {
  items_.push_back(std::move(map));
  return items_.back().get();
}

TColorMap* TColorMapList::Insert(int index, std::unique_ptr<TColorMap> map) {
  index = std::clamp(index, 0, Count());
  TColorMap* raw = map.get();
  items_.insert(items_.begin() + index, std::move(map));
  return raw;
}

// Compares addresses, not names, and frees the map it finds, so the caller's pointer is dead after
// true.
bool TColorMapList::Remove(const TColorMap* map) {
  const auto it = std::find_if(items_.begin(), items_.end(), [map](const auto& m) { return m.get() == map; });
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

void TColorMapList::WriteToStream(TKyRecordWriter& writer) const {
  writer.Byte(KyColorMapListVersion);
  writer.Int32(Count());
  for (const auto& map : items_) map->WriteToStream(writer, KyColorMapListVersion);
}

void TColorMapList::ReadFromStream(TKyRecordReader& reader) {
  const int version = reader.Byte();
  const std::int32_t count = reader.Int32();
  // A map of version 0 reads no bytes, so its bound is 1 instead of the 19 of the smallest record.
  if (reader.Failed() || count <= 0 || !reader.CheckCount(count, version == 0 ? 1 : kMapBytes, "colour maps"))
    return;
  for (std::int32_t i = 0; i < count && !reader.Failed(); ++i) {
    auto map = std::make_unique<TColorMap>();
    map->ReadFromStream(reader, version);
    if (reader.Failed()) return;
    // Reading does not clear the list: a map of the same name gives way to the one read, which
    // goes to the end. A and B with A read again become B and A.
    if (TColorMap* old = FindByName(map->GetName())) Remove(old);
    Add(std::move(map));
  }
}

}  // namespace ky
