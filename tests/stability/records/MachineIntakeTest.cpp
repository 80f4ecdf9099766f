// Every machine model the case keeps, written into one engine input stream and read by the
// engine: each record consumed to its last byte and each machine the engine's class of its
// model (GenTPF in the layout the case writes for it).
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/engine/Generators.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/InductionMachineModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace machine_intake_test {

// Builds a one-bus case with one generator per table row, each holding one machine record, and
// passes it through a memory stream to a separate engine object. The two loops are tied only by a
// running number: the first uses it as the generator's ID, the second looks that ID up among the
// engine's generators. Both must therefore walk the table in the same order.
TEST(MachineIntakeTest, EveryMachineRecordIsReadToItsLastByte) {
  struct TRow {
    const TTSModelClass& Class;
    // Compared with the engine's ModelName(), which can differ from the record's own type: GENCLS
    // is expected as TXGENCLS.
    const char* EngineName;
  };
  const TRow rows[] = {
      {TGENCLSMachineModel::StaticClass(), "TXGENCLS"},      {TGENSALMachineModel::StaticClass(), "GENSAL"},
      {TGENROUMachineModel::StaticClass(), "GENROU"},        {TGENTPFMachineModel::StaticClass(), "GenTPF"},
      {TGENTRAMachineModel::StaticClass(), "GENTRA"},        {TGenBPAMMG2MachineModel::StaticClass(), "BPA_MMG2"},
      {TGenBPAMMG3MachineModel::StaticClass(), "BPA_MMG3"},  {TGenBPAMMG4MachineModel::StaticClass(), "BPA_MMG4"},
      {TGenBPAMMG5MachineModel::StaticClass(), "BPA_MMG5"},  {TGenBPAMMG6MachineModel::StaticClass(), "BPA_MMG6"},
      {TCIMTR1MachineModel::StaticClass(), "CIMTR1"},        {TCIMTR2MachineModel::StaticClass(), "CIMTR2"},
      {TCIMTR3MachineModel::StaticClass(), "CIMTR3"},        {TCIMTR4MachineModel::StaticClass(), "CIMTR4"},
      {TMOTOR1MachineModel::StaticClass(), "Motor1"},        {TGENWRIWindMachineModel::StaticClass(), "GEWRI"},
      {TGEWTGWindMachineModel::StaticClass(), "GEWTG"},
  };
  RegisterStabilityRecords();
  TOPFSystem ps{"Intake"};
  TBus* bus = ps.GetBus(ps.InsertBus(new TBus(&ps, "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
  int k = 0;
  for (const TRow& r : rows) {
    // All generators share the bus, so the ID tells them apart: GENROU, the third row, gets "3"
    // and GEWTG, the last, "17".
    TGen* gen = ps.GetGen(ps.InsertGen(new TGen(std::to_string(++k), bus, 1, 0, 2, -1, 1, 1, 0, 0.1F)));
    BusAddGen(*bus, gen);
    gen->SetMVABase(100.0F);
    ps.GetTSModelListOf(gen, r.Class)->Add(r.Class.Create(&ps, true, gen));
  }
  ps.DetermineIslands(false, false);
  TKyMemoryStream s;
  std::string error;
  ASSERT_TRUE(ps.TSSolution().WriteTxInputStream(s, 230, false, error)) << error;
  // Writing leaves the position at the end; without the rewind the engine would find nothing to
  // read.
  s.SetPosition(0);
  TTxSolutionObject engine(nullptr);
  int status = -1;
  ASSERT_TRUE(engine.ReadTxInputStream(s, status)) << (engine.Messages().empty() ? "" : engine.Messages().back());
  EXPECT_EQ(s.Position(), s.Size()) << "every record consumed";
  // A message fails the test even when the read returned true, and the loop goes on so that each
  // one is reported.
  for (const std::string& m : engine.Messages()) ADD_FAILURE() << m;
  const TTxGenVector& gens = engine.PowerSystemOf().Generators;
  // Restarts the numbering so that each row finds the generator made for it above.
  k = 0;
  for (const TRow& r : rows) {
    const std::string id = std::to_string(++k);
    const TTxGenObject* gen = nullptr;
    // The search goes by ID over indexes from 1, so the order of the engine's list does not
    // matter.
    for (int i = 1; i <= static_cast<int>(std::size(rows)); ++i)
      if (gens.ByIndex(i) != nullptr && gens.ByIndex(i)->Id == id) gen = gens.ByIndex(i);
    // Fatal, because the next checks dereference the pointer.
    ASSERT_NE(gen, nullptr) << r.Class.ModelType();
    ASSERT_NE(gen->Machine(), nullptr) << r.Class.ModelType();
    EXPECT_EQ(gen->Machine()->ModelName(), r.EngineName) << r.Class.ModelType();
  }
}

}  // namespace machine_intake_test
}  // namespace ky
