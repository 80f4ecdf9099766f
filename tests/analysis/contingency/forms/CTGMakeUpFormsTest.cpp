// The make-up power windows on the offscreen platform: the source dialog's OK, the sources
// window over an action, the area grid window, and the element dialog's make-up button.
#include "analysis/contingency/forms/CTGMakeUpForms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/forms/CTGElementDialog.h"
#include "analysis/contingency/forms/CTGFormsTestCase.h"
#include "case/contingency/CTGAction.h"
#include "grids/GovernorPowerFlow.h"
#include "network/buses/Bus.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_makeup_forms_test {

using E = TCTGElementEditor;

// Drives the make-up power windows over a contingency element that the fixture creates anew for
// each test. Messages raised by a dialog land in the shared sink, where a test reads back the last
// one. Some tests put lambdas into the hooks returned by KyCTGGridHooks(), so a grid or button can
// be tried without opening a further window. SetUp copies those hooks before the test and TearDown
// writes the copy back.
class CTGMakeUpFormsTest : public test::CTGFormsTest {
 protected:
  void SetUp() override {
    CTGFormsTest::SetUp();
    savedHooks_ = KyCTGGridHooks();
    action_ = TCTGElement::New(TCTGElementClassKind::Contingency, &ps_);
  }
  void TearDown() override {
    // A test's lambda may capture a local by reference, as the one counting into opened does, so
    // it must not stay installed after the test returns.
    KyCTGGridHooks() = savedHooks_;
    action_.reset();
    CTGFormsTest::TearDown();
  }
  static void Save(QWidget& window, const char* name) {
    const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/" + name;
    EXPECT_TRUE(window.grab().save(png));
  }
  // Gives an empty string when no box was raised, because calling back() on an empty list is
  // undefined; a comparison with an expected message then simply fails.
  std::string LastBox() const { return sink_.boxes.empty() ? "" : WideToUTF8(sink_.boxes.back().Text); }

  std::unique_ptr<TCTGElement> action_;

 private:
  TKyCTGGridHooks savedHooks_;
};

TEST_F(CTGMakeUpFormsTest, ANewSourceNeedsAWholeBusNumberButNotAnExistingBus) {
  TfrmCtgMakeUpDialog dialog(nullptr, ps_, nullptr);
  EXPECT_TRUE(dialog.BusNumber()->text().isEmpty());
  EXPECT_TRUE(dialog.Description()->text().isEmpty());
  dialog.show();
  dialog.BusNumber()->setText("12a");
  dialog.Contribution()->setText("5");
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  // A QDialog's result is Rejected until it is closed with another code, so this shows that the
  // refused OK left it untouched.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(LastBox(), "The bus must be identified by a number. Try again.");
  EXPECT_EQ(dialog.TakeMade(), nullptr);
  // Leaving the edit describes the bus or says there is none.
  EXPECT_FALSE(dialog.UpdateDescription());
  EXPECT_EQ(LastBox(), "The bus number must be a number. Try again.");
  dialog.BusNumber()->setText("2");
  EXPECT_TRUE(dialog.UpdateDescription());
  EXPECT_TRUE(dialog.Description()->text().startsWith("This is bus "));
  Save(dialog, "ctg_makeup_source_dialog.png");
  dialog.BusNumber()->setText("99");
  // The count is taken before OK so the later comparison shows that bus 99, which is not in the
  // case of buses 1 and 2, is accepted without a message.
  const std::size_t boxes = sink_.boxes.size();
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(sink_.boxes.size(), boxes);
  const std::unique_ptr<TCtgDispatchRecord> made = dialog.TakeMade();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->BusNumber, 99);
  EXPECT_FLOAT_EQ(made->Contribution, 5);
}

// The dialog gets the caller's own record and writes to it only when OK succeeds: 60 survives the
// refused "abc" and becomes 25 afterwards. TakeMade stays null because no new record is created.
TEST_F(CTGMakeUpFormsTest, AnExistingSourceIsShownAndChangedInPlace) {
  TCtgDispatchRecord source(1, 60);
  TfrmCtgMakeUpDialog dialog(nullptr, ps_, &source);
  EXPECT_EQ(dialog.BusNumber()->text(), "1");
  EXPECT_EQ(dialog.Contribution()->text(), "60.000");
  EXPECT_FALSE(dialog.Description()->text().isEmpty());
  dialog.show();
  dialog.Contribution()->setText("abc");
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(LastBox(), "The contribution must be a number. Try again.");
  EXPECT_FLOAT_EQ(source.Contribution, 60);
  dialog.Contribution()->setText("25");
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FLOAT_EQ(source.Contribution, 25);
  EXPECT_EQ(dialog.TakeMade(), nullptr);
}

TEST_F(CTGMakeUpFormsTest, TheSourcesWindowListsTheActionsSources) {
  // Plays the part of a user who fills in the source dialog and presses OK: it hands back a source
  // at bus 2 with contribution 100, which DoInsert then adds to the grid.
  KyCTGGridHooks().EditMakeUpSource = [](TPowerSystem&, TCtgDispatchRecord*, std::unique_ptr<TCtgDispatchRecord>& made) {
    made = std::make_unique<TCtgDispatchRecord>(2, 100);
    return KyResultOK;
  };
  TfrmMakeUpSources window(nullptr, ps_, *action_);
  EXPECT_EQ(window.windowTitle(), "Make-Up Power Sources");
  EXPECT_EQ(window.Grid().RecordCount(), 0);
  window.Grid().DoInsert();
  ASSERT_NE(action_->MakeUpSources, nullptr);
  EXPECT_EQ(window.Grid().RecordCount(), 1);
  window.show();
  Save(window, "ctg_makeup_sources.png");
}

TEST_F(CTGMakeUpFormsTest, TheAreaWindowShowsTheAreasParticipation) {
  TAreaCTGMakeUpGenGridForm window(nullptr, ps_);
  EXPECT_EQ(window.windowTitle(), "Contingency Make-up Power");
  // The fixture sets up no area by name, so the test asks for at least one row, not an exact
  // count.
  EXPECT_GE(window.Grid().RecordCount(), 1);
  window.show();
  Save(window, "ctg_makeup_areas.png");
}

TEST_F(CTGMakeUpFormsTest, TheElementDialogOffersMakeUpSourcesForInjectionsNotMoved) {
  int opened = 0;
  KyCTGGridHooks().ShowMakeUpSources = [&opened](TPowerSystem&, TCTGElement&) { ++opened; };
  const struct {
    E::TType Type;
    int Action;
    bool Enabled;
  } cases[] = {
      {E::Generator, ctg_action::Open, true},  {E::Load, ctg_action::Change, true},
      {E::Generator, ctg_action::Move, false}, {E::Branch, ctg_action::Open, false},
      {E::InjectionGroup, ctg_action::Set, true},
  };
  // The dialog is built anew after the element's kind and action are set. Generator with Open
  // enables the button, while the same generator with Move disables it.
  for (const auto& c : cases) {
    action_->ObjectKind = E::ObjectKindOfType(c.Type);
    action_->Action = static_cast<std::uint8_t>(c.Action);
    TCTGElementDialog dialog(nullptr, ps_, *action_, true, false, false);
    EXPECT_EQ(dialog.MakeUpButton()->isEnabled(), c.Enabled) << c.Type << " " << c.Action;
    if (c.Enabled) {
      dialog.MakeUpButton()->click();
      EXPECT_EQ(opened, 1);
      // Reset so that each enabled case must bring the count from 0 to exactly 1.
      opened = 0;
    }
  }
}

}  // namespace ctg_makeup_forms_test
}  // namespace ky
