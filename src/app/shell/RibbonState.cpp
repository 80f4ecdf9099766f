/*
 * Works out the state of the ribbon commands from one snapshot and writes it into the ribbon model
 * by item name. SetUpRibbon settles tabs, categories and visibility, passes the hidden commands on
 * as withheld, and ends in a full refresh. UpdateRibbonState picks by section number either that
 * full refresh or one small rule, and FullRefresh calls several of the same small rules itself.
 * The order of writes matters: a category-wide call is followed by the single items that have a
 * narrower condition. No state is kept here between calls; it lives in the model, and a hook that
 * is not set is skipped.
 */
#include "app/shell/RibbonState.h"

#include <charconv>
#include <cmath>
#include <string>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "ui/EditionCommands.h"

namespace ky {

namespace {

// Aligning needs something to align with, so SelectionRules enables these from two selected
// objects up.
constexpr const char* kItemsAlign[] = {
    "dxBarButtonAlignLeftEdges", "dxBarButtonAlignHorizontalCenters", "dxBarButtonAlignSpaceEquallyHorizontally",
    "dxBarButtonAlignRightEdges", "dxBarButtonAlignTops", "dxBarButtonAlignVerticalCenters",
    "dxBarButtonAlignSpaceEquallyVertically", "dxBarButtonAlignBottoms", "dxBarButtonAlignmentDialog",
    "dxBarSubItemAlignment"};
// One selected object is enough for these, unlike the alignment items above.
constexpr const char* kItemsOfSelection[] = {
    "SelectionFont1", "Selection1", "SelectionAppearance", "dxBarButtonFormatObjects", "dxBarButtonFormatField",
    "dxBarBtnLevelLayer", "dxBarBtnSetSelectedField", "dxBarBtnCopyFormat", "SendtoBack2", "BringtoFront2"};

// The contour limit spin edits, from the maximum down to the minimum.
constexpr const char* kContourLimits[] = {"dxBarSpinEditContourMaximum", "dxBarSpinEditContourBreakHigh",
                                          "dxBarSpinEditContourNominal", "dxBarSpinEditContourBreakLow",
                                          "dxBarSpinEditContourMinimum"};

// A number to Digits significant digits, as short text ("12.35", "100").
std::u16string SignificantText(double value, int digits) {
  // Rounding comes first because to_chars in fixed form without a precision writes the shortest
  // text that reads back as the same double. So 12.3456 at 4 digits becomes 12.35 and prints as
  // "12.35", while 100 prints as "100" with no trailing zeros and no exponent.
  const double rounded = RoundToSignificantDigits(digits, value);
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed);
  return UTF8ToWide(std::string(buffer, end.ptr));
}

// The two flags let FullRefresh run the halves separately, because it enables the whole "Insert"
// category between them. The partial refresh for a changed selection (section 3) sets both flags
// and touches no category.
void SelectionRules(TKyRibbonModel& m, const TKyRibbonSnapshot& s, bool insertRules, bool nonInsertRules) {
  const bool nonEmpty = s.HasActiveOneline && s.SelectionCount > 0;
  const bool single = s.HasActiveOneline && s.SelectionCount == 1;
  if (nonInsertRules) {
    for (const char* name : {"Delete1", "Cut1", "Copy1"}) m.Enable(name, nonEmpty);
    // An answer in GroupAllowed wins outright, even over the count. Only when it is empty does the
    // plain test apply: an active oneline with two or more objects selected.
    const bool group = s.GroupAllowed.value_or(s.HasActiveOneline && s.SelectionCount >= 2);
    m.Enable("dxBarBtnGroup", group);
    // The hint is written both ways, so a refusal shown for an earlier selection is cleared once
    // grouping is possible again.
    m.SetHint("dxBarBtnGroup", group ? std::u16string() : s.GroupRefusal);
    const bool ungroup = single && s.SelectionSingleIsGroup;
    // Regrouping works from the remembered members, so it does not depend on what is selected now.
    const bool regroup = s.HasActiveOneline && s.RemembersUngroupedMembers;
    m.Enable("dxBarBtnUngroup", ungroup);
    m.Enable("dxBarBtnRegroup", regroup);
    // The parent submenu is usable as soon as one of its three commands is. Its hint is cleared
    // only in that case; otherwise the hint it already has stays.
    const bool grouping = group || ungroup || regroup;
    m.Enable("dxBarSubItemFormatGrouping", grouping);
    if (grouping) m.SetHint("dxBarSubItemFormatGrouping", {});
    for (const char* name : kItemsAlign) m.Enable(name, s.HasActiveOneline && s.SelectionCount > 1);
    for (const char* name : kItemsOfSelection) m.Enable(name, nonEmpty);
    // Pasting a format needs both a target and a format copied earlier.
    m.Enable("dxBarBtnPasteFormat", nonEmpty && s.FormatCopyHeld);
  }
  if (insertRules) {
    m.Enable("dxBarBtnInsertFieldsAroundSelection", nonEmpty);
    m.Enable("dxBarBtnConvertACLinetoBackLine", s.IsCaseOneline && nonEmpty && s.SelectionHasACLine);
    const bool objectsOnly = s.IsCaseOneline && single && s.SelectionSingleIsBusSubAreaZone;
    // plusLines can hold only when objectsOnly does, so the parent item below in effect follows
    // objectsOnly. One selected object with SelectionHasBusOrSubstation false enables the first
    // command but neither of the "PlusLines" ones.
    const bool plusLines = objectsOnly && s.SelectionHasBusOrSubstation;
    m.Enable("dxBarButtonInsertConnectedObjects", objectsOnly);
    m.Enable("dxBarButtonInsertConnectedObjectsPlusLines", plusLines);
    m.Enable("dxBarButtonInsertConnectedObjectsPlusLinesShunts", plusLines);
    m.Enable("dxBarButtonInsertConnected", objectsOnly || plusLines);
  }
}

// Key and Caption are alternatives: a key is looked up as a caption text, and an empty key means
// the undo entry's own caption is used as it stands, which may itself be empty.
void UndoRule(TKyRibbonModel& m, const TKyRibbonSnapshot& s) {
  const TKyUndoCaption undo = UndoCaptionOf(s.Undo);
  m.Enable("Undo", undo.Enabled);
  m.SetCaption("Undo", undo.Key.empty() ? undo.Caption : RibbonCaption(undo.Key.c_str()));
}

// Section 4 rewrites just the zoom text, so a zoom change does not have to pass through all of
// OnelineOptionRule. Without an active oneline or its options the old text stays.
void ZoomRule(TKyRibbonModel& m, const TKyRibbonSnapshot& s) {
  if (s.HasActiveOneline && s.OnelineOptions) m.SetText("dxBarComboZoomLevel", ZoomLevelText(s.OnelineOptions->Zoom));
}

// Converts the stored options into the units and indexes the controls show. The caller must have
// checked that the options are present. Most numbers go through five(), which limits them to 5
// significant digits.
void OnelineOptionRule(TKyRibbonModel& m, const TKyOnelineOptionValues& o) {
  const auto five = [](double v) { return SignificantText(v, 5); };
  m.SetText("dxBarComboZoomLevel", ZoomLevelText(o.Zoom));
  m.SetText("dxBarSpinEditOnelineGridSpacingX", five(o.GridSpacingX));
  m.SetText("dxBarSpinEditOnelineGridSpacingY", five(o.GridSpacingY));
  m.SetText("dxBarSpinEditOnelineAnimatedDensity", five(o.AnimatedDensity));
  m.SetText("dxBarSpinEditOnelineAnimatedSize", five(o.AnimatedSize));
  m.SetText("dxBarSpinEditOnelinesAnimatedMaxZoomResize", five(o.AnimatedMaxZoomResize));
  m.SetText("dxBarSpinEditOnelinesGenAngleChange", five(o.GenAngleChange));
  // Stored as a fraction and shown as a percentage: 0.2 becomes "20".
  m.SetText("dxBarSpinEditOnelineThumbNailSize", five(o.ThumbnailSize * 100.0));
  m.SetText("dxBarSpinEditOnelineThumbNailZoomoutDivide", five(o.ThumbnailZoomOutDivide));
  m.SetText("dxBarSpinEditOnelineThumbNailZoomoutSpecify", five(o.ThumbnailZoomLevel));
  // The divisor and the zoom level are two views of one setting, and the type says which of them
  // the user edits. The other is disabled and shows the value derived from the current zoom. With
  // zoom 0.5 and a specified level of 25, the divisor shown is 0.5 * 100 / 25 = 2.
  if (o.ThumbnailZoomOutType == 1) {
    m.Enable("dxBarSpinEditOnelineThumbNailZoomoutDivide", false);
    m.Enable("dxBarSpinEditOnelineThumbNailZoomoutSpecify", true);
    // A level of 0 cannot be divided by, so the stored divisor written above stays on show.
    if (o.ThumbnailZoomLevel != 0)
      m.SetText("dxBarSpinEditOnelineThumbNailZoomoutDivide", five(o.Zoom * 100.0 / o.ThumbnailZoomLevel));
  } else {
    m.Enable("dxBarSpinEditOnelineThumbNailZoomoutDivide", true);
    m.Enable("dxBarSpinEditOnelineThumbNailZoomoutSpecify", false);
    // The same relation the other way round: zoom 0.5 and a divisor of 2 show a level of 25. With
    // a divisor of 0 the stored level stays.
    if (o.ThumbnailZoomOutDivide != 0)
      m.SetText("dxBarSpinEditOnelineThumbNailZoomoutSpecify", five(o.Zoom * 100.0 / o.ThumbnailZoomOutDivide));
  }
  m.SetDown("dxBarButtonOnelineThumbNailFollowsMouse", o.ThumbnailFollowsMouse);
  m.Enable("dxBarButtonOnelineThumbNailFollowsMouse", o.ThumbnailZoomOutDivide < 1);
  m.SetText("dxBarColorComboOnelinesThumbNailBackground", UTF8ToWide(std::to_string(o.ThumbnailBackground)));
  // A separate background colour can be chosen only while the default colour button is up.
  m.Enable("dxBarColorComboOnelinesThumbNailBackground", !o.ThumbnailSameBackground);
  m.SetDown("dxBarButtonOnelineThumbNailDefaultColor", o.ThumbnailSameBackground);
  // Flow type 20 has its place at index 5 of the combo; the other types are used as the index
  // unchanged.
  m.SetItemIndex("dxBarComboOnelinesFlowType", o.FlowType == 20 ? 5 : o.FlowType);
  m.SetDown("dxBarBtnOnelineAnimatedShow", o.AnimatedState > 0);
  m.SetText("dxBarSpinEditOnelinesAnimatedMaxLine", five(o.MaxLine));
  m.SetText("dxBarSpinEditOnelinesAnimatedMaxLoad", five(o.MaxLoad));
  m.SetText("dxBarSpinEditOnelinesAnimatedMaxGen", five(o.MaxGen));
  // Symbols count from 1 and combo indexes from 0, so symbol 1 selects the first entry.
  m.SetItemIndex("dxBarComboOnelinesAnimatedSymbol", o.AnimatedSymbol - 1);
  // A stored rate of 0.35 is shown as 100, so 0.7 reads 200.
  m.SetText("dxBarSpinEditOnelinesAnimatedRate", five(o.AnimatedRate / 0.35 * 100.0));
  m.SetText("dxBarSpinEditEmphasisAmount", UTF8ToWide(std::to_string(EmphasisPercent(o.EmphasisAmount))));
  m.Enable("dxBarSpinEditEmphasisAmount", o.EmphasizeOn);
  m.SetDown("dxBarBtnEnableAlphaHighlight", o.EmphasizeOn);
  // Custom detail takes index 3 whatever DisplayDetail holds.
  m.SetItemIndex("dxBarComboOnelineDisplayDetail", o.CustomDetail ? 3 : o.DisplayDetail);
  m.SetText("dxBarSpinEditPieChartMaxZoomResize", five(o.PieMaxZoomResize * 100.0));
  m.SetText("dxBarSpinEditPieChartTextSize", five(o.PieFontSize));
  // Only bit 0 counts: a value of 3 shows the button down, a value of 2 shows it up.
  m.SetDown("dxBarBtnPieChartShowMax", (o.UseLimitingFlow & 1) != 0);
}

// Writes the texts, toggles and limit states of a contour that is shown. kContourLimits, Limits
// and LimitUsed share one order, from maximum to minimum, and are walked with one index, so a
// change to the order or the count of 5 must be made in all three and in ContourLimitRule.
void ContourRule(TKyRibbonModel& m, const TKyContourValues& c) {
  for (std::size_t i = 0; i < 5; ++i) {
    m.SetText(kContourLimits[i], SignificantText(c.Limits[i], 7));
    m.Enable(kContourLimits[i], c.LimitUsed[i]);
  }
  // Brightness, resolution and influence are stored on other scales than the ones shown; the
  // Contour...Shown functions below convert them.
  m.SetText("dxBarSpinEditContourBrightness", UTF8ToWide(std::to_string(ContourBrightnessShown(c.Brightness))));
  m.SetText("dxBarSpinEditContourResolution", UTF8ToWide(std::to_string(ContourResolutionShown(c.Resolution))));
  m.SetText("dxBarSpinEditContourInfluence", SignificantText(ContourInfluenceShown(c.Influence), 7));
  m.SetDown("dxBarBtnContourSaveWithOneline", c.SaveWithOneline);
  m.SetDown("dxBarBtnContourContinuouslyUpdate", c.ContinuouslyUpdate);
  m.SetDown("dxBarBtnContourDrawKey", c.DrawKey);
  m.SetDown("dxBarBtnContourIgnoreAbove", c.IgnoreAbove);
  m.SetDown("dxBarBtnContourIgnoreBelow", c.IgnoreBelow);
  m.SetDown("dxBarBtnContourUseAbsVal", c.UseAbsValue);
  m.SetDown("dxBarBtnContourReverseColorMap", c.ReverseColors);
  m.SetItemIndex("dxBarComboContourKindOfValue", c.KindOfValue);
  m.SetText("dxBarSpinEditContourDataPointsPerLine", UTF8ToWide(std::to_string(c.DataPointsPerLine)));
}

// Refreshes only which limits can be edited (section 6) and leaves the texts in the spin edits as
// they are.
void ContourLimitRule(TKyRibbonModel& m, const TKyContourValues& c) {
  for (std::size_t i = 0; i < 5; ++i) m.Enable(kContourLimits[i], c.LimitUsed[i]);
}

// The bar is hidden in each case; the category is enabled only in Run mode with a case open. Both
// early returns skip the hooks, so TrainingRule with section 8 and TimeStepStatus can rely on
// those two conditions.
void TimeStepRule(TKyRibbonModel& m, const TKyRibbonSnapshot& s, const TKyRibbonHooks& hooks) {
  m.SetBarVisible("dxBarTimeStepSimulation", false);
  if (s.Mode != 1) {
    m.EnableCategory("Time Step Simulation", false);
    return;
  }
  m.EnableCategory("Time Step Simulation", s.CaseOpen);
  if (!s.CaseOpen) {
    m.Enable("dxbbtnTimeForm", false);
    return;
  }
  // Runs after the category has been enabled, so that the hook can still narrow single items.
  if (hooks.TrainingRule) hooks.TrainingRule(m, s, 8);
  if (hooks.TimeStepStatus) hooks.TimeStepStatus();
}

// Rewrites the model from the snapshot in numbered steps. Steps may overwrite what an earlier step
// wrote, so moving one can change the result.
void FullRefresh(TKyRibbonModel& m, const TKyRibbonSnapshot& s, const TKyRibbonHooks& hooks) {
  const bool edit = s.Mode == 0;
  const bool oneline = s.HasActiveOneline;
  // 1.
  m.EnableCategory("Case Information", s.CaseOpen);
  m.Enable("IslandRecords1", s.CaseOpen && !edit);  // the islands of the case open, in Run mode
  m.EnableCategory("Case Info Modify", false);
  // 2 and 3.
  if (edit && oneline) {
    // In edit mode with a oneline, "Edit" and "Format" are not enabled as whole categories; their
    // items are set one by one. The else branch does switch both categories off, so an item added
    // to them needs its own line here to come back on.
    for (const char* name : {"SelectAll1", "SelectbyCriteria1", "dxBarBtnSelectRegion", "dxBarIComboSelectRegion",
                             "dxBarBtnSelectRectangle", "dxBarBtnSelectPolygon", "dxBarBtnSelectEllipse",
                             "dxBarIComboSelectMode"})
      m.Enable(name, true);
    // Tag is 1 only while the index is written here and returns to 0 right after. Keep the three
    // steps together, so that the mark covers exactly this write.
    if (TKyRibbonModel::TItemState* region = m.Item("dxBarIComboSelectRegion")) region->Tag = 1;
    // A shape other than 1 or 2 falls back to the first entry.
    m.SetItemIndex("dxBarIComboSelectRegion", s.RegionShape == 1 || s.RegionShape == 2 ? s.RegionShape : 0);
    if (TKyRibbonModel::TItemState* region = m.Item("dxBarIComboSelectRegion")) region->Tag = 0;
    m.SetItemIndex("dxBarIComboSelectMode", s.SelectInsideWindow ? 0 : 1);
    m.Enable("Paste1", s.PasteAvailable);
    m.Enable("PasteSpecial", s.PasteAvailable);
    SelectionRules(m, s, false, true);
    m.EnableCategory("Insert", true);
    // Must follow the category call above: the insert commands that depend on the selection are
    // narrowed after the whole category was enabled.
    SelectionRules(m, s, true, false);
    UndoRule(m, s);
  } else {
    m.EnableCategory("Edit", false);
    m.EnableCategory("Format", false);
    m.EnableCategory("Insert", false);
  }
  // 4. File commands.
  for (const char* name : {"NewCase1", "OpenSImulationCase1", "mnuOpenProject", "LoadAuxFile"}) m.Enable(name, true);
  for (const char* name : {"SaveCase1", "SaveAs1", "OpenOneline1", "NewOneline1", "mnuMakeArchive", "SaveYBusorJacobian1"})
    m.Enable(name, s.CaseOpen);
  for (const char* name : {"dxBarBtnLoadDisplayAuxiliary", "Print1", "PrinterSetup1", "SaveOneline1", "SaveOnelineAs1",
                           "mnuExportOneLine"})
    m.Enable(name, oneline);
  // 5.
  m.Enable("CloseOneline1", s.ActiveIsCaseOneline || s.ActiveIsGridContainer);
  // With neither kind of window active the command is disabled and its caption is left as it was.
  if (s.ActiveIsCaseOneline) m.SetCaption("CloseOneline1", RibbonCaption("KYS_Cap_CloseOneline"));
  else if (s.ActiveIsGridContainer) m.SetCaption("CloseOneline1", RibbonCaption("KYS_Cap_CloseCaseInfo"));
  // 6.
  m.EnableCategory("Onelines", oneline);
  // These two need edit mode as well as a oneline, so they are set after the category, which asks
  // for a oneline alone.
  m.Enable("ShowSelectedOneLineObjects1", edit && oneline);
  m.Enable("mnuRefreshAnchors", edit && oneline);
  m.Enable("RenumberBuses1", edit);
  m.Enable("dxBarBtnRenumberAreasZonesSubs", edit);
  m.Enable("mnuMakeMovie", false);
  // 7.
  if (oneline && s.OnelineOptions) OnelineOptionRule(m, *s.OnelineOptions);
  // 8.
  m.EnableCategory("Options", s.CaseOpen);
  m.EnableCategory("Tools", s.CaseOpen);
  // With no case open the two category calls are all that happens; buttons and captions keep their
  // last values.
  if (s.CaseOpen) {
    m.Enable("dxBarbtnRestoreReference", s.HasReferenceState);
    m.Enable("OnelineOptions1", oneline);
    for (const char* name : {"DifferenceFlows1", "dxBarButtonSetPresentAsBaseCase", "dxBarSubItemDifferenceFlows"})
      m.Enable(name, true);
    for (const char* name : {"StructDiff1", "dxBarButtonClearBaseCase", "dxBarBtnPresentCase", "dxBarBtnBaseCase",
                             "dxBarBtnDifferenceCase", "dxBarComboDiffFlowsKeyType"})
      m.Enable(name, s.BaseCaseStored);
    // Without a stored base case there is nothing to switch to, so "present" is shown whatever
    // DisplayedCase says. The three buttons then behave as one choice: DisplayedCase 2 with a base
    // case presses only the difference button.
    const int shown = s.BaseCaseStored ? s.DisplayedCase : 0;
    m.SetDown("dxBarBtnPresentCase", shown == 0);
    m.SetDown("dxBarBtnBaseCase", shown == 1);
    m.SetDown("dxBarBtnDifferenceCase", shown == 2);
    if (s.BaseCaseStored) m.SetItemIndex("dxBarComboDiffFlowsKeyType", s.BaseCaseKeyType);
    m.Enable("dxBarButtonConvertXYtoLL", oneline);
    m.Enable("dxBarBtnDynamicFormattingPS", true);
    m.Enable("dxBarBtnDynamicFormattingOneline", oneline && !s.IsGeneratedOneline);
    m.SetDown("dxBarBtnUseCaseDynamicFormatting", oneline && s.UsesCaseDynamicFormatting);
    m.Enable("BusViewOneLine1", s.BusCount > 0);
    m.Enable("SubstationViewOneline1", s.SubstationCount > 0);
    // The entries are filled in only while the combo does not yet hold its two, and before the
    // index is set further down.
    if (TKyRibbonModel::TItemState* view = m.Item("dxBarCombo3DView"); view && view->Items.size() != 2)
      view->Items = {RibbonCaption("KYS_Cap_2DView"), RibbonCaption("KYS_Cap_3DView")};
    // An ampersand marks the access key in a menu caption but would appear as a plain character in
    // a list entry, so it is removed here. The button below uses the same captions with the mark
    // left in.
    if (TKyRibbonModel::TItemState* view = m.Item("dxBarCombo3DView"))
      for (std::u16string& text : view->Items) std::erase(text, u'&');
    const bool supports3D = oneline && s.IsCaseOneline && !s.IsGeneratedOneline;
    m.Enable("N3DView", supports3D);
    m.Enable("dxBarCombo3DView", supports3D);
    const bool draws3D = supports3D && s.Draws3D;
    // The button names the view a click leads to, while the combo names the current one. When 3D
    // is drawn the button reads "2D" and the combo stands at index 1, its 3D entry.
    m.SetCaption("N3DView", RibbonCaption(draws3D ? "KYS_Cap_2DView" : "KYS_Cap_3DView"));
    m.SetItemIndex("dxBarCombo3DView", draws3D ? 1 : 0);
  }
  // 9. Macros.
  for (const char* name : {"dxBarSubMacros", "dxBarBtnStartRecording", "dxBarBtnStopRecording"}) {
    m.Enable(name, false);
    m.SetVisible(name, 0);
  }
  // 10.
  m.EnableCategory("Program", !edit || !s.CurrentObjectDrawing);
  // 11. Solution commands.
  if (!edit) {
    m.EnableCategory("Simulation", s.CaseOpen);
    m.Enable("mnuSwitchToEditMode", true);
    m.Enable("mnuSwitchToRunMode", false);
    const bool realTime = s.Mode == 2;
    m.SetCaption("Play1", RibbonCaption(realTime ? "KYS_Cap_StartAnimation" : "KYS_Cap_SolveAndAnimate"));
    m.SetCaption("Pause1", RibbonCaption(realTime ? "KYS_Cap_StopAnimation" : "KYS_Cap_StopSolutionAnimation"));
    if (s.CaseOpen) {
      // Play and Pause are never both enabled, but both can be off: after a failed step the
      // animation is stopped and PlayEnabled is false.
      m.Enable("Play1", s.AnimationStopped && s.PlayEnabled);
      m.Enable("Pause1", !s.AnimationStopped);
      m.Enable("SingleSolution1", s.AnimationState == 0);
    }
    m.Enable("mnuLastSystemState", s.CaseOpen && s.RestoreStateEnabled);
    m.Enable("mnuRestoreLastSolution", s.CaseOpen && s.RestoreSolutionEnabled);
  } else {
    m.EnableCategory("Simulation", false);
    // A single solution can also be asked for in edit mode, so this item is set after the category
    // was switched off.
    m.Enable("SingleSolution1", s.CaseOpen);
    m.Enable("mnuSwitchToRunMode", s.CaseOpen);
    m.Enable("mnuSwitchToEditMode", false);
  }
  // 12 and 13.
  m.EnableCategory("Case Info Options", s.CaseOpen);
  m.EnableCategory("Power Flow Options", s.CaseOpen);
  if (s.CaseOpen && hooks.CaseOptionControls) hooks.CaseOptionControls(m, s);
  // Written after the hook, so the snapshot's value is the one that stands.
  if (s.CaseOpen) m.SetDown("dxBarBtnUseDCApprox", s.UseDCApprox);
  // 14. Contouring.
  const bool contourShown = oneline && s.Contour.has_value();
  m.EnableCategory("Contouring", contourShown);
  m.Enable("dxBarSubItemContouring", oneline);
  m.Enable("Contouring1", oneline);
  // Needs a map and settings, not a contour on show, so it can be enabled although the category
  // above was just disabled.
  if (oneline && s.ContourHasMapAndSettings) m.Enable("dxBarBtnRecalculateContour", true);
  if (contourShown) ContourRule(m, *s.Contour);
  // 15. Analyses.
  const bool analysis = s.CaseOpen && !edit;
  m.EnableCategory("LP OPF", analysis);
  m.Enable("LPRestoreLast", analysis && s.HasSavedOPFControls);
  m.Enable("SCOPF", analysis);
  m.EnableCategory("PV and QV Curves", analysis);
  m.Enable("TransferAnalysis1", analysis);
  // The category follows the case alone, so its items stay usable in edit mode; only the large
  // button also asks for analysis.
  m.EnableCategory("Transient Stability", s.CaseOpen);
  m.Enable("dxBarLargeButtonTransientStability", analysis);
  // 16.
  m.EnableCategory("State Estimator", false);
  m.EnableCategory("OPF", false);
  m.EnableCategory("Resource Analysis", false);
  m.Enable("ConnStatus", false);
  // 17. Topology processing.
  if (s.CaseOpen)
    if (TKyRibbonModel::TItemState* actOn = m.Item("dxBarComboTPActOn"); actOn && actOn->Items.size() != 2)
      actOn->Items = {RibbonCaption("KYS_Cap_ToggleToViewFullCase"), RibbonCaption("KYS_Cap_ToggleToViewConsolidatedCase")};
  // Run mode only; Real-Time does not count here, unlike in the analyses above.
  m.EnableCategory("Topology Processing", s.Mode == 1 && s.CaseOpen);
  m.Enable("mnuStudyMode", s.CaseOpen);
  if (hooks.TopologyStatus) hooks.TopologyStatus(m, s);
  // 18 and 19.
  TimeStepRule(m, s, hooks);
  // In Run mode with a case open this is the hook's second call: TimeStepRule has already called
  // it with section 8. The hook must therefore give the same result when repeated.
  if (hooks.TrainingRule) hooks.TrainingRule(m, s, 0);
  // 20.
  if (hooks.StatusBar) hooks.StatusBar();
  // 21 to 23.
  m.Enable("dxBarToggleFullScreen", !edit && oneline);
  // The caption names the window style a click switches to, not the present one.
  m.SetCaption("dxBarFloatingWindows",
               RibbonCaption(s.FreeFloatingWindows ? "KYS_Cap_SwitchToStandardContainer" : "KYS_Cap_SwitchToFreeFloating"));
  m.Enable("dxBarButtonResetFormStyleToContained", !s.FreeFloatingWindows);
  m.SetVisible("dxBarButtonBusHubs", 0);
  m.SetVisible("dxBarButtonTransmissionCorridorAnalysis", 0);
}

}  // namespace

std::u16string RibbonCaption(const char* key) { return GetBmcText("MainForm", key); }

// Decides the undo item's state without touching the model. An empty or absent stack disables it;
// the memory message appears only when a stack exists and its limit is 0. Otherwise the entry's
// own caption comes before the text for its kind, and an unknown kind gives an enabled item with
// no text.
TKyUndoCaption UndoCaptionOf(const TKyUndoSnapshot& undo) {
  TKyUndoCaption result;
  if (!undo.HasStack || undo.Empty) {
    result.Key = undo.HasStack && undo.MemoryLimitMB == 0 ? "KYS_Cap_CantUndoBecauseMemory" : "KYS_Cap_CantUndo";
    return result;
  }
  result.Enabled = true;
  if (!undo.TopCaption.empty()) {
    result.Caption = undo.TopCaption;
    return result;
  }
  switch (undo.TopKind) {
    case 0: result.Key = "KYS_Cap_CantUndo"; break;
    case 1: result.Key = "KYS_Cap_UndoOnelineDeletion"; break;
    case 2: result.Key = "KYS_Cap_UndoOnelineAddition"; break;
    case 3: result.Key = "KYS_Cap_UndoOnelineFormatting"; break;
    default: break;
  }
  return result;
}

// A zoom of 1 gives "100%".
std::u16string ZoomLevelText(double zoom) { return SignificantText(zoom * 100.0, 4) + u"%"; }

// The division is done in floating point: 128 / 255.0 * 100 is about 50.2 and gives 50, whereas
// integer division would give 0 for all amounts below 255.
int EmphasisPercent(int amount) { return RoundHalfEvenToInt32(amount / 255.0 * 100.0); }

// Maps 100 to 0 and 2000 to 100; 1050 gives 950 / 19 = 50.
int ContourResolutionShown(double resolution) { return static_cast<int>(std::lround((resolution - 100.0) / 19.0)); }

// Not rounded here, so half steps survive: 1.25 gives 0.5. The caller limits the digits.
double ContourInfluenceShown(double influence) { return (influence - 1.0) * 2.0; }

// lround takes halves away from zero, so 0.125 gives 13.
int ContourBrightnessShown(double brightness) { return static_cast<int>(std::lround(brightness * 100.0)); }

// Sections 3 to 10 each refresh one area and leave the rest of the model alone. A number not
// listed, negative ones included, ends in the full refresh.
void UpdateRibbonState(TKyRibbonModel& model, int section, const TKyRibbonSnapshot& snapshot, const TKyRibbonHooks& hooks) {
  if (snapshot.Closing) return;
  switch (section) {
    case 1:
    case 2:
      return;
    case 3:
      SelectionRules(model, snapshot, true, true);
      return;
    case 4:
      ZoomRule(model, snapshot);
      return;
    case 5:
      model.EnableCategory("Case Info Options", snapshot.CaseOpen);
      if (snapshot.CaseOpen && hooks.CaseOptionControls) hooks.CaseOptionControls(model, snapshot);
      return;
    case 6:
      if (snapshot.HasActiveOneline && snapshot.Contour) ContourLimitRule(model, *snapshot.Contour);
      return;
    case 7:
      if (hooks.TopologyStatus) hooks.TopologyStatus(model, snapshot);
      return;
    case 8:
      TimeStepRule(model, snapshot, hooks);
      return;
    case 9:
      model.SetText("dxbeProgress", snapshot.TimeStepResult);
      model.SetText("dxbeCurrentTime", snapshot.TimeStepPresentTime);
      model.SetText("dxbpiProgress", UTF8ToWide(std::to_string(snapshot.TimeStepProgress)));
      return;
    case 10:
      if (hooks.TrainingRule) hooks.TrainingRule(model, snapshot, 10);
      return;
    default:
      FullRefresh(model, snapshot, hooks);
      return;
  }
}

// Visibility is settled first, then the withheld list is taken from it, then the refresh fills in
// the enabled states. While the window closes nothing is done, not even the withheld list.
void SetUpRibbon(TKyRibbonModel& m, const TKyRibbonSnapshot& s, const TKyRibbonHooks& hooks) {
  if (s.Closing) return;
  // 1. Tabs and bars.
  m.SetTabVisible("dxRibTabLumoria", false);
  m.SetBarVisible("dxBarRealTimeData", false);
  m.SetTabVisible("dxRibTabTools", true);
  m.SetTabVisible("dxRibTabAddOns", false);
  m.SetTabVisible("dxRibTabNim", true);
  m.SetTabVisible("dxRibTabEditFormat", false);
  // 2. Categories.
  struct TCategoryRow {
    const char* Name;
    bool Visible;
    int Items;
  };
  static const TCategoryRow kCategories[] = {
      {"Case Info Modify", false, 0}, {"Edit", false, 0},          {"Format", false, 0},
      {"Insert", false, 0},           {"Onelines", true, 2},       {"Contouring", true, 2},
      {"Options", true, 0},           {"Tools", true, 0},          {"Program", true, 2},
      {"Simulation", true, 2},        {"LP OPF", true, 2},         {"PV and QV Curves", true, 0},
      {"Transient Stability", true, 2}, {"State Estimator", false, 0}, {"OPF", false, 0},
      {"Resource Analysis", false, 0}, {"Real-Time Data", false, 0}, {"Topology Processing", true, 2},
      {"Test Stuff", false, 0},       {"Time Step Simulation", true, 2}, {"Nim", true, 2},
      {"Database", false, 0},         {"Menus", true, 2},          {"Case Info Options", true, 2},
      {"Power Flow Options", true, 2}};
  // Category rows are applied before the single items below, so that the item lists have the last
  // word on visibility.
  for (const TCategoryRow& row : kCategories) {
    m.SetCategoryVisibility(row.Name, row.Visible, row.Items);
    if (std::string_view(row.Name) == "State Estimator") m.SetBarVisible("dxBarStateEstimator", false);
  }
  // 3. Items this edition does not offer.
  static const char* const kHidden[] = {
      "mnuDCPFBMatrix", "FactsRecords1", "ConnStatusRecords", "dxBarFACTS", "SaveJavaFile1", "Save3DFormatFile",
      "NewCase1", "SaveCase1", "NewOneline1", "SaveOneline1", "SaveOnelineAs1", "mnuExportOneLine",
      "dxBarBtnLoadDisplayAuxiliary", "mnuMakeArchive", "SaveYBusorJacobian1", "dxBarSubItemLanguage",
      "dxBarBtnSetLangDir", "dxBarListItemLanguage", "mnuMakeMovie", "dxBarBtnNimSetID", "mnuDynamicFormatting",
      "dxBarBtnCustomHintValues", "DefaultDrawingValues1", "ContingencyAnalysis", "dxBarSubItemToolsSensitivities",
      "ShortCircuitAnalysis1", "LineLoadingReplicator", "dxBarBtnRTMode", "dxBarBtnScriptMode", "dxBarBtnEditMode",
      "mnuSwitchToEditMode", "mnuSwitchToRunMode", "ClearScriptFile1", "OpenScriptFile1", "DualLP1", "PrimalDualLP1",
      "dxBarBtnConsolidateSystem", "dxBarBtnDeconsolidateSystem", "dxBarBtnIncTPExpansion", "dxBarBtnTPRun",
      "dxbbtnPopulate", "dxBarBtnRunTessarine", "dxBarBtnResetAllBars", "dxBarSubItemMenuRealTimeData",
      "mnuWhoAMIStrings", "mnuVODCreateReverseSubscriptions"};
  // Hidden items still get their enabled state from FullRefresh; visibility and enabling are set
  // independently.
  for (const char* name : kHidden) m.SetVisible(name, 0);
  m.SetBarVisible("dxBarToolsOther", false);
  m.SetBarVisible("dxBarToolsModifyCase", false);
  // 4. Items always offered.
  for (const char* name : {"dxBarBtnAbort", "SingleSolution1", "dxBarBtnOPFReserveRequirementResults",
                           "dxbbtnLoadCharactModels", "dxBarFloatingWindows"})
    m.SetVisible(name, 2);
  // Tiling and cascading arrange windows inside the main window, so they are hidden when the
  // windows float freely.
  for (const char* name : {"Tile1", "Cascade1", "dxBarButtonTileVertically"}) m.SetVisible(name, s.FreeFloatingWindows ? 0 : 2);
  // What the set-up hides is withheld from the local menus and keys as well.
  std::vector<std::string> withheld;
  // Must come after the SetVisible calls above, because it reads their result. A command that has
  // no ribbon item is not withheld.
  for (const TKyCommandData& command : m.Data().Commands())
    if (const TKyRibbonModel::TItemState* item = m.Item(command.Name); item && item->Visible == 0)
      withheld.push_back(command.Name);
  KyEditionCommands().SetWithheld(withheld);
  // 5. Legacy menus.
  const bool edit = s.Mode == 0;
  for (const char* name : {"dxBarSubItemMenuEdit", "dxBarSubItemMenuInsert", "dxBarSubItemMenuFormat"}) m.Enable(name, edit);
  m.Enable("dxBarSubItemMenuSimulation", !edit);
  m.Enable("dxBarSubItemMenuPVQV", !edit);
  m.Enable("dxBarSubItemMenuLPOPF", !edit);
  // 6.
  UpdateRibbonState(m, 0, s, hooks);
}

}  // namespace ky
