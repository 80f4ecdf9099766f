// "Find Branches that Create Islands": tests the AC branches chosen by the processing option
// (all, the area/zone/owner filter, the selected ones, or those meeting an advanced filter)
// and lists the radial ones with the load, generation and number of the buses each would
// island; selecting a branch lists its islanded buses. A run can be aborted; the records
// found so far are kept and shown.
#pragma once

#include <functional>
#include <memory>

#include "analysis/networktools/RadialLines.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace ky {

class TKyStringGridView;
class TPowerSystem;
class TRadialBusStringGrid;
class TRadialLineStringGrid;

class TKyRadialLineForm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TKyRadialLineForm(QWidget* owner, TPowerSystem& ps);
  ~TKyRadialLineForm() override;

  // "Determine Branches".
  void DetermineRadialLines();
  // The branches the checked option chooses; sets the option label.
  std::vector<TTRLine*> GetLinesToProcess();
  // Binds the islanded-bus grid to the record of a radial-grid row (none outside).
  void SelectRadialRow(int row);
  // The filter combo: the advanced filters of AC branches and of their related classes.
  void FillLineFilterCombo(const QString& select);
  const TRadialLineList* Records() const { return records_.get(); }
  bool Running() const { return running_; }

  // The dialogs behind "Select Lines...", "Define Filter" and "Select Area/Zone..." (the
  // program installs them; without one the button does nothing).
  std::function<void(TKyRadialLineForm&)> SelectLinesDialog;
  std::function<void(TKyRadialLineForm&)> DefineFilterDialog;
  std::function<void(TKyRadialLineForm&)> AreaZoneFilterDialog;

  QButtonGroup* Options() const { return options_; }
  QComboBox* LineFilters() const { return lineFilters_; }
  QPushButton* SelectLinesButton() const { return selectLines_; }
  QPushButton* DefineFilterButton() const { return defineFilter_; }
  QPushButton* AreaZoneButton() const { return areaZone_; }
  QPushButton* DetermineButton() const { return determine_; }
  QPushButton* AbortButton() const { return abort_; }
  QCheckBox* NoSingleBuses() const { return noSingle_; }
  QLabel* ProcessOptionLabel() const { return optionLabel_; }
  QLabel* SelectedLine() const { return selectedLine_; }
  QProgressBar* Progress() const { return progress_; }
  TRadialLineStringGrid& RadialGrid() const { return *radialGrid_; }
  TRadialBusStringGrid& BusGrid() const { return *busGrid_; }
  // Called at every breath of a run, after the window repainted (tests abort there).
  std::function<void()> OnBreathe;

 private:
  void OptionChanged(int id);
  void UnbindGrids();

  TPowerSystem& ps_;
  std::unique_ptr<TRadialLineList> records_;
  std::unique_ptr<TRadialLineStringGrid> radialGrid_;
  std::unique_ptr<TRadialBusStringGrid> busGrid_;
  TKyStringGridView* radialView_ = nullptr;
  TKyStringGridView* busView_ = nullptr;
  bool running_ = false;
  QGroupBox* optionsBox_;
  QButtonGroup* options_;
  QComboBox* lineFilters_;
  QPushButton* selectLines_;
  QPushButton* defineFilter_;
  QPushButton* areaZone_;
  QPushButton* determine_;
  QPushButton* abort_;
  QCheckBox* noSingle_;
  QLabel* optionLabel_;
  QLabel* selectedLine_;
  QProgressBar* progress_;
};

}  // namespace ky
