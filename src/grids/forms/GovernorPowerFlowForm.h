// "Governor Power Flow": the solution options of island-based automatic generation control
// and of how load Mvar follows load MW when island load is ramped, with the area make-up
// power grid and the generators' governor settings. One window at a time.
#pragma once

#include <memory>

#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace ky {

class TAreaCTGMakeUpGenGrid;
class TGovernorPowerFlowGrid;
class TKyStringGridView;
class TPowerSystem;

class TfrmGovernorPowerFlow : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmGovernorPowerFlow(QWidget* owner, TPowerSystem& ps);
  ~TfrmGovernorPowerFlow() override;

  QButtonGroup* IslandBasedAGC() const { return islandAGC_; }
  QCheckBox* DisableAGC() const { return disableAGC_; }
  QLineEdit* Tolerance() const { return tolerance_; }
  QComboBox* InjectionGroupName() const { return groupName_; }
  QRadioButton* ChangePF() const { return changePF_; }
  QRadioButton* UseConstantPF() const { return constantPF_; }
  QLineEdit* PowerFactor() const { return powerFactor_; }
  QLineEdit* MvarMultiplier() const { return mvarMultiplier_; }
  TKyStringGridView* MakeUpGridView() const { return makeUpView_; }
  void RefreshGrids();

  // The radio group's item chosen.
  void IslandBasedAGCClick();
  void UpdateLoadMvarEdits();

 private:
  TPowerSystem& case_;
  std::unique_ptr<TAreaCTGMakeUpGenGrid> makeUp_;
  std::unique_ptr<TGovernorPowerFlowGrid> gens_;
  TKyStringGridView* makeUpView_ = nullptr;
  TKyStringGridView* gensView_ = nullptr;
  QButtonGroup* islandAGC_ = nullptr;
  QCheckBox* disableAGC_ = nullptr;
  QLabel* toleranceLabel_ = nullptr;
  QLineEdit* tolerance_ = nullptr;
  QLabel* groupLabel_ = nullptr;
  QComboBox* groupName_ = nullptr;
  QGroupBox* loadMvar_ = nullptr;
  QRadioButton* changePF_ = nullptr;
  QRadioButton* constantPF_ = nullptr;
  QLineEdit* powerFactor_ = nullptr;
  QLineEdit* mvarMultiplier_ = nullptr;
};

// Raises (restoring a minimised one) the open window, else opens one and refreshes its grids;
// nothing without a case. Answers the window.
TfrmGovernorPowerFlow* ShowGovernorPowerFlowForm(QWidget* mainWindow, TPowerSystem* ps);

}  // namespace ky
