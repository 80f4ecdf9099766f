// A user picks the objects of the analysis tools in the case's own chooser: the transfer
// tool's extra monitor dialog, the contingency auto-insertion's bus within reach and the
// sensitivity windows' devices.
#include "journeys/JourneyToolWindows.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include "analysis/contingency/forms/AutoInsertCTGsDialog.h"
#include "analysis/sensitivity/forms/LODFForm.h"
#include "analysis/sensitivity/forms/TLRForm.h"
#include "analysis/atc/ATCFlowEstimator.h"
#include "analysis/transfer/ATCExtraMonitorRecords.h"
#include "analysis/transfer/forms/ATCExtraMonitorForm.h"
#include "analysis/transfer/forms/TransferAnalysisForm.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "files/CaseFileDispatch.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "options/CtgAutoInsertOptions.h"

namespace ky {
namespace analysis_choosers_journey {

class AnalysisChoosersJourney : public test::JourneyToolWindowCase {};

TEST_F(AnalysisChoosersJourney, AnExtraMonitorsBranchIsPickedInTheCasesChooser) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case_ieee30_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  ASSERT_FALSE(ps->GetObjectList(TTRLine::StaticClass())->empty());
  auto* branch = static_cast<TTRLine*>(ps->GetObjectList(TTRLine::StaticClass())->front());
  GetATCExtraMonitors().Clear();
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(RunByName("TransferAnalysis1"));
  auto* form = OpenWindowOf<TfrmTransferAnalysis>();
  ASSERT_NE(form, nullptr);
  QPushButton* define = nullptr;
  for (QPushButton* button : form->findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("Define Extra Monitors")) define = button;
  ASSERT_NE(define, nullptr);

  // The monitors window: Insert opens the dialog, which lists the case's buses with the
  // branches of the one chosen; the user takes line flows and a branch, and OK.
  bool sawChooser = false;
  QTimer::singleShot(0, [&] {
    auto* monitors = dynamic_cast<TKyATCExtraMonitorGridForm*>(QApplication::activeModalWidget());
    if (!monitors) return;
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<TfrmATCExtraMonitor*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->SetMonitorType(TfrmATCExtraMonitor::LineFlow);
      sawChooser = dialog->Chooser()->Embedded() && dialog->Chooser()->isVisible() &&
                   dialog->Chooser()->GetFirstListStrings().Count() > 0;
      dialog->Choose(branch);
      SnapshotOf(*dialog, "atc_extra_monitor_dialog");
      dialog->accept();
    });
    monitors->MonitorGrid().DoInsert();
    monitors->reject();
  });
  define->click();
  EXPECT_TRUE(sawChooser);
  ASSERT_EQ(GetATCExtraMonitors().Count(), 1);
  EXPECT_EQ(GetATCExtraMonitors().Items(0)->GetElement(), branch);
  GetATCExtraMonitors().Clear();
}

TEST_F(AnalysisChoosersJourney, TheContingencyAutoInsertionsBusIsPickedInTheCasesChooser) {
  using O = TCtgAutoInsertOptions;
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case_ieee30_v33.raw"));
  TBus* bus = GetPowerSystem()->GetBusByNumber(2);
  ASSERT_NE(bus, nullptr);
  bool chooserMadeOnCheck = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<TAutoInsertCTGs*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->OnlyIncludeWithin()->setChecked(true);
    chooserMadeOnCheck = dialog->WithinBusChooser() && dialog->WithinBusChooser()->isVisible();
    if (!chooserMadeOnCheck) return dialog->reject();
    dialog->WithinBusChooser()->SelectObject(bus);
    SnapshotOf(*dialog, "ctg_auto_insert_within_bus");
    dialog->accept();
  });
  sink_.answers.push_back(KyResultNo);  // the count question: nothing inserted
  window_->Command("dxBarbtnAutoInsert")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(chooserMadeOnCheck);
  EXPECT_TRUE(O::getCtgAutoInsOnlyIncludeWithin());
  EXPECT_EQ(O::getCtgAutoInsOnlyIncludeWithinBus(), 2);
  O::setCtgAutoInsOnlyIncludeWithin(false);
  O::setCtgAutoInsOnlyIncludeWithinBus(0);
}

// The sensitivity windows pick their branches, interfaces, transactors and injection groups
// in the case's chooser embedded in the window: a branch chosen at its to bus is measured there.
TEST_F(AnalysisChoosersJourney, TheSensitivityWindowsPickTheirDevicesInTheCasesChooser) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case_ieee30_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  TTRLine* branch = ps->FirstBranch();
  ASSERT_NE(branch, nullptr);
  struct TRow {
    const char* command;
    int choosers;  // embedded choosers the window shows
  };
  for (const TRow& row : {TRow{"LODFs", 1}, TRow{"TLRSensitivities1", 2}, TRow{"LineLoadingReplicator", 2},
                          TRow{"LineFlowInterfaceSensitivies1", 1}}) {
    SCOPED_TRACE(row.command);
    window_->Command(row.command)->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(window_->CaseToolWindows().empty());
    QWidget* form = window_->CaseToolWindows().back();
    int embedded = 0;
    for (TfrmReturnObject* chooser : form->findChildren<TfrmReturnObject*>())
      if (chooser->Embedded() && chooser->isVisibleTo(form)) ++embedded;
    EXPECT_GE(embedded, row.choosers);
    SnapshotOf(*form, std::string("sensitivity_chooser_") + row.command);
  }
  // The LODF window: the branch at its to end, as the chooser's pair says.
  auto* lodf = OpenWindowOf<TLODFForm>();
  ASSERT_NE(lodf, nullptr);
  lodf->ChooseBranch(branch, true);
  EXPECT_EQ(lodf->ChosenBranch(), branch);
  EXPECT_TRUE(lodf->ChosenAtToEnd());
  auto* tlr = OpenWindowOf<TKyTLRForm>();
  ASSERT_NE(tlr, nullptr);
  tlr->ChooseBranch(branch, true);
  bool atFrom = true;
  EXPECT_EQ(tlr->ChosenDevice(&atFrom), branch);
  EXPECT_FALSE(atFrom);
  EXPECT_EQ(ps->LastTLRFlowgate().FromBus, branch->GetToBus()->GetBusNum());
}

}  // namespace analysis_choosers_journey
}  // namespace ky
