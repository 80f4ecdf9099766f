/*
 * Carries the program's options between their option classes and a TKySolEnvValues record, which
 * holds them as an options dialog shows them: power quantities in display units, times as weekday
 * plus time of day, some switches inverted. ReadSolEnvValues fills the record,
 * WithFactorySolutionValues replaces part of it with factory values, and ApplySolEnvValues writes
 * it all back, with small helpers deciding what happens to text that cannot be used. The option
 * classes hold their state statically, so reading and applying act on the one set the whole
 * program uses. A field shown inverted or scaled on reading has its counterpart in
 * ApplySolEnvValues, and the two must be changed together. The remaining functions write the
 * options to an auxiliary file, map log levels to choices, re-solve a case with its controls off,
 * and switch the main oneline.
 */
#include "app/shell/OptionsDialogValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/groups/InjectionGroup.h"
#include "options/CaseInfoOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/MessLogOptions.h"
#include "options/SimulationClock.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

using S = TTesSolutionOptions;
using M = TTesSimulationOptions;

// Blanks around the text are ignored. The empty optional stands for text that is not a number, and
// each caller picks its own fallback for that.
std::optional<double> Number(const std::string& text) { return WholeTextToReal(TrimBlankView(text)); }

// The formatter may pad to the width, so the blanks are trimmed: 100 with width 7 and 2 decimals
// gives "100.00".
std::string Fixed(int width, int decimals, double value) {
  return std::string(TrimBlankView(FormatRealWithDecimalsDot(width, decimals, value)));
}

// A stored value shown in the display unit, in the fewest digits that read back to the
// single-precision value (tolerances are kept in single precision).
std::string DisplayText(long double stored) {
  // The narrowing to float comes after the multiplication, so to_chars looks for the shortest text
  // of a float and not of a double. A stored 0.001 with a display base of 100 shows as "0.1",
  // without the trailing digits a double could bring.
  const float shown = static_cast<float>(static_cast<double>(stored) * GetDisplaySBase());
  char buffer[32];
  // to_chars writes no terminating zero, so the string is built from the range up to the returned
  // end.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, shown).ptr;
  return std::string(buffer, end);
}

std::string TimeOfDayText(double seconds) {
  return FormatSecondsAsTime(0, true, false, false, seconds).value_or("0:00");
}

// Without a case no group is found. Names match without regard to ASCII case, and null entries in
// the list are passed over.
bool HasInjectionGroup(const TPowerSystem* ps, const std::string& name) {
  if (!ps) return false;
  for (const auto& group : ps->InjectionGroups())
    if (group && AsciiSameText(group->GetName(), name)) return true;
  return false;
}

// Seconds from 0:00 of weekday From to 0:00 of the next weekday To (0 for the same day).
double WeekdayOffsetSeconds(int from, int to) { return AddWeekdayOffset(from, to, 0.0); }

}  // namespace

// Takes a snapshot and changes no option. ps serves the injection group check alone and may be
// null. ToleranceFromDisplay and ApplySimulationTimeEdits later compare the record with the
// options again to see what was edited, so the texts and weekdays made here must come from the
// same conversions as there.
TKySolEnvValues ReadSolEnvValues(const TPowerSystem* ps) {
  TKySolEnvValues v;
  const double base = GetDisplaySBase();
  v.FlatStart = S::getFlatStart();
  v.AllowIslands = S::getAllowMultIslands();
  v.DisableOptMult = S::getDisableOptMult();
  v.DoSingleIteration = S::getDoOneIteration();
  v.Tolerance = DisplayText(S::getConvergenceTol(0));
  v.MaxIterations = S::getMaxItr(0);
  v.MaxControlLoopIterations = S::getMaxItr(1);
  v.MVABase = Fixed(7, 2, base);
  v.DisableGenVarLims = S::getDisableGenMVRCheck();
  // A threshold, not an equality test: ApplySolEnvValues stores 9999.9f for a checked box and 0
  // for an unchecked one, and 9999.9 has no exact float form.
  v.CheckImmediately = S::getChkVars() >= 9999.0f;
  // The option says that shunts are controlled while the dialog field says that they are not,
  // hence the negation. The other negated fields below follow the same pattern and are negated
  // again when applied.
  v.DisableSwitchedShunts = !S::getChkShunts();
  v.DisableContinuousShuntsInnerLoop = !S::getSSContPFInnerLoop();
  v.DisableLTCControl = !S::getChkTaps();
  v.DisableLTCTapBalance = !S::getSEOLTCTapBalance();
  v.DisablePhaseShifters = !S::getChkPhaseShifters();
  v.DisableAGC = !S::getChkAreaInt();
  v.EnforceGenMWLimits = S::getEnforceGenMWLimits();
  v.IncludeLossPenaltyFactors = S::getIncludePenaltyFactors();
  v.MinVoltSLoad = S::getMinVoltSLoad();
  v.MinVoltILoad = S::getMinVoltILoad();
  v.MinLTCSense = S::getMinLTCSense();
  v.RemoteRegVarAllocation = S::getSEORemoteRegVarAlloc();
  v.TransformerStepping = S::getSEOTransformerSteppingMethodology();
  v.DiscretePhaseShifters = S::getModelPSDiscrete();
  v.PreventOscillations = S::getPreventOscillations();
  v.DisableRestoreSolution = S::getRestoreSolution();
  v.DisableRestoreState = S::getRestoreState();
  v.DisableAngleRotation = S::getDisableAngleRotation();
  v.ContingentInterfaces = S::getContingentInterfaceEnforcement();
  v.BusLossSensitivity = S::getLossSenseFunc();
  v.EnforceConvexCosts = S::getEnforceConvex();
  v.IslandAGC = S::getUseAreaPartsMakeUpPower();
  v.InjectionGroupName = S::getInjGrpName();
  // Choice 3 needs an injection group that exists in the case. If the stored name is not found, or
  // there is no case, choice 1 is shown instead; the name itself stays in the record.
  if (v.IslandAGC == 3 && !HasInjectionGroup(ps, v.InjectionGroupName)) v.IslandAGC = 1;
  v.UseConstantPF = S::getPVCUseConstantPF();
  v.PowerFactor = S::getPVCPowerFac();
  v.MvarFactor = S::getPVCQPowerFactMult();
  v.IslandEnforceAGC = S::getPVCEnforceAGC();
  v.IslandEnforceGenMWLimits = S::getPVCEnforceGenMWLimits();
  v.IslandEnforcePositiveLoad = S::getPVCEnforcePosLoad();
  v.IslandTolerance = DisplayText(S::getConvergenceTol(1));
  v.UseDCApproximation = S::getDCPFMode();
  v.DCIgnoreXFImpedanceCorrection = S::getDCIgnoreXFImpedanceCorrection();
  v.DCIgnorePhaseShiftAngle = S::getDCIgnorePhaseShifterCosineTerm();
  v.DCLineModel = S::getDCPFModelType();
  v.DCConsiderReactiveFlow = S::getDCPFAssumeConstV();
  v.DCUserLossSensitivities = S::getLossSenseFuncDC();
  // Index k means the same message kind in both arrays and in the option class, so the order must
  // match the loop in ApplySolEnvValues.
  for (int k = 0; k < 6; ++k) {
    v.SuppressMessages[static_cast<std::size_t>(k)] = S::getLogDisableLogging(k);
    v.MessageColors[static_cast<std::size_t>(k)] = S::getLogColorLogging(k);
  }
  v.BusIdentifiers = S::getBusIdentifier();
  v.IncludeNominalVoltages = S::getIncludeNomVolt();
  // A level above 3 is shown as 3, and the same clamp on applying keeps the stored level within 0
  // to 3.
  v.SolutionLogLevel = std::clamp(GetSolutionLogLevel(), 0, 3);

  using E = TTesEnvironmentOptions;
  v.AutoStart = E::getAutoStart();
  v.AutoSolveOnLoad = E::getAutoSolveOnLoad();
  v.ShowLog = E::getShowLog();
  v.ShowHints = E::getShowHints();
  v.SaveContour = E::getSaveContour();
  v.DisableAGCWhenChangingGenMW = E::getGenAGCAble();
  v.ShowBlackouts = E::getShowBlackouts();
  v.MeasurementUnits = E::getMeasurementUnits();
  v.ClockStyle = E::getClockStyle();
  v.TransformerSymbol = E::getXfmrSymbol();
  v.ArchiveKYB = E::getSEOArchiveKYBFileChecked();
  v.MaxArchiveFiles = E::getSEOMaxArchiveFileNum();
  v.ArchiveDelimiter = E::getSEOArchiveFileDelim();
  v.SaveUnlinked = E::getSaveUnlinked();
  v.AutoSaveMinutes = E::getSEOAutoSaveIntervalMinutes();
  v.ShowGEDataInGrids = E::getSEOShowGEDataInGrids();
  v.SaveOnelinesWithCase = E::getDefaultOnelinePrompt();
  v.UseDefaultOneline = E::getUseDefaultOneline();
  v.DefaultOneline = E::getDefaultOnelineFile();
  // The stored path is cut to its file name, the same form ChangeMainOneline compares a new choice
  // with.
  v.MainOneline = UTF8ToWide(std::filesystem::path(WideToUTF8(E::getMainOneLineFile())).filename().string());
  v.MinScreenFontSize = E::getMinScreenFontSize();
  v.MinMetaFontSize = E::getMinMetaFontSize();
  // Indexes 0 and 2 are the ones shown; index 1 is neither read here nor written on applying.
  v.OutagedDashes = E::getVisualizeOutagedObject(0);
  v.OutagedHighlight = E::getVisualizeOutagedObject(2);
  v.ShowFull = E::getShowFull();
  v.GenToMinWhenClosed = E::getSetGenMWToMinWhenOpenedFromOneline();
  v.DisplayUnlinked = E::getDisplayUnlinked();
  v.MouseWheelZoom = E::getOOMouseWheelZoom();
  v.CheckHeating = TTesMiscOptions::getChkHeating();
  v.HighlightLimitViolations = TTesMiscOptions::getHighlightAnalogs();

  v.NeverEnds = M::getNeverEnds();
  const int startDay = M::getStartDay();
  v.StartDay = startDay;
  v.StartTime = TimeOfDayText(static_cast<double>(M::getStartTime()));
  int day = 0;
  // The end is stored as seconds from 0:00 of the start day and shown as a weekday and a time. A
  // stored 90000 is 86400 + 3600, so it shows as 1:00 on the day after the start day.
  const double endOfDay = WrapSecondsToDay(startDay, day, static_cast<double>(M::getEndTime()));
  v.EndDay = day;
  v.EndTime = TimeOfDayText(endOfDay);
  day = 0;
  const double presentOfDay = WrapSecondsToDay(startDay, day, GetSimulationClock());
  v.CurrentDay = day;
  v.CurrentTime = TimeOfDayText(presentOfDay);
  v.SpeedUp = M::getTimeSpeedUp();
  v.FixedTimeStep = M::getUseFixedTimeStep();
  // Stored per unit of the base and shown in display power units: 0.5 with a base of 100 shows as
  // 50.
  v.PowerBlockSize = static_cast<double>(M::getPowerBlockSize()) * base;
  v.RampTime = M::getTransRampTime();
  v.UnservedEnergyCost = Fixed(8, 1, M::getCostUnservedEnergy());
  v.UseTapDelays = M::getUseTapDelays();
  v.TapDelay = M::getTapDelay();
  v.CaseLoadScale = M::getCaseLoadMult();
  return v;
}

// Returns a changed copy of the record; nothing is applied. Fields missing from the list below,
// among them MVABase, DisableAGC and the DC fields other than UseDCApproximation, keep what the
// dialog holds, so a new solution field has to be added here if it is to be reset too.
TKySolEnvValues WithFactorySolutionValues(const TKySolEnvValues& values, const TPowerSystem* ps) {
  const TTesSolutionDefaults kept = S::Values();
  // ReadSolEnvValues can read the live options alone, so the factory values are put there for a
  // moment. The copy in "kept" must be taken before this and set back right after the read, or the
  // program would go on with factory options.
  S::ClassInfo().initFieldsFromFactory();
  const TKySolEnvValues f = ReadSolEnvValues(ps);
  SetSolutionOptionValues(kept);
  TKySolEnvValues v = values;
  v.FlatStart = f.FlatStart;
  v.DisableSwitchedShunts = f.DisableSwitchedShunts;
  v.DisableContinuousShuntsInnerLoop = f.DisableContinuousShuntsInnerLoop;
  v.DisableLTCControl = f.DisableLTCControl;
  v.DisableLTCTapBalance = f.DisableLTCTapBalance;
  v.DisablePhaseShifters = f.DisablePhaseShifters;
  v.DiscretePhaseShifters = f.DiscretePhaseShifters;
  v.EnforceGenMWLimits = f.EnforceGenMWLimits;
  v.AllowIslands = f.AllowIslands;
  v.DisableOptMult = f.DisableOptMult;
  v.DoSingleIteration = f.DoSingleIteration;
  v.IncludeLossPenaltyFactors = f.IncludeLossPenaltyFactors;
  v.DisableGenVarLims = f.DisableGenVarLims;
  v.SuppressMessages = f.SuppressMessages;
  v.MessageColors = f.MessageColors;
  v.BusIdentifiers = f.BusIdentifiers;
  v.IncludeNominalVoltages = f.IncludeNominalVoltages;
  v.Tolerance = f.Tolerance;
  v.CheckImmediately = f.CheckImmediately;
  v.MaxIterations = f.MaxIterations;
  v.MaxControlLoopIterations = f.MaxControlLoopIterations;
  v.MinVoltSLoad = f.MinVoltSLoad;
  v.MinVoltILoad = f.MinVoltILoad;
  v.MinLTCSense = f.MinLTCSense;
  v.RemoteRegVarAllocation = f.RemoteRegVarAllocation;
  v.TransformerStepping = f.TransformerStepping;
  v.BusLossSensitivity = f.BusLossSensitivity;
  v.ContingentInterfaces = f.ContingentInterfaces;
  v.EnforceConvexCosts = f.EnforceConvexCosts;
  v.IslandAGC = f.IslandAGC;
  // Cleared outright and not taken from the factory record.
  v.InjectionGroupName.clear();
  v.UseConstantPF = f.UseConstantPF;
  v.PowerFactor = f.PowerFactor;
  v.MvarFactor = f.MvarFactor;
  v.IslandEnforceAGC = f.IslandEnforceAGC;
  v.IslandEnforceGenMWLimits = f.IslandEnforceGenMWLimits;
  v.IslandEnforcePositiveLoad = f.IslandEnforcePositiveLoad;
  v.IslandTolerance = f.IslandTolerance;
  v.PreventOscillations = f.PreventOscillations;
  v.DisableRestoreSolution = f.DisableRestoreSolution;
  v.DisableRestoreState = f.DisableRestoreState;
  v.UseDCApproximation = f.UseDCApproximation;
  return v;
}

// Refuses a base that reads as zero, which could not serve as a divisor. Text that is not a number
// counts as 100 and lets the dialog close, because ApplySolEnvValues then falls back to the
// present base. A negative number passes as well, since its sign is dropped there.
bool MVABaseAllowsClose(const std::string& text) { return Number(text).value_or(100.0) != 0.0; }

// Turns a shown tolerance back into the stored unit. Text that is not a number keeps the present
// value; a result of zero or less becomes the floor, which is given in stored units. With a base
// of 100, "0.1" gives 0.001, and "0" gives the floor. A small positive value is not raised to the
// floor.
long double ToleranceFromDisplay(const std::string& text, long double present, long double floor) {
  // The text as shown keeps the tolerance to the last digit.
  if (std::string(TrimBlankView(text)) == DisplayText(present)) return present;
  const std::optional<double> value = Number(text);
  if (!value) return present;
  const long double stored = static_cast<long double>(*value) / static_cast<long double>(GetDisplaySBase());
  return stored > 0 ? stored : floor;
}

// The group count decides here, where ReadSolEnvValues looks for the stored name: choice 3 with no
// groups becomes 1, and other choices pass unchanged.
int IslandAGCChoice(int chosen, int injectionGroupCount) {
  return chosen == 3 && injectionGroupCount == 0 ? 1 : chosen;
}

// Works on a copy and sets nothing, so the caller can compare the result with the stored times.
// EndTime and Present are offsets from 0:00 of the start day, while StartTime and CurrentTime are
// seconds within a day. A new start day therefore forces both offsets to be rebuilt, even if the
// end and current fields were left alone.
TKySimulationTimes ApplySimulationTimeEdits(const TKySimulationTimes& stored, const TKySolEnvValues& v) {
  TKySimulationTimes t = stored;
  const int s = stored.StartDay;
  const int d = v.StartDay;
  // Filled when the start day moves, with the weekday the end or present time had before the move.
  // Left empty otherwise and computed from the stored times further down.
  std::optional<int> endDay;
  std::optional<int> currentDay;
  if (v.StartTimeEdited || d != s) {
    // If the start time text cannot be read, the new start day is dropped along with it, and the
    // offsets keep their old origin.
    if (const std::optional<double> start = ParseTimeText(v.StartTime, true)) {
      if (d != s) {
        int day = 0;
        const double endOfDay = WrapSecondsToDay(s, day, t.EndTime);
        endDay = day;
        // The end keeps its weekday and time of day; its distance from the start changes. An end
        // on Wednesday 6:00 is 2 * 86400 + 21600 = 194400 seconds from a Monday start. With the
        // start moved to Tuesday it becomes 86400 + 21600 = 108000.
        t.EndTime = WeekdayOffsetSeconds(d, day) + endOfDay;
        day = 0;
        const double presentOfDay = WrapSecondsToDay(s, day, t.Present);
        currentDay = day;
        t.Present = WeekdayOffsetSeconds(d, day) + presentOfDay;
        int ignored = 0;
        // The weekday result is discarded; CurrentTime holds the seconds within the day alone.
        t.CurrentTime = WrapSecondsToDay(s, ignored, t.Present);
      }
      t.StartTime = *start;
      t.StartDay = d;
    }
  }
  // Without a new start day the weekdays compare with those the dialog showed, so that an
  // unchanged page changes no time.
  const auto shownDay = [s](double seconds) {
    int day = 0;
    WrapSecondsToDay(s, day, seconds);
    return day;
  };
  if (!endDay) endDay = shownDay(stored.EndTime);
  if (!currentDay) currentDay = shownDay(stored.Present);
  // Uses t.StartDay, the new start day if one was taken, so this must come after the start block.
  // Choosing another weekday is enough to rebuild the end from the shown time; text that cannot be
  // read leaves it as it is.
  if (v.EndTimeEdited || v.EndDay != *endDay)
    if (const std::optional<double> end = ParseTimeText(v.EndTime, true))
      t.EndTime = WeekdayOffsetSeconds(t.StartDay, v.EndDay) + *end;
  if (v.CurrentTimeEdited || v.CurrentDay != *currentDay)
    if (const std::optional<double> now = ParseTimeText(v.CurrentTime, true)) {
      // The present time may not pass the end, and the end used is the one already edited above,
      // so the order of the two blocks matters. With the end at 2:00 and 3:00 entered on the same
      // day, 10800 is cut to 7200.
      t.Present = std::min(WeekdayOffsetSeconds(t.StartDay, v.CurrentDay) + *now, t.EndTime);
      int ignored = 0;
      t.CurrentTime = WrapSecondsToDay(t.StartDay, ignored, t.Present);
    }
  return t;
}

// Writes the whole record, whether or not a field was edited. The case is marked modified before
// anything else, even when the values turn out equal; ps may be null, and the options are then
// still set.
void ApplySolEnvValues(const TKySolEnvValues& v, TPowerSystem* ps) {
  if (ps) ps->MarkCaseModified();
  std::string m;
  S::setFlatStart(v.FlatStart);
  S::setAllowMultIslands(v.AllowIslands);
  S::setDisableOptMult(v.DisableOptMult);
  // Converted before the new MVA base is stored below, so the text is read with the base it was
  // shown in. Zero or less becomes 0.001 in stored units.
  S::setConvergenceTol(0, ToleranceFromDisplay(v.Tolerance, S::getConvergenceTol(0), 0.001L), m);
  S::setMaxItr(0, v.MaxIterations, m);
  S::setMaxItr(1, v.MaxControlLoopIterations, m);
  S::setMinVoltSLoad(v.MinVoltSLoad, m);
  S::setMinVoltILoad(v.MinVoltILoad, m);
  S::setDoOneIteration(v.DoSingleIteration);
  const double base = Number(v.MVABase).value_or(GetDisplaySBase());
  // The text is in display power units, and the division by the multiplier brings it to the stored
  // unit. The sign is dropped, so "-100" counts as 100; text that is not a number falls back to
  // the present display base.
  S::setSBase(std::fabs(base) / PowerUnitMultiplier(), m);
  S::setContingentInterfaceEnforcement(v.ContingentInterfaces, m);
  S::setLossSenseFunc(v.BusLossSensitivity);
  S::setDCPFMode(v.UseDCApproximation);
  S::setDCIgnoreXFImpedanceCorrection(v.DCIgnoreXFImpedanceCorrection);
  S::setDCIgnorePhaseShifterCosineTerm(v.DCIgnorePhaseShiftAngle);
  S::setDCPFModelType(v.DCLineModel, m);
  S::setDCPFAssumeConstV(v.DCConsiderReactiveFlow);
  S::setLossSenseFuncDC(v.DCUserLossSensitivities);
  S::setDisableGenMVRCheck(v.DisableGenVarLims);
  // The checked value has to stay at or above the 9999 that ReadSolEnvValues tests for, or the box
  // would come back unchecked.
  S::setChkVars(v.CheckImmediately ? 9999.9f : 0.0f);
  S::setChkShunts(!v.DisableSwitchedShunts);
  S::setSSContPFInnerLoop(!v.DisableContinuousShuntsInnerLoop);
  S::setChkTaps(!v.DisableLTCControl);
  S::setSEOLTCTapBalance(!v.DisableLTCTapBalance);
  S::setMinLTCSense(std::fabs(v.MinLTCSense), m);
  S::setSEORemoteRegVarAlloc(v.RemoteRegVarAllocation, m);
  S::setSEOTransformerSteppingMethodology(v.TransformerStepping, m);
  S::setChkPhaseShifters(!v.DisablePhaseShifters);
  S::setModelPSDiscrete(v.DiscretePhaseShifters);
  S::setEnforceGenMWLimits(v.EnforceGenMWLimits);
  S::setPreventOscillations(v.PreventOscillations);
  S::setChkAreaInt(!v.DisableAGC);
  S::setIncludePenaltyFactors(v.IncludeLossPenaltyFactors);
  S::setUseAreaPartsMakeUpPower(v.IslandAGC, m);
  S::setInjGrpName(v.InjectionGroupName);
  S::setPVCUseConstantPF(v.UseConstantPF);
  S::setPVCPowerFac(v.PowerFactor, m);
  S::setPVCQPowerFactMult(v.MvarFactor, m);
  S::setPVCEnforceAGC(v.IslandEnforceAGC);
  S::setPVCEnforceGenMWLimits(v.IslandEnforceGenMWLimits);
  S::setPVCEnforcePosLoad(v.IslandEnforcePositiveLoad);
  S::setConvergenceTol(1, ToleranceFromDisplay(v.IslandTolerance, S::getConvergenceTol(1), 0.01L), m);
  S::setEnforceConvex(v.EnforceConvexCosts);
  S::setRestoreSolution(v.DisableRestoreSolution);
  S::setRestoreState(v.DisableRestoreState);
  S::setDisableAngleRotation(v.DisableAngleRotation);

  using E = TTesEnvironmentOptions;
  E::setAutoStart(v.AutoStart);
  E::setAutoSolveOnLoad(v.AutoSolveOnLoad);
  E::setShowLog(v.ShowLog);
  E::setShowHints(v.ShowHints);
  E::setSaveContour(v.SaveContour);
  E::setMeasurementUnits(v.MeasurementUnits, m);
  E::setGenAGCAble(v.DisableAGCWhenChangingGenMW);
  E::setShowBlackouts(v.ShowBlackouts);
  E::setClockStyle(v.ClockStyle, m);
  E::setXfmrSymbol(v.TransformerSymbol, m);
  E::setSEOArchiveKYBFileChecked(v.ArchiveKYB);
  E::setSEOMaxArchiveFileNum(v.MaxArchiveFiles);
  // The setter is called for a changed delimiter alone.
  if (v.ArchiveDelimiter != E::getSEOArchiveFileDelim()) E::setSEOArchiveFileDelim(v.ArchiveDelimiter, m);
  E::setSaveUnlinked(v.SaveUnlinked);
  E::setSEOAutoSaveIntervalMinutes(v.AutoSaveMinutes);
  E::setSEOShowGEDataInGrids(v.ShowGEDataInGrids);
  E::setDefaultOnelinePrompt(v.SaveOnelinesWithCase, m);
  E::setUseDefaultOneline(v.UseDefaultOneline);
  E::setDefaultOnelineFile(v.DefaultOneline);
  E::setMinScreenFontSize(v.MinScreenFontSize, m);
  E::setMinMetaFontSize(v.MinMetaFontSize, m);
  E::setVisualizeOutagedObject(0, v.OutagedDashes);
  E::setVisualizeOutagedObject(2, v.OutagedHighlight);
  E::setShowFull(v.ShowFull);
  E::setSetGenMWToMinWhenOpenedFromOneline(v.GenToMinWhenClosed);
  E::setDisplayUnlinked(v.DisplayUnlinked);
  E::setOOMouseWheelZoom(v.MouseWheelZoom);

  // The simulation clock.
  TKySimulationTimes stored;
  stored.StartDay = M::getStartDay();
  stored.StartTime = static_cast<double>(M::getStartTime());
  stored.EndTime = static_cast<double>(M::getEndTime());
  // The present time comes from the running simulation clock and not from the simulation options,
  // which hold the time of day. All stored times are collected before the first setter below
  // changes one of them.
  stored.Present = GetSimulationClock();
  stored.CurrentTime = static_cast<double>(M::getCurrentTime());
  const TKySimulationTimes times = ApplySimulationTimeEdits(stored, v);
  M::setNeverEnds(v.NeverEnds);
  M::setStartDay(times.StartDay, m);
  M::setStartTime(times.StartTime, m);
  M::setEndTime(times.EndTime, m);
  M::setCurrentTime(times.CurrentTime, m);
  // An unchanged present time leaves the simulation clock untouched, so confirming the dialog for
  // some other option does not reset it.
  if (times.Present != stored.Present) SetSimulationClock(times.Present);
  M::setTimeSpeedUp(v.SpeedUp, m);
  M::setUseFixedTimeStep(v.FixedTimeStep);
  M::setPowerBlockSize(v.PowerBlockSize / GetDisplaySBase(), m);
  M::setTransRampTime(v.RampTime, m);
  // A negative cost or text that is not a number is passed over, and the stored cost stays.
  if (const std::optional<double> cost = Number(v.UnservedEnergyCost); cost && *cost >= 0)
    M::setCostUnservedEnergy(*cost, m);
  M::setUseTapDelays(v.UseTapDelays);
  M::setTapDelay(v.TapDelay, m);
  M::setCaseLoadMult(v.CaseLoadScale, m);

  for (int k = 0; k < 6; ++k) {
    S::setLogDisableLogging(k, v.SuppressMessages[static_cast<std::size_t>(k)]);
    S::setLogColorLogging(k, v.MessageColors[static_cast<std::size_t>(k)]);
  }
  S::setBusIdentifier(v.BusIdentifiers, m);
  S::setIncludeNomVolt(v.IncludeNominalVoltages);
  SetSolutionLogLevel(std::clamp(v.SolutionLogLevel, 0, 3));
  TTesMiscOptions::setChkHeating(v.CheckHeating);
  TTesMiscOptions::setHighlightAnalogs(v.HighlightLimitViolations);
}

// Returns the text unchanged if it can be part of a file name. Empty or unsuitable text gives no
// value, so the caller can tell a refusal from a delimiter.
std::optional<std::string> OtherArchiveDelimiter(const std::string& text) {
  if (text.empty() || !StringClass::IsValidFileNameText(text, false, false)) return std::nullopt;
  return text;
}

// Pages other than 1 and 2 get the caption of the first page.
const char* OptionsDialogPageCaption(int page) {
  if (page == 1) return "DC Options";
  if (page == 2) return "Advanced Options";
  return "Common Options";
}

// Writes one bannered data section per option class, in table order. The lambda does the writing
// and WriteAuxFileOutput is given the file name and the error text; a section that fails ends the
// writing with false, and the later sections are not tried.
bool WriteOptionsAuxFile(const std::string& fileName, TPowerSystem& ps, std::string& errorText) {
  struct TSection {
    const char* Banner;
    const TApplicationOptionsClass& Class;
  };
  const TSection sections[] = {
      {"SOLUTION OPTIONS", TTesSolutionOptions::ClassInfo()},
      {"ENVIRONMENT OPTIONS", TTesEnvironmentOptions::ClassInfo()},
      {"SIMULATION OPTIONS", TTesSimulationOptions::ClassInfo()},
      {"MISCELLANEOUS OPTIONS", TTesMiscOptions::ClassInfo()},
      {"CASE INFORMATION OPTIONS", TKyCaseInfoOptions::ClassInfo()},
      {"MESSAGE LOG OPTIONS", TMessLogOptions::ClassInfo()},
  };
  return TCustomAuxFileData::WriteAuxFileOutput(
      fileName,
      [&](std::ostream& out, std::string& error) {
        for (const TSection& section : sections) {
          // The object is owned by this pass of the loop, and WriteDataSection gets a bare pointer
          // to it that is valid until the pass ends. A class that creates no object is skipped
          // before its banner, so no empty section appears.
          const std::unique_ptr<TApplicationOptions> options = section.Class.CreateOptions();
          if (!options) continue;
          TCustomAuxFileData::WriteBanner(out, section.Banner);
          if (!TCustomAuxFileData::WriteDataSection(out, ps, error, TAuxWriteOptions{}, {options.get()}, nullptr,
                                                    section.Class))
            return false;
        }
        return true;
      },
      errorText);
}

// Inverse of UnexpectedEventsLevelOfChoice: levels 0, 1 and 5 are choices 0, 1 and 2. Another
// level, such as 3, gives -1 for no choice.
int UnexpectedEventsChoiceOfLevel(int level) {
  switch (level) {
    case 0: return 0;
    case 1: return 1;
    case 5: return 2;
    default: return -1;
  }
}

std::optional<int> UnexpectedEventsLevelOfChoice(int choice) {
  // The position in the table is the choice, so the entries must agree with the cases in
  // UnexpectedEventsChoiceOfLevel.
  static constexpr int kLevels[3] = {0, 1, 5};
  if (choice < 0 || choice > 2) return std::nullopt;
  return kLevels[choice];
}

// Solves the case once with tap, phase shifter, interchange and shunt control switched off, then
// has the case determine the regulated sides from that solution. Returns false without touching
// the sides if the solution fails. The solve works on the case itself, so its state is not put
// back.
bool RecalculateRegulatedSidesBySensitivities(TPowerSystem& ps) {
  const bool taps = S::getChkTaps(), shifters = S::getChkPhaseShifters(), interchange = S::getChkAreaInt(),
             shunts = S::getChkShunts();
  S::setChkTaps(false);
  S::setChkPhaseShifters(false);
  S::setChkAreaInt(false);
  S::setChkShunts(false);
  SolvePowerFlow(ps);
  // The four switches are global options and are restored before the status is looked at, so the
  // early return on a failed solution leaves them as the user had them.
  S::setChkTaps(taps);
  S::setChkPhaseShifters(shifters);
  S::setChkAreaInt(interchange);
  S::setChkShunts(shunts);
  if (ps.GetSolutionStatus() != KySolutionSolved) return false;
  ps.DetermineXFRegulatedBusSides(false, 1);
  return true;
}

// Returns the full path when there is an existing file to open. No value means either that the
// name equals the present one, in which case nothing changes, or that the file is missing, in
// which case the option has changed all the same and a message is logged.
std::optional<std::string> ChangeMainOneline(const std::u16string& chosen, const std::string& caseFolder) {
  namespace fs = std::filesystem;
  using E = TTesEnvironmentOptions;
  const std::string present = fs::path(WideToUTF8(E::getMainOneLineFile())).filename().string();
  const std::string name = WideToUTF8(chosen);
  if (AsciiUpperText(name) == AsciiUpperText(present)) return std::nullopt;
  // A relative name is placed in the case folder; an absolute one replaces the folder, as the path
  // operator does. A name without an extension then gets ".KYD", so "north" becomes "north.KYD".
  fs::path file = fs::path(caseFolder) / name;
  if (!file.has_extension()) file += ".KYD";
  E::setMainOneLineFile(UTF8ToWide(file.string()));
  std::error_code ec;
  // The overload with an error code does not throw; a path that cannot be examined counts as
  // missing.
  const bool exists = fs::is_regular_file(file, ec);
  const char* key = exists ? "KYS_Log_OpeningNewOneline" : "KYS_Log_RequestedOnelineDoesNotExist";
  const std::string section = "MainForm";
  AddMessageToLog(GetLogText(section, std::string(key) + ":1") + UTF8ToWide(file.string()) +
                      GetLogText(section, std::string(key) + ":2") + UTF8ToWide(NowAsText(true, true, false)),
                  false);
  if (!exists) return std::nullopt;
  return file.string();
}

}  // namespace ky
