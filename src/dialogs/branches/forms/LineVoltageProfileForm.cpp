/*
 * Builds a modal window that charts the points ProfileSeriesOf returns for the given objects. The
 * constructor adds one line series for each profile, tracks the extremes while copying the points,
 * and sets the axis ranges once all series are in. ShowLineVoltageProfile keeps the window on the
 * stack for the length of the modal run.
 */
#include "dialogs/branches/forms/LineVoltageProfileForm.h"

#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <QVBoxLayout>

#include "dialogs/branches/LineVoltageProfile.h"
#include "dialogs/forms/ModalRunner.h"

namespace ky {

TfrmLineVoltageProfile::TfrmLineVoltageProfile(const std::vector<TKyObject*>& objects, QWidget* owner)
    : QDialog(owner) {
  setObjectName("frmLineVoltageProfile");
  setWindowTitle("Voltage Profile");
  auto* top = new QVBoxLayout(this);
  chart_ = new QChart;
  chart_->setTitle("Voltage Profile");
  QFont title = chart_->titleFont();
  title.setPointSize(20);
  title.setBold(true);
  chart_->setTitleFont(title);
  auto* x = new QValueAxis;
  x->setTitleText("Percent Length");
  auto* y = new QValueAxis;
  y->setTitleText("Per Unit Voltage Magnitude");
  chart_->addAxis(x, Qt::AlignBottom);
  chart_->addAxis(y, Qt::AlignLeft);
  // The x axis covers at least 0 to 100 and grows only for points beyond that. The y bounds start
  // inverted, so any first point replaces both.
  double maxX = 100, minY = 1e9, maxY = -1e9;
  for (const TProfileSeries& s : ProfileSeriesOf(objects)) {
    auto* series = new QLineSeries;
    series->setName(QString::fromStdString(s.Title));
    for (const auto& [px, py] : s.Points) {
      series->append(px, py);
      maxX = std::max(maxX, px);
      minY = std::min(minY, py);
      maxY = std::max(maxY, py);
    }
    // A series must belong to the chart before its axes can be attached.
    chart_->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    if (s.Dashed) {
      QPen pen = series->pen();
      pen.setStyle(Qt::DashLine);
      series->setPen(pen);
    }
  }
  x->setRange(0, maxX);
  // The bounds are still inverted when no point was read, and the axis then keeps its default
  // range. Values from 0.98 to 1.04 get a margin of 0.006 and show 0.974 to 1.046; a flat 1.0 gets
  // the minimum 0.005, so the range never collapses to nothing.
  if (minY <= maxY) {
    const double margin = std::max(0.005, (maxY - minY) * 0.1);
    y->setRange(minY - margin, maxY + margin);
  }
  chart_->legend()->setAlignment(Qt::AlignBottom);
  auto* view = new QChartView(chart_, this);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(900, 480);
  top->addWidget(view);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  top->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ShowLineVoltageProfile(QWidget* owner, const std::vector<TKyObject*>& objects) {
  TfrmLineVoltageProfile window(objects, owner);
  RunModalDialog(window);
}

}  // namespace ky
