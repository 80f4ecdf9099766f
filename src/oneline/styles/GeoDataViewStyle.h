// Geographic data view styles: the named recipe of the symbol that a geographic data view
// places for every element of one object type. Fields of the element drive the symbol's
// size (by total area), its fill and border colours (colour maps), its border thickness and
// its rotation (value maps) and whether it shows (a field or a filter). The styles of a case
// live in one TGeoDataViewStyleList; the view's objects ask their style each time they draw.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oneline/ScreenObjectStyle.h"
#include "objects/ValueMap.h"

namespace ky {

class TColorMap;
class TKyDataModel;
class TKyObject;
class TKyObjectClass;
class TSubDataLineSource;
class IKyLogSink;

// A field of the element: a caption-table field type (0 none) and a location.
struct TGeoFieldRef {
  std::uint16_t FieldType = 0;
  std::int32_t Location = 0;
  bool operator==(const TGeoFieldRef&) const = default;
};

enum class TGeoShape : std::uint8_t { Rectangle = 0, Ellipse = 1, Triangle = 2, RoundedRectangle = 4, Kite = 9 };
enum class TGeoDataText : std::uint8_t { Name = 0, Number = 1, NameNumber = 2, NumberName = 3, None = 4 };
enum class TGeoVisibility : std::uint8_t { All = 0, Field = 1, Filter = 2 };

// A colour map of the style with its settings that belong to the style.
struct TGeoColorMapSlot {
  std::unique_ptr<TColorMap> Map;
  TGeoFieldRef Field;
  bool UseField = false;
  // The five contour values in stored order; location 0 of the field addresses the last.
  std::array<float, 5> Contours{0, 25, 50, 75, 100};
  bool UseAbsValue = false;
};

// A value map of the style with its field.
struct TGeoValueMapSlot {
  std::unique_ptr<TValueMap> Map;
  TGeoFieldRef Field;
  bool UseField = false;
};

// The kinds of the value-map SUBDATA blocks.
enum class TGeoValueMapKind : std::uint8_t { TotalArea, RotationRate, RotationAngle, LineThickness };
std::string_view GeoValueMapBlockName(TGeoValueMapKind kind);

// The state of the window's animation that a rotation needs.
struct TGeoAnimationState {
  bool Running = false;
  double ElapsedSeconds = 0;
};

struct TGeoSize {
  double Width = 0;
  double Height = 0;
  double KiteFraction = 0.5;
};

class TGeoDataViewStyle : public TScreenObjectStyle {
 public:
  // A style of that name (not default) for the class, every field reference set to
  // (FieldType, Location) except the second total area, which gets (FieldType, Location2).
  TGeoDataViewStyle(std::string_view name, TKyDataModel* model, const TKyObjectClass* objectClass,
                    std::uint16_t fieldType = 0, std::int32_t location = 0, std::int32_t location2 = 0);
  ~TGeoDataViewStyle() override;
  // A copy through the record at the highest version, renamed.
  static std::unique_ptr<TGeoDataViewStyle> CreateCopy(std::string_view name, const TGeoDataViewStyle& source);
  // Every setting of the source, through the record at the highest version (the name too).
  void CopyFrom(const TGeoDataViewStyle& source);
  // The object type of the name in the style's model (in any model for a style without
  // one); a name no model knows keeps the present type.
  void TakeObjectTypeName(const std::string& name);

  void SetDefaults() override;

  // The object type "GeoDataViewStyle", keyed by its object type and name; its value maps
  // travel as SUBDATA blocks of these types.
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  static const TKyObjectClass& ValueMapSubDataClass(TGeoValueMapKind kind);
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  // True for the border, fill and font colours.
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;

  // ---- Drawing queries ----
  // -1 is no fill.
  std::int32_t GetFillColor(const TKyObject* element) const;
  std::int32_t GetSecondFillColor(const TKyObject* element) const;
  std::int32_t GetLineColor(const TKyObject* element, const TKyObject* displayObject) const;
  std::int32_t GetLineThickness(const TKyObject* element, const TKyObject* displayObject) const;
  TGeoSize GetSize(const TKyObject* element) const;
  double GetRotationAngle(const TKyObject* element, double presentAngle, const TGeoAnimationState& animation) const;
  bool IsVisible(const TKyObject* element, bool runMode) const;
  TGeoShape GetShape() const { return Shape; }
  bool IsKite() const { return Shape == TGeoShape::Kite; }

  // ---- Dialog support ----
  struct TExtent {
    double MaxX = 0, MinX = 0, MaxY = 0, MinY = 0;
    int Count = 0;
  };
  static bool ComputeExtent(int mode, const std::vector<const TKyObject*>& elements, TExtent& extent);
  struct TDefaultArea {
    double Area = 100, Half = 50, Hundredth = 1;
  };
  static TDefaultArea ComputeDefaultArea(int mode, const std::vector<const TKyObject*>& elements);
  bool ComputeDefaultSize(int mode, const std::vector<const TKyObject*>* elements, double& width,
                          double& height) const;
  std::string GetDefaultName() const;
  // Pairs of field references, in dialog order, each once.
  void AddFieldsToList(std::vector<TGeoFieldRef>& list, bool onlyInUse) const;
  bool UsesFields(const TKyObjectClass* objectClass, const TGeoFieldRef& first, const TGeoFieldRef& second) const;
  // Forgets the filter when it is the one being removed.
  void ClearFilterIfDeleted(const TKyObject* removed);

  // ---- Value-map SUBDATA blocks ----
  TValueMap* ValueMap(TGeoValueMapKind kind) const;
  // Nothing for a missing or empty map.
  std::vector<std::string> WriteValueMapSubData(TGeoValueMapKind kind, char delimiter, int indent) const;
  // Each line a key and a value; a line that is not is logged and passed over. False when
  // a line was passed over.
  bool ReadValueMapSubData(TGeoValueMapKind kind, TSubDataLineSource& source, char delimiter, IKyLogSink* log);

  // ---- Record ----
  // The case-file record for case version V (the style record first).
  void ReadStyleRecord(TOnelineReader& reader, int caseVersion);
  void WriteStyleRecord(TOnelineWriter& writer, int caseVersion) const;
  static constexpr int KyHighestCaseVersion = 194;

  // Fills the colour map from the model's colour map of the name, else the predefined map of
  // that name; false (map unchanged) when neither exists.
  bool LoadColorMapByName(TColorMap& map, std::string_view name) const;

  TKyDataModel* Model = nullptr;
  const TKyObjectClass* ObjectClass = nullptr;
  std::int32_t ListIndex = 0;
  TGeoShape Shape = TGeoShape::Rectangle;
  float Width = 0;
  float SizeWidthRatio = 0.5f;
  bool UseFill = true;
  TGeoDataText DataText = TGeoDataText::Name;
  bool ShowTypePrefix = false;
  bool UseAutoWidth = true;
  std::string FontName;
  std::uint8_t FontStyles = 0;
  bool Immobile = false;
  std::int16_t StackLevel = 0;
  std::string LayerName = "Default Layer";
  std::uint8_t Dashed = 0;
  float RotationAngle = 0;
  bool CanBeSelected = false;
  std::int32_t SelectedBorderThickness = 1;
  std::int32_t SelectedBorderColor = 0x008000;
  TGeoColorMapSlot Fill, SecondFill, Line;
  TGeoValueMapSlot TotalArea;
  TGeoFieldRef SecondTotalArea;
  std::int32_t AnimationInterval = 100;
  std::int32_t ReservedAnimationValue = 2000;
  bool Animate = false;
  TGeoValueMapSlot RotationRateMap;
  float RotationRate = 0;
  TGeoValueMapSlot RotationAngleMap;
  TGeoValueMapSlot LineThickness;
  TGeoVisibility Visibility = TGeoVisibility::All;
  TGeoFieldRef VisibilityField;
  // The advanced filter (not owned) and its name as the files give it.
  const TKyObject* Filter = nullptr;
  std::string FilterName;
  // Set when a filter name was refused (no filter of the type has it): under Filter
  // visibility the style shows nothing until a filter name is taken.
  bool FilterRefused = false;

 protected:
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  std::optional<double> ElementValue(const TKyObject* element, const TGeoFieldRef& field) const;
  std::optional<std::int32_t> MapColor(const TKyObject* element, const TGeoColorMapSlot& slot) const;
  TGeoValueMapSlot& ValueSlot(TGeoValueMapKind kind);
  const TGeoValueMapSlot& ValueSlot(TGeoValueMapKind kind) const;
};

// The styles of a case (owning), in list order.
class TGeoDataViewStyleList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // 0-based; null outside.
  TGeoDataViewStyle* GetItem(int index) const;
  TGeoDataViewStyle* Add(std::unique_ptr<TGeoDataViewStyle> style);
  // Takes the style out of the list (null when it is not listed).
  std::unique_ptr<TGeoDataViewStyle> Remove(const TGeoDataViewStyle* style);
  void Clear() { items_.clear(); }
  // The first style of the name (case-insensitive), any class.
  TGeoDataViewStyle* FindByName(std::string_view name) const;
  // Trimmed names, case-insensitive, the same class.
  TGeoDataViewStyle* FindByNameAndClass(std::string_view name, const TKyObjectClass* objectClass) const;
  TGeoDataViewStyle* FindFirstForClass(const TKyObjectClass* objectClass) const;
  void AddStylesOfClass(std::vector<TGeoDataViewStyle*>& list, const TKyObjectClass* objectClass) const;
  void AddUsedFilters(std::vector<const TKyObject*>& list) const;
  void ClearDeletedFilter(const TKyObject* removed);
  // Each style's 0-based index as its list index (before a diagram is written).
  void NumberStyles();
  // Refused for no style, a blank name or a name another style of the class has.
  bool Rename(TGeoDataViewStyle* style, std::string_view name);
  std::string MakeUniqueName(std::string_view base) const;
  TGeoDataViewStyle* FindOrCreateFor(const TKyObjectClass* objectClass, TKyDataModel* model, bool create,
                                     int& index, std::uint16_t fieldType, std::int32_t location,
                                     std::int32_t location2);

  // The list record for case version V: reserved int16 and int32, the colour-map record
  // version (above 180), the count and the styles. While reading, a style whose object type
  // the model does not know is dropped, and one whose name and type a style of the list has
  // already is dropped with KeepExisting, else it replaces that style in its place.
  void ReadFromStream(TOnelineReader& reader, TKyDataModel* model, bool keepExisting, int caseVersion);
  void WriteToStream(TOnelineWriter& writer, int caseVersion) const;
  // Moves the styles of the other list here by the reading rule above, leaving it empty.
  void TakeFrom(TGeoDataViewStyleList& other, TKyDataModel* model, bool keepExisting);

 private:
  void Merge(std::unique_ptr<TGeoDataViewStyle> style, TKyDataModel* model, bool keepExisting);
  std::vector<std::unique_ptr<TGeoDataViewStyle>> items_;
};

// The styles of the present case: the program keeps one list for the case it holds (the
// native case file stores it, auxiliary files and grids reach it through the case), emptied
// with the case's other lists when the case goes.
TGeoDataViewStyleList& KyGeoDataViewStyles();

}  // namespace ky
