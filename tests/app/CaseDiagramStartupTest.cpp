// The program's start-up wires the case diagrams: the element fields' file codes beside the
// symbols', the breaker figures, the window's pie chart options as the fields' source and
// the user's settings as the mark of unlinked objects, and the group and branch symbols that
// element pie charts anchor to.
#include <gtest/gtest.h>

#include "app/shell/AppStartup.h"
#include "app/shell/ProgramSettings.h"
#include "oneline/Canvas.h"
#include "oneline/UnlinkedMark.h"
#include "oneline/Polyline.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fields/PieChartOptionsSource.h"
#include "oneline/options/PieChartOptions.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/symbols/SymbolTestSupport.h"

namespace ky::case_diagram_startup_test {
namespace {

TEST(CaseDiagramStartupTest, SymbolsFieldsBreakerFiguresAndPieOptionsAreWired) {
  RunProgramStartup();
  // Symbols and element fields by code.
  EXPECT_NE(CaseSymbolFileCodes().FindCode(10170), nullptr);  // breaker
  EXPECT_NE(CaseSymbolFileCodes().FindCode(10162), nullptr);  // line field
  // The case diagram reads its own case-bound classes: bus, bus field, the group symbols
  // (area, substation, owner, bus hub, injection group, geographic views), the group fields
  // (area, zone, super area, owner, substation), the branch pie and flow arrow, and the bus,
  // generator and branch gauges; the three-winding transformer, connection status and generic
  // model field.
  for (const std::int16_t code : {10110, 10112, 10270, 10210, 10250, 10255, 10220, 10410, 10480, 10180, 10190,
                                  10195, 10260, 10211, 10172, 10224, 10231, 10232, 10233,
                                  10176, 10230, 10222,
                                  // the interface symbol, field and pie
                                  10150, 10155, 10156,
                                  // the DC and multi-section line symbols, fields and pie
                                  10164, 10168, 10173, 10169, 10174}) {
    const TOnelineFileCode* entry = KyFormFileCodes().FindCode(code);
    ASSERT_NE(entry, nullptr) << code;
    EXPECT_NE(entry->Class, nullptr) << code;
    EXPECT_TRUE(static_cast<bool>(entry->Reader)) << code;
  }

  auto window = symbols_test::NewCaseWindow();
  // A breaker draws the window's earthing switch figure in lines (without the figures it
  // draws only its square).
  window->DefaultBreakerShape = KyBreakerEarthingSwitch;
  TCBGenericObject breaker(window.get(), 1, 50, 50, 20, 1, "1", 4, 12);
  TKyRecordingCanvas canvas;
  breaker.Draw(canvas, false);
  int lines = 0;
  for (const TKyCanvasCall& call : canvas.Calls) lines += call.What == TKyCanvasCall::Polyline ? 1 : 0;
  EXPECT_GT(lines, 0);

  // The fields read the window's own pie chart options once it has them.
  auto options = std::make_shared<TPieChartOptionsPS>();
  EXPECT_NE(&PieChartOptionsOf(window.get()), options.get());
  window->PieChartOptions = options;
  EXPECT_EQ(&PieChartOptionsOf(window.get()), options.get());
}

TEST(CaseDiagramStartupTest, TheMarkOfUnlinkedObjectsFollowsTheUsersSettings) {
  RunProgramStartup();
  TKyProgramSettings& settings = KyProgramSettings();
  const TKyProgramSettings saved = settings;
  settings.HighlightUnlinkedObjects = true;
  settings.HighlightUnlinkedColor = 0x123456;
  settings.HighlightUnlinkedExtraLineWidth = 4;
  EXPECT_TRUE(KyUnlinkedHighlight().On);
  EXPECT_EQ(KyUnlinkedHighlight().Color, 0x123456);
  EXPECT_EQ(KyUnlinkedHighlight().ExtraLineWidth, 4);
  settings.HighlightUnlinkedObjects = false;
  EXPECT_FALSE(KyUnlinkedHighlight().On);
  settings = saved;
}

// Each element pie finds the symbol of its own key, passing over a nearer symbol of another
// key of the same kind (branch symbols match in either direction).
TEST(CaseDiagramStartupTest, ElementPiesAnchorToTheSymbolsOfTheirKeys) {
  RunProgramStartup();
  using TKind = TElementPieChartGaugeObject::TKind;
  using TMaker = std::function<std::unique_ptr<TScreenObject>(TNWin*, bool own, double x)>;
  const auto line = [](TNWin* w, bool own, double x) -> std::unique_ptr<TScreenObject> {
    auto body = std::make_unique<TLine>(w, KyObjectModeIdle, 0, 1, 0);
    body->AddPoint(x, 50);
    body->AddPoint(x, 90);
    body->SetPokeRegion();
    return std::make_unique<TACLineGenericObject>(w, x, 50.0, 3, own ? 5 : 6, "1", std::move(body));
  };
  const std::vector<std::tuple<TKind, TMaker>> cases = {
      {TKind::Area, [](TNWin* w, bool own, double x) { return std::make_unique<TAreaObject>(w, own ? 3 : 4, x, 50, 5, 5); }},
      {TKind::Zone, [](TNWin* w, bool own, double x) { return std::make_unique<TZoneObject>(w, own ? 3 : 4, x, 50, 5, 5); }},
      {TKind::SuperArea,
       [](TNWin* w, bool own, double x) { return std::make_unique<TSuperAreaObject>(w, own ? "North" : "South", x, 50, 5, 5); }},
      {TKind::Owner, [](TNWin* w, bool own, double x) { return std::make_unique<TKyOwnerObject>(w, own ? 3 : 4, x, 50, 5, 5); }},
      {TKind::Substation,
       [](TNWin* w, bool own, double x) { return std::make_unique<TSubstationObject>(w, own ? 3 : 4, x, 50, 5, 5); }},
      {TKind::InjectionGroup,
       [](TNWin* w, bool own, double x) {
         return std::make_unique<TInjectionGroupObject>(w, 0, x, 50, 5, 5, own ? "North" : "South");
       }},
      {TKind::Line, line},
  };
  for (const auto& [kind, make] : cases) {
    SCOPED_TRACE(static_cast<int>(kind));
    auto window = symbols_test::NewCaseWindow();
    window->AddObject(make(window.get(), false, 12));
    TScreenObject* own = window->AddObject(make(window.get(), true, 40));
    auto* pie = window->AddObject(std::make_unique<TCaseElementPie>(kind, window.get(), 10.0, 50.0, 10.0));
    pie->DeviceNumber = 3;
    pie->Text = "North";
    pie->FromBus = 5;
    pie->ToBus = 3;
    pie->Circuit = "1";
    pie->SetAnchorFromList();
    EXPECT_TRUE(pie->IsAnchored());
    EXPECT_EQ(pie->GetAnchorObject(), own);
  }
}

}  // namespace
}  // namespace ky::case_diagram_startup_test
