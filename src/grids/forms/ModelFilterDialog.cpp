/*
 * Edits a model filter as a column of rows, each naming a model condition or another filter,
 * joined by one logical operation. Loading a filter throws the rows away and builds new ones;
 * saving goes the other way, turning the rows back into the filter's entries and having the list
 * recheck its filters for circular references. With a filter list the dialog also manages the
 * named filters, and Save, Save As, Rename and Delete act on that list directly, so Cancel does
 * not take them back. Without one the naming controls are hidden and the save steps do nothing. OK
 * saves first and closes only if a valid filter without a circular reference results.
 */
#include "grids/forms/ModelFilterDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "grids/forms/UniqueNameQuery.h"
#include "foundation/CaptionLookup.h"
#include "foundation/IntegerRangeList.h"
#include "foundation/StringClass.h"
#include "grids/filters/ModelCriteria.h"
#include "objects/KyDataModel.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"
#include "ui/forms/MultChoice.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

constexpr const char* kModelFilterDialogFormSection = "frmModelFilter";
constexpr const char* kModelFilterDialogMessages = "ModelFilter";
constexpr const char* kModelFilterDialogRowMessages = "ModelConditionCombo";
// Marks a prompt that stands for a lost reference. ShowEntry writes it in front of the name, and
// Fill recognises it in order to keep that prompt when the names are reloaded.
constexpr const char* kUnlinked = "UNLINKED:";

QString ModelFilterDialogFormText(const char* key) { return Q(GetBmcText(kModelFilterDialogFormSection, key)); }

void ModelFilterDialogInform(const std::u16string& text) { KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false); }
void Error(const std::u16string& text) { KyMessageDlg(text, KyDlgError, KyBtnOK, 0, KyResultOK, false); }

}  // namespace

// ---------------------------------------------------------------------------------------
// A row

TfrmModelConditionCombo::TfrmModelConditionCombo(TfrmModelFilter* owner, TModelConditionList* conditions,
                                                 TModelFilterList* filters)
    : QFrame(owner), owner_(owner), conditions_(conditions), filters_(filters) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  gbCondition = new QGroupBox(this);
  gbCondition->setAutoFillBackground(true);
  outer->addWidget(gbCondition);
  auto* line = new QHBoxLayout(gbCondition);
  cbModelCondition = new QComboBox(gbCondition);
  cbModelCondition->setMinimumWidth(260);
  rbtnModelCondition = new QRadioButton(ModelFilterDialogFormText("KYS_BMC_RbtnModelCondition"), gbCondition);
  rbtnModelFilter = new QRadioButton(ModelFilterDialogFormText("KYS_BMC_RbtnModelFilter"), gbCondition);
  // Both radio buttons share one group, so that one of the two kinds is in force. The group
  // belongs to the row and goes with it.
  auto* kinds = new QButtonGroup(this);
  kinds->addButton(rbtnModelCondition);
  kinds->addButton(rbtnModelFilter);
  rbtnModelCondition->setChecked(true);
  btnFind = new QPushButton(ModelFilterDialogFormText("KYS_BMC_BtnFind"), gbCondition);
  btnDelete = new QPushButton(QStringLiteral("X"), gbCondition);
  btnDelete->setFixedWidth(28);
  line->addWidget(cbModelCondition, 1);
  line->addWidget(rbtnModelCondition);
  line->addWidget(rbtnModelFilter);
  line->addWidget(btnFind);
  line->addWidget(btnDelete);
  // Connected to clicked, which setChecked does not emit. SetFilterMode can therefore set the
  // buttons itself without calling back into here.
  connect(rbtnModelCondition, &QRadioButton::clicked, this, [this] { SetFilterMode(false); });
  connect(rbtnModelFilter, &QRadioButton::clicked, this, [this] { SetFilterMode(true); });
  connect(btnFind, &QPushButton::clicked, this, [this] {
    if (!owner_->FindModelCondition) return;
    // The entry found may be of the other kind; ShowEntry switches the row's mode to suit it. A
    // null answer leaves the row as it was.
    if (TModelCondition* found = owner_->FindModelCondition()) ShowEntry(found);
  });
  connect(btnDelete, &QPushButton::clicked, this, [this] {
    // The deletion waits for the event loop, so the row is not taken apart while its own button is
    // still handling the click. The dialog is the context object: if it is gone by then, the call
    // is dropped. The pointers are copied because the lambda outlives the click.
    QTimer::singleShot(0, owner_, [owner = owner_, self = this] { owner->DeleteRow(self); });
  });
  Fill();
}

// Gives the prompt when nothing is chosen, so that Fill can carry over a chosen name and an
// unlinked prompt in the same way.
QString TfrmModelConditionCombo::Text() const {
  return cbModelCondition->currentIndex() >= 0 ? cbModelCondition->currentText() : cbModelCondition->placeholderText();
}

void TfrmModelConditionCombo::SetPrompt(const QString& text) {
  // The placeholder shows only while no item is current, hence the index of -1.
  cbModelCondition->setCurrentIndex(-1);
  cbModelCondition->setPlaceholderText(text);
}

void TfrmModelConditionCombo::Fill() {
  // Must be read before the clear below, which drops the current item.
  const QString previous = Text();
  cbModelCondition->clear();
  if (filterMode_ && filters_)
    for (int i = 0; i < filters_->Count(); ++i) cbModelCondition->addItem(QString::fromStdString(filters_->Item(i)->Name()));
  if (!filterMode_ && conditions_)
    for (int i = 0; i < conditions_->Count(); ++i)
      cbModelCondition->addItem(QString::fromStdString(conditions_->Item(i)->Name()));
  // A name that is still in the list is chosen again. Otherwise a prompt such as "UNLINKED: A" is
  // kept, and anything else, for instance a deleted condition, falls back to the prompt for the
  // current mode.
  const int index = previous.isEmpty() ? -1 : cbModelCondition->findText(previous);
  if (index >= 0) {
    cbModelCondition->setCurrentIndex(index);
  } else if (previous.startsWith(QLatin1String(kUnlinked))) {
    SetPrompt(previous);
  } else {
    SetPrompt(ModelFilterDialogFormText("KYS_Cap_ChooseAModel") + ModelFilterDialogFormText(filterMode_ ? "KYS_Cap_Filter" : "KYS_Cap_Condition"));
  }
}

void TfrmModelConditionCombo::SetFilterMode(bool filters) {
  // Set before Fill, which uses it to decide whether filters or conditions are listed.
  filterMode_ = filters;
  rbtnModelFilter->setChecked(filters);
  rbtnModelCondition->setChecked(!filters);
  Fill();
}

void TfrmModelConditionCombo::ShowEntry(const TModelCondition* entry) {
  // Removes the yellow of an earlier entry first, so the mark is right for the entry shown now,
  // including none.
  gbCondition->setStyleSheet(QString());
  highlighted_ = false;
  if (!entry) {
    SetPrompt(ModelFilterDialogFormText("KYS_Cap_ChooseAModel") + ModelFilterDialogFormText(filterMode_ ? "KYS_Cap_Filter" : "KYS_Cap_Condition"));
    return;
  }
  // Has to come before the name is looked up, because it fills the combo box with the list the
  // name belongs to.
  SetFilterMode(entry->IsFilterReference());
  if (entry->IsFilterReference() && filters_) {
    // The entry is just a reference by name; whether it is part of a circle is known to the named
    // filter itself. A circular one turns the row yellow, in step with highlighted_.
    const TModelFilter* named = filters_->FindByName(entry->Name());
    if (named && named->Circular()) {
      gbCondition->setStyleSheet(QStringLiteral("QGroupBox { background: yellow; }"));
      highlighted_ = true;
    }
  }
  // This match ignores case, while the one in Fill is exact. An entry can so find its name even if
  // the two are written differently.
  const int index = cbModelCondition->findText(QString::fromStdString(entry->Name()), Qt::MatchFixedString);
  if (index >= 0) {
    cbModelCondition->setCurrentIndex(index);
  } else if (entry->IsUnlinked()) {
    // The entry's name is not in the list, so it can only be shown as a prompt. Valid then treats
    // the row as unchosen until the user picks something.
    SetPrompt(QStringLiteral("UNLINKED: ") + QString::fromStdString(entry->Name()));
  }
}

bool TfrmModelConditionCombo::Valid() {
  // Any prompt counts as no choice, an unlinked one too. The box title goes into the message and
  // tells the user which numbered row is meant.
  if (cbModelCondition->currentIndex() >= 0) return true;
  Error(GetMsgText(kModelFilterDialogRowMessages, "KYS_Msg_Amodelconditionmustbechosenfor") + gbCondition->title().toStdU16String());
  return false;
}

TModelCondition* TfrmModelConditionCombo::Criteria(TKyDataModel* model) const {
  const std::string name = cbModelCondition->currentText().toStdString();
  // The two modes differ in ownership. Here a new reference object is made and released to the
  // caller, whereas the condition returned below is the one held in the condition list, not a
  // copy.
  if (filterMode_) return TModelCondition::FilterReference(model, name).release();
  return conditions_ ? conditions_->FindByName(name) : nullptr;
}

// ---------------------------------------------------------------------------------------
// The dialog

TfrmModelFilter::TfrmModelFilter(QWidget* owner, TKyGenericDataModel* model, TModelConditionList* conditions,
                                 TModelFilterList* list)
    : TRootDialogForm(owner), model_(model), dataModel_(dynamic_cast<TKyDataModel*>(model)), conditions_(conditions),
      list_(list) {
  setObjectName(QStringLiteral("frmModelFilter"));
  setWindowTitle(ModelFilterDialogFormText("KYS_Cap_DefineModelFilters"));
  setProperty("helpContext", 2015);
  auto* layout = new QVBoxLayout(this);

  panNames = new QWidget(this);
  auto* names = new QHBoxLayout(panNames);
  names->setContentsMargins(0, 0, 0, 0);
  cbModelFilterName = new QComboBox(panNames);
  cbModelFilterName->setMinimumWidth(240);
  panNoModelFilters = new QLabel(ModelFilterDialogFormText("KYS_BMC_PanNoModelFilters"), panNames);
  panNoModelFilters->setFrameShape(QFrame::Panel);
  btnSaveModelFilter = new QPushButton(ModelFilterDialogFormText("KYS_BMC_BtnSave"), panNames);
  btnSaveAsModelFilter = new QPushButton(ModelFilterDialogFormText("KYS_BMC_BtnSaveAs"), panNames);
  btnRenameModelFilter = new QPushButton(ModelFilterDialogFormText("KYS_BMC_BtnRename"), panNames);
  btnDeleteModelFilter = new QPushButton(ModelFilterDialogFormText("KYS_BMC_BtnDeleteName"), panNames);
  names->addWidget(cbModelFilterName, 1);
  names->addWidget(panNoModelFilters, 1);
  for (QPushButton* b : {btnSaveModelFilter, btnSaveAsModelFilter, btnRenameModelFilter, btnDeleteModelFilter})
    names->addWidget(b);
  layout->addWidget(panNames);

  radgroupFilterType = new QGroupBox(ModelFilterDialogFormText("KYS_BMC_RadgroupFilterType"), this);
  auto* logicLine = new QHBoxLayout(radgroupFilterType);
  auto* logicGroup = new QButtonGroup(this);
  // The order fixes the stored codes: AND is 0, OR 1, NAND 2 and NOR 3. ChosenLogic returns the
  // button's position, ApplyTo stores it and LoadFilter uses it as an index, so reordering the
  // keys would change the meaning of existing filters.
  const char* logicKeys[] = {"KYS_BMC_LogicAND", "KYS_BMC_LogicOR", "KYS_BMC_LogicNAND", "KYS_BMC_LogicNOR"};
  for (std::size_t i = 0; i < 4; ++i) {
    rbLogic[i] = new QRadioButton(ModelFilterDialogFormText(logicKeys[i]), radgroupFilterType);
    logicGroup->addButton(rbLogic[i]);
    logicLine->addWidget(rbLogic[i]);
    // Only a click by the user arrives here. LoadFilter sets the buttons in code and therefore
    // refreshes the state itself.
    connect(rbLogic[i], &QRadioButton::clicked, this, [this] { UpdateLayoutState(); });
  }
  layout->addWidget(radgroupFilterType);

  scbMiddleScroll = new QScrollArea(this);
  scbMiddleScroll->setWidgetResizable(true);
  auto* host = new QWidget(scbMiddleScroll);
  rowsLayout_ = new QVBoxLayout(host);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  // This stretch keeps the rows at the top and must stay the last item of the layout; AddRow
  // counts on it.
  rowsLayout_->addStretch(1);
  scbMiddleScroll->setWidget(host);
  layout->addWidget(scbMiddleScroll, 1);

  auto* bottom = new QHBoxLayout;
  btnAdd = new QPushButton(ModelFilterDialogFormText("KYS_BMC_BtnAdd"), this);
  btnDelete = new QPushButton(ModelFilterDialogFormText("KYS_BMC_BtnDelete"), this);
  btnModelCondition = new QPushButton(ModelFilterDialogFormText("KYS_BMC_BtnModelCondition"), this);
  bottom->addWidget(btnAdd);
  bottom->addWidget(btnDelete);
  bottom->addStretch(1);
  bottom->addWidget(btnModelCondition);
  layout->addLayout(bottom);

  panCircularError = new QFrame(this);
  panCircularError->setStyleSheet(QStringLiteral("QFrame { background: yellow; }"));
  auto* error = new QVBoxLayout(panCircularError);
  labCR1 = new QLabel(ModelFilterDialogFormText("KYS_Cap_ErrorCircularRefCalls"), panCircularError);
  labCR2 = new QLabel(panCircularError);
  labCR2->setWordWrap(true);
  error->addWidget(labCR1);
  error->addWidget(labCR2);
  layout->addWidget(panCircularError);
  panCircularError->hide();

  auto* buttons = new QHBoxLayout;
  btnModelFilter = new QPushButton(ModelFilterDialogFormText("KYS_BMC_BtnOK"), this);
  btnModelFilter->setDefault(true);
  btnCancel = new QPushButton(ModelFilterDialogFormText("KYS_BMC_BtnCancel"), this);
  btnHelp = new QPushButton(ModelFilterDialogFormText("KYS_BMC_BtnHelp"), this);
  buttons->addStretch(1);
  for (QPushButton* b : {btnModelFilter, btnCancel, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);

  // A null list means the dialog edits a single filter without a name. The code below tests list_
  // before it touches names.
  panNames->setVisible(list_ != nullptr);
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnSaveModelFilter, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnSaveAsModelFilter, &QPushButton::clicked, this, [this] { btnSaveAsClick(); });
  connect(btnRenameModelFilter, &QPushButton::clicked, this, [this] { btnRenameClick(); });
  connect(btnDeleteModelFilter, &QPushButton::clicked, this, [this] { btnDeleteFilterClick(); });
  connect(btnModelFilter, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnModelCondition, &QPushButton::clicked, this, [this] {
    if (ModifyModelConditions) ModifyModelConditions();
    // The conditions may have been added, renamed or deleted meanwhile, so the rows reload their
    // names. A row whose condition has disappeared goes back to its prompt and has to be chosen
    // again before saving.
    for (TfrmModelConditionCombo* row : rows_) row->Fill();
    UpdateLayoutState();
  });
  connect(cbModelFilterName, &QComboBox::currentIndexChanged, this, [this] {
    // FillNames changes the index while it rebuilds the box. Without the flag each change would
    // load a filter, and LoadFilter calls FillNames again.
    if (!loadingNames_) LoadFilter(ChosenFilter());
  });
  // The default way of asking which rows to delete: a form with one check box per row. No value
  // means cancelled. As a function member it can be replaced without touching btnDeleteClick.
  AskConditionsToDelete = [this](int count) -> std::optional<std::string> {
    TAdvancedFilterDeleteForm form(this);
    form.BuildConditionCheckBoxes(count, QString());
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return form.GetCheckedConditions();
  };
  FillNames(nullptr);
  // Runs even without a list, as it checks AND and puts in the first empty row.
  LoadFilter(nullptr);
  resize(640, 380);
  CompleteCreation();
}

// Goes by name, not by position in the list. Null stands for no filter list as well as for no name
// chosen.
TModelFilter* TfrmModelFilter::ChosenFilter() const {
  const int index = cbModelFilterName->currentIndex();
  return list_ && index >= 0 ? list_->FindByName(cbModelFilterName->itemText(index).toStdString()) : nullptr;
}

void TfrmModelFilter::FillNames(const TModelFilter* select) {
  loadingNames_ = true;
  cbModelFilterName->clear();
  // Stays -1 if the filter to select is null or not in the list. No name is current then, and
  // Rename and Delete are disabled.
  int chosen = -1;
  if (list_)
    for (int i = 0; i < list_->Count(); ++i) {
      cbModelFilterName->addItem(QString::fromStdString(list_->Item(i)->Name()));
      if (list_->Item(i) == select) chosen = i;
    }
  cbModelFilterName->setCurrentIndex(chosen);
  // The flag covers the selection above as well, so the caller has to load the filter itself.
  loadingNames_ = false;
  const bool none = !list_ || list_->Count() == 0;
  panNoModelFilters->setVisible(none);
  cbModelFilterName->setVisible(!none);
  btnRenameModelFilter->setEnabled(chosen >= 0);
  btnDeleteModelFilter->setEnabled(chosen >= 0);
}

void TfrmModelFilter::LoadFilter(TModelFilter* filter) {
  panCircularError->hide();
  // Lets DeleteRow remove the last row too and keeps it from showing messages. The loop ends
  // because DeleteRow takes the row out of rows_ at once, although the widget is destroyed later.
  clearing_ = true;
  while (!rows_.empty()) DeleteRow(rows_.back(), true);
  clearing_ = false;
  if (filter) {
    if (list_) FillNames(filter);
    // The code is used as an index into the four buttons, so a value of 4 or more is ignored and
    // the buttons stay as they were.
    if (filter->Logic() < 4) rbLogic[filter->Logic()]->setChecked(true);
    for (int i = 0; i < filter->EntryCount(); ++i) AddRow(filter->Entry(i));
    // Relies on the flags from the last recheck, which is why the save steps load the filter again
    // after ApplyTo.
    if (filter->Circular()) {
      labCR2->setText(QString::fromStdString(filter->Explanation()));
      panCircularError->show();
    }
  } else {
    rbLogic[0]->setChecked(true);
    if (list_) FillNames(nullptr);
  }
  // Applies to a new filter and to a stored one without entries: the user gets a row to fill in.
  if (rows_.empty()) AddRow(nullptr);
  const bool none = !list_ || list_->Count() == 0;
  panNoModelFilters->setVisible(none);
  cbModelFilterName->setVisible(!none);
  UpdateLayoutState();
}

void TfrmModelFilter::AddRow(const TModelCondition* entry) {
  // A limit of -1 means none. With a limit of 3, a call while three rows exist shows the message
  // and adds nothing.
  if (maxRows_ != -1 && RowCount() >= maxRows_) {
    ModelFilterDialogInform(GetMsgText(kModelFilterDialogMessages, "KYS_Msg_MaxNumberOfConditions:1") + UTF8ToWide(std::to_string(maxRows_)) +
           GetMsgText(kModelFilterDialogMessages, "KYS_Msg_MaxNumberOfConditions:2"));
    return;
  }
  auto* row = new TfrmModelConditionCombo(this, conditions_, list_);
  rows_.push_back(row);
  // The last item of the layout is the stretch, so the row goes in just before it. With two rows
  // the count is 3 and the new row gets index 2.
  rowsLayout_->insertWidget(rowsLayout_->count() - 1, row);
  row->ShowEntry(entry);
  // The row must be in rows_ by now, as the titles and the enabled state are worked out from that
  // vector.
  RenumberRows();
  UpdateLayoutState();
}

void TfrmModelFilter::RenumberRows() {
  // The titles count from 1 while the vector counts from 0. These are the numbers btnDeleteClick
  // works with, so they must be renewed after each insertion or removal.
  for (std::size_t i = 0; i < rows_.size(); ++i)
    rows_[i]->gbCondition->setTitle(ModelFilterDialogFormText("KYS_Cap_ModelCondition") + QString::number(i + 1));
}

int TfrmModelFilter::ChosenLogic() const {
  for (std::size_t i = 0; i < rbLogic.size(); ++i)
    if (rbLogic[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

void TfrmModelFilter::UpdateLayoutState() {
  // With one row AND and OR give the same answer, so there is nothing to choose. NAND and NOR,
  // codes 2 and 3, negate even a single condition; the group then stays enabled so that the user
  // can leave them.
  radgroupFilterType->setEnabled(RowCount() > 1 || ChosenLogic() >= 2);
  btnDelete->setEnabled(RowCount() > 1);
  btnAdd->setEnabled(maxRows_ == -1 || RowCount() < maxRows_);
}

// A user's deletion is refused for the last row, with a message. A quiet call, or one during
// LoadFilter, may empty the dialog.
void TfrmModelFilter::DeleteRow(TfrmModelConditionCombo* row, bool quiet) {
  if (rows_.empty()) {
    if (!quiet && !clearing_) ModelFilterDialogInform(GetMsgText(kModelFilterDialogMessages, "KYS_Msg_NoConditionsToDelete"));
    return;
  }
  if (rows_.size() == 1 && !quiet && !clearing_) {
    ModelFilterDialogInform(GetMsgText(kModelFilterDialogMessages, "KYS_Msg_MustHaveOneCondition"));
    return;
  }
  // A deletion put off by the row's X button may arrive after the row has been removed some other
  // way. The pointer is only compared here, so an unknown row is simply ignored.
  const auto it = std::find(rows_.begin(), rows_.end(), row);
  if (it == rows_.end()) return;
  rows_.erase(it);
  rowsLayout_->removeWidget(row);
  row->hide();
  // The row may still have events pending, so it is destroyed from the event loop. Hiding it and
  // taking it out of the layout makes it vanish right away.
  row->deleteLater();
  RenumberRows();
  UpdateLayoutState();
}

void TfrmModelFilter::btnAddClick() {
  AddRow(nullptr);
  if (RowCount() > 4) scbMiddleScroll->verticalScrollBar()->setValue(scbMiddleScroll->verticalScrollBar()->maximum());
}

void TfrmModelFilter::btnDeleteClick() {
  // Asks again as long as the answer cannot be read as a list of numbers. Cancelling or choosing
  // nothing ends it.
  for (;;) {
    const std::optional<std::string> answer = AskConditionsToDelete(RowCount());
    if (!answer || answer->empty()) return;
    const TIntegerRangeList numbers = TIntegerRangeList::CreateFromText(*answer, true);
    if (!numbers.Valid) continue;
    // Runs from the highest number down, so that the positions still to come do not shift. For 2
    // and 4 out of four rows, index 3 goes first and then index 1; upwards, row 4 would have moved
    // to index 2. If all rows are named, DeleteRow refuses the last one left, which is row 1.
    for (int number = RowCount(); number >= 1; --number)
      if (numbers.IndexOfValue(number) >= 0) DeleteRow(rows_[static_cast<std::size_t>(number - 1)]);
    return;
  }
}

bool TfrmModelFilter::Validate() {
  if (rows_.empty()) {
    Error(GetMsgText(kModelFilterDialogMessages, "KYS_Msg_NoModelConditionsSpecified"));
    return false;
  }
  if (ChosenLogic() < 0) {
    Error(GetMsgText(kModelFilterDialogMessages, "KYS_Msg_NoLogicalComparisonSpecified"));
    return false;
  }
  // Stops at the first row without a choice, so a single message appears even if several rows are
  // empty.
  return std::all_of(rows_.begin(), rows_.end(), [](TfrmModelConditionCombo* row) { return row->Valid(); });
}

void TfrmModelFilter::ApplyTo(TModelFilter& filter) {
  filter.ClearEntries();
  // ChosenLogic gives -1 when no button is checked, which would turn into 255 as an unsigned byte.
  // Raising it to 0 stores AND instead.
  filter.SetLogic(static_cast<std::uint8_t>(std::max(0, ChosenLogic())));
  for (TfrmModelConditionCombo* row : rows_)
    if (TModelCondition* entry = row->Criteria(dataModel_)) filter.AddEntry(entry);
  // Another filter may refer to this one, so the whole list is rechecked and not just the filter
  // that changed. It has to follow the entries, and LoadFilter then shows the outcome.
  if (list_) list_->RecheckAllFilters();
}

std::optional<std::string> TfrmModelFilter::AskName(const char* captionKey, const char* promptKey,
                                                    const std::string& start,
                                                    const std::function<bool(const std::string&)>& refused) {
  // The refused callback answers true for a name that may not be used and shows its own message
  // for it. No value comes back when no name was settled on.
  return AskForUniqueName(GetMsgText(kModelFilterDialogMessages, captionKey), GetMsgText(kModelFilterDialogMessages, promptKey), start,
                          [] { ModelFilterDialogInform(GetMsgText(kModelFilterDialogMessages, "KYS_Msg_NoNameSpecifiedNotRenamed")); }, refused);
}

// Looks in two places, the filters and then the list's sibling, because a name must be unique
// across both. The filter passed as except may keep its own name. Needs a filter list, which the
// callers test beforehand.
bool TfrmModelFilter::NameTaken(const std::string& name, const TModelFilter* except, bool) {
  const TModelFilter* same = list_->FindByName(name);
  if (same && same != except) {
    ModelFilterDialogInform(GetMsgText(kModelFilterDialogMessages, "KYS_Msg_ModelFilterAlreadyExists") + UTF8ToWide(name) +
           GetMsgText(kModelFilterDialogMessages, "KYS_Msg_ChooseAnotherName"));
    return true;
  }
  if (list_->NameInSibling(name)) {
    ModelFilterDialogInform(GetMsgText(kModelFilterDialogMessages, "KYS_Msg_ModelConditionAlreadyExists") + UTF8ToWide(name) +
           GetMsgText(kModelFilterDialogMessages, "KYS_Msg_ChooseAnotherName"));
    return true;
  }
  return false;
}

void TfrmModelFilter::btnSaveClick() {
  if (!list_) return;
  TModelFilter* chosen = ChosenFilter();
  if (!chosen) {
    // Nothing is chosen, so there is no filter to overwrite and a name is needed first.
    btnSaveAsClick();
    return;
  }
  if (!Validate()) return;
  ApplyTo(*chosen);
  // Rebuilds the rows from what was stored, which brings up the circular marks and the yellow
  // panel if the change closed a circle.
  LoadFilter(chosen);
}

void TfrmModelFilter::btnSaveAsClick() {
  // Checks the rows before asking for a name, so the user is not asked in vain.
  if (!list_ || !Validate()) return;
  const std::optional<std::string> name = AskName("KYS_Msg_SaveModelFilterAs", "KYS_Msg_EnterNameNewModelFilter", {},
                                                  [this](const std::string& n) { return NameTaken(n, nullptr, true); });
  if (!name) return;
  TModelFilter* added = list_->Add(std::make_unique<TModelFilter>(dataModel_, *name));
  // The filter is filled after it has joined the list, so that the recheck inside ApplyTo includes
  // it. The list owns it from Add on, and the returned pointer is used from there.
  ApplyTo(*added);
  FillNames(added);
  LoadFilter(added);
}

void TfrmModelFilter::btnRenameClick() {
  TModelFilter* chosen = ChosenFilter();
  if (!list_ || !chosen || !Validate()) return;
  // A name that leads back to the chosen filter is let through by the callback without a message;
  // the test below then ends the rename.
  const std::optional<std::string> name =
      AskName("KYS_Msg_RenameModelFilter", "KYS_Msg_EnterNewNameModelFilter", chosen->Name(),
              [this, chosen](const std::string& n) { return list_->FindByName(n) != chosen && NameTaken(n, chosen, true); });
  // Cancelled, or still the filter's own name: nothing is changed, and edits in the rows are not
  // stored either.
  if (!name || list_->FindByName(*name) == chosen) return;
  chosen->SetName(*name);
  // A rename also saves the current rows, which is why they were validated above. It follows
  // SetName so that the recheck works with the new name.
  ApplyTo(*chosen);
  FillNames(chosen);
  LoadFilter(chosen);
}

void TfrmModelFilter::btnDeleteFilterClick() {
  TModelFilter* chosen = ChosenFilter();
  if (!list_ || !chosen) return;
  const std::u16string text = GetMsgText(kModelFilterDialogMessages, "KYS_Msg_SurePermanentlyRemoveModelFilter:1") +
                              cbModelFilterName->currentText().toStdU16String() +
                              GetMsgText(kModelFilterDialogMessages, "KYS_Msg_SurePermanentlyRemoveModelFilter:2");
  // Anything but Yes, closing the message included, leaves the filter alone.
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes) return;
  // Done while the filter is still in the list and its name can be read. References to it
  // elsewhere can then be shown as unlinked.
  list_->MarkNameUnlinked(*chosen);
  list_->Take(chosen);
  // Circles that ran through the removed filter are gone, so the others are judged afresh. The
  // chosen pointer is not used after Take.
  list_->RecheckAllFilters();
  FillNames(nullptr);
  LoadFilter(nullptr);
}

void TfrmModelFilter::btnOKClick() {
  // Saving can end without a result, for example if a row is empty or the name prompt is
  // cancelled. done therefore checks again instead of trusting that the save went through.
  if (list_) btnSaveClick();
  done(KyResultOK);
}

void TfrmModelFilter::done(int result) {
  if (result == KyResultOK && list_) {
    const TModelFilter* chosen = ChosenFilter();
    // No message is needed for a circular filter: LoadFilter has already opened the yellow panel
    // that explains it. With no filter chosen, as after a cancelled Save As, the dialog also just
    // stays open.
    if (!chosen || !Validate() || chosen->Circular()) return;
  } else if (result == KyResultOK && !Validate()) {
    return;
  }
  // Reached by Cancel without any check, and by OK once the tests above have passed.
  TRootDialogForm::done(result);
}

}  // namespace ky
