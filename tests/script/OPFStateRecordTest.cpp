// The OPF state record of the native case file with a solved tableau: the nine-bus case with
// line 5-6 rated 40 MW solved in DC travels through the native file with its tableau (rows,
// basis, prices), the buses' per-row values, the phase shifters' angles and a candidate that
// holds its row; the tableau read prices the buses as the one written. A record cut anywhere
// is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFStateRecord.h"
#include "analysis/opf/lp/LPVariableKey.h"
#include "analysis/opf/OPFTestSupport.h"
#include "script/OPFNineBusCase.h"
#include "case/OPFSolutionSummary.h"
#include "case/OPFSystem.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/records/BusDataKey.h"
#include "options/ApplicationOptions.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace opf_state_record_test {

class OPFStateRecordTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterAllOptionClasses();
    RegisterOPFFileServices();
  }
  void SetUp() override {
    ASSERT_TRUE(test::SharedDataFile(test::kNineBusCase));
    std::string m;
    TOPFOptions::setOPF_GenCostModel(2, m);
    TOPFOptions::setOPF_MWPerSegment(10, m);
    saveTableau_ = TOPFOptions::getOPFSaveTableauInKYB();
    TOPFOptions::setOPFSaveTableauInKYB(true);
    scope_.Values().DCPFMode = true;
    ASSERT_TRUE(test::ReadNineBusOPFCase(ps_, false));
    line_ = ps_.GetBusByNumber(5)->FindBranch(ps_.GetBusByNumber(6), "1");
    ASSERT_NE(line_, nullptr);
    ASSERT_TRUE(SolveLPOPF(ps_, KyOPFMethodPrimal, false, false)) << ps_.OPFSummary().Status;
    // The line's row stands for a post-contingency limit: its candidate holds it.
    TKyLPOPFTableau& tableau = *KyOPFCaseState(ps_).Tableau;
    row_ = tableau.FindRow(0, line_, nullptr, false, false);
    ASSERT_GT(row_, 0);
    auto candidate = std::make_unique<TKyOPFCTGViolation>();
    candidate->ContingencyName = "Loss of 4-9";
    candidate->Element = line_;
    candidate->Limit = 0.4;
    candidate->RowNumber = row_;
    candidate->InTableau = true;
    tableau.GetRow(row_)->Constraint()->SetContingencyViolation(candidate.get());
    // A second one names a row of another element: it holds no row.
    auto other = std::make_unique<TKyOPFCTGViolation>();
    other->ContingencyName = "Loss of 7-8";
    other->Element = line_;
    other->RowNumber = row_ == 1 ? 2 : 1;
    other->InTableau = true;
    // The held one's stored control sensitivities, listed by keys of the run (the present
    // controls' keys backwards: another list than theirs), and the run's branch caches.
    TKySCOPFRunRecord& run = KyOPFCaseState(ps_).SCOPF;
    const TKyLPVariableKeyList present(&ps_, KyOPFCaseState(ps_).Controls.get());
    ASSERT_GT(present.Count(), 1);
    TLPVariableKeyList backwards(&ps_);
    for (int k = present.Count(); k >= 1; --k) {
      const TLPVariableKey& key = *present.Get(k);
      backwards.Add(std::make_unique<TLPVariableKey>(&backwards, key.Index(), key.Kind(), key.Code(), key.First(),
                                                     key.Second(), key.Text()));
    }
    run.ControlKeys = TKyLPVariableKeyList::CopyOf(&ps_, backwards);
    for (int k = 1; k <= backwards.Count(); ++k) candidate->ControlSense.push_back(0.25 * k);
    TKySCOPFSensitivityCache& cache = run.Sensitivities;
    cache.BusSense[line_] = {0.5, -0.25, 0.125};
    cache.Controls = KyOPFCaseState(ps_).Controls.get();
    cache.ControlCount = 2;
    cache.ControlSense[line_] = {1.5, -2};
    TTRLine* other78 = ps_.GetBusByNumber(7)->FindBranch(ps_.GetBusByNumber(8), "1");
    cache.BusSense[other78] = {0.75};
    KyOPFCaseState(ps_).SCOPF.Candidates.push_back(std::move(candidate));
    KyOPFCaseState(ps_).SCOPF.Candidates.push_back(std::move(other));
    ASSERT_TRUE(KyOPFCalculateMarginalCosts(ps_, true, true));
    // A transformer whose angle its control found.
    TTRLine* xf = ps_.GetBusByNumber(1)->FindBranch(ps_.GetBusByNumber(4), "1");
    ASSERT_NE(xf, nullptr);
    xf->SetIsTransformer(true);
    xf->XFData()->SetLPInitialPhase(3.5F);
  }
  void TearDown() override { TOPFOptions::setOPFSaveTableauInKYB(saveTableau_); }
  // The case saved in the native file of the version and read back into Back.
  void Reopen(int version, TOPFSystem& back) {
    TKyMemoryStream file;
    std::string error;
    ASSERT_TRUE(WriteBinaryCase(file, ps_, version, TNativeCaseForm::Standard, error)) << error;
    file.SetPosition(0);
    TNativeCaseReadOptions options;
    options.ApplySettings = false;
    TNativeCaseReadResult result;
    ASSERT_TRUE(ReadBinaryCase(file, back, options, result)) << result.ErrorText;
  }

  test::TOPFOptionScope options_;
  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"Nine"};
  TTRLine* line_ = nullptr;
  int row_ = 0;
  bool saveTableau_ = false;
};

TEST_F(OPFStateRecordTest, TheSolvedTableauTravelsInTheNativeCaseFile) {
  const TKyLPOPFTableau& written = *KyOPFCaseState(ps_).Tableau;
  // Both per-row vectors kept, then the contributions only (their bus records name only them).
  struct TRow {
    int Version;
    bool Sensitivities;
  };
  for (const TRow row : {TRow{KyCaseFileVersion, true}, TRow{100, true}, TRow{KyCaseFileVersion, false}}) {
    const int version = row.Version;
    SCOPED_TRACE(version);
    SCOPED_TRACE(row.Sensitivities);
    ASSERT_TRUE(KyOPFCalculateMarginalCosts(ps_, true, row.Sensitivities));
    ASSERT_FALSE(ps_.GetBusByNumber(5)->GetMarginalValues(0).empty());
    ASSERT_EQ(ps_.GetBusByNumber(5)->GetMarginalValues(2).empty(), !row.Sensitivities);
    TOPFSystem back("Back");
    ASSERT_NO_FATAL_FAILURE(Reopen(version, back));
    auto* state = dynamic_cast<TKyOPFCaseState*>(back.OPFState().get());
    ASSERT_NE(state, nullptr);
    ASSERT_NE(state->Tableau, nullptr);
    ASSERT_NE(state->Controls, nullptr);
    TKyLPOPFTableau& read = *state->Tableau;
    ASSERT_EQ(read.RowCount(), written.RowCount());
    EXPECT_EQ(back.GetLPTableauRowCount(), written.RowCount());
    // Reading the controls builds none from the case: the same columns, and the units stay
    // at the file's outputs.
    EXPECT_EQ(read.VariableCount(), written.VariableCount());
    for (const int unit : {1, 2, 3})
      EXPECT_FLOAT_EQ(back.GetGenByBusAndID(unit, "1")->GetMW(false), ps_.GetGenByBusAndID(unit, "1")->GetMW(false));
    TTRLine* line = back.GetBusByNumber(5)->FindBranch(back.GetBusByNumber(6), "1");
    for (int i = 1; i <= read.RowCount(); ++i) {
      const TLPTabRow* a = written.GetRow(i);
      const TLPTabRow* b = read.GetRow(i);
      ASSERT_NE(dynamic_cast<const TKyLPTabRow*>(b), nullptr);
      ASSERT_NE(b->Constraint(), nullptr);
      EXPECT_EQ(b->Constraint()->Kind(), a->Constraint()->Kind()) << "row " << i;
      EXPECT_DOUBLE_EQ(b->MarginalCost(), a->MarginalCost()) << "row " << i;
      EXPECT_EQ(b->BasicVariable(), a->BasicVariable()) << "row " << i;
      EXPECT_EQ(b->ElementCount(), a->ElementCount()) << "row " << i;
    }
    EXPECT_EQ(read.GetRow(row_)->Constraint()->Element(), line);

    // The candidate that held its row holds it again; the other waits for one.
    ASSERT_EQ(state->SCOPF.Candidates.size(), 2U);
    const TKyOPFCTGViolation& held = *state->SCOPF.Candidates[0];
    EXPECT_EQ(held.Element, line);
    EXPECT_TRUE(held.InTableau);
    EXPECT_EQ(held.RowNumber, row_);
    EXPECT_EQ(read.GetRow(row_)->Constraint()->ContingencyViolation(), &held);
    EXPECT_FALSE(state->SCOPF.Candidates[1]->InTableau);
    EXPECT_EQ(state->SCOPF.Candidates[1]->RowNumber, 0);

    // The buses' per-row values: contributions of the priced rows, the sensitivities whole.
    for (TBus* bus : ps_.Buses()) {
      const TBus* same = back.GetBusByNumber(bus->GetBusNum());
      ASSERT_NE(same, nullptr);
      for (int kind : {0, 2}) {
        const std::vector<float>& a = bus->GetMarginalValues(kind);
        const std::vector<float>& b = same->GetMarginalValues(kind);
        ASSERT_EQ(b.size(), a.size()) << "bus " << bus->GetBusNum() << " kind " << kind;
        for (std::size_t i = 0; i < a.size(); ++i)
          EXPECT_FLOAT_EQ(b[i], a[i]) << "bus " << bus->GetBusNum() << " kind " << kind << " row " << i + 1;
      }
    }
    EXPECT_FLOAT_EQ(back.GetBusByNumber(1)->FindBranch(back.GetBusByNumber(4), "1")->XFData()->GetLPInitialPhase(), 3.5F);

    // The tableau read prices the buses as the one written (its basis factors again).
    ASSERT_TRUE(KyOPFCalculateMarginalCosts(back, false, false));
    for (const TBus* bus : ps_.Buses())
      EXPECT_NEAR(back.GetBusByNumber(bus->GetBusNum())->GetMCMW(), bus->GetMCMW(), 1e-6) << "bus " << bus->GetBusNum();
    EXPECT_GT(back.GetBusByNumber(5)->GetMCMW(), 10);
  }
}

// The record version follows the file version (3 below 118), written after the flags and
// the reserved byte.
TEST_F(OPFStateRecordTest, TheRecordVersionFollowsTheFileVersion) {
  for (const auto& [file, record] : {std::pair{117, 3}, {118, 4}, {164, 4}, {165, 5}, {189, 5}, {190, 6}}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(KyOPFStateRecordVersion(file), record);
    TKyMemoryStream stream;
    ASSERT_TRUE(KyOPFWriteStateRecord(stream, ps_, file));
    const std::vector<std::uint8_t>& bytes = stream.Bytes();
    ASSERT_GE(bytes.size(), 6U);
    EXPECT_EQ(bytes[2] | bytes[3] << 8 | bytes[4] << 16 | bytes[5] << 24, record);
  }
}

// A case saved with its solved tableau and reopened solves again from it: the same dispatch
// and cost, in fewer LP iterations than the first solve took.
TEST_F(OPFStateRecordTest, AReopenedCaseWarmStartsFromItsTableau) {
  const bool useLast = TOPFOptions::getOPFUseLastTableau();
  TOPFOptions::setOPFUseLastTableau(true);
  const int firstIterations = ps_.OPFSummary().Iterations;
  const double firstCost = ps_.OPFSummary().CostFunction[1];
  TOPFSystem back("Back");
  ASSERT_NO_FATAL_FAILURE(Reopen(KyCaseFileVersion, back));
  InstallPowerFlowServices(back);
  ASSERT_TRUE(SolveLPOPF(back, KyOPFMethodPrimal, false, false)) << back.OPFSummary().Status;
  EXPECT_NEAR(back.OPFSummary().CostFunction[1], firstCost, 1e-3);
  for (const int unit : {1, 2, 3})
    EXPECT_NEAR(back.GetGenByBusAndID(unit, "1")->GetMW(false), ps_.GetGenByBusAndID(unit, "1")->GetMW(false), 1e-3);
  EXPECT_LT(back.OPFSummary().Iterations, firstIterations);
  TOPFOptions::setOPFUseLastTableau(useLast);
}

// A bus record whose bus the case holds neither at the stored place nor by number is read
// past; the records after it still reach their buses.
TEST_F(OPFStateRecordTest, ABusRecordOfABusTheCaseLacksIsReadPast) {
  TKyMemoryStream record;
  ASSERT_TRUE(KyOPFWriteStateRecord(record, ps_, KyCaseFileVersion));
  TOPFSystem back("Back");
  ASSERT_TRUE(test::ReadNineBusOPFCase(back, false));
  TBus* renumbered = back.GetBusByNumber(5);
  back.RenumberBus(renumbered, 55, nullptr);
  ASSERT_EQ(back.GetBusByNumber(5), nullptr);
  record.SetPosition(0);
  std::string error;
  ASSERT_TRUE(KyOPFReadStateRecord(record, back, KyCaseFileVersion, &error)) << error;
  EXPECT_EQ(record.Remaining(), 0);
  EXPECT_TRUE(renumbered->GetMarginalValues(0).empty());
  for (const int number : {4, 6, 9}) {
    const std::vector<float>& read = back.GetBusByNumber(number)->GetMarginalValues(2);
    EXPECT_EQ(read, ps_.GetBusByNumber(number)->GetMarginalValues(2)) << "bus " << number;
    EXPECT_FALSE(read.empty()) << "bus " << number;
  }
}

// The tableau's columns are the controls read before it: a tableau stream that brings variables
// of its own is refused (it would keep a list freed once the read ends).
TEST_F(OPFStateRecordTest, ATableauWithVariablesOfItsOwnIsRefused) {
  TKyMemoryStream full, without, with;
  ASSERT_TRUE(KyOPFWriteStateRecord(full, ps_, KyCaseFileVersion));
  const int version = KyOPFStateRecordVersion(KyCaseFileVersion);
  KyOPFCaseState(ps_).Tableau->SaveToStream(without, version, false);
  KyOPFCaseState(ps_).Tableau->SaveToStream(with, version, true);
  std::vector<std::uint8_t> bytes = full.Bytes();
  const auto at = std::search(bytes.begin(), bytes.end(), without.Bytes().begin(), without.Bytes().end());
  ASSERT_NE(at, bytes.end());
  const auto offset = at - bytes.begin();
  bytes.erase(at, at + static_cast<std::ptrdiff_t>(without.Bytes().size()));
  bytes.insert(bytes.begin() + offset, with.Bytes().begin(), with.Bytes().end());
  TOPFSystem back("Back");
  ASSERT_TRUE(test::ReadNineBusOPFCase(back, false));
  TKyMemoryStream record(bytes);
  std::string error;
  EXPECT_FALSE(KyOPFReadStateRecord(record, back, KyCaseFileVersion, &error));
  EXPECT_NE(error.find("tableau"), std::string::npos) << error;
  const auto* state = dynamic_cast<TKyOPFCaseState*>(back.OPFState().get());
  EXPECT_TRUE(!state || !state->Tableau);
}

// A record cut anywhere, or one whose counts exceed the bytes left, is refused with a reason
// and leaves the case's OPF state as it was.
TEST_F(OPFStateRecordTest, ACutOrDamagedRecordWithATableauIsRefused) {
  TKyMemoryStream full;
  ASSERT_TRUE(KyOPFWriteStateRecord(full, ps_, KyCaseFileVersion));
  const std::vector<std::uint8_t> bytes = full.Bytes();
  ASSERT_NE(bytes[0] & 0x01, 0);
  TOPFSystem back("Back");
  test::ExpectEveryCutStateRecordRefused(bytes, back);
  const auto* state = dynamic_cast<TKyOPFCaseState*>(back.OPFState().get());
  EXPECT_TRUE(!state || (!state->Tableau && !state->Controls));
  // Every 32-bit word in turn made huge: read whole or refused, never beyond the record.
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    std::vector<std::uint8_t> damaged = bytes;
    damaged[at] = damaged[at + 1] = damaged[at + 2] = 0xFF;
    damaged[at + 3] = 0x7F;
    TKyMemoryStream part(damaged);
    TOPFSystem scratch("Scratch");
    std::string error;
    if (!KyOPFReadStateRecord(part, scratch, KyCaseFileVersion, &error)) {
      EXPECT_FALSE(error.empty()) << at;
    }
  }
  full.SetPosition(0);
  std::string error;
  ASSERT_TRUE(KyOPFReadStateRecord(full, back, KyCaseFileVersion, &error)) << error;
  EXPECT_EQ(full.Remaining(), 0);
}

// A record refused on the way leaves a case that holds a solved OPF as it was: the same
// tableau, controls, candidates and bus values.
TEST_F(OPFStateRecordTest, ARefusedRecordLeavesTheCasesOPFStateAsItWas) {
  ASSERT_TRUE(KyOPFCalculateMarginalCosts(ps_, true, true));
  TKyMemoryStream full;
  ASSERT_TRUE(KyOPFWriteStateRecord(full, ps_, KyCaseFileVersion));
  const std::vector<std::uint8_t> bytes = full.Bytes();
  TKyOPFCaseState& state = KyOPFCaseState(ps_);
  const TKyLPOPFTableau* tableau = nullptr;
  const TKyLPOPFControlArray* controls = nullptr;
  std::size_t candidates = 0;
  std::vector<float> values;
  std::string status;
  int keys = 0;
  TGen* unit = ps_.GetGenByBusAndID(2, "1");
  float stored = 0;
  const auto capture = [&] {
    status = ps_.OPFSummary().Status;
    keys = ps_.BusDataKeys().Count();
    stored = unit->GetLPOrgMW();
    tableau = state.Tableau.get();
    controls = state.Controls.get();
    candidates = state.SCOPF.Candidates.size();
    values = ps_.GetBusByNumber(5)->GetMarginalValues(0);
  };
  capture();
  int refused = 0;
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    std::vector<std::uint8_t> damaged = bytes;
    damaged[at] = damaged[at + 1] = damaged[at + 2] = 0xFF;
    damaged[at + 3] = 0x7F;
    TKyMemoryStream part(damaged);
    std::string error;
    if (KyOPFReadStateRecord(part, ps_, KyCaseFileVersion, &error)) {
      capture();  // read whole: the state is the record's now
      continue;
    }
    ++refused;
    EXPECT_FALSE(error.empty()) << at;
    ASSERT_EQ(state.Tableau.get(), tableau) << at;
    ASSERT_EQ(state.Controls.get(), controls) << at;
    EXPECT_EQ(state.SCOPF.Candidates.size(), candidates) << at;
    EXPECT_EQ(ps_.OPFSummary().Status, status) << at;
    EXPECT_EQ(ps_.BusDataKeys().Count(), keys) << at;
    EXPECT_TRUE(unit->GetLPOrgMW() == stored || (std::isnan(stored) && std::isnan(unit->GetLPOrgMW()))) << at;
    // Compared bit for bit: a record read whole before may have left NaNs.
    const std::vector<float>& now = ps_.GetBusByNumber(5)->GetMarginalValues(0);
    EXPECT_TRUE(now.size() == values.size() && std::memcmp(now.data(), values.data(), now.size() * sizeof(float)) == 0)
        << at;
  }
  EXPECT_GT(refused, 0);
}

// The run's control keys (those the candidates' stored sensitivities are listed by, not the
// present controls') and the branches' sensitivity caches travel with the record: a candidate
// read with the case still holds values for every key.
TEST_F(OPFStateRecordTest, TheRunsControlKeysAndBranchCachesTravelWithTheRecord) {
  TKyMemoryStream record;
  ASSERT_TRUE(KyOPFWriteStateRecord(record, ps_, KyCaseFileVersion));
  TOPFSystem back("Back");
  ASSERT_TRUE(test::ReadNineBusOPFCase(back, false));
  record.SetPosition(0);
  std::string error;
  ASSERT_TRUE(KyOPFReadStateRecord(record, back, KyCaseFileVersion, &error)) << error;
  EXPECT_EQ(record.Remaining(), 0);
  const TKySCOPFRunRecord& written = KyOPFCaseState(ps_).SCOPF;
  const TKyOPFCaseState& state = KyOPFCaseState(back);
  const TKySCOPFRunRecord& read = state.SCOPF;
  ASSERT_NE(read.ControlKeys, nullptr);
  EXPECT_TRUE(read.ControlKeys->SameKeys(*written.ControlKeys));
  EXPECT_FALSE(read.ControlKeys->SameKeys(TKyLPVariableKeyList(&back, state.Controls.get())));
  ASSERT_EQ(read.Candidates.size(), 2U);
  EXPECT_EQ(read.Candidates[0]->ControlSense, written.Candidates[0]->ControlSense);
  EXPECT_TRUE(KyOPFHasStoredSensitivities(*read.Candidates[0], read.ControlKeys.get()));
  EXPECT_FALSE(KyOPFHasStoredSensitivities(*read.Candidates[1], read.ControlKeys.get()));
  const TTRLine* line = back.GetBusByNumber(5)->FindBranch(back.GetBusByNumber(6), "1");
  const TTRLine* other = back.GetBusByNumber(7)->FindBranch(back.GetBusByNumber(8), "1");
  const TKySCOPFSensitivityCache& cache = read.Sensitivities;
  ASSERT_EQ(cache.BusSense.size(), 2U);
  EXPECT_EQ(cache.BusSense.at(line), (std::vector<double>{0.5, -0.25, 0.125}));
  EXPECT_EQ(cache.BusSense.at(other), std::vector<double>{0.75});
  ASSERT_EQ(cache.ControlSense.size(), 1U);
  EXPECT_EQ(cache.ControlSense.at(line), (std::vector<double>{1.5, -2}));
  EXPECT_EQ(cache.Controls, state.Controls.get());
  EXPECT_EQ(cache.ControlCount, 2);

  // A record read over candidates replaces them: the one examined last never outlives its
  // list, whether the read succeeds or fails on the way.
  const std::vector<std::uint8_t> bytes = record.Bytes();
  for (std::size_t cut = bytes.size(); cut > 0; --cut) {
    TKyLPOPFCTGViolList& list = KyOPFCaseState(back).SCOPF.Candidates;
    if (list.empty()) {
      TKyMemoryStream full(bytes);
      ASSERT_TRUE(KyOPFReadStateRecord(full, back, KyCaseFileVersion, &error)) << error;
    }
    list.Current = list.front().get();
    TKyMemoryStream part(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    KyOPFReadStateRecord(part, back, KyCaseFileVersion, &error);
    EXPECT_TRUE(!list.Current || list.Holds(list.Current)) << cut;
  }

  // Control caches taken on another control array are not written.
  KyOPFCaseState(ps_).SCOPF.Sensitivities.Controls = nullptr;
  TKyMemoryStream without;
  ASSERT_TRUE(KyOPFWriteStateRecord(without, ps_, KyCaseFileVersion));
  TOPFSystem again("Again");
  ASSERT_TRUE(test::ReadNineBusOPFCase(again, false));
  without.SetPosition(0);
  ASSERT_TRUE(KyOPFReadStateRecord(without, again, KyCaseFileVersion, &error)) << error;
  EXPECT_TRUE(KyOPFCaseState(again).SCOPF.Sensitivities.ControlSense.empty());
  EXPECT_EQ(KyOPFCaseState(again).SCOPF.Sensitivities.BusSense.size(), 2U);
}

}  // namespace opf_state_record_test
}  // namespace ky
