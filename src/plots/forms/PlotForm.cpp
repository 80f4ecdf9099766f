/*
 * Turns numeric fields of a device type into plot series and lets the user edit, show and save the
 * resulting definitions. Choosing a device type fills the field tree through ShowFields; Add
 * passes the selected fields to KyAddObjectTypeFields, then the designer's tree and the displays
 * of the affected plot are rebuilt. The designer and the level grids work on the same plot list,
 * so the grids are refreshed when the outer page changes. ShowPlot goes the other way, from an
 * existing plot back to its device type and fields. Open forms register in a static list that
 * KyFindCasePlotsForm searches.
 */
#include "plots/forms/PlotForm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "files/PlotDefinitionsAux.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "plots/PlotDesignerOps.h"
#include "plots/forms/PlotDesigner.h"
#include "plots/forms/PlotWindows.h"
#include "plots/grids/PlotGrids.h"
#include "grids/forms/KyStringGridView.h"
#include <QTabWidget>
#include "ui/MessageSink.h"
#include "ui/forms/ObjectTypeChooser.h"

namespace ky {

namespace {

// Every plots form, so that a plot list has at most one.
std::vector<TKyCasePlotsForm*>& OpenForms() {
  // Holds plain pointers and owns nothing: the constructor adds the form and the destructor takes
  // it out.
  static std::vector<TKyCasePlotsForm*> forms;
  return forms;
}
// Item data role in column 0 of the field tree; it holds the field type number that SelectFields
// and AddSelectedFields read back.
constexpr int kFieldRole = Qt::UserRole + 1;
}  // namespace

// The controls and the designer are made before the signals are connected, because the slots end
// in UpdateAddButton, which uses add_, fields_ and designer_ without null checks.
TKyCasePlotsForm::TKyCasePlotsForm(TKyGenericDataModel& model, TKyPlotList& list, QWidget* parent)
    : QWidget(parent), model_(model), list_(list) {
  OpenForms().push_back(this);
  setWindowTitle(QStringLiteral("Case Information Plots"));
  setObjectName("caseInformationPlots");
  // The list's windows belong to this form unless a host installed its own.
  if (!list_.Displays()) windows_ = std::make_unique<TKyPlotWindows>(list_);

  auto* split = new QSplitter(this);
  auto* chooser = new QWidget(split);
  auto* left = new QVBoxLayout(chooser);
  left->addWidget(new QLabel(QStringLiteral("(1) Select the Device Type"), chooser));
  auto* typeRow = new QHBoxLayout;
  deviceType_ = new QComboBox(chooser);
  auto* findType = new QPushButton(QStringLiteral("Find..."), chooser);
  typeRow->addWidget(deviceType_, 1);
  typeRow->addWidget(findType);
  left->addLayout(typeRow);
  auto* fieldRow = new QHBoxLayout;
  fieldRow->addWidget(new QLabel(QStringLiteral("(2) Select a set of fields"), chooser), 1);
  auto* findField = new QPushButton(QStringLiteral("Find Field..."), chooser);
  fieldRow->addWidget(findField);
  left->addLayout(fieldRow);
  fields_ = new QTreeWidget(chooser);
  fields_->setHeaderLabel(QStringLiteral("Available Fields"));
  fields_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fields_->setRootIsDecorated(false);
  left->addWidget(fields_, 1);
  add_ = new QPushButton(QStringLiteral("(3) Add >>"), chooser);
  left->addWidget(add_);

  auto* right = new QWidget(split);
  auto* rightLayout = new QVBoxLayout(right);
  designer_ = new TKyPlotDesigner(list_, this);
  designer_->EmbedIn(right);
  designer_->Tree()->expandAll();
  auto* buttons = new QHBoxLayout;
  auto* generate = new QPushButton(QStringLiteral("Generate Selected Plots"), right);
  auto* save = new QPushButton(QStringLiteral("Save Plot Definitions to Auxiliary File"), right);
  buttons->addWidget(generate);
  buttons->addStretch();
  buttons->addWidget(save);
  rightLayout->addLayout(buttons);
  // Extra width goes to the designer side when the window grows; the sizes below only set the
  // starting split.
  split->setStretchFactor(1, 1);
  split->setSizes({260, 840});
  auto* pages = pages_ = new QTabWidget(this);
  pages->addTab(split, QStringLiteral("Plot Definitions"));
  // The definitions as grids, one per level.
  auto* gridPages = new QTabWidget(pages);
  const std::pair<TKyPlotLevel, const char*> levels[] = {{TKyPlotLevel::Plot, "Plots"}, {TKyPlotLevel::SubPlot, "Sub Plots"},
                                                         {TKyPlotLevel::AxisGroup, "Axis Groups"},
                                                         {TKyPlotLevel::Series, "Plot Series"}};
  for (const auto& [level, title] : levels) {
    // The view takes a reference to the grid, so the grid is built and filled first and must
    // outlive the view. The unique_ptr keeps its address stable while grids_ grows.
    grids_.push_back(std::make_unique<TKyPlotLevelGrid>(nullptr, &list_, &model_, level));
    grids_.back()->AfterConstruction();
    grids_.back()->RefreshData();
    auto* view = new TKyStringGridView(*grids_.back(), gridPages);
    gridViews_.push_back(view);
    gridPages->addTab(view, QString::fromLatin1(title));
  }
  pages->addTab(gridPages, QStringLiteral("Plot Definition Grids"));
  // The grids show what the designer changed when their page comes up.
  QObject::connect(pages, &QTabWidget::currentChanged, this, [this] { RefreshGrids(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);

  QObject::connect(deviceType_, &QComboBox::currentIndexChanged, this, [this] { ShowFields(ChosenClass()); });
  QObject::connect(fields_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateAddButton(); });
  // Whether Add is possible depends on the designer's current object as well as on the selected
  // fields, so both trees update the button.
  QObject::connect(designer_->Tree(), &QTreeWidget::itemSelectionChanged, this, [this] { UpdateAddButton(); });
  QObject::connect(add_, &QPushButton::clicked, this, [this] { AddSelectedFields(); });
  QObject::connect(findType, &QPushButton::clicked, this, [this] {
    int node = -1;
    // A null class leaves the form as it was, and so does a class that the combo box does not
    // list.
    if (const TKyObjectClass* cls = ChooseObjectType(&model_, this, node)) ChooseDeviceType(*cls);
  });
  QObject::connect(findField, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Find Field"),
                                               QStringLiteral("Field caption or variable name:"), QLineEdit::Normal,
                                               QString(), &ok);
    // ok stays false when the dialog is cancelled, so only a confirmed, non-blank text can lead to
    // the message.
    if (ok && !text.trimmed().isEmpty() && !FindField(text))
      KyShowMessage(u"No field of this device type matches \"" + text.trimmed().toStdU16String() + u"\".", false);
  });
  QObject::connect(generate, &QPushButton::clicked, this, [this] { GenerateSelectedPlots(); });
  QObject::connect(save, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save Plot Definitions"), QString(),
                                                      QStringLiteral("Auxiliary File (*.aux)"));
    if (!file.isEmpty()) SaveDefinitions(file.toStdString());
  });
  // Comes last because filling the combo box also fills the field tree. The UpdateAddButton after
  // it covers the case where ShowFields returns early and leaves the button untouched.
  FillDeviceTypes();
  UpdateAddButton();
}

TKyCasePlotsForm::~TKyCasePlotsForm() {
  // Done first, so KyFindCasePlotsForm can no longer return this form while its windows close.
  std::erase(OpenForms(), this);
  // Closing the form closes the windows of its plots; the grid views go before their grids.
  if (list_.Displays()) list_.Displays()->ClosePlotDisplays(nullptr);
  // Members are destroyed before the QWidget base deletes its children, so without this the views
  // would outlive the grids they refer to. Deleting a child also detaches it from its parent, so
  // it is not deleted twice.
  for (QWidget* view : gridViews_) delete view;
}

// The combo box keeps the class address as a const void pointer. With no current item the data is
// an invalid QVariant, which converts to null.
const TKyObjectClass* TKyCasePlotsForm::ChosenClass() const {
  return static_cast<const TKyObjectClass*>(deviceType_->currentData().value<const void*>());
}

void TKyCasePlotsForm::FillDeviceTypes() {
  std::vector<std::pair<QString, const TKyObjectClass*>> items;
  TKyClassList classes;
  model_.GetObjectClasses(classes);
  for (const TKyObjectClass* cls : classes) {
    // Null entries and the classes of the plot definitions themselves are not offered as device
    // types.
    if (!cls || cls->InheritsFrom(TKyPlot::StaticClass()) || cls->InheritsFrom(TKySubPlot::StaticClass()) ||
        cls->InheritsFrom(TKyVertAxisGroup::StaticClass()) || cls->InheritsFrom(TKyPlotSeries::StaticClass()))
      continue;
    const QString pretty = QString::fromStdString(WideToUTF8(cls->objectNamePretty()));
    const QString path = QString::fromStdString(WideToUTF8(cls->objectPathPretty()));
    // The path goes in front of the name, so path "A" and name "B" show as "A\B" and sorting the
    // texts brings types of one path together.
    items.emplace_back(path.isEmpty() ? pretty : path + "\\" + pretty, cls);
  }
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Clearing the box and adding its first item both change the current index, which would run
  // ShowFields on passing states. With the signals blocked, ShowFields has to be called by hand at
  // the end.
  const QSignalBlocker quiet(deviceType_);
  deviceType_->clear();
  for (const auto& [text, cls] : items) deviceType_->addItem(text, QVariant::fromValue(static_cast<const void*>(cls)));
  deviceType_->setCurrentIndex(items.empty() ? -1 : 0);
  ShowFields(ChosenClass());
}

void TKyCasePlotsForm::ShowFields(const TKyObjectClass* cls) {
  // Keeps the rows and their selection when the class is unchanged. ChooseDeviceType relies on
  // this, as it can arrive here twice, through the combo box signal and directly.
  if (cls == shown_) return;
  shown_ = cls;
  fields_->clear();
  if (!cls) return;
  // The numeric fields of the type at their first location.
  for (int ft = 1; ft < KyFieldTypeCount; ++ft) {
    const std::uint16_t kind = KyFieldCapRec(ft).Kind;
    if (kind != KyFieldKindReal && kind != KyFieldKindInteger) continue;
    int highest = 0;
    const std::u16string caption = cls->SGGetFieldAvail(static_cast<std::uint16_t>(ft), 0, highest, &model_);
    // An empty caption is taken to mean that the class does not have this field.
    if (caption.empty()) continue;
    auto* item = new QTreeWidgetItem(fields_, QStringList(QString::fromStdString(WideToUTF8(caption))));
    item->setData(0, kFieldRole, ft);
    // The tooltip is more than a hint: FindField compares the searched text with this variable
    // name.
    item->setToolTip(0, QString::fromStdString(KyObjectFieldVariableName(static_cast<std::uint16_t>(ft), 0)));
  }
  fields_->sortItems(0, Qt::AscendingOrder);
  UpdateAddButton();
}

// Looks the class up by address and returns false, changing nothing, when it is not in the combo
// box.
bool TKyCasePlotsForm::ChooseDeviceType(const TKyObjectClass& cls) {
  const int index = deviceType_->findData(QVariant::fromValue(static_cast<const void*>(&cls)));
  if (index < 0) return false;
  deviceType_->setCurrentIndex(index);
  // setCurrentIndex sends no signal when the index is already current, so the fields are requested
  // directly as well.
  ShowFields(&cls);
  return true;
}

void TKyCasePlotsForm::SelectFields(const std::vector<TKyFieldAddress>& fields) {
  fields_->clearSelection();
  for (int i = 0; i < fields_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = fields_->topLevelItem(i);
    const int ft = item->data(0, kFieldRole).toInt();
    // Rows stand for field types at location 0, so only the type is compared: an address with type
    // 5 and location 2 selects the row of type 5. Types without a row are ignored.
    item->setSelected(std::any_of(fields.begin(), fields.end(), [ft](const TKyFieldAddress& f) { return f.FieldType == ft; }));
  }
}

bool TKyCasePlotsForm::FindField(const QString& text) {
  const QString wanted = text.trimmed();
  const int count = fields_->topLevelItemCount();
  if (wanted.isEmpty() || count == 0) return false;
  // From the item after the current one, round to it again.
  const int start = fields_->currentItem() ? fields_->indexOfTopLevelItem(fields_->currentItem()) + 1 : 0;
  // With 5 rows and row 3 current, start is 4 and the rows are tried in the order 4, 0, 1, 2, 3.
  // Repeating a search therefore steps through the matches, and a single match is found again.
  for (int n = 0; n < count; ++n) {
    QTreeWidgetItem* item = fields_->topLevelItem((start + n) % count);
    // A caption matches on any part of it, a variable name only as a whole; case is ignored in
    // both.
    if (!item->text(0).contains(wanted, Qt::CaseInsensitive) &&
        item->toolTip(0).compare(wanted, Qt::CaseInsensitive) != 0)
      continue;
    fields_->clearSelection();
    fields_->setCurrentItem(item);
    item->setSelected(true);
    fields_->scrollToItem(item);
    fields_->setFocus();
    return true;
  }
  return false;
}

void TKyCasePlotsForm::ShowPlot(TKyPlot* plot) {
  pages_->setCurrentIndex(0);
  // The definitions page comes up even when the rest is skipped. Ownership is checked before the
  // plot is used here, so a plot that is not in this list changes nothing else.
  if (!plot || !list_.Owns(plot) || !plot->PlotFamily().HasObjectFilter()) return;
  TKySubPlot* sub = plot->SubPlotWithMostSeries();
  if (!sub || sub->SeriesCount() == 0) return;
  // The distinct fields of the sub-plot's series, chosen in the tree of its device type.
  std::vector<TKyFieldAddress> fields;
  for (const auto& group : sub->AxisGroups())
    for (const auto& series : group->Series())
      if (std::none_of(fields.begin(), fields.end(), [&](const TKyFieldAddress& f) {
            // Series of type 7 at locations 0, 0 and 1 give two entries, though SelectFields then
            // marks one row for both.
            return f.FieldType == series->FieldType && f.Location == series->Location;
          }))
        fields.push_back({series->FieldType, series->Location});
  // Must come before SelectFields, because a change of device type clears the tree and its
  // selection.
  if (sub->ObjectType) ChooseDeviceType(*sub->ObjectType);
  SelectFields(fields);
  designer_->SelectObject(plot, true);
  QTabWidget* pages = designer_->Pages();
  for (const char* title : {"Plot Series List", "Plot Series"})
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i) == QLatin1String(title) && pages->isTabVisible(i)) {
        // Leaves both loops, so the series list page wins and the series page is used only when
        // the list page is not visible.
        pages->setCurrentIndex(i);
        return;
      }
}

void TKyCasePlotsForm::UpdateAddButton() {
  const TKyObjectClass* cls = ChosenClass();
  TKyPlotRelatedObject* current = designer_->CurrentObject();
  const TKySubPlot* sub = current ? current->GetSubPlot() : nullptr;
  // At least one field must be selected. A device type other than the current sub-plot's is then
  // enough; for the same type the designer must be able to take series.
  add_->setEnabled(!fields_->selectedItems().isEmpty() &&
                   ((sub ? sub->ObjectType : nullptr) != cls || designer_->CanAddFields()));
}

void TKyCasePlotsForm::AddSelectedFields() {
  std::vector<TKyFieldAddress> fields;
  // Walks the rows instead of using selectedItems, so the fields are passed on in the caption
  // order of the tree, at location 0.
  for (int i = 0; i < fields_->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* item = fields_->topLevelItem(i); item->isSelected())
      fields.push_back({static_cast<std::uint16_t>(item->data(0, kFieldRole).toInt()), 0});
  const TKyObjectClass* cls = ChosenClass();
  TKyPlotRelatedObject* current = designer_->CurrentObject();
  const TKySubPlot* sub = current ? current->GetSubPlot() : nullptr;
  // Fields of another type always start a plot of their own.
  if (fields.empty() || !cls || !(designer_->CanAddFields() || (sub && sub->ObjectType != cls))) return;
  // A null group means nothing is refreshed; otherwise the tree is rebuilt before the displays of
  // the group's plot.
  if (TKyVertAxisGroup* group = KyAddObjectTypeFields(list_, current, cls, fields)) {
    designer_->RebuildTreeAndSelect(group->SubPlot());
    if (list_.Displays()) list_.Displays()->RebuildPlotDisplays(group->GetPlot());
  }
  UpdateAddButton();
}

void TKyCasePlotsForm::RefreshGrids() {
  // Refreshes the grids of all levels at once, since switching between the inner tabs does not
  // call this.
  for (auto& grid : grids_) {
    grid->MarkRecordsChanged();
    grid->RefreshData();
  }
}

void TKyCasePlotsForm::GenerateSelectedPlots() {
  // windows_ exists only when the list had no displays at construction; with a host's own displays
  // this does nothing.
  if (windows_) windows_->GeneratePlots(this, designer_->SelectedPlots());
}

// Returns the file name reported by the save, or an empty string on failure. The definitions are
// taken from the model, not from list_, and a message appears only when the save gives an error
// text.
std::string TKyCasePlotsForm::SaveDefinitions(const std::string& fileName) {
  std::string error, written;
  if (SavePlotDefinitionsAux(fileName, model_, error, &written)) return written;
  if (!error.empty()) KyShowMessage(UTF8ToWide(error), false);
  return {};
}

TKyCasePlotsForm* KyFindCasePlotsForm(const TKyPlotList& list) {
  for (TKyCasePlotsForm* form : OpenForms())
    if (&form->PlotList() == &list) return form;
  return nullptr;
}

}  // namespace ky
