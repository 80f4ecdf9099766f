// The LODF window: the outage (or closure) factors of one chosen branch on every branch, or
// the matrix of the factors of a set of branches to process on a set of branches to
// monitor; and the dialog that writes the factors of the contingency list's branch outages
// as text files.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "analysis/sensitivity/LODFMatrix.h"
#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace ky {

class TKySensitivityDeviceChooser;

class TKyCaseChangeResponder;
class TKyStringGridView;

// Lets a written LODF pairs file open in the desktop's program for its type (started with
// the file name as its one argument, no shell between).
void InstallLODFFileOpener();

// Registers the single-LODF result layouts when the start-up has not (tests, a bare case).
void RegisterLODFGridLayouts();

class TKyLineLODFStringGrid : public TKyBasicLineStringGrid {
 public:
  explicit TKyLineLODFStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Line LODF Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyBusLODFStringGrid : public TKyBusStringGrid {
 public:
  explicit TKyBusLODFStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Bus LODF Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyGenLODFStringGrid : public TKyGenStringGrid {
 public:
  explicit TKyGenLODFStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Gen LODF Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// Rows: the processed branches of the case's last matrix run that meet the grid's filter;
// one factor column per monitored branch.
class TKyLODFMatrixStringGrid : public TKyStringGridPS {
 public:
  explicit TKyLODFMatrixStringGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
  // Makes the default columns again for the present monitored list and shows the rows.
  void RebuildColumns();
  // A factor column is headed by its monitored branch.
  std::u16string GetColHeader(int col) const override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
};

// The advanced calculation dialog: its values become a request for WriteLODFTextFiles.
class TfrmLODFAdvanced : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  explicit TfrmLODFAdvanced(QWidget* owner);

  TLODFTextFilesRequest Request() const;
  // Format 0 enables the pair options, format 1 the column count.
  void FormatChanged();
  void SetFileName(const QString& name);

  QButtonGroup* FormatGroup() const { return format_; }
  QButtonGroup* NumberFormatGroup() const { return numberFormat_; }
  QSpinBox* DecimalsBox() const { return decimals_; }
  QDoubleSpinBox* MinLODFBox() const { return minLODF_; }
  QSpinBox* MaxColumnsBox() const { return maxColumns_; }
  QCheckBox* OnlyIncreasingBox() const { return onlyIncreasing_; }
  QLineEdit* FileNameEdit() const { return fileName_; }

  // OK is refused while the file name's folder does not exist.
  void done(int result) override;

 private:
  QButtonGroup* format_;
  QButtonGroup* numberFormat_;
  QSpinBox* decimals_;
  QDoubleSpinBox* minLODF_;
  QLabel* minLODFLabel_;
  QSpinBox* maxColumns_;
  QLabel* maxColumnsLabel_;
  QCheckBox* onlyIncreasing_;
  QLineEdit* fileName_;
  bool warnedColumns_ = false;
};

class TLODFForm : public QWidget {
  Q_OBJECT

 public:
  enum OutputOption { SingleLODF, LODFMatrix };
  enum Page { LODFs, BusResults, GenResults };
  // The branch sets of the matrix options.
  enum LineSet { SetAll, SetAreaZone, SetSelected, SetFilter, SetSameAsProcess };

  TLODFForm(QWidget* owner, TPowerSystem& ownerCase);
  ~TLODFForm() override;

  // The chooser: a branch and the end it was chosen at.
  void ChooseBranch(const TTRLine* branch, bool toEnd);
  TTRLine* ChosenBranch() const;
  bool ChosenAtToEnd() const;

  int OutputOptionChosen() const;
  // Driving, for tests and journeys: the radio buttons clicked.
  void SetOutputOption(int option);
  void SetProcessSet(int set);
  void SetMonitorSet(int set);
  // "Calculate LODFs".
  void CalculateLODFs();
  // Abort of a matrix run (seen between branches).
  void Abort() { continue_ = 0; }
  // Frees the matrix results and shows the empty matrix.
  void ClearLODFMatrixResults();
  // The grids are shown again from the case; the matrix results go.
  void RefreshGrids();
  // "Advanced LODF Calculation": the dialog, then the files for OK.
  void AdvancedLODFCalculation();
  // After case data changed (change events arrive here on the main thread): the branches
  // are listed again, the chosen one kept by its numbers and circuit; a matrix run is
  // aborted first and the refresh follows it.
  void RefreshAfterChange();

  // Called before each branch of a matrix run: false ends it.
  std::function<bool(int done, int count)> BeforeMatrixBranch;
  // How the modal windows of "Select Area/Zone..." and "Select Lines..." run (tests); none:
  // modal.
  std::function<void(QDialog&)> RunSetWindow;
  // Process (Monitor false) or monitor set: "Select Area/Zone..." opens the area/zone/owner
  // filters, "Select Lines..." the selection grid of the branches.
  void SelectSetAreaZone(bool monitor);
  void SelectSetLines(bool monitor);
  QPushButton* SetButton(bool monitor, bool lines) const {
    return monitor ? (lines ? monitorSelected_ : monitorAreaZone_) : (lines ? processSelected_ : processAreaZone_);
  }

  QComboBox* ActionBox() const { return action_; }
  QButtonGroup* MethodGroup() const { return method_; }
  QLineEdit* NecessaryInjectionEdit() const { return pn_; }
  QLineEdit* AngleFactorEdit() const { return loaf_; }
  QLineEdit* NewAngleEdit() const { return newAngle_; }
  QLineEdit* OriginalMWEdit() const { return orgMW_; }
  QLineEdit* OriginalAngleEdit() const { return orgAngle_; }
  QLineEdit* ProgressEdit() const { return progress_; }
  QLineEdit* ProcessFilterEdit() const { return processFilter_; }
  QLineEdit* MonitorFilterEdit() const { return monitorFilter_; }
  QPushButton* AbortButton() const { return abort_; }
  QPushButton* CalculateButton() const { return calculate_; }
  QTabWidget* Pages() const { return pages_; }
  QWidget* ChooserPanel() const { return chooser_; }
  QWidget* MatrixOptionsPanel() const { return matrixOptions_; }
  TKyLineLODFStringGrid& LineGrid() const { return *lineGrid_; }
  TKyLODFMatrixStringGrid& MatrixGrid() const { return *matrixGrid_; }
  QStackedWidget* LODFPage() const { return lodfStack_; }

 private:
  void FillBranchBox();
  void RememberChosenBranch();
  void UpdateLayout();
  void UpdateEnableStates();
  void SetRunning(bool running);
  void CalculateMatrix();
  void CalculateSingle();
  void DefineFilter(QLineEdit* edit);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:

  TPowerSystem& case_;
  std::unique_ptr<TKyLineLODFStringGrid> lineGrid_;
  std::unique_ptr<TKyBusLODFStringGrid> busGrid_;
  std::unique_ptr<TKyGenLODFStringGrid> genGrid_;
  std::unique_ptr<TKyLODFMatrixStringGrid> matrixGrid_;
  int continue_ = 0;
  bool running_ = false;
  bool refreshPending_ = false;
  // The chosen branch by its numbers and circuit, taken while it exists.
  int chosenFrom_ = 0, chosenTo_ = 0;
  std::string chosenCircuit_;
  bool chosenToEnd_ = false;
  std::shared_ptr<TKyCaseChangeResponder> responder_;
  QWidget* chooser_;
  std::unique_ptr<TKySensitivityDeviceChooser> branches_;
  QComboBox* action_;
  QButtonGroup* method_;
  QPushButton* calculate_;
  QPushButton* advanced_;
  QButtonGroup* output_;
  QGroupBox* outputFrame_;
  QGroupBox* methodFrame_;
  QPushButton* abort_;
  QPushButton* dcOptions_;
  QLineEdit* progress_;
  QLabel* matrixExplain_;
  QWidget* details_;
  QLineEdit* pn_;
  QLineEdit* loaf_;
  QLineEdit* newAngle_;
  QLineEdit* orgMW_;
  QLineEdit* orgAngle_;
  QCheckBox* genFreeze_;
  QWidget* matrixOptions_;
  QGroupBox* processFrame_;
  QGroupBox* monitorFrame_;
  QButtonGroup* process_;
  QButtonGroup* monitor_;
  QPushButton* processAreaZone_;
  QPushButton* processSelected_;
  QPushButton* processDefineFilter_;
  QLineEdit* processFilter_;
  QPushButton* monitorAreaZone_;
  QPushButton* monitorSelected_;
  QPushButton* monitorDefineFilter_;
  QLineEdit* monitorFilter_;
  QCheckBox* doNotMonitorOpen_;
  QTabWidget* pages_;
  QStackedWidget* lodfStack_;
  QPushButton* clearMatrix_;
};

}  // namespace ky
