// Multi-section lines: the chain kept whole through splits, joins and bus merges, the
// status rule against a rebuilt Y-bus, the fields, the dummy-bus SUBDATA block and the
// record of every version.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/BasicObj.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace ms_line_test {

using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::TRecordBytes;

// A branch between two buses of the case with a small impedance.
TTRLine* AddSection(TPowerSystem& ps, int a, int b, const std::string& circuit = "1") {
  auto* branch = new TTRLine(ps.GetBusByNumber(a), ps.GetBusByNumber(b), circuit, 1,
                             KyBranchDeviceLine);
  branch->SetR(0.001 * a);
  branch->SetX(0.01 + 0.001 * b);
  branch->SetB(0.002);
  EXPECT_TRUE(ps.InsertBranch(branch));
  return branch;
}

// A line from the first to the last bus through the others, its sections made first.
TMSLine* AddLine(TPowerSystem& ps, const std::vector<int>& sequence, const std::string& circuit = "1") {
  for (std::size_t k = 1; k < sequence.size(); ++k) AddSection(ps, sequence[k - 1], sequence[k]);
  auto line = std::make_unique<TMSLine>(&ps, nullptr, circuit, "North");
  line->SetFromBus(ps.GetBusByNumber(sequence.front()));
  line->SetToBus(ps.GetBusByNumber(sequence.back()));
  for (std::size_t k = 1; k + 1 < sequence.size(); ++k)
    line->SetBus(static_cast<int>(k), ps.GetBusByNumber(sequence[k]));
  TMSLine* added = ps.AddMSLine(std::move(line));
  EXPECT_TRUE(added->LinkSections());
  return added;
}

// Every section joins bus i-1 and bus i of the sequence and points back to its line.
::testing::AssertionResult ChainIsWhole(const TMSLine& line) {
  if (line.GetDummyBusCount() > KyMSLineMaxDummyBuses)
    return ::testing::AssertionFailure() << "too many dummy buses";
  for (int i = 1; i <= line.GetSectionCount(); ++i) {
    const TTRLine* s = line.GetSection(i);
    const TBus* a = line.GetSequenceBus(i - 1);
    const TBus* b = line.GetSequenceBus(i);
    if (!s) return ::testing::AssertionFailure() << "section " << i << " missing";
    const bool joins = (s->GetFromBus() == a && s->GetToBus() == b) ||
                       (s->GetFromBus() == b && s->GetToBus() == a);
    if (!joins) return ::testing::AssertionFailure() << "section " << i << " joins other buses";
    if (s->GetMSLine() != &line) return ::testing::AssertionFailure() << "section " << i << " not linked";
  }
  return ::testing::AssertionSuccess();
}

class MSLineTest : public ::testing::Test {
 protected:
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TOPFSystem ps_{"MSLine"};
};

// ---- The chain through splits, joins and bus merges ----

TEST_F(MSLineTest, RandomSplitsJoinsAndBusMergesKeepTheChainWhole) {
  for (int n : {1, 2, 101, 102, 103}) test::AddTestBus(ps_, n);
  TMSLine* line = AddLine(ps_, {1, 101, 102, 103, 2});
  std::mt19937 random(20240523);
  int nextBus = 200;
  int splits = 0, joins = 0, merges = 0, refusals = 0;
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto newBranch = [&](TBus* a, TBus* b) {
    const bool reversed = pick(0, 1) == 1;
    auto* branch = new TTRLine(reversed ? b : a, reversed ? a : b,
                               std::to_string(pick(1, 9)), 1, KyBranchDeviceLine);
    EXPECT_TRUE(ps_.InsertBranch(branch));
    return branch;
  };
  for (int step = 0; step < 400; ++step) {
    const int n = line->GetDummyBusCount();
    const int op = pick(0, 2);
    if (op == 0 || n == 0) {
      // Split section i at a new bus.
      const int i = pick(1, n + 1);
      TTRLine* old = line->GetSection(i);
      TBus* mid = test::AddTestBus(ps_, nextBus++);
      TTRLine* a = newBranch(line->GetSequenceBus(i - 1), mid);
      TTRLine* b = newBranch(mid, line->GetSequenceBus(i));
      const bool swapped = pick(0, 1) == 1;
      ASSERT_TRUE(line->InsertSection(old, swapped ? b : a, swapped ? a : b)) << step;
      EXPECT_EQ(old->GetMSLine(), nullptr);
      // A section taken out of the line keeps no record of rare values for the link it lost.
      EXPECT_FALSE(old->HoldsRareValues()) << step;
      ++splits;
    } else if (op == 1) {
      // Join sections j and j+1 into one branch.
      const int j = pick(1, n);
      TTRLine* a = line->GetSection(j);
      TTRLine* b = line->GetSection(j + 1);
      TTRLine* joined = newBranch(line->GetSequenceBus(j - 1), line->GetSequenceBus(j + 1));
      const bool swapped = pick(0, 1) == 1;
      ASSERT_TRUE(line->MergeSections(joined, swapped ? b : a, swapped ? a : b)) << step;
      EXPECT_EQ(a->GetMSLine(), nullptr);
      EXPECT_FALSE(a->HoldsRareValues() || b->HoldsRareValues()) << step;
      EXPECT_EQ(b->GetMSLine(), nullptr);
      ++joins;
    } else {
      // Merge a run of m consecutive buses of the sequence (never both ends) into one.
      const int m = pick(2, std::max(2, std::min(n, 4)));
      if (m > n) continue;
      const int first = pick(0, n + 1 - (m - 1));
      if (first == 0 && first + m - 1 == n + 1) continue;
      std::vector<TBus*> run;
      for (int k = first; k < first + m; ++k) run.push_back(line->GetSequenceBus(k));
      if (pick(0, 4) == 0 && m >= 3) {
        // A gap in the run is refused and changes nothing.
        std::vector<TBus*> gapped = run;
        gapped.erase(gapped.begin() + 1);
        gapped.push_back(line->GetSequenceBus(first + m));
        if (gapped.back() && static_cast<int>(gapped.size()) <= n) {
          EXPECT_FALSE(line->AcceptBusMerge(gapped));
          ++refusals;
          EXPECT_TRUE(ChainIsWhole(*line)) << "after the refused merge of step " << step;
        }
        continue;
      }
      ASSERT_TRUE(line->AcceptBusMerge(run)) << step;
      // The case merges the buses into the end bus of the run, else its first bus.
      TBus* survivor = run.front();
      if (std::find(run.begin(), run.end(), line->GetToBus()) != run.end()) survivor = line->GetToBus();
      if (std::find(run.begin(), run.end(), line->GetFromBus()) != run.end()) survivor = line->GetFromBus();
      for (TBus* gone : run) {
        if (gone == survivor) continue;
        const std::vector<TConnection> connections = gone->Connections();
        for (const TConnection& c : connections) {
          TTRLine* branch = c.GetBranch();
          if (!branch) continue;
          TBus* from = branch->GetFromBus() == gone ? survivor : branch->GetFromBus();
          TBus* to = branch->GetToBus() == gone ? survivor : branch->GetToBus();
          ps_.MoveBranchEnds(branch, from, to, branch->GetCircuit());
        }
      }
      line->CompactAfterMerge();
      ++merges;
    }
    ASSERT_TRUE(ChainIsWhole(*line)) << "after step " << step << " (op " << op << ")";
  }
  EXPECT_GT(splits, 50);
  EXPECT_GT(joins, 50);
  EXPECT_GT(merges, 20);
  EXPECT_GT(refusals, 0);
}

TEST_F(MSLineTest, BusMergesTheChainCannotTakeAreRefused) {
  for (int n : {10, 11, 12, 13, 5}) test::AddTestBus(ps_, n);
  TMSLine* line = AddLine(ps_, {10, 11, 12, 13, 5});
  // The from bus and the first two dummy buses: sections 1 and 2 go.
  ASSERT_TRUE(line->AcceptBusMerge({Bus(10), Bus(11), Bus(12)}));
  EXPECT_TRUE(line->GetMergeAccepted());
  EXPECT_EQ(line->GetSection(1), nullptr);
  EXPECT_EQ(line->GetSection(2), nullptr);
  EXPECT_NE(line->GetSection(3), nullptr);

  TOPFSystem other("Other");
  for (int n : {10, 11, 12, 13, 5}) test::AddTestBus(other, n);
  TMSLine* fresh = AddLine(other, {10, 11, 12, 13, 5});
  const std::vector<std::vector<int>> refused = {
      {11, 13},         // dummy buses 1 and 3 without 2
      {10, 5},          // both ends
      {11, 12, 13, 5},  // more buses than dummy buses
      {11, 99}};        // a bus of no line
  test::AddTestBus(other, 99);
  for (const auto& numbers : refused) {
    std::vector<TBus*> buses;
    for (int n : numbers) buses.push_back(other.GetBusByNumber(n));
    EXPECT_FALSE(fresh->AcceptBusMerge(buses)) << numbers.front();
    EXPECT_TRUE(ChainIsWhole(*fresh));
  }
}

TEST_F(MSLineTest, MoreThan255DummyBusesAreRefused) {
  test::AddTestBus(ps_, 1);
  test::AddTestBus(ps_, 2);
  TMSLine line(&ps_, nullptr, "1", "Long");
  for (int i = 1; i <= KyMSLineMaxDummyBuses; ++i) ASSERT_TRUE(line.SetBus(i, Bus(1)));
  EXPECT_FALSE(line.SetBus(KyMSLineMaxDummyBuses + 1, Bus(2)));
  EXPECT_EQ(line.GetDummyBusCount(), KyMSLineMaxDummyBuses);
}

// ---- Status ----

class MSLineStatusTest : public MSLineTest {
 protected:
  void SetUp() override {
    for (int n : {10, 11, 12, 5, 7}) test::AddTestBus(ps_, n);
    AddSection(ps_, 5, 7);
    line_ = AddLine(ps_, {10, 11, 12, 5});
    ps_.BuildYBus();
  }
  int ClosedSections() const {
    int closed = 0;
    for (int i = 1; i <= line_->GetSectionCount(); ++i) closed += line_->GetSection(i)->IsClosed() ? 1 : 0;
    return closed;
  }
  TMSLine* line_ = nullptr;
};

TEST_F(MSLineStatusTest, ALineForbiddingMixedStatusesSwitchesAllSectionsAndTheYBusFollows) {
  TYBus* yBus = ps_.GetYBus();
  ASSERT_NE(yBus, nullptr);
  ASSERT_EQ(line_->GetSection(1)->ChangeLineStatus(yBus, true, KyBranchStatusOpen, false), 1);
  EXPECT_EQ(ClosedSections(), 0);
  EXPECT_EQ(line_->GetStatusCode(), KyMSLineOpen);
  EXPECT_LT(test::YBusDifferenceToRebuild(ps_, *yBus), 1e-12);
  std::string reason;
  EXPECT_EQ(line_->CheckValidity(0, 0, 0, reason), 0);
  EXPECT_EQ(reason, "Multi-section line is not in-service");

  // Closing through the status field: every section again, the dummy buses handed to the
  // estimate of newly energized buses.
  static std::vector<int> estimated;
  estimated.clear();
  ps_.SetNewBusVoltageEstimator([](TPowerSystem&, std::vector<TBus*>& buses) {
    for (const TBus* bus : buses) estimated.push_back(bus->GetBusNum());
  });
  EXPECT_TRUE(line_->PutData(175, "Closed"));
  EXPECT_EQ(ClosedSections(), 3);
  EXPECT_EQ(estimated, (std::vector<int>{11, 12}));
  EXPECT_LT(test::YBusDifferenceToRebuild(ps_, *yBus), 1e-12);
  ps_.SetNewBusVoltageEstimator(nullptr);
}

TEST_F(MSLineStatusTest, ALineAllowingMixedStatusesSwitchesOneSection) {
  TYBus* yBus = ps_.GetYBus();
  EXPECT_TRUE(line_->PutData(1747, "YES"));
  ASSERT_FALSE(line_->GetForbidMixedStatuses());
  EXPECT_TRUE(line_->PutData(175, "Open"));
  EXPECT_EQ(ClosedSections(), 2);
  EXPECT_TRUE(line_->GetSection(1)->IsOpen());
  EXPECT_EQ(line_->SGGetField(175, 0, 0, 0), "Mixed");
  EXPECT_FALSE(line_->StatusIsUniform());
  std::string reason;
  EXPECT_EQ(line_->CheckValidity(0, 0, 0, reason), 0);
  EXPECT_EQ(reason, "Multi-section line has mixed section statuses");
  // Any single section changes alone.
  line_->GetSection(3)->ChangeLineStatus(yBus, true, KyBranchStatusOpen, false);
  EXPECT_EQ(ClosedSections(), 1);
  EXPECT_LT(test::YBusDifferenceToRebuild(ps_, *yBus), 1e-12);
  // The toggle closes a line that is not fully closed.
  bool ask = true;
  std::u16string yes, no;
  EXPECT_TRUE(line_->Toggle(175, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(yes, u"&Closed");
  EXPECT_EQ(ClosedSections(), 2);  // section 1 only: mixed statuses stay allowed
}

// ---- Look-ups and fields ----

TEST_F(MSLineTest, BusesFindTheirLinesAndSectionsNameTheirLine) {
  for (int n : {10, 11, 12, 13, 5}) test::AddTestBus(ps_, n);
  TMSLine* line = AddLine(ps_, {10, 11, 12, 13, 5}, "2");
  EXPECT_EQ(Bus(10)->FindMSLine(Bus(5), "2"), line);
  EXPECT_EQ(Bus(5)->FindMSLine(Bus(10), " 2"), line);
  EXPECT_EQ(Bus(10)->FindMSLine(Bus(5), "1"), nullptr);
  std::string circuit;
  EXPECT_EQ(Bus(5)->FindMSLineTo(Bus(10), circuit), line);
  EXPECT_EQ(circuit, "2");
  EXPECT_EQ(Bus(12)->GetMSLineOfInternalBus(), line);
  EXPECT_EQ(Bus(10)->GetMSLineOfInternalBus(), nullptr);
  EXPECT_EQ(ps_.FindMSLine(5, 10, "2"), line);
  EXPECT_EQ(line->GetSection(1)->SGGetField(314, 0, 0, 0), "North");
  bool touches = false;
  EXPECT_TRUE(line->GetSection(2)->IsMSLineSection(&touches));
  EXPECT_FALSE(touches);
  EXPECT_TRUE(line->GetSection(4)->IsMSLineSection(&touches));
  EXPECT_TRUE(touches);
  std::vector<TKyObject*> parts;
  line->CollectExpandedElements(parts);
  EXPECT_EQ(parts.size(), 3U);
  TMSLine bare(&ps_, nullptr, "9", "");
  parts.clear();
  bare.CollectExpandedElements(parts);
  EXPECT_EQ(parts, std::vector<TKyObject*>{&bare});
}

TEST_F(MSLineTest, FieldsReadTheLineItsEndsAndItsDummyBuses) {
  for (int n : {10, 11, 12, 13, 5}) test::AddTestBus(ps_, n);
  TMSLine* line = AddLine(ps_, {10, 11, 12, 13, 5});
  struct Row {
    std::uint16_t Field;
    int Location;
    const char* Text;
  };
  const Row rows[] = {{174, 0, "4"},        {175, 0, "Closed"},          {315, 0, "North"},
                      {118, 0, "1"},        {1237, 0, "From"},           {1747, 0, "NO"},   
                      {1, 0, "10"},         {1, 1, "5"},                 {1, 2, "11, 12, 13"},
                      {2, 2, "B11, B12, B13"}};
  for (const Row& r : rows)
    EXPECT_EQ(TrimCopy(line->SGGetField(r.Field, r.Location, 0, 0)), r.Text) << r.Field << ":" << r.Location;
  int highest = 0;
  const TKyObjectClass& cls = line->Class();
  EXPECT_FALSE(cls.SGGetFieldAvail(1, 2, highest, &ps_).empty());
  EXPECT_EQ(highest, 2);
  EXPECT_FALSE(cls.SGGetFieldAvail(3, 1, highest, &ps_).empty());
  EXPECT_TRUE(cls.SGGetFieldAvail(3, 2, highest, &ps_).empty());
  EXPECT_TRUE(cls.SGGetFieldAvail(138, 0, highest, &ps_).empty());  // answered, not offered
  EXPECT_EQ(line->EnterAuthorityLevel(315, 0), KyAuthorityEditable);
  EXPECT_EQ(line->EnterAuthorityLevel(174, 0), KyAuthorityNever);

  EXPECT_TRUE(line->PutData(315, "  A name longer than twelve  "));
  EXPECT_EQ(line->GetName(), "A name longe");
  EXPECT_TRUE(line->PutData(315, "   "));
  EXPECT_EQ(line->GetName(), "A name longe");
  EXPECT_TRUE(line->PutData(1237, " to"));
  EXPECT_FALSE(line->GetMeteredAtFrom());
  bool ask = false;
  std::u16string yes, no;
  EXPECT_TRUE(line->Toggle(1237, 0, false, false, ask, yes, no, ""));
  EXPECT_TRUE(line->GetMeteredAtFrom());
  EXPECT_TRUE(line->Toggle(1747, 0, true, true, ask, yes, no, ""));  // both forces: kept
  EXPECT_TRUE(line->GetForbidMixedStatuses());

  double mw = 0, mvar = 0;
  const std::string report = line->FormatBusFlowLine(0, 1, false, mw, mvar);
  EXPECT_EQ(report.substr(0, 26), " TO      5 B5" + std::string(10, ' ') + " 1 ");
}

// ---- The dummy-bus SUBDATA block ----

class MSLineSubDataTest : public MSLineTest {
 protected:
  void SetUp() override {
    ps_.CreateLabelManager();
    for (int n : {10, 11, 12, 13, 5}) test::AddTestBus(ps_, n);
    Bus(12)->SetName("Twelve Bus");
    ps_.LabelManager()->AddLabel("T13", Bus(13), true);
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{{10, 11}, {11, 12}, {12, 13}, {13, 5}})
      AddSection(ps_, a, b, a == 12 ? "2" : "1");
    line_ = ps_.AddMSLine(std::make_unique<TMSLine>(&ps_, nullptr, "1", "Sub"));
    line_->SetFromBus(Bus(10));
    line_->SetToBus(Bus(5));
  }
  bool Read(const std::vector<std::string>& lines) {
    return line_->ReadSubDataFromList(TBus::StaticClass(), lines, ' ', &log_);
  }
  TMSLine* line_ = nullptr;
  test::TRecordingLog log_;
};

TEST_F(MSLineSubDataTest, NumbersQuotedNamesAndLabelsFindTheDummyBuses) {
  const test::TProgramCaptions captions;
  ASSERT_TRUE(Read({"  11", "\"Twelve Bus_138.00\"  // a name with a blank", "11 12", "T13",
                    "</SUBDATA>"}));
  EXPECT_EQ(log_.Count("has an invalid syntax"), 1) << (log_.lines.empty() ? "" : log_.lines[0]);
  ASSERT_EQ(line_->GetDummyBusCount(), 3);
  EXPECT_EQ(line_->GetBus(2), Bus(12));
  EXPECT_EQ(line_->GetBus(3), Bus(13));
  EXPECT_TRUE(ChainIsWhole(*line_));
  EXPECT_EQ(line_->GetSectionCircuit(3), "2");  // the first branch between the buses

  const int saved = KeyIdentifierChoice.load();
  const std::vector<std::pair<int, std::vector<std::string>>> styles = {
      {KyKeyIdentifierPrimary, {"   <SUBDATA Bus>", "     11", "     12", "     13", "   </SUBDATA>"}},
      {KyKeyIdentifierSecondary,
       {"   <SUBDATA Bus>", "     \"B11_138.00\"", "     \"Twelve Bus_138.00\"", "     \"B13_138.00\"",
        "   </SUBDATA>"}},
      {KyKeyIdentifierLabel, {"   <SUBDATA Bus>", "     11", "     12", "     \"T13\"", "   </SUBDATA>"}}};
  for (const auto& [style, expected] : styles) {
    KeyIdentifierChoice.store(style);
    EXPECT_EQ(line_->WriteSubData(TBus::StaticClass(), ' ', 3), expected) << style;
  }
  KeyIdentifierChoice.store(saved);
}

TEST_F(MSLineSubDataTest, ABlockWithoutBusesOrWithATakenSectionLeavesTheLineUnlinked) {
  const test::TProgramCaptions captions;
  EXPECT_FALSE(Read({"999", "</SUBDATA>"}));
  EXPECT_EQ(log_.Count("must have at least one"), 1);
  EXPECT_EQ(line_->GetSection(1), nullptr);

  // Section 10-11 belongs to another line.
  auto other = std::make_unique<TMSLine>(&ps_, nullptr, "1", "Other");
  other->SetFromBus(Bus(10));
  other->SetToBus(Bus(12));
  other->SetBus(1, Bus(11));
  ASSERT_TRUE(ps_.AddMSLine(std::move(other))->LinkSections());
  EXPECT_FALSE(Read({"11", "12", "13", "</SUBDATA>"}));
  EXPECT_EQ(log_.Count("already been assigned"), 1);
  for (int i = 1; i <= line_->GetSectionCount(); ++i) {
    if (const TTRLine* s = line_->GetSection(i)) {
      EXPECT_NE(s->GetMSLine(), line_);
    }
  }

  // A block that never closes fails; one of more than 255 buses is refused, the line kept.
  EXPECT_FALSE(Read({"11"}));
  std::vector<std::string> many(KyMSLineMaxDummyBuses + 1, "11");
  many.push_back("</SUBDATA>");
  const int before = line_->GetDummyBusCount();
  EXPECT_FALSE(Read(many));
  EXPECT_EQ(log_.Count("at most 255"), 1);
  EXPECT_EQ(line_->GetDummyBusCount(), before);
}

// ---- The record of the native case file ----

class MSLineRecordTest : public MSLineTest {
 protected:
  void SetUp() override { Build(ps_); }
  static void Build(TPowerSystem& ps) {
    for (int n : {10, 11, 12, 5}) test::AddTestBus(ps, n);
    AddSection(ps, 10, 11, "1");
    AddSection(ps, 11, 12, "2");
    AddSection(ps, 12, 5, "A");
  }
  TMSLine* MakeLine() {
    auto line = std::make_unique<TMSLine>(&ps_, nullptr, "1", "North");
    line->SetFromBus(Bus(10));
    line->SetToBus(Bus(5));
    line->SetBus(1, Bus(11));
    line->SetBus(2, Bus(12));
    line->SetMeteredAtFrom(false);
    line->SetForbidMixedStatuses(false);
    TMSLine* added = ps_.AddMSLine(std::move(line));
    EXPECT_TRUE(added->LinkSections());
    return added;
  }
  static std::vector<std::uint8_t> Expected(int v) {
    TRecordBytes b;
    if (v >= 137) b.Append(EmptyElementPart(v));
    if (v >= 12) {
      b.U8(5).Text("North");
      for (int k = 5; k < 12; ++k) b.U8(0);
    }
    b.I32(10).I32(-5).Id("1", 1).U8(2);
    b.Id("1", 1).I32(11).Id("2", 1).I32(12).Id("A", 1);
    if (v >= 147) b.U8(0);
    b.Append(EmptyLabels(v));
    return b.Bytes();
  }
  static std::vector<std::uint8_t> Bytes(const TMSLine& line, int v) {
    TKyMemoryStream stream;
    std::string error;
    EXPECT_TRUE(line.SaveToStream(stream, v, &error)) << error;
    const auto* p = static_cast<const std::uint8_t*>(stream.Memory());
    return std::vector<std::uint8_t>(p, p + stream.Size());
  }
};

TEST_F(MSLineRecordTest, EveryVersionMatchesHandBuiltBytesAndReadsBackToTheSameBytes) {
  const TMSLine* line = MakeLine();
  for (int v : {11, 12, 136, 137, 146, 147, 230}) {
    const std::vector<std::uint8_t> bytes = Bytes(*line, v);
    ASSERT_EQ(bytes, Expected(v)) << "version " << v;
    TOPFSystem target("Target");
    Build(target);
    TKyMemoryStream stream;
    stream.WriteExact(bytes.data(), bytes.size());
    stream.SetPosition(0);
    TMSLine* read = nullptr;
    std::string error;
    ASSERT_TRUE(TMSLine::ReadIntoCase(stream, v, target, &read, &error)) << error;
    ASSERT_NE(read, nullptr) << error;
    EXPECT_EQ(stream.Remaining(), 0) << v;
    EXPECT_EQ(read->GetName(), v >= 12 ? "North" : "") << v;
    EXPECT_FALSE(read->GetMeteredAtFrom()) << v;
    EXPECT_EQ(read->GetForbidMixedStatuses(), v < 147) << v;  // older files forbid
    EXPECT_TRUE(ChainIsWhole(*read)) << v;
    EXPECT_EQ(Bytes(*read, v), bytes) << v;
  }
}

TEST_F(MSLineRecordTest, ACutRecordOrAMissingEndBusLeavesTheCaseAsItWas) {
  const std::vector<std::uint8_t> bytes = Bytes(*MakeLine(), 230);
  for (std::size_t cut : {std::size_t{3}, std::size_t{20}, bytes.size() - 1}) {
    TOPFSystem target("Target");
    Build(target);
    TKyMemoryStream stream;
    stream.WriteExact(bytes.data(), cut);
    stream.SetPosition(0);
    std::string error;
    EXPECT_FALSE(TMSLine::ReadIntoCase(stream, 230, target, nullptr, &error)) << cut;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(target.MSLineCount(), 0);
    for (const TTRLine* b = target.FirstBranch(); b; b = b->NextBranch()) EXPECT_EQ(b->GetMSLine(), nullptr);
  }
  TOPFSystem withoutEnd("Target");
  for (int n : {10, 11, 12}) test::AddTestBus(withoutEnd, n);
  TKyMemoryStream stream;
  stream.WriteExact(bytes.data(), bytes.size());
  stream.SetPosition(0);
  TMSLine* read = nullptr;
  std::string error;
  EXPECT_TRUE(TMSLine::ReadIntoCase(stream, 230, withoutEnd, &read, &error));
  EXPECT_EQ(read, nullptr);
  EXPECT_NE(error.find("left out"), std::string::npos);
  EXPECT_EQ(withoutEnd.MSLineCount(), 0);
}

TEST_F(MSLineRecordTest, TheCaseKeepsItsLinesByFromBusAndDeletesThemCleanly) {
  for (int n : {1, 2, 3}) test::AddTestBus(ps_, n);
  AddSection(ps_, 3, 1);
  AddSection(ps_, 1, 2);
  TMSLine* ten = MakeLine();
  auto low = std::make_unique<TMSLine>(&ps_, nullptr, "1", "Low");
  low->SetFromBus(Bus(3));
  low->SetToBus(Bus(2));
  low->SetBus(1, Bus(1));
  TMSLine* three = ps_.AddMSLine(std::move(low));
  ASSERT_TRUE(three->LinkSections());
  EXPECT_EQ(ps_.FirstMSLine(), three);
  EXPECT_EQ(three->NextMSLine(), ten);
  EXPECT_EQ(ps_.MSLineCount(), 2);
  TTRLine* section = three->GetSection(1);
  EXPECT_TRUE(ps_.DeleteMSLine(three));
  EXPECT_EQ(section->GetMSLine(), nullptr);
  EXPECT_EQ(ps_.FirstMSLine(), ten);
  EXPECT_EQ(ps_.MSLineCount(), 1);
  TMSLine stray(&ps_, nullptr, "1", "Stray");
  EXPECT_FALSE(ps_.DeleteMSLine(&stray));
}

}  // namespace ms_line_test
}  // namespace ky
