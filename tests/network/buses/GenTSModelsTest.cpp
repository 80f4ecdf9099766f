/*
 * Checks how a generator files, writes, reads, rescales and reports its model records. Record
 * builds a record that a unique_ptr owns until AddModel takes it, and Write returns the
 * generator's block as bytes for a given version. Reading goes the other way through one
 * registered reader per family, which has to know a record's type to rebuild it. Those readers are
 * registered outside the fixture, so it installs its own before a test and puts the earlier ones
 * back afterwards.
 */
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
#include "network/TestModelRecords.h"

namespace ky {
namespace gen_ts_models_test {

using test::TestModel;
using test::TestModelClass;

// The template argument, not the type text or the id, decides which list a record joins. That lets
// an exciter and a stabilizer share one type name.
const TTSModelClass& Machine(const std::string& type, int id) {
  return TestModelClass<TTSGenericMachineModel>(type, id);
}
const TTSModelClass& Exciter(const std::string& type, int id) { return TestModelClass<TTSGenericExciter>(type, id); }
const TTSModelClass& Governor(const std::string& type, int id) { return TestModelClass<TTSGenericGovernor>(type, id); }
const TTSModelClass& Stabilizer(const std::string& type, int id) {
  return TestModelClass<TTSGenericStabilizer>(type, id);
}
const TTSModelClass& Other(const std::string& type, int id) { return TestModelClass<TTSGenericGenOtherModel>(type, id); }

// A family's position here is also its slot in saved_, so this array, saved_ and the loops' limit
// of 5 must change together.
constexpr TTSGenModelFamily kFamilies[] = {TTSGenModelFamily::Machine, TTSGenModelFamily::Exciter,
                                           TTSGenModelFamily::Governor, TTSGenModelFamily::Stabilizer,
                                           TTSGenModelFamily::Other};

class GenTSModelsTest : public test::OneGenCaseTest {
 protected:
  void SetUp() override {
    OneGenCaseTest::SetUp();
    // The present readers must be saved before the calls below replace them, or TearDown would
    // reinstall the test readers.
    for (std::size_t k = 0; k < 5; ++k) saved_[k] = GetTSModelReader(kFamilies[k]);
    SetTSModelReader(TTSGenModelFamily::Machine, test::TestModelReader({&Machine("M1", 1), &Machine("OLD", 11)}));
    SetTSModelReader(TTSGenModelFamily::Exciter, test::TestModelReader({&Exciter("SHARED", 2)}));
    SetTSModelReader(TTSGenModelFamily::Governor, test::TestModelReader({&Governor("G3", 3)}));
    SetTSModelReader(TTSGenModelFamily::Stabilizer, test::TestModelReader({&Stabilizer("SHARED", 4)}));
    SetTSModelReader(TTSGenModelFamily::Other, test::TestModelReader({&Other("O7", 7), &Other("KEEP", 9)}));
  }
  void TearDown() override {
    for (std::size_t k = 0; k < 5; ++k) SetTSModelReader(kFamilies[k], saved_[k]);
  }
  // A record is created for a particular generator, so one meant for another unit needs that unit
  // passed in; otherwise it is made for gen_.
  std::unique_ptr<TTSGenericObject> Record(const TTSModelClass& cls, TGen* gen = nullptr) {
    return cls.Create(&ps_, true, gen ? gen : gen_);
  }
  // This uses EXPECT because ASSERT cannot be used in a function that returns a value. The bytes
  // are copied out since the stream ends with the call.
  std::vector<std::uint8_t> Write(int version, bool expectOk = true) {
    TKyMemoryStream s;
    std::string error;
    EXPECT_EQ(gen_->WriteModelRecords(s, version, &error), expectOk) << error;
    return std::vector<std::uint8_t>(s.Memory(), s.Memory() + s.Size());
  }
  TTSModelReader saved_[5];
};

TEST_F(GenTSModelsTest, RecordsGoToTheListOfTheirClass) {
  // GENROU is unknown to the readers installed in SetUp: adding a record does not need a reader,
  // only reading a block does.
  EXPECT_TRUE(gen_->AddModel(Record(Machine("GENROU", 15))));
  EXPECT_TRUE(gen_->AddModel(Record(Exciter("SHARED", 2))));
  EXPECT_TRUE(gen_->AddModel(Record(Stabilizer("SHARED", 4))));
  EXPECT_TRUE(gen_->AddModel(Record(Other("OTHER", 5))));
  // A load model belongs to none of the generator's lists, so it is refused and the counts below
  // stay at one.
  EXPECT_FALSE(gen_->AddModel(TestModel<TTSGenericLoadCharacteristicModel>("LOAD", 6, &ps_, gen_)));
  const TGenTSModelLists& lists = *gen_->GetTSModels();
  EXPECT_EQ(lists.Machines.GetCount(), 1);
  EXPECT_EQ(lists.Exciters.GetCount(), 1);
  EXPECT_EQ(lists.Stabilizers.GetCount(), 1);
  EXPECT_EQ(lists.Others.GetCount(), 1);
  // The exciter list is searched before the stabilizer list.
  EXPECT_EQ(gen_->FindModelByType("SHARED"), lists.Exciters.GetItem(0));
  // The same model type replaces the present record.
  std::unique_ptr<TTSGenericObject> replacement = Record(Exciter("SHARED", 2));
  // The move empties replacement, so its address is kept to prove that the new record took the old
  // one's place and was not simply dropped.
  const TTSGenericObject* replacing = replacement.get();
  EXPECT_TRUE(gen_->AddModel(std::move(replacement)));
  EXPECT_EQ(lists.Exciters.GetCount(), 1);
  EXPECT_EQ(lists.Exciters.GetItem(0), replacing);

  // One machine, one exciter, one stabilizer and one other record make four.
  EXPECT_EQ(gen_->DeactivateAllModels(), 4);
  EXPECT_EQ(gen_->SGGetField(2659, 0, 0, 0), "GENROU");  // first inactive record
  std::string reason;
  EXPECT_EQ(gen_->CheckValidity(0, 2659, 0, reason), -1);
  EXPECT_EQ(reason, "Machine model is inactive");
  EXPECT_EQ(gen_->CheckValidity(0, 2725, 0, reason), -1);
  EXPECT_EQ(reason, "Other model is inactive");
  EXPECT_EQ(gen_->SGGetField(2725, 0, 0, 0), "OTHER");
  // The second argument selects the record. Index 1 is past the single other record and gives an
  // empty text instead of failing.
  EXPECT_EQ(gen_->SGGetField(2725, 1, 0, 0), "");
  EXPECT_TRUE(gen_->SetActiveModel(lists.Machines.GetItem(0)));
  EXPECT_EQ(gen_->CheckValidity(0, 2659, 0, reason), 1);
  // A machine record can be made the active one this way, but a record of the other list is turned
  // down.
  EXPECT_FALSE(gen_->SetActiveModel(lists.Others.GetItem(0)));

  gen_->RemoveModel(lists.Stabilizers.GetItem(0));
  EXPECT_EQ(lists.Stabilizers.GetCount(), 0);
}

TEST_F(GenTSModelsTest, EmptyBlockByVersion) {
  // The layout depends on the version: 165 writes nothing, 196 writes four one-byte counts, and
  // 197 adds a fifth for the other models.
  EXPECT_TRUE(Write(165).empty());
  EXPECT_EQ(Write(196), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(Write(197), (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
}

TEST_F(GenTSModelsTest, BlockReadsBackAndOldVersionsKeepTheOtherList) {
  gen_->AddModel(Record(Machine("M1", 1)));
  gen_->AddModel(Record(Governor("G3", 3)));
  gen_->AddModel(Record(Other("O7", 7)));
  const std::vector<std::uint8_t> bytes = Write(230);
  // Counts 1, 0, 1, 0, the two records, the other count and its record.
  TKyMemoryStream machine;
  ASSERT_TRUE(gen_->GetTSModels()->Machines.GetItem(0)->WriteModelRecord(machine, 230));
  // One record's size stands for all three in the sum below, so the three test records must keep
  // equal lengths if they are changed.
  const auto record = static_cast<std::size_t>(machine.Size());
  ASSERT_EQ(bytes.size(), 4U + 3 * record + 1U);
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4)),
            (std::vector<std::uint8_t>{1, 0, 1, 0}));
  // The other count does not sit beside the first four. It follows the machine and governor
  // records, at offset 4 plus two records.
  EXPECT_EQ(bytes[4 + 2 * record], 1);

  TGen other("2", bus_, 1, 0, 2, -1, 1, 1, 0, 0.5F);
  TKyMemoryStream in;
  in.WriteExact(bytes.data(), bytes.size());
  // Writing leaves the position at the end, so the stream is rewound before it is read.
  in.SetPosition(0);
  std::string error;
  ASSERT_TRUE(other.ReadModelRecords(in, 230, ps_, &error)) << error;
  EXPECT_EQ(other.FindModelByType("M1")->KyModelID(), 1);
  EXPECT_EQ(other.FindModelByType("G3")->KyModelID(), 3);
  EXPECT_EQ(other.FindModelByType("O7")->KyModelID(), 7);

  // Version 196 has no other-model count: the other list stays as it is.
  const std::vector<std::uint8_t> old = Write(196);
  TKyMemoryStream oldMachine;
  // The record is measured again at version 196, so the sum does not assume that its size is the
  // same in both versions.
  ASSERT_TRUE(gen_->GetTSModels()->Machines.GetItem(0)->WriteModelRecord(oldMachine, 196));
  // The O7 record is left out without an error, leaving four counts and two records.
  ASSERT_EQ(old.size(), 4U + 2 * static_cast<std::size_t>(oldMachine.Size()));
  TGen third("3", bus_, 1, 0, 2, -1, 1, 1, 0, 0.5F);
  third.AddModel(Record(Other("KEEP", 9), &third));
  TKyMemoryStream in196;
  in196.WriteExact(old.data(), old.size());
  in196.SetPosition(0);
  ASSERT_TRUE(third.ReadModelRecords(in196, 196, ps_, &error)) << error;
  EXPECT_NE(third.FindModelByType("KEEP"), nullptr);
  // The block is used up exactly, so the reader did not look for a fifth count.
  EXPECT_EQ(in196.Position(), in196.Size());
}

TEST_F(GenTSModelsTest, DamagedOrUnwritableBlocksChangeNothing) {
  // More records than a count byte holds: refused, nothing written.
  for (int i = 0; i < 256; ++i) gen_->AddModel(Record(Exciter("E" + std::to_string(i), 2)));
  TKyMemoryStream out;
  std::string error;
  // The 256 exciters have different type names, E0 to E255, because an equal type would replace
  // the record before it. That is one more than a byte can count.
  EXPECT_FALSE(gen_->WriteModelRecords(out, 230, &error));
  // The counts have to be checked before the first byte goes out, or the stream would keep half a
  // block.
  EXPECT_EQ(out.Size(), 0);
  EXPECT_NE(error.find("255"), std::string::npos);

  // A block that ends inside a record leaves the lists as they were.
  TGen other("2", bus_, 1, 0, 2, -1, 1, 1, 0, 0.5F);
  other.AddModel(Record(Machine("OLD", 11), &other));
  // The counts announce one machine, so reading gets as far as a record before the bytes run out.
  // Emptying the lists before the whole block had been read would lose OLD.
  const std::uint8_t truncated[] = {1, 0, 0, 0, 1, 0, 30, 0};
  TKyMemoryStream in;
  in.WriteExact(truncated, sizeof truncated);
  in.SetPosition(0);
  EXPECT_FALSE(other.ReadModelRecords(in, 230, ps_, &error));
  EXPECT_NE(other.FindModelByType("OLD"), nullptr);

  // A family without a reader cannot be read.
  SetTSModelReader(TTSGenModelFamily::Machine, nullptr);
  TKyMemoryStream one;
  // Stored with the low byte first, the 32-bit value 1 is the four counts 1, 0, 0, 0: one machine
  // and nothing else.
  one.WriteValue(std::uint32_t{1});
  ASSERT_TRUE(Record(Machine("M1", 1))->WriteModelRecord(one, 230));
  one.SetPosition(0);
  // This block is complete and M1 was known to the reader just removed, so the missing reader is
  // what stops it.
  EXPECT_FALSE(other.ReadModelRecords(one, 230, ps_, &error));
  EXPECT_NE(other.FindModelByType("OLD"), nullptr);
}

TEST_F(GenTSModelsTest, RescaleUsageAndFaultData) {
  gen_->SetMVABase(100);
  gen_->RescaleModelsToGenMVABase();  // no machine record: nothing happens
  // Create returns the general record type, but Values() needs the concrete class. The raw pointer
  // is taken before the move and stays usable because the generator then owns the record.
  std::unique_ptr<TTSGenericObject> made = TGENSALMachineModel::StaticClass().Create(&ps_, true, gen_);
  auto* machine = static_cast<TGENSALMachineModel*>(made.get());
  gen_->AddModel(std::move(made));
  gen_->AddModel(Record(Exciter("EXCITER2", 2)));
  // Without a card base there is nothing to rescale by.
  gen_->RescaleModelsToGenMVABase();
  EXPECT_FLOAT_EQ(machine->Values().Xdpp, 0.18F);
  // A machine read on a 50 MVA card: its subtransient reactance doubles on 100 MVA.
  machine->SetCardMVABase(50);
  gen_->RescaleModelsToGenMVABase();
  EXPECT_FLOAT_EQ(machine->Values().Xdpp, 0.36F);

  gen_->GetTSModels()->Exciters.GetItem(0)->SetActive(false);
  // The tables are indexed by model id, so three slots are just enough for the exciter's id 2.
  TTSModelUsage usage(3);
  gen_->CollectModelUsage(usage, true, true, true, true, true);
  EXPECT_EQ(usage.InactiveCounts[2], 1);
  EXPECT_EQ(usage.ClassTable[2], "EXCITER2");
  TTSModelUsage wide(1100);
  gen_->CollectModelUsage(wide, true, false, false, false, false);
  // The machine is counted in slot 1010. The three-slot table above has no place for it, so that
  // call has to pass it over.
  EXPECT_EQ(wide.ActiveCounts[1010], 1);

  gen_->SetFaultDataFromMachineModel(true);
  ASSERT_NE(gen_->GetFaultRecord(), nullptr);
  EXPECT_FALSE(gen_->GetFaultRecord()->NeutralGrounded);
  // The fault data takes the reactance as it stands after the rescaling above, 0.18 * 100 / 50 =
  // 0.36, so the order of these steps matters.
  EXPECT_FLOAT_EQ(static_cast<float>(gen_->GetFaultRecord()->SeqX[0]), 0.36F);
  EXPECT_EQ(gen_->GetFaultRecord()->SeqX[2], 100000.0);
  EXPECT_FALSE(gen_->IsClassicalWithoutInertia());
}

}  // namespace gen_ts_models_test
}  // namespace ky
