// The transient-stability options: their defaults, their tagged records and the section of
// the native case file with the generators' model records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "options/SolutionOptions.h"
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
// and 7006 four bytes) and its factory value, then tag 0. Time records are given in seconds,
// the text of 6000 by its length.
TEST(TSOptionsTest, DefaultBlockMatchesTheGoldenTagList) {
  TOPFSystem ps("Options");
  // Written but not kept by the options: the system frequency (60 Hz), the MVA base and the
  // two load-voltage thresholds of the power flow, all at their factory values.
  const double frequency = 60.0;
  const double sLoad = 0.7F;
  const double iLoad = 0.5F;
  struct TTag {
    std::uint16_t Tag;
    double Value;
  };
  const std::vector<TTag> golden = {
      {5000, 0},     {5001, 0},      {9000, 0},     {9001, 10},    {9002, 0},   {3000, 20000}, {1000, frequency},
      {1001, 100},   {8000, 1},      {5002, 0},     {7000, 0},     {1002, 0},   {4000, 0},     {4001, 0},
      {5003, 0},     {7001, 1080},   {3001, 0},     {6000, 0},     {4002, 0},   {7002, 1e8},   {7003, 20},
      {5004, 0},     {5005, 0},      {3002, 10},    {4003, 1},     {3003, 1},   {9003, 0},     {4004, 1},
      {4005, 1},     {5006, 0},      {5007, 0},     {4006, 0},     {4007, 0},   {4008, 0},     {5008, 0},
      {7004, 0.1},   {4009, 0},      {5009, 0},     {5010, 0},     {1003, sLoad}, {1004, iLoad}, {7005, 0.001F},
      {7006, 20},    {3004, 25},     {3005, 3},     {5011, 0},     {4010, 0},   {4011, 0},     {1005, 0.04F},
      {4012, 0},     {4013, 0},      {1006, 1},     {5012, 0},     {9004, 0},   {5013, 0},     {5014, 0},
      {4014, 1},     {4015, 0},      {1007, 5},     {1008, 0.5},   {4017, 0}};
  ASSERT_EQ(golden.size(), 61U);
  TKyMemoryStream s;
  ASSERT_TRUE(ps.TSSolution().WriteOptionRecords(s));
  const Bytes bytes = Contents(s);
  std::vector<TTag> tags;
  std::size_t at = 0;
  auto take = [&](auto value) {
    if (at + sizeof(value) <= bytes.size()) std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
  };
  while (at + 2 <= bytes.size()) {
    const std::uint16_t tag = take(std::uint16_t{});
    at += 2;
    if (tag == 0) break;
    double value = 0;
    std::size_t width = Width(tag);
    if (tag == 7005 || tag == 7006 || tag / 1000 == 1) {
      value = take(float{});
    } else if (tag / 1000 == 3) {
      value = take(std::int32_t{});
    } else if (tag / 1000 == 4 || tag / 1000 == 5) {
      value = take(std::uint8_t{});
    } else if (tag / 1000 == 7) {
      value = take(double{});
    } else if (tag / 1000 == 8) {
      value = take(std::uint16_t{});
    } else if (tag / 1000 == 9) {
      const std::int32_t micro = take(std::int32_t{});
      at += 4;
      const std::int32_t minutes = take(std::int32_t{});
      at -= 4;
      value = minutes * 60.0 + micro / 1e6;
    } else if (tag / 1000 == 6) {
      value = take(std::uint16_t{});
      width = 2U + static_cast<std::size_t>(value);
    }
    tags.push_back({tag, value});
    at += width;
  }
  ASSERT_EQ(tags.size(), golden.size());
  for (std::size_t i = 0; i < golden.size(); ++i) {
    EXPECT_EQ(tags[i].Tag, golden[i].Tag) << i;
    EXPECT_DOUBLE_EQ(tags[i].Value, golden[i].Value) << golden[i].Tag;
  }
  EXPECT_EQ(at, bytes.size());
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

// The speed switches are one field at two locations, named in scripts as TSOIgnoreSpeedInSwing
// and TSOIgnoreSpeedInSwing:1; the stator's is written (tag 4018) only when it is set and
// reads back.
TEST(TSOptionsTest, TheSpeedSwitchesAreOneFieldAtTwoLocations) {
  TOPFSystem ps("Options");
  TTSSolution& solution = ps.TSSolution();
  const TKyObjectClass& cls = TTSSolution::StaticClass();
  for (const auto& [name, location] : std::vector<std::pair<const char*, int>>{{"TSOIgnoreSpeedInSwing", 0},
                                                                              {"TSOIgnoreSpeedInSwing:1", 1}}) {
    const TKyParsedFieldVariable v = TKyObject::ParseFieldVariable(cls, name);
    ASSERT_TRUE(v.Ok) << name;
    EXPECT_EQ(v.FieldType, tsofield::IgnoreSpeedInSwing);
    EXPECT_EQ(v.Location, location);
  }

  ASSERT_TRUE(solution.PutData(tsofield::IgnoreSpeedInSwing, "YES", 1));
  EXPECT_TRUE(solution.Options().IgnoreStatorSpeedVoltage);
  EXPECT_FALSE(solution.Options().IgnoreSpeedEffects);
  EXPECT_EQ(solution.SGGetField(tsofield::IgnoreSpeedInSwing, 1, 0, 0), "YES");
  EXPECT_EQ(solution.SGGetField(tsofield::IgnoreSpeedInSwing, 0, 0, 0), "NO ");
  ASSERT_TRUE(solution.PutData(tsofield::IgnoreSpeedInSwing, "YES"));
  EXPECT_TRUE(solution.Options().IgnoreSpeedEffects);
  // A third location is no switch.
  solution.PutData(tsofield::IgnoreSpeedInSwing, "NO", 2);
  EXPECT_TRUE(solution.Options().IgnoreSpeedEffects);
  EXPECT_TRUE(solution.Options().IgnoreStatorSpeedVoltage);

  TKyMemoryStream s;
  ASSERT_TRUE(solution.WriteOptionRecords(s));
  const Bytes bytes = Contents(s);
  // The last record before tag 0: 4018 with 1.
  ASSERT_GE(bytes.size(), 5U);
  const Bytes tail(bytes.end() - 5, bytes.end());
  EXPECT_EQ(tail, (Bytes{4018 & 0xFF, 4018 >> 8, 1, 0, 0}));
  s.SetPosition(0);
  TTSOptionValues values;
  std::string error;
  ASSERT_TRUE(TTSSolution::ReadOptionRecords(s, values, error)) << error;
  EXPECT_TRUE(values.IgnoreStatorSpeedVoltage);
  EXPECT_TRUE(values.IgnoreSpeedEffects);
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

// The section's tagged blocks that this program does not keep yet are never written, at any
// version (213 carries no load selections, nor does 214); a file holding one is refused
// naming the block, and so is a snapshot block cut short.
TEST(TSOptionsTest, EmptyBlocksAreNotWrittenAndBlocksNotKeptAreRefusedByName) {
  TTwoGenCase source;
  for (const int version : {213, 214}) {
    const Bytes bytes = Section(source.Ps, version);
    ASSERT_GE(bytes.size(), 2U);
    EXPECT_EQ(bytes[bytes.size() - 2] | (bytes[bytes.size() - 1] << 8), 0) << version;
  }
  struct TCase {
    std::uint16_t Tag;
    const char* Name;  // null: a block this program reads
  };
  const Bytes bytes = Section(source.Ps, 230);
  for (const TCase& c : {TCase{1200, nullptr}, TCase{1204, nullptr}, TCase{1222, nullptr},
                         TCase{2005, "snapshot is damaged"}, TCase{2010, "plot list"}}) {
    Bytes damaged(bytes.begin(), bytes.end() - 2);
    damaged.push_back(static_cast<std::uint8_t>(c.Tag & 0xFF));
    damaged.push_back(static_cast<std::uint8_t>(c.Tag >> 8));
    // An empty selection block (count, two bytes) and the end tag.
    for (int i = 0; i < 8; ++i) damaged.push_back(0);
    TTwoGenCase target;
    target.Ps.TSSolution().Options().MaxItr = 31;
    TKyMemoryStream in(damaged);
    std::string error;
    if (c.Name == nullptr) {
      EXPECT_TRUE(target.Ps.TSSolution().ReadTSOptions(in, 230, error)) << c.Tag << ": " << error;
      continue;
    }
    EXPECT_FALSE(target.Ps.TSSolution().ReadTSOptions(in, 230, error)) << c.Tag;
    EXPECT_NE(error.find(c.Name), std::string::npos) << error;
    EXPECT_EQ(target.Ps.TSSolution().Options().MaxItr, 31);
  }
}

}  // namespace ts_options_test
}  // namespace ky
