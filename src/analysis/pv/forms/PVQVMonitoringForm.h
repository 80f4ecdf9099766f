// "PVQV Monitoring Settings": the quantities a PV or QV run records, edited as the elements'
// tracking flags in seven grids (buses, generators, injection groups, lines, transformers,
// switched shunts, interfaces), and the devices whose reaching or leaving a limit the run
// watches ("Devices At Limits"), which the host form copies into its tool's options. The
// PV curve tool and the QV tool embed it.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "grids/CaseElementGrids.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;

namespace ky {

class TKyStringGridView;

// A tracking grid: the case's elements of one class with the tracking flag columns.
class TKyPVQVMonStringGrid : public TKyStringGridPS {
 public:
  // Kind: 0 buses, 1 generators, 2 injection groups, 3 branches, 4 transformers, 5 switched
  // shunts, 6 interfaces.
  TKyPVQVMonStringGrid(TPowerSystem* ps, int kind);
  int Kind() const { return kind_; }
  void SetDefaultData(TKyStringGridCust& layout) override;

 private:
  int kind_;
};

class TfrmPVQVMonitoring : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Embedded in Parent, filling it; Host is the tool form.
  TfrmPVQVMonitoring(QWidget* parent, QWidget* host, TPowerSystem* ps);
  ~TfrmPVQVMonitoring() override;

  // Makes the grids that are missing and refreshes them all.
  void CreateGrids();
  void FreeGrids();
  void ShowBuses();
  // Refreshes the grid of the active page.
  void RefreshActivePage();
  // The case of the grids (a case read anew).
  void SetCase(TPowerSystem* ps);

  // The devices-at-limits choices, index 0 generators, 1 shunts, 2 LTC transformers, 3 lines,
  // 4 interfaces.
  bool TrackLimitFlag(int index) const;
  std::string TrackLimitFilter(int index) const;
  void LoadTrackLimits(bool gens, const std::string& genFilter, bool shunts, const std::string& shuntFilter,
                       bool ltcs, const std::string& ltcFilter, bool lines, const std::string& lineFilter,
                       bool interfaces, const std::string& interfaceFilter);
  // Refills a filter list with the class's advanced filters (an empty item first), keeping
  // the chosen name when it is still there.
  void FillFilterCombo(int index);

  // The grid of a kind (null until made).
  TKyPVQVMonStringGrid* Grid(int kind) const { return grids_[static_cast<std::size_t>(kind)].get(); }
  QTabWidget* Pages() const { return pages_; }
  QCheckBox* TrackBox(int index) const { return track_[static_cast<std::size_t>(index)]; }
  QComboBox* FilterBox(int index) const { return filters_[static_cast<std::size_t>(index)]; }

 private:
  TPowerSystem* ps_;
  QWidget* host_;
  QTabWidget* pages_;
  std::array<QWidget*, 7> tabs_{};
  std::array<std::unique_ptr<TKyPVQVMonStringGrid>, 7> grids_;
  std::array<TKyStringGridView*, 7> views_{};
  std::array<QCheckBox*, 5> track_{};
  std::array<QComboBox*, 5> filters_{};
  std::array<QPushButton*, 5> define_{};
};

}  // namespace ky
