// The monitoring exception dialog (see CTGSpecialMonitorDialog.h).
#include "analysis/contingency/forms/CTGSpecialMonitorDialog.h"

#include <array>

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "analysis/contingency/CTGGrids.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "ui/MessageSink.h"
#include "ui/forms/ReturnKyObject.h"

namespace ky {

namespace {

// Edits one monitoring exception in a modal dialog. RegisterCTGSpecialMonitorDialog hooks it into
// the contingency grids: the hook builds the dialog from a request, sets whether the contingency
// may be changed, and copies the choices back only after OK. The type number (0 bus, 1 line, 2
// interface) is at once the index of the radio button, its id in the button group and the key to
// the chooser's object class, so all three must change together. The checks on OK sit in done().
const TKyObjectClass* ClassOfType(int type) {
  switch (type) {
    case 0: return &TBus::StaticClass();
    case 2: return &TInterface::StaticClass();
    default: return &TTRLine::StaticClass();
  }
}

}  // namespace

// The contingency row starts locked, so a caller that wants it open calls SetContingencySelectable
// before exec(). A status above 2 checks no status button, and Status() then answers 2.
TCTGSpecialMonitorDialog::TCTGSpecialMonitorDialog(QWidget* owner, TPowerSystem& ps, std::uint8_t status,
                                                   TKyObject* element, TCtgRec* contingency)
    : TRootDialogNonKyForm(owner), ps_(ps), contingency_(contingency) {
  setWindowTitle("Define Monitoring Exceptions");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;

  auto* left = new QVBoxLayout;
  // A titled group of three radio buttons numbered 0 to 2.
  const auto radioGroup = [this, left](const char* title, const std::array<const char*, 3>& captions,
                                       QRadioButton* (&buttons)[3]) {
    auto* box = new QGroupBox(title, this);
    auto* boxLayout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(this);
    for (int k = 0; k < 3; ++k) {
      buttons[k] = new QRadioButton(captions[static_cast<std::size_t>(k)], box);
      group->addButton(buttons[k], k);
      boxLayout->addWidget(buttons[k]);
    }
    left->addWidget(box);
    return group;
  };
  QButtonGroup* typeGroup = radioGroup("Monitor Type", {"Bus", "Line", "Interface"}, types_);
  radioGroup("Monitor Status", {"Include", "Exclude", "Default"}, statuses_);
  left->addStretch();
  top->addLayout(left);

  auto* chooserPanel = new QFrame(this);
  chooserPanel->setMinimumSize(320, 260);
  // A null element, or one that is neither a bus nor an interface, opens the dialog on lines.
  int type = 1;
  if (dynamic_cast<TBus*>(element)) type = 0;
  else if (dynamic_cast<TInterface*>(element)) type = 2;
  // The chooser starts on the class of the element, so the SelectObject call further down finds it
  // already listing the right kind of object.
  chooser_ = new TfrmReturnKyObject(this, &ps_, ClassOfType(type));
  chooser_->EmbedInPanel(chooserPanel);
  chooser_->Initialize();
  top->addWidget(chooserPanel, 1);
  layout->addLayout(top, 1);

  auto* ctg = new QHBoxLayout;
  labelCaption_ = new QLabel("Contingency Label", this);
  label_ = new QLineEdit("Choose a Contingency", this);
  label_->setReadOnly(true);
  labelCaption_->setBuddy(label_);
  change_ = new QPushButton("Change...", this);
  ctg->addWidget(labelCaption_);
  ctg->addWidget(label_, 1);
  ctg->addWidget(change_);
  layout->addLayout(ctg);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  types_[type]->setChecked(true);
  if (status <= 2) statuses_[status]->setChecked(true);
  if (element) chooser_->SelectObject(element);
  if (contingency_) label_->setText(QString::fromStdString(contingency_->GetName()));

  connect(typeGroup, &QButtonGroup::idClicked, this, [this](int id) { SetMonitorType(id); });
  connect(change_, &QPushButton::clicked, this, [this] {
    // A null result or an object of another class fails the cast, and the contingency chosen
    // before stays.
    TKyObject* chosen = TfrmReturnKyObject::ChooseObject(TfrmReturnKyObject::Factory(), &ps_,
                                                         &TCtgRec::StaticClass(), {}, this);
    if (auto* r = dynamic_cast<TCtgRec*>(chosen)) SetContingency(r);
  });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The label's own text is passed back in, so locking the row here leaves the name shown above
  // unchanged.
  SetContingencySelectable(false, label_->text());
}

// The name is written only when the row is locked. With selectable true the label keeps its text,
// and contingency_ is untouched either way.
void TCTGSpecialMonitorDialog::SetContingencySelectable(bool selectable, const QString& name) {
  selectable_ = selectable;
  labelCaption_->setEnabled(selectable);
  label_->setEnabled(selectable);
  change_->setEnabled(selectable);
  if (!selectable) label_->setText(name);
}

int TCTGSpecialMonitorDialog::MonitorType() const {
  for (int k = 0; k < 3; ++k)
    if (types_[k]->isChecked()) return k;
  return -1;
}

// Numbers outside 0 to 2 are ignored. Checking the button from code does not emit idClicked, which
// follows user clicks only, so the call does not come back into itself.
void TCTGSpecialMonitorDialog::SetMonitorType(int type) {
  if (type < 0 || type > 2) return;
  types_[type]->setChecked(true);
  chooser_->ChangeObjectClass(&ps_, ClassOfType(type));
}

std::uint8_t TCTGSpecialMonitorDialog::Status() const {
  for (int k = 0; k < 3; ++k)
    if (statuses_[k]->isChecked()) return static_cast<std::uint8_t>(k);
  return 2;
}

TKyObject* TCTGSpecialMonitorDialog::SelectedObject() const { return chooser_->GetSelectedObject(); }

// Null is allowed: it clears the choice and brings the prompt back, after which OK is refused
// while the row is selectable.
void TCTGSpecialMonitorDialog::SetContingency(TCtgRec* contingency) {
  contingency_ = contingency;
  label_->setText(contingency ? QString::fromStdString(contingency->GetName()) : QString("Choose a Contingency"));
}

// QDialog's accept and reject both end here, and returning without the base call keeps the dialog
// open. Only OK is checked, so Cancel gets through with incomplete choices.
void TCTGSpecialMonitorDialog::done(int result) {
  if (result == QDialog::Accepted) {
    if (MonitorType() < 0) return;
    // A locked row is not checked, so an exception may be accepted there without a contingency.
    if (selectable_ && !contingency_) {
      KyMessageDlg(labelCaption_->text().toStdU16String() + u" must be specified", KyDlgError, KyBtnOK, 0, KyResultOK,
                   false);
      return;
    }
  }
  TRootDialogNonKyForm::done(result);
}

void RegisterCTGSpecialMonitorDialog() {
  // The lambda captures nothing, so it stays valid for as long as the hook is installed. The
  // request is left as it came unless the dialog ends with OK.
  KyCTGGridHooks().EditException = [](TPowerSystem& ps, TKyCTGExceptionRequest& request) {
    TCTGSpecialMonitorDialog dialog(QApplication::activeWindow(), ps, request.Status, request.Element,
                                    request.Contingency);
    dialog.SetContingencySelectable(request.ContingencySelectable,
                                    request.Contingency ? QString::fromStdString(request.Contingency->GetName())
                                                        : QString("Choose a Contingency"));
    if (dialog.exec() != QDialog::Accepted) return KyResultCancel;
    request.Element = dialog.SelectedObject();
    request.Status = dialog.Status();
    // With a locked row the request keeps the contingency it came with.
    if (request.ContingencySelectable) request.Contingency = dialog.SelectedContingency();
    return KyResultOK;
  };
}

}  // namespace ky
