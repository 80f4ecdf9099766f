// The grid of the scenarios of a PV or QV result set: the PV overview (critical reason, max
// shift, violations, mismatches) and the scenario choice of the plot pages. Its local menu
// shows a scenario's voltage violations and puts the case back at a scenario's critical
// state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"

class QWidget;

namespace ky {

class TKyPVResultListContainer;
class TKyPVResultListContainerSet;
class TLimitViolChain;
class TPVBusInadequateVoltagesList;

inline constexpr int KyPVScenariosOverview = 0;
inline constexpr int KyPVScenariosPlotSelection = 1;
inline constexpr int KyQVScenariosPlotSelection = 2;

class TKyPVScenariosGrid : public TKyStringGridPS {
 public:
  // Role: one of the three above. The set is not owned.
  TKyPVScenariosGrid(TPowerSystem* ps, TKyPVResultListContainerSet* set, int role, int defaultColumnWidth = 75);
  void SetResultSet(TKyPVResultListContainerSet* set);
  TKyPVResultListContainerSet* ResultSet() const { return set_; }
  int Role() const { return role_; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void UpdateExtraMenuItems() override;
  // The plot column toggles the scenario's plot flag.
  bool ToggleField(std::uint16_t fieldType, int location, TKyObject& record, const std::string& text,
                   std::u16string& captionNo, std::u16string& captionYes, bool& flag, bool setNo,
                   bool setYes) override;
  TKyPVResultListContainer* CurrentScenario() const;
  // A double click: on the critical P bus column of a critical scenario the bus's dialog,
  // else for a contingency scenario the contingency's definition dialog (modal).
  void DoShowDialog() override;
  // The local menu's commands on the current scenario.
  void ShowViolations();
  bool RestoreCriticalState();
  // The scenario's inadequate bus voltages in a window of their own (null without any).
  QWidget* ShowInadequateVoltages(bool modal = true);

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TKyPVResultListContainerSet* set_;
  int role_;
};

// The voltage violations of a scenario's last point.
class TKyPVViolationsGrid : public TKyStringGridPS {
 public:
  TKyPVViolationsGrid(TPowerSystem* ps, const TLimitViolChain& chain);

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  const TLimitViolChain& chain_;
};

// The inadequate bus voltages of a scenario: one row per bus, one column per transfer level
// (headed by the level); the grid owns the table.
class TPVBusInadequateVoltagesStringGrid : public TKyStringGridPS {
 public:
  TPVBusInadequateVoltagesStringGrid(TPowerSystem* ps, std::unique_ptr<TPVBusInadequateVoltagesList> table);
  ~TPVBusInadequateVoltagesStringGrid() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  std::u16string GetColHeader(int col) const override;
  const TPVBusInadequateVoltagesList& Table() const { return *table_; }

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  std::unique_ptr<TPVBusInadequateVoltagesList> table_;
};

}  // namespace ky
