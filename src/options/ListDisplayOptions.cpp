/*
 * Moves settings between the case information options and a plain state record that can be edited
 * freely. Loading copies the options into the record, the colour and factory functions change only
 * the record, and nothing reaches the options before ApplyListDisplayOptions. Two values change
 * form on the way: the font size becomes a negative pixel height, and the heading type splits into
 * an index and a flag. A new setting has to be added to both loading and applying.
 */
#include "options/ListDisplayOptions.h"

#include <cmath>

#include "options/CaseInfoOptions.h"

namespace ky {

namespace {

using O = TKyCaseInfoOptions;

// Shared by the light and dark schemes, so both replace the same nine colours and switching
// between them leaves none behind.
void SetColours(TListDisplayOptionsState& state, const TKyCaseInfoDefaults& scheme) {
  state.EnterColor = scheme.CaseInfoEnterColor;
  state.SpecialExternalColor = scheme.CaseInfoSpecialExternalColor;
  state.ToggleColor = scheme.CaseInfoToggleColor;
  state.LimitColor = scheme.CaseInfoLimitColor;
  state.BackgroundColor = scheme.CaseInfoBackgroundColor;
  state.HeadingBackgroundColor = scheme.CaseInfoHeadingBackgroundColor;
  state.NotUsedColor = scheme.CaseInfoNotUsedColor;
  state.DataFillColor = scheme.CaseInfoDataFillColor;
  state.NormalColor = scheme.FontColor;
}

}  // namespace

// 8 points give 10.67, rounded to 11 and returned as -11; 10 points give -13.
int FontHeightFromPoints(int points) {
  return -static_cast<int>(std::lround(points * 96.0 / 72.0));
}

// Undoes FontHeightFromPoints: -13 gives -9.75, rounded to -10 and returned as 10. Whole point
// sizes survive the round trip, because rounding to pixels shifts them by a quarter point at most.
int FontPointsFromHeight(int height) {
  return -static_cast<int>(std::lround(height * 72.0 / 96.0));
}

TListDisplayOptionsState LoadListDisplayOptions() {
  TListDisplayOptionsState s;
  s.EnterColor = O::getCaseInfoEnterColor();
  s.ToggleColor = O::getCaseInfoToggleColor();
  s.LimitColor = O::getCaseInfoLimitColor();
  s.NotUsedColor = O::getCaseInfoNotUsedColor();
  s.NormalColor = O::getFontColor();
  s.SpecialExternalColor = O::getCaseInfoSpecialExternalColor();
  s.BackgroundColor = O::getCaseInfoBackgroundColor();
  s.HeadingBackgroundColor = O::getCaseInfoHeadingBackgroundColor();
  s.DataFillColor = O::getCaseInfoDataFillColor();
  s.HighlightSelectedColor = O::getSEOCaseInfoHighlightSelectedColor();
  s.HighlightSelected = O::getSEOCaseInfoHighlightSelected();
  s.FontName = O::getFontName();
  s.FontStyles = O::getFontStyles();
  s.FontHeight = FontHeightFromPoints(O::getSOFontSize());
  s.RowHeight = O::getCaseInfoRowHeight();
  s.IncludeObjectName = O::getCaseInfoCopyIncludeObjectName();
  s.IncludeColumnHeadings = O::getCaseInfoCopyIncludeColumnHeadings();
  s.WordWrap = O::getUseColumnHeadingWordWrap();
  s.ShowHeaderHints = O::getShowCaseInfoHints();
  s.ShowGridLines = O::getCaseInfoShowGridLines();
  // Bit 0 picks the variable names and the value 2 adds the highlighting: 1 gives index 1 without
  // highlight, 2 gives index 0 with it, 3 gives both.
  const int headings = O::getCaseInfoColumnHeadingTypes();
  s.ColumnHeadingIndex = (headings & 1) ? 1 : 0;
  s.HighlightKeyFields = headings > 1;
  s.DisableCaseRefresh = O::getDisableCaseInfoRefresh();
  s.AuxFormatIndex = O::getCaseInfoAuxDataFormat();
  s.KeyFieldsIndex = O::getKeyFieldsToUseInSubdata();
  return s;
}

void SetLightColors(TListDisplayOptionsState& state) { SetColours(state, KyCaseInfoLightScheme); }

void SetDarkColors(TListDisplayOptionsState& state) { SetColours(state, KyCaseInfoDarkScheme); }

void SetNonColourFactoryDefaults(TListDisplayOptionsState& state) {
  // The light scheme doubles as the factory record, so the non-colour defaults are read from it
  // too; only the font name comes from a function.
  const TKyCaseInfoDefaults& f = KyCaseInfoLightScheme;
  state.RowHeight = f.CaseInfoRowHeight;
  state.DisableCaseRefresh = f.DisableCaseInfoRefresh;
  state.FontName = FactoryFontName();
  state.FontStyles = f.FontStyles;
  state.FontHeight = FontHeightFromPoints(f.SOFontSize);
  // Has to split the value in the same way as LoadListDisplayOptions.
  state.ColumnHeadingIndex = (f.CaseInfoColumnHeadingTypes & 1) ? 1 : 0;
  state.HighlightKeyFields = f.CaseInfoColumnHeadingTypes > 1;
  state.WordWrap = f.UseColumnHeadingWordWrap;
  state.ShowHeaderHints = f.ShowCaseInfoHints;
  state.ShowGridLines = f.CaseInfoShowGridLines;
  state.IncludeObjectName = f.CaseInfoCopyIncludeObjectName;
  state.IncludeColumnHeadings = f.CaseInfoCopyIncludeColumnHeadings;
  state.AuxFormatIndex = f.CaseInfoAuxDataFormat;
  state.HighlightSelected = f.SEOCaseInfoHighlightSelected;
}

// The setters' results are not looked at, so a refusal stops none of the later settings.
void ApplyListDisplayOptions(const TListDisplayOptionsState& s) {
  // Collects the refusal texts, which nobody reads.
  std::string ignored;
  O::setDisableCaseInfoRefresh(s.DisableCaseRefresh);
  O::setCaseInfoEnterColor(s.EnterColor, ignored);
  O::setCaseInfoSpecialExternalColor(s.SpecialExternalColor, ignored);
  O::setCaseInfoToggleColor(s.ToggleColor, ignored);
  O::setCaseInfoLimitColor(s.LimitColor, ignored);
  O::setCaseInfoBackgroundColor(s.BackgroundColor, ignored);
  O::setCaseInfoHeadingBackgroundColor(s.HeadingBackgroundColor, ignored);
  O::setSEOCaseInfoHighlightSelectedColor(s.HighlightSelectedColor, ignored);
  O::setSEOCaseInfoHighlightSelected(s.HighlightSelected);
  O::setCaseInfoNotUsedColor(s.NotUsedColor, ignored);
  O::setCaseInfoDataFillColor(s.DataFillColor, ignored);
  O::setFontColor(s.NormalColor);
  // The options store points, so the pixel height is converted back: -11 is stored as 8.
  O::setSOFontSize(FontPointsFromHeight(s.FontHeight), ignored);
  O::setFontStyles(s.FontStyles);
  O::setFontName(s.FontName, ignored);
  O::setCaseInfoRowHeight(s.RowHeight, ignored);
  O::setCaseInfoShowGridLines(s.ShowGridLines);
  O::setCaseInfoCopyIncludeObjectName(s.IncludeObjectName);
  O::setCaseInfoCopyIncludeColumnHeadings(s.IncludeColumnHeadings);
  // Joins what loading split: index 1 with highlight gives 3, index 0 with highlight gives 2. The
  // index must be 0 or 1, since a 2 would be read back as the highlight flag.
  O::setCaseInfoColumnHeadingTypes(s.ColumnHeadingIndex + (s.HighlightKeyFields ? 2 : 0),
                                   ignored);
  O::setUseColumnHeadingWordWrap(s.WordWrap);
  O::setShowCaseInfoHints(s.ShowHeaderHints);
  O::setCaseInfoAuxDataFormat(s.AuxFormatIndex, ignored);
  O::setKeyFieldsToUseInSubdata(s.KeyFieldsIndex, ignored);
}

}  // namespace ky
