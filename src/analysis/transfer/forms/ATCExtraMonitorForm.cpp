// The extra monitor window and dialog (see ATCExtraMonitorForm.h).
#include "analysis/transfer/forms/ATCExtraMonitorForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "analysis/transfer/ATCExtraMonitorRecords.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"

namespace ky {

TfrmATCExtraMonitor::TfrmATCExtraMonitor(QWidget* owner, TPowerSystem& ps, TKyObject* element)
    : QDialog(owner), ps_(ps) {
  setWindowTitle(QStringLiteral("ATC Extra Monitor"));
  auto* layout = new QVBoxLayout(this);
  auto* type = new QGroupBox(QStringLiteral("Monitor Type"), this);
  auto* typeLayout = new QHBoxLayout(type);
  interfaces_ = new QRadioButton(QStringLiteral("Interface MW Flow"), type);
  lines_ = new QRadioButton(QStringLiteral("Line MW Flow"), type);
  typeLayout->addWidget(interfaces_);
  typeLayout->addWidget(lines_);
  typeLayout->addStretch();
  auto* group = new QButtonGroup(this);
  group->addButton(interfaces_, InterfaceFlow);
  group->addButton(lines_, LineFlow);
  layout->addWidget(type);
  chooser_ = new QListWidget(this);
  layout->addWidget(chooser_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { SetMonitorType(static_cast<TMonitorType>(id)); });
  SetMonitorType(dynamic_cast<TTRLine*>(element) ? LineFlow : InterfaceFlow);
  Choose(element);
  resize(420, 420);
}

TfrmATCExtraMonitor::TMonitorType TfrmATCExtraMonitor::MonitorType() const {
  return lines_->isChecked() ? LineFlow : InterfaceFlow;
}

void TfrmATCExtraMonitor::SetMonitorType(TMonitorType type) {
  (type == LineFlow ? lines_ : interfaces_)->setChecked(true);
  FillChooser();
}

void TfrmATCExtraMonitor::FillChooser() {
  chooser_->clear();
  objects_.clear();
  const TKyObjectClass& cls = MonitorType() == LineFlow ? static_cast<const TKyObjectClass&>(TTRLine::StaticClass())
                                                        : static_cast<const TKyObjectClass&>(TInterface::StaticClass());
  if (const std::optional<std::vector<TKyObject*>> list = ps_.GetObjectList(cls)) objects_ = *list;
  for (const TKyObject* object : objects_)
    chooser_->addItem(QString::fromStdString(TrimBlank(object->GetDescription(2, false))));
}

TKyObject* TfrmATCExtraMonitor::Chosen() const {
  const int row = chooser_->currentRow();
  return chooser_->currentItem() && chooser_->currentItem()->isSelected() && row >= 0 &&
                 row < static_cast<int>(objects_.size())
             ? objects_[static_cast<std::size_t>(row)]
             : nullptr;
}

void TfrmATCExtraMonitor::Choose(TKyObject* element) {
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i] == element) {
      chooser_->setCurrentRow(static_cast<int>(i));
      return;
    }
  chooser_->setCurrentRow(-1);
}

TKyATCExtraMonitorGridForm::TKyATCExtraMonitorGridForm(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner,
                                 [&] {
                                   InstallATCExtraMonitorDialog();
                                   auto grid = std::make_unique<TKyATCExtraMonitorGrid>(&ps);
                                   grid->AfterConstruction();
                                   return grid;
                                 }(),
                                 QString::fromStdU16String(GetBmcText("ATCExtraMonitorForm", "KYS_BMC_ATCExtraMonitors"))) {
  resize(760, 280);
}

TKyATCExtraMonitorGrid& TKyATCExtraMonitorGridForm::MonitorGrid() const {
  return static_cast<TKyATCExtraMonitorGrid&>(Grid());
}

void InstallATCExtraMonitorDialog() {
  SetATCExtraMonitorChooser([](TPowerSystem& ps, TKyObject* shown) -> TKyObject* {
    TfrmATCExtraMonitor dialog(QApplication::activeWindow(), ps, shown);
    return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : nullptr;
  });
}

}  // namespace ky
