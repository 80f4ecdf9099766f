// A bus symbol's menu as the front end shows it: captions from the caption file, the items
// that need the bus greyed while it is unlinked, the insertion sub-menu, the chosen item
// (saved as a picture when KY_FORM_IMAGES names a folder).
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include <memory>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/casesymbols/OnelineMenus.h"
#include "case/MainWindowRequests.h"
#include "oneline/casesymbols/forms/CaseObjectMenus.h"
#include "oneline/caseview/KyForm.h"
#include "support/TestCaptions.h"

namespace ky {
namespace {

// Builds the menus of a bus symbol and of a branch symbol as Qt menus and checks their captions,
// their greyed items and what a triggered item hands back. Symbols are made in a bare window over
// a small case and linked to their elements; their item lists then go through FillCaseObjectMenu,
// whose callback reports the chosen item. The callback does not run the item's action, so a test
// that wants the effect calls the action itself.
class TMenuWindow : public TKyForm {
 public:
  explicit TMenuWindow(TKyGenericDataModel* model) : TKyForm({0, 100, 0, 100}, model) {}
};

// One symbol is linked to bus 5 and the other names bus 99, which the case does not have, so the
// two menus differ by the missing bus. Positions in the menu are part of what is checked: a new
// item shifts the indexes used below.
TEST(CaseObjectMenus, BusMenuShowsCaptionsGreysWhatNeedsTheBusAndRunsTheChosenItem) {
  test::TProgramCaptions programCaptions;
  RegisterCaseBoundSymbolClasses();
  TPowerSystem ps("Menus");
  ps.InsertBus(new TBus(&ps, "North", 5, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true);
  TMenuWindow window(&ps);
  TBusObject linked(&window, KyObjectModeIdle, 5, 10, 20, 0.2, 10, 1, 1, 0);
  TBusObject unlinked(&window, KyObjectModeIdle, 99, 10, 20, 0.2, 10, 1, 1, 0);
  ASSERT_TRUE(linked.LinkObject());

  // The list is declared before the menu and so outlives it; the address kept in chosen is read
  // after the trigger.
  const auto linkedItems = linked.MenuItems();
  QMenu menu;
  const TKyCaseMenuItem* chosen = nullptr;
  FillCaseObjectMenu(menu, linkedItems, [&chosen](const TKyCaseMenuItem& item) { chosen = &item; });
  const QList<QAction*> actions = menu.actions();
  // The bus's own items, a separator and the window's common tail with the kind's caption.
  ASSERT_EQ(actions.size(), 15);
  const char* captions[] = {"Bus Information Dialog...", "Bus View", "Quick Power Flow List", "Bus Palette...",
                            "Insert Connected Buses", "Move Equipment...", "Split Bus...", "",
                            "Format Bus...", "Add New Fields Around Bus...", "Apply Default Drawing Values to Bus...",
                            "Copy Format from Bus", "Paste Format into Bus", "Snap Bus to Grid",
                            "Show Shapefile Fields..."};
  // The empty caption at index 7 is the separator, which counts as an action and takes a position.
  for (int k = 0; k < 15; ++k) EXPECT_EQ(actions[k]->text().toStdString(), captions[k]) << k;
  EXPECT_TRUE(actions[7]->isSeparator());
  EXPECT_FALSE(actions[12]->isEnabled()) << "no format copied yet";
  ASSERT_NE(actions[4]->menu(), nullptr);
  EXPECT_EQ(actions[4]->menu()->actions().size(), 4);
  EXPECT_EQ(actions[4]->menu()->actions()[3]->text().toStdString(), "Auto Insert Options...");
  actions[2]->trigger();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->CaptionKey, "KYS_PMI_QuickPowerFlowList");

  const auto unlinkedItems = unlinked.MenuItems();
  QMenu off;
  FillCaseObjectMenu(off, unlinkedItems, [](const TKyCaseMenuItem&) {});
  // In the order of the captions above: the information dialog, the palette and the insertion
  // sub-menu stay enabled without a bus, while the bus view, the quick list, moving equipment and
  // splitting are greyed.
  const bool enabled[] = {true, false, false, true, true, false, false};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(off.actions()[k]->isEnabled(), enabled[k]) << k;

  if (const char* folder = std::getenv("KY_FORM_IMAGES")) {
    off.adjustSize();
    off.grab().save(QString::fromUtf8(folder) + "/CaseBusMenu.png");
  }
}

// The branch menu as the front end shows it in each mode: Real-Time has no fault, toggle or
// voltage profile; the fault of a symbol drawn from the branch's to bus sends 100 minus the
// click's percent; the memo item shows for a branch with a memo.
TEST(CaseObjectMenus, BranchMenuByModeAndTheFaultOfASymbolDrawnToFrom) {
  test::TProgramCaptions programCaptions;
  RegisterCaseBoundSymbolClasses();
  TPowerSystem ps("Menus");
  TBus* buses[2] = {};
  TTRLine* line = casesymbols_test::TwoBusesJoinedByLine(ps, buses);
  ASSERT_NE(line, nullptr);
  line->SetMemo("checked 2025");
  TMenuWindow window(&ps);
  // The symbol runs from bus 2 to bus 1, against the direction of the branch, and its body is 100
  // units long, so an x on it reads directly as a percent.
  TACTransmissionLineObject reversed(&window, 0.0, 0.0, 2, 1, "1");
  reversed.GetLineBody()->AddPoint(0, 0);
  reversed.GetLineBody()->AddPoint(100, 0);
  ASSERT_TRUE(reversed.LinkObject());
  // Being static, the list can be used in the handler without a capture. It also survives a
  // repeated run of the test in the same process, hence the clear.
  static std::vector<std::intptr_t> faults;
  faults.clear();
  // The handler in place before is kept and put back at the end, so that later tests do not send
  // their messages to this one.
  TKyMainWindowMessageHandler before = SetMainWindowMessageHandler([](std::uint32_t message, std::intptr_t w, std::intptr_t) {
    if (message == KyMsgShowFault) faults.push_back(w);
  });
  // Reads the top level only; the items of a sub-menu are not in the result.
  auto captions = [](const QMenu& menu) {
    std::vector<std::string> out;
    for (const QAction* action : menu.actions()) out.push_back(action->text().toStdString());
    return out;
  };
  auto has = [](const std::vector<std::string>& all, const std::string& caption) {
    return std::find(all.begin(), all.end(), caption) != all.end();
  };
  const auto realTimeItems = BranchMenuItems(reversed, KyMenuModeRealTime);
  QMenu realTime;
  FillCaseObjectMenu(realTime, realTimeItems, [](const TKyCaseMenuItem&) {});
  for (const char* caption : {"Fault...", "Open Line", "Show Long Line Voltage Profile"})
    EXPECT_FALSE(has(captions(realTime), caption)) << caption;
  EXPECT_TRUE(has(captions(realTime), "View Line/Transformer Memo..."));

  const auto runItems = BranchMenuItems(reversed, KyMenuModeRun);
  QMenu run;
  const TKyCaseMenuItem* chosen = nullptr;
  FillCaseObjectMenu(run, runItems, [&chosen](const TKyCaseMenuItem& item) { chosen = &item; });
  const auto runCaptions = captions(run);
  for (const char* caption : {"Fault...", "Open Line", "Show Long Line Voltage Profile", "Bus Information"})
    EXPECT_TRUE(has(runCaptions, caption)) << caption;
  // A click at x 20 is 20 percent along the symbol, but the symbol starts at the branch's to bus,
  // so the fault lies 100 - 20 = 80 percent from the from bus.
  window.LastDownX = 20;
  for (QAction* action : run.actions())
    if (action->text() == QStringLiteral("Fault...")) action->trigger();
  ASSERT_NE(chosen, nullptr);
  // Triggering has only noted the item; the message with the percent is sent here.
  chosen->Action();
  EXPECT_EQ(faults, (std::vector<std::intptr_t>{80}));
  SetMainWindowMessageHandler(before);

  if (const char* folder = std::getenv("KY_FORM_IMAGES")) {
    run.adjustSize();
    run.grab().save(QString::fromUtf8(folder) + "/CaseBranchMenu.png");
  }
}

}  // namespace
}  // namespace ky
