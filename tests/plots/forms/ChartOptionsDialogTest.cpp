/*
 * Edits a chart with two vertical axes through the controls of its options dialog and checks that
 * Apply stores the edits in the sub-plot's definitions. A small plot family supplies fixed points,
 * so no network case is needed. One set of controls serves all axes and another all series, so the
 * test picks the axis or series first and then sets its values. Afterwards the chart is rebuilt
 * and read back, which must leave the definitions as they were, and a second dialog must show the
 * stored values.
 */
#include "plots/forms/ChartOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLegend>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdlib>

#include "plots/PlotList.h"
#include "plots/forms/PlotCharts.h"

namespace ky {
namespace {

// Gives each series three points at x = 1, 2 and 3 whose heights grow with its field type: type 2
// yields 2, 4 and 3.
class TFlatFamily : public TKyPlotFamily {
 public:
  bool HasObject() const override { return false; }
  std::vector<TKyPlotDataPoint> SeriesPoints(const TKyPlotSeries& s, bool) const override {
    return {{1, 1.0 * s.FieldType}, {2, 2.0 * s.FieldType}, {3, 1.5 * s.FieldType}};
  }
};
const TFlatFamily kFlat;

TEST(ChartOptionsDialog, EverySettingItEditsSurvivesApplyAndReadBack) {
  TKyPlotList list(nullptr, &kFlat);
  TKySubPlot* sub = list.AddPlot("P")->FindSubPlot(1);
  sub->AddAxisGroup();
  list.AddSeries(sub->AxisGroups()[0].get(), nullptr, 0, 1);
  list.AddSeries(sub->AxisGroups()[1].get(), nullptr, 0, 2)->Style = 0;
  QWidget host;
  host.resize(500, 350);
  TKyChart* chart = KyCreateChart(*sub, &host);

  TKyChartOptionsDialog dialog(*chart, TKyChartMenu::kSeriesPage);
  EXPECT_EQ(dialog.Pages()->currentIndex(), 4);
  // The second vertical axis: every control away from its default.
  auto& a = dialog.AxisPage;
  // Entry 0 is the horizontal axis and the vertical axes follow, so entry 2 edits AxisGroups()[1].
  a.Axis->setCurrentIndex(2);
  a.Visible->setChecked(false);
  a.Inverted->setChecked(true);
  a.Logarithmic->setChecked(true);
  a.AutoMinimum->setChecked(false);
  a.Minimum->setValue(0.5);
  a.MinimumRound->setChecked(true);
  a.AutoMaximum->setChecked(false);
  a.Maximum->setValue(40);
  a.MaximumRound->setChecked(true);
  a.Increment->setValue(2.5);
  a.CaptionVisible->setChecked(false);
  // The blank at the end is deliberate: the stored caption is expected without it.
  a.CaptionText->setText("MW ");
  a.CaptionSize->setValue(17);
  // Moving to another axis must keep the edits of the one left, since Apply runs later with entry
  // 0 showing.
  a.Axis->setCurrentIndex(0);  // the horizontal axis keeps its defaults
  dialog.TitlePage.Text->setText("Flows");
  dialog.TitlePage.Size->setValue(20);
  dialog.FooterPage.Visible->setChecked(false);
  dialog.FooterPage.Text->setText("Case B");
  dialog.FooterPage.Size->setValue(6);
  dialog.LegendSide->setCurrentIndex(3);
  // The colour is set as the button's property, so no colour picker has to be answered.
  dialog.Background->setProperty("kyColor", 0x00FFFF);
  auto& s = dialog.SeriesPage;
  s.Visible->setChecked(false);
  s.Color->setProperty("kyColor", 0x0000FF);
  s.Dash->setCurrentIndex(2);
  s.Thickness->setValue(4);
  s.Stairs->setCurrentIndex(1);
  // As with the axes, the first series' edits must outlive this switch.
  s.Series->setCurrentIndex(1);
  // Looked up by its text, so the test does not depend on the symbol's place in the list.
  s.Symbol->setCurrentIndex(s.Symbol->findText("Hexagon"));
  s.SymbolWidth->setValue(9);
  s.SymbolHeight->setValue(3);
  s.Color->setProperty("kyColor", 0x00FF00);
  // Pictures of two pages are saved just when this variable names a folder; the checks do not
  // depend on them.
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) {
    dialog.Pages()->setCurrentIndex(0);
    dialog.grab().save(QString::fromUtf8(folder) + "/ChartOptionsAxes.png");
    dialog.Pages()->setCurrentIndex(4);
    dialog.grab().save(QString::fromUtf8(folder) + "/ChartOptionsSeries.png");
  }
  dialog.Apply();

  const TKyAxis expected{false, true, true, 2.5f, false, 0.5f, true, false, 40, true, {false, "MW", 17}};
  EXPECT_EQ(sub->AxisGroups()[1]->Axis, expected);
  EXPECT_EQ(sub->HorizontalAxis, TKyAxis{});
  EXPECT_EQ(sub->Title, (TKyPlotHeader{true, "Flows", 20}));
  EXPECT_EQ(sub->Footer, (TKyPlotHeader{false, "Case B", 6}));
  EXPECT_EQ(sub->BackgroundColor, 0x00FFFF);
  const TKyPlotSeries& line = *sub->AxisGroups()[0]->Series()[0];
  EXPECT_FALSE(line.Visible);
  EXPECT_EQ(line.Color, 0x0000FF);
  EXPECT_EQ(line.DashStyle, 2);
  EXPECT_EQ(line.Thickness, 4);
  EXPECT_EQ(line.Stairs, 1);
  const TKyPlotSeries& points = *sub->AxisGroups()[1]->Series()[0];
  EXPECT_EQ(points.SymbolType, 12);
  EXPECT_EQ(points.SymbolWidth, 9);
  EXPECT_EQ(points.SymbolHeight, 3);
  EXPECT_EQ(points.Color, 0x00FF00);
  EXPECT_EQ(chart->Chart()->legend()->alignment(), Qt::AlignRight);
  // The chart shows them: a rebuild from the definitions changes nothing.
  chart->Rebuild();
  // Copies the chart's state back into the definitions, so a setting the chart failed to take on
  // would show up as a difference here.
  KyReadSubPlotFromChart(*sub, *chart);
  EXPECT_EQ(sub->AxisGroups()[1]->Axis, expected);
  EXPECT_EQ(sub->AxisGroups()[0]->Series()[0]->Color, 0x0000FF);
  // A dialog opened again shows what was stored.
  TKyChartOptionsDialog again(*chart, TKyChartMenu::kAxisPage);
  EXPECT_EQ(again.Pages()->currentIndex(), 0);
  again.AxisPage.Axis->setCurrentIndex(2);
  EXPECT_TRUE(again.AxisPage.Logarithmic->isChecked());
  EXPECT_EQ(again.AxisPage.CaptionText->text(), "MW");
  EXPECT_TRUE(again.AxisPage.Minimum->isEnabled());  // a fixed minimum is editable
}

}  // namespace
}  // namespace ky
