// The record base and the lists: integer parameters, names of object types, adding and
// finding records, one active model per list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "network/OneGenCase.h"
#include "network/buses/Bus.h"
#include "network/TestModelRecords.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSModelLists.h"

namespace ky {
namespace ts_record_base_test {

// A governor type of one integer and one single parameter.
const TTSModelClass& MixedClass() {
  static const TTSModelClass cls(
      TKyObjectClassSpec{"TTestMixedGovernor", &TTSGenericGovernor::StaticClass(), {}, {}, {}}, [] {
        TTSModelInfo info;
        info.ModelType = "MIXED";
        info.KindName = "Governor";
        info.ModelId = 3999;
        info.Attachment = TTSAttachment::Gen;
        info.IntegerParameters = 1;
        info.SingleParameters = 1;
        info.Parameters = {{1816, 0, "N"}, {1817, 0, "K"}};
        info.Make = [](TPowerSystem* s, TKyObject* o) -> std::unique_ptr<TTSGenericObject> {
          return std::make_unique<test::TTestModelRecord<TTSGenericGovernor>>(MixedClass(), s, o);
        };
        return info;
      }());
  return cls;
}

class TSRecordBaseTest : public test::OneGenCaseTest {};

TEST_F(TSRecordBaseTest, IntegerParametersRoundHalfToEven) {
  const std::unique_ptr<TTSGenericObject> record = MixedClass().Create(&ps_, true, gen_);
  struct TCase {
    double Given;
    double Stored;
  };
  for (const TCase& c : {TCase{2.5, 2}, TCase{3.5, 4}, TCase{-2.5, -2}, TCase{2.4, 2}}) {
    record->SetParameterValue(1, c.Given);
    EXPECT_EQ(record->GetParameterValue(1), c.Stored) << c.Given;
  }
  // The single rounds to single precision; outside the parameters nothing happens.
  record->SetParameterValue(2, 0.1);
  EXPECT_EQ(record->GetParameterValue(2), static_cast<double>(0.1F));
  record->SetParameterValue(3, 9);
  EXPECT_EQ(record->GetParameterValue(0), 0.0);
  EXPECT_EQ(record->GetParameterValue(3), 0.0);
  // Without integers, index 1 is the first single.
  const std::unique_ptr<TTSGenericObject> tra = TGENTRAMachineModel::StaticClass().Create(&ps_, true, gen_);
  EXPECT_EQ(tra->ModelClass().NumberOfIntegerParameters(), 0);
  EXPECT_EQ(tra->GetParameterValue(2), 7.0);  // Tdop
}

TEST_F(TSRecordBaseTest, ObjectTypeNamesJoinKindAndModel) {
  EXPECT_EQ(TGENROUMachineModel::StaticClass().objectName(), "MachineModel_GENROU");
  EXPECT_EQ(test::TestModelClass<TTSGenericLoadCharacteristicModel>("CLOD", 5001).objectName(),
            "LoadCharacteristic_CLOD");
}

TEST_F(TSRecordBaseTest, ListsAddFindAndKeepOneActive) {
  TTSMachineModelList list;
  std::unique_ptr<TTSGenericObject> first = TGENROUMachineModel::StaticClass().Create(&ps_, true, gen_);
  std::unique_ptr<TTSGenericObject> second = TGENROUMachineModel::StaticClass().Create(&ps_, true, gen_);
  const TTSGenericObject* secondRecord = second.get();
  ASSERT_TRUE(list.AddModel(first, true));
  std::unique_ptr<TTSGenericObject> third = TGENROUMachineModel::StaticClass().Create(&ps_, true, gen_);
  EXPECT_FALSE(list.AddModel(third, false));
  EXPECT_NE(third, nullptr);  // still the caller's
  ASSERT_TRUE(list.AddModel(second, true));
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetItem(0), secondRecord);
  EXPECT_EQ(list.FindByModelType("  genrou "), secondRecord);
  // Records of another family are never added.
  std::unique_ptr<TTSGenericObject> governor = MixedClass().Create(&ps_, true, gen_);
  EXPECT_FALSE(list.AddModel(governor, true));

  // The device status "a" makes a record the one active model of its list.
  std::unique_ptr<TTSGenericObject> cls = TGENCLSMachineModel::StaticClass().Create(&ps_, true, gen_);
  TTSGenericObject* gencls = cls.get();
  ASSERT_TRUE(list.AddModel(cls, true));
  list.EnforceOneActive(false, nullptr);
  EXPECT_TRUE(list.GetItem(0)->IsActive());
  EXPECT_FALSE(gencls->IsActive());
  ASSERT_TRUE(gencls->PutData(tsfield::DeviceStatus, "a"));
  EXPECT_TRUE(gencls->IsActive());
  EXPECT_FALSE(list.GetItem(0)->IsActive());
  EXPECT_EQ(list.GetActiveModel(), gencls);
}

// The case's services: classes by name, records made by name, the lists of an element, the
// load characteristic records by place, and clearing.
TEST_F(TSRecordBaseTest, CaseFindsMakesCollectsAndClearsRecords) {
  RegisterStabilityRecords();
  EXPECT_EQ(ps_.FindTSModelClassByName(nullptr, " genrou "), &TGENROUMachineModel::StaticClass());
  EXPECT_EQ(ps_.FindTSModelClassByName(&TTSGenericExciter::StaticClass(), "GENROU"), nullptr);
  EXPECT_EQ(ps_.FindTSModelClassByName(nullptr, "NOSUCH"), nullptr);
  const std::unique_ptr<TTSGenericObject> made = ps_.CreateTSModelByName(gen_, "gencls");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(&made->Class(), &TGENCLSMachineModel::StaticClass());
  EXPECT_EQ(made->GetOwner(), gen_);
  EXPECT_EQ(made->GetParameterValue(1), 3.0);  // H with its default
  EXPECT_EQ(ps_.CreateTSModelByName(gen_, "NOSUCH"), nullptr);

  const TTSModelClass& characteristic = TTSGenericLoadCharacteristicModel::StaticClass();
  EXPECT_EQ(ps_.GetTSModelListOf(bus_, characteristic), &bus_->TSLoadModels().Characteristics);
  EXPECT_EQ(ps_.GetTSModelListOf(nullptr, TTSGenericLoadRelayModel::StaticClass()),
            &ps_.SystemTSLoadModels().Relays);
  EXPECT_EQ(ps_.GetTSModelListOf(gen_, characteristic), nullptr);

  EXPECT_FALSE(ps_.HasTSModelRecords());
  const TTSModelClass& clod = test::TestModelClass<TTSGenericLoadCharacteristicModel>("CLODTEST", 5101);
  bus_->TSLoadModels().Characteristics.Add(clod.Create(&ps_, true, bus_));
  ps_.SystemTSLoadModels().Characteristics.Add(clod.Create(&ps_, true, nullptr));
  std::vector<TTSGenericObject*> everywhere;
  ps_.GetLoadCharacteristicRecords(characteristic, everywhere, true, nullptr);
  EXPECT_EQ(everywhere.size(), 2U);
  std::vector<TTSGenericObject*> atBuses;
  ps_.GetLoadCharacteristicRecords(characteristic, atBuses, false, &TBus::StaticClass());
  ASSERT_EQ(atBuses.size(), 1U);
  EXPECT_EQ(atBuses[0]->GetOwner(), bus_);

  EXPECT_TRUE(ps_.HasTSModelRecords());
  ps_.ClearTSModelRecords();
  EXPECT_FALSE(ps_.HasTSModelRecords());
}

// Catalogue rows answer from the class; validation rows name their object.
TEST_F(TSRecordBaseTest, CatalogueAndValidationRows) {
  const auto rows = BuildModelCatalogue({&TGENTPFMachineModel::StaticClass(), &TGENROUMachineModel::StaticClass()});
  ASSERT_EQ(rows.size(), 2U);
  struct TCase {
    std::size_t Row;
    int Location;
    const char* Text;
  };
  // GENTPF: this program and the GE program only, not fully supported.
  for (const TCase& c : {TCase{0, 0, "NO "}, TCase{0, 1, "YES"}, TCase{0, 2, "NO "}, TCase{0, 3, "NO "},
                         TCase{1, 0, "YES"}, TCase{1, 2, "YES"}})
    EXPECT_EQ(rows[c.Row]->SGGetField(tsfield::FullSupport, c.Location, 0, 0), c.Text) << c.Row << " " << c.Location;
  EXPECT_EQ(rows[0]->SGGetField(tsfield::ObjectType, 0, 0, 0), "GENTPF");
  EXPECT_EQ(rows[0]->SGGetField(tsfield::ModelGeneralClass, 0, 0, 0), "Machine Model");

  TKyTSValidationObjectVector vector;
  AddValidationRow(vector, gen_, "about the unit");
  AddValidationRow(vector, nullptr, "about the run");
  EXPECT_EQ(GetValidationRow(vector, 1)->SGGetField(tsfield::ValidationObject, 0, 0, 0).rfind("Generator ", 0), 0U);
  EXPECT_EQ(GetValidationRow(vector, 2)->SGGetField(tsfield::ValidationObject, 0, 0, 0), "General");
  EXPECT_EQ(GetValidationMessage(vector, 2), "about the run");
  EXPECT_EQ(GetValidationRow(vector, 3), nullptr);
}

}  // namespace ts_record_base_test
}  // namespace ky
