// The program's main window: the menus of the case (open, save, close, new, the recent
// cases, description and summary), the modes, the network tools and the economics windows,
// the message log window, and the front end's hooks installed for the core (message boxes,
// file dialogs, grid front end, format option dialogs, identification prompt).
//
// A modified case is offered for saving (Yes, No, Cancel) before an open, a new case, a
// close or the end of the program lets it go; unsaved changes of the time-step simulation
// are confirmed before the program ends.
//
// The window comes back where it was (normal rectangle and maximised state in the settings
// store); the splash window goes when it is first shown. The case's tool windows (fault
// analysis, the equipment mover, facility analysis, the security-constrained OPF) are
// modeless and go with the case, whichever way the case goes; the clock window shows the
// simulation clock in Run mode. Leaving Run mode closes the windows that only Run mode
// has, entering it the equivalencing window.
#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyDataModelHolder.h"
#include "ui/forms/RootDiagNonKyMDIForm.h"

class QAction;
class QMdiArea;
class QMenu;
class QTimer;

namespace ky {

class IKyIdentificationPrompt;
class IKyLogSink;
class TCircularListForm;
class TKyClockForm;
class TKyProgram;
class TKyRegistry;

class TKyMainWindow : public TfrmRootDiagNonKyMDIForm {
  Q_OBJECT
 public:
  // `settings`: where the window placement is kept (none: not kept).
  explicit TKyMainWindow(TKyProgram& program, QWidget* parent = nullptr, TKyRegistry* settings = nullptr);
  ~TKyMainWindow() override;

  // Shows the window as it was last left: maximised unless stored otherwise.
  void ShowOnStart();
  // The splash window, freed when the main window is first shown.
  void SetSplash(QWidget* splash) { splash_ = splash; }
  QWidget* Splash() const { return splash_; }

  // Shows a case tool window (freed when closed) and closes it when the case goes.
  void ShowCaseToolWindow(QWidget* form);
  std::vector<QWidget*> CaseToolWindows() const;
  // The clock window (null when none) and the windows of a running simulation, which go
  // with the case.
  TKyClockForm* ClockWindow() const;
  void CloseSimulationWindows();
  // Shrinks a child window in its normal state to the shares of the client area.
  void FitFormToClient(QWidget* form, double heightShare, double widthShare) const;

  int GetClientMarginTop() const override;
  int GetClientMarginBottom() const override;

  // The Edit and Run commands, checked by the present mode (also after a refused switch).
  QAction* EditModeAction() const { return editMode_; }
  QAction* RunModeAction() const { return runMode_; }

  // The help context a command carries (0 when none).
  static int HelpContextOf(const QAction* action);

  // Opens the file named on the command line (an auxiliary file into a new case). A script
  // of the file that runs ExitProgram ends the program with the run's exit code.
  void OpenCommandLineFile(const std::vector<std::string>& arguments);
  // Closes every window without questions and ends the event loop with the code (a script's
  // ExitProgram).
  void ExitProgram(int exitCode);

  // The commands (also reached from the menus).
  bool OpenCaseCommand(const std::string& fileName, int fileType);
  bool SaveCaseCommand();
  bool SaveCaseAsCommand(const std::string& fileName, int fileType);
  // The save-as dialog: proposes a copy's name, takes the chosen type's extension and never
  // overwrites a file.
  bool AskSaveCaseAs();
  bool CloseCaseCommand();
  bool NewCaseCommand();
  void ShowMessageLog(bool show);
  // The auto-save timer from the environment option (minutes; 0 off).
  void ApplyAutoSaveInterval();

  QMdiArea* MdiArea() const { return mdi_; }
  TCircularListForm* LogWindow() const { return log_; }
  QMenu* RecentMenu() const { return recent_; }
  void RefreshTitle();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenus();
  void FillRecentMenu();
  void Report(const std::string& errorText);
  void RestoreWindowPlacement();
  void SaveWindowPlacement();
  void ModeChanged(int mode);
  void RefreshModeButtons();
  void CaseGoing(int slot);
  bool ConfirmTimeStepClose();

  TKyProgram& program_;
  QMdiArea* mdi_ = nullptr;
  TCircularListForm* log_ = nullptr;
  QMenu* recent_ = nullptr;
  QAction* editMode_ = nullptr;
  QAction* runMode_ = nullptr;
  QTimer* autoSave_ = nullptr;
  IKyLogSink* previousLog_ = nullptr;
  std::unique_ptr<IKyIdentificationPrompt> identification_;
  TKyRegistry* settings_ = nullptr;
  bool startMaximized_ = false;
  bool shown_ = false;
  bool exiting_ = false;       // ExitProgram: the close asks nothing
  bool exitRequested_ = false;  // a script ran ExitProgram
  int exitCode_ = 0;            // the code ExitProgram ends the program with
  QPointer<QWidget> splash_;
  QPointer<TKyClockForm> clock_;
  std::vector<QPointer<QWidget>> caseTools_;
  TKyDataModelList::TModelGoingHandler previousGoing_;
};

// The reason the program cannot start, in a message box that stays on top (with a display).
void ShowStartFailure(int argc, char** argv, const std::string& text);

// The program with its window: the event loop until the window closes (or a script of the
// command-line file runs ExitProgram). The lines of the window's log go to Console too (may
// be null). Answers the exit code.
int RunMainWindow(TKyProgram& program, int argc, char** argv, const std::vector<std::string>& arguments,
                  IKyLogSink* console = nullptr);

}  // namespace ky
