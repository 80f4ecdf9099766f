/*
 * Builds and runs the hint editing dialogs on top of THintPositionsEditor, which holds the list
 * and decides what each command may do. TfrmHintPositions passes its one or two lists down to
 * embedded TfrmHintPositionsSingle forms, and each of those hands its list to its own editor. A
 * command there asks for an item through AskItem if it needs one, lets the editor change the list,
 * refills the grid from the editor, and then selects the row the editor answered. That order
 * matters, because SelectRow checks the row against the refilled grid. TfrmHintOptions sits behind
 * the default AskItem and moves one THintObject into its controls and back.
 */
#include "oneline/forms/HintDialogs.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVariant>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "objects/KyObject.h"
#include "objects/SGFieldList.h"
#include "oneline/ScreenObject.h"
#include "ui/forms/FieldChooser.h"

namespace ky {

namespace {

QString Bmc(const char* key) { return QString::fromStdU16String(GetBmcText("HintDialogs", key)); }
QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// The cast gives null both for a null display class and for one that is not a screen object class,
// so callers may pass either and get "no link class" back.
const TKyObjectClass* LinkClassOf(const TKyObjectClass* displayClass) {
  const auto* screen = dynamic_cast<const TScreenObjectClass*>(displayClass);
  return screen ? screen->LinkClass() : nullptr;
}

// Right-aligned in four characters.
QString Number4(std::int32_t value) { return QString::number(value).rightJustified(4, QLatin1Char(' ')); }

}  // namespace

// ---- Hint Options ----

TfrmHintOptions::TfrmHintOptions(QWidget* owner, const TKyObjectClass* linkClass)
    : TRootDialogNonKyForm(owner), linkClass_(linkClass) {
  const QString pretty = linkClass ? QString::fromStdU16String(linkClass->objectNamePretty()) : QString();
  setWindowTitle(pretty.isEmpty() ? Bmc("KYS_BMC_HintOptions") : pretty + " " + Bmc("KYS_BMC_HintOptions"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(Bmc("KYS_BMC_Field"), this), 0, 0);
  comboFields = new QComboBox(this);
  comboFields->setMinimumWidth(260);
  if (linkClass)
    for (const std::u16string& caption : KyFillFieldComboBox(*linkClass, false, nullptr))
      comboFields->addItem(QString::fromStdU16String(caption));
  // Qt makes the first item added to an empty combo box current. Without this reset GetValues
  // would take that first field as chosen although the user picked nothing.
  comboFields->setCurrentIndex(-1);
  grid->addWidget(comboFields, 0, 1);
  btnFindField = new QPushButton(Bmc("KYS_BMC_Find"), this);
  grid->addWidget(btnFindField, 0, 2);
  // The field is a reference to the member pointer, so each call below both builds the row and
  // fills in the member it names.
  const auto edit = [&](int row, const char* key, QLineEdit*& field) {
    grid->addWidget(new QLabel(Bmc(key), this), row, 0);
    field = new QLineEdit(this);
    grid->addWidget(field, row, 1);
  };
  edit(1, "KYS_BMC_TotalDigitsInField", Width);
  edit(2, "KYS_BMC_DigitsToRightOfDecimal", Digits);
  edit(3, "KYS_BMC_FieldPrefix", fFieldPrefix);
  IncludeSuffixCB = new QCheckBox(Bmc("KYS_BMC_IncludeSuffix"), this);
  grid->addWidget(IncludeSuffixCB, 4, 1);
  auto* buttons = new QHBoxLayout;
  btnRemoveHint = new QPushButton(Bmc("KYS_BMC_RemoveHint"), this);
  btnRemoveHint->hide();
  buttons->addWidget(btnRemoveHint);
  buttons->addStretch();
  btnOK = new QPushButton(Bmc("KYS_BMC_OK"), this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(Bmc("KYS_BMC_Cancel"), this);
  btnHelp = new QPushButton(Bmc("KYS_BMC_Help"), this);
  for (QPushButton* b : {btnOK, btnCancel, btnHelp}) buttons->addWidget(b);
  grid->addLayout(buttons, 5, 0, 1, 3);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The chooser answers a field name as text, which is then looked up among the combo box entries.
  // A cancelled chooser, or a name the combo box does not list, leaves the present choice alone.
  connect(btnFindField, &QPushButton::clicked, this, [this] {
    if (!linkClass_) return;
    std::string text;
    if (!ChooseFieldVariableName(*linkClass_, KyAllFieldKinds, this, nullptr, false, text)) return;
    const int index = comboFields->findText(Utf8(text));
    if (index >= 0) comboFields->setCurrentIndex(index);
  });
}

// Field type 0 stands for "no field", so no caption is asked for it. A caption the combo box does
// not list gives -1 from findText, which also shows as nothing chosen.
void TfrmHintOptions::SetValues(const THintObject& item) {
  const QString caption = linkClass_ && item.FieldType != 0 ? Utf8(item.GetCaption(linkClass_)) : QString();
  comboFields->setCurrentIndex(caption.isEmpty() ? -1 : comboFields->findText(caption));
  Width->setText(Number4(item.Width));
  Digits->setText(Number4(item.Digits));
  IncludeSuffixCB->setChecked(item.IncludeSuffix);
  fFieldPrefix->setText(Utf8(item.Prefix));
}

// The item must come in with its present width and digits, since they are handed to the text rules
// along with what was typed.
void TfrmHintOptions::GetValues(THintObject& item) const {
  const std::u16string text = comboFields->currentText().toStdU16String();
  // A missing class or an empty choice becomes -999 and so takes the same path as a text that
  // resolves to no positive field type.
  const int type = linkClass_ && !text.empty() ? KyFieldTypeOfComboText(*linkClass_, text, nullptr) : -999;
  if (type <= 0) {
    // The cleared item has field type 0, which DoAdd and DoModify read as "nothing to store" even
    // though the dialog was accepted.
    item = THintObject{0, 0, 0, 0, true, {}};
    return;
  }
  // From here linkClass_ is not null, because a null class has already returned through the -999
  // case.
  item.FieldType = static_cast<std::uint16_t>(type);
  item.Location = KyLocationOfComboText(*linkClass_, text, nullptr);
  item.Width = HintWidthFromText(Width->text().toStdString(), item.Width);
  item.Digits = HintDigitsFromText(Digits->text().toStdString(), item.Digits);
  item.IncludeSuffix = IncludeSuffixCB->isChecked();
  item.Prefix = fFieldPrefix->text().toStdString();
}

// ---- Positions of one definition ----

TfrmHintPositionsSingle::TfrmHintPositionsSingle(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle(Bmc("KYS_Cap_PositionsForHints"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  gbHints = new QGroupBox(this);
  outer->addWidget(gbHints);
  auto* layout = new QHBoxLayout(gbHints);
  sgHints = new QTableWidget(0, 2, gbHints);
  sgHints->horizontalHeader()->hide();
  // The example column takes the rest of the grid's width.
  sgHints->horizontalHeader()->setStretchLastSection(true);
  sgHints->setWordWrap(false);
  sgHints->verticalHeader()->hide();
  sgHints->setSelectionBehavior(QAbstractItemView::SelectRows);
  sgHints->setSelectionMode(QAbstractItemView::SingleSelection);
  sgHints->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgHints->setContextMenuPolicy(Qt::CustomContextMenu);
  sgHints->setMinimumSize(320, 160);
  layout->addWidget(sgHints, 1);
  auto* buttons = new QVBoxLayout;
  // Creates one button of the column and connects it to a member command. The buttons stack up in
  // the order of the calls below.
  const auto button = [&](const char* key, void (TfrmHintPositionsSingle::*command)()) {
    auto* b = new QPushButton(Bmc(key), gbHints);
    connect(b, &QPushButton::clicked, this, command);
    buttons->addWidget(b);
    return b;
  };
  btnAdd = button("KYS_BMC_Add", &TfrmHintPositionsSingle::DoAdd);
  btnRemove = button("KYS_BMC_Remove", &TfrmHintPositionsSingle::DoRemove);
  btnUp = button("KYS_BMC_Up", &TfrmHintPositionsSingle::DoUp);
  btnDown = button("KYS_BMC_Down", &TfrmHintPositionsSingle::DoDown);
  btnModify = button("KYS_BMC_Modify", &TfrmHintPositionsSingle::DoModify);
  btnToggleID = button("KYS_BMC_AddID", &TfrmHintPositionsSingle::DoToggleID);
  buttons->addStretch();
  layout->addLayout(buttons);

  popUpMenuHintSG = new QMenu(this);
  struct Item {
    const char* key;
    QPushButton* twin;
    void (TfrmHintPositionsSingle::*command)();
  };
  // The items copy the button pointers, so this table has to come after the buttons are created.
  const Item items[] = {{"KYS_PMI_MoveUp", btnUp, &TfrmHintPositionsSingle::DoUp},
                        {"KYS_PMI_MoveDown", btnDown, &TfrmHintPositionsSingle::DoDown},
                        {"KYS_PMI_AddHint", btnAdd, &TfrmHintPositionsSingle::DoAdd},
                        {"KYS_PMI_RemoveHint", btnRemove, &TfrmHintPositionsSingle::DoRemove},
                        {"KYS_PMI_ModifyHint", btnModify, &TfrmHintPositionsSingle::DoModify},
                        {"KYS_PMI_ToggleID", btnToggleID, &TfrmHintPositionsSingle::DoToggleID}};
  for (const Item& item : items) {
    QAction* action = popUpMenuHintSG->addAction(QString::fromStdU16String(GetPmiText("HintDialogs", item.key)));
    connect(action, &QAction::triggered, this, item.command);
    // The button is stored as a QObject pointer, which QVariant can carry, and is cast back when
    // the menu opens.
    action->setProperty("twin", QVariant::fromValue(static_cast<QObject*>(item.twin)));
  }
  // The menu keeps no state of its own: each time it opens it copies the enabled state of the twin
  // buttons, so UpdateButtons stays the one place that decides what is allowed.
  connect(popUpMenuHintSG, &QMenu::aboutToShow, this, [this] {
    for (QAction* action : popUpMenuHintSG->actions()) {
      auto* twin = qobject_cast<QPushButton*>(action->property("twin").value<QObject*>());
      if (!twin) continue;
      action->setEnabled(twin->isEnabled());
      if (twin == btnToggleID)
        action->setText(QString::fromStdU16String(GetPmiText(
            "HintDialogs", editor_.CommandsFor(SelectedRow()).ToggleCaption == "Add ID" ? "KYS_Cap_AddObjectIdentifier"
                                                                                     : "KYS_Cap_RemoveObjectIdentifier")));
    }
  });
  // The position arrives in the coordinates of the table's viewport, so it is the viewport that
  // maps it to the screen.
  connect(sgHints, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popUpMenuHintSG->popup(sgHints->viewport()->mapToGlobal(at)); });
  connect(sgHints, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { UpdateButtons(); });
  // A double click obeys the Modify button, so it does nothing on a row that button is disabled
  // for.
  connect(sgHints, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
    if (btnModify->isEnabled()) DoModify();
  });

  // The dialog is built anew for each question, so it offers the fields of the link class in force
  // at that moment. The item is written only on OK; a cancel answers false and leaves it
  // untouched.
  AskItem = [this](THintObject& item) {
    TfrmHintOptions dialog(this, editor_.LinkClass());
    dialog.SetValues(item);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.GetValues(item);
    return true;
  };
  Inform = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text, QMessageBox::Ok); };
  // Starts in the state without a list, with the grid hidden, until a caller supplies one.
  ShowList(nullptr, nullptr, {});
}

void TfrmHintPositionsSingle::ShowList(const TKyObjectClass* displayClass, THintObjectList* list,
                                       const QString& captionSuffix) {
  // The editor gets the list before the null test, so that passing null also detaches it from the
  // list shown before.
  editor_.SetList(list, LinkClassOf(displayClass));
  gbHints->setVisible(list != nullptr);
  sgHints->setVisible(list != nullptr);
  if (!list) {
    sgHints->setRowCount(0);
    return;
  }
  gbHints->setTitle((displayClass ? QString::fromStdU16String(displayClass->objectNamePretty()) : QString()) +
                    captionSuffix);
  FillGrid();
  SelectRow(editor_.FirstItemRow());
}

// Rebuilds every cell from the editor. The table owns the cells and deletes the one that setItem
// replaces. Row must give at least two texts, one for each column.
void TfrmHintPositionsSingle::FillGrid() {
  const int rows = editor_.RowCount();
  sgHints->setRowCount(rows);
  for (int row = 0; row < rows; ++row) {
    const std::vector<std::string> cells = editor_.Row(row);
    for (int column = 0; column < 2; ++column) {
      auto* cell = new QTableWidgetItem(Utf8(cells[static_cast<std::size_t>(column)]));
      // Row 0 is the heading line of the grid's own content, since the table's real headers are
      // hidden.
      if (row == 0) {
        QFont bold = cell->font();
        bold.setBold(true);
        cell->setFont(bold);
      }
      sgHints->setItem(row, column, cell);
    }
  }
  SizeColumns();
  UpdateButtons();
}

// Fits the first column to its widest text plus 10 pixels: a widest text of 120 pixels gives a
// column of 130. The last column stretches over what remains.
void TfrmHintPositionsSingle::SizeColumns() {
  const QFontMetrics metrics(sgHints->font());
  int widest = 0;
  for (int row = 0; row < sgHints->rowCount(); ++row)
    if (const QTableWidgetItem* cell = sgHints->item(row, 0))
      widest = std::max(widest, metrics.horizontalAdvance(cell->text()));
  sgHints->setColumnWidth(0, widest + 10);
}

void TfrmHintPositionsSingle::resizeEvent(QResizeEvent* event) {
  TRootDialogNonKyForm::resizeEvent(event);
  SizeColumns();
}

// This is a grid row, not an index into the list; ItemOfRow converts it. It is -1 while no cell is
// current.
int TfrmHintPositionsSingle::SelectedRow() const { return sgHints->currentRow(); }

// A row outside the grid leaves the selection as it is. The buttons are updated explicitly because
// currentCellChanged is not sent when the row is already current, although the content under it
// may have changed.
void TfrmHintPositionsSingle::SelectRow(int row) {
  if (row >= 0 && row < sgHints->rowCount()) sgHints->setCurrentCell(row, 0);
  UpdateButtons();
}

// Add and the identifier switch need only a list, while the other commands depend on the selected
// row.
void TfrmHintPositionsSingle::UpdateButtons() {
  const THintPositionsEditor::TCommands c = editor_.CommandsFor(SelectedRow());
  btnAdd->setEnabled(editor_.List() != nullptr);
  btnToggleID->setEnabled(editor_.List() != nullptr);
  btnModify->setEnabled(c.Modify);
  btnRemove->setEnabled(c.Remove);
  btnUp->setEnabled(c.Up);
  btnDown->setEnabled(c.Down);
  // The editor's "Add ID" serves here as a key for choosing the caption to look up, so it must
  // stay in step with the editor's text.
  btnToggleID->setText(Bmc(c.ToggleCaption == "Add ID" ? "KYS_BMC_AddID" : "KYS_BMC_RemoveID"));
}

// The new item starts without a field, so accepting the dialog with none chosen adds nothing. When
// the editor answers no row, the list already has the field; the user is told and the grid stays
// as it was.
void TfrmHintPositionsSingle::DoAdd() {
  if (!editor_.List() || !AskItem) return;
  THintObject item{0, 0, 8, 2, true, {}};
  if (!AskItem(item) || item.FieldType == 0) return;
  const std::optional<int> row = editor_.Add(item);
  if (!row) {
    if (Inform)
      Inform(QString::fromStdU16String(
          GetMsgText("HintPosSingle", "KYS_Msg_KYScapFieldIncludedAsPartThisfieldisincludedaspart")));
    return;
  }
  FillGrid();
  SelectRow(*row);
}

void TfrmHintPositionsSingle::DoModify() {
  const int index = editor_.ItemOfRow(SelectedRow());
  if (index < 0 || !AskItem) return;
  // The dialog starts from the item's text form.
  THintObject item;
  // Works on a copy made through the text form, so the list keeps its item if the user cancels or
  // clears the field.
  item.FromText(editor_.List()->GetItem(index)->ToText());
  if (!AskItem(item) || item.FieldType == 0) return;
  const int row = editor_.Modify(SelectedRow(), item);
  FillGrid();
  SelectRow(row);
}

// The editor answers the row to select afterwards. The old selection cannot simply be kept, since
// the rows have shifted.
void TfrmHintPositionsSingle::DoRemove() {
  const int row = editor_.Remove(SelectedRow());
  FillGrid();
  SelectRow(row);
}

// The selection follows the row the editor answers, so that repeated presses can keep moving the
// same item.
void TfrmHintPositionsSingle::DoUp() {
  const int row = editor_.MoveUp(SelectedRow());
  FillGrid();
  SelectRow(row);
}

void TfrmHintPositionsSingle::DoDown() {
  const int row = editor_.MoveDown(SelectedRow());
  FillGrid();
  SelectRow(row);
}

// Takes no row, because the identifier line belongs to the definition as a whole and not to one
// item.
void TfrmHintPositionsSingle::DoToggleID() {
  const int row = editor_.ToggleIdentifier();
  FillGrid();
  SelectRow(row);
}

// ---- Positions of a kind of display object ----

TfrmHintPositions::TfrmHintPositions(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle(Bmc("KYS_Cap_PositionsForDisplayingHints"));
  auto* layout = new QHBoxLayout(this);
  panNoHints = new QLabel(Bmc("KYS_BMC_NoHintsForThisKind"), this);
  layout->addWidget(panNoHints);
  panPrimary = new QWidget(this);
  panSecondary = new QWidget(this);
  for (QWidget* panel : {panPrimary, panSecondary}) {
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* single = new TfrmHintPositionsSingle(panel);
    // A dialog is a window of its own by default. Plain widget flags let it sit inside the panel,
    // and because setting the flags hides the widget, show() has to follow.
    single->setWindowFlags(Qt::Widget);
    inner->addWidget(single);
    single->show();
    layout->addWidget(panel, 1);
    (panel == panPrimary ? Primary : Secondary) = single;
  }
  // Needs both inner forms to exist, as ShowFor uses Primary and Secondary without testing them.
  ShowFor(nullptr, nullptr, nullptr);
}

// Chooses between the notice, one grid and two grids. The pie list is shown only when it is given
// and the class has pie hints.
void TfrmHintPositions::ShowFor(const TKyObjectClass* displayClass, THintObjectList* primary,
                                THintObjectList* pie) {
  const std::string name = displayClass ? displayClass->ClassName() : std::string();
  if (!primary || !HintPositionsEditable(name)) {
    panNoHints->show();
    panPrimary->hide();
    panSecondary->hide();
    // Hiding the panels is not enough: the inner editors would still point at the lists of the
    // class shown before.
    Primary->ShowList(nullptr, nullptr, {});
    Secondary->ShowList(nullptr, nullptr, {});
    return;
  }
  panNoHints->hide();
  panPrimary->show();
  Primary->ShowList(displayClass, primary, Bmc("KYS_Cap_Hints"));
  if (pie && HintPositionsHavePie(name)) {
    panSecondary->show();
    Secondary->ShowList(displayClass, pie, Bmc("KYS_Cap_PieHints"));
  } else {
    panSecondary->hide();
    // Detaches the second editor from an earlier pie list while its panel is hidden.
    Secondary->ShowList(nullptr, nullptr, {});
  }
}

}  // namespace ky
