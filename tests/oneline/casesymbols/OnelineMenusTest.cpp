// The case diagram window's parts of the symbol menus: the branch menu by mode, the percent
// its fault command sends, the common tail's memo item and the memo command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "foundation/StringClass.h"
#include "oneline/Interaction.h"
#include "oneline/OpenWindows.h"
#include "oneline/Polyline.h"
#include "oneline/Shapes.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/casesymbols/OnelineMenus.h"
#include "support/TestCaptions.h"
#include "grids/CaseGridPS.h"
#include "objects/ModeFlags.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Gives short access to the list of sent requests kept by the test support code. The fixture's
// message handler captures nothing, so it can only reach a list it finds through a function like
// this.
std::vector<casesymbols_test::TSentRequest>& Sent() { return casesymbols_test::SentRequests(); }

// A list choice that takes the entry given and keeps what it was offered.
class TChoosingUi : public IKyCaseObjectUi {
 public:
  // Returns Choice as a zero-based index into the choices offered, so 1 takes the second entry and
  // -1 stands for a list closed without a choice. The window and the first text are ignored.
  int ChooseFromList(TNWin&, const std::u16string&, const std::u16string& prompt,
                     const std::vector<std::u16string>& choices) override {
    Prompt = prompt;
    Offered = choices;
    return Choice;
  }
  std::u16string Prompt;
  std::vector<std::u16string> Offered;
  int Choice = 0;
};

// A memo dialog that answers OK, typing Typed first when it is set.
class TMemoUi : public IKyCaseObjectUi {
 public:
  // Writes the typed text into memo even when Answer is false. A cancelled dialog therefore hands
  // back changed text, and the caller has to drop it by looking at the result.
  bool EditMemo(const std::u16string& caption, std::string& memo) override {
    Caption = caption;
    if (!Typed.empty()) memo = Typed;
    return Answer;
  }
  std::u16string Caption;
  // Empty means nothing was typed, so the memo goes back exactly as it came in.
  std::string Typed;
  bool Answer = true;
};

// Folds each item's key and enabled state into one string, so a single vector comparison checks
// order, content and disabled items together. A separator shows up under its own key, "-", and
// submenus are not entered.
std::vector<std::string> Keys(const std::vector<TKyCaseMenuItem>& items) {
  std::vector<std::string> out;
  for (const TKyCaseMenuItem& item : items) out.push_back(item.CaptionKey + (item.Enabled ? "" : " (off)"));
  return out;
}

// Looks for an exact key at the top level only. A disabled item still counts as present, so tests
// that care about the enabled state compare through Keys instead.
bool Has(const std::vector<TKyCaseMenuItem>& items, const std::string& key) {
  for (const TKyCaseMenuItem& item : items)
    if (item.CaptionKey == key) return true;
  return false;
}

// Gives each test a small power system of two buses joined by one line, a window over it, and a
// message handler that records what is sent to the main window instead of acting on it.
class OnelineMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    line_ = casesymbols_test::TwoBusesJoinedByLine(ps_, buses_);
    ASSERT_NE(line_, nullptr);
    window_ = std::make_unique<TCaseWindow>(&ps_);
    // The call returns the handler that was in place, which TearDown puts back. The new one stores
    // each message with both of its parameters in the order they arrive.
    before_ = SetMainWindowMessageHandler(
        [](std::uint32_t message, std::intptr_t w, std::intptr_t l) { Sent().push_back({message, w, l}); });
    // The list outlives a single test, so whatever an earlier test or the setup above left in it
    // is dropped here. Tests can then count messages from zero.
    Sent().clear();
  }
  // Restores the handler from before the test, even when the test has put one of its own on top of
  // the fixture's.
  void TearDown() override { SetMainWindowMessageHandler(before_); }

  // A line symbol from (0, 0) to (100, 0), drawn from bus From to bus To.
  std::unique_ptr<TACTransmissionLineObject> NewLine(std::int32_t from, std::int32_t to) {
    // The circuit is "1" in either direction, so a symbol from 1 to 2 and one from 2 to 1 both
    // link to line_. Only the drawing direction differs between them.
    auto symbol = std::make_unique<TACTransmissionLineObject>(window_.get(), 0.0, 0.0, from, to, "1");
    symbol->GetLineBody()->AddPoint(0, 0);
    symbol->GetLineBody()->AddPoint(100, 0);
    // Linking is a separate step, and a symbol without it has no record behind its menu. The check
    // is an EXPECT because a googletest ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(symbol->LinkObject());
    return symbol;
  }

  // Members are built in this order and destroyed in reverse, so the captions are there for the
  // whole life of the power system and the window.
  test::TProgramCaptions captions_;
  TPowerSystem ps_{"Menus"};
  TBus* buses_[2] = {};
  TTRLine* line_ = nullptr;
  // Declared after ps_, so it is destroyed first, while the power system it points to still
  // exists.
  std::unique_ptr<TCaseWindow> window_;
  TKyMainWindowMessageHandler before_{};
};

// FromStart tells whether the fraction already runs from the branch's from bus. If not, it is
// turned round first: 0.304 gives 1 - 0.304 = 0.696, which rounds to 70. Rounding comes before the
// limits, so 0.995 rounds up to 100 and is then held to 99.
TEST(BranchCommandPercent, RoundsHoldsToOneTo99AndCountsFromTheBranchsFromBus) {
  const struct {
    double Fraction;
    bool FromStart;
    int Percent;
  } cases[] = {
      {0.0, true, 1},    {0.0, false, 99},  // the very start is held to 1
      {1.0, true, 99},   {1.0, false, 1},   // the very end to 99
      {0.304, true, 30}, {0.304, false, 70}, {0.995, true, 99}, {0.005, true, 1}, {0.5, false, 50},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BranchCommandPercent(c.Fraction, c.FromStart), c.Percent) << c.Fraction << " " << c.FromStart;
}

// The same record is seen through two symbols, one drawn along the branch and one against it. The
// menu depends on the mode and the branch's status, the fault percent on the drawing direction.
TEST_F(OnelineMenus, TheBranchMenuByModeAndItsFaultFromEitherEnd) {
  auto forward = NewLine(1, 2);
  const std::vector<std::string> run = {"KYS_PMI_LineInformationDialog",
                                        "KYS_PMI_Fault",
                                        "KYS_PMI_OpenLine",
                                        "KYS_PMI_ShowLongLineVoltageProfile",
                                        "KYS_PMI_CorrectLineOverloads",
                                        "KYS_PMI_BusInformation",
                                        "-",
                                        "KYS_PMI_ShowShapefileFields"};
  EXPECT_EQ(Keys(BranchMenuItems(*forward, KyMenuModeRun)), run);
  // Real-Time: no fault, toggle or voltage profile.
  const auto realTime = BranchMenuItems(*forward, KyMenuModeRealTime);
  // Open, close and toggle are all tested because the item for the status goes by a different key
  // depending on the branch's state and whether the symbol is linked.
  for (const char* key : {"KYS_PMI_Fault", "KYS_PMI_OpenLine", "KYS_PMI_CloseLine", "KYS_PMI_ToggleLineStatus",
                          "KYS_PMI_ShowLongLineVoltageProfile"})
    EXPECT_FALSE(Has(realTime, key)) << key;
  EXPECT_TRUE(Has(realTime, "KYS_PMI_CorrectLineOverloads"));
  // Edit: the insertions and the line tap, no fault, overloads or contingency items.
  const auto edit = Keys(BranchMenuItems(*forward, KyMenuModeEdit));
  const std::vector<std::string> editHead = {"KYS_PMI_LineInformationDialog",
                                             "KYS_PMI_AutoInsertLineFlowObjectsonLineXFMR",
                                             "KYS_PMI_AutoInsertLineFlowPieChartObjectsonLineXFMR",
                                             "KYS_PMI_AutoInsertCircuitBreakerObjectsonLineXFMR",
                                             "KYS_PMI_InsertLineTap",
                                             "KYS_PMI_OpenLine",
                                             "KYS_PMI_ShowLongLineVoltageProfile",
                                             "KYS_PMI_BusInformation",
                                             "-",
                                             "KYS_PMI_Format"};
  // Only the first ten entries and the last one are fixed here. The rest of the common tail
  // between them is left open.
  EXPECT_EQ(std::vector<std::string>(edit.begin(), edit.begin() + 10), editHead);
  EXPECT_EQ(edit.back(), "KYS_PMI_Reverseverticesin");
  // An open branch offers to close; an unlinked symbol a disabled toggle.
  line_->SetOpen();
  // The status is read when the menu is built, so the symbol that offered to open the line above
  // now offers to close it without being linked again.
  EXPECT_TRUE(Has(BranchMenuItems(*forward, KyMenuModeRun), "KYS_PMI_CloseLine"));
  // LinkObject is not called on this one, so the menu has no branch whose status it could read.
  TACTransmissionLineObject unlinked(window_.get(), 0.0, 0.0, 1, 2, "9");
  EXPECT_EQ(Keys(BranchMenuItems(unlinked, KyMenuModeRun))[1], "KYS_PMI_ToggleLineStatus (off)");
  // Closes the branch again so that the fault checks below start from the usual state.
  line_->SetClosed();

  // The fault at a click 30 % along: 30 from the branch's from end, 70 on a symbol drawn
  // to-from; a click at the very start sends 99 there.
  auto reversed = NewLine(2, 1);
  // The click at -5 lies before the start of the symbol and counts as fraction 0. On the reversed
  // symbol that is 100 percent from the branch's from bus, held to 99. The click at 100 on the
  // forward symbol reaches 99 the same way.
  const struct {
    TACTransmissionLineObject* Symbol;
    double ClickX;
    std::intptr_t Percent;
  } clicks[] = {{forward.get(), 30, 30}, {reversed.get(), 30, 70}, {reversed.get(), -5, 99}, {forward.get(), 100, 99}};
  for (const auto& c : clicks) {
    // The fault command takes its place from the window's last press, which is set by hand because
    // no mouse event is sent. A y of 1 puts the click just beside the line, which runs along y 0.
    window_->LastDownX = c.ClickX;
    window_->LastDownY = 1;
    Sent().clear();
    for (const TKyCaseMenuItem& item : BranchMenuItems(*c.Symbol, KyMenuModeRun))
      if (item.CaptionKey == "KYS_PMI_Fault") item.Action();
    // Exactly one message also shows that the fault item is in the menu once: a missing item would
    // send none and a doubled one two.
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].Message, KyMsgShowFault);
    EXPECT_EQ(Sent()[0].WParam, c.Percent) << c.ClickX;
    // The message carries the branch record itself, as a pointer cast to an integer. It is the
    // same record for both symbols.
    EXPECT_EQ(Sent()[0].LParam, reinterpret_cast<std::intptr_t>(line_));
  }
}

// Checks that the memo command writes to the record only after OK with changed text, and that the
// line breaks in an unedited memo come through unaltered.
TEST_F(OnelineMenus, TheMemoItemOnlyForAMemoAndOKWithoutEditingLeavesItUntouched) {
  TMemoUi ui;
  IKyCaseObjectUi* uiBefore = SetCaseObjectUi(&ui);
  auto symbol = NewLine(1, 2);
  // The window takes the symbol over and symbol is empty after the move, so the test goes on with
  // the returned pointer.
  TACTransmissionLineObject* shown = window_->AddObject(std::move(symbol));
  window_->Selection().SelectOnly(shown);
  // The memo belongs to the branch record, not to the symbol. Setting it on line_ below is enough
  // to make the item appear the next time the menu is built.
  EXPECT_FALSE(Has(BranchMenuItems(*shown, KyMenuModeRun), "KYS_PMI_View:1")) << "no memo, no item";
  line_->SetMemo("first\r\nsecond");
  const auto items = BranchMenuItems(*shown, KyMenuModeRun);
  ASSERT_TRUE(Has(items, "KYS_PMI_View:1"));
  EXPECT_EQ(items.back().Caption, u"View Line/Transformer Memo...");

  const struct {
    const char* Typed;
    bool Answer;
    const char* Memo;
  } cases[] = {
      {"", true, "first\r\nsecond"},           // OK without editing
      {"", false, "first\r\nsecond"},          // Cancel
      {"changed\r\n", false, "first\r\nsecond"},  // typed, then Cancel
      {"changed\r\n", true, "changed\r\n"},       // typed, then OK
  };
  // The memo is reset for each case, because the last one really changes it. The menu is built
  // again each time as well, so the action always belongs to the current state.
  for (const auto& c : cases) {
    line_->SetMemo("first\r\nsecond");
    ui.Typed = c.Typed;
    ui.Answer = c.Answer;
    for (const TKyCaseMenuItem& item : BranchMenuItems(*shown, KyMenuModeRun))
      if (item.CaptionKey == "KYS_PMI_View:1") item.Action();
    EXPECT_EQ(line_->GetMemo(), c.Memo) << c.Typed << " " << c.Answer;
    // The dialog's caption is made from the record's own description, and it is the same whether
    // the dialog ends in OK or Cancel.
    EXPECT_EQ(ui.Caption, UTF8ToWide(line_->whoAmI(3, 0) + " Memo"));
  }
  // A record without a memo of its own is refused before any dialog.
  ui.Caption.clear();
  // The same symbol is passed as a plain TScreenObject. The call has to return false, and the
  // caption cleared just before shows whether EditMemo was reached.
  TScreenObject& plain = *shown;
  EXPECT_FALSE(EditElementMemo(plain));
  EXPECT_TRUE(ui.Caption.empty());
  SetCaseObjectUi(uiBefore);
}

// Five buses are listed directly and a sixth brings a More item that opens a list. The direct
// entries follow the substation's own order, while the More list is sorted, so an index into one
// does not fit the other.
TEST_F(OnelineMenus, ASubstationShowsAtMostFiveBusesAndMoreChoosesAmongAllSorted) {
  TChoosingUi ui;
  IKyCaseObjectUi* uiBefore = SetCaseObjectUi(&ui);
  // Buses 10 to 15 named so that the order of description differs from the list's.
  const char* names[] = {"Pine", "Oak", "Elm", "Birch", "Ash", "Cedar"};
  // Bus 10 is Pine and bus 15 is Cedar. By name the order is Ash, Birch, Cedar, Elm, Oak, Pine, so
  // the second by name is Birch, bus 13, while the second inserted is Oak, bus 11.
  for (int k = 0; k < 6; ++k)
    ps_.InsertBus(new TBus(&ps_, names[k], 10 + k, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true);
  // Five is the largest size without a More item and six the smallest with one.
  for (int size : {5, 6}) {
    SCOPED_TRACE(size);
    const int substationNumber = size;
    // On the second pass buses 10 to 14 move from substation 5 to substation 6 and bus 15 joins
    // them. The size check below confirms that the substation holds all six.
    for (int k = 0; k < size; ++k)
      ps_.SetBusSubstationByNumber(ps_.GetBusByNumber(10 + k), substationNumber, false, 0, "", "S");
    int index = 0;
    TSubstation* substation = ps_.GetSubstationByNumber(substationNumber, index);
    ASSERT_NE(substation, nullptr);
    ASSERT_EQ(substation->GetBusList().size(), static_cast<std::size_t>(size));
    const TKyCaseMenuItem menu = SubstationBusViewMenu(*window_, *substation);
    // With six buses the submenu has 5 + 1 = 6 entries: five buses and More. The sixth bus can be
    // reached only through More.
    ASSERT_EQ(menu.SubItems.size(), 5u + (size > 5 ? 1 : 0));
    EXPECT_EQ(menu.SubItems.back().CaptionKey, size > 5 ? "KYS_PMI_More" : "KYS_PMI_BusViewfor");
    Sent().clear();
    menu.SubItems[0].Action();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].Message, KyMsgShowBusView);
    // The first entry stands for the first bus in the substation's list, not the first by
    // description.
    EXPECT_EQ(Sent()[0].WParam, substation->GetBusList()[0]->GetBusNum());
    // Five buses give no More item, so the rest applies to the larger substation only.
    if (size < 6) continue;
    // More: every bus, sorted by description; the second choice is sent.
    ui.Choice = 1;
    Sent().clear();
    menu.SubItems.back().Action();
    // The list offers all six buses, including the five that already have entries of their own.
    ASSERT_EQ(ui.Offered.size(), 6u);
    EXPECT_TRUE(std::is_sorted(ui.Offered.begin(), ui.Offered.end()));
    EXPECT_NE(ui.Prompt.find(UTF8ToWide(substation->whoAmI(2, 0))), std::u16string::npos);
    ASSERT_EQ(Sent().size(), 1u);
    // The bus is looked up from the number that was sent and its description compared with the
    // entry chosen. This fails if the index is applied to the unsorted bus list.
    const TBus* second = ps_.GetBusByNumber(static_cast<int>(Sent()[0].WParam));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(UTF8ToWide(second->whoAmI(2, 0)), ui.Offered[1]);
    // Nothing chosen sends nothing.
    ui.Choice = -1;
    // An index of -1 must be caught before it is used to pick a bus, so no message may follow.
    Sent().clear();
    menu.SubItems.back().Action();
    EXPECT_TRUE(Sent().empty());
  }
  SetCaseObjectUi(uiBefore);
}

// An item chosen from a menu runs later: only while its window is open and its symbol is still
// one of the window's objects.
TEST_F(OnelineMenus, AChosenItemRunsOnlyWhileItsWindowAndSymbolAreThere) {
  // The window and the symbol both exist here, yet the first check is false because the window is
  // not registered as open.
  TACTransmissionLineObject* shown = window_->AddObject(NewLine(1, 2));
  EXPECT_FALSE(MenuObjectStillShown(window_.get(), shown));
  RegisterOpenOnelineWindow(*window_, [] {});
  EXPECT_TRUE(MenuObjectStillShown(window_.get(), shown));
  // A null symbol is not one of the window's objects, even while the window is open.
  EXPECT_FALSE(MenuObjectStillShown(window_.get(), nullptr));
  // From here on shown may no longer point to a live object. The check that follows has to find it
  // among the window's objects by address and must not read through it.
  window_->DeleteObject(shown, true, false);
  EXPECT_FALSE(MenuObjectStillShown(window_.get(), shown));
  // Takes the window off the list of open windows before the fixture destroys it.
  UnregisterOpenOnelineWindow(*window_);
}

// The buses handed to the merge dialog request.
std::vector<std::int32_t>& MergedBuses() {
  // Static because the message handler that fills it captures nothing. It keeps its content
  // between calls, so the test clears it before running the commands.
  static std::vector<std::int32_t> numbers;
  return numbers;
}

// First checks which items a selection brings up, then runs the added commands on a mixed
// selection to see that each takes only the records it is meant for.
TEST_F(OnelineMenus, TheSelectionMenuOffersWhatTheSelectionHoldsAndItsCommandsTakeTheLinkedRecords) {
  // Replaces the fixture's recorder for this test, and TearDown puts the earlier handler back. The
  // merge request carries a pointer to a list of buses, and their numbers are copied out during
  // the call, so the list need not live on.
  SetMainWindowMessageHandler([](std::uint32_t message, std::intptr_t, std::intptr_t l) {
    if (message == KyMsgMergeBuses)
      for (const TBus* bus : *reinterpret_cast<const std::vector<TBus*>*>(l)) MergedBuses().push_back(bus->GetBusNum());
  });
  TBusObject* busSymbols[2] = {};
  for (int i = 0; i < 2; ++i) {
    // The symbols stand for buses 1 and 2, drawn at x 0 and 10.
    busSymbols[i] = new TBusObject(window_.get(), KyObjectModeIdle, i + 1, 10.0 * i, 50.0, 2.0, 20.0, 1, 1, 0);
    busSymbols[i]->LinkObject();
    window_->Objects().Add(busSymbols[i], false);
  }
  TACTransmissionLineObject* line = casesymbols_test::AddLineSymbol(*window_, 20.0, "1");
  // Selects the given objects, pops the menu up so that it is built, and returns the keys of the
  // visible items. The window's own commands are left out except for adding fields around the
  // selection, so the result shows what the case part adds.
  auto offered = [this](const std::vector<TScreenObject*>& selected) {
    window_->Selection().ClearAndRedraw();
    for (TScreenObject* o : selected) window_->Selection().Add(o, true);
    window_->PopupSelectionMenu(0, 0);
    std::vector<std::string> keys;
    for (const TOnelineMenuItem& item : window_->SelectionMenu())
      if (item.Visible && !item.Separator &&
          (item.Command >= TNWin::CmdFirstAddedCommand || item.Command == TNWin::CmdAddFieldsAroundSelection))
        keys.push_back(item.CaptionKey);
    return keys;
  };
  const std::vector<std::string> lineItems = {
      "KYS_PMI_AddNewFieldsaroundSelection", "KYS_PMI_AutoInsertLineFlowObjectsonSelection",
      "KYS_PMI_AutoInsertLineFlowPieChartObjectsonSelect", "KYS_PMI_AutoInsertCircuitBreakerObjectsonSelection",
      "KYS_PMI_CreateInterfaceFromSelection"};
  // One bus is enough for the merge item to be offered.
  EXPECT_EQ(offered({busSymbols[0]}),
            (std::vector<std::string>{"KYS_PMI_AddNewFieldsaroundSelection", "KYS_PMI_Mergeselectedbuses"}));
  EXPECT_EQ(offered({line}), lineItems);
  // Built anew each time: nothing is offered twice.
  EXPECT_EQ(offered({line}), lineItems);
  // The fields item is common to buses and lines, so the mixed selection gives the five line items
  // plus the merge item, six in all.
  EXPECT_EQ(offered({busSymbols[0], busSymbols[1], line}).size(), lineItems.size() + 1);

  std::vector<std::pair<std::string, std::size_t>> dialogs;
  // The hooks are shared by the whole program and the replacement refers to a local vector, so the
  // old hook is put back as soon as the commands have run.
  const auto hookBefore = KyCaseGridHooks().ShowDialog;
  KyCaseGridHooks().ShowDialog = [&dialogs](const TKyCaseDialogRequest& request) {
    dialogs.emplace_back(request.Dialog, request.Records.size());
    return KyResultOK;
  };
  MergedBuses().clear();
  // The menu is still the one built for the last selection, two buses and a line. With the
  // automatic insertions skipped, the merge and the interface command are left to run.
  for (const TOnelineMenuItem& item : window_->SelectionMenu())
    if (item.Command >= TNWin::CmdFirstAddedCommand && item.Visible &&
        item.CaptionKey.find("AutoInsert") == std::string::npos)
      window_->RunMenuCommand(static_cast<TNWin::TMenuCommand>(item.Command));
  KyCaseGridHooks().ShowDialog = hookBefore;
  EXPECT_EQ(MergedBuses(), (std::vector<std::int32_t>{1, 2}));
  // The interface request holds one record, the line's. The two selected buses are not passed on.
  EXPECT_EQ(dialogs, (std::vector<std::pair<std::string, std::size_t>>{{"Create Interface From Selection", 1}}));
}

// A popup that keeps the keys of the object menu it was asked to show.
class TPopupUi : public IKyCaseObjectUi {
 public:
  // Keeps only what would have been shown and runs no item. Each call replaces the earlier list,
  // so tests reset Shown before a press to tell a new menu from an old one.
  void PopupObjectMenu(TNWin&, const TScreenObject&, const std::vector<TKyCaseMenuItem>& items, int, int) override {
    Shown = Keys(items);
  }
  std::vector<std::string> Shown;
};

// The item list is checked first as it is built, then as a right press shows it. The two differ in
// the shapefile item.
TEST_F(OnelineMenus, BackgroundShapesOfferTheirDialogsAndTheCommonTailOfTheirKind) {
  const std::vector<std::string> tail = {"-",
                                         "KYS_PMI_Format",
                                         "KYS_PMI_ApplyDefaultDrawValuesTo",
                                         "KYS_PMI_CopyFormatFrom",
                                         "KYS_PMI_PasteFormatInto (off)",
                                         "KYS_PMI_Snap:1",
                                         "KYS_PMI_ShowShapefileFields"};
  // Builds the expected menu from a shape's own items and the shared tail. Only the line has
  // vertices to reverse, so only its menu gets the extra last item.
  auto with = [&tail](std::vector<std::string> head, bool reversible) {
    head.insert(head.end(), tail.begin(), tail.end());
    if (reversible) head.push_back("KYS_PMI_Reverseverticesin");
    return head;
  };
  TLine line(window_.get(), KyObjectModeIdle, 0, 1, 0);
  TRectangleObject rectangle(window_.get(), KyObjectModeIdle, 0, 0, 10, 10, 1, 0);
  TEllipseObject ellipse(window_.get(), KyObjectModeIdle, 0, 0, 10, 10, 1, 0);
  TArcObject arc(window_.get(), KyObjectModeIdle, 0, 0, 10, 10, 1, 0, 0.0F, 1.0F);
  const struct {
    TScreenObject* Shape;
    std::vector<std::string> Keys;
    std::u16string Format;
  } cases[] = {
      {&line, with({"KYS_PMI_OpenDialog", "KYS_PMI_SplitBackgroundLine"}, true), u"Format Background Line..."},
      {&rectangle, with({"KYS_PMI_OpenDialog"}, false), u"Format Background Rectangle..."},
      {&ellipse, with({"KYS_PMI_OpenDialog"}, false), u"Format Background Ellipse..."},
      {&arc, {}, u""},
  };
  for (const auto& c : cases) {
    const std::vector<TKyCaseMenuItem> items = BackgroundShapeMenuItems(*window_, *c.Shape);
    EXPECT_EQ(Keys(items), c.Keys) << WideToUTF8(c.Format);
    for (const TKyCaseMenuItem& item : items) {
      // The key is the same for each shape, so the caption is what tells them apart. The arc has
      // no items and its empty caption is not compared.
      if (item.CaptionKey == "KYS_PMI_Format") {
        EXPECT_EQ(item.Caption, c.Format);
      }
    }
  }
  // A right press in Edit mode shows the menu in place of the dialog, without the shapefile
  // item of a rectangle that carries no shapefile record.
  TPopupUi ui;
  IKyCaseObjectUi* uiBefore = SetCaseObjectUi(&ui);
  rectangle.RightButtonDown(TKyMouseButton::Right, 0, 5, 5);
  SetCaseObjectUi(uiBefore);
  std::vector<std::string> shown = cases[1].Keys;
  // The built list holds the shapefile item whether or not there is a record, and it is dropped
  // when the menu is shown. The rest must match in the same order.
  std::erase(shown, "KYS_PMI_ShowShapefileFields");
  EXPECT_EQ(ui.Shown, shown);
}

// In Run mode a background line or ellipse that carries a shapefile record answers clicks and
// its right press shows the Run-mode tail (the shapefile item); without a record it is not
// hit and shows no menu; a rectangle keeps its own Run-mode handling.
TEST_F(OnelineMenus, BackgroundShapesInRunModeOfferTheirShapefileRecord) {
  TPopupUi ui;
  IKyCaseObjectUi* uiBefore = SetCaseObjectUi(&ui);
  RegisterCaseSelectionMenu();
  auto line = std::make_unique<TLine>(window_.get(), KyObjectModeIdle, 0, 1, 0);
  // The line runs from (0, 5) to (10, 5), so the press at (5, 5) below falls on it.
  line->AddPoint(0, 5);
  line->AddPoint(10, 5);
  auto rectangle = std::make_unique<TRectangleObject>(window_.get(), KyObjectModeIdle, 0, 0, 10, 10, 1, 0);
  auto ellipse = std::make_unique<TEllipseObject>(window_.get(), KyObjectModeIdle, 5, 5, 10, 10, 1, 0);
  const struct {
    TScreenObject* Shape;
    std::vector<std::string> Menu;  // with a shapefile record
  } cases[] = {
      {window_->AddObject(std::move(line)), {"-", "KYS_PMI_ShowShapefileFields"}},
      {window_->AddObject(std::move(rectangle)), {}},
      {window_->AddObject(std::move(ellipse)), {"-", "KYS_PMI_ShowShapefileFields"}},
  };
  window_->SetMode(KyOnelineRunMode);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Shape->Class().ClassName());
    for (const bool recorded : {false, true}) {
      // A null table pointer is what marks a shape without a shapefile record, so switching it
      // covers both states on the same object.
      c.Shape->ShapeFileTable = recorded ? window_->FindOrAddDBaseTable("parcels.dbf") : nullptr;
      // The empty expected menu marks the rectangle, which must neither become clickable nor show
      // a menu here even with a record.
      const bool lineOrEllipse = !c.Menu.empty();
      EXPECT_EQ(dynamic_cast<TPokeObject&>(*c.Shape).ClickableInRunMode(), recorded && lineOrEllipse);
      // A marker that no menu contains. If it is still there after the press, no popup was asked
      // for, while a popup without items would have left an empty list.
      ui.Shown = {"nothing shown"};
      c.Shape->RightButtonDown(TKyMouseButton::Right, 0, 5, 5);
      EXPECT_EQ(ui.Shown, recorded && lineOrEllipse ? c.Menu : std::vector<std::string>{"nothing shown"});
    }
  }
  SetCaseObjectUi(uiBefore);
}

// The shapefile item of a symbol's menu shows only while the symbol carries a shapefile
// record, in either mode.
TEST_F(OnelineMenus, TheShapefileItemShowsOnlyOnASymbolWithAShapefileRecord) {
  TPopupUi ui;
  IKyCaseObjectUi* uiBefore = SetCaseObjectUi(&ui);
  TACTransmissionLineObject* line = window_->AddObject(NewLine(1, 2));
  auto* bus = new TBusObject(window_.get(), KyObjectModeIdle, 1, 0.0, 50.0, 2.0, 20.0, 1, 1, 0);
  bus->LinkObject();
  window_->Objects().Add(bus, false);
  for (const int mode : {KyObjectModeIdle, KyOnelineRunMode}) {
    window_->SetMode(mode);
    // The casts give both pointers the same type, which the braced list needs.
    for (TScreenObject* symbol : {static_cast<TScreenObject*>(line), static_cast<TScreenObject*>(bus)}) {
      for (const bool recorded : {false, true}) {
        SCOPED_TRACE(symbol->Class().ClassName() + (recorded ? " with a record " : " without a record ") +
                     std::to_string(mode));
        symbol->ShapeFileTable = recorded ? window_->FindOrAddDBaseTable("roads.dbf") : nullptr;
        window_->Selection().SelectOnly(symbol);
        ui.Shown.clear();
        symbol->RightButtonDown(TKyMouseButton::Right, 0, 5, 5);
        // Without this check a press that showed no menu would pass as a menu without the
        // shapefile item.
        ASSERT_FALSE(ui.Shown.empty());
        EXPECT_EQ(std::count(ui.Shown.begin(), ui.Shown.end(), "KYS_PMI_ShowShapefileFields"), recorded ? 1 : 0);
      }
    }
  }
  SetCaseObjectUi(uiBefore);
}

// In Run mode a branch symbol answers clicks along its line (its body answers as the symbol
// does), so a right press there pops its Run-mode menu up.
TEST_F(OnelineMenus, ARightPressAlongABranchInRunModeShowsItsMenu) {
  TPopupUi ui;
  IKyCaseObjectUi* uiBefore = SetCaseObjectUi(&ui);
  TACTransmissionLineObject* line = window_->AddObject(NewLine(1, 2));
  window_->SetMode(KyOnelineRunMode);
  EXPECT_TRUE(line->ContainsPoint(50, 0));
  EXPECT_FALSE(line->ContainsPoint(50, 40));
  // The clicks go through the window's mouse handling from here on, including the hit test, where
  // other tests call RightButtonDown on the symbol directly.
  TOnelineInteraction input(*window_);
  // The interaction works in pixels, so the diagram point (50, 0), halfway along the line, is
  // converted first.
  const int px = window_->XToPixel(50);
  const int py = window_->YToPixel(0);
  // The hit must be the branch symbol and not the line body inside it, since the branch menu
  // belongs to the symbol.
  EXPECT_EQ(input.HitTest(px, py), line);
  input.MouseDown(TKyMouseButton::Right, 0, px, py);
  input.MouseUp(TKyMouseButton::Right, 0, px, py);
  ASSERT_FALSE(ui.Shown.empty());
  EXPECT_EQ(ui.Shown.front(), "KYS_PMI_LineInformationDialog");
  EXPECT_EQ(std::count(ui.Shown.begin(), ui.Shown.end(), "KYS_PMI_Fault"), 1);
  // A copy of the body is a line of its own again.
  std::unique_ptr<TScreenObject> copy = line->GetLineBody()->CreateCopy();
  // The copy is put into Run mode too, so the result below comes from its no longer belonging to a
  // branch symbol and not from its mode.
  copy->SetMode(KyOnelineRunMode);
  EXPECT_FALSE(dynamic_cast<TPokeObject&>(*copy).ClickableInRunMode());
  SetCaseObjectUi(uiBefore);
}

// While the program's submode is a Real-Time one, Run-mode menus are built for Real-Time: the
// branch menu has no fault, toggle or profile item and no symbol offers breaker isolation;
// Edit-mode windows keep their Edit menus.
TEST_F(OnelineMenus, TheRealTimeSubmodeGivesRunModeWindowsTheRealTimeMenus) {
  TPopupUi ui;
  IKyCaseObjectUi* uiBefore = SetCaseObjectUi(&ui);
  // A breaker makes breaker isolation possible.
  TBus* third = casesymbols_test::AddBus(ps_, 3);
  ASSERT_TRUE(ps_.InsertBranch(new TTRLine(buses_[1], third, "1", 1, KyBranchDeviceBreaker)));
  TACTransmissionLineObject* line = window_->AddObject(NewLine(1, 2));
  auto* bus = new TBusObject(window_.get(), KyObjectModeIdle, 1, 0.0, 50.0, 2.0, 20.0, 1, 1, 0);
  bus->LinkObject();
  window_->Objects().Add(bus, false);
  const std::uint8_t retrieve = *KyFindAppSubMode("RETRIEVE");
  const std::uint8_t powerFlow = *KyFindAppSubMode("POWERFLOW");
  // The window's mode is looked at first: an Edit window keeps the Edit menu even under the
  // retrieve submode. Only a Run window changes with the submode, to Run for power flow and to
  // Real-Time for retrieve.
  const struct {
    bool RunWindow;
    std::uint8_t Submode;
    int Mode;
  } cases[] = {
      {false, retrieve, KyMenuModeEdit},
      {true, powerFlow, KyMenuModeRun},
      {true, retrieve, KyMenuModeRealTime},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Submode) + (c.RunWindow ? " run" : " edit"));
    // The submode belongs to the whole program, not to the window, so it is set back to 0 after
    // the loop to keep it from reaching other tests.
    SetAppSubMode(c.Submode);
    window_->SetMode(c.RunWindow ? KyOnelineRunMode : KyObjectModeIdle);
    EXPECT_EQ(WindowMenuMode(*window_), c.Mode);
    ui.Shown.clear();
    line->RightButtonDown(TKyMouseButton::Right, 0, 5, 5);
    const bool realTime = c.Mode == KyMenuModeRealTime;
    for (const char* key : {"KYS_PMI_OpenLine", "KYS_PMI_ShowLongLineVoltageProfile"})
      EXPECT_EQ(std::count(ui.Shown.begin(), ui.Shown.end(), key), realTime ? 0 : 1) << key;
    // The fault item is the only one tested here that Edit lacks as well, so its count follows Run
    // mode and not just the absence of Real-Time.
    EXPECT_EQ(std::count(ui.Shown.begin(), ui.Shown.end(), "KYS_PMI_Fault"), c.Mode == KyMenuModeRun ? 1 : 0);
    // Cleared so that the next count looks at the bus's menu and not at what the line left behind.
    ui.Shown.clear();
    bus->RightButtonDown(TKyMouseButton::Right, 0, 5, 5);
    EXPECT_EQ(std::count(ui.Shown.begin(), ui.Shown.end(), "KYS_PMI_OpenBreakersToIsolate"), realTime ? 0 : 1);
  }
  SetAppSubMode(0);
  SetCaseObjectUi(uiBefore);
}

// An automatic insertion from the selection or from a branch menu has the main window bring
// its commands up to date afterwards.
TEST_F(OnelineMenus, AutomaticInsertionsRefreshTheMainWindowsCommands) {
  class TInsertingUi : public IKyCaseObjectUi {
   public:
    void AutoInsertOnSelection(TNWin&, int kind) override {
      Kinds.push_back(kind);
      // Notes how many messages had been sent when the insertion ran. The list is emptied before
      // each command, so anything but 0 would mean the refresh came too early.
      SentBefore = Sent().size();
    }
    std::vector<int> Kinds;
    std::size_t SentBefore = 0;
  } ui;
  IKyCaseObjectUi* uiBefore = SetCaseObjectUi(&ui);
  TACTransmissionLineObject* line = window_->AddObject(NewLine(1, 2));
  window_->Selection().SelectOnly(line);
  window_->PopupSelectionMenu(0, 0);
  std::vector<std::function<void()>> commands;
  // Collects the commands first and runs them later. The command number is copied into each
  // function, so none of them refers to a menu item that may be gone by then.
  for (const TOnelineMenuItem& item : window_->SelectionMenu())
    if (item.Visible && item.CaptionKey.find("AutoInsert") != std::string::npos)
      commands.push_back([this, c = item.Command] { window_->RunMenuCommand(static_cast<TNWin::TMenuCommand>(c)); });
  for (const TKyCaseMenuItem& item : BranchMenuItems(*line, KyMenuModeEdit))
    if (item.CaptionKey.find("AutoInsert") != std::string::npos) commands.push_back(item.Action);
  // Three insertions come from the selection menu and three from the branch's Edit menu.
  ASSERT_EQ(commands.size(), 6u);
  for (const auto& command : commands) {
    Sent().clear();
    command();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(ui.SentBefore, 0u) << "the commands are refreshed after the insertion";
    EXPECT_EQ(Sent()[0].Message, KyMsgUpdateCommands);
  }
  // Both menus lead to the same call with the same kinds, in menu order: 0 for line flow objects,
  // 1 for pie charts and 2 for circuit breakers.
  EXPECT_EQ(ui.Kinds, (std::vector<int>{0, 1, 2, 0, 1, 2}));
  SetCaseObjectUi(uiBefore);
}

}  // namespace
}  // namespace ky
