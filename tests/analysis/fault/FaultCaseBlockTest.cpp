// The fault block of the native case file, byte for byte at the versions where its layout
// changes, read back, and records of elements the case lacks skipped exactly.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "analysis/fault/FaultSolver.h"
#include "analysis/fault/FaultCaseFixture.h"
#include "analysis/fault/FaultSequenceData.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "support/TestTempPath.h"

namespace ky {
namespace fault_case_block_test {

// Little-endian bytes built field by field.
struct TBytes {
  std::vector<std::uint8_t> Data;
  template <class T>
  TBytes& Put(T v) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    Data.insert(Data.end(), raw, raw + sizeof(T));
    return *this;
  }
  TBytes& I(std::int32_t v) { return Put(v); }
  TBytes& F(float v) { return Put(v); }
  TBytes& B(std::uint8_t v) { return Put(v); }
  TBytes& S(const std::string& text) {
    B(static_cast<std::uint8_t>(text.size()));
    for (std::size_t k = 0; k < 2; ++k) B(k < text.size() ? static_cast<std::uint8_t>(text[k]) : 0);
    return *this;
  }
};

// The offset of the first byte where the two differ; the shorter size when one is the start
// of the other; -1 when they are equal.
long FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t k = 0; k < n; ++k)
    if (a[k] != b[k]) return static_cast<long>(k);
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

const TNativeCaseBlock& FaultBlock() {
  for (const TNativeCaseBlock& b : NativeCaseBlocks())
    if (b.Id == native_case_block::FaultSolver) return b;
  static const TNativeCaseBlock none;
  return none;
}

class FaultCaseBlockTest : public fault_case_fixture::FaultCaseTest {
 protected:
  void SetUp() override {
    FaultCaseTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(ReadRaw(ps_, fault_case_fixture::Ieee14Path()));
  }
  // Sequence data on a generator, a line, a transformer, a load bus, a shunt bus and one
  // coupling, and the fault settings.
  void EnterData(TPowerSystem& ps) {
    TGen* gen = ps.GetBusByNumber(2)->Generators().front();
    TGenSC g = TGenSC::DefaultsOf(*gen);
    g.SeqR[1] = 0.01;
    g.SeqX[1] = 0.2;
    g.SeqR[2] = 0.02;
    g.SeqX[2] = 0.05;
    g.NeutralR = 0.5;
    g.NeutralX = 0.25;
    g.NeutralGrounded = false;
    gen->SetFaultRecord(g);
    TTRLineSequenceData d;
    d.R0 = 0.125;
    d.X0 = 0.5;
    d.B0 = 0.0625;
    d.GFrom = 0.25;
    d.BFrom = 0.5;
    d.GTo = 0.75;
    d.BTo = 1.0;
    d.OpenInZeroSequence = true;
    ps.FindBranch(2, 3, "1")->SetSequenceData(d);
    TTRLineSequenceData x;
    x.Configuration = 7;
    x.R0 = 0.001;
    x.X0 = 0.25;
    ps.FindBranch(4, 7, "1")->SetSequenceData(x);
    ps.GetBusByNumber(4)->SetFaultLoadData(0.1F, 0.2F, 0.3F, 0.4F);
    TSShuntSeqData s;
    s.G0 = 0.05F;
    s.BlockCount = 1;
    s.BlockB0[0] = 0.125F;
    ps.GetBusByNumber(9)->SetFaultShuntData(&s);
    TPowerSystemSC& solver = GetOrCreateFaultSolver(ps);
    solver.AddMutualImpSC(10, 11, "1", 9, 14, "1", 0.01F, 0.1F, 0, 1, 0.25F, 0.75F, true);
    ps.FaultSettings() = {};
    solver.SetFaultType(KyFaultDLG);
    solver.CalculateFault(ps.GetBusByNumber(5), 0, KyFaultDLG, 0.5F, 0.25F);
    solver.ClearFault();
  }
  // The block as the version lays it out.
  static std::vector<std::uint8_t> Expected(int version) {
    TBytes e;
    e.B(1);
    if (version >= 37) e.B(3).F(0.5F).F(0.25F);
    e.I(1).I(2).S("1 ").F(0).F(0.13F).F(0.01F).F(0.2F).F(0.02F).F(0.05F).F(0.5F).F(0.25F);
    if (version >= 90) e.B(0);
    e.I(2);
    e.I(2).I(3).S("1 ").F(0.125F).F(0.5F).F(0.0625F).F(version >= 201 ? 0.25F : 10.25F).F(0.5F).F(0.75F).F(1.0F).B(0);
    if (version >= 201) e.B(1);
    e.I(4).I(7).S("1 ").F(0.001F).F(0.25F).F(0).F(0).F(0).F(0).F(0).B(7);
    if (version >= 201) e.B(0);
    e.I(1).I(4).F(0.1F).F(0.2F).F(0.3F).F(0.4F);
    e.I(1).I(9);
    if (version >= 215) e.F(0.05F);
    e.B(1).F(0.125F);
    e.I(1).I(10).I(11).I(9).I(14).S("1").S("1").F(0.01F).F(0.1F).F(0).F(1).F(0.25F).F(0.75F);
    return e.Data;
  }
  TOPFSystem ps_{"ieee14"};
};

TEST_F(FaultCaseBlockTest, BlockIsByteExactAtEveryLayoutVersionAndReadsBack) {
  EnterData(ps_);
  const TNativeCaseBlock& block = FaultBlock();
  ASSERT_TRUE(block.Write);
  EXPECT_EQ(block.FirstVersion, 36);  // version 35 files have no fault block
  for (const int version : {36, 37, 89, 90, 200, 201, 214, 215}) {
    SCOPED_TRACE(version);
    TKyMemoryStream stream;
    TNativeCaseWriteContext w{stream, ps_, version, nullptr, {}};
    ASSERT_TRUE(block.Write(w));
    const std::vector<std::uint8_t> expected = Expected(version);
    EXPECT_EQ(FirstDifference(stream.Bytes(), expected), -1);

    TOPFSystem copy("copy");
    ASSERT_NO_FATAL_FAILURE(ReadRaw(copy, fault_case_fixture::Ieee14Path()));
    stream.SetPosition(0);
    TNativeCaseReadContext r(stream, copy, version, &log_);
    ASSERT_TRUE(block.Read(r)) << r.ErrorText;
    EXPECT_EQ(stream.Remaining(), 0);
    const TGenSC* g = copy.GetBusByNumber(2)->Generators().front()->GetFaultRecord();
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(g->SeqX[2]), 0.05F);
    EXPECT_EQ(g->NeutralGrounded, version < 90);  // grounded unless the file says otherwise
    const TTRLineSequenceData* d = copy.FindBranch(2, 3, "1")->GetSequenceData();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->OpenInZeroSequence);
    EXPECT_FLOAT_EQ(static_cast<float>(d->GFrom), 0.25F);
    ASSERT_NE(copy.GetBusByNumber(9)->GetFaultShuntData(), nullptr);
    EXPECT_FLOAT_EQ(copy.GetBusByNumber(9)->GetFaultShuntData()->G0, version >= 215 ? 0.05F : 0.0F);
    EXPECT_EQ(FaultSolverOf(copy)->MutualList().Count(), 1);
    if (version >= 37) {
      EXPECT_EQ(copy.FaultSettings().FaultType, KyFaultDLG);
    }
    // Written again at the same version, the block is the same.
    TKyMemoryStream again;
    TNativeCaseWriteContext w2{again, copy, version, nullptr, {}};
    ASSERT_TRUE(block.Write(w2));
    EXPECT_EQ(FirstDifference(again.Bytes(), stream.Bytes()), -1);
  }
}

TEST_F(FaultCaseBlockTest, ACaseWithoutSequenceDataWritesOnlyThePresenceByte) {
  TKyMemoryStream stream;
  TNativeCaseWriteContext w{stream, ps_, 230, nullptr, {}};
  ASSERT_TRUE(FaultBlock().Write(w));
  EXPECT_EQ(stream.Bytes(), std::vector<std::uint8_t>{0});
  // A solver with no data writes five counts of 0.
  GetOrCreateFaultSolver(ps_);
  TKyMemoryStream withSolver;
  TNativeCaseWriteContext w2{withSolver, ps_, 230, nullptr, {}};
  ASSERT_TRUE(FaultBlock().Write(w2));
  TBytes e;
  e.B(1).B(0).F(0).F(0).I(0).I(0).I(0).I(0).I(0);
  EXPECT_EQ(withSolver.Bytes(), e.Data);
}

TEST_F(FaultCaseBlockTest, RecordsOfMissingElementsAreSkippedWhole) {
  struct TRow {
    const char* Name;
    int Version;
  };
  for (const TRow row : {TRow{"version 90", 90}, TRow{"version 215", 215}, TRow{"version 89", 89}}) {
    SCOPED_TRACE(row.Name);
    const int v = row.Version;
    TBytes b;
    b.B(1).B(0).F(0).F(0);
    // A generator that is not there, then one that is.
    b.I(2);
    b.I(2).S("9").F(1).F(1).F(1).F(1).F(1).F(1).F(1).F(1);
    if (v >= 90) b.B(0);
    b.I(3).S("1").F(0).F(0.13F).F(0.5F).F(0.5F).F(0).F(0).F(0).F(0);
    if (v >= 90) b.B(1);
    // A branch that is not there (logged), then one that is.
    b.I(2);
    b.I(1).I(14).S("1").F(1).F(1).F(1).F(1).F(1).F(1).F(1).B(3);
    if (v >= 201) b.B(0);
    b.I(1).I(2).S("1").F(0.125F).F(0.5F).F(0).F(0).F(0).F(0).F(0).B(0);
    if (v >= 201) b.B(0);
    // A load bus that is not there.
    b.I(1).I(99).F(1).F(1).F(1).F(1);
    // A switched-shunt record at a bus without switched shunts, then one with.
    b.I(2);
    b.I(4);
    if (v >= 215) b.F(1);
    b.B(2).F(1).F(1);
    b.I(14);
    if (v >= 215) b.F(0.5F);
    b.B(1).F(0.25F);
    // A coupling of a line that is not there.
    b.I(1).I(1).I(14).I(9).I(14).S("1").S("1").F(1).F(1).F(0).F(1).F(0).F(1);

    TKyMemoryStream stream(b.Data);
    TNativeCaseReadContext r(stream, ps_, v, &log_);
    ASSERT_TRUE(FaultBlock().Read(r)) << r.ErrorText;
    EXPECT_EQ(stream.Remaining(), 0);
    EXPECT_EQ(r.Warnings(), 1);  // the missing branch
    const TGenSC* g = ps_.GetBusByNumber(3)->Generators().front()->GetFaultRecord();
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(g->SeqR[1]), 0.5F);
    EXPECT_EQ(ps_.GetBusByNumber(2)->Generators().front()->GetFaultRecord(), nullptr);
    ASSERT_NE(ps_.FindBranch(1, 2, "1")->GetSequenceData(), nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(ps_.FindBranch(1, 2, "1")->GetSequenceData()->R0), 0.125F);
    EXPECT_EQ(ps_.GetBusByNumber(4)->GetFaultShuntData(), nullptr);
    ASSERT_NE(ps_.GetBusByNumber(14)->GetFaultShuntData(), nullptr);
    EXPECT_FLOAT_EQ(ps_.GetBusByNumber(14)->GetFaultShuntData()->BlockB0[0], 0.25F);
    EXPECT_EQ(FaultSolverOf(ps_)->MutualList().Count(), 0);
    // A count that the block cannot hold is refused, not trusted.
    TBytes damaged;
    damaged.B(1).B(0).F(0).F(0).I(1000000);
    TKyMemoryStream bad(damaged.Data);
    TNativeCaseReadContext rb(bad, ps_, v, &log_);
    EXPECT_FALSE(FaultBlock().Read(rb));
  }
}

}  // namespace fault_case_block_test
}  // namespace ky

namespace ky {
namespace fault_case_block_test {

// The sequence data travel as an auxiliary file; a load that fails keeps what was there.
TEST_F(FaultCaseBlockTest, SequenceDataSaveToAnAuxiliaryFileAndAFailedLoadKeepsTheOldData) {
  EnterData(ps_);
  // The switched shunts' zero-sequence conductance has no field of its own.
  TSShuntSeqData shunt = *ps_.GetBusByNumber(9)->GetFaultShuntData();
  shunt.G0 = 0;
  ps_.GetBusByNumber(9)->SetFaultShuntData(&shunt);
  const std::string file = (ky::test::TestFolder() / ("ky_fault_seq_" + std::to_string(::getpid()) + ".aux")).string();
  std::string error;
  ASSERT_TRUE(SaveFaultSequenceDataAux(ps_, file, error)) << error;
  TOPFSystem copy("copy");
  ASSERT_NO_FATAL_FAILURE(ReadRaw(copy, fault_case_fixture::Ieee14Path()));
  ASSERT_TRUE(LoadFaultSequenceDataAux(copy, file, error, &log_)) << error;
  TKyMemoryStream a;
  TKyMemoryStream b;
  TNativeCaseWriteContext wa{a, ps_, 230, nullptr, {}};
  TNativeCaseWriteContext wb{b, copy, 230, nullptr, {}};
  ASSERT_TRUE(FaultBlock().Write(wa));
  ASSERT_TRUE(FaultBlock().Write(wb));
  // The same data, but for the fault settings, which the file does not carry.
  EXPECT_EQ(FirstDifference(std::vector<std::uint8_t>(a.Bytes().begin() + 10, a.Bytes().end()),
                            std::vector<std::uint8_t>(b.Bytes().begin() + 10, b.Bytes().end())),
            -1);
  // A damaged file: nothing of the data goes.
  { std::ofstream(file) << "DATA (Bus, [BusNum BusSeqG])\n{\n4 0.9\n"; }
  EXPECT_FALSE(LoadFaultSequenceDataAux(copy, file, error, &log_));
  TKyMemoryStream c;
  TNativeCaseWriteContext wc{c, copy, 230, nullptr, {}};
  ASSERT_TRUE(FaultBlock().Write(wc));
  EXPECT_EQ(c.Bytes(), b.Bytes());
  std::filesystem::remove(file);
}

}  // namespace fault_case_block_test
}  // namespace ky
