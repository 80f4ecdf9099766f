// The option sub-pages "Advanced Limit Monitoring" and "Report Writing" of the contingency
// analysis window: widgets that mirror TCTGOptionControls (analysis/contingency/
// CTGOptionPages.h), with the enabling rules between them.
#pragma once

#include <array>

#include <QObject>

#include "analysis/contingency/CTGOptionPages.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace ky {

class TCTGOptionPagesPanel : public QObject {
  Q_OBJECT

 public:
  explicit TCTGOptionPagesPanel(QObject* owner) : QObject(owner) {}
  // Each adds its page at the end of the tab widget.
  void BuildLimitMonitoringPage(QTabWidget& pages);
  void BuildReportPage(QTabWidget& pages);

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
  QWidget* LimitMonitoringPage() const { return limitPage_; }
  QWidget* ReportPage() const { return reportPage_; }

 private:
  void UpdateEnabling();
  void SwitchVoltageUnit(bool percent);
  void Couple();

  TCTGOptionControls shown_;
  bool showing_ = false;
  QWidget* limitPage_ = nullptr;
  QWidget* reportPage_ = nullptr;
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
