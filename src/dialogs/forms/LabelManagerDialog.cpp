/*
 * Shows the labels of one object and lets the user add, delete and promote them. Each change goes
 * straight to the object's label manager, and the list is then rebuilt from it, so the dialog
 * keeps no copy of its own and has nothing to save or undo on closing. The first label the manager
 * returns is taken as the primary one; a flag on its list item carries that to the drawing and to
 * the enabling of buttons. The helpers for other dialogs build the row that shows the label text,
 * and refresh it after the dialog has run.
 */
#include "dialogs/forms/LabelManagerDialog.h"

#include "dialogs/forms/ModalRunner.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyDataObject.h"
#include "objects/KyLabels.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {
QString Q16(const std::u16string& text) { return QString::fromStdU16String(text); }

// The labels as the list draws them: the primary one on yellow (olive while selected), the
// others on the window colour (the highlight while selected), each text in the colour that
// goes with its background, 2 pixels in and 1 down.
class TLabelItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Draws the whole item itself without calling the base class, so whatever an item is to show
  // must be painted here. Rows without the primary flag return an invalid variant, which reads as
  // false.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const bool primary = index.data(Qt::UserRole).toBool();
    const QPalette& palette = option.palette;
    const QColor background = primary ? QColor(selected ? QColor(128, 128, 0) : QColor(Qt::yellow))
                                      : palette.color(selected ? QPalette::Highlight : QPalette::Base);
    const QColor text = selected ? palette.color(QPalette::HighlightedText)
                                 : primary ? QColor(Qt::black) : palette.color(QPalette::Text);
    // The painter is shared with the other items of the view; without save and restore this pen
    // and font would carry over to them.
    painter->save();
    painter->fillRect(option.rect, background);
    painter->setPen(text);
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }
};
}  // namespace

// A null object and an object without labels give the same text.
QString ObjectLabelText(const TKyDataObject* object) {
  const std::string labels = object ? object->GetLabel() : std::string();
  return labels.empty() ? QStringLiteral("no labels") : Q(labels);
}

// Hands the label and the button back through the reference parameters. The label is still empty
// and the button unconnected, so the caller sets the text, connects the click and adds the row to
// a layout. The aliases button is hidden and can be reached by its object name.
QHBoxLayout* PrimaryLabelRow(QWidget* parent, QLabel*& primary, QPushButton*& labels) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Labels", parent));
  primary = new QLabel(parent);
  primary->setObjectName("panPrimaryLabel");
  primary->setFrameShape(QFrame::StyledPanel);
  row->addWidget(primary, 1);
  labels = new QPushButton("Labels ...", parent);
  labels->setObjectName("btnLabels");
  row->addWidget(labels);
  auto* aliases = new QPushButton("Aliases ...", parent);
  aliases->setObjectName("btnAliases");
  aliases->hide();
  row->addWidget(aliases);
  return row;
}

// The object must outlive the modal run, as the dialog keeps a pointer to it. Without an object
// the panel keeps its text.
void RunLabelManager(QWidget* owner, TKyDataObject* object, QLabel& panel) {
  if (!object) return;
  TfrmLabelManagerDialog dialog(owner, object);
  RunModalDialog(dialog);
  // Done however the dialog was closed, since changes have already reached the object's labels by
  // then.
  panel.setText(ObjectLabelText(object));
}

// Accepts a null object or one without a manager: the list stays empty, adding is disabled, and
// for a null object the explanation says so instead of describing it.
TfrmLabelManagerDialog::TfrmLabelManagerDialog(QWidget* owner, TKyDataObject* object)
    : QDialog(owner), object_(object), manager_(object ? object->GetLabelManager() : nullptr) {
  setObjectName("LabelManagerDialog");
  setWindowTitle("Label Manager Dialog");
  setProperty("helpContext", 1259);
  auto* layout = new QVBoxLayout(this);
  auto* explanation = new QLabel(this);
  explanation->setObjectName("Explanation");
  explanation->setWordWrap(true);
  explanation->setText(object_ ? Q16(GetMsgText("LabelManagerDialog", "KYS_Cap_HereAreTheLabelsFor")) +
                                     Q(object_->GetDescription(2, true)) + "."
                               : Q16(GetMsgText("LabelManagerDialog", "KYS_Cap_ErrorTheObjectIsNil")));
  layout->addWidget(explanation);
  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  list_ = new QListWidget(this);
  list_->setObjectName("lisLabels");
  // Several labels can be deleted in one go, while making one primary needs exactly one selected;
  // SelectionChanged enables the buttons accordingly.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setItemDelegate(new TLabelItemDelegate(list_));
  left->addWidget(list_, 1);
  left->addWidget(new QLabel(" primary label is highlighted", this));
  body->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  auto* help = new QLabel(
      "Use these controls to add, delete, and modify object labels ...\n\n"
      "The primary label is always listed first among the labels assigned to an object.\n\n"
      "Otherwise they are the same as other labels.  This is helpful because sorting will be done by the first "
      "label.",
      this);
  help->setWordWrap(true);
  right->addWidget(help);
  makePrimary_ = new QPushButton("Make primary", this);
  delete_ = new QPushButton("Delete", this);
  auto* add = new QPushButton("Add New", this);
  newLabel_ = new QLineEdit(this);
  newLabel_->setObjectName("txtNewLabel");
  primary_ = new QCheckBox("Primary", this);
  right->addWidget(makePrimary_);
  right->addWidget(delete_);
  auto* addRow = new QHBoxLayout;
  addRow->addWidget(add);
  addRow->addWidget(newLabel_, 1);
  addRow->addWidget(primary_);
  right->addLayout(addRow);
  right->addStretch(1);
  body->addLayout(right, 1);
  layout->addLayout(body, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help, this);
  // The Close button has the reject role, so its signal arrives as rejected; it is tied to accept
  // because there is nothing to cancel.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
  layout->addWidget(buttons);
  connect(add, &QPushButton::clicked, this, &TfrmLabelManagerDialog::AddNewClick);
  connect(newLabel_, &QLineEdit::returnPressed, this, &TfrmLabelManagerDialog::AddNewClick);
  connect(delete_, &QPushButton::clicked, this, &TfrmLabelManagerDialog::DeleteClick);
  connect(makePrimary_, &QPushButton::clicked, this, &TfrmLabelManagerDialog::MakePrimaryClick);
  connect(list_, &QListWidget::itemSelectionChanged, this, &TfrmLabelManagerDialog::SelectionChanged);
  add->setEnabled(manager_ != nullptr);
  // Must come after all the controls are made, since Fill and the SelectionChanged it calls use
  // the list, the check box and both buttons.
  Fill();
  resize(560, 320);
}

// Rebuilds the list from the manager. It destroys the items, so pointers to them must not be used
// afterwards, and the selection is lost.
void TfrmLabelManagerDialog::Fill() {
  list_->clear();
  if (manager_ && object_) {
    const std::vector<std::string> labels = manager_->GetLabels(object_);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      // Giving the list as parent also appends the item, so the rows keep the manager's order.
      auto* item = new QListWidgetItem(Q(labels[i]), list_);
      if (i == 0) item->setData(Qt::UserRole, true);  // the primary label
    }
  }
  // The first label of an object becomes its primary one.
  if (list_->count() == 0) primary_->setChecked(true);
  // With no labels the box is ticked and locked, so the first one is added as primary. Once there
  // is a label the user may change the tick, which stays as it was until then.
  primary_->setEnabled(list_->count() > 0);
  // Called directly so that the buttons match the new list even if clearing it sent no selection
  // signal. With nothing selected, both end up disabled.
  SelectionChanged();
}

void TfrmLabelManagerDialog::SelectionChanged() {
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  delete_->setEnabled(!selected.isEmpty());
  // The size test comes first and guards the access to the first item. The label that is already
  // primary cannot be promoted again.
  makePrimary_->setEnabled(selected.size() == 1 && !selected[0]->data(Qt::UserRole).toBool());
}

// Runs on the button and on Enter in the edit. Enter still works while the button is disabled,
// hence the check for a manager.
void TfrmLabelManagerDialog::AddNewClick() {
  if (!manager_ || !object_) return;
  const std::string text = newLabel_->text().toStdString();
  // Trimming serves this test alone: a text of just blanks is refused and stays in the edit for
  // correction, while an accepted one clears it.
  if (TrimBlank(text).empty()) {
    KyShowMessage(GetMsgText("LabelManagerDialog", "KYS_Msg_Thelabelnamecannontbeblank"), false);
  } else {
    manager_->AddLabel(text, object_, primary_->isChecked());  // kept as typed, blanks and all
    newLabel_->clear();
  }
  Fill();
}

void TfrmLabelManagerDialog::DeleteClick() {
  if (!manager_ || !object_ || list_->selectedItems().isEmpty()) return;
  // One question covers the whole selection, and an answer other than Yes leaves the labels as
  // they are.
  if (KyMessageDlg(GetMsgText("LabelManagerDialog", "KYS_Msg_ThiswillpermanentlydeletetheselabelsAreyousureyouw"),
                   KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes)
    return;
  // The loop runs over a list of item pointers, so the refill has to wait until it ends. Removal
  // identifies the object by its name, whereas adding and renaming pass the object itself.
  for (const QListWidgetItem* item : list_->selectedItems())
    manager_->RemoveLabel(item->text().toStdString(), object_->objectName());
  Fill();
}

void TfrmLabelManagerDialog::MakePrimaryClick() {
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  if (!manager_ || !object_ || selected.size() != 1) return;
  const std::string text = selected[0]->text().toStdString();
  // Old and new name are the same, so the text stays and the call serves to pass true for primary.
  // The refill then shows the order the manager returns.
  manager_->RenameLabel(text, text, true, object_);
  Fill();
}

}  // namespace ky
