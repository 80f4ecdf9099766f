// The form of the security-constrained OPF: its options (written to the OPF options at once),
// the run button (an abort button while the run's contingency step or passes run), the status
// line of the run's state, the run's summary, the pages of results (the candidates, the buses'
// marginal price details and marginal controls) and of the LP (all variables, the basic ones,
// the basis matrix), "Save As Aux" and "Load Aux", and the commands of the old hidden page
// (initialisation, contingency step, a pass over the present candidates, pause and abort of
// the contingency step). The form is the run's host: it is told of the run's progress,
// refreshes and lets window messages run, and answers the run's abort question and its
// pending contingency request.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "analysis/scopf/SCOPF.h"
#include "analysis/scopf/SCOPFAux.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace ky {

class TCircularListBox;
class TKyLPOPFCTGViolGrid;
class TKyOPFBusPriceGrid;
class TKyStringGrid;
class TLPVariableGrid;
class TPSLPConstraintGrid;
class TPowerSystem;

struct TLogFont;
// The font of the forms' message lists: a form starts with it (when set) and leaves its own.
TLogFont& SCOPFMessageFont();

class TSCOPFForm : public TRootDialogNonKyForm, public IKySCOPFHost {
  Q_OBJECT

 public:
  TSCOPFForm(QWidget* owner, TPowerSystem& ownerCase);
  ~TSCOPFForm() override;

  // "Run Full Security Constrained OPF", or while a run's contingency step or passes run
  // (states 2 and 5) the abort: confirmed, it asks the run to stop. False when the run ended
  // with an error (or nothing ran).
  bool RunClick();
  // "Save As Aux": the file chosen through the front end's dialog (nothing without one), the
  // settings confirmed, then written; a failure is shown. False when nothing was written.
  bool SaveAsAuxClick();
  // "Load Aux": the file chosen through the front end's dialog, loaded into the case (its
  // contingencies and tableau replaced); a file that cannot be read changes nothing and is
  // shown with the reason. False when nothing was loaded.
  bool LoadAuxClick();
  // The settings dialog of "Save As Aux" (tests replace it): false when cancelled.
  std::function<bool(const TSCOPFAuxOffer& offer, TSCOPFAuxChoices& choices)> ConfirmSettings;

  // "View Contingency Analysis Form": the contingency form of the case (the main window sets it).
  std::function<void(TPowerSystem& ps)> ShowContingencyForm;

  // The old page's commands.
  void InitializeClick();
  bool RunContingenciesClick();
  // Without a tableau an error box says that the initialisation must run first.
  bool SolveWithExistingClick();
  void PauseClick();
  void AbortContingenciesClick();

  // The status line, the buttons' captions and states, the summary and the page shown.
  void Refresh();

  // The run's host.
  void Notify(TKySCOPFEvent event) override;
  bool AbortRequested() override;
  int PendingContingencyRequest() override;
  // The form's list "Contingency Analysis Results" (1500 lines).
  IKyLogSink* ContingencyLog() override;

  QPushButton* RunButton() const { return run_; }
  QPushButton* SaveAsAuxButton() const { return saveAux_; }
  QPushButton* LoadAuxButton() const { return loadAux_; }
  QPushButton* PauseButton() const { return pause_; }
  QPushButton* SolveWithExistingButton() const { return solveExisting_; }
  QPushButton* RunContingenciesButton() const { return runContingencies_; }
  QPushButton* InitializeButton() const { return initialize_; }
  QCheckBox* UseParallel() const { return useParallel_; }
  QLabel* StatusLine() const { return status_; }
  TCircularListBox* Messages() const { return messages_; }
  QRadioButton* BaseCaseMethod(int method) const { return method == 1 ? byOPF_ : byPowerFlow_; }
  QSpinBox* MaxOuterLoops() const { return maxOuter_; }
  QSpinBox* MaxPerElement() const { return maxPerElement_; }
  QComboBox* RadialLoad() const { return radialLoad_; }
  QCheckBox* UseMustInclude() const { return mustInclude_; }
  QCheckBox* UseLastTableau() const { return lastTableau_; }
  QCheckBox* SetAsReference() const { return setAsReference_; }
  QPushButton* ClearLODFsButton() const { return clearLODFs_; }
  QComboBox* StoreLODFs() const { return storeLODFs_; }
  QLabel* ActiveContingencies() const { return activeContingencies_; }
  TKyLPOPFCTGViolGrid& Candidates() const { return *candidates_; }
  TLPVariableGrid& Variables() const { return *variables_; }
  TLPVariableGrid& BasicVariables() const { return *basic_; }
  TPSLPConstraintGrid& BasisMatrix() const { return *basis_; }
  TKyOPFBusPriceGrid& BusPrices() const { return *busPrices_; }
  TKyOPFBusPriceGrid& MarginalControls() const { return *marginalControls_; }
  // The main pages (Options, Results, LP Solution Details) and the pages inside the last two.
  QTabWidget* Pages() const { return pages_; }
  QTabWidget* ResultPages() const { return resultPages_; }
  QTabWidget* LPPages() const { return lpPages_; }
  // The summary values: violations, outer loop, total time, start, end, LP iterations.
  QLabel* Summary(int index) const { return summary_[static_cast<std::size_t>(index)]; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  TPowerSystem& case_;
  int runListener_ = 0;
  bool abortRequested_ = false;
  // 0 none, KySCOPFRequestPause or KySCOPFRequestAbort.
  int pendingRequest_ = 0;
  QPushButton* run_ = nullptr;
  QPushButton* saveAux_ = nullptr;
  QPushButton* loadAux_ = nullptr;
  QPushButton* initialize_ = nullptr;
  QPushButton* runContingencies_ = nullptr;
  QPushButton* solveExisting_ = nullptr;
  QPushButton* abortContingencies_ = nullptr;
  QPushButton* pause_ = nullptr;
  QCheckBox* useParallel_ = nullptr;
  std::string lastAuxFile_;
  QLabel* status_ = nullptr;
  TCircularListBox* messages_ = nullptr;
  QRadioButton* byPowerFlow_ = nullptr;
  QRadioButton* byOPF_ = nullptr;
  QSpinBox* maxOuter_ = nullptr;
  QSpinBox* maxPerElement_ = nullptr;
  QComboBox* radialLoad_ = nullptr;
  QCheckBox* mustInclude_ = nullptr;
  QCheckBox* lastTableau_ = nullptr;
  QCheckBox* setAsReference_ = nullptr;
  QPushButton* clearLODFs_ = nullptr;
  QComboBox* storeLODFs_ = nullptr;
  QLabel* activeContingencies_ = nullptr;
  QPushButton* viewContingencies_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QTabWidget* resultPages_ = nullptr;
  QTabWidget* lpPages_ = nullptr;
  std::unique_ptr<TKyLPOPFCTGViolGrid> candidates_;
  std::unique_ptr<TLPVariableGrid> variables_;
  std::unique_ptr<TLPVariableGrid> basic_;
  std::unique_ptr<TPSLPConstraintGrid> basis_;
  std::unique_ptr<TKyOPFBusPriceGrid> busPrices_;
  std::unique_ptr<TKyOPFBusPriceGrid> marginalControls_;
  std::array<QLabel*, 6> summary_{};
  bool Running() const;
  // Asks the message sink whether to stop the run (automation: yes); Yes asks the run and the
  // contingency run to stop.
  void AskToAbort(const char* key);
  // The grid of the page shown refreshed (Prepare: the bus grids' values made current first,
  // when the page was chosen).
  void RefreshShownGrid(bool prepare);
  void AfterRun();
  // A run that ended with an error says why over the form (the status line's text and the
  // advice the run logged).
  void ShowRunFailure();
};

}  // namespace ky
