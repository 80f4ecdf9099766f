/*
 * Builds a plot description with two series, gives it a window, and checks that the two share one
 * lifetime from either end: closing the window empties the list, and destroying the list destroys
 * the window. MakeInfo creates the chart series before a window takes the info, and ShowPlot
 * precedes the checks of the chart. The window is watched through a QPointer, which turns null
 * once the object is destroyed.
 */
#include "foundation/forms/KyPlotForm.h"

#include <QAbstractAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "foundation/LocaleSettings.h"

namespace ky {
namespace ky_plot_form_test {

// The smallest concrete plot window: one chart view filling the window.
class TestPlotForm : public TKyPlotForm {
 public:
  TestPlotForm(QWidget* owner, TKySeriesPlotterInfo* info) : TKyPlotForm(owner, info) {
    chart_ = new QChart;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QChartView(chart_, this));
  }
  QChart* GetChart() override { return chart_; }
  void AttachSeries() override { AttachChartLines(chart_); }

 private:
  // Owned by the chart view, itself a child of the window, so no destructor deletes it.
  QChart* chart_;
};

TKySeriesPlotterInfo* MakeInfo(TKySeriesPlotterInfoList* list) {
  auto* info = new TKySeriesPlotterInfo("Voltage curve", true, -1, list, "Volts", "Power");
  for (const char* name : {"A", "B"}) {
    TKyPlotSeries* s = info->AddSeries(std::make_unique<TKyPlotSeries>(name, "x", "y", 0));
    s->AddPoint(false, false, 0, 1);
    // An x of 1500 takes the axis past a thousand, where digit grouping shows in a label.
    s->AddPoint(false, false, 1500, 2.5f);
  }
  info->CreateChartSeriesAll();
  return info;
}

TEST(KyPlotFormTest, WindowShowsTheSeriesTitleAxesAndFooter) {
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  TScopedFormatSettings locale(fs);
  TKySeriesPlotterInfoList list;
  TKySeriesPlotterInfo* info = MakeInfo(&list);
  QPointer<TestPlotForm> form = new TestPlotForm(nullptr, info);
  EXPECT_EQ(info->PlotForm(), form.data());
  info->ShowPlot(1, true);

  QChart* chart = form->GetChart();
  // Asserted, not expected, because the next lines index into the series.
  ASSERT_EQ(chart->series().size(), 2);
  EXPECT_EQ(chart->series()[1]->name(), QString("B"));
  EXPECT_EQ(static_cast<QLineSeries*>(chart->series()[0])->count(), 2);
  EXPECT_EQ(chart->title(), QString("Voltage curve"));
  ASSERT_EQ(chart->axes(Qt::Horizontal).size(), 1);
  auto* bottom = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal)[0]);
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->titleText(), QString("Power"));
  EXPECT_TRUE(bottom->categoriesLabels().contains(QString("1.500")));  // locale grouping
  EXPECT_EQ(chart->axes(Qt::Vertical)[0]->titleText(), QString("Volts"));
  ASSERT_NE(form->Footer(), nullptr);
  EXPECT_TRUE(form->Footer()->isVisible());
  EXPECT_TRUE(form->Footer()->text().startsWith("Build Date: "));

  form->close();  // deletes the window, which frees its info and takes it out of the list
  // Without a running event loop a deferred deletion stays queued, so it is delivered by hand
  // before the pointer is tested.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(list.Count(), 0);
}

TEST(KyPlotFormTest, FreeingTheListClosesTheWindow) {
  // Declared outside the block so that it outlives the list.
  QPointer<TestPlotForm> form;
  {
    TKySeriesPlotterInfoList list;
    form = new TestPlotForm(nullptr, MakeInfo(&list));
    form->show();
  }
  // No events are flushed first, so the list must have deleted the window directly; a deferred
  // deletion would leave the pointer set.
  EXPECT_TRUE(form.isNull());
}

}  // namespace ky_plot_form_test
}  // namespace ky
