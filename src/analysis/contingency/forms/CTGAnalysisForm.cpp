// The contingency analysis window (see CTGAnalysisForm.h).
#include "analysis/contingency/forms/CTGAnalysisForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "analysis/atc/ViolationSensitivities.h"
#include "analysis/contingency/CTGCompareLists.h"
#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/CTGListCommands.h"
#include "analysis/contingency/CTGListMaintenance.h"
#include "analysis/contingency/CTGTextFile.h"
#include "analysis/contingency/ContingencyRun.h"
#include "analysis/contingency/forms/AutoInsertCTGsDialog.h"
#include "analysis/contingency/forms/CTGCompareListsDialog.h"
#include "analysis/contingency/forms/CTGElementListWindow.h"
#include "analysis/contingency/forms/CTGOptionPagesPanel.h"
#include "analysis/contingency/forms/CTGViolCompareForm.h"
#include "analysis/contingency/CTGViolCompareGrids.h"
#include "case/contingency/LimitViol.h"
#include "network/ContingencyObjectViolList.h"
#include "analysis/contingency/forms/CTGViolationMatricesWindow.h"
#include "analysis/contingency/forms/CTGWhatOccurredForm.h"
#include "case/PowerSystem.h"
#include "ui/forms/CircularListBox.h"
#include "ui/forms/SplitterShares.h"
#include "case/forms/CTGProgress.h"
#include "foundation/KyEvent.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/GovernorPowerFlow.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/ViolationGrids.h"
#include "grids/forms/KyStringGridView.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "objects/KyCaseInUse.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The section name passed with each key to GetBmcText and GetMsgText in this window.
constexpr const char* kSection = "CtgAnFrm";
// The items of the combined tables menu that open windows (the tables' items carry their kind).
constexpr int kCTGAnalysisFormWhatOccurredItem = -1;
// Both item codes are negative so that they cannot collide with the table kinds 0 to 2, which the
// same menu items' data holds. UpdateOtherMenu reads them back to decide which items are enabled.
constexpr int kCTGAnalysisFormMatricesItem = -2;
// The main pages in their order.
constexpr const char* kPageCaptions[] = {"Contingencies", "Options", "Summary"};
// The order is shared with UpdateSummary, which fills the labels from an array in the same order
// and reads label 5, "End Time", back. Moving a caption means changing both places there.
constexpr const char* kSummaryCaptions[] = {"Total # of contingencies", "# Processed", "# Unsolvable", "# Violations",
                                            "Start Time", "End Time", "Total Run Time", "Avg. Time per Ctg"};

// Builds a grid in two steps: AfterConstruction runs once the constructor has finished, on the
// complete object. Making a grid with make_unique alone would leave out the second step.
template <class TGrid, class... TArgs>
std::unique_ptr<TGrid> MakeGrid(TArgs&&... args) {
  auto grid = std::make_unique<TGrid>(std::forward<TArgs>(args)...);
  grid->AfterConstruction();
  return grid;
}

// An empty caption keeps the text that the button already has, so a view may change visibility and
// enabling alone.
void SetButton(QPushButton* button, const TCTGButtonView& view) {
  button->setVisible(view.Visible);
  button->setEnabled(view.Enabled);
  if (!view.Caption.empty()) button->setText(Q(view.Caption));
}

// "Contingency Analysis Set Reference Case Dialog".
std::optional<std::pair<int, bool>> AskReferenceCase(QWidget* owner, int mode) {
  QDialog dialog(owner);
  dialog.setWindowTitle(QStringLiteral("Contingency Analysis Set Reference Case Dialog"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* group = new QGroupBox(QStringLiteral("When the Contingency Analysis (CA) Form is Opened either"), &dialog);
  auto* groupLayout = new QVBoxLayout(group);
  QRadioButton* items[2] = {
      new QRadioButton(QStringLiteral("Set the contingency analysis reference power flow case to the current case"),
                       group),
      new QRadioButton(QStringLiteral("Keep the existing contingency analysis reference case"), group)};
  for (QRadioButton* item : items) groupLayout->addWidget(item);
  // The mode is mapped to an index into the two items, so the result has to be 0 or 1.
  items[CTGReferenceDialogItem(mode)]->setChecked(true);
  layout->addWidget(group);
  auto* always = new QCheckBox(
      QStringLiteral("Always do this action when the CA Form is opened; do not show this dialog again"), &dialog);
  layout->addWidget(always);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // Cancel gives no answer, and ShowContingencyAnalysisForm then leaves the mode as it was and
  // still opens the window.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The first value is the chosen item: 0 sets the reference to the current case, 1 keeps the
  // existing one. Choosing the second item with the box checked gives {1, true}, which
  // CTGReferenceModeAfterDialog turns into a mode.
  return std::make_pair(items[0]->isChecked() ? 0 : 1, always->isChecked());
}

// Case data changes arrive on pool threads; the window follows them on the main thread.
class TCTGFormResponder : public IKyEventResponder {
 public:
  explicit TCTGFormResponder(TfrmContingencyAnalysis* form) : form_(form) {}
  // Events of other types and kinds are dropped. The queued call returns at once and runs later in
  // the thread the form lives in, because Qt widgets may be touched only there.
  void HandleEvent(const std::shared_ptr<IKyEvent>& event) override {
    const auto* change = dynamic_cast<const IKyPSChangeEvent*>(event.get());
    if (!change || change->GetKind() != TKyPSChangeEvent::kCaseDataChanged) return;
    QPointer<TfrmContingencyAnalysis> form = form_;
    if (form)
      QMetaObject::invokeMethod(form, [form] {
        // The form may have been closed and deleted between the posting of the call and its
        // execution, so the pointer is tested again here.
        if (form) form->CaseDataChanged();
      }, Qt::QueuedConnection);
  }

 private:
  // Does not own the form; it becomes null by itself when the form is destroyed.
  QPointer<TfrmContingencyAnalysis> form_;
};

}  // namespace

// Hands out a reference to the stored function, so a caller can put another one with the same
// signature in place of the dialog. ShowContingencyAnalysisForm asks through it.
TCTGReferenceQuestion& CTGReferenceQuestion() {
  static TCTGReferenceQuestion question = AskReferenceCase;
  return question;
}

// Builds all pages, buttons and menus first, then connects them, then loads the data. ReloadForm
// touches the option panel, the grids, the summary labels and the run buttons, so it has to come
// after all of them exist.
TfrmContingencyAnalysis::TfrmContingencyAnalysis(QWidget* owner, TPowerSystem& ps, int referenceMode)
    : QWidget(owner), ps_(ps), referenceMode_(referenceMode) {
  // Makes this a top-level window even though it has an owner; ShowContingencyAnalysisForm finds
  // an open one among the application's top-level widgets.
  setWindowFlag(Qt::Window, true);
  // The caption is also the key by which ShowContingencyAnalysisForm recognizes the window of a
  // case, so both must build it with the same function.
  setWindowTitle(Q(CTGAnalysisFormCaption(ps.GetModelName())));
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  layout->addWidget(pages_, 1);
  // The order of these three calls fixes the tab indexes 0, 1 and 2, and the element browser added
  // after them gets 3. CurrentPage and the setCurrentIndex calls rely on these numbers.
  BuildListPage();
  BuildOptionsPage();
  BuildSummaryPage();
  // The violation browser by element.
  violCompare_ = new TfrmCTGViolCompare(pages_, ps);
  pages_->addTab(violCompare_, QStringLiteral("Lines, Buses, Interfaces"));
  connect(violCompare_, &TfrmCTGViolCompare::ShowOtherViolations, this, [this] { ShowOtherViolations(); });
  connect(violCompare_, &TfrmCTGViolCompare::CombinedTables, this,
          [this] { PopUpCombinedTables(violCompare_->CombinedTablesButton()); });
  // The browser has already changed its own state when it reports the toggle, so false keeps
  // SetDefinitionsShown from telling it again.
  connect(violCompare_, &TfrmCTGViolCompare::DefinitionsToggled, this,
          [this](bool shown) { SetDefinitionsShown(shown, false); });

  // The button row, and the status line ending left of the refresh check box.
  auto* buttons = new QHBoxLayout();
  btnOne_ = new QPushButton(this);
  btnTwo_ = new QPushButton(this);
  btnOther_ = new QPushButton(Q(CTGFormText("KYS_Cap_Other")), this);
  btnSave_ = new QPushButton(Q(CTGFormText("KYS_Cap_Save")), this);
  btnControlRun_ = new QPushButton(Q(CTGFormText("KYS_Cap_StartRun")), this);
  btnClose_ = new QPushButton(QStringLiteral("Close"), this);
  for (QPushButton* button : {btnOne_, btnTwo_, btnOther_, btnSave_, btnControlRun_}) buttons->addWidget(button);
  buttons->addStretch(1);
  // Abort sits in a panel of its own, which UpdateRunControls shows or hides as a whole.
  abortPanel_ = new QWidget(this);
  auto* abortLayout = new QHBoxLayout(abortPanel_);
  abortLayout->setContentsMargins(0, 0, 0, 0);
  auto* abort = new QPushButton(Q(CTGFormText("KYS_Cap_Abort")), abortPanel_);
  abortLayout->addWidget(abort);
  buttons->addWidget(abortPanel_);
  buttons->addWidget(btnClose_);
  layout->addLayout(buttons);
  auto* statusRow = new QHBoxLayout();
  status_ = new QLabel(this);
  status_->setMinimumWidth(200);
  statusRow->addWidget(status_, 1);
  statusRow->addSpacing(10);
  refreshDisplays_ = new QCheckBox(QStringLiteral("Refresh Displays After Each Contingency"), this);
  refreshDisplays_->setChecked(CTGRefreshDisplaysAfterEach());
  statusRow->addWidget(refreshDisplays_);
  layout->addLayout(statusRow);

  otherMenu_ = new QMenu(this);
  menuViolationMatrices_ =
      otherMenu_->addAction(Q(GetBmcText(kSection, "KYS_BMC_ViolationMatrices")), this, [this] { ShowViolationMatrices(); });
  otherMenu_->addAction(Q(GetBmcText(kSection, "KYS_BMC_CompareLists")), this, [this] { CompareContingencyLists(); });
  otherMenu_->addAction(Q(GetBmcText(kSection, "KYS_BMC_ElementDefinitions")), this, [this] {
    // No pointer to the window is kept: it is modeless, deletes itself when closed, and several
    // may be open at once.
    auto* window = new TCTGele(this, ps_);
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->show();
  });
  menuWhatOccurred_ = otherMenu_->addAction(QStringLiteral("What Actually Occurred?..."), this, [this] { ShowWhatOccurred(); });
  otherMenu_->addSeparator();
  // Adds an item and returns its action, so that the items kept in members can be enabled or
  // disabled by UpdateOtherMenu before the menu opens.
  const auto other = [this](const char* caption, std::function<void()> command) {
    return otherMenu_->addAction(QString::fromUtf8(caption), this, std::move(command));
  };
  menuDeleteAll_ = other("Delete All Contingencies", [this] {
    // The lists are refreshed only if the command reports that it did its work. False empties the
    // summary and the message log as well.
    if (DeleteAllContingenciesAsked(ps_)) RefreshLists(false);
  });
  menuClearResults_ = other("Clear All Contingency Results", [this] {
    if (ClearAllContingencyResultsAsked(ps_)) RefreshLists(true);
  });
  menuSetReference_ = other("Set As Reference", [this] { SetContingencyReferenceAsked(ps_); });
  menuRestoreReference_ = other("Restore Reference", [this] { RestoreContingencyReferenceShown(ps_); });
  menuFilterResults_ = other("Filter Results using Limit Monitoring Settings", [this] {
    FilterContingencyResultsByLimitMonitoring(ps_);
    RefreshLists(true);
  });
  menuReport_ = other("Produce Report...", [this] { ProduceReport(); });
  menuFillComments_ = other("Auto-fill blank contingency element comments", [this] {
    FillBlankContingencyComments(ps_);
    RefreshLists(true);
  });
  other("Calculate OTDFs using existing PTDFs", [this] { CalculateViolationOTDFs(); });
  other("Filter Out Violations Using OTDFs", [this] {
    // A negative answer leaves the lists alone; zero already counts as done and refreshes them.
    if (FilterViolationsByOTDFAsked(ps_) >= 0) RefreshLists(true);
  });
  // The legacy tables of the whole list, for the clipboard and as a sheet of a spreadsheet
  // workbook.
  combinedMenu_ = otherMenu_->addMenu(QStringLiteral("Combined Tables"));
  // The windows of the whole list come first, as on the violations page's button.
  combinedMenu_->addAction(QStringLiteral("What actually occurred?..."), this, [this] { ShowWhatOccurred(); })
      ->setData(kCTGAnalysisFormWhatOccurredItem);
  combinedMenu_->addAction(QStringLiteral("Contingency Violation Matrices..."), this, [this] { ShowViolationMatrices(); })
      ->setData(kCTGAnalysisFormMatricesItem);
  combinedMenu_->addSeparator();
  // The number is the table kind that the combined table functions take. It is also stored as the
  // item's data, by which UpdateOtherMenu leaves kind 2 enabled without results.
  const std::pair<const char*, int> tables[] = {{"Contingency Violation Table", 1},
                                                {"Contingency Definition Table", 2},
                                                {"Contingency Definition Violation Table", 0}};
  // Gives six items: the three tables for the clipboard first, then the same three with " to
  // Excel" added.
  for (const bool toSheet : {false, true})
    for (const auto& [caption, kind] : tables) {
      const QString text = QString::fromUtf8(caption) + (toSheet ? QStringLiteral(" to Excel") : QString());
      // The kind comes from a structured binding, which C++17 does not let a lambda capture by
      // plain name; the init-capture copies it instead.
      QAction* item = combinedMenu_->addAction(text, this, [this, kind = kind, toSheet] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Read at the click rather than when the menu is built, because the definitions can be
        // shown or hidden in between.
        const bool definitionsShown = DefinitionsShown();
        std::string error;
        bool sent = true;
        if (toSheet)
          sent = SendCombinedTableToSpreadsheet(*ctgGrid_, kind, definitionsShown, error);
        else
          KyGridFrontEnd().WriteClipboardText(CTGCombinedTableText(*ctgGrid_, kind, definitionsShown));
        // The normal cursor comes back before the message box, which would otherwise open under
        // the wait cursor.
        QApplication::restoreOverrideCursor();
        if (!sent && !error.empty()) KyShowMessage(UTF8ToWide(error), false);
      });
      item->setData(kind);
    }

  connect(btnOne_, &QPushButton::clicked, this, [this] { ButtonOneClick(); });
  connect(btnTwo_, &QPushButton::clicked, this, [this] { ButtonTwoClick(); });
  connect(btnControlRun_, &QPushButton::clicked, this, [this] { StartOrPauseRun(); });
  connect(abort, &QPushButton::clicked, this, [this] { Abort(); });
  connect(btnOther_, &QPushButton::clicked, this, [this] { ShowOtherMenu(); });
  connect(btnSave_, &QPushButton::clicked, this, [this] { SaveContingencyFile(); });
  connect(btnClose_, &QPushButton::clicked, this, [this] { close(); });
  // The function returns a reference to the setting, so assigning to the call stores it. The check
  // box was set from the same setting when it was made.
  connect(refreshDisplays_, &QCheckBox::toggled, this, [](bool on) { CTGRefreshDisplaysAfterEach() = on; });
  // Connected after the tabs are added, so that adding them does not run this handler. The signal
  // carries the new index only; the page being left is known from lastPage_, which ShowPage
  // overwrites afterwards. Applying the options therefore has to come first.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int) {
    // Leaving the Options page applies the options.
    if (lastPage_ == TCTGFormPage::Options) ApplyOptionsFromForm();
    ShowPage(CurrentPage());
  });

  // True is only a request here: RefreshLists lowers it to false when the case has no
  // contingencies.
  ReloadForm(true);
  optionPages_->setCurrentIndex(0);  // "Modeling"
  resize(900, 600);
  // Registered last, since a case data change may arrive from then on and CaseDataChanged needs a
  // complete window.
  responder_ = std::make_shared<TCTGFormResponder>(this);
  if (auto dispatcher = GetEventDispatcher()) dispatcher->AddResponder(responder_, {1});
}

// Holds the message log's font between windows: the destructor stores it and BuildSummaryPage
// gives it to the next log. An empty font name means that nothing has been stored yet.
TLogFont& CTGMessageFont() {
  static TLogFont font;
  return font;
}

// The order matters. The message font is read while the log still exists, because Qt deletes the
// remaining child widgets only after this body. The grids are members and go before those
// children, so the views on them are deleted here by hand; left to Qt, they would outlive their
// grids.
TfrmContingencyAnalysis::~TfrmContingencyAnalysis() {
  // Breaks the grid's link back to this form before the form is taken apart.
  ctgGrid_->SetOwnerForm(nullptr);
  CTGMessageFont() = messages_->GetLogFont();
  if (auto dispatcher = GetEventDispatcher()) dispatcher->RemoveResponder(responder_);
  // The views go before the grids they show.
  for (TKyStringGridView* view : {ctgView_, violView_, definitionView_, makeUpView_, monitoringView_}) delete view;
}

void TfrmContingencyAnalysis::BuildListPage() {
  auto* page = new QWidget(pages_);
  auto* layout = new QVBoxLayout(page);
  listSplitter_ = new QSplitter(Qt::Vertical, page);
  // A splitter arranges its children in the order they are created: this panel with the
  // contingency list comes on top, the lower splitter below it.
  gridPanel_ = new QWidget(listSplitter_);
  auto* gridLayout = new QVBoxLayout(gridPanel_);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  // The definitions and violations of the current contingency side by side.
  auto* lower = new QSplitter(Qt::Horizontal, listSplitter_);
  lowerPages_ = new QTabWidget(lower);
  definitionGrid_ = MakeGrid<TKyCTGDefinitionGrid>(&ps_, true);
  definitionView_ = new TKyStringGridView(*definitionGrid_, lowerPages_);
  lowerPages_->addTab(definitionView_, QStringLiteral("Contingency Definition"));
  auto* violPages = new QTabWidget(lower);
  violGrid_ = MakeGrid<TKyViolWithCTGStringGrid>(&ps_);
  violView_ = new TKyStringGridView(*violGrid_, violPages);
  violPages->addTab(violView_, QStringLiteral("Violations"));
  // The helper creates the three buttons on the tab widget and returns them. Their clicks are
  // connected here, since what they do involves this window's other pages.
  const TViolationPageButtons buttons =
      AddViolationPageButtons(*violPages, QStringLiteral("Show related contingencies"));
  btnShowRelated_ = buttons.First;
  btnCombined_ = buttons.CombinedTables;
  btnDefinitions_ = buttons.Definitions;
  connect(btnShowRelated_, &QPushButton::clicked, this, [this] { ShowRelatedContingencies(); });
  connect(btnCombined_, &QPushButton::clicked, this, [this] { PopUpCombinedTables(btnCombined_); });
  connect(btnDefinitions_, &QPushButton::clicked, this,
          [this] { SetDefinitionsShown(!DefinitionsShown(), true); });
  // The 3 to 7 share appears twice, as stretch factors for later resizing and as the shares kept
  // by KeepSplitterShares. Change both together; the same goes for 6 to 4 on the outer splitter.
  lower->setStretchFactor(0, 3);
  lower->setStretchFactor(1, 7);
  KeepSplitterShares(*lower, {300, 700});
  // Made after the definition and violation grids because it is linked to both of them: they show
  // the contingency of its current row.
  ctgGrid_ = MakeGrid<TKyCTGStringGrid>(&ps_);
  ctgGrid_->SetLinkedGrids(definitionGrid_.get(), violGrid_.get());
  ctgGrid_->SetOwnerForm(this);
  ctgView_ = new TKyStringGridView(*ctgGrid_, gridPanel_);
  gridLayout->addWidget(ctgView_);
  listSplitter_->setStretchFactor(0, 6);
  listSplitter_->setStretchFactor(1, 4);
  KeepSplitterShares(*listSplitter_, {60, 40});
  layout->addWidget(listSplitter_);
  // Only clicks are followed here. Code that moves the current row itself, as ShowRelated and
  // RefreshLists do, has to call FollowContingencyRow too, or the lower grids keep showing the
  // previous contingency.
  connect(ctgView_, &TKyStringGridView::clicked, this, [this] { FollowContingencyRow(); });
  pages_->addTab(page, QString::fromUtf8(kPageCaptions[0]));
}

void TfrmContingencyAnalysis::BuildOptionsPage() {
  optionPages_ = new QTabWidget(pages_);
  // "Modeling": how contingencies are solved and the areas' make-up power.
  auto* modeling = new QWidget(optionPages_);
  auto* modelingLayout = new QVBoxLayout(modeling);
  // One panel object builds the controls of several option pages and later shows and reads all of
  // them together as a TCTGOptionControls.
  optionPanel_ = new TCTGOptionPagesPanel(this);
  optionPanel_->BuildModelingControls(*modeling, *modelingLayout);
  auto* makeUp = new QGroupBox(Q(GetBmcText(kSection, "KYS_BMC_MakeUpPower")), modeling);
  auto* makeUpLayout = new QVBoxLayout(makeUp);
  makeUpGrid_ = MakeGrid<TAreaCTGMakeUpGenGrid>(&ps_);
  // Filled here because RefreshLists does not include this grid.
  makeUpGrid_->RefreshDisplay();
  makeUpView_ = new TKyStringGridView(*makeUpGrid_, makeUp);
  makeUpLayout->addWidget(makeUpView_);
  modelingLayout->addWidget(makeUp, 1);
  optionPages_->addTab(modeling, QStringLiteral("Modeling"));
  optionPanel_->BuildLimitMonitoringPage(*optionPages_);
  optionPanel_->BuildAdvancedModelingPage(*optionPages_);
  // The monitoring exceptions of every contingency.
  monitoringGrid_ = MakeGrid<TCTGSpecialMonitoringGrid>(&ps_);
  monitoringGrid_->SetContingency(nullptr);
  monitoringView_ = new TKyStringGridView(*monitoringGrid_, optionPages_);
  optionPages_->addTab(monitoringView_, QStringLiteral("Monitoring Exceptions"));
  optionPanel_->BuildReportPage(*optionPages_);
  // "Miscellaneous": the reference case and where the definitions and results are kept.
  optionPanel_->BuildMiscellaneousPage(*optionPages_);
  QWidget* misc = optionPanel_->MiscellaneousPage();
  // This box and the next are not part of TCTGOptionControls. ReloadForm sets them straight from
  // TCTGOptions, and ApplyOptionsFromForm writes them back without looking for a change.
  alwaysSaveResults_ =
      new QCheckBox(QStringLiteral("Always save results with the contingency list when you save it to a file"), misc);
  saveInCaseFile_ =
      new QCheckBox(QStringLiteral("Save contingency analysis definitions/results in the case KYB file"), misc);
  // The cast needs the page built by BuildMiscellaneousPage to have a vertical box layout. The
  // boxes go in right after its first item: the first takes place 1, so the second goes to 2.
  auto* miscLayout = static_cast<QVBoxLayout*>(misc->layout());
  miscLayout->insertWidget(1, alwaysSaveResults_);
  miscLayout->insertWidget(2, saveInCaseFile_);
  pages_->addTab(optionPages_, QString::fromUtf8(kPageCaptions[1]));
}

void TfrmContingencyAnalysis::BuildSummaryPage() {
  auto* page = new QWidget(pages_);
  auto* layout = new QHBoxLayout(page);
  auto* values = new QFormLayout();
  for (int k = 0; k < 8; ++k) {
    summary_[k] = new QLabel(page);
    // Lets the user select a value with the mouse and copy it.
    summary_[k]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    values->addRow(QString::fromUtf8(kSummaryCaptions[k]), summary_[k]);
  }
  layout->addLayout(values);
  messages_ = new TCircularListBox(false, page);
  // The log keeps at most 1500 lines, so a long run cannot make it grow without limit.
  messages_->Log().SetMaxLines(1500);
  if (const TLogFont& font = CTGMessageFont(); !font.Name.empty())
    messages_->SetLogFont(font.Size, font.Name, font.Color, font.Bold, font.Italic);
  layout->addWidget(messages_, 1);
  pages_->addTab(page, QString::fromUtf8(kPageCaptions[2]));
}

// Translates the tab index into the page, following the order in which the constructor adds the
// tabs. Any other index, such as Qt's -1 for no current tab, counts as the contingency list.
TCTGFormPage TfrmContingencyAnalysis::CurrentPage() const {
  switch (pages_->currentIndex()) {
    case 1: return TCTGFormPage::Options;
    case 2: return TCTGFormPage::Summary;
    case 3: return TCTGFormPage::Elements;
    default: return TCTGFormPage::Contingencies;
  }
}

// Loads everything again from the case and goes to the first page. Edits on the option pages that
// have not been applied are replaced, so callers that want to keep them run ApplyOptionsFromForm
// first.
void TfrmContingencyAnalysis::ReloadForm(bool has) {
  alwaysSaveResults_->setChecked(TCTGOptions::getCTG_AlwaysSaveResults());
  saveInCaseFile_->setChecked(TCTGOptions::getCTGSaveInKYB());
  optionControls_ = LoadCTGOptionControls(ps_, referenceMode_);
  optionPanel_->Show(optionControls_);
  // What the pages show, as they give it back: the baseline of a change.
  optionPanel_->Read(optionControls_);
  // Without contingencies the definition grid must let go of the one it last showed.
  if (!has) definitionGrid_->ShowList(nullptr);
  RefreshLists(has);
  // If the Options page was open, this fires currentChanged, which applies the options. That
  // writes no option controls, because the baseline was read from the same pages just above.
  pages_->setCurrentIndex(0);
  // Called explicitly because setCurrentIndex emits nothing when the first page is already
  // current.
  ShowPage(CurrentPage());
}

void TfrmContingencyAnalysis::RefreshLists(bool has) {
  TCTGSet& set = ps_.CTGSet();
  // The argument can be lowered but not raised: a caller passing true gets the empty display if
  // the set has no contingencies, while false empties the summary even if some exist.
  if (!set.HasContingencies()) has = false;
  hasContingencies_ = has;
  pages_->setEnabled(true);
  ctgGrid_->RefreshDisplay();
  // If there are records but none is current, the first one is chosen, in column 0 of row 1, so
  // that the lower grids have a contingency to follow.
  if (ctgGrid_->RecordCount() > 0 && ctgGrid_->CurrentRow() < 1) ctgGrid_->SetCurrentCell(0, 1);
  FollowContingencyRow();
  monitoringGrid_->RefreshDisplay();
  if (has) {
    // The third number counts contingencies that have violations, not the violations themselves.
    UpdateSummary(set.Count(), set.GetVisitedCount(), set.GetViolationTotals(true, true, true, true).Contingencies,
                  set.GetUnsolvableCount());
  } else {
    messages_->Clear();
    UpdateSummary(0, 0, 0, 0);
  }
  UpdateRunControls();
}

void TfrmContingencyAnalysis::CaseDataChanged() {
  const bool has = ps_.CTGSet().HasContingencies();
  // A full reload is needed only when the list changes between empty and filled. Going from nine
  // contingencies to ten just shows the page again. During a run no reload happens, since it would
  // replace the option pages and switch the tab under the user.
  if (has != hasContingencies_ && !inRun_) ReloadForm(has);
  ShowPage(CurrentPage());
  update();
}

void TfrmContingencyAnalysis::RefreshContingencyGrid() {
  if (ctgGrid_) ctgGrid_->RefreshDisplay();
}

void TfrmContingencyAnalysis::FollowContingencyRow() {
  // The linked grids take over the current contingency first; the violations are drawn after that,
  // or they would be those of the previous row.
  ctgGrid_->FollowCurrentRow();
  violGrid_->RefreshDisplay();
}

// Shows a record together with what it belongs to, in one of three ways. Without an object, the
// record itself is a contingency to go to. With a contingency as object, the list page opens on it
// and selects the record among its violations. Any other object is an element, shown in the
// browser page.
void TfrmContingencyAnalysis::ShowRelated(TKyObject* record, TKyObject* object) {
  if (!object) {
    if (!record) return;
    pages_->setCurrentIndex(0);
    ctgGrid_->GotoRecord(record);
    FollowContingencyRow();
    return;
  }
  if (dynamic_cast<TCtgRec*>(object)) {
    pages_->setCurrentIndex(0);
    ctgGrid_->GotoRecord(object);
    FollowContingencyRow();
    // Must follow FollowContingencyRow: the violation can be found only once the grid lists the
    // violations of this contingency.
    if (record) violGrid_->GotoRecord(record);
    return;
  }
  // Switching the page first refreshes the element pages through ShowPage, so that ShowElement
  // searches current lists.
  pages_->setCurrentIndex(3);
  violCompare_->ShowElement(object, record);
}

void TfrmContingencyAnalysis::ShowRelatedContingencies() {
  // The cast gives null for a missing record as well as for one of another type, so a click
  // without a usable row does nothing.
  const auto* violation = dynamic_cast<const TLimitViol*>(violGrid_->GetRecord(violGrid_->CurrentRow()));
  if (violation && violation->Element) ShowRelated(violGrid_->Contingency(), violation->Element);
}

void TfrmContingencyAnalysis::ShowOtherViolations() {
  TKyViolationCTGGrid& grid = violCompare_->ViolationGrid();
  // The opposite direction of ShowRelatedContingencies: here the violation is the record and the
  // contingency the object, so ShowRelated goes from the browser back to the list page.
  const auto* entry = dynamic_cast<const TViolationCTG*>(grid.GetRecord(grid.CurrentRow()));
  if (entry && entry->Contingency) ShowRelated(entry->Violation, entry->Contingency);
}

void TfrmContingencyAnalysis::ShowPage(TCTGFormPage page) {
  // Painting is held back until the end, so the refreshes and button changes appear in one step.
  setUpdatesEnabled(false);
  switch (page) {
    case TCTGFormPage::Contingencies: RefreshContingencyGrid(); break;
    case TCTGFormPage::Elements:
      RefreshContingencyGrid();
      // The elements' violation lists are the workers' while they run.
      if (!ps_.CTGSet().IsParallelRunActive()) violCompare_->RefreshElementPages();
      break;
    case TCTGFormPage::Options: break;
    case TCTGFormPage::Summary: break;
  }
  // The tab change handler reads this on the next switch to learn which page is being left.
  lastPage_ = page;
  UpdateRunControls();
  setUpdatesEnabled(true);
}

// Derives the status line and the run buttons from the run state and the current page. Nothing
// here remembers earlier states, so code that changes either one has to call this afterwards.
void TfrmContingencyAnalysis::UpdateRunControls() {
  const TCTGRunSnapshot run = ReadCTGRunSnapshot(ps_.CTGSet(), IsCTGParallelRun());
  const TCTGFormPage page = CurrentPage();
  const TCTGRunControlsView view = ComputeCTGRunControls(run, page);
  status_->setText(Q(view.Status));
  SetButton(btnOne_, view.One);
  SetButton(btnTwo_, view.Two);
  btnOther_->setVisible(view.OtherAndSaveVisible);
  btnSave_->setVisible(view.OtherAndSaveVisible);
  SetButton(btnControlRun_, view.ControlRun);
  abortPanel_->setVisible(view.AbortPanelVisible);
}

void TfrmContingencyAnalysis::UpdateSummary(int total, int processed, int withViolations, int unsolvable) {
  // Label 5 is "End Time" in kSummaryCaptions; the text it shows now is passed in along with the
  // new counts.
  const TCTGSummaryView v =
      ComputeCTGSummary(ps_.CTGSet(), total, processed, withViolations, unsolvable, summary_[5]->text().toStdU16String());
  const std::u16string* texts[] = {&v.Total,     &v.Processed, &v.Unsolvable, &v.Violations,
                                   &v.StartTime, &v.EndTime,   &v.RunTime,    &v.AverageTime};
  for (int k = 0; k < 8; ++k) summary_[k]->setText(Q(*texts[k]));
}

void TfrmContingencyAnalysis::ApplyOptionsFromForm() {
  // Options changed elsewhere since the pages were shown stay unless the pages changed.
  TCTGOptionControls shown = optionControls_;
  optionPanel_->Read(shown);
  // Pages that the user did not touch write nothing. If another window changed an option
  // meanwhile, that change therefore survives closing this one.
  if (!(shown == optionControls_)) {
    // A copy, which ApplyCTGOptionControls may change. It is compared with the member below, so
    // the signal is sent only when the mode really differs.
    int mode = referenceMode_;
    const std::vector<std::string> refusals = ApplyCTGOptionControls(shown, ps_, mode);
    optionControls_ = shown;
    if (!refusals.empty()) {
      // The pages show what the options kept, and the user reads why.
      std::string text;
      // Puts one refusal on each line: "A" and "B" become "A", a line break and "B", with no break
      // before the first.
      for (const std::string& refusal : refusals) text += (text.empty() ? "" : "\n") + refusal;
      optionControls_ = LoadCTGOptionControls(ps_, mode);
      optionPanel_->Show(optionControls_);
      optionPanel_->Read(optionControls_);
      KyMessageDlg(UTF8ToWide(text), KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
    }
    if (mode != referenceMode_) {
      referenceMode_ = mode;
      emit ReferenceModeChanged(mode);
    }
  }
  TCTGOptions::setCTG_AlwaysSaveResults(alwaysSaveResults_->isChecked());
  TCTGOptions::setCTGSaveInKYB(saveInCaseFile_->isChecked());
}

// Serves as start, pause and stop: StartOrPauseCTGRun decides from the run state, and only its two
// run actions get past the switch. It can be entered again while a serial run is going on, because
// Idle lets button clicks through.
void TfrmContingencyAnalysis::StartOrPauseRun() {
  TCTGSet& set = ps_.CTGSet();
  // Inside a run only the run's own state changes (pause, or stop the workers).
  if (inRun_ && set.GetRunState() != KyCTGRunRunning) return;
  const bool parallel = IsCTGParallelRun();
  // The question is passed in as a function, so the decision code can ask it if it needs to. Yes
  // is the preselected answer.
  const TCTGStartAction action = StartOrPauseCTGRun(set, parallel, [] {
    return KyMessageDlg(CTGStartFromScratchQuestion(), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes,
                        false) == KyResultYes;
  });
  switch (action) {
    // A serial run pauses when the current contingency is finished, so for now just the status
    // line says so and the outer call goes on running.
    case TCTGStartAction::PauseSerial:
      status_->setText(Q(CTGFormText("KYS_Cap_WillPauseAfterCtgFinished")));
      return;
    case TCTGStartAction::StopWorkers: UpdateRunControls(); return;
    case TCTGStartAction::None: return;
    case TCTGStartAction::RunSerial:
    case TCTGStartAction::RunParallel: break;
  }
  // The run has to use what the option pages show, even if the user has not left the Options page
  // since editing.
  ApplyOptionsFromForm();
  UpdateRunControls();
  // The window's events run between contingencies: the case stays until the run returns.
  const TKyCaseInUse inUse;
  // Tells calls that come in through the event loop that a run is on the stack: StartOrPauseRun
  // then limits itself to the run state, and CaseDataChanged does not reload the form.
  inRun_ = true;
  TCTGRunOutcome outcome = TCTGRunOutcome::Ran;
  if (action == TCTGStartAction::RunParallel) {
    // The element pages read the elements' violation lists, which the first worker fills:
    // they neither paint nor take clicks until the workers are done.
    violCompare_->setEnabled(false);
    violCompare_->setUpdatesEnabled(false);
    // False is treated as a failure of the base case. The reason goes into the log here and into a
    // message box at the end.
    if (!set.RunParallel(this, CTGParallelWorkers(), TTesSolutionOptions::getSolutionMethod())) {
      outcome = TCTGRunOutcome::BaseCaseFailed;
      AddMessageToLog(CTGRunFailureText(ps_, outcome), false);
    }
    violCompare_->setUpdatesEnabled(true);
    violCompare_->setEnabled(true);
  } else {
    outcome = RunContingencyAnalysis(ps_, this, true);
  }
  // Cleared before the refresh, so that later case data changes may reload the form again.
  inRun_ = false;
  RefreshLists(true);
  // ShowPage leaves the element pages alone while the workers run, so a user who waited on that
  // page needs the refresh now.
  if (action == TCTGStartAction::RunParallel && CurrentPage() == TCTGFormPage::Elements)
    violCompare_->RefreshElementPages();
  // A run that could not run says why here, not only in the log behind the window.
  if (const WideString why = CTGRunFailureText(ps_, outcome); !why.empty())
    KyMessageDlg(why, KyDlgError, KyBtnOK, 0, KyResultOK, false);
}

void TfrmContingencyAnalysis::Abort() {
  // Works like the pause: it is a request on the run state, and a run on the stack below returns
  // through StartOrPauseRun.
  AbortCTGRun(ps_.CTGSet(), IsCTGParallelRun());
  UpdateRunControls();
}

void TfrmContingencyAnalysis::ButtonOneClick() {
  btnOne_->setEnabled(true);
  const TCTGFormPage page = CurrentPage();
  // The first two buttons change their meaning with the page. On the list pages they load a file
  // and insert contingencies; on the summary they start or pause, and abort.
  if (IsCTGListPage(page)) {
    LoadContingencyFile();
    ReloadForm(true);
  } else if (page == TCTGFormPage::Summary) {
    StartOrPauseRun();
  }
  UpdateRunControls();
}

void TfrmContingencyAnalysis::ButtonTwoClick() {
  const TCTGFormPage page = CurrentPage();
  if (IsCTGListPage(page)) {
    AutoInsert();
  } else if (page == TCTGFormPage::Summary) {
    Abort();
  }
}

void TfrmContingencyAnalysis::AutoInsert() {
  // The reload at the end replaces what the option pages show, so edits are stored before the
  // dialog opens.
  if (ps_.CTGSet().HasContingencies()) ApplyOptionsFromForm();
  RunAutoInsertCTGsDialog(this, ps_);
  ReloadForm(ps_.CTGSet().HasContingencies());
}

// Takes over the new state without a reload. CaseDataChanged then finds no difference from what it
// remembers and leaves the pages as they are.
void TfrmContingencyAnalysis::ContingenciesChanged(bool has) {
  hasContingencies_ = has;
  UpdateRunControls();
}

void TfrmContingencyAnalysis::SetDefinitionsShown(bool shown, bool alsoBrowser) {
  // Hides the definition part of the lower area; the violations beside it take the room.
  lowerPages_->setVisible(shown);
  ShowDefinitionsGlyph(*btnDefinitions_, shown);
  if (alsoBrowser) violCompare_->SetDefinitionsShown(shown);
}

// Asks for isHidden and not isVisible, because isVisible is also false while another tab covers
// the page. The answer has to be right when called from the browser page too.
bool TfrmContingencyAnalysis::DefinitionsShown() const { return !lowerPages_->isHidden(); }

void TfrmContingencyAnalysis::PopUpCombinedTables(QWidget* button) {
  // The same menu opens here and as a submenu of "Other", so its items are brought up to date
  // before either is shown.
  UpdateOtherMenu();
  combinedMenu_->popup(button->mapToGlobal(QPoint(10, button->height())));
}

void TfrmContingencyAnalysis::UpdateOtherMenu() {
  const TCTGSet& set = ps_.CTGSet();
  const bool running = set.GetRunState() == KyCTGRunRunning;
  // Results count as available only when no run is active, so commands that read or clear them
  // stay disabled while they are being produced.
  const bool results = set.HasResults() && !running;
  menuDeleteAll_->setEnabled(set.HasContingencies() && !running);
  menuFillComments_->setEnabled(set.HasContingencies() && !running);
  menuClearResults_->setEnabled(results);
  menuFilterResults_->setEnabled(results);
  for (QAction* item : {menuSetReference_, menuRestoreReference_, menuReport_}) item->setEnabled(!running);
  menuViolationMatrices_->setEnabled(results);
  menuWhatOccurred_->setEnabled(set.HasContingencies());
  // The violation tables and matrices need results; the definition table is always there.
  for (QAction* item : combinedMenu_->actions()) {
    // Separators have no data and would read as kind 0, a real table.
    if (item->isSeparator()) continue;
    const int kind = item->data().toInt();
    // Kind -1 needs contingencies, kind 2 is always enabled, and 0, 1 and -2 need results. With
    // contingencies but no run yet, the definition tables and "What actually occurred?" can be
    // chosen and the rest are gray.
    item->setEnabled(kind == kCTGAnalysisFormWhatOccurredItem ? set.HasContingencies() : kind == 2 || results);
  }
}

void TfrmContingencyAnalysis::CalculateViolationOTDFs() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  {
    // The inner block ends the progress window's life before the cursor is restored and the lists
    // are refreshed.
    TCTGProgressWindow progress(this, QStringLiteral("Sensitivity Calculation Progress"),
                                QStringLiteral("Determining the Sensitivities for all the violations of each contingency"));
    DetermineViolationSensitivities(ps_, progress.Callback());
  }
  QApplication::restoreOverrideCursor();
  RefreshLists(true);
}

void TfrmContingencyAnalysis::ShowOtherMenu() {
  UpdateOtherMenu();
  // 10 pixels right of the button's left edge, just below it.
  otherMenu_->popup(btnOther_->mapToGlobal(QPoint(10, btnOther_->height())));
}

namespace {

// A "text|pattern|text|pattern" filter as the dialog's list of filters.
QStringList DialogFilters(const std::string& filter) {
  // Keeps the texts and drops the patterns: "A (*.a)|*.a|B (*.b)|*.b" gives "A (*.a)" and "B
  // (*.b)". Qt takes the pattern from the parentheses, so each text has to contain its own. A last
  // piece without a partner is left out.
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (int k = 0; k + 1 < parts.size(); k += 2) filters << parts[k];
  return filters;
}

// The file and 1-based filter index the user chose in a file dialog; none on Cancel.
std::optional<TCTGFileChoice> ChooseCTGFile(QWidget* owner, bool open, const QString& title,
                                            const std::string& filter, const TCTGFileChoice& start) {
  QFileDialog dialog(owner, title);
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  if (open) dialog.setFileMode(QFileDialog::ExistingFile);
  const QStringList filters = DialogFilters(filter);
  dialog.setNameFilters(filters);
  // An index outside 1 to the number of filters is ignored, and the dialog keeps its own first
  // choice.
  if (start.FilterIndex >= 1 && start.FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[start.FilterIndex - 1]);
  if (!start.FileName.empty()) dialog.selectFile(QString::fromStdString(start.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  TCTGFileChoice chosen;
  chosen.FileName = dialog.selectedFiles().front().toStdString();
  // Back to counting from 1: the second filter gives 2. A filter that is not in the list gives 0,
  // since indexOf answers -1. Callers use the number as the file kind.
  chosen.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return chosen;
}

}  // namespace

void TfrmContingencyAnalysis::LoadContingencyFile() {
  bool exists = false;
  TCTGFileChoice start = CTGOpenDialogStart(ps_, exists);
  // The remembered file is offered only if it still exists; otherwise the dialog starts without a
  // name.
  if (!exists) start.FileName.clear();
  const std::optional<TCTGFileChoice> chosen =
      ChooseCTGFile(this, true, Q(CTGFormText("KYS_Cap_ContinencyAnalysisFileDialog")), CTGOpenFileFilter(), start);
  if (!chosen) return;
  // Done after the choice, so Cancel changes nothing, and before loading, because ButtonOneClick
  // reloads the pages afterwards and would lose the edits.
  if (ps_.CTGSet().HasContingencies()) ApplyOptionsFromForm();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  LoadContingencyFileOfKind(ps_, chosen->FileName, chosen->FilterIndex, false);
  QApplication::restoreOverrideCursor();
}

void TfrmContingencyAnalysis::SaveContingencyFile(bool onlySelected) {
  const std::optional<TCTGFileChoice> chosen =
      ChooseCTGFile(this, false, QStringLiteral("Save Contingency File"), CTGSaveFileFilter(), CTGSaveDialogStart(ps_));
  if (!chosen) return;
  ApplyOptionsFromForm();
  std::string written;
  std::string error;
  // A failure without a reason ends silently; the message is shown only if there is text for it.
  if (!SaveContingencyFileOfKind(ps_, *ctgGrid_, chosen->FileName, chosen->FilterIndex, onlySelected, written,
                                 error) &&
      !error.empty())
    KyShowMessage(UTF8ToWide(error), false);
  // The check box is read again from the option, so that it agrees with whatever the save left
  // there.
  alwaysSaveResults_->setChecked(TCTGOptions::getCTG_AlwaysSaveResults());
}

void TfrmContingencyAnalysis::ProduceReport() {
  // The dialog's own overwrite question is switched off; ProduceContingencyReport has its own way
  // of reporting a cancel.
  const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Produce Report"), QString(),
                                                    QStringLiteral("Text Files (*.txt)"), nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
  if (name.isEmpty()) return;
  ApplyOptionsFromForm();
  bool cancelled = false;
  std::string error;
  const std::u16string text = ProduceContingencyReport(ps_, name.toStdString(), cancelled, error);
  if (cancelled) return;
  // Empty text stands for failure. On success the text is the question shown below, and Yes opens
  // the report in the program that the system uses for text files.
  if (text.empty()) {
    KyShowMessage(GetMsgText(kSection, "KYS_Msg_FileSpecifiedNotValid"), false);
    return;
  }
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) == KyResultYes)
    QDesktopServices::openUrl(QUrl::fromLocalFile(name));
}

// Opens a modeless window that deletes itself when closed; nothing here keeps a pointer to it.
// ShowViolationMatrices works the same way.
void TfrmContingencyAnalysis::ShowWhatOccurred() {
  auto* window = new TWhatOccurredDuringCTGRecForm(this, ps_);
  window->setAttribute(Qt::WA_DeleteOnClose, true);
  window->show();
}

void TfrmContingencyAnalysis::ShowViolationMatrices() {
  auto* window = new TfrmContingencyViolationTableViewer(this, ps_);
  window->setAttribute(Qt::WA_DeleteOnClose, true);
  window->show();
}

void TfrmContingencyAnalysis::CompareContingencyLists() {
  TfrmComparisonContingencyLists dialog(this);
  dialog.SetUp(ps_.CTGSet().HasContingencies());
  if (dialog.exec() != QDialog::Accepted) return;
  // Reads a list into the open case itself. Without a filter index the kind is worked out from the
  // file name: index 3 is used as it is, 0 goes through CTGOpenKindOfFile.
  const TCTGOpenListLoader loadOpenList = [](TPowerSystem& ps, const TCTGListSource& source, std::string& error) {
    const int kind = source.FilterIndex > 0 ? source.FilterIndex : CTGOpenKindOfFile(source.FileName);
    if (LoadContingencyFileOfKind(ps, source.FileName, kind, true)) return true;
    error = "Cannot read " + source.FileName;
    return false;
  };
  // Returns the list as a separate set owned by the caller, in contrast to the loader above. Null
  // means that the file could not be read.
  const TCTGNewListLoader loadNewList = [](TPowerSystem& ps, const TCTGListSource& source,
                                           std::string& error) -> std::unique_ptr<TCTGSet> {
    std::unique_ptr<TCTGSet> list = LoadContingencyFileAsNewList(ps, source.FileName, source.FilterIndex);
    if (!list) error = "Cannot read " + source.FileName;
    return list;
  };
  std::string error;
  const bool set = SetUpContingencyComparison(ps_, dialog.Choice(), loadOpenList, loadNewList, error);
  if (!set && !error.empty()) KyShowMessage(UTF8ToWide(error), false);
  // Runs after a failed setup too, because a loader may already have replaced the open list.
  ReloadForm(ps_.CTGSet().HasContingencies());
  // The question about default columns makes sense only once a comparison is in place.
  if (set && KyMessageDlg(GetMsgText(kSection, "KYS_Msg_SetDlgWithDefaultColumns"), KyDlgConfirmation,
                          KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes) {
    // The default columns of the lists include the comparison columns now.
    violCompare_->ResetColumns();
    ResetToDefaultColumns(*ctgGrid_);
    ResetToDefaultColumns(*violGrid_);
    // Reloads a second time so that the pages are shown with the reset columns.
    ReloadForm(ps_.CTGSet().HasContingencies());
  }
  RebuildViolationLinks(ps_);
}

// Receives the messages of a run. Progress comes between contingencies, so the work done here adds
// to the time of a run.
void TfrmContingencyAnalysis::Notify(std::uint32_t message) {
  switch (message) {
    case KyMsgCTGProgress: {
      TCTGSet& set = ps_.CTGSet();
      // The status text and the counts are updated only while the run is active; a late progress
      // message does not overwrite the text for a paused or finished run.
      if (set.GetRunState() == KyCTGRunRunning) {
        const TCTGRunSnapshot run = ReadCTGRunSnapshot(set, IsCTGParallelRun());
        status_->setText(Q(CTGProgressText(run.Processed, run.ToProcess, run.HasCurrent ? &run.CurrentName : nullptr)));
        UpdateSummary(set.Count(), run.Processed, run.WithViolations, run.Unsolvable);
      }
      // With the box off, the status line and the summary still move on and only the grid waits
      // until the run ends.
      if (refreshDisplays_->isChecked()) RefreshContingencyGrid();
      emit Progressed();
      break;
    }
    case KyMsgCTGRunEnded: UpdateRunControls(); break;
    case KyMsgCTGListRefresh:
      // The run cleared the results: the grids that follow the current row let go of them.
      RefreshContingencyGrid();
      FollowContingencyRow();
      break;
    default: break;
  }
}

// Called during a run that was started with this form. Handling the waiting events is what keeps
// Pause and Abort usable, but it also means that the window's methods may be entered while
// StartOrPauseRun has not returned.
void TfrmContingencyAnalysis::Idle() {
  // Button presses during the run change only the run state, read before each contingency.
  QCoreApplication::processEvents();
}

void TfrmContingencyAnalysis::closeEvent(QCloseEvent* event) {
  // The run reports to this window and returns into its code, and the window is deleted on
  // closing. Closing is therefore refused until the user pauses or aborts.
  if (ps_.CTGSet().GetRunState() == KyCTGRunRunning) {
    QApplication::beep();
    KyMessageDlg(GetMsgText(kSection, "KYS_Msg_PauseOrAbortBeforeClosing"), KyDlgInformation, KyBtnOK, 0, KyResultOK,
                 false);
    event->ignore();
    return;
  }
  // Closing does not switch tabs, so options edited on a still open Options page are stored here.
  ApplyOptionsFromForm();
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
  event->accept();
}

TfrmContingencyAnalysis* ShowContingencyAnalysisForm(QWidget* owner, TPowerSystem* ps, int& referenceMode) {
  if (!ps) return nullptr;
  const QString caption = Q(CTGAnalysisFormCaption(ps->GetModelName()));
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* open = qobject_cast<TfrmContingencyAnalysis*>(widget);
    // An open window for the same caption is brought to the front instead of making a second one;
    // no reference question is asked in that case.
    if (!open || open->windowTitle() != caption) continue;
    if (open->isMinimized()) open->showNormal();
    open->raise();
    open->activateWindow();
    return open;
  }
  if (CTGReferenceDialogNeeded(referenceMode, ps->GetCTGReferenceState() != nullptr))
    if (const auto answer = CTGReferenceQuestion()(owner, referenceMode))
      referenceMode = CTGReferenceModeAfterDialog(answer->first, answer->second);
  // Set before the window is created, so the form starts with the new reference state in place.
  if (CTGSetsReferenceOnOpen(referenceMode)) ps->SetCTGReferenceState(true);
  // The form gets the mode by value; later changes reach the outside through ReferenceModeChanged,
  // not through the caller's variable.
  auto* form = new TfrmContingencyAnalysis(owner, *ps, referenceMode);
  form->setAttribute(Qt::WA_DeleteOnClose, true);
  form->show();
  return form;
}

}  // namespace ky
