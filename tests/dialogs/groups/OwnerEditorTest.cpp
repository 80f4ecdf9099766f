// The owner dialog's model on the 14-bus case (2 owners): steps, look-ups, the rename an
// unknown name offers, the shown owner kept by its number, and the figures it shows.
#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/groups/OwnerEditor.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "support/TestCaptions.h"

namespace ky {
namespace owner_editor_test {

// The tests drive one TOwnerEditor through steps, look-ups and renames, and read the figures
// OwnerSummaryShown takes from an owner. The editor finds its owner again by number, so owners may
// come and go around it. Questions are answered from port_.script and refusals collect in
// port_.messages, while links_ counts how often the owner links are reported as changed.
class OwnerEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadIeee14(ps_));
    ASSERT_EQ(ps_.Owners().Count(), 2);
    // Installed after the case is read, so link changes during reading are not counted. The lambda
    // captures this fixture, so TearDown puts back the hook that the setter returned.
    before_ = SetOwnerLinksChangedHook([this](TPowerSystem&) { ++links_; });
  }
  void TearDown() override { SetOwnerLinksChangedHook(before_); }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
  // Rename answers: 0 No, 1 Yes, 2 Yes to All.
  test::TScriptedPort port_;
  TKyOwnerLinksHook before_;
  int links_ = 0;
};

TEST_F(OwnerEditorTest, StepsAndLookUpsRebuildTheLinksOnceAndKeepTheOwnerByNumber) {
  TOwnerEditor editor(ps_, port_, 0);
  TOwnerObject* first = ps_.Owners().GetOwner(0);
  TOwnerObject* second = ps_.Owners().GetOwner(1);
  EXPECT_EQ(links_, 1);
  editor.Step(-1);
  EXPECT_EQ(editor.Owner(), first) << "at the first owner the down spin shows it again";
  editor.Step(1);
  EXPECT_EQ(editor.Owner(), second);
  // The second owner is the last of two, so another step up stays there instead of wrapping round.
  editor.Step(1);
  EXPECT_EQ(editor.Owner(), second);
  EXPECT_TRUE(editor.FindByNumber(std::to_string(first->GetNumber())));
  EXPECT_EQ(editor.Owner(), first);
  // The leading blank is ignored, so this is a match and not a new name that would ask for a
  // rename.
  EXPECT_TRUE(editor.FindByName(" " + first->GetName()));
  EXPECT_EQ(links_, 1) << "loading another owner uses the links as they stand";

  // Zero, an unused number and a non-number each fail with one message and leave the shown owner
  // alone; messages[1] below therefore belongs to "999".
  for (const char* text : {"0", "999", "x"}) {
    EXPECT_FALSE(editor.FindByNumber(text)) << text;
    EXPECT_EQ(editor.Owner(), first);
  }
  EXPECT_EQ(port_.messages.size(), 3U);
  EXPECT_NE(port_.messages[1].find("Owner number 999 does not exist"), std::string::npos);

  // The owner before the shown one goes: the index moves, what is shown does not.
  editor.LoadOwner(1);
  // The links are cleared first so that the owner to be deleted no longer holds any elements.
  ps_.Owners().ClearAllLinks();
  ASSERT_TRUE(ps_.Owners().DeleteEmptyOwners(first));
  // The second owner moves from index 1 to index 0, and the editor follows it there.
  EXPECT_EQ(editor.Index(), 0);
  EXPECT_EQ(editor.Owner(), second);
}

TEST_F(OwnerEditorTest, AnUnknownNameRenamesAtOnceAndYesToAllStopsAsking) {
  TOwnerEditor editor(ps_, port_, 0);
  TOwnerObject* owner = editor.Owner();
  // Each script entry pairs a part of the expected question with its answer. Answer 0 makes the
  // look-up fail and keeps the old name.
  port_.script = {{"An owner named \"NEWNAME\" does not exist. Rename", 0}};
  EXPECT_FALSE(editor.FindByName("NEWNAME"));
  EXPECT_NE(owner->GetName(), "NEWNAME");
  port_.script = {{"\"NEWNAME\" does not exist", 1}};
  EXPECT_TRUE(editor.FindByName("NEWNAME"));
  EXPECT_EQ(owner->GetName(), "NEWNAME") << "renamed without Save";
  EXPECT_TRUE(ps_.GetModified());
  port_.script = {{"\"SECOND\" does not exist", 2}};
  EXPECT_TRUE(editor.FindByName("SECOND"));
  // The script is used up by now, so this rename has to go through without asking.
  EXPECT_TRUE(editor.FindByName("THIRD")) << "no question after Yes to All";
  EXPECT_EQ(owner->GetName(), "THIRD");
  EXPECT_TRUE(port_.script.empty());
  // Yes to All is still in force here, but it does not let a blank name through.
  EXPECT_FALSE(editor.FindByName("  ")) << "a blank name renames nothing";
  EXPECT_EQ(owner->GetName(), "THIRD");
}

TEST_F(OwnerEditorTest, TheSummaryShowsOPFFiguresOnlyForAnOwnerUnderOPFControl) {
  TOwnerEditor editor(ps_, port_, 0);
  TOwnerObject* owner = editor.Owner();
  // The generation figure and GetGen(1) further down both need an owner with at least one
  // generator; GetGen counts from 1.
  ASSERT_GT(owner->GenCount(), 0);
  TOwnerSummary s = OwnerSummaryShown(*owner);
  EXPECT_GT(std::stod(s.Gen[0]), 0);
  EXPECT_EQ(s.Buses, std::to_string(owner->BusCount()));
  EXPECT_EQ(s.Shunts[0][0], "0.0") << "bus shunts with one decimal";
  EXPECT_FALSE(s.UnscaledCost.empty());
  EXPECT_FALSE(s.HasOPFResults);
  for (const std::string& text : s.LMP) EXPECT_TRUE(text.empty());
  EXPECT_TRUE(s.ScaledCost.empty() && s.LMPProfit.empty()) << "no OPF-controlled bus: no OPF figures";

  // The area of the owner's first generator on OPF control.
  owner->GetGen(1)->GetBus()->GetArea()->SetAGCStatus(KyAGCOPF);
  // The summary is a snapshot, so it is taken again after the status change. No OPF is solved in
  // between: the area's control status alone makes these figures appear.
  s = OwnerSummaryShown(*owner);
  EXPECT_TRUE(s.HasOPFResults);
  EXPECT_FALSE(s.LMP[0].empty());
  EXPECT_FALSE(s.ScaledCost.empty());
}

}  // namespace owner_editor_test
}  // namespace ky
