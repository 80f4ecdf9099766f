// The values of the main options dialog as its controls show them, read from the option
// objects when the dialog is built and applied to them on OK or "Save to Aux": the power-flow
// solution pages (common, advanced, island-based AGC, DC), the environment and file
// management, the message log, the simulation clock and the limit highlighting. Power values are shown in the display unit (times the system base in
// kW or MW); a text that does not read as a number applies what the options hold.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ky {

class TPowerSystem;

struct TKySolEnvValues {
  // ---- Common options ----
  bool FlatStart = false;
  bool AllowIslands = false;
  bool DisableOptMult = false;
  bool DoSingleIteration = false;
  std::string Tolerance;          // display units
  int MaxIterations = 0;
  int MaxControlLoopIterations = 0;
  std::string MVABase;            // display units, 2 decimals
  bool DisableGenVarLims = false;
  bool CheckImmediately = false;  // ChkVars 9999.9 when checked
  bool DisableSwitchedShunts = false;
  bool DisableContinuousShuntsInnerLoop = false;
  bool DisableLTCControl = false;
  bool DisableLTCTapBalance = false;
  bool DisablePhaseShifters = false;
  bool DisableAGC = false;
  bool EnforceGenMWLimits = false;
  bool IncludeLossPenaltyFactors = false;
  // ---- Advanced options ----
  double MinVoltSLoad = 0;
  double MinVoltILoad = 0;
  double MinLTCSense = 0;
  int RemoteRegVarAllocation = 0;
  int TransformerStepping = 0;
  bool DiscretePhaseShifters = false;
  bool PreventOscillations = false;
  bool DisableRestoreSolution = false;
  bool DisableRestoreState = false;
  bool DisableAngleRotation = false;
  int ContingentInterfaces = 0;
  int BusLossSensitivity = 0;
  bool EnforceConvexCosts = false;
  // ---- Island-based AGC ----
  int IslandAGC = 0;  // 0 to 3
  std::string InjectionGroupName;
  bool UseConstantPF = false;
  double PowerFactor = 1;
  double MvarFactor = 1;
  bool IslandEnforceAGC = false;
  bool IslandEnforceGenMWLimits = false;
  bool IslandEnforcePositiveLoad = false;
  std::string IslandTolerance;  // display units
  // ---- DC options ----
  bool UseDCApproximation = false;
  bool DCIgnoreXFImpedanceCorrection = false;
  bool DCIgnorePhaseShiftAngle = false;
  int DCLineModel = 0;
  bool DCConsiderReactiveFlow = false;
  bool DCUserLossSensitivities = false;
  // ---- Environment and file management ----
  bool AutoStart = false;
  bool AutoSolveOnLoad = false;
  bool ShowLog = false;
  bool ShowHints = false;
  bool SaveContour = false;
  bool DisableAGCWhenChangingGenMW = false;
  bool ShowBlackouts = false;
  int MeasurementUnits = 0;
  int ClockStyle = 0;
  int TransformerSymbol = 0;
  bool ArchiveKYB = false;
  int MaxArchiveFiles = 1;  // 1 to 100
  std::string ArchiveDelimiter;  // "_", "-", ";", "~" or another text
  bool SaveUnlinked = false;
  int AutoSaveMinutes = 0;  // 0 to 60
  bool ShowGEDataInGrids = false;
  // ---- Oneline ----
  int SaveOnelinesWithCase = 0;  // 0 Always, 1 Prompt Dialog, 2 Never
  bool UseDefaultOneline = false;
  std::u16string DefaultOneline;
  // The main oneline's file name (without folder) as shown; applied by ChangeMainOneline.
  std::u16string MainOneline;
  double MinScreenFontSize = 0;
  double MinMetaFontSize = 0;
  bool OutagedDashes = false;
  bool OutagedHighlight = false;
  bool ShowFull = false;
  bool GenToMinWhenClosed = false;
  bool DisplayUnlinked = false;
  bool MouseWheelZoom = false;
  // ---- Limits ----
  bool CheckHeating = false;
  bool HighlightLimitViolations = false;
  // ---- Message log ----
  std::array<bool, 6> SuppressMessages{};
  std::array<std::int32_t, 6> MessageColors{};
  int BusIdentifiers = 0;
  bool IncludeNominalVoltages = false;
  // The power flow's log level for the program run (0 status lines only, 1 control changes,
  // 2 also each iteration's largest mismatches, 3 full detail: every control message on a
  // line of its own instead of one counted line per kind).
  int SolutionLogLevel = 1;
  // ---- Simulation ----
  bool NeverEnds = false;
  std::string StartTime, EndTime, CurrentTime;  // "hh:mm"
  int StartDay = 0, EndDay = 0, CurrentDay = 0;
  bool StartTimeEdited = false, EndTimeEdited = false, CurrentTimeEdited = false;
  double SpeedUp = 0;
  bool FixedTimeStep = false;
  double PowerBlockSize = 0;  // display units
  double RampTime = 0;
  std::string UnservedEnergyCost;  // 1 decimal
  bool UseTapDelays = false;
  double TapDelay = 0;
  double CaseLoadScale = 1;
};

// The values the options hold now (the island AGC choice 3 with a group name the case lacks
// shows 1).
TKySolEnvValues ReadSolEnvValues(const TPowerSystem* ps);
// "Restore Defaults" of the power-flow pages: the values with the factory solution options in
// the controls it covers (AGC, the DC sub-options, angle rotation and topology processing
// stay); the options themselves are not changed.
TKySolEnvValues WithFactorySolutionValues(const TKySolEnvValues& values, const TPowerSystem* ps);
// Applies the values in the dialog's order; a setter that refuses leaves its option. The case
// (none: no case) is marked changed.
void ApplySolEnvValues(const TKySolEnvValues& values, TPowerSystem* ps);
// The main oneline chosen in the dialog: when `chosen` names another file than the present
// main oneline (letter case aside), that file in the case's folder (".KYD" added without an
// extension) becomes the main oneline and the log says whether it is opened; the file to
// open when it exists, else none.
std::optional<std::string> ChangeMainOneline(const std::u16string& chosen, const std::string& caseFolder);

// The MVA base text read as the close check reads it: 100 when it is not a number. The dialog
// stays open for 0.
bool MVABaseAllowsClose(const std::string& text);
// The tolerance text in display units to the stored tolerance; Floor when it is not above 0
// (the text as the dialog showed Present, or a text that is no number, keeps Present).
long double ToleranceFromDisplay(const std::string& text, long double present, long double floor);

// The island AGC choice after a click: 3 without injection groups falls back to 1 (the
// dialog then shows its message).
int IslandAGCChoice(int chosen, int injectionGroupCount);

// The simulation times in seconds from 0:00 of the start weekday, with the edits of the
// simulation page applied (a text that does not read as a time changes nothing).
struct TKySimulationTimes {
  int StartDay = 0;
  double StartTime = 0;
  double EndTime = 0;
  double Present = 0;      // the simulation clock
  double CurrentTime = 0;  // its time of day
};
TKySimulationTimes ApplySimulationTimeEdits(const TKySimulationTimes& stored, const TKySolEnvValues& values);

// The delimiter an "other" text gives: the text when every character may stand in a file name
// (no path characters, no points); none otherwise (the delimiter stays, with the message).
std::optional<std::string> OtherArchiveDelimiter(const std::string& text);

// The unexpected-events level and the simulation page's choice: "Never" 0, "Occasionally" 1,
// "Often" 5. A level the choices do not show gives -1 (no choice); a choice outside them
// gives no level.
int UnexpectedEventsChoiceOfLevel(int level);
std::optional<int> UnexpectedEventsLevelOfChoice(int choice);

// "Recalculate Using Tap Sensitivities": the power flow solved with the present method and
// the tap, phase shifter, interchange and switched shunt controls off (each restored after),
// then, when it solved, the regulated sides of the transformers from tap sensitivities.
// False when the power flow did not solve (the sides stay).
bool RecalculateRegulatedSidesBySensitivities(TPowerSystem& ps);

// The tree node the dialog opens on: 1 "DC Options", 2 "Advanced Options", any other
// "Common Options" (0: the default page, also "Common Options").
const char* OptionsDialogPageCaption(int page);

// Writes the option sections of the solution, environment, simulation and case information
// options and of the message log into an auxiliary file, each under its banner. False with
// the reason.
bool WriteOptionsAuxFile(const std::string& fileName, TPowerSystem& ps, std::string& errorText);

}  // namespace ky
