// An analysis that fails from its window says why over that window, in the words its log
// line uses, rather than leaving the reason in the log behind it. One row per analysis
// window a user reaches in this edition (and the loss sensitivities, run by name), each with
// a small case it cannot work on: a case whose loads no power flow can carry, a case with no
// area set as an OPF constraint, a case with no buses.
#include "journeys/JourneyTestCase.h"

#include <QPushButton>
#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

#include "analysis/contingency/forms/CTGAnalysisForm.h"
#include "analysis/fault/FaultGrids.h"
#include "analysis/fault/forms/FaultForm.h"
#include "analysis/scopf/forms/SCOPFForm.h"
#include "analysis/sensitivity/LossSensitivity.h"
#include "analysis/sensitivity/forms/LossSensForm.h"
#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "options/SolutionOptions.h"
#include "stability/forms/TSMainForm.h"

namespace ky {
namespace analysis_failure_journey {

constexpr const char* kNineBus = "cases/raw/mp_case9_v33.raw";

class AnalysisFailureJourney : public test::JourneyTestCase {
 protected:
  template <class TForm>
  TForm* OpenWindow() const {
    for (QWidget* open : window_->CaseToolWindows())
      if (auto* form = qobject_cast<TForm*>(open)) return form;
    return nullptr;
  }
  bool RunMode() {
    const bool run = program_->Modes().EnterRunMode();
    QApplication::processEvents();
    return run;
  }
  // Every load a hundred times larger: no power flow solves the case.
  static void MakeUnsolvable(TPowerSystem& ps) {
    for (TBus* bus : ps.Buses())
      for (TBusLoad* load : bus->Loads()) load->SetOwnMWScale(load->GetOwnMWScale() * 100.0F);
  }
};

TEST_F(AnalysisFailureJourney, EachAnalysisWindowShowsWhyItsRunFailed) {
  struct TRow {
    const char* Window;
    // Opens the case and the window and presses the window's run button; false when a
    // step could not be taken.
    std::function<bool()> Run;
    std::vector<std::string> Shown;  // pieces of the one box shown
  };
  const auto openUnsolvable = [this]() -> TPowerSystem* {
    if (!OpenSharedCaseOrFail(kNineBus) || !RunMode()) return nullptr;
    TPowerSystem* ps = GetPowerSystem();
    if (ps) MakeUnsolvable(*ps);
    return ps;
  };
  const std::vector<TRow> rows = {
      {"Transient Stability",
       [&] {
         if (!openUnsolvable() || !Press("dxBarLargeButtonTransientStability")) return false;
         auto* form = OpenWindow<TTSMainFrm>();
         auto* run = form ? form->findChild<QPushButton*>(QStringLiteral("btnTSRun")) : nullptr;
         if (!run) return false;
         sink_.boxes.clear();
         run->click();
         return true;
       },
       {"Transient Stability Cannot Start Because of Validation Errors\n\n"
        "Initial power flow did not converge -- see Message Log for details.\n"}},
      {"Security Constrained OPF",
       [&] {
         if (!OpenSharedCaseOrFail(kNineBus) || !RunMode() || !Press("SCOPF")) return false;
         auto* form = OpenWindow<TSCOPFForm>();
         if (!form) return false;
         sink_.boxes.clear();
         form->RunClick();
         return true;
       },
       {"SCOPF aborted with error: ", "Fatal error: no areas or super areas are set as OPF constraints."}},
      {"Contingency Analysis (from the PV curves or a oneline)",
       [&] {
         TPowerSystem* ps = openUnsolvable();
         if (!ps) return false;
         SendMainWindowMessage(KyMsgManageContingencies, reinterpret_cast<std::intptr_t>(ps), 0);
         auto* form = OpenWindow<TfrmContingencyAnalysis>();
         if (!form) return false;
         sink_.boxes.clear();
         form->StartOrPauseRun();
         return true;
       },
       {": the base case did not converge. Contingency analysis terminated."}},
      {"Fault Analysis (from a oneline)",
       [&] {
         TPowerSystem* ps = openUnsolvable();
         if (!ps || ps->BusCount() == 0) return false;
         SendMainWindowMessage(KyMsgShowFault, 0, reinterpret_cast<std::intptr_t>(static_cast<TKyObject*>(ps->GetBus(5))));
         auto* form = OpenWindow<TFaultForm>();
         if (!form) return false;
         // The grid bars sit at the grid in view and act on it.
         EXPECT_TRUE(form->Bar(0)->isVisibleTo(form));
         EXPECT_EQ(form->GetActiveGrid(), &form->DataGrid(KyFaultGridBuses));
         sink_.boxes.clear();
         form->Calculate();
         return true;
       },
       {"Fault analysis stopped: the pre-fault power flow did not solve"}},
      {"Loss Sensitivities (hidden in this edition)",
       [&] {
         // A new case has no buses: there is no matrix to factor.
         if (!window_->NewCaseCommand() || !GetPowerSystem() || GetPowerSystem()->BusCount() != 0 || !RunMode())
           return false;
         TTesSolutionOptions::setLossSenseFunc(KyLossSenseArea);
         auto* form = new TKyLossSensForm(window_.get(), *GetPowerSystem());
         window_->ShowCaseToolWindow(form);
         sink_.boxes.clear();
         form->CalculateNow();
         return true;
       },
       {"The bus marginal loss sensitivities could not be calculated: the sensitivity matrix of the case cannot be "
        "factored."}},
  };
  const int lossFunction = TTesSolutionOptions::getLossSenseFunc();
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Window);
    ASSERT_TRUE(row.Run());
    QApplication::processEvents();
    EXPECT_EQ(sink_.boxes.size(), 1U);
    if (sink_.boxes.empty()) continue;
    EXPECT_EQ(sink_.boxes[0].DialogType, KyDlgError);
    const std::string text = WideToUTF8(sink_.boxes[0].Text);
    for (const std::string& piece : row.Shown) EXPECT_NE(text.find(piece), std::string::npos) << text;
  }
  TTesSolutionOptions::setLossSenseFunc(lossFunction);
}

}  // namespace analysis_failure_journey
}  // namespace ky
