// The main window's commands on the active diagram window, on a small diagram without a
// screen: arming and clearing the pending tool command, the zoom level texts, the region
// selection controls, alignment, the layers drop-down and the measure lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/OnelineRibbonCommands.h"
#include "app/shell/RibbonModel.h"
#include "app/shell/RibbonState.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/ScreenLayer.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace {

using namespace ky::oneline_test;

// The pending command starts empty; the buttons it shows down or up are recorded.
class OnelineRibbonCommandsTest : public ::testing::Test {
 protected:
  // The tool command and the region selection are shared by the whole process, so each test starts
  // by resetting them. The callback is removed before ClearCommand and the recording one is set
  // after it, which keeps the reset itself out of shown.
  void SetUp() override {
    KyToolBarCommand().ShowButton = nullptr;
    KyToolBarCommand().ClearCommand();
    KyToolBarCommand().ShowButton = [this](const std::string& button, bool down) {
      shown.push_back(button + (down ? " down" : " up"));
    };
    KyRegionSelection() = {};
    window = NewWindow();
    host.Window = window.get();
    // The sink collects message boxes and supplies queued answers, so no test waits for a user.
    // The one it replaces is put back in TearDown.
    previousSink_ = SetKyMessageSink(&sink);
  }
  void TearDown() override {
    SetKyMessageSink(previousSink_);
    // The callback captures this fixture, so it must be gone before the fixture is destroyed; the
    // shared command object outlives both.
    KyToolBarCommand().ShowButton = nullptr;
    KyToolBarCommand().ClearCommand();
  }
  // Takes the state the button has after the click, down unless told otherwise. The result says
  // whether the name is a tool at all, not whether it was armed: ShowFull1 gives false.
  bool Click(std::string_view name, bool down = true) { return OnelineToolClicked(host, model, name, down); }
  int Pending() const { return KyToolBarCommand().Command(); }

  std::unique_ptr<TNWin> window;
  TKyOnelineCommandHost host;
  TKyRibbonModel model;
  test::TQueuedAnswerSink sink;
  std::vector<std::string> shown;

 private:
  IKyMessageSink* previousSink_ = nullptr;
};

TEST_F(OnelineRibbonCommandsTest, AToolClickedTwiceLeavesNoPendingCommandAndItsButtonUp) {
  ASSERT_TRUE(Click("Bus1"));
  EXPECT_EQ(Pending(), 12);
  EXPECT_TRUE(model.Item("Bus1")->Down);
  // The second click arrives with the button up, and that clears the command: 12 goes back to 0.
  Click("Bus1", false);
  EXPECT_EQ(Pending(), 0);
  EXPECT_FALSE(model.Item("Bus1")->Down);
  EXPECT_EQ(shown, (std::vector<std::string>{"Bus1 down", "Bus1 up"}));
  // Another tool takes over and releases the one held before.
  Click("Generator1");
  // The old button is released before the new one is pressed, so "Generator1 up" comes just ahead
  // of "TransmissionLine1 down" in shown.
  Click("TransmissionLine1");
  EXPECT_EQ(Pending(), 17);
  EXPECT_EQ(KyToolBarCommand().Button(), "TransmissionLine1");
  EXPECT_EQ(shown.back(), "TransmissionLine1 down");
  EXPECT_EQ(shown[shown.size() - 2], "Generator1 up");
  EXPECT_FALSE(Click("ShowFull1"));
}

TEST_F(OnelineRibbonCommandsTest, WhichToolsArmInRunModeAndWithoutAWindow) {
  struct TRow {
    const char* Name;
    int InEditMode;
    int InRunMode;
  };
  // 0 means that nothing is pending. Zoom, measuring and closest facilities arm in both modes,
  // while the tools that insert or select objects need Edit mode.
  const TRow rows[] = {
      {"Text1", 7, 0},           {"Bus1", 12, 0},           {"InterfacePieChart1", 74, 0},
      {"dxBarBtn3WXformer", 73, 0}, {"dxBarBtnSelectRectangle", 1, 0}, {"dxBarBtnSelectEllipse", 3, 0},
      {"dxBarBtnSelectRegion", 1, 0}, {"ZoomRegion", 4, 4},      {"dxBarBtnZoomRegionOut", 5, 5},
      {"dxBarBtnZoomIn", 44, 44}, {"dxBarBtnZoomOut", 45, 45}, {"dxMeasurementLine", 63, 63},
      {"dxBarBtnClosestFacilitiesToPoint", 72, 72}, {"SupplementalDataField", 71, 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // Reset for each row because a shape button leaves its shape behind: after
    // dxBarBtnSelectEllipse the shape is 2, and the dxBarBtnSelectRegion row would arm 3, not 1.
    KyRegionSelection().Shape = 0;
    host.EditMode = true;
    host.Window = window.get();
    Click(row.Name);
    EXPECT_EQ(Pending(), row.InEditMode);
    host.EditMode = false;
    // The command armed in Edit mode is still pending at this point, so an expected 0 also shows
    // that a click refused in Run mode clears the previous tool.
    Click(row.Name);
    EXPECT_EQ(Pending(), row.InRunMode);
    host.EditMode = true;
    // Without a window even the tools that work in both modes leave nothing pending.
    host.Window = nullptr;
    Click(row.Name);
    EXPECT_EQ(Pending(), 0);
  }
}

TEST_F(OnelineRibbonCommandsTest, LeavingEditModeClearsOnlyTheEditTools) {
  Click("dxBarBtnZoomOut");
  // The argument is the new Edit mode state. Zoom out (45) works in Run mode too and survives the
  // switch; the polygon selection (2) survives entering Edit mode but not leaving it, and its
  // button is released as well.
  OnelineToolsModeChanged(false);
  EXPECT_EQ(Pending(), 45);
  Click("dxBarBtnSelectPolygon");
  OnelineToolsModeChanged(true);
  EXPECT_EQ(Pending(), 2);
  OnelineToolsModeChanged(false);
  EXPECT_EQ(Pending(), 0);
  EXPECT_EQ(shown.back(), "dxBarBtnSelectPolygon up");
}

TEST_F(OnelineRibbonCommandsTest, TheOldGaugesArmWhateverTheirButtonShows) {
  // For Bus1 a click with the button up clears the command; these two arm with it up as well. Run
  // mode still leaves them unarmed.
  Click("BusGauge", false);
  EXPECT_EQ(Pending(), 49);
  Click("LineGauge", false);
  EXPECT_EQ(Pending(), 52);
  host.EditMode = false;
  Click("BusGauge", true);
  EXPECT_EQ(Pending(), 0);
}

TEST_F(OnelineRibbonCommandsTest, TheRegionComboArmsItsShapeAtOnceAndTheShapeButtonsSetItWithoutArmingTwice) {
  // The command is the shape plus one: shape 0 arms 1, shape 1 arms 2 and shape 2 arms 3. The
  // choice presses the region button, not the button of the shape itself.
  SelectRegionChosen(host, model, 1);
  EXPECT_EQ(KyRegionSelection().Shape, 1);
  EXPECT_EQ(Pending(), 2);
  EXPECT_EQ(KyToolBarCommand().Button(), "dxBarBtnSelectRegion");
  // The region button borrows the hint of the chosen shape's button, or its caption if that hint
  // is empty.
  EXPECT_EQ(model.Item("dxBarBtnSelectRegion")->Hint, model.Item("dxBarBtnSelectPolygon")->Hint.empty()
                                                          ? model.Item("dxBarBtnSelectPolygon")->Caption
                                                          : model.Item("dxBarBtnSelectPolygon")->Hint);
  shown.clear();
  // The click moves the combo to index 2 as well. If that move armed the region button in turn,
  // shown would hold more than these two entries and the pending button would be the wrong one.
  Click("dxBarBtnSelectEllipse");
  EXPECT_EQ(Pending(), 3);
  EXPECT_EQ(KyToolBarCommand().Button(), "dxBarBtnSelectEllipse");
  EXPECT_EQ(model.Item("dxBarIComboSelectRegion")->ItemIndex, 2);
  EXPECT_EQ(model.Item("dxBarIComboSelectRegion")->Tag, 0);
  EXPECT_EQ(KyRegionSelection().Shape, 2);
  EXPECT_EQ(shown, (std::vector<std::string>{"dxBarBtnSelectRegion up", "dxBarBtnSelectEllipse down"}));
  // The region button follows the kept shape.
  Click("dxBarBtnSelectRegion");
  EXPECT_EQ(Pending(), 3);
  // Index 0 selects what lies inside the region; index 1 turns SelectInside off.
  SelectModeChosen(1);
  EXPECT_FALSE(KyRegionSelection().SelectInside);
  SelectModeChosen(0);
  EXPECT_TRUE(KyRegionSelection().SelectInside);
}

TEST_F(OnelineRibbonCommandsTest, ZoomLevelTexts) {
  struct TRow {
    std::u16string Text;
    std::optional<double> Level;
  };
  // One percent sign is dropped wherever it stands, so "1%50" reads as 150, but with two of them
  // the text is no number. Outer blanks are ignored, zero and negative levels are raised to
  // 0.0001, and 1e400 is refused because it overflows a double.
  const TRow rows[] = {{u"150%", 150.0}, {u"1%50", 150.0}, {u"150", 150.0}, {u" 75 % ", 75.0},
                       {u"0", 0.0001},   {u"-20", 0.0001}, {u"abc", std::nullopt}, {u"150%%", std::nullopt},
                       {u"", std::nullopt}, {u"%", std::nullopt}, {u"1e400", std::nullopt}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::string(row.Text.begin(), row.Text.end()));
    EXPECT_EQ(ZoomLevelOfText(row.Text), row.Level);
  }
}

TEST_F(OnelineRibbonCommandsTest, TheZoomComboZoomsTheWindowAndABadTextKeepsTheZoom) {
  // The result is the text for the combo, with a percent sign added if it has none; "1%50" has one
  // and comes back unchanged. The window's zoom is the level divided by 100, so 150 gives 1.5.
  EXPECT_EQ(SetZoomAccordingToolbar(host, u"150"), u"150%");
  EXPECT_NEAR(window->Zoom, 1.5, 1e-12);
  EXPECT_EQ(SetZoomAccordingToolbar(host, u"1%50"), u"1%50");
  EXPECT_NEAR(window->Zoom, 1.5, 1e-12);
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_EQ(SetZoomAccordingToolbar(host, u"abc"), u"abc%");
  EXPECT_NEAR(window->Zoom, 1.5, 1e-12);
  // Only the unreadable text brought up a message; the zoom stayed at 1.5.
  ASSERT_EQ(sink.boxes.size(), 1U);
  SetZoomAccordingToolbar(host, u"0");
  // The level is raised to 0.0001 percent first, and a hundredth of that is 0.000001.
  EXPECT_NEAR(window->Zoom, 0.000001, 1e-15);
  // While the ribbon writes the combo nothing is applied.
  host.UpdatingRibbon = true;
  SetZoomAccordingToolbar(host, u"300");
  EXPECT_NEAR(window->Zoom, 0.000001, 1e-15);
  EXPECT_FALSE(ApplyZoomLevelText(nullptr, u"100"));
}

TEST_F(OnelineRibbonCommandsTest, AlignmentNeedsTwoSelectedObjects) {
  TPokeObject* a = AddBox(*window, 10, 10, 20, 20);
  TPokeObject* b = AddBox(*window, 40, 50, 60, 70);
  window->Selection().Add(a, true);
  // True means that the command name is known, even if nothing could be done: one selected object
  // stays where it is, and a missing window below gives true as well. Bus1 gives false here, as it
  // belongs to OnelineToolClicked.
  ASSERT_TRUE(OnelineWindowCommand(host, "dxBarButtonAlignLeftEdges"));
  EXPECT_EQ(a->XMIN, 10);
  window->Selection().Add(b, true);
  OnelineWindowCommand(host, "dxBarButtonAlignLeftEdges");
  // Aligning left edges changes x alone; the boxes keep their different y positions.
  EXPECT_DOUBLE_EQ(a->XMIN, b->XMIN);
  EXPECT_NE(a->YMIN, b->YMIN);
  host.Window = nullptr;
  EXPECT_TRUE(OnelineWindowCommand(host, "dxBarButtonAlignTops"));
  EXPECT_FALSE(OnelineWindowCommand(host, "Bus1"));
}

TEST_F(OnelineRibbonCommandsTest, TheLayersDropDownListsEveryLayerByNameAndTogglesThem) {
  // Created in the opposite order to the one expected below, which shows that the list goes by
  // name and not by age.
  window->FindLayer("Roads", true);
  window->FindLayer("Labels", true);
  const std::vector<TKyLayerEntry> entries = LayerDropDownEntries(*window);
  ASSERT_EQ(entries.size(), 3U);
  EXPECT_EQ(entries[0].Name, "Default Layer");
  EXPECT_FALSE(entries[0].Enabled);
  EXPECT_TRUE(entries[0].Shown);
  EXPECT_EQ(entries[1].Name, "Labels");
  EXPECT_EQ(entries[2].Name, "Roads");
  EXPECT_TRUE(entries[2].Enabled);
  ToggleLayerShown(*window, "Roads");
  EXPECT_FALSE(window->FindLayer("Roads", false)->Shown);
  // The default layer's entry is disabled, and toggling it directly has no effect either: it stays
  // shown.
  ToggleLayerShown(*window, "Default Layer");
  EXPECT_TRUE(window->DefaultLayer()->Shown);
  ToggleLayerShown(*window, "Roads");
  EXPECT_TRUE(window->FindLayer("Roads", false)->Shown);
}

TEST_F(OnelineRibbonCommandsTest, DeletingAllMeasureLinesTakesOnlyTheirLayersObjects) {
  TPokeObject* kept = AddBox(*window, 10, 10, 20, 20);
  window->Selection().Add(kept, true);
  // No measure line exists yet. The command still leaves the measurement layer in place, keeps the
  // box, and empties the selection even though the selected box is not deleted.
  ASSERT_TRUE(OnelineWindowCommand(host, "dxDeleteAllMeasureLines"));
  ASSERT_NE(window->FindLayer(KyMeasurementLayerName, false), nullptr);
  EXPECT_EQ(window->Objects().Count(), 1);
  EXPECT_EQ(window->Selection().Count(), 0);

  TPokeObject* measured = AddBox(*window, 30, 30, 40, 40);
  // Membership in the layer is what marks an object for deletion, so moving an ordinary box there
  // is enough to have it removed.
  measured->SetLayer(0, window->FindLayer(KyMeasurementLayerName, false));
  DeleteAllMeasureLines(*window);
  ASSERT_EQ(window->Objects().Count(), 1);
  EXPECT_EQ(window->Objects().First()->Item, kept);
}

TEST_F(OnelineRibbonCommandsTest, DeleteAndUndoAndWhatTheRibbonSeesOfTheWindow) {
  TPokeObject* a = AddBox(*window, 10, 10, 20, 20);
  AddBox(*window, 40, 50, 60, 70);
  window->Selection().Add(a, true);
  KyRegionSelection().Shape = 2;
  TKyRibbonSnapshot snapshot;
  // The region shape comes from the shared selection state, the rest checked here from the window.
  // Adding the boxes left nothing to undo, so Undo starts empty.
  FillOnelineSnapshot(snapshot, window.get());
  EXPECT_TRUE(snapshot.HasActiveOneline);
  EXPECT_EQ(snapshot.SelectionCount, 1);
  EXPECT_EQ(snapshot.RegionShape, 2);
  EXPECT_TRUE(snapshot.Undo.Empty);
  // Delete1 is ignored in Run mode even with an object selected, so both boxes remain. In Edit
  // mode it removes one, and Undo brings it back.
  host.EditMode = false;
  OnelineWindowCommand(host, "Delete1");
  EXPECT_EQ(window->Objects().Count(), 2);
  host.EditMode = true;
  OnelineWindowCommand(host, "Delete1");
  ASSERT_EQ(window->Objects().Count(), 1);
  FillOnelineSnapshot(snapshot, window.get());
  EXPECT_FALSE(snapshot.Undo.Empty);
  OnelineWindowCommand(host, "Undo");
  EXPECT_EQ(window->Objects().Count(), 2);
  TKyRibbonSnapshot none;
  // A null window is accepted and reported as no active oneline.
  FillOnelineSnapshot(none, nullptr);
  EXPECT_FALSE(none.HasActiveOneline);
}

TEST_F(OnelineRibbonCommandsTest, GroupingAndTheDrawingOrder) {
  TPokeObject* a = AddBox(*window, 10, 10, 20, 20);
  TPokeObject* b = AddBox(*window, 40, 50, 60, 70);
  AddBox(*window, 70, 70, 80, 80);
  window->Selection().Add(a, true);
  // The object list is in drawing order: front is its last entry and back its first.
  OnelineWindowCommand(host, "BringtoFront2");
  EXPECT_EQ(window->Objects().Last()->Item, a);
  OnelineWindowCommand(host, "SendtoBack2");
  EXPECT_EQ(window->Objects().First()->Item, a);
  int refreshed = 0;
  host.RefreshRibbon = [&refreshed](int) { ++refreshed; };
  // One selected object is no group: the count stays 3. With b added, two objects become one and
  // the count drops to 2. The ribbon is refreshed once over both calls.
  OnelineWindowCommand(host, "dxBarBtnGroup");
  EXPECT_EQ(window->Objects().Count(), 3);
  window->Selection().Add(b, true);
  OnelineWindowCommand(host, "dxBarBtnGroup");
  EXPECT_EQ(window->Objects().Count(), 2);
  EXPECT_EQ(refreshed, 1);
  window->Selection().Clear();
  // Takes in the group and the single box together; ungrouping splits the group and leaves the box
  // alone, which makes 3 again.
  window->SelectAll();
  OnelineWindowCommand(host, "dxBarBtnUngroup");
  EXPECT_EQ(window->Objects().Count(), 3);
  // Regroup puts the last ungrouped members together again, while two of them are left.
  TKyRibbonSnapshot snapshot;
  FillOnelineSnapshot(snapshot, window.get());
  EXPECT_TRUE(snapshot.RemembersUngroupedMembers);
  window->Selection().Clear();
  // Works with an empty selection, since the members are remembered from the ungrouping. The new
  // group ends up selected with a and b in their earlier order, and the memory is used up.
  OnelineWindowCommand(host, "dxBarBtnRegroup");
  ASSERT_EQ(window->Objects().Count(), 2);
  const auto* group = dynamic_cast<const TMultiplePokeObject*>(window->Selection().First()->Item);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Members(), (std::vector<TScreenObject*>{a, b}));
  FillOnelineSnapshot(snapshot, window.get());
  EXPECT_FALSE(snapshot.RemembersUngroupedMembers);
  // A member the window frees leaves them: one left is not a group.
  window->SelectAll();
  OnelineWindowCommand(host, "dxBarBtnUngroup");
  // Of the remembered a and b only a is left, so regrouping is no longer offered and the command
  // leaves the two remaining objects as they are.
  window->DeleteObject(b, true, false);
  FillOnelineSnapshot(snapshot, window.get());
  EXPECT_FALSE(snapshot.RemembersUngroupedMembers);
  OnelineWindowCommand(host, "dxBarBtnRegroup");
  EXPECT_EQ(window->Objects().Count(), 2);
}

// A window whose selection counts as showing case records; it counts the copies that took
// the records along.
class TCaseBoundWindow : public TNWin {
 public:
  TCaseBoundWindow() : TNWin({0, 100, 0, 100}, nullptr) {}
  // True for any selection, so Copy has to ask its question although this window was built without
  // a case.
  bool SelectionHasCaseObjects(const TGroup&) const override { return true; }
  void WriteClipboardExtras(const TGroup&, TKyStream&) override { ++withRecords; }
  int withRecords = 0;
};

TEST_F(OnelineRibbonCommandsTest, CopyAsksAboutTheCaseRecordsUntilNoToAll) {
  TCaseBoundWindow bound;
  host.Window = &bound;
  TPokeObject* box = AddBox(bound, 10, 10, 20, 20);
  ASSERT_TRUE(OnelineWindowCommand(host, "Copy1"));  // nothing selected: nothing asked
  EXPECT_TRUE(sink.boxes.empty());
  bound.Selection().Add(box, true);
  OnelineClipboard().Count = 0;
  // Used up in this order by the four copies that follow. Cancel copies nothing, Yes takes the
  // records along, and No and NoToAll copy without them, so withRecords stays at 1.
  sink.answers = {KyResultCancel, KyResultYes, KyResultNo, KyResultNoToAll};
  OnelineWindowCommand(host, "Copy1");
  EXPECT_EQ(OnelineClipboard().Count, 0);
  OnelineWindowCommand(host, "Copy1");
  EXPECT_EQ(OnelineClipboard().Count, 1);
  EXPECT_EQ(bound.withRecords, 1);
  OnelineWindowCommand(host, "Copy1");
  OnelineWindowCommand(host, "Copy1");
  EXPECT_EQ(sink.boxes.size(), 4U);
  // Remembered for the rest of the process: display objects only, without a question.
  OnelineWindowCommand(host, "Copy1");
  EXPECT_EQ(sink.boxes.size(), 4U);
  EXPECT_EQ(bound.withRecords, 1);
  host.EditMode = false;
  // Set back to 0 so that a copy made in Run mode would show; the count must stay there.
  OnelineClipboard().Count = 0;
  OnelineWindowCommand(host, "Copy1");
  EXPECT_EQ(OnelineClipboard().Count, 0);
  bound.Selection().Clear();
}

// Paste is offered once the copy buffer holds objects (the copy refreshes the ribbon).
TEST_F(OnelineRibbonCommandsTest, PasteBringsTheCopiedObjectsIntoTheActiveDiagramInEditModeOnly) {
  // The copy buffer is shared between tests, so it is emptied first.
  OnelineClipboard() = {};
  TKyRibbonSnapshot snapshot;
  // Filled without a window on purpose: whether Paste is available depends on the shared buffer
  // and not on a diagram.
  FillOnelineSnapshot(snapshot, nullptr);
  EXPECT_FALSE(snapshot.PasteAvailable);
  int refreshes = 0;
  host.RefreshRibbon = [&refreshes](int) { ++refreshes; };
  TPokeObject* box = AddBox(*window, 10, 10, 20, 20);
  window->Selection().Add(box, true);
  OnelineWindowCommand(host, "Copy1");
  ASSERT_EQ(OnelineClipboard().Count, 1);
  EXPECT_EQ(refreshes, 1);
  FillOnelineSnapshot(snapshot, nullptr);
  EXPECT_TRUE(snapshot.PasteAvailable);
  // A second window as the target shows that the buffer carries objects from one diagram to
  // another.
  auto other = NewWindow();
  host.Window = other.get();
  host.EditMode = false;
  OnelineWindowCommand(host, "Paste1");
  EXPECT_EQ(other->Objects().Count(), 0);
  host.EditMode = true;
  OnelineWindowCommand(host, "Paste1");
  // The buffer survives a paste, so a second one adds another copy: two objects in all. The
  // selection then holds one, because the later paste replaces what the earlier one selected.
  OnelineWindowCommand(host, "Paste1");
  EXPECT_EQ(other->Objects().Count(), 2);
  EXPECT_EQ(other->Selection().Count(), 1);  // the objects of the last paste
  other->Selection().Clear();
  window->Selection().Clear();
}

}  // namespace
}  // namespace ky
