// The security-constrained OPF's two dialogs: the settings "Save As Aux" writes, and the
// control and bus injection sensitivities of one post-contingency candidate.
#pragma once

#include <memory>
#include <vector>

#include "analysis/scopf/SCOPFAux.h"
#include "foundation/KyVector.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace ky {

class TBusDataKeyGrid;
class TKyStringGridView;
class TLPControlSenseGrid;
class TLPVariableKeyList;
class TPowerSystem;

// "SCOPF Settings": what "Save As Aux" writes. The boxes open as the offer has them; the
// interface, injection group and unlinked action boxes are shown only when offered, and the
// SCOPF options box is always checked and disabled.
class TfrmSCOPFSettingsConfirm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmSCOPFSettingsConfirm(QWidget* owner, const TSCOPFAuxOffer& offer);
  // The choices as the boxes stand.
  TSCOPFAuxChoices Choices() const;
  // OK: the unlinked-actions box becomes the contingencies' setting to save unlinked actions, the
  // bus-data choice the program's key identifier choice of auxiliary files.
  void accept() override;

  enum TBox {
    ContingencyResults,
    ListDisplaySettings,
    LimitMonitoring,
    Contingencies,
    SolutionOptions,
    Interfaces,
    InjectionGroups,
    SCOPFOptions,
    UnlinkedActions,
    InactiveViolations,
    BoxCount
  };
  QCheckBox* Box(TBox box) const { return boxes_[box]; }
  QRadioButton* BusKeysByNumber() const { return byNumber_; }
  QRadioButton* BusKeysByName() const { return byName_; }

 private:
  QCheckBox* boxes_[BoxCount]{};
  QRadioButton* byNumber_ = nullptr;
  QRadioButton* byName_ = nullptr;
  bool offerUnlinked_ = false;
};

// "Contingency Constraint Control Sensitivity Dialog": one candidate of the case's run with
// its control sensitivities (over the tableau's variable key list) and bus injection
// sensitivities (over the case's bus data keys). While it is open the dialog lends its
// vectors to those lists; it takes them back when it goes.
class TSCOPFCtgSenseDlg : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TSCOPFCtgSenseDlg(QWidget* owner, TPowerSystem& ownerCase, int startIndex);
  ~TSCOPFCtgSenseDlg() override;

  // Shows the candidate at Index (clamped to the list).
  void ShowViolation(int index);
  // The spin button: the previous (-1) or next (+1) candidate.
  void Step(int delta);
  int Index() const { return index_; }

  // Category, Element, Label, Value, Scaled Limit, New Value, Error, Marginal Cost.
  QLineEdit* Edit(int k) const { return edits_[static_cast<std::size_t>(k)]; }
  QCheckBox* Included() const { return included_; }
  TLPControlSenseGrid& ControlGrid() const { return *controlGrid_; }
  TBusDataKeyGrid& BusGrid() const { return *busGrid_; }

 private:
  TPowerSystem& case_;
  int index_ = 0;
  TKyDVector controlValues_;
  TLPVariableKeyList* keys_ = nullptr;
  const TKyDVector* keysOwnVector_ = nullptr;
  std::vector<double> busP_;
  std::vector<double> busQ_;
  std::unique_ptr<TLPControlSenseGrid> controlGrid_;
  std::unique_ptr<TBusDataKeyGrid> busGrid_;
  std::vector<QLineEdit*> edits_;
  QCheckBox* included_ = nullptr;
  QSpinBox* spin_ = nullptr;
};

}  // namespace ky
