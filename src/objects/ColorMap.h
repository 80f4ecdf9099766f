// Colour maps: a number turned into a colour. A map holds colour points (a position and a colour
// each) kept from the highest position down, its display settings and, for a map by percentage,
// which of the five level values it uses. Five level values always travel together in this
// order: minimum, break low, nominal, break high and maximum (0, 25, 50, 75 and 100 %). A value
// is first turned into a percentage between the levels the map uses and the percentage is looked
// up among the points; a map of direct values looks the value itself up.
//
// The three kinds share one point type and one set of look-ups:
// - TColorMap: contours, display styles of geographic views, grid column contours;
// - TScalarColorMap: its points also carry a size scalar (pie chart options, screen styles);
// - TValueColorMap: its points stand for field values (conditional formats).
// Colours are values with red in the low byte: red + 256 green + 65536 blue.
//
// Here too: the 21 predefined maps, the binary records of every kind (version 0 writes nothing
// for the first two kinds; 1 carries an older block; 2 is the user list's, 255 the clone's), the
// user colour maps of a data model, the level-settings block of the styles, the field protocol
// of maps and points and the "ColorPoint" SUBDATA block of auxiliary files.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ColorHelpers.h"
#include "objects/KyObject.h"

namespace ky {

class TKyRecordReader;
class TKyRecordWriter;
class TSubDataLineSource;
class IKyLogSink;

inline constexpr std::uint16_t KyFieldTypeColorMapName = 803;
inline constexpr std::uint16_t KyFieldTypeColorMapBrightness = 804;
inline constexpr std::uint16_t KyFieldTypeColorMapUseLevel = 805;
inline constexpr std::uint16_t KyFieldTypeColorMapUseDiscrete = 967;
inline constexpr std::uint16_t KyFieldTypeColorMapReverseColors = 982;
inline constexpr std::uint16_t KyFieldTypeColorMapUseDirectValues = 1429;
inline constexpr std::uint16_t KyFieldTypeColorPointColor = 485;
inline constexpr std::uint16_t KyFieldTypeColorPointPercent = 1485;
inline constexpr std::uint16_t KyFieldTypeColorPointScalar = 1486;
inline constexpr std::uint16_t KyFieldTypeValuePointFieldValue = 1767;

// The binary record versions in use.
inline constexpr int KyColorMapListVersion = 2;
inline constexpr int KyColorMapCloneVersion = 255;

inline constexpr int KyPreDefinedColorMapCount = 21;
// The predefined colour maps' names in their fixed order.
const std::array<std::string_view, KyPreDefinedColorMapCount>& PreDefinedColorMapNames();
// The index of the predefined map whose name equals the trimmed name (case-sensitive);
// -1 when none.
int PreDefinedColorMapIndex(std::string_view name);

// Minimum, break low, nominal, break high and maximum.
using TKyColorLevels = std::array<double, 5>;

struct TColorPoint {
  TColorPoint() = default;
  TColorPoint(float percent, std::int32_t red, std::int32_t green, std::int32_t blue, float scalar = 0)
      : Percent(percent), Red(red), Green(green), Blue(blue), Scalar(scalar) {}

  // The percentage 0-100 or, in a map of direct values, the value itself.
  float Percent = 0;
  std::int32_t Red = 0;
  std::int32_t Green = 0;
  std::int32_t Blue = 0;
  // The size factor of a scalar map's point (0 or more).
  float Scalar = 0;
  // The field value of a value colour map's point; its Percent is the number it holds.
  std::string FieldValue;

  // Red + 256 x Green + 65536 x Blue.
  std::int32_t Color() const { return Red + 256 * Green + 65536 * Blue; }
  // The channels of a colour value (truncating division and remainder).
  void SetColor(std::int32_t color);
  // FieldValue set and Percent from its number (0 when the text is no number).
  void SetFieldValue(std::string_view text);
  // The number of FieldValue (0 and false when it is none).
  double GetNumericValue(bool& isNumber) const;
};
using TScalarColorPoint = TColorPoint;
using TValueColorPoint = TColorPoint;

enum class TColorMapKind : std::uint8_t { Plain, Scalar, Value };

// The level values and the owner's use-absolute-value option that display styles keep beside a
// colour map (the level-settings block).
struct TColorMapLevelRecord {
  std::array<float, 5> Levels{0, 25, 50, 75, 100};
  bool UseAbsoluteValue = false;
};

class TColorMap : public TKyObject {
 public:
  // One black point at 1 %; nothing else set.
  TColorMap();
  explicit TColorMap(std::string_view name);
  ~TColorMap() override = default;
  TColorMap(const TColorMap&) = delete;
  TColorMap& operator=(const TColorMap&) = delete;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  virtual TColorMapKind Kind() const { return TColorMapKind::Plain; }

  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  float GetBrightness() const { return brightness_; }
  void SetBrightness(float value) { brightness_ = value; }
  bool GetUseDiscrete() const { return useDiscrete_; }
  void SetUseDiscrete(bool value) { useDiscrete_ = value; }
  bool GetReverseColors() const { return reverseColors_; }
  void SetReverseColors(bool value) { reverseColors_ = value; }
  bool GetUseDirectValues() const { return useDirectValues_; }
  void SetUseDirectValues(bool value) { useDirectValues_ = value; }
  bool GetUseLevel(int level) const;
  // Level 0-4 (minimum ... maximum); another index changes nothing.
  void SetUseLevel(int level, bool use);

  // ---- Points ----
  const std::vector<TColorPoint>& Points() const { return points_; }
  int GetPointCount() const { return static_cast<int>(points_.size()); }
  int Count() const { return GetPointCount(); }
  // Null outside 0..count-1.
  const TColorPoint* GetPoint(int index) const;
  TColorPoint* GetPoint(int index);
  std::int32_t GetPointColor(int index) const;
  float GetPointPercent(int index) const;
  // Append a point (nothing is sorted).
  void AddPoint(std::int32_t color, float percent);
  void AddPointRGB(float percent, int red, int green, int blue);
  void AppendPoint(TColorPoint point);
  // Remove the point of that index (nothing outside 0..count-1).
  void DeletePoint(int index);
  void RemovePoint(int index) { DeletePoint(index); }
  void Clear() { points_.clear(); }
  void ClearPoints() { Clear(); }
  // Descending Percent; points of equal percent keep their order.
  virtual void SortPoints();
  // True when a point's Percent equals the percent exactly: index is the first such point;
  // otherwise false with index count - 1.
  bool FindPointAtPercent(float percent, int& index) const;

  // ---- Look-ups ----
  // The percentage of a value between the used levels: 101 above every used level, -1 at or
  // below the lowest one, else interpolated between the two used levels around it.
  double GetPercent(double value, const TKyColorLevels& levels) const;
  // The colour at a percentage (100 - percentage with reversed colours): interpolated between
  // the points around it, or (discrete) the point at or below it; BelowRange when it lies below
  // every point. The brightness is applied last; colour 0 for a map without points.
  TKyColor GetColorAtPercent(double percent, bool& belowRange) const;
  // The same without the reversal (ReverseColors treated as off).
  TKyColor GetColorAtPercentUnreversed(double percent, bool& belowRange) const;
  // The main look-up: the value itself with direct values (not reversed), else its percentage.
  TKyColor GetColor(double value, const TKyColorLevels& levels) const;
  // The inverse of GetPercent; the highest (lowest) used level's value beyond the used levels.
  double GetValueAtPercent(double percent, const TKyColorLevels& levels) const;
  // Whether the value lies above the first point (CheckAbove) or below the last (CheckBelow),
  // taken as a percentage unless the map uses direct values; false without points.
  bool IsOutsideRange(bool checkBelow, bool checkAbove, double value, const TKyColorLevels& levels) const;
  // Break low < value < break high.
  static bool IsWithinBreakLimits(double value, const TKyColorLevels& levels);
  // Points in descending order and at least two levels used; each fault is said in a message.
  bool Validate() const;
  // The mean gap between neighbouring points; 1 with fewer than two points or a sum of 0.
  double GetAverageSpacing() const;
  // The band of a value: i (1 .. count - 1) when Percent(i) < v <= Percent(i - 1), Upper then
  // Percent(i - 1); count above the first point, Upper then Percent(0) plus the average
  // spacing; 0 at or below the lowest point (Upper unchanged).
  int GetBandAtValue(double& upper, double value) const;
  // The lightness of a colour moved toward white (positive) or black (negative).
  static TKyColor AdjustColorLightness(TKyColor color, double amount) { return ky::AdjustColorLightness(color, amount); }

  // ---- Predefined maps and copies ----
  // The predefined map of that index (0-20): its points in their order, then its properties.
  // An index outside 0-20 changes nothing.
  void LoadPreDefined(int index);
  // Brightness 0, the name, level flags and discrete flag of the predefined map, colours not
  // reversed; the direct-values flag is kept.
  void SetPreDefinedProperties(int index);
  // Name, settings and points of the other map (its points copied as plain colour points).
  void Assign(const TColorMap& source);
  // Points and settings of the other map, not its name.
  virtual void CopyPointsFrom(const TColorMap& source);
  // A new plain map with this map's record written and read back at the clone version.
  std::unique_ptr<TColorMap> Clone() const;
  // Exchanges name, settings and points with the other map.
  void SwapContents(TColorMap& other);

  // ---- Records ----
  // The map's record at a version; the first two kinds read and write nothing at version 0.
  // The points are cleared and read as stored (not sorted).
  virtual void ReadFromStream(TKyRecordReader& reader, int version);
  virtual void WriteToStream(TKyRecordWriter& writer, int version) const;
  // Brightness, a flag word (1 discrete, 2 reversed, 4 the record's Boolean) and the five
  // level values.
  void WriteLevelSettings(TKyRecordWriter& writer, const TColorMapLevelRecord& record) const;
  void ReadLevelSettings(TKyRecordReader& reader, TColorMapLevelRecord& record);

  // ---- The "ColorPoint" SUBDATA block ----
  // "<SUBDATA ColorPoint>", a comment line, one line per point (percent with 4 decimals in 8
  // characters, the delimiter, the colour value) and "</SUBDATA>", each indented.
  std::vector<std::string> WriteSubData(char delimiter, int indent) const;
  // Reads the lines after the opening line: the first good point line replaces the points; a
  // line whose numbers do not read is logged and passed over; lines of fewer than two items
  // are passed over. The points are sorted at the end. False when the input ended before
  // "</SUBDATA>".
  bool ReadSubData(TSubDataLineSource& source, char delimiter, IKyLogSink* log);

  std::string whoAmI(int style, int width) const override;

 protected:
  // The point of a freshly read record (colour 0 at 0 for a plain map).
  virtual TColorPoint NewStreamPoint() const { return {}; }
  virtual void ReadPoint(TKyRecordReader& reader, TColorPoint& point) const;
  virtual void WritePoint(TKyRecordWriter& writer, const TColorPoint& point) const;
  // Items 1 to 7 of the record: name, brightness, the reserved word, (version 1: the older
  // block), the flags and the four level bytes.
  void ReadHeader(TKyRecordReader& reader, int version);
  void WriteHeader(TKyRecordWriter& writer, int version) const;
  void ReadPoints(TKyRecordReader& reader);
  void WritePoints(TKyRecordWriter& writer) const;

  std::vector<TColorPoint> points_;

 private:
  std::string name_;
  float brightness_ = 0;
  bool useDiscrete_ = false;
  bool reverseColors_ = false;
  bool useDirectValues_ = false;
  std::array<bool, 5> useLevel_{};
};

// A map whose points carry a size scalar; discrete when made. Its marker is 255 when made, 0 in
// everything it writes (and after a write), and as stored after a read.
class TScalarColorMap : public TColorMap {
 public:
  explicit TScalarColorMap(bool addDefaultPoint = false);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  TColorMapKind Kind() const override { return TColorMapKind::Scalar; }

  float GetPointScalar(int index) const;
  void AddScalarPoint(std::int32_t color, float scalar, float percent);
  void AddScalarPointRGB(float percent, float scalar, int red, int green, int blue);
  // The points back in descending order (after reading or adding).
  void FinishPoints() { SortPoints(); }
  // Points (with their scalars) and settings of the other map, not its name or marker.
  void CopyFrom(const TScalarColorMap& source);
  std::uint8_t GetMarker() const { return Marker; }
  // Exchanges everything, the marker included.
  void Swap(TScalarColorMap& other);

  void ReadFromStream(TKyRecordReader& reader, int version) override;
  // Writes the marker as 0 and clears the map's marker.
  void WriteToStream(TKyRecordWriter& writer, int version) const override;
  // The same record with the given marker byte; the map is not changed.
  void WriteToStreamWithMarker(TKyRecordWriter& writer, int version, std::uint8_t marker) const;

  mutable std::uint8_t Marker = 255;

 protected:
  void ReadPoint(TKyRecordReader& reader, TColorPoint& point) const override;
  void WritePoint(TKyRecordWriter& writer, const TColorPoint& point) const override;
};

// A map from field values to colours: discrete and of direct values when made.
class TValueColorMap : public TColorMap {
 public:
  TValueColorMap();
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  TColorMapKind Kind() const override { return TColorMapKind::Value; }

  // Appends a point of that field value.
  void AddValuePoint(std::string_view fieldValue, std::int32_t color);
  void DeleteValuePoint(int index) { DeletePoint(index); }
  // Descending numeric value of FieldValue (the same order as the percent sort).
  void SortPoints() override;
  void SortByFieldValue() { SortPoints(); }
  // The first point whose FieldValue equals the text (trimmed, without regard to ASCII case) or
  // whose number lies within 1e-6 of the text's; -1 when none.
  int FindPointByFieldValue(std::string_view text) const;
  // The colour of a value (the steps of the percent look-up, never reversed).
  TKyColor GetColorForValue(double value, bool& belowRange) const;

  // The version byte leads the record and replaces the version passed in.
  void ReadFromStream(TKyRecordReader& reader, int version) override;
  void WriteToStream(TKyRecordWriter& writer, int version) const override;

 protected:
  TColorPoint NewStreamPoint() const override;
  void ReadPoint(TKyRecordReader& reader, TColorPoint& point) const override;
  void WritePoint(TKyRecordWriter& writer, const TColorPoint& point) const override;
};

// The user colour maps of a data model (owning).
class TColorMapList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 0..Count-1.
  TColorMap* GetItem(int index) const;
  // The index of the first map whose trimmed name equals the trimmed name (case-sensitive);
  // -1 when none.
  int IndexOfName(std::string_view name) const;
  TColorMap* FindByName(std::string_view name) const { return GetItem(IndexOfName(name)); }
  TColorMap* Add(std::unique_ptr<TColorMap> map);
  TColorMap* Insert(int index, std::unique_ptr<TColorMap> map);
  // Frees the map; false when the list does not hold it.
  bool Remove(const TColorMap* map);
  void Clear() { items_.clear(); }
  const std::vector<std::unique_ptr<TColorMap>>& Items() const { return items_; }

  // Version byte 2, the count, every map at version 2.
  void WriteToStream(TKyRecordWriter& writer) const;
  // Version byte, count; each map read at that version replaces a map of its name and goes to
  // the end. A count that the bytes left cannot hold fails the reader.
  void ReadFromStream(TKyRecordReader& reader);

 private:
  std::vector<std::unique_ptr<TColorMap>> items_;
};

// ---------------------------------------------------------------------------------------
// The points as records of the field protocol (the point grids and the SUBDATA type). A record
// holds a copy of one point and the map it came from (for the checks that look at the other
// points); the grids write the records back into their map.

class TColorPointRecord : public TKyObject {
 public:
  TColorPointRecord(const TColorMap* map, TColorPoint point) : Map(map), Point(std::move(point)) {}
  // "TColorPoint": colour (485) and percent (1485).
  static const TKyObjectClass& StaticClass();
  // "TScalarColorPoint": and the scalar (1486), refusing a negative one.
  static const TKyObjectClass& ScalarClass();
  // "TValueColorPoint": the field value (1767) and the colour; no percent.
  static const TKyObjectClass& ValueClass();
  // The record class that shows the points of a map of that kind.
  static const TKyObjectClass& ClassOfKind(TColorMapKind kind);
  const TKyObjectClass& Class() const override;
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;

  const TColorMap* Map;
  TColorPoint Point;

 protected:
  // A percent that is no number is 0; a field value is taken only when it is a number no other
  // point of the map has; a negative scalar is refused (said while field messages are shown).
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

}  // namespace ky
