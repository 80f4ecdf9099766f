// A branch symbol drawn click by click on a case diagram: the double click that ends it with
// one vertex leaves no symbol and no undo entry; with two it stays, takes the default
// drawing values of the lower kV of its branch's buses and can be undone in one step; one
// that names no branch stays only when its dialog gives it one.
#include <gtest/gtest.h>

#include <memory>

#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/Interaction.h"
#include "oneline/Polyline.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/defaults/DefaultDrawingValues.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

TEST(BranchDrawingTest, TheDoubleClickKeepsABranchOfTwoVerticesAndLeavesNothingOfOne) {
  RegisterCaseBoundSymbolClasses();
  TPowerSystem ps("Drawing");
  TBus* from = ps.GetBus(ps.InsertBus(new TBus(&ps, "A", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 345.0F, 0, 0), true));
  TBus* to = ps.GetBus(ps.InsertBus(new TBus(&ps, "B", 2, 1, 1, KyBusTypeLoad, 1.0, 0.0, 69.0F, 0, 0), true));
  auto* branch = new TTRLine(from, to, "1", 1, KyBranchDeviceLine);
  ASSERT_TRUE(ps.InsertBranch(branch));
  // The store's defaults of the level the symbol must take, and of the other one.
  TCaseWindow probes(&ps);
  TACTransmissionLineObject atLower(&probes, 0, 0, 1, 2, "1");
  TACTransmissionLineObject atHigher(&probes, 0, 0, 1, 2, "1");
  KyDefaultDrawingValues().ApplyDefaults(atLower, 69);
  KyDefaultDrawingValues().ApplyDefaults(atHigher, 345);

  struct TCase {
    const char* Name;
    std::vector<std::pair<int, int>> Presses;
    bool Kept;
  };
  const TCase cases[] = {
      {"one vertex", {{10, 90}}, false},
      {"two vertices", {{10, 90}, {60, 90}}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCaseWindow window(&ps);
    window.SetDrawWidth(100);
    window.SetDrawHeight(100);
    window.SetYPixelOffset(100);
    window.ClientWidth = 100;
    window.ClientHeight = 100;
    KyInsertTool() = TKyInsertTool{17, true};
    auto made = std::make_unique<TACTransmissionLineObject>(&window, 0, 0, 1, 2, "1");
    TACTransmissionLineObject* symbol = made.get();
    symbol->LinkObject();
    symbol->Thickness = 77;
    window.BeginVertexDrawing(std::move(made));
    EXPECT_TRUE(window.IsInModalEdit());
    TOnelineInteraction input(window);
    for (const auto& [px, py] : c.Presses) {
      input.MouseMove(0, px, py);
      input.MouseDown(TKyMouseButton::Left, 0, px, py);
      input.MouseUp(TKyMouseButton::Left, 0, px, py);
    }
    input.DoubleClick(0, c.Presses.back().first, c.Presses.back().second);
    EXPECT_FALSE(window.IsInModalEdit());
    EXPECT_EQ(KyInsertTool().Kind, 0);
    EXPECT_TRUE(window.Modified);
    if (!c.Kept) {
      EXPECT_EQ(window.Objects().Count(), 0);
      EXPECT_TRUE(window.UndoStack().IsEmpty());
      continue;
    }
    ASSERT_EQ(window.Objects().Count(), 1);
    EXPECT_EQ(symbol->GetLinkedObject(), branch);
    EXPECT_EQ(symbol->GetLineBody()->Vertices, (std::vector<TLinePoint>{{10, 10}, {60, 10}}));
    EXPECT_EQ(symbol->Mode, KyObjectModeIdle);
    EXPECT_EQ(symbol->Thickness, atLower.Thickness);
    EXPECT_EQ(symbol->Color, atLower.Color);
    EXPECT_TRUE(atLower.Thickness != atHigher.Thickness || atLower.Color != atHigher.Color);
    // Only the insertion is left to undo.
    EXPECT_EQ(window.UndoStack().TopGroupSize(), window.UndoStack().EntryCount());
    window.UndoLastGroup();
    EXPECT_EQ(window.Objects().Count(), 0);
  }
  // A window closed during a drawing takes the tool that began it along; one that draws
  // nothing leaves another window's tool pending.
  for (const bool drawing : {true, false}) {
    SCOPED_TRACE(drawing ? "closed while drawing" : "closed idle");
    auto window = std::make_unique<TCaseWindow>(&ps);
    KyInsertTool() = TKyInsertTool{17, true};
    if (drawing) window->BeginVertexDrawing(std::make_unique<TACTransmissionLineObject>(window.get(), 0, 0, 1, 2, "1"));
    window.reset();
    EXPECT_EQ(KyInsertTool().Kind, drawing ? 0 : 17);
  }
  KyInsertTool() = TKyInsertTool{};
}

// A branch symbol whose ends name no branch of the case opens its dialog at the end of the
// drawing; it stays only when the dialog gave it a branch. A linked one opens nothing. Every
// end of a drawing has the main window bring its commands up to date.
TEST(BranchDrawingTest, ADrawnBranchWithoutARecordStaysOnlyWhenItsDialogGivesItOne) {
  RegisterCaseBoundSymbolClasses();
  TPowerSystem ps("Drawing");
  TBus* buses[3] = {};
  casesymbols_test::AddBuses(ps, buses, 3);
  ASSERT_TRUE(ps.InsertBranch(new TTRLine(buses[0], buses[1], "1", 1, KyBranchDeviceLine)));
  int opened = 0;
  bool enters = false;
  RegisterSymbolDialog(TACTransmissionLineObject::StaticClass(), [&](TScreenObject& symbol) {
    ++opened;
    if (!enters) return false;
    auto& line = dynamic_cast<TACTransmissionLineObject&>(symbol);
    ps.InsertBranch(new TTRLine(ps.GetBusByNumber(line.FromBus), ps.GetBusByNumber(line.ToBus), "1", 1,
                                KyBranchDeviceLine));
    return line.LinkObject();
  });
  static std::vector<std::uint32_t> sent;
  const TKyMainWindowMessageHandler before =
      SetMainWindowMessageHandler([](std::uint32_t message, std::intptr_t, std::intptr_t) { sent.push_back(message); });
  const struct {
    const char* Name;
    std::int32_t ToBus;
    bool Enters;
    int Opened;
    bool Kept;
  } cases[] = {
      {"linked", 2, false, 0, true},
      {"no branch, dialog cancelled", 3, false, 1, false},
      {"no branch, dialog enters one", 3, true, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TCaseWindow window(&ps);
    window.ClientWidth = 100;
    window.ClientHeight = 100;
    auto made = std::make_unique<TACTransmissionLineObject>(&window, 0, 0, 1, c.ToBus, "1");
    made->LinkObject();
    made->GetLineBody()->AddPoint(10, 10);
    made->GetLineBody()->AddPoint(60, 10);
    TACTransmissionLineObject* symbol = made.get();
    window.BeginVertexDrawing(std::move(made));
    opened = 0;
    enters = c.Enters;
    sent.clear();
    window.EndVertexDrawing(*symbol);
    EXPECT_EQ(opened, c.Opened);
    EXPECT_EQ(window.Objects().Count(), c.Kept ? 1 : 0);
    if (!c.Kept) {
      EXPECT_TRUE(window.UndoStack().IsEmpty());
    }
    EXPECT_EQ(sent, std::vector<std::uint32_t>{KyMsgUpdateCommands});
  }
  SetMainWindowMessageHandler(before);
  RegisterSymbolDialog(TACTransmissionLineObject::StaticClass(), {});
}

}  // namespace
}  // namespace ky
