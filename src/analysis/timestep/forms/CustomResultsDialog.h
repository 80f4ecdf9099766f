// The "Custom Results Selection Dialog": per object kind (one page each) the objects whose
// results a run keeps and the fields kept of them; and the "Time Domain OPF Results Transfer
// Dialog", which chooses what the bus custom results write back into the buses. The rules
// are in analysis/timestep/CustomResultSelection and TimeStepResultsSummary.
#pragma once

#include <array>

#include "analysis/timestep/CustomResultSelection.h"
#include "analysis/timestep/TimeStepResultsSummary.h"
#include "objects/SGFieldList.h"
#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace ky {

class TPowerSystem;

class TTimeDomainSelectDialog : public TRootDialogForm {
  Q_OBJECT

 public:
  // Opens on the page of the kind at position Page of CustomResultPages.
  TTimeDomainSelectDialog(QWidget* owner, TKyOPFTimePointList& list, TPowerSystem& ps, int page);

  // Save and Close: estimates the memory, asks when it is more than half of the free memory
  // (No keeps the dialog open and stores nothing), stores the choice and closes with OK.
  // True when stored.
  bool SaveAndCloseClick();
  // Asks, then empties every field list and clears every choice of objects.
  void ClearAllClick();
  // The field chooser on the active page's field list.
  void ModifyFieldsClick();
  // What the dialog's controls choose now.
  TKyCustomResultChoice Choice() const;
  // Which kinds changed at the last save.
  const TKyCustomResultChanges& Changes() const { return changes_; }
  // The free physical memory the estimate is measured against (bytes); from the system
  // unless set.
  unsigned long long FreeMemoryBytes = 0;

  QTabWidget* Pages() const { return pages_; }
  QListWidget* Objects(int page) const { return objects_[static_cast<std::size_t>(page)]; }
  QListWidget* FieldLines(int page) const { return fieldLines_[static_cast<std::size_t>(page)]; }
  TSGFieldList& Fields(int page) { return fields_[static_cast<std::size_t>(page)]; }
  // Fills the page's field list box from its field list.
  void FillFieldLines(int page);

 private:
  TKyOPFTimePointList& list_;
  TPowerSystem& ps_;
  TKyCustomResultChanges changes_{};
  std::array<std::vector<TKyObject*>, KyCustomResultKinds> candidates_;
  std::array<TSGFieldList, KyCustomResultKinds> fields_;
  std::array<QListWidget*, KyCustomResultKinds> objects_{};
  std::array<QListWidget*, KyCustomResultKinds> fieldLines_{};
  QTabWidget* pages_ = nullptr;
  QPushButton* modify_ = nullptr;
};

class TTimeDomainTransferResultsDLG : public TRootDialogForm {
  Q_OBJECT

 public:
  explicit TTimeDomainTransferResultsDLG(QWidget* owner);
  TKyCustomTransferKind Kind() const;
  bool SelectedOnly() const;
  double Parameter() const;

  QButtonGroup* TypeOfData() const { return typeOfData_; }
  QButtonGroup* DoSelection() const { return doSelection_; }
  QDoubleSpinBox* DataTransferParameter() const { return parameter_; }

 private:
  QButtonGroup* typeOfData_ = nullptr;
  QButtonGroup* doSelection_ = nullptr;
  QDoubleSpinBox* parameter_ = nullptr;
};

}  // namespace ky
