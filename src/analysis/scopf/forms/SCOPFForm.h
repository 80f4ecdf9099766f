// The form of the security-constrained OPF: its options (written to the OPF options at once),
// the run button (an abort button while the run's contingency step or passes run), the status
// line of the run's state, the run's summary and the grid of the post-contingency candidates.
// The form is the run's host: it is told of the run's progress, refreshes and lets window
// messages run, and answers the run's abort question.
#pragma once

#include <array>
#include <string>

#include "analysis/scopf/SCOPF.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace ky {

class TPowerSystem;

class TSCOPFForm : public TRootDialogNonKyForm, public IKySCOPFHost {
  Q_OBJECT

 public:
  TSCOPFForm(QWidget* owner, TPowerSystem& ownerCase);

  // "Run Full Security Constrained OPF", or while a run's contingency step or passes run
  // (states 2 and 5) the abort: confirmed, it asks the run to stop. False when the run ended
  // with an error (or nothing ran).
  bool RunClick();
  // "Save As Aux": the file chosen through the front end's dialog (nothing without one), then
  // the run's settings, contingencies with their results, options and candidates written to it;
  // a failure is shown. False when nothing was written.
  bool SaveAsAuxClick();
  // The status line, the run button's caption, the summary and the candidate grid from the
  // case's run record.
  void Refresh();

  // The run's host.
  void Notify(TKySCOPFEvent event) override;
  bool AbortRequested() override;

  QPushButton* RunButton() const { return run_; }
  QPushButton* SaveAsAuxButton() const { return saveAux_; }
  QLabel* StatusLine() const { return status_; }
  QRadioButton* BaseCaseMethod(int method) const { return method == 1 ? byOPF_ : byPowerFlow_; }
  QSpinBox* MaxOuterLoops() const { return maxOuter_; }
  QSpinBox* MaxPerElement() const { return maxPerElement_; }
  QComboBox* RadialLoad() const { return radialLoad_; }
  QCheckBox* UseMustInclude() const { return mustInclude_; }
  QCheckBox* UseLastTableau() const { return lastTableau_; }
  QCheckBox* SetAsReference() const { return setAsReference_; }
  QTableWidget* Candidates() const { return grid_; }
  // The summary values: violations, outer loop, total time, start, end, LP iterations.
  QLabel* Summary(int index) const { return summary_[static_cast<std::size_t>(index)]; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TPowerSystem& case_;
  bool abortRequested_ = false;
  QPushButton* run_ = nullptr;
  QPushButton* saveAux_ = nullptr;
  std::string lastAuxFile_;
  QLabel* status_ = nullptr;
  QRadioButton* byPowerFlow_ = nullptr;
  QRadioButton* byOPF_ = nullptr;
  QSpinBox* maxOuter_ = nullptr;
  QSpinBox* maxPerElement_ = nullptr;
  QComboBox* radialLoad_ = nullptr;
  QCheckBox* mustInclude_ = nullptr;
  QCheckBox* lastTableau_ = nullptr;
  QCheckBox* setAsReference_ = nullptr;
  QTableWidget* grid_ = nullptr;
  std::array<QLabel*, 6> summary_{};
  bool Running() const;
  // Asks the message sink whether to stop the run (automation: yes); Yes asks the run and the
  // contingency run to stop.
  void AskToAbort(const char* key);
};

}  // namespace ky
