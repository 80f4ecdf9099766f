// The grids of the transient-stability window that show what the engine holds now and what
// the run kept, through the records of the run's map between the case and the engine: every
// state variable of every dynamic model, the generators' terminal values and states, the
// buses' values, the generators' and buses' minimum and maximum values of the run, and the
// single-machine-infinite-bus eigenvalues of every generator. The grids hold no values: each
// cell is the record's field, read when the grid refreshes.
#pragma once

#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"

namespace ky {

class TGen;
class TTSMapPowerSystem;

// The common part: the map's records as rows, no contouring, panning, Save As or Load.
class TKyTSMapRecordGrid : public TKyElementStringGrid {
 public:
  TKyTSMapRecordGrid(TTSMapPowerSystem& map, const TKyObjectClass& recordClass, int columnWidth);
  void SetLocalMenuOptions() override;
  TTSMapPowerSystem& Map() const { return map_; }
  // The case generator of a row (null for rows that are not generator records).
  TGen* GenOfRow(int row) const;
  int BusIndexOfCell(int col, int row) const override;

 protected:
  // Generator and bus grids show the Records commands of a bus (the generator's terminal bus).
  bool atBuses_ = false;
  // The generator dialog of the current row; on OK the grid shows the values again.
  void ShowGenTSOptionsOfRow();

 private:
  TTSMapPowerSystem& map_;
};

class TKyTSAllStateGrid : public TKyTSMapRecordGrid {
 public:
  explicit TKyTSAllStateGrid(TTSMapPowerSystem& map, int columnWidth = 80);
  std::string PasteID() const override { return "Transient Stability State Variables"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  // A generator model's row opens its generator's dialog; other models open nothing.
  void DoShowDialog() override;
  // The state list is made again at every reload: it follows the engine that exists now.
  void RefreshData() override;
  std::u16string IgnorePreFilterString() const override { return {}; }

 protected:
  std::vector<TKyObject*> Candidates() const override;
  std::vector<TKyObject*> SourceRecords() override { return Candidates(); }
};

class TKyTSGenStateGrid : public TKyTSMapRecordGrid {
 public:
  explicit TKyTSGenStateGrid(TTSMapPowerSystem& map, int columnWidth = 80);
  std::string PasteID() const override { return "Transient Stability Generator States"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void DoShowDialog() override { ShowGenTSOptionsOfRow(); }

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

class TKyTSBusStateGrid : public TKyTSMapRecordGrid {
 public:
  explicit TKyTSBusStateGrid(TTSMapPowerSystem& map, int columnWidth = 80);
  std::string PasteID() const override { return "Transient Stability Bus States"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

class TKyTSGenMinMaxGrid : public TKyTSMapRecordGrid {
 public:
  explicit TKyTSGenMinMaxGrid(TTSMapPowerSystem& map, int columnWidth = 85);
  std::string PasteID() const override { return "Transient Stability Generator Min/Max Values"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void DoShowDialog() override { ShowGenTSOptionsOfRow(); }

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

class TKyTSBusMinMaxGrid : public TKyTSMapRecordGrid {
 public:
  explicit TKyTSBusMinMaxGrid(TTSMapPowerSystem& map, int columnWidth = 85);
  std::string PasteID() const override { return "Transient Stability Bus Min/Max Values"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

class TKyTSGenEigenAnalysisGrid : public TKyTSMapRecordGrid {
 public:
  explicit TKyTSGenEigenAnalysisGrid(TTSMapPowerSystem& map, int columnWidth = 85);
  std::string PasteID() const override { return "Transient Stability Generator Eigenvalues"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void ApplyLayout(bool fillHeaders) override;
  void AddLocalMenuItems() override;
  // The run-mode generator dialog on its machine-model page.
  void DoShowDialog() override;
  // "Show SMIB Dialog": the generator's SMIB analysis; on OK the grid shows the values again.
  void ShowSMIBDialog();
  // The eigenvalue columns shown: the largest eigenvalue count of the last analysis.
  int EigenvalueColumnCount = 0;
  // The width of an eigenvalue column: 1.5 times the default width, halves to even.
  int EigenvalueColumnWidth() const;

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  void ApplyMatrix();
};

}  // namespace ky
