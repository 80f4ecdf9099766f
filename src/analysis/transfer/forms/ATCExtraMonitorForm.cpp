// The extra monitor window and dialog (see ATCExtraMonitorForm.h).
#include "analysis/transfer/forms/ATCExtraMonitorForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "analysis/transfer/ATCExtraMonitorRecords.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "foundation/CaptionLookup.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"

namespace ky {

namespace {

// Lets a user pick the interface or branch that an extra monitor watches, and hosts the grid of
// those monitors. The radio buttons hold the monitor type, and this function turns that type into
// the object class the embedded chooser lists. Choose preselects an element and Chosen reads the
// selection back, checked against the type. The grid window installs the dialog as the chooser
// callback before it makes its grid, so the dialog is in place when the grid asks for an element.
const TKyObjectClass& ATCExtraMonitorClassOf(TfrmATCExtraMonitor::TMonitorType type) {
  if (type == TfrmATCExtraMonitor::LineFlow) return TTRLine::StaticClass();
  return TInterface::StaticClass();
}

}  // namespace

TfrmATCExtraMonitor::TfrmATCExtraMonitor(QWidget* owner, TPowerSystem& ps, TKyObject* element)
    : TRootDialogForm(owner), ps_(&ps), caseName_(ps.GetModelName()) {
  setObjectName(QStringLiteral("frmATCExtraMonitor"));
  setWindowTitle(QStringLiteral("ATC Extra Monitor"));
  auto* layout = new QVBoxLayout(this);
  auto* type = new QGroupBox(QStringLiteral("Monitor Type"), this);
  auto* typeLayout = new QHBoxLayout(type);
  interfaces_ = new QRadioButton(QStringLiteral("Interface MW Flow"), type);
  lines_ = new QRadioButton(QStringLiteral("Line MW Flow"), type);
  typeLayout->addWidget(interfaces_);
  typeLayout->addWidget(lines_);
  typeLayout->addStretch();
  // The button ids are the TMonitorType values, which is what lets the click handler below cast an
  // id straight back to the type.
  auto* group = new QButtonGroup(this);
  group->addButton(interfaces_, InterfaceFlow);
  group->addButton(lines_, LineFlow);
  layout->addWidget(type);
  // A null element, or one that is not a branch, starts the dialog on interfaces. The button has
  // to be checked before the chooser is made, since MonitorType reads it to find the class.
  const bool line = dynamic_cast<TTRLine*>(element) != nullptr;
  (line ? lines_ : interfaces_)->setChecked(true);

  auto* chooserPanel = new QFrame(this);
  chooserPanel->setObjectName(QStringLiteral("panChooser"));
  chooserPanel->setMinimumSize(460, 260);
  chooser_ = new TfrmReturnObject(this, ps_, &ATCExtraMonitorClassOf(MonitorType()));
  chooser_->EmbedInPanel(chooserPanel);
  chooser_->Initialize();
  chooser_->HideFilterSearchAndNumberPanels();
  chooser_->ChangeObjectClass(ps_, &ATCExtraMonitorClassOf(MonitorType()));
  layout->addWidget(chooserPanel, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // idClicked comes from clicks and not from setChecked, so SetMonitorType can check a button
  // without calling itself again.
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { SetMonitorType(static_cast<TMonitorType>(id)); });
  Choose(element);
  resize(520, 440);
}

TfrmATCExtraMonitor::TMonitorType TfrmATCExtraMonitor::MonitorType() const {
  return lines_->isChecked() ? LineFlow : InterfaceFlow;
}

void TfrmATCExtraMonitor::SetMonitorType(TMonitorType type) {
  (type == LineFlow ? lines_ : interfaces_)->setChecked(true);
  const TKyObjectClass* cls = &ATCExtraMonitorClassOf(type);
  // When the class is already the right one, as on a click on the checked button, the chooser is
  // left alone.
  if (chooser_->ObjectClass() != cls) chooser_->ChangeObjectClass(ps_, cls);
}

// The result is null when nothing is selected and also when the selection is not of the checked
// type.
TKyObject* TfrmATCExtraMonitor::Chosen() const {
  TKyObject* chosen = chooser_->GetSelectedObject();
  if (MonitorType() == LineFlow) return dynamic_cast<TTRLine*>(chosen);
  return dynamic_cast<TInterface*>(chosen);
}

// The monitor type is not switched here, so it must already suit the element, as the constructor
// arranges. A null element leaves the selection as it is.
void TfrmATCExtraMonitor::Choose(TKyObject* element) {
  // A branch is found among the branches of its from bus.
  if (auto* line = dynamic_cast<TTRLine*>(element); line && line->GetFromBus() && chooser_->SecondListShown())
    chooser_->SelectObjectPair(line->GetFromBus(), line);
  else if (element)
    chooser_->SelectObject(element);
}

void TfrmATCExtraMonitor::DataModelReplaced(TKyGenericDataModel* model, bool flag) {
  TRootDialogForm::DataModelReplaced(model, flag);
  auto* ps = dynamic_cast<TPowerSystem*>(model);
  if (!ps || ps == ps_) return;
  // The name was copied at construction, so the old case, which may be gone by now, is not read. A
  // dialog opened on case "A" carries on with a new "A" but is rejected when "B" arrives.
  if (ps->GetModelName() != caseName_) {
    // The dialog's case went: nothing of it can be chosen any more.
    ps_ = ps;
    chooser_->ChangeObjectClass(ps_, chooser_->ObjectClass());
    reject();
    return;
  }
  ps_ = ps;
  chooser_->ChangeObjectClass(ps_, chooser_->ObjectClass());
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
  // The cast holds because the constructor hands the base class a grid of exactly this type.
  return static_cast<TKyATCExtraMonitorGrid&>(Grid());
}

void InstallATCExtraMonitorDialog() {
  // The callback captures nothing, so it depends on no window and can outlive the form that
  // installed it.
  SetATCExtraMonitorChooser([](TPowerSystem& ps, TKyObject* shown) -> TKyObject* {
    TfrmATCExtraMonitor dialog(QApplication::activeWindow(), ps, shown);
    // Null stands both for a cancelled dialog and for one accepted with nothing suitable selected.
    return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : nullptr;
  });
}

}  // namespace ky
