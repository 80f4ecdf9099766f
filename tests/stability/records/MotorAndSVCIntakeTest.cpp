// The case's induction motor load records and static var compensator records, written into
// the engine input stream and read by the engine: every record consumed to the last byte, the
// load's motor in its motor place and the generator's machine the engine's SVC.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/OneGenCase.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/engine/LoadModels.h"
#include "stability/engine/MotorModels.h"
#include "stability/engine/Network.h"
#include "stability/engine/SVCModels.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/LoadModels.h"
#include "stability/records/SVCModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace motor_svc_intake_test {

// Bus 1 with generator "1" (100 MVA) and load "1" (0.5 + j0.2).
struct TIntakeCase {
  TOPFSystem Ps{"Intake"};
  TBus* Bus = nullptr;
  TGen* Gen = nullptr;
  TBusLoad* Load = nullptr;
  TIntakeCase() {
    RegisterStabilityRecords();
    Bus = Ps.GetBus(Ps.InsertBus(new TBus(&Ps, "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
    Gen = Ps.GetGen(Ps.InsertGen(new TGen("1", Bus, 1, 0, 2, -1, 1, 1, 0, 0.5F)));
    BusAddGen(*Bus, Gen);
    Gen->SetMVABase(100.0F);
    Load = Bus->AddLoad(new TBusLoad("1", 1, Bus, 1, 1, 1, 0.5F, 0.2F, 0, 0, 0, 1.0F, 1.0F), false);
    Ps.DetermineIslands(false, false);
  }
  void Add(const TTSModelClass& cls, TKyObject* owner) {
    std::unique_ptr<TTSGenericObject> record = cls.Create(&Ps, true, owner);
    Ps.GetTSModelListOf(owner, cls)->Add(std::move(record));
  }
};

TEST(MotorAndSVCIntakeTest, EveryMotorAndSVCRecordIsReadToItsLastByte) {
  struct TRow {
    const TTSModelClass& Motor;
    const char* EngineMotor;
    const TTSModelClass& Svc;
    const char* EngineSvc;
  };
  const TRow rows[] = {
      {TCIM5LoadCharacteristicModel::StaticClass(), "CIM5LoadModel", TCSVGN1SVC::StaticClass(), "CSVGN1"},
      {TCIM6LoadCharacteristicModel::StaticClass(), "CIM6LoadModel", TCSVGN3SVC::StaticClass(), "CSVGN3"},
      {TCIMWLoadCharacteristicModel::StaticClass(), "CIMWLoadModel", TCSVGN4SVC::StaticClass(), "CSVGN4"},
      {TMOTORWLoadCharacteristicModel::StaticClass(), "MotorW", TCSVGN5SVC::StaticClass(), "CSVGN5"},
      {TBPAInductionMotorModelI::StaticClass(), "BPAInductionMotorI", TCSVGN6SVC::StaticClass(), "CSVGN6"},
      {TBPAInductionMotorModelL::StaticClass(), "BPAInductionMotorL", TBPASVC::StaticClass(), "BPASVC"},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Motor.ModelType() + " and " + r.Svc.ModelType());
    TIntakeCase c;
    c.Add(r.Motor, c.Load);
    c.Add(r.Svc, c.Gen);
    TKyMemoryStream s;
    std::string error;
    ASSERT_TRUE(c.Ps.TSSolution().WriteTxInputStream(s, 230, false, error)) << error;
    s.SetPosition(0);
    TTxSolutionObject engine(nullptr);
    int status = -1;
    ASSERT_TRUE(engine.ReadTxInputStream(s, status)) << (engine.Messages().empty() ? "" : engine.Messages().back());
    EXPECT_EQ(s.Position(), s.Size()) << "every record consumed";
    for (const std::string& m : engine.Messages()) ADD_FAILURE() << m;
    TTxPowerSystem& eps = engine.PowerSystemOf();
    const TTxLoadObject* load = eps.Network->Loads.front().get();
    ASSERT_NE(load->Motor(1), nullptr);
    EXPECT_EQ(load->Motor(1)->ModelName(), r.EngineMotor);
    const TTxGenObject* gen = eps.Generators.ByIndex(1);
    ASSERT_NE(gen, nullptr);
    ASSERT_NE(dynamic_cast<const TTxGenericSVCModel*>(gen->Machine()), nullptr);
    EXPECT_EQ(gen->Machine()->ModelName(), r.EngineSvc);
  }
}

}  // namespace motor_svc_intake_test
}  // namespace ky
