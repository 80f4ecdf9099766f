/*
 * Fills a chart window from its TKySeriesPlotterInfo: titles, axes, lines and footer.
 * AfterCreation drives the first fill, and the drawing methods return early when the chart is
 * missing. Window and info point at each other, so whichever goes first must clear the link before
 * the other is destroyed. Axis labels follow from the range: AttachChartLines sets it, and the
 * axis rewrites its labels on the signal.
 */
#include "foundation/forms/KyPlotForm.h"

#include <QCategoryAxis>
#include <QChart>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <limits>

#include "foundation/StringClass.h"
#include "foundation/SystemHelpers.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The lowest byte is red and the third is blue, so 0x0000FF is pure red.
QColor ToQColor(TKyColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// A value axis whose labels are written by the program (FormatPlotAxisValue) at round
// values, so that they follow the program's locale settings rather than Qt's.
class TKyPlotAxis : public QCategoryAxis {
 public:
  TKyPlotAxis() {
    setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    connect(this, &QValueAxis::rangeChanged, this, [this](qreal min, qreal max) { Relabel(min, max); });
  }

  void Relabel(double min, double max) {
    // Keeps a range change raised while the labels are being rewritten from starting a second
    // rewrite on a half-built list.
    if (relabeling_) return;
    relabeling_ = true;
    for (const QString& label : categoriesLabels()) remove(label);
    const std::vector<double> ticks = PlotAxisTicks(min, max, 8);
    if (!ticks.empty()) {
      const double span = std::max(max - min, 1e-300);
      // Each label closes a category that must have some width, so the start lies slightly below
      // the lower of min and the first tick: for 0 to 10 with a tick at 0 it is -0.00001. The
      // floor on span keeps this step above zero when min equals max.
      setStartValue(std::min(min, ticks.front()) - span * 1e-6);
      for (double t : ticks) append(QString::fromStdString(FormatPlotAxisValue(t)), t);
    }
    relabeling_ = false;
  }

 private:
  bool relabeling_ = false;
};

}  // namespace

TKyPlotForm::TKyPlotForm(QWidget* owner, TKySeriesPlotterInfo* info)
    : TRootDialogForm(owner), info_(info) {
  setAttribute(Qt::WA_DeleteOnClose);
  resize(532, 212);
  if (info_) info_->SetPlotForm(this);
}

TKyPlotForm::~TKyPlotForm() {
  // info_ is null here when FreeWindowOfInfo started the deletion. The qualified call names the
  // base version, since the derived part is already destroyed.
  if (info_) TKyPlotForm::ReleaseInfo();
}

// This work cannot move to the constructor: GetChart and AttachSeries are pure virtual here and
// need the finished derived window.
void TKyPlotForm::AfterCreation() {
  TRootDialogForm::AfterCreation();
  ShowTitle();
  SetAxes();
  if (info_ && !info_->ChartSeries().empty()) AttachSeries();
  if (info_ && info_->ShowBuildDate()) ShowBuildDate();
}

void TKyPlotForm::ReleaseInfo() {
  ReleaseWindowInfo(info_);
}

void TKyPlotForm::FreeWindowOfInfo() {
  // Cleared first so that the destructor does not release the info that is asking for this
  // deletion. The object is gone after the next line.
  info_ = nullptr;
  delete this;
}

void TKyPlotForm::ShowTitle() {
  QChart* chart = GetChart();
  if (!chart) return;
  chart->setTitle(info_ ? QString::fromStdString(info_->PlotName()) : QString());
}

// Repeated calls give the same axis: the first TKyPlotAxis of the orientation is kept, and the
// others are removed. removeAxis hands ownership back, hence the delete.
QValueAxis* TKyPlotForm::ChartAxis(QChart* chart, Qt::Alignment alignment) {
  const Qt::Orientation orientation =
      alignment == Qt::AlignBottom ? Qt::Horizontal : Qt::Vertical;
  QValueAxis* ours = nullptr;
  for (QAbstractAxis* axis : chart->axes(orientation)) {
    if (!ours && dynamic_cast<TKyPlotAxis*>(axis)) {
      ours = static_cast<QValueAxis*>(axis);
      continue;
    }
    chart->removeAxis(axis);
    delete axis;
  }
  if (!ours) {
    ours = new TKyPlotAxis;
    chart->addAxis(ours, alignment);
  }
  return ours;
}

void TKyPlotForm::SetAxes() {
  QChart* chart = GetChart();
  if (!chart || !info_) return;
  ChartAxis(chart, Qt::AlignBottom)->setTitleText(QString::fromStdString(info_->XCaption()));
  ChartAxis(chart, Qt::AlignLeft)->setTitleText(QString::fromStdString(info_->YCaption()));
}

void TKyPlotForm::AttachChartLines(QChart* chart) {
  if (!chart || !info_) return;
  chart->removeAllSeries();
  QValueAxis* bottom = ChartAxis(chart, Qt::AlignBottom);
  QValueAxis* left = ChartAxis(chart, Qt::AlignLeft);
  // Starting with minimum above maximum lets the range step below recognise a chart without
  // points.
  double minX = std::numeric_limits<double>::max(), maxX = std::numeric_limits<double>::lowest();
  double minY = minX, maxY = maxX;
  for (const TKyChartLine& line : info_->ChartSeries()) {
    auto* series = new QLineSeries;
    series->setName(QString::fromStdString(line.Title));
    series->setPointsVisible(true);  // a single point shows too
    for (const TKyChartPoint& p : line.Points) {
      series->append(p.X, p.Y);
      minX = std::min<double>(minX, p.X);
      maxX = std::max<double>(maxX, p.X);
      minY = std::min<double>(minY, p.Y);
      maxY = std::max<double>(maxY, p.Y);
    }
    // The series must be on the chart before attachAxis can link it to axes of that chart.
    chart->addSeries(series);
    if (line.Color) series->setColor(ToQColor(*line.Color));
    for (int i = 0; i < static_cast<int>(line.Points.size()); ++i) {
      if (const auto& c = line.Points[static_cast<size_t>(i)].Color)
        series->setPointConfiguration(i, QXYSeries::PointConfiguration::Color, ToQColor(*c));
    }
    series->attachAxis(bottom);
    series->attachAxis(left);
  }
  auto range = [](QValueAxis* axis, double lo, double hi) {
    // No points at all gives 0 to 1. A single value is widened by one on each side, so 5 is shown
    // on 4 to 6.
    if (lo > hi) {
      lo = 0;
      hi = 1;
    } else if (lo == hi) {
      lo -= 1;
      hi += 1;
    }
    axis->setRange(lo, hi);
  };
  range(bottom, minX, maxX);
  range(left, minY, maxY);
}

void TKyPlotForm::ShowBuildDate() {
  QChart* chart = GetChart();
  if (!chart) return;
  if (!info_ || !info_->ShowBuildDate()) {
    if (footer_) footer_->hide();
    return;
  }
  // The item and its connection are made once; later calls update the same footer. As a child of
  // the chart it is deleted with it.
  if (!footer_) {
    footer_ = new QGraphicsSimpleTextItem(chart);
    connect(chart, &QGraphicsWidget::geometryChanged, this, [this] { PlaceFooter(); });
  }
  QFont font = chart->titleFont();
  // A font sized in pixels reports -1 points and keeps its size; the test also keeps the reduced
  // size above zero.
  if (font.pointSizeF() > 1) font.setPointSizeF(font.pointSizeF() - 1);
  footer_->setFont(font);
  footer_->setText(QStringLiteral("Build Date: ") + QString::fromStdString(GetBuildDateText()));
  footer_->show();
  // Placed last, because the position depends on the text's size in its new font.
  PlaceFooter();
}

void TKyPlotForm::PlaceFooter() {
  QChart* chart = GetChart();
  if (!footer_ || !chart) return;
  const QRectF text = footer_->boundingRect();
  // On a chart of 500 by 200, a text of 90 by 12 goes to 402, 184.
  footer_->setPos(chart->size().width() - text.width() - 8, chart->size().height() - text.height() - 4);
}

bool TKyPlotForm::SaveToTextFile(const QString& fileName) {
  // Without an info the result is false and no message appears.
  if (!info_) return false;
  std::string error;
  if (info_->SaveToTextFile(fileName.toStdString(), error)) return true;
  KyShowMessage(UTF8ToWide(error), false);
  return false;
}

void TKyPlotForm::ShowPlotWindow() {
  show();
  // A change of width makes the chart lay itself out again.
  resize(width() + 10, height());
  resize(width() - 10, height());
}

}  // namespace ky
