// The injection group dialogs' editors on the 14-bus case: the working copy's names, stores,
// renames and deletes, the factor rules of Add Participation Points, the groups it offers and
// the removal questions.
#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/injection/InjectionGroupEditor.h"
#include "dialogs/injection/InjectionTestPort.h"
#include "dialogs/injection/PartPointGrid.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"
#include "ui/MessageSink.h"

namespace ky {
namespace injection_editor_test {

// Runs the injection group editor and the free functions around it on a 14-bus case that SetUp
// reads afresh for each test. AddGroup puts groups into the case, an editor is opened on one of
// them or on a list of chosen devices, and the checks compare its working copy with what the case
// holds. Where a test answers through port_, base.script must hold the expected question text and
// the answer before the call that asks. Working copy and stored group are separate objects: edits
// reach the case through Ok, a rename or a Yes to the save question, and GroupAux shows whether
// anything was stored.
class InjectionGroupEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::ReadIeee14(ps_)); }
  // Builds a group with one point of factor 1 per device and hands it to the case. The returned
  // reference points into the case's own object, so it must not be used once that group is
  // deleted.
  TInjectionGroup& AddGroup(const std::string& name, std::initializer_list<TKyObject*> devices = {}) {
    auto group = std::make_unique<TInjectionGroup>(name, &ps_);
    for (TKyObject* d : devices) {
      auto* element = dynamic_cast<TPSElement*>(d);
      // The point type follows the device's class: generator, then load, and whatever is neither
      // counts as a nested group. Passing a bus or a branch here would therefore make a
      // mislabelled group point.
      const std::uint8_t type = dynamic_cast<TGen*>(d) ? KyPointGen : dynamic_cast<TBusLoad*>(d) ? KyPointLoad : KyPointGroup;
      group->AddOrUpdatePoint(element, type, true, KyPFSpecified, 1);
    }
    // The raw pointer is taken before the move, because the unique_ptr is null afterwards.
    TInjectionGroup* raw = group.get();
    ps_.AddInjectionGroup(std::move(group));
    ps_.CheckInjectionGroups();
    return *raw;
  }
  // Text snapshot of the stored injection groups. Tests take it before and after an action, and
  // equal strings mean that names, points and factors in the case did not change.
  std::string GroupAux() { return test::WriteFullPrecisionSections(ps_, 0, {&TInjectionGroup::StaticClass()}); }
  TGen* Gen(int bus) { return ps_.GetGenByBusAndID(bus, "1"); }
  TBusLoad* Load(int bus) { return ps_.GetLoadByBusAndID(bus, "1"); }

  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
  test::TGroupPort port_;
};

TEST_F(InjectionGroupEditorTest, NewGroupTakesTheFirstFreeDefaultNameAndOnlyInjections) {
  AddGroup("DefaultIG1");
  // Names 1 and 3 are taken, so the first free number is the gap at 2, not 4.
  AddGroup("DefaultIG3");
  ASSERT_TRUE(Gen(2) && Load(3));
  TTRLine* branch = ps_.FirstBranch();
  ASSERT_TRUE(branch);
  // Four objects are chosen but a bus and a branch cannot be points, so two points remain, in the
  // order chosen.
  std::vector<TKyObject*> chosen = {Gen(2), Load(3), ps_.GetBusByNumber(4), branch};
  TInjectionGroupEditor editor(ps_, port_, nullptr, chosen);
  ASSERT_TRUE(editor.WorkingCopy());
  EXPECT_EQ(editor.WorkingCopy()->GetName(), "DefaultIG2");
  EXPECT_FALSE(editor.Saved());
  ASSERT_EQ(editor.WorkingCopy()->PointCount(), 2);
  // With no rule given, a new group treats the two device types differently: the generator gets a
  // specified factor, the load one that follows its MW.
  EXPECT_EQ(editor.WorkingCopy()->Point(0)->GetKind(), KyPFSpecified);
  EXPECT_EQ(editor.WorkingCopy()->Point(1)->GetKind(), KyPFLoadMW);
  // A copy not yet stored is listed in front of the sorted stored groups, so it sits at index 0
  // although "DefaultIG1" sorts before it.
  EXPECT_EQ(editor.Names(), (std::vector<std::string>{"DefaultIG2", "DefaultIG1", "DefaultIG3"}));
  EXPECT_EQ(editor.Selected(), 0);
  EXPECT_EQ(editor.Statistics().Gens, "1");
  EXPECT_EQ(ps_.InjectionGroupCount(), 2) << "nothing stored before OK";
  editor.Ok();
  EXPECT_EQ(ps_.InjectionGroupCount(), 3);
  EXPECT_EQ(ps_.FindInjectionGroupByName("DefaultIG2")->PointCount(), 2);
}

// The four cases cross the two ways of giving a name, NewGroup and Rename, with the two reasons
// for refusal, blank and taken. A name of blanks counts as empty, and the message repeats the name
// in the letter case typed, not the stored one.
TEST_F(InjectionGroupEditorTest, NamesAreRefusedEmptyOrTakenInAnyLetterCase) {
  AddGroup("North", {Gen(2)});
  AddGroup("South", {Gen(3)});
  struct TCase {
    bool Rename;
    std::string Name;
    std::string Message;
  };
  for (const TCase& c : std::vector<TCase>{{false, "  ", "not entered a valid"},
                                           {false, "south", "named \"south\" already exists"},
                                           {true, "", "not entered a valid"},
                                           {true, "SOUTH", "named \"SOUTH\" already exists"}}) {
    SCOPED_TRACE(c.Name);
    const std::string before = GroupAux();
    TInjectionGroupEditor editor(ps_, port_, ps_.FindInjectionGroupByName("North"));
    EXPECT_FALSE(c.Rename ? editor.Rename(c.Name) : editor.NewGroup(c.Name));
    ASSERT_FALSE(port_.base.messages.empty());
    // Messages pile up in port_ over the four cases, so the last one is the one that belongs to
    // this case.
    EXPECT_NE(port_.base.messages.back().find(c.Message), std::string::npos) << port_.base.messages.back();
    EXPECT_EQ(editor.WorkingCopy()->GetName(), "North");
    EXPECT_EQ(GroupAux(), before);
  }
}

// A rename also stores the pending edits of the working copy: South starts with one point, the
// copy gains a load, and the case then holds Alpha with two points.
TEST_F(InjectionGroupEditorTest, RenamingAStoredGroupRenamesItWithoutASecondGroup) {
  AddGroup("North", {Gen(2)});
  AddGroup("South", {Gen(3)});
  TInjectionGroupEditor editor(ps_, port_, ps_.FindInjectionGroupByName("South"));
  editor.WorkingCopy()->AddOrUpdatePoint(Load(4), KyPointLoad, true, KyPFSpecified, 2);
  EXPECT_TRUE(editor.Rename("Alpha"));
  ASSERT_EQ(ps_.InjectionGroupCount(), 2);
  EXPECT_EQ(ps_.FindInjectionGroupByName("South"), nullptr);
  ASSERT_TRUE(ps_.FindInjectionGroupByName("Alpha"));
  EXPECT_EQ(ps_.FindInjectionGroupByName("Alpha")->PointCount(), 2);
  // South was at index 1 behind North; as Alpha it moves to index 0, and the editor's selection
  // has to follow it there.
  EXPECT_EQ(ps_.GetInjectionGroup(0)->GetName(), "Alpha") << "the list stays sorted by name";
  EXPECT_EQ(editor.Names(), (std::vector<std::string>{"Alpha", "North"}));
  EXPECT_EQ(editor.Selected(), 0);
  // Its own name in another letter case is a rename too.
  EXPECT_TRUE(editor.Rename("ALPHA"));
  EXPECT_EQ(ps_.InjectionGroupCount(), 2);
  EXPECT_EQ(ps_.GetInjectionGroup(0)->GetName(), "ALPHA");
}

// With its last group gone the editor has no working copy, yet its other methods must still work:
// the selection is -1, the statistics still give formatted text, and Ok has nothing to store and
// must not bring the deleted group back.
TEST_F(InjectionGroupEditorTest, DeletingTheOnlyGroupLeavesNoCopyAndOkStoresNothing) {
  AddGroup("Only", {Gen(2)});
  TInjectionGroupEditor editor(ps_, port_, ps_.FindInjectionGroupByName("Only"));
  // A script entry pairs a part of the expected question with its answer; 1 is Yes, 0 is No.
  port_.base.script = {{"Delete injection group Only?", 1}};
  EXPECT_TRUE(editor.Delete());
  EXPECT_EQ(editor.WorkingCopy(), nullptr);
  EXPECT_TRUE(editor.Names().empty());
  EXPECT_EQ(editor.Selected(), -1);
  EXPECT_EQ(editor.Statistics().GenPercent, " 0.00");
  editor.Ok();
  EXPECT_EQ(ps_.InjectionGroupCount(), 0);
}

TEST_F(InjectionGroupEditorTest, WithoutAUserDeleteIsAnsweredNo) {
  AddGroup("Kept", {Gen(2)});
  const std::string before = GroupAux();
  // This test uses the program's own port instead of the scripted one, since the answer given when
  // nobody can be asked is what it checks.
  TMessageSinkInjectionGroupPort sinkPort;
  TInjectionGroupEditor editor(ps_, sinkPort, ps_.FindInjectionGroupByName("Kept"));
  // The mode is a global flag, so it is set just around the one call and cleared again before the
  // checks; left on, it would reach the tests that run later.
  RemotixServerMode = true;
  EXPECT_FALSE(editor.Delete());
  RemotixServerMode = false;
  EXPECT_EQ(GroupAux(), before);
  ASSERT_NE(editor.WorkingCopy(), nullptr);
  EXPECT_EQ(editor.WorkingCopy()->GetName(), "Kept");
}

// Save, Rename and Delete each return false in the base case view, even with a changed working
// copy, and Ok stores nothing either.
TEST_F(InjectionGroupEditorTest, TheBaseCaseViewStoresNothing) {
  AddGroup("A", {Gen(2)});
  const std::string before = GroupAux();
  ps_.SetModelMode(KyModelModeBaseCase, false);
  TInjectionGroupEditor editor(ps_, port_, ps_.FindInjectionGroupByName("A"));
  editor.WorkingCopy()->AddOrUpdatePoint(Load(4), KyPointLoad, true, KyPFSpecified, 2);
  editor.PointsChanged();
  EXPECT_FALSE(editor.Save());
  EXPECT_FALSE(editor.Rename("B"));
  EXPECT_FALSE(editor.Delete());
  editor.ChooseEntry(1);  // no question: nothing could be stored
  editor.Ok();
  // The snapshot was taken in the present view, so the case goes back to that view before the
  // texts are compared.
  ps_.SetModelMode(KyModelModePresent, false);
  EXPECT_EQ(GroupAux(), before);
}

// Once points change, the list gets an extra front entry for the unsaved copy, so list positions
// no longer match positions in the case. The copy of B is at 0 while index 0 in the case is A; a
// delete that went by the list position would remove A.
TEST_F(InjectionGroupEditorTest, AfterInsertingPointsDeleteRemovesTheShownGroupNotItsNeighbour) {
  AddGroup("A", {Gen(2)});
  AddGroup("B", {Gen(3)});
  AddGroup("C", {Gen(6)});
  TInjectionGroupEditor editor(ps_, port_, ps_.FindInjectionGroupByName("B"));
  editor.WorkingCopy()->AddOrUpdatePoint(Load(4), KyPointLoad, true, KyPFSpecified, 2);
  // The point was added to the copy directly, behind the editor's back; this call tells the
  // editor, which then lists the copy as an unsaved entry of its own.
  editor.PointsChanged();
  EXPECT_EQ(editor.Names(), (std::vector<std::string>{"B", "A", "B", "C"}));
  EXPECT_EQ(editor.Selected(), 0);
  port_.base.script = {{"Delete injection group B?", 1}};
  EXPECT_TRUE(editor.Delete());
  ASSERT_EQ(ps_.InjectionGroupCount(), 2);
  EXPECT_TRUE(ps_.FindInjectionGroupByName("A") && ps_.FindInjectionGroupByName("C"));
  // After the delete the editor shows the group that took B's place in the sorted list, C, and the
  // extra entry is gone, so C is at index 1.
  EXPECT_EQ(editor.WorkingCopy()->GetName(), "C");
  EXPECT_EQ(editor.Names(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(editor.Selected(), 1);
}

// NewGroup on an unsaved copy asks first. The case starts with A alone: Yes stores DefaultIG1 and
// leaves two groups, No drops the copy and leaves one, and Cancel leaves one and keeps the copy in
// the editor. "Fresh" itself is not counted in the case, being an unsaved copy too.
TEST_F(InjectionGroupEditorTest, UnsavedCopyQuestions) {
  AddGroup("A", {Gen(2)});
  struct TCase {
    int Answer;  // to the question of New: 1 Yes, 0 No, 2 Cancel
    bool NewMade;
    int Stored;
  };
  for (const TCase& c : std::vector<TCase>{{1, true, 2}, {0, true, 1}, {2, false, 1}}) {
    SCOPED_TRACE(c.Answer);
    // The Yes case leaves DefaultIG1 in the case. It is removed here so that the next case starts
    // from A alone and the default name is free again; otherwise the new copy would be called
    // DefaultIG2 and the scripted question would not match.
    while (ps_.InjectionGroupCount() > 1) {
      int at = 0;
      ps_.DeleteInjectionGroup(ps_.FindInjectionGroupByName("DefaultIG1"), at);
    }
    TInjectionGroupEditor editor(ps_, port_, nullptr, {Gen(3)});
    port_.base.script = {{"Save group \"DefaultIG1\" to the case? Information will be LOST", c.Answer == 1 ? 1 : c.Answer == 0 ? 0 : 2}};
    EXPECT_EQ(editor.NewGroup("Fresh"), c.NewMade);
    EXPECT_EQ(ps_.InjectionGroupCount(), c.Stored);
    EXPECT_EQ(editor.WorkingCopy()->GetName(), c.NewMade ? "Fresh" : "DefaultIG1");
    if (!c.NewMade) {
      EXPECT_EQ(editor.WorkingCopy()->PointCount(), 1) << "Cancel keeps the unsaved copy";
    }
    // An empty script proves that the question was really asked; the counts alone would not show
    // it for No.
    EXPECT_TRUE(port_.base.script.empty());
  }
  // Choosing another entry asks about the unsaved copy; No changes nothing in the case.
  TInjectionGroupEditor editor(ps_, port_, nullptr, {Gen(3)});
  const std::string before = GroupAux();
  port_.base.script = {{"New information will be LOST", 0}};
  // Entry 0 is the unsaved copy, so entry 1 is A. After the answer No the copy disappears from the
  // list and A is shown as stored.
  editor.ChooseEntry(1);
  EXPECT_EQ(GroupAux(), before);
  EXPECT_EQ(editor.WorkingCopy()->GetName(), "A");
  EXPECT_TRUE(editor.Saved());
  EXPECT_EQ(editor.Names(), (std::vector<std::string>{"A"}));
}

// Walks one group through several rules in turn, so the later counts and indexes build on the
// earlier steps: one point, then three, then still three after the refused value.
TEST_F(InjectionGroupEditorTest, AddingPointsByRule) {
  TInjectionGroup& group = AddGroup("G", {Gen(2)});
  ASSERT_TRUE(Load(3) && Load(4));
  TAddPointsRule rule;
  // A generator already in the group takes the new kind, factor and fixed flag.
  rule.Tab = TPointTab::Gens;
  rule.Rule = TFactorRule::Capability;
  // Recalculate is the opposite of the point's fixed flag: true here gives a point that is not
  // fixed, and false in the custom rule below gives fixed ones.
  rule.Recalculate = true;
  ASSERT_TRUE(AddParticipationPoints(group, {Gen(2)}, rule, port_));
  ASSERT_EQ(group.PointCount(), 1);
  EXPECT_EQ(group.Point(0)->GetKind(), KyPFMaxGenMW);
  EXPECT_FALSE(group.Point(0)->GetFixed());
  // The generator's limit is multiplied by the display base to get the factor's unit, and compared
  // with a tolerance because of the floating-point product.
  EXPECT_NEAR(group.Point(0)->GetFactor(), Gen(2)->GetMWMax() * GetDisplaySBase(), 1e-9);
  // A load without the custom value gets 0; one with it its value.
  ASSERT_TRUE(Load(4)->SetCustomReal(2, 7.5));
  // The braces fill tab, rule, typed value, custom field number, Recalculate and
  // IncludeGroupPoints, in that order.
  rule = {TPointTab::Loads, TFactorRule::Custom, "", 2, false, false};
  ASSERT_TRUE(AddParticipationPoints(group, {Load(3), Load(4)}, rule, port_));
  ASSERT_EQ(group.PointCount(), 3);
  EXPECT_EQ(group.Point(1)->GetFactor(), 0.0);
  EXPECT_EQ(group.Point(2)->GetFactor(), 7.5);
  EXPECT_TRUE(group.Point(1)->GetFixed());
  // A specified value that is no number adds nothing.
  rule = {TPointTab::Loads, TFactorRule::Specified, "1,2x", 0, false, false};
  // The whole text has to be a number. "1,2x" is refused with a message instead of being read as 1
  // up to the comma.
  EXPECT_FALSE(AddParticipationPoints(group, {Load(5)}, rule, port_));
  EXPECT_EQ(group.PointCount(), 3);
  ASSERT_EQ(port_.base.messages.size(), 1U);
  EXPECT_EQ(port_.base.messages[0], "The load participation factor must be a number.");
  // "Add ->" wants a choice, a value for "Specify a value:" and a custom field 0..4.
  EXPECT_FALSE(AddPointsEnabled({TPointTab::Loads, TFactorRule::Specified, "3", 0, false, false}, false));
  EXPECT_FALSE(AddPointsEnabled({TPointTab::Loads, TFactorRule::Specified, " ", 0, false, false}, true));
  EXPECT_FALSE(AddPointsEnabled({TPointTab::Loads, TFactorRule::Custom, "", 5, false, false}, true));
  EXPECT_TRUE(AddPointsEnabled({TPointTab::Loads, TFactorRule::Size, "", 0, false, false}, true));
}

// Outer contains Inner, so adding Outer to Inner would close a circle. The second half adds the
// same group twice, first by its devices and then as a single nested point.
TEST_F(InjectionGroupEditorTest, GroupPointsAndTheGroupsOffered) {
  TInjectionGroup& inner = AddGroup("Inner", {Gen(2), Load(3)});
  TInjectionGroup& outer = AddGroup("Outer", {&inner});
  TInjectionGroup& other = AddGroup("Other", {Gen(6)});
  // A group that contains the edited one is not offered, nor the edited one itself.
  TInjectionGroupEditor editor(ps_, port_, &inner);
  // The function gets the working copy, a different object from the stored Inner, and must still
  // recognise both the stored Inner and the Outer that holds it.
  const auto offered = GroupsOfferedAsPoints(ps_, *editor.WorkingCopy());
  EXPECT_EQ(offered, (std::vector<TInjectionGroup*>{&other}));
  // Through "Include Individual Group Points" the nested devices come in with their values.
  TInjectionGroupEditor outerEditor(ps_, port_, &outer);
  TInjectionGroup& copy = *outerEditor.WorkingCopy();
  // The generator at bus 6 has factor 1 in Other and enters the copy with 4, the typed value of
  // this rule.
  TAddPointsRule rule{TPointTab::Groups, TFactorRule::Specified, "4", 0, false, true};
  ASSERT_TRUE(AddParticipationPoints(copy, {&other}, rule, port_));
  ASSERT_EQ(copy.PointCount(), 2);
  EXPECT_EQ(copy.Point(1)->GetDevice(), Gen(6));
  EXPECT_EQ(copy.Point(1)->GetFactor(), 4.0);
  EXPECT_TRUE(copy.Point(1)->GetFixed());
  // Without the flag the group itself becomes the point. The device added before stays, so the
  // copy goes from two points to three.
  rule.IncludeGroupPoints = false;
  ASSERT_TRUE(AddParticipationPoints(copy, {&other}, rule, port_));
  ASSERT_EQ(copy.PointCount(), 3);
  EXPECT_EQ(copy.Point(2)->GetType(), KyPointGroup);
  EXPECT_EQ(outer.PointCount(), 1) << "the stored group is untouched until stored";
}

TEST_F(InjectionGroupEditorTest, RemovingPointsAsksUntilAll) {
  TInjectionGroup& group = AddGroup("G", {Gen(2), Gen(3), Load(4), Load(5)});
  const auto lines = PresentPoints(group, true);
  ASSERT_EQ(lines.size(), 4U);
  // The flag of PresentPoints picks bus numbers or names. The name text is longer, yet the factor
  // starts in the same column, so the blanks in these strings are part of the check.
  EXPECT_EQ(lines[0].Text, "GEN    2 #1                   1.0000");
  EXPECT_EQ(lines[0].Point->GetDevice(), Gen(2));
  EXPECT_EQ(PresentPoints(group, false)[0].Text, "GEN    BUS2 #1                1.0000");
  std::vector<TPartPoint*> chosen;
  for (const auto& l : lines) chosen.push_back(l.Point);
  // No keeps the first; All removes it and every later one without asking.
  port_.base.script = {{"Remove unit 1 at bus ", 0}, {"Remove unit 1 at bus ", 2}};
  EXPECT_EQ(RemoveParticipationPoints(group, chosen, port_), 3);
  ASSERT_EQ(group.PointCount(), 1);
  // After the removal just lines[0] is read, because its point is the one that stayed in the
  // group.
  EXPECT_EQ(group.Point(0)->GetDevice(), lines[0].Point->GetDevice());
  EXPECT_EQ(port_.base.asked.size(), 2U);
}

TEST_F(InjectionGroupEditorTest, PastedPointsAreFoundOrMadeAsAnswered) {
  TInjectionGroup& group = AddGroup("G", {Gen(2)});
  TKyPPointGrid grid(&ps_, &group);
  test::TStrictSink sink;
  // The message sink is global and this one is local to the test, so the previous sink is kept and
  // set back at the end; otherwise the global pointer would outlive its object.
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  // Puts the grid's name and the tab-separated column names in front of the rows, since PasteData
  // reads the data by that header, and returns how many rows were pasted. Refused rows do not make
  // PasteData fail; they are just missing from the count.
  auto paste = [&grid](std::vector<std::string> rows) {
    rows.insert(rows.begin(), {"Participation Points", "PPntType\tBusNum\tPPntID\tPPntParFac"});
    int pasted = 0, notPasted = 0;
    std::u16string reason;
    grid.BeforePaste();  // as the clipboard paste does
    EXPECT_TRUE(grid.PasteData(true, pasted, notPasted, rows, reason)) << WideToUTF8(reason);
    return pasted;
  };
  // A present point takes the pasted factor; a generator row with bus 0 or none makes nothing.
  EXPECT_EQ(paste({"Gen\t2\t1\t7", "GEN\t0\t1\t3", "gen\t\t1\t3"}), 1);
  ASSERT_EQ(group.PointCount(), 1);
  EXPECT_EQ(group.Point(0)->GetFactor(), 7.0);
  EXPECT_TRUE(sink.boxes.empty());
  // Unknown points are asked about: No skips, Yes to All makes this and the next silently.
  sink.answers = {KyResultNo, KyResultYesToAll};
  EXPECT_EQ(paste({"Load\t3\t1\t2", "Load\t4\t1\t2", "Gen\t3\t1\t5"}), 2);
  ASSERT_EQ(group.PointCount(), 3);
  EXPECT_EQ(sink.boxes.size(), 2U);
  EXPECT_EQ(group.Point(1)->GetDevice(), Load(4));
  EXPECT_EQ(group.Point(2)->GetFactor(), 5.0);
  // A grid with a no-create message shows it once and makes nothing.
  grid.NoCreateMessage = u"Points cannot be made here.";
  // The two boxes of the paste before are cleared, so that the comparison below sees this paste
  // alone.
  sink.boxes.clear();
  EXPECT_EQ(paste({"Load\t5\t1\t2", "Load\t6\t1\t2"}), 0);
  EXPECT_EQ(group.PointCount(), 3);
  EXPECT_EQ(sink.boxes, (std::vector<std::string>{"Points cannot be made here."}));
  SetKyMessageSink(previous);
}

// The offline unit is not in Outer itself but in the group nested in it, so the search has to go
// down through group points. The change lands in Inner's own point, which other groups using Inner
// then see too.
TEST_F(InjectionGroupEditorTest, MaintenanceZeroesOfflineGeneratorsNestedOnesToo) {
  TInjectionGroup& inner = AddGroup("Inner", {Gen(3)});
  TInjectionGroup& outer = AddGroup("Outer", {Gen(2), &inner});
  Gen(3)->SetStatus(0);
  // Declined, and with all units online, nothing changes.
  port_.base.script = {{"points in group Outer associated with offline", 0}};
  // False means that nothing was changed, here because the question was answered No.
  EXPECT_FALSE(ZeroOfflineGenFactors(ps_, &outer, port_));
  EXPECT_EQ(inner.Point(0)->GetFactor(), 1.0);
  port_.base.script = {{"group Outer", 1}};
  EXPECT_TRUE(ZeroOfflineGenFactors(ps_, &outer, port_));
  EXPECT_EQ(inner.Point(0)->GetFactor(), 0.0);
  EXPECT_TRUE(inner.Point(0)->GetFixed());
  EXPECT_EQ(outer.Point(0)->GetFactor(), 1.0) << "an online unit keeps its factor";
  EXPECT_FALSE(ZeroOfflineGenFactors(ps_, nullptr, port_));
}

}  // namespace injection_editor_test
}  // namespace ky
