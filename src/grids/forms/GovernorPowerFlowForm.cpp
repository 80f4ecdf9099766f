/*
 * Shows and edits the governor power flow options next to two grids, one of area make-up power and
 * one of generators. The constructor loads the controls from the static TTesSolutionOptions and
 * connects their signals only afterwards; from then on a change is written straight back, with no
 * OK or Cancel step. IslandBasedAGCClick is the central step: it settles the dispatch choice,
 * stores it and enables the controls that go with it. ShowGovernorPowerFlowForm keeps at most one
 * form open and brings an existing one to the front.
 */
#include "grids/forms/GovernorPowerFlowForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "grids/GovernorPowerFlow.h"
#include "grids/forms/KyStringGridView.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr int kGovernorPowerFlowFormHelpContext = 1407;

// A QPointer turns null by itself when its form is destroyed. As the form deletes itself on
// closing, the next request finds null here and builds a new one.
QPointer<TfrmGovernorPowerFlow>& OpenForm() {
  static QPointer<TfrmGovernorPowerFlow> form;
  return form;
}

QString Number(double value, int decimals) {
  return QString::fromStdString(FormatRealWithDecimalsDot(0, decimals, value));
}

// Gives no value unless the whole trimmed text is a number. The edit handlers then skip the
// option, so an empty or half-typed entry leaves the last stored number in place.
std::optional<double> Value(const QLineEdit* edit) { return WholeTextToReal(edit->text().trimmed().toStdString()); }

}  // namespace

// The order matters: grids, then the views on them, then the values from the options, then the
// connections. Filling the group box changes its current text, so if it were connected earlier,
// loading would overwrite the stored injection group name.
TfrmGovernorPowerFlow::TfrmGovernorPowerFlow(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner), case_(ps) {
  setWindowTitle("Governor Power Flow");
  setProperty("helpContext", kGovernorPowerFlowFormHelpContext);
  makeUp_ = std::make_unique<TAreaCTGMakeUpGenGrid>(&ps);
  gens_ = std::make_unique<TGovernorPowerFlowGrid>(&ps);
  // Called on the finished objects, and before any view is attached to them.
  makeUp_->AfterConstruction();
  gens_->AfterConstruction();

  auto* pages = new QTabWidget(this);
  auto* options = new QWidget(pages);
  auto* optionsLayout = new QVBoxLayout(options);
  auto* agcBox = new QGroupBox("Island-Based Automatic Generation Control (AGC)", options);
  agcBox->setObjectName("rgIslandBasedAGC");
  islandAGC_ = new QButtonGroup(agcBox);
  auto* agcLayout = new QVBoxLayout(agcBox);
  // The position of a caption is its button id and also the value stored as the make-up power
  // option. Reordering these lines would change the meaning of stored settings.
  const char* const items[] = {"Disable (Use the Area and Super Area Dispatch Setings)",
                               "Use Participatoin Factors of individual generators",
                               "Calculation Participation Factors from Area Make Up Power Values",
                               "Dispatch using an Injection Group (Loads and Generators will respond)"};
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(items[i], agcBox);
    islandAGC_->addButton(button, i);
    agcLayout->addWidget(button);
  }
  optionsLayout->addWidget(agcBox);
  disableAGC_ = new QCheckBox("Disable Automatic Generaton Control (AGC)", options);
  disableAGC_->setObjectName("chkBxDisableAGC");
  optionsLayout->addWidget(disableAGC_);
  auto* fields = new QGridLayout;
  toleranceLabel_ = new QLabel("Island AGC Tolerance", options);
  tolerance_ = new QLineEdit(options);
  tolerance_->setObjectName("seIslandBasedAGCTolerance");
  groupLabel_ = new QLabel("Injection Group Name", options);
  groupName_ = new QComboBox(options);
  groupName_->setObjectName("cbIslandInjectionGroupName");
  fields->addWidget(toleranceLabel_, 0, 0);
  fields->addWidget(tolerance_, 0, 1);
  fields->addWidget(groupLabel_, 1, 0);
  fields->addWidget(groupName_, 1, 1);
  fields->setColumnStretch(1, 1);
  optionsLayout->addLayout(fields);
  loadMvar_ = new QGroupBox("How should reactive power load change as real power load is ramped? ", options);
  loadMvar_->setObjectName("gbIslandLoadMvar");
  // The two radio buttons share loadMvar_ as parent, which makes Qt treat them as exclusive:
  // checking one clears the other.
  changePF_ = new QRadioButton("As MW changes, change Mvar at a power factor of", loadMvar_);
  changePF_->setObjectName("rbChangePF");
  constantPF_ = new QRadioButton(
      "Keep ratio between real and reactive power constant at each load then scale Mvar by a factor of", loadMvar_);
  constantPF_->setObjectName("rbUseConstantPF");
  powerFactor_ = new QLineEdit(loadMvar_);
  powerFactor_->setObjectName("rseIslandLoadChange");
  mvarMultiplier_ = new QLineEdit(loadMvar_);
  mvarMultiplier_->setObjectName("rsePFQMult");
  for (QLineEdit* edit : {tolerance_, powerFactor_, mvarMultiplier_}) {
    edit->setMinimumWidth(70);
    edit->setMaximumWidth(90);
  }
  auto* mvarLayout = new QGridLayout(loadMvar_);
  mvarLayout->addWidget(changePF_, 0, 0);
  mvarLayout->addWidget(powerFactor_, 0, 1);
  mvarLayout->addWidget(constantPF_, 1, 0);
  mvarLayout->addWidget(mvarMultiplier_, 1, 1);
  optionsLayout->addWidget(loadMvar_);
  makeUpView_ = new TKyStringGridView(*makeUp_, options);
  optionsLayout->addWidget(makeUpView_, 1);
  pages->addTab(options, "Options");
  auto* genPage = new QWidget(pages);
  auto* genLayout = new QVBoxLayout(genPage);
  gensView_ = new TKyStringGridView(*gens_, genPage);
  genLayout->addWidget(gensView_);
  pages->addTab(genPage, "Generator Options");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  resize(640, 600);

  // The controls from the options.
  int selected = -1;
  const std::string name = TTesSolutionOptions::getInjGrpName();
  // selected comes back as the index of the stored name. It starts at -1, which a combo box shows
  // as no selection.
  const std::vector<std::string> groups = ps.InjectionGroupNames(name, selected);
  for (const std::string& group : groups) groupName_->addItem(QString::fromStdString(group));
  groupName_->setCurrentIndex(selected);
  // The item must be one of the ids 0 to 3 given above, as button() returns null for others.
  islandAGC_->button(GovernorShownItem(TTesSolutionOptions::getUseAreaPartsMakeUpPower(), groups, name))->setChecked(true);
  (TTesSolutionOptions::getPVCUseConstantPF() ? constantPF_ : changePF_)->setChecked(true);
  powerFactor_->setText(Number(TTesSolutionOptions::getPVCPowerFac(), 3));
  mvarMultiplier_->setText(Number(TTesSolutionOptions::getPVCQPowerFactMult(), 3));
  // The option says that area control is on while the box says that it is disabled, so the value
  // is inverted here and again in the toggled handler.
  disableAGC_->setChecked(!TTesSolutionOptions::getChkAreaInt());
  tolerance_->setText(Number(IslandAGCToleranceShown(), 3));
  // Called directly because checking a button from code does not emit idClicked, and nothing is
  // connected yet. It brings the enabled states into line with the loaded values.
  IslandBasedAGCClick();

  // idClicked reports user clicks only, so the setChecked inside IslandBasedAGCClick does not call
  // it again.
  connect(islandAGC_, &QButtonGroup::idClicked, this, [this](int) { IslandBasedAGCClick(); });
  connect(disableAGC_, &QCheckBox::toggled, this, [this](bool checked) {
    // Stored first, because IslandBasedAGCClick reads this option back to work out the enabled
    // states.
    TTesSolutionOptions::setChkAreaInt(!checked);
    IslandBasedAGCClick();
  });
  // One change of choice toggles both buttons and so runs this twice. That is harmless, since each
  // run reads the state of constantPF_ and ignores which button sent the signal.
  for (QRadioButton* button : {changePF_, constantPF_})
    connect(button, &QRadioButton::toggled, this, [this] {
      UpdateLoadMvarEdits();
      TTesSolutionOptions::setPVCUseConstantPF(constantPF_->isChecked());
    });
  // textEdited is emitted for typing but not for setText, so numbers rounded for display are not
  // written back to the options.
  connect(tolerance_, &QLineEdit::textEdited, this, [this] {
    std::string message;
    if (const std::optional<double> v = Value(tolerance_)) SetIslandAGCToleranceShown(*v, message);
  });
  connect(groupName_, &QComboBox::currentTextChanged, this,
          [](const QString& text) { TTesSolutionOptions::setInjGrpName(text.toStdString()); });
  connect(powerFactor_, &QLineEdit::textEdited, this, [this] {
    std::string message;
    if (const std::optional<double> v = Value(powerFactor_)) TTesSolutionOptions::setPVCPowerFac(*v, message);
  });
  connect(mvarMultiplier_, &QLineEdit::textEdited, this, [this] {
    std::string message;
    if (const std::optional<double> v = Value(mvarMultiplier_)) TTesSolutionOptions::setPVCQPowerFactMult(*v, message);
  });
}

// The views are children of this form and would otherwise be deleted by the QWidget base
// destructor, which runs after the unique_ptr members have freed the grids. Deleting a child here
// also takes it off its parent, so it is not deleted twice.
TfrmGovernorPowerFlow::~TfrmGovernorPowerFlow() {
  // The views go before the grids they show.
  delete makeUpView_;
  delete gensView_;
}

void TfrmGovernorPowerFlow::RefreshGrids() {
  makeUp_->RefreshDisplay();
  gens_->RefreshDisplay();
}

// Runs at loading, on a click on a dispatch choice, and when the disable box changes.
void TfrmGovernorPowerFlow::IslandBasedAGCClick() {
  int item = islandAGC_->checkedId();
  if (item == KyIslandAGCInjectionGroup && groupName_->count() == 0) {
    KyMessageDlg(GetMsgText("GovernorPowerFlow", "KYS_Msg_TherearenoinjectiongroupsdefinedtodispatchagainstP"),
                 KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    // The option still holds the previous choice, because it is stored only further down. With no
    // groups and a stored 2, the selection goes back to 2; if the stored value is the injection
    // group as well, it becomes 1.
    item = TTesSolutionOptions::getUseAreaPartsMakeUpPower();
    if (item == KyIslandAGCInjectionGroup) item = 1;
    islandAGC_->button(item)->setChecked(true);
  }
  std::string message;
  TTesSolutionOptions::setUseAreaPartsMakeUpPower(item, message);
  const TGovernorControlStates states = GovernorControlStates(TTesSolutionOptions::getChkAreaInt(), item);
  makeUpView_->setEnabled(states.MakeUpGrid);
  toleranceLabel_->setEnabled(states.Tolerance);
  tolerance_->setEnabled(states.Tolerance);
  // The list type is spelled out because the members are pointers to different widget classes,
  // from which no common type would be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{groupLabel_, groupName_, changePF_, constantPF_, loadMvar_})
    w->setEnabled(states.InjectionGroup);
  // Has to follow the loop above, because it reads whether constantPF_ is enabled.
  UpdateLoadMvarEdits();
  // An injection group dispatch needs a name, so the first group is taken when none is selected.
  // Once the box is connected, this change also stores the name.
  if (item == KyIslandAGCInjectionGroup && groupName_->currentIndex() < 0 && groupName_->count() > 0)
    groupName_->setCurrentIndex(0);
}

// At most one of the two edits is enabled, the one beside the checked button. Both are off while
// the group controls are disabled.
void TfrmGovernorPowerFlow::UpdateLoadMvarEdits() {
  mvarMultiplier_->setEnabled(constantPF_->isEnabled() && constantPF_->isChecked());
  powerFactor_->setEnabled(constantPF_->isEnabled() && !constantPF_->isChecked());
}

// Returns null without a case. An open form is reused and keeps the case it was built with; ps is
// used only for a new one.
TfrmGovernorPowerFlow* ShowGovernorPowerFlowForm(QWidget* mainWindow, TPowerSystem* ps) {
  if (!ps) return nullptr;
  QPointer<TfrmGovernorPowerFlow>& open = OpenForm();
  if (open) {
    // Done only for a minimised form, since showNormal would also undo a maximised one.
    if (open->isMinimized()) open->showNormal();
    open->raise();
    open->activateWindow();
    return open;
  }
  auto* form = new TfrmGovernorPowerFlow(mainWindow, *ps);
  // The form frees itself when closed, so callers must not delete the returned pointer or rely on
  // it after that.
  form->setAttribute(Qt::WA_DeleteOnClose, true);
  open = form;
  form->show();
  form->RefreshGrids();
  return form;
}

}  // namespace ky
