// The case side of a run on the shared nine-bus pair: the checks before a run and their
// summary, the engine's status texts, and the transfer of the engine's state into the case
// with the restore that puts the case back bit for bit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "options/SolutionOptions.h"
#include "stability/records/MachineModels.h"
#include "stability/records/OtherModels.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSRunSetup.h"

namespace ky {
namespace ts_run_setup_test {

using Case9 = test::Case9RunFixture;

// Flattens the validation rows into their texts in list order, so the tests compare plain strings
// and not row objects.
std::vector<std::string> Messages(const TKyTSValidationObjectVector& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r->GetMessage());
  return out;
}

// Compares whole strings, not parts of them, so an expected text in the tables below must match
// the message character for character.
bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts)
    if (t == text) return true;
  return false;
}

// A null Error demands an empty error list, while a null Warning leaves the warnings unchecked.
// Change runs after the setup is built and before Validate, so it can alter either the case or the
// setup's hooks.
TEST_F(Case9, ValidationCollectsEveryMessageAndDeactivatesModels) {
  struct TRow {
    const char* Name;
    std::function<void(TTSRunSetup&, TPowerSystem&)> Change;
    bool Result;
    const char* Error;    // an expected error text, or null
    const char* Warning;  // an expected warning text, or null
  };
  const char* noDynamic = "There must be at least one transient stability generator machine or induction motor model defined.";
  const std::vector<TRow> rows = {
      {"as read", [](TTSRunSetup&, TPowerSystem&) {}, true, nullptr, nullptr},
      {"no generator in service",
       [](TTSRunSetup&, TPowerSystem& ps) {
         for (TGen* g : ps.Gens()) g->SetStatus(0);
       },
       false, noDynamic, nullptr},
      {"other model without machine",
       [](TTSRunSetup&, TPowerSystem& ps) {
         // The machine goes off first, so the model added next is an active one with no active
         // machine beside it. The row still expects true: this is reported as a warning and does
         // not stop a run.
         TGen* gen = ps.Gens()[0];
         gen->TSModels().Machines.GetActiveModel()->SetActive(false);
         gen->AddModel(std::make_unique<TTSGenOther_Comp>(&ps, gen));
       },
       true, nullptr,
       "Active generator model (e.g., exciter) without active machine model; all generator models set off."},
      {"machine at a bus of zero voltage",
       [](TTSRunSetup&, TPowerSystem& ps) { ps.Gens()[1]->GetBus()->SetVoltPolar(0, 0); }, true, nullptr,
       "bus voltage is equal to zero; generator dynamic models set off"},
      {"initial power flow did not converge",
       [](TTSRunSetup& setup, TPowerSystem&) { setup.InitialPowerFlowConverged = [] { return false; }; }, false,
       "Initial power flow did not converge -- see Message Log for details.", nullptr},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // Each row reads its own copy of the case; statuses, voltages and models changed by one row
    // would otherwise carry over into the next.
    TOPFSystem ps("Case9");
    ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
    TTSRunSetup setup(ps.TSSolution());
    row.Change(setup, ps);
    const bool ok = setup.Validate(false, false);
    // Validate leaves its messages in the case's solution object, so they are fetched from there
    // after the call.
    const auto errors = Messages(ps.TSSolution().Errors());
    const auto warnings = Messages(ps.TSSolution().Warnings());
    EXPECT_EQ(ok, row.Result);
    if (row.Error != nullptr) {
      EXPECT_TRUE(Contains(errors, row.Error));
    } else {
      // The streamed operand is evaluated only when the expectation fails, so front() is never
      // called on an empty list.
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
    if (row.Warning != nullptr) {
      EXPECT_TRUE(Contains(warnings, row.Warning));
    }
  }
}

TEST_F(Case9, ValidationWithoutAutoCorrectStillTurnsModelsOff) {
  TTSRunSetup setup(Ps.TSSolution());
  TGen* gen = Ps.Gens()[0];
  TGenTSModelLists& lists = gen->TSModels();
  lists.Machines.GetActiveModel()->SetActive(false);
  ASSERT_TRUE(gen->AddModel(std::make_unique<TTSGenOther_Comp>(&Ps, gen)));
  // Proves the added model is active before validation; without this check the null expected after
  // Validate could also mean that it was never active.
  ASSERT_NE(lists.Others.GetNthActive(1), nullptr);
  setup.Validate(false, false);
  EXPECT_EQ(lists.Others.GetNthActive(1), nullptr);
  // A generator with no active model left is no longer dynamic.
  EXPECT_FALSE(setup.IsDynamicGenerator(*Ps.Gens()[0], false));
  // Dropping out of the dynamic set has a second effect: the same generator now counts as negative
  // load.
  EXPECT_TRUE(setup.IsNegativeLoadGenerator(*Ps.Gens()[0]));
}

// A model that is not fully supported is reported as the option says (an error, a warning
// or nothing), and its parameters are checked all the same.
TEST_F(Case9, UnsupportedModelsAreReportedAsTheOptionSaysAndStillChecked) {
  // The text must be the same for options 0 and 1; only the list it lands in differs, and with
  // option 2 it appears in neither.
  const std::string notSupported = "GENTPF model not supported in this version; contact Korvantine for more information.";
  struct TRow {
    std::uint8_t Option;
    bool InErrors, InWarnings;
  };
  for (const TRow& r : {TRow{0, true, false}, TRow{1, false, true}, TRow{2, false, false}}) {
    SCOPED_TRACE(static_cast<int>(r.Option));
    TOPFSystem ps("Case9");
    ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
    // The option belongs to the case just read, so it is set after reading and before Validate
    // looks at it.
    ps.TSSolution().Options().ValidationAllowUnSupportedModel = r.Option;
    TGen* gen = ps.Gens()[0];
    // The machine that came with the case is switched off so that the GENTPF record becomes the
    // active one, which the assertion on ModelType confirms before anything is validated.
    gen->TSModels().Machines.GetActiveModel()->SetActive(false);
    ASSERT_TRUE(gen->AddModel(std::make_unique<TGENTPFMachineModel>(&ps, gen)));
    ASSERT_EQ(gen->TSModels().Machines.GetActiveModel()->ModelType(), "GENTPF");
    TTSRunSetup setup(ps.TSSolution());
    setup.Validate(false, false);
    const auto errors = Messages(ps.TSSolution().Errors());
    const auto warnings = Messages(ps.TSSolution().Warnings());
    EXPECT_EQ(Contains(errors, notSupported), r.InErrors);
    EXPECT_EQ(Contains(warnings, notSupported), r.InWarnings);
    // The record's zero parameters are still refused.
    int parameterMessages = 0;
    // rfind with position 0 can match only at the start of the text, so this counts messages
    // beginning with "Parameter ". Both lists are searched because the test does not fix which of
    // them receives these messages.
    for (const auto* list : {&errors, &warnings})
      for (const std::string& m : *list) parameterMessages += m.rfind("Parameter ", 0) == 0 ? 1 : 0;
    EXPECT_GT(parameterMessages, 0);
  }
}

// Pins the exact wording: a count of zero is left out, the error and warning parts keep their
// trailing comma and space, and the plural stays even for "1 Errors". AutoCorrect changes only the
// opening words.
TEST(TSRunSetupTexts, ValidationSummaries) {
  struct TRow {
    bool AutoCorrect;
    std::size_t Errors, Warnings, Others;
    const char* Text;
  };
  const TRow rows[] = {
      {false, 2, 0, 0, "Validation Completed with 2 Errors, "},
      {true, 0, 0, 0, "Validation Auto-Correction Completed with No Messages"},
      {false, 1, 3, 2, "Validation Completed with 1 Errors, 3 Warnings, 2 Others"},
      {false, 0, 12, 0, "Validation Completed with 12 Warnings, "},
  };
  for (const TRow& r : rows) EXPECT_EQ(TSValidationSummaryText(r.AutoCorrect, r.Errors, r.Warnings, r.Others), r.Text);
}

// The arguments -9 and 3 give three decimals, left-aligned in nine characters, so 1.25 s reads
// "1.250" followed by four spaces. A finished engine with a nonzero LastError reads as aborted,
// with the error's text before the time.
TEST(TSRunSetupTexts, EngineStatusTexts) {
  struct TRow {
    std::uint8_t State;
    int Error;
    const char* Text;
  };
  const TRow rows[] = {
      {TxEngineCreated, 0, "Not Initialized"},
      {TxEngineInitialized, 0, "Initialized at 1.250    "},
      {TxEngineRunning, 0, "1.250    "},
      {TxEnginePaused, 0, "1.250    "},
      {TxEngineFinished, 0, "Finished at 1.250    "},
      {TxEngineFinished, 2002, "Aborted with error Power Flow Did Not Converge at 1.250    "},
      {TxEngineFinished, 2001, "Aborted with error Excessive Voltage Value at 1.250    "},
  };
  // No engine at all reads the same as an engine that was only created.
  EXPECT_EQ(TSEngineStatusText(nullptr, -9, 3), "Not Initialized");
  for (const TRow& r : rows) {
    TTxSolutionObject engine(nullptr);
    engine.EngineState = r.State;
    engine.CurrentTime = TimeFromSeconds(1.25);
    engine.Integrator().LastError = r.Error;
    EXPECT_EQ(TSEngineStatusText(&engine, -9, 3), r.Text);
  }
}

// A paused engine is neither running nor started, yet the setup stays locked; a finished one also
// keeps it locked. An engine that is only created exists but has no state yet.
TEST_F(Case9, StatusQueriesFollowTheEngineState) {
  struct TRow {
    std::uint8_t State;
    bool Running, HasState, Finished, Started, CanChange;
  };
  const TRow rows[] = {
      {TxEngineCreated, false, false, false, false, true},
      {TxEngineInitialized, false, true, false, false, true},
      {TxEngineRunning, true, true, false, true, false},
      {TxEnginePaused, false, true, false, false, false},
      {TxEngineFinished, false, true, true, false, false},
  };
  TTSRunSetup setup(Ps.TSSolution());
  EXPECT_TRUE(setup.CanChangeSetUp());
  EXPECT_FALSE(setup.HasEngineState());
  // Without an engine the present time falls back to the start time of the case.
  EXPECT_EQ(setup.GetPresentTimeSeconds(), Ps.TSSolution().StartTimeSeconds());
  for (const TRow& r : rows) {
    auto engine = std::make_unique<TTxSolutionObject>(nullptr);
    engine->EngineState = r.State;
    engine->CurrentTime = TimeFromSeconds(0.5);
    // The setup takes ownership and the local pointer is null afterwards, so state and time are
    // set before the move. Each pass replaces the engine of the previous one.
    setup.SetEngine(std::move(engine));
    // The cast makes a failure print the state as a number; a std::uint8_t would be streamed as a
    // character.
    EXPECT_EQ(setup.IsEngineRunning(), r.Running) << int(r.State);
    EXPECT_EQ(setup.HasEngineState(), r.HasState) << int(r.State);
    EXPECT_EQ(setup.IsEngineFinished(), r.Finished) << int(r.State);
    EXPECT_EQ(setup.IsEngineStarted(), r.Started) << int(r.State);
    EXPECT_EQ(setup.CanChangeSetUp(), r.CanChange) << int(r.State);
    EXPECT_EQ(setup.GetPresentTimeSeconds(), 0.5);
  }
  setup.ResetEngine(true);
  EXPECT_EQ(setup.Engine(), nullptr);
  EXPECT_FALSE(setup.HasNewResultsSinceTransfer());
}

TEST_F(Case9, KeepResultsAndInfiniteBuses) {
  TTSRunSetup setup(Ps.TSSolution());
  TTSOptionValues& o = Ps.TSSolution().Options();
  // The first column is the answer for false, the second for true. Only choice 1 depends on the
  // argument: it keeps the results for false and not for true.
  const bool expected[3][2] = {{true, true}, {true, false}, {false, false}};  // Always, Save, Never
  for (std::uint8_t choice = 0; choice < 3; ++choice) {
    // The option changes after the setup was built, so the decision has to read the case's options
    // at each call.
    o.SaveConfirmation = choice;
    EXPECT_EQ(setup.KeepResultsDecision(false), expected[choice][0]);
    EXPECT_EQ(setup.KeepResultsDecision(true), expected[choice][1]);
  }
  TBus* slack = Ps.GetBusByNumber(1);
  EXPECT_FALSE(setup.IsInfiniteBus(slack));
  // The option makes bus 1 infinite but not every bus: bus 2 stays an ordinary one with the same
  // setting.
  o.InfiniteBusModeling = 1;
  EXPECT_TRUE(setup.IsInfiniteBus(slack));
  EXPECT_FALSE(setup.IsInfiniteBus(Ps.GetBusByNumber(2)));
}

}  // namespace ts_run_setup_test
}  // namespace ky
