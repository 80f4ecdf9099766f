// TOPFSystem, the case as the program makes it: a TPowerSystem that also holds the OPF's
// per-element records and reads and writes the OPF block of the native case file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "case/OPFVariable.h"
#include "case/PowerSystem.h"

namespace ky {

class TKyStream;
class TTRLine;

// The OPF block versions: 0 the areas' OPF flags; 1 adds each area's MW marginal cost, the
// buses' marginal costs and the branches' MVA marginal costs; 2 adds a byte-counted
// extension after each area, bus, generator and branch record.
inline constexpr std::int16_t KyOPFBlockVersion = 2;

// Per-case OPF settings that the OPF customisation file sets.
struct TOPFCaseSettings {
  bool DisableBusVoltage = false;
  bool BranchViolationsOnly = false;
  bool BranchViolationsOnlyInOPFAreas = true;
  bool InterfaceViolationsOnly = false;
  bool InterfaceViolationsOnlyInOPFAreas = true;
  double BusVoltageSlackCost = 100000.0;
  bool BusVoltageViolationsOnly = false;
  bool BusVoltageViolationsOnlyInOPFAreas = false;
};

class TOPFSystem : public TPowerSystem {
 public:
  explicit TOPFSystem(std::string_view name) : TPowerSystem(name) {}

  // The case holds OPF variables (set by the OPF block, cleared when the OPF is reset).
  bool GetOPFVariablesAvailable() const { return opfVariablesAvailable_; }
  void SetOPFVariablesAvailable(bool value) { opfVariablesAvailable_ = value; }
  // One OPF record per area, bus and generator, in slot order.
  void CreateOPFRecords();
  int OPFAreaRecordCount() const { return opfAreas_; }
  int OPFBusRecordCount() const { return opfBuses_; }
  int OPFGenRecordCount() const { return opfGens_; }

  // Reads the OPF block (see OPFSystem.cpp). Every count comes from the case and every
  // extension's byte count is checked against the bytes left: a short or damaged block
  // answers false with the reason (values read before stay).
  bool ReadOPFBlock(TKyStream& stream, std::string* errorText);
  // Writes the block of the version in the layout ReadOPFBlock reads.
  void WriteOPFBlock(TKyStream& stream, std::int16_t version) const;
  // A branch whose MVA marginal cost the block keeps: in service, with a positive limit,
  // loaded at or above the share of its limit its limit set names.
  bool BranchAtOPFLimit(TTRLine& branch) const;

  // The OPF variable records in the three lists the OPF fills (0 to 2), each in its order;
  // the grid reaches them through the first of a list and the one after a record.
  static constexpr int OPFVariableListCount = 3;
  TOPFVariableList& OPFVariables(int list) { return opfVariables_[static_cast<std::size_t>(list)]; }
  TOPFVariable* FirstOPFVariable(int list) const {
    return list >= 0 && list < OPFVariableListCount ? opfVariables_[static_cast<std::size_t>(list)].First() : nullptr;
  }
  static TOPFVariable* NextOPFVariable(const TOPFVariable* variable) { return variable ? variable->Next : nullptr; }

  TOPFCaseSettings& OPFSettings() { return opfSettings_; }
  const TOPFCaseSettings& OPFSettings() const { return opfSettings_; }

 private:
  bool opfVariablesAvailable_ = false;
  int opfAreas_ = 0;
  int opfBuses_ = 0;
  int opfGens_ = 0;
  TOPFCaseSettings opfSettings_;
  std::array<TOPFVariableList, OPFVariableListCount> opfVariables_;
};

}  // namespace ky
