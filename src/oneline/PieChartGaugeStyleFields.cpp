// The field protocol of a pie chart and gauge style: the gauge settings that grids, auxiliary
// files and scripts read and write by variable name, on top of the screen style's fields.
// The style is keyed by its name and carries its colour map as the "ColorMap" block.
#include <algorithm>
#include <iterator>

#include "foundation/CaptionLookup.h"
#include "objects/KyObjectText.h"
#include "oneline/PieChartGaugeStyle.h"
#include "oneline/ScreenObjectStyleBits.h"

namespace ky {

namespace {

using TGaugeStyle = TKyPieChartGaugeStyle;

// Each number ties a row of the field list to the special cases in SGGetValue, Toggle and
// CheckValidity, which compare against the same constant. Two fields with one number could not be
// told apart there.
constexpr std::uint16_t FtUseFixedRatio = 1732;
constexpr std::uint16_t FtFixedRatio = 1733;
constexpr std::uint16_t FtShowLabels = 1734;
constexpr std::uint16_t FtShowLabelUnits = 1735;
constexpr std::uint16_t FtDigitsROD = 1737;
constexpr std::uint16_t FtOverHangTop = 1738;
constexpr std::uint16_t FtOverHangBottom = 1739;
constexpr std::uint16_t FtFillOption = 1740;
constexpr std::uint16_t FtShowValue = 1776;
constexpr std::uint16_t FtShowValueType = 1777;
constexpr std::uint16_t FtUseAbsPercent = 2162;
constexpr std::uint16_t FtIgnoreDeadband = 2163;
constexpr std::uint16_t FtOverrideLowLimit = 2164;

constexpr std::string_view kTypeName = "PieChartGaugeStyle";
// The index is the stored GaugeFillOption, so the order must stay. The first letters must differ
// too, since PutFillOption reads back only that letter.
constexpr std::string_view kFillNames[] = {"Deadband", "Bottom"};
constexpr std::string_view kValueTypeNames[] = {"Value", "Percent"};

// Pairs a field number with a pointer to member, so that one loop in GaugeFields builds all the
// flag rows and a further flag needs just a table entry.
struct TPieChartGaugeStyleFieldsFlagField {
  std::uint16_t FieldType;
  bool TGaugeStyle::*Member;
};
constexpr TPieChartGaugeStyleFieldsFlagField kFlags[] = {{FtUseFixedRatio, &TGaugeStyle::GaugeUseFixedWidthSizeRatio},
                                 {FtShowLabels, &TGaugeStyle::GaugeShowLabels},
                                 {FtShowLabelUnits, &TGaugeStyle::GaugeShowLabelUnits},
                                 {FtUseAbsPercent, &TGaugeStyle::GaugeUseAbsPercent},
                                 {FtIgnoreDeadband, &TGaugeStyle::GaugeIgnoreDeadband},
                                 {FtOverrideLowLimit, &TGaugeStyle::GaugeOverrideLowLimitWithZero}};

struct TSingleField {
  std::uint16_t FieldType;
  float TGaugeStyle::*Member;
};
// SGGetValue searches this table as well, so a row added here changes both the field list and the
// way its value is fetched.
constexpr TSingleField kSingles[] = {{FtFixedRatio, &TGaugeStyle::GaugeFixedWidthSizeRatio},
                                     {FtOverHangTop, &TGaugeStyle::GaugePercentOverHangTop},
                                     {FtOverHangBottom, &TGaugeStyle::GaugePercentOverHangBottom}};

// A byte-sized integer; a value outside 0..Highest keeps the old one.
TKyFieldDef ByteRow(std::uint16_t fieldType, std::uint8_t TGaugeStyle::*member, int highest) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Integer;
  // The member pointer and the limit are captured by value, because the lambdas live on in the
  // returned definition after this call has ended.
  d.GetInteger = [member](const TKyObject& o, int) { return std::int64_t{static_cast<const TGaugeStyle&>(o).*member}; };
  d.SetInteger = [member, highest](TKyObject& o, int, std::int64_t v) {
    // The range test comes before the narrowing cast: with a highest of 255, a value of 256 is
    // ignored, where the cast alone would store 0.
    if (v >= 0 && v <= highest) static_cast<TGaugeStyle&>(o).*member = static_cast<std::uint8_t>(v);
  };
  return d;
}

// Blanks around the text and letter case do not count.
char FirstUpper(const std::string& text) {
  // Empty or all-blank text gives '\0', which matches none of the letters the callers test for.
  const std::string key = UpperTrim(text);
  return key.empty() ? '\0' : key[0];
}

// Decides on the first letter alone: " bottom" and "B" both store 1, "deadband" stores 0. Text
// that starts with another letter, or is empty, leaves the option as it was.
void PutFillOption(TGaugeStyle& s, const std::string& text) {
  const char first = FirstUpper(text);
  if (first == 'B') s.GaugeFillOption = 1;
  if (first == 'D') s.GaugeFillOption = 0;
}

// The rows hold accessors rather than values, so one list, made when the class description is
// built, serves all style objects.
std::vector<TKyFieldDef> GaugeFields() {
  std::vector<TKyFieldDef> fields;
  for (const TPieChartGaugeStyleFieldsFlagField& f : kFlags) fields.push_back(KyBooleanField<TGaugeStyle>(f.FieldType, f.Member));
  for (const TSingleField& f : kSingles) fields.push_back(style_record::SingleRow<TGaugeStyle>(f.FieldType, f.Member));
  fields.push_back(ByteRow(FtDigitsROD, &TGaugeStyle::GaugeDigitsROD, 255));
  fields.push_back(ByteRow(FtShowValue, &TGaugeStyle::GaugeShowValue, 3));
  TKyFieldDef fill;
  fill.FieldType = FtFillOption;
  fill.ValueType = TKyFieldValueType::Text;
  fill.GetText = [](const TKyObject& o, int) {
    // A value other than 1 reads as "Deadband", which also keeps the index inside the two-name
    // table whatever byte the member holds.
    return std::string(kFillNames[static_cast<const TGaugeStyle&>(o).GaugeFillOption == 1 ? 1 : 0]);
  };
  fill.SetText = [](TKyObject& o, int, const std::string& v) { PutFillOption(static_cast<TGaugeStyle&>(o), v); };
  fields.push_back(std::move(fill));
  TKyFieldDef valueType;
  valueType.FieldType = FtShowValueType;
  valueType.ValueType = TKyFieldValueType::Text;
  valueType.GetText = [](const TKyObject& o, int) {
    return std::string(kValueTypeNames[static_cast<const TGaugeStyle&>(o).GaugeShowValueType ? 1 : 0]);
  };
  // Unlike the fill option, unrecognised text is not ignored here: " percent" gives true, while
  // "Value", "x" and an empty text all give false.
  valueType.SetText = [](TKyObject& o, int, const std::string& v) {
    static_cast<TGaugeStyle&>(o).GaugeShowValueType = FirstUpper(v) == 'P';
  };
  fields.push_back(std::move(valueType));
  return fields;
}

// Adds the gauge fields to those of the screen style through Parent. Display captions come from
// the caption lookup, with fixed English ones where the lookup gives an empty text.
class TKyPieChartGaugeStyleClass : public TKyObjectClass {
 public:
  TKyPieChartGaugeStyleClass()
      : TKyObjectClass([] {
          TKyObjectClassSpec spec;
          spec.ClassName = "TKyPieChartGaugeStyle";
          // Calling the parent's StaticClass here makes sure that its description exists before
          // this one refers to it.
          spec.Parent = &TScreenObjectStyle::StaticClass();
          spec.Fields = GaugeFields();
          return spec;
        }()) {}
  std::string objectName() const override { return std::string(kTypeName); }
  std::u16string objectNamePretty() const override {
    std::u16string caption = GetDisplayObjectNameCaption(kTypeName);
    return caption.empty() ? u"Pie Chart Gauge Style" : caption;
  }
  std::u16string objectPathPretty() const override {
    std::u16string caption = GetDisplayObjectPathCaption(kTypeName);
    return caption.empty() ? u"Other" : caption;
  }
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override {
    return SGGetColHeader(fieldType, location, nullptr);
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    return Parent()->GetSubDataClasses();
  }
};

}  // namespace

const TKyObjectClass& TKyPieChartGaugeStyle::StaticClass() {
  // Built on the first call and kept until the program ends, so references and parent pointers to
  // it stay valid.
  static const TKyPieChartGaugeStyleClass cls;
  return cls;
}

const TKyObjectClass& TKyPieChartGaugeStyle::Class() const { return StaticClass(); }

// The single and byte fields skip the screen style's handling and go straight to TKyObject; flags,
// the two text fields and inherited fields go through the screen style. A new byte field has to be
// named here, while one in kSingles is found by the search.
long double TKyPieChartGaugeStyle::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  const bool own = fieldType == FtDigitsROD || fieldType == FtShowValue ||
                   std::any_of(std::begin(kSingles), std::end(kSingles),
                               [fieldType](const TSingleField& f) { return f.FieldType == fieldType; });
  return own ? TKyObject::SGGetValue(fieldType, location, mode, valid)
             : TScreenObjectStyle::SGGetValue(fieldType, location, mode, valid);
}

bool TKyPieChartGaugeStyle::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                                   std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (fieldType == FtFillOption) {
    ask = true;
    // The caption is taken before the change: with option 0 it reads "Bottom", and a plain toggle
    // then stores 1.
    const std::string_view next = kFillNames[GaugeFillOption == 1 ? 0 : 1];
    yesCaption.assign(next.begin(), next.end());
    noCaption.clear();
    // Both force flags together only fetch the captions, so the option must not change.
    if (forceOn && forceOff) return true;
    // A forced-on call stores the option that the text names and keeps the old one when it names
    // neither. Otherwise the option flips, also with forceOff alone.
    if (forceOn)
      PutFillOption(*this, text);
    else
      GaugeFillOption = GaugeFillOption == 1 ? 0 : 1;
    return true;
  }
  if (fieldType == FtShowValueType) {
    ask = false;
    yesCaption = u"Percent";
    noCaption = u"Value";
    GaugeShowValueType = KyToggledBoolean(GaugeShowValueType, forceOn, forceOff);
    return true;
  }
  return TScreenObjectStyle::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

// Answers 0 with a reason for a field that has no effect under the current GaugeIgnoreDeadband.
// The stored value is left alone, so it is still there when the flag changes back.
int TKyPieChartGaugeStyle::CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const {
  if (fieldType == FtFillOption && GaugeIgnoreDeadband) {
    reason = "Fill is always from bottom up when ignoring the deadband.";
    return 0;
  }
  if (fieldType == FtUseAbsPercent && GaugeIgnoreDeadband) {
    reason = "The absolute value of the percent is always used when ignoring the deadband.";
    return 0;
  }
  if (fieldType == FtOverrideLowLimit && !GaugeIgnoreDeadband) {
    reason = "This option is only used when ignoring the deadband.";
    return 0;
  }
  return TScreenObjectStyle::CheckValidity(mode, fieldType, location, reason);
}

}  // namespace ky
