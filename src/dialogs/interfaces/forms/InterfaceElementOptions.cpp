/*
 * Lets the user pick one object, or a pair, as an element of an interface and hands the pick on to
 * be saved or deleted. RunInterfaceElementDialog sets the target, shows the buttons that fit it
 * and runs the dialog modally. The element type steers the rest: TypeClicked fits the chooser and
 * the far-end box to it, LoadElement turns an existing element into control states, and ReadChoice
 * turns the control states back into a choice. A null element stands for a new one throughout,
 * which is why inserting and replacing share one path.
 */
#include "dialogs/interfaces/forms/InterfaceElementOptions.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/ModalRunner.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroup.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"

namespace ky {

TInterfaceElementOptions::TInterfaceElementOptions(QWidget* owner, TPowerSystem& ps)
    : QDialog(owner), ps_(ps) {
  setWindowTitle(QStringLiteral("Interface Element Dialog"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;

  auto* typeBox = new QGroupBox(QStringLiteral("Element Type"), this);
  auto* typeGrid = new QVBoxLayout(typeBox);
  types_ = new QButtonGroup(this);
  // Each radio button's id is the element type itself, so ReadChoice can use the checked id as the
  // type without a table.
  for (int t = 0; t <= KyIntElemInterface; ++t) {
    auto* radio = new QRadioButton(QString::fromUtf8(InterfaceElementCaption(static_cast<std::uint8_t>(t)).data()),
                                   typeBox);
    types_->addButton(radio, t);
    typeGrid->addWidget(radio);
  }
  typeGrid->addStretch(1);
  top->addWidget(typeBox);

  auto* chooserColumn = new QVBoxLayout;
  auto* panChooser = new QFrame(this);
  panChooser->setObjectName(QStringLiteral("panChooser"));
  panChooser->setMinimumSize(460, 320);
  // The chooser starts on the class of the remembered type, so the TypeClicked call at the end of
  // the constructor has a class to compare with.
  chooser_ = new TfrmReturnObject(this, &ps_, &InterfaceElementChooserClass(RememberedInterfaceElementType()));
  chooser_->EmbedInPanel(panChooser);
  chooser_->Initialize();
  chooserColumn->addWidget(panChooser, 1);
  farEnd_ = new QCheckBox(QStringLiteral("Monitor Flow at Far End"), this);
  farEnd_->setVisible(false);
  chooserColumn->addWidget(farEnd_);
  top->addLayout(chooserColumn, 1);
  layout->addLayout(top, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto button = [&](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    // The object name is the key that Button() searches by, so renaming one here breaks the
    // lookups in RunInterfaceElementDialog.
    b->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(b);
    return b;
  };
  insert_ = button("Insert", QStringLiteral("&Insert"));
  replace_ = button("Replace", QStringLiteral("&Replace"));
  delete_ = button("Delete", QStringLiteral("&Delete"));
  QPushButton* cancel = button("Cancel", QStringLiteral("Cancel"));
  button("Help", QStringLiteral("&Help"))->setEnabled(false);
  layout->addLayout(buttons);

  connect(types_, &QButtonGroup::idClicked, this, [this](int id) { TypeClicked(id); });
  connect(insert_, &QPushButton::clicked, this, [this] { InsertClick(); });
  connect(replace_, &QPushButton::clicked, this, [this] { ReplaceClick(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Brings the radio buttons, far-end box and pair mode into line with the remembered type before
  // any target is set.
  TypeClicked(RememberedInterfaceElementType());
}

QPushButton* TInterfaceElementOptions::Button(const char* name) const {
  return findChild<QPushButton*>(QString::fromLatin1(name));
}

void TInterfaceElementOptions::SetTarget(TInterface* interface, TInterfaceElement* element) {
  interface_ = interface;
  element_ = element;
  LoadElement();
}

// Runs for a user's click and also from code. Checking the radio button here does not emit
// idClicked, so the call does not come back into itself. The type is remembered even when
// LoadElement passes that of an existing element, so the next new element starts from it.
void TInterfaceElementOptions::TypeClicked(int type) {
  const auto t = static_cast<std::uint8_t>(type);
  RememberInterfaceElementType(t);
  if (QAbstractButton* radio = types_->button(type)) radio->setChecked(true);
  farEnd_->setVisible(InterfaceElementFarEndShown(t));
  chooser_->SetPairMode(InterfaceElementChooserPaired(t));
  const TKyObjectClass* cls = &InterfaceElementChooserClass(t);
  // The class is switched only when the chooser reports a different one, so a move between types
  // that share a class does not set it again.
  if (chooser_->IsDifferentChoice(cls, 255)) chooser_->SetDeviceKind(&ps_, cls, 255);
}

void TInterfaceElementOptions::LoadElement() {
  const bool shown = element_ != nullptr;
  replace_->setVisible(shown);
  delete_->setVisible(shown);
  if (!element_) {
    TypeClicked(RememberedInterfaceElementType());
    return;
  }
  const TInterfaceElementChoice c = ChoiceOfInterfaceElement(*element_);
  // The type comes first: it sets the class and pair mode that the selections below rely on.
  TypeClicked(c.Type);
  farEnd_->setChecked(c.FarEnd);
  // An unlinked element has only its text to show, so the text goes into the memo and nothing is
  // selected. Otherwise a bus leads its pair, while a group pair has the object first and the
  // second group after it, the same order ReadChoice reads back.
  if (!c.UnlinkedText.empty()) {
    chooser_->memoNear->setText(QString::fromStdString(c.UnlinkedText));
  } else if (c.Bus) {
    chooser_->SelectObjectPair(c.Bus, c.Object);
  } else if (c.SecondGroup) {
    chooser_->SelectObjectPair(c.Object, c.SecondGroup);
  } else if (c.Object) {
    chooser_->SelectObject(c.Object);
  }
}

TInterfaceElementChoice TInterfaceElementOptions::ReadChoice() const {
  TInterfaceElementChoice c;
  // With no button checked, checkedId gives -1, which becomes type 0 rather than wrapping to 255
  // in the cast.
  c.Type = static_cast<std::uint8_t>(std::max(0, types_->checkedId()));
  // A hidden far-end box gives no far end, whatever an earlier element left it at.
  c.FarEnd = InterfaceElementFarEndShown(c.Type) && farEnd_->isChecked();
  if (c.Type == KyIntElemArea || c.Type == KyIntElemZone) {
    TKyObject* first = nullptr;
    // GetSelectedPair returns the second of the pair and fills in the first. For areas and zones
    // the first is the object and the second its partner group; for the other paired types below,
    // the first is the bus and the second the object. A pick of another class leaves the cast
    // field null.
    c.SecondGroup = dynamic_cast<TBusGroup*>(chooser_->GetSelectedPair(first));
    c.Object = first;
  } else if (InterfaceElementChooserPaired(c.Type)) {
    TKyObject* first = nullptr;
    c.Object = chooser_->GetSelectedPair(first);
    c.Bus = dynamic_cast<TBus*>(first);
  } else {
    c.Object = chooser_->GetSelectedObject();
  }
  return c;
}

void TInterfaceElementOptions::InsertClick() {
  // Clearing the element makes the shared save path below add a new one.
  element_ = nullptr;
  ReplaceClick();
}

void TInterfaceElementOptions::ReplaceClick() {
  if (!interface_) return;
  // An incomplete choice stays in the dialog with the message.
  if (SaveInterfaceElement(*interface_, element_, ReadChoice(), *port_)) accept();
}

void TInterfaceElementOptions::DeleteClick() {
  if (interface_) DeleteInterfaceElement(*interface_, element_, *port_);
  // Closes as accepted, so RunInterfaceElementDialog returns true for a deletion as it does for a
  // save.
  accept();
}

bool RunInterfaceElementDialog(TInterfaceElementOptions& dialog, TInterface& interface, TInterfaceElement* element) {
  // One dialog object can serve many calls, so the target and the visibility of all three buttons
  // are set again on each run.
  dialog.SetTarget(&interface, element);
  dialog.Button("Insert")->setVisible(element == nullptr);
  dialog.Button("Replace")->setVisible(element != nullptr);
  dialog.Button("Delete")->setVisible(element != nullptr);
  return RunModalDialog(dialog) == QDialog::Accepted;
}

}  // namespace ky
