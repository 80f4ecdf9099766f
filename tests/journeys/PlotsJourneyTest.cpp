// Plots reached from the window: "Case Information Plots..." of the case records menu opens
// the plots form on the case's plot list; two bus fields added make a plot; the designer's
// bars sit on its series list page and act on that list; "Generate Selected Plots" opens the
// plot's window charting every bus.
#include "journeys/JourneyTestCase.h"

#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <filesystem>
#include <string>

#include "app/forms/Ribbon.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "network/buses/Bus.h"
#include "objects/FieldTypeTable.h"
#include "plots/PlotList.h"
#include "plots/PlotModel.h"
#include "plots/forms/PlotDesigner.h"
#include "plots/forms/PlotForm.h"
#include "plots/forms/PlotWindows.h"
#include "plots/grids/PlotGrids.h"
#include "support/TestTempPath.h"

namespace ky {
namespace plots_journey {

namespace fs = std::filesystem;

class PlotsJourney : public test::JourneyTestCase {
 protected:
  static void Picture(QWidget& widget, const char* name) {
    const fs::path picture = ky::test::TestFolder() / (std::string(name) + ".png");
    fs::create_directories(picture.parent_path());
    EXPECT_TRUE(widget.grab().save(QString::fromStdString(picture.string()), "PNG"));
  }
  // The entry of the case information menu's "Case Records" sub-menu.
  QAction* CaseRecordsEntry(const QString& text) const {
    QMenu* caseMenu = window_->Commands().Menu("dxBarSubItemMenuCaseInformation");
    if (!caseMenu) return nullptr;
    for (QAction* sub : caseMenu->actions())
      if (sub->menu() && sub->text() == QStringLiteral("Case &Records"))
        for (QAction* action : sub->menu()->actions())
          if (action->text() == text) return action;
    return nullptr;
  }
};

TEST_F(PlotsJourney, CaseInformationPlotsMakesAPlotOfTheBusesAndItsWindowChartsThem) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  auto* list = dynamic_cast<TKyPlotList*>(ps->Plots());
  ASSERT_NE(list, nullptr);
  QAction* command = CaseRecordsEntry(QStringLiteral("Case Information &Plots..."));
  ASSERT_NE(command, nullptr);
  command->trigger();
  QApplication::processEvents();
  TKyCasePlotsForm* form = KyFindCasePlotsForm(*list);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());

  ASSERT_TRUE(form->ChooseDeviceType(TBus::StaticClass()));
  const std::uint16_t volts = *FindFieldTypeByVariableName("BusPUVolt");
  const std::uint16_t angle = *FindFieldTypeByVariableName("BusAngle");
  form->SelectFields({{volts, 0}, {angle, 0}});
  ASSERT_TRUE(form->AddButton()->isEnabled());
  form->AddButton()->click();
  ASSERT_EQ(list->Count(), 1);
  TKyPlot* plot = list->Plots()[0].get();
  TKySubPlot* sub = plot->FindSubPlot(1);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->SeriesCount(), 2);

  // The series list of the plot's axis group, with the bars on its page acting on it.
  TKyPlotDesigner& designer = form->Designer();
  ASSERT_EQ(sub->AxisGroups().size(), 1U);
  designer.SelectObject(sub->AxisGroups()[0].get(), true);
  ASSERT_TRUE(designer.PageShown(QStringLiteral("Plot Series List")));
  for (int i = 0; i < designer.Pages()->count(); ++i)
    if (designer.Pages()->tabText(i) == QStringLiteral("Plot Series List")) designer.Pages()->setCurrentIndex(i);
  QApplication::processEvents();
  EXPECT_EQ(designer.SeriesGrid().RecordCount(), 2);
  EXPECT_EQ(designer.Bar(0)->parentWidget(), designer.SeriesListBottom());
  EXPECT_TRUE(designer.Bar(0)->isVisible());
  EXPECT_EQ(designer.GetActiveGrid(), &designer.SeriesGrid());
  Picture(*form, "CaseInformationPlotsSeriesList");

  designer.SelectObject(plot, true);
  form->GenerateSelectedPlots();
  QApplication::processEvents();
  ASSERT_EQ(form->Windows().Panels().size(), 1U);
  EXPECT_EQ(form->Windows().Panels()[0]->Plot(), plot);
  EXPECT_EQ(sub->Objects.size(), static_cast<std::size_t>(ps->BusCount()));
  Picture(*form->Windows().HostFor(nullptr), "CaseInformationPlotWindow");
  form->close();
  delete form;
  QApplication::processEvents();
}

}  // namespace plots_journey
}  // namespace ky
