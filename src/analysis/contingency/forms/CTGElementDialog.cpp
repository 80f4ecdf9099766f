// The contingency element dialog (see CTGElementDialog.h).
#include "analysis/contingency/forms/CTGElementDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "analysis/contingency/CTGGrids.h"
#include "case/PowerSystem.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/expressions/ModelExpression.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "ui/MessageSink.h"
#include "ui/forms/ReturnKyObject.h"
#include "case/forms/ChooseKyObject.h"
#include "grids/filters/ModelCriteria.h"
#include "grids/forms/ModelFieldDialog.h"

namespace ky {

namespace {

using E = TCTGElementEditor;

// Moves one contingency action between an editor object, which holds the rules, and the Qt
// controls. A click on a type, action or device type first saves the controls with
// ControlsToEditor, then changes the editor, then redraws with ControlsFromEditor; that order
// keeps typed text. Type, action, unit, device type and criteria reach the editor through their
// own handlers, so ControlsToEditor leaves them out. Accepting runs done, WriteAction and the
// editor's ToAction in turn. The caption tables are indexed by the editor's type and action
// numbers, so their order must match those enums.
constexpr const char* kTypeCaptions[] = {"Branch",        "Generator",        "Load",        "Switched Shunt",
                                         "Bus",           "Interface",        "Injection Group", "Series Capacitor",
                                         "DC Line",       "Phase Shifter",    "3 Winding Transformer",
                                         "Solve Power Flow", "Contingency Block"};
// In the action codes' order: Open, Close, Move, Change By, Set To, Open Breakers.
constexpr const char* kActionCaptions[] = {"Open", "Close", "Move", "Change By", "Set To", "Open Breakers"};

// The chooser class of an element type and action.
const TKyObjectClass* ChooserClass(E::TType type, int action) {
  // Opening and closing act on the device itself, other actions on the bus it sits at: a generator
  // with Open is picked from TGen, the same generator with Set To from TBus.
  const bool switching = action == ctg_action::Open || action == ctg_action::Close || action == ctg_action::OpenCBs;
  const TKyObjectClass* bus = &TBus::StaticClass();
  switch (type) {
    case E::Generator: return switching ? &TGen::StaticClass() : bus;
    case E::Load: return switching ? &TBusLoad::StaticClass() : bus;
    case E::SwitchedShunt: return switching ? &TSwitchedSHunt::StaticClass() : bus;
    case E::Bus: return &TBus::StaticClass();
    case E::Interface: return &TInterface::StaticClass();
    case E::InjectionGroup: return &TInjectionGroup::StaticClass();
    case E::DCLine: return &TDCLine::StaticClass();
    case E::ThreeWinding: return &T3WXFormer::StaticClass();
    case E::Block: return &TCTGElementBlock::StaticClass();
    // Null means there is no element to choose; callers must check for it before using the class.
    case E::SolvePowerFlow: return nullptr;
    default: return &TTRLine::StaticClass();
  }
}

// The size of the last closed dialog (without the move-to bus), for the process.
QSize& CTGElementDialogRememberedSize() {
  // A function-local static returned by reference, so done can assign the new size through it; it
  // lasts until the process ends.
  static QSize size(420, 480);
  return size;
}

}  // namespace

QSize TCTGElementDialog::RememberedDialogSize() { return CTGElementDialogRememberedSize(); }

TCTGElementDialog::TCTGElementDialog(QWidget* owner, TPowerSystem& ps, TCTGElement& action, bool allowOpenBreakers,
                                     bool allowBlocks, bool showDelete)
    : TRootDialogNonKyForm(owner), ps_(ps), action_(action), editor_(ps, allowOpenBreakers, allowBlocks) {
  setWindowTitle("Contingency Element Dialog");
  // The editor is filled before any control exists, because the device type and the chooser class
  // below are read from it. The action is held by reference and must outlive the dialog.
  editor_.FromAction(action);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;

  auto* typeBox = new QGroupBox("Element Type", this);
  auto* typeLayout = new QVBoxLayout(typeBox);
  auto* typeGroup = new QButtonGroup(this);
  // The button id is the type number, which lets the click handler cast the id straight back to
  // TType. The block button is created even when hidden, so types_ has no null entry.
  for (int t = 0; t < E::TypeCount; ++t) {
    types_[t] = new QRadioButton(kTypeCaptions[t], typeBox);
    types_[t]->setVisible(t != E::Block || allowBlocks);
    typeGroup->addButton(types_[t], t);
    typeLayout->addWidget(types_[t]);
  }
  typeLayout->addStretch();
  top->addWidget(typeBox);

  auto* elementColumn = new QVBoxLayout;
  auto* deviceRow = new QHBoxLayout;
  deviceTypePanel_ = new QWidget(this);
  deviceRow->setContentsMargins(0, 0, 0, 0);
  deviceTypePanel_->setLayout(deviceRow);
  auto* deviceCaption = new QLabel("Branch &Device Type", deviceTypePanel_);
  deviceType_ = new QComboBox(deviceTypePanel_);
  for (int d = 0; d < E::DeviceTypeCount; ++d) deviceType_->addItem(E::DeviceTypeCaption(d));
  deviceType_->setCurrentIndex(editor_.DeviceType);
  deviceCaption->setBuddy(deviceType_);
  deviceRow->addWidget(deviceCaption);
  deviceRow->addWidget(deviceType_, 1);
  elementColumn->addWidget(deviceTypePanel_);
  chooseCaption_ = new QLabel("  Choose the Element", this);
  elementColumn->addWidget(chooseCaption_);
  auto* chooserPanel = new QFrame(this);
  chooserPanel->setMinimumSize(300, 260);
  // chooserClass_ stays null for Solve Power Flow although the chooser itself then falls back to
  // branches. The first real class picked later therefore differs from it, and UpdateControls
  // switches the chooser.
  chooserClass_ = ChooserClass(editor_.Type, editor_.Action);
  chooserSubKind_ = editor_.ChooserSubKind();
  chooser_ = new TfrmReturnObject(this, &ps_, chooserClass_ ? chooserClass_ : &TTRLine::StaticClass(),
                                  chooserSubKind_);
  chooser_->EmbedInPanel(chooserPanel);
  chooser_->Initialize();
  elementColumn->addWidget(chooserPanel, 1);
  top->addLayout(elementColumn, 1);

  moveToPanel_ = new QGroupBox("Move to Bus", this);
  auto* moveLayout = new QVBoxLayout(moveToPanel_);
  auto* moveChooserPanel = new QFrame(moveToPanel_);
  moveChooserPanel->setMinimumSize(240, 260);
  moveTo_ = new TfrmReturnObject(moveToPanel_, &ps_, &TBus::StaticClass());
  moveTo_->EmbedInPanel(moveChooserPanel);
  moveTo_->Initialize();
  moveLayout->addWidget(moveChooserPanel, 1);
  moveToPanel_->setVisible(false);
  top->addWidget(moveToPanel_, 1);
  layout->addLayout(top, 1);

  auto* middle = new QHBoxLayout;
  auto* actionBox = new QGroupBox("Action Type", this);
  auto* actionLayout = new QGridLayout(actionBox);
  auto* actionGroup = new QButtonGroup(this);
  for (int a = 0; a < E::ActionCount; ++a) {
    actions_[static_cast<std::size_t>(a)] = new QRadioButton(kActionCaptions[a], actionBox);
    actionGroup->addButton(actions_[static_cast<std::size_t>(a)], a);
    // Fills columns of three: action 4 (Set To) lands in row 4 % 3 = 1, column 4 / 3 = 1.
    actionLayout->addWidget(actions_[static_cast<std::size_t>(a)], a % 3, a / 3);
  }
  actions_[ctg_action::OpenCBs]->setVisible(allowOpenBreakers);
  middle->addWidget(actionBox);

  auto* amountBox = new QGroupBox("Amount", this);
  auto* amountLayout = new QGridLayout(amountBox);
  valueType_ = new QComboBox(amountBox);
  valueType_->addItems({"Constant", "Field", "Model Expression"});
  // A plain edit for constants, the list of names for a field or model expression.
  amountList_ = new QComboBox(amountBox);
  amountList_->setEditable(true);
  amountList_->setInsertPolicy(QComboBox::NoInsert);
  amountList_->setMinimumContentsLength(14);
  // The combo box owns this edit, and it exists only once setEditable(true) has run; before that
  // lineEdit() returns null.
  amount_ = amountList_->lineEdit();
  find_ = new QPushButton("Find...", amountBox);
  find_->setObjectName("btnFind");
  amountLayout->addWidget(valueType_, 0, 0);
  amountLayout->addWidget(amountList_, 0, 1);
  amountLayout->addWidget(find_, 0, 2);
  connect(find_, &QPushButton::clicked, this, [this] { FindValueName(); });
  auto* unitGroup = new QButtonGroup(this);
  const char* unitCaptions[] = {"MW (const. pf)", "Percent", "MW", "Mvar", "Setpoint Voltage"};
  for (int u = 0; u < E::UnitCount; ++u) {
    units_[static_cast<std::size_t>(u)] = new QRadioButton(unitCaptions[u], amountBox);
    unitGroup->addButton(units_[static_cast<std::size_t>(u)], u);
    // Two units to a row, below the value row: unit 3 (Mvar) goes to row 1 + 3 / 2 = 2, column 3 %
    // 2 = 1.
    amountLayout->addWidget(units_[static_cast<std::size_t>(u)], 1 + u / 2, u % 2);
  }
  middle->addWidget(amountBox, 1);
  layout->addLayout(middle);

  auto* criteriaRow = new QHBoxLayout;
  criteriaCaption_ = new QLabel("Model Criteria", this);
  criteria_ = new QLineEdit(this);
  criteria_->setReadOnly(true);
  criteriaButton_ = new QPushButton(this);
  criteriaRow->addWidget(criteriaCaption_);
  criteriaRow->addWidget(criteria_, 1);
  criteriaRow->addWidget(criteriaButton_);
  layout->addLayout(criteriaRow);

  auto* commentRow = new QHBoxLayout;
  auto* commentCaption = new QLabel("Comment:", this);
  comment_ = new QLineEdit(this);
  commentCaption->setBuddy(comment_);
  commentRow->addWidget(commentCaption);
  commentRow->addWidget(comment_, 1);
  layout->addLayout(commentRow);

  makeUp_ = new QPushButton("Make-up Power Sources ...", this);
  commentRow->addWidget(makeUp_);

  auto* buttons = new QHBoxLayout;
  delete_ = new QPushButton("Delete", this);
  delete_->setVisible(showDelete);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  buttons->addWidget(delete_);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // idClicked comes from user clicks and not from setChecked, so the redraw at the end does not
  // call this handler again. The controls are saved while the editor still has the old type, the
  // one the chooser's selection belongs to.
  connect(typeGroup, &QButtonGroup::idClicked, this, [this](int id) {
    ControlsToEditor();
    editor_.SetElementType(static_cast<E::TType>(id));
    ControlsFromEditor();
  });
  connect(actionGroup, &QButtonGroup::idClicked, this, [this](int id) {
    ControlsToEditor();
    editor_.SetAction(id);
    ControlsFromEditor();
  });
  connect(unitGroup, &QButtonGroup::idClicked, this, [this](int id) { editor_.Unit = id; });
  connect(deviceType_, &QComboBox::activated, this, [this](int item) {
    ControlsToEditor();
    editor_.DeviceType = item;
    E::RememberedDeviceType() = item;
    ControlsFromEditor();
  });
  connect(valueType_, &QComboBox::currentIndexChanged, this, [this](int type) {
    // Qt reports index -1 when the combo box has no current item; there is no value type to switch
    // to then.
    if (type < 0) return;
    ControlsToEditor();
    const auto valueType = static_cast<E::TValueType>(type);
    editor_.SwitchValueType(valueType, ValueNames(valueType));
    ShowAmount();
  });
  // textEdited reports typing but not setText, so a name picked from the list needs the activated
  // handler below, and FindValueName tells the editor itself.
  connect(amount_, &QLineEdit::textEdited, this,
          [this](const QString& text) { editor_.SetAmountText(text.toStdString()); });
  connect(amountList_, &QComboBox::activated, this,
          [this](int) { editor_.SetAmountText(amount_->text().toStdString()); });
  connect(criteriaButton_, &QPushButton::clicked, this, [this] { ChooseCriteria(); });
  // The sources are edited on the action the dialog holds (the caller's copy).
  connect(makeUp_, &QPushButton::clicked, this, [this] {
    if (KyCTGGridHooks().ShowMakeUpSources) KyCTGGridHooks().ShowMakeUpSources(ps_, action_);
  });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Calls the base done directly, so the action is not written and the size is not remembered.
  // exec still returns Accepted, which means a caller must look at Deleted() before using the
  // action.
  connect(delete_, &QPushButton::clicked, this, [this] {
    deleted_ = true;
    TRootDialogNonKyForm::done(QDialog::Accepted);
  });

  // Must precede ControlsFromEditor: for a Move action that call records the present width as the
  // narrow one and then widens the dialog by the move-to panel.
  resize(CTGElementDialogRememberedSize());
  // The model expression is the last entry, index 2, so removing it leaves the indexes of Constant
  // and Field equal to their enum values.
  if (!editor_.ModelExpressionOffered()) valueType_->removeItem(E::ModelExpression);
  ControlsFromEditor();
  // Selected after ControlsFromEditor because that may still switch the chooser to another class
  // or subkind.
  if (editor_.Element) chooser_->SelectObject(editor_.Element);
  if (editor_.MoveToBus) moveTo_->SelectObject(editor_.MoveToBus);
  ShowCriteria();
}

TfrmReturnKyObject* TCTGElementDialog::Chooser() const { return chooser_; }
TfrmReturnKyObject* TCTGElementDialog::MoveToChooser() const { return moveTo_; }
QWidget* TCTGElementDialog::MoveToPanel() const { return moveToPanel_; }

void TCTGElementDialog::ShowCriteria() {
  criteria_->setText(QString::fromStdString(editor_.Criteria ? CTGCriteriaName(editor_.Criteria) : std::string()));
  criteriaButton_->setText(editor_.Criteria ? "Modify" : "Add");
}

// The present criteria is passed in as the starting choice; a cancelled chooser returns early and
// leaves the editor as it was.
void TCTGElementDialog::ChooseCriteria() {
  TKyObject* chosen = editor_.Criteria;
  const TKyClassList classes = {&TModelFilter::StaticClass(), &TModelCondition::StaticClass()};
  if (!TfrmBaseReturnObjectAndType::Execute(&ps_, TfrmReturnObject::Factory(), chosen, this, classes)) return;
  editor_.Criteria = chosen;
  ShowCriteria();
}

// Redraws from the editor but leaves the selections in both choosers alone; the constructor makes
// those once.
void TCTGElementDialog::ControlsFromEditor() {
  types_[editor_.Type]->setChecked(true);
  const auto allowed = editor_.Actions();
  for (int a = 0; a < E::ActionCount; ++a) actions_[static_cast<std::size_t>(a)]->setEnabled(allowed[static_cast<std::size_t>(a)]);
  // An action number outside the table is skipped, since it would index past the buttons.
  if (editor_.Action >= 0 && editor_.Action < E::ActionCount) actions_[static_cast<std::size_t>(editor_.Action)]->setChecked(true);
  UpdateControls();
  {
    // Without the blocker the value type handler would run ControlsToEditor here and overwrite the
    // editor's amount and comment with the old text still in the controls.
    const QSignalBlocker blocker(valueType_);
    valueType_->setCurrentIndex(editor_.ValueType);
  }
  ShowAmount();
  comment_->setText(QString::fromStdString(editor_.Comment));
}

std::vector<std::string> TCTGElementDialog::ValueNames(TCTGElementEditor::TValueType type) const {
  switch (type) {
    case E::Field:
      // The fields of the element itself (a setpoint of generators is chosen by bus).
      if (const TKyObjectClass* cls = ChooserClass(editor_.Type, ctg_action::Open)) return E::FieldNames(*cls);
      // Reached when the type has no class, as with Solve Power Flow: the list is simply empty.
      return {};
    case E::ModelExpression: return editor_.ModelExpressionNames();
    default: return {};
  }
}

// The amount text is set last because filling an empty editable combo box makes its first item
// current and puts that name into the edit. The blocker keeps this refill from looking like a
// user's change.
void TCTGElementDialog::ShowAmount() {
  const QSignalBlocker blocker(amountList_);
  amountList_->clear();
  for (const std::string& name : ValueNames(editor_.ValueType)) amountList_->addItem(QString::fromStdString(name));
  amount_->setText(QString::fromStdString(editor_.AmountText));
}

// Brings visibility, enabling and the chooser's class in line with the editor's type and action.
// It also writes to the editor in one case: a device type that is not shown is reset.
void TCTGElementDialog::UpdateControls() {
  const auto visible = editor_.UnitsVisible();
  const auto enabled = editor_.UnitsEnabled();
  for (int u = 0; u < E::UnitCount; ++u) {
    QRadioButton* button = units_[static_cast<std::size_t>(u)];
    button->setVisible(visible[static_cast<std::size_t>(u)]);
    button->setEnabled(enabled[static_cast<std::size_t>(u)]);
    // The buttons form an exclusive group, where unchecking the checked one has no effect; the
    // mark moves when the loop reaches the editor's unit.
    button->setChecked(editor_.Unit == u);
  }
  makeUp_->setEnabled(editor_.MakeUpSourcesEnabled());
  const bool amount = editor_.AmountEnabled();
  valueType_->setEnabled(amount);
  amountList_->setEnabled(amount);
  find_->setEnabled(amount);
  const bool deviceTypes = editor_.DeviceTypeShown();
  deviceTypePanel_->setVisible(deviceTypes);
  chooseCaption_->setVisible(!deviceTypes);
  // A device type the user cannot see must not linger in the editor, and it is cleared before the
  // subkind is asked for. setCurrentIndex does not emit activated, so the device type handler
  // stays quiet.
  if (!deviceTypes) {
    editor_.DeviceType = 0;
    deviceType_->setCurrentIndex(0);
  }
  const TKyObjectClass* cls = ChooserClass(editor_.Type, editor_.Action);
  const std::uint8_t subKind = editor_.ChooserSubKind();
  if (chooser_) {
    chooser_->setEnabled(cls != nullptr);
    // Switches the chooser only on a real change. Going from Open to Close on a generator keeps
    // TGen and leaves the chooser alone; going to Set To changes it to TBus. With no class the
    // chooser is just disabled and keeps its previous one.
    if (cls && (cls != chooserClass_ || subKind != chooserSubKind_)) {
      chooserClass_ = cls;
      chooserSubKind_ = subKind;
      chooser_->SetDeviceKind(&ps_, cls, subKind);
    }
  }
  // Move shows the bus to move to beside the element and widens the dialog by it.
  const bool moving = editor_.MoveToBusShown();
  // isHidden tells whether the panel was explicitly hidden, which is right even before the dialog
  // is first shown, when isVisible would be false for either state. Acting only on a change keeps
  // narrowWidth_ from being overwritten by the widened width. For example, a width of 420 and a
  // panel hint of 260 give 680, and leaving Move returns to 420.
  if (moving != !moveToPanel_->isHidden()) {
    if (moving) {
      narrowWidth_ = width();
      moveToPanel_->setVisible(true);
      resize(narrowWidth_ + moveToPanel_->sizeHint().width(), height());
    } else {
      moveToPanel_->setVisible(false);
      // The layout's minimum still counts the panel until it is brought up to date.
      layout()->activate();
      if (narrowWidth_ > 0) resize(narrowWidth_, height());
    }
  }
  const bool criteria = editor_.Type != E::SolvePowerFlow;
  criteriaCaption_->setEnabled(criteria);
  criteria_->setEnabled(criteria);
  criteriaButton_->setEnabled(criteria);
}

// A selection in the move-to chooser counts only while the editor shows that bus, otherwise the
// bus is cleared. A combo box without a current item gives -1, which is raised to 0, Constant.
void TCTGElementDialog::ControlsToEditor() {
  editor_.Element = chooser_ ? chooser_->GetSelectedObject() : nullptr;
  editor_.MoveToBus = editor_.MoveToBusShown() ? dynamic_cast<TBus*>(moveTo_->GetSelectedObject()) : nullptr;
  editor_.ValueType = static_cast<E::TValueType>(std::max(0, valueType_->currentIndex()));
  editor_.AmountText = amount_->text().toStdString();
  editor_.Comment = comment_->text().toStdString();
}

// Copies the controls first, so text not yet reported by a signal is included. When the editor
// refuses the action, its message is shown and false tells done to keep the dialog open.
bool TCTGElementDialog::WriteAction() {
  ControlsToEditor();
  std::u16string message;
  if (editor_.ToAction(action_, message)) return true;
  QApplication::beep();
  KyMessageDlg(message, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
  return false;
}

void TCTGElementDialog::FindValueName() {
  switch (valueType_->currentIndex()) {
    case E::Field: {
      // The class of the element itself (a setpoint of generators is chosen by bus).
      const TKyObjectClass* cls = ChooserClass(editor_.Type, ctg_action::Open);
      if (!cls) return;
      const std::string name = KyGridFrontEnd().ChooseFieldVariableName(*cls, &ps_);
      // An empty name leaves the amount unchanged. Otherwise the editor is told directly, as
      // setText does not emit textEdited.
      if (!name.empty()) {
        amount_->setText(QString::fromStdString(name));
        editor_.SetAmountText(name);
      }
      break;
    }
    case E::ModelExpression:
      // The cast gives null when nothing was chosen, and the amount then stays as it is.
      if (const auto* expression = dynamic_cast<const TCustomExpression*>(
              ChooseObjectOfClass(&ps_, &TCustomExpressionObject::StaticClass(), this)))
      {
        amount_->setText(QString::fromStdString(expression->Name()));
        editor_.SetAmountText(expression->Name());
      }
      break;
    default: break;
  }
}

// accept and reject both arrive here. Returning before the base call keeps the dialog open after a
// refused action.
void TCTGElementDialog::done(int result) {
  if (result == QDialog::Accepted && !deleted_ && !WriteAction()) return;
  // Stores the width without the move-to panel, so a dialog widened from 420 to 680 is remembered
  // as 420. Cancel stores the size too.
  CTGElementDialogRememberedSize() = QSize(moveToPanel_->isHidden() || narrowWidth_ <= 0 ? width() : narrowWidth_, height());
  TRootDialogNonKyForm::done(result);
}

// Turns the Qt result into the Ky codes the hook's callers expect. Delete yields KyResultOK with
// deleted set to true, and after OK or Cancel deleted is false.
void RegisterCTGElementDialog() {
  KyCTGGridHooks().EditAction = [](TPowerSystem& ps, TCTGElement& action, bool blockSupport, bool showDelete,
                                   bool& deleted) {
    TCTGElementDialog dialog(QApplication::activeWindow(), ps, action, true, blockSupport, showDelete);
    const int result = dialog.exec() == QDialog::Accepted ? KyResultOK : KyResultCancel;
    deleted = dialog.Deleted();
    return result;
  };
}

}  // namespace ky
