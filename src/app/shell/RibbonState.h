// The rules that keep the main window's commands in step with the program: which tabs,
// categories and items this edition offers (SetUpRibbon), and which items are enabled, down,
// captioned and valued for a snapshot of the program's state (UpdateRibbonState, as a full
// refresh or one of its partial sections). The rules only read the snapshot and write the
// model (RibbonModel.h), so they run without widgets.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/shell/RibbonModel.h"

namespace ky {

// The top entry of the active diagram's undo stack.
struct TKyUndoSnapshot {
  bool HasStack = false;
  bool Empty = true;
  std::u16string TopCaption;
  int TopKind = 0;
  int MemoryLimitMB = 50;
};

// The display options of the active diagram that its option controls show.
struct TKyOnelineOptionValues {
  double Zoom = 1.0;
  double GridSpacingX = 0, GridSpacingY = 0;
  double AnimatedDensity = 0, AnimatedSize = 0, AnimatedMaxZoomResize = 0, GenAngleChange = 0;
  double ThumbnailSize = 0;
  int ThumbnailZoomOutType = 0;
  double ThumbnailZoomOutDivide = 1;
  double ThumbnailZoomLevel = 100;
  bool ThumbnailFollowsMouse = false;
  bool ThumbnailSameBackground = true;
  std::int32_t ThumbnailBackground = 0;
  int FlowType = 0;
  int AnimatedState = 0;
  double MaxLine = 0, MaxLoad = 0, MaxGen = 0;  // times the system MVA base in display units
  int AnimatedSymbol = 1;
  double AnimatedRate = 0.35;
  bool EmphasizeOn = false;
  int EmphasisAmount = 128;  // 0 to 255
  bool CustomDetail = false;
  int DisplayDetail = 0;
  double PieMaxZoomResize = 0;  // a fraction
  double PieFontSize = 0;
  int UseLimitingFlow = 0;      // bit 0 shows the control down
};

// The contour of the active diagram when one is shown.
struct TKyContourValues {
  std::array<double, 5> Limits{};        // maximum, break high, nominal, break low, minimum
  std::array<bool, 5> LimitUsed{true, true, true, true, true};
  double Brightness = 1.0;
  double Resolution = 100.0;
  double Influence = 1.0;
  bool SaveWithOneline = false;
  bool ContinuouslyUpdate = false;
  bool DrawKey = false;
  // The other controls, as stored.
  bool IgnoreAbove = false;
  bool IgnoreBelow = false;
  bool UseAbsValue = false;
  bool ReverseColors = false;
  int KindOfValue = 0;
  int DataPointsPerLine = 15;
};

// Everything the rules read.
struct TKyRibbonSnapshot {
  bool Closing = false;
  int Mode = 1;  // 0 Edit, 1 Run, 2 Real-Time
  bool CaseOpen = false;
  bool FreeFloatingWindows = false;
  bool AnimationStopped = true;
  // The two restore commands as the last solve step left them (snapshot there, not disabled
  // by its option, result 1 to 10).
  bool RestoreStateEnabled = false;
  bool RestoreSolutionEnabled = false;
  // False after a failed animation step until the case is set up again.
  bool PlayEnabled = true;
  int AnimationState = 0;
  // The active diagram.
  bool HasActiveOneline = false;
  bool IsCaseOneline = false;
  bool IsGeneratedOneline = false;   // bus, substation and other made views
  bool Draws3D = false;
  bool UsesCaseDynamicFormatting = false;
  int SelectionCount = 0;
  bool SelectionSingleIsGroup = false;           // the one member is a multiple-object group
  bool SelectionSingleIsBusSubAreaZone = false;  // the one member is a bus, substation, area or zone
  bool SelectionHasBusOrSubstation = false;
  bool SelectionHasACLine = false;
  bool CurrentObjectDrawing = false;  // a line still being drawn point by point
  bool RemembersUngroupedMembers = false;
  // Whether the selection may be grouped, and the hint "Group" shows when it may not (the
  // diagram's selection decides; by default a selection of two or more may).
  std::optional<bool> GroupAllowed;
  std::u16string GroupRefusal;
  bool FormatCopyHeld = false;
  bool PasteAvailable = false;  // objects in the copy buffer or a picture on the clipboard
  TKyUndoSnapshot Undo;
  std::optional<TKyOnelineOptionValues> OnelineOptions;
  std::optional<TKyContourValues> Contour;
  bool ContourHasMapAndSettings = false;
  int RegionShape = 0;
  bool SelectInsideWindow = true;
  // The active window.
  bool ActiveIsCaseOneline = false;
  bool ActiveIsGridContainer = false;
  // The case.
  bool HasReferenceState = false;
  bool HasSavedOPFControls = false;
  bool BaseCaseStored = false;
  int DisplayedCase = 0;  // 0 present, 1 base, 2 difference
  int BaseCaseKeyType = 0;
  int BusCount = 0;
  int SubstationCount = 0;
  bool UseDCApprox = false;
  bool HasTimeStepSimulation = false;
  bool TimeStepFormOpen = false;
  // The time-step simulation's shared texts and progress (section 9).
  std::u16string TimeStepResult;
  std::u16string TimeStepPresentTime;
  int TimeStepProgress = 0;
  // The study and test commands: the case's time points, its run-control mode (0 a test),
  // whether the list is being stepped and whether a timed run is in progress; the time
  // scale and step control the time-step simulation shares.
  int TimePointCount = 0;
  int RunControlMode = 10;
  bool TimePointsRunning = false;
  // The time-step window offers its previous point: there is one to go back to.
  bool PreviousPointAvailable = true;
  bool TimedRunInProgress = false;
  int TimeScale = 1;
  bool TimedStepping = false;
};

// The hooks of rules that other parts of the program own (study and test mode, topology
// status, the power flow and case information option controls, the status bar).
struct TKyRibbonHooks {
  std::function<void(TKyRibbonModel&, const TKyRibbonSnapshot&, int section)> TrainingRule;  // sections 8/10, full
  std::function<void(TKyRibbonModel&, const TKyRibbonSnapshot&)> TopologyStatus;
  std::function<void(TKyRibbonModel&, const TKyRibbonSnapshot&)> CaseOptionControls;
  std::function<void()> StatusBar;
  std::function<void()> TimeStepStatus;
};

// The full refresh runs for 0 and for any section above 10; 1 and 2 change nothing. Nothing
// while the snapshot says the window closes.
void UpdateRibbonState(TKyRibbonModel& model, int section, const TKyRibbonSnapshot& snapshot,
                       const TKyRibbonHooks& hooks = {});
// The edition's tabs, categories and items, then the full refresh.
void SetUpRibbon(TKyRibbonModel& model, const TKyRibbonSnapshot& snapshot, const TKyRibbonHooks& hooks = {});

// The undo item's caption key (empty: the entry's own caption, or no text) and enabled state.
struct TKyUndoCaption {
  bool Enabled = false;
  std::string Key;          // a caption key of the main window, or empty
  std::u16string Caption;   // the entry's caption when Key is empty
};
TKyUndoCaption UndoCaptionOf(const TKyUndoSnapshot& undo);

// The zoom combo's text: zoom x 100 to 4 significant digits, then "%" ("12.35%").
std::u16string ZoomLevelText(double zoom);
// amount / 255 x 100, whole, halves to even.
int EmphasisPercent(int amount);
// (resolution - 100) / 19, whole; (influence - 1) x 2; brightness x 100, whole.
int ContourResolutionShown(double resolution);
double ContourInfluenceShown(double influence);
int ContourBrightnessShown(double brightness);

// The main window's caption texts (section "MainForm").
std::u16string RibbonCaption(const char* key);

}  // namespace ky
