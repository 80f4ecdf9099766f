// The controls of the LP optimal power flow: the columns of the OPF tableau.
//
// A TKyLPControl is one LP variable (LPVariable.h) bound to a case element: a generator's or
// a load's MW, a phase shifter's angle, a DC line's set point, an area transaction, a
// reserve purchase or offer, or the slack of a row. Its value is a change from the base
// value (the element's quantity when the cost segments were built); MW quantities are per
// unit of the system MVA base, phase angles in degrees.
//
// TKyLPControlArray owns the controls, answers their sensitivities and is read from and
// written to tableau streams; TKyLPOPFControlArray builds the controls from the case.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/opf/lp/LPVariable.h"
#include "analysis/opf/lp/LPVariables.h"

namespace ky {

class TArea;
class TBus;
class TDCLine;
class TGen;
class TTRLine;
class TGenBid;
class TPSShuntObjectWithOPFReserve;
class TPowerSystem;

// Control kinds (the kind byte; part of the tableau stream).
inline constexpr std::uint8_t KyOPFControlGenMW = 17;
inline constexpr std::uint8_t KyOPFControlLoadMW = 18;
inline constexpr std::uint8_t KyOPFControlPhaseShifter = 20;
inline constexpr std::uint8_t KyOPFControlSlack = KyLPKindSlack;  // 21
inline constexpr std::uint8_t KyOPFControlAreaPurchase = 26;     // transactions and reserves
inline constexpr std::uint8_t KyOPFControlDCLine = 27;
inline constexpr std::uint8_t KyOPFControlZonePurchase = 30;
inline constexpr std::uint8_t KyOPFControlGenRegUp = 45;
inline constexpr std::uint8_t KyOPFControlGenRegDown = 46;
inline constexpr std::uint8_t KyOPFControlGenSpin = 47;
inline constexpr std::uint8_t KyOPFControlGenSupp = 48;
inline constexpr std::uint8_t KyOPFControlLoadRegUp = 49;
inline constexpr std::uint8_t KyOPFControlLoadRegDown = 50;
inline constexpr std::uint8_t KyOPFControlLoadSpin = 51;
inline constexpr std::uint8_t KyOPFControlLoadSupp = 52;

// Subtypes (the subtype byte). 29 plain; 31-35 area OPR, REG up, REG down, CTG, SPN %;
// 36-40 the same for zones; 41-44 generator and load maximum and minimum reserve limits.
inline constexpr std::uint8_t KyOPFSubtypePlain = 29;
inline constexpr std::uint8_t KyOPFSubtypeAreaOPR = 31;
inline constexpr std::uint8_t KyOPFSubtypeAreaSPN = 35;
inline constexpr std::uint8_t KyOPFSubtypeZoneOPR = 36;
inline constexpr std::uint8_t KyOPFSubtypeZoneSPN = 40;
inline constexpr std::uint8_t KyOPFSubtypeGenMax = 41;
inline constexpr std::uint8_t KyOPFSubtypeGenMin = 42;
inline constexpr std::uint8_t KyOPFSubtypeLoadMax = 43;
inline constexpr std::uint8_t KyOPFSubtypeLoadMin = 44;

// The item type of a control in a tableau stream.
inline constexpr std::int32_t KyLPControlTypeCode = 20010;

// Element key codes of the controls.
inline constexpr int KyOPFKeyArea = 1;
inline constexpr int KyOPFKeySuperArea = 2;
inline constexpr int KyOPFKeyBranch = 3;
inline constexpr int KyOPFKeyInterface = 4;
inline constexpr int KyOPFKeyGen = 5;
inline constexpr int KyOPFKeyZone = 9;
inline constexpr int KyOPFKeyAreaIsland = 81;
inline constexpr int KyOPFKeySuperAreaIsland = 82;
inline constexpr int KyOPFKeyLoad = 83;
inline constexpr int KyOPFKeyStudyTrans = 84;
inline constexpr int KyOPFKeyDCLine = 120;
inline constexpr int KyOPFKeyRegulator = 121;

// The objectives of the OPF (OPF_ObjFunc).
inline constexpr int KyOPFMinimumCost = 0;
inline constexpr int KyOPFMinimumControlChange = 1;

// The unit of a DC line control: the display MVA base, or for a line in current control
// with a scheduled voltage, that base x 1000 / the scheduled voltage in kV.
double DCLineControlBase(const TDCLine& line);

// A closed phase shifter on OPF control (AutoControl OPF) in an area that lets the OPF move
// phase shifters.
bool KyOPFIsPhaseShifterControl(const TTRLine& branch);

// Reserve purchases of areas and zones: the position of the control's subtype among OPR,
// REG up, REG down, CTG and SPN % (0..4), and the group's present purchase (per unit).
int KyOPFPurchaseOffset(const TLPVariable& control);
double KyOPFPurchaseAmount(const TLPVariable& control);
void KyOPFSetPurchaseAmount(const TLPVariable& control, double value);
// The cleared reserve of a generator or load reserve control (per unit), and setting it (the
// regulating down amount follows the up amount when one control serves both).
double KyOPFReserveAmount(const TLPVariable& control);
void KyOPFSetReserveAmount(const TLPVariable& control, double value);

// The violation cost scale S: twice the larger of the line and interface maximum violation
// costs, and at least 5000.
double KyOPFViolationCostScale();

// What BuildCostSegments reads besides the control and the case.
struct TKyOPFCostSettings {
  int Objective = KyOPFMinimumCost;
  // Phase shifters only: the common angle limits (degrees) and the cost per degree.
  double PhaseUpper = 0;
  double PhaseLower = 0;
  double PhaseCost = 0;
  // The cost per unit of a move under the minimum-control-change objective.
  double ChangeCost = 2.0;
  // The fast-start commitment stage of the OPF is active.
  bool FastStartStage = false;
};

// The reduced cost ($/MWh) below which no move of a control counts as improving.
inline constexpr double kKyOPFOptimalityTolerance = 1e-6;

class TKyLPControl : public TLPVariable {
 public:
  TKyLPControl(TLPVariables* owner, std::uint8_t kind, std::uint8_t subtype, TKyObject* element,
               int index, double value);

  std::unique_ptr<TLPVariableKey> CreateKey(TLPVariableKeyList& list, int index) const override;
  TKyObject* FindKeyedObject(IKyObjectDataModel* model, int code, int first, int second,
                             const std::string& text, TKyObject*& subElement) const override;
  void GetKey(int& code, int& first, int& second, std::string& text) const override;
  void Describe(int kind, TKyObject* element, TKyObject* subElement, int subtype,
                std::string& text) const override;
  double DisplayScale() const override;
  double OptimalityTolerance(double tolerance) const override;

  // The element of a stored key in the case (SubElement: its island bus for codes 81 and
  // 82); null when it names none.
  static TKyObject* FindKeyedElement(const TPowerSystem* ps, int code, int first, int second,
                                     const std::string& text, TKyObject*& subElement);
  // The display text of a control; empty without element.
  static std::string DescribeControl(int kind, const TKyObject* element,
                                     const TKyObject* subElement, int subtype);

  // The element a control description names and the control kind (0 and null when the
  // text matches no pattern): "Gen ... MW Control", the generator reserve endings, the same
  // for loads, and "PS Control ...". Case and blanks around the element are ignored.
  static TKyObject* ParseDescription(const std::string& text, TPowerSystem* ps,
                                     TKyObject*& subElement, int& kind);

  // Clears and rebuilds the control's cost segments from its element and places it (value
  // 0 at the element's present quantity, which becomes the base value).
  static void BuildCostSegments(TKyLPControl& control, TPowerSystem& ps,
                                const TKyOPFCostSettings& settings);
  // Gives a generator back the bid curve that BuildCostSegments set aside.
  static void RestoreGenBids(TKyLPControl& control);

  double BaseValue() const { return baseValue_; }
  void SetBaseValue(double value) { baseValue_ = value; }
  // The generator holds a temporary bid curve made from its cubic cost.
  bool HoldsTemporaryBids() const { return temporaryBids_; }

  float OwnBranchSensitivity() const { return ownBranchSensitivity_; }
  void SetOwnBranchSensitivity(float value) { ownBranchSensitivity_ = value; }
  float ShrunkDown() const { return shrunkDown_; }
  float ShrunkUp() const { return shrunkUp_; }

  // ---- Step limits (the AC passes' trust region of unit and load controls) ----
  // Keeps the segments and narrows the control's room to Limit (per unit) either way of its
  // value: beyond it the segments become artificial at the control's limit penalty. The
  // amounts cut off below and above go to ShrunkDown and ShrunkUp.
  void LimitStep(double limit);
  // The kept segments come back and the control is placed again (tolerance 1e-10); false
  // when no step limit was in force.
  bool RestoreStep();
  // Narrowed, and standing at one end of the narrowed room.
  bool AtStepLimit() const;

 private:
  struct TKeptSegment {
    bool Artificial, LowerSide;
    double Cost, Minimum, Maximum;
  };
  double baseValue_ = 0;
  float ownBranchSensitivity_ = 0;
  float shrunkDown_ = 0;
  float shrunkUp_ = 0;
  bool temporaryBids_ = false;
  bool stepLimited_ = false;
  double stepLow_ = 0, stepHigh_ = 0;
  std::vector<TKeptSegment> keptSegments_;
};

class TKyLPControlArray : public TLPVariables {
 public:
  TKyLPControlArray(int capacity, TPowerSystem* ps);
  ~TKyLPControlArray() override;

  TPowerSystem* GetCase() const { return ps_; }
  // Control I (1-based); null outside 1..Count or for a plain variable.
  TKyLPControl* Control(int i) const;
  // The first control of the list on Element (with Search), else a new control appended.
  TKyLPControl* AddOrFindControl(bool search, std::uint8_t kind, double value,
                                 TKyObject* element, std::uint8_t subtype);

  // A unit or load control stands at the end of its step limit.
  bool AnyAtStepLimit() const override;
  bool ReadVariable(TKyStream& stream, int version, std::int32_t typeCode,
                    IKyObjectDataModel* model, std::string* errorText) override;
  void ItemTypeOf(TKyStream& stream, int version, int extra, std::int32_t& typeCode,
                  const TLPVariable& variable) const override;
  // Clears the own-branch sensitivities (phase-shifter steps are not limited) and gives the
  // unit and load controls under a step limit their segments back.
  void RestoreAllStepLimits();
  void LimitPhaseShifterSteps(bool /*dc*/) {}
  // RestoreGenBids on every control.
  void RestoreAllGenBids();

  bool FastStartStage() const { return fastStartStage_; }
  void SetFastStartStage(bool value) { fastStartStage_ = value; }
  // While set (the AC passes, whose rows are linear estimates), the LP stops where no control
  // improves the cost by the coarser step of its kind; else only where none improves it by
  // more than kKyOPFOptimalityTolerance.
  bool CoarseOptimality() const { return coarseOptimality_; }
  void SetCoarseOptimality(bool value) { coarseOptimality_ = value; }

  // A unit or load that a control was placed onto a breakpoint with changed the injection at
  // its bus by Change (per unit); the moves are taken (and forgotten) by whoever balances them.
  void NotePlacementMove(const TBus* bus, double change) { placementMoves_.emplace_back(bus, change); }
  std::vector<std::pair<const TBus*, double>> TakePlacementMoves() { return std::exchange(placementMoves_, {}); }
  // Units or loads were placed and no slack took up their difference yet.
  bool HasPlacementMoves() const { return !placementMoves_.empty(); }

 private:
  TPowerSystem* ps_;
  bool fastStartStage_ = false;
  bool coarseOptimality_ = false;
  std::vector<std::pair<const TBus*, double>> placementMoves_;
};

// The OPF summary figures that building the controls sets.
struct TKyOPFBuildSummary {
  int GensBeyondLimits = 0;
  double MWBeyondLimits = 0;  // MW
};

// Every generator keeps its present MW and its cost there (with and without the extras),
// every load its MW and benefit: the dispatch from before the OPF, which the building of
// the controls stores.
void KyOPFStoreLPDispatch(TPowerSystem& ps);
// Gives every online generator and every load its stored MW back.
void KyOPFRestoreLastLPDispatch(TPowerSystem& ps);

// Why no generator of the areas (one area, or the areas of a super area) is an MW control of
// the LP OPF, naming the first condition that none of their units meets and what sets it:
// online, AGC (GenAGCAble YES, or GenLPMW YES), a cost model the OPF takes (GenCostModel
// Piecewise Linear, or Cubic with the OPF option OPF_GenCostModel above 0) and an MW range
// (GenMWMin below GenMWMax). Empty when some unit meets them all.
std::string KyOPFNoGenControlReason(const TPowerSystem& ps, const std::vector<const TArea*>& areas);

class TKyLPOPFControlArray : public TKyLPControlArray {
 public:
  TKyLPOPFControlArray(int capacity, TPowerSystem* ps);

  // Rebuilds the controls from the case: generators and loads under MW control, phase
  // shifters (parallel units moving as one), dispatchable area transactions and DC lines.
  void Build(bool alsoClear) override;
  const TKyOPFBuildSummary& Summary() const { return summary_; }

 private:
  bool TakesGen(const TGen& gen) const;
  void BuildControls(bool alsoClear);
  void BuildPhaseShifterControls(const TKyOPFCostSettings& settings);
  // The regulating (up, and down unless one control serves both), spinning and supplemental
  // reserve controls of a device that offers them.
  void AddReserveControls(TPSShuntObjectWithOPFReserve& device, bool generator,
                          const TKyOPFCostSettings& settings);
  // The reserve purchases of the areas and zones that enforce reserves.
  void AddReservePurchaseControls(const TKyOPFCostSettings& settings);
  TKyOPFBuildSummary summary_;
};

}  // namespace ky
