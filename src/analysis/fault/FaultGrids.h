// The grids of fault analysis: the fault data of buses, branches, generators, loads and
// switched shunts (the case's elements with their fault result fields), the three sequence
// admittance matrices of the last calculation (one row and one column per bus) and the
// zero-sequence mutual couplings of the case.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "grids/stringgrid/KyDataModelStringGrid.h"

namespace ky {

class TMutualImpSC;
class TPowerSystem;
class TTRLine;

// Saved layout ids of the fault grids.
inline constexpr int KyGridFaultBus = 88;
inline constexpr int KyGridFaultBranch = 89;
inline constexpr int KyGridFaultGen = 90;
inline constexpr int KyGridFaultMutualImpedance = 91;
inline constexpr int KyGridFaultLoad = 114;
inline constexpr int KyGridFaultShunt = 115;

// Makes the program's layouts of the fault grids (once; nothing without a layout factory).
void RegisterFaultGridLayouts();

enum TFaultGridKind { KyFaultGridBuses, KyFaultGridLines, KyFaultGridGens, KyFaultGridLoads, KyFaultGridShunts };

// One fault data grid: the case's elements of its kind in the case's order that pass the
// display filter, with the kind's default columns; records are neither inserted nor deleted
// here. The bus, load and shunt grids name their records in the holder caption (another
// caption while an advanced filter is active).
class TKyFaultDataStringGrid : public TKyDataModelStringGrid {
 public:
  TKyFaultDataStringGrid(TFaultGridKind kind, TPowerSystem* ps, int columnWidth = 75);
  TFaultGridKind Kind() const { return kind_; }
  TPowerSystem* Case() const { return case_; }
  std::string PasteID() const override;
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // The element's own dialog: the edit-mode dialog, or the run-mode one in Run mode.
  void DoShowDialog() override;

 private:
  TFaultGridKind kind_;
  TPowerSystem* case_;
  int defaultWidth_;
};

class TKyFaultBusStringGrid : public TKyFaultDataStringGrid {
 public:
  explicit TKyFaultBusStringGrid(TPowerSystem* ps) : TKyFaultDataStringGrid(KyFaultGridBuses, ps) {}
};
class TKyFaultLineStringGrid : public TKyFaultDataStringGrid {
 public:
  explicit TKyFaultLineStringGrid(TPowerSystem* ps) : TKyFaultDataStringGrid(KyFaultGridLines, ps) {}
};
class TKyFaultGenStringGrid : public TKyFaultDataStringGrid {
 public:
  explicit TKyFaultGenStringGrid(TPowerSystem* ps) : TKyFaultDataStringGrid(KyFaultGridGens, ps) {}
};
class TKyFaultLoadStringGrid : public TKyFaultDataStringGrid {
 public:
  explicit TKyFaultLoadStringGrid(TPowerSystem* ps) : TKyFaultDataStringGrid(KyFaultGridLoads, ps) {}
};
class TKyFaultSwitchedShuntStringGrid : public TKyFaultDataStringGrid {
 public:
  explicit TKyFaultSwitchedShuntStringGrid(TPowerSystem* ps) : TKyFaultDataStringGrid(KyFaultGridShunts, ps) {}
};

// A sequence admittance matrix of the last fault calculation (0 positive, 1 negative, 2 zero):
// rows are buses; after the number and name one matrix column per bus of the case shows
// element (row, column) as R + jX text.
class TKySequenceMatrix : public TKyDataModelStringGrid {
 public:
  TKySequenceMatrix(int sequence, TPowerSystem* ps);
  int Sequence() const { return sequence_; }
  std::uint16_t MatrixField() const;
  std::string PasteID() const override;
  // The matrix field and one matrix column per bus of the case, then the layout.
  void ApplyLayout(bool fillHeaders) override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // The local menu's "Save YBus in Matlab format": the matrix as a MATLAB script into a file
  // chosen through the front end. False (nothing written) without a matrix or a file.
  bool SaveMatrixAsMatlab();
  bool SaveMatrixAsMatlab(const std::string& fileName, std::string& errorText) const;

 private:
  int sequence_;
  TPowerSystem* case_;
  int defaultWidth_ = 75;
};

class TKyPositiveSequenceMatrix : public TKySequenceMatrix {
 public:
  explicit TKyPositiveSequenceMatrix(TPowerSystem* ps) : TKySequenceMatrix(0, ps) {}
};
class TKyNegativeSequenceMatrix : public TKySequenceMatrix {
 public:
  explicit TKyNegativeSequenceMatrix(TPowerSystem* ps) : TKySequenceMatrix(1, ps) {}
};
class TKyZeroSequenceMatrix : public TKySequenceMatrix {
 public:
  explicit TKyZeroSequenceMatrix(TPowerSystem* ps) : TKySequenceMatrix(2, ps) {}
};

// The zero-sequence mutual couplings of the case in list order (no display filter). Records
// are inserted and edited one at a time in the editor the front end gives the grid, and
// deleted from the case's list.
class TMutImpStringGrid : public TKyDataModelStringGrid {
 public:
  explicit TMutImpStringGrid(TPowerSystem* ps, int columnWidth = 75);
  TPowerSystem* Case() const { return case_; }
  // Edits a record (null: a new one) and answers whether it saved one.
  std::function<bool(TMutualImpSC* record)> Editor;
  // Whether the last editor the grid opened saved a record.
  bool LastDialogSaved() const { return lastSaved_; }

  // Always rebuilt from the case's list.
  void RefreshData() override;
  bool UsesDisplayFilter() const override { return false; }
  std::string PasteID() const override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // The row of the first record, from the row after the current one and round once, whose
  // line 1 or line 2 is the branch in its own direction; 0 when none.
  int FindBranchRow(const TTRLine& branch) const;
  // Find: a branch chosen through the front end; its row becomes the current one.
  void DoFind() override;
  void DoInsert() override;
  void DoShowDialog() override;
  bool DeleteRecord(TKyObject* record) override;
  // The six key columns (bus numbers 0-3 and both circuits) find the record; a paste that
  // lacks one of them is refused.
  TKyObject* PasteGetObject(const std::vector<std::string>* values, int& keyKind, std::string& reason,
                            bool& created, bool& found) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  void Edit(TMutualImpSC* record);

  TPowerSystem* case_;
  int defaultWidth_;
  bool lastSaved_ = false;
};

}  // namespace ky
