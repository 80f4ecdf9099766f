// The MW x distance dialog ("MW * Distance Calculations"), opened by the PTDF window with the
// seller and buyer texts of the direction whose PTDFs it has just calculated, its options
// dialog ("MW*Distance Options"), and the area and zone grids of the results. The settings
// (length table, tie and internal-flow rules, PTDF cutoff) are the caller's: the main window
// keeps them with its other options.
#pragma once

#include "analysis/sensitivity/MWDistance.h"
#include "grids/GroupGrids.h"
#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace ky {

class TKyStringGridView;

inline constexpr int KyGridAreaMWMile = 470;
inline constexpr int KyGridZoneMWMile = 471;

// Makes the two result layouts (once).
void RegisterMWDistanceGridLayouts();

class TKyAreaMWMileStringGrid : public TKyAreaStringGrid {
 public:
  explicit TKyAreaMWMileStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Area MW-Distance Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyZoneMWMileStringGrid : public TKyZoneStringGrid {
 public:
  explicit TKyZoneMWMileStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Zone MW-Distance Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TfrmMWMileOptions : public TRootDialogForm {
  Q_OBJECT

 public:
  TfrmMWMileOptions(QWidget* owner, TMWDistanceOptions& options);
  // OK: the cutoff (percent) must be a number; false with the message shown and the focus on
  // the edit, the options unchanged.
  bool Apply();

  QLineEdit* CutoffEdit() const { return cutoff_; }
  QCheckBox* JustTiesBox() const { return justTies_; }
  QCheckBox* OnlyIncreasesBox() const { return onlyIncreases_; }
  QCheckBox* DeductBox() const { return deduct_; }
  QGroupBox* InternalFlowsBox() const { return internal_; }

 private:
  TMWDistanceOptions& options_;
  QLineEdit* cutoff_;
  QCheckBox* justTies_;
  QGroupBox* internal_;
  QCheckBox* onlyIncreases_;
  QCheckBox* deduct_;
};

class TfrmMWMile : public TRootDialogForm {
  Q_OBJECT

 public:
  TfrmMWMile(QWidget* owner, const QString& sinkText, const QString& sourceText, TPowerSystem& ownerCase,
             TMWDistanceOptions& options);
  ~TfrmMWMile() override;

  // The calculation: the size, the length table (stored into the options as read), the
  // accumulators, the grids. False after a refusal (its message shown).
  bool Calculate();
  // Reads branch lengths from the file (blank-delimited lines); false after a refusal.
  bool LoadLineLengths(const QString& fileName);
  // The options dialog on the settings; true when it closed with OK.
  bool ShowOptions();

  QLineEdit* SizeEdit() const { return size_; }
  QLineEdit* SourceEdit() const { return source_; }
  QLineEdit* SinkEdit() const { return sink_; }
  QTableWidget* LengthTable() const { return table_; }
  QCheckBox* DoNotUseEstimatesBox() const { return doNotUse_; }
  QCheckBox* AlwaysEstimateBox() const { return always_; }
  QCheckBox* SaveEstimatesBox() const { return save_; }
  QPushButton* LoadButton() const { return load_; }
  QPushButton* CalculateButton() const { return calculate_; }
  QTabWidget* Pages() const { return pages_; }
  TKyAreaMWMileStringGrid& AreaGrid() const { return *areaGrid_; }
  TKyZoneMWMileStringGrid& ZoneGrid() const { return *zoneGrid_; }

 private:
  void FillTable();
  void EstimatesChanged();

  TPowerSystem& case_;
  TMWDistanceOptions& options_;
  std::unique_ptr<TKyAreaMWMileStringGrid> areaGrid_;
  std::unique_ptr<TKyZoneMWMileStringGrid> zoneGrid_;
  QLineEdit* size_;
  QLineEdit* source_;
  QLineEdit* sink_;
  QPushButton* calculate_;
  QTabWidget* pages_;
  QGroupBox* assumptions_;
  QTableWidget* table_;
  QPushButton* load_;
  QCheckBox* doNotUse_;
  QCheckBox* always_;
  QCheckBox* save_;
};

}  // namespace ky
