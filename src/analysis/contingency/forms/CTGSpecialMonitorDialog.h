// The dialog "Define Monitoring Exceptions": one monitoring exception of a contingency (the
// monitored bus, line or interface, chosen in an embedded object chooser, and its status).
// The contingency can be chosen only when the grid lists the exceptions of all contingencies;
// OK then needs one.
#pragma once

#include <cstdint>

#include "ui/forms/RootDialogNonKyForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ky {

class TCtgRec;
class TKyObject;
class TPowerSystem;
class TfrmReturnKyObject;
struct TKyCTGExceptionRequest;

class TCTGSpecialMonitorDialog : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TCTGSpecialMonitorDialog(QWidget* owner, TPowerSystem& ps, std::uint8_t status, TKyObject* element,
                           TCtgRec* contingency);

  void SetContingencySelectable(bool selectable, const QString& name);
  // Monitor type 0 bus, 1 line, 2 interface; -1 when none is chosen.
  int MonitorType() const;
  void SetMonitorType(int type);
  std::uint8_t Status() const;
  TKyObject* SelectedObject() const;
  TCtgRec* SelectedContingency() const { return contingency_; }
  void SetContingency(TCtgRec* contingency);
  void done(int result) override;

  QRadioButton* TypeButton(int type) const { return types_[type]; }
  QRadioButton* StatusButton(int status) const { return statuses_[status]; }
  QLineEdit* ContingencyEdit() const { return label_; }
  TfrmReturnKyObject* Chooser() const { return chooser_; }

 private:
  TPowerSystem& ps_;
  TCtgRec* contingency_ = nullptr;
  bool selectable_ = false;
  QRadioButton* types_[3] = {};
  QRadioButton* statuses_[3] = {};
  QLabel* labelCaption_ = nullptr;
  QLineEdit* label_ = nullptr;
  QPushButton* change_ = nullptr;
  TfrmReturnKyObject* chooser_ = nullptr;
};

// Installs the dialog as the monitoring exception grid's dialog.
void RegisterCTGSpecialMonitorDialog();

}  // namespace ky
