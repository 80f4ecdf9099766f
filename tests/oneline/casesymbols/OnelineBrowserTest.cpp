// The oneline object browser's rows: the objects of the open case diagrams the user keeps,
// by the exact class of their linked records.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "objects/KyObject.h"
#include "oneline/OpenWindows.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/caseview/OnelineBrowser.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;
using casesymbols_test::TGeneratedView;

TEST(OnelineBrowser, ListsTheKeptDiagramsObjectsByTheirExactLinkedClass) {
  RegisterCaseBoundSymbolClasses();
  TPowerSystem ps("Browse");
  ps.InsertBus(new TBus(&ps, "North", 5, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true);
  TCaseWindow kept(&ps);
  TGeneratedView view(&ps);
  auto addBus = [](TCaseWindow& window, double x) {
    return window.AddObject(std::make_unique<TBusObject>(&window, KyObjectModeIdle, 5, x, 20, 0.2, 10, 1, 1, 0));
  };
  TBusObject* first = addBus(kept, 10);
  TBusObject* second = addBus(kept, 30);
  addBus(view, 10);
  for (TNWin* window : std::vector<TNWin*>{&view, &kept}) RegisterOpenOnelineWindow(*window, [] {});

  EXPECT_EQ(BrowseOnelineObjects(&TBus::StaticClass()), (std::vector<TScreenObject*>{first, second}));
  EXPECT_EQ(BrowseOnelineObjects(nullptr), (std::vector<TScreenObject*>{first, second}));
  // Only objects linked to the base record class itself; bus symbols are not.
  EXPECT_TRUE(BrowseOnelineObjects(&TKyObject::StaticClass()).empty());

  for (TNWin* window : std::vector<TNWin*>{&view, &kept}) UnregisterOpenOnelineWindow(*window);
  EXPECT_TRUE(BrowseOnelineObjects(nullptr).empty());
}

}  // namespace
}  // namespace ky
