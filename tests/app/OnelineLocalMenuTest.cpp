// A case oneline's local menu: when a right release shows it, which items show in Edit and
// Run mode, and the commands it runs itself (layers, saved views).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/shell/OnelineLocalMenu.h"
#include "case/OPFSystem.h"
#include "oneline/ScreenLayer.h"
#include "oneline/SelectionGroup.h"
#include "oneline/Shapes.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/options/SavedViews.h"
#include "support/TestCaptions.h"

namespace ky {
namespace {

// Gives the tests a window of 0 to 100 on both axes, drawn on 1000 by 1000 pixels, with one box in
// it. The tests click (20, 80) as a point on the box and (60, 40) as a point beside it.
class OnelineLocalMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ps_ = std::make_unique<TOPFSystem>("Menu");
    window_ = std::make_unique<TKyForm>(std::array<float, 4>{0, 100, 0, 100}, ps_.get());
    window_->SetDrawWidth(1000);
    window_->SetDrawHeight(1000);
    // The window takes ownership of the box; box_ is a plain pointer that stays valid as long as
    // the window keeps the object.
    box_ = window_->AddObject(std::make_unique<TRectangleObject>(window_.get(), KyObjectModeIdle, 10, 90, 20, 20, 1, 1));
    box_->FillColor = 0xFFFFFF;
    box_->SetPokeRegion();
  }
  // Looks at each item before its submenu and goes one level deep; nullptr when no item has the
  // command. The result points into the menu passed in, so a temporary menu serves only within the
  // same full expression, as in the Enabled checks below.
  const TKyLocalMenuItem* Item(const std::vector<TKyLocalMenuItem>& menu, TKyLocalMenuCommand command) const {
    for (const TKyLocalMenuItem& item : menu) {
      if (item.Command == command) return &item;
      for (const TKyLocalMenuItem& sub : item.Submenu)
        if (sub.Command == command) return &sub;
    }
    return nullptr;
  }
  // Declared before window_, so it is destroyed after the window that was given its pointer.
  std::unique_ptr<TOPFSystem> ps_;
  std::unique_ptr<TKyForm> window_;
  TRectangleObject* box_ = nullptr;
};

// Shift suppresses the menu in Edit mode (Mode 0) but not in Run mode, so the same click is tried
// in both.
TEST_F(OnelineLocalMenuTest, ShiftInEditModeAndAnObjectUnderTheClickShowNoMenu) {
  const int px = window_->XToPixel(60);
  const int py = window_->YToPixel(40);
  ASSERT_EQ(window_->Mode, 0);
  EXPECT_TRUE(OnelineLocalMenuWanted(*window_, 0, px, py));
  EXPECT_FALSE(OnelineLocalMenuWanted(*window_, KyShiftKey, px, py));
  window_->Mode = KyOnelineRunMode;
  EXPECT_TRUE(OnelineLocalMenuWanted(*window_, KyShiftKey, px, py));
  // The box has its own handling.
  EXPECT_FALSE(OnelineLocalMenuWanted(*window_, 0, window_->XToPixel(20), window_->YToPixel(80)));
}

TEST_F(OnelineLocalMenuTest, ItemsFollowTheModeTheFrameAndTheSelection) {
  struct TRow {
    bool Run, Embedded;
    bool FullScreen, Borderless, Embed, OnlySelected;
  };
  // Edit mode offers just the selection item of these four. In Run mode a window in its own frame
  // offers full screen, an embedded one offers Borderless in its place, and both can embed a
  // display.
  const TRow rows[] = {{false, false, false, false, false, true},
                       {true, false, true, false, true, false},
                       {true, true, false, true, true, false}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.Run << row.Embedded);
    window_->Mode = row.Run ? KyOnelineRunMode : 0;
    // The second option is true in all rows, and the Borderless item is expected to be checked
    // where it shows.
    const auto menu = BuildOnelineLocalMenu(*window_, {row.Embedded, true});
    EXPECT_EQ(Item(menu, TKyLocalMenuCommand::ToggleFullScreen)->Visible, row.FullScreen);
    EXPECT_EQ(Item(menu, TKyLocalMenuCommand::Borderless)->Visible, row.Borderless);
    EXPECT_EQ(Item(menu, TKyLocalMenuCommand::EmbedADisplay)->Visible, row.Embed);
    EXPECT_EQ(Item(menu, TKyLocalMenuCommand::OnlySelectedDisplayObjects)->Visible, row.OnlySelected);
    if (row.Borderless) {
      EXPECT_TRUE(Item(menu, TKyLocalMenuCommand::Borderless)->Checked);
    }
  }
  window_->Mode = 0;
  // Visible and Enabled are separate: in Edit mode the item shows even with an empty selection,
  // but is enabled once something is selected.
  EXPECT_FALSE(Item(BuildOnelineLocalMenu(*window_, {}), TKyLocalMenuCommand::OnlySelectedDisplayObjects)->Enabled);
  window_->Selection().Add(box_, true);
  EXPECT_TRUE(Item(BuildOnelineLocalMenu(*window_, {}), TKyLocalMenuCommand::OnlySelectedDisplayObjects)->Enabled);
  // The thumbnail item only while the thumbnail shows.
  EXPECT_FALSE(Item(BuildOnelineLocalMenu(*window_, {}), TKyLocalMenuCommand::ThumbViewOptions)->Visible);
  window_->ThumbnailView().Show = true;
  EXPECT_TRUE(Item(BuildOnelineLocalMenu(*window_, {}), TKyLocalMenuCommand::ThumbViewOptions)->Visible);
}

TEST_F(OnelineLocalMenuTest, AShowLayerEntryHidesItsLayerAndClearsTheSelection) {
  // The true argument makes FindLayer create the missing layer. It starts out shown, which is why
  // its entry is checked below.
  TScreenLayer* layer = window_->FindLayer("Roads", true);
  ASSERT_NE(layer, nullptr);
  window_->Selection().Add(box_, true);
  const auto menu = BuildOnelineLocalMenu(*window_, {});
  // A reference into menu, so menu has to be a named variable that outlives it.
  const auto& layers = std::find_if(menu.begin(), menu.end(), [](const auto& i) { return i.Key == "KYS_PMI_ShowLayer"; })->Submenu;
  const auto roads = std::find_if(layers.begin(), layers.end(), [](const auto& i) { return i.Caption == u"Roads"; });
  ASSERT_NE(roads, layers.end());
  EXPECT_TRUE(roads->Checked);
  // The entry's Tag tells the command which layer is meant. Running it on a shown layer hides that
  // layer and also empties the selection, although the box was added before this layer existed.
  EXPECT_TRUE(RunOnelineLocalMenuCommand(*window_, TKyLocalMenuCommand::ShowLayer, roads->Tag));
  EXPECT_FALSE(layer->Shown);
  EXPECT_EQ(window_->Selection().Count(), 0);
  // A negative tag is the main window's (it opens the screen layers).
  EXPECT_FALSE(RunOnelineLocalMenuCommand(*window_, TKyLocalMenuCommand::ShowLayer, -1));
}

TEST_F(OnelineLocalMenuTest, GoToViewAppliesTheViewAndANegativeTagIsLeftToTheChooser) {
  window_->SavedViews = std::make_shared<TSaveViewList>();
  // The view's zoom is a percentage and the window's Zoom a factor: 200 here becomes 2.0 once the
  // view is applied.
  TSaveViewListElem* view = window_->SavedViews->Add("Far", 200, 50, 50);
  view->SaveContourInfo = true;
  const double zoom = window_->Zoom;
  // False tells the caller that the command was not run here, and the zoom must be unchanged
  // afterwards.
  EXPECT_FALSE(RunOnelineLocalMenuCommand(*window_, TKyLocalMenuCommand::GotoView, -1));
  EXPECT_DOUBLE_EQ(window_->Zoom, zoom);
  const auto menu = BuildOnelineLocalMenu(*window_, {});
  const auto& views = std::find_if(menu.begin(), menu.end(), [](const auto& i) { return i.Key == "KYS_PMI_GotoView"; })->Submenu;
  ASSERT_EQ(views.size(), 1U);
  // The caption puts the view's number, counted from 1, before its name.
  EXPECT_EQ(views.front().Caption, u"1 Far");
  EXPECT_TRUE(RunOnelineLocalMenuCommand(*window_, TKyLocalMenuCommand::GotoView, views.front().Tag));
  EXPECT_NEAR(window_->Zoom, 2.0, 1e-9);
}

}  // namespace
}  // namespace ky
