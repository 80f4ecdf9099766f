// The " Facility Analysis" page: the external buses (External, not selected) and the
// facility (Study buses that are selected) with their counts and capacities, "Find Minimum
// Cut" (oneline/layout/MinimumCut.h), the branches of the cut, the status line and the augmenting
// paths behind " Show Paths".
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace ky {

class TPowerSystem;

class TFacilityAnalysisPage : public QWidget {
  Q_OBJECT

 public:
  TFacilityAnalysisPage(QWidget* parent, TPowerSystem& ownerCase);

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
  QTableWidget* CutGrid() const { return cut_; }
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
  QTableWidget* cut_;
  QPlainTextEdit* paths_;
};

}  // namespace ky
