/*
 * Lists the members of a group in a grid, one row per object, inside a modal dialog that can also
 * ask for the group to be dissolved. The grid keeps references to the group and window, so both
 * must outlive the dialog. Nothing is ungrouped here: the dialog only raises a flag, which the
 * installed opener copies out to its caller once the dialog has closed.
 */
#include "oneline/forms/GroupObjectDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/KyStringGridView.h"
#include "objects/ModeFlags.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineWindow.h"
#include "oneline/WindowServices.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {
constexpr int kGroupLayoutNumber = 3000;
constexpr int kColumnWidth = 100;

struct TMemberColumn {
  std::uint16_t Field;
  const char16_t* Caption;
};
// The order here is the column order on screen, and GetColHeader searches the same table for its
// captions, so a new column needs just one entry.
constexpr TMemberColumn kMemberColumns[] = {
    {KyFieldTypeSOClass, u"Type"},          {KyFieldTypeSOX, u"X Location"},
    {KyFieldTypeSOY, u"Y Location"},        {KyFieldTypeSLName, u"Layer Name"},
    {KyFieldTypeSLShown, u"Shown"},         {KyFieldTypeSelectableInEditMode, u"Selectable In Edit Mode"},
};
}  // namespace

TMultiplePokeObjectStringGrid::TMultiplePokeObjectStringGrid(TMultiplePokeObject& group, TNWin& window,
                                                             TKyStringGridCust* layout, int width)
    : TKyStringGrid(width, layout), group_(group), window_(window) {}

const TKyObjectClass* TMultiplePokeObjectStringGrid::GetRecordClass() const { return &TScreenObject::StaticClass(); }

void TMultiplePokeObjectStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);  // the row header column, hidden
  for (const TMemberColumn& column : kMemberColumns) layout.AddColumn(column.Field, 0, false, DefaultColWidth(), 0, 0);
}

std::u16string TMultiplePokeObjectStringGrid::GetColHeader(int col) const {
  const std::uint16_t field = FieldTypeOfColumn(col);
  for (const TMemberColumn& column : kMemberColumns)
    if (column.Field == field) return column.Caption;
  return TKyStringGrid::GetColHeader(col);
}

// Members are handed over as TKyObject pointers, which is why GetCellText and DoShowDialog cast
// the records back before use.
std::vector<TKyObject*> TMultiplePokeObjectStringGrid::SourceRecords() {
  return {group_.Members().begin(), group_.Members().end()};
}

std::string TMultiplePokeObjectStringGrid::GetCellText(int row, int col) const {
  // The type column shows the name of the member's format class; a record that is not a
  // TScreenObject falls through to the inherited text.
  if (FieldTypeOfColumn(col) == KyFieldTypeSOClass)
    if (const auto* member = dynamic_cast<const TScreenObject*>(GetRecord(row))) return member->GetFormatClass().objectName();
  return TKyStringGrid::GetCellText(row, col);
}

// The members are marked for re-reading only when the window's signature differs from the last one
// seen, and this must happen before the inherited refresh.
void TMultiplePokeObjectStringGrid::RefreshData() {
  const double signature = OnelineListSignature(window_);
  if (signature != signature_) {
    MarkRecordsChanged();
    signature_ = signature;
  }
  TKyStringGrid::RefreshData();
}

void TMultiplePokeObjectStringGrid::DoShowDialog() {
  // The cast gives null both for a row without a record and for a member that is not a
  // TPokeObject; either way nothing opens.
  auto* poke = dynamic_cast<TPokeObject*>(GetRecord(CurrentRow()));
  if (!poke) return;
  if (IsRunMode())
    poke->RunModeRightClick(0);
  else
    poke->SetDisplayOptions(0);
}

TMultiplePokeObjectDialog::TMultiplePokeObjectDialog(QWidget* owner, TMultiplePokeObject& group, TNWin& window)
    : TRootDialogNonKyForm(owner),
      layout_(std::make_unique<TKyStringGridCust>("", &TScreenObject::StaticClass(), kGroupLayoutNumber)) {
  setWindowTitle("Grouped Objects Dialog");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("The objects of the group:", this), 1);
  btnUngroup = new QPushButton("Ungroup Objects and Close Dialog", this);
  btnClose = new QPushButton("Close", this);
  top->addWidget(btnUngroup);
  top->addWidget(btnClose);
  layout->addLayout(top);
  grid_ = std::make_unique<TMultiplePokeObjectStringGrid>(group, window, layout_.get(), kColumnWidth);
  grid_->AfterConstruction();
  view_ = new TKyStringGridView(*grid_, this);
  layout->addWidget(view_, 1);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnUngroup, &QPushButton::clicked, this, [this] { UngroupAndClose(); });
  resize(780, 300);
  Load(group);
}

// The view is a Qt child of the dialog, so left alone it would be deleted by the QWidget
// destructor, after the grid it refers to. Deleting it here also removes it from the parent, so it
// is not deleted twice.
TMultiplePokeObjectDialog::~TMultiplePokeObjectDialog() {
  // The view goes before its grid, the grid before its layout.
  delete view_;
  grid_.reset();
}

void TMultiplePokeObjectDialog::Load(TMultiplePokeObject& /*group*/) {
  // Marking first makes the initial fill independent of the signature comparison in RefreshData.
  grid_->MarkRecordsChanged();
  grid_->RefreshData();
}

void TMultiplePokeObjectDialog::UngroupAndClose() {
  // Any answer but Yes leaves the dialog open and the flag untouched.
  if (KyMessageDlg(GetMsgText("MultiplePokeObjectDlg", "KYS_Msg_UngroupAllObjectsandCloseDialog"), KyDlgConfirmation,
                   KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes)
    return;
  UngroupRequested = true;
  accept();
}

void InstallGroupObjectDialog() {
  SetKyGroupDialogOpener([](TMultiplePokeObject& group, bool& ungroup) {
    // A group without a window gets no dialog, and the caller's ungroup value stays as it was.
    if (!group.Window) return false;
    TMultiplePokeObjectDialog dialog(QApplication::activeWindow(), group, *group.Window);
    const bool ok = dialog.exec() == QDialog::Accepted;
    ungroup = dialog.UngroupRequested;
    return ok;
  });
}

}  // namespace ky
