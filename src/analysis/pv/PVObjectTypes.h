// The PV results as object types of the case: every scenario container answers the field
// protocol as a KyPVResultListContainer record (grids, auxiliary files, scripts), each of its
// monitored quantities as a KyPVResultObject record, and its inadequate bus voltages as
// PVBusInadequateVoltages rows (one row per bus, one location per transfer level). The
// records are views of the study's results: a container owns its record and its rows.
// RegisterPVObjectTypes adds the types to the case's registry and the three SUBDATA blocks
// of a container to the auxiliary reader and writer, so that a study's results read back
// through any auxiliary file load.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/pv/PVResults.h"
#include "objects/KyObject.h"

namespace ky {

class TBus;

// The record of a scenario container.
class TKyPVResultListContainerRecord : public TKyObject {
 public:
  explicit TKyPVResultListContainerRecord(TKyPVResultListContainer& container) : container_(container) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TKyPVResultListContainer& Container() const { return container_; }
  IKyObjectDataModel* GetDataModel() const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // The scenario's key text ("BASE CASE" or the contingency).
  std::string whoAmI(int style, int width) const override;
  // The scenario's name is highlighted while buses of its last point lie below their
  // low-voltage solution cutoff.
  bool IsFieldAtLimit(std::uint16_t fieldType, int location) const override;
  // The secondary object (PVQVSecondaryObject) is a QV curve's bus, which the QV window's
  // file gives its curves' records: a PV scenario has none, and passes a file's over.
  bool PassesOverRefusedFileValue(std::uint16_t fieldType, int location, std::string_view value) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  TKyPVResultListContainer& container_;
};

// The record of one monitored quantity of a scenario: its description.
class TKyPVResultObjectRecord : public TKyObject {
 public:
  explicit TKyPVResultObjectRecord(TKyPVResultObject& result) : result_(result) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TKyPVResultObject& Result() const { return result_; }
  std::string whoAmI(int style, int width) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;

 private:
  TKyPVResultObject& result_;
};

// One bus of a scenario's inadequate-voltage table: its voltage at every transfer level at
// which it was inadequate (field 1617 at location i: level i + 1).
class TPVBusInadequateVoltages : public TKyObject {
 public:
  TPVBusInadequateVoltages(TBus* bus, TPVBusInadequateVoltagesList* owner, int levels);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TBus* Bus() const { return bus_; }
  // The record at a 0-based level (a copy); null outside the levels or where the bus was
  // adequate.
  const TKyPVInadequateBusRecord* At(int level) const;
  void Set(int level, const TKyPVInadequateBusRecord& record);
  // The same bus with the same voltages at the same levels.
  bool SameAs(const TPVBusInadequateVoltages& other) const;
  // The heading of field 1617 at the location: its transfer level (MW), width 8 and 2
  // decimals; empty outside the levels.
  std::string LevelHeader(int location) const;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& found) const override;
  std::string whoAmI(int style, int width) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;

 private:
  TBus* bus_;
  TPVBusInadequateVoltagesList* owner_;
  std::vector<std::optional<TKyPVInadequateBusRecord>> records_;
};

// The table of a scenario: the nominal transfer level (MW) of every stored point and one row
// per bus, in bus-number order.
class TPVBusInadequateVoltagesList {
 public:
  explicit TPVBusInadequateVoltagesList(std::vector<float> levels) : levels_(std::move(levels)) {}
  const std::vector<float>& Levels() const { return levels_; }
  int Count() const { return static_cast<int>(rows_.size()); }
  TPVBusInadequateVoltages* Row(int index) const;
  // The row of the bus, made (at its place in bus-number order) when missing.
  TPVBusInadequateVoltages& RowOf(TBus* bus);
  std::vector<TKyObject*> Objects() const;
  // The same levels and rows.
  bool SameAs(const TPVBusInadequateVoltagesList& other) const;

 private:
  std::vector<float> levels_;
  std::vector<std::unique_ptr<TPVBusInadequateVoltages>> rows_;
};

// The table of the container: none unless it has points and one inadequate-bus list per point.
std::unique_ptr<TPVBusInadequateVoltagesList> BuildInadequateVoltagesList(const TKyPVResultListContainer& c);

// Adds the three object types to the case's registry and the container's SUBDATA blocks to the
// auxiliary files; once, at start-up (later calls do nothing).
void RegisterPVObjectTypes();

}  // namespace ky
