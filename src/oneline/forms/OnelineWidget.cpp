/*
 * Shows one TNWin as a Qt widget: it turns Qt mouse, key, wheel and timer events into calls on a
 * TOnelineInteraction and carries out what the window asks of it as its observer, such as
 * repaints, hints, menus, cursors and the in-place text editor. Painting goes through
 * RenderOnelineView, which builds the whole view in an image; the screen, the saved bitmaps and
 * the clipboard bitmap of the view share it. PDF and SVG output run the same paint steps straight
 * onto their own painters. Code that changes window flags for a picture puts them back afterwards,
 * since the screen paints from the same window.
 */
#include "oneline/forms/OnelineWidget.h"
#include "ui/forms/PendingInput.h"

#include <QBuffer>
#include <QByteArray>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QApplication>
#include <QGuiApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QClipboard>
#include <QMimeData>
#include <QSlider>
#include <QCheckBox>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "foundation/ColorHelpers.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "oneline/forms/DiagramClipboard.h"
#include "oneline/forms/DiagramFrame.h"
#include "ui/forms/PictureFiles.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "oneline/OpenWindows.h"
#include "oneline/Painting.h"
#include "oneline/PokeObject.h"
#include "oneline/TextBox.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/WheelZoom.h"
#include "oneline/styles/HintValues.h"
#include "oneline/forms/QtCanvas.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"
#include "ui/forms/JpegOptions.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

// The in-place editor's place (the box's editor rectangle, right and bottom outside).
QRect EditorGeometry(const TTextBoxObject& box) {
  // QRect built from two points includes both corners, hence the 1 taken off: Left 10 and Right
  // 110 give the pixels 10 to 109, a width of 100.
  const TIntRect r = box.EditorRect();
  return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

// How often a held mouse button is looked at.
constexpr int kHoldTickMs = 100;
// The hint settings' delays and width, made safe.
TOnelineHintTiming HintTiming() {
  // Read afresh at each call, so a changed setting takes effect at the next hint.
  const THintValues& settings = KyHintValues();
  const TOnelineHintTiming values{settings.ShowHintDelay, settings.HideHintDelay, settings.MaxHintWidth};
  return OnelineHintTiming(&values);
}

// The hint font of the settings, or the platform's tooltip font while they follow it.
QFont HintFont(const THintValues& settings) {
  // The tooltip font is the starting point, so an empty name or a size of 0 or less keeps the
  // platform's family or size.
  QFont font = QToolTip::font();
  if (settings.GetUseSystemHintFont()) return font;
  if (!settings.GetFontName().empty()) font.setFamily(QString::fromStdString(settings.GetFontName()));
  if (settings.GetFontSize() > 0) font.setPointSize(settings.GetFontSize());
  // The style is a set of bits, 1 bold, 2 italic, 4 underline and 8 strikeout: a value of 5 gives
  // bold and underlined.
  const std::uint8_t style = settings.GetFontStyle();
  font.setBold((style & 1) != 0);
  font.setItalic((style & 2) != 0);
  font.setUnderline((style & 4) != 0);
  font.setStrikeOut((style & 8) != 0);
  return font;
}

// Several keys can be held at once, so their bits are combined; modifiers other than these three
// are dropped.
std::uint32_t ShiftState(Qt::KeyboardModifiers modifiers) {
  std::uint32_t shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= KyShiftKey;
  if (modifiers & Qt::ControlModifier) shift |= KyCtrlKey;
  if (modifiers & Qt::AltModifier) shift |= KyAltKey;
  return shift;
}

// Buttons other than left and right, such as the side buttons, all count as Middle.
TKyMouseButton ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return TKyMouseButton::Left;
    case Qt::RightButton: return TKyMouseButton::Right;
    default: return TKyMouseButton::Middle;
  }
}

// The main and the keypad Enter key give the same value. Keys not listed become Other and are
// still passed to the interaction.
TOnelineKey KeyOf(int key) {
  switch (key) {
    case Qt::Key_Space: return TOnelineKey::Space;
    case Qt::Key_PageUp: return TOnelineKey::PageUp;
    case Qt::Key_PageDown: return TOnelineKey::PageDown;
    case Qt::Key_End: return TOnelineKey::End;
    case Qt::Key_Home: return TOnelineKey::Home;
    case Qt::Key_Left: return TOnelineKey::Left;
    case Qt::Key_Up: return TOnelineKey::Up;
    case Qt::Key_Right: return TOnelineKey::Right;
    case Qt::Key_Down: return TOnelineKey::Down;
    case Qt::Key_F1: return TOnelineKey::F1;
    case Qt::Key_F2: return TOnelineKey::F2;
    case Qt::Key_A: return TOnelineKey::A;
    case Qt::Key_Escape: return TOnelineKey::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TOnelineKey::Enter;
    default: return TOnelineKey::Other;
  }
}

// Milliseconds since the first call, kept between 1 and 2000000000 so that the value fits a signed
// 32-bit integer. It starts again at 1 after about 23 days, so a later reading can be smaller than
// an earlier one.
std::int32_t MillisecondClock() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  // Never 0: an entry of 0 means "no frame".
  return static_cast<std::int32_t>(timer.elapsed() % 2000000000) + 1;
}

// The window's font for its paint passes.
TKyFont ViewFont(const TNWin& window) {
  TKyFont font;
  font.Name = KyBundledFontFamily().toStdString();
  // Only the size of the height counts, not its sign: -12 and 12 both give 12.
  font.Height = std::abs(window.GetFontHeight());
  return font;
}

// The image must hold 4 bytes a pixel, as Format_RGB32 does, because width * 4 bytes are copied
// from each row. Rows are copied one by one so that the two buffers need not share a row stride.
TPixelBuffer ToPixels(const QImage& image) {
  TPixelBuffer pixels(image.width(), image.height(), 32);
  const auto rowBytes = static_cast<std::size_t>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y) std::memcpy(pixels.ScanLine(y), image.constScanLine(y), rowBytes);
  return pixels;
}

// The overview inset at its corner, with its frame when it has a border.
void DrawOverviewInset(TNWin& window, QPainter& target, const TKyFont& font) {
  const TIntRect place = OnelineOverviewRect(window);
  const QRect rect(place.Left, place.Top, place.Right - place.Left, place.Bottom - place.Top);
  if (rect.isEmpty()) return;
  // The inset is painted in an image of its own, which cuts off anything drawn beyond its edges.
  // The inner block ends the painter before the image is drawn onto the target.
  QImage inset(rect.size(), QImage::Format_RGB32);
  inset.fill(TKyQtCanvas::ToQColor(OnelineOverviewBackground(window)));
  {
    QPainter painter(&inset);
    TKyQtCanvas canvas(painter);
    canvas.SetFont(font);
    PaintOnelineOverview(window, canvas);
  }
  target.drawImage(rect.topLeft(), inset);
  if (const int border = window.ThumbnailView().BorderWidth; border > 0) {
    target.setPen(QPen(Qt::black, border, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    target.setBrush(Qt::NoBrush);
    // The frame lies around the inset, not over it.
    const double half = border / 2.0;
    // A pen is centred on its line, so the line moves out by half the width. With a border of 4
    // around an inset starting at 10, the line runs at 8 and the ink covers 6 to 10.
    target.drawRect(QRectF(rect).adjusted(-half, -half, half, half));
  }
}

// The window's objects as its paint pass draws them.
void PaintViewObjects(TNWin& window, QPainter& painter, const TKyFont& font, bool drawHandles, int overlay) {
  TKyQtCanvas canvas(painter);
  canvas.SetFont(font);
  TOnelinePaintRequest request;
  request.DrawHandles = drawHandles;
  request.Overlay = overlay;
  PaintOnelineWindow(window, canvas, request);
}

// What lies over the objects: the overview inset when it is shown, and the window text box.
void PaintViewTop(TNWin& window, QPainter& painter, const TKyFont& font) {
  // The inset comes first, so the window text box lies on top where the two overlap.
  if (window.ThumbnailView().Show) DrawOverviewInset(window, painter, font);
  TKyQtCanvas canvas(painter);
  canvas.SetFont(font);
  DrawOnelineWindowText(window, canvas);
}

}  // namespace

// Changes the image in place and expects the normal view to be in it already. The highlighted
// objects are painted a second time, alone on the window colour, and that picture is blended with
// the view.
void BlendHighlightOverlay(TNWin& window, QImage& image, bool drawHandles) {
  QImage overlay(image.size(), QImage::Format_RGB32);
  overlay.fill(TKyQtCanvas::ToQColor(window.BackgroundColor));
  {
    QPainter painter(&overlay);
    TKyQtCanvas canvas(painter);
    TOnelinePaintRequest request;
    request.OnlyHighlighted = true;
    request.DrawHandles = drawHandles;
    // The window's paint state is borrowed for this one pass and put back right after it, so that
    // later passes see the value they had before.
    const std::int16_t state = window.PaintState;
    window.PaintState = 2;
    PaintOnelineWindow(window, canvas, request);
    window.PaintState = state;
  }
  // The lone highlighted objects over everything, at the weight 255 - HighlightAlpha: the
  // others fade toward the window colour.
  const TPixelBuffer source = ToPixels(overlay);
  // The conversion gives the 4 bytes a pixel that ToPixels and the row copies below rely on.
  TPixelBuffer target = ToPixels(image.convertToFormat(QImage::Format_RGB32));
  AlphaBlendBitmap(0, 0, target.Width(), target.Height(), &source, &target, window.HighlightAlpha, -1);
  image = QImage(image.width(), image.height(), QImage::Format_RGB32);
  const auto rowBytes = static_cast<std::size_t>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y) std::memcpy(image.scanLine(y), target.ScanLine(y), rowBytes);
}

// Paints in three layers: the objects, the highlight blend when it is on, then the inset and
// window text. The top layer comes after the blend so that the fade does not touch it.
QImage RenderOnelineView(TNWin& window, int width, int height, bool drawHandles, int overlay) {
  // An image with a zero side is null and cannot be painted on, so each side is at least 1, as for
  // a widget that has no size yet.
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  image.fill(TKyQtCanvas::ToQColor(window.BackgroundColor));
  const TKyFont font = ViewFont(window);
  {
    // This painter must end before the blend, which reads and replaces the image; a second painter
    // then draws the top layer.
    QPainter painter(&image);
    PaintViewObjects(window, painter, font, drawHandles, overlay);
  }
  if (window.HighlightOn) BlendHighlightOverlay(window, image, drawHandles);
  QPainter painter(&image);
  PaintViewTop(window, painter, font);
  painter.end();
  return image;
}

// The window is held by reference and is not owned: it must live until the destructor has run,
// which still calls it. Timers, the observer entry and the open-window entry are all set up here.
TOnelineWidget::TOnelineWidget(TNWin& window, QWidget* parent)
    : QWidget(parent), window_(window), interaction_(std::make_unique<TOnelineInteraction>(window)) {
  setFocusPolicy(Qt::StrongFocus);
  // Moves must arrive with no button down too, because they start the hint delay and feed the
  // interaction's MouseMove.
  setMouseTracking(true);
  // paintEvent covers the whole widget with its buffer, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  window_.AddObserver(this);
  // Windows with blinking settings share the program's; others blink nothing.
  blinker_ = std::make_unique<TOnelineBlinker>(window_, window_.GetBlinkingInfo() ? GetOutageBlinkingInfo() : nullptr);
  // The callback captures this widget, and so does the blinker it belongs to, which the widget
  // owns. Setting the interval alone does not start a stopped timer, so UpdateBlinkTimer decides
  // that afterwards.
  blinker_->IntervalChanged = [this](std::int32_t ms) {
    blinkTimer_.setInterval(ms);
    UpdateBlinkTimer();
  };
  blinkTimer_.setInterval(blinker_->BlinkInterval());
  connect(&blinkTimer_, &QTimer::timeout, this, [this] { BlinkTick(); });
  UpdateBlinkTimer();
  quickNavigationTimer_.setSingleShot(true);
  connect(&quickNavigationTimer_, &QTimer::timeout, this, [this] { window_.EndQuickNavigation(); });
  holdTimer_.setInterval(kHoldTickMs);
  connect(&holdTimer_, &QTimer::timeout, this, [this] {
    // A mouse held still sends no events, so the cursor is asked for its position at each tick,
    // and the modifier keys are queried the same way.
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (interaction_->MouseHoldRepeat(ShiftState(QGuiApplication::queryKeyboardModifiers()), p.x(), p.y(),
                                      rect().contains(p)))
      update();
  });
  // Single shot, and started again by each mouse move, so a hint is looked for only once the
  // cursor has rested for the whole delay.
  hintTimer_.setSingleShot(true);
  connect(&hintTimer_, &QTimer::timeout, this, [this] {
    const QPoint p = mapFromGlobal(QCursor::pos());
    interaction_->ShowHintAtCursor(hintWindow_ && hintWindow_->isVisible(), p.x(), p.y());
  });
  hintHideTimer_.setSingleShot(true);
  connect(&hintHideTimer_, &QTimer::timeout, this, [this] { HideHint(); });
  // Inside the callback window() is the top-level widget that holds this view, not the TNWin in
  // window_. The callback captures this, so the destructor has to unregister it.
  RegisterOpenOnelineWindow(window_, [this] {
    this->window()->show();
    this->window()->raise();
    this->window()->activateWindow();
    setFocus();
  });
  window_.SetConditionalBlinkActive(WindowWantsConditionalBlink(window_));
  // The conditional blink state was set just above, so whether the timer is needed is judged once
  // more.
  UpdateBlinkTimer();
}

// Flips the phase and asks for a repaint; with neither kind of blinking on, the phase stays as it
// is and no paint is spent.
void TOnelineWidget::BlinkTick() {
  if (!window_.IsBlinkingEnabled() && !window_.IsConditionalBlinkActive()) return;
  // The next paint draws blinking objects in the colour of the new phase.
  blinker_->BlinkPhase = !blinker_->BlinkPhase;
  window_.PaintingBlinkColors = blinker_->BlinkPhase;
  update();
}


void TOnelineWidget::HideHint() {
  hintHideTimer_.stop();
  // The label is hidden, not deleted, and ShowHint uses it again.
  if (hintWindow_) hintWindow_->hide();
}

// An empty text takes down the hint that is showing. The point is in this widget's pixels, and the
// placed box is mapped to the screen only at the end, because the label is a top-level tooltip
// window.
void TOnelineWidget::ShowHint(TNWin& /*window*/, const std::u16string& text, int px, int py) {
  if (text.empty()) return HideHint();
  const TOnelineHintTiming timing = HintTiming();
  if (!hintWindow_) {
    hintWindow_ = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    hintWindow_->setForegroundRole(QPalette::ToolTipText);
    hintWindow_->setBackgroundRole(QPalette::ToolTipBase);
    hintWindow_->setAutoFillBackground(true);
    hintWindow_->setFrameShape(QFrame::Box);
    hintWindow_->setMargin(2);
    hintWindow_->setTextFormat(Qt::PlainText);
  }
  hintWindow_->setFont(HintFont(KyHintValues()));
  hintWindow_->setText(QString::fromStdU16String(text));
  // Long lines wrap at the settings' width.
  hintWindow_->setWordWrap(timing.MaxWidth > 0);
  hintWindow_->setMaximumWidth(timing.MaxWidth > 0 ? timing.MaxWidth : QWIDGETSIZE_MAX);
  // The size depends on the font, text and width limit set above, and PlaceHint needs the final
  // size, so this order matters.
  hintWindow_->adjustSize();
  const TIntRect box = PlaceHint(hintWindow_->width(), hintWindow_->height(), px, py);
  hintWindow_->move(mapToGlobal(QPoint(box.Left, box.Top)));
  hintWindow_->show();
  // Starting a running timer restarts it, so each new hint gets the full time.
  hintHideTimer_.start(timing.HideDelayMs);
}

bool TOnelineWidget::event(QEvent* event) {
  // The hint is a window of its own and would otherwise stay on the screen until its timer ran out
  // after the user had gone to another window.
  if (event->type() == QEvent::WindowDeactivate) HideHint();
  return QWidget::event(event);
}

void TOnelineWidget::PopupSelectionMenu(TNWin& window, int px, int py) { ShowMenu(window.SelectionMenu(), px, py); }

void TOnelineWidget::PopupObjectMenu(TNWin& /*window*/, const std::vector<TOnelineMenuItem>& items, int px, int py) {
  ShowMenu(items, px, py);
}

void TOnelineWidget::ShowMenu(const std::vector<TOnelineMenuItem>& items, int px, int py) {
  // Set before the menu opens, so that the press or release being handled knows that a menu took
  // over: the press then clears the mouse state, and the release does not call the right-release
  // hook.
  menuDuringPress_ = true;
  QMenu menu(this);
  for (const TOnelineMenuItem& item : items) {
    if (!item.Visible) continue;
    if (item.Separator) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromStdU16String(item.Caption));
    action->setEnabled(item.Enabled);
    action->setCheckable(item.Checked);
    action->setChecked(item.Checked);
    // The command number travels in the action's data. A negative number marks an item that does
    // nothing when chosen.
    action->setData(item.Command);
  }
  // Runs its own event loop and returns only when the menu closes, with null when nothing was
  // chosen. Timers and repaints of this widget go on meanwhile.
  const QAction* chosen = menu.exec(mapToGlobal(QPoint(px, py)));
  if (!chosen || chosen->data().toInt() < 0) return;
  const auto command = static_cast<TNWin::TMenuCommand>(chosen->data().toInt());
  // The press that opened the menu is still being handled: commands that delete or replace
  // objects wait until it is done.
  QTimer::singleShot(0, this, [this, command] {
    window_.RunMenuCommand(command);
    update();
  });
}

// Rotate and Cross share one shape. Default removes the widget's own cursor, so that the parent's
// shows again.
void TOnelineWidget::SetCursor(TNWin& /*window*/, TOnelineCursor cursor) {
  switch (cursor) {
    case TOnelineCursor::Default: unsetCursor(); return;
    case TOnelineCursor::SizeNWSE: setCursor(Qt::SizeFDiagCursor); return;
    case TOnelineCursor::SizeNESW: setCursor(Qt::SizeBDiagCursor); return;
    case TOnelineCursor::SizeWE: setCursor(Qt::SizeHorCursor); return;
    case TOnelineCursor::SizeNS: setCursor(Qt::SizeVerCursor); return;
    case TOnelineCursor::Rotate: setCursor(Qt::CrossCursor); return;
    case TOnelineCursor::HandPoint: setCursor(Qt::PointingHandCursor); return;
    case TOnelineCursor::Cross: setCursor(Qt::CrossCursor); return;
    case TOnelineCursor::SizeAll: setCursor(Qt::SizeAllCursor); return;
  }
}

// A call with a positive interval while the timer runs starts the wait again, so quick navigation
// ends that long after the latest call. Zero or less cancels the wait.
void TOnelineWidget::QuickNavigationTimer(TNWin& /*window*/, int intervalMs) {
  if (intervalMs > 0)
    quickNavigationTimer_.start(intervalMs);
  else
    quickNavigationTimer_.stop();
}

// The one place that decides between running and stopped. A timer already running is left alone,
// since starting it again would put off the next phase change.
void TOnelineWidget::UpdateBlinkTimer() {
  if (blinkingStopped_ || !blinker_->WantsBlinkTimer())
    blinkTimer_.stop();
  else if (!blinkTimer_.isActive())
    blinkTimer_.start();
}

void TOnelineWidget::StopBlinking() {
  // The flag outlasts the stopped timer: without it the next UpdateBlinkTimer call, for instance
  // from a change of the conditional blink, would start the blinking again.
  blinkingStopped_ = true;
  blinkTimer_.stop();
}

// Starts a fresh, full interval with the blinker's current setting. After StopBlinking the timer
// stays stopped.
void TOnelineWidget::RestartBlinkTimer() {
  blinkTimer_.stop();
  blinkTimer_.setInterval(blinker_->BlinkInterval());
  UpdateBlinkTimer();
}

void TOnelineWidget::ConditionalBlinkChanged(TNWin& /*window*/, bool /*active*/) { UpdateBlinkTimer(); }

TOnelineWidget::~TOnelineWidget() {
  // The window may outlive this view: the box takes what was typed, and no edit is left that
  // this view could no longer end.
  if (editedBox_) editedBox_->FinishTextEdit(EditorLines());
  UnregisterOpenOnelineWindow(window_);
  window_.RemoveObserver(this);
}

void TOnelineWidget::RepaintRequested(TNWin& /*window*/) {
  managedWindows_.RepositionAll();
  // The editor follows its box through zooms and pans.
  if (editedBox_ && editor_) editor_->setGeometry(EditorGeometry(*editedBox_));
  update();
}

// The position is kept in the window's own coordinates and turned into pixels at each paint, so
// the marker follows zooms and pans. A mouse press, a key press or a turn of the wheel removes it.
void TOnelineWidget::DrawFlightTarget(TNWin& window, double x, double y, double radius, std::int32_t colour) {
  if (&window != &window_) return;
  flightMarker_ = FlightTargetMarker(x, y, radius);
  flightMarkerColour_ = colour;
  update();
}

void TOnelineWidget::RepaintRect(TNWin& /*window*/, const TIntRect& rect, bool /*flag*/) {
  // Both corners belong to the QRect, so Left 10 and Right 20 repaint 11 pixels; unlike in
  // EditorGeometry, the edge pixels are meant to be included here.
  update(QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right, rect.Bottom)));
}

// The view for a picture, without handles and at the scaled client size. The flag goes back to its
// earlier value instead of to false, because VectorPicture calls this with the flag already set.
QImage TOnelineWidget::RenderToBitmap() {
  const bool was = window_.DrawingPicture;
  window_.DrawingPicture = true;
  QImage image = RenderOnelineView(window_, window_.GetScaledClientWidth(),
                                   window_.GetScaledClientHeight(), false, 1);
  window_.DrawingPicture = was;
  return image;
}

bool TOnelineWidget::SaveAsImage(const std::string& fileName, std::string& errorText, int quality,
                                 double factor) {
  // The extension alone picks the format, in upper or lower case: "A.PNG" gives PNG, and an
  // extension not known here, or none, gives BMP.
  const QString suffix = QFileInfo(QString::fromStdString(fileName)).suffix().toLower();
  if (suffix == "pdf") return SaveAsVectorPicture(fileName, errorText);
  const char* format = suffix == "png" ? "PNG" : (suffix == "jpg" || suffix == "jpeg") ? "JPEG" : "BMP";
  QImage image;
  if (std::string_view(format) == "JPEG") {
    // Only JPEG uses the size factor. UpdateDrawingArea must follow both changes, so that the
    // scaled sizes read by RenderToBitmap and later by the screen fit the factor in force.
    const float savedFactor = window_.SizeFactor;
    window_.SizeFactor = static_cast<float>(factor);
    window_.UpdateDrawingArea();
    image = RenderToBitmap();
    window_.SizeFactor = savedFactor;
    window_.UpdateDrawingArea();
  } else {
    image = RenderToBitmap();
  }
  // The picture is encoded in memory first, so a failed encoding ends before the file is touched.
  // A quality of -1 leaves the choice to Qt.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format, std::string_view(format) == "JPEG" ? quality : -1)) {
    errorText = "The picture could not be encoded.";
    return false;
  }
  return WriteFileSafely(fileName, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                         errorText);
}

namespace {

// One PDF page of the size, a point a pixel, painted by Paint.
bool WritePdfPage(QByteArray& bytes, int width, int height, const std::function<void(QPainter&)>& paint,
                  std::string& errorText) {
  bytes.clear();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  // At 72 dots an inch a painter unit is one point, so pixel positions can be used unchanged: a
  // view of 720 by 360 gives a page of 10 by 5 inches.
  writer.setResolution(72);
  // ExactMatch keeps Qt from taking a standard paper size that is merely close to the one asked
  // for.
  writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
  QPainter painter;
  if (!painter.begin(&writer)) {
    errorText = "The picture could not be encoded.";
    return false;
  }
  paint(painter);
  // Ending the painter finishes the document; before that the bytes are not a complete PDF.
  painter.end();
  return true;
}

// One SVG drawing of the size, painted by Paint: the vector picture the clipboard carries, as
// every other window's copy does.
bool WriteSvgDrawing(QByteArray& bytes, int width, int height, const std::function<void(QPainter&)>& paint,
                     std::string& errorText) {
  return DrawSvgPicture(QSize(width, height), paint, bytes, errorText);
}

// The clipboard's content becomes the SVG drawing (when made) and, when there is one, the
// bitmap; with Marked the diagram copy's mark too.
bool PutPictureOnClipboard(const QByteArray& svg, const QImage& image, std::string& errorText, bool marked = false) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) {
    errorText = "The clipboard cannot be reached.";
    return false;
  }
  // All formats go into one object, because each setMimeData call replaces the whole clipboard.
  // The clipboard takes ownership of the object, so it is not deleted here.
  auto* content = new QMimeData;
  if (!svg.isEmpty()) content->setData(QStringLiteral("image/svg+xml"), svg);
  if (!image.isNull()) content->setImageData(image);
  if (marked) AddDiagramCopyMark(*content);
  clipboard->setMimeData(content);
  return true;
}

// The longest side of a group's bitmap on the clipboard (the drawing has no such bound).
constexpr int kMaxClipboardBitmapSide = 8192;

}  // namespace

bool TOnelineWidget::VectorPicture(QByteArray& bytes, std::string& errorText, bool svg) {
  // Both writers get at least one pixel a side, even for a window without a size.
  const int width = std::max(1, window_.GetScaledClientWidth());
  const int height = std::max(1, window_.GetScaledClientHeight());
  const bool was = window_.DrawingPicture;
  window_.DrawingPicture = true;
  // The two functions have the same signature, so one paint callback serves SVG and PDF.
  const auto write = svg ? WriteSvgDrawing : WritePdfPage;
  const bool made = write(bytes, width, height, [&](QPainter& painter) {
    if (window_.HighlightOn) {
      // The overlay is a blend of pixels: the picture carries the rendered view.
      painter.drawImage(QRect(0, 0, width, height), RenderToBitmap());
    } else {
      painter.fillRect(QRect(0, 0, width, height), TKyQtCanvas::ToQColor(window_.BackgroundColor));
      const TKyFont font = ViewFont(window_);
      PaintViewObjects(window_, painter, font, false, 1);
      PaintViewTop(window_, painter, font);
    }
  }, errorText);
  window_.DrawingPicture = was;
  return made;
}

bool TOnelineWidget::SaveAsVectorPicture(const std::string& fileName, std::string& errorText) {
  QByteArray bytes;
  if (!VectorPicture(bytes, errorText)) return false;
  return WriteFileSafely(fileName, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                         errorText);
}

// Copies of other windows are ignored, so that only the view of the copied window puts its picture
// on the clipboard.
void TOnelineWidget::ClipboardCopied(TNWin& window, const TGroup& selection) {
  if (&window != &window_) return;
  std::string error;
  // A picture that cannot be made still leaves the mark of the objects' copy.
  if (!CopyGroupPictureToClipboard(selection, error, true)) PutPictureOnClipboard({}, {}, error, true);
}

bool TOnelineWidget::CopyPictureToClipboard(std::string& errorText) {
  const bool was = window_.MetafileToClipboard;
  // The flag stays on for both the drawing and the bitmap, so that the two are painted under the
  // same state.
  window_.MetafileToClipboard = true;
  QByteArray bytes;
  const bool made = VectorPicture(bytes, errorText, true);
  const QImage image = made ? RenderToBitmap() : QImage();
  window_.MetafileToClipboard = was;
  // When the drawing fails, the clipboard is not touched and keeps what it had.
  return made && PutPictureOnClipboard(bytes, image, errorText);
}

// Paints the group twice with one callback, first as SVG and then as a bitmap. An empty group, or
// one that gives no bounds, fails before any flag is changed.
bool TOnelineWidget::CopyGroupPictureToClipboard(const TGroup& group, std::string& errorText, bool marked) {
  TIntRect bounds;
  if (group.IsEmpty() || !group.GetBounds(true, bounds, false)) {
    errorText = "Nothing to copy.";
    return false;
  }
  const int width = std::max(1, bounds.Right - bounds.Left);
  const int height = std::max(1, bounds.Bottom - bounds.Top);
  const bool was = window_.DrawingPicture;
  window_.DrawingPicture = true;
  // The group's objects alone, their top-left corner at the picture's.
  const auto paint = [&](QPainter& painter) {
    // The background is filled before the translation, while 0,0 is still the picture's corner.
    // With bounds from 120,80 to 320,180 the picture is 200 by 100, and an object at 120,80 lands
    // at 0,0.
    painter.fillRect(QRect(0, 0, width, height), TKyQtCanvas::ToQColor(window_.BackgroundColor));
    painter.translate(-bounds.Left, -bounds.Top);
    TKyQtCanvas canvas(painter);
    canvas.SetFont(ViewFont(window_));
    TOnelinePaintRequest request;
    request.DrawHandles = false;
    request.Overlay = 1;
    request.OnlyObjects = &group;
    PaintOnelineWindow(window_, canvas, request);
  };
  QByteArray bytes;
  const bool made = WriteSvgDrawing(bytes, width, height, paint, errorText);
  QImage image;
  // A bitmap of 8192 by 8192 at 4 bytes a pixel already takes 256 MiB. With a longer side the
  // image stays null and the clipboard gets the drawing alone.
  if (made && width <= kMaxClipboardBitmapSide && height <= kMaxClipboardBitmapSide) {
    image = QImage(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    paint(painter);
  }
  window_.DrawingPicture = was;
  // The pass drew only the group: the screen is drawn again for what hit tests read.
  update();
  return made && PutPictureOnClipboard(bytes, image, errorText, marked);
}

bool TOnelineWidget::SaveAsJpegWithDialog(const std::string& fileName, std::string& errorText) {
  // A reference to shared choices: what is accepted in the dialog is there for the next save, and
  // with AlwaysUseJpegSettings on the dialog is skipped from then on.
  TOnelineImageChoices& choices = OnelineImageChoices();
  if (!choices.AlwaysUseJpegSettings) {
    TfrmJpegOptions options(this, window_.GetScaledClientWidth(), window_.GetScaledClientHeight(),
                            choices.JpegFactor);
    options.trkbarQuality()->setValue(choices.JpegQuality);
    // Cancelling returns false and leaves errorText as it was, which lets SaveImageAs tell a
    // cancel from a failure.
    if (options.exec() != QDialog::Accepted) return false;
    choices.JpegQuality = options.trkbarQuality()->value();
    choices.JpegFactor = options.eResolutionScalar()->Value();
    choices.AlwaysUseJpegSettings = options.AlwaysUse()->isChecked();
  }
  // A factor typed past reason would ask for a picture of any size.
  const double factor = std::isfinite(choices.JpegFactor) ? std::clamp(choices.JpegFactor, 0.1, 10.0) : 1.0;
  // The factor is kept between 0.1 and 10, and an infinite or undefined one becomes 1, so a stored
  // 50 renders at 10. The quality is held to Qt's range of 0 to 100.
  return SaveAsImage(fileName, errorText, std::clamp(choices.JpegQuality, 0, 100), factor);
}

bool TOnelineWidget::SaveImageAs(const std::string& folder) {
  const QStringList filters = {QStringLiteral("Bitmap (*.bmp)"), QStringLiteral("PDF Picture (*.pdf)"),
                               QStringLiteral("Jpeg (*.jpg)"), QStringLiteral("PNG Image (*.png)")};
  TOnelineImageChoices& choices = OnelineImageChoices();
  QFileDialog dialog(this, QStringLiteral("Save Image As"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  // LastFilter counts from 1 and the list from 0, so a stored 3 picks the JPEG entry, and a value
  // outside 1 to 4 falls back to the nearest entry.
  dialog.selectNameFilter(filters[std::clamp(choices.LastFilter, 1, 4) - 1]);
  if (!folder.empty()) dialog.setDirectory(QString::fromStdString(folder));
  if (const std::u16string name = window_.GetDefaultImageName(); !name.empty())
    dialog.selectFile(QString::fromStdU16String(name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  // A filter that is not in the list gives -1 + 1 = 0; the remembered filter is then kept.
  const int chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (chosen >= 1) choices.LastFilter = chosen;
  const std::string fileName = OnelineImageFileName(dialog.selectedFiles().front().toStdString(), chosen);
  // Taken from the final file name, not from the filter, so the JPEG options appear exactly when
  // SaveAsImage will write a JPEG.
  const QString suffix = QFileInfo(QString::fromStdString(fileName)).suffix().toLower();
  std::string error;
  const bool jpeg = suffix == "jpg" || suffix == "jpeg";
  if (jpeg ? SaveAsJpegWithDialog(fileName, error) : SaveAsImage(fileName, error)) return true;
  // An empty error means that the user cancelled the JPEG options, and that needs no message.
  if (!error.empty()) KyShowMessage(UTF8ToWide("The picture could not be saved to " + fileName + ": " + error), false);
  return false;
}

// Renders the complete view at every paint, whatever part was asked for. The selection band and
// the flight marker are drawn on the widget only, so they never get into saved or copied pictures.
void TOnelineWidget::paintEvent(QPaintEvent* /*event*/) {
  const QImage buffer = RenderOnelineView(window_, width(), height(), true, 0);
  QPainter painter(this);
  painter.drawImage(0, 0, buffer);
  const TOnelineBand& band = interaction_->Band();
  if (band.Active) {
    const TIntRect r = band.Rect();
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    const QRect rect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom));
    if (band.Ellipse)
      painter.drawEllipse(rect);
    else
      painter.drawRect(rect);
  }
  if (flightMarker_) {
    const TFlightTargetMarker& m = *flightMarker_;
    const QColor colour = TKyQtCanvas::ToQColor(flightMarkerColour_);
    const auto pixel = [this](double wx, double wy) { return QPointF(window_.XToPixel(wx), window_.YToPixel(wy)); };
    const auto segment = [&pixel](const std::array<double, 4>& s) { return QLineF(pixel(s[0], s[1]), pixel(s[2], s[3])); };
    painter.setBrush(Qt::NoBrush);
    const QPointF centre = pixel(m.X, m.Y);
    // Maps a second point one radius away on both axes to get the radii in pixels. The absolute
    // values are needed because a pixel axis may run against the window's own.
    const QPointF edge = pixel(m.X + m.Radius, m.Y + m.Radius);
    painter.setPen(QPen(colour, 1, Qt::DashLine));
    painter.drawEllipse(centre, std::abs(edge.x() - centre.x()), std::abs(edge.y() - centre.y()));
    painter.setPen(QPen(colour, 2, Qt::SolidLine));
    for (const auto& s : m.Brackets) painter.drawLine(segment(s));
    painter.setPen(QPen(colour, 1, Qt::SolidLine));
    for (const auto& s : m.Cross) painter.drawLine(segment(s));
  }
  // Last, so that the time taken marks a finished frame.
  RecordOnelineFrameTime(window_, MillisecondClock());
}

void TOnelineWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // UpdateDrawingArea works from the client size, so the new size has to be stored first.
  window_.ClientWidth = width();
  window_.ClientHeight = height();
  window_.UpdateDrawingArea();
  update();
}

namespace {
// Notes a menu or dialog that an object's press or release brings up by other ways than the window's
// own menus (a pie's or a field's menu, a Run-mode dialog): the release then is not a click.
class TOnelineWidgetPressWatch : public QObject {
 public:
  // Watches the whole application, because the menu or dialog may belong to any object. The watch
  // lasts as long as this object, so it is made in a small block around the one call, and the flag
  // must outlive it.
  explicit TOnelineWidgetPressWatch(bool& seen) : seen_(seen) { qApp->installEventFilter(this); }
  ~TOnelineWidgetPressWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && (qobject_cast<QMenu*>(watched) || qobject_cast<QDialog*>(watched)))
      seen_ = true;
    // False lets each event go on to its receiver: the filter only looks.
    return false;
  }

 private:
  bool& seen_;
};
}  // namespace

void TOnelineWidget::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (flightMarker_) {
    flightMarker_.reset();
    update();
  }
  // A press makes an embedded case oneline its parent's clicked child (the active one).
  if (auto* form = dynamic_cast<TKyForm*>(&window_)) form->NoteMouseDown();
  const QPoint p = event->position().toPoint();
  // Cleared at each press and kept until after the release, which reads it to learn whether its
  // press brought up a menu.
  menuDuringPress_ = false;
  {
    const TOnelineWidgetPressWatch watch(menuDuringPress_);
    // May return only after a menu or dialog has been opened and closed again, since these can run
    // their own event loop inside the call.
    interaction_->MouseDown(ButtonOf(event->button()), ShiftState(event->modifiers()), p.x(), p.y());
  }
  // A menu shown by the press took the release: the button is no longer held.
  if (menuDuringPress_)
    interaction_->ClearMouseState();
  else
    holdTimer_.start();
  update();
}

void TOnelineWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  interaction_->MouseMove(ShiftState(event->modifiers()), p.x(), p.y(),
                          (event->buttons() & Qt::LeftButton) != 0,
                          (event->buttons() & Qt::RightButton) != 0);
  // Each move starts the delay again, so a hint waits until the mouse is still.
  hintTimer_.start(HintTiming().ShowDelayMs);
  if (interaction_->Band().Active) update();
}

namespace {
// Built at first use, so it can be set during start-up whatever the order in which other statics
// are built. It is empty until a hook is set.
TOnelineRightReleaseHook& OnelineRightReleaseHook() {
  static TOnelineRightReleaseHook hook;
  return hook;
}
}  // namespace

// One hook serves all views. Setting a new one replaces the old, and an empty one turns the
// feature off.
void SetOnelineRightReleaseHook(TOnelineRightReleaseHook hook) { OnelineRightReleaseHook() = std::move(hook); }
bool OnelineRightReleaseHookInstalled() { return static_cast<bool>(OnelineRightReleaseHook()); }

void TOnelineWidget::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Read before the watch below can set the same flag.
  const bool menuShown = menuDuringPress_;
  {
    // An object may answer the release with its menu too.
    const TOnelineWidgetPressWatch watch(menuDuringPress_);
    interaction_->MouseUp(ButtonOf(event->button()), ShiftState(event->modifiers()), p.x(), p.y());
  }
  // With two buttons down, the release of one must not end the repeat for the other.
  if (event->buttons() == Qt::NoButton) holdTimer_.stop();
  update();
  if (event->button() == Qt::RightButton && !menuShown && !menuDuringPress_ && OnelineRightReleaseHook())
    OnelineRightReleaseHook()(*this, ShiftState(event->modifiers()), p.x(), p.y());
}

// Qt sends the second press of a double click here instead of to mousePressEvent; a release event
// still follows.
void TOnelineWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  interaction_->DoubleClick(ShiftState(event->modifiers()), p.x(), p.y());
  update();
}

void TOnelineWidget::StartInPlaceEdit(TNWin& /*window*/, TTextBoxObject& box) {
  // The editor is made at the first edit and then kept for later boxes, so its fixed settings and
  // the event filter are set only once.
  if (!editor_) {
    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName("InPlaceEditor");
    editor_->setFrameShape(QFrame::Box);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->installEventFilter(this);
  }
  // Not owned. While it is set, the editor follows this box at repaints, and losing the focus
  // finishes the edit.
  editedBox_ = &box;
  editor_->setGeometry(EditorGeometry(box));
  QPalette palette = editor_->palette();
  palette.setColor(QPalette::Base, TKyQtCanvas::ToQColor(box.EditorColor()));
  palette.setColor(QPalette::Text, TKyQtCanvas::ToQColor(box.GetDisplayFontColor()));
  editor_->setPalette(palette);
  TKyFont font;
  font.Name = box.FontName;
  font.Height = box.LineHeightPixels();
  font.Style = box.FontStyle;
  editor_->setFont(TKyQtCanvas::ToQFont(font));
  editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  QStringList lines;
  for (const std::string& line : box.Lines) lines << QString::fromStdString(line);
  // EditorLines splits at the same character, so the lines come back as they went in: "A" and "B"
  // become one text and again two lines.
  editor_->setPlainText(lines.join('\n'));
  editor_->setReadOnly(false);
  editor_->moveCursor(QTextCursor::Start);
  editor_->show();
  editor_->raise();
  editor_->setFocus();
}

void TOnelineWidget::FinishInPlaceEdit(TNWin& /*window*/, TTextBoxObject& box) {
  // Only the box being edited may be finished; a late request for another one must not give it
  // this editor's text.
  if (editedBox_ != &box || !editor_) return;
  // The finish closes the editor (EndInPlaceEdit).
  box.FinishTextEdit(EditorLines());
  window_.RequestRepaint();
}

// Empty lines are kept, and an empty editor gives one empty line. Without an editor the list has
// no lines at all.
std::vector<std::string> TOnelineWidget::EditorLines() const {
  std::vector<std::string> lines;
  if (editor_)
    for (const QString& line : editor_->toPlainText().split('\n')) lines.push_back(line.toStdString());
  return lines;
}

bool TOnelineWidget::UserInputPending(const TNWin& window) {
  return &window == &window_ && KyUserInputPending(this, interaction_->ButtonHeld());
}

void TOnelineWidget::EndInPlaceEdit(TNWin& /*window*/, TTextBoxObject& box) {
  if (editedBox_ != &box) return;
  // Cleared before the hide: hiding the focused editor sends a FocusOut, and eventFilter would
  // otherwise finish the same edit again.
  editedBox_ = nullptr;
  if (!editor_) return;
  editor_->setReadOnly(true);
  editor_->hide();
}

bool TOnelineWidget::eventFilter(QObject* watched, QEvent* event) {
  // Clicking elsewhere or tabbing away thus keeps the typed text. The event is still passed on, so
  // the editor handles its own loss of focus.
  if (watched == editor_ && event->type() == QEvent::FocusOut && editedBox_)
    FinishInPlaceEdit(window_, *editedBox_);
  return QWidget::eventFilter(watched, event);
}

// True only for a widget inside this view, such as the in-place editor, and not when the view
// itself has the focus.
bool TOnelineWidget::ChildControlHasFocus() const {
  const QWidget* focus = window()->focusWidget();
  return focus && focus != this && isAncestorOf(focus);
}

void TOnelineWidget::keyPressEvent(QKeyEvent* event) {
  if (flightMarker_) {
    flightMarker_.reset();
    update();
  }
  // Refreshed before each key, because the focus may have moved since the last one.
  interaction_->ChildHasFocus = ChildControlHasFocus();
  // Keys the interaction does not use go to the base class, which lets them travel on to the
  // parent widget.
  if (!interaction_->KeyDown(KeyOf(event->key()), ShiftState(event->modifiers())))
    QWidget::keyPressEvent(event);
}

void TOnelineWidget::keyReleaseEvent(QKeyEvent* event) {
  interaction_->ChildHasFocus = ChildControlHasFocus();
  interaction_->KeyUp(KeyOf(event->key()), ShiftState(event->modifiers()));
  if (event->key() == Qt::Key_Escape)
    if (auto* generic = dynamic_cast<TKyFormGeneric*>(&window_)) EscapeDiagramFullScreen(*generic, *this);
  update();
  QWidget::keyReleaseEvent(event);
}

void TOnelineWidget::wheelEvent(QWheelEvent* event) {
  flightMarker_.reset();
  // Qt reports 120 for one notch of a common wheel: 240 gives 2 and -120 gives -1. Less than a
  // whole notch gives 0 and goes to the base class.
  const int notches = event->angleDelta().y() / 120;
  if (notches == 0 || !dynamic_cast<TKyForm*>(&window_)) return QWidget::wheelEvent(event);
  const QPoint at = event->position().toPoint();
  TKyWheelNotch notch{notches > 0, (event->modifiers() & Qt::ControlModifier) != 0, at.x(), at.y()};
  bool zoomed = false;
  // The zoom call stands before the "||" so that it runs for each notch; the other way round, the
  // first success would skip the rest.
  for (int i = 0; i < std::abs(notches); ++i) zoomed = ApplyWheelZoom(window_, notch) || zoomed;
  // When no notch changed the zoom, the event is left to the base class, so that a parent may use
  // it.
  if (!zoomed) return QWidget::wheelEvent(event);
  update();
  event->accept();
}

}  // namespace ky
