// The line loading replicator window: a branch (at a chosen end) or an interface, the flow
// wanted on it and an injection group; the calculation lists the generator and load MW
// changes of the group that move the flow there, which the window can write into the case
// (and solve).
#pragma once

#include <QWidget>

#include <memory>

#include "analysis/sensitivity/LineLoadingReplicator.h"
#include "analysis/sensitivity/SensitivityRecords.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ky {

class TInjectionChangeStringGrid;
class TKySensitivityDeviceChooser;

class TInjectionGroup;
class TInterface;
class TKyCaseChangeResponder;
class TPowerSystem;
class TTRLine;

class TfrmLineLoadingReplicator : public QWidget {
  Q_OBJECT

 public:
  enum DeviceType { Branch, Interface };

  TfrmLineLoadingReplicator(QWidget* owner, TPowerSystem& ownerCase);
  ~TfrmLineLoadingReplicator() override;

  void SetDeviceType(int type);
  void ChooseBranch(const TTRLine* branch, bool toEnd);
  void ChooseInterface(const TInterface* item);
  // Driving, for tests and journeys: the group chosen as a click in the chooser does.
  void ChooseInjectionGroup(const TInjectionGroup* group);
  // The present flow of the chosen device into its text (and into the desired flow).
  void ShowPresentFlow(bool setDesired);
  // "Calculate Injection Changes": false when problems were found (shown in one message).
  bool CalculateInjectionChanges();
  // "Implement Injection Changes" (and solve): the changes into the case.
  void ImplementChanges(bool solve);
  // Drops the change list.
  void ClearResults();

  QDoubleSpinBox* DesiredFlowBox() const { return desired_; }
  QLineEdit* PresentFlowEdit() const { return presentFlow_; }
  QLineEdit* FlowAchievedEdit() const { return flowAchieved_; }
  QLineEdit* TotalIncreaseEdit() const { return totalIncrease_; }
  QRadioButton* UseMaxMinButton() const { return useMaxMin_; }
  QRadioButton* UseMultiplierButton() const { return useMultiple_; }
  QDoubleSpinBox* MinMultiplierBox() const { return minMultiplier_; }
  QDoubleSpinBox* MaxMultiplierBox() const { return maxMultiplier_; }
  QPushButton* ImplementButton() const { return implement_; }
  QPushButton* ImplementAndSolveButton() const { return implementAndSolve_; }
  TInjectionChangeStringGrid& ChangeGrid() const { return *grid_; }
  const TLineLoadingChangeList& Changes() const { return changes_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void FillDeviceBox();
  void FillGroupBox();
  TKyObject* ChosenDevice(TBus** measuringBus) const;
  void ShowChanges();
  void EnableImplement(bool on);
  void WriteOptions();

  TPowerSystem& case_;
  TLineLoadingChangeList changes_;
  std::vector<std::unique_ptr<TInjectionChangeRecord>> records_;
  QButtonGroup* deviceType_;
  QButtonGroup* method_;
  std::unique_ptr<TKySensitivityDeviceChooser> devices_;
  std::unique_ptr<TKySensitivityDeviceChooser> groups_;
  QLineEdit* presentFlow_;
  QDoubleSpinBox* desired_;
  QRadioButton* useMaxMin_;
  QRadioButton* useMultiple_;
  QDoubleSpinBox* minMultiplier_;
  QDoubleSpinBox* maxMultiplier_;
  QPushButton* setLoadLimits_;
  QCheckBox* onlyAGC_;
  QLineEdit* totalIncrease_;
  QLineEdit* flowAchieved_;
  QLabel* warning_;
  QPushButton* implement_;
  QPushButton* implementAndSolve_;
  std::unique_ptr<TInjectionChangeStringGrid> grid_;
  std::shared_ptr<TKyCaseChangeResponder> responder_;
};

}  // namespace ky
