#include "plots/forms/PlotDesigner.h"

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
#include <QLabel>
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
#include "plots/PlotDesignerOps.h"
#include "plots/PlotFieldTexts.h"
#include "plots/grids/PlotGrids.h"
#include "grids/forms/KyStringGridView.h"
#include <QDialog>
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr int kObjectRole = Qt::UserRole + 1;
constexpr int kMaxLiveSeries = 100;
const QString kPlotPage = QStringLiteral("Plot"), kObjectsPage = QStringLiteral("Objects"),
              kChartPage = QStringLiteral("Chart"), kHorizontalPage = QStringLiteral("Horizontal Axis"),
              kVerticalPage = QStringLiteral("Vertical Axis"), kSeriesListPage = QStringLiteral("Plot Series List"),
              kSeriesPage = QStringLiteral("Plot Series");

QTreeWidgetItem* NewItem(const TKyPlotTreeNode& node) {
  auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(node.Text)));
  item->setData(0, kObjectRole, QVariant::fromValue(static_cast<void*>(node.Data)));
  static const char* const icons[] = {"folder", "view-grid", "view-list-details", "draw-path"};
  item->setIcon(0, QIcon::fromTheme(icons[std::clamp(node.Image, 0, 3)]));
  for (const TKyPlotTreeNode& child : node.Children) item->addChild(NewItem(child));
  return item;
}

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

TKyPlotTree::TKyPlotTree(TKyPlotDesigner& designer) : QTreeWidget(&designer), designer_(designer) {
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::InternalMove);
}

TKyPlotRelatedObject* TKyPlotTree::ObjectOf(const QTreeWidgetItem* item) const {
  return item ? static_cast<TKyPlotRelatedObject*>(item->data(0, kObjectRole).value<void*>()) : nullptr;
}

TKyPlotRelatedObject* TKyPlotTree::DropObjectOf(const QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  if (TKyPlotRelatedObject* o = ObjectOf(item)) return o;
  return ObjectOf(item->parent());
}

void TKyPlotTree::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() == this && !designer_.StructureLocked()) event->acceptProposedAction();
  else event->ignore();
}

void TKyPlotTree::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() == this && designer_.CanDropOn(itemAt(event->position().toPoint())))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TKyPlotTree::dropEvent(QDropEvent* event) {
  // The tree is rebuilt from the definitions; Qt's own move of the items never happens.
  designer_.DropOn(itemAt(event->position().toPoint()));
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
}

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

TKyPlotDesigner::TKyPlotDesigner(TKyPlotList& list, QWidget* parent) : QWidget(parent), list_(list) {
  setWindowTitle(QStringLiteral("Plot Information"));
  setObjectName("plotDesigner");
  auto* split = new QSplitter(this);
  auto* left = new QGroupBox(QStringLiteral("Plots, Subplots, Axis Groups"), split);
  auto* leftLayout = new QVBoxLayout(left);
  tree_ = new TKyPlotTree(*this);
  leftLayout->addWidget(tree_);
  auto* buttons = new QHBoxLayout;
  AddPlotButton = new QPushButton(QStringLiteral("Add Plot"), left);
  DeleteButton = new QPushButton(QStringLiteral("Delete Plot"), left);
  auto* collapse = new QPushButton(QStringLiteral("Collapse All"), left);
  auto* expand = new QPushButton(QStringLiteral("Expand All"), left);
  for (QPushButton* b : {AddPlotButton, DeleteButton, collapse, expand}) buttons->addWidget(b);
  leftLayout->addLayout(buttons);
  QObject::connect(AddPlotButton, &QPushButton::clicked, this, [this] { AddPlot(); });
  QObject::connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  QObject::connect(collapse, &QPushButton::clicked, tree_, &QTreeWidget::collapseAll);
  QObject::connect(expand, &QPushButton::clicked, tree_, &QTreeWidget::expandAll);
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
  QObject::connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (TKyPlotRelatedObject* o = tree_->ObjectOf(item)) o->Expanded = true;
  });
  QObject::connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    if (TKyPlotRelatedObject* o = tree_->ObjectOf(item)) o->Expanded = false;
  });

  pages_ = new QTabWidget(split);
  for (auto [page, title] : std::initializer_list<std::pair<QWidget*, QString>>{
           {BuildPlotPage(), kPlotPage}, {BuildObjectsPage(), kObjectsPage}, {BuildChartPage(), kChartPage},
           {BuildAxisPage(true), kHorizontalPage}, {BuildAxisPage(false), kVerticalPage},
           {BuildSeriesListPage(), kSeriesListPage}, {BuildSeriesPage(), kSeriesPage}}) {
    pages_->addTab(page, title);
    allPages_.emplace_back(page, title);
  }
  split->setStretchFactor(1, 1);
  split->setSizes({240, 520});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(split);
  FillTree();
  ShowObject(nullptr);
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
  show->setVisible(list_.Family().HasAutoShow());
  layout->addWidget(show);
  auto* tile = new QGroupBox(QStringLiteral("Tile Subplots Mode"), page);
  auto* tileLayout = new QVBoxLayout(tile);
  TileMode = RadioGroup(tile, tileLayout,
                        {QStringLiteral("Left to Right, Then Down"), QStringLiteral("Top to Bottom, then Right"),
                         QStringLiteral("None (user-specified locations)")});
  layout->addWidget(tile);
  layout->addStretch();
  QObject::connect(AutoShow, &QButtonGroup::idClicked, this, [this](int id) {
    if (!updating_ && current_) current_->GetPlot()->AutoShow = static_cast<std::uint8_t>(id);
  });
  QObject::connect(TileMode, &QButtonGroup::idClicked, this, [this](int id) {
    if (updating_ || !current_ || current_->GetPlot()->TileMode == id) return;
    current_->GetPlot()->SetTileMode(static_cast<std::uint8_t>(id));
    ShowObject(current_);
    RefreshCurrentPlotLayout();
  });
  return page;
}

QWidget* TKyPlotDesigner::BuildObjectsPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  ObjectTypeText = new QLineEdit(page);
  ObjectTypeText->setReadOnly(true);
  form->addRow(QStringLiteral("Object Type:"), ObjectTypeText);
  SortDirection = new QComboBox(page);
  SortDirection->addItems({QStringLiteral("Low to High"), QStringLiteral("High to Low"), QStringLiteral("Low to High by ABS"),
                           QStringLiteral("High to Low by ABS")});
  SortFieldText = new QLineEdit(page);
  SortFieldText->setReadOnly(true);
  form->addRow(QStringLiteral("Sort by Field:"), SortFieldText);
  form->addRow(QStringLiteral("Sort Direction:"), SortDirection);
  auto* clear = new QPushButton(QStringLiteral("Clear Sort"), page);
  form->addRow(clear);
  QObject::connect(SortDirection, &QComboBox::currentIndexChanged, this, [this](int index) {
    EditSubPlot([index](TKySubPlot& s) { s.SortOrder = static_cast<std::uint8_t>(index); });
  });
  QObject::connect(clear, &QPushButton::clicked, this, [this] {
    EditSubPlot([](TKySubPlot& s) { s.ClearSort(); });
    ShowObject(current_);
  });
  return page;
}

QWidget* TKyPlotDesigner::BuildChartPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  SubPlotVisible = new QCheckBox(QStringLiteral("Visible"), page);
  form->addRow(SubPlotVisible);
  QObject::connect(SubPlotVisible, &QCheckBox::toggled, this, [this](bool on) {
    if (updating_ || !current_ || !current_->GetSubPlot() || current_->GetSubPlot()->Visible() == on) return;
    current_->GetSubPlot()->SetVisible(on);
    ShowObject(current_);
    RefreshCurrentPlotLayout();
  });
  TitleVisible = new QCheckBox(QStringLiteral("Show the title"), page);
  TitleText = new QLineEdit(page);
  TitleSize = new QSpinBox(page);
  TitleSize->setRange(1, 200);
  form->addRow(TitleVisible);
  form->addRow(QStringLiteral("Title:"), TitleText);
  form->addRow(QStringLiteral("Title font size:"), TitleSize);
  QObject::connect(TitleVisible, &QCheckBox::toggled, this, [this](bool on) {
    TitleText->setEnabled(on);
    TitleSize->setEnabled(on);
    EditSubPlot([on](TKySubPlot& s) { s.Title.Visible = on; });
  });
  QObject::connect(TitleText, &QLineEdit::textEdited, this, [this](const QString& text) {
    EditSubPlot([&text](TKySubPlot& s) { s.Title.Text = text.toStdString(); });
  });
  QObject::connect(TitleSize, &QSpinBox::valueChanged, this, [this](int v) {
    EditSubPlot([v](TKySubPlot& s) { s.Title.FontSize = v; });
  });
  auto* location = new QGroupBox(QStringLiteral("Location"), page);
  auto* locationForm = new QFormLayout(location);
  const char* const names[] = {"Left", "Right", "Top", "Bottom"};
  for (int i = 0; i < 4; ++i) {
    Location[i] = new QDoubleSpinBox(location);
    Location[i]->setRange(0, 100);
    Location[i]->setDecimals(2);
    locationForm->addRow(QString::fromLatin1(names[i]) + ":", Location[i]);
    QObject::connect(Location[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) {
      if (updating_ || !current_ || !current_->GetSubPlot()) return;
      TKySubPlot& s = *current_->GetSubPlot();
      const float value = static_cast<float>(v);
      i == 0 ? s.SetLeft(value) : i == 1 ? s.SetRight(value) : i == 2 ? s.SetTop(value) : s.SetBottom(value);
      RefreshCurrentPlotLayout();
    });
  }
  AutoTileNote = new QLabel(QStringLiteral("Plot is set to automatically tile the subplots"), location);
  locationForm->addRow(AutoTileNote);
  form->addRow(location);
  return page;
}

QWidget* TKyPlotDesigner::BuildAxisPage(bool horizontal) {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  auto* visible = new QCheckBox(horizontal ? QStringLiteral("Show Horizontal Axis on Plot")
                                           : QStringLiteral("Show Vertical Axis on Plot"), page);
  form->addRow(visible);
  auto* caption = new QLineEdit(page);
  form->addRow(QStringLiteral("Title:"), caption);
  auto* inverted = new QCheckBox(QStringLiteral("Inverted"), page);
  auto* logarithmic = new QCheckBox(QStringLiteral("Logarithmic"), page);
  form->addRow(inverted);
  form->addRow(logarithmic);
  auto axisOf = [this, horizontal]() -> TKyAxis* {
    if (!current_) return nullptr;
    if (horizontal) return current_->GetSubPlot() ? &current_->GetSubPlot()->HorizontalAxis : nullptr;
    return current_->GetVertAxisGroup() ? &current_->GetVertAxisGroup()->Axis : nullptr;
  };
  auto edit = [this, axisOf](const std::function<void(TKyAxis&)>& change) {
    if (updating_) return;
    if (TKyAxis* axis = axisOf()) {
      change(*axis);
      RefreshCurrentSubPlot();
    }
  };
  QObject::connect(visible, &QCheckBox::toggled, this, [edit](bool on) { edit([on](TKyAxis& a) { a.Visible = on; }); });
  QObject::connect(inverted, &QCheckBox::toggled, this, [edit](bool on) { edit([on](TKyAxis& a) { a.Inverted = on; }); });
  QObject::connect(logarithmic, &QCheckBox::toggled, this,
                   [edit](bool on) { edit([on](TKyAxis& a) { a.Logarithmic = on; }); });
  QObject::connect(caption, &QLineEdit::textEdited, this, [edit](const QString& text) {
    edit([&text](TKyAxis& a) { a.Caption.Text = text.toStdString(); });
  });
  if (horizontal) {
    HorizontalAxisVisible = visible;
    HorizontalFieldText = new QLineEdit(page);
    HorizontalFieldText->setReadOnly(true);
    form->addRow(QStringLiteral("Field plotted:"), HorizontalFieldText);
  } else {
    VerticalAxisVisible = visible;
    VerticalCaption = caption;
  }
  page->setProperty("kyVisible", QVariant::fromValue(static_cast<void*>(visible)));
  page->setProperty("kyCaption", QVariant::fromValue(static_cast<void*>(caption)));
  page->setProperty("kyInverted", QVariant::fromValue(static_cast<void*>(inverted)));
  page->setProperty("kyLog", QVariant::fromValue(static_cast<void*>(logarithmic)));
  return page;
}

QWidget* TKyPlotDesigner::BuildSeriesListPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  seriesGrid_ = std::make_unique<TKySpecificPlotSeriesGrid>(nullptr, &list_, list_.DataModel());
  seriesGrid_->AfterConstruction();
  // After the grid's Refresh Display the tree shows what the grid changed.
  seriesGrid_->SetRefreshCallback([this] {
    if (!updating_) RebuildTreeAndSelect(list_.GetSelectedObject());
  });
  SeriesList = new TKyStringGridView(*seriesGrid_, page);
  layout->addWidget(SeriesList);
  return page;
}

QWidget* TKyPlotDesigner::BuildSeriesPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  SeriesField = new QLineEdit(page);
  SeriesField->setReadOnly(true);
  form->addRow(QStringLiteral("Field plotted:"), SeriesField);
  SeriesType = new QComboBox(page);
  SeriesType->addItems({QStringLiteral("Point Series"), QStringLiteral("Line Series")});
  form->addRow(QStringLiteral("Plot type:"), SeriesType);
  SeriesVisible = new QCheckBox(QStringLiteral("Plot Series Visible"), page);
  form->addRow(SeriesVisible);
  auto* line = new QGroupBox(QStringLiteral("Line Attributes"), page);
  auto* lineForm = new QFormLayout(line);
  SeriesDash = new QComboBox(line);
  SeriesDash->addItems({QStringLiteral("Solid"), QStringLiteral("Dashed"), QStringLiteral("Dot"), QStringLiteral("Dash Dot"),
                        QStringLiteral("Dash Dot Dot")});
  SeriesThickness = new QSpinBox(line);
  SeriesThickness->setRange(1, 50);
  SymbolEvery = new QSpinBox(line);
  SymbolEvery->setRange(0, 1000000);
  lineForm->addRow(QStringLiteral("Line style:"), SeriesDash);
  lineForm->addRow(QStringLiteral("Thickness:"), SeriesThickness);
  lineForm->addRow(QStringLiteral("Symbol Every:"), SymbolEvery);
  form->addRow(line);
  auto* point = new QGroupBox(QStringLiteral("Point Attributes"), page);
  auto* pointForm = new QFormLayout(point);
  SymbolType = new QComboBox(point);
  QStringList names;
  for (int v = 0; v <= 12; ++v)
    if (const std::string text = KyPlotSettingText(TKyPlotSetting::SymbolType, v); !text.empty())
      names << QString::fromStdString(text);
  names.sort();
  SymbolType->addItems(names);
  pointForm->addRow(QStringLiteral("Point style:"), SymbolType);
  form->addRow(point);
  line->setObjectName("lineAttributes");
  point->setObjectName("pointAttributes");
  QObject::connect(SeriesType, &QComboBox::currentIndexChanged, this, [this](int i) {
    EditSeries([i](TKyPlotSeries& s) { s.Style = static_cast<std::uint8_t>(i); });
    UpdateSeriesAttributes();
  });
  QObject::connect(SeriesVisible, &QCheckBox::toggled, this, [this](bool on) {
    EditSeries([on](TKyPlotSeries& s) { s.Visible = on; });
  });
  QObject::connect(SeriesDash, &QComboBox::currentIndexChanged, this, [this](int i) {
    EditSeries([i](TKyPlotSeries& s) { s.DashStyle = static_cast<std::uint8_t>(i); });
  });
  QObject::connect(SeriesThickness, &QSpinBox::valueChanged, this, [this](int v) {
    EditSeries([v](TKyPlotSeries& s) { s.Thickness = v; });
  });
  QObject::connect(SymbolEvery, &QSpinBox::valueChanged, this, [this](int v) {
    EditSeries([v](TKyPlotSeries& s) { s.SymbolEvery = v; });
    UpdateSeriesAttributes();
  });
  QObject::connect(SymbolType, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    const int value = KyParsePlotSetting(TKyPlotSetting::SymbolType, text.toStdString());
    EditSeries([value](TKyPlotSeries& s) { s.SymbolType = static_cast<std::uint8_t>(value); });
  });
  return page;
}

void TKyPlotDesigner::UpdateSeriesAttributes() {
  const bool line = SeriesType->currentIndex() == 1;
  findChild<QGroupBox*>("lineAttributes")->setEnabled(line);
  findChild<QGroupBox*>("pointAttributes")->setEnabled(!(line && SymbolEvery->value() < 1));
}

bool TKyPlotDesigner::PageShown(const QString& title) const {
  for (int i = 0; i < pages_->count(); ++i)
    if (pages_->tabText(i) == title) return pages_->isTabVisible(i);
  return false;
}

void TKyPlotDesigner::SetPageShown(QWidget* page, bool shown) { pages_->setTabVisible(pages_->indexOf(page), shown); }

void TKyPlotDesigner::FillTree() {
  // The old nodes may point to objects already freed: no selection signal while they go.
  const QSignalBlocker quiet(tree_);
  tree_->clear();
  for (const TKyPlotTreeNode& node : list_.FillTreeNodes()) tree_->addTopLevelItem(NewItem(node));
  std::function<void(QTreeWidgetItem*)> restore = [&](QTreeWidgetItem* item) {
    const TKyPlotRelatedObject* o = tree_->ObjectOf(item);
    item->setExpanded(o ? o->Expanded : true);
    for (int i = 0; i < item->childCount(); ++i) restore(item->child(i));
  };
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) restore(tree_->topLevelItem(i));
}

void TKyPlotDesigner::ShowObject(TKyPlotRelatedObject* object) {
  updating_ = true;
  current_ = object;
  TKyPlotSeries* series = object ? object->GetPlotSeries() : nullptr;
  TKyVertAxisGroup* group = object ? object->GetVertAxisGroup() : nullptr;
  TKySubPlot* sub = object ? object->GetSubPlot() : nullptr;
  TKyPlot* plot = object ? object->GetPlot() : nullptr;
  const TKyPlotFamily& family = list_.Family();
  QWidget* remembered = pages_->currentWidget();
  SetPageShown(allPages_[6].first, series);
  SetPageShown(allPages_[5].first, group && !series);
  SetPageShown(allPages_[4].first, group);
  SetPageShown(allPages_[3].first, sub);
  SetPageShown(allPages_[2].first, sub);
  SetPageShown(allPages_[1].first, sub && (family.HasObjectFilter() || family.HasObjectSort()));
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
    SeriesType->setCurrentIndex(series->Style == 1 ? 1 : 0);
    SeriesVisible->setChecked(series->Visible);
    SeriesDash->setCurrentIndex(series->DashStyle);
    SeriesThickness->setValue(series->Thickness);
    SymbolEvery->setValue(series->SymbolEvery);
    SymbolType->setCurrentIndex(SymbolType->findText(QString::fromStdString(KyPlotSettingText(TKyPlotSetting::SymbolType, series->SymbolType))));
    UpdateSeriesAttributes();
  }
  if (group) {
    auto* page = allPages_[4].first;
    static_cast<QCheckBox*>(page->property("kyVisible").value<void*>())->setChecked(group->Axis.Visible);
    static_cast<QLineEdit*>(page->property("kyCaption").value<void*>())->setText(QString::fromStdString(group->Axis.Caption.Text));
    static_cast<QCheckBox*>(page->property("kyInverted").value<void*>())->setChecked(group->Axis.Inverted);
    static_cast<QCheckBox*>(page->property("kyLog").value<void*>())->setChecked(group->Axis.Logarithmic);
    seriesGrid_->SetSeriesList(group);
  } else {
    seriesGrid_->SetSeriesList(nullptr);
  }
  if (sub) {
    auto* page = allPages_[3].first;
    static_cast<QCheckBox*>(page->property("kyVisible").value<void*>())->setChecked(sub->HorizontalAxis.Visible);
    static_cast<QLineEdit*>(page->property("kyCaption").value<void*>())->setText(QString::fromStdString(sub->HorizontalAxis.Caption.Text));
    static_cast<QCheckBox*>(page->property("kyInverted").value<void*>())->setChecked(sub->HorizontalAxis.Inverted);
    static_cast<QCheckBox*>(page->property("kyLog").value<void*>())->setChecked(sub->HorizontalAxis.Logarithmic);
    HorizontalFieldText->setText(QString::fromStdString(family.HorizontalFieldCaption(*sub)));
    SubPlotVisible->setChecked(sub->Visible());
    TitleVisible->setChecked(sub->Title.Visible);
    TitleText->setText(QString::fromStdString(sub->Title.Text));
    TitleSize->setValue(sub->Title.FontSize);
    TitleText->setEnabled(sub->Title.Visible);
    TitleSize->setEnabled(sub->Title.Visible);
    const float values[] = {sub->GetLeft(), sub->GetRight(), sub->GetTop(), sub->GetBottom()};
    for (int i = 0; i < 4; ++i) Location[i]->setValue(values[i]);
    AutoTileNote->setVisible(plot->TileMode != 2);
    Location[0]->parentWidget()->setEnabled(plot->SubPlotCount() > 1 && plot->TileMode == 2);
    ObjectTypeText->setText(sub->ObjectType ? QString::fromStdString(WideToUTF8(sub->ObjectType->objectNamePretty())) : QString());
    SortDirection->setCurrentIndex(sub->SortOrder & 3);
    SortFieldText->setText(QString::fromStdString(family.SortFieldCaption(*sub)));
  }
  if (plot) {
    PlotName->setText(QString::fromStdString(plot->Name));
    AutoShow->button(std::clamp<int>(plot->AutoShow, 0, 2))->setChecked(true);
    TileMode->button(std::clamp<int>(plot->TileMode, 0, 2))->setChecked(true);
  } else {
    PlotName->setText(QStringLiteral("Click ") + AddPlotButton->text());
    AutoShow->button(0)->setChecked(true);
    TileMode->button(0)->setChecked(true);
  }
  for (QAbstractButton* b : TileMode->buttons()) b->setEnabled(plot && plot->SubPlotCount() > 1);
  RenameButton->setEnabled(plot && !locked_);
  AddSubPlotButton->setEnabled(plot);
  AddAxisGroupButton->setEnabled(sub);
  DeleteButton->setEnabled(object && !locked_);
  if (object) {
    static const char* const deletes[] = {"Delete Plot", "Delete Subplot", "Delete Axis Group", "Delete Plot Series"};
    DeleteButton->setText(QString::fromLatin1(deletes[static_cast<int>(object->Level())]));
  }
  updating_ = false;
}

void TKyPlotDesigner::SelectObject(TKyPlotRelatedObject* object, bool expand) {
  if (!object) {
    ShowObject(nullptr);
    return;
  }
  std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* item) -> QTreeWidgetItem* {
    TKyPlotRelatedObject* o = tree_->ObjectOf(item);
    if (o == object) return item;
    if (o && o->Level() == TKyPlotLevel::AxisGroup && item->childCount() == 0 &&
        object->Level() == TKyPlotLevel::Series && object->GetParentObject() == o)
      return item;
    if (o && o->Level() == TKyPlotLevel::Plot && (o->GetSubPlot() == object || (o->GetSubPlot() && o->GetSubPlot()->GetVertAxisGroup() == object)))
      return item;
    if (o && o->Level() == TKyPlotLevel::SubPlot && o->GetVertAxisGroup() == object) return item;
    for (int i = 0; i < item->childCount(); ++i)
      if (QTreeWidgetItem* found = find(item->child(i))) return found;
    return nullptr;
  };
  for (int i = 0; i < tree_->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* item = find(tree_->topLevelItem(i))) {
      tree_->clearSelection();
      tree_->setCurrentItem(item);
      item->setSelected(true);
      if (expand) item->setExpanded(true);
      ShowObject(tree_->ObjectOf(item));
      list_.SetSelectedObject(tree_->ObjectOf(item));
      return;
    }
}

void TKyPlotDesigner::RebuildTreeAndSelect(TKyPlotRelatedObject* object) {
  QWidget* page = pages_->currentWidget();
  FillTree();
  SelectObject(object, true);
  if (page && pages_->isTabVisible(pages_->indexOf(page))) pages_->setCurrentWidget(page);
}

void TKyPlotDesigner::LockStructure() {
  locked_ = true;
  for (QPushButton* b : {RenameButton, DeleteButton, AddPlotButton}) b->hide();
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setDragEnabled(false);
}

void TKyPlotDesigner::AddPlot() {
  const WideString caption = UTF8ToWide(TKyPlot::StaticClass().objectName());
  const std::string name = InputStringBox(caption, caption, "");
  std::string message;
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
  if (KyRenamePlot(list_, *plot, name, message)) {
    RebuildTreeAndSelect(plot);
    if (list_.Displays()) list_.Displays()->RebuildPlotDisplays(plot);
  } else if (!message.empty()) {
    KyMessageDlg(UTF8ToWide(message), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
  }
}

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

void TKyPlotDesigner::AddByKind() {
  if (!current_) return AddPlot();
  switch (current_->Level()) {
    case TKyPlotLevel::AxisGroup: return AddAxisGroup();
    case TKyPlotLevel::SubPlot: return AddSubPlot();
    case TKyPlotLevel::Plot: return AddPlot();
    case TKyPlotLevel::Series: return;
  }
}

void TKyPlotDesigner::DeleteSelected() {
  if (locked_) return;
  std::vector<TKyPlotRelatedObject*> selected;
  for (QTreeWidgetItem* item : tree_->selectedItems())
    if (TKyPlotRelatedObject* o = tree_->ObjectOf(item)) selected.push_back(o);
  if (selected.empty()) return;
  const std::string pretty = WideToUTF8(selected.front()->Class().objectNamePretty());
  if (KyMessageDlg(UTF8ToWide("Delete Selected " + pretty + "?"), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0,
                   KyResultYes, false) != KyResultYes)
    return;
  TKyPlotRelatedObject* parent = selected.front()->GetParentObject();
  current_ = nullptr;
  list_.DeletePlotObjects(selected);
  if (!list_.Holds(parent)) parent = nullptr;  // it may have gone with the selection
  RebuildTreeAndSelect(parent);
}

std::vector<TKyPlot*> TKyPlotDesigner::SelectedPlots() const {
  std::vector<TKyPlot*> plots;
  for (QTreeWidgetItem* item : tree_->selectedItems())
    if (TKyPlotRelatedObject* o = tree_->ObjectOf(item); o && o->Level() == TKyPlotLevel::Plot)
      plots.push_back(static_cast<TKyPlot*>(o));
  if (plots.empty() && current_) plots.push_back(current_->GetPlot());
  return plots;
}

bool TKyPlotDesigner::CanAddFields() const {
  return list_.Count() == 0 || (current_ && current_->GetVertAxisGroup());
}

std::vector<TKyPlotRelatedObject*> TKyPlotDesigner::DraggedObjects() const {
  std::vector<TKyPlotRelatedObject*> selection;
  const QList<QTreeWidgetItem*> items = tree_->selectedItems();
  for (QTreeWidgetItem* item : items)
    if (TKyPlotRelatedObject* o = tree_->ObjectOf(item)) selection.push_back(o);
  const bool summary = items.size() == 1 && items.front()->text(0).startsWith("...");
  return KyDraggedObjects(selection, summary);
}

bool TKyPlotDesigner::CanDropOn(const QTreeWidgetItem* node) const {
  return !locked_ && KyDropTarget(tree_->DropObjectOf(node), DraggedObjects()) != nullptr;
}

bool TKyPlotDesigner::DropOn(const QTreeWidgetItem* node) {
  if (locked_) return false;
  const std::vector<TKyPlotRelatedObject*> dragged = DraggedObjects();
  TKyPlotRelatedObject* target = KyDropTarget(tree_->DropObjectOf(node), dragged);
  if (!target || !target->MoveChildrenHere(dragged)) return false;
  RebuildTreeAndSelect(list_.Holds(dragged.front()) ? dragged.front() : target);
  return true;
}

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

void TKyPlotDesigner::EditSeries(const std::function<void(TKyPlotSeries&)>& edit) {
  if (updating_ || !current_ || !current_->GetPlotSeries()) return;
  edit(*current_->GetPlotSeries());
  RefreshCurrentSubPlot();
}

void TKyPlotDesigner::RefreshCurrentSubPlot() {
  TKySubPlot* sub = current_ ? current_->GetSubPlot() : nullptr;
  if (updating_ || !sub || !list_.Displays() || sub->SeriesCount() > kMaxLiveSeries) return;
  list_.Displays()->RefreshSubPlotCharts(sub);
}

void TKyPlotDesigner::RefreshCurrentPlotLayout() {
  TKyPlot* plot = current_ ? current_->GetPlot() : nullptr;
  if (!updating_ && plot && list_.Displays()) list_.Displays()->RefreshPlotLayout(plot);
}

QDialog* KyShowLockedPlotDesigner(TKyPlotList& list, TKyPlotRelatedObject* selected, bool modal, QWidget* parent) {
  auto* dialog = new QDialog(parent);
  dialog->setWindowTitle(QStringLiteral("Plot Information"));
  dialog->setAttribute(Qt::WA_DeleteOnClose, !modal);
  auto* designer = new TKyPlotDesigner(list, dialog);
  designer->setObjectName("lockedPlotDesigner");
  designer->SelectObject(selected, false);
  designer->LockStructure();
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(designer);
  dialog->resize(900, 560);
  if (!modal) {
    dialog->show();
    return dialog;
  }
  dialog->exec();
  delete dialog;
  return nullptr;
}

void RegisterPlotDesignerDialog() {
  SetKyPlotDesignerOpener([](TKyPlotList& list, TKyPlotRelatedObject* selected) {
    // Without a user no dialog waits for an answer.
    if (GetKyMessageSink()) KyShowLockedPlotDesigner(list, selected, true);
  });
}

}  // namespace ky
