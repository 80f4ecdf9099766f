// The Run-mode menus of the case pies and their options dialogs through the front end: the
// items each kind offers, what they open, and a cancelled dialog leaving the pie as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Zone.h"
#include "oneline/Canvas.h"
#include "oneline/Interaction.h"
#include "oneline/Painting.h"
#include "oneline/Polyline.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CaseMSLinePie.h"
#include "oneline/casepies/CasePieMenus.h"
#include "oneline/casepies/CasePiesTestSupport.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;
using TKind = TElementPieChartGaugeObject::TKind;

class TFakeFrontEnd : public IKyCasePieFrontEnd {
 public:
  int PopUpMenu(const TScreenObject&, const std::vector<TCasePieMenuItem>& items, int, int) override {
    Shown = items;
    return Choice;
  }
  bool ShowOptions(TScreenObject& object) override {
    ++OptionsShown;
    if (Edit) Edit(object);
    return Answer;
  }
  void ShowRecordDialog(TScreenObject&, TKyObject& record) override { Record = &record; }
  void ShowContingencyViolations(TScreenObject&, TKyObject& branch) override { Violations = &branch; }

  std::vector<TCasePieMenuItem> Shown;
  int Choice = -1;
  int OptionsShown = 0;
  bool Answer = false;
  std::function<void(TScreenObject&)> Edit;
  TKyObject* Record = nullptr;
  TKyObject* Violations = nullptr;
};

class CasePieMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterCasePieClasses();
    const casepies_test::TTwoBusLine c = casepies_test::AddTwoBusLine(ps_, {"B1", "B2"}, 4);
    buses_[0] = c.Buses[0];
    buses_[1] = c.Buses[1];
    line_ = c.Line;
    ASSERT_NE(line_, nullptr);
    window_ = std::make_unique<TCaseWindow>(&ps_);
    window_->Mode = KyOnelineRunMode;
    before_ = SetCasePieFrontEnd(&frontEnd_);
  }
  void TearDown() override { SetCasePieFrontEnd(before_); }

  static std::vector<std::string> Keys(const std::vector<TCasePieMenuItem>& items) {
    std::vector<std::string> keys;
    for (const TCasePieMenuItem& i : items) keys.push_back(i.CaptionKey);
    return keys;
  }

  TPowerSystem ps_{"Menus"};
  TBus* buses_[2] = {};
  TTRLine* line_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
  TFakeFrontEnd frontEnd_;
  IKyCasePieFrontEnd* before_ = nullptr;
};

TEST_F(CasePieMenus, EachKindOffersItsItemsAndTheZoneItemOpensTheZone) {
  TCaseElementPie zone(TKind::Zone, window_.get(), 0, 0, 10);
  zone.DeviceNumber = 4;
  ASSERT_TRUE(zone.LinkObject());
  frontEnd_.Choice = 1;
  ASSERT_TRUE(CasePieRightClick(zone, 5, 5));
  EXPECT_EQ(Keys(frontEnd_.Shown), (std::vector<std::string>{"KYS_PMI_ZonePiechartDialog", "KYS_PMI_ZoneDialog"}));
  EXPECT_EQ(frontEnd_.Record, zone.GetLinkedObject());
  EXPECT_NE(dynamic_cast<TZone*>(frontEnd_.Record), nullptr);

  // The injection group's information item needs a linked group.
  TCaseElementPie group(TKind::InjectionGroup, window_.get(), 0, 0, 10);
  EXPECT_EQ(Keys(CasePieRunModeMenu(group)), (std::vector<std::string>{"KYS_PMI_InjectionGroupPieChartDialog"}));
  TCaseElementPie branch(TKind::Line, window_.get(), 0, 0, 10);
  EXPECT_EQ(Keys(CasePieRunModeMenu(branch)),
            (std::vector<std::string>{"KYS_PMI_LinePieChartDialog", "KYS_PMI_LineInformationDialog"}));
  // The branch pie offers the overload correction only for a branch in service.
  TLinePieChartObject pie(window_.get(), 0, 0, 1, 2, "1", 10);
  ASSERT_TRUE(pie.LinkObject());
  // Then the window's bus items of the branch's two buses: bus views, quick power flow lists.
  EXPECT_EQ(Keys(CasePieRunModeMenu(pie)),
            (std::vector<std::string>{"KYS_PMI_PieChartInformationDialog", "KYS_PMI_LineTransformerDialog",
                                      "KYS_PMI_CorrectLineOverloads", "KYS_PMI_BusView", "KYS_PMI_BusView",
                                      "KYS_PMI_QuickPowerFlowList", "KYS_PMI_QuickPowerFlowList"}));
  // A branch with contingency violations offers them before the bus items.
  line_->GetViolationList().AddViolation(nullptr, nullptr);
  const std::vector<TCasePieMenuItem> withViolations = CasePieRunModeMenu(pie);
  ASSERT_EQ(withViolations.size(), 8u);
  EXPECT_EQ(withViolations[3].CaptionKey, "KYS_PMI_ShowContingencyViolations");
  EXPECT_EQ(withViolations[4].BusNumber, 1);
  EXPECT_EQ(withViolations[5].BusNumber, 2);
  EXPECT_NE(withViolations[4].Caption.find(UTF8ToWide(buses_[0]->whoAmI(3, 0))), std::u16string::npos);
  // Choosing the second bus's view asks the main window for the bus view of bus 2.
  static std::vector<std::intptr_t> shownBuses;
  shownBuses.clear();
  const TKyMainWindowMessageHandler before = SetMainWindowMessageHandler(
      [](std::uint32_t message, std::intptr_t w, std::intptr_t) {
        if (message == KyMsgShowBusView) shownBuses.push_back(w);
      });
  frontEnd_.Choice = 5;
  ASSERT_TRUE(CasePieRightClick(pie, 5, 5));
  SetMainWindowMessageHandler(before);
  EXPECT_EQ(shownBuses, (std::vector<std::intptr_t>{2}));
  frontEnd_.Choice = 3;
  ASSERT_TRUE(CasePieRightClick(pie, 5, 5));
  EXPECT_EQ(frontEnd_.Violations, line_);
  // A multi-section line pie offers its options and the line's dialog only.
  TMSLinePieChartObject sections(window_.get(), 0, 0, 1, 2, "1", 10);
  EXPECT_EQ(Keys(CasePieRunModeMenu(sections)),
            (std::vector<std::string>{"KYS_PMI_PieChartInformationDialog", "KYS_PMI_MultiSectionLineDialog"}));
  line_->ViolationList()->Clear();
  // Edit mode keeps the base's behaviour: no menu of this kind.
  window_->Mode = 0;
  frontEnd_.Shown.clear();
  EXPECT_FALSE(CasePieRightClick(zone, 5, 5));
  EXPECT_TRUE(frontEnd_.Shown.empty());
}

TEST_F(CasePieMenus, CancelledOptionsLeaveKeysAndLinkAsTheyWere) {
  TCaseElementPie pie(TKind::Bus, window_.get(), 0, 0, 10);
  pie.DeviceNumber = 9;
  // The dialog previews another bus, as it does while the user picks one.
  frontEnd_.Edit = [](TScreenObject& o) {
    auto& p = static_cast<TCaseElementPie&>(o);
    p.DeviceNumber = 2;
    p.LinkObject();
  };
  EXPECT_FALSE(ShowCasePieOptions(pie));
  EXPECT_EQ(frontEnd_.OptionsShown, 1);
  EXPECT_EQ(pie.DeviceNumber, 9);
  EXPECT_EQ(pie.GetLinkedObject(), nullptr);
  frontEnd_.Answer = true;
  EXPECT_TRUE(ShowCasePieOptions(pie));
  EXPECT_EQ(pie.DeviceNumber, 2);
  EXPECT_EQ(pie.GetLinkedObject(), buses_[1]);

  TLinePieChartObject line(window_.get(), 0, 0, 1, 2, "1", 10);
  ASSERT_TRUE(line.LinkObject());
  frontEnd_.Answer = false;
  frontEnd_.Edit = [](TScreenObject& o) {
    static_cast<TLinePieChartObject&>(o).NearBus = 7;
    o.SetLinkedObject(nullptr);
  };
  EXPECT_FALSE(ShowCasePieOptions(line));
  EXPECT_EQ(line.NearBus, 1);
  EXPECT_EQ(line.GetLinkedObject(), line_);
}

// The record items open the record's own information dialog through the case's dialogs.
TEST_F(CasePieMenus, RecordItemsOpenTheRecordsInformationDialog) {
  std::vector<TKyCaseDialogRequest> requests;
  auto& hook = KyCaseGridHooks().ShowDialog;
  const auto before = hook;
  hook = [&](const TKyCaseDialogRequest& r) {
    requests.push_back(r);
    return KyResultOK;
  };
  struct TCase {
    TKind Kind;
    int Number;
    const char* Dialog;
  };
  const TCase cases[] = {{TKind::Bus, 2, "Bus Information"}, {TKind::Zone, 4, "Zone Information"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Dialog);
    requests.clear();
    TCaseElementPie pie(c.Kind, window_.get(), 0, 0, 10);
    pie.DeviceNumber = c.Number;
    ASSERT_TRUE(pie.LinkObject());
    ASSERT_TRUE(ShowCasePieRecordDialog(pie, *pie.GetLinkedObject()));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Dialog, c.Dialog);
    EXPECT_EQ(requests[0].Record, pie.GetLinkedObject());
    EXPECT_EQ(requests[0].Case, &ps_);
  }
  TLinePieChartObject line(window_.get(), 0, 0, 1, 2, "1", 10);
  ASSERT_TRUE(line.LinkObject());
  ASSERT_TRUE(CasePieRecordDialogRequest(line, *line_));
  EXPECT_EQ(CasePieRecordDialogRequest(line, *line_)->Dialog, "Branch Information Dialog");
  // A record of no kind of its own has none, and a window without a case opens nothing.
  EXPECT_FALSE(CasePieRecordDialogRequest(line, *window_->PieGaugeStyles.GetDefaultStyle()));
  TCaseWindow bare(nullptr);
  TLinePieChartObject unbound(&bare, 0, 0, 1, 2, "1", 10);
  EXPECT_FALSE(ShowCasePieRecordDialog(unbound, *line_));
  hook = before;
}

// A menu of the window's objects that keeps the keys it was asked to show.
class TCasePieMenusObjectUi : public IKyCaseObjectUi {
 public:
  void PopupObjectMenu(TNWin&, const TScreenObject&, const std::vector<TKyCaseMenuItem>& items, int, int) override {
    Shown.clear();
    for (const TKyCaseMenuItem& i : items) Shown.push_back(i.CaptionKey);
  }
  std::vector<std::string> Shown;
};

// In Run mode a press where a pie or a field lies on its line reaches what is drawn on top:
// the pie's menu and help, the field's menu; beside them the line's own menu.
TEST_F(CasePieMenus, ARunModePressOverALinePicksThePieOrFieldDrawnOnIt) {
  TCasePieMenusObjectUi ui;
  IKyCaseObjectUi* uiBefore = SetCaseObjectUi(&ui);
  auto* line = window_->AddObject(std::make_unique<TACTransmissionLineObject>(window_.get(), 0.0, 0.0, 1, 2, "1"));
  line->GetLineBody()->AddPoint(0, 0);
  line->GetLineBody()->AddPoint(100, 0);
  ASSERT_TRUE(line->LinkObject());
  auto* pie = window_->AddObject(std::make_unique<TLinePieChartObject>(window_.get(), 50, 0, 1, 2, "1", 10));
  auto* field = window_->AddObject(std::make_unique<TLineAnaObject>(window_.get(), 15, 0, 1, 2, "1", 0, 6, 1, 0.0F));
  ASSERT_TRUE(pie->LinkObject());
  ASSERT_TRUE(field->LinkObject());
  window_->SetMode(KyOnelineRunMode);
  TKyRecordingCanvas canvas;
  PaintOnelineWindow(*window_, canvas, {});
  // The field's text hangs below its position: move it so that the line runs through it.
  field->MoveBy(0, -(field->YMIN + field->YMAX) / 2);
  PaintOnelineWindow(*window_, canvas, {});
  TOnelineInteraction input(*window_);
  window_->ClickAllUnderCursor = false;  // as on a case window
  const struct {
    double X, Y;
    TScreenObject* Picked;
    std::string FirstItem;
  } cases[] = {
      {50, 0, pie, "KYS_PMI_PieChartInformationDialog"},
      {(field->XMIN + field->XMAX) / 2, 0, field, "KYS_PMI_LineFieldInformationDialog"},
      {85, 0, line, "KYS_PMI_LineInformationDialog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FirstItem);
    ASSERT_TRUE(line->ContainsPoint(c.X, c.Y));
    const int px = window_->XToPixel(c.X);
    const int py = window_->YToPixel(c.Y);
    EXPECT_EQ(input.HitTest(px, py), c.Picked);
    frontEnd_.Shown.clear();
    ui.Shown.clear();
    input.MouseDown(TKyMouseButton::Right, 0, px, py);
    input.MouseUp(TKyMouseButton::Right, 0, px, py);
    const std::vector<std::string> shown = c.Picked == pie ? Keys(frontEnd_.Shown) : ui.Shown;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), c.FirstItem);
  }
  // F1 where the pie lies on the line: the pie's help.
  input.MouseMove(0, window_->XToPixel(50), window_->YToPixel(0));
  EXPECT_EQ(input.HelpContextAtCursor(), KyHelpContextLinePie);
  SetCaseObjectUi(uiBefore);
}

}  // namespace
}  // namespace ky
