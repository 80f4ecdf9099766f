// The saliency-family and induction machines as a user runs them: the nine-bus case with its
// machines replaced by GENTRA, an MMG5 and GENTPF runs through its fault and clearing, and
// validation names the induction and wind machines the engine does not simulate.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/InductionMachineModels.h"
#include "stability/records/MachineModels.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSEngineClassRegistry.h"
#include "stability/run/TSRunSetup.h"
#include "stability/run/TSStudy.h"

namespace ky {
namespace ts_further_machines_run_test {

// Each test gets its own nine-bus case with the engine's model classes registered, and swaps
// machine records through Replace before it runs or validates.
class TSFurtherMachinesRunTest : public test::Case9RunFixture {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp only returns from that function; the wrapper ends this one
    // too, before anything is built on a half-made case.
    ASSERT_NO_FATAL_FAILURE(test::Case9RunFixture::SetUp());
    RegisterTxEngineModelClasses();
  }
  // The generator must have an active machine on entry. That record is switched off, not removed,
  // and the last check confirms that the added one has become the active machine.
  void Replace(TGen* gen, const TTSModelClass& cls) {
    gen->TSModels().Machines.GetActiveModel()->SetActive(false);
    ASSERT_TRUE(gen->AddModel(cls.Create(&Ps, true, gen)));
    ASSERT_EQ(gen->TSModels().Machines.GetActiveModel()->ModelType(), cls.ModelType());
  }
};

TEST_F(TSFurtherMachinesRunTest, SaliencyMachinesRunThroughTheFaultAndClearing) {
  const TTSModelClass* classes[] = {&TGENTRAMachineModel::StaticClass(), &TGenBPAMMG5MachineModel::StaticClass(),
                                    &TGENTPFMachineModel::StaticClass()};
  // Pairs the generators with the classes by position; the bound of 3 is the length of the array.
  for (std::size_t k = 0; k < Ps.Gens().size() && k < 3; ++k) Replace(Ps.Gens()[k], *classes[k]);
  // GENTPF is reported, not refused.
  Ps.TSSolution().Options().ValidationAllowUnSupportedModel = 1;
  Ps.TSSolution().Options().EndTime = SecondsToMinuteMicros(1.0);
  std::vector<std::string> lines;
  std::string error;
  ASSERT_TRUE(RunTransientStabilityStudy(Ps.TSSolution(), -1, [&](const std::string& l) { lines.push_back(l); }, error))
      << error;
  // A run can succeed and still log a complaint about a machine record, so the collected lines are
  // searched as well as the result.
  for (const std::string& l : lines) EXPECT_EQ(l.find("generator machine record"), std::string::npos) << l;
  ASSERT_NE(Ps.TSSolution().Results(), nullptr);
}

TEST_F(TSFurtherMachinesRunTest, ValidationSaysWhichMachinesAreNotSimulated) {
  struct TRow {
    const TTSModelClass& Class;
    const char* Text;
  };
  const TRow rows[] = {
      {TCIMTR1MachineModel::StaticClass(), "CIMTR1 machines are not simulated: the generator presents only its stator "
                                           "admittance, with no source current and no dynamics."},
      {TGEWTGWindMachineModel::StaticClass(), "GEWTG machines are not simulated: the generator contributes nothing to "
                                              "the network."},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Class.ModelType());
    // Both rows use the same generator, so the second pass switches off the CIMTR1 record added by
    // the first.
    Replace(Ps.Gens()[2], r.Class);
    Ps.TSSolution().Options().ValidationAllowUnSupportedModel = 2;
    TTSRunSetup setup(Ps.TSSolution());
    // The verdict is not looked at; the test reads only the warnings that validation leaves on the
    // solution.
    setup.Validate(false, false);
    bool found = false;
    // Looks for the sentence anywhere in a message, so text around it or other warnings do not
    // matter; one hit is enough.
    for (const auto& row : Ps.TSSolution().Warnings()) found = found || row->GetMessage().find(r.Text) != std::string::npos;
    EXPECT_TRUE(found);
  }
}

}  // namespace ts_further_machines_run_test
}  // namespace ky
