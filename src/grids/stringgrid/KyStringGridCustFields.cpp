// Saved grid layouts as records: the field protocol of layouts and their columns, and the
// SUBDATA block "ColumnInfo" of auxiliary files.
#include <algorithm>

#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/BasicObj.h"
#include "objects/FilterNameCheck.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"
#include "options/CaseInfoOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Field types of layouts and columns.
constexpr std::uint16_t kBGDisplayFilter = 51;
constexpr std::uint16_t kKyStringGridCustFieldsSOWidth = 232;
constexpr std::uint16_t kObjectType = 469;
constexpr std::uint16_t kSOFontSize = 488;
constexpr std::uint16_t kCaseInfoRowHeight = 619;
constexpr std::uint16_t kVariableName = 655;
constexpr std::uint16_t kKyStringGridCustFieldsConditionType = 656;
constexpr std::uint16_t kKyStringGridCustFieldsFilterName = 659;
constexpr std::uint16_t kDataGridName = 794;
constexpr std::uint16_t kFontName = 795;
constexpr std::uint16_t kFontStyles = 796;
constexpr std::uint16_t kFontColor = 797;
constexpr std::uint16_t kTotalDigits = 798;
constexpr std::uint16_t kDecimalPlaces = 799;
constexpr std::uint16_t kNonDefaultFont = 800;
constexpr std::uint16_t kViewZoomLevel = 2149;
constexpr std::uint16_t kPLColor = 2684;
constexpr std::uint16_t kFrozenColumns = 2744;
constexpr std::uint16_t kRemoveTrailingZeros = 2994;

// Section passed to GetLogText when a column line is reported, so the three pieces of that warning
// are looked up under this name.
constexpr std::string_view kLayoutSection = "KyStringGridCust";

// Builds one descriptor row from a field type, value type and authority level. Members of
// TKyFieldDef not set here keep their default values.
TKyFieldDef Row(std::uint16_t fieldType, TKyFieldValueType type, int level) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = type;
  d.AuthorityLevel = level;
  return d;
}

// Row height counts as a font field here, although it has its own branch in PutDataText.
// CheckValidity relies on this grouping to turn down all five fields while the layout uses the
// default font.
bool IsFontField(std::uint16_t fieldType) {
  return fieldType == kSOFontSize || fieldType == kCaseInfoRowHeight || fieldType == kFontName ||
         fieldType == kFontStyles || fieldType == kFontColor;
}

// An integer text; none when it is not one.
std::optional<std::int32_t> IntegerText(std::string_view text) {
  return WholeTextToInt(TrimBlankView(text));
}

std::string YesNo(bool flag) { return KyBooleanToYesNo(flag); }

// ---- Class descriptors ----

class TColumnInfoClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return "ColumnInfo"; }
  // A caption found by GetObjectNameCaption wins; the fixed English text is used only when that
  // lookup returns an empty string. The path caption below and both captions of TGridLayoutClass
  // work the same way.
  std::u16string objectNamePretty() const override {
    const std::u16string c = GetObjectNameCaption("ColumnInfo");
    return c.empty() ? u"Column Information" : c;
  }
  std::u16string objectPathPretty() const override {
    const std::u16string c = GetObjectPathCaption("ColumnInfo");
    return c.empty() ? u"Case Information" : c;
  }
};

// One descriptor class serves both layout kinds. They differ in the name and fallback caption
// given to the constructor, and addFileFormatFields also keys off that name.
class TGridLayoutClass : public TKyObjectClass {
 public:
  TGridLayoutClass(TKyObjectClassSpec spec, std::string name, std::u16string pretty)
      : TKyObjectClass(std::move(spec)), name_(std::move(name)), pretty_(std::move(pretty)) {}
  std::string objectName() const override { return name_; }
  std::u16string objectNamePretty() const override {
    const std::u16string c = GetObjectNameCaption(name_);
    return c.empty() ? pretty_ : c;
  }
  std::u16string objectPathPretty() const override {
    const std::u16string c = GetObjectPathCaption(name_);
    return c.empty() ? u"Case Information" : c;
  }
  // Lists the fields of a layout, each at location 0. kNonDefaultFont stands after the row height
  // but before the font name, styles, size and colour; PutDataText reacts differently to these
  // fields, so their order matters when values are put in list order.
  void addFileFormatFields(TSGFieldList& list) const override {
    for (std::uint16_t f : {kDataGridName, kBGDisplayFilter, kCaseInfoRowHeight, kNonDefaultFont,
                            kFontName, kFontStyles, kSOFontSize, kFontColor, kVariableName,
                            kKyStringGridCustFieldsConditionType, kKyStringGridCustFieldsFilterName, kViewZoomLevel, kFrozenColumns,
                            kRemoveTrailingZeros})
      list.AddField(f, 0);
    // The string must stay equal to the name that TKyStringGridCustUserDefined::StaticClass()
    // passes to the constructor; if only one of them changes, the object type drops out of the
    // list.
    if (name_ == "UserDefinedDataGrid") list.AddField(kObjectType, 0);
  }
  // Names the column class as the sub-data of a layout. RegisterGridLayoutAuxHandlers registers
  // the matching reader and writer for the same pair of classes.
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    return {&TSGColumnInfo::StaticClass()};
  }

 private:
  std::string name_;
  std::u16string pretty_;
};

// Field rows shared by both layout classes. Grid name and object type carry KyAuthorityNever while
// the rest are editable. A field added here also needs a case in SGGetFieldText and PutDataText,
// and an entry in addFileFormatFields if it is to be listed there.
std::vector<TKyFieldDef> LayoutRows(bool userDefined) {
  using V = TKyFieldValueType;
  std::vector<TKyFieldDef> rows = {
      Row(kDataGridName, V::Text, KyAuthorityNever),
      Row(kBGDisplayFilter, V::Text, KyAuthorityEditable),
      Row(kCaseInfoRowHeight, V::Integer, KyAuthorityEditable),
      Row(kNonDefaultFont, V::Text, KyAuthorityEditable),
      Row(kFontName, V::Text, KyAuthorityEditable),
      Row(kFontStyles, V::Text, KyAuthorityEditable),
      Row(kSOFontSize, V::Integer, KyAuthorityEditable),
      Row(kFontColor, V::Integer, KyAuthorityEditable),
      Row(kVariableName, V::Text, KyAuthorityEditable),
      Row(kKyStringGridCustFieldsConditionType, V::Text, KyAuthorityEditable),
      Row(kKyStringGridCustFieldsFilterName, V::Text, KyAuthorityEditable),
      Row(kViewZoomLevel, V::Real, KyAuthorityEditable),
      Row(kFrozenColumns, V::Integer, KyAuthorityEditable),
      Row(kRemoveTrailingZeros, V::Text, KyAuthorityEditable)};
  if (userDefined) rows.push_back(Row(kObjectType, V::Text, KyAuthorityNever));
  return rows;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptors

const TKyObjectClass& TSGColumnInfo::StaticClass() {
  using V = TKyFieldValueType;
  // A function-local static is built on the first call, so descriptors that refer to each other do
  // not depend on the initialisation order of source files. The reference stays valid until
  // program exit, which lets callers keep its address.
  static const TColumnInfoClass cls(TKyObjectClassSpec{
      "TSGColumnInfo",
      &TKyObject::StaticClass(),
      {Row(kVariableName, V::Text, KyAuthorityEditable), Row(kKyStringGridCustFieldsSOWidth, V::Integer, KyAuthorityEditable),
       Row(kTotalDigits, V::Integer, KyAuthorityEditable),
       Row(kDecimalPlaces, V::Integer, KyAuthorityEditable)},
      {},
      {}});
  return cls;
}

const TKyObjectClass& TSGColumnInfo::Class() const { return StaticClass(); }

const TKyObjectClass& TKyStringGridCust::StaticClass() {
  static const TGridLayoutClass cls(
      TKyObjectClassSpec{"TKyStringGridCust", &TKyObject::StaticClass(), LayoutRows(false),
                         {{kDataGridName, 0}}, {}},
      "DataGrid", u"Data Grid");
  return cls;
}

const TKyObjectClass& TKyStringGridCust::Class() const { return StaticClass(); }

const TKyObjectClass& TKyStringGridCustUserDefined::StaticClass() {
  // Compared with the plain layout, the object type is added both to the rows and to the list
  // holding the grid name, so layouts with the same name can be told apart by record type.
  static const TGridLayoutClass cls(
      TKyObjectClassSpec{"TKyStringGridCustUserDefined", &TKyObject::StaticClass(),
                         LayoutRows(true), {{kDataGridName, 0}, {kObjectType, 0}}, {}},
      "UserDefinedDataGrid", u"User Defined Data Grid");
  return cls;
}

const TKyObjectClass& TKyStringGridCustUserDefined::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Column fields

std::string TSGColumnInfo::SGGetFieldText(std::uint16_t fieldType, int location,
                                          std::uint8_t width, std::uint8_t decimals,
                                          int reserved) const {
  switch (fieldType) {
    // A column without a field type, such as the one ReadSubData places at index 0, has no
    // variable name and gives empty text.
    case kVariableName: return FieldType ? KyObjectFieldVariableName(FieldType, Location) : std::string();
    case kKyStringGridCustFieldsSOWidth: return std::to_string(Width);
    case kTotalDigits: return std::to_string(Digits);
    case kDecimalPlaces: return std::to_string(Decimals);
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

// Takes one value of a column. False means the value was refused and the member keeps what it had;
// ReadSubData drops the whole line when one of its four values is refused.
bool TSGColumnInfo::PutDataText(std::uint16_t fieldType, const std::string& value,
                                const std::string& extraText, int location) {
  switch (fieldType) {
    case kVariableName: {
      // The name is resolved against the record class of the column. Without one, the base class
      // TKyObject is used, so only names known there can be found.
      const TKyParsedFieldVariable r = TKyObject::VariableNameToFieldType(
          recordClass_ ? *recordClass_ : TKyObject::StaticClass(), value);
      // Field type 0 stands for no field, so a name resolving to it is refused just like one that
      // cannot be parsed.
      if (!r.Ok || r.FieldType == 0) return false;
      FieldType = r.FieldType;
      Location = r.Location;
      return true;
    }
    case kKyStringGridCustFieldsSOWidth:
    case kTotalDigits:
    case kDecimalPlaces: {
      const std::optional<std::int32_t> v = IntegerText(value);
      if (!v) return false;
      // The width is stored as parsed, with no range check. The other two values are kept in one
      // byte and must lie in 0 to 255: "300" is accepted as a width but refused as digits, where
      // the cast would turn it into 44.
      if (fieldType == kKyStringGridCustFieldsSOWidth) Width = *v;
      else if (*v < 0 || *v > 255) return false;
      else if (fieldType == kTotalDigits) Digits = static_cast<std::uint8_t>(*v);
      else Decimals = static_cast<std::uint8_t>(*v);
      return true;
    }
    default:
      return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
}

// ---------------------------------------------------------------------------------------
// Layout fields

std::string TKyStringGridCust::SGGetFieldText(std::uint16_t fieldType, int location,
                                              std::uint8_t width, std::uint8_t decimals,
                                              int reserved) const {
  switch (fieldType) {
    case kDataGridName: return name_;
    case kBGDisplayFilter: return YesNo(useDisplayFilter_);
    case kSOFontSize: return std::to_string(fontSize_);
    case kCaseInfoRowHeight: return std::to_string(rowHeight_);
    case kFontName: return fontName_;
    case kFontStyles: return FontStylesToText(fontStyles_);
    case kFontColor: return std::to_string(fontColor_);
    case kNonDefaultFont: return YesNo(nonDefaultFont_);
    case kVariableName:
      // The sort has three forms: none gives empty text, KySortAdvanced gives the comma-separated
      // definition held in advancedSort_, and anything else is a single field with its location.
      // PutDataText reads the same three forms back.
      if (sortFieldType_ == 0) return {};
      if (sortFieldType_ == KySortAdvanced)
        return advancedSort_ ? advancedSort_->SortDefinitionText(',') : std::string();
      return KyObjectFieldVariableName(sortFieldType_, sortFieldLocation_);
    case kKyStringGridCustFieldsConditionType: return std::string(KySortDirectionText(sortDirection_));
    case kKyStringGridCustFieldsFilterName:
      // A linked filter takes precedence. The pending name is shown only while no filter is
      // linked, with the "<DEVICE>" prefix put back because PutDataText stores the name without
      // it.
      if (rowFilter_)
        return TFilter::DescribeFilterLink(rowFilter_, recordClass_, KeyIdentifierChoice.load());
      return pendingFilterName_.empty() ? std::string() : "<DEVICE>" + pendingFilterName_;
    // The zoom is held as a factor and shown as a percentage: 1.25 gives 125. PutDataText divides
    // by 100 again.
    case kViewZoomLevel: return FormatRealWithDecimalsDot(width, decimals, zoomLevel_ * 100);
    case kFrozenColumns: return std::to_string(frozenColumns_);
    case kRemoveTrailingZeros: return YesNo(removeTrailingZeros_);
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

// Brings the font members into a usable state when the layout's own font is switched on, since
// they may never have been set before. PutDataText and Toggle both call it right after
// nonDefaultFont_ becomes true.
void TKyStringGridCust::CleanUpOwnFont() {
  if (!IsSystemFont(fontName_) || TrimBlankView(fontName_).empty())
    fontName_ = TKyCaseInfoOptions::getFontName();
  // The lower limit of 2 matches PutDataText, which ignores smaller row heights.
  if (rowHeight_ <= 1) rowHeight_ = 2;
  // The colour is unsigned, so the cast tests its top bit: 0x80000000 reads as negative and
  // becomes 0.
  if (static_cast<std::int32_t>(fontColor_) < 0) fontColor_ = 0;
  if (fontSize_ <= 0) fontSize_ = 1;
}

// Takes one value of the layout as text. Most branches return true even when they leave the old
// value in place, so true does not prove that anything changed; a filter name that cannot be found
// goes through KyRefuseFilterName instead.
bool TKyStringGridCust::PutDataText(std::uint16_t fieldType, const std::string& value,
                                    const std::string& extraText, int location) {
  const bool blank = TrimBlankView(value).empty();
  // Typed values of the font fields switch the layout's own font on; loads leave it.
  const bool interactive = TKyObject::EnableUnknownValueMessages();
  switch (fieldType) {
    case kDataGridName:
      name_ = value;
      customized_ = true;
      return true;
    case kBGDisplayFilter:
      useDisplayFilter_ = TextToBoolean(value);
      customized_ = true;
      return true;
    case kSOFontSize:
      if (!blank) {
        // Text that is not an integer keeps the present size, and the result is at least 1: "0"
        // gives 1, while "abc" leaves 10 at 10.
        fontSize_ = std::max(IntegerText(value).value_or(fontSize_), 1);
        if (interactive) nonDefaultFont_ = true;
      }
      customized_ = true;
      return true;
    case kCaseInfoRowHeight: {
      if (blank) return true;
      const std::optional<std::int32_t> v = IntegerText(value);
      // Unreadable text and heights below 2 are ignored without a refusal, and customized_ stays
      // as it was.
      if (!v || *v < 2) return true;
      // The height is stored in 16 bits, so it is capped before the cast: 40000 becomes 32767
      // instead of wrapping to a negative number.
      rowHeight_ = static_cast<std::int16_t>(std::min(*v, 32767));
      // Unlike the font fields, a valid row height turns this flag on whether or not the value was
      // typed. A kNonDefaultFont value put afterwards still decides, and that is the order in
      // addFileFormatFields.
      nonDefaultFont_ = true;
      customized_ = true;
      return true;
    }
    case kFontName:
      if (!blank) {
        const std::string name = TrimCopy(value);
        // A font that is not installed is replaced by the one from the case info options, so the
        // layout does not keep the unknown name.
        fontName_ = IsSystemFont(name) ? name : TKyCaseInfoOptions::getFontName();
        if (interactive) nonDefaultFont_ = true;
      }
      customized_ = true;
      return true;
    case kFontStyles:
      if (!blank) {
        fontStyles_ = TextToFontStyles(value);
        if (interactive) nonDefaultFont_ = true;
      }
      customized_ = true;
      return true;
    case kFontColor:
      if (!blank) {
        // Unreadable text keeps the present colour and negative numbers become 0.
        const std::int32_t v = IntegerText(value).value_or(static_cast<std::int32_t>(fontColor_));
        fontColor_ = static_cast<std::uint32_t>(std::max(v, 0));
        if (interactive) nonDefaultFont_ = true;
      }
      customized_ = true;
      return true;
    case kNonDefaultFont:
      nonDefaultFont_ = TextToBoolean(value);
      // Runs on loads too. With the order of addFileFormatFields, font values that follow the flag
      // overwrite what is cleaned up here.
      if (nonDefaultFont_) CleanUpOwnFont();
      customized_ = true;
      return true;
    case kVariableName: {
      // Blank text removes the sort, which is why AcceptsBlankEntry allows it for this field.
      if (blank) {
        SetSort(0, 0, KySortLowToHigh);
        return true;
      }
      // A plus or minus sign marks a sort definition with directions; text without either is taken
      // as a single field name.
      if (value.find_first_of("+-") != std::string::npos) {
        std::string error;
        std::unique_ptr<TFilter> sort = TFilter::ParseSortDefinition(recordClass_, value, error, ',');
        // A definition that fails to parse or has no conditions leaves the current sort untouched.
        // The parsed sort is moved into advancedSort_ before SetSort announces the advanced type,
        // so the definition is already there when that type is set.
        if (sort && sort->ConditionCount() > 0) {
          advancedSort_ = std::move(sort);
          SetSort(KySortAdvanced, 0, KySortLowToHigh);
        }
        return true;
      }
      const TKyParsedFieldVariable r =
          TKyObject::ParseFieldVariable(recordClass_ ? *recordClass_ : TKyObject::StaticClass(), value);
      // KySortAdvanced is only meaningful together with a definition in advancedSort_, so a plain
      // name that resolves to it counts as no sort.
      const std::uint16_t type = r.FieldType == KySortAdvanced ? 0 : r.FieldType;
      // The members are set directly rather than through SetSort, which would need a direction;
      // the direction is a field of its own and keeps its value here.
      sortFieldType_ = type;
      sortFieldLocation_ = type ? r.Location : 0;
      return true;
    }
    case kKyStringGridCustFieldsConditionType: {
      const std::string t = UpperTrim(value);
      // The direction is built from two parts: 1 for text starting with H, plus 2 when ABS occurs
      // anywhere, giving 0 to 3. Upper-casing first makes "high abs" give 3, and blank text gives
      // 0.
      std::uint8_t direction = !t.empty() && t[0] == 'H' ? 1 : 0;
      if (t.find("ABS") != std::string::npos) direction += 2;
      sortDirection_ = direction;
      return true;
    }
    case kKyStringGridCustFieldsFilterName: {
      if (blank) {
        SetRowFilter(nullptr);
        pendingFilterName_.clear();
        return true;
      }
      std::string device;
      // A device reference is kept by name only. The linked filter has to go as well, because
      // SGGetFieldText would otherwise show it instead of the pending name.
      if (TFilter::ParseDeviceReference(TrimCopy(value), device)) {
        pendingFilterName_ = device;
        SetRowFilter(nullptr);
        return true;
      }
      // Filters are looked up by record class, so a layout without one finds none and a plain name
      // ends in the refusal below.
      TFilter* f = recordClass_ ? KyFilterList().FindByName(recordClass_, value) : nullptr;
      // A name that finds no filter is refused: the grid keeps the rows it shows.
      if (!f) return KyRefuseFilterName(recordClass_, TrimCopy(value));
      SetRowFilter(f);
      pendingFilterName_.clear();
      return true;
    }
    case kViewZoomLevel: {
      // The fallback is the present zoom as a percentage, so after the division unreadable text
      // leaves the zoom unchanged. "150" is stored as 1.5.
      const double v = DotOrLocaleStrToRealDef(TrimBlankView(value), zoomLevel_ * 100);
      zoomLevel_ = v / 100;
      return true;
    }
    case kFrozenColumns:
      frozenColumns_ = IntegerText(value).value_or(frozenColumns_);
      return true;
    case kRemoveTrailingZeros:
      removeTrailingZeros_ = TextToBoolean(value);
      return true;
    default:
      return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
}

int TKyStringGridCust::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

int TKyStringGridCust::CheckValidity(int mode, std::uint16_t fieldType, int location,
                                     std::string& reason) const {
  // While the default font is in use, the font fields and row height report -1 with a reason;
  // other fields get the answer of the base class.
  if (IsFontField(fieldType) && !nonDefaultFont_) {
    reason = "Using default fonts and row height";
    return -1;
  }
  return TKyObject::CheckValidity(mode, fieldType, location, reason);
}

bool TKyStringGridCust::Toggle(std::uint16_t fieldType, int location, bool forceOn,
                               bool forceOff, bool& ask, std::u16string& yesCaption,
                               std::u16string& noCaption, const std::string& text) {
  // The base class goes first, and the cases below are reached only when it reports that it did
  // not handle the field.
  if (TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text))
    return true;
  switch (fieldType) {
    case kBGDisplayFilter:
      useDisplayFilter_ = KyToggledBoolean(useDisplayFilter_, forceOn, forceOff);
      return true;
    case kNonDefaultFont:
      nonDefaultFont_ = KyToggledBoolean(nonDefaultFont_, forceOn, forceOff);
      if (nonDefaultFont_) CleanUpOwnFont();
      return true;
    case kRemoveTrailingZeros:
      removeTrailingZeros_ = KyToggledBoolean(removeTrailingZeros_, forceOn, forceOff);
      return true;
    case kSOFontSize:
    case kFontName:
    case kFontStyles:
    case kFontColor: {
      // Forcing on and off together changes nothing and must not open the font chooser.
      if (forceOn && forceOff) return true;
      const TKyFontChooser chooser = KyFontChooser();
      // With no chooser installed, or when the user cancels, the field still counts as handled and
      // the font stays as it was.
      if (!chooser) return true;
      const std::optional<TKyFontChoice> chosen =
          chooser(TKyFontChoice{fontName_, fontSize_, fontStyles_, fontColor_});
      if (!chosen) return true;
      // The chooser returns the whole font, so toggling any one of the four fields replaces name,
      // styles, size and colour together and switches the layout's own font on.
      fontName_ = chosen->Name;
      fontStyles_ = chosen->Styles;
      fontSize_ = std::max(chosen->Size, 1);
      fontColor_ = chosen->Color;
      nonDefaultFont_ = true;
      customized_ = true;
      return true;
    }
    default:
      return false;
  }
}

bool TKyStringGridCust::AcceptsBlankEntry(std::uint16_t fieldType, int location) const {
  // For these two fields blank is a real value: PutDataText removes the sort or the row filter.
  if (fieldType == kVariableName || fieldType == kKyStringGridCustFieldsFilterName) return true;
  return TKyObject::AcceptsBlankEntry(fieldType, location);
}

bool TKyStringGridCust::GetFieldFlag(std::uint16_t fieldType, int location) const {
  if (fieldType == kFontColor || fieldType == kPLColor) return true;
  return TKyObject::GetFieldFlag(fieldType, location);
}

std::string TKyStringGridCustUserDefined::SGGetFieldText(std::uint16_t fieldType, int location,
                                                         std::uint8_t width,
                                                         std::uint8_t decimals,
                                                         int reserved) const {
  // The object type is derived from the record class and not stored, so PutDataText below refuses
  // to change it.
  if (fieldType == kObjectType) return RecordClass() ? RecordClass()->objectName() : std::string();
  return TKyStringGridCust::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TKyStringGridCustUserDefined::PutDataText(std::uint16_t fieldType, const std::string& value,
                                               const std::string& extraText, int location) {
  if (fieldType == kObjectType) return false;
  return TKyStringGridCust::PutDataText(fieldType, value, extraText, location);
}

// ---------------------------------------------------------------------------------------
// SUBDATA "ColumnInfo"

std::vector<std::string> TKyStringGridCust::WriteSubData(char delimiter, int indent) const {
  // A negative indent counts as 0; cast to an unsigned size it would ask for an enormous string.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  const std::string sep(1, delimiter == ' ' ? ' ' : delimiter);
  std::vector<std::string> lines;
  lines.push_back(pad + "<SUBDATA " + TSGColumnInfo::StaticClass().objectName() + ">");
  // Column 0 is left out of the block, and ReadSubData recreates it when it rebuilds the list. The
  // order of values here, name, width, digits, decimals, must match the order array there.
  for (int i = 1; i < ColumnCount(); ++i) {
    const TSGColumnInfo& c = *Column(i);
    std::string name = KyObjectFieldVariableName(c.FieldType, c.Location);
    // Names holding a blank or comma are quoted whatever the delimiter is, so that the name stays
    // one value when the line is split again.
    if (name.find_first_of(" ,\"") != std::string::npos) name = "\"" + name + "\"";
    lines.push_back(pad + "  " + name + sep + std::to_string(c.Width) + sep +
                    std::to_string(c.Digits) + sep + std::to_string(c.Decimals));
  }
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// Shared line loop for column blocks: it splits each statement and hands the values to take, which
// returns false to reject a line. Reading stops at the end line of the block or when the source
// runs out.
void TKyStringGridCust::ReadColumnLines(
    TSubDataLineSource& source, char delimiter, IKyLogSink* log, std::size_t minValues,
    std::string_view section, const std::string& description,
    const std::function<bool(const std::vector<std::string>&)>& take) {
  std::string line;
  while (source.ReadStatement(line)) {
    const std::string trimmed = TrimCopy(line);
    if (IsSubDataEndLine(trimmed)) break;
    const std::optional<std::vector<std::string>> values =
        KyParseDelimitedValues(TSGColumnInfo::StaticClass(), trimmed, delimiter);
    // Lines that cannot be split or have too few values are passed over without a log entry; only
    // lines rejected by take are reported. Extra values are allowed through.
    if (!values || values->size() < minValues) continue;
    bool taken = false;
    {
      // The guard lives only as long as this inner block, so unknown-value messages are off while
      // take puts its values and the earlier setting returns before the warning is logged.
      const TKyUnknownValueMessagesOff quiet;
      taken = take(*values);
    }
    // The log is optional; without one, rejected lines are dropped silently and reading goes on.
    if (taken || !log) continue;
    WideString text = GetLogText(section, "KYS_Log_WarningIngridthelinehasaninvalidsyntax:1");
    text += UTF8ToWide(description);
    text += GetLogText(section, "KYS_Log_WarningIngridthelinehasaninvalidsyntax:2");
    text += UTF8ToWide(trimmed);
    text += GetLogText(section, "KYS_Log_WarningIngridthelinehasaninvalidsyntax:3");
    log->AddLine(text, false);
  }
}

// Replaces the columns of the layout with those of the block. Each line is first put into a
// separate column object, so a rejected line leaves the layout untouched and does not stop later
// lines.
bool TKyStringGridCust::ReadSubData(TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
  bool cleared = false;
  ReadColumnLines(source, delimiter, log, 4, kLayoutSection, whoAmI(2, 0),
                  [&](const std::vector<std::string>& values) {
                    auto column = std::make_unique<TSGColumnInfo>(recordClass_);
                    static constexpr std::uint16_t order[] = {kVariableName, kKyStringGridCustFieldsSOWidth,
                                                              kTotalDigits, kDecimalPlaces};
                    bool accepted = true;
                    for (std::size_t k = 0; k < 4; ++k)
                      accepted = column->PutData(order[k], values[k]) && accepted;
                    if (!accepted) return false;
                    // The old columns are dropped only at the first accepted line, so an empty
                    // block or one with no valid line keeps them. The blank column added first
                    // fills index 0, which WriteSubData skips.
                    if (!cleared) {
                      columns_.clear();
                      AddColumn(0, 0, false, 0, 0, 0);
                      cleared = true;
                    }
                    // SetUp takes decimals before digits, the reverse of their order in the line;
                    // swapping them would compile without complaint.
                    column->SetUp(recordClass_, column->FieldType, column->Width,
                                  column->Decimals, column->Digits, column->Location);
                    columns_.push_back(std::move(column));
                    return true;
                  });
  return true;
}

// Connects both layout classes to the "ColumnInfo" block. call_once makes repeated calls harmless,
// so the handlers are registered a single time.
void RegisterGridLayoutAuxHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const TKyObjectClass* owner :
         {&TKyStringGridCust::StaticClass(), &TKyStringGridCustUserDefined::StaticClass()}) {
      TAuxSubDataHandler h;
      // Storing the address is fine because the descriptors are function-local statics that last
      // until the program ends.
      h.OwnerClass = owner;
      h.SubDataClass = &TSGColumnInfo::StaticClass();
      h.WriteMode = [](const TKyObject&) { return 0; };
      h.Write = [](const TKyObject& o, char delimiter, int indent) {
        // The handler receives a plain TKyObject. One that is not a layout yields no lines here,
        // and the read handler below returns false for it.
        const auto* layout = dynamic_cast<const TKyStringGridCust*>(&o);
        return layout ? layout->WriteSubData(delimiter, indent) : std::vector<std::string>();
      };
      h.Read = [](TKyObject& o, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
        auto* layout = dynamic_cast<TKyStringGridCust*>(&o);
        return layout && layout->ReadSubData(source, delimiter, log);
      };
      RegisterAuxSubDataHandler(std::move(h));
    }
  });
}

}  // namespace ky
