// A user traces the QV curve of one bus of the IEEE 14-bus case from the menu in run mode and
// plots it from the results listing: the curve's window is the chart window, with its pop-up
// menu, the curve's points and the zero line across the voltage range.
#include "journeys/JourneyToolWindows.h"

#include <QAction>
#include <QChart>
#include <QLineSeries>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QValueAxis>

#include <string>
#include <vector>

#include "analysis/qv/QVResults.h"
#include "analysis/qv/forms/QVCurvesForm.h"
#include "analysis/qv/forms/QVResultsGrid.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "network/buses/Bus.h"
#include "options/QVOptions.h"

namespace ky {
namespace qv_curve_journey {

class QVCurveJourney : public test::JourneyToolWindowCase {};

TEST_F(QVCurveJourney, AListedCurvePlotsInTheChartWindow) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  TQVOptions::setqvPlot(false);
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(RunByName("mnuQVCurves"));
  auto* form = OpenWindowOf<TfrmQVCurves>();
  ASSERT_NE(form, nullptr);
  TBus* bus = ps->GetBusByNumber(14);
  ASSERT_NE(bus, nullptr);
  bus->SetSelected(true);
  form->RunButton()->click();
  ASSERT_TRUE(WaitFor([&] { return form->RunButton()->text() == QStringLiteral("Run"); }));

  TQVResultsStringGrid& grid = *form->ResultsGrid();
  ASSERT_EQ(grid.RecordCount(), 1);
  grid.SetCurrentCell(1, 1);
  QPointer<QWidget> window = grid.PlotCurrentCurve();
  ASSERT_FALSE(window.isNull());
  auto* plot = dynamic_cast<TfrmQVPlot*>(window.data());
  ASSERT_NE(plot, nullptr);
  std::vector<std::string> items;
  for (const QAction* action : plot->PopupMenu()->actions()) items.push_back(action->text().toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"Copy", "Print", "Printer Setup ...", "Save As ...", "Close"}));

  // Each point of the curve is on the chart; the zero line spans the voltage axis.
  const TQVResultListContainer* curve = nullptr;
  for (int i = 0; i < grid.RecordCount() && !curve; ++i)
    curve = static_cast<const TQVCurveGridRow*>(grid.GetRecord(i + 1))->Curve();
  ASSERT_NE(curve, nullptr);
  const auto* line = static_cast<QLineSeries*>(plot->GetChart()->series().front());
  ASSERT_EQ(line->count(), curve->PointCount());
  for (int i = 0; i < curve->PointCount(); ++i) {
    EXPECT_FLOAT_EQ(static_cast<float>(line->at(i).x()), curve->PointV(i));
    EXPECT_FLOAT_EQ(static_cast<float>(line->at(i).y()), curve->PointQsync(i));
  }
  const auto* voltage = static_cast<QValueAxis*>(plot->GetChart()->axes(Qt::Horizontal).front());
  ASSERT_EQ(plot->ZeroLine()->count(), 2);
  EXPECT_EQ(plot->ZeroLine()->at(0).x(), voltage->min());
  EXPECT_EQ(plot->ZeroLine()->at(1).x(), voltage->max());
  EXPECT_EQ(plot->ZeroLine()->at(0).y(), 0.0);
  plot->resize(520, 330);
  SnapshotOf(*plot, "qv_curve_plot");
  delete window.data();
  bus->SetSelected(false);
}

}  // namespace qv_curve_journey
}  // namespace ky
