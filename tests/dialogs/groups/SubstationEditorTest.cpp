// The edit-mode substation dialog's editor on the shared 240-bus case (no substations): the
// "Unassigned Buses" list, moving buses into a new substation, the refusals, and the
// question about a substation a symbol's move empties.
#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "dialogs/groups/SubstationEditor.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "support/TestCaptions.h"

namespace ky {
namespace substation_editor_test {

// Every test gets its own fixture object, so a move made in one test never reaches the next. A
// failed read in SetUp is fatal, and the test body is then skipped.
class SubstationEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::ReadWecc240(ps_)); }
  // Collects bus numbers in the order SubstationBuses returns them. Substation 0 stands for the
  // buses that have no substation, so Numbers(0) is the unassigned list.
  std::vector<int> Numbers(int substation) {
    std::vector<int> out;
    for (const TBus* b : SubstationBuses(ps_, substation)) out.push_back(b->GetBusNum());
    return out;
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"wecc240"};
  test::TScriptedPort port_;
};

TEST_F(SubstationEditorTest, MovingUnassignedBusesMakesTheSubstation) {
  ASSERT_EQ(static_cast<int>(Numbers(0).size()), ps_.BusCount());
  // A script entry pairs a fragment of the expected question with its answer: 1 accepts and 0
  // declines.
  port_.script.push_back({"Move the 2 selected buses to a new substation numbered 5", 1});
  TSubstationMoveResult r = MoveBusesToSubstation(ps_, 0, {1001, 1002}, "5", "FOURCORN", "FC", false, port_);
  EXPECT_TRUE(r.Moved);
  EXPECT_EQ(r.Shown, 5);
  EXPECT_EQ(Numbers(5), (std::vector<int>{1001, 1002}));
  // The two moved buses must leave the unassigned list as well as appear under 5, and whatever
  // remains there must have a null substation pointer.
  EXPECT_EQ(static_cast<int>(Numbers(0).size()), ps_.BusCount() - 2);
  for (const TBus* b : SubstationBuses(ps_, 0)) EXPECT_EQ(b->GetSubstation(), nullptr);
  int index = 0;
  const TSubstation* sub = ps_.GetSubstationByNumber(5, index);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetName(), "FOURCORN");
  EXPECT_EQ(sub->GetSubID(), "FC");
}

TEST_F(SubstationEditorTest, RefusedMovesChangeNothing) {
  // The first three rows are refused with a message and no question. The last is valid but its
  // question is answered 0, so it ends without a move, and its null message skips the message
  // check.
  struct TCase {
    int shown;
    std::vector<int> buses;
    const char* destination;
    int answer;  // -1 no question
    const char* message;
  } cases[] = {
      {0, {1001}, "0", -1, "greater than 0"},
      {0, {1001}, "x", -1, "greater than 0"},
      {0, {}, "5", -1, "first select some buses"},
      {0, {1001}, "5", 0, nullptr},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.destination);
    port_.messages.clear();
    if (t.answer >= 0) port_.script.push_back({"new substation numbered 5", t.answer});
    EXPECT_FALSE(MoveBusesToSubstation(ps_, t.shown, t.buses, t.destination, "", "", false, port_).Moved);
    if (t.message) {
      ASSERT_EQ(port_.messages.size(), 1U);
      EXPECT_NE(port_.messages[0].find(t.message), std::string::npos) << port_.messages[0];
    }
  }
  // Checked once after the whole loop: a refusal may neither create substation 5 nor set the
  // modified flag.
  EXPECT_EQ(ps_.SubstationCount(), 0);
  EXPECT_FALSE(ps_.GetModified());
  // Creates substation 5 so that the next call can name the shown substation as its own
  // destination, which is refused with one message.
  port_.script.push_back({"new substation", 1});
  ASSERT_TRUE(MoveBusesToSubstation(ps_, 0, {1001}, "5", "", "", false, port_).Moved);
  port_.messages.clear();
  EXPECT_FALSE(MoveBusesToSubstation(ps_, 5, {1001}, "5", "", "", false, port_).Moved);
  EXPECT_EQ(port_.messages.size(), 1U);
}

TEST_F(SubstationEditorTest, EmptyingTheShownSubstationOfASymbolAsks) {
  // The case is read anew for each answer, because the first pass leaves substations 5 and 6
  // behind.
  for (int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    TOPFSystem ps("wecc240");
    ASSERT_TRUE(test::ReadWecc240(ps));
    port_.script.push_back({"new substation numbered 5", 1});
    ASSERT_TRUE(MoveBusesToSubstation(ps, 0, {1001, 1002}, "5", "A", "", true, port_).Moved);
    port_.script.push_back({"new substation numbered 6", 1});
    // Moving both buses out of 5 leaves it empty, which raises a second question besides the one
    // about creating 6.
    port_.script.push_back({"no longer has any buses", answer});
    const TSubstationMoveResult r = MoveBusesToSubstation(ps, 5, {1001, 1002}, "6", "B", "", true, port_);
    EXPECT_TRUE(r.Moved);
    EXPECT_EQ(r.Shown, 6);
    int index = 0;
    // Answer 0 keeps the empty substation 5 and reports symbol number 0. Answer 1 removes 5 and
    // reports 6, the destination. The buses move either way.
    EXPECT_EQ(ps.GetSubstationByNumber(5, index) != nullptr, answer == 0);
    EXPECT_EQ(r.SymbolNumber, answer == 1 ? 6 : 0);
    EXPECT_EQ(SubstationBuses(ps, 6).size(), 2U);
  }
}

}  // namespace substation_editor_test
}  // namespace ky
