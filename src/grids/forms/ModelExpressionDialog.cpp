/*
 * Edits a model's named expressions, each a formula or a lookup table over up to eight variables,
 * through one private working copy. Choosing a name copies that expression's definition into the
 * working copy, the widgets write their changes there, and the list's own expression changes only
 * when a save or rename copies the definition back. ShowWorkingCopy carries the data from the
 * working copy to the widgets; the signal handlers carry it the other way. Both directions share
 * the loading_ flag: while it is set the handlers return at once, so filling a widget never counts
 * as a user's edit.
 */
#include "grids/forms/ModelExpressionDialog.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "grids/forms/UniqueNameQuery.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/expressions/ExpressionServices.h"
#include "grids/expressions/LookupTable.h"
#include "grids/expressions/ModelExpression.h"
#include "grids/forms/ModelFieldDialog.h"
#include "objects/KyDataModel.h"
#include "objects/KyObjectText.h"
#include "objects/Variable.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

constexpr const char* kModelExpressionDialogFormSection = "frmExpressionObject";
constexpr const char* kModelExpressionDialogMessages = "ExpressionObject";
// Largest number of x1 or x2 points. The spin boxes and the insert entries of the table menu both
// keep to it, so a change here reaches both.
constexpr int kMaxPoints = 50;

QString ModelExpressionDialogFormText(const char* key) { return Q(GetBmcText(kModelExpressionDialogFormSection, key)); }
void ModelExpressionDialogWarn(const std::u16string& text) { KyMessageDlg(text, KyDlgWarning, KyBtnOK, 0, KyResultOK, false); }

}  // namespace

// A null model leaves list_ null, and a model that is no TKyDataModel leaves dataModel_ null, so
// later code tests list_ before using it. Members initialise in the order of their declaration,
// and working_ is built from dataModel_, so dataModel_ has to be declared first.
TfrmExpressionObject::TfrmExpressionObject(QWidget* owner, TKyGenericDataModel* model)
    : TRootDialogForm(owner), model_(model), dataModel_(dynamic_cast<TKyDataModel*>(model)),
      list_(model ? ModelExpressionsOf(*model) : nullptr),
      working_(std::make_unique<TCustomExpressionObject>("new model expression", dataModel_)) {
  setObjectName(QStringLiteral("frmExpressionObject"));
  setWindowTitle(ModelExpressionDialogFormText("KYS_Cap_DefineModelCustomExpressions"));
  setProperty("helpContext", 326);
  auto* layout = new QVBoxLayout(this);

  auto* names = new QHBoxLayout;
  cbExpression = new QComboBox(this);
  cbExpression->setMinimumWidth(240);
  panNoExpressions = new QLabel(ModelExpressionDialogFormText("KYS_BMC_PanNoExpressions"), this);
  panNoExpressions->setFrameShape(QFrame::Panel);
  btnDelete = new QPushButton(ModelExpressionDialogFormText("KYS_BMC_BtnDeleteName"), this);
  btnRename = new QPushButton(ModelExpressionDialogFormText("KYS_BMC_BtnRename"), this);
  btnSave = new QPushButton(ModelExpressionDialogFormText("KYS_BMC_BtnSave"), this);
  btnSaveAs = new QPushButton(ModelExpressionDialogFormText("KYS_BMC_BtnSaveAs"), this);
  names->addWidget(cbExpression, 1);
  names->addWidget(panNoExpressions, 1);
  for (QPushButton* b : {btnDelete, btnRename, btnSave, btnSaveAs}) names->addWidget(b);
  layout->addLayout(names);

  // x1 and x2 stand above both pages.
  auto* shared = new QFormLayout;
  // All eight boxes and buttons are made here, then placed by the two loops that follow: x1 and x2
  // above the pages, x3 to x8 on the expression page. The array index runs from 0 and the variable
  // number from 1, so the button at index 2 defines x3. The lambda takes i by value because the
  // loop variable is gone when the click comes.
  for (int i = 0; i < 8; ++i) {
    const auto s = static_cast<std::size_t>(i);
    VariableBoxes[s] = new QLineEdit(this);
    VariableBoxes[s]->setReadOnly(true);
    DefineButtons[s] = new QPushButton(ModelExpressionDialogFormText("KYS_BMC_BtnDefine"), this);
    connect(DefineButtons[s], &QPushButton::clicked, this, [this, i] { DefineVariable(i + 1); });
  }
  for (int i = 0; i < 2; ++i) {
    auto* line = new QHBoxLayout;
    line->addWidget(VariableBoxes[static_cast<std::size_t>(i)], 1);
    line->addWidget(DefineButtons[static_cast<std::size_t>(i)]);
    shared->addRow(QStringLiteral("x%1").arg(i + 1), line);
  }
  layout->addLayout(shared);

  PageControl = new QTabWidget(this);
  auto* expressionPage = new QWidget(PageControl);
  auto* expressionLayout = new QVBoxLayout(expressionPage);
  auto* others = new QFormLayout;
  for (int i = 2; i < 8; ++i) {
    auto* line = new QHBoxLayout;
    line->addWidget(VariableBoxes[static_cast<std::size_t>(i)], 1);
    line->addWidget(DefineButtons[static_cast<std::size_t>(i)]);
    others->addRow(QStringLiteral("x%1").arg(i + 1), line);
  }
  expressionLayout->addLayout(others);
  expressionLayout->addWidget(new QLabel(QStringLiteral("   function ( x1, x2, x3, x4, x5, x6, x7, x8) ="), expressionPage));
  memoFormula = new QPlainTextEdit(expressionPage);
  expressionLayout->addWidget(memoFormula, 1);
  PageControl->addTab(expressionPage, ModelExpressionDialogFormText("KYS_BMC_PageExpression"));

  auto* tablePage = new QWidget(PageControl);
  auto* tableLayout = new QVBoxLayout(tablePage);
  auto* settings = new QHBoxLayout;
  X1Points = new QSpinBox(tablePage);
  X1Points->setRange(1, kMaxPoints);
  X2Points = new QSpinBox(tablePage);
  X2Points->setRange(1, kMaxPoints);
  settings->addWidget(new QLabel(ModelExpressionDialogFormText("KYS_BMC_LabX1Points"), tablePage));
  settings->addWidget(X1Points);
  settings->addWidget(new QLabel(ModelExpressionDialogFormText("KYS_BMC_LabX2Points"), tablePage));
  settings->addWidget(X2Points);
  rb1D = new QRadioButton(ModelExpressionDialogFormText("KYS_BMC_Rb1DLookup"), tablePage);
  rb2D = new QRadioButton(ModelExpressionDialogFormText("KYS_BMC_Rb2DLookup"), tablePage);
  settings->addWidget(rb1D);
  settings->addWidget(rb2D);
  settings->addStretch(1);
  tableLayout->addLayout(settings);
  TableGrid = new QTableWidget(tablePage);
  TableGrid->horizontalHeader()->hide();
  TableGrid->verticalHeader()->hide();
  TableGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  tableLayout->addWidget(TableGrid, 1);
  PageControl->addTab(tablePage, ModelExpressionDialogFormText("KYS_BMC_PageLookupTable"));
  layout->addWidget(PageControl, 1);

  TableMenu = new QMenu(this);
  actInsertRow = TableMenu->addAction(ModelExpressionDialogFormText("KYS_BMC_InsertX1Row"));
  actDeleteRow = TableMenu->addAction(ModelExpressionDialogFormText("KYS_BMC_DeleteX1Row"));
  actInsertColumn = TableMenu->addAction(ModelExpressionDialogFormText("KYS_BMC_InsertX2Column"));
  actDeleteColumn = TableMenu->addAction(ModelExpressionDialogFormText("KYS_BMC_DeleteX2Column"));
  actCopy = TableMenu->addAction(ModelExpressionDialogFormText("KYS_BMC_Copy"));
  actPaste = TableMenu->addAction(ModelExpressionDialogFormText("KYS_BMC_Paste"));

  auto* buttons = new QHBoxLayout;
  btnOK = new QPushButton(ModelExpressionDialogFormText("KYS_BMC_BtnOK"), this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(ModelExpressionDialogFormText("KYS_BMC_BtnCancel"), this);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);

  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnSaveAs, &QPushButton::clicked, this, [this] { btnSaveAsClick(); });
  connect(btnRename, &QPushButton::clicked, this, [this] { btnRenameClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Loads the newly chosen expression over the working copy, so edits that were not saved are
  // replaced. FillNames also moves the index, and the flag keeps that from loading anything.
  connect(cbExpression, &QComboBox::currentIndexChanged, this, [this] {
    if (!loading_) ShowExpression(ChosenExpression());
  });
  connect(memoFormula, &QPlainTextEdit::textChanged, this, [this] {
    if (!loading_) working_->SetFormula(TrimCopy(memoFormula->toPlainText().toStdString()));
  });
  // The page is the choice of style: page 0 makes the expression a formula, page 1 a lookup table.
  // Both definitions stay in the working copy, so switching back and forth loses neither.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
    if (loading_) return;
    working_->SetStyle(page == 0 ? KyExpressionStyleFormula : KyExpressionStyleLookup);
    LayoutTable();
  });
  // The two radio buttons exclude each other, so this one signal covers both directions. A column
  // count of 0 makes the table one-dimensional; going to 2D takes the count standing in the x2
  // spin box.
  connect(rb2D, &QRadioButton::toggled, this, [this](bool twoD) {
    if (loading_) return;
    if (twoD) working_->Table().SetColumnCount(X2Points->value());
    else working_->Table().SetColumnCount(0);
    LayoutTable();
  });
  connect(X1Points, &QSpinBox::valueChanged, this, [this](int n) {
    if (loading_) return;
    working_->Table().SetRowCount(n);
    LayoutTable();
  });
  // In 1D the x2 count is only shown, and passing it on would turn the table two-dimensional,
  // hence the test of rb2D.
  connect(X2Points, &QSpinBox::valueChanged, this, [this](int n) {
    if (loading_ || !rb2D->isChecked()) return;
    working_->Table().SetColumnCount(n);
    LayoutTable();
  });
  // Qt gives the row first, the table wants the column first. The grid is filled again afterwards
  // so that it shows the cell as the table holds it, not as it was typed.
  connect(TableGrid, &QTableWidget::cellChanged, this, [this](int row, int column) {
    if (loading_) return;
    working_->Table().SetCellText(column, row, TableGrid->item(row, column)->text().toStdString());
    FillTable();
  });
  // A right click presses the cell before it asks for the menu, so the menu entries work on the
  // cell under the mouse.
  connect(TableGrid, &QTableWidget::cellPressed, this, [this](int row, int column) { SetClickedCell(column, row); });
  connect(TableGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    UpdateTableMenu();
    TableMenu->popup(TableGrid->viewport()->mapToGlobal(at));
  });
  // The grid's row number goes to the table unchanged: row 0 is the heading row, so the first
  // point is row 1. ShowWorkingCopy rather than FillTable follows, since the number of points in
  // the spin box changes too.
  connect(actInsertRow, &QAction::triggered, this, [this] {
    working_->Table().InsertRow(clickedRow_);
    ShowWorkingCopy();
  });
  connect(actDeleteRow, &QAction::triggered, this, [this] {
    working_->Table().DeleteRow(clickedRow_);
    ShowWorkingCopy();
  });
  connect(actInsertColumn, &QAction::triggered, this, [this] {
    working_->Table().InsertColumn(clickedColumn_);
    ShowWorkingCopy();
  });
  connect(actDeleteColumn, &QAction::triggered, this, [this] {
    working_->Table().DeleteColumn(clickedColumn_);
    ShowWorkingCopy();
  });
  connect(actCopy, &QAction::triggered, this, [this] {
    QGuiApplication::clipboard()->setText(QString::fromStdString(working_->Table().ToClipboardText()));
  });
  // The clipboard may have changed since the menu opened, so the text is tested again here. The
  // widgets are filled only when the table took the text.
  connect(actPaste, &QAction::triggered, this, [this] {
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    if (TLookupTable::TextHasTable(text) && working_->Table().PasteText(text)) ShowWorkingCopy();
  });
  // Gives one of three answers for variable i: no value when the dialog was cancelled or returned
  // no field, an answer with a null object when the user chose "No", or the chosen object and
  // field. DefineVariable tells them apart, so a cancelled dialog must not return an empty answer,
  // which would clear the variable.
  ChooseModelField = [this](int i) -> std::optional<TKyModelFieldAnswer> {
    TKyClassList classes;
    if (model_) model_->GetAuxObjectClasses(classes);
    TfrmModelField dialog(this, model_, TfrmReturnKyObject::Factory(), classes, true, false);
    // The dialog opens at the present choice only if the variable already refers to an object's
    // field; any other variable opens it without a preset.
    if (const TVariable* v = working_->Variable(i))
      if (const auto* object = dynamic_cast<const TVariableObject*>(v))
        dialog.Preset(const_cast<TKyObject*>(object->Object), object->FieldType, object->Location);
    const int result = dialog.exec();
    if (result == KyResultNo) return TKyModelFieldAnswer{};
    if (result != KyResultOK || !dialog.ResultField()) return std::nullopt;
    return TKyModelFieldAnswer{dialog.ResultObject(), *dialog.ResultField()};
  };
  // Starts with no name chosen and an empty definition. This has to follow the creation of all
  // widgets, as showing the working copy touches the boxes, the formula, the spin boxes and the
  // grid.
  FillNames(nullptr);
  ShowExpression(nullptr);
  resize(700, 560);
  CompleteCreation();
}

// Defined here, where TCustomExpressionObject is a complete type, as the unique_ptr needs for
// deleting the working copy.
TfrmExpressionObject::~TfrmExpressionObject() = default;

// Looks the expression up by the name shown, not by position, so it relies on names being unique
// in the list; NameTaken guards that. Null without a list or with nothing chosen.
TCustomExpressionObject* TfrmExpressionObject::ChosenExpression() const {
  const int index = cbExpression->currentIndex();
  return list_ && index >= 0 ? list_->FindByName(cbExpression->itemText(index).toStdString()) : nullptr;
}

// Rebuilds the names from the list and chooses the given expression; null, or one not in the list,
// leaves nothing chosen. With A, B and C in the list and B given, the index ends at 1. The old
// flag is put back rather than cleared, so a caller that is itself loading stays guarded.
void TfrmExpressionObject::FillNames(const TCustomExpressionObject* select) {
  const bool wasLoading = loading_;
  loading_ = true;
  cbExpression->clear();
  int chosen = -1;
  if (list_)
    for (int i = 0; i < list_->Count(); ++i) {
      cbExpression->addItem(QString::fromStdString(list_->Item(i)->ObjectType()));
      if (list_->Item(i) == select) chosen = i;
    }
  // Needed even for -1: Qt makes the first item added to an empty combo box the current one.
  cbExpression->setCurrentIndex(chosen);
  loading_ = wasLoading;
  const bool none = !list_ || list_->Count() == 0;
  panNoExpressions->setVisible(none);
  cbExpression->setVisible(!none);
  btnDelete->setEnabled(!none);
  btnRename->setEnabled(!none);
}

// Makes the expression the one being edited; null clears the definition and the choice of name.
// The test against working_ keeps the working copy from being copied onto itself.
void TfrmExpressionObject::ShowExpression(TCustomExpressionObject* expression) {
  if (expression && expression != working_.get()) expression->CopyDefinitionTo(*working_);
  if (!expression) working_->ClearDefinition();
  FillNames(expression && expression != working_.get() ? expression : ChosenExpression());
  if (!expression) FillNames(nullptr);
  ShowWorkingCopy();
}

// Writes the whole working copy into the widgets with the handlers switched off. Without the flag,
// setting the spin boxes or the radio buttons would resize the table while it is being shown.
void TfrmExpressionObject::ShowWorkingCopy() {
  loading_ = true;
  for (int i = 1; i <= 8; ++i) {
    const auto* v = dynamic_cast<const TVariableObject*>(working_->Variable(i));
    VariableBoxes[static_cast<std::size_t>(i - 1)]->setText(v ? Q(v->Describe()) : ModelExpressionDialogFormText("KYS_BMC_ChooseaModelField"));
  }
  memoFormula->setPlainText(QString::fromStdString(working_->Formula()));
  const TLookupTable& table = working_->Table();
  // The spin boxes start at 1, so a table without rows shows 1, and so does the x2 count of a
  // one-dimensional table.
  X1Points->setValue(std::max(1, table.RowCount()));
  X2Points->setValue(table.IsTwoDimensional() ? table.ColumnCount() : 1);
  (table.IsTwoDimensional() ? rb2D : rb1D)->setChecked(true);
  PageControl->setCurrentIndex(working_->Style() == KyExpressionStyleLookup ? 1 : 0);
  loading_ = false;
  // Called after the widgets are set, because it reads the page and the 1D/2D choice from them and
  // not from the working copy.
  LayoutTable();
}

// x2 is out of use in one case only, a one-dimensional lookup table; a formula may use it whatever
// the radio buttons say.
void TfrmExpressionObject::LayoutTable() {
  const bool lookup = PageControl->currentIndex() == 1;
  const bool twoD = rb2D->isChecked();
  VariableBoxes[1]->setEnabled(!lookup || twoD);
  DefineButtons[1]->setEnabled(!lookup || twoD);
  X2Points->setEnabled(twoD);
  FillTable();
}

// The grid has one heading row and one heading column more than the table has points. With 4 x1
// points and 3 x2 points it is 5 rows by 4 columns; a one-dimensional table of 4 points gives 5
// rows by 2 columns, the x1 values and the results.
void TfrmExpressionObject::FillTable() {
  const TLookupTable& table = working_->Table();
  const bool wasLoading = loading_;
  loading_ = true;
  const int rows = table.RowCount() + 1;
  const int columns = table.IsTwoDimensional() ? table.ColumnCount() + 1 : 2;
  TableGrid->setRowCount(rows);
  TableGrid->setColumnCount(columns);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      bool valid = false;
      bool header = false;
      const std::string text = table.GetCellText(column, row, 6, 4, valid, header);
      auto* item = new QTableWidgetItem(QString::fromStdString(TrimCopy(text)));
      if (header) item->setBackground(palette().button());
      // The corner belongs to neither axis and holds no value to edit.
      if (row == 0 && column == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      // The grid owns the item and deletes the one that stood in the cell before.
      TableGrid->setItem(row, column, item);
    }
  loading_ = wasLoading;
}

void TfrmExpressionObject::SetClickedCell(int column, int row) {
  clickedColumn_ = column;
  clickedRow_ = row;
}

// Runs each time the menu opens, as the entries depend on the clicked cell, the table's size and
// the clipboard. Heading row and column 0 are excluded, and at least one point must remain: with 1
// row deleting is off, with 50 rows inserting is off. The column entries also need a
// two-dimensional table.
void TfrmExpressionObject::UpdateTableMenu() {
  const TLookupTable& table = working_->Table();
  const bool twoD = rb2D->isChecked();
  actInsertRow->setEnabled(table.RowCount() < kMaxPoints && clickedRow_ > 0);
  actDeleteRow->setEnabled(table.RowCount() >= 2 && clickedRow_ > 0);
  actInsertColumn->setEnabled(twoD && table.ColumnCount() < kMaxPoints && clickedColumn_ > 0);
  actDeleteColumn->setEnabled(twoD && table.ColumnCount() >= 2 && clickedColumn_ > 0);
  actPaste->setEnabled(TLookupTable::TextHasTable(QGuiApplication::clipboard()->text().toStdString()));
}

// Copies the working definition into the given expression, with the formula read from the editor
// once more, then compiles all expressions of the list and not just this one.
void TfrmExpressionObject::StoreInto(TCustomExpressionObject& expression) {
  working_->SetFormula(TrimCopy(memoFormula->toPlainText().toStdString()));
  working_->CopyDefinitionTo(expression);
  if (list_) list_->CompileAll();
}

// True, after a warning, when another expression has the name; the exception lets an expression
// keep its own. Callers must have made sure that list_ is not null.
bool TfrmExpressionObject::NameTaken(const std::string& name, const TCustomExpressionObject* except) {
  const TCustomExpressionObject* same = list_->FindByName(name);
  if (!same || same == except) return false;
  // The message text comes in two parts, with the name set between them.
  ModelExpressionDialogWarn(GetMsgText(kModelExpressionDialogMessages, "KYS_Msg_AModelExpressionalreadyexistswiththenamePleasechoo:1") + UTF8ToWide(name) +
       GetMsgText(kModelExpressionDialogMessages, "KYS_Msg_AModelExpressionalreadyexistswiththenamePleasechoo:2"));
  return true;
}

// With no name chosen there is nothing to store into, so the save becomes a "Save As".
void TfrmExpressionObject::btnSaveClick() {
  TCustomExpressionObject* chosen = ChosenExpression();
  if (!chosen) {
    btnSaveAsClick();
    return;
  }
  StoreInto(*chosen);
  ShowExpression(chosen);
}

void TfrmExpressionObject::btnSaveAsClick() {
  if (!list_) return;
  const std::optional<std::string> name = AskForUniqueName(
      GetMsgText(kModelExpressionDialogMessages, "KYS_Msg_SaveModelExpressionAsEnteranameforthenewmodelExpre:1"),
      GetMsgText(kModelExpressionDialogMessages, "KYS_Msg_SaveModelExpressionAsEnteranameforthenewmodelExpre:2"), {},
      [] { ModelExpressionDialogWarn(GetMsgText(kModelExpressionDialogMessages, "KYS_Msg_NonamespecifiedforModelExpressionModelExpressionwa")); },
      [this](const std::string& n) { return NameTaken(n, nullptr); });
  // No name means the question ended without one, and the working copy stays as it was.
  if (!name) return;
  auto created = std::make_unique<TCustomExpressionObject>(*name, dataModel_);
  working_->SetObjectType(*name);
  StoreInto(*created);
  // The list takes ownership, so from here on only the pointer it returns may be used.
  auto* added = static_cast<TCustomExpressionObject*>(list_->Add(std::move(created)));
  ShowExpression(added);
}

// Renames the chosen expression and, since the whole working copy is stored with the new name,
// saves its pending edits as well.
void TfrmExpressionObject::btnRenameClick() {
  TCustomExpressionObject* chosen = ChosenExpression();
  if (!list_ || !chosen) return;
  const std::optional<std::string> name = AskForUniqueName(
      GetMsgText(kModelExpressionDialogMessages, "KYS_Msg_RenametheModelExpressionEnteranewnamefortheModelEx:1"),
      GetMsgText(kModelExpressionDialogMessages, "KYS_Msg_RenametheModelExpressionEnteranewnamefortheModelEx:2"),
      chosen->ObjectType(),
      [] { ModelExpressionDialogWarn(GetMsgText(kModelExpressionDialogMessages, "KYS_Msg_NonamespecifiedsoModelExpressionwasnotrenamed")); },
      [this, chosen](const std::string& n) { return list_->FindByName(n) != chosen && NameTaken(n, chosen); });
  // A name that still finds the same expression is no change, so neither the listeners nor the
  // definition are touched.
  if (!name || list_->FindByName(*name) == chosen) return;
  const std::string old = working_->ObjectType();
  // The listener hears both names while the list still holds the expression under the old one. The
  // old name was taken beforehand because the next step overwrites it.
  if (list_->OnRenamed) list_->OnRenamed(old, *name);
  working_->SetObjectType(*name);
  // The expression gets its new name through this copy; nothing else here sets it.
  StoreInto(*chosen);
  ShowExpression(chosen);
}

void TfrmExpressionObject::btnDeleteClick() {
  TCustomExpressionObject* chosen = ChosenExpression();
  if (!list_ || !chosen) return;
  const std::u16string text =
      GetMsgText(kModelExpressionDialogMessages, "KYS_Msg_Areyousureyouwanttopermanentlyremovethemodelexpres:1") +
      UTF8ToWide(chosen->ObjectType()) +
      GetMsgText(kModelExpressionDialogMessages, "KYS_Msg_Areyousureyouwanttopermanentlyremovethemodelexpres:2");
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes) return;
  list_->Remove(chosen);
  // The removed expression must not be used any more, so the dialog goes back to no choice and an
  // empty definition.
  ShowExpression(nullptr);
}

// Takes the same way as the save button, so without a chosen name OK asks for one before the
// dialog closes.
void TfrmExpressionObject::btnOKClick() {
  btnSaveClick();
  accept();
}

// i is the variable's number from 1 to 8. No answer leaves the variable alone, an answer without
// an object clears it, and any other binds it to the object's field. Only the working copy changes
// until the next save.
void TfrmExpressionObject::DefineVariable(int i) {
  if (!ChooseModelField) return;
  const std::optional<TKyModelFieldAnswer> answer = ChooseModelField(i);
  if (!answer) return;
  if (!answer->Object) working_->SetVariable(i, nullptr);
  else working_->SetObjectVariable(i, answer->Object, answer->Field.FieldType, answer->Field.Location);
  ShowWorkingCopy();
}

}  // namespace ky
