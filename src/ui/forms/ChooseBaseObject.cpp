/*
 * Runs the chooser dialogs: a list, an optional second list that depends on the first, a search
 * box, sort choices and panels that can be hidden. Mouse, key and text input goes to model_, which
 * decides on rows, marks and matches; the widgets are then redrawn from it. The constructor only
 * builds the widgets, and Initialize must run before the lists are filled. Each refill goes
 * through RefreshLists, which also refills a second list that is shown. Choices made by the user
 * reach the callback through NotifySelection, and panel and size settings are shared by the
 * choosers of a family, wide or not.
 */
#include "ui/forms/ChooseBaseObject.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyObject.h"
#include "ui/MessageSink.h"
#include "ui/forms/MultChoice.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The one place that holds the services pointer, null until it is set. It is returned by reference
// so that SetChooserFilterServices can exchange it; nothing here deletes the object.
IKyChooserFilterServices*& FilterServicesSlot() {
  static IKyChooserFilterServices* services = nullptr;
  return services;
}

// The row height of the chooser lists: 14 pixels at the standard font, more for larger fonts.
constexpr int kMinRowHeight = 14;

// Draws a row as the chooser does: background, then the text 3 pixels from the left and 1
// below the top.
class TRowDelegate : public QStyledItemDelegate {
 public:
  explicit TRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
  // Draws from the model's colour roles and not from Qt's selection state, because the marks
  // belong to model_. A role without a value falls back to the palette of the view.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QVariant background = index.data(Qt::BackgroundRole);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    // The view goes on using the same painter for the next rows, so pen and font are put back at
    // the end.
    painter->save();
    painter->fillRect(option.rect, background.isValid() ? background.value<QColor>()
                                                        : option.palette.color(QPalette::Base));
    painter->setPen(foreground.isValid() ? foreground.value<QColor>()
                                         : option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(3, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }
  // The same rule as TKyChooserListView::RowHeight; change both together, or VisibleRows counts
  // with another height than the rows have. A font 17 pixels high gives 19, one 11 pixels high
  // gives 13, raised to 14.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(kMinRowHeight, option.fontMetrics.height() + 2));
    return size;
  }
};

QFrame* NewPanel(QWidget* parent, const char* name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  return panel;
}

// A control with an object name (the tests and the style sheets find it by the name).
template <class W>
W* NewNamed(QWidget* parent, const char* name) {
  auto* widget = new W(parent);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QToolButton* NewGlyphButton(QWidget* parent, QStyle::StandardPixmap pixmap, const char* name) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(parent->style()->standardIcon(pixmap));
  button->setAutoRaise(true);
  return button;
}

}  // namespace

// Returns the services set before, so that a caller can put them back when it is done.
IKyChooserFilterServices* SetChooserFilterServices(IKyChooserFilterServices* services) {
  return std::exchange(FilterServicesSlot(), services);
}

IKyChooserFilterServices* ChooserFilterServices() { return FilterServicesSlot(); }

// ---------------------------------------------------------------------------------------
// List model and view

TKyChooserListModel::TKyChooserListModel(QObject* parent, const TKyChooserStrings& list,
                                         std::function<bool(int)> marked, bool second)
    : QAbstractListModel(parent), list_(list), marked_(std::move(marked)), second_(second) {}

// An empty list still reports one row, the place of the "None Defined" line. A row number from the
// view is therefore no proof of an item, and the mouse handlers compare it with the list's own
// Count.
int TKyChooserListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(1, list_.Count());
}

QVariant TKyChooserListModel::data(const QModelIndex& index, int role) const {
  const int row = index.row();
  // False for the "None Defined" row. The test comes before each call of marked_, which is then
  // never asked about a row the list does not have.
  const bool item = row >= 0 && row < list_.Count();
  const QPalette palette = QApplication::palette();
  switch (role) {
    case Qt::DisplayRole:
      return item ? Q(list_.Text(row)) : QStringLiteral("None Defined");
    case Qt::ToolTipRole:
      return item ? Q(list_.Text(row)) : QVariant();
    case Qt::BackgroundRole: {
      const bool marked = item && marked_(row);
      // The second list marks its row in yellow with blue text, so that its choice stands apart
      // from the highlight of the first list. When disabled, a mark turns grey or disappears,
      // depending on ShowSelectionWhenDisabled.
      if (second_ && marked)
        return Enabled ? QColor(Qt::yellow)
                       : (ShowSelectionWhenDisabled ? QColor(Qt::gray) : palette.color(QPalette::Base));
      if (marked)
        return Enabled ? palette.color(QPalette::Highlight)
                       : (ShowSelectionWhenDisabled ? QColor(192, 192, 192)
                                                    : palette.color(QPalette::Base));
      return palette.color(QPalette::Base);
    }
    case Qt::ForegroundRole: {
      const bool marked = item && marked_(row);
      if (second_ && marked && Enabled) return QColor(Qt::blue);
      // The light text goes with a marked background only. A disabled list that hides its marks
      // drops through to plain grey, which stays readable on the base colour.
      if (marked && (Enabled || ShowSelectionWhenDisabled))
        return palette.color(QPalette::HighlightedText);
      return Enabled ? palette.color(QPalette::Text) : QColor(Qt::gray);
    }
    default:
      return QVariant();
  }
}

// For a refill, when the number of rows may have changed: the view drops what it knew of the old
// rows. For changed marks Repaint is enough and keeps the scroll position.
void TKyChooserListModel::Reset() {
  beginResetModel();
  endResetModel();
}

// Tells the view that the rows look different, which holds only while their number is unchanged.
// The last index is valid even for an empty list, since rowCount then answers 1.
void TKyChooserListModel::Repaint() {
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

TKyChooserListView::TKyChooserListView(QWidget* parent) : QListView(parent) {
  setItemDelegate(new TRowDelegate(this));
  // Lets the view measure one row and use that height for the others, which keeps long lists
  // quick.
  setUniformItemSizes(true);
  // Qt's own selection is switched off because model_ keeps the marks and the list model paints
  // them; otherwise two selections could disagree.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int TKyChooserListView::RowHeight() const {
  return std::max(kMinRowHeight, fontMetrics().height() + 2);
}

// Whole rows that fit, used as the model's page size. A viewport 100 high with rows of 19 gives 5,
// the part row not counted; the lower limit of 1 covers a view that has no height yet.
int TKyChooserListView::VisibleRows() const {
  return std::max(1, viewport()->height() / RowHeight());
}

// Gives -1 below the last row. On an empty list the "None Defined" line answers 0, so callers also
// check the row against the list's Count.
int TKyChooserListView::RowAt(const QPoint& point) const {
  const QModelIndex index = indexAt(point);
  return index.isValid() ? index.row() : -1;
}

// Looks just inside the top left corner; a row that is partly scrolled out at the top still counts
// as the top row.
int TKyChooserListView::TopRow() const {
  const QModelIndex index = indexAt(QPoint(1, 1));
  return index.isValid() ? index.row() : 0;
}

// A row outside the model, or a view without a model, is ignored, so callers may pass a row that a
// refill has removed.
void TKyChooserListView::ScrollToTop(int row) {
  if (!model() || row < 0 || row >= model()->rowCount()) return;
  scrollTo(model()->index(row, 0), QAbstractItemView::PositionAtTop);
}

// ---------------------------------------------------------------------------------------
// The base chooser

TfrmBaseReturnString::TfrmBaseReturnString(QWidget* owner, TKyGenericDataModel* model,
                                           const TKyObjectClass* cls,
                                           const std::vector<TKyChooserItem>* firstStrings,
                                           const std::vector<TKyChooserItem>* secondStrings,
                                           bool wide)
    : TRootDialogForm(owner),
      model_(true, wide),
      initialModel_(model),
      objectClass_(cls ? cls : &TKyObject::StaticClass()),
      wide_(wide) {
  setObjectName(QStringLiteral("frmBaseReturnString"));
  setWindowTitle(QString());
  // The controls have to exist before anything below touches them; the list models made here also
  // refer to model_, which the initialiser list has already built.
  BuildControls();
  // Step 1: the hidden panels, the remembered filter button place.
  defineFilterPos_ = btnDefineFilter->pos();
  panDropDown->hide();
  panFilter->hide();
  panTo->hide();
  panFromText->hide();
  // Step 2: the lists (sorted once the class's own rule is known, in Initialize).
  if (firstStrings) model_.FirstList().Assign(*firstStrings);
  if (secondStrings) model_.SecondList().Assign(*secondStrings);
  // Step 3.
  cbAutoUpdate->setChecked(true);
  memoNear->clear();
  if (!embedded_) {
    // The size last used by a chooser of the same family.
    const TKyChooserDisplaySettings& s = Settings();
    resize(s.Width, s.Height);
  }
}

TfrmBaseReturnString::~TfrmBaseReturnString() = default;

// Names the section for messages and help, which differ between the families. Caption does not use
// it, because the captions are kept under one section.
const char* TfrmBaseReturnString::Section() const {
  return wide_ ? "WideChooseBaseObject" : "ChooseBaseObject";
}

QString TfrmBaseReturnString::Caption(const char* key) const {
  // Button and check-box captions are shared by both families.
  return Q(GetBmcText("ChooseBaseObject", key));
}

// A reference to the shared settings of the family: whatever is written through it is what the
// next chooser of that family opens with.
TKyChooserDisplaySettings& TfrmBaseReturnString::Settings() const {
  return wide_ ? WideChooserDisplaySettings() : ChooserDisplaySettings();
}

// Creates widgets, menu, list models and connections, once, from the constructor. Texts are left
// empty for SetCaptions. The widgets have parents, so Qt deletes them with the form.
void TfrmBaseReturnString::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(3);

  // The filter panel.
  panFilter = NewPanel(this, "panFilter");
  auto* filterLayout = new QGridLayout(panFilter);
  filterLayout->setContentsMargins(0, 0, 0, 0);
  tntlabFilterBy = new QLabel(panFilter);
  tntComboFilterBy = NewNamed<QComboBox>(panFilter, "tntComboFilterBy");
  // Its items are filled after the chooser is shown: the box follows them, whole.
  tntComboFilterBy->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  tntComboFilterClass = NewNamed<QComboBox>(panFilter, "tntComboFilterClass");
  TntComboFilterObjects = NewNamed<TKyChooserComboBox>(panFilter, "TntComboFilterObjects");
  btnDefineFilter = NewNamed<QPushButton>(panFilter, "btnDefineFilter");
  btnRemoveFilter = NewNamed<QPushButton>(panFilter, "btnRemoveFilter");
  cbPreFilter = NewNamed<QCheckBox>(panFilter, "cbPreFilter");
  filterLayout->addWidget(tntlabFilterBy, 0, 0);
  filterLayout->addWidget(tntComboFilterBy, 0, 1);
  filterLayout->addWidget(tntComboFilterClass, 0, 2, 1, 2);
  filterLayout->addWidget(btnDefineFilter, 1, 0);
  filterLayout->addWidget(btnRemoveFilter, 1, 1);
  filterLayout->addWidget(TntComboFilterObjects, 1, 2, 1, 2);
  filterLayout->addWidget(cbPreFilter, 2, 0, 1, 4);
  filterLayout->setColumnStretch(2, 1);
  layout->addWidget(panFilter);

  // The sort panel.
  panSort = NewPanel(this, "panSort");
  auto* sortLayout = new QHBoxLayout(panSort);
  sortLayout->setContentsMargins(0, 0, 0, 0);
  tntlabSortBy = new QLabel(panSort);
  rbNumName = NewNamed<QRadioButton>(panSort, "rbNumName");
  rbNameNum = NewNamed<QRadioButton>(panSort, "rbNameNum");
  rbLabel = NewNamed<QRadioButton>(panSort, "rbLabel");
  btnOptions = NewGlyphButton(panSort, QStyle::SP_ArrowDown, "btnOptions");
  sortLayout->addWidget(tntlabSortBy);
  sortLayout->addWidget(rbNumName);
  sortLayout->addWidget(rbNameNum);
  sortLayout->addWidget(rbLabel);
  sortLayout->addStretch(1);
  sortLayout->addWidget(btnOptions);
  layout->addWidget(panSort);

  // The search panel.
  panSearch = NewPanel(this, "panSearch");
  auto* searchLayout = new QGridLayout(panSearch);
  searchLayout->setContentsMargins(0, 0, 0, 0);
  labWildCardMessage = new QLabel(panSearch);
  btnSearch = NewNamed<QPushButton>(panSearch, "btnSearch");
  // In a QDialog an auto-default button can be pressed by Enter. It is switched off here so that
  // Enter in the search box reaches the search rules and does not press this button by chance.
  btnSearch->setAutoDefault(false);
  btnSearchAll = NewNamed<QPushButton>(panSearch, "btnSearchAll");
  btnSearchAll->setAutoDefault(false);
  btnCloseSearch = NewGlyphButton(panSearch, QStyle::SP_TitleBarCloseButton, "btnCloseSearch");
  searchLayout->addWidget(labWildCardMessage, 0, 0, 1, 3);
  searchLayout->addWidget(btnCloseSearch, 0, 3);
  searchLayout->addWidget(btnSearch, 1, 0);
  searchLayout->addWidget(btnSearchAll, 1, 1);
  searchLayout->setColumnStretch(2, 1);
  layout->addWidget(panSearch);

  // The list area.
  panFromToHolder = NewPanel(this, "panFromToHolder");
  // Keeps the lists usable in a dialog; ConfigureAsListBox lifts the limit so that a host panel
  // may be smaller.
  panFromToHolder->setMinimumSize(236, 100);
  auto* holder = new QVBoxLayout(panFromToHolder);
  holder->setContentsMargins(0, 0, 0, 0);
  holder->setSpacing(2);
  memoNear = NewNamed<QLineEdit>(panFromToHolder, "memoNear");
  holder->addWidget(memoNear);
  auto* lists = new QHBoxLayout;
  lists->setSpacing(4);
  panFrom = NewPanel(panFromToHolder, "panFrom");
  auto* fromLayout = new QVBoxLayout(panFrom);
  fromLayout->setContentsMargins(0, 0, 0, 0);
  fromLayout->setSpacing(2);
  panFromText = NewNamed<QLabel>(panFrom, "panFromText");
  theStringGridList = NewNamed<TKyChooserListView>(panFrom, "theStringGridList");
  panDropDown = NewPanel(panFrom, "panDropDown");
  auto* dropLayout = new QHBoxLayout(panDropDown);
  dropLayout->setContentsMargins(0, 0, 0, 0);
  btnDropDown = NewGlyphButton(panDropDown, QStyle::SP_ArrowDown, "btnDropDown");
  dropLayout->addStretch(1);
  dropLayout->addWidget(btnDropDown);
  panSave = NewPanel(panFrom, "panSave");
  auto* saveLayout = new QHBoxLayout(panSave);
  saveLayout->setContentsMargins(0, 0, 0, 0);
  btnSaveFrom = NewNamed<QPushButton>(panSave, "btnSaveFrom");
  btnSaveFrom->setAutoDefault(false);
  btnCopyFrom = NewNamed<QPushButton>(panSave, "btnCopyFrom");
  btnCopyFrom->setAutoDefault(false);
  saveLayout->addWidget(btnSaveFrom);
  saveLayout->addWidget(btnCopyFrom);
  fromLayout->addWidget(panFromText);
  fromLayout->addWidget(theStringGridList, 1);
  fromLayout->addWidget(panDropDown);
  fromLayout->addWidget(panSave);
  panTo = NewPanel(panFromToHolder, "panTo");
  auto* toLayout = new QVBoxLayout(panTo);
  toLayout->setContentsMargins(0, 0, 0, 0);
  toLayout->setSpacing(2);
  panToText = NewNamed<QLabel>(panTo, "panToText");
  theToStringGridList = NewNamed<TKyChooserListView>(panTo, "theToStringGridList");
  toLayout->addWidget(panToText);
  toLayout->addWidget(theToStringGridList, 1);
  // Only the first list stretches. The second gets a fixed width from ApplyListWidths, and the
  // first takes what is left.
  lists->addWidget(panFrom, 1);
  lists->addWidget(panTo);
  holder->addLayout(lists, 1);
  panAutoUpdate = NewPanel(panFromToHolder, "panAutoUpdate");
  auto* autoLayout = new QHBoxLayout(panAutoUpdate);
  autoLayout->setContentsMargins(0, 0, 0, 0);
  cbAutoUpdate = NewNamed<QCheckBox>(panAutoUpdate, "cbAutoUpdate");
  autoLayout->addWidget(cbAutoUpdate);
  holder->addWidget(panAutoUpdate);
  panSelectAll = NewPanel(panFromToHolder, "panSelectAll");
  auto* selectLayout = new QHBoxLayout(panSelectAll);
  selectLayout->setContentsMargins(0, 0, 0, 0);
  btnSelectAll = NewNamed<QPushButton>(panSelectAll, "btnSelectAll");
  btnSelectAll->setAutoDefault(false);
  btnClearAll = NewNamed<QPushButton>(panSelectAll, "btnClearAll");
  btnClearAll->setAutoDefault(false);
  selectLayout->addWidget(btnSelectAll);
  selectLayout->addWidget(btnClearAll);
  selectLayout->addStretch(1);
  holder->addWidget(panSelectAll);
  // Shown by SetMultiSelect and SetSelectedObjects, as the two buttons serve a choice of several
  // rows.
  panSelectAll->hide();
  layout->addWidget(panFromToHolder, 1);

  // The number of objects.
  panNumber = NewPanel(this, "panNumber");
  auto* numberLayout = new QHBoxLayout(panNumber);
  numberLayout->setContentsMargins(0, 0, 0, 0);
  labNumber = NewNamed<QLabel>(panNumber, "labNumber");
  btnCloseNumber = NewGlyphButton(panNumber, QStyle::SP_TitleBarCloseButton, "btnCloseNumber");
  numberLayout->addWidget(labNumber, 1);
  numberLayout->addWidget(btnCloseNumber);
  layout->addWidget(panNumber);

  // The buttons.
  panButtons = NewPanel(this, "panButtons");
  auto* buttons = new QHBoxLayout(panButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  btnOK = NewNamed<QPushButton>(panButtons, "btnOK");
  btnOK->setDefault(false);
  btnOK->setAutoDefault(false);
  btnHelp = NewNamed<QPushButton>(panButtons, "btnHelp");
  btnHelp->setAutoDefault(false);
  btnCancel = NewNamed<QPushButton>(panButtons, "btnCancel");
  btnCancel->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnHelp);
  buttons->addWidget(btnCancel);
  layout->addWidget(panButtons);

  // The pop-up menu.
  PopupMenu1 = new QMenu(this);
  SaveListtoFile1 = PopupMenu1->addAction(QString());
  CopyListtoClipboard1 = PopupMenu1->addAction(QString());
  PopupMenu1->addSeparator();
  ShowFilter1 = PopupMenu1->addAction(QString());
  ShowSearch1 = PopupMenu1->addAction(QString());
  ShowNumberofObjects1 = PopupMenu1->addAction(QString());
  ShowAutoUpdating1 = PopupMenu1->addAction(QString());
  ShowSaveListButton1 = PopupMenu1->addAction(QString());
  // The check marks only display a state. PopupMenu1Popup sets them from the panels each time the
  // menu opens, so a panel closed by its own button is shown correctly too.
  for (QAction* action : {ShowFilter1, ShowSearch1, ShowNumberofObjects1, ShowAutoUpdating1,
                          ShowSaveListButton1})
    action->setCheckable(true);

  // The models of the two lists.
  firstModel_ = new TKyChooserListModel(
      this, model_.FirstList(), [this](int row) { return model_.IsRowMarked(row); }, false);
  // The second list has a single current row and no set of marks, hence the plain comparison. The
  // last argument selects the colours of the second list.
  secondModel_ = new TKyChooserListModel(
      this, model_.SecondList(), [this](int row) { return row == model_.SecondCurrentRow(); },
      true);
  theStringGridList->setModel(firstModel_);
  theToStringGridList->setModel(secondModel_);

  // Wiring.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelp(); });
  connect(btnSearch, &QPushButton::clicked, this, [this] { SearchNext(); });
  connect(btnSearchAll, &QPushButton::clicked, this, [this] { SearchAll(); });
  connect(btnSaveFrom, &QPushButton::clicked, this, [this] { SaveListToFile(); });
  connect(btnCopyFrom, &QPushButton::clicked, this, [this] { CopyListToClipboard(); });
  connect(SaveListtoFile1, &QAction::triggered, this, [this] { SaveListToFile(); });
  connect(CopyListtoClipboard1, &QAction::triggered, this, [this] { CopyListToClipboard(); });
  connect(ShowFilter1, &QAction::triggered, this,
          [this] { TogglePanel(panFilter, &TKyChooserDisplaySettings::ShowFilter); });
  connect(ShowSearch1, &QAction::triggered, this,
          [this] { TogglePanel(panSearch, &TKyChooserDisplaySettings::ShowSearch); });
  connect(btnCloseSearch, &QToolButton::clicked, this,
          [this] { TogglePanel(panSearch, &TKyChooserDisplaySettings::ShowSearch); });
  connect(ShowNumberofObjects1, &QAction::triggered, this,
          [this] { TogglePanel(panNumber, &TKyChooserDisplaySettings::ShowNumberOfObjects); });
  connect(btnCloseNumber, &QToolButton::clicked, this,
          [this] { TogglePanel(panNumber, &TKyChooserDisplaySettings::ShowNumberOfObjects); });
  connect(ShowAutoUpdating1, &QAction::triggered, this,
          [this] { TogglePanel(panAutoUpdate, &TKyChooserDisplaySettings::ShowAutoUpdate); });
  connect(ShowSaveListButton1, &QAction::triggered, this,
          [this] { TogglePanel(panSave, &TKyChooserDisplaySettings::ShowSaveCopy); });
  connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
  connect(btnOptions, &QToolButton::clicked, this, [this] {
    PopupMenu1->popup(btnOptions->mapToGlobal(QPoint(0, btnOptions->height())));
  });
  for (QWidget* list : {static_cast<QWidget*>(theStringGridList),
                        static_cast<QWidget*>(theToStringGridList)}) {
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
      // Setting the property noAutoPopup on the menu keeps a right click from opening it; the
      // options button still does.
      if (PopupMenu1->property("noAutoPopup").toBool()) return;
      PopupMenu1->popup(list->mapToGlobal(at));
    });
  }
  connect(btnSelectAll, &QPushButton::clicked, this, [this] {
    model_.SelectAll();
    UpdateLists();
    NotifySelection();
  });
  connect(btnClearAll, &QPushButton::clicked, this, [this] {
    model_.ClearAll();
    UpdateLists();
    NotifySelection();
  });
  connect(memoNear, &QLineEdit::textChanged, this, [this] {
    // A text written while updatingFromModel_ is set does not start a search, which would move the
    // row again.
    if (!updatingFromModel_) IncrementalSearch();
  });
  // The event filter sees Enter first. This signal comes only when HandleListKey has let the key
  // through, so one Enter does not search twice.
  connect(memoNear, &QLineEdit::returnPressed, this, [this] { SearchNext(); });
  for (QRadioButton* radio : {rbNumName, rbNameNum, rbLabel}) {
    // Pressing stores the shared sort choice and the click that follows refills the lists.
    // setChecked from code emits neither signal, so SetSortChoice changes the button without
    // writing settings or refilling.
    connect(radio, &QRadioButton::pressed, this, [this, radio] {
      Settings().SortChoice = radio == rbNameNum ? KySortByName
                              : radio == rbLabel ? KySortByLabel
                                                 : KySortByNumber;
    });
    connect(radio, &QRadioButton::clicked, this, [this] { SortClicked(); });
  }
  connect(cbPreFilter, &QCheckBox::clicked, this, [this] { cbPreFilterClick(); });
  connect(btnDefineFilter, &QPushButton::clicked, this, [this] { btnDefineFilterClick(); });
  connect(btnRemoveFilter, &QPushButton::clicked, this, [this] { btnRemoveFilterClick(); });
  connect(btnDropDown, &QToolButton::clicked, this, [this] { ShowDropDown(); });

  // Qt delivers mouse events of a scrolling view to its viewport but keys to the view itself, so
  // the first list is watched in both places.
  theStringGridList->viewport()->installEventFilter(this);
  theToStringGridList->viewport()->installEventFilter(this);
  theStringGridList->installEventFilter(this);
  memoNear->installEventFilter(this);
  panFromToHolder->installEventFilter(this);
  // Keeps the model's top row true when the user scrolls by wheel or bar, without any key going
  // through the model.
  connect(theStringGridList->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { model_.SetTopRow(theStringGridList->TopRow()); });
}

// Runs once, although AfterCreation, showEvent and New each call it. It is kept out of the
// constructor because a virtual call made there does not reach a derived class. The order counts:
// the sort rule is set before the lists are filled, and the Label button is shown or hidden before
// SetSortChoice, which refuses a hidden one.
void TfrmBaseReturnString::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  // The lists' sort rule is the class's.
  model_.FirstList().SetSorted(ListsSorted() && !wide_);
  // Wide lists do not keep themselves sorted; SortList sorts them after each fill.
  model_.SecondList().SetSorted(ListsSorted() && !wide_);
  // Step 4: the Label choice and the shared sort choice.
  rbLabel->setVisible(AllowsLabelSort(initialModel_, objectClass_));
  SetSortChoice(Settings().SortChoice);
  // Step 5.
  ApplySettings();
  // Step 6.
  ChangeObjectClass(initialModel_, objectClass_);
  model_.SecondListWidthDivisor = 2.0;
  // Step 7.
  SetCaptions();
}

void TfrmBaseReturnString::AfterCreation() {
  Initialize();
  TRootDialogForm::AfterCreation();
}

void TfrmBaseReturnString::ApplySettings() {
  // List boxes and combo boxes keep their own configuration.
  if (listBoxMode_) return;
  const TKyChooserDisplaySettings& s = Settings();
  // Three conditions must hold: the chooser has a filter, it is not wide, and the user has not
  // switched the panel off.
  panFilter->setVisible(hasFilterPanel_ && !wide_ && s.ShowFilter);
  panSearch->setVisible(s.ShowSearch);
  panNumber->setVisible(s.ShowNumberOfObjects);
  panAutoUpdate->setVisible(s.ShowAutoUpdate);
  panSave->setVisible(s.ShowSaveCopy);
  // An embedded chooser gets its size from the layout of its host panel.
  if (!embedded_) resize(s.Width, s.Height);
}

// Fills in the captions shared by both families first, then those that differ. Texts that a
// derived chooser may have set earlier are replaced only when empty, so this has to run after such
// settings.
void TfrmBaseReturnString::SetCaptions() {
  btnCancel->setText(Caption("KYS_BMC_BtnCancel"));
  btnClearAll->setText(Caption("KYS_BMC_BtnClearAll"));
  btnCopyFrom->setText(Caption("KYS_BMC_BtnCopyFrom"));
  btnDefineFilter->setText(Caption("KYS_BMC_BtnDefineFilter"));
  btnHelp->setText(Caption("KYS_BMC_BtnHelp"));
  btnOK->setText(Caption("KYS_BMC_BtnOK"));
  btnSaveFrom->setText(Caption("KYS_BMC_BtnSaveFrom"));
  btnSearch->setText(Caption("KYS_BMC_BtnSearch"));
  btnSearchAll->setText(Caption("KYS_BMC_BtnSearchAll"));
  btnSelectAll->setText(Caption("KYS_BMC_BtnSelectAll"));
  cbAutoUpdate->setText(Caption("KYS_BMC_CbAutoUpdate"));
  CopyListtoClipboard1->setText(Caption("KYS_BMC_CopyListtoClipboard1"));
  labWildCardMessage->setText(Caption("KYS_BMC_LabWildCardMessage"));
  if (panFromText->text().isEmpty()) panFromText->setText(Caption("KYS_BMC_PanFromText"));
  if (panToText->text().isEmpty()) panToText->setText(Caption("KYS_BMC_PanToText"));
  SaveListtoFile1->setText(Caption("KYS_BMC_SaveListtoFile1"));
  ShowAutoUpdating1->setText(Caption("KYS_BMC_ShowAutoUpdating1"));
  ShowNumberofObjects1->setText(Caption("KYS_BMC_ShowNumberofObjects1"));
  ShowSaveListButton1->setText(Caption("KYS_BMC_ShowSaveListButton1"));
  ShowSearch1->setText(Caption("KYS_BMC_ShowSearch1"));
  ShowFilter1->setText(Caption("KYS_BMC_ShowFilter1"));
  if (wide_) {
    // The wide family's own radio captions; no Remove, Sort By, Filter or glyph buttons.
    rbNameNum->setText(Caption("KYS_BMC_RbNameNumWide"));
    rbNumName->setText(Caption("KYS_BMC_RbNumNameWide"));
    rbLabel->setText(Caption("KYS_BMC_RbLabel"));
    tntlabSortBy->hide();
    btnOptions->hide();
    btnCloseSearch->hide();
    btnCloseNumber->hide();
    ShowFilter1->setVisible(false);
    // What follows belongs to controls the wide family does not show, or would overwrite the radio
    // captions just set.
    return;
  }
  btnRemoveFilter->setText(Caption("KYS_BMC_BtnRemoveFilter"));
  // A derived chooser may have given the check box its own meaning.
  if (cbPreFilter->text().isEmpty()) cbPreFilter->setText(Caption("KYS_BMC_CbPreFilter"));
  rbNameNum->setText(Caption("KYS_BMC_RbNameNum"));
  rbNumName->setText(Caption("KYS_BMC_RbNumName"));
  rbLabel->setText(Caption("KYS_BMC_RbLabel"));
  tntlabSortBy->setText(Caption("KYS_BMC_tntlabSortBy"));
  tntlabFilterBy->setText(Caption("KYS_BMC_tntlabFilterBy"));
}

// Turns the dialog into a child of the panel. From then on it neither takes its size from the
// shared settings nor writes size and panel changes back to them, so an embedded list cannot alter
// how the dialogs open. Nothing happens without a panel.
void TfrmBaseReturnString::EmbedInPanel(QWidget* panel) {
  if (!panel) return;
  embedded_ = true;
  // Qt::Widget takes away the window flags of a dialog; with them the chooser would stay a window
  // of its own.
  setParent(panel, Qt::Widget);
  setWindowTitle(QString());
  // A layout the panel already has is kept, and the chooser is added behind its other contents.
  if (!panel->layout()) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  panel->layout()->addWidget(this);
  panButtons->hide();
  // Only the narrow family loses these two panels and takes over the host's colours. A wide list
  // box therefore keeps the save panel that ConfigureAsListBox shows.
  if (!wide_) {
    panAutoUpdate->hide();
    panSave->hide();
    setAutoFillBackground(false);
    setPalette(panel->palette());
  }
  // The position now belongs to the host, so there is no window placement worth saving.
  DoNotSavePlacement = true;
}

void TfrmBaseReturnString::HideFilterSearchAndNumberPanels() {
  for (QWidget* panel : {panFilter, panSearch, panNumber}) panel->hide();
}

// Reduces the chooser to its list with the select and save buttons. It may run before Initialize,
// because listBoxMode_ then stops ApplySettings from bringing the hidden panels back.
void TfrmBaseReturnString::ConfigureAsListBox() {
  panButtons->hide();
  if (!wide_) panFilter->hide();
  panSearch->hide();
  panNumber->hide();
  panAutoUpdate->hide();
  panSort->hide();
  panFromText->hide();
  // The box is hidden with its panel, and NotifySelection stays silent while it is unchecked, so
  // it has to be on for the callback to run.
  cbAutoUpdate->setChecked(true);
  listBoxMode_ = true;
  SetMultiSelect(true);
  panFromToHolder->setMinimumSize(0, 0);
  panSave->show();
}

// Also shows or hides the Select All and Clear All buttons. A second list depends on one row of
// the first, so it is asked to close when several rows may be chosen.
void TfrmBaseReturnString::SetMultiSelect(bool on) {
  model_.SetMultiSelect(on);
  panSelectAll->setVisible(on);
  if (on && secondShown_) ShowSecondList(false);
  UpdateLists();
}

void TfrmBaseReturnString::SetPairMode(bool on) { model_.SetPairMode(on); }

void TfrmBaseReturnString::SetSingleListOnly(bool on) { model_.SetSingleListOnly(on); }

// Works on the children at every depth but not on the form itself. The list models need their own
// flag because they choose the row colours, which the enabled state of the view does not change.
void TfrmBaseReturnString::SetChooserEnabled(bool on) {
  for (QWidget* child : findChildren<QWidget*>()) child->setEnabled(on);
  firstModel_->Enabled = on;
  secondModel_->Enabled = on;
  firstModel_->ShowSelectionWhenDisabled = ShowSelectionWhenDisabled();
  secondModel_->ShowSelectionWhenDisabled = ShowSelectionWhenDisabled();
  UpdateLists();
}

// ---- Lists ----

void TfrmBaseReturnString::SortList(TKyChooserStrings& list) {
  // Narrow lists keep their order through SetSorted, so there is nothing to do for them here.
  if (wide_) list.Sort();
}

// Switches to another model or class and tries to keep the user's place. With the same class the
// chosen object, or pair, is selected again; otherwise, with keepSearch_, the text of the old row
// goes into the search box. Both are read before the refill, which wipes the current row.
void TfrmBaseReturnString::ChangeObjectClass(TKyGenericDataModel* model,
                                             const TKyObjectClass* cls) {
  std::u16string kept;
  if (keepSearch_ && !model_.FirstList().Empty()) {
    kept = std::u16string(TrimBlankView(std::u16string_view(model_.FirstList().Text(model_.CurrentRow()))));
    // Cuts a remark in brackets, so that only the name is searched: "North (12)" becomes "North".
    // A text that starts with the bracket is kept whole, since cutting it would leave nothing.
    const std::size_t bracket = kept.find(u'(');
    if (bracket != std::u16string::npos && bracket > 0)
      kept = std::u16string(TrimBlankView(std::u16string_view(kept).substr(0, bracket)));
  }
  TKyObject* rememberedFirst = nullptr;
  TKyObject* remembered = nullptr;
  if ((cls ? cls : &TKyObject::StaticClass()) == objectClass_)
    remembered = GetSelectedPair(rememberedFirst);
  SetModel(model);
  objectClass_ = cls ? cls : &TKyObject::StaticClass();
  rbLabel->setVisible(AllowsLabelSort(model, objectClass_));
  // A hidden button must not stay the chosen one. isHidden is used and not isVisible, because
  // isVisible is false for each child until the form itself is shown.
  if (rbLabel->isHidden() && rbLabel->isChecked()) rbNumName->setChecked(true);
  RefreshLists();
  if (remembered) {
    if (rememberedFirst)
      SelectFirstAndSecond(rememberedFirst, remembered);
    else
      SelectFirstObject(remembered);
  } else if (keepSearch_ && !kept.empty()) {
    // Changing the text sets off the incremental search through textChanged, which finds the
    // nearest row in the new list.
    memoNear->setText(Q(kept));
  }
}

// Refills the first list and brings the views into line. The steps depend on each other: fill,
// sort, let the model forget the old rows, and only then reset the view, which reads the marks
// from the model as it paints. Selection is lost here; callers that want it back select again
// afterwards.
void TfrmBaseReturnString::RefreshLists() {
  model_.LabelSortChecked = rbLabel->isChecked() && !rbLabel->isHidden();
  // Override cursors form a stack, so this call needs its restoreOverrideCursor below; a return in
  // between would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // SetFirstList assigns its items before it calls this method, so for such choosers the items
  // have to survive this step. That is why it is a method of its own, while the second list is
  // simply cleared.
  ClearFirstList(model_.FirstList());
  model_.FirstList().BeginUpdate();
  FillFirstList();
  model_.FirstList().EndUpdate();
  SortList(model_.FirstList());
  model_.ResetAfterRefill();
  firstModel_->Reset();
  theStringGridList->ScrollToTop(0);
  UpdateNumberLabel();
  QApplication::restoreOverrideCursor();
  // Comes after the first list is finished, because the contents of the second depend on the
  // first's current row.
  if (secondShown_) RefreshSecondList();
  ApplyListWidths();
}

void TfrmBaseReturnString::UpdateNumberLabel() {
  // The caption is joined on directly, so any blank between number and word has to be part of the
  // caption text.
  labNumber->setText(QString::number(model_.FirstList().Count()) + Caption(wide_ ? "KYS_Cap_Entries" : "KYS_BMC_Entries"));
}

// The argument is a wish: the model decides, and secondShown_ holds its answer, which the rest of
// the form goes by. The heading of the first list is shown only when there are two lists to tell
// apart.
void TfrmBaseReturnString::ShowSecondList(bool wanted) {
  model_.LabelSortChecked = rbLabel->isChecked() && !rbLabel->isHidden();
  secondShown_ = model_.SecondListVisible(wanted);
  panTo->setVisible(secondShown_);
  panFromText->setVisible(secondShown_);
  ApplyListWidths();
}

// Follows the same order as RefreshLists. The current row of the second list is reset, so a second
// object must be selected after this call and not before it.
void TfrmBaseReturnString::RefreshSecondList() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ShowSecondList(true);
  model_.SecondList().Clear();
  model_.SecondList().BeginUpdate();
  FillSecondList();
  model_.SecondList().EndUpdate();
  SortList(model_.SecondList());
  model_.ResetSecondAfterRefill();
  secondModel_->Reset();
  theToStringGridList->ScrollToTop(0);
  QApplication::restoreOverrideCursor();
}

void TfrmBaseReturnString::ApplyListWidths() {
  const int spacer = 4;
  const auto [first, second] =
      model_.ListWidths(panFromToHolder->width(), spacer, secondShown_);
  (void)first;
  // The second list keeps at least 40 pixels, even if the holder is so narrow that the model
  // grants it less.
  if (secondShown_) panTo->setFixedWidth(std::max(second, 40));
}

// Redraws marks after a change of selection. The rows themselves must be unchanged; a refill needs
// Reset on the list models.
void TfrmBaseReturnString::UpdateLists() {
  firstModel_->Repaint();
  secondModel_->Repaint();
  theStringGridList->viewport()->update();
  theToStringGridList->viewport()->update();
}

void TfrmBaseReturnString::SyncViewFromModel(bool scroll) {
  // The model hears the page size before its top row is read, so that the answer fits the present
  // height of the list.
  model_.SetVisibleRows(theStringGridList->VisibleRows());
  // Scrolling makes the scroll bar report back, and the model then takes over the row really on
  // top. Near the end of the list that can be an earlier row than the one asked for.
  if (scroll) theStringGridList->ScrollToTop(model_.TopRow());
  UpdateLists();
}

int TfrmBaseReturnString::SortChoice() const {
  if (rbNameNum->isChecked()) return KySortByName;
  // A Label button that is checked but hidden does not count, and the choice falls back to the
  // number.
  if (rbLabel->isChecked() && !rbLabel->isHidden()) return KySortByLabel;
  return KySortByNumber;
}

// An impossible choice, such as Label for a class without labels, becomes the number sort for this
// chooser only; the shared setting keeps its value for the next one.
void TfrmBaseReturnString::SetSortChoice(int choice) {
  if (choice == KySortByName)
    rbNameNum->setChecked(true);
  else if (choice == KySortByLabel && !rbLabel->isHidden())
    rbLabel->setChecked(true);
  else
    rbNumName->setChecked(true);
}

// The refill puts the current row back to its start, so the typed text is searched again to return
// to the match. When it is found the callback runs from the search and again here, with the same
// choice.
void TfrmBaseReturnString::SortClicked() {
  RefreshLists();
  IncrementalSearch();
  NotifySelection();
}

// ---- Choice ----

TKyObject* TfrmBaseReturnString::GetSelectedObject() const {
  return model_.GetSelectedObject(secondShown_);
}

TKyObject* TfrmBaseReturnString::GetSelectedPair(TKyObject*& first) const {
  return model_.GetSelectedPair(secondShown_, first,
                                [this](TKyObject* object) { return GetFirstObjectOf(object); });
}

std::string TfrmBaseReturnString::GetSelectedText() const {
  return model_.GetSelectedText(secondShown_);
}

void TfrmBaseReturnString::SelectFirstObject(TKyObject* object) {
  // An object that is not in the list leaves the view as it is. A selection made by code does not
  // run the callback, unlike one made by the user.
  if (!model_.SelectFirstObject(object)) return;
  SyncViewFromModel(true);
}

// The order is fixed: the first object has to be current before the second list is filled from it,
// and filling resets the second row, so the second object is selected last. If it is not found,
// the first choice still stands.
void TfrmBaseReturnString::SelectFirstAndSecond(TKyObject* first, TKyObject* second) {
  if (!first || !second || !model_.SelectFirstObject(first)) return;
  SyncViewFromModel(true);
  RefreshSecondList();
  if (model_.SelectSecondObject(second)) {
    theToStringGridList->ScrollToTop(std::max(0, model_.SecondCurrentRow()));
    UpdateLists();
  }
}

void TfrmBaseReturnString::SetSelectedObjects(const std::vector<TKyObject*>& objects) {
  model_.SetSelectedObjects(objects);
  panSelectAll->setVisible(true);
  UpdateLists();
}

void TfrmBaseReturnString::NotifySelection() {
  // While the automatic update is unchecked the callback stays silent, and the choice is read only
  // when the caller asks for it.
  if (callback_ && cbAutoUpdate->isChecked()) callback_(GetSelectedObject());
}

// ---- Search ----

void TfrmBaseReturnString::IncrementalSearch() {
  // A text without a match changes nothing and shows no message, since the user may still be
  // typing; SearchNext is the one that reports a failure.
  if (!model_.IncrementalSearch(memoNear->text().toStdU16String())) return;
  SyncViewFromModel(true);
  if (secondShown_) RefreshSecondList();
  NotifySelection();
}

void TfrmBaseReturnString::SearchNext() {
  const std::u16string text = memoNear->text().toStdU16String();
  if (model_.SearchNext(text)) {
    SyncViewFromModel(true);
    // The search has moved the first list to another row, so a second list on show is out of date.
    if (secondShown_) RefreshSecondList();
    NotifySelection();
    return;
  }
  WideString message = GetMsgText(Section(), "KYS_Msg_UnableToFindMatch");
  message += text;
  // Closes the quotation around the searched text; the opening quote has to stand at the end of
  // the stored message.
  message += u"\".";
  KyMessageDlg(message, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

void TfrmBaseReturnString::SearchAll() {
  const std::u16string text = memoNear->text().toStdU16String();
  // A blank text ends the command without a message.
  if (IsBlankOnlyText(std::u16string_view(text))) return;
  // The result is kept until the dialog has closed, because the chosen numbers are positions in
  // its Matches and not rows of the list. ApplySearchAllChoice needs both to find the rows.
  const TKyChooserSearchAll result = model_.SearchAll(text);
  if (result.Matches.empty()) {
    WideString message = GetMsgText(Section(), "KYS_Msg_UnableToFindAnyMatch");
    message += text;
    message += u"\".";
    KyMessageDlg(message, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    return;
  }
  QString caption = windowTitle();
  // The constructor gives the form an empty title, so this stands in unless the user of the
  // chooser has set one.
  if (caption.trimmed().isEmpty()) caption = Caption(wide_ ? "KYS_BMC_SearchAll:1" : "KYS_BMC_SearchAll");
  const std::vector<int> chosen =
      RunSearchAllDialog(result, caption, Caption(result.ExplanationKey.c_str()));
  // When the model does not accept the choice, the lists and the callback are left alone.
  if (!model_.ApplySearchAllChoice(result, chosen, Section())) return;
  SyncViewFromModel(true);
  if (secondShown_) RefreshSecondList();
  NotifySelection();
}

std::vector<int> TfrmBaseReturnString::RunSearchAllDialog(const TKyChooserSearchAll& result,
                                                          const QString& caption,
                                                          const QString& explanation) {
  TfrmMultipleChoice dialog(this);
  dialog.SetChoices(result.Matches);
  dialog.SetCaptionAndExplanation(caption, explanation);
  // The dialog allows several choices only if the chooser does, so it cannot hand back more than
  // the list can mark.
  dialog.SetMultipleSelection(model_.MultiSelect());
  dialog.exec();
  return dialog.GetChosenIndexes();
}

std::vector<int> TfrmBaseReturnWideString::RunSearchAllDialog(const TKyChooserSearchAll& result,
                                                              const QString& caption,
                                                              const QString& explanation) {
  // Differs from the narrow version in the dialog class alone; a change to one of the two belongs
  // in the other as well.
  TfrmWideMultipleChoice dialog(this);
  dialog.SetChoices(result.Matches);
  dialog.SetCaptionAndExplanation(caption, explanation);
  dialog.SetMultipleSelection(Model().MultiSelect());
  dialog.exec();
  return dialog.GetChosenIndexes();
}

// ---- Save, copy, help ----

void TfrmBaseReturnString::SaveListToFile() {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("Text file (*.txt)"));
  // Added by Qt when the user types a name without an extension.
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  std::string error;
  if (!model_.SaveFirstListToFile(dialog.selectedFiles().front().toStdString(), error))
    KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
}

void TfrmBaseReturnString::CopyListToClipboard() {
  QGuiApplication::clipboard()->setText(Q(model_.FirstListClipboardText()));
}

void TfrmBaseReturnString::ShowHelp() {
  KyMessageDlg(KyChooserHelpText(Section()), KyDlgInformation, KyBtnOK, 2012, KyResultOK, false);
}

// ---- Panels and menu ----

void TfrmBaseReturnString::PopupMenu1Popup() {
  // isVisibleTo asks whether the panel would show if the form did. It looks at the panels and not
  // at the settings, since embedded choosers and list boxes differ from those.
  ShowFilter1->setChecked(panFilter->isVisibleTo(this));
  ShowSearch1->setChecked(panSearch->isVisibleTo(this));
  ShowNumberofObjects1->setChecked(panNumber->isVisibleTo(this));
  ShowAutoUpdating1->setChecked(panAutoUpdate->isVisibleTo(this));
  ShowSaveListButton1->setChecked(panSave->isVisibleTo(this));
  // Without a callback there is nothing to update automatically, and a list box has its update
  // fixed to on.
  ShowAutoUpdating1->setVisible(HasCallback() && !listBoxMode_);
  ShowFilter1->setVisible(hasFilterPanel_ && !wide_);
}

// Used by the menu entries and by the close buttons alike. The new state is the opposite of what
// the panel shows now, and the member pointer names the shared setting that remembers it; an
// embedded chooser changes its panel for itself only.
void TfrmBaseReturnString::TogglePanel(QWidget* panel, bool TKyChooserDisplaySettings::*setting) {
  const bool shown = !panel->isVisibleTo(this);
  panel->setVisible(shown);
  if (!embedded_) Settings().*setting = shown;
}

void TfrmBaseReturnString::showEvent(QShowEvent* event) {
  // Covers a chooser that is shown without AfterCreation having run; otherwise the call does
  // nothing.
  Initialize();
  TRootDialogForm::showEvent(event);
  ApplyListWidths();
  model_.SetVisibleRows(theStringGridList->VisibleRows());
  // An embedded chooser leaves the focus where its host has put it.
  if (!embedded_) memoNear->setFocus();
}

void TfrmBaseReturnString::resizeEvent(QResizeEvent* event) {
  TRootDialogForm::resizeEvent(event);
  ApplyListWidths();
  model_.SetVisibleRows(theStringGridList->VisibleRows());
  // Only a size the chooser has while on screen is remembered. Resizes during construction, before
  // it is shown, would otherwise overwrite the shared settings.
  if (!embedded_ && initialized_ && isVisible()) {
    Settings().Width = width();
    Settings().Height = height();
  }
}

// ---- Mouse and keys ----

bool TfrmBaseReturnString::eventFilter(QObject* watched, QEvent* event) {
  // Not consumed: the holder still handles its resize, and the widths are adjusted besides.
  if (watched == panFromToHolder && event->type() == QEvent::Resize) ApplyListWidths();
  if (watched == theStringGridList->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        FirstListMouse(event);
        // Presses, releases and double clicks end here, so the list view adds no behaviour of its
        // own. Moves are passed on to the view after the model has seen them.
        return event->type() != QEvent::MouseMove;
      case QEvent::Resize:
        model_.SetVisibleRows(theStringGridList->VisibleRows());
        break;
      default:
        break;
    }
  } else if (watched == theToStringGridList->viewport()) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      SecondListMouse(event);
      return true;
    }
  } else if (event->type() == QEvent::KeyPress &&
             (watched == memoNear || watched == theStringGridList)) {
    // True swallows the key. False gives it to the widget it was meant for, which is how ordinary
    // typing still reaches the search box.
    return HandleListKey(static_cast<QKeyEvent*>(event), watched == theStringGridList);
  }
  return TRootDialogForm::eventFilter(watched, event);
}

// Turns mouse events on the first list into model calls. In single selection a press decides and
// reports at once; in multiple selection the press and the drag only change marks, and the release
// reports the result one time.
void TfrmBaseReturnString::FirstListMouse(QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  const int row = theStringGridList->RowAt(mouse->position().toPoint());
  const bool shift = mouse->modifiers() & Qt::ShiftModifier;
  const bool ctrl = mouse->modifiers() & Qt::ControlModifier;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // Rejects -1 from the empty area as well as the "None Defined" row, which is row 0 of a list
      // with a Count of 0.
      if (row >= 0 && row < model_.FirstList().Count()) {
        model_.MouseDown(row, shift, ctrl);
        UpdateLists();
        if (secondShown_) RefreshSecondList();
        if (!model_.MultiSelect()) NotifySelection();
      }
      // The hook runs for a press beside the rows too, so its receiver has to check the position
      // itself.
      if (mouseDown_) mouseDown_(mouse);
      break;
    case QEvent::MouseMove:
      // The row can be -1 when the pointer has left the rows; the lists are redrawn only if the
      // model says that something changed.
      if ((mouse->buttons() & Qt::LeftButton) && model_.MouseMove(row)) UpdateLists();
      break;
    case QEvent::MouseButtonRelease:
      if (model_.MultiSelect()) {
        model_.MouseUp();
        UpdateLists();
        NotifySelection();
      }
      if (mouseUp_) mouseUp_(mouse);
      break;
    case QEvent::MouseButtonDblClick:
      // With a second list on show the choice is made there, so a double click in the first list
      // does not close the form.
      if (!secondShown_ && row >= 0 && row < model_.FirstList().Count()) {
        // Multiple selection keeps the marks it has; a single choice is set to the clicked row
        // before the form closes.
        if (!model_.MultiSelect()) model_.SetCurrentRow(row);
        accept();
      }
      break;
    default:
      break;
  }
}

void TfrmBaseReturnString::SecondListMouse(QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  const int row = theToStringGridList->RowAt(mouse->position().toPoint());
  if (row < 0 || row >= model_.SecondList().Count()) return;
  model_.SetSecondCurrentRow(row);
  UpdateLists();
  if (event->type() == QEvent::MouseButtonDblClick) {
    // The callback is left out here, because the caller can read the choice once the form has
    // closed.
    accept();
    return;
  }
  NotifySelection();
}

// Handles keys of the search box and of the first list; true means the key is used up. A key
// pressed in the list is first treated as input for the search box, which also gets the focus, and
// what is left goes on to the key rules of the model.
bool TfrmBaseReturnString::HandleListKey(QKeyEvent* event, bool fromList) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  if (fromList) {
    memoNear->setFocus();
    switch (event->key()) {
      case Qt::Key_Left:
        // Counts from the end of the text, as the user was not in the box and has no cursor place
        // there: with "abc" the cursor goes to 2, with Ctrl to 0.
        memoNear->setCursorPosition(ctrl ? 0 : std::max(0, static_cast<int>(memoNear->text().size()) - 1));
        return true;
      case Qt::Key_Right:
        memoNear->setCursorPosition(static_cast<int>(memoNear->text().size()));
        return true;
      case Qt::Key_Backspace: {
        QString text = memoNear->text();
        if (!text.isEmpty()) text.chop(1);
        // Setting the text starts the incremental search again, now with the shorter text.
        memoNear->setText(text);
        return true;
      }
      default:
        // Enter and the arrow keys carry no printable text, so they pass this test and reach the
        // table below. Other characters are added at the end of the search text.
        if (!ctrl && !event->text().isEmpty() && event->text().at(0).isPrint()) {
          memoNear->setText(memoNear->text() + event->text());
          return true;
        }
        break;
    }
  }
  static const std::pair<int, TKyChooserKey> keys[] = {
      {Qt::Key_Return, TKyChooserKey::Enter},   {Qt::Key_Enter, TKyChooserKey::Enter},
      {Qt::Key_PageUp, TKyChooserKey::PageUp},  {Qt::Key_PageDown, TKyChooserKey::PageDown},
      {Qt::Key_Home, TKyChooserKey::Home},      {Qt::Key_End, TKyChooserKey::End},
      {Qt::Key_Up, TKyChooserKey::Up},          {Qt::Key_Down, TKyChooserKey::Down}};
  const auto found = std::find_if(std::begin(keys), std::end(keys),
                                  [event](const auto& k) { return k.first == event->key(); });
  TKyChooserKey key = TKyChooserKey::Enter;
  // Besides the table only Ctrl+S is known, and only while the sort panel is not hidden; anything
  // else goes back to the widget.
  if (found != std::end(keys))
    key = found->second;
  else if (event->key() == Qt::Key_S && ctrl && panSort->isVisibleTo(this))
    key = TKyChooserKey::SortCycle;
  else
    return false;
  // The page keys move by this number of rows, so it is brought up to date before the model acts
  // on the key.
  model_.SetVisibleRows(theStringGridList->VisibleRows());
  switch (model_.HandleKey(key, shift, ctrl)) {
    case TKyChooserKeyAction::None:
      // The model had no use for the key, so the widget may still act on it.
      return false;
    case TKyChooserKeyAction::SearchNext:
      SearchNext();
      return true;
    case TKyChooserKeyAction::Sort: {
      // The label sort is left out of the round when its button is hidden.
      const int next = NextChooserSortChoice(SortChoice(), !rbLabel->isHidden());
      QRadioButton* radio = next == KySortByName ? rbNameNum : next == KySortByLabel ? rbLabel : rbNumName;
      // Does what a mouse click would: the pressed signal stores the shared choice, and since
      // setChecked emits no click, SortClicked is called by hand.
      emit radio->pressed();
      radio->setChecked(true);
      SortClicked();
      return true;
    }
    case TKyChooserKeyAction::Moved:
      SyncViewFromModel(true);
      if (secondShown_) RefreshSecondList();
      NotifySelection();
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Externally managed lists, list boxes

void TfrmBaseReturnStringExternallyManageLists::SetFirstList(
    const std::vector<TKyChooserItem>* items) {
  // A null pointer empties the list. The items go in first and RefreshLists then resets the row,
  // the view and the count; calling it alone would leave the old items on show.
  if (items)
    Model().FirstList().Assign(*items);
  else
    Model().FirstList().Clear();
  RefreshLists();
}

TfrmBaseReturnStringExternallyManageLists* TfrmBaseReturnStringExternallyManageLists::New(
    QWidget* owner, const std::vector<TKyChooserItem>& items) {
  auto* chooser = new TfrmBaseReturnStringExternallyManageLists(owner, nullptr, nullptr, &items);
  // Done here because the object is complete by now. The form belongs to owner; without one the
  // caller has to delete it.
  chooser->Initialize();
  return chooser;
}

TfrmBaseReturnStringListBox::TfrmBaseReturnStringListBox(QWidget* owner, QWidget* panel,
                                                         TKyChooserCallback callback)
    : TfrmBaseReturnStringExternallyManageLists(owner, nullptr, nullptr) {
  // Has to come before EmbedInPanel: it shows the save panel, which embedding hides again for this
  // family. Without a panel the list box stays a window and keeps those buttons.
  ConfigureAsListBox();
  if (panel) EmbedInPanel(panel);
  SetCallback(std::move(callback));
}

TfrmBaseReturnStringListBoxUnSorted::TfrmBaseReturnStringListBoxUnSorted(
    QWidget* owner, QWidget* panel, TKyChooserCallback callback)
    : TfrmBaseReturnStringListBox(owner, panel, std::move(callback)) {
  // Items given before Initialize keep their order. Initialize sets the flag again from
  // ListsSorted, so the order after that depends on its answer.
  Model().FirstList().SetSorted(false);
}

TfrmBaseReturnWideStringExternallyManageLists::TfrmBaseReturnWideStringExternallyManageLists(
    QWidget* owner, QWidget* panel, TKyChooserCallback callback)
    : TfrmBaseReturnWideString(owner, nullptr, nullptr) {
  // The save panel shown here stays visible in a host panel as well, because embedding hides it
  // for the narrow family only.
  ConfigureAsListBox();
  if (panel) EmbedInPanel(panel);
  SetCallback(std::move(callback));
}

void TfrmBaseReturnWideStringExternallyManageLists::SetFirstList(
    const std::vector<TKyChooserItem>* items) {
  // The same rule as in the narrow class: null means an empty list, and the refresh follows the
  // assignment.
  if (items)
    Model().FirstList().Assign(*items);
  else
    Model().FirstList().Clear();
  RefreshLists();
}

}  // namespace ky
