// A user draws the case's bus hubs on the diagram from the transmission corridor window: the
// window opened on the active case diagram lists its layers, takes the fill colours from the
// colour dialog, and its auto insert puts one shape per hub on the diagram (replacing the
// shapes of an earlier run); opened without a diagram it cannot insert.
#include "journeys/JourneyTestCase.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <vector>

#include "analysis/transfer/CorridorCalculations.h"
#include "analysis/transfer/forms/CorridorAnalysisForm.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "journeys/JourneyOnelines.h"
#include "network/groups/BusHub.h"
#include "oneline/ScreenLayer.h"
#include "oneline/casegroups/LinkedShapeText.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/caseview/KyForm.h"

namespace ky {
namespace corridor_journey {

class CorridorJourney : public test::JourneyTestCase {
 protected:
  TTCAForm* OpenCorridorWindow() {
    EXPECT_TRUE(RunByName("dxBarButtonTransmissionCorridorAnalysis"));  // the edition hides it
    TTCAForm* found = nullptr;
    for (QWidget* widget : window_->CaseToolWindows())
      if (auto* form = dynamic_cast<TTCAForm*>(widget)) found = form;
    return found;
  }
  static std::vector<TKyBusHubObject*> HubShapes(const TKyForm& diagram) {
    std::vector<TKyBusHubObject*> found;
    diagram.Objects().ForEach([&](TScreenObject* o) {
      if (auto* shape = dynamic_cast<TKyBusHubObject*>(o)) found.push_back(shape);
    });
    return found;
  }
};

TEST_F(CorridorJourney, TheAutoInsertDrawsAShapePerBusHubOnTheDiagramItWasOpenedOn) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  TKyGenericDataModel* model = ps;
  std::string error;
  ASSERT_TRUE(LoadAuxFile(std::string(KY_TEST_DATA_DIR) + "/analysis/corridor/case9_hubs.aux", model,
                          KyAuxFileKindAux, nullptr, error))
      << error;
  ASSERT_EQ(ps->BusHubs().Count(), 3);

  // Without a diagram the window cannot insert.
  {
    TTCAForm* bare = OpenCorridorWindow();
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->AutoInsert()->isEnabled());
    EXPECT_EQ(bare->ScreenLayers()->count(), 0);
    bare->close();
    QApplication::processEvents();
  }

  TKyForm* diagram = test::DrawOnelineByAutomaticInsertion(*window_, 3, 3.5);
  ASSERT_NE(diagram, nullptr);
  ASSERT_NE(diagram->FindLayer("Hub Shapes", true), nullptr);
  window_->SetColorDialog([](std::int32_t) { return std::optional<std::int32_t>(0x00CCFF); });
  TTCAForm* form = OpenCorridorWindow();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->AutoInsert()->isEnabled());
  ASSERT_EQ(form->ScreenLayers()->count(), 2);
  EXPECT_EQ(form->ScreenLayers()->currentIndex(), 0);
  form->ScreenLayers()->setCurrentText(QStringLiteral("Hub Shapes"));
  form->GenFillColor()->click();  // the colour dialog answers orange
  form->Shape()->button(0)->click();
  // Sizes that suit the diagram's scale: bus symbols 4 wide.
  form->MinWeight()->setValue(100);
  form->MinWidth()->setValue(6);
  form->MinHeight()->setValue(3);

  // Twice: the second run takes the first run's shapes off the diagram first.
  for (int run = 0; run < 2; ++run) {
    form->AutoInsert()->click();
    QApplication::processEvents();
    EXPECT_EQ(form->HubsAdded()->text(), QStringLiteral("    3"));
    EXPECT_EQ(form->HubsDeleted()->text(), QString::number(run == 0 ? 0 : 3));
  }
  const std::vector<TKyBusHubObject*> shapes = HubShapes(*diagram);
  ASSERT_EQ(shapes.size(), 3u);
  // West and South take more load than they generate; East generates more.
  const std::int32_t expected[3] = {0xFF00FF, 0x00CCFF, 0xFF00FF};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shapes[i]->GetLinkedObject(), ps->BusHubs().GetHub(i));
    EXPECT_EQ(shapes[i]->GetShapeStyle(), KyShapeRectangle);
    EXPECT_EQ(shapes[i]->FillColor, expected[i]);
    EXPECT_EQ(shapes[i]->GetLayer(0), diagram->FindLayer("Hub Shapes", false));
  }
  ASSERT_TRUE(Press("Tile1"));
  const std::filesystem::path picture = Snapshot("corridor_hub_shapes");
  EXPECT_TRUE(form->grab().save(QString::fromStdString((picture.parent_path() / "corridor_window.png").string())));

  // The choices stay with the case.
  form->close();
  QApplication::processEvents();
  const TCorridorToolSettings& settings = CorridorToolSettings(*ps);
  EXPECT_EQ(settings.Shape, 0);
  EXPECT_EQ(settings.GenColor, 0x00CCFF);
  EXPECT_EQ(settings.LoadColor, 0xFF00FF);
}

}  // namespace corridor_journey
}  // namespace ky
