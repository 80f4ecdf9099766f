// "Island Information": one electrical island of the case (its slack bus, bus summary, load,
// generation, shunts, DC interchange and losses) with grids of its buses, generators, loads
// and switched shunts. A refresh shows the same island while the case still has it, else the
// case's first island; the grids are made anew for each island shown, so none of them ever
// refers to an island the case has freed.
#pragma once

#include <array>
#include <memory>

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QLineEdit;
class QTabWidget;

namespace ky {

class TIsland;
class TKyStringGrid;
class TKyStringGridView;
class TPowerSystem;

class TIslandRunOptions : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TIslandRunOptions(QWidget* owner, TPowerSystem& ps);
  ~TIslandRunOptions() override;

  // Shows the island (null: nothing happens).
  void ShowIsland(TIsland* island);
  // Every edit shows "N/A" and the grids are emptied.
  void ClearIsland();
  // The shown island again when the case still has it, else the first one, else nothing.
  void RefreshGrids();

  TIsland* ShownIsland() const { return island_; }
  QLineEdit* Edit(int index) const { return edits_[static_cast<std::size_t>(index)]; }
  QCheckBox* SingleArea() const { return singleArea_; }
  QTabWidget* Pages() const { return pages_; }
  // The grid of a page 1..4 (buses, generators, loads, switched shunts); null without island.
  TKyStringGrid* PageGrid(int page) const;

 private:
  void MakeGrids(TIsland* island);
  void PageChanged(int index);

  TPowerSystem& case_;
  TIsland* island_ = nullptr;
  std::array<QLineEdit*, 15> edits_{};
  QCheckBox* singleArea_ = nullptr;
  QTabWidget* pages_ = nullptr;
  std::array<QWidget*, 4> gridPages_{};
  std::array<std::unique_ptr<TKyStringGrid>, 4> grids_;
  std::array<TKyStringGridView*, 4> views_{};
};

}  // namespace ky
