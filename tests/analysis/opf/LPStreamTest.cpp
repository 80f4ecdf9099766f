// The tableau stream byte for byte against fixtures written here field by field from its
// layout, for every version; what older versions lack and what a reader repairs; damaged
// streams refused before anything changes; and the SUBDATA blocks of segments, limit costs
// and row coefficients read back from what they write.
#include <gtest/gtest.h>

#include <cstring>

#include "LPTestSupport.h"
#include "case/LimitCost.h"
#include "foundation/KyStream.h"
#include "objects/SubDataLineSource.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace lp_stream_test {

using namespace lp_test_support;

// Little-endian bytes, as the layout gives them.
struct TBytes {
  std::vector<std::uint8_t> Data;
  template <class T>
  TBytes& Put(T value) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    Data.insert(Data.end(), raw, raw + sizeof(T));
    return *this;
  }
  TBytes& I32(std::int32_t v) { return Put(v); }
  TBytes& F64(double v) { return Put(v); }
  TBytes& F32(float v) { return Put(v); }
  TBytes& U8(unsigned v) { return Put(static_cast<std::uint8_t>(v)); }
  TBytes& Text(const std::string& s) {
    Put(static_cast<std::int16_t>(s.size()));
    Data.insert(Data.end(), s.begin(), s.end());
    return *this;
  }
};

// x (keyed, id 7, with an element; y is its slave), y, and the slack s of the one row
// x + y + s = 0.5, in the slack basis.
struct TFixtureLP {
  TKyObject element;
  TLPVariables list;
  TLPTableau tableau{250, &list};

  TFixtureLP() {
    auto x = std::make_unique<TKeyedVariable>(&list, 0, 7, 0.0);
    x->SetName("x");
    x->AddSegment(false, false, 2, 0, 5);
    x->AddSegment(true, false, 100, 5, KyLPInfinity);
    x->SetElement(&element, nullptr);
    TLPVariable* px = list.Add(std::move(x));
    px->LocateBreakPoint(0, 1e-9);
    auto y = std::make_unique<TLPVariable>(&list, 0, 0, nullptr, 0, 0.0);
    y->SetName("y");
    y->AddSegment(false, false, 1, 0, 5);
    TLPVariable* py = list.Add(std::move(y));
    py->LocateBreakPoint(0, 1e-9);
    px->AddSlave(py);
    auto s = std::make_unique<TLPVariable>(&list, KyLPKindSlack, 0, nullptr, 0, 0.5);
    s->AddSegment(true, true, -50, -KyLPInfinity, -1);
    s->AddSegment(false, false, 0, -1, 1);
    s->AddSegment(true, false, 50, 1, KyLPInfinity);
    list.Add(std::move(s));
    auto row = std::make_unique<TLPTabRow>(&tableau, false, 0.5, std::make_unique<TLPConstraint>(4, nullptr, nullptr, nullptr));
    row->SetName("r1");
    row->Append(1, 1.0);
    row->Append(2, 1.0);
    row->Append(3, 1.0);
    row->SetSlackIndex(3);
    tableau.AddRow(std::move(row), false);
    tableau.RebuildColumns();
    tableau.InitialBasis();
  }

  std::vector<std::uint8_t> Save(int version) const {
    TKyMemoryStream stream;
    tableau.SaveToStream(stream, version, true);
    return stream.Bytes();
  }
};

// The fixture's stream of the version, field by field. LowerSideBit says whether segment
// flags carry bit 2 (streams before version 4 were written without it).
std::vector<std::uint8_t> Fixture(int v, bool withKeys, bool lowerSideBit = true) {
  TBytes b;
  b.I32(19601962).I32(19959799).I32(v).I32(250).F64(1e-8);
  b.U8(1 | 2 | (withKeys && v >= 3 ? 4 : 0)).U8(0);
  b.I32(3);
  // x: value 0 on breakpoint 0, nonbasic in slot 1, element key code 1 (one integer).
  b.Text("x").U8(1).F64(0).I32(0).U8(1).I32(2);
  b.F64(2).F64(0).F64(5).U8(0);
  b.F64(100).F64(5).F64(KyLPInfinity).U8(1);
  b.U8(1 | (v > 4 ? 2 : 0)).U8(0);
  if (v > 5) b.U8(1);
  if (v > 0) b.I32(1).F32(0).F32(0).I32(0).I32(1).U8(1).U8(1).F64(0).F64(0);
  b.U8(1).I32(7);
  if (v > 4) b.I32(-1).I32(1).I32(2);
  // y: x's slave.
  b.Text("y").U8(1).F64(0).I32(0).U8(1).I32(1);
  b.F64(1).F64(0).F64(5).U8(0);
  b.U8(v > 4 ? 2 : 0).U8(0);
  if (v > 5) b.U8(0);
  if (v > 0) b.I32(2).F32(0).F32(0).I32(0).I32(2).U8(1).U8(1).F64(0).F64(0);
  if (v > 4) b.I32(1).I32(0);
  // s: the slack, basic in row 1 at 0.5.
  b.Text("").U8(1).F64(0.5).I32(1).U8(0).I32(3);
  b.F64(-50).F64(-KyLPInfinity).F64(-1).U8(lowerSideBit ? 3 : 1);
  b.F64(0).F64(-1).F64(1).U8(0);
  b.F64(50).F64(1).F64(KyLPInfinity).U8(1);
  b.U8(0).U8(KyLPKindSlack);
  if (v > 5) b.U8(0);
  if (v > 0) b.I32(3).F32(0).F32(0).I32(1).I32(0).U8(1).U8(1).F64(0).F64(0);
  // The row.
  b.I32(1);
  b.Text("r1").I32(1).F64(0.5).U8(0).I32(3).I32(3).U8(4).I32(3);
  b.I32(1).F64(1).I32(2).F64(1).I32(3).F64(1);
  if (v > 0) b.F64(0).U8(4).I32(0).I32(0).Text("").Text("");
  if (v >= 3) {
    b.I32(2).I32(1).I32(2);
    b.I32(0).I32(4).I32(8).U8(0).U8(1).F64(0).F64(0);
    if (withKeys) b.I32(1).I32(0).U8(0).U8(1).I32(7).I32(0).Text("");
  }
  return b.Data;
}

// Where the row's record (its name "r1") starts.
std::size_t RowRecordOffset(const std::vector<std::uint8_t>& bytes) {
  TBytes name;
  name.Text("r1");
  return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), name.Data.begin(), name.Data.end()) -
                                  bytes.begin());
}

class LPStreamVersionTest : public ::testing::TestWithParam<int> {};

TEST_P(LPStreamVersionTest, TheStreamIsTheLayoutByteForByteAndReadsBack) {
  const int v = GetParam();
  TFixtureLP lp;
  const bool withKeys = v >= 3;
  if (withKeys) lp.tableau.RebuildKeyList();
  EXPECT_EQ(lp.Save(v), Fixture(v, withKeys));

  TKyMemoryStream stream(Fixture(v, withKeys));
  // The variables the stream brings outlive the tableau over them.
  std::unique_ptr<TLPVariables> variables;
  TLPTableau read(1, nullptr);
  int version = -1;
  std::string error;
  ASSERT_TRUE(read.LoadFromStream(stream, true, version, variables, &error)) << error;
  EXPECT_EQ(version, v);
  EXPECT_EQ(stream.Remaining(), 0);
  ASSERT_EQ(variables->Count(), 3);
  ASSERT_EQ(read.RowCount(), 1);
  EXPECT_EQ(read.MaxIterations(), 250);
  EXPECT_EQ(read.GetBasicVariable(1), 3);
  EXPECT_EQ(read.NonBasicList(), (std::vector<int>{1, 2}));
  EXPECT_EQ(variables->Get(1)->Name(), "x");
  EXPECT_EQ(variables->Get(3)->Value(), 0.5);
  EXPECT_TRUE(variables->Get(3)->GetSegment(0)->LowerSide());
  // The constraint's key travels from version 1 on.
  EXPECT_EQ(read.GetRow(1)->Constraint() != nullptr, v > 0);
  // Slaves travel from version 5 on, the element code from version 6 on.
  EXPECT_EQ(variables->Get(2)->Master() == variables->Get(1), v >= 5);
  EXPECT_EQ(variables->Get(1)->ElementCode(), v >= 6 ? 1 : 0);
  EXPECT_EQ(read.VariableKeyList() != nullptr, withKeys);
  // The rows link into the columns and the tableau solves.
  EXPECT_EQ(read.Solve(nullptr, false, true, false), KyLPStatusSolved);
  EXPECT_DOUBLE_EQ(variables->Get(1)->Value() + variables->Get(2)->Value() + variables->Get(3)->Value(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Versions, LPStreamVersionTest, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& p) { return "V" + std::to_string(p.param); });

TEST(LPStreamTest, AVersion2StreamStartsFromTheSlackBasis) {
  // The row's record names x as its basic variable; version 2 carries no solver state, so
  // the reader starts from the slack basis.
  std::vector<std::uint8_t> bytes = Fixture(2, false);
  const std::int32_t x = 1;
  std::memcpy(bytes.data() + RowRecordOffset(bytes) + 2 + 2 + 4 + 8 + 1, &x, 4);
  TKyMemoryStream stream(bytes);
  // The variables the stream brings outlive the tableau over them.
  std::unique_ptr<TLPVariables> variables;
  TLPTableau read(1, nullptr);
  int version = 0;
  ASSERT_TRUE(read.LoadFromStream(stream, true, version, variables, nullptr));
  EXPECT_EQ(read.GetBasicVariable(1), 3);
  EXPECT_EQ(variables->Get(3)->BasisPosition(), 1);
  EXPECT_EQ(variables->Get(1)->NonBasicPosition(), 1);
  EXPECT_EQ(read.IterationCount(), 0);
  // The slack at 0.5 costs nothing; x and y sit on their first breakpoints.
  EXPECT_EQ(read.InitialCost(), 0);
}

TEST(LPStreamTest, AVersion3StreamDerivesTheLowerSideFlags) {
  TKyMemoryStream stream(Fixture(3, false, false));
  // The variables the stream brings outlive the tableau over them.
  std::unique_ptr<TLPVariables> variables;
  TLPTableau read(1, nullptr);
  int version = 0;
  ASSERT_TRUE(read.LoadFromStream(stream, true, version, variables, nullptr));
  const TLPVariable& s = *variables->Get(3);
  EXPECT_TRUE(s.GetSegment(0)->LowerSide());
  EXPECT_FALSE(s.GetSegment(2)->LowerSide());
  // From version 4 on the flags are taken as stored.
  std::vector<std::uint8_t> v4 = Fixture(4, false, false);
  TKyMemoryStream stream4(v4);
  ASSERT_TRUE(read.LoadFromStream(stream4, true, version, variables, nullptr));
  EXPECT_FALSE(variables->Get(3)->GetSegment(0)->LowerSide());
}

// Offset of the slack's breakpoint index in a version-6 fixture.
std::size_t SlackBreakPointOffset() {
  const std::vector<std::uint8_t> bytes = Fixture(6, false);
  // The slack's record starts with an empty name (two zero bytes) after y's, followed by
  // eligible 1 and the value 0.5.
  TBytes marker;
  marker.Text("").U8(1).F64(0.5);
  const auto at = std::search(bytes.begin(), bytes.end(), marker.Data.begin(), marker.Data.end());
  return static_cast<std::size_t>(at - bytes.begin()) + marker.Data.size();
}

TEST(LPStreamTest, ABreakpointIndexOutsideTheSegmentsIsRepairedOnReading) {
  for (const auto& [stored, index, value] : {std::tuple{-3, 0, -1.1}, {9, 2, 1.1}}) {
    std::vector<std::uint8_t> bytes = Fixture(6, false);
    const std::int32_t bp = stored;
    std::memcpy(bytes.data() + SlackBreakPointOffset(), &bp, 4);
    TKyMemoryStream stream(bytes);
    std::unique_ptr<TLPVariables> variables;
    TLPTableau read(1, nullptr);
    int version = 0;
    ASSERT_TRUE(read.LoadFromStream(stream, true, version, variables, nullptr));
    EXPECT_EQ(variables->Get(3)->GetBreakPoint(), index) << stored;
    EXPECT_DOUBLE_EQ(variables->Get(3)->Value(), value) << stored;
  }
  // The top breakpoint itself (index = segment count, on the breakpoint) is a place of its
  // own: y stored on its maximum stays there.
  std::vector<std::uint8_t> bytes = Fixture(6, false);
  TBytes name;
  name.Text("y");
  const auto y = static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), name.Data.begin(), name.Data.end()) -
                                          bytes.begin());
  const std::int32_t top = 1;
  std::memcpy(bytes.data() + y + 3 + 1 + 8, &top, 4);
  TKyMemoryStream stream(bytes);
  std::unique_ptr<TLPVariables> variables;
  TLPTableau read(1, nullptr);
  int version = 0;
  ASSERT_TRUE(read.LoadFromStream(stream, true, version, variables, nullptr));
  EXPECT_EQ(variables->Get(2)->GetBreakPoint(), 1);
  EXPECT_TRUE(variables->Get(2)->AtBreakPoint());
  EXPECT_EQ(variables->Get(2)->Value(), 5);
}

// ---------------------------------------------------------------------------------------
// Damaged streams

class LPDamagedStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(kept.tableau.Solve(nullptr, false, true, false), KyLPStatusSolved);
    before = kept.Save(6);
  }
  // Loads Bytes into the kept tableau: False with the error text; the tableau stays.
  bool Load(const std::vector<std::uint8_t>& bytes, std::string& error) {
    TKyMemoryStream stream(bytes);
    std::unique_ptr<TLPVariables> none;
    int version = 0;
    const bool ok = kept.tableau.LoadFromStream(stream, true, version, none, &error);
    EXPECT_EQ(kept.Save(6), before) << "the tableau changed";
    EXPECT_EQ(kept.tableau.Variables(), &kept.list);
    return ok;
  }
  TFixtureLP kept;
  std::vector<std::uint8_t> before;
};

TEST_F(LPDamagedStreamTest, WrongMagicNumbersAreRefused) {
  std::vector<std::uint8_t> bytes = Fixture(6, true);
  bytes[4] ^= 0x01;
  std::string error;
  EXPECT_FALSE(Load(bytes, error));
  EXPECT_NE(error.find("wrong magic numbers"), std::string::npos) << error;
  bytes = Fixture(6, true);
  bytes[8] = 9;
  EXPECT_FALSE(Load(bytes, error));
  EXPECT_NE(error.find("unknown version 9"), std::string::npos) << error;
}

TEST_F(LPDamagedStreamTest, EveryTruncationIsRefused) {
  const std::vector<std::uint8_t> whole = Fixture(6, true);
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    std::string error;
    EXPECT_FALSE(Load(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)), error))
        << "cut at " << cut;
    EXPECT_FALSE(error.empty()) << "cut at " << cut;
  }
}

TEST_F(LPDamagedStreamTest, CountsBeyondTheBytesLeftAreRefusedBeforeAnythingIsMade) {
  const std::vector<std::uint8_t> whole = Fixture(6, true);
  struct TPatch {
    std::size_t Offset;
    std::int32_t Value;
    const char* Expected;
  };
  // Offsets: the variable count after the 26-byte header; x's segment count after its
  // name, eligible flag, value, index and flag; the row count before the row's record.
  const std::size_t rowCount = RowRecordOffset(whole) - 4;
  const std::vector<TPatch> patches = {
      {26, 100000000, "variable count"},
      {26 + 4 + 3 + 1 + 8 + 4 + 1, 2000000000, "segment count"},
      {rowCount, 40000, "row count"},
      {rowCount, 60000, "outside 0..50000"},
  };
  for (const TPatch& p : patches) {
    std::vector<std::uint8_t> bytes = whole;
    std::memcpy(bytes.data() + p.Offset, &p.Value, 4);
    std::string error;
    EXPECT_FALSE(Load(bytes, error)) << p.Expected;
    EXPECT_NE(error.find(p.Expected), std::string::npos) << error;
  }
}

TEST_F(LPDamagedStreamTest, IndicesOutsideTheVariablesAreRefused) {
  // The row's last element names variable 3; make it 4 (there are three).
  std::vector<std::uint8_t> bytes = Fixture(6, true);
  TBytes element;
  element.I32(3).F64(1);
  const auto at = std::search(bytes.begin(), bytes.end(), element.Data.begin(), element.Data.end());
  ASSERT_NE(at, bytes.end());
  *at = 4;
  std::string error;
  EXPECT_FALSE(Load(bytes, error));
  EXPECT_NE(error.find("variable 4, outside 1..3"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------------------
// SUBDATA blocks read back from what they write

std::vector<std::string> Body(std::vector<std::string> lines) {
  lines.erase(lines.begin());
  return lines;
}

TEST(LPSubDataTest, SegmentsLimitCostsAndCoefficientsReadBackWhatTheyWrite) {
  TFixtureLP lp;
  const TLPVariable& s = *lp.list.Get(3);
  const std::vector<std::string> segments = Body(s.WriteSubData(TLPVariableCostSegment::StaticClass(), ' ', 0));
  TLPVariable copy(nullptr, 0, 0, nullptr, 1, 0.0);
  TSubDataLineList segmentSource(segments);
  ASSERT_TRUE(copy.ReadSubData(TLPVariableCostSegment::StaticClass(), segmentSource, ' ', nullptr));
  ASSERT_EQ(copy.SegmentCount(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(copy.SegmentCost(k), s.SegmentCost(k));
    EXPECT_EQ(copy.GetSegment(k)->Minimum(), s.GetSegment(k)->Minimum());
    EXPECT_EQ(copy.GetSegment(k)->Maximum(), s.GetSegment(k)->Maximum());
    EXPECT_EQ(copy.GetSegment(k)->Artificial(), s.GetSegment(k)->Artificial());
    EXPECT_EQ(copy.GetSegment(k)->LowerSide(), s.GetSegment(k)->LowerSide());
  }

  const TLPTabRow& row = *lp.tableau.GetRow(1);
  const std::vector<std::string> coefficients = Body(row.WriteSubData(TOPFCNAin::StaticClass(), ',', 3));
  TLPTabRow fresh(&lp.tableau, false, 0, nullptr);
  TSubDataLineList rowSource(coefficients);
  ASSERT_TRUE(fresh.ReadSubData(TOPFCNAin::StaticClass(), rowSource, ',', nullptr));
  ASSERT_EQ(fresh.ElementCount(), 3);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(fresh.Coefficient(j), row.Coefficient(j));

  TLimitCostList curve;
  curve.push_back(std::make_unique<TLimitCost>(100.0F, 50.0F));
  curve.push_back(std::make_unique<TLimitCost>(120.0F, 500.0F));
  std::vector<std::string> points = Body(WriteLimitCostSubData(curve, ',', 0));
  points.insert(points.begin() + 1, "  130");
  test::TProgramCaptions captions;
  test::TRecordingLog log;
  TLimitCostList read;
  TSubDataLineList pointSource(points);
  ASSERT_TRUE(ReadLimitCostSubData(read, "Limit Set 'A'", pointSource, ',', &log));
  ASSERT_EQ(read.size(), 2U);
  EXPECT_EQ(read[1]->GetPercent(), 120.0F);
  EXPECT_EQ(read[1]->GetCost(), 500.0F);
  EXPECT_TRUE(log.Has("the line \"130\" does not have enough parameters"));
  // The slack of a row shaped by the curve read back equals one shaped by the original.
  TLPVariables list;
  auto shaped = [&list](const TLimitCostList& c) {
    return list.AddLimitVariable(std::make_unique<TLPVariable>(&list, KyLPKindSlack, 0, nullptr, 0, 0.0), 1,
                                 1000, false, -100, 100, 0, 0, 0, 200, true, &c, 0, 0);
  };
  const TLPVariable& a = *shaped(curve);
  const TLPVariable& b = *shaped(read);
  ASSERT_EQ(a.SegmentCount(), b.SegmentCount());
  for (int k = 0; k <= a.SegmentCount(); ++k) EXPECT_EQ(a.BreakPointValue(k), b.BreakPointValue(k));
}

}  // namespace lp_stream_test
}  // namespace ky
