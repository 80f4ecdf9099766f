// The curve items of a generator symbol's Run-mode menu open the program's curve windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <string>
#include <vector>

#include "analysis/economics/forms/CostCurveForms.h"
#include "app/forms/CaseGridWindows.h"
#include "app/shell/AppStartup.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "support/TestCaptions.h"

namespace ky {
namespace oneline_curve_commands_test {

// The open windows of the kind, closed and freed once counted.
template <class TForm>
int TakeOpenForms() {
  int count = 0;
  // The scan walks a copied list of widgets and deleteLater merely posts an event, so nothing is
  // destroyed while the loop still holds pointers to it.
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* form = qobject_cast<TForm*>(widget)) {
      ++count;
      form->deleteLater();
    }
  // No event loop runs between the rows, so the posted deletions are carried out here. Without
  // this the forms of one row would be counted again in the next.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return count;
}

class Window : public TKyForm {
 public:
  explicit Window(TKyGenericDataModel* model) : TKyForm({0, 100, 0, 100}, model) {}
};

// Bus 1 in area 1 with generator "1"; bus 2 with generator "1" and no area.
TEST(OnelineCurveCommands, GeneratorItemsOpenTheCurveWindowsAndNothingWithoutAnArea) {
  // The program's texts from its start-up on, as the program has them.
  test::TProgramCaptions captions;
  RunProgramStartup();
  QWidget owner;
  InstallCaseGridWindows(&owner);
  TOPFSystem ps("Curves");
  test::AddTestGen(ps, test::AddTestBus(ps, 1, test::TTestBus().InArea(1)), "1", 0.5F);
  ps.RelinkAreasAndZones(true, true, true);
  TBus* noArea = test::AddTestBus(ps, 2);
  test::AddTestGen(ps, noArea, "1", 0.2F);
  // Cleared after the relink and after the generator is in place, so bus 2 reaches the symbols
  // without an area.
  noArea->SetArea(nullptr);

  Window window(&ps);
  window.SetMode(KyOnelineRunMode);
  struct TRow {
    int Bus;
    std::string Key;
    int GenCurves, AreaCurves, Composites;
  };
  // The three numbers are the windows expected of each form type. The supply curve item gives 0,
  // 0, 1 at bus 1 and 0, 0, 0 at bus 2, while the incremental cost item still gives 1, 0, 0 at bus
  // 2 because a generator's own curve needs no area.
  const TRow rows[] = {
      {1, "KYS_PMI_FuelCostCurve", 1, 0, 0},         {1, "KYS_PMI_ReactivePowerCapability", 1, 0, 0},
      {1, "KYS_PMI_AllAreaGenICCurves", 0, 1, 0},    {1, "KYS_PMI_AreaSupplyCurve", 0, 0, 1},
      {2, "KYS_PMI_AllAreaGenICCurves", 0, 0, 0},    {2, "KYS_PMI_AreaSupplyCurve", 0, 0, 0},
      {2, "KYS_PMI_IncrementalCostICCurve", 1, 0, 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Key + " at bus " + std::to_string(row.Bus));
    TGenObject symbol(&window, KyObjectModeIdle, row.Bus, "1", 0.0, 0.0, 1.0, 1.0, std::int16_t{1}, std::int16_t{1});
    ASSERT_TRUE(symbol.LinkObject());
    bool found = false;
    for (const TKyCaseMenuItem& item : symbol.MenuItems())
      if (item.CaptionKey == row.Key) {
        found = true;
        item.Action();
      }
    // A row that expects no window would also pass if its key were missing from the menu, so the
    // item has to be found before the counts mean anything.
    ASSERT_TRUE(found);
    EXPECT_EQ(TakeOpenForms<TGenCurveForm>(), row.GenCurves);
    EXPECT_EQ(TakeOpenForms<TBGCurvesForm>(), row.AreaCurves);
    EXPECT_EQ(TakeOpenForms<TAreaICCostForm>(), row.Composites);
  }
}

}  // namespace oneline_curve_commands_test
}  // namespace ky
