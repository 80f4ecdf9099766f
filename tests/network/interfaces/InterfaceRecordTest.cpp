// The interface's record in the native case file: a hand-built record of the current version
// read and written back byte for byte, the items that older versions lack or add, elements
// whose objects are gone, and damaged records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "network/RecordBytes.h"
#include "network/interfaces/InterfaceCase.h"
#include "options/EnvironmentOptions.h"

namespace ky::test {
namespace interface_record_test {

using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::TRecordBytes;

// Where two records differ first ("same" when they do not).
std::string FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k)
    if (a[k] != b[k])
      return "byte " + std::to_string(k) + ": " + std::to_string(a[k]) + " vs " + std::to_string(b[k]);
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
  return "same";
}

TRecordBytes& Text16(TRecordBytes& b, const std::string& text) {
  b.U16(static_cast<std::uint16_t>(text.size()));
  return b.Text(text);
}

class InterfaceRecordTest : public InterfaceCaseTest {
 protected:
  std::unique_ptr<TInterface> Read(const std::vector<std::uint8_t>& bytes, int version,
                                   std::string* error = nullptr, bool shortName = false) {
    TKyMemoryStream stream(bytes);
    std::unique_ptr<TInterface> i =
        TInterface::CreateFromStream(stream, version, &ps_, shortName, error);
    if (i) {
      EXPECT_EQ(stream.Position(), stream.Size());
    }
    return i;
  }
  std::vector<std::uint8_t> Write(const TInterface& i, int version) {
    TKyMemoryStream stream;
    std::string error;
    EXPECT_TRUE(i.SaveToStream(stream, version, &error)) << error;
    return stream.Bytes();
  }

  // The record of the current version of "West", number 7.
  std::vector<std::uint8_t> Current() {
    TRecordBytes b;
    b.Append(EmptyElementPart(230)).I32(7);
    Text16(b, "West");
    for (int k = 1; k <= 3; ++k) b.F32(static_cast<float>(k));
    b.U8(5);
    for (int k = 4; k <= 8; ++k) b.F32(static_cast<float>(k));
    b.U8(0x03 | 0x80);  // reverse, both directions; binding for a contingency
    b.I8(-3);
    b.I32(8);
    // Branch 1-2, direction 1.
    b.U8(1).U8(0x01).F32(1.0F).I32(1).I32(2).Id("1", 1);
    // Branch 2-3 opening, direction 0, its contingent flow.
    b.U8(4).U8(0x00).F32(1.0F).I32(2).I32(3).Id("1", 1).F32(0.4F);
    // Area 1 to area 2.
    b.U8(2).U8(0x00).F32(2.0F).I32(1).I32(2).Id("  ", 2);
    // DC line 2-5, direction 1, far end, with GE data.
    b.U8(6).U8(0x07).F32(0.5F).I32(2).I32(5).Id("1", 1);
    // Injection group by name.
    b.U8(7).U8(0x00).F32(1.0F).I32(0).I32(0).Id(" ", 1);
    Text16(b, "Sources");
    // Generator at bus 1 and load at bus 4.
    b.U8(8).U8(0x00).F32(1.0F).I32(1).I32(0).Id("1", 1);
    b.U8(9).U8(0x00).F32(-1.0F).I32(4).I32(0).Id("1 ", 2);
    // The nested interface by name.
    b.U8(11).U8(0x01).F32(1.0F).I32(0).I32(0).Id(" ", 1);
    Text16(b, "Zeta");
    // Two trailing flag bytes: Always, a marginal cost, not monitored, equality,
    // unenforceable, computed; GE data, read from a flowgate file.
    b.U8(2).U8(0x02 | 0x04 | 0x10 | 0x20 | 0x80).F32(12.5F).U8(0x01 | 0x02);
    b.F32(0.25F);
    b.Append(EmptyLabels(230));
    return b.Bytes();
  }
};

TEST_F(InterfaceRecordTest, TheCurrentRecordByteForByte) {
  TInterface* zeta = Add("Zeta");
  std::string error;
  const std::vector<std::uint8_t> bytes = Current();
  std::unique_ptr<TInterface> i = Read(bytes, 230, &error);
  ASSERT_NE(i, nullptr) << error;
  EXPECT_EQ(i->GetNumber(), 7);
  EXPECT_EQ(i->GetName(), "West");
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(i->GetLimit(k), static_cast<float>(k));
  EXPECT_FALSE(i->IsFromToDirection());
  EXPECT_TRUE(i->GetMonitorDirection());
  EXPECT_TRUE(i->GetReadFromFlowgateFile());
  EXPECT_EQ(i->GetLimitGroup(), -3);
  EXPECT_EQ(i->GetStoredConstraintState(), 2);
  EXPECT_FLOAT_EQ(i->GetStoredMarginalCost(), 12.5F);
  EXPECT_TRUE(i->GetEnforceEquality());
  EXPECT_EQ(i->GetOPFStatusText(), "Unenforceable");
  EXPECT_TRUE(i->GetContingentFlowsComputed());
  EXPECT_TRUE(i->HasGEData());
  EXPECT_FLOAT_EQ(i->GetFlowOffset(), 0.25F);
  ASSERT_EQ(i->ElementCount(), 8);
  const std::vector<TKyObject*> objects{l12_, l23_, Area(1), dc_, group_, gen_, load_, zeta};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(i->GetElement(k)->GetElement(), objects[static_cast<std::size_t>(k)]) << k;
  EXPECT_EQ(i->GetElement(2)->GetOtherGroup(), Area(2));
  EXPECT_FLOAT_EQ(i->GetElement(1)->GetContingentFlow(), 0.4F);
  EXPECT_FALSE(i->GetElement(1)->GetDirection());
  EXPECT_TRUE(i->GetElement(3)->GetMeasureFarEnd());
  EXPECT_TRUE(i->GetElement(3)->HasGEData());
  EXPECT_FLOAT_EQ(i->GetElement(6)->GetWeight(), -1.0F);
  EXPECT_EQ(FirstDifference(Write(*i, 230), bytes), "same");
}

TEST_F(InterfaceRecordTest, UnlinkedElementsAreWrittenOnlyWhenChosen) {
  TInterface* i = Add("Keep");
  i->AddElement(KyIntElemGen, gen_, nullptr, false, false, 1.0F);
  TInterfaceElement* u = i->AddElement(KyIntElemUnlinked, nullptr, nullptr, false, false, 0.5F);
  u->SetUnlinkedTexts("\"BRANCH 7 8 1\" NO 0.5", {"BRANCH", "7", "8", "1"});
  const bool saved = TTesEnvironmentOptions::getSaveUnlinked();
  TTesEnvironmentOptions::setSaveUnlinked(false);
  std::unique_ptr<TInterface> without = Read(Write(*i, 230), 230);
  ASSERT_NE(without, nullptr);
  EXPECT_EQ(without->ElementCount(), 1);
  TTesEnvironmentOptions::setSaveUnlinked(true);
  std::unique_ptr<TInterface> with = Read(Write(*i, 230), 230);
  TTesEnvironmentOptions::setSaveUnlinked(saved);
  ASSERT_NE(with, nullptr);
  ASSERT_EQ(with->ElementCount(), 2);
  const TInterfaceElement& back = *with->GetElement(1);
  EXPECT_EQ(back.GetElementType(), KyIntElemUnlinked);
  EXPECT_EQ(back.GetStoredLine(), "\"BRANCH 7 8 1\" NO 0.5");
  EXPECT_FLOAT_EQ(back.GetWeight(), 0.5F);
  EXPECT_EQ(back.Texts()[1], "BRANCH");
  EXPECT_EQ(back.Texts()[4], "1");
}

// A record of an old version with the given limit block, flags and elements.
std::vector<std::uint8_t> OldRecord(int version, const std::vector<std::uint8_t>& limitsAndFlags,
                                    const std::vector<std::uint8_t>& elements, int count) {
  TRecordBytes b;
  b.Append(EmptyElementPart(version)).I32(4);
  Text16(b, "Old");
  b.Append(limitsAndFlags).I32(count).Append(elements);
  if (version >= 9) b.U8(version >= 23 ? 2 : 0);
  if (version >= 23) b.U8(0x08).U8(0);
  if (version >= 112) b.F32(0);
  b.Append(EmptyLabels(version));
  return b.Bytes();
}

TEST_F(InterfaceRecordTest, ItemsOfOlderVersions) {
  // 94: three limits only; 95: a count of 7 reads five limits and skips two.
  TRecordBytes v94;
  v94.F32(1).F32(2).F32(3).U8(0).I8(1);
  std::unique_ptr<TInterface> i94 = Read(OldRecord(94, v94.Bytes(), {}, 0), 94);
  ASSERT_NE(i94, nullptr);
  EXPECT_EQ(i94->GetLimit(3), 3.0F);
  EXPECT_EQ(i94->GetLimit(4), 0.0F);
  TRecordBytes v95;
  v95.F32(1).F32(2).F32(3).U8(7);
  for (int k = 4; k <= 10; ++k) v95.F32(static_cast<float>(k));
  v95.U8(0).I8(1);
  std::unique_ptr<TInterface> i95 = Read(OldRecord(95, v95.Bytes(), {}, 0), 95);
  ASSERT_NE(i95, nullptr);
  EXPECT_EQ(i95->GetLimit(8), 8.0F);
  // Flag bit 5 announces a text in version 64 only.
  for (const int version : {63, 64}) {
    TRecordBytes flags;
    flags.F32(1).F32(2).F32(3).U8(0x10);
    if (version == 64) Text16(flags, "data");
    flags.I8(1);
    std::string error;
    EXPECT_NE(Read(OldRecord(version, flags.Bytes(), {}, 0), version, &error), nullptr)
        << version << " " << error;
  }
  // Before version 28 no limit group (1), before 25 the direction from the flag value.
  TRecordBytes v24;
  v24.F32(1).F32(2).F32(3);
  TRecordBytes e24;
  e24.U8(1).U8(2).I32(1).I32(2).Id("1", 1);
  e24.U8(1).U8(1).I32(3).I32(4).Id("1", 1);
  TRecordBytes r24;
  r24.Append(EmptyElementPart(24)).I32(4);
  Text16(r24, "Old");
  r24.Append(v24.Bytes()).I32(2).Append(e24.Bytes()).U8(2).U8(0x08).U8(0);
  r24.Append(EmptyLabels(24));
  std::unique_ptr<TInterface> i24 = Read(r24.Bytes(), 24);
  ASSERT_NE(i24, nullptr);
  EXPECT_EQ(i24->GetLimitGroup(), 1);
  ASSERT_EQ(i24->ElementCount(), 2);
  EXPECT_FALSE(i24->GetElement(0)->GetDirection());
  EXPECT_TRUE(i24->GetElement(1)->GetDirection());
  EXPECT_EQ(FirstDifference(Write(*i24, 24), r24.Bytes()), "same");
  // Version 12: the name in 25 bytes (13 with short names), number 0.
  for (const bool shortName : {false, true}) {
    TRecordBytes r12;
    r12.Append(EmptyElementPart(12)).U8(3).Text("Abc");
    for (std::size_t k = 3; k < (shortName ? 12U : 24U); ++k) r12.U8(0);
    r12.F32(1).F32(2).F32(3).I32(0).U8(0).Append(EmptyLabels(12));
    std::unique_ptr<TInterface> i12 = Read(r12.Bytes(), 12, nullptr, shortName);
    ASSERT_NE(i12, nullptr);
    EXPECT_EQ(i12->GetName(), "Abc");
    EXPECT_EQ(i12->GetNumber(), 0);
  }
}

TEST_F(InterfaceRecordTest, ElementsWhoseObjectsAreGone) {
  // An opening of a branch the case no longer has still takes its contingent flow; the
  // generator after it is read correctly.
  TRecordBytes e;
  e.U8(4).U8(0x01).F32(1.0F).I32(1).I32(3).Id("1", 1).F32(0.7F);
  e.U8(8).U8(0x00).F32(1.0F).I32(1).I32(0).Id("1", 1);
  TRecordBytes flags;
  flags.F32(1).F32(2).F32(3).U8(5);
  for (int k = 0; k < 5; ++k) flags.F32(0);
  flags.U8(0).I8(1);
  std::unique_ptr<TInterface> i = Read(OldRecord(230, flags.Bytes(), e.Bytes(), 2), 230);
  ASSERT_NE(i, nullptr);
  ASSERT_EQ(i->ElementCount(), 1);
  EXPECT_EQ(i->GetElement(0)->GetElement(), gen_);
  // Version 150 writes a nested interface without its name: it reads back unlinked.
  TInterface* outer = Add("Outer");
  outer->AddElement(KyIntElemInterface, Add("Inner"), nullptr, false, true, 2.0F);
  std::unique_ptr<TInterface> back = Read(Write(*outer, 150), 150);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->ElementCount(), 1);
  const TInterfaceElement& u = *back->GetElement(0);
  EXPECT_EQ(u.GetElementType(), KyIntElemUnlinked);
  EXPECT_EQ(u.GetStoredLine(), "\"INTERFACE ''\" 2");
  EXPECT_EQ(u.Texts()[1], "INTERFACE");
  EXPECT_EQ(u.Texts()[2], "");
  // Elements of version 139 types are left out before it.
  const std::vector<std::uint8_t> v138 = Write(*outer, 138);
  std::unique_ptr<TInterface> old = Read(v138, 138);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->ElementCount(), 0);
}

TEST_F(InterfaceRecordTest, DamagedRecordsAreRefused) {
  Add("Zeta");
  const std::vector<std::uint8_t> bytes = Current();
  const int before = ps_.InterfaceCount();
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    std::string error;
    const std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    TKyMemoryStream stream(part);
    EXPECT_EQ(TInterface::CreateFromStream(stream, 230, &ps_, false, &error), nullptr) << cut;
    EXPECT_FALSE(error.empty()) << cut;
  }
  EXPECT_EQ(ps_.InterfaceCount(), before);
  // A count beyond the bytes left is refused before anything is made.
  TRecordBytes flags;
  flags.F32(1).F32(2).F32(3).U8(0).U8(0).I8(1);
  std::string error;
  EXPECT_EQ(Read(OldRecord(230, flags.Bytes(), {}, 1000000), 230, &error), nullptr);
  EXPECT_NE(error.find("element count"), std::string::npos) << error;
  // A stored number is negated when read back; the lowest one has no positive counterpart.
  std::vector<std::uint8_t> lowest = Current();
  const std::size_t at = EmptyElementPart(230).size();
  lowest[at] = lowest[at + 1] = lowest[at + 2] = 0;
  lowest[at + 3] = 0x80;
  error.clear();
  EXPECT_EQ(Read(lowest, 230, &error), nullptr);
  EXPECT_NE(error.find("interface number"), std::string::npos) << error;
}

}  // namespace interface_record_test
}  // namespace ky::test
