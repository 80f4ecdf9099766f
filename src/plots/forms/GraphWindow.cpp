// Graph windows and the axis dialogs (see GraphWindow.h).
#include "plots/forms/GraphWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <string_view>

#include "foundation/CaptionLookup.h"
#include "plots/forms/ChartWindow.h"
#include "ui/forms/PictureFiles.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The form above an OK and Cancel row.
void LayOutDialog(QDialog& dialog, QFormLayout* form) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Giving the layout the dialog as parent installs it, and the dialog then owns the form's
  // widgets and the button row, which were created without a parent.
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

// The axis's font size and weight on the painter.
QFontMetrics UseAxisFont(QPainter& painter, const TAxisSettings& axis) {
  // The font stays set on the painter after the return, so the texts drawn next match the metrics
  // handed back.
  QFont f = painter.font();
  f.setPointSize(axis.FontSize);
  f.setBold(axis.Bold);
  painter.setFont(f);
  return QFontMetrics(f);
}

}  // namespace

TGraphWin::TGraphWin(QWidget* parent, bool buildMenu) : QWidget(parent) {
  // Closing the window deletes it, so it must be created with new, and a pointer kept elsewhere
  // has to notice the deletion, as a QPointer does.
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(false);
  const int fontHeight = QFontMetrics(font()).height();
  for (TAxisSettings* axis : {&xAxis_, &yAxis_}) {
    axis->Intervals = 5;
    // Ticks are a third of the font height but at least one pixel: a height of 16 gives 5.
    axis->TickLength = std::max(1, static_cast<int>(std::lround(fontHeight / 3.0)));
    // Qt reports a point size of -1 for a font sized in pixels; 10 points are used then.
    axis->FontSize = font().pointSize() > 0 ? font().pointSize() : 10;
    axis->Bold = font().bold();
  }
  xAxis_.Position = KyXAxisAtBottom;
  yAxis_.Position = KyYAxisAtLeft;
  xAxis_.Title = u"X Axis";
  yAxis_.Title = u"Y Axis";
  resize(600, 420);
  if (buildMenu) BuildMenu();
}

void TGraphWin::BuildMenu() {
  menu_ = new QMenu(this);
  menu_->addAction(Q(GetPmiText("WinGraph", "KYS_PMI_PrintWindow")), this, [this] {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    // Both directions take the factor of the widths, which keeps the proportions: a 600 pixel wide
    // window on a 4800 pixel wide page is drawn 8 times as large.
    painter.scale(page.width() / double(width()), page.width() / double(width()));
    Render(painter, true);
  });
  menu_->addAction(Q(GetPmiText("WinGraph", "KYS_PMI_ExportImage")), this, [this] {
    const QString file = QFileDialog::getSaveFileName(this, windowTitle(), QString(),
                                                      "PNG (*.png);;JPEG (*.jpg);;SVG (*.svg)");
    if (file.isEmpty()) return;
    // The ending of the file name decides the format, not the filter chosen in the dialog.
    if (file.endsWith(".svg", Qt::CaseInsensitive))
      SaveAsVectorImage(file);
    else
      ExportImage(file);
  });
  menu_->addAction(Q(GetPmiText("WinGraph", "KYS_PMI_CopyImagetoClipboard")), this,
                   [this] { CopyImageToClipboard(); });
  // The action is remembered because PopupMenu shows or hides it each time the menu is asked for.
  copyData_ =
      menu_->addAction(Q(GetPmiText("WinGraph", "KYS_PMI_CopyDatatoClipBoard")), this, [this] { CopyDataToClipboard(); });
  menu_->addAction(Q(GetPmiText("WinGraph", "KYS_PMI_Close")), this, [this] { close(); });
}

// Nothing is copied here; the beep tells the user so.
void TGraphWin::CopyDataToClipboard() { QApplication::beep(); }

// The visibility is set on every call, so OffersDataCopy may change after the menu was built. The
// result is null for a window built without a menu.
QMenu* TGraphWin::PopupMenu() {
  if (copyData_) copyData_->setVisible(OffersDataCopy);
  return menu_;
}

void TGraphWin::SetXTitle(const std::u16string& title) {
  xAxis_.Title = title;
  update();
}
void TGraphWin::SetYTitle(const std::u16string& title) {
  yAxis_.Title = title;
  update();
}
void TGraphWin::SetXIntervals(int intervals) {
  xAxis_.Intervals = intervals;
  update();
}
void TGraphWin::SetYIntervals(int intervals) {
  yAxis_.Intervals = intervals;
  update();
}
void TGraphWin::SetXAxisPosition(std::uint8_t position) {
  xAxis_.Position = position;
  update();
}
void TGraphWin::SetYAxisPosition(std::uint8_t position) {
  yAxis_.Position = position;
  update();
}

// Zooms about the middle of both ranges; a factor above 1 narrows them. With limits 0 to 10 and a
// factor of 2 the middle is 5 and the half width 10 / 4 = 2.5, giving 2.5 to 7.5. Zero, negative,
// infinite and NaN factors are refused before they can spoil the limits.
void TGraphWin::Zoom(bool redraw, double factor) {
  if (!(factor > 0) || !std::isfinite(factor)) return;
  const double xMid = (XMin + XMax) / 2, yMid = (YMin + YMax) / 2;
  const double xHalf = (XMax - XMin) / (2 * factor), yHalf = (YMax - YMin) / (2 * factor);
  XMin = xMid - xHalf;
  XMax = xMid + xHalf;
  YMin = yMid - yHalf;
  YMax = yMid + yHalf;
  if (redraw) update();
}

void TGraphWin::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y();
  // A purely horizontal wheel movement has no vertical delta and is left to the base class.
  if (steps == 0) return QWidget::wheelEvent(event);
  // Only the direction counts, not the size of the delta. The two factors are inverse, so one step
  // in and one step out lead back to the same limits apart from rounding.
  Zoom(true, steps > 0 ? 1.25 : 1 / 1.25);
  event->accept();
}

int TGraphWin::GetFontHeight() const { return QFontMetrics(font()).height(); }

// The margins are multiples of the font height, so the plot area shrinks as the font grows. One
// margin lies on the label side and half of one on the opposite side: with a font height of 16, a
// left margin of 5 and a width of 600, the area starts at 80 and is 480 wide, leaving 40 at the
// right. Width and height never fall below 1, even in a tiny window.
QRect TGraphWin::PlotArea() const {
  const double fh = GetFontHeight();
  const int left = static_cast<int>(std::lround(fh * LeftMargin));
  const int bottom = height() - static_cast<int>(std::lround(fh * BottomMargin));
  const int w = std::max(1, width() - static_cast<int>(std::lround(1.5 * fh * LeftMargin)));
  const int h = std::max(1, height() - static_cast<int>(std::lround(1.5 * fh * BottomMargin)));
  return {left, bottom - h, w, h};
}

// Maps data to pixels, with y turned round because pixels count downwards. With x limits 0 to 10,
// a left edge of 80 and a width of 480, x = 2.5 lands on 200. An empty range would divide by zero,
// so its points go to the left or bottom edge instead. Values beyond the limits are not clamped.
QPointF TGraphWin::ToPixel(double x, double y) const {
  const QRect area = PlotArea();
  const double dx = XMax - XMin;
  const double dy = YMax - YMin;
  const double px = area.left() + (dx != 0 ? (x - XMin) / dx : 0) * area.width();
  const double py = area.bottom() - (dy != 0 ? (y - YMin) / dy : 0) * area.height();
  return {px, py};
}

void TGraphWin::Render(QPainter& painter, bool withYTitle) {
  // The background must be painted here: the widget does not fill its own, and the image in
  // ExportImage starts with undefined pixels.
  painter.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
  painter.save();
  // The contents are clipped because ToPixel can return points outside the area. The extra pixel
  // is needed since XMax maps to left plus width, one beyond the last column of a QRect.
  painter.setClipRect(PlotArea().adjusted(0, 0, 1, 1));
  DrawContents(painter);
  // This lifts the clip before the axes are drawn, as their labels and titles lie outside the plot
  // area.
  painter.restore();
  painter.setPen(QPen(Qt::black, 1));
  DrawXAxis(painter);
  DrawYAxis(painter, withYTitle);
}

void TGraphWin::DrawXAxis(QPainter& painter) {
  const QFontMetrics metrics = UseAxisFont(painter, xAxis_);
  const QRect area = PlotArea();
  double axisY = YMin;
  if (xAxis_.Position == KyXAxisOnZero) axisY = 0;
  if (xAxis_.Position == KyXAxisAtTop) axisY = YMax;
  // Only the y of the result is used, so XMin is just a placeholder.
  const int yPix = static_cast<int>(std::lround(ToPixel(XMin, axisY).y()));
  painter.drawLine(area.left(), yPix, area.left() + area.width(), yPix);
  for (const TAxisTick& tick : XAxisTicks(xAxis_, XMin, XMax, area.left(), area.width())) {
    painter.drawLine(tick.Pixel, yPix - xAxis_.TickLength, tick.Pixel, yPix + xAxis_.TickLength);
    const QString label = Q(tick.Label);
    const int w = metrics.horizontalAdvance(label);
    // The text position is the baseline, hence the ascent is added to keep the label below the
    // tick.
    painter.drawText(tick.Pixel - w / 2, yPix + xAxis_.TickLength + metrics.ascent() + 2, label);
  }
  const QString title = Q(xAxis_.Title);
  // The title is centred on the plot area and placed from its bottom edge, so it stays below the
  // plot wherever the axis line runs.
  const int titleLeft = (area.width() - metrics.horizontalAdvance(title)) / 2 + area.left();
  painter.drawText(titleLeft, area.bottom() + 2 * metrics.height() + metrics.ascent(), title);
}

void TGraphWin::DrawYAxis(QPainter& painter, bool withTitle) {
  const QFontMetrics metrics = UseAxisFont(painter, yAxis_);
  const QRect area = PlotArea();
  double axisX = XMin;
  if (yAxis_.Position == KyYAxisOnZero) axisX = 0;
  if (yAxis_.Position == KyYAxisAtRight) axisX = XMax;
  const int xPix = static_cast<int>(std::lround(ToPixel(axisX, YMin).x()));
  painter.drawLine(xPix, area.bottom(), xPix, area.bottom() - area.height());
  int widest = 0;
  for (const TAxisTick& tick : YAxisTicks(yAxis_, YMin, YMax, area.bottom(), area.height())) {
    painter.drawLine(xPix - yAxis_.TickLength, tick.Pixel, xPix + yAxis_.TickLength, tick.Pixel);
    const QString label = Q(tick.Label).trimmed();
    const int w = metrics.horizontalAdvance(label);
    // The widest label is kept so that the title below can be set clear of all of them.
    widest = std::max(widest, w);
    // Labels end one and a half tick lengths left of the axis line, half a length beyond the tick
    // itself.
    const int right = static_cast<int>(std::lround(xPix - 1.5 * yAxis_.TickLength));
    painter.drawText(QRect(right - w, tick.Pixel - metrics.height() / 2, w, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, label);
  }
  // The vector picture and the clipboard picture are rendered without this title; the screen, the
  // printer and ExportImage ask for it.
  if (!withTitle || yAxis_.Title.empty()) return;
  // The title goes left of the widest label and is held at pixel 1 or more, so long labels cannot
  // push it out of the window.
  const int x = std::max(1, area.left() - widest - 2 * yAxis_.TickLength - metrics.height());
  const int y = area.bottom() - area.height() / 2;
  painter.save();
  // The origin is moved to the middle of the axis before turning. After the turn the text runs
  // upwards, and starting it at minus half its width centres it on that point. In the reverse
  // order the shift itself would be rotated.
  painter.translate(x + metrics.ascent(), y);
  painter.rotate(-90);
  const QString title = Q(yAxis_.Title);
  painter.drawText(-metrics.horizontalAdvance(title) / 2, 0, title);
  painter.restore();
}

void TGraphWin::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  Render(painter, true);
}

// Returns 0 for the x axis, 1 for the y axis and -1 for neither. A click may miss the line by the
// tick length, taken as at least 3, plus 2 pixels: a tick length of 5 allows 7. Near the corner
// where both bands meet, the x axis wins because it is tested first.
int TGraphWin::AxisHit(QPoint point) const {
  const QRect area = PlotArea();
  const int band = std::max(xAxis_.TickLength, 3) + 2;
  const QPointF origin = ToPixel(XMin, YMin);
  if (point.x() >= area.left() && point.x() <= area.left() + area.width() &&
      std::abs(point.y() - static_cast<int>(origin.y())) <= band)
    return 0;
  if (point.y() <= area.bottom() && point.y() >= area.bottom() - area.height() &&
      std::abs(point.x() - static_cast<int>(origin.x())) <= band)
    return 1;
  return -1;
}

void TGraphWin::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && menu_) {
    PopupMenu()->popup(event->globalPosition().toPoint());
    return;
  }
  if (event->button() == Qt::LeftButton) {
    const int axis = AxisHit(event->position().toPoint());
    if (axis >= 0) SetDisplayOptions(axis);
  }
}

void TGraphWin::SetDisplayOptions(int axis) {
  // An x axis in strip mode is edited as a number of minutes, not as a minimum and maximum, and so
  // gets its own dialog.
  const bool strip = axis == 0 && xAxis_.StripMode == 1;
  if (strip) {
    TAxis2Dialog dialog(this, FillStripAxisDialog(xAxis_, XMin, XMax));
    if (dialog.exec() != QDialog::Accepted) return;
    ApplyStripAxisDialog(dialog.Fields(), xAxis_, XMin, XMax);
  } else {
    // These are references, so ApplyAxisDialog writes straight into the window's members. The x
    // axis goes with the bottom margin and the y axis with the left one, where their labels stand.
    TAxisSettings& settings = axis == 0 ? xAxis_ : yAxis_;
    double& low = axis == 0 ? XMin : YMin;
    double& high = axis == 0 ? XMax : YMax;
    double& margin = axis == 0 ? BottomMargin : LeftMargin;
    const bool x = axis == 0;
    TAxisDialog dialog(this, Q(GetBmcText("BasicOb2", x ? "KYS_BMC_XAxisOptions" : "KYS_BMC_YAxisOptions")),
                       Q(GetBmcText("BasicOb2", x ? "KYS_BMC_MinimumXvalue" : "KYS_BMC_MinimumYvalue")),
                       Q(GetBmcText("BasicOb2", x ? "KYS_BMC_MaximumXvalue" : "KYS_BMC_MaximumYvalue")),
                       Q(GetBmcText("BasicOb2", "KYS_BMC_Numberofintervals")),
                       FillAxisDialog(settings, low, high, margin, 1));
    if (dialog.exec() != QDialog::Accepted) return;
    ApplyAxisDialog(dialog.Fields(), settings, low, high, margin, 1);
  }
  // Reached only after an accepted dialog, when the new limits are already stored, and called
  // before the repaint is requested.
  AxesChanged();
  update();
}

bool TGraphWin::ExportImage(const QString& fileName) {
  QImage image(size(), QImage::Format_RGB32);
  QPainter painter(&image);
  Render(painter, true);
  // The painter has to let go of the image before it is written.
  painter.end();
  const char* format = ImageFormatOfName(fileName);
  std::string error;
  const std::string name = fileName.toStdString();
  // The format is compared as a string_view because comparing the bare pointers would compare
  // addresses. JPG is written with quality 100, other formats pass -1.
  return PictureWritten(WriteImageFile(name, image, format, std::string_view(format) == "JPG" ? 100 : -1, error),
                        name, error);
}

bool TGraphWin::SaveAsVectorImage(const QString& fileName) {
  return WriteVectorPicture(fileName, size(), [this](QPainter& painter) { Render(painter, false); });
}

void TGraphWin::CopyImageToClipboard() {
  // The clipboard takes ownership of the mime data, so it is not deleted here.
  QApplication::clipboard()->setMimeData(PictureMimeData(size(), [this](QPainter& painter) { Render(painter, false); }));
}

// ---- Axis dialogs ----

TAxisDialog::TAxisDialog(QWidget* owner, const QString& caption, const QString& minLabel, const QString& maxLabel,
                         const QString& intervalsLabel, const TAxisDialogFields& fields)
    : QDialog(owner), startMargin_(fields.Margin) {
  // A text that still starts with "BMC::" is not shown to the user; a built-in English one takes
  // its place, here and for the row labels below.
  setWindowTitle(caption.startsWith("BMC::") ? QStringLiteral("Axis Scaling Dialog") : caption);
  auto* form = new QFormLayout;
  Min = new QLineEdit(Q(fields.Min).trimmed());
  Max = new QLineEdit(Q(fields.Max).trimmed());
  NumInt = new QLineEdit(Q(fields.Intervals).trimmed());
  MarginWidth = new QDoubleSpinBox;
  MarginWidth->setDecimals(1);
  // The range must be set before the value, since a spin box clamps to its current range and the
  // default one ends at 99.99.
  MarginWidth->setRange(0, 99999.9);
  MarginWidth->setSingleStep(1.0);
  MarginWidth->setValue(fields.Margin);
  FontSize = new QSpinBox;
  FontSize->setRange(1, 200);
  FontSize->setValue(fields.FontSize);
  BoldFont = new QCheckBox(tr("Use Bold Font"));
  BoldFont->setChecked(fields.Bold);
  form->addRow(minLabel.startsWith("BMC::") ? tr("Minimum Value") : minLabel, Min);
  form->addRow(maxLabel.startsWith("BMC::") ? tr("Maximum value") : maxLabel, Max);
  form->addRow(intervalsLabel.startsWith("BMC::") ? tr("Number of Intervals") : intervalsLabel, NumInt);
  form->addRow(tr("Percent Margin Width"), MarginWidth);
  form->addRow(tr("Axis Font Size"), FontSize);
  form->addRow(QString(), BoldFont);
  LayOutDialog(*this, form);
}

// The limits and the interval count are returned as typed, without any check; ApplyAxisDialog
// receives them as text.
TAxisDialogFields TAxisDialog::Fields() const {
  TAxisDialogFields fields;
  fields.Min = Min->text().toStdString();
  fields.Max = Max->text().toStdString();
  fields.Intervals = NumInt->text().toStdString();
  fields.Margin = MarginWidth->value();
  fields.MarginModified = MarginWidth->value() != startMargin_;
  fields.FontSize = FontSize->value();
  fields.Bold = BoldFont->isChecked();
  return fields;
}

TAxis2Dialog::TAxis2Dialog(QWidget* owner, const TStripAxisDialogFields& fields) : QDialog(owner) {
  setWindowTitle(tr("X Strip-chart Axis Options"));
  auto* form = new QFormLayout;
  // Despite its name, this field holds the number of minutes to display.
  Min = new QLineEdit(Q(fields.Minutes).trimmed());
  NumInt = new QLineEdit(Q(fields.Intervals).trimmed());
  form->addRow(tr("Number of minutes to display"), Min);
  form->addRow(tr("Number of Intervals"), NumInt);
  LayOutDialog(*this, form);
}

TStripAxisDialogFields TAxis2Dialog::Fields() const {
  // The values are matched by position, minutes first and intervals second, so their order must
  // follow the members of the struct.
  return {Min->text().toStdString(), NumInt->text().toStdString()};
}

}  // namespace ky
