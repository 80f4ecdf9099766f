/*
 * Draws a colour key as an image in a small window and keeps that window inside its owner's client
 * area. SetKeyData hands the map and levels to key_; Redraw lets DrawKey paint them into bitmap_
 * and puts the result in Image1. BoundsInOwner and PlaceInOwner translate between the form's
 * position and the owner's coordinates, and KeepInsideOwner and StoreBounds build on them. Moves
 * made by the form itself raise move and resize events too, so placing_ marks them and the
 * handlers then neither correct nor store the place.
 */
#include "objects/forms/ColorKeyForm.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace ky {

namespace {

constexpr char kBoundsProperty[] = "kyColorKeyBounds";

// The lowest byte is red and the third is blue: 0x00FF8000 gives QColor(0, 128, 255).
QColor ToQColor(TKyColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Qt refuses a pixel size of 0 or less, so very small heights are raised to 1.
QFont LabelFont(const QFont& base, int pixelHeight) {
  QFont font(base);
  font.setPixelSize(std::max(pixelHeight, 1));
  return font;
}

}  // namespace

TColorKeyForm::TColorKeyForm(QWidget* owner, QWidget* ownerWindow)
    : TRootDialogNonKyForm(owner, Qt::Tool), ownerWindow_(ownerWindow) {
  setObjectName(QStringLiteral("ColorKeyForm"));
  setWindowTitle(tr("Color Key"));
  // The owner remembers where its key was.
  DoNotSavePlacement = ownerWindow != nullptr;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CaptionBand = new QLabel(this);
  CaptionBand->setObjectName(QStringLiteral("CaptionBand"));
  CaptionBand->setStyleSheet(QStringLiteral("QLabel { background-color: navy; color: white; padding: 2px 4px; }"));
  CaptionBand->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  CaptionBand->setVisible(false);
  layout->addWidget(CaptionBand);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  // With the Ignored policy the pixmap sets no minimum size for the label; otherwise the window
  // could not be made smaller than the last picture.
  Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(Image1, 1);
  PopupMenu1 = new QMenu(this);
  CopyImage1 = PopupMenu1->addAction(tr("&Copy Image to Clipboard"));
  ExportImage = PopupMenu1->addAction(tr("&Export Image to File"));
  connect(CopyImage1, &QAction::triggered, this, [this] { CopyImage1Click(); });
  connect(ExportImage, &QAction::triggered, this, [this] { ExportImageClick(); });
  connect(Image1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(Image1->mapToGlobal(at)); });
  // Gives Bitmap an image to answer before the first Redraw.
  bitmap_ = QImage(10, 10, QImage::Format_RGB888);
  bitmap_.fill(Qt::white);
  resize(140, 200);
}

TColorKeyForm::~TColorKeyForm() = default;

void TColorKeyForm::SetKeyData(const TColorMap& map, const QString& caption, const TKyColorLevels& levels,
                               const QString& unitText, int precision, int digits, double scale, bool equalBands) {
  key_.SetKeyData(map, caption.toStdString(), levels, unitText.toStdString(), precision, digits, scale, equalBands);
  // A hidden key is drawn when it is shown.
  if (isVisible()) Redraw();
  setWindowTitle(caption);
  CaptionBand->setText(caption);
  CaptionBand->setVisible(!isWindow());
}

// The QString arguments select the other overload, so this does not call itself.
void TColorKeyForm::SetKeyData(const TColorMap& map, const std::string& caption, const TKyColorLevels& levels,
                               const std::string& unitText, int precision, int digits, double scale, bool equalBands) {
  SetKeyData(map, QString::fromStdString(caption), levels, QString::fromStdString(unitText), precision, digits, scale,
             equalBands);
}

bool TColorKeyForm::KeyBounds(int& left, int& top, int& width, int& height) const {
  const QRect bounds = BoundsInOwner();
  left = bounds.left();
  top = bounds.top();
  width = bounds.width();
  height = bounds.height();
  return true;
}

// PlaceInOwner silences the event handlers, so the correcting and storing they do for a user's
// drag must be done here.
void TColorKeyForm::MoveInOwner(int left, int top) {
  QRect bounds = BoundsInOwner();
  bounds.moveTo(left, top);
  PlaceInOwner(bounds);
  KeepInsideOwner();
  StoreBounds();
}

void TColorKeyForm::SetupKey(const TColorMap& map, const std::string& caption, int decimals, int digits,
                             const std::string& unitText, const TKyColorLevels& levels) {
  SetKeyData(map, QString::fromStdString(caption), levels, QString::fromStdString(unitText), digits, decimals, 1,
             false);
}

void TColorKeyForm::ShowKeyWindow(bool show) {
  if (!show) {
    hide();
    return;
  }
  // The parameter named show hides the method, hence the explicit this.
  this->show();
}

// Changes nothing in the form, so GetFormImage can draw at another scale without disturbing the
// bitmap shown. Labels are measured and painted through the same LabelFont, which keeps the sizes
// key_ lays out in step with the painted text.
QImage TColorKeyForm::DrawKey(double s) const {
  const QFont base = font();
  const TColorKeyTextMeasure measure = [&base](const std::string& text, int height) {
    const QFontMetrics metrics(LabelFont(base, height));
    return std::pair<int, int>(metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height());
  };
  // The key fills the image of the window (below the caption band when it has one).
  const int w = Image1->width() > 0 ? Image1->width() : width();
  const int h = Image1->height() > 0 ? Image1->height() : height();
  const TColorKeyPicture picture = key_.Draw(w, h, s, measure, QFontMetrics(base).height());
  // A QImage without width or height is null and cannot be painted on, so each side is at least
  // one pixel.
  QImage image(std::max(picture.Width, 1), std::max(picture.Height, 1), QImage::Format_RGB888);
  image.fill(Qt::white);
  if (picture.Empty) return image;
  QPainter painter(&image);
  for (const TColorKeyLine& line : picture.Bar) {
    painter.setPen(QPen(ToQColor(line.Color), 1));
    painter.drawLine(line.X1, line.Y, line.X2, line.Y);
  }
  painter.setFont(LabelFont(base, picture.FontHeight));
  const QFontMetrics metrics(painter.font());
  for (const TColorKeyLabel& label : picture.Labels) {
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(label.Tick.X1, label.Tick.Y, label.Tick.X2, label.Tick.Y);
    // drawText wants the baseline while label.Y is the top of the text: Y 40 with an ascent of 11
    // paints at 51.
    painter.drawText(label.X, label.Y + metrics.ascent(), QString::fromStdString(label.Text));
  }
  return image;
}

// Without a map the previous picture stays.
void TColorKeyForm::Redraw() {
  if (!key_.Map()) return;
  bitmap_ = DrawKey(1);
  Image1->setPixmap(QPixmap::fromImage(bitmap_));
}

// DrawKey covers the client part only, so it goes in below the title bar, whose height is scaled
// too: a 230 pixel frame around a 200 pixel client gives a band of 30, and at scale 2 the key
// starts at row 60. Where the frame adds no height, the style's title bar height is used.
QImage TColorKeyForm::GetFormImage(double scale) {
  QImage image = TRootDialogNonKyForm::GetFormImage(scale);
  int band = isWindow() ? frameGeometry().height() - height() : 0;
  if (band <= 0) band = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  QPainter painter(&image);
  painter.drawImage(0, static_cast<int>(std::lround(scale * band)), DrawKey(scale));
  return image;
}

void TColorKeyForm::CopyImage1Click() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(GetFormImage(1));
}

void TColorKeyForm::ExportImageClick() { SaveFormImage(1); }

// With the owner's client corner at (100, 50) on the screen, a key window at (130, 90) answers
// (30, 40). For a window, pos() is the corner of the frame while size() leaves the frame out.
QRect TColorKeyForm::BoundsInOwner() const {
  // A child of its owner stands in the owner's coordinates already.
  const QPoint origin = ownerWindow_ && isWindow() ? ownerWindow_->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  return QRect(pos() - origin, size());
}

void TColorKeyForm::PlaceInOwner(const QRect& bounds) {
  const QPoint origin = ownerWindow_ && isWindow() ? ownerWindow_->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  // resize and move can call the handlers at once, and those would call KeepInsideOwner, which
  // comes back here.
  placing_ = true;
  if (bounds.size() != size()) resize(bounds.size());
  move(bounds.topLeft() + origin);
  placing_ = false;
}

void TColorKeyForm::KeepInsideOwner() {
  if (!ownerWindow_) return;
  QRect bounds = BoundsInOwner();
  int left = bounds.left();
  int top = bounds.top();
  // The bounds hold the client size, so what the frame adds is passed separately; a child without
  // a frame passes 0.
  const int extraWidth = std::max(frameGeometry().width() - width(), 0);
  const int extraHeight = std::max(frameGeometry().height() - height(), 0);
  KeepColorKeyInsideOwner(left, top, width(), height(), ownerWindow_->width(), ownerWindow_->height(), extraWidth,
                          extraHeight);
  if (left != bounds.left() || top != bounds.top()) {
    bounds.moveTo(left, top);
    PlaceInOwner(bounds);
  }
}

// The place is kept on the owner, so it outlasts this form. ownerWindow_ turns null by itself when
// the owner is destroyed.
void TColorKeyForm::StoreBounds() {
  if (ownerWindow_) ownerWindow_->setProperty(kBoundsProperty, BoundsInOwner());
}

void TColorKeyForm::resizeEvent(QResizeEvent* event) {
  TRootDialogNonKyForm::resizeEvent(event);
  // The picture depends on the size, so it is redrawn even while placing_ is set.
  if (isVisible()) Redraw();
  if (!ownerWindow_ || placing_ || !isVisible()) return;
  KeepInsideOwner();
  StoreBounds();
}

void TColorKeyForm::moveEvent(QMoveEvent* event) {
  TRootDialogNonKyForm::moveEvent(event);
  if (!ownerWindow_ || placing_ || !isVisible()) return;
  KeepInsideOwner();
  StoreBounds();
}

void TColorKeyForm::showEvent(QShowEvent* event) {
  // Where the owner last had the key, read before the form's own placement moves it.
  const QVariant stored = ownerWindow_ ? ownerWindow_->property(kBoundsProperty) : QVariant();
  // A move made by the base class while showing must not replace the stored place.
  placing_ = true;
  TRootDialogNonKyForm::showEvent(event);
  placing_ = false;
  if (ownerWindow_) {
    if (stored.isValid() && stored.toRect().isValid()) PlaceInOwner(stored.toRect());
    KeepInsideOwner();
  }
  // Comes last because PlaceInOwner may have changed the size.
  Redraw();
}

void TColorKeyForm::closeEvent(QCloseEvent* event) {
  // The callback still sees the old ShowKey; whatever it sets, the option ends up false.
  if (OnKeyClose) OnKeyClose();
  ShowKey = false;
  TRootDialogNonKyForm::closeEvent(event);
}

void TColorKeyForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Going through close() runs closeEvent, so the show option is cleared as well.
    close();
    return;
  }
  TRootDialogNonKyForm::keyPressEvent(event);
}

}  // namespace ky
