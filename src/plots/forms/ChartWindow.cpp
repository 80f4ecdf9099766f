// The chart window (see ChartWindow.h).
#include "plots/forms/ChartWindow.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QVBoxLayout>
#include <QValueAxis>

#include <filesystem>

#include "foundation/CaptionLookup.h"
#include "ui/MessageSink.h"
#include "ui/forms/PictureFiles.h"

namespace ky {

// A name with any extension is kept, even one that differs from the format: "plot" as a bitmap
// becomes "plot.bmp", while "plot.png" stays as it is. A format outside the three leaves the name
// alone.
std::string ChartSaveFileName(const std::string& fileName, int format) {
  if (std::filesystem::path(fileName).has_extension()) return fileName;
  switch (format) {
    case KyChartSaveBitmap: return fileName + ".bmp";
    case KyChartSaveVector: return fileName + ".svg";
    case KyChartSaveJpeg: return fileName + ".jpg";
    default: return fileName;
  }
}

// The window deletes itself when closed, so a pointer kept elsewhere goes stale then. The view
// takes over the chart, and the chart takes over its two axes.
TfrmTeeChart::TfrmTeeChart(QWidget* owner, const QString& caption) : QWidget(owner) {
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(caption);
  chart_ = new QChart;
  chart_->setBackgroundBrush(Qt::white);
  chart_->legend()->hide();
  auto* bottom = new QValueAxis;
  bottom->setTitleText(tr("Voltage (pu)"));
  bottom->setLabelFormat("%.2f");
  auto* left = new QValueAxis;
  left->setTitleText(tr("Q (MVar)"));
  left->setLabelFormat("%.2f");
  chart_->addAxis(bottom, Qt::AlignBottom);
  chart_->addAxis(left, Qt::AlignLeft);
  view_ = new QChartView(chart_, this);
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  // menu_ is created further down; the handler reads it through this when the signal fires, so the
  // order does not matter.
  connect(view_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(view_->mapToGlobal(at)); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  resize(338, 211);

  menu_ = new QMenu(this);
  menu_->addAction(tr("Copy"), this, [this] { CopyWidgetPicture(*view_); });
  menu_->addAction(tr("Print"), this, [this] { PrintClicked(); });
  menu_->addAction(tr("Printer Setup ..."), this, [this] {
    QPrinter printer;
    QPageSetupDialog dialog(&printer, this);
    dialog.exec();
  });
  menu_->addAction(tr("Save As ..."), this, [this] { SaveAsClicked(); });
  // The close is queued so that it runs from the event loop, after the menu's own handler has
  // returned, because closing also disposes of this window and the menu in it.
  menu_->addAction(tr("Close"), this, [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
}

void TfrmTeeChart::RefreshChart() { view_->update(); }

// Covers right clicks that reach the window itself; those on the view come through its context
// menu signal.
void TfrmTeeChart::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) menu_->popup(event->globalPosition().toPoint());
  QWidget::mousePressEvent(event);
}

void TfrmTeeChart::PrintClicked() {
  KyShowMessage(GetMsgText("TeeChartForm", "KYS_Msg_Nowprintingthechart"), false);
  QPrinter printer;
  QPainter painter;
  if (!painter.begin(&printer)) return;
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // The picture starts a tenth in from the top left and may fill seven tenths of each side: a 1000
  // by 2000 area gives 700 by 1400 at (100, 200). The view's render keeps its proportions within
  // that rectangle.
  const QRect target(page.width() / 10, page.height() / 10, page.width() * 7 / 10, page.height() * 7 / 10);
  view_->render(&painter, target);
  painter.end();
  KyShowMessage(GetMsgText("TeeChartForm", "KYS_Msg_Printjobcomplete"), false);
}

void TfrmTeeChart::SaveAsClicked() {
  QString filter;
  const QString file = QFileDialog::getSaveFileName(this, windowTitle(), QString(),
                                                    "Bitmap (*.bmp);;SVG (*.svg);;Jpeg (*.jpg)", &filter);
  if (file.isEmpty()) return;
  const int format = filter.startsWith("Bitmap") ? KyChartSaveBitmap
                     : filter.startsWith("SVG")  ? KyChartSaveVector
                                                 : KyChartSaveJpeg;
  SaveChartAs(file.toStdString(), format);
}

// The extension is added before the overwrite question, so the user is asked about the file that
// will really be written.
std::string TfrmTeeChart::SaveChartAs(const std::string& fileName, int format) {
  const std::string target = ChartSaveFileName(fileName, format);
  if (!OverwriteAgreed(target, "TeeChartForm")) return {};
  return SaveWidgetPicture(*view_, target, format) ? target : std::string();
}

bool OverwriteAgreed(const std::string& fileName, std::string_view section) {
  std::error_code ec;
  // The error code form does not throw. If the lookup fails, the file counts as absent and no
  // question is asked.
  if (!std::filesystem::exists(fileName, ec)) return true;
  const WideString question = GetMsgText(section, "KYS_Msg_FilealreadyexistsOverwrite:1") + UTF8ToWide(fileName) +
                              GetMsgText(section, "KYS_Msg_FilealreadyexistsOverwrite:2");
  return KyMessageDlg(question, KyDlgWarning, KyBtnYes | KyBtnNo, 0, KyResultNo, false) == KyResultYes;
}

bool WriteVectorPicture(const QString& fileName, QSize size, const std::function<void(QPainter&)>& paint) {
  std::string error;
  const std::string name = fileName.toStdString();
  return PictureWritten(WriteSvgPicture(name, size, paint, error), name, error);
}

// Passes a drawing routine instead of finished pixels, so the widget can be painted again as
// vector output.
void CopyWidgetPicture(QWidget& widget) {
  QApplication::clipboard()->setMimeData(
      PictureMimeData(widget.size(), [&widget](QPainter& painter) { widget.render(&painter); }));
}

// The vector format repaints the widget through a painter, while the other two save a grab of its
// pixels. A format that is neither vector nor JPEG is written as BMP.
bool SaveWidgetPicture(QWidget& widget, const std::string& fileName, int format) {
  if (format == KyChartSaveVector)
    return WriteVectorPicture(QString::fromStdString(fileName), widget.size(),
                              [&widget](QPainter& painter) { widget.render(&painter); });
  // The picture as it is drawn; JPEG at full quality.
  const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB888);
  std::string error;
  const bool jpeg = format == KyChartSaveJpeg;
  // JPEG gets the top quality of 100; -1 is Qt's mark for the default quality.
  return PictureWritten(WriteImageFile(fileName, image, jpeg ? "JPG" : "BMP", jpeg ? 100 : -1, error), fileName, error);
}

}  // namespace ky
