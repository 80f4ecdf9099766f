// The transient-stability window's results summary, its "Plots" page (the plot designer of the
// case's stability plots with the device type, object and field choosers beside it, and the
// plot definition grids) and the results' "Plot List" (see TSMainForm.h).
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "foundation/DateTimeText.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Gen.h"
#include "objects/FieldTypeTable.h"
#include "plots/PlotModel.h"
#include "plots/forms/PlotDesigner.h"
#include "plots/forms/PlotWindows.h"
#include "plots/grids/PlotGrids.h"
#include "stability/forms/TSMainForm.h"
#include "stability/forms/TSResultGrids.h"
#include "stability/plots/TSPlotChoosers.h"
#include "stability/plots/TSPlots.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The choosers' splitter: its two panes keep the ratio of their tags at every resize; a move
// of the handle stores each pane's height as its tag.
class TSPlotPagesTagSplitter final : public QSplitter {
 public:
  // Only a drag of the handle emits splitterMoved; setSizes does not. The resizing below therefore
  // never overwrites the ratio the user chose, and rounding errors cannot build up in the tags
  // over many resizes.
  explicit TSPlotPagesTagSplitter(QWidget* parent) : QSplitter(Qt::Vertical, parent) {
    setObjectName(QStringLiteral("SplitterHorizontal"));
    connect(this, &QSplitter::splitterMoved, this, [this] {
      const QList<int> heights = sizes();
      // sizes() has one entry per pane, so nothing is stored until both panes are in the splitter.
      if (heights.size() == 2) SetTags(heights[0], heights[1]);
    });
  }
  // The tags are weights, not lengths: 60 and 40 give the same split as 300 and 200 pixels, which
  // is why a percentage and a dragged height can share the same fields. Negative values become
  // zero.
  void SetTags(int first, int second) {
    tags_[0] = std::max(first, 0);
    tags_[1] = std::max(second, 0);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    // The base class lays out the panes first, so that sizes() below already adds up to the new
    // height.
    QSplitter::resizeEvent(event);
    const QList<int> heights = sizes();
    // Two zero tags give no ratio and would divide by zero, so the base class's own split is kept
    // then.
    if (heights.size() != 2 || tags_[0] + tags_[1] <= 0) return;
    const int sum = heights[0] + heights[1];
    // With tags 60 and 40 and 501 pixels to share, the first pane gets 300.6, rounded to 301, and
    // the second the remaining 200. Taking the second as a remainder keeps the total exact.
    const int first = static_cast<int>(std::lround(static_cast<double>(tags_[0]) / (tags_[0] + tags_[1]) * sum));
    setSizes({first, sum - first});
  }

 private:
  int tags_[2] = {60, 40};
};

QWidget* TSPlotPagesNamed(const char* name, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(QString::fromLatin1(name));
  return page;
}

QPushButton* TSPlotPagesButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  // In a dialog, Qt lets Enter press an auto-default button; turning this off keeps Enter in an
  // edit or a list from starting a plot or a save.
  button->setAutoDefault(false);
  return button;
}

// Item data role under which each row of the field list keeps its field number, apart from the
// caption it shows.
constexpr int kTSPlotPagesFieldRole = Qt::UserRole + 1;

}  // namespace

// ---- summary ----

void TTSMainFrm::RefreshResultSummary() {
  // The edits are null until the summary has been built, so an earlier call does nothing.
  if (summaryEdits_[0] == nullptr) return;
  const TTSResults* store = setup_.Solution().Results();
  const bool hasStore = store != nullptr && !store->IsEmpty();
  const double started = hasStore ? store->Header().StartDateTime : 0;
  // A start of 0, which also stands for having no results, is shown as an empty text instead of a
  // date.
  summaryEdits_[0]->setText(started > 1 ? Q(DateTimeCText(started)) : QString());
  // The controller's text: the solve time, or "Solution aborted" after an abort.
  summaryEdits_[1]->setText(Q(controller_.SolutionTimeText()));
  // These stay empty when there are no results, so the loop below also wipes the figures of an
  // earlier run.
  QString values[5];
  if (hasStore) {
    const TTSResultsHeader& h = store->Header();
    values[0] = Q(FormatRealWithDecimalsDot(8, 3, store->MaxAngleDifferenceDegrees()));
    values[1] = Q(FormatRealWithDecimalsDot(8, 3, store->TimeOfMaxAngleDifference()));
    values[2] = Q(IntToStrWidth(h.NetworkSolutions, 6));
    values[3] = Q(IntToStrWidth(h.JacobianFactorizations, 6));
    values[4] = Q(IntToStrWidth(h.ForwardBackwardSubstitutions, 6));
  }
  // Edits 0 and 1 hold the start and solve times, so the five values go to edits 2 to 6.
  for (int k = 0; k < 5; ++k) summaryEdits_[2 + k]->setText(values[k]);
  const TTSSolution::TRunVerdict& verdict = setup_.Solution().RunVerdict();
  verdictEdit_->setText(Q(TTSSolution::RunVerdictSummary(verdict)));
  // The tip carries the longer verdict text; an unknown verdict clears the tip, so none is left
  // from an earlier run.
  verdictEdit_->setToolTip(verdict.Known ? Q(TTSSolution::RunVerdictText(verdict)) : QString());
  // Setting a text leaves the cursor at its end, which would scroll a long verdict out of view at
  // its start.
  verdictEdit_->setCursorPosition(0);
}

// Brings the shown results up to date: the charts, if this window owns the plot windows, then the
// result grids, then the state grids. Passing false limits the last to what is on screen.
void TTSMainFrm::RefreshResultDisplays() {
  if (plotWindows_) plotWindows_->ReloadChartData();
  RefreshResultGrids();
  RefreshStateGrids(false);
}

// ---- plot grids ----

TKyStringGridView* TTSMainFrm::AddPlotGrid(QWidget* parent, int level) {
  // The list is used without a check here, so callers must have made sure it exists; both page
  // builders return early when it does not.
  TKyTSPlotList* list = TSPlotList(setup_.Solution());
  // The position in plotGrids_ carries meaning: 0 to 3 are the definition grids in level order and
  // 4 is the results' plot list. GenerateSelectedPlots and RefreshPlotPages index by it, so a
  // change in the order of creation must be matched there.
  plotGrids_.push_back(
      std::make_unique<TKyPlotLevelGrid>(nullptr, list, list->DataModel(), static_cast<TKyPlotLevel>(level)));
  // The vector holds pointers, so the grid keeps its address when later grids are added, and a
  // view made on it stays valid.
  TKyPlotLevelGrid& grid = *plotGrids_.back();
  grid.AfterConstruction();
  auto* view = new TKyStringGridView(grid, parent);
  return view;
}

QWidget* TTSMainFrm::BuildPlotListPage(QWidget* parent) {
  QWidget* page = TSPlotPagesNamed("tabSheetPlotList", parent);
  // BuildPlotsPage must have run first and added its four definition grids, so that the grid made
  // here lands at index 4, where GenerateSelectedPlots(2) looks for it. Otherwise the page is
  // returned empty.
  if (TSPlotList(setup_.Solution()) == nullptr || plotGrids_.size() != 4) return page;
  auto* layout = new QVBoxLayout(page);
  TKyStringGridView* view = AddPlotGrid(page, static_cast<int>(TKyPlotLevel::Plot));
  view->setObjectName(QStringLiteral("gridPlotList"));
  // An edit of a plot's row may change what the option controls show.
  plotGrids_.back()->SetRefreshCallback([this] { LoadOptionsToControls(); });
  layout->addWidget(view, 1);
  auto* buttons = new QHBoxLayout;
  QPushButton* generate = TSPlotPagesButton(page, "btnGenerateSelectedPlots", "Generate Selected Plots");
  connect(generate, &QPushButton::clicked, this, [this] { GenerateSelectedPlots(2); });
  buttons->addWidget(generate);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  return page;
}

// ---- the Plots page ----

QHBoxLayout* TTSMainFrm::GenerateAndSaveButtons(QWidget* parent, const char* generateName, const char* saveName,
                                                int source) {
  // The source number tells GenerateSelectedPlots where to read the selection: 0 is the designer's
  // tree, 1 the "Plots" definition grid. Saving takes no source, so both save buttons do the same.
  auto* buttons = new QHBoxLayout;
  QPushButton* generate = TSPlotPagesButton(parent, generateName, "Generate Selected Plots");
  QPushButton* save = TSPlotPagesButton(parent, saveName, "Save Plot Definitions to Auxiliary File");
  connect(generate, &QPushButton::clicked, this, [this, source] { GenerateSelectedPlots(source); });
  connect(save, &QPushButton::clicked, this, [this] { SavePlotDefinitionsClick(); });
  buttons->addWidget(generate);
  buttons->addStretch(1);
  buttons->addWidget(save);
  return buttons;
}

// Builds the page from the inside out: choosers, designer, then the four grids. Signals that
// refresh the pages are connected last, because the handlers use members that are set along the
// way.
QWidget* TTSMainFrm::BuildPlotsPage() {
  QWidget* page = TSPlotPagesNamed("tabSheetPlots", this);
  auto* layout = new QVBoxLayout(page);
  TKyTSPlotList* list = TSPlotList(setup_.Solution());
  plotPages_ = new QTabWidget(page);
  plotPages_->setObjectName(QStringLiteral("PageControlResultsPlots"));
  layout->addWidget(plotPages_);
  QWidget* designerPage = TSPlotPagesNamed("tabSheetPlotDesigner", plotPages_);
  QWidget* gridsPage = TSPlotPagesNamed("tabSheetPlotDefinitionGrids", plotPages_);
  plotPages_->addTab(designerPage, QStringLiteral("Plot Designer"));
  plotPages_->addTab(gridsPage, QStringLiteral("Plot Definition Grids"));
  // Without a plot list both tabs stay empty, and the designer and the grids are not made. This is
  // why the methods below test designer_, plotGrids_ and plotDefinitionPages_ before using them.
  if (list == nullptr) return page;
  // The list's windows belong to this window unless a host installed its own.
  if (list->Displays() == nullptr) plotWindows_ = std::make_unique<TKyPlotWindows>(*list);

  // The designer with the choosers on its left.
  auto* designerLayout = new QVBoxLayout(designerPage);
  auto* splitter = new QSplitter(Qt::Horizontal, designerPage);
  splitter->setObjectName(QStringLiteral("SplitterVertical"));
  // The choosers come first so that they are the splitter's widget 0, on the left. Their setup
  // already calls UpdateAddToPlotButtons, which copes with designer_ still being null.
  SetUpPlotChoosers(splitter);
  auto* container = TSPlotPagesNamed("panPlotDesignerContainer", splitter);
  auto* containerLayout = new QVBoxLayout(container);
  containerLayout->setContentsMargins(0, 0, 0, 0);
  designer_ = new TKyPlotDesigner(*list, this);
  designer_->EmbedIn(container);
  designer_->Tree()->expandAll();
  designer_->Pages()->setProperty("kyNoSteps", true);
  containerLayout->addLayout(GenerateAndSaveButtons(container, "btnGeneratePlotsFromDesigner", "btnSavePlotDefinitions2", 0));
  splitter->addWidget(container);
  // The choosers' side never takes more than leaves the designer its own minimum width.
  container->setMinimumWidth(std::max(container->minimumWidth(), splitter->widget(0)->minimumWidth()));
  // Pane 1, the designer, takes the extra width when the window grows, while the choosers keep
  // theirs.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({320, 760});
  designerLayout->addWidget(splitter, 1);
  // What may be added depends on the node chosen in the tree, so the Add buttons are judged again
  // at each change of selection.
  connect(designer_->Tree(), &QTreeWidget::itemSelectionChanged, this, [this] { UpdateAddToPlotButtons(); });

  // The definitions as grids, one per level.
  auto* gridsLayout = new QVBoxLayout(gridsPage);
  plotDefinitionPages_ = new QTabWidget(gridsPage);
  plotDefinitionPages_->setObjectName(QStringLiteral("PageControlPlotDefinition"));
  const std::pair<const char*, const char*> levels[4] = {
      {"gridPlots", "Plots"}, {"gridSubPlots", "Sub Plots"}, {"gridAxisGroups", "Axis Groups"}, {"gridPlotSeries", "Plot Series"}};
  // The level number is at once the TKyPlotLevel value, the tab index and the index in plotGrids_.
  // RefreshPlotPages relies on the last two being equal.
  for (int level = 0; level < 4; ++level) {
    TKyStringGridView* view = AddPlotGrid(plotDefinitionPages_, level);
    view->setObjectName(QString::fromLatin1(levels[level].first));
    plotDefinitionPages_->addTab(view, QString::fromLatin1(levels[level].second));
  }
  gridsLayout->addWidget(plotDefinitionPages_, 1);
  gridsLayout->addLayout(GenerateAndSaveButtons(gridsPage, "btnGenerateSelectedDesignedPlots", "btnSavePlotDefinitions", 1));
  // Connected only now because adding the first tab to a QTabWidget already emits currentChanged,
  // which would start a refresh of half-built pages.
  connect(plotPages_, &QTabWidget::currentChanged, this, [this] { RefreshPlotPages(); });
  connect(plotDefinitionPages_, &QTabWidget::currentChanged, this, [this] { RefreshPlotPages(); });
  return page;
}

// Builds the three numbered steps from top to bottom and ends by choosing the generator type,
// which fills the object and field lists.
void TTSMainFrm::SetUpPlotChoosers(QWidget* parent) {
  auto* side = TSPlotPagesNamed("panAllChoosers", parent);
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("(1) Select the Device Type"), side));
  cbDeviceType_ = new QComboBox(side);
  cbDeviceType_->setObjectName(QStringLiteral("cbDeviceType"));
  cbDeviceType_->setToolTip(QStringLiteral("Device Type"));
  // Row i of the combo box is entry i of TSPlotDeviceTypes(); the generator search below and
  // ShowInPlotDesigner both turn a position in that list into a row. The class travels as an
  // untyped pointer, which DeviceTypeChange casts back.
  for (const TKyObjectClass* cls : TSPlotDeviceTypes())
    cbDeviceType_->addItem(Q(cls->objectNamePretty()), QVariant::fromValue(static_cast<const void*>(cls)));
  layout->addWidget(cbDeviceType_);
  auto* step2 = new QLabel(QStringLiteral("(2) Select a set of fields and a set of objects"), side);
  step2->setWordWrap(true);
  layout->addWidget(step2);
  // The objects and the fields share the height in the ratio their tags hold (60 to 40 at
  // first, then what the user last left).
  auto* split = new TSPlotPagesTagSplitter(side);
  split->setObjectName(QStringLiteral("SplitterHorizontal"));
  auto* objects = new QGroupBox(QStringLiteral("Choose Objects"), split);
  objects->setObjectName(QStringLiteral("groupChooseObjects"));
  auto* objectsLayout = new QVBoxLayout(objects);
  auto* chooserPanel = new QFrame(objects);
  chooserPanel->setMinimumWidth(236);
  objectsLayout->addWidget(chooserPanel, 1);
  // Made on the first type; the generator entry, chosen below, switches it as a choice does.
  objectChooser_ = new TfrmReturnObject(this, &setup_.Case(), TSPlotDeviceTypes().front());
  objectChooser_->EmbedInPanel(chooserPanel);
  objectChooser_->Initialize();
  objectChooser_->SetMultiSelect(true);
  objectChooser_->HideFilterSearchAndNumberPanels();
  // The chosen object itself is ignored: only the number of selected objects matters to the
  // buttons.
  objectChooser_->SetCallback([this](TKyObject*) { UpdateAddToPlotButtons(); });
  auto* fields = new QGroupBox(QStringLiteral("Choose Fields"), split);
  fields->setObjectName(QStringLiteral("groupChooseFields"));
  auto* fieldsLayout = new QVBoxLayout(fields);
  lbFieldChooser_ = new QListWidget(fields);
  lbFieldChooser_->setObjectName(QStringLiteral("lbFieldChooser"));
  lbFieldChooser_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fieldsLayout->addWidget(lbFieldChooser_);
  split->addWidget(objects);
  split->addWidget(fields);
  split->SetTags(60, 40);
  layout->addWidget(split, 1);
  layout->addWidget(new QLabel(QStringLiteral("(3) Click the Add>> button"), side));
  const char* names[3] = {"btnAddToPlot", "btnAddToPlotGroupByField", "btnAddToPlotGroupByObject"};
  const char* captions[3] = {"Add >>", "Add >> Group Fields", "Add >> Group Objects"};
  // The mode is the index into addToPlot_ and is handed on to TSAddToPlot: 0 adds plainly, 1
  // groups fields and 2 groups objects. UpdateAddToPlotButtons enables the buttons by the same
  // indices.
  for (int mode = 0; mode < 3; ++mode) {
    addToPlot_[mode] = TSPlotPagesButton(side, names[mode], captions[mode]);
    connect(addToPlot_[mode], &QPushButton::clicked, this, [this, mode] { AddToPlotClick(mode); });
    layout->addWidget(addToPlot_[mode]);
  }
  side->setMinimumWidth(300);
  connect(lbFieldChooser_, &QListWidget::itemSelectionChanged, this, [this] { UpdateAddToPlotButtons(); });
  connect(cbDeviceType_, &QComboBox::currentIndexChanged, this, [this] { DeviceTypeChange(); });
  const auto& types = TSPlotDeviceTypes();
  const auto gen = std::find(types.begin(), types.end(), &TGen::StaticClass());
  {
    // With the signal blocked, the type change runs exactly once, through the call below. That
    // call is also needed when the generators are already the current row, since no signal would
    // come then.
    const QSignalBlocker quiet(cbDeviceType_);
    cbDeviceType_->setCurrentIndex(static_cast<int>(gen - types.begin()));
  }
  DeviceTypeChange();
}

// Switches both choosers to the type in the combo box. Running it again for the same type keeps
// the chosen objects but refills the field list, with only the default field selected;
// ShowInPlotDesigner depends on this.
void TTSMainFrm::DeviceTypeChange() {
  const auto* cls = static_cast<const TKyObjectClass*>(cbDeviceType_->currentData().value<const void*>());
  // The data is null when the combo box has no current row.
  if (cls == nullptr) return;
  // Objects of another type start unchosen.
  if (objectChooser_->ObjectClass() != cls) {
    objectChooser_->ChangeObjectClass(&setup_.Case(), cls);
    objectChooser_->SetSelectedObjects({});
  }
  // Filled in by the call below; a value left at 0 means that the type has no default field, and
  // no row is preselected.
  std::uint16_t defaultField = 0;
  const std::vector<TTSPlotChooserField> fields = TSPlotChooserFields(*cls, defaultField);
  {
    // Clearing, filling and preselecting would each signal a changed selection; the buttons are
    // updated once at the end instead.
    const QSignalBlocker quiet(lbFieldChooser_);
    lbFieldChooser_->clear();
    const std::string defaultCaption = WideToUTF8(FieldTypeCaption(defaultField));
    for (const TTSPlotChooserField& f : fields) {
      // Giving the list to the constructor also inserts the item, which must come before
      // setSelected, as selection has no effect on an item outside a list.
      auto* item = new QListWidgetItem(Q(f.Caption), lbFieldChooser_);
      item->setData(kTSPlotPagesFieldRole, f.Field);
      if (defaultField != 0 && f.Caption == defaultCaption) item->setSelected(true);
    }
  }
  UpdateAddToPlotButtons();
}

void TTSMainFrm::UpdateAddToPlotButtons() {
  // The buttons are made after the choosers, whose signals and callback may arrive earlier.
  if (addToPlot_[0] == nullptr) return;
  const int objects = objectChooser_->GetSelectionCount();
  const int fields = static_cast<int>(lbFieldChooser_->selectedItems().size());
  // Without a designer both flags below are false. With a locked structure, plain adding is still
  // possible if the designer can add fields, but grouping is not: locked with CanAddFields() true
  // gives single = true and false for the last argument.
  const bool locked = designer_ != nullptr && designer_->StructureLocked();
  const bool single = designer_ != nullptr && (!locked || designer_->CanAddFields());
  const TTSAddToPlotButtons enabled = TSAddToPlotButtons(objects, fields, single, designer_ != nullptr && !locked);
  addToPlot_[0]->setEnabled(enabled.Add);
  addToPlot_[1]->setEnabled(enabled.GroupFields);
  addToPlot_[2]->setEnabled(enabled.GroupObjects);
}

// Adds the chosen objects and fields at the designer's current node. Nothing happens without a
// list, a designer or at least one object.
void TTSMainFrm::AddToPlotClick(int mode) {
  TKyTSPlotList* list = TSPlotList(setup_.Solution());
  const std::vector<TKyObject*> objects = objectChooser_->GetSelectedObjects();
  if (list == nullptr || designer_ == nullptr || objects.empty()) return;
  std::vector<std::uint16_t> fields;
  // The number is looked up from the caption, and a caption that yields 0 is left out.
  for (QListWidgetItem* item : lbFieldChooser_->selectedItems())
    if (const std::uint16_t field = TSFieldFromCaption(item->text().toStdString())) fields.push_back(field);
  // The selected entries in list order.
  std::sort(fields.begin(), fields.end(), [this](std::uint16_t a, std::uint16_t b) {
    // selectedItems() promises no order, so each field is ranked by its row. If the rows hold
    // fields 12, 7 and 30 and the selection comes as 30, 12, their rows are 2 and 0 and the result
    // is 12, 30. A field found in no row ranks as row 0.
    const auto row = [this](std::uint16_t f) {
      for (int i = 0; i < lbFieldChooser_->count(); ++i)
        if (lbFieldChooser_->item(i)->data(kTSPlotPagesFieldRole).toInt() == f) return i;
      return 0;
    };
    return row(a) < row(b);
  });
  // A null result leaves the tree and the grids as they are. Otherwise the returned axis group
  // becomes the selected node, so a further Add starts from there.
  if (TKyVertAxisGroup* group = TSAddToPlot(*list, designer_->CurrentObject(), objects, fields, mode)) {
    designer_->RebuildTreeAndSelect(group);
    RefreshPlotPages();
  }
  UpdateAddToPlotButtons();
}

// Opens the designer on a plot and sets the choosers to the objects and fields its series use, as
// if the user had picked them.
void TTSMainFrm::ShowInPlotDesigner(TKyPlot* plot) {
  // The page is switched before the checks, so a null plot still brings the user to the designer's
  // tab.
  SelectStep(Page("tabSheetPlots"));
  if (plotPages_ != nullptr) plotPages_->setCurrentIndex(0);
  if (designer_ == nullptr || plot == nullptr) return;
  std::vector<TKyObject*> objects;
  std::vector<std::uint16_t> fields;
  for (const auto& sub : plot->SubPlots())
    for (const auto& group : sub->AxisGroups())
      for (const auto& series : group->Series()) {
        // Each object and field is kept once, in order of first appearance: series (A, 1), (A, 2),
        // (B, 1) give objects A, B and fields 1, 2. A series without an object still adds its
        // field.
        if (series->Object != nullptr && std::find(objects.begin(), objects.end(), series->Object) == objects.end())
          objects.push_back(series->Object);
        if (std::find(fields.begin(), fields.end(), series->FieldType) == fields.end()) fields.push_back(series->FieldType);
      }
  if (!objects.empty()) {
    const auto& types = TSPlotDeviceTypes();
    // The first object alone decides the device type, and the first entry that is its class or an
    // ancestor of it wins.
    for (std::size_t i = 0; i < types.size(); ++i)
      if (&objects.front()->Class() == types[i] || objects.front()->Class().InheritsFrom(*types[i])) {
        cbDeviceType_->setCurrentIndex(static_cast<int>(i));
        // The line above signals only if the row really changes. The direct call resets the field
        // list in either case, and a second run does no harm because the object class already
        // matches.
        DeviceTypeChange();
        break;
      }
    // This must follow the type change, which empties the object selection.
    objectChooser_->SetSelectedObjects(objects);
    const QSignalBlocker quiet(lbFieldChooser_);
    for (int i = 0; i < lbFieldChooser_->count(); ++i) {
      QListWidgetItem* item = lbFieldChooser_->item(i);
      const int field = item->data(kTSPlotPagesFieldRole).toInt();
      // Rows not used by the plot are deselected too, which removes the default field that
      // DeviceTypeChange had preselected.
      item->setSelected(std::find(fields.begin(), fields.end(), field) != fields.end());
    }
  }
  designer_->RebuildTreeAndSelect(plot);
  QTabWidget* pages = designer_->Pages();
  // The titles are tried in order of preference, and the first one with a visible tab is opened.
  // If neither is visible, the designer stays on its current page.
  for (const char* title : {"Plot Series List", "Plot Series"})
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i) == QLatin1String(title) && pages->isTabVisible(i)) {
        pages->setCurrentIndex(i);
        UpdateAddToPlotButtons();
        return;
      }
  UpdateAddToPlotButtons();
}

// Refreshes only what is on screen; the other definition grids catch up when their tab is opened,
// since both tab widgets call this on a change.
void TTSMainFrm::RefreshPlotPages() {
  if (plotGrids_.empty() || plotDefinitionPages_ == nullptr) return;
  const int shown = plotDefinitionPages_->currentIndex();
  if (plotPages_->currentIndex() == 1 && shown >= 0 && shown < 4) {
    plotGrids_[static_cast<std::size_t>(shown)]->MarkRecordsChanged();
    plotGrids_[static_cast<std::size_t>(shown)]->RefreshDisplay();
  }
  // Rebuilding on the current object keeps the user's place in the tree.
  if (plotPages_->currentIndex() == 0 && designer_ != nullptr) designer_->RebuildTreeAndSelect(designer_->CurrentObject());
}

// Collects the chosen plots from the place named by source (0 designer, 1 "Plots" grid, 2 results'
// plot list) and opens their windows. Any other source yields no plots and ends quietly.
void TTSMainFrm::GenerateSelectedPlots(int source) {
  TKyTSPlotList* list = TSPlotList(setup_.Solution());
  if (list == nullptr) return;
  std::vector<TKyPlot*> plots;
  if (source == 0 && designer_ != nullptr) {
    plots = designer_->SelectedPlots();
  } else if (source == 1 || source == 2) {
    // Source 1 reads the grid of whole plots even while the sub plot, axis group or series tab is
    // showing. Index 4 exists only once BuildPlotListPage has added its grid.
    TKyPlotLevelGrid& grid = *plotGrids_[source == 1 ? 0 : 4];
    std::vector<TKyObject*> records;
    grid.AddRecordsToVector(records, false);
    // The grid hands out general objects, and those that are not plots are dropped.
    for (TKyObject* record : records)
      if (auto* plot = dynamic_cast<TKyPlot*>(record)) plots.push_back(plot);
  }
  if (plots.empty()) return;
  // This window's own plot windows come first. If a host installed the list's displays, those are
  // used when they are of the same class; with other displays nothing opens.
  if (plotWindows_) plotWindows_->GeneratePlots(this, plots);
  else if (auto* windows = dynamic_cast<TKyPlotWindows*>(list->Displays())) windows->GeneratePlots(this, plots);
}

void TTSMainFrm::SavePlotDefinitionsClick() {
  std::string file = AskFile({true, "Save Plot Definitions to Auxiliary File", "Korvanto Auxiliary File (*.aux)",
                              lastFileName_});
  // An empty name ends the save without a message.
  if (file.empty()) return;
  std::string error, written;
  if (!SaveTSPlotDefinitionsAux(file, setup_.Case(), error, written)) {
    // A failure without an error text also ends quietly, with nothing logged.
    if (!error.empty()) KyShowMessageOK(UTF8ToWide(error));
    return;
  }
  AddMessageToLog(UTF8ToWide("Transient stability plot definitions written to " + written), true);
}

}  // namespace ky
