// The transient-stability options: their defaults, their tagged records and the section of
// the native case file with the generators' model records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/OptionTagWidth.h"
#include "stability/records/MachineModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace ts_options_test {

using Bytes = std::vector<std::uint8_t>;

Bytes Contents(const TKyMemoryStream& s) { return Bytes(s.Memory(), s.Memory() + s.Size()); }

std::size_t Width(std::uint16_t tag) { return test::OptionTagWidth(tag); }

TEST(TSOptionsTest, FreshOptionsHoldTheFactoryDefaults) {
  TOPFSystem ps("Options");
  const TTSSolution& solution = ps.TSSolution();
  EXPECT_DOUBLE_EQ(solution.EndTimeSeconds(), 10.0);
  EXPECT_DOUBLE_EQ(solution.StartTimeSeconds(), 0.0);
  EXPECT_DOUBLE_EQ(solution.TimeStepSeconds(), 0.02);
  EXPECT_EQ(solution.Options().MaxItr, 25);
  EXPECT_EQ(solution.Options().ConvergenceTol, 0.001F);
  EXPECT_EQ(solution.Options().MaxAngleDifference, 1080.0);
}

// The default block: 61 tags in their fixed order, each with the width of its range (7005
// and 7006 four bytes), then tag 0.
TEST(TSOptionsTest, DefaultBlockMatchesTheGoldenTagList) {
  const std::vector<std::uint16_t> golden = {
      5000, 5001, 9000, 9001, 9002, 3000, 1000, 1001, 8000, 5002, 7000, 1002, 4000, 4001, 5003, 7001,
      3001, 6000, 4002, 7002, 7003, 5004, 5005, 3002, 4003, 3003, 9003, 4004, 4005, 5006, 5007, 4006,
      4007, 4008, 5008, 7004, 4009, 5009, 5010, 1003, 1004, 7005, 7006, 3004, 3005, 5011, 4010, 4011,
      1005, 4012, 4013, 1006, 5012, 9004, 5013, 5014, 4014, 4015, 1007, 1008, 4017};
  ASSERT_EQ(golden.size(), 61U);
  TOPFSystem ps("Options");
  TKyMemoryStream s;
  ASSERT_TRUE(ps.TSSolution().WriteOptionRecords(s));
  const Bytes bytes = Contents(s);
  std::vector<std::uint16_t> tags;
  std::size_t at = 0;
  float tolerance = 0;
  while (at + 2 <= bytes.size()) {
    std::uint16_t tag = 0;
    std::memcpy(&tag, bytes.data() + at, 2);
    at += 2;
    if (tag == 0) break;
    tags.push_back(tag);
    std::size_t width = Width(tag);
    if (tag / 1000 == 6) {
      std::uint16_t length = 0;
      std::memcpy(&length, bytes.data() + at, 2);
      width = 2U + length;
    }
    if (tag == 7005) std::memcpy(&tolerance, bytes.data() + at, 4);
    at += width;
  }
  EXPECT_EQ(tags, golden);
  EXPECT_EQ(at, bytes.size());
  EXPECT_EQ(tolerance, 0.001F);
}

// Unknown tags are skipped by the width of their range; the tags after them are read.
TEST(TSOptionsTest, UnknownTagsAreSkippedByTheirWidth) {
  TOPFSystem ps("Options");
  ps.TSSolution().Options().MaxItr = 40;
  TKyMemoryStream s;
  s.WriteValue(std::uint16_t{1500});
  s.WriteValue(1.5F);
  s.WriteValue(std::uint16_t{5600});
  s.WriteValue(std::uint8_t{7});
  ASSERT_TRUE(ps.TSSolution().WriteOptionRecords(s));
  s.SetPosition(0);
  TTSOptionValues values;
  std::string error;
  ASSERT_TRUE(TTSSolution::ReadOptionRecords(s, values, error)) << error;
  EXPECT_EQ(values.MaxItr, 40);
  EXPECT_EQ(s.Position(), s.Size());
}

TEST(TSOptionsTest, BusIdFormatFromText) {
  struct TCase {
    const char* Text;
    int Format;
  };
  for (const TCase& c : {TCase{"NUMBER_KV", 5}, TCase{"KV", 2}, TCase{"number_kv", 2},
                         TCase{"NAME_KV", 4}, TCase{"NAME_NUM_KV", 6}, TCase{"NUM_NAME_KV", 7},
                         TCase{"NAME", 0}, TCase{"NUM", 1}})
    EXPECT_EQ(BusIDFormatFromText(c.Text), c.Format) << c.Text;
}

// With cycles for the time step, the entry "0.5" stores 500 (thousandths of a cycle) and
// reads 0.5; the option switched back reads the same number as 0.0005 seconds.
TEST(TSOptionsTest, CyclesTimeStepEntry) {
  TOPFSystem ps("Options");
  TTSSolution& solution = ps.TSSolution();
  solution.Options().UseCyclesForTimeStep = true;
  ASSERT_TRUE(solution.PutData(tsofield::TimeStep, "0.5"));
  EXPECT_EQ(solution.Options().TimeStep, 500);
  EXPECT_DOUBLE_EQ(solution.TimeStepInUnit(), 0.5);
  solution.Options().UseCyclesForTimeStep = false;
  EXPECT_EQ(solution.Options().TimeStep, 500);
  EXPECT_DOUBLE_EQ(solution.TimeStepInUnit(), 0.0005);
}

// A case of two generators, the first with a machine record that is not all defaults.
struct TTwoGenCase {
  TOPFSystem Ps{"Section"};
  TGen* First;
  TGen* Second;
  TTwoGenCase() {
    RegisterStabilityRecords();
    First = test::AddTestGen(Ps, test::AddTestBus(Ps, 1), "1", 0.5F);
    Second = test::AddTestGen(Ps, test::AddTestBus(Ps, 2), "1", 0.5F);
  }
  void AddMachine() {
    std::unique_ptr<TTSGenericObject> record = TGENROUMachineModel::StaticClass().Create(&Ps, true, First);
    static_cast<TGENROUMachineModel&>(*record).Values().H = 4.25F;
    First->AddModel(std::move(record));
    Ps.TSSolution().Options().MaxItr = 40;
  }
};

Bytes Section(const TPowerSystem& ps, int version) {
  TKyMemoryStream s;
  std::string error;
  EXPECT_TRUE(ps.TSSolution().WriteTSOptions(s, version, error)) << error;
  return Contents(s);
}

TEST(TSOptionsTest, SectionReopensEqualAtEveryVersion) {
  TTwoGenCase source;
  source.AddMachine();
  for (const int version : {165, 166, 196, 197, 229, 230}) {
    SCOPED_TRACE(version);
    const Bytes bytes = Section(source.Ps, version);
    TTwoGenCase target;
    TKyMemoryStream in(bytes);
    std::string error;
    ASSERT_TRUE(target.Ps.TSSolution().ReadTSOptions(in, version, error)) << error;
    EXPECT_EQ(in.Position(), in.Size());
    EXPECT_EQ(target.Ps.TSSolution().Options().MaxItr, 40);
    const TTSGenericObject* machine = target.First->FindModelByType("GENROU");
    if (version >= 166) {
      ASSERT_NE(machine, nullptr);
      EXPECT_EQ(static_cast<const TGENROUMachineModel*>(machine)->Values().H, 4.25F);
    } else {
      EXPECT_EQ(machine, nullptr);
    }
    EXPECT_EQ(Section(target.Ps, version), bytes);
  }
}

// A section cut at any byte, or one holding a block this program does not keep, is refused
// and the case keeps its options and records.
TEST(TSOptionsTest, DamagedSectionsChangeNothing) {
  TTwoGenCase source;
  source.AddMachine();
  const Bytes bytes = Section(source.Ps, 230);
  TTwoGenCase target;
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    TKyMemoryStream in(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    std::string error;
    EXPECT_FALSE(target.Ps.TSSolution().ReadTSOptions(in, 230, error)) << cut;
    EXPECT_FALSE(error.empty()) << cut;
  }
  Bytes withEvents(bytes.begin(), bytes.end() - 2);
  for (const std::uint8_t b : {0xE8, 0x03, 0x00, 0x00}) withEvents.push_back(b);  // tag 1000
  TKyMemoryStream in(withEvents);
  std::string error;
  EXPECT_FALSE(target.Ps.TSSolution().ReadTSOptions(in, 230, error));
  EXPECT_NE(error.find("events"), std::string::npos) << error;
  EXPECT_EQ(target.Ps.TSSolution().Options().MaxItr, 25);
  EXPECT_EQ(target.First->FindModelByType("GENROU"), nullptr);
}

}  // namespace ts_options_test
}  // namespace ky
