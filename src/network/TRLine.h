// TTRLine, an AC branch of the case (line, transformer, series capacitor, breaker,
// disconnector, zero-impedance branch): two terminal buses, a circuit of at most two
// characters and a status.
//
// The case keeps every branch in one doubly linked branch list (NextBranch, PrevBranch)
// and adds each branch to the connection lists of its terminal buses. Topology
// consolidation marks branches and moves their ends onto the primary buses of superbuses,
// keeping the original terminals so that expansion restores them exactly.
//
// This holds what the case's branch list and topology consolidation need. The impedance,
// ratings, transformer data, flows, fields and file record of branches come with the rest
// of the branches and transformers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "network/KyBranchDataObject.h"

namespace ky {

class TBus;

// Device types of a branch.
inline constexpr std::uint8_t KyBranchDeviceLine = 0;
inline constexpr std::uint8_t KyBranchDeviceTransformer = 1;
inline constexpr std::uint8_t KyBranchDeviceSeriesCap = 2;
inline constexpr std::uint8_t KyBranchDeviceBreaker = 4;
inline constexpr std::uint8_t KyBranchDeviceDisconnector = 5;
inline constexpr std::uint8_t KyBranchDeviceZBR = 6;

// Transformer control types.
inline constexpr std::int16_t KyXFTypeFixed = 0;
inline constexpr std::int16_t KyXFTypeLTC = 2;
inline constexpr std::int16_t KyXFTypeMvar = 3;
inline constexpr std::int16_t KyXFTypePhase = 4;

// Consolidation marks and removed-list codes of the case's branch list.
inline constexpr std::uint8_t KyConsolidationMarkNone = 0;
inline constexpr std::uint8_t KyConsolidationMarkRemoved = 1;
inline constexpr std::uint8_t KyConsolidationMarkIncremental = 2;
inline constexpr std::uint8_t KyRemovedListNone = 0;
inline constexpr std::uint8_t KyRemovedListFirst = 1;
inline constexpr std::uint8_t KyRemovedListSecond = 2;

class TTRLine : public TKyBranchDataObject {
 public:
  // A branch between the two buses (not yet in the case: the case's InsertBranch links it
  // into the branch list and the connection lists). The circuit keeps at most its first
  // two characters.
  TTRLine(TBus* fromBus, TBus* toBus, std::string_view circuit, std::uint8_t status,
          std::uint8_t deviceType);
  ~TTRLine() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // ---- Terminals and keys ----

  TBus* GetFromBus() const { return fromBus_; }
  TBus* GetToBus() const { return toBus_; }
  void SetFromBus(TBus* bus) { fromBus_ = bus; }
  void SetToBus(TBus* bus) { toBus_ = bus; }
  // The other terminal; null when Bus is no terminal.
  TBus* GetOtherBus(const TBus* bus) const;
  const std::string& GetCircuit() const { return circuit_; }
  // Keeps at most the first two characters.
  void SetCircuit(std::string_view circuit);
  // Status not open and both terminals connected.
  bool IsEnergized() const;

  // ---- Device type ----

  // 2 for a series capacitor, 1 for a transformer, else the stored type (a stored 1 or 2
  // that is no longer backed by the flags is reset to 0).
  std::uint8_t GetBranchDeviceType();
  void SetDeviceType(std::uint8_t type) { deviceType_ = type; }
  bool GetConsolidate() const { return consolidate_; }
  void SetConsolidate(bool value) { consolidate_ = value; }
  // Consolidate set and the device type a breaker, disconnector or ZBR.
  bool GetConsolidateBranch() const;
  bool IsTransformer() const { return transformer_; }
  void SetIsTransformer(bool value);
  std::int16_t GetXFType() const { return xfType_; }
  void SetXFType(std::int16_t type) { xfType_ = type; }
  bool IsSeriesCap() const { return seriesCap_; }
  void SetIsSeriesCap(bool value) { seriesCap_ = value; }

  // ---- The case's branch list ----

  TTRLine* NextBranch() const { return next_; }
  TTRLine* PrevBranch() const { return prev_; }
  void SetNextBranch(TTRLine* branch) { next_ = branch; }
  void SetPrevBranch(TTRLine* branch) { prev_ = branch; }
  // Position 1..n in the list.
  std::int32_t GetListNumber() const { return listNumber_; }
  void SetListNumber(std::int32_t number) { listNumber_ = number; }
  // 0 none, 1 taken out by consolidation, 2 handled by incremental processing.
  std::uint8_t GetConsolidationMark() const { return consolidationMark_; }
  void SetConsolidationMark(std::uint8_t mark) { consolidationMark_ = mark; }
  // 0 in the branch list, 1 in the first removed list, 2 in the second.
  std::uint8_t GetRemovedListCode() const { return removedListCode_; }
  void SetRemovedListCode(std::uint8_t code) { removedListCode_ = code; }
  // Both terminals lie in one superbus.
  bool GetInsideSuperbus() const { return insideSuperbus_; }
  void SetInsideSuperbus(bool value) { insideSuperbus_ = value; }

  // ---- Topology marks ----

  // The status changed since the marks were cleared (bit 4 of the topology flags).
  bool GetStatusChangedMark() const { return (topologyFlags_ & 0x08U) != 0; }
  void SetStatusChangedMark(bool on);
  // The status was changed to open (bit 5).
  bool GetOpenedMark() const { return (topologyFlags_ & 0x10U) != 0; }
  void SetOpenedMark(bool on);
  // Used by a contingency (bit 2 of the mark flags).
  bool GetContingencyElementMark() const { return (markFlags_ & 0x02U) != 0; }
  void SetContingencyElementMark(bool on);
  // Must stay outside superbuses (bit 6).
  bool GetKeepExplicitMark() const { return (markFlags_ & 0x20U) != 0; }
  void SetKeepExplicitMark(bool on);

  // ---- Consolidation ----

  // Moves the ends whose bus is consolidated into another bus (Ends 0 from, 1 to, 2 both)
  // onto that bus: the branch leaves its old terminals' connection lists and joins the new
  // ones'; a circuit already used between the new terminals is replaced by a free one.
  // With Keep the original terminals and circuit are saved first. True when anything
  // moved.
  bool MoveToConsolidatedBuses(bool keep, int ends);
  // Puts back the saved terminals of the ends (0 from, 1 to, 2 both; connection lists
  // included) and forgets them; once no end is left moved the saved circuit comes back
  // too. True when anything changed.
  bool RestoreSavedBuses(int ends = 2);
  TBus* GetSavedFromBus() const { return savedFromBus_; }
  TBus* GetSavedToBus() const { return savedToBus_; }
  const std::string& GetSavedCircuit() const { return savedCircuit_; }

 private:
  TBus* fromBus_ = nullptr;
  TBus* toBus_ = nullptr;
  std::string circuit_;
  TBus* savedFromBus_ = nullptr;
  TBus* savedToBus_ = nullptr;
  std::string savedCircuit_;
  bool circuitSaved_ = false;
  std::uint8_t deviceType_ = KyBranchDeviceLine;
  bool consolidate_ = true;
  bool transformer_ = false;
  std::int16_t xfType_ = KyXFTypeFixed;
  bool seriesCap_ = false;
  TTRLine* next_ = nullptr;
  TTRLine* prev_ = nullptr;
  std::int32_t listNumber_ = 0;
  std::uint8_t consolidationMark_ = KyConsolidationMarkNone;
  std::uint8_t removedListCode_ = KyRemovedListNone;
  bool insideSuperbus_ = false;
  std::uint8_t topologyFlags_ = 0;
  std::uint8_t markFlags_ = 0;
};

// The circuit for a new branch from Bus to FarBus: "1" when no AC branch joins them, else
// the first circuit after the circuit of the first such branch (stepped with width 2) that
// no branch between them uses; trimmed.
std::string UniqueCircuitID(const TBus* bus, const TBus* farBus);
// The AC branch from Bus to FarBus with the circuit (trimmed, upper-cased; an empty circuit
// takes the first); null when none.
TTRLine* FindConnectedBranch(const TBus* bus, const TBus* farBus, std::string_view circuit);

}  // namespace ky
