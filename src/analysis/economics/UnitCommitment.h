// Unit commitment over the time points of the case by Lagrangian relaxation.
//
// Every area (or super area) that holds participating generators carries an assumed
// incremental cost per time point. Each generator on its own finds the on/off schedule that
// earns it the most at those prices (a dynamic programme over off and on states that honours
// its minimum up and down times and pays start-up and shut-down costs); the schedules are
// evaluated per time point and group, the relative duality gap between the dual and primal
// costs is measured, and the prices move until the gap is within the tolerance or the
// iteration limit is reached. The generators' statuses and outputs are put back at the end
// (must-run units stay on, never-run units off).
//
// MW values are per unit of the system MVA base; prices are currency per MWh. Every unit's
// cost, in its own schedule and in the group costs alike, is taken without its cost
// multiplier and extra cost, so the gap compares like with like.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "objects/KyObject.h"

namespace ky {

class TPowerSystem;
class TGen;
class TArea;
class TSuperArea;
class TKyOPFTimePoint;

// Status codes of a run.
inline constexpr int KyUCNotStarted = 0;
inline constexpr int KyUCValid = 1;
inline constexpr int KyUCRunning = 10;
inline constexpr int KyUCMaxIterations = 100;
inline constexpr int KyUCNoTimePoints = 105;
// A run stopped through the progress hook.
inline constexpr int KyUCCancelled = 99;

// Asked between generators and iterations; a run that is told to stop puts the case back and
// ends with KyUCCancelled.
class IKyUCProgress {
 public:
  virtual ~IKyUCProgress() = default;
  // Iteration (1-based) and the generator being scheduled (1-based, 0 between iterations).
  virtual void Step(int /*iteration*/, int /*generator*/, int /*generatorCount*/) {}
  virtual bool CancelRequested() = 0;
};

// The state model of one generator: Pc off states (state Pc: cold), U on states (state
// Pc + U: free to shut down), a start allowed from off state D and later.
struct TUCStateModel {
  int Pc = 1;
  int D = 1;
  int U = 1;
  // D was larger than Pc and was cut to Pc.
  bool DClamped = false;
};

// The state counts of a step of StepMinutes for the times (minutes); every count is capped
// at 50, and 1 when the step is not positive. D is cut to Pc (DClamped set).
TUCStateModel KyUCStateModel(double coldStartMinutes, double minDownMinutes, double minUpMinutes,
                             double stepMinutes);

// The costs a schedule pays.
struct TUCScheduleCosts {
  double ShutDown = 0;
  // Start-up cost after j off steps (j = 1 .. Pc; index 0 unused).
  std::vector<double> StartUp;
};

// The best schedule of one generator over the profits of the time points (profit when
// online, per time point): Online per point and the schedule's value. Ties at the last point
// go to the lowest state (off before on); ties between staying cold or on and coming from the
// neighbouring state go to staying.
struct TUCSchedule {
  std::vector<bool> Online;
  double Value = 0;
};
TUCSchedule KySolveUCSchedule(const std::vector<double>& profits, bool onlineAtStart,
                              const TUCStateModel& model, const TUCScheduleCosts& costs);

// One dynamic-programme state of a time point.
struct TUCTimePointGenState {
  double Value = 0;
  int Predecessor = 0;
  bool Reachable = false;
};

class TKyUCMainObject;

// One area or super area of the run.
struct TKyUCBusGroupObject {
  TArea* Area = nullptr;
  TSuperArea* SuperArea = nullptr;
  float LambdaStepFactor = 0;
  double DualSum = 0;
  double PrimalSum = 0;
  // The composite incremental cost curve (MW in the display unit, price per MWh).
  std::vector<float> CurveMW;
  std::vector<float> CurvePrice;
  std::string Description() const;
};

// One group at one time point (MW per unit).
struct TKyUCTimePointBusGroupObject {
  float Needed = 0;
  float AssumedLambda = 0;
  float LowDispatch = 0;
  float HighDispatch = 0;
  float MaxGeneration = 0;
  float ActualLambda = 0;
  // 0 within what the online units can produce, 1 all at maximum, 2 all at minimum.
  std::uint8_t LimitStatus = 0;
  double Actual() const;
  double Difference() const { return Actual() - Needed; }
};

// The case's run, made (not yet run) on first use.
TKyUCMainObject& KyCaseUnitCommitment(TPowerSystem& ps);
// The case's run when one was made; null otherwise (a grid never makes one).
TKyUCMainObject* KyCaseUCRun(TPowerSystem* ps);

// Grid layouts of the time points.
inline constexpr int KyGridGenUCStatus = 245;
inline constexpr int KyGridGenUCLMP = 246;
inline constexpr int KyGridBusGroupUCGenNeeded = 247;
inline constexpr int KyGridBusGroupUCAssumedLambda = 248;
inline constexpr int KyGridBusGroupUCGenDiff = 249;
inline constexpr int KyGridBusGroupUCGenActual = 250;
inline constexpr int KyGridGenUCMW = 251;
inline constexpr int KyGridGenUCProfit = 252;

// One time point of the run. Its fields: 774 Date, 775 Hour, the group fields 1401 to 1405
// and 1410 (location = group index, 1-based) and the generator fields 1411 to 1414
// (location = the generator's position in the run's list, 1-based, as the matrix columns of a grid count).
inline constexpr bool KyUCIsGeneratorField(std::uint16_t fieldType) { return fieldType >= 1411 && fieldType <= 1414; }
class TKyUCTimePoint : public TKyObject {
 public:
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  TKyObject* GetFieldObjectInstance(std::uint16_t fieldType, int location) const override;
  // "Area " or "SA " + the group's description + " MW" for the group fields, "Gen " + the
  // generator's description for the generator fields; empty for the others.
  std::string ColumnHeader(std::uint16_t fieldType, int location) const;

  const TKyUCMainObject* Run = nullptr;
  int Position = 0;
  // The case's time point it stands for (1-based).
  int CaseIndex = 0;
  double DateTime = 0;
  std::vector<float> GenLMP;
  std::vector<bool> GenStatus;
  std::vector<float> GenProfit;
  std::vector<float> GenMW;
  std::vector<TKyUCTimePointBusGroupObject> Groups;
  std::vector<TUCTimePointGenState> States;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
};

// The eight layouts of the time points in the program's layout registry (once).
void RegisterUnitCommitmentLayouts();

class TKyUCMainObject : public IKyCaseUnitCommitment {
 public:
  explicit TKyUCMainObject(TPowerSystem& ps);

  // Runs the whole unit commitment; Log false writes no log lines.
  void Run(bool log, IKyUCProgress* progress = nullptr);

  int Status() const { return status_; }
  // The status as text ("Not Yet Started", "Valid Solution", "Running", "Invalid Solution:
  // Maximum Iterations", "Invalid Solution: No Time Points Defined", "Cancelled").
  std::string StatusText() const;
  int Iterations() const { return iterations_; }
  float DualityGap() const { return gap_; }
  double StartTime() const { return startTime_; }
  double EndTime() const { return endTime_; }
  int CurvePointCount = 200;

  const std::vector<TGen*>& Gens() const { return gens_; }
  const std::vector<int>& GenGroups() const { return genGroup_; }
  int GroupCount() const { return static_cast<int>(groups_.size()); }
  // 1-based; null outside.
  const TKyUCBusGroupObject* Group(int index) const;
  const std::vector<std::unique_ptr<TKyUCTimePoint>>& TimePoints() const { return points_; }

  // The best schedule of the listed generator (0-based) at its lambdas of every time point,
  // with the step in minutes; fills the time points' flags, profits and outputs.
  double SolveGenSchedule(int gen, double stepMinutes);
  // A generator, area or super area of the run left the case: the run forgets its lists.
  void ObjectDeleted(const TKyObject* object) override;

 private:
  void BuildGensAndGroups();
  bool BuildTimePoints();
  void Initialize();
  void EvaluateTimePoints();
  void UpdateLambdas();
  void RestoreGens();
  double GroupNeeded(const TKyUCBusGroupObject& group, const TKyOPFTimePoint& point) const;

  TPowerSystem* ps_;
  double startTime_ = 0;
  double endTime_ = 0;
  std::vector<std::unique_ptr<TKyUCTimePoint>> points_;
  std::vector<TGen*> gens_;
  std::vector<int> genGroup_;
  std::vector<TKyUCBusGroupObject> groups_;
  std::vector<bool> startOnline_;
  std::vector<float> startMW_;
  int status_ = KyUCNotStarted;
  int iterations_ = 0;
  float gap_ = 0;
  double stepDays_ = 0;
};

}  // namespace ky
