// The other generator model records: the class sheet and choosers, the device status text,
// the limiters' time checks, the GE defaults of OEL1 and the framed records of every class.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "network/OneGenCase.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/OtherModels.h"
#include "stability/records/StabilityRecords.h"

namespace ky {
namespace other_models_test {

class OtherModelsTest : public test::OneGenCaseTest {
 protected:
  void SetUp() override {
    OneGenCaseTest::SetUp();
    RegisterStabilityRecords();
  }
  std::unique_ptr<TTSGenericObject> Make(const TTSModelClass& cls) { return cls.Create(&ps_, true, gen_); }
};

TEST_F(OtherModelsTest, ClassesAnswerTheirSheet) {
  struct TCase {
    int Id;
    const char* Type;
    int Integers;
    int Singles;
  };
  const TCase cases[] = {{1805, "COMP", 0, 1},    {1810, "COMPCC", 0, 4}, {1815, "IEEEVC", 0, 2},
                         {1820, "REMCMP", 1, 0},  {1855, "MNLEX1", 0, 6}, {1860, "MNLEX2", 0, 7},
                         {1865, "MNLEX3", 0, 7},  {1885, "MAXEX1", 0, 10}, {1890, "MAXEX2", 1, 10},
                         {1900, "OEL1", 1, 7},    {1920, "LCFB1", 3, 7}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type);
    const TTSModelClass* cls = OtherModelClassOfId(c.Id);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->ModelType(), c.Type);
    EXPECT_EQ(cls->ModelKindName(), "Gen Other Model");
    EXPECT_EQ(cls->NumberOfIntegerParameters(), c.Integers);
    EXPECT_EQ(cls->NumberOfSingleParameters(), c.Singles);
    const std::unique_ptr<TTSGenericObject> record = Make(*cls);
    for (int i = 1; i <= cls->NumberOfAllParameters(); ++i) EXPECT_EQ(record->GetParameterValue(i), 0) << i;
  }
  std::vector<const TTSModelClass*> offered;
  ListOtherModelClasses(offered);
  std::vector<std::string> names;
  for (const TTSModelClass* cls : offered) names.push_back(cls->ModelType());
  EXPECT_EQ(names, (std::vector<std::string>{"COMP", "COMPCC", "IEEEVC", "REMCMP", "OEL1", "LCFB1"}));
  EXPECT_EQ(TTSGenOther_CompCC::StaticClass().ParameterName(4), "X2");
  EXPECT_EQ(TTSGenOther_CompCC::StaticClass().ParameterName(3), "R2");
}

// Parameter descriptions of the family as they stand; the rated, level and time values show
// their column header; MAXEX2 names field current too.
TEST_F(OtherModelsTest, ParameterDescriptions) {
  struct TRow {
    int Id;
    int Index;
    const char* Text;
  };
  const TRow rows[] = {
      {1810, 3, "R2 (system MVA base)"},
      {1810, 2, "X1 (system MVA base)"},
      {1805, 1, "Vc = Abs(Vt - jXe*It)"},
      {1820, 1, "Remote bus number"},
      {1855, 2, "Tf2 (> 0)"},
      {1855, 4, "Tm (gain time constant, sec)"},
      {1865, 7, "B (slope)"},
      {1885, 1, "Efd,rated"},
      {1885, 3, "Time1"},
      {1885, 8, "EfdDes"},
      {1890, 1, "Efd or Ifd rated"},
      {1890, 8, "EfdDes or IfdDes"},
      {1900, 1, "0 for field current; 1 for field voltage"},
      {1900, 8, "Maximum continuous field current, per unit"},
  };
  for (const TRow& row : rows) {
    const TTSModelClass* cls = OtherModelClassOfId(row.Id);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->ParameterDescription(row.Index), row.Text) << cls->ModelType() << " " << row.Index;
  }
}

// The device status text: a first non-blank A or a activates, "Not Active" (N) or "Inactive"
// deactivates; another word ("Closed", "Open") is no status of a model and changes nothing;
// several other models may be active at once.
TEST_F(OtherModelsTest, DeviceStatusTextSetsTheActiveFlag) {
  TTSGenericObjectList& others = gen_->TSModels().Of(TTSGenModelFamily::Other);
  others.Add(Make(TTSGenOther_Comp::StaticClass()));
  others.Add(Make(TTSGenOther_OEL1::StaticClass()));
  TTSGenericObject* comp = others.GetItem(0);
  TTSGenericObject* oel = others.GetItem(1);
  for (const auto& [text, active] : std::vector<std::pair<std::string, bool>>{
           {"Not Active", false}, {"  active", true}, {"Inactive", false}, {"Active", true}, {"not active", false}}) {
    ASSERT_TRUE(comp->PutData(tsfield::DeviceStatus, text)) << text;
    EXPECT_EQ(comp->IsActive(), active) << text;
  }
  for (const char* text : {"Closed", "Open", "Maybe"}) {
    ASSERT_TRUE(comp->PutData(tsfield::DeviceStatus, "Active"));
    EXPECT_FALSE(comp->PutData(tsfield::DeviceStatus, text)) << text;
    EXPECT_TRUE(comp->IsActive()) << text;
  }
  ASSERT_TRUE(oel->PutData(tsfield::DeviceStatus, "Active"));
  EXPECT_TRUE(comp->IsActive());
  EXPECT_TRUE(oel->IsActive());
}

// MNLEX2: Tf2 of 0 is an error (zero not allowed), Tm of 0 passes, a Tm below two time
// steps is an error.
TEST_F(OtherModelsTest, LimiterTimeChecks) {
  const std::unique_ptr<TTSGenericObject> record = Make(TTSGenOther_MNLEX2::StaticClass());
  const TTSModelClass& cls = record->ModelClass();
  struct TCase {
    int Index;
    double Value;
    int Result;
  };
  for (const TCase& c : {TCase{2, 0, KyTSCheckError}, TCase{4, 0, KyTSCheckInRange}, TCase{4, 0.01, KyTSCheckError},
                         TCase{2, 0.5, KyTSCheckInRange}, TCase{1, 0, KyTSCheckInRange}}) {
    int sub = 0;
    const std::uint16_t field = cls.ParameterByIndex(c.Index, false, sub);
    bool notZero = false;
    std::string message;
    EXPECT_EQ(record->ParameterCheck(c.Index, field, sub, c.Value, 0.01, false, notZero, message), c.Result)
        << c.Index << " " << c.Value << ": " << message;
  }
}

// OEL1 from a GE record of 6 values: Ifcont and Vfdflag are 0 and both notes are given.
TEST_F(OtherModelsTest, OelGeRecordDefaults) {
  const std::unique_ptr<TTSGenericObject> record = Make(TTSGenOther_OEL1::StaticClass());
  EXPECT_EQ(record->ModelClass().GEDYD_MinParameters(), 6);
  record->SetParameterValue(1, 1);
  record->SetParameterValue(8, 2.5);
  EXPECT_EQ(record->GEDYD_SetMissingParameterDefault(7), " [ifcont=0]");
  EXPECT_EQ(record->GEDYD_SetMissingParameterDefault(8), " [vfdflag=0]");
  EXPECT_EQ(record->GetParameterValue(8), 0);
  EXPECT_EQ(record->GetParameterValue(1), 0);
  EXPECT_EQ(record->ModelClass().GEDYD_GetIndexFromGEIndex(1), 2);
  EXPECT_EQ(record->ModelClass().GEDYD_GetIndexFromGEIndex(8), 1);
}

// Every other-model class writes, reads back through the generator's other-model reader
// and writes the same bytes at the versions that carry the list.
TEST_F(OtherModelsTest, EveryClassRoundTrips) {
  std::vector<const TKyObjectClass*> classes;
  ListOtherModelGroup(classes);
  for (const TKyObjectClass* base : classes) {
    const auto& cls = static_cast<const TTSModelClass&>(*base);
    if (cls.KyModelID() == 1800) continue;
    const std::unique_ptr<TTSGenericObject> record = Make(cls);
    for (int i = 1; i <= cls.NumberOfAllParameters(); ++i) record->SetParameterValue(i, 0.5 * i + 0.25);
    for (const int version : {197, 229, 230}) {
      SCOPED_TRACE(cls.ModelType() + " " + std::to_string(version));
      TKyMemoryStream out;
      std::string error;
      ASSERT_TRUE(record->WriteModelRecord(out, version, &error)) << error;
      const std::vector<std::uint8_t> bytes(out.Memory(), out.Memory() + out.Size());
      TKyMemoryStream in(bytes);
      TTSGenOtherModelList list;
      ASSERT_TRUE(ReadOtherModelList(in, version, 1, ps_, *gen_, list, error)) << error;
      ASSERT_EQ(list.GetCount(), 1);
      EXPECT_EQ(&list.GetItem(0)->Class(), &cls);
      for (int i = 1; i <= cls.NumberOfAllParameters(); ++i)
        EXPECT_EQ(list.GetItem(0)->GetParameterValue(i), record->GetParameterValue(i)) << i;
      TKyMemoryStream again;
      ASSERT_TRUE(list.GetItem(0)->WriteModelRecord(again, version, &error));
      EXPECT_EQ(std::vector<std::uint8_t>(again.Memory(), again.Memory() + again.Size()), bytes);
    }
  }
}

}  // namespace other_models_test
}  // namespace ky
