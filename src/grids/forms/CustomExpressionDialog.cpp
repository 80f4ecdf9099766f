/*
 * Lets the user define named formulas over up to eight variables, x1 to x8, for one object class.
 * The dialog edits the expressions in list_ directly: ShowExpression loads one into the controls,
 * Save writes the controls back and recompiles the list, and done lets OK close the dialog only
 * when Save succeeds. Each variable row holds either a field, found by its caption in fields_, or
 * the name of a model expression, held in pending_. While loading_ is set, the combo box handlers
 * ignore changes made by the code itself.
 */
#include "grids/forms/CustomExpressionDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/expressions/CustomExpression.h"
#include "grids/expressions/ExpressionServices.h"
#include "grids/expressions/ModelExpression.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "objects/Variable.h"
#include "ui/MessageSink.h"
#include "ui/forms/FieldChooser.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

constexpr const char* kCustomExpressionDialogFormSection = "frmExpression";

QString CustomExpressionDialogFormText(const char* key) { return Q(GetBmcText(kCustomExpressionDialogFormSection, key)); }

}  // namespace

// The list, the model and the addColumn callback may each be absent, and the dialog then offers
// less: no callback hides Add Column, and no model leaves out model expressions. All controls must
// exist before the ShowExpression call near the end, which fills or disables them.
TfrmExpression::TfrmExpression(QWidget* owner, const TKyObjectClass& cls, TCustomExpressionList* list,
                               std::function<void(TCustomExpression&)> addColumn, TKyGenericDataModel* model)
    : TRootDialogForm(owner), class_(cls), list_(list), addColumn_(std::move(addColumn)), model_(model) {
  setObjectName(QStringLiteral("frmExpression"));
  setWindowTitle(CustomExpressionDialogFormText("KYS_Cap_DefineCustomExpressions"));
  setProperty("helpContext", 2009);
  auto* layout = new QVBoxLayout(this);
  auto* names = new QHBoxLayout;
  cbExpression = new QComboBox(this);
  cbExpression->setMinimumWidth(240);
  // Takes the place of the name box while there is no expression to choose; EnableEditing shows
  // one or the other.
  panNew = new QPushButton(CustomExpressionDialogFormText("KYS_Cap_ClickNewToDefineANewExp"), this);
  panNew->setFlat(true);
  btnNew = new QPushButton(CustomExpressionDialogFormText("KYS_BMC_BtnNew"), this);
  btnSave = new QPushButton(CustomExpressionDialogFormText("KYS_BMC_BtnSave"), this);
  btnDelete = new QPushButton(CustomExpressionDialogFormText("KYS_BMC_BtnDeleteName"), this);
  btnAddColumn = new QPushButton(CustomExpressionDialogFormText("KYS_BMC_BtnAddColumn"), this);
  names->addWidget(cbExpression, 1);
  names->addWidget(panNew, 1);
  for (QPushButton* b : {btnNew, btnSave, btnDelete, btnAddColumn}) names->addWidget(b);
  layout->addLayout(names);
  btnAddColumn->setVisible(static_cast<bool>(addColumn_));

  TKyFieldCaptionList captions;
  KyFillFieldCaptionList(class_, captions, KyAllFieldKinds, true, model_);
  QStringList texts;
  // Fields without a positive type are left out, and only the first field with a given caption is
  // kept, so a caption stands for exactly one entry of fields_.
  for (const TKyFieldCaptionItem& item : captions)
    if (item.Field && item.Field->FieldType > 0 && !texts.contains(Q(item.Caption))) {
      texts << Q(item.Caption);
      fields_.emplace_back(Q(item.Caption), TKyFieldAddress{item.Field->FieldType, item.Field->Location});
    }
  // Only the texts are sorted, not fields_, so a box index is no index into fields_; lookups have
  // to go by caption.
  texts.sort(Qt::CaseInsensitive);
  auto* variables = new QFormLayout;
  for (int i = 0; i < 8; ++i) {
    const auto s = static_cast<std::size_t>(i);
    auto* line = new QHBoxLayout;
    FieldBoxes[s] = new QComboBox(this);
    FieldBoxes[s]->addItems(texts);
    FieldBoxes[s]->setMinimumWidth(260);
    TypeBoxes[s] = new QComboBox(this);
    TypeBoxes[s]->addItem(CustomExpressionDialogFormText("KYS_Cap_Field"));
    // Index 1 means a model expression throughout this dialog, and it exists only when there is a
    // model.
    if (model_) TypeBoxes[s]->addItem(CustomExpressionDialogFormText("KYS_Cap_ModelExpression"));
    FindButtons[s] = new QPushButton(CustomExpressionDialogFormText("KYS_BMC_BtnFind"), this);
    line->addWidget(FieldBoxes[s], 1);
    line->addWidget(TypeBoxes[s]);
    line->addWidget(FindButtons[s]);
    // The labels and the expression's variables count from 1, the arrays from 0: row x1 is index
    // 0.
    variables->addRow(QStringLiteral("x%1").arg(i + 1), line);
    connect(FindButtons[s], &QPushButton::clicked, this, [this, i] { FindClick(i); });
    connect(TypeBoxes[s], &QComboBox::currentIndexChanged, this, [this, s, i](int index) {
      if (loading_) return;
      // Choosing the model expression type opens the chooser straight away; going back to a field
      // makes the box usable again.
      if (index == 1) {
        FindClick(i);
        return;
      }
      FieldBoxes[s]->setEnabled(true);
      FieldBoxes[s]->setPlaceholderText(CustomExpressionDialogFormText("KYS_Cap_ChooseAField"));
      if (FieldBoxes[s]->findText(FieldBoxes[s]->currentText()) < 0) FieldBoxes[s]->setCurrentIndex(-1);
    });
  }
  layout->addLayout(variables);
  auto* nameLine = new QFormLayout;
  edName = new QLineEdit(this);
  nameLine->addRow(CustomExpressionDialogFormText("KYS_BMC_LabExpressionName"), edName);
  layout->addLayout(nameLine);
  layout->addWidget(new QLabel(QStringLiteral("   function ( x1, x2, x3, x4, x5, x6, x7, x8) ="), this));
  memoFormula = new QPlainTextEdit(this);
  layout->addWidget(memoFormula, 1);
  auto* buttons = new QHBoxLayout;
  btnOK = new QPushButton(CustomExpressionDialogFormText("KYS_BMC_BtnOK"), this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(CustomExpressionDialogFormText("KYS_BMC_BtnCancel"), this);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);

  connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
  connect(panNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnAddColumn, &QPushButton::clicked, this, [this] {
    if (TCustomExpression* e = ChosenExpression(); e && addColumn_) addColumn_(*e);
  });
  connect(btnOK, &QPushButton::clicked, this, [this] { done(KyResultOK); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cbExpression, &QComboBox::currentIndexChanged, this, [this] {
    if (!loading_) ShowExpression(ChosenExpression());
  });
  // With null this loads the first expression of the class, or disables editing when there is
  // none.
  ShowExpression(nullptr);
  resize(640, 560);
  CompleteCreation();
}

// The combo box and shown_ are filled side by side, so the box index picks the expression. No
// selection gives null.
TCustomExpression* TfrmExpression::ChosenExpression() const {
  const int index = cbExpression->currentIndex();
  return index >= 0 && index < static_cast<int>(shown_.size()) ? shown_[static_cast<std::size_t>(index)] : nullptr;
}

// New is not among these controls, so it stays usable when there is no expression yet. This
// enables all eight field boxes, so ShowExpression must call it before it disables those holding a
// model expression.
void TfrmExpression::EnableEditing(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(btnSave), static_cast<QWidget*>(btnDelete),
                     static_cast<QWidget*>(btnAddColumn), static_cast<QWidget*>(memoFormula),
                     static_cast<QWidget*>(edName)})
    w->setEnabled(on);
  for (QComboBox* box : FieldBoxes) box->setEnabled(on);
  panNew->setVisible(!on);
  cbExpression->setVisible(on);
}

// Rebuilds the name box and shown_ together, keeping only expressions of this class, and selects
// the given one without triggering its handler. It leaves loading_ false, so a caller that goes on
// loading must set it again.
void TfrmExpression::FillNames(const TCustomExpression* select) {
  loading_ = true;
  cbExpression->clear();
  shown_.clear();
  const std::string type = class_.objectName();
  int location = 0;
  int chosen = -1;
  if (list_)
    for (int i = 0; i < list_->Count(); ++i) {
      TCustomExpression* e = list_->Items(i);
      if (!AsciiSameText(e->ObjectType(), type)) continue;
      int highest = 0;
      // The location counts only expressions of this class: with Bus, Gen, Bus in the list, the
      // two Bus entries get 0 and 1.
      cbExpression->addItem(Q(list_->FieldCaption(type, location++, highest)));
      if (e == select) chosen = static_cast<int>(shown_.size());
      shown_.push_back(e);
    }
  cbExpression->setCurrentIndex(chosen);
  loading_ = false;
}

// Clears every row before loading, so nothing from the previous expression stays in rows that the
// new one leaves unset.
void TfrmExpression::ShowExpression(TCustomExpression* expression) {
  loading_ = true;
  for (std::size_t i = 0; i < 8; ++i) {
    FieldBoxes[i]->setCurrentIndex(-1);
    FieldBoxes[i]->setPlaceholderText(CustomExpressionDialogFormText("KYS_Cap_ChooseAField"));
    TypeBoxes[i]->setCurrentIndex(0);
    pending_[i].clear();
  }
  edName->clear();
  memoFormula->clear();
  loading_ = false;
  if (!expression && list_) expression = list_->FirstOfObjectType(class_.objectName());
  FillNames(expression);
  if (!expression) {
    EnableEditing(false);
    return;
  }
  EnableEditing(true);
  // Set again because FillNames has cleared it; otherwise setting a type box to model expression
  // below would open the chooser.
  loading_ = true;
  for (int i = 1; i <= 8; ++i) {
    const auto s = static_cast<std::size_t>(i - 1);
    const TVariable* v = expression->Variable(i);
    if (!v) continue;
    // A model expression has no entry in the field box, so its name is shown as placeholder text
    // in a disabled box, and pending_ keeps it for Save.
    if (const auto* reference = dynamic_cast<const TVariableObject*>(v)) {
      pending_[s] = reference->Name;
      FieldBoxes[s]->setPlaceholderText(Q(reference->Name));
      FieldBoxes[s]->setCurrentIndex(-1);
      FieldBoxes[s]->setEnabled(false);
      TypeBoxes[s]->setCurrentIndex(TypeBoxes[s]->count() > 1 ? 1 : 0);
      continue;
    }
    // The stored type and location are turned back into a caption, the reverse of the lookup in
    // Save.
    for (const auto& [caption, field] : fields_)
      if (field == TKyFieldAddress{v->FieldType, v->Location}) FieldBoxes[s]->setCurrentText(caption);
  }
  memoFormula->setPlainText(QString::fromStdString(expression->Formula()));
  edName->setText(QString::fromStdString(expression->Name()));
  loading_ = false;
}

// Returns true when there is no expression to save, so OK can still close an empty dialog.
// Otherwise the eight variables are replaced first, then the name, formula and class, and the list
// is compiled once all of them are in place.
bool TfrmExpression::Save() {
  TCustomExpression* e = ChosenExpression();
  if (!e) return true;
  for (int i = 1; i <= 8; ++i) {
    const auto s = static_cast<std::size_t>(i - 1);
    // Stays null when the row has no choice, which passes an empty variable on to the expression.
    std::unique_ptr<TVariable> variable;
    const TVariable* old = e->Variable(i);
    if (TypeBoxes[s]->currentIndex() == 1) {
      // A model expression reference stays as it was chosen; a newly chosen one is named.
      const auto* reference = dynamic_cast<const TVariableObject*>(old);
      if (reference && reference->Name == pending_[s] && !TrimCopy(WideToUTF8(reference->Name)).empty()) {
        // An unchanged reference is copied with its object and text, whereas a newly chosen one
        // starts with the name alone. The copy is made before SetVariable replaces the old
        // variable it reads from.
        auto copy = std::make_unique<TVariableObject>(reference->Object, reference->FieldType, reference->Location,
                                                      reference->Name);
        copy->Text = reference->Text;
        variable = std::move(copy);
      } else if (!TrimCopy(WideToUTF8(pending_[s])).empty()) {
        variable = std::make_unique<TVariableObject>(nullptr, KyFieldTypeNone, 0, pending_[s]);
      }
    } else if (FieldBoxes[s]->currentIndex() >= 0) {
      for (const auto& [caption, field] : fields_)
        if (caption == FieldBoxes[s]->currentText() && field.FieldType != 0)
          variable = std::make_unique<TVariable>(field.FieldType, field.Location);
    }
    e->SetVariable(i, std::move(variable));
  }
  e->SetName(edName->text().toStdString());
  e->SetFormula(TrimCopy(memoFormula->toPlainText().toStdString()));
  e->SetObjectType(class_.objectName());
  if (list_) list_->CompileAll();
  // The formula was trimmed above, so one of spaces alone counts as blank too. Returning false
  // makes done keep the dialog open.
  if (e->Formula().empty()) {
    KyMessageDlg(GetMsgText("Expression", "KYS_Msg_ThefunctioncannotbeblankPleaseenterafunction"), KyDlgWarning, KyBtnOK,
                 0, KyResultOK, false);
    return false;
  }
  // The name may have changed, so the captions are built again with the same expression selected.
  FillNames(e);
  return true;
}

// Fills one row through a chooser, which one depending on the row's type. Cancelling leaves the
// row's present choice alone.
void TfrmExpression::FindClick(int index) {
  if (index < 0 || index >= 8) return;
  const auto s = static_cast<std::size_t>(index);
  if (TypeBoxes[s]->currentIndex() == 1) {
    TCustomExpressionObjectList* expressions = model_ ? ModelExpressionsOf(*model_) : nullptr;
    if (!expressions) return;
    std::vector<TKyObject*> choices;
    for (int k = 0; k < expressions->Count(); ++k) choices.push_back(expressions->Item(k));
    // ChooseModelExpression, when set, is used in place of the front end's chooser.
    TKyObject* chosen = ChooseModelExpression ? ChooseModelExpression(choices) : KyGridFrontEnd().ChooseObject(choices);
    const auto* expression = dynamic_cast<const TCustomExpressionObject*>(chosen);
    // The cast of a null choice is null as well, so this covers both a cancelled choice and an
    // object of another type.
    if (!expression) return;
    pending_[s] = UTF8ToWide(TrimCopy(expression->ObjectType()));  // a model expression's name
    FieldBoxes[s]->setCurrentIndex(-1);
    FieldBoxes[s]->setPlaceholderText(Q(pending_[s]));
    FieldBoxes[s]->setEnabled(false);
    return;
  }
  std::string name;
  if (!ChooseFieldVariableName(class_, KyAllFieldKinds, this, model_, false, name)) return;
  // The chooser gives a variable name; it is parsed to a type and location, and the row is set to
  // the caption with that address.
  const TKyParsedFieldVariable v = TKyObject::VariableNameToFieldType(class_, name);
  for (const auto& [caption, field] : fields_)
    if (v.Ok && field == TKyFieldAddress{v.FieldType, v.Location}) FieldBoxes[s]->setCurrentText(caption);
}

void TfrmExpression::btnNewClick() {
  if (!list_) return;
  // The list takes ownership of the new expression; the returned pointer is used only to select
  // it.
  TCustomExpression* added = list_->Add(std::make_unique<TCustomExpression>(class_.objectName()));
  ShowExpression(added);
}

void TfrmExpression::btnDeleteClick() {
  TCustomExpression* e = ChosenExpression();
  if (!list_ || !e) return;
  list_->Remove(e);
  // Rebuilds shown_, which still holds the removed pointer, and moves on to the first remaining
  // expression of the class.
  ShowExpression(nullptr);
}

// OK saves first, and when that fails the base class is not called, so the dialog stays open.
// Other results skip Save, but what New, Delete and Save have already changed in list_ stays.
void TfrmExpression::done(int result) {
  if (result == KyResultOK && !Save()) return;
  TRootDialogForm::done(result);
}

}  // namespace ky
