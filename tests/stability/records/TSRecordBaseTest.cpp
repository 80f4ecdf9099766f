// The record base and the lists: integer parameters, names of object types, adding and
// finding records, one active model per list.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyStream.h"

#include "network/OneGenCase.h"
#include "network/buses/Bus.h"
#include "network/groups/Zone.h"
#include "network/TestModelRecords.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/RecordBytes.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSModelLists.h"

namespace ky {
namespace ts_record_base_test {

// The descriptor of a test record class of the family: its type and id, its integer and
// single counts and parameter map; Self gives back the class its records are made of.
template <class TFamily>
TTSModelInfo TestInfo(const char* type, int id, int integers, int singles, std::vector<TTSParameter> parameters,
                      const TTSModelClass& (*self)()) {
  TTSModelInfo info;
  info.ModelType = type;
  info.KindName = TFamily::StaticClass().ModelKindName();
  info.ModelId = id;
  info.Attachment = TTSAttachment::Gen;
  info.IntegerParameters = integers;
  info.SingleParameters = singles;
  info.Parameters = std::move(parameters);
  info.Make = [self](TPowerSystem* s, TKyObject* o) -> std::unique_ptr<TTSGenericObject> {
    return std::make_unique<test::TTestModelRecord<TFamily>>(self(), s, o);
  };
  return info;
}

// A governor type of one integer and one single parameter.
const TTSModelClass& MixedClass() {
  static const TTSModelClass cls(
      TKyObjectClassSpec{"TTestMixedGovernor", &TTSGenericGovernor::StaticClass(), {}, {}, {}},
      TestInfo<TTSGenericGovernor>("MIXED", 3999, 1, 1, {{1816, 0, "N"}, {1817, 0, "K"}}, MixedClass));
  return cls;
}

// An exciter of one integer and two singles, and a governor of two singles whose model
// names a second generator.
const TTSModelClass& ExciterClass() {
  static const TTSModelClass cls(
      TKyObjectClassSpec{"TTestVectorExciter", &TTSGenericExciter::StaticClass(), {}, {}, {}},
      TestInfo<TTSGenericExciter>("VECEXC", 3997, 1, 2, {{1816, 0, "N"}, {1817, 0, "K"}, {1818, 0, "T"}},
                                  ExciterClass));
  return cls;
}

const TTSModelClass& TwoUnitGovernorClass() {
  static const TTSModelClass cls(
      TKyObjectClassSpec{"TTestTwoUnitGovernor", &TTSGenericGovernor::StaticClass(), {}, {}, {}}, [] {
        TTSModelInfo info =
            TestInfo<TTSGenericGovernor>("TWOGOV", 3998, 0, 2, {{1816, 0, "A"}, {1817, 0, "B"}}, TwoUnitGovernorClass);
        info.SecondObjectClass = []() -> const TKyObjectClass* { return &TGen::StaticClass(); };
        return info;
      }());
  return cls;
}

using Bytes = test::RecordBytes;
using TBody = test::TTxStreamBuilder;

class TSRecordBaseTest : public test::OneGenCaseTest {
 protected:
  static Bytes Written(const TTSGenericObject& record, int version) {
    TKyMemoryStream s;
    std::string error;
    EXPECT_TRUE(record.WriteModelRecord(s, version, &error)) << error;
    return Bytes(s.Memory(), s.Memory() + s.Size());
  }
  // The one record of the bytes, read back through a family reader of the class.
  void ReadBack(const TTSModelClass& cls, const Bytes& bytes, int version, TTSGenericObjectList& list) {
    TKyMemoryStream s(bytes);
    std::string error;
    EXPECT_TRUE(test::TestModelReader({&cls})(s, version, 1, ps_, *gen_, list, error)) << error;
    EXPECT_EQ(s.Position(), s.Size());
  }
};

// The attachment part of a generator record: before 181 each parameter vector carries its
// count; from 181 the flags, a second generator as its bus and a 4-byte-length ID, the two
// counts and the vectors alone.
TEST_F(TSRecordBaseTest, GeneratorRecordsCarryTheirVectorsAndSecondUnitByVersion) {
  const std::unique_ptr<TTSGenericObject> exciter = ExciterClass().Create(&ps_, true, gen_);
  exciter->SetParameterValue(1, 7);
  exciter->SetParameterValue(2, 0.25);
  exciter->SetParameterValue(3, 1.5);
  for (const int version : {180, 230}) {
    SCOPED_TRACE(version);
    TBody body;
    body.Put(std::uint16_t{1}).Put(std::int32_t{1}).Text16("1");
    if (version >= 181)
      body.Put(std::uint16_t{2 | 4}).Put(std::int32_t{1}).Put(std::int32_t{2}).Put(std::int32_t{7});
    else
      body.Put(std::int32_t{1}).Put(std::int32_t{7}).Put(std::int32_t{2});
    body.Put(0.25F).Put(1.5F);
    const Bytes expected = test::FramedRecord(3997, version, body.Bytes);
    EXPECT_EQ(Written(*exciter, version), expected);
    TTSExciterList list;
    ReadBack(ExciterClass(), expected, version, list);
    ASSERT_EQ(list.GetCount(), 1);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(list.GetItem(0)->GetParameterValue(i), exciter->GetParameterValue(i)) << i;
  }

  TBus* other = ps_.GetBus(ps_.InsertBus(new TBus(&ps_, "B1002", 1002, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
  TGen* second = ps_.GetGen(ps_.InsertGen(new TGen("1", other, 1, 0, 2, -1, 1, 1, 0, 0.5F)));
  BusAddGen(*other, second);
  const std::unique_ptr<TTSGenericObject> governor = TwoUnitGovernorClass().Create(&ps_, true, gen_);
  governor->SetSecondBusNumber(1002);
  governor->SetSecondID("1");
  EXPECT_EQ(governor->GetSecondElement(), second);
  governor->SetParameterValue(1, 0.5);
  governor->SetParameterValue(2, 2);
  TBody body;
  body.Put(std::uint16_t{1}).Put(std::int32_t{1}).Text16("1");
  body.Put(std::uint16_t{1 | 4}).Put(std::int32_t{1002}).Utf8("1");
  body.Put(std::int32_t{0}).Put(std::int32_t{2}).Put(0.5F).Put(2.0F);
  const Bytes expected = test::FramedRecord(3998, 230, body.Bytes);
  EXPECT_EQ(Written(*governor, 230), expected);
  EXPECT_EQ(governor->TxStreamRecordSize(230), static_cast<std::int64_t>(body.Bytes.size()));
  TTSGovernorList list;
  ReadBack(TwoUnitGovernorClass(), expected, 230, list);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetItem(0)->GetSecondElement(), second);
  EXPECT_EQ(Written(*list.GetItem(0), 230), expected);
}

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
  // By the kind of place: a zone's records only; no kind and not all places: the system's.
  TZone* zone = ps_.SetBusZone(bus_, 7, false, "Z7");
  ASSERT_NE(zone, nullptr);
  zone->TSLoadModels().Characteristics.Add(clod.Create(&ps_, true, zone));
  struct TPlaceCase {
    bool AllPlaces;
    const TKyObjectClass* Kind;
    std::vector<const TKyObject*> Owners;
  };
  for (const TPlaceCase& c : {TPlaceCase{false, &TZone::StaticClass(), {zone}}, TPlaceCase{false, nullptr, {nullptr}},
                              TPlaceCase{true, nullptr, {bus_, zone, nullptr}}}) {
    std::vector<TTSGenericObject*> found;
    ps_.GetLoadCharacteristicRecords(characteristic, found, c.AllPlaces, c.Kind);
    std::vector<const TKyObject*> owners;
    for (const TTSGenericObject* r : found) owners.push_back(r->GetOwner());
    EXPECT_EQ(owners, c.Owners) << c.AllPlaces << " " << (c.Kind ? "zone" : "none");
  }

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
