// The dialog "Limit Group Dialog": one limit group of the case at a time (its reporting
// percentages, rating sets, voltage limits and limit cost curve), with the adding and
// renaming of groups. It writes into the case on OK, when another group is chosen, and
// through Add, Rename and Cancel.
#pragma once

#include <memory>
#include <vector>

#include "case/tools/LimitGroupEditing.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace ky {

class TLimitSet;
class TPowerSystem;

// The controls of limit group values (this dialog and the limit monitoring window): a list of
// the rating sets A, B ... (Count of them), a number box from 0 to High, and the list index
// that shows a stored selection 1..Count (the first for one outside).
QComboBox* LimitRateSetBox(QWidget* parent, int count);
QDoubleSpinBox* LimitNumberBox(QWidget* parent, int decimals, double step, double high);
int LimitRateIndex(int stored, int count);

class TLimitGroupDialog : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TLimitGroupDialog(QWidget* owner, TLimitSet* group, TPowerSystem& ps);
  ~TLimitGroupDialog() override;

  TLimitSet* Current() const { return session_.Current(); }
  // Every control from the current group; the cost grid from its curve.
  void ShowValues();
  // Every control back into the current group (the cost curve read from the grid).
  void StoreValues();
  // OK: the cost rows are checked (sorted and cut); a falling cost is refused with a message
  // and the dialog stays open, else the values are stored and the dialog closes.
  void okClick();
  // Cancel: a group added and not stored since is deleted again; nothing else is stored.
  void cancelClick();
  // The group of the list's entry becomes current after the shown values were stored.
  void LimitGroupNameChange(int index);
  // Asks for a name: a new group with the current group's stored values, or the current
  // group's new name.
  void AddNewClick(bool rename);

  // The cost rows as the grid holds them, and the rows put into it.
  std::vector<TLimitCostGridRow> CostRows() const;
  void SetCostRows(const std::vector<TLimitCostGridRow>& rows);

  QComboBox* GroupList() const { return groups_; }
  QCheckBox* Disabled() const { return disabled_; }
  QCheckBox* UseLimitCost() const { return useCost_; }
  QTableWidget* CostGrid() const { return costGrid_; }
  QDoubleSpinBox* LinePercent() const { return linePercent_; }
  QDoubleSpinBox* BusPULow() const { return puLow_; }
  QLabel* BusUsage() const { return busUsage_; }
  QLabel* LineUsage() const { return lineUsage_; }
  QLabel* InterfaceUsage() const { return interfaceUsage_; }

 protected:
  // The dialog opens centred on the window that opened it.
  void showEvent(QShowEvent* event) override;

 private:
  TPowerSystem& ps_;
  TLimitGroupEditSession session_;
  bool filling_ = false;
  QComboBox* groups_ = nullptr;
  QCheckBox* disabled_ = nullptr;
  QDoubleSpinBox* interfacePercent_ = nullptr;
  QDoubleSpinBox* nomogramPercent_ = nullptr;
  QComboBox* interfaceRateSet_ = nullptr;
  QComboBox* interfaceCtgRateSet_ = nullptr;
  QDoubleSpinBox* linePercent_ = nullptr;
  QCheckBox* ampMVA_ = nullptr;
  QComboBox* endMonitor_ = nullptr;
  QComboBox* lineRateSet_ = nullptr;
  QComboBox* lineCtgRateSet_ = nullptr;
  QCheckBox* useCost_ = nullptr;
  QTableWidget* costGrid_ = nullptr;
  QComboBox* busHighRateSet_ = nullptr;
  QComboBox* busLowRateSet_ = nullptr;
  QDoubleSpinBox* puLow_ = nullptr;
  QDoubleSpinBox* puHigh_ = nullptr;
  QDoubleSpinBox* lowVoltageFlag_ = nullptr;
  QCheckBox* includeDead_ = nullptr;
  QLabel* busUsage_ = nullptr;
  QLabel* lineUsage_ = nullptr;
  QLabel* interfaceUsage_ = nullptr;
};

}  // namespace ky
