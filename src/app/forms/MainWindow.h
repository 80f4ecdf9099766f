// The program's main window: the ribbon of the program's commands (RibbonModel.h, shown by
// Ribbon.h) kept in step with the program by the ribbon rules, the status bar, the options
// read from the settings store when the window is made and written when a close is
// confirmed, the case information displays opened by explorer node, the window commands and
// lists, floating-windows mode, the message log window, and the front end's hooks installed
// for the core (message boxes, file dialogs, grid front end and its loads and refreshes,
// format option dialogs, identification prompt).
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
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/CaseFileFilters.h"
#include "app/shell/Help.h"
#include "app/shell/OnelineLocalMenu.h"
#include "app/shell/OnelineRibbonCommands.h"
#include "app/shell/OptionControls.h"
#include "app/shell/RibbonModel.h"
#include "app/shell/RibbonState.h"
#include "app/shell/StandardKeys.h"
#include "app/shell/StatusBar.h"
#include "app/shell/StudyMode.h"
#include "objects/KyCaseInUse.h"
#include "objects/KyDataModelHolder.h"
#include "ui/forms/RootDiagNonKyMDIForm.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QPrinter;
class QTimer;

namespace ky {

class IKyIdentificationPrompt;
class IKyLogSink;
class TBus;
class TCircularListForm;
class TClock;
class TKyCommandRegistry;
class TKyProgram;
class TKyRegistry;
class TKyRibbon;
class TKySolEnvOpt;
class TKyQuickAccessDialog;
class TKySolutionAbortWatch;
class TKySolveStepDriver;
class TKyCaseChangeResponder;
class TKyObject;
class IKyShortCutDiagrams;
class IKyOnelineWindowObserver;
class TKyForm;
class TNWin;
class TfrmContingencyAnalysis;
class TOnelineWidget;

// The property of a window that goes into the work area when windows stop floating: it was
// there when they started, or was opened while they floated where it would have gone there.
inline constexpr const char* KyInAreaOutsideFloating = "kyInAreaOutsideFloating";

// The texts as the list commands show them.
std::vector<QString> ToQStrings(const std::vector<std::u16string>& texts);

class TKyMainWindow : public TfrmRootDiagNonKyMDIForm {
  Q_OBJECT
 public:
  // `settings`: where the options and the window placement are kept (none: not kept);
  // `machineSettings`: read instead when `settings` holds none of the program's values.
  explicit TKyMainWindow(TKyProgram& program, QWidget* parent = nullptr, TKyRegistry* settings = nullptr,
                         const TKyRegistry* machineSettings = nullptr);
  ~TKyMainWindow() override;

  // Shows the window as it was last left: maximised unless stored otherwise.
  void ShowOnStart();
  // The splash window, freed when the main window is first shown.
  void SetSplash(QWidget* splash) { splash_ = splash; }
  QWidget* Splash() const { return splash_; }

  // Shows a case tool window (freed when closed) and closes it when the case goes.
  void ShowCaseToolWindow(QWidget* form);
  // A window of the case, shown or not, in the work area or floating: freed when the case
  // goes and with the main window.
  void KeepWithTheCase(QWidget* form);
  std::vector<QWidget*> CaseToolWindows() const;
  // The clock window (null when none) and the windows of a running simulation, which go
  // with the case.
  TClock* ClockWindow() const;
  // Shows the present simulated time on the clock window, when it is open.
  void RefreshClock();
  void CloseSimulationWindows();
  // Shrinks a child window in its normal state to the shares of the client area.
  void FitFormToClient(QWidget* form, double heightShare, double widthShare) const;

  int GetClientMarginTop() const override;
  int GetClientMarginBottom() const override;

  // ---- Inspection, for tests and diagnostics ----
  // The commands whose function this build does not have yet: each tells the user so.
  static std::vector<std::string> NotYetBuiltCommands();

  // ---- Commands and the ribbon ----
  TKyCommandRegistry& Commands() const { return *commands_; }
  TKyRibbon& Ribbon() const { return *ribbon_; }
  TKyRibbonModel& RibbonModel() { return ribbonModel_; }
  // The command of a name (null when the table has none).
  QAction* Command(std::string_view name) const;
  // The state the ribbon rules read, taken from the program now.
  TKyRibbonSnapshot RibbonSnapshot() const;
  // The status-bar and time-step hooks the ribbon rules call back into.
  TKyRibbonHooks RibbonHooks();
  // Refreshes a section of the ribbon (0 or above 10: all); Guard marks the control values
  // written as the program's, so their handlers do not write them back.
  void UpdateRibbonState(int section, bool guard);
  void SetUpRibbon();
  bool UpdatingRibbon() const { return updatingRibbon_; }
  // Redraws the displays of the case: every grid container refreshes its grids unless the
  // case information refresh is off.
  void RefreshDisplays(bool redraw);
  // WM_USER+106: displays, captions and the whole ribbon.
  void RefreshAllDisplays();

  // ---- Option controls ----
  // What the option controls' handlers need of the window, taken now.
  TKyOptionControlHost OptionHost();
  // The display options of the active diagram window (null: none is active).
  void SetActiveOnelineOptionsProvider(std::function<IKyOnelineOptionTarget*()> provider) {
    activeOnelineOptions_ = std::move(provider);
  }
  IKyOnelineOptionTarget* ActiveOnelineOptions() const;
  // The diagram window the diagram commands act on (none given: the diagram of the active
  // window, else the one that had the focus last).
  void SetActiveOnelineProvider(std::function<TNWin*()> provider) { activeOneline_ = std::move(provider); }
  TNWin* ActiveOneline() const;
  TKyOnelineCommandHost OnelineCommandHost();
  // The colour dialog of the colour combos (none: the standard one); answers nothing when
  // cancelled.
  void SetColorDialog(std::function<std::optional<std::int32_t>(std::int32_t)> dialog) {
    colorDialog_ = std::move(dialog);
  }

  // ---- Quick-access bar ----
  // "Customize Quick Access Toolbar...": the bars are customised while its dialog is open
  // (the items shown only then show); OK puts the chosen commands, in their order, on the
  // quick-access bar and places it above or below the ribbon. Kept in the settings at close.
  void CustomizeQuickAccess();
  // How the dialog runs (tests drive it and answer whether it was accepted); none: modal.
  void SetQuickAccessDialogRunner(std::function<bool(TKyQuickAccessDialog&)> runner) {
    quickAccessRunner_ = std::move(runner);
  }

  // ---- Options dialog ----
  // The options dialog (page 1 "DC Options", 2 "Advanced Options", others "Common Options"),
  // modal. OK and "Save to Aux" apply its values; "Save to Aux" then asks for an auxiliary
  // file, writes the option sections into it and shows the dialog again on its first page.
  // Answers the last dialog's result.
  int ShowOptionsDialog(int page);
  // How the dialog runs (tests drive it and answer); none: modal.
  void SetOptionsDialogRunner(std::function<int(TKySolEnvOpt&)> runner) { optionsRunner_ = std::move(runner); }
  // The file "Save to Aux" writes (empty: cancelled); none: a file dialog.
  void SetAuxOutputChooser(std::function<std::string()> chooser) { auxChooser_ = std::move(chooser); }
  // The file "Save Java File" and "Save in 3D format" write, asked with the filter index the
  // command presets (1 Java-compatible, 2 3D; empty: cancelled); none: a file dialog.
  void SetOnelineExportChooser(std::function<std::string(int filterIndex)> chooser) {
    exportChooser_ = std::move(chooser);
  }

  // ---- Help ----
  // The page of a help context (0: the contents) in the desktop's browser; false when none
  // was shown.
  bool ShowHelp(int context);
  // Where help pages go instead of the browser (tests); none: the browser.
  void SetHelpPageShower(std::function<bool(const std::string&)> shower) { helpPageShower_ = std::move(shower); }

  // ---- Keyboard shortcuts ----
  // Runs the binding of a key (false without a case or binding); WM_USER+125 and the
  // rotation come here.
  bool RunShortCut(std::uint16_t key);
  // The table from the settings (the rotation starts when it is enabled).
  void LoadShortCuts();
  QTimer* RotationTimer() const { return rotation_; }

  // ---- Standard keys ----
  // The desktop's standard keys (app/shell/StandardKeys.h) for the ribbon as the edition shows
  // it; the menus show them beside their commands.
  const std::vector<TKyStandardKey>& StandardKeyTable() const { return standardKeys_; }
  // Runs the action of a standard key; false when the key is none or its command is disabled.
  bool RunStandardKey(std::uint16_t key);
  // Ctrl+W, Ctrl+F4: the program's active window closes as its close box closes it (a window of
  // its own, else the active frame of the area); false when none is active.
  bool CloseActiveWindow();
  // Ctrl+F: the find of the grid that has the focus, else of the active grid of the active
  // window; false when the active window shows no grid.
  bool FindInActiveGrid();

  // ---- File dialogs ----
  // What the Open Case and Save Case As dialogs ask, and what the user chose (the filter's
  // index from 0). None: cancelled.
  struct TFileDialogRequest {
    bool Save = false;
    QString Title;
    QString Folder;
    QString FileName;
    QStringList Filters;
    int Filter = 0;  // the filter shown first
  };
  struct TFileDialogAnswer {
    QString FileName;
    int Filter = 0;
  };
  using TFileDialog = std::function<std::optional<TFileDialogAnswer>(const TFileDialogRequest&)>;
  // Where the dialogs are asked (tests answer them); none: the desktop's file dialog.
  void SetFileDialog(TFileDialog dialog) { fileDialog_ = std::move(dialog); }
  std::optional<TFileDialogAnswer> RunFileDialog(const TFileDialogRequest& request);

  // ---- The case onelines' local menu ----
  // A right release on the diagram: the local menu pops up where it is wanted there, and the
  // command chosen runs.
  void PopupOnelineLocalMenu(TOnelineWidget& view, std::uint32_t shift, int px, int py);
  void RunLocalMenuCommand(TOnelineWidget& view, TKyLocalMenuCommand command, int tag);
  // Where the menu is shown (tests pick an item and look at the menu built); none: the menu
  // pops up.
  using TLocalMenuPicker = std::function<std::optional<std::pair<TKyLocalMenuCommand, int>>(
      TOnelineWidget& view, const std::vector<TKyLocalMenuItem>& items, QMenu& menu)>;
  void SetLocalMenuPicker(TLocalMenuPicker picker) { localMenuPicker_ = std::move(picker); }
  // Paste Special: "Paste Special" asks whether the copy keeps its own coordinates, then
  // pastes into the active diagram (Edit mode only).
  void PasteSpecialIntoActiveOneline();

  // ---- Study and test mode ----
  // How the window finds the open time-step form and makes one for the open case (none: the
  // program has no form, and the run commands do nothing).
  struct TTimeStepForms {
    std::function<IKyTimeStepForm*()> Find;
    std::function<IKyTimeStepForm*(std::uint8_t mode)> Create;
  };
  void SetTimeStepForms(TTimeStepForms forms) { timeStepForms_ = std::move(forms); }
  TKyTrainingCommands& Training() { return training_; }

  // ---- About ----
  // The about box, modal; a welcome page shown before is made again afterwards.
  void AboutCommand();
  // The welcome page while no case is open and windows are not floating.
  void ShowWelcomePage();

  // ---- Status bar ----
  void UpdateStatusBar();
  void UpdateTimeStepStatus();
  void LayoutStatusPanels();
  const TKyStatusTexts& StatusTexts() const { return statusTexts_; }
  // A hint shown in the status bar (blank: the mode texts come back). Answers the hide time-out
  // the hint asks for, or Current when it asks for none longer.
  int ShowHint(const QString& hint, int currentHideTimeout);

  // ---- Options ----
  void LoadOptions();
  void SaveOptions();

  // ---- Case information ----
  // Tells every open dialog of a data model (see KyMsgDataModelNotice): with 0 to 2 that it
  // was replaced, with 3 to 5 that it changed; any other value or a missing model does nothing.
  void NotifyDialogsOfModel(int which);
  // Opens the display of an explorer node on the active data model; null when none opens.
  QWidget* OpenCaseInfoDisplay(int nodeID);
  // A grid, record window or explorer becomes a child window of the work area (unless windows
  // float, or its class keeps another window mode); a class without a remembered placement
  // opens at nine tenths of the work area.
  void PlaceInWorkArea(QWidget* form);
  // A window just shown for the first time moved and sized, as little as it takes, into the
  // present work area: a frame of the main window's area inside that area; a window of its
  // own, frame included, inside the screen's work area below the main window's ribbon.
  void KeepOpenedWindowInView(QWidget* form);
  // Where a window of its own may lie: the screen's work area below the ribbon (where there
  // is room for a window).
  QRect WindowWorkArea() const;
  // A window of the screen list (a top-level window or a frame of the area) brought up:
  // restored when minimised, made the active frame of the area or raised.
  void ShowScreenWindow(QWidget& shown);

  // ---- Windows ----
  void TileWindows(bool vertically);
  void CascadeWindows();
  // Lays the active case oneline and the time-step form out one above the other in the work
  // area, both in view (windows of their own are left where they are).
  void ArrangeRunWindows();
  std::vector<QString> OpenWindowCaptionsNow() const;
  // The captions of the open diagram windows, in screen order (front first).
  std::vector<QString> OpenOnelineCaptionsNow() const;
  // The first window in screen order of the caption, shown, restored when minimised, and
  // made the active window of the area when it is one of its windows.
  void ShowWindowByCaption(const QString& caption);
  // Swap Onelines: shows the diagram window furthest behind.
  void SwapOnelines();
  // Ctrl+Tab: the window furthest behind comes to front; when the front window is a diagram
  // in full-screen mode, it leaves that mode and a diagram that comes to front enters it.
  void CycleWindows();
  // A window brought up (a top-level window or a frame of the area) goes to the front of the
  // order Ctrl+Tab walks.
  void NoteWindowActivated(QWidget* shown);
  // A full-screen diagram of the area that other windows cover comes to front (with a log
  // line): at once, or with Delayed 2 s after the first delayed pass that found it covered.
  void KeepFullScreenOnelinesOnTop(bool delayed);
  // The periodic update of every visible, not minimised diagram of the present case (Advance:
  // the flow animation moves on); answers the number of diagrams that painted. Solve and
  // Animate's idle steps call it, advancing after each step that solved.
  int UpdateDiagramDisplays(bool advance);
  // Floating-windows mode: dialogs are windows of their own below the main window's strip.
  void SwitchFloatingWindows();
  bool FloatingWindows() const;
  void LimitHeightToRibbon(bool restoreMaximised);
  void ResetToolbarLayout();
  // The ribbon colour scheme of an index (0 blue, 1 silver, 2 black; others blue).
  void ApplyRibbonColor(int index);
  int RibbonColorIndex() const { return ribbonColor_; }
  void SetLegacyMenusShown(bool shown);
  // The welcome page shown inside the main window while no case is open (none: null).
  void SetWelcomePage(QWidget* page) { welcome_ = page; }
  QWidget* WelcomePage() const { return welcome_; }

  // Opens the file named on the command line (an auxiliary file into a new case). A file
  // whose run reached a SCRIPT section ends the program when it ends (or at its
  // ExitProgram) with the run's exit code.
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
  // The Save Case As dialog over the session's proposed name and type.
  std::function<bool(std::string& fileName, std::uint8_t& fileType)> SaveAsDialog();
  // The stability save confirmation before a save (IsSaveAs: a Save As); false: cancelled.
  bool ConfirmStabilitySave(bool isSaveAs);
  bool CloseCaseCommand();
  bool NewCaseCommand();
  void ShowMessageLog(bool show);
  // The auto-save timer from the environment option (minutes; 0 off).
  void ApplyAutoSaveInterval();

  // ---- Solving the case ----
  // The solution driver of the single solutions and of Solve and Animate.
  TKySolveStepDriver& Solver() const { return *solver_; }
  // Single Solution: Run mode first (nothing when the switch is refused), then one solution
  // without ramp limits and without the OPF. The decoupled one solves by the fast decoupled
  // method and leaves the options' method as it was.
  void SingleSolution();
  void SingleSolutionDecoupled();
  // Solve and Animate runs solve steps whenever the program is idle (at least every 250 ms)
  // until Stop, the end time or a failed step.
  void StartSolveAndAnimate();
  void StopSolveAndAnimate();
  // Fault Analysis: the one fault form of the case (a minimised one restored), Solve and
  // Animate stopped. The fault request of a oneline preselects a bus, or a line from the
  // nearer end.
  QWidget* ShowFaultForm();
  void RequestFault(TKyObject* element, int percent);
  // "Renumber Buses..." and "Renumber Areas/Zones/Substations...": a new swap list on the
  // case; none while the consolidated model is active.
  QWidget* ShowBusRenumbering();
  QWidget* ShowGroupRenumbering();
  // "Area/Zone Filters...": the filter window of the active case (one at a time).
  QWidget* ShowDisplayFilters();
  // "Quick Power Flow List...": the shared quick list of the active case, brought into view.
  QWidget* ShowQuickPowerFlowList();
  // Merge Buses...: the bus merging dialog on the case with an empty list; logs the outcome.
  // The merge buses dialog, loaded with the buses given.
  void MergeBusesCommand(std::vector<TBus*> buses = {});

  // ---- Projects, onelines and topology processing ----
  // Open Project: the project's case opens; one that asks to start solves and animates.
  bool OpenProjectCommand(const std::string& fileName);
  // Save As Project...: the project dialog for the open case, then the archive.
  void SaveProjectCommand();
  // Open Script File...: reads the event script into the open case, keeps its name and runs
  // the events due at the present simulation time; false without a case or valid event.
  bool OpenScriptFileCommand(const std::string& fileName);
  // Clear Script File: the case's events and the script's name are dropped.
  void ClearScriptFileCommand();
  // Open Oneline: the file as a oneline of the case (filter 2 links its objects by bus name
  // and nominal kV, filter 3 reads a PTI drawing file); false when none opened.
  bool OpenOnelineCommand(const std::string& fileName, int filter);
  // The PTI drawing file read into a new oneline of the case, made the active one and put
  // into the program's mode; false (the reason shown, no window left) when it does not read.
  bool OpenDrawingCommand(const std::string& fileName);
  // The active diagram when it is a case oneline (null otherwise).
  TKyForm* ActiveCaseOneline() const;
  // Save Oneline (As): the active case oneline in the present format; false when nothing was
  // written.
  bool SaveOnelineCommand(bool asNewName);
  // Close Oneline: the active case oneline or case information display; false when the
  // active window is neither.
  bool CloseOnelineCommand();
  // The printer of the diagram printing for the whole run: Printer Setup chooses it, its paper
  // and its orientation, and every Print Oneline... starts from that choice.
  QPrinter& SessionPrinter();
  QMdiArea* MdiArea() const { return mdi_; }
  TCircularListForm* LogWindow() const { return log_; }
  QMenu* RecentMenu() const { return recent_; }
  void RefreshTitle();
  // The message log's title: "Message Log" and the open case's file name.
  void RefreshLogTitle();
  // The program closes: the blink timer of every diagram window stops.
  void StopOnelineBlinking();

 protected:
  friend void InstallFrontEndHooks(TKyMainWindow& window, TKyProgram& program);
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The window moved and sized, its frame included, as little as it takes into the area.
  static void FitFrameInto(QWidget& window, const QRect& work, int leastWidth, int leastHeight);
  void BuildCommands();
  // The file dialog of Open Case, then the open with the file type of the name's extension.
  // Where Open Case starts: the folder of the last case.
  std::string LastCaseFolder();
  void OpenCaseDialog();
  // The file dialog the session's case-file question shows (Open Case, Append Case), in the
  // folder given.
  std::function<bool(const std::vector<TKyCaseFileFilter>&, std::string&, int&)> CaseFileDialog(
      const QString& title, const std::string& folder);
  // After a case command: the caption, the ribbon and the status bar follow the case.
  void CaseCommandDone();
  void BindCaseInformationCommands();
  void BindWindowCommands();
  // The automatic insertion commands on the active case diagram.
  void BindAutoInsertCommands();
  // Geography: geographic data views, selection by criteria, palettes, unlinked objects,
  // the shapefile export's objects and the unused bus numbers.
  void BindGeographyCommands();
  void ListUnusedBusNumbers();
  // The contour controls of the active oneline; a control's effect (TContourControlEffect)
  // recalculates or repaints the oneline and refreshes the ribbon.
  void BindContourCommands();
  void ContourControlApplied(int effect);
  void BindSolutionCommands();
  void BindOptionControls();
  void BindOnelineCommands();
  void BindOnelineFileCommands();
  void FillLayersDropDown();
  TOnelineWidget* ActiveOnelineWidget() const;
  // Save View: the saved-view dialog of the active case diagram (modal).
  void SaveViewOfActiveOneline();
  // The diagram windows as the keyboard shortcuts see them.
  IKyShortCutDiagrams* ShortCutDiagrams();
  void BindHelpCommands();
  void InstallFileDialogColumnFit();
  void InstallShortCuts();
  // The standard keys for the ribbon as it is set up now, shown in the menus.
  void ApplyStandardKeys();
  void BindTrainingCommands();
  // The training simulation's part of each solve step (after the solution commands).
  void BindSimulationRun();
  TKyHelpHooks HelpHooks();
  void InstallExplorerWindows();
  void ApplyLoadedRibbonSettings();
  void MainWindowMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam);
  // The messages of the case commands that MainWindowMessage does not handle itself.
  void CaseCommandMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam);
  void BindProjectAndTopologyCommands();
  // Contingency Analysis: the window of the open case, brought up when it is open already
  // (null without a case).
  TfrmContingencyAnalysis* OpenContingencyAnalysis();
  // The contingency analysis window on the violations of an element of the open case.
  void ShowContingencyViolationsOf(TKyObject& element);
  void BindRenumberingCommands();
  void BindListCommands();
  // The bus and substation views: their host in the area and the two Case Information commands.
  void BindBusViewCommands();
  // The auxiliary-file, web and anchor commands; the commands whose function this build does
  // not have yet, which say so (bound last: a command bound by then keeps its handler).
  void BindAuxiliaryCommands();
  void BindUnavailableCommands();
  // "Auxiliary File Format": the reference document beside the program, or one the user
  // points to.
  void ShowAuxFormatDocument();
  // The export format description dialog of the case's records, or of display objects.
  void ShowExportFormatDialog(bool display);
  // The descriptions of a model's object types and fields: to a text file the user names, or
  // to a spreadsheet.
  void ExportFieldDescriptions(const TKyGenericDataModel& model, bool toText);
  void Report(const std::string& errorText);
  void RestoreWindowPlacement();
  void SaveWindowPlacement();
  void ModeChanged(int mode);
  void RefreshModeButtons();
  void CaseGoing(int slot);
  // Whether a local menu, a modal dialog or a chooser is up while windows of the case are open:
  // one of them may have opened it and wait for it, so the case is held meanwhile (freeing
  // the window would pull it from under the handler that waits).
  bool CaseWindowWaiting() const;
  // The windows that go with the case (CaseGoing frees them).
  std::vector<QPointer<QWidget>> WindowsOfTheCase() const;
  bool ConfirmTimeStepClose();

  TKyProgram& program_;
  QMdiArea* mdi_ = nullptr;
  TCircularListForm* log_ = nullptr;
  QMenu* recent_ = nullptr;
  TKyRibbonModel ribbonModel_;
  TKyCommandRegistry* commands_ = nullptr;
  TKyRibbon* ribbon_ = nullptr;
  QMenu* toolCommands_ = nullptr;  // the network tools' commands, run by their ribbon items
  TKyStatusTexts statusTexts_;
  std::vector<QLabel*> statusPanels_;
  bool hintShown_ = false;
  bool updatingRibbon_ = false;
  // Whether the clipboard holds a picture; followed through its change signal, because asking
  // another program's clipboard waits for that program.
  bool clipboardHasImage_ = false;
  bool fillingOnelineOptions_ = false;
  std::function<IKyOnelineOptionTarget*()> activeOnelineOptions_;
  std::function<TNWin*()> activeOneline_;
  QPointer<QWidget> lastDiagram_;
  // The windows in the order they were brought up, the last first (Ctrl+Tab's z-order).
  std::vector<QPointer<QWidget>> activationOrder_;
  // Follows the selection of the diagram that had the focus last (the ribbon's selection
  // rules), and the diagram it follows.
  std::unique_ptr<IKyOnelineWindowObserver> selectionFollower_;
  QPointer<QWidget> followedDiagram_;
  void FollowSelectionOf(QWidget* diagram);
  std::vector<QAction*> popupBarItems_;  // the buttons of the last layers drop-down
  IKyShortCutDiagrams* shortCutDiagrams_ = nullptr;  // owned as a child object
  std::function<std::optional<std::int32_t>(std::int32_t)> colorDialog_;
  std::function<bool(const std::string&)> helpPageShower_;
  std::function<int(TKySolEnvOpt&)> optionsRunner_;
  std::function<bool(TKyQuickAccessDialog&)> quickAccessRunner_;
  bool RunQuickAccessDialog(TKyQuickAccessDialog& dialog);
  std::function<std::string()> auxChooser_;
  std::function<std::string(int)> exportChooser_;
  TFileDialog fileDialog_;
  TLocalMenuPicker localMenuPicker_;
  std::vector<TKyStandardKey> standardKeys_;
  QTimer* rotation_ = nullptr;
  bool closing_ = false;
  int ribbonColor_ = 0;
  std::uint32_t fullScreenTick_ = 0;
  QPointer<QWidget> welcome_;
  // The main window as floating-windows mode found it: maximised, else its bounds (none when
  // the mode was entered before the window was shown). Leaving the mode gives them back.
  bool maximisedBeforeFloating_ = false;
  QRect boundsBeforeFloating_;
  TKyTrainingCommands training_;
  TTimeStepForms timeStepForms_;
  QTimer* autoSave_ = nullptr;
  IKyLogSink* previousLog_ = nullptr;
  std::unique_ptr<IKyIdentificationPrompt> identification_;
  TKyRegistry* settings_ = nullptr;
  const TKyRegistry* machineSettings_ = nullptr;
  bool startMaximized_ = false;
  bool shown_ = false;
  bool exiting_ = false;       // ExitProgram: the close asks nothing
  bool exitRequested_ = false;  // a script ran ExitProgram
  int exitCode_ = 0;            // the code ExitProgram ends the program with
  QPointer<QWidget> splash_;
  QPointer<TClock> clock_;
  std::vector<QPointer<QWidget>> caseTools_;
  TKyDataModelList::TModelGoingHandler previousGoing_;
  TKyCaseWindowWaitingCheck previousWaiting_;
  std::unique_ptr<TKySolveStepDriver> solver_;
  std::shared_ptr<TKyCaseChangeResponder> caseChanges_;
  std::shared_ptr<TKyCaseChangeResponder> gridChanges_;
  QTimer* animation_ = nullptr;  // the idle steps of Solve and Animate
  TKySolutionAbortWatch* abortWatch_ = nullptr;  // the Abort button while the window solves
  std::unique_ptr<QPrinter> printer_;            // made on first use
};

// The reason the program cannot start, in a message box that stays on top (with a display).
void ShowStartFailure(int argc, char** argv, const std::string& text);

// The program with its window: the event loop until the window closes (or a script of the
// command-line file ends). The lines of the window's log go to Console too (may
// be null). Answers the exit code.
int RunMainWindow(TKyProgram& program, int argc, char** argv, const std::vector<std::string>& arguments,
                  IKyLogSink* console = nullptr);

}  // namespace ky
