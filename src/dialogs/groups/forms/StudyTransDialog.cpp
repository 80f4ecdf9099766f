/*
 * Runs the dialog for one study transaction, with a TStudyTransEditor holding the working values
 * while the widgets only display and collect them. Data moves in a cycle: ShowEditor copies the
 * editor into the controls, ReadControls copies typed values back, and Save commits through the
 * editor and then writes the custom fields. The two cost-curve grids skip that cycle, since they
 * hold references to the editor's curve points and change them at each cell edit or button press.
 * Both the grids and the dialog raise a filling_ flag while they load widgets, so that change
 * signals fired by the loading are not taken for user edits.
 */
#include "dialogs/groups/forms/StudyTransDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/ObjectDialogKit.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/groups/StudyTransEditor.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"

namespace ky {

namespace {

// Gives the number followed by the trimmed name, so area 5 named "East " reads "5 (East)"; a null
// area gives an empty text.
QString AreaText(const TArea* area) {
  return area ? QStringLiteral("%1 (%2)").arg(area->GetNumber()).arg(QString::fromStdString(area->GetName()).trimmed())
              : QString();
}

QString Number(double value, int decimals) { return QString::fromStdString(EntryText(0, decimals, value)); }

// The fallback is what stands when the text cannot be read as a number; callers pass the value
// held so far, so a bad entry changes nothing.
double NumberOf(const QLineEdit* edit, double fallback) {
  return ReadEntryNumberDef(edit->text().toStdString(), fallback);
}

// A null area reads the same as an area without a controlling group.
QString OPFText(const TArea* area) {
  return area && area->HasOPFControllingGroup() ? QStringLiteral("On OPF control") : QStringLiteral("Not on OPF control");
}

}  // namespace

// ---- Cost-curve points ----

TCostCurveView::TCostCurveView(QWidget* parent, TCostCurvePoints& points, IObjectDialogPort& port)
    : QWidget(parent), points_(points), port_(port) {
  // The view keeps references to the points and the port and owns neither, so both must outlive
  // it.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  table = new QTableWidget(0, 2, this);
  table->setHorizontalHeaderLabels({QStringLiteral("MW"), QStringLiteral("$/MWh")});
  table->horizontalHeader()->setDefaultSectionSize(80);
  table->verticalHeader()->setVisible(false);
  table->setMinimumHeight(120);
  layout->addWidget(table);
  auto* buttons = new QHBoxLayout;
  btnInsert = new QPushButton(QStringLiteral("Insert After"), this);
  btnInsertBefore = new QPushButton(QStringLiteral("Insert Before"), this);
  btnDelete = new QPushButton(QStringLiteral("Delete"), this);
  btnDeleteAll = new QPushButton(QStringLiteral("Delete All"), this);
  for (QPushButton* b : {btnInsert, btnInsertBefore, btnDelete, btnDeleteAll}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(btnInsert, &QPushButton::clicked, this, [this] { InsertAfter(); });
  connect(btnInsertBefore, &QPushButton::clicked, this, [this] { InsertBefore(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteCurrent(); });
  connect(btnDeleteAll, &QPushButton::clicked, this, [this] { DeleteAll(); });
  // cellChanged also fires for items set by code, so without the filling_ test Refresh would call
  // itself through this handler.
  connect(table, &QTableWidget::cellChanged, this, [this](int row, int) {
    if (filling_) return;
    double mw = 0, price = 0;
    // The stored pair is read first because it supplies the fallbacks: typing "abc" over an MW of
    // 50 stores 50 again, and the untouched price goes back through its own cell text.
    points_.Row(row, mw, price);
    // A cell can be without an item; it then counts as empty text instead of dereferencing null.
    const auto cell = [this](int r, int c) { return table->item(r, c) ? table->item(r, c)->text().toStdString() : std::string(); };
    points_.SetRow(row, ReadEntryNumberDef(cell(row, 0), mw), ReadEntryNumberDef(cell(row, 1), price));
    // Redraws from the points, so the grid shows what was stored and not what was typed.
    Refresh();
  });
  Refresh();
}

// Rebuilds each row from the points. The table takes ownership of the new items and deletes those
// they replace.
void TCostCurveView::Refresh() {
  filling_ = true;
  table->setRowCount(points_.Count());
  for (int r = 0; r < points_.Count(); ++r) {
    double mw = 0, price = 0;
    points_.Row(r, mw, price);
    table->setItem(r, 0, new QTableWidgetItem(Number(mw, 2)));
    table->setItem(r, 1, new QTableWidgetItem(Number(price, 2)));
  }
  filling_ = false;
}

// currentRow is -1 when no cell is current, and Insert gets that value as it is. The grid is
// refreshed before the selection moves, because the new row does not exist in the table until
// then; a negative answer leaves the selection alone.
void TCostCurveView::InsertAfter() {
  const int row = points_.Insert(table->currentRow(), false);
  Refresh();
  if (row >= 0) table->setCurrentCell(row, 0);
}

void TCostCurveView::InsertBefore() {
  const int row = points_.Insert(table->currentRow(), true);
  Refresh();
  if (row >= 0) table->setCurrentCell(row, 0);
}

void TCostCurveView::DeleteCurrent() {
  points_.Delete(table->currentRow());
  Refresh();
}

// The only command that hands the port on to the points. The refresh follows whatever the outcome,
// so the grid matches the points that remain.
void TCostCurveView::DeleteAll() {
  points_.DeleteAll(port_);
  Refresh();
}

// ---- The dialog ----

TStudyTransDlg::TStudyTransDlg(QWidget* owner, TStudyTrans& transaction, TPowerSystem& ps, IObjectDialogPort& port)
    : TStudyTransDlg(owner, std::make_unique<TStudyTransEditor>(ps, port, transaction), ps, port) {}

// Like the constructor for an existing transaction, this one only decides how the editor is made;
// the private constructor builds the window for both.
TStudyTransDlg::TStudyTransDlg(QWidget* owner, TArea& exporting, TArea& importing, std::string_view id,
                               TPowerSystem& ps, IObjectDialogPort& port)
    : TStudyTransDlg(owner, std::make_unique<TStudyTransEditor>(ps, port, exporting, importing, id), ps, port) {}

// Takes over the editor before any widget is made, since the curve views bind to its curves. The
// controls are then built and filled, and the signals connected last.
TStudyTransDlg::TStudyTransDlg(QWidget* owner, std::unique_ptr<TStudyTransEditor> editor, TPowerSystem& ps,
                               IObjectDialogPort& port)
    : TRootDialogNonKyForm(owner), ps_(ps), port_(port), editor_(std::move(editor)) {
  setWindowTitle(QStringLiteral("Transaction Dialog"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  ExportingAreaNumber = new QComboBox(this);
  ImportingAreaNumber = new QComboBox(this);
  // Each area gets one entry, in case order, so a combo row maps straight to an area position.
  // Skipping or sorting entries here would break areaAt and the index arithmetic in ShowEditor.
  for (TArea* a : ps.Areas()) {
    ExportingAreaNumber->addItem(AreaText(a));
    ImportingAreaNumber->addItem(AreaText(a));
  }
  TransactionID = new QComboBox(this);
  // Editable, because the box serves both to pick a listed ID and to type one that is not in the
  // list.
  TransactionID->setEditable(true);
  btnChangeID = new QPushButton(QStringLiteral("Change ID"), this);
  btnSwitch = new QPushButton(QStringLiteral("Switch Directions"), this);
  top->addWidget(new QLabel(QStringLiteral("Exporting Area"), this), 0, 0);
  top->addWidget(ExportingAreaNumber, 0, 1);
  top->addWidget(new QLabel(QStringLiteral("Importing Area"), this), 1, 0);
  top->addWidget(ImportingAreaNumber, 1, 1);
  top->addWidget(new QLabel(QStringLiteral("Transaction ID"), this), 2, 0);
  top->addWidget(TransactionID, 2, 1);
  top->addWidget(btnChangeID, 2, 2);
  top->addWidget(btnSwitch, 0, 2);
  transactorOPFControl = new QLabel(this);
  otherAreaOPFControl = new QLabel(this);
  top->addWidget(transactorOPFControl, 0, 3);
  top->addWidget(otherAreaOPFControl, 1, 3);
  layout->addLayout(top);

  auto* values = new QGridLayout;
  eMWAmount = new QLineEdit(this);
  eMinMW = new QLineEdit(this);
  eMaxMW = new QLineEdit(this);
  eExportTransmissionCharge = new QLineEdit(this);
  eImportTransmissionCharge = new QLineEdit(this);
  values->addWidget(new QLabel(QStringLiteral("MW Amount (export positive)"), this), 0, 0);
  values->addWidget(eMWAmount, 0, 1);
  values->addWidget(new QLabel(QStringLiteral("Minimum MW"), this), 1, 0);
  values->addWidget(eMinMW, 1, 1);
  values->addWidget(new QLabel(QStringLiteral("Maximum MW"), this), 2, 0);
  values->addWidget(eMaxMW, 2, 1);
  values->addWidget(new QLabel(QStringLiteral("Export Transmission Charge"), this), 0, 2);
  values->addWidget(eExportTransmissionCharge, 0, 3);
  values->addWidget(new QLabel(QStringLiteral("Import Transmission Charge"), this), 1, 2);
  values->addWidget(eImportTransmissionCharge, 1, 3);
  eEnabled = new QCheckBox(QStringLiteral("Enabled"), this);
  eOPFDispatchable = new QCheckBox(QStringLiteral("OPF Dispatchable"), this);
  eOPFAutoPrice = new QCheckBox(QStringLiteral("OPF Auto Price"), this);
  auto* checks = new QHBoxLayout;
  for (QCheckBox* c : {eEnabled, eOPFDispatchable, eOPFAutoPrice}) checks->addWidget(c);
  values->addLayout(checks, 3, 0, 1, 4);
  layout->addLayout(values);

  // Made without a parent; addTab below hands it to the tab widget, which then owns it.
  auto* curves = new QGroupBox(QStringLiteral("Piecewise Linear Cost"));
  auto* curvesLayout = new QHBoxLayout(curves);
  AreaGroupBox = new QGroupBox(curves);
  OtherAreaGroupBox = new QGroupBox(curves);
  // The views refer to curves inside editor_, so the editor object must not be replaced while the
  // dialog lives.
  exportCurve = new TCostCurveView(AreaGroupBox, editor_->ExportCurve, port);
  importCurve = new TCostCurveView(OtherAreaGroupBox, editor_->ImportCurve, port);
  (new QVBoxLayout(AreaGroupBox))->addWidget(exportCurve);
  (new QVBoxLayout(OtherAreaGroupBox))->addWidget(importCurve);
  curvesLayout->addWidget(AreaGroupBox);
  curvesLayout->addWidget(OtherAreaGroupBox);
  pages = new QTabWidget(this);
  pages->addTab(curves, QStringLiteral("Cost Curves"));
  custom = new TfrmKyDataObject(TStudyTrans::StaticClass(), pages);
  pages->addTab(custom, QStringLiteral("Custom"));
  layout->addWidget(pages, 1);

  const TOkSaveCancelButtons buttons = AddOkSaveCancelRow(this, layout);
  btnOK = buttons.Ok;
  btnSave = buttons.Save;
  btnCancel = buttons.Cancel;

  ShowEditor();
  // Combo rows count from 0 and GetArea from 1: the first entry, row 0, is GetArea(1).
  const auto areaAt = [&ps](int index) { return ps.GetArea(index + 1); };
  // ReadControls must come first, or ShowEditor would overwrite the typed amounts with the
  // editor's older ones. The activated signal fires only on a user's choice, so setting the index
  // in ShowEditor does not lead back here.
  connect(ExportingAreaNumber, &QComboBox::activated, this, [this, areaAt](int index) {
    ReadControls();
    editor_->ChooseExportingArea(areaAt(index));
    ShowEditor();
  });
  connect(ImportingAreaNumber, &QComboBox::activated, this, [this, areaAt](int index) {
    ReadControls();
    editor_->ChooseImportingArea(areaAt(index));
    ShowEditor();
  });
  connect(TransactionID, &QComboBox::activated, this, [this] {
    editor_->ChooseID(TransactionID->currentText().toStdString());
    ShowEditor();
  });
  // Pressing Return on a typed ID takes the same path as choosing one from the list.
  connect(TransactionID->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    editor_->ChooseID(TransactionID->currentText().toStdString());
    ShowEditor();
  });
  // The new ID is the text now in the ID box. ShowEditor follows whatever Rename does, which puts
  // the editor's current ID back in the box.
  connect(btnChangeID, &QPushButton::clicked, this, [this] {
    editor_->Rename(TransactionID->currentText().toStdString());
    ShowEditor();
  });
  connect(btnSwitch, &QPushButton::clicked, this, [this] {
    if (editor_->SwitchDirections()) ShowEditor();
  });
  connect(eOPFDispatchable, &QCheckBox::toggled, this, [this] { EnableCurves(); });
  connect(eOPFAutoPrice, &QCheckBox::toggled, this, [this] { EnableCurves(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
  // The dialog closes only after a successful save; otherwise it stays open with the entries on
  // screen.
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (Save()) accept();
  });
}

// Defined here because the header only forward-declares TStudyTransEditor, and unique_ptr needs
// the complete type to delete it.
TStudyTransDlg::~TStudyTransDlg() = default;

void TStudyTransDlg::ShowEditor() {
  // setChecked fires toggled, which calls EnableCurves. Unguarded, setting the dispatchable box
  // would copy the auto price box's old state into Values before that box is filled from it.
  filling_ = true;
  const TStudyTransEditor& e = *editor_;
  // FindAreaIndex counts from 1 and the combo from 0, so index 3 selects row 2. With no area, -1
  // leaves the combo without a selection.
  ExportingAreaNumber->setCurrentIndex(e.ExportingArea() ? ps_.FindAreaIndex(e.ExportingArea()->GetNumber()) - 1 : -1);
  ImportingAreaNumber->setCurrentIndex(e.ImportingArea() ? ps_.FindAreaIndex(e.ImportingArea()->GetNumber()) - 1 : -1);
  TransactionID->clear();
  for (const std::string& id : e.IDs()) TransactionID->addItem(QString::fromStdString(id));
  // In an editable combo this sets the text even if the ID is not among the items just added.
  TransactionID->setCurrentText(QString::fromStdString(e.ID()));
  eMWAmount->setText(Number(e.Values.AmountMW, 2));
  eMinMW->setText(Number(e.Values.MinMW, 2));
  eMaxMW->setText(Number(e.Values.MaxMW, 2));
  eExportTransmissionCharge->setText(Number(e.Values.ExportCharge, 2));
  eImportTransmissionCharge->setText(Number(e.Values.ImportCharge, 2));
  eEnabled->setChecked(e.Values.Enabled);
  eOPFDispatchable->setChecked(e.Values.Dispatchable);
  eOPFAutoPrice->setChecked(e.Values.AutoPrice);
  AreaGroupBox->setTitle(QStringLiteral("Curve for Area ") + AreaText(e.ExportingArea()));
  OtherAreaGroupBox->setTitle(QStringLiteral("Curve for Area ") + AreaText(e.ImportingArea()));
  transactorOPFControl->setText(OPFText(e.ExportingArea()));
  otherAreaOPFControl->setText(OPFText(e.ImportingArea()));
  exportCurve->Refresh();
  importCurve->Refresh();
  custom->LoadFromObject(e.Shown());
  filling_ = false;
  // Must follow the clearing of filling_, since EnableCurves returns at once while it is set.
  EnableCurves();
}

// Each number falls back to the value the editor already has. Areas, ID and curve points are not
// read here, as they reach the editor through their own handlers.
void TStudyTransDlg::ReadControls() {
  TStudyTransValues& v = editor_->Values;
  v.AmountMW = NumberOf(eMWAmount, v.AmountMW);
  v.MinMW = NumberOf(eMinMW, v.MinMW);
  v.MaxMW = NumberOf(eMaxMW, v.MaxMW);
  v.ExportCharge = NumberOf(eExportTransmissionCharge, v.ExportCharge);
  v.ImportCharge = NumberOf(eImportTransmissionCharge, v.ImportCharge);
  v.Enabled = eEnabled->isChecked();
  v.Dispatchable = eOPFDispatchable->isChecked();
  v.AutoPrice = eOPFAutoPrice->isChecked();
}

// Stores the two check boxes in the editor before asking it which curves are enabled, so that it
// answers for the state on screen. The MW limits and transmission charges depend on the
// dispatchable box alone.
void TStudyTransDlg::EnableCurves() {
  if (filling_) return;
  editor_->Values.Dispatchable = eOPFDispatchable->isChecked();
  editor_->Values.AutoPrice = eOPFAutoPrice->isChecked();
  exportCurve->setEnabled(editor_->ExportCurveEnabled());
  importCurve->setEnabled(editor_->ImportCurveEnabled());
  const bool limits = eOPFDispatchable->isChecked();
  for (QLineEdit* e : {eMinMW, eMaxMW, eExportTransmissionCharge, eImportTransmissionCharge}) e->setEnabled(limits);
}

// Answers whether the editor saved. A refused custom page stops it before the editor's Save, shows
// the message and brings that page to the front.
bool TStudyTransDlg::Save() {
  ReadControls();
  // The custom page is checked before anything is written; it goes to both directions.
  if (const std::u16string refused = custom->Check(); !refused.empty()) {
    port_.ShowMessage(refused);
    pages->setCurrentWidget(custom);
    return false;
  }
  // Noted now because ShowEditor reloads the custom page at the end. Unedited fields are not
  // written back at all.
  const bool customEdited = custom->Edited();
  const bool saved = editor_->Save();
  if (saved && customEdited)
    if (TStudyTrans* t = editor_->Shown()) {
      // Shown is asked for after the editor's Save, and both it and its mirror are tested for null
      // before the fields are written.
      custom->SaveToObject(*t);
      if (TStudyTrans* mirror = t->GetMirror()) custom->SaveToObject(*mirror);
    }
  ShowEditor();
  return saved;
}

}  // namespace ky
