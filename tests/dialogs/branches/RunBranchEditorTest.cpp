// The run-mode branch dialog's editor on the 14-bus case: the flow texts of each view and
// the case events an apply hands to the main window, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "case/basecase/BaseCase.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/branches/RunBranchEditor.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/events/TimedEvent.h"
#include "plots/events/CaseEventShell.h"
#include "plots/events/CaseEvents.h"
#include "support/TestCaptions.h"

namespace ky {
namespace run_branch_editor_test {

struct TSent {
  int Kind, Action;
  float Value1, Value2;
  bool operator==(const TSent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TSent& s) {
  return out << "{" << s.Kind << ", " << s.Action << ", " << s.Value1 << ", " << s.Value2 << "}";
}

class RunBranchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::ReadIeee14(ps_)); }
  TTRLine* Branch(int from, int to) { return FindBranchOfKey(ps_, {from, to, " 1"}); }
  // Loads the branch, lets Edit change the entries and applies them; the events are
  // recorded, not executed, and each answers Succeed.
  std::vector<TSent> Apply(TTRLine* branch, const std::function<void(TRunBranchEntries&)>& edit,
                           bool succeed = true) {
    TLoadedTexts loaded;
    TRunBranchEntries e = LoadRunBranchEntries(ps_, *branch, loaded);
    edit(e);
    std::vector<TSent> sent;
    const TCaseEventSender send = [&sent, succeed](TPowerSystem&, TEvent& event) {
      sent.push_back({event.Kind, event.Action, event.Value1, event.Value2});
      return succeed;
    };
    result_ = ApplyRunBranchEntries(ps_, KeyOfBranch(*branch), e, loaded, send, port_);
    return sent;
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"Run"};
  test::TScriptedPort port_;
  TRunApplyResult result_;
};

TEST_F(RunBranchTest, TheFlowTextsNameTheFarBusWithTheDirection) {
  // Some branch of the solved case carries MW into its from bus.
  TTRLine* negative = nullptr;
  for (TTRLine* b = ps_.FirstBranch(); b && !negative; b = b->NextBranch())
    if (b->GetMWAtBusOf(0, b->GetFromBus()) < -0.001) negative = b;
  ASSERT_NE(negative, nullptr);
  TLoadedTexts loaded;
  TRunBranchEntries e = LoadRunBranchEntries(ps_, *negative, loaded);
  EXPECT_NE(e.FromEnd.MW.find(" MW from " + negative->GetToBus()->GetName()), std::string::npos) << e.FromEnd.MW;
  EXPECT_NE(e.ToEnd.MW.find(" MW to " + negative->GetFromBus()->GetName()), std::string::npos) << e.ToEnd.MW;
  EXPECT_NE(e.FromEnd.MVA.find(" Amps)"), std::string::npos);
  TTRLine* open = Branch(1, 2);
  open->SetStatus(0);
  e = LoadRunBranchEntries(ps_, *open, loaded);
  EXPECT_NE(e.FromEnd.MW.find("0.0 MW to "), std::string::npos) << e.FromEnd.MW;
  EXPECT_EQ(e.Edit.Status, 0);
}

TEST_F(RunBranchTest, TheDifferenceViewShowsPresentMinusBaseAndWritesNothing) {
  TTRLine* b = Branch(1, 2);
  const double before = b->GetMWAtBusOf(0, b->GetFromBus());
  SetPresentAsBaseCase(ps_);
  b->GetToBus()->SetVoltRect(1.0, -0.2);  // moves the present flow
  const double after = b->GetMWAtBusOf(0, b->GetFromBus());
  ps_.SetModelMode(KyModelModeDifference, false);
  TLoadedTexts loaded;
  const TRunBranchEntries e = LoadRunBranchEntries(ps_, *b, loaded);
  EXPECT_TRUE(e.ReadOnly);
  const double shown = std::stod(e.FromEnd.MW);
  EXPECT_NEAR(shown, std::fabs(after - before) * 100, 0.06) << e.FromEnd.MW;
  for (int view : {KyModelModeDifference, KyModelModeBaseCase}) {
    ps_.SetModelMode(view, false);
    const std::string aux = test::BranchAux(ps_);
    EXPECT_TRUE(Apply(b, [](TRunBranchEntries& r) { r.Edit.Status = 0; r.Edit.R = "0.5"; }).empty());
    EXPECT_FALSE(result_.Applied);
    EXPECT_EQ(test::BranchAux(ps_), aux);
  }
  ps_.SetModelMode(KyModelModePresent, false);
  ClearBaseCase(&ps_, false);
}

TEST_F(RunBranchTest, StatusOnlyGivesOneSwitchEventAndThePresentParameters) {
  TTRLine* b = Branch(2, 3);
  const float r = static_cast<float>(b->GetR()), x = static_cast<float>(b->GetX());
  const float c = static_cast<float>(b->GetB());
  const std::vector<TSent> sent = Apply(b, [](TRunBranchEntries& e) { e.Edit.Status = 0; });
  const std::vector<TSent> expected = {
      {KyRunEventBranch, KyRunActionOpen, 0, 0}, {KyRunEventBranch, KyRunActionImpedance, r, x},
      {KyRunEventBranch, KyRunActionSusceptance, c, 0}, {KyRunEventBranch, KyRunActionRatio, 1, 0},
      {KyRunEventBranch, KyRunActionPhase, 0, 0}};
  EXPECT_EQ(sent, expected);
  EXPECT_TRUE(port_.messages.empty());
}

TEST_F(RunBranchTest, SmallTapsApplyOneAndAnUnchangedRoundedPhaseReappliesThePresentPhase) {
  TTRLine* xf = Branch(4, 7);
  ASSERT_TRUE(xf && xf->IsTransformer());
  xf->SetPhase(1.23456);
  struct TCase {
    const char* typed;
    float tap;
  } cases[] = {{"0", 1.0F}, {"0.05", 1.0F}, {"0.051", 0.051F}, {"1.0125", 1.0125F}};
  for (const TCase& t : cases) {
    const std::vector<TSent> sent = Apply(xf, [&t](TRunBranchEntries& e) { e.Edit.Tap = t.typed; });
    ASSERT_GE(sent.size(), 4U);
    const auto ratio = std::find_if(sent.begin(), sent.end(), [](const TSent& s) { return s.Action == KyRunActionRatio; });
    const auto phase = std::find_if(sent.begin(), sent.end(), [](const TSent& s) { return s.Action == KyRunActionPhase; });
    ASSERT_NE(ratio, sent.end());
    ASSERT_NE(phase, sent.end());
    EXPECT_FLOAT_EQ(ratio->Value1, t.tap) << t.typed;
    EXPECT_FLOAT_EQ(phase->Value1, 1.23456F) << "shown as 1.23, applied unrounded";
  }
}

// The events go through the executor the main window installs: the branch ends with what
// was typed, and what was not typed stays.
TEST_F(RunBranchTest, TheCaseEventExecutorLeavesTheTypedValuesInTheBranch) {
  TTRLine* xf = Branch(4, 7);
  ASSERT_TRUE(xf && xf->IsTransformer());
  xf->SetB(0.03);
  xf->SetPhase(2.5);
  ICaseEventShell shell;
  const TCaseEventSender execute = [&shell](TPowerSystem& ps, TEvent& event) {
    bool finished = false;
    return ExecuteCaseEvent(event, ps, shell, finished);
  };
  TLoadedTexts loaded;
  TRunBranchEntries e = LoadRunBranchEntries(ps_, *xf, loaded);
  e.Edit.Status = 0;
  e.Edit.R = "0.011";
  e.Edit.X = "0.25";
  e.Edit.Tap = "0.985";
  result_ = ApplyRunBranchEntries(ps_, KeyOfBranch(*xf), e, loaded, execute, port_);
  EXPECT_FALSE(result_.Failed) << (port_.messages.empty() ? "" : port_.messages[0]);
  xf = Branch(4, 7);
  EXPECT_TRUE(xf->IsOpen());
  EXPECT_NEAR(xf->GetR(), 0.011, 1e-6);
  EXPECT_NEAR(xf->GetX(), 0.25, 1e-6);
  EXPECT_NEAR(xf->GetB(), 0.03, 1e-6);
  EXPECT_NEAR(xf->GetTap(), 0.985, 1e-6);
  EXPECT_NEAR(xf->GetPhase(), 2.5, 1e-6);
}

TEST_F(RunBranchTest, AFailingEventStopsTheApplyWithAMessage) {
  TTRLine* b = Branch(2, 3);
  const std::vector<TSent> sent = Apply(b, [](TRunBranchEntries& e) { e.Edit.Status = 0; }, false);
  EXPECT_EQ(sent.size(), 1U);
  EXPECT_TRUE(result_.Failed);
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("could not be applied"), std::string::npos);
}

TEST_F(RunBranchTest, LoadingChangesNothingEvenForABranchWithStrayTransformerData) {
  TTRLine* b = Branch(1, 5);
  b->SetTap(1.05);  // a line that holds a tap but is treated as a line by the dialog
  b->SetXFData(nullptr);
  const std::string aux = test::BranchAux(ps_);
  for (int view : {KyModelModePresent, KyModelModeBaseCase}) {
    ps_.SetModelMode(view, false);
    TLoadedTexts loaded;
    LoadRunBranchEntries(ps_, *b, loaded);
    EXPECT_EQ(test::BranchAux(ps_), aux) << view;
  }
  ps_.SetModelMode(KyModelModePresent, false);
}

TEST_F(RunBranchTest, FindByNamesReportsEachUnknownBus) {
  EXPECT_EQ(FindBranchByNames(ps_, "nowhere", "neither", "1", "LinROpt", port_), nullptr);
  EXPECT_EQ(port_.messages.size(), 2U);
  port_.messages.clear();
  TTRLine* b = Branch(1, 2);
  const std::string from = b->GetFromBus()->GetName(), to = b->GetToBus()->GetName();
  EXPECT_EQ(FindBranchByNames(ps_, from, to, "1", "LinROpt", port_), b);
  EXPECT_EQ(FindBranchByNames(ps_, from, to, "9", "LinROpt", port_), nullptr);
  EXPECT_EQ(port_.messages.size(), 1U);
  EXPECT_EQ(FindBranchByNumbers(ps_, "2", "1", "1", "LinROpt", port_), b);
  EXPECT_EQ(FindBranchByNumbers(ps_, "x", "1", "1", "LinROpt", port_), nullptr);
  EXPECT_EQ(port_.messages.size(), 1U);
}

}  // namespace run_branch_editor_test
}  // namespace ky
