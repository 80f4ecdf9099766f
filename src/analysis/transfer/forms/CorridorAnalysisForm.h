// The transmission corridor analysis window: the hubs, the thresholds and the calculation
// method, the result line and the case's corridors; and the one-line auto insert, which draws
// a shape per bus hub on the case diagram the window was opened from (disabled when it was
// opened without one, or once that diagram has closed). The settings go back into the case
// when the window closes.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "analysis/transfer/CorridorCalculations.h"

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ky {

class TKyForm;
class TKyStringGridView;
class TKyTransmissionCorridorGrid;
class TPowerSystem;

class TTCAForm : public QWidget {
 public:
  // Oneline: the case diagram the auto insert draws on, none without one.
  TTCAForm(TPowerSystem& ps, TKyForm* oneline, QWidget* parent = nullptr);
  ~TTCAForm() override;

  // The colour dialog of the two fill colour boxes (none: the program's colour dialog);
  // answers nothing when cancelled.
  using TColorChooser = std::function<std::optional<std::int32_t>(std::int32_t)>;
  void SetColorChooser(TColorChooser chooser) { colorChooser_ = std::move(chooser); }

  QComboBox* FromHub() const { return fromHub_; }
  QComboBox* ToHub() const { return toHub_; }
  QDoubleSpinBox* MinFlowThru() const { return minFlow_; }
  QButtonGroup* Method() const { return method_; }
  QLineEdit* Result() const { return result_; }
  // Every corridor of the case (the corridor grid bound to no hub).
  TKyTransmissionCorridorGrid& Corridors() const { return *corridorGrid_; }
  QPushButton* AutoInsert() const { return autoInsert_; }
  QDoubleSpinBox* MinWeight() const { return weight_; }
  QDoubleSpinBox* MinWidth() const { return width_; }
  QDoubleSpinBox* MinHeight() const { return height_; }
  QButtonGroup* Shape() const { return shape_; }
  QToolButton* GenFillColor() const { return genColor_; }
  QToolButton* LoadFillColor() const { return loadColor_; }
  QComboBox* ScreenLayers() const { return layers_; }
  QLineEdit* HubsAdded() const { return hubsAdded_; }
  QLineEdit* HubsDeleted() const { return hubsDeleted_; }
  // The diagram the window was opened on while it is still open; else none.
  TKyForm* Oneline() const;
  void DoHubCalculations();
  // Draws the bus hub shapes on the diagram; nothing without it or unless weight, width and
  // height are all above 0.
  void DoAutoInsert();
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
  QButtonGroup* shape_ = nullptr;
  QToolButton* genColor_ = nullptr;
  QToolButton* loadColor_ = nullptr;
  QComboBox* layers_ = nullptr;
  QLineEdit* hubsAdded_ = nullptr;
  QLineEdit* hubsDeleted_ = nullptr;
  QPushButton* autoInsert_ = nullptr;
  std::uint64_t onelineToken_ = 0;
  TColorChooser colorChooser_;
  void ChooseFillColor(QToolButton& box);
};

}  // namespace ky
