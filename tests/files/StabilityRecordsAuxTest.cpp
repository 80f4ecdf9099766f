// Machine model records and the transient-stability options through auxiliary files: written
// from one copy of the example case, read into another and written again, every field comes
// back; the device status keeps one active machine model per generator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/AuxFullPrecisionWriter.h"
#include "files/CustomAuxFileData.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "objects/KyObject.h"
#include "stability/records/MachineModels.h"
#include "stability/records/TSSolution.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace stability_records_aux_test {

class StabilityRecordsAuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAuxFileServices();
    for (TPowerSystem* ps : {&source, &target}) {
      TKyGenericDataModel* model = ps;
      std::string error;
      ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", model,
                              KyAuxFileKindAux, nullptr, error))
          << error;
    }
  }
  static TGen* GenAt(TPowerSystem& ps, int bus) {
    TBus* b = ps.GetBusByNumber(bus);
    return b ? b->FindGen("1") : nullptr;
  }
  static std::string Write(TPowerSystem& ps) {
    const TKyClassList classes{&TTSSolution::StaticClass(), &TGENCLSMachineModel::StaticClass(),
                               &TGENROUMachineModel::StaticClass()};
    return test::WriteFullPrecisionSections(ps, 0, classes);
  }

  TPowerSystem source{"source"};
  TPowerSystem target{"target"};
};

TEST_F(StabilityRecordsAuxTest, SectionsReadIntoTheExampleGiveBackEveryField) {
  TGen* g1 = GenAt(source, 1);
  TGen* g2 = GenAt(source, 2);
  ASSERT_NE(g1, nullptr);
  ASSERT_NE(g2, nullptr);
  std::unique_ptr<TTSGenericObject> cls = TGENCLSMachineModel::StaticClass().Create(&source, true, g1);
  static_cast<TGENCLSMachineModel&>(*cls).Values().H = 5.125F;
  g1->AddModel(std::move(cls));
  std::unique_ptr<TTSGenericObject> rou = TGENROUMachineModel::StaticClass().Create(&source, true, g2);
  static_cast<TGENROUMachineModel&>(*rou).Values().Xd = 1.8125F;
  rou->SetActive(false);
  g2->AddModel(std::move(rou));
  source.TSSolution().Options().MaxItr = 33;
  source.TSSolution().Options().MaxAngleDifference = 720.5;

  const std::string text = Write(source);
  ASSERT_NE(text.find("MachineModel_GENCLS"), std::string::npos) << text;
  ASSERT_NE(text.find("MachineModel_GENROU"), std::string::npos) << text;
  ASSERT_NE(text.find("Transient_Options"), std::string::npos) << text;

  TKyGenericDataModel* model = &target;
  std::string error;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, nullptr)) << error;
  EXPECT_EQ(Write(target), text);
  EXPECT_EQ(target.TSSolution().Options().MaxItr, 33);
  const TTSGenericObject* back = GenAt(target, 2)->FindModelByType("GENROU");
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->IsActive());
  EXPECT_EQ(static_cast<const TGENROUMachineModel*>(back)->Values().Xd, 1.8125F);
}

// Setting a model active through the file leaves it the one active model of its list.
TEST_F(StabilityRecordsAuxTest, DeviceStatusKeepsOneActiveModelPerList) {
  TGen* gen = GenAt(target, 1);
  ASSERT_NE(gen, nullptr);
  gen->AddModel(TGENCLSMachineModel::StaticClass().Create(&target, true, gen));
  std::unique_ptr<TTSGenericObject> rou = TGENROUMachineModel::StaticClass().Create(&target, true, gen);
  rou->SetActive(false);
  gen->AddModel(std::move(rou));
  TKyGenericDataModel* model = &target;
  std::string error;
  const std::string text = "DATA (MachineModel_GENROU, [" + KyObjectFieldVariableName(tsfield::BusNum, 0) +
                           " " + KyObjectFieldVariableName(tsfield::GenID, 0) + " " +
                           KyObjectFieldVariableName(tsfield::DeviceStatus, 0) + "])\n{\n1 \"1\" \"Active\"\n}\n";
  test::TRecordingLog log;
  IKyLogSink* const former = SetThreadLogSink(&log);
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log)) << error << "\n" << text;
  EXPECT_TRUE(gen->FindModelByType("GENROU")->IsActive());
  EXPECT_FALSE(gen->FindModelByType("GENCLS")->IsActive());
  // Chosen in the file: nothing is disconnected behind the user's back, nothing logged.
  EXPECT_FALSE(log.Has("Disconnecting")) << log.lines.size();
  // Two active machine models met by the case's check: the later one is disconnected, logged.
  gen->FindModelByType("GENCLS")->SetActive(true);
  target.KeepOneActiveTSModelPerGenerator(true);
  SetThreadLogSink(former);
  EXPECT_EQ(log.Count("Disconnecting Machine Model: GENROU at "), 1) << (log.lines.empty() ? "" : log.lines[0]);
  EXPECT_EQ(log.Count(".  Only model GENCLS will remain connected."), 1);
}

}  // namespace stability_records_aux_test
}  // namespace ky
