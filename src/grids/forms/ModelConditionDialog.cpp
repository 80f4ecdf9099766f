/*
 * Edits a model condition, which is an object of the case together with a filter that is tested on
 * it. LoadCondition carries a condition into the type buttons, the object chooser and the filter
 * editor; Validate and then ApplyTo carry the edits back. With a condition list the dialog also
 * saves, renames and deletes named conditions, and OK saves before it closes; without one the name
 * row is hidden and OK only validates. The name box is the sole record of which condition is being
 * edited, and loadingNames_ keeps its refilling from triggering another load.
 */
#include "grids/forms/ModelConditionDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "grids/forms/UniqueNameQuery.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/filters/ModelCriteria.h"
#include "grids/forms/FilterDialog.h"
#include "objects/KyDataModel.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Captions and messages are looked up in two different sections, so a key works only with the
// section it belongs to.
constexpr const char* kModelConditionDialogFormSection = "frmModelCondition";
constexpr const char* kModelConditionDialogMessages = "ModelCondition";

QString ModelConditionDialogFormText(const char* key) { return Q(GetBmcText(kModelConditionDialogFormSection, key)); }
void Inform(const std::u16string& text) { KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false); }

}  // namespace

// The class list is moved into classes_, so the body must read classes_ and not the parameter.
// dataModel_ is null when the model is not a TKyDataModel; it is used for making new conditions,
// while the choosers work with model_.
TfrmModelCondition::TfrmModelCondition(QWidget* owner, TKyGenericDataModel* model,
                                       const TKyObjectChooserFactory& chooser, TKyClassList elementClasses,
                                       TModelConditionList* list, TFilterList* globalFilters)
    : TRootDialogForm(owner), model_(model), dataModel_(dynamic_cast<TKyDataModel*>(model)),
      classes_(std::move(elementClasses)), list_(list), globalFilters_(globalFilters) {
  setObjectName(QStringLiteral("frmModelCondition"));
  setWindowTitle(ModelConditionDialogFormText("KYS_Cap_DefineModelConditions"));
  setProperty("helpContext", 2014);
  auto* layout = new QVBoxLayout(this);

  panNames = new QWidget(this);
  auto* names = new QHBoxLayout(panNames);
  names->setContentsMargins(0, 0, 0, 0);
  cbModelConditionName = new QComboBox(panNames);
  cbModelConditionName->setMinimumWidth(240);
  panNoModelConditions = new QLabel(ModelConditionDialogFormText("KYS_BMC_PanNoModelConditions"), panNames);
  panNoModelConditions->setFrameShape(QFrame::Panel);
  btnSaveModelCondition = new QPushButton(ModelConditionDialogFormText("KYS_BMC_BtnSave"), panNames);
  btnSaveAsModelCondition = new QPushButton(ModelConditionDialogFormText("KYS_BMC_BtnSaveAs"), panNames);
  btnRenameModelCondition = new QPushButton(ModelConditionDialogFormText("KYS_BMC_BtnRename"), panNames);
  btnDeleteModelCondition = new QPushButton(ModelConditionDialogFormText("KYS_BMC_BtnDeleteName"), panNames);
  names->addWidget(cbModelConditionName, 1);
  names->addWidget(panNoModelConditions, 1);
  for (QPushButton* b : {btnSaveModelCondition, btnSaveAsModelCondition, btnRenameModelCondition, btnDeleteModelCondition})
    names->addWidget(b);
  layout->addWidget(panNames);

  auto* middle = new QHBoxLayout;
  rgElementType = new QGroupBox(ModelConditionDialogFormText("KYS_BMC_RgElementType"), this);
  auto* types = new QVBoxLayout(rgElementType);
  auto* typeGroup = new QButtonGroup(this);
  // One button per class, in the order of classes_: ElementClass and ChooseElementType rely on
  // button i standing for class i.
  for (std::size_t i = 0; i < classes_.size(); ++i) {
    auto* button = new QRadioButton(Q(classes_[i]->objectNamePretty()), rgElementType);
    typeGroup->addButton(button);
    types->addWidget(button);
    ElementTypeButtons.push_back(button);
    connect(button, &QRadioButton::clicked, this, [this, i] { ChooseElementType(static_cast<int>(i)); });
  }
  types->addStretch(1);
  middle->addWidget(rgElementType);
  auto* chooserPanel = new QFrame(this);
  chooserPanel->setMinimumSize(320, 220);
  // With no classes offered, the chooser and the filter editor start on the base object class and
  // no type button exists.
  const TKyObjectClass* first = classes_.empty() ? &TKyObject::StaticClass() : classes_.front();
  // A caller may supply its own object chooser; an empty factory gives the standard one.
  Chooser = chooser ? chooser(this, model, first) : new TfrmReturnKyObject(this, model, first);
  Chooser->EmbedInPanel(chooserPanel);
  Chooser->Initialize();
  middle->addWidget(chooserPanel, 1);
  layout->addLayout(middle, 1);

  auto* filterLine = new QHBoxLayout;
  panFilterCaption = new QLabel(ModelConditionDialogFormText("KYS_BMC_PanFilterCaption"), this);
  btnSetFilter = new QPushButton(ModelConditionDialogFormText("KYS_BMC_BtnSetFilter"), this);
  filterLine->addWidget(panFilterCaption, 1);
  filterLine->addWidget(btnSetFilter);
  layout->addLayout(filterLine);
  FilterEditor = new TfrmFilter(this, nullptr, first, KyFilterDialogModeFilter, 2014, model);
  // A dialog is a window of its own by default; the plain widget flag lets it sit in this layout
  // as a child. Its own buttons are hidden because OK and Cancel here serve both.
  FilterEditor->setWindowFlags(Qt::Widget);
  FilterEditor->HideOwnButtons();
  layout->addWidget(FilterEditor, 1);

  auto* buttons = new QHBoxLayout;
  btnOK = new QPushButton(ModelConditionDialogFormText("KYS_BMC_BtnOK"), this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(ModelConditionDialogFormText("KYS_BMC_BtnCancel"), this);
  btnHelp = new QPushButton(ModelConditionDialogFormText("KYS_BMC_BtnHelp"), this);
  buttons->addStretch(1);
  for (QPushButton* b : {btnOK, btnCancel, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);

  panNames->setVisible(list_ != nullptr);
  connect(btnSaveModelCondition, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnSaveAsModelCondition, &QPushButton::clicked, this, [this] { btnSaveAsClick(); });
  connect(btnRenameModelCondition, &QPushButton::clicked, this, [this] { btnRenameClick(); });
  connect(btnDeleteModelCondition, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  // Cancel also ends in done(), which checks only an OK result, so it closes even with incomplete
  // input.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSetFilter, &QPushButton::clicked, this, [this] { btnSetFilterClick(); });
  // Only a change made outside FillNames loads a condition. LoadCondition itself refills the box,
  // so without the flag each load would set off further ones.
  connect(cbModelConditionName, &QComboBox::currentIndexChanged, this, [this] {
    if (!loadingNames_) LoadCondition(ChosenCondition());
  });
  if (!ElementTypeButtons.empty()) {
    // setChecked does not emit clicked, so the choice has to be applied by an explicit call.
    ElementTypeButtons.front()->setChecked(true);
    ChooseElementType(0);
  }
  // Starts with no name chosen, even when the list holds conditions; a Save at this point
  // therefore becomes Save As.
  FillNames(nullptr);
  LoadCondition(nullptr);
  resize(820, 640);
  CompleteCreation();
}

// Null when there are no type buttons.
const TKyObjectClass* TfrmModelCondition::ElementClass() const {
  for (std::size_t i = 0; i < ElementTypeButtons.size(); ++i)
    if (ElementTypeButtons[i]->isChecked()) return classes_[i];
  return nullptr;
}

// Serves both the clicks and LoadCondition, which is why it checks the button itself; an index out
// of range changes nothing. The filter editor is given the class only when it differs, so picking
// the current type again leaves the filter being edited alone.
void TfrmModelCondition::ChooseElementType(int index) {
  if (index < 0 || index >= static_cast<int>(classes_.size())) return;
  ElementTypeButtons[static_cast<std::size_t>(index)]->setChecked(true);
  const TKyObjectClass* cls = classes_[static_cast<std::size_t>(index)];
  Chooser->ChangeObjectClass(model_, cls);
  if (FilterEditor->FilterClass() != cls) FilterEditor->SetPrimaryClass(cls);
}

// Finds the condition by the text shown, so names must be unique within the list; NameTaken keeps
// them so. Null without a list or with no name chosen.
TModelCondition* TfrmModelCondition::ChosenCondition() const {
  const int index = cbModelConditionName->currentIndex();
  return list_ && index >= 0 ? list_->FindByName(cbModelConditionName->itemText(index).toStdString()) : nullptr;
}

// Rebuilds the box from the list and selects the given condition, matched by pointer and not by
// name. For conditions A, B and C with C given, chosen becomes 2; with null it stays -1, no name
// is shown, and Rename and Delete are disabled.
void TfrmModelCondition::FillNames(const TModelCondition* select) {
  loadingNames_ = true;
  cbModelConditionName->clear();
  int chosen = -1;
  if (list_)
    for (int i = 0; i < list_->Count(); ++i) {
      cbModelConditionName->addItem(QString::fromStdString(list_->Item(i)->Name()));
      if (list_->Item(i) == select) chosen = i;
    }
  // Qt makes the first item added to an empty box current, so the index is set even when it is -1.
  // This must come before the flag is cleared, or it would start a load.
  cbModelConditionName->setCurrentIndex(chosen);
  loadingNames_ = false;
  const bool none = !list_ || list_->Count() == 0;
  panNoModelConditions->setVisible(none);
  cbModelConditionName->setVisible(!none);
  btnRenameModelCondition->setEnabled(chosen >= 0);
  btnDeleteModelCondition->setEnabled(chosen >= 0);
}

// Shows a condition in the editors. Null empties the filter and the chosen name but leaves the
// element type and the chooser's object as they are.
void TfrmModelCondition::LoadCondition(TModelCondition* condition) {
  if (condition) {
    const TKyObjectClass* cls = condition->Filter().GetObjectClass();
    // The object's own class takes precedence over the filter's. If neither is among the offered
    // classes, the type buttons keep their state.
    if (TKyObject* object = condition->Object()) cls = &object->Class();
    for (std::size_t i = 0; i < classes_.size(); ++i)
      if (classes_[i] == cls) ChooseElementType(static_cast<int>(i));
    // Follows the choice of type, so that the chooser already works on the object's class when the
    // object is selected.
    if (condition->Object()) Chooser->SelectObject(condition->Object());
    FilterEditor->LoadFilter(&condition->Filter());
    if (list_) FillNames(condition);
  } else {
    FilterEditor->LoadFilter(nullptr);
    if (list_) FillNames(nullptr);
  }
  const bool none = !list_ || list_->Count() == 0;
  panNoModelConditions->setVisible(none);
  cbModelConditionName->setVisible(!none);
}

// Without a selected object the filter editor is not asked at all.
bool TfrmModelCondition::Validate() { return Chooser->GetSelectedObject() && FilterEditor->Validate(); }

// Writes the edits into the condition. Callers run Validate first, so that an object is selected
// and the filter is complete.
void TfrmModelCondition::ApplyTo(TModelCondition& condition) {
  condition.SetObject(Chooser->GetSelectedObject());
  // The edits go first into a temporary filter that bears the chosen class and the condition
  // filter's present name, so taking it over does not change that name.
  TFilter written(ElementClass(), condition.Filter().GetName());
  FilterEditor->WriteFilter(written);
  condition.Filter().ClearConditions();
  condition.Filter().Assign(written);
  // Filters of the same list may refer to this condition, so they are checked again once it has
  // changed.
  if (TModelFilterList* filters = list_ ? list_->Filters() : nullptr) filters->RecheckAllFilters();
}

// Besides answering, this tells the user why a name is refused, so it should run once per attempt.
// Conditions and filters share one set of names: a filter's name is refused as well. The condition
// passed as except may keep its own name. Needs a list; the callers return early without one.
bool TfrmModelCondition::NameTaken(const std::string& name, const TModelCondition* except) {
  const TModelCondition* same = list_->FindByName(name);
  if (same && same != except) {
    Inform(GetMsgText(kModelConditionDialogMessages, "KYS_Msg_AModelConditionalreadyexistswiththenamePleasechoos:1") + UTF8ToWide(name) +
           GetMsgText(kModelConditionDialogMessages, "KYS_Msg_AModelConditionalreadyexistswiththenamePleasechoos:2"));
    return true;
  }
  if (list_->NameInSibling(name)) {
    Inform(GetMsgText(kModelConditionDialogMessages, "KYS_Msg_AModelFilteralreadyexistswiththenamePleasechoosean:1") + UTF8ToWide(name) +
           GetMsgText(kModelConditionDialogMessages, "KYS_Msg_AModelFilteralreadyexistswiththenamePleasechoosean:2"));
    return true;
  }
  return false;
}

// With no name chosen this turns into Save As, which does its own validation. After a save the
// condition is loaded again, so the editors show what it now holds.
void TfrmModelCondition::btnSaveClick() {
  if (!list_) return;
  TModelCondition* chosen = ChosenCondition();
  if (!chosen) {
    btnSaveAsClick();
    return;
  }
  if (!Validate()) return;
  ApplyTo(*chosen);
  LoadCondition(chosen);
}

void TfrmModelCondition::btnSaveAsClick() {
  if (!list_ || !Validate()) return;
  // The input is validated before the name is asked for, so the user is not asked for a name that
  // could not be used. Giving no name leaves the list unchanged.
  const std::optional<std::string> name = AskForUniqueName(
      GetMsgText(kModelConditionDialogMessages, "KYS_Msg_SaveModelConditionAsEnteranameforthenewModelCondit:1"),
      GetMsgText(kModelConditionDialogMessages, "KYS_Msg_SaveModelConditionAsEnteranameforthenewModelCondit:2"), {},
      [] { Inform(GetMsgText(kModelConditionDialogMessages, "KYS_Msg_NonamespecifiedforModelConditionModelConditionwasn")); },
      [this](const std::string& n) { return NameTaken(n, nullptr); });
  if (!name) return;
  // Added to the list before it is filled, so that the recheck of the filters in ApplyTo already
  // finds it there. The list takes ownership, and only the returned pointer is used from here on.
  TModelCondition* added = list_->Add(std::make_unique<TModelCondition>(dataModel_, *name));
  ApplyTo(*added);
  FillNames(added);
  LoadCondition(added);
}

// Renaming also writes the current edits into the condition, which is why it validates first.
void TfrmModelCondition::btnRenameClick() {
  TModelCondition* chosen = ChosenCondition();
  if (!list_ || !chosen || !Validate()) return;
  // The condition's own name is let through here without a message and is dealt with below. For a
  // condition named Peak, entering Peak passes and then ends the rename; the name of another
  // condition or of a filter is refused with a message; a free name is accepted.
  const std::optional<std::string> name = AskForUniqueName(
      GetMsgText(kModelConditionDialogMessages, "KYS_Msg_RenametheModelConditionEnteranewnamefortheModelCon:1"),
      GetMsgText(kModelConditionDialogMessages, "KYS_Msg_RenametheModelConditionEnteranewnamefortheModelCon:2"),
      chosen->Name(),
      [] { Inform(GetMsgText(kModelConditionDialogMessages, "KYS_Msg_NonamespecifiedsoModelConditionwasnotrenamed")); },
      [this, chosen](const std::string& n) { return list_->FindByName(n) != chosen && NameTaken(n, chosen); });
  // With the name unchanged nothing is written, neither the name nor the edits; Save is the way to
  // keep edits alone.
  if (!name || list_->FindByName(*name) == chosen) return;
  chosen->SetName(*name);
  ApplyTo(*chosen);
  FillNames(chosen);
  LoadCondition(chosen);
}

void TfrmModelCondition::btnDeleteClick() {
  TModelCondition* chosen = ChosenCondition();
  if (!list_ || !chosen) return;
  const std::u16string text = GetMsgText(kModelConditionDialogMessages, "KYS_Msg_AreyousureyouwanttopermanentlyremovetheModelCondit:1") +
                              cbModelConditionName->currentText().toStdU16String() +
                              GetMsgText(kModelConditionDialogMessages, "KYS_Msg_AreyousureyouwanttopermanentlyremovetheModelCondit:2");
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes) return;
  // The filters let go of the condition while it is still in the list, so none refers to it once
  // it is taken out. The pointer is not used after Take.
  if (TModelFilterList* filters = list_->Filters()) filters->DetachCondition(chosen);
  list_->Take(chosen);
  FillNames(nullptr);
  LoadCondition(nullptr);
}

// Brings the settings of a filter picked in the filter dialog into the editor. An empty result, a
// null choice or an object that is not a filter leaves the editor as it was. The copy is held in a
// member so that it outlives this call.
void TfrmModelCondition::btnSetFilterClick() {
  const TKyObjectClass* cls = ElementClass();
  if (!cls) return;
  const std::optional<TKyObject*> chosen = KyShowFilterDialog(this, *cls, nullptr, model_);
  if (!chosen) return;
  if (auto* filter = dynamic_cast<TFilter*>(*chosen)) {
    // The editor works on a copy: the named filter itself stays as it is.
    setFilterCopy_ = std::make_unique<TFilter>(filter->GetObjectClass(), "");
    setFilterCopy_->Assign(*filter);
    FilterEditor->LoadFilter(setFilterCopy_.get());
  }
}

// Does not look at whether the save worked, because done() finds out. If the user gives no name,
// no condition is chosen and the dialog stays open; if the new condition is saved as Peak,
// FillNames has selected it and the dialog closes.
void TfrmModelCondition::btnOKClick() {
  if (list_) btnSaveClick();
  done(KyResultOK);
}

// The gate for every way of closing with OK: a list needs a chosen condition, and the input must
// be valid in either case. Otherwise the call returns and the dialog stays open. Other results
// pass unchecked.
void TfrmModelCondition::done(int result) {
  if (result == KyResultOK && ((list_ && !ChosenCondition()) || !Validate())) return;
  TRootDialogForm::done(result);
}

}  // namespace ky
