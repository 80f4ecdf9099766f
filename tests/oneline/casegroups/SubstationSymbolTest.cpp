// The substation symbol: its layout drawing (band texts, corner symbols of the devices that
// exist, the band unit of narrow symbols), plain shapes, records, fields, and how its
// document link is classified, split and followed (never through a shell, nothing without a
// user, web pages only over http and https, programs only after a question).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "oneline/Canvas.h"
#include "oneline/DocumentLink.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/casegroups/GroupSymbolsTestSupport.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;
using groupsymbols_test::Count;
using groupsymbols_test::Texts;

class TRecordingOpener : public IKyDocumentOpener {
 public:
  bool OpenDocument(const std::string& target) override {
    Opened.push_back(target);
    return true;
  }
  bool StartProgram(const std::string& path, const std::vector<std::string>& arguments) override {
    Started.push_back(path);
    Arguments = arguments;
    return true;
  }
  std::vector<std::string> Opened;
  std::vector<std::string> Started;
  std::vector<std::string> Arguments;
};

class SubstationSymbol : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterSubstationSymbolClasses();
    ps_.AddArea(nullptr, 1, 0, 0, nullptr, 0, "Lakes");
    bus_ = ps_.GetBus(ps_.InsertBus(new TBus(&ps_, "A", 5, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
    bus_->AddLoad(new TBusLoad("1", 1, bus_, 1, 1, 0.1F, 0.0F, 0, 0, 0, 0, 1, 1), false);
    ps_.SetBusSubstationByNumber(bus_, 3, false, 0, "S3", "Ridge");
    window_ = std::make_unique<TCaseWindow>(&ps_);
    window_->SetDrawWidth(200);
    window_->SetDrawHeight(200);
    window_->SetYPixelOffset(200);
    previousOpener_ = SetKyDocumentOpener(&opener_);
  }
  void TearDown() override { SetKyDocumentOpener(previousOpener_); }
  std::unique_ptr<TScreenObject> RoundTrip(TScreenObject& object, int formatIndex) {
    std::int16_t code = 0;
    auto read = groupsymbols_test::RoundTrip(*window_, object, formatIndex, code);
    EXPECT_EQ(code, 10210);
    return read;
  }

  TPowerSystem ps_{"substations"};
  TBus* bus_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
  TRecordingOpener opener_;
  IKyDocumentOpener* previousOpener_ = nullptr;
};


TEST_F(SubstationSymbol, DefaultLayoutShowsAreaKVAndTheDevicesThatExist) {
  TSubstationObject symbol(window_.get(), 3, 20, 180, 100, 160);
  ASSERT_TRUE(symbol.LinkObject());
  TKyRecordingCanvas canvas;
  symbol.Draw(canvas, false);
  // The identifier, the area above, the highest kV below, the bus count lower left.
  EXPECT_EQ(Texts(canvas), (std::vector<std::string>{"Ridge", "Lakes", "138.00 kV", "1"}));
  // The load arrow (stem and head) upper right; no generator circle, no shunt.
  int ellipses = 0, polygons = 0, lines = 0;
  for (const TKyCanvasCall& c : canvas.Calls) {
    ellipses += c.What == TKyCanvasCall::Ellipse;
    polygons += c.What == TKyCanvasCall::Polygon;
    lines += c.What == TKyCanvasCall::Polyline;
  }
  EXPECT_EQ(ellipses, 0);
  EXPECT_EQ(polygons, 1);
  EXPECT_EQ(lines, 1);

  // Shape 0 draws only its rectangle.
  symbol.Style = KyShapeRectangle;
  TKyRecordingCanvas plain;
  symbol.Draw(plain, false);
  ASSERT_EQ(plain.Calls.size(), 1u);
  EXPECT_EQ(plain.Calls[0].What, TKyCanvasCall::Rectangle);
}

TEST_F(SubstationSymbol, LinkingDuringARelinkJoinsTheSubstationsDisplayList) {
  int index = 0;
  TSubstation* substation = ps_.GetSubstationByNumber(3, index);
  TSubstationObject symbol(window_.get(), 3, 0, 0, 1, 1);
  ASSERT_TRUE(symbol.LinkObject());
  substation->CreateDisplayList();
  ASSERT_TRUE(symbol.LinkObject());
  ASSERT_EQ(substation->DisplayList()->size(), 1u);
  EXPECT_EQ(substation->DisplayList()->front(), &symbol);
  substation->FreeDisplayList();
}

TEST_F(SubstationSymbol, NarrowSymbolsTakeTheBandUnitFromTheWidth) {
  // Upper band 0.26 of 100 is 13 high: P is 13 unless the width is below 4.2 P.
  TSubstationObject wide(window_.get(), 3, 0, 100, 100, 100);
  EXPECT_DOUBLE_EQ(wide.BandUnit(0.26), 13);
  TSubstationObject narrow(window_.get(), 3, 0, 100, 100, 42);
  EXPECT_DOUBLE_EQ(narrow.BandUnit(0.26), 10);
}

TEST_F(SubstationSymbol, RecordsKeepTheLinkAndTheOldShapeRule) {
  TSubstationObject symbol(window_.get(), 3, 1, 2, 3, 4);
  symbol.DocumentLink = "https://example.org/ridge";
  for (int index : {42, 43, 92}) {
    SCOPED_TRACE(index);
    for (std::uint8_t shape : {KyShapeRectangle, KyShapeSubstationLayout}) {
      symbol.Style = shape;
      auto read = RoundTrip(symbol, index);
      ASSERT_NE(read, nullptr);
      auto* back = dynamic_cast<TSubstationObject*>(read.get());
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->DeviceNumber, 3);
      EXPECT_EQ(back->DocumentLink, "https://example.org/ridge");
      // Index 42 and older know no layout shape: every symbol there uses the layout.
      EXPECT_EQ(back->Style, index <= 42 ? KyShapeSubstationLayout : shape);
      EXPECT_EQ(symbol.Style, shape);
    }
  }
}

TEST_F(SubstationSymbol, FieldsAndTheStyleWords) {
  TSubstationObject symbol(window_.get(), 3, 0, 0, 1, 1);
  symbol.LinkObject();
  EXPECT_EQ(symbol.SGGetField(454, 0, 0, 0), "Ridge");
  struct Case {
    const char* text;
    std::uint8_t shape;
    const char* shown;
  };
  for (const Case& c : {Case{"2", 2, "Triangle"}, Case{"useSubLayout", 3, "UseSubLayout"},
                        Case{"Rectangle or ellipse", 1, "Ellipse"}, Case{"RoundedRect", 4, "RoundedRect"}}) {
    symbol.PutData(KyFieldTypeSOStyle, c.text);
    EXPECT_EQ(symbol.Style, c.shape) << c.text;
    EXPECT_EQ(symbol.SGGetField(KyFieldTypeSOStyle, 0, 0, 0), c.shown);
  }
  symbol.PutData(KyFieldTypeFileName, " layouts/ridge.kyd");
  EXPECT_EQ(symbol.DocumentLink, " layouts/ridge.kyd");
  EXPECT_EQ(symbol.GetDocumentLink(), "layouts/ridge.kyd");
  symbol.DocumentLink.clear();
  EXPECT_EQ(symbol.GetDocumentLink(), "Lakes_Ridge");
  EXPECT_EQ(symbol.EnterAuthorityLevel(453, 0), -1);
}

TEST(SubstationLinks, ClassifiedAndSplit) {
  struct Case {
    const char* link;
    TSubstationLinkKind kind;
    const char* program;
    const char* arguments;
  };
  using K = TSubstationLinkKind;
  for (const Case& c : {Case{"viewer.exe -s ridge", K::Program, "viewer.exe", " -s ridge"},
                        Case{"\"My Tools/viewer.EXE\" ridge", K::Program, "My Tools/viewer.EXE", " ridge"},
                        Case{"https://host/a.exe", K::WebAddress, "", ""},
                        Case{"http://host/page", K::WebAddress, "", ""},
                        Case{"ridge.kyd", K::Layout, "", ""}}) {
    EXPECT_EQ(ClassifySubstationLink(c.link), c.kind) << c.link;
    if (c.kind != K::Program) continue;
    std::string program, arguments;
    SplitCommandLine(c.link, program, arguments);
    EXPECT_EQ(program, c.program);
    EXPECT_EQ(arguments, c.arguments);
  }
}

TEST_F(SubstationSymbol, LinksOpenOnlyTheSafeWay) {
  TSubstationObject symbol(window_.get(), 3, 0, 0, 1, 1);
  symbol.LinkObject();
  symbol.DocumentLink = "https://example.org/ridge";
  // Without a user nothing opens.
  EXPECT_FALSE(symbol.FollowDocumentLink());
  EXPECT_TRUE(opener_.Opened.empty());

  test::TQueuedAnswerSinkScope user;
  EXPECT_TRUE(symbol.FollowDocumentLink());
  EXPECT_EQ(opener_.Opened, std::vector<std::string>{"https://example.org/ridge"});
  // Other schemes are not handed to the desktop.
  symbol.DocumentLink = "file:///etc/passwd";
  EXPECT_FALSE(symbol.FollowDocumentLink());
  EXPECT_EQ(opener_.Opened.size(), 1u);
  ASSERT_EQ(user.sink.boxes.size(), 1u);

  // A program starts, without a shell, only after a Yes to the question naming it.
  const std::filesystem::path tool = ky::test::UniqueTempPath("ky-substation-link-tool");
  { std::ofstream(tool) << "#!/bin/sh\n"; }
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  symbol.DocumentLink = tool.string() + " --bay \"north yard\"; rm -rf x";
  EXPECT_EQ(ClassifySubstationLink(symbol.DocumentLink), TSubstationLinkKind::Program);
  user.sink.answers.push_back(KyResultNo);
  EXPECT_FALSE(symbol.FollowDocumentLink());
  EXPECT_TRUE(opener_.Started.empty());
  EXPECT_NE(user.sink.boxes.back().Text.find(u"ky-substation-link-tool"), WideString::npos);
  user.sink.answers.push_back(KyResultYes);
  EXPECT_TRUE(symbol.FollowDocumentLink());
  ASSERT_EQ(opener_.Started.size(), 1u);
  EXPECT_EQ(opener_.Started[0], tool.string());
  EXPECT_EQ(opener_.Arguments, (std::vector<std::string>{"--bay", "north yard;", "rm", "-rf", "x"}));
  std::filesystem::remove(tool);
  // A missing program is refused.
  EXPECT_FALSE(symbol.FollowDocumentLink());
  EXPECT_EQ(opener_.Started.size(), 1u);
}

// The right press shows the menu as the symbol's: its items run only while it is shown.
TEST_F(SubstationSymbol, TheMenuIsShownAsTheSymbols) {
  casesymbols_test::TRecordingUi ui;
  IKyCaseObjectUi* before = SetCaseObjectUi(&ui);
  TSubstationObject symbol(window_.get(), 3, 0, 0, 10, 10);
  ASSERT_TRUE(symbol.LinkObject());
  symbol.RightButtonDown(TKyMouseButton::Right, 0, 0, 0);
  SetCaseObjectUi(before);
  EXPECT_EQ(ui.MenuObject, &symbol);
  ASSERT_FALSE(ui.Items.empty());
  EXPECT_EQ(ui.Items[0].CaptionKey, "KYS_PMI_SubstationInformationDialog");
}

// The area at a point: the nearest area symbol unless a linked bus or substation symbol is
// nearer (ties go to the area, then to the substation); substations are measured to their
// centre.
TEST_F(SubstationSymbol, TheAreaNearAPointComesFromTheNearestGroupSymbol) {
  TBasicPwrflowObject* symbol = nullptr;
  double distance = 0;
  EXPECT_EQ(window_->FindAreaNear(symbol, distance, 0, 0), nullptr);
  EXPECT_EQ(symbol, nullptr);
  int index = 0;
  // A substation box from (0, 100) 20 wide and 10 high (centre (10, 95)), a bus dot at
  // (50, 95) and an area symbol at (100, 95).
  auto* substation = new TSubstationObject(window_.get(), 3, 0, 100, 10, 20);
  substation->SetLinkedObjectDirect(ps_.GetSubstationByNumber(3, index));
  auto* bus = new TBusGenericObject(window_.get(), 0, 5, 50, 95, 0, 0, 1, 0, 0);
  bus->SetLinkedObjectDirect(bus_);
  auto* area = new TAreaObject(window_.get(), 1, 100, 95, 10, 10);
  area->SetLinkedObjectDirect(bus_->GetArea());
  ASSERT_NE(bus_->GetArea(), nullptr);
  for (TScreenObject* o : std::initializer_list<TScreenObject*>{substation, bus, area}) window_->Objects().Add(o, false);
  EXPECT_EQ(window_->FindClosestSubstation(symbol, distance, 10, 98), substation->GetLinkedObject());
  EXPECT_DOUBLE_EQ(distance, 3);
  struct Row {
    double X;
    TBasicPwrflowObject* Symbol;
    double Distance;
  };
  for (const Row& row : {Row{10, substation, 0}, Row{30, substation, 20}, Row{52, bus, 2}, Row{75, area, 25},
                         Row{99, area, 1}}) {
    SCOPED_TRACE(row.X);
    EXPECT_EQ(window_->FindAreaNear(symbol, distance, row.X, 95), bus_->GetArea());
    EXPECT_EQ(symbol, row.Symbol);
    EXPECT_DOUBLE_EQ(distance, row.Distance);
  }
  TBasicPwrflowObject* areaSymbol = nullptr;
  EXPECT_EQ(window_->FindClosestAreaZone(0, areaSymbol, distance, 100, 99), bus_->GetArea());
  EXPECT_EQ(areaSymbol, area);
  EXPECT_DOUBLE_EQ(distance, 4);
  EXPECT_EQ(window_->FindClosestAreaZone(1, areaSymbol, distance, 100, 99), nullptr) << "no zone symbol";
  EXPECT_DOUBLE_EQ(distance, 1.0E10);
}

}  // namespace
}  // namespace ky
