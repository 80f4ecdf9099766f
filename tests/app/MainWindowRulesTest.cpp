// The main window's rules without widgets: the command tables, the ribbon rules on state
// snapshots, the status texts and panels, the options in the settings store, the window lists
// and floating-windows geometry, and the start-up registrations of grid layouts and explorer
// nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/shell/AppStartup.h"
#include "app/shell/CaseHistory.h"
#include "app/shell/OnelineRibbonCommands.h"
#include "app/shell/OptionPersistence.h"
#include "app/shell/Program.h"
#include "app/shell/ModuleSettings.h"
#include "app/shell/ProgramSettings.h"
#include "contour/scene/OGLScene.h"
#include "objects/ExplorerHistory.h"
#include "options/BasicObjOptions.h"
#include "app/shell/RibbonModel.h"
#include "app/shell/RibbonState.h"
#include "app/shell/StartupRegistrations.h"
#include "app/shell/StatusBar.h"
#include "app/shell/WindowArrangement.h"
#include "ui/WindowFit.h"
#include "case/PowerSystem.h"
#include "case/tools/CrossCompoundIDs.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "network/branches/TRLine.h"
#include "oneline/OnelineServices.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/ChooserModel.h"
#include "objects/BasicObj.h"
#include "network/branches/XFormer.h"
#include "network/buses/SwitchedShunt.h"
#include "network/buses/Gen.h"
#include "objects/ExplorerNodeTable.h"
#include "objects/ExplorerNodes.h"
#include "objects/GridLayoutContainer.h"
#include "objects/ScriptRunner.h"
#include "options/ApplicationOptions.h"
#include "options/CaseInfoOptions.h"
#include "options/SolutionOptions.h"
#include "script/ScriptCommands.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace main_window_rules_test {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// The command tables

TEST(RibbonDataTest, TheTablesReadWithoutErrorsAndGiveTheTabsGroupsAndItems) {
  const TKyRibbonData& data = KyRibbonData();
  // The size check and the first error in the message let a bad table line show itself in the test
  // log without a debugger.
  EXPECT_TRUE(data.Errors().empty()) << (data.Errors().empty() ? "" : data.Errors().front());
  std::vector<std::string> tabs;
  for (const TKyRibbonTabData& tab : data.Tabs()) tabs.push_back(tab.Name);
  // The whole list is compared, so the order of the tabs counts as well as their names: a tab that
  // is moved, added or renamed fails here.
  EXPECT_EQ(tabs, (std::vector<std::string>{"dxRibTabCaseInformation", "dxRibTabEditFormat", "dxRibTabOnelines",
                                            "dxRibTabTools", "dxRibTabOptions", "dxRibTabAddOns", "dxRibTabLumoria",
                                            "dxRibTabNim", "dxRibTabWindowView", "dxRibTabLegacyMenus"}));
  // Every group a tab shows and every place an item stands in is known; names are unique.
  for (const TKyRibbonTabData& tab : data.Tabs())
    for (const std::string& group : tab.Groups) EXPECT_NE(data.FindGroup(group), nullptr) << tab.Name << " " << group;
  // Names are folded to upper case before they go into the set, so two that differ only in case
  // count as duplicates. FindCommand matches in any case and could not tell such a pair apart.
  std::set<std::string> names;
  for (const TKyCommandData& item : data.Commands()) {
    EXPECT_TRUE(names.insert(AsciiUpperText(item.Name)).second) << item.Name;
    EXPECT_FALSE(item.Category.empty()) << item.Name;
    // The range has three steps: 0 is hidden, 1 is shown only while the ribbon is being
    // customised, and 2 is shown normally. The quick-access test below works with the first two.
    EXPECT_GE(item.Visible, 0);
    EXPECT_LE(item.Visible, 2);
  }
  // Rows of each kind, compared field by field.
  struct Row {
    const char* name;
    TKyCommandKind kind;
    const char* category;
    int visible, help;
    std::u16string caption;
    std::vector<std::string> places;
  };
  // The rows cover two kinds of item and items standing in two places each, with the places in
  // table order. Captions keep their "&" mark and trailing dots, and a Text item may carry help
  // context 0.
  const Row rows[] = {
      {"ShortCircuitAnalysis1", TKyCommandKind::Button, "Tools", 2, 1412, u"&Fault Analysis",
       {"dxBarToolsOther", "dxBarSubItemMenuTools"}},
      {"mnuQVCurves", TKyCommandKind::Button, "PV and QV Curves", 2, 1311, u"&QV Curves...",
       {"dxBarAddonPVQV", "dxBarSubItemMenuPVQV"}},
      {"IslandRecords1", TKyCommandKind::Button, "Case Information", 2, 2058, u"Islands...",
       {"dxBarCaseInfoData", "dxBarSubItemMenuCaseInformation"}},
      {"dxbeProgress", TKyCommandKind::Text, "Time Step Simulation", 2, 0, u"Last Result",
       {"dxBarNimTSS", "dxBarTimeStepSimulation"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TKyCommandData* item = data.FindCommand(AsciiLowerText(row.name));  // names match in any case
    // A missing item must end the test here, because the lines that follow read through the
    // pointer.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Kind, row.kind);
    EXPECT_EQ(item->Category, row.category);
    EXPECT_EQ(item->Visible, row.visible);
    EXPECT_EQ(item->HelpContext, row.help);
    EXPECT_EQ(item->Caption, row.caption);
    EXPECT_EQ(item->Places, row.places);
  }
}

TEST(RibbonDataTest, ABrokenLineIsListedAndLeftOut) {
  // The fields are separated by tabs: name, kind, category, visibility, help context, places and
  // caption. Line B has a kind that does not exist and line C a visibility that is no number; the
  // help field is empty in all three lines, which by itself is no error, since A is accepted.
  const TKyRibbonData data("A\tbutton\tTools\t2\t\tdxBarX\tFirst\nB\tnokind\tTools\t2\t\tdxBarX\tSecond\n"
                           "C\tbutton\tTools\tseven\t\tdxBarX\tThird\n",
                           "bar\tdxBarX\tX\ntab\tT\tTab\tT\tdxBarX\n");
  // Of three lines one becomes a command and two become errors, so a bad line neither stops the
  // reading nor spoils the lines around it.
  EXPECT_EQ(data.Commands().size(), 1u);
  EXPECT_EQ(data.Errors().size(), 2u);
  // Only A stands in the bar, although B and C name it too. The bar is asked for in lower case to
  // show that this lookup ignores case as well.
  ASSERT_EQ(data.ItemsOf("dxbarx").size(), 1u);
}

// ---------------------------------------------------------------------------------------
// The ribbon rules

class RibbonRulesTest : public ::testing::Test {
 protected:
  // The common starting point of the ribbon tests: a case is open in Edit mode (0) with its own
  // oneline in front. Each test changes the one or two fields it is about, so a new rule that
  // needs another field should get its neutral value here.
  static TKyRibbonSnapshot CaseInEditMode() {
    TKyRibbonSnapshot s;
    s.Mode = 0;
    s.CaseOpen = true;
    s.HasActiveOneline = true;
    s.IsCaseOneline = true;
    s.Undo.HasStack = true;
    // OnelineOptions is empty until it is emplaced. The tests write through it with "->", which
    // needs a value to be there.
    s.OnelineOptions.emplace();
    return s;
  }
  // googletest makes a new fixture object for each test, so the captions are set up before each
  // test body and torn down after it.
  test::TProgramCaptions captions_;
};

TEST_F(RibbonRulesTest, SectionsOneAndTwoChangeNothingAndHighSectionsRefreshAll) {
  const TKyRibbonSnapshot s = CaseInEditMode();
  // A refresh with section 0 is the yardstick: the high sections further down must leave each item
  // as this one does.
  TKyRibbonModel full;
  UpdateRibbonState(full, 0, s);
  for (const int section : {1, 2}) {
    TKyRibbonModel model;
    // The revision serves as a change counter. Comparing it before and after shows that nothing
    // was written at all, which comparing single items could miss.
    const std::uint64_t before = model.Revision();
    UpdateRibbonState(model, section, s);
    EXPECT_EQ(model.Revision(), before) << section;
  }
  for (const int section : {11, 255}) {
    TKyRibbonModel model;
    UpdateRibbonState(model, section, s);
    for (const TKyCommandData& item : model.Data().Commands()) {
      // The names come from the model's own command table, so both lookups find an item and the
      // pointers are used without a check.
      const auto* a = model.Item(item.Name);
      const auto* b = full.Item(item.Name);
      EXPECT_EQ(a->Enabled, b->Enabled) << section << " " << item.Name;
      EXPECT_EQ(a->Text, b->Text) << section << " " << item.Name;
    }
  }
  // Nothing while the window closes.
  TKyRibbonSnapshot closing = s;
  // Section 0 would refresh everything on this snapshot, as it did for the full model above, so an
  // unchanged revision can only come from the Closing flag.
  closing.Closing = true;
  TKyRibbonModel model;
  const std::uint64_t before = model.Revision();
  UpdateRibbonState(model, 0, closing);
  EXPECT_EQ(model.Revision(), before);
}

TEST_F(RibbonRulesTest, ShownValuesOfTheOptionControls) {
  // The fraction is shown as a percentage with at most two decimals: 0.123456 is 12.3456 per cent
  // and reads 12.35%. A whole number drops its decimals, so 1.0 reads 100% and not 100.00%.
  EXPECT_EQ(ZoomLevelText(0.123456), u"12.35%");
  EXPECT_EQ(ZoomLevelText(1.0), u"100%");
  struct Row {
    int amount, percent;
  };
  // The amount runs from 0 to 255 and is shown as a whole percentage: 128 * 100 / 255 is 50.2,
  // shown as 50.
  for (const Row& row : {Row{128, 50}, Row{255, 100}, Row{0, 0}}) EXPECT_EQ(EmphasisPercent(row.amount), row.percent) << row.amount;
  // The two resolutions checked are the ends of the shown scale: 2000 gives 100 and 100 gives 0.
  EXPECT_EQ(ContourResolutionShown(2000), 100);
  EXPECT_EQ(ContourResolutionShown(100), 0);
  EXPECT_DOUBLE_EQ(ContourInfluenceShown(51), 100.0);
  // The same values reach the controls through the full refresh.
  TKyRibbonSnapshot s = CaseInEditMode();
  s.OnelineOptions->Zoom = 0.123456;
  s.OnelineOptions->EmphasisAmount = 128;
  TKyRibbonModel model;
  UpdateRibbonState(model, 0, s);
  // These are the same inputs as in the direct calls above. The spin edit takes the bare number,
  // without the per cent sign that the zoom box shows.
  EXPECT_EQ(model.Item("dxBarComboZoomLevel")->Text, u"12.35%");
  EXPECT_EQ(model.Item("dxBarSpinEditEmphasisAmount")->Text, u"50");
}

TEST_F(RibbonRulesTest, UndoFollowsTheTopOfTheStack) {
  struct Row {
    const char* what;
    TKyUndoSnapshot undo;
    bool enabled;
    // The caption key expected on the Undo item; an empty key means that the entry's own caption
    // is expected instead.
    const char* key;
  };
  // In the undo values the second is true for an empty stack, the third is the top entry's
  // caption, the fourth tells an addition (2) from a deletion (1), and the last is the memory
  // given to undo. The two empty rows differ only in that memory, 0 against 50, and so only in the
  // reason shown.
  const Row rows[] = {
      {"an addition without caption", {true, false, u"", 2, 50}, true, "KYS_Cap_UndoOnelineAddition"},
      {"a deletion", {true, false, u"", 1, 50}, true, "KYS_Cap_UndoOnelineDeletion"},
      {"an empty stack with no memory", {true, true, u"", 0, 0}, false, "KYS_Cap_CantUndoBecauseMemory"},
      {"an empty stack", {true, true, u"", 0, 50}, false, "KYS_Cap_CantUndo"},
      {"an entry's own caption", {true, false, u"Undo Move", 2, 50}, true, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TKyRibbonSnapshot s = CaseInEditMode();
    s.Undo = row.undo;
    TKyRibbonModel model;
    UpdateRibbonState(model, 0, s);
    EXPECT_EQ(model.Item("Undo")->Enabled, row.enabled);
    const std::u16string expected = *row.key ? RibbonCaption(row.key) : row.undo.TopCaption;
    // Without this check an unknown caption key could give an empty text on both sides, and the
    // comparison below would pass without proving anything.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(model.Item("Undo")->Caption, expected);
  }
}

TEST_F(RibbonRulesTest, SelectionBaseCaseAndThumbnailRules) {
  // A selection of two that may not be grouped: Group disabled with the reason, alignment on.
  TKyRibbonSnapshot s = CaseInEditMode();
  // Two objects are enough for alignment. Grouping has a condition of its own, so the two commands
  // must part here: the refusal turns off Group alone and its reason becomes the hint.
  s.SelectionCount = 2;
  s.GroupAllowed = false;
  s.GroupRefusal = u"bound to a case object";
  TKyRibbonModel model;
  UpdateRibbonState(model, 0, s);
  EXPECT_FALSE(model.Item("dxBarBtnGroup")->Enabled);
  EXPECT_EQ(model.Item("dxBarBtnGroup")->Hint, u"bound to a case object");
  EXPECT_TRUE(model.Item("dxBarButtonAlignLeftEdges")->Enabled);

  // No stored base case.
  EXPECT_TRUE(model.Item("dxBarBtnPresentCase")->Down);
  for (const char* name : {"dxBarBtnBaseCase", "dxBarBtnDifferenceCase", "dxBarButtonClearBaseCase", "dxBarComboDiffFlowsKeyType"})
    EXPECT_FALSE(model.Item(name)->Enabled) << name;
  // This one stays enabled without a stored base case, unlike the four commands just checked.
  EXPECT_TRUE(model.Item("DifferenceFlows1")->Enabled);
  s.BaseCaseStored = true;
  s.DisplayedCase = 2;
  // The same model is refreshed again, so the second pass must also undo what the first one set.
  // The Present Case button, down before, has to come up when the difference (2) is displayed.
  UpdateRibbonState(model, 0, s);
  EXPECT_TRUE(model.Item("dxBarBtnDifferenceCase")->Down);
  EXPECT_FALSE(model.Item("dxBarBtnPresentCase")->Down);
  EXPECT_TRUE(model.Item("dxBarButtonClearBaseCase")->Enabled);

  // The thumbnail follows the pointer only while it zooms in.
  for (const auto& [divide, enabled] : {std::pair{2.0, false}, std::pair{0.5, true}}) {
    // The value is a divisor: 2.0 halves the thumbnail's zoom and 0.5 doubles it, so only the
    // second zooms in and enables the command.
    s.OnelineOptions->ThumbnailZoomOutDivide = divide;
    UpdateRibbonState(model, 0, s);
    EXPECT_EQ(model.Item("dxBarButtonOnelineThumbNailFollowsMouse")->Enabled, enabled) << divide;
  }
}

TEST_F(RibbonRulesTest, AnalysesNeedACaseOutsideEditMode) {
  struct Row {
    int mode;
    bool caseOpen, enabled;
  };
  // Each of the two disabled rows breaks just one condition, the mode in the first and the open
  // case in the last. Neither rule can therefore hide the lack of the other.
  for (const Row& row : {Row{0, true, false}, Row{1, true, true}, Row{1, false, false}}) {
    // A snapshot made from scratch, with no oneline and no oneline options: the refresh has to
    // work without them.
    TKyRibbonSnapshot s;
    s.Mode = row.mode;
    s.CaseOpen = row.caseOpen;
    TKyRibbonModel model;
    UpdateRibbonState(model, 0, s);
    for (const char* name : {"SCOPF", "mnuQVCurves", "TransferAnalysis1", "IslandRecords1"})
      EXPECT_EQ(model.Item(name)->Enabled, row.enabled) << name << " mode " << row.mode << " case " << row.caseOpen;
  }
}

// The quick-access bar may take the buttons and check buttons the edition offers: not what
// the set-up hides, not combos or lists; an item shown only while customising shows then and
// may be taken. A stored list keeps what it may take, each once, in its order.
TEST_F(RibbonRulesTest, TheQuickAccessBarTakesTheButtonsTheEditionOffers) {
  TKyRibbonModel model;
  // The set-up hides what the edition does not offer, so it has to run before the candidates are
  // asked for; they are judged by the visibility it leaves behind.
  SetUpRibbon(model, CaseInEditMode(), TKyRibbonHooks{});
  const std::vector<std::string> offered = KyQuickAccessCandidates(model);
  // The lambda searches the list taken just above. That list is a copy of the names and does not
  // follow later changes to the model.
  const auto has = [&](const std::string& name) { return std::find(offered.begin(), offered.end(), name) != offered.end(); };
  EXPECT_TRUE(has("SingleSolution1"));
  EXPECT_TRUE(has("OpenSImulationCase1"));
  // Hidden by the set-up, or standing only in a submenu it hides.
  for (const char* withheld : {"NewCase1", "SaveCase1", "ContingencyAnalysis", "ShortCircuitAnalysis1", "StartRecording1"})
    EXPECT_FALSE(has(withheld)) << withheld;
  EXPECT_FALSE(has("dxBarComboLegacyMenuVisible"));  // a combo
  EXPECT_FALSE(has("dxBarListItemMDIChildren"));     // a list
  for (const std::string& name : offered) {
    const TKyCommandData* command = model.Data().FindCommand(name);
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->Kind == TKyCommandKind::Button || command->Kind == TKyCommandKind::Check) << name;
    // A visibility of 1 is enough for a candidate, since an item shown only while customising may
    // be taken too. Only 0 rules an item out.
    EXPECT_GE(model.Item(name)->Visible, 1) << name;
  }
  // With visibility 1 the item is out of sight until customising starts and again once it ends.
  // The hidden NewCase1 does not appear even then.
  model.SetVisible("Refresh1", 1);
  EXPECT_FALSE(model.Shown("Refresh1"));
  model.SetCustomizing(true);
  EXPECT_TRUE(model.Shown("Refresh1"));
  EXPECT_FALSE(model.Shown("NewCase1"));
  model.SetCustomizing(false);
  EXPECT_FALSE(model.Shown("Refresh1"));
  // The candidate list dates from before the visibility was lowered, so this line says that
  // Refresh1 was on offer right after the set-up.
  EXPECT_TRUE(has("Refresh1"));
  // Traced through the list: Refresh1 is kept, the unknown name and the hidden NewCase1 are
  // dropped, singlesolution1 is kept and comes back in the table's spelling, and the second
  // Refresh1 is dropped as a repeat.
  EXPECT_EQ(KyQuickAccessKept(model, {"Refresh1", "NoSuchCommand", "NewCase1", "singlesolution1", "Refresh1"}),
            (std::vector<std::string>{"Refresh1", "SingleSolution1"}));
}

// ---------------------------------------------------------------------------------------
// The status bar

int NoTextWidth(std::u16string_view) { return 0; }

TEST(StatusBarTest, PanelsTakeTheSharesOfTheTextsTheyShow) {
  TKyStatusTexts all;
  for (std::u16string& text : all.Text) text = u"x";
  // The measuring function returns 0 for each text, so no text can widen a panel and the plain
  // shares of the 1000 pixels are left to compare.
  const std::vector<TKyStatusPanel> panels = LayoutStatusPanels(all, 1000, NoTextWidth);
  std::vector<int> widths;
  for (const TKyStatusPanel& panel : panels) widths.push_back(panel.Width);
  // With 1000 pixels the shares read off directly as 10, 13, 13, 3, 13, 14 and 20 per cent. The
  // last panel has -1 instead of a width and takes what is left.
  EXPECT_EQ(widths, (std::vector<int>{100, 130, 130, 30, 130, 140, 200, -1}));

  // Texts 0 and 4 alone: text 5 becomes a blank, three panels, the empty shares carried.
  TKyStatusTexts two;
  two.Text[0] = u"Run Mode";
  two.Text[4] = u"Viewing";
  // The layout writes to the texts it is given: it puts the blank into text 5. The second layout
  // below therefore starts with that blank already in place.
  const std::vector<TKyStatusPanel> three = LayoutStatusPanels(two, 1000, NoTextWidth);
  // The size must be right before the panels are indexed, so a mismatch ends the test here.
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(two.Text[5], u" ");
  // The shares of the empty texts 1 to 3 go to the shown panel before them: 100 + 130 + 130 + 30 =
  // 390. Text 4 keeps its own 130.
  EXPECT_EQ(three[0].Width, 390);
  EXPECT_EQ(three[1].Width, 130);
  EXPECT_EQ(three[2].Width, -1);
  // A text wider than its share widens its panel to the text and one pixel.
  const std::vector<TKyStatusPanel> wide = LayoutStatusPanels(two, 1000, [](std::u16string_view text) {
    return text == u"Run Mode" ? 500 : 0;
  });
  // The text needs 500 pixels and the carried share is only 390, so the panel becomes 500 + 1 =
  // 501 wide.
  EXPECT_EQ(wide[0].Width, 501);
}

TEST(StatusBarTest, ModeCaseAndViewTextsWithTheirColours) {
  test::TProgramCaptions captions;
  struct Row {
    const char* what;
    bool dc;
    int view;
    int coloured;        // the text that is coloured
    std::int32_t color;  // its colour
  };
  // Each row triggers one coloured text: the DC approximation colours text 3 red, while a view
  // mode of 1 or 2 colours text 4 purple or yellow.
  const Row rows[] = {{"a DC case", true, 0, 3, KyColorRed},
                      {"the base case shown", false, 1, 4, KyColorPurple},
                      {"the difference shown", false, 2, 4, KyColorYellow}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TKyStatusState state;
    // Mode 1 is Run mode, as the caption expected in text 0 shows.
    state.Mode = 1;
    state.HasCase = true;
    state.UseDCApprox = row.dc;
    state.ViewMode = row.view;
    state.ViewModeCaption = u"x";
    TKyStatusTexts texts;
    UpdateStatusTexts(state, texts);
    EXPECT_EQ(texts.Text[0], GetBmcText("MainForm", "KYS_Cap_RunMode"));
    EXPECT_EQ(texts.Color[static_cast<std::size_t>(row.coloured)], row.color);
    for (const TKyStatusPanel& panel : LayoutStatusPanels(texts, 1000, NoTextWidth)) {
      // The colour picks out the panel. Bold and raised must go with it on that panel and be off
      // on the others, so the look of a panel follows from its colour alone.
      const bool coloured = panel.Color == row.color;
      EXPECT_EQ(panel.Bold, coloured);
      EXPECT_EQ(panel.Raised, coloured);
    }
  }
  // Real-Time mode changes no text; Edit mode shows the pointer position.
  TKyStatusTexts texts;
  // A mark in a text that the update must not touch. Text 0 is left empty for the same reason: if
  // Real-Time mode wrote its caption there, the check on it would fail.
  texts.Text[1] = u"kept";
  TKyStatusState state;
  state.Mode = 2;
  UpdateStatusTexts(state, texts);
  EXPECT_EQ(texts.Text[1], u"kept");
  EXPECT_TRUE(texts.Text[0].empty());
  // The same texts are used again, so Edit mode has to clear the mark that Real-Time mode kept.
  state.Mode = 0;
  state.HasOneline = true;
  state.PointerX = 12.345;
  state.PointerY = -3;
  UpdateStatusTexts(state, texts);
  // Both coordinates are given with two decimals, so -3 reads -3.00 and 12.345 reads 12.35.
  EXPECT_EQ(texts.Text[2], u"X = 12.35 Y = -3.00");
  EXPECT_TRUE(texts.Text[1].empty());
}

TEST(StatusBarTest, TimeStepTextsAndHints) {
  test::TProgramCaptions captions;
  TKyStatusTexts texts;
  // Marks in the texts 5 to 7 let the test see whether an update kept a text, replaced it or
  // cleared it.
  texts.Text[5] = u"s";
  texts.Text[6] = u"n";
  texts.Text[7] = u"e";
  TKyStatusState state;
  state.HasCase = true;
  state.ClockStyle = 2;
  UpdateTimeStepTexts(state, texts);  // no time points: kept
  EXPECT_EQ(texts.Text[6], u"n");
  // Time points and clock style 2 together put the present time into text 6, after its caption.
  // Style 1 then empties that text although the time is still set.
  state.HasTimePoints = true;
  state.PresentTime = u"Mon 08:00:00";
  UpdateTimeStepTexts(state, texts);
  EXPECT_EQ(texts.Text[6], GetBmcText("MainForm", "KYS_Cap_Now") + u"Mon 08:00:00");
  state.ClockStyle = 1;
  UpdateTimeStepTexts(state, texts);
  EXPECT_TRUE(texts.Text[6].empty());

  struct Row {
    const char16_t* hint;
    const char16_t* text;
    // Empty when the hint names no time-out, which is not the same as a time-out of 0.
    std::optional<int> timeout;
  };
  // The number after "###" is the time-out in milliseconds. In the second row the tail is no
  // number: it is still cut from the text but sets no time-out.
  const Row rows[] = {{u"Open|Opens a case###8000", u"Open|Opens a case", 8000},
                      {u"Open###soon", u"Open", std::nullopt},
                      {u"Open", u"Open", std::nullopt}};
  for (const Row& row : rows) {
    const TKyHintText hint = SplitHintTimeout(row.hint);
    EXPECT_EQ(hint.Text, row.text);
    EXPECT_EQ(hint.HideTimeout, row.timeout);
  }
  // The hint's own time-out only lengthens the present one.
  const TKyHintText eight = SplitHintTimeout(u"Open###8000");
  // The longer of the two wins: 8000 over 2500, but 10000 over 8000. Without a readable time-out
  // in the hint the present value stays.
  EXPECT_EQ(HintHideTimeout(eight, 2500), 8000);
  EXPECT_EQ(HintHideTimeout(eight, 10000), 10000);
  EXPECT_EQ(HintHideTimeout(SplitHintTimeout(u"Open###soon"), 2500), 2500);
  TKyStatusTexts shown;
  shown.Text[3] = u"AC";
  // The part after the bar is the long hint, which goes to text 0 with its line break taken out.
  // The other texts are emptied so that the hint has the bar to itself.
  EXPECT_TRUE(ShowHintInStatus(u"Open|Opens a\r\n case", shown));
  EXPECT_EQ(shown.Text[0], u"Opens a case");
  EXPECT_TRUE(shown.Text[3].empty());
  // A hint of nothing but blanks and line breaks counts as no hint, and the return value tells the
  // caller so.
  EXPECT_FALSE(ShowHintInStatus(u"  \r\n ", shown));
}

// ---------------------------------------------------------------------------------------
// Options in the settings store

class OptionStoreTest : public ::testing::Test {
 protected:
  // The start-up comes first, since the option rows read what it sets up. The sink then catches
  // message boxes so that a test can count them, and the value of each row is kept in table order
  // for TearDown.
  void SetUp() override {
    RunProgramStartup();
    previous_ = SetKyMessageSink(&sink_);
    for (const TKyOptionRow& row : ProgramOptionRows(nullptr)) before_.push_back(row.Get());
  }
  // The options are the process's own: the next test finds them as this one did.
  void TearDown() override {
    std::vector<TKyOptionRow> rows = ProgramOptionRows(nullptr);
    // Rows and kept values are paired by position, which works because both come from the same
    // table. The double bound keeps the loop inside both lists, and only values that really
    // changed are set again.
    for (std::size_t i = 0; i < rows.size() && i < before_.size(); ++i)
      if (!rows[i].ReadOnly && rows[i].Get() != before_[i]) rows[i].Set(before_[i]);
    // The sink is a member of the fixture and goes away with it, so the earlier sink must be back
    // in place before then.
    SetKyMessageSink(previous_);
    ResetProgramSettings();
  }
  // Puts the program's root key before a subkey, so the tests name places in the store as the
  // option rows do.
  static std::string Key(const std::string& subKey) { return TKyRegistry::JoinKey(KyRegistryRootKey, subKey); }
  // Another value of the row's type (integers kept inside the row's width and small).
  static TKyOptionValue Other(const TKyOptionRow& row, const TKyOptionValue& value) {
    // The result must differ from the value passed in, or a value that was never stored could pass
    // for one that came back. The changes are also small enough to go through the store unharmed:
    // 0.25 is exact in binary, and integers become 1 or 2.
    switch (row.Type) {
      case TKyOptionType::Integer: {
        const std::int32_t v = std::get<std::int32_t>(value);
        return TKyOptionValue(v == 1 ? 2 : 1);
      }
      case TKyOptionType::Bool:
        return TKyOptionValue(!std::get<bool>(value));
      case TKyOptionType::String: {
        // Folder options take existing folders only.
        const std::string& v = std::get<std::string>(value);
        // An empty text or a folder becomes "/", and "/" itself becomes "/usr". Both exist on the
        // platform, so a setter that takes only existing folders accepts them.
        if (v.empty() || fs::is_directory(v)) return TKyOptionValue(std::string(v == "/" ? "/usr" : "/"));
        return TKyOptionValue(v + "x");
      }
      case TKyOptionType::Float:
        return TKyOptionValue(std::get<double>(value) + 0.25);
    }
    return value;
  }
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previous_ = nullptr;
  std::vector<TKyOptionValue> before_;
};

TEST_F(OptionStoreTest, SavedOptionsComeBackWithTheirTypesAndOPFValuesAreNeverWritten) {
  std::vector<TKyOptionRow> rows = ProgramOptionRows(nullptr);
  // A floor on the number of rows: with an empty table the loops below would check nothing and the
  // test would still pass.
  ASSERT_GT(rows.size(), 100u);
  for (TKyOptionRow& row : rows)
    if (!row.ReadOnly) row.Set(Other(row, row.Get()));
  // The expected values are read back after the setting rather than taken from Other, so a setter
  // that adjusts its value does not make the comparison fail.
  std::vector<TKyOptionValue> expected;
  for (const TKyOptionRow& row : rows) expected.push_back(row.Get());
  TKyRegistry store;
  SaveProgramOptions(store, nullptr);
  bool anyOPF = false;
  for (const TKyOptionRow& row : rows) {
    if (row.SubKey == "OPF") {
      anyOPF = true;
      EXPECT_TRUE(row.ReadOnly) << row.Name;
      // The data type None means that the store has no such value at all, which is stricter than
      // finding a default there.
      EXPECT_EQ(store.GetDataType(Key(row.SubKey), row.WriteName), TKyRegDataType::None) << row.Name;
      continue;
    }
    if (row.ReadOnly) continue;
    // Indexed by the row's type, so the order here must be that of TKyOptionType: Integer, Bool,
    // String, Float. A new option type needs its entry at the same position.
    const TKyRegDataType types[] = {TKyRegDataType::Integer, TKyRegDataType::Boolean, TKyRegDataType::String,
                                    TKyRegDataType::Real};
    EXPECT_EQ(store.GetDataType(Key(row.SubKey), row.WriteName), types[static_cast<int>(row.Type)])
        << row.SubKey << "\\" << row.WriteName;
  }
  // Shows that the loop met at least one OPF row; otherwise the rule that they are not written
  // would have gone unchecked.
  EXPECT_TRUE(anyOPF);
  // Move every value away, then read the store back.
  for (TKyOptionRow& row : rows)
    if (!row.ReadOnly) row.Set(Other(row, row.Get()));
  // The values were moved a second time just above, for example an integer from 1 to 2, so a row
  // can match its expected value again only if this load brought it back.
  const TKyOptionLoadResult result = LoadProgramOptions(store, nullptr, nullptr);
  EXPECT_FALSE(result.FromMachineStore);
  EXPECT_TRUE(result.WrongTypes.empty());
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].ReadOnly) {
      EXPECT_EQ(rows[i].Get(), expected[i]) << rows[i].SubKey << "\\" << rows[i].Name;
    }
  EXPECT_TRUE(sink_.boxes.empty());
}

TEST_F(OptionStoreTest, LoadingEdgeCases) {
  struct Row {
    const char* what;
    // Fills the store before the load. The check beside it runs after the load and looks at the
    // process-wide options.
    std::function<void(TKyRegistry&)> write;
    std::function<void()> check;
  };
  std::string message;
  // Each row is one load from a store of its own. For the cross-compound text "1_2&3_4&1_2&@5_6&"
  // the pairs end in "&" and the list ends at "@": the repeated 1_2 is dropped, 5_6 is not
  // reached, and the list is written back as "1_2&3_4&@". A tolerance at or below 0 is replaced by
  // 0.01, and an MVA base of 0 by 100.
  const Row rows[] = {
      {"an empty store gives the floors of tolerance and MVA base", [](TKyRegistry&) {},
       [] {
         EXPECT_GT(TTesSolutionOptions::getConvergenceTol(0), 0);
         EXPECT_GT(TTesSolutionOptions::getSBase(), 0);
       }},
      {"a tolerance of 0 becomes 0.01",
       [](TKyRegistry& r) { r.WriteReal(Key("Solution"), "ConvergenceTolerance", 0.0); },
       [] { EXPECT_DOUBLE_EQ(static_cast<double>(TTesSolutionOptions::getConvergenceTol(0)), 0.01); }},
      {"a negative tolerance becomes 0.01",
       [](TKyRegistry& r) { r.WriteReal(Key("Solution"), "ConvergenceTolerance", -3.0); },
       [] { EXPECT_DOUBLE_EQ(static_cast<double>(TTesSolutionOptions::getConvergenceTol(0)), 0.01); }},
      {"an MVA base of 0 becomes 100", [](TKyRegistry& r) { r.WriteReal(Key("Solution"), "SBase", 0.0); },
       [] { EXPECT_DOUBLE_EQ(static_cast<double>(TTesSolutionOptions::getSBase()), 100.0); }},
      {"an integer reads as a boolean", [](TKyRegistry& r) { r.WriteInteger(Key("Display"), "FreeFloatingWindows", 5); },
       [] { EXPECT_TRUE(KyProgramSettings().FreeFloatingWindows); }},
      {"a name read in any case",
       [](TKyRegistry& r) { r.WriteBool(Key("Display"), "freefloatingwindows", true); },
       [] { EXPECT_TRUE(KyProgramSettings().FreeFloatingWindows); }},
      {"a stored .hlp help file is looked for as .CHM",
       [](TKyRegistry& r) { r.WriteString(Key("Environment"), "Helpfile", "/opt/help/KORVANTO.hlp"); },
       [] { EXPECT_EQ(KyProgramSettings().HelpFile, "/opt/help/KORVANTO.CHM"); }},
      {"two cross-compound pairs, one listed twice and a pair after the terminator",
       [](TKyRegistry& r) { r.WriteString(Key("Environment"), "CROSS_COMPOUND_IDS", "1_2&3_4&1_2&@5_6&"); },
       [] { EXPECT_EQ(CrossCompoundIDs().StoredText(), "1_2&3_4&@"); }},
      {"the terminator alone gives no pairs",
       [](TKyRegistry& r) { r.WriteString(Key("Environment"), "CROSS_COMPOUND_IDS", "@"); },
       [] { EXPECT_EQ(CrossCompoundIDs().Count(), 0); }},
      {"the stored region selection is the diagrams' one",
       [](TKyRegistry& r) {
         r.WriteInteger(Key("Environment"), "SELECTREGIONMODE", 2);
         r.WriteBool(Key("Environment"), "SELECTINSIDEWINDOW", false);
       },
       [] {
         // Two separate stored values end up in one selection record, the one the diagrams use.
         // The row after this shows that a stored shape outside the known ones becomes 0.
         EXPECT_EQ(KyRegionSelection().Shape, 2);
         EXPECT_FALSE(KyRegionSelection().SelectInside);
       }},
      {"a region shape the diagrams do not have is the rectangle",
       [](TKyRegistry& r) { r.WriteInteger(Key("Environment"), "SELECTREGIONMODE", 7); },
       [] { EXPECT_EQ(KyRegionSelection().Shape, 0); }},
      {"the stored table attributes are those grids save HTML tables with",
       [](TKyRegistry& r) {
         r.WriteInteger(Key("Web Publishing"), "WEB_TABLECELLPADDING", 4);
         r.WriteBool(Key("Web Publishing"), "WEB_TABLEWIDTHPERCENT", true);
       },
       [] {
         EXPECT_EQ(KyHtmlTableFormat().CellPadding, 4);
         EXPECT_TRUE(KyHtmlTableFormat().WidthPercent);
       }},
      {"font style words in any case and order",
       [](TKyRegistry& r) { r.WriteString(Key("Environment"), "CINFOFontDefaultStyle", "underline Bold"); },
       [] { EXPECT_EQ(TKyCaseInfoOptions::getFontStyles(), KyFontBold | KyFontUnderline); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row starts from the initial settings. Otherwise FreeFloatingWindows, set by one row,
    // would still be on in the next row that expects it.
    ResetProgramSettings();
    // A list that is not empty before the load: the row with the terminator alone then shows that
    // the load cleared it, not that it was empty anyway.
    CrossCompoundIDs().ReadStoredText("H_L&@");
    TKyRegistry store;
    // The root key is made even for the row that writes nothing, so that row reads a store which
    // exists but holds no values.
    store.CreateKey(KyRegistryRootKey);
    row.write(store);
    LoadProgramOptions(store, nullptr, nullptr);
    row.check();
  }
  // The region selection and the HTML table format are shared by the whole process, so both go
  // back to their defaults for the tests that follow.
  KyRegionSelection() = {};
  KyHtmlTableFormat() = {};
}

// The cross-compound ID form saves its list on its own; the options read at the next start
// must not bring back the list they saved before.
TEST_F(OptionStoreTest, TheIDFormsSavedPairsAreWhatTheNextStartReads) {
  TKyRegistry store;
  CrossCompoundIDs().ReadStoredText("H_L&@");
  TKyCaseInfoOptions::setFontStyles(KyFontBold | KyFontStrikeOut);
  SaveProgramOptions(store, nullptr);
  // The styles are written in capitals with a blank after each word, the last one included.
  // Reading is more lenient, as the font style row of the test above shows.
  EXPECT_EQ(store.ReadString(Key("Environment"), "CINFOFontDefaultStyle", ""), "BOLD STRIKEOUT ");
  CrossCompoundIDs().ReadStoredText("A_B&C_D&@");
  ASSERT_TRUE(CrossCompoundIDs().SaveToSettings(store));
  // Emptying the list first means that the pairs found at the end can only come from the store.
  CrossCompoundIDs().Clear();
  CrossCompoundIDs().LoadFromSettings(store);
  // The order is that of a start: the form's list is loaded first and the options after it. The
  // options were saved while the list was still H_L, so a copy of their own would bring that pair
  // back here.
  LoadProgramOptions(store, nullptr, nullptr);
  EXPECT_EQ(CrossCompoundIDs().StoredText(), "A_B&C_D&@");
  CrossCompoundIDs().Clear();
}

TEST_F(OptionStoreTest, AWrongTypeIsReportedAndSkippedAndLoadingGoesOn) {
  TKyRegistry store;
  // A text stands where a yes/no option is expected. The path written next is valid and must still
  // be read, which shows that one bad value does not end the load.
  store.WriteString(Key("Display"), "FreeFloatingWindows", "yes");
  store.WriteString(Key("Display"), "OnelineBrowsingPath", "a|b");
  const TKyOptionLoadResult result = LoadProgramOptions(store, nullptr, nullptr);
  EXPECT_EQ(result.WrongTypes, std::vector<std::string>{"FreeFloatingWindows"});
  // The wrong type is reported in one box, and the count has to be right before that box is looked
  // at.
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(sink_.boxes[0].Text, u"Invalid data type for 'FreeFloatingWindows'");
  // The stored path is the diagrams' browsing path (it stayed in a copy they never read), and
  // the path they have is what is saved.
  EXPECT_EQ(OnelineBrowsingPath(), (std::vector<std::string>{"a", "b"}));
  SetOnelineBrowsingPath({"/data/north", "/data/south"});
  SaveProgramOptions(store, nullptr);
  EXPECT_EQ(store.ReadString(Key("Display"), "OnelineBrowsingPath", ""), "/data/north|/data/south");
  SetOnelineBrowsingPath({});
}

TEST_F(OptionStoreTest, AnEmptyUserStoreFallsBackToTheMachineStore) {
  const fs::path folder = test::UniqueTempPath("machinestore");
  fs::create_directories(folder);
  const char* old = std::getenv("XDG_CONFIG_DIRS");
  // The text is copied at once because setenv may change the memory that getenv points to.
  // Afterwards the old pointer is used only to tell whether the variable was set.
  const std::string kept = old ? old : "";
  // The list is separated by colons. The first entry is no absolute path and has to be passed
  // over; the second ends in a slash, which must not turn up doubled in the file path.
  setenv("XDG_CONFIG_DIRS", ("relative:" + folder.string() + "/:/etc/xdg").c_str(), 1);
  EXPECT_EQ(TKyRegistry::SystemFilePath(), (folder / "Korvanto" / "Korvanto.conf").string());
  {
    fs::create_directories(folder / "Korvanto");
    // The machine store is written and saved in a block of its own. The object made after it loads
    // the file again, so the fallback reads what is really on disk.
    TKyRegistry machine(TKyRegistry::SystemFilePath());
    machine.WriteBool(Key("Display"), "FreeFloatingWindows", true);
    ASSERT_TRUE(machine.Save().empty());
  }
  TKyRegistry machine(TKyRegistry::SystemFilePath());
  ASSERT_TRUE(machine.Load().Ok);
  TKyRegistry user;
  // The user's store is empty and has no root key, so the values come from the machine store and
  // the result says so.
  const TKyOptionLoadResult result = LoadProgramOptions(user, &machine, nullptr);
  EXPECT_TRUE(result.FromMachineStore);
  EXPECT_TRUE(KyProgramSettings().FreeFloatingWindows);
  // Writing goes to the user's store, which is read from then on.
  SaveProgramOptions(user, nullptr);
  EXPECT_TRUE(user.KeyExists(KyRegistryRootKey));
  // Saving has made the root key in the user's store, and from then on the same call with the same
  // machine store no longer falls back.
  EXPECT_FALSE(LoadProgramOptions(user, &machine, nullptr).FromMachineStore);
  // A variable that was not set before is removed rather than set to an empty text, since the two
  // are different states of the environment.
  if (old) setenv("XDG_CONFIG_DIRS", kept.c_str(), 1);
  else unsetenv("XDG_CONFIG_DIRS");
  std::error_code ec;
  fs::remove_all(folder, ec);
}

TEST(OptionTextsTest, TheLineReactanceTable) {
  std::array<TKyLineKVReactance, 12> table{};
  // A value in the third row before the parse: the text names only two rows, so this one must come
  // through unchanged.
  table[2] = {69.0f, 0.9f};
  // Each entry is voltage, underscore, reactance, ended by "&", and the list ends at "@". The
  // voltage "x" is no number and becomes -1, while the reactance 0.5 of the same entry is still
  // taken.
  ParseLineKVReactance("345_0.3&x_0.5&@", table);
  EXPECT_FLOAT_EQ(table[0].KV, 345.0f);
  EXPECT_FLOAT_EQ(table[0].Reactance, 0.3f);
  EXPECT_FLOAT_EQ(table[1].KV, -1.0f);
  EXPECT_FLOAT_EQ(table[1].Reactance, 0.5f);
  EXPECT_FLOAT_EQ(table[2].KV, 69.0f);  // not named: kept
  std::array<TKyLineKVReactance, 12> back{};
  // Writing the table and reading it into a fresh one must give the same first row, so the two
  // functions have to keep to one format.
  ParseLineKVReactance(LineKVReactanceText(table), back);
  EXPECT_FLOAT_EQ(back[0].KV, 345.0f);
  EXPECT_FLOAT_EQ(back[0].Reactance, 0.3f);
}

// ---------------------------------------------------------------------------------------
// Window lists and floating windows

TEST(WindowListsTest, TheOpenWindowsListAndFindingByCaption) {
  std::vector<TKyWindowInfo> windows(7);
  // Set against the listed Alpha row, the Main, Hidden, Log and Owned rows each differ in a single
  // flag. Each of them therefore proves one reason for leaving a window out by itself.
  windows[0] = {u"Main", true, false, true, true, true, false};
  windows[1] = {u"zeta diagram", false, true, false, false, false, false};  // diagrams always
  windows[2] = {u"Hidden", false, false, true, false, true, false};
  windows[3] = {u"Log", false, false, true, true, true, true};
  windows[4] = {u"Alpha", false, false, true, true, true, false};
  windows[5] = {u"Owned", false, false, true, true, false, false};  // another window's dialog
  windows[6] = {u"Alpha", false, false, true, true, true, false};
  // The list is sorted by caption, not in screen order, and keeps both windows called Alpha. The
  // diagram is listed although its other flags are off.
  EXPECT_EQ(OpenWindowCaptions(windows), (std::vector<std::u16string>{u"Alpha", u"Alpha", u"zeta diagram"}));
  // With two windows of the same caption the first one is found, index 4 and not 6. The comparison
  // is exact, so a lower-case "alpha" finds nothing.
  EXPECT_EQ(FindWindowByCaption(windows, u"Alpha"), 4u);
  EXPECT_EQ(FindWindowByCaption(windows, u"alpha"), std::nullopt);
  // The open-onelines list keeps the diagrams' screen order; Swap Onelines takes the one
  // furthest behind, and nothing without a diagram.
  windows.push_back({u"north diagram", false, true, false, true, true, false});
  windows.push_back({u"Grid", false, false, true, true, true, false});
  EXPECT_EQ(OpenOnelineCaptions(windows), (std::vector<std::u16string>{u"zeta diagram", u"north diagram"}));
  EXPECT_EQ(SwapOnelinesTarget(windows), 7u);
  // With the rear diagram gone, the one at index 1 is the furthest behind. Once that is erased
  // too, only other windows are left and there is no target.
  windows.erase(windows.begin() + 7);
  EXPECT_EQ(SwapOnelinesTarget(windows), 1u);
  windows.erase(windows.begin() + 1);
  EXPECT_EQ(SwapOnelinesTarget(windows), std::nullopt);
  EXPECT_TRUE(OpenOnelineCaptions(windows).empty());
}

TEST(WindowListsTest, RecentCasesAndTheTickCounter) {
  TKyCaseHistory history;
  history.Add("/a.kyb", 0);
  history.Add("/b.raw", 2);
  const std::vector<std::string> full = RecentCaseNames(history, false);
  const std::vector<std::string> truncated = RecentCaseNames(history, true);
  ASSERT_EQ(full.size(), 2u);
  EXPECT_EQ(full.front(), history.Entries().front().FileName);
  // The shortened list ends with the name that the full list starts with. These two paths are
  // short enough to read the same in both.
  EXPECT_EQ(truncated.back(), full.front());
  // A 32-bit tick counter that wraps between stamp and now.
  EXPECT_EQ(TickElapsed(5u, 0xFFFFFFF0u), 21u);
  EXPECT_EQ(TickElapsed(2500u, 500u), 2000u);
  // A full-screen diagram behind another window comes to front after 2 s when delayed.
  const std::vector<TKyZOrderWindow> zOrder = {{false, false, 0}, {true, false, 0}};
  // The full-screen diagram is at index 1, behind another window. With no stamp yet, the first
  // pass only records the present tick, and the caller hands that stamp to the passes that follow.
  const TKyFullScreenPass first = KeepFullScreenDiagramsOnTop(zOrder, true, 0, 0xFFFFFF00u);
  EXPECT_TRUE(first.BringToFront.empty());
  EXPECT_EQ(first.Stamp, 0xFFFFFF00u);
  // The stamp lies 256 ticks before the wrap, so at tick 1000 only 1256 ms have passed, less than
  // the 2000 needed. At 1800 it is 2056 ms and the diagram comes up.
  EXPECT_TRUE(KeepFullScreenDiagramsOnTop(zOrder, true, first.Stamp, 1000u).BringToFront.empty());
  EXPECT_EQ(KeepFullScreenDiagramsOnTop(zOrder, true, first.Stamp, 1800u).BringToFront, std::vector<std::size_t>{1});
}

class RecentCaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    // The open case belongs to the whole process, so it is cleared before and after each test;
    // otherwise a case left by another test could pass for the one opened here.
    test::ResetScriptCaseState();
    folder_ = test::UniqueTempPath("recentcase");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    test::ResetScriptCaseState();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  test::TProgramCaptions captions_;
  fs::path folder_;
};

TEST_F(RecentCaseTest, ARecentCaseOpensWithItsFileTypeAndAMissingOneIsNamed) {
  TKyProgram program;
  program.Session().SetInteractive(false);
  fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "ieee14.aux", folder_ / "ieee14.aux");
  // This file is never made. The case added after it stands first in the history, which is why
  // index 0 is the one opened below; 17 is the file type stored with it.
  program.Session().History().Add((folder_ / "gone.kyb").string(), 0);
  program.Session().History().Add((folder_ / "ieee14.aux").string(), 17);
  std::u16string message;
  std::string error;
  ASSERT_TRUE(OpenRecentCase(program.Session(), 0, message, error)) << error;
  EXPECT_TRUE(message.empty());
  EXPECT_NE(GetPowerSystem(), nullptr);
  // Opening a case may reorder the history, so the position of the missing file is looked up
  // again. With two entries it is either 0 or 1.
  const std::size_t gone = program.Session().History().Entries()[0].FileName.ends_with("gone.kyb") ? 0 : 1;
  const std::size_t before = program.Session().History().Entries().size();
  EXPECT_FALSE(OpenRecentCase(program.Session(), gone, message, error));
  EXPECT_NE(message.find(u"gone.kyb"), std::u16string::npos);
  // A failed opening leaves the history as it was: the missing file is named in the message but
  // not removed from the list.
  EXPECT_EQ(program.Session().History().Entries().size(), before);
}

TEST(FloatingWindowsTest, DialogsMoveBelowTheStripAndComeBackInside) {
  TKyMainWindowGeometry main;
  // The values are left, top, width and height, so the bottom edge of the main window is at 50 +
  // 900 = 950.
  main.Window = {100, 50, 1200, 900};
  main.ClientWidth = 1180;
  main.ClientHeight = 700;
  main.ClientLeft = 110;
  main.ClientTop = 200;
  // Entering: a maximised dialog becomes normal below the strip with the old client size.
  TKyDialogGeometry maximised;
  maximised.Maximized = true;
  maximised.InMainBefore = true;
  // The 640 passed in is the client height from before the switch. A maximised dialog gets that
  // height and the full client width, and starts at the client area's left edge, at or below 950.
  const TKyRect entered = FloatingSwitchBounds(main, 640, maximised, true);
  EXPECT_EQ(entered.Width, 1180);
  EXPECT_EQ(entered.Height, 640);
  EXPECT_GE(entered.Top, main.Window.Bottom());
  EXPECT_EQ(entered.Left, 110);
  // Leaving: each dialog keeps at least a quarter inside the client area, none negative.
  struct Row {
    const char* what;
    TKyRect screen;
  };
  const Row rows[] = {{"far right and low", {3000, 2500, 400, 200}},
                      {"left of and above the client area", {0, 0, 300, 300}},
                      {"inside", {400, 400, 200, 100}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TKyDialogGeometry dialog;
    dialog.Bounds = row.screen;
    dialog.InMainAfter = true;
    // The bounds go in as screen coordinates and come back relative to the client area, which
    // starts at 110, 200. For the first row Left may be at most 1180 - 400 / 4 = 1080 and Top at
    // most 700 - 200 / 4 = 650. The second row would come out negative and is held at 0 or more.
    const TKyRect back = FloatingSwitchBounds(main, 640, dialog, false);
    EXPECT_GE(back.Left, 0);
    EXPECT_GE(back.Top, 0);
    EXPECT_LE(back.Left, main.ClientWidth - back.Width / 4);
    EXPECT_LE(back.Top, main.ClientHeight - back.Height / 4);
    EXPECT_EQ(back.Width, row.screen.Width);
  }
  // Maximising in floating mode fills the work area below the strip on the main window's monitor.
  TKyMaximisedBoundsInput input;
  input.Floating = true;
  input.WorkArea = {0, 0, 1920, 1040};
  input.MainWindow = {0, 0, 1920, 160};
  // The strip ends at 160 and the work area at 1040, which leaves 1040 - 160 = 880 for the height.
  EXPECT_EQ(MaximisedDialogBounds(input), (TKyRect{0, 160, 1920, 880}));
}

// Study Mode's two windows fill the room without covering each other: side by side where the
// run's window and two least windows fit across, else stacked with the run's window at its
// least height, or at half of a room too low for it (its controls scroll); the oneline above
// is as wide as its drawing, within the room and never below the least width.
TEST(RunWindowsLayoutTest, TheOnelineAndTheRunsWindowShareTheRoom) {
  struct Row {
    const char* what;
    int Width, Height;
    bool Stacked;
    // Compared only for the stacked rows. Beside the oneline, the run's window is checked against
    // its formula instead.
    int RunWidth, RunHeight;
  };
  const Row rows[] = {{"1920x1080", 1916, 920, false, 1045, 920},
                      {"1280x800", 1276, 640, true, 1276, 291},
                      {"960x540", 956, 380, true, 956, 190},
                      {"just wide enough beside", 1045 + 2 * KyLeastWindowWidth, 600, false, 1045, 600}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The last two numbers are the least width and height of the run's window. Stacked, it gets
    // 291 or half the room, whichever is less: half of 640 is 320, so 291 stays, while half of 380
    // is only 190.
    const TKyRunWindowsLayout layout = LayOutRunWindows(row.Width, row.Height, 1045, 291);
    EXPECT_EQ(layout.Stacked, row.Stacked);
    if (!row.Stacked) {
      EXPECT_EQ(layout.Run.Width, std::max(1045, row.Width * 2 / 5));
    } else {
      EXPECT_EQ(layout.Run.Width, row.RunWidth);
      EXPECT_EQ(layout.Run.Height, row.RunHeight);
    }
    // Together they fill the room, neither over the other.
    const TKyRect& a = layout.Oneline;
    const TKyRect& b = layout.Run;
    EXPECT_TRUE(a.Right() <= b.Left || a.Bottom() <= b.Top);
    // The two areas add up to the room and the rectangles do not overlap, so no gap is left
    // between them.
    EXPECT_EQ(a.Width * a.Height + b.Width * b.Height, row.Width * row.Height);
  }
  // With the run's controls in one column (380 x 589 here) beside a wide drawing: beside the
  // oneline where that draws the drawing larger than above the run's window (every training
  // screen that cannot hold the rows beside), above it in a room too narrow or too high.
  const struct {
    const char* what;
    int Width, Height;
    double Aspect;
    bool Column;
  } columns[] = {{"1280x800", 1276, 640, 1.85, true},
                 {"960x540", 956, 380, 1.85, true},
                 {"a high room", 800, 1000, 1.85, false},
                 {"too narrow beside", 380 + KyLeastWindowWidth - 1, 600, 1.85, false},
                 {"1920x1080, the rows beside", 1916, 920, 1.85, false}};
  for (const auto& row : columns) {
    SCOPED_TRACE(row.what);
    // At 1276 x 640 the oneline beside the column is 1276 - 380 = 896 wide, and a drawing of
    // aspect 1.85 fills that width. Above the run's window only 640 - 291 = 349 of height is left,
    // enough for a drawing about 646 wide, so the column wins. At 800 x 1000 it is the other way
    // round: 420 wide beside, the full 800 above.
    const TKyRunWindowsLayout layout = LayOutRunWindows(row.Width, row.Height, 1045, 291, 380, 589, row.Aspect);
    EXPECT_EQ(layout.Column, row.Column);
    if (row.Column) {
      EXPECT_FALSE(layout.Stacked);
      EXPECT_EQ(layout.Run.Width, 380);
      // The column takes the whole height of the room even where that is less than the 589 it asks
      // for, as in the 380 high room.
      EXPECT_EQ(layout.Run.Height, row.Height);
      EXPECT_EQ(layout.Oneline.Width + layout.Run.Width, row.Width);
      EXPECT_EQ(layout.Run.Left, layout.Oneline.Width);
    }
  }
  // The oneline above takes its drawing's width: the drawing and what holds it, never wider
  // than the window was, nor narrower than the least width.
  EXPECT_EQ(OnelineWidthForDrawing(1276, 480, 30, 1276), 510);
  // 1250 + 30 = 1280 is more than the 1276 there are, so the width stops at the room's.
  EXPECT_EQ(OnelineWidthForDrawing(1276, 1250, 30, 1276), 1276);
  EXPECT_EQ(OnelineWidthForDrawing(1276, 100, 30, 1276), KyLeastWindowWidth);
  // A drawing width of 0 says nothing about the space needed, so the window keeps its present
  // width instead of shrinking to the least one.
  EXPECT_EQ(OnelineWidthForDrawing(1276, 0, 30, 1276), 1276);
  // The room comes before the least width: in a room of 300 the result is 300.
  EXPECT_EQ(OnelineWidthForDrawing(300, 100, 30, 300), 300);
}

// ---------------------------------------------------------------------------------------
// Start-up registrations

class StartupRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override { RunProgramStartup(); }
};

// Module settings start with the values the program documents for them (the colours are
// checked with their formulas above).
TEST(ModuleSettingsTest, StartValues) {
  const TLogWindowSettings log;
  EXPECT_EQ(std::vector<int>({log.LogWindowLeft, log.LogWindowTop, log.LogWindowWidth, log.LogWindowHeight}),
            std::vector<int>({50, 250, 400, 300}));
  // Both kinds of chooser settings share these values. ShowFilter is left out of the loop and
  // checked only for a default-made object.
  for (const TKyChooserDisplaySettings& chooser : {TKyChooserDisplaySettings{}, WideChooserDisplaySettings()}) {
    EXPECT_TRUE(chooser.ShowSearch && chooser.ShowNumberOfObjects);
    EXPECT_FALSE(chooser.ShowAutoUpdate || chooser.ShowSaveCopy);
    EXPECT_EQ(chooser.Width, 375);
    EXPECT_EQ(chooser.Height, 425);
  }
  EXPECT_TRUE(TKyChooserDisplaySettings{}.ShowFilter);
  // These limits are shared by the whole process. They hold their start values here only as long
  // as code that changes them in the same process puts them back, as the next test does.
  EXPECT_EQ(GetGenVarLimitOscillationLimit(), 5);
  EXPECT_EQ(GetSwitchedShuntOscillationLimit(), 3);
  EXPECT_EQ(KyXFOscillationLimit, 3);
  EXPECT_EQ(KeyIdentifierChoice.load(), 0);
}

// The start-up's table gives every setting back its initial value, whatever the session made
// of it; the GPU switch is among them.
TEST(ModuleSettingsTest, TheStartupTableGivesEverySettingItsInitialValue) {
  // Settings from several modules are moved off their initial values first, so that a row which
  // restores nothing has a chance to be noticed.
  ChooserDisplaySettings().Width = 900;
  WideChooserDisplaySettings().ShowFilter = true;
  KyExplorerSettings().RecentNumber = 3;
  SetSwitchedShuntOscillationLimit(7);
  KyProgramSettings().BordersLayer = "Coast";
  DisableGpuContour();
  // The start-up table may change this option, which outlives the test, so it is kept here and set
  // back at the end.
  const bool gpuOption = TBasicObjOptions::getContourUseGPUAcceleration();
  ApplyModuleSettingsInitialValues();
  bool gpuRow = false;
  for (const TModuleSettingRow& row : ModuleSettingsStartupTable()) {
    EXPECT_EQ(row.Current(), row.Initial) << row.Module << ": " << row.Setting;
    // The row is recognised by words in its description, so rewording that text in the table makes
    // this check fail.
    gpuRow = gpuRow || row.Setting.find("graphics processor") != std::string::npos;
  }
  EXPECT_TRUE(gpuRow);
  // DisableGpuContour turned this off above, so only the table can have turned it on again.
  EXPECT_TRUE(GpuContourAvailable());
  EXPECT_EQ(ChooserDisplaySettings().Width, 375);
  EXPECT_EQ(GetSwitchedShuntOscillationLimit(), 3);
  TBasicObjOptions::setContourUseGPUAcceleration(gpuOption);
}

TEST_F(StartupRegistrationTest, EveryGridTypeHasItsLayout) {
  EXPECT_EQ(StartupGridLayoutIdCount(), KyStartupGridLayoutCount);
  // The number is written out on purpose beside the constant: adding or removing a layout has to
  // be confirmed here as well.
  EXPECT_EQ(KyStartupGridLayoutCount, 440);
  TKyStringGridCustContainer& layouts = KyGridLayouts();
  EXPECT_NE(layouts.LayoutOfGrid(KyGridMonitorArea), nullptr);
  EXPECT_NE(layouts.LayoutOfGrid(KyGridMonitorZone), nullptr);
  EXPECT_NE(KyGridMonitorZone, KyGridMonitorArea);
  // Running the registration again makes nothing new.
  const IKyGridLayout* area = layouts.LayoutOfGrid(KyGridMonitorArea);
  RegisterStartupGridLayouts();
  // The same address means that the existing layout was kept, not replaced by an equal one, so
  // pointers held by others stay valid across a second registration.
  EXPECT_EQ(layouts.LayoutOfGrid(KyGridMonitorArea), area);
}

TEST_F(StartupRegistrationTest, ExplorerNodesAreRegisteredOnceAndCountedNodesShowTheirCount) {
  for (const int id : {0, 89, 223, 243, 248}) EXPECT_EQ(FindExplorerNode(static_cast<std::uint8_t>(id)), nullptr) << id;
  // The user-defined and recent entries stand outside both lists.
  EXPECT_EQ(FindExplorerNode(247), nullptr);
  EXPECT_EQ(FindExplorerNode(249), nullptr);
  // The two entries have no place in the lookup by number just checked, so their own functions are
  // the way to reach them.
  ASSERT_NE(UserDefinedRootNode(), nullptr);
  ASSERT_NE(RecentRootNode(), nullptr);
  // One set serves both lists, so a number used in the case list and again in the display list is
  // caught too.
  std::set<int> ids;
  for (TGUINodeObjectList* list : {CaseExplorerNodes(), DisplayExplorerNodes()}) {
    std::vector<TTreeNodeDataObject*> nodes;
    list->Flatten(nodes);
    for (TTreeNodeDataObject* node : nodes)
      if (auto* gui = dynamic_cast<TGUINodeObject*>(node); gui && gui->NodeID != 0) {
        // The number is a single byte and would print as a character, hence the conversion to int
        // in the message.
        EXPECT_TRUE(ids.insert(gui->NodeID).second) << int(gui->NodeID);
      }
  }
  // No number was met twice, so this total proves that no registered node is missing from the
  // lists. Nodes numbered 0 are not counted.
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(KyStartupCaseNodeCount + KyStartupDisplayNodeCount));
  EXPECT_EQ(ExplorerNodeWindowClass(2), "TBusRecList");
  EXPECT_TRUE(ExplorerNodeWindowClass(1).empty());  // a folder

  // Counted nodes: series capacitors (none in the case) hidden, transformers with their count.
  test::ResetScriptCaseState();
  TKyProgram program;
  const fs::path folder = test::UniqueTempPath("explorercounts");
  fs::create_directories(folder);
  fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "ieee14.aux", folder / "ieee14.aux");
  std::string error;
  ASSERT_TRUE(program.Session().OpenCaseFile((folder / "ieee14.aux").string(), 17, true, error)) << error;
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  int transformers = 0;
  // The transformers are counted from the branch list itself, so the expected number does not
  // depend on the explorer's own counting.
  for (TTRLine* branch = ps->FirstBranch(); branch; branch = branch->NextBranch())
    if (branch->GetBranchDeviceType() == 1) ++transformers;
  // With no transformer in the case the node would count as empty and the checks on it below would
  // prove nothing.
  ASSERT_GT(transformers, 0);
  // The nodes show what the last update counted, so this has to run after the case is open and
  // before they are asked.
  UpdateCaseExplorerCounts(ps, false);
  EXPECT_FALSE(FindExplorerNode(10)->HasObjects());
  EXPECT_TRUE(FindExplorerNode(9)->HasObjects());
  // The count follows the node's caption directly, so its text brings the leading blank and the
  // brackets with it.
  EXPECT_EQ(FindExplorerNode(9)->CountText(), u" (" + UTF8ToWide(std::to_string(transformers)) + u")");
  test::ResetScriptCaseState();
  std::error_code ec;
  fs::remove_all(folder, ec);
}

TEST_F(StartupRegistrationTest, ScriptWordsAreUniqueInAnyCaseAndEveryToolSubModeHasItsOptionClass) {
  const auto& classes = ScriptCommandClasses();
  // A lower bound, so that new commands can be added without touching this line while a lost
  // registration of many is noticed.
  EXPECT_GE(classes.size(), 126u);
  std::set<std::string> words;
  for (const auto& cls : classes) {
    const std::string word = cls->objectName();
    EXPECT_TRUE(words.insert(AsciiLowerText(word)).second) << word;
    // The addresses are compared, so either spelling must lead to the registered object itself and
    // not to another class whose word differs only in case.
    EXPECT_EQ(FindScriptActionClass(AsciiLowerText(word)), cls.get()) << word;
    EXPECT_EQ(FindScriptActionClass(AsciiUpperText(word)), cls.get()) << word;
  }
  EXPECT_EQ(FindScriptActionClass("NoSuchCommandWord"), nullptr);
  // The loop adds 4 to 19, which makes 21 modes together with these five. Mode 3 falls in the gap
  // between them and is checked to have no option class.
  std::vector<int> subModes = {2, 22, 24, 25, 27};
  for (int mode = 4; mode <= 19; ++mode) subModes.push_back(mode);
  for (const int mode : subModes) EXPECT_NE(OptionClassRegistry(mode), nullptr) << mode;
  EXPECT_EQ(OptionClassRegistry(3), nullptr);
}

}  // namespace main_window_rules_test
}  // namespace ky
