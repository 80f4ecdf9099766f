/*
 * Runs two small dialogs for picking. The first keeps its choices in an embedded list chooser and
 * can mirror them as radio buttons, showing one of the two at a time; the hidden flags of the two
 * widgets are the only record of which view is in use. The buttons are a copy of the list's
 * strings, so they are rebuilt when the choices change while they show. The second dialog stacks
 * numbered check boxes in a scroll area and reports the checked numbers.
 */
#include "ui/forms/MultChoice.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include "foundation/StringClass.h"

namespace ky {

namespace {
// The height one radio button needs, and the group's own share.
constexpr int kRadioItemHeight = 17;
}  // namespace

// ---------------------------------------------------------------------------------------
// Multiple choice

TfrmMultipleChoice::TfrmMultipleChoice(QWidget* owner, bool wide)
    : TRootDialogForm(owner), wide_(wide) {
  setObjectName(QStringLiteral("frmMultipleChoice"));
  // Only the system menu: closing the window ends the dialog without a choice.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);
  panelExplain = new QFrame(this);
  auto* explainLayout = new QVBoxLayout(panelExplain);
  explainLayout->setContentsMargins(4, 4, 4, 4);
  labExplain = new QLabel(panelExplain);
  labExplain->setObjectName(QStringLiteral("labExplain"));
  labExplain->setWordWrap(true);
  explainLayout->addWidget(labExplain);
  layout->addWidget(panelExplain);
  panListBox = new QFrame(this);
  panListBox->setObjectName(QStringLiteral("panListBox"));
  layout->addWidget(panListBox, 1);
  RadioGroup1 = new QGroupBox(this);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  // The layout installs itself on the group box; FillRadioGroup reaches it again through layout().
  new QVBoxLayout(RadioGroup1);
  radios_ = new QButtonGroup(this);
  layout->addWidget(RadioGroup1, 1);
  RadioGroup1->hide();
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  btnChoose = new QPushButton(tr("Choose"), this);
  btnChoose->setObjectName(QStringLiteral("btnChoose"));
  btnChoose->setDefault(true);
  bottom->addWidget(btnChoose);
  layout->addLayout(bottom);
  connect(btnChoose, &QPushButton::clicked, this, &QDialog::accept);

  // The list: unsorted, embedded, no callback, no save panel.
  if (wide_)
    list_ = new TfrmBaseReturnWideStringListBox(this, panListBox, {});
  else
    list_ = new TfrmBaseReturnStringListBoxUnSorted(this, panListBox, {});
  list_->panSave->hide();
  list_->Initialize();
  list_->SetMultiSelect(false);
  list_->show();
  resize(360, 300);
}

// Tests the explicit hidden flag, not isVisible(), which would be false for both views until the
// dialog itself is shown. The getters therefore work before and after the dialog runs.
bool TfrmMultipleChoice::ListShown() const { return !panListBox->isHidden(); }

void TfrmMultipleChoice::SetChoices(const std::vector<TKyChooserItem>& choices) {
  // The list is held by its common base, so the casts find out which kind of choice list it is;
  // both kinds take the same items.
  if (auto* list = dynamic_cast<TfrmBaseReturnStringExternallyManageLists*>(list_))
    list->SetFirstList(&choices);
  else if (auto* wideList = dynamic_cast<TfrmBaseReturnWideStringExternallyManageLists*>(list_))
    wideList->SetFirstList(&choices);
  if (!RadioGroup1->isHidden()) FillRadioGroup();
}

// Rebuilds the buttons from the list's strings. A button's id is its row in the list, so
// checkedId() can be answered directly as a choice index.
void TfrmMultipleChoice::FillRadioGroup() {
  // buttons() returns a copy, so removing from the group inside the loop does not disturb it.
  // Deleting a button also takes it out of the layout.
  for (QAbstractButton* button : radios_->buttons()) {
    radios_->removeButton(button);
    delete button;
  }
  const TKyChooserStrings& items = list_->GetFirstListStrings();
  for (int i = 0; i < items.Count(); ++i) {
    auto* radio = new QRadioButton(QString::fromStdU16String(items.Text(i)), RadioGroup1);
    RadioGroup1->layout()->addWidget(radio);
    radios_->addButton(radio, i);
  }
  // With no choices there is no button 0, and checkedId() stays -1.
  if (QAbstractButton* first = radios_->button(0)) first->setChecked(true);
}

void TfrmMultipleChoice::SetUseRadioGroup(bool on) {
  // Filled in both directions, so the buttons match the list as it stands at this call.
  FillRadioGroup();
  RadioGroup1->setVisible(on);
  panListBox->setVisible(!on);
  if (on) {
    if (labExplain->text().isEmpty()) panelExplain->hide();
    list_->SetMultiSelect(false);
  }
  if (QAbstractButton* first = radios_->button(0)) first->setChecked(true);
}

void TfrmMultipleChoice::SetMultipleSelection(bool on) {
  list_->SetMultiSelect(on);
  if (on) {
    // The button group is exclusive and can hold one choice at most, so several choices need the
    // list.
    RadioGroup1->hide();
    panListBox->show();
  }
}

void TfrmMultipleChoice::SetCaptionAndExplanation(const QString& caption,
                                                  const QString& explanation) {
  setWindowTitle(caption);
  labExplain->setText(explanation);
  // An explanation of blanks only, such as "  ", is still set on the label but its panel stays
  // hidden.
  panelExplain->setVisible(!explanation.trimmed().isEmpty());
}

int TfrmMultipleChoice::GetChoiceIndex() const {
  // An empty list answers -1 without asking the model for its row; the radio group gives -1 by
  // itself when nothing is checked.
  if (ListShown()) return list_->GetFirstListStrings().Empty() ? -1 : list_->Model().CurrentRow();
  return radios_->checkedId();
}

void TfrmMultipleChoice::SetChoiceIndex(int index) {
  if (!RadioGroup1->isHidden()) {
    // An index without a button leaves the present choice as it was.
    if (QAbstractButton* radio = radios_->button(index)) radio->setChecked(true);
    return;
  }
  list_->Model().ApplyRowSelection(index, false, false);
}

std::string TfrmMultipleChoice::GetChosenText() const {
  return list_->GetItemText(list_->Model().CurrentRow());
}

TKyObject* TfrmMultipleChoice::GetChosenObject() const { return list_->GetSelectedObject(); }

std::vector<std::u16string> TfrmMultipleChoice::GetChosenTexts() const {
  if (ListShown()) return list_->GetSelectedTexts();
  std::vector<std::u16string> texts;
  if (QAbstractButton* radio = radios_->checkedButton()) {
    const std::u16string text = radio->text().toStdU16String();
    // A button with an empty caption counts as a choice only in the wide dialog; the narrow one
    // answers no text for it.
    if (wide_ || !text.empty()) texts.push_back(text);
  }
  return texts;
}

std::vector<int> TfrmMultipleChoice::GetChosenIndexes() const {
  std::vector<int> indexes;
  if (!ListShown()) {
    if (radios_->checkedId() >= 0) indexes.push_back(radios_->checkedId());
    return indexes;
  }
  const TKyChooserModel& model = list_->Model();
  if (model.FirstList().Empty()) return indexes;
  // Single selection marks no rows as selected, so the current row is the answer.
  if (!model.MultiSelect()) return {model.CurrentRow()};
  // Goes by row, not by the order of clicking: rows 3 and then 1 selected give {1, 3}.
  for (int row = 0; row < model.FirstList().Count(); ++row)
    if (model.IsSelected(row)) indexes.push_back(row);
  return indexes;
}

void TfrmMultipleChoice::SetChooserCallback(TKyChooserCallback callback) {
  list_->SetCallback(std::move(callback));
}

void TfrmMultipleChoice::showEvent(QShowEvent* event) {
  TRootDialogForm::showEvent(event);
  if (RadioGroup1->isHidden()) return;
  // One item height per button plus one for the group's frame and title: 5 buttons need 5 * 17 +
  // 17 = 102. If the group is 60 high, the dialog grows by 42; it is never made smaller here.
  const int needed = static_cast<int>(radios_->buttons().size()) * kRadioItemHeight + kRadioItemHeight;
  if (RadioGroup1->height() < needed) resize(width(), height() + needed - RadioGroup1->height());
}

// ---------------------------------------------------------------------------------------
// Delete conditions

TAdvancedFilterDeleteForm::TAdvancedFilterDeleteForm(QWidget* owner) : TRootDialogForm(owner) {
  setObjectName(QStringLiteral("AdvancedFilterDeleteForm"));
  setWindowTitle(tr("Delete Conditions"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  panCaption = new QFrame(this);
  auto* captionLayout = new QHBoxLayout(panCaption);
  captionLayout->setContentsMargins(0, 0, 0, 0);
  captionLayout->addWidget(new QLabel(tr("  Choose Conditions to Delete"), panCaption));
  layout->addWidget(panCaption);
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  // The host keeps the size that BuildConditionCheckBoxes gives it, because the boxes are placed
  // by hand and no layout could report their extent.
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  boxHost_ = new QWidget;
  // The scroll area takes ownership of the host, which is why it was made without a parent.
  ScrollBox1->setWidget(boxHost_);
  layout->addWidget(ScrollBox1, 1);
  buttons_ = new QFrame(this);
  auto* buttonLayout = new QHBoxLayout(buttons_);
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  buttonLayout->addStretch(1);
  btnOK = new QPushButton(tr("OK"), buttons_);
  btnCancel = new QPushButton(tr("Cancel"), buttons_);
  buttonLayout->addWidget(btnOK);
  buttonLayout->addWidget(btnCancel);
  layout->addWidget(buttons_);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Meant to be called once and before the form is shown: boxes are placed from the top without
// clearing earlier ones, and a child added to a visible parent would stay hidden.
void TAdvancedFilterDeleteForm::BuildConditionCheckBoxes(int count, const QString& captionText) {
  if (!captionText.isEmpty()) {
    panCaption->hide();
    setWindowTitle(captionText);
  }
  int boxHeight = 17;
  int widest = 0;
  for (int i = 1; i <= count; ++i) {
    auto* box = new QCheckBox(
        (captionText.isEmpty() ? tr("Condition ") : captionText) + QString::number(i), boxHost_);
    boxHeight = box->sizeHint().height();
    // Rows are one pixel apart: with a height of 20, box 3 sits at 2 * 21 = 42.
    box->move(8, (i - 1) * (boxHeight + 1));
    // The number travels with the box, counted from 1; GetCheckedConditions reads it back from
    // here, not from the caption.
    box->setProperty("tag", i);
    box->resize(box->sizeHint());
    widest = std::max(widest, box->sizeHint().width());
    CheckBoxes.push_back(box);
  }
  // At least 1 high, so that a count of 0 still gives a valid size.
  boxHost_->resize(widest + 16, std::max(1, count * (boxHeight + 1)));
  ScrollBox1->verticalScrollBar()->setSingleStep(boxHeight);
  const int captionHeight = panCaption->isHidden() ? 0 : panCaption->sizeHint().height();
  const int buttonHeight = buttons_->sizeHint().height();
  // Up to four boxes fit in full; beyond that the height stops growing and the rest scrolls. With
  // a height of 20, 3 boxes take 3 * 21 + 10 = 73 and 10 boxes take 5 * 20 + 15 = 115, each plus
  // caption and buttons.
  const int client = count > 4 ? captionHeight + 5 * boxHeight + buttonHeight + 15
                               : captionHeight + count * (boxHeight + 1) + buttonHeight + 10;
  const int frame = 2 * ScrollBox1->frameWidth() + layout()->contentsMargins().top() +
                    layout()->contentsMargins().bottom() + 2 * layout()->spacing();
  ScrollBox1->setVerticalScrollBarPolicy(count > 4 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  resize(std::max(240, widest + 60), client + frame);
}

std::string TAdvancedFilterDeleteForm::GetCheckedConditions() const {
  std::string text;
  // The boxes are stored in creation order, so the numbers come out ascending.
  for (const QCheckBox* box : CheckBoxes) {
    if (!box->isChecked()) continue;
    if (!text.empty()) text += ',';
    text += std::to_string(box->property("tag").toInt());
  }
  return text;
}

}  // namespace ky
