/*
 * Frames one or more string grids with three bars (case information, search and filter) whose
 * controls act on a single active grid. A registered view that gains focus makes its grid the
 * active one, and a container nested inside another asks the outermost for it, so both serve the
 * same grid. Buttons and drop-downs look up items by key in that grid's local menu, and
 * UpdateToolbar copies the items' state back to the bars. Bars sit by style number in one dock at
 * a time, and the styles are stored by form class. Option changes reach the windows through one
 * queued refresh.
 */
#include "grids/forms/GridContainerForms.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QHBoxLayout>
#include <QWidgetAction>
#include <QSpinBox>
#include <QSignalBlocker>
#include <QStyle>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolBar>
#include <QIcon>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <optional>
#include <typeinfo>

#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/FilterDialog.h"
#include "grids/forms/KyStringGridView.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/ExplorerHistory.h"
#include "objects/KyGenericDataModel.h"
#include "objects/forms/ColorKeyForm.h"
#include "options/CaseInfoOptions.h"
#include "ui/MessageSink.h"
#include "ui/forms/MenuItemHelpers.h"

namespace ky {

namespace {

// A combo box that fills its list when it opens.
class TPopupFilledCombo : public QComboBox {
 public:
  TPopupFilledCombo(QWidget* parent, std::function<void()> fill) : QComboBox(parent), fill_(std::move(fill)) {}
  void showPopup() override {
    // The list is filled before the base class opens it, so the popup is laid out with the new
    // entries rather than those of the last opening.
    if (fill_) fill_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> fill_;
};

QString Q16(const std::u16string& text) { return QString::fromStdU16String(text); }

// The refresh of every window runs once the present command has returned (several
// requests in one command give one refresh), so that no grid is reloaded under the
// command that is changing it.
void PostRefreshAll() {
  static bool pending = false;
  // Three settings changed in one handler give one refresh: the first call posts the timer and the
  // other two return here.
  if (pending) return;
  pending = true;
  QTimer::singleShot(0, qApp, [] {
    // Cleared before the forms are notified, so that a request made during the notification posts
    // a further refresh instead of being dropped.
    pending = false;
    NotifyAllForms();
  });
}

// Search settings bar items and their setters.
const char* const kBarNames[3] = {"Case Information", "Search", "Filter"};

// The toolbar's buttons: caption, menu key; the optional ones follow the item's visibility.
struct TButtonSpec {
  const char* Caption;
  const char* Key;
  bool Optional;
};
// Each key is both what a press runs through RunGridCommand and what UpdateToolbar looks up to
// enable the button, so it must match a key of the grid's local menu.
const TButtonSpec kButtons[] = {
    {"Show Dialog", "KYS_PMI_ShowDialog", false},
    {"Display/Column Options", "KYS_PMI_DisplayColumnOptions", false},
    {"Find", "KYS_PMI_Find", false},
    {"Search for Text", "KYS_PMI_SearchforText", false},
    {"Bus View...", "KYS_PMI_BusViewOneline", true},
};

// The handle at the start of a bar: pressed and dragged to a side of the window, it docks
// the bar there when the mouse is let go (the bar never floats). The side is the nearest one
// the bar may dock at.
class TBarGrip : public QWidget {
 public:
  TBarGrip(QToolBar* bar, std::function<void(QPoint)> dropped) : QWidget(bar), bar_(bar), dropped_(std::move(dropped)) {
    setObjectName(QStringLiteral("BarGrip"));
    setCursor(Qt::SizeAllCursor);
    setToolTip(QStringLiteral("Drag to dock the bar at another side of the window"));
    const int extent = style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, this);
    // A style may report a very thin handle; 8 pixels is the least that is left to take hold of.
    setFixedSize(std::max(extent, 8), std::max(extent, 8));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    if (bar_->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Any other button leaves the flag false, so its release docks nothing. Accepting the press
    // also makes this widget receive the release, even when the mouse has by then moved far
    // outside the grip.
    dragging_ = event->button() == Qt::LeftButton;
    event->accept();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The position goes out in screen coordinates because the drop is judged against the dock's
    // panel, not against this small widget.
    if (dragging_ && event->button() == Qt::LeftButton && dropped_) dropped_(event->globalPosition().toPoint());
    dragging_ = false;
    event->accept();
  }

 private:
  QToolBar* bar_;
  std::function<void(QPoint)> dropped_;
  bool dragging_ = false;
};

}  // namespace

TKyMultipleStringGridContainerForm::TKyMultipleStringGridContainerForm(QWidget* owner) : TRootDialogForm(owner) {
  CloseOnEscape = false;
  content_ = new QWidget(this);
  content_->setObjectName("ContainerContent");
  // The form itself is the first dock, with the content widget in its centre. Further docks are
  // appended, so the index held in dock_ stays valid.
  docks_.push_back(MakeDockSides(this, content_));

  for (int i = 0; i < 3; ++i) {
    bars_[i] = new QToolBar(kBarNames[i], this);
    bars_[i]->setObjectName(QString("Bar%1").arg(i));
    // Qt's own dragging is switched off because the bars live in plain box layouts; they move
    // through the grip, the context menu or SetBarStyle.
    bars_[i]->setMovable(false);
    bars_[i]->setFloatable(false);
    bars_[i]->setContextMenuPolicy(Qt::PreventContextMenu);
    // The form's eventFilter sees the bar's context menu event and opens the docking menu for it.
    bars_[i]->installEventFilter(this);
    auto* grip = new TBarGrip(bars_[i], [this, i](QPoint global) { DropBarAt(i, global); });
    bars_[i]->addWidget(grip);
    connect(bars_[i], &QToolBar::orientationChanged, grip, qOverload<>(&QWidget::update));
  }

  // Bar 0: the case-information toolbar.
  QToolBar* bar = bars_[0];
  for (const TButtonSpec& b : kButtons) {
    QAction* action = bar->addAction(b.Caption);
    AddBinding(action, b.Key, b.Optional);
    if (std::string_view(b.Key) == "KYS_PMI_Find") action->setShortcut(QKeySequence("Ctrl+F"));
    if (b.Optional) action->setVisible(false);
  }
  QAction* autoSize = bar->addAction("Auto Size Columns");
  connect(autoSize, &QAction::triggered, this, [this] {
    if (TKyStringGrid* g = GetActiveGrid()) g->AutoSizeColumns();
  });
  QAction* more = bar->addAction("Increase Decimals");
  connect(more, &QAction::triggered, this, [this] {
    if (TKyStringGrid* g = GetActiveGrid()) g->IncreaseDecimals();
  });
  QAction* fewer = bar->addAction("Decrease Decimals");
  connect(fewer, &QAction::triggered, this, [this] {
    if (TKyStringGrid* g = GetActiveGrid()) g->DecreaseDecimals();
  });
  bar->addSeparator();
  for (const char* caption : {"Records", "Set", "Columns", "Copy/Paste", "Save Auxiliary", "Load Auxiliary", "Filter",
                              "Options"})
    AddDropDown(caption);
  dropDowns_["Set"]->setToolTip("Toggle and Set All Values to");
  bar->addSeparator();
  QAction* sort = bar->addAction("Advanced Sort");
  AddBinding(sort, "KYS_PMI_AdvancedSort", false);
  QAction* fx = bar->addAction("f(x)");
  fx->setToolTip("Define Expression");
  AddBinding(fx, "KYS_PMI_DefineExpression", false);
  QAction* refresh = bar->addAction("Refresh");
  AddBinding(refresh, "KYS_PMI_RefreshDisplay", false);
  bar->addSeparator();
  bar->addWidget(new QLabel(" Zoom ", bar));
  zoom_ = new QComboBox(bar);
  zoom_->setObjectName("Zoom");
  zoom_->setEditable(true);
  zoom_->addItems({"200%", "150%", "100%", "75%", "50%", "25%"});
  zoom_->setInsertPolicy(QComboBox::NoInsert);
  zoom_->setMinimumContentsLength(6);
  connect(zoom_, &QComboBox::textActivated, this, &TKyMultipleStringGridContainerForm::ApplyZoomText);
  bar->addWidget(zoom_);

  // Bar 1: search.
  searchEdit_ = new QLineEdit(bars_[1]);
  searchEdit_->setObjectName("Search");
  searchEdit_->setFixedWidth(288);
  // The text comes from the settings of KyContainerSearch and each edit is written back there. It
  // is set before the signal is connected, so filling the box does not store anything.
  searchEdit_->setText(QString::fromStdString(KyContainerSearch().Text));
  connect(searchEdit_, &QLineEdit::textChanged, this,
          [](const QString& text) { KyContainerSearch().Text = text.toStdString(); });
  connect(searchEdit_, &QLineEdit::returnPressed, this, &TKyMultipleStringGridContainerForm::SearchNow);
  bars_[1]->addWidget(new QLabel("Search ", bars_[1]));
  bars_[1]->addWidget(searchEdit_);
  connect(bars_[1]->addAction("Search Now"), &QAction::triggered, this, &TKyMultipleStringGridContainerForm::SearchNow);

  // Bar 2: filter.
  bars_[2]->addWidget(new QLabel("Filter ", bars_[2]));
  filterKind_ = new QComboBox(bars_[2]);
  filterKind_->setObjectName("FilterKind");
  filterKind_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  filterKindAction_ = bars_[2]->addWidget(filterKind_);
  filterClass_ = new QComboBox(bars_[2]);
  filterClass_->setObjectName("FilterClass");
  filterClass_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  filterClassAction_ = bars_[2]->addWidget(filterClass_);
  filterObjects_ = new TPopupFilledCombo(bars_[2], [this] { FillFilterObjects(); });
  filterObjects_->setObjectName("FilterObjects");
  filterObjects_->setMinimumContentsLength(24);
  bars_[2]->addWidget(filterObjects_);
  connect(filterKind_, &QComboBox::currentIndexChanged, this, &TKyMultipleStringGridContainerForm::FilterChoiceChanged);
  connect(filterClass_, &QComboBox::currentIndexChanged, this, &TKyMultipleStringGridContainerForm::FilterChoiceChanged);
  connect(filterObjects_, &QComboBox::activated, this, &TKyMultipleStringGridContainerForm::ChooseFilterObject);
  connect(bars_[2]->addAction("Find..."), &QAction::triggered, this, &TKyMultipleStringGridContainerForm::FindFilterClick);
  QAction* advanced = bars_[2]->addAction("Advanced Filter...");
  AddBinding(advanced, "KYS_PMI_AdvancedFilter", false);
  QAction* remove = bars_[2]->addAction("Remove");
  connect(remove, &QAction::triggered, this, &TKyMultipleStringGridContainerForm::RemoveFilter);
  remove->setObjectName("RemoveFilter");

  // Starting places only: the toolbar at the top, the other two hidden. The saved styles wait for
  // the first show, because LayoutKey cannot name the derived class while this base constructor
  // runs.
  SetBarStyle(0, 2);
  SetBarStyle(1, 0);
  SetBarStyle(2, 0);
  RegisterGridContainer(this);
  // No view has been added yet, so for a form without a host this pass finds no grid and greys the
  // controls.
  UpdateToolbar();
}

TKyMultipleStringGridContainerForm::TDockSides TKyMultipleStringGridContainerForm::MakeDockSides(QWidget* panel,
                                                                                               QWidget* centre) {
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  // A grid of three rows and columns: the top and bottom rows span all three columns, and the
  // middle row holds left, centre and right. Only the centre cell stretches, so a side without a
  // bar takes no room.
  TDockSides sides{panel, new QVBoxLayout, new QVBoxLayout, new QHBoxLayout, new QHBoxLayout};
  grid->addLayout(sides.Top, 0, 0, 1, 3);
  grid->addLayout(sides.Left, 1, 0);
  grid->addWidget(centre, 1, 1);
  grid->addLayout(sides.Right, 1, 2);
  grid->addLayout(sides.Bottom, 2, 0, 1, 3);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(1, 1);
  return sides;
}

void TKyMultipleStringGridContainerForm::AddToolbarDock(QWidget* panel, QWidget* centre) {
  // A widget can have only one layout, so a panel that already has one cannot be turned into a
  // dock.
  if (!panel || !centre || panel->layout()) return;
  for (const TDockSides& d : docks_)
    if (d.Panel == panel) return;
  docks_.push_back(MakeDockSides(panel, centre));
}

QWidget* TKyMultipleStringGridContainerForm::AddToolbarDockHolder(QWidget* panel) {
  auto* holder = new QWidget(panel);
  // The holder fills the centre of the dock, and its layout without margins is where the caller
  // puts the content.
  new QVBoxLayout(holder);
  holder->layout()->setContentsMargins(0, 0, 0, 0);
  AddToolbarDock(panel, holder);
  return holder;
}

void TKyMultipleStringGridContainerForm::SetToolbarDockParent(QWidget* panel, QWidget* centre) {
  if (!panel) return;
  AddToolbarDock(panel, centre);
  std::size_t at = 0;
  while (at < docks_.size() && docks_[at].Panel != panel) ++at;
  // Reached when AddToolbarDock turned the panel down and it was not a dock before; the bars then
  // stay where they are.
  if (at == docks_.size()) return;
  if (at == dock_) return;
  dock_ = at;
  // The flag is put back to its former value instead of to false, so a call made while saving is
  // already suppressed does not switch it on again.
  const bool quiet = suppressLayoutSave_;
  suppressLayoutSave_ = true;
  // Setting each bar to the style it already has is what moves it: SetBarStyle takes it out of
  // every dock and inserts it on the same side of docks_[dock_]. Hidden bars stay hidden, and
  // nothing is stored since no style changes.
  for (int bar = 0; bar < 3; ++bar) SetBarStyle(bar, styles_[bar]);
  suppressLayoutSave_ = quiet;
}

TKyMultipleStringGridContainerForm::~TKyMultipleStringGridContainerForm() {
  // From here on the derived part is gone and LayoutKey would answer the base class name, so
  // nothing may be stored during teardown.
  suppressLayoutSave_ = true;
  UnregisterGridContainer(this);
}

std::string TKyMultipleStringGridContainerForm::LayoutKey() const {
  // The most derived class (known once the form is made).
  return typeid(*this).name();
}

void TKyMultipleStringGridContainerForm::ApplySavedLayout() {
  if (layoutApplied_) return;
  // The saved styles are applied once in a form's life. Later shows, such as after hiding the
  // window, keep the places the bars have by then.
  layoutApplied_ = true;
  const TKyContainerBarStyles styles = KyContainerFormDefaults().StylesAtCreation(
      LayoutKey(), {DefaultToolbarStyle(), DefaultSearchBarStyle(), DefaultFilterBarStyle()});
  // Putting the saved styles back must not store them again, least of all after the first call,
  // when only one of the three is in place. The flag stays set on return; showEvent clears it.
  suppressLayoutSave_ = true;
  SetBarStyle(0, styles.Toolbar);
  SetBarStyle(1, styles.SearchBar);
  SetBarStyle(2, styles.FilterBar);
  // The layout is worked out at once, so the bars have their places within this show and not one
  // event later.
  if (layout()) layout()->activate();
}

TKyMultipleStringGridContainerForm* TKyMultipleStringGridContainerForm::Host() const {
  // The window test comes before each step upward, so the walk never leaves the window. A
  // container opened as its own window, with another container as its owner, therefore has no host
  // and keeps its own bars and active grid.
  for (const QWidget* w = this; !w->isWindow() && w->parentWidget();) {
    w = w->parentWidget();
    if (auto* host = dynamic_cast<TKyMultipleStringGridContainerForm*>(const_cast<QWidget*>(w))) return host;
  }
  return nullptr;
}

bool TKyMultipleStringGridContainerForm::Embedded() const { return Host() != nullptr; }

void TKyMultipleStringGridContainerForm::KeepBarsHidden() {
  // The flag outlasts the hide calls: SetBarStyle and showEvent both test it, so neither a change
  // of style nor a later show brings the bars back.
  barsHidden_ = true;
  for (QToolBar* bar : bars_) bar->hide();
}

void TKyMultipleStringGridContainerForm::AddBinding(QAction* action, const std::string& key, bool followVisibility) {
  bindings_.push_back({action, key, followVisibility});
  // The key is captured by value, as the caller's string is gone by the time the button is
  // pressed.
  connect(action, &QAction::triggered, this, [this, key] { RunGridCommand(key); });
}

QToolButton* TKyMultipleStringGridContainerForm::AddDropDown(const QString& caption) {
  auto* button = new QToolButton(bars_[0]);
  button->setText(caption);
  button->setObjectName(caption);
  button->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(button);
  button->setMenu(menu);
  KyTieMenuToWindow(*menu, *this);
  // The menu is left empty here and built afresh at each opening, since its items depend on which
  // grid is active at that moment. The caption is both the visible text and the name FillDropDown
  // branches on, so the two must be changed together.
  connect(menu, &QMenu::aboutToShow, this, [this, caption] { FillDropDown(caption); });
  bars_[0]->addWidget(button);
  dropDowns_[caption] = button;
  return button;
}

QToolButton* TKyMultipleStringGridContainerForm::DropDown(const QString& caption) const {
  const auto it = dropDowns_.find(caption);
  return it == dropDowns_.end() ? nullptr : it->second;
}

QAction* TKyMultipleStringGridContainerForm::Button(const std::string& key) const {
  for (const TBinding& b : bindings_)
    if (b.Key == key) return b.Action;
  return nullptr;
}

void TKyMultipleStringGridContainerForm::RunGridCommand(const std::string& key) {
  TKyStringGrid* grid = GetActiveGrid();
  if (!grid) return;
  // The menu is brought up to date before the lookup, and the item's state is tested again below,
  // because a button or shortcut may still be enabled from an earlier state. A missing, hidden or
  // disabled item makes the command do nothing.
  grid->PrepareLocalMenu();
  const TKyMenuItem* item = grid->LocalMenu().Find(key);
  if (item && item->Visible && item->Enabled && item->Command) item->Command();
}

// ---- Grids ----

void TKyMultipleStringGridContainerForm::AddGridView(TKyStringGridView* view) {
  // A view listed twice would have its grid reported twice by ContainedGrids.
  if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
  views_.push_back(view);
  view->installEventFilter(this);
  connect(view, &QObject::destroyed, this, [this, view] { RemoveGridView(view); });
  // The first view added gives the toolbar a grid to act on before anything has the focus;
  // SetActiveGrid passes it on to the host as well.
  if (!activeGrid_) SetActiveGrid(&view->Grid());
}

void TKyMultipleStringGridContainerForm::RemoveGridView(TKyStringGridView* view) {
  // The view is erased by comparing pointers before any Grid() call below. This order matters
  // because the destroyed signal also leads here, when the view itself can no longer be asked for
  // its grid.
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
  // Two views may show one grid, so the active grid is dropped only when no remaining view shows
  // it.
  if (activeGrid_ && std::none_of(views_.begin(), views_.end(), [&](auto* v) { return &v->Grid() == activeGrid_; }))
    activeGrid_ = nullptr;
}

IKyColorKeyWindow* TKyMultipleStringGridContainerForm::GridColorKey() {
  // Made at the first request and then reused by later ones.
  if (!colorKey_) colorKey_ = new TColorKeyForm(this, this);
  return colorKey_;
}

std::vector<TKyStringGrid*> TKyMultipleStringGridContainerForm::ContainedGrids() const {
  std::vector<TKyStringGrid*> grids;
  // A form nested in this one is an open container of its own: its grids are not listed
  // here, or every walk over the open containers would reach them twice.
  for (TKyStringGridView* view : views_) grids.push_back(&view->Grid());
  return grids;
}

void TKyMultipleStringGridContainerForm::SetActiveGrid(TKyStringGrid* grid) {
  activeGrid_ = grid;
  // The host is told before the own toolbar is updated, because UpdateToolbar asks GetActiveGrid,
  // which answers from the host. In the other order the inner bars would show the state of the
  // previous grid.
  if (TKyMultipleStringGridContainerForm* host = Host()) host->SetActiveGrid(grid);
  UpdateToolbar();
}

TKyStringGrid* TKyMultipleStringGridContainerForm::GetActiveGrid() const {
  // With hosts nested several deep the question climbs to the outermost one; the own activeGrid_
  // counts only for a form that has no host.
  if (const TKyMultipleStringGridContainerForm* host = Host()) return host->GetActiveGrid();
  return activeGrid_;
}

bool TKyMultipleStringGridContainerForm::eventFilter(QObject* watched, QEvent* event) {
  // Focus is only observed here: nothing is returned, so the view still handles the event itself.
  if (event->type() == QEvent::FocusIn)
    for (TKyStringGridView* view : views_)
      if (view == watched && &view->Grid() != activeGrid_) SetActiveGrid(&view->Grid());
  if (event->type() == QEvent::ContextMenu)
    for (QToolBar* bar : bars_)
      if (bar == watched) {
        QMenu* menu = BuildBarsMenu(this);
        // popup() returns while the menu is still open, so the menu cannot be a local object; it
        // deletes itself once closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
      }
  return TRootDialogForm::eventFilter(watched, event);
}

// ---- Toolbar binding ----

void TKyMultipleStringGridContainerForm::UpdateToolbar() {
  TKyStringGrid* grid = GetActiveGrid();
  // Preparing the menu sets the visible and enabled state that all the lookups below read, so it
  // has to come first.
  if (grid) grid->PrepareLocalMenu();
  for (const TBinding& b : bindings_) {
    const TKyMenuItem* item = grid ? grid->LocalMenu().Find(b.Key) : nullptr;
    const bool on = item && item->Visible && item->Enabled;
    b.Action->setEnabled(on);
    // A greyed button says why, as its menu item does.
    const QString why = item && !on ? Q16(item->Hint) : QString();
    // The hint replaces the tooltip only while the item exists but cannot be used. Otherwise the
    // tooltip is the caption without its ampersand, which also clears a hint left from an earlier
    // pass.
    b.Action->setToolTip(why.isEmpty() ? QString(b.Action->text()).remove('&') : why);
    if (b.FollowVisibility) b.Action->setVisible(item && item->Visible);
  }
  // These buttons call the grid directly and have no menu key, so they are recognised by caption
  // and need only a grid. A changed caption in the constructor has to be changed here too.
  for (QAction* action : bars_[0]->actions())
    if (!Button(action->text().toStdString()) && (action->text() == "Auto Size Columns" ||
                                                  action->text().endsWith("Decimals")))
      action->setEnabled(grid != nullptr);
  for (const auto& [caption, button] : dropDowns_) button->setEnabled(grid != nullptr);
  if (grid) {
    const TKyMenuItem* set = grid->LocalMenu().Find("KYS_PMI_SetToggleColumns");
    // "Set" and "Columns" are both built from this one menu item, so its state overrides the
    // general rule above; with no visible items under it both are greyed.
    const bool setOn = set && set->Visible && set->Enabled && set->HasVisibleItems();
    dropDowns_["Set"]->setEnabled(setOn);
    dropDowns_["Columns"]->setEnabled(setOn);
  }
  zoom_->setEnabled(grid != nullptr);
  // Setting the edit text from code does not emit textActivated, so showing the zoom does not
  // apply it again.
  zoom_->setEditText(grid ? QString::fromStdString(KyZoomText(grid->Zoom())) : QString());
  // The search bar follows "Search for Text"; the filter bar the advanced filter.
  const QAction* search = Button("KYS_PMI_SearchforText");
  for (QAction* action : bars_[1]->actions()) action->setEnabled(search && search->isEnabled());
  searchEdit_->setEnabled(search && search->isEnabled());
  const QAction* advanced = Button("KYS_PMI_AdvancedFilter");
  // Remove needs more than the other filter controls: the grid must also have a filter at present.
  for (QAction* action : bars_[2]->actions())
    action->setEnabled(advanced && advanced->isEnabled() &&
                       (action->objectName() != "RemoveFilter" || (grid && grid->GetFilter())));
  UpdateFilterBar(grid);
}

// ---- Filter bar ----

namespace {

// Every object of the type in the grid's data model.
std::vector<TKyObject*> ObjectsOfType(TKyStringGrid& grid, const TKyObjectClass& type) {
  TKyGenericDataModel* model = grid.GetDataModel();
  // Without a data model, or when the model gives no list, the result is an empty vector, so
  // callers need no separate check.
  std::optional<std::vector<TKyObject*>> objects =
      model ? model->GetFilteredObjectList(type, KyFilterKindAll, nullptr) : std::nullopt;
  return objects ? std::move(*objects) : std::vector<TKyObject*>();
}

}  // namespace

void TKyMultipleStringGridContainerForm::UpdateFilterBar(TKyStringGrid* grid) {
  const TKyObjectClass* cls = grid ? grid->GetRecordClass() : nullptr;
  // The boxes are changed from code below. Unblocked, each change would run FilterChoiceChanged,
  // which empties the object list and replaces its tooltip.
  const QSignalBlocker quietKind(filterKind_), quietClass(filterClass_);
  if (cls != lastFilterClass_) {
    // The kinds and types of the record class, the texts shown before kept where they remain.
    lastFilterClass_ = cls;
    const QString kind = filterKind_->currentText(), type = filterClass_->currentText();
    filterKind_->clear();
    filterClass_->clear();
    if (cls) {
      std::vector<const TKyObjectClass*> related;
      cls->AddRelatedObjects(related);
      filterKind_->addItem(Q16(GetBmcText("ChooseBaseObject", "KYS_BMC_FilterAdvanced")));
      // The order of the two kinds is a rule: DeviceChosen takes index 1 for the device kind. That
      // entry appears only when there are related types.
      if (!related.empty()) filterKind_->addItem(Q16(GetBmcText("ChooseBaseObject", "KYS_BMC_FilterDevice")));
      // The record class goes first, so that the fallback to index 0 below lands on it.
      related.insert(related.begin(), cls);
      for (const TKyObjectClass* t : related)
        filterClass_->addItem(Q16(t->objectNamePretty()), QVariant::fromValue(static_cast<const void*>(t)));
    }
    // findText answers -1 for a text that is no longer listed, and the maximum turns that into 0,
    // the first entry. A text that survives the change of class keeps its selection at its new
    // index.
    filterKind_->setCurrentIndex(std::max(0, filterKind_->findText(kind)));
    filterClass_->setCurrentIndex(std::max(0, filterClass_->findText(type)));
    // With a single kind there is nothing to choose, so both boxes are hidden and only the object
    // list remains.
    const bool choices = filterKind_->count() >= 2;
    filterKindAction_->setVisible(choices);
    filterClassAction_->setVisible(choices);
  }
  // The grid's present filter: an advanced filter by its name, a device by its description.
  filterObjects_->clear();
  // filterEntries_ runs parallel to the rows of filterObjects_: row n stands for entry n. Whatever
  // clears or fills one must do the same to the other, or ChooseFilterObject picks the wrong
  // object.
  filterEntries_.clear();
  TKyObject* filter = grid ? grid->GetFilter() : nullptr;
  if (!filter) return;
  const auto* advanced = dynamic_cast<const TFilter*>(filter);
  // An advanced filter is itself an object, so its own class would say nothing about the type it
  // filters; it is asked for that type. A device stands for its own class.
  const TKyObjectClass* type = advanced ? advanced->GetObjectClass() : &filter->Class();
  if (!advanced && filterKind_->count() >= 2) filterKind_->setCurrentIndex(1);
  if (advanced) filterKind_->setCurrentIndex(0);
  const int at = filterClass_->findData(QVariant::fromValue(static_cast<const void*>(type)));
  // A type that is not listed gives -1 and leaves the class box as it was.
  if (at >= 0) filterClass_->setCurrentIndex(at);
  filterObjects_->addItem(QString::fromStdString(advanced ? advanced->GetName() : filter->GetDescription(0, false)));
  filterEntries_.push_back(filter);
}

const TKyObjectClass* TKyMultipleStringGridContainerForm::ChosenFilterClass() const {
  // With no current entry the data is an invalid variant, which converts to a null pointer;
  // callers treat that as no type chosen.
  return static_cast<const TKyObjectClass*>(filterClass_->currentData().value<const void*>());
}

bool TKyMultipleStringGridContainerForm::DeviceChosen() const { return filterKind_->currentIndex() == 1; }

void TKyMultipleStringGridContainerForm::FilterChoiceChanged() {
  // The listed objects belong to the former kind or type, so they go. The filter applied to the
  // grid stays until an object is chosen.
  filterObjects_->clear();
  filterEntries_.clear();
  const TKyObjectClass* type = ChosenFilterClass();
  const TKyObjectClass* record = lastFilterClass_;
  QString hint;
  if (type && record && type != record)
    hint = Q16(WideStringClass::WrapTextBalanced(
        DeviceChosen() ? record->DescribeDeviceFilterLink(*type) : record->DescribeAdvancedFilterLink(*type), 40, 8));
  filterObjects_->setToolTip(hint);
}

void TKyMultipleStringGridContainerForm::FillFilterObjects() {
  filterObjects_->clear();
  filterEntries_.clear();
  TKyStringGrid* grid = GetActiveGrid();
  const TKyObjectClass* type = ChosenFilterClass();
  if (!grid || !type) return;
  std::vector<std::pair<std::string, TKyObject*>> entries;
  if (DeviceChosen()) {
    entries = KyFilterBarDeviceEntries(ObjectsOfType(*grid, *type));
  } else {
    std::vector<std::string> names;
    KyFilterList().GetFilterNames(type, names, nullptr, false);
    std::sort(names.begin(), names.end());
    // Text and object are added as a pair, and a name that finds no filter adds neither, so rows
    // and entries stay in step.
    for (const std::string& name : names)
      if (TFilter* filter = KyFilterList().FindByName(type, name)) entries.emplace_back(name, filter);
  }
  for (const auto& [text, object] : entries) {
    filterObjects_->addItem(QString::fromStdString(text));
    filterEntries_.push_back(object);
  }
  // This runs inside the opening of the combo box, so the chooser is posted and appears after that
  // call has returned. The timer is bound to this form and is dropped if the form goes first.
  if (entries.empty()) QTimer::singleShot(0, this, &TKyMultipleStringGridContainerForm::FindFilterClick);
}

void TKyMultipleStringGridContainerForm::ApplyDisplayFilter(TKyObject* filter) {
  TKyStringGrid* grid = GetActiveGrid();
  if (!grid || !grid->Layout()) return;
  // A null filter removes the present one. The filter has to be set before the records are marked
  // and reloaded, and the toolbar comes last because the filter bar reads the grid's filter back.
  grid->Layout()->SetRowFilter(filter);
  grid->MarkRecordsChanged();
  grid->RefreshData();
  UpdateToolbar();
}

void TKyMultipleStringGridContainerForm::ChooseFilterObject(int index) {
  if (index >= 0 && index < static_cast<int>(filterEntries_.size()))
    ApplyDisplayFilter(filterEntries_[static_cast<std::size_t>(index)]);
}

void TKyMultipleStringGridContainerForm::FindFilterClick() {
  TKyStringGrid* grid = GetActiveGrid();
  const TKyObjectClass* type = ChosenFilterClass();
  if (!grid || !grid->Layout() || !type || RemotixServerMode.load()) return;
  TKyObject* present = grid->Layout()->RowFilter();
  // Nothing chosen, or the present filter chosen again, leaves the grid without a reload.
  if (DeviceChosen()) {
    if (TKyObject* chosen = KyGridFrontEnd().ChooseObject(ObjectsOfType(*grid, *type)); chosen && chosen != present)
      ApplyDisplayFilter(chosen);
    return;
  }
  // Two kinds of nothing are told apart: an empty optional means no choice was made and changes
  // nothing, while an optional holding null is a choice of no filter and removes the present one.
  const std::optional<TKyObject*> chosen = KyShowFilterDialog(this, *type, present, grid->GetDataModel());
  if (chosen && *chosen != present) ApplyDisplayFilter(*chosen);
}

// ---- Drop-downs ----

namespace {

void AddMirrored(QMenu& menu, const std::vector<TKyMirroredItem>& items) {
  for (const TKyMirroredItem& item : items) {
    // A group that starts the menu gets no separator, so the menu never opens with a line.
    if (item.BeginGroup && !menu.isEmpty()) menu.addSeparator();
    if (item.SubMenu) {
      QMenu* sub = menu.addMenu(Q16(item.Caption));
      sub->setEnabled(item.Enabled);
      AddMirrored(*sub, item.Items);
      continue;
    }
    QAction* action = menu.addAction(Q16(item.Caption));
    action->setEnabled(item.Enabled);
    // The action keeps a pointer to the grid's own menu item, not to the mirrored one, which lives
    // in a vector that is gone once the menu is filled. The grid's item must therefore still exist
    // when the action is triggered.
    const TKyMenuItem* source = item.Source;
    QObject::connect(action, &QAction::triggered, &menu, [source] {
      if (source && source->Command) source->Command();
    });
  }
}

// Both the "Set" and the "Columns" drop-down pass this list, each in a different place of the
// mirror options, so a key added here affects both.
const std::vector<std::string> kSetKeys = {"KYS_PMI_AllYes", "KYS_PMI_AllNo", "KYS_PMI_SetAllValuesTo",
                                           "KYS_PMI_SetAllValuesToField"};

}  // namespace

void TKyMultipleStringGridContainerForm::FillDropDown(const QString& caption) {
  QToolButton* button = DropDown(caption);
  if (!button) return;
  QMenu& menu = *button->menu();
  menu.clear();
  // Besides the bars, this prepares the grid's local menu, so the lookups that follow see its
  // present state.
  UpdateToolbar();
  TKyStringGrid* grid = GetActiveGrid();
  auto mirror = [&](const char* key, const TKyMirrorOptions& options) {
    if (!grid) return;
    if (const TKyMenuItem* item = grid->LocalMenu().Find(key); item && item->Visible) {
      std::vector<TKyMirroredItem> items;
      KyMirrorMenuItems(*item, items, options);
      AddMirrored(menu, items);
    }
  };
  if (caption == "Records") {
    mirror("KYS_PMI_Records", {});
    if (grid)
      if (const TKyMenuItem* plot = grid->LocalMenu().Find("KYS_PMI_Plot"); plot && plot->Visible) {
        TKyMenuItem holder("", u"", nullptr);
        std::vector<TKyMirroredItem> items;
        TKyMirroredItem entry;
        entry.Caption = plot->Caption;
        entry.Enabled = plot->Enabled;
        entry.BeginGroup = true;
        // A plot item without children becomes one entry that runs its command; with children it
        // becomes a submenu, and the command is left to the entries inside.
        if (plot->Count() == 0) {
          entry.Source = plot;
        } else {
          entry.SubMenu = true;
          KyMirrorMenuItems(*plot, entry.Items, {true, {}, {}});
        }
        items.push_back(std::move(entry));
        AddMirrored(menu, items);
      }
  } else if (caption == "Set") {
    mirror("KYS_PMI_SetToggleColumns", {false, {}, kSetKeys});
  } else if (caption == "Columns") {
    mirror("KYS_PMI_SetToggleColumns", {true, kSetKeys, {}});
  } else if (caption == "Copy/Paste") {
    for (const char* key : {"KYS_PMI_Paste", "KYS_PMI_CopySelection", "KYS_PMI_CopyAll", "KYS_PMI_CopySendSpecial",
                            "KYS_PMI_SendAlltoExcel", "KYS_PMI_SendSelectiontoExcel",
                            "KYS_PMI_SendAlltoOpenOfficeCalc", "KYS_PMI_SendSelectiontoOpenOfficeCalc"}) {
      const TKyMenuItem* item = grid ? grid->LocalMenu().Find(key) : nullptr;
      if (!item || !item->Visible) continue;
      QAction* action = menu.addAction(Q16(item->Caption));
      action->setEnabled(item->Enabled);
      // Only the key is kept, and RunGridCommand looks the item up again at the click, so the
      // command goes to the grid active then and only if the item is still enabled.
      connect(action, &QAction::triggered, this, [this, k = std::string(key)] { RunGridCommand(k); });
    }
  } else if (caption == "Save Auxiliary") {
    mirror("KYS_PMI_SaveAs", {true, {}, {}});
  } else if (caption == "Load Auxiliary") {
    mirror("KYS_PMI_Load", {true, {}, {}});
  } else if (caption == "Filter") {
    if (grid) FillFilterMenu(menu, *grid);
  } else if (caption == "Options") {
    QAction* keys = menu.addAction("Highlight Key Fields");
    keys->setCheckable(true);
    // One number holds two choices: 2 and above means the key fields are highlighted, and the
    // lowest bit selects the heading. A value of 3 thus checks this entry and "Variable Names",
    // while 2 checks this entry and "Normal".
    keys->setChecked(TKyCaseInfoOptions::getCaseInfoColumnHeadingTypes() >= 2);
    connect(keys, &QAction::toggled, this, &TKyMultipleStringGridContainerForm::SetKeyFieldHighlight);
    QMenu* headings = menu.addMenu("Headings");
    auto* group = new QActionGroup(headings);
    const int kind = TKyCaseInfoOptions::getCaseInfoColumnHeadingTypes();
    int index = 0;
    for (const char* text : {"Normal", "Variable Names"}) {
      QAction* action = headings->addAction(text);
      action->setCheckable(true);
      action->setChecked((kind & 1) == index);
      group->addAction(action);
      connect(action, &QAction::triggered, this, [this, index] { SetHeadingKind(index); });
      ++index;
    }
    // The case information display options: each change is stored and every window follows.
    const auto option = [this, &menu](const char* text, bool on, bool (*store)(bool)) {
      QAction* action = menu.addAction(text);
      action->setCheckable(true);
      // The check mark is set before toggled is connected, so building the menu neither stores the
      // option nor posts a refresh.
      action->setChecked(on);
      connect(action, &QAction::toggled, this, [store](bool value) {
        store(value);
        PostRefreshAll();
      });
    };
    option("Show Grid Lines", TKyCaseInfoOptions::getCaseInfoShowGridLines(), &TKyCaseInfoOptions::setCaseInfoShowGridLines);
    option("Highlight Row if Selected Field = YES", TKyCaseInfoOptions::getSEOCaseInfoHighlightSelected(),
           &TKyCaseInfoOptions::setSEOCaseInfoHighlightSelected);
    option("Show Header Hints", TKyCaseInfoOptions::getShowCaseInfoHints(), &TKyCaseInfoOptions::setShowCaseInfoHints);
    option("Word Wrap Headings", TKyCaseInfoOptions::getUseColumnHeadingWordWrap(),
           &TKyCaseInfoOptions::setUseColumnHeadingWordWrap);
    QAction* color = menu.addAction("Highlight Color...");
    connect(color, &QAction::triggered, this, [] {
      const std::optional<int> chosen = KyGridFrontEnd().ChooseColor(TKyCaseInfoOptions::getSEOCaseInfoHighlightSelectedColor());
      std::string message;
      // No colour chosen, or a value the setter refuses, leaves the windows as they are; the
      // message text is not shown.
      if (chosen && TKyCaseInfoOptions::setSEOCaseInfoHighlightSelectedColor(*chosen, message)) PostRefreshAll();
    });
    auto* heightRow = new QWidget(&menu);
    auto* heightLayout = new QHBoxLayout(heightRow);
    heightLayout->setContentsMargins(24, 2, 8, 2);
    heightLayout->addWidget(new QLabel("Default Row Height", heightRow));
    auto* height = new QSpinBox(heightRow);
    height->setObjectName("DefaultRowHeight");
    height->setRange(1, 999);
    // The present height goes in before the signal is connected. After that each step of the box
    // is stored at once, and several quick steps may share one refresh.
    height->setValue(TKyCaseInfoOptions::getCaseInfoRowHeight());
    heightLayout->addWidget(height);
    connect(height, &QSpinBox::valueChanged, this, [](int value) {
      std::string message;
      if (TKyCaseInfoOptions::setCaseInfoRowHeight(value, message)) PostRefreshAll();
    });
    auto* heightAction = new QWidgetAction(&menu);
    // The action takes ownership of the row widget, and the action itself belongs to the menu.
    heightAction->setDefaultWidget(heightRow);
    menu.addAction(heightAction);
    QAction* zeros = menu.addAction("Remove Trailing Zeros");
    zeros->setToolTip("Remove trailing zeros after decimal point");
    zeros->setCheckable(true);
    zeros->setEnabled(grid && grid->Layout());
    zeros->setChecked(grid && grid->Layout() && grid->Layout()->RemoveTrailingZeros());
    connect(zeros, &QAction::toggled, this, [this](bool on) {
      // The grid is asked for again at the click. This option belongs to the grid's layout and not
      // to the shared settings, so only that grid is redrawn.
      if (TKyStringGrid* g = GetActiveGrid(); g && g->Layout()) {
        g->Layout()->SetRemoveTrailingZeros(on);
        g->RefreshDisplay();
      }
    });
  }
  // An entry that cannot be chosen tells the user that there is nothing here, instead of leaving
  // the drop-down blank.
  if (menu.isEmpty()) menu.addAction(Q16(GetBmcText("frmKyMultSGContainer", "KYS_BMC_NoOptions")))->setEnabled(false);
}

void TKyMultipleStringGridContainerForm::FillFilterMenu(QMenu& menu, TKyStringGrid& grid) {
  QAction* advanced = menu.addAction("Advanced Filter...");
  connect(advanced, &QAction::triggered, this, [this] { RunGridCommand("KYS_PMI_AdvancedFilter"); });
  QAction* remove = menu.addAction(Q16(GetBmcText("frmKyMultSGContainer", "KYS_BMC_RemoveFilter")));
  remove->setEnabled(grid.GetFilter() != nullptr);
  connect(remove, &QAction::triggered, this, &TKyMultipleStringGridContainerForm::RemoveFilter);
  const TKyObjectClass* cls = grid.GetRecordClass();
  if (!cls) return;
  // The filters of the record class and of each related type; a name of another type is
  // applied as "<type>name". The grid's present filter is checked.
  const auto* present = dynamic_cast<const TFilter*>(grid.GetFilter());
  const auto namesOf = [](const TKyObjectClass& type) {
    std::vector<std::string> names;
    KyFilterList().GetFilterNames(&type, names, nullptr, false);
    return names;
  };
  const auto addNames = [&](QMenu& target, const TKyObjectClass& type, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      QAction* action = target.addAction(QString::fromStdString(name));
      action->setCheckable(true);
      // The type is compared as well as the name, since filters of two types may share a name and
      // only the one in use may be checked.
      action->setChecked(present && present->GetObjectClass() == &type && present->GetName() == name);
      const std::string applied = KyFilterNameForType(name, type.objectName(), &type != cls);
      connect(action, &QAction::triggered, this, [this, applied] {
        if (TKyStringGrid* g = GetActiveGrid()) g->SetFilterByName(applied);
        UpdateToolbar();
      });
    }
  };
  menu.addSeparator();
  menu.setToolTipsVisible(true);
  const std::vector<std::string> own = namesOf(*cls);
  // The number of own filters decides where they go: directly in this menu, or in a submenu like
  // those of the related types. The loop below skips the record class in the first case, so its
  // filters are not listed twice.
  const bool direct = KyListFiltersDirectly(static_cast<int>(own.size()));
  if (direct) addNames(menu, *cls, own);
  std::vector<const TKyObjectClass*> types{cls};
  cls->AddRelatedObjects(types);
  for (const TKyObjectClass* type : types) {
    if (!type || (type == cls && direct)) continue;
    const std::vector<std::string> names = type == cls ? own : namesOf(*type);
    // A type with three filters gets " (3)" after its name; one without any gets no number and a
    // disabled submenu.
    QMenu* sub = menu.addMenu(Q16(type->objectNamePretty()) +
                              (names.empty() ? QString() : QString(" (%1)").arg(names.size())));
    sub->setEnabled(!names.empty());
    if (type != cls)
      sub->menuAction()->setToolTip(Q16(WideStringClass::WrapTextBalanced(cls->DescribeAdvancedFilterLink(*type), 40, 8)));
    // The type of the grid's present advanced filter is marked.
    if (present && present->GetObjectClass() == type)
      sub->setIcon(QIcon::fromTheme(QStringLiteral("view-filter"), style()->standardIcon(QStyle::SP_DialogApplyButton)));
    addNames(*sub, *type, names);
  }
}

void TKyMultipleStringGridContainerForm::RemoveFilter() {
  TKyStringGrid* grid = GetActiveGrid();
  // Without a filter there is nothing to remove, and the grid is spared a reload.
  if (grid && grid->GetFilter()) ApplyDisplayFilter(nullptr);
}

// ---- Options ----

void TKyMultipleStringGridContainerForm::SetKeyFieldHighlight(bool down) {
  std::string message;
  // The setting also carries the choice of heading, so the present value goes into the calculation
  // together with the new state.
  TKyCaseInfoOptions::setCaseInfoColumnHeadingTypes(
      KyHeadingKindAfterKeyFields(TKyCaseInfoOptions::getCaseInfoColumnHeadingTypes(), down), message);
  PostRefreshAll();
}

void TKyMultipleStringGridContainerForm::SetHeadingKind(int index) {
  std::string message;
  TKyCaseInfoOptions::setCaseInfoColumnHeadingTypes(
      KyHeadingKindAfterHeading(TKyCaseInfoOptions::getCaseInfoColumnHeadingTypes(), index), message);
  PostRefreshAll();
}

void TKyMultipleStringGridContainerForm::ApplyZoomText(const QString& text) {
  TKyStringGrid* grid = GetActiveGrid();
  if (!grid) return;
  // An empty result leaves the zoom alone. In both cases the box is rewritten from the grid's
  // actual zoom, so an entry that was not taken does not stay on display.
  if (const std::optional<double> factor = KyZoomChange(text.toStdString(), grid->Zoom())) {
    grid->SetZoom(*factor);
    grid->UpdateDisplay();
  }
  zoom_->setEditText(QString::fromStdString(KyZoomText(grid->Zoom())));
}

void TKyMultipleStringGridContainerForm::SearchNow() {
  TKyStringGrid* grid = GetActiveGrid();
  if (!grid) return;
  const TKyContainerSearchSettings& s = KyContainerSearch();
  // The text is taken from this form's own box, as another container may have changed the shared
  // text since; the search switches do come from the shared settings.
  grid->SearchText(searchEdit_->text().toStdString(), s.ByColumns == 1, s.AllFields, s.IgnoreFilters,
                   s.EntireCellsOnly, s.MatchCase);
}

// ---- Bars ----

void TKyMultipleStringGridContainerForm::SetBarStyle(int index, std::uint8_t style) {
  // Style numbers: 0 hidden, 1 left, 2 top, 3 right, 4 bottom. Other values change nothing.
  if (index < 0 || index > 2 || style > 4) return;
  // The search and filter bars dock only at the top or the bottom.
  if (index > 0 && (style == 1 || style == 3)) style = 2;
  QToolBar* bar = bars_[index];
  // The bar may sit in a dock other than the current one, so it is taken out of all of them;
  // removing it from a layout that does not hold it has no effect.
  for (const TDockSides& d : docks_)
    for (QBoxLayout* side : {d.Top, d.Bottom, d.Left, d.Right}) side->removeWidget(bar);
  // The style is recorded even when the bar stays hidden below because the form is embedded or
  // keeps its bars hidden, so the record tells what was asked for and not what is visible.
  styles_[index] = style;
  if (style == 0 || barsHidden_ || Embedded()) {
    bar->hide();
  } else {
    const TDockSides& d = docks_[dock_];
    QBoxLayout* side = style == 1 ? d.Left : style == 2 ? d.Top : style == 3 ? d.Right : d.Bottom;
    bar->setOrientation(style == 1 || style == 3 ? Qt::Vertical : Qt::Horizontal);
    // Rows: the toolbar, then the filter bar, then the search bar.
    int position = 0;
    // The bars that come earlier in this order and are already on the side are counted. With the
    // toolbar and the search bar at the top, the filter bar counts one and is inserted at 1, which
    // pushes the search bar to 2.
    const int order[3] = {0, 2, 1};
    for (int i : order) {
      if (i == index) break;
      if (side->indexOf(bars_[i]) >= 0) ++position;
    }
    side->insertWidget(position, bar);
    bar->show();
  }
  StoreLayout();
}

std::uint8_t TKyMultipleStringGridContainerForm::DockSideAt(int bar, QPoint global) const {
  if (bar < 0 || bar > 2 || dock_ >= docks_.size() || !docks_[dock_].Panel) return styles_[bar];
  const QWidget* panel = docks_[dock_].Panel;
  const QPoint at = panel->mapFromGlobal(global);
  // The distance to each side the bar may dock at; the nearest wins (top before bottom, left
  // before right on a tie).
  const int distances[5] = {0, at.x(), at.y(), panel->width() - at.x(), panel->height() - at.y()};
  std::uint8_t best = 2;
  for (std::uint8_t side : {std::uint8_t{2}, std::uint8_t{4}, std::uint8_t{1}, std::uint8_t{3}}) {
    if (bar > 0 && (side == 1 || side == 3)) continue;  // the search and filter bars: top or bottom
    // The strict comparison, with the order of the loop, settles the ties: a later side has to be
    // nearer, not just as near.
    if (distances[side] < distances[best]) best = side;
  }
  return best;
}

void TKyMultipleStringGridContainerForm::DropBarAt(int bar, QPoint global) {
  const std::uint8_t side = DockSideAt(bar, global);
  // A drop on the side the bar already has is ignored, so a short slip of the mouse stores
  // nothing.
  if (side != styles_[bar]) SetBarStyle(bar, side);
}

void TKyMultipleStringGridContainerForm::StoreLayout() {
  // Only a form without any parent widget stores its places, so neither embedded forms nor windows
  // opened with an owner overwrite the entry of their class.
  if (suppressLayoutSave_ || parentWidget()) return;
  KyContainerFormDefaults().Store(LayoutKey(), {styles_[0], styles_[1], styles_[2]}, DefaultToolbarStyle());
}

QMenu* TKyMultipleStringGridContainerForm::BuildBarsMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  const char* titles[3] = {"Toolbar", "Search Bar", "Filter Bar"};
  for (int bar = 0; bar < 3; ++bar) {
    QMenu* sub = menu->addMenu(titles[bar]);
    auto* group = new QActionGroup(sub);
    std::vector<std::pair<const char*, std::uint8_t>> choices;
    if (bar == 0)
      choices = {{"Top", 2}, {"Right", 3}, {"Bottom", 4}, {"Left", 1}};  // the toolbar cannot be hidden
    else
      choices = {{"Hide", 0}, {"Top", 2}, {"Bottom", 4}};
    for (const auto& [text, style] : choices) {
      QAction* action = sub->addAction(text);
      action->setCheckable(true);
      action->setChecked(styles_[bar] == style);
      group->addAction(action);
      // The style is copied under a new name because a structured binding cannot be captured
      // directly before C++20.
      connect(action, &QAction::triggered, this, [this, bar, s = style] { SetBarStyle(bar, s); });
    }
  }
  // Runs after the three submenus are in place, so what it adds comes below them.
  ToolbarsPopupHook(*menu);
  return menu;
}

void TKyMultipleStringGridContainerForm::showEvent(QShowEvent* event) {
  TRootDialogForm::showEvent(event);
  ApplySavedLayout();
  // From now on a change of place comes from the user and may be stored. This must follow
  // ApplySavedLayout, which leaves saving suppressed.
  suppressLayoutSave_ = false;
  if (barsHidden_ || Embedded()) {
    suppressLayoutSave_ = true;
    for (QToolBar* bar : bars_) bar->hide();
    suppressLayoutSave_ = false;
  }
  // Passing the active grid through SetActiveGrid again updates the bars and tells the host. An
  // embedded form whose host has no active grid yet offers its own.
  SetActiveGrid(GetActiveGrid() ? GetActiveGrid() : activeGrid_);
}

// ---- One grid ----

TKySingleStringGridContainerForm::TKySingleStringGridContainerForm(QWidget* owner, std::unique_ptr<TKyStringGrid> grid,
                                                                   const QString& caption)
    : TKyMultipleStringGridContainerForm(owner), grid_(std::move(grid)) {
  setWindowTitle(caption);
  // The view holds on to the grid it is given, so grid_ is already set in the initialiser list.
  view_ = new TKyStringGridView(*grid_, Content());
  auto* layout = new QVBoxLayout(Content());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  // The grid is refreshed before the view is registered, because registering it can make it the
  // active grid and read its menu for the toolbar.
  grid_->RefreshDisplay();
  AddGridView(view_);
}

TKySingleStringGridContainerForm::~TKySingleStringGridContainerForm() {
  // The view goes before the grid it shows.
  RemoveGridView(view_);
  // Left to Qt, the view would be deleted with the form's children in the base destructor, after
  // the grid_ member is already gone. It is off the list by now, so the removal triggered by its
  // destroyed signal finds nothing to erase.
  delete view_;
}

namespace {

class TPostedGridNotices : public TKyGridContainerNotices {
 public:
  // Posted rather than done at once, as the notice may come from a grid that is in the middle of
  // its own command.
  void RefreshAllGridForms() override { PostRefreshAll(); }
};

}  // namespace

void InstallGridContainerNotices() {
  // Static because only its address is handed over below, and the object has to outlive this
  // function.
  static TPostedGridNotices notices;
  // User-defined displays added, removed or loaded show in every open explorer; a display
  // that goes leaves the recent histories.
  notices.ExplorersChanged = [] {
    CaseExplorerHistory().RebuildUserDefinedAll();
    DisplayExplorerHistory().RebuildUserDefinedAll();
  };
  notices.NodeRemoved = [](const TGUINodeObject* node) {
    // The node leaves both histories, so neither keeps a pointer to a display that is going away.
    CaseExplorerHistory().RemoveFromHistory(node);
    DisplayExplorerHistory().RemoveFromHistory(node);
  };
  SetKyDisplayNotices(&notices);
}

}  // namespace ky
