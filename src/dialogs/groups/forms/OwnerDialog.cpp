/*
 * Shows and edits one owner of a case, with TOwnerEditor holding the current owner and this dialog
 * its widgets. Stepping, finding and saving go through the editor and then ShowOwner, which
 * refills the boxes, figures, custom page and grids from the editor's owner. A process-wide list
 * of open dialogs lets a single links hook run the same refresh when a case rebuilds its ownership
 * links. The case and the port are held by reference and must outlive the dialog.
 */
#include "dialogs/groups/forms/OwnerDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "case/PowerSystem.h"
#include "dialogs/forms/CustomFieldsFrame.h"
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
  // Holds plain pointers that own nothing: the constructor adds the dialog and the destructor
  // takes it out.
  static std::vector<TOwnerDialog*> open;
  return open;
}

// Runs its body once per process, however many owner dialogs open. The hook stays installed after
// the last dialog closes and then finds an empty list.
void InstallLinksHook() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // The setter returns the hook it replaces, so an empty one is put in first to get hold of the
  // earlier hook. The new hook calls that one before refreshing the dialogs, so earlier listeners
  // keep working.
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
  auto* columns = new QHBoxLayout(general);
  auto* form = new QFormLayout;
  const auto label = [general] { return new QLabel(general); };
  NumDevices = label();
  fnBuses = label();
  fnLoads = label();
  fnGens = label();
  fnLines = label();
  fGenUnscaledProdCost = label();
  form->addRow(QStringLiteral("Devices owned"), NumDevices);
  form->addRow(QStringLiteral("Buses owned"), fnBuses);
  form->addRow(QStringLiteral("Loads owned"), fnLoads);
  form->addRow(QStringLiteral("Generators owned"), fnGens);
  form->addRow(QStringLiteral("Lines owned"), fnLines);
  form->addRow(QStringLiteral("Production Cost (unscaled)"), fGenUnscaledProdCost);
  columns->addLayout(form);
  // What the owner owns, MW and Mvar.
  const char* const rows[] = {"Load", "Generation", "Bus Shunts", "Switched Shunts", "Line Shunts"};
  // The order of these captions must match the order of the rows array in ShowOwner, since only
  // the position ties a caption to its figures.
  QGroupBox* totalsBox = AddMWMvarBox(general, QStringLiteral("Totals"), rows, totals);
  auto* opf = new QGroupBox(QStringLiteral("OPF Results"), general);
  auto* opfForm = new QFormLayout(opf);
  const char* const lmpNames[] = {"LMP Average", "LMP Standard Deviation", "LMP Minimum", "LMP Maximum"};
  AddFigureRows(opfForm, opf, lmpNames, lmp);
  fGenScaledProdCost = new QLabel(opf);
  fGenLMPProfit = new QLabel(opf);
  opfForm->addRow(QStringLiteral("Production Cost (scaled)"), fGenScaledProdCost);
  opfForm->addRow(QStringLiteral("Generator LMP Profit"), fGenLMPProfit);
  auto* right = new QVBoxLayout;
  right->addWidget(totalsBox);
  right->addWidget(opf);
  right->addStretch(1);
  columns->addLayout(right, 1);
  PageControl1->addTab(general, QStringLiteral("General Info"));

  // The owner may be null here; ShowOwner then empties the number and name boxes.
  editor_ = std::make_unique<TOwnerEditor>(ps, port, index);
  TOwnerObject* shown = editor_->Owner();
  // The order of these grids sets the tab order, the index Grid() takes and the caption picked
  // from pages below, so all of them change together.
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
  custom = new TfrmKyDataObject(TOwnerObject::StaticClass(), PageControl1);
  PageControl1->addTab(custom, QStringLiteral("Custom"));
  layout->addWidget(PageControl1, 1);

  const TOkSaveCancelButtons buttons = AddOkSaveCancelRow(this, layout);
  btnOK = buttons.Ok;
  btnSave = buttons.Save;
  btnCancel = buttons.Cancel;
  resize(720, 420);

  // The lists take the case's owners at their first drop-down.
  FillOnFirstDropDown(OwnerNum, [&ps](QComboBox& box) {
    for (int i = 0; i < ps.Owners().Count(); ++i) box.addItem(QString::number(ps.Owners().GetOwner(i)->GetNumber()));
  });
  FillOnFirstDropDown(OwnerName, [&ps](QComboBox& box) {
    for (int i = 0; i < ps.Owners().Count(); ++i)
      box.addItem(QString::fromStdString(ps.Owners().GetOwner(i)->GetName()).trimmed());
  });
  // Needs the editor, the labels, the custom page and the grids, so it comes after all of them are
  // made.
  ShowOwner();
  connect(SpinUp, &QToolButton::clicked, this, [this] {
    editor_->Step(1);
    ShowOwner();
  });
  connect(SpinDown, &QToolButton::clicked, this, [this] {
    editor_->Step(-1);
    ShowOwner();
  });
  // ShowOwner runs whatever the search gave, so the boxes end up showing the editor's owner and
  // not the text typed.
  connect(FindByNumber, &QPushButton::clicked, this, [this] {
    editor_->FindByNumber(OwnerNum->currentText().toStdString());
    ShowOwner();
  });
  connect(FindByName, &QPushButton::clicked, this, [this] {
    editor_->FindByName(OwnerName->currentText().toStdString());
    ShowOwner();
  });
  // Tab 0 is the general page and the custom page follows the grids, so with five grids tabs 1 to
  // 5 map to grids_[page - 1]: tab 3, Generators, refreshes grids_[2]. Tabs 0 and 6 have no grid
  // and are skipped.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
    if (page >= 1 && page <= static_cast<int>(grids_.size())) grids_[static_cast<std::size_t>(page - 1)]->RefreshDisplay();
  });
  connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
  // OK closes unless the custom page refused the save.
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (Save() || !editor_->Owner()) accept();
  });
  InstallLinksHook();
  // Added last, so the links hook finds only dialogs whose widgets are all in place.
  OpenDialogs().push_back(this);
}

TOwnerDialog::~TOwnerDialog() {
  // Leaves the list first, so that the links hook can no longer reach this dialog. The views are
  // children of the tab widget, which Qt would delete only after the grids_ member is gone;
  // deleting them here keeps each grid alive longer than its view and also detaches the view from
  // its parent, so it is not deleted twice.
  auto& open = OpenDialogs();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  // The views go before the grids they show.
  for (TKyStringGridView* view : views_) delete view;
}

// Overwrites the number and name boxes, so a name typed but not saved is lost, also when the links
// hook makes the call.
void TOwnerDialog::ShowOwner() {
  TOwnerObject* owner = editor_->Owner();
  OwnerNum->setEditText(owner ? QString::number(owner->GetNumber()) : QString());
  OwnerName->setEditText(owner ? QString::fromStdString(owner->GetName()).trimmed() : QString());
  const TOwnerSummary s = owner ? OwnerSummaryShown(*owner) : TOwnerSummary{};
  const auto text = [](const std::string& t) { return QString::fromStdString(t); };
  NumDevices->setText(text(s.Devices));
  fnBuses->setText(text(s.Buses));
  fnLoads->setText(text(s.Loads));
  fnGens->setText(text(s.Gens));
  fnLines->setText(text(s.Lines));
  fGenUnscaledProdCost->setText(text(s.UnscaledCost));
  // Same order as the captions in the constructor, with Shunts holding bus, switched and line
  // shunts in turn. For example, totals[3][1] shows s.Shunts[1][1], the Mvar of the switched
  // shunts.
  const std::array<std::string, 2>* rows[] = {&s.Load, &s.Gen, &s.Shunts[0], &s.Shunts[1], &s.Shunts[2]};
  for (std::size_t r = 0; r < totals.size(); ++r)
    for (std::size_t c = 0; c < 2; ++c) totals[r][c]->setText(text((*rows[r])[c]));
  for (std::size_t i = 0; i < lmp.size(); ++i) lmp[i]->setText(text(s.LMP[i]));
  fGenScaledProdCost->setText(text(s.ScaledCost));
  fGenLMPProfit->setText(text(s.LMPProfit));
  custom->LoadFromObject(owner);
  for (auto& grid : grids_) grid->SetOwner(owner);
}

// Returns false when the custom page refuses or the editor does not save. A refusal returns before
// ShowOwner, so the typed entries stay for correction; after the editor's save, ShowOwner runs on
// success and failure alike.
bool TOwnerDialog::Save() {
  // The custom page is checked before anything is written.
  if (const std::u16string refused = custom->Check(); !refused.empty()) {
    port_.ShowMessage(refused);
    PageControl1->setCurrentWidget(custom);
    return false;
  }
  // Read before the editor saves, so that nothing this save sets off can change the answer.
  const bool customEdited = custom->Edited();
  // Only the name is passed on; text typed in the number box serves the search and is not saved.
  const bool saved = editor_->Save(OwnerName->currentText().toStdString());
  if (saved && customEdited)
    if (TOwnerObject* owner = editor_->Owner()) custom->SaveToObject(*owner);
  ShowOwner();
  return saved;
}

}  // namespace ky
