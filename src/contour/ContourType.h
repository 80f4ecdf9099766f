// Contour types: what a contour of a diagram shows. A type names one kind of display object
// (its class) and one field of the case element behind it (field type and location), and holds
// how the value is read, filtered, interpreted and sampled, the five break values (minimum,
// break low, nominal, break high, maximum), the colour map, the colour key, the fade-to value,
// the influence region, the resolution and the colour where no data reaches.
//
// TContourTypeInfo knows nothing of power-system classes: a contour-type class
// (TContourTypeClass, given to a type list) supplies the classes, their case elements, class
// codes and per-field defaults; the power-system one is contour/ps/ContourTypePS.h. Types are
// made through their class (MakeType), which applies the defaults of the key once the object
// exists. Types are records of the field protocol (auxiliary and display auxiliary files, the
// ribbon and dialogs) under the object type name of their class ("Contour").
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "objects/ColorMap.h"
#include "objects/KyObject.h"
#include "objects/SGFieldList.h"

namespace ky {

class TContourTypeInfo;
class TFilter;
class TLine;
class TNWin;
class TScreenObject;
class TKyGenericDataModel;

enum TContourValueInterpretation : std::uint8_t {
  KyContourFixed = 0,
  KyContourDynamic = 1,
  KyContourStandardDeviations = 2,
  KyContourPercentiles = 3,
};

enum TContourKindOfValue : std::uint8_t {
  KyContourAverage = 0,
  KyContourDensity = 1,
  KyContourClosest = 2,
};

// The field types of a contour type.
inline constexpr std::uint16_t KyFieldContourObjectType = 469;
inline constexpr std::uint16_t KyFieldContourColor = 485;
inline constexpr std::uint16_t KyFieldContourVariableName = 655;
inline constexpr std::uint16_t KyFieldContourFilterName = 659;
inline constexpr std::uint16_t KyFieldContourDecimalPlaces = 799;
inline constexpr std::uint16_t KyFieldContourOnlyVisible = 1495;
inline constexpr std::uint16_t KyFieldContourDataPointsPerLine = 2126;
inline constexpr std::uint16_t KyFieldContourDrawColorKey = 2127;
inline constexpr std::uint16_t KyFieldContourColorKeyTitle = 2128;
inline constexpr std::uint16_t KyFieldContourColorKeyLabel = 2129;
inline constexpr std::uint16_t KyFieldContourColorKeyScalar = 2130;
inline constexpr std::uint16_t KyFieldContourEqualSpacing = 2131;
inline constexpr std::uint16_t KyFieldContourUpdateContinuously = 2132;
inline constexpr std::uint16_t KyFieldContourIgnoreValues = 2133;
inline constexpr std::uint16_t KyFieldContourUseAbsValue = 2134;
inline constexpr std::uint16_t KyFieldContourValue = 2135;
inline constexpr std::uint16_t KyFieldContourValueInterpretation = 2136;
inline constexpr std::uint16_t KyFieldContourKindOfValue = 2137;
inline constexpr std::uint16_t KyFieldContourUseFadeToValue = 2138;
inline constexpr std::uint16_t KyFieldContourFadeToValue = 2139;
inline constexpr std::uint16_t KyFieldContourBeginFadePercent = 2140;
inline constexpr std::uint16_t KyFieldContourResolution = 2141;
inline constexpr std::uint16_t KyFieldContourInfluenceRegion = 2142;
inline constexpr std::uint16_t KyFieldContourUseDynamicInfluence = 2143;
inline constexpr std::uint16_t KyFieldContourDynamicInfluencePoints = 2144;

// The names of the value interpretations (the dialog's list) and their unit texts.
struct TContourValueInterpretationUtility {
  static void FillNames(std::vector<std::string>& names);
  // "Fixed values", "Dynamic values", "Standard deviations", "Percentiles"; empty outside 0-3.
  static std::string NameOf(int value);
  static int IndexOfName(int value, const std::vector<std::string>& names);
  // The value whose name equals the text (trimmed, without regard to case); 0 when none.
  static int ValueFromName(std::string_view text);
  // "stdev" for standard deviations, "pct" for percentiles, else the text.
  static std::string UnitText(int value, const std::string& text);
  static bool IsDynamic(int value) { return value == KyContourDynamic; }
};

// The class operations of a kind of contour type: its display classes, their case elements and
// codes, and the making of its types. One object per kind, living as long as the program.
class TContourTypeClass {
 public:
  virtual ~TContourTypeClass() = default;
  // The record type of its types (auxiliary object type name, fields).
  virtual const TKyObjectClass& RecordClass() const = 0;
  // A new type of the key with all its defaults (the base ones, then the key's own).
  virtual std::unique_ptr<TContourTypeInfo> MakeType(const TKyObjectClass* objectClass, int location,
                                                     std::uint16_t fieldType) const = 0;
  // A new type of the class on the class's default field.
  std::unique_ptr<TContourTypeInfo> MakeTypeForClass(const TKyObjectClass* objectClass) const;
  // A new type whose field is the one of that caption on the class's element (field 0 when
  // none matches).
  std::unique_ptr<TContourTypeInfo> MakeTypeFromCaption(const TKyObjectClass* objectClass,
                                                        std::u16string_view caption) const;
  // An old numeric type code to object class and field type (no class and 0 when unknown).
  virtual void CodeToClassAndField(std::int32_t code, const TKyObjectClass*& objectClass,
                                   std::uint16_t& fieldType) const;
  // The old numeric code of a class and field type; -1 when there is none.
  virtual std::int32_t ClassAndFieldToCode(const TKyObjectClass* objectClass, std::uint16_t fieldType) const;
  // The case-element class behind a display class; null for none.
  virtual const TKyObjectClass* GetElementClass(const TKyObjectClass* objectClass) const = 0;
  virtual const TKyObjectClass* CodeToClass(std::int32_t code) const = 0;
  virtual std::int32_t ClassToCode(const TKyObjectClass* objectClass) const = 0;
  // The contourable display classes in display order.
  virtual std::vector<const TKyObjectClass*> GetContourableClasses() const = 0;
  // The key of the type shown when a diagram has none.
  virtual void GetDefaultTypeKey(const TKyObjectClass*& objectClass, std::uint16_t& fieldType,
                                 int& location) const = 0;
  // The class's default field (none: the field type stays).
  virtual std::optional<std::uint16_t> DefaultFieldType(const TKyObjectClass* objectClass) const = 0;
  // The contourable class whose object type name (or class name) is the text (any case); null
  // for none.
  virtual const TKyObjectClass* ClassOfObjectTypeText(std::string_view text) const;
  // The type of an auxiliary record's keys: its object type text and its field's variable
  // name on the class's element (false when either names nothing).
  bool ParseRecordKey(std::string_view objectType, std::string_view variableName, const TKyObjectClass*& objectClass,
                      std::uint16_t& fieldType, int& location) const;
};

class TContourTypeInfo : public TKyObject {
 public:
  TContourTypeInfo(const TContourTypeClass& typeClass, const TKyObjectClass* objectClass, int location,
                   std::uint16_t fieldType);
  ~TContourTypeInfo() override;
  TContourTypeInfo(const TContourTypeInfo&) = delete;
  TContourTypeInfo& operator=(const TContourTypeInfo&) = delete;

  // The record type with the fields of every contour type (its kinds derive from it).
  static const TKyObjectClass& BaseRecordClass();
  const TKyObjectClass& Class() const override { return typeClass_->RecordClass(); }
  const TContourTypeClass& TypeClass() const { return *typeClass_; }

  // ---- Key ----
  const TKyObjectClass* ObjectClass() const { return objectClass_; }
  std::uint16_t FieldType() const { return fieldType_; }
  int Location() const { return location_; }
  // The first two tags of a stored record set them.
  void SetFieldType(std::uint16_t fieldType) { fieldType_ = fieldType; }
  void SetLocation(int location) { location_ = location; }
  bool SameKey(const TKyObjectClass* objectClass, std::uint16_t fieldType, int location) const {
    return objectClass_ == objectClass && fieldType_ == fieldType && location_ == location;
  }

  // Every field but the key to its default and the filter dropped; then the key's own
  // defaults (SetTypeDefaults).
  void ResetToDefaults();
  // Every setting (not the key) of another type; the filter reference included.
  void CopySettingsFrom(const TContourTypeInfo& source);

  // ---- What a kind of type supplies ----
  virtual void SetTypeDefaults() {}
  // The fields offered first when a filter is defined for the type; none in the base.
  virtual std::optional<TSGFieldList> NewFilterFieldList() const { return std::nullopt; }
  // The display object is of the type's class (descendants too).
  virtual bool AcceptsDisplayObject(const TScreenObject& displayObject) const;
  // Whether the element behind the object gives a value that counts.
  virtual bool HasUsableValue(const TScreenObject& displayObject, const TColorMap& colorMap) const;
  // The samples of a display object (positions and their elements) that lie strictly inside
  // the window's visible world rectangle widened by the margin.
  virtual void AddDataPoints(const TScreenObject& displayObject, std::vector<const TKyObject*>& elements,
                             std::vector<double>& ys, std::vector<double>& xs, const TColorMap& colorMap,
                             const TNWin& window, double margin) const;
  // True for line objects sampled at several points.
  virtual bool SamplesAlongLine() const { return false; }
  virtual const TLine* GetLineGraphic(const TScreenObject& /*displayObject*/) const { return nullptr; }
  virtual void GetPosition(const TScreenObject& displayObject, double& x, double& y) const;
  // The element whose field is read (the object's linked record).
  virtual const TKyObject* GetValueObject(const TScreenObject& displayObject) const;
  // Rescales the values when the power unit changed since they were set.
  virtual void AdjustForPowerUnits() {}

  // ---- Values ----
  // The element's value: its field (or the number of its text), made absolute when asked;
  // false without an element, when the filter refuses it, when it has no value, when it is
  // (near) zero and zeros are ignored, or when it lies beyond the ignored end of the map.
  bool GetElementValue(const TKyObject* element, const TColorMap& colorMap, float& value) const;
  bool PassesFilter(const TKyObject& element) const;
  bool IsDynamic() const { return ValueInterpretation == KyContourDynamic; }
  TKyColorLevels Levels() const;
  // The key's title: the field's caption on the element (with "(Density)" or "(Closest)"),
  // or the stored title.
  std::u16string GetColorKeyTitle(bool forceDefault) const;
  // The key's label: the field's unit, or the stored label; then the interpretation's unit.
  std::u16string GetColorKeyLabel(bool forceDefault) const;
  // The texts of the three enumerated fields.
  std::string ValueInterpretationText() const;
  std::string KindOfValueText() const;
  std::string FadeToValueText() const;
  // Reads a fade-to text ("Break High", "MAX" ...); false (unchanged) when it names none.
  bool SetFadeToValueText(std::string_view text);

  bool GetExaggerateViolations() const { return false; }
  std::int32_t GetExaggerateAmount() const { return 0; }
  void SetExaggerateViolations(bool) { ExaggerateViolations = false; }
  void SetExaggerateAmount(std::int32_t) { ExaggerateAmount = 0; }

  // ---- Field protocol ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;

  // ---- Settings ----
  std::uint8_t ValueInterpretation = KyContourFixed;
  bool UseAbsValue = false;
  std::uint8_t KindOfValue = KyContourAverage;
  bool OnlyVisible = false;
  std::int32_t EditDigits = 10;
  std::int32_t DecimalPlaces = 5;
  float EditMin = -10000;
  float EditMax = 10000;
  float EditIncrement = 100;
  float ColorKeyScalar = 1;
  std::uint8_t DataPointsPerLine = 15;
  std::array<float, 5> Values{-10000, -5000, 0, 5000, 10000};
  std::uint8_t InfluenceRegion = 25;
  std::int32_t Resolution = 1050;
  std::string ColorMapName = "Blue=low, Red=High";
  // >= 0 a colour; -1 to -200 the colour map at percent -(value + 1); below -200 (-9999) the
  // window's colour.
  std::int32_t NoDataColor = 0xFFFFFF;
  float Brightness = 0;
  bool ReverseColors = false;
  bool IgnoreAbove = false;
  bool IgnoreBelow = false;
  bool DrawColorKey = true;
  bool UpdateContinuously = false;
  // Inert: kept in the stored record only.
  bool ExaggerateViolations = false;
  std::int32_t ExaggerateAmount = 0;
  float BeginFadePercent = 15;
  float FadeToValue = 50;
  bool UseFadeToValue = false;
  // An advanced filter of the program's list (never owned); null for none.
  TFilter* Filter = nullptr;
  bool UseDynamicInfluenceRegion = true;
  std::int32_t DynamicInfluenceRegionPoints = 60;
  bool IgnoreZero = false;
  std::string ColorKeyTitle;
  std::string ColorKeyLabel;
  double PowerUnitFactor = 1;
  bool EqualSpacingForDiscrete = false;

 protected:
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  const TContourTypeClass* typeClass_;
  const TKyObjectClass* objectClass_;
  std::uint16_t fieldType_;
  int location_;
};

}  // namespace ky
