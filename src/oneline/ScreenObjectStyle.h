// Screen object styles: named sets of display settings (sizes, colours, limits, a colour map
// by percentage, the look of open elements, border and font) that many diagram objects
// share. A diagram window keeps its styles in a TScreenObjectStyleVector, sorted by name
// (trimmed, without case), with one style named "Default_Style". Styles are records of the
// window in the diagram file; their colour map travels as a "ColorMap" SUBDATA block in
// auxiliary files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/ColorMap.h"
#include "objects/KyObject.h"

namespace ky {

class TOnelineReader;
class TOnelineWriter;
class TSubDataLineSource;
class IKyLogSink;

// ---------------------------------------------------------------------------------------

inline constexpr std::string_view KyDefaultStyleName = "Default_Style";
// The version code of the format index that style records fall back to in newer files.
inline constexpr int KyStyleFallbackFormatIndex = 85;

enum class TStyleBackgroundMethod : std::uint8_t { DefaultWindow = 0, Specified = 1, None = 2 };

// A style is a field-bearing object: grids, auxiliary files and scripts read and set its
// settings by field type, keyed by its name; the colour map travels as a "ColorMap" block.
class TScreenObjectStyle : public TKyObject {
 public:
  TScreenObjectStyle(std::string_view name, bool isDefault);
  // The name always; with a source every other field but the replacement and the colour map
  // from it (the new style starts with the factory map); without one the factory settings.
  TScreenObjectStyle(std::string_view name, bool isDefault, const TScreenObjectStyle* source);
  ~TScreenObjectStyle() override = default;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  // The type of the "ColorMap" SUBDATA block.
  static const TKyObjectClass& ColorMapSubDataClass();
  std::string whoAmI(int style, int width) const override;
  // Numbers only for the scalars, the limits, the percentages and the open background colour.
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  // True for the colour fields.
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;

  // Every field (but name, default flag, hide-style-objects and background method) to its
  // factory value, with the factory colour map.
  virtual void SetDefaults();
  static std::unique_ptr<TScalarColorMap> NewDefaultColorMap();

  // The style record. VersionCode is the record's version code, FileVersion the version of
  // the enclosing file (files of 177 and later with code 0 read as format index 85).
  void ReadFromStream(TOnelineReader& reader, std::int32_t versionCode, int fileVersion);
  virtual void WriteToStream(TOnelineWriter& writer, int formatIndex, int fileVersion) const;

  // The colour map as a "ColorMap" SUBDATA block (nothing when the map has no point).
  std::vector<std::string> WriteColorMapSubData(char delimiter, int indent) const;
  // Reads a "ColorMap" block up to its closing line: the first good line replaces the
  // points; a line of other than three items is logged and passed over; a line whose
  // items do not parse is logged and ends the block with false.
  bool ReadColorMapSubData(TSubDataLineSource& source, char delimiter, IKyLogSink* log);

  const std::string& GetName() const { return Name; }
  TScalarColorMap& ColorMap() { return *colorMap_; }
  const TScalarColorMap& ColorMap() const { return *colorMap_; }

  std::int32_t BorderColor = 0;
  std::int32_t BorderWidth = 2;
  bool BorderColorSameAsFill = true;
  std::int32_t FontColor = 0;
  float RelativeFontSize = 50.0f;
  float MaxZoomPercent = 500.0f;
  std::string Name;
  std::int16_t FieldType = 1;
  TScreenObjectStyle* ReplacementStyle = nullptr;
  bool DefaultStyle = false;
  float ShowValuePercent = 80.0f;
  float NormalSizeScalar = 1.0f;
  std::int32_t NormalColor = 0xFFFF00;
  bool UseDiscreteColorMap = false;
  std::uint8_t NegNumFormat = 0;
  float HighLimit = 0, LowLimit = 0;
  float ZeroDeadbandHigh = 0, ZeroDeadbandLow = 0;
  bool OnlyMonitored = false;
  bool HideStyleObjects = false;
  bool ShowHeader = true, ShowFooter = true;
  TStyleBackgroundMethod BackgroundColorMethod = TStyleBackgroundMethod::DefaultWindow;
  std::int32_t BackgroundColorToUse = 0xFFFFFF;
  bool DoOpenFormatting = false;
  bool OpenUseBackgroundColor = true;
  std::int32_t OpenSymbol = 1;
  std::int32_t OpenBorderWidth = 3;
  std::int32_t OpenBackgroundColor = 0xFFFFFF;
  std::int32_t OpenBorderColor = 0x008000;
  std::int32_t OpenSymbolColor = 0x008000;
  float OpenScalar = 1.0f;

 protected:
  // Numbers keep the old value when the text is none, colours refuse negative values, the
  // background method takes its first letter; the open border colour is set although it is
  // not offered, and the name, default flag, field type and map size are not set.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  std::unique_ptr<TScalarColorMap> colorMap_;
};

// 1, 0 or -1 as A's trimmed upper-cased name is above, equal to or below B's.
int CompareStyleNames(const TScreenObjectStyle& a, const TScreenObjectStyle& b);

// The styles of a window (owning), sorted by name; positions are 1-based.
class TScreenObjectStyleVector {
 public:
  virtual ~TScreenObjectStyleVector() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 1..Count.
  TScreenObjectStyle* GetStyle(int index) const;
  // The style of that name or null; Position is where it is or would be inserted
  // (Count + 1 after the last).
  TScreenObjectStyle* FindByName(std::string_view name, int& position) const;
  TScreenObjectStyle* FindByName(std::string_view name) const {
    int position = 0;
    return FindByName(name, position);
  }
  // "Default_Style", made (default flag set) and inserted in its place when missing.
  virtual TScreenObjectStyle* GetDefaultStyle();
  TScreenObjectStyle* FindFirstDefault() const;
  bool IsSorted() const;
  void Sort();

  // Inserts at the 1-based position (clamped to 1..Count + 1).
  TScreenObjectStyle* Insert(int position, std::unique_ptr<TScreenObjectStyle> style);
  TScreenObjectStyle* Append(std::unique_ptr<TScreenObjectStyle> style) {
    return Insert(Count() + 1, std::move(style));
  }
  // Inserts in name order; a style whose name is already there is freed and null answered.
  TScreenObjectStyle* Add(std::unique_ptr<TScreenObjectStyle> style);
  void Clear() { items_.clear(); replaced_.clear(); }

  // Removes every style that has a replacement from the vector; the vector keeps them
  // alive (objects may still point at them) until it is cleared or destroyed. The owner
  // switches its objects to the replacements first.
  void RemoveReplacedStyles();
  // The window's own step of switching its objects from one style to another (it walks its
  // objects and re-points those that show From).
  using TStyleSwitch = std::function<void(TScreenObjectStyle& from, TScreenObjectStyle& to)>;
  // Every style with a replacement has its objects switched to the style its replacements
  // lead to (a chain A to B to C ends at C; a chain that comes back on itself ends at the
  // first replacement), then the replaced styles leave the vector as above.
  void ApplyReplacements(const TStyleSwitch& switchObjects);
  int ReplacedCount() const { return static_cast<int>(replaced_.size()); }

  virtual std::unique_ptr<TScreenObjectStyle> CreateStyle(std::string_view name, bool isDefault) const;
  virtual std::unique_ptr<TScreenObjectStyle> CreateStyleFromStream(TOnelineReader& reader,
                                                                    std::int32_t versionCode,
                                                                    int fileVersion) const;

  // The vector record: reserved byte, colour-map record version byte, count, styles. A style
  // whose name is already held is dropped. Afterwards "Default_Style" exists and the vector
  // is sorted.
  void ReadFromStream(TOnelineReader& reader, std::int32_t versionCode, int fileVersion);
  void WriteToStream(TOnelineWriter& writer, int formatIndex, int fileVersion) const;

 private:
  std::vector<std::unique_ptr<TScreenObjectStyle>> items_;
  std::vector<std::unique_ptr<TScreenObjectStyle>> replaced_;
};

}  // namespace ky
