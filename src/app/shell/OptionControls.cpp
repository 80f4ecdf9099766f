/*
 * Connects ribbon controls, identified by name, to the case-wide options and to the display
 * options of one diagram, in both directions. The Show functions copy stored options into the
 * ribbon model, while the Clicked and ValueChanged functions take a control's new state, convert
 * it to the stored unit and then ask the host or the diagram to refresh. Each handler returns
 * whether the name belongs to it, not whether something changed, so a known control still yields
 * true when no case or diagram is there. Callers can therefore try the handlers in turn, and
 * IsOptionControl relies on the same answer. The host's UpdatingRibbon flag makes many handlers
 * ignore events that come from the ribbon filling its own controls.
 */
#include "app/shell/OptionControls.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "case/PowerSystem.h"
#include "case/basecase/BaseCase.h"
#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "options/CaseInfoOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

using CI = TKyCaseInfoOptions;
using SO = TTesSolutionOptions;

// Compares names without regard to ASCII letter case, so "DXBARBTNBASECASE" matches
// "dxBarBtnBaseCase". The lengths are compared first because std::equal takes only the start of b
// and would otherwise read past its end when a is longer.
bool Is(std::string_view a, const char* b) {
  return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, [](char x, char y) {
           return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
         });
}

// The control's text as a number (a point as the separator); none when it is not one.
std::optional<double> Number(std::u16string_view text) {
  // Spaces are dropped before parsing, so "1 000" reads as 1000.
  std::string s = WideToUTF8(text);
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  double value = 0;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, value);
  // The whole text must be consumed: "12.5" gives 12.5, but "12,5" stops at the comma and "50 MW"
  // at the M, and both give none. from_chars also accepts "inf" and "nan", which is why isfinite
  // is tested as well.
  if (s.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

void RefreshDisplays(TKyOptionControlHost& host) {
  // The host's callbacks are optional, so each one in this code is tested before it is called.
  if (host.RefreshDisplays) host.RefreshDisplays();
}

// ---- Case information options ----

using ColorSetter = bool (*)(std::int64_t, std::string&);
// Ties a colour control to its option. A null Set marks the font colour, which WriteCaseInfoColor
// handles by itself because its setter takes only a value and no message string.
struct TColorRow {
  const char* Control;
  ColorSetter Set;
  std::int32_t (*Get)();
};
// Row order matters: WriteColorSet pairs the first nine rows with the colours of a scheme by
// index. The tenth row, the highlight colour, belongs to no scheme and has to stay behind them.
const TColorRow kCaseInfoColors[] = {
    {"dxBarColorCaseInfoEnterable", &CI::setCaseInfoEnterColor, &CI::getCaseInfoEnterColor},
    {"dxBarColorCaseInfoToggleable", &CI::setCaseInfoToggleColor, &CI::getCaseInfoToggleColor},
    {"dxBarColorCaseInfoAtLimit", &CI::setCaseInfoLimitColor, &CI::getCaseInfoLimitColor},
    {"dxBarColorCaseInfoNormal", nullptr, &CI::getFontColor},
    {"dxBarColorCaseInfoSpecialExt", &CI::setCaseInfoSpecialExternalColor, &CI::getCaseInfoSpecialExternalColor},
    {"dxBarColorCaseInfoNotUsed", &CI::setCaseInfoNotUsedColor, &CI::getCaseInfoNotUsedColor},
    {"dxBarColorComboBackground", &CI::setCaseInfoBackgroundColor, &CI::getCaseInfoBackgroundColor},
    {"dxBarColorCaseInfoHeadingBackground", &CI::setCaseInfoHeadingBackgroundColor,
     &CI::getCaseInfoHeadingBackgroundColor},
    {"dxBarColorCaseInfoDataFill", &CI::setCaseInfoDataFillColor, &CI::getCaseInfoDataFillColor},
    {"dxBarColorComboHighlightSelectedColor", &CI::setSEOCaseInfoHighlightSelectedColor,
     &CI::getSEOCaseInfoHighlightSelectedColor},
};

// Setters from the table receive the value unchecked and their message is thrown away. The font
// colour has its range tested here instead, so a value such as -1 is dropped and the old colour
// stays. Testing in 64 bits before the cast keeps a large number from wrapping into the accepted
// range.
void WriteCaseInfoColor(const TColorRow& row, std::int64_t value) {
  std::string ignored;
  if (row.Set) row.Set(value, ignored);
  else if (value >= 0 && value <= 0x2FFFFFF) CI::setFontColor(static_cast<std::int32_t>(value));
}

// The nine colours of the first rows from a colour scheme, through the setters (a colour the
// setters refuse keeps its old value).
void WriteColorSet(const TKyCaseInfoDefaults& set) {
  // Must keep the order of kCaseInfoColors, since the loop joins the two lists by position alone:
  // values[3] is the font colour because row 3 is the control for normal text.
  const std::int32_t values[] = {set.CaseInfoEnterColor, set.CaseInfoToggleColor, set.CaseInfoLimitColor,
                                 set.FontColor, set.CaseInfoSpecialExternalColor, set.CaseInfoNotUsedColor,
                                 set.CaseInfoBackgroundColor, set.CaseInfoHeadingBackgroundColor,
                                 set.CaseInfoDataFillColor};
  for (std::size_t i = 0; i < 9; ++i) WriteCaseInfoColor(kCaseInfoColors[i], values[i]);
}

// Ties an on/off button to a boolean option. Inverted is for buttons that say "disable" while the
// option says "enabled"; both the click handler and the display code must apply it, or the button
// would show the opposite of what it sets.
struct TToggleRow {
  const char* Control;
  bool (*Set)(bool);
  bool (*Get)();
  bool Inverted;
};
const TToggleRow kCaseInfoToggles[] = {
    {"dxBarButtonHighlightSelected", &CI::setSEOCaseInfoHighlightSelected, &CI::getSEOCaseInfoHighlightSelected, false},
    {"dxBarButtonShowGridLines", &CI::setCaseInfoShowGridLines, &CI::getCaseInfoShowGridLines, false},
    {"dxBarButtonShowHeaderHints", &CI::setShowCaseInfoHints, &CI::getShowCaseInfoHints, false},
    {"dxBarButtonUseWordWrap", &CI::setUseColumnHeadingWordWrap, &CI::getUseColumnHeadingWordWrap, false},
};
// The first four rows are inverted: pressing dxBarBtnDisableShunts calls setChkShunts(false), and
// the button is shown pressed while getChkShunts() is false. The later "Disable" rows are not,
// because their options are themselves worded as disabling.
const TToggleRow kSolutionToggles[] = {
    {"dxBarBtnDisableAGC", &SO::setChkAreaInt, &SO::getChkAreaInt, true},
    {"dxBarBtnDisableLTC", &SO::setChkTaps, &SO::getChkTaps, true},
    {"dxBarBtnDisableShunts", &SO::setChkShunts, &SO::getChkShunts, true},
    {"dxBarBtnDisablePhase", &SO::setChkPhaseShifters, &SO::getChkPhaseShifters, true},
    {"dxBarBtnDoOnlyOneIteration", &SO::setDoOneIteration, &SO::getDoOneIteration, false},
    {"dxBarBtnDisableOptimalMultiplier", &SO::setDisableOptMult, &SO::getDisableOptMult, false},
    {"dxBarBtnEnforceGenLimits", &SO::setEnforceGenMWLimits, &SO::getEnforceGenMWLimits, false},
    {"dxBarBtnDisableGenVARLimits", &SO::setDisableGenMVRCheck, &SO::getDisableGenMVRCheck, false},
    {"dxBarBtnModelPSasDiscrete", &SO::setModelPSDiscrete, &SO::getModelPSDiscrete, false},
    {"dxBarBtnPreventOscillations", &SO::setPreventOscillations, &SO::getPreventOscillations, false},
    {"dxBarBtnAllowMultipleIslands", &SO::setAllowMultIslands, &SO::getAllowMultIslands, false},
    {"dxBarButtonMessLogIncludeNominalVoltages", &SO::setIncludeNomVolt, &SO::getIncludeNomVolt, false},
};
// The position in this list is the index passed to setLogDisableLogging and getLogDisableLogging,
// so reordering the names would make the buttons act on other log categories.
const char* const kSuppressLog[] = {"dxBarBtnSuppressGenAGC", "dxBarBtnSuppressGenVarLimit", "dxBarBtnSuppressLTC",
                                    "dxBarBtnSuppressPhaseShift", "dxBarBtnSuppressSwitchedShunt", "dxBarBtnSuppressLP"};

// Fills the list only when its number of entries differs from the wanted one, so repeated
// refreshes leave a filled list alone. The index is written every time, after the items, so that
// it refers to the final list. When the model has no such item, the filling is skipped.
void SetCombo(TKyRibbonModel& m, const char* name, std::initializer_list<const char16_t*> items, int index) {
  if (TKyRibbonModel::TItemState* item = m.Item(name); item && item->Items.size() != items.size()) {
    item->Items.clear();
    for (const char16_t* text : items) item->Items.emplace_back(text);
  }
  m.SetItemIndex(name, index);
}

// Formats a number for a spin control with at most five significant digits, so 12.3456789 becomes
// "12.346". to_chars ignores the locale and writes a point, which is the separator that Number
// expects when the text comes back.
std::u16string FiveDigits(double value) {
  const double rounded = RoundToSignificantDigits(5, value);
  char buffer[64];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, rounded);
  return ec == std::errc() ? UTF8ToWide(std::string_view(buffer, static_cast<std::size_t>(ptr - buffer))) : u"0";
}

std::u16string WholeText(long long value) { return UTF8ToWide(std::to_string(value)); }

// ---- Difference flows ----

bool DifferenceFlowClicked(TKyOptionControlHost& host, std::string_view name) {
  // The name is matched before the case is looked at, so that a known button returns true even
  // with no case open. CaseOptionClicked tries this function first and goes on to its own tables
  // only on false.
  TPowerSystem* ps = host.Case;
  if (Is(name, "dxBarButtonSetPresentAsBaseCase")) {
    if (!ps || host.UpdatingRibbon) return true;
    // The busy state spans both the copying of the case and the ribbon refresh, and is taken back
    // last.
    if (host.Busy) host.Busy(true);
    SetPresentAsBaseCase(*ps);
    if (host.RefreshRibbon) host.RefreshRibbon(0);
    if (host.Busy) host.Busy(false);
    return true;
  }
  if (Is(name, "dxBarButtonClearBaseCase")) {
    if (!ps || host.UpdatingRibbon) return true;
    ClearBaseCase(ps, true);
    if (host.RefreshRibbon) host.RefreshRibbon(0);
    return true;
  }
  // The three buttons stand for modes 0, 1 and 2, the same numbers that ViewingPanelClicked steps
  // through; -1 means that the name is none of them.
  const int mode = Is(name, "dxBarBtnPresentCase") ? 0 : Is(name, "dxBarBtnBaseCase") ? 1
                   : Is(name, "dxBarBtnDifferenceCase")                             ? 2
                                                                                     : -1;
  if (mode < 0) return false;
  // Modes can be switched only while a base case is stored. Without one the click counts as
  // handled and the mode stays as it is.
  if (!ps || !GetBaseCase()) return true;
  SetDifferenceFlowMode(*ps, mode, true);
  if (host.StatusBar) host.StatusBar();
  return true;
}

}  // namespace

// Finds the control by name first and only then decides whether the change may act. Lists use
// index, where a negative value means no selection and is ignored; the other controls use text,
// and text that is not a number leaves the option alone. False comes back only for names that
// belong to another family.
bool CaseOptionValueChanged(TKyOptionControlHost& host, std::string_view name, int index, std::u16string_view text) {
  // "Bus Identifiers for Log" needs only an open case.
  if (Is(name, "dxBarComboMessLogBusIdentifier")) {
    std::string ignored;
    if (host.Case && index >= 0) SO::setBusIdentifier(index, ignored);
    return true;
  }
  // Computed after the log control above, which therefore also acts during a ribbon update. All
  // the controls below need both an open case and a ribbon that is not being filled.
  const bool act = host.Case && !host.UpdatingRibbon;
  for (const TColorRow& row : kCaseInfoColors)
    if (Is(name, row.Control)) {
      if (!act) return true;
      if (const std::optional<double> colour = Number(text)) {
        // Colour controls deliver their value as a decimal number in the text; a fraction would be
        // cut off by the cast.
        WriteCaseInfoColor(row, static_cast<std::int64_t>(*colour));
        RefreshDisplays(host);
      }
      return true;
    }
  std::string ignored;
  if (Is(name, "dxBarComboColumnHeadings")) {
    if (!act || index < 0) return true;
    const int present = CI::getCaseInfoColumnHeadingTypes();
    // The stored value holds two settings: 0 or 1 selects the heading text, and 2 is added while
    // key fields are highlighted. The choice must keep that part: with 3 stored, picking index 0
    // gives 2, and with 1 stored it gives 0.
    CI::setCaseInfoColumnHeadingTypes(present < 2 ? index : index + 2, ignored);
    RefreshDisplays(host);
    return true;
  }
  if (Is(name, "dxBarComboDiffFlowsKeyType")) {
    if (!act || !GetBaseCase() || index < 0) return true;
    SetBaseCaseKeyKind(*host.Case, static_cast<std::uint8_t>(index));
    return true;
  }
  // Kind selects the setter and the way the input is read. Location is the index handed to
  // setConvergenceTol or setMaxItr; for kind 3 it tells the two lists apart, and for kind 2 it is
  // unused.
  struct TValueRow {
    const char* Control;
    int Kind;  // 0 tolerance (location), 1 iterations (location), 2 LTC sense, 3 combos
    int Location;
  };
  static const TValueRow kRows[] = {{"dxBarSpinEditConvTol", 0, 0},
                                    {"dxBarSpinEditIslandAGCTolerance", 0, 1},
                                    {"dxBarSpinEditMaxIterations", 1, 0},
                                    {"dxBarSpinEditMaxControllerLoop", 1, 1},
                                    {"dxBarSpinEditMinLTCSense", 2, 0},
                                    {"dxBarComboTransformerStepping", 3, 0},
                                    {"dxBarComboIslandAGC", 3, 1}};
  for (const TValueRow& row : kRows) {
    if (!Is(name, row.Control)) continue;
    if (!act) return true;
    // Lists are handled before the text is parsed, because their value is the index and their text
    // would usually not be a number.
    if (row.Kind == 3) {
      if (index < 0) return true;
      if (row.Location == 0) SO::setSEOTransformerSteppingMethodology(index, ignored);
      else SO::setUseAreaPartsMakeUpPower(index, ignored);
      return true;
    }
    const std::optional<double> value = Number(text);
    if (!value) return true;
    // Tolerances are typed in display units and stored per unit. On a base of 100, an entry of 0.1
    // is stored as 0.001, and ShowCaseOptionControls multiplies by the same base to show 0.1
    // again.
    if (row.Kind == 0) SO::setConvergenceTol(row.Location, static_cast<long double>(*value / GetDisplaySBase()), ignored);
    else if (row.Kind == 1) SO::setMaxItr(row.Location, static_cast<int>(std::trunc(*value)), ignored);
    else SO::setMinLTCSense(*value, ignored);
    return true;
  }
  return false;
}

// Walks the button families in turn and stops at the first match. These toggles are not blocked by
// UpdatingRibbon, so a click raised while the ribbon is being filled writes its state to the
// option too.
bool CaseOptionClicked(TKyOptionControlHost& host, std::string_view name, bool down) {
  if (DifferenceFlowClicked(host, name)) return true;
  for (const TToggleRow& row : kCaseInfoToggles)
    if (Is(name, row.Control)) {
      if (!host.Case) return true;
      row.Set(down);
      RefreshDisplays(host);
      return true;
    }
  for (const TToggleRow& row : kSolutionToggles)
    if (Is(name, row.Control)) {
      // For an inverted row, pressed (true) is stored as false; ShowCaseOptionControls undoes this
      // when it reads the option back.
      if (host.Case) row.Set(row.Inverted ? !down : down);
      return true;
    }
  for (int i = 0; i < 6; ++i)
    if (Is(name, kSuppressLog[i])) {
      if (host.Case) SO::setLogDisableLogging(i, down);
      return true;
    }
  if (Is(name, "dxBarBtnGenVARCheckImmediately")) {
    // This option is a number and not a flag: pressed stores the ChkVarsAtOnce constant, released
    // stores 0.
    if (host.Case) SO::setChkVars(down ? SO::ChkVarsAtOnce : 0.0F);
    return true;
  }
  if (Is(name, "dxBarBtnUseDCApprox")) {
    if (!host.Case) return true;
    SO::setDCPFMode(down);
    // Uses the wider refresh callback, unlike the case information options, which call
    // RefreshDisplays.
    if (host.RefreshAllDisplays) host.RefreshAllDisplays();
    return true;
  }
  if (Is(name, "dxBarButtonHighlightKeyFields")) {
    if (!host.Case) return true;
    std::string ignored;
    int value = CI::getCaseInfoColumnHeadingTypes();
    // Adds or removes the 2 that marks highlighting without touching the heading choice: 1 becomes
    // 3 when pressed and goes back to 1 when released. The range tests make a repeated event
    // harmless, since 3 stays 3 when pressed again.
    if (down && value < 2) value += 2;
    else if (!down && value > 1) value -= 2;
    CI::setCaseInfoColumnHeadingTypes(value, ignored);
    RefreshDisplays(host);
    return true;
  }
  // Kept in a variable because it serves twice: to recognise the button and, inside the block, to
  // choose between the light and dark schemes.
  const bool light = Is(name, "dxBarButtonCaseInfoSetLightDefaults");
  if (light || Is(name, "dxBarButtonCaseInfoSetDarkDefaults")) {
    if (!host.Case) return true;
    // All colours are written before the two refreshes, so what the callbacks read is the complete
    // new scheme.
    WriteColorSet(light ? KyCaseInfoLightScheme : KyCaseInfoDarkScheme);
    if (host.RefreshRibbon) host.RefreshRibbon(5);
    RefreshDisplays(host);
    return true;
  }
  return false;
}

// Each click moves to the next mode and wraps round: 0 to 1, 1 to 2, 2 to 0. As with the three
// mode buttons, nothing happens until a base case is stored. The status bar is told last, after
// the mode has changed.
void ViewingPanelClicked(TKyOptionControlHost& host) {
  TPowerSystem* ps = host.Case;
  if (!ps || !GetBaseCase()) return;
  const int next = (ps->GetModelMode() + 1) % 3;
  SetDifferenceFlowMode(*ps, next, true);
  if (host.StatusBar) host.StatusBar();
}

// The reverse of the two case handlers: each conversion made there is undone here, so a change to
// one side needs the matching change on the other. With no case open the model is left as it was.
void ShowCaseOptionControls(TKyRibbonModel& m, const TKyRibbonSnapshot& snapshot) {
  if (!snapshot.CaseOpen) return;
  for (const TColorRow& row : kCaseInfoColors) m.SetText(row.Control, WholeText(row.Get()));
  for (const TToggleRow& row : kCaseInfoToggles) m.SetDown(row.Control, row.Get());
  // Inverted rows are negated here as in the click handler, so an option that is enabled shows its
  // "disable" button as released.
  for (const TToggleRow& row : kSolutionToggles) m.SetDown(row.Control, row.Inverted ? !row.Get() : row.Get());
  for (int i = 0; i < 6; ++i) m.SetDown(kSuppressLog[i], SO::getLogDisableLogging(i));
  const int headings = CI::getCaseInfoColumnHeadingTypes();
  // Splits the stored value into its two controls: 3 gives index 1 (3 & 1) and a pressed highlight
  // button (3 > 1), while 2 gives index 0 with the button still pressed.
  SetCombo(m, "dxBarComboColumnHeadings", {u"Normal", u"Variable Names"}, headings & 1);
  m.SetDown("dxBarButtonHighlightKeyFields", headings > 1);
  // Any value from this threshold up shows as pressed, so the button does not depend on an exact
  // match of a float.
  m.SetDown("dxBarBtnGenVARCheckImmediately", SO::getChkVars() >= 9999.0F);
  const double base = GetDisplaySBase();
  m.SetText("dxBarSpinEditConvTol", FiveDigits(static_cast<double>(SO::getConvergenceTol(0)) * base));
  m.SetText("dxBarSpinEditIslandAGCTolerance", FiveDigits(static_cast<double>(SO::getConvergenceTol(1)) * base));
  m.SetText("dxBarSpinEditMaxIterations", WholeText(SO::getMaxItr(0)));
  m.SetText("dxBarSpinEditMaxControllerLoop", WholeText(SO::getMaxItr(1)));
  m.SetText("dxBarSpinEditMinLTCSense", FiveDigits(SO::getMinLTCSense()));
  SetCombo(m, "dxBarComboTransformerStepping", {u"Coordinated", u"Self-Sens"}, SO::getSEOTransformerSteppingMethodology());
  SetCombo(m, "dxBarComboIslandAGC",
           {u"Disable (Use Area Control)", u"Part. Facts. for Individual Gens", u"Part. Facts. for Areas",
            u"Injection Group Part. Facts."},
           SO::getUseAreaPartsMakeUpPower());
  SetCombo(m, "dxBarComboMessLogBusIdentifier", {u"Numbers", u"Names", u"Both"}, SO::getBusIdentifier());
  // The key type means something only with a stored base case; otherwise the list shows its first
  // entry.
  SetCombo(m, "dxBarComboDiffFlowsKeyType", {u"Primary", u"Secondary", u"Label"},
           snapshot.BaseCaseStored ? snapshot.BaseCaseKeyType : 0);
}

// ---- The active diagram's display options ----

namespace {

// Thumbnail "Zoom Out" and "Zoom Level": the partner spin shows the other value, and "Follow
// Mouse Cursor" is offered only while the thumbnail shows more than the window.
void ThumbnailZoomOut(TKyRibbonModel& m, IKyOnelineOptionTarget& t, TKyOnelineDisplayOptions::TThumbnail& th) {
  m.SetText("dxBarSpinEditOnelineThumbNailZoomoutSpecify", FiveDigits(t.ZoomPercent() / th.ZoomOut));
  const bool follow = th.ZoomOut < 1;
  m.Enable("dxBarButtonOnelineThumbNailFollowsMouse", follow);
  if (!follow) {
    m.SetDown("dxBarButtonOnelineThumbNailFollowsMouse", false);
    th.FollowMouse = false;
  }
}
// The counterpart for a fixed level: at 50 percent with a level of 100, the partner shows 50 / 100
// = 0.5. The test for following agrees with the one in ThumbnailZoomOut, because a zoom below the
// level is the same as a quotient below 1.
void ThumbnailZoomLevel(TKyRibbonModel& m, IKyOnelineOptionTarget& t, TKyOnelineDisplayOptions::TThumbnail& th) {
  m.SetText("dxBarSpinEditOnelineThumbNailZoomoutDivide", FiveDigits(t.ZoomPercent() / th.ZoomLevel));
  const bool follow = t.ZoomPercent() < th.ZoomLevel;
  m.Enable("dxBarButtonOnelineThumbNailFollowsMouse", follow);
  if (!follow) {
    m.SetDown("dxBarButtonOnelineThumbNailFollowsMouse", false);
    th.FollowMouse = false;
  }
}

void Repaint(const TKyOptionControlHost& host, IKyOnelineOptionTarget& t) {
  // While the host fills the diagram's controls, the options are still written but the repaint is
  // held back, which avoids one repaint for every control.
  if (!host.FillingOnelineOptions) t.Repaint();
}

// Detail and emphasis are applied even while the controls are being filled; only the repaint that
// follows can be held back. The order ensures that the repaint shows the new state.
void ApplyDetail(const TKyOptionControlHost& host, IKyOnelineOptionTarget& t) {
  t.ApplyDetailAndEmphasis();
  Repaint(host, t);
}

// Lets the user edit the custom detail and makes flag and list agree with the outcome. If the edit
// is accepted, the list moves to entry 3, "Custom". If not, custom detail is switched off, and a
// list standing on entry 3 goes back to 0, "Complete", together with the stored detail; any other
// entry stays.
void SetCustomDetail(TKyOptionControlHost& host, TKyRibbonModel& m, IKyOnelineOptionTarget& t) {
  TKyOnelineDisplayOptions& o = t.DisplayOptions();
  if (t.EditCustomDetail()) {
    o.CustomDetail = true;
    m.SetItemIndex("dxBarComboOnelineDisplayDetail", 3);
    ApplyDetail(host, t);
    return;
  }
  o.CustomDetail = false;
  const TKyRibbonModel::TItemState* combo = m.Item("dxBarComboOnelineDisplayDetail");
  if (combo && combo->ItemIndex == 3) {
    m.SetItemIndex("dxBarComboOnelineDisplayDetail", 0);
    o.DisplayDetail = 0;
  }
}

// Writes the field if the name matches and reports the match, so a chain of calls joined by ||
// stops at the first hit. Field and value share the type T, which makes callers convert
// explicitly, for example to float. The value argument is evaluated for every call up to the
// match, so it must be free of side effects.
template <typename T>
bool Field(std::string_view name, const char* control, T& field, T value) {
  if (!Is(name, control)) return false;
  field = value;
  return true;
}

}  // namespace

// Fills the lists, colours and some of the buttons from the diagram's options; the figures for the
// spin controls are collected separately by OnelineOptionValuesOf. The thumbnail and the branch
// pie style are optional parts, and their controls are left untouched when the part is absent.
void ShowOnelineOptionControls(TKyRibbonModel& m, const IKyOnelineOptionTarget& target) {
  const TKyOnelineDisplayOptions& o = target.DisplayOptions();
  if (o.Thumbnail) {
    SetCombo(m, "dxBarComboOnelinesThumbNailLocation",
             {u"Upper Left Corner", u"Upper Right Corner", u"Lower Left Corner", u"Lower Middle", u"Lower Right Corner",
              u"Center"},
             o.Thumbnail->Location);
    SetCombo(m, "dxBarComboOnelinesThumbNailZoomOutType", {u"Divide", u"Zoom Level"}, o.Thumbnail->ZoomOutType);
    m.SetDown("dxBarButtonOnelineThumbNailShow", o.Thumbnail->Show);
  }
  SetCombo(m, "dxBarButtonOnelinesAnimatedParam", {u"Actual", u"Percent"}, o.AnimatedParameter);
  // The sixth entry is stored as 20 and not as 5, so 20 is turned back into index 5 here; the
  // other types equal their index.
  SetCombo(m, "dxBarComboOnelinesFlowType",
           {u"Actual MW", u"PTDFs", u"Actual Mvar", u"Actual MW & Mvar", u"Actual MW & PTDFs", u"Custom Float 1"},
           o.FlowType == 20 ? 5 : o.FlowType);
  // Symbols are stored counting from 1 and list entries from 0, so a stored 1 selects "Arrows".
  SetCombo(m, "dxBarComboOnelinesAnimatedSymbol", {u"Arrows", u"Circles", u"Squares", u"Triangles"},
           o.AnimatedSymbol - 1);
  SetCombo(m, "dxBarComboPieChartBackgroundMethod", {u"Oneline Color", u"Specific Color", u"Clear"},
           o.PieBackgroundMethod);
  SetCombo(m, "dxBarComboPieChartStyle",
           {u"Total power", u"Real power ", u"Reactive power ", u"Line Amp, Transf. Power", u"Contingency Overload",
            u"PTDF"},
           o.PieStyle);
  // "Custom" is kept as a separate flag and not as a DisplayDetail value, and while it is set it
  // takes precedence over the stored detail.
  SetCombo(m, "dxBarComboOnelineDisplayDetail", {u"Complete", u"Moderate", u"Minimal", u"Custom"},
           o.CustomDetail ? 3 : o.DisplayDetail);
  const std::pair<const char*, std::int32_t> colours[] = {
      {"dxBarColorComboOnelineGridLineColor", o.GridColor},   {"dxBarColorComboOnelinesAnimatedMW", o.MWFill},
      {"dxBarColorComboOnelinesAnimatedMvar", o.MvarFill},    {"dxBarColorComboOnelinesAnimatedPTDF", o.PTDFFill},
      {"dxBarColorComboOnelinesAnimatedPTDFCounterFlow", o.PTDFCounterFill},
      {"dxBarColorComboOnelinesAnimatedFault", o.FaultFill}, {"dxBarColorComboPieChartBackground", o.PieBackground},
      {"dxBarColorComboOnelinesBackground", o.Background}};
  for (const auto& [name, colour] : colours) m.SetText(name, WholeText(colour));
  if (o.BranchPieStyle) m.SetText("dxBarColorComboPiechartNormalColor", WholeText(o.BranchPieStyle->NormalColor));
  for (const auto& [name, flag] : {std::pair{"dxBarBtnOnelineSnapToGrid", o.SnapToGrid},
                                   std::pair{"dxBarBtnOneLineDrawGrid", o.DrawGrid},
                                   std::pair{"dxBarBtnOnelineDisableAnchors", o.DisableAnchors},
                                   std::pair{"dxBarBtnOnelinesVoltInkV", o.VoltsInKV},
                                   std::pair{"dxBarBtnOnelinesAbsLineMW", o.AbsLineMW},
                                   std::pair{"dxBarBtnOnelinesAbsLineMvar", o.AbsLineMvar},
                                   std::pair{"dxBarBtnOnelinesAbsInterfaceMW", o.AbsInterfaceMW}})
    m.SetDown(name, flag);
}

// Collects a snapshot of the diagram's settings. Most are copied as stored; FlowType, for
// instance, stays 20 for the sixth list entry. Without a thumbnail, its values keep the defaults
// of the result type.
TKyOnelineOptionValues OnelineOptionValuesOf(const IKyOnelineOptionTarget& target) {
  const TKyOnelineDisplayOptions& o = target.DisplayOptions();
  TKyOnelineOptionValues v;
  // The target reports its zoom in percent and the result holds a factor: 150 becomes 1.5.
  v.Zoom = target.ZoomPercent() / 100.0;
  v.GridSpacingX = o.GridX;
  v.GridSpacingY = o.GridY;
  v.AnimatedDensity = o.AnimatedDensity;
  v.AnimatedSize = o.AnimatedSize;
  v.AnimatedMaxZoomResize = o.AnimatedMaxZoomResize;
  v.GenAngleChange = o.GenAngleChange;
  if (o.Thumbnail) {
    v.ThumbnailSize = o.Thumbnail->Size;
    v.ThumbnailZoomOutType = o.Thumbnail->ZoomOutType;
    v.ThumbnailZoomOutDivide = o.Thumbnail->ZoomOut;
    v.ThumbnailZoomLevel = o.Thumbnail->ZoomLevel;
    v.ThumbnailFollowsMouse = o.Thumbnail->FollowMouse;
    v.ThumbnailSameBackground = o.Thumbnail->SameBackground;
    v.ThumbnailBackground = o.Thumbnail->Background;
  }
  v.FlowType = o.FlowType;
  v.AnimatedState = o.AnimatedShow ? 1 : 0;
  const double base = GetDisplaySBase();
  // The three maxima are stored per unit and handed out in display units: 1.2 on a base of 100
  // gives 120.
  v.MaxLine = o.MaxLine * base;
  v.MaxLoad = o.MaxLoad * base;
  v.MaxGen = o.MaxGen * base;
  v.AnimatedSymbol = o.AnimatedSymbol;
  v.AnimatedRate = o.AnimatedRate;
  v.EmphasizeOn = o.EmphasisOn;
  v.EmphasisAmount = o.EmphasisAmount;
  v.CustomDetail = o.CustomDetail;
  v.DisplayDetail = o.DisplayDetail;
  v.PieMaxZoomResize = o.PieMaxZoomResize;
  v.PieFontSize = o.PieFontSize;
  v.UseLimitingFlow = o.PieUseLimitingFlow ? 1 : 0;
  return v;
}

// Checks the name against the full list, turns the input into a number or an index, and then goes
// to the thumbnail, pie chart, detail or general branch. The first three return by themselves, so
// a thumbnail or pie control never reaches the table at the end.
bool OnelineOptionValueChanged(TKyOptionControlHost& host, TKyRibbonModel& m, IKyOnelineOptionTarget* target,
                               std::string_view name, int index, std::u16string_view text) {
  // The handler answers false for a name missing here, before any branch sees it. A new control
  // therefore needs an entry in this list as well as the code that stores its value.
  static const char* const kNames[] = {
      "dxBarSpinEditOnelineGridSpacingX", "dxBarSpinEditOnelineGridSpacingY", "dxBarSpinEditOnelineGridxXEvery",
      "dxBarSpinEditOnelineGridYEvery", "dxBarColorComboOnelineGridLineColor", "dxBarComboOnelinesThumbNailLocation",
      "dxBarSpinEditOnelineThumbNailSize", "dxBarComboOnelinesThumbNailZoomOutType",
      "dxBarSpinEditOnelineThumbNailZoomoutDivide", "dxBarSpinEditOnelineThumbNailZoomoutSpecify",
      "dxBarColorComboOnelinesThumbNailBackground", "dxBarSpinEditOnelineThumbNailBorderWidth",
      "dxBarSpinEditOnelineAnimatedDensity", "dxBarSpinEditOnelineAnimatedSize", "dxBarButtonOnelinesAnimatedParam",
      "dxBarSpinEditOnelinesAnimatedMaxLine", "dxBarSpinEditOnelinesAnimatedMaxLoad",
      "dxBarSpinEditOnelinesAnimatedMaxGen", "dxBarSpinEditOnelinesAnimatedMaxZoomResize",
      "dxBarSpinEditOneLinesAnimatedMinSizeInPixels", "dxBarComboOnelinesFlowType",
      "dxBarColorComboOnelinesAnimatedMW", "dxBarColorComboOnelinesAnimatedMvar", "dxBarColorComboOnelinesAnimatedPTDF",
      "dxBarColorComboOnelinesAnimatedPTDFCounterFlow", "dxBarColorComboOnelinesAnimatedFault",
      "dxBarComboOnelinesAnimatedSymbol", "dxBarSpinEditOnelinesAnimatedRate", "dxBarSpinEditPieChartShowValue",
      "dxBarSpinEditPieChartNormalScalar", "dxBarColorComboPiechartNormalColor", "dxBarSpinEditPieChartWarningPercent",
      "dxBarSpinEditPieChartsWarningScalar", "dxBarColorComboPieChartWarningColor", "dxBarSpinEditPieChartLimitPercent",
      "dxBarSpinEditPieChartsLimitScalar", "dxBarColorComboPieChartLimitColor", "dxBarSpinEditPieChartMaxZoomResize",
      "dxBarSpinEditPieChartTextSize", "dxBarComboPieChartBackgroundMethod", "dxBarColorComboPieChartBackground",
      "dxBarComboPieChartStyle", "dxBarColorComboOnelinesBackground", "dxBarSpinEditOnelinesGenAngleChange",
      "dxBarSpinEditEmphasisAmount", "dxBarComboOnelineDisplayDetail"};
  if (std::none_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return Is(name, n); })) return false;
  if (!target || host.UpdatingRibbon) return true;
  TKyOnelineDisplayOptions& o = target->DisplayOptions();
  const std::optional<double> number = Number(text);
  const double v = number.value_or(0);
  const auto whole = [&] { return static_cast<int>(std::trunc(v)); };
  const auto colour = [&] { return static_cast<std::int32_t>(static_cast<std::int64_t>(v)); };
  // Lists are recognised by the first ten characters of their name. Colour controls begin with
  // "dxBarColor" and so count as numeric. The animated parameter control is a list in spite of its
  // "Button" name and has to be added by hand.
  const bool isCombo = Is(name.substr(0, std::min<std::size_t>(name.size(), 10)), "dxBarCombo") ||
                       Is(name, "dxBarButtonOnelinesAnimatedParam");
  if (isCombo ? index < 0 : !number) return true;

  // Thumbnail.
  if (name.find("ThumbNail") != std::string_view::npos) {
    if (!o.Thumbnail) return true;
    TKyOnelineDisplayOptions::TThumbnail& th = *o.Thumbnail;
    if (Is(name, "dxBarComboOnelinesThumbNailLocation")) th.Location = index;
    else if (Is(name, "dxBarSpinEditOnelineThumbNailSize")) {
      // The size is entered in percent and stored as a fraction, so 25 becomes 0.25. It is stored
      // before the bitmap is readied, so the target can already see the new size.
      th.Size = RoundToSignificantDigits(5, v / 100.0);
      target->ReadyThumbnailBitmap();
    } else if (Is(name, "dxBarComboOnelinesThumbNailZoomOutType")) {
      th.ZoomOutType = index;
      // Only one of the two spins can be edited at a time: the level for type 1, the divisor
      // otherwise. The call that follows recomputes the locked spin from the active one.
      m.Enable("dxBarSpinEditOnelineThumbNailZoomoutDivide", index != 1);
      m.Enable("dxBarSpinEditOnelineThumbNailZoomoutSpecify", index == 1);
      if (index == 1) ThumbnailZoomLevel(m, *target, th);
      else ThumbnailZoomOut(m, *target, th);
    } else if (Is(name, "dxBarSpinEditOnelineThumbNailZoomoutDivide")) {
      // ZoomOut becomes a divisor in ThumbnailZoomOut, so zero and negative entries are refused
      // before anything is stored; the level below is guarded for the same reason.
      if (v <= 0) return true;
      th.ZoomOut = v;
      ThumbnailZoomOut(m, *target, th);
    } else if (Is(name, "dxBarSpinEditOnelineThumbNailZoomoutSpecify")) {
      if (v <= 0) return true;
      th.ZoomLevel = v;
      ThumbnailZoomLevel(m, *target, th);
    } else if (Is(name, "dxBarColorComboOnelinesThumbNailBackground")) th.Background = colour();
    else if (Is(name, "dxBarSpinEditOnelineThumbNailBorderWidth")) th.BorderWidth = whole();
    Repaint(host, *target);
    return true;
  }

  // Pie charts.
  if (name.find("PieChart") != std::string_view::npos || name.find("Piechart") != std::string_view::npos) {
    const bool warning = name.find("Warning") != std::string_view::npos;
    const bool limit = name.find("Limit") != std::string_view::npos;
    if (warning || limit) {
      // The warning and limit controls edit points of the branch style's colour map, so they have
      // no effect when the style or its map is absent.
      if (!o.BranchPieStyle || !o.BranchPieStyle->ColorMap) return true;
      std::vector<TKyPieMapPoint>& map = *o.BranchPieStyle->ColorMap;
      const std::size_t need = warning ? 1 : 2;
      if (map.size() < need) return true;
      TKyPieMapPoint& point = map[map.size() - need];
      // The rest of the name tells which part of the point is meant: Scalar, Color or, failing
      // both, the percentage held in Value.
      if (name.find("Scalar") != std::string_view::npos) point.Scalar = v;
      else if (name.find("Color") != std::string_view::npos) point.Color = colour();
      else {
        point.Value = v;
        // A changed Value can move the point, so the map is put back into ascending order; points
        // with equal values keep their relative order. The reference point names a slot and not an
        // entry, so after the sort it may refer to a different point and must not be used.
        std::stable_sort(map.begin(), map.end(), [](const TKyPieMapPoint& a, const TKyPieMapPoint& b) {
          return a.Value < b.Value;
        });
      }
    } else if (name.find("ShowValue") != std::string_view::npos || name.find("NormalScalar") != std::string_view::npos ||
               name.find("NormalColor") != std::string_view::npos) {
      // The three normal-state settings live in the optional branch style, while those in the next
      // branch belong to the diagram itself and need no such test. There, the maximum zoom resize
      // is entered in percent, so 200 is stored as 2.
      if (!o.BranchPieStyle) return true;
      (void)(Field(name, "dxBarSpinEditPieChartShowValue", o.BranchPieStyle->ShowValue, v) ||
          Field(name, "dxBarSpinEditPieChartNormalScalar", o.BranchPieStyle->NormalScalar, v) ||
          Field(name, "dxBarColorComboPiechartNormalColor", o.BranchPieStyle->NormalColor, colour()));
    } else {
      (void)(Field(name, "dxBarSpinEditPieChartMaxZoomResize", o.PieMaxZoomResize, v / 100.0) ||
          Field(name, "dxBarSpinEditPieChartTextSize", o.PieFontSize, v) ||
          Field(name, "dxBarComboPieChartBackgroundMethod", o.PieBackgroundMethod, index) ||
          Field(name, "dxBarColorComboPieChartBackground", o.PieBackground, colour()) ||
          Field(name, "dxBarComboPieChartStyle", o.PieStyle, index));
    }
    Repaint(host, *target);
    return true;
  }

  // Display detail.
  if (Is(name, "dxBarComboOnelineDisplayDetail")) {
    // Entries 0 to 2 are the fixed levels and end custom detail. The last entry uses the existing
    // filter if there is one and otherwise opens the editor first.
    if (index <= 2) {
      o.CustomDetail = false;
      o.DisplayDetail = index;
    } else if (target->HasCustomDetailFilter()) {
      o.CustomDetail = true;
    } else {
      SetCustomDetail(host, m, *target);
      // A cancelled edit falls back to "Complete". SetCustomDetail resets the list only if the
      // model already shows entry 3, so the reset is made here whatever index the model holds.
      if (!o.CustomDetail) {
        m.SetItemIndex("dxBarComboOnelineDisplayDetail", 0);
        o.DisplayDetail = 0;
      }
    }
    ApplyDetail(host, *target);
    return true;
  }

  // The maxima are typed in display units and divided by this base for storage: 120 on a base of
  // 100 is kept as 1.2, which OnelineOptionValuesOf multiplies back.
  const double base = GetDisplaySBase();
  const float f = static_cast<float>(v);
  // The chain stops at the first matching control. Several rows convert: list entry 5 of the flow
  // type is stored as 20, symbols count from 1, a rate of 100 becomes 0.35, and an emphasis of 50
  // percent becomes 127.5, which rounds half to even to 128.
  const bool any =
      Field(name, "dxBarSpinEditOnelineGridSpacingX", o.GridX, f) ||
      Field(name, "dxBarSpinEditOnelineGridSpacingY", o.GridY, f) ||
      Field(name, "dxBarSpinEditOnelineGridxXEvery", o.GridEveryX, whole()) ||
      Field(name, "dxBarSpinEditOnelineGridYEvery", o.GridEveryY, whole()) ||
      Field(name, "dxBarColorComboOnelineGridLineColor", o.GridColor, colour()) ||
      Field(name, "dxBarSpinEditOnelineAnimatedDensity", o.AnimatedDensity, f) ||
      Field(name, "dxBarSpinEditOnelineAnimatedSize", o.AnimatedSize, f) ||
      Field(name, "dxBarButtonOnelinesAnimatedParam", o.AnimatedParameter, index) ||
      Field(name, "dxBarSpinEditOnelinesAnimatedMaxLine", o.MaxLine, v / base) ||
      Field(name, "dxBarSpinEditOnelinesAnimatedMaxLoad", o.MaxLoad, v / base) ||
      Field(name, "dxBarSpinEditOnelinesAnimatedMaxGen", o.MaxGen, v / base) ||
      Field(name, "dxBarSpinEditOnelinesAnimatedMaxZoomResize", o.AnimatedMaxZoomResize, f) ||
      Field(name, "dxBarSpinEditOneLinesAnimatedMinSizeInPixels", o.AnimatedMinPixels, RoundHalfEvenToInt32(v)) ||
      Field(name, "dxBarComboOnelinesFlowType", o.FlowType, index == 5 ? 20 : index) ||
      Field(name, "dxBarColorComboOnelinesAnimatedMW", o.MWFill, colour()) ||
      Field(name, "dxBarColorComboOnelinesAnimatedMvar", o.MvarFill, colour()) ||
      Field(name, "dxBarColorComboOnelinesAnimatedPTDF", o.PTDFFill, colour()) ||
      Field(name, "dxBarColorComboOnelinesAnimatedPTDFCounterFlow", o.PTDFCounterFill, colour()) ||
      Field(name, "dxBarColorComboOnelinesAnimatedFault", o.FaultFill, colour()) ||
      Field(name, "dxBarComboOnelinesAnimatedSymbol", o.AnimatedSymbol, index + 1) ||
      Field(name, "dxBarSpinEditOnelinesAnimatedRate", o.AnimatedRate, static_cast<float>(v * 0.35 / 100.0)) ||
      Field(name, "dxBarColorComboOnelinesBackground", o.Background, colour()) ||
      Field(name, "dxBarSpinEditOnelinesGenAngleChange", o.GenAngleChange, whole()) ||
      Field(name, "dxBarSpinEditEmphasisAmount", o.EmphasisAmount, RoundHalfEvenToInt32(v * 255.0 / 100.0));
  if (any) Repaint(host, *target);
  return true;
}

// Handles the diagram's buttons in three groups: plain flags, thumbnail buttons, and actions that
// may open an editor. The target may be null; a known name then returns true without effect.
bool OnelineOptionClicked(TKyOptionControlHost& host, TKyRibbonModel& m, IKyOnelineOptionTarget* target,
                          std::string_view name, bool down) {
  if (Is(name, "dxBarBtnOnelinesEnableMouseWheel")) {
    if (!host.Case) return true;
    // The mouse wheel setting belongs to the environment and not to a diagram, so it needs an open
    // case but works without a target, which is only repainted if present.
    TTesEnvironmentOptions::setOOMouseWheelZoom(down);
    if (target) Repaint(host, *target);
    return true;
  }
  // Ties a button to a boolean member of the display options through a member pointer, so one loop
  // serves all rows. Repaints is false for snapping to the grid and for disabling anchors, which
  // are stored without a repaint.
  struct TFlagRow {
    const char* Control;
    bool TKyOnelineDisplayOptions::*Flag;
    bool Repaints;
  };
  static const TFlagRow kFlags[] = {
      {"dxBarBtnOnelineSnapToGrid", &TKyOnelineDisplayOptions::SnapToGrid, false},
      {"dxBarBtnOneLineDrawGrid", &TKyOnelineDisplayOptions::DrawGrid, true},
      {"dxBarBtnOnelineDisableAnchors", &TKyOnelineDisplayOptions::DisableAnchors, false},
      {"dxBarBtnOnelineAnimatedShow", &TKyOnelineDisplayOptions::AnimatedShow, true},
      {"dxBarBtnOnelinesAnimatedDoFlow", &TKyOnelineDisplayOptions::AnimatedMove, true},
      {"dxBarBtnAnimatedDoSize", &TKyOnelineDisplayOptions::AnimatedDoSize, true},
      {"dxBarBtnOnelinesAnimatedScaleSpeed", &TKyOnelineDisplayOptions::AnimatedScaleSpeed, true},
      {"dxBarBtnPieChartResizeOnlyMonitored", &TKyOnelineDisplayOptions::PieResizeOnlyMonitored, true},
      {"dxBarBtnPieChartColorAsAnchor", &TKyOnelineDisplayOptions::PieColorAsAnchor, true},
      {"dxBarBtnPieChartShowMax", &TKyOnelineDisplayOptions::PieUseLimitingFlow, true},
      {"dxBarBtnOnelinesPieChartShowHeader", &TKyOnelineDisplayOptions::PieShowHeader, true},
      {"dxBarBtnOnelinesPieChartShowFooter", &TKyOnelineDisplayOptions::PieShowFooter, true},
      {"dxBarBtnOnelinesVoltInkV", &TKyOnelineDisplayOptions::VoltsInKV, true},
      {"dxBarBtnOnelinesAbsLineMW", &TKyOnelineDisplayOptions::AbsLineMW, true},
      {"dxBarBtnOnelinesAbsLineMvar", &TKyOnelineDisplayOptions::AbsLineMvar, true},
      {"dxBarBtnOnelinesAbsInterfaceMW", &TKyOnelineDisplayOptions::AbsInterfaceMW, true},
  };
  for (const TFlagRow& row : kFlags)
    if (Is(name, row.Control)) {
      if (!target) return true;
      // The precedence of .* lets this write the member that the row points to, in the target's
      // own options.
      target->DisplayOptions().*row.Flag = down;
      if (row.Repaints) Repaint(host, *target);
      return true;
    }
  // Thumbnail toggles.
  const bool show = Is(name, "dxBarButtonOnelineThumbNailShow");
  const bool follow = Is(name, "dxBarButtonOnelineThumbNailFollowsMouse");
  const bool same = Is(name, "dxBarButtonOnelineThumbNailDefaultColor");
  if (show || follow || same) {
    // Only the follow button is ignored during a ribbon update; the other two store their state
    // even then. All three need a thumbnail.
    if (!target || !target->DisplayOptions().Thumbnail || (follow && host.UpdatingRibbon)) return true;
    TKyOnelineDisplayOptions::TThumbnail& th = *target->DisplayOptions().Thumbnail;
    if (show) th.Show = down;
    else if (follow) th.FollowMouse = down;
    else {
      th.SameBackground = down;
      // A separate background colour can be chosen only while the thumbnail does not share the
      // diagram's, so the colour control is enabled in the opposite sense to the button.
      m.Enable("dxBarColorComboOnelinesThumbNailBackground", !down);
    }
    Repaint(host, *target);
    return true;
  }
  if (Is(name, "dxBarBtnOnelinesAnimatedAutoSetSizeDensity")) {
    if (!target) return true;
    TKyOnelineDisplayOptions& o = target->DisplayOptions();
    const TKyAnimationSuggestion s = target->SuggestAnimation();
    o.AnimatedSize = static_cast<float>(s.Size);
    o.AnimatedDensity = static_cast<float>(s.Density);
    // One suggested flow serves as the maximum for lines, loads and generators alike. It comes in
    // display units: 250 on a base of 100 is stored as 2.5.
    o.MaxLine = o.MaxLoad = o.MaxGen = s.LargestFlow / GetDisplaySBase();
    Repaint(host, *target);
    // The size, density and maxima were changed behind the ribbon's back, so it is asked to
    // refresh after they are all stored.
    if (host.RefreshRibbon) host.RefreshRibbon(0);
    return true;
  }
  // The rest do nothing while the ribbon writes its controls.
  const bool emphasize = Is(name, "dxBarBtnEnableAlphaHighlight");
  const bool filter = Is(name, "dxBarBtnEmphasisFilter");
  const bool custom = Is(name, "dxBarBtnOnelineCustomDetail");
  const bool dynamic = Is(name, "dxBarBtnUseCaseDynamicFormatting");
  if (!emphasize && !filter && !custom && !dynamic) return false;
  if (!target || host.UpdatingRibbon) return true;
  TKyOnelineDisplayOptions& o = target->DisplayOptions();
  if (emphasize) {
    // An event that repeats the current state ends here, which spares applying the detail and
    // repainting again.
    if (down == o.EmphasisOn) return true;
    o.EmphasisOn = down;
    m.Enable("dxBarSpinEditEmphasisAmount", down);
    ApplyDetail(host, *target);
  } else if (filter) {
    // A cancelled filter edit changes nothing. An accepted one also switches emphasis on and
    // brings the button and the amount control to the state that a click on the emphasis button
    // would give. The option is set before the button, so an event reporting that new button state
    // would find nothing left to change.
    if (!target->EditEmphasisFilter()) return true;
    o.EmphasisOn = true;
    m.SetDown("dxBarBtnEnableAlphaHighlight", true);
    m.Enable("dxBarSpinEditEmphasisAmount", true);
    ApplyDetail(host, *target);
  } else if (custom) {
    SetCustomDetail(host, m, *target);
  } else if (down != o.UseCaseDynamicFormatting) {
    o.UseCaseDynamicFormatting = down;
    // The flag is stored in either mode, but the diagram is repainted only in run mode.
    if (target->RunMode()) Repaint(host, *target);
  }
  return true;
}

// Holds its own list and does not read the handlers' tables, so a colour control added to
// kCaseInfoColors is reported here only once it is named here too.
bool IsCustomColorCombo(std::string_view name) {
  static const char* const kCombos[] = {
      "dxBarColorCaseInfoEnterable", "dxBarColorCaseInfoToggleable", "dxBarColorCaseInfoAtLimit",
      "dxBarColorCaseInfoNormal", "dxBarColorCaseInfoNotUsed", "dxBarColorComboBackground",
      "dxBarColorComboHighlightSelectedColor", "dxBarColorCaseInfoHeadingBackground", "dxBarColorCaseInfoDataFill",
      "dxBarColorCaseInfoSpecialExt", "dxBarColorComboOnelinesAnimatedMW", "dxBarColorComboOnelinesAnimatedMvar",
      "dxBarColorComboOnelinesAnimatedPTDF", "dxBarColorComboOnelinesAnimatedPTDFCounterFlow",
      "dxBarColorComboOnelinesAnimatedFault", "dxBarColorComboOnelineGridLineColor",
      "dxBarColorComboOnelinesBackground", "dxBarColorComboPiechartNormalColor", "dxBarColorComboPieChartWarningColor",
      "dxBarColorComboPieChartLimitColor", "dxBarColorComboPieChartBackground"};
  return std::any_of(std::begin(kCombos), std::end(kCombos), [&](const char* n) { return Is(name, n); });
}

// The initial colour comes back both when no dialog is supplied and when the dialog returns no
// choice, so the caller cannot tell a cancel from choosing the same colour again.
std::int32_t ChooseComboColor(std::int32_t initial,
                              const std::function<std::optional<std::int32_t>(std::int32_t)>& dialog) {
  if (!dialog) return initial;
  return dialog(initial).value_or(initial);
}

}  // namespace ky

namespace ky {

// Asks all four handlers instead of keeping another list of names, so a control added to one of
// them is recognised here at once. This works only as long as every handler matches the name first
// and returns true before touching options when the case or target is missing; one that changed
// something earlier would do so on a mere query.
bool IsOptionControl(std::string_view name) {
  // Without a case and a window every handler of the families only answers.
  TKyOptionControlHost idle;
  // Static, so the model is built once and not on every query.
  static TKyRibbonModel untouched;  // the diagram handlers write it only with a window
  return CaseOptionClicked(idle, name, false) || CaseOptionValueChanged(idle, name, -1, u"") ||
         OnelineOptionClicked(idle, untouched, nullptr, name, false) ||
         OnelineOptionValueChanged(idle, untouched, nullptr, name, -1, u"");
}

}  // namespace ky
