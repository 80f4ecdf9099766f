// Transmission corridors on a meshed case whose transfer PTDFs the test computes itself by a
// dense DC solve: the traces' shares and levels, the direct flow and the corridor branches
// against values worked out by hand; refusals and the flow-thru error; the list, the fields
// and the corridor section of the case file.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/RecordBytes.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/BusHub.h"
#include "network/groups/TransmissionCorridor.h"

namespace ky {
namespace transmission_corridor_test {

using test::AddTestBus;
using test::AddTestLine;
using test::TTestBus;
using testing_records::TRecordBytes;

// The transfer PTDFs from a dense DC solve: B theta = P over the buses other than the slack
// bus (the first slack bus of the case), with the hubs' injection patterns as P; each
// closed branch gets the flow leaving each end. A circulation of Loop around the branches
// listed is added afterwards (to make buses that no trace can reach).
struct TDenseDC {
  std::vector<TTRLine*> loop;
  double loopFlow = 0;

  int operator()(TPowerSystem& ps, const TBusHub& source, const TBusHub& sink,
                 std::string& errorText) const {
    const int n = ps.BusCount();
    std::vector<double> p(static_cast<std::size_t>(n), 0.0);
    source.AddInjectionPattern(false, p, source.GetTotalWeight());
    sink.AddInjectionPattern(true, p, sink.GetTotalWeight());
    int slack = -1;
    for (int k = 0; k < n && slack < 0; ++k)
      if (ps.GetBus(k + 1)->GetBusType() == KyBusTypeSlack) slack = k;
    if (slack < 0) {
      errorText = "no slack bus";
      return 1;
    }
    std::vector<std::vector<double>> b(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
    for (TTRLine* l = ps.FirstBranch(); l; l = l->NextBranch()) {
      if (!l->IsEnergized()) continue;
      const auto i = static_cast<std::size_t>(l->GetFromBus()->GetTableIndex() - 1);
      const auto j = static_cast<std::size_t>(l->GetToBus()->GetTableIndex() - 1);
      const double y = 1.0 / l->GetX();
      b[i][i] += y;
      b[j][j] += y;
      b[i][j] -= y;
      b[j][i] -= y;
    }
    // Gaussian elimination with the slack row and column fixed at theta = 0.
    const auto s = static_cast<std::size_t>(slack);
    for (std::size_t k = 0; k < b.size(); ++k) b[s][k] = b[k][s] = 0;
    b[s][s] = 1;
    p[s] = 0;
    std::vector<double> theta = p;
    for (std::size_t c = 0; c < b.size(); ++c)
      for (std::size_t r = c + 1; r < b.size(); ++r) {
        const double f = b[r][c] / b[c][c];
        for (std::size_t k = c; k < b.size(); ++k) b[r][k] -= f * b[c][k];
        theta[r] -= f * theta[c];
      }
    for (std::size_t c = b.size(); c-- > 0;) {
      for (std::size_t k = c + 1; k < b.size(); ++k) theta[c] -= b[c][k] * theta[k];
      theta[c] /= b[c][c];
    }
    for (TTRLine* l = ps.FirstBranch(); l; l = l->NextBranch()) {
      double flow = 0;
      if (l->IsEnergized())
        flow = (theta[static_cast<std::size_t>(l->GetFromBus()->GetTableIndex() - 1)] -
                theta[static_cast<std::size_t>(l->GetToBus()->GetTableIndex() - 1)]) /
               l->GetX();
      if (std::find(loop.begin(), loop.end(), l) != loop.end()) flow += loopFlow;
      l->SetPTDFFrom(flow);
      l->SetPTDFTo(-flow);
    }
    return 0;
  }
};

// Buses 1 to 5 (bus 4 the slack bus) with lines 1-2 (x 1), 1-3 (x 2), 2-3 (x 1), 2-4 (x 2),
// 3-4 (x 1), 4-5 (x 1). A transfer from bus 1 to bus 5 flows 0.6 on 1-2, 0.4 on 1-3, 0.2 on
// 2-3, 0.4 on 2-4, 0.6 on 3-4 and 1 on 4-5. Hubs: 1 = {1} source, 2 = {5} sink, 3 = {3}.
class TransmissionCorridorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 5; ++n)
      AddTestBus(ps_, n, TTestBus().OfType(n == 4 ? KyBusTypeSlack : KyBusTypeLoad));
    struct L {
      int from;
      int to;
      double x;
    };
    for (const L& l : {L{1, 2, 1}, L{1, 3, 2}, L{2, 3, 1}, L{2, 4, 2}, L{3, 4, 1}, L{4, 5, 1}})
      lines_.push_back(AddTestLine(ps_, Bus(l.from), Bus(l.to), l.x));
    for (const auto& [number, bus] : std::vector<std::pair<int, int>>{{1, 1}, {2, 5}, {3, 3}}) {
      TBusHub* hub = ps_.BusHubs().FindOrAdd(number, "Hub" + std::to_string(number), false);
      hub->SetPTDFType(KyHubEqual);
      hub->AddMember(Bus(bus));
    }
    previous_ = ps_.SetTransferPTDFFunction(dc_);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TBusHub* Hub(int n) { return ps_.BusHubs().FindByNumber(n); }
  TTransmissionCorridor* Add(int source, int sink) {
    auto corridor = std::make_unique<TTransmissionCorridor>(&ps_, Hub(source), Hub(sink));
    TTransmissionCorridor* raw = corridor.get();
    EXPECT_TRUE(ps_.Corridors().AddIfNew(corridor));
    return raw;
  }

  TOPFSystem ps_{"Corridors"};
  std::vector<TTRLine*> lines_;  // 1-2, 1-3, 2-3, 2-4, 3-4, 4-5
  TDenseDC dc_;
  TPowerSystem::TTransferPTDFFunction previous_;
};

TEST_F(TransmissionCorridorTest, CalculateGivesTheHandWorkedTraces) {
  TTransmissionCorridor* c = Add(1, 2);
  std::string error;
  ASSERT_TRUE(c->Calculate(error, false, 0.01, 0.05)) << error;
  // The flow into bus 5 comes from bus 4, which takes 0.4 of its 1.0 from the source
  // (through bus 2; bus 3 is another hub): forward 0.4. Backward, bus 2 sends 0.4 of its
  // 0.6 to the sink (through bus 4), and bus 1 gets 0.6 x 2/3 of it: also 0.4.
  EXPECT_NEAR(c->GetDirectFlow(), 0.4, 1e-6);
  const double forward[] = {1, 1, 0, 0.4, 0};
  const double backward[] = {0, 2.0 / 3, 0, 1, 1};
  const int forwardLevels[] = {0, 1, 0, 1, 0};
  const int backwardLevels[] = {0, 2, 0, 1, 0};
  for (int n = 1; n <= 5; ++n) {
    EXPECT_NEAR(c->GetForwardShare(n), forward[n - 1], 1e-6) << n;
    EXPECT_NEAR(c->GetBackwardShare(n), backward[n - 1], 1e-6) << n;
    EXPECT_EQ(c->GetForwardLevel(n), forwardLevels[n - 1]) << n;
    EXPECT_EQ(c->GetBackwardLevel(n), backwardLevels[n - 1]) << n;
  }
  EXPECT_FALSE(c->GetFlowThruError());
  // The branches: 1-2 at 2/3, 2-4 whole, 4-5 at 0.4; none through hub 3.
  ASSERT_EQ(c->GetLineCount(), 3);
  EXPECT_EQ(c->GetLine(1), lines_[0]);
  EXPECT_EQ(c->GetLine(2), lines_[3]);
  EXPECT_EQ(c->GetLine(3), lines_[5]);
  EXPECT_NEAR(c->GetLinePercent(lines_[0]), 200.0 / 3, 1e-4);
  EXPECT_NEAR(c->GetLineForwardPTDF(lines_[0]), 60, 1e-4);
  EXPECT_NEAR(c->GetLineBackwardPTDF(lines_[0]), -60, 1e-4);
  EXPECT_NEAR(c->GetLineFlowThru(lines_[0]), 40, 1e-4);
  EXPECT_NEAR(c->GetLinePercent(lines_[5]), 40, 1e-4);
  EXPECT_EQ(c->GetLinePercent(lines_[4]), 0);
  // The branches keep the PTDFs of the transfer from source to sink.
  EXPECT_NEAR(lines_[0]->GetFromEndPTDF(true), 0.6, 1e-6);
  EXPECT_NEAR(lines_[5]->GetToEndPTDF(true), -1.0, 1e-6);
  // Buses and branches show the results at the corridor's place in the case's list.
  EXPECT_EQ(lines_[0]->SGGetField(2110, 0, 0, 2), "66.67");
  EXPECT_EQ(Bus(4)->SGGetField(2087, 0, 0, 2), "0.40");
  EXPECT_EQ(Bus(2)->SGGetField(2120, 0, 0, 0), "2");
  EXPECT_EQ(c->SGGetField(2089, 0, 0, 1), "40.0");
  EXPECT_EQ(Hub(1)->SGGetField(2125, 0, 0, 0), "1");
  // A minimum direct flow above 0.4 lists no branch; cleared bus results read 0.
  ASSERT_TRUE(c->Calculate(error, true, 0.01, 0.5));
  EXPECT_EQ(c->GetLineCount(), 0);
  EXPECT_EQ(c->GetForwardShare(2), 0);
}

// A branch deleted from the case leaves the corridors' branches; the others keep their values.
TEST_F(TransmissionCorridorTest, ADeletedBranchLeavesTheCorridor) {
  TTransmissionCorridor* c = Add(1, 2);
  std::string error;
  ASSERT_TRUE(c->Calculate(error, false, 0.01, 0.05)) << error;
  ASSERT_EQ(c->GetLineCount(), 3);
  ASSERT_TRUE(ps_.DeleteBranch(lines_[3]));
  ASSERT_EQ(c->GetLineCount(), 2);
  EXPECT_EQ(c->GetLine(1), lines_[0]);
  EXPECT_EQ(c->GetLine(2), lines_[5]);
  EXPECT_NEAR(c->GetLinePercent(lines_[5]), 40, 1e-4);
}

// A hub deleted from the case takes its corridors along; the others stay.
TEST_F(TransmissionCorridorTest, ADeletedHubTakesItsCorridors) {
  TBusHub* empty = ps_.BusHubs().FindOrAdd(4, "Hub4", false);
  Add(1, 2);
  Add(1, 4);
  Add(4, 3);
  ASSERT_EQ(ps_.Corridors().Count(), 3);
  ps_.BusHubs().DeleteHubs(empty);
  ASSERT_EQ(Hub(4), nullptr);
  ASSERT_EQ(ps_.Corridors().Count(), 1);
  EXPECT_EQ(ps_.Corridors().GetCorridor(0), ps_.Corridors().FindByHubs(1, 2));
}

TEST_F(TransmissionCorridorTest, RefusalsLeaveTheCorridorAsItWas) {
  std::string error;
  TTransmissionCorridor self(&ps_, Hub(1), Hub(1));
  EXPECT_FALSE(self.Calculate(error, false, 0, 0));
  EXPECT_FALSE(error.empty());
  TTransmissionCorridor missing(&ps_, Hub(1), nullptr);
  EXPECT_TRUE(missing.IsIncomplete());
  EXPECT_FALSE(missing.Calculate(error, false, 0, 0));
  EXPECT_EQ(missing.whoAmI(0, 0), "");
  // Without a PTDF calculation the reason says so.
  ps_.SetTransferPTDFFunction({});
  TTransmissionCorridor plain(&ps_, Hub(1), Hub(2));
  EXPECT_FALSE(plain.Calculate(error, false, 0, 0));
  EXPECT_NE(error.find("PTDF"), std::string::npos);
  EXPECT_EQ(plain.whoAmI(2, 2), "Hub1 ( 1) to Hub2 ( 2)");
}

TEST_F(TransmissionCorridorTest, BusesNoTraceReachesSetTheFlowThruError) {
  // Buses 6, 7 and 8 on a ring hung from bus 2, with a circulation no trace can resolve.
  for (int n = 6; n <= 8; ++n) AddTestBus(ps_, n);
  AddTestLine(ps_, Bus(2), Bus(6), 1);
  std::vector<TTRLine*> ring{AddTestLine(ps_, Bus(6), Bus(7), 1), AddTestLine(ps_, Bus(7), Bus(8), 1)};
  ring.push_back(AddTestLine(ps_, Bus(6), Bus(8), 1));
  dc_.loop = {ring[0], ring[1]};
  dc_.loopFlow = 0.1;
  TDenseDC withLoop = dc_;
  // 6 -> 7 -> 8 and back 8 -> 6: the ring branch 6-8 carries it against its direction.
  withLoop.loop = {ring[0], ring[1]};
  ps_.SetTransferPTDFFunction([withLoop, ring](TPowerSystem& ps, const TBusHub& a,
                                               const TBusHub& b, std::string& e) {
    const int result = withLoop(ps, a, b, e);
    ring[2]->SetPTDFFrom(ring[2]->GetFromEndPTDF(true) - 0.1);
    ring[2]->SetPTDFTo(ring[2]->GetToEndPTDF(true) + 0.1);
    return result;
  });
  TTransmissionCorridor* c = Add(1, 2);
  std::string error;
  ASSERT_TRUE(c->Calculate(error, false, 0.01, 0));
  EXPECT_TRUE(c->GetFlowThruError());
  EXPECT_EQ(c->GetForwardLevel(7), -1);
  EXPECT_NEAR(c->GetDirectFlow(), 0.4, 1e-6);
  EXPECT_EQ(c->SGGetField(2121, 0, 0, 0), "YES");
}

TEST_F(TransmissionCorridorTest, ListOrderSearchesAndCopies) {
  TTransmissionCorridorList& list = ps_.Corridors();
  Add(2, 1);
  Add(1, 3);
  Add(1, 2);
  EXPECT_EQ(list.GetCorridor(0)->whoAmI(1, 0), "1 to 2");
  EXPECT_EQ(list.GetCorridor(1)->whoAmI(1, 0), "1 to 3");
  EXPECT_EQ(list.GetCorridor(2)->whoAmI(1, 0), "2 to 1");
  int insertAt = 0;
  EXPECT_EQ(list.IndexOfHubs(0, 1, insertAt), -1);
  EXPECT_EQ(list.IndexOfHubs(1, 0, insertAt), -1);
  EXPECT_EQ(list.IndexOfHubs(2, 1, insertAt), 2);
  EXPECT_EQ(list.IndexOfHubs(1, 4, insertAt), -1);
  EXPECT_EQ(insertAt, 2);
  auto again = std::make_unique<TTransmissionCorridor>(&ps_, Hub(1), Hub(3));
  EXPECT_FALSE(list.AddIfNew(again));
  EXPECT_NE(again, nullptr);  // stays the caller's
  std::string error;
  TTransmissionCorridor* c = list.FindByHubs(1, 2);
  ASSERT_TRUE(c->Calculate(error, false, 0.01, 0));
  // Results copy only between corridors of the same hubs.
  list.GetCorridor(1)->CopyResultsFrom(*c);
  EXPECT_EQ(list.GetCorridor(1)->GetLineCount(), 0);
  TTransmissionCorridor twin(&ps_, Hub(1), Hub(2));
  twin.CopyResultsFrom(*c);
  EXPECT_EQ(twin.GetLineCount(), 3);
  EXPECT_NEAR(twin.GetDirectFlow(), 0.4, 1e-6);
  EXPECT_TRUE(list.RemoveCorridor(list.GetCorridor(2), true));
  EXPECT_EQ(list.Count(), 2);
}

// ---- The corridor section ----

TEST_F(TransmissionCorridorTest, SectionMatchesTheHandBuiltBytesAndReadsBack) {
  TTransmissionCorridor* c = Add(1, 2);
  std::string error;
  ASSERT_TRUE(c->Calculate(error, false, 0.01, 0));
  c->SetDisplayFlag(true);
  TRecordBytes b;
  b.I32(1).U8(0).U8(0).I32(1).I32(2);
  b.U8(1 | 2 | 4 | 8 | 16).F64(c->GetDirectFlow());
  b.I32(3);
  for (const auto& [from, to] : std::vector<std::pair<int, int>>{{1, 2}, {2, 4}, {4, 5}})
    b.I32(from).I32(to).I16(1).Text("1");
  const TTRLine* listed[] = {lines_[0], lines_[3], lines_[5]};
  b.I32(3);
  for (const TTRLine* l : listed) b.F32(static_cast<float>(c->GetLinePercent(l) / 100));
  b.I32(3);
  for (const TTRLine* l : listed) b.F32(static_cast<float>(c->GetLineForwardPTDF(l) / 100));
  b.I32(3);
  for (const TTRLine* l : listed) b.F32(static_cast<float>(c->GetLineBackwardPTDF(l) / 100));
  TKyMemoryStream out;
  ASSERT_TRUE(ps_.Corridors().SaveToStream(out, &error)) << error;
  EXPECT_EQ(out.Bytes(), b.Bytes());

  ps_.Corridors().Clear();
  TKyMemoryStream in(out.Bytes());
  ASSERT_TRUE(ps_.Corridors().ReadFromStream(in, &error)) << error;
  EXPECT_EQ(in.Position(), in.Size());
  ASSERT_EQ(ps_.Corridors().Count(), 1);
  const TTransmissionCorridor* back = ps_.Corridors().GetCorridor(0);
  EXPECT_EQ(back->GetSource(), Hub(1));
  EXPECT_NEAR(back->GetDirectFlow(), 0.4, 1e-6);
  EXPECT_EQ(back->GetLineCount(), 3);
  EXPECT_NEAR(back->GetLinePercent(lines_[0]), 200.0 / 3, 1e-4);
  EXPECT_EQ(back->GetForwardLevel(1), 0);  // levels start empty
}

TEST_F(TransmissionCorridorTest, OldVectorsLostBranchesAndLostHubs) {
  TRecordBytes b;
  b.I32(3).U8(0).U8(0);
  // An older record (bit 5 clear) with stored bus shares as double vectors, a branch the
  // case lacks between two listed ones.
  b.I32(1).I32(2).U8(2 | 8 | 32).F64(0.25);
  b.I32(2).F64(0.5).F64(0.75);
  b.I32(3);
  b.I32(1).I32(2).I16(1).Text("1");
  b.I32(1).I32(5).I16(1).Text("9");
  b.I32(4).I32(5).I16(1).Text("1");
  for (int k = 0; k < 3; ++k) b.I32(3).F32(0.1F * static_cast<float>(k + 1)).F32(0.5F).F32(0.9F);
  // A record whose sink hub is gone, and one of the same pair as the first.
  b.I32(1).I32(77).U8(16).F64(0.1);
  b.I32(1).I32(2).U8(16).F64(0.9);
  TKyMemoryStream in(b.Bytes());
  std::string error;
  ASSERT_TRUE(ps_.Corridors().ReadFromStream(in, &error)) << error;
  EXPECT_EQ(in.Position(), in.Size());
  ASSERT_EQ(ps_.Corridors().Count(), 1);
  const TTransmissionCorridor* c = ps_.Corridors().GetCorridor(0);
  EXPECT_DOUBLE_EQ(c->GetDirectFlow(), 0.25);
  EXPECT_EQ(c->GetForwardShare(1), 0);  // the double vectors are not kept
  ASSERT_EQ(c->GetLineCount(), 2);
  EXPECT_EQ(c->GetLine(1), lines_[0]);
  EXPECT_EQ(c->GetLine(2), lines_[5]);
  EXPECT_NEAR(c->GetLinePercent(lines_[5]), 90, 1e-4);  // the third value, not the second
  EXPECT_NEAR(c->GetLineForwardPTDF(lines_[5]), 90, 1e-4);

  // A cut section is refused and the list stays as it was.
  const std::vector<std::uint8_t> full = b.Bytes();
  for (std::size_t size = 0; size < full.size(); ++size) {
    TKyMemoryStream cut(std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_FALSE(ps_.Corridors().ReadFromStream(cut, &error)) << size;
    EXPECT_EQ(ps_.Corridors().Count(), 1);
  }
}

}  // namespace transmission_corridor_test
}  // namespace ky
