// The multi-section line editor on a case with dummy buses: the paths a bus offers, a line
// built along a path, and the refusals that leave the case as it was.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "case/OPFSystem.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/mslines/MSLineEditor.h"
#include "network/CaseBuilder.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "support/TestCaptions.h"

namespace ky {
namespace msline_editor_test {

// A (1) - D1 (11) - D2 (12) - B (2), a direct line A - C (3), C - D3 (13) - B, and bus 4
// joined to A, B and C so that these are no dummy buses.
class MSLineCase : public ::testing::Test {
 protected:
  // Buses come first because the lines take pointers that Bus looks up by number. Bus 3 ends up
  // with three branches (to 4, 1 and 13) and 11, 12 and 13 with two each, a difference the tests
  // below rest on.
  MSLineCase() : ps_("MS") {
    for (int n : {1, 2, 3, 4, 11, 12, 13}) test::AddTestBus(ps_, n);
    for (int n : {1, 2, 3}) test::AddTestLine(ps_, Bus(n), Bus(4), 0.1);
    test::AddTestLine(ps_, Bus(1), Bus(11), 0.1);
    test::AddTestLine(ps_, Bus(11), Bus(12), 0.1);
    test::AddTestLine(ps_, Bus(12), Bus(2), 0.1);
    test::AddTestLine(ps_, Bus(1), Bus(3), 0.1);
    test::AddTestLine(ps_, Bus(3), Bus(13), 0.1);
    test::AddTestLine(ps_, Bus(13), Bus(2), 0.1);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  // Paths are compared as text so that a failure prints bus numbers instead of pointers. The start
  // bus is not part of a path: 1 - 11 - 12 - 2 reads "11, 12, 2".
  std::vector<std::string> Texts(const std::vector<TMSLinePath>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(MSLinePathText(p, 1));
    return out;
  }
  // The line starts at bus 1 and ends at the last bus of the path; an empty path gives a null to
  // bus. The new line is a local, so a refused one dies on return, and an accepted one has to be
  // fetched with FindMSLine.
  TMSLineRefusal AddLine(const std::string& circuit, const TMSLinePath& path) {
    auto line = std::make_unique<TMSLine>(&ps_, nullptr, circuit, "New");
    TMSLineEntries e{Bus(1), path.empty() ? nullptr : path.back(), circuit, "AB", true, path};
    return ApplyMSLineEntries(ps_, nullptr, line, e, port_);
  }
  // Declared ahead of the case, so the captions exist before it is built and go only after it is
  // destroyed.
  test::TProgramCaptions captions_;
  TOPFSystem ps_;
  test::TScriptedPort port_;
};

TEST_F(MSLineCase, ABusOffersThePathsThroughDummyBusesButNoDirectBranch) {
  EXPECT_TRUE(IsDummyBus(*Bus(11)));
  EXPECT_FALSE(IsDummyBus(*Bus(3)));
  // With no to bus given, a path may stop at dummy bus 12 or run on to bus 2. Bus 11 alone would
  // be a single section and is not offered, and neither are 3 and 4.
  EXPECT_EQ(Texts(ListMSLinePaths(*Bus(1), nullptr, 1)), (std::vector<std::string>{"11, 12", "11, 12, 2"}));
  EXPECT_EQ(Texts(ListMSLinePaths(*Bus(1), Bus(2), 1)), (std::vector<std::string>{"11, 12, 2"}));
  EXPECT_EQ(Texts(ListMSLinePaths(*Bus(3), Bus(2), 1)), (std::vector<std::string>{"13, 2"}));
}

TEST_F(MSLineCase, ARingOfDummyBusesEnds) {
  for (int n : {21, 22, 23}) test::AddTestBus(ps_, n);
  test::AddTestLine(ps_, Bus(21), Bus(22), 0.1);
  test::AddTestLine(ps_, Bus(22), Bus(23), 0.1);
  test::AddTestLine(ps_, Bus(23), Bus(21), 0.1);
  // Each direction round the ring stops before it would come back to 21, so the walk ends after
  // two buses.
  EXPECT_EQ(Texts(ListMSLinePaths(*Bus(21), nullptr, 1)), (std::vector<std::string>{"22, 23", "23, 22"}));
  EXPECT_TRUE(ListMSLinePaths(*Bus(21), Bus(2), 1).empty());
}

TEST_F(MSLineCase, ALineAlongAPathGetsItsDummyBusesAndSectionsInOrder) {
  const TMSLinePath path = ListMSLinePaths(*Bus(1), Bus(2), 1).at(0);
  ASSERT_EQ(AddLine("1", path), TMSLineRefusal::None);
  // The lookup takes the blank-padded circuit " 1" although the line was added with "1".
  TMSLine* line = ps_.FindMSLine(1, 2, " 1");
  ASSERT_NE(line, nullptr);
  // The path 11, 12, 2 holds two dummy buses and the to bus, so the sections are 1 - 11, 11 - 12
  // and 12 - 2, numbered from 1.
  EXPECT_EQ(line->GetDummyBusCount(), 2);
  EXPECT_EQ(line->GetSectionCount(), 3);
  EXPECT_EQ(line->GetBus(1), Bus(11));
  EXPECT_EQ(line->GetBus(2), Bus(12));
  for (int i = 1; i <= 3; ++i) {
    ASSERT_NE(line->GetSection(i), nullptr) << i;
    EXPECT_EQ(line->GetSection(i)->GetMSLine(), line);
  }
  EXPECT_EQ(line->GetName(), "AB");
  ASSERT_TRUE(MatchingMSLinePath(*line).has_value());
  // A third branch at a dummy bus breaks the path: the dialog shows "Not valid".
  test::AddTestLine(ps_, Bus(11), Bus(3), 0.1);
  EXPECT_FALSE(MatchingMSLinePath(*line).has_value());
}

TEST_F(MSLineCase, RefusalsLeaveTheCaseAsItWas) {
  const TMSLinePath path = ListMSLinePaths(*Bus(1), Bus(2), 1).at(0);
  ASSERT_EQ(AddLine("1", path), TMSLineRefusal::None);
  struct TCase {
    const char* what;
    std::string circuit;
    TMSLinePath path;
    TMSLineRefusal refusal;
  } cases[] = {
      {"the same key", "1", path, TMSLineRefusal::LineExists},
      {"a section of another line", "2", path, TMSLineRefusal::SectionTaken},
      {"no section", "3", {}, TMSLineRefusal::NoToBus},
      {"buses no branch joins", "4", {Bus(2)}, TMSLineRefusal::NoSection},
  };
  // Messages are cleared each round so that the count shows one per refusal. The first case
  // repeats both the key and the sections and gets LineExists, so the key is checked before the
  // sections.
  for (const TCase& t : cases) {
    port_.messages.clear();
    EXPECT_EQ(AddLine(t.circuit, t.path), t.refusal) << t.what;
    EXPECT_EQ(port_.messages.size(), 1U) << t.what;
    EXPECT_EQ(ps_.MSLineCount(), 1) << t.what;
  }
  EXPECT_EQ(ps_.FindMSLine(1, 2, " 1")->GetSection(1)->GetMSLine(), ps_.FindMSLine(1, 2, " 1"));
  ps_.SetModelMode(KyModelModeBaseCase, false);
  // Bus 1 has no branch to 13, yet the answer is about the view: that check comes before the
  // search for sections.
  EXPECT_EQ(AddLine("5", ListMSLinePaths(*Bus(3), Bus(2), 1).at(0)), TMSLineRefusal::NotPresentView);
  ps_.SetModelMode(KyModelModePresent, false);
  EXPECT_EQ(ps_.MSLineCount(), 1);
}

TEST_F(MSLineCase, AChainOfMoreThanTheMostDummyBusesIsRefused) {
  TBus* previous = Bus(3);
  TMSLinePath path;
  // Chains KyMSLineMaxDummyBuses + 2 buses. The last one is the to bus, which leaves one dummy bus
  // more than the limit.
  for (int n = 1000; n < 1000 + KyMSLineMaxDummyBuses + 2; ++n) {
    TBus* bus = test::AddTestBus(ps_, n);
    test::AddTestLine(ps_, previous, bus, 0.01);
    path.push_back(bus);
    previous = bus;
  }
  auto line = std::make_unique<TMSLine>(&ps_, nullptr, "1", "Long");
  TMSLineEntries e{Bus(3), path.back(), "1", "", true, path};
  EXPECT_EQ(ApplyMSLineEntries(ps_, nullptr, line, e, port_), TMSLineRefusal::TooManySections);
  EXPECT_EQ(ps_.MSLineCount(), 0);
  // A refused line stays with the caller.
  EXPECT_NE(line, nullptr);
}

// The spin buttons' walk: next and previous lines that pass the area/zone display filter,
// the first that passes for a new line, and the last line when none passes.
TEST_F(MSLineCase, TheSpinButtonsSkipLinesOutsideTheDisplayFilter) {
  // A third line 5 - D4 (14) - 6 in area 2; 5 and 6 also join bus 4 and each other.
  test::TTestBus inArea2;
  inArea2.area = 2;
  for (int n : {5, 6, 14}) test::AddTestBus(ps_, n, inArea2);
  for (auto [a, b] : {std::pair{5, 4}, std::pair{6, 4}, std::pair{5, 6}, std::pair{5, 14}, std::pair{14, 6}})
    test::AddTestLine(ps_, Bus(a), Bus(b), 0.1);
  // AddLine cannot serve here, as it starts at bus 1. The returned pointer is the case's own line,
  // looked up after the entries are applied.
  auto line = [this](int from, int to, TBus* dummy) {
    auto made = std::make_unique<TMSLine>(&ps_, nullptr, "1", "L");
    const TMSLinePath path = {dummy, Bus(to)};
    TMSLineEntries e{Bus(from), Bus(to), "1", "L", true, path};
    EXPECT_EQ(ApplyMSLineEntries(ps_, nullptr, made, e, port_), TMSLineRefusal::None);
    return ps_.FindMSLine(from, to, " 1");
  };
  ASSERT_EQ(AddLine(" 1", {Bus(11), Bus(12), Bus(2)}), TMSLineRefusal::None);
  TMSLine* first = ps_.FindMSLine(1, 2, " 1");
  TMSLine* second = line(3, 2, Bus(13));
  TMSLine* third = line(5, 6, Bus(14));
  ASSERT_TRUE(first && second && third);
  ps_.GetAreaByNumber(2)->SetFilterIncluded(false);
  // With area 2 filtered out, going up from the second line finds nothing, while going down from
  // the third works although that line is hidden itself.
  struct TCase {
    const TMSLine* from;
    bool up;
    const TMSLine* to;
  } cases[] = {{nullptr, true, first}, {nullptr, false, first}, {first, true, second}, {second, true, nullptr},
               {second, false, first}, {first, false, nullptr}, {third, false, second}};
  for (const TCase& c : cases) EXPECT_EQ(SpinMSLine(ps_, c.from, c.up), c.to);
  ps_.GetAreaByNumber(1)->SetFilterIncluded(false);
  EXPECT_EQ(SpinMSLine(ps_, nullptr, true), third) << "the last line when none passes";
  ps_.GetAreaByNumber(2)->SetFilterIncluded(true);
  // The second line is still hidden with area 1, so the walk passes over it.
  EXPECT_EQ(SpinMSLine(ps_, first, true), third);
}

}  // namespace msline_editor_test
}  // namespace ky
