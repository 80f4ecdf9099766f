// The browser's grid: one kind of linked element per tab with its own columns, generated views
// never listed, and a row whose object was deleted refills the grid.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "oneline/OpenWindows.h"
#include "oneline/TextObject.h"
#include "oneline/casegroups/ScreenObjectLinksGrid.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;
using casesymbols_test::TGeneratedView;

// Two windows share one case: kept holds bus symbols 5 and 7 and a label, view holds a second
// symbol of bus 5. The members are destroyed in reverse order, so the grid goes first, then the
// windows, and the case they point to goes last.
struct TBrowseFixture {
  TBrowseFixture() : ps("Browse"), kept(&ps), view(&ps) {
    RegisterCaseBoundSymbolClasses();
    ps.InsertBus(new TBus(&ps, "North", 5, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true);
    ps.InsertBus(new TBus(&ps, "South", 7, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true);
    first = AddBus(kept, 5, 10);
    second = AddBus(kept, 7, 30);
    AddBus(view, 5, 10);
    text = kept.AddObject(std::make_unique<TTextObject>(&kept, KyObjectModeIdle, 0, 0, "label"));
    // The generated view is registered too, so its symbol of bus 5 would turn up as an extra row
    // if the grid listed such windows.
    for (TNWin* window : std::vector<TNWin*>{&view, &kept}) RegisterOpenOnelineWindow(*window, [] {});
    grid.AfterConstruction();
  }
  // The body runs before the members are destroyed, so both windows leave the list of open windows
  // while they still exist.
  ~TBrowseFixture() {
    for (TNWin* window : std::vector<TNWin*>{&view, &kept}) UnregisterOpenOnelineWindow(*window);
  }
  static TBusObject* AddBus(TCaseWindow& window, int number, double x) {
    return window.AddObject(std::make_unique<TBusObject>(&window, KyObjectModeIdle, number, x, 20, 0.2, 10, 1, 1, 0));
  }
  // Rows count from 1. RecordCount is read again on every pass because GetRowObject may refill the
  // grid and shorten it.
  std::vector<TScreenObject*> Rows() {
    std::vector<TScreenObject*> rows;
    for (int row = 1; row <= grid.RecordCount(); ++row) rows.push_back(grid.GetRowObject(row));
    return rows;
  }
  TPowerSystem ps;
  TCaseWindow kept;
  TGeneratedView view;
  TBusObject* first = nullptr;
  TBusObject* second = nullptr;
  TTextObject* text = nullptr;
  TKyScreenObjectLinksGrid grid;
};

TEST(ScreenObjectLinksGrid, EachTabListsItsKindThroughItsOwnColumns) {
  TBrowseFixture f;
  struct TCase {
    TKyBrowseKind Kind;
    int Columns;  // "Main Oneline", "Type" and the kind's own
    std::vector<TScreenObject*> Rows;
  };
  const std::vector<TCase> cases = {
      {TKyBrowseKind::Buses, 3, {f.first, f.second}},
      {TKyBrowseKind::Branches, 5, {}},
      {TKyBrowseKind::Interfaces, 3, {}},
      {TKyBrowseKind::Areas, 4, {}},
      // Only objects linked to the base record class itself; bus symbols are not.
      {TKyBrowseKind::Others, 12, {}},
      {TKyBrowseKind::All, 12, {f.first, f.second, f.text}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Kind));
    f.grid.SetKind(c.Kind);
    ASSERT_NE(f.grid.Layout(), nullptr);
    EXPECT_EQ(f.grid.Layout()->ColumnCount(), c.Columns);
    // Compares identity and order: the All tab must give the two bus symbols and then the label,
    // as they were added.
    EXPECT_EQ(f.Rows(), c.Rows);
  }
  // A tab keeps the columns the user changed when shown again.
  f.grid.SetKind(TKyBrowseKind::Buses);
  // Three columns become two. The detour through All makes the grid swap layouts, so a count of 2
  // afterwards shows that the Buses layout was kept and not built anew with 3.
  f.grid.Layout()->DeleteColumn(2);
  f.grid.SetKind(TKyBrowseKind::All);
  f.grid.SetKind(TKyBrowseKind::Buses);
  EXPECT_EQ(f.grid.Layout()->ColumnCount(), 2);

  const TKyObjectClass* shown = nullptr;
  EXPECT_EQ(f.grid.GetRowObject(1, &shown), f.first);
  EXPECT_EQ(shown, &TScreenObject::StaticClass());  // not on the browser's dialog
  f.grid.OnBrowseDialog = true;
  // Row 0 lies before the first record, yet on the dialog the class still comes from the Buses
  // tab.
  f.grid.GetRowObject(0, &shown);
  EXPECT_EQ(shown, &TBusObject::StaticClass());
  // Two buses are listed, so row 3 is past the end and gives null.
  EXPECT_EQ(f.grid.GetRowObject(3), nullptr);
}

TEST(ScreenObjectLinksGrid, ARowWhoseObjectWasDeletedRefillsTheGrid) {
  TBrowseFixture f;
  f.grid.SetKind(TKyBrowseKind::Buses);
  ASSERT_EQ(f.grid.RecordCount(), 2);
  f.kept.DeleteObject(f.first, true, false);
  // The row is asked for before the count, because this call is what finds the object gone and
  // refills the grid. South then moves up from row 2 to row 1.
  EXPECT_EQ(f.grid.GetRowObject(1), f.second);
  EXPECT_EQ(f.grid.RecordCount(), 1);
}

TEST(ScreenObjectLinksGrid, HidesDeleteAndPansToTheRowsObject) {
  TBrowseFixture f;
  f.grid.SetKind(TKyBrowseKind::Buses);
  f.grid.LocalMenu();
  // The item must exist but be hidden, so a missing item fails here and is not dereferenced on the
  // next line.
  ASSERT_NE(f.grid.MenuItem("KYS_PMI_Delete"), nullptr);
  EXPECT_FALSE(f.grid.MenuItem("KYS_PMI_Delete")->Visible);
  int raised = 0;
  f.grid.AfterPan = [&] { ++raised; };
  // Column 1, row 2: the pan must select the symbol of bus 7, the second row.
  f.grid.SetCurrentCell(1, 2);
  EXPECT_TRUE(f.grid.DoPanToObject());
  ASSERT_EQ(f.kept.Selection().Count(), 1);
  EXPECT_EQ(f.kept.Selection().First()->Item, f.second);
  EXPECT_EQ(raised, 0);  // only the browser's dialog comes back to the front
  f.grid.OnBrowseDialog = true;
  EXPECT_TRUE(f.grid.DoPanToObject());
  EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace ky
