// The contingency blocks and global actions windows (see CTGBlocksWindows.h).
#include "analysis/contingency/forms/CTGBlocksWindows.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/contingency/CTGGrids.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/KyStringGridView.h"

namespace ky {

namespace {

// Indexed by TPage, and the constructor adds its tabs in the same order, so the enum, this array
// and the addTab calls must be changed together. AllElementsPage is 2, for example, and picks the
// third caption both for its tab and for the window title in ShowOnlyPage.
constexpr const char* kCTGBlocksWindowsPageCaptions[] = {"Contingency Blocks", "Global Actions", "All Contingency Block Elements"};

// Builds a grid ready for a view. The arguments go unchanged to the TGrid constructor, and the
// caller owns the result.
template <class TGrid, class... TArgs>
std::unique_ptr<TGrid> CTGBlocksWindowsMakeGrid(TArgs&&... args) {
  // AfterConstruction is a separate step that runs once the whole TGrid object exists, and the
  // display is refreshed only after it.
  auto grid = std::make_unique<TGrid>(std::forward<TArgs>(args)...);
  grid->AfterConstruction();
  grid->RefreshDisplay();
  return grid;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The blocks window

TCTGBlocksForm::TCTGBlocksForm(QWidget* owner, TPowerSystem& ps) : QWidget(owner) {
  setWindowTitle("Contingency Blocks");
  auto* layout = new QVBoxLayout(this);
  blocks_ = CTGBlocksWindowsMakeGrid<TCTGElementBlockListGrid>(&ps);
  blocksView_ = new TKyStringGridView(*blocks_, this);
  layout->addWidget(blocksView_, 1);

  // The toggle button and the definition view share this panel, but only the view is ever hidden.
  // The button stays visible so that the definition can be brought back.
  lower_ = new QWidget(this);
  auto* lowerLayout = new QVBoxLayout(lower_);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  hideShow_ = new QPushButton(lower_);
  hideShow_->setFlat(true);
  hideShow_->setToolTip("Show or hide the contingency definition");
  lowerLayout->addWidget(hideShow_, 0, Qt::AlignLeft);
  definitions_ = CTGBlocksWindowsMakeGrid<TKyCTGDefinitionGrid>(&ps, false);
  definitionsView_ = new TKyStringGridView(*definitions_, lower_);
  lowerLayout->addWidget(definitionsView_, 1);
  layout->addWidget(lower_);

  connect(hideShow_, &QPushButton::clicked, this, [this] { ToggleDefinitions(); });
  // A click in the upper grid can change the current block, so the definition below is reloaded
  // from whichever row is current after it.
  connect(blocksView_, &TKyStringGridView::clicked, this, [this] { Refresh(); });
  // The panel takes the shared state here, so a new window opens with the definition shown or
  // hidden as the last toggle left it.
  ApplyPanelState();
  Refresh();
}

// The grids are unique_ptr members and are destroyed before the QWidget base deletes its child
// widgets. Without the explicit deletes the views would for a while refer to grids that are gone.
TCTGBlocksForm::~TCTGBlocksForm() {
  // The views go before the grids they show.
  delete blocksView_;
  delete definitionsView_;
}

// The order matters: the records are reread first, then a current row is ensured, and only then is
// the block of that row handed to the lower grid.
void TCTGBlocksForm::Refresh() {
  blocks_->RefreshData();
  // Records start at row 1. With three blocks and no current record row, the first block becomes
  // current; with no blocks the selection is left as it is.
  if (blocks_->CurrentRow() < 1 && blocks_->RecordCount() > 0) blocks_->SetCurrentCell(1, 1);
  definitions_->ShowContainer(blocks_->GetRecord(blocks_->CurrentRow()));
}

// Only the current row is moved here. Refresh then finds that row and shows its actions below, so
// the two calls cannot be swapped.
void TCTGBlocksForm::GotoBlock(const TCTGElementBlock* block) {
  blocks_->GotoRecord(block);
  Refresh();
}

bool TCTGBlocksForm::DefinitionsShown() const { return KyCTGBlocksPanelState().Shown; }

// Flips the state shared by the blocks windows, then applies it to this window.
void TCTGBlocksForm::ToggleDefinitions() {
  TCTGBlocksPanelState& state = KyCTGBlocksPanelState();
  // The height is taken while the definition is still visible, because afterwards the panel may
  // shrink to the button. Hiding a panel 220 pixels high stores 220, and the next showing uses
  // that as its minimum height.
  if (state.Shown) state.Height = lower_->height();
  state.Shown = !state.Shown;
  ApplyPanelState();
}

// Brings the view, the button's icon and text, and the panel's height into line with the shared
// state. It only reads that state, so it can be called at any time after the widgets exist.
void TCTGBlocksForm::ApplyPanelState() {
  const TCTGBlocksPanelState& state = KyCTGBlocksPanelState();
  definitionsView_->setVisible(state.Shown);
  hideShow_->setIcon(style()->standardIcon(state.Shown ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp));
  hideShow_->setText(state.Shown ? "Hide Definition" : "Show Definition");
  // The shown panel gets at least 80 pixels beyond the button. With a button hint of 24, a stored
  // height of 50 gives 104, while a stored height of 200 stays 200.
  if (state.Shown)
    lower_->setMinimumHeight(std::max(state.Height, hideShow_->sizeHint().height() + 80));
  else
    lower_->setMinimumHeight(hideShow_->sizeHint().height());
}

// ---------------------------------------------------------------------------------------
// Blocks and global actions

TfrmBlocksAndGlobalActions::TfrmBlocksAndGlobalActions(QWidget* owner, TPowerSystem& ps)
    : TRootDialogNonKyForm(owner), ps_(ps) {
  setWindowTitle("Contingency Blocks and Global Actions");
  setProperty("helpContext", 313);
  auto* layout = new QVBoxLayout(this);
  explanation_ = new QLabel(
      "Contingency blocks are named lists of actions that contingencies can call. The global actions are applied "
      "by every contingency after its own actions.",
      this);
  explanation_->setWordWrap(true);
  layout->addWidget(explanation_);
  pages_ = new QTabWidget(this);

  blocksForm_ = new TCTGBlocksForm(pages_, ps);
  pages_->addTab(blocksForm_, kCTGBlocksWindowsPageCaptions[BlocksPage]);

  auto* globalPage = new QWidget(pages_);
  auto* globalLayout = new QVBoxLayout(globalPage);
  skip_ = new QCheckBox("Do Not Use Global Action List", globalPage);
  global_ = CTGBlocksWindowsMakeGrid<TKyCTGDefinitionGrid>(&ps, true);
  // The grid is bound to the case's own global actions list, not to a copy.
  global_->ShowContainer(&ps.CTGSet().GlobalActions());
  globalView_ = new TKyStringGridView(*global_, globalPage);
  globalLayout->addWidget(skip_);
  globalLayout->addWidget(globalView_, 1);
  pages_->addTab(globalPage, kCTGBlocksWindowsPageCaptions[GlobalActionsPage]);

  allElements_ = CTGBlocksWindowsMakeGrid<TCTGAllBlockElementGrid>(&ps);
  allElementsView_ = new TKyStringGridView(*allElements_, pages_);
  pages_->addTab(allElementsView_, kCTGBlocksWindowsPageCaptions[AllElementsPage]);
  layout->addWidget(pages_, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Help, this);
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  layout->addWidget(buttons);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(skip_, &QCheckBox::toggled, this, [this](bool checked) { SetSkipGlobalActions(checked); });
  // Connected after the tabs are added, so the change of page caused by the first addTab does not
  // reach this handler. Each page rereads its data when it becomes current, which picks up changes
  // made on another page.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == BlocksPage) blocksForm_->Refresh();
    if (page == GlobalActionsPage) global_->RefreshData();
    if (page == AllElementsPage) allElements_->RefreshData();
  });
  skip_->setChecked(ps.CTGSet().GlobalActions().Skip);
  // A new check box is unchecked, and setChecked(false) on it emits no signal. The direct call
  // sets the grid's ReadOnly in that case too.
  SetSkipGlobalActions(skip_->isChecked());
  resize(640, 480);
}

// Deleting the tab widget also deletes its child pages, among them the blocks form and both grid
// views. The grids global_ and allElements_ are members and are released only after this body
// ends.
TfrmBlocksAndGlobalActions::~TfrmBlocksAndGlobalActions() {
  delete pages_;  // the views before the grids they show
  pages_ = nullptr;
}

// Writes the flag straight into the case, so closing the window has nothing left to save. The
// actions stay listed while skipped but become read-only.
void TfrmBlocksAndGlobalActions::SetSkipGlobalActions(bool skip) {
  ps_.CTGSet().GlobalActions().Skip = skip;
  global_->ReadOnly = skip;
  global_->UpdateDisplay();
}

// The page is still an ordinary tab: hiding the tab bar only removes the means to switch. If the
// page is already current, no page change is signalled, and the data loaded by the constructor is
// what shows.
void TfrmBlocksAndGlobalActions::ShowOnlyPage(TPage page) {
  explanation_->hide();
  pages_->tabBar()->hide();
  pages_->setCurrentIndex(page);
  setWindowTitle(kCTGBlocksWindowsPageCaptions[page]);
}

void RegisterCTGBlocksWindows() {
  struct TDisplay {
    int Id;
    const char* Key;
    const TKyObjectClass* Class;
    TfrmBlocksAndGlobalActions::TPage Page;
  };
  const TDisplay displays[] = {
      {78, "ContingencyBlocks", &TCTGElementBlock::StaticClass(), TfrmBlocksAndGlobalActions::BlocksPage},
      {79, "ContingencyBlockElements", &TCTGElementBlockElement::StaticClass(),
       TfrmBlocksAndGlobalActions::AllElementsPage},
      {80, "GlobalContingencyActions", &TGlobalContingencyActionsElement::StaticClass(),
       TfrmBlocksAndGlobalActions::GlobalActionsPage},
  };
  for (const TDisplay& d : displays) {
    // The callback is kept beyond this loop, so it captures its own copy of the page and not a
    // reference into the local array.
    const TfrmBlocksAndGlobalActions::TPage page = d.Page;
    RegisterCaseInfoDisplay(d.Id, d.Key, d.Class,
                            [page](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                              auto* ps = dynamic_cast<TPowerSystem*>(model);
                              // A null model, or one that is not a TPowerSystem, yields no window.
                              if (!ps) return nullptr;
                              // The owner arrives as a void pointer and must have been a QWidget
                              // pointer when it was converted. The form is created on the heap
                              // because it outlives this call, with the owner as its parent.
                              auto* form = new TfrmBlocksAndGlobalActions(static_cast<QWidget*>(owner), *ps);
                              form->ShowOnlyPage(page);
                              return form;
                            });
  }
  // The window lives on the stack and runs modally, so ps and block need to stay valid only until
  // exec returns. A null block leaves the row that the form chose for itself.
  KyCTGGridHooks().ShowBlocks = [](TPowerSystem& ps, TCTGElementBlock* block) {
    TfrmBlocksAndGlobalActions window(QApplication::activeWindow(), ps);
    window.ShowOnlyPage(TfrmBlocksAndGlobalActions::BlocksPage);
    if (block) window.BlocksForm()->GotoBlock(block);
    window.exec();
  };
}

}  // namespace ky
