// The overload correction window of one branch: its flows, limit and the MVA change needed,
// the generators whose increase and those whose decrease relieve it most, the pairs picked
// (kept as proposed changes of the case until applied), the estimated new flow, and applying
// all pairs followed by a power flow solution. A third page shows a geographic oneline of the
// case, on which the substations to increase and decrease are picked from the selection.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sensitivity/LineOverloadCorrection.h"
#include "analysis/sensitivity/SensitivityRecords.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace ky {

class TGen;
class TKyForm;
class TKyGenLineSenseStringGrid;
class TKySensitivityRecordGrid;
class TKySubstationLineSenseStringGrid;
class TKyRealUpDownEdit;
class TLineCorrectionDialog;
class TOnelineWidget;

// The geographic oneline the window opens by itself: "MoxGeoForm.kyd" in the program's
// folder, else in the user's data folder of the program; empty when neither exists.
std::string FindGeographicOnelineFile();

// The filters of the dialog that asks for the geographic oneline: the two oneline files and
// the PTI drawing file.
inline constexpr const char* KyGeographicOnelineFilters =
    "Oneline Display File (*.kyd);;Oneline Display File (Name_KV linking) (*.kyd);;PTI Draw File (*.drw)";

// The main window's request for its single power flow solution.
inline constexpr std::uint32_t KyMsgSolveSingle = 1024 + 151;

class TLineCorrectionForm : public QWidget {
  Q_OBJECT

 public:
  // Solve: none asks the main window for its single solution (the case solves itself when no
  // main window listens).
  TLineCorrectionForm(QWidget* owner, TTRLine& branch, TPowerSystem& ownerCase, std::function<void()> solve = {});
  ~TLineCorrectionForm() override;

  // The branch's flows, the limit and the sensitivities again.
  void ShowLine();
  // Correction percentage changed: the required change again.
  void ShowLimitAndRequired();
  double GetCorrectionNeeded() const;
  // "Select MW Amount": the selected rows of the two generator grids into the pair dialog;
  // false (message shown) without a valid pair or when the dialog is cancelled.
  bool SelectGeneratorAmount();
  // A pair of the list opened in the dialog's edit mode: a new amount, or Delete.
  bool EditPair(int index);
  // "Make Requested Generation Changes and Solve Power Flow".
  void ApplyAndSolve();
  // The same with the selected rows of the two substation grids.
  bool SelectSubstationAmount();
  // Driving, for tests and journeys: the generators or substations chosen in the grids.
  void SelectGenerators(const TGen* increase, const TGen* decrease);
  void SelectSubstations(const TSubstation* increase, const TSubstation* decrease);
  // How the pair dialog runs (modal by default); true when accepted.
  void SetDialogRunner(std::function<bool(TLineCorrectionDialog&)> runner) { runDialog_ = std::move(runner); }

  // ---- The geographic page ----
  enum Page { GeneratorPage, SubstationPage, GeographicPage };
  // Reads the oneline of the case into the page (a diagram open before goes; a file of the
  // extension .drw is read as a PTI drawing); false, with the page as it was, when the file
  // does not read (the reason was shown).
  bool OpenGeographicOneline(const std::string& fileName);
  TKyForm* GeographicOneline() const { return geoOneline_.get(); }
  const std::string& GeographicOnelineFile() const { return geoFileName_; }
  // How the file is asked for when the page is shown without a oneline (the folder of the
  // last file given; answers the file, empty when cancelled); none: the open-file dialog.
  void SetOnelineFileChooser(std::function<std::string(const std::string& folder)> chooser) {
    chooseFile_ = std::move(chooser);
  }
  // "Select MW Amount" of the page: the substations selected on its oneline (nothing without
  // a oneline).
  bool SelectGeographicAmount();
  // The same for a given selection: the pair ChooseGDVSubstationPair proposes, its ranges
  // and sensitivities counting offline fast-start units; false (message shown) without two
  // different substations or when the dialog is cancelled.
  bool SelectGeographicSubstations(const std::vector<TSubstation*>& selected);
  QTabWidget* Pages() const { return pages_; }

  const TKyLineSenseChangeVector& Changes() const { return *changes_; }
  TKyRealUpDownEdit* CorrectionPercentEdit() const { return percent_; }
  QLineEdit* MaxFlowEdit() const { return maxFlow_; }
  QLineEdit* RequiredEdit() const { return required_; }
  QLineEdit* EstimatedFlowEdit() const { return estimated_; }
  QListWidget* ChangeList() const { return list_; }
  QPushButton* SolveButton() const { return solveButton_; }
  TKyGenLineSenseStringGrid& IncreaseGrid() const { return *up_; }
  TKyGenLineSenseStringGrid& DecreaseGrid() const { return *down_; }
  TKySubstationLineSenseStringGrid& SubstationIncreaseGrid() const { return *subUp_; }
  TKySubstationLineSenseStringGrid& SubstationDecreaseGrid() const { return *subDown_; }
  QCheckBox* FastStartBox() const { return fastStart_; }

 private:
  void FillGrids();
  void RefreshChangeList(bool withGrids);
  void FillSubstationGrids();
  // The record of the grid's current row; null when no row is current.
  static TKyObject* SelectedRecord(const TKySensitivityRecordGrid& grid);
  // Makes the row of the record standing for the element current (none: no current row).
  static void SelectRecord(TKySensitivityRecordGrid& grid, const TKyObject* element);
  static void RefreshKeepingCurrent(TKySensitivityRecordGrid& grid);
  bool AddPair(TKyObject* increase, TKyObject* decrease, std::uint8_t kind, double s1, double s2, double maxChange);
  void PageChanged(int page);

  TPowerSystem& case_;
  TTRLine& branch_;
  std::function<void()> solve_;
  std::function<bool(TLineCorrectionDialog&)> runDialog_;
  std::unique_ptr<TKyLineSenseChangeVector> changes_;
  TLineCorrectionFlow flow_;
  QLabel* fromText_[4];
  QLabel* toText_[4];
  QLabel* identity_;
  QLineEdit* maxFlow_;
  QLineEdit* limit_;
  QLineEdit* required_;
  TKyRealUpDownEdit* percent_;
  QListWidget* list_;
  QLineEdit* estimated_;
  QPushButton* solveButton_;
  std::vector<std::unique_ptr<TKyGenLineSense>> genRows_;
  TKySubstationLineSenseVector subRows_;
  std::unique_ptr<TKyGenLineSenseStringGrid> up_;
  std::unique_ptr<TKyGenLineSenseStringGrid> down_;
  std::unique_ptr<TKySubstationLineSenseStringGrid> subUp_;
  std::unique_ptr<TKySubstationLineSenseStringGrid> subDown_;
  QCheckBox* fastStart_;
  QTabWidget* pages_;
  QWidget* geoPanel_;
  std::string geoFileName_;
  std::unique_ptr<TKyForm> geoOneline_;
  TOnelineWidget* geoView_ = nullptr;
  std::function<std::string(const std::string&)> chooseFile_;
};

// The window of a branch shown modally (a diagram's branch menu opens it); returns when it
// is closed.
void ShowLineCorrectionFormModal(QWidget* owner, TTRLine& branch, TPowerSystem& ps);

}  // namespace ky
