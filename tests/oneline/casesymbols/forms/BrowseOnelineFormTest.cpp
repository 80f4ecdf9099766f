// The oneline browser's dialog on the offscreen platform: its texts and tabs, each tab
// showing its kind of display objects, and the keep-on-top choice after a pan.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "case/PowerSystem.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Bus.h"
#include "oneline/OpenWindows.h"
#include "oneline/TextObject.h"
#include "oneline/casegroups/ScreenObjectLinksGrid.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/casesymbols/forms/BrowseOnelineForm.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Fills a case with buses 5 and 7, puts a symbol for each and one text into a window, and
// registers that window as open so that the dialog can list its objects. The dialog is then driven
// as a user would, with mouse clicks on its tabs, and the grid's kind and row count are read after
// each click. The last steps pan to a bus row with the keep-on-top box ticked and then unticked.
TEST(BrowseOnelineForm, EachTabShowsItsKindAndAPanCanKeepTheDialogOnTop) {
  RegisterCaseBoundSymbolClasses();
  TPowerSystem ps("Browse");
  for (int number : {5, 7})
    ps.InsertBus(new TBus(&ps, "Bus" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0),
                 true);
  TCaseWindow window(&ps);
  for (int number : {5, 7})
    window.AddObject(std::make_unique<TBusObject>(&window, KyObjectModeIdle, number, 10.0 * number, 20, 0.2, 10, 1, 1, 0));
  window.AddObject(std::make_unique<TTextObject>(&window, KyObjectModeIdle, 0, 0, "label"));
  RegisterOpenOnelineWindow(window, [] {});

  TBrowseOnelineFrm form(nullptr, &ps);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Browse Oneline Environment"));
  EXPECT_TRUE(form.lblExplanation->text().contains(QStringLiteral("browsing only.  To change")));
  ASSERT_EQ(form.TabBrowseOneline->count(), KyBrowseKindCount);
  EXPECT_EQ(form.TabBrowseOneline->tabText(12), QStringLiteral("Others"));
  EXPECT_TRUE(form.cbKeepOnTop->isChecked());
  EXPECT_EQ(form.Grid().Kind(), TKyBrowseKind::Buses);
  EXPECT_EQ(form.Grid().RecordCount(), 2);

  struct TCase {
    int Tab;
    int Rows;
  };
  // The tab index is also the value of the browse kind, so the order of the tabs and of the enum
  // must agree. Tab 13 counts the two buses and the text, 3 rows, while the text does not count
  // under "Others". The last case goes back to tab 0, which the checks below need.
  for (const TCase& c : std::vector<TCase>{{1, 0}, {13, 3}, {12, 0}, {0, 2}}) {
    SCOPED_TRACE(c.Tab);
    QTest::mouseClick(form.TabBrowseOneline, Qt::LeftButton, {}, form.TabBrowseOneline->tabRect(c.Tab).center());
    EXPECT_EQ(form.Grid().Kind(), static_cast<TKyBrowseKind>(c.Tab));
    EXPECT_EQ(form.Grid().RecordCount(), c.Rows);
    EXPECT_EQ(form.View().model()->rowCount(), std::max(c.Rows, 1));  // an empty grid shows one blank row
  }

  const TKyObjectClass* shown = nullptr;
  form.Grid().GetRowObject(1, &shown);
  EXPECT_EQ(shown, &TBusObject::StaticClass());

  form.show();
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) form.grab().save(QString::fromUtf8(folder) + "/BrowseOneline.png");

  form.Grid().SetCurrentCell(1, 1);
  // The same current cell serves both pans, and each must report success whatever the box says.
  EXPECT_TRUE(form.Grid().DoPanToObject());
  form.cbKeepOnTop->setChecked(false);
  EXPECT_TRUE(form.Grid().DoPanToObject());
  // The window is a local of this test, so its registration is taken back before it is destroyed.
  UnregisterOpenOnelineWindow(window);
}

}  // namespace
}  // namespace ky
