// "Branch Information Dialog": one AC branch as Run mode shows it. The texts come from the
// case's view; OK and "Save" apply the entries as case events through the sender the main
// window installs (SetRunModeEventSender); without a sender nothing flow-relevant can be
// applied and the apply reports it. The dialog opens on the page the case remembers from
// the last one; "Print" prints its picture.
#pragma once

#include <array>

#include "dialogs/branches/RunBranchEditor.h"
#include "dialogs/branches/forms/BranchIdentifierPanel.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ky {

class TBranchLimitArrayGrid;
class TfrmKyDataObject;
class TKyObject;

// The sender run-mode dialogs hand their events to (the main window's event executor).
void SetRunModeEventSender(TCaseEventSender sender);
const TCaseEventSender& RunModeEventSender();

class TLineRunOptions : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  explicit TLineRunOptions(QWidget* owner = nullptr);

  void LoadFromBranch(TTRLine* branch, TPowerSystem& ps);
  bool Applied = false;

  // The commands.
  bool ApplyChanges();  // Save
  void OKClick();       // apply (in the present view), then close unless an event failed
  void FindByNumberClick();
  void FindByNameClick();
  void SpinUp();
  void SpinDown();
  void MoveToObject(TKyObject* object);
  // "Change Automatic Control Options ..." (a transformer with a control type only).
  void ControlOptionsClick();
  // "Labels ...": the branch's label manager, then the primary label shown again.
  void LabelsClick();
  // Closing (OK or Cancel) asks every open grid window to refresh.
  void done(int result) override;

  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }
  void SetSender(TCaseEventSender sender) { sender_ = std::move(sender); }
  TBranchKey ShownKey() const { return shown_; }
  QLineEdit* Edit(const char* name) const;
  QLabel* Flow(const char* name) const;
  QComboBox* Status() const { return status_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* PrintButton() const { return print_; }
  QTabWidget* Pages() const { return pages_; }
  // Brings the shown page of that caption to the front; false when none is shown.
  bool ShowPage(const QString& caption);
  // "Series Capacitor": the flag (never editable) and the bypass status ("Bypassed", "In Service").
  QWidget* SeriesCapPage() const { return seriesPage_; }
  QWidget* TransformerPage() const { return xfPage_; }
  TfrmKyDataObject* CustomFrame() const { return custom_; }
  // "Fault Info": the sequence data, the magnetizing panel (transformers only) and the fault
  // currents panel (only while the case holds fault results).
  const TBranchFaultPage& FaultPage() const { return fault_; }
  QWidget* MagnetizingPanel() const { return magPanel_; }
  QWidget* FaultCurrentsPanel() const { return currents_; }
  bool FaultDefaultsShown() const { return entries_.Edit.FaultDefaultsShown; }
  QRadioButton* BypassButton(bool inService) const { return inService ? inService_ : bypassed_; }

 private:
  void Show(const TRunBranchEntries& e);
  void ShowFaultPage(const TRunBranchEntries& e);
  TRunBranchEntries Read() const;
  TTRLine* ShownBranch() const;

  TPowerSystem* ps_ = nullptr;
  TBranchKey shown_;
  TRunBranchEntries entries_;
  TLoadedTexts loaded_;
  TCaseEventSender sender_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;

  QTabWidget* pages_ = nullptr;
  QLabel* deviceType_ = nullptr;
  QLabel* primaryLabel_ = nullptr;  // panPrimaryLabel
  TBranchIdentifierPanel ids_;  // the key, names, kV, areas and metered end
  QComboBox* status_ = nullptr;
  QLineEdit *r_ = nullptr, *x_ = nullptr, *b_ = nullptr, *g_ = nullptr, *tap_ = nullptr, *phase_ = nullptr;
  QLabel *ftMW_ = nullptr, *ftMvar_ = nullptr, *ftMVA_ = nullptr, *ftPer_ = nullptr;
  QLabel *tfMW_ = nullptr, *tfMvar_ = nullptr, *tfMVA_ = nullptr, *tfPer_ = nullptr;
  QCheckBox *autoControl_ = nullptr, *enforce_ = nullptr, *equality_ = nullptr;
  QComboBox* inLP_ = nullptr;
  std::array<QLabel*, 4> opfValues_{};  // present limit, maximum MVA, maximum percent, marginal cost
  std::array<QCheckBox*, 4> constraintStatus_{};
  std::array<QLabel*, 2> busCaption_{}, busMarginalCost_{};
  QWidget* psGroup_ = nullptr;  // OPF Phase Shifter Controls
  QComboBox* psAuto1_ = nullptr;
  std::array<QCheckBox*, 4> psSwitches_{};  // area, case, case regulation limits (shown only); enforce
  QLineEdit *regMin_ = nullptr, *regMax_ = nullptr, *regCost_ = nullptr;
  TBranchLimitArrayGrid* limits_ = nullptr;
  QWidget* xfPage_ = nullptr;
  QWidget* psAutoRow_ = nullptr;
  QComboBox* psAuto_ = nullptr;
  std::array<QCheckBox*, 3> controlSwitches_{};  // area, case taps, case phase shifters
  QLabel* controlType_ = nullptr;
  QPushButton* controlOptions_ = nullptr;
  QWidget* seriesPage_ = nullptr;
  QCheckBox* isSeriesCap_ = nullptr;
  QRadioButton *bypassed_ = nullptr, *inService_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* print_ = nullptr;
  // Set once the first load has turned to the page the case remembers; loads do not count
  // as the user changing the page.
  bool pageRestored_ = false;
  bool loading_ = false;
  TBranchFaultPage fault_;
  QWidget* magPanel_ = nullptr;
  QLineEdit *magG_ = nullptr, *magB_ = nullptr;
  QWidget* currents_ = nullptr;
  // Phases A, B and C leaving the from bus, then the to bus: magnitude and angle.
  std::array<QLineEdit*, 6> currentMagnitude_{}, currentAngle_{};
  TBranchOwnerPage owners_;
  QWidget* customPage_ = nullptr;
  TfrmKyDataObject* custom_ = nullptr;
};

}  // namespace ky
