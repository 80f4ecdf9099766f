/*
 * Three dialogs that let the user pick fields, block types or an object filter. In the two list
 * dialogs the widgets are only a view: a button, key or drop changes the selection object first,
 * and the lists are then rebuilt from it. Select Fields ties the two together by row number, so
 * the rows have to be read before a rebuild and selected again after it; Select SubData uses the
 * names instead. The filter dialog keeps no such object and works out its result from the radio
 * buttons when the caller asks.
 */
#include "grids/forms/FieldSelectionDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QTreeWidgetItemIterator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "grids/stringgrid/KyStringGridDraw.h"
#include "grids/forms/FieldDialogParts.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "ui/forms/FieldChooser.h"

namespace ky {

namespace {

// The lowest byte is red, then green, then blue: 0xC08040 gives red 0x40, green 0x80 and blue
// 0xC0.
QColor Colour(TKyColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The OK, Save, Cancel and Help row of the list dialogs.
QHBoxLayout* DialogButtons(QDialog* dialog, QPushButton*& ok, QPushButton*& save, QPushButton*& cancel) {
  // The row has no parent yet; it gets its owner when the caller adds it to the dialog's main
  // layout.
  auto* row = new QHBoxLayout;
  ok = new QPushButton(QObject::tr("OK"), dialog);
  save = new QPushButton(QObject::tr("Save"), dialog);
  cancel = new QPushButton(QObject::tr("Cancel"), dialog);
  auto* help = new QPushButton(QObject::tr("Help"), dialog);
  row->addStretch();
  for (QPushButton* b : {ok, save, cancel, help}) row->addWidget(b);
  ok->setDefault(true);
  // OK needs no work beyond accepting, since the edits are already in the caller's list. Save and
  // Cancel go back unconnected, because each dialog has to call its own selection object for them.
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  return row;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Select Fields

TKySelectFields::TKySelectFields(QWidget* owner, const IKyObjectDataModel* model, TSGFieldList& fields,
                                 const TKyObjectClass& cls)
    : TRootDialogNonKyForm(owner), class_(cls), model_(model), selection_(fields) {
  setObjectName(QStringLiteral("KySelectFields"));
  setWindowTitle(tr("Select Fields"));
  setMinimumSize(450, 330);
  auto* main = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  auto* available = new QGroupBox(tr("Available Fields"), this);
  auto* availableLayout = new QVBoxLayout(available);
  TreeViewAvailFields = new QTreeWidget(available);
  TreeViewAvailFields->setHeaderHidden(true);
  TreeViewAvailFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A view does not own its delegate, so the tree is passed as the parent that deletes it.
  TreeViewAvailFields->setItemDelegate(new TKyFieldNodeDelegate(TreeViewAvailFields));
  TreeViewAvailFields->setDragEnabled(true);
  // The drop half of this mode makes the viewport accept drags, without which the event filter
  // would see no drag or drop on the tree. The list below needs it for the same reason.
  TreeViewAvailFields->setDragDropMode(QAbstractItemView::DragDrop);
  btnFind = new QPushButton(tr("Find Field"), available);
  availableLayout->addWidget(btnFind);
  availableLayout->addWidget(TreeViewAvailFields, 1);
  // The legend of the tree's text colours.
  TntTreeView4 = KyNewFieldTreeLegend(available);
  availableLayout->addWidget(TntTreeView4);
  auto* expand = new QHBoxLayout;
  tntBtnExpandAll = new QPushButton(tr("Expand"), available);
  tntBtnCollapseAll = new QPushButton(tr("Collapse"), available);
  expand->addWidget(tntBtnExpandAll);
  expand->addWidget(tntBtnCollapseAll);
  availableLayout->addLayout(expand);
  columns->addWidget(available, 1);
  auto* middle = new QVBoxLayout;
  btnAdd = new QPushButton(tr("Add ->"), this);
  btnRemove = new QPushButton(tr("<- Remove"), this);
  cbHighlightKeys = new QCheckBox(tr("Highlight Key Fields"), this);
  btnMoveUp = new QPushButton(tr("Move Up"), this);
  btnMoveDown = new QPushButton(tr("Move Down"), this);
  middle->addStretch();
  for (QWidget* w : {static_cast<QWidget*>(btnAdd), static_cast<QWidget*>(btnRemove), static_cast<QWidget*>(cbHighlightKeys),
                     static_cast<QWidget*>(btnMoveUp), static_cast<QWidget*>(btnMoveDown)})
    middle->addWidget(w);
  middle->addStretch();
  columns->addLayout(middle);
  auto* chosen = new QGroupBox(tr("Selected Fields"), this);
  auto* chosenLayout = new QVBoxLayout(chosen);
  lbSelectedFields = new QListWidget(chosen);
  lbSelectedFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbSelectedFields->setDragEnabled(true);
  lbSelectedFields->setDragDropMode(QAbstractItemView::DragDrop);
  chosenLayout->addWidget(lbSelectedFields, 1);
  auto* panel = new QGridLayout;
  editDigits = new QLineEdit(chosen);
  editROD = new QLineEdit(chosen);
  panel->addWidget(new QLabel(tr("Total Digits"), chosen), 0, 0);
  panel->addWidget(editDigits, 0, 1);
  panel->addWidget(new QLabel(tr("Dec Places"), chosen), 1, 0);
  panel->addWidget(editROD, 1, 1);
  auto* note = new QLabel(tr("A blank field indicates that the default should be used"), chosen);
  note->setWordWrap(true);
  panel->addWidget(note, 2, 0, 1, 2);
  chosenLayout->addLayout(panel);
  columns->addWidget(chosen, 1);
  main->addLayout(columns, 1);
  main->addLayout(DialogButtons(this, OK, Save, Cancel));

  // The nodes must exist before FillList, which marks them against the chosen fields. FillList
  // also reads the check box and writes both edits, so it has to come after all widgets are made.
  BuildFieldTree(nodes_, TreeViewAvailFields, cls, KyAllFieldKinds, model);
  FillList();
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddFromTree(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  connect(btnFind, &QPushButton::clicked, this, [this] { FindField(); });
  connect(tntBtnExpandAll, &QPushButton::clicked, TreeViewAvailFields, &QTreeWidget::expandAll);
  connect(tntBtnCollapseAll, &QPushButton::clicked, TreeViewAvailFields, &QTreeWidget::collapseAll);
  // Drops are the dialog's: the widgets' own moves would change the lists behind the fields.
  for (QWidget* w : {TreeViewAvailFields->viewport(), lbSelectedFields->viewport()}) {
    // Mouse and drag events of an item view arrive at its viewport, so the filter sits there.
    w->installEventFilter(this);
    w->setMouseTracking(true);  // the fields' hints
  }
  // As a child of the viewport the marker shares the coordinates of the line rectangles and can
  // lie on top of them.
  dropMarker_ = new QFrame(lbSelectedFields->viewport());
  dropMarker_->hide();
  // Key presses go to the list itself and not to its viewport, hence a filter here too for the
  // Delete key.
  lbSelectedFields->installEventFilter(this);
  // The member is public, so assigning another function after construction replaces the chooser
  // dialog. A chooser that ends without a choice gives -1, which selects nothing.
  SearchField = [this]() -> int {
    int treeIndex = -1;
    std::uint16_t fieldType = 0;
    int location = 0;
    return ChooseField(class_, KyAllFieldKinds, this, model_, treeIndex, false, fieldType, location) ? treeIndex : -1;
  };
  connect(btnMoveUp, &QPushButton::clicked, this, [this] {
    std::vector<int> lines = SelectedLines();
    // The rebuild drops the selection, so the moved lines are selected again as one run, ready for
    // another click. lines.front() needs at least one row, so MoveUp and MoveDown may answer true
    // only when there is one.
    if (selection_.MoveUp(lines)) {
      FillList();
      SelectLines(lines.front(), static_cast<int>(lines.size()));
    }
  });
  connect(btnMoveDown, &QPushButton::clicked, this, [this] {
    std::vector<int> lines = SelectedLines();
    if (selection_.MoveDown(lines)) {
      FillList();
      SelectLines(lines.front(), static_cast<int>(lines.size()));
    }
  });
  // The rebuild replaces the items, so the selection is lost when the box is toggled.
  connect(cbHighlightKeys, &QCheckBox::toggled, this, [this] { FillList(); });
  connect(lbSelectedFields, &QListWidget::itemSelectionChanged, this, [this] { UpdatePanel(); });
  // textEdited comes from typing and not from setText, and updating_ guards against the panel's
  // own refresh as well. Each keystroke is written at once to all selected lines.
  connect(editDigits, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!updating_) selection_.SetDigitsText(SelectedLines(), text.toStdString());
  });
  connect(editROD, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!updating_) selection_.SetDecimalsText(SelectedLines(), text.toStdString());
  });
  connect(Save, &QPushButton::clicked, this, [this] { selection_.Save(); });
  // The selection object is told before the dialog closes, so the caller's list is already put
  // back when reject ends the dialog.
  connect(Cancel, &QPushButton::clicked, this, [this] {
    selection_.Cancel();
    reject();
  });
  resize(640, 420);
}

std::vector<int> TKySelectFields::SelectedLines() const {
  // Scanning by row gives an ascending result, which selectedItems() does not promise. The drop
  // code takes front() and back() as the lowest and highest row.
  std::vector<int> out;
  for (int i = 0; i < lbSelectedFields->count(); ++i)
    if (lbSelectedFields->item(i)->isSelected()) out.push_back(i);
  return out;
}

void TKySelectFields::SelectLines(int first, int count) {
  // Both ends are clipped to the list: first -2 with count 4 selects rows 0 and 1, and count 0
  // just clears. The panel is refreshed by hand because no signal comes when the selection stays
  // as it was.
  lbSelectedFields->clearSelection();
  for (int i = std::max(first, 0); i < first + count && i < lbSelectedFields->count(); ++i)
    lbSelectedFields->item(i)->setSelected(true);
  UpdatePanel();
}

void TKySelectFields::FillList() {
  // Every field gets exactly one item, in order, so row i of the list is field i of the selection
  // object. Skipping a field here would make later edits hit the wrong one.
  lbSelectedFields->clear();
  for (const TSGFieldTypeBusLoc& f : selection_.Fields().Items()) {
    int highest = 0;
    std::u16string caption = class_.SGGetFieldAvail(f.FieldType, f.Location, highest, model_);
    // A field without a caption still needs a readable line, so its variable name stands in.
    if (caption.empty()) caption = u"SPECIAL: " + UTF8ToWide(KyObjectFieldVariableName(f.FieldType, f.Location));
    auto* item = new QListWidgetItem(QString::fromStdU16String(caption), lbSelectedFields);
    // The test is on the text, so a caption that arrives with this prefix turns grey too. A key or
    // required colour set further down replaces the grey.
    if (caption.starts_with(u"SPECIAL: ")) item->setBackground(QColor(0xC0, 0xC0, 0xC0));
    if (!cbHighlightKeys->isChecked()) continue;
    const TKyFieldListMark mark = KyFieldListMark(class_, f.Address());
    if (mark.Tag.empty()) continue;
    item->setText(item->text() + QStringLiteral(" ") + QString::fromStdString(mark.Tag));
    item->setBackground(Colour(mark.Background));
  }
  // The marks are set on the nodes and not through the tree widget, so the repaint is asked for
  // separately.
  MarkFieldNodes(nodes_, &selection_.Fields(), 0, 0, false);
  TreeViewAvailFields->viewport()->update();
  UpdatePanel();
}

void TKySelectFields::AddFromTree() {
  // Taken before the add, this is the row where the new fields begin: with 5 lines and 2 added,
  // rows 5 and 6 end up selected. When nothing is added the list is left without a selection.
  const int at = lbSelectedFields->count();
  const int added = selection_.Add(GetSelectedTreeFields(TreeViewAvailFields));
  TreeViewAvailFields->clearSelection();
  FillList();
  SelectLines(at, added);
}

void TKySelectFields::RemoveSelected() {
  // The rows are read before FillList, which destroys the items that hold the selection.
  selection_.Remove(SelectedLines());
  FillList();
}

int TKySelectFields::DropIndexAt(const QPoint& point, bool fromTree) const {
  return KyFieldListDropIndex(*lbSelectedFields, point, fromTree, SelectedLines());
}

bool TKySelectFields::DropOnList(int index, bool fromTree) {
  if (fromTree) {
    // The tree's selection has to be read before it is cleared. Index is not passed to Add; it
    // only picks the current line after the rebuild.
    const int added = selection_.Add(GetSelectedTreeFields(TreeViewAvailFields));
    TreeViewAvailFields->clearSelection();
    FillList();
    // A negative index or one past the end counts as the end, where no line can become current:
    // with 6 lines, index 6 leaves the current line alone and index 2 makes row 2 current.
    const int current = index < 0 || index > lbSelectedFields->count() ? lbSelectedFields->count() : index;
    if (current < lbSelectedFields->count()) lbSelectedFields->setCurrentRow(current);
    return added > 0;
  }
  const std::vector<int> lines = SelectedLines();
  // Only an unbroken block may move. Rows 2, 3 and 4 pass since 4 - 2 + 1 equals their number 3;
  // rows 2 and 4 fail since they span 3 but number 2.
  if (lines.empty() || index < 0 || lines.back() - lines.front() + 1 != static_cast<int>(lines.size())) return false;
  // The answer is the block's first row after the move, which can differ from Index. A negative
  // answer means that nothing moved, and the list is then left as it is.
  const int first = selection_.MoveBlock(lines.front(), lines.back(), index);
  if (first < 0) return false;
  FillList();
  SelectLines(first, static_cast<int>(lines.size()));
  return true;
}

void TKySelectFields::FindField() {
  // Without a search function the index is -1, which the selecting helper ignores.
  KySelectTreeIndex(TreeViewAvailFields, SearchField ? SearchField() : -1);
}

bool TKySelectFields::eventFilter(QObject* watched, QEvent* event) {
  // Returning true keeps the key from the list's own handling after the lines are gone.
  if (watched == lbSelectedFields && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    RemoveSelected();
    return true;
  }
  const QEvent::Type type = event->type();
  // A hint update does not consume the event. A mouse move is no drag event, so it runs on to the
  // base class below.
  if (type == QEvent::MouseMove) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (watched == TreeViewAvailFields->viewport()) UpdateFieldTreeHint(class_, TreeViewAvailFields, at.x(), at.y());
    if (watched == lbSelectedFields->viewport()) UpdateFieldListHint(class_, lbSelectedFields, at.x(), at.y(), model_);
  }
  // This stands before KyFieldDragEvent because that answers null for a DragLeave. The marker
  // would otherwise stay visible after the pointer has left the list.
  if (type == QEvent::DragLeave && watched == lbSelectedFields->viewport()) dropMarker_->hide();
  bool fromTree = false;
  bool fromList = false;
  QDropEvent* drop = KyFieldDragEvent(event, TreeViewAvailFields, lbSelectedFields, fromTree, fromList);
  if (!drop) return TRootDialogNonKyForm::eventFilter(watched, event);
  // The tree takes lines of the list back.
  if (watched == TreeViewAvailFields->viewport())
    return KyFieldTreeTakesBack(*drop, fromList, [this] { RemoveSelected(); });
  // A drag from any other widget is left to the list's own handling.
  if (!fromTree && !fromList) return false;
  const int index = DropIndexAt(drop->position().toPoint(), fromTree);
  // No place to drop here. The drag is refused, yet true is returned so that the list view does
  // not treat the event itself.
  if (index < 0) {
    dropMarker_->hide();
    drop->ignore();
    return true;
  }
  // An item view that started a drag removes its selected rows when the drag ends as a move. Copy
  // prevents that, since the order is changed in the selection object and the rows are rebuilt
  // from it.
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) {
    dropMarker_->hide();
    DropOnList(index, fromTree);
  } else {
    ShowDropMarker(index, fromTree);
  }
  return true;
}

void TKySelectFields::ShowDropMarker(int index, bool fromTree) {
  KyShowFieldListDropMarker(*lbSelectedFields, *dropMarker_, index, fromTree);
}

void TKySelectFields::UpdatePanel() {
  // The flag covers the setText calls, so filling the edits cannot write their text back to the
  // fields.
  updating_ = true;
  const TKyFieldSelection::TPanel panel = selection_.Panel(SelectedLines());
  editDigits->setText(QString::fromStdString(panel.Digits));
  editROD->setText(QString::fromStdString(panel.Decimals));
  // The palette set on an edit lasts from one call to the next, so the normal base colour has to
  // be put back whenever the mixed flag is off.
  for (auto [edit, mixed] : {std::pair{editDigits, panel.DigitsMixed}, std::pair{editROD, panel.DecimalsMixed}}) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, mixed ? QColor(0xC0, 0xC0, 0xC0) : QApplication::palette().color(QPalette::Base));
    edit->setPalette(palette);
  }
  updating_ = false;
}

// ---------------------------------------------------------------------------------------
// Select SubData

TKySelectSubData::TKySelectSubData(QWidget* owner, std::vector<std::string>& chosen, std::vector<std::string> offered)
    : TRootDialogNonKyForm(owner), selection_(chosen, std::move(offered)) {
  setObjectName(QStringLiteral("KySelectSubData"));
  setWindowTitle(tr("Select SubData"));
  auto* main = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  auto* available = new QGroupBox(tr("Available SubData"), this);
  auto* availableLayout = new QVBoxLayout(available);
  lbAvailSubData = new QListWidget(available);
  lbAvailSubData->setSelectionMode(QAbstractItemView::ExtendedSelection);
  cbExcludeSelectedFields = new QCheckBox(tr("Exclude subdata already selected"), available);
  // Checked before its signal is connected, so the lists are not filled until the end of the
  // constructor.
  cbExcludeSelectedFields->setChecked(true);
  availableLayout->addWidget(lbAvailSubData, 1);
  availableLayout->addWidget(cbExcludeSelectedFields);
  columns->addWidget(available, 1);
  auto* middle = new QVBoxLayout;
  btnAdd = new QPushButton(tr("Add ->"), this);
  btnRemove = new QPushButton(tr("<- Remove"), this);
  middle->addStretch();
  middle->addWidget(btnAdd);
  middle->addWidget(btnRemove);
  middle->addStretch();
  columns->addLayout(middle);
  auto* chosenBox = new QGroupBox(tr("Selected SubData"), this);
  auto* chosenLayout = new QVBoxLayout(chosenBox);
  lbSelectedSubData = new QListWidget(chosenBox);
  lbSelectedSubData->setSelectionMode(QAbstractItemView::ExtendedSelection);
  chosenLayout->addWidget(lbSelectedSubData);
  columns->addWidget(chosenBox, 1);
  main->addLayout(columns, 1);
  QPushButton* ok = nullptr;
  QPushButton* save = nullptr;
  main->addLayout(DialogButtons(this, ok, save, Cancel));
  // Turns the selected lines into names, because the rows of the available list shift with the
  // check box. The strings are copies and outlive the items that Fill deletes. The slots hold this
  // lambda by value, as it is a local of the constructor.
  auto names = [](QListWidget* list) {
    std::vector<std::string> out;
    for (QListWidgetItem* item : list->selectedItems()) out.push_back(item->text().toStdString());
    return out;
  };
  connect(btnAdd, &QPushButton::clicked, this, [this, names] {
    selection_.Add(names(lbAvailSubData));
    Fill();
  });
  connect(btnRemove, &QPushButton::clicked, this, [this, names] {
    selection_.Remove(names(lbSelectedSubData));
    Fill();
  });
  connect(cbExcludeSelectedFields, &QCheckBox::toggled, this, [this] { Fill(); });
  connect(save, &QPushButton::clicked, this, [this] { selection_.Save(); });
  connect(Cancel, &QPushButton::clicked, this, [this] {
    selection_.Cancel();
    reject();
  });
  Fill();
}

void TKySelectSubData::Fill() {
  // Both lists are rebuilt together, since adding or removing a name can change either one.
  // Nothing is selected afterwards.
  lbAvailSubData->clear();
  lbSelectedSubData->clear();
  for (const std::string& name : selection_.Available(cbExcludeSelectedFields->isChecked()))
    lbAvailSubData->addItem(QString::fromStdString(name));
  for (const std::string& name : selection_.Chosen()) lbSelectedSubData->addItem(QString::fromStdString(name));
}

// ---------------------------------------------------------------------------------------
// Filter Object

TfrmFilterObject::TfrmFilterObject(QWidget* owner, std::vector<std::string> filterNames, const std::string& filterName,
                                   int choice, std::function<void()> defineAreaZone,
                                   std::function<void()> selectObjects)
    : TRootDialogNonKyForm(owner) {
  setObjectName(QStringLiteral("frmFilterObject"));
  setWindowTitle(tr("Filter Object"));
  auto* main = new QGridLayout(this);
  // Radio buttons with the same parent exclude each other, so the four need no button group.
  rbAll = new QRadioButton(tr("All"), this);
  rbUseAreaZone = new QRadioButton(tr("Use Area/Zone/Owner Filter"), this);
  btnDefineAreaZone = new QPushButton(tr("Select Area/Zone..."), this);
  rbUseFilter = new QRadioButton(tr("Meets Filter"), this);
  cbFilter = new QComboBox(this);
  // A name that is not in the list can be typed, which is why Choice reads the text and not an
  // index.
  cbFilter->setEditable(true);
  rbUseSelected = new QRadioButton(tr("Use Selected"), this);
  btnDefineSelected = new QPushButton(tr("Select..."), this);
  main->addWidget(rbAll, 0, 0);
  main->addWidget(rbUseAreaZone, 1, 0);
  main->addWidget(btnDefineAreaZone, 1, 1);
  main->addWidget(rbUseFilter, 2, 0);
  main->addWidget(cbFilter, 2, 1);
  main->addWidget(rbUseSelected, 3, 0);
  main->addWidget(btnDefineSelected, 3, 1);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(tr("OK"), this);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  main->addLayout(buttons, 4, 0, 1, 2);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // This sorts the dialog's own copy, as the list came in by value. The order is by character
  // code, so capitals come before small letters.
  std::sort(filterNames.begin(), filterNames.end());
  for (const std::string& name : filterNames) cbFilter->addItem(QString::fromStdString(name));
  // The first name added to an empty combo box becomes current, so the caller's name is set after
  // the loop. As the box is editable, a name missing from the list is shown too.
  cbFilter->setCurrentText(QString::fromStdString(filterName));
  rbUseAreaZone->setVisible(static_cast<bool>(defineAreaZone));
  btnDefineAreaZone->setVisible(static_cast<bool>(defineAreaZone));
  rbUseSelected->setVisible(static_cast<bool>(selectObjects));
  btnDefineSelected->setVisible(static_cast<bool>(selectObjects));
  // An empty std::function would throw when called, so a missing callback is never connected.
  if (defineAreaZone) connect(btnDefineAreaZone, &QPushButton::clicked, this, defineAreaZone);
  if (selectObjects) connect(btnDefineSelected, &QPushButton::clicked, this, selectObjects);
  auto follow = [this] {
    btnDefineAreaZone->setEnabled(rbUseAreaZone->isChecked());
    btnDefineSelected->setEnabled(rbUseSelected->isChecked());
    cbFilter->setEnabled(rbUseFilter->isChecked());
  };
  for (QRadioButton* b : {rbAll, rbUseAreaZone, rbUseFilter, rbUseSelected}) connect(b, &QRadioButton::toggled, this, follow);
  // Turns the caller's stored choice and filter name into a button, the counterpart of what Choice
  // does on the way out.
  switch (KyFilterObjectButtonOf(choice, filterName)) {
    case TKyFilterObjectButton::All: rbAll->setChecked(true); break;
    case TKyFilterObjectButton::UseAreaZone: rbUseAreaZone->setChecked(true); break;
    case TKyFilterObjectButton::UseFilter: rbUseFilter->setChecked(true); break;
    case TKyFilterObjectButton::UseSelected: rbUseSelected->setChecked(true); break;
  }
  // Called once by hand because toggled comes only when a button changes. The enabled states are
  // then right even if the switch checked nothing.
  follow();
}

int TfrmFilterObject::Choice(std::string& filterName) const {
  // All is the starting value, so it is also the result when no button is checked. The buttons
  // exclude each other, so the order of the tests does not matter.
  TKyFilterObjectButton button = TKyFilterObjectButton::All;
  if (rbUseAreaZone->isChecked()) button = TKyFilterObjectButton::UseAreaZone;
  if (rbUseFilter->isChecked()) button = TKyFilterObjectButton::UseFilter;
  if (rbUseSelected->isChecked()) button = TKyFilterObjectButton::UseSelected;
  // The combo text is passed whichever button is checked. filterName goes in by reference, and
  // this method does not set it itself.
  return KyFilterObjectChoice(button, cbFilter->currentText().toStdString(), filterName);
}

}  // namespace ky
