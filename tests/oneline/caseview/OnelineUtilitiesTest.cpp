// Finding a device's symbol on a oneline by its bus and ID.
#include "oneline/caseview/OnelineUtilities.h"

#include <gtest/gtest.h>

#include "oneline/caseview/CaseViewTestSupport.h"
#include "oneline/symbols/DeviceSymbols.h"

namespace ky {
namespace {

// Blanks around the ID are ignored both in the stored symbol ("1 ") and in the request (" 2").
// When two symbols share bus and ID, the one added first is returned.
TEST(OnelineUtilities, DeviceSymbolsAreFoundByBusAndTrimmedIDInObjectOrder) {
  auto system = caseview_test::SmallCase();
  auto form = caseview_test::NewForm(system.get());
  auto* padded = form->AddObject(std::make_unique<TLoadGenericObject>(form.get(), 1, 7, "1 ", 0, 9, 10, 30, 1, 1));
  // This duplicate of bus 7, ID 1 must lose to the padded one, so its pointer is not kept.
  form->AddObject(std::make_unique<TLoadGenericObject>(form.get(), 1, 7, "1", 20, 9, 10, 30, 1, 1));
  auto* other = form->AddObject(std::make_unique<TLoadGenericObject>(form.get(), 1, 7, "2", 40, 9, 10, 30, 1, 1));
  EXPECT_EQ(FindLoadSymbol(form.get(), 7, "1"), padded);
  EXPECT_EQ(FindLoadSymbol(form.get(), 7, " 2"), other);
  EXPECT_EQ(FindLoadSymbol(form.get(), 8, "1"), nullptr);
  EXPECT_EQ(FindLoadSymbol(nullptr, 7, "1"), nullptr);
  // A load with the same bus and ID does not count as a switched shunt.
  EXPECT_EQ(FindSwitchedShuntSymbol(form.get(), 7, "1"), nullptr);
}

}  // namespace
}  // namespace ky
