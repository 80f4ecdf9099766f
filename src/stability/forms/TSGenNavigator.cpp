// The generator navigator of the transient-stability dialogs (see TSGenNavigator.h).
#include "stability/forms/TSGenNavigator.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "case/tools/CaseInformation.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "ui/MessageSink.h"
#include "ui/forms/PictureFiles.h"
#include "ui/forms/QtText.h"

namespace ky {

// Builds the navigator and the "choose" panel but shows no generator. ShowGenerator calls Caption
// and GeneratorShown, which are pure virtual here, so the derived constructor must call it, after
// it has added its body and called AddButtons.
TTSGenNavigatorForm::TTSGenNavigatorForm(QWidget* owner, TPowerSystem& ps, const char* objectName)
    : TRootDialogForm(owner), ps_(ps) {
  setObjectName(QString::fromLatin1(objectName));
  auto* layout = new QVBoxLayout(this);
  layout_ = layout;
  auto* navigator = new QWidget(this);
  navigator->setObjectName(QStringLiteral("panGenerator"));
  auto* grid = new QGridLayout(navigator);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Bus Number"), navigator), 0, 0);
  busNumber_ = new QComboBox(navigator);
  busNumber_->setObjectName(QStringLiteral("BusNumber"));
  busNumber_->setEditable(true);
  busNumber_->setMaxVisibleItems(16);
  grid->addWidget(busNumber_, 0, 1);
  auto* spin = new QWidget(navigator);
  spin->setObjectName(QStringLiteral("SpinButton1"));
  auto* spinLayout = new QVBoxLayout(spin);
  spinLayout->setContentsMargins(0, 0, 0, 0);
  spinLayout->setSpacing(0);
  auto* up = new QToolButton(spin);
  up->setArrowType(Qt::UpArrow);
  up->setToolTip(QStringLiteral("Next generator"));
  auto* down = new QToolButton(spin);
  down->setArrowType(Qt::DownArrow);
  down->setToolTip(QStringLiteral("Previous generator"));
  spinLayout->addWidget(up);
  spinLayout->addWidget(down);
  grid->addWidget(spin, 0, 2, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("ID"), navigator), 0, 3);
  genID_ = new QLineEdit(navigator);
  genID_->setObjectName(QStringLiteral("tGenID"));
  genID_->setMaximumWidth(50);
  grid->addWidget(genID_, 0, 4);
  grid->addWidget(new QLabel(QStringLiteral("Bus Name"), navigator), 1, 0);
  busName_ = new QComboBox(navigator);
  busName_->setObjectName(QStringLiteral("BusName"));
  busName_->setEditable(true);
  busName_->setMaxVisibleItems(16);
  grid->addWidget(busName_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Area Name"), navigator), 1, 3);
  areaName_ = new QLineEdit(navigator);
  areaName_->setObjectName(QStringLiteral("AreaName"));
  areaName_->setReadOnly(true);
  grid->addWidget(areaName_, 1, 4, 1, 2);
  auto* findNumber = new QPushButton(QStringLiteral("Find By Number"), navigator);
  findNumber->setObjectName(QStringLiteral("FindByNumber"));
  auto* findName = new QPushButton(QStringLiteral("Find By Name"), navigator);
  findName->setObjectName(QStringLiteral("FindByName"));
  auto* findBy = new QPushButton(QStringLiteral("Find ..."), navigator);
  findBy->setObjectName(QStringLiteral("btnFindBy"));
  grid->addWidget(findNumber, 0, 6);
  grid->addWidget(findName, 1, 6);
  grid->addWidget(findBy, 0, 7);
  auto* statusBox = new QGroupBox(QStringLiteral("Status"), navigator);
  statusBox->setObjectName(QStringLiteral("GenStatus"));
  auto* statusLayout = new QHBoxLayout(statusBox);
  status_ = new QButtonGroup(this);
  const char* statusNames[] = {"Open", "Closed"};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(statusNames[i]), statusBox);
    // The button ids are the status values: 0 Open, 1 Closed. ShowGenerator picks the button by
    // that id, so the order of the names matters.
    status_->addButton(b, i);
    statusLayout->addWidget(b);
  }
  statusGroup_ = statusBox;
  grid->addWidget(statusBox, 0, 8, 2, 1);
  grid->setColumnStretch(9, 1);
  layout->addWidget(navigator);
  auto* choose = new QLabel(QStringLiteral("Choose a generator, then add the model"), this);
  choose->setObjectName(QStringLiteral("tntpanChooseAGenerator"));
  choose->setAlignment(Qt::AlignCenter);
  choose->setFrameShape(QFrame::StyledPanel);
  choose_ = choose;
  layout->addWidget(choose_);
  connect(up, &QToolButton::clicked, this, &TTSGenNavigatorForm::SpinUp);
  connect(down, &QToolButton::clicked, this, &TTSGenNavigatorForm::SpinDown);
  connect(findNumber, &QPushButton::clicked, this, [this] { FindByNumberClick(); });
  connect(findName, &QPushButton::clicked, this, [this] { FindByNameClick(); });
  connect(findBy, &QPushButton::clicked, this, [this] {
    // The cast gives null when the chooser returns nothing or an object of another class, and
    // MoveToObject ignores null, so a cancelled choice leaves the current generator and its edits
    // alone.
    MoveToObject(dynamic_cast<TGen*>(ChooseObjectOfClass(&ps_, &TGen::StaticClass(), this)));
  });
  // QComboBox emits activated only for a user's choice, not for setCurrentIndex. ShowGenerator can
  // therefore set both lists without starting another search; currentIndexChanged would loop back
  // into it.
  connect(busNumber_, qOverload<int>(&QComboBox::activated), this, [this] { FindByNumberClick(true); });
  connect(busName_, qOverload<int>(&QComboBox::activated), this, [this] { FindByNameClick(true); });
  busNumber_->installEventFilter(this);
  busName_->installEventFilter(this);
  FillLists();
}

// Appends the button row to the same vertical layout the body goes into, so a dialog must add its
// body first or the buttons end up above it.
void TTSGenNavigatorForm::AddButtons() {
  QVBoxLayout* layout = layout_;
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
  // The apply role keeps the dialog open after a save. OK is wired to its own click and not to the
  // box's accepted signal, so that OKClick can refuse to close when saving fails.
  QPushButton* save = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::ApplyRole);
  save->setObjectName(QStringLiteral("Save"));
  buttons->addButton(QDialogButtonBox::Cancel);
  QPushButton* print = buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::ActionRole);
  print->setObjectName(QStringLiteral("TntBitBtn1"));
  buttons->addButton(QDialogButtonBox::Help)->setObjectName(QStringLiteral("Help"));
  // The main window's help answers the button box's Help with the dialog's context.
  setProperty("helpContext", 1251);
  layout->addWidget(buttons);

  connect(ok, &QPushButton::clicked, this, &TTSGenNavigatorForm::OKClick);
  connect(save, &QPushButton::clicked, this, [this] { SaveModels(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(print, &QPushButton::clicked, this, [this] { PrintForm(); });
  auto* storeKey = new QShortcut(QKeySequence::Save, this);
  connect(storeKey, &QShortcut::activated, this, [this] { SaveModels(); });
  auto* screenKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
  connect(screenKey, &QShortcut::activated, this, [this] {
    if (const std::string file = ChooseScreenBitmapFile(this); !file.empty()) SaveScreenBitmap(*this, file);
  });
}

void TTSGenNavigatorForm::FillLists() {
  // Every bus of the case, so a pick of the list finds the bus's generator.
  if (listsFilled_) return;
  listsFilled_ = true;
  QStringList numbers, names;
  // Numbers keep the order of the case while names are sorted below, so the same row in the two
  // lists is usually not the same bus. Look up each list by its own text and never carry an index
  // from one to the other.
  for (const TBus* bus : ps_.Buses()) {
    numbers << QString::number(bus->GetObjectNumber());
    names << Q(TrimBlank(bus->GetName()));
  }
  names.sort();
  busNumber_->addItems(numbers);
  busName_->addItems(names);
}

// Slots count from 1. Both the initial -1 and a failed search's 0 mean that no generator is
// chosen.
TGen* TTSGenNavigatorForm::SelectedGenerator() const { return slot_ >= 1 ? ps_.GetGen(slot_) : nullptr; }

// Makes the slot current and fills the navigator from it. It does not keep pending edits: a caller
// leaving a shown generator must call LeaveGenerator first, while slot_ still points to the old
// one.
void TTSGenNavigatorForm::ShowGenerator(int slot) {
  // Set before anything else, because SelectedGenerator reads it and the dialog's Caption may do
  // so too.
  slot_ = slot;
  setWindowTitle(Caption());
  TGen* gen = SelectedGenerator();
  if (!gen) {
    choose_->show();
    // The index is reset as well as the text; clearing the text alone would leave the previous bus
    // as the list's current item.
    busNumber_->setCurrentIndex(-1);
    busNumber_->setEditText({});
    busName_->setCurrentIndex(-1);
    busName_->setEditText({});
    areaName_->clear();
    genID_->clear();
    statusGroup_->setEnabled(false);
    GeneratorShown(nullptr);
    return;
  }
  choose_->hide();
  const TBus* bus = gen->GetBus();
  const QString number = QString::number(gen->GetBusNumber());
  const int numberIndex = busNumber_->findText(number);
  // The index goes first because setCurrentIndex overwrites the edit text. Setting the text
  // afterwards shows the right number even if the list, filled only once, has no such entry.
  if (numberIndex >= 0) busNumber_->setCurrentIndex(numberIndex);
  busNumber_->setEditText(number);
  const QString name = bus ? Q(TrimBlank(bus->GetName())) : QString();
  // Bus names may repeat. findText returns the first match, which shows the same text, and the
  // generator itself is fixed by the slot and not by this row.
  const int nameIndex = busName_->findText(name);
  if (nameIndex >= 0) busName_->setCurrentIndex(nameIndex);
  busName_->setEditText(name);
  areaName_->setText(bus && bus->GetArea() ? Q(bus->GetArea()->whoAmI(2, 0)) : QString());
  genID_->setText(Q(gen->GetID()));
  status_->button(gen->GetStatus() ? 1 : 0)->setChecked(true);
  statusGroup_->setEnabled(false);  // display only
  // Comes last, so the dialog's body is filled when the navigator already describes the new
  // generator.
  GeneratorShown(gen);
}

void TTSGenNavigatorForm::OKClick() {
  if (SaveModels()) accept();
}

// Finds the slot by bus number and ID, not by pointer. Unlike the two Find commands it gives no
// message: if the lookup fails, the slot is not positive and the dialog shows its empty state.
void TTSGenNavigatorForm::MoveToObject(TGen* gen) {
  if (!gen) return;
  LeaveGenerator();
  ShowGenerator(ps_.FindGenIndex(gen->GetBusNumber(), gen->GetID(), false));
}

void TTSGenNavigatorForm::FindByNumberClick(bool fromList) {
  bool ok = false;
  const int number = busNumber_->currentText().trimmed().toInt(&ok);
  const std::string id = genID_->text().toStdString();
  // Text that is not a whole number, such as "12a", searches for bus 0. The ID is passed as typed
  // and trimmed only for the message.
  int slot = ps_.FindGenIndex(ok ? number : 0, id, false);
  // The ID box still holds the last generator's ID when a bus is picked. With "2" left there,
  // picking bus 12 without a unit "2" tries ID " " next; the Find button skips this and reports
  // the miss.
  if (slot <= 0 && fromList) slot = ps_.FindGenIndex(ok ? number : 0, " ", false);
  if (slot <= 0) {
    KyMessageBox(UTF8ToWide("Gen at bus " + busNumber_->currentText().toStdString() + " with ID " + TrimBlank(id) +
                            " not found"),
                 u"Error");
    return;
  }
  // Reached only once a target is found, so a failed search neither stores edits nor changes the
  // slot.
  LeaveGenerator();
  ShowGenerator(slot);
}

// Works like FindByNumberClick, with the same fallback to ID " " for a pick or Enter, but passes
// the name exactly as it stands in the box, without trimming.
void TTSGenNavigatorForm::FindByNameClick(bool fromList) {
  const std::string name = busName_->currentText().toStdString();
  const std::string id = genID_->text().toStdString();
  int slot = ps_.FindGenIndexByBusNameAndID(name, id);
  if (slot <= 0 && fromList) slot = ps_.FindGenIndexByBusNameAndID(name, " ");
  if (slot <= 0) {
    KyMessageBox(UTF8ToWide("Gen at bus " + name + " with ID " + TrimBlank(id) + " not found"), u"Error");
    return;
  }
  LeaveGenerator();
  ShowGenerator(slot);
}

// Steps back without wrapping. With 5 generators, slot 3 goes to 2, slot 1 stays, and the initial
// -1 goes to 5.
void TTSGenNavigatorForm::SpinDown() {
  const int count = ps_.GenCount();
  if (count <= 0) return;
  int slot = slot_;
  if (slot_ >= 2) slot = slot_ - 1;
  else if (slot_ < 0) slot = count;
  // Returning here at the first generator avoids LeaveGenerator, so pressing the button at the end
  // of the range does not trigger a store.
  if (slot == slot_) return;
  LeaveGenerator();
  ShowGenerator(slot);
}

// Steps forward without wrapping. With 5 generators, -1 goes to 1, slot 4 goes to 5, and slot 5
// returns before any edits are touched.
void TTSGenNavigatorForm::SpinUp() {
  const int count = ps_.GenCount();
  if (slot_ >= count || count <= 0) return;
  LeaveGenerator();
  ShowGenerator(slot_ < 0 ? 1 : slot_ + 1);
}

bool TTSGenNavigatorForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Return is the main key and Enter the keypad one; both search as a pick from the list would.
    // Returning true consumes the key, which would otherwise travel on to the dialog and press its
    // default button, closing the form.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == busNumber_) FindByNumberClick(true);
      else if (watched == busName_) FindByNameClick(true);
      else return TRootDialogForm::eventFilter(watched, event);
      return true;
    }
  }
  return TRootDialogForm::eventFilter(watched, event);
}

}  // namespace ky
