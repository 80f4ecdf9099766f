// The injection group's record in the native case file: version 230 byte for byte, the
// layouts of older versions, the points each version keeps, and damaged records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/RecordBytes.h"
#include "network/buses/Gen.h"
#include "network/groups/GroupCase.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace injection_group_record_test {

using testing_records::BytesOf;
using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::StreamOf;
using testing_records::TRecordBytes;

// Writes the text's length as a 16-bit number, then its characters, and hands the builder back so
// that a caller can go on chaining, as the nested group's record does with its factor.
TRecordBytes& Text16(TRecordBytes& b, const std::string& text) {
  return b.I16(static_cast<std::int16_t>(text.size())).Text(text);
}

// A linked device point's record: code, bus, ID, factor, kind, fixed.
void DevicePoint(TRecordBytes& b, std::int32_t code, std::int32_t bus, const char* id, float factor) {
  b.I32(code).I32(bus).Id(id, 2).F32(factor).U8(KyPFSpecified).U8(1);
}

// The fixture group "Top" holds, in order: generator 1 at bus 1 (factor 2), load 1 at bus 2
// (3), shunt 1 at bus 3 (1), group "Inner" (4) and an unlinked generator read from a
// SUBDATA line. The versions drop what they cannot hold.
std::vector<std::uint8_t> GroupRecord(int v, bool withUnlinked, const std::string& memo = "") {
  TRecordBytes b;
  b.Append(EmptyElementPart(v));
  // Before version 46 the name fills a fixed field of 16 bytes: one length byte, the 3 characters
  // of "Top" and 12 zero bytes. Later versions write only as many characters as the name has.
  if (v < 46) {
    b.U8(3).Text("Top");
    for (int k = 0; k < 12; ++k) b.U8(0);
  } else {
    Text16(b, "Top");
  }
  // Only version 64 has the memo here: a flag byte, then the text if the flag is 1. For any other
  // version the memo argument has no effect.
  if (v == 64) {
    b.U8(memo.empty() ? 0 : 1);
    if (!memo.empty()) Text16(b, memo);
  }
  if (v >= 65) b.U8(0);
  const bool shunts = v >= 142;
  const bool groups = v >= 152;
  const bool unlinked = withUnlinked && v >= 161;
  // The count must equal the point records that follow, so it is built from the same three
  // conditions. With unlinked points, version 230 gives 2 + 1 + 1 + 1 = 5, and version 151 gives 2
  // + 1 = 3.
  b.I32(2 + (shunts ? 1 : 0) + (groups ? 1 : 0) + (unlinked ? 1 : 0));
  DevicePoint(b, 0, 1, "1 ", 2);
  DevicePoint(b, 1, 2, "1 ", 3);
  if (shunts) DevicePoint(b, 2, 3, "1 ", 1);
  if (groups) {
    // A group point has bus 0 and its name, with a 16-bit length, where a device point has its bus
    // and ID.
    b.I32(3).I32(0);
    Text16(b, "Inner").F32(4).U8(KyPFSpecified).U8(1);
  }
  // An unlinked point is stored as its code and its text line alone. The code is written first
  // because the argument b.I32(4) is evaluated before Text16 starts.
  if (unlinked) Text16(b.I32(4), "GEN 9 7 1 SPECIFIED YES");
  b.Append(EmptyLabels(v));
  return b.Bytes();
}

class InjectionGroupRecordTest : public test::GroupCaseTest {
 protected:
  // The points must be added in the order GroupRecord writes them, since the tests compare bytes
  // and point indices. The option is static and outlives the test, so its former value is kept for
  // TearDown.
  void SetUp() override {
    GroupCaseTest::SetUp();
    savedOption_ = TTesEnvironmentOptions::getSaveUnlinked();
    TTesEnvironmentOptions::setSaveUnlinked(true);
    Point(top_, Gen(1, "1", 0.5F), KyPointGen, 2);
    Point(top_, Load(2, "1", 0.5F, 0.1F), KyPointLoad, 3);
    Point(top_, Shunt(3, "1", 0.2F), KyPointShunt, 1);
    Point(top_, inner_, KyPointGroup, 4);
    TPartPoint* unlinked = top_->AddOrUpdatePoint(nullptr, KyPointUnlinkedGen, false, KyPFSpecified, 0);
    unlinked->SetText(0, "GEN 9 7 1 SPECIFIED YES");
  }
  void TearDown() override { TTesEnvironmentOptions::setSaveUnlinked(savedOption_); }

  // Reads a record into the fixture's case. A group that was read must have used up the whole
  // stream, so a reader that stops short fails here in whichever test calls it.
  TInjectionGroup* Read(const std::vector<std::uint8_t>& bytes, int v, std::string* error = nullptr) {
    TKyMemoryStream stream = StreamOf(bytes);
    std::string text;
    TInjectionGroup* group = TInjectionGroup::ReadIntoCase(stream, v, ps_, &text);
    if (error) *error = text;
    if (group) {
      EXPECT_EQ(stream.Position(), stream.Size()) << v;
    }
    return group;
  }

  TInjectionGroup* inner_ = Group("Inner");
  TInjectionGroup* top_ = Group("Top");
  bool savedOption_ = false;
};

TEST_F(InjectionGroupRecordTest, Version230IsWrittenByteForByteAndReadBackEqual) {
  TKyMemoryStream out;
  std::string error;
  ASSERT_TRUE(top_->SaveToStream(out, 230, &error)) << error;
  EXPECT_EQ(BytesOf(out), GroupRecord(230, true));

  // The reader is given the hand-built bytes and not the writer's output, so that a mistake shared
  // by writer and reader cannot cancel itself out.
  TInjectionGroup* back = Read(GroupRecord(230, true), 230, &error);
  ASSERT_NE(back, nullptr) << error;
  ASSERT_EQ(back->PointCount(), 5);
  const std::uint8_t types[] = {KyPointGen, KyPointLoad, KyPointShunt, KyPointGroup,
                                KyPointUnlinkedGen};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(back->Point(i)->GetType(), types[i]) << i;
    EXPECT_EQ(back->Point(i)->GetDevice(), top_->Point(i)->GetDevice()) << i;
    EXPECT_EQ(back->Point(i)->GetFactor(), top_->Point(i)->GetFactor()) << i;
  }
  // Text 4 is the ID, the third word of "GEN 9 7 1 SPECIFIED YES", so the stored line was split
  // into its parts on reading.
  EXPECT_EQ(back->Point(4)->GetText(4), "7");
  TKyMemoryStream again;
  ASSERT_TRUE(back->SaveToStream(again, 230, &error)) << error;
  EXPECT_EQ(BytesOf(again), GroupRecord(230, true));
}

TEST_F(InjectionGroupRecordTest, EachVersionKeepsWhatItHolds) {
  struct Row {
    int version;
    bool saveUnlinked;
    int points;
    const char* what;
  };
  // The versions sit at the edges of the layout changes: 45, 141, 151 and 160 come just before
  // one, and 161 is the first that can hold unlinked points.
  const Row rows[] = {
      {45, true, 2, "a 16-byte name, generators and loads"},
      {64, true, 2, "the memo flag of version 64"},
      {141, true, 2, "no shunt points"},
      {151, true, 3, "no group points"},
      {160, true, 4, "no unlinked points"},
      {161, false, 4, "unlinked points only with the option"},
      {161, true, 5, "every point"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.version) + ": " + row.what);
    // The option has to be set before the save, because the expected bytes for version 161 depend
    // on it. In the older rows it is on and the version alone drops the unlinked point.
    TTesEnvironmentOptions::setSaveUnlinked(row.saveUnlinked);
    const std::vector<std::uint8_t> expected = GroupRecord(row.version, row.saveUnlinked);
    TKyMemoryStream out;
    std::string error;
    ASSERT_TRUE(top_->SaveToStream(out, row.version, &error)) << error;
    EXPECT_EQ(BytesOf(out), expected);
    TInjectionGroup* back = Read(expected, row.version, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->GetName(), "Top");
    EXPECT_EQ(back->PointCount(), row.points);
    int index = 0;
    // Removes the group just read, so that the next row again starts from the fixture's two
    // groups.
    ps_.DeleteInjectionGroup(back, index);
  }
  // A memo in version 64 only.
  top_->SetMemo("Note");
  TKyMemoryStream out;
  ASSERT_TRUE(top_->SaveToStream(out, 64, nullptr));
  EXPECT_EQ(BytesOf(out), GroupRecord(64, false, "Note"));
  TInjectionGroup* back = Read(GroupRecord(64, false, "Note"), 64);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetMemo(), "Note");
}

TEST_F(InjectionGroupRecordTest, AnUnknownPointCodeIsReadAndDropped) {
  std::vector<std::uint8_t> bytes = GroupRecord(230, true);
  // The unlinked point's code 4 becomes 9: its record is read as an unlinked generator's.
  const std::size_t codeAt = bytes.size() - EmptyLabels(230).size() - 2 - 23 - 4;
  // The offset is counted from the end: the labels, 23 characters of text, 2 length bytes and the
  // 4 bytes of the code, low byte first. The check stops the test if a layout change makes it
  // point elsewhere.
  ASSERT_EQ(bytes[codeAt], 4);
  bytes[codeAt] = 9;
  std::string error;
  TInjectionGroup* back = Read(bytes, 230, &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->PointCount(), 4);
}

TEST_F(InjectionGroupRecordTest, DamagedRecordsAreRefusedWithTheCaseUnchanged) {
  const std::vector<std::uint8_t> whole = GroupRecord(230, true);
  // Both numbers are taken before any damaged read. A reader that adds its group or links the
  // point to "Inner" before the record proves whole would leave one of them higher.
  const int groups = ps_.InjectionGroupCount();
  const std::size_t references = inner_->PartPointReferences().size();
  // Tries every shorter length, from no bytes at all to one byte missing. Each must give null and
  // an error text.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    std::string error;
    EXPECT_EQ(Read({whole.begin(), whole.begin() + static_cast<long>(cut)}, 230, &error), nullptr)
        << cut;
    EXPECT_FALSE(error.empty()) << cut;
  }
  // A point count beyond the bytes left.
  std::vector<std::uint8_t> bytes = whole;
  const std::size_t countAt = EmptyElementPart(230).size() + 2 + 3 + 1;
  // The count follows the name's 2 + 3 bytes and one more byte. Setting its third byte turns 5
  // into 5 + 127 * 65536 = 8323077, still positive but far more points than the record has bytes
  // for.
  bytes[countAt + 2] = 0x7F;
  std::string error;
  EXPECT_EQ(Read(bytes, 230, &error), nullptr);
  EXPECT_NE(error.find("point count"), std::string::npos) << error;
  EXPECT_EQ(ps_.InjectionGroupCount(), groups);
  EXPECT_EQ(inner_->PartPointReferences().size(), references);
}

}  // namespace injection_group_record_test
}  // namespace ky
