// "Area Dialog" over TAreaEditor (dialogs/groups/AreaEditor.h): the area's interchange and
// study transactions (the rows of TAreaTransactionRows), its automatic control options and
// the area control mode with its slack settings.
#pragma once

#include <memory>

#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace ky {

class IObjectDialogPort;
class TAreaEditor;
class TAreaTransactionRows;
class TfrmOPFBGReservesForm;
class TPowerSystem;

class TAreaRunOptions : public TRootDialogNonKyForm {
 public:
  // Shows the area at the 1-based slot of the case's area table.
  TAreaRunOptions(QWidget* owner, TPowerSystem& ps, IObjectDialogPort& port, int slot);
  ~TAreaRunOptions() override;

  TAreaEditor& Editor() const { return *editor_; }
  TAreaTransactionRows& TransactionRows() const { return *rows_; }
  void ShowArea();
  void ReadControls();
  bool Save();
  void FillTransactions();

  QComboBox *areanumber = nullptr, *AreaName = nullptr, *SlackBus = nullptr, *comboInjectionGroup = nullptr;
  QPushButton *FindByNumber = nullptr, *FindByName = nullptr, *btnOK = nullptr, *btnSave = nullptr,
              *btnCancel = nullptr, *btnSetParFac = nullptr;
  QToolButton *SpinUp = nullptr, *SpinDown = nullptr;
  QLineEdit *UnspecifiedStudyMW = nullptr, *Tolerance = nullptr, *LoadMWMultValue = nullptr,
            *LoadMvarMultValue = nullptr;
  QLabel *HourlyCost = nullptr;
  QCheckBox *ReportLimits = nullptr, *autoShunt = nullptr, *autoxf = nullptr, *cbGenMWLimits = nullptr,
            *fEDIncludeLossPF = nullptr, *fAreaStudyTransactionsShowAll = nullptr, *cbIGSlackEnforceAGC = nullptr,
            *cbIGSlackEnforcePosLoad = nullptr, *cbIGSlackEnforceGenMWLimits = nullptr, *rbUseConstantPF = nullptr;
  QDoubleSpinBox *rsePFQMult = nullptr, *rseIGLoadChange = nullptr;
  QButtonGroup* AreaControl = nullptr;
  QTableWidget* transactions = nullptr;
  QTabWidget* pages = nullptr;
  // The OPF page: the area's reserve requirements and results.
  TfrmOPFBGReservesForm* reserves = nullptr;

 private:
  TPowerSystem& ps_;
  IObjectDialogPort& port_;
  std::unique_ptr<TAreaEditor> editor_;
  std::unique_ptr<TAreaTransactionRows> rows_;
  bool filling_ = false;
};

}  // namespace ky
