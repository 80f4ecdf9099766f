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
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "objects/KyLabels.h"
#include "objects/KyObject.h"
#include "network/dc/DCLine.h"
#include "network/groups/Zone.h"
#include "stability/records/DCLineModels.h"
#include "stability/records/LoadModels.h"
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

// Load models find their owner by its kind and number (a load by its bus and ID; the
// system's by "System"), DC line models their line by its buses and circuit: written from
// one copy and read into another, each lands at its owner with its values.
TEST_F(StabilityRecordsAuxTest, LoadAndDCLineModelsFindTheirOwners) {
  const TKyClassList classes{&TCLODLoadCharacteristicModel::StaticClass(), &TBPADDCLineModel::StaticClass()};
  struct TPlaces {
    TBus* Bus;
    TBusLoad* Load;
    TZone* Zone;
    TDCLine* Line;
  };
  auto places = [](TPowerSystem& ps) {
    TPlaces p{ps.GetBusByNumber(4), nullptr, nullptr, nullptr};
    p.Load = ps.GetBusByNumber(3)->Loads().front();
    p.Zone = ps.GetZoneByNumber(ps.GetBusByNumber(5)->GetZoneNum());
    p.Line = new TDCLine(ps.GetBusByNumber(2), '1', ps.GetBusByNumber(9));
    EXPECT_NE(ps.AddDCLine(p.Line, false), 0);
    return p;
  };
  const TPlaces from = places(source);
  const TPlaces to = places(target);
  ASSERT_NE(from.Zone, nullptr);
  const TTSModelClass& clod = TCLODLoadCharacteristicModel::StaticClass();
  struct TModel {
    TKyObject* Owner;
    double First;
  };
  for (const TModel& m : {TModel{from.Bus, 0.25}, TModel{from.Load, 0.5}, TModel{from.Zone, 0.125}, TModel{nullptr, 0.75}}) {
    std::unique_ptr<TTSGenericObject> record = clod.Create(&source, true, m.Owner);
    record->SetParameterValue(1, m.First);
    source.GetTSModelListOf(m.Owner, clod)->Add(std::move(record));
  }
  std::unique_ptr<TTSGenericObject> dc = TBPADDCLineModel::StaticClass().Create(&source, true, from.Line);
  dc->SetParameterValue(5, 12.5);
  from.Line->TSModels().Add(std::move(dc));

  const std::string text = test::WriteFullPrecisionSections(source, 0, classes);
  TKyGenericDataModel* model = &target;
  std::string error;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, nullptr)) << error << "\n" << text;
  for (const TModel& m : {TModel{to.Bus, 0.25}, TModel{to.Load, 0.5}, TModel{to.Zone, 0.125}, TModel{nullptr, 0.75}}) {
    const TTSGenericObject* back = target.GetTSModelListOf(m.Owner, clod)->FindByModelType("CLOD");
    ASSERT_NE(back, nullptr) << m.First;
    EXPECT_EQ(back->GetParameterValue(1), m.First);
  }
  const TTSGenericObject* line = to.Line->TSModels().FindByModelType("BPA_D");
  ASSERT_NE(line, nullptr) << text;
  EXPECT_EQ(line->GetParameterValue(5), 12.5);
  EXPECT_EQ(test::WriteFullPrecisionSections(target, 0, classes), text);
}

// Under a label key a model record's owner is the element that carries the label: the
// generator for a machine model, for a load model the load, bus, owner, zone or area in that
// order (each comma-separated part of the text in turn). The model is made in the owner's
// list; a label nothing carries finds and makes nothing.
TEST_F(StabilityRecordsAuxTest, ALabelKeyFindsTheModelsOwnerByItsLabel) {
  TKyLabelObjectManager* labels = target.LabelManager();
  ASSERT_NE(labels, nullptr);
  TGen* gen = GenAt(target, 2);
  TBusLoad* load = target.GetBusByNumber(3)->Loads().front();
  TBus* bus = target.GetBusByNumber(4);
  TZone* zone = target.GetZoneByNumber(target.GetBusByNumber(5)->GetZoneNum());
  ASSERT_NE(gen, nullptr);
  ASSERT_NE(zone, nullptr);
  labels->AddLabel("UNIT2", gen, true);
  labels->AddLabel("FEED", load, true);
  // A bus carrying the load's label too: the load comes first.
  labels->AddLabel("FEED", bus, true);
  labels->AddLabel("NORTHBUS", bus, true);
  labels->AddLabel("HILLS", zone, true);
  const TTSModelClass& clod = TCLODLoadCharacteristicModel::StaticClass();
  const TTSModelClass& gencls = TGENCLSMachineModel::StaticClass();
  struct TRow {
    const TTSModelClass* Class;
    const char* Label;
    TKyObject* Owner;
  };
  const TRow rows[] = {
      {&gencls, " UNIT2 ", gen},
      {&clod, "FEED", load},
      {&clod, "NORTHBUS", bus},
      {&clod, "NOBODY, HILLS", zone},
      {&gencls, "FEED", nullptr},
      {&clod, "NOBODY", nullptr},
  };
  for (const TRow& row : rows) {
    TKyKeyLayout keys;
    keys.Class = row.Class;
    keys.LookupKind = KyLookupLabel;
    keys.KeyCount = 1;
    keys.KeyPositions = {{0, -1, -1}};
    std::string error;
    bool created = false;
    std::uint8_t mode = KyCreateWithoutAsking;
    TKyObject* found = target.FindOrCreateObject(keys, {row.Label}, error, created, mode);
    if (!row.Owner) {
      EXPECT_EQ(found, nullptr) << row.Label;
      EXPECT_FALSE(created) << row.Label;
      continue;
    }
    ASSERT_NE(found, nullptr) << row.Label << ": " << error;
    EXPECT_TRUE(created) << row.Label;
    EXPECT_EQ(target.GetTSModelListOf(row.Owner, *row.Class)->FindByModelType(row.Class->ModelType()), found)
        << row.Label;
    // Found again, not made twice.
    EXPECT_EQ(target.FindOrCreateObject(keys, {row.Label}, error, created, mode), found) << row.Label;
    EXPECT_FALSE(created) << row.Label;
  }
}

}  // namespace stability_records_aux_test
}  // namespace ky
