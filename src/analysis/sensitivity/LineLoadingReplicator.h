// The line loading replicator: which generator and load MW changes, taken from one injection
// group, move the MW flow of one branch (measured at a chosen end) or interface from its
// present value to a desired value. The group's devices are ranked by their distribution
// factor to the flow; the device with the highest factor is paired against the one with the
// lowest (one raises its injection, the other lowers it by the same MW) and each pair moves
// as far as the device limits allow until the desired change is reached.
//
// Every MW here is per unit of the system MVA base; the window multiplies by the display
// base.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ky {

class TPowerSystem;
class TPSElement;
class TKyObject;
class TBus;
class TInjectionGroup;

inline constexpr std::uint8_t KyInjectionRaise = 0;
inline constexpr std::uint8_t KyInjectionLower = 1;

// How the MW limits of the candidate loads are taken.
struct TReplicatorLoadLimits {
  // The loads' own maximum and minimum MW; otherwise the present MW times the multipliers.
  bool UseMaxMin = true;
  double MinMultiplier = 1.0;
  double MaxMultiplier = 1.0;
};

// One candidate device during a calculation.
struct TInjectionAccountingObject {
  TPSElement* Device = nullptr;
  bool IsGen = false;
  std::uint8_t Direction = KyInjectionRaise;
  double DistributionFactor = 0;
  float PresentMW = 0;
  float MaxMW = 0;
  float MinMW = 0;
  float TotalChange = 0;

  void InitLimits(const TReplicatorLoadLimits& limits);
  // The MW still available in the present direction.
  double GetRoom() const;
  bool HasRoom() const { return GetRoom() > 0; }
  void ApplyChange(double amount);
  // Puts the MW at the limit of the present direction (no room left).
  void MoveToLimit();
};

// One result row: the MW moved at a device.
struct TLineLoadingChange {
  TPSElement* Device = nullptr;
  bool IsGen = false;
  float ChangeMW = 0;
  double DistributionFactor = 0;
  std::uint8_t Direction = KyInjectionRaise;

  // +ChangeMW when raising the injection, -ChangeMW when lowering it.
  double InjectionChange() const;
  // The injection change for a generator, its negative for a load.
  double DeviceMWChange() const;
  double PresentDeviceMW() const;
  double NewDeviceMW() const { return PresentDeviceMW() + DeviceMWChange(); }
  // The device MW (generator) or its negative (load), now and after the change.
  double PresentInjection() const { return IsGen ? PresentDeviceMW() : -PresentDeviceMW(); }
  double NewInjection() const { return IsGen ? NewDeviceMW() : -NewDeviceMW(); }
};

class TLineLoadingChangeList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Item I (0-based); null outside.
  const TLineLoadingChange* GetChange(int i) const;
  void Add(const TLineLoadingChange& change) { items_.push_back(change); }
  // The MW raised (the MW lowered is the same amount).
  double TotalIncrease() const;

 private:
  std::vector<TLineLoadingChange> items_;
};

struct TReplicatorRequest {
  // A branch (measured at MeasuringBus) or an interface.
  TKyObject* Device = nullptr;
  TBus* MeasuringBus = nullptr;
  TInjectionGroup* Group = nullptr;
  // The flow wanted, per unit; the present flow is the device's own, unrounded.
  double DesiredFlow = 0;
  bool OnlyAGC = false;
  // Lossless DC, with or without the phase shifters' angle rows.
  bool PhaseShifters = false;
  TReplicatorLoadLimits Limits;
};

struct TReplicatorResult {
  // Whether the pairing ran (no problem found before it).
  bool Calculated = false;
  double PresentFlow = 0;
  double AchievedChange = 0;
  TLineLoadingChangeList Changes;
  // Every problem found, in order; the window shows them together.
  std::vector<std::string> Problems;
  double FlowAchieved() const { return PresentFlow + AchievedChange; }
};

// The MW flow of a branch at the measuring bus or of an interface, per unit; false when the
// device is of another kind or missing.
bool GetReplicatorPresentFlow(TKyObject* device, const TBus* measuringBus, double& flow);

// The pairing itself over the candidates of the group. Factors: one entry per bus table
// slot - 1. Returns the flow change achieved; problems are appended, Stopped tells whether a
// direction conflict or zero factor differences ended it.
double CalculateInjectionChanges(const std::vector<double>& factors, double present,
                                 double desiredChange, double tolerance, const TReplicatorLoadLimits& limits,
                                 bool onlyAGC, const TInjectionGroup& group, TLineLoadingChangeList& changes,
                                 std::vector<std::string>& problems, bool& stopped);

// The whole calculation of the window's Calculate command.
TReplicatorResult RunLineLoadingReplicator(TPowerSystem& ps, const TReplicatorRequest& request);

// Writes the new device MW of every non-zero change into the case, after turning the
// solution's area interchange and phase-shifter control off. Nothing keeps the old values.
void ImplementInjectionChanges(const TLineLoadingChangeList& changes);

}  // namespace ky
