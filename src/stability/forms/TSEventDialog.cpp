/*
 * Edits a list of transient stability events through one set of controls: object type, element,
 * time, event type and parameters. ShowEvent carries an event into the controls, and SaveEvent or
 * InsertEvent carries them back, after which the combo box is refilled and Changed is called.
 * current_ is the event on show; it is either in the list or the new one held in pending_ until
 * its first save. The object type decides the event types, these decide the action fields, and the
 * sub-action decides the parameter captions, so the controls are always filled in that order.
 * filling_ silences the sub-action combo while its items are being changed.
 */
#include "stability/forms/TSEventDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "stability/records/TSEvents.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

using T = TTSEventObjectType;

constexpr const char* kNoElement = "You must first select a valid object for the event";
// Shown when the list already holds an equal event, whether this is found by SaveEvent or by
// InsertEvent.
constexpr const char* kDuplicate =
    "An event with these parameters already exists -- change some fields before selecting Insert";

// Sets no range. Until SetRange is called the box has Qt's default of 0 to 99.99 and would clamp
// larger values.
QDoubleSpinBox* NumberEdit(QWidget* parent, const char* name, int decimals) {
  auto* edit = new QDoubleSpinBox(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setDecimals(decimals);
  edit->setMinimumWidth(110);
  return edit;
}

// A value outside the new range is moved to the nearest limit, so the range has to be set before
// the event's value is.
void SetRange(QDoubleSpinBox* edit, double minimum, double maximum, double step) {
  edit->setRange(minimum, maximum);
  edit->setSingleStep(step);
}

// Disables every control of the group but leaves the group itself enabled (its caption stays
// readable), or enables them all.
void SetGroupControlsEnabled(QGroupBox* group, bool on) {
  // The group comes first, because a child of a disabled widget stays disabled whatever its own
  // setting.
  group->setEnabled(true);
  for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setEnabled(on);
}

}  // namespace

// The text of an event in the combo box and in the question before a delete: its time, then the
// event's own description.
std::string TTSEventDialog::EventDescription(const TTSEventObject& event) {
  return TrimCopy(FormatRealWithDecimals(0, 5, event.GetTime())) + " " + event.whoAmI(0, 0);
}

// Builds the controls once and then fills them for the given event. A null event is allowed: the
// dialog then stays on the bus page with Save, Delete and OK disabled.
TTSEventDialog::TTSEventDialog(QWidget* owner, TTSEventObject* event, TTSEventObjectVector& events, TPowerSystem& ps)
    : TRootDialogForm(owner), events_(events), ps_(ps) {
  setObjectName(QStringLiteral("TSEventDialog"));
  setWindowTitle(QStringLiteral("Transient Stability Event Dialog"));
  setModal(true);
  setProperty("helpContext", 2701);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Event Description        "), this));
  comboBoxEvent_ = new QComboBox(this);
  comboBoxEvent_->setObjectName(QStringLiteral("comboBoxEvent"));
  comboBoxEvent_->setMinimumWidth(360);
  top->addWidget(comboBoxEvent_, 1);
  auto* down = new QToolButton(this);
  down->setObjectName(QStringLiteral("spinButtonEventDown"));
  down->setArrowType(Qt::LeftArrow);
  auto* up = new QToolButton(this);
  up->setObjectName(QStringLiteral("spinButtonEventUp"));
  up->setArrowType(Qt::RightArrow);
  top->addWidget(down);
  top->addWidget(up);
  layout->addLayout(top);
  connect(down, &QToolButton::clicked, this, [this] { MoveEvent(-1); });
  connect(up, &QToolButton::clicked, this, [this] { MoveEvent(1); });
  // activated is emitted for the user's choice and not for setCurrentIndex. RefillEventCombo and
  // ShowEvent can therefore set the index without showing an event again.
  connect(comboBoxEvent_, qOverload<int>(&QComboBox::activated), this, &TTSEventDialog::ComboBoxEventChange);

  auto* body = new QHBoxLayout;
  auto* typeBox = new QGroupBox(QStringLiteral("Object Type"), this);
  typeBox->setObjectName(QStringLiteral("ObjectType"));
  auto* typeLayout = new QVBoxLayout(typeBox);
  objectType_ = new QButtonGroup(this);
  for (int k = 0; k < KyTSEventObjectTypeCount; ++k) {
    auto* radio = new QRadioButton(QString::fromStdString(TSEventObjectTypeNames()[static_cast<std::size_t>(k)]), typeBox);
    // The button's id is the enum value of the object type. ObjectType casts it back, and the
    // calls to button() rely on it as well.
    objectType_->addButton(radio, k);
    typeLayout->addWidget(radio);
  }
  typeLayout->addStretch(1);
  objectType_->button(static_cast<int>(T::Bus))->setChecked(true);
  // idClicked does not fire for setChecked, so code that switches the type has to call
  // ObjectTypeClick itself, as SetObjectType does.
  connect(objectType_, &QButtonGroup::idClicked, this, [this](int) { ObjectTypeClick(); });
  body->addWidget(typeBox);

  auto* chooserBox = new QGroupBox(QStringLiteral("  Choose the Element"), this);
  chooserBox->setObjectName(QStringLiteral("panChooser"));
  auto* chooserLayout = new QVBoxLayout(chooserBox);
  auto* chooserPanel = new QFrame(chooserBox);
  chooserPanel->setMinimumSize(380, 320);
  chooserLayout->addWidget(chooserPanel);
  // Starts on the bus class to agree with the radio button checked above. SetChooserClass changes
  // it when another type is chosen.
  chooser_ = new TfrmReturnObject(this, &ps_, &TBus::StaticClass());
  chooser_->EmbedInPanel(chooserPanel);
  chooser_->Initialize();
  chooser_->HideFilterSearchAndNumberPanels();
  body->addWidget(chooserBox, 1);

  auto* right = new QVBoxLayout;
  auto* groupTime = new QGroupBox(QStringLiteral("Event Time"), this);
  groupTime->setObjectName(QStringLiteral("groupTime"));
  auto* timeLayout = new QHBoxLayout(groupTime);
  timeLayout->addWidget(new QLabel(QStringLiteral("Time (Seconds)       "), groupTime));
  eSeconds_ = NumberEdit(groupTime, "eSeconds", 5);
  SetRange(eSeconds_, 0, 9999999, 0.01);
  timeLayout->addWidget(eSeconds_);
  right->addWidget(groupTime);

  auto* groupAction = new QGroupBox(QStringLiteral("Event Description"), this);
  groupAction->setObjectName(QStringLiteral("groupAction"));
  auto* actionLayout = new QVBoxLayout(groupAction);
  radioActionType_ = new QGroupBox(QStringLiteral("Event Type"), groupAction);
  radioActionType_->setObjectName(QStringLiteral("radioActionType"));
  actionTypeLayout_ = new QVBoxLayout(radioActionType_);
  actionTypes_ = new QButtonGroup(this);
  connect(actionTypes_, &QButtonGroup::idClicked, this, [this](int) { RadioActionTypeClick(); });
  actionLayout->addWidget(radioActionType_);

  gbActionParameters_ = new QGroupBox(QStringLiteral("Event Parameters"), groupAction);
  gbActionParameters_->setObjectName(QStringLiteral("gbActionParameters"));
  auto* parameters = new QGridLayout(gbActionParameters_);
  for (int k = 0; k < 3; ++k) {
    labelAction_[k] = new QLabel(gbActionParameters_);
    labelAction_[k]->setObjectName(QStringLiteral("labelAction%1").arg(k + 1));
    // Fault impedances are small: the values keep six decimals.
    spinAction_[k] = NumberEdit(gbActionParameters_, ("spinAction" + std::to_string(k + 1)).c_str(), 6);
    parameters->addWidget(labelAction_[k], k, 0);
    parameters->addWidget(spinAction_[k], k, 1);
  }
  labelActionField_ = new QLabel(gbActionParameters_);
  labelActionField_->setObjectName(QStringLiteral("labelActionField"));
  comboActionField_ = new QComboBox(gbActionParameters_);
  comboActionField_->setObjectName(QStringLiteral("comboActionField"));
  labelSubAction_ = new QLabel(gbActionParameters_);
  labelSubAction_->setObjectName(QStringLiteral("labelSubAction"));
  comboSubAction_ = new QComboBox(gbActionParameters_);
  comboSubAction_->setObjectName(QStringLiteral("comboSubAction"));
  for (QComboBox* combo : {comboActionField_, comboSubAction_})
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  parameters->addWidget(labelActionField_, 3, 0);
  parameters->addWidget(comboActionField_, 3, 1);
  parameters->addWidget(labelSubAction_, 4, 0);
  parameters->addWidget(comboSubAction_, 4, 1);
  // Unlike activated, currentIndexChanged also fires when code clears or fills the combo, hence
  // the test of filling_.
  connect(comboSubAction_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
    if (!filling_) ComboSubActionChange();
  });
  actionLayout->addWidget(gbActionParameters_);
  actionLayout->addStretch(1);
  right->addWidget(groupAction, 1);
  body->addLayout(right);
  layout->addLayout(body, 1);

  auto* buttons = new QHBoxLayout;
  auto button = [this, buttons](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would press the
    // one with the focus. With this off, Enter goes to OK, the default button.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  btnOK_ = button("btnOK", "OK");
  btnOK_->setDefault(true);
  QPushButton* cancel = button("Cancel", "Cancel");
  btnSave_ = button("btnSave", "Save");
  btnInsert_ = button("btnInsert", "Insert");
  btnDelete_ = button("btnDelete", "Delete");
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(btnOK_, &QPushButton::clicked, this, &TTSEventDialog::OKClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // After a successful save the event is shown again, so the controls display what the event now
  // holds.
  connect(btnSave_, &QPushButton::clicked, this, [this] {
    if (SaveEvent()) ShowEvent(current_);
  });
  connect(btnInsert_, &QPushButton::clicked, this, [this] { InsertEvent(); });
  connect(btnDelete_, &QPushButton::clicked, this, [this] { DeleteEvent(); });

  // The controls of the checked type must exist before ShowEvent fills them, and they are all
  // there is when the event is null. current_ is set before the refill because RefillEventCombo
  // uses it to pick the row.
  FillEventTypes(ObjectType());
  current_ = event;
  RefillEventCombo();
  ShowEvent(event);
}

TTSEventDialog::~TTSEventDialog() = default;

void TTSEventDialog::showEvent(QShowEvent* event) {
  TRootDialogForm::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window; they and all shows after the first skip the measuring.
  if (event->spontaneous() || designed_) return;
  designed_ = true;
  // The designed size, found once the dialog has its font: room for the controls of every
  // object type and event type, so that the dialog keeps its size (and so its place)
  // whatever event it shows or is switched to.
  setUpdatesEnabled(false);
  // The parameters' captions change with what was shown before: each takes the room of the
  // longest it can have.
  int captionWidth = 0;
  for (const char* caption : {"Percent Location (near to far)", "PU Conductance", "PU Susceptance", "PU Resistance",
                              "PU Reactance", "End Time (Seconds)", "Percentage", "Value", "Fault Type", "Fault Across",
                              "Which End", "Action Field", "By"})
    captionWidth = std::max(captionWidth, labelAction_[0]->fontMetrics().horizontalAdvance(QString::fromLatin1(caption)));
  for (QLabel* label : {labelAction_[0], labelAction_[1], labelAction_[2], labelActionField_, labelSubAction_})
    label->setMinimumWidth(captionWidth);
  // Tries each object type with each of its event types and keeps the largest width and height
  // needed. Only controls are changed on the way, never an event.
  QSize designed = minimumSizeHint();
  for (int k = 0; k < KyTSEventObjectTypeCount; ++k) {
    objectType_->button(k)->setChecked(true);
    SetChooserClass(static_cast<T>(k));
    FillEventTypes(static_cast<T>(k));
    // A type without event types is still measured once: with 0 buttons the limit becomes 1 and
    // the inner test skips the button.
    for (std::size_t item = 0; item < std::max<std::size_t>(actionButtons_.size(), 1); ++item) {
      if (item < actionButtons_.size()) {
        actionButtons_[item]->setChecked(true);
        RadioActionTypeClick();
      }
      // Makes the layout take in the controls just shown or hidden now and not at the next turn of
      // the event loop, so that the size hint below is current.
      layout()->activate();
      // expandedTo takes the larger of each dimension: 700 by 500 with 650 by 540 gives 700 by
      // 540.
      designed = designed.expandedTo(minimumSizeHint());
    }
  }
  // Back to what it showed: the event, or the bus page when there is none.
  objectType_->button(static_cast<int>(T::Bus))->setChecked(true);
  SetChooserClass(T::Bus);
  FillEventTypes(T::Bus);
  // Reloads the controls from the event after the trial settings. With no event it only disables
  // the buttons, and the bus page set just above remains.
  ShowEvent(current_);
  setUpdatesEnabled(true);
  setMinimumSize(designed);
  resize(size().expandedTo(designed));
}

// The new event belongs to the dialog and is not in the list. SaveEvent inserts it once an element
// is chosen; DeleteEvent drops it.
void TTSEventDialog::StartNewEvent() {
  pending_ = std::make_unique<TTSEventObject>(&events_, 0, 0, TTSEventAction::None, nullptr, 0.0);
  ShowEvent(pending_.get());
}

TTSEventObjectType TTSEventDialog::ObjectType() const {
  // checkedId is -1 when no button is checked, which is treated as the simulation type.
  const int id = objectType_->checkedId();
  return id < 0 ? T::Simulation : static_cast<T>(id);
}

void TTSEventDialog::SetObjectType(TTSEventObjectType type) {
  objectType_->button(static_cast<int>(type))->setChecked(true);
  ObjectTypeClick();
}

std::string TTSEventDialog::EventType() const {
  const QAbstractButton* checked = actionTypes_->checkedButton();
  return checked ? checked->text().toStdString() : std::string();
}

// Selects the event type by its text and runs the same update as a click. Returns false and keeps
// the present choice when the current object type has no such item.
bool TTSEventDialog::SetEventType(const std::string& text) {
  for (QRadioButton* radio : actionButtons_)
    if (radio->text().toStdString() == text) {
      radio->setChecked(true);
      RadioActionTypeClick();
      return true;
    }
  return false;
}

int TTSEventDialog::SubAction() const { return comboSubAction_->currentIndex(); }
void TTSEventDialog::SetSubAction(int index) { comboSubAction_->setCurrentIndex(index); }
int TTSEventDialog::ActionFieldIndex() const { return comboActionField_->currentIndex(); }
void TTSEventDialog::SetActionFieldIndex(int index) { comboActionField_->setCurrentIndex(index); }
void TTSEventDialog::SetSeconds(double seconds) { eSeconds_->setValue(seconds); }
// The values are numbered from 1 to 3, as in the event's GetValue and SetValue, while the array
// starts at 0.
void TTSEventDialog::SetValue(int index, double value) { spinAction_[index - 1]->setValue(value); }

TTSEventAction TTSEventDialog::EventKindFromControls() const {
  return TSEventKindFromControls(ObjectType(), EventType(), SubAction());
}

// Replaces the event type buttons and sub-action items by those of the given type, then sets
// captions, ranges and visibility of the parameters. It ends with the first event type checked and
// its parameters updated, so the caller finds a consistent page and can select something else on
// it.
void TTSEventDialog::FillEventTypes(TTSEventObjectType type) {
  filling_ = true;
  for (QRadioButton* radio : actionButtons_) {
    // The old buttons leave the group before they are deleted, and the ids start again at 0, so an
    // id matches the position in actionButtons_.
    actionTypes_->removeButton(radio);
    delete radio;
  }
  actionButtons_.clear();
  int id = 0;
  for (const std::string& item : TSEventTypeItems(type)) {
    auto* radio = new QRadioButton(QString::fromStdString(item), radioActionType_);
    actionTypes_->addButton(radio, id++);
    actionTypeLayout_->addWidget(radio);
    radio->show();  // at once, not at the next turn of the loop: the dialog's size counts it
    actionButtons_.push_back(radio);
  }
  comboSubAction_->clear();
  for (const std::string& item : TSEventSubActionItems(type)) comboSubAction_->addItem(QString::fromStdString(item));
  comboSubAction_->setCurrentIndex(comboSubAction_->count() > 0 ? 0 : -1);

  // Parameters exist for buses, lines and generators. The third box is for lines alone, which need
  // a location beside the two fault values.
  const bool withParameters = type == T::Bus || type == T::Line || type == T::Generator;
  gbActionParameters_->setVisible(withParameters);
  spinAction_[2]->setVisible(type == T::Line);
  labelAction_[2]->setVisible(type == T::Line);
  if (type == T::Bus || type == T::Line) {
    labelActionField_->setText(QStringLiteral("Fault Type"));
    labelSubAction_->setText(QStringLiteral("Fault Across"));
    // The wide range is set on all three boxes first; for a line the first box is then narrowed to
    // 0 to 100 percent. A value of 250 left there from a bus would become 100.
    for (int k = 0; k < 3; ++k) SetRange(spinAction_[k], -99999, 99999, 1);
    if (type == T::Line) {
      labelAction_[0]->setText(QStringLiteral("Percent Location (near to far)"));
      SetRange(spinAction_[0], 0, 100, 1);
    }
  } else if (type == T::Generator) {
    labelSubAction_->setText(QStringLiteral("By"));
    labelActionField_->setText(QStringLiteral("Action Field"));
    labelAction_[1]->setText(QStringLiteral("End Time (Seconds)"));
    SetRange(spinAction_[0], -9999, 9999, 1);
    SetRange(spinAction_[1], 0, 999, 0.01);
  }
  // Must be off before the update below, so that later changes of the sub-action reach
  // ComboSubActionChange again. During the update itself the method is called directly.
  filling_ = false;
  if (!actionButtons_.empty()) actionButtons_.front()->setChecked(true);
  RadioActionTypeClick();
}

// UpdateEventParameters refills the action fields and so loses the selection. It is set again to
// the field stored in the current event, or to the first entry when there is none.
void TTSEventDialog::RadioActionTypeClick() {
  UpdateEventParameters();
  if (current_ != nullptr && current_->SubCode != 0)
    SelectActionField(current_->SubCode, current_->SubOption);
  else
    SelectActionField(0, 0);
}

// Enables just those parameters that the event type uses. The action fields are filled first,
// since they depend on both object type and event type.
void TTSEventDialog::UpdateEventParameters() {
  const T type = ObjectType();
  const std::string eventType = EventType();
  FillActionFields(TSEventActionFields(type, eventType));
  if (type == T::Bus || type == T::Line) {
    if (eventType == "Apply Fault") {
      SetGroupControlsEnabled(gbActionParameters_, true);
      labelActionField_->setText(QStringLiteral("Fault Type"));
      // Everything was enabled one step earlier; this call then disables the fault values if the
      // sub-action does not need them. The reverse order would enable them again.
      ComboSubActionChange();
    } else if (eventType == "Clear Fault" || eventType.empty()) {
      SetGroupControlsEnabled(gbActionParameters_, false);
    } else {
      // Open or Close of a line: only the end (or the one phase) is chosen.
      SetGroupControlsEnabled(gbActionParameters_, false);
      labelActionField_->setEnabled(true);
      comboActionField_->setEnabled(true);
      labelActionField_->setText(QStringLiteral("Which End"));
    }
  } else if (type == T::Generator) {
    // A ramp runs over a period and needs the end time; setting a value happens at once, so the
    // second box is disabled for it.
    const bool ramp = eventType == "Ramp Values";
    if (ramp || eventType == "Set Values") {
      SetGroupControlsEnabled(gbActionParameters_, true);
      labelAction_[1]->setEnabled(ramp);
      spinAction_[1]->setEnabled(ramp);
      ComboSubActionChange();
    } else {
      SetGroupControlsEnabled(gbActionParameters_, false);
    }
    // The one field a generator's value acts on is shown, not chosen.
    comboActionField_->setEnabled(false);
  }
}

// Adapts the captions and the enabled state to the sub-action. For a bus or line, 1 takes
// resistance and reactance, 2 conductance and susceptance, and any other index disables both
// values. For a generator, 1 makes the value a percentage.
void TTSEventDialog::ComboSubActionChange() {
  const T type = ObjectType();
  const int sub = SubAction();
  if (type == T::Bus || type == T::Line) {
    const bool admittance = sub == 2;
    const bool across = sub == 1 || sub == 2;
    // A line keeps its location in box 0, so its fault values start at box 1. With sub-action 2
    // the boxes 1 and 2 become conductance and susceptance; for a bus these are boxes 0 and 1.
    const int first = type == T::Line ? 1 : 0;
    labelAction_[first]->setText(admittance ? QStringLiteral("PU Conductance") : QStringLiteral("PU Resistance"));
    labelAction_[first + 1]->setText(admittance ? QStringLiteral("PU Susceptance") : QStringLiteral("PU Reactance"));
    for (int k = first; k < first + 2; ++k) {
      labelAction_[k]->setEnabled(across);
      spinAction_[k]->setEnabled(across);
    }
    if (type == T::Line) {
      labelAction_[0]->setEnabled(true);
      spinAction_[0]->setEnabled(true);
    }
  } else if (type == T::Generator) {
    labelAction_[0]->setEnabled(true);
    spinAction_[0]->setEnabled(true);
    labelAction_[0]->setText(sub == 1 ? QStringLiteral("Percentage") : QStringLiteral("Value"));
  }
}

// fields_ and the combo are filled together, so row i of the combo is fields_[i]. SaveEvent and
// InsertEvent rely on this to turn the chosen row into a field and location.
void TTSEventDialog::FillActionFields(const std::vector<TTSActionFieldEntry>& entries) {
  fields_ = entries;
  comboActionField_->clear();
  for (const TTSActionFieldEntry& entry : fields_) comboActionField_->addItem(QString::fromStdString(entry.Caption));
}

// Both field and location have to match. If no entry does, the first is selected, or none when the
// list is empty.
void TTSEventDialog::SelectActionField(std::uint16_t field, std::int32_t location) {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].Field == field && fields_[i].Location == location) {
      comboActionField_->setCurrentIndex(static_cast<int>(i));
      return;
    }
  comboActionField_->setCurrentIndex(fields_.empty() ? -1 : 0);
}

// Selects the event type and sub-action belonging to an event kind. The buttons of the object type
// must already be there, and a kind that has no controls for this type leaves the page as
// FillEventTypes made it.
void TTSEventDialog::ShowEventKind(TTSEventAction kind) {
  std::string eventType;
  int sub = 0;
  if (!TSEventControlsOfKind(ObjectType(), kind, eventType, sub)) return;
  // The sub-action is set silently because SetEventType follows and updates the parameters once,
  // with both choices in place.
  filling_ = true;
  comboSubAction_->setCurrentIndex(comboSubAction_->count() > sub ? sub : -1);
  filling_ = false;
  SetEventType(eventType);
}

// Makes the event current and loads the controls from it. A null event disables Save, Delete and
// OK and leaves the other controls alone. The type is handled first: it sets the ranges, which
// would otherwise clamp the values loaded afterwards.
void TTSEventDialog::ShowEvent(TTSEventObject* event) {
  current_ = event;
  const bool shown = event != nullptr;
  btnSave_->setEnabled(shown);
  btnDelete_->setEnabled(shown);
  btnOK_->setEnabled(shown);
  if (!shown) return;
  const int index = events_.IndexOf(event);
  // The list counts from 1 and the combo from 0, so event 3 is row 2.
  comboBoxEvent_->setCurrentIndex(index - 1);
  eSeconds_->setValue(event->GetTime());
  const T type = TSEventObjectTypeOf(event->Element);
  objectType_->button(static_cast<int>(type))->setChecked(true);
  SetChooserClass(type);
  FillEventTypes(type);
  ShowEventKind(event->Action);
  for (int k = 1; k <= 3; ++k) spinAction_[k - 1]->setValue(event->GetValue(k));
  // A line is selected together with its near bus, the To bus if NamedFromToBus is set and the
  // From bus otherwise. SaveEvent works the flag out again from the same pair.
  if (auto* line = dynamic_cast<TTRLine*>(event->Element))
    chooser_->SelectObjectPair(event->NamedFromToBus ? line->GetToBus() : line->GetFromBus(), line);
  else if (event->Element != nullptr)
    chooser_->SelectObject(event->Element);
  if (event->SubCode != 0) SelectActionField(event->SubCode, event->SubOption);
}

// Switches the page to the checked object type and keeps the event type if the new type has one of
// the same name. "Apply Fault" on a bus stays "Apply Fault" on a line; without a match the first
// item remains checked.
void TTSEventDialog::ObjectTypeClick() {
  // Has to be read before FillEventTypes, which deletes the button it comes from.
  std::string previous = EventType();
  if (previous.empty() && current_ != nullptr) previous = TSEventKindName(current_->Action);
  const T type = ObjectType();
  FillEventTypes(type);
  // Searched from the end, so the last of several equal texts would be taken.
  for (auto it = actionButtons_.rbegin(); it != actionButtons_.rend(); ++it)
    if ((*it)->text().toStdString() == previous) {
      (*it)->setChecked(true);
      RadioActionTypeClick();
      break;
    }
  SetChooserClass(type);
}

void TTSEventDialog::SetChooserClass(TTSEventObjectType type) {
  const TKyObjectClass* cls = TSEventObjectTypeClass(type);
  // The class is changed only if it differs, which leaves the chooser's list alone between two
  // events of the same type. A type without a class keeps the old list but disables the chooser.
  if (cls != nullptr && cls != chooser_->ObjectClass()) {
    chooser_->SetPairMode(type == T::Line);
    chooser_->ChangeObjectClass(&ps_, cls);
  }
  chooser_->SetChooserEnabled(cls != nullptr);
}

// Returns the chosen element, or null if nothing is selected or the type has no class. nearObject
// is filled for lines only and is null otherwise.
TKyObject* TTSEventDialog::ChosenElement(TKyObject*& nearObject) const {
  nearObject = nullptr;
  if (TSEventObjectTypeClass(ObjectType()) == nullptr) return nullptr;
  if (ObjectType() == T::Line) return chooser_->GetSelectedPair(nearObject);
  return chooser_->GetSelectedObject();
}

// Writes the controls into the current event. Nothing is changed until an element is known, so the
// first two failures leave the event as it was.
bool TTSEventDialog::SaveEvent() {
  if (current_ == nullptr) return false;
  TKyObject* nearObject = nullptr;
  TKyObject* element = ChosenElement(nearObject);
  if (element == nullptr) {
    KyShowMessageOK(UTF8ToWide(kNoElement));
    return false;
  }
  current_->SetTime(eSeconds_->value());
  current_->Action = EventKindFromControls();
  current_->Element = element;
  const auto* line = dynamic_cast<const TTRLine*>(element);
  // True when the near end chosen is the line's To bus; false for the From bus and for elements
  // that are not lines.
  current_->NamedFromToBus = line != nullptr && nearObject == line->GetToBus();
  for (int k = 1; k <= 3; ++k) current_->SetValue(k, spinAction_[k - 1]->value());
  const int field = ActionFieldIndex();
  // With no row selected the event keeps its former field and location.
  if (field >= 0 && field < static_cast<int>(fields_.size())) {
    current_->SubCode = fields_[static_cast<std::size_t>(field)].Field;
    current_->SubOption = fields_[static_cast<std::size_t>(field)].Location;
  }
  // A new event enters the list here and leaves pending_, so that the next save treats it as an
  // existing one. An existing event may have moved by its new time or element and the list is
  // sorted again only if it is out of order.
  if (current_ == pending_.get()) {
    if (!events_.InsertSorted(pending_)) {
      KyShowMessageOK(UTF8ToWide(kDuplicate));
      return false;
    }
    pending_.reset();
  } else if (!events_.IsSorted()) {
    events_.Sort();
  }
  events_.Modified = true;
  // Times and descriptions may have changed, and with them the order of the rows, so the whole
  // combo is rebuilt before the listener is told.
  RefillEventCombo();
  Notify();
  return true;
}

// Makes a separate event from the controls and shows it; the event that was current is not written
// to.
bool TTSEventDialog::InsertEvent() {
  TKyObject* nearObject = nullptr;
  TKyObject* element = ChosenElement(nearObject);
  if (element == nullptr) {
    KyShowMessageOK(UTF8ToWide(kNoElement));
    return false;
  }
  const TTSEventAction kind = EventKindFromControls();
  const double seconds = eSeconds_->value();
  // Element, kind and time together make an event a duplicate. Changing the time from 1.0 to 1.1
  // is enough for a second event of the same kind on the same element.
  if (events_.FindEvent(element, kind, seconds) != nullptr) {
    KyShowMessageOK(UTF8ToWide(kDuplicate));
    return false;
  }
  std::uint16_t field = 0;
  std::int32_t location = 0;
  const int index = ActionFieldIndex();
  if (index >= 0 && index < static_cast<int>(fields_.size())) {
    field = fields_[static_cast<std::size_t>(index)].Field;
    location = fields_[static_cast<std::size_t>(index)].Location;
  }
  // The constructor takes the location before the field. Both are 0 when no action field is
  // selected.
  auto made = std::make_unique<TTSEventObject>(&events_, location, field, kind, element, seconds);
  const auto* line = dynamic_cast<const TTRLine*>(element);
  made->NamedFromToBus = line != nullptr && nearObject == line->GetToBus();
  // made is handed over to the list below, so the plain pointer is kept for showing the event
  // afterwards.
  TTSEventObject* event = made.get();
  if (!events_.InsertSorted(made)) {
    KyShowMessageOK(UTF8ToWide(kDuplicate));
    return false;
  }
  events_.Modified = true;
  RefillEventCombo();
  // Comes after the refill, as the row of the new event exists only then.
  ShowEvent(event);
  Notify();
  return true;
}

void TTSEventDialog::DeleteEvent() {
  if (current_ == nullptr) return;
  const std::string question = "Delete Event " + EventDescription(*current_);
  // Anything but Yes, including the default answer No, leaves the event in place.
  if (KyMessageDlg(UTF8ToWide(question), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes)
    return;
  TTSEventObject* next = nullptr;
  if (current_ == pending_.get()) {
    pending_.reset();
  } else {
    // The position is read before the removal. Deleting event 4 shows event 3; deleting event 1
    // shows the one that moves up to 1. When the list becomes empty, next stays null and ShowEvent
    // disables the buttons.
    const int index = events_.IndexOf(current_);
    events_.Remove(current_);
    if (events_.Count() > 0) next = events_.Get(index <= 1 ? 1 : index - 1);
  }
  // Cleared before the refill, because current_ would otherwise point to the event just removed
  // while RefillEventCombo looks it up.
  current_ = nullptr;
  RefillEventCombo();
  ShowEvent(next);
  Notify();
}

// Stops at both ends without wrapping. With no row selected the index is -1, so a step forward
// reaches the first event and a step back is ignored.
void TTSEventDialog::MoveEvent(int step) {
  const int index = comboBoxEvent_->currentIndex() + step;
  if (index < 0 || index >= comboBoxEvent_->count()) return;
  comboBoxEvent_->setCurrentIndex(index);
  // setCurrentIndex does not emit activated, so the event has to be shown by a direct call.
  ComboBoxEventChange(index);
}

// Rebuilds the rows in the order of the list, event i in row i - 1, and selects the row of the
// current event.
void TTSEventDialog::RefillEventCombo() {
  comboBoxEvent_->clear();
  for (int i = 1; i <= events_.Count(); ++i)
    comboBoxEvent_->addItem(QString::fromStdString(EventDescription(*events_.Get(i))));
  comboBoxEvent_->setCurrentIndex(events_.IndexOf(current_) - 1);
}

// Row 0 is event 1. ShowEvent reloads the controls, so entries that were not saved are replaced.
void TTSEventDialog::ComboBoxEventChange(int index) { ShowEvent(events_.Get(index + 1)); }

// Changed is optional. It is called after the list and the combo have been updated, so a listener
// sees the finished state.
void TTSEventDialog::Notify() {
  if (Changed) Changed();
}

void TTSEventDialog::OKClick() {
  SaveEvent();
  accept();
}

}  // namespace ky
