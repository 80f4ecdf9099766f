// The link boxes (marks, tint, clicks, a box without a case), the views' settings and their
// faults mended: the neighbourhood layout puts the insertion settings back, drawing leaves
// the window's options alone, connections order the same in every locale, the openers'
// question, the caption and closing.
#include "oneline/busview/BusViewTestCase.h"

#include <clocale>

#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/ModeFlags.h"
#include "oneline/busview/ViewColours.h"
#include "oneline/busview/ViewOpeners.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"

namespace ky {
namespace busview_rules_test {

using test::BusViewTestCase;

class ViewRulesTest : public BusViewTestCase {
 protected:
  void Shunt(int bus) {
    std::array<float, 10> mvar{0.1F};
    std::array<std::int16_t, 10> steps{2};
    TSwitchedShuntList(*Bus(bus)).AddShunt(new TSwitchedSHunt(Bus(bus), Bus(bus), 1, KySSModeBusShunt, 1, 1.05F, 0.95F,
                                                              0.1F, mvar, steps, true, "1", KySSRegulatesVolt, 0, 0, 0));
  }
  // The box of the bus drawn on a recording canvas.
  static TBusLinkObject::TMarks MarksOf(TBusLinkObject& box) {
    TKyRecordingCanvas canvas;
    box.Draw(canvas, false);
    return box.LastMarks;
  }
};

TEST_F(ViewRulesTest, DeviceMarksAndTheTint) {
  Gen(2, "1");
  Load(2, "1");
  Shunt(2);
  Load(3, "1");
  Bus(4);
  TBusViewOneLine& view = BusView();
  TBusLinkObject* all = view.Take(new TBusLinkObject(&view, 30, 50, 10, "", 2));
  const TBusLinkObject::TMarks a = MarksOf(*all);
  ASSERT_GT(a.HalfWidth, 0);
  EXPECT_NEAR(a.Gen, 2 * a.HalfWidth, 1e-12);
  EXPECT_NEAR(a.Load, 1.2 * a.HalfWidth, 1e-12);
  EXPECT_NEAR(a.Shunt, 1.2 * a.HalfWidth, 1e-12);
  // A load without generators starts half a mark in from the right edge.
  TBusLinkObject* load = view.Take(new TBusLinkObject(&view, 30, 50, 10, "", 3));
  const TBusLinkObject::TMarks l = MarksOf(*load);
  EXPECT_EQ(l.Gen, 0);
  EXPECT_NEAR(l.LoadRight, 10 + 30 - 0.5 * l.HalfWidth, 1e-12);
  // Without devices, or with the marks off, nothing is marked.
  TBusLinkObject* none = view.Take(new TBusLinkObject(&view, 30, 50, 10, "", 4));
  EXPECT_EQ(MarksOf(*none).Load + MarksOf(*none).Shunt, 0);
  all->ShowDeviceMarks = false;
  EXPECT_EQ(MarksOf(*all).Gen, 0);
  // The text and the fill: 245/256 of the way to the background in a bus view only.
  EXPECT_EQ(all->Text, " B2 ");
  EXPECT_EQ(all->FillColor, BlendColour(BusColourRule(*Bus(2)), view.BackgroundColor, 245));
  TSubstationViewOneLine& substations = SubstationView();
  TBusLinkObject plain(&substations, 30, 50, 10, "", 2);
  EXPECT_EQ(plain.FillColor, substations.BackgroundColor);
  EXPECT_EQ(BlendColour(0x000000, 0xFFFFFF, 245), 0xF4F4F4);
  EXPECT_EQ(BlendColour(0x0000FF, 0xFFFFFF, 128), 0x7F7FFF);
  // A bus taken from the case leaves its boxes without one: drawn unmarked, no fault.
  TBusLinkObject* gone = view.Take(new TBusLinkObject(&view, 30, 50, 10, "", 3));
  ps_->DeleteBus(Bus(3));
  EXPECT_EQ(gone->Bus(), nullptr);
  EXPECT_EQ(MarksOf(*gone).HalfWidth, 0);
  gone->FitTextToBox();
}

TEST_F(ViewRulesTest, ARightClickOpensTheBusDialogByMode) {
  Line(1, 2);
  std::vector<TKyCaseDialogRequest> asked;
  TKyCaseGridHooks& hooks = KyCaseGridHooks();
  const auto kept = hooks.ShowDialog;
  hooks.ShowDialog = [&asked](const TKyCaseDialogRequest& request) {
    asked.push_back(request);
    return KyResultOK;
  };
  TBusViewOneLine& view = BusView();
  view.ShowBusNumber(1);
  TBusLinkObject& box = *view.LinkBoxes.front();
  const bool run = IsRunMode();
  for (const bool runMode : {false, true}) {
    SetRunMode(runMode);
    box.RightButtonDown(TKyMouseButton::Right, 0, 0, 0);
  }
  SetRunMode(run);
  hooks.ShowDialog = kept;
  ASSERT_EQ(asked.size(), 2U);
  EXPECT_EQ(asked[0].Dialog, case_dialog::BusOptions);
  EXPECT_TRUE(asked[0].HideDelete);
  EXPECT_EQ(asked[0].Record, Bus(2));
  EXPECT_EQ(asked[1].Dialog, case_dialog::BusInformation);
}

TEST_F(ViewRulesTest, ABoxWithoutACaseSaysSoAndTheProgramGoesOn) {
  TKyForm window(std::array<float, 4>{0, 100, 0, 100}, nullptr);
  answers_.sink.boxes.clear();
  TBusLinkObject box(&window, 9, 10, 10, "", 1);
  EXPECT_EQ(box.Bus(), nullptr);
  EXPECT_EQ(box.GetCase(), nullptr);
  EXPECT_GE(answers_.sink.boxes.size(), 1U);
  // A click does nothing more.
  box.MouseDown(TKyMouseButton::Left, 0, 0, 0);
}

TEST_F(ViewRulesTest, ThreeTiersDrawTheNeighbourhoodAndLeaveTheInsertionSettings) {
  for (int n = 1; n <= 4; ++n) Line(n, n + 1);
  BusViewGlobals().Tiers = 3;
  KyAutoInsertSettings().AIMinKV = 69;
  KyAutoInsertSettings().BusTieOneCB = true;
  const TAutoInsertSettings before = KyAutoInsertSettings();
  TBusViewOneLine& view = BusView();
  EXPECT_EQ(view.Tiers, 3);
  view.ShowBusNumber(3);
  // Buses 1 to 5 lie within three steps of bus 3; their lines are drawn between them.
  EXPECT_EQ(ObjectsOf<TBusObject>(view).size(), 5U);
  EXPECT_EQ(view.LinkBoxes.size(), 5U);
  EXPECT_EQ(ObjectsOf<TACTransmissionLineObject>(view).size(), 4U);
  EXPECT_EQ(KyAutoInsertSettings().AIMinKV, before.AIMinKV);
  EXPECT_EQ(KyAutoInsertSettings().BusTieOneCB, before.BusTieOneCB);
  EXPECT_EQ(KyAutoInsertSettings().BusTieMaxImp, before.BusTieMaxImp);
}

TEST_F(ViewRulesTest, SettingsCaptionAndClosing) {
  Bus(12, 138, "ALPHA");
  Line(12, 13);
  BusViewGlobals().Consolidated = true;
  BusViewGlobals().OnlyBreakers = false;
  TBusViewOneLine& view = BusView();
  view.ShowBusNumber(12);
  // A case without superbuses: the view draws unconsolidated, the program keeps its choice.
  EXPECT_FALSE(view.HasSuperBuses);
  EXPECT_FALSE(view.Consolidated);
  EXPECT_TRUE(view.OnlyBreakers);
  EXPECT_TRUE(BusViewGlobals().Consolidated);
  EXPECT_EQ(view.ViewCaption(), "Bus View: ALPHA_12");
  // Drawing answers the breaker squares itself: the window's option is left as it was.
  const bool before = view.Options.Bool(6641, true);
  EXPECT_EQ(view.ForcesStatusSquares(0), before);
  EXPECT_EQ(view.Options.Bool(6641, true), before);
  // A switch the user changes is the next view's start.
  view.ToggleLayoutSwitch(TBusViewOneLine::TLayoutSwitch::ShowSerial);
  EXPECT_FALSE(BusViewGlobals().ShowSerial);
  EXPECT_FALSE(BusView().ShowSerial);
  // Tiers below 1 become 1; the fractions follow the tiers and the kind.
  view.SetTiers(0);
  EXPECT_EQ(view.Tiers, 1);
  view.ViewKind = KyBusViewInputData;
  view.SetTiers(2);
  EXPECT_DOUBLE_EQ(view.Fractions.Branch, 0.4);
  EXPECT_DOUBLE_EQ(view.Fractions.Lower, 0.5);
  EXPECT_DOUBLE_EQ(view.Fractions.Row, 2.1);
  view.Modified = true;
  EXPECT_TRUE(view.MayClose());
  EXPECT_FALSE(view.Modified);
}

TEST_F(ViewRulesTest, ConnectionsOrderTheSameInEveryLocaleAndKeepTies) {
  // Far buses of one kV and number: the circuits decide, byte by byte; equal keys keep
  // their order (a DC line and an AC line with a blank circuit compare equal).
  const char* locale = std::setlocale(LC_COLLATE, nullptr);
  const std::string kept = locale ? locale : "C";
  std::setlocale(LC_COLLATE, "");
  TTRLine* lower = Line(1, 2, "b");
  TTRLine* upper = Line(1, 2, "B");
  TTRLine* digit = Line(1, 2, "2");
  const TConnection b{KyConnectionACBranch, Bus(2), lower};
  const TConnection B{KyConnectionACBranch, Bus(2), upper};
  const TConnection two{KyConnectionACBranch, Bus(2), digit};
  EXPECT_TRUE(TBusViewOneLine::CompareConnections(two, B));
  EXPECT_TRUE(TBusViewOneLine::CompareConnections(B, b));
  EXPECT_FALSE(TBusViewOneLine::CompareConnections(b, B));
  const TConnection first{KyConnectionACBranch, Bus(2), nullptr};
  const TConnection second{KyConnectionDCLine, Bus(2), nullptr};
  EXPECT_FALSE(TBusViewOneLine::CompareConnections(first, second));
  EXPECT_FALSE(TBusViewOneLine::CompareConnections(second, first));
  // Higher kV first, then the lower number.
  Bus(3, 345);
  const TConnection high{KyConnectionACBranch, Bus(3), Line(1, 3)};
  EXPECT_TRUE(TBusViewOneLine::CompareConnections(high, two));
  std::setlocale(LC_COLLATE, kept.c_str());
}

TEST_F(ViewRulesTest, OnlyTheFirst51ConnectionsAreDrawnAndTheViewSaysSo) {
  for (int n = 2; n <= 60; ++n) Line(1, n);
  TBusViewOneLine& view = BusView();
  view.ShowBusNumber(1);
  EXPECT_EQ(view.DrawnConnections.size(), static_cast<std::size_t>(TBusViewOneLine::MaxConnections));
  EXPECT_EQ(TextsStartingWith(view, "Note: at most 51").size(), 1U);
}

TEST_F(ViewRulesTest, ASecondOpenAsksAndTheAnswersToAllStay) {
  Bus(1);
  Bus(2);
  struct Row {
    int answer;
    std::size_t views;
    std::uint8_t setting;
  } const rows[] = {
      {KyResultYes, 2, KyViewsPrompt},
      {KyResultNo, 1, KyViewsPrompt},
      {KyResultYesToAll, 2, KyViewsAlways},
      {KyResultNoToAll, 1, KyViewsNever},
  };
  for (const Row& row : rows) {
    FreeKeptAutoViews();
    BusViewGlobals().MultipleViews = KyViewsPrompt;
    ASSERT_NE(OpenBusView(Bus(1), *ps_), nullptr);
    answers_.sink.boxes.clear();
    answers_.sink.answers.push_back(row.answer);
    TBusViewOneLine* second = OpenBusView(Bus(2), *ps_);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(answers_.sink.boxes.size(), 1U) << row.answer;
    EXPECT_EQ(OpenAutoViews().size(), row.views) << row.answer;
    EXPECT_EQ(BusViewGlobals().MultipleViews, row.setting) << row.answer;
    EXPECT_EQ(second->CurrentBus, Bus(2));
  }
  // Always and Never ask nothing.
  answers_.sink.boxes.clear();
  OpenBusView(Bus(1), *ps_);
  EXPECT_TRUE(answers_.sink.boxes.empty());
  FreeKeptAutoViews();
}

}  // namespace busview_rules_test
}  // namespace ky
