/*
 * Carries a dialog from creation to destruction: its stored style and placement, its window mode
 * (floating, floating on top, or framed inside the container area), its transparency, and its
 * pictures and menus. Creation completes before the first show, because the class name that keys
 * the stored styles can't be read in the constructor. Each show applies the stored placement and
 * each real hide stores it. Mode and transparency changes go through SetFormWindowMode and
 * SetFormTransparency, which write to the shared style store when asked to update. Code that moves
 * or measures a form uses PlacementWidget, since in the container the frame has the position.
 */
#include "ui/forms/RootDialogNonKyForm.h"
#include "ui/forms/WindowPrinting.h"
#include "ui/forms/RootDiagNonKyMDIForm.h"
#include "ui/forms/ContainerPlacement.h"
#include "ui/forms/SafeWindowDeletion.h"

#include <cxxabi.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "foundation/CaptionLookup.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Both pointers turn null by themselves when their widget is deleted, so the getters below return
// null then and callers have to test for it.
QPointer<QWidget> g_mainWindow;
QPointer<QMdiArea> g_containerArea;

constexpr const char* kRootDialogNonKyFormSection = "RootDiagNonKy";

QString RootDialogNonKyFormPmi(const char* key) { return QString::fromStdU16String(GetPmiText(kRootDialogNonKyFormSection, key)); }

// The virtual geometry spans all monitors of the primary screen's desktop. The fixed size is the
// fallback when there is no screen.
QRect DesktopRect() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->virtualGeometry();
  return QRect(0, 0, 1024, 768);
}

std::string DemangledClassName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns memory from malloc, so the pointer is released with free, not delete.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
  // Without namespaces (templates are not used for forms).
  const std::size_t colon = name.rfind("::");
  // The name "ky::TfrmX" becomes "TfrmX"; the 2 skips the colons themselves.
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

// Every open window opaque and every root form's transparency off (stored for its class).
void MakeOpenFormsOpaque() {
  for (QWidget* widget : QApplication::topLevelWidgets()) widget->setWindowOpacity(1.0);
  // Forms inside the container are not top-level widgets, so the list of all widgets is searched
  // to switch their transparency off too.
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* form = qobject_cast<TRootDialogNonKyForm*>(widget);
    if (form != nullptr && form->TransparencyOn) SetFormTransparency(form, false, 255, true);
  }
}

// The class's stored placement applied to the form's frame (a maximised one keeps its place).
// True when the class stores a placement.
bool ApplyStoredFormPlacement(TRootDialogNonKyForm* form) {
  QWidget* widget = form->PlacementWidget();
  if (widget->isMaximized()) return false;
  const TRootDialogNonKyFormDefaultStyle* style = FormDefaultStyles().Find(form->FormClassName());
  // Qt counts the window frame in x and y but not in width and height. The same mix is used when
  // the placement is stored and when it is applied by move and resize, so a placement comes back
  // unchanged.
  TKyRect rect{widget->x(), widget->y(), widget->width(), widget->height()};
  if (!ApplyStoredPlacement(style, form->Border(), rect)) return false;
  // Size and position are set only where they differ, which avoids needless resize and move
  // events.
  if (rect.Width != widget->width() || rect.Height != widget->height()) widget->resize(rect.Width, rect.Height);
  if (rect.Left != widget->x() || rect.Top != widget->y()) widget->move(rect.Left, rect.Top);
  return true;
}

void EnsureTransparencyHandler() {
  // The flag makes the registration happen once, although every form's constructor calls this.
  static bool installed = false;
  if (installed) return;
  installed = true;
  FormDefaultStyles().SetRemoveAllTransparencyHandler(&MakeOpenFormsOpaque);
}

}  // namespace

// ---- Unit routines ----

void SetKyMainWindow(QWidget* mainWindow, QMdiArea* containerArea) {
  g_mainWindow = mainWindow;
  g_containerArea = containerArea;
  // With a main window, windows are closed while menus and dialogs they opened are up.
  if (mainWindow) InstallSafeWindowDeletion();
}

QWidget* KyMainWindow() { return g_mainWindow.data(); }

namespace {
// The hook lives in a function so that it is constructed on first use, whatever the order in which
// static objects are set up.
std::function<QRect()>& WindowWorkAreaHook() {
  static std::function<QRect()> area;
  return area;
}
}  // namespace

void SetKyWindowWorkArea(std::function<QRect()> area) { WindowWorkAreaHook() = std::move(area); }

QRect KyWindowWorkArea(const QWidget& window) {
  // The first pair of brackets fetches the hook and the second calls it. An unset hook or an empty
  // rectangle falls through to the window's own screen, less the parts the system reserves, such
  // as a taskbar.
  const QRect area = WindowWorkAreaHook() ? WindowWorkAreaHook()() : QRect();
  if (!area.isEmpty()) return area;
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

QMdiArea* KyContainerArea() { return g_containerArea.data(); }

QFont StandardFont() {
  if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    return font;
  }
  return QApplication::font();
}

// Changes family and size and keeps the widget's other font attributes, such as bold. Without the
// font family installed the widget keeps its font as it is.
void ApplyStandardFont(QWidget* widget, bool bySize) {
  if (widget == nullptr || !QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) return;
  QFont font = widget->font();
  font.setFamily(QStringLiteral("Tahoma"));
  // Eight points grow with the screen's resolution, while 11 pixels stay 11 pixels. At 96 dpi the
  // two are nearly equal: 8 * 96 / 72 = 10.7.
  if (bySize) {
    font.setPointSize(8);
  } else {
    font.setPixelSize(11);
  }
  widget->setFont(font);
}

// Completes a file name that has no suffix from the chosen filter, then derives the kind of
// picture. The name "plan" with filter 3 becomes "plan.jpg" of kind 3. Kind stays 0 when neither
// the suffix nor the filter index is a known one, and SaveFormImage then writes nothing.
TKyFormImageTarget FormImageTarget(const QString& fileName, int filterIndex) {
  TKyFormImageTarget target{fileName, 0};
  if (QFileInfo(fileName).suffix().isEmpty()) {
    if (filterIndex == 1) target.FileName += QStringLiteral(".bmp");
    if (filterIndex == 2) target.FileName += QStringLiteral(".emf");
    if (filterIndex == 3) target.FileName += QStringLiteral(".jpg");
  }
  // The suffix is read again because the step above may just have added one.
  const QString suffix = QFileInfo(target.FileName).suffix();
  if (suffix == QStringLiteral("bmp") || filterIndex == 1) {
    target.Kind = 1;
  } else if (suffix == QStringLiteral("wmf") || suffix == QStringLiteral("emf") ||
             filterIndex == 2) {
    target.Kind = 2;
  } else if (suffix == QStringLiteral("jpg") || filterIndex == 3) {
    target.Kind = 3;
  }
  return target;
}

// ---- TRootDialogNonKyForm ----

TRootDialogNonKyForm::TRootDialogNonKyForm(QWidget* owner, Qt::WindowFlags flags)
    : QDialog(owner, flags), owner_(owner) {
  // Until SetMaximizedBounds gives other values, the maximised size is that of the whole desktop.
  const QRect desktop = DesktopRect();
  MaximizedWidth = desktop.width();
  MaximizedHeight = desktop.height();
  // A form without an owner counts as free floating; showEvent then detaches its window from any
  // transient parent.
  noPopupParent_ = owner == nullptr;
  initialParent_ = owner;
  // Parent and flags are recorded here and again in CompleteCreation, since a derived constructor
  // may change them in between.
  initialFlags_ = windowFlags();
  EnsureTransparencyHandler();
}

TRootDialogNonKyForm::~TRootDialogNonKyForm() {
  // A form deleted while visible may get no hide event of its own class any more, so its placement
  // is stored here. The cached class name is needed for this.
  if (creationCompleted_ && isVisible()) StorePlacement();
  // The frame is the form's parent, and deleting it at once would delete the form a second time.
  // The deletion therefore waits for the event loop.
  if (QMdiSubWindow* frame = ContainerFrame()) frame->deleteLater();
}

std::string TRootDialogNonKyForm::FormClassName() const {
  // During construction and destruction typeid gives the class whose constructor or destructor is
  // running, not the derived one. The name cached by CompleteCreation stays right until the end.
  return className_.empty() ? DemangledClassName(typeid(*this)) : className_;
}

void TRootDialogNonKyForm::CompleteCreation() {
  if (creationCompleted_) return;
  // The flag is set before anything else runs, because applying the style or the AfterCreation
  // hook may show the form and so lead back here.
  creationCompleted_ = true;
  className_ = DemangledClassName(typeid(*this));
  QWidget* owner = owner_.data();
  if (owner == nullptr || owner == KyMainWindow()) {
    IsSubDialog = false;
  } else {
    auto* rootOwner = qobject_cast<TRootDialogNonKyForm*>(owner);
    // An owned form counts as a sub-dialog unless its owner declares its owned forms independent
    // or the form declares itself so. An owner that is not a root form can't make that
    // declaration.
    IsSubDialog = !(rootOwner != nullptr && rootOwner->OwnedFormsIndependent()) && !IsIndependent();
  }
  if (ShowInTaskbar() && isWindow()) {
    // Replaces just the window type and keeps the other flag bits. Changing flags hides a widget
    // in Qt, so this belongs before the first show.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
  }
  // Recorded after the taskbar change, so that RestoreParentAndStyle comes back to the changed
  // flags. SetFormWindowMode records them anew if the stored style moves the form.
  initialParent_ = parentWidget();
  initialFlags_ = windowFlags();
  // The style goes before AfterCreation, so derived forms find their window mode and transparency
  // already set there.
  ApplyFormStyle(this);
  AfterCreation();
}

void TRootDialogNonKyForm::setVisible(bool visible) {
  // The creation completes before the first show of any kind (show, exec, setVisible).
  if (visible && !creationCompleted_) CompleteCreation();
  // The form takes the size it was last shown at before its widgets are shown: they get
  // their first show event at the size they are seen at (a record grid fits its columns to
  // the rows in view then), not at a new frame's size. The show event applies it again and
  // keeps the form on the screen.
  if (visible && !isVisible()) ApplyStoredFormPlacement(this);
  QDialog::setVisible(visible);
  // A form in a hidden frame stays unseen even after its own show, so the frame has to follow.
  if (QMdiSubWindow* frame = ContainerFrame(); visible && frame != nullptr && !frame->isVisible()) {
    frame->show();
  }
}

void TRootDialogNonKyForm::showEvent(QShowEvent* event) {
  // Does nothing when setVisible has already completed the creation. It covers a form that Qt
  // shows along with its parent.
  CompleteCreation();
  QDialog::showEvent(event);
  // Restoring a minimised window also brings a show event. Leaving here keeps the place the user
  // gave the form.
  if (event->spontaneous()) return;
  ApplyFormPlacement(this);
  if (!KeepOwnFont) ApplyStandardFont(this, false);
  KyRootFormShown();
  // Read-only edits take the colour of what they stand on.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    if (!edit->isReadOnly() || edit->parentWidget() == nullptr) continue;
    QPalette palette = edit->palette();
    // The colour is taken from the parent's palette at each show, so a later change of the
    // parent's colour takes effect at the next show.
    palette.setColor(QPalette::Base, edit->parentWidget()->palette().color(QPalette::Window));
    edit->setPalette(palette);
  }
  for (QPlainTextEdit* edit : findChildren<QPlainTextEdit*>()) {
    if (!edit->isReadOnly() || edit->parentWidget() == nullptr) continue;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, edit->parentWidget()->palette().color(QPalette::Window));
    edit->setPalette(palette);
  }
  // The native window exists only once the form is being shown, so the link is cut here and not in
  // the constructor. Without a transient parent the window system need not hold the form above
  // another window.
  if (noPopupParent_ && isWindow() && windowHandle() != nullptr) {
    windowHandle()->setTransientParent(nullptr);
  }
  UpdateOpacity();
}

void TRootDialogNonKyForm::hideEvent(QHideEvent* event) {
  // A spontaneous hide, as on minimising, is no closing: it leaves the stored placement and the
  // frame alone.
  if (!event->spontaneous()) {
    StorePlacement();
    // A form closed inside the container takes its frame along.
    if (QMdiSubWindow* frame = ContainerFrame(); frame != nullptr && frame->isVisible()) frame->hide();
  }
  QDialog::hideEvent(event);
}

void TRootDialogNonKyForm::changeEvent(QEvent* event) {
  // A change of activation matters to the opacity only in this mode, where the active form is
  // opaque and the inactive one is not.
  if (event->type() == QEvent::ActivationChange && TransparentOnlyWhenInactive) UpdateOpacity();
  QDialog::changeEvent(event);
}

void TRootDialogNonKyForm::keyPressEvent(QKeyEvent* event) {
  // A modeless window that is not a question (a grid window) stays open on Escape; a modal
  // dialog is dismissed as ever.
  if (!CloseOnEscape && !isModal() && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Accepting the key keeps it from travelling on to the parent widget.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TRootDialogNonKyForm::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  AddSystemMenuItems(&menu);
  // AddSystemMenuItems adds a separator even when no command applies, so an empty menu can't be
  // told by its number of actions.
  bool anyCommand = false;
  for (QAction* action : menu.actions()) anyCommand = anyCommand || !action->isSeparator();
  if (anyCommand) menu.exec(event->globalPos());
  event->accept();
}

// Null for a form that floats or is docked in an ordinary widget. The container state is read from
// the parent each time, so there is no separate flag to keep in step.
QMdiSubWindow* TRootDialogNonKyForm::ContainerFrame() const {
  return qobject_cast<QMdiSubWindow*>(parentWidget());
}

bool TRootDialogNonKyForm::IsInContainer() const { return ContainerFrame() != nullptr; }

QWidget* TRootDialogNonKyForm::PlacementWidget() const {
  if (QMdiSubWindow* frame = ContainerFrame()) return frame;
  // The cast lets const getters share this method with code that moves and resizes.
  return const_cast<TRootDialogNonKyForm*>(this);
}

TKyFormBorder TRootDialogNonKyForm::Border() const {
  if (windowFlags().testFlag(Qt::FramelessWindowHint)) return TKyFormBorder::None;
  // Both usual ways of fixing a size are recognised: equal minimum and maximum, as setFixedSize
  // leaves them, and a layout that dictates the size.
  if (minimumSize() == maximumSize() ||
      (layout() != nullptr && layout()->sizeConstraint() == QLayout::SetFixedSize)) {
    return TKyFormBorder::FixedSize;
  }
  return TKyFormBorder::Sizeable;
}

void TRootDialogNonKyForm::StorePlacement() {
  // Before creation completes there is no class name to store under, and the form's geometry is
  // not yet one the user chose.
  if (!creationCompleted_ || DoNotSavePlacement || className_.empty()) return;
  if (!isWindow() && !IsInContainer()) return;  // docked in another widget
  if (Border() == TKyFormBorder::None) return;
  const QWidget* widget = PlacementWidget();
  // The geometry in these states is not the normal one. Storing it would make the form open at
  // full-screen size next time.
  if (widget->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
    return;
  }
  FormDefaultStyles().StoreClassPlacement(className_, widget->width(), widget->height(),
                                          widget->x(), widget->y());
}

// The limiting area has to be in the same coordinates as the widget's position: the viewport for a
// framed form, the parent for a docked one, and the desktop for a window.
void TRootDialogNonKyForm::KeepFormOnScreen() {
  if (!KeepOnScreen) return;
  QWidget* widget = PlacementWidget();
  QRect area;
  if (QMdiSubWindow* frame = ContainerFrame()) {
    area = frame->mdiArea() ? frame->mdiArea()->viewport()->rect() : frame->parentWidget()->rect();
  } else if (!isWindow() && parentWidget() != nullptr) {
    area = parentWidget()->rect();
  } else {
    area = WindowWorkAreaHook() ? WindowWorkAreaHook()() : QRect();
    // Without a work area from the shell the whole virtual desktop counts, so a form may stay on a
    // second monitor.
    if (area.isEmpty()) area = DesktopRect();
  }
  const TKyRect kept = KeepRectOnScreen({widget->x(), widget->y(), widget->width(), widget->height()},
                                        {area.x(), area.y(), area.width(), area.height()});
  if (kept.Left != widget->x() || kept.Top != widget->y()) widget->move(kept.Left, kept.Top);
}

void TRootDialogNonKyForm::RestoreParentAndStyle() {
  // Returning early spares an unchanged form the hide and show that a new parent or new flags
  // bring.
  if (parentWidget() == initialParent_.data() && windowFlags() == initialFlags_) return;
  // Read before setParent, which hides the widget even when the parent stays the same.
  const bool wasVisible = isVisible();
  setParent(initialParent_.data(), initialFlags_);
  if (wasVisible) show();
}

void TRootDialogNonKyForm::SetMaximizedBounds(int left, int top, int width, int height) {
  // A docked or framed form keeps the values it has, as the rectangle is meant for windows. The
  // call records the numbers and moves nothing.
  if (!isWindow()) return;
  MaximizedLeft = left;
  MaximizedTop = top;
  MaximizedWidth = width;
  MaximizedHeight = height;
}

QWidget* TRootDialogNonKyForm::OutermostForm() {
  QWidget* main = KyMainWindow();
  QWidget* outermost = this;
  // Walks up the parents. The first real window ends the search and is returned even if it is not
  // a root form, so callers cast the result. If the walk reaches the main window instead, as for a
  // form in the container, the outermost root form met on the way is returned.
  for (QWidget* widget = this; widget != nullptr && widget != main; widget = widget->parentWidget()) {
    if (widget->isWindow()) return widget;
    if (qobject_cast<TRootDialogNonKyForm*>(widget) != nullptr) outermost = widget;
  }
  return outermost;
}

void TRootDialogNonKyForm::RouteMessage(QObject* source) {
  auto* outer = qobject_cast<TRootDialogNonKyForm*>(OutermostForm());
  // The form handles the message itself when the outermost widget is no root form, is this form,
  // or is the main window. The outer form's handler is called directly, not its RouteMessage, so a
  // message is passed on at most once.
  if (outer != nullptr && outer != this && outer != KyMainWindow()) {
    outer->HandleRoutedMessage(source);
  } else {
    HandleRoutedMessage(source);
  }
}

void TRootDialogNonKyForm::HandleRoutedMessage(QObject* /*source*/) {}

QEvent::Type TKyGridChangedEvent::EventType() {
  // Registered once and kept, because each registration would give a new number and events would
  // no longer match.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool TRootDialogNonKyForm::event(QEvent* event) {
  if (event->type() == TKyGridChangedEvent::EventType()) {
    // The event type is unique to this class, which is what makes the static cast valid. Returning
    // true ends the event here.
    RouteMessage(static_cast<TKyGridChangedEvent*>(event)->Grid);
    return true;
  }
  return QDialog::event(event);
}

void TRootDialogNonKyForm::SetControlEnabled(QWidget* control, bool enabled) {
  if (control == nullptr) return;
  control->setEnabled(enabled);
  // Children are set one by one at all levels. After a call with true, even a child that had been
  // disabled by itself is enabled.
  for (QWidget* child : control->findChildren<QWidget*>()) child->setEnabled(enabled);
}

int TRootDialogNonKyForm::GetTopEdge() const { return PlacementWidget()->y(); }
int TRootDialogNonKyForm::GetRightEdge() const {
  return PlacementWidget()->x() + PlacementWidget()->width();
}
int TRootDialogNonKyForm::GetLeftEdge() const { return PlacementWidget()->x(); }
int TRootDialogNonKyForm::GetBottomEdge() const {
  return PlacementWidget()->y() + PlacementWidget()->height();
}
int TRootDialogNonKyForm::GetFormWidth() const { return PlacementWidget()->width(); }
int TRootDialogNonKyForm::GetFormHeight() const { return PlacementWidget()->height(); }

// Counterpart of SaveSize; both act on the frame when the form is in the container, so a size is
// restored to the right widget as long as the window mode is unchanged.
void TRootDialogNonKyForm::RestoreSavedSize() { PlacementWidget()->resize(SavedWidth, SavedHeight); }

void TRootDialogNonKyForm::SaveSize() {
  SavedWidth = PlacementWidget()->width();
  SavedHeight = PlacementWidget()->height();
}

// ---- Picture ----

QImage TRootDialogNonKyForm::GetFormImage(double scale) {
  const int clientWidth = width();
  const int clientHeight = height();
  // For a window the band is the height its frame adds. A docked form, or a window whose frame
  // size is not known, gives 0 and uses the style's title bar height.
  int band = isWindow() ? frameGeometry().height() - clientHeight : 0;
  if (band <= 0) band = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  const int formHeight = clientHeight + band;
  // At least one pixel each way, since a painter can't work on an image without area.
  const int imageWidth = std::max(1, static_cast<int>(std::lround(scale * clientWidth)));
  const int imageHeight = std::max(1, static_cast<int>(std::lround(scale * formHeight)));
  const int bandHeight = static_cast<int>(std::lround(band * scale));

  QImage image(imageWidth, imageHeight, QImage::Format_RGB888);
  image.fill(palette().color(QPalette::Window));
  QPainter painter(&image);
  const QPixmap client = grab();
  painter.drawPixmap(QRect(0, bandHeight, imageWidth, imageHeight - bandHeight), client);
  const QColor navy(0, 0, 128);
  painter.setPen(QPen(navy, 1));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel outline covers one pixel more than the given width and height, hence the minus 1.
  painter.drawRect(0, 0, imageWidth - 1, imageHeight - 1);
  if (bandHeight > 0) {
    // The band is painted after the outline and covers its upper part in the same colour.
    painter.fillRect(0, 0, imageWidth, bandHeight, navy);
    QFont font = painter.font();
    font.setPixelSize(std::max(1, 2 * bandHeight / 3));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(bandHeight / 6, bandHeight / 6, imageWidth, bandHeight),
                     Qt::AlignLeft | Qt::AlignTop, windowTitle());
  }
  return image;
}

// Images go to a temporary file that replaces the file once it is whole.
bool TRootDialogNonKyForm::SaveAsBitmap(const QString& fileName) {
  QSaveFile file(fileName);
  // The steps run in order and stop at the first failure. Without the commit an existing file of
  // that name stays as it was.
  return file.open(QIODevice::WriteOnly) && GetFormImage(1.0).save(&file, "BMP") && file.commit();
}

bool TRootDialogNonKyForm::SaveAsJpeg(const QString& fileName) {
  QSaveFile file(fileName);
  // 100 is the highest JPEG quality.
  return file.open(QIODevice::WriteOnly) && GetFormImage(1.0).save(&file, "JPG", 100) && file.commit();
}

bool TRootDialogNonKyForm::SaveAsMetafile(const QString& /*fileName*/) { return false; }

bool TRootDialogNonKyForm::SaveAsSvg(const QString& /*fileName*/) { return false; }

bool TRootDialogNonKyForm::PrintForm() {
  // The picture is passed as a function so that it is drawn after the dialogs have been accepted;
  // declining costs no drawing.
  return PrintWindowPicture(*this, [this] { return GetFormImage(1.0); });
}

bool TRootDialogNonKyForm::PrintFormTo(QPrinter& printer) { return PrintPictureTo(GetFormImage(1.0), printer); }

// False means that nothing was printed, whether through server mode, a declined question, a
// cancelled dialog or a printer error; the caller can't tell these apart.
bool PrintWindowPicture(QWidget& window, const std::function<QImage()>& picture) {
  if (RemotixServerMode.load()) return false;  // nobody to ask, no printer dialog
  const int answer =
      KyMessageDlg(GetMsgText(kRootDialogNonKyFormSection, "KYS_Msg_PrintDialog"), KyDlgConfirmation,
                   KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultNo, false);
  if (answer != KyResultYes) return false;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, &window);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The wait cursor spans both the drawing of the picture and the printing, and is taken back
  // before the result is returned.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool printed = PrintPictureTo(picture(), printer);
  QApplication::restoreOverrideCursor();
  return printed;
}

bool PrintPictureTo(const QImage& image, QPrinter& printer) {
  QPainter painter;
  // Fails when the printer can't be opened, for example when its output file can't be written.
  if (!painter.begin(&printer)) return false;
  // The picture keeps its proportions: as large as the page allows, at most the size it has
  // on a 96 dpi screen scaled to the printer's resolution.
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  const double toPrinter = printer.resolution() / 96.0;
  // The smallest of three factors wins. At 600 dpi the upper limit is 600 / 96 = 6.25. On a page
  // of 4800 x 6600, a 960 x 720 picture gets min(5, 9.17, 6.25) = 5 and prints at 4800 x 3600,
  // while a 480 x 400 one gets 6.25 and prints at 3000 x 2500.
  const double fit = std::min({page.width() / image.width(), page.height() / image.height(),
                               toPrinter});
  // Starts at 0,0 because the painter's origin is by default the corner of the printable area, not
  // of the paper.
  const QRectF target(0, 0, image.width() * fit, image.height() * fit);
  painter.drawImage(target, image);
  return painter.end();
}

// Returns the filter chosen, so the caller can offer it again next time. On cancel the index
// passed in comes back unchanged.
int TRootDialogNonKyForm::SaveFormImage(int filterIndex) {
  const QStringList filters = {QStringLiteral("Bitmap (*.bmp)"),
                               QStringLiteral("Metafile (*.emf *.wmf)"),
                               QStringLiteral("Jpeg (*.jpg)")};
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  // Filter indexes count from 1 and the list from 0. An index outside 1 to 3 leaves the dialog's
  // own first choice.
  if (filterIndex >= 1 && filterIndex <= 3) dialog.selectNameFilter(filters[filterIndex - 1]);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return filterIndex;
  // An unknown filter would give -1 + 1 = 0, which FormImageTarget takes as no choice, leaving the
  // suffix to decide.
  const int chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  const TKyFormImageTarget target = FormImageTarget(dialog.selectedFiles().front(), chosen);
  if (target.Kind == 1) SaveAsBitmap(target.FileName);
  if (target.Kind == 2) SaveAsMetafile(target.FileName);
  if (target.Kind == 3) SaveAsJpeg(target.FileName);
  return chosen;
}

// ---- Window mode and transparency ----

TKyFormModeState TRootDialogNonKyForm::ModeState() const {
  TKyFormModeState state;
  state.IsSubDialog = IsSubDialog;
  state.TakesPartInWindowModes = TakesPartInWindowModes();
  // Modality can be set by attribute or by window modality, possibly before the form is shown, so
  // all the signs are checked.
  state.ShownModally = isModal() || testAttribute(Qt::WA_ShowModal) ||
                       windowModality() != Qt::NonModal;
  state.IsContainerChild = IsInContainer();
  // A framed form has a parent too but is counted as a container child, so the two flags are not
  // both true.
  state.HasParent = !isWindow() && !state.IsContainerChild;
  return state;
}

// The namespace prefix is needed here and in the methods like it: without it the name would find
// the member itself, which hides the free function.
bool TRootDialogNonKyForm::UsesClassStyle() const { return ky::UsesClassStyle(ModeState()); }

bool TRootDialogNonKyForm::CanBeTransparent() const { return ky::CanBeTransparent(ModeState()); }

int TRootDialogNonKyForm::WindowMode() const {
  // The container is tested first because noPopupParent_ is also true for framed forms.
  if (IsInContainer()) return KyWindowModeInContainer;
  return noPopupParent_ ? KyWindowModeFloating : KyWindowModeFloatingOnTop;
}

float TRootDialogNonKyForm::TransparencyPercent() const { return ky::TransparencyPercent(AlphaValue); }

std::string TRootDialogNonKyForm::TransparencyPercentText() const {
  return ky::TransparencyPercentText(AlphaValue);
}

// The alpha value 255 is opaque and 0 is invisible; 204 gives 204 / 255 = 0.8. A form that is
// transparent only when inactive counts as opaque while it is the active window.
double TRootDialogNonKyForm::EffectiveOpacity() const {
  if (!TransparencyOn) return 1.0;
  if (TransparentOnlyWhenInactive && isActiveWindow()) return 1.0;
  return AlphaValue / 255.0;
}

void TRootDialogNonKyForm::UpdateOpacity() {
  // Qt applies opacity to windows alone. A framed form keeps its values, and showEvent applies
  // them if it is shown later as a window.
  if (isWindow()) setWindowOpacity(EffectiveOpacity());
}

// Acts on the outermost form, since a docked form has no opacity of its own. The alpha value is
// passed along with the new state, and the choice is stored for the class of that outermost form.
void TRootDialogNonKyForm::ToggleTransparency() {
  auto* target = qobject_cast<TRootDialogNonKyForm*>(OutermostForm());
  if (target == nullptr || !target->CanBeTransparent()) return;
  SetFormTransparency(target, !target->TransparencyOn, target->AlphaValue, true);
}

void TRootDialogNonKyForm::AskTransparencyValue() {
  auto* target = qobject_cast<TRootDialogNonKyForm*>(OutermostForm());
  if (target == nullptr || !target->CanBeTransparent()) return;
  const char* key = "KYS_Msg_TransparentValueEnteratransparentamountmeansfullyt";
  const std::string answer =
      InputStringBox(GetMsgText(kRootDialogNonKyFormSection, std::string(key) + ":1"),
                     GetMsgText(kRootDialogNonKyFormSection, std::string(key) + ":2"), target->TransparencyPercentText());
  // No value comes back for text that can't be read as a percentage, and the form then stays as it
  // is. A valid entry changes the amount but not whether transparency is on.
  if (const std::optional<std::uint8_t> alpha = AlphaFromPercentText(answer)) {
    SetFormTransparency(target, target->TransparencyOn, *alpha, true);
  }
}

void TRootDialogNonKyForm::RemoveAllTransparencyClick() { RemoveAllFormTransparency(); }

void TRootDialogNonKyForm::ExecuteSystemCommand(int command) {
  switch (command) {
    case KySysCmdWindowModeFloatingOnTop:
    case KySysCmdWindowModeFloating:
    case KySysCmdWindowModeInContainer:
      // The command number is passed on as the window mode, so these three command constants have
      // to stay equal to the mode constants. AddSystemMenuItems relies on the same match the other
      // way round.
      if (UsesClassStyle()) SetFormWindowMode(this, command, true);
      break;
    case KySysCmdToggleTransparency:
      // Tested again here because the command can arrive by another way than the menu, which
      // leaves out what doesn't apply.
      if (CanBeTransparent()) ToggleTransparency();
      break;
    case KySysCmdSetTransparencyValue:
      if (CanBeTransparent()) AskTransparencyValue();
      break;
    case KySysCmdRemoveAllTransparency: RemoveAllFormTransparency(); break;
    default: break;
  }
}

void TRootDialogNonKyForm::AddSystemMenuItems(QMenu* menu) {
  if (menu == nullptr) return;
  // The guarded pointer turns null if the form is deleted, and the action then does nothing.
  QPointer<TRootDialogNonKyForm> self(this);
  const auto add = [&](const QString& caption, int command) {
    QAction* action = menu->addAction(caption);
    action->setData(command);
    QObject::connect(action, &QAction::triggered, this, [self, command] {
      if (self) self->ExecuteSystemCommand(command);
    });
    return action;
  };
  if (UsesClassStyle()) {
    menu->addSeparator();
    for (int mode = KyWindowModeFloatingOnTop; mode <= KyWindowModeInContainer; ++mode) {
      // Without a container area SetFormWindowMode would ignore this mode, so it is not offered.
      if (mode == KyWindowModeInContainer && KyContainerArea() == nullptr) continue;
      QAction* action = add(QString::fromStdString(WindowModeCaption(mode)), mode);
      action->setCheckable(true);
      action->setChecked(WindowMode() == mode);
    }
  }
  menu->addSeparator();
  if (CanBeTransparent()) {
    add(TransparencyOn ? RootDialogNonKyFormPmi("KYS_PMI_RemoveTransparency") : RootDialogNonKyFormPmi("KYS_PMI_MakeTransparent"),
        KySysCmdToggleTransparency);
    QAction* value = add(RootDialogNonKyFormPmi("KYS_PMI_SetTransparencyValue") + QStringLiteral(" (") +
                             QString::fromStdString(TransparencyPercentText()) + QStringLiteral("%)"),
                         KySysCmdSetTransparencyValue);
    // The amount can be changed from this menu only while transparency is on.
    value->setEnabled(TransparencyOn);
    add(RootDialogNonKyFormPmi("KYS_PMI_RemoveTransparencyfromAllWindows"), KySysCmdRemoveAllTransparency);
  }
}

QMenu* TRootDialogNonKyForm::CreateFormControlPopup() { return CreateFormControlMenu(this, this); }

void TRootDialogNonKyForm::TakeOutOfContainer() {
  QMdiSubWindow* frame = ContainerFrame();
  if (frame == nullptr) return;
  const bool wasVisible = frame->isVisible();
  // The screen position is read while the frame is still in place, so the form can appear where
  // the frame was.
  const QPoint position = frame->mapToGlobal(QPoint(0, 0));
  // The form is released first; otherwise deleting the frame, its parent, would delete the form as
  // well.
  frame->setWidget(nullptr);
  // After a stay in the container the recorded flags can be those of an embedded widget, without
  // the window bit. Qt::Dialog then makes the form a window again.
  setParent(owner_.data(), initialFlags_.testFlag(Qt::Window) ? initialFlags_ : Qt::Dialog);
  if (frame->mdiArea() != nullptr) frame->mdiArea()->removeSubWindow(frame);
  frame->deleteLater();
  // Comes after setParent, which resets the position, and before show, so the form doesn't jump.
  move(position);
  if (wasVisible) show();
}

// ---- Style application ----

void ApplyFormStyle(TRootDialogNonKyForm* form) {
  if (form == nullptr) return;
  const TRootDialogNonKyFormDefaultStyle* style = FormDefaultStyles().Find(form->FormClassName());
  if (style == nullptr) return;
  if (form->UsesClassStyle() && style->HasWindowMode) SetFormWindowMode(form, style->WindowMode, false);
  if (form->CanBeTransparent() && style->HasTransparency) {
    SetFormTransparency(form, style->TransparencyOn, style->AlphaValue, false);
  }
}

bool ApplyFormPlacement(TRootDialogNonKyForm* form) {
  if (form == nullptr || form->PlacementWidget()->isMaximized()) return false;
  const bool stored = ApplyStoredFormPlacement(form);
  // Runs even without a stored placement. A stored one may come from a larger desktop than the
  // present one.
  form->KeepFormOnScreen();
  return stored;
}

bool PlaceFormInContainer(TRootDialogNonKyForm* form) {
  if (form == nullptr || FreeFloatingWindows.load() || KyContainerArea() == nullptr) return false;
  // Completing the creation first applies a stored window mode, which then wins over the container
  // default below.
  form->CompleteCreation();
  if (!form->UsesClassStyle()) return false;
  const TRootDialogNonKyFormDefaultStyle* style = FormDefaultStyles().Find(form->FormClassName());
  // The user's stored mode is respected, even if it is floating; the result just tells where the
  // form ended up.
  if (style != nullptr && style->HasWindowMode) return form->IsInContainer();
  // The default is not stored, so the class stays without a mode until one is chosen.
  SetFormWindowMode(form, KyWindowModeInContainer, false);
  return form->IsInContainer();
}

void CentreFormOnScreen(QWidget* form) {
  if (form == nullptr || !form->isWindow()) return;
  const QScreen* screen = form->screen() != nullptr ? form->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The part of the screen windows of their own may take (below the shell's ribbon).
  QRect area = WindowWorkAreaHook() ? WindowWorkAreaHook()() : QRect();
  if (area.isEmpty()) area = screen->availableGeometry();
  // A form taller or wider than that part shrinks to it where its least size allows, and its
  // title bar stays inside it.
  const QSize frame = form->frameGeometry().size() - form->geometry().size();
  const QSize least = form->minimumSizeHint().expandedTo(form->minimumSize());
  // With an area of 1920 x 1000 and a frame of 16 x 39, an 800 x 1200 form is cut to 800 x 961.
  // The least size is applied last and so wins over the area.
  const QSize fitted = form->size().boundedTo(area.size() - frame).expandedTo(least);
  if (fitted != form->size()) form->resize(fitted);
  const QSize size = form->frameGeometry().size();
  // The example form is 816 wide with its frame and moves (1920 - 816) / 2 = 552 to the right. For
  // a form still larger than the area the offset is 0, which keeps its top left corner in view.
  form->move(area.left() + std::max(0, (area.width() - size.width()) / 2),
             area.top() + std::max(0, (area.height() - size.height()) / 2));
}

// Moves a form between floating and the container. Unknown modes, and the container mode without a
// container, return before either change hook runs, so the hooks come in pairs.
void SetFormWindowMode(TRootDialogNonKyForm* form, int mode, bool update) {
  if (form == nullptr || mode < KyWindowModeFloatingOnTop || mode > KyWindowModeInContainer) return;
  QMdiArea* container = KyContainerArea();
  if (mode == KyWindowModeInContainer && container == nullptr) return;
  form->BeforeWindowModeChange();
  if (mode == KyWindowModeInContainer) {
    if (!form->IsInContainer()) {
      const bool wasVisible = form->isVisible();
      // Hiding a visible form runs hideEvent, which stores its floating placement while it still
      // has one. The earlier visibility is kept above so that the form can be shown again in its
      // frame.
      form->hide();
      QMdiSubWindow* frame = container->addSubWindow(form);
      // The form's owner frees the form, and the form its frame.
      frame->setAttribute(Qt::WA_DeleteOnClose, false);
      form->noPopupParent_ = true;
      if (wasVisible) {
        form->show();
        frame->show();
      }
    }
  } else {
    // Does nothing for a form that already floats, so changing between the two floating modes
    // needs no new parent.
    form->TakeOutOfContainer();
    form->noPopupParent_ = mode == KyWindowModeFloating;
    // Before its first show a form may have no native window, and then there is no link to change
    // yet.
    if (QWindow* window = form->windowHandle(); window != nullptr && form->isWindow()) {
      QWidget* owner = form->owner_.data();
      // With the owner's window as transient parent the form stays above it; with null it floats
      // freely.
      window->setTransientParent(form->noPopupParent_ || owner == nullptr
                                     ? nullptr
                                     : owner->window()->windowHandle());
    }
  }
  // The new parent and flags become the state that RestoreParentAndStyle returns to; the old ones
  // would pull the form out of its new mode.
  form->initialParent_ = form->parentWidget();
  form->initialFlags_ = form->windowFlags();
  form->AfterWindowModeChange();
  // Set for a user's choice, which is kept for the class, and clear when a stored or default mode
  // is being applied.
  if (update) {
    FormDefaultStyles().SetClassWindowMode(form->FormClassName(), mode);
    form->KeepFormOnScreen();
  }
}

void SetFormTransparency(TRootDialogNonKyForm* form, bool on, int alpha, bool update) {
  if (form == nullptr) return;
  // Clamped before the conversion to eight bits, which would otherwise wrap: 256 would become 0,
  // fully invisible, instead of 255.
  const auto value = TransparencyAlphaFor(on, static_cast<std::uint8_t>(std::clamp(alpha, 0, 255)));
  form->TransparencyOn = on;
  form->AlphaValue = value;
  form->UpdateOpacity();
  // The store gets the value after TransparencyAlphaFor, the same one the form now uses.
  if (update) FormDefaultStyles().SetClassTransparency(form->FormClassName(), on, value);
}

void RemoveAllFormTransparency() {
  // Registers the handler in case no root form has been constructed yet. The store calls it to
  // make the open windows opaque.
  EnsureTransparencyHandler();
  FormDefaultStyles().RemoveAllTransparency();
}

// ---- Form-control menu ----

namespace {

void UpdateFormControlMenu(QWidget* owner, QMenu* menu) {
  // The target is found as in RunFormControlCommand, so the captions and checks describe the form
  // that a command will act on.
  QWidget* target = owner;
  if (auto* root = qobject_cast<TRootDialogNonKyForm*>(owner)) {
    target = root->OutermostForm();
  } else if (owner != nullptr) {
    target = owner->window();
  }
  auto* root = qobject_cast<TRootDialogNonKyForm*>(target);
  const bool free = FreeFloatingWindows.load();
  for (QAction* action : menu->actions()) {
    // Actions without a tag were not made by BuildFormControlMenu and are left as they are.
    if (action->isSeparator() || !action->data().isValid()) continue;
    const int tag = action->data().toInt();
    switch (tag) {
      case KyFormCtlMakeTopLeftVisible:
      case KyFormCtlShiftUp:
        action->setVisible(target != nullptr && (target->isWindow() || (root && root->IsInContainer())));
        break;
      case KyFormCtlMaximize:
        action->setText(target && target->isMaximized() ? RootDialogNonKyFormPmi("KYS_PMI_Unmaximizerestore")
                                                        : RootDialogNonKyFormPmi("KYS_PMI_Maximize"));
        break;
      case KyFormCtlMinimize:
        action->setText(target && target->isMinimized() ? RootDialogNonKyFormPmi("KYS_PMI_Unminimizerestore")
                                                        : RootDialogNonKyFormPmi("KYS_PMI_Minimize"));
        break;
      case KyFormCtlWindowModeFirst:
      case KyFormCtlWindowModeFirst + 1:
      case KyFormCtlWindowModeFirst + 2: {
        // Undoes the sum made in BuildFormControlMenu: the first tag gives mode 1 and the first
        // plus 2 gives mode 3.
        const int mode = tag - KyFormCtlWindowModeFirst + 1;
        action->setVisible(root != nullptr && root->UsesClassStyle() && !free &&
                           (mode != KyWindowModeInContainer || KyContainerArea() != nullptr));
        action->setChecked(root != nullptr && root->WindowMode() == mode);
        break;
      }
      case KyFormCtlToggleTransparency:
      case KyFormCtlSetTransparencyValue: {
        // Shown for any root form when windows float freely, and otherwise only for one that is a
        // window of its own.
        const bool visible = root != nullptr && (free || (root->isWindow() && !root->IsInContainer()));
        action->setVisible(visible);
        if (root == nullptr) break;
        if (tag == KyFormCtlToggleTransparency) {
          action->setChecked(root->TransparencyOn);
          action->setText(root->TransparencyOn ? RootDialogNonKyFormPmi("KYS_PMI_RemoveTransparency")
                                               : RootDialogNonKyFormPmi("KYS_PMI_MakeTransparent"));
        } else {
          action->setText(RootDialogNonKyFormPmi("KYS_PMI_SetTransparencyValue") + QStringLiteral(" (") +
                          QString::fromStdString(root->TransparencyPercentText()) +
                          QStringLiteral("%)"));
          action->setEnabled(root->TransparencyOn);
        }
        break;
      }
      default: break;
    }
  }
}

void RunFormControlCommand(QWidget* owner, int tag) {
  if (owner == nullptr) return;
  QWidget* target = owner->window();
  if (auto* root = qobject_cast<TRootDialogNonKyForm*>(owner)) target = root->OutermostForm();
  auto* root = qobject_cast<TRootDialogNonKyForm*>(target);
  QWidget* placed = target;
  // In the container the frame is what moves, grows and shrinks, while closing still goes to the
  // form itself.
  if (root != nullptr && root->IsInContainer()) placed = root->parentWidget();
  const bool normal = !(placed->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
  switch (tag) {
    case KyFormCtlClose: target->close(); break;
    case KyFormCtlMakeTopLeftVisible:
      // Moves right or down only: from (-40, 25) to (0, 25). A maximised or minimised window is
      // left alone.
      if (normal) placed->move(std::max(placed->x(), 0), std::max(placed->y(), 0));
      break;
    case KyFormCtlShiftUp:
      // Each call moves up by 50 as long as part of the form stays below the top edge. At height
      // 300 a form at -240 may go to -290, since -290 > -300, but no further. A form without a
      // parent is not moved.
      if (normal && target->parentWidget() != nullptr && placed->y() - 50 > -target->height()) {
        placed->move(placed->x(), placed->y() - 50);
      }
      break;
    case KyFormCtlMaximize:
      if (placed->isMaximized()) {
        placed->showNormal();
      } else {
        placed->showMaximized();
      }
      break;
    case KyFormCtlMinimize:
      if (placed->isMinimized()) {
        placed->showNormal();
      } else if (!placed->isMaximized()) {
        placed->showMinimized();
      }
      break;
    case KyFormCtlWindowModeFirst:
    case KyFormCtlWindowModeFirst + 1:
    case KyFormCtlWindowModeFirst + 2:
      // The choice comes from the user, so it is stored for the form's class.
      if (root != nullptr) SetFormWindowMode(root, tag - KyFormCtlWindowModeFirst + 1, true);
      break;
    case KyFormCtlToggleTransparency:
      if (root != nullptr) root->ToggleTransparency();
      break;
    case KyFormCtlSetTransparencyValue:
      if (root != nullptr) root->AskTransparencyValue();
      break;
    case KyFormCtlRemoveAllTransparency: RemoveAllFormTransparency(); break;
    default: break;
  }
}

}  // namespace

void BuildFormControlMenu(QWidget* owner, QMenu* menu) {
  if (menu == nullptr) return;
  // The menu may outlive its owner. The pointer then turns null, the commands do nothing, and the
  // refresh finds no target.
  QPointer<QWidget> guarded(owner);
  const auto add = [&](const QString& caption, int tag, bool checkable = false) {
    QAction* action = menu->addAction(caption);
    action->setData(tag);
    action->setCheckable(checkable);
    // The menu is the context of the connection, so the connection ends with the menu.
    QObject::connect(action, &QAction::triggered, menu, [guarded, tag] {
      if (guarded) RunFormControlCommand(guarded.data(), tag);
    });
  };
  add(RootDialogNonKyFormPmi("KYS_PMI_Close"), KyFormCtlClose);
  add(RootDialogNonKyFormPmi("KYS_PMI_MakeTopLeftofFormVisible"), KyFormCtlMakeTopLeftVisible);
  add(RootDialogNonKyFormPmi("KYS_PMI_ShiftFormUp"), KyFormCtlShiftUp);
  add(RootDialogNonKyFormPmi("KYS_PMI_Maximize"), KyFormCtlMaximize);
  add(RootDialogNonKyFormPmi("KYS_PMI_Minimize"), KyFormCtlMinimize);
  menu->addSeparator();
  for (int mode = KyWindowModeFloatingOnTop; mode <= KyWindowModeInContainer; ++mode) {
    // A click flips the check mark of a checkable action by itself; the next refresh sets it again
    // from the form's real state.
    add(QString::fromStdString(WindowModeCaption(mode)), KyFormCtlWindowModeFirst + mode - 1, true);
  }
  menu->addSeparator();
  add(RootDialogNonKyFormPmi("KYS_PMI_MakeTransparent"), KyFormCtlToggleTransparency, true);
  add(RootDialogNonKyFormPmi("KYS_PMI_SetTransparencyValue"), KyFormCtlSetTransparencyValue);
  add(RootDialogNonKyFormPmi("KYS_PMI_RemoveTransparencyfromAllWindows"), KyFormCtlRemoveAllTransparency);
  // The form may change its mode, state or transparency between two uses, so the entries are
  // brought up to date each time the menu is about to open.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [guarded, menu] {
    UpdateFormControlMenu(guarded.data(), menu);
  });
  // Refreshed once at the end as well, so that the actions are right for a caller that reads them
  // before the menu is ever opened.
  UpdateFormControlMenu(owner, menu);
}

QMenu* CreateFormControlMenu(QWidget* owner, QWidget* menuParent) {
  // The parent owns the menu and deletes it. With a null parent the caller has to delete it.
  auto* menu = new QMenu(RootDialogNonKyFormPmi("KYS_PMI_FormControl"), menuParent);
  BuildFormControlMenu(owner, menu);
  return menu;
}

}  // namespace ky
