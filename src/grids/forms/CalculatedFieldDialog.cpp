/*
 * Edits the entries of a calculated field list owned elsewhere, one at a time, through a set of
 * controls and an embedded filter editor. ShowCalculatedField copies an entry into the controls
 * and StoreInto copies the controls back, with Validate run before each store. The element type
 * drives the rest: choosing one rebuilds the numeric field choices and points the filter editor at
 * the same class. Names are the link between the combo box and the list, so FillNames must run
 * after each change of the list. OK saves first, and the overridden done keeps the dialog open
 * unless a field is chosen and the last validation passed.
 */
#include "grids/forms/CalculatedFieldDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "grids/forms/UniqueNameQuery.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/expressions/BGCalculatedField.h"
#include "grids/filters/Filter.h"
#include "grids/forms/FilterDialog.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "ui/MessageSink.h"
#include "ui/forms/FieldChooser.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

constexpr const char* kFormSection = "frmBusGroupCalculatedField";
constexpr const char* kMessages = "BusGroupCalculatedField";
// Real, integer and numeric-range fields.
constexpr TKyFieldKindSet kNumericKinds = (1U << 0) | (1U << 1) | (1U << 4);

QString FormText(const char* key) { return Q(GetBmcText(kFormSection, key)); }
void Warn(const std::u16string& text) { KyMessageDlg(text, KyDlgWarning, KyBtnOK, 0, KyResultOK, false); }

}  // namespace

// Model and list are kept as plain pointers and not owned, so both must outlive the dialog. Either
// may be null: the code tests them before use.
TfrmBusGroupCalculatedField::TfrmBusGroupCalculatedField(QWidget* owner, TKyGenericDataModel* model,
                                                         TKyClassList linkableClasses, TBGCalculatedFieldList* list)
    : TRootDialogNonKyForm(owner), model_(model), classes_(std::move(linkableClasses)), list_(list) {
  setObjectName(QStringLiteral("frmBusGroupCalculatedField"));
  setWindowTitle(FormText("KYS_Cap_CalculatedField"));
  setProperty("helpContext", 2602);
  auto* layout = new QVBoxLayout(this);

  auto* names = new QHBoxLayout;
  cbName = new QComboBox(this);
  cbName->setMinimumWidth(240);
  panNoFields = new QLabel(FormText("KYS_BMC_PanNoFields"), this);
  panNoFields->setFrameShape(QFrame::Panel);
  btnSave = new QPushButton(FormText("KYS_BMC_BtnSave"), this);
  btnSaveAs = new QPushButton(FormText("KYS_BMC_BtnSaveAs"), this);
  btnRename = new QPushButton(FormText("KYS_BMC_BtnRename"), this);
  btnDelete = new QPushButton(FormText("KYS_BMC_BtnDeleteName"), this);
  names->addWidget(cbName, 1);
  names->addWidget(panNoFields, 1);
  for (QPushButton* b : {btnSave, btnSaveAs, btnRename, btnDelete}) names->addWidget(b);
  layout->addLayout(names);

  auto* typeLine = new QHBoxLayout;
  typeLine->addWidget(new QLabel(FormText("KYS_BMC_LabObjectType"), this));
  cbObjectType = new QComboBox(this);
  // Adding the first item to an empty combo box makes it current and signals the change. The
  // handler is connected much further down, after the filter editor exists, because
  // ChooseElementType uses that editor.
  for (const TKyObjectClass* cls : classes_) cbObjectType->addItem(Q(cls->objectNamePretty()));
  typeLine->addWidget(cbObjectType, 1);
  layout->addLayout(typeLine);
  labComment = new QLabel(this);
  memoComment = new QPlainTextEdit(this);
  memoComment->setReadOnly(true);
  memoComment->setMaximumHeight(60);
  layout->addWidget(labComment);
  layout->addWidget(memoComment);

  auto* middle = new QHBoxLayout;
  gbField = new QGroupBox(FormText("KYS_BMC_GbField"), this);
  auto* fieldBox = new QVBoxLayout(gbField);
  auto* fieldLine = new QHBoxLayout;
  cbField = new QComboBox(gbField);
  cbField->setPlaceholderText(QStringLiteral("Choose a Field"));
  cbField->setMinimumWidth(220);
  btnFind = new QPushButton(FormText("KYS_BMC_BtnFind"), gbField);
  fieldLine->addWidget(cbField, 1);
  fieldLine->addWidget(btnFind);
  fieldBox->addLayout(fieldLine);
  cbUseAbsolute = new QCheckBox(FormText("KYS_BMC_CbUseAbsolute"), gbField);
  fieldBox->addWidget(cbUseAbsolute);
  middle->addWidget(gbField, 1);

  rgOperation = new QGroupBox(FormText("KYS_BMC_RgOperation"), this);
  auto* operations = new QVBoxLayout(rgOperation);
  auto* opGroup = new QButtonGroup(this);
  // The position of a key is also the number of its operation: StoreInto and ShowCalculatedField
  // cast between button index and TBGCalcOperation. The order here must therefore match the values
  // of that enumeration.
  const char* opKeys[] = {"KYS_BMC_OpMinimum", "KYS_BMC_OpMaximum", "KYS_BMC_OpSum", "KYS_BMC_OpAverage",
                          "KYS_BMC_OpMedian", "KYS_BMC_OpVariance", "KYS_BMC_OpStdDev", "KYS_BMC_OpCount"};
  for (std::size_t i = 0; i < rbOperation.size(); ++i) {
    rbOperation[i] = new QRadioButton(FormText(opKeys[i]), rgOperation);
    opGroup->addButton(rbOperation[i]);
    operations->addWidget(rbOperation[i]);
    // Switching from one operation to another fires this twice, once for the button going off and
    // once for the one going on. That does no harm, since the handler only reads the current state
    // of the Count button.
    connect(rbOperation[i], &QRadioButton::toggled, this, [this] { OperationChanged(); });
  }
  middle->addWidget(rgOperation);

  auto* right = new QVBoxLayout;
  rgBlankEntries = new QGroupBox(FormText("KYS_BMC_RgBlankEntries"), this);
  auto* blanks = new QVBoxLayout(rgBlankEntries);
  auto* blankGroup = new QButtonGroup(this);
  rbBlank[0] = new QRadioButton(FormText("KYS_BMC_BlankAsZeros"), rgBlankEntries);
  rbBlank[1] = new QRadioButton(FormText("KYS_BMC_BlankIgnore"), rgBlankEntries);
  for (QRadioButton* b : rbBlank) {
    blankGroup->addButton(b);
    blanks->addWidget(b);
  }
  right->addWidget(rgBlankEntries);
  rgInclude = new QGroupBox(FormText("KYS_BMC_RgInclude"), this);
  auto* include = new QVBoxLayout(rgInclude);
  // These two need no button group: radio buttons with the same parent widget exclude each other
  // by default.
  rbAll = new QRadioButton(FormText("KYS_BMC_IncludeAll"), rgInclude);
  rbOnlyFilter = new QRadioButton(FormText("KYS_BMC_IncludeFilter"), rgInclude);
  btnSetFilter = new QPushButton(FormText("KYS_BMC_BtnSetFilter"), rgInclude);
  include->addWidget(rbAll);
  include->addWidget(rbOnlyFilter);
  include->addWidget(btnSetFilter);
  right->addWidget(rgInclude);
  middle->addLayout(right);
  layout->addLayout(middle);

  const TKyObjectClass* first = classes_.empty() ? nullptr : classes_.front();
  FilterEditor = new TfrmFilter(this, nullptr, first, KyFilterDialogModeFilter, 2602, model);
  // Turns the filter dialog from a window of its own into a plain child widget, so that it can sit
  // in this layout. Its own buttons are hidden because this dialog's buttons decide when the
  // filter is read.
  FilterEditor->setWindowFlags(Qt::Widget);
  FilterEditor->HideOwnButtons();
  layout->addWidget(FilterEditor, 1);

  auto* buttons = new QHBoxLayout;
  btnOK = new QPushButton(FormText("KYS_BMC_BtnOK"), this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(FormText("KYS_BMC_BtnCancel"), this);
  btnHelp = new QPushButton(FormText("KYS_BMC_BtnHelp"), this);
  buttons->addStretch(1);
  for (QPushButton* b : {btnOK, btnCancel, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnSaveAs, &QPushButton::clicked, this, [this] { btnSaveAsClick(); });
  connect(btnRename, &QPushButton::clicked, this, [this] { btnRenameClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnSetFilter, &QPushButton::clicked, this, [this] { btnSetFilterClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Watching one of the two buttons is enough, since rbAll toggles whenever the choice between
  // them changes.
  connect(rbAll, &QRadioButton::toggled, this, [this] { IncludeChanged(); });
  connect(cbObjectType, &QComboBox::currentIndexChanged, this, [this](int index) { ChooseElementType(index); });
  // The guard matters because FillNames clears and refills this box. Without it, the first name
  // added would become current and load that entry while the list of names is still being built.
  connect(cbName, &QComboBox::currentIndexChanged, this, [this] {
    if (!loadingNames_) ShowCalculatedField(ChosenField());
  });
  connect(btnFind, &QPushButton::clicked, this, [this] {
    const TKyObjectClass* cls = ElementClass();
    std::string name;
    if (!cls || !ChooseFieldVariableName(*cls, kNumericKinds, this, model_, false, name)) return;
    // The chooser returns a variable name, whereas the box holds captions, so the two are matched
    // by field type and location. A name that doesn't parse, or a field not offered for this
    // element type, leaves the selection as it was.
    const TKyParsedFieldVariable v = TKyObject::VariableNameToFieldType(*cls, name);
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (v.Ok && fields_[i].second == TKyFieldAddress{v.FieldType, v.Location})
        cbField->setCurrentText(fields_[i].first);
  });

  // Blank treatment and inclusion get a starting choice, but no operation does, so Validate
  // refuses a new field until the user picks one.
  rbBlank[0]->setChecked(true);
  rbAll->setChecked(true);
  // Starts at the model's default class if it is among the linkable ones, otherwise at the first.
  int start = 0;
  if (const TKyObjectClass* d = model ? model->GetDefaultObjectClass() : nullptr) {
    const auto it = std::find(classes_.begin(), classes_.end(), d);
    if (it != classes_.end()) start = static_cast<int>(it - classes_.begin());
  }
  cbObjectType->setCurrentIndex(start);
  // Called directly because setting the index sends no signal when it is already current, as it is
  // when start is 0. When start is another index the work is done twice, with the same result.
  ChooseElementType(start);
  FillNames(nullptr);
  ShowCalculatedField(nullptr);
  resize(820, 720);
  CompleteCreation();
}

TfrmBusGroupCalculatedField::~TfrmBusGroupCalculatedField() = default;

// Gives null when nothing is selected, which is also the case when the class list is empty.
const TKyObjectClass* TfrmBusGroupCalculatedField::ElementClass() const {
  const int index = cbObjectType->currentIndex();
  return index >= 0 && index < static_cast<int>(classes_.size()) ? classes_[static_cast<std::size_t>(index)] : nullptr;
}

void TfrmBusGroupCalculatedField::ChooseElementType(int index) {
  if (index < 0 || index >= static_cast<int>(classes_.size())) return;
  // Callers other than the combo box land here with a differing index. Setting it signals back
  // into this method, but the nested call finds the indexes equal and goes no deeper.
  if (cbObjectType->currentIndex() != index) cbObjectType->setCurrentIndex(index);
  const TKyObjectClass* cls = classes_[static_cast<std::size_t>(index)];
  labComment->setText(Q(cls->objectNamePretty()) + FormText("KYS_BMC_LabCommentTail"));
  QStringList linking;
  TKyClassList all;
  if (model_) model_->GetAuxObjectClasses(all);
  // Collects the classes that name the chosen class among their related objects. The class itself
  // is added afterwards if the loop didn't find it, so the memo is never empty.
  for (const TKyObjectClass* other : all) {
    std::vector<const TKyObjectClass*> related;
    other->AddRelatedObjects(related);
    if (std::find(related.begin(), related.end(), cls) != related.end()) linking << "   " + Q(other->objectNamePretty());
  }
  if (!linking.contains("   " + Q(cls->objectNamePretty()))) linking << "   " + Q(cls->objectNamePretty());
  linking.sort();
  memoComment->setPlainText(linking.join('\n'));
  FillFields();
  // Choosing the same class again leaves the filter editor alone.
  if (FilterEditor->FilterClass() != cls) FilterEditor->SetPrimaryClass(cls);
  IncludeChanged();
}

void TfrmBusGroupCalculatedField::FillFields() {
  // The caption is remembered so that a field both element types offer stays selected when the
  // type changes; if the new type lacks it, findText gives -1 and nothing is selected.
  const QString previous = cbField->currentIndex() >= 0 ? cbField->currentText() : QString();
  fields_.clear();
  cbField->clear();
  const TKyObjectClass* cls = ElementClass();
  if (!cls) return;
  TKyFieldCaptionList list;
  KyFillFieldCaptionList(*cls, list, kNumericKinds, true, model_);
  QStringList captions;
  // Captions act as keys later, so only the first field with a given caption is kept. Entries
  // without a field or with a type of 0 or less are left out.
  for (const TKyFieldCaptionItem& item : list)
    if (item.Field && item.Field->FieldType > 0 && !captions.contains(Q(item.Caption))) {
      captions << Q(item.Caption);
      fields_.emplace_back(Q(item.Caption), TKyFieldAddress{item.Field->FieldType, item.Field->Location});
    }
  // Only the captions are sorted, not fields_, so an index in the combo box is not an index in
  // fields_. Lookups must go through the caption.
  captions.sort(Qt::CaseInsensitive);
  cbField->addItems(captions);
  cbField->setCurrentIndex(previous.isEmpty() ? -1 : cbField->findText(previous));
}

std::optional<TKyFieldAddress> TfrmBusGroupCalculatedField::ChosenFieldAddress() const {
  if (cbField->currentIndex() < 0) return std::nullopt;
  for (const auto& [caption, field] : fields_)
    if (caption == cbField->currentText()) return field;
  return std::nullopt;
}

// Count needs neither a field nor a rule for blanks. Disabling the two boxes also tells Validate
// to skip their checks.
void TfrmBusGroupCalculatedField::OperationChanged() {
  const bool count = rbOperation[static_cast<std::size_t>(TBGCalcOperation::Count)]->isChecked();
  gbField->setEnabled(!count);
  rgBlankEntries->setEnabled(!count);
}

void TfrmBusGroupCalculatedField::IncludeChanged() { FilterEditor->setEnabled(rbOnlyFilter->isChecked()); }

TBGCalculatedField* TfrmBusGroupCalculatedField::ChosenField() const {
  const int index = cbName->currentIndex();
  return list_ && index >= 0 ? list_->FindByName(cbName->itemText(index).toStdString()) : nullptr;
}

// Rebuilds the name box from the list and selects the given entry; null, or an entry not in the
// list, selects nothing and disables Rename and Delete. With an empty or missing list a label
// takes the place of the box.
void TfrmBusGroupCalculatedField::FillNames(const TBGCalculatedField* select) {
  loadingNames_ = true;
  cbName->clear();
  int chosen = -1;
  if (list_)
    for (int i = 0; i < list_->Count(); ++i) {
      cbName->addItem(QString::fromStdString(list_->Item(i)->Name()));
      if (list_->Item(i) == select) chosen = i;
    }
  cbName->setCurrentIndex(chosen);
  loadingNames_ = false;
  const bool none = !list_ || list_->Count() == 0;
  panNoFields->setVisible(none);
  cbName->setVisible(!none);
  btnRename->setEnabled(chosen >= 0);
  btnDelete->setEnabled(chosen >= 0);
}

// With null, only the name selection and the filter are cleared; element type, field, operation
// and the other settings stay as the user left them, ready for a Save As.
void TfrmBusGroupCalculatedField::ShowCalculatedField(TBGCalculatedField* field) {
  if (field) {
    const auto it = std::find(classes_.begin(), classes_.end(), field->ElementClass());
    // The element type comes first because it rebuilds fields_, which the address lookup below
    // searches, and sets the class of the filter editor before a filter is loaded.
    if (it != classes_.end()) ChooseElementType(static_cast<int>(it - classes_.begin()));
    const TKyFieldAddress address{field->FieldType(), field->FieldLocation()};
    // Cleared first so that an address with no match shows no field, not the one chosen before.
    cbField->setCurrentIndex(-1);
    for (const auto& [caption, f] : fields_)
      if (f == address) cbField->setCurrentText(caption);
    cbUseAbsolute->setChecked(field->UseAbsolute());
    rbOperation[static_cast<std::size_t>(field->Operation())]->setChecked(true);
    rbBlank[field->BlankEntries() == KyBlankEntriesIgnore ? 1 : 0]->setChecked(true);
    (field->UseFilter() ? rbOnlyFilter : rbAll)->setChecked(true);
    FilterEditor->LoadFilter(&field->Filter());
    FillNames(field);
  } else {
    FilterEditor->LoadFilter(nullptr);
    FillNames(nullptr);
  }
  OperationChanged();
  IncludeChanged();
}

bool TfrmBusGroupCalculatedField::Validate() {
  // Reset at the start so that every early return leaves it false; done reads it to decide whether
  // OK may close the dialog.
  lastValidation_ = false;
  std::u16string problem;
  // Only the first problem is reported. A disabled box is skipped: with Count chosen, a missing
  // field is accepted.
  if (gbField->isEnabled() && !ChosenFieldAddress()) problem = u"Specify a bus field.";
  else if (std::none_of(rbOperation.begin(), rbOperation.end(), [](QRadioButton* b) { return b->isChecked(); }))
    problem = u"Specify a valid operation.";
  else if (rgBlankEntries->isEnabled() && !rbBlank[0]->isChecked() && !rbBlank[1]->isChecked())
    problem = u"Specify how to treat blank entries";
  if (!problem.empty()) {
    Warn(problem + GetMsgText(kMessages, "KYS_Msg_CalculatedFieldwasnotsaved"));
    return false;
  }
  // The embedded filter is checked only when it will be stored.
  if (rbOnlyFilter->isChecked() && !FilterEditor->Validate()) return false;
  lastValidation_ = true;
  return true;
}

// Writes the controls into the field without checking them, so callers run Validate first.
void TfrmBusGroupCalculatedField::StoreInto(TBGCalculatedField& field) {
  const TKyObjectClass* cls = ElementClass();
  field.SetElementClass(cls);
  const std::optional<TKyFieldAddress> address = ChosenFieldAddress();
  // Without a chosen field, as Count allows, type and location are both stored as 0.
  field.SetField(cls && address ? address->FieldType : 0, cls && address ? address->Location : 0);
  for (std::size_t i = 0; i < rbOperation.size(); ++i)
    if (rbOperation[i]->isChecked()) field.SetOperation(static_cast<TBGCalcOperation>(i));
  field.SetBlankEntries(rbBlank[1]->isChecked() ? KyBlankEntriesIgnore : KyBlankEntriesAsZeros);
  field.SetUseAbsolute(cbUseAbsolute->isChecked());
  field.SetUseFilter(rbOnlyFilter->isChecked());
  // When all elements are included the field's filter is not touched, so its earlier conditions
  // remain in the field. Otherwise the editor writes to a temporary filter of the current class,
  // carrying the old filter's name, which then replaces the contents.
  if (field.UseFilter()) {
    TFilter written(cls, field.Filter().GetName());
    FilterEditor->WriteFilter(written);
    field.Filter().Assign(written);
  }
}

// Warns and returns true when another entry has the name; except is the entry allowed to keep it.
// The list must not be null here, which both callers check first.
bool TfrmBusGroupCalculatedField::NameTaken(const std::string& name, const TBGCalculatedField* except) {
  const TBGCalculatedField* same = list_->FindByName(name);
  if (!same || same == except) return false;
  Warn(GetMsgText(kMessages, "KYS_Msg_ACalculatedFieldalreadyexistswiththenamePleasechoo:1") + UTF8ToWide(name) +
       GetMsgText(kMessages, "KYS_Msg_ACalculatedFieldalreadyexistswiththenamePleasechoo:2"));
  return true;
}

void TfrmBusGroupCalculatedField::btnSaveClick() {
  if (!list_) return;
  TBGCalculatedField* chosen = ChosenField();
  // With no entry selected there is nothing to overwrite, so Save turns into Save As, which does
  // its own validation.
  if (!chosen) {
    btnSaveAsClick();
    return;
  }
  if (!Validate()) return;
  StoreInto(*chosen);
  ShowCalculatedField(chosen);
}

void TfrmBusGroupCalculatedField::btnSaveAsClick() {
  // Validation comes before the name prompt, so the user isn't asked to name settings that can't
  // be saved.
  if (!list_ || !Validate()) return;
  const std::optional<std::string> name = AskForUniqueName(
      GetMsgText(kMessages, "KYS_Msg_SaveCalculatedFieldAsEnteranameforthenewCalculated:1"),
      GetMsgText(kMessages, "KYS_Msg_SaveCalculatedFieldAsEnteranameforthenewCalculated:2"), {},
      [] { Warn(GetMsgText(kMessages, "KYS_Msg_NonamespecifiedforCalculatedFieldCalculatedFieldwa")); },
      [this](const std::string& n) { return NameTaken(n, nullptr); });
  if (!name) return;
  const TKyObjectClass* cls = ElementClass();
  if (!cls) return;
  // The list takes ownership of the new entry and the returned pointer is used from here on. The
  // entry is added only once a name and a class are known, so giving up at the prompt leaves the
  // list unchanged.
  TBGCalculatedField* added = list_->Add(std::make_unique<TBGCalculatedField>(*name, model_, cls));
  StoreInto(*added);
  FillNames(added);
  ShowCalculatedField(added);
}

void TfrmBusGroupCalculatedField::btnRenameClick() {
  TBGCalculatedField* chosen = ChosenField();
  if (!list_ || !chosen || !Validate()) return;
  const std::optional<std::string> name = AskForUniqueName(
      GetMsgText(kMessages, "KYS_Msg_RenametheCalculatedFieldEnteranewnamefortheCalcula:1"),
      GetMsgText(kMessages, "KYS_Msg_RenametheCalculatedFieldEnteranewnamefortheCalcula:2"), chosen->Name(),
      [] { Warn(GetMsgText(kMessages, "KYS_Msg_NonamespecifiedsoCalculatedFieldwasnotrenamed")); },
      [this, chosen](const std::string& n) { return list_->FindByName(n) != chosen && NameTaken(n, chosen); });
  // Entering a name that still finds the same entry ends here, and the current settings are then
  // not stored either. A real rename stores them along with the name.
  if (!name || list_->FindByName(*name) == chosen) return;
  chosen->SetName(*name);
  StoreInto(*chosen);
  FillNames(chosen);
  ShowCalculatedField(chosen);
}

void TfrmBusGroupCalculatedField::btnDeleteClick() {
  TBGCalculatedField* chosen = ChosenField();
  if (!list_ || !chosen) return;
  const std::u16string text = GetMsgText(kMessages, "KYS_Msg_AreyousureyouwanttopermanentlyremovetheCalculatedF:1") +
                              UTF8ToWide(chosen->Name()) +
                              GetMsgText(kMessages, "KYS_Msg_AreyousureyouwanttopermanentlyremovetheCalculatedF:2");
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes) return;
  // From here on only null is passed along, never the removed entry. The controls other than name
  // and filter keep its settings.
  list_->Remove(chosen);
  FillNames(nullptr);
  ShowCalculatedField(nullptr);
}

void TfrmBusGroupCalculatedField::btnSetFilterClick() {
  const TKyObjectClass* cls = ElementClass();
  if (!cls) return;
  // An empty result means no choice was made. A chosen object that is not a TFilter, or a null
  // one, is ignored by the cast below.
  const std::optional<TKyObject*> chosen = KyShowFilterDialog(this, *cls, nullptr, model_);
  if (!chosen) return;
  if (auto* filter = dynamic_cast<TFilter*>(*chosen)) {
    // The editor is given a copy held by this dialog, not the filter that was picked. As a member,
    // the copy stays alive after this method returns.
    setFilterCopy_ = std::make_unique<TFilter>(filter->GetObjectClass(), "");
    setFilterCopy_->Assign(*filter);
    FilterEditor->LoadFilter(setFilterCopy_.get());
  }
}

void TfrmBusGroupCalculatedField::btnOKClick() {
  // Saving may fail or be given up, and btnSaveClick reports neither; done finds out from the
  // selection and the validation flag. For example, if no name is selected and the user leaves the
  // Save As prompt without one, ChosenField is still null and the dialog stays open.
  btnSaveClick();
  done(KyResultOK);
}

void TfrmBusGroupCalculatedField::done(int result) {
  // Only an OK result is held back; any other, such as the one from Cancel, closes the dialog
  // without these checks.
  if (result == KyResultOK && (!ChosenField() || !lastValidation_)) return;
  TRootDialogNonKyForm::done(result);
}

}  // namespace ky
