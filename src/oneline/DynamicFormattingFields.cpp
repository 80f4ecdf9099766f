// The field protocol of a dynamic formatting set: the fields that grids, auxiliary files and
// scripts read and write by variable name, and its object type descriptor.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "foundation/NumericHelpers.h"
#include "foundation/TextToNumber.h"
#include "objects/BasicObj.h"
#include "objects/FilterNameCheck.h"
#include "objects/KyDataModelHooks.h"
#include "objects/FormerObjectNames.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/OnelineServices.h"

namespace ky {

namespace {

using TCondDF = TConditionalDynamicFormatting;

// Builds one table of field accessors inside the object type descriptor that StaticClass returns,
// and handles the edits that need more than a plain member store. Constant tables pair field
// numbers with members or lookups, and SetFields turns them into definitions with typed getters
// and setters. PutDataText checks a filter name before its setter can run, and Toggle steps values
// using the same name arrays and lookup table. The object type has to be set before the filter,
// because filters are found within that type.
constexpr std::uint16_t FtDFName = 1586;
constexpr std::uint16_t FtObjectType = 469;
constexpr std::uint16_t FtFilterName = 659;
constexpr std::uint16_t FtDFActive = 1587;
constexpr std::uint16_t FtDFForceVisibility = 1588;
constexpr std::uint16_t FtDFApplyToAll = 1589;
constexpr std::uint16_t FtSOUseFillColor = 544;
constexpr std::uint16_t FtSOFillColor = 486;
constexpr std::uint16_t FtXoutMagnification = 1583;
constexpr std::uint16_t FtFontName = 795;
constexpr std::uint16_t FtFontStyles = 796;
constexpr std::uint16_t FtSOStyle = 1470;
constexpr std::uint16_t FtSurroundShape = 1579;
constexpr std::uint16_t FtHighlightPattern = 1578;

struct TFlagField {
  std::uint16_t FieldType;
  bool TCondDF::*Member;
};
// The last entry is not a Do flag; force visibility is an ordinary bool and needs no setter of its
// own. Active and apply-to-all do need one and stay out of this table.
constexpr TFlagField kDoFlags[] = {
    {1590, &TCondDF::DFDoThickness}, {1591, &TCondDF::DFDoStyle},      {1592, &TCondDF::DFDoColor},
    {1593, &TCondDF::DFDoFillColor}, {1594, &TCondDF::DFDoFontName},   {1595, &TCondDF::DFDoFontSize},
    {1596, &TCondDF::DFDoFontColor}, {1597, &TCondDF::DFDoFontStyles}, {1598, &TCondDF::DFDoHighlight},
    {1599, &TCondDF::DFDoSurround},  {1600, &TCondDF::DFDoXout},       {1601, &TCondDF::DFDoBlink},
    {2101, &TCondDF::DFDoShowFlows}, {2102, &TCondDF::DFDoHideFlows},  {FtDFForceVisibility, &TCondDF::DFForceVisibility}};

// IsColor has no effect on storage: SetFields ignores it, and GetFieldFlag uses it to answer true
// for the colour fields.
struct TNumberField {
  std::uint16_t FieldType;
  std::int32_t TCondDF::*Member;
  bool IsColor;
};
constexpr TNumberField kNumbers[] = {
    {230, &TCondDF::SOThickness, false},        {488, &TCondDF::SOFontSize, false},
    {1581, &TCondDF::SurroundThickness, false}, {1585, &TCondDF::BlinkInterval, false},
    {485, &TCondDF::SOColor, true},             {FtSOFillColor, &TCondDF::SOFillColor, true},
    {797, &TCondDF::FontColor, true},           {1577, &TCondDF::HighlightColor, true},
    {1580, &TCondDF::SurroundColor, true},      {1582, &TCondDF::XoutColor, true},
    {1584, &TCondDF::BlinkColor, true},         {2103, &TCondDF::DFPrimaryFlowColor, true},
    {2104, &TCondDF::DFSecondaryFlowColor, true}};

struct TLookupTypeField {
  std::uint16_t FieldType;
  TDFLookup Lookup;
};
constexpr TLookupTypeField kLookupTypes[] = {
    {1781, TDFLookup::LineThickness}, {1780, TDFLookup::LineColor},  {1782, TDFLookup::FillColor},
    {1778, TDFLookup::FontSize},      {1779, TDFLookup::FontColor},  {2099, TDFLookup::XoutColor},
    {2100, TDFLookup::BlinkColor},    {2105, TDFLookup::FlowColor},  {2106, TDFLookup::SecondaryFlowColor}};

// The position of a name is the number kept in SOStyle and written to the binary record, so
// reordering would change what stored sets mean. The same holds for the shapes and SurroundShape.
constexpr std::array<std::string_view, 4> kStyleNames = {"Solid", "Dash", "Dot", "DashDot"};
constexpr std::array<std::string_view, 6> kShapeNames = {"Rectangle",    "Square",  "Round Rectangle",
                                                         "Round Square", "Ellipse", "Circle"};
// The position is a bit number in FontStyles: BOLD is 1, ITALIC 2, UNDERLINE 4 and STRIKEOUT 8.
// The words have to stay in upper case, because the setter searches upper-cased text for them.
constexpr std::array<std::string_view, 4> kFontStyleWords = {"BOLD", "ITALIC", "UNDERLINE", "STRIKEOUT"};

// An index outside the array gives the first name. The binary record can bring in such a byte: a
// style of 7 against four names reads as Solid.
template <std::size_t N>
std::string NameOf(const std::array<std::string_view, N>& names, int index) {
  return std::string(index >= 0 && index < static_cast<int>(N) ? names[static_cast<std::size_t>(index)] : names[0]);
}

// Case and outer blanks are ignored, so "dash" gives 1. Text that matches no name, empty text
// included, gives 0, the same result as the first name.
template <std::size_t N>
std::uint8_t IndexOfName(const std::array<std::string_view, N>& names, std::string_view text) {
  const std::string key = UpperTrim(text);
  for (std::size_t i = 0; i < N; ++i)
    if (UpperTrim(names[i]) == key) return static_cast<std::uint8_t>(i);
  return 0;
}

// Adapts accessors written for a formatting set to the general form that takes a TKyObject and a
// location. The static_cast relies on these definitions belonging to the descriptor of this one
// class. The accessors are captured by value because the definition outlives the call.
TKyFieldDef TextField(std::uint16_t fieldType, std::function<std::string(const TCondDF&)> get,
                      std::function<void(TCondDF&, const std::string&)> set) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Text;
  d.GetText = [get](const TKyObject& o, int) { return get(static_cast<const TCondDF&>(o)); };
  // Without a setter SetText stays unset; wrapping an empty std::function would throw when called.
  if (set) d.SetText = [set](TKyObject& o, int, const std::string& v) { set(static_cast<TCondDF&>(o), v); };
  return d;
}

// Joins the words of the set bits in array order: 5 is bits 0 and 2 and gives "BOLD UNDERLINE". No
// bits give empty text.
std::string FontStylesText(std::uint8_t styles) {
  std::string text;
  for (std::size_t bit = 0; bit < kFontStyleWords.size(); ++bit)
    if (styles & (1u << bit)) text += (text.empty() ? "" : " ") + std::string(kFontStyleWords[bit]);
  return text;
}

std::vector<TKyFieldDef> SetFields() {
  std::vector<TKyFieldDef> fields;
  fields.push_back(KyTextField<TCondDF>(FtDFName, &TCondDF::DFName, KyAuthorityNever));
  fields.push_back(TextField(
      FtObjectType, [](const TCondDF& s) { return s.ObjectType ? s.ObjectType->objectName() : std::string(); },
      [](TCondDF& s, const std::string& text) {
        // Cleared first, so a name that matches none of the types offered for this window leaves
        // the set without a type.
        s.ObjectType = nullptr;
        const std::string key = UpperTrim(PresentObjectName(text));
        for (const TKyObjectClass* cls : ListFormattableObjectTypes(s.WindowClass))
          if (UpperTrim(cls->objectName()) == key) {
            s.ObjectType = cls;
            break;
          }
      }));
  fields.push_back(TextField(
      FtFilterName, [](const TCondDF& s) { return DFFilterName(s); },
      [](TCondDF& s, const std::string& text) {
        const IKyFilterRecords* filters = KyFilterRecords();
        // With no object type, or no filter records to search, the set ends up with no filter.
        s.Filter = s.ObjectType && filters ? filters->FindFilter(*s.ObjectType, TrimCopy(text)) : nullptr;
      }));
  TKyFieldDef active;
  active.FieldType = FtDFActive;
  active.ValueType = TKyFieldValueType::Boolean;
  active.GetBoolean = [](const TKyObject& o, int) { return static_cast<const TCondDF&>(o).GetActive(); };
  active.SetBoolean = [](TKyObject& o, int, bool v) { static_cast<TCondDF&>(o).SetActive(v); };
  fields.push_back(std::move(active));
  TKyFieldDef applyToAll = KyBooleanField<TCondDF>(FtDFApplyToAll, &TCondDF::DFApplyToAll);
  // Every set applies to all objects whatever a file says.
  applyToAll.SetBoolean = [](TKyObject& o, int, bool) { static_cast<TCondDF&>(o).DFApplyToAll = true; };
  fields.push_back(std::move(applyToAll));
  for (const TFlagField& f : kDoFlags) fields.push_back(KyBooleanField<TCondDF>(f.FieldType, f.Member));
  for (const TNumberField& f : kNumbers) fields.push_back(KyIntegerField<TCondDF>(f.FieldType, f.Member));
  TKyFieldDef useFill;
  useFill.FieldType = FtSOUseFillColor;
  useFill.ValueType = TKyFieldValueType::Boolean;
  // There is no separate flag: a fill colour of zero or more means the fill is used, a negative
  // one that it is not.
  useFill.GetBoolean = [](const TKyObject& o, int) { return static_cast<const TCondDF&>(o).SOFillColor >= 0; };
  useFill.SetBoolean = [](TKyObject& o, int, bool v) { SetUseFill(static_cast<TCondDF&>(o), v); };
  fields.push_back(std::move(useFill));
  TKyFieldDef magnification;
  magnification.FieldType = FtXoutMagnification;
  magnification.ValueType = TKyFieldValueType::Real;
  magnification.GetReal = [](const TKyObject& o, int) { return double{static_cast<const TCondDF&>(o).XoutMagnification}; };
  magnification.SetReal = [](TKyObject& o, int, double v) {
    // A NaN or infinite value is ignored and the old magnification stays.
    if (std::isfinite(v)) static_cast<TCondDF&>(o).XoutMagnification = static_cast<float>(v);
  };
  fields.push_back(std::move(magnification));
  fields.push_back(TextField(
      FtFontName, [](const TCondDF& s) { return s.FontName; },
      [](TCondDF& s, const std::string& text) {
        const std::string trimmed = TrimCopy(text);
        if (!trimmed.empty() && IsInstalledFont(trimmed)) s.FontName = text;
      }));
  fields.push_back(TextField(
      FtFontStyles, [](const TCondDF& s) { return FontStylesText(s.FontStyles); },
      [](TCondDF& s, const std::string& text) {
        const std::string upper = UpperTrim(text);
        // Empty text keeps the current styles, while text with none of the words, such as
        // "normal", clears them.
        if (upper.empty()) return;
        std::uint8_t styles = 0;
        // Each word is searched for anywhere in the text, so the separator does not matter:
        // "Bold,Italic" gives 1 + 2 = 3.
        for (std::size_t bit = 0; bit < kFontStyleWords.size(); ++bit)
          if (upper.find(kFontStyleWords[bit]) != std::string::npos) styles = static_cast<std::uint8_t>(styles | (1u << bit));
        s.FontStyles = styles;
      }));
  fields.push_back(TextField(
      FtSOStyle, [](const TCondDF& s) { return NameOf(kStyleNames, s.SOStyle); },
      [](TCondDF& s, const std::string& text) { s.SOStyle = IndexOfName(kStyleNames, text); }));
  fields.push_back(TextField(
      FtSurroundShape, [](const TCondDF& s) { return NameOf(kShapeNames, s.SurroundShape); },
      [](TCondDF& s, const std::string& text) { s.SurroundShape = IndexOfName(kShapeNames, text); }));
  fields.push_back(TextField(
      FtHighlightPattern, [](const TCondDF&) { return std::string(); }, [](TCondDF&, const std::string&) {}));
  for (const TLookupTypeField& f : kLookupTypes) {
    const TDFLookup lookup = f.Lookup;
    fields.push_back(TextField(
        f.FieldType,
        [lookup](const TCondDF& s) { return std::string(s.GetLookupType(lookup) == KyDFLookupType ? "Lookup" : "Specify"); },
        [lookup](TCondDF& s, const std::string& text) {
          const std::string key = UpperTrim(text);
          // Any other text, empty text included, leaves the choice as it is.
          if (key == "SPECIFY") s.SetUseLookup(lookup, false);
          if (key == "LOOKUP") s.SetUseLookup(lookup, true);
        }));
  }
  // Runs after the last push_back so that no field is missed. The name is the primary key and
  // keeps the KyAuthorityNever given above.
  for (TKyFieldDef& f : fields)
    if (f.FieldType != FtDFName) f.AuthorityLevel = 1000;
  return fields;
}

// The SUBDATA block types, in the order they are written.
const std::vector<const TKyObjectClass*>& SubDataClasses() {
  // Owns the descriptors for the life of the program, since callers get bare pointers to them. It
  // has to come before the pointer list, whose initialiser walks it.
  static const std::vector<std::unique_ptr<TKySubDataBlockClass>> owned = [] {
    std::vector<std::unique_ptr<TKySubDataBlockClass>> list;
    const auto add = [&list](std::string_view name) {
      TKyObjectClassSpec spec;
      spec.ClassName = "T" + std::string(name);
      list.push_back(std::make_unique<TKySubDataBlockClass>(std::move(spec)));
    };
    // The context type comes first, then one type per lookup in the order of DFSubDataLookupOrder,
    // so a change there also moves the blocks.
    add("DynamicFormattingContextObject");
    for (TDFLookup lookup : DFSubDataLookupOrder()) add(DFLookupMapTypeName(lookup));
    return list;
  }();
  static const std::vector<const TKyObjectClass*> classes = [] {
    std::vector<const TKyObjectClass*> list;
    for (const auto& cls : owned) list.push_back(cls.get());
    return list;
  }();
  return classes;
}

class TDynamicFormattingClass : public TKyObjectClass {
 public:
  // The spec comes from a lambda called in place, because the base class needs it complete before
  // this class's own part exists.
  TDynamicFormattingClass()
      : TKyObjectClass([] {
          TKyObjectClassSpec spec;
          spec.ClassName = "TConditionalDynamicFormatting";
          spec.Parent = &TKyObject::StaticClass();
          spec.Fields = SetFields();
          spec.PrimaryKeyFields = {{FtDFName, 0}};
          return spec;
        }()) {}
  std::string objectName() const override { return "DynamicFormatting"; }
  // The base caption gives way to the spaced one when it is empty or just the bare object name;
  // other captions pass through.
  std::u16string objectNamePretty() const override {
    std::u16string caption = TKyObjectClass::objectNamePretty();
    return caption.empty() || caption == u"DynamicFormatting" ? u"Dynamic Formatting" : caption;
  }
  std::u16string objectPathPretty() const override {
    std::u16string caption = TKyObjectClass::objectPathPretty();
    return caption.empty() ? u"Options" : caption;
  }
  TSGFieldList NewExtraFieldList() const override {
    TSGFieldList list = TKyObjectClass::NewExtraFieldList();
    list.AddField(FtObjectType, 0);
    return list;
  }
  // Order matters when fields are applied one after another: the object type precedes the filter,
  // whose setter searches within that type.
  void addFileFormatFields(TSGFieldList& list) const override {
    static constexpr std::uint16_t order[] = {
        FtDFName, FtObjectType, FtFilterName, FtDFActive, FtDFForceVisibility, FtDFApplyToAll,
        1590, 230, 1591, FtSOStyle, 1592, 485, 1593, FtSOUseFillColor, FtSOFillColor, 1594, FtFontName,
        1595, 488, 1596, 797, 1597, FtFontStyles, 1781, 1780, 1782, 1778, 1779, 1601, 1584, 2100,
        1600, 1582, 2099, 2101, 2103, 2104, 2105, 2106, 2102};
    for (std::uint16_t fieldType : order) list.AddField(fieldType, 0);
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override { return SubDataClasses(); }
};

}  // namespace

// Keeps the colour while the fill is off by storing it negated: 255 becomes -255 and later 255
// again. Zero has no negative, so it is stored as -1, which turns back into 0. Repeating a call
// with the same useFill changes nothing further.
void SetUseFill(TConditionalDynamicFormatting& set, bool useFill) {
  std::int32_t& fill = set.SOFillColor;
  if (useFill)
    fill = fill == -1 ? 0 : std::abs(fill);
  else
    fill = fill == 0 ? -1 : -std::abs(fill);
}

// This order is separate from that of the binary record, which has its own array and starts with
// the line colour.
const std::vector<TDFLookup>& DFSubDataLookupOrder() {
  static const std::vector<TDFLookup> order = {
      TDFLookup::LineThickness, TDFLookup::LineColor,  TDFLookup::FillColor,
      TDFLookup::FontColor,     TDFLookup::FontSize,   TDFLookup::BlinkColor,
      TDFLookup::XoutColor,     TDFLookup::FlowColor,  TDFLookup::SecondaryFlowColor};
  return order;
}

// Built on the first call. The tables it reads are constexpr, so they are ready even if that call
// comes while other statics are being initialised.
const TKyObjectClass& TConditionalDynamicFormatting::StaticClass() {
  static const TDynamicFormattingClass cls;
  return cls;
}

bool TConditionalDynamicFormatting::GetFieldFlag(std::uint16_t fieldType, int location) const {
  for (const TNumberField& f : kNumbers)
    if (f.IsColor && f.FieldType == fieldType) return true;
  return TKyObject::GetFieldFlag(fieldType, location);
}

// A filter name that does not resolve for the current object type is turned away before the setter
// runs, so the current filter survives. FilterRefused holds the outcome of the latest such name: a
// good one clears an earlier refusal.
bool TConditionalDynamicFormatting::PutDataText(std::uint16_t fieldType, const std::string& value,
                                                const std::string& extraText, int location) {
  if (fieldType == FtFilterName && location == 0) {
    FilterRefused = !KyFilterNameResolves(ObjectType, value);
    if (FilterRefused) return false;
  }
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

// For the fill, style, shape and lookup fields, forceOn alone puts the given text through PutData,
// and both force flags together leave the value untouched while ask and the captions are still
// filled in.
bool TConditionalDynamicFormatting::Toggle(std::uint16_t fieldType, int location, bool forceOn,
                                           bool forceOff, bool& ask, std::u16string& yesCaption,
                                           std::u16string& noCaption, const std::string& text) {
  // Apply-to-all cannot be switched, so the answer is false and the base class is not asked.
  if (fieldType == FtDFApplyToAll) {
    ask = false;
    return false;
  }
  const bool both = forceOn && forceOff;
  if (fieldType == FtSOUseFillColor) {
    ask = false;
    yesCaption = u"&Yes";
    noCaption = u"&No";
    // The flip follows the encoding of SetUseFill: 0 and -1 swap, and 255 becomes -255.
    if (!both) {
      if (forceOn)
        PutData(fieldType, text, {}, location);
      else
        SOFillColor = SOFillColor == 0 ? -1 : (SOFillColor == -1 ? 0 : -SOFillColor);
    }
    return true;
  }
  // Steps to the next name and wraps: with four styles, 3 goes to (3 + 1) % 4 = 0. The remainder
  // also brings a byte beyond the list back into range. The auto parameter lets one lambda serve
  // arrays of different lengths.
  const auto cycle = [&](std::uint8_t& value, auto names) {
    const std::size_t next = (value + 1u) % names.size();
    ask = true;  // cycles through its values
    noCaption.clear();
    // The caption names the value that comes next, not the current one. Copying it char by char
    // into UTF-16 is enough because the names are plain ASCII.
    const std::string upper = UpperTrim(names[next]);
    yesCaption.assign(upper.begin(), upper.end());
    if (!both) {
      if (forceOn)
        PutData(fieldType, text, {}, location);
      else
        value = static_cast<std::uint8_t>(next);
    }
    return true;
  };
  if (fieldType == FtSOStyle) return cycle(SOStyle, kStyleNames);
  if (fieldType == FtSurroundShape) return cycle(SurroundShape, kShapeNames);
  for (const TLookupTypeField& f : kLookupTypes)
    if (f.FieldType == fieldType) {
      ask = false;
      yesCaption = u"SPECIFY";
      noCaption = u"LOOKUP";
      // A stored type other than KyDFLookupType counts as Specify, so the flip takes it to Lookup.
      if (!both) {
        if (forceOn)
          PutData(fieldType, text, {}, location);
        else
          SetUseLookup(f.Lookup, GetLookupType(f.Lookup) != KyDFLookupType);
      }
      return true;
    }
  if (fieldType == FtDFActive) {
    ask = false;
    SetActive(ApplyToggle(GetActive(), forceOn, forceOff));
    return true;
  }
  return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

}  // namespace ky
