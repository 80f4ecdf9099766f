// The transmission corridor analysis window: the hubs, the thresholds and the calculation
// method, the result line and the case's corridors; the settings go back into the case when
// the window closes. The one-line auto insert needs a one-line diagram, which this window is
// not opened with, so its command stays disabled.
#pragma once

#include <QWidget>

#include <memory>

#include "analysis/transfer/CorridorCalculations.h"

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace ky {

class TKyStringGridView;
class TKyTransmissionCorridorGrid;
class TPowerSystem;

class TTCAForm : public QWidget {
 public:
  explicit TTCAForm(TPowerSystem& ps, QWidget* parent = nullptr);
  ~TTCAForm() override;

  QComboBox* FromHub() const { return fromHub_; }
  QComboBox* ToHub() const { return toHub_; }
  QDoubleSpinBox* MinFlowThru() const { return minFlow_; }
  QButtonGroup* Method() const { return method_; }
  QLineEdit* Result() const { return result_; }
  // Every corridor of the case (the corridor grid bound to no hub).
  TKyTransmissionCorridorGrid& Corridors() const { return *corridorGrid_; }
  QPushButton* AutoInsert() const { return autoInsert_; }
  void DoHubCalculations();
  void RefreshCorridors();
  // The controls into the case's settings.
  void StoreSettings();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TPowerSystem& ps_;
  QComboBox* fromHub_ = nullptr;
  QComboBox* toHub_ = nullptr;
  QDoubleSpinBox* minFlow_ = nullptr;
  QDoubleSpinBox* minLine_ = nullptr;
  QButtonGroup* method_ = nullptr;
  QLineEdit* result_ = nullptr;
  std::unique_ptr<TKyTransmissionCorridorGrid> corridorGrid_;
  TKyStringGridView* corridors_ = nullptr;
  QDoubleSpinBox* weight_ = nullptr;
  QDoubleSpinBox* width_ = nullptr;
  QDoubleSpinBox* height_ = nullptr;
  QPushButton* autoInsert_ = nullptr;
};

}  // namespace ky
