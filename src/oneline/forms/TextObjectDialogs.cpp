/*
 * Provides the modal dialogs for a text, a document link and a supplemental data field, and
 * registers them as the dialogs of those object classes. The three share one path: an Edit
 * function declines while RemotixServerMode is set, a Load function copies the object into the
 * controls, and after OK a Save function writes the entries back. The supplemental data dialog
 * also works on the object while it is open, changing it briefly to compute a preview and then
 * restoring it.
 */
#include "oneline/forms/TextObjectDialogs.h"
#include <QApplication>
#include "oneline/OnelineWindow.h"
#include "oneline/caseview/SymbolDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/KyDataModel.h"
#include "objects/SGFieldList.h"
#include "objects/SupplementalData.h"
#include "oneline/DocumentLink.h"
#include "oneline/TextObject.h"
#include "oneline/ValueField.h"
#include "ui/forms/FieldChooser.h"
#include "ui/MessageSink.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

// The limits are those of std::int16_t, because the Save functions cast the value to that type;
// there 40000 would become -25536.
TKyLongUpDownEdit* NewRotationBox(QWidget* parent) {
  auto* box = new TKyLongUpDownEdit(parent);
  box->setObjectName("seRotationAngle");
  box->SetMinValue(-32768);
  box->SetMaxValue(32767);
  box->SetIncrement(1);
  box->SetValue(0);
  return box;
}

namespace {

std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

// Selects the text in the combo, or makes it the combo's text when the list lacks it.
void SelectOrType(QComboBox* combo, const std::string& text) {
  // This search respects case, so a text that differs from a list item just in case is typed in
  // rather than selected. Typing works because the combos passed here are editable.
  const int index = combo->findText(QString::fromStdString(text));
  if (index >= 0)
    combo->setCurrentIndex(index);
  else
    combo->setEditText(QString::fromStdString(text));
}

// A whole number in the text (blanks around it allowed); none otherwise.
std::optional<int> WholeNumber(const QString& text) {
  std::int32_t value = 0;
  // An empty result is kept apart from 0, since 0 is a valid number of decimals; callers keep the
  // old value when there is no number.
  if (!WideStringClass::TryStrToIntStrict(text.toStdU16String(), value)) return std::nullopt;
  return value;
}

// The field captions are both produced and looked up through this one class, so a caption taken
// from the list can be turned back into its field type and location.
const TKyObjectClass& SupplementalClass() { return TKySupplementalData::StaticClass(); }

}  // namespace

// ---- Text ----

TfrmTextdopt::TfrmTextdopt(QWidget* owner) : TRootDialogForm(owner) {
  setObjectName("frmTextdopt");
  setWindowTitle("Text Object Dialog");
  setMinimumSize(330, 150);
  resize(330, 150);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  eText = new QLineEdit(this);
  eText->setObjectName("eText");
  eText->setMinimumWidth(225);
  form->addRow("Enter the text", eText);
  seRotationAngle = NewRotationBox(this);
  form->addRow("Rotation Angle", seRotationAngle);
  layout->addLayout(form);
  layout->addStretch();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TfrmTextdopt::showEvent(QShowEvent* event) {
  TRootDialogForm::showEvent(event);
  // Focus is set on showing, so the user can type the text at once.
  eText->setFocus();
}

void LoadTextDialog(TfrmTextdopt& dialog, const TTextObject& text) {
  dialog.eText->setText(QString::fromStdString(text.Text));
  dialog.seRotationAngle->SetValue(text.Rotation);
}

void SaveTextDialog(const TfrmTextdopt& dialog, TTextObject& text) {
  text.Text = dialog.eText->text().toStdString();
  text.SetRotation(static_cast<std::int16_t>(dialog.seRotationAngle->Value()));
  // Measured last, so that the box is computed from the new text and rotation rather than the old
  // ones.
  text.MeasureBox();
}

bool EditTextObject(QWidget* owner, TTextObject& text) {
  // No dialog is opened in this mode; false tells the caller that the text was not changed.
  if (RemotixServerMode.load()) return false;
  TfrmTextdopt dialog(owner);
  LoadTextDialog(dialog, text);
  if (dialog.exec() != QDialog::Accepted) return false;
  SaveTextDialog(dialog, text);
  return true;
}

// ---- Document link ----

TfrmHTMLLinkOptions::TfrmHTMLLinkOptions(QWidget* owner) : TRootDialogForm(owner) {
  setObjectName("frmHTMLLinkOptions");
  setWindowTitle("Document Link");
  setFixedHeight(252);
  resize(420, 252);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Enter the URL or file path and a display caption below.", this));
  auto* grid = new QGridLayout;
  txtURL = new QLineEdit(this);
  txtURL->setObjectName("txtURL");
  btnBrowse = new QPushButton("&Browse...", this);
  btnBrowse->setObjectName("btnBrowse");
  connect(btnBrowse, &QPushButton::clicked, this, &TfrmHTMLLinkOptions::BrowseClick);
  edParams = new QLineEdit(this);
  edParams->setObjectName("edParams");
  txtCaption = new QLineEdit(this);
  txtCaption->setObjectName("txtCaption");
  seRotationAngle = NewRotationBox(this);
  grid->addWidget(new QLabel("URL or Path", this), 0, 0);
  grid->addWidget(txtURL, 0, 1);
  grid->addWidget(btnBrowse, 0, 2);
  grid->addWidget(new QLabel("Parameters", this), 1, 0);
  grid->addWidget(edParams, 1, 1, 1, 2);
  auto* note = new QLabel("Note: Parameters are only used with executable files.", this);
  grid->addWidget(note, 2, 1, 1, 2);
  grid->addWidget(new QLabel("Caption", this), 3, 0);
  grid->addWidget(txtCaption, 3, 1, 1, 2);
  grid->addWidget(new QLabel("Rotation Angle", this), 4, 0);
  grid->addWidget(seRotationAngle, 4, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  layout->addStretch();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  buttons->setCenterButtons(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmHTMLLinkOptions::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  setTabOrder(txtURL, btnBrowse);
}

void TfrmHTMLLinkOptions::showEvent(QShowEvent* event) {
  TRootDialogForm::showEvent(event);
  txtURL->setFocus();
}

void TfrmHTMLLinkOptions::BrowseClick() {
  const QString file = QFileDialog::getOpenFileName(this);
  // An empty name means that the file dialog was cancelled; the path already entered then stays.
  if (!file.isEmpty()) txtURL->setText(file);
}

// OK closes the dialog only when the caption and the path both contain more than blanks. The
// caption is checked first, so with both empty the user gets the caption message alone. After a
// message the dialog stays open with its entries, and the focus moves to the field in question.
void TfrmHTMLLinkOptions::accept() {
  if (txtCaption->text().trimmed().isEmpty()) {
    KyMessageDlg(GetMsgText("HTMLOpt", "KYS_Msg_Thecaptionmustnotbeempty"), KyDlgError, KyBtnOK, 0, 0, false);
    txtCaption->setFocus();
    return;
  }
  if (txtURL->text().trimmed().isEmpty()) {
    KyMessageDlg(GetMsgText("HTMLOpt", "KYS_Msg_Youmustenterafilepathorwebaddress"), KyDlgError, KyBtnOK, 0, 0,
                 false);
    txtURL->setFocus();
    return;
  }
  TRootDialogForm::accept();
}

void LoadLinkDialog(TfrmHTMLLinkOptions& dialog, const THTMLLinkObject& link) {
  dialog.txtURL->setText(QString::fromStdString(link.Target));
  dialog.edParams->setText(QString::fromStdString(link.Parameters));
  dialog.txtCaption->setText(QString::fromStdString(link.Text));
  dialog.seRotationAngle->SetValue(link.Rotation);
}

bool SaveLinkDialog(const TfrmHTMLLinkOptions& dialog, THTMLLinkObject& link) {
  // The target is tested before anything is written, so a refused save leaves the link untouched.
  // Blanks around the target and the parameters are dropped, so " a.pdf " is stored as "a.pdf",
  // while the caption is stored as typed.
  const std::string target = Trimmed(dialog.txtURL->text());
  if (target.empty()) return false;
  link.Target = target;
  link.Parameters = Trimmed(dialog.edParams->text());
  link.Text = dialog.txtCaption->text().toStdString();
  link.SetRotation(static_cast<std::int16_t>(dialog.seRotationAngle->Value()));
  return true;
}

bool EditDocumentLink(QWidget* owner, THTMLLinkObject& link) {
  if (RemotixServerMode.load()) return false;
  TfrmHTMLLinkOptions dialog(owner);
  LoadLinkDialog(dialog, link);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Even after OK the result is false if the target turns out to be empty.
  return SaveLinkDialog(dialog, link);
}

// ---- Supplemental data field ----

TSupplementalDataFieldDisplayOptions::TSupplementalDataFieldDisplayOptions(QWidget* owner, TKyDataModel* model)
    : TRootDialogForm(owner), model_(model) {
  setObjectName("SupplementalDataFieldDisplayOptions");
  setWindowTitle("Supplemental Data Field Options");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  comboClassification = new QComboBox(this);
  comboClassification->setObjectName("comboClassification");
  comboClassification->setEditable(true);
  top->addRow("Classification", comboClassification);
  comboName = new QComboBox(this);
  comboName->setObjectName("comboName");
  comboName->setEditable(true);
  top->addRow("Name", comboName);
  layout->addLayout(top);
  auto* grid = new QGridLayout;
  const auto edit = [this](const char* name, bool readOnly) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
  };
  eWidth = edit("eWidth", false);
  eDigits = edit("eDigits", false);
  eFieldPrefix = edit("eFieldPrefix", false);
  // Read-only, because it displays the value computed for the current choices and is not saved.
  eFieldValue = edit("eFieldValue", true);
  seRotationAngle = NewRotationBox(this);
  int row = 0;
  for (const auto& [text, widget] : std::initializer_list<std::pair<const char*, QWidget*>>{
           {"Total Digits in Field", eWidth},
           {"Digits to Right of Decimal", eDigits},
           {"Field Prefix", eFieldPrefix},
           {"Field Value", eFieldValue},
           {"Rotation Angle in Degrees", seRotationAngle}}) {
    grid->addWidget(new QLabel(text, this), row, 0);
    // The row number rises in this second call, so a label and its control share a row: the first
    // pair takes row 0, the next row 1.
    grid->addWidget(widget, row++, 1);
  }
  layout->addLayout(grid);
  auto* typeBox = new QGroupBox("Type of Field", this);
  auto* typeRow = new QHBoxLayout(typeBox);
  comboFields = new QComboBox(typeBox);
  comboFields->setObjectName("comboFields");
  comboFields->setMinimumWidth(260);
  btnFindField = new QPushButton("Find Field...", typeBox);
  typeRow->addWidget(comboFields, 1);
  typeRow->addWidget(btnFindField);
  layout->addWidget(typeBox);
  layout->addStretch();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // A new classification has its own names, so the list is reloaded and the name chosen before is
  // dropped. LoadNames silences the name combo, which is why the preview has to be updated here
  // explicitly.
  connect(comboClassification, &QComboBox::currentTextChanged, this, [this] {
    LoadNames({});
    UpdatePreview();
  });
  connect(comboName, &QComboBox::currentTextChanged, this, [this] { UpdatePreview(); });
  connect(comboFields, &QComboBox::currentTextChanged, this, [this] { UpdatePreview(); });
  connect(btnFindField, &QPushButton::clicked, this, &TSupplementalDataFieldDisplayOptions::FindFieldClick);
  resize(488, 232);
}

void TSupplementalDataFieldDisplayOptions::LoadClassifications(const std::string& classification) {
  // Clearing and filling would otherwise emit currentTextChanged and run LoadNames and
  // UpdatePreview on half-finished contents.
  const QSignalBlocker quiet(comboClassification);
  comboClassification->clear();
  if (model_)
    for (const std::string& name : model_->ClassificationNames()) comboClassification->addItem(QString::fromStdString(name));
  // Adding the first item to an empty combo makes it current; this undoes that, so nothing appears
  // chosen unless a classification was passed in.
  comboClassification->setCurrentIndex(-1);
  if (!classification.empty()) SelectOrType(comboClassification, classification);
}

// Reads the classification from its combo, so that one must be set first. Without a model the list
// stays empty, but a given name still appears as typed text.
void TSupplementalDataFieldDisplayOptions::LoadNames(const std::string& name) {
  const QSignalBlocker quiet(comboName);
  comboName->clear();
  if (model_)
    for (const std::string& record : model_->SupplementalDataNames(Trimmed(comboClassification->currentText())))
      comboName->addItem(QString::fromStdString(record));
  comboName->setCurrentIndex(-1);
  if (!name.empty()) SelectOrType(comboName, name);
}

// Rebuilds the list of field captions and selects the one belonging to the type and location. The
// inner block keeps the combo silent during this, and the preview is then computed once. A caption
// missing from the list leaves nothing selected.
void TSupplementalDataFieldDisplayOptions::SelectFieldType(std::uint16_t fieldType, int location) {
  {
    const QSignalBlocker quiet(comboFields);
    comboFields->clear();
    std::vector<std::u16string> captions = KyFillFieldComboBox(SupplementalClass(), false, model_);
    // The order is by character code, so capitals come before small letters: "Zone" stands ahead
    // of "area".
    std::sort(captions.begin(), captions.end());
    for (const std::u16string& caption : captions) comboFields->addItem(QString::fromStdU16String(caption));
    int highest = 0;
    comboFields->setCurrentIndex(
        comboFields->findText(QString::fromStdU16String(SupplementalClass().SGGetFieldAvail(fieldType, location, highest, model_))));
  }
  UpdatePreview();
}

// Computes the value by putting the choices on the real object, linking it, reading its text and
// restoring the four saved members. The code between saving and restoring must not return early,
// or the trial choices would stay on the object even after Cancel.
void TSupplementalDataFieldDisplayOptions::UpdatePreview() {
  if (!preview_) {
    eFieldValue->clear();
    return;
  }
  // The object shows the choices only while its value is taken; then it is as it was.
  const std::string classification = preview_->LinkClassification;
  const std::string name = preview_->LinkName;
  const std::uint16_t fieldType = preview_->FieldType;
  const std::int32_t location = preview_->Location;
  preview_->LinkClassification = Trimmed(comboClassification->currentText());
  preview_->LinkName = Trimmed(comboName->currentText());
  const TKyFieldAddress field =
      KyFieldTypeFromCaption(SupplementalClass(), comboFields->currentText().toStdU16String(), model_);
  preview_->FieldType = field.FieldType;
  preview_->Location = field.Location;
  // Must follow the new classification and name, so that the text is read from the record they
  // identify.
  preview_->LinkObject();
  eFieldValue->setText(QString::fromStdString(preview_->FieldTextPlusSuffixText()));
  preview_->LinkClassification = classification;
  preview_->LinkName = name;
  preview_->FieldType = fieldType;
  preview_->Location = location;
  // Restoring the members is not enough: the object is still linked by the trial choices, so it is
  // linked again with its own.
  preview_->LinkObject();
}

void TSupplementalDataFieldDisplayOptions::FindFieldClick() {
  std::string caption;
  // Cancelling or an empty caption keeps the current field. A change of selection updates the
  // preview through the combo's signal, and a caption that is not in the list clears the
  // selection.
  if (ChooseFieldVariableName(SupplementalClass(), KyAllFieldKinds, this, model_, false, caption) && !caption.empty())
    comboFields->setCurrentIndex(comboFields->findText(QString::fromStdString(caption)));
}

// The order matters: LoadNames needs the classification already in its combo, and SelectFieldType
// comes last because it computes the preview from the three combos. The field is handed over as
// the preview object, so it must live as long as the dialog uses it.
void LoadSupplementalFieldDialog(TSupplementalDataFieldDisplayOptions& dialog, TKySupplementalDataFieldObject& field) {
  dialog.eFieldPrefix->setText(QString::fromStdString(field.Prefix));
  dialog.eWidth->setText(QString::fromStdString(LongIntToStrWidth(field.Digits, 4)));
  dialog.eDigits->setText(QString::fromStdString(LongIntToStrWidth(field.Decimals, 4)));
  dialog.seRotationAngle->SetValue(field.Rotation);
  dialog.eFieldValue->setText(QString::fromStdString(field.FieldTextPlusSuffixText()));
  dialog.LoadClassifications(field.LinkClassification);
  dialog.LoadNames(field.LinkName);
  dialog.SetPreviewObject(&field);
  dialog.SelectFieldType(field.FieldType, field.Location);
}

void SaveSupplementalFieldDialog(const TSupplementalDataFieldDisplayOptions& dialog,
                                 TKySupplementalDataFieldObject& field) {
  // Stored as typed, so a blank that separates the prefix from the value is kept.
  field.Prefix = dialog.eFieldPrefix->text().toStdString();
  // Accepts 1 to 32767, which fits the 16-bit member. An entry such as 0 or 40000 is passed over
  // without a message and the old width stays.
  if (const std::optional<int> width = WholeNumber(dialog.eWidth->text()); width && *width > 0 && *width <= 32767)
    field.Digits = static_cast<std::int16_t>(*width);
  // Unlike the width, 0 is accepted here and means no decimals.
  if (const std::optional<int> digits = WholeNumber(dialog.eDigits->text()); digits && *digits >= 0 && *digits <= 32767)
    field.Decimals = static_cast<std::int16_t>(*digits);
  field.SetRotation(static_cast<std::int16_t>(dialog.seRotationAngle->Value()));
  // Uses the same class and model that produced the captions, so the chosen caption leads back to
  // the field it was listed for.
  const TKyFieldAddress chosen =
      KyFieldTypeFromCaption(SupplementalClass(), dialog.comboFields->currentText().toStdU16String(), dialog.Model());
  field.FieldType = chosen.FieldType;
  field.Location = chosen.Location;
  field.LinkClassification = Trimmed(dialog.comboClassification->currentText());
  field.LinkName = Trimmed(dialog.comboName->currentText());
  // Linking comes after both link members are set, since it has to work with the new
  // classification and name.
  field.LinkObject();
}

bool EditSupplementalDataField(QWidget* owner, TKySupplementalDataFieldObject& field, TKyDataModel* model) {
  if (RemotixServerMode.load()) return false;
  TSupplementalDataFieldDisplayOptions dialog(owner, model);
  LoadSupplementalFieldDialog(dialog, field);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Saving reports no failure, so OK gives true even when an unusable width or number of decimals
  // was passed over.
  SaveSupplementalFieldDialog(dialog, field);
  return true;
}

// Registers one handler per object class. A handler returns false when the object is of another
// class, has no window, is not in Edit mode, or its dialog was not applied.
void InstallTextObjectDialogs() {
  // Each opens over the window it is drawn on, in Edit mode only (a click in Run mode opens a
  // link's document instead).
  const auto editing = [](const TScreenObject& object) { return object.Window && object.Window->IsEditMode(); };
  // The check is captured by copy, because the handlers are called after this function has
  // returned.
  RegisterSymbolDialog(TTextObject::StaticClass(), [editing](TScreenObject& object) {
    auto* text = dynamic_cast<TTextObject*>(&object);
    return text && editing(object) && EditTextObject(QApplication::activeWindow(), *text);
  });
  RegisterSymbolDialog(THTMLLinkObject::StaticClass(), [editing](TScreenObject& object) {
    auto* link = dynamic_cast<THTMLLinkObject*>(&object);
    return link && editing(object) && EditDocumentLink(QApplication::activeWindow(), *link);
  });
  RegisterSymbolDialog(TKySupplementalDataFieldObject::StaticClass(), [editing](TScreenObject& object) {
    auto* field = dynamic_cast<TKySupplementalDataFieldObject*>(&object);
    // This test also ensures that the window pointer is not null before the next line uses it.
    if (!field || !editing(object)) return false;
    // The model is null when the window has no case model of this class; the dialog then opens
    // with empty classification and name lists, where text can still be typed.
    auto* model = dynamic_cast<TKyDataModel*>(object.Window->CaseModelReference());
    return EditSupplementalDataField(QApplication::activeWindow(), *field, model);
  });
}

}  // namespace ky
