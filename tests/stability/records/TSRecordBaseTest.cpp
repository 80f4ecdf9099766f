// The record base and the lists: integer parameters, names of object types, adding and
// finding records, one active model per list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "network/OneGenCase.h"
#include "network/TestModelRecords.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/MachineModels.h"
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

}  // namespace ts_record_base_test
}  // namespace ky
