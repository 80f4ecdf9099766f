// Conditional dynamic formatting: named sets that change how the objects of one object type
// look (on diagrams and in the case information grids) while a condition holds. A set names
// the object type, an optional advanced filter, the displays it applies to (its contexts) and
// a group of appearance properties, each with a Do flag and either a fixed value or a value
// looked up from a field of the object through a value map.
//
// Every data model owns one ordered list of sets; list order is priority: of one list only
// the first set that applies to an object formats it. Changes that may switch blinking on or
// off are told to the installed blink listener (the main window), synchronously.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/ColorMap.h"
#include "objects/KyObject.h"
#include "objects/ValueMap.h"
#include "objects/KyDataModelHooks.h"
#include "objects/SGFieldList.h"
#include "oneline/OnelineRecord.h"

namespace ky {

class TScreenObject;
class TSubDataLineSource;
class IKyLogSink;

// ---------------------------------------------------------------------------------------
// Value maps: the lookup map of a property is a colour map of field values (objects/ColorMap.h)
// or an integer value map (objects/ValueMap.h) under the auxiliary object type name of its
// lookup ("LineColorLookupMap" ...). TDFValueMap is what the formats ask of either kind.

class TDFValueMap {
 public:
  explicit TDFValueMap(std::string_view typeName) : typeName_(typeName) {}
  virtual ~TDFValueMap() = default;
  // The auxiliary object type name of the map.
  const std::string& TypeName() const { return typeName_; }
  virtual int Count() const = 0;
  virtual bool IsColorMap() const = 0;
  virtual bool GetUseDiscrete() const = 0;
  virtual void SetUseDiscrete(bool value) = 0;
  // A new empty map of the same type with the same discrete flag.
  virtual std::unique_ptr<TDFValueMap> CloneEmpty() const = 0;
  virtual std::unique_ptr<TDFValueMap> Clone() const = 0;
  // The map as an object of the field protocol (the point grids edit it).
  virtual TKyObject& MapObject() = 0;

 private:
  std::string typeName_;
};

// Colour points in descending order of value.
class TDFValueColorMap final : public TDFValueMap, public TValueColorMap {
 public:
  explicit TDFValueColorMap(std::string_view typeName) : TDFValueMap(typeName) {}
  int Count() const override { return TValueColorMap::Count(); }
  bool IsColorMap() const override { return true; }
  bool GetUseDiscrete() const override { return TValueColorMap::GetUseDiscrete(); }
  void SetUseDiscrete(bool value) override { TValueColorMap::SetUseDiscrete(value); }
  std::unique_ptr<TDFValueMap> CloneEmpty() const override;
  std::unique_ptr<TDFValueMap> Clone() const override;
  TKyObject& MapObject() override { return *this; }
  // Adds a point in its place (a point of an equal value goes after those already there, one
  // whose text is no number at the end).
  void AddPoint(std::string_view valueText, std::int32_t color);
  // The colour of the greatest point not above Value (interpolated toward the next point up
  // unless the map is discrete); false when the map is empty or Value lies below every point.
  bool GetColor(double value, std::int32_t& color) const;
};

// Integer points in ascending order of value.
class TDFIntegerValueMap final : public TDFValueMap, public TIntegerValueMap {
 public:
  explicit TDFIntegerValueMap(std::string_view typeName) : TDFValueMap(typeName), TIntegerValueMap(true) {}
  int Count() const override { return TIntegerValueMap::Count(); }
  bool IsColorMap() const override { return false; }
  bool GetUseDiscrete() const override { return UseDiscrete; }
  void SetUseDiscrete(bool value) override { UseDiscrete = value; }
  std::unique_ptr<TDFValueMap> CloneEmpty() const override;
  std::unique_ptr<TDFValueMap> Clone() const override;
  TKyObject& MapObject() override { return *this; }
  // Adds a point in its place (after those of an equal value); a text that is no number adds
  // nothing.
  void AddPoint(std::string_view valueText, std::int32_t number);
  // The number of the greatest point not above Value, interpolated toward the next point up
  // unless the map is discrete, rounded; false when empty or below every point.
  bool GetValue(double value, std::int32_t& number) const;
};

// The number a point's value text stands for; false when it is none.
bool DFPointValue(std::string_view text, double& value);

// ---------------------------------------------------------------------------------------
// The looked-up properties, in their record order.

enum class TDFLookup : std::uint8_t {
  LineColor,
  LineThickness,
  FillColor,
  FontSize,
  FontColor,
  XoutColor,
  BlinkColor,
  FlowColor,
  SecondaryFlowColor,
};
inline constexpr int KyDFLookupCount = 9;

// The auxiliary object type name of the property's map ("LineColorLookupMap" ...).
std::string_view DFLookupMapTypeName(TDFLookup lookup);
// Whether the property's map holds integers (thickness, font size).
bool DFLookupIsInteger(TDFLookup lookup);
// A new empty map of the property's type: colour maps discrete, integer maps interpolating.
std::unique_ptr<TDFValueMap> NewDFLookupMap(TDFLookup lookup);

inline constexpr std::uint8_t KyDFSpecify = 0;
inline constexpr std::uint8_t KyDFLookupType = 1;

inline constexpr std::uint8_t KyDFAllFields = 0;
inline constexpr std::uint8_t KyDFSpecifiedFields = 1;

// ---------------------------------------------------------------------------------------
// Contexts: the displays a set applies to.

class TCDFContextObject {
 public:
  explicit TCDFContextObject(std::string_view windowClass = "TNWin") : WindowClass(windowClass) {}

  // Every field when ALL fields, else those of the list.
  bool AcceptsField(std::uint16_t fieldType, int location) const;
  // Class, which fields, the case-information mark and the fields; CommonFieldsOnly from
  // whether all of Source's fields are commonly used ones of its class (or ObjectType).
  void CopyFrom(const TCDFContextObject& source, const TKyObjectClass* objectType);
  // True when Source has no fields or each is commonly used.
  static bool AllFieldsCommon(const TCDFContextObject* source, const TKyObjectClass* objectType);
  // The commonly used fields of the class, or of ObjectType for the case information context.
  void FillCommonFields(const TKyObjectClass* objectType);

  // The context record of a formatting list (record versions 1-4).
  void ReadFromStream(TOnelineReader& reader, int recordVersion);
  void WriteToStream(TOnelineWriter& writer, int recordVersion) const;

  // The kind of display object; null with IsCaseInfo for the case information grids.
  const TKyObjectClass* ScreenObjectClass = nullptr;
  std::string WindowClass;
  std::uint8_t WhichFields = KyDFAllFields;
  TSGFieldList Fields;
  bool IsCaseInfo = false;
  bool CommonFieldsOnly = true;
};

class TCDFContextObjectList {
 public:
  explicit TCDFContextObjectList(std::string_view windowClass = "TNWin") : WindowClass(windowClass) {}
  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 0..Count-1.
  TCDFContextObject* GetItem(int index) const;
  TCDFContextObject* Add();
  void Delete(int index);
  void Clear() { items_.clear(); }
  int IndexOfClass(const TKyObjectClass* cls) const;
  TCDFContextObject* FindByClass(const TKyObjectClass* cls) const { return GetItem(IndexOfClass(cls)); }
  // The first context without class that is the case information context.
  int IndexOfCaseInfo() const;
  TCDFContextObject* FindCaseInfo() const { return GetItem(IndexOfCaseInfo()); }
  void CopyFrom(const TCDFContextObjectList& other, const TKyObjectClass* objectType);
  // A count and the contexts; reading appends.
  void ReadFromStream(TOnelineReader& reader, int recordVersion);
  void WriteToStream(TOnelineWriter& writer, int recordVersion) const;

  std::string WindowClass;

 private:
  std::vector<std::unique_ptr<TCDFContextObject>> items_;
};

// ---------------------------------------------------------------------------------------
// A set.

class TConditionalDynamicFormatting : public TKyObject, public IKyFormattingSource {
 public:
  TConditionalDynamicFormatting(std::string_view name, std::string_view windowClass);
  ~TConditionalDynamicFormatting() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::string whoAmI(int style, int width) const override;
  // True for the colour fields.
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;
  // A filter name that names no filter of the set's object type is refused.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  // The fill switch flips the fill's sign, line style and surround shape step to the next
  // value, lookup types flip; "apply to all" does not toggle.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& cycles,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;

  // Every field to its default, maps freed, contexts cleared; DFActive set through SetActive.
  void SetDefaults();
  // Name, switches, type, filter, contexts, values and look-ups; maps only when they hold
  // points.
  void CopyFrom(const TConditionalDynamicFormatting& other);

  bool GetActive() const { return active_; }
  // Tells the blink listener when the value changes.
  void SetActive(bool value);
  // Tells the blink listener when the Do flag changes.
  void SetBlink(bool doBlink, std::int32_t color, std::int32_t interval);

  // Setters of the editing dialog.
  void SetLineThickness(bool doIt, std::int32_t value) { DFDoThickness = doIt; SOThickness = value; }
  void SetLineStyle(bool doIt, std::uint8_t style) { DFDoStyle = doIt; SOStyle = style; }
  void SetLineColor(bool doIt, std::int32_t color) { DFDoColor = doIt; SOColor = color; }
  // Stores the colour with a fill, -1 without.
  void SetFillColor(bool doIt, bool useFill, std::int32_t color) {
    DFDoFillColor = doIt;
    SOFillColor = useFill ? color : -1;
  }
  void SetFontName(bool doIt, std::string_view name) { DFDoFontName = doIt; FontName = name; }
  void SetFontSize(bool doIt, std::int32_t size) { DFDoFontSize = doIt; SOFontSize = size; }
  void SetFontColor(bool doIt, std::int32_t color) { DFDoFontColor = doIt; FontColor = color; }
  void SetFontStyles(bool doIt, std::uint8_t styles) { DFDoFontStyles = doIt; FontStyles = styles; }
  void SetHighlight(bool doIt, std::int32_t color, std::uint8_t pattern) {
    DFDoHighlight = doIt;
    HighlightColor = color;
    HighlightPattern = pattern;
  }
  void SetSurround(bool doIt, std::uint8_t shape, std::int32_t thickness, std::int32_t color) {
    DFDoSurround = doIt;
    SurroundShape = shape;
    SurroundThickness = thickness;
    SurroundColor = color;
  }
  void SetXout(bool doIt, std::int32_t color, float magnification) {
    DFDoXout = doIt;
    XoutColor = color;
    XoutMagnification = magnification;
  }
  void SetShowFlows(bool doIt, std::int32_t primary, std::int32_t secondary) {
    DFDoShowFlows = doIt;
    DFPrimaryFlowColor = primary;
    DFSecondaryFlowColor = secondary;
  }
  void SetHideFlows(bool doIt) { DFDoHideFlows = doIt; }
  void SetUseLookup(TDFLookup lookup, bool useLookup) {
    LookupType[static_cast<std::size_t>(lookup)] = useLookup ? KyDFLookupType : KyDFSpecify;
  }

  // The property's map; null when absent.
  TDFValueMap* GetMap(TDFLookup lookup) const { return maps_[static_cast<std::size_t>(lookup)].get(); }
  TDFValueColorMap* GetColorMap(TDFLookup lookup) const;
  TDFIntegerValueMap* GetIntegerMap(TDFLookup lookup) const;
  // Frees the current map and makes an empty one of the property's type.
  TDFValueMap& MakeMap(TDFLookup lookup);
  // Takes the map (null frees the current one); a map of another type is refused.
  bool SetMap(TDFLookup lookup, std::unique_ptr<TDFValueMap> map);
  std::uint8_t GetLookupType(TDFLookup lookup) const {
    return LookupType[static_cast<std::size_t>(lookup)];
  }
  TKyFieldAddress& GetLookupField(TDFLookup lookup) {
    return LookupField[static_cast<std::size_t>(lookup)];
  }
  const TKyFieldAddress& GetLookupField(TDFLookup lookup) const {
    return LookupField[static_cast<std::size_t>(lookup)];
  }

  // Property getters: the result is whether the set decides the property; the outputs hold
  // the fixed value or, with Lookup and a value found for Object, the looked-up one.
  bool GetLineThickness(std::int16_t& thickness, const TKyObject* object) const;
  bool GetLineStyle(std::uint8_t& style) const;
  bool GetLineColor(std::int32_t& color, const TKyObject* object) const;
  bool GetFillColor(std::int32_t& color, const TKyObject* object) const;
  bool GetFontName(std::string& name) const;
  bool GetFontSize(std::int16_t& size, const TKyObject* object) const;
  bool GetFontColor(std::int32_t& color, const TKyObject* object) const;
  bool GetFontStyles(std::uint8_t& styles) const;
  bool GetHighlight(std::int32_t& color, std::uint8_t& pattern) const;
  bool GetSurround(std::uint8_t& shape, std::int32_t& color, std::int32_t& thickness) const;
  bool GetXout(std::int32_t& color, float& magnification, const TKyObject* object) const;
  bool GetBlink(std::int32_t& color, std::int32_t& interval, const TKyObject* object) const;
  bool GetFlowColors(std::int32_t& primary, std::int32_t& secondary, const TKyObject* object) const;
  bool GetHideFlows() const { return DFDoHideFlows; }

  // The attributes the diagram and grid code asks for (IKyFormattingSource).
  bool FormatAttribute(TKyFormatAttribute attribute, const TKyObject& object,
                       int& value) const override;
  bool FormatFontName(const TKyObject& object, std::string& name) const override;

  // The filter being removed is dropped.
  void ForgetRemovedFilter(const TKyObject* removed);
  void AddFilterInUse(std::vector<const TKyObject*>& list) const;

  // One set record (versions 1-4; see the list record).
  void ReadFromStream(TOnelineReader& reader, int recordVersion);
  void WriteToStream(TOnelineWriter& writer, int recordVersion) const;

  // ---- Fields (defaults as set by SetDefaults) ----
  bool DFDoStyle = false;
  std::uint8_t SOStyle = 0;
  bool DFDoColor = false;
  std::int32_t SOColor = 0;
  bool DFDoThickness = false;
  std::int32_t SOThickness = 1;
  bool DFDoFillColor = false;
  // Zero or more: fill with it; negative: no fill (the negated colour kept); -1: no colour.
  std::int32_t SOFillColor = 0;
  bool DFDoFontName = false;
  std::string FontName = "Arial";
  bool DFDoFontSize = false;
  // Pixels at 96 dots per inch.
  std::int32_t SOFontSize = 8;
  bool DFDoFontColor = false;
  std::int32_t FontColor = 0;
  bool DFDoFontStyles = false;
  std::uint8_t FontStyles = 0;
  bool DFDoHighlight = false;
  std::int32_t HighlightColor = 0;
  std::uint8_t HighlightPattern = 0;
  bool DFDoSurround = false;
  std::uint8_t SurroundShape = 0;
  std::int32_t SurroundColor = 0;
  std::int32_t SurroundThickness = 1;
  bool DFDoXout = false;
  std::int32_t XoutColor = 0;
  float XoutMagnification = 0;
  // Readers store it directly (no notice); SetBlink tells the listener.
  bool DFDoBlink = false;
  std::int32_t BlinkColor = 0;
  std::int32_t BlinkInterval = 0;
  bool DFDoShowFlows = false;
  std::int32_t DFPrimaryFlowColor = 0x00FF00;
  std::int32_t DFSecondaryFlowColor = 0;
  bool DFDoHideFlows = false;
  bool DFApplyToAll = true;
  bool DFForceVisibility = false;
  // The formatted type; null formats nothing.
  const TKyObjectClass* ObjectType = nullptr;
  // The advanced filter (not owned); null: every object of the type.
  const TKyObject* Filter = nullptr;
  // Set when a filter name was refused (no filter of the type has it): the set formats
  // nothing until a filter name is taken.
  bool FilterRefused = false;
  TCDFContextObjectList Contexts;
  std::string DFName;
  std::string WindowClass;
  std::array<std::uint8_t, KyDFLookupCount> LookupType{};
  std::array<TKyFieldAddress, KyDFLookupCount> LookupField{};

 private:
  bool LookupColor(TDFLookup lookup, const TKyObject* object, std::int32_t& color) const;
  bool LookupInteger(TDFLookup lookup, const TKyObject* object, std::int32_t& number) const;
  bool LookupSourceValue(TDFLookup lookup, const TKyObject* object, double& value) const;
  template <typename T>
  bool ColorGetter(TDFLookup lookup, bool doIt, std::int32_t fixed, T& out, const TKyObject* object) const;

  bool active_ = false;
  std::array<std::unique_ptr<TDFValueMap>, KyDFLookupCount> maps_;
};

// ---------------------------------------------------------------------------------------
// A model's ordered list of sets (owning). Every insertion, deletion and extraction tells the
// blink listener.

class TConditionalDynamicFormattingList : public IKyDynamicFormatList {
 public:
  explicit TConditionalDynamicFormattingList(std::string_view windowClass = "TNWin")
      : WindowClass(windowClass) {}
  // A list whose window class is asked of its owner when it is first needed (a data model
  // names its class only once it is built).
  explicit TConditionalDynamicFormattingList(std::function<std::string()> windowClassSource)
      : windowClassSource_(std::move(windowClassSource)) {}
  // The window class of the list's sets.
  const std::string& GetWindowClass() const;
  ~TConditionalDynamicFormattingList() override;

  int Count() const override { return static_cast<int>(items_.size()); }
  TKyObject* Item(int index) const override { return GetItem(index); }
  TKyObject* FindByName(std::string_view name) const override;
  TKyObject* Add(std::string_view name) override;
  void UpdateAll() override {}
  void AddApplicableFormats(std::vector<IKyFormattingSource*>& list, const TKyObject& object,
                            std::uint16_t fieldType, int location) const override;

  // Null outside 0..Count-1.
  TConditionalDynamicFormatting* GetItem(int index) const;
  // The first set whose trimmed upper-cased name matches; Index -1 and null when none.
  TConditionalDynamicFormatting* FindByName(std::string_view name, int& index) const;
  TConditionalDynamicFormatting* Insert(int index, std::unique_ptr<TConditionalDynamicFormatting> set);
  TConditionalDynamicFormatting* Append(std::unique_ptr<TConditionalDynamicFormatting> set) {
    return Insert(Count(), std::move(set));
  }
  // Frees the set at Index.
  void Delete(int index);
  // Removes the set at Index without freeing it (null outside the range).
  std::unique_ptr<TConditionalDynamicFormatting> Extract(int index);
  // Swaps two sets' places (a reorder adds and removes nothing, so no notice is sent).
  void Exchange(int first, int second);
  void Clear();

  // The first applicable set of this list for the object (at most one).
  void CollectFor(std::vector<IKyFormattingSource*>& out, const TKyObject* object,
                  const TKyObjectClass* objectType, const TKyObjectClass* contextClass,
                  std::uint16_t fieldType, int location) const;
  // Every set that some member meets, in list order.
  void CollectForMembers(std::vector<IKyFormattingSource*>* out,
                         const std::vector<const TKyObject*>& members,
                         const TKyObjectClass* objectType, const TKyObjectClass* contextClass,
                         std::uint16_t fieldType, int location) const;

  void ForgetRemovedFilter(const TKyObject* removed);
  void AddFiltersInUse(std::vector<const TKyObject*>& list) const;
  // Some set is active and blinks.
  bool AnyBlinking() const;

  // The list record: nothing for version 0 or less; else a count and the sets, each read
  // into a new set appended to the list.
  void ReadFromStream(TOnelineReader& reader, int recordVersion);
  void WriteToStream(TOnelineWriter& writer, int recordVersion) const;

  // Empty until GetWindowClass asks the source.
  mutable std::string WindowClass;

 private:
  const TCDFContextObject* ContextFor(const TConditionalDynamicFormatting& set,
                                      const TKyObjectClass* key, std::uint16_t fieldType,
                                      int location) const;
  std::vector<std::unique_ptr<TConditionalDynamicFormatting>> items_;
  std::function<std::string()> windowClassSource_;
};

// The class under which a display class is formatted: the class itself unless one was
// registered for it.
const TKyObjectClass* DFFormatContextClass(const TKyObjectClass* displayClass);
void SetDFFormatContextClass(const TKyObjectClass& displayClass, const TKyObjectClass& contextClass);

// The display classes a diagram window class shows (start-up registration; the base window
// class "TNWin" counts for every window class).
void RegisterDFScreenObjectClass(std::string_view windowClass, const TKyObjectClass& displayClass);
std::vector<const TKyObjectClass*> DFScreenObjectClasses(std::string_view windowClass);
// The link classes of those display classes, each once, in order met.
std::vector<const TKyObjectClass*> ListFormattableObjectTypes(std::string_view windowClass);
// The display classes whose link class is ObjectType (all with null).
std::vector<const TKyObjectClass*> ListScreenObjectClassesOfType(const TKyObjectClass* objectType,
                                                                 std::string_view windowClass);
// Of those, the first whose object name matches (trimmed, without case); null when none.
const TKyObjectClass* FindScreenObjectClassOfType(std::string_view name, const TKyObjectClass* objectType,
                                                  std::string_view windowClass);

// The fill switch of the text form: on makes the fill colour its absolute value (-1 becomes
// 0), off its negated absolute value (0 becomes -1).
void SetUseFill(TConditionalDynamicFormatting& set, bool useFill);
// The looked-up properties in the order of their SUBDATA blocks.
const std::vector<TDFLookup>& DFSubDataLookupOrder();
// The name of the set's filter for its object type; empty without filter, type or namer.
std::string DFFilterName(const TConditionalDynamicFormatting& set);

// The SUBDATA blocks of a set in auxiliary files: the kind "DynamicFormattingContextObject"
// (always written) or a lookup map kind (written when the map holds points). Reading goes up
// to the closing line, logs each bad line and skips it; false when the source ends first or
// the kind is not one of the set's.
std::vector<std::string> WriteDFSubData(const TConditionalDynamicFormatting& set, std::string_view kind,
                                        char delimiter, int indent);
bool ReadDFSubData(TConditionalDynamicFormatting& set, std::string_view kind, TSubDataLineSource& source,
                   char delimiter, IKyLogSink* log);

// How a set's filter is named in records for its object type (the filter records install
// it); without one filters are written without name.
using TDFFilterNamer = std::function<std::string(const TKyObject& filter, const TKyObjectClass& objectClass)>;
TDFFilterNamer SetDFFilterNamer(TDFFilterNamer namer);

// The blink re-evaluation notice: the listener (the main window) is called synchronously
// whenever blinking may have been switched on or off. Answers the listener it replaces.
using TDFBlinkListener = std::function<void()>;
TDFBlinkListener SetDFBlinkListener(TDFBlinkListener listener);
void SendDFBlinkNotice();

}  // namespace ky
