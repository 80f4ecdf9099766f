// What the list display options page edits: the case information options as the page's
// controls hold them, loaded from the options, changed by the page's buttons and applied
// back through the option setters. The page (options/forms) only shows this state.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

struct TListDisplayOptionsState {
  bool DisableCaseRefresh = false;
  // The colour boxes.
  std::int32_t EnterColor = 0;
  std::int32_t ToggleColor = 0;
  std::int32_t LimitColor = 0;
  std::int32_t NotUsedColor = 0;
  std::int32_t NormalColor = 0;  // the normal field's colour, also the font's colour
  std::int32_t SpecialExternalColor = 0;
  std::int32_t BackgroundColor = 0;
  std::int32_t HeadingBackgroundColor = 0;
  std::int32_t DataFillColor = 0;
  bool HighlightSelected = false;
  std::int32_t HighlightSelectedColor = 0;
  int RowHeight = 13;
  // The font of the font dialog: its height in pixels, negative as character heights are.
  std::string FontName;
  std::uint8_t FontStyles = 0;
  int FontHeight = -11;
  bool IncludeObjectName = true;
  bool IncludeColumnHeadings = true;
  int ColumnHeadingIndex = 0;  // 0 "Normal Headings", 1 "Use Variable Names"
  bool HighlightKeyFields = true;
  bool WordWrap = true;
  bool ShowHeaderHints = true;
  bool ShowGridLines = true;
  int AuxFormatIndex = 0;   // 0 "AUX (space)", 1 "AUX (comma)"
  int KeyFieldsIndex = 0;   // 0 Primary, 1 Secondary, 2 Label
};

// The height of a font of so many points on the screen (96 pixels per inch), negative.
int FontHeightFromPoints(int points);
// The points of a font of that height, rounded.
int FontPointsFromHeight(int height);

// The state of the present options.
TListDisplayOptionsState LoadListDisplayOptions();
// "Light Colors" and "Dark Colors": the colour boxes (the normal field's colour included,
// the highlight-selected colour not) from the light (factory) or dark scheme.
void SetLightColors(TListDisplayOptionsState& state);
void SetDarkColors(TListDisplayOptionsState& state);
// "Set Factory Defaults": every control but the colours and the key-field choice.
void SetNonColourFactoryDefaults(TListDisplayOptionsState& state);
// Writes the state through the option setters; a refused value (a system colour, an unknown
// font) leaves its option as it is, without a message.
void ApplyListDisplayOptions(const TListDisplayOptionsState& state);

}  // namespace ky
