/*
 * Lets the user reorder a list's formatting sets by priority and edit the value table behind one
 * looked-up property. In the priority dialog the buttons, the drag marker and the drop share one
 * rule: only an unbroken run of selected rows can move. Each move builds an order vector that
 * Reorder applies to the row texts, so the list itself stays untouched until ApplyOrder matches it
 * to the rows by name. The lookup form works on a map that it is handed and edits in place;
 * ShowMap points it at another map or object type. Its two grids serve colour maps and integer
 * maps, and RefreshGrid shows the one that fits.
 */
#include "grids/forms/DynamicFormatPriorityDialog.h"

#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "grids/forms/ColorPointGrids.h"
#include "grids/forms/KyStringGridView.h"
#include "foundation/CaptionLookup.h"
#include "objects/KyObject.h"
#include "oneline/DynamicFormatting.h"
#include "ui/forms/FieldChooser.h"

namespace ky {

namespace {

QString DynamicFormatPriorityDialogBmc(const char* key) { return QString::fromStdU16String(GetBmcText("ConditionalFormatForm", key)); }
QString DynamicFormatPriorityDialogUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// The names list: a drag from the list itself drops the selected block at the gap nearest
// the pointer (the item half an item height below it; past the last item, below the last).
// While dragging, a gap the block may go to is marked by a blue line two pixels wide.
class TPriorityNamesList : public QListWidget {
 public:
  explicit TPriorityNamesList(QWidget* parent) : QListWidget(parent) {}
  // Called with the gap a drag was dropped at, from 0 (above the first row) to count() (below the
  // last). The view moves nothing itself, so without this callback a drop has no effect.
  std::function<bool(int position)> Drop;
  // Whether the selected block may go to the gap.
  std::function<bool(int position)> Accepts;

  // Probing half a row lower rounds to the nearest gap. With rows 20 pixels high, y = 25 probes
  // 35, still row 1, so gap 1 above it; y = 32 probes 42, row 2, so gap 2. No item under the
  // probe, as in an empty list, gives count().
  int GapAt(const QPoint& point) const {
    const int half = count() > 0 ? sizeHintForRow(0) / 2 : 0;
    const QListWidgetItem* item = itemAt(point + QPoint(0, half));
    return item ? row(item) : count();
  }
  // Marks the gap at the point when the block may go there, else nothing; the mark.
  int MarkGapAt(const QPoint& point) {
    const int gap = GapAt(point);
    // A gap that would leave the block where it is clears the mark, so the line appears only where
    // a drop changes the order.
    SetMark(Accepts && Accepts(gap) ? gap : -1);
    return mark_;
  }
  int Mark() const { return mark_; }
  void SetMark(int mark) {
    // Drag moves arrive in quick succession; the viewport is repainted only when the mark really
    // moves.
    if (mark == mark_) return;
    mark_ = mark;
    viewport()->update();
  }

 protected:
  void dragMoveEvent(QDragMoveEvent* event) override {
    // Rows dragged from another widget have no place in this order, so they are refused here and
    // again in dropEvent.
    if (event->source() != this) {
      event->ignore();
      return;
    }
    QListWidget::dragMoveEvent(event);
    // The base class runs first for its own drag handling, such as scrolling near the edges. It
    // may also ignore the event, so the accept comes after it. A refused gap still accepts the
    // drag and merely shows no line.
    MarkGapAt(event->position().toPoint());
    event->accept();
  }
  void dragLeaveEvent(QDragLeaveEvent* event) override {
    // Without this the line would stay drawn when the drag leaves the list and ends elsewhere.
    SetMark(-1);
    QListWidget::dragLeaveEvent(event);
  }
  void dropEvent(QDropEvent* event) override {
    SetMark(-1);
    if (event->source() != this) {
      event->ignore();
      return;
    }
    // The gap is worked out afresh from the drop position, not taken from the mark, so a gap that
    // was never marked also reaches Drop, which has to refuse it itself.
    if (Drop) Drop(GapAt(event->position().toPoint()));
    // The list is reordered by the rule, not by the view.
    event->setDropAction(Qt::IgnoreAction);
    // Had the action stayed a move, the view that started the drag would delete the selected rows
    // once the drag ended, taking out names that had just been reordered.
    event->accept();
  }
  void paintEvent(QPaintEvent* event) override {
    QListWidget::paintEvent(event);
    if (mark_ < 0 || count() == 0) return;
    // Along the top of the item at the gap, or the bottom of the last item.
    const QRect rect = visualItemRect(item(std::min(mark_, count() - 1)));
    // The pen is two pixels wide and centred on y, so the extra pixel below the top keeps the line
    // whole at gap 0. A mark equal to count() has no item of its own and uses the lower edge of
    // the last one.
    const int y = mark_ < count() ? rect.top() + 1 : rect.bottom();
    QPainter painter(viewport());
    painter.setPen(QPen(QColor(0, 0, 255), 2));
    painter.drawLine(0, y, viewport()->width(), y);
  }

 private:
  // The marked gap, 0 to count(), or -1 for none.
  int mark_ = -1;
};

}  // namespace

// ---- Selection rules ----

bool DFSelectionIsBlock(const std::vector<bool>& selected, int& first, int& last) {
  // Finds the first run of selected rows, then looks for another selected row after it. Flags 0 1
  // 1 0 give first = 1, last = 2 and true; 1 0 1 gives false. With nothing selected first and last
  // are left unchanged, and with a broken selection they describe the first run only, so callers
  // use them only after true.
  const auto begin = std::find(selected.begin(), selected.end(), true);
  if (begin == selected.end()) return false;
  const auto end = std::find(begin, selected.end(), false);
  first = static_cast<int>(begin - selected.begin());
  last = static_cast<int>(end - selected.begin()) - 1;
  return std::find(end, selected.end(), true) == selected.end();
}

// Moves the selected block to a gap counted in the order before the move. On false the order is
// unchanged.
bool DFDropBlock(std::vector<int>& order, const std::vector<bool>& selected, int position) {
  int first = 0;
  int last = 0;
  if (selected.size() != order.size() || !DFSelectionIsBlock(selected, first, last)) return false;
  const int count = static_cast<int>(order.size());
  // The gaps from first to last + 1 touch or lie inside the block, so dropping there would change
  // nothing. For rows 1 and 2 these are gaps 1, 2 and 3.
  if (position < 0 || position > count || (position >= first && position <= last + 1)) return false;
  std::vector<int> block(order.begin() + first, order.begin() + last + 1);
  order.erase(order.begin() + first, order.begin() + last + 1);
  // Past the block the gap moved up by the block's length.
  const int at = position < first ? position : position - static_cast<int>(block.size());
  // Example: order 0 1 2 3 4 with rows 1 and 2 dropped at gap 5. Erasing leaves 0 3 4, the gap
  // becomes 5 - 2 = 3, and the result is 0 3 4 1 2.
  order.insert(order.begin() + at, block.begin(), block.end());
  return true;
}

// ---- Priority dialog ----

TfrmConditionalFormatPriority::TfrmConditionalFormatPriority(QWidget* owner, TConditionalDynamicFormattingList* list)
    : TRootDialogNonKyForm(owner), list_(list) {
  setWindowTitle(DynamicFormatPriorityDialogBmc("KYS_Cap_SetDynamicFormattingPriorities"));
  setProperty("helpContext", 1442);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(DynamicFormatPriorityDialogBmc("KYS_BMC_DynamicFormattingPriorityList"), this));
  auto* middle = new QHBoxLayout;
  auto* names = new TPriorityNamesList(this);
  names->Drop = [this](int position) { return DropAt(position); };
  // Tries the drop on a throwaway order through the same DFDropBlock that DropAt uses, so the line
  // and the actual drop cannot disagree about a gap.
  names->Accepts = [this](int position) {
    std::vector<int> order(static_cast<std::size_t>(lbCDFNames->count()));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    return DFDropBlock(order, Selection(), position);
  };
  // MarkDropGapAt and DropMark cast this pointer back to TPriorityNamesList without a check, so it
  // must go on holding that class.
  lbCDFNames = names;
  // Extended selection also allows rows with gaps between them, which is why every move first
  // checks for a block.
  lbCDFNames->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbCDFNames->setDragDropMode(QAbstractItemView::DragDrop);
  lbCDFNames->setDefaultDropAction(Qt::MoveAction);
  lbCDFNames->setMinimumSize(260, 220);
  middle->addWidget(lbCDFNames, 1);
  auto* moves = new QVBoxLayout;
  btnMoveUp = new QPushButton(DynamicFormatPriorityDialogBmc("KYS_BMC_MoveUp"), this);
  btnMoveDown = new QPushButton(DynamicFormatPriorityDialogBmc("KYS_BMC_MoveDown"), this);
  moves->addWidget(btnMoveUp);
  moves->addWidget(btnMoveDown);
  moves->addStretch();
  middle->addLayout(moves);
  layout->addLayout(middle, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(DynamicFormatPriorityDialogBmc("KYS_BMC_OK"), this);
  btnOK->setDefault(true);
  btnHelp = new QPushButton(DynamicFormatPriorityDialogBmc("KYS_BMC_Help"), this);
  btnCancel = new QPushButton(DynamicFormatPriorityDialogBmc("KYS_BMC_Cancel"), this);
  for (QPushButton* b : {btnOK, btnHelp, btnCancel}) buttons->addWidget(b);
  layout->addLayout(buttons);
  // OK only accepts the dialog; the new order lives in the row texts until ApplyOrder runs.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnMoveUp, &QPushButton::clicked, this, [this] { MoveUp(); });
  connect(btnMoveDown, &QPushButton::clicked, this, [this] { MoveDown(); });
  connect(lbCDFNames, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  FillNames();
}

// Row i starts as set i of the list. Without a list the rows stay empty and both move buttons are
// disabled.
void TfrmConditionalFormatPriority::FillNames() {
  lbCDFNames->clear();
  if (list_)
    for (int i = 0; i < list_->Count(); ++i) lbCDFNames->addItem(DynamicFormatPriorityDialogUtf8(list_->GetItem(i)->DFName));
  UpdateButtons();
}

std::vector<bool> TfrmConditionalFormatPriority::Selection() const {
  std::vector<bool> selected(static_cast<std::size_t>(lbCDFNames->count()));
  for (int i = 0; i < lbCDFNames->count(); ++i) selected[static_cast<std::size_t>(i)] = lbCDFNames->item(i)->isSelected();
  return selected;
}

// A block touching the top cannot go up and one touching the bottom cannot go down; an empty or
// broken selection disables both buttons.
void TfrmConditionalFormatPriority::UpdateButtons() {
  const std::vector<bool> selected = Selection();
  int first = 0;
  int last = 0;
  const bool block = DFSelectionIsBlock(selected, first, last);
  btnMoveUp->setEnabled(block && first > 0);
  btnMoveDown->setEnabled(block && last < lbCDFNames->count() - 1);
}

// Here order[i] is the old row whose name goes to row i, so it needs one entry per row with no row
// repeated. The items stay in place and only their texts travel; the selection is set anew on
// first to last so that it follows the moved block.
void TfrmConditionalFormatPriority::Reorder(const std::vector<int>& order, int first, int last) {
  QStringList texts;
  // All texts are copied first, since the loop below overwrites rows whose old names are still
  // needed further down.
  for (int i = 0; i < lbCDFNames->count(); ++i) texts << lbCDFNames->item(i)->text();
  // Each setSelected could otherwise signal a selection change and run UpdateButtons on a
  // half-moved selection; it is called once at the end instead.
  const QSignalBlocker blocker(lbCDFNames);
  for (int i = 0; i < lbCDFNames->count(); ++i) {
    QListWidgetItem* item = lbCDFNames->item(i);
    item->setText(texts[order[static_cast<std::size_t>(i)]]);
    item->setSelected(i >= first && i <= last);
  }
  // NoUpdate moves the current row, and with it the keyboard focus, without disturbing the
  // selection just set.
  lbCDFNames->setCurrentRow(first, QItemSelectionModel::NoUpdate);
  UpdateButtons();
}

void TfrmConditionalFormatPriority::MoveUp() {
  int first = 0;
  int last = 0;
  if (!DFSelectionIsBlock(Selection(), first, last) || first == 0) return;
  std::vector<int> order(static_cast<std::size_t>(lbCDFNames->count()));
  for (int i = 0; i < lbCDFNames->count(); ++i) order[static_cast<std::size_t>(i)] = i;
  // Moves the row above the block to just below it. With rows 2 and 3 of five selected, 1 2 3
  // becomes 2 3 1 and the whole order 0 2 3 1 4.
  std::rotate(order.begin() + first - 1, order.begin() + first, order.begin() + last + 1);
  Reorder(order, first - 1, last - 1);
}

void TfrmConditionalFormatPriority::MoveDown() {
  int first = 0;
  int last = 0;
  if (!DFSelectionIsBlock(Selection(), first, last) || last >= lbCDFNames->count() - 1) return;
  std::vector<int> order(static_cast<std::size_t>(lbCDFNames->count()));
  for (int i = 0; i < lbCDFNames->count(); ++i) order[static_cast<std::size_t>(i)] = i;
  // The mirror of MoveUp: the row below the block goes above it. With rows 1 and 2 of five
  // selected, 1 2 3 becomes 3 1 2 and the order 0 3 1 2 4.
  std::rotate(order.begin() + first, order.begin() + last + 1, order.begin() + last + 2);
  Reorder(order, first + 1, last + 1);
}

int TfrmConditionalFormatPriority::MarkDropGapAt(const QPoint& point) {
  return static_cast<TPriorityNamesList*>(lbCDFNames)->MarkGapAt(point);
}

int TfrmConditionalFormatPriority::DropMark() const {
  return static_cast<const TPriorityNamesList*>(lbCDFNames)->Mark();
}

bool TfrmConditionalFormatPriority::DropAt(int position) {
  const std::vector<bool> selected = Selection();
  int first = 0;
  int last = 0;
  if (!DFSelectionIsBlock(selected, first, last)) return false;
  std::vector<int> order(selected.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  if (!DFDropBlock(order, selected, position)) return false;
  const int length = last - first + 1;
  // The block's first row after the move, by the same shift as in DFDropBlock; Reorder needs it to
  // select the block in its new place. Rows 1 and 2 dropped at gap 5 end up as rows 3 and 4.
  const int start = position < first ? position : position - length;
  Reorder(order, start, start + length - 1);
  return true;
}

// Brings the list into the order of the rows by exchanges, settling place i on each pass. For a
// list A B C and rows C A B, the first pass swaps places 2 and 0 (C B A), the second 2 and 1 (C A
// B), and the third finds B already in place. Names are the only link to the sets, as Reorder
// moves nothing but text; a name not found is skipped.
void TfrmConditionalFormatPriority::ApplyOrder() {
  if (!list_) return;
  for (int i = 0; i < lbCDFNames->count() && i < list_->Count(); ++i) {
    int index = -1;
    if (!list_->FindByName(lbCDFNames->item(i)->text().trimmed().toStdString(), index)) continue;
    if (index != i) list_->Exchange(index, i);
  }
}

// ---- Lookup form ----

TConditionalDynamicFormatLookUpForm::~TConditionalDynamicFormatLookUpForm() {
  // The views go before the grids they show.
  delete ColorView;
  // As child widgets the views would otherwise be deleted by the base class destructor, which runs
  // after the grid members are gone.
  delete NumberView;
}

// The map is kept by address and edited in place, so it has to outlive the form's use of it or be
// replaced through ShowMap. It may be null, and so may the object type, which leaves the field
// list empty and Find disabled.
TConditionalDynamicFormatLookUpForm::TConditionalDynamicFormatLookUpForm(QWidget* owner, const TKyObjectClass* objectType,
                                                                         const IKyObjectDataModel* model, TDFValueMap* map,
                                                                         const QString& caption)
    : TRootDialogNonKyForm(owner), objectType_(objectType), model_(model), map_(map) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(DynamicFormatPriorityDialogBmc("KYS_BMC_LookupField"), this));
  comboFieldTypes = new QComboBox(this);
  comboFieldTypes->setMinimumWidth(220);
  comboFieldTypes->setEditable(true);
  // Text typed into the box stays in the edit part and is not added as an item; LookupField reads
  // that text.
  comboFieldTypes->setInsertPolicy(QComboBox::NoInsert);
  top->addWidget(comboFieldTypes, 1);
  btnFind = new QPushButton(DynamicFormatPriorityDialogBmc("KYS_BMC_Find"), this);
  top->addWidget(btnFind);
  layout->addLayout(top);
  cbUseDiscrete = new QCheckBox(DynamicFormatPriorityDialogBmc("KYS_BMC_UseDiscreteValues"), this);
  layout->addWidget(cbUseDiscrete);
  colorGrid_ = std::make_unique<TValueColorPointStringGrid>(75);
  colorGrid_->AfterConstruction();
  ColorView = new TKyStringGridView(*colorGrid_, this);
  ColorView->setMinimumHeight(140);
  layout->addWidget(ColorView, 1);
  numberGrid_ = std::make_unique<TIntegerValuePointStringGrid>(75, nullptr);
  numberGrid_->AfterConstruction();
  NumberView = new TKyStringGridView(*numberGrid_, this);
  NumberView->setMinimumHeight(140);
  layout->addWidget(NumberView, 1);
  connect(cbUseDiscrete, &QCheckBox::toggled, this, [this](bool on) {
    if (map_) map_->SetUseDiscrete(on);
  });
  connect(btnFind, &QPushButton::clicked, this, [this] {
    if (!objectType_) return;
    std::string text;
    if (!ChooseFieldVariableName(*objectType_, KyAllFieldKinds, this, model_, false, text)) return;
    const int index = comboFieldTypes->findText(DynamicFormatPriorityDialogUtf8(text));
    // A field chosen there but not listed in the box leaves the current choice as it was.
    if (index >= 0) comboFieldTypes->setCurrentIndex(index);
  });
  FillFields();
  RefreshGrid();
}

void TConditionalDynamicFormatLookUpForm::FillFields() {
  comboFieldTypes->clear();
  if (objectType_)
    for (const std::u16string& caption : KyFillFieldComboBox(*objectType_, false, model_))
      comboFieldTypes->addItem(QString::fromStdU16String(caption));
  // Adding the first item to an empty combo box selects it, which would look like a chosen field;
  // -1 shows none.
  comboFieldTypes->setCurrentIndex(-1);
  btnFind->setEnabled(objectType_ != nullptr);
}

void TConditionalDynamicFormatLookUpForm::ShowMap(TDFValueMap* map, const TKyObjectClass* objectType) {
  map_ = map;
  // Refilling clears the chosen field, so it is done only when the type changes; another map for
  // the same type keeps the field shown.
  if (objectType != objectType_) {
    objectType_ = objectType;
    FillFields();
  }
  btnFind->setEnabled(objectType_ != nullptr);
  // Showing a map is not an edit: without the blocker the toggled handler would call
  // SetUseDiscrete on the map just being shown.
  const QSignalBlocker blocker(cbUseDiscrete);
  cbUseDiscrete->setChecked(map_ && map_->GetUseDiscrete());
  RefreshGrid();
}

// Shows a stored field by turning its address into the caption the box lists. Without an object
// type, with field type 0, or when the caption is not listed, no field is selected.
void TConditionalDynamicFormatLookUpForm::SelectField(const TKyFieldAddress& field) {
  if (!objectType_ || field.FieldType == 0) {
    comboFieldTypes->setCurrentIndex(-1);
    return;
  }
  int highest = 0;
  const std::u16string caption = objectType_->SGGetFieldAvail(field.FieldType, field.Location, highest, model_);
  comboFieldTypes->setCurrentIndex(comboFieldTypes->findText(QString::fromStdU16String(caption)));
}

TKyFieldAddress TConditionalDynamicFormatLookUpForm::LookupField() const {
  if (!objectType_) return {};
  // Uses the text rather than the item index, so a field typed by hand counts as well as one
  // picked from the list.
  const std::u16string text = comboFieldTypes->currentText().toStdU16String();
  const int type = KyFieldTypeOfComboText(*objectType_, text, model_);
  const int location = type == -999 ? -999 : KyLocationOfComboText(*objectType_, text, model_);
  return TKyFieldAddress{static_cast<std::uint16_t>(type), location};
}

// The map's class decides which grid is used. The grid that does not fit is handed null, so it
// does not hold on to a map shown earlier. A null map fails both casts, and the colour view is
// then shown.
void TConditionalDynamicFormatLookUpForm::RefreshGrid() {
  auto* colors = dynamic_cast<TDFValueColorMap*>(map_);
  auto* numbers = dynamic_cast<TDFIntegerValueMap*>(map_);
  colorGrid_->SetMap(colors);
  numberGrid_->SetMap(numbers);
  ColorView->setVisible(numbers == nullptr);
  NumberView->setVisible(numbers != nullptr);
}

}  // namespace ky
