// The main window's ribbon, status bar, options, case information displays, window commands
// and floating-windows mode.
#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QDateTime>
#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolTip>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <set>
#include <cmath>
#include <filesystem>

#include "analysis/contingency/forms/AutoInsertCTGsDialog.h"
#include "analysis/contingency/forms/CTGAnalysisForm.h"
#include "analysis/contingency/forms/CTGViolationMatricesWindow.h"
#include "analysis/limitmonitoring/forms/MonEleForm.h"
#include "analysis/economics/EconomicsExplorer.h"
#include "analysis/economics/forms/EconomicsGridForms.h"
#include "app/forms/CaseGridWindows.h"
#include "app/forms/CaseOnelineHost.h"
#include "oneline/caseview/KyForm.h"
#include "analysis/fault/forms/FaultForm.h"
#include "analysis/timestep/TimeStepRunControl.h"
#include "analysis/networktools/forms/NetworkToolWindows.h"
#include "analysis/pv/forms/PVCurveForm.h"
#include "analysis/pv/forms/PVQVFormsInstall.h"
#include "analysis/qv/forms/QVCurvesForm.h"
#include "analysis/scopf/forms/LPOPFDialog.h"
#include "analysis/scopf/forms/OPFResultForms.h"
#include "analysis/scopf/forms/SCOPFForm.h"
#include "analysis/sensitivity/forms/LODFForm.h"
#include "analysis/sensitivity/forms/LineCorrectionForm.h"
#include "analysis/sensitivity/forms/LineLoadingReplicatorForm.h"
#include "analysis/sensitivity/forms/MultipleSenseForm.h"
#include "analysis/sensitivity/forms/LossSensForm.h"
#include "analysis/sensitivity/forms/PTDFForm.h"
#include "analysis/sensitivity/forms/SensitivityFormTexts.h"
#include "case/MainWindowRequests.h"
#include "analysis/sensitivity/forms/TLRForm.h"
#include "analysis/transfer/forms/CorridorAnalysisForm.h"
#include "analysis/transfer/forms/TransferAnalysisForm.h"
#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "app/forms/CaseToolRequests.h"
#include "app/forms/MainWindow.h"
#include "grids/forms/GroupGridForms.h"
#include "grids/forms/RelatedObjectGridForm.h"

#include "app/forms/Ribbon.h"
#include "app/shell/AboutTexts.h"
#include "app/shell/ContourRibbon.h"
#include "app/forms/ShellWindows.h"
#include "oneline/insert/forms/ClipboardPicture.h"
#include "oneline/autoinsert/forms/AutoInsertDialogs.h"
#include "oneline/casesymbols/forms/BrowseOnelineForm.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/forms/ScreenLayerDialogs.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "app/forms/TopologyProcessingCommands.h"
#include "powerflow/RealTimePopulation.h"
#include "app/shell/OptionPersistence.h"
#include "app/shell/Program.h"
#include "app/shell/ProgramSettings.h"
#include "app/shell/SolveStep.h"
#include "app/shell/StartupRegistrations.h"
#include "app/shell/WindowArrangement.h"
#include "case/PowerSystem.h"
#include "case/basecase/BaseCase.h"
#include "case/forms/CaseSummaryDialogs.h"
#include "case/forms/DifferenceFlowsDialog.h"
#include "case/forms/EquipmentTransferForm.h"
#include "case/forms/EquivForm.h"
#include "case/forms/ScaleForm.h"
#include "case/tools/CaseInformation.h"
#include "grids/forms/ModelExplorerForm.h"
#include "oneline/forms/DisplayExplorerForm.h"
#include "oneline/OnelineWindow.h"
#include "grids/CaseGridLayouts.h"
#include "grids/CaseInfoDisplays.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "app/forms/QuickAccessDialog.h"
#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "app/shell/ShortCuts.h"
#include "foundation/KyRegistry.h"
#include "oneline/styles/HintValues.h"
#include "foundation/StringClass.h"
#include "foundation/SystemHelpers.h"
#include "grids/stringgrid/KyDataModelStringGrid.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/forms/KyGridContainerForm.h"
#include "objects/ExplorerNodeTable.h"
#include "objects/GridLayoutContainer.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "options/CaseInfoOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"
#include "script/CommandLineFile.h"
#include "script/ScriptCommands.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/FormDefaultStyles.h"
#include "ui/LogSink.h"
#include "ui/WindowFit.h"
#include "ui/MessageSink.h"
#include "ui/forms/CircularListBox.h"
#include "stability/forms/TSMainForm.h"
#include "ui/forms/ContainerPlacement.h"
#include "ui/forms/QtText.h"
#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

namespace {

constexpr std::uint32_t kMsgRefreshBeforeCapture = 1024 + 101;
constexpr std::uint32_t kMsgRefreshRibbonSection = KyMsgUpdateCommands;
constexpr std::uint32_t kMsgRecomputeMaximisedBounds = 1024 + 113;
constexpr std::uint32_t kMsgRefreshCaptions = 1024 + 126;
constexpr std::uint32_t kMsgSetUpRibbon = 1024 + 139;
constexpr std::uint32_t kMsgStopAnimation = 1024 + 143;
constexpr std::uint32_t kMsgRunShortCut = 1024 + 125;
constexpr std::uint32_t kMsgSolveStep = 1024 + 152;

// Raised while WM_USER+106 runs.
bool gRefreshingDisplays = false;

std::uint32_t TickCount() { return static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch()); }

// The colour of a status text (blue-green-red order) as a style-sheet colour.
QString CssColor(std::int32_t color) {
  return QString("#%1%2%3")
      .arg(color & 0xFF, 2, 16, QChar('0'))
      .arg((color >> 8) & 0xFF, 2, 16, QChar('0'))
      .arg((color >> 16) & 0xFF, 2, 16, QChar('0'));
}

// Hints that carry their own hide time-out ("text###8000") show that long.
class THintFilter : public QObject {
 public:
  explicit THintFilter(TKyMainWindow& window) : QObject(&window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->toolTip().contains("###")) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const int timeout = window_.ShowHint(widget->toolTip(), -1);
    const TKyHintText hint = SplitHintTimeout(widget->toolTip().toStdU16String());
    QToolTip::showText(help->globalPos(), Q(hint.Text), widget, QRect(), timeout);
    return true;
  }

 private:
  TKyMainWindow& window_;
};

// The times of the case's time-step simulation: its first and last points and the present
// time, each as weekday and time of day.
void TimeStepTimes(TKyStatusState& state) {
  const TPowerSystem* ps = GetPowerSystem();
  const TKyOPFTimePointList* points = ps ? ps->TimePointList() : nullptr;
  if (!points || points->Count() == 0) return;
  const int startDay = TTesSimulationOptions::getStartDay();
  const auto text = [startDay](long double seconds) { return SimulationClockText(startDay, seconds).toStdU16String(); };
  state.HasTimePoints = true;
  state.StartTime = text(points->TimePointAt(1)->TimeStamp);
  state.EndTime = text(points->TimePointAt(points->Count())->TimeStamp);
  state.PresentTime = SimulationClockText(TTesSimulationOptions::getCurrentDay(), TTesSimulationOptions::getCurrentTime())
                          .toStdU16String();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Commands

QAction* TKyMainWindow::Command(std::string_view name) const { return commands_ ? commands_->Action(name) : nullptr; }

void TKyMainWindow::BuildCommands() {
  commands_ = new TKyCommandRegistry(ribbonModel_, this);
  ribbon_ = new TKyRibbon(*commands_, this);
  setMenuWidget(ribbon_);
  // A click on any command or tab renews a pending bring-to-front of full-screen diagrams.
  commands_->SetOnAnyCommand([this](std::string_view) {
    if (fullScreenTick_ != 0) fullScreenTick_ = TickCount();
  });
  connect(ribbon_, &TKyRibbon::TabChanged, this, [this](int) {
    if (fullScreenTick_ != 0) fullScreenTick_ = TickCount();
  });
  statusBar()->setSizeGripEnabled(true);
  qApp->installEventFilter(new THintFilter(*this));

  TKyCommandRegistry& c = *commands_;
  // ---- File ----
  c.Bind("OpenSImulationCase1", [this] { OpenCaseDialog(); });
  c.Bind("NewCase1", [this] { NewCaseCommand(); });
  c.Bind("SaveCase1", [this] { SaveCaseCommand(); });
  c.Bind("SaveAs1", [this] { AskSaveCaseAs(); });
  c.Bind("ExitProgram1", [this] { close(); });
  // Closing the case has no command of its own on the ribbon: it is the application menu's.
  if (QMenu* appMenu = ribbon_->ApplicationMenuButton()->menu()) {
    QAction* closeCase = new QAction(tr("&Close Case"), this);
    connect(closeCase, &QAction::triggered, this, [this] { CloseCaseCommand(); });
    appMenu->insertAction(Command("ExitProgram1"), closeCase);
    // The recent cases, in full.
    appMenu->addSeparator();
    appMenu->addMenu(c.Menu("dxBarHistoryListNoTruncate"));
  }
  recent_ = c.Menu("dxBarHistoryListNoTruncate");
  const auto recentClick = [this](bool truncated) {
    return [this, truncated](int index, const QString&) {
      const std::size_t count = program_.Session().History().Entries().size();
      const std::size_t entry = truncated ? count - 1 - static_cast<std::size_t>(index) : static_cast<std::size_t>(index);
      if (index < 0 || entry >= count) return;
      std::u16string message;
      std::string error;
      // A project opens as File > Open Project opens it and a case as File > Open Case does:
      // the course of training starts again and the ribbon follows the case.
      const auto opener = [this](const std::string& fileName, std::uint8_t fileType) {
        return fileType == 12 ? OpenProjectCommand(fileName) : OpenCaseCommand(fileName, fileType);
      };
      if (!OpenRecentCase(program_.Session(), entry, message, error, opener) && !message.empty())
        KyShowMessageOK(message);
      RefreshTitle();
    };
  };
  for (const bool truncated : {false, true}) {
    c.BindList(truncated ? "dxBarHistoryListTruncate" : "dxBarHistoryListNoTruncate",
               [this, truncated] {
                 std::vector<QString> names;
                 for (const std::string& name : RecentCaseNames(program_.Session().History(), truncated))
                   names.push_back(QString::fromStdString(name));
                 return names;
               },
               recentClick(truncated));
  }
  c.BindList("dxBarListItemQuickAux",
             [] {
               std::vector<QString> names;
               for (const std::string& name : ReadQuickAuxFileList(KyScriptsRegistryKey)) names.push_back(QString::fromStdString(name));
               return names;
             },
             [this](int, const QString& file) {
               QApplication::setOverrideCursor(Qt::WaitCursor);
               if (!GetPowerSystem()) program_.HandleMessage(KyMsgNewEmptyCase, 0, 0);
               TKyGenericDataModel* model = GetPowerSystem();
               std::string error;
               if (model && !LoadAuxDataFile(file.toStdString(), model, error, &log_->LogBox()->Log()))
                 KyShowMessageOK(UTF8ToWide(error));
               QApplication::restoreOverrideCursor();
               RefreshAllDisplays();
             });

  // ---- Case ----
  c.Bind("Description1", [this] {
    if (TPowerSystem* ps = GetPowerSystem())
      // The running program's version and build date, as the About box shows them.
      if (EditCaseDescription(this, *ps, KyVersionText, GetBuildDateText())) ps->SetModified(true);
  });
  // The summary of the active model (the case when none is active); the consolidated model's
  // title says so.
  c.Bind("Summary1", [this] {
    const TKyCurrentDataModel current = GetCurrentDataModel(true);
    auto* ps = dynamic_cast<TPowerSystem*>(current.Model);
    if (!ps) return;
    std::u16string caption = GetBmcText("MainForm", "KYS_Cap_CaseSummaryFor");
    if (current.Index == KyConsolidatedCaseSlot)
      caption = GetBmcText("MainForm", "KYS_Cap_BracketConsolidated") + u" " + caption;
    ShowCaseSummary(this, *ps, false, program_.Session().CaseFileName(), QString::fromStdU16String(caption));
  });
  c.Bind("DifferenceFlows1", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) {
      auto* dialog = new TDifferenceFlowsDialog(this, *ps);
      dialog->ShowState();
      dialog->setAttribute(Qt::WA_DeleteOnClose, true);
      dialog->exec();
      UpdateRibbonState(0, true);
    }
  });

  // ---- Modes ----
  // A refused switch leaves the commands on the present mode.
  c.Bind("dxBarBtnEditMode", [this] {
    program_.Modes().EnterEditMode();
    RefreshModeButtons();
  });
  c.Bind("dxBarBtnRunMode", [this] {
    program_.Modes().EnterRunMode();
    RefreshModeButtons();
  });
  c.Bind("dxBarBtnShowLog", [this] { ShowMessageLog(!log_->isVisible()); });
  InstallTopologyProcessingCommands(
      this, c, program_.Session(), [this] { SingleSolution(); }, [this](QWidget* form) { ShowCaseToolWindow(form); },
      [this] { RefreshAllDisplays(); });

  // ---- Tools ----
  toolCommands_ = new QMenu(this);
  InstallNetworkToolCommands(this, *toolCommands_, [] { return GetPowerSystem(); }, [this] { SaveCaseCommand(); });
  const std::pair<const char*, const char*> networkTools[] = {
      {"dxbarbtnCalcCirculatingVars", "Find Circulating MW or Mvar Flows..."},
      {"dxBarBtnBranchCreateIslands", "Branches that Create Islands..."},
      {"dxBarButtonDeterminePathDistancesFromBus", "Determine Path Distances to Buses..."},
      {"BusShortestPath1", "Determine Shortest Path Between..."},
      {"mnuRefineModel", "Refine Model"},
      {"ResettoFlatStart1", "Reset to &Flat Start"}};
  for (const auto& [name, caption] : networkTools)
    for (QAction* action : toolCommands_->actions())
      if (action->text() == QString::fromUtf8(caption)) c.Bind(name, [action] { action->trigger(); });
  c.Bind("mnuIntegratedPVQV", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) ShowCaseToolWindow(ShowPVCurveTool(*ps, std::string()));
  });
  c.Bind("mnuQVCurves", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) ShowCaseToolWindow(ShowQVCurvesForm(*ps));
  });
  c.Bind("TransferAnalysis1", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) ShowCaseToolWindow(new TfrmTransferAnalysis(*ps, this));
  });
  // The sensitivity windows, each on the active data model (the consolidated one when it is active).
  c.Bind("TransDist1", [this] {
    if (TPowerSystem* ps = GetCurrentPowerSystem(false)) ShowCaseToolWindow(new TTransactionDistributionFactors(this, *ps));
  });
  c.Bind("LODFs", [this] {
    if (TPowerSystem* ps = GetCurrentPowerSystem(false)) ShowCaseToolWindow(new TLODFForm(this, *ps));
  });
  c.Bind("LineFlowInterfaceSensitivies1", [this] {
    if (TPowerSystem* ps = GetCurrentPowerSystem(false)) ShowCaseToolWindow(new TKyMultipleSenseForm(this, *ps));
  });
  c.Bind("TLRSensitivities1", [this] {
    if (TPowerSystem* ps = GetCurrentPowerSystem(false)) ShowCaseToolWindow(new TKyTLRForm(this, *ps));
  });
  c.Bind("LossSensitivities1", [this] {
    if (TPowerSystem* ps = GetCurrentPowerSystem(false)) ShowCaseToolWindow(new TKyLossSensForm(this, *ps));
  });
  c.Bind("LineLoadingReplicator", [this] {
    if (TPowerSystem* ps = GetCurrentPowerSystem(false)) ShowCaseToolWindow(new TfrmLineLoadingReplicator(this, *ps));
  });
  c.Bind("dxBarButtonBusHubs", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) ShowCaseToolWindow(new TBusHubDataList(this, *ps));
  });
  c.Bind("dxBarButtonTransmissionCorridorAnalysis", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) {
      auto* form = new TTCAForm(*ps, ActiveCaseOneline(), this);
      if (colorDialog_) form->SetColorChooser(colorDialog_);
      ShowCaseToolWindow(form);
    }
  });
  c.Bind("SCOPF", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) ShowCaseToolWindow(new TSCOPFForm(this, *ps));
  });
  // The LP OPF dialog on its options, its LP page alone, the OPF DC lines and the OPF variables.
  c.Bind("LPOPFOptions", [this] {
    if (TPowerSystem* ps = GetPowerSystem())
      ShowCaseToolWindow(new TLPOPFDialog(this, *ps, TLPOPFDialog::TPage::Options));
  });
  c.Bind("dxBarBtnLPSolutionDetails", [this] { OpenCaseInfoDisplay(106); });
  // The display explorer of the active diagram: all its objects or only the selected ones.
  c.Bind("ShowOnelineObjects1", [this] {
    if (TNWin* window = ActiveOneline()) OpenDisplayExplorer(149, this, window, false);
  });
  c.Bind("ShowSelectedOneLineObjects1", [this] {
    if (TNWin* window = ActiveOneline()) OpenDisplayExplorer(149, this, window, true);
  });
  c.Bind("dxBarLargeButtonModelExplorer", [this] {
    const TKyCurrentDataModel current = GetCurrentDataModel(false);
    if (!current.Model) return;
    const bool opened = CaseExplorerHistory().Explorers().empty();
    TfrmModelExplorerModel* explorer = OpenModelExplorer(0, this, current.Model, nullptr);
    if (!explorer) return;
    // A new explorer is a child window of the work area, at the size the explorer keeps.
    if (opened) {
      const QSize size = explorer->size();
      PlaceFormInContainer(explorer);
      explorer->PlacementWidget()->resize(size);
      KeepOpenedWindowInView(explorer);
    }
  });
  c.Bind("OPFDCLIne", [this] { OpenCaseInfoDisplay(125); });
  c.Bind("OPFVariables2", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) ShowCaseToolWindow(new TOPFVarList(this, *ps));
  });
  // The case's tool windows are modeless: they go with the case.
  c.Bind("mnuMoveBusEquipment", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) {
      TfrmEquipmentTransfer* form = KyShowEquipmentTransfer(this, *ps);
      LayOutStubsAfterMoves(*form, ActiveCaseOneline());
      ShowCaseToolWindow(form);
    }
  });
  c.Bind("dxBarButtonResetStubLocationsAll", [this] {
    if (TKyForm* oneline = ActiveCaseOneline()) ResetStubLocationsWithDialog(this, *oneline);
  });
  c.Bind("FacilityAnalysis", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) ShowCaseToolWindow(KyShowFacilityAnalysis(this, *ps));
  });
  c.Bind("dxBarbtnAutoInsert", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) RunAutoInsertCTGsDialog(this, *ps);
  });
  c.Bind("ContingencyAnalysis", [this] { OpenContingencyAnalysis(); });
  // One limit monitoring window per case.
  c.Bind("MonitoredElements1", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) ShowCaseToolWindow(ShowLimitMonitoringForm(this, *ps));
  });
  c.Bind("dxBarBtnCtgViolationTable", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) ShowCaseToolWindow(new TfrmContingencyViolationTableViewer(this, *ps));
  });
  // The case tools that change the case work modally, so that the case cannot go under them.
  const auto runModal = [](QDialog* form) {
    form->setAttribute(Qt::WA_DeleteOnClose, true);
    form->exec();
  };
  c.Bind("Scaling1", [this, runModal] {
    if (TPowerSystem* ps = GetPowerSystem()) runModal(new TKyScaleForm(this, *ps));
  });
  c.Bind("CreateEquivalent1", [this, runModal] {
    if (TPowerSystem* ps = GetPowerSystem()) runModal(new TKyEquivForm(this, *ps));
  });
  // The market power analysis and the economics displays stand in the legacy case menu.
  if (QMenu* caseMenu = c.Menu("dxBarSubItemMenuCaseInformation")) {
    caseMenu->addSeparator();
    // Every record window of the case, the GE motors and generator outages among them.
    FillCaseInformationMenu(*caseMenu->addMenu(tr("Case &Records")), this, [] { return GetPowerSystem(); },
                            [this](QWidget* form) {
                              if (!qobject_cast<QMdiSubWindow*>(form->parentWidget())) PlaceInWorkArea(form);
                              ShowCaseToolWindow(form);
                            });
    caseMenu->addAction(tr("&Market Power Analysis..."), this, [this] {
      if (TPowerSystem* ps = GetPowerSystem()) KyShowMarketPowerForm(this, *ps);
    });
    QMenu* economics = caseMenu->addMenu(tr("&Economics"));
    for (const TKyExplorerEntry& entry : KyEconomicsExplorerEntries()) {
      if (entry.FormClass.empty()) continue;
      const std::size_t cut = entry.Path.find_last_of(u"\\/");
      const std::u16string caption = cut == std::u16string::npos ? entry.Path : entry.Path.substr(cut + 1);
      const int id = entry.Id;
      economics->addAction(caption.empty() ? QString::fromStdString(entry.Name) : Q(caption), this, [this, id] {
        if (TPowerSystem* ps = GetPowerSystem()) KyOpenEconomicsExplorerEntry(this, *ps, id);
      });
    }
  }
  BindOptionControls();
  BindOnelineCommands();
  BindHelpCommands();
  InstallFileDialogColumnFit();
  InstallShortCuts();
  BindTrainingCommands();
  BindCaseInformationCommands();
  BindWindowCommands();
  BindSolutionCommands();
  BindSimulationRun();
  BindProjectAndTopologyCommands();
  BindOnelineFileCommands();
  BindRenumberingCommands();
  BindListCommands();
  BindBusViewCommands();
  BindAutoInsertCommands();
  BindGeographyCommands();
  BindContourCommands();
  BindAuxiliaryCommands();
  InstallExplorerWindows();
  // Grids hand their auxiliary loads to the window (posted, CaseToolRequests.h) and ask it
  // to refresh everything after.
  InstallPostedGridAuxLoads(*this);
  SetGridRefreshAllDisplaysHook([this] { RefreshAllDisplays(); });
  BindUnavailableCommands();
}

void TKyMainWindow::BindCaseInformationCommands() {
  TKyCommandRegistry& c = *commands_;
  // Each opens the case information display of its explorer node.
  static const std::pair<const char*, int> kDisplays[] = {
      {"dxBarBtnCustomCaseInfo", 65}, {"LoadRecords1", 19}, {"CubicFuelCostModels1", 14},
      {"PiecewiseLinearCostModels1", 15}, {"LinearandCubicCostModels1", 16}, {"LoadLinearBenefitModels1", 20},
      {"ThreeWindingTransformers1", 28}, {"mnuParticipationGroups", 32}, {"mnuOwnerRecords", 40},
      {"Substations1", 42}, {"dxBarBtnNomograms", 38}, {"Directions21", 45}, {"BusZBRMenuItem", 49},
      {"PowerFlowJacobian1", 53}, {"AdvancedFilters", 61}, {"CustomExpressions1", 66}, {"ModelConditions1", 68},
      {"ModelFilters1", 69}, {"CustomModelExpressions1", 67}, {"BGCalcFields1", 63},
      {"CaseInformationCustomizations1", 64}, {"OPFAreaRecords1", 122}, {"OPFBusRecords1", 124},
      {"OPFGenRecords1", 126}, {"OPFInterfaceMWConstraints1", 128}, {"OPFLineTransformerMVAConstraints1", 123},
      {"OPFLoadRecords1", 127}, {"dxBarBtnOPFNomograms", 130}, {"OPFPhaseShifterRecords1", 131},
      {"dxBarBtnOPFReserveRequirementResults", 107}, {"OPFSuperAreaRecords1", 132}, {"OPFZoneRecords", 133},
      {"dxBarBtnOPFResults", 103}, {"AreaRecords1", 31}, {"BusRecords1", 2}, {"DCLineRecords1", 17},
      {"GeneratorRecords1", 12}, {"RemotelyRegulatedBuses1", 56}, {"InterfaceRecords1", 34},
      {"InterfaceRecords2", 34}, {"IslandRecords1", 36}, {"SuperAreas1", 47}, {"SuperAreas2", 47},
      {"SwitchedShuntRecords1", 26}, {"MultiSectionLines1", 37}, {"TransformerRecords1", 27},
      {"TransformerCorrectionTables1", 21}, {"ZoneRecords1", 46}, {"Mismatches1", 50},
      {"GenVarLimRecords1", 13}, {"dxLineShuntRecords", 18}, {"MWTransactions", 41},
      {"dxBarBtnTielinesForAreas", 43}, {"dxBarBtnTieLinesZone", 44}, {"dxBarBtnOutages", 51},
      {"dxBarBtnModelExpressions", 67}, {"dxBarButtonSupplementalData", 70}, {"dxBarButtonCustomFieldDescriptions", 71},
      {"dxBarBtnContingencyBlocks", 78}, {"dxBarBtnGenMaxMWResponse", 82}, {"dxBarBtnGenLineDrop", 83},
      {"dxBarBtnModelConditions", 68}, {"dxBarBtnModelFilters", 69}, {"dxbbtnMachineModels", 138},
      {"dxbbtnExciters", 139}, {"dxbbtnGovernors", 140}, {"dxbbtnStabilizers", 141}, {"dxbbtnOtherGenerator", 142},
      {"dxbbtnDCLineModels", 143}, {"dxbbtnLoadCharactModels", 144}, {"dxbbtnLoadRelays", 145},
      {"dxBarButtonTransientStabilityGeneratorSummary", 146}, {"dxBarButtonTransientStabilityCaseSummary", 147},
      {"dxBarButtonModelsSupportedStatus", 148}};
  for (const auto& [name, node] : kDisplays) c.Bind(name, [this, id = node] { OpenCaseInfoDisplay(id); });
  // Lines and transformers: the input view in Edit mode, the state view otherwise.
  c.Bind("LineTransformerRecords1", [this] { OpenCaseInfoDisplay(program_.Modes().Mode() == 0 ? 3 : 4); });
  c.Bind("FactsRecords1", [] { KyShowMessageOK(u"This display is still being worked on."); });
  // Commands that run another one: the caption buttons of the "Case Options", "Oneline
  // Options" and "Select" groups run the group's main command, "OPF Transactions" runs "MW
  // Transactions ..." (as it stands: a disabled one does nothing).
  for (const auto& [button, command] : {std::pair{"dxBarOptionsCaseCaptionButtons0", "CaseOptions1"},
                                        std::pair{"dxBarOnelineOptionsCaptionButtons0", "OnelineOptions1"},
                                        std::pair{"dxBarEditSelectionCaptionButtons0", "SelectbyCriteria1"},
                                        std::pair{"OPFTransactions", "MWTransactions"}})
    c.Bind(button, [this, target = command] {
      if (QAction* action = Command(target)) action->trigger();
    });
}

void TKyMainWindow::BindWindowCommands() {
  TKyCommandRegistry& c = *commands_;
  c.Bind("Refresh1", [this] { RefreshDisplays(false); });
  c.Bind("Tile1", [this] { TileWindows(false); });
  c.Bind("dxBarButtonTileVertically", [this] { TileWindows(true); });
  c.Bind("Cascade1", [this] { CascadeWindows(); });
  c.Bind("dxBarBtnResetAllBars", [this] {
    const std::u16string text = GetMsgText("MainForm", "KYS_Msg_ThisWillResetToolbarsToDefault:1") + u"\n" +
                                GetMsgText("MainForm", "KYS_Msg_ThisWillResetToolbarsToDefault:2") + u"\n\n" +
                                GetMsgText("MainForm", "KYS_Msg_ThisWillResetToolbarsToDefault:3");
    if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes) return;
    ResetToolbarLayout();
  });
  const auto windowList = [this] { return OpenWindowCaptionsNow(); };
  c.BindList("dxBarListItemMDIChildren", windowList, [this](int, const QString& caption) { ShowWindowByCaption(caption); });
  c.BindList("dxBarListItemOpenOnelines", [this] { return OpenOnelineCaptionsNow(); },
             [this](int, const QString& caption) { ShowWindowByCaption(caption); });
  c.Bind("dxBarBtnToggleOnelines", [this] { SwapOnelines(); });
  c.Bind("dxBarBtnBrowseOnelines", [this] { ShowBrowseOnelineForm(this, program_.Session().Case()); });
  c.BindList("dxBarListItemLanguage", [] { return std::vector<QString>(); }, [](int, const QString&) {});
  c.Bind("dxBarFloatingWindows", [this] { SwitchFloatingWindows(); });
  c.Bind("dxBarButtonResetFormStyleToContained", [] {
    ResetFormSettings(false);
    KyShowMessageOK(
        u"All dialog default settings (position, size, container/floating mode, etc...)  have been reset to the factory "
        u"defaults.\r\nFor presently opened dialogs, this change will not take effect until dialog is closed and reopened.");
  });
  c.BindList("dxBarListItemToolbarStyles",
             [] {
               return std::vector<QString>{Q(RibbonCaption("KYS_Cap_RibbonSchemeBlue")), Q(RibbonCaption("KYS_Cap_RibbonSchemeSilver")),
                                           Q(RibbonCaption("KYS_Cap_RibbonSchemeBlack"))};
             },
             [this](int index, const QString&) { ApplyRibbonColor(index); });
  if (TKyRibbonModel::TItemState* legacy = ribbonModel_.Item("dxBarComboLegacyMenuVisible")) legacy->Items = {u"Hide", u"Show"};
  ribbonModel_.SetItemIndex("dxBarComboLegacyMenuVisible", 0);
  c.BindValue("dxBarComboLegacyMenuVisible", [this](int index, const QString&) {
    if (!updatingRibbon_) SetLegacyMenusShown(index == 1);
  });
  c.Bind("dxBarBtnCustomizeQuickAccess", [this] { CustomizeQuickAccess(); });
}

void TKyMainWindow::CustomizeQuickAccess() {
  // While the dialog is open the bars are customised: the items shown only then show.
  ribbonModel_.SetCustomizing(true);
  ribbon_->Sync();
  TKyQuickAccessDialog dialog(ribbonModel_, KyQuickAccessKept(ribbonModel_, ribbon_->QuickAccessCommands()),
                              ribbon_->QuickAccessBelow(), this);
  const bool chosen = RunQuickAccessDialog(dialog);
  ribbonModel_.SetCustomizing(false);
  if (chosen) {
    ribbon_->SetQuickAccessCommands(dialog.Commands());
    ribbon_->SetQuickAccessBelow(dialog.Below());
  }
  ribbon_->Sync();
}

bool TKyMainWindow::RunQuickAccessDialog(TKyQuickAccessDialog& dialog) {
  return quickAccessRunner_ ? quickAccessRunner_(dialog) : dialog.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------------------------------
// Ribbon state

TKyRibbonSnapshot TKyMainWindow::RibbonSnapshot() const {
  TKyRibbonSnapshot s;
  s.Closing = closing_;
  s.Mode = program_.Modes().Mode();
  const TPowerSystem* ps = GetPowerSystem();
  s.CaseOpen = ps != nullptr;
  s.FreeFloatingWindows = FloatingWindows();
  s.AnimationState = solver_ && solver_->Running() ? 1 : 0;
  s.AnimationStopped = !solver_ || solver_->Stopped();
  s.RestoreStateEnabled = solver_ && solver_->RestoreStateEnabled();
  s.RestoreSolutionEnabled = solver_ && solver_->RestoreSolutionEnabled();
  s.PlayEnabled = !solver_ || solver_->PlayEnabled();
  s.Undo.MemoryLimitMB = TTesEnvironmentOptions::getUndoMemLimit();
  QWidget* active = QApplication::activeWindow();
  if (QMdiSubWindow* frame = mdi_->activeSubWindow()) active = frame->widget();
  s.ActiveIsGridContainer = qobject_cast<TKyStringGridContainerForm*>(active) != nullptr;
  FillOnelineSnapshot(s, ActiveOneline());
  FillContourSnapshot(s, ActiveOneline());
  // Paste also takes a picture another program left on the clipboard.
  if (!s.PasteAvailable && s.HasActiveOneline) s.PasteAvailable = ClipboardHoldsForeignPicture();
  // A picture on the clipboard can be pasted as well.
  if (clipboardHasImage_) s.PasteAvailable = true;
  s.ActiveIsCaseOneline = ActiveCaseOneline() != nullptr;
  if (IKyOnelineOptionTarget* diagram = ActiveOnelineOptions()) {
    s.HasActiveOneline = true;
    s.OnelineOptions = OnelineOptionValuesOf(*diagram);
  }
  if (ps) {
    s.BaseCaseStored = GetBaseCase() != nullptr;
    s.DisplayedCase = ps->GetModelMode();
    s.BaseCaseKeyType = GetBaseCase() ? GetBaseCase()->KeyKind() : 0;
    s.BusCount = ps->BusCount();
    s.SubstationCount = ps->SubstationCount();
    s.UseDCApprox = TPowerSystem::UseDCApprox();
    s.HasReferenceState = ps->GetCTGReferenceState() != nullptr;
    s.HasTimeStepSimulation = ps->TimePointList() != nullptr;
    if (ps->TimePointList()) s.TimePointCount = ps->TimePointList()->Count();
  }
  if (IKyTimeStepForm* form = timeStepForms_.Find ? timeStepForms_.Find() : nullptr) {
    s.TimeStepFormOpen = true;
    s.RunControlMode = form->RunControlMode();
    s.TimePointsRunning = form->Running();
    s.PreviousPointAvailable = form->PreviousPointAvailable();
    s.TimedRunInProgress = form->TimedRunInProgress();
    s.TimeScale = form->Scale();
    s.TimedStepping = form->StepControlIndex() == 1;
    s.TimeStepResult = UTF8ToWide(KyTimeStepShared().LastResultText);
    s.TimeStepPresentTime = UTF8ToWide(KyTimeStepShared().PresentTimeText);
    s.TimeStepProgress = KyTimeStepShared().ProgressPercent;
  }
  return s;
}

TKyRibbonHooks TKyMainWindow::RibbonHooks() {
  TKyRibbonHooks hooks;
  hooks.StatusBar = [this] { UpdateStatusBar(); };
  hooks.TimeStepStatus = [this] { UpdateTimeStepStatus(); };
  hooks.TrainingRule = [this](TKyRibbonModel& model, const TKyRibbonSnapshot& snapshot, int section) {
    training_.RibbonRule(model, snapshot, section);
  };
  hooks.CaseOptionControls = [](TKyRibbonModel& model, const TKyRibbonSnapshot& snapshot) {
    ShowCaseOptionControls(model, snapshot);
  };
  hooks.TopologyStatus = [this](TKyRibbonModel&, const TKyRibbonSnapshot&) { ShowTopologyStatus(this); };
  return hooks;
}

void TKyMainWindow::UpdateRibbonState(int section, bool guard) {
  if (closing_ || !commands_) return;
  updatingRibbon_ = guard;
  // A diagram that dropped its insert tool releases the tool's button.
  KyToolBarCommand().FollowInsertTool();
  ::ky::UpdateRibbonState(ribbonModel_, section, RibbonSnapshot(), RibbonHooks());
  if (IKyOnelineOptionTarget* diagram = ActiveOnelineOptions(); diagram && (section == 0 || section > 10)) {
    fillingOnelineOptions_ = true;
    ShowOnelineOptionControls(ribbonModel_, *diagram);
    fillingOnelineOptions_ = false;
  }
  ribbon_->Sync();
  updatingRibbon_ = false;
}

void TKyMainWindow::SetUpRibbon() {
  if (closing_ || !commands_) return;
  updatingRibbon_ = true;
  ::ky::SetUpRibbon(ribbonModel_, RibbonSnapshot(), RibbonHooks());
  SetLegacyMenusShown(KyProgramSettings().ShowLegacyMenus);
  ribbon_->Sync();
  ApplyStandardKeys();
  updatingRibbon_ = false;
}

void TKyMainWindow::RefreshDisplays(bool) {
  if (!GetPowerSystem() || TKyCaseInfoOptions::getDisableCaseInfoRefresh()) return;
  // Each grid window refreshes; the ribbon refreshes it sets off change nothing meanwhile.
  std::vector<QPointer<TKyStringGridContainerForm>> forms;
  for (TKyStringGridContainerForm* form : findChildren<TKyStringGridContainerForm*>()) forms.emplace_back(form);
  for (const QPointer<TKyStringGridContainerForm>& form : forms) {
    if (!form) continue;
    const bool closing = closing_;
    closing_ = true;
    form->Grid().RefreshData();
    closing_ = closing;
  }
  // The stability window's events list shows the events a script or a file added.
  for (QWidget* tool : CaseToolWindows())
    if (auto* stability = qobject_cast<TTSMainFrm*>(tool)) stability->RefreshEvents();
}

void TKyMainWindow::RefreshAllDisplays() {
  gRefreshingDisplays = true;
  RefreshDisplays(false);
  // The case's diagrams show its new values too (a time point solved, a record edited).
  UpdateDiagramDisplays(false);
  RefreshTitle();
  UpdateRibbonState(0, false);
  gRefreshingDisplays = false;
}

void TKyMainWindow::MainWindowMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case kMsgRunShortCut:
      RunShortCut(static_cast<std::uint16_t>(wParam & 0xFFFF));
      break;
    case KyMsgShowOptionsDialog:
      ShowOptionsDialog(static_cast<int>(wParam));
      break;
    case kMsgRefreshBeforeCapture:
      RefreshDisplays(false);
      break;
    case KyMsgRefreshAllDisplays:
      RefreshAllDisplays();
      break;
    case KyMsgRealTimeControls:
    case KyMsgRealTimeStep:
      TopologyProcessingMessage(this, message);
      break;
    case kMsgRefreshRibbonSection:
      UpdateRibbonState(static_cast<int>(lParam & 0xFF), true);
      if (TTesEnvironmentOptions::getClockStyle() == 1) RefreshClock();
      break;
    case kMsgRefreshCaptions:
      RefreshTitle();
      break;
    case kMsgSetUpRibbon:
      SetUpRibbon();
      break;
    case kMsgRecomputeMaximisedBounds:
      KyRootFormShown();
      break;
    case KyMsgSolveSingle:
      SingleSolution();
      break;
    case kMsgSolveStep:
      if (solver_->Case() != GetPowerSystem()) solver_->SetCase(GetPowerSystem());
      solver_->SolveStep(wParam != 0, static_cast<int>(lParam & 0xFF));
      break;
    case kMsgStopAnimation:
      StopSolveAndAnimate();
      break;
    case KyMsgShowFault:
      RequestFault(reinterpret_cast<TKyObject*>(lParam), static_cast<int>(wParam));
      break;
    case KyMsgStartSolveAndAnimate:
      StartSolveAndAnimate();
      break;
    case KyMsgStopSolveAndAnimate:
      StopSolveAndAnimate();
      break;
    case KyMsgDataModelNotice:
      NotifyDialogsOfModel(static_cast<int>(wParam));
      break;
    case KyOutageBlinkingChangedMessage:
      // Every diagram's blink timer starts again with the present interval.
      for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = qobject_cast<TOnelineWidget*>(widget)) view->RestartBlinkTimer();
      break;
    case KyMsgExitProgram:
      // A script's ExitProgram: the window closes once the script has ended.
      if (!exitRequested_) {
        exitRequested_ = true;
        QTimer::singleShot(0, this, [this] { ExitProgram(exitCode_); });
      }
      break;
    default:
      CaseCommandMessage(message, wParam, lParam);
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Status bar

void TKyMainWindow::UpdateStatusBar() {
  TKyStatusState state;
  state.Mode = program_.Modes().Mode();
  const TPowerSystem* ps = GetPowerSystem();
  state.HasCase = ps != nullptr;
  state.AnimationState = solver_ && solver_->Running() ? 1 : 0;
  if (ps) {
    state.ViewMode = ps->GetModelMode();
    state.ViewModeCaption = GetModeCaption(*ps);
    state.UseDCApprox = TPowerSystem::UseDCApprox();
  }
  TimeStepTimes(state);
  state.SecondModelActive = GetCurrentModelIndex() == 1 && GetSecondDataModel() != nullptr;
  state.ClockStyle = TTesEnvironmentOptions::getClockStyle();
  UpdateStatusTexts(state, statusTexts_);
  LayoutStatusPanels();
}

void TKyMainWindow::UpdateTimeStepStatus() {
  TKyStatusState state;
  const TPowerSystem* ps = GetPowerSystem();
  state.HasCase = ps != nullptr;
  state.ClockStyle = TTesEnvironmentOptions::getClockStyle();
  TimeStepTimes(state);
  UpdateTimeStepTexts(state, statusTexts_);
  LayoutStatusPanels();
}

namespace {

// Runs a function when the watched widget is clicked with the left button.
class TClickFilter : public QObject {
 public:
  TClickFilter(QObject* parent, std::function<void()> clicked) : QObject(parent), clicked_(std::move(clicked)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
      return false;
    clicked_();
    return true;
  }

 private:
  std::function<void()> clicked_;
};

}  // namespace

void TKyMainWindow::LayoutStatusPanels() {
  QStatusBar* bar = statusBar();
  const QFontMetrics metrics(bar->font());
  const std::vector<TKyStatusPanel> panels = ::ky::LayoutStatusPanels(
      statusTexts_, bar->width(), [&metrics](std::u16string_view text) {
        return metrics.horizontalAdvance(QString::fromStdU16String(std::u16string(text)));
      });
  // The labels stay while the panels keep their number and kinds (fixed or stretching): an
  // update only changes what differs, so that a running animation does not rebuild them.
  bool same = panels.size() == statusPanels_.size();
  for (std::size_t i = 0; same && i < panels.size(); ++i)
    same = (panels[i].Width < 0) == statusPanels_[i]->property("stretches").toBool();
  if (!same) {
    for (QLabel* label : statusPanels_) {
      bar->removeWidget(label);
      delete label;
    }
    statusPanels_.clear();
    for (const TKyStatusPanel& panel : panels) {
      auto* label = new QLabel(bar);
      label->setProperty("stretches", panel.Width < 0);
      bar->addWidget(label, panel.Width < 0 ? 1 : 0);
      // The "Viewing" panel cycles the present, base and difference case. Later, outside the
      // click: the status bar's refresh may replace the panels.
      label->installEventFilter(new TClickFilter(label, [this, label] {
        if (label->objectName() != QStringLiteral("viewingPanel")) return;
        QMetaObject::invokeMethod(
            this,
            [this] {
              TKyOptionControlHost host = OptionHost();
              ViewingPanelClicked(host);
              UpdateRibbonState(0, true);
            },
            Qt::QueuedConnection);
      }));
      statusPanels_.push_back(label);
    }
  }
  for (std::size_t i = 0; i < panels.size(); ++i) {
    const TKyStatusPanel& panel = panels[i];
    QLabel* label = statusPanels_[i];
    const QString text = Q(panel.Text);
    if (label->text() != text) label->setText(text);
    QString style = panel.Raised ? "QLabel { border: 1px outset palette(mid); padding: 0 3px; font-weight: bold; color: %1; }"
                                 : "QLabel { border: 1px inset palette(mid); padding: 0 3px; }";
    if (panel.Raised) style = style.arg(CssColor(panel.Color));
    if (label->styleSheet() != style) label->setStyleSheet(style);
    label->setProperty("raised", panel.Raised);
    if (panel.Width >= 0 && (label->minimumWidth() != panel.Width || label->maximumWidth() != panel.Width))
      label->setFixedWidth(panel.Width);
    const bool viewing = !panel.Text.empty() && panel.Text == statusTexts_.Text[4];
    label->setObjectName(viewing ? QStringLiteral("viewingPanel") : QString());
  }
}

int TKyMainWindow::ShowHint(const QString& hint, int currentHideTimeout) {
  const TKyHintText split = SplitHintTimeout(hint.toStdU16String());
  const int timeout = HintHideTimeout(split, currentHideTimeout);
  if (ShowHintInStatus(split.Text, statusTexts_)) {
    hintShown_ = true;
    LayoutStatusPanels();
  } else if (hintShown_) {
    hintShown_ = false;
    UpdateStatusBar();
  }
  return timeout;
}

bool TKyMainWindow::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    ShowHint(static_cast<QStatusTipEvent*>(event)->tip(), -1);
    return true;
  }
  // Restored from minimised: a full-screen diagram comes back in front.
  if (event->type() == QEvent::WindowStateChange &&
      (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) && !isMinimized())
    KeepFullScreenOnelinesOnTop(false);
  return TfrmRootDiagNonKyMDIForm::event(event);
}

void TKyMainWindow::resizeEvent(QResizeEvent* event) {
  TfrmRootDiagNonKyMDIForm::resizeEvent(event);
  LayoutStatusPanels();
  // Dialogs maximise into the area the mode gives them.
  KyRootFormShown();
  KeepFullScreenOnelinesOnTop(false);
}

void TKyMainWindow::KeepFullScreenOnelinesOnTop(bool delayed) {
  // The frames of the area front first; a full-screen diagram fills the area.
  const QList<QMdiSubWindow*> stacked = mdi_->subWindowList(QMdiArea::StackingOrder);
  std::vector<QMdiSubWindow*> frames;
  std::vector<TKyZOrderWindow> zOrder;
  for (auto frame = stacked.rbegin(); frame != stacked.rend(); ++frame) {
    if (!(*frame)->isVisible()) continue;
    auto* view = qobject_cast<TOnelineWidget*>((*frame)->widget());
    const auto* diagram = view ? dynamic_cast<const TKyFormGeneric*>(&view->Window()) : nullptr;
    frames.push_back(*frame);
    zOrder.push_back({diagram && diagram->FullScreen, ((*frame)->windowFlags() & Qt::WindowStaysOnTopHint) != 0, 0});
  }
  const TKyFullScreenPass pass = KeepFullScreenDiagramsOnTop(zOrder, delayed, fullScreenTick_, TickCount());
  fullScreenTick_ = pass.Stamp;
  for (std::size_t index : pass.BringToFront) {
    if (log_) AddColoredMessageToLog(u"Forcing the Full Screen Oneline to be on top.", 255, true);
    frames[index]->raise();
  }
}

// ---------------------------------------------------------------------------------------
// Options

void TKyMainWindow::LoadOptions() {
  if (!settings_) return;
  LoadProgramOptions(*settings_, machineSettings_, &program_);
  KyDefaultDrawingValues().LoadFromRegistry(*settings_, machineSettings_, KyRegistryRootKey);
  // A stored floating-windows mode is entered as the command enters it.
  TKyProgramSettings& settings = KyProgramSettings();
  const bool floating = settings.FreeFloatingWindows;
  settings.FreeFloatingWindows = false;
  FreeFloatingWindows = false;
  if (floating) SwitchFloatingWindows();
  LoadShortCuts();
  // The diagrams' hints: the platform's hint font stands in until the user picks one.
  const QFont tip = QToolTip::font();
  THintValues::SetPlatformHintFont(tip.family().toStdString(), tip.pointSize(), 0);
  if (KyHintValues().GetUseSystemHintFont()) KyHintValues().SetUseSystemHintFont(true);
  KyHintValues().ReadFromRegistry(*settings_, machineSettings_, KyRegistryRootKey);
  log_->LogBox()->Log().SetShowTimeStamps(KyProgramSettings().MessageLogTimeStamps);
  ApplyLoadedRibbonSettings();
  ResetToolbarLayout();
}

namespace {

// The explorers work on the process's explorer settings; the options store keeps them.
void MainWindowRibbonLoadExplorerSettings(const TKyProgramSettings& stored) {
  TKyExplorerSettings& settings = KyExplorerSettings();
  settings.HideExplorePane = stored.ExplorerHideExplorePane;
  settings.HideFieldsPane = stored.ExplorerHideFieldsPane;
  settings.FieldsPaneLocation = stored.ExplorerFieldsPaneLocation;
  settings.WidthExplorePane = stored.ExplorerWidthExplorePane;
  settings.WidthFieldsPane = stored.ExplorerWidthFieldsPane;
  settings.RecentNumber = stored.ExplorerRecentNumber;
  settings.ShowNumberOfObjects = stored.ExplorerShowNumberOfObjects;
}

void MainWindowRibbonStoreExplorerSettings(TKyProgramSettings& stored) {
  const TKyExplorerSettings& settings = KyExplorerSettings();
  stored.ExplorerHideExplorePane = settings.HideExplorePane;
  stored.ExplorerHideFieldsPane = settings.HideFieldsPane;
  stored.ExplorerFieldsPaneLocation = static_cast<std::uint8_t>(settings.FieldsPaneLocation);
  stored.ExplorerWidthExplorePane = settings.WidthExplorePane;
  stored.ExplorerWidthFieldsPane = settings.WidthFieldsPane;
  stored.ExplorerRecentNumber = settings.RecentNumber;
  stored.ExplorerShowNumberOfObjects = settings.ShowNumberOfObjects;
}

}  // namespace

void TKyMainWindow::ApplyLoadedRibbonSettings() {
  TKyProgramSettings& s = KyProgramSettings();
  MainWindowRibbonLoadExplorerSettings(s);
  if (s.HasRibbonColor) ApplyRibbonColor(s.RibbonColor);
  if (s.HasShowLegacyMenus) SetLegacyMenusShown(s.ShowLegacyMenus);
  if (s.HasRibbonGroupsShown) ribbon_->SetGroupsShown(s.RibbonGroupsShown);
  if (s.HasQuickAccessPosition) ribbon_->SetQuickAccessBelow(s.QuickAccessBelowRibbon);
  // Names the ribbon no longer has are skipped.
  if (s.HasQuickAccessButtons) ribbon_->SetQuickAccessCommands(s.QuickAccessButtons);
}

void TKyMainWindow::SaveOptions() {
  if (!settings_) return;
  TKyProgramSettings& s = KyProgramSettings();
  s.MessageLogTimeStamps = log_->LogBox()->Log().ShowTimeStamps();
  s.RibbonColor = ribbonColor_;
  MainWindowRibbonStoreExplorerSettings(s);
  s.ShowLegacyMenus = ribbonModel_.TabVisible("dxRibTabLegacyMenus");
  s.RibbonGroupsShown = ribbon_->GroupsShown();
  s.QuickAccessBelowRibbon = ribbon_->QuickAccessBelow();
  s.QuickAccessButtons = ribbon_->QuickAccessCommands();
  const TKyRegistryUpdate update(*settings_);
  SaveProgramOptions(*settings_, &program_);
  KyDefaultDrawingValues().SaveToRegistry(*settings_, KyRegistryRootKey);
  KyShortCuts().Save(*settings_);
  KyHintValues().WriteToRegistry(*settings_, KyRegistryRootKey);
}

void TKyMainWindow::ApplyRibbonColor(int index) {
  // Three schemes; an index beyond them is the first.
  ribbonColor_ = index >= 0 && index < 3 ? index : 0;
  static const char* const kSchemes[] = {"", "QWidget#ribbon { background: #e4e6ea; }",
                                         "QWidget#ribbon { background: #3a3d41; color: #f0f0f0; }"};
  ribbon_->setStyleSheet(kSchemes[ribbonColor_]);
  // The explorers' bars and panes follow the scheme.
  SetAllExplorersStyle();
}

void TKyMainWindow::SetLegacyMenusShown(bool shown) {
  KyProgramSettings().ShowLegacyMenus = shown;
  ribbonModel_.SetTabVisible("dxRibTabLegacyMenus", shown);
  ribbonModel_.SetItemIndex("dxBarComboLegacyMenuVisible", shown ? 1 : 0);
  ribbon_->Sync();
  if (shown) ribbon_->SetActiveTab("dxRibTabLegacyMenus");
}

void TKyMainWindow::ResetToolbarLayout() {
  // The bars the user may close go; the time-step, run-mode and zoom bars come back.
  for (const char* bar : {"dxBarProgram", "dxBarTimeStepSimulation"}) ribbonModel_.SetBarVisible(bar, false);
  for (const char* bar : {"dxBarTimeStepSimulation", "dxBarRunMode", "dxBarZoom"}) ribbonModel_.SetBarVisible(bar, true);
  ribbon_->Sync();
}

// ---------------------------------------------------------------------------------------
// Case information

namespace {
constexpr int kMainWindowRibbonAdvancedFiltersNode = 61;
}  // namespace

void TKyMainWindow::InstallExplorerWindows() {
  // The listing window of a node: the economics displays by their own forms, any other node
  // of a record type as the model's records of that type in a grid window.
  SetExplorerWindowMaker([this](std::string_view windowClass, void* owner, TKyGenericDataModel* model, void* window,
                                TGUINodeObject* node) -> void* {
    auto* parent = static_cast<QWidget*>(owner ? owner : this);
    // The display objects of a diagram window.
    if (windowClass == "TDisplayObjectSimpleGridForm") return NewDisplayObjectGridForm(parent, node, static_cast<TNWin*>(window));
    // The display-option records, screen layers and filters of a diagram window.
    if (auto* diagram = static_cast<TNWin*>(window)) {
      if (windowClass == "TKyFormRelatedObjectGridForm")
        return node && node->ObjectClass ? new TKyFormRelatedObjectGridForm(parent, Q(node->GetText()), *node->ObjectClass,
                                                                             diagram->GetDisplayModel())
                                         : nullptr;
      if (windowClass == "TfrmScreenLayers") return CreateScreenLayersForm(parent, *diagram);
      if (windowClass == "TKyFilterListGridForm" && !model) model = diagram->GetCaseModel();
    }
    // Every filter list node opens the case's filter list window (the Advanced Filters node's).
    if (windowClass == "TKyFilterListGridForm") {
      const TKyCaseInfoDisplay* filters = FindCaseInfoDisplay(kMainWindowRibbonAdvancedFiltersNode);
      return model && filters && filters->Create ? filters->Create(parent, model, window, node) : nullptr;
    }
    if (!node || !model) return nullptr;
    if (auto* ps = dynamic_cast<TPowerSystem*>(model))
      for (const TKyExplorerEntry& entry : KyEconomicsExplorerEntries())
        if (entry.Id == node->NodeID && !entry.FormClass.empty()) return KyOpenEconomicsExplorerEntry(parent, *ps, entry.Id);
    // A node with a record window of its own opens it, as the Case Information menu does.
    if (const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(node->NodeID); display && display->Create)
      return display->Create(parent, model, window, node);
    if (!node->ObjectClass) return nullptr;
    // Any other node is a grid type of its own, with a layout of its own: a grid that
    // borrowed the layout of its record class's window would rewrite that window's columns.
    auto grid = std::make_unique<TKyDataModelStringGrid>(64, KyListingLayout(node->NodeID, node->ObjectClass),
                                                         node->ObjectClass, nullptr, model);
    grid->AfterConstruction();
    auto* form = new TKyStringGridContainerForm(parent, std::move(grid), Q(node->GetText()));
    return form;
  });
}

QWidget* TKyMainWindow::OpenCaseInfoDisplay(int nodeID) {
  const TKyCurrentDataModel current = GetCurrentDataModel(false);
  if (!current.Model || nodeID < 0 || nodeID >= KyNodeIDCount) return nullptr;
  TGUINodeObject* node = FindExplorerNode(static_cast<std::uint8_t>(nodeID));
  // A record window of its own comes before the explorer's generic listing.
  const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(nodeID);
  QWidget* form = nullptr;
  if (display && display->Create)
    form = static_cast<QWidget*>(display->Create(this, current.Model, nullptr, node));
  else if (node && node->OpenProc)
    form = static_cast<QWidget*>(node->OpenProc(this, current.Model, nullptr, node));
  if (!form) return nullptr;
  form->setAttribute(Qt::WA_DeleteOnClose, true);
  PlaceInWorkArea(form);
  form->show();
  KeepOpenedWindowInView(form);
  form->raise();
  form->activateWindow();
  UpdateRibbonState(0, false);
  return form;
}

void TKyMainWindow::PlaceInWorkArea(QWidget* form) {
  if (!form) return;
  auto* root = qobject_cast<TRootDialogNonKyForm*>(form);
  QWidget* placed = form;
  if (root) {
    PlaceFormInContainer(root);
    placed = root->PlacementWidget();
  } else if (!FloatingWindows() && form->isWindow()) {
    // A window of its own kind: the frame goes with it.
    QMdiSubWindow* frame = mdi_->addSubWindow(form);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(form, &QObject::destroyed, frame, &QObject::deleteLater);
    placed = frame;
  }
  const TRootDialogNonKyFormDefaultStyle* style =
      root ? FormDefaultStyles().Find(root->FormClassName()) : nullptr;
  if (style && style->HasPlacement) return;  // shown where it was last
  if (qobject_cast<QMdiSubWindow*>(placed)) {
    const QSize area = mdi_->viewport()->size();
    placed->resize(std::max(320, area.width() * 9 / 10), std::max(200, area.height() * 9 / 10));
  } else if (placed->isWindow() && FloatingWindows()) {
    // The collapsed main window has no client area: nine tenths of the room below its ribbon,
    // as a frame of the area gets nine tenths of the area.
    const QSize room = WindowWorkArea().size();
    if (placed->windowState() == Qt::WindowNoState)
      placed->resize(std::max(320, room.width() * 9 / 10), std::max(200, room.height() * 9 / 10));
  } else {
    FitFormToClient(placed, 0.9, 0.9);
  }
}

// ---------------------------------------------------------------------------------------
// Windows

void TKyMainWindow::TileWindows(bool vertically) {
  if (!vertically) {
    mdi_->tileSubWindows();
    return;
  }
  // Side by side, each the full height.
  const QList<QMdiSubWindow*> frames = mdi_->subWindowList();
  if (frames.isEmpty()) return;
  const int width = mdi_->viewport()->width() / static_cast<int>(frames.size());
  int x = 0;
  for (QMdiSubWindow* frame : frames) {
    frame->showNormal();
    frame->setGeometry(x, 0, width, mdi_->viewport()->height());
    x += width;
  }
}

void TKyMainWindow::CascadeWindows() {
  mdi_->cascadeSubWindows();
  // Many windows make the steps' sizes small: none goes below a size a user can work with
  // (the windows then overlap further, each still inside the area).
  const QSize area = mdi_->viewport()->size();
  for (QMdiSubWindow* frame : mdi_->subWindowList()) {
    if (frame->isMinimized() || frame->isMaximized() || !frame->isVisible()) continue;
    const QRect g = frame->geometry();
    const TKyWindowBox fitted = FitWindowBox({g.left(), g.top(), g.width(), g.height()}, {0, 0, area.width(), area.height()});
    frame->setGeometry(fitted.Left, fitted.Top, fitted.Width, fitted.Height);
  }
}

namespace {

// A window of the program in screen order: what is shown (a top-level window or a frame of
// the main window's area), the form inside it and its caption.
struct TScreenWindow {
  QWidget* Shown = nullptr;
  QWidget* Form = nullptr;
  QString Caption;
};

// The top-level windows, then those of the main window's area front first.
std::vector<TScreenWindow> ScreenWindows(QMdiArea* area) {
  std::vector<TScreenWindow> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) windows.push_back({widget, widget, widget->windowTitle()});
  const QList<QMdiSubWindow*> frames = area->subWindowList(QMdiArea::StackingOrder);
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
    if (QWidget* form = (*frame)->widget())
      windows.push_back({*frame, form, form->windowTitle().isEmpty() ? (*frame)->windowTitle() : form->windowTitle()});
  return windows;
}

bool IsDiagramWindow(const QWidget& form) {
  return qobject_cast<const TOnelineWidget*>(&form) != nullptr ||
         (form.isWindow() && form.findChild<TOnelineWidget*>(QString(), Qt::FindDirectChildrenOnly) != nullptr);
}

std::vector<TKyWindowInfo> ScreenWindowInfos(const std::vector<TScreenWindow>& windows, const QWidget* main,
                                             const QWidget* log, const QMdiArea* area) {
  std::vector<TKyWindowInfo> infos;
  for (const TScreenWindow& window : windows) {
    QWidget* widget = window.Form;
    TKyWindowInfo info;
    info.Caption = window.Caption.toStdU16String();
    info.IsMainWindow = widget == main;
    info.IsDiagram = widget != main && IsDiagramWindow(*widget);
    // Every child window of the work area is listed, whatever kind of window it is.
    info.IsDialog = qobject_cast<TRootDialogNonKyForm*>(widget) != nullptr || qobject_cast<QMdiSubWindow*>(window.Shown);
    info.Visible = widget->isVisible();
    QWidget* parent = widget->parentWidget();
    info.ParentIsMainOrNone = !parent || parent == main || parent == area->viewport() || qobject_cast<QMdiSubWindow*>(parent);
    info.IsStayOnTopLog = widget == log && (log->windowFlags() & Qt::WindowStaysOnTopHint);
    infos.push_back(std::move(info));
  }
  return infos;
}

}  // namespace

std::vector<QString> ToQStrings(const std::vector<std::u16string>& texts) {
  std::vector<QString> shown;
  for (const std::u16string& text : texts) shown.push_back(Q(text));
  return shown;
}

std::vector<QString> TKyMainWindow::OpenWindowCaptionsNow() const {
  return ToQStrings(OpenWindowCaptions(ScreenWindowInfos(ScreenWindows(mdi_), this, log_, mdi_)));
}

std::vector<QString> TKyMainWindow::OpenOnelineCaptionsNow() const {
  return ToQStrings(OpenOnelineCaptions(ScreenWindowInfos(ScreenWindows(mdi_), this, log_, mdi_)));
}

void TKyMainWindow::ShowScreenWindow(QWidget& shown) {
  if (shown.isMinimized()) shown.showNormal();
  if (auto* frame = qobject_cast<QMdiSubWindow*>(&shown)) {
    frame->show();
    mdi_->setActiveSubWindow(frame);
    return;
  }
  shown.show();
  shown.raise();
  shown.activateWindow();
}

namespace {

// The generic diagram a window of the screen list shows; null for other windows.
TKyFormGeneric* GenericDiagramOf(QWidget* form) {
  auto* view = qobject_cast<TOnelineWidget*>(form);
  if (!view && form) view = form->findChild<TOnelineWidget*>(QString(), Qt::FindDirectChildrenOnly);
  return view ? dynamic_cast<TKyFormGeneric*>(&view->Window()) : nullptr;
}

// A window of its own: not a menu, tool tip or other pop-up.
bool IsFormWindow(const QWidget& widget) {
  const Qt::WindowType type = widget.windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

}  // namespace

void TKyMainWindow::NoteWindowActivated(QWidget* shown) {
  if (!shown) return;
  std::erase_if(activationOrder_, [shown](const QPointer<QWidget>& w) { return !w || w == shown; });
  activationOrder_.insert(activationOrder_.begin(), shown);
}

void TKyMainWindow::CycleWindows() {
  // The window with the focus is in front (in the main window, its active window of the area).
  if (QWidget* active = QApplication::activeWindow()) {
    QMdiSubWindow* frame = active == this ? mdi_->activeSubWindow() : nullptr;
    NoteWindowActivated(frame ? static_cast<QWidget*>(frame) : active);
  }
  // The windows brought up last first, then the others in screen order.
  std::vector<TScreenWindow> all = ScreenWindows(mdi_);
  std::erase_if(all, [](const TScreenWindow& w) { return w.Shown->isWindow() && !IsFormWindow(*w.Shown); });
  std::vector<TScreenWindow> order;
  for (const QPointer<QWidget>& shown : activationOrder_) {
    const auto found = std::find_if(all.begin(), all.end(), [&](const TScreenWindow& w) { return w.Shown == shown; });
    if (found == all.end()) continue;
    order.push_back(*found);
    all.erase(found);
  }
  order.insert(order.end(), all.begin(), all.end());
  std::vector<TKyWindowInfo> zOrder;
  for (const TScreenWindow& window : order) {
    TKyWindowInfo info;
    info.IsMainWindow = window.Form == this;
    info.Visible = window.Shown->isVisible() && !window.Shown->isMinimized();
    zOrder.push_back(info);
  }
  const std::optional<std::size_t> target = CtrlTabTarget(zOrder);
  if (!target) return;
  TKyFormGeneric* front = GenericDiagramOf(order.front().Form);
  const bool fullScreenCycle = front && front->FullScreen;
  if (fullScreenCycle) front->SetFullScreen(false);
  QWidget& shown = *order[*target].Shown;
  TKyFormGeneric* next = GenericDiagramOf(order[*target].Form);
  if (fullScreenCycle && next) {
    next->SetFullScreen(true);
    ShowScreenWindow(shown);
  } else {
    ShowScreenWindow(shown);
    if (QWidget* form = order[*target].Form) form->setFocus(Qt::TabFocusReason);
  }
  NoteWindowActivated(&shown);
}

void TKyMainWindow::ShowWindowByCaption(const QString& caption) {
  const std::vector<TScreenWindow> windows = ScreenWindows(mdi_);
  std::vector<TKyWindowInfo> infos;
  for (const TScreenWindow& window : windows) infos.push_back({window.Caption.toStdU16String()});
  const std::optional<std::size_t> found = FindWindowByCaption(infos, caption.toStdU16String());
  if (found) ShowScreenWindow(*windows[*found].Shown);
}

void TKyMainWindow::SwapOnelines() {
  const std::vector<TScreenWindow> windows = ScreenWindows(mdi_);
  const std::optional<std::size_t> found = SwapOnelinesTarget(ScreenWindowInfos(windows, this, log_, mdi_));
  if (found) ShowScreenWindow(*windows[*found].Shown);
}

bool TKyMainWindow::FloatingWindows() const { return KyProgramSettings().FreeFloatingWindows; }

void TKyMainWindow::LimitHeightToRibbon(bool restoreMaximised) {
  setMaximumHeight(QWIDGETSIZE_MAX);
  if (!FloatingWindows()) return;
  const bool wasMaximised = restoreMaximised && isMaximized();
  if (wasMaximised) showNormal();
  // The ribbon, the docked bars and the status bar, without a client area.
  const int strip = GetClientMarginTop() + GetClientMarginBottom();
  mdi_->setMinimumHeight(0);
  resize(width(), strip);
  setMaximumHeight(strip);
  if (!wasMaximised) return;
  showMaximized();
  // A platform that maximises beyond the height limit gets the strip the screen's width.
  if (frameGeometry().height() > strip + (frameGeometry().height() - height()) && screen()) {
    const QRect work = screen()->availableGeometry();
    showNormal();
    setGeometry(work.left() + geometry().left() - frameGeometry().left(),
                work.top() + geometry().top() - frameGeometry().top(),
                work.width() - (frameGeometry().width() - width()), strip);
  }
}

void TKyMainWindow::SwitchFloatingWindows() {
  const int rememberedClientHeight = GetClientHeight();
  // The onelines that show their whole drawing now.
  std::set<const TKyForm*> wholeDrawingShown;
  if (const TKyCaseOnelineHost* onelines = CaseOnelineHostOf(*this))
    for (const TKyForm* form : onelines->Forms())
      if (form->ShowsWholeDrawing()) wholeDrawingShown.insert(form);
  TKyProgramSettings& settings = KyProgramSettings();
  settings.FreeFloatingWindows = !settings.FreeFloatingWindows;
  const bool entering = settings.FreeFloatingWindows;
  FreeFloatingWindows = entering;  // what the form bases go by
  if (entering) {
    maximisedBeforeFloating_ = isMaximized();
    boundsBeforeFloating_ = isVisible() ? (isMaximized() ? normalGeometry() : geometry()) : QRect();
    delete welcome_.data();
    // The onelines leave the area before it collapses.
    TKyCaseOnelineHost* onelines = CaseOnelineHostOf(*this);
    if (onelines) onelines->SetFloating(true);
    LimitHeightToRibbon(true);
    // Where the area was, the strip may now be: the onelines stay below it.
    if (onelines)
      for (const QPointer<QWidget>& frame : onelines->Frames())
        if (frame) KeepOpenedWindowInView(frame.data());
  } else {
    setMaximumHeight(QWIDGETSIZE_MAX);
    if (isMaximized()) {
      showNormal();
      showMaximized();
    } else if (maximisedBeforeFloating_) {
      // A platform that maximises beyond the height limit left the strip a normal window: it
      // is maximised again, its normal bounds as they were before.
      if (boundsBeforeFloating_.isValid()) setGeometry(boundsBeforeFloating_);
      showMaximized();
    } else if (boundsBeforeFloating_.isValid()) {
      // The height it had; where the strip was moved to and how wide it was made stay.
      resize(width(), boundsBeforeFloating_.height());
    } else if (const QScreen* screen = this->screen()) {
      resize(width(), screen->geometry().height() / 2 + GetClientMarginTop() + GetClientMarginBottom());
    }
    maximisedBeforeFloating_ = false;
    boundsBeforeFloating_ = QRect();
  }
  TKyMainWindowGeometry main;
  main.Window = {frameGeometry().left(), frameGeometry().top(), frameGeometry().width(), frameGeometry().height()};
  main.ClientWidth = mdi_->viewport()->width();
  main.ClientHeight = mdi_->viewport()->height();
  const QPoint corner = mdi_->viewport()->mapToGlobal(QPoint(0, 0));
  main.ClientLeft = corner.x();
  main.ClientTop = corner.y();
  // Every dialog of the program other than the main window and the message log.
  std::vector<QPointer<TRootDialogNonKyForm>> forms;
  for (const TScreenWindow& window : ScreenWindows(mdi_))
    if (auto* form = qobject_cast<TRootDialogNonKyForm*>(window.Form); form && window.Form != this && form->TakesPartInWindowModes())
      forms.emplace_back(form);
  for (const QPointer<TRootDialogNonKyForm>& form : forms) {
    if (!form) continue;
    TKyDialogGeometry dialog;
    dialog.InMainBefore = form->IsInContainer();
    QWidget* placed = form->PlacementWidget();
    dialog.Maximized = placed->isMaximized();
    if (placed->isMaximized() || placed->isMinimized()) placed->showNormal();
    const QRect g = placed->geometry();
    dialog.Bounds = {g.left(), g.top(), g.width(), g.height()};
    // A window of the work area goes back into it when windows stop floating.
    if (entering) {
      form->setProperty(KyInAreaOutsideFloating, dialog.InMainBefore || form->property(KyInAreaOutsideFloating).toBool());
      SetFormWindowMode(form, KyWindowModeFloating, false);
    } else if (form->property(KyInAreaOutsideFloating).toBool()) {
      SetFormWindowMode(form, KyWindowModeInContainer, false);
    } else {
      form->RestoreParentAndStyle();
    }
    dialog.InMainAfter = form->IsInContainer();
    const TKyRect target = FloatingSwitchBounds(main, rememberedClientHeight, dialog, entering);
    form->PlacementWidget()->setGeometry(target.Left, target.Top, target.Width, target.Height);
  }
  if (!entering)
    if (TKyCaseOnelineHost* onelines = CaseOnelineHostOf(*this)) onelines->SetFloating(false);
  SetUpRibbon();
  if (!entering && welcome_) {
    welcome_->setParent(mdi_->viewport());
    welcome_->move(GetClientMarginLeft() + 20, 20);
    welcome_->show();
  }
  // The diagrams as they were: the run's windows laid out again in the room the mode gives
  // them, every other oneline kept in view, its whole drawing in its view when it was before
  // (a mode stored in the settings is entered before the window shows: nothing to keep yet).
  if (!isVisible()) return;
  if (QLayout* own = layout()) own->activate();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (TKyCaseOnelineHost* onelines = CaseOnelineHostOf(*this)) {
    for (TKyForm* form : onelines->Forms()) {
      QMdiSubWindow* frame = onelines->FrameOf(*form);
      if (!frame) continue;
      KeepOpenedWindowInView(frame);
      if (wholeDrawingShown.count(form) != 0 && !form->ShowsWholeDrawing()) form->ZoomToFit();
    }
  }
  ArrangeRunWindows();
}

// The contingency analysis window keeps one window per case caption.
TfrmContingencyAnalysis* TKyMainWindow::OpenContingencyAnalysis() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return nullptr;
  TfrmContingencyAnalysis* form = ShowContingencyAnalysisForm(this, ps, KyProgramSettings().ContingencySetReferenceCase);
  // The window's Miscellaneous page sets the program's reference-case mode.
  if (form && !form->property("kyReferenceModeLinked").toBool()) {
    form->setProperty("kyReferenceModeLinked", true);
    connect(form, &TfrmContingencyAnalysis::ReferenceModeChanged, this,
            [](int mode) { KyProgramSettings().ContingencySetReferenceCase = mode; });
  }
  ShowCaseToolWindow(form);
  return form;
}

void TKyMainWindow::ShowContingencyViolationsOf(TKyObject& element) {
  TfrmContingencyAnalysis* form = OpenContingencyAnalysis();
  if (!form) return;
  // A minimised window comes back; one behind others comes to the front.
  auto* child = qobject_cast<QMdiSubWindow*>(form->parentWidget());
  QWidget* frame = child ? static_cast<QWidget*>(child) : form;
  if (frame->isMinimized()) {
    frame->showNormal();
  } else {
    frame->raise();
    frame->activateWindow();
  }
  form->ShowRelated(nullptr, &element);
}

}  // namespace ky
