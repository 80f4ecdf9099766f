#include "dialogs/groups/forms/OwnerDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "case/PowerSystem.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/groups/OwnerBusGrid.h"
#include "dialogs/groups/OwnerEditor.h"
#include "dialogs/groups/OwnerObjectGrids.h"
#include "dialogs/groups/forms/GroupFindBar.h"
#include "grids/forms/KyStringGridView.h"
#include "network/groups/OwnerObject.h"

namespace ky {

namespace {

// The open owner dialogs; the hook refreshes those of the case whose links were rebuilt.
std::vector<TOwnerDialog*>& OpenDialogs() {
  static std::vector<TOwnerDialog*> open;
  return open;
}

void InstallLinksHook() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  TKyOwnerLinksHook previous = SetOwnerLinksChangedHook({});
  SetOwnerLinksChangedHook([previous](TPowerSystem& ps) {
    if (previous) previous(ps);
    for (TOwnerDialog* dialog : OpenDialogs())
      if (&dialog->Case() == &ps) dialog->ShowOwner();
  });
}

}  // namespace

TOwnerDialog::TOwnerDialog(QWidget* owner, int index, TPowerSystem& ps, IObjectDialogPort& port)
    : TRootDialogNonKyForm(owner), ps_(ps), port_(port) {
  setWindowTitle(QStringLiteral("Owner Dialog"));
  auto* layout = new QVBoxLayout(this);
  const TGroupFindBar bar = AddGroupFindBar(this, layout, QStringLiteral("Number"), QStringLiteral("Name"));
  OwnerNum = bar.Number;
  SpinUp = bar.Up;
  SpinDown = bar.Down;
  FindByNumber = bar.FindByNumber;
  OwnerName = bar.Name;
  FindByName = bar.FindByName;

  PageControl1 = new QTabWidget(this);
  auto* general = new QWidget(PageControl1);
  auto* form = new QFormLayout(general);
  fnBuses = new QLabel(general);
  fnLoads = new QLabel(general);
  fnGens = new QLabel(general);
  fnLines = new QLabel(general);
  form->addRow(QStringLiteral("Buses owned"), fnBuses);
  form->addRow(QStringLiteral("Loads owned"), fnLoads);
  form->addRow(QStringLiteral("Generators owned"), fnGens);
  form->addRow(QStringLiteral("Lines owned"), fnLines);
  PageControl1->addTab(general, QStringLiteral("General Info"));

  editor_ = std::make_unique<TOwnerEditor>(ps, port, index);
  TOwnerObject* shown = editor_->Owner();
  grids_.push_back(std::make_unique<TKyOwnerBusGrid>(&ps, shown, 2064));
  grids_.push_back(std::make_unique<TKyOwnerLoadGrid>(&ps, shown));
  grids_.push_back(std::make_unique<TKyOwnerGenGrid>(&ps, shown));
  grids_.push_back(std::make_unique<TKyOwnerLineGrid>(&ps, shown));
  grids_.push_back(std::make_unique<TKyOwner3WXFormerGrid>(&ps, shown));
  const char* const pages[] = {"Buses", "Loads", "Generators", "Lines", "Three-Winding Transformers"};
  for (std::size_t i = 0; i < grids_.size(); ++i) {
    grids_[i]->AfterConstruction();
    auto* view = new TKyStringGridView(*grids_[i], PageControl1);
    views_.push_back(view);
    PageControl1->addTab(view, QString::fromLatin1(pages[i]));
  }
  layout->addWidget(PageControl1, 1);

  const TOkSaveCancelButtons buttons = AddOkSaveCancelRow(this, layout);
  btnOK = buttons.Ok;
  btnSave = buttons.Save;
  btnCancel = buttons.Cancel;
  resize(720, 420);

  for (int i = 0; i < ps.Owners().Count(); ++i) {
    const TOwnerObject* o = ps.Owners().GetOwner(i);
    OwnerNum->addItem(QString::number(o->GetNumber()));
    OwnerName->addItem(QString::fromStdString(o->GetName()).trimmed());
  }
  ShowOwner();
  connect(SpinUp, &QToolButton::clicked, this, [this] {
    editor_->Step(1);
    ShowOwner();
  });
  connect(SpinDown, &QToolButton::clicked, this, [this] {
    editor_->Step(-1);
    ShowOwner();
  });
  connect(FindByNumber, &QPushButton::clicked, this, [this] {
    editor_->FindByNumber(OwnerNum->currentText().toStdString());
    ShowOwner();
  });
  connect(FindByName, &QPushButton::clicked, this, [this] {
    editor_->FindByName(OwnerName->currentText().toStdString());
    ShowOwner();
  });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
    if (page >= 1 && page <= static_cast<int>(grids_.size())) grids_[static_cast<std::size_t>(page - 1)]->RefreshDisplay();
  });
  connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
  connect(btnOK, &QPushButton::clicked, this, [this] {
    Save();
    accept();
  });
  InstallLinksHook();
  OpenDialogs().push_back(this);
}

TOwnerDialog::~TOwnerDialog() {
  auto& open = OpenDialogs();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  // The views go before the grids they show.
  for (TKyStringGridView* view : views_) delete view;
}

void TOwnerDialog::ShowOwner() {
  TOwnerObject* owner = editor_->Owner();
  OwnerNum->setEditText(owner ? QString::number(owner->GetNumber()) : QString());
  OwnerName->setEditText(owner ? QString::fromStdString(owner->GetName()).trimmed() : QString());
  fnBuses->setText(QString::number(owner ? owner->BusCount() : 0));
  fnLoads->setText(QString::number(owner ? owner->LoadCount() : 0));
  fnGens->setText(QString::number(owner ? owner->GetNumGens(0) : 0, 'f', 1));
  fnLines->setText(QString::number(owner ? owner->GetNumLines(0) : 0, 'f', 1));
  for (auto& grid : grids_) grid->SetOwner(owner);
}

bool TOwnerDialog::Save() {
  const bool saved = editor_->Save(OwnerName->currentText().toStdString());
  ShowOwner();
  return saved;
}

}  // namespace ky
