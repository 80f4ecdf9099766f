// The grid of the scenarios of a PV or QV result set: the PV overview (critical reason, max
// shift, violations, mismatches) and the scenario choice of the plot pages. Its local menu
// shows a scenario's voltage violations and puts the case back at a scenario's critical
// state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"

namespace ky {

class TKyPVResultListContainer;
class TKyPVResultListContainerSet;
class TLimitViolChain;

// A scenario as a grid row: its fields are the container's.
class TPVScenarioRecord : public TKyObject {
 public:
  explicit TPVScenarioRecord(TKyPVResultListContainer* container) : container_(container) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  TKyPVResultListContainer* Container() const { return container_; }
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  TKyPVResultListContainer* container_;
};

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
  TKyPVResultListContainer* CurrentScenario() const;
  // The local menu's commands on the current scenario.
  void ShowViolations();
  bool RestoreCriticalState();

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TKyPVResultListContainerSet* set_;
  int role_;
  std::vector<std::unique_ptr<TPVScenarioRecord>> rows_;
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

}  // namespace ky
