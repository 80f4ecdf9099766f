// The combo-box chooser and the chooser with the filter panel.
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyObject.h"
#include "ui/forms/ChooseBaseObject.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The Device filter offers no objects past this many.
constexpr std::size_t kMaxDeviceFilterObjects = 1000;
// Below this width the filter panel keeps only its buttons and the check box.
constexpr int kNarrowFilterPanel = 200;

}  // namespace

// The callback runs before the count is read, because it may rebuild, fill or empty the items. A
// box still empty after it opens no list.
void TKyChooserComboBox::showPopup() {
  if (BeforePopup) BeforePopup();
  if (count() > 0) QComboBox::showPopup();
}

// ---------------------------------------------------------------------------------------
// Combo box

TfrmBaseReturnStringComboBox::TfrmBaseReturnStringComboBox(QWidget* owner, QWidget* panel,
                                                           TKyChooserCallback callback)
    : TfrmBaseReturnStringExternallyManageLists(owner, nullptr, nullptr) {
  // With a panel, the chooser becomes a child one row high. At a row height of 14 and layout
  // margins of 0 the panel is fixed at 14 + 4 + 0 = 18 pixels. Without a panel these steps are
  // skipped and host_ stays null.
  if (panel) {
    EmbedInPanel(panel);
    if (auto* frame = qobject_cast<QFrame*>(panel)) frame->setFrameShape(QFrame::Box);
    panel->setFixedHeight(theStringGridList->RowHeight() + 4 +
                          (panel->layout() ? panel->layout()->contentsMargins().top() +
                                                 panel->layout()->contentsMargins().bottom()
                                           : 0));
  }
  // host_ is a QPointer, so it turns null by itself when the panel is destroyed. That is why the
  // drop-down code tests it before each use.
  host_ = panel;
  ConfigureAsComboBox();
  theStringGridList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  theStringGridList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without tracking, Qt sends move events just while a button is held, and the row under the
  // pointer could not be followed in the open list.
  theStringGridList->viewport()->setMouseTracking(true);
  SetCallback(std::move(callback));
}

void TfrmBaseReturnStringComboBox::ConfigureAsComboBox() {
  PopupMenu1->setProperty("noAutoPopup", true);
  const std::initializer_list<QWidget*> hidden{panButtons,  panFilter, panSearch,
                                                panNumber,   panAutoUpdate, panSelectAll,
                                                panSort,     panFromText,   panSave};
  for (QWidget* panel : hidden) panel->hide();
  cbAutoUpdate->setChecked(true);
  // The search box is out of the layout; typing in the list still searches through it.
  memoNear->hide();
  listBoxMode_ = true;
  panDropDown->show();
  // One current row is all this control handles: savedRow_ holds a single index that is put back
  // on closing.
  SetMultiSelect(false);
  panFromToHolder->setMinimumSize(0, 0);
  layout()->setContentsMargins(0, 0, 0, 0);
  theStringGridList->setFrameShape(QFrame::NoFrame);
}

// There is no separate popup window: this widget itself leaves its host, becomes a top-level popup
// and is put back by CloseDropDown. The steps up to computing the position need the embedded
// state, so they come before hide().
void TfrmBaseReturnStringComboBox::ShowDropDown() {
  // Past this test the list has at least one item, so the row count computed below is at least 1
  // as long as MaxDropDownRows is.
  if (droppedDown_ || Model().FirstList().Empty()) return;
  // Moving the mouse over the open list changes the model's current row, so the row to return to
  // is kept apart from it.
  savedRow_ = Model().CurrentRow();
  memoNear->clear();
  if (auto* label = qobject_cast<QLabel*>(host_.data()))
    label->setText(QStringLiteral(" ") + Q(Model().FirstList().Text(savedRow_)));
  // The first time: as wide as the host, or as the widest item.
  if (dropDownWidth_ < 0) {
    // Measured once and then reused by later drop-downs, since -1 marks "not measured yet". With a
    // host 120 wide and a widest text of 150 the result is 150 + 2 + 6 = 158.
    dropDownWidth_ = host_ ? host_->width() : width();
    const QFontMetrics metrics = theStringGridList->fontMetrics();
    for (const TKyChooserItem& item : Model().FirstList().Items())
      dropDownWidth_ = std::max(dropDownWidth_, metrics.horizontalAdvance(Q(item.Text)) + 2 + 6);
  }
  // The popup hangs from the lower left corner of the host, in screen coordinates. Without a host
  // the chooser's own lower left corner is used, which has to be read before the widget changes
  // its parent.
  const QPoint at = host_ ? host_->mapToGlobal(QPoint(0, host_->height()))
                          : mapToGlobal(QPoint(0, height()));
  // droppedDown_ is still false here and during setParent, so the hide events they cause do not
  // make hideEvent close anything.
  hide();
  if (host_ && host_->layout()) host_->layout()->removeWidget(this);
  setParent(nullptr, Qt::Popup);
  theStringGridList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  theStringGridList->setFrameShape(QFrame::Box);
  droppedDown_ = true;
  // screenAt gives null for a point on no screen; a rectangle of 65536 by 65536 then stands in, so
  // the limits below hardly matter.
  const QScreen* screen = QGuiApplication::screenAt(at);
  const QRect desktop = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
  const int w = std::min(dropDownWidth_, desktop.width());
  const int rows = std::min(MaxDropDownRows, Model().FirstList().Count());
  const int h = rows * theStringGridList->RowHeight() + 4 + panDropDown->sizeHint().height();
  // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, x = 1850
  // with w = 158 would end at 2008, past 1920, so x becomes 1762. As w is at most the screen
  // width, this shift cannot push x past the left edge.
  int x = std::max(at.x(), desktop.left());
  if (x + w > desktop.right() + 1) x = desktop.right() + 1 - w;
  dropDownSize_ = QSize(w, rows * theStringGridList->RowHeight() + 4);
  setGeometry(x, at.y(), w, h);
  // setParent leaves a widget hidden, so it must be shown again explicitly.
  show();
  // Puts the saved row near the middle: row 10 with 8 visible rows gives top row 6, while row 2
  // gives 0.
  theStringGridList->ScrollToTop(std::max(0, savedRow_ - rows / 2));
}

void TfrmBaseReturnStringComboBox::CloseDropDown() {
  if (!droppedDown_) return;
  // Cleared before hide(), so that the hide event finds no open drop-down and does not call this
  // method again.
  droppedDown_ = false;
  hide();
  // Drops the row the mouse last passed over. A press on an item has already stored its row in
  // savedRow_, so that choice survives.
  Model().SetCurrentRow(savedRow_);
  theStringGridList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  theStringGridList->setFrameShape(QFrame::NoFrame);
  if (host_) {
    // Turns the popup back into an ordinary child of the host. If the host is gone, this block is
    // skipped and the widget stays hidden.
    setParent(host_, Qt::Widget);
    if (host_->layout()) host_->layout()->addWidget(this);
    if (auto* label = qobject_cast<QLabel*>(host_.data())) label->clear();
    show();
  }
  theStringGridList->ScrollToTop(savedRow_);
  UpdateLists();
}

void TfrmBaseReturnStringComboBox::hideEvent(QHideEvent* event) {
  TfrmBaseReturnStringExternallyManageLists::hideEvent(event);
  // A floating drop-down that loses activation closes.
  if (droppedDown_ && !event->spontaneous()) return;
  if (droppedDown_) CloseDropDown();
}

// Handles the mouse on the list's viewport and leaves everything else to the base. Press and
// release return true, so they go no further; a move returns false and continues to the view.
bool TfrmBaseReturnStringComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched != theStringGridList->viewport())
    return TfrmBaseReturnStringExternallyManageLists::eventFilter(watched, event);
  auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (!mouse) return TfrmBaseReturnStringExternallyManageLists::eventFilter(watched, event);
  const int row = theStringGridList->RowAt(mouse->position().toPoint());
  // The upper bound matters because the grid can have a row past the list, the one that reads
  // "None Defined", which must not count as an item.
  const bool item = row >= 0 && row < Model().FirstList().Count();
  switch (event->type()) {
    case QEvent::MouseMove:
      // Follows the pointer with the current row but leaves savedRow_ alone, so closing without a
      // press undoes it. Repainting is limited to actual row changes.
      if (droppedDown_ && item && row != Model().CurrentRow()) {
        Model().SetCurrentRow(row);
        UpdateLists();
      }
      return false;
    case QEvent::MouseButtonPress:
      if (!droppedDown_) {
        ShowDropDown();
      } else if (item) {
        Model().SetCurrentRow(row);
        // Makes the pressed row the one CloseDropDown restores. After a press on row 3 and a
        // release on row 5, row 3 is current.
        savedRow_ = row;
      }
      return true;
    case QEvent::MouseButtonRelease:
      if (droppedDown_) {
        const bool chose = item;
        // Closing comes first, so that whoever is notified finds the control back in its host with
        // the saved row current. A release outside the items closes without notifying.
        CloseDropDown();
        if (chose) NotifySelection();
      }
      return true;
    default:
      return TfrmBaseReturnStringExternallyManageLists::eventFilter(watched, event);
  }
}

// ---------------------------------------------------------------------------------------
// The filter panel

TfrmBaseReturnStringWithFilter::TfrmBaseReturnStringWithFilter(QWidget* owner,
                                                               TKyGenericDataModel* model,
                                                               const TKyObjectClass* cls)
    : TfrmBaseReturnString(owner, model, cls) {
  hasFilterPanel_ = true;
  // This is the class's own data model pointer; it hides the base's private chooser model of the
  // same name, which is reached through Model().
  model_ = model;
  TntComboFilterObjects->BeforePopup = [this] { FilterObjectsDropDown(); };
  connect(TntComboFilterObjects, QOverload<int>::of(&QComboBox::activated), this,
          [this](int index) { FilterObjectChosen(index); });
  // The shown object belongs to the previous filter kind or class, so a new choice blanks it. The
  // activated signal comes from the user's choice, not from setCurrentIndex, so FillFilterCombos
  // does not trigger this.
  auto clearObjects = [this] {
    TntComboFilterObjects->setCurrentIndex(-1);
    TntComboFilterObjects->setEditText(QString());
  };
  connect(tntComboFilterBy, QOverload<int>::of(&QComboBox::activated), this, clearObjects);
  connect(tntComboFilterClass, QOverload<int>::of(&QComboBox::activated), this, clearObjects);
}

void TfrmBaseReturnStringWithFilter::ChangeObjectClass(TKyGenericDataModel* model,
                                                       const TKyObjectClass* cls) {
  // The base goes first because FillFilterCombos works from ObjectClass().
  TfrmBaseReturnString::ChangeObjectClass(model, cls);
  FillFilterCombos();
}

void TfrmBaseReturnStringWithFilter::RefreshLists() {
  TfrmBaseReturnString::RefreshLists();
  // The suffix is appended to the text the base refresh leaves in the label, so it has to follow
  // that call.
  if (filter_) labNumber->setText(labNumber->text() + Caption("KYS_BMC_FilteredList"));
}

void TfrmBaseReturnStringWithFilter::SetNotShownFilter(TKyObject* filter) {
  notShownFilter_ = filter;
  // Set for a null filter too, which lets "set to none" be told from "never set". The lists are
  // not refreshed here.
  notShownFlag_ = true;
}

void TfrmBaseReturnStringWithFilter::SetListFilter(TKyObject* filter) {
  filter_ = filter;
  RefreshLists();
}

// The class pointer travels as const void* in the item data and must be read back as that type.
// Without a current item the result is null: FilterObjectsDropDown then stops, and
// btnDefineFilterClick falls back to ObjectClass().
const TKyObjectClass* TfrmBaseReturnStringWithFilter::FilterClass() const {
  const QVariant chosen = tntComboFilterClass->currentData();
  return chosen.isValid() ? static_cast<const TKyObjectClass*>(chosen.value<const void*>()) : nullptr;
}

void TfrmBaseReturnStringWithFilter::FillFilterCombos() {
  const TKyObjectClass* cls = ObjectClass();
  tntComboFilterBy->clear();
  // Advanced must stay at index 0 and Device at index 1, since other methods take an index above 0
  // to mean device mode.
  tntComboFilterBy->addItem(Caption("KYS_BMC_FilterAdvanced"));
  std::vector<const TKyObjectClass*> related;
  cls->AddRelatedObjects(related);
  std::vector<std::pair<QString, const TKyObjectClass*>> classes{{Q(cls->objectNamePretty()), cls}};
  if (!related.empty()) {
    tntComboFilterBy->addItem(Caption("KYS_BMC_FilterDevice"));
    for (const TKyObjectClass* r : related)
      if (r) classes.emplace_back(Q(r->objectNamePretty()), r);
  }
  // Sorts by name regardless of case; being stable, it keeps classes of equal name in the order
  // added, the chooser's own class first.
  std::stable_sort(classes.begin(), classes.end(), [](const auto& a, const auto& b) {
    return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
  });
  tntComboFilterClass->clear();
  for (const auto& [name, c] : classes)
    tntComboFilterClass->addItem(name, QVariant::fromValue(static_cast<const void*>(c)));
  tntComboFilterBy->setCurrentIndex(0);
  // Sorting may have moved the chooser's own class, so it is found by its pointer instead of by a
  // fixed index.
  tntComboFilterClass->setCurrentIndex(
      tntComboFilterClass->findData(QVariant::fromValue(static_cast<const void*>(cls))));
  auto* grid = static_cast<QGridLayout*>(panFilter->layout());
  grid->removeWidget(TntComboFilterObjects);
  const bool single = tntComboFilterBy->count() == 1;
  if (single) {
    // The filter-object box takes the place of the filter-by box.
    grid->addWidget(TntComboFilterObjects, 0, 1, 1, 3);
    // Records the arrangement for LayoutFilterPanel: 0 for the object box alone, 1 for all the
    // filter controls.
    TntComboFilterObjects->setProperty("layoutTag", 0);
  } else {
    grid->addWidget(TntComboFilterObjects, 1, 2, 1, 2);
    TntComboFilterObjects->setProperty("layoutTag", 1);
  }
  tntComboFilterBy->setVisible(!single);
  tntComboFilterClass->setVisible(!single);
  tntlabFilterBy->setVisible(!single);
  TntComboFilterObjects->setVisible(true);
  // Runs last, because the setVisible calls above may have shown controls that a narrow panel has
  // to hide again.
  LayoutFilterPanel();
}

// Whether the object box is hidden serves as the present state, so repeated resizes change
// nothing. A width of 199 hides the controls, 201 brings them back, and exactly 200 leaves them as
// they are.
void TfrmBaseReturnStringWithFilter::LayoutFilterPanel() {
  if (!panFilter->isVisibleTo(this)) return;
  const int width = panFilter->width();
  const bool wide = TntComboFilterObjects->property("layoutTag").toInt() == 1;
  if (width < kNarrowFilterPanel && !TntComboFilterObjects->isHidden()) {
    TntComboFilterObjects->hide();
    tntComboFilterBy->hide();
    tntComboFilterClass->hide();
    tntlabFilterBy->hide();
  } else if (width > kNarrowFilterPanel && TntComboFilterObjects->isHidden()) {
    TntComboFilterObjects->show();
    tntComboFilterBy->setVisible(wide);
    tntComboFilterClass->setVisible(wide);
    tntlabFilterBy->setVisible(wide);
  }
}

void TfrmBaseReturnStringWithFilter::resizeEvent(QResizeEvent* event) {
  TfrmBaseReturnString::resizeEvent(event);
  LayoutFilterPanel();
}

void TfrmBaseReturnStringWithFilter::FilterObjectsDropDown() {
  const TKyObjectClass* cls = FilterClass();
  if (!cls) return;
  const QString present = TntComboFilterObjects->currentText();
  // The box and filterObjects_ are cleared and filled in step: item i stands for
  // filterObjects_[i], which FilterObjectChosen relies on.
  TntComboFilterObjects->clear();
  filterObjects_.clear();
  if (tntComboFilterBy->currentIndex() > 0) {
    const auto objects = GetDeviceFilterObjects(cls);
    // Up to 1000 objects are listed. With 1001, or with no value, the box stays empty and the
    // filter dialog opens below.
    if (objects && objects->size() <= kMaxDeviceFilterObjects)
      for (TKyObject* object : *objects) {
        TntComboFilterObjects->addItem(QString::fromStdString(object->GetDescription(2, false)));
        filterObjects_.push_back(object);
      }
  } else if (IKyChooserFilterServices* services = ChooserFilterServices()) {
    for (const TKyChooserItem& item : services->FilterNames(*cls)) {
      TntComboFilterObjects->addItem(Q(item.Text));
      filterObjects_.push_back(item.Object);
    }
  }
  // Restores the earlier choice by its text; if that is no longer offered, findText gives -1 and
  // nothing is selected.
  TntComboFilterObjects->setCurrentIndex(TntComboFilterObjects->findText(present));
  if (TntComboFilterObjects->count() == 0) btnDefineFilterClick();
}

void TfrmBaseReturnStringWithFilter::FilterObjectChosen(int index) {
  if (index < 0 || index >= static_cast<int>(filterObjects_.size())) return;
  SetListFilter(filterObjects_[static_cast<std::size_t>(index)]);
}

void TfrmBaseReturnStringWithFilter::btnDefineFilterClick() {
  IKyChooserFilterServices* services = ChooserFilterServices();
  const TKyObjectClass* cls = FilterClass() ? FilterClass() : ObjectClass();
  if (!services) return;
  const std::optional<TKyObject*> result = services->ShowFilterDialog(
      this, *ObjectClass(), tntComboFilterBy->currentIndex() > 0, filter_, model_);
  // No value means cancelled, and filter and box stay as they were. A null object is a real
  // answer: the box is emptied and the filter removed.
  if (!result) return;
  TntComboFilterObjects->clear();
  filterObjects_.clear();
  if (TKyObject* chosen = *result) {
    std::u16string name = services->FilterNameForClass(chosen, *cls);
    // An empty name means the chosen object is not a filter, as in device mode, so its description
    // is shown instead.
    if (name.empty()) name = UTF8ToWide(chosen->GetDescription(2, false));
    TntComboFilterObjects->addItem(Q(name));
    filterObjects_.push_back(chosen);
    TntComboFilterObjects->setCurrentIndex(0);
  }
  SetListFilter(*result);
}

void TfrmBaseReturnStringWithFilter::btnRemoveFilterClick() {
  // With no filter active there is nothing to lift, and the lists are spared a refresh.
  if (!filter_) return;
  SetListFilter(nullptr);
  TntComboFilterObjects->setCurrentIndex(-1);
}

}  // namespace ky
