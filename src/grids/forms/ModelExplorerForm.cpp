/*
 * Runs the explorer window: a node tree and a field pane beside a page that holds at most one
 * display. Tree selection, the recent tabs and calls from outside lead to ShowNode, which closes
 * the old display, runs the node's OpenProc and embeds the form it returns. Explorers of the same
 * kind share one history, whose entries fill both the Recent branch and the tabs. Pane visibility,
 * widths and location live in the shared KyExplorerSettings, which a new window reads and an open
 * one writes back. Tree items are deleted on rebuilds, so nodes are what is kept, and items are
 * looked up again.
 */
#include "grids/forms/ModelExplorerForm.h"
#include "ui/forms/SafeWindowDeletion.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QAction>
#include <QActionGroup>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>

#include "foundation/CaptionLookup.h"
#include "grids/forms/ExplorerFieldPane.h"
#include "objects/ExplorerNodeTable.h"
#include "objects/ExplorerNodes.h"
#include "objects/forms/AddUserDefinedCaseInfo.h"
#include "ui/MessageSink.h"
#include "ui/forms/ExplorerTree.h"

namespace ky {

namespace {

QString ModelExplorerFormQ16(const std::u16string& text) { return QString::fromStdU16String(text); }

std::u16string ExplorerCaption(bool display) {
  return GetBmcText("ModelExplorerForm", display ? "KYS_BMC_DisplayExplorer" : "KYS_BMC_ModelExplorer");
}

// Gives null for an item whose node is of another type or missing, so callers test the result
// before using it.
TGUINodeObject* GuiNode(const QTreeWidgetItem* item) { return dynamic_cast<TGUINodeObject*>(NodeOfItem(item)); }

// Walks the tree from top to bottom, parents before children, in collapsed branches too. Recent is
// the top branch, so a search that does not rule it out finds a node's Recent entry before its
// regular place.
QTreeWidgetItem* FirstItem(QTreeWidget* tree, const std::function<bool(QTreeWidgetItem*)>& wanted) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if (wanted(*it)) return *it;
  return nullptr;
}

}  // namespace

// The order of the steps matters: the panes must exist before the stored location and hidden state
// are applied, FillTree must make the two special branches before they are rebuilt, and the first
// display opens last, when tabs, tree and history are ready for it.
TfrmModelExplorerModel::TfrmModelExplorerModel(QWidget* owner, TKyGenericDataModel* model, void* window, int nodeID,
                                               TGUINodeObject* node, bool fromRecent, bool display)
    : TKyMultipleStringGridContainerForm(owner), display_kind_(display), model_(model), window_(window) {
  setObjectName(display ? "frmModelExplorerDisplay" : "frmModelExplorerModel");
  const std::u16string caption = ExplorerCaption(display);
  setWindowTitle(ModelExplorerFormQ16(caption));
  auto* layout = new QHBoxLayout(Content());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The edges hold the buttons that bring hidden panes back.
  for (int side = 0; side < 2; ++side) {
    strips_[side] = new QWidget(Content());
    strips_[side]->setObjectName(side == 0 ? "LeftPaneButtons" : "RightPaneButtons");
    auto* strip = new QVBoxLayout(strips_[side]);
    strip->setContentsMargins(1, 1, 1, 1);
    strip->addStretch(1);
    strips_[side]->hide();
  }
  splitter_ = new QSplitter(Content());
  // The filter sees the splitter's resizes, which give the first real width for the stored pane
  // widths and keep a slid-out pane in place.
  splitter_->installEventFilter(this);
  layout->addWidget(strips_[0]);
  layout->addWidget(splitter_, 1);
  layout->addWidget(strips_[1]);
  panes_ = new QTabWidget(splitter_);
  panes_->setObjectName("Panes");
  // This container waits hidden outside the splitter and enters it when the Fields pane gets a
  // place of its own (location 1 or 2).
  fieldsBox_ = new QTabWidget(this);
  fieldsBox_->setObjectName("FieldsBox");
  fieldsBox_->hide();
  for (int pane = 0; pane < 2; ++pane) {
    QTabWidget* box = pane == 0 ? panes_ : fieldsBox_;
    // Out over the display, a pane hides what lies below it.
    box->setAutoFillBackground(true);
    auto* pin = new QToolButton(box);
    pin->setObjectName("AutoHidePane");
    pin->setAutoRaise(true);
    pin->setCheckable(true);
    pin->setText("Auto Hide");
    pin->setIcon(style()->standardIcon(QStyle::SP_TitleBarShadeButton));
    pin->setToolButtonStyle(Qt::ToolButtonIconOnly);
    pin->setToolTip("Auto Hide: the pane gives its place to the display and slides out from a tab at the edge");
    // AutoHideButton finds the pin again through this corner, so it must stay the corner widget.
    box->setCornerWidget(pin, Qt::TopRightCorner);
    // The container's button auto-hides what it holds (at location 0 the Fields tab too), or
    // docks it again.
    connect(pin, &QToolButton::clicked, this, [this, box] {
      const int shown = box == panes_ ? 0 : 1;
      SetPaneHidden(shown, !PaneHidden(shown));
    });
    back_[pane] = new QToolButton(this);
    back_[pane]->setObjectName(pane == 0 ? "ShowExplorePane" : "ShowFieldsPane");
    back_[pane]->setText(pane == 0 ? "Explore" : "Fields");
    back_[pane]->setToolTip(pane == 0 ? "Show the Explore pane" : "Show the Fields pane");
    back_[pane]->setCheckable(false);
    back_[pane]->hide();
    connect(back_[pane], &QToolButton::clicked, this, [this, pane] { SlidePaneOut(pane); });
  }
  // An out pane slides back when the focus goes elsewhere in the window.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // A null widget means that the focus left the application, and another window may be a menu or
    // dialog; in both cases the pane stays out.
    if (slidOut_ < 0 || !now || now->window() != this->window()) return;
    QTabWidget* box = slidOut_ == 0 ? panes_ : FieldsContainer();
    // The edge buttons are left out because a click on one could otherwise slide the pane in by
    // the focus change and straight out again by the click.
    if (now == box || box->isAncestorOf(now) || now == back_[0] || now == back_[1]) return;
    SlidePaneIn();
  });
  auto* explore = new QWidget(panes_);
  exploreLayout_ = new QVBoxLayout(explore);
  exploreLayout_->setContentsMargins(0, 0, 0, 0);
  tree_ = new QTreeWidget(explore);
  exploreLayout_->addWidget(tree_, 1);
  panes_->addTab(explore, "Explore");
  // The pane asks for the grid at the time of use, since the active grid changes with each display
  // and there is none yet.
  fieldPane_ = new TExplorerFieldPane(panes_, [this] { return GetActiveGrid(); });
  panes_->addTab(fieldPane_, "Fields");
  fieldPane_->setObjectName("Fields");
  tree_->setObjectName("ExploreTree");
  tree_->setHeaderHidden(true);
  tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Mouse and context menu events of an item view arrive at its viewport, so the filter goes there
  // and not on the tree itself.
  tree_->viewport()->installEventFilter(this);
  // This wrapper, not page_, is the splitter's child. The width code therefore looks up the
  // display's place with page_->parentWidget().
  auto* right = new QWidget(splitter_);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(0);
  tabs_ = new QTabBar(right);
  tabs_->setObjectName("RecentTabs");
  // Page 0 stands for the shown display; page k + 1 stands for tabEntries_[k].
  tabs_->addTab(QString());
  tabs_->setTabsClosable(true);
  connect(tabs_, &QTabBar::tabCloseRequested, this, &TfrmModelExplorerModel::CloseRecentTab);
  rightLayout->addWidget(tabs_);
  page_ = new QWidget(right);
  page_->setObjectName("DisplayPage");
  auto* pageLayout = new QVBoxLayout(page_);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(page_, 1);
  // Extra width goes to the display when the window grows, and the pane keeps its own.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  // These are provisional shares; ApplyPaneWidths sets the stored widths once the splitter has a
  // real width.
  splitter_->setSizes({KyExplorerSettings().WidthExplorePane, 800});
  SetFieldsPaneLocation(KyExplorerSettings().FieldsPaneLocation);
  // The panes as the last explorer left them: at location 0 either flag hides the container
  // of both.
  {
    const TKyExplorerSettings& settings = KyExplorerSettings();
    if (GetFieldsPaneLocation() == 0) {
      if (settings.HideExplorePane || settings.HideFieldsPane) SetPaneHidden(0, true);
    } else {
      // The flag is read first because settings is a reference and SetPaneHidden(0, true) ends in
      // StorePaneSettings, which overwrites HideFieldsPane with the present state. Read
      // afterwards, a stored true would have become false.
      const bool fields = settings.HideFieldsPane;
      if (settings.HideExplorePane) SetPaneHidden(0, true);
      if (fields) SetPaneHidden(1, true);
    }
  }
  connect(splitter_, &QSplitter::splitterMoved, this, [this] { StorePaneSettings(); });
  ApplyExplorerStyle();
  connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
    // A click on page 2, for example, selects tabEntries_[1]. A click beside the pages gives -1
    // and fails the lower bound.
    if (index >= 1 && index <= static_cast<int>(tabEntries_.size()))
      SelectDataNode(tabEntries_[static_cast<std::size_t>(index - 1)], true);
    tabs_->setCurrentIndex(0);
  });
  // Selection changes made by the code itself, when branches are rebuilt or ShowNode marks its
  // item, also fire this signal. The rebuilding_ flag keeps them from opening a display.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!rebuilding_) ShowNode(item);
  });

  FillTree();
  if (!node && nodeID > 0)
    if (QTreeWidgetItem* item = FirstItem(tree_, [&](QTreeWidgetItem* i) {
          const TGUINodeObject* n = GuiNode(i);
          return n && n->NodeID == nodeID && !InRecent(i);
        }))
      node = GuiNode(item);
  // The window joins the history before its first display opens, so it is already among the
  // explorers the history knows when ShowNode adds an entry.
  History().AddExplorer(this);
  RebuildRecent();
  RebuildUserDefined();
  // With a null node nothing is selected, display_ stays null and page 0 gets the prompt set on
  // the next line.
  SelectDataNode(node, fromRecent);
  if (!display_) tabs_->setTabText(0, ModelExplorerFormQ16(GetBmcText("ModelExplorerForm", "KYS_BMC_ExploreToLeftToOpenACaseInfo")));
  // The size of the explorer closed last (the first of the session: a share of the desktop).
  const QRect desktop = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->virtualGeometry() : QRect();
  // Without a primary screen the desktop is an empty rectangle and both arguments are 0.
  const auto [width, height] = ExplorerOpenSize(desktop.width(), desktop.height());
  resize(width, height);
}

// The kind is fixed when the window is made. Everything that concerns just this window's entries
// goes through here; changes that touch both kinds name the two histories directly.
TGUINodeObjectHistory& TfrmModelExplorerModel::History() const {
  return display_kind_ ? DisplayExplorerHistory() : CaseExplorerHistory();
}

// Counts are taken for a case explorer with a model; a display explorer has none to update.
void TfrmModelExplorerModel::UpdateCounts() {
  if (model_ && !display_kind_) UpdateCaseExplorerCounts(model_, false);
}

// Sizes and pane state are stored while the widgets still exist, and the explorer closed last
// leaves the values the next one opens with. The window leaves the history before its display is
// torn down.
TfrmModelExplorerModel::~TfrmModelExplorerModel() {
  KyExplorerSettings().Width = width();
  KyExplorerSettings().Height = height();
  StorePaneSettings();
  History().RemoveExplorer(this);
  CloseDisplay();
}

// The branches are filled first and Recent is then put in at the top, while User-Defined is
// appended at the end. Counts are updated before RefreshNodeTexts, which prints them.
void TfrmModelExplorerModel::FillTree() {
  rebuilding_ = true;
  TKyQtTreeTarget target(tree_);
  if (display_kind_)
    FillDisplayExplorerTree(target);
  else
    FillCaseExplorerTree(target);
  UpdateCounts();
  recentItem_ = new QTreeWidgetItem;
  recentItem_->setText(0, ModelExplorerFormQ16(GetBmcText("ModelExplorerForm", "KYS_BMC_Recent")));
  tree_->insertTopLevelItem(0, recentItem_);
  userDefinedItem_ = new QTreeWidgetItem(tree_);
  userDefinedItem_->setText(0, "User-Defined");
  rebuilding_ = false;
  RefreshNodeTexts();
}

TGUINodeObject* TfrmModelExplorerModel::GuiNodeOf(const QTreeWidgetItem* item) { return GuiNode(item); }

// Rewrites text and colour in place, so selection and expansion are kept. Entries under Recent are
// refreshed as well; the two branch headings carry no node and are passed over. A node without
// objects turns grey and shows no count, whatever the setting.
void TfrmModelExplorerModel::RefreshNodeTexts() {
  const bool counts = KyExplorerSettings().ShowNumberOfObjects;
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
    const TGUINodeObject* node = GuiNode(*it);
    bool userDefined = false;
    // The walk starts at the item itself and climbs to the top level, so entries nested deeper
    // under User-Defined are recognised too.
    for (const QTreeWidgetItem* i = *it; i && !userDefined; i = i->parent()) userDefined = i == userDefinedItem_;
    if (!node || userDefined) continue;  // the user-defined entries keep their own texts
    const std::u16string count = counts && node->HasObjects() ? node->CountText() : std::u16string();
    (*it)->setText(0, ModelExplorerFormQ16(node->GetText() + count));
    (*it)->setForeground(0, node->HasObjects() ? tree_->palette().text() : QBrush(Qt::gray));
  }
}

// The Recent heading itself counts as inside, and a null item as outside.
bool TfrmModelExplorerModel::InRecent(const QTreeWidgetItem* item) const {
  for (const QTreeWidgetItem* i = item; i; i = i->parent())
    if (i == recentItem_) return true;
  return false;
}

// One node can have two items, one under Recent and one in its regular place; inRecent says which
// of them is wanted.
QTreeWidgetItem* TfrmModelExplorerModel::ItemOfNode(const TGUINodeObject* node, bool inRecent) const {
  if (!node) return nullptr;
  return FirstItem(tree_, [&](QTreeWidgetItem* i) { return GuiNode(i) == node && InRecent(i) == inRecent; });
}

// A node asked for from Recent falls back to its regular place when its Recent entry is gone. The
// reverse does not happen, and a null node or one without an item leaves everything as it is.
void TfrmModelExplorerModel::SelectDataNode(TGUINodeObject* node, bool fromRecent) {
  QTreeWidgetItem* item = ItemOfNode(node, fromRecent);
  if (!item && fromRecent) item = ItemOfNode(node, false);
  if (item) ShowNode(item);
}

// Leaves current_ alone; a caller that moves to another node sets it itself.
void TfrmModelExplorerModel::CloseDisplay() {
  displayNode_ = nullptr;
  if (!display_) return;
  QWidget* form = display_;
  display_ = nullptr;
  // The bars and the Fields pane let go of the grid before the form that contains it is deleted.
  // display_ is already null here, so the destroyed handler does not take this for the loss of a
  // shown display.
  SetActiveGrid(nullptr);
  // Its grid's menu or a dialog it opened may still be up (the explorer closing under it).
  KyDeleteWhenSafe(form);
}

// Reacts just to the node whose display is up. A second call for the same node does nothing,
// because CloseDisplay has cleared displayNode_.
void TfrmModelExplorerModel::NodeGoing(const TGUINodeObject* node) {
  if (!node || node != displayNode_ || !display_) return;
  CloseDisplay();
  ShowNoDisplay();
}

// The display was opened with window_, so it is closed before the pointer is dropped. Later
// OpenProc calls from this explorer receive null for it.
void TfrmModelExplorerModel::ForgetWindow() {
  CloseDisplay();
  window_ = nullptr;
  UpdateToolbar();
}

// There are three cases. The current node again updates just the from-Recent flag; a folder
// without OpenProc becomes current while the display stays; any other node replaces the display.
// Example: with display A up, choosing folder F and then A closes A and opens it anew, because
// current_ was F by then. An item without a node is merely selected.
void TfrmModelExplorerModel::ShowNode(QTreeWidgetItem* item) {
  TGUINodeObject* node = GuiNode(item);
  const bool fromRecent = InRecent(item);
  if (node) {
    if (node == current_) {
      currentFromRecent_ = fromRecent;
    } else if (node->Children() && node->Children()->Count() > 0 && !node->OpenProc) {
      current_ = node;  // a folder: the display stays
      currentFromRecent_ = fromRecent;
    } else {
      CloseDisplay();
      if (node->OpenProc) {
        current_ = node;
        currentFromRecent_ = fromRecent;
        // When no form comes back, display_ stays null and the prompt is put back at the end of
        // the method.
        auto* form = static_cast<QWidget*>(node->OpenProc(this, model_, window_, node));
        if (form) {
          display_ = form;
          displayNode_ = node;
          // A display that goes by itself takes the explorer's hold on its grid with it, and
          // its entry can open it again.
          connect(form, &QObject::destroyed, this, [this, form] {
            // Deletion of an old form can be delayed until another display has taken its place;
            // its signal then has nothing to reset.
            if (display_ && display_ != form) return;
            display_ = nullptr;
            // Were current_ kept here, ShowNode would see the same node again and not reopen the
            // display. After CloseDisplay, displayNode_ is already null and current_ is kept.
            if (current_ && current_ == displayNode_) current_ = nullptr;
            ShowNoDisplay();
          });
          // Passing Qt::Widget strips the window flags, so that the form is embedded in the page.
          // Changing the parent also hides a widget, which is why show() follows.
          form->setParent(page_, Qt::Widget);
          page_->layout()->addWidget(form);
          form->show();
          tabs_->setTabText(0, form->windowTitle());
          setWindowTitle(ModelExplorerFormQ16(ExplorerCaption(display_kind_)) + ": " + ModelExplorerFormQ16(node->GetText()));
          DisplayShown();
          // Any grid window: the explorer's bars and Fields pane serve its first grid.
          if (auto* container = dynamic_cast<IKyGridContainer*>(form)) {
            const std::vector<TKyStringGrid*> grids = container->ContainedGrids();
            if (!grids.empty()) SetActiveGrid(grids.front());
          }
          // A display opened from Recent keeps the history's order, and just the tabs are redone
          // around the new current_. This also spares the item: RebuildRecent deletes the entries
          // under Recent, and the item is still needed for the selection below.
          if (fromRecent)
            UpdateRecentCaptions();
          else
            History().AddToHistory(node);
        }
      }
    }
  }
  // Without the flag, setCurrentItem would fire currentItemChanged and enter ShowNode again.
  rebuilding_ = true;
  tree_->setCurrentItem(item);
  rebuilding_ = false;
  if (!display_) ShowNoDisplay();
  UpdateToolbar();
}

// Resets what depends on a display; it closes nothing itself, so display_ must already be null or
// the form gone.
void TfrmModelExplorerModel::ShowNoDisplay() {
  displayNode_ = nullptr;
  SetActiveGrid(nullptr);
  tabs_->setTabText(0, ModelExplorerFormQ16(GetBmcText("ModelExplorerForm", "KYS_BMC_ExploreToLeftToOpenACaseInfo")));
}

// Replaces the items under Recent, so pointers to them do not outlive this call. The flag matters
// because deleting the selected item moves the selection, which would otherwise open a display.
// Counts and colours are put back by RefreshNodeTexts.
void TfrmModelExplorerModel::RebuildRecent() {
  rebuilding_ = true;
  const bool expanded = recentItem_->isExpanded();
  qDeleteAll(recentItem_->takeChildren());
  TKyQtTreeTarget target(tree_);
  for (TGUINodeObject* entry : History().Entries()) {
    const int image = entry->GetImageIndex();
    target.AddNode(recentItem_, entry->GetText(), entry, image == 2 ? 0 : image);
  }
  recentItem_->setExpanded(expanded);
  rebuilding_ = false;
  UpdateRecentCaptions();
  RefreshNodeTexts();
}

// With a history of A, B, C and B current, tabEntries_ becomes A, C and the bar gets three pages.
// Surplus pages are dropped from the end and missing ones appended, so page 0 and its text remain.
void TfrmModelExplorerModel::UpdateRecentCaptions() {
  // The pages after the first list the history without the current display's entry.
  tabEntries_.clear();
  for (TGUINodeObject* entry : History().Entries())
    if (entry != current_) tabEntries_.push_back(entry);
  while (tabs_->count() > 1 + static_cast<int>(tabEntries_.size())) tabs_->removeTab(tabs_->count() - 1);
  while (tabs_->count() < 1 + static_cast<int>(tabEntries_.size())) tabs_->addTab(QString());
  for (std::size_t k = 0; k < tabEntries_.size(); ++k) {
    const TGUINodeObject* entry = tabEntries_[k];
    // An entry without a tab caption shows its tree text instead.
    tabs_->setTabText(static_cast<int>(k) + 1, ModelExplorerFormQ16(entry->TabCaption().empty() ? entry->GetText() : entry->TabCaption()));
  }
  // A single page has nothing to close.
  const auto side = static_cast<QTabBar::ButtonPosition>(style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, tabs_));
  // The style decides on which side the close button stands, and there may be none on that side.
  if (QWidget* button = tabs_->tabButton(0, side)) button->setVisible(tabs_->count() > 1);
  tabs_->setCurrentIndex(0);
}

// Item pointers under User-Defined do not outlive this call either. The branch keeps its
// expansion, and no text refresh is needed since RefreshNodeTexts skips it.
void TfrmModelExplorerModel::RebuildUserDefined() {
  popupNode_ = nullptr;  // the entry may be gone
  rebuilding_ = true;
  const bool expanded = userDefinedItem_->isExpanded();
  qDeleteAll(userDefinedItem_->takeChildren());
  TKyQtTreeTarget target(tree_);
  AddUserDefinedNodesToTree(GetUserDefinedModel(), target, userDefinedItem_);
  userDefinedItem_->setExpanded(expanded);
  rebuilding_ = false;
}

void TfrmModelExplorerModel::UpdateToolbar() {
  TKyMultipleStringGridContainerForm::UpdateToolbar();
  if (!fieldPane_) return;  // still being made
  // The Fields pane is offered on the same condition as the column options button, read after the
  // base class has updated the bars.
  const QAction* options = Button("KYS_PMI_DisplayColumnOptions");
  fieldPane_->UpdateFieldPane(options && options->isEnabled());
}

// The counts come before the texts, because the texts print them.
void TfrmModelExplorerModel::RefreshGrids() {
  TKyMultipleStringGridContainerForm::RefreshGrids();
  UpdateCounts();
  RefreshNodeTexts();
}

// The new window has the same parent, model and kind, and starts at the item's node, which is
// passed directly so that no search by ID is needed. The item must still exist at the time of the
// call.
TfrmModelExplorerModel* TfrmModelExplorerModel::OpenNewExplorerAt(QTreeWidgetItem* item) {
  TGUINodeObject* node = GuiNode(item);
  auto* explorer = new TfrmModelExplorerModel(parentWidget(), model_, window_, node ? node->NodeID : 0, node,
                                              InRecent(item), display_kind_);
  explorer->setAttribute(Qt::WA_DeleteOnClose, true);
  // Shifted by the height of a title bar, the new window leaves the old one's title visible.
  const int offset = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  explorer->move(pos() + QPoint(offset, offset));
  explorer->show();
  explorer->raise();
  return explorer;
}

void TfrmModelExplorerModel::ChangeRecentNumber(const QString& text) {
  const std::string digits = text.trimmed().toStdString();
  int value = 0;
  // The whole trimmed text must be a number: for "12a" the parse stops at "a", end falls short and
  // the input is ignored. Empty text, a leading plus sign and values too large for int are ignored
  // too.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return;
  if (value == KyExplorerSettings().RecentNumber) return;
  KyExplorerSettings().RecentNumber = value;
  // The one setting limits both histories, so both are cut to the new number.
  CaseExplorerHistory().TrimHistory();
  DisplayExplorerHistory().TrimHistory();
}

// A page from 1 on removes just its history entry and the display stays. Page 0 closes the shown
// display by moving on to another entry, so it needs at least two pages.
void TfrmModelExplorerModel::CloseRecentTab(int index) {
  if (index >= 1 && index <= static_cast<int>(tabEntries_.size())) {
    History().DeleteEntry(tabEntries_[static_cast<std::size_t>(index - 1)]);
    History().RebuildRecentAll();  // the history is every explorer's of the kind
    return;
  }
  // This is a copy, since DeleteEntry changes the history while the list is still read below.
  const std::vector<TGUINodeObject*> entries = History().Entries();
  if (index != 0 || tabs_->count() < 2 || entries.empty()) return;
  // The shown display's entry may be gone already (closed in another explorer): then no
  // other entry goes and the most recent one is shown.
  const int at = History().IndexOfNode(current_);
  // With A, B, C and A shown, at is 0 and B comes next. With B shown, at is 1 and A comes next.
  // With the shown entry gone, A comes next and nothing is deleted.
  TGUINodeObject* next = at == 0 ? (entries.size() > 1 ? entries[1] : nullptr) : entries[0];
  if (at >= 0) History().DeleteEntry(entries[static_cast<std::size_t>(at)]);
  // The rebuild replaces the Recent items, so the next node is selected after it, by a fresh
  // lookup.
  History().RebuildRecentAll();
  if (next) SelectDataNode(next, true);
}

// The present number is offered as the default; confirming it unchanged has no effect, as
// ChangeRecentNumber returns on an equal value.
void TfrmModelExplorerModel::ChangeRecentNumberClick() {
  const std::string present = std::to_string(KyExplorerSettings().RecentNumber);
  const std::string text =
      InputStringBox(GetMsgText("ModelExplorerForm", "KYS_Msg_NumberofRecenttoKeep"),
                     GetMsgText("ModelExplorerForm", "KYS_Msg_Enterthenumberofrecenthistorytokeep"), present);
  ChangeRecentNumber(QString::fromStdString(text));
}

void TfrmModelExplorerModel::ShowNumberOfObjectsClick() {
  KyExplorerSettings().ShowNumberOfObjects = !KyExplorerSettings().ShowNumberOfObjects;
  // One setting for both kinds of explorer.
  for (const TGUINodeObjectHistory* history : {&CaseExplorerHistory(), &DisplayExplorerHistory()})
    for (IKyExplorer* open : history->Explorers())
      if (auto* explorer = dynamic_cast<TfrmModelExplorerModel*>(open)) explorer->RefreshNodeTexts();
}

// The branches are rebuilt first, since a newly added node has no item to select until then. With
// everywhere set, the explorers of this window's kind go to the node; otherwise just this one
// does.
void TfrmModelExplorerModel::AfterUserDefinedChange(TGUINodeObject* node, bool everywhere) {
  // Both kinds list the one registry of user-defined displays.
  CaseExplorerHistory().RebuildUserDefinedAll();
  DisplayExplorerHistory().RebuildUserDefinedAll();
  if (everywhere)
    History().SelectInAll(node);
  else
    SelectDataNode(node, false);
}

void TfrmModelExplorerModel::InsertUserDefinedClick() {
  // The class of the entry under the context menu is the suggestion in the dialog; without an
  // entry there is none.
  const TKyObjectClass* preselected = popupNode_ ? popupNode_->ObjectClass : nullptr;
  if (TGUINodeObjectUserDefined* node = ExecuteAddUserDefinedDisplay(GetUserDefinedModel(), preselected, this))
    AfterUserDefinedChange(node, false);
}

// Checks the node again, since the slot does not rely on the menu item having been disabled.
void TfrmModelExplorerModel::RemoveUserDefinedClick() {
  TGUINodeObject* node = popupNode_;
  if (!node || node->NodeID != KyNodeIDUserDefined) return;
  popupNode_ = nullptr;
  // The node may stand in the other kind's history too.
  TGUINodeObject* first = History().RemoveFromHistory(node);
  (display_kind_ ? CaseExplorerHistory() : DisplayExplorerHistory()).RemoveFromHistory(node);
  // The node is deleted after both histories have dropped their pointers to it. What this kind's
  // history returned is shown afterwards.
  DeleteUserDefinedDisplay(GetUserDefinedModel(), node);
  AfterUserDefinedChange(first, true);
}

// 0 means a tab beside Explore, 1 the right side and 2 the left side.
int TfrmModelExplorerModel::GetFieldsPaneLocation() const { return fieldsLocation_; }

// At location 0 this is the Explore container, so the panes share one box, one pin and one hidden
// state.
QTabWidget* TfrmModelExplorerModel::FieldsContainer() const {
  return GetFieldsPaneLocation() == 0 ? panes_ : fieldsBox_;
}

QToolButton* TfrmModelExplorerModel::AutoHideButton(int pane) const {
  QTabWidget* box = pane == 0 ? panes_ : FieldsContainer();
  return qobject_cast<QToolButton*>(box->cornerWidget(Qt::TopRightCorner));
}

// A value other than 1 or 2 counts as 0: a stored 7 puts the pane beside Explore, and 0 is written
// back. The setting is stored even when the location does not change.
void TfrmModelExplorerModel::SetFieldsPaneLocation(int location) {
  if (location != 1 && location != 2) location = 0;
  KyExplorerSettings().FieldsPaneLocation = location;
  if (location == GetFieldsPaneLocation()) return;
  // The panes move docked.
  for (int pane = 0; pane < 2; ++pane)
    if (PaneHidden(pane)) SetPaneHidden(pane, false);
  // removeTab takes the page out without deleting it, so the same pane can be added to the other
  // container.
  if (const int tab = panes_->indexOf(fieldPane_); tab >= 0) panes_->removeTab(tab);
  if (const int tab = fieldsBox_->indexOf(fieldPane_); tab >= 0) fieldsBox_->removeTab(tab);
  // The location changes after the hidden panes were docked, which needs the old container, and
  // before DockContainer, which reads the new location to choose the side.
  fieldsLocation_ = location;
  if (location == 0) {
    panes_->addTab(fieldPane_, "Fields");
    fieldsBox_->hide();
    // Giving the box back to the window takes it out of the splitter.
    fieldsBox_->setParent(this);
  } else {
    fieldsBox_->addTab(fieldPane_, "Fields");
    DockContainer(fieldsBox_, 1);
  }
  ShowPaneBackButtons();
}

// Explore goes to the far left. With Explore and the display in the splitter, Fields gets index 2
// at location 1, the right end, and index 1 at location 2, between the two. With Explore hidden,
// location 2 gives index 0.
void TfrmModelExplorerModel::DockContainer(QTabWidget* box, int pane) {
  int index = 0;
  if (box == fieldsBox_) {
    const int explore = splitter_->indexOf(panes_);
    index = GetFieldsPaneLocation() == 1 ? splitter_->count() : (explore >= 0 ? explore + 1 : 0);
  }
  splitter_->insertWidget(index, box);
  splitter_->setStretchFactor(splitter_->indexOf(box), 0);
  box->show();
  // Before the first layout there are no real sizes to share out; ApplyPaneWidths does it later.
  if (!paneWidthsApplied_) return;
  // The pane takes its stored width from the display's share.
  QList<int> sizes = splitter_->sizes();
  const int at = splitter_->indexOf(box);
  const int display = splitter_->indexOf(page_->parentWidget());
  if (at >= 0 && display >= 0 && at < sizes.size() && display < sizes.size()) {
    const TKyExplorerSettings& settings = KyExplorerSettings();
    const int width = pane == 0 ? settings.WidthExplorePane : settings.WidthFieldsPane;
    // The sum stays the same: a display of 700 and a box of 100 with a stored width of 250 become
    // 550 and 250. A display too narrow for this stops at 0.
    sizes[display] = std::max(0, sizes[display] + sizes[at] - width);
    sizes[at] = width;
    splitter_->setSizes(sizes);
  }
}

bool TfrmModelExplorerModel::PaneHidden(int pane) const { return autoHidden_[pane]; }

// Works on the container, not the single pane: at location 0 a call for either pane hides or docks
// both. A pane that is out is slid in first, so that slidOut_ does not refer to a container that
// has just been docked.
void TfrmModelExplorerModel::SetPaneHidden(int pane, bool hidden) {
  QTabWidget* box = pane == 0 ? panes_ : FieldsContainer();
  // At location 0 the container holds both panes.
  const bool shared = box == panes_ && GetFieldsPaneLocation() == 0;
  const int owner = box == panes_ ? 0 : 1;
  if (slidOut_ >= 0 && (slidOut_ == owner || (shared && slidOut_ <= 1))) SlidePaneIn();
  if (autoHidden_[owner] != hidden) {
    if (hidden) {
      // This must run before autoHidden_ changes and the box leaves the splitter, since
      // StorePaneSettings records widths of docked panes alone.
      StorePaneSettings();  // the width it had docked
      // As a child of the content area the box no longer takes splitter space and can later lie
      // over the display.
      box->setParent(Content());
      box->hide();
    } else {
      DockContainer(box, owner);
    }
  }
  autoHidden_[owner] = hidden;
  // At location 0 both flags are kept equal, so either can be asked.
  if (shared) autoHidden_[0] = autoHidden_[1] = hidden;
  if (QToolButton* pin = AutoHideButton(owner)) pin->setChecked(hidden);
  // On docking, the pane asked for comes to the front of its container.
  if (!hidden) box->setCurrentWidget(pane == 0 ? panes_->widget(0) : fieldPane_);
  ShowPaneBackButtons();
  // The second store records the new flags and, for a docked pane, its width.
  StorePaneSettings();
}

QRect TfrmModelExplorerModel::SlideOutRect(int pane) const {
  const bool right = pane == 1 && GetFieldsPaneLocation() == 1;
  const TKyExplorerSettings& settings = KyExplorerSettings();
  const int stored = pane == 0 ? settings.WidthExplorePane : settings.WidthFieldsPane;
  // With a splitter 1000 wide, a stored 300 stays 300 and a stored 950 becomes 920. The inner max
  // keeps the upper bound from falling below 120, which std::clamp does not allow.
  const int width = std::clamp(stored, 120, std::max(120, splitter_->width() - 80));
  const QRect area = splitter_->geometry();
  // QRect::right() is the last column inside, hence the + 1: an area from 0 to 999 and a width of
  // 300 give a left edge of 700. The splitter's geometry is in the content area's coordinates, as
  // is the hidden box's.
  return right ? QRect(area.right() + 1 - width, area.top(), width, area.height())
               : QRect(area.left(), area.top(), width, area.height());
}

void TfrmModelExplorerModel::SlidePaneOut(int pane) {
  // A pane already out stays as it is.
  if (!PaneHidden(pane) || PaneSlidOut(pane)) return;
  QTabWidget* box = pane == 0 ? panes_ : FieldsContainer();
  // The other container goes back first, so that one pane at most is out.
  if (slidOut_ >= 0 && (slidOut_ == 0 ? panes_ : FieldsContainer()) != box) SlidePaneIn();
  slidOut_ = pane;
  box->setCurrentWidget(pane == 0 ? panes_->widget(0) : fieldPane_);
  const QRect target = SlideOutRect(pane);
  const bool right = target.right() >= splitter_->geometry().right();
  // The slide begins as a strip one pixel wide at the edge where the pane belongs. A box that is
  // already visible starts from its present geometry instead.
  const QRect start(right ? target.right() : target.left(), target.top(), 1, target.height());
  if (box->isHidden()) box->setGeometry(start);
  box->raise();
  box->show();
  // A slide still running is stopped so that two animations do not set geometry against each
  // other.
  if (slide_) slide_->stop();
  slide_ = new QPropertyAnimation(box, "geometry", this);
  slide_->setDuration(150);
  slide_->setStartValue(box->geometry());
  slide_->setEndValue(target);
  slide_->start(QAbstractAnimation::DeleteWhenStopped);
  // The focus goes into the pane, so that leaving it slides it back.
  QWidget* page = box->currentWidget();
  // Explore gives the focus to its tree; for Fields the first child that accepts the Tab key and
  // is not hidden gets it, or else the page itself.
  QWidget* focus = page == fieldPane_ ? nullptr : tree_;
  if (!focus)
    for (QWidget* child : page->findChildren<QWidget*>())
      if ((child->focusPolicy() & Qt::TabFocus) && !child->isHidden()) {
        focus = child;
        break;
      }
  (focus ? focus : page)->setFocus(Qt::OtherFocusReason);
}

void TfrmModelExplorerModel::SlidePaneIn() {
  if (slidOut_ < 0) return;
  QTabWidget* box = slidOut_ == 0 ? panes_ : FieldsContainer();
  // This is cleared before the box is hidden: hiding moves the focus, and the focus handler would
  // call back in here. The box is worked out first because it depends on slidOut_.
  slidOut_ = -1;
  if (slide_) slide_->stop();
  if (PaneHidden(box == panes_ ? 0 : 1)) box->hide();
}

// Compares containers, so at location 0 both panes count as out when either is.
bool TfrmModelExplorerModel::PaneSlidOut(int pane) const {
  if (slidOut_ < 0) return false;
  const QTabWidget* out = slidOut_ == 0 ? panes_ : FieldsContainer();
  const QTabWidget* box = pane == 0 ? panes_ : FieldsContainer();
  return out == box && !box->isHidden();
}

void TfrmModelExplorerModel::ShowPaneBackButtons() {
  const int location = GetFieldsPaneLocation();
  const bool exploreHidden = PaneHidden(0);
  const bool fieldsHidden = PaneHidden(1);
  // The Fields pane's tab stands at the edge where the pane stands.
  for (int pane = 0; pane < 2; ++pane) {
    QWidget* strip = strips_[pane == 1 && location == 1 ? 1 : 0];
    auto* layout = static_cast<QVBoxLayout*>(strip->layout());
    // Explore goes to the top and Fields just before the closing stretch. In a strip that holds
    // the Explore button and the stretch, count is 2 and Fields goes in at 1, below Explore.
    if (back_[pane]->parentWidget() != strip) layout->insertWidget(pane == 0 ? 0 : layout->count() - 1, back_[pane]);
    back_[pane]->setVisible(pane == 0 ? exploreHidden : fieldsHidden);
  }
  for (QWidget* strip : strips_) {
    bool any = false;
    // isHidden() tells what the button was set to. isVisible() would be false for all of them
    // while the window is not yet shown, and the strips would stay hidden.
    for (QToolButton* button : back_) any = any || (button->parentWidget() == strip && !button->isHidden());
    strip->setVisible(any);
  }
}

// The flags are stored at any time, but the widths only after ApplyPaneWidths has run, since
// widths from before the first layout would overwrite the stored ones. At location 0 Fields has no
// width of its own to store.
void TfrmModelExplorerModel::StorePaneSettings() {
  TKyExplorerSettings& settings = KyExplorerSettings();
  settings.HideExplorePane = PaneHidden(0);
  settings.HideFieldsPane = PaneHidden(1);
  if (!paneWidthsApplied_) return;  // not laid out yet
  // The widths of docked panes.
  if (!PaneHidden(0) && !panes_->isHidden() && panes_->width() > 0) settings.WidthExplorePane = panes_->width();
  if (GetFieldsPaneLocation() != 0 && !PaneHidden(1) && !fieldsBox_->isHidden() && fieldsBox_->width() > 0)
    settings.WidthFieldsPane = fieldsBox_->width();
}

void TfrmModelExplorerModel::ApplyPaneWidths() {
  QList<int> sizes = splitter_->sizes();
  int total = 0;
  for (int size : sizes) total += size;
  // Without a width there is nothing to share out; paneWidthsApplied_ stays false, so a later show
  // or resize tries again.
  if (total <= 0) return;
  const TKyExplorerSettings& settings = KyExplorerSettings();
  const int display = splitter_->indexOf(page_->parentWidget());
  int used = 0;
  for (int k = 0; k < splitter_->count(); ++k) {
    QWidget* w = splitter_->widget(k);
    if (k == display || w->isHidden()) continue;
    sizes[k] = w == panes_ ? settings.WidthExplorePane : settings.WidthFieldsPane;
    used += sizes[k];
  }
  // The display gets what the visible panes leave: a total of 1000 with panes of 200 and 250 gives
  // 550.
  if (display >= 0) sizes[display] = std::max(0, total - used);
  splitter_->setSizes(sizes);
  paneWidthsApplied_ = true;
}

void TfrmModelExplorerModel::ApplyExplorerStyle() {
  const int style = KyExplorerSettings().ExplorerStyle;
  // Flat bars from style 2 on; the pane containers' flat tabs go with the panes' view style.
  for (int bar = 0; bar < 3; ++bar)
    if (QToolBar* toolbar = Bar(bar))
      for (QToolButton* button : toolbar->findChildren<QToolButton*>()) button->setAutoRaise(style >= 2);
  const bool flat = ExplorerPaneViewStyle(style) != 0;
  // The new tabs change the containers' size hints; the panes keep the widths they have.
  const QList<int> sizes = splitter_->sizes();
  panes_->setDocumentMode(flat);
  fieldsBox_->setDocumentMode(flat);
  if (paneWidthsApplied_) {
    // The pending layout requests are handled now, so that setSizes has the last word; handled
    // later, they could shift the panes again.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    splitter_->setSizes(sizes);
  }
  setProperty("explorerStyle", style);
}

void TfrmModelExplorerModel::ToolbarsPopupHook(QMenu& menu) {
  menu.addSeparator();
  QMenu* location = menu.addMenu("Fields Pane Location");
  // The locations move visible panes only.
  const bool movable = !PaneHidden(0) && !PaneHidden(1);
  auto* group = new QActionGroup(location);
  int index = 0;
  // The order of the texts is the numbering of the locations, because index goes straight to
  // SetFieldsPaneLocation.
  for (const char* text : {"Tab with Explore", "Right Side", "Left Side"}) {
    QAction* action = location->addAction(text);
    action->setCheckable(true);
    action->setChecked(GetFieldsPaneLocation() == index);
    action->setEnabled(movable);
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, index] { SetFieldsPaneLocation(index); });
    ++index;
  }
  QAction* recent = menu.addAction(ModelExplorerFormQ16(GetBmcText("ModelExplorerForm", "KYS_BMC_SaveRecent")) +
                                   QString::number(KyExplorerSettings().RecentNumber) + ")");
  connect(recent, &QAction::triggered, this, &TfrmModelExplorerModel::ChangeRecentNumberClick);
  QAction* counts = menu.addAction("Show Number of Objects");
  counts->setCheckable(true);
  counts->setChecked(KyExplorerSettings().ShowNumberOfObjects);
  connect(counts, &QAction::triggered, this, &TfrmModelExplorerModel::ShowNumberOfObjectsClick);
  menu.addSeparator();
  QAction* insert = menu.addAction("Insert User-Defined Case Info");
  connect(insert, &QAction::triggered, this, &TfrmModelExplorerModel::InsertUserDefinedClick);
  QAction* remove = menu.addAction("Remove User-Defined Case Info");
  // Removal is offered over a user-defined entry; popupNode_ must be set before the menu is
  // filled.
  remove->setEnabled(popupNode_ && popupNode_->NodeID == KyNodeIDUserDefined);
  connect(remove, &QAction::triggered, this, &TfrmModelExplorerModel::RemoveUserDefinedClick);
}

void TfrmModelExplorerModel::showEvent(QShowEvent* event) {
  TKyMultipleStringGridContainerForm::showEvent(event);
  // The splitter may get its width before or after the window is shown, so both this and the
  // resize in eventFilter try; the first to succeed sets the flag.
  if (!paneWidthsApplied_ && splitter_->width() > 0) ApplyPaneWidths();
}

bool TfrmModelExplorerModel::eventFilter(QObject* watched, QEvent* event) {
  // The stored pane widths once the splitter has its first real width.
  if (watched == splitter_) {
    if (event->type() == QEvent::Resize && !paneWidthsApplied_ && splitter_->isVisible()) ApplyPaneWidths();
    // An out pane follows the window's size.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && slidOut_ >= 0 && !slide_)
      (slidOut_ == 0 ? panes_ : FieldsContainer())->setGeometry(SlideOutRect(slidOut_));
    return TKyMultipleStringGridContainerForm::eventFilter(watched, event);
  }
  // The tree's context menu: the bars' menu with the explorer's items, over the entry there.
  if (watched == tree_->viewport() && event->type() == QEvent::ContextMenu) {
    auto* context = static_cast<QContextMenuEvent*>(event);
    // The entry is noted before the menu is built, because the menu's items depend on it.
    SetPopupItem(tree_->itemAt(context->pos()));
    QMenu* menu = BuildBarsMenu(this);
    // popup() returns at once, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(context->globalPos());
    return true;
  }
  // Any other context menu (a bar's) stands over no entry, whatever the tree's last was over.
  if (event->type() == QEvent::ContextMenu) popupNode_ = nullptr;
  // A Ctrl-click leaves this explorer as it is and opens another at the entry.
  if (watched == tree_->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->modifiers() & Qt::ControlModifier) {
      if (QTreeWidgetItem* item = tree_->itemAt(mouse->position().toPoint()); item && GuiNode(item)) {
        QTreeWidgetItem* at = item;
        // The new window opens after the mouse press has been dealt with. Returning true keeps the
        // press from the tree, so this explorer's selection does not move.
        QMetaObject::invokeMethod(this, [this, at] { OpenNewExplorerAt(at); }, Qt::QueuedConnection);
        return true;
      }
    }
  }
  return TKyMultipleStringGridContainerForm::eventFilter(watched, event);
}

// The style is stored before it is applied: ApplyExplorerStyle reads it from the settings, and
// explorers opened later take it up from there.
void SetAllExplorersStyle() {
  KyExplorerSettings().ExplorerStyle = 4;
  for (const TGUINodeObjectHistory* history : {&CaseExplorerHistory(), &DisplayExplorerHistory()})
    for (IKyExplorer* open : history->Explorers())
      if (auto* explorer = dynamic_cast<TfrmModelExplorerModel*>(open)) explorer->ApplyExplorerStyle();
}

namespace {

// Whether a display an open explorer already shows opens in another explorer.
bool ModelExplorerOpensSecond() {
  // 0 opens another explorer without asking, 2 leaves it to the user, and other values reuse the
  // open one.
  switch (KyExplorerSettings().OpenSecondExplorer) {
    case 0:
      return true;
    case 2:
      return KyMessageDlg(GetMsgText("ModelExplorerForm", "KYS_Msg_AisalreadyopenWouldyouliketoopenanewClickYestoopen"),
                          KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) == KyResultYes;
    default:
      return false;
  }
}

}  // namespace

// Reuses an explorer where it can. One already on this node and model is raised or, by the
// setting, joined by a second; failing that, the first open explorer is moved to the node;
// otherwise a new one is made. New windows delete themselves on closing, so callers do not own the
// result, and it can be null.
TfrmModelExplorerModel* OpenModelExplorer(int nodeID, QWidget* owner, TKyGenericDataModel* model, void* window) {
  if (RemotixServerMode.load()) return nullptr;  // no window without a user
  TGUINodeObjectHistory& history = CaseExplorerHistory();
  if (auto* found = dynamic_cast<TfrmModelExplorerModel*>(history.FindExplorer(nodeID, model))) {
    if (ModelExplorerOpensSecond()) {
      // The second explorer starts at what the first one shows now, or at the requested ID if that
      // is nothing.
      const TGUINodeObject* shown = found->CurrentNode();
      auto* explorer = new TfrmModelExplorerModel(owner, model, window, shown ? shown->NodeID : nodeID, nullptr, false);
      explorer->setAttribute(Qt::WA_DeleteOnClose, true);
      explorer->show();
      explorer->raise();
      return explorer;
    }
    found->show();
    found->raise();
    return found;
  }
  if (auto* open = dynamic_cast<TfrmModelExplorerModel*>(history.FirstExplorer())) {
    // An ID of 0 just raises the window. The search takes in Recent, which comes first in the
    // tree, so a node listed there opens as a Recent entry and the history keeps its order.
    if (nodeID != 0)
      if (QTreeWidgetItem* item = FirstItem(open->Tree(), [&](QTreeWidgetItem* i) {
            const auto* n = GuiNode(i);
            return n && n->NodeID == nodeID;
          }))
        open->ShowNode(item);
    open->show();
    open->raise();
    return open;
  }
  TGUINodeObject* node = nullptr;
  // The history may turn the requested ID into one of its nodes; in that case the explorer opens
  // it as a Recent entry.
  const int start = history.StartNodeID(nodeID, &node);
  auto* explorer = new TfrmModelExplorerModel(owner, model, window, start, node, node != nullptr);
  explorer->setAttribute(Qt::WA_DeleteOnClose, true);
  explorer->show();
  explorer->raise();
  return explorer;
}

}  // namespace ky
