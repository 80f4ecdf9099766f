/*
 * Builds a dialog that edits a list of plots: a tree of plots, subplots, axis groups and series
 * beside tabbed pages for the selected object. Selecting a node runs ShowObject, which keeps the
 * object in current_, decides which tabs are visible and copies its values into the widgets while
 * updating_ is set. An edit goes the other way: the handler finds its target through current_,
 * writes the value and asks the list's displays to redraw. Structural changes end by refilling the
 * tree and selecting a node again, because the nodes hold plain pointers they do not own. Two free
 * functions at the end open the dialog with its structure locked and register that as the opener.
 */
#include "plots/forms/PlotDesigner.h"
#include "plots/forms/PlotChooserDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragMoveEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/StringClass.h"
#include "plots/CaseInfoPlots.h"
#include "plots/PlotChoosers.h"
#include "plots/PlotDesignerOps.h"
#include "plots/PlotFields.h"
#include "plots/forms/PlotCharts.h"
#include "plots/PlotFieldTexts.h"
#include "plots/grids/PlotGrids.h"
#include "grids/forms/KyStringGridView.h"
#include <QDialog>
#include "ui/MessageSink.h"
#include "ui/forms/PanelPlacement.h"

namespace ky {

namespace {

// Data role under which a tree item carries the pointer to its plot object; NewItem writes it and
// ObjectOf reads it.
constexpr int kObjectRole = Qt::UserRole + 1;
// Above this many series in a subplot, RefreshCurrentSubPlot skips the redraw after an edit: 100
// series still redraw, 101 do not.
constexpr int kMaxLiveSeries = 100;
// These titles are also lookup keys: PageShown and the tree's selection handler find a tab by
// comparing its text, so a tab must keep the exact title it was added with.
const QString kPlotPage = QStringLiteral("Plot"), kObjectsPage = QStringLiteral("Objects"),
              kChartPage = QStringLiteral("Chart"), kHorizontalPage = QStringLiteral("Horizontal Axis"),
              kVerticalPage = QStringLiteral("Vertical Axis"), kSeriesListPage = QStringLiteral("Plot Series List"),
              kSeriesPage = QStringLiteral("Plot Series");

// Copies a node and, by recursion, its whole subtree into tree items. The object pointer is stored
// as void*, and ObjectOf casts it straight back, so nothing checks its type or whether the object
// is still alive.
QTreeWidgetItem* NewItem(const TKyPlotTreeNode& node) {
  auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(node.Text)));
  item->setData(0, kObjectRole, QVariant::fromValue(static_cast<void*>(node.Data)));
  static const char* const icons[] = {"folder", "view-grid", "view-list-details", "draw-path"};
  // The clamp keeps an unexpected image number inside the four icon names: 7 becomes 3 and gives
  // "draw-path", -1 becomes 0 and gives "folder".
  item->setIcon(0, QIcon::fromTheme(icons[std::clamp(node.Image, 0, 3)]));
  for (const TKyPlotTreeNode& child : node.Children) item->addChild(NewItem(child));
  return item;
}

// Each radio button gets its position in the list as its id, and the callers store that id as the
// setting itself. Reordering the texts would therefore change the meaning of values already
// stored: for the tile mode, the third text must stay the one for value 2.
QButtonGroup* RadioGroup(QWidget* parent, QVBoxLayout* layout, const QStringList& texts) {
  auto* group = new QButtonGroup(parent);
  for (int i = 0; i < texts.size(); ++i) {
    auto* radio = new QRadioButton(texts[i], parent);
    group->addButton(radio, i);
    layout->addWidget(radio);
  }
  return group;
}

}  // namespace

// ---------------------------------------------------------------------------------------

TKyPlotTree::TKyPlotTree(TKyPlotDesigner& designer) : QTreeWidget(designer.Content()), designer_(designer) {
  setHeaderHidden(true);
  // Several nodes can be selected so that they can be deleted or dragged together; LockStructure
  // goes back to single selection.
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::InternalMove);
}

// Gives null for a null item as well as for a node that carries no object, so callers test one
// result for both.
TKyPlotRelatedObject* TKyPlotTree::ObjectOf(const QTreeWidgetItem* item) const {
  return item ? static_cast<TKyPlotRelatedObject*>(item->data(0, kObjectRole).value<void*>()) : nullptr;
}

// A node without an object of its own passes the drop on to its direct parent. The search goes up
// one level and no further; a top-level node without an object gives null, which leaves no drop
// target.
TKyPlotRelatedObject* TKyPlotTree::DropObjectOf(const QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  if (TKyPlotRelatedObject* o = ObjectOf(item)) return o;
  return ObjectOf(item->parent());
}

// Accepts drags that started in this very tree, as DropOn takes what is dragged from the tree's
// own selection and not from the event's data.
void TKyPlotTree::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() == this && !designer_.StructureLocked()) event->acceptProposedAction();
  else event->ignore();
}

// Asked again at each move, so the cursor shows for the node under it whether a drop there would
// be taken.
void TKyPlotTree::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() == this && designer_.CanDropOn(itemAt(event->position().toPoint())))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TKyPlotTree::dropEvent(QDropEvent* event) {
  // The tree is rebuilt from the definitions; Qt's own move of the items never happens.
  designer_.DropOn(itemAt(event->position().toPoint()));
  // Reporting an ignored action tells the view that started the drag that nothing was moved. With
  // a move action it would remove the dragged rows itself, from a tree that DropOn may just have
  // rebuilt.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
}

// Insert and Delete are handled here and not passed on; other keys keep their normal tree
// behaviour, such as moving the selection with the arrows.
void TKyPlotTree::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Insert) {
    designer_.AddByKind();
    return;
  }
  if (event->key() == Qt::Key_Delete) {
    designer_.DeleteSelected();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------

TKyPlotDesigner::~TKyPlotDesigner() {
  // The view goes before the grid it shows.
  delete SeriesList;
}

TKyPlotDesigner::TKyPlotDesigner(TKyPlotList& list, QWidget* owner)
    : TKyMultipleStringGridContainerForm(owner), list_(list) {
  setWindowTitle(QStringLiteral("Plot Information"));
  setObjectName("plotDesigner");
  auto* split = new QSplitter(Content());
  auto* left = new QGroupBox(QStringLiteral("Plots, Subplots, Axis Groups"), split);
  auto* leftLayout = new QVBoxLayout(left);
  tree_ = new TKyPlotTree(*this);
  leftLayout->addWidget(tree_);
  auto* buttons = new QHBoxLayout;
  AddPlotButton = new QPushButton(QStringLiteral("Add Plot"), left);
  // Created with its longest caption so that the size hint taken next covers it; the caption for a
  // plot replaces it afterwards.
  DeleteButton = new QPushButton(QStringLiteral("Delete Plot Series"), left);
  // Wide enough for its longest caption, which it takes when a series is selected.
  DeleteButton->setMinimumWidth(DeleteButton->sizeHint().width());
  DeleteButton->setText(QStringLiteral("Delete Plot"));
  auto* collapse = new QPushButton(QStringLiteral("Collapse All"), left);
  auto* expand = new QPushButton(QStringLiteral("Expand All"), left);
  for (QPushButton* b : {AddPlotButton, DeleteButton, collapse, expand}) buttons->addWidget(b);
  leftLayout->addLayout(buttons);
  QObject::connect(AddPlotButton, &QPushButton::clicked, this, [this] { AddPlot(); });
  QObject::connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  QObject::connect(collapse, &QPushButton::clicked, tree_, &QTreeWidget::collapseAll);
  QObject::connect(expand, &QPushButton::clicked, tree_, &QTreeWidget::expandAll);
  // With several nodes selected the pages follow the current item, not the whole selection. A node
  // without an object leaves the pages and the list's selected object as they were.
  QObject::connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] {
    QTreeWidgetItem* item = tree_->currentItem();
    if (TKyPlotRelatedObject* o = tree_->ObjectOf(item)) {
      ShowObject(o);
      list_.SetSelectedObject(o);
      // A summary node of a long axis group opens its series list.
      if (o->Level() == TKyPlotLevel::AxisGroup && item->text(0).startsWith("...") && PageShown(kSeriesListPage))
        for (int i = 0; i < pages_->count(); ++i)
          if (pages_->tabText(i) == kSeriesListPage) pages_->setCurrentIndex(i);
    }
  });
  // The open or closed state is kept on the plot object and not in the tree, because the items are
  // thrown away at each refill; FillTree reads it back.
  QObject::connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (TKyPlotRelatedObject* o = tree_->ObjectOf(item)) o->Expanded = true;
  });
  QObject::connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    if (TKyPlotRelatedObject* o = tree_->ObjectOf(item)) o->Expanded = false;
  });

  pages_ = new QTabWidget(split);
  // The order of this list fixes the indexes into allPages_ that ShowObject and
  // PlotDescriptionPageChanged use: 0 Plot, 1 Objects, 2 Chart, 3 Horizontal Axis, 4 Vertical
  // Axis, 5 Plot Series List, 6 Plot Series. A page inserted in the middle shifts those numbers,
  // and they must be changed with it.
  for (auto [page, title] : std::initializer_list<std::pair<QWidget*, QString>>{
           {BuildPlotPage(), kPlotPage}, {BuildObjectsPage(), kObjectsPage}, {BuildChartPage(), kChartPage},
           {BuildAxisPage(true), kHorizontalPage}, {BuildAxisPage(false), kVerticalPage},
           {BuildSeriesListPage(), kSeriesListPage}, {BuildSeriesPage(), kSeriesPage}}) {
    pages_->addTab(page, title);
    allPages_.emplace_back(page, title);
  }
  // Connected after the loop because adding the first tab already changes the current page, and
  // the handler reads allPages_[5], which does not exist until the sixth page has been added.
  QObject::connect(pages_, &QTabWidget::currentChanged, this, [this] { PlotDescriptionPageChanged(); });
  split->setStretchFactor(1, 1);
  split->setSizes({240, 520});
  auto* layout = new QVBoxLayout(Content());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(split);
  SetToolbarDockParent(seriesListBottom_, SeriesList);
  // The tree can be filled here because the pages and their widgets now exist. ShowObject(nullptr)
  // then puts them into the state for no object, which is what remains when the list is empty.
  FillTree();
  ShowObject(nullptr);
  // Making the first node current fires the selection handler, which shows its object; the test
  // skips an empty tree and a first node without an object.
  if (tree_->topLevelItemCount() > 0 && tree_->ObjectOf(tree_->topLevelItem(0)))
    tree_->setCurrentItem(tree_->topLevelItem(0));
}

QWidget* TKyPlotDesigner::BuildPlotPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  PlotName = new QLineEdit(page);
  PlotName->setReadOnly(true);
  form->addRow(QStringLiteral("Plot Name:"), PlotName);
  layout->addLayout(form);
  auto* row = new QHBoxLayout;
  RenameButton = new QPushButton(QStringLiteral("Rename Plot"), page);
  AddSubPlotButton = new QPushButton(QStringLiteral("Add Subplot"), page);
  AddAxisGroupButton = new QPushButton(QStringLiteral("Add Axis Group"), page);
  for (QPushButton* b : {RenameButton, AddSubPlotButton, AddAxisGroupButton}) row->addWidget(b);
  row->addStretch();
  layout->addLayout(row);
  QObject::connect(RenameButton, &QPushButton::clicked, this, [this] { RenamePlot(); });
  QObject::connect(AddSubPlotButton, &QPushButton::clicked, this, [this] { AddSubPlot(); });
  QObject::connect(AddAxisGroupButton, &QPushButton::clicked, this, [this] { AddAxisGroup(); });
  auto* show = new QGroupBox(QStringLiteral("When to show the plot"), page);
  auto* showLayout = new QVBoxLayout(show);
  AutoShow = RadioGroup(show, showLayout,
                        {QStringLiteral("Completion of a stability run"), QStringLiteral("On the execution of a stability run"),
                         QStringLiteral("Manually show plots")});
  // The group is hidden for plot families that have no automatic showing, but the buttons are
  // still created, as ShowObject sets them for any family.
  show->setVisible(list_.Family().HasAutoShow());
  layout->addWidget(show);
  auto* tile = new QGroupBox(QStringLiteral("Tile Subplots Mode"), page);
  auto* tileLayout = new QVBoxLayout(tile);
  TileMode = RadioGroup(tile, tileLayout,
                        {QStringLiteral("Left to Right, Then Down"), QStringLiteral("Top to Bottom, then Right"),
                         QStringLiteral("None (user-specified locations)")});
  layout->addWidget(tile);
  layout->addStretch();
  // The clicked id is stored directly as the plot's AutoShow value. The setting belongs to the
  // plot, so it can be changed from a node at any level below it.
  QObject::connect(AutoShow, &QButtonGroup::idClicked, this, [this](int id) {
    if (!updating_ && current_) current_->GetPlot()->AutoShow = static_cast<std::uint8_t>(id);
  });
  QObject::connect(TileMode, &QButtonGroup::idClicked, this, [this](int id) {
    // Clicking the mode that is already set does nothing, which saves a needless new layout of the
    // subplots.
    if (updating_ || !current_ || current_->GetPlot()->TileMode == id) return;
    current_->GetPlot()->SetTileMode(static_cast<std::uint8_t>(id));
    // The pages are shown again because the mode decides whether the location boxes can be edited,
    // and new tiling may have changed the numbers in them.
    ShowObject(current_);
    RefreshCurrentPlotLayout();
  });
  return page;
}

// Adds a row with the number of the current subplot or axis group and the buttons to add or delete
// one. Several pages have such a row, so the widgets are collected in lists; ShowObject updates
// the numbers and enabled states through them, and LockStructure hides the buttons through them.
QLineEdit* TKyPlotDesigner::NumberRow(QWidget* page, QLayout* layout, TKyPlotLevel level) {
  const bool sub = level == TKyPlotLevel::SubPlot;
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(sub ? QStringLiteral("Subplot:") : QStringLiteral("Axis Group:"), page));
  auto* number = new QLineEdit(page);
  number->setReadOnly(true);
  number->setMaximumWidth(60);
  row->addWidget(number);
  auto* add = new QPushButton(sub ? QStringLiteral("Add Subplot") : QStringLiteral("Add Axis Group"), page);
  auto* del = new QPushButton(sub ? QStringLiteral("Delete Subplot") : QStringLiteral("Delete Axis Group"), page);
  row->addWidget(add);
  row->addWidget(del);
  row->addStretch();
  // Pages come with either a box layout or a form layout, and each takes a row through its own
  // call. A layout of another kind would leave the row without a place on the page.
  if (auto* box = qobject_cast<QBoxLayout*>(layout)) box->addLayout(row);
  else if (auto* form = qobject_cast<QFormLayout*>(layout)) form->addRow(row);
  QObject::connect(add, &QPushButton::clicked, this, [this, sub] { sub ? AddSubPlot() : AddAxisGroup(); });
  // The button deletes the object of its own level that the current node belongs to, which need
  // not be the selected node: "Delete Subplot" with a series selected deletes the subplot around
  // that series.
  QObject::connect(del, &QPushButton::clicked, this, [this, level] { DeleteCurrent(level); });
  (sub ? AddSubPlotButtons : AddAxisGroupButtons).push_back(add);
  (sub ? DeleteSubPlotButtons : DeleteAxisGroupButtons).push_back(del);
  (sub ? subPlotNumbers_ : axisGroupNumbers_).push_back(number);
  return number;
}

namespace {

// A read-only text with a button beside it.
QLineEdit* ChoiceRow(QWidget* parent, QFormLayout* form, const QString& label, const QString& button,
                     QPushButton** pushed) {
  auto* row = new QHBoxLayout;
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  auto* choose = new QPushButton(button, parent);
  row->addWidget(edit, 1);
  row->addWidget(choose);
  form->addRow(label, row);
  *pushed = choose;
  return edit;
}

// The colour's value on the colour itself, in black or white, whichever reads.
void ShowColor(QLineEdit* edit, std::int32_t value) {
  const QColor colour = KyColorFromValue(value);
  // A weighted brightness from 0 to 255000, where green counts most. Pure red gives 255 * 299 =
  // 76245, below 128000, so its text is white; pure green gives 255 * 587 = 149685, so its text is
  // black.
  const bool dark = colour.red() * 299 + colour.green() * 587 + colour.blue() * 114 < 128000;
  edit->setText(QString::number(value));
  edit->setStyleSheet(QStringLiteral("background-color: %1; color: %2").arg(colour.name(), dark ? "white" : "black"));
}

// Sets a wide range because a spin box clamps what it is given, and its default range ends at
// 99.99. Values are also rounded to four decimals, so 0.00001 shows as 0.0000; the updating_ flag
// keeps such a rounded value from being written back while an object is being shown.
QDoubleSpinBox* PlotDesignerRealBox(QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(-1e9, 1e9);
  box->setDecimals(4);
  return box;
}

}  // namespace

QWidget* TKyPlotDesigner::BuildObjectsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  NumberRow(page, layout, TKyPlotLevel::SubPlot);
  auto* sort = new QGroupBox(QStringLiteral("Object Sort Order"), page);
  sort->setObjectName("gbSortObjectField");
  auto* sortForm = new QFormLayout(sort);
  QPushButton* chooseSortObject = nullptr;
  SortObjectText = ChoiceRow(sort, sortForm, QStringLiteral("Sort object:"), QStringLiteral("Choose..."), &chooseSortObject);
  SortObjectText->setObjectName("sortObject");
  chooseSortObject->setObjectName("chooseSortObject");
  auto* indicators = new QHBoxLayout;
  // The three buttons share a parent, which makes them exclusive, so ShowSubPlotChoices checks the
  // one that applies and the others clear themselves.
  SortNone = new QRadioButton(QStringLiteral("Default Order"), sort);
  SortByField = new QRadioButton(QStringLiteral("Sort by Field"), sort);
  SortAdvanced = new QRadioButton(QStringLiteral("Advanced Sort"), sort);
  for (QRadioButton* r : {SortNone, SortByField, SortAdvanced}) {
    r->setEnabled(false);  // they only tell how the objects are ordered
    indicators->addWidget(r);
  }
  sortForm->addRow(indicators);
  SortDirection = new QComboBox(sort);
  SortDirection->addItems({QStringLiteral("Low to High"), QStringLiteral("High to Low"), QStringLiteral("Low to High by ABS"),
                           QStringLiteral("High to Low by ABS")});
  sortForm->addRow(QStringLiteral("Sort direction:"), SortDirection);
  QPushButton* chooseSortField = nullptr;
  SortFieldText = ChoiceRow(sort, sortForm, QStringLiteral("Sort by field:"), QStringLiteral("Choose..."), &chooseSortField);
  chooseSortField->setObjectName("chooseSortField");
  auto* conditionsRow = new QHBoxLayout;
  SortConditions = new QPlainTextEdit(sort);
  SortConditions->setReadOnly(true);
  SortConditions->setMaximumHeight(60);
  auto* define = new QPushButton(QStringLiteral("Define..."), sort);
  define->setObjectName("defineAdvancedSort");
  conditionsRow->addWidget(SortConditions, 1);
  conditionsRow->addWidget(define, 0, Qt::AlignTop);
  sortForm->addRow(QStringLiteral("Advanced sort:"), conditionsRow);
  auto* clear = new QPushButton(QStringLiteral("Clear Sort"), sort);
  sortForm->addRow(clear);
  layout->addWidget(sort);
  auto* objects = new QGroupBox(QStringLiteral("Objects to Chart"), page);
  objects->setObjectName("gbObjectTypeAndFilter");
  auto* objectsForm = new QFormLayout(objects);
  QPushButton* chooseType = nullptr;
  QPushButton* chooseFilter = nullptr;
  ObjectTypeText = ChoiceRow(objects, objectsForm, QStringLiteral("Object Type:"), QStringLiteral("Choose..."), &chooseType);
  ObjectFilterText = ChoiceRow(objects, objectsForm, QStringLiteral("Filter:"), QStringLiteral("Choose..."), &chooseFilter);
  chooseFilter->setObjectName("chooseObjectFilter");
  layout->addWidget(objects);
  layout->addStretch();
  // The item's position is stored as the sort order, so the order of the four texts above is part
  // of the data: choosing "Low to High by ABS" stores 2.
  QObject::connect(SortDirection, &QComboBox::currentIndexChanged, this, [this](int index) {
    EditSubPlot([index](TKySubPlot& s) { s.SortOrder = static_cast<std::uint8_t>(index); });
  });
  // Clearing changes several fields of this page at once, so the object is shown again instead of
  // resetting the widgets one by one.
  QObject::connect(clear, &QPushButton::clicked, this, [this] {
    EditSubPlot([](TKySubPlot& s) { s.ClearSort(); });
    ShowObject(current_);
  });
  QObject::connect(chooseSortObject, &QPushButton::clicked, this, [this] { ChooseForSubPlot(&TKySubPlot::ChooseSortObject); });
  QObject::connect(chooseSortField, &QPushButton::clicked, this, [this] { ChooseForSubPlot(&TKySubPlot::ChooseSortField); });
  QObject::connect(define, &QPushButton::clicked, this, [this, define] {
    // A named local, so that it lives until the chooser has returned; as an unnamed temporary it
    // would be gone before ChooseForSubPlot started.
    const TKyPlotChooserOwner owner(define);
    ChooseForSubPlot(&TKySubPlot::DefineAdvancedSort);
  });
  QObject::connect(chooseType, &QPushButton::clicked, this, [this] { ChooseForSubPlot(&TKySubPlot::ChooseObjectType); });
  QObject::connect(chooseFilter, &QPushButton::clicked, this, [this] { ChooseForSubPlot(&TKySubPlot::ChooseObjectFilter); });
  return page;
}

// Builds the visible, text and font size widgets for one heading and fills controls with them. The
// heading is passed as a function and not as a pointer, because the widgets live as long as the
// page while the heading they edit changes with each selection. The function is called at the
// moment of an edit and may return null, in which case the edit is dropped.
QGroupBox* TKyPlotDesigner::BuildHeaderGroup(QWidget* page, const QString& caption, TKyHeaderControls& controls,
                                             const std::function<TKyPlotHeader*()>& header) {
  auto* group = new QGroupBox(caption, page);
  auto* form = new QFormLayout(group);
  controls.Visible = new QCheckBox(QStringLiteral("Visible"), group);
  controls.Text = new QLineEdit(group);
  controls.Size = new QSpinBox(group);
  controls.Size->setRange(1, 200);
  auto* row = new QHBoxLayout;
  row->addWidget(controls.Visible);
  row->addWidget(controls.Text, 1);
  row->addWidget(new QLabel(QStringLiteral("Font size:"), group));
  row->addWidget(controls.Size);
  form->addRow(row);
  // A copy of the widget pointers for the handlers below. It must be taken after the three widgets
  // have been created, or the handlers would hold stale pointers.
  const TKyHeaderControls c = controls;
  auto edit = [this, header](const std::function<void(TKyPlotHeader&)>& change) {
    if (updating_) return;
    if (TKyPlotHeader* h = header()) {
      change(*h);
      RefreshCurrentSubPlot();
    }
  };
  // The text and size boxes follow the check box even while an object is being shown; the
  // updating_ test inside edit holds back just the write to the heading.
  QObject::connect(c.Visible, &QCheckBox::toggled, this, [c, edit](bool on) {
    c.Text->setEnabled(on);
    c.Size->setEnabled(on);
    edit([on](TKyPlotHeader& h) { h.Visible = on; });
  });
  // textEdited reports typing and not setText, so filling the box from an object does not come
  // through here.
  QObject::connect(c.Text, &QLineEdit::textEdited, this, [edit](const QString& text) {
    edit([&text](TKyPlotHeader& h) { h.Text = text.toStdString(); });
  });
  QObject::connect(c.Size, &QSpinBox::valueChanged, this, [edit](int v) {
    edit([v](TKyPlotHeader& h) { h.FontSize = v; });
  });
  return group;
}

QWidget* TKyPlotDesigner::BuildChartPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  NumberRow(page, form, TKyPlotLevel::SubPlot);
  SubPlotVisible = new QCheckBox(QStringLiteral("Visible"), page);
  form->addRow(SubPlotVisible);
  QObject::connect(SubPlotVisible, &QCheckBox::toggled, this, [this](bool on) {
    // The comparison with the stored value stops a redundant change. A real one affects how the
    // plot's area is shared, so the layout of the whole plot is refreshed and not just this
    // subplot's chart.
    if (updating_ || !current_ || !current_->GetSubPlot() || current_->GetSubPlot()->Visible() == on) return;
    current_->GetSubPlot()->SetVisible(on);
    ShowObject(current_);
    RefreshCurrentPlotLayout();
  });
  QPushButton* change = nullptr;
  BackgroundColor = ChoiceRow(page, form, QStringLiteral("Background colour:"), QStringLiteral("Change"), &change);
  change->setObjectName("changeBackgroundColor");
  QObject::connect(change, &QPushButton::clicked, this, [this] { ChangeSubPlotColor(); });
  // Turns a member such as Title or Footer into a function that finds it in the subplot current at
  // the time of the call, or gives null when there is none.
  auto caption = [this](TKyPlotHeader TKySubPlot::*member) {
    return [this, member]() -> TKyPlotHeader* {
      TKySubPlot* s = current_ ? current_->GetSubPlot() : nullptr;
      return s ? &(s->*member) : nullptr;
    };
  };
  form->addRow(BuildHeaderGroup(page, QStringLiteral("Title"), Title, caption(&TKySubPlot::Title)));
  form->addRow(BuildHeaderGroup(page, QStringLiteral("Footer"), Footer, caption(&TKySubPlot::Footer)));
  auto* location = new QGroupBox(QStringLiteral("Location"), page);
  auto* locationGrid = new QGridLayout(location);
  // The order Left, Right, Top, Bottom is shared with the setter chain in the loop and with the
  // values array in ShowObject; the three must change together.
  const char* const names[] = {"Left", "Right", "Top", "Bottom"};
  // Lays the four boxes out as two rows of label and box pairs: Bottom has i = 3, so it lands in
  // row 1 with its label in column 2 and its box in column 3.
  for (int i = 0; i < 4; ++i) {
    Location[i] = new QDoubleSpinBox(location);
    Location[i]->setRange(0, 100);
    Location[i]->setDecimals(2);
    locationGrid->addWidget(new QLabel(QString::fromLatin1(names[i]) + ":", location), i / 2, (i % 2) * 2);
    locationGrid->addWidget(Location[i], i / 2, (i % 2) * 2 + 1);
    QObject::connect(Location[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) {
      if (updating_ || !current_ || !current_->GetSubPlot()) return;
      TKySubPlot& s = *current_->GetSubPlot();
      const float value = static_cast<float>(v);
      i == 0 ? s.SetLeft(value) : i == 1 ? s.SetRight(value) : i == 2 ? s.SetTop(value) : s.SetBottom(value);
      RefreshCurrentPlotLayout();
    });
  }
  AutoTileNote = new QLabel(QStringLiteral("Plot is set to automatically tile the subplots"), location);
  locationGrid->addWidget(AutoTileNote, 2, 0, 1, 4);
  form->addRow(location);
  auto* fileRow = new QHBoxLayout;
  OptionsFile = new QLineEdit(page);
  OptionsFile->setReadOnly(true);
  auto* browse = new QPushButton(QStringLiteral("Browse..."), page);
  auto* clear = new QPushButton(QStringLiteral("Clear"), page);
  fileRow->addWidget(OptionsFile, 1);
  fileRow->addWidget(browse);
  fileRow->addWidget(clear);
  form->addRow(QStringLiteral("Advanced Options Filename:"), fileRow);
  QObject::connect(browse, &QPushButton::clicked, this, [this] {
    TKySubPlot* s = current_ ? current_->GetSubPlot() : nullptr;
    // A false result means there is nothing new to show, so the text and the chart stay as they
    // are.
    if (!s || !s->BrowseAdvancedOptionsFile()) return;
    OptionsFile->setText(QString::fromStdString(s->AdvancedOptionsFile));
    RefreshCurrentSubPlot();
  });
  QObject::connect(clear, &QPushButton::clicked, this, [this] {
    EditSubPlot([](TKySubPlot& s) { s.AdvancedOptionsFile.clear(); });
    OptionsFile->clear();
  });
  return page;
}

// Serves both axes with one set of widgets. The horizontal axis belongs to the subplot and the
// vertical one to an axis group, so the flag decides which number row, which control set and which
// owner are used.
QWidget* TKyPlotDesigner::BuildAxisPage(bool horizontal) {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  NumberRow(page, form, horizontal ? TKyPlotLevel::SubPlot : TKyPlotLevel::AxisGroup);
  TKyAxisControls& c = horizontal ? HorizontalAxis : VerticalAxis;
  c.Visible = new QCheckBox(horizontal ? QStringLiteral("Show Horizontal Axis on Plot")
                                       : QStringLiteral("Show Vertical Axis on Plot"), page);
  form->addRow(c.Visible);
  // Finds the axis anew on each call through current_, and gives null when the current node has no
  // subplot or no axis group. The edits below rely on that null to do nothing.
  auto axisOf = [this, horizontal]() -> TKyAxis* {
    if (!current_) return nullptr;
    if (horizontal) return current_->GetSubPlot() ? &current_->GetSubPlot()->HorizontalAxis : nullptr;
    return current_->GetVertAxisGroup() ? &current_->GetVertAxisGroup()->Axis : nullptr;
  };
  form->addRow(BuildHeaderGroup(page, QStringLiteral("Title"), c.Title, [axisOf]() -> TKyPlotHeader* {
    TKyAxis* a = axisOf();
    return a ? &a->Caption : nullptr;
  }));
  c.Inverted = new QCheckBox(QStringLiteral("Inverted"), page);
  c.Logarithmic = new QCheckBox(QStringLiteral("Logarithmic"), page);
  auto* flags = new QHBoxLayout;
  flags->addWidget(c.Inverted);
  flags->addWidget(c.Logarithmic);
  flags->addStretch();
  form->addRow(flags);
  auto* scale = new QGroupBox(QStringLiteral("Scale"), page);
  auto* grid = new QGridLayout(scale);
  c.Increment = PlotDesignerRealBox(scale);
  c.MaximumAuto = new QCheckBox(QStringLiteral("Automatic"), scale);
  c.MaximumRound = new QCheckBox(QStringLiteral("Round"), scale);
  c.Maximum = PlotDesignerRealBox(scale);
  c.MinimumAuto = new QCheckBox(QStringLiteral("Automatic"), scale);
  c.MinimumRound = new QCheckBox(QStringLiteral("Round"), scale);
  c.Minimum = PlotDesignerRealBox(scale);
  grid->addWidget(new QLabel(QStringLiteral("Increment:"), scale), 0, 0);
  grid->addWidget(c.Increment, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Maximum:"), scale), 1, 0);
  grid->addWidget(c.Maximum, 1, 1);
  grid->addWidget(c.MaximumAuto, 1, 2);
  grid->addWidget(c.MaximumRound, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Minimum:"), scale), 2, 0);
  grid->addWidget(c.Minimum, 2, 1);
  grid->addWidget(c.MinimumAuto, 2, 2);
  grid->addWidget(c.MinimumRound, 2, 3);
  form->addRow(scale);
  // The one way by which the scale and flag widgets write to an axis: nothing happens while values
  // are being loaded, and after a change the chart is redrawn. The helpers below copy it into
  // their handlers, since these outlive this function.
  auto edit = [this, axisOf](const std::function<void(TKyAxis&)>& change) {
    if (updating_) return;
    if (TKyAxis* axis = axisOf()) {
      change(*axis);
      RefreshCurrentSubPlot();
    }
  };
  auto flag = [this, edit](QCheckBox* box, bool TKyAxis::*member) {
    QObject::connect(box, &QCheckBox::toggled, this, [edit, member](bool on) {
      edit([on, member](TKyAxis& a) { a.*member = on; });
    });
  };
  // The box works with double and the axis stores float, so the value is narrowed before it is
  // compared and stored. Comparing a float directly with 0.1 as a double would find them different
  // each time.
  auto real = [this, edit](QDoubleSpinBox* box, float TKyAxis::*member) {
    QObject::connect(box, &QDoubleSpinBox::valueChanged, this, [edit, member](double v) {
      edit([v, member](TKyAxis& a) {
        if (a.*member != static_cast<float>(v)) a.*member = static_cast<float>(v);
      });
    });
  };
  flag(c.Visible, &TKyAxis::Visible);
  flag(c.Inverted, &TKyAxis::Inverted);
  flag(c.Logarithmic, &TKyAxis::Logarithmic);
  flag(c.MaximumAuto, &TKyAxis::AutoMaximum);
  flag(c.MaximumRound, &TKyAxis::MaximumRound);
  flag(c.MinimumAuto, &TKyAxis::AutoMinimum);
  flag(c.MinimumRound, &TKyAxis::MinimumRound);
  real(c.Increment, &TKyAxis::Increment);
  real(c.Maximum, &TKyAxis::Maximum);
  real(c.Minimum, &TKyAxis::Minimum);
  if (horizontal) {
    // A second name for the same check box that HorizontalAxis.Visible points to, not another
    // widget.
    HorizontalAxisVisible = c.Visible;
    auto* value = new QGroupBox(QStringLiteral("Horizontal Axis Value"), page);
    auto* valueForm = new QFormLayout(value);
    QPushButton* chooseObject = nullptr;
    QPushButton* chooseField = nullptr;
    HorizontalObjectText = ChoiceRow(value, valueForm, QStringLiteral("Object plotted:"), QStringLiteral("Choose..."), &chooseObject);
    HorizontalFieldText = ChoiceRow(value, valueForm, QStringLiteral("Field plotted:"), QStringLiteral("Choose..."), &chooseField);
    HorizontalObjectText->setObjectName("horizontalObject");
    chooseObject->setObjectName("chooseHorizontalObject");
    chooseField->setObjectName("chooseHorizontalField");
    auto* clear = new QPushButton(QStringLiteral("Clear"), value);
    valueForm->addRow(clear);
    form->addRow(value);
    QObject::connect(chooseObject, &QPushButton::clicked, this, [this] { ChooseForSubPlot(&TKySubPlot::ChooseHorizontalObject); });
    QObject::connect(chooseField, &QPushButton::clicked, this, [this] { ChooseForSubPlot(&TKySubPlot::ChooseHorizontalField); });
    QObject::connect(clear, &QPushButton::clicked, this, [this] {
      EditSubPlot([](TKySubPlot& s) { s.ClearHorizontalField(); });
      ShowObject(current_);
    });
  } else {
    VerticalAxisVisible = c.Visible;
    VerticalCaption = c.Title.Text;
  }
  return page;
}

QWidget* TKyPlotDesigner::BuildSeriesListPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  NumberRow(page, layout, TKyPlotLevel::AxisGroup);
  // The grid must exist before the view, which is built on a reference to it, and must outlive it.
  // That is why the destructor deletes the view by hand before the members are released.
  seriesGrid_ = std::make_unique<TKySpecificPlotSeriesGrid>(nullptr, &list_, list_.DataModel());
  seriesGrid_->AfterConstruction();
  // After the grid's Refresh Display the tree shows what the grid changed.
  seriesGrid_->SetRefreshCallback([this] {
    // While ShowObject is loading values, a refresh from the grid must not rebuild the tree, as
    // that would start ShowObject again inside itself.
    if (!updating_) RebuildTreeAndSelect(list_.GetSelectedObject());
  });
  // The grid with the bars that act on it around it.
  seriesListBottom_ = new QWidget(page);
  seriesListBottom_->setObjectName("panPlotSeriesListBottom");
  SeriesList = new TKyStringGridView(*seriesGrid_, seriesListBottom_);
  layout->addWidget(seriesListBottom_, 1);
  AddGridView(SeriesList);
  return page;
}

// Runs at each change of tab. The toolbar's dock parent is set again each time, even when the list
// itself needs no refresh because another page is in front.
void TKyPlotDesigner::PlotDescriptionPageChanged() {
  SetToolbarDockParent(seriesListBottom_, SeriesList);
  // The series list shows the series as they are now whenever its page comes up.
  if (updating_ || refreshingList_ || pages_->currentWidget() != allPages_[5].first) return;
  // Refreshing the grid can call back into RebuildTreeAndSelect, which may change tabs and so come
  // back here; the flag ends that circle after one round.
  refreshingList_ = true;
  seriesGrid_->RefreshDisplay();
  refreshingList_ = false;
}

// Escape ends up here. As a window the dialog closes normally, but embedded in a panel it must
// stay, since closing would leave the panel empty.
void TKyPlotDesigner::reject() {
  if (isWindow()) TKyMultipleStringGridContainerForm::reject();
}

// Turns the dialog into part of a panel. Its position then comes from the panel, so it is not
// saved as the dialog's own, and the title is emptied before it is placed.
void TKyPlotDesigner::EmbedIn(QWidget* panel) {
  DoNotSavePlacement = true;
  setWindowTitle(QString());
  KyPlaceFormInPanel(*this, *panel);
  show();
}

QWidget* TKyPlotDesigner::BuildSeriesPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  SeriesField = new QLineEdit(page);
  SeriesField->setReadOnly(true);
  auto* fieldRow = new QHBoxLayout;
  fieldRow->addWidget(SeriesField, 1);
  DeleteSeriesButton = new QPushButton(QStringLiteral("Delete Plot Series"), page);
  fieldRow->addWidget(DeleteSeriesButton);
  form->addRow(QStringLiteral("Field plotted:"), fieldRow);
  QObject::connect(DeleteSeriesButton, &QPushButton::clicked, this, [this] { DeleteCurrent(TKyPlotLevel::Series); });
  SeriesType = new QComboBox(page);
  // The position in the list is the stored Style: 0 for points, 1 for lines.
  // UpdateSeriesAttributes tests for index 1, so the order matters there too.
  SeriesType->addItems({QStringLiteral("Point Series"), QStringLiteral("Line Series")});
  form->addRow(QStringLiteral("Plot type:"), SeriesType);
  SeriesVisible = new QCheckBox(QStringLiteral("Plot Series Visible"), page);
  form->addRow(SeriesVisible);
  QPushButton* change = nullptr;
  SeriesColor = ChoiceRow(page, form, QStringLiteral("Colour:"), QStringLiteral("Change"), &change);
  change->setObjectName("changeSeriesColor");
  QObject::connect(change, &QPushButton::clicked, this, [this] { ChangeSeriesColor(); });
  auto* line = new QGroupBox(QStringLiteral("Line Attributes"), page);
  auto* lineForm = new QFormLayout(line);
  SeriesDash = new QComboBox(line);
  SeriesDash->addItems({QStringLiteral("Solid"), QStringLiteral("Dashed"), QStringLiteral("Dot"), QStringLiteral("Dash Dot"),
                        QStringLiteral("Dash Dot Dot")});
  SeriesThickness = new QSpinBox(line);
  SeriesThickness->setRange(1, 50);
  SymbolEvery = new QSpinBox(line);
  // Zero is allowed on purpose: for a line series it makes UpdateSeriesAttributes disable the
  // point attributes.
  SymbolEvery->setRange(0, 1000000);
  lineForm->addRow(QStringLiteral("Line style:"), SeriesDash);
  lineForm->addRow(QStringLiteral("Thickness:"), SeriesThickness);
  SeriesStairs = new QComboBox(line);
  SeriesStairs->addItems({QStringLiteral("No"), QStringLiteral("Stair"), QStringLiteral("Inverted")});
  lineForm->addRow(QStringLiteral("Stairs:"), SeriesStairs);
  lineForm->addRow(QStringLiteral("Symbol Every:"), SymbolEvery);
  form->addRow(line);
  auto* point = new QGroupBox(QStringLiteral("Point Attributes"), page);
  auto* pointForm = new QFormLayout(point);
  SymbolType = new QComboBox(point);
  QStringList names;
  // Tries the values 0 to 12 and keeps those that have a text, so gaps in the numbering do not
  // give empty entries.
  for (int v = 0; v <= 12; ++v)
    if (const std::string text = KyPlotSettingText(TKyPlotSetting::SymbolType, v); !text.empty())
      names << QString::fromStdString(text);
  // Sorting by name means that an entry's position is no longer its stored value. This box is
  // therefore read and set through its text, unlike the other boxes, where the index is the value.
  names.sort();
  SymbolType->addItems(names);
  pointForm->addRow(QStringLiteral("Point style:"), SymbolType);
  SymbolWidth = new QSpinBox(point);
  SymbolHeight = new QSpinBox(point);
  for (QSpinBox* box : {SymbolWidth, SymbolHeight}) box->setRange(1, 100);
  pointForm->addRow(QStringLiteral("Width:"), SymbolWidth);
  pointForm->addRow(QStringLiteral("Height:"), SymbolHeight);
  form->addRow(point);
  // The plain values of the series: an item index or a number, stored as it is.
  auto choice = [this](QComboBox* box, std::uint8_t TKyPlotSeries::*member) {
    QObject::connect(box, &QComboBox::currentIndexChanged, this, [this, member](int i) {
      EditSeries([i, member](TKyPlotSeries& s) { s.*member = static_cast<std::uint8_t>(i); });
    });
  };
  auto number = [this](QSpinBox* box, std::int32_t TKyPlotSeries::*member) {
    QObject::connect(box, &QSpinBox::valueChanged, this, [this, member](int v) {
      EditSeries([v, member](TKyPlotSeries& s) { s.*member = v; });
    });
  };
  // Only boxes whose item order equals the stored numbering may be connected this way; the sorted
  // symbol box has its own handler below.
  choice(SeriesDash, &TKyPlotSeries::DashStyle);
  choice(SeriesStairs, &TKyPlotSeries::Stairs);
  number(SeriesThickness, &TKyPlotSeries::Thickness);
  number(SymbolWidth, &TKyPlotSeries::SymbolWidth);
  number(SymbolHeight, &TKyPlotSeries::SymbolHeight);
  line->setObjectName("lineAttributes");
  point->setObjectName("pointAttributes");
  // The enabled states are updated outside the guarded edit, so they are also right when
  // ShowObject changes the type.
  QObject::connect(SeriesType, &QComboBox::currentIndexChanged, this, [this](int i) {
    EditSeries([i](TKyPlotSeries& s) { s.Style = static_cast<std::uint8_t>(i); });
    UpdateSeriesAttributes();
  });
  QObject::connect(SeriesVisible, &QCheckBox::toggled, this, [this](bool on) {
    EditSeries([on](TKyPlotSeries& s) { s.Visible = on; });
  });
  QObject::connect(SymbolEvery, &QSpinBox::valueChanged, this, [this](int v) {
    EditSeries([v](TKyPlotSeries& s) { s.SymbolEvery = v; });
    UpdateSeriesAttributes();
  });
  QObject::connect(SymbolType, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    // Translates the chosen name back into its number, the reverse of the call that filled the
    // list.
    const int value = KyParsePlotSetting(TKyPlotSetting::SymbolType, text.toStdString());
    EditSeries([value](TKyPlotSeries& s) { s.SymbolType = static_cast<std::uint8_t>(value); });
  });
  return page;
}

// Enables the attribute groups that have an effect. A point series gets the point group alone; a
// line series gets the line group, and the point group as well when a symbol is drawn. A line with
// Symbol Every 0 has its point group disabled, with 5 both are enabled.
void TKyPlotDesigner::UpdateSeriesAttributes() {
  const bool line = SeriesType->currentIndex() == 1;
  // The groups are found by the object names given in BuildSeriesPage, and the result is used
  // without a null test, so both places must keep the same names.
  findChild<QGroupBox*>("lineAttributes")->setEnabled(line);
  findChild<QGroupBox*>("pointAttributes")->setEnabled(!(line && SymbolEvery->value() < 1));
}

// Pages are hidden and not removed, so a title that is found can still belong to an invisible tab;
// an unknown title counts as not shown.
bool TKyPlotDesigner::PageShown(const QString& title) const {
  for (int i = 0; i < pages_->count(); ++i)
    if (pages_->tabText(i) == title) return pages_->isTabVisible(i);
  return false;
}

void TKyPlotDesigner::SetPageShown(QWidget* page, bool shown) { pages_->setTabVisible(pages_->indexOf(page), shown); }

// Throws the items away and builds them again from the list's definitions. Item pointers held from
// before are invalid afterwards and nothing is selected, so callers go on to select a node, as
// RebuildTreeAndSelect does.
void TKyPlotDesigner::FillTree() {
  // The old nodes may point to objects already freed: no selection signal while they go.
  const QSignalBlocker quiet(tree_);
  tree_->clear();
  for (const TKyPlotTreeNode& node : list_.FillTreeNodes()) tree_->addTopLevelItem(NewItem(node));
  std::function<void(QTreeWidgetItem*)> restore = [&](QTreeWidgetItem* item) {
    const TKyPlotRelatedObject* o = tree_->ObjectOf(item);
    // Nodes without an object have nowhere to keep their state and are opened. As the tree's
    // signals are blocked, restoring the state does not write it back to the objects.
    item->setExpanded(o ? o->Expanded : true);
    for (int i = 0; i < item->childCount(); ++i) restore(item->child(i));
  };
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) restore(tree_->topLevelItem(i));
}

// Loads an object, or the empty state for null, into the pages. updating_ is set first because
// filling the widgets fires the same signals as a user's edit, and without it the half-loaded
// values would be written to the new object. It is cleared at the very end, so an early return
// added in between would leave the handlers dead.
void TKyPlotDesigner::ShowObject(TKyPlotRelatedObject* object) {
  updating_ = true;
  current_ = object;
  // The pages follow what these calls return and not the node's level. A selected series normally
  // also gives its group, subplot and plot, so the pages for those can be edited from the series
  // node.
  TKyPlotSeries* series = object ? object->GetPlotSeries() : nullptr;
  TKyVertAxisGroup* group = object ? object->GetVertAxisGroup() : nullptr;
  TKySubPlot* sub = object ? object->GetSubPlot() : nullptr;
  TKyPlot* plot = object ? object->GetPlot() : nullptr;
  const TKyPlotFamily& family = list_.Family();
  // Read before the tabs change, because hiding the current tab makes the tab widget move to
  // another one by itself.
  QWidget* remembered = pages_->currentWidget();
  SetPageShown(allPages_[6].first, series);
  // The list of a group's series is offered for the group; once a single series is selected, its
  // own page takes that place.
  SetPageShown(allPages_[5].first, group && !series);
  SetPageShown(allPages_[4].first, group);
  SetPageShown(allPages_[3].first, sub);
  SetPageShown(allPages_[2].first, sub);
  SetPageShown(allPages_[1].first, sub && (family.HasObjectFilter() || family.HasObjectSort()));
  // The Plot page is there for any object and for none, so at least one tab stays visible.
  SetPageShown(allPages_[0].first, true);
  // The page shown before stays when the new object has it, else the object's own page.
  if (!remembered || !pages_->isTabVisible(pages_->indexOf(remembered))) {
    QWidget* page = !object ? allPages_[0].first
                    : object->Level() == TKyPlotLevel::Series ? allPages_[6].first
                    : object->Level() == TKyPlotLevel::AxisGroup ? allPages_[4].first
                    : object->Level() == TKyPlotLevel::SubPlot ? allPages_[3].first
                                                                : allPages_[0].first;
    pages_->setCurrentWidget(page);
  }
  if (series) {
    SeriesField->setText(QString::fromStdString(series->FieldCaption()));
    // Any style other than 1 shows as a point series; the stored value is left alone, as edits are
    // held back here.
    SeriesType->setCurrentIndex(series->Style == 1 ? 1 : 0);
    SeriesVisible->setChecked(series->Visible);
    ShowColor(SeriesColor, series->Color);
    SeriesDash->setCurrentIndex(series->DashStyle);
    SeriesThickness->setValue(series->Thickness);
    // Stored values above 2 show as the last entry, so 5 reads "Inverted" and the box is never set
    // to an index it lacks.
    SeriesStairs->setCurrentIndex(std::min<int>(series->Stairs, 2));
    SymbolEvery->setValue(series->SymbolEvery);
    // Looked up by text because the names are sorted; the stored number is not the position in the
    // list.
    SymbolType->setCurrentIndex(SymbolType->findText(QString::fromStdString(KyPlotSettingText(TKyPlotSetting::SymbolType, series->SymbolType))));
    SymbolWidth->setValue(series->SymbolWidth);
    SymbolHeight->setValue(series->SymbolHeight);
    UpdateSeriesAttributes();
  }
  if (group) {
    for (QLineEdit* number : axisGroupNumbers_) number->setText(QString::number(group->Number));
    ShowAxis(group->Axis, VerticalAxis);
    seriesGrid_->SetSeriesList(group);
  } else {
    // Without a group the grid lets go of the last one, so it does not go on showing series that
    // are no longer selected.
    seriesGrid_->SetSeriesList(nullptr);
  }
  // A subplot's last axis group cannot be deleted with these buttons, and the same rule holds for
  // a plot's last subplot further down.
  for (QPushButton* b : DeleteAxisGroupButtons) b->setEnabled(group && sub && sub->AxisGroupCount() > 1);
  ShowSubPlotChoices(sub);
  if (sub) {
    for (QLineEdit* number : subPlotNumbers_) number->setText(QString::number(sub->Number));
    ShowAxis(sub->HorizontalAxis, HorizontalAxis);
    SubPlotVisible->setChecked(sub->Visible());
    ShowHeader(sub->Title, Title);
    ShowHeader(sub->Footer, Footer);
    ShowColor(BackgroundColor, sub->BackgroundColor);
    OptionsFile->setText(QString::fromStdString(sub->AdvancedOptionsFile));
    const float values[] = {sub->GetLeft(), sub->GetRight(), sub->GetTop(), sub->GetBottom()};
    for (int i = 0; i < 4; ++i) Location[i]->setValue(values[i]);
    AutoTileNote->setVisible(plot->TileMode != 2);
    // Locations can be typed when there is something to arrange and the user does the arranging:
    // three subplots in mode 2 enable the group; the same three in mode 0, or one subplot in mode
    // 2, leave it disabled.
    Location[0]->parentWidget()->setEnabled(plot->SubPlotCount() > 1 && plot->TileMode == 2);
  }
  for (QPushButton* b : DeleteSubPlotButtons) b->setEnabled(sub && plot && plot->SubPlotCount() > 1);
  if (plot) {
    PlotName->setText(QString::fromStdString(plot->Name));
    // The clamp keeps the lookup on one of the three existing ids; button() gives null for an
    // unknown id, and that would be dereferenced here.
    AutoShow->button(std::clamp<int>(plot->AutoShow, 0, 2))->setChecked(true);
    TileMode->button(std::clamp<int>(plot->TileMode, 0, 2))->setChecked(true);
  } else {
    // With no plot the name box becomes a hint built from the button's own caption: "Click Add
    // Plot".
    PlotName->setText(QStringLiteral("Click ") + AddPlotButton->text());
    AutoShow->button(0)->setChecked(true);
    TileMode->button(0)->setChecked(true);
  }
  for (QAbstractButton* b : TileMode->buttons()) b->setEnabled(plot && plot->SubPlotCount() > 1);
  RenameButton->setEnabled(plot && !locked_);
  AddSubPlotButton->setEnabled(plot);
  AddAxisGroupButton->setEnabled(sub);
  for (QPushButton* b : AddSubPlotButtons) b->setEnabled(plot);
  for (QPushButton* b : AddAxisGroupButtons) b->setEnabled(sub);
  DeleteButton->setEnabled(object && !locked_);
  if (object) {
    // Indexed by the number of the object's level, so the order here must be that of the levels:
    // plot, subplot, axis group, series.
    static const char* const deletes[] = {"Delete Plot", "Delete Subplot", "Delete Axis Group", "Delete Plot Series"};
    DeleteButton->setText(QString::fromLatin1(deletes[static_cast<int>(object->Level())]));
  }
  updating_ = false;
}

// Expects updating_ to be set by the caller. The enabled states are set here too, as the check box
// sends no signal when its value stays the same from one object to the next.
void TKyPlotDesigner::ShowHeader(const TKyPlotHeader& header, const TKyHeaderControls& controls) {
  controls.Visible->setChecked(header.Visible);
  controls.Text->setText(QString::fromStdString(header.Text));
  controls.Size->setValue(header.FontSize);
  controls.Text->setEnabled(header.Visible);
  controls.Size->setEnabled(header.Visible);
}

// Loads the values in any order, since the handlers are quiet under updating_; the stored maximum
// and minimum are shown even when the axis sets them automatically.
void TKyPlotDesigner::ShowAxis(const TKyAxis& axis, const TKyAxisControls& controls) {
  controls.Visible->setChecked(axis.Visible);
  controls.Inverted->setChecked(axis.Inverted);
  controls.Logarithmic->setChecked(axis.Logarithmic);
  ShowHeader(axis.Caption, controls.Title);
  controls.Increment->setValue(axis.Increment);
  controls.MaximumAuto->setChecked(axis.AutoMaximum);
  controls.MaximumRound->setChecked(axis.MaximumRound);
  controls.Maximum->setValue(axis.Maximum);
  controls.Minimum->setValue(axis.Minimum);
  controls.MinimumAuto->setChecked(axis.AutoMinimum);
  controls.MinimumRound->setChecked(axis.MinimumRound);
}

// The horizontal axis value, the object sort order and the objects to chart.
void TKyPlotDesigner::ShowSubPlotChoices(TKySubPlot* sub) {
  const TKyPlotFamily& family = list_.Family();
  // Some families plot one particular object, others do not. The rows for picking an object appear
  // only for the first kind, and there an object must be chosen before its field can be.
  const bool single = family.UsesSingleObjects();
  // The object rows (label, text, button) are the first of their groups.
  qobject_cast<QFormLayout*>(HorizontalObjectText->parentWidget()->layout())->setRowVisible(0, single);
  auto* horizontalField = HorizontalFieldText->parentWidget()->findChild<QPushButton*>("chooseHorizontalField");
  HorizontalObjectText->setText(sub && single && sub->HorizontalObject
                                    ? QString::fromStdString(sub->HorizontalObject->GetIdentifierText())
                                    : QString());
  HorizontalFieldText->setText(sub ? QString::fromStdString(family.HorizontalFieldCaption(*sub)) : QString());
  // In a family with single objects the button waits for an object: none chosen means disabled,
  // one chosen means enabled. In the other families having a subplot is enough.
  horizontalField->setEnabled(sub && (sub->HorizontalObject || !single));
  HorizontalObjectText->setEnabled(sub && sub->HorizontalField != 0);

  auto* sortGroup = SortDirection->parentWidget();
  auto* chooseSortObject = sortGroup->findChild<QPushButton*>("chooseSortObject");
  auto* chooseSortField = sortGroup->findChild<QPushButton*>("chooseSortField");
  auto* define = sortGroup->findChild<QPushButton*>("defineAdvancedSort");
  const bool sorts = family.HasObjectSort();
  sortGroup->setVisible(sorts);
  qobject_cast<QFormLayout*>(sortGroup->layout())->setRowVisible(0, single);
  // A blanket setting for the whole sort group; the branch below then narrows it for some of the
  // widgets, so it has to come first.
  for (QWidget* w : std::initializer_list<QWidget*>{SortDirection, SortFieldText, SortConditions, SortObjectText,
                                                    chooseSortObject, chooseSortField, define})
    w->setEnabled(sorts && sub);
  SortConditions->clear();
  // Without sorting or without a subplot the widgets are emptied, so that nothing is left over
  // from the object shown before.
  if (!sorts || !sub) {
    SortObjectText->clear();
    SortFieldText->clear();
    SortNone->setChecked(true);
    SortDirection->setCurrentIndex(0);
  } else {
    SortObjectText->setText(single && sub->SortObject ? QString::fromStdString(sub->SortObject->GetIdentifierText())
                                                      : QString());
    SortObjectText->setEnabled(sub->SortField != 0);
    (sub->SortField == 0 ? SortNone : sub->SortField == kKyAdvancedSortField ? SortAdvanced : SortByField)
        ->setChecked(true);
    // Masking keeps the index inside the four entries whatever is stored: 6 & 3 is 2, "Low to High
    // by ABS".
    SortDirection->setCurrentIndex(sub->SortOrder & 3);
    SortFieldText->setText(QString::fromStdString(family.SortFieldCaption(*sub)));
    chooseSortField->setEnabled(sub->SortObject || !single);
    // The advanced sort needs the same as the field choice, so it copies that state instead of
    // repeating the condition.
    define->setEnabled(chooseSortField->isEnabled());
    // The access to filters can be null, and then the condition text stays empty although the
    // subplot has a sort filter.
    const IKyPlotFilterAccess* filters = list_.FilterAccess();
    if (sub->SortFilter && filters)
      SortConditions->setPlainText(QString::fromStdString(filters->SortConditionText(*sub->SortFilter)));
  }
  // The filter's name is shown only together with an object type; without a type both texts are
  // emptied.
  QString typeText, filterText;
  if (sub && sub->ObjectType) {
    typeText = QString::fromStdString(WideToUTF8(sub->ObjectType->objectNamePretty()));
    if (sub->ObjectFilter)
      filterText = QString::fromStdString(sub->SGGetField(plot_field::FilterName, 0, 0, 0));
  }
  ObjectTypeText->setText(typeText);
  ObjectFilterText->setText(filterText);
  ObjectTypeText->parentWidget()->setEnabled(sub);
}

// Finds the node for an object, selects it and shows it. What is shown is the object of the node
// that was found, which can be an ancestor of the one asked for when the tree has no node of its
// own for it. If no node matches, the selection and the current object stay unchanged.
void TKyPlotDesigner::SelectObject(TKyPlotRelatedObject* object, bool expand) {
  if (!object) {
    ShowObject(nullptr);
    return;
  }
  std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* item) -> QTreeWidgetItem* {
    TKyPlotRelatedObject* o = tree_->ObjectOf(item);
    if (o == object) return item;
    // A long axis group can appear as one summary node without children. A series asked for then
    // leads to its group's node, as there is none for the series itself.
    if (o && o->Level() == TKyPlotLevel::AxisGroup && item->childCount() == 0 &&
        object->Level() == TKyPlotLevel::Series && object->GetParentObject() == o)
      return item;
    // A plot's node also stands for a subplot or axis group that the plot itself returns, and the
    // next test does the same for a subplot's node. Parents are tested before their children, so
    // the upper node wins.
    if (o && o->Level() == TKyPlotLevel::Plot && (o->GetSubPlot() == object || (o->GetSubPlot() && o->GetSubPlot()->GetVertAxisGroup() == object)))
      return item;
    if (o && o->Level() == TKyPlotLevel::SubPlot && o->GetVertAxisGroup() == object) return item;
    for (int i = 0; i < item->childCount(); ++i)
      if (QTreeWidgetItem* found = find(item->child(i))) return found;
    return nullptr;
  };
  for (int i = 0; i < tree_->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* item = find(tree_->topLevelItem(i))) {
      // Showing the object may fill the tree anew and free the item: the item is selected
      // with the tree's handlers quiet, and the object shown after.
      TKyPlotRelatedObject* shown = tree_->ObjectOf(item);
      {
        const QSignalBlocker quiet(tree_);
        tree_->clearSelection();
        tree_->setCurrentItem(item);
        item->setSelected(true);
        if (expand) item->setExpanded(true);
      }
      // The handler that normally records this was blocked just above, so the state is written by
      // hand; otherwise the next FillTree would close the node again.
      if (expand && shown) shown->Expanded = true;
      ShowObject(shown);
      // Also part of the blocked selection handler's work, repeated here so that the list knows
      // the new selection.
      list_.SetSelectedObject(shown);
      return;
    }
}

// The common end of the structural changes. The object must be null or still alive, as its level
// is read during the search. The tab that was open is remembered first and brought back at the end
// if the newly shown object has it, so that adding or moving things does not throw the user off
// the page.
void TKyPlotDesigner::RebuildTreeAndSelect(TKyPlotRelatedObject* object) {
  QWidget* page = pages_->currentWidget();
  FillTree();
  SelectObject(object, true);
  if (page && pages_->isTabVisible(pages_->indexOf(page))) pages_->setCurrentWidget(page);
}

// Hides the buttons that change the structure and stops dragging. Hiding alone would not be
// enough: DeleteObjects, RenamePlot and DropOn test locked_ themselves, which also covers the
// Delete key.
void TKyPlotDesigner::LockStructure() {
  locked_ = true;
  for (QPushButton* b : {RenameButton, DeleteButton, AddPlotButton, DeleteSeriesButton}) b->hide();
  for (const auto* buttons : {&AddSubPlotButtons, &DeleteSubPlotButtons, &AddAxisGroupButtons, &DeleteAxisGroupButtons})
    for (QPushButton* b : *buttons) b->hide();
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setDragEnabled(false);
}

void TKyPlotDesigner::AddPlot() {
  const WideString caption = UTF8ToWide(TKyPlot::StaticClass().objectName());
  const std::string name = InputStringBox(caption, caption, "");
  std::string message;
  // The message and the plot are handled apart from each other: a message is shown whenever there
  // is one, and the tree is rebuilt only if a plot came back.
  TKyPlot* plot = KyAddNamedPlot(list_, name, message);
  if (!message.empty()) KyMessageDlg(UTF8ToWide(message), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
  if (plot) RebuildTreeAndSelect(plot);
}

void TKyPlotDesigner::RenamePlot() {
  TKyPlot* plot = current_ ? current_->GetPlot() : nullptr;
  if (!plot || locked_) return;
  const WideString caption = UTF8ToWide(TKyPlot::StaticClass().objectName());
  const std::string name = InputStringBoxEx(caption, caption, "", plot->Name);
  std::string message;
  // A refusal without a message ends quietly. After a success the open displays of the plot are
  // rebuilt too, if there are any displays at all.
  if (KyRenamePlot(list_, *plot, name, message)) {
    RebuildTreeAndSelect(plot);
    if (list_.Displays()) list_.Displays()->RebuildPlotDisplays(plot);
  } else if (!message.empty()) {
    KyMessageDlg(UTF8ToWide(message), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
  }
}

// Works from any node within a plot, as the subplot is added to the plot that the current object
// belongs to. The displays are rebuilt because the plot now has one more subplot to show.
void TKyPlotDesigner::AddSubPlot() {
  if (TKyPlot* plot = current_ ? current_->GetPlot() : nullptr) {
    TKySubPlot* sub = plot->AddSubPlot();
    RebuildTreeAndSelect(sub);
    if (list_.Displays()) list_.Displays()->RebuildPlotDisplays(plot);
  }
}

void TKyPlotDesigner::AddAxisGroup() {
  if (TKySubPlot* sub = current_ ? current_->GetSubPlot() : nullptr) RebuildTreeAndSelect(sub->AddAxisGroup());
}

// The Insert key adds another object of the selected one's own kind, beside it and not inside it:
// on an axis group it adds a group to the same subplot. With nothing selected it adds a plot, and
// on a series it does nothing.
void TKyPlotDesigner::AddByKind() {
  if (!current_) return AddPlot();
  switch (current_->Level()) {
    case TKyPlotLevel::AxisGroup: return AddAxisGroup();
    case TKyPlotLevel::SubPlot: return AddSubPlot();
    case TKyPlotLevel::Plot: return AddPlot();
    case TKyPlotLevel::Series: return;
  }
}

// Collects the objects before anything is deleted, since the tree's items do not survive the
// rebuild; nodes without an object are left out.
void TKyPlotDesigner::DeleteSelected() {
  std::vector<TKyPlotRelatedObject*> selected;
  for (QTreeWidgetItem* item : tree_->selectedItems())
    if (TKyPlotRelatedObject* o = tree_->ObjectOf(item)) selected.push_back(o);
  DeleteObjects(selected);
}

// Goes from the current object to the one of the given level that it belongs to, and does nothing
// if there is none. Confirmation and the lock are left to DeleteObjects.
void TKyPlotDesigner::DeleteCurrent(TKyPlotLevel level) {
  TKyPlotRelatedObject* object = nullptr;
  if (current_) {
    if (level == TKyPlotLevel::SubPlot) object = current_->GetSubPlot();
    else if (level == TKyPlotLevel::AxisGroup) object = current_->GetVertAxisGroup();
    else if (level == TKyPlotLevel::Series) object = current_->GetPlotSeries();
  }
  if (object) DeleteObjects({object});
}

// Runs one of the subplot's choosers, given as a member function. False means that nothing was
// chosen, and then neither the pages nor the chart are touched. The pages are loaded first, which
// leaves updating_ cleared again for the redraw.
void TKyPlotDesigner::ChooseForSubPlot(bool (TKySubPlot::*choose)()) {
  TKySubPlot* sub = current_ ? current_->GetSubPlot() : nullptr;
  if (!sub || !(sub->*choose)()) return;
  ShowObject(current_);
  RefreshCurrentSubPlot();
}

// Colour is null when the current node has no such object, and then no dialog opens. With
// storeSame false, picking the colour that is already set ends here without a redraw.
void TKyPlotDesigner::ChangeColor(std::int32_t* colour, bool storeSame) {
  IKyPlotChoosers* choosers = KyPlotChoosers();
  if (!colour || !choosers) return;
  const std::optional<std::int32_t> chosen = choosers->ChooseColor(*colour);
  if (!chosen || (!storeSame && *chosen == *colour)) return;
  *colour = *chosen;
  ShowObject(current_);
  RefreshCurrentSubPlot();
}

void TKyPlotDesigner::ChangeSubPlotColor() {
  // A background colour is stored and shown even when it is the same.
  TKySubPlot* sub = current_ ? current_->GetSubPlot() : nullptr;
  ChangeColor(sub ? &sub->BackgroundColor : nullptr, true);
}

void TKyPlotDesigner::ChangeSeriesColor() {
  TKyPlotSeries* series = current_ ? current_->GetPlotSeries() : nullptr;
  ChangeColor(series ? &series->Color : nullptr, false);
}

void TKyPlotDesigner::DeleteObjects(const std::vector<TKyPlotRelatedObject*>& selected) {
  if (locked_ || selected.empty()) return;
  // The question names the class of the first selected object, even when objects of different
  // kinds are selected.
  const std::string pretty = WideToUTF8(selected.front()->Class().objectNamePretty());
  if (KyMessageDlg(UTF8ToWide("Delete Selected " + pretty + "?"), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0,
                   KyResultYes, false) != KyResultYes)
    return;
  // The parent has to be asked for while the object still exists. current_ is dropped before the
  // deletion for the same reason: it may be among the objects that go, and no handler may reach it
  // afterwards.
  TKyPlotRelatedObject* parent = selected.front()->GetParentObject();
  current_ = nullptr;
  list_.DeletePlotObjects(selected);
  if (!list_.Holds(parent)) parent = nullptr;  // it may have gone with the selection
  // With a null parent this shows the empty state; otherwise the parent of the first deleted
  // object becomes the current one.
  RebuildTreeAndSelect(parent);
}

// Takes the plots whose own nodes are selected. When there are none, the plot around the current
// object stands in, so a selected series still yields its plot.
std::vector<TKyPlot*> TKyPlotDesigner::SelectedPlots() const {
  std::vector<TKyPlot*> plots;
  for (QTreeWidgetItem* item : tree_->selectedItems())
    if (TKyPlotRelatedObject* o = tree_->ObjectOf(item); o && o->Level() == TKyPlotLevel::Plot)
      plots.push_back(static_cast<TKyPlot*>(o));
  if (plots.empty() && current_) plots.push_back(current_->GetPlot());
  return plots;
}

// Fields can be added to an axis group, found through the current object, or to a list that holds
// no plots at all.
bool TKyPlotDesigner::CanAddFields() const {
  return list_.Count() == 0 || (current_ && current_->GetVertAxisGroup());
}

std::vector<TKyPlotRelatedObject*> TKyPlotDesigner::DraggedObjects() const {
  std::vector<TKyPlotRelatedObject*> selection;
  const QList<QTreeWidgetItem*> items = tree_->selectedItems();
  for (QTreeWidgetItem* item : items)
    if (TKyPlotRelatedObject* o = tree_->ObjectOf(item)) selection.push_back(o);
  // A single node whose text starts with "..." is the summary of a long axis group, and
  // KyDraggedObjects is told so, because the node's object alone does not show whether the summary
  // or an ordinary group node is dragged.
  const bool summary = items.size() == 1 && items.front()->text(0).startsWith("...");
  return KyDraggedObjects(selection, summary);
}

// Uses the same test as DropOn, so a node that shows as a valid target during the drag is judged
// the same way at the drop.
bool TKyPlotDesigner::CanDropOn(const QTreeWidgetItem* node) const {
  return !locked_ && KyDropTarget(tree_->DropObjectOf(node), DraggedObjects()) != nullptr;
}

bool TKyPlotDesigner::DropOn(const QTreeWidgetItem* node) {
  if (locked_) return false;
  // Taken before the move, since the rebuild afterwards clears the selection it is read from.
  const std::vector<TKyPlotRelatedObject*> dragged = DraggedObjects();
  TKyPlotRelatedObject* target = KyDropTarget(tree_->DropObjectOf(node), dragged);
  if (!target || !target->MoveChildrenHere(dragged)) return false;
  // A dragged object may not survive the move, so the list is asked whether it still holds it; if
  // not, the target is selected instead.
  RebuildTreeAndSelect(list_.Holds(dragged.front()) ? dragged.front() : target);
  return true;
}

// The guard for edits from the widgets: nothing happens while values are being loaded or when the
// current object has no subplot. The edit gets a reference and so never has to test for null, and
// the chart is redrawn after it.
void TKyPlotDesigner::EditSubPlot(const std::function<void(TKySubPlot&)>& edit) {
  if (updating_ || !current_ || !current_->GetSubPlot()) return;
  edit(*current_->GetSubPlot());
  RefreshCurrentSubPlot();
}

void TKyPlotDesigner::EditAxisGroup(const std::function<void(TKyVertAxisGroup&)>& edit) {
  if (updating_ || !current_ || !current_->GetVertAxisGroup()) return;
  edit(*current_->GetVertAxisGroup());
  RefreshCurrentSubPlot();
}

// The same guard for a series. Here the current object must give a series, so the widgets of the
// series page write nothing while a group or a plot is selected.
void TKyPlotDesigner::EditSeries(const std::function<void(TKyPlotSeries&)>& edit) {
  if (updating_ || !current_ || !current_->GetPlotSeries()) return;
  edit(*current_->GetPlotSeries());
  RefreshCurrentSubPlot();
}

// Redraws the charts of the subplot after an edit. Large subplots are left out by the series
// limit; the value itself is stored all the same, and just the immediate redraw is missing.
void TKyPlotDesigner::RefreshCurrentSubPlot() {
  TKySubPlot* sub = current_ ? current_->GetSubPlot() : nullptr;
  if (updating_ || !sub || !list_.Displays() || sub->SeriesCount() > kMaxLiveSeries) return;
  list_.Displays()->RefreshSubPlotCharts(sub);
}

// For changes that concern how the subplots are arranged. It works on the whole plot and has no
// series limit.
void TKyPlotDesigner::RefreshCurrentPlotLayout() {
  TKyPlot* plot = current_ ? current_->GetPlot() : nullptr;
  if (!updating_ && plot && list_.Displays()) list_.Displays()->RefreshPlotLayout(plot);
}

// Opens the designer for changing settings. Without modal it returns at once with the open dialog,
// which deletes itself when closed, so the caller must not keep the pointer beyond that. With
// modal it waits until the dialog is closed and returns null.
QDialog* KyShowLockedPlotDesigner(TKyPlotList& list, TKyPlotRelatedObject* selected, bool modal, QWidget* parent) {
  auto* dialog = new TKyPlotDesigner(list, parent);
  // Off for a modal dialog, because that one is deleted by hand after exec; with both, it would be
  // deleted twice.
  dialog->setAttribute(Qt::WA_DeleteOnClose, !modal);
  dialog->setObjectName("lockedPlotDesigner");
  dialog->SelectObject(selected, false);
  dialog->LockStructure();
  dialog->resize(900, 560);
  if (!modal) {
    dialog->show();
    return dialog;
  }
  dialog->exec();
  delete dialog;
  return nullptr;
}

// Has to run before the designer is requested through the opener. It also registers the chooser
// dialogs.
void RegisterPlotDesignerDialog() {
  RegisterPlotChooserDialogs();
  SetKyPlotDesignerOpener([](TKyPlotList& list, TKyPlotRelatedObject* selected) {
    // Without a user no dialog waits for an answer.
    if (GetKyMessageSink()) KyShowLockedPlotDesigner(list, selected, true);
  });
}

}  // namespace ky
