// How the case information displays (the data grids of every object type) look and behave:
// the colours of enterable, toggleable, limit, external, unused and inactive cells, the grid
// font and row height, what copying includes, the heading style, the auxiliary format of a
// saved grid and the key fields that name objects inside SUBDATA blocks. Sub-mode 13, object
// type "CaseInfo_Options"; edited on the list display options page. None is case-specific.
//
// Colours are 32-bit colour values 0x00BBGGRR; a value whose high byte is 0xFF names a system
// colour (its low byte the index). The colour setters accept 0 to 50331647 only, so system
// colours, though some factory values are, cannot be set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FontStyles.h"
#include "options/ApplicationOptions.h"

namespace ky {

// A system colour by its index.
constexpr std::int32_t KySystemColour(int index) {
  return static_cast<std::int32_t>(0xFF000000u | static_cast<std::uint32_t>(index & 0xFF));
}

// Strike-out, beside the shared font styles (foundation/FontStyles.h).
inline constexpr std::uint8_t KyFontStrikeOut = 8;

// "BOLD ITALIC UNDERLINE STRIKEOUT" for the styles present, in this order; empty for none.
std::string FontStylesToText(std::uint8_t styles);
// The styles whose word occurs anywhere in the text (any case).
std::uint8_t TextToFontStyles(std::string_view text);

// ---- The fonts of the system ----

// The font families the platform offers, given by the front end at start-up (the core cannot
// ask for them), with the family that stands in when a wanted one is missing. Until a list is
// given every name counts as known.
void SetSystemFontList(std::vector<std::string> families, std::string defaultFamily);
void ClearSystemFontList();
// Whether the name is a family of the list (without regard to case); True without a list.
bool IsSystemFont(std::string_view name);
// The grid font of the factory values: "Tahoma" when the system has it, else "MS Sans
// Serif", else the list's stand-in family.
std::string FactoryFontName();

struct TKyCaseInfoDefaults {
  bool DisableCaseInfoRefresh = false;
  std::int32_t CaseInfoSpecialExternalColor = 0x990066;
  std::int32_t CaseInfoEnterColor = 0xFF5959;
  std::int32_t CaseInfoToggleColor = 0x009933;
  std::int32_t CaseInfoLimitColor = 0x001EAA;
  std::int32_t CaseInfoBackgroundColor = 0xFFFFFF;
  // Derived from the background colour whenever that is set (no field).
  std::int32_t CaseInfoRowTintColor = 0xE6E6E6;
  std::int32_t CaseInfoHeadingBackgroundColor = KySystemColour(15);  // button face
  std::int32_t CaseInfoNotUsedColor = 0xC0C0C0;
  std::int32_t CaseInfoDataFillColor = 0x00FFFF;
  std::int32_t CaseInfoInactiveColor = KySystemColour(19);           // inactive caption text
  std::int32_t CaseInfoInactiveFixedCellColor = KySystemColour(3);   // inactive caption
  std::int32_t SEOCaseInfoHighlightSelectedColor = 0x00FFFF;
  bool SEOCaseInfoHighlightSelected = false;
  std::int16_t CaseInfoRowHeight = 13;  // pixels
  bool CaseInfoShowGridLines = true;
  bool CaseInfoCopyIncludeObjectName = true;
  bool CaseInfoCopyIncludeColumnHeadings = true;
  // Bit 0: headings show variable names; bit 1: key and required fields highlighted.
  std::uint8_t CaseInfoColumnHeadingTypes = 2;
  std::string FontName = "Tahoma";
  std::uint8_t FontStyles = 0;
  std::int32_t FontColor = 0x000000;
  std::int32_t SOFontSize = 8;  // points
  std::uint8_t CaseInfoAuxDataFormat = 0;  // index into the auxiliary format table
  bool UseColumnHeadingWordWrap = true;
  bool ShowCaseInfoHints = true;
  std::uint8_t KeyFieldsToUseInSubdata = 0;  // 0 Primary, 1 Secondary, 2 Label
};
using TKyCaseInfoFactory = TKyCaseInfoDefaults;

// The light scheme (the factory values) and the dark scheme of the "Dark Colors" button.
extern const TKyCaseInfoFactory KyCaseInfoLightScheme;
extern const TKyCaseInfoFactory KyCaseInfoDarkScheme;

class TKyCaseInfoOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 13;

  TKyCaseInfoOptions();
  static const TApplicationOptionsClass& ClassInfo();
  static const TKyCaseInfoDefaults& Values();

  // The row tint of a background: its lightness moved by 0.1 for pure white, 0.2 otherwise
  // (down from 0.5 up, up below).
  static std::int32_t RowTintFromBackground(std::int32_t background);

  // ---- Getters ----
  static bool getDisableCaseInfoRefresh();
  static std::int32_t getCaseInfoSpecialExternalColor();
  static std::int32_t getCaseInfoEnterColor();
  static std::int32_t getCaseInfoToggleColor();
  static std::int32_t getCaseInfoLimitColor();
  static std::int32_t getCaseInfoBackgroundColor();
  static std::int32_t getCaseInfoRowTintColor();
  static std::int32_t getCaseInfoHeadingBackgroundColor();
  static std::int32_t getCaseInfoNotUsedColor();
  static std::int32_t getCaseInfoDataFillColor();
  static std::int32_t getCaseInfoInactiveColor();
  static std::int32_t getCaseInfoInactiveFixedCellColor();
  static std::int32_t getSEOCaseInfoHighlightSelectedColor();
  static bool getSEOCaseInfoHighlightSelected();
  static int getCaseInfoRowHeight();
  static bool getCaseInfoShowGridLines();
  static bool getCaseInfoCopyIncludeObjectName();
  static bool getCaseInfoCopyIncludeColumnHeadings();
  static int getCaseInfoColumnHeadingTypes();
  static const std::string& getFontName();
  static std::uint8_t getFontStyles();
  static std::int32_t getFontColor();
  static int getSOFontSize();
  // A stored index whose format grids may not save in is replaced by 0, which is answered.
  static int getCaseInfoAuxDataFormat();
  static bool getUseColumnHeadingWordWrap();
  static bool getShowCaseInfoHints();
  static int getKeyFieldsToUseInSubdata();

  // ---- Setters ----
  // Colours: 0 to 50331647, else refused with the number and the colour's name.
  static bool setDisableCaseInfoRefresh(bool value);
  static bool setCaseInfoSpecialExternalColor(std::int64_t value, std::string& message);
  static bool setCaseInfoEnterColor(std::int64_t value, std::string& message);
  static bool setCaseInfoToggleColor(std::int64_t value, std::string& message);
  static bool setCaseInfoLimitColor(std::int64_t value, std::string& message);
  // Also derives the row tint.
  static bool setCaseInfoBackgroundColor(std::int64_t value, std::string& message);
  static bool setCaseInfoHeadingBackgroundColor(std::int64_t value, std::string& message);
  static bool setCaseInfoNotUsedColor(std::int64_t value, std::string& message);
  static bool setCaseInfoDataFillColor(std::int64_t value, std::string& message);
  static bool setCaseInfoInactiveColor(std::int64_t value, std::string& message);
  static bool setCaseInfoInactiveFixedCellColor(std::int64_t value, std::string& message);
  static bool setSEOCaseInfoHighlightSelectedColor(std::int64_t value, std::string& message);
  static bool setSEOCaseInfoHighlightSelected(bool value);
  static bool setCaseInfoRowHeight(int value, std::string& message);
  static bool setCaseInfoShowGridLines(bool value);
  static bool setCaseInfoCopyIncludeObjectName(bool value);
  static bool setCaseInfoCopyIncludeColumnHeadings(bool value);
  static bool setCaseInfoColumnHeadingTypes(int value, std::string& message);
  // Refused when the system's font list does not hold the name.
  static bool setFontName(const std::string& value, std::string& message);
  static bool setFontStyles(std::uint8_t value);
  static bool setFontColor(std::int32_t value);
  static bool setSOFontSize(int value, std::string& message);
  // Refused for a format that grids may not save in.
  static bool setCaseInfoAuxDataFormat(int value, std::string& message);
  static bool setUseColumnHeadingWordWrap(bool value);
  static bool setShowCaseInfoHints(bool value);
  // Also sets the key identifier that the auxiliary writers use in SUBDATA blocks.
  static bool setKeyFieldsToUseInSubdata(int value, std::string& message);
};

}  // namespace ky
