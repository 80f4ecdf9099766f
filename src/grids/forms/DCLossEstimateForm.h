// "DC Power Flow Loss Setup": the DC loss multipliers of buses, areas and zones in three grids,
// one multiplier for the whole case, and per page a command that derives the area or zone
// multipliers from the losses of the present AC solution.
#pragma once

#include <memory>

#include "grids/DCLossSetup.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ky {

class TKyAreaStringGrid;
class TKyBusStringGrid;
class TKyStringGrid;
class TKyStringGridView;
class TKyZoneStringGrid;

class TDCLossEstimateForm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TDCLossEstimateForm(QWidget* owner, TPowerSystem& ps);
  ~TDCLossEstimateForm() override;

  TDCLossSetup& Setup() { return setup_; }
  QTabWidget* Pages() const { return pages_; }
  QLineEdit* CaseMultiplier() const { return caseMultiplier_; }
  QPushButton* SetAreasButton() const { return setAreas_; }
  QPushButton* SetZonesButton() const { return setZones_; }
  TKyStringGrid& BusGrid() const;
  TKyStringGrid& AreaGrid() const;
  TKyStringGrid& ZoneGrid() const;

  // The value in the case multiplier edit confirmed (Enter) or left.
  void CaseMultiplierEntered(bool leaving);
  // The three grids redisplayed; typed area values stay.
  void RefreshAllGrids();
  void UpdateAutoButtons();

 private:
  void PageChanged(int index);

  TDCLossSetup setup_;
  std::unique_ptr<TKyBusStringGrid> buses_;
  std::unique_ptr<TKyAreaStringGrid> areas_;
  std::unique_ptr<TKyZoneStringGrid> zones_;
  TKyStringGridView* busView_ = nullptr;
  TKyStringGridView* areaView_ = nullptr;
  TKyStringGridView* zoneView_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QLineEdit* caseMultiplier_ = nullptr;
  QPushButton* setAreas_ = nullptr;
  QPushButton* setZones_ = nullptr;
};

}  // namespace ky
