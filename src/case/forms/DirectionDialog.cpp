// The direction dialog (see DirectionDialog.h).
#include "case/forms/DirectionDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "case/Direction.h"
#include "case/DirectionEditing.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "ui/MessageSink.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

// Edits the directions of one case, which the dialog keeps by reference. Picking a name, typing
// one, stepping and deleting all end in ShowDirection, which copies a direction into the widgets
// and records it in shown_; a null direction leads to Reset instead. In the other direction,
// accept() leads to done(), which calls Save to read the widgets back and pass them to
// SaveDirection. The Save and OK buttons share that path and differ in keepOpen_ alone. Each end
// is a type button plus an embedded chooser, and the type must be set before the chooser is given
// an object.
constexpr int kDirectionDialogHelp = 1432;
constexpr int kSlackType = 3;
// The position in this array is the button id, the case label in EndClass and, for "Slack",
// kSlackType. A type moved or added here has to change in all of those places.
constexpr const char* kEndTypes[] = {"Area", "Zone", "Super Area", "Slack", "Injection Group", "Bus"};

// The chooser's class of a type; none for the slack.
const TKyObjectClass* EndClass(int type) {
  // Null covers both the slack and the -1 that checkedId() gives when no button is checked.
  // Callers take it to mean that the end has no object to choose.
  switch (type) {
    case 0: return &TArea::StaticClass();
    case 1: return &TZone::StaticClass();
    case 2: return &TSuperArea::StaticClass();
    case 4: return &TInjectionGroup::StaticClass();
    case 5: return &TBus::StaticClass();
    default: return nullptr;
  }
}

// Enter in the name box finds the direction typed; the key goes no further.
class TDirectionNameKeys : public QObject {
 public:
  explicit TDirectionNameKeys(TfrmDirectionDialog& dialog) : QObject(&dialog), dialog_(dialog) {}
  // Returning true stops the key here. Passed on, Enter would reach the dialog and press its
  // default button, OK, which saves and closes.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        dialog_.FindTyped();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TfrmDirectionDialog& dialog_;
};

}  // namespace

TfrmDirectionDialog::TfrmDirectionDialog(QWidget* owner, TPowerSystem& ownerCase, TDirection* direction)
    : TRootDialogForm(owner), case_(ownerCase) {
  setWindowTitle("Direction Dialog");
  setModal(true);
  setProperty("helpContext", kDirectionDialogHelp);

  name_ = new QComboBox(this);
  name_->setObjectName("txtNameOfDirection");
  name_->setEditable(true);
  name_->setInsertPolicy(QComboBox::NoInsert);
  name_->setMinimumWidth(260);
  number_ = new QLineEdit(this);
  number_->setObjectName("DirNumber");
  // The spin button walks through the case's directions.
  auto* spin = new TKyUpDownButtons(this);
  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(number_);
  numberRow->addWidget(spin);
  numberRow->addStretch(1);
  include_ = new QCheckBox("Include in list of monitored directions", this);
  auto* head = new QFormLayout;
  head->addRow("Name of Direction", name_);
  head->addRow("Direction Number", numberRow);

  // The group and the chooser are taken as references to the member pointers, so one call fills
  // both members for its end. The loop index becomes the button id that checkedId() later returns
  // as the type.
  const auto endFrame = [this](const char* caption, QButtonGroup*& types, TfrmReturnObject*& chooser) {
    auto* frame = new QGroupBox(this);
    auto* layout = new QHBoxLayout(frame);
    auto* typeBox = new QGroupBox(caption, frame);
    auto* typeLayout = new QVBoxLayout(typeBox);
    types = new QButtonGroup(frame);
    for (int i = 0; i < 6; ++i) {
      auto* button = new QRadioButton(kEndTypes[i], typeBox);
      types->addButton(button, i);
      typeLayout->addWidget(button);
    }
    typeLayout->addStretch(1);
    auto* panel = new QFrame(frame);
    panel->setMinimumSize(340, 150);
    chooser = new TfrmReturnObject(panel, &case_, &TArea::StaticClass());
    chooser->EmbedInPanel(panel);
    chooser->Initialize();
    chooser->HideFilterSearchAndNumberPanels();
    layout->addWidget(typeBox);
    layout->addWidget(panel, 1);
    return frame;
  };
  QWidget* source = endFrame("Source Type", sourceType_, sourceChooser_);
  QWidget* sink = endFrame("Sink Type", sinkType_, sinkChooser_);

  save_ = new QPushButton("Save", this);
  delete_ = new QPushButton("Delete", this);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  auto* help = new QPushButton("Help", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(save_);
  buttons->addWidget(delete_);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(source, 1);
  layout->addWidget(sink, 1);
  layout->addWidget(include_);
  layout->addLayout(buttons);

  connect(sourceType_, &QButtonGroup::idClicked, this, [this](int) { TypeChanged(false); });
  connect(sinkType_, &QButtonGroup::idClicked, this, [this](int) { TypeChanged(true); });
  connect(name_, &QComboBox::activated, this, [this](int index) {
    // activated is also emitted when the current entry is picked again. Such a pick is dropped, so
    // it does not reload the fields over edits not yet saved.
    if (index == dropDownIndex_ || index < 0) return;
    int at = 0;
    ShowDirection(case_.FindDirectionByName(name_->itemText(index).toStdString(), at));
  });
  name_->installEventFilter(new TDirectionNameKeys(*this));
  if (name_->lineEdit()) name_->lineEdit()->installEventFilter(new TDirectionNameKeys(*this));
  connect(spin, &TKyUpDownButtons::Step, this, [this](int delta) { Step(delta > 0); });
  connect(save_, &QPushButton::clicked, this, [this] {
    // Must be set before accept(), because accept() runs done() at once and done() reads the flag.
    keepOpen_ = true;
    accept();
  });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteShown(); });
  connect(ok, &QPushButton::clicked, this, [this] {
    keepOpen_ = false;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [] { KyShowMessage(GetMsgText("KySGStringsForm", "KYS_Msg_Errorhelptopicnotfound"), false); });

  // Reset first gives both ends a checked button. The name list is still empty when ShowDirection
  // runs, so it selects no entry; FillNames comes last and selects the one for shown_.
  Reset();
  if (direction) ShowDirection(direction);
  FillNames();
}

void TfrmDirectionDialog::done(int result) {
  if (result == QDialog::Accepted) {
    // The flag is copied and cleared before saving, so a refused save cannot leave it set for a
    // later accept().
    const bool stay = keepOpen_;
    keepOpen_ = false;
    // A refused save keeps the dialog open; Save keeps it open once saved.
    if (!Save() || stay) return;
  }
  TRootDialogForm::done(result);
}

void TfrmDirectionDialog::FillNames() {
  // Read before clear(), which also empties the edit text of an editable combo box. The text is
  // put back below when no entry is selected.
  const QString typed = name_->currentText();
  int selected = -1;
  const std::vector<std::string> names = case_.DirectionNames(shown_, selected);
  name_->blockSignals(true);
  name_->clear();
  for (const std::string& n : names) name_->addItem(QString::fromStdString(n));
  name_->setCurrentIndex(selected);
  if (selected < 0) name_->setEditText(typed);
  dropDownIndex_ = selected;
  name_->blockSignals(false);
}

void TfrmDirectionDialog::Reset() {
  // With nothing shown, Step finds no position and just beeps.
  shown_ = nullptr;
  name_->setEditText(QString());
  number_->clear();
  SetEnd(false, kSlackType);
  SetEnd(true, kSlackType);
  include_->setChecked(true);
}

void TfrmDirectionDialog::ShowDirection(TDirection* direction) {
  if (!direction) return Reset();
  shown_ = direction;
  name_->setEditText(QString::fromStdString(direction->GetName()));
  // Pads to six characters: 42 gets four leading blanks, while a longer number is kept whole.
  number_->setText(QString::number(direction->GetNumber()).rightJustified(6));
  for (const bool sink : {false, true}) {
    TKyObject* end = sink ? direction->GetSink() : direction->GetSource();
    // The file kinds count from 1 in the order of the type items.
    const int kind = direction->GetEndKind(sink ? 2 : 1);
    // Kind 2 with an end object becomes type 1, a zone. A missing object or a kind outside 1 to 6
    // falls back to the slack.
    SetEnd(sink, end && kind >= 1 && kind <= 6 ? kind - 1 : kSlackType, end);
  }
  include_->setChecked(direction->GetInclude());
  int selected = -1;
  case_.DirectionNames(direction, selected);
  dropDownIndex_ = selected;
  // The count is checked because the box may hold fewer names than the case, as during
  // construction, when it is still empty.
  if (selected >= 0 && selected < name_->count()) {
    name_->blockSignals(true);
    name_->setCurrentIndex(selected);
    name_->blockSignals(false);
  }
}

void TfrmDirectionDialog::SetEnd(bool sink, int type, TKyObject* object) {
  QButtonGroup* types = sink ? sinkType_ : sourceType_;
  if (type < 0 || type > 5) type = kSlackType;
  types->button(type)->setChecked(true);
  // Checking a button in code does not emit idClicked, so the chooser has to be updated by hand.
  // This comes before SelectObject so that the chooser already has the class of the object.
  TypeChanged(sink);
  if (object && type != kSlackType) Chooser(sink).SelectObject(object);
}

void TfrmDirectionDialog::TypeChanged(bool sink) {
  const int type = (sink ? sinkType_ : sourceType_)->checkedId();
  TfrmReturnObject& chooser = Chooser(sink);
  const TKyObjectClass* cls = EndClass(type);
  chooser.setEnabled(cls != nullptr);
  // The class is changed just when it differs. For the slack the chooser is disabled but keeps its
  // class, so going back to the former type needs no change.
  if (cls && chooser.ObjectClass() != cls) chooser.ChangeObjectClass(&case_, cls);
}

TKyObject* TfrmDirectionDialog::EndObject(bool sink) const {
  // The type is asked first because the disabled chooser of a slack end may still hold an earlier
  // selection.
  const int type = (sink ? sinkType_ : sourceType_)->checkedId();
  return EndClass(type) ? Chooser(sink).GetSelectedObject() : nullptr;
}

bool TfrmDirectionDialog::Save() {
  std::string message;
  TDirection* saved = SaveDirection(case_, TrimBlank(name_->currentText().toStdString()),
                                    number_->text().toStdString(), EndObject(false), EndObject(true),
                                    include_->isChecked(), message);
  if (!saved) {
    KyShowMessageOK(UTF8ToWide(message));
    return false;
  }
  // Set before FillNames, which selects the entry of shown_ and so picks up a new or renamed
  // direction.
  shown_ = saved;
  FillNames();
  return true;
}

void TfrmDirectionDialog::DeleteShown() {
  int index = 0;
  const std::string name = TrimBlank(name_->currentText().toStdString());
  // The name in the box decides what is deleted, not shown_. A name the case lacks resets the
  // dialog without a question.
  TDirection* direction = case_.FindDirectionByName(name, index);
  if (!direction) return Reset();
  const std::u16string question =
      GetMsgText("DirecDlg", "KYS_Msg_Areyousureyouwanttodeletedirection") + UTF8ToWide(direction->GetName()) + u"?";
  if (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes) return;
  case_.DeleteDirection(direction);
  // Cleared at once so that it does not go on pointing at a direction the case has dropped.
  shown_ = nullptr;
  const int count = case_.DirectionCount();
  // Deleting index 3 of 5 leaves 4, and min(2, 3) shows index 2, the one before it. Deleting index
  // 0 shows the new first one, and an empty case gives null, which resets the dialog.
  TDirection* next = count == 0 ? nullptr : case_.GetDirection(index > 0 ? std::min(index - 1, count - 1) : 0);
  ShowDirection(next);
  FillNames();
}

void TfrmDirectionDialog::Step(bool up) {
  int index = -1;
  if (shown_)
    for (int i = 0; i < case_.DirectionCount(); ++i)
      if (case_.GetDirection(i) == shown_) index = i;
  const int next = up ? index + 1 : index - 1;
  // index < 0 needs its own test: with nothing shown, stepping up would give next = 0, a valid
  // position. There is no wrapping, so with 3 directions a step up from index 2 beeps.
  if (index < 0 || next < 0 || next >= case_.DirectionCount()) {
    QApplication::beep();
    return;
  }
  ShowDirection(case_.GetDirection(next));
}

void TfrmDirectionDialog::FindTyped() {
  int index = 0;
  TDirection* found = case_.FindDirectionByName(TrimBlank(name_->currentText().toStdString()), index);
  ShowDirection(found);
}

}  // namespace ky
