// What the fills of the power flow read of the buses and their loads that stays fixed while
// one solution loop runs, gathered into compact arrays when the loop begins so that each
// pass over the network walks them instead of the bus and load objects: which buses are
// plain (IsPlainBus: they hold no voltage and share no regulation), and every load's parts,
// scales and reduction thresholds. The values a pass computes from
// them are those of the objects' own functions, by the same arithmetic (TBusLoad::PartsAt,
// TBusLoad::DerivativeAt).
//
// The solution loop makes the kernel of its case the thread's active one for its life
// (TSolveKernelScope) and gathers it again after anything that may have changed the case
// between its passes (the host's message pump). Outside a loop, and for another case, the
// fills read the objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "network/groups/Island.h"

namespace ky {

class TBus;
class TPowerSystem;

// Whether a bus is plain: it has no generator and no switched shunt but fixed ones, so it
// holds no voltage, shares no regulation and has the equations of a load bus throughout a
// solution loop.
bool IsPlainBus(const TBus& bus);

struct TSolveKernel {
  struct TLoad {
    // MW (0) and Mvar (1): the constant-power, constant-current and constant-impedance
    // parts and the scale.
    double S[2];
    double I[2];
    double Z[2];
    double Scale[2];
    // The reduction thresholds of the constant-power and constant-current parts.
    double VS;
    double VI;
    bool InService;
    bool CurrentParts;
    bool VoltageDependent;
  };

  // Gathers everything from the case: the loads (LoadStart, Loads, DerivativeBandTop) and
  // the buses' kinds (Case, BusCount, Plain and the lists of the buses that are not plain).
  void Gather(const TPowerSystem& ps);
  void GatherLoads(const TPowerSystem& ps);
  void GatherBuses(const TPowerSystem& ps);
  bool Fits(const TPowerSystem& ps) const;
  // Hands the arrays' memory to the thread's next gather (the kernel is not used afterwards).
  void KeepArrays();

  // The loads of a bus position.
  const TLoad* LoadsBegin(int position) const { return Loads.data() + LoadStart[static_cast<std::size_t>(position)]; }
  const TLoad* LoadsEnd(int position) const { return Loads.data() + LoadStart[static_cast<std::size_t>(position) + 1]; }
  // GetLoadMWMvar of a connected bus at voltage V.
  void LoadMWMvar(int position, double v, double& mw, double& mvar) const;
  // GetLoadMW(false) of the bus at voltage V (0 for a bus that is not connected: its loads are
  // not in service).
  double LoadMW(int position, double v) const;
  // The MW (part 0) or Mvar (part 1) of a bus position's loads at voltage V, each in-service
  // load's parts at V times its scale, summed in chain order.
  double LoadPartSum(int position, double v, std::size_t part) const;
  // SumLoadVoltageDerivatives of a connected bus at voltage (V, E, F). Looked at once per
  // bus first: with no voltage-dependent load and V outside every reduction band, all zero.
  void LoadDerivatives(int position, double v, double e, double f, int first, int count, double* sums) const {
    const double top = DerivativeBandTop[static_cast<std::size_t>(position)];
    if (top != kVoltageDependent && !(v > 0.0001 && v < top)) {
      for (int k = 0; k < count; ++k) sums[k] = 0;
      return;
    }
    SumLoadDerivatives(position, v, e, f, first, count, sums);
  }
  void SumLoadDerivatives(int position, double v, double e, double f, int first, int count, double* sums) const;

  const TPowerSystem* Case = nullptr;
  int BusCount = 0;
  // By bus position (index 0 unused).
  std::vector<std::uint8_t> Plain;
  // The voltage below which a load of the bus has a derivative: the highest reduction
  // threshold of its loads' constant-power parts; kVoltageDependent with a voltage-dependent
  // load (whose derivatives are taken at any voltage).
  static constexpr double kVoltageDependent = std::numeric_limits<double>::infinity();
  std::vector<double> DerivativeBandTop;
  std::vector<std::int32_t> LoadStart;
  std::vector<TLoad> Loads;
  // The bus count of the case when its loads were gathered.
  int LoadsBusCount = 0;
  // What the loads' arrays were gathered from: the case, the count of the writes of what a
  // gather reads of the objects (LoadGatherStamp), the bus table and the other values the
  // gather reads (the options' reduction thresholds, the case load multiplier, every area's
  // and zone's load scales). While all of them stand, the arrays are what a gather makes, and
  // a later gather of the case takes them as they are (a gather under the DC approximation,
  // which reads each bus's loss multiplier too, is never taken again).
  struct TLoadsSource {
    const TPowerSystem* Case = nullptr;
    std::uint64_t Stamp = 0;
    std::vector<const TBus*> Buses;
    std::vector<double> Inputs;
  };
  TLoadsSource LoadsFrom;
  // Whether the loads' arrays hold the gather of LoadsFrom.
  bool LoadsHeld = false;
  // The loads' arrays still hold (this kernel's, or those the thread's last kernel kept, taken
  // here).
  bool LoadsStand(const TPowerSystem& ps);
  // The parts of a gather: begun, each bus added in table order (position I), ended.
  void BeginBuses(const TPowerSystem& ps);
  void AddBus(std::size_t i, const TBus& bus);
  void EndBuses(const TPowerSystem& ps);
  void BeginLoads(const TPowerSystem& ps);
  void AddLoadsOf(std::size_t i, const TBus& bus);
  void EndLoads();

  // The positions of the buses that are not plain, in table order.
  std::vector<std::int32_t> NonPlain;
  // Those of them whose generation update the mismatch walk after a step does not repeat
  // (PositionsNotSharedByTheWalk).
  std::vector<std::int32_t> NonPlainNotSharedByTheWalk;
};

// The kernel of the solution loop running for the case on this thread; null outside one
// (or when the case's bus table no longer fits it).
const TSolveKernel* ActiveSolveKernel(const TPowerSystem& ps);

// Gathers the case's kernel and makes it the thread's active one for its own life; the one
// active before comes back afterwards.
class TSolveKernelScope {
 public:
  explicit TSolveKernelScope(const TPowerSystem& ps);
  ~TSolveKernelScope();
  TSolveKernelScope(const TSolveKernelScope&) = delete;
  TSolveKernelScope& operator=(const TSolveKernelScope&) = delete;
  // Gathers it again.
  void Regather();
  const TSolveKernel& Kernel() const { return kernel_; }

 private:
  const TPowerSystem& ps_;
  TSolveKernel kernel_;
  TSolveKernel* previous_;
};

// The loads of a case gathered by a solution's caller ahead of its first solution loop, to
// be read before that loop begins (the AC island totals of the generation estimate, as the
// thread's TBusLoadMWSource of the case) and then taken over by the loop's kernel instead of
// being gathered again. The caller withdraws them as soon as anything may have changed a
// load (a unit's move by an injection group's loads, a load's status); the first kernel
// scope of the case on the thread takes them, once, while they stand.
class TSolveKernelLoadsHandOver final : public TBusLoadMWSource {
 public:
  explicit TSolveKernelLoadsHandOver(const TPowerSystem& ps);
  ~TSolveKernelLoadsHandOver() override;
  TSolveKernelLoadsHandOver(const TSolveKernelLoadsHandOver&) = delete;
  TSolveKernelLoadsHandOver& operator=(const TSolveKernelLoadsHandOver&) = delete;
  const TPowerSystem* Case() const { return &ps_; }
  // Not taken nor withdrawn, and the case's bus table still fits them.
  bool Standing() const;
  void Withdraw() { standing_ = false; }
  // The kernel with the loads (withdrawn afterwards).
  TSolveKernel Take();
  double LoadMW(const TBus& bus, std::size_t place) const override;

 private:
  const TPowerSystem& ps_;
  TSolveKernel kernel_;
  bool standing_ = false;
  TSolveKernelLoadsHandOver* previous_;
};

}  // namespace ky
