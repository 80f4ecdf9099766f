// A generator's dynamic-model pages and the model type chooser (see TSGenModelPages.h).
#include "stability/forms/TSGenModelPages.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/StringClass.h"
#include "network/buses/Gen.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "stability/engine/Buses.h"
#include "stability/forms/TSBlockDiagram.h"
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSSolution.h"
#include "foundation/NumberFormat.h"
#include "stability/engine/Generators.h"
#include "stability/run/TSGenModelEditing.h"
#include "stability/run/TSMapPowerSystem.h"
#include "stability/run/TSRunSetup.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"
#include "ui/forms/RootDialogForm.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

// The position in this table is the tab index, and SelectKindPage also casts the family straight
// to a tab index. The enum, this table and the tab names below must therefore keep one order.
constexpr TTSGenModelFamily kGenModelPagesFamilies[] = {TTSGenModelFamily::Machine, TTSGenModelFamily::Exciter,
                                                        TTSGenModelFamily::Governor, TTSGenModelFamily::Stabilizer,
                                                        TTSGenModelFamily::Other};
constexpr const char* kGenModelPagesTabs[][2] = {{"tabMachines", "Machine Models"},
                                                 {"tabExciters", "Exciters"},
                                                 {"tabGovernors", "Governors"},
                                                 {"tabStabilizers", "Stabilizers"},
                                                 {"tabOthers", "Other Models"}};
// The tab of the terminal values and model states (after the step-up transformer's).
constexpr int kGenModelPagesStatesTab = 6;
// The tab of the machine's states on the terminal and state tab (after the bus and terminal values).
constexpr int kGenModelPagesFirstStateTab = 2;

// The limits of plus and minus 1e30 leave a model parameter practically unbounded, so the edit's
// range does not get in the way of a stored value.
TKyRealUpDownEdit* GenModelPagesRealEdit(QWidget* parent, const char* name, int decimals, int digits,
                                         double increment) {
  auto* edit = new TKyRealUpDownEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->SetMinValue(-1e30);
  edit->SetMaxValue(1e30);
  edit->SetDigits(digits);
  edit->SetDecimals(decimals);
  edit->SetIncrement(increment);
  return edit;
}

QLineEdit* GenModelPagesReadOnly(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setReadOnly(true);
  return edit;
}

}  // namespace

// ---- Model Type ----

TGenTSModelTypeDlg::TGenTSModelTypeDlg(QWidget* owner, TTSGenModelFamily family) : QDialog(owner), family_(family) {
  setObjectName(QStringLiteral("GenTSModelTypeDlg"));
  setWindowTitle(QStringLiteral("Model Type"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Select Model from the Below List"), this));
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("TSTreeView"));
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(false);
  layout->addWidget(tree_, 1);
  auto* group = new QGroupBox(QStringLiteral("Show Models Supported By"), this);
  auto* row = new QHBoxLayout(group);
  const char* names[][2] = {{"tntcbShowModelsSupportedByKy", "Ky Only"},
                            {"tntcbShowModelsSupportedByBPA", "BPA"},
                            {"tntcbShowModelsSupportedByPTI", "PTI"},
                            {"tntcbShowModelsSupportedByGE", "GE"}};
  const std::uint8_t bits[] = {KyTSFilterOwn, KyTSFilterBPA, KyTSFilterPTI, KyTSFilterGE};
  // RefillTree reads all four boxes, so it is held off until the loop has created them. The
  // constructor then fills the tree once itself, at its end.
  suppress_ = true;
  for (int i = 0; i < 4; ++i) {
    boxes_[i] = new QCheckBox(QString::fromLatin1(names[i][1]), group);
    boxes_[i]->setObjectName(QString::fromLatin1(names[i][0]));
    boxes_[i]->setChecked((ModelTypeSupportFilter() & bits[i]) != 0);
    connect(boxes_[i], &QCheckBox::toggled, this, [this] { RefillTree(); });
    row->addWidget(boxes_[i]);
  }
  suppress_ = false;
  layout->addWidget(group);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(360, 480);
  RefillTree();
}

void TGenTSModelTypeDlg::RefillTree() {
  if (suppress_) return;
  std::uint8_t filter = 0;
  if (boxes_[0]->isChecked()) filter |= KyTSFilterOwn;
  if (boxes_[2]->isChecked()) filter |= KyTSFilterPTI;
  if (boxes_[3]->isChecked()) filter |= KyTSFilterGE;
  if (boxes_[1]->isChecked()) filter |= KyTSFilterBPA;
  // The filter is written back on each refill, not on OK, so the next chooser opens with the same
  // boxes ticked even when this one is cancelled.
  ModelTypeSupportFilter() = filter;
  tree_->clear();
  for (const TTSModelClass* cls : TSModelTypesOfGroup(TSGroupOfGenFamily(family_), filter)) {
    auto* item = new QTreeWidgetItem(tree_, QStringList{Q(cls->ModelType())});
    item->setToolTip(0, Q(cls->KindAndTypeText()));
  }
}

// The current item alone is not enough, because a tree can have a current item that is not
// selected. An empty result means nothing was chosen, and InsertModelClick then stops without
// touching the generator.
std::string TGenTSModelTypeDlg::SelectedModelType() const {
  const QTreeWidgetItem* item = tree_->currentItem();
  if (!item || !item->isSelected() || item->childCount() > 0) return {};
  return item->text(0).toStdString();
}

// ---- The pages ----

TGenTSOptionsBasic::TGenTSOptionsBasic(QWidget* owner, std::optional<TTSGenModelFamily> kind, TGen* gen,
                                       TPowerSystem& ps)
    : QWidget(owner), ps_(ps), kind_(kind) {
  setObjectName(QStringLiteral("GenTSOptionsBasic"));
  setWindowTitle(QStringLiteral("Generator Information"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->setUsesScrollButtons(false);
  for (int i = 0; i < KyTSGenModelFamilyCount; ++i) {
    modelTabs_[i] = new QWidget(pages_);
    modelTabs_[i]->setObjectName(QString::fromLatin1(kGenModelPagesTabs[i][0]));
    new QVBoxLayout(modelTabs_[i]);
    pages_->addTab(modelTabs_[i], QString::fromLatin1(kGenModelPagesTabs[i][1]));
  }

  // The controls of a model tab, moved onto whichever model tab is active.
  container_ = new QWidget(modelTabs_[0]);
  container_->setObjectName(QStringLiteral("tntPanelContainer"));
  auto* containerLayout = new QVBoxLayout(container_);
  containerLayout->setContentsMargins(0, 0, 0, 0);
  auto* control = new QWidget(container_);
  control->setObjectName(QStringLiteral("panelControl"));
  auto* grid = new QGridLayout(control);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Type"), control), 0, 0);
  combo_ = new QComboBox(control);
  combo_->setObjectName(QStringLiteral("TntComboBoxModels"));
  combo_->setMinimumContentsLength(18);
  grid->addWidget(combo_, 0, 1);
  insert_ = new QPushButton(QStringLiteral("Insert"), control);
  insert_->setObjectName(QStringLiteral("btnInsertModel"));
  delete_ = new QPushButton(QStringLiteral("Delete"), control);
  delete_->setObjectName(QStringLiteral("btnDeleteModel"));
  grid->addWidget(insert_, 0, 2);
  grid->addWidget(delete_, 0, 3);
  labelMVABase_ = new QLabel(QStringLiteral("   Gen sss Base"), control);
  labelMVABase_->setObjectName(QStringLiteral("labelMVABase"));
  eMVABase_ = GenModelPagesReadOnly(control, "eMVABase");
  eMVABase_->setMaximumWidth(90);
  grid->addWidget(labelMVABase_, 0, 4);
  grid->addWidget(eMVABase_, 0, 5);
  active_ = new QCheckBox(QStringLiteral("Active (only one may be active)"), control);
  active_->setObjectName(QStringLiteral("chkActive"));
  grid->addWidget(active_, 1, 1);
  blockButton_ = new QPushButton(QStringLiteral("Show Block Diagram"), control);
  blockButton_->setObjectName(QStringLiteral("tntBtnShowBlockDiagram"));
  grid->addWidget(blockButton_, 1, 2, 1, 2);
  grid->setColumnStretch(6, 1);
  containerLayout->addWidget(control);
  parameters_ = new QGroupBox(QStringLiteral("Parameters"), container_);
  parameters_->setObjectName(QStringLiteral("groupModelParameters"));
  auto* parameterLayout = new QVBoxLayout(parameters_);
  scroll_ = new QScrollArea(parameters_);
  scroll_->setObjectName(QStringLiteral("panTSParameterFields"));
  // The scroll area leaves the panel's size alone; LayoutParameterFields sets it, and scroll bars
  // appear when the panel outgrows the viewport.
  scroll_->setWidgetResizable(false);
  scroll_->setFrameShape(QFrame::NoFrame);
  fieldPanel_ = new QWidget;
  scroll_->setWidget(fieldPanel_);
  // These two edits stand in for the first one or two numeric fields when a model is keyed by a
  // second element. They live as long as the panel and are hidden or laid over those fields as
  // needed.
  secondNumber_ = new TKyLongUpDownEdit(fieldPanel_);
  secondNumber_->setObjectName(QStringLiteral("eSecondGenNumber"));
  secondNumber_->SetMinValue(0);
  secondNumber_->SetMaxValue(100000);
  secondNumber_->hide();
  secondID_ = new QLineEdit(fieldPanel_);
  secondID_->setObjectName(QStringLiteral("eSecondGenID"));
  secondID_->hide();
  // The viewport's resize events reach eventFilter, which places the fields again for the new
  // room.
  scroll_->viewport()->installEventFilter(this);
  parameterLayout->addWidget(scroll_, 1);
  auto* assumed = new QWidget(parameters_);
  assumed->setObjectName(QStringLiteral("panAssumedMVABase"));
  auto* assumedLayout = new QHBoxLayout(assumed);
  assumedLayout->setContentsMargins(0, 0, 0, 0);
  baseCombos_[0] = new QComboBox(assumed);
  baseCombos_[0]->setObjectName(QStringLiteral("comboAssumedMVABase"));
  assumedLayout->addWidget(baseCombos_[0]);
  assumedLayout->addStretch(1);
  parameterLayout->addWidget(assumed);
  containerLayout->addWidget(parameters_, 1);
  modelTabs_[0]->layout()->addWidget(container_);

  pages_->addTab(BuildTransformerTab(), QStringLiteral("Step-up Transformer"));
  pages_->addTab(BuildStatesTab(), QStringLiteral("Terminal and State "));
  layout->addWidget(pages_);

  connect(insert_, &QPushButton::clicked, this, &TGenTSOptionsBasic::InsertModelClick);
  connect(delete_, &QPushButton::clicked, this, &TGenTSOptionsBasic::DeleteModelClick);
  // The signals chosen here, clicked and activated, come from the user alone. Filling the page
  // with setChecked, clear or setCurrentIndex therefore does not run ActiveClick, ModelComboChange
  // or BaseChoiceChanged.
  connect(active_, &QCheckBox::clicked, this, &TGenTSOptionsBasic::ActiveClick);
  connect(combo_, qOverload<int>(&QComboBox::activated), this, [this] { ModelComboChange(); });
  // Connected after the tabs are added, since adding the first tab already changes the current
  // index. Later, busy_ lets SelectKindPage switch tabs without the store that PageChange begins
  // with.
  connect(pages_, &QTabWidget::currentChanged, this, [this] {
    if (!busy_) PageChange();
  });
  connect(blockButton_, &QPushButton::clicked, this, &TGenTSOptionsBasic::ShowBlockDiagramClick);
  // All three base combos must exist by now: the first is made with the model controls, the other
  // two by the transformer and states tab builders.
  for (QComboBox* base : baseCombos_)
    connect(base, qOverload<int>(&QComboBox::activated), this, &TGenTSOptionsBasic::BaseChoiceChanged);

  // The terminal and state tab shows only while a simulation is set up.
  pages_->setTabVisible(kGenModelPagesStatesTab, ps_.TSSolution().HasEngine());
  // The generator is set directly because SelectKindPage refreshes the page itself. It has to come
  // first, or that refresh would find no generator and show the page as empty.
  gen_ = gen;
  SelectKindPage(kind, false);
  ShowTerminalValues();
  TRootDialogForm::ExpandPlaceholdersOf(this);
}

// The block diagram goes first because its close callback uses a button of this widget. The tab
// index is remembered in the solution, with -1 (no tab) stored as 0.
TGenTSOptionsBasic::~TGenTSOptionsBasic() {
  FreeBlockDiagram();
  ps_.TSSolution().LastTSDialogTab = static_cast<std::uint8_t>(std::max(0, pages_->currentIndex()));
}

QWidget* TGenTSOptionsBasic::BuildTransformerTab() {
  tabTransformer_ = new QWidget(pages_);
  tabTransformer_->setObjectName(QStringLiteral("tabTransformer"));
  auto* layout = new QVBoxLayout(tabTransformer_);
  auto* note = new QPlainTextEdit(tabTransformer_);
  note->setReadOnly(true);
  note->setPlainText(QStringLiteral("Note, the per unit MVA base used for displaying and entering all \n"
                                    "generator impedance values, including those for the step-up \n"
                                    "transformers can also be changed on the Options page of the \n"
                                    "main Transient Stability Form."));
  // Room for five text lines plus 12 pixels: a line spacing of 16 gives 16 * 5 + 12 = 92.
  note->setMaximumHeight(note->fontMetrics().lineSpacing() * 5 + 12);
  layout->addWidget(note);
  baseCombos_[2] = new QComboBox(tabTransformer_);
  baseCombos_[2]->setObjectName(QStringLiteral("comboStepupMVABase"));
  layout->addWidget(baseCombos_[2], 0, Qt::AlignLeft);
  auto* stepUp = new QGroupBox(QStringLiteral("Step-up Transformer"), tabTransformer_);
  auto* stepGrid = new QGridLayout(stepUp);
  const char* stepNames[][2] = {{"spinXFR", "     Step-up Transformer Resistance"},
                                {"spinXFX", "    Step-up Transformer Reactance"},
                                {"spinXFTapRat", "     Step-up Transformer Off-nominal Turns Ratio"}};
  // The array follows the generator's impedance numbering, not the order on screen: 0 and 1 are
  // the machine's ZR and ZX, 2 and 3 the transformer's resistance and reactance, 4 its turns
  // ratio. Reading and storing loop over the same indexes, and the special treatment of index 4
  // depends on this order.
  for (int i = 0; i < 3; ++i) {
    impedance_[2 + i] = GenModelPagesRealEdit(stepUp, stepNames[i][0], 5, 10, 0.01);
    stepGrid->addWidget(new QLabel(QString::fromLatin1(stepNames[i][1]), stepUp), i, 0, Qt::AlignRight);
    stepGrid->addWidget(impedance_[2 + i], i, 1);
  }
  layout->addWidget(stepUp);
  auto* machine = new QGroupBox(QStringLiteral("Machine Impedance"), tabTransformer_);
  auto* machineGrid = new QGridLayout(machine);
  const char* machineNames[][2] = {{"spinZR", "ZR"}, {"spinZX", "ZX"}};
  for (int i = 0; i < 2; ++i) {
    impedance_[i] = GenModelPagesRealEdit(machine, machineNames[i][0], 5, 10, 0.001);
    machineGrid->addWidget(new QLabel(QString::fromLatin1(machineNames[i][1]), machine), i, 0, Qt::AlignRight);
    machineGrid->addWidget(impedance_[i], i, 1);
  }
  machineGrid->setColumnStretch(2, 1);
  stepGrid->setColumnStretch(2, 1);
  layout->addWidget(machine);
  layout->addStretch(1);
  return tabTransformer_;
}

// Builds the tab once with empty read-only edits; ShowTerminalValues fills them later. The object
// names given here matter, because ShowEngineValues finds each edit by its name.
QWidget* TGenTSOptionsBasic::BuildStatesTab() {
  tabStates_ = new QWidget(pages_);
  tabStates_->setObjectName(QStringLiteral("tabStates"));
  auto* layout = new QVBoxLayout(tabStates_);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Simulation Time (seconds)  "), tabStates_));
  editVozTime_ = GenModelPagesReadOnly(tabStates_, "editVozTime");
  editVozTime_->setMaximumWidth(120);
  top->addWidget(editVozTime_);
  baseCombos_[1] = new QComboBox(tabStates_);
  baseCombos_[1]->setObjectName(QStringLiteral("comboAssumedMVABase1"));
  top->addWidget(baseCombos_[1]);
  top->addStretch(1);
  layout->addLayout(top);
  stateValues_ = new QTabWidget(tabStates_);
  stateValues_->setObjectName(QStringLiteral("pageStateValues"));
  auto* modelTop = new QWidget(stateValues_);
  auto* modelLayout = new QHBoxLayout(modelTop);
  modelLayout->addWidget(new QLabel(QStringLiteral("Active Model Type:  "), modelTop));
  emodelType_ = GenModelPagesReadOnly(modelTop, "emodelType");
  modelLayout->addWidget(emodelType_, 1);
  // The bus-side and terminal values, read-only edits in the order they are filled.
  const char* const busValues[][2] = {{"eVoltMag", "Bus Voltage Magnitude (pu) "},
                                      {"eVoltAngle", "Bus Voltage Angle (deg)"},
                                      {"eCurMag", "Current Magnitude into Bus (pu)"},
                                      {"eCurAngle", "Current Angle into Bus(deg)"},
                                      {"ePowerP", "Real Power into Bus (MW))"},
                                      {"ePowerQ", "Reactive Power into Bus(Mvar)"},
                                      {"ePowerS", "Apparent Power in Bus (MVA)"},
                                      {"eXFPowerLossP", "Step-Up XF MW Power Loss"},
                                      {"eXFPowerLossQ", "Step-Up XF Mvar Power Loss"}};
  const char* const terminalValues[][2] = {{"eTermVoltMag", "Terminal Voltage Magnitude (pu) "},
                                           {"eTermVoltAngle", "Terminal Voltage Angle (deg) "},
                                           {"eTermCurMag", "Terminal Current Magnitude (pu)"},
                                           {"eTermCurAngle", "Terminal Current Angle (deg)"},
                                           {"eTermPowerP", "Terminal Real Power (MW))"},
                                           {"eTermPowerQ", "Terminal Reactive Power (Mvar)"},
                                           {"eTermPowerS", "Terminal Apparent Power (MVA)"},
                                           {"ePowerMech", "Mechanical Power Input (MW)"},
                                           {"ePowerAccel", "Accelerating Power (MW)"},
                                           {"eDelta", "Internal Angle Delta (deg)"},
                                           {"eOmega", "Freq. Deviation omega (rad/sec)"},
                                           {"eAccel", "Acceleration (rad/sec^2)"},
                                           {"eFieldVolt", "Field Voltage (pu)"},
                                           {"eFieldCur", "Field Current (pu)"},
                                           {"eDVolt", "Terminal Direct Axis Voltage (pu)"},
                                           {"eQVolt", "Terminal Quadrature Axis Voltage (pu)"},
                                           {"eDCur", "Direct Axis Current (pu)"},
                                           {"eQcur", "Quadrature Axis Current (pu)"},
                                           {"eInternalDVolt", "Internal Direct Axis Voltage (pu)"},
                                           {"eInternalQVolt", "Internal Quadrature Axis Voltage (pu)"}};
  // Fills label and edit pairs downward, then starts another pair of columns. With 10 rows, value
  // 13 lands in row 13 % 10 = 3, with its label in column 2 * (13 / 10) = 2 and its edit in column
  // 3. The count must match the length of the array passed in, which the pointer no longer tells.
  const auto valuePage = [this](const char* name, const char* const (*edits)[2], int count, int rows) {
    auto* page = new QWidget(stateValues_);
    page->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < count; ++i) {
      grid->addWidget(new QLabel(QString::fromLatin1(edits[i][1]), page), i % rows, 2 * (i / rows), Qt::AlignRight);
      QLineEdit* edit = GenModelPagesReadOnly(page, edits[i][0]);
      edit->setMaximumWidth(110);
      grid->addWidget(edit, i % rows, 2 * (i / rows) + 1);
    }
    grid->setRowStretch(rows, 1);
    grid->setColumnStretch(4, 1);
    return page;
  };
  stateValues_->addTab(valuePage("tabBusValues", busValues, 9, 9), QStringLiteral("Bus Values"));
  stateValues_->addTab(valuePage("tabTerminalValues", terminalValues, 20, 10), QStringLiteral("Terminal Values"));
  // These tabs follow the two value tabs, at indexes 2 to 5. ShowTerminalValues turns the index
  // into the model kind 1 to 4, so a tab put in between would shift the kinds.
  const char* tabs[][2] = {{"tabMachineStates", "Machine States"},
                           {"tabExciterStates", "Exciter States"},
                           {"tabGovernorStates", "Governor States"},
                           {"tabStabilizerStates", "Stabilizer States"}};
  for (const auto& tab : tabs) {
    auto* page = new QWidget(stateValues_);
    page->setObjectName(QString::fromLatin1(tab[0]));
    new QVBoxLayout(page);
    stateValues_->addTab(page, QString::fromLatin1(tab[1]));
  }
  // The top panel and the state fields are shared by the state tabs and move onto the one shown.
  stateTop_ = modelTop;
  stateScroll_ = new QScrollArea(stateValues_);
  stateScroll_->setObjectName(QStringLiteral("panTSStateFields"));
  stateScroll_->setWidgetResizable(true);
  stateScroll_->setFrameShape(QFrame::NoFrame);
  stateValues_->widget(kGenModelPagesFirstStateTab)->layout()->addWidget(modelTop);
  stateValues_->widget(kGenModelPagesFirstStateTab)->layout()->addWidget(stateScroll_);
  // Adding a widget to another page's layout also reparents it, so the shared panel and state
  // fields travel to the tab being shown. On the two value tabs they stay where they were. The
  // values are read again afterwards, because which model's states are shown depends on the tab.
  connect(stateValues_, &QTabWidget::currentChanged, this, [this, modelTop](int index) {
    if (QWidget* page = index >= kGenModelPagesFirstStateTab ? stateValues_->widget(index) : nullptr) {
      page->layout()->addWidget(modelTop);
      page->layout()->addWidget(stateScroll_);
    }
    ShowTerminalValues();
  });
  layout->addWidget(stateValues_, 1);
  return tabStates_;
}

// The pointer is looked up in the case each time, so a generator no longer in the case counts as
// none. The other methods ask this before they read or change the generator.
bool TGenTSOptionsBasic::GenInCase() const { return gen_ && ps_.GetGenIndex(gen_) > 0; }

double TGenTSOptionsBasic::DeviceBase() const { return GenInCase() ? gen_->GetMVABase() : 0.0; }

// The combo's items carry raw model pointers that can outlive the model or belong to another
// generator or family. The pointer is therefore returned only if the current generator's list for
// the current kind contains it. DeleteModelClick and a change of page rely on this, as the combo
// still holds old items when it is refilled.
TTSGenericObject* TGenTSOptionsBasic::SelectedModel() const {
  if (!GenInCase() || !kind_ || combo_->currentIndex() < 0) return nullptr;
  auto* model = static_cast<TTSGenericObject*>(combo_->currentData().value<void*>());
  return model && gen_->TSModels().Of(*kind_).Contains(model) ? model : nullptr;
}

// Drops edits not yet stored, so a caller that wants them kept stores them first. For another
// generator the old selection is not in the new lists and the first model is shown; for the same
// generator the selection survives.
void TGenTSOptionsBasic::SetGenerator(TGen* gen) {
  gen_ = gen;
  pending_ = nullptr;
  RefreshModelPage();
  ShowTerminalValues();
}

// With no model selected this still stores the changed impedances.
void TGenTSOptionsBasic::StoreSelectedModel() { StoreModelEdits(SelectedModel()); }

// Without a kind the terminal and state tab is chosen, and the first model tab when that one is
// hidden. With fire set, the tab's own change signal runs PageChange, which stores edits and
// refreshes; if the tab is already current, no signal comes. Without fire nothing is stored, and
// the kind and page are set here.
void TGenTSOptionsBasic::SelectKindPage(std::optional<TTSGenModelFamily> kind, bool fire) {
  int index = kGenModelPagesStatesTab;
  if (kind) index = static_cast<int>(*kind);
  if (!pages_->isTabVisible(index)) index = 0;
  busy_ = !fire;
  pages_->setCurrentIndex(index);
  busy_ = false;
  if (!fire) {
    kind_ = index < KyTSGenModelFamilyCount ? std::optional(kGenModelPagesFamilies[index]) : std::nullopt;
    RefreshModelPage();
  }
}

// The order matters: the edits on screen belong to pending_ and to the old kind, so they are
// stored before kind_ changes. The refresh then finds the old model missing from the new kind's
// list and falls back to its first entry. On the transformer and states tabs kind_ is empty and
// there is no model.
void TGenTSOptionsBasic::PageChange() {
  FreeBlockDiagram();
  StoreModelEdits(pending_);
  const int index = pages_->currentIndex();
  kind_ = index >= 0 && index < KyTSGenModelFamilyCount ? std::optional(kGenModelPagesFamilies[index]) : std::nullopt;
  RefreshModelPage();
}

// Rebuilds the entries while keeping the choice: the model selected in the combo comes first, then
// pending_, then the first entry. Since the combo wins over pending_, setting pending_ alone does
// not move the selection. On return pending_ is the selected model, or null when the list is
// empty.
void TGenTSOptionsBasic::FillModelCombo() {
  TTSGenericObject* remembered = SelectedModel();
  if (!remembered) remembered = pending_;
  combo_->clear();
  if (GenInCase() && kind_)
    for (const TTSModelEntry& entry : TSGenModelEntries(*gen_, *kind_))
      combo_->addItem(Q(entry.Text), QVariant::fromValue(static_cast<void*>(entry.Model)));
  int index = -1;
  for (int i = 0; i < combo_->count(); ++i)
    if (combo_->itemData(i).value<void*>() == remembered) index = i;
  if (index < 0 && combo_->count() > 0) index = 0;
  combo_->setCurrentIndex(index);
  pending_ = SelectedModel();
}

// Brings the whole page in line with gen_ and kind_, overwriting whatever is typed in the fields.
// Callers store first when the edits are to be kept.
void TGenTSOptionsBasic::RefreshModelPage() {
  const bool attached = GenInCase();
  const TTSGenericObjectList* list = attached && kind_ ? &gen_->TSModels().Of(*kind_) : nullptr;
  const bool hasModels = list && list->GetCount() > 0;
  insert_->setEnabled(attached && kind_.has_value());
  delete_->setEnabled(hasModels);
  active_->setEnabled(hasModels);
  combo_->setEnabled(hasModels);
  blockButton_->setEnabled(hasModels);
  parameters_->setEnabled(hasModels);
  // Comes before the fields are built, because it settles pending_, the model whose parameters are
  // shown below.
  FillModelCombo();
  // A combo shows free text only while it is editable. It is disabled in that state, so the words
  // cannot be typed over.
  combo_->setEditable(!hasModels);
  if (!hasModels) combo_->setEditText(QStringLiteral("none defined"));

  setUpdatesEnabled(false);
  const int index = pages_->currentIndex();
  // Adding the container to the active tab's layout takes it out of the former one.
  if (index >= 0 && index < KyTSGenModelFamilyCount && container_->parentWidget() != modelTabs_[index])
    modelTabs_[index]->layout()->addWidget(container_);
  container_->setVisible(index < KyTSGenModelFamilyCount);
  BuildParameterFields(pending_, true);
  setUpdatesEnabled(true);

  TTSGenericObject* selected = pending_;
  active_->setText(selected ? (selected->GetModelList() && selected->GetModelList()->AllowsMultipleActive()
                                   ? QStringLiteral("Active")
                                   : QStringLiteral("Active (only one may be active)"))
                            : QStringLiteral("Active"));
  tabTransformer_->setEnabled(attached);
  eMVABase_->setEnabled(attached);
  // Impedances are stored on one base and shown on the base chosen for display, hence the factor.
  // The modified flags are cleared after filling, or StoreModelEdits would take these values for
  // typed ones.
  const double sys = GetSBase();
  const double factor = TSGenDisplayFactor(ps_.TSSolution().GetMVABaseForInputDisplay(), sys, DeviceBase());
  for (int i = 0; i < 5; ++i) {
    const double stored = attached ? gen_->GetImpedanceValue(i) : 0.0;
    // The tap (index 4) is shown as stored: it is no impedance.
    impedance_[i]->SetValue(i < 4 ? stored * factor : stored);
    impedance_[i]->SetModified(false);
  }
  eMVABase_->setText(attached ? QString::number(DeviceBase(), 'f', 1) : QString());
  // A diagram left open follows the model now selected.
  if (blockDiagram_ && blockDiagram_->isVisible()) ShowBlockDiagram();
  FillBaseChoices();
}

// Entry 0 is the generator's own base and entry 1 the system base, matching the test on the
// option. The texts contain the base values, so they are rebuilt at each refresh.
void TGenTSOptionsBasic::FillBaseChoices() {
  const double sys = GetSBase();
  const int option = ps_.TSSolution().GetMVABaseForInputDisplay();
  for (QComboBox* base : baseCombos_) {
    base->clear();
    base->addItem(Q(TSBaseChoiceText(false, DeviceBase())));
    base->addItem(Q(TSBaseChoiceText(true, sys)));
    base->setCurrentIndex(option == 1 ? 1 : 0);
  }
}

// The three combos show one setting, so a choice in one is copied to the others.
void TGenTSOptionsBasic::BaseChoiceChanged(int index) {
  for (QComboBox* base : baseCombos_) base->setCurrentIndex(index);
  StoreModelEdits(pending_);  // the edits shown go in on the base they were typed on
  ps_.TSSolution().Options().MVABaseForInputDisplay = static_cast<std::uint8_t>(index == 1 ? 1 : 0);
  // PageChange begins by storing into pending_, while the fields still show numbers on the old
  // base. Null makes it skip the model. The combo still holds the selection, so the same model
  // comes back with its values on the new base.
  pending_ = nullptr;
  PageChange();
}

// Fields are numbered from 1: the second element's key fields, then integer parameters, then real
// ones. With 2 key fields, 1 integer and 10 real parameters there are 13 fields, and field 3 is
// parameter 1. Without refill the numbers in the fields are left as they are.
void TGenTSOptionsBasic::BuildParameterFields(TTSGenericObject* model, bool refill) {
  // Hiding and showing the scroll box can resize its viewport, and busy_ keeps eventFilter from
  // placing a half-built set of fields.
  busy_ = true;
  secondNumber_->hide();
  secondID_->hide();
  int count = 0;
  leading_ = 0;
  if (model) {
    active_->setChecked(model->IsActive());
    leading_ = TSLeadingFieldCount(model->ModelClass());
    count = leading_ + model->ModelClass().NumberOfIntegerParameters() + model->ModelClass().NumberOfParameters();
  } else {
    active_->setChecked(false);
  }
  scroll_->hide();
  // Edits are reused from model to model and added or removed only at the end, so the number in
  // each edit's name stays equal to its position.
  while (static_cast<int>(fieldEdits_.size()) > count) {
    delete fieldEdits_.back();
    delete fieldLabels_.back();
    fieldEdits_.pop_back();
    fieldLabels_.pop_back();
  }
  while (static_cast<int>(fieldEdits_.size()) < count) {
    const int k = static_cast<int>(fieldEdits_.size()) + 1;
    auto* edit = GenModelPagesRealEdit(fieldPanel_, ("spinMP" + std::to_string(k)).c_str(), 4, 9, 1);
    auto* label = new QLabel(fieldPanel_);
    label->setObjectName(Q("labelMP" + std::to_string(k)));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fieldEdits_.push_back(edit);
    fieldLabels_.push_back(label);
  }
  // The widest caption sets the label width for all columns, with 46 pixels as the least.
  labelWidth_ = 46;
  for (int k = 1; k <= count; ++k) {
    QLabel* label = fieldLabels_[static_cast<std::size_t>(k - 1)];
    if (k <= leading_) {
      label->setText(Q(TTSGenericObject::SecondElementKeyCaption(k)));
      label->setToolTip({});
    } else {
      label->setText(Q(TrimBlank(model->ModelClass().ParameterName(k - leading_))));
      label->setToolTip(Q(TrimBlank(model->ModelClass().ParameterDescription(k - leading_))));
    }
    labelWidth_ = std::max(labelWidth_, label->sizeHint().width());
  }
  if (refill && model) {
    for (int k = leading_ + 1; k <= count; ++k) {
      TKyRealUpDownEdit* edit = fieldEdits_[static_cast<std::size_t>(k - 1)];
      const double value = model->GetParameterValueOnDisplayBase(k - leading_);
      edit->SetDecimals(TSParameterDecimals(value));
      edit->SetValue(value);
      edit->setToolTip(fieldLabels_[static_cast<std::size_t>(k - 1)]->toolTip());
    }
    // Filling must not look like typing, because StoreModelEdits writes back just the fields
    // marked as modified.
    for (TKyRealUpDownEdit* edit : fieldEdits_) edit->SetModified(false);
    if (leading_ >= 1) secondNumber_->SetValue(model->GetSecondBusNumber());
    if (leading_ >= 2) secondID_->setText(Q(model->GetSecondID()));
  }
  LayoutParameterFields();
  scroll_->show();
  busy_ = false;
}

// Only places the fields and touches no values, so it may run at any resize. The label width must
// already be measured.
void TGenTSOptionsBasic::LayoutParameterFields() {
  const int count = FieldCount();
  const int editWidth = 74;
  const int editHeight = std::max(22, fieldEdits_.empty() ? 22 : fieldEdits_.front()->sizeHint().height());
  const int pitch = labelWidth_ + editWidth + 10;
  const int rowPitch = editHeight + 3;
  int columns = std::max(1, (scroll_->viewport()->width() - 28) / pitch);
  // At least one row, since the positions below divide by this number. With an edit height of 22
  // the row pitch is 25, and a viewport 308 high gives (308 - 8) / 25 = 12 rows.
  const int rows = std::max(1, (scroll_->viewport()->height() - 8) / rowPitch);
  if (columns * rows < count) columns = (count + rows - 1) / rows;
  for (int i = 0; i < count; ++i) {
    QLabel* label = fieldLabels_[static_cast<std::size_t>(i)];
    TKyRealUpDownEdit* edit = fieldEdits_[static_cast<std::size_t>(i)];
    // Fields run down a column, then on to the next. With 12 rows and a label width of 46 the
    // pitch is 46 + 74 + 10 = 130, so field index 13 stands in column 1, row 1, at left 138 and
    // top 28.
    const int left = (i / rows) * pitch + 8;
    const int top = (i % rows) * rowPitch + 3;
    edit->setGeometry(left + labelWidth_ + 2, top, editWidth, editHeight);
    label->setGeometry(left, top, labelWidth_, editHeight);
    edit->setVisible(true);
    label->setVisible(true);
  }
  // The loop above has just shown every numeric field, so the replaced ones are hidden only now.
  // The key edit takes over the field's place; the hidden field still holds its slot, which keeps
  // the numbering of the parameters.
  if (leading_ >= 1 && count >= 1) {
    secondNumber_->setGeometry(fieldEdits_[0]->geometry());
    fieldEdits_[0]->hide();
    secondNumber_->show();
    secondNumber_->raise();
  }
  if (leading_ >= 2 && count >= 2) {
    secondID_->setGeometry(fieldEdits_[1]->geometry());
    fieldEdits_[1]->hide();
    secondID_->show();
    secondID_->raise();
  }
  // The panel is sized to the columns in use: 40 fields in 12 rows need (40 - 1) / 12 + 1 = 4
  // columns, and at a pitch of 130 the panel is 536 wide. The least size of 10 by 10 covers a
  // model without fields.
  const int usedColumns = count == 0 ? 0 : (count - 1) / rows + 1;
  const int usedRows = std::min(count, rows);
  fieldPanel_->resize(std::max(usedColumns * pitch + 16, 10), std::max(usedRows * rowPitch + 8, 10));
}

bool TGenTSOptionsBasic::eventFilter(QObject* watched, QEvent* event) {
  // The fields flow into the columns and rows the scroll box has room for; no refill, so
  // values typed and not stored yet stay.
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize && !busy_) LayoutParameterFields();
  return QWidget::eventFilter(watched, event);
}

// Writes what the user changed into the generator and the given model, and marks the case modified
// only if something changed. Null stores the impedances alone, as does a model that is not this
// generator's. The model passed must be the one whose fields are on screen, because values are
// taken by position.
void TGenTSOptionsBasic::StoreModelEdits(TTSGenericObject* model) {
  if (!GenInCase()) return;
  if (model && !(model->GetOwner() == gen_ && model->GetModelList() && model->GetModelList()->Contains(model)))
    model = nullptr;
  bool changed = false;
  const double entry = TSGenEntryFactor(ps_.TSSolution().GetMVABaseForInputDisplay(), GetSBase(), DeviceBase());
  // Untouched fields are skipped, so their stored values do not go through the base conversion and
  // the cast to float. The turns ratio, index 4, is stored as typed, just as it was shown.
  for (int i = 0; i < 5; ++i)
    if (impedance_[i]->Modified()) {
      gen_->SetImpedanceValue(i, static_cast<float>(i < 4 ? impedance_[i]->Value() * entry : impedance_[i]->Value()));
      impedance_[i]->SetModified(false);
      changed = true;
    }
  if (model) {
    // Bounded by both the fields on screen and the model's own parameters, so the loop does not
    // run past either.
    const int count = std::min(FieldCount(), leading_ + model->ModelClass().NumberOfIntegerParameters() +
                                                  model->ModelClass().NumberOfParameters());
    for (int k = leading_ + 1; k <= count; ++k) {
      TKyRealUpDownEdit* edit = fieldEdits_[static_cast<std::size_t>(k - 1)];
      if (!edit->Modified()) continue;
      model->SetParameterValueOnDisplayBase(k - leading_, edit->Value());
      edit->SetModified(false);
      changed = true;
    }
    // The key is compared with the model instead of using a modified flag. With one key field only
    // the bus number can differ, as the ID is then the model's own.
    if (leading_ >= 1) {
      const std::string id = leading_ >= 2 ? secondID_->text().toStdString() : model->GetSecondID();
      if (secondNumber_->Value() != model->GetSecondBusNumber() || id != model->GetSecondID()) changed = true;
      model->SetSecondBusNumber(secondNumber_->Value());
      if (leading_ >= 2) model->SetSecondID(id);
    }
    // ActiveClick normally has applied the tick already, so this finds a difference only when the
    // box and the model got apart in some other way.
    if (active_->isEnabled() && active_->isChecked() != model->IsActive()) {
      TSSetGenModelActive(*gen_, *model, active_->isChecked());
      changed = true;
    }
    // This also moves pending_ to the model selected in the combo, which need not be the one just
    // stored.
    FillModelCombo();
  }
  if (changed) ps_.SetModified(true);
}

// The combo already stands on the new model, while the fields still show the old one, which is
// pending_. So the old model is stored first, and only then are the fields filled again.
void TGenTSOptionsBasic::ModelComboChange() {
  StoreModelEdits(pending_);
  pending_ = SelectedModel();
  RefreshModelPage();
}

// Cancelling, or accepting with nothing selected, leaves the generator as it was. Once a type is
// known, the edits on screen are stored before the new model takes over the fields.
void TGenTSOptionsBasic::InsertModelClick() {
  if (!GenInCase() || !kind_) return;
  TGenTSModelTypeDlg chooser(this, *kind_);
  if (RunModalDialog(chooser) != QDialog::Accepted) return;
  const std::string type = chooser.SelectedModelType();
  if (TrimBlank(type).empty()) return;
  StoreModelEdits(pending_);
  TTSGenericObject* target = nullptr;
  const TTSInsertOutcome outcome = TSInsertGenModel(ps_, *gen_, *kind_, TrimBlank(type), target);
  if (outcome == TTSInsertOutcome::Refused) return;
  // The target is then the model already there; the user is told, and it is selected like a new
  // one.
  if (outcome == TTSInsertOutcome::Existed)
    KyMessageDlg(UTF8ToWide(TSModelExistsText(target->ModelType(), *gen_)), KyDlgInformation, KyBtnOK, 0, KyResultOK,
                 false);
  pending_ = target;
  // The refill puts the selection back on the model chosen before and resets pending_ to it. Hence
  // the explicit search for the target and the second assignment; the refresh then keeps the
  // target because the combo holds it.
  FillModelCombo();
  for (int i = 0; i < combo_->count(); ++i)
    if (combo_->itemData(i).value<void*>() == target) combo_->setCurrentIndex(i);
  pending_ = target;
  RefreshModelPage();
}

void TGenTSOptionsBasic::DeleteModelClick() {
  TTSGenericObject* model = SelectedModel();
  if (!model) return;
  if (KyMessageDlg(UTF8ToWide(TSDeleteModelQuestion(*model)), KyDlgConfirmation, KyBtnYes | KyBtnCancel, 0,
                   KyResultYes, false) != KyResultYes)
    return;
  // The diagram and pending_ are let go before the model is removed, so that nothing here stores
  // into it afterwards. The refresh finds the old combo entry no longer in the list and selects
  // the first remaining model.
  FreeBlockDiagram();
  pending_ = nullptr;
  gen_->RemoveModel(model);
  ps_.SetModified(true);
  RefreshModelPage();
}

// Takes effect at the click, without waiting for Save, and the combo's entries are then built
// again from the generator's models.
void TGenTSOptionsBasic::ActiveClick() {
  TTSGenericObject* model = SelectedModel();
  if (!model) return;
  TSSetGenModelActive(*gen_, *model, active_->isChecked());
  ps_.SetModified(true);
  FillModelCombo();
}

// Reads the running simulation, so the values are those of the moment of the call. Without an
// engine the time is blank; without a counterpart of this generator the state fields are hidden
// and the remaining values are left untouched.
void TGenTSOptionsBasic::ShowTerminalValues() {
  container_->setVisible(pages_->currentIndex() < KyTSGenModelFamilyCount);
  // The engine's values of the generator come through the run's map; without an engine twin
  // the state tabs say so.
  const TTSMapPowerSystem* map = ps_.TSSolution().EngineMap();
  const TTxGenObject* twin =
      map != nullptr && GenInCase() ? dynamic_cast<const TTxGenObject*>(map->EngineObjectOf(gen_)) : nullptr;
  editVozTime_->setText(map != nullptr ? Q(TSEngineStatusText(map->Engine(), 8, 3)) : QString());
  const int tab = stateValues_->currentIndex();
  if (twin == nullptr) {
    emodelType_->setText(QStringLiteral("Transient Stability Not Yet Initialized"));
    stateScroll_->hide();
    return;
  }
  ShowEngineValues(*twin);
  // The state tabs start at index 2 and the kinds at 1: tab 2 gives 2 - 2 + 1 = 1, the machine,
  // and tab 5 gives 4, the stabilizer. The two value tabs need nothing more than the fill above.
  if (tab >= kGenModelPagesFirstStateTab)
    ShowModelStates(*twin, static_cast<std::uint8_t>(tab - kGenModelPagesFirstStateTab + 1));
}

void TGenTSOptionsBasic::ShowEngineValues(const TTxGenObject& twin) {
  // A name that matches no edit on the tab is passed over silently, so renaming an edit in
  // BuildStatesTab without changing it here leaves its box unfilled.
  const auto put = [this](const char* name, int width, int decimals, double value) {
    if (auto* edit = tabStates_->findChild<QLineEdit*>(QString::fromLatin1(name)))
      edit->setText(Q(FormatRealWithDecimals(width, decimals, value)));
  };
  constexpr double kDegrees = 57.29577951308232;
  const double sDisp = GetDisplaySBase();
  const double kg = twin.GenToSystemBase();
  const TComplex vt = twin.TerminalVoltagePhasor();
  // The terminal current and power are brought from the generator's base to the system base by kg,
  // and sDisp then turns power into MW and Mvar. With Pt = 0.8, kg = 2 and sDisp = 100, the box
  // shows 160 MW.
  const TComplex it = ComplexScale(twin.TerminalCurrentPhasor(), kg);
  const TComplex st{twin.Pt * kg, twin.Qt * kg};
  put("eTermVoltMag", 7, 4, ComplexAbs(vt));
  put("eTermVoltAngle", 8, 4, ComplexArg(vt) * kDegrees);
  put("eTermCurMag", 8, 4, ComplexAbs(it));
  put("eTermCurAngle", 8, 3, ComplexArg(it) * kDegrees);
  put("ePowerMech", 8, 3, twin.MechanicalPowerOnSystemBase() * sDisp);
  put("eTermPowerP", 8, 3, st.Re * sDisp);
  put("eTermPowerQ", 8, 3, st.Im * sDisp);
  put("eTermPowerS", 8, 3, ComplexAbs(st) * sDisp);
  if (const TTxGenericMachineModel* machine = twin.Machine()) {
    const double delta = twin.RotorAngle();
    put("ePowerAccel", 8, 3, twin.AcceleratingPower() * sDisp);
    put("eDelta", 8, 4, delta * kDegrees);
    put("eOmega", 8, 4, twin.SpeedDeviationRadPerSecond());
    put("eAccel", 8, 4, machine->RotorAcceleration());
    put("eFieldVolt", 8, 4, twin.FieldVoltage());
    put("eFieldCur", 8, 4, twin.FieldCurrent());
    // Turns the network phasor into the rotor's axes by the angle delta, which must be in radians
    // here. A voltage of 1 + j0 with delta at 30 degrees gives d = sin 30 = 0.5 and q = cos 30 =
    // 0.866; the magnitude stays 1. The current below is turned the same way.
    put("eDVolt", 7, 4, vt.Re * std::sin(delta) - vt.Im * std::cos(delta));
    put("eQVolt", 7, 4, vt.Re * std::cos(delta) + vt.Im * std::sin(delta));
    put("eDCur", 8, 4, it.Re * std::sin(delta) - it.Im * std::cos(delta));
    put("eQcur", 8, 4, it.Re * std::cos(delta) + it.Im * std::sin(delta));
    put("eInternalDVolt", 8, 4, machine->InternalVoltageD());
    put("eInternalQVolt", 8, 4, machine->InternalVoltageQ());
  } else {
    // Without a machine model the generator is a negative load.
    const std::pair<const char*, const char*> words[] = {
        {"eDelta", "Modeled"}, {"eOmega", "as"}, {"eAccel", "Negative"}, {"eFieldVolt", "Load"}};
    for (const auto& [name, word] : words)
      if (auto* edit = tabStates_->findChild<QLineEdit*>(QString::fromLatin1(name))) edit->setText(QString::fromLatin1(word));
    // Emptied so that numbers of a generator shown earlier do not remain beside the words.
    for (const char* name : {"ePowerAccel", "eFieldCur", "eDVolt", "eQVolt", "eDCur", "eQcur", "eInternalDVolt",
                             "eInternalQVolt"})
      if (auto* edit = tabStates_->findChild<QLineEdit*>(QString::fromLatin1(name))) edit->clear();
  }
  // Without a bus the voltage is shown as zero.
  const TComplex vb = twin.Bus != nullptr ? twin.Bus->V : TComplex{};
  const TComplex ib = ComplexScale(twin.DeviceCurrent(), kg);
  // Not multiplied by kg: it is subtracted from st below, which is already on the system base, so
  // both must be on that base.
  const TComplex sb = twin.BusPower();
  put("eVoltMag", 7, 4, ComplexAbs(vb));
  put("eVoltAngle", 8, 4, ComplexArg(vb) * kDegrees);
  put("eCurMag", 8, 4, ComplexAbs(ib));
  put("eCurAngle", 8, 3, ComplexArg(ib) * kDegrees);
  put("ePowerP", 8, 3, sb.Re * sDisp);
  put("ePowerQ", 8, 3, sb.Im * sDisp);
  put("ePowerS", 8, 3, ComplexAbs(sb) * sDisp);
  // What the step-up transformer takes between the terminal and the bus.
  put("eXFPowerLossP", 8, 3, (st.Re - sb.Re) * sDisp);
  put("eXFPowerLossQ", 8, 3, (st.Im - sb.Im) * sDisp);
}

// Builds a fresh panel at each call, since the number and names of the states depend on the model.
// States and their derivatives share rows, and the other outputs follow beneath: with n = 6 states
// the first output is in row 6.
void TGenTSOptionsBasic::ShowModelStates(const TTxGenObject& twin, std::uint8_t kind) {
  busy_ = true;
  stateScroll_->hide();
  const std::string name = twin.ModelNameOfKind(kind);
  emodelType_->setText(name.empty() ? QStringLiteral("No Active Model") : Q(name));
  auto* panel = new QWidget;
  auto* grid = new QGridLayout(panel);
  const auto readOnly = [panel](const QString& objectName, const QString& text) {
    QLineEdit* edit = GenModelPagesReadOnly(panel, objectName.toLatin1().constData());
    edit->setText(text);
    edit->setMaximumWidth(110);
    return edit;
  };
  const int n = twin.NumberOfStatesOfKind(kind);
  for (int k = 1; k <= n; ++k) {
    const QString state = Q(TrimBlank(twin.StateNameOfKind(kind, k)));
    grid->addWidget(new QLabel(state, panel), k - 1, 0, Qt::AlignRight);
    grid->addWidget(readOnly(QStringLiteral("editSV%1").arg(k),
                             Q(FormatRealWithDecimals(8, 4, twin.StateValueOfKind(kind, k)))),
                    k - 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Derivative of ") + state, panel), k - 1, 2, Qt::AlignRight);
    grid->addWidget(readOnly(QStringLiteral("editSVFx%1").arg(k), Q(twin.StateDerivativeTextOfKind(kind, k, 5, 10))),
                    k - 1, 3);
  }
  const int m = twin.NumberOfOtherOutputsOfKind(kind);
  for (int k = 1; k <= m; ++k) {
    grid->addWidget(new QLabel(QStringLiteral("Other Field: ") + Q(TrimBlank(twin.OtherOutputNameOfKind(kind, k))), panel),
                    n + k - 1, 0, Qt::AlignRight);
    grid->addWidget(readOnly(QStringLiteral("editOF%1").arg(k),
                             Q(FormatRealWithDecimals(8, 4, twin.OtherOutputValueOfKind(kind, k)))),
                    n + k - 1, 1);
  }
  // The empty row and column after the last entries take the spare room and keep the fields
  // together at the top left.
  grid->setRowStretch(n + m, 1);
  grid->setColumnStretch(4, 1);
  // takeWidget hands the old panel over to the caller, who must delete it. At the first call it
  // returns null, which delete accepts.
  delete stateScroll_->takeWidget();
  stateScroll_->setWidget(panel);
  stateScroll_->show();
  busy_ = false;
}

// The diagram is created at the first click; later clicks hide and show the same window until
// FreeBlockDiagram removes it. The callback puts the button's text back when the window is closed
// from its own side.
void TGenTSOptionsBasic::ShowBlockDiagramClick() {
  if (!blockDiagram_) {
    blockDiagram_ = TfrmTSBlockDiagram::CreateBesideOwner(window());
    blockDiagram_->ClosedCallback = [this] { blockButton_->setText(QStringLiteral("Show Block Diagram")); };
    ShowBlockDiagram();
  } else if (blockDiagram_->isVisible()) {
    blockDiagram_->hide();
    blockButton_->setText(QStringLiteral("Show Block Diagram"));
  } else {
    ShowBlockDiagram();
  }
}

// Also called by RefreshModelPage to bring an open diagram to the newly selected model. It creates
// nothing itself, so without a diagram it returns at once.
void TGenTSOptionsBasic::ShowBlockDiagram() {
  if (!blockDiagram_) return;
  TTSGenericObject* model = SelectedModel();
  if (!model) {
    KyMessageDlg(u"No model is inserted", KyDlgError, KyBtnOK, 0, KyResultOK, false);
    FreeBlockDiagram();
    blockButton_->setText(QStringLiteral("Show Block Diagram"));
    return;
  }
  const std::string name = model->ModelClass().objectName();
  // If the diagram cannot be shown for this model class, the title, the window's visibility and
  // the button stay as they were.
  if (blockDiagram_->ShowModel(name)) {
    blockDiagram_->setWindowTitle(Q("Block Diagram: " + name));
    blockDiagram_->show();
    blockButton_->setText(QStringLiteral("Hide Block Diagram"));
  }
}

void TGenTSOptionsBasic::FreeBlockDiagram() {
  if (!blockDiagram_) return;
  // Cleared before the delete so that closing the window on the way out does not reach back into
  // the button, which matters most while this widget itself is being destroyed.
  blockDiagram_->ClosedCallback = nullptr;
  delete blockDiagram_.data();
  // The other methods take a null pointer to mean no diagram, and the next click then creates a
  // new one.
  blockDiagram_ = nullptr;
}

void TGenTSOptionsBasic::FollowOwner() {
  if (blockDiagram_) blockDiagram_->FollowOwner();
}

}  // namespace ky
