// The bus load throw-over records window on the offscreen platform.
#include "analysis/contingency/forms/CTGLoadThrowOverForm.h"

#include <gtest/gtest.h>

#include "analysis/contingency/CTGLoadThrowOverGrid.h"
#include "analysis/contingency/forms/CTGFormsTestCase.h"
#include "grids/CaseInfoDisplays.h"
#include "network/buses/Bus.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_load_throw_over_form_test {

// Registers the form, finds it again by its display number, creates it over the shared two-bus
// case and checks its type, caption and row count before saving a picture of it.
class CTGLoadThrowOverFormTest : public test::CTGFormsTest {};

TEST_F(CTGLoadThrowOverFormTest, DisplayEightySevenShowsTheBusesWithTheirThrowOverBus) {
  ps_.GetBusByNumber(1)->SetThrowOverBus(ps_.GetBusByNumber(2));
  RegisterCTGLoadThrowOverForm();
  const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(87);
  ASSERT_NE(display, nullptr);
  // The smart pointer owns the widget; the cast below only borrows it.
  std::unique_ptr<QWidget> made(static_cast<QWidget*>(display->Create(nullptr, &ps_, nullptr, nullptr)));
  auto* window = dynamic_cast<TCTGBusLoadThrowOverForm*>(made.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Bus Load Throw Over Records");
  // Only bus 1 was given a throw-over bus, yet the grid counts 2, so bus 2 has a row as well.
  EXPECT_EQ(window->Grid().RecordCount(), 2);
  window->show();
  EXPECT_TRUE(window->grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_load_throw_over.png"));
}

}  // namespace ctg_load_throw_over_form_test
}  // namespace ky
