// The grids of the flow tools' result records (SensitivityRecords.h): the line loading
// replicator's injection changes and the overload correction's generator and substation
// rows to increase and to decrease. Each lists the records its window binds to it (the window
// owns them), in the order given, keeping those that meet the grid's filters.
#pragma once

#include <functional>
#include <vector>

#include "analysis/sensitivity/SensitivityRecords.h"
#include "grids/CaseElementGrids.h"

namespace ky {

// Saved layouts of the overload correction's grids.
inline constexpr int KyLayoutGenLineSenseUp = 376;
inline constexpr int KyLayoutGenLineSenseDown = 377;
inline constexpr int KyLayoutSubstationLineSenseUp = 378;
inline constexpr int KyLayoutSubstationLineSenseDown = 379;

class TKySensitivityRecordGrid : public TKyElementStringGrid {
 public:
  using TSource = std::function<std::vector<TKyObject*>()>;
  TKySensitivityRecordGrid(TPowerSystem* ps, int defaultColumnWidth, TKyStringGridCust* layout,
                           const TKyObjectClass& recordClass);
  // Binds the records (none: no rows) and marks them changed.
  void SetSource(TSource source);

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  TSource source_;
};

class TInjectionChangeStringGrid : public TKySensitivityRecordGrid {
 public:
  explicit TInjectionChangeStringGrid(TPowerSystem* ps);
  void Bind(const std::vector<std::unique_ptr<TInjectionChangeRecord>>* records);
  std::string PasteID() const override { return "Injection Change Records"; }
  // Every change of the list is listed.
  bool UsesDisplayFilter() const override { return false; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  // The Advanced Filter item is neither shown nor enabled.
  void SetLocalMenuOptions() override;
  // The device's dialog, then a refresh.
  void DoShowDialog() override;
  int BusIndexOfCell(int col, int row) const override;
  TKyObject* GetSpecialKyObjectForPan(int row) const override;
  TInjectionChangeRecord* ChangeOfRow(int row) const;
};

// The overload correction's grids: rows to increase (location 0 of the computed fields) or to
// decrease (location 1), by their largest possible flow decrease first. Find, Insert,
// Delete, Paste and Plot are not offered; the bus tools are.
class TKyLineSenseStringGrid : public TKySensitivityRecordGrid {
 public:
  TKyLineSenseStringGrid(TPowerSystem* ps, int layoutID, const TKyObjectClass& recordClass, bool increase);
  void SetLocalMenuOptions() override;

 protected:
  bool increase_;
};

class TKyGenLineSenseStringGrid : public TKyLineSenseStringGrid {
 public:
  TKyGenLineSenseStringGrid(TPowerSystem* ps, bool increase);
  void Bind(const std::vector<std::unique_ptr<TKyGenLineSense>>* rows);
  void SetDefaultData(TKyStringGridCust& layout) override;
  // Run mode only: the generator's run dialog, then a refresh.
  void DoShowDialog() override;
  int BusIndexOfCell(int col, int row) const override;
  TGen* GenOfRow(int row) const;
};

class TKySubstationLineSenseStringGrid : public TKyLineSenseStringGrid {
 public:
  TKySubstationLineSenseStringGrid(TPowerSystem* ps, bool increase);
  // Only substations with generation (offline fast-start units counting as the vector says).
  void Bind(const TKySubstationLineSenseVector* rows);
  void SetDefaultData(TKyStringGridCust& layout) override;
  // Run mode only: the substation's run dialog, then a refresh.
  void DoShowDialog() override;
  TSubstation* SubstationOfRow(int row) const;
  // The limit column's location follows whether offline fast-start units count (2) or not (1).
  void FollowFastStart();

 private:
  const TKySubstationLineSenseVector* rows_ = nullptr;
};

}  // namespace ky
