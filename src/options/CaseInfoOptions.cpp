#include "options/CaseInfoOptions.h"

#include <memory>
#include <optional>

#include "foundation/ColorHelpers.h"
#include "foundation/StringClass.h"
#include "objects/FileTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "options/OptionRowHelpers.h"

namespace ky {

namespace {

TKyCaseInfoDefaults DarkScheme() {
  TKyCaseInfoDefaults d;
  d.CaseInfoSpecialExternalColor = 0xFFFFFF;
  d.CaseInfoEnterColor = 0xFFFF00;
  d.CaseInfoToggleColor = 0x00FF00;
  d.CaseInfoLimitColor = 0x0000FF;
  d.CaseInfoBackgroundColor = 0x000000;
  d.CaseInfoRowTintColor = TKyCaseInfoOptions::RowTintFromBackground(0x000000);
  d.CaseInfoHeadingBackgroundColor = 0x808080;
  d.CaseInfoNotUsedColor = 0x919191;
  d.CaseInfoDataFillColor = 0x00FFFF;
  d.FontColor = 0xFFFFFF;
  return d;
}

}  // namespace

const TKyCaseInfoFactory KyCaseInfoLightScheme{};
const TKyCaseInfoFactory KyCaseInfoDarkScheme = DarkScheme();

namespace {

TKyCaseInfoDefaults gInfo;

struct TFontList {
  bool Given = false;
  std::vector<std::string> Families;
  std::string DefaultFamily;
};
TFontList gFonts;

using R = TKyCaseInfoDefaults;
using O = TKyCaseInfoOptions;
using namespace option_rows;

constexpr std::int64_t kMaxColour = 50331647;

// A colour in range, or the field's factory value: some factory values are system colours,
// which files written of them carry and which must read back.
bool SetColour(std::int32_t& target, std::int64_t value, std::int32_t factory, const char* name,
               std::string& message) {
  if ((value < 0 || value > kMaxColour) && value != factory) return Refuse(message, ColourRangeRefusal(value, name));
  target = static_cast<std::int32_t>(value);
  return true;
}

const std::vector<std::string>& KeyFieldNames() {
  static const std::vector<std::string> names{"Primary", "Secondary", "Label"};
  return names;
}

std::vector<TOptionFieldDef> BuildRows() {
  TOptionDefs<R> d(gInfo, KyCaseInfoLightScheme);
  using enum TOptionReset;
  // A colour row with its checking setter.
  const auto colour = [&d](std::uint16_t ft, std::int32_t R::*member,
                           bool (*setter)(std::int64_t, std::string&)) -> TOptionFieldDef& {
    return d.Add(ft, 0, member, Init).AsColour().SetterInteger(setter);
  };
  d.Add(752, 0, &R::DisableCaseInfoRefresh, Init);
  colour(1377, &R::CaseInfoSpecialExternalColor, &O::setCaseInfoSpecialExternalColor);
  colour(613, &R::CaseInfoEnterColor, &O::setCaseInfoEnterColor);
  colour(614, &R::CaseInfoToggleColor, &O::setCaseInfoToggleColor);
  colour(615, &R::CaseInfoLimitColor, &O::setCaseInfoLimitColor);
  colour(876, &R::CaseInfoBackgroundColor, &O::setCaseInfoBackgroundColor);
  colour(877, &R::CaseInfoHeadingBackgroundColor, &O::setCaseInfoHeadingBackgroundColor);
  colour(878, &R::CaseInfoNotUsedColor, &O::setCaseInfoNotUsedColor);
  colour(879, &R::CaseInfoDataFillColor, &O::setCaseInfoDataFillColor);
  colour(1172, &R::CaseInfoInactiveColor, &O::setCaseInfoInactiveColor);
  colour(1173, &R::CaseInfoInactiveFixedCellColor, &O::setCaseInfoInactiveFixedCellColor);
  colour(2610, &R::SEOCaseInfoHighlightSelectedColor, &O::setSEOCaseInfoHighlightSelectedColor);
  d.Add(2609, 0, &R::SEOCaseInfoHighlightSelected, Init);
  d.Add(619, 0, &R::CaseInfoRowHeight, Init).SetterInteger(IntSetter(&O::setCaseInfoRowHeight));
  d.Add(2509, 0, &R::CaseInfoShowGridLines, Init);
  d.Add(872, 0, &R::CaseInfoCopyIncludeObjectName, Init);
  d.Add(873, 0, &R::CaseInfoCopyIncludeColumnHeadings, Init);
  d.Add(874, 0, &R::CaseInfoColumnHeadingTypes, Init)
      .FixedWidth(KyOptionWidthBare)
      .SetterInteger(IntSetter(&O::setCaseInfoColumnHeadingTypes));
  d.Add(795, 0, &R::FontName, Init).SetterText(&O::setFontName);
  d.Add(796, 0, &R::FontStyles, Init)
      .Shown([](int, int) { return FontStylesToText(gInfo.FontStyles); })
      .Entered([](const std::string& text, std::string&) {
        return O::setFontStyles(TextToFontStyles(text));
      });
  d.Add(797, 0, &R::FontColor, Init).AsColour();
  d.Add(488, 0, &R::SOFontSize, Init).SetterInteger(IntSetter(&O::setSOFontSize));
  d.Add(1228, 0, &R::CaseInfoAuxDataFormat, Init)
      .ReadInteger([] { return static_cast<std::int64_t>(O::getCaseInfoAuxDataFormat()); })
      .SetterInteger(IntSetter(&O::setCaseInfoAuxDataFormat))
      .Shown([](int, int) {
        return std::string(AuxFormatTable()[static_cast<std::size_t>(O::getCaseInfoAuxDataFormat())]
                               .Name);
      })
      .Entered([](const std::string& text, std::string& m) {
        return O::setCaseInfoAuxDataFormat(AuxFormatFromName(text), m);
      });
  d.Add(1448, 0, &R::UseColumnHeadingWordWrap, Init);
  d.Add(1841, 0, &R::ShowCaseInfoHints, Init);
  // An empty text is refused without a word; "L..." Label, "S..." Secondary, else Primary.
  d.Add(1791, 0, &R::KeyFieldsToUseInSubdata, Init)
      .Enumeration(KeyFieldNames(), nullptr)
      .Cycle(3)
      .SetterInteger(IntSetter(&O::setKeyFieldsToUseInSubdata))
      .Entered([](const std::string& text, std::string& m) {
        const std::string u = UpperTrim(text);
        if (u.empty()) return false;
        return O::setKeyFieldsToUseInSubdata(u[0] == 'L' ? 2 : (u[0] == 'S' ? 1 : 0), m);
      });
  return d.Take();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Font styles and the system's fonts

std::string FontStylesToText(std::uint8_t styles) {
  std::string text;
  if (styles & KyFontBold) text += "BOLD ";
  if (styles & KyFontItalic) text += "ITALIC ";
  if (styles & KyFontUnderline) text += "UNDERLINE ";
  if (styles & KyFontStrikeOut) text += "STRIKEOUT ";
  if (!text.empty()) text.pop_back();
  return text;
}

std::uint8_t TextToFontStyles(std::string_view text) {
  const std::string u = AsciiUpperText(text);
  std::uint8_t styles = 0;
  if (u.find("BOLD") != std::string::npos) styles |= KyFontBold;
  if (u.find("ITALIC") != std::string::npos) styles |= KyFontItalic;
  if (u.find("UNDERLINE") != std::string::npos) styles |= KyFontUnderline;
  if (u.find("STRIKEOUT") != std::string::npos) styles |= KyFontStrikeOut;
  return styles;
}

void SetSystemFontList(std::vector<std::string> families, std::string defaultFamily) {
  gFonts.Given = true;
  gFonts.Families = std::move(families);
  gFonts.DefaultFamily = std::move(defaultFamily);
}

void ClearSystemFontList() { gFonts = TFontList{}; }

bool IsSystemFont(std::string_view name) {
  if (!gFonts.Given) return true;
  for (const std::string& family : gFonts.Families)
    if (AsciiSameText(family, name)) return true;
  return false;
}

std::string FactoryFontName() {
  if (IsSystemFont(KyCaseInfoLightScheme.FontName)) return KyCaseInfoLightScheme.FontName;
  if (IsSystemFont("MS Sans Serif")) return "MS Sans Serif";
  return gFonts.DefaultFamily.empty() ? KyCaseInfoLightScheme.FontName : gFonts.DefaultFamily;
}

// ---------------------------------------------------------------------------------------
// The option class

TKyCaseInfoOptions::TKyCaseInfoOptions() : TApplicationOptions(ClassInfo()) {}

const TApplicationOptionsClass& TKyCaseInfoOptions::ClassInfo() {
  static const TApplicationOptionsClass cls([] {
    TApplicationOptionsClassSpec spec;
    spec.ClassName = "TKyCaseInfoOptions";
    spec.ObjectName = "CaseInfo_Options";
    spec.Options = BuildRows();
    spec.Create = [] { return std::make_unique<TKyCaseInfoOptions>(); };
    spec.RegistryKey = "CaseInfo";
    spec.OnInitFromFactory = [] {
      gInfo.CaseInfoRowTintColor = RowTintFromBackground(gInfo.CaseInfoBackgroundColor);
      gInfo.FontName = FactoryFontName();
      SetSubDataKeyIdentifier(gInfo.KeyFieldsToUseInSubdata);
    };
    return spec;
  }());
  return cls;
}

const TKyCaseInfoDefaults& TKyCaseInfoOptions::Values() { return gInfo; }

std::int32_t TKyCaseInfoOptions::RowTintFromBackground(std::int32_t background) {
  const auto colour = static_cast<TKyColor>(background);
  return static_cast<std::int32_t>(ShiftLightness(colour, colour == 0xFFFFFF ? 0.1 : 0.2));
}

// ---- Getters ----

#define KY_GETTER(Type, Name) \
  Type O::get##Name() { return gInfo.Name; }
KY_GETTER(bool, DisableCaseInfoRefresh)
KY_GETTER(std::int32_t, CaseInfoSpecialExternalColor)
KY_GETTER(std::int32_t, CaseInfoEnterColor)
KY_GETTER(std::int32_t, CaseInfoToggleColor)
KY_GETTER(std::int32_t, CaseInfoLimitColor)
KY_GETTER(std::int32_t, CaseInfoBackgroundColor)
KY_GETTER(std::int32_t, CaseInfoRowTintColor)
KY_GETTER(std::int32_t, CaseInfoHeadingBackgroundColor)
KY_GETTER(std::int32_t, CaseInfoNotUsedColor)
KY_GETTER(std::int32_t, CaseInfoDataFillColor)
KY_GETTER(std::int32_t, CaseInfoInactiveColor)
KY_GETTER(std::int32_t, CaseInfoInactiveFixedCellColor)
KY_GETTER(std::int32_t, SEOCaseInfoHighlightSelectedColor)
KY_GETTER(bool, SEOCaseInfoHighlightSelected)
KY_GETTER(int, CaseInfoRowHeight)
KY_GETTER(bool, CaseInfoShowGridLines)
KY_GETTER(bool, CaseInfoCopyIncludeObjectName)
KY_GETTER(bool, CaseInfoCopyIncludeColumnHeadings)
KY_GETTER(int, CaseInfoColumnHeadingTypes)
KY_GETTER(const std::string&, FontName)
KY_GETTER(std::uint8_t, FontStyles)
KY_GETTER(std::int32_t, FontColor)
KY_GETTER(int, SOFontSize)
KY_GETTER(bool, UseColumnHeadingWordWrap)
KY_GETTER(bool, ShowCaseInfoHints)
KY_GETTER(int, KeyFieldsToUseInSubdata)
#undef KY_GETTER

int O::getCaseInfoAuxDataFormat() {
  const auto& table = AuxFormatTable();
  if (gInfo.CaseInfoAuxDataFormat >= table.size() ||
      !table[gInfo.CaseInfoAuxDataFormat].GridSave)
    gInfo.CaseInfoAuxDataFormat = 0;
  return gInfo.CaseInfoAuxDataFormat;
}

// ---- Setters ----

#define KY_PLAIN_SETTER(Name, Type) \
  bool O::set##Name(Type value) {   \
    gInfo.Name = value;             \
    return true;                    \
  }
KY_PLAIN_SETTER(DisableCaseInfoRefresh, bool)
KY_PLAIN_SETTER(SEOCaseInfoHighlightSelected, bool)
KY_PLAIN_SETTER(CaseInfoShowGridLines, bool)
KY_PLAIN_SETTER(CaseInfoCopyIncludeObjectName, bool)
KY_PLAIN_SETTER(CaseInfoCopyIncludeColumnHeadings, bool)
KY_PLAIN_SETTER(FontStyles, std::uint8_t)
KY_PLAIN_SETTER(FontColor, std::int32_t)
KY_PLAIN_SETTER(UseColumnHeadingWordWrap, bool)
KY_PLAIN_SETTER(ShowCaseInfoHints, bool)
#undef KY_PLAIN_SETTER

#define KY_COLOUR_SETTER(Name, ColourName)                                                \
  bool O::set##Name(std::int64_t value, std::string& message) {                           \
    return SetColour(gInfo.Name, value, KyCaseInfoLightScheme.Name, ColourName, message); \
  }
KY_COLOUR_SETTER(CaseInfoSpecialExternalColor, "Special External")
KY_COLOUR_SETTER(CaseInfoEnterColor, "Enterable")
KY_COLOUR_SETTER(CaseInfoToggleColor, "Toggleable")
KY_COLOUR_SETTER(CaseInfoLimitColor, "Limit")
KY_COLOUR_SETTER(CaseInfoHeadingBackgroundColor, "HeadingBackground")
KY_COLOUR_SETTER(CaseInfoNotUsedColor, "notused")
KY_COLOUR_SETTER(CaseInfoDataFillColor, "DataFill")
KY_COLOUR_SETTER(CaseInfoInactiveColor, "INACTIVE")
KY_COLOUR_SETTER(CaseInfoInactiveFixedCellColor, "INACTIVEFIXEDCELL")
KY_COLOUR_SETTER(SEOCaseInfoHighlightSelectedColor, "HIGHLIGHTSELECTED")
#undef KY_COLOUR_SETTER

bool O::setCaseInfoBackgroundColor(std::int64_t value, std::string& message) {
  if (!SetColour(gInfo.CaseInfoBackgroundColor, value, KyCaseInfoLightScheme.CaseInfoBackgroundColor, "Background",
                 message))
    return false;
  gInfo.CaseInfoRowTintColor = RowTintFromBackground(gInfo.CaseInfoBackgroundColor);
  return true;
}

bool O::setCaseInfoRowHeight(int value, std::string& message) {
  if (value <= 0) return Refuse(message, "Default Row Height must be greater than 0");
  // The height is 16 bits wide: a larger one is refused, never wrapped.
  if (value > INT16_MAX) return Refuse(message, "Default Row Height must not exceed 32767");
  gInfo.CaseInfoRowHeight = static_cast<std::int16_t>(value);
  return true;
}

bool O::setCaseInfoColumnHeadingTypes(int value, std::string& message) {
  if (value < 0 || value > 3) return Refuse(message, "Column heading type must be between 0 and 3");
  gInfo.CaseInfoColumnHeadingTypes = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setFontName(const std::string& value, std::string& message) {
  if (IsBlankOnlyText(value) || !IsSystemFont(value)) return Refuse(message, "Unknown font name");
  gInfo.FontName = value;
  return true;
}

bool O::setSOFontSize(int value, std::string& message) {
  if (value <= 0) return Refuse(message, "Font size must be larger than 0");
  gInfo.SOFontSize = value;
  return true;
}

bool O::setCaseInfoAuxDataFormat(int value, std::string& message) {
  const auto& table = AuxFormatTable();
  if (value < 0 || value >= static_cast<int>(table.size()) ||
      !table[static_cast<std::size_t>(value)].GridSave)
    return Refuse(message, "Default auxiliary file save format can not be changed to " +
                               (value >= 0 && value < static_cast<int>(table.size())
                                    ? std::string(table[static_cast<std::size_t>(value)].Name)
                                    : std::to_string(value)));
  gInfo.CaseInfoAuxDataFormat = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setKeyFieldsToUseInSubdata(int value, std::string& message) {
  if (value < 0 || value > 2)
    return Refuse(message, "Key fields to use in subdata must be 0, 1 or 2");
  gInfo.KeyFieldsToUseInSubdata = static_cast<std::uint8_t>(value);
  SetSubDataKeyIdentifier(static_cast<std::uint8_t>(value));
  return true;
}

}  // namespace ky
