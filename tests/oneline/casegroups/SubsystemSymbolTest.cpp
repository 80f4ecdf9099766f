// The linked shape's drawing and point test, and the owner, bus hub and injection group
// symbols: their texts, keys, totals drawn beside the name, and the bus hub's sector record.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "oneline/Canvas.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casegroups/GroupSymbolsTestSupport.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;
using groupsymbols_test::Count;
using groupsymbols_test::Texts;


// The fixture gives every test a fresh case with area 1, bus 5 and one load, and a window on it.
// window_ is declared after ps_, so it is destroyed before the case it refers to.
class SubsystemSymbol : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterAreaZoneSymbolClasses();
    RegisterSubsystemSymbolClasses();
    ps_.AddArea(nullptr, 1, 0, 0, nullptr, 0, "One");
    bus_ = ps_.GetBus(ps_.InsertBus(new TBus(&ps_, "A", 5, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
    // The returned pointer is kept so that a test can put this same load into an owner and a bus
    // hub. Its 0.125 shows up as 12.5 in the owner's totals.
    load_ = bus_->AddLoad(new TBusLoad("1", 1, bus_, 1, 1, 0.125F, 0.0F, 0, 0, 0, 0, 1, 1), false);
    window_ = std::make_unique<TCaseWindow>(&ps_);
    window_->SetDrawWidth(100);
    window_->SetDrawHeight(100);
    // World y grows upwards and pixel y downwards. With an offset of 100, a top edge at world y 60
    // is drawn at pixel row 40.
    window_->SetYPixelOffset(100);
  }
  // Passes the object through the shared helper with this fixture's window. The record code comes
  // back through code, so a test can check it along with the object read.
  std::unique_ptr<TScreenObject> RoundTrip(TScreenObject& object, int formatIndex, std::int16_t& code,
                                           std::string* bytes = nullptr) {
    return groupsymbols_test::RoundTrip(*window_, object, formatIndex, code, bytes);
  }

  TPowerSystem ps_{"subsystems"};
  TBus* bus_ = nullptr;
  TBusLoad* load_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(SubsystemSymbol, ShapesDrawAndTheirTextFitsTheShare) {
  ps_.GetAreaByNumber(1)->SetName("Lakes");
  // After the number come left, top, height and width: x runs from 10 to 50 and y from 60 down to
  // 40, which gives the pixel corners (10, 40) and (50, 60) expected below.
  TAreaObject area(window_.get(), 1, 10, 60, 20, 40);
  area.LinkObject();
  TKyRecordingCanvas canvas;
  area.Draw(canvas, false);
  ASSERT_EQ(Count(canvas, TKyCanvasCall::Rectangle), 1);
  EXPECT_EQ(canvas.Calls[0].Points[0], (TIntPoint{10, 40}));
  EXPECT_EQ(canvas.Calls[0].Points[1], (TIntPoint{50, 60}));
  ASSERT_EQ(Texts(canvas), std::vector<std::string>{"Lakes"});
  // Centred on the box, within half its height (the area symbol's text share).
  const TKyCanvasCall& text = canvas.Calls.back();
  // Half of the box height of 20 is 10, and the bound leaves one pixel for rounding.
  EXPECT_LE(text.Font.Height, 11);
  // A character is taken as half the font height wide. At height 10, for example, the five letters
  // of Lakes take 25 pixels, so a start near 17.5 puts the middle at 30, the centre of a box from
  // 10 to 50.
  EXPECT_NEAR(text.Points[0].X + static_cast<int>(text.Text.size()) * text.Font.Height / 2 / 2.0, 30, 1);

  // An ellipse leaves its text 0.9428 of the width: a long name shrinks further there.
  ps_.GetAreaByNumber(1)->SetName("A rather long area name");
  TAreaObject wide(window_.get(), 1, 0, 90, 40, 100);
  wide.LinkObject();
  TKyRecordingCanvas rect;
  wide.Draw(rect, false);
  // The same symbol is drawn again with just its style changed, so a difference in font height can
  // come from nothing but the shape.
  wide.Style = KyShapeEllipse;
  TKyRecordingCanvas ellipse;
  wide.Draw(ellipse, false);
  EXPECT_EQ(Count(ellipse, TKyCanvasCall::Ellipse), 1);
  // The text with a blank on each side fits 100 and 94 pixels.
  EXPECT_EQ(rect.Calls.back().Font.Height, 8);
  // The name has 23 characters, 25 with the two blanks. At half the height each, height 8 needs
  // 100 pixels and fits the rectangle exactly. The ellipse leaves 94, where 8 is too wide and 7
  // needs 87.5.
  EXPECT_EQ(ellipse.Calls.back().Font.Height, 7);
}

// An injection group's name takes the oneline's share of its height (1/3 when unset).
TEST_F(SubsystemSymbol, InjectionGroupNamesTakeTheOnelinesShareOfTheHeight) {
  ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("W", &ps_));
  TInjectionGroupObject group(window_.get(), 0, 10, 90, 80, 30, "W");
  ASSERT_TRUE(group.LinkObject());
  // Draws on a fresh canvas and returns the font height of the last call. If the first text is not
  // the name it returns -1, which the checks for a positive height below then reject.
  const auto nameHeight = [&] {
    TKyRecordingCanvas canvas;
    group.Draw(canvas, false);
    const auto texts = Texts(canvas);
    EXPECT_FALSE(texts.empty());
    return texts.empty() || texts[0] != "W" ? -1 : canvas.Calls.back().Font.Height;
  };
  // The expected value is a float literal widened to double. A double 1.0 / 3 differs from it by
  // more than EXPECT_DOUBLE_EQ allows.
  EXPECT_DOUBLE_EQ(group.GetTextHeightFraction(), 0.33333334F);
  const int third = nameHeight();
  // The option belongs to the window, and the group picks it up at the next call without being
  // linked again.
  window_->Options.SetSingle(6008, 0.15F);
  EXPECT_DOUBLE_EQ(group.GetTextHeightFraction(), 0.15F);
  const int share = nameHeight();
  EXPECT_GT(third, 0);
  EXPECT_GT(share, 0);
  EXPECT_LT(share, third);
}

TEST_F(SubsystemSymbol, EllipsesHitInsideTheirEllipseOnly) {
  TAreaObject area(window_.get(), 1, 0, 100, 60, 100);
  // The region is set once, before the first point test. The style changes after that without
  // another call, so ContainsPoint has to look at the current style.
  area.SetPokeRegion();
  area.Style = KyShapeEllipse;
  EXPECT_TRUE(area.ContainsPoint(50, 70));
  // The box spans x 0 to 100 and y 40 to 100, so the ellipse has its centre at (50, 70) and half
  // axes 50 and 30. Here (49/50)² is 0.96, just inside. The corner point (1, 41) gives 0.96 + 0.93
  // = 1.89, outside.
  EXPECT_TRUE(area.ContainsPoint(99, 70));
  EXPECT_FALSE(area.ContainsPoint(1, 41));  // a corner of the box
  area.Style = KyShapePie;
  // A pie is tested against the same ellipse as its outline, while the rectangle below accepts the
  // whole box.
  EXPECT_FALSE(area.ContainsPoint(1, 41));
  area.Style = KyShapeRectangle;
  EXPECT_TRUE(area.ContainsPoint(1, 41));
}

TEST_F(SubsystemSymbol, OwnerDrawsItsLoadBelowTheNameWithAnArrow) {
  TOwnerObject* owner = ps_.Owners().FindOrAddOwner(3, "Coast", false);
  owner->AddLoad(load_);
  TKyOwnerObject symbol(window_.get(), 3, 10, 80, 40, 60);
  ASSERT_TRUE(symbol.LinkObject());
  const auto totals = symbol.GetGenLoadTotals(KyModelModePresent);
  // The owner was given a load and no generator, so the generation part must be reported as absent
  // and not as a zero to be drawn.
  EXPECT_FALSE(totals.HasGen);
  EXPECT_TRUE(totals.HasLoad);
  EXPECT_NEAR(totals.Load, 12.5, 1e-4);
  TKyRecordingCanvas canvas;
  symbol.Draw(canvas, false);
  const auto texts = Texts(canvas);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Coast");
  EXPECT_EQ(texts[1], "12.50 MW");
  // The load arrow: its stem and two barbs; no generator circle.
  EXPECT_EQ(Count(canvas, TKyCanvasCall::Polyline), 3);
  EXPECT_EQ(Count(canvas, TKyCanvasCall::Ellipse), 0);

  // A bus hub never shows totals, even with generation and load.
  TBusHub* hub = ps_.BusHubs().FindOrAdd(4, "Hub", false);
  // The hub gets the same load and its symbol the same box as the owner's, so the missing total
  // and arrow come from the kind of symbol and not from a lack of data or room.
  hub->AddLoad(load_);
  TKyBusHubObject hubSymbol(window_.get(), 4, 10, 80, 40, 60);
  ASSERT_TRUE(hubSymbol.LinkObject());
  TKyRecordingCanvas hubCanvas;
  hubSymbol.Draw(hubCanvas, false);
  EXPECT_EQ(Texts(hubCanvas), std::vector<std::string>{"Hub"});
  EXPECT_EQ(Count(hubCanvas, TKyCanvasCall::Polyline), 0);
}

TEST_F(SubsystemSymbol, ShapeTextsAndKeys) {
  // The number is chosen for the overflow case below: 70000 - 65536 = 4464, so a number cut to 16
  // bits would find this owner and link.
  ps_.Owners().FindOrAddOwner(4464, "Lowpoint", false);
  TKyOwnerObject owner(window_.get(), 4464, 0, 0, 1, 1);
  owner.PrefixText = "My ";
  owner.ShowTypePrefix = true;
  owner.LinkObject();
  // The text is the prefix, the type word and the caption in that order. Caption kind 0 shows the
  // name and kind 1 the number. The blank after My is part of the prefix itself.
  EXPECT_EQ(owner.GetShapeText(), "My Owner Lowpoint");
  owner.CaptionKind = 1;
  EXPECT_EQ(owner.GetShapeText(), "My Owner 4464");
  // 70000 taken as 16 bits would be owner 4464: it names no owner.
  owner.PutData(KyFieldTypeOwnerNum, "70000");
  EXPECT_FALSE(owner.LinkObject());
  // With no owner linked the caption is empty even though kind 1 asks for the number, and the
  // prefix and type word stay.
  EXPECT_EQ(owner.GetShapeText(), "My Owner ");

  TInjectionGroupObject group(window_.get(), 0, 0, 0, 1, 1, "Wind");
  group.PrefixText = "ignored ";
  // The group does not exist yet, so linking fails and the text is a placeholder without the
  // prefix. The same symbol links further down, once the group has been added.
  EXPECT_FALSE(group.LinkObject());
  EXPECT_EQ(group.GetShapeText(), "????");
  ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Wind", &ps_));
  // Blanks around the name must not keep the group from being found.
  group.PutData(KyFieldTypeInjGrpName, "  Wind ");
  EXPECT_TRUE(group.LinkObject());
  EXPECT_EQ(group.GetShapeText(), "Wind");
  EXPECT_EQ(group.EnterAuthorityLevel(KyFieldTypeInjGrpName, 0), -1);

  TKyBusHubObject hub(window_.get(), 0, 0, 0, 1, 1);
  // The same field is asked of two symbols: the owner number is the owner symbol's own key and
  // gives -1, but it is not the hub's key, which gives 1000.
  EXPECT_EQ(hub.EnterAuthorityLevel(KyFieldTypeOwnerNum, 0), 1000);
  EXPECT_EQ(owner.EnterAuthorityLevel(KyFieldTypeOwnerNum, 0), -1);
}

TEST_F(SubsystemSymbol, TypePrefixTogglesAndHintsNameTheRecord) {
  ps_.Owners().FindOrAddOwner(3, "Coast", false);
  TKyOwnerObject owner(window_.get(), 3, 0, 0, 1, 1);
  TAreaObject area(window_.get(), 1, 0, 0, 1, 1);
  for (TLinkedShapeTextObject* symbol : std::initializer_list<TLinkedShapeTextObject*>{&owner, &area}) {
    SCOPED_TRACE(symbol->Class().ClassName());
    // Must come before LinkObject, since the hint names the linked record.
    EXPECT_EQ(symbol->GetHintText(), "");  // unlinked
    symbol->LinkObject();
    // Starts as true so that the check after Toggle proves the call cleared it.
    bool ask = true;
    std::u16string yes, no;
    EXPECT_TRUE(symbol->Toggle(KyFieldTypeSOShowTypePrefix, 0, false, false, ask, yes, no, ""));
    EXPECT_FALSE(ask);
    EXPECT_TRUE(symbol->ShowTypePrefix);
    symbol->Toggle(KyFieldTypeSOShowTypePrefix, 0, false, false, ask, yes, no, "");
    EXPECT_FALSE(symbol->ShowTypePrefix);
    // With the third argument false, the two calls above flipped the prefix on and off again. With
    // true it is set, so a second call leaves it on.
    symbol->Toggle(KyFieldTypeSOShowTypePrefix, 0, true, false, ask, yes, no, "");
    symbol->Toggle(KyFieldTypeSOShowTypePrefix, 0, true, false, ask, yes, no, "");
    EXPECT_TRUE(symbol->ShowTypePrefix);
    EXPECT_TRUE(symbol->HasHint());
  }
  // Just the colon and the record's name are looked for, which leaves the wording before them
  // free.
  EXPECT_NE(owner.GetHintText().find(": Coast"), std::string::npos);
  EXPECT_NE(area.GetHintText().find(": One"), std::string::npos);
}

TEST_F(SubsystemSymbol, RecordsReadBackAndTheHubSectorFromIndex78) {
  // No hub 4 exists in this case and the symbol is never linked: the record carries the number
  // itself, so it can be written and read without its hub.
  TKyBusHubObject hub(window_.get(), 4, 1, 2, 3, 4);
  hub.PieColor = 0x00FF00;
  hub.PieFraction = 0.25F;
  hub.CaptionKind = 2;
  // 77 is the last index without the sector and 78 the first with it; 92 checks that a later one
  // still has it.
  for (int index : {77, 78, 92}) {
    SCOPED_TRACE(index);
    std::int16_t code = 0;
    auto read = RoundTrip(hub, index, code);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(code, 10255);
    auto* back = dynamic_cast<TKyBusHubObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->DeviceNumber, 4);
    EXPECT_EQ(back->CaptionKind, 2);
    // At index 77 the sector reads back as the defaults 0 and 0.0, while the number and caption
    // kind checked above survive.
    EXPECT_EQ(back->PieColor, index >= 78 ? 0x00FF00 : 0);
    EXPECT_EQ(back->PieFraction, index >= 78 ? 0.25F : 0.0F);
  }
  TKyOwnerObject owner(window_.get(), 9, 1, 2, 3, 4);
  owner.PrefixText = "P ";
  TInjectionGroupObject group(window_.get(), 0, 1, 2, 3, 4, "Wind");
  std::int16_t code = 0;
  auto ownerBack = RoundTrip(owner, 92, code);
  ASSERT_NE(ownerBack, nullptr);
  EXPECT_EQ(code, 10250);
  EXPECT_EQ(dynamic_cast<TKyOwnerObject*>(ownerBack.get())->DeviceNumber, 9);
  auto groupBack = RoundTrip(group, 92, code);
  ASSERT_NE(groupBack, nullptr);
  EXPECT_EQ(code, 10220);
  // A group is found by name and not by number, so the name is what its record has to bring back.
  EXPECT_EQ(dynamic_cast<TInjectionGroupObject*>(groupBack.get())->LinkName, "Wind");
}

}  // namespace
}  // namespace ky
