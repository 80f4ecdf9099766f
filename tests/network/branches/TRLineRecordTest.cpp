// The AC branch's record in the native case file. The expected bytes are built here item by
// item from the record's layout (not by the writer), for the versions at which it changes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/BranchOwners.h"
#include "network/buses/Bus.h"
#include "network/CaseBuilder.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/branches/LineShunts.h"
#include "network/RecordBytes.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "options/CTGOptions.h"

namespace ky {
namespace tr_line_record_test {

using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::TRecordBytes;

using TBytes = TRecordBytes;

// Where two byte strings first differ (for failure messages).
std::size_t FirstDiff(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

const std::string kConductorUtf8 = "Drake \xC3\xBC";  // "Drake ü"
const std::string kConductor1252 = "Drake \xFC";

// The full line of the fixtures: every optional value away from its default.
std::vector<std::uint8_t> LineFixture(int v) {
  TBytes b;
  b.Append(EmptyElementPart(v));
  b.I32(1).I32(-2);  // metered at the to end
  if (v >= 68) b.U8(0x28).U8(v >= 136 ? 0x82 : 0x02);
  b.Id("A2", 2);
  b.F32(0.01F).F32(0.1F).F32(0.02F);
  if (v >= 45) b.F32(0.001F);
  b.F32(1.0F).F32(1.1F).F32(1.2F);
  if (v >= 95) b.U8(5).F32(0.4F).F32(0.5F).F32(0.6F).F32(0.7F).F32(0.8F);
  if (v >= 28) b.I8(3);
  if (v >= 2)
    b.U8(1);
  else
    b.F32(1).F32(0);
  b.U8(0);                        // open
  if (v >= 2 && v < 68) b.U8(0);  // end shunts present
  if (v >= 136)
    b.F32(0).F32(0).F32(0).F32(0);
  else
    b.F32(0.01F).F32(-0.05F).F32(0).F32(0);
  if (v >= 3) b.F32(12.5F);
  b.U8(0);                          // no transformer block
  if (v >= 10 && v < 68) b.I16(0);  // spare word
  if (v >= 21) {
    unsigned c = 0x08 | 0x80;  // constraint state 1, binding for contingency; not monitored
    if (v >= 24) c |= 0x20;
    if (v >= 27) c |= 0x40;
    b.U8(c);
    if (v >= 24) b.F32(2.5F);
  }
  if (v >= 32) b.U8(0x01);
  if (v >= 9) b.U8(12).U8(0).U8(0).U8(1).U8(0).F32(0).F32(0);
  if (v >= 12) {
    if (v >= 14) b.U8(2);
    const int shares[4][2] = {{5, 60}, {7, 40}, {0, 0}, {0, 0}};
    for (int i = 0; i < (v >= 14 ? 2 : 4); ++i) {
      b.I16(static_cast<std::int16_t>(shares[i][0]));
      if (v >= 93)
        b.F32(static_cast<float>(shares[i][1]));
      else
        b.I16(static_cast<std::int16_t>(shares[i][1]));
    }
  }
  if (v >= 27) b.I16(4);
  if (v >= 34) {
    b.U8(1);
    if (v < 68) b.F32(v >= 47 ? 1.0F : 0.0F);
  }
  if (v >= 136) {
    b.U8(1).F32(0.01F).F32(-0.05F).Id("1", 1).U8(1).I32(1);
    if (v >= 138) b.U8(0);
  }
  if (v >= 203) b.F64(0.5).F64(-0.49).F64(0.1).F64(-0.12);
  if (v >= 188) {
    b.I32(static_cast<std::int32_t>(kConductorUtf8.size())).Text(kConductorUtf8);
    b.I32(7).Text("H-frame");
  } else if (v >= 155) {
    b.I16(static_cast<std::int16_t>(kConductor1252.size())).Text(kConductor1252);
    b.I16(7).Text("H-frame");
  }
  b.Append(EmptyLabels(v));
  return b.Bytes();
}

// A phase shifter with its transformer block.
std::vector<std::uint8_t> ShifterFixture(int v) {
  TBytes b;
  b.Append(EmptyElementPart(v));
  b.I32(1).I32(2);
  if (v >= 68) b.U8(0x01 | 0x02 | 0x04 | 0x08 | 0x20 | 0x40 | (v >= 141 ? 0x80 : 0)).U8(0);
  if (v < 68) b.Id(" 1", 2);
  b.F32(0.002F).F32(0.08F).F32(0);
  if (v >= 45) b.F32(0);
  b.F32(2.0F).F32(2.5F);
  if (v < 68) b.F32(0);
  if (v >= 95) b.U8(5).F32(0).F32(0).F32(0).F32(0).F32(0);
  if (v >= 28 && v < 68) b.I8(1);
  if (v >= 2) b.U8(0);
  b.F32(1.0F).F32(10.0F);
  if (v < 68) b.U8(1);
  if (v >= 2 && v < 68) b.U8(0);
  if (v < 141) {  // the magnetizing admittance, half at each end
    b.F32(0.0005F).F32(-0.002F).F32(0.0005F).F32(-0.002F);
    if (v >= 3) b.F32(0);
  }
  b.U8(1);
  b.I32(2).F32(30).F32(-30);
  if (v >= 96) b.I16(4);
  b.F32(0.8F).F32(0.6F).F32(2.0F);
  if (v >= 141) b.F32(0.001F).F32(-0.004F);
  if (v < 153)
    b.U8(5 * 2 + 1);
  else
    b.U8(1).I32(5);
  if (v >= 59) b.F64(0.25).F32(-1.0F).U8(1).U8(1).F64(-2.0);
  if (v >= 81) b.F32(1.02F).F32(0.98F).F32(138).F32(69).F32(100);
  if (v >= 154) b.U8(1);
  if (v >= 10 && v < 68) b.I16(0);
  if (v >= 21) b.U8(0x01);
  if (v >= 32) b.U8(0x04 | 0x08 | (v >= 106 ? 0x40 : 0) | (v >= 111 ? 0x80 : 0));
  if (v >= 106) b.F32(3.5F);
  if (v >= 9) b.U8(12).U8(1).U8(1).U8(1).U8(0).F32(0.0001F).F32(0);
  if (v >= 14) b.U8(0);
  if (v >= 12 && v < 14)
    for (int i = 0; i < 4; ++i) b.I16(0).I16(0);
  if (v >= 34) {
    b.U8(1);
    if (v < 68) b.F32(v >= 47 ? 1.0F : 0.0F);
  }
  if (v >= 203) b.F64(0).F64(0).F64(0).F64(0);
  if (v >= 188)
    b.I32(0).I32(0);
  else if (v >= 155)
    b.I16(0).I16(0);
  b.Append(EmptyLabels(v));
  return b.Bytes();
}

const int kVersions[] = {1,   2,   9,   12,  20,  27,  33,  40,  50,  60,  67,
                         68,  80,  86,  94,  95,  100, 106, 110, 123, 136, 137,
                         140, 141, 150, 153, 154, 170, 188, 203, 230};

class TRLineRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n : {1, 2}) test::AddTestBus(ps_, n);
    table_ = ps_.XFCorrections().Add(std::make_unique<TXFCorrection>(&ps_, "T5", 5));
  }
  TBus* Bus(int n) const { return ps_.GetBusByNumber(n); }

  TTRLine* MakeLine() {
    auto* line = new TTRLine(Bus(1), Bus(2), "A2", 0, KyBranchDeviceLine);
    EXPECT_TRUE(ps_.InsertBranch(line));
    line->SetMeteredAtFrom(false);
    line->SetR(0.01);
    line->SetX(0.1);
    line->SetB(0.02);
    line->SetG(0.001);
    line->SetRatings({1.0F, 1.1F, 1.2F, 0.4F, 0.5F, 0.6F, 0.7F, 0.8F});
    line->SetLimitGroup(-3);
    line->SetLength(12.5);
    SetLineShunt(*line, "1", true, 1, -0.05F, 0.01F);
    line->SetMVAMarginalCost(2.5);
    line->SetSectionNumber(4);
    line->SetOPFFlags(KyBranchOPFEnforceMVAEquality | KyBranchOPFBindingCtg);
    line->SetOPFConstraintState(1);
    line->EnsureOwnerList().Add(nullptr, 0, 60, 5);
    line->EnsureOwnerList().Add(nullptr, 1, 40, 7);
    line->SetNormallyOpen(true);
    line->StoredFlows() = {0.5, -0.49, 0.1, -0.12};
    line->SetConductorType(u"Drake \u00FC");
    line->SetTowerConfiguration(u"H-frame");
    return line;
  }

  TTRLine* MakeShifter() {
    auto* line = new TTRLine(Bus(1), Bus(2), " 1", 1, KyBranchDeviceLine);
    EXPECT_TRUE(ps_.InsertBranch(line));
    line->SetR(0.002);
    line->SetX(0.08);
    line->SetRatings({2.0F, 2.5F, 0, 0, 0, 0, 0, 0});
    line->SetIsTransformer(true);
    line->SetTap(1.0);
    line->SetPhase(10);
    line->SetXFType(KyXFTypePhase);
    TXFormer& xf = *line->XFData();
    xf.SetTapStep(2);
    xf.SetTapMin(-30);
    xf.SetTapMax(30);
    xf.SetRegMin(0.6F);
    xf.SetRegMax(0.8F);
    xf.SetMagnetizing(0.001F, -0.004F);
    xf.SetXFAuto(KyXFAutoYes);
    xf.SetRegBus(Bus(2));
    xf.SetControlFlag(1, false);
    line->ChangeCorrectionTable(nullptr, 5);
    xf.SetSensitivity(0.25);
    xf.SetSensitivitySign(-1);
    xf.SetControlFlag(2, true);
    xf.SetReversalCount(1);
    xf.SetLastMoveSteps(-2);
    xf.SetFixedTapFrom(1.02F);
    xf.SetFixedTapTo(0.98F);
    xf.SetNominalKVFrom(138);
    xf.SetNominalKVTo(69);
    xf.SetMVABase(100);
    xf.SetRegTargetType(1);
    xf.SetControlFlags(static_cast<std::uint8_t>(xf.GetControlFlags() | 0x08U));
    xf.SetOPFFlag(1, true);
    xf.SetOPFFlag(4, true);
    xf.SetRegMarginalCost(3.5F);
    return line;
  }

  std::vector<std::uint8_t> Write(const TTRLine& line, int v) {
    TKyMemoryStream out;
    std::string error;
    EXPECT_TRUE(line.SaveToStream(out, v, &error)) << "v" << v << ": " << error;
    return out.Bytes();
  }

  // Reads the record and gives the branch the buses the record named (as the case reader
  // does); the labels that follow stay in the stream.
  std::unique_ptr<TTRLine> Read(const std::vector<std::uint8_t>& bytes, int v,
                                std::int32_t* regOut = nullptr) {
    TKyMemoryStream in(bytes);
    std::int32_t reg = 0, to = 0, from = 0;
    std::string error;
    auto line = TTRLine::CreateFromStream(in, &ps_, v, reg, to, from, &error);
    EXPECT_TRUE(line) << "v" << v << ": " << error;
    if (!line) return line;
    EXPECT_EQ(in.Remaining(), static_cast<std::int64_t>(EmptyLabels(v).size())) << "v" << v;
    line->SetFromBus(Bus(from));
    line->SetToBus(Bus(to));
    if (reg != 0 && line->XFData()) {
      // Setting the bus marks the sensitivity as unknown; the record's state stands.
      const std::uint8_t flags = line->XFData()->GetControlFlags();
      line->XFData()->SetRegBus(Bus(reg));
      line->XFData()->SetControlFlags(flags);
    }
    if (regOut) *regOut = reg;
    return line;
  }

  TOPFSystem ps_{"Records"};
  TXFCorrection* table_ = nullptr;
};

TEST_F(TRLineRecordTest, EveryVersionWritesTheLayoutAndReadsItBack) {
  const TTRLine* line = MakeLine();
  const TTRLine* shifter = MakeShifter();
  for (int v : kVersions) {
    for (const auto& [branch, fixture] :
         {std::pair{line, LineFixture(v)}, std::pair{shifter, ShifterFixture(v)}}) {
      const auto written = Write(*branch, v);
      ASSERT_TRUE(written == fixture) << "v" << v << " " << branch->GetCircuit() << " differs at byte "
                                      << FirstDiff(written, fixture) << " of " << fixture.size();
      auto back = Read(fixture, v);
      ASSERT_TRUE(back);
      // Versions 136 to 140 read the magnetizing admittance in the end-shunt block as line
      // shunts, which they then write as records of their own.
      if (branch == shifter && v >= 136 && v < 141) continue;
      const auto again = Write(*back, v);
      EXPECT_TRUE(again == fixture) << "read and written again, v" << v << " differs at byte "
                                    << FirstDiff(again, fixture) << " of " << fixture.size();
    }
  }
}

TEST_F(TRLineRecordTest, CurrentVersionRestoresEveryValue) {
  MakeLine();
  MakeShifter();
  auto line = Read(LineFixture(230), 230);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->GetCircuit(), "A2");
  EXPECT_FALSE(line->GetMeteredAtFrom());
  EXPECT_FLOAT_EQ(line->GetG(), 0.001F);
  EXPECT_EQ(line->GetLimitGroup(), -3);
  EXPECT_EQ(line->GetStatusByte(), 0);
  EXPECT_FLOAT_EQ(line->GetRatings()[7], 0.8F);
  EXPECT_FALSE(line->IsTransformer());
  ASSERT_EQ(line->LineShunts().size(), 1U);
  EXPECT_EQ(line->LineShunts()[0]->GetID(), "1");
  EXPECT_TRUE(line->LineShunts()[0]->IsAtFromEnd());
  EXPECT_EQ(line->GetOPFConstraintState(), 1);
  EXPECT_TRUE(line->GetOPFFlag(KyBranchOPFBindingCtg));
  EXPECT_TRUE(line->GetNormallyOpen());
  EXPECT_EQ(line->GetSectionNumber(), 4);
  ASSERT_EQ(line->OwnerList()->Count(), 2);
  EXPECT_EQ(line->OwnerList()->GetItem(1)->Number, 7);
  EXPECT_DOUBLE_EQ(line->GetStoredFlow(KyFlowMvarTo), -0.12);
  EXPECT_FALSE(line->GetFlowsCurrent());
  EXPECT_EQ(line->GetConductorType(), u"Drake \u00FC");

  std::int32_t reg = 0;
  auto shifter = Read(ShifterFixture(230), 230, &reg);
  ASSERT_TRUE(shifter && shifter->XFData());
  const TXFormer& xf = *shifter->XFData();
  EXPECT_EQ(reg, 2);
  EXPECT_EQ(shifter->GetXFType(), KyXFTypePhase);
  EXPECT_EQ(xf.GetCorrectionTable(), table_);  // linked to the case's table
  EXPECT_FALSE(xf.GetControlFlag(1));
  EXPECT_TRUE(xf.GetControlFlag(2));
  EXPECT_DOUBLE_EQ(xf.GetSensitivity(), 0.25);
  EXPECT_FLOAT_EQ(xf.GetMagnetizingB(), -0.004F);
  EXPECT_EQ(xf.GetRegTargetType(), 1);
  EXPECT_TRUE(xf.GetOPFFlag(4));
  EXPECT_EQ(shifter->GetLimitGroup(), 1);
}

// The binding mark shares a bit with the constraint state: no combination may come back
// as another state ("Always" without a mark used to read back as "No").
TEST_F(TRLineRecordTest, ConstraintStateSurvivesTheBindingMark) {
  TTRLine* line = MakeLine();
  for (std::uint8_t state : {0, 1, 2}) {
    for (bool binding : {false, true}) {
      line->SetOPFConstraintState(state);
      line->SetOPFFlag(KyBranchOPFBinding, binding);
      auto back = Read(Write(*line, 230), 230);
      ASSERT_TRUE(back);
      EXPECT_EQ(back->GetOPFConstraintState(), state) << int(state) << binding;
      EXPECT_EQ(back->GetOPFFlag(KyBranchOPFBinding), binding && state == 1)
          << int(state) << binding;
    }
  }
}

TEST_F(TRLineRecordTest, DefaultsLeaveTheirFieldsOut) {
  auto* line = new TTRLine(Bus(1), Bus(2), " 1", 1, KyBranchDeviceLine);
  ASSERT_TRUE(ps_.InsertBranch(line));
  line->SetR(0.01);
  line->SetX(0.1);
  line->SetRatings({1.0F, 1.1F, 0, 0, 0, 0, 0, 0});
  TBytes b;
  b.Append(EmptyElementPart(230));
  b.I32(1).I32(2).U8(0xEF).U8(0);  // every default bit but the violation list
  b.F32(0.01F).F32(0.1F).F32(0).F32(0).F32(1.0F).F32(1.1F);
  b.U8(5).F32(0).F32(0).F32(0).F32(0).F32(0);
  b.U8(1).U8(0);     // tap default, no transformer block
  b.U8(0x01).U8(0);  // C: monitored; D
  b.U8(12).U8(0).U8(0).U8(1).U8(0).F32(0).F32(0);
  b.U8(0).U8(1);  // no owners, not bypassed
  b.F64(0).F64(0).F64(0).F64(0).I32(0).I32(0);
  b.Append(EmptyLabels(230));
  EXPECT_EQ(Write(*line, 230), b.Bytes());
  auto back = Read(b.Bytes(), 230);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetCircuit(), " 1");
  EXPECT_EQ(back->GetStatusByte(), 1);
  EXPECT_EQ(back->GetLimitGroup(), 1);
  EXPECT_TRUE(back->LineShunts().empty());
}

// The LODF vector goes into the record only while contingencies keep their LODFs (option 2).
TEST_F(TRLineRecordTest, StoredLODFsAreWrittenOnlyWhileContingenciesKeepThem) {
  TTRLine* line = MakeLine();
  line->StoredLODFs() = {0.25F, -0.5F};
  std::string m;
  std::vector<std::vector<std::uint8_t>> written;
  for (int store : {0, 1, 2}) {
    ASSERT_TRUE(TCTGOptions::setCTGStoreLODFS(store, m));
    written.push_back(Write(*line, 230));
  }
  ASSERT_TRUE(TCTGOptions::setCTGStoreLODFS(0, m));
  EXPECT_TRUE(written[0] == LineFixture(230));  // as if the branch had none
  EXPECT_TRUE(written[1] == LineFixture(230));
  ASSERT_EQ(written[2].size(), written[0].size() + 4 + 2 * 4);
  auto back = Read(written[2], 230);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->StoredLODFs(), (std::vector<float>{0.25F, -0.5F}));
  EXPECT_TRUE(Read(written[0], 230)->StoredLODFs().empty());
}

TEST_F(TRLineRecordTest, OlderReadingRules) {
  // Versions 34 to 46: a negative series-capacitor value is the capacitor's X.
  {
    TBytes b;
    b.Append(EmptyElementPart(46));
    b.I32(1).I32(2).Id("1", 1).F32(0.01F).F32(0.1F).F32(0).F32(0).F32(1).F32(1).F32(0);
    b.I8(1).U8(1).U8(1).U8(1);   // group, tap default, closed, no end shunts
    b.U8(0).I16(0).U8(1).U8(0);  // no xf, spare, C (no marginal cost), D
    b.U8(0);                     // empty tail
    b.U8(0).U8(1).F32(-0.03F);   // no owners, not bypassed, series cap X
    auto line = Read(b.Append(EmptyLabels(46)).Bytes(), 46);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->IsSeriesCap());
    EXPECT_FLOAT_EQ(line->GetX(), -0.03F);
    EXPECT_FLOAT_EQ(line->GetR(), 0.0000001F);
    EXPECT_EQ(line->GetSectionNumber(), -1);
  }
  // Version 95: seven further ratings fill D..H and two are skipped.
  {
    auto bytes = LineFixture(95);
    // The count byte follows rating C: change it to 7 and insert two more singles.
    const std::size_t at = EmptyElementPart(95).size() + 8 + 2 + 3 + 16 + 12;
    ASSERT_EQ(bytes[at], 5);
    bytes[at] = 7;
    TBytes extra;
    extra.F32(9).F32(9);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1 + 20), extra.Bytes().begin(),
                 extra.Bytes().end());
    auto line = Read(bytes, 95);
    ASSERT_TRUE(line);
    EXPECT_FLOAT_EQ(line->GetRatings()[7], 0.8F);
    EXPECT_EQ(line->GetLimitGroup(), -3);
  }
}

TEST_F(TRLineRecordTest, ControlTypeOfOldFilesFollowsTheLimits) {
  struct Case {
    float tapMax, tapMin, regMax, regMin;
    std::int16_t type;
    float regMaxRead;
  };
  const Case cases[] = {
      {30, -30, 0.8F, 0.6F, KyXFTypePhase, 0.8F},
      {1.1F, 0.9F, 50, 10, KyXFTypeMvar, 0.5F},  // stored in MVA
      {1.1F, 0.9F, 1.05F, 0.95F, KyXFTypeLTC, 1.05F},
      {1.1F, 0.9F, 1.9F, 0.1F, KyXFTypeFixed, 1.9F},
  };
  for (const Case& c : cases) {
    TBytes b;
    b.Append(EmptyElementPart(90));
    b.I32(1).I32(2).U8(0x6F).U8(0);  // all defaults, end shunts present
    b.F32(0.01F).F32(0.1F).F32(0).F32(0).F32(1).F32(1);
    b.U8(1);  // tap default: no transformer until the block
    b.F32(0).F32(0).F32(0).F32(0).F32(0);
    b.U8(1).I32(0).F32(c.tapMax).F32(c.tapMin).F32(c.regMax).F32(c.regMin).F32(0.01F);
    b.U8(0).F64(0).F32(1).U8(0).U8(0).F64(0).F32(1).F32(1).F32(0).F32(0).F32(0);
    b.U8(0x01).U8(0).U8(0).U8(0);  // C, D, empty tail, no owners
    b.U8(1);                       // not bypassed
    auto line = Read(b.Append(EmptyLabels(90)).Bytes(), 90);
    ASSERT_TRUE(line && line->XFData());
    EXPECT_EQ(line->GetXFType(), c.type);
    EXPECT_NEAR(line->XFData()->GetRegMax(), c.regMaxRead, 1e-6);
    EXPECT_FLOAT_EQ(line->XFData()->GetMVABase(), 100.0F);  // 0 reads as the system base
  }
}

TEST_F(TRLineRecordTest, ValuesAVersionCannotHoldAreRefusedNotLost) {
  TTRLine* shifter = MakeShifter();
  std::string error;
  // A limit group beyond the signed byte of the record.
  shifter->SetLimitGroup(200);
  TKyMemoryStream out;
  EXPECT_FALSE(shifter->SaveToStream(out, 230, &error));
  EXPECT_NE(error.find("limit group 200"), std::string::npos);
  EXPECT_EQ(out.Size(), 0);
  shifter->SetLimitGroup(-127);
  EXPECT_TRUE(shifter->SaveToStream(out, 230, &error)) << error;

  // A correction table number beyond the packed byte of versions before 153.
  TXFCorrection* big = ps_.XFCorrections().Add(std::make_unique<TXFCorrection>(&ps_, "Big", 200));
  ASSERT_TRUE(big);
  shifter->ChangeCorrectionTable(nullptr, 200);
  TKyMemoryStream old;
  error.clear();
  EXPECT_FALSE(shifter->SaveToStream(old, 150, &error));
  EXPECT_NE(error.find("table 200"), std::string::npos);
  EXPECT_EQ(old.Size(), 0);
  EXPECT_TRUE(shifter->SaveToStream(old, 153, &error)) << error;
}

TEST_F(TRLineRecordTest, TransformerWithoutBlockGetsTheValuesTheReaderExpects) {
  // A control type 1 transformer has no block before version 102; the reader still
  // expects its economic values, so the writer gives them.
  TTRLine* line = MakeShifter();
  line->SetXFType(1);
  for (int v : {86, 100}) {
    const auto bytes = Write(*line, v);
    auto back = Read(bytes, v);
    ASSERT_TRUE(back && back->XFData()) << v;
    EXPECT_FLOAT_EQ(back->XFData()->GetFixedTapFrom(), 1.02F);
    EXPECT_EQ(Write(*back, v), bytes);
  }
}

TEST_F(TRLineRecordTest, TruncatedAndDamagedRecordsGiveAnError) {
  MakeLine();
  MakeShifter();
  for (const auto& fixture : {LineFixture(230), ShifterFixture(230), LineFixture(60)}) {
    const int v = fixture == LineFixture(60) ? 60 : 230;
    const std::size_t labels = EmptyLabels(v).size();
    for (std::size_t n = 0; n + labels < fixture.size(); ++n) {
      TKyMemoryStream in(std::vector<std::uint8_t>(fixture.begin(), fixture.begin() + n));
      std::int32_t reg = 0, to = 0, from = 0;
      std::string error;
      EXPECT_FALSE(TTRLine::CreateFromStream(in, &ps_, v, reg, to, from, &error)) << n;
      EXPECT_FALSE(error.empty()) << n;
    }
  }
  // Counts that promise more than the record holds.
  struct Damage {
    std::uint8_t flagsB;
    std::vector<std::uint8_t> tail;
  };
  TBytes head;
  head.Append(EmptyElementPart(230)).I32(1).I32(2);
  const auto body = [](TBytes& b) {
    b.F32(0.01F).F32(0.1F).F32(0).F32(0).F32(1).F32(1).U8(0);
    b.U8(1).U8(0).U8(0x01).U8(0).U8(12).U8(0).U8(0).U8(1).U8(0).F32(0).F32(0);
  };
  const Damage damages[] = {
      {0x01, TBytes().U8(0).U8(1).I32(0x7FFFFFFF).Bytes()},  // LODF count
      {0x01, TBytes().U8(0).U8(1).I32(-5).Bytes()},          // negative LODF count
      {0x80, TBytes().U8(0).U8(1).U8(200).Bytes()},          // line-shunt count
      {0x00, TBytes().U8(250).Bytes()},                      // owner count
      {0x04, TBytes().U8(0).U8(1).Bytes()},                  // GE data cannot be read
  };
  for (const Damage& d : damages) {
    TBytes b;
    b.Append(head.Bytes()).U8(0xEF).U8(d.flagsB);
    body(b);
    b.Append(d.tail);
    TKyMemoryStream in(b.Bytes());
    std::int32_t reg = 0, to = 0, from = 0;
    std::string error;
    EXPECT_FALSE(TTRLine::CreateFromStream(in, &ps_, 230, reg, to, from, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(TRLineRecordTest, KeyFindsTheBranch) {
  TTRLine* line = MakeLine();
  TKyMemoryStream out;
  ASSERT_TRUE(line->WriteKeyToStream(out, nullptr));
  EXPECT_EQ(out.Bytes(), TBytes().I32(1).I32(2).I16(2).Text("A2").Bytes());
  out.SetPosition(0);
  EXPECT_EQ(TTRLine::ReadKeyFromStream(out, &ps_), line);
  TKyMemoryStream missing(TBytes().I32(1).I32(3).I16(2).Text("A2").Bytes());
  EXPECT_EQ(TTRLine::ReadKeyFromStream(missing, &ps_), nullptr);
  TKyMemoryStream damaged(TBytes().I32(1).I32(2).I16(900).Text("A2").Bytes());
  EXPECT_EQ(TTRLine::ReadKeyFromStream(damaged, &ps_), nullptr);
}

// ---- The case's correction tables ----

TEST_F(TRLineRecordTest, CorrectionTableListKeepsOrderAndDropsLinks) {
  TXFCorrectionList& list = ps_.XFCorrections();
  std::string error;
  ASSERT_TRUE(list.Add(std::make_unique<TXFCorrection>(&ps_, "Three", 3)));
  EXPECT_FALSE(list.Add(std::make_unique<TXFCorrection>(&ps_, "Again", 3), &error));
  EXPECT_FALSE(error.empty());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0)->GetNumber(), 3);
  int index = -1;
  EXPECT_EQ(list.FindByNumber(5, &index), table_);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(list.FindByName(" t5 "), table_);

  // A table with points changes the impedance in use; deleting it drops every link.
  const std::vector<float> positions{-30, 30};
  const std::vector<float> factors{2, 2};
  table_->SetPoints(&positions, &factors);
  TTRLine* shifter = MakeShifter();
  EXPECT_NEAR(shifter->GetEffectiveX(false), 0.16, 1e-7);
  ASSERT_TRUE(list.Delete(1, false));
  EXPECT_EQ(shifter->XFData()->GetCorrectionTable(), nullptr);
  EXPECT_EQ(shifter->XFData()->GetCorrectionTableNumber(), 5);
  EXPECT_NEAR(shifter->GetEffectiveX(false), 0.08, 1e-7);
  shifter->ChangeCorrectionTable(nullptr, 3);
  ASSERT_TRUE(list.Delete(0, true));
  EXPECT_EQ(shifter->XFData()->GetCorrectionTableNumber(), 0);

  // The capacity is reported, not exceeded.
  for (int n = 1; n <= KyMaxXFCorrections; ++n)
    ASSERT_TRUE(list.Add(std::make_unique<TXFCorrection>(&ps_, "T", n)));
  EXPECT_FALSE(list.Add(std::make_unique<TXFCorrection>(&ps_, "T", 5000), &error));
  EXPECT_EQ(list.Count(), KyMaxXFCorrections);
}

}  // namespace tr_line_record_test
}  // namespace ky
