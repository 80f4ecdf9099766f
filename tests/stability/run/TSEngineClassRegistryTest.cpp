// The engine's model classes registered as start-up registers them: each case-side machine
// class answers its engine class's states, and a run with the machine states selected stores
// one column per state of every machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/TSResultInput.h"
#include "network/buses/Gen.h"
#include "stability/records/LoadModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/TSResults.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSEngineClassRegistry.h"
#include "stability/run/TSStudy.h"

namespace ky {
namespace ts_engine_class_registry_test {

class TSEngineClassRegistryTest : public test::Case9RunFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test::Case9RunFixture::SetUp());
    RegisterTxEngineModelClasses();
  }
};

TEST_F(TSEngineClassRegistryTest, TheMachineClassesAnswerTheirEngineStates) {
  struct TRow {
    const TTSModelClass& Class;
    int States;
    const char* Last;
  };
  const TRow rows[] = {{TGENCLSMachineModel::StaticClass(), 2, "Speed w"},
                       {TGENSALMachineModel::StaticClass(), 5, "PsiQpp"},
                       {TGENSAEMachineModel::StaticClass(), 5, "PsiQpp"},
                       {TGENROUMachineModel::StaticClass(), 6, "Edp"},
                       {TGENROEMachineModel::StaticClass(), 6, "Edp"},
                       {TGENTPFMachineModel::StaticClass(), 5, "Edpp"},
                       {TGENTRAMachineModel::StaticClass(), 3, "Eqp"},
                       {TGenBPAMMG2MachineModel::StaticClass(), 2, "Speed w"},
                       {TGenBPAMMG4MachineModel::StaticClass(), 4, "Edp"},
                       {TGenBPAMMG6MachineModel::StaticClass(), 6, "Edp"}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Class.ModelType());
    EXPECT_EQ(row.Class.NumberOfStates(), row.States);
    EXPECT_EQ(row.Class.StateName(1), "Angle");
    EXPECT_EQ(row.Class.StateName(row.States), row.Last);
  }
  // The induction motor load records answer their engine motors' states.
  const TRow motors[] = {{TCIM5LoadCharacteristicModel::StaticClass(), 5, "Eppi"},
                         {TCIM6LoadCharacteristicModel::StaticClass(), 5, "Eppi"},
                         {TCIMWLoadCharacteristicModel::StaticClass(), 5, "Eppi"},
                         {TMOTORWLoadCharacteristicModel::StaticClass(), 5, "Eppi"}};
  for (const TRow& row : motors) {
    SCOPED_TRACE(row.Class.ModelType());
    EXPECT_EQ(row.Class.NumberOfStates(), row.States);
    EXPECT_EQ(row.Class.StateName(1), "Speed wr");
    EXPECT_EQ(row.Class.StateName(row.States), row.Last);
  }

  // The nine-bus machines are GENROU: a column for each state after the angle and the speed
  // (which have fields of their own).
  for (TGen* gen : Ps.Gens()) gen->SetResultSavingFlag(2243, true);  // Machine States
  Ps.TSSolution().Options().EndTime = SecondsToMinuteMicros(0.1);
  std::string error;
  ASSERT_TRUE(RunTransientStabilityStudy(Ps.TSSolution(), -1, nullptr, error)) << error;
  const TTSResults* results = Ps.TSSolution().Results();
  ASSERT_NE(results, nullptr);
  std::vector<int> locations;
  for (int c = 1; c <= results->ColumnCount(); ++c)
    if (results->ColumnField(c) == 2251) locations.push_back(results->ColumnLocation(c));
  ASSERT_EQ(locations.size(), 4 * Ps.Gens().size());
  EXPECT_EQ(std::vector<int>(locations.begin(), locations.begin() + 4), (std::vector<int>{3, 4, 5, 6}));
}

}  // namespace ts_engine_class_registry_test
}  // namespace ky
