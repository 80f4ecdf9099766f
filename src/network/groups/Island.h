// TIsland, one electrical island of the case: the buses that closed AC branches join into
// one network. The case's island finder builds a chain of islands whenever the topology may
// have changed (islands are never stored in case files); every bus points to its island.
// An island keeps its slack bus, its bus count, whether it is energized, a few area flags
// and a loss estimate, answers its totals (computed on demand from the case's buses) to
// grids, files and scripts, and spreads its MW mismatch over its generators (island-based
// AGC, IslandAGC.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TArea;
class TBus;
class TGen;
class TPowerSystem;

// Field ids of the island's own fields.
inline constexpr std::uint16_t KyFieldIslandLoadMW = 40;
inline constexpr std::uint16_t KyFieldIslandLoadMvar = 41;
inline constexpr std::uint16_t KyFieldIslandGenMW = 42;
inline constexpr std::uint16_t KyFieldIslandGenMvar = 43;
inline constexpr std::uint16_t KyFieldIslandShuntMW = 44;
inline constexpr std::uint16_t KyFieldIslandShuntMvar = 45;
inline constexpr std::uint16_t KyFieldIslandLossMW = 48;
inline constexpr std::uint16_t KyFieldIslandMinBusNum = 63;
inline constexpr std::uint16_t KyFieldIslandMaxBusNum = 64;
inline constexpr std::uint16_t KyFieldIslandTotalBus = 176;
inline constexpr std::uint16_t KyFieldIslandEnergized = 177;
inline constexpr std::uint16_t KyFieldIslandDCMWExport = 178;
inline constexpr std::uint16_t KyFieldIslandSchedMWExport = 179;
inline constexpr std::uint16_t KyFieldIslandSingleArea = 1352;

// Island-based AGC modes (solution option UseAreaPartsMakeUpPower).
inline constexpr int KyIslandAGCParticipation = 0;
inline constexpr int KyIslandAGCParticipationAlt = 1;
inline constexpr int KyIslandAGCAreaMakeUp = 2;
inline constexpr int KyIslandAGCInjectionGroup = 3;

// Most participation-factor passes one mismatch distribution makes.
inline constexpr int KyIslandAGCMaxIterations = 10;

class TIslandClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::u16string objectPathPretty() const override;
  // The slack-bus fields take the island's "IslandSlackBus" text followed by the bus's own
  // text of the field; the island's own fields are answered from the rows.
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
};

// The factor sums of one participation pass (SumParticipationFactors).
struct TIslandParticipationSums {
  // Sum of the positive participation factors that count.
  double FactorSum = 0;
  // Area make-up mode: the sum of the make-up values of the areas whose sum is positive.
  double AreaFactorSum = 0;
  // Some generator participates.
  bool Any = false;
  // Area make-up mode: the factor sum of each area's participating generators.
  std::unordered_map<const TArea*, double> AreaSums;
};

// The buses' AC loads (TBus::GetLoadMW(false)) as a solver computes them from its own copy of
// the load objects, the same to the last bit: while a scope of it stands on a thread, the
// island totals of its case (MWTotalsOfIslands) take each bus's load from it rather than
// from the bus's load objects.
class TBusLoadMWSource {
 public:
  virtual ~TBusLoadMWSource() = default;
  // The load of the bus at Place in the case's bus table.
  virtual double LoadMW(const TBus& bus, std::size_t place) const = 0;
};

class TBusLoadMWSourceScope {
 public:
  TBusLoadMWSourceScope(const TPowerSystem& ps, const TBusLoadMWSource& source);
  ~TBusLoadMWSourceScope();
  TBusLoadMWSourceScope(const TBusLoadMWSourceScope&) = delete;
  TBusLoadMWSourceScope& operator=(const TBusLoadMWSourceScope&) = delete;
  // The source standing on this thread for the case, else null.
  static const TBusLoadMWSource* For(const TPowerSystem& ps);

 private:
  const TPowerSystem* previousCase_;
  const TBusLoadMWSource* previousSource_;
};

class TInjectionGroup;

class TIsland : public TKyObject {
 public:
  // A rooted island: (case, the candidate's bus type, the candidate, 0, true, candidate
  // index); an island without slack: (case, 0, null, 1, false, label).
  TIsland(TPowerSystem* system, std::int16_t slackBusOrigType, TBus* slackBus,
          std::int32_t busCount, bool energized, std::int32_t islandKey);
  ~TIsland() override;

  static const TIslandClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // Copies the key, energized flag, bus count, slack bus's former type, area flags and DC
  // group of another island; not the slack bus, bus list, loss fractions or load counts.
  // Anything but an island changes nothing.
  void Assign(const TKyObject& source);

  // ---- Data ----
  float SavedLossFraction = -1;
  // Island MW losses as a fraction of island load MW; not above -0.5 means unknown.
  float LossFraction = -1;
  std::int32_t IslandKey = 0;
  bool Energized = false;
  // Every energized bus lies in the area of the slack bus.
  bool SingleArea = false;
  // The slack bus's area is in a super area that holds every energized bus's area.
  bool SingleSuperArea = false;
  // The bus type the slack bus had before the finder made it the slack.
  std::int16_t SlackBusOrigType = 0;
  // The warning about missing AGC participation was logged in this AGC pass.
  bool AGCWarningGiven = false;
  // Index among the energized islands, merged over DC links; -1 when not energized.
  std::int32_t DCGroup = -1;
  // Made, filled and freed by the case's angle normalisation (8 entries).
  std::unique_ptr<std::vector<float>> AngleRange;
  TBus* SlackBus = nullptr;
  TIsland* NextIsland = nullptr;
  TPowerSystem* System = nullptr;
  // The island's buses (the island owns the list, not the buses).
  std::vector<TBus*> Buses;
  std::int32_t BusCount = 0;
  // Closed loads at the energized buses (set by the finder), and whether the island keeps
  // that count as loads open and close (the finder's islands do).
  std::int32_t ClosedLoadCount = 1;
  bool KeepsLoadCount = false;
  // The island's slack takes up the change of an area that has nothing to control with.
  bool SlackPickup = false;
  // The island's last interchange adjustment within one power-flow solution: the slack's
  // deviation it answered and the MW its participants took (0: none yet; the solve driver
  // clears both at the start of each solution).
  double AGCLastDeviation = 0;
  double AGCLastMove = 0;
  // Work integers of the power flow (set to 0 at the start of each solution).
  std::int32_t SolutionWork1 = 0;
  std::int32_t SolutionWork2 = 0;

  // ---- Totals (per unit; kind 1 MW, any other kind Mvar) ----
  // Over every bus of the case whose island is this one.
  double GetLoadTotal(int kind, bool dcMode) const;
  double GetGenTotal(int kind) const;
  struct TShuntParts {
    double Switched = 0;
    double Fixed = 0;
    double Line = 0;
    float Total = 0;
  };
  TShuntParts GetShuntParts(int kind) const;
  double GetShuntTotal(int kind) const;
  // Exports over two-terminal DC lines to other islands (value kind 0 present, 1 base case,
  // 2 difference).
  double GetDCExports(int valueKind, bool dcMode) const;
  // The scheduled MW export of the areas that span this island.
  double GetScheduledExports() const;
  double GetLosses(bool dcMode) const;
  std::int32_t GetMinBusNumber() const;
  std::int32_t GetMaxBusNumber() const;
  double GetGenerationNeeded(bool useEstimate, bool dcMode) const;
  // GetGenerationNeeded(true, DCMode) less GetGenTotal(1), from one walk over the buses that
  // sums each total in the order it has on its own.
  double GetGenerationShortfall(bool dcMode) const;
  // The MW load, generation and shunt totals from one walk over the buses, each summed in
  // the same order as on its own.
  struct TMWTotals {
    double Load = 0;
    double Gen = 0;
    double Shunt = 0;
  };
  // The totals of every island of the list from Head, in list order, the same to the last bit
  // as each island's own walk, from one walk of the case's buses for all of them (the AC
  // loads from the thread's TBusLoadMWSource of the case when one stands).
  static std::vector<TMWTotals> MWTotalsOfIslands(const TIsland* head, const TPowerSystem& ps, bool dcMode);
  // GetGenerationShortfall from this island's totals.
  double GenerationShortfallOf(const TMWTotals& totals, bool dcMode) const;

  // ---- Operations for the OPF ----
  // Whether the OPF can move MW for Group (an area or super area on OPF control) in this
  // island: a generator or load at a bus of the island that is an OPF control and whose
  // area's controlling group is Group; when the group spans only this island, also a DC line
  // on OPF control between areas of different controlling groups, or a study transaction of
  // the group (of one of its areas) with an area of another controlling group.
  bool HasMWControlsForGroup(const TKyObject* group, bool groupSpansOnlyThisIsland) const;
  // Whether such a generator (searched first) or load offers the reserve of an OPF reserve
  // row kind: 31 any of regulating, spinning and supplemental; 32 and 33 regulating; 34
  // spinning or supplemental; 35 spinning and supplemental.
  bool HasReserveControlsForGroup(const TKyObject* group, int reserveKind) const;

  // ---- Loss fraction ----
  void UpdateLossFraction(bool dcMode);
  // The same, with CaseHasLineShunts already answered by the caller (for every island at once).
  void UpdateLossFraction(bool dcMode, bool lineShunts);
  // What one bus adds to its island's MW totals when no branch of the case carries line
  // shunts (as the loss fraction's own walk takes it), with the bus's island.
  struct TBusMWParts {
    const TIsland* Island = nullptr;
    double Load = 0;
    double Gen = 0;
    // Its switched and fixed shunt MW (without line shunts there is no other part).
    double SwitchedShunts = 0;
    double FixedShunts = 0;
  };
  static TBusMWParts BusMWParts(const TBus& bus);
  // UpdateLossFraction(false, false) of every energised island of the list from Head, the
  // same to the last bit, from the parts of every bus of the case's table already taken
  // (Parts[k] for the bus at table position k): one pass over the parts for all islands.
  static void UpdateLossFractions(TIsland* head, const std::vector<TBusMWParts>& parts);
  // UpdateLossFraction(false, lineShunts) of every energised island of the list from Head,
  // the same to the last bit, in one walk of the case's buses for all islands.
  static void UpdateLossFractions(TIsland* head, const TPowerSystem& ps, bool lineShunts);
  bool LossFractionKnown() const { return LossFraction > -0.5F; }
  void SaveLossFraction() { SavedLossFraction = LossFraction; }
  void RestoreLossFraction();

  // ---- Island-based AGC (IslandAGC.cpp) ----
  // The AGC generators: online, AGC flag set, at a bus of this island.
  std::vector<TGen*> GetAGCGens() const;
  // GetAGCGens of every island of the list from Head, in list order, the same lists as each
  // island's own walk, from one walk of the case's bus table for all of them.
  static std::vector<std::vector<TGen*>> AGCGensOfIslands(const TIsland* head, const TPowerSystem& ps);
  // In injection-group mode, the group named in the solution options when it fits this
  // island (null otherwise); false (null) in every other mode.
  bool GetAGCInjectionGroup(TInjectionGroup*& group) const;
  // The overloads and arguments that take AGCGens take the island's GetAGCGens as the caller
  // has it at the present state (null: walked here).
  void PrepareAGC();
  void PrepareAGC(const std::vector<TGen*>& agcGens);
  TIslandParticipationSums SumParticipationFactors(double change) const;
  TIslandParticipationSums SumParticipationFactors(double change, const std::vector<TGen*>& agcGens) const;
  bool HasAGCParticipation(double change, const std::vector<TGen*>* agcGens = nullptr) const;
  bool AGCGenOutsideLimits(int solutionKind, const std::vector<TGen*>* agcGens = nullptr) const;
  bool AGCTargetsDiffer() const;
  // Moves every AGC generator toward its target; answers the MW applied and the largest
  // change away from slack buses.
  double ApplyAGCTargets(bool log, double& largestChange, double timeSpan);
  void RememberSetpoints();
  double ReapplyRememberedSetpoints();
  // Takes the AGC changes of the present solution back; answers the MW by which the
  // generation the island needs grows.
  float UndoAGCChanges(int solutionKind);
  // Spreads Mismatch over the island's generators; answers whether anything changed and
  // leaves in Mismatch what could not be placed. Response: the slack's MW answer to one MW
  // placed; what is left unplaced is at most the AGC tolerance divided by it.
  bool DistributeMismatch(double& mismatch, bool forceApply, int solutionKind, double timeSpan,
                          bool log, bool undoFirst, double response = 1.0);
  // The larger of the island AGC tolerance option and four times the convergence
  // tolerance.
  static double GetAGCTolerance();

  // ---- Protocol ----
  IKyObjectDataModel* GetDataModel() const override;
  int GetModelMode() const override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  std::string whoAmI(int style, int width) const override;

  // True for the fields that the slack bus answers.
  static bool IsSlackBusField(std::uint16_t fieldType);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;

 private:
  // Calls F for every bus of the case whose island is this one.
  void ForEachBus(const std::function<void(TBus&)>& f) const;
  TMWTotals GetMWTotals(bool dcMode) const;
  TMWTotals GetMWTotals(bool dcMode, bool lineShunts) const;
};

// Whether any branch of the case (the branches consolidation took out too) carries line
// shunts: only then do the shunt totals of islands and groups walk the branches at each bus.
bool CaseHasLineShunts(const TPowerSystem* ps);

}  // namespace ky
