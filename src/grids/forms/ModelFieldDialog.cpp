/*
 * Builds and runs two modal choosers that pair a radio group of object classes with an embedded
 * object chooser. In both, the radio buttons and the class list run in parallel, so a button's
 * index is the index of its class, and picking a type also switches the chooser to that class. The
 * field dialog goes on to refill its combo box from a list of captions and field addresses, and
 * the result is read back by caption. Its number settings and last element type live in one object
 * shared by the whole run and are written as soon as they change, so Cancel does not restore them.
 * Pressing OK there passes through a check that can keep the dialog open.
 */
#include "grids/forms/ModelFieldDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyObject.h"
#include "ui/MessageSink.h"
#include "ui/forms/FieldChooser.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

constexpr const char* kModelFieldDialogFormSection = "frmModelField";
// A bit set with one bit per field kind: bits 0, 1 and 4, which makes 1 + 2 + 16 = 19. The combo
// box and the Find button must use the same set, since Find can only select a field that the combo
// box already holds.
constexpr TKyFieldKindSet kModelFieldDialogNumericKinds = (1U << 0) | (1U << 1) | (1U << 4);

QString ModelFieldDialogFormText(const char* key) { return Q(GetBmcText(kModelFieldDialogFormSection, key)); }

// A radio group of the classes' pretty names; the clicks call Choose with the index.
QGroupBox* TypeGroup(QWidget* owner, const QString& title, const TKyClassList& classes,
                     std::vector<QRadioButton*>& buttons, const std::function<void(int)>& choose) {
  auto* group = new QGroupBox(title, owner);
  auto* layout = new QVBoxLayout(group);
  // The button group makes the radio buttons exclusive. It is a child of the group box, so it goes
  // away together with the buttons it manages.
  auto* exclusive = new QButtonGroup(group);
  for (std::size_t i = 0; i < classes.size(); ++i) {
    auto* button = new QRadioButton(Q(classes[i]->objectNamePretty()), group);
    exclusive->addButton(button);
    layout->addWidget(button);
    // Buttons are appended in class order. ElementClass, ChooseElementType and ChooseType rely on
    // button i standing for class i.
    buttons.push_back(button);
    // The lambda copies the callback because the reference parameter is gone once this function
    // returns. The clicked signal comes from the user and not from setChecked, so the callback may
    // check the button itself without being called again.
    QObject::connect(button, &QRadioButton::clicked, group, [choose, i] { choose(static_cast<int>(i)); });
  }
  layout->addStretch(1);
  return group;
}

}  // namespace

TKyModelFieldSettings& KyModelFieldSettings() {
  // Created on the first call and kept until the program ends. Callers get a reference, so an
  // assignment through it is seen by the next dialog that opens.
  static TKyModelFieldSettings settings;
  return settings;
}

TfrmModelField::TfrmModelField(QWidget* owner, TKyGenericDataModel* model, const TKyObjectChooserFactory& chooser,
                               TKyClassList elementClasses, bool showRemove, bool showDigits, bool numericOnly)
    : TRootDialogForm(owner), model_(model), classes_(std::move(elementClasses)), numericOnly_(numericOnly) {
  setObjectName(QStringLiteral("frmModelField"));
  setWindowTitle(ModelFieldDialogFormText("KYS_Cap_ModelField"));
  auto* layout = new QVBoxLayout(this);
  auto* middle = new QHBoxLayout;
  rgElementType = TypeGroup(this, ModelFieldDialogFormText("KYS_BMC_RgElementType"), classes_, ElementTypeButtons,
                            [this](int i) { ChooseElementType(i); });
  middle->addWidget(rgElementType);
  auto* chooserPanel = new QFrame(this);
  chooserPanel->setMinimumSize(320, 240);
  // From here on the class list is read from classes_, as the parameter was moved into it. With an
  // empty list the chooser still needs a class to start with and gets the base class TKyObject.
  const TKyObjectClass* first = classes_.empty() ? &TKyObject::StaticClass() : classes_.front();
  // The factory may be empty; the plain object chooser is used then. Either one has this dialog as
  // its owner.
  Chooser = chooser ? chooser(this, model, first) : new TfrmReturnKyObject(this, model, first);
  Chooser->EmbedInPanel(chooserPanel);
  Chooser->Initialize();
  middle->addWidget(chooserPanel, 1);
  layout->addLayout(middle, 1);

  auto* fieldLine = new QHBoxLayout;
  cbField = new QComboBox(this);
  cbField->setPlaceholderText(QStringLiteral("Choose a Field"));
  cbField->setMinimumWidth(260);
  btnFind = new QPushButton(ModelFieldDialogFormText("KYS_BMC_BtnFind"), this);
  fieldLine->addWidget(cbField, 1);
  fieldLine->addWidget(btnFind);
  layout->addLayout(fieldLine);

  TKyModelFieldSettings& remembered = KyModelFieldSettings();
  panDigits = new QWidget(this);
  auto* digits = new QFormLayout(panDigits);
  TotalDigits = new QSpinBox(panDigits);
  TotalDigits->setRange(1, 99);
  // The initial values are set before the signals are connected further down, so filling the boxes
  // does not write back into the remembered settings.
  TotalDigits->setValue(remembered.TotalDigits);
  DecimalPlaces = new QSpinBox(panDigits);
  DecimalPlaces->setRange(0, 99);
  DecimalPlaces->setValue(remembered.DecimalPlaces);
  cbIncludeUnits = new QCheckBox(ModelFieldDialogFormText("KYS_BMC_CbIncludeUnits"), panDigits);
  cbIncludeUnits->setChecked(remembered.IncludeUnits);
  digits->addRow(ModelFieldDialogFormText("KYS_BMC_LabTotalDigits"), TotalDigits);
  digits->addRow(ModelFieldDialogFormText("KYS_BMC_LabDecimalPlaces"), DecimalPlaces);
  digits->addRow(cbIncludeUnits);
  layout->addWidget(panDigits);
  panRotation = new QWidget(this);
  auto* rotation = new QFormLayout(panRotation);
  RotationAngle = new QSpinBox(panRotation);
  RotationAngle->setRange(-360, 360);
  rotation->addRow(ModelFieldDialogFormText("KYS_BMC_LabRotationAngle"), RotationAngle);
  layout->addWidget(panRotation);
  // One flag governs both panels. Hidden boxes keep their values and their connections, so a
  // Preset with digits still reaches the remembered settings.
  panDigits->setVisible(showDigits);
  panRotation->setVisible(showDigits);

  auto* buttons = new QHBoxLayout;
  btnOK = new QPushButton(ModelFieldDialogFormText("KYS_BMC_BtnOK"), this);
  btnOK->setDefault(true);
  btnRemove = new QPushButton(ModelFieldDialogFormText("KYS_BMC_BtnRemove"), this);
  btnCancel = new QPushButton(ModelFieldDialogFormText("KYS_BMC_BtnCancel"), this);
  buttons->addStretch(1);
  for (QPushButton* b : {btnOK, btnRemove, btnCancel}) buttons->addWidget(b);
  layout->addLayout(buttons);
  btnRemove->setVisible(showRemove);

  // OK and Remove close with different result codes, which is how a caller tells Remove from
  // Cancel: ResultObject is null after both.
  connect(btnOK, &QPushButton::clicked, this, [this] { done(KyResultOK); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { done(KyResultNo); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // From here on a change of value is remembered at once, whether the user or Preset makes it. The
  // rotation angle has no such connection and starts at 0 in a new dialog.
  connect(TotalDigits, &QSpinBox::valueChanged, this, [](int v) { KyModelFieldSettings().TotalDigits = v; });
  connect(DecimalPlaces, &QSpinBox::valueChanged, this, [](int v) { KyModelFieldSettings().DecimalPlaces = v; });
  connect(cbIncludeUnits, &QCheckBox::toggled, this, [](bool on) { KyModelFieldSettings().IncludeUnits = on; });
  connect(btnFind, &QPushButton::clicked, this, [this] {
    const TKyObjectClass* cls = ElementClass();
    std::string name;
    if (!cls || !ChooseFieldVariableName(*cls, numericOnly_ ? kModelFieldDialogNumericKinds : KyAllFieldKinds, this, model_, false, name))
      return;
    // The Find dialog answers with a variable name, while the combo box works with captions. The
    // name is parsed into field type and location, and the entry with that address gives the
    // caption to select. If the name does not parse or the address is not in fields_, the current
    // choice stays.
    const TKyParsedFieldVariable v = TKyObject::VariableNameToFieldType(*cls, name);
    for (const auto& [caption, field] : fields_)
      if (v.Ok && field == TKyFieldAddress{v.FieldType, v.Location}) cbField->setCurrentText(caption);
  });

  // The first class is the fallback, or -1 with no classes. The remembered type may match the
  // class name or its pretty name, in either case ignoring case, and the last match wins. With
  // "Gen" remembered and matching only the third class, start becomes 2.
  int start = classes_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < classes_.size(); ++i)
    if (AsciiSameText(classes_[i]->objectName(), remembered.ElementType) ||
        QString::compare(Q(classes_[i]->objectNamePretty()), QString::fromStdString(remembered.ElementType),
                         Qt::CaseInsensitive) == 0)
      start = static_cast<int>(i);
  // This also fills the field list. It stores the chosen class as the remembered type, so a
  // remembered type that is not on offer here is replaced by the first class. An index of -1
  // changes nothing.
  ChooseElementType(start);
  resize(680, 520);
  CompleteCreation();
}

const TKyObjectClass* TfrmModelField::ElementClass() const {
  for (std::size_t i = 0; i < ElementTypeButtons.size(); ++i)
    if (ElementTypeButtons[i]->isChecked()) return classes_[i];
  // Reached when no button is checked, as with an empty class list. FillFields then leaves the
  // combo box empty.
  return nullptr;
}

void TfrmModelField::ChooseElementType(int index) {
  if (index < 0 || index >= static_cast<int>(classes_.size())) return;
  // The button must be checked before FillFields runs, because FillFields asks ElementClass for
  // the class and that reads the buttons.
  ElementTypeButtons[static_cast<std::size_t>(index)]->setChecked(true);
  const TKyObjectClass* cls = classes_[static_cast<std::size_t>(index)];
  KyModelFieldSettings().ElementType = cls->objectName();
  Chooser->ChangeObjectClass(model_, cls);
  FillFields();
}

void TfrmModelField::FillFields() {
  // The choice is carried over by its caption, since the new class has its own list and the old
  // index means nothing in it. It has to be read before the combo box is cleared.
  const QString previous = cbField->currentIndex() >= 0 ? cbField->currentText() : QString();
  cbField->clear();
  fields_.clear();
  const TKyObjectClass* cls = ElementClass();
  if (!cls) return;
  TKyFieldCaptionList list;
  KyFillFieldCaptionList(*cls, list, numericOnly_ ? kModelFieldDialogNumericKinds : KyAllFieldKinds, true, model_);
  QStringList captions;
  for (const TKyFieldCaptionItem& item : list)
    if (item.Field && item.Field->FieldType > 0 && !captions.contains(Q(item.Caption))) {
      // A caption is taken once, by the first field that has it, because ResultField finds the
      // address by caption. If two fields were both called "MW", the second would be left out of
      // the combo box and of fields_ alike.
      captions << Q(item.Caption);
      fields_.emplace_back(Q(item.Caption), TKyFieldAddress{item.Field->FieldType, item.Field->Location});
    }
  // Only the captions are sorted; fields_ keeps the order of the source list. An index in the
  // combo box is therefore no index into fields_, and lookups go through the caption.
  captions.sort(Qt::CaseInsensitive);
  cbField->addItems(captions);
  // A caption the new class does not have gives -1 from findText, which leaves the field unchosen.
  cbField->setCurrentIndex(previous.isEmpty() ? -1 : cbField->findText(previous));
}

// The object's class must be one of the listed classes itself; an object of a derived class does
// not change the type. With a null object the type and the object stay as they are and only the
// field is set.
void TfrmModelField::Preset(TKyObject* object, std::uint16_t fieldType, int location) {
  if (object)
    for (std::size_t i = 0; i < classes_.size(); ++i)
      if (classes_[i] == &object->Class()) ChooseElementType(static_cast<int>(i));
  // Comes after the type change, which gives the chooser another class to list.
  if (object) Chooser->SelectObject(object);
  // Cleared first, so that a field missing from the list leaves nothing chosen instead of the
  // field chosen before.
  cbField->setCurrentIndex(-1);
  for (const auto& [caption, field] : fields_)
    if (field == TKyFieldAddress{fieldType, location}) cbField->setCurrentText(caption);
}

void TfrmModelField::Preset(TKyObject* object, std::uint16_t fieldType, int location, int totalDigits, int decimals,
                            int rotationAngle) {
  Preset(object, fieldType, location);
  // The spin boxes clamp to their ranges: a total of 120 becomes 99, and 99 is what is remembered.
  // Through the connections of the constructor these two values also become the defaults of the
  // next dialog.
  TotalDigits->setValue(totalDigits);
  DecimalPlaces->setValue(decimals);
  RotationAngle->setValue(rotationAngle);
}

TKyObject* TfrmModelField::ResultObject() const {
  // The result code is that of the closed dialog, so this is meant to be called after the dialog
  // has ended.
  return result() == KyResultOK ? Chooser->GetSelectedObject() : nullptr;
}

std::optional<TKyFieldAddress> TfrmModelField::ResultField() const {
  // Unlike ResultObject this does not look at the result code. The check in done depends on that,
  // as it runs before the result is stored.
  if (cbField->currentIndex() < 0) return std::nullopt;
  for (const auto& [caption, field] : fields_)
    if (caption == cbField->currentText()) return field;
  return std::nullopt;
}

// Only OK is checked: it needs an object and a field. If one is missing, one warning is shown, the
// object's first, and the return without the base call keeps the dialog open. Remove and Cancel go
// straight through.
void TfrmModelField::done(int result) {
  if (result == KyResultOK) {
    const char* problem = nullptr;
    if (!Chooser->GetSelectedObject()) problem = "KYS_Msg_NoelementhasbeenchosenPleasechooseanelementNofield:1";
    else if (!ResultField()) problem = "KYS_Msg_NoelementhasbeenchosenPleasechooseanelementNofield:2";
    if (problem) {
      KyMessageDlg(GetMsgText("ModelField", problem), KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
      return;
    }
  }
  TRootDialogForm::done(result);
}

// ---------------------------------------------------------------------------------------

TfrmBaseReturnObjectAndType::TfrmBaseReturnObjectAndType(QWidget* owner, TKyGenericDataModel* model,
                                                         const TKyObjectChooserFactory& chooser, TKyClassList classes)
    : TRootDialogForm(owner), model_(model), classes_(std::move(classes)) {
  setWindowTitle(ModelFieldDialogFormText("KYS_Cap_ChooseAnObject"));
  auto* layout = new QVBoxLayout(this);
  auto* middle = new QHBoxLayout;
  rgObjectType = TypeGroup(this, ModelFieldDialogFormText("KYS_BMC_RgObjectType"), classes_, TypeButtons, [this](int i) { ChooseType(i); });
  middle->addWidget(rgObjectType);
  auto* chooserPanel = new QFrame(this);
  chooserPanel->setMinimumSize(320, 240);
  const TKyObjectClass* first = classes_.empty() ? &TKyObject::StaticClass() : classes_.front();
  Chooser = chooser ? chooser(this, model, first) : new TfrmReturnKyObject(this, model, first);
  Chooser->EmbedInPanel(chooserPanel);
  Chooser->Initialize();
  middle->addWidget(chooserPanel, 1);
  layout->addLayout(middle, 1);
  auto* buttons = new QHBoxLayout;
  btnOK = new QPushButton(ModelFieldDialogFormText("KYS_BMC_BtnOK"), this);
  btnOK->setDefault(true);
  btnRemove = new QPushButton(ModelFieldDialogFormText("KYS_BMC_BtnRemove"), this);
  btnCancel = new QPushButton(ModelFieldDialogFormText("KYS_BMC_BtnCancel"), this);
  buttons->addStretch(1);
  for (QPushButton* b : {btnOK, btnRemove, btnCancel}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { done(KyResultOK); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { done(KyResultNo); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Does nothing when the class list is empty; the chooser then stays on TKyObject.
  ChooseType(0);
  CompleteCreation();
}

// An index outside the list is ignored, which covers the constructor's call with no classes.
// Nothing is remembered here between dialogs.
void TfrmBaseReturnObjectAndType::ChooseType(int index) {
  if (index < 0 || index >= static_cast<int>(classes_.size())) return;
  TypeButtons[static_cast<std::size_t>(index)]->setChecked(true);
  Chooser->ChangeObjectClass(model_, classes_[static_cast<std::size_t>(index)]);
}

bool TfrmBaseReturnObjectAndType::Execute(TKyGenericDataModel* model, const TKyObjectChooserFactory& chooser,
                                          TKyObject*& object, QWidget* owner, TKyClassList classes) {
  // The class list is moved into the dialog, so the loop below reads the dialog's own copy and not
  // the parameter.
  TfrmBaseReturnObjectAndType dialog(owner, model, chooser, std::move(classes));
  if (object) {
    // The type is switched before the object is selected, as in Preset, and again only an exact
    // class match counts.
    for (std::size_t i = 0; i < dialog.classes_.size(); ++i)
      if (dialog.classes_[i] == &object->Class()) dialog.ChooseType(static_cast<int>(i));
    dialog.Chooser->SelectObject(object);
  }
  const int result = dialog.exec();
  if (result == KyResultOK) {
    object = dialog.Chooser->GetSelectedObject();
    return true;
  }
  // Remove counts as an answer, so it returns true with a null object. The caller must look at the
  // object and not just at the return value.
  if (result == KyResultNo) {
    object = nullptr;
    return true;
  }
  return false;
}

}  // namespace ky
