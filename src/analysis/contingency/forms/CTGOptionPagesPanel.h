// The option sub-pages of the contingency analysis window ("Modeling" above the make-up
// grid, "Advanced Limit Monitoring", "Advanced Modeling", "Report Writing" and
// "Miscellaneous"): widgets that mirror TCTGOptionControls (analysis/contingency/
// CTGOptionPages.h), with the enabling rules between them.
#pragma once

#include <array>

#include <QObject>

#include "analysis/contingency/CTGOptionPages.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QBoxLayout;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace ky {

class TCTGOptionPagesPanel : public QObject {
  Q_OBJECT

 public:
  explicit TCTGOptionPagesPanel(QObject* owner) : QObject(owner) {}
  // The Modeling controls go into the layout of the window's own Modeling page.
  void BuildModelingControls(QWidget& page, QBoxLayout& layout);
  // Each adds its page at the end of the tab widget.
  void BuildLimitMonitoringPage(QTabWidget& pages);
  void BuildAdvancedModelingPage(QTabWidget& pages);
  void BuildReportPage(QTabWidget& pages);
  // The page's layout takes the window's further Miscellaneous controls.
  void BuildMiscellaneousPage(QTabWidget& pages);

  // The controls show the values (and the rules' enabling).
  void Show(const TCTGOptionControls& controls);
  // The values of the controls into Controls (its other members stay).
  void Read(TCTGOptionControls& controls) const;

  QButtonGroup* BaseCaseChoice() const { return baseCase_; }
  QDoubleSpinBox* Threshold(int kind, int location) const { return thresholds_[kind][location]; }
  QCheckBox* NeverLess() const { return neverLess_; }
  QCheckBox* AlwaysMore() const { return alwaysMore_; }
  QRadioButton* VoltageInPercent() const { return percent_; }
  QCheckBox* ReportAll() const { return reportAll_; }
  QCheckBox* ReportContent(int k) const { return contents_[static_cast<std::size_t>(k)]; }
  QCheckBox* CreateTables() const { return createTables_; }
  QComboBox* FieldSeparator() const { return separator_; }
  QSpinBox* MaxViolationsPerType() const { return maxPerType_; }
  QButtonGroup* CalculationMethod() const { return calcMethod_; }
  QButtonGroup* TopologyMode() const { return topology_; }
  QCheckBox* AllowAmpLimits() const { return ampLimits_; }
  QCheckBox* RetryRobust() const { return retryRobust_; }
  QButtonGroup* MakeUpPowerType() const { return makeUpType_; }
  QDoubleSpinBox* MakeUpTolerance() const { return makeUpTolerance_; }
  QCheckBox* SpecificSolutionOptions() const { return solutionOptions_; }
  QButtonGroup* ReactivePowerModel() const { return reactiveModel_; }
  QButtonGroup* ConditionalActionStatus() const { return actionStatus_; }
  QLineEdit* PostContingencyAuxFile() const { return postAuxFile_; }
  QButtonGroup* FullSave() const { return fullSave_; }
  QCheckBox* FullSaveType(int bit) const { return fullSaveTypes_[static_cast<std::size_t>(bit - 1)]; }
  QButtonGroup* ReferenceCase() const { return reference_; }
  QWidget* LimitMonitoringPage() const { return limitPage_; }
  QWidget* AdvancedModelingPage() const { return advancedPage_; }
  QWidget* ReportPage() const { return reportPage_; }
  QWidget* MiscellaneousPage() const { return miscPage_; }

 private:
  void UpdateEnabling();
  void SwitchVoltageUnit(bool percent);
  void Couple();

  TCTGOptionControls shown_;
  bool showing_ = false;
  QWidget* limitPage_ = nullptr;
  QWidget* advancedPage_ = nullptr;
  QWidget* reportPage_ = nullptr;
  QWidget* miscPage_ = nullptr;
  QButtonGroup* calcMethod_ = nullptr;
  QGroupBox* calcMethodBox_ = nullptr;
  QButtonGroup* topology_ = nullptr;
  QGroupBox* topologyBox_ = nullptr;
  QCheckBox* ampLimits_ = nullptr;
  QCheckBox* retryRobust_ = nullptr;
  QButtonGroup* makeUpType_ = nullptr;
  QDoubleSpinBox* makeUpTolerance_ = nullptr;
  QWidget* makeUpToleranceLabel_ = nullptr;
  QCheckBox* solutionOptions_ = nullptr;
  QButtonGroup* reactiveModel_ = nullptr;
  QGroupBox* reactiveModelBox_ = nullptr;
  QButtonGroup* actionStatus_ = nullptr;
  QLineEdit* postAuxFile_ = nullptr;
  QButtonGroup* fullSave_ = nullptr;
  std::array<QCheckBox*, 3> fullSaveTypes_{};
  QButtonGroup* reference_ = nullptr;
  QButtonGroup* baseCase_ = nullptr;
  QGroupBox* criteria_ = nullptr;
  std::array<std::array<QDoubleSpinBox*, 3>, 4> thresholds_{};
  QCheckBox* neverLess_ = nullptr;
  QCheckBox* alwaysMore_ = nullptr;
  QRadioButton* perUnit_ = nullptr;
  QRadioButton* percent_ = nullptr;
  QCheckBox* voltSens_ = nullptr;
  QDoubleSpinBox* voltSensThreshold_ = nullptr;
  QCheckBox* discBus_ = nullptr;
  QButtonGroup* busIdentifier_ = nullptr;
  QCheckBox* busIdentifierKV_ = nullptr;
  QCheckBox* reportAll_ = nullptr;
  std::array<QCheckBox*, 8> contents_{};
  QSpinBox* maxPerType_ = nullptr;
  QCheckBox* showActions_ = nullptr;
  QCheckBox* onlyViolations_ = nullptr;
  QCheckBox* inactive_ = nullptr;
  QCheckBox* createTables_ = nullptr;
  QComboBox* separator_ = nullptr;
};

}  // namespace ky
