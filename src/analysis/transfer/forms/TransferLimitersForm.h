// The transfer limiters of a run: four tabs (all limiters, branches, interfaces, nomogram
// interfaces) of limiter grids over one limiter list, or in scenario mode over the limiters of
// every scenario with the scenario's indexes first; below them the actions of the selected
// row's contingency, in a panel that every such window shows or hides alike.
#pragma once

#include <QWidget>

#include <array>
#include <memory>

#include "analysis/transfer/TransferLimiterGrids.h"

class QPushButton;
class QTabWidget;

namespace ky {

class TKyCaseChangeResponder;
class TKyCTGDefinitionGrid;
class TKyStringGridView;
class TPowerSystem;
class TTransferLimiter;
class TTransferLimiterList;

class TfrmTransferLimiters : public QWidget {
 public:
  TfrmTransferLimiters(TPowerSystem& ps, bool scenarioMode, QWidget* parent = nullptr);
  ~TfrmTransferLimiters() override;

  // The list shown (none: "Not Determined" unless in scenario mode) and the caption.
  void SetLimiterList(const TTransferLimiterList* list, bool scenarioMode, const QString& caption = QString());
  void Refresh();
  QTabWidget* Tabs() const { return tabs_; }
  TKyTransferLimiterStringGrid* Grid(int tab) const { return grids_[static_cast<std::size_t>(tab)].get(); }
  TKyStringGridView* View(int tab) const { return views_[static_cast<std::size_t>(tab)]; }
  TKyCTGDefinitionGrid* Definition() const { return definition_.get(); }
  QPushButton* HideShow() const { return hideShow_; }
  // The limiter of a 1-based row of a tab (none outside).
  const TTransferLimiter* LimiterAt(int tab, int row) const;
  // The definitions show the contingency of the row's limiter (nothing for the base case).
  void ShowDefinitionOf(int tab, int row);
  void SetDefinitionsShown(bool shown);

 private:
  TPowerSystem& ps_;
  QTabWidget* tabs_ = nullptr;
  std::array<std::unique_ptr<TKyTransferLimiterStringGrid>, 4> grids_;
  std::array<TKyStringGridView*, 4> views_{};
  std::unique_ptr<TKyCTGDefinitionGrid> definition_;
  TKyStringGridView* definitionView_ = nullptr;
  QPushButton* hideShow_ = nullptr;
  // Loads and pastes of case data refresh the tabs.
  std::shared_ptr<TKyCaseChangeResponder> responder_;
};

}  // namespace ky
