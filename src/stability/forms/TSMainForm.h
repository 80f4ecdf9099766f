// "Transient Stability Analysis": the window through which a simulation of the case is run,
// paused, continued, stepped and aborted, and the engine's state moved into the power flow
// and back. The window is a thin binding: every command goes to the core's run controller
// (stability/run/TSRunController.h), and the controls show what the controller says.
//
// The engine's loop runs inside a command and lets pending events run after every step, so
// the window's buttons work while a run is active. A close asked during a run is confirmed,
// and the window closes only once the loop has returned.
#pragma once

#include <functional>

#include <QDialog>

#include "stability/run/TSRunCaseServices.h"
#include "stability/run/TSRunController.h"
#include "stability/run/TSRunResults.h"
#include "stability/run/TSRunSetup.h"

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace ky {

class TTSSolution;

class TTSMainFrm : public QDialog {
  Q_OBJECT

 public:
  // SaveCase saves the case with the paused engine (the owner's Save As); without one the
  // "Save Time Snapshot" button is hidden. A paused run the case holds is resumed at once.
  TTSMainFrm(TTSSolution& solution, std::function<void()> saveCase, QWidget* owner = nullptr);
  ~TTSMainFrm() override;

  TTSRunSetup& Setup() { return setup_; }
  TTSRunCaseServices& Services() { return services_; }
  TTSRunController& Controller() { return controller_; }
  // Shows what the controller holds: status texts, enabled buttons, captions.
  void RefreshControls();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QPushButton* AddButton(const char* name, const char* caption, void (TTSMainFrm::*handler)());
  // Runs a command of the controller, then shows its result; closes the window when a close
  // asked during the command's run is due.
  void Command(const std::function<void()>& command);
  void RunClick();
  void PauseContinueClick();
  void AbortClick();
  void DoNTimeStepsClick();
  void RunUntilTimeClick();
  void ResetToStartClick();
  void TransferClick();
  void RestorePowerFlowClick();
  void SaveSnapshotClick();
  void CancelClick();

  TTSRunSetup setup_;
  TTSRunCaseServices services_;
  TTSRunResults results_;
  TTSRunController controller_;
  bool shutDown_ = false;

  QLineEdit* status_ = nullptr;
  QLineEdit* solutionTime_ = nullptr;
  QSpinBox* steps_ = nullptr;
  QDoubleSpinBox* runUntil_ = nullptr;
  QPushButton* run_ = nullptr;
  QPushButton* pauseContinue_ = nullptr;
  QPushButton* abort_ = nullptr;
  QPushButton* doNSteps_ = nullptr;
  QPushButton* runUntilButton_ = nullptr;
  QPushButton* resetToStart_ = nullptr;
  QPushButton* transfer_ = nullptr;
  QPushButton* restorePowerFlow_ = nullptr;
  QPushButton* saveSnapshot_ = nullptr;
};

}  // namespace ky
