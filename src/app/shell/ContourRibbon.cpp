/*
 * Links the ribbon's contour controls to the contour of a oneline window. One function copies the
 * shown contour's settings into the ribbon's snapshot; the setters find the setting by the
 * control's name, store the value and answer what the caller still has to do: nothing, repaint or
 * recalculate. They do not redraw anything themselves. Settings and colour map choice need a
 * contour that is active and has its type information, while the recalculate and remove commands
 * accept one that is not shown.
 */
#include "app/shell/ContourRibbon.h"

#include <cfenv>
#include <cmath>

#include "app/shell/RibbonState.h"
#include "contour/Contour.h"
#include "contour/ContourOptions.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyDataModel.h"
#include "oneline/caseview/KyForm.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kSection = "MainForm";

// The spins' value ranges.
constexpr double kLimitRange = 1e20;

void ShowNoContourMessage() {
  KyMessageDlg(GetMsgText(kSection, "KYS_Msg_NoContourPresentOnSelectedOneline"), KyDlgInformation, KyBtnOK, 0,
               KyResultOK, false);
}

// Without continuous updating a new value is only stored and waits for the next recalculation.
TContourControlEffect AfterWrite(const TContour& contour) {
  if (!contour.GetUpdateContinuously()) return TContourControlEffect::None;
  return TContourControlEffect::Recalculate;
}

// The names run from minimum to maximum, so the result is directly the index into the contour's
// Values. -1 means the control is not a limit, and the caller goes on to the other names.
int LevelOfLimitControl(std::string_view control) {
  static const char* const names[5] = {"dxBarSpinEditContourMinimum", "dxBarSpinEditContourBreakLow",
                                       "dxBarSpinEditContourNominal", "dxBarSpinEditContourBreakHigh",
                                       "dxBarSpinEditContourMaximum"};
  for (int level = 0; level < 5; ++level)
    if (control == names[level]) return level;
  return -1;
}

}  // namespace

int ContourInfluenceOfPercent(double percent) {
  // Halves go to the even neighbour.
  const int previous = std::fegetround();
  // nearbyint follows the thread's current rounding mode, so the mode is set for this one call and
  // then put back. 0 percent gives 1 and 100 gives 51; 1 percent is 1.5 and gives 2, 3 percent is
  // 2.5 and also gives 2.
  std::fesetround(FE_TONEAREST);
  const int influence = static_cast<int>(std::nearbyint(percent / 2.0 + 1.0));
  std::fesetround(previous);
  return influence;
}

// 0 percent gives 100, 50 gives 1050 and 100 gives 2000.
int ContourResolutionOfPercent(double percent) { return static_cast<int>(std::lround(percent * 19.0 + 100.0)); }

TContour* ContourOfWindow(TNWin* window) {
  auto* form = dynamic_cast<TKyForm*>(window);
  return form ? form->Contour() : nullptr;
}

// Callers dereference TypeInfo without a further test, so a contour lacking it must be answered as
// null here.
TContour* ShownContourOfWindow(TNWin* window) {
  TContour* contour = ContourOfWindow(window);
  return contour && contour->Active && contour->TypeInfo ? contour : nullptr;
}

void FillContourSnapshot(TKyRibbonSnapshot& snapshot, TNWin* window) {
  TContour* any = ContourOfWindow(window);
  // Set before the early return below, because it also holds for a contour that is present but not
  // active.
  snapshot.ContourHasMapAndSettings = any && any->TypeInfo;
  const TContour* contour = ShownContourOfWindow(window);
  if (!contour) return;
  const TContourTypeInfo& type = *contour->TypeInfo;
  TKyContourValues values;
  // Limits[0] takes level 4 and Limits[4] level 0, the reverse of the level order the setter uses.
  for (int i = 0; i < 5; ++i) {
    // The controls go from the maximum down.
    values.Limits[static_cast<std::size_t>(i)] = type.Values[static_cast<std::size_t>(4 - i)];
    values.LimitUsed[static_cast<std::size_t>(i)] = contour->ColorMap.GetUseLevel(4 - i);
  }
  // These are the stored units, not the percentages of the controls: a brightness entered as 40 is
  // 0.4 here.
  values.Brightness = type.Brightness;
  values.Resolution = type.Resolution;
  values.Influence = type.InfluenceRegion;
  // This is an environment option of the program, not a setting of the contour.
  values.SaveWithOneline = TTesEnvironmentOptions::getSaveContour();
  values.ContinuouslyUpdate = type.UpdateContinuously;
  values.DrawKey = type.DrawColorKey;
  values.IgnoreAbove = type.IgnoreAbove;
  values.IgnoreBelow = type.IgnoreBelow;
  values.UseAbsValue = type.UseAbsValue;
  values.ReverseColors = type.ReverseColors;
  values.KindOfValue = type.KindOfValue;
  values.DataPointsPerLine = type.DataPointsPerLine;
  snapshot.Contour = values;
}

TContourControlEffect SetContourControlValue(TNWin* window, std::string_view control, double value) {
  TContour* contour = ShownContourOfWindow(window);
  // NaN would pass through std::clamp unchanged and has no defined conversion to an integer, so it
  // is refused before any branch.
  if (!contour || !std::isfinite(value)) return TContourControlEffect::None;
  TContourTypeInfo& type = *contour->TypeInfo;
  if (const int level = LevelOfLimitControl(control); level >= 0) {
    // The bound lies well inside the range of a float, so the narrowing stays finite.
    type.Values[static_cast<std::size_t>(level)] = static_cast<float>(std::clamp(value, -kLimitRange, kLimitRange));
  } else if (control == "dxBarComboContourKindOfValue") {
    // A choice out of range is refused, not moved to the nearest one.
    if (value < 0 || value > 2) return TContourControlEffect::None;
    type.KindOfValue = static_cast<std::uint8_t>(value);
  } else if (control == "dxBarSpinEditContourDataPointsPerLine") {
    // Rounded first, then held to the range: 0.4 gives 1 and 12.5 gives 13.
    type.DataPointsPerLine = static_cast<std::uint8_t>(std::clamp(std::lround(value), 1L, 50L));
  } else if (control == "dxBarSpinEditContourBrightness") {
    // 40 becomes 0.4; 95 is held at 80 and becomes 0.8.
    const float brightness = static_cast<float>(std::clamp(value, -80.0, 80.0) / 100.0);
    type.Brightness = brightness;
    // The snapshot reads the type information and the colour map has its own setter, so both must
    // be given the value.
    contour->ColorMap.SetBrightness(brightness);
  } else if (control == "dxBarSpinEditContourResolution") {
    type.Resolution = ContourResolutionOfPercent(std::clamp(value, 0.0, 100.0));
  } else if (control == "dxBarSpinEditContourInfluence") {
    // The clamp keeps the result between 1 and 51, which fits the byte.
    type.InfluenceRegion = static_cast<std::uint8_t>(ContourInfluenceOfPercent(std::clamp(value, 0.0, 100.0)));
  } else {
    return TContourControlEffect::None;
  }
  return AfterWrite(*contour);
}

TContourControlEffect SetContourControlDown(TNWin* window, std::string_view control, bool down) {
  // Handled apart from the rest since it writes no contour setting, so nothing needs redrawing; it
  // still takes effect only while a contour is shown.
  if (control == "dxBarBtnContourSaveWithOneline") {
    if (ShownContourOfWindow(window)) TTesEnvironmentOptions::setSaveContour(down);
    return TContourControlEffect::None;
  }
  TContour* contour = ShownContourOfWindow(window);
  if (!contour) return TContourControlEffect::None;
  TContourTypeInfo& type = *contour->TypeInfo;
  if (control == "dxBarBtnContourIgnoreAbove") {
    type.IgnoreAbove = down;
  } else if (control == "dxBarBtnContourIgnoreBelow") {
    type.IgnoreBelow = down;
  } else if (control == "dxBarBtnContourUseAbsVal") {
    type.UseAbsValue = down;
  } else if (control == "dxBarBtnContourReverseColorMap") {
    type.ReverseColors = down;
    contour->ColorMap.SetReverseColors(down);
  } else if (control == "dxBarBtnContourContinuouslyUpdate") {
    type.UpdateContinuously = down;
  } else if (control == "dxBarBtnContourDrawKey") {
    type.DrawColorKey = down;
    // The key needs only a new painting, whether or not the contour updates continuously, so
    // AfterWrite is passed by.
    return TContourControlEffect::Repaint;
  } else {
    return TContourControlEffect::None;
  }
  return AfterWrite(*contour);
}

bool RecalculateContourCommand(TNWin* window) {
  TContour* contour = ContourOfWindow(window);
  if (!contour) {
    ShowNoContourMessage();
    return false;
  }
  RecalculateContour(*contour);
  // Read after the recalculation, so the form follows the state that leaves behind.
  if (auto* form = dynamic_cast<TKyForm*>(window)) form->ContourShown = contour->Active;
  return true;
}

bool RemoveContourCommand(TNWin* window) {
  TContour* contour = ContourOfWindow(window);
  if (!contour) {
    ShowNoContourMessage();
    return false;
  }
  // Only the flags are cleared; the contour and its settings are not freed here.
  contour->Active = false;
  if (auto* form = dynamic_cast<TKyForm*>(window)) form->ContourShown = false;
  return true;
}

std::vector<std::u16string> ContourColorMapEntries(TNWin* window, int& selected) {
  selected = -1;
  std::vector<std::u16string> entries;
  TContour* contour = ShownContourOfWindow(window);
  auto* form = dynamic_cast<TKyForm*>(window);
  auto* model = form ? dynamic_cast<TKyDataModel*>(form->CaseModelReference()) : nullptr;
  if (!contour || !model) {
    // The list then holds this one text, and selected stays -1.
    entries.push_back(GetBmcText(kSection, "KYS_Cap_NoContourPresent"));
    return entries;
  }
  const std::string current(TrimBlankView(contour->TypeInfo->ColorMapName));
  for (const std::string& name : ContourColorMapNames(model)) {
    // The size before the push is the index this name will get. Blanks around the names do not
    // matter, letter case does, and the first match wins.
    if (selected < 0 && TrimBlankView(name) == current) selected = static_cast<int>(entries.size());
    entries.push_back(UTF8ToWide(name));
  }
  return entries;
}

TContourControlEffect ChooseContourColorMapEntry(TNWin* window, std::string_view name) {
  TContour* contour = ShownContourOfWindow(window);
  auto* form = dynamic_cast<TKyForm*>(window);
  auto* model = form ? dynamic_cast<TKyDataModel*>(form->CaseModelReference()) : nullptr;
  if (!contour || !model || !ChooseContourColorMap(*contour, model, name)) return TContourControlEffect::None;
  // Unlike the value setters, a new colour map asks for at least a repaint even without continuous
  // updating.
  return contour->GetUpdateContinuously() ? TContourControlEffect::Recalculate : TContourControlEffect::Repaint;
}

}  // namespace ky
