// The chooser of a case diagram window's saved views (offscreen): the views in list order
// under the caption, none for a window without views, and the chosen one shown.
#include <gtest/gtest.h>

#include <memory>

#include "oneline/ScreenLayer.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/SavedViewChooser.h"
#include "oneline/options/SavedViews.h"
#include "support/TestCaptions.h"

namespace ky {
namespace {

std::vector<std::string> Rows(const TSaveViewListElemChooser& chooser) {
  std::vector<std::string> rows;
  for (int k = 0; k < chooser.GetFirstListStrings().Count(); ++k) rows.push_back(chooser.GetItemText(k));
  return rows;
}

TEST(SavedViewChooser, ListsTheWindowsViewsInOrderAndShowsTheChosenOne) {
  test::TProgramCaptions captions;
  TKyForm form({0, 100, 0, 100}, nullptr);
  TSaveViewListElemChooser chooser(nullptr);
  chooser.SetUpChooser(&form);
  EXPECT_EQ(chooser.Window(), &form);
  EXPECT_TRUE(Rows(chooser).empty());  // no saved views
  EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Choose a View"));
  EXPECT_FALSE(chooser.ApplyChosenView());

  form.SavedViews = std::make_shared<TSaveViewList>();
  form.SavedViews->Add("Zeta", 0, 80, 10);
  form.SavedViews->Add("Alpha", 0, 60, 30);
  form.SavedViews->Add("Alpha", 0, 95, 50);  // a second view of the same name keeps its row
  chooser.SetUpChooser(&form);
  EXPECT_EQ(Rows(chooser), (std::vector<std::string>{"Zeta", "Alpha", "Alpha"}));
  chooser.Model().SetCurrentRow(2);
  ASSERT_EQ(chooser.ViewAt(2), form.SavedViews->GetItem(2));
  ASSERT_TRUE(chooser.ApplyChosenView());
  EXPECT_NEAR(form.XMin(), 50, 1e-9);
  EXPECT_NEAR(form.YMax(), 95, 1e-9);

  // Only a case diagram window is kept.
  chooser.SetUpChooser(nullptr);
  EXPECT_EQ(chooser.Window(), nullptr);
  EXPECT_TRUE(Rows(chooser).empty());
  EXPECT_EQ(chooser.ViewAt(0), nullptr);
}

// A view that keeps its hidden layers hides exactly those (names without regard to case) and
// shows every other layer; the window's layer list reads sorted without regard to case.
TEST(SavedViewChooser, TheChosenViewHidesExactlyItsHiddenLayers) {
  test::TProgramCaptions captions;
  TKyForm form({0, 100, 0, 100}, nullptr);
  for (const char* name : {"Roads", "rivers", "Labels"}) form.Layers().Add(TScreenLayer::NewPlain(name, &form));
  form.Layers().FindLayerByName("Labels")->Shown = false;
  EXPECT_EQ(form.LayerNames(), (std::vector<std::string>{"Default Layer", "Labels", "rivers", "Roads"}));
  form.SavedViews = std::make_shared<TSaveViewList>();
  TSaveViewListElem* view = form.SavedViews->Add("Plain", 0, 80, 10);
  view->HiddenLayers = {"ROADS", "Default Layer"};
  TSaveViewListElemChooser chooser(nullptr);
  chooser.SetUpChooser(&form);
  chooser.Model().SetCurrentRow(0);
  ASSERT_TRUE(chooser.ApplyChosenView());
  const struct {
    const char* Layer;
    bool Shown;
  } rows[] = {{"Roads", false}, {"rivers", true}, {"Labels", true}, {"Default Layer", true}};
  for (const auto& row : rows) EXPECT_EQ(form.Layers().FindLayerByName(row.Layer)->Shown, row.Shown) << row.Layer;
}

}  // namespace
}  // namespace ky
