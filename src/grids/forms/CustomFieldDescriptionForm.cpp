// The custom field description dialog (see CustomFieldDescriptionForm.h).
#include "grids/forms/CustomFieldDescriptionForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "grids/CaptionAndSupplementalRules.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/CustomFieldDescriptionGrid.h"
#include "grids/forms/CaseGridForms.h"
#include "grids/forms/KyGridContainerForm.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/KyDataObject.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Prefix key under which the message texts of this dialog are looked up through GetMsgText.
constexpr std::string_view kUnit = "CustomFieldTypeDescriptionForm";

// An index outside the table of kinds gives an empty text instead of a read past its end, so
// callers may pass an index they have not checked. The name is converted with its explicit size
// and needs no terminator.
QString KindName(int index) {
  return index >= 0 && index < KyCustomFieldKindCount
             ? QString::fromUtf8(KyCustomFieldKinds[static_cast<std::size_t>(index)].Name.data(),
                                 static_cast<qsizetype>(KyCustomFieldKinds[static_cast<std::size_t>(index)].Name.size()))
             : QString();
}

// QTableWidget::item is null for a cell that was never given an item, as in rows that setRowCount
// has just added; such a cell counts as empty text.
QString CellText(const QTableWidget& table, int row, int col) {
  const QTableWidgetItem* item = table.item(row, col);
  return item ? item->text() : QString();
}

// Makes a fresh item for each write. The table takes ownership of it and deletes the item that
// stood there before, so no pointer to a cell's item may be kept across a call.
void SetCellText(QTableWidget& table, int row, int col, const QString& text, bool editable) {
  auto* item = new QTableWidgetItem(text);
  if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  table.setItem(row, col, item);
}

}  // namespace

// The presence of Classes alone decides the mode: an empty list still means insert mode, null
// means edit mode. The widgets are the same in both modes; the visibility and enabling set near
// the end choose between the combo boxes and the read-only edits.
TCustomFieldTypeDescriptionForm::TCustomFieldTypeDescriptionForm(QWidget* owner, const TKyClassList* classes,
                                                                 TCustomFieldTypeDescription* description)
    : TRootDialogForm(owner), insertMode_(classes != nullptr) {
  setWindowTitle(QStringLiteral("Custom Field Description"));
  if (classes) classes_ = *classes;
  // Sorted before the combo box is filled in the same order. From then on the row of the combo box
  // is also the index into classes_, which ChosenClass relies on; reordering one without the other
  // would pick the wrong type.
  std::sort(classes_.begin(), classes_.end(), [](const TKyObjectClass* a, const TKyObjectClass* b) {
    return a->objectName() < b->objectName();
  });
  auto* layout = new QVBoxLayout(this);
  auto* choice = new QFormLayout;
  objectClass_ = new QComboBox(this);
  objectClass_->setObjectName(QStringLiteral("cbKyObjectClass"));
  for (const TKyObjectClass* cls : classes_) objectClass_->addItem(QString::fromStdString(cls->objectName()));
  // Adding the first item to an empty combo box makes it current. The reset to -1 leaves the
  // choice open, so that Validate can tell that no object type was chosen.
  objectClass_->setCurrentIndex(-1);
  objectClassText_ = new QLineEdit(this);
  objectClassText_->setObjectName(QStringLiteral("edKyObjectClass"));
  objectClassText_->setReadOnly(true);
  find_ = new QPushButton(QStringLiteral("Find..."), this);
  auto* objectRow = new QHBoxLayout;
  objectRow->addWidget(objectClass_, 1);
  objectRow->addWidget(objectClassText_, 1);
  objectRow->addWidget(find_);
  choice->addRow(QStringLiteral("Object Name"), objectRow);
  fieldType_ = new QComboBox(this);
  fieldType_->setObjectName(QStringLiteral("cbSGFieldType"));
  // Items are added in table order, so the row is the index into KyCustomFieldKinds that
  // ChosenKind uses.
  for (int k = 0; k < KyCustomFieldKindCount; ++k) fieldType_->addItem(KindName(k));
  fieldType_->setCurrentIndex(0);
  fieldTypeText_ = new QLineEdit(this);
  fieldTypeText_->setObjectName(QStringLiteral("edSGFieldType"));
  fieldTypeText_->setReadOnly(true);
  auto* kindRow = new QHBoxLayout;
  kindRow->addWidget(fieldType_, 1);
  kindRow->addWidget(fieldTypeText_, 1);
  choice->addRow(QStringLiteral("Field Type"), kindRow);
  count_ = new QSpinBox(this);
  count_->setObjectName(QStringLiteral("seMaxNumberOf"));
  // The spin box clamps, so a count set from a description is held within 0 to 1000 as well.
  count_->setRange(0, 1000);
  choice->addRow(QStringLiteral("Number of Type"), count_);
  layout->addLayout(choice);
  captions_ = new QTableWidget(this);
  captions_->setObjectName(QStringLiteral("sgCaptions"));
  captions_->setColumnCount(2);
  captions_->setHorizontalHeaderLabels({QStringLiteral("Field Captions"), QStringLiteral("Header Captions")});
  captions_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  captions_->verticalHeader()->setMinimumWidth(80);
  captions_->verticalHeader()->setDefaultSectionSize(22);
  layout->addWidget(captions_, 1);
  note_ = new QLabel(
      QStringLiteral("Note:  Blank entries for Field and Header captions mean that the default values will be used."), this);
  note_->setObjectName(QStringLiteral("panExplainBlanks"));
  note_->setWordWrap(true);
  layout->addWidget(note_);
  auto* buttons = new QHBoxLayout;
  clear_ = new QPushButton(QStringLiteral("Clear Captions"), this);
  buttons->addWidget(clear_);
  buttons->addStretch(1);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // Insert mode chooses type and kind; edit mode shows them fixed in their place.
  objectClass_->setVisible(insertMode_);
  fieldType_->setVisible(insertMode_);
  objectClass_->setEnabled(insertMode_);
  fieldType_->setEnabled(insertMode_);
  objectClassText_->setVisible(!insertMode_);
  fieldTypeText_->setVisible(!insertMode_);
  find_->setVisible(insertMode_);
  setMinimumWidth(307);
  // Connected after the boxes were filled, so filling them raises no warning about an existing
  // description. The changes made later by LoadDescription are held back by loading_ instead.
  connect(objectClass_, &QComboBox::currentIndexChanged, this, [this] { ChoiceChanged(); });
  connect(fieldType_, &QComboBox::currentIndexChanged, this, [this] { ChoiceChanged(); });
  connect(count_, &QSpinBox::valueChanged, this, [this] {
    if (!loading_) LayOutTable();
  });
  connect(clear_, &QPushButton::clicked, this, [this] { ClearCaptions(); });
  connect(find_, &QPushButton::clicked, this, [this] { Find(); });
  // OK only checks and closes. Nothing is stored until the caller, after exec returns Accepted,
  // calls Save.
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (Validate()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  LoadDescription(description);
  CompleteCreation();
}

// In edit mode the answer comes from the description, since the hidden combo box holds no choice
// there; in insert mode it comes from the combo row. Null means that no type is chosen.
const TKyObjectClass* TCustomFieldTypeDescriptionForm::ChosenClass() const {
  if (!insertMode_) return description_ ? description_->ObjectType() : nullptr;
  const int index = objectClass_->currentIndex();
  return index >= 0 && index < static_cast<int>(classes_.size()) ? classes_[static_cast<std::size_t>(index)] : nullptr;
}

// Works like ChosenClass, with 0 as the answer for no kind. The value is the field type from the
// table of kinds, not the row of the combo box; LayOutTable turns it back into a row to get the
// name.
std::uint16_t TCustomFieldTypeDescriptionForm::ChosenKind() const {
  if (!insertMode_) return description_ ? description_->Kind() : 0;
  const int index = fieldType_->currentIndex();
  return index >= 0 && index < KyCustomFieldKindCount ? KyCustomFieldKinds[static_cast<std::size_t>(index)].FieldType : 0;
}

// Moves the controls to another description, or to the start values for null. The order matters:
// controls first under loading_, then the table's size, then its cells, because the cells can only
// be filled once the rows exist.
void TCustomFieldTypeDescriptionForm::LoadDescription(TCustomFieldTypeDescription* description) {
  // Setting the boxes and the spin box emits their change signals. With the flag on, those neither
  // look for an existing description nor lay out the table with half-set controls; one LayOutTable
  // follows when everything is in place.
  loading_ = true;
  description_ = description;
  readOnly_ = description && description->IsDefault();
  if (!description) {
    fieldType_->setCurrentIndex(0);
    count_->setValue(KyDefaultCustomFieldCount);
  } else {
    const QString type = description->ObjectType() ? QString::fromStdString(description->ObjectType()->objectName())
                                                    : QString();
    objectClassText_->setText(type);
    fieldTypeText_->setText(KindName(description->KindIndex()));
    // Reached when ChoiceChanged loads an existing description: the combo boxes are moved to its
    // pair. A type that is not in the list gives -1 from findText, hence no choice.
    if (insertMode_) {
      objectClass_->setCurrentIndex(objectClass_->findText(type));
      fieldType_->setCurrentIndex(description->KindIndex());
    }
    count_->setValue(description->Count());
  }
  loading_ = false;
  LayOutTable();
  const int rows = captions_->rowCount();
  // Fills by row up to the description's count; further rows get empty, editable cells. With a
  // count of 0 the table has one row, and since 0 < 0 is false that row stays empty. For a
  // read-only description every cell is blanked here.
  for (int row = 0; row < rows; ++row) {
    const bool filled = description && !readOnly_ && row < description->Count();
    SetCellText(*captions_, row, 0, filled ? QString::fromStdU16String(description->GetName(row)) : QString(), !readOnly_);
    SetCellText(*captions_, row, 1, filled ? QString::fromStdU16String(description->GetHeader(row)) : QString(),
                !readOnly_);
  }
  // The loop above has just emptied the cells of a read-only table, so a second pass puts the
  // captions back.
  if (readOnly_) LayOutTable();
}

// Follows the spin box: a count of 3 gives three rows labelled with the kind's name and 1 to 3, a
// count of 0 gives one unlabelled row in a disabled table. Lowering the count drops the cells of
// the removed rows, so raising it again shows empty rows there.
void TCustomFieldTypeDescriptionForm::LayOutTable() {
  const int number = count_->value();
  // One empty row stands for no fields.
  const int rows = number <= 0 ? 1 : number;
  captions_->setRowCount(rows);
  captions_->setEnabled(number > 0 && !readOnly_);
  const QString kind = KindName(KyCustomFieldKindIndex(ChosenKind()));
  QStringList labels;
  for (int k = 1; k <= rows; ++k) labels << (number > 0 ? kind + QStringLiteral(" ") + QString::number(k) : QString());
  captions_->setVerticalHeaderLabels(labels);
  if (readOnly_) {
    // The captions come from the description registered for the chosen pair; the loaded
    // description is the fallback when the lookup finds none.
    const TCustomFieldTypeDescription* shown =
        KyCustomFieldDescriptionList().FindTypeDescription(ChosenClass(), ChosenKind());
    if (!shown) shown = description_;
    for (int row = 0; row < number; ++row) {
      SetCellText(*captions_, row, 0, shown ? QString::fromStdU16String(shown->GetName(row)) : QString(), false);
      SetCellText(*captions_, row, 1, shown ? QString::fromStdU16String(shown->GetHeader(row)) : QString(), false);
    }
  }
  note_->setVisible(!readOnly_);
  // Clearing follows the table: it is off for a read-only description and for a count of 0.
  clear_->setEnabled(captions_->isEnabled());
}

// Runs on each change of the two combo boxes. Without an object type there is no pair to look up,
// and only the row labels are renewed for the new kind.
void TCustomFieldTypeDescriptionForm::ChoiceChanged() {
  if (loading_ || !insertMode_) return;
  TCustomFieldTypeDescription* existing =
      ChosenClass() ? KyCustomFieldDescriptionList().FindTypeDescription(ChosenClass(), ChosenKind()) : nullptr;
  // The description already loaded is excluded, so returning to its own pair gives no warning. A
  // built-in description of the pair is not loaded either; the dialog then just lays out the table
  // again.
  if (existing && existing != description_ && !existing->IsDefault()) {
    KyMessageDlg(GetMsgText(kUnit, "KYS_Msg_NoteAalreadyexistsforthisObjectNameandFieldTypeCha:1") +
                     u"CustomFieldDescription" +
                     GetMsgText(kUnit, "KYS_Msg_NoteAalreadyexistsforthisObjectNameandFieldTypeCha:2") +
                     GetMsgText(kUnit, "KYS_Msg_NoteAalreadyexistsforthisObjectNameandFieldTypeCha:3"),
                 KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
    // Makes the existing description the edited one, so Save writes into it. The boxes are set
    // under loading_, which keeps this from calling ChoiceChanged again.
    LoadDescription(existing);
    return;
  }
  LayOutTable();
}

// Only an explicit Yes clears; No is the preset answer. The number of fields stays as it is. The
// cells can be rewritten as editable because the button is enabled only while the table is, and a
// read-only table never is.
void TCustomFieldTypeDescriptionForm::ClearCaptions() {
  const int answer =
      KyMessageDlg(GetMsgText(kUnit, "KYS_Msg_Thiswillclearallcaptionsforthisobjectnameandfieldt:1") +
                       GetMsgText(kUnit, "KYS_Msg_Thiswillclearallcaptionsforthisobjectnameandfieldt:2"),
                   KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false);
  if (answer != KyResultYes) return;
  for (int row = 0; row < captions_->rowCount(); ++row)
    for (int col = 0; col < 2; ++col) SetCellText(*captions_, row, col, QString(), true);
}

// The checks run in order and stop at the first failure, with one warning for it. Edit mode skips
// the first two, since type and kind are fixed there.
bool TCustomFieldTypeDescriptionForm::Validate() {
  const auto warn = [](std::string_view key) {
    KyMessageDlg(GetMsgText(kUnit, key), KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
    return false;
  };
  if (insertMode_ && objectClass_->currentIndex() < 0) return warn("KYS_Msg_AnObjectNamehasnotbeenspecifiedPleasechooseoneorcl");
  if (insertMode_ && fieldType_->currentIndex() < 0) return warn("KYS_Msg_AFieldTypehasnotbeenspecifiedPleasechooseoneorclic");
  std::vector<std::pair<std::string, std::string>> rows;
  // Goes by the count and not by the table's rows, so the one empty row shown for a count of 0 is
  // not checked.
  for (int row = 0; row < count_->value(); ++row)
    rows.emplace_back(CellText(*captions_, row, 0).toStdString(), CellText(*captions_, row, 1).toStdString());
  if (KyDuplicateCaptionRow(rows)) return warn("KYS_Msg_DuplicateFieldCaptiontheStringhasbeenspecifiedFiel");
  return true;
}

// Call after the dialog was accepted. A loaded description is written in place; otherwise the one
// of the chosen pair is fetched or created. Null means that there was none to write to, and the
// table is then not read.
TCustomFieldTypeDescription* TCustomFieldTypeDescriptionForm::Save() {
  TCustomFieldTypeDescription* target =
      description_ ? description_ : KyCustomFieldDescriptionList().GetOrCreateTypeDescription(ChosenClass(), ChosenKind());
  if (!target) return nullptr;
  target->SetCount(count_->value());
  // The table is disabled for a built-in description and for a count of 0. In both cases only the
  // count is stored and the captions already held are not overwritten with the shown ones.
  if (captions_->isEnabled())
    for (int row = 0; row < count_->value(); ++row) {
      target->SetName(row, CellText(*captions_, row, 0).toStdU16String());
      target->SetHeader(row, CellText(*captions_, row, 1).toStdU16String());
    }
  return target;
}

// Offers the rows of the combo box by name. Setting the box to the chosen row emits the same
// signal as a direct choice, so an existing description is found and loaded through ChoiceChanged
// here too; cancelling changes nothing.
void TCustomFieldTypeDescriptionForm::Find() {
  QStringList names;
  for (int k = 0; k < objectClass_->count(); ++k) names << objectClass_->itemText(k);
  bool ok = false;
  const QString chosen = QInputDialog::getItem(this, QStringLiteral("Find"), QStringLiteral("Object Name"), names, 0, false, &ok);
  if (ok) objectClass_->setCurrentIndex(objectClass_->findText(chosen));
}

// Installs the dialog as the hook that edits or creates a description, and registers the display
// that shows the descriptions in a grid.
void RegisterCustomFieldDescriptionForms() {
  KyCustomFieldDescriptionDialogHook() = [](TKyGenericDataModel* model, TCustomFieldTypeDescription* description) {
    TKyClassList classes;
    if (model && !description) model->GetAuxObjectClasses(classes);
    // Without a description the list is passed even if it stayed empty for want of a model, which
    // selects insert mode. The hook answers true only if the dialog was accepted and Save found a
    // description to write.
    TCustomFieldTypeDescriptionForm dialog(KyMainWindow(), description ? nullptr : &classes, description);
    if (dialog.exec() != QDialog::Accepted) return false;
    return dialog.Save() != nullptr;
  };
  RegisterCaseInfoDisplay(71, "CustomFieldDescriptions", &TCustomFieldTypeDescription::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            return new TKyStringGridContainerForm(
                                static_cast<QWidget*>(owner), KyMakeGrid<TCustomFieldTypeDescriptionStringGrid>(model),
                                QString::fromStdU16String(GetBmcText("CustomFieldTypeDescriptionGrid",
                                                                     "KYS_BMC_CustomFieldTypeDescriptions")));
                          });
}

}  // namespace ky
