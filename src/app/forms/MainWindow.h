// The program's main window: the menus of the case (open, save, close, new, the recent
// cases, description and summary), the modes, the network tools and the economics windows,
// the message log window, and the front end's hooks installed for the core (message boxes,
// file dialogs, grid front end, format option dialogs, identification prompt).
//
// A modified case is offered for saving (Yes, No, Cancel) before an open, a new case, a
// close or the end of the program lets it go.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

class QMdiArea;
class QMenu;
class QTimer;

namespace ky {

class IKyIdentificationPrompt;
class IKyLogSink;
class TCircularListForm;
class TKyProgram;

class TKyMainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit TKyMainWindow(TKyProgram& program, QWidget* parent = nullptr);
  ~TKyMainWindow() override;

  // Opens the file named on the command line (an auxiliary file into a new case).
  void OpenCommandLineFile(const std::vector<std::string>& arguments);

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

 private:
  void BuildMenus();
  void FillRecentMenu();
  void Report(const std::string& errorText);

  TKyProgram& program_;
  QMdiArea* mdi_ = nullptr;
  TCircularListForm* log_ = nullptr;
  QMenu* recent_ = nullptr;
  QTimer* autoSave_ = nullptr;
  IKyLogSink* previousLog_ = nullptr;
  std::unique_ptr<IKyIdentificationPrompt> identification_;
};

// The program with its window: the event loop until the window closes. Answers the exit
// code.
int RunMainWindow(TKyProgram& program, int argc, char** argv, const std::vector<std::string>& arguments);

}  // namespace ky
