/*
 * Edits a filter or a sort order as a stack of condition rows, and can hand back a chosen device
 * in place of a filter. The dialog loads a TFilter by making one row per TCondition; on save each
 * row checks its input and writes a condition back. Within a row a change runs downward: the field
 * decides the operators, the operator the value kinds, the kind the contents of the value box.
 * filling_ and loadingNames_ silence the widgets' signals during refills, and one process-wide
 * switch for field comparisons is shared by the rows of all dialogs.
 */
#include "grids/forms/FilterDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "grids/forms/UniqueNameQuery.h"
#include "foundation/CaptionLookup.h"
#include "foundation/IntegerRangeList.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/filters/Condition.h"
#include "grids/expressions/ExpressionServices.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/expressions/ModelExpression.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModel.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"
#include "ui/forms/ChooseBaseObject.h"
#include "ui/forms/FieldChooser.h"
#include "ui/forms/MultChoice.h"
#include "ui/forms/QtText.h"
#include "ui/forms/ReturnKyObject.h"

namespace ky {

namespace {

constexpr const char* kFilterDialogFormSection = "frmFilter";
constexpr const char* kRowSection = "ConditionForm";
constexpr const char* kFilterMessages = "Filter";
constexpr const char* kRowMessages = "FilterCond";

const QString kChooseAField = QStringLiteral("Choose a Field");
const QString kChooseAFilter = QStringLiteral("Choose a Filter");
const QString kChooseAnExpression = QStringLiteral("Choose a Model Expression");

// Whether values may be fields or expressions as well as constants. It belongs to the process and
// not to a dialog, so a choice made in one dialog still holds when the next one opens.
// LoadCondition can turn it on too, when a stored condition needs it.
std::atomic<bool> gFieldComparisons{false};

QString FormText(const char* section, const char* key) { return Q(GetBmcText(section, key)); }

// The field list's entry of a condition on another filter: the caption of the box that
// chooses it (files keep the keyword KyUseAnotherFilterText).
QString AnotherFilterEntry() { return FormText(kRowSection, "KYS_BMC_CbUseAnotherFilter"); }

// Pieces ":1", ":2" ... of a message joined around the values.
std::u16string Pieces(const char* section, const std::string& key,
                      const std::vector<std::u16string>& values) {
  // With n values there are n + 1 pieces: one value gives piece 1, the value, piece 2. An empty
  // value therefore just joins its two neighbouring pieces, which some callers use for messages
  // stored in three pieces.
  std::u16string text;
  for (std::size_t i = 0; i <= values.size(); ++i) {
    text += GetMsgText(section, key + ":" + std::to_string(i + 1));
    if (i < values.size()) text += values[i];
  }
  return text;
}

void Notify(const std::u16string& text) {
  KyMessageDlg(text, KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
}

std::u16string W(const QString& text) { return text.toStdU16String(); }

// One pair of enclosing double quotes removed.
std::string Unquoted(std::string text) {
  // The length test keeps a lone quote as it is, since its first and last character are the same
  // one. Just one pair goes, so ""a"" becomes "a".
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

bool HasOuterBlank(const std::string& text) {
  return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

// Text shown in the value box for a stored constant. Range operators keep their operand as text
// even for number fields, so that case is tested before the numeric slots are read. Text with a
// blank at either end is shown in quotes, because ApplyToCondition trims the box and would
// otherwise lose the blank; Unquoted takes the quotes off again.
QString ConstantShown(const TCondition& c, int slot, std::uint16_t fieldKind) {
  if (fieldKind == KyFieldKindInteger) {
    if (KyOperatorIsRange(c.GetOperator())) return QString::fromStdString(c.GetText(slot));
    return QString::number(c.GetInteger(slot));
  }
  if (KyIsNumericFieldKind(fieldKind)) {
    if (KyOperatorIsRange(c.GetOperator())) return QString::fromStdString(c.GetText(slot));
    // Seven significant digits hide the error of widening a float: a stored 0.1 is 0.10000000149
    // as a double but shows as 0.1.
    return QString::number(static_cast<double>(c.GetSingle(slot)), 'g', 7);
  }
  const std::string& text = c.GetText(slot);
  return HasOuterBlank(text) ? QStringLiteral("\"%1\"").arg(QString::fromStdString(text))
                             : QString::fromStdString(text);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The condition row

bool TConditionForm::FieldComparisonsEnabled() { return gFieldComparisons.load(); }

// Builds the widgets, connects them, and only then fills the field list and loads an empty
// condition, which brings the row to its blank state for the mode. The row keeps a pointer to the
// dialog's column list and not a copy, so fields added to that list later are seen at the next
// refill.
TConditionForm::TConditionForm(TfrmFilter* owner, const TKyObjectClass* cls, int mode,
                               const std::vector<TKyFieldAddress>* columnFields,
                               TKyGenericDataModel* model)
    : QFrame(owner), owner_(owner), class_(cls), mode_(mode), columnFields_(columnFields),
      limited_(columnFields && !columnFields->empty()), model_(model) {
  setObjectName(QStringLiteral("ConditionForm"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  gbCondition = new QGroupBox(QStringLiteral("Condition 1"), this);
  outer->addWidget(gbCondition);
  auto* grid = new QVBoxLayout(gbCondition);

  auto* fieldLine = new QHBoxLayout;
  cbFieldType = new QComboBox(gbCondition);
  cbFieldType->setMinimumWidth(220);
  btnFind = new QPushButton(FormText(kRowSection, "KYS_BMC_BtnFind"), gbCondition);
  cbConditionType = new QComboBox(gbCondition);
  cbConditionType->setMinimumWidth(150);
  rbAscending = new QRadioButton(FormText(kRowSection, "KYS_BMC_RbAscending"), gbCondition);
  rbDescending = new QRadioButton(FormText(kRowSection, "KYS_BMC_RbDescending"), gbCondition);
  auto* direction = new QButtonGroup(this);
  direction->addButton(rbAscending);
  direction->addButton(rbDescending);
  rbAscending->setChecked(true);
  panUseABS = new QWidget(gbCondition);
  auto* absLine = new QHBoxLayout(panUseABS);
  absLine->setContentsMargins(0, 0, 0, 0);
  labSense = new QLabel(FormText(kRowSection, "KYS_BMC_LabSense"), panUseABS);
  cbUseABS = new QCheckBox(panUseABS);
  absLine->addWidget(labSense);
  absLine->addWidget(cbUseABS);
  btnDelete = new QPushButton(FormText(kRowSection, "KYS_BMC_BtnDeleteRow"), gbCondition);
  fieldLine->addWidget(cbFieldType, 2);
  fieldLine->addWidget(btnFind);
  fieldLine->addWidget(cbConditionType, 1);
  fieldLine->addWidget(rbAscending);
  fieldLine->addWidget(rbDescending);
  fieldLine->addWidget(panUseABS);
  fieldLine->addWidget(btnDelete);
  grid->addLayout(fieldLine);

  auto* valueLine = new QHBoxLayout;
  cbEditValue = new QComboBox(gbCondition);
  cbEditValue->setEditable(true);
  cbEditValue->setMinimumWidth(160);
  labAnd = new QLabel(FormText(kRowSection, "KYS_BMC_LabAnd"), gbCondition);
  cbOtherValue = new QComboBox(gbCondition);
  cbOtherValue->setEditable(true);
  cbOtherValue->setMinimumWidth(160);
  cbUseAnotherFilter = new QCheckBox(FormText(kRowSection, "KYS_BMC_CbUseAnotherFilter"), gbCondition);
  valueLine->addWidget(cbEditValue, 1);
  valueLine->addWidget(labAnd);
  valueLine->addWidget(cbOtherValue, 1);
  valueLine->addWidget(cbUseAnotherFilter);
  grid->addLayout(valueLine);

  panValueType = new QWidget(gbCondition);
  auto* kindLine = new QHBoxLayout(panValueType);
  kindLine->setContentsMargins(0, 0, 0, 0);
  cbValueType = new QComboBox(panValueType);
  btnFindValue = new QPushButton(FormText(kRowSection, "KYS_BMC_BtnFindValue"), panValueType);
  cbOtherValueType = new QComboBox(panValueType);
  btnFindOtherValue = new QPushButton(FormText(kRowSection, "KYS_BMC_BtnFindValue"), panValueType);
  tntlabFilterDisabled = new QLabel(FormText(kRowSection, "KYS_BMC_LabFilterDisabled"), panValueType);
  kindLine->addWidget(cbValueType);
  kindLine->addWidget(btnFindValue);
  kindLine->addWidget(cbOtherValueType);
  kindLine->addWidget(btnFindOtherValue);
  kindLine->addWidget(tntlabFilterDisabled);
  kindLine->addStretch(1);
  grid->addWidget(panValueType);
  tntlabFilterDisabled->hide();

  // Combo boxes signal on clear, addItems and setCurrentIndex as well as on user input. filling_
  // is set around such calls, and the code then calls the next step itself once the lists are
  // complete.
  connect(cbFieldType, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) FieldTypeChanged(true);
  });
  connect(cbConditionType, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) ConditionTypeChanged();
  });
  connect(cbValueType, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) ValueTypeChanged(0);
  });
  connect(cbOtherValueType, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) ValueTypeChanged(1);
  });
  // Without the filling_ test, clearing the box for a refill would store an empty text over the
  // value that is about to be shown again.
  connect(cbEditValue, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) RememberValue(0);
  });
  connect(cbOtherValue, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) RememberValue(1);
  });
  // Uses clicked and not toggled, so the setChecked call in FieldTypeChanged does not come back
  // here.
  connect(cbUseAnotherFilter, &QCheckBox::clicked, this, [this](bool on) { UseAnotherFilterClicked(on); });
  connect(btnFind, &QPushButton::clicked, this, [this] { FindField(); });
  connect(btnFindValue, &QPushButton::clicked, this, [this] { FindValue(0); });
  connect(btnFindOtherValue, &QPushButton::clicked, this, [this] { FindValue(1); });
  // The dialog is the timer's context object, so the call is dropped if the dialog goes first.
  // DeleteRow looks the pointer up in rows_ and ignores a row that has already been taken out.
  connect(btnDelete, &QPushButton::clicked, this, [this] {
    // Deleting the row from inside its own button's signal would free the sender.
    QTimer::singleShot(0, owner_, [owner = owner_, self = this] { owner->DeleteRow(self); });
  });
  for (QComboBox* box : {cbEditValue, cbOtherValue})
    if (box->lineEdit())
      connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this] { owner_->DefaultButtonFromRow(); });
  // The row is not yet in the dialog's list at this point, so row 0, if there is one, is another
  // row whose entries may be copied.
  FillFieldList();
  bool dummy1 = false;
  bool dummy2 = false;
  LoadCondition(nullptr, dummy1, dummy2);
}

// Builds the class's caption list at first use and keeps it until the row's class changes. Fields
// without a positive type are left out. The reference refers to the row's own cache, so its
// entries must not be held across a change of class.
const std::vector<TConditionForm::TFieldEntry>& TConditionForm::AllFields() const {
  if (allFieldsClass_ != class_) {
    allFields_.clear();
    allFieldsClass_ = class_;
    if (class_) {
      TKyFieldCaptionList list;
      KyFillFieldCaptionList(*class_, list, KyAllFieldKinds, true, model_);
      for (const TKyFieldCaptionItem& item : list)
        if (item.Field && item.Field->FieldType > 0)
          allFields_.push_back({Q(item.Caption), {item.Field->FieldType, item.Field->Location}});
    }
  }
  return allFields_;
}

// An empty string means that the class has no such field; callers test for that before they use
// the caption.
QString TConditionForm::CaptionOfField(TKyFieldAddress field) const {
  for (const TFieldEntry& e : AllFields())
    if (e.Field == field) return e.Caption;
  return {};
}

// Captions offered both as the condition's field and as a field value. When limited, column fields
// unknown to the current class give an empty caption and are skipped. A repeated caption appears
// once, and CurrentField later resolves it to the first field that carries it.
QStringList TConditionForm::ValueFieldCaptions() const {
  QStringList captions;
  if (limited_ && columnFields_) {
    for (const TKyFieldAddress& f : *columnFields_)
      if (const QString c = CaptionOfField(f); !c.isEmpty() && !captions.contains(c)) captions << c;
  } else {
    for (const TFieldEntry& e : AllFields())
      if (!captions.contains(e.Caption)) captions << e.Caption;
  }
  captions.sort(Qt::CaseInsensitive);
  return captions;
}

// Rebuilds the field list while keeping the row's choice. The text is taken before the clear, and
// SelectFieldText puts it back, adding it as an extra entry if the new list lacks it.
void TConditionForm::FillFieldList() {
  const QString current = cbFieldType->currentIndex() >= 0 ? cbFieldType->currentText() : lastFieldText_;
  QStringList captions;
  TConditionForm* first = owner_ && owner_->RowCount() > 0 ? owner_->Row(0) : nullptr;
  // A row with the same class and the same limit would get the same list, so it copies the first
  // row's entries. These include a caption that SelectFieldText appended to the first row.
  if (first && first != this && first->class_ == class_ && first->limited_ == limited_) {
    for (int i = 0; i < first->cbFieldType->count(); ++i) captions << first->cbFieldType->itemText(i);
  } else {
    captions = ValueFieldCaptions();
    if (mode_ == KyFilterDialogModeFilter && KyConditionsMayUseAnotherFilter())
      captions << AnotherFilterEntry();
  }
  filling_ = true;
  cbFieldType->clear();
  cbFieldType->addItems(captions);
  filling_ = false;
  SelectFieldText(current);
}

// The one path for choosing a field in code: it selects silently and then runs FieldTypeChanged
// once. Matching ignores case. An empty or unknown text leaves no entry selected, and the box
// shows its placeholder.
void TConditionForm::SelectFieldText(const QString& text) {
  filling_ = true;
  int index = text.isEmpty() ? -1 : cbFieldType->findText(text, Qt::MatchFixedString);
  // A limited list may lack the field of a loaded condition. If the class can resolve the caption,
  // it is appended, so the condition keeps its field while the limit stays on.
  if (index < 0 && !text.isEmpty() && class_ &&
      KyFieldTypeFromCaption(*class_, W(text), model_).FieldType > 0) {
    cbFieldType->addItem(text);
    index = cbFieldType->count() - 1;
  }
  cbFieldType->setCurrentIndex(index);
  cbFieldType->setPlaceholderText(kChooseAField);
  filling_ = false;
  // Reselecting the same caption after a refill counts as no change, which lets FieldTypeChanged
  // keep the operator. An empty text always counts as a change.
  FieldTypeChanged(text.compare(lastFieldText_, Qt::CaseInsensitive) != 0 || text.isEmpty());
}

bool TConditionForm::UsingAnotherFilter() const {
  if (cbFieldType->currentIndex() < 0) return false;
  // The entry, or the file keyword typed in its place.
  const QString text = cbFieldType->currentText().trimmed();
  return text.compare(AnotherFilterEntry(), Qt::CaseInsensitive) == 0 ||
         text.compare(QString::fromUtf8(KyUseAnotherFilterText.data(), static_cast<int>(KyUseAnotherFilterText.size())),
                      Qt::CaseInsensitive) == 0;
}

bool TConditionForm::HasField() const { return cbFieldType->currentIndex() >= 0; }

// Address of the chosen field, or nothing when no entry is selected, the row refers to another
// filter, or there is no class. Callers must handle the empty case before they read a field type.
std::optional<TKyFieldAddress> TConditionForm::CurrentField() const {
  if (!HasField() || UsingAnotherFilter() || !class_) return std::nullopt;
  // Captions may repeat among a class's fields: the first field of the caption is the row's.
  for (const TFieldEntry& e : AllFields())
    if (e.Caption.compare(cbFieldType->currentText(), Qt::CaseInsensitive) == 0) return e.Field;
  // Entries appended by SelectFieldText were accepted through this lookup and need not be in
  // AllFields, so they are resolved the same way here.
  const TKyFieldAddress field = KyFieldTypeFromCaption(*class_, W(cbFieldType->currentText()), model_);
  if (field.FieldType == 0) return std::nullopt;
  return field;
}

// Without a field, which includes a row on another filter, the kind is text. The operator list and
// the preferred operator then follow the text rules.
std::uint16_t TConditionForm::CurrentFieldKind() const {
  const std::optional<TKyFieldAddress> field = CurrentField();
  return field ? KyFieldCapRec(field->FieldType).Kind : KyFieldKindText;
}

bool TConditionForm::ExpressionAllowed() const {
  if (!CurrentField() || !KyIsNumericFieldKind(CurrentFieldKind()) || !model_) return false;
  const TCustomExpressionObjectList* expressions = ModelExpressionsOf(*model_);
  return expressions && expressions->Count() > 0;
}

// Finds the operator by its displayed text, so two operators with the same text would both read as
// the one with the lower number. An empty or unknown text gives KyOpEqual.
std::uint8_t TConditionForm::CurrentOperator() const {
  const QString text = cbConditionType->currentText();
  for (std::uint8_t op = 0; op < KyConditionOperatorCount; ++op) {
    const std::string_view shown = KyConditionOperatorDisplayText(op);
    if (text == QString::fromUtf8(shown.data(), static_cast<int>(shown.size()))) return op;
  }
  return KyOpEqual;
}

// First step of the row's cascade. It relabels the check box, which means absolute value for
// numeric fields and case sensitivity for others, rebuilds the operators that the field kind
// accepts and goes on to ConditionTypeChanged. fieldChanged says whether the old operator may be
// replaced even though the new list still has it. Sort rows have no operator or value, so they
// stop after the label.
void TConditionForm::FieldTypeChanged(bool fieldChanged) {
  const QString text = HasField() ? cbFieldType->currentText() : QString();
  const std::uint16_t kind = CurrentFieldKind();
  const bool numeric = CurrentField() && KyIsNumericFieldKind(kind);
  cbUseABS->setText(numeric ? FormText(kRowSection, "KYS_Cap_AbsoluteValue")
                            : FormText(kRowSection, "KYS_Cap_Case Sensitive"));
  cbUseABS->setToolTip(numeric ? FormText(kRowSection, "KYS_Hint_AbsoluteValue")
                               : FormText(kRowSection, "KYS_Hint_CaseSensitive"));
  labSense->setVisible(!numeric);
  if (mode_ == KyFilterDialogModeSort) {
    lastFieldText_ = text;
    return;
  }
  const bool another = UsingAnotherFilter();
  cbUseAnotherFilter->setChecked(another);
  panUseABS->setVisible(!another);
  const QString previousOp = cbConditionType->currentText();
  filling_ = true;
  cbConditionType->clear();
  for (std::uint8_t op = 0; op < KyConditionOperatorCount; ++op)
    if (KyConditionOperatorAccepted(op, kind, another)) {
      const std::string_view shown = KyConditionOperatorDisplayText(op);
      cbConditionType->addItem(QString::fromUtf8(shown.data(), static_cast<int>(shown.size())));
    }
  int opIndex = cbConditionType->findText(previousOp);
  // A new field gets a starting operator by kind: in range for integers, greater than for other
  // numbers, starts with for text. If that operator is not in the list, as can happen for a row on
  // another filter, findText gives -1 and max turns it into the first entry.
  if (fieldChanged || opIndex < 0 || !CurrentField()) {
    std::uint8_t preferred = KyOpEqual;
    if (kind == KyFieldKindInteger) preferred = KyOpInRange;
    else if (KyIsNumericFieldKind(kind)) preferred = KyOpGreaterThan;
    else preferred = KyOpStartsWith;
    const std::string_view shown = KyConditionOperatorDisplayText(preferred);
    opIndex = std::max(0, cbConditionType->findText(QString::fromUtf8(shown.data(), static_cast<int>(shown.size()))));
  }
  cbConditionType->setCurrentIndex(opIndex);
  filling_ = false;
  panValueType->setVisible(another || FieldComparisonsEnabled());
  lastFieldText_ = text;
  ConditionTypeChanged();
}

// Second step of the cascade: shows the second value for two-value operators, disables the value
// for operators that take none, and rebuilds both kind lists before it refills both value boxes.
// The boxes are filled last because FillValueBox reads the kind that was selected here.
void TConditionForm::ConditionTypeChanged() {
  if (mode_ == KyFilterDialogModeSort) return;
  const std::uint8_t op = CurrentOperator();
  const bool two = KyOperatorHasTwoValues(op);
  labAnd->setVisible(two);
  cbOtherValue->setVisible(two);
  cbOtherValueType->setVisible(two);
  btnFindOtherValue->setVisible(two);
  const bool none = KyOperatorHasNoValue(op);
  cbEditValue->setEnabled(!none);
  cbValueType->setEnabled(!none);
  btnFindValue->setEnabled(!none);
  filling_ = true;
  const bool another = UsingAnotherFilter();
  // These operators accept only typed text or a typed range, so Field is not offered for them.
  const bool textOnly = op == KyOpContains || op == KyOpStartsWith || KyOperatorIsRange(op) ||
                        op == KyOpNotContains || op == KyOpNotStartsWith;
  for (int slot = 0; slot < 2; ++slot) {
    QComboBox* box = slot == 0 ? cbValueType : cbOtherValueType;
    const QString previous = box->currentText();
    box->clear();
    box->addItem(QStringLiteral("Constant"));
    if (!another && FieldComparisonsEnabled()) {
      if (!textOnly) box->addItem(QStringLiteral("Field"));
      // An expression can stand only in the first slot, for a numeric field and when the model has
      // at least one expression.
      if (slot == 0 && ExpressionAllowed()) box->addItem(QStringLiteral("Expression"));
    }
    // Keeps the earlier kind if it is still offered. Otherwise findText gives -1 and the result is
    // entry 0, Constant: a row that was set to Field drops to Constant when its operator changes
    // to one that takes text only.
    box->setCurrentIndex(std::max(0, box->findText(previous)));
  }
  filling_ = false;
  FillValueBox(0);
  FillValueBox(1);
}

// Kind selected for a slot, or Constant while the kind panel is hidden and field comparisons are
// off. isVisibleTo asks whether the panel would show with its row, so the answer is also right
// before the dialog is on screen, when isVisible would be false.
std::uint8_t TConditionForm::ShownKind(int slot) const {
  const QComboBox* box = slot == 0 ? cbValueType : cbOtherValueType;
  if (!panValueType->isVisibleTo(const_cast<TConditionForm*>(this)) && !FieldComparisonsEnabled())
    return KyValueKindConstant;
  return KyValueKindFromName(box->currentText().toStdString());
}

// Last step of the cascade: turns the value box into a filter list, a field or expression list, or
// a free edit, and restores what was entered there before. Each slot remembers one text per kind:
// type 12 as a constant, switch to Field, then back, and 12 returns.
void TConditionForm::FillValueBox(int slot) {
  QComboBox* box = slot == 0 ? cbEditValue : cbOtherValue;
  filling_ = true;
  box->clear();
  if (slot == 0 && UsingAnotherFilter()) {
    box->setEditable(false);
    std::vector<std::string> names;
    if (class_) KyFilterList().GetFilterNames(class_, names, nullptr, true);
    for (const std::string& n : names) box->addItem(QString::fromStdString(n));
    box->setPlaceholderText(kChooseAFilter);
    // If no filter of this name exists any more, findText gives -1 and the placeholder asks for a
    // new choice. filterName_ itself is left as it was.
    box->setCurrentIndex(box->findText(filterName_, Qt::MatchFixedString));
    const TFilter* chosen = class_ ? KyFilterList().FindByName(class_, filterName_.toStdString()) : nullptr;
    tntlabFilterDisabled->setVisible(chosen && !chosen->GetEnabled());
  } else {
    const std::uint8_t kind = ShownKind(slot);
    const QString remembered = remembered_[static_cast<std::size_t>(slot)][kind];
    if (kind == KyValueKindField || kind == KyValueKindExpression) {
      box->setEditable(false);
      QStringList items;
      if (kind == KyValueKindField) {
        items = ValueFieldCaptions();
      } else if (model_) {
        if (const TCustomExpressionObjectList* list = ModelExpressionsOf(*model_))
          for (int i = 0; i < list->Count(); ++i) items << QString::fromStdString(list->Item(i)->ObjectType());
      }
      box->addItems(items);
      box->setPlaceholderText(kind == KyValueKindField ? kChooseAField : kChooseAnExpression);
      int index = box->findText(remembered, Qt::MatchFixedString);
      // As with the condition's own field, a remembered field outside the limited list is appended
      // if the class knows its caption. Without this the box would be empty and the value would be
      // lost on the next save.
      if (index < 0 && kind == KyValueKindField && !remembered.isEmpty() && class_ &&
          KyFieldTypeFromCaption(*class_, W(remembered), model_).FieldType > 0) {
        box->addItem(remembered);
        index = box->count() - 1;
      }
      box->setCurrentIndex(index);
    } else {
      box->setEditable(true);
      box->setEditText(remembered);
      if (box->lineEdit()) {
        // The line edit is destroyed when the box becomes a plain list and created anew when it
        // becomes editable, so the connection has to be made again here. If the box was editable
        // all along, the old connection is still there; removing it first keeps one Enter from
        // clicking the default button several times.
        disconnect(box->lineEdit(), &QLineEdit::returnPressed, nullptr, nullptr);
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this] { owner_->DefaultButtonFromRow(); });
      }
    }
    if (slot == 0) tntlabFilterDisabled->hide();
  }
  filling_ = false;
}

void TConditionForm::ValueTypeChanged(int slot) { FillValueBox(slot); }

// Stores the user's entry where FillValueBox will look for it. For field and expression lists a
// box without a selection stores an empty text, while a constant is stored exactly as typed. On a
// row that uses another filter the entry is the filter's name and goes to filterName_.
void TConditionForm::RememberValue(int slot) {
  QComboBox* box = slot == 0 ? cbEditValue : cbOtherValue;
  if (slot == 0 && UsingAnotherFilter()) {
    filterName_ = box->currentIndex() >= 0 ? box->currentText() : QString();
    const TFilter* chosen = class_ ? KyFilterList().FindByName(class_, filterName_.toStdString()) : nullptr;
    tntlabFilterDisabled->setVisible(chosen && !chosen->GetEnabled());
    return;
  }
  const std::uint8_t kind = ShownKind(slot);
  remembered_[static_cast<std::size_t>(slot)][kind] =
      kind == KyValueKindConstant || box->currentIndex() >= 0 ? box->currentText() : QString();
}

// The check box is a second way to pick or drop the special field entry. Clearing it leaves the
// row without a field, so ApplyToCondition will ask for one.
void TConditionForm::UseAnotherFilterClicked(bool on) {
  const QString another = AnotherFilterEntry();
  if (on) {
    SelectFieldText(another);
  } else if (UsingAnotherFilter()) {
    SelectFieldText(QString());
    filling_ = true;
    // SelectFieldText has just chosen the preferred operator for text; the row starts from the
    // first operator instead. The change is made silently, so ConditionTypeChanged has to be
    // called by hand.
    cbConditionType->setCurrentIndex(cbConditionType->count() > 0 ? 0 : -1);
    filling_ = false;
    ConditionTypeChanged();
  }
}

// Lets the user pick the field through the dialog's hook. Nothing changes if no hook is set, the
// choice is cancelled, or the field has no caption in AllFields.
void TConditionForm::FindField() {
  if (!class_ || !owner_->ChooseFieldHook) return;
  const std::optional<TKyFieldAddress> field = owner_->ChooseFieldHook(*class_);
  if (!field) return;
  const QString caption = CaptionOfField(*field);
  if (caption.isEmpty()) return;
  // A field outside the limited list lifts the limit for all rows. That refills this row's list
  // too, so the selection comes after it.
  if (cbFieldType->findText(caption, Qt::MatchFixedString) < 0) owner_->ShowAllFields();
  SelectFieldText(caption);
}

// The find button of a value slot serves three cases: a filter name for a row on another filter,
// the open list for an expression, and otherwise the field chooser, whose result also switches the
// slot to Field.
void TConditionForm::FindValue(int slot) {
  if (!class_) return;
  if (slot == 0 && UsingAnotherFilter()) {
    if (!owner_->ChooseFilterHook) return;
    if (const std::optional<std::string> name = owner_->ChooseFilterHook(*class_)) {
      filterName_ = QString::fromStdString(*name);
      FillValueBox(0);
    }
    return;
  }
  if (ShownKind(slot) == KyValueKindExpression) {
    // The model expressions are offered by the list itself.
    (slot == 0 ? cbEditValue : cbOtherValue)->showPopup();
    return;
  }
  if (!owner_->ChooseFieldHook) return;
  const std::optional<TKyFieldAddress> field = owner_->ChooseFieldHook(*class_);
  if (!field) return;
  const QString caption = CaptionOfField(*field);
  if (caption.isEmpty()) return;
  // While comparisons are off the kind list holds only Constant, so the switch must come before
  // Field is looked up below.
  if (!FieldComparisonsEnabled()) owner_->SetFieldComparisons(true);
  // Stored before the kind is switched, because selecting Field triggers a refill of the value box
  // from remembered_.
  remembered_[static_cast<std::size_t>(slot)][KyValueKindField] = caption;
  QComboBox* kinds = slot == 0 ? cbValueType : cbOtherValueType;
  const int fieldIndex = kinds->findText(QStringLiteral("Field"));
  if (fieldIndex >= 0) kinds->setCurrentIndex(fieldIndex);
  FillValueBox(slot);
  QComboBox* box = slot == 0 ? cbEditValue : cbOtherValue;
  if (box->findText(caption, Qt::MatchFixedString) < 0) {
    owner_->ShowAllFields();
    remembered_[static_cast<std::size_t>(slot)][KyValueKindField] = caption;
    FillValueBox(slot);
  }
}

// The limit takes effect only if the row was given a non-empty column list; otherwise the row goes
// on showing all fields.
void TConditionForm::SetLimitToColumns(bool on) {
  limited_ = on && columnFields_ && !columnFields_->empty();
  FillFieldList();
}

// Both the remembered text and the selection are cleared before the refill. FillFieldList carries
// the present text over, and a caption of the old class must not be matched against the fields of
// the new one.
void TConditionForm::SetObjectClass(const TKyObjectClass* cls) {
  if (cls == class_) return;
  class_ = cls;
  lastFieldText_.clear();
  filling_ = true;
  cbFieldType->setCurrentIndex(-1);
  filling_ = false;
  FillFieldList();
}

// Writes the shared switch and then rebuilds the kind lists. Turning it off takes Field and
// Expression away, so a slot that used them falls back to Constant; its field text stays in
// remembered_ and is there if the switch is turned on again.
void TConditionForm::SetFieldComparisons(bool on) {
  gFieldComparisons.store(on);
  if (mode_ == KyFilterDialogModeFilter) {
    panValueType->setVisible(UsingAnotherFilter() || on);
    ConditionTypeChanged();
  }
}

QString TConditionForm::RowCaption() const { return gbCondition->title(); }
void TConditionForm::SetRowCaption(const QString& caption) { gbCondition->setTitle(caption); }

// Shows a condition, or a blank row for null. The remembered texts are filled first, because
// selecting the field and operator refills the value boxes from them. The two flags report back to
// the dialog: enableFieldComparisons when this row had to turn the shared switch on, showAllFields
// when a field value could not be shown within the column limit.
void TConditionForm::LoadCondition(const TCondition* condition, bool& enableFieldComparisons,
                                   bool& showAllFields) {
  enableFieldComparisons = false;
  showAllFields = false;
  const bool sort = mode_ == KyFilterDialogModeSort;
  for (QWidget* w : {static_cast<QWidget*>(cbEditValue), static_cast<QWidget*>(cbOtherValue),
                     static_cast<QWidget*>(labAnd), static_cast<QWidget*>(cbConditionType),
                     static_cast<QWidget*>(cbUseAnotherFilter), panValueType})
    w->setVisible(!sort);
  rbAscending->setVisible(sort);
  rbDescending->setVisible(sort);
  for (auto& slot : remembered_) slot = {};
  filterName_.clear();
  gbCondition->setStyleSheet(QString());
  if (!condition) {
    cbUseABS->setChecked(false);
    rbAscending->setChecked(true);
    SelectFieldText(QString());
    return;
  }
  const std::uint8_t op = condition->GetOperator();
  const bool another = condition->UsesAnotherFilter();
  QString fieldText;
  if (another) {
    fieldText = AnotherFilterEntry();
    filterName_ = QString::fromStdString(condition->GetText(0));
    const TFilter* referenced = condition->ReferencedFilter();
    if (referenced && referenced->HasErrorDeep()) gbCondition->setStyleSheet(QStringLiteral("QGroupBox { background: yellow; }"));
  } else {
    fieldText = CaptionOfField({condition->GetFieldType(), condition->GetLocation()});
    const std::uint16_t fieldKind = KyFieldCapRec(condition->GetFieldType()).Kind;
    for (int slot = 0; slot < 2; ++slot) {
      // Slots that the operator does not use stay blank, even if the condition holds data for
      // them.
      if (KyOperatorHasNoValue(op) || (slot == 1 && !KyOperatorHasTwoValues(op))) continue;
      const std::uint8_t kind = condition->GetValueKind(slot);
      QString shown;
      if (kind == KyValueKindField) {
        // A field value is stored as the name of a variable but shown by its caption. If the name
        // does not resolve, the raw text is remembered. ApplyToCondition does the reverse
        // translation.
        const TKyParsedFieldVariable v = TKyObject::VariableNameToFieldType(*class_, TrimCopy(condition->GetText(slot)));
        shown = v.Ok ? CaptionOfField({v.FieldType, v.Location}) : QString();
        if (shown.isEmpty()) shown = QString::fromStdString(condition->GetText(slot));
      } else if (kind == KyValueKindExpression) {
        shown = QString::fromStdString(condition->GetText(slot));
      } else {
        shown = ConstantShown(*condition, slot, fieldKind);
      }
      remembered_[static_cast<std::size_t>(slot)][kind] = shown;
      // The switch has to be on before SelectFieldText below, or the kind lists would be built
      // with Constant alone and the stored kind could not be selected.
      if (kind != KyValueKindConstant && !FieldComparisonsEnabled()) {
        gFieldComparisons.store(true);
        enableFieldComparisons = true;
      }
    }
  }
  cbUseABS->setChecked(condition->GetAbsOrCase());
  rbAscending->setChecked(op != KyOpDescending);
  rbDescending->setChecked(op == KyOpDescending);
  // Runs the whole cascade and may choose the preferred operator for the field, so the stored
  // operator is put in afterwards.
  SelectFieldText(fieldText);
  if (sort) return;
  filling_ = true;
  const std::string_view opText = KyConditionOperatorDisplayText(op);
  const int opIndex = cbConditionType->findText(QString::fromUtf8(opText.data(), static_cast<int>(opText.size())));
  if (opIndex >= 0) cbConditionType->setCurrentIndex(opIndex);
  filling_ = false;
  ConditionTypeChanged();
  // The cascade leaves each slot at the kind it had before, or at Constant. The stored kind is now
  // selected and the value box filled once more from the text remembered under that kind.
  if (!another)
    for (int slot = 0; slot < 2; ++slot) {
      QComboBox* kinds = slot == 0 ? cbValueType : cbOtherValueType;
      const QString kindName = QString::fromUtf8(KyValueKindName(condition->GetValueKind(slot)).data());
      filling_ = true;
      const int k = kinds->findText(kindName);
      if (k >= 0) kinds->setCurrentIndex(k);
      filling_ = false;
      FillValueBox(slot);
      QComboBox* box = slot == 0 ? cbEditValue : cbOtherValue;
      const std::uint8_t kind = condition->GetValueKind(slot);
      if (kind == KyValueKindField && box->currentIndex() < 0 &&
          !remembered_[static_cast<std::size_t>(slot)][kind].isEmpty()) {
        showAllFields = true;
        // The limit is lifted just long enough to fill this box with all fields, then restored,
        // since the limit as a whole belongs to the dialog. AddRow sees showAllFields and calls
        // ShowAllFields, which changes all rows together.
        const bool wasLimited = limited_;
        limited_ = false;
        FillValueBox(slot);
        limited_ = wasLimited;
      }
    }
}

void TConditionForm::Warn(const std::u16string& text, QWidget* focus) {
  Notify(text);
  if (focus) focus->setFocus();
}

// Checks the row and writes it to the condition, creating one in the filter if the caller passes
// null. All input is gathered in local variables first, so a false return, which follows a message
// and a move of the focus, leaves filter and condition unchanged. True with a null condition means
// an unused sort row, which callers must allow for.
bool TConditionForm::ApplyToCondition(TFilter& filter, int number, TCondition*& condition) {
  const std::u16string caption = W(RowCaption());
  if (!HasField()) {
    // The sort dialog starts with three rows, and those left empty are simply not part of the
    // order.
    if (mode_ == KyFilterDialogModeSort) return true;
    Warn(GetMsgText(kRowMessages, "KYS_Msg_Afieldmustbechosenfor") + caption, cbFieldType);
    return false;
  }
  const bool another = UsingAnotherFilter();
  const std::optional<TKyFieldAddress> field = CurrentField();
  if (!another && !field) {
    Warn(GetMsgText(kRowMessages, "KYS_Msg_Afieldmustbechosenfor") + caption, cbFieldType);
    return false;
  }
  const TKyFieldAddress address = field.value_or(TKyFieldAddress{});
  const std::uint16_t fieldKind = another ? KyFieldKindText : KyFieldCapRec(address.FieldType).Kind;
  std::uint8_t op = KyOpEqual;
  std::array<std::string, 2> texts;
  std::array<float, 2> singles{{0.0F, 0.0F}};
  std::array<std::int32_t, 2> integers{{0, 0}};
  std::array<std::uint8_t, 2> kinds{{KyValueKindConstant, KyValueKindConstant}};
  if (mode_ == KyFilterDialogModeSort) {
    op = rbAscending->isChecked() ? KyOpAscending : KyOpDescending;
  } else {
    op = CurrentOperator();
    // A kind counts only if the user could see and change it. With the panel hidden, or the kind
    // box disabled because the operator takes no value, the slot is written as a constant.
    const bool kindsShown = panValueType->isVisibleTo(this) && !another;
    for (int slot = 0; slot < 2; ++slot)
      kinds[static_cast<std::size_t>(slot)] =
          kindsShown && (slot == 0 ? cbValueType : cbOtherValueType)->isEnabled() ? ShownKind(slot) : KyValueKindConstant;
    const std::array<QComboBox*, 2> boxes{{cbEditValue, cbOtherValue}};
    const bool two = KyOperatorHasTwoValues(op);
    const bool none = KyOperatorHasNoValue(op);
    if (another) {
      if (cbEditValue->currentIndex() < 0 || cbEditValue->currentText() == kChooseAFilter) {
        Warn(Pieces(kRowMessages, "KYS_Msg_ThestringforisnotavalidfilternamePleasespecifyafil", {caption, u""}), cbEditValue);
        return false;
      }
      texts[0] = cbEditValue->currentText().toStdString();
    } else if (KyIsTextFieldKind(fieldKind)) {
      for (int slot = 0; slot < (two ? 2 : 1); ++slot) {
        // Blanks at the ends are trimmed unless the user puts the text in quotes. The blank test
        // runs before the quotes come off, so two quotes alone pass it and give an empty text.
        std::string value = TrimCopy(boxes[static_cast<std::size_t>(slot)]->currentText().toStdString());
        if (value.empty() && !none) {
          Warn(Pieces(kRowMessages,
                      slot == 0 ? "KYS_Msg_ThestringforisblankPleasespecifyastring"
                                : "KYS_Msg_ThesecondstringforisblankPleasespecifyastring",
                      {caption}),
               boxes[static_cast<std::size_t>(slot)]);
          return false;
        }
        texts[static_cast<std::size_t>(slot)] = Unquoted(value);
      }
    } else if (KyOperatorIsRange(op)) {
      const std::string value = TrimCopy(cbEditValue->currentText().toStdString());
      // Only the form of the range is checked here. The condition keeps the text as typed, and its
      // numeric slots stay 0.
      if (!TIntegerRangeList::CreateFromText(value, false).Valid) {
        Warn(GetMsgText(kRowMessages, "KYS_Msg_Therangeofintegersspecifiedforisnotformattedcorrec:1") + caption +
                 GetMsgText(kRowMessages, "KYS_Msg_Therangeofintegersspecifiedforisnotformattedcorrec:2") + u"\n" +
                 GetMsgText(kRowMessages, "KYS_Msg_Therangeofintegersspecifiedforisnotformattedcorrec:3"),
             cbEditValue);
        return false;
      }
      texts[0] = value;
    } else if (!none) {
      for (int slot = 0; slot < (two ? 2 : 1); ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        const std::string value = TrimCopy(boxes[s]->currentText().toStdString());
        if (kinds[s] != KyValueKindConstant) {
          // A field or expression is named by text, so it must skip the number check below. Field
          // names are resolved further down.
          texts[s] = value;
          continue;
        }
        bool ok = false;
        const double parsed = DotOrLocaleStrToRealCheck(value, ok, 0.0);
        if (!ok || value.empty()) {
          Warn(Pieces(kRowMessages,
                      slot == 0 ? "KYS_Msg_Thevalueofisnotanumericstring" : "KYS_Msg_Thesecondvalueofisnotanumericstring",
                      {caption}),
               boxes[s]);
          return false;
        }
        // Integer fields round to the nearest whole number, and under the default rounding mode
        // ties go to the even one: 2.5 gives 2 and 3.5 gives 4. The single holds 24 significant
        // bits, so 16777217 becomes 16777216 there while the integer slot keeps it exact.
        singles[s] = static_cast<float>(fieldKind == KyFieldKindInteger ? std::nearbyint(parsed) : parsed);
        integers[s] = fieldKind == KyFieldKindInteger ? static_cast<std::int32_t>(std::nearbyint(parsed)) : 0;
      }
      // Operators with one value store it in both slots: greater than 5 is written with 5 and 5,
      // although the second box is hidden.
      if (!two) {
        texts[1] = texts[0];
        singles[1] = singles[0];
        integers[1] = integers[0];
      }
    }
    // Field values name a variable of the class; a caption is replaced by its variable name.
    if (!another && panValueType->isVisibleTo(this))
      for (int slot = 0; slot < (two ? 2 : 1); ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        if (kinds[s] != KyValueKindField) continue;
        // Text that already names a variable is kept. Otherwise it is compared with the captions,
        // ignoring case, and the first match supplies the variable name; no match is an input
        // error for that slot.
        const TKyParsedFieldVariable v = TKyObject::VariableNameToFieldType(*class_, texts[s]);
        if (v.Ok && v.FieldType > 0) continue;
        TKyFieldAddress byCaption;
        for (const TFieldEntry& e : AllFields())
          if (e.Caption.compare(QString::fromStdString(texts[s]), Qt::CaseInsensitive) == 0) {
            byCaption = e.Field;
            break;
          }
        if (byCaption.FieldType == 0) {
          Warn(Pieces(kRowMessages,
                      slot == 0 ? "KYS_Msg_ThestringforisnotavalidvariablenamePleasespecifyad"
                                : "KYS_Msg_ThesecondstringforisnotavalidvariablenamePleasespe",
                      {caption, u""}),
               boxes[s]);
          return false;
        }
        texts[s] = KyObjectFieldVariableName(byCaption.FieldType, byCaption.Location);
      }
  }
  // A condition on another filter has no field of its own: type and location are 0, and the first
  // text is the name of that filter.
  TCondition written(nullptr, number, op, another ? 0 : address.FieldType, another ? 0 : address.Location,
                     singles[0], singles[1], integers[0], integers[1], texts[0], texts[1], 0);
  written.SetUsesAnotherFilter(another);
  written.SetAbsOrCase(!another && cbUseABS->isChecked());
  written.SetValueKind(0, kinds[0]);
  written.SetValueKind(1, kinds[1]);
  // The filter owns the new condition; the caller only gets its address back.
  if (!condition) condition = filter.AddCondition(std::make_unique<TCondition>(nullptr, number));
  condition->Assign(written);
  condition->SetUsesAnotherFilter(another);
  condition->SetValueKind(0, kinds[0]);
  condition->SetValueKind(1, kinds[1]);
  return true;
}

// ---------------------------------------------------------------------------------------
// The filter dialog

TfrmFilter::TfrmFilter(QWidget* owner, TFilterList* list, const TKyObjectClass* cls, int mode,
                       int helpContext, TKyGenericDataModel* model,
                       std::vector<TKyFieldAddress> columnFields)
    : TRootDialogForm(owner), list_(list), primary_(cls), filterClass_(cls), mode_(mode), model_(model),
      columnFields_(std::move(columnFields)) {
  // Widgets are built first, then the signals are connected and the default hooks set. The first
  // SetFilterClass and LoadFilter come last because they use nearly all of these. With no list the
  // dialog edits a single unnamed filter, and the panel with names and save buttons stays hidden.
  setObjectName(QStringLiteral("frmFilter"));
  setProperty("helpContext", helpContext);
  const QString typeName = cls ? QString::fromStdU16String(cls->objectNamePretty()) : QString();
  setWindowTitle(FormText(kFilterDialogFormSection, mode == KyFilterDialogModeSort ? "KYS_Cap_SortOrderFor" : "KYS_Cap_AdvancedFiltersFor") +
                 typeName);
  auto* layout = new QVBoxLayout(this);

  panFilterNames = new QWidget(this);
  auto* names = new QHBoxLayout(panFilterNames);
  names->setContentsMargins(0, 0, 0, 0);
  names->addWidget(new QLabel(FormText(kFilterDialogFormSection, "KYS_BMC_LabFilterName"), panFilterNames));
  cbFilterName = new QComboBox(panFilterNames);
  cbFilterName->setMinimumWidth(240);
  panNoFilters = new QLabel(FormText(kFilterDialogFormSection, "KYS_BMC_PanNoFilters"), panFilterNames);
  panNoFilters->setFrameShape(QFrame::Panel);
  btnSaveFilter = new QPushButton(FormText(kFilterDialogFormSection, "KYS_BMC_BtnSaveFilter"), panFilterNames);
  btnSaveAsFilter = new QPushButton(FormText(kFilterDialogFormSection, "KYS_BMC_BtnSaveAsFilter"), panFilterNames);
  btnRenameFilter = new QPushButton(FormText(kFilterDialogFormSection, "KYS_BMC_BtnRenameFilter"), panFilterNames);
  btnDeleteFilter = new QPushButton(FormText(kFilterDialogFormSection, "KYS_BMC_BtnDeleteFilter"), panFilterNames);
  names->addWidget(cbFilterName, 1);
  names->addWidget(panNoFilters, 1);
  for (QPushButton* b : {btnSaveFilter, btnSaveAsFilter, btnRenameFilter, btnDeleteFilter}) names->addWidget(b);
  layout->addWidget(panFilterNames);

  panSecondaryFilters = new QWidget(this);
  auto* secondary = new QHBoxLayout(panSecondaryFilters);
  secondary->setContentsMargins(0, 0, 0, 0);
  tntpanFilterBy = new QWidget(panSecondaryFilters);
  auto* filterBy = new QHBoxLayout(tntpanFilterBy);
  filterBy->setContentsMargins(0, 0, 0, 0);
  filterBy->addWidget(new QLabel(FormText(kFilterDialogFormSection, "KYS_BMC_LabFilterBy"), tntpanFilterBy));
  tntcbFilterBy = new QComboBox(tntpanFilterBy);
  tntcbFilterBy->addItem(FormText(kFilterDialogFormSection, "KYS_BMC_FilterByAdvanced"));
  tntcbFilterBy->addItem(FormText(kFilterDialogFormSection, "KYS_BMC_FilterByDevice"));
  filterBy->addWidget(tntcbFilterBy);
  secondary->addWidget(tntpanFilterBy);
  secondary->addWidget(new QLabel(FormText(kFilterDialogFormSection, "KYS_BMC_LabSelectFilterType"), panSecondaryFilters));
  cbPrimaryOrSecondaryFilter = new QComboBox(panSecondaryFilters);
  memoExplainSecondary = new QPlainTextEdit(panSecondaryFilters);
  memoExplainSecondary->setReadOnly(true);
  memoExplainSecondary->setMaximumHeight(48);
  secondary->addWidget(cbPrimaryOrSecondaryFilter);
  secondary->addWidget(memoExplainSecondary, 1);
  layout->addWidget(panSecondaryFilters);

  panFilterTypeAndPreFilter = new QWidget(this);
  auto* logicLine = new QHBoxLayout(panFilterTypeAndPreFilter);
  logicLine->setContentsMargins(0, 0, 0, 0);
  radgroupFilterType = new QGroupBox(FormText(kFilterDialogFormSection, "KYS_BMC_RadgroupFilterType"), panFilterTypeAndPreFilter);
  auto* logicButtons = new QHBoxLayout(radgroupFilterType);
  auto* logicGroup = new QButtonGroup(this);
  // The position here is the logic value itself: ChosenLogic returns the index of the checked
  // button and LoadFilter uses the stored logic as an index. The order must therefore match the
  // KyFilterLogic constants.
  const char* logicKeys[] = {"KYS_BMC_LogicAND", "KYS_BMC_LogicOR", "KYS_BMC_LogicNAND", "KYS_BMC_LogicNOR"};
  for (std::size_t i = 0; i < 4; ++i) {
    rbLogic[i] = new QRadioButton(FormText(kFilterDialogFormSection, logicKeys[i]), radgroupFilterType);
    logicGroup->addButton(rbLogic[i], static_cast<int>(i));
    logicButtons->addWidget(rbLogic[i]);
  }
  auto* flags = new QVBoxLayout;
  cbPreFilter = new QCheckBox(FormText(kFilterDialogFormSection, "KYS_BMC_CbPreFilter"), panFilterTypeAndPreFilter);
  cbEnabledFilter = new QCheckBox(FormText(kFilterDialogFormSection, "KYS_BMC_CbEnabledFilter"), panFilterTypeAndPreFilter);
  flags->addWidget(cbPreFilter);
  flags->addWidget(cbEnabledFilter);
  logicLine->addWidget(radgroupFilterType);
  logicLine->addLayout(flags);
  layout->addWidget(panFilterTypeAndPreFilter);

  panLimitFields = new QWidget(this);
  auto* limit = new QHBoxLayout(panLimitFields);
  limit->setContentsMargins(0, 0, 0, 0);
  rbLimitToColumns = new QRadioButton(FormText(kFilterDialogFormSection, "KYS_BMC_RbLimitToColumns"), panLimitFields);
  rbShowAllFields = new QRadioButton(FormText(kFilterDialogFormSection, "KYS_BMC_RbShowAllFields"), panLimitFields);
  limit->addWidget(rbLimitToColumns);
  limit->addWidget(rbShowAllFields);
  limit->addStretch(1);
  layout->addWidget(panLimitFields);
  rbLimitToColumns->setChecked(!columnFields_.empty());
  rbShowAllFields->setChecked(columnFields_.empty());

  // Stays empty until LayOutFilterBy first switches to device mode and creates the chooser in it.
  panChooser = new QWidget(this);
  panChooser->hide();
  layout->addWidget(panChooser, 1);

  scbMiddleScroll = new QScrollArea(this);
  scbMiddleScroll->setWidgetResizable(true);
  auto* host = new QWidget(scbMiddleScroll);
  rowsLayout_ = new QVBoxLayout(host);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  // The stretch at the end pushes the rows to the top. AddRow inserts before it, so it has to
  // remain the last item.
  rowsLayout_->addStretch(1);
  scbMiddleScroll->setWidget(host);
  layout->addWidget(scbMiddleScroll, 1);

  auto* bottom = new QHBoxLayout;
  btnAdd = new QPushButton(FormText(kFilterDialogFormSection, "KYS_BMC_BtnAdd"), this);
  btnDelete = new QPushButton(FormText(kFilterDialogFormSection, "KYS_BMC_BtnDelete"), this);
  cbAllowFilterConditionVariables = new QCheckBox(FormText(kFilterDialogFormSection, "KYS_BMC_CbAllowFilterConditionVariables"), this);
  bottom->addWidget(btnAdd);
  bottom->addWidget(btnDelete);
  bottom->addWidget(cbAllowFilterConditionVariables);
  bottom->addStretch(1);
  layout->addLayout(bottom);

  panCircularError = new QFrame(this);
  panCircularError->setAutoFillBackground(true);
  panCircularError->setStyleSheet(QStringLiteral("QFrame { background: yellow; }"));
  auto* error = new QVBoxLayout(panCircularError);
  labCR1 = new QLabel(FormText(kFilterDialogFormSection, "KYS_Cap_ErrorCircularReference") + QStringLiteral("\"") +
                          AnotherFilterEntry() + QStringLiteral("\""),
                      panCircularError);
  labCR2 = new QLabel(panCircularError);
  labCR2->setWordWrap(true);
  error->addWidget(labCR1);
  error->addWidget(labCR2);
  layout->addWidget(panCircularError);
  panCircularError->hide();

  auto* buttons = new QHBoxLayout;
  btnFilter = new QPushButton(FormText(kFilterDialogFormSection, mode == KyFilterDialogModeSort ? "KYS_Cap_Sort" : "KYS_BMC_BtnFilter"), this);
  btnFilter->setDefault(true);
  btnRemove = new QPushButton(FormText(kFilterDialogFormSection, "KYS_BMC_BtnRemove"), this);
  btnCancel = new QPushButton(FormText(kFilterDialogFormSection, "KYS_BMC_BtnCancel"), this);
  btnHelp = new QPushButton(FormText(kFilterDialogFormSection, "KYS_BMC_BtnHelp"), this);
  buttons->addStretch(1);
  for (QPushButton* b : {btnFilter, btnRemove, btnCancel, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);

  if (mode == KyFilterDialogModeSort) {
    panFilterTypeAndPreFilter->hide();
    btnRemove->hide();
    cbAllowFilterConditionVariables->hide();
  }
  panFilterNames->setVisible(list_ != nullptr);
  cbAllowFilterConditionVariables->setChecked(TConditionForm::FieldComparisonsEnabled());

  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnFilter, &QPushButton::clicked, this, [this] { btnFilterClick(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSaveFilter, &QPushButton::clicked, this, [this] { btnSaveFilterClick(); });
  connect(btnSaveAsFilter, &QPushButton::clicked, this, [this] { btnSaveAsFilterClick(); });
  connect(btnRenameFilter, &QPushButton::clicked, this, [this] { btnRenameFilterClick(); });
  connect(btnDeleteFilter, &QPushButton::clicked, this, [this] { btnDeleteFilterClick(); });
  // Choosing a name loads that filter and discards the rows on show. loadingNames_ keeps refills
  // of the list from doing so.
  connect(cbFilterName, &QComboBox::currentIndexChanged, this, [this] {
    if (!loadingNames_) NameChanged();
  });
  connect(rbLimitToColumns, &QRadioButton::clicked, this, [this] {
    for (TConditionForm* row : rows_) row->SetLimitToColumns(true);
  });
  connect(rbShowAllFields, &QRadioButton::clicked, this, [this] { ShowAllFields(); });
  connect(cbAllowFilterConditionVariables, &QCheckBox::clicked, this, [this](bool on) { SetFieldComparisons(on); });
  connect(cbPrimaryOrSecondaryFilter, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0 || loadingNames_) return;
    // Entry 0 is the primary class and the related classes follow, so entry 3 is related_[2]. The
    // combo box and related_ must keep the same order.
    SetFilterClass(index == 0 ? primary_ : related_[static_cast<std::size_t>(index - 1)]);
  });
  for (QRadioButton* b : rbLogic) connect(b, &QRadioButton::clicked, this, [this] { UpdateRowState(); });
  connect(tntcbFilterBy, &QComboBox::currentIndexChanged, this, [this] { LayOutFilterBy(); });

  // The questions to the user are held in members and called through them. This one returns the
  // chosen condition numbers as text, or nothing if the user cancels.
  AskConditionsToDelete = [this](int count) -> std::optional<std::string> {
    TAdvancedFilterDeleteForm form(this);
    form.setWindowTitle(FormText(kFilterDialogFormSection, "KYS_BMC_DeleteConditions"));
    form.BuildConditionCheckBoxes(count, QString());
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return form.GetCheckedConditions();
  };
  // The chooser answers with a variable name, which is turned into a field address here. A
  // cancelled choice and a name that does not resolve both give nothing.
  ChooseFieldHook = [this, model](const TKyObjectClass& c) -> std::optional<TKyFieldAddress> {
    std::string name;
    if (!ChooseFieldVariableName(c, KyAllFieldKinds, this, model, false, name)) return std::nullopt;
    const TKyParsedFieldVariable v = TKyObject::VariableNameToFieldType(c, name);
    if (!v.Ok) return std::nullopt;
    return TKyFieldAddress{v.FieldType, v.Location};
  };
  ChooseFilterHook = [this](const TKyObjectClass& c) -> std::optional<std::string> {
    std::vector<std::string> filterNames;
    KyFilterList().GetFilterNames(&c, filterNames, nullptr, true);
    std::vector<TKyChooserItem> items;
    for (const std::string& n : filterNames) items.push_back({UTF8ToWide(n), nullptr});
    std::unique_ptr<TfrmBaseReturnStringExternallyManageLists> chooser(
        TfrmBaseReturnStringExternallyManageLists::New(this, items));
    if (chooser->exec() != QDialog::Accepted) return std::nullopt;
    const std::string chosen = chooser->GetSelectedText();
    if (chosen.empty()) return std::nullopt;
    return chosen;
  };

  // given_ and names_ hold plain pointers to filters owned elsewhere. The listener drops a filter
  // from both when the list deletes it, and removes the combo box entry at the same index so that
  // the two stay parallel. No name is selected afterwards.
  if (list_)
    listenerId_ = list_->AddDeletionListener([this](const TFilter& deleted) {
      if (given_ == &deleted) given_ = nullptr;
      for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == &deleted) {
          loadingNames_ = true;
          names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(i));
          cbFilterName->removeItem(static_cast<int>(i));
          cbFilterName->setCurrentIndex(-1);
          loadingNames_ = false;
          break;
        }
    });

  SetFilterClass(primary_);
  LoadFilter(nullptr);
  resize(760, 460);
  CompleteCreation();
}

// The listener captures this dialog, so it must not outlive it in the list.
TfrmFilter::~TfrmFilter() {
  if (list_ && listenerId_) list_->RemoveDeletionListener(listenerId_);
}

// Starts over for another class: the title, related classes and saved names are renewed, and the
// rows are replaced by blank ones. Unsaved input is lost.
void TfrmFilter::SetPrimaryClass(const TKyObjectClass* cls) {
  primary_ = cls;
  const QString typeName = cls ? QString::fromStdU16String(cls->objectNamePretty()) : QString();
  setWindowTitle(FormText(kFilterDialogFormSection, mode_ == KyFilterDialogModeSort ? "KYS_Cap_SortOrderFor" : "KYS_Cap_AdvancedFiltersFor") +
                 typeName);
  SetFilterClass(cls);
  LoadFilter(nullptr);
}

// For a form that embeds this one and has its own buttons. LayOutFilterBy later looks at the
// hidden filter button to know that the name panel must stay hidden too.
void TfrmFilter::HideOwnButtons() {
  for (QWidget* w : {static_cast<QWidget*>(btnFilter), static_cast<QWidget*>(btnRemove),
                     static_cast<QWidget*>(btnCancel), static_cast<QWidget*>(btnHelp), panFilterNames})
    w->hide();
  // The embedding form reads the rows: no device filter.
  HideFilterBy();
}

// The columns belong to the primary class, so for a related class there is no limit. Null means
// just that, and otherwise the pointer is to the dialog's own list.
const std::vector<TKyFieldAddress>* TfrmFilter::RowColumnFields() const {
  return columnFields_.empty() || filterClass_ != primary_ ? nullptr : &columnFields_;
}

// Makes cls the class whose fields and filters are offered. The related classes are worked out
// again only when cls is the primary class in filter mode; a related class keeps the present list,
// of which it is an entry. The saved names are refilled at the end, which clears the chosen name,
// so callers select one again afterwards.
void TfrmFilter::SetFilterClass(const TKyObjectClass* cls) {
  if (mode_ == KyFilterDialogModeFilter && cls == primary_) {
    related_.clear();
    if (primary_) primary_->AddRelatedObjects(related_);
    // The primary class already has the first entry, so it must not appear a second time among the
    // related ones.
    related_.erase(std::remove(related_.begin(), related_.end(), primary_), related_.end());
    std::sort(related_.begin(), related_.end(), [](const TKyObjectClass* a, const TKyObjectClass* b) {
      return a->objectNamePretty() < b->objectNamePretty();
    });
    // The first addItem on an empty combo box selects it, which would call this method again
    // through the signal.
    loadingNames_ = true;
    cbPrimaryOrSecondaryFilter->clear();
    if (primary_) cbPrimaryOrSecondaryFilter->addItem(Q(primary_->objectNamePretty()));
    for (const TKyObjectClass* r : related_) cbPrimaryOrSecondaryFilter->addItem(Q(r->objectNamePretty()));
    cbPrimaryOrSecondaryFilter->setCurrentIndex(0);
    loadingNames_ = false;
  }
  panSecondaryFilters->setVisible(mode_ == KyFilterDialogModeFilter && !related_.empty());
  filterClass_ = cls;
  panLimitFields->setVisible(!columnFields_.empty() && cls == primary_);
  ExplainFilterClass();
  if (deviceChooser_ && cls) deviceChooser_->ChangeObjectClass(model_, cls);
  // A row drops its chosen field when its class really changes. The limit is set after the class,
  // since it depends on whether the new class is the primary one.
  for (TConditionForm* row : rows_) {
    row->SetObjectClass(cls);
    row->SetLimitToColumns(RowColumnFields() && rbLimitToColumns->isChecked());
  }
  FillNames();
}

void TfrmFilter::ExplainFilterClass() {
  const TKyObjectClass* cls = filterClass_;
  if (cls == primary_ || !primary_ || !cls) {
    memoExplainSecondary->setPlainText(QString());
    return;
  }
  memoExplainSecondary->setPlainText(Q(DeviceMode() ? primary_->DescribeDeviceFilterLink(*cls)
                                                    : primary_->DescribeAdvancedFilterLink(*cls)));
}

// Tells whether the user is choosing a device. It is false in sort mode and once the choice has
// been hidden, whatever the combo box holds.
bool TfrmFilter::DeviceMode() const {
  return !filterByHidden_ && mode_ == KyFilterDialogModeFilter && tntcbFilterBy->currentIndex() == 1;
}

// Requests for device mode are turned into advanced mode where no device can be chosen. Setting a
// combo box to the index it already has sends no signal, so the layout is refreshed directly in
// that case.
void TfrmFilter::SetDeviceMode(bool on) {
  if (filterByHidden_ || mode_ != KyFilterDialogModeFilter) on = false;
  if (tntcbFilterBy->currentIndex() == (on ? 1 : 0)) {
    LayOutFilterBy();
    return;
  }
  tntcbFilterBy->setCurrentIndex(on ? 1 : 0);  // lays the dialog out
}

void TfrmFilter::HideFilterBy() {
  // Set before SetDeviceMode, which reads it, so the call below can only end in advanced mode.
  filterByHidden_ = true;
  tntpanFilterBy->hide();
  SetDeviceMode(false);
}

// Filter By Device shows only the object chooser (with the class choice and the buttons);
// Advanced the condition rows and their settings.
void TfrmFilter::LayOutFilterBy() {
  const bool device = DeviceMode();
  // The chooser is created at the first switch to device mode and then kept. Code elsewhere must
  // therefore test the pointer, as SetFilterClass does.
  if (device && !deviceChooser_) {
    deviceChooser_ = new TfrmReturnKyObject(panChooser, model_, filterClass_);
    deviceChooser_->EmbedInPanel(panChooser);
    deviceChooser_->Initialize();
    // The dialog itself is the filter: the chooser offers no filter of its own.
    if (deviceChooser_->panFilter) deviceChooser_->panFilter->hide();
  }
  panChooser->setVisible(device);
  // The constructor hides two of these widgets in sort mode. The condition repeats that rule, or a
  // layout pass would bring them back.
  for (QWidget* w : {static_cast<QWidget*>(panFilterTypeAndPreFilter), static_cast<QWidget*>(scbMiddleScroll),
                     static_cast<QWidget*>(btnAdd), static_cast<QWidget*>(btnDelete),
                     static_cast<QWidget*>(cbAllowFilterConditionVariables)})
    w->setVisible(!device && !(mode_ == KyFilterDialogModeSort && (w == panFilterTypeAndPreFilter ||
                                                                   w == cbAllowFilterConditionVariables)));
  panFilterNames->setVisible(!device && list_ != nullptr && btnFilter->isVisibleTo(this));
  panLimitFields->setVisible(!device && !columnFields_.empty() && filterClass_ == primary_);
  if (device) panCircularError->hide();
  ExplainFilterClass();
  // Resizes only on a real switch between the two modes, so other calls leave the size that the
  // user gave the window.
  if (device == shownAsDevice_) return;
  shownAsDevice_ = device;
  if (device)
    resize(600, 400 + (panSecondaryFilters->isVisibleTo(this) ? panSecondaryFilters->sizeHint().height() : 0) +
                    btnFilter->sizeHint().height() + 24);
  else
    resize(760, 460);
}

// Fills names_ and the combo box from one call, so that an index means the same filter in both.
// The selection is cleared without loading anything; callers follow with SelectName or LoadFilter.
void TfrmFilter::FillNames() {
  names_.clear();
  loadingNames_ = true;
  cbFilterName->clear();
  if (list_ && filterClass_) {
    std::vector<std::string> texts;
    list_->GetFilterNames(filterClass_, texts, &names_, false);
    for (const std::string& t : texts) cbFilterName->addItem(QString::fromStdString(t));
  }
  cbFilterName->setCurrentIndex(-1);
  loadingNames_ = false;
  const bool none = names_.empty();
  panNoFilters->setVisible(list_ && none);
  cbFilterName->setVisible(!none);
}

// Selects a name without loading its filter. A filter that is not in names_, or null, clears the
// selection and disables renaming and deleting.
void TfrmFilter::SelectName(const TFilter* filter) {
  loadingNames_ = true;
  const auto it = std::find(names_.begin(), names_.end(), filter);
  cbFilterName->setCurrentIndex(it == names_.end() ? -1 : static_cast<int>(it - names_.begin()));
  loadingNames_ = false;
  btnRenameFilter->setEnabled(ChosenFilter() != nullptr);
  btnDeleteFilter->setEnabled(ChosenFilter() != nullptr);
}

// Null means that no saved filter is selected. The buttons treat that as a new, unnamed filter or
// do nothing.
TFilter* TfrmFilter::ChosenFilter() const {
  const int index = cbFilterName->currentIndex();
  return index >= 0 && index < static_cast<int>(names_.size()) ? names_[static_cast<std::size_t>(index)] : nullptr;
}

void TfrmFilter::NameChanged() { LoadFilter(ChosenFilter()); }

// Can run while one of the rows is still sending a signal: Enter in a value box clicks the filter
// button, which saves and reloads. The rows are therefore hidden now and deleted later from the
// event loop.
void TfrmFilter::ClearRows() {
  for (TConditionForm* row : rows_) {
    rowsLayout_->removeWidget(row);
    row->hide();
    row->deleteLater();
  }
  rows_.clear();
}

// A sort order starts with three rows and a filter with one. Loading a sort order of two
// conditions adds one blank row.
void TfrmFilter::AddMinimumRows() {
  const int minimum = mode_ == KyFilterDialogModeSort ? 3 : 1;
  while (RowCount() < minimum) AddRow(nullptr);
}

void TfrmFilter::ShowError(const TFilter* filter) {
  const bool error = filter && filter->InError();
  panCircularError->setVisible(error);
  labCR2->setText(error ? Q(filter->ErrorText()) : QString());
}

// Shows a filter, a device or, for null, a blank filter. loadMode 1 asks for device mode, though
// for null only if the panel with that choice is visible; 0 asks for the advanced rows. With 2 the
// item decides: a device opens the chooser, while a filter or null opens the rows. The old rows
// are always discarded.
void TfrmFilter::LoadFilter(TKyObject* item, int loadMode) {
  panCircularError->hide();
  auto* filter = dynamic_cast<TFilter*>(item);
  given_ = item;
  ClearRows();
  if (filter) SetDeviceMode(loadMode == 1);
  if (item && !filter) {
    // A device: its class becomes the filter class and the chooser selects it.
    SetDeviceMode(loadMode >= 1);
    const TKyObjectClass* cls = &item->Class();
    const auto it = std::find(related_.begin(), related_.end(), cls);
    if (cls != filterClass_ && (cls == primary_ || it != related_.end())) {
      loadingNames_ = true;
      // The entry is the position in related_ plus one, because the primary class comes first.
      cbPrimaryOrSecondaryFilter->setCurrentIndex(it == related_.end() ? 0 : static_cast<int>(it - related_.begin()) + 1);
      loadingNames_ = false;
      SetFilterClass(cls);
    }
    if (deviceChooser_) deviceChooser_->SelectObject(item);
  } else if (!filter) {
    SetDeviceMode(loadMode == 1 && panSecondaryFilters->isVisibleTo(this));
  }
  if (filter) {
    const TKyObjectClass* cls = filter->GetObjectClass();
    if (cls && cls != filterClass_) {
      const auto it = std::find(related_.begin(), related_.end(), cls);
      loadingNames_ = true;
      cbPrimaryOrSecondaryFilter->setCurrentIndex(it == related_.end() ? 0 : static_cast<int>(it - related_.begin()) + 1);
      loadingNames_ = false;
      SetFilterClass(it == related_.end() ? primary_ : cls);
    }
    // Fields that the filter uses but the columns lack join the column list, so limited rows can
    // offer them. This must happen before the rows are made, and the additions stay for later
    // filters.
    if (!columnFields_.empty())
      for (int i = 0; i < filter->ConditionCount(); ++i) {
        const TCondition* c = filter->Condition(i);
        const TKyFieldAddress f{c->GetFieldType(), c->GetLocation()};
        if (f.FieldType > 0 && std::find(columnFields_.begin(), columnFields_.end(), f) == columnFields_.end())
          columnFields_.push_back(f);
      }
    if (list_) {
      // A filter added since the last fill is not in names_ yet and could not be selected.
      if (std::find(names_.begin(), names_.end(), filter) == names_.end()) FillNames();
      SelectName(filter);
    }
    for (int i = 0; i < filter->ConditionCount(); ++i) AddRow(filter->Condition(i));
    cbPreFilter->setChecked(filter->GetPreFilter());
    cbEnabledFilter->setChecked(filter->GetEnabled());
    // A logic value beyond the four buttons would index past the array, so it leaves the present
    // button checked.
    if (filter->GetLogic() < 4) rbLogic[filter->GetLogic()]->setChecked(true);
    ShowError(filter);
  } else {
    cbPreFilter->setChecked(defaultPreFilter_);
    cbEnabledFilter->setChecked(true);
    rbLogic[0]->setChecked(true);
    if (list_) SelectName(nullptr);
    btnRenameFilter->setEnabled(false);
    btnDeleteFilter->setEnabled(false);
    if (filterClass_ != primary_) {
      loadingNames_ = true;
      cbPrimaryOrSecondaryFilter->setCurrentIndex(0);
      loadingNames_ = false;
      SetFilterClass(primary_);
    }
  }
  AddMinimumRows();
  panNoFilters->setVisible(list_ && names_.empty());
  cbFilterName->setVisible(!names_.empty());
  cbPreFilter->setEnabled(filterClass_ && filterClass_->UsesAreaZoneFilter());
  UpdateRowState();
}

// Adds a row for a condition, or a blank one for null. A negative maxRows_ means no limit; at the
// limit the user is told and no row is added.
void TfrmFilter::AddRow(const TCondition* condition) {
  if (maxRows_ >= 0 && RowCount() >= maxRows_) {
    Notify(Pieces(kFilterMessages, "KYS_Msg_MaxNumberOfConditions", {UTF8ToWide(std::to_string(maxRows_))}));
    return;
  }
  const bool limited = RowColumnFields() && rbLimitToColumns->isChecked();
  auto* row = new TConditionForm(this, filterClass_, mode_, limited ? &columnFields_ : nullptr, model_);
  // Entered in the list after construction but before loading: LoadCondition may report that all
  // fields are needed, and ShowAllFields must then reach this row as well.
  rows_.push_back(row);
  // The last layout item is the stretch, so the row goes just before it.
  rowsLayout_->insertWidget(rowsLayout_->count() - 1, row);
  bool enable = false;
  bool showAll = false;
  row->LoadCondition(condition, enable, showAll);
  // Only the check box has to follow, as the row has already turned the shared switch on.
  // setChecked sends no clicked signal, so the other rows are not rebuilt.
  if (enable) cbAllowFilterConditionVariables->setChecked(true);
  if (showAll) ShowAllFields();
  RenumberRows();
  UpdateRowState();
}

void TfrmFilter::RenumberRows() {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    QString caption = FormText(kFilterDialogFormSection, "KYS_Cap_Condition") + QString::number(i + 1);
    if (mode_ == KyFilterDialogModeSort)
      caption = FormText(kFilterDialogFormSection, i == 0 ? "KYS_Cap_SortBy" : "KYS_Cap_ThenBy") + caption + QStringLiteral(")");
    rows_[i]->SetRowCaption(caption);
  }
}

// With fewer than two rows AND and OR mean the same, so the choice is disabled. With NAND or NOR
// it stays enabled, since these negate even a single condition and the user must be able to switch
// back.
void TfrmFilter::UpdateRowState() {
  const std::uint8_t logic = ChosenLogic();
  radgroupFilterType->setEnabled(mode_ == KyFilterDialogModeFilter &&
                                 !(logic <= KyFilterLogicOR && RowCount() < 2));
  btnDelete->setEnabled(RowCount() > 1);
  btnAdd->setEnabled(maxRows_ < 0 || RowCount() < maxRows_);
  if (RowCount() > 4) scbMiddleScroll->setMinimumWidth(rows_.front()->sizeHint().width() + 20);
}

// Removes one row and renumbers the rest. Unless quiet is set, the last remaining row is kept and
// the user is told why. A pointer that is not in rows_ is ignored. The widget is deleted later,
// from the event loop.
void TfrmFilter::DeleteRow(TConditionForm* row, bool quiet) {
  const auto it = std::find(rows_.begin(), rows_.end(), row);
  if (it == rows_.end()) return;
  if (!quiet) {
    if (rows_.empty()) {
      Notify(GetMsgText(kFilterMessages, "KYS_Msg_NoConditionsToDelete"));
      return;
    }
    if (rows_.size() == 1) {
      Notify(GetMsgText(kFilterMessages, "KYS_Msg_MustHaveAtLeastCondition"));
      return;
    }
  }
  rows_.erase(it);
  rowsLayout_->removeWidget(row);
  row->hide();
  row->deleteLater();
  RenumberRows();
  UpdateRowState();
}

void TfrmFilter::btnAddClick() {
  AddRow(nullptr);
  if (RowCount() > 4) scbMiddleScroll->verticalScrollBar()->setValue(scbMiddleScroll->verticalScrollBar()->maximum());
}

// Asks which conditions to delete and asks again while the answer is not a valid list of numbers.
// A cancelled or empty answer ends it.
void TfrmFilter::btnDeleteClick() {
  if (rows_.empty()) {
    Notify(GetMsgText(kFilterMessages, "KYS_Msg_NoConditionsToDelete"));
    return;
  }
  for (;;) {
    const std::optional<std::string> answer = AskConditionsToDelete(RowCount());
    if (!answer || answer->empty()) return;
    const TIntegerRangeList numbers = TIntegerRangeList::CreateFromText(*answer, true);
    if (!numbers.Valid) continue;
    // Goes from the highest number down, so that a deletion does not shift the rows still to come:
    // for 1 and 3, row 3 goes first and row 1 keeps its index. If all three of three are ticked, 3
    // and 2 go and DeleteRow refuses the last.
    for (int number = RowCount(); number >= 1; --number)
      if (numbers.IndexOfValue(number) >= 0) DeleteRow(rows_[static_cast<std::size_t>(number - 1)]);
    return;
  }
}

// Returns 255 when no button is checked, which is above KyFilterLogicNOR and so fails the test in
// Validate.
std::uint8_t TfrmFilter::ChosenLogic() const {
  for (std::size_t i = 0; i < rbLogic.size(); ++i)
    if (rbLogic[i]->isChecked()) return static_cast<std::uint8_t>(i);
  return 255;
}

// Checks the input without changing any filter. The result is also kept in lastValidation_,
// because CanClose runs after the save and has to know whether it got past this point. It is false
// from the start, so an early return counts as failed.
bool TfrmFilter::Validate() {
  lastValidation_ = false;
  if (DeviceMode()) {
    lastValidation_ = true;
    return true;
  }
  if (rows_.empty()) {
    Notify(GetMsgText(kFilterMessages, "KYS_Msg_NoConditionsSpecified"));
    return false;
  }
  if (mode_ == KyFilterDialogModeFilter && ChosenLogic() > KyFilterLogicNOR) {
    Notify(GetMsgText(kFilterMessages, "KYS_Msg_NoLogicalComparison"));
    return false;
  }
  // The rows write into a filter that is thrown away, so the check uses the same code as the save.
  // It stops at the first row that fails, and the user sees one message at a time.
  TFilter scratch(filterClass_, "");
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    TCondition* condition = nullptr;
    if (!rows_[i]->ApplyToCondition(scratch, static_cast<int>(i) + 1, condition)) return false;
  }
  lastValidation_ = true;
  return true;
}

// Writes rows and settings to the filter. The conditions are first collected in a temporary
// filter, so if a row fails the target keeps its old content. The name is not changed here.
bool TfrmFilter::WriteFilter(TFilter& filter) {
  TFilter written(filterClass_, filter.GetName());
  int number = 0;
  for (TConditionForm* row : rows_) {
    // The number advances only when the row made a condition. In a sort order where rows 1 and 3
    // are filled, these become conditions 1 and 2.
    TCondition* condition = nullptr;
    if (!row->ApplyToCondition(written, number + 1, condition)) return false;
    if (condition) ++number;
  }
  filter.ClearConditions();
  filter.SetObjectClass(filterClass_);
  filter.SetPreFilter(cbPreFilter->isChecked());
  filter.SetEnabled(cbEnabledFilter->isChecked());
  if (mode_ == KyFilterDialogModeFilter) filter.SetLogic(ChosenLogic() <= KyFilterLogicNOR ? ChosenLogic() : KyFilterLogicAND);
  // The temporary filter owns its conditions and dies at the end of the method, so the target gets
  // copies of its own.
  for (int i = 0; i < written.ConditionCount(); ++i) {
    auto copy = std::make_unique<TCondition>(nullptr, written.Condition(i)->GetNumber());
    copy->Assign(*written.Condition(i));
    filter.AddCondition(std::move(copy));
  }
  if (list_) list_->CheckAll();
  return true;
}

// Compares names without regard to case or outer blanks, so " wells " clashes with "WELLS". Only
// filters listed for the current class are looked at. except lets a filter keep its own name when
// it is renamed.
bool TfrmFilter::NameTaken(const std::string& name, const TFilter* except) const {
  const std::string key = AsciiUpperText(TrimCopy(name));
  for (const TFilter* f : names_)
    if (f != except && AsciiUpperText(TrimCopy(f->GetName())) == key) return true;
  return false;
}

// Overwrites the selected filter, or asks for a name if none is selected. Reloading afterwards
// shows the stored state, including an error found in the filter.
void TfrmFilter::btnSaveFilterClick() {
  TFilter* chosen = ChosenFilter();
  if (!chosen) {
    btnSaveAsFilterClick();
    return;
  }
  if (!Validate()) return;
  WriteFilter(*chosen);
  LoadFilter(chosen);
}

// Input is checked before the name is asked for, so nobody names a filter that cannot be saved.
// The last callback returns true to reject a name that is taken, after telling the user.
void TfrmFilter::btnSaveAsFilterClick() {
  if (!list_ || !Validate()) return;
  const std::optional<std::string> name = AskForUniqueName(
      GetMsgText(kFilterMessages, "KYS_Msg_SaveFilterAs"), GetMsgText(kFilterMessages, "KYS_Msg_EnterNameNewFilter"), {},
      [] { Notify(GetMsgText(kFilterMessages, "KYS_Msg_NoNameSpecifiedNoSaved")); },
      [this](const std::string& n) {
        if (!NameTaken(n, nullptr)) return false;
        Notify(GetMsgText(kFilterMessages, "KYS_Msg_FilterAlreadyExistsWithName") + UTF8ToWide(n) +
               GetMsgText(kFilterMessages, "KYS_Msg_PleaseChooseAnotherName"));
        return true;
      });
  if (!name) return;
  auto filter = std::make_unique<TFilter>(filterClass_, *name);
  if (!WriteFilter(*filter)) return;
  // The list takes ownership, and from here on only the returned pointer is used. The names are
  // refilled before loading so that the new filter can be selected.
  TFilter* added = list_->Add(std::move(filter));
  list_->CheckAll();
  FillNames();
  LoadFilter(added);
}

// Also saves the rows on show, which is why they must pass Validate first. Entering the old name
// again is no clash, but it ends the action without renaming or saving.
void TfrmFilter::btnRenameFilterClick() {
  TFilter* chosen = ChosenFilter();
  if (!list_ || !chosen || !Validate()) return;
  const std::optional<std::string> name = AskForUniqueName(
      GetMsgText(kFilterMessages, "KYS_Msg_RenameTheFilter"), GetMsgText(kFilterMessages, "KYS_Msg_EnterNewNameFilter"),
      chosen->GetName(), [] { Notify(GetMsgText(kFilterMessages, "KYS_Msg_NoNameSpecifiedNoRenamed")); },
      [this, chosen](const std::string& n) {
        if (n == chosen->GetName() || !NameTaken(n, chosen)) return false;
        Notify(Pieces(kFilterMessages, "KYS_Msg_FilterAlreadyExistsWithName", {UTF8ToWide(n)}));
        return true;
      });
  if (!name || *name == chosen->GetName()) return;
  // Filters and model conditions that use the filter follow the new name, so that they
  // do not lose it.
  const std::string oldName = chosen->GetName();
  // A TKyDataModel is asked to update the references because it covers model conditions too; for
  // other models, or none, only the filters in the list are updated. The old name was copied
  // before this, as the references are found by it.
  chosen->SetName(*name);
  if (auto* dataModel = dynamic_cast<TKyDataModel*>(model_))
    dataModel->RenameFilterReferences(oldName, *name);
  else
    list_->RenameFilterReferences(oldName, *name);
  WriteFilter(*chosen);
  FillNames();
  LoadFilter(chosen);
}

void TfrmFilter::btnDeleteFilterClick() {
  TFilter* chosen = ChosenFilter();
  if (!list_ || !chosen) return;
  if (KyMessageDlg(Pieces(kFilterMessages, "KYS_Msg_SureWantToRemoveFilter", {UTF8ToWide(chosen->GetName())}),
                   KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes)
    return;
  // chosen must not be used after this call. The deletion listener has removed it from names_ and
  // given_, and a blank filter is loaded in its place.
  list_->RemoveFilter(chosen);
  FillNames();
  LoadFilter(nullptr);
}

// With a list, the filter is saved under a name before the dialog closes. If the user cancels the
// name or a row fails, done still runs, but CanClose refuses and the dialog stays open.
void TfrmFilter::btnFilterClick() {
  if (list_ && !DeviceMode()) btnSaveFilterClick();
  done(KyResultOK);
}

void TfrmFilter::btnRemoveClick() { done(KyResultNo); }

// Only OK is held back; cancel and remove always close. Without a list the rows are checked here.
// With one, a saved filter must be selected, its input must have passed the last check, and it
// must not be in error.
bool TfrmFilter::CanClose(int result) {
  if (result != KyResultOK || DeviceMode()) return true;
  if (!list_) return Validate();
  const TFilter* chosen = ChosenFilter();
  return chosen && lastValidation_ && !chosen->InError();
}

// Qt's own accept passes QDialog::Accepted, which is mapped to KyResultOK so that it meets the
// same test as the filter button.
void TfrmFilter::done(int result) {
  if (result == QDialog::Accepted) result = KyResultOK;
  if (!CanClose(result)) return;
  TRootDialogForm::done(result);
}

void TfrmFilter::DefaultButtonFromRow() { btnFilter->click(); }

// Setting the button in code sends no clicked signal, so the rows are updated here and this method
// is not called again.
void TfrmFilter::ShowAllFields() {
  rbShowAllFields->setChecked(true);
  for (TConditionForm* row : rows_) row->SetLimitToColumns(false);
}

void TfrmFilter::SetFieldComparisons(bool on) {
  cbAllowFilterConditionVariables->setChecked(on);
  for (TConditionForm* row : rows_) row->SetFieldComparisons(on);
  // Otherwise each row stores the switch itself. Without rows nobody would, and rows made later
  // would start from the old value.
  if (rows_.empty()) gFieldComparisons.store(on);
}

// Turns the closed dialog into an answer and is meant to be called once after exec, since it may
// write, create or delete a filter. With a list, the answer is the selected filter and the list
// still owns it. Null after KyResultNo means that the filter is removed.
TKyObject* TfrmFilter::GetResult() {
  TKyObject* answer = nullptr;
  if (result() == KyResultNo) {
    // Without a list there is no other keeper of the filter, so removing it deletes the one that
    // was passed in. For a device the cast gives null, and deleting null does nothing. The caller
    // must not use its old pointer afterwards.
    if (!list_) delete dynamic_cast<TFilter*>(given_);
    given_ = nullptr;
  } else if (DeviceMode()) {
    answer = deviceChooser_ ? deviceChooser_->GetSelectedObject() : nullptr;
  } else if (list_) {
    answer = ChosenFilter();
  } else {
    auto* filter = dynamic_cast<TFilter*>(given_);
    // Writes into the filter that was passed in, or into a new one if there was none or a device
    // was given. No list keeps the new filter, so it passes to the caller.
    if (!filter) filter = new TFilter(filterClass_, "");
    WriteFilter(*filter);
    answer = filter;
  }
  if (list_) list_->CheckAll();
  return answer;
}

// Three outcomes: nothing when the user cancels and the present choice stands, a null pointer when
// the filter is removed, and otherwise the chosen filter or device.
std::optional<TKyObject*> KyShowFilterDialog(QWidget* owner, const TKyObjectClass& cls, TKyObject* present,
                                             TKyGenericDataModel* model, int mode) {
  TfrmFilter dialog(owner, &KyFilterList(), &cls, mode, 2007, model);
  dialog.LoadFilter(present, 2);
  const int result = dialog.exec();
  if (result != KyResultOK && result != KyResultNo) return std::nullopt;
  return dialog.GetResult();
}

}  // namespace ky
