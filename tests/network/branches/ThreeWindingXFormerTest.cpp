// Three-winding transformers: the star conversion and its inverse, the winding taps, the
// star bus, the fields with the Y-bus kept equal to a rebuild, and the record of every
// version.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/YBus.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/RecordBytes.h"
#include "network/YBusCompare.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "objects/KyObjectText.h"

namespace ky {
namespace three_winding_xformer_test {

using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::TRecordBytes;

// These are the field numbers passed to PutData and SGGetField. The location that goes with them
// picks the element: for kR3W location 1 is R23 and 2 is R31, for kTap3W location 0 is the
// variable tap and 2 the secondary tap.
constexpr std::uint16_t kR3W = 550;
constexpr std::uint16_t kX3W = 551;
constexpr std::uint16_t kTap3W = 552;
constexpr std::uint16_t kMVABase = 1227;
constexpr std::uint16_t kMagB = 1680;
constexpr std::uint16_t kOwnerNum = 304;
constexpr std::uint16_t kBusNameNomVolt = 980;

// Terminal buses 1 (138 kV), 2 (69 kV) and, with a tertiary, 3 (13.8 kV); star bus 4; the
// windings run from each terminal to the star bus, circuit " 1", with R and X of 0.5 so that
// the conversion must set them.
T3WXFormer* Build(TPowerSystem& ps, const T3WXFormerData& data, bool tertiary = true) {
  const float kV[] = {138.0F, 69.0F, 13.8F, 138.0F};
  for (int n = 1; n <= 4; ++n) test::AddTestBus(ps, n)->SetNomVolt(kV[n - 1]);
  TTRLine* windings[3] = {};
  // Without a tertiary windings[2] stays null, while bus 3 is still added to the case and has no
  // branch.
  for (int k = 0; k < (tertiary ? 3 : 2); ++k) {
    auto* w = new TTRLine(ps.GetBusByNumber(k + 1), ps.GetBusByNumber(4), " 1", 1, KyBranchDeviceLine);
    w->SetR(0.5);
    w->SetX(0.5);
    // EXPECT and not ASSERT: a failed ASSERT returns without a value, which does not compile in a
    // function that returns a pointer.
    EXPECT_TRUE(ps.InsertBranch(w));
    windings[k] = w;
  }
  return ps.AddThreeWindingXF(
      std::make_unique<T3WXFormer>(windings[0], windings[1], windings[2], "1", data));
}

// Values that single precision holds exactly in every step of the conversion.
T3WXFormerData ExactData() {
  // A star value is half of the two pairs that touch the winding less the third pair. The
  // resistances become (0.25 + 0.5 - 0.375) / 2 = 0.1875, then 0.0625 and 0.3125; the reactances
  // 0.375, 0.125 and 0.625. These are short binary fractions, which lets later tests compare with
  // EXPECT_EQ. Other R and X values here would need tolerances there.
  T3WXFormerData d;
  d.R12 = 0.25F;
  d.R23 = 0.375F;
  d.R31 = 0.5F;
  d.X12 = 0.5F;
  d.X23 = 0.75F;
  d.X31 = 1.0F;
  d.VariableTap = 1.0625F;
  d.PrimaryTap = 1.0F;
  d.SecondaryTap = 0.9375F;
  d.TertiaryTap = 1.03125F;
  d.NominalKV1 = 138.0F;
  d.NominalKV2 = 69.0F;
  d.NominalKV3 = 13.8F;
  d.MagnetizingG = 0.375F;
  d.MagnetizingB = -0.75F;
  return d;
}

// GoogleTest makes a new fixture object for each test, so the buses and transformers of one test
// cannot reach another.
class ThreeWindingXFormerTest : public ::testing::Test {
 protected:
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TOPFSystem ps_{"ThreeWinding"};
};

// ---- The star conversion ----

TEST_F(ThreeWindingXFormerTest, PairDataGiveTheWindingsOfTheTableAndComeBack) {
  T3WXFormerData d;
  d.R12 = 0.02F;
  d.R23 = 0.03F;
  d.R31 = 0.04F;
  d.X12 = 0.1F;
  d.X23 = 0.12F;
  d.X31 = 0.14F;
  T3WXFormer* xf = Build(ps_, d);
  xf->ApplyToWindings();
  // The winding setters run between the windings: the values still come from the table.
  const double r[] = {0.015, 0.005, 0.025};
  // Worked by hand from the pairs: R of the primary is (0.02 + 0.04 - 0.03) / 2 = 0.015, and X of
  // the tertiary is (0.12 + 0.14 - 0.1) / 2 = 0.08.
  const double x[] = {0.06, 0.04, 0.08};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(xf->GetWinding(k)->GetR(), r[k], 1e-7) << k;
    EXPECT_NEAR(xf->GetWinding(k)->GetX(), x[k], 1e-7) << k;
    EXPECT_TRUE(xf->GetWinding(k)->IsTransformer());
    EXPECT_EQ(xf->GetWinding(k)->GetThreeWindingXF(), xf);
  }
  // Clearing the pair resistances first proves that the values checked below are summed from the
  // windings, as in 0.015 + 0.005 = 0.02 for R12, and are not left over from the input.
  xf->MutableData().R12 = xf->MutableData().R23 = xf->MutableData().R31 = 0;
  xf->UpdateFromWindings();
  EXPECT_NEAR(xf->Data().R12, 0.02, 1e-7);
  EXPECT_NEAR(xf->Data().R23, 0.03, 1e-7);
  EXPECT_NEAR(xf->Data().R31, 0.04, 1e-7);
}

TEST_F(ThreeWindingXFormerTest, RandomPairDataSurviveTheWayToTheWindingsAndBack) {
  T3WXFormer* xf = Build(ps_, T3WXFormerData{});
  // The fixed seed gives the same sequence on each run, so a failing trial number can be
  // reproduced.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> z(0.001F, 0.3F);
  for (int trial = 0; trial < 200; ++trial) {
    // Pair data of positive star impedances (none below the branches' smallest X).
    T3WXFormerData d = ExactData();
    // The star values are drawn first and the pairs summed from them. Pairs drawn on their own
    // could ask for a negative winding: 0.01, 0.3 and 0.01 would give (0.01 + 0.01 - 0.3) / 2 =
    // -0.14.
    const float r1 = z(random), r2 = z(random), r3 = z(random);
    const float x1 = z(random), x2 = z(random), x3 = z(random);
    d.R12 = r1 + r2;
    d.R23 = r2 + r3;
    d.R31 = r3 + r1;
    d.X12 = x1 + x2;
    d.X23 = x2 + x3;
    d.X31 = x3 + x1;
    d.MagnetizingG = z(random) / 10;
    d.MagnetizingB = -z(random) / 10;
    // This replaces the whole record, taps included; the windings take it over in the
    // ApplyToWindings call that follows.
    xf->MutableData() = d;
    xf->ApplyToWindings();
    xf->UpdateFromWindings();
    const T3WXFormerData& back = xf->Data();
    const float pairs[][2] = {{d.R12, back.R12}, {d.R23, back.R23}, {d.R31, back.R31},
                              {d.X12, back.X12}, {d.X23, back.X23}, {d.X31, back.X31},
                              {d.MagnetizingG, back.MagnetizingG},
                              {d.MagnetizingB, back.MagnetizingB}};
    // The tolerance grows with the value because the rounding of the single precision sums does.
    // It is 4e-7 up to a magnitude of 0.2 and then rises, for example to 4e-7 * 1.6 = 6.4e-7 at
    // 0.5.
    for (const auto& p : pairs) EXPECT_NEAR(p[1], p[0], 4e-7F * std::max(1.0F, 2 * std::fabs(p[0]) + 0.6F)) << trial;
  }
}

TEST_F(ThreeWindingXFormerTest, WithoutTertiaryEachWindingGetsHalfTheMagnetizingAdmittance) {
  T3WXFormer* xf = Build(ps_, ExactData(), false);
  xf->ApplyToWindings();
  for (int k = 0; k < 2; ++k) {
    // Two windings share the admittance: 0.375 / 2 = 0.1875 and -0.75 / 2 = -0.375. With a
    // tertiary the same data are split by three.
    EXPECT_FLOAT_EQ(xf->GetWinding(k)->XFData()->GetMagnetizingG(), 0.1875F);
    EXPECT_FLOAT_EQ(xf->GetWinding(k)->XFData()->GetMagnetizingB(), -0.375F);
  }
  const T3WXFormerData before = xf->Data();
  xf->UpdateFromWindings();
  // The pair data must survive the update bit for bit, X23 too, although there is no third winding
  // to derive it from.
  EXPECT_EQ(xf->Data().R12, before.R12);
  EXPECT_EQ(xf->Data().X23, before.X23);
  // A missing tertiary is shown as bus number 0, both here and in the field below.
  EXPECT_EQ(xf->whoAmI(1, 0), "PRI 1 SEC 2 TER 0 (0) CKT 1");
  EXPECT_EQ(TrimCopy(xf->SGGetField(kBusNameNomVolt, 4, 0, 0)), "1 2 0");
}

TEST_F(ThreeWindingXFormerTest, TheVariableTapFollowsThePrimaryWindingsTap) {
  T3WXFormerData d = ExactData();
  // This differs from the 1.0625 of ExactData and from PrimaryTap, so the check below can tell
  // which value reached the primary winding.
  d.VariableTap = 1.05F;
  T3WXFormer* xf = Build(ps_, d);
  xf->ApplyToWindings();
  EXPECT_FLOAT_EQ(static_cast<float>(xf->GetPrimary()->GetTap()), 1.05F);
  // Setting the winding's own tap writes through to the transformer's record: no
  // UpdateFromWindings call stands between this line and the check.
  xf->GetPrimary()->SetTap(1.1);
  EXPECT_FLOAT_EQ(xf->Data().VariableTap, 1.1F);
  // A terminal without nominal kV keeps the plain tap ratio instead of dividing by zero.
  Bus(2)->SetNomVolt(0);
  xf->ApplyToWindings();
  EXPECT_FLOAT_EQ(static_cast<float>(xf->GetSecondary()->GetTap()), 0.9375F);
}

// ---- The star bus ----

TEST_F(ThreeWindingXFormerTest, ARefusedStarBusChangeChangesNothing) {
  T3WXFormer* xf = Build(ps_, ExactData());
  xf->ApplyToWindings();
  test::AddTestBus(ps_, 5);
  test::AddTestBus(ps_, 6);
  // A second transformer on the same terminals under circuit 2, star bus 5.
  TTRLine* w[3] = {};
  for (int k = 0; k < 3; ++k) {
    w[k] = new TTRLine(Bus(k + 1), Bus(5), "2", 1, KyBranchDeviceLine);
    ps_.InsertBranch(w[k]);
  }
  ps_.AddThreeWindingXF(std::make_unique<T3WXFormer>(w[0], w[1], w[2], "2", ExactData()));
  // The terminals may be named in any order: 3, 1, 2 finds the transformer built on 1, 2, 3.
  // Below, buses 2 and 3 with 0 for the third still find the first one.
  EXPECT_EQ(ps_.Find3WXFormer(3, 1, 2, "2")->GetStarBus(), Bus(5));
  EXPECT_EQ(ps_.Find3WXFormer(2, 3, 0, ""), xf);

  // Each of the three refusals has a different cause, and the checks after them cover the star
  // bus, the circuit and the link back from bus 4. A change that moved some windings before it
  // refused would show up there.
  EXPECT_FALSE(xf->ChangeStarBus(Bus(2), "1", false));  // a terminal bus
  EXPECT_FALSE(xf->ChangeStarBus(Bus(6), "2", false));  // circuit 2 is taken
  EXPECT_FALSE(xf->ChangeStarBus(nullptr, "1", false));
  EXPECT_EQ(xf->GetStarBus(), Bus(4));
  EXPECT_EQ(xf->GetCircuit(), " 1");
  EXPECT_EQ(Bus(4)->Get3WXFormerOfStarBus(), xf);

  // The same target bus 6 that was refused under circuit 2 is accepted under circuit 3, so it was
  // the circuit that stood in the way. The new circuit is stored padded to two characters, as \"
  // 3\".
  ASSERT_TRUE(xf->ChangeStarBus(Bus(6), "3", false));
  EXPECT_EQ(xf->GetStarBus(), Bus(6));
  EXPECT_TRUE(Bus(6)->IsStarBus());
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(xf->GetWinding(k)->GetToBus(), Bus(6));
    EXPECT_EQ(xf->GetWinding(k)->GetCircuit(), " 3");
  }
  // Finding the primary from its terminal bus shows that the lookup by bus and circuit followed
  // the move. The old star bus must then be left without branches.
  EXPECT_EQ(Bus(1)->FindBranch(Bus(6), "3"), xf->GetPrimary());
  EXPECT_EQ(Bus(4)->Connections().size(), 0U);
}

TEST_F(ThreeWindingXFormerTest, TransformersOnTheSameBusesSortByCircuit) {
  T3WXFormer* one = Build(ps_, ExactData());
  TTRLine* w[2] = {};
  for (int k = 0; k < 2; ++k) {
    w[k] = new TTRLine(Bus(k + 1), Bus(4), "2", 1, KyBranchDeviceLine);
    ps_.InsertBranch(w[k]);
  }
  // This transformer is a local object that is never added to the case. Compare needs nothing but
  // the windings it points to.
  T3WXFormer two(w[0], w[1], nullptr, "2", ExactData());
  EXPECT_EQ(T3WXFormer::Compare(*one, two), 1);  // tertiary bus 3 against none
  TTRLine* t = new TTRLine(Bus(3), Bus(4), "2", 1, KyBranchDeviceLine);
  ps_.InsertBranch(t);
  // Index 2 is the tertiary. With it the bus numbers of both transformers are equal and the
  // circuits decide, \" 1\" before \" 2\", so the sign turns from 1 to -1.
  two.SetWinding(2, t);
  EXPECT_EQ(T3WXFormer::Compare(*one, two), -1);
  EXPECT_EQ(T3WXFormer::Compare(two, *one), 1);
  EXPECT_EQ(T3WXFormer::Compare(*one, *one), 0);
}

// ---- Fields ----

class ThreeWindingFieldsTest : public ThreeWindingXFormerTest {
 protected:
  void SetUp() override {
    // After this set-up the winding resistances are 0.1875, 0.0625 and 0.3125, and the tests of
    // this fixture start from them.
    xf_ = Build(ps_, ExactData());
    xf_->ApplyToWindings();
  }
  T3WXFormer* xf_ = nullptr;
};

TEST_F(ThreeWindingFieldsTest, WritingAPairResistanceMovesEveryWindingWithTheYBus) {
  // The Y-bus is built before the writes, so it can match the rebuild at the end only if the
  // writes keep it up to date. Built after them, the comparison would prove nothing.
  TYBus* yBus = ps_.BuildYBus();
  ASSERT_NE(yBus, nullptr);
  double before[3];
  for (int k = 0; k < 3; ++k) before[k] = xf_->GetWinding(k)->GetR();
  ASSERT_TRUE(xf_->PutData(kR3W, "0.5", 1));
  EXPECT_FLOAT_EQ(xf_->Data().R23, 0.5F);
  // The update counter must be back at 0 when the write returns.
  EXPECT_EQ(ps_.GetThreeWindingUpdateCounter(), 0);
  // R23 goes from 0.375 to 0.5, which gives 0.125, 0.125 and 0.375. One pair value changes all
  // three windings, because R23 is added for two of them and subtracted for the primary.
  const double after[] = {(0.25 + 0.5 - 0.5) / 2, (0.25 + 0.5 - 0.5) / 2, (0.5 + 0.5 - 0.25) / 2};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NE(xf_->GetWinding(k)->GetR(), before[k]) << k;
    EXPECT_NEAR(xf_->GetWinding(k)->GetR(), after[k], 1e-7) << k;
  }
  // The pair data stay as written: the windings' setters did not rewrite them.
  EXPECT_FLOAT_EQ(xf_->Data().R12, 0.25F);
  EXPECT_FLOAT_EQ(xf_->Data().R31, 0.5F);
  // The reactance and the magnetizing B are written as well, so the final comparison covers series
  // and shunt terms of the Y-bus.
  ASSERT_TRUE(xf_->PutData(kX3W, "0.6", 2));
  ASSERT_TRUE(xf_->PutData(kMagB, "0.03", 0));
  EXPECT_LT(test::YBusDifferenceToRebuild(ps_, *yBus), 1e-12);
}

TEST_F(ThreeWindingFieldsTest, WritesOfTheTable) {
  // Taps change no winding until the pair data are applied again.
  const double tap = xf_->GetSecondary()->GetTap();
  // This write goes to the record alone; the winding keeps its tap until ApplyToWindings runs
  // below.
  EXPECT_TRUE(xf_->PutData(kTap3W, "1.1", 2));
  EXPECT_FLOAT_EQ(xf_->Data().SecondaryTap, 1.1F);
  EXPECT_EQ(xf_->GetSecondary()->GetTap(), tap);
  xf_->ApplyToWindings();
  EXPECT_FLOAT_EQ(static_cast<float>(xf_->GetSecondary()->GetTap()), 1.1F);

  // MVA bases are stored only when above 0.
  for (const char* text : {"0", "-5", "abc"}) {
    // PutData returns true even for text it does not store, so its result cannot tell whether the
    // base changed. The base stays at its initial 100.
    EXPECT_TRUE(xf_->PutData(kMVABase, text, 1));
    EXPECT_EQ(xf_->GetMVABase(1), 100.0F) << text;
  }
  EXPECT_TRUE(xf_->PutData(kMVABase, "250", 1));
  EXPECT_EQ(xf_->GetMVABase(1), 250.0F);

  // The magnetizing B is shared, each winding keeping its G.
  EXPECT_TRUE(xf_->PutData(kMagB, "0.03", 0));
  for (int k = 0; k < 3; ++k) {
    // Split over three windings, 0.03 becomes 0.01 for B, while G stays at 0.375 / 3 = 0.125.
    EXPECT_FLOAT_EQ(xf_->GetWinding(k)->XFData()->GetMagnetizingB(), 0.01F);
    EXPECT_FLOAT_EQ(xf_->GetWinding(k)->XFData()->GetMagnetizingG(), 0.125F);
  }
  EXPECT_FLOAT_EQ(xf_->Data().MagnetizingB, 0.03F);

  // Owner numbers that name no owner change nothing, yet the case is marked modified.
  ps_.SetModified(false);
  for (const char* text : {"0", "abc", "-3"}) {
    EXPECT_TRUE(xf_->PutData(kOwnerNum, text, 0));
    EXPECT_EQ(xf_->GetPrimary()->OwnerList(), nullptr) << text;
  }
  EXPECT_TRUE(ps_.GetModified());
}

TEST_F(ThreeWindingFieldsTest, ReadsOfTheTable) {
  struct Row {
    std::uint16_t Field;
    int Location;
    const char* Text;
  };
  const Row rows[] = {{545, 0, "1"},  {545, 3, "4"},  {546, 3, "B4"},       {547, 1, "69.000"},
                      {550, 2, "0.500"}, {552, 0, "1.063"}, {118, 0, " 1"},   {119, 2, "Closed"},
                      {980, 4, "1 2 3"}, {980, 5, "'B1_138.00' 'B2_ 69.00' 'B3_ 13.80'"},
                      {1679, 0, "0.37500"}};
  // Both sides are trimmed, so padding is not tested here. The tap 1.0625 lies halfway at three
  // decimals and reads 1.063, where rounding half to even would give 1.062. Field 1679 shows five
  // decimals although three are asked for.
  for (const Row& r : rows)
    EXPECT_EQ(TrimCopy(xf_->SGGetField(r.Field, r.Location, 0, 3)), TrimCopy(r.Text))
        << r.Field << ":" << r.Location;
  int highest = 0;
  // The call also hands back the highest location: the taps have four, 0 to 3, while the pair
  // resistances have three, so location 3 of field 550 gives an empty result.
  EXPECT_FALSE(xf_->Class().SGGetFieldAvail(552, 3, highest, &ps_).empty());
  EXPECT_EQ(highest, 3);
  EXPECT_TRUE(xf_->Class().SGGetFieldAvail(550, 3, highest, &ps_).empty());
  EXPECT_EQ(xf_->EnterAuthorityLevel(546, 0), KyAuthorityNever);
  EXPECT_EQ(xf_->EnterAuthorityLevel(547, 0), KyAuthorityKeyField);
}

// ---- The record of the native case file ----

class ThreeWindingRecordTest : public ThreeWindingXFormerTest {
 protected:
  static T3WXFormer* Source(TPowerSystem& ps) {
    T3WXFormer* xf = Build(ps, ExactData());
    xf->ApplyToWindings();
    // Bases 1 and 2 get different values so that a swap in the record shows. Base 0 keeps its
    // default of 100.
    xf->SetMVABase(1, 200);
    xf->SetMVABase(2, 300);
    return xf;
  }
  // Builds the record by hand, without the class's writer, so an error made alike in writing and
  // reading is still caught. A field that came with a later version must be appended under its
  // version test, at its exact place in the order.
  static std::vector<std::uint8_t> Expected(int v) {
    TRecordBytes b;
    if (v >= 137) b.Append(EmptyElementPart(v));
    b.I32(1).I32(2).I32(3).I32(4).Id(" 1", 2);
    const T3WXFormerData d = ExactData();
    for (float f : {d.R12, d.X12, d.R23, d.X23, d.R31, d.X31, d.PrimaryTap, d.VariableTap,
                    d.SecondaryTap, d.TertiaryTap, d.NominalKV1, d.NominalKV2, d.NominalKV3})
      b.F32(f);
    if (v >= 141) b.F32(d.MagnetizingG).F32(d.MagnetizingB);
    if (v >= 109) b.Id(" 1", 2);
    // The file order is not the index order: base 2 (300) comes before base 1 (200).
    if (v >= 156) b.F32(100).F32(300).F32(200);
    b.Append(EmptyLabels(v));
    return b.Bytes();
  }
  static std::vector<std::uint8_t> Bytes(const T3WXFormer& xf, int v) {
    TKyMemoryStream stream;
    std::string error;
    EXPECT_TRUE(xf.SaveToStream(stream, v, &error)) << error;
    const auto* p = static_cast<const std::uint8_t*>(stream.Memory());
    return std::vector<std::uint8_t>(p, p + stream.Size());
  }
  // A size below bytes.size() gives a record cut short, which is how the damaged files are made.
  static bool Read(TPowerSystem& target, const std::vector<std::uint8_t>& bytes, std::size_t size,
                   int v, T3WXFormer** read, std::string& error) {
    TKyMemoryStream stream;
    stream.WriteExact(bytes.data(), size);
    // Writing leaves the position at the end of the stream, so it must go back to the start before
    // the read.
    stream.SetPosition(0);
    return T3WXFormer::ReadIntoCase(stream, v, target, read, &error);
  }
  // The same windings without their transformer.
  static void Target(TPowerSystem& ps) { ps.DeleteThreeWindingXF(Source(ps)); }
};

TEST_F(ThreeWindingRecordTest, EveryVersionMatchesHandBuiltBytesAndReadsBackToTheSameBytes) {
  const T3WXFormer* xf = Source(ps_);
  // The versions sit on both sides of each change of layout or meaning, such as 108 and 109 or 155
  // and 156. A new step needs its own pair here.
  for (int v : {108, 109, 136, 137, 140, 141, 155, 156, 196, 197, 230, 231, 232}) {
    const std::vector<std::uint8_t> bytes = Bytes(*xf, v);
    ASSERT_EQ(bytes, Expected(v)) << "version " << v;
    TOPFSystem target("Target");
    Target(target);
    T3WXFormer* read = nullptr;
    std::string error;
    ASSERT_TRUE(Read(target, bytes, bytes.size(), v, &read, error)) << error;
    ASSERT_NE(read, nullptr) << v << " " << error;
    EXPECT_EQ(read->GetCircuit(), " 1") << v;
    EXPECT_TRUE(read->GetStarBus()->IsStarBus());
    // Files before the bases carry none: 100 MVA.
    EXPECT_EQ(read->GetMVABase(2), v >= 156 ? 300.0F : 100.0F) << v;
    // The windings' data stand for the old files' magnetizing admittance.
    EXPECT_EQ(read->Data().MagnetizingG, 0.375F) << v;
    // Writing the transformer just read must give the same bytes again, which covers the fields
    // not checked one by one above.
    EXPECT_EQ(Bytes(*read, v), bytes) << v;
  }
}

TEST_F(ThreeWindingRecordTest, FromItsVersionATapNotYetAppliedIsKeptAsEntered) {
  T3WXFormer* xf = Source(ps_);
  const double windingTap = xf->GetPrimary()->GetTap();
  // Source has already applied the data, so from here the record says 1.125 while the primary
  // winding still has 1.0625. The two sources can now be told apart after reading.
  ASSERT_TRUE(xf->PutData(kTap3W, "1.125", 0));
  ASSERT_TRUE(xf->PutData(kTap3W, "0.875", 2));
  for (int v : {231, 232}) {
    TOPFSystem target("Target");
    Target(target);
    const std::vector<std::uint8_t> bytes = Bytes(*xf, v);
    T3WXFormer* read = nullptr;
    std::string error;
    ASSERT_TRUE(Read(target, bytes, bytes.size(), v, &read, error)) << error;
    ASSERT_NE(read, nullptr) << v;
    // Older files: the primary winding's tap stands for the variable tap.
    EXPECT_EQ(read->Data().VariableTap, v >= 232 ? 1.125F : 1.0625F) << v;
    EXPECT_EQ(read->Data().SecondaryTap, 0.875F) << v;
    // Reading applies nothing to the windings.
    EXPECT_EQ(read->GetPrimary()->GetTap(), windingTap) << v;
    // Version 231 is left out because the variable tap comes back as 1.0625 there, and the bytes
    // need not match.
    if (v >= 232) {
      EXPECT_EQ(Bytes(*read, v), bytes);
    }
  }
}

TEST_F(ThreeWindingRecordTest, FilesUpTo196TakeThePairDataFromTheWindings) {
  const T3WXFormer* xf = Source(ps_);
  for (int v : {196, 197}) {
    TOPFSystem target("Target");
    Target(target);
    // The windings of the target say R12 is 0.25 + 0.125.
    target.GetBusByNumber(2)->FindBranch(target.GetBusByNumber(4), "1")->SetR(0.1875);
    const std::vector<std::uint8_t> bytes = Bytes(*xf, v);
    T3WXFormer* read = nullptr;
    std::string error;
    ASSERT_TRUE(Read(target, bytes, bytes.size(), v, &read, error)) << error;
    // Up to 196 the sum of the target's windings wins, 0.1875 + 0.1875 = 0.375; from 197 the 0.25
    // stored in the record does.
    EXPECT_FLOAT_EQ(read->Data().R12, v <= 196 ? 0.375F : 0.25F) << v;
  }
}

TEST_F(ThreeWindingRecordTest, DamagedRecordsAndMissingWindingsLeaveTheCaseAsItWas) {
  const std::vector<std::uint8_t> bytes = Bytes(*Source(ps_), 230);
  // The cuts fall near the start, further in, and one byte before the end, so a record that lacks
  // just its last byte must be refused too.
  for (std::size_t cut : {std::size_t{5}, std::size_t{30}, bytes.size() - 1}) {
    TOPFSystem target("Target");
    Target(target);
    // Source made bus 4 a star bus in this case as well. The flag is cleared so that the check
    // below shows what the failed read did.
    target.GetBusByNumber(4)->SetStarBus(false);
    T3WXFormer* read = nullptr;
    std::string error;
    EXPECT_FALSE(Read(target, bytes, cut, 230, &read, error)) << cut;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(target.ThreeWindingXFCount(), 0);
    EXPECT_FALSE(target.GetBusByNumber(4)->IsStarBus());
    for (const TTRLine* b = target.FirstBranch(); b; b = b->NextBranch())
      EXPECT_EQ(b->GetThreeWindingXF(), nullptr);
  }
  // A case without the secondary winding drops the transformer.
  TOPFSystem partial("Partial");
  Target(partial);
  // The secondary winding now runs from bus 2 to 3 under circuit 7, so no branch from 2 to 4 under
  // circuit 1 is left for the record to find.
  partial.MoveBranchEnds(partial.GetBusByNumber(2)->FindBranch(partial.GetBusByNumber(4), "1"),
                         partial.GetBusByNumber(2), partial.GetBusByNumber(3), "7");
  T3WXFormer* read = nullptr;
  std::string error;
  // A dropped transformer is no error: the read returns true with a null result. Callers must
  // therefore check the pointer as well as the return value.
  EXPECT_TRUE(Read(partial, bytes, bytes.size(), 230, &read, error));
  EXPECT_EQ(read, nullptr);
  EXPECT_EQ(partial.ThreeWindingXFCount(), 0);
  for (const TTRLine* b = partial.FirstBranch(); b; b = b->NextBranch())
    EXPECT_EQ(b->GetThreeWindingXF(), nullptr);
}

TEST_F(ThreeWindingRecordTest, ACopyInAnotherCaseFindsItsTwin) {
  const T3WXFormer* xf = Source(ps_);
  TOPFSystem other("Other");
  // The other case has the same buses and windings but no transformer, so the one found below can
  // only be the copy.
  Target(other);
  T3WXFormer* copy = xf->CopyToCase(other);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(xf->FindInCase(other), copy);
  EXPECT_EQ(copy->Data().X23, xf->Data().X23);
}

}  // namespace three_winding_xformer_test
}  // namespace ky
