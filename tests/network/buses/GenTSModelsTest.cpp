#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/OneGenCase.h"

namespace ky {
namespace gen_ts_models_test {

// Test records: the stream form is the model id (byte), the status (byte) and the MVA base
// (double); Scale records what Rescale was given.
template <class Base>
class TTestRecord : public Base {
 public:
  TTestRecord(int id, std::string type, double mvaBase = 0)
      : id_(id), type_(std::move(type)), mvaBase_(mvaBase) {}
  int GetModelId() const override { return id_; }
  std::string GetModelType() const override { return type_; }
  void Rescale(double ratio) override { Scale *= ratio; }
  double GetMVABase() const override { return mvaBase_; }
  bool WriteToStream(TKyStream& stream, int) const override {
    return stream.WriteValue(static_cast<std::uint8_t>(id_)) &&
           stream.WriteValue(this->GetStatus()) && stream.WriteValue(mvaBase_);
  }
  double Scale = 1;

 private:
  int id_;
  std::string type_;
  double mvaBase_;
};

class TTestMachine : public TTestRecord<TTSGenericMachineModel> {
 public:
  using TTestRecord::TTestRecord;
  bool GetSourceImpedance(double& r, double& x) const override {
    r = 0.01;
    x = 0.2;
    return true;
  }
};
using TTestExciter = TTestRecord<TTSGenericExciter>;
using TTestGovernor = TTestRecord<TTSGenericGovernor>;
using TTestStabilizer = TTestRecord<TTSGenericStabilizer>;
using TTestOther = TTestRecord<TTSGenericGenOtherModel>;
// A record of no generator family.
using TTestLoadModel = TTestRecord<TTSGenericObject>;

template <class T>
TTSModelReader ReaderOf(const char* type) {
  return [type](TKyStream& s, int, TPowerSystem&, TGen&, std::string*)
             -> std::unique_ptr<TTSGenericObject> {
    std::uint8_t id = 0, status = 0;
    double base = 0;
    if (!s.ReadValue(id) || !s.ReadValue(status) || !s.ReadValue(base)) return nullptr;
    std::string name = std::to_string(id);
    name.insert(0, type);
    auto r = std::make_unique<T>(id, name, base);
    r->SetStatus(status);
    return r;
  };
}

class GenTSModelsTest : public test::OneGenCaseTest {
 protected:
  void SetUp() override {
    OneGenCaseTest::SetUp();
    SetTSModelReader(TTSGenModelFamily::Machine, ReaderOf<TTestMachine>("M"));
    SetTSModelReader(TTSGenModelFamily::Exciter, ReaderOf<TTestExciter>("E"));
    SetTSModelReader(TTSGenModelFamily::Governor, ReaderOf<TTestGovernor>("G"));
    SetTSModelReader(TTSGenModelFamily::Stabilizer, ReaderOf<TTestStabilizer>("S"));
    SetTSModelReader(TTSGenModelFamily::Other, ReaderOf<TTestOther>("O"));
  }
  void TearDown() override {
    for (auto f : {TTSGenModelFamily::Machine, TTSGenModelFamily::Exciter,
                   TTSGenModelFamily::Governor, TTSGenModelFamily::Stabilizer,
                   TTSGenModelFamily::Other})
      SetTSModelReader(f, nullptr);
  }
  std::vector<std::uint8_t> Write(int version, bool expectOk = true) {
    TKyMemoryStream s;
    std::string error;
    EXPECT_EQ(gen_->WriteModelRecords(s, version, &error), expectOk) << error;
    return std::vector<std::uint8_t>(s.Memory(), s.Memory() + s.Size());
  }
};

TEST_F(GenTSModelsTest, RecordsGoToTheListOfTheirClass) {
  EXPECT_TRUE(gen_->AddModel(std::make_unique<TTestMachine>(1, "GENROU", 50)));
  EXPECT_TRUE(gen_->AddModel(std::make_unique<TTestExciter>(2, "SHARED")));
  EXPECT_TRUE(gen_->AddModel(std::make_unique<TTestStabilizer>(4, "SHARED")));
  EXPECT_TRUE(gen_->AddModel(std::make_unique<TTestOther>(5, "OTHER")));
  EXPECT_FALSE(gen_->AddModel(std::make_unique<TTestLoadModel>(6, "LOAD")));
  const TGenTSModelLists& lists = *gen_->GetTSModels();
  EXPECT_EQ(lists.Machines.GetCount(), 1);
  EXPECT_EQ(lists.Exciters.GetCount(), 1);
  EXPECT_EQ(lists.Stabilizers.GetCount(), 1);
  EXPECT_EQ(lists.Others.GetCount(), 1);
  // The exciter list is searched before the stabilizer list.
  EXPECT_EQ(gen_->FindModelByType("SHARED"), lists.Exciters.GetItem(0));
  // The same model type replaces the present record.
  EXPECT_TRUE(gen_->AddModel(std::make_unique<TTestExciter>(3, "SHARED")));
  EXPECT_EQ(lists.Exciters.GetCount(), 1);
  EXPECT_EQ(lists.Exciters.GetItem(0)->GetModelId(), 3);

  EXPECT_EQ(gen_->DeactivateAllModels(), 4);
  EXPECT_EQ(gen_->SGGetField(2659, 0, 0, 0), "GENROU");  // first inactive record
  std::string reason;
  EXPECT_EQ(gen_->CheckValidity(0, 2659, 0, reason), -1);
  EXPECT_EQ(reason, "Machine model is inactive");
  EXPECT_EQ(gen_->CheckValidity(0, 2725, 0, reason), -1);
  EXPECT_EQ(reason, "Other model is inactive");
  EXPECT_EQ(gen_->SGGetField(2725, 0, 0, 0), "OTHER");
  EXPECT_EQ(gen_->SGGetField(2725, 1, 0, 0), "");
  EXPECT_TRUE(gen_->SetActiveModel(lists.Machines.GetItem(0)));
  EXPECT_EQ(gen_->CheckValidity(0, 2659, 0, reason), 1);
  EXPECT_FALSE(gen_->SetActiveModel(lists.Others.GetItem(0)));

  gen_->RemoveModel(lists.Stabilizers.GetItem(0));
  EXPECT_EQ(lists.Stabilizers.GetCount(), 0);
}

TEST_F(GenTSModelsTest, EmptyBlockByVersion) {
  EXPECT_TRUE(Write(165).empty());
  EXPECT_EQ(Write(196), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(Write(197), (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
}

TEST_F(GenTSModelsTest, BlockReadsBackAndOldVersionsKeepTheOtherList) {
  gen_->AddModel(std::make_unique<TTestMachine>(1, "M1", 50));
  gen_->AddModel(std::make_unique<TTestGovernor>(3, "G3"));
  gen_->AddModel(std::make_unique<TTestOther>(7, "O7"));
  const std::vector<std::uint8_t> bytes = Write(230);
  // Counts 1, 0, 1, 0, the two records (10 bytes each), the other count and its record.
  ASSERT_EQ(bytes.size(), 4U + 20U + 1U + 10U);
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4)),
            (std::vector<std::uint8_t>{1, 0, 1, 0}));
  EXPECT_EQ(bytes[24], 1);

  TGen other("2", bus_, 1, 0, 2, -1, 1, 1, 0, 0.5F);
  TKyMemoryStream in;
  in.WriteExact(bytes.data(), bytes.size());
  in.SetPosition(0);
  std::string error;
  ASSERT_TRUE(other.ReadModelRecords(in, 230, ps_, &error)) << error;
  EXPECT_EQ(other.FindModelByType("M1")->GetModelId(), 1);
  EXPECT_EQ(other.FindModelByType("G3")->GetModelId(), 3);
  EXPECT_EQ(other.FindModelByType("O7")->GetModelId(), 7);

  // Version 196 has no other-model count: the other list stays as it is.
  const std::vector<std::uint8_t> old = Write(196);
  ASSERT_EQ(old.size(), 24U);
  TGen third("3", bus_, 1, 0, 2, -1, 1, 1, 0, 0.5F);
  third.AddModel(std::make_unique<TTestOther>(9, "KEEP"));
  TKyMemoryStream in196;
  in196.WriteExact(old.data(), old.size());
  in196.SetPosition(0);
  ASSERT_TRUE(third.ReadModelRecords(in196, 196, ps_, &error)) << error;
  EXPECT_NE(third.FindModelByType("KEEP"), nullptr);
  EXPECT_EQ(in196.Position(), in196.Size());
}

TEST_F(GenTSModelsTest, DamagedOrUnwritableBlocksChangeNothing) {
  // More records than a count byte holds: refused, nothing written.
  for (int i = 0; i < 256; ++i) {
    std::string name = std::to_string(i);
    name.insert(name.begin(), 'E');
    gen_->AddModel(std::make_unique<TTestExciter>(2, name));
  }
  TKyMemoryStream out;
  std::string error;
  EXPECT_FALSE(gen_->WriteModelRecords(out, 230, &error));
  EXPECT_EQ(out.Size(), 0);
  EXPECT_NE(error.find("255"), std::string::npos);

  // A block that ends inside a record leaves the lists as they were.
  TGen other("2", bus_, 1, 0, 2, -1, 1, 1, 0, 0.5F);
  other.AddModel(std::make_unique<TTestMachine>(1, "OLD"));
  const std::uint8_t truncated[] = {1, 0, 0, 0, 1, 1};
  TKyMemoryStream in;
  in.WriteExact(truncated, sizeof truncated);
  in.SetPosition(0);
  EXPECT_FALSE(other.ReadModelRecords(in, 230, ps_, &error));
  EXPECT_NE(other.FindModelByType("OLD"), nullptr);

  // A family without a reader cannot be read.
  SetTSModelReader(TTSGenModelFamily::Machine, nullptr);
  const std::uint8_t one[] = {1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  TKyMemoryStream in2;
  in2.WriteExact(one, sizeof one);
  in2.SetPosition(0);
  EXPECT_FALSE(other.ReadModelRecords(in2, 230, ps_, &error));
  EXPECT_NE(other.FindModelByType("OLD"), nullptr);
}

TEST_F(GenTSModelsTest, RescaleUsageAndFaultData) {
  gen_->SetMVABase(100);
  gen_->RescaleModelsToGenMVABase();  // no machine record: nothing happens
  auto* machine = new TTestMachine(1, "GENROU", 50);
  auto* exciter = new TTestExciter(2, "EXST1");
  gen_->AddModel(std::unique_ptr<TTSGenericObject>(machine));
  gen_->AddModel(std::unique_ptr<TTSGenericObject>(exciter));
  gen_->RescaleModelsToGenMVABase();
  EXPECT_EQ(machine->Scale, 2.0);
  EXPECT_EQ(exciter->Scale, 2.0);

  exciter->SetActive(false);
  TTSModelUsage usage(3);
  gen_->CollectModelUsage(usage, true, true, true, true, true);
  EXPECT_EQ(usage.ActiveCounts[1], 1);
  EXPECT_EQ(usage.InactiveCounts[2], 1);
  EXPECT_EQ(usage.ClassTable[2], "EXST1");

  gen_->SetFaultDataFromMachineModel(true);
  ASSERT_NE(gen_->GetFaultRecord(), nullptr);
  EXPECT_FALSE(gen_->GetFaultRecord()->NeutralGrounded);
  EXPECT_EQ(gen_->GetFaultRecord()->SeqX[0], 0.2);
  EXPECT_EQ(gen_->GetFaultRecord()->SeqX[2], 100000.0);
  EXPECT_FALSE(gen_->IsClassicalWithoutInertia());
}

}  // namespace gen_ts_models_test
}  // namespace ky
