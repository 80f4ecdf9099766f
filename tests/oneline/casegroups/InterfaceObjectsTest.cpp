// The interface symbol, field and pie of a case diagram: linking a symbol drawn between two
// area symbols, its element list text, deleting the interface, the field's codes and units,
// the pie's styles and rating, and their records.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "case/InterfaceAutoInsert.h"
#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenLayer.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/OpenWindows.h"
#include "oneline/casesymbols/OnelineNotifier.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/defaults/DDAnaType.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/options/PieChartOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;
using casesymbols_test::WriteAndReadBack;

class InterfaceObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterAreaZoneSymbolClasses();
    RegisterInterfaceObjectClasses();
    for (int n : {1, 2, 3}) {
      ps_.AddArea(nullptr, n, 0, 0, nullptr, 0, "A" + std::to_string(n));
      ps_.InsertBus(new TBus(&ps_, "B" + std::to_string(n), n, n, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true);
    }
    // Sorted by name: "Aa" comes first and joins areas 1 and 3 only.
    other_ = Add("Aa", 1, 3);
    ties_ = Add("Ties", 2, 1);
    window_ = std::make_unique<TCaseWindow>(&ps_);
    for (int n : {1, 2, 3}) {
      auto* symbol = window_->AddObject(std::make_unique<TAreaObject>(window_.get(), n, 20.0 * n, 0.0, 10.0, 10.0));
      symbol->LinkObject();
      symbol->SetPokeRegion();
    }
  }

  TInterface* Add(const std::string& name, int a, int b) {
    auto interface = std::make_unique<TInterface>(&ps_, 0, name, std::array<float, 8>{1.0F, 2.0F});
    interface->AddElement(KyIntElemArea, ps_.GetAreaByNumber(a), ps_.GetAreaByNumber(b), false, false, 1.0F);
    return ps_.AddInterface(std::move(interface));
  }

  // A symbol drawn with the mouse from one point to another.
  std::unique_ptr<TInterfaceObject> Drawn(double x1, double x2) {
    auto symbol = std::make_unique<TInterfaceObject>(window_.get(), 0.0, 0.0, "");
    symbol->GetLineBody()->Vertices = {{x1, -5.0}, {x2, -5.0}};
    symbol->SetMode(KyObjectModeResizing);
    symbol->EndEdit();
    return symbol;
  }

  TPowerSystem ps_{"interfaces"};
  TInterface* other_ = nullptr;
  TInterface* ties_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(InterfaceObjects, SymbolDrawnBetweenAreaSymbolsLinksEitherWay) {
  // The element runs from area 2 to area 1: drawn from area 2 the flag is 1.
  auto fromSecond = Drawn(45.0, 25.0);
  EXPECT_EQ(fromSecond->GetLinkedObject(), ties_);
  EXPECT_EQ(fromSecond->LinkName, "Ties");
  EXPECT_TRUE(fromSecond->FromAtStart);
  EXPECT_EQ(fromSecond->RecordReference, ps_.GetAreaByNumber(2));
  EXPECT_TRUE(fromSecond->PiePending);
  EXPECT_TRUE(fromSecond->FirstEdit);
  auto fromFirst = Drawn(25.0, 45.0);
  EXPECT_EQ(fromFirst->GetLinkedObject(), ties_);
  EXPECT_FALSE(fromFirst->FromAtStart);
  EXPECT_EQ(fromFirst->RecordReference, ps_.GetAreaByNumber(1));
  // Areas 2 and 3 share no interface; an end off every symbol links nothing.
  EXPECT_EQ(Drawn(45.0, 65.0)->GetLinkedObject(), nullptr);
  auto offSymbols = Drawn(25.0, 100.0);
  EXPECT_EQ(offSymbols->GetLinkedObject(), nullptr);
  EXPECT_TRUE(offSymbols->PiePending);
  // Area 2's symbol on a hidden layer is not under the end the user drew to.
  {
    TScreenObject* second = window_->Objects().Items()[1];
    TScreenLayer* shown = second->GetLayer(0);
    TScreenLayer hidden("Hidden", false, true, false, 0, 99, window_.get(), false);
    second->SetLayer(0, &hidden);
    EXPECT_EQ(Drawn(45.0, 25.0)->GetLinkedObject(), nullptr);
    second->SetLayer(0, shown);
  }

  // Linking by name alone takes the nearest group symbol for the start.
  TInterfaceObject byName(window_.get(), 0.0, 0.0, " Ties ");
  byName.GetLineBody()->Vertices = {{26.0, -5.0}, {44.0, -5.0}};
  ASSERT_TRUE(byName.LinkObject());
  EXPECT_EQ(byName.RecordReference, ps_.GetAreaByNumber(1));
  EXPECT_FALSE(byName.FromAtStart);
}

// The interface's kV is the highest kV of the branches it measures. Drawn on the window
// between two area symbols, a symbol that finds its interface stays and takes the drawing
// defaults; one that finds none, its dialog giving it none, goes.
TEST_F(InterfaceObjects, ADrawnSymbolTakesTheDefaultsOfItsInterfacesKV) {
  TBus* b1 = ps_.GetBusByNumber(1);
  TBus* b2 = ps_.GetBusByNumber(2);
  ASSERT_TRUE(ps_.InsertBranch(new TTRLine(b1, b2, "1", 1, KyBranchDeviceLine)));
  b2->SetNomVolt(345.0F);
  EXPECT_DOUBLE_EQ(ties_->GetDrawingKV(), 345.0);
  EXPECT_DOUBLE_EQ(other_->GetDrawingKV(), -9999.9) << "no branch joins areas 1 and 3";
  // Interface symbols keep one set of defaults.
  ResetDefaultDrawingValues();
  ASSERT_TRUE(KyDefaultDrawingValues().SetDefaultValue("TInterfaceObject", KyDDFieldThickness,
                                                       TDDValue{std::int64_t{7}}, 345.0));
  const struct {
    double X1, X2;
    bool Kept;
  } cases[] = {{45.0, 25.0, true}, {45.0, 65.0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.X2);
    auto made = std::make_unique<TInterfaceObject>(window_.get(), 0.0, 0.0, "");
    made->Thickness = 1;
    made->GetLineBody()->Vertices = {{c.X1, -5.0}, {c.X2, -5.0}};
    TInterfaceObject* symbol = made.get();
    const int before = window_->Objects().Count();
    window_->BeginVertexDrawing(std::move(made));
    window_->EndVertexDrawing(*symbol);
    ASSERT_EQ(window_->Objects().Count(), before + (c.Kept ? 1 : 0));
    if (!c.Kept) continue;
    EXPECT_EQ(symbol->GetLinkedObject(), ties_);
    EXPECT_EQ(symbol->Thickness, 7);
  }
  ResetDefaultDrawingValues();
}

TEST_F(InterfaceObjects, StartGroupIsTheTieGroupWhoseSymbolIsNearestTheFirstVertex) {
  // Ties from area 1 to 2 and from area 3 to 2; area 4 has no symbol (symbols at x 20, 40, 60).
  ps_.AddArea(nullptr, 4, 0, 0, nullptr, 0, "A4");
  auto two = std::make_unique<TInterface>(&ps_, 0, "Two ties", std::array<float, 8>{1.0F, 2.0F});
  two->AddElement(KyIntElemArea, ps_.GetAreaByNumber(1), ps_.GetAreaByNumber(2), false, false, 1.0F);
  two->AddElement(KyIntElemArea, ps_.GetAreaByNumber(3), ps_.GetAreaByNumber(2), false, false, 1.0F);
  ps_.AddInterface(std::move(two));
  Add("Unseen", 4, 4);
  struct Row {
    const char* Name;
    const char* Interface;
    double StartX;
    int Group;  // 0: none
    bool FromAtStart;
  };
  for (const Row& row : {Row{"first group of the first tie", "Two ties", 21, 1, true},
                         Row{"other group of both ties", "Two ties", 41, 2, false},
                         Row{"first group of the second tie", "Two ties", 58, 3, true},
                         Row{"no group symbol: reset", "Unseen", 41, 0, true}}) {
    SCOPED_TRACE(row.Name);
    TInterfaceObject symbol(window_.get(), 0.0, 0.0, row.Interface);
    symbol.GetLineBody()->Vertices = {{row.StartX, -5.0}, {100.0, -5.0}};
    symbol.SetLinkedObjectDirect(ps_.FindInterfaceByName(row.Interface));
    symbol.RecordReference = ps_.GetAreaByNumber(4);
    symbol.FromAtStart = false;
    window_->BuildInterfaceSymbol(symbol);
    EXPECT_EQ(symbol.RecordReference, row.Group ? ps_.GetAreaByNumber(row.Group) : nullptr);
    EXPECT_EQ(symbol.FromAtStart, row.FromAtStart);
  }
  // An unlinked symbol keeps what it had.
  TInterfaceObject unlinked(window_.get(), 0.0, 0.0, "Missing");
  unlinked.GetLineBody()->Vertices = {{21.0, -5.0}, {100.0, -5.0}};
  unlinked.FromAtStart = false;
  window_->AssignInterfaceEnds(unlinked);
  EXPECT_FALSE(unlinked.FromAtStart);
  EXPECT_EQ(unlinked.RecordReference, nullptr);
}

TEST_F(InterfaceObjects, SymbolNamesItsInterfaceInTheStyleAndNothingWhenUnlinked) {
  TInterfaceObject linked(window_.get(), 0.0, 0.0, "Ties");
  ASSERT_TRUE(linked.LinkObject());
  EXPECT_EQ(linked.whoAmI(0, 0), "Ties");
  EXPECT_EQ(linked.whoAmI(2, 0), ties_->whoAmI(2, 0));
  TInterfaceObject unlinked(window_.get(), 0.0, 0.0, "Missing");
  ASSERT_FALSE(unlinked.LinkObject());
  EXPECT_EQ(unlinked.whoAmI(0, 0), "");
}

// Default fields around a new symbol: beside its start by the direction it leaves in, on
// either side of its middle, and where the field before went for any other code; in the
// window's text size when no default drawing value gives one.
TEST_F(InterfaceObjects, DefaultFieldsGoBesideTheStartAndTheMiddle) {
  TDDAnaTypeList list;
  for (const std::int16_t position : {1, 2, 3, 4, 5, 6, 9}) {
    TDDAnaType entry;
    entry.Position = position;
    entry.FieldType = 2;
    list.SetPosition(entry);
  }
  const int fontSize = std::abs(window_->GetFontHeight());
  const double r = 1.5 * fontSize / 14.54;
  const double w = 3 * r;
  struct TRow {
    const char* Case;
    std::array<double, 4> Line;  // from x, y to x, y
    std::array<std::array<double, 2>, 7> At;
    bool DrawNow;
  };
  const TRow rows[] = {
      {"across", {25, -5, 45, -5},
       {{{25 + r, -5 + 1.5 * r}, {25 + r, -5 + 0.5 * r}, {25 + r, -5 - 1.5 * r}, {25 + r, -5 - 0.5 * r},
         {35, -5 - r}, {35, -5 + r}, {35, -5 + r}}},
       false},
      {"up", {0, 0, 0, 20},
       {{{-w - r, 2.5 * r}, {-w - r, 1.5 * r}, {r, 2.5 * r}, {r, 1.5 * r}, {r, 10}, {-r - w, 10}, {-r - w, 10}}},
       true},
  };
  // Drawn at once, each field's rectangle is painted as it comes.
  struct TRepaints : IKyOnelineWindowObserver {
    void RepaintRect(TNWin& /*window*/, const TIntRect& /*rect*/, bool /*flag*/) override { ++Count; }
    int Count = 0;
  } repaints;
  window_->AddObserver(&repaints);
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Case);
    auto* symbol = window_->AddObject(std::make_unique<TInterfaceObject>(window_.get(), 0.0, 0.0, "Ties"));
    symbol->GetLineBody()->Vertices = {{row.Line[0], row.Line[1]}, {row.Line[2], row.Line[3]}};
    ASSERT_TRUE(symbol->LinkObject());
    repaints.Count = 0;
    const std::vector<TInterfaceFieldObject*> fields = symbol->AddInterfaceFields(list, row.DrawNow);
    ASSERT_EQ(fields.size(), row.At.size());
    EXPECT_EQ(repaints.Count, row.DrawNow ? 7 : 0);
    for (std::size_t k = 0; k < fields.size(); ++k) {
      EXPECT_NEAR(fields[k]->X, row.At[k][0], 1e-9) << k;
      EXPECT_NEAR(fields[k]->Y, row.At[k][1], 1e-9) << k;
      EXPECT_EQ(fields[k]->GetLinkedObject(), ties_);
      EXPECT_EQ(fields[k]->GetTextSize(), fontSize);
    }
  }
  // Through the slot every symbol answers, as the insertion and the palette call it.
  {
    auto* symbol = window_->AddObject(std::make_unique<TInterfaceObject>(window_.get(), 0.0, 0.0, "Ties"));
    symbol->GetLineBody()->Vertices = {{0, 0}, {10, 0}};
    ASSERT_TRUE(symbol->LinkObject());
    const int before = window_->Objects().Count();
    static_cast<TBasicPwrflowObject*>(symbol)->AddFields(list, false);
    EXPECT_EQ(window_->Objects().Count(), before + 7);
  }
  TInterfaceObject unlinked(window_.get(), 0.0, 0.0, "Missing");
  unlinked.GetLineBody()->Vertices = {{0, 0}, {10, 0}};
  EXPECT_FALSE(unlinked.LinkObject());
  EXPECT_TRUE(unlinked.AddInterfaceFields(list, true).empty());
  window_->RemoveObserver(&repaints);
}

TEST_F(InterfaceObjects, RunModeMenuOpensTheInterfaceDialog) {
  casesymbols_test::TRecordingUi ui;
  IKyCaseObjectUi* before = SetCaseObjectUi(&ui);
  TInterfaceObject symbol(window_.get(), 0.0, 0.0, "Ties");
  ASSERT_TRUE(symbol.LinkObject());
  symbol.RightButtonDown(TKyMouseButton::Right, 0, 0, 0);
  EXPECT_TRUE(ui.Items.empty());  // Edit mode: the object's own menu
  window_->SetMode(KyOnelineRunMode);
  symbol.RightButtonDown(TKyMouseButton::Right, 0, 0, 0);
  ASSERT_EQ(ui.Items.size(), 1U);
  EXPECT_EQ(ui.MenuObject, &symbol);
  EXPECT_EQ(ui.Items[0].CaptionKey, "KYS_PMI_InterfaceInformationDialog");
  ui.Items[0].Action();
  EXPECT_EQ(ui.DialogOf, ties_);
  // The window's standard element items follow, for the interface in Run mode.
  EXPECT_EQ(ui.CommonElement, ties_);
  EXPECT_EQ(ui.CommonKind, "KYS_PMI_Interface");
  EXPECT_EQ(ui.CommonMode, 1);
  SetCaseObjectUi(before);
}

// The Run-mode menus of the interface's field and pie and of an area field: the object's own
// options, then the dialog of the record it is linked to.
TEST_F(InterfaceObjects, FieldAndPieRunModeMenusOpenOptionsThenTheRecord) {
  auto* field = window_->AddObject(std::make_unique<TInterfaceFieldObject>(window_.get(), 0.0, 0.0, "Ties", 1, 8, 1));
  auto* pie = window_->AddObject(std::make_unique<TInterfacePieObject>(window_.get(), 5.0, 0.0, 4.0, "Ties"));
  auto* area = window_->AddObject(std::make_unique<TAreaAnaObject>(window_.get(), 9.0, 0.0, 2, 0, 8, 1, 0.0F));
  struct Row {
    TScreenObject* Object;
    std::string OptionsKey, RecordKey;
    TKyObject* Record;
  };
  const Row rows[] = {
      {field, "KYS_PMI_InterfaceFieldDialog", "KYS_PMI_InterfaceInformationDialog", ties_},
      {pie, "KYS_PMI_PieChartInformationDialog", "KYS_PMI_InterfaceInformationDialog", ties_},
      {area, "KYS_PMI_AreaFieldDialog", "KYS_PMI_AreaInformationDialog", ps_.GetAreaByNumber(2)},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(row.Object->LinkObject()) << row.OptionsKey;
  }
  window_->SetMode(KyOnelineRunMode);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.OptionsKey);
    casesymbols_test::TRecordingUi ui;
    IKyCaseObjectUi* before = SetCaseObjectUi(&ui);
    row.Object->RightButtonDown(TKyMouseButton::Right, 0, 0, 0);
    ASSERT_EQ(ui.Items.size(), 2U);
    EXPECT_EQ(ui.Items[0].CaptionKey, row.OptionsKey);
    EXPECT_EQ(ui.Items[1].CaptionKey, row.RecordKey);
    ui.Items[0].Action();
    EXPECT_EQ(ui.OptionsOf, row.Object);
    ui.Items[1].Action();
    EXPECT_EQ(ui.DialogOf, row.Record);
    SetCaseObjectUi(before);
  }
}

TEST_F(InterfaceObjects, EndTextListsThreeElementsThenEllipsis) {
  TInterfaceObject symbol(window_.get(), 0.0, 0.0, "Ties");
  ASSERT_TRUE(symbol.LinkObject());
  EXPECT_EQ(symbol.GetEndBusText(true).find("\r\n"), std::string::npos);
  EXPECT_NE(symbol.GetEndBusText(true), symbol.GetEndBusText(false));
  for (const auto& [a, b] : {std::pair{3, 1}, std::pair{3, 2}, std::pair{2, 3}, std::pair{1, 3}})
    ties_->AddElement(KyIntElemArea, ps_.GetAreaByNumber(a), ps_.GetAreaByNumber(b), false, false, 1.0F);
  ASSERT_EQ(ties_->ElementCount(), 5);
  const std::string text = symbol.GetEndBusText(true);
  std::size_t lines = 1;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 4U);
  EXPECT_EQ(text.substr(text.size() - 5), "\r\n...");
  EXPECT_EQ(TInterfaceObject(window_.get(), 0.0, 0.0, "none").GetEndBusText(true), "");
}

TEST_F(InterfaceObjects, DeletingThroughTheSymbolUnlinksEveryDisplayFirst) {
  auto* symbol = window_->AddObject(std::make_unique<TInterfaceObject>(window_.get(), 0.0, 0.0, "Ties"));
  auto* field = window_->AddObject(std::make_unique<TInterfaceFieldObject>(window_.get(), 0.0, 0.0, "Ties", 1, 6, 1));
  auto* pie = window_->AddObject(std::make_unique<TInterfacePieObject>(window_.get(), 0.0, 0.0, 5.0, "Ties"));
  ASSERT_TRUE(symbol->LinkObject() && field->LinkObject() && pie->LinkObject());
  EXPECT_TRUE(symbol->DeleteLinkedRecord());
  EXPECT_EQ(ps_.FindInterfaceByName("Ties"), nullptr);
  EXPECT_EQ(symbol->GetLinkedObject(), nullptr);
  EXPECT_EQ(field->GetLinkedObject(), nullptr);
  EXPECT_EQ(pie->GetLinkedObject(), nullptr);
  // Unlinked, deleting again changes nothing.
  EXPECT_TRUE(symbol->DeleteLinkedRecord());
  EXPECT_EQ(ps_.FindInterfaceByName("Aa"), other_);
}

// When the interface list changes as a whole, the open onelines link their interface
// displays again by name: automatic insertion makes the interface a symbol and a field name,
// makes it again in place of the one they showed ("Delete Existing"), and a read section of
// interfaces brings one a third symbol names.
TEST_F(InterfaceObjects, DisplaysFindTheInterfacesTheListGainsAsAWhole) {
  InstallCaseOnelineNotifier();
  RegisterOpenOnelineWindow(*window_, {});
  struct TUnregister {
    TKyForm& Window;
    ~TUnregister() { UnregisterOpenOnelineWindow(Window); }
  } unregister{*window_};
  auto* tie = new TTRLine(ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), "1", 1, KyBranchDeviceLine);
  tie->SetX(0.1);
  ASSERT_TRUE(ps_.InsertBranch(tie));
  ps_.RelinkAreasAndZones(true, true, true);
  auto* symbol = window_->AddObject(std::make_unique<TInterfaceObject>(window_.get(), 0.0, 0.0, "A1-A2"));
  auto* field = window_->AddObject(std::make_unique<TInterfaceFieldObject>(window_.get(), 0.0, 0.0, "A1-A2", 1, 6, 1));
  auto* read = window_->AddObject(std::make_unique<TInterfaceObject>(window_.get(), 0.0, 0.0, "Read"));
  ASSERT_FALSE(symbol->LinkObject() || field->LinkObject() || read->LinkObject());
  for (const bool deleteExisting : {false, true}) {
    SCOPED_TRACE(deleteExisting ? "Delete Existing" : "added");
    TAutoInsertInterfacesRequest request;
    request.DeleteExisting = deleteExisting;
    ASSERT_EQ(AutoInsertInterfaces(ps_, request), 1);
    TInterface* made = ps_.FindInterfaceByName("A1-A2");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(symbol->GetLinkedObject(), made);
    EXPECT_EQ(field->GetLinkedObject(), made);
  }
  ps_.BeginClassLoad(TInterface::StaticClass());
  TInterface* added = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 7, "Read"));
  EXPECT_EQ(read->GetLinkedObject(), nullptr);
  ps_.EndClassLoad(TInterface::StaticClass(), nullptr);
  EXPECT_EQ(read->GetLinkedObject(), added);
}

TEST_F(InterfaceObjects, FieldCodesUnitsAndAbsoluteFlows) {
  // A flow of -120 MW against a 100 MW limit (rating set A).
  ties_->SetFlowOffset(-1.2);
  const double base = GetDisplaySBase();
  struct Row {
    std::int16_t code;
    bool absolute;
    bool bothDirections;
    std::string text;
  };
  const std::string unit = " " + ExpandCaptionPlaceholdersAnsi("ppp");
  const auto mw = [&](double v) { return FormatRealWithDecimals(8, 1, static_cast<float>(v * base / 100)); };
  for (const Row& row : {Row{0, false, false, "Ties"}, Row{1, false, false, mw(-120) + unit},
                         Row{1, true, false, mw(120) + unit}, Row{2, true, false, mw(100) + unit},
                         Row{3, true, false, FormatRealWithDecimals(8, 1, -120.0F) + " %"},
                         Row{3, false, true, FormatRealWithDecimals(8, 1, 120.0F) + " %"}}) {
    window_->AbsoluteFlows[2] = row.absolute;
    ties_->SetMonitorDirection(row.bothDirections);
    TInterfaceFieldObject field(window_.get(), 0.0, 0.0, "Ties", row.code, 8, 1);
    field.IncludeSuffix = true;
    ASSERT_TRUE(field.LinkObject());
    field.UpdateValue();
    field.UpdateUnitSuffix();
    EXPECT_EQ(TrimBlank(field.FieldTextPlusSuffixText()), TrimBlank(row.text)) << row.code;
  }
  // A percent flow display leaves the MW flow in MW.
  window_->Options.SetInt16(1090, 1);
  TInterfaceFieldObject flow(window_.get(), 0.0, 0.0, "Ties", 1, 8, 1);
  flow.UpdateUnitSuffix();
  EXPECT_EQ(flow.Text, ExpandCaptionPlaceholdersAnsi("ppp"));
  // The name is a read-only key; other fields map to codes above 100.
  EXPECT_EQ(flow.EnterAuthorityLevel(KyFieldTypeFGName, 0), -1);
  flow.SetSGFieldTypeAndBusloc(KyFieldTypeFGPercent, 0);
  EXPECT_EQ(flow.ANATYPE, 3);
  flow.SetSGFieldTypeAndBusloc(KyFieldTypeFGPercent, 1);
  EXPECT_EQ(flow.ANATYPE, 100 + KyFieldTypeFGPercent);
}

TEST_F(InterfaceObjects, PieStylesFollowTheWindowAndCycle) {
  TInterfacePieObject pie(window_.get(), 0.0, 0.0, 5.0, "Ties");
  ASSERT_TRUE(pie.LinkObject());
  EXPECT_EQ(pie.Selector, 255);
  auto options = std::make_shared<TPieChartOptionsPS>();
  options->InterfacePieStyle = 4;
  window_->PieChartOptions = options;
  EXPECT_EQ(pie.GetPieStyle(), 4);
  EXPECT_EQ(pie.GetPieHeaderText(), "");
  EXPECT_EQ(pie.GetPieFooterText(), "CTG");
  options->InterfacePieStyle = 1;
  EXPECT_EQ(pie.GetPieHeaderText(), "A");
  EXPECT_EQ(pie.GetPieFooterText(), ExpandCaptionPlaceholdersAnsi("ppp"));

  bool ask = false;
  std::u16string yes, no;
  std::string seen;
  for (int k = 0; k < 4; ++k) {
    pie.Toggle(KyFieldTypeSOStyle, 0, false, false, ask, yes, no, "");
    seen += pie.SGGetField(KyFieldTypeSOStyle, 0, 0, 0) + " ";
  }
  EXPECT_EQ(seen, "MW CTG PTDF Default ");
  EXPECT_EQ(pie.Selector, 255);
  pie.Toggle(KyFieldTypeSOStyle, 0, true, false, ask, yes, no, "ptdf");
  EXPECT_EQ(pie.Selector, 5);
  // Both forces only ask whether the style toggles (a grid drawing its toggle cell).
  EXPECT_TRUE(pie.Toggle(KyFieldTypeSOStyle, 0, true, true, ask, yes, no, ""));
  EXPECT_EQ(pie.Selector, 5);
  for (const auto& [text, style] : {std::pair{"Amp", 1}, std::pair{"Ctg", 4}, std::pair{"x", 4}, std::pair{"d", 255}}) {
    pie.PutData(KyFieldTypeSOStyle, text, "", 0);
    EXPECT_EQ(pie.Selector, style) << text;
  }
  EXPECT_EQ(pie.EnterAuthorityLevel(KyFieldTypeSOSHighLimit, 0), -1);
  EXPECT_EQ(pie.EnterAuthorityLevel(KyFieldTypeSOStyle, 0), 1000);
}

TEST_F(InterfaceObjects, PieDialogWritesTheRatingInPerUnit) {
  TInterfacePieObject pie(window_.get(), 0.0, 0.0, 5.0, "Ties");
  EXPECT_FALSE(pie.SetRatingFromDialog(50));
  ASSERT_TRUE(pie.LinkObject());
  const double base = GetDisplaySBase();
  EXPECT_DOUBLE_EQ(pie.DialogRating(), 1.0F * base);
  ASSERT_TRUE(ties_->SetLimitGroup(0));
  EXPECT_TRUE(pie.SetRatingFromDialog(250));
  EXPECT_FLOAT_EQ(ties_->GetLimit(ties_->GetLimitGroupRatingSet()), static_cast<float>(250 / base));
}

// The Java-compatible records after the header, byte for byte as their tables lay them out:
// the symbol writes its body (thickness, colour, fill colour, whether it fills, the 16-bit
// vertex count, the vertices as singles) and the interface's MW flow; the pie its X, Y, size
// and a 0; the interface field has no code in that file.
TEST_F(InterfaceObjects, JavaRecordsOfTheSymbolAndThePieByteForByte) {
  using Bytes = std::vector<std::uint8_t>;
  ASSERT_EQ(GetSBase(), 100.0F);
  ties_->SetFlowOffset(-1.25);  // -125 MW
  auto java = [this] { return casesymbols_test::JavaOnelineBytes(*window_); };
  const std::size_t header = java().size();  // the area symbols have no code there
  auto* pie = window_->AddObject(std::make_unique<TInterfacePieObject>(window_.get(), 2.0, 3.0, 5.0, "Ties"));
  pie->StackLevel = KyStackLevelTop;
  window_->AddObject(std::make_unique<TInterfaceFieldObject>(window_.get(), 1.0, 2.0, "Ties", 1, 7, 2));
  auto* symbol = window_->AddObject(std::make_unique<TInterfaceObject>(window_.get(), 0.0, 0.0, "Ties"));
  symbol->StackLevel = KyStackLevelBase;
  TLine* body = symbol->GetLineBody();
  body->Vertices = {{1, 2}, {3, 4}};
  body->Thickness = 2;
  body->Color = 0x0000FF;
  body->FillColor = -1;
  const Bytes bytes = java();
  EXPECT_EQ(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(header), bytes.end()),
            (Bytes{0x27, 0xA6, 0x00, 0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x02,
                   0x3F, 0x80, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x40, 0x80, 0x00, 0x00,
                   0xC2, 0xFA, 0x00, 0x00,
                   0x27, 0xAC, 0x40, 0x00, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x40, 0xA0, 0x00, 0x00,
                   0x00, 0x00, 0x00, 0x00}));
  // Naming an interface the case lacks, both are left out.
  symbol->LinkName = "Missing";
  pie->LinkName = "Missing";
  EXPECT_EQ(java().size(), header);
}

TEST_F(InterfaceObjects, RecordsReadBackAtOldAndNewIndices) {
  for (const int index : {1, 50, 81, KyOnelineCurrentFormatIndex}) {
    TInterfaceObject symbol(window_.get(), 0.0, 0.0, "Ties");
    symbol.GetLineBody()->Vertices = {{1.0, 2.0}, {3.0, 4.0}};
    TInterfaceFieldObject field(window_.get(), 1.0, 2.0, "Ties", 3, 7, 2);
    TInterfacePieObject pie(window_.get(), 1.0, 2.0, 6.0, "Ties");
    pie.Selector = 4;
    std::int16_t code = 0;
    auto readSymbol = WriteAndReadBack(*window_, symbol, code, index);
    ASSERT_NE(readSymbol, nullptr) << index;
    EXPECT_EQ(code, 10150);
    auto* s = dynamic_cast<TInterfaceObject*>(readSymbol.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->LinkName, "Ties");
    EXPECT_EQ(s->GetLineBody()->VertexCount(), 2);
    auto readField = WriteAndReadBack(*window_, field, code, index);
    ASSERT_NE(readField, nullptr) << index;
    EXPECT_EQ(code, 10155);
    auto* f = dynamic_cast<TInterfaceFieldObject*>(readField.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->LinkName, "Ties");
    EXPECT_EQ(f->ANATYPE, 3);
    auto readPie = WriteAndReadBack(*window_, pie, code, index);
    ASSERT_NE(readPie, nullptr) << index;
    EXPECT_EQ(code, 10156);
    auto* p = dynamic_cast<TInterfacePieObject*>(readPie.get());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->LinkObject()) << index;
    if (index >= 49) {
      EXPECT_EQ(p->Selector, 4);
    }
  }
}

}  // namespace
}  // namespace ky
