// The transfer limiters of a run: four tabs (all limiters, branches, interfaces, nomogram
// interfaces) over one limiter list, or in scenario mode over the limiters of every scenario
// with the scenario's indexes first; below them the actions of the selected row's
// contingency, in a panel that every such window shows or hides alike.
#pragma once

#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace ky {

class TPowerSystem;
class TTransferLimiter;
class TTransferLimiterList;

class TfrmTransferLimiters : public QWidget {
 public:
  TfrmTransferLimiters(TPowerSystem& ps, QWidget* parent = nullptr);

  // The list shown (none: "Not Determined" unless in scenario mode) and the caption.
  void SetLimiterList(const TTransferLimiterList* list, bool scenarioMode, const QString& caption = QString());
  void Refresh();
  QTabWidget* Tabs() const { return tabs_; }
  QTableWidget* Grid(int tab) const { return grids_[static_cast<std::size_t>(tab)]; }
  QListWidget* Definition() const { return definition_; }
  QPushButton* HideShow() const { return hideShow_; }
  // The limiter of a row of a tab (none outside).
  const TTransferLimiter* LimiterAt(int tab, int row) const;
  void ShowDefinitionOf(int tab, int row);
  void SetDefinitionsShown(bool shown);

 private:
  std::vector<const TTransferLimiter*> Rows(int tab) const;

  TPowerSystem& ps_;
  const TTransferLimiterList* list_ = nullptr;
  bool scenarioMode_ = false;
  QTabWidget* tabs_ = nullptr;
  std::vector<QTableWidget*> grids_;
  std::vector<std::vector<const TTransferLimiter*>> rows_;
  QListWidget* definition_ = nullptr;
  QPushButton* hideShow_ = nullptr;
};

}  // namespace ky
