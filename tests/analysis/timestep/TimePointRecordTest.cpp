// The record of a time point in the time simulation binary file, at every record version:
// written byte for byte as the record table says, read back equal, entries of objects the
// case lacks dropped, damaged records refused without a change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimeStepTestCase.h"
#include "foundation/DateTime.h"
#include "foundation/KyStream.h"
#include "network/RecordBytes.h"

namespace ky {
namespace time_point_record_test {

using testing_records::TRecordBytes;

const double kTime = *TryEncodeDate(2026, 6, 1) + 14.0 / 24.0;

// The record of the full point at version V, built from the record table: each row with the
// version from which it is present.
std::vector<std::uint8_t> Fixture(int v, const std::string& loadId, const std::string& genId) {
  TRecordBytes b;
  auto text = [&b](const std::string& t) -> TRecordBytes& {
    return b.U16(static_cast<std::uint16_t>(t.size())).Text(t);
  };
  b.F64(kTime).I32(14);                                              // rows 1, 2
  b.U8(v > 0 ? 0x1B : 0x19);                                         // row 3
  if (v > 0) b.I32(v);                                               // row 4
  if (v >= 1) b.U8(2);                                               // row 5
  if (v >= 2) b.U8(3);                                               // row 6
  if (v >= 12) b.U8(2).F32(1).F32(2).F32(3).F32(4).F32(5.5F).I32(7).I32(8);  // rows 7-9
  if (v >= 13) b.I16(1).I16(2).I16(3).I16(4).I16(5).I16(6).I16(7);   // row 10
  if (v >= 14) b.I16(9);                                             // row 11
  if (v >= 16) b.I32(10).I32(11).I32(12);                            // row 12
  if (v >= 3) b.F32(100).F32(90);                                    // row 13
  if (v >= 6) b.F32(95).F32(5.5F).I32(3).I16(2);                     // row 14
  if (v >= 8) b.F32(1.5F).F32(0.25F).I32(4).I32(5).I32(0);           // row 15
  if (v >= 10) b.F32(1.25F);                                         // row 16
  b.I32(1).I32(1);                                                   // row 17
  text(loadId).F32(0.5F).F32(0.1F);
  b.I32(1).I32(2);                                                   // row 18
  text(genId).F32(0.4F);
  if (v >= 4) {                                                      // row 19
    b.I32(1).I32(2);
    text(genId).F32(-4443.5F);
  }
  if (v >= 6) {                                                      // rows 20, 21
    b.I32(1).I32(2);
    text(genId).F32(0.3F);
    b.I32(1).I32(2);
    text(genId).F32(0.35F);
    b.I32(1).I32(1).F32(20);
  }
  if (v >= 5) {                                                      // row 22
    b.I32(2).I32(1).I32(2);
    text("1").I16(1).I32(2).I32(3);
    text("1").I16(0);
  }
  if (v >= 7) b.I32(1).I32(1).F32(3);                                // row 23
  if (v >= 24) b.I32(1).I32(1).F32(2.5F);                            // row 24
  if (v >= 6) {                                                      // row 25
    b.I32(2).I32(1).I32(2);
    text("1").F32(15);
    if (v >= 11) text("Basecase");
    b.I32(1).I32(2);
    text("1").F32(25);
    if (v >= 11) text("CTG A");
  }
  if (v >= 15) {                                                     // rows 26, 27
    b.I32(1);
    text("IF1").F32(7);
    text("CTG A");
    b.I32(1).I32(3).F32(1);
    text("x");
  }
  b.I32(2).I32(2).I32(1);                                            // row 28
  text("1").F32(0.8F);
  if (v >= 17) b.F32(0.75F);
  b.I32(0);
  text("IF1").F32(0.2F);
  if (v >= 17) b.F32(0.1F);
  if (v >= 1) {                                                      // row 29
    b.I32(1).I32(2);
    text(genId).F32(0.41F);
  }
  if (v >= 9) {                                                      // rows 30-32
    b.I32(1).I32(2);
    text(genId).F32(0.05F);
    b.I32(1).I32(1).Id("1", 1).F32(0.3F);
    b.I32(1).I32(2).I32(3);
    text("1").F32(1.05F);
    b.I32(1).I32(2).I32(3);
    text("1").F32(2.0F);
  }
  if (v >= 18) {                                                     // row 33
    b.I32(2).F32(1).F32(0.5F);
    for (int k = 2; k <= 5; ++k) b.I32(1).F32(static_cast<float>(k));
  }
  if (v >= 19) b.I32(1).F32(6).I32(1).F32(7);                       // row 34
  if (v >= 20) b.I32(1).F32(8);                                     // row 35
  if (v >= 21) b.I32(1).F32(9);                                     // row 36
  if (v >= 22) b.I32(1).F32(10);                                    // row 37
  if (v >= 23) {                                                     // row 38
    text("LogAdd(\"pre\");");
    text("post");
  }
  if (v >= 18) b.I32(0).I32(0).I32(0).I32(0);                        // row 39
  return b.Bytes();
}

std::vector<std::uint8_t> Written(const TKyOPFTimePoint& p, int v) {
  TKyMemoryStream stream;
  p.WriteRecord(stream, v);
  return stream.Bytes();
}

// Reads a record (its time stamp and hour skipped, as the file reader does) into a new
// point of the case.
bool ReadInto(TKyOPFTimePoint& p, const std::vector<std::uint8_t>& bytes, int& version,
              std::string* error = nullptr) {
  TKyMemoryStream stream;
  stream.Write(bytes.data(), bytes.size());
  stream.SetPosition(12);
  return p.ReadFromStream(stream, version, error) && stream.Remaining() == 0;
}

TEST(TimePointRecordTest, EveryVersionGateWritesAndReadsTheTable) {
  test::TTimeStepCase c;
  const TKyOPFTimePoint& p = test::AddFullTimePoint(c, kTime);
  const std::string loadId = c.load->GetID();
  const std::string genId = c.gen->GetID();
  for (int v = 0; v <= 24; ++v) {
    SCOPED_TRACE(v);
    const std::vector<std::uint8_t> fixture = Fixture(v, loadId, genId);
    EXPECT_EQ(Written(p, v), fixture);
    test::TTimeStepCase d;
    bool added = false;
    TKyOPFTimePoint& back = *d.list->AddTimePoint(kTime, added);
    int version = -1;
    ASSERT_TRUE(ReadInto(back, fixture, version));
    EXPECT_EQ(version, v);
    // What the version carries comes back the same, so the record is written again as read.
    EXPECT_EQ(Written(back, v), fixture);
    EXPECT_EQ(back.TieFlowMode, v >= 1 ? 2 : 1);
    EXPECT_EQ(back.ZoneLoads.Count(), v >= 24 ? 1 : 0);
    EXPECT_EQ(back.PreScript.empty(), v < 23);
    EXPECT_EQ(back.CustomResults[0].size(), v >= 18 ? 2U : 0U);
    // Two binding entries of one branch are both kept; names from version 11 on.
    EXPECT_EQ(back.BindingBranches.Count(), v >= 6 ? 2 : 0);
  }
  // Record versions of the file versions that are written.
  EXPECT_EQ(TKyOPFTimePoint::RecordVersionForFile(4), 17);
  EXPECT_EQ(TKyOPFTimePoint::RecordVersionForFile(10), 23);
  EXPECT_EQ(TKyOPFTimePoint::RecordVersionForFile(11), 24);
}

// Entries naming what the case lacks are dropped (the rest of the record still reads); a
// record whose count runs past its end is refused and the point keeps what it had.
TEST(TimePointRecordTest, MissingObjectsAreDroppedAndDamagedRecordsRefused) {
  test::TTimeStepCase c;
  const TKyOPFTimePoint& p = test::AddFullTimePoint(c, kTime);
  std::vector<std::uint8_t> bytes = Written(p, 24);
  test::TTimeStepCase d;
  // Without the load's ID, branch 2-3 and the interface.
  d.load->SetIDText("7");
  d.line23->SetCircuit("9");
  d.iface->SetName("OTHER");
  ASSERT_EQ(d.ps.FindInterfaceByName("IF1"), nullptr);
  bool added = false;
  TKyOPFTimePoint& back = *d.list->AddTimePoint(kTime, added);
  int version = 0;
  ASSERT_TRUE(ReadInto(back, bytes, version));
  EXPECT_EQ(back.Loads.Count(), 0);
  EXPECT_EQ(back.BranchStatuses.Count(), 1);
  EXPECT_EQ(back.TieFlows.Count(), 1);
  EXPECT_EQ(back.BindingInterfaces.Count(), 0);
  EXPECT_EQ(back.StoredTaps.Count(), 0);
  EXPECT_EQ(back.GenOutputs.Count(), 1);

  // The load count raised beyond the stream: refused, nothing changed.
  // Rows 1 to 16 of a version 24 record take 122 bytes.
  const std::size_t loadCount = 122;
  ASSERT_EQ(bytes[loadCount], 1);
  std::vector<std::uint8_t> damaged = bytes;
  damaged[loadCount] = 0xFF;
  damaged[loadCount + 1] = 0xFF;
  std::string error;
  EXPECT_FALSE(ReadInto(back, damaged, version, &error));
  EXPECT_NE(error.find("load count"), std::string::npos) << error;
  EXPECT_EQ(back.GenOutputs.Count(), 1);
  EXPECT_EQ(back.SolutionType, 3);
  // A record cut short is refused the same way.
  damaged.assign(bytes.begin(), bytes.end() - 3);
  EXPECT_FALSE(ReadInto(back, damaged, version, &error));
  EXPECT_EQ(back.TieFlows.Count(), 1);
}

}  // namespace time_point_record_test
}  // namespace ky
