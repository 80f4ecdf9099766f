// The " Facility Analysis" page: the external buses (External, not selected) and the
// facility (Study buses that are selected) with their counts and capacities, "Find Minimum
// Cut" (oneline/layout/MinimumCut.h), the branches of the cut, the status line and the augmenting
// paths behind " Show Paths".
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

#include "grids/BranchGrids.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ky {

class TPowerSystem;
class TKyStringGridView;

class TFacilityAnalysisPage : public QWidget {
  Q_OBJECT

 public:
  TFacilityAnalysisPage(QWidget* parent, TPowerSystem& ownerCase);
  ~TFacilityAnalysisPage() override;

  // Counts and capacities of the present marks; "Find Minimum Cut" is enabled only when
  // the graph is complete. With Messages, the reasons of an incomplete graph are shown.
  void BuildGraph(bool messages);
  // Searches and shows the cut (asks first for a large case).
  void FindMinimumCut();
  // " Show Paths" / "Hide Paths".
  void TogglePaths();

  QLineEdit* ExternalCount() const { return externalCount_; }
  QLineEdit* FacilityCount() const { return facilityCount_; }
  QLineEdit* ExternalCapacity() const { return externalCapacity_; }
  QLineEdit* FacilityCapacity() const { return facilityCapacity_; }
  QLabel* Status() const { return status_; }
  QPushButton* FindButton() const { return find_; }
  QPushButton* ShowPathsButton() const { return showPaths_; }
  // The cut-line grid: the case's branches of the cut, in the order of the cut.
  TKyCutLineStringGrid* CutGrid() const { return cut_.get(); }
  TKyStringGridView* CutView() const { return cutView_; }
  QPlainTextEdit* Paths() const { return paths_; }

 private:
  TPowerSystem& case_;
  QLineEdit* externalCount_;
  QLineEdit* facilityCount_;
  QLineEdit* externalCapacity_;
  QLineEdit* facilityCapacity_;
  QLabel* status_;
  QPushButton* find_;
  QPushButton* showPaths_;
  std::vector<TKyCutArc> arcs_;
  std::unique_ptr<TKyCutLineStringGrid> cut_;
  TKyStringGridView* cutView_ = nullptr;
  QPlainTextEdit* paths_;
};

}  // namespace ky
