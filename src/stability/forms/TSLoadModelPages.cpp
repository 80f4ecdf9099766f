// A load owner's dynamic-model pages (see TSLoadModelPages.h).
#include "stability/forms/TSLoadModelPages.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/BusLoad.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "stability/engine/Buses.h"
#include "stability/engine/LoadModels.h"
#include "stability/engine/MotorModels.h"
#include "stability/forms/TSGenModelPages.h"
#include "stability/forms/TSIndMotorForm.h"
#include "stability/forms/TSModelParameterFields.h"
#include "stability/records/LoadModels.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSMapPowerSystem.h"
#include "stability/run/TSRunSetup.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"
#include "ui/forms/RootDialogForm.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

// The tab index depends on the order of the addTab calls in the constructor: characteristics 0,
// relays 1, states 2.
constexpr int kLoadModelPagesStatesTab = 2;
// Caps the component rows and the state rows of a motor tab. Three static models and two motors
// make at most five components, so they fit.
constexpr int kLoadModelPagesMaxRows = 5;
// The field of a load model's reference objects.
constexpr std::uint16_t kLoadModelPagesWhoAmI = 499;

QLineEdit* LoadModelPagesReadOnly(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setReadOnly(true);
  return edit;
}

// A caption and a read-only edit in one row of a form layout.
QLineEdit* LoadModelPagesRow(QGridLayout* grid, int row, int column, const char* caption, const char* name) {
  QWidget* parent = grid->parentWidget();
  grid->addWidget(new QLabel(QString::fromLatin1(caption), parent), row, column);
  QLineEdit* edit = LoadModelPagesReadOnly(parent, name);
  edit->setMaximumWidth(110);
  grid->addWidget(edit, row, column + 1);
  return edit;
}

// Gives the record only when it is a load characteristic that can supply induction motor data; the
// data read here are dropped, as the call serves as a test. A null model gives null.
const TTSLoadCharacteristicRecord* LoadModelPagesMotorCurveModel(const TTSGenericObject* model) {
  const auto* record = dynamic_cast<const TTSLoadCharacteristicRecord*>(model);
  TTSInductionMotorData data;
  return record != nullptr && record->GetInductionMotorData(data) ? record : nullptr;
}

}  // namespace

// Builds one set of model controls and shares it between the characteristics and relays tabs;
// RefreshModelPage moves it to the tab in front. The signals are connected after the tabs exist,
// so adding tabs does not run the handlers on a half-built page.
TLoadTSOptionsBasic::TLoadTSOptionsBasic(QWidget* owner, bool showInherited, std::optional<TTSLoadModelKind> kind,
                                         TKyObject* object, TPowerSystem& ps)
    : QWidget(owner), ps_(ps), showInherited_(showInherited) {
  setObjectName(QStringLiteral("LoadTSOptionsBasic"));
  setWindowTitle(QStringLiteral("Load Information"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  const char* tabs[][2] = {{"tabLoadCharacteristics", "Load Characteristics"}, {"tabLoadRelays", "Load Relays"}};
  for (int i = 0; i < 2; ++i) {
    modelTabs_[i] = new QWidget(pages_);
    modelTabs_[i]->setObjectName(QString::fromLatin1(tabs[i][0]));
    new QVBoxLayout(modelTabs_[i]);
    pages_->addTab(modelTabs_[i], QString::fromLatin1(tabs[i][1]));
  }

  const TTSModelPageControls c = BuildModelPageControls(modelTabs_[0], this);
  container_ = c.Container;
  combo_ = c.Combo;
  insert_ = c.Insert;
  delete_ = c.Delete;
  active_ = c.Active;
  blockButton_ = c.BlockDiagram;
  parameters_ = c.Parameters;
  scroll_ = c.Scroll;
  fieldPanel_ = c.FieldPanel;
  QWidget* control = c.ControlGrid->parentWidget();
  QGridLayout* grid = c.ControlGrid;
  onlyOne_ = new QLabel(QStringLiteral("(Only One Active, Except for Supplementary Models)"), control);
  onlyOne_->setObjectName(QStringLiteral("labelOnlyOneActive"));
  supplementary_ = new QLabel(QStringLiteral("(Supplementary Model - May be Active With Others)"), control);
  supplementary_->setObjectName(QStringLiteral("labelSupplementary"));
  onlyOne_->hide();
  supplementary_->hide();
  // Both labels sit in the same grid cell. RefreshModelPage shows at most one of them, depending
  // on whether the list allows several active models.
  grid->addWidget(onlyOne_, 1, 2, 1, 3);
  grid->addWidget(supplementary_, 1, 2, 1, 3);
  torque_ = new QPushButton(QStringLiteral("Show Torque Speed Dialog"), control);
  torque_->setObjectName(QStringLiteral("btnTorqueSpeed"));
  grid->addWidget(torque_, 2, 2);
  // The reference-object panels go between the controls and the parameters.
  for (int i = 0; i < 2; ++i) {
    extraPanels_[i] = new QWidget(container_);
    extraPanels_[i]->setObjectName(QStringLiteral("TntPanExtraObject%1").arg(i + 1));
    auto* row = new QHBoxLayout(extraPanels_[i]);
    row->setContentsMargins(0, 0, 0, 0);
    extraLabels_[i] = new QLabel(extraPanels_[i]);
    extraEdits_[i] = LoadModelPagesReadOnly(extraPanels_[i], i == 0 ? "TntEditExtraObject1" : "TntEditExtraObject2");
    auto* choose = new QPushButton(QStringLiteral("Choose..."), extraPanels_[i]);
    choose->setObjectName(QStringLiteral("TntButtonExtraObject%1").arg(i + 1));
    // The index is captured by value, because the loop variable is gone by the time the button is
    // clicked.
    connect(choose, &QPushButton::clicked, this, [this, i] { ChooseExtraObjectClick(i); });
    row->addWidget(extraLabels_[i]);
    row->addWidget(extraEdits_[i], 1);
    row->addWidget(choose);
    extraPanels_[i]->hide();
    c.ContainerLayout->insertWidget(1 + i, extraPanels_[i]);
  }
  modelTabs_[0]->layout()->addWidget(container_);

  pages_->addTab(BuildStatesTab(), QStringLiteral("Terminal and State Values"));
  layout->addWidget(pages_);

  connect(insert_, &QPushButton::clicked, this, &TLoadTSOptionsBasic::InsertModelClick);
  connect(delete_, &QPushButton::clicked, this, &TLoadTSOptionsBasic::DeleteModelClick);
  connect(torque_, &QPushButton::clicked, this, &TLoadTSOptionsBasic::TorqueSpeedClick);
  connect(blockButton_, &QPushButton::clicked, this, &TLoadTSOptionsBasic::ShowBlockDiagramClick);
  connect(combo_, qOverload<int>(&QComboBox::activated), this, [this] { ModelComboChange(); });
  // A tab change made by the code itself sets busy_ first, so that it does not store edits or
  // switch the kind as a user's click does.
  connect(pages_, &QTabWidget::currentChanged, this, [this] {
    if (!busy_) PageChange();
  });
  connect(stateValues_, &QTabWidget::currentChanged, this, [this] {
    if (!busy_) ShowTerminalValues();
  });

  object_ = object;
  RefreshModelPage();
  ShowTerminalValues();
  // No kind opens the terminal and state tab. Without firing, nothing is stored, which is right
  // here because no edits have been made yet.
  SelectKindPage(kind, false);
  // The terminal and state tab shows only while a simulation is set up.
  pages_->setTabVisible(kLoadModelPagesStatesTab, ps_.TSSolution().EngineMap() != nullptr);
}

TLoadTSOptionsBasic::~TLoadTSOptionsBasic() { FreeBlockDiagram(); }

// The edits made here are found again by object name when values are shown, so the names must
// match those built in ShowTerminalValues and ShowExtendedTermStates.
QWidget* TLoadTSOptionsBasic::BuildStatesTab() {
  tabStates_ = new QWidget(pages_);
  tabStates_->setObjectName(QStringLiteral("tabStates"));
  auto* layout = new QVBoxLayout(tabStates_);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Simulation Time (seconds)  "), tabStates_));
  editVozTime_ = LoadModelPagesReadOnly(tabStates_, "editVozTime");
  editVozTime_->setMinimumWidth(240);
  top->addWidget(editVozTime_);
  top->addStretch(1);
  layout->addLayout(top);
  stateValues_ = new QTabWidget(tabStates_);
  stateValues_->setObjectName(QStringLiteral("pageStateValues"));
  auto* terminal = new QWidget(stateValues_);
  terminal->setObjectName(QStringLiteral("tabTerminalValues"));
  auto* terminalLayout = new QVBoxLayout(terminal);
  auto* values = new QWidget(terminal);
  auto* grid = new QGridLayout(values);
  grid->setContentsMargins(0, 0, 0, 0);
  LoadModelPagesRow(grid, 0, 0, "Terminal Voltage Magnitude (pu) ", "eVoltMag");
  LoadModelPagesRow(grid, 1, 0, "Terminal Voltage Angle (deg)", "eVoltAngle");
  LoadModelPagesRow(grid, 0, 2, "Terminal Real Power (MW))", "ePowerP");
  LoadModelPagesRow(grid, 1, 2, "Terminal Reactive Power (Mvar)", "ePowerQ");
  LoadModelPagesRow(grid, 2, 2, "Terminal Apparent Power (MVA)", "ePowerS");
  terminalLayout->addWidget(values);
  componentGroup_ = new QGroupBox(QStringLiteral("Individual Load Summary"), terminal);
  componentGroup_->setObjectName(QStringLiteral("TntGroupLoads"));
  // Room for five rows at 25 pixels each plus a margin of 20, which is 145. The rows are placed by
  // hand and not by a layout, so they cannot claim this height themselves.
  componentGroup_->setMinimumHeight(25 * kLoadModelPagesMaxRows + 20);
  terminalLayout->addWidget(componentGroup_, 1);
  stateValues_->addTab(terminal, QStringLiteral("Terminal Values"));
  const char* motors[][5] = {{"TntTabSheetIM1", "Induction Motor Values", "eIndMotor1P", "eIndMotor1Q", "eIndMotor1Slip"},
                             {"TntTabSheetIM2", "Small Induction Motor Values", "eIndMotor2P", "eIndMotor2Q",
                              "eIndMotor2Slip"}};
  // The slot counts from 0 here, but the terminal values occupy tab 0, so the motors land on tabs
  // 1 and 2 and the extended-term states on tab 3. ShowTerminalValues relies on these numbers.
  for (int slot = 0; slot < 2; ++slot) {
    const auto& m = motors[slot];
    auto* tab = new QWidget(stateValues_);
    tab->setObjectName(QString::fromLatin1(m[0]));
    auto* g = new QGridLayout(tab);
    LoadModelPagesRow(g, 0, 0, "Induction Motor Power (MW)", m[2]);
    LoadModelPagesRow(g, 1, 0, "Induction Motor Power (Mvar)", m[3]);
    LoadModelPagesRow(g, 2, 0, "Induction Motor Slip   ", m[4]);
    // The motor's state rows go below, made on first need.
    g->setRowStretch(3 + kLoadModelPagesMaxRows, 1);
    g->setColumnStretch(4, 1);
    motorGrids_[slot] = g;
    stateValues_->addTab(tab, QString::fromLatin1(m[1]));
  }
  auto* extended = new QWidget(stateValues_);
  extended->setObjectName(QStringLiteral("TntTabSheetExtendedTerm"));
  auto* e = new QGridLayout(extended);
  const char* names[][4] = {{"labelETState1", "eETState1", "labelETDot1", "eETDot1"},
                            {"labelETState2", "eETState2", "labelETDot2", "eETDot2"}};
  for (int i = 0; i < 2; ++i) {
    auto* state = new QLabel(extended);
    state->setObjectName(QString::fromLatin1(names[i][0]));
    auto* dot = new QLabel(extended);
    dot->setObjectName(QString::fromLatin1(names[i][2]));
    e->addWidget(state, i, 0);
    e->addWidget(LoadModelPagesReadOnly(extended, names[i][1]), i, 1);
    e->addWidget(dot, i, 2);
    e->addWidget(LoadModelPagesReadOnly(extended, names[i][3]), i, 3);
  }
  e->setRowStretch(2, 1);
  stateValues_->addTab(extended, QStringLiteral("Extended-Term States"));
  // Tabs after the first stay hidden until a load of the simulation turns out to use the motor or
  // the extended-term model.
  for (int i = 1; i < stateValues_->count(); ++i) stateValues_->setTabVisible(i, false);
  layout->addWidget(stateValues_, 1);
  return tabStates_;
}

TTSGenericObjectList* TLoadTSOptionsBasic::OwnList() const { return TSLoadModelListOf(ps_, object_, kind_); }

// The pointer kept in the combo is only compared with the entries of the present object and kind,
// and is returned only on a match. A record that has since been removed therefore gives null and
// is not touched.
TTSGenericObject* TLoadTSOptionsBasic::SelectedModel() const {
  if (combo_->currentIndex() < 0) return nullptr;
  auto* model = static_cast<TTSGenericObject*>(combo_->currentData().value<void*>());
  // Only a record the case still holds.
  for (const TTSModelEntry& entry : TSLoadModelEntries(ps_, object_, kind_, showInherited_))
    if (entry.Model == model) return model;
  return nullptr;
}

// A model counts as inherited when the page shows inherited models, the object is a bus load and
// the model belongs to another owner. Such models can be looked at but not edited, stored or
// deleted from here.
bool TLoadTSOptionsBasic::IsInherited(const TTSGenericObject* model) const {
  return showInherited_ && dynamic_cast<const TBusLoad*>(object_) != nullptr && model != nullptr &&
         model->GetOwner() != object_;
}

// References to other objects have their own panels, so they are taken off the parameter count: 2
// integer and 10 other parameters with 1 reference leave 11 fields. The result does not fall below
// 0.
int TLoadTSOptionsBasic::OwnFieldCount(const TTSGenericObject* model) const {
  if (model == nullptr) return 0;
  const auto* load = dynamic_cast<const TTSLoadModelObject*>(model);
  const int references = load != nullptr ? load->NumberOfExtraObjects() : 0;
  return std::max(0, model->ModelClass().NumberOfIntegerParameters() + model->ModelClass().NumberOfParameters() -
                         references);
}

// The remembered model belongs to the former object and is dropped, so the combo starts on the
// first entry. Edits of the former object are not stored here; a caller that wants them kept must
// call StoreSelectedModel first.
void TLoadTSOptionsBasic::SetLoadObject(TKyObject* object) {
  object_ = object;
  pending_ = nullptr;
  RefreshModelPage();
  ShowTerminalValues();
}

void TLoadTSOptionsBasic::RefreshAll() {
  RefreshModelPage();
  ShowTerminalValues();
}

void TLoadTSOptionsBasic::StoreSelectedModel() { StoreModelEdits(SelectedModel()); }

// Switches the tab with the tab handler held off, then either runs the full PageChange, which
// stores edits, or just sets the kind and refreshes. No kind selects the states tab and works with
// the characteristics.
void TLoadTSOptionsBasic::SelectKindPage(std::optional<TTSLoadModelKind> kind, bool fire) {
  busy_ = true;
  if (!kind)
    pages_->setCurrentIndex(kLoadModelPagesStatesTab);
  else
    pages_->setCurrentIndex(*kind == TTSLoadModelKind::Relay ? 1 : 0);
  busy_ = false;
  if (fire) {
    PageChange();
  } else {
    kind_ = kind.value_or(TTSLoadModelKind::Characteristic);
    RefreshModelPage();
  }
}

// The edits must be stored while kind_ still names the old tab, because the list that owns the
// model is looked up by kind. The states tab counts as characteristics.
void TLoadTSOptionsBasic::PageChange() {
  FreeBlockDiagram();
  StoreModelEdits(pending_);
  // Cleared after the store and not before, since storing refills the combo and sets pending_
  // again.
  pending_ = nullptr;
  kind_ = pages_->currentIndex() == 1 ? TTSLoadModelKind::Relay : TTSLoadModelKind::Characteristic;
  RefreshModelPage();
  ShowTerminalValues();
}

// Rebuilds the entries and keeps the remembered model selected if it is still listed; otherwise
// the first entry is taken, or -1 when there is none. If the remembered model is the third entry,
// index 2 is selected. An object without a list of this kind leaves the combo empty.
void TLoadTSOptionsBasic::FillModelCombo() {
  TTSGenericObject* remembered = pending_;
  combo_->clear();
  if (OwnList() == nullptr) return;
  int select = -1;
  for (const TTSModelEntry& entry : TSLoadModelEntries(ps_, object_, kind_, showInherited_)) {
    combo_->addItem(Q(entry.Text), QVariant::fromValue<void*>(entry.Model));
    if (entry.Model == remembered) select = combo_->count() - 1;
  }
  combo_->setCurrentIndex(select >= 0 ? select : (combo_->count() > 0 ? 0 : -1));
  // From here on pending_ is the model whose values the fields stand for, and so the one whose
  // edits are stored later.
  pending_ = SelectedModel();
}

// Brings the whole page in line with the object, the kind and the selected model: combo, parameter
// fields, reference panels, and what may be edited. The fields are filled from the record, so
// edits worth keeping must be stored before this is called.
void TLoadTSOptionsBasic::RefreshModelPage() {
  FillModelCombo();
  const bool states = pages_->currentIndex() == kLoadModelPagesStatesTab;
  QWidget* tab = modelTabs_[states ? 0 : pages_->currentIndex()];
  // Changing the parent hides a widget in Qt, so the setVisible call has to come after the move.
  if (container_->parentWidget() != tab) {
    container_->setParent(tab);
    tab->layout()->addWidget(container_);
  }
  container_->setVisible(!states);
  TTSGenericObject* model = SelectedModel();
  BuildParameterFields(model);
  const auto* loadModel = dynamic_cast<const TTSLoadModelObject*>(model);
  const int references = loadModel != nullptr ? loadModel->NumberOfExtraObjects() : 0;
  // One reference shows the first panel, two show both. A visible panel implies that loadModel is
  // not null, because the count is 0 without it.
  for (int i = 0; i < 2; ++i) {
    extraPanels_[i]->setVisible(references > i);
    if (references > i) {
      extraEdits_[i]->setText(Q(TrimBlank(loadModel->SGGetField(kLoadModelPagesWhoAmI, i, 0, 0))));
      extraLabels_[i]->setText(QString::fromStdU16String(loadModel->Class().SGGetColHeader(kLoadModelPagesWhoAmI, i, nullptr)));
    }
  }
  TTSGenericObjectList* list = OwnList();
  // Counts the object's own models only. The combo may still hold inherited ones, which is why it
  // is enabled by a separate test further down.
  const bool hasModels = list != nullptr && list->GetCount() > 0;
  const bool inherited = IsInherited(model);
  for (TKyRealUpDownEdit* edit : fieldEdits_) edit->setEnabled(!inherited);
  delete_->setEnabled(hasModels && !inherited);
  active_->setEnabled(hasModels && !inherited);
  blockButton_->setEnabled(hasModels);
  insert_->setEnabled(true);
  // Neither label shows without a model. An object that has no list is treated as allowing one
  // active model.
  onlyOne_->setVisible(model != nullptr && !(list != nullptr && list->AllowsMultipleActive()));
  supplementary_->setVisible(model != nullptr && list != nullptr && list->AllowsMultipleActive());
  combo_->setEnabled(hasModels || inherited || combo_->count() > 0);
  // With no entries, the combo is made editable so that it can show a text which is not an item.
  combo_->setEditable(combo_->count() == 0);
  if (combo_->count() == 0) combo_->setEditText(QStringLiteral("none defined"));
  // An open block diagram follows the newly selected model; a closed one is not opened.
  if (blockDiagram_.IsShown()) ShowBlockDiagram();
  torque_->setEnabled(LoadModelPagesMotorCurveModel(model) != nullptr);
}

// While busy_ is set, a resize of the scroll area does not lay out the fields, whose vectors are
// being rebuilt. The label width is kept so that later resizes can repeat the layout without
// refilling the fields.
void TLoadTSOptionsBasic::BuildParameterFields(TTSGenericObject* model) {
  busy_ = true;
  active_->setChecked(model != nullptr && model->IsActive());
  labelWidth_ = FillModelParameterFields(model, OwnFieldCount(model), *fieldPanel_, fieldEdits_, fieldLabels_);
  LayoutParameterFields();
  busy_ = false;
}

void TLoadTSOptionsBasic::LayoutParameterFields() {
  LayoutModelParameterFields({fieldEdits_.begin(), fieldEdits_.end()}, {fieldLabels_.begin(), fieldLabels_.end()},
                             labelWidth_, 84, 8, *scroll_, *fieldPanel_);
}

// Refits the parameter fields when the visible area changes size. The event is passed on to the
// base class in either case, so the viewport still handles it.
bool TLoadTSOptionsBasic::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize && !busy_) LayoutParameterFields();
  return QWidget::eventFilter(watched, event);
}

// Writes the fields back to the model if it is not inherited and is in the object's own list of
// the present kind; otherwise nothing happens. The fields must still be those of this model, so
// call it before the page is refreshed for another one.
void TLoadTSOptionsBasic::StoreModelEdits(TTSGenericObject* model) {
  if (model == nullptr || IsInherited(model)) return;
  TTSGenericObjectList* list = OwnList();
  if (list == nullptr || !list->Contains(model)) return;
  bool changed = StoreModelParameterFields(*model, OwnFieldCount(model), fieldEdits_);
  // A disabled check box is not read, so a state the user could not change is not written.
  if (active_->isEnabled() && active_->isChecked() != model->IsActive()) {
    TSSetLoadModelActive(*model, active_->isChecked());
    changed = true;
  }
  FillModelCombo();
  // The case is marked as modified only for a real difference, so browsing through models leaves
  // it unmodified.
  if (changed) ps_.SetModified(true);
}

void TLoadTSOptionsBasic::ModelComboChange() {
  StoreModelEdits(pending_);
  pending_ = static_cast<TTSGenericObject*>(combo_->currentData().value<void*>());
  RefreshModelPage();
}

// A cancelled dialog or a blank type changes nothing. If the model exists already, the user is
// told so and the existing one is shown.
void TLoadTSOptionsBasic::InsertModelClick() {
  TGenTSModelTypeDlg chooser(this, TSGroupOfLoadKind(kind_));
  if (RunModalDialog(chooser) != QDialog::Accepted) return;
  const std::string type = TrimBlank(chooser.SelectedModelType());
  if (type.empty()) return;
  // The refresh at the end refills the fields from the records, so values typed for the current
  // model are stored before the insertion.
  StoreModelEdits(pending_);
  TTSGenericObject* target = nullptr;
  const TTSInsertOutcome outcome = TSInsertLoadModel(ps_, object_, kind_, type, target);
  if (outcome == TTSInsertOutcome::Refused) return;
  if (outcome == TTSInsertOutcome::Existed)
    KyMessageDlg(UTF8ToWide(TSLoadModelExistsText(target->ModelType(), object_)), KyDlgInformation, KyBtnOK, 0,
                 KyResultOK, false);
  // Remembering the target makes the refilled combo select it in place of the former model.
  pending_ = target;
  RefreshModelPage();
}

// Needs a model that is not inherited and a Yes from the user; Cancel leaves the record, the
// diagram and the selection as they were.
void TLoadTSOptionsBasic::DeleteModelClick() {
  TTSGenericObject* model = SelectedModel();
  if (model == nullptr || IsInherited(model)) return;
  if (KyMessageDlg(UTF8ToWide(TSDeleteLoadModelQuestion(*model)), KyDlgConfirmation, KyBtnYes | KyBtnCancel, 0,
                   KyResultYes, false) != KyResultYes)
    return;
  // The diagram and pending_ refer to the model about to be removed, so both are let go first. The
  // refresh then selects the first model left, if there is one.
  FreeBlockDiagram();
  pending_ = nullptr;
  if (TTSGenericObjectList* list = OwnList(); list != nullptr && model->GetOwner() == object_) {
    list->RemoveModel(model);
    ps_.SetModified(true);
  }
  RefreshModelPage();
}

// The form reads its data from the record, so values typed on the page but not yet stored do not
// appear in it.
void TLoadTSOptionsBasic::TorqueSpeedClick() {
  const TTSLoadCharacteristicRecord* model = LoadModelPagesMotorCurveModel(SelectedModel());
  if (model == nullptr) return;
  TTSInductionMotorForm form(this, model, ps_);
  RunModalDialog(form);
}

void TLoadTSOptionsBasic::ChooseExtraObjectClick(int location) {
  auto* model = dynamic_cast<TTSLoadModelObject*>(SelectedModel());
  if (model == nullptr || IsInherited(model)) return;
  bool ask = false;
  std::u16string yes, no;
  // The model's own Toggle picks the referenced object for this position. The case is marked as
  // modified only when it reports a change, and the refresh then reads the new reference text.
  if (model->Toggle(kLoadModelPagesWhoAmI, location, false, false, ask, yes, no, {})) ps_.SetModified(true);
  RefreshModelPage();
}

// Tests isHidden and not isVisible, since a row on a tab that is not in front is not visible to Qt
// although it is in use.
int TLoadTSOptionsBasic::ComponentRowsShown() const {
  int shown = 0;
  for (const auto& row : componentRows_)
    if (!row.front()->isHidden()) ++shown;
  return shown;
}

// Reads the engine's present values for the object's load and fills the terminal values, the
// component rows and the motor and extended-term tabs. The time text is set even without a load
// and becomes blank when no simulation is set up.
void TLoadTSOptionsBasic::ShowTerminalValues() {
  container_->setVisible(pages_->currentIndex() != kLoadModelPagesStatesTab);
  const TTSMapPowerSystem* map = ps_.TSSolution().EngineMap();
  editVozTime_->setText(map != nullptr ? Q(TSEngineStatusText(map->Engine(), 8, 3)) : QString());
  auto* load = dynamic_cast<TBusLoad*>(object_);
  // The engine's counterpart is looked up only when there is a simulation and the object is a bus
  // load. Areas, zones, owners, buses and the system have none, so the method ends below.
  const auto* twin =
      map != nullptr && load != nullptr ? dynamic_cast<const TTxLoadObject*>(map->EngineObjectOf(load)) : nullptr;
  if (twin == nullptr) return;
  // Showing or hiding tabs can change the current one, and its handler would call this method
  // again in the middle of the update.
  busy_ = true;
  // A name that is not found is skipped without notice.
  const auto put = [this](const char* name, int width, int decimals, double value) {
    if (auto* edit = tabStates_->findChild<QLineEdit*>(QString::fromLatin1(name)))
      edit->setText(Q(FormatRealWithDecimals(width, decimals, value)));
  };
  // Degrees per radian: an angle of 0.5 is shown as 28.6479.
  constexpr double kDegrees = 57.29577951308232;
  // The engine's powers are per unit; multiplied by the display base they become MW and Mvar. At a
  // base of 100, P 0.3 and Q 0.4 show as 30 and 40, with an apparent power of 50.
  const double sDisp = GetDisplaySBase();
  // A load without a bus gets the default complex value in place of a voltage.
  const TComplex v = twin->Bus != nullptr ? twin->Bus->V : TComplex{};
  const double p = twin->TotalP(), q = twin->TotalQ();
  put("eVoltMag", 7, 4, ComplexAbs(v));
  put("eVoltAngle", 8, 4, ComplexArg(v) * kDegrees);
  put("ePowerP", 8, 3, p * sDisp);
  put("ePowerQ", 8, 3, q * sDisp);
  put("ePowerS", 8, 3, std::hypot(p, q) * sDisp);

  // The components: the static models, then the motors in use.
  struct TComponent {
    std::string Name;
    double P, Q;
  };
  std::vector<TComponent> components;
  const double vm = ComplexAbs(v);
  // Empty static slots are skipped, so the components close up and their row numbers need not
  // match the slots.
  for (int slot = 1; slot <= 3; ++slot)
    if (const TTxLoadModel* m = twin->StaticModel(slot))
      components.push_back({m->KeyText(0, 0), m->ActivePower(vm), m->ReactivePower(vm)});
  for (int slot = 1; slot <= 2; ++slot)
    if (twin->MotorInUse(slot)) {
      const TTxGenericInductionMotorModel* m = twin->Motor(slot);
      components.push_back({slot == 1 ? "Induction Motor" : "Small Induction Motor", m->ActivePower(vm),
                            m->ReactivePower(vm)});
    }
  // Rows are made when first needed and then reused, so the group holds no more rows than the
  // largest load shown so far has required.
  while (static_cast<int>(componentRows_.size()) < std::min<int>(static_cast<int>(components.size()), kLoadModelPagesMaxRows)) {
    const int i = static_cast<int>(componentRows_.size()) + 1;
    // The rows' places follow the captions' widths at the font in use.
    auto* name = new QLabel(componentGroup_);
    // Positions count from row 1 at 25 pixels a row: the edits of row 1 start at 25 - 12 = 13, and
    // those of row 5 at 113, ending within the group's minimum height.
    name->setGeometry(11, 25 * i - 8, 125, 17);
    auto* pLabel = new QLabel(QStringLiteral("Real Power = "), componentGroup_);
    pLabel->setGeometry(140, 25 * i - 10, pLabel->sizeHint().width(), 20);
    QLineEdit* pEdit = LoadModelPagesReadOnly(componentGroup_, "");
    pEdit->setGeometry(pLabel->geometry().right() + 4, 25 * i - 12, 80, 22);
    auto* qLabel = new QLabel(QStringLiteral("Reactive Power = "), componentGroup_);
    qLabel->setGeometry(pEdit->geometry().right() + 20, 25 * i - 10, qLabel->sizeHint().width(), 20);
    QLineEdit* qEdit = LoadModelPagesReadOnly(componentGroup_, "");
    qEdit->setGeometry(qLabel->geometry().right() + 4, 25 * i - 12, 80, 22);
    // The order is fixed: the casts below take the name from place 0, P from place 3 and Q from
    // place 4.
    componentRows_.push_back({name, pLabel, qLabel, pEdit, qEdit});
  }
  for (std::size_t i = 0; i < componentRows_.size(); ++i) {
    const bool shown = i < components.size();
    // Rows left over from a load with more components are hidden and keep their old texts until
    // they are needed again.
    for (QWidget* w : componentRows_[i]) w->setVisible(shown);
    if (!shown) continue;
    static_cast<QLabel*>(componentRows_[i][0])->setText(Q(components[i].Name));
    static_cast<QLineEdit*>(componentRows_[i][3])->setText(Q(FormatRealWithDecimals(8, 3, components[i].P * sDisp)));
    static_cast<QLineEdit*>(componentRows_[i][4])->setText(Q(FormatRealWithDecimals(8, 3, components[i].Q * sDisp)));
  }

  // The motors' tabs.
  bool anyMotor = false;
  // The slot is the motor number, the tab index and the digit in the edit names all at once, so
  // the three have to stay in step.
  for (int slot = 1; slot <= 2; ++slot) {
    const bool inUse = twin->MotorInUse(slot);
    stateValues_->setTabVisible(slot, inUse);
    if (!inUse) continue;
    anyMotor = true;
    const TTxGenericInductionMotorModel* m = twin->Motor(slot);
    const std::string prefix = "eIndMotor" + std::to_string(slot);
    put((prefix + "P").c_str(), 8, 3, m->ActivePower(vm) * sDisp);
    put((prefix + "Q").c_str(), 8, 3, m->ReactivePower(vm) * sDisp);
    // Slip is the shortfall from a per-unit speed of 1: a speed of 0.98 shows as 0.0200.
    put((prefix + "Slip").c_str(), 7, 4, 1.0 - m->Speed());
    ShowMotorStates(slot, *m);
  }
  // The first motor's tab is renamed as soon as either motor is in use, to set it apart from the
  // small motor's tab.
  if (anyMotor) stateValues_->setTabText(1, QStringLiteral("Large Induction Motor Values"));
  stateValues_->setTabVisible(3, twin->HasEXTLModel());
  // The extended-term model is read from static slot 1.
  if (twin->HasEXTLModel()) ShowExtendedTermStates(*twin->StaticModel(1));
  busy_ = false;
}

// The slot counts from 1 and the arrays from 0. Rows are added as needed, up to five: a motor with
// 3 states makes 3 rows, and a later one with 5 adds 2. Further states are not shown.
void TLoadTSOptionsBasic::ShowMotorStates(int slot, const TTxDynamicModelObject& motor) {
  QGridLayout* grid = motorGrids_[slot - 1];
  std::vector<std::vector<QWidget*>>& rows = motorRows_[slot - 1];
  QWidget* tab = grid->parentWidget();
  const int m = motor.NumberOfStates();
  while (static_cast<int>(rows.size()) < std::min(m, kLoadModelPagesMaxRows)) {
    // The power and slip lines take up grid rows 0 to 2, so the states begin at row 3.
    const int row = 3 + static_cast<int>(rows.size());
    auto* name = new QLabel(tab);
    QLineEdit* value = LoadModelPagesReadOnly(tab, "");
    auto* dotName = new QLabel(tab);
    QLineEdit* dot = LoadModelPagesReadOnly(tab, "");
    grid->addWidget(name, row, 0);
    grid->addWidget(value, row, 1);
    grid->addWidget(dotName, row, 2);
    grid->addWidget(dot, row, 3);
    rows.push_back({name, value, dotName, dot});
  }
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const bool shown = static_cast<int>(k) < m;
    for (QWidget* w : rows[k]) w->setVisible(shown);
    if (!shown) continue;
    const int index = static_cast<int>(k);
    const std::string stateName = TrimCopy(motor.ClassInfo().StateNameAt(index));
    bool valid = false, algebraic = false;
    const double value = motor.StateValue(index, valid);
    const double derivative = motor.StateDerivative(index, algebraic);
    static_cast<QLabel*>(rows[k][0])->setText(Q(stateName));
    static_cast<QLineEdit*>(rows[k][1])->setText(Q(FormatRealWithDecimals(9, 4, value)));
    static_cast<QLabel*>(rows[k][2])->setText(Q("Xdot of " + stateName));
    // An algebraic state has no derivative to integrate, so a word stands in place of the number.
    static_cast<QLineEdit*>(rows[k][3])->setText(
        algebraic ? QStringLiteral("Ignored") : Q(FormatRealWithDecimals(9, 4, derivative)));
  }
}

// Fills the two fixed rows of the tab, finding labels and edits by name with the numbers 1 and 2,
// while the model's states are indexed from 0.
void TLoadTSOptionsBasic::ShowExtendedTermStates(const TTxDynamicModelObject& model) {
  for (int i = 0; i < 2; ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string stateName = TrimCopy(model.ClassInfo().StateNameAt(i));
    bool valid = false, algebraic = false;
    const double value = model.StateValue(i, valid);
    const double derivative = model.StateDerivative(i, algebraic);
    if (auto* label = tabStates_->findChild<QLabel*>(Q("labelETState" + n))) label->setText(Q(stateName));
    if (auto* label = tabStates_->findChild<QLabel*>(Q("labelETDot" + n))) label->setText(Q("Derivative of " + stateName));
    if (auto* edit = tabStates_->findChild<QLineEdit*>(Q("eETState" + n)))
      edit->setText(Q(FormatRealWithDecimals(8, 4, value)));
    if (auto* edit = tabStates_->findChild<QLineEdit*>(Q("eETDot" + n)))
      edit->setText(Q(FormatRealWithDecimals(8, 4, derivative)));
  }
}

// The top-level window, not this page, is passed along for the diagram; the selected model may be
// null when the combo is empty.
void TLoadTSOptionsBasic::ShowBlockDiagramClick() { blockDiagram_.Toggle(window(), SelectedModel()); }

void TLoadTSOptionsBasic::ShowBlockDiagram() { blockDiagram_.Show(SelectedModel()); }

// Called before the tab changes, before a model is deleted and on destruction, so the diagram does
// not outlast the model or the page it belongs to.
void TLoadTSOptionsBasic::FreeBlockDiagram() { blockDiagram_.Free(); }

}  // namespace ky
