// A user traces the PV curve of a transfer in the PV window: the IEEE 14-bus case with the
// slack's unit selling to its loads, opened from the menu in run mode, with the source and
// sink picked in its boxes, loads at their own power factor and a 0.2 MW minimum step. The
// run ends at the base case's nose, which the status line names, and the base case is the one
// limiting case; the case stays at the nose, the window showing its nominal shift, until
// "Restore Original" takes it back to where the run started.
#include "journeys/JourneyToolWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>

#include "analysis/pv/PVCurveCalculator.h"
#include "analysis/pv/PVStatus.h"
#include "analysis/pv/forms/PVCurveForm.h"
#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "files/AuxFileLoader.h"
#include "options/PVOptions.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace pv_curve_journey {

class PVCurveJourney : public test::JourneyToolWindowCase {};

TEST_F(PVCurveJourney, ARunToTheNoseIsShownAsTheNose) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  TKyGenericDataModel* model = ps;
  std::string error;
  ASSERT_TRUE(LoadAuxFile(std::string(KY_TEST_DATA_DIR) + "/analysis/pv/mp_case14_transfer.aux", model,
                          KyAuxFileKindAux, nullptr, error))
      << error;
  TPVOptions::setPVCSaveToFile(false);
  TPVOptions::setPVCAutoLaunchQV(false);
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(RunByName("mnuIntegratedPVQV"));
  auto* form = OpenWindowOf<TfrmPVCurve>();
  ASSERT_NE(form, nullptr);

  form->Source()->setCurrentText(QStringLiteral("SRC"));
  form->Sink()->setCurrentText(QStringLiteral("SNK"));
  ASSERT_EQ(form->Source()->currentText(), QStringLiteral("SRC"));
  ASSERT_EQ(form->Sink()->currentText(), QStringLiteral("SNK"));
  form->ConstantPF()->click();
  form->MinStep()->setText(QStringLiteral("0.2"));
  form->RunButton()->click();
  ASSERT_TRUE(WaitFor([&] { return form->RunButton()->isEnabled(); }));

  EXPECT_EQ(form->StatusLine()->text().toStdString(), PVCStatusText(KyPVNoseReached));
  EXPECT_EQ(form->LimitingCases()->text(), QStringLiteral("Found 1 limiting case."));
  const TKyPVCurveCalculator& calc = form->Calculator();
  EXPECT_TRUE(calc.ReachedNose());
  // The base case's curve ends at its nose, the critical point the results hold, and the case
  // stays there: the window shows the nose's nominal shift and the slack's unit gives it.
  const TKyPVResultListContainer* base = calc.GetResults()->BaseCase();
  ASSERT_TRUE(base->IsCritical());
  EXPECT_EQ(base->Critical()->ReasonText(), "Reached Nose");
  ASSERT_GT(base->PointCount(), 1);
  const double nose = base->PointValue(KyPVColNominal, base->PointCount() - 1);
  EXPECT_GT(nose, 200.0);
  EXPECT_NEAR(form->NominalShiftBox()->text().trimmed().toDouble(), nose, 1e-3);
  const TGen* unit = ps->GetBusByNumber(1)->Generators().front();
  const double atNose = unit->GetMW(false) * GetSBase();
  SnapshotOf(*form, "pv_curve_nose");
  // "Restore Original": the case back where the run started.
  QPushButton* restore = nullptr;
  for (QPushButton* b : form->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Restore Original")) restore = b;
  ASSERT_NE(restore, nullptr);
  restore->click();
  EXPECT_EQ(form->NominalShiftBox()->text().trimmed(), QStringLiteral("0.000"));
  // (What the unit gave at the nose beyond its start is the curve's last export.)
  EXPECT_NEAR(atNose - unit->GetMW(false) * GetSBase(), base->PointValue(KyPVColExport, base->PointCount() - 1), 0.05);
}

}  // namespace pv_curve_journey
}  // namespace ky
