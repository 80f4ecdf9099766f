// The "Time Values" and "Events" grids of the transient-stability window's results: the
// case's result store shown as one row per saved time point, one column per stored value
// (in the order "Object then Field" or "Field then Object", optionally only the elements
// inside the case's area/zone filter), and one row per event of the run. From a selection of
// value columns the time-values grid makes a stability plot ("Create Plot Definition").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"

namespace ky {

class TKyPlot;
class TTSResults;
class TTSSolution;

// A row of a result grid: the store's time point or event of that index (1-based).
class TKyTSResultRow : public TKyObject {
 public:
  TKyTSResultRow(const TKyObjectClass& cls, int index) : class_(cls), Index(index) {}
  const TKyObjectClass& Class() const override { return class_; }

 private:
  const TKyObjectClass& class_;

 public:
  const int Index;
};

class TKyTSTimePointResultGrid : public TKyElementStringGrid {
 public:
  TKyTSTimePointResultGrid(TPowerSystem* ps, bool useAreaZoneFilters, int groupBy, int columnWidth = 90);
  static const TKyObjectClass& RowClass();  // "TTSTimePointResult"

  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void AddLocalMenuItems() override;
  std::string PasteID() const override { return "Transient Stability Time Step Results"; }
  void RefreshData() override;
  std::u16string GetColHeader(int col) const override;
  std::string GetCellText(int row, int col) const override;
  double GetCellValue(int row, int col, bool ascending, bool complex) const override;
  std::u16string IgnorePreFilterString() const override { return {}; }

  // The option values the window sets before SetDefaultData.
  int GroupBy = 0;
  bool UseAreaZoneFilters = false;
  // Makes a plot of the selected value columns; a selection with none the plots can show
  // tells which (the first 20 headers).
  void CreatePlotFromSelection();
  // Told of each plot the grid made (the window shows it in the plot designer).
  std::function<void(TKyPlot& plot)> PlotMade;

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  const TTSResults* Store() const;
  int builtGroupBy_ = -1;
  bool builtUseFilters_ = false;
  mutable std::vector<std::unique_ptr<TKyTSResultRow>> rows_;
};

class TKyTSTimePointResultEventGrid : public TKyElementStringGrid {
 public:
  explicit TKyTSTimePointResultEventGrid(TPowerSystem* ps, int columnWidth = 90);
  static const TKyObjectClass& RowClass();  // "TTSTimePointResultEvent"

  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::string PasteID() const override { return "Transient Stability Result Events"; }
  std::u16string GetColHeader(int col) const override;
  std::string GetCellText(int row, int col) const override;
  std::u16string IgnorePreFilterString() const override { return {}; }

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  const TTSResults* Store() const;
  mutable std::vector<std::unique_ptr<TKyTSResultRow>> rows_;
};

}  // namespace ky
