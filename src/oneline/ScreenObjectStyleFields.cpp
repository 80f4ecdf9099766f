// The field protocol of a screen object style: the settings that grids, auxiliary files and
// scripts read and write by variable name, keyed by the style's name, and the type of its
// colour-map block.
#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "oneline/ScreenObjectStyle.h"
#include "oneline/ScreenObjectStyleBits.h"

namespace ky {

namespace {

using TObjectStyle = TScreenObjectStyle;

// These numbers are how callers name a setting: the tables below, StyleFields, SGGetValue and
// PutDataText all compare against them. Changing one changes which setting a grid, auxiliary file
// or script reaches.
constexpr std::uint16_t FtName = 1613;
constexpr std::uint16_t FtNormalSizeScalar = 1614;
constexpr std::uint16_t FtNormalColor = 1615;
constexpr std::uint16_t FtDefaultStyle = 1629;
constexpr std::uint16_t FtDoOpenFormatting = 1630;
constexpr std::uint16_t FtNegNumFormat = 1631;
constexpr std::uint16_t FtFieldType = 1632;
constexpr std::uint16_t FtOpenSymbol = 1633;
constexpr std::uint16_t FtOpenBorderWidth = 1634;
constexpr std::uint16_t FtOpenSymbolColor = 1635;
constexpr std::uint16_t FtOpenScalar = 1636;
constexpr std::uint16_t FtColorMapEntries = 1637;
constexpr std::uint16_t FtOpenUseBackgroundColor = 1638;
constexpr std::uint16_t FtOpenBackgroundColor = 1639;
constexpr std::uint16_t FtOpenBorderColor = 1640;
constexpr std::uint16_t FtUseDiscreteColorMap = 1641;
constexpr std::uint16_t FtOnlyMonitored = 1645;
constexpr std::uint16_t FtHideStyleObjects = 1656;
constexpr std::uint16_t FtHighLimit = 1657;
constexpr std::uint16_t FtLowLimit = 1658;
constexpr std::uint16_t FtZeroDeadbandHigh = 1659;
constexpr std::uint16_t FtZeroDeadbandLow = 1660;
constexpr std::uint16_t FtShowHeader = 1662;
constexpr std::uint16_t FtShowFooter = 1663;
constexpr std::uint16_t FtBackgroundColorMethod = 1664;
constexpr std::uint16_t FtBackgroundColorToUse = 1665;
constexpr std::uint16_t FtShowValuePercent = 1682;
constexpr std::uint16_t FtBorderColor = 1741;
constexpr std::uint16_t FtBorderWidth = 1742;
constexpr std::uint16_t FtFontColor = 1743;
constexpr std::uint16_t FtRelativeFontSize = 1744;
constexpr std::uint16_t FtMaxZoomPercent = 1745;
constexpr std::uint16_t FtBorderColorSameAsFill = 1756;

// Pairs a field number with the member that holds the colour. The table is used twice: StyleFields
// makes a settable row from each entry, and GetFieldFlag searches it, so a new entry becomes both
// a field and a flagged colour.
struct TColorField {
  std::uint16_t FieldType;
  std::int32_t TObjectStyle::*Member;
};
// The open border colour is settable but not offered; it is handled apart.
constexpr TColorField kColors[] = {{FtBorderColor, &TObjectStyle::BorderColor},
                                   {FtFontColor, &TObjectStyle::FontColor},
                                   {FtNormalColor, &TObjectStyle::NormalColor},
                                   {FtBackgroundColorToUse, &TObjectStyle::BackgroundColorToUse},
                                   {FtOpenBackgroundColor, &TObjectStyle::OpenBackgroundColor},
                                   {FtOpenSymbolColor, &TObjectStyle::OpenSymbolColor}};

// One 32-bit float setting. Each entry gets a readable and settable row whatever HasValue says;
// the flag only decides whether SGGetValue answers it as a number.
struct TScreenObjectStyleFieldsSingleField {
  std::uint16_t FieldType;
  float TObjectStyle::*Member;
  // SGGetValue answers it.
  bool HasValue;
};
// MaxZoomPercent is the one entry without a numeric answer: its row can still be read and set, but
// SGGetValue reports it as not valid and gives 0.
constexpr TScreenObjectStyleFieldsSingleField kScreenObjectStyleFieldsSingles[] = {{FtRelativeFontSize, &TObjectStyle::RelativeFontSize, true},
                                     {FtMaxZoomPercent, &TObjectStyle::MaxZoomPercent, false},
                                     {FtShowValuePercent, &TObjectStyle::ShowValuePercent, true},
                                     {FtNormalSizeScalar, &TObjectStyle::NormalSizeScalar, true},
                                     {FtHighLimit, &TObjectStyle::HighLimit, true},
                                     {FtLowLimit, &TObjectStyle::LowLimit, true},
                                     {FtZeroDeadbandHigh, &TObjectStyle::ZeroDeadbandHigh, true},
                                     {FtZeroDeadbandLow, &TObjectStyle::ZeroDeadbandLow, true},
                                     {FtOpenScalar, &TObjectStyle::OpenScalar, true}};

struct TScreenObjectStyleFieldsFlagField {
  std::uint16_t FieldType;
  bool TObjectStyle::*Member;
};
// Each entry gets a getter and a setter from KyBooleanField. DefaultStyle is a boolean too but
// stays out of this table, because its row must not have a setter.
constexpr TScreenObjectStyleFieldsFlagField kScreenObjectStyleFieldsFlags[] = {{FtBorderColorSameAsFill, &TObjectStyle::BorderColorSameAsFill},
                                 {FtUseDiscreteColorMap, &TObjectStyle::UseDiscreteColorMap},
                                 {FtOnlyMonitored, &TObjectStyle::OnlyMonitored},
                                 {FtHideStyleObjects, &TObjectStyle::HideStyleObjects},
                                 {FtShowHeader, &TObjectStyle::ShowHeader},
                                 {FtShowFooter, &TObjectStyle::ShowFooter},
                                 {FtDoOpenFormatting, &TObjectStyle::DoOpenFormatting},
                                 {FtOpenUseBackgroundColor, &TObjectStyle::OpenUseBackgroundColor}};

// Indexed by the numeric value of TStyleBackgroundMethod, so the order must follow the enum. The
// initials D, S and N are what the row's SetText looks for, so a name read from one style can be
// put into another.
constexpr std::string_view kBackgroundMethodNames[] = {"Default (window)", "Specified", "None"};

// Offered, editable (authority 1000), but never written by PutData.
constexpr std::uint16_t kNotPut[] = {FtDefaultStyle, FtFieldType, FtColorMapEntries};

// A colour field keeps its value for a negative number.
TKyFieldDef ColorRow(std::uint16_t fieldType, std::int32_t TObjectStyle::*member) {
  // Takes the generic integer row and replaces only its setter, so reading a colour works as for
  // other integers.
  TKyFieldDef d = KyIntegerField<TObjectStyle>(fieldType, member);
  d.SetInteger = [member](TKyObject& o, int, std::int64_t v) {
    // The range is tested on the 64-bit number, before it is narrowed: 4294967296 would otherwise
    // turn into 0 and be stored as black. A refused number, such as -1, leaves the member as it
    // was and is not reported.
    if (v >= 0 && v <= INT32_MAX) static_cast<TObjectStyle&>(o).*member = static_cast<std::int32_t>(v);
  };
  return d;
}

// A row that reads but is not written through PutData.
TKyFieldDef ReadOnlyInteger(std::uint16_t fieldType, std::function<std::int64_t(const TObjectStyle&)> get) {
  // No SetInteger is filled in, so the row has nothing to store with. The getter is a function and
  // not a member pointer, which lets it answer derived numbers such as the count of map points.
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Integer;
  d.GetInteger = [get](const TKyObject& o, int) { return get(static_cast<const TObjectStyle&>(o)); };
  return d;
}

// Builds the rows handed to the class once, when its single instance is made. OpenBorderColor has
// no row here, which is why PutDataText has to store it itself.
std::vector<TKyFieldDef> StyleFields() {
  std::vector<TKyFieldDef> fields;
  fields.push_back(KyTextField<TObjectStyle>(FtName, &TObjectStyle::Name, KyAuthorityNever));
  // Written by hand because KyBooleanField is the settable form; this row has a getter only.
  TKyFieldDef isDefault;
  isDefault.FieldType = FtDefaultStyle;
  isDefault.ValueType = TKyFieldValueType::Boolean;
  isDefault.GetBoolean = [](const TKyObject& o, int) { return static_cast<const TObjectStyle&>(o).DefaultStyle; };
  fields.push_back(std::move(isDefault));
  fields.push_back(ReadOnlyInteger(FtFieldType, [](const TObjectStyle& s) { return s.FieldType; }));
  fields.push_back(ReadOnlyInteger(FtColorMapEntries, [](const TObjectStyle& s) { return s.ColorMap().Count(); }));
  for (const TColorField& f : kColors) fields.push_back(ColorRow(f.FieldType, f.Member));
  // SingleRow drops a number that a float cannot hold, so 1e39 or a NaN leaves the old setting in
  // place.
  for (const TScreenObjectStyleFieldsSingleField& f : kScreenObjectStyleFieldsSingles) fields.push_back(style_record::SingleRow<TObjectStyle>(f.FieldType, f.Member));
  for (const TScreenObjectStyleFieldsFlagField& f : kScreenObjectStyleFieldsFlags) fields.push_back(KyBooleanField<TObjectStyle>(f.FieldType, f.Member));
  fields.push_back(KyIntegerField<TObjectStyle>(FtBorderWidth, &TObjectStyle::BorderWidth));
  fields.push_back(KyIntegerField<TObjectStyle>(FtNegNumFormat, &TObjectStyle::NegNumFormat));
  fields.push_back(KyIntegerField<TObjectStyle>(FtOpenSymbol, &TObjectStyle::OpenSymbol));
  fields.push_back(KyIntegerField<TObjectStyle>(FtOpenBorderWidth, &TObjectStyle::OpenBorderWidth));
  TKyFieldDef method;
  method.FieldType = FtBackgroundColorMethod;
  method.ValueType = TKyFieldValueType::Text;
  method.GetText = [](const TKyObject& o, int) {
    // The index is limited to 2, so a stored value outside the enum, say 7, reads as "None" and
    // not from beyond the end of the array.
    const auto index = static_cast<std::size_t>(static_cast<const TObjectStyle&>(o).BackgroundColorMethod);
    return std::string(kBackgroundMethodNames[std::min<std::size_t>(index, 2)]);
  };
  // Only the first letter of the trimmed, upper-cased text counts: " specified" becomes
  // "SPECIFIED" and selects Specified. W is taken like D. Blank text or another first letter
  // leaves the method unchanged.
  method.SetText = [](TKyObject& o, int, const std::string& text) {
    const std::string key = UpperTrim(text);
    if (key.empty()) return;
    TStyleBackgroundMethod& value = static_cast<TObjectStyle&>(o).BackgroundColorMethod;
    if (key[0] == 'D' || key[0] == 'W') value = TStyleBackgroundMethod::DefaultWindow;
    if (key[0] == 'S') value = TStyleBackgroundMethod::Specified;
    if (key[0] == 'N') value = TStyleBackgroundMethod::None;
  };
  fields.push_back(std::move(method));
  return fields;
}

// Describes the style type to the field protocol: its rows, its key and the one kind of block it
// carries.
class TScreenObjectStyleClass : public TKyObjectClass {
 public:
  // The specification is put together in a lambda called on the spot, because the base class needs
  // it before this constructor's body runs. Asking for TKyObject::StaticClass() here also makes
  // sure the parent class exists first.
  TScreenObjectStyleClass()
      : TKyObjectClass([] {
          TKyObjectClassSpec spec;
          spec.ClassName = "TScreenObjectStyle";
          spec.Parent = &TKyObject::StaticClass();
          spec.Fields = StyleFields();
          spec.PrimaryKeyFields = {{FtName, 0}};
          return spec;
        }()) {}
  // A field's description is simply its column header, asked for without an object.
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override {
    return SGGetColHeader(fieldType, location, nullptr);
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    return {&TScreenObjectStyle::ColorMapSubDataClass()};
  }
};

}  // namespace

// The instance is made on the first call, so it does not depend on the order in which static
// objects of different source files are set up. Every call returns the same object, so classes can
// be compared by address.
const TKyObjectClass& TScreenObjectStyle::StaticClass() {
  static const TScreenObjectStyleClass cls;
  return cls;
}

const TKyObjectClass& TScreenObjectStyle::Class() const { return StaticClass(); }

// Also a single instance made on first use; GetSubDataClasses hands out its address, so it has to
// stay alive as long as the style class is in use.
const TKyObjectClass& TScreenObjectStyle::ColorMapSubDataClass() {
  static const TKySubDataBlockClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TColorMap";
    return spec;
  }());
  return cls;
}

// A style is identified by its name alone, so the requested form and width make no difference.
std::string TScreenObjectStyle::whoAmI(int, int) const { return Name; }

// Valid is cleared first, so a refused field returns 0 with valid false; for the others the base
// class decides. OpenBackgroundColor is the only colour that passes: NormalColor, for example, is
// refused here although its row can be read.
long double TScreenObjectStyle::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  valid = false;
  const bool answered =
      fieldType == FtOpenBackgroundColor ||
      std::any_of(std::begin(kScreenObjectStyleFieldsSingles), std::end(kScreenObjectStyleFieldsSingles),
                  [fieldType](const TScreenObjectStyleFieldsSingleField& f) { return f.HasValue && f.FieldType == fieldType; });
  return answered ? TKyObject::SGGetValue(fieldType, location, mode, valid) : 0.0L;
}

// OpenBorderColor is not in the table, so for that field the answer is the base class's.
bool TScreenObjectStyle::GetFieldFlag(std::uint16_t fieldType, int location) const {
  if (std::any_of(std::begin(kColors), std::end(kColors),
                  [fieldType](const TColorField& f) { return f.FieldType == fieldType; }))
    return true;
  return TKyObject::GetFieldFlag(fieldType, location);
}

bool TScreenObjectStyle::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                     int location) {
  if (fieldType == FtOpenBorderColor) {
    // The present colour serves as the default, so text that is no number stores the same colour
    // again. A negative number is dropped by the next line, and the caller gets true in each case.
    const std::int32_t color = ShortStrToIntDef(value, OpenBorderColor);
    if (color >= 0) OpenBorderColor = color;
    return true;
  }
  // These fields answer true without storing anything, so the caller sees them as handled and the
  // base class is not asked to write them.
  if (std::find(std::begin(kNotPut), std::end(kNotPut), fieldType) != std::end(kNotPut)) return true;
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

}  // namespace ky
