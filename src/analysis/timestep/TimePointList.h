// The case's time point list: the points of the time-step simulation in time order, the
// run state and options of a run, the tie elements of flow matching, the custom result
// definitions, and the object unions (for each kind of per-point list, the objects that occur
// in any point) that the time point grids show as their columns.
//
// The case owns the list (TPowerSystem::TimePointList); KyCaseTimePoints makes it on first
// use. The list's points are addressed by 1-based index.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/timestep/TimePoint.h"
#include "objects/CompactDataLists.h"
#include "ui/Persistent.h"

namespace ky {

class TArea;
class TGen;
class TKyLPSEControls;
class TKyLPSETableau;
class TOPFSystemState;
class TPowerSystem;
class TSystemState;

// The version text the time data's files carry ("14" and more).
std::string KyTimeStepVersionText();

// The time point list of the case, made (with the defaults) when the case has none.
TKyOPFTimePointList& KyCaseTimePoints(TPowerSystem& ps);

// One kind of custom results: the chosen objects and, in parallel, the chosen field types
// and their locations.
struct TKyCustomResultDefinition {
  std::vector<TKyObject*> Objects;
  std::vector<int> FieldTypes;
  std::vector<int> FieldLocations;
};

// The object unions of the per-point lists.
enum class TKyTimePointUnion : int {
  Loads, GenMW, GenMaxMW, LineStatus, TieFlows, AreaLoads, ZoneLoads, StoredGenMW,
  StoredGenMvar, StoredShuntMvar, StoredTaps, StoredPhases, BusLMP,
  BindingBranches, BindingInterfaces, BindingBuses
};
inline constexpr int KyTimePointUnionCount = 16;

// The list follows the destruction of the elements its points name: an element that goes
// away leaves every point, union, the tie list, the custom result definitions and the home
// area. It watches the objects of its unions (RebuildInputUnions, RebuildResultUnions) and of
// the points it reads or writes fields of; code that fills a point's lists otherwise calls
// TrackPoint.
class TKyOPFTimePointList : public IReferenceNotificationSubscriber {
 public:
  explicit TKyOPFTimePointList(TPowerSystem* ps);
  ~TKyOPFTimePointList() override;
  TKyOPFTimePointList(const TKyOPFTimePointList&) = delete;
  TKyOPFTimePointList& operator=(const TKyOPFTimePointList&) = delete;

  TPowerSystem* Case() const { return case_; }

  // ---- Options and run state ----
  bool StepContinuous = true;
  bool StepApplyAndSolve = true;
  std::uint8_t ApplyDataMask = 0x03;
  std::int32_t TimeScale = 60;
  double StepStartTime = 0;
  double LastStepDuration = 0;
  bool AutoSaveDefaultTSB = false;
  TArea* HomeArea = nullptr;
  bool SolveUnconstrainedCase = true;
  bool PauseOnNonSolve = false;
  TKyCompactDataList TieFlowElements;
  std::int32_t TieBreakPointCount = 0;
  float TieMWPerBreakPoint = 0;
  std::int32_t Reserved = 0;
  std::vector<std::string> BindingContingencyNames;  // sorted, no repeats
  bool StoreTieGenMW = false;
  bool StoreGenShuntMvar = false;
  bool StoreLTCTaps = false;
  bool StorePhaseShifterAngles = false;
  std::int32_t TieMatchMaxIterations = 5000;
  std::uint8_t AreaZoneScaling = 0;
  std::uint8_t ReactiveScaling = 0;
  std::int32_t PresentIndex = 1;
  std::int32_t FirstIndex = 1;
  std::int32_t LastIndex = 0;
  std::int32_t NextIndex = 1;
  std::uint8_t RunState = 0;
  bool SaveBindingConstraints = true;
  bool SaveUnconstrainedGenMW = false;
  bool SaveFinalGenMW = false;
  bool SaveFinalBusLMP = false;
  std::int16_t IntermediatePointCount = 0;
  std::uint8_t PriceHydroAtMarginalCost = 0;
  bool ResetHydroPriceEachStep = true;
  bool ZeroHomeAreaLoad = false;
  bool HomeAreaTransactionsZeroACE = false;
  bool EnableAreaInterchange = true;
  std::uint8_t AutoContourAction = 0;
  std::string ContourFileFormat = "CONTOURmmddyyyyHRhh";
  std::uint8_t SaveFilterIndex = 1;
  std::uint8_t PreScriptPosition = 1;
  std::uint8_t PostScriptPosition = 1;
  TKyCustomResultDefinition CustomResults[KyCustomResultKinds];
  std::uint8_t ResultsGroupBy = 0;
  std::uint8_t ResultsIdentifyBy = 0;
  std::int32_t CustomResultsVersion = 5;
  std::string Description;
  std::string BuildDateText;
  std::string VersionText;
  std::uint8_t MainPageIndex = 0;
  std::uint8_t ResultsPageIndex = 0;
  std::int32_t GridRow = 1, GridTopRow = 1, GridCol = 1, GridLeftCol = 1;
  bool RefreshAllEachStep = false;
  // The score of the run as the time-step window shows it (its lines; empty: none), kept with
  // the run until it is reset, so that the window opened again shows it.
  std::string RunScore;

  // The case's flow-matching controls and tableau (TieFlowMatching.h), made on first use.
  TKyLPSEControls& FlowControls();
  TKyLPSETableau& FlowTableau();
  bool HasFlowControls() const { return flowControls_ != nullptr; }
  // Controls and tableau emptied (their rows and variables go).
  void ClearFlowControls();

  // The case's state when the first point of a run was solved, which a reset of the run
  // writes back so that a run repeats; and the generators' OPF data (limits and reserves)
  // that every applied point starts from.
  bool HasReferenceState() const { return referenceState_ != nullptr; }
  void CaptureReferenceState();
  // Writes the reference state back; false without one. The case then holds no point's
  // state (AppliedTime is cleared).
  bool RestoreReferenceState();
  // The time of the point whose data and schedules the case holds, applied last by a solve;
  // none after a reset, while no point was solved and when the points change. A point
  // solved after another than the one before it (a step back, a jump) first gets the
  // state a run from the first point would have given it (TimePointSolve.h).
  std::optional<double> AppliedTime;
  void ForgetReferenceState();
  TOPFSystemState& GenOPFState();

  // Point scripts of time data read from a file the user did not choose (the case's default
  // time data) run only once the user confirmed them: ScriptsFile names that file, and
  // ScriptsConfirmed tells whether they may run (asked once; without a user the answer is
  // No).
  bool ScriptsNeedConfirmation = false;
  bool ScriptsConfirmed = false;
  bool ScriptsAsked = false;
  std::string ScriptsFile;
  // False when point scripts may not run: asks once when they need a confirmation.
  bool MayRunPointScripts();

  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }

  bool ApplyHourlyData() const { return (ApplyDataMask & 0x01) != 0; }
  bool ApplyScheduleData() const { return (ApplyDataMask & 0x02) != 0; }
  bool ApplyStoredSolution() const { return (ApplyDataMask & 0x04) != 0; }
  void SetApplyHourlyData(bool on) { SetMaskBit(0x01, on); }
  void SetApplyScheduleData(bool on) { SetMaskBit(0x02, on); }
  void SetApplyStoredSolution(bool on) { SetMaskBit(0x04, on); }

  // Every default again (the home area from the case), the unions, names, tie list and
  // custom result definitions emptied.
  void ResetListDefaults();
  // Frees every point and applies the defaults.
  void ClearAllTimePoints();
  // The whole time data of the case: the points (with a log line of their count), the
  // description, and (WithSchedules) the schedule subscriptions and the schedules.
  static void DeleteAllTimePoints(TPowerSystem& ps, bool withSchedules = true);

  // ---- Points ----
  int Count() const { return static_cast<int>(points_.size()); }
  TKyOPFTimePoint* TimePointAt(int index) const;
  // The point within Tolerance of Time and its 0-based index; otherwise null and the index
  // where a point of that time goes.
  TKyOPFTimePoint* FindTimePoint(double tolerance, double time, int& index) const;
  // A new point in its place (Added); the existing one, after the message, when a point of
  // that time is there.
  TKyOPFTimePoint* AddTimePoint(double time, bool& added);
  // A new point in its place without a message and without moving the end of the run; the
  // existing one when a point of that time is there (file readers).
  TKyOPFTimePoint* InsertTimePoint(double time);
  bool MoveTimePoint(TKyOPFTimePoint* point, int presentIndex, double newTime);
  bool RemoveTimePoint(TKyOPFTimePoint* point, bool rebuild);
  // Twelve flags: loads, generator MW, generator maximum MW, line status, area loads, zone
  // loads, tie flows, stored generator MW, Mvar, shunt Mvar, taps, phases.
  void ClearPointLists(TKyOPFTimePoint& point, const bool (&lists)[12], bool rebuild);
  void ClearAllPointResults(const bool (&kinds)[KyCustomResultKinds]);
  void ClearPointResults(bool withBinding);
  void FreeUnions(bool clearResults);
  void ResetRunMarks(bool all);

  // ---- Unions ----
  const TKyCompactDataList& Union(TKyTimePointUnion which) const {
    return unions_[static_cast<int>(which)];
  }
  void RebuildInputUnions();
  void RebuildResultUnions();
  // Binding entries of the element over all points (branches or interfaces), of one
  // contingency (without regard to case) when a name is given, at most one per point with
  // FirstOnly.
  int CountBindingOccurrences(const TKyObject* element, const std::string* contingency,
                              bool firstOnly) const;

  // Watches every object the point's lists name.
  void TrackPoint(const TKyOPFTimePoint& point);
  void Track(TKyObject* object);
  void ElementFreed(TKyPersistentObject* controller) override;

  // ---- Hydro pricing (fuel types 3 Geothermal and 4 Hydro) ----
  // The online such units of the area (or of the case without one) running above F x their
  // maximum: AGC on and a bid curve of two points, (minimum MW, -P) and (F x maximum, P).
  void HydroBidLimits(TArea* area, double price, double factor);
  // Every such unit of the area (or case) keeps its bid curve and cost data aside and is
  // priced at its bus's marginal cost L: a bid curve between L x (1 + Up) and L x (1 - Down)
  // about its present MW, and the cubic cost L per MW.
  void HydroMarginalPricing(TArea* area, double up, double down);
  // The units of the area (or case) whose cost data was kept aside get it back.
  void RestoreHydroPricing(TArea* area);
  bool HoldsHydroPricing() const { return !hydroKept_.empty(); }

  // ---- Times ----
  double PresentPointTime() const;
  double NextPointTime() const;
  double EndPointTime() const;
  double SimulatedTime(bool end, double now) const;
  std::string ContourFileName(int hour, double time) const;

  // ---- Custom results ----
  int CustomResultColumn(int column, const TKyCustomResultDefinition& definition) const;
  // The object, field type and location of a column; false without fields or objects.
  bool CustomResultCell(int column, const TKyCustomResultDefinition& definition,
                        TKyObject*& object, int& fieldType, int& location) const;
  static int FieldPosition(int fieldType, const std::vector<int>& fields);

 private:
  void SetMaskBit(std::uint8_t bit, bool on) {
    ApplyDataMask = on ? (ApplyDataMask | bit) : (ApplyDataMask & ~bit);
  }
  void ClampIndexes();

  TPowerSystem* case_;
  // Controls before the tableau: the tableau goes first.
  std::unique_ptr<TKyLPSEControls> flowControls_;
  std::unique_ptr<TKyLPSETableau> flowTableau_;
  std::unique_ptr<TSystemState> referenceState_;
  std::unique_ptr<TOPFSystemState> genOPFState_;
  std::vector<std::unique_ptr<TKyOPFTimePoint>> points_;
  struct THydroKept;
  std::vector<std::unique_ptr<THydroKept>> hydroKept_;
  std::vector<TKyObject*> tracked_;
  TKyCompactDataList unions_[KyTimePointUnionCount];
  bool modified_ = false;
};

}  // namespace ky
