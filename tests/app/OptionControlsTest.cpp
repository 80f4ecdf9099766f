// The ribbon's option controls without widgets: the case option family (case information,
// power flow, log, difference flows) on an open case and the display option family on a
// stand-in diagram window.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/shell/AppStartup.h"
#include "app/shell/OptionControls.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "case/basecase/BaseCase.h"
#include "foundation/KyRegistry.h"
#include "options/CaseInfoOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/ListDisplayOptions.h"
#include "options/SolutionOptions.h"
#include "support/ScriptTestServices.h"
#include "support/SharedData.h"
#include "support/TestCaptions.h"

namespace ky {
namespace option_controls_test {

using SO = TTesSolutionOptions;
using CI = TKyCaseInfoOptions;

// Calls the option handlers by control name, as a ribbon event would, and then reads the options
// to see what was written. The case fixture works on options shared by the whole process, so it
// takes a snapshot before each test and writes it back afterwards. The diagram fixture keeps its
// options in a window object of its own and needs no restoring. ShowCaseOptionControls runs the
// other way and fills a ribbon model from the stored options. A handler's result says whether the
// control name belongs to its family, not whether anything changed.
class CaseOptionControlsTest : public ::testing::Test {
 protected:
  // The snapshots are taken after the startup and the case reset, so TearDown returns the options
  // to the state those two calls leave. Reading them earlier could capture values from before the
  // startup.
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    solution_ = SO::Values();
    caseInfo_ = LoadListDisplayOptions();
    program_ = std::make_unique<TKyProgram>(&registry_);
    // The callbacks only count and record, so a test can check both that a refresh was asked for
    // and which ribbon section it named.
    host_.RefreshDisplays = [this] { ++refreshes_; };
    host_.RefreshRibbon = [this](int section) { ribbonSections_.push_back(section); };
  }
  // The base case and the program go before the case state is reset. From program_.reset() on,
  // host_.Case must not be used, as it was obtained from that program's session. The power unit is
  // put back to 0 by hand because one test switches it to 1.
  void TearDown() override {
    ClearBaseCase(nullptr, false);
    program_.reset();
    test::ResetScriptCaseState();
    SetSolutionOptionValues(solution_);
    ApplyListDisplayOptions(caseInfo_);
    std::string ignored;
    TTesEnvironmentOptions::setKiloOrMega(0, ignored);
  }
  // Checks with EXPECT because gtest's ASSERT macros need a function returning void. A failure
  // therefore does not stop the test here, and callers must check the result for null themselves.
  // The pointer is not the caller's to delete.
  TPowerSystem* Open() {
    const std::string file = test::SharedDataFolder() + "/cases/raw/mp_case_ieee30_v33.raw";
    EXPECT_TRUE(test::SharedDataFile(file));
    std::string error;
    EXPECT_TRUE(program_->Session().OpenCaseFile(file, 2, true, error)) << error;
    host_.Case = program_->Session().Case();
    return host_.Case;
  }
  // The index is the chosen item of a combo box; spin edits and colour controls have no items and
  // are given -1, so only their text counts.
  bool Value(const char* name, int index, std::u16string_view text) {
    return CaseOptionValueChanged(host_, name, index, text);
  }
  bool Click(const char* name, bool down) { return CaseOptionClicked(host_, name, down); }

  test::TProgramCaptions captions_;
  TKyRegistry registry_;
  // Declared after registry_, whose address it is given, so that it is destroyed first even if
  // TearDown has not reset it.
  std::unique_ptr<TKyProgram> program_;
  TTesSolutionDefaults solution_;
  TListDisplayOptionsState caseInfo_;
  TKyOptionControlHost host_;
  int refreshes_ = 0;
  std::vector<int> ribbonSections_;
};

TEST_F(CaseOptionControlsTest, WithoutACaseNoControlChangesAnything) {
  const float chkVars = SO::getChkVars();
  const int headings = CI::getCaseInfoColumnHeadingTypes();
  const long double tolerance = SO::getConvergenceTol(0);
  const std::int32_t enter = CI::getCaseInfoEnterColor();
  const auto* const base = GetBaseCase();  // one an earlier test of the process left stays
  // The requested state is the opposite of what the option holds now. If the handler did write
  // without a case, the value would change and the comparison below would catch it; asking for the
  // present state would prove nothing.
  EXPECT_TRUE(Click("dxBarBtnGenVARCheckImmediately", chkVars < 9999));
  EXPECT_TRUE(Click("dxBarButtonHighlightKeyFields", headings < 2));
  EXPECT_TRUE(Click("dxBarButtonCaseInfoSetDarkDefaults", true));
  EXPECT_TRUE(Value("dxBarSpinEditConvTol", -1, u"7"));
  EXPECT_TRUE(Value("dxBarColorCaseInfoEnterable", -1, u"255"));
  EXPECT_TRUE(Click("dxBarButtonSetPresentAsBaseCase", true));
  EXPECT_EQ(SO::getChkVars(), chkVars);
  EXPECT_EQ(CI::getCaseInfoColumnHeadingTypes(), headings);
  EXPECT_EQ(SO::getConvergenceTol(0), tolerance);
  EXPECT_EQ(CI::getCaseInfoEnterColor(), enter);
  // Compared with the pointer read at the start rather than with null, so the check holds whether
  // or not a base case already existed.
  EXPECT_EQ(GetBaseCase(), base);
  EXPECT_EQ(refreshes_, 0);
  // A name outside the family is left to others.
  EXPECT_FALSE(Click("SingleSolution1", true));
  EXPECT_FALSE(Value("dxBarComboZoomLevel", 0, u"100%"));
}

// UpdatingRibbon guards against the ribbon's own filling being taken for user input: setting a
// control's text can raise the same change event as typing. The toggles exercised here are not
// held back by it.
TEST_F(CaseOptionControlsTest, ValueHandlersWriteNothingWhileTheRibbonFillsButTogglesStillAct) {
  ASSERT_NE(Open(), nullptr);
  host_.UpdatingRibbon = true;
  const long double tolerance = SO::getConvergenceTol(0);
  Value("dxBarSpinEditConvTol", -1, u"7");
  Value("dxBarComboIslandAGC", 2, u"Part. Facts. for Areas");
  EXPECT_EQ(SO::getConvergenceTol(0), tolerance);
  EXPECT_NE(SO::getUseAreaPartsMakeUpPower(), 2);
  // The two buttons store their state differently: Disable down writes false to the option, while
  // Suppress down writes true to entry 2 of the log switches.
  Click("dxBarBtnDisableLTC", true);
  EXPECT_FALSE(SO::getChkTaps());
  Click("dxBarBtnSuppressLTC", true);
  EXPECT_TRUE(SO::getLogDisableLogging(2));
  // The log's bus identifiers need only the case.
  Value("dxBarComboMessLogBusIdentifier", 2, u"Both");
  EXPECT_EQ(SO::getBusIdentifier(), 2);
}

TEST_F(CaseOptionControlsTest, ControlsWriteTheirOptionsAndTheRibbonShowsThemBack) {
  ASSERT_NE(Open(), nullptr);
  TKyRibbonModel model;
  TKyRibbonSnapshot snapshot;
  snapshot.CaseOpen = true;
  // Fills the model again on each call, so the answer reflects the option as it is now and not an
  // earlier fill. The name must be one the model holds, as the item is dereferenced unchecked.
  const auto shownDown = [&](const char* name) {
    ShowCaseOptionControls(model, snapshot);
    return model.Item(name)->Down;
  };
  // Gen VAR Immed.: down 9999.9, up 0; 9999 stored shows down, below shows up.
  Click("dxBarBtnGenVARCheckImmediately", true);
  EXPECT_FLOAT_EQ(SO::getChkVars(), 9999.9F);
  Click("dxBarBtnGenVARCheckImmediately", false);
  EXPECT_EQ(SO::getChkVars(), 0.0F);
  SO::setChkVars(9999.0F);
  EXPECT_TRUE(shownDown("dxBarBtnGenVARCheckImmediately"));
  SO::setChkVars(9998.9F);
  EXPECT_FALSE(shownDown("dxBarBtnGenVARCheckImmediately"));
  // Headings with Highlight Key Fields down, then released.
  std::string ignored;
  // Starts from a known 0 because one number holds both settings: the heading choice plus 2 while
  // the key fields are highlighted. Down gives 0 + 2 = 2, choosing item 1 gives 1 + 2 = 3, and
  // releasing leaves 1. Neither control may disturb the other's share.
  CI::setCaseInfoColumnHeadingTypes(0, ignored);
  Click("dxBarButtonHighlightKeyFields", true);
  Value("dxBarComboColumnHeadings", 1, u"Variable Names");
  EXPECT_EQ(CI::getCaseInfoColumnHeadingTypes(), 3);
  Click("dxBarButtonHighlightKeyFields", false);
  EXPECT_EQ(CI::getCaseInfoColumnHeadingTypes(), 1);
  ShowCaseOptionControls(model, snapshot);
  EXPECT_EQ(model.Item("dxBarComboColumnHeadings")->ItemIndex, 1);
  // A lower bound, since earlier clicks in this test may ask for refreshes too; the three heading
  // changes alone account for three.
  EXPECT_GE(refreshes_, 3);
  // Tolerances are shown and entered in display power units.
  Value("dxBarSpinEditConvTol", -1, u"0.1");
  EXPECT_NEAR(static_cast<double>(SO::getConvergenceTol(0)), 0.001, 1e-12);
  TTesEnvironmentOptions::setKiloOrMega(1, ignored);
  Value("dxBarSpinEditIslandAGCTolerance", -1, u"500");
  EXPECT_NEAR(static_cast<double>(SO::getConvergenceTol(1)), 0.005, 1e-9);  // kept in single precision
  ShowCaseOptionControls(model, snapshot);
  EXPECT_EQ(model.Item("dxBarSpinEditIslandAGCTolerance")->Text, u"500");
  // A refused value keeps the option; a garbled one writes nothing.
  Value("dxBarSpinEditMaxIterations", -1, u"0");
  Value("dxBarSpinEditMaxIterations", -1, u"abc");
  Value("dxBarSpinEditMaxIterations", -1, u"37");
  EXPECT_EQ(SO::getMaxItr(0), 37);
  Value("dxBarSpinEditMaxIterations", -1, u"0");
  EXPECT_EQ(SO::getMaxItr(0), 37);
  // The Disable buttons write the inverse; the colour sets write their nine colours.
  Click("dxBarBtnDisableAGC", true);
  EXPECT_FALSE(SO::getChkAreaInt());
  Click("dxBarButtonCaseInfoSetDarkDefaults", true);
  EXPECT_EQ(CI::getCaseInfoBackgroundColor(), 0);
  EXPECT_EQ(CI::getFontColor(), 0xFFFFFF);
  Click("dxBarButtonCaseInfoSetLightDefaults", true);
  EXPECT_EQ(CI::getCaseInfoEnterColor(), 0xFF5959);
  EXPECT_EQ(CI::getCaseInfoBackgroundColor(), 0xFFFFFF);
  // The exact list also proves that no other control used in this test asked for a ribbon refresh:
  // each of the two colour sets asks once, for section 5.
  EXPECT_EQ(ribbonSections_, (std::vector<int>{5, 5}));
}

TEST_F(CaseOptionControlsTest, DifferenceFlowControlsKeepTheKeyTypeAndTheView) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr);
  // Before a base case the view buttons and the panel do nothing.
  Click("dxBarBtnDifferenceCase", true);
  ViewingPanelClicked(host_);
  EXPECT_EQ(ps->GetModelMode(), 0);
  Click("dxBarButtonSetPresentAsBaseCase", true);
  ASSERT_NE(GetBaseCase(), nullptr);
  EXPECT_EQ(GetBaseCase()->KeyKind(), 0);
  // The chosen key type is checked on the base case set after it, which is why the present case is
  // made the base a second time.
  Value("dxBarComboDiffFlowsKeyType", 2, u"Label");
  Click("dxBarButtonSetPresentAsBaseCase", true);
  EXPECT_EQ(GetBaseCase()->KeyKind(), 2);
  // One request for section 0 per base case set. The view click without a base case and the key
  // type change add none.
  EXPECT_EQ(ribbonSections_, (std::vector<int>{0, 0}));
  // The panel cycles present, base, difference, present.
  ViewingPanelClicked(host_);
  EXPECT_EQ(ps->GetModelMode(), 1);
  ViewingPanelClicked(host_);
  EXPECT_EQ(ps->GetModelMode(), 2);
  ViewingPanelClicked(host_);
  EXPECT_EQ(ps->GetModelMode(), 0);
  Click("dxBarBtnDifferenceCase", true);
  EXPECT_EQ(ps->GetModelMode(), 2);
  // Clearing happens while the difference view (mode 2) is on. The view has to fall back to 0 as
  // well, or the case would go on showing differences from a base that no longer exists.
  Click("dxBarButtonClearBaseCase", true);
  EXPECT_EQ(GetBaseCase(), nullptr);
  EXPECT_EQ(ps->GetModelMode(), 0);
}

// ---- The active diagram's options ----

class TStandInWindow : public IKyOnelineOptionTarget {
 public:
  // Hands out the member itself, so handlers write straight into options and the tests can read
  // the result there.
  TKyOnelineDisplayOptions& DisplayOptions() override { return options; }
  double ZoomPercent() const override { return zoom; }
  void Repaint() override { ++repaints; }
  void ApplyDetailAndEmphasis() override { ++applied; }
  // Fixed figures that the Auto Set test traces: size 2, density 3 and a maximum of 250.
  TKyAnimationSuggestion SuggestAnimation() override { return {2, 3, 250}; }
  bool HasCustomDetailFilter() const override { return hasFilter; }
  // The flag stands for the user's answer: true is OK, false is Cancel. It serves both dialogs, so
  // a test sets it before the click that opens one.
  bool EditCustomDetail() override { return confirmDialogs; }
  bool EditEmphasisFilter() override { return confirmDialogs; }
  bool RunMode() const override { return true; }

  TKyOnelineDisplayOptions options;
  double zoom = 100;
  int repaints = 0;
  int applied = 0;
  bool hasFilter = false;
  bool confirmDialogs = false;
};

// Needs no SetUp or TearDown: gtest builds a new fixture for each test, and host, model and window
// are all members.
class OnelineOptionControlsTest : public ::testing::Test {
 protected:
  bool Value(const char* name, int index, std::u16string_view text) {
    return OnelineOptionValueChanged(host_, model_, &window_, name, index, text);
  }
  bool Click(const char* name, bool down) { return OnelineOptionClicked(host_, model_, &window_, name, down); }
  TKyOptionControlHost host_;
  TKyRibbonModel model_;
  TStandInWindow window_;
};

TEST_F(OnelineOptionControlsTest, ValuesAreConvertedAsTheControlsShowThem) {
  const TKyOnelineDisplayOptions& o = window_.options;
  struct TRow {
    const char* Control;
    int Index;
    const char16_t* Text;
    // A function rather than a value, because the option has to be read after the handler has run.
    // Returning double lets fields of different types share one table.
    std::function<double()> Stored;
    double Expected;
  };
  // Items and stored numbers need not agree: flow type item 5 is stored as 20 but item 3 as 3, and
  // symbol item 0 as 1. Emphasis scales percent to 255, so 50 gives 127.5 and is stored as 128.
  // Pixel sizes round halves to the even number, 2.5 to 2 and 3.5 to 4. The thumbnail size is a
  // fraction kept to five decimals, which the 1e-6 tolerance is tight enough to tell from
  // 0.33333333.
  const TRow rows[] = {
      {"dxBarComboOnelinesFlowType", 5, u"Custom Float 1", [&] { return o.FlowType; }, 20},
      {"dxBarComboOnelinesFlowType", 3, u"Actual MW & Mvar", [&] { return o.FlowType; }, 3},
      {"dxBarComboOnelinesAnimatedSymbol", 0, u"Arrows", [&] { return o.AnimatedSymbol; }, 1},
      {"dxBarSpinEditEmphasisAmount", -1, u"50", [&] { return o.EmphasisAmount; }, 128},
      {"dxBarSpinEditEmphasisAmount", -1, u"100", [&] { return o.EmphasisAmount; }, 255},
      {"dxBarSpinEditOneLinesAnimatedMinSizeInPixels", -1, u"2.5", [&] { return o.AnimatedMinPixels; }, 2},
      {"dxBarSpinEditOneLinesAnimatedMinSizeInPixels", -1, u"3.5", [&] { return o.AnimatedMinPixels; }, 4},
      {"dxBarSpinEditOnelinesAnimatedRate", -1, u"100", [&] { return o.AnimatedRate; }, 0.35},
      {"dxBarSpinEditOnelinesAnimatedMaxLine", -1, u"250", [&] { return o.MaxLine; }, 2.5},
      {"dxBarSpinEditOnelineThumbNailSize", -1, u"33.333333", [&] { return o.Thumbnail->Size; }, 0.33333},
      {"dxBarSpinEditPieChartMaxZoomResize", -1, u"150", [&] { return o.PieMaxZoomResize; }, 1.5},
      {"dxBarColorComboOnelinesBackground", -1, u"255", [&] { return o.Background; }, 255},
  };
  for (const TRow& row : rows) {
    // Read anew for every row, so that each change is held to exactly one repaint.
    const int repaints = window_.repaints;
    EXPECT_TRUE(Value(row.Control, row.Index, row.Text)) << row.Control;
    EXPECT_NEAR(row.Stored(), row.Expected, 1e-6) << row.Control << " " << std::string(row.Text, row.Text + 4);
    EXPECT_EQ(window_.repaints, repaints + 1) << row.Control;
  }
}

TEST_F(OnelineOptionControlsTest, NothingWithoutAWindowOrWhileTheRibbonFills) {
  const int symbol = window_.options.AnimatedSymbol;
  // True even without a window: the name is still recognised, so the caller does not offer it to
  // another family.
  EXPECT_TRUE(OnelineOptionValueChanged(host_, model_, nullptr, "dxBarComboOnelinesAnimatedSymbol", 3, u"Triangles"));
  EXPECT_TRUE(OnelineOptionClicked(host_, model_, nullptr, "dxBarBtnOnelinesVoltInkV", true));
  host_.UpdatingRibbon = true;
  Value("dxBarComboOnelinesAnimatedSymbol", 3, u"Triangles");
  // Unlike the voltage toggle below, this button is held back while the ribbon fills, so emphasis
  // stays off.
  Click("dxBarBtnEnableAlphaHighlight", true);
  EXPECT_EQ(window_.options.AnimatedSymbol, symbol);
  EXPECT_FALSE(window_.options.EmphasisOn);
  // Toggles act, but while the group is filled nothing repaints.
  host_.FillingOnelineOptions = true;
  Click("dxBarBtnOnelinesVoltInkV", true);
  EXPECT_TRUE(window_.options.VoltsInKV);
  EXPECT_EQ(window_.repaints, 0);
  // A pie warning control without a colour-mapped branch style changes nothing.
  host_.UpdatingRibbon = host_.FillingOnelineOptions = false;
  // The style exists but its colour map does not, so the handler must test both before it touches
  // a point.
  window_.options.BranchPieStyle = TKyPieBranchStyle{};
  Value("dxBarSpinEditPieChartWarningPercent", -1, u"80");
  window_.options.BranchPieStyle->ColorMap = std::vector<TKyPieMapPoint>{{50, 1, 1}, {100, 2, 2}};
  // The limit goes to the last point, 100 to 120. The point before it goes from 50 to 100, the
  // value the last point had, which keeps the map ascending.
  Value("dxBarSpinEditPieChartLimitPercent", -1, u"120");  // the point before the last moves past it
  EXPECT_EQ((*window_.options.BranchPieStyle->ColorMap)[1].Value, 120);
  EXPECT_EQ((*window_.options.BranchPieStyle->ColorMap)[0].Value, 100);
}

TEST_F(OnelineOptionControlsTest, ThumbnailZoomOutAndZoomLevelOfferFollowMouseOnlyWhenTheThumbnailShowsMore) {
  // Switched on beforehand so that the test can tell a setting that is kept from one that is
  // dropped.
  window_.options.Thumbnail->FollowMouse = true;
  // Divisor and level describe the same zoom, and editing one updates the other: with the window
  // at 100 percent, 0.5 gives 100 / 0.5 = 200 and 2 gives 50. Follow Mouse is offered at 200 and
  // withdrawn at 50.
  Value("dxBarSpinEditOnelineThumbNailZoomoutDivide", -1, u"0.5");
  EXPECT_EQ(model_.Item("dxBarSpinEditOnelineThumbNailZoomoutSpecify")->Text, u"200");
  EXPECT_TRUE(model_.Item("dxBarButtonOnelineThumbNailFollowsMouse")->Enabled);
  EXPECT_TRUE(window_.options.Thumbnail->FollowMouse);
  Value("dxBarSpinEditOnelineThumbNailZoomoutDivide", -1, u"2");
  EXPECT_EQ(model_.Item("dxBarSpinEditOnelineThumbNailZoomoutSpecify")->Text, u"50");
  EXPECT_FALSE(model_.Item("dxBarButtonOnelineThumbNailFollowsMouse")->Enabled);
  EXPECT_FALSE(model_.Item("dxBarButtonOnelineThumbNailFollowsMouse")->Down);
  // The option itself is cleared along with the button; otherwise the thumbnail would keep
  // following the mouse with no enabled control to stop it.
  EXPECT_FALSE(window_.options.Thumbnail->FollowMouse);
  // Zoom Level type: the divisor is shown from the level.
  Value("dxBarComboOnelinesThumbNailZoomOutType", 1, u"Zoom Level");
  // In this type the level is the input and the divisor is derived, 100 / 400 = 0.25, so the
  // divisor field is disabled.
  Value("dxBarSpinEditOnelineThumbNailZoomoutSpecify", -1, u"400");
  EXPECT_EQ(model_.Item("dxBarSpinEditOnelineThumbNailZoomoutDivide")->Text, u"0.25");
  EXPECT_FALSE(model_.Item("dxBarSpinEditOnelineThumbNailZoomoutDivide")->Enabled);
  EXPECT_TRUE(model_.Item("dxBarButtonOnelineThumbNailFollowsMouse")->Enabled);
  // A window without a thumbnail view takes nothing.
  window_.options.Thumbnail.reset();
  EXPECT_TRUE(Value("dxBarSpinEditOnelineThumbNailZoomoutDivide", -1, u"3"));
}

TEST_F(OnelineOptionControlsTest, CustomDetailAndEmphasisFollowTheirDialogs) {
  // Cancelled while "Custom" shows: back to "Complete".
  model_.SetItemIndex("dxBarComboOnelineDisplayDetail", 3);
  window_.options.DisplayDetail = 2;
  Click("dxBarBtnOnelineCustomDetail", true);
  EXPECT_EQ(model_.Item("dxBarComboOnelineDisplayDetail")->ItemIndex, 0);
  EXPECT_EQ(window_.options.DisplayDetail, 0);
  EXPECT_FALSE(window_.options.CustomDetail);
  // Choosing "Custom" without a filter runs the dialog; confirmed, the flag is set.
  window_.confirmDialogs = true;
  model_.SetItemIndex("dxBarComboOnelineDisplayDetail", 3);
  Value("dxBarComboOnelineDisplayDetail", 3, u"Custom");
  EXPECT_TRUE(window_.options.CustomDetail);
  EXPECT_EQ(model_.Item("dxBarComboOnelineDisplayDetail")->ItemIndex, 3);
  // Choosing a standard level drops the custom flag as well as storing its own index, so the two
  // cannot both be in force.
  Value("dxBarComboOnelineDisplayDetail", 1, u"Moderate");
  EXPECT_FALSE(window_.options.CustomDetail);
  EXPECT_EQ(window_.options.DisplayDetail, 1);
  // The emphasis filter confirmed switches emphasis on; pressing Emphasize again does nothing.
  Click("dxBarBtnEmphasisFilter", true);
  EXPECT_TRUE(window_.options.EmphasisOn);
  EXPECT_TRUE(model_.Item("dxBarBtnEnableAlphaHighlight")->Down);
  // The count is taken after the filter dialog has switched emphasis on, so the repeated press
  // must add no further application.
  const int applied = window_.applied;
  Click("dxBarBtnEnableAlphaHighlight", true);
  EXPECT_EQ(window_.applied, applied);
  // Auto Set writes size, density and the three maxima per unit.
  Click("dxBarBtnOnelinesAnimatedAutoSetSizeDensity", true);
  EXPECT_EQ(window_.options.AnimatedSize, 2.0F);
  // The suggested 250 is stored per unit, 250 / 100 = 2.5, while the size of 2 is taken over as it
  // is.
  EXPECT_DOUBLE_EQ(window_.options.MaxGen, 2.5);
}

// The dialog is passed in as a function, so no window is needed. An empty optional means Cancel
// and keeps the present colour; a value replaces it.
TEST(ColorComboTest, ACancelledDialogKeepsTheColour) {
  EXPECT_EQ(ChooseComboColor(0x123456, [](std::int32_t) { return std::optional<std::int32_t>(); }), 0x123456);
  EXPECT_EQ(ChooseComboColor(0x123456, [](std::int32_t) { return std::optional<std::int32_t>(0xFF); }), 0xFF);
  // Whether a colour combo counts as custom is decided by its control name alone, and similar
  // names can differ.
  EXPECT_TRUE(IsCustomColorCombo("dxBarColorComboPieChartBackground"));
  EXPECT_FALSE(IsCustomColorCombo("dxBarColorComboOnelinesThumbNailBackground"));
}

}  // namespace option_controls_test
}  // namespace ky
