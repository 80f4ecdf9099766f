// FACTS devices: the native record by version, the fields with their rules and captions,
// and the set-up of the shunt part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/RecordBytes.h"
#include "network/buses/Gen.h"
#include "network/facts/FactsDevice.h"
#include "network/groups/GroupCase.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace facts_device_test {

using testing_records::BytesOf;
using testing_records::EmptyLabels;
using testing_records::StreamOf;
using testing_records::TRecordBytes;

constexpr std::uint16_t kBusNum = 1;
constexpr std::uint16_t kLineCircuit = 118;
constexpr std::uint16_t kFACTSMode = 821;
constexpr std::uint16_t kFACTSTermPQ = 822;
constexpr std::uint16_t kFACTSvt = 826;
constexpr std::uint16_t kFACTSNum = 830;
constexpr std::uint16_t kFACTSName = 2769;
constexpr std::uint16_t kFACTSRemoteBus = 2770;

// Device 3 from bus 1 to bus 2 in mode 1 with distinct values.
TFactsDeviceData FixtureData() {
  TFactsDeviceData d;
  d.Number = 3;
  d.SendingBus = 1;
  d.TerminalBus = 2;
  d.Mode = 1;
  d.TerminalMW = 50;
  d.TerminalMvar = 10;
  d.VoltageSetpoint = 1.02F;
  d.ShuntCurrentMax = 1.5F;
  d.TransferMWMax = 200;
  d.TerminalVoltageMin = 0.9F;
  d.TerminalVoltageMax = 1.1F;
  d.SeriesVoltageMax = 0.2F;
  d.SeriesCurrentMax = 2;
  d.SeriesReactance = 0.05F;
  d.Owner = 7;
  d.Constant1 = 0.5F;
  d.Constant2 = 0.25F;
  d.ReferenceCode = 1;
  return d;
}

std::vector<std::uint8_t> DeviceRecord(int v) {
  TRecordBytes b;
  b.I32(3);
  if (v >= 205) b.I32(0);
  b.I32(1).I32(2).Id("1", 1).I32(1).U8(1);
  b.F32(50).F32(10).F32(1.02F).F32(1.5F).F32(0.9F).F32(1.1F).F32(0.2F).F32(2).F32(0.05F);
  b.I32(7).F32(0.5F).F32(0.25F).F32(200).U8(1);
  if (v >= 118) b.F32(100);
  if (v >= 123) b.U8(0);
  b.Append(EmptyLabels(v));
  return b.Bytes();
}

class FactsDeviceTest : public test::GroupCaseTest {
 protected:
  TFactsDevice* Read(const std::vector<std::uint8_t>& bytes, int v, std::string* error = nullptr) {
    TKyMemoryStream stream = StreamOf(bytes);
    std::string text;
    TFactsDevice* device = TFactsDevice::ReadIntoCase(stream, v, ps_, &text);
    if (error) *error = text;
    return device;
  }
  TFactsDevice* Fixture() {
    return ps_.AddFactsDevice(std::make_unique<TFactsDevice>(&ps_, FixtureData()));
  }
};

TEST_F(FactsDeviceTest, TheRecordByVersionLosesNameMasterNameAndRemoteBus) {
  TFactsDevice* device = Fixture();
  EXPECT_EQ(device->GetName(), "FACTS3");
  EXPECT_EQ(device->GetSendingBus(), Bus(1));
  device->SetMasterName("Master");
  ASSERT_TRUE(device->PutData(kFACTSRemoteBus, "12"));
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  TKyMemoryStream out;
  std::string error;
  ASSERT_TRUE(device->SaveToStream(out, 230, &error)) << error;
  SetKyLogSink(previous);
  EXPECT_EQ(BytesOf(out), DeviceRecord(230));
  // The record says nothing of what it lost: the case's save counts the devices in one line.
  EXPECT_TRUE(log.lines.empty());

  Shunt(1, "1", 0.2F);
  for (int v : {117, 122, 204, 230}) {
    SCOPED_TRACE(v);
    TFactsDevice* back = Read(DeviceRecord(v), v, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->GetName(), "");
    EXPECT_EQ(back->GetMasterName(), "");
    EXPECT_EQ(back->Data().RemoteBus, 0);
    EXPECT_EQ(back->GetTerminalBus(), Bus(2));
    EXPECT_EQ(back->GetShuntPart(), ps_.GetSwitchedShuntByBusAndID(1, ""));
    EXPECT_EQ(back->GetRemotePercent(), v >= 118 ? 100.0F : 0.0F);
    EXPECT_EQ(back->Data().Owner, 7);
    TKyMemoryStream again;
    ASSERT_TRUE(back->SaveToStream(again, v, nullptr));
    EXPECT_EQ(BytesOf(again), DeviceRecord(v));
  }
  EXPECT_EQ(ps_.FactsDevices().size(), 5u);
}

TEST_F(FactsDeviceTest, FromTheNamesVersionTheRecordKeepsNamesRemoteBusAndMemo) {
  TFactsDevice* device = Fixture();
  device->SetMasterName("Master");
  ASSERT_TRUE(device->PutData(kFACTSRemoteBus, "12"));
  device->SetMemo("series part rebuilt");
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  TKyMemoryStream out;
  std::string error;
  ASSERT_TRUE(device->SaveToStream(out, KyFactsVersionNames, &error)) << error;
  SetKyLogSink(previous);
  EXPECT_EQ(log.Count("FACTS device 3"), 0);
  const std::vector<std::uint8_t> whole = BytesOf(out);

  TFactsDevice* back = Read(whole, KyFactsVersionNames, &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->GetName(), "FACTS3");
  EXPECT_EQ(back->GetMasterName(), "Master");
  EXPECT_EQ(back->Data().RemoteBus, 12);
  EXPECT_EQ(back->GetMemo(), "series part rebuilt");
  TKyMemoryStream again;
  ASSERT_TRUE(back->SaveToStream(again, KyFactsVersionNames, nullptr));
  EXPECT_EQ(BytesOf(again), whole);
  // A record cut anywhere in the new part is refused.
  const std::size_t oldPart = DeviceRecord(230).size() - EmptyLabels(230).size();
  for (std::size_t cut = oldPart; cut + EmptyLabels(KyFactsVersionNames).size() < whole.size(); ++cut) {
    EXPECT_EQ(Read({whole.begin(), whole.begin() + static_cast<long>(cut)}, KyFactsVersionNames, &error), nullptr)
        << cut;
  }
}

TEST_F(FactsDeviceTest, DamagedRecordsAreRefused) {
  const std::vector<std::uint8_t> whole = DeviceRecord(230);
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    std::string error;
    EXPECT_EQ(Read({whole.begin(), whole.begin() + static_cast<long>(cut)}, 230, &error), nullptr) << cut;
    EXPECT_FALSE(error.empty()) << cut;
  }
  std::vector<std::uint8_t> bytes = whole;
  bytes[bytes.size() - EmptyLabels(230).size() - 1] = 1;  // GE data announced
  std::string error;
  EXPECT_EQ(Read(bytes, 230, &error), nullptr);
  EXPECT_NE(error.find("GE"), std::string::npos);
  EXPECT_TRUE(ps_.FactsDevices().empty());
}

TEST_F(FactsDeviceTest, FieldsAndTheirRules) {
  TFactsDevice* device = Fixture();
  struct Row {
    std::uint16_t field;
    int location;
    const char* text;
    const char* shown;
  };
  const Row rows[] = {
      {kLineCircuit, 0, "AB", "A"},     {kLineCircuit, 0, "", "A"},
      {kFACTSRemoteBus, 0, "abc", "0"}, {kFACTSRemoteBus, 0, "14", "14"},
      {kFACTSTermPQ, 1, "12.5", "12.50"}, {kFACTSTermPQ, 1, "x", "12.50"},
      {kFACTSName, 1, "Lead", "Lead"},   {kBusNum, 1, "9", "2"},
  };
  for (const Row& r : rows) {
    EXPECT_TRUE(device->PutData(r.field, r.text, r.location)) << r.text;
    EXPECT_EQ(device->SGGetField(r.field, r.location, 0, 2), r.shown) << r.text;
  }
  // The terminal bus object stays until the device is next made or read.
  EXPECT_EQ(device->GetTerminalBus(), Bus(2));
  EXPECT_EQ(device->Data().TerminalBus, 9);
  EXPECT_EQ(device->SGGetField(kFACTSvt, 2, 0, 2), "");
  int highest = 0;
  EXPECT_EQ(WideToUTF8(TFactsDevice::StaticClass().SGGetFieldAvail(kBusNum, 1, highest, nullptr))
                .rfind("To Bus ", 0),
            0u);
  EXPECT_EQ(highest, 1);
  EXPECT_EQ(device->EnterAuthorityLevel(kFACTSRemoteBus, 0), KyAuthorityNever);
  EXPECT_EQ(device->EnterAuthorityLevel(kFACTSName, 1), 100);
  TSGFieldList file;
  TFactsDevice::StaticClass().addFileFormatFields(file);
  EXPECT_EQ(file.Count(), 19);

  // A disabled device reports its data invalid and is out of service.
  ASSERT_TRUE(device->PutData(kFACTSMode, "0"));
  std::string reason;
  for (std::uint16_t field : {kBusNum, kFACTSTermPQ, kFACTSName, kFACTSRemoteBus}) {
    EXPECT_EQ(device->CheckValidity(0, field, 0, reason), -1) << field;
    EXPECT_EQ(reason, "Control mode for FACTS device is set to disabled");
  }
  EXPECT_EQ(device->CheckValidity(0, kFACTSNum, 0, reason), 1);
  EXPECT_FALSE(device->IsInService());
}

TEST_F(FactsDeviceTest, TheShuntPartMakesUpTheReactiveMismatch) {
  TGen* gen = Gen(1, "1", 0.5F);
  TSwitchedSHunt* shunt = Shunt(1, "1", 0.2F);
  const double minimum = shunt->GetMinMvar(true);
  struct Row {
    const char* what;
    float genMvar;
    float loadMvar;
    double expected;
  };
  const Row rows[] = {
      {"a mismatch within 0.001 keeps the susceptance", 0, 0.0009F, 0.2},
      {"a need of 0.1 is met", 0, 0.1F, 0.1},
      {"a surplus below the minimum gives the minimum", 0.5F, 0, minimum},
  };
  TBusLoad* load = Load(1, "1", 0, 0);
  TFactsDevice* device = Fixture();
  device->SetShuntPart(shunt);
  for (const Row& r : rows) {
    shunt->SetNominalMvar(0.2F);
    gen->SetMvar(r.genMvar);
    load->SetParts(0, r.loadMvar, 0, 0, 0, 0);
    TFactsDevice::InitShuntParts(ps_.FactsDevices());
    EXPECT_NEAR(shunt->GetNominalMvar(), r.expected, 1e-6) << r.what;
  }
}

}  // namespace facts_device_test
}  // namespace ky
