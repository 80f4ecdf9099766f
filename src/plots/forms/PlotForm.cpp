#include "plots/forms/PlotForm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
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

namespace ky {

namespace {
constexpr int kFieldRole = Qt::UserRole + 1;
}  // namespace

TKyPlotForm::TKyPlotForm(TKyGenericDataModel& model, TKyPlotList& list, QWidget* parent)
    : QWidget(parent), model_(model), list_(list) {
  setWindowTitle(QStringLiteral("Case Information Plots"));
  setObjectName("caseInformationPlots");
  // The list's windows belong to this form unless a host installed its own.
  if (!list_.Displays()) windows_ = std::make_unique<TKyPlotWindows>(list_);

  auto* split = new QSplitter(this);
  auto* chooser = new QWidget(split);
  auto* left = new QVBoxLayout(chooser);
  left->addWidget(new QLabel(QStringLiteral("(1) Select the Device Type"), chooser));
  deviceType_ = new QComboBox(chooser);
  left->addWidget(deviceType_);
  left->addWidget(new QLabel(QStringLiteral("(2) Select a set of fields"), chooser));
  fields_ = new QTreeWidget(chooser);
  fields_->setHeaderLabel(QStringLiteral("Available Fields"));
  fields_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fields_->setRootIsDecorated(false);
  left->addWidget(fields_, 1);
  add_ = new QPushButton(QStringLiteral("(3) Add >>"), chooser);
  left->addWidget(add_);

  auto* right = new QWidget(split);
  auto* rightLayout = new QVBoxLayout(right);
  designer_ = new TKyPlotDesigner(list_, right);
  designer_->Tree()->expandAll();
  rightLayout->addWidget(designer_, 1);
  auto* buttons = new QHBoxLayout;
  auto* generate = new QPushButton(QStringLiteral("Generate Selected Plots"), right);
  auto* save = new QPushButton(QStringLiteral("Save Plot Definitions to Auxiliary File"), right);
  buttons->addWidget(generate);
  buttons->addStretch();
  buttons->addWidget(save);
  rightLayout->addLayout(buttons);
  split->setStretchFactor(1, 1);
  split->setSizes({260, 840});
  auto* pages = new QTabWidget(this);
  pages->addTab(split, QStringLiteral("Plot Definitions"));
  // The definitions as grids, one per level.
  auto* gridPages = new QTabWidget(pages);
  const std::pair<TKyPlotLevel, const char*> levels[] = {{TKyPlotLevel::Plot, "Plots"}, {TKyPlotLevel::SubPlot, "Sub Plots"},
                                                         {TKyPlotLevel::AxisGroup, "Axis Groups"},
                                                         {TKyPlotLevel::Series, "Plot Series"}};
  for (const auto& [level, title] : levels) {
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
  QObject::connect(designer_->Tree(), &QTreeWidget::itemSelectionChanged, this, [this] { UpdateAddButton(); });
  QObject::connect(add_, &QPushButton::clicked, this, [this] { AddSelectedFields(); });
  QObject::connect(generate, &QPushButton::clicked, this, [this] { GenerateSelectedPlots(); });
  QObject::connect(save, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save Plot Definitions"), QString(),
                                                      QStringLiteral("Auxiliary File (*.aux)"));
    if (!file.isEmpty()) SaveDefinitions(file.toStdString());
  });
  FillDeviceTypes();
  UpdateAddButton();
}

TKyPlotForm::~TKyPlotForm() {
  // Closing the form closes the windows of its plots; the grid views go before their grids.
  if (list_.Displays()) list_.Displays()->ClosePlotDisplays(nullptr);
  for (QWidget* view : gridViews_) delete view;
}

const TKyObjectClass* TKyPlotForm::ChosenClass() const {
  return static_cast<const TKyObjectClass*>(deviceType_->currentData().value<const void*>());
}

void TKyPlotForm::FillDeviceTypes() {
  std::vector<std::pair<QString, const TKyObjectClass*>> items;
  TKyClassList classes;
  model_.GetObjectClasses(classes);
  for (const TKyObjectClass* cls : classes) {
    if (!cls || cls->InheritsFrom(TKyPlot::StaticClass()) || cls->InheritsFrom(TKySubPlot::StaticClass()) ||
        cls->InheritsFrom(TKyVertAxisGroup::StaticClass()) || cls->InheritsFrom(TKyPlotSeries::StaticClass()))
      continue;
    const QString pretty = QString::fromStdString(WideToUTF8(cls->objectNamePretty()));
    const QString path = QString::fromStdString(WideToUTF8(cls->objectPathPretty()));
    items.emplace_back(path.isEmpty() ? pretty : path + "\\" + pretty, cls);
  }
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const QSignalBlocker quiet(deviceType_);
  deviceType_->clear();
  for (const auto& [text, cls] : items) deviceType_->addItem(text, QVariant::fromValue(static_cast<const void*>(cls)));
  deviceType_->setCurrentIndex(items.empty() ? -1 : 0);
  ShowFields(ChosenClass());
}

void TKyPlotForm::ShowFields(const TKyObjectClass* cls) {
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
    if (caption.empty()) continue;
    auto* item = new QTreeWidgetItem(fields_, QStringList(QString::fromStdString(WideToUTF8(caption))));
    item->setData(0, kFieldRole, ft);
    item->setToolTip(0, QString::fromStdString(KyObjectFieldVariableName(static_cast<std::uint16_t>(ft), 0)));
  }
  fields_->sortItems(0, Qt::AscendingOrder);
  UpdateAddButton();
}

bool TKyPlotForm::ChooseDeviceType(const TKyObjectClass& cls) {
  const int index = deviceType_->findData(QVariant::fromValue(static_cast<const void*>(&cls)));
  if (index < 0) return false;
  deviceType_->setCurrentIndex(index);
  ShowFields(&cls);
  return true;
}

void TKyPlotForm::SelectFields(const std::vector<TKyFieldAddress>& fields) {
  fields_->clearSelection();
  for (int i = 0; i < fields_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = fields_->topLevelItem(i);
    const int ft = item->data(0, kFieldRole).toInt();
    item->setSelected(std::any_of(fields.begin(), fields.end(), [ft](const TKyFieldAddress& f) { return f.FieldType == ft; }));
  }
}

void TKyPlotForm::UpdateAddButton() {
  const TKyObjectClass* cls = ChosenClass();
  TKyPlotRelatedObject* current = designer_->CurrentObject();
  const TKySubPlot* sub = current ? current->GetSubPlot() : nullptr;
  add_->setEnabled(!fields_->selectedItems().isEmpty() &&
                   ((sub ? sub->ObjectType : nullptr) != cls || designer_->CanAddFields()));
}

void TKyPlotForm::AddSelectedFields() {
  std::vector<TKyFieldAddress> fields;
  for (int i = 0; i < fields_->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* item = fields_->topLevelItem(i); item->isSelected())
      fields.push_back({static_cast<std::uint16_t>(item->data(0, kFieldRole).toInt()), 0});
  const TKyObjectClass* cls = ChosenClass();
  TKyPlotRelatedObject* current = designer_->CurrentObject();
  const TKySubPlot* sub = current ? current->GetSubPlot() : nullptr;
  // Fields of another type always start a plot of their own.
  if (fields.empty() || !cls || !(designer_->CanAddFields() || (sub && sub->ObjectType != cls))) return;
  if (TKyVertAxisGroup* group = KyAddObjectTypeFields(list_, current, cls, fields)) {
    designer_->RebuildTreeAndSelect(group->SubPlot());
    if (list_.Displays()) list_.Displays()->RebuildPlotDisplays(group->GetPlot());
  }
  UpdateAddButton();
}

void TKyPlotForm::RefreshGrids() {
  for (auto& grid : grids_) {
    grid->MarkRecordsChanged();
    grid->RefreshData();
  }
}

void TKyPlotForm::GenerateSelectedPlots() {
  if (windows_) windows_->GeneratePlots(this, designer_->SelectedPlots());
}

std::string TKyPlotForm::SaveDefinitions(const std::string& fileName) {
  std::string error, written;
  if (SavePlotDefinitionsAux(fileName, model_, error, &written)) return written;
  if (!error.empty()) KyShowMessage(UTF8ToWide(error), false);
  return {};
}

}  // namespace ky
