// Participation points: factors by kind, the next kind, fields, texts and records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/RecordBytes.h"
#include "network/buses/Gen.h"
#include "network/groups/GroupCase.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace part_point_test {

using testing_records::TRecordBytes;

// The fixture holds one generator at bus 1, one load at bus 2, one shunt at bus 3 and an empty
// group, the devices the points under test refer to. The members are plain pointers that the
// fixture never deletes.
class PartPointTest : public test::GroupCaseTest {
 protected:
  void SetUp() override {
    GroupCaseTest::SetUp();
    // The expected factors below follow from these per unit values: with 0.4 produced between 0.1
    // and 1.0, the room upwards is 0.6, the room downwards 0.3 and the maximum 1.0, each
    // multiplied by the base.
    gen_ = Gen(1, "1", 0.4F, 0.1F, 1.0F);
    load_ = Load(2, "1", 0.8F, 0.1F);
    shunt_ = Shunt(3, "1", 0.3F);
    group_ = Group("Group");
  }

  TGen* gen_ = nullptr;
  TBusLoad* load_ = nullptr;
  TSwitchedSHunt* shunt_ = nullptr;
  TInjectionGroup* group_ = nullptr;
};

TEST_F(PartPointTest, FactorsByKind) {
  const double base = GetDisplaySBase();
  // Each row is added with the factor 5, so a computed kind has to replace it. Off-line, the
  // increase becomes 0 while the maximum MW still counts in full. A kind that does not fit the
  // type, or lies beyond the known ones, gives 0 and not the 5.
  const struct {
    const char* What;
    std::uint8_t Type;
    std::uint8_t Kind;
    bool Offline;
    double Expected;
  } rows[] = {
      {"specified", KyPointGen, KyPFSpecified, false, 5},
      {"max gen inc", KyPointGen, KyPFMaxGenInc, false, 0.6 * base},
      {"max gen inc offline", KyPointGen, KyPFMaxGenInc, true, 0},
      {"max gen dec", KyPointGen, KyPFMaxGenDec, false, 0.3 * base},
      {"max gen mw", KyPointGen, KyPFMaxGenMW, true, 1.0 * base},
      {"load mw", KyPointLoad, KyPFLoadMW, false, 0.8 * base},
      {"shunt kind on a load", KyPointLoad, KyPFMaxShuntInc, false, 0},
      {"kind beyond 7", KyPointGen, 9, false, 0},
  };
  for (const auto& r : rows) {
    TPSElement* device = r.Type == KyPointGen ? static_cast<TPSElement*>(gen_) : load_;
    // The status is set on each row because the generator is shared: an off-line row would
    // otherwise change the result of the next one.
    gen_->ChangeStatus(r.Offline ? 0 : 1);
    TPartPoint* p = group_->AddOrUpdatePoint(device, r.Type, false, r.Kind, 5);
    EXPECT_NEAR(p->GetParFac(false), r.Expected, 1e-4) << r.What;
    // GetFactor has to be read after GetParFac, since it is that call which stores the computed
    // value in the point.
    EXPECT_NEAR(p->GetFactor(), r.Expected, 1e-4) << r.What;  // stored as it is read
  }
  gen_->ChangeStatus(1);
  // A fixed point keeps its factor until a forced computation.
  TPartPoint* fixed = group_->AddOrUpdatePoint(load_, KyPointLoad, true, KyPFLoadMW, 3);
  EXPECT_DOUBLE_EQ(fixed->GetParFac(false), 3);
  // The argument true forces the computation even on a fixed point, so the 3 gives way to the
  // load's 0.8 times the base.
  EXPECT_NEAR(fixed->GetParFac(true), 0.8 * base, 1e-4);
  // Shunt kinds read the nominal Mvar against the block range.
  TPartPoint* shunt = group_->AddOrUpdatePoint(shunt_, KyPointShunt, false, KyPFMaxShuntMvar, 0);
  EXPECT_NEAR(shunt->GetParFac(false), shunt_->GetMaxMvar(true) * base, 1e-4);
}

TEST_F(PartPointTest, NextKinds) {
  const struct {
    std::uint8_t Type;
    std::vector<std::uint8_t> Steps;  // from KyPFNone on
  } rows[] = {
      {KyPointGen, {KyPFSpecified, KyPFMaxGenInc, KyPFMaxGenDec, KyPFMaxGenMW, KyPFSpecified}},
      {KyPointLoad, {KyPFSpecified, KyPFLoadMW, KyPFSpecified}},
      {KyPointShunt, {KyPFSpecified, KyPFMaxShuntInc, KyPFMaxShuntDec, KyPFMaxShuntMvar, KyPFSpecified}},
      {KyPointUnlinkedGen, {KyPFSpecified, KyPFMaxGenInc}},
  };
  for (const auto& r : rows) {
    std::uint8_t kind = KyPFNone;
    for (std::uint8_t expected : r.Steps) {
      // The result is fed back as the next input, so a row checks a walk and not separate steps.
      // The first three walks end on SPECIFIED again, which shows that the kinds form a ring and
      // that KyPFNone is not part of it.
      kind = TPartPoint::NextInitialValueKind(r.Type, kind);
      // The cast to int makes the message show a number, as a stream prints an 8-bit integer as a
      // character.
      EXPECT_EQ(kind, expected) << int(r.Type);
    }
  }
  // A kind left over from another device type does not fall back to SPECIFIED here: the load and
  // the shunt go on to the first computed kind of their own type. The unlinked group has no
  // computed kind to go to and gets SPECIFIED.
  EXPECT_EQ(TPartPoint::NextInitialValueKind(KyPointLoad, KyPFMaxGenDec), KyPFLoadMW);
  EXPECT_EQ(TPartPoint::NextInitialValueKind(KyPointShunt, KyPFMaxGenMW), KyPFMaxShuntInc);
  EXPECT_EQ(TPartPoint::NextInitialValueKind(KyPointUnlinkedGroup, KyPFMaxShuntMvar), KyPFSpecified);
}

TEST_F(PartPointTest, FieldsAndToggles) {
  TPartPoint* p = group_->AddOrUpdatePoint(gen_, KyPointGen, false, KyPFSpecified, 2);
  EXPECT_EQ(p->SGGetField(KyFieldPPntType, 0, 0, 0), "GEN");
  EXPECT_EQ(p->SGGetField(KyFieldPPntType, 1, 0, 0), "Group");
  EXPECT_EQ(p->SGGetField(KyFieldPPntID, 0, 0, 0), "1");
  EXPECT_EQ(p->SGGetField(1, 0, 0, 0), Bus(1)->SGGetField(1, 0, 0, 0));  // the bus answers
  // The point was added with the fixed flag off, and in that state this field reads YES.
  EXPECT_EQ(p->SGGetField(KyFieldPPntUseFixedParFac, 0, 0, 0), "YES");
  // A SPECIFIED point that is not fixed keeps its factor when read.
  EXPECT_EQ(p->SGGetField(KyFieldPPntParFac, 0, 0, 1), "2.0");
  EXPECT_DOUBLE_EQ(p->GetFactor(), 2);
  EXPECT_TRUE(p->PutData(KyFieldPPntParFac, "4.5"));
  EXPECT_DOUBLE_EQ(p->GetFactor(), 4.5);
  // PutData returns true for text that is not a number as well, so the result tells that the field
  // was handled, not that a value changed.
  EXPECT_TRUE(p->PutData(KyFieldPPntParFac, "oops"));
  EXPECT_DOUBLE_EQ(p->GetFactor(), 4.5);
  // A computed kind ignores entries of the factor but accepts them.
  ASSERT_TRUE(p->PutData(KyFieldPPntPFInit, " max gen mw"));
  // The leading blank and the lower case of the entry did not matter.
  EXPECT_EQ(p->GetKind(), KyPFMaxGenMW);
  EXPECT_EQ(p->EnterAuthorityLevel(KyFieldPPntParFac, 0), KyAuthorityNever);
  EXPECT_TRUE(p->PutData(KyFieldPPntParFac, "7"));
  // Had the 7 been taken, it would show here; the computed kind gives the generator's maximum
  // instead.
  EXPECT_NEAR(p->GetParFac(false), 1.0 * GetDisplaySBase(), 1e-4);
  ASSERT_TRUE(p->PutData(KyFieldPPntPFInit, "nonsense"));
  // An unknown text is not refused: it sets the kind back to SPECIFIED, which makes the factor
  // enterable again and gives the toggle below its starting point.
  EXPECT_EQ(p->GetKind(), KyPFSpecified);
  // Other fields are the generator's own.
  constexpr std::uint16_t kGenMW = 93;
  EXPECT_EQ(p->SGGetField(kGenMW, 0, 0, 1), gen_->SGGetField(kGenMW, 0, 0, 1));
  int highest = 0;
  // Finding the text at position 0 with a search that may start only there is a test for the
  // prefix.
  EXPECT_EQ(WideToUTF8(TGenPartPoint::StaticClass().SGGetFieldAvail(kGenMW, 0, highest, nullptr))
                .rfind("Generator\\", 0),
            0u);

  bool ask = false;
  std::u16string yes;
  std::u16string no;
  // Toggling steps the kind in the same order as NextInitialValueKind, from SPECIFIED to the
  // generator's first computed kind.
  ASSERT_TRUE(p->Toggle(KyFieldPPntPFInit, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(p->GetKind(), KyPFMaxGenInc);
  ASSERT_TRUE(p->Toggle(KyFieldPPntUseFixedParFac, 0, false, false, ask, yes, no, ""));
  EXPECT_TRUE(p->GetFixed());

  // Group and unlinked points.
  TInjectionGroup* nested = Group("Nested");
  TPartPoint* g = group_->AddOrUpdatePoint(nested, KyPointGroup, true, KyPFSpecified, 1);
  EXPECT_EQ(g->whoAmI(0, 0), " ID Nested");
  // A group point accepts the entry of a computed kind but stays SPECIFIED.
  EXPECT_TRUE(g->PutData(KyFieldPPntPFInit, "LOAD MW"));
  EXPECT_EQ(g->GetKind(), KyPFSpecified);
  EXPECT_EQ(g->EnterAuthorityLevel(KyFieldPPntPFInit, 0), KyAuthorityKeyField);
  std::string reason;
  // CheckValidity gives 1 for a usable point and -1, with the reason filled in, for an unlinked
  // point or one whose generator is off-line.
  EXPECT_EQ(g->CheckValidity(0, 0, 0, reason), 1);
  // An unlinked point has no device, so null is passed here.
  TPartPoint* u = group_->AddOrUpdatePoint(nullptr, KyPointUnlinkedLoad, false, KyPFSpecified, 0);
  EXPECT_EQ(u->SGGetField(KyFieldPPntType, 0, 0, 0), "LOAD UNLINKED");
  EXPECT_EQ(u->CheckValidity(0, 0, 0, reason), -1);
  EXPECT_EQ(reason, "Participation Point is unlinked");
  EXPECT_FALSE(u->Toggle(KyFieldPPntPFInit, 0, false, false, ask, yes, no, ""));
  gen_->ChangeStatus(0);
  EXPECT_EQ(p->CheckValidity(0, 0, 0, reason), -1);
  EXPECT_NE(reason.find(" is off-line."), std::string::npos);
  EXPECT_EQ(PartPointTypeFromText("injectiongroup"), KyPointGroup);
  // The type text is read without regard to case, but an unlinked type has no text that can be
  // entered, although such points do show one.
  EXPECT_FALSE(PartPointTypeFromText("GEN UNLINKED"));
}

TEST_F(PartPointTest, RecordsOfEachVersion) {
  std::string error;
  // A version 18 record: the 13-byte bus name, no kind and no fixed byte.
  TRecordBytes v18;
  // The name takes 1 length byte, 2 characters and 10 bytes of padding, 13 in all. The record has
  // no bus number, so the generator is found through the bus name.
  v18.U8(2).Text("B1").Text(std::string(10, '\0')).Id("1", 1).F32(2.5F);
  {
    TKyMemoryStream in(v18.Bytes());
    auto p = TPartPoint::CreateFromStream(in, KyPointGen, group_, 18, &ps_, &error);
    ASSERT_NE(p, nullptr) << error;
    EXPECT_EQ(p->GetDevice(), gen_);
    EXPECT_EQ(p->GetKind(), KyPFSpecified);
    // With neither byte in the record, the point becomes SPECIFIED and fixed, which keeps the
    // factor read from being recomputed.
    EXPECT_TRUE(p->GetFixed());
    EXPECT_FLOAT_EQ(static_cast<float>(p->GetFactor()), 2.5F);
  }
  // Version 230, a linked load point written and read back; a cut record is refused.
  TPartPoint* load = group_->AddOrUpdatePoint(load_, KyPointLoad, false, KyPFLoadMW, 1.5);
  TKyMemoryStream out;
  ASSERT_TRUE(load->WriteToStream(out, 230, &error)) << error;
  TRecordBytes expected;
  // The factor written is the stored 1.5 and not the load's MW: writing does not compute it,
  // although the kind is a computed one.
  expected.I32(2).Id("1 ", 2).F32(1.5F).U8(KyPFLoadMW).U8(0);
  EXPECT_EQ(out.Bytes(), expected.Bytes());
  // Each shorter length is tried, from an empty record to one that lacks its last byte, so a cut
  // inside a field and one between fields are both covered.
  for (std::size_t n = 0; n < out.Bytes().size(); ++n) {
    TKyMemoryStream cut(std::vector<std::uint8_t>(out.Bytes().begin(),
                                                   out.Bytes().begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_EQ(TPartPoint::CreateFromStream(cut, KyPointLoad, group_, 230, &ps_, &error), nullptr) << n;
  }
  // A group point names its group; a missing group leaves an unlinked point with the name.
  TRecordBytes group;
  // A group point has 0 in the place of the bus number, then the name with its length in 16 bits,
  // 7 for this one.
  group.I32(0).I16(7).Text("Missing").F32(1).U8(0).U8(1);
  TKyMemoryStream groupIn(group.Bytes());
  auto missing = TPartPoint::CreateFromStream(groupIn, KyPointGroup, group_, 230, &ps_, &error);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->GetType(), KyPointUnlinkedGroup);
  EXPECT_EQ(missing->GetText(4), "Missing");
  // A device the case lacks keeps the type and no factor.
  TRecordBytes stray;
  stray.I32(99).Id("1 ", 2).F32(3).U8(0).U8(1);
  TKyMemoryStream strayIn(stray.Bytes());
  auto orphan = TPartPoint::CreateFromStream(strayIn, KyPointGen, group_, 230, &ps_, &error);
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(orphan->GetType(), KyPointGen);
  EXPECT_EQ(orphan->GetDevice(), nullptr);
  // The 3 in the record is dropped with the device. Unlike the group above, the point keeps its
  // linked type, so code that reads such a point has to test the device for null.
  EXPECT_DOUBLE_EQ(orphan->GetFactor(), 0);
}

TEST_F(PartPointTest, UnlinkedTexts) {
  // The last three words belong to neither key nor ID: "GEN 7 a b c" gives key 7 and an empty ID,
  // while "GEN 7" is too short to give a key. A key that is no number leaves the number as a 0
  // padded to five characters.
  const struct {
    const char* Text;
    std::uint8_t Type;
    const char* Number;
    const char* Key;
    const char* ID;
  } rows[] = {
      {"LOAD 101 1 x y z", KyPointUnlinkedLoad, "101", "101", "1"},
      {"LOAD ALPHA 1 x y z", KyPointUnlinkedLoad, "    0", "ALPHA", "1"},
      {"GEN 7 a b c", KyPointUnlinkedGen, "7", "7", ""},
      {"GEN 7", KyPointUnlinkedGen, "    0", "", ""},
      {"INJECTIONGROUP \"North Side\" East a b c", KyPointUnlinkedGroup, "", "", "East"},
  };
  for (const auto& r : rows) {
    TRecordBytes b;
    // The record of an unlinked point is a 16-bit length and the text, with no factor, kind or
    // fixed byte, hence the 0 and the false checked below.
    b.I16(static_cast<std::int16_t>(std::string(r.Text).size())).Text(r.Text);
    TKyMemoryStream in(b.Bytes());
    std::string error;
    auto p = TPartPoint::CreateFromStream(in, r.Type, group_, 230, &ps_, &error);
    ASSERT_NE(p, nullptr) << r.Text;
    EXPECT_EQ(p->GetText(0), r.Text);
    EXPECT_EQ(p->GetText(1), r.Number) << r.Text;
    EXPECT_EQ(p->GetText(2), r.Key) << r.Text;
    EXPECT_EQ(p->GetText(4), r.ID) << r.Text;
    EXPECT_DOUBLE_EQ(p->GetFactor(), 0);
    EXPECT_FALSE(p->GetFixed());
  }
  // Written only from version 161 and with the option on.
  TPartPoint* u = group_->AddOrUpdatePoint(nullptr, KyPointUnlinkedLoad, false, KyPFSpecified, 0);
  u->SetText(0, "LOAD 5 1 a b c");
  // The option is global to the program, so it is put back at the end. The checks in between are
  // EXPECT and not ASSERT, so a failure does not skip that step.
  const bool saved = TTesEnvironmentOptions::getSaveUnlinked();
  TTesEnvironmentOptions::setSaveUnlinked(false);
  EXPECT_FALSE(u->IsWritten(230));
  TTesEnvironmentOptions::setSaveUnlinked(true);
  EXPECT_FALSE(u->IsWritten(160));
  TKyMemoryStream out;
  EXPECT_TRUE(u->WriteToStream(out, 230, nullptr));
  // The record is 2 bytes of length and the 14 characters of the text.
  EXPECT_EQ(out.Size(), 2 + 14);
  TTesEnvironmentOptions::setSaveUnlinked(saved);
}

}  // namespace part_point_test
}  // namespace ky
