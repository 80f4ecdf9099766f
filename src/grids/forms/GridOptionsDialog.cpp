/*
 * Runs the window in which a grid's columns and display settings are edited. The constructor
 * builds the widgets, adapts them to the mode passed as type, connects the handlers and then fills
 * them from the grid. Column edits go through editor_, after which LoadFromGrid rebuilds the list,
 * the greyed tree nodes and the boxes from the grid's layout. While widgets are filled by code,
 * loading_ is true, so that handlers guarded by it do not write the shown values back. Dragging,
 * the Delete key and the buttons share DropAt and btnRemoveClick. Entry numbers in the list are
 * grid columns less editor_.Offset().
 */
#include "grids/forms/GridOptionsDialog.h"

#include <QApplication>
#include <QDropEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyDataModelStringGrid.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "grids/stringgrid/KyStringGridDraw.h"
#include "grids/forms/KyStringGridView.h"
#include "options/CaseInfoOptions.h"
#include "ui/MessageSink.h"
#include "ui/forms/FieldChooser.h"

namespace ky {

namespace {

// Process-wide choices of the window, kept while the program runs.
bool ShowColumnHeaders = false;
// The static is built on first use and lives until the program ends, so the field tree's delegate
// can hold its address from one window to the next.
TKyFieldTreeDisplayChoices& TreeChoices() {
  static TKyFieldTreeDisplayChoices choices;
  return choices;
}

// The lowest byte is red, the next green and the third blue: 0x00C08040 becomes red 0x40, green
// 0x80 and blue 0xC0. Higher bits are dropped.
QColor GridOptionsDialogColour(TKyColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Item data set by LoadFromGrid and read by TShownFieldDelegate: the tag's text here, and below it
// the fill to use while the entry is selected.
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int kSelectedBackgroundRole = Qt::UserRole + 2;

// An entry of the shown fields: its text 4 pixels in, then its key tag in red at 0.8 of the
// font height; a selected key or required field keeps a tint of its colour.
class TShownFieldDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Draws the whole entry itself instead of calling the base class, so the fill, caption and tag
  // shown are just those painted here. The painter is shared with the other entries, hence the
  // save and restore around the changes of font and pen.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QVariant selectedBackground = index.data(kSelectedBackgroundRole);
    const QVariant background = index.data(Qt::BackgroundRole);
    QColor fill = option.palette.color(QPalette::Base);
    QColor text = option.palette.color(QPalette::Text);
    if (selected) {
      // An entry without a selected background of its own, such as an ordinary field, falls back
      // to the palette's highlight colour.
      fill = selectedBackground.isValid() ? selectedBackground.value<QColor>() : option.palette.color(QPalette::Highlight);
      text = option.palette.color(QPalette::HighlightedText);
    } else if (background.isValid()) {
      fill = background.value<QBrush>().color();
    }
    painter->fillRect(option.rect, fill);
    const QRect area = option.rect.adjusted(4, 0, 0, 0);
    const QString caption = index.data(Qt::DisplayRole).toString();
    painter->setFont(option.font);
    painter->setPen(text);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, caption);
    const QString tag = index.data(kTagRole).toString();
    if (!tag.isEmpty()) {
      // The tag starts where the caption and one space end, so the width is measured in the
      // full-size font the caption was drawn with, not in the smaller one.
      const int x = area.left() + QFontMetrics(option.font).horizontalAdvance(caption + QStringLiteral(" "));
      QFont small = option.font;
      // A 10 point font gives an 8 point tag. pointSizeF is -1 for a font sized in pixels, and the
      // lower bound of 1.0 keeps the argument positive, as setPointSizeF requires.
      small.setPointSizeF(std::max(option.font.pointSizeF(), 1.0) * 0.8);
      painter->setFont(small);
      painter->setPen(Qt::red);
      // When the caption already reaches past the right edge, the width would be negative; it is
      // held at 0.
      painter->drawText(QRect(x, area.top(), std::max(area.right() - x, 0), area.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, tag);
    }
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString tag = index.data(kTagRole).toString();
    // The base class knows only the caption, so the tag's width is added, measured at full size
    // although it is painted smaller, plus the 4 pixels of the left indent.
    if (!tag.isEmpty()) size.rwidth() += QFontMetrics(option.font).horizontalAdvance(QStringLiteral(" ") + tag) + 4;
    return size;
  }
};

// Every open grid window shows the grid options anew.
void RefreshAllGridViews() {
  // Goes over all widgets of the application and picks the grid views by their dynamic type, so
  // grids in other windows follow a changed default too.
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* view = dynamic_cast<TKyStringGridView*>(widget)) {
      view->Grid().ApplyLayout(true);
      view->Grid().RefreshDisplay();
    }
}

// The name becomes the object name, by which the box can be found. The range also limits setValue:
// a value outside it is silently moved to the nearer end.
QSpinBox* Spin(QWidget* parent, const char* name, int low, int high) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(low, high);
  return box;
}

}  // namespace

// The order matters: the widgets exist first, the process-wide choices are set while no handler is
// connected, the mode then hides or removes parts, and only after the handlers are connected does
// LoadFromGrid fill the window under loading_. The grid is held by reference and must outlive the
// window.
TKyStringGridOptions::TKyStringGridOptions(QWidget* owner, int type, TKyStringGrid& grid)
    : TRootDialogNonKyForm(owner), grid_(grid), editor_(grid), type_(type) {
  setObjectName(QStringLiteral("KyStringGridOptions"));
  setWindowTitle(tr("Display/Column Options"));
  auto* main = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  main->addWidget(PageControl1, 1);

  // ---- Column Options ----
  auto* columns = new QWidget(PageControl1);
  auto* columnsLayout = new QHBoxLayout(columns);
  auto* available = new QGroupBox(tr("Available Fields"), columns);
  auto* availableLayout = new QVBoxLayout(available);
  TreeViewAvailFields = new QTreeWidget(available);
  TreeViewAvailFields->setObjectName(QStringLiteral("TreeViewAvailFields"));
  TreeViewAvailFields->setHeaderHidden(true);
  TreeViewAvailFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The delegate is given the address of the process-wide choices, so a changed choice needs only
  // a repaint of the tree and no new delegate.
  TreeViewAvailFields->setItemDelegate(new TKyFieldNodeDelegate(TreeViewAvailFields, &TreeChoices()));
  TreeViewAvailFields->setDragDropMode(type == 2 ? QAbstractItemView::NoDragDrop : QAbstractItemView::DragDrop);
  btnFind = new QPushButton(tr("Find Field..."), available);
  availableLayout->addWidget(btnFind);
  availableLayout->addWidget(TreeViewAvailFields, 1);
  TntTreeView4 = KyNewFieldTreeLegend(available);
  availableLayout->addWidget(TntTreeView4);
  cbShowVariableNames = new QCheckBox(tr("Show Variable Names"), available);
  tntBtnCollapseAll = new QPushButton(tr("Collapse"), available);
  tntBtnExpandAll = new QPushButton(tr("Expand"), available);
  auto* treeOptions = new QHBoxLayout;
  treeOptions->addWidget(cbShowVariableNames);
  treeOptions->addStretch();
  treeOptions->addWidget(tntBtnCollapseAll);
  treeOptions->addWidget(tntBtnExpandAll);
  availableLayout->addLayout(treeOptions);
  tntlabKeyFields = new QLabel(tr("Key Fields"), available);
  tntlabRequiredFields = new QLabel(tr("Required Fields"), available);
  cbHighlightKeys = new QCheckBox(tr("Highlight"), available);
  auto* keys = new QHBoxLayout;
  for (QLabel* label : {tntlabKeyFields, tntlabRequiredFields}) {
    label->setAutoFillBackground(true);
    label->setMargin(2);
    keys->addWidget(label);
  }
  keys->addWidget(cbHighlightKeys);
  keys->addStretch();
  availableLayout->addLayout(keys);
  columnsLayout->addWidget(available, 1);

  auto* middle = new QVBoxLayout;
  btnAdd = new QPushButton(tr("Add ->"), columns);
  btnRemove = new QPushButton(tr("<- Remove"), columns);
  btnMoveUp = new QPushButton(tr("Move Up"), columns);
  btnMoveDown = new QPushButton(tr("Move Down"), columns);
  panFrozenColumns = new QWidget(columns);
  panFrozenColumns->setObjectName(QStringLiteral("panFrozenColumns"));
  auto* frozen = new QVBoxLayout(panFrozenColumns);
  frozen->setContentsMargins(0, 0, 0, 0);
  // A provisional range. LoadFromGrid narrows it to the columns the grid really has.
  spFrozenColumns = Spin(panFrozenColumns, "spFrozenColumns", 0, 2000);
  frozen->addWidget(new QLabel(tr("Frozen\nColumns"), panFrozenColumns));
  frozen->addWidget(spFrozenColumns);
  // With a fixed column set (type 2) there are no column buttons: the frozen columns stand at
  // the top.
  if (type == 2) middle->addWidget(panFrozenColumns);
  middle->addStretch();
  for (QPushButton* b : {btnAdd, btnRemove, btnMoveUp, btnMoveDown}) middle->addWidget(b);
  if (type != 2) {
    middle->addSpacing(12);
    middle->addWidget(panFrozenColumns);
  }
  middle->addStretch();
  columnsLayout->addLayout(middle);

  auto* shown = new QGroupBox(tr("Show these fields in this order"), columns);
  auto* shownLayout = new QVBoxLayout(shown);
  lisShowFields = new QListWidget(shown);
  lisShowFields->setObjectName(QStringLiteral("lisShowFields"));
  lisShowFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lisShowFields->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  lisShowFields->setItemDelegate(new TShownFieldDelegate(lisShowFields));
  // A fixed column set (type 2) neither drags nor takes drops (the mode sets both).
  lisShowFields->setDragDropMode(type == 2 ? QAbstractItemView::NoDragDrop : QAbstractItemView::DragDrop);
  shownLayout->addWidget(lisShowFields, 1);
  auto* values = new QGridLayout;
  // These three boxes show the selected entries' values and also supply the values for fields
  // added by DropAt.
  ROD = Spin(shown, "ROD", 0, 32);
  Digits = Spin(shown, "Digits", 0, 255);
  ColumnWidth = Spin(shown, "ColumnWidth", 1, 5000);
  values->addWidget(new QLabel(tr("Dec Places"), shown), 0, 0);
  values->addWidget(ROD, 1, 0);
  values->addWidget(new QLabel(tr("Total Digits"), shown), 0, 1);
  values->addWidget(Digits, 1, 1);
  values->addWidget(new QLabel(tr("Col Width"), shown), 0, 2);
  values->addWidget(ColumnWidth, 1, 2);
  shownLayout->addLayout(values);
  btnColumnContour = new QPushButton(tr("Contour Column"), shown);
  shownLayout->addWidget(btnColumnContour, 0, Qt::AlignLeft);
  cbShowColumnHeader = new QCheckBox(tr("Show Column Headers"), shown);
  cbRemoveTrailingZerosAfterDecimal = new QCheckBox(tr("Remove trailing zeros after decimal point"), shown);
  shownLayout->addWidget(cbShowColumnHeader);
  shownLayout->addWidget(cbRemoveTrailingZerosAfterDecimal);
  columnsLayout->addWidget(shown, 1);
  PageControl1->addTab(columns, tr("Column Options"));

  // ---- Display Options ----
  auto* display = new QWidget(PageControl1);
  auto* displayLayout = new QVBoxLayout(display);
  AutoSizeAllCols = new QPushButton(tr("Auto Size all Column Widths"), display);
  displayLayout->addWidget(AutoSizeAllCols);
  auto* font = new QGroupBox(tr("Custom Font and Row Height"), display);
  auto* fontLayout = new QGridLayout(font);
  CustomFont = new QCheckBox(tr("Use Custom Font/Row Height"), font);
  RowHeight = Spin(font, "RowHeight", 2, 1024);
  SetAsDefault = new QPushButton(tr("Set as Default"), font);
  FontCustom = new QPushButton(tr("Change Custom Font"), font);
  fontLayout->addWidget(CustomFont, 0, 0, 1, 2);
  fontLayout->addWidget(new QLabel(tr("Row Height"), font), 1, 0);
  fontLayout->addWidget(RowHeight, 1, 1);
  fontLayout->addWidget(SetAsDefault, 2, 0);
  fontLayout->addWidget(FontCustom, 2, 1);
  displayLayout->addWidget(font);
  auto* zoom = new QHBoxLayout;
  cbZoomLevel = new QComboBox(display);
  cbZoomLevel->setObjectName(QStringLiteral("cbZoomLevel"));
  // Being editable gives the combo box a line edit, so a zoom that is not in the list can be
  // typed. ApplyZoomText reads the text from either source.
  cbZoomLevel->setEditable(true);
  cbZoomLevel->addItems({QStringLiteral("200%"), QStringLiteral("100%"), QStringLiteral("75%"),
                         QStringLiteral("50%"), QStringLiteral("25%")});
  zoom->addWidget(new QLabel(tr("Zoom"), display));
  zoom->addWidget(cbZoomLevel, 1);
  displayLayout->addLayout(zoom);
  auto* note = new QLabel(tr("Note:  These values are not changed when resetting to the default values."), display);
  note->setWordWrap(true);
  displayLayout->addWidget(note);
  btnAdvancedFilter = new QPushButton(tr("Advanced Filter ..."), display);
  UseDisplayFilters = new QCheckBox(tr("Use Area/Zone Filters"), display);
  displayLayout->addWidget(btnAdvancedFilter);
  displayLayout->addWidget(UseDisplayFilters);
  displayLayout->addStretch();
  PageControl1->addTab(display, tr("Display Options"));

  // ---- Defaults and buttons ----
  DefaultBox = new QGroupBox(this);
  auto* defaults = new QHBoxLayout(DefaultBox);
  ResetToDefault = new QPushButton(tr("Reset to Factory Defaults"), DefaultBox);
  NonDefault = new QCheckBox(tr("Non Default Values"), DefaultBox);
  // Only an indicator: LoadFromGrid sets it from the layout's Customized state and the user cannot
  // change it.
  NonDefault->setEnabled(false);
  SaveSGCustomSettings = new QPushButton(tr("Save Custom Settings"), DefaultBox);
  defaults->addWidget(ResetToDefault);
  defaults->addWidget(NonDefault);
  defaults->addWidget(SaveSGCustomSettings);
  main->addWidget(DefaultBox);
  // The program links the box's Help button to the help of the window's context.
  auto* buttons = new QDialogButtonBox(this);
  OK = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
  // Save has the apply role and its handler does not call accept, so the window stays open. The
  // box's own accepted and rejected signals are not connected; each button's click is handled
  // below.
  Save = buttons->addButton(tr("Save"), QDialogButtonBox::ApplyRole);
  Cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
  Help = buttons->addButton(tr("Help"), QDialogButtonBox::HelpRole);
  setProperty("helpContext", grid.FindDialogHelpContext());
  main->addWidget(buttons);
  OK->setDefault(true);

  // The field tree of the record class.
  if (const TKyObjectClass* cls = grid.GetRecordClass())
    BuildFieldTree(nodes_, TreeViewAvailFields, *cls, KyAllFieldKinds, grid.GetDataModel());
  // The defaults box is offered only for grids of the generic data model kind. Type 2 hides it
  // again further down, so this line has to come first.
  DefaultBox->setVisible(dynamic_cast<TKyGenericDataModelStringGrid*>(&grid) != nullptr);
  // Custom settings can be saved only for a layout that exists and has a name.
  SaveSGCustomSettings->setEnabled(grid.Layout() && !grid.Layout()->Name().empty());
  btnAdvancedFilter->setEnabled(grid.UsesDisplayFilter());
  // The three boxes are set before their handlers are connected. Otherwise each change would call
  // the handler in a window that is not yet filled.
  cbShowColumnHeader->setChecked(ShowColumnHeaders);
  cbHighlightKeys->setChecked(TreeChoices().HighlightKeyFields);
  cbShowVariableNames->setChecked(TreeChoices().ShowVariableNames);
  ShowHighlight();

  if (type == 1) {
    // removeTab takes the page out of the tabs but does not delete it. The list, tree and spin
    // boxes therefore stay valid, and LoadFromGrid can fill them in this mode too.
    PageControl1->removeTab(0);
    SetAsDefault->setEnabled(false);
    AutoSizeAllCols->hide();
  } else if (type == 2) {
    // Hiding the whole group of available fields takes the tree and its buttons along. The casts
    // give the list's elements one common type.
    for (QWidget* w : {static_cast<QWidget*>(btnAdd), static_cast<QWidget*>(btnRemove),
                       static_cast<QWidget*>(btnMoveUp), static_cast<QWidget*>(btnMoveDown),
                       static_cast<QWidget*>(available), static_cast<QWidget*>(DefaultBox)})
      w->hide();
  }

  // ---- Handlers ----
  connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
  connect(tntBtnExpandAll, &QPushButton::clicked, TreeViewAvailFields, &QTreeWidget::expandAll);
  connect(tntBtnCollapseAll, &QPushButton::clicked, TreeViewAvailFields, &QTreeWidget::collapseAll);
  connect(btnColumnContour, &QPushButton::clicked, this, [this] { btnColumnContourClick(); });
  connect(SetAsDefault, &QPushButton::clicked, this, [this] { SetAsDefaultClick(); });
  // The choice is stored first because both calls read it: ShowHighlight colours the two labels,
  // and LoadFromGrid sets or leaves out the tags and backgrounds of the shown fields.
  connect(cbHighlightKeys, &QCheckBox::toggled, this, [this](bool on) {
    TreeChoices().HighlightKeyFields = on;
    ShowHighlight();
    LoadFromGrid();
  });
  // The names matter only when the tree is painted, so a repaint is enough and the shown fields
  // need no reload.
  connect(cbShowVariableNames, &QCheckBox::toggled, this, [this](bool on) {
    TreeChoices().ShowVariableNames = on;
    TreeViewAvailFields->viewport()->update();
  });
  // Asks for a field and returns its index in the tree, or -1 when the grid has no record class or
  // the choice is cancelled. The type and location are filled because ChooseField wants them; only
  // the index is used. btnFindClick goes through this member and treats an unset one as -1.
  SearchField = [this]() -> int {
    const TKyObjectClass* cls = grid_.GetRecordClass();
    int treeIndex = -1;
    std::uint16_t fieldType = 0;
    int location = 0;
    return cls && ChooseField(*cls, KyAllFieldKinds, this, grid_.GetDataModel(), treeIndex, false, fieldType, location)
               ? treeIndex
               : -1;
  };
  // Drops are the window's: the widgets' own moves would change the lists behind the layout.
  for (QWidget* w : {TreeViewAvailFields->viewport(), lisShowFields->viewport()}) {
    // Qt delivers mouse and drag events of an item view to its viewport, so the filter has to sit
    // there and not on the view.
    w->installEventFilter(this);
    w->setMouseTracking(true);  // the fields' hints
  }
  // Key presses, unlike mouse events, go to the list itself as the widget with the focus. This
  // second filter is what lets eventFilter see the Delete key.
  lisShowFields->installEventFilter(this);
  for (QLabel* label : {tntlabKeyFields, tntlabRequiredFields}) label->installEventFilter(this);
  // As a child of the viewport the marker lies in the same coordinates as the entries and is
  // clipped with them.
  dropMarker_ = new QFrame(lisShowFields->viewport());
  dropMarker_->hide();
  autoScroll_ = new TKyFieldListAutoScroll(*lisShowFields);
  // Called with the current drop index as the list scrolls. The marker must be placed anew because
  // the entries move beneath it, and dragFromTree_ holds the source noted by the last drag event.
  autoScroll_->Ticked = [this](int index) {
    if (index < 0) dropMarker_->hide();
    else KyShowFieldListDropMarker(*lisShowFields, *dropMarker_, index, dragFromTree_);
  };
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
  // The list is reloaded only when the editor reports a move. The reload puts the selection back
  // on the old positions, so SelectEntries afterwards sets it on the moved block.
  connect(btnMoveUp, &QPushButton::clicked, this, [this] {
    std::vector<int> selected = SelectedEntries();
    if (editor_.MoveUp(selected)) {
      LoadFromGrid();
      SelectEntries(selected.front(), static_cast<int>(selected.size()));
    }
  });
  connect(btnMoveDown, &QPushButton::clicked, this, [this] {
    std::vector<int> selected = SelectedEntries();
    if (editor_.MoveDown(selected)) {
      LoadFromGrid();
      SelectEntries(selected.front(), static_cast<int>(selected.size()));
    }
  });
  // Rebuilding the list clears and restores the selection and so raises this signal itself. The
  // guard skips those calls, and LoadFromGrid fills the values once at its end.
  connect(lisShowFields, &QListWidget::itemSelectionChanged, this, [this] {
    if (loading_) return;
    FillColumnValues();
    UpdateMoveButtons();
  });
  // Connects one spin box to one setter of the editor. A change applies to all selected entries at
  // once and is saved immediately. Without the loading_ guard, showing a column's value in
  // FillColumnValues would write it to every selected column.
  auto columnValue = [this](QSpinBox* box, void (TKyGridOptionsEditor::*set)(const std::vector<int>&, int)) {
    connect(box, &QSpinBox::valueChanged, this, [this, set](int value) {
      if (loading_) return;
      (editor_.*set)(SelectedEntries(), value);
      editor_.Save();
    });
  };
  columnValue(ColumnWidth, &TKyGridOptionsEditor::SetColumnWidths);
  columnValue(Digits, &TKyGridOptionsEditor::SetColumnDigits);
  columnValue(ROD, &TKyGridOptionsEditor::SetColumnDecimals);
  // The guard matters here because LoadFromGrid changes both the range and the value of this box,
  // and either can raise the signal.
  connect(spFrozenColumns, &QSpinBox::valueChanged, this, [this](int value) {
    if (!loading_) editor_.SetFrozenColumns(value);
  });
  // Needs no loading_ guard, since LoadFromGrid reads this choice but does not set the box. The
  // reload puts the header before each entry, as in "header | field".
  connect(cbShowColumnHeader, &QCheckBox::toggled, this, [this](bool on) {
    ShowColumnHeaders = on;
    LoadFromGrid();
  });
  connect(cbRemoveTrailingZerosAfterDecimal, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_ || !grid_.Layout()) return;
    grid_.Layout()->SetRemoveTrailingZeros(on);
    grid_.NotifyModelChanged(1);
    editor_.Save();
  });
  connect(UseDisplayFilters, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_) grid_.SetUseAreaZoneFilter(on, true);
  });
  // The grid computes the new widths itself; the reload brings them into the width box.
  connect(AutoSizeAllCols, &QPushButton::clicked, this, [this] {
    grid_.AutoSizeColumns();
    LoadFromGrid();
  });
  connect(RowHeight, &QSpinBox::valueChanged, this, [this](int value) {
    if (loading_ || !grid_.Layout()) return;
    // A height other than the default implies custom settings: with a default of 20, entering 24
    // ticks the box, whose handler then applies the layout once already. Going back to 20 does not
    // untick it.
    if (grid_.DefaultRowHeight() != value) CustomFont->setChecked(true);
    grid_.Layout()->SetNonDefaultFont(CustomFont->isChecked());
    grid_.Layout()->SetRowHeight(value);
    // Applied after the height is stored, because the call made through the box's handler still
    // saw the old height.
    grid_.ApplyLayout(true);
  });
  connect(CustomFont, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_ || !grid_.Layout()) return;
    grid_.Layout()->SetNonDefaultFont(on);
    grid_.ApplyLayout(true);
  });
  connect(FontCustom, &QPushButton::clicked, this, [this] {
    TKyStringGridCust* layout = grid_.Layout();
    if (!layout) return;
    // The font dialog starts from the custom font if it is in use, otherwise from the grid's
    // default. The size is held to at least 1, since Qt does not accept a point size of 0 or less.
    QFont start(QString::fromStdString(layout->NonDefaultFont() ? layout->FontName() : grid_.DefaultFontName()));
    start.setPointSize(std::max(layout->NonDefaultFont() ? layout->FontSize() : grid_.DefaultFontSize(), 1));
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, this);
    // A cancelled dialog leaves before anything is written to the layout.
    if (!ok) return;
    layout->SetFontName(chosen.family().toStdString());
    layout->SetFontSize(chosen.pointSize());
    layout->SetFontStyles(static_cast<std::uint8_t>((chosen.bold() ? KyFontBold : 0) |
                                                    (chosen.italic() ? KyFontItalic : 0) |
                                                    (chosen.underline() ? KyFontUnderline : 0) |
                                                    (chosen.strikeOut() ? KyFontStrikeOut : 0)));
    // Only a font that differs from the defaults in family, size or style switches the custom font
    // on. Choosing the default font leaves the switch as it was.
    if (chosen.family().toStdString() != grid_.DefaultFontName() || chosen.pointSize() != grid_.DefaultFontSize() ||
        layout->FontStyles() != TKyCaseInfoOptions::getFontStyles()) {
      layout->SetNonDefaultFont(true);
      CustomFont->setChecked(true);
    }
    // Needed although ticking the box applies the layout too: if the box was already ticked,
    // setChecked raises no signal and the new font would not show.
    grid_.ApplyLayout(true);
  });
  // textActivated reports a choice from the list, and editingFinished covers typed text when Enter
  // is pressed or the field loses the focus.
  connect(cbZoomLevel, &QComboBox::textActivated, this, [this] { ApplyZoomText(); });
  if (cbZoomLevel->lineEdit())
    connect(cbZoomLevel->lineEdit(), &QLineEdit::editingFinished, this, [this] { ApplyZoomText(); });
  connect(btnAdvancedFilter, &QPushButton::clicked, this, [this] {
    // Runs the command of the grid's own menu item, so the button does the same as the menu.
    // Nothing happens if the item or its command is absent. The filter may have changed
    // afterwards, so the area and zone box is set anew; it is enabled only while the grid has no
    // filter.
    if (TKyMenuItem* item = grid_.MenuItem("KYS_PMI_AdvancedFilter"); item && item->Command) item->Command();
    UseDisplayFilters->setEnabled(grid_.GetFilter() == nullptr);
  });
  connect(ResetToDefault, &QPushButton::clicked, this, [this] {
    if (KyMessageDlg(GetMsgText("KySGOpt", "KYS_Msg_Restoredisplaytodefaultsettings"), KyDlgConfirmation,
                     KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultYes, false) != KyResultYes ||
        !grid_.Layout())
      return;
    // Reached only on Yes and with a layout present; No and Cancel both leave everything as it is.
    // The defaults are written into the existing layout, saved, and then read back into the
    // window.
    grid_.SetDefaultData(*grid_.Layout());
    editor_.Save();
    LoadFromGrid();
  });
  connect(SaveSGCustomSettings, &QPushButton::clicked, this, [this] {
    // An empty result means that no file was chosen, and the handler ends without a message. Only
    // a failed save shows the editor's error text.
    const std::optional<std::string> file = PromptForAuxOutputFile();
    if (!file) return;
    std::string error;
    if (!editor_.SaveCustomSettings(*file, error))
      KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  });
  connect(OK, &QPushButton::clicked, this, [this] {
    // Saves before closing. accept does not raise rejected, so the handler that puts the layout
    // back does not run on this path.
    editor_.Save();
    accept();
  });
  connect(Save, &QPushButton::clicked, this, [this] { editor_.Save(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  // Closing the window any other way than OK or Save puts the layout back.
  connect(this, &QDialog::rejected, this, [this] { editor_.Cancel(); });

  LoadFromGrid();
  // The entry of the grid's current column.
  const int current = std::clamp(grid.CurrentCol() - editor_.Offset(), 0, std::max(lisShowFields->count() - 1, 0));
  // With an offset of 1, grid column 3 is entry 2. A current column before the first entry or past
  // the last is moved to the nearer end, and for an empty list the resulting 0 is out of range and
  // selects nothing.
  SelectEntries(current, 1);
  resize(760, 520);
  // A fixed column set keeps no placement of its own for the class (it is shorter, see
  // showEvent).
  if (type == 2) DoNotSavePlacement = true;
}

TKyStringGridOptions::~TKyStringGridOptions() = default;

// Returns the indexes in ascending order whatever order the user clicked in, so front() is the
// topmost selected entry.
std::vector<int> TKyStringGridOptions::SelectedEntries() const {
  std::vector<int> out;
  for (int i = 0; i < lisShowFields->count(); ++i)
    if (lisShowFields->item(i)->isSelected()) out.push_back(i);
  return out;
}

// Replaces the selection by count entries from first on, skipping positions outside the list:
// first 2 and count 3 in a list of four selects entries 2 and 3. The values and move buttons are
// refreshed explicitly, so they are right even when no selection signal came.
void TKyStringGridOptions::SelectEntries(int first, int count) {
  lisShowFields->clearSelection();
  for (int i = first; i < first + count && i < lisShowFields->count(); ++i)
    if (i >= 0) lisShowFields->item(i)->setSelected(true);
  // NoUpdate moves only the current row. The default behaviour would select this row alone and
  // undo the block selected above.
  if (first >= 0 && first < lisShowFields->count()) lisShowFields->setCurrentRow(first, QItemSelectionModel::NoUpdate);
  FillColumnValues();
  UpdateMoveButtons();
}

// Rebuilds the window's contents from the grid and the editor, and is called after each change to
// the set or order of columns. The selection is kept by position, not by field, so callers that
// moved or added entries select the new positions themselves.
void TKyStringGridOptions::LoadFromGrid() {
  loading_ = true;
  TKyStringGridCust* layout = grid_.Layout();
  // Read before the list is cleared, since clearing deletes the items together with their
  // selection.
  const std::vector<int> selected = SelectedEntries();
  lisShowFields->clear();
  // Entry i belongs to grid column i plus the editor's offset. The header text, Address and
  // FillColumnValues all rely on this.
  const auto entries = editor_.Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    QString text = QString::fromStdU16String(entries[i].Text);
    if (ShowColumnHeaders)
      text = QString::fromStdU16String(grid_.GetColHeader(static_cast<int>(i) + editor_.Offset())) +
             QStringLiteral(" | ") + text;
    auto* item = new QListWidgetItem(text, lisShowFields);
    // Special entries get fixed grey fills and skip the key tags.
    if (entries[i].Special) {
      item->setBackground(QColor(0xC0, 0xC0, 0xC0));
      item->setData(kSelectedBackgroundRole, QColor(0x80, 0x80, 0x80));
      continue;
    }
    // The key tags, when they are highlighted.
    const TKyObjectClass* cls = grid_.GetRecordClass();
    if (!TreeChoices().HighlightKeyFields || !cls || !grid_.Layout()) continue;
    const TKyFieldListMark mark = KyFieldListMark(*cls, Address(static_cast<int>(i)));
    if (mark.Tag.empty()) continue;
    // The tag, the tint and the tint for the selected state are set together; the delegate needs
    // all three to draw a marked entry.
    item->setData(kTagRole, QString::fromStdString(mark.Tag));
    item->setBackground(GridOptionsDialogColour(mark.Background));
    item->setData(kSelectedBackgroundRole, GridOptionsDialogColour(mark.SelectedBackground));
  }
  // The list may have become shorter, for example after a removal, so old positions past its end
  // are dropped.
  for (int s : selected)
    if (s < lisShowFields->count()) lisShowFields->item(s)->setSelected(true);
  // The fields shown are greyed in the tree.
  TSGFieldList shown;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TKyFieldAddress address = Address(static_cast<int>(i));
    shown.AddField(address.FieldType, address.Location);
  }
  MarkFieldNodes(nodes_, &shown, 0, 0, false);
  TreeViewAvailFields->viewport()->update();
  if (layout) {
    // The range is set before the value, because a spin box cuts a value to its current range.
    // With an offset of 1 and 10 columns it is 1 to 9; the inner maximum keeps the upper end from
    // falling below the lower one when there are no further columns.
    spFrozenColumns->setRange(editor_.Offset(), std::max(grid_.ColCount() - 1, editor_.Offset()));
    spFrozenColumns->setValue(grid_.FixedCols());
    cbRemoveTrailingZerosAfterDecimal->setChecked(layout->RemoveTrailingZeros());
    UseDisplayFilters->setChecked(layout->UseDisplayFilter());
    UseDisplayFilters->setEnabled(grid_.GetFilter() == nullptr);
    NonDefault->setChecked(layout->Customized());
    CustomFont->setChecked(layout->NonDefaultFont());
    // Without a custom font the box shows the grid's default height, not the height stored in the
    // layout.
    RowHeight->setValue(layout->NonDefaultFont() ? layout->RowHeight() : grid_.DefaultRowHeight());
    // The zoom is a factor and is shown as a rounded percentage: 0.756 becomes "76%".
    cbZoomLevel->setEditText(QString::number(std::lround(grid_.Zoom() * 100)) + QStringLiteral("%"));
  }
  // Cleared before the values are filled; FillColumnValues sets the guard again for its own
  // changes.
  loading_ = false;
  FillColumnValues();
}

// Shows the decimals, digits and width of the selected entries. Each selected entry overwrites the
// one before, so with several selected the lowest in the list is shown. With entries present but
// none selected, the boxes keep their last values. The old state of loading_ is restored, so the
// method can also run inside a guarded section.
void TKyStringGridOptions::FillColumnValues() {
  TKyStringGridCust* layout = grid_.Layout();
  const bool saved = loading_;
  loading_ = true;
  const std::vector<int> selected = SelectedEntries();
  if (lisShowFields->count() == 0 || !layout) {
    // Starting values for an empty list. They matter because DropAt gives them to the first fields
    // added.
    ROD->setValue(2);
    Digits->setValue(8);
    ColumnWidth->setValue(grid_.DefaultColWidth());
  }
  for (int s : selected) {
    const int c = s + editor_.Offset();
    ROD->setValue(layout->GetColumnDecimals(c));
    Digits->setValue(layout->GetColumnDigits(c));
    ColumnWidth->setValue(layout->GetColumnWidth(c));
  }
  loading_ = saved;
}

void TKyStringGridOptions::UpdateMoveButtons() {
  int first = 0;
  int last = 0;
  // Up and down work only on one block of adjoining entries; first and last receive its ends. In a
  // list of five with entries 3 and 4 selected, up is enabled, while down is not, as 4 + 1 is not
  // below 5.
  const bool block = TKyGridOptionsEditor::GetSelectionBlock(SelectedEntries(), first, last);
  btnMoveUp->setEnabled(block && first > 0);
  btnMoveDown->setEnabled(block && last + 1 < lisShowFields->count());
}

void TKyStringGridOptions::btnAddClick() {
  // Adds the fields selected in the tree at the current row, or at the end when the list has no
  // current row. This is the same path as a drop from the tree.
  DropAt(lisShowFields->currentRow() >= 0 ? lisShowFields->currentRow() : lisShowFields->count(), true);
}

// Gives the field type and location behind a list entry, or an empty address while the grid has no
// layout.
TKyFieldAddress TKyStringGridOptions::Address(int entry) const {
  const TKyStringGridCust* layout = grid_.Layout();
  const int c = entry + editor_.Offset();
  return layout ? TKyFieldAddress{layout->GetColumnFieldType(c), layout->GetColumnLocation(c)} : TKyFieldAddress{};
}

// Returns the entry index for a drop at this point, or -1 where a drop is not possible. The
// selection is checked only for moves within the list, since a drag from the tree inserts new
// entries and leaves the selected ones in place.
int TKyStringGridOptions::DropIndexAt(const QPoint& point, bool fromTree) const {
  std::vector<int> selected = SelectedEntries();
  int first = 0;
  int last = 0;
  // A move needs one block of entries.
  if (!fromTree && !TKyGridOptionsEditor::GetSelectionBlock(selected, first, last)) return -1;
  return KyFieldListDropIndex(*lisShowFields, point, fromTree, selected);
}

// Carries out a drop or the Add button: from the tree it inserts the selected fields, from the
// list it moves the selected block. Returns true only if the columns changed.
bool TKyStringGridOptions::DropAt(int index, bool fromTree) {
  if (fromTree) {
    const TSGFieldList fields = GetSelectedTreeFields(TreeViewAvailFields);
    if (fields.Empty()) return false;
    std::vector<std::pair<std::uint16_t, int>> list;
    for (const TSGFieldTypeBusLoc& f : fields.Items()) list.push_back({f.FieldType, f.Location});
    // An index equal to the count appends. In a list of four, 9 becomes 4.
    const int at = std::clamp(index, 0, lisShowFields->count());
    // The new columns take their width, decimals and digits from what the boxes show now, so this
    // has to happen before LoadFromGrid fills them again.
    const int added = editor_.AddFields(list, at, ColumnWidth->value(), ROD->value(), Digits->value());
    TreeViewAvailFields->clearSelection();
    LoadFromGrid();
    // Selects the entries just added, which makes them the target of the next change in the value
    // boxes.
    SelectEntries(at, added);
    return added > 0;
  }
  const std::vector<int> selected = SelectedEntries();
  int first = 0;
  int last = 0;
  if (index < 0 || !TKyGridOptionsEditor::GetSelectionBlock(selected, first, last)) return false;
  // The result is the block's new first entry, or negative if nothing was moved. If entries 2 and
  // 3 end up at 0, SelectEntries(0, 2) selects them there.
  const int moved = editor_.MoveBlock(first, last, index);
  if (moved < 0) return false;
  LoadFromGrid();
  SelectEntries(moved, last - first + 1);
  return true;
}

void TKyStringGridOptions::btnFindClick() {
  KySelectTreeIndex(TreeViewAvailFields, SearchField ? SearchField() : -1);
  // The focus goes to the tree so that the field found can be handled from the keyboard at once.
  TreeViewAvailFields->setFocus();
  TreeViewAvailFields->viewport()->update();
}

void TKyStringGridOptions::btnColumnContourClick() {
  const std::vector<int> selected = SelectedEntries();
  if (selected.empty()) return;
  // Contours one column only, the topmost of the selected ones.
  grid_.DoContourColumn(selected.front() + editor_.Offset());
}

// Copies the layout's font and the height shown in the box to the program-wide options, after a
// confirmation. The grid then drops its custom font, since its settings have become the default,
// and all open grids are redrawn.
void TKyStringGridOptions::SetAsDefaultClick() {
  TKyStringGridCust* layout = grid_.Layout();
  if (!layout || KyMessageDlg(GetMsgText("KySGOpt", "KYS_Msg_Setfontrowheightasdefaultforall"), KyDlgConfirmation,
                              KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes)
    return;
  std::string message;
  TKyCaseInfoOptions::setFontName(layout->FontName(), message);
  TKyCaseInfoOptions::setFontStyles(layout->FontStyles());
  TKyCaseInfoOptions::setFontColor(layout->FontColor());
  TKyCaseInfoOptions::setSOFontSize(layout->FontSize(), message);
  TKyCaseInfoOptions::setCaseInfoRowHeight(RowHeight->value(), message);
  layout->SetNonDefaultFont(false);
  {
    // The box is unticked under the guard, because its handler would otherwise apply the layout to
    // this grid separately. RefreshAllGridViews does that below for the views of all grids.
    const bool saved = loading_;
    loading_ = true;
    CustomFont->setChecked(false);
    loading_ = saved;
  }
  RefreshAllGridViews();
}

void TKyStringGridOptions::ShowHighlight() {
  const bool on = TreeChoices().HighlightKeyFields;
  const std::pair<QLabel*, TKyColor> labels[] = {{tntlabKeyFields, KyKeyFieldHeaderColor()},
                                                 {tntlabRequiredFields, KyRequiredFieldHeaderColor()}};
  for (const auto& [label, colour] : labels) {
    QPalette palette = label->palette();
    // With highlighting off, the label takes its parent's background and blends in. The colour
    // shows only because the constructor turned on the labels' automatic background fill.
    palette.setColor(QPalette::Window, on ? GridOptionsDialogColour(colour) : label->parentWidget()->palette().color(QPalette::Window));
    label->setPalette(palette);
  }
  TreeViewAvailFields->viewport()->update();
}

// Handles Delete in the list, clicks on the two labels, the field hints, and the drags between
// tree and list. Returning true keeps the event from the watched widget, which is how the views'
// own drop handling is held back.
bool TKyStringGridOptions::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == lisShowFields && type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    btnRemoveClick();
    return true;
  }
  // Clicking either label toggles the highlighting.
  if ((watched == tntlabKeyFields || watched == tntlabRequiredFields) && type == QEvent::MouseButtonPress) {
    // Toggling the box runs its handler, which stores the choice and repaints, so nothing more is
    // needed here.
    cbHighlightKeys->toggle();
    return true;
  }
  // The hints only observe the movement. The event goes on, so selecting and starting a drag with
  // the mouse keep working.
  if (type == QEvent::MouseMove && grid_.GetRecordClass()) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (watched == TreeViewAvailFields->viewport())
      UpdateFieldTreeHint(*grid_.GetRecordClass(), TreeViewAvailFields, at.x(), at.y());
    if (watched == lisShowFields->viewport())
      UpdateFieldListHint(*grid_.GetRecordClass(), lisShowFields, at.x(), at.y(), grid_.GetDataModel());
  }
  if (type == QEvent::DragLeave && watched == lisShowFields->viewport()) dropMarker_->hide();
  bool fromTree = false;
  bool fromList = false;
  // Gives null for events that are not a drag this window handles; those go to the base class.
  // Otherwise it tells which of the two views the drag came from.
  QDropEvent* drop = KyFieldDragEvent(event, TreeViewAvailFields, lisShowFields, fromTree, fromList);
  if (!drop) return TRootDialogNonKyForm::eventFilter(watched, event);
  // The tree takes entries of the list back: they are removed.
  if (watched == TreeViewAvailFields->viewport())
    return KyFieldTreeTakesBack(*drop, fromList, [this] {
      // Scrolling stops before the removal, which rebuilds the list.
      autoScroll_->Stop();
      btnRemoveClick();
    });
  // A drag that started in neither view is left to the widget by returning false.
  if (watched != lisShowFields->viewport() || (!fromTree && !fromList)) return false;
  // Kept for the scroll callback, which runs between drag events and cannot ask for the source
  // itself.
  dragFromTree_ = fromTree;
  const int index = DropIndexAt(drop->position().toPoint(), fromTree);
  // Passed on at every drag event, even as -1, so the scrolling does not go on with the index of
  // an earlier position.
  autoScroll_->DropIndex = index;
  if (type == QEvent::Drop) {
    dropMarker_->hide();
    autoScroll_->Stop();
    if (index >= 0) DropAt(index, fromTree);
    // Reporting a copy keeps the source view from deleting its dragged rows, as Qt's item views do
    // after a move. The lists have already been rebuilt by DropAt.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    return true;
  }
  autoScroll_->Start();
  if (index < 0) {
    dropMarker_->hide();
    // The position is refused, but the event still counts as handled, so the list does not put up
    // its own drop indicator. Scrolling goes on, so a valid position may yet come into reach.
    drop->ignore();
    return true;
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  KyShowFieldListDropMarker(*lisShowFields, *dropMarker_, index, fromTree);
  return true;
}

// Used by the button, the Delete key and a drag back to the tree. The reload selects whatever now
// stands at the old positions with the selection handler held off, so the move buttons have to be
// updated here.
void TKyStringGridOptions::btnRemoveClick() {
  editor_.RemoveEntries(SelectedEntries());
  LoadFromGrid();
  UpdateMoveButtons();
}

// reject raises rejected, and the handler connected to that signal lets the editor put the layout
// back. Escape takes the same path.
void TKyStringGridOptions::CancelClick() { reject(); }

void TKyStringGridOptions::showEvent(QShowEvent* event) {
  TRootDialogNonKyForm::showEvent(event);
  // A fixed column set has no defaults box: the window is that much shorter than the class's
  // placement.
  if (type_ == 2 && !shortened_) {
    // A window can be shown more than once; the flag keeps it from shrinking each time.
    shortened_ = true;
    // The box is hidden in this mode, so its size hint is used instead of its actual height. A
    // hint of 60 turns a height of 520 into 460.
    resize(width(), height() - DefaultBox->sizeHint().height());
  }
}

void TKyStringGridOptions::ApplyZoomText() {
  editor_.ApplyZoomText(cbZoomLevel->currentText().toStdString());
  // The text is rewritten from the grid's actual zoom, so the box shows what is in effect and not
  // what was typed.
  cbZoomLevel->setEditText(QString::number(std::lround(grid_.Zoom() * 100)) + QStringLiteral("%"));
  if (cbZoomLevel->lineEdit()) cbZoomLevel->lineEdit()->selectAll();
}

// Runs the window modally and returns when it is closed. The grid's ColumnEditMode selects the
// mode: 1 leaves out the column page, and 2 keeps the set of columns fixed.
void ShowGridOptionsDialog(TKyStringGrid& grid, QWidget* owner) {
  TKyStringGridOptions dialog(owner, grid.ColumnEditMode, grid);
  dialog.exec();
}

}  // namespace ky
