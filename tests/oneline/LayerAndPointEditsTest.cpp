// The screen layer options and delete rules, and the line points edited on copies.
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"
#include "oneline/LayerAndPointEdits.h"
#include "oneline/ScreenLayer.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky::layer_point_edits_test {

using namespace ky::oneline_test;

using TSinkScope = test::TQueuedAnswerSinkScope;

// The window starts with its default layer, and the edits run in turn on a new layer, a named
// layer and the default one. TScreenLayerEdit keeps its entries apart from the layer, so nothing
// changes until Apply, whose result tells whether the entries were accepted.
TEST(LayerAndPointEditsTest, LayerOptionsProposeRefuseAndKeepTheDefaultLayer) {
  test::TProgramCaptions captions;
  TSinkScope scope;
  auto window = NewWindow();
  window->FindLayer("Roads", true);
  window->FindLayer("Rivers", true);
  ASSERT_EQ(window->Layers().Count(), 3);
  // A null layer stands for one still to be created: the edit proposes a free name, and Apply adds
  // the layer, which the look-up below finds without creating it.
  TScreenLayerEdit fresh(*window, nullptr);
  EXPECT_EQ(fresh.Entries.Name, "Layer 3");
  EXPECT_TRUE(fresh.Apply());
  EXPECT_NE(window->FindLayer("Layer 3", false), nullptr);

  // An empty name and another layer's name are refused with their messages.
  TScreenLayerEdit roads(*window, window->FindLayer("Roads", false));
  // Blanks alone count as an empty name.
  roads.Entries.Name = "  ";
  EXPECT_FALSE(roads.Apply());
  // Names are compared without regard to case, so "rivers" clashes with the existing "Rivers".
  roads.Entries.Name = "rivers";
  EXPECT_FALSE(roads.Apply());
  ASSERT_EQ(scope.sink.boxes.size(), 2u);
  EXPECT_NE(scope.sink.boxes[0].Text, scope.sink.boxes[1].Text);
  // A confirmed rename.
  scope.sink.answers = {KyResultYes};
  // Renaming an existing layer asks first, so the Yes has to be queued before Apply.
  roads.Entries.Name = "Streets";
  EXPECT_TRUE(roads.Apply());
  EXPECT_NE(window->FindLayer("Streets", false), nullptr);

  TScreenLayer* def = window->DefaultLayer();
  TScreenLayerEdit edit(*window, def);
  edit.Entries.Shown = false;
  edit.Entries.Selectable = false;
  // Apply succeeds here although neither entry is taken over: the default layer stays shown and
  // selectable.
  EXPECT_TRUE(edit.Apply());
  EXPECT_TRUE(def->Shown);
  EXPECT_TRUE(def->SelectableInEditMode);
}

// An ordinary layer hands its objects to the default layer, while one marked NoReassignToDefault
// can only go together with its objects, after a question.
TEST(LayerAndPointEditsTest, DeletingALayerMovesItsObjectsOrAsksToDeleteThem) {
  test::TProgramCaptions captions;
  TSinkScope scope;
  auto window = NewWindow();
  TScreenLayer* roads = window->FindLayer("Roads", true);
  TPokeObject* box = AddBox(*window, 0, 0, 5, 5);
  box->SetLayer(0, roads);
  EXPECT_FALSE(DeleteScreenLayer(*window, window->DefaultLayer(), false));
  EXPECT_TRUE(DeleteScreenLayer(*window, roads, false));
  EXPECT_EQ(box->GetLayer(0), window->DefaultLayer());

  TScreenLayer* kept = window->FindLayer("Kept", true);
  // This flag turns the silent move into a question. A No keeps both the layer and its object; a
  // Yes removes both.
  kept->NoReassignToDefault = true;
  TPokeObject* other = AddBox(*window, 10, 0, 15, 5);
  other->SetLayer(0, kept);
  scope.sink.answers = {KyResultNo};
  EXPECT_FALSE(DeleteScreenLayer(*window, kept, false));
  EXPECT_EQ(window->Objects().Count(), 2);
  scope.sink.answers = {KyResultYes};
  EXPECT_TRUE(DeleteScreenLayer(*window, kept, false));
  EXPECT_EQ(window->Objects().Count(), 1);
  // Both boxes come from the two attempts on "Kept", so refusing the default layer and deleting
  // "Roads" raised none.
  EXPECT_EQ(scope.sink.boxes.size(), 2u);
}

TEST(LayerAndPointEditsTest, PointsChangeOnlyTheCopiesUntilApplied) {
  test::TProgramCaptions captions;
  auto window = NewWindow();
  auto* line = window->AddObject(std::make_unique<TLine>(window.get(), KyObjectModeIdle, 0, 1, 0));
  // Two points are the fewest a line may have, so a single deletion is enough to reach the refusal
  // further down.
  line->Vertices = {{0, 0}, {10, 0}};
  struct TCase {
    int Row;
    std::vector<TLinePoint> After;
  };
  // Rows count from 1. Row 2 lies between two points and gets their midpoint, (5, 0); row 1
  // repeats the first point, row 3, just past the end, repeats the last, and row 0 changes
  // nothing.
  for (const TCase& c : {TCase{2, {{0, 0}, {5, 0}, {10, 0}}}, TCase{1, {{0, 0}, {0, 0}, {10, 0}}},
                         TCase{3, {{0, 0}, {10, 0}, {10, 0}}}, TCase{0, {{0, 0}, {10, 0}}}}) {
    TLinePointsEdit edit(line);
    edit.Insert(c.Row);
    EXPECT_EQ(edit.Points, c.After) << c.Row;
  }
  // Without a line there are no points to copy, and the first one inserted is the origin.
  TLinePointsEdit empty(nullptr);
  empty.Insert(1);
  EXPECT_EQ(empty.Points, (std::vector<TLinePoint>{{0, 0}}));

  TLinePointsEdit edit(line);
  // The shift gives (1, 2) and (11, 2); doubling x about the origin then gives (2, 2) and (22, 2).
  // The order matters, as scaling first would end at x = 1 and 21.
  edit.ShiftAll(1, 2);
  edit.ScaleAll(2, 1);
  EXPECT_EQ(line->Vertices, (std::vector<TLinePoint>{{0, 0}, {10, 0}}));
  // Only (2, 2) remains, too few for a line, so applying fails with a message and leaves the
  // vertices alone.
  edit.Delete(2);
  std::u16string message;
  EXPECT_FALSE(edit.ApplyToLine(message));
  EXPECT_EQ(message, u"A line must have at least two points.");
  EXPECT_EQ(line->Vertices, (std::vector<TLinePoint>{{0, 0}, {10, 0}}));
  // Row 2 is now just past the end, so the one remaining point is repeated and the count is back
  // to two.
  edit.Insert(2);
  ASSERT_TRUE(edit.ApplyToLine(message));
  EXPECT_EQ(line->Vertices, (std::vector<TLinePoint>{{2, 2}, {2, 2}}));
  // The answer follows the window's current mode, not the mode in which the edit was opened.
  window->SetMode(KyOnelineRunMode);
  EXPECT_FALSE(edit.EditAllowed());
}

}  // namespace ky::layer_point_edits_test
