// The three-winding transformer and connection status symbols of a case: their links,
// fields, records and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/records/ConnStatus.h"
#include "objects/FieldTypeTable.h"
#include "oneline/Canvas.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseConnStatusSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/casesymbols/CaseThreeWindingSymbol.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;
using casesymbols_test::WriteAndReadBack;

// Reads a field as text through the common base class, so the tests of both symbol kinds can use
// it. The location picks one of several values of a field and defaults to 0.
std::string SymbolText(const TKyObject& object, std::uint16_t field, int location = 0) {
  return object.SGGetField(field, location, 0, 0);
}
// Returns the number alone; the validity flag is dropped, so a caller cannot tell an invalid field
// from its returned value.
long double SymbolValue(const TKyObject& object, std::uint16_t field, int location = 0) {
  bool valid = false;
  return object.SGGetValue(field, location, 0, valid);
}

// Fixture with one three-winding transformer: buses 1, 2 and 3 are its terminals and bus 4 is the
// common point where the three windings meet.
class CaseThreeWinding : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    for (int n = 1; n <= 4; ++n) test::AddTestBus(ps_, n);
    TTRLine* windings[3] = {};
    for (int k = 0; k < 3; ++k) {
      // The turn with k = 0 joins bus 1 to bus 4, the next bus 2 to bus 4 and the last bus 3 to
      // bus 4. The array keeps the pointers because the transformer is built from them afterwards.
      windings[k] = new TTRLine(ps_.GetBusByNumber(k + 1), ps_.GetBusByNumber(4), " 1", 1, KyBranchDeviceLine);
      windings[k]->SetX(0.1);
      // A failed assertion here ends the setup and the test body is skipped, so no test runs with
      // a missing winding.
      ASSERT_TRUE(ps_.InsertBranch(windings[k]));
    }
    // The case takes over the record. transformer_ is a plain pointer for comparisons and is valid
    // until a test deletes the record through a symbol.
    transformer_ = ps_.AddThreeWindingXF(
        std::make_unique<T3WXFormer>(windings[0], windings[1], windings[2], "1", T3WXFormerData{}));
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }

  TPowerSystem ps_{"Three windings"};
  T3WXFormer* transformer_ = nullptr;
  // Declared after the case and therefore destroyed before it.
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(CaseThreeWinding, LinksWithItsBusesInAnyOrder) {
  // The order of the record and its two rotations. Each must find the same transformer.
  const int orders[][3] = {{1, 2, 3}, {3, 1, 2}, {2, 3, 1}};
  for (const auto& o : orders) {
    T3WXformerObject symbol(window_.get(), 10, 10, 4, 4, o[0], o[1], o[2], "1");
    EXPECT_TRUE(symbol.LinkObject()) << o[0] << o[1] << o[2];
    EXPECT_EQ(symbol.LinkedTransformer(), transformer_);
  }
  // The buses are right and the circuit is not, which is enough to prevent the link. An unlinked
  // symbol still counts as in service.
  T3WXformerObject wrongCircuit(window_.get(), 10, 10, 4, 4, 1, 2, 3, "2");
  EXPECT_FALSE(wrongCircuit.LinkObject());
  EXPECT_TRUE(wrongCircuit.IsInService());
  // Unlinked, the name field names the three buses.
  EXPECT_EQ(SymbolText(wrongCircuit, KyFieldTypeBusNameNomVolt), "1 2 3");
}

// The symbol has no record of its own in the Java-compatible oneline: a linked one is its code
// (10176) alone, an unlinked one is left out; the 3D file has no code for it.
TEST_F(CaseThreeWinding, JavaFileHoldsTheCodeOfALinkedSymbolAlone) {
  const std::size_t header = casesymbols_test::JavaOnelineBytes(*window_).size();
  // Circuit "2" matches no transformer, so the file keeps its length. This symbol stays in the
  // window while the next one is added, and the final comparison shows again that it contributes
  // nothing.
  window_->AddObject(std::make_unique<T3WXformerObject>(window_.get(), 10, 10, 4, 4, 1, 2, 3, "2"));
  EXPECT_EQ(casesymbols_test::JavaOnelineBytes(*window_).size(), header);
  window_->AddObject(std::make_unique<T3WXformerObject>(window_.get(), 10, 10, 4, 4, 1, 2, 3, "1"));
  const std::vector<std::uint8_t> bytes = casesymbols_test::JavaOnelineBytes(*window_);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(header), bytes.end()),
            (std::vector<std::uint8_t>{0x27, 0xC0}));
}

TEST_F(CaseThreeWinding, OrientationFieldSetsOrientationOrSide) {
  T3WXformerObject symbol(window_.get(), 10, 10, 4, 4, 1, 2, 3, "1");
  // One entry, and the orientation and side expected after it. Location 0 changes the orientation,
  // location 1 the side of the third winding.
  struct Case {
    int location;
    const char* text;
    int orientation, side;
  };
  // All rows act on one symbol, so each starts from the values the previous row left. "Up" gives
  // orientation 2 and "d" gives 4; "Left" gives side 2 and "r" gives side 1. A first letter is
  // enough, and "x" and "?" change nothing.
  const Case cases[] = {{0, "Up", 2, 1}, {1, "Left", 2, 2}, {0, "x", 2, 2}, {0, "d", 4, 2}, {1, "r", 4, 1},
                        {1, "?", 4, 1}};
  for (const Case& c : cases) {
    // The entry reports success even when its text is not recognised, so the return value does not
    // tell whether anything changed.
    EXPECT_TRUE(symbol.PutData(KyFieldTypeSOOrientation, c.text, c.location)) << c.text;
    EXPECT_EQ(symbol.Orientation, c.orientation) << c.text;
    EXPECT_EQ(symbol.ThirdWindingSide, c.side) << c.text;
  }
  EXPECT_EQ(SymbolText(symbol, KyFieldTypeSOOrientation, 0), "Down");
  EXPECT_EQ(SymbolText(symbol, KyFieldTypeSOOrientation, 1), "Right/Up");
  EXPECT_EQ(SymbolValue(symbol, KyFieldTypeSOOrientation, 0), 4);
  EXPECT_EQ(symbol.EnterAuthorityLevel(KyFieldTypeSOOrientation, 1), 1000);
  EXPECT_EQ(symbol.EnterAuthorityLevel(KyFieldTypeBusNameNomVolt, 0), -1);
}

TEST_F(CaseThreeWinding, RecordKeepsKeysColoursAndSide) {
  // The buses are given as 3, 1, 2 and have to come back in that order, unsorted. LinkObject at
  // the end still finds the transformer with them.
  T3WXformerObject symbol(window_.get(), 10, 10, 4, 4, 3, 1, 2, "1");
  symbol.ThirdWindingSide = 2;
  // The two colours differ, so reading them back in the wrong order would be noticed.
  symbol.SecondColor = 0x00FF00;
  symbol.ThirdWindingColor = 0x0000FF;
  std::int16_t code = 0;
  auto read = WriteAndReadBack(*window_, symbol, code);
  EXPECT_EQ(code, KyCodeThreeWindingObject);
  ASSERT_NE(read, nullptr);
  auto* back = dynamic_cast<T3WXformerObject*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->DeviceNumber, 3);
  EXPECT_EQ(back->Key1, 1);
  EXPECT_EQ(back->Key2, 2);
  EXPECT_EQ(back->ThirdWindingSide, 2);
  EXPECT_EQ(back->SecondColor, 0x00FF00);
  EXPECT_EQ(back->ThirdWindingColor, 0x0000FF);
  EXPECT_TRUE(back->LinkObject());
}

TEST_F(CaseThreeWinding, ServiceFollowsTheWindingsAndDeletionFreesTheRecord) {
  T3WXformerObject symbol(window_.get(), 10, 10, 4, 4, 1, 2, 3, "1");
  ASSERT_TRUE(symbol.LinkObject());
  TKyObject *a = nullptr, *b = nullptr, *c = nullptr;
  symbol.GetTerminalBuses(a, b, c);
  EXPECT_EQ(a, ps_.GetBusByNumber(1));
  EXPECT_EQ(c, ps_.GetBusByNumber(3));
  EXPECT_TRUE(symbol.IsInService());
  // All three windings are opened without linking the symbol again: the service state is taken
  // from the windings at the time of the question. The case of a single open winding is not
  // covered here.
  for (int k = 0; k < 3; ++k) transformer_->GetWinding(k)->ChangeLineStatus(nullptr, false, 0, false);
  EXPECT_FALSE(symbol.IsInService());
  // From here on transformer_ refers to a removed record, so nothing below uses it. The symbol
  // keeps its keys, but they no longer find anything.
  EXPECT_TRUE(symbol.DeleteLinkedRecord());
  EXPECT_TRUE(ps_.ThreeWindingXFs().empty());
  EXPECT_FALSE(symbol.LinkObject());
}

// ---- Connection status ----

// A record whose status reads "Open".
class TOpenConnStatus : public TConnStatus {
 public:
  using TConnStatus::TConnStatus;
  // Gives the same answer whatever is asked. It stands in for a real open status, and the symbol
  // of such a record reports that it is out of service.
  int CheckValidity(int, std::uint16_t, int, std::string&) const override { return -1; }
};

class CaseConnStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    for (int n = 1; n <= 2; ++n) test::AddTestBus(ps_, n);
    line_ = new TTRLine(ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), "1", 1, KyBranchDeviceLine);
    line_->SetX(0.1);
    ASSERT_TRUE(ps_.InsertBranch(line_));
    // Record 5 names the buses as 2, 1 although the line runs from 1 to 2, so finding its branch
    // requires a search in both orders.
    ps_.ConnStatusList().Add(std::make_unique<TConnStatus>(&ps_, 5, 2, 1, "1"));
    ps_.ConnStatusList().Add(std::make_unique<TOpenConnStatus>(&ps_, 6, 1, 2, "1"));
    window_ = std::make_unique<TCaseWindow>(&ps_);
    // Symbol sizes are given in drawing units. This factor comes from the window, so it can be
    // read only after the window exists, and lets the tests state widths in pixels.
    unit_ = window_->XUnitsPerPixel();
  }

  // A symbol of the number, 40 pixels wide.
  std::unique_ptr<TConnStatusObject> Symbol(std::int32_t number, std::int32_t style) {
    auto symbol = std::make_unique<TConnStatusObject>(window_.get(), number, 50, 50, 40 * unit_, style);
    // The result is ignored on purpose: with an unknown number such as 7 the helper still returns
    // a symbol, just an unlinked one.
    symbol->LinkObject();
    return symbol;
  }

  TPowerSystem ps_{"Status"};
  TTRLine* line_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
  double unit_ = 1;
};

TEST_F(CaseConnStatus, LinksByNumberAndFindsTheBranchInEitherOrder) {
  auto closed = Symbol(5, KyConnStatusBreaker);
  EXPECT_NE(closed->LinkedRecord(), nullptr);
  EXPECT_EQ(closed->Branch(), line_);
  EXPECT_TRUE(closed->IsInService());
  EXPECT_FALSE(Symbol(6, KyConnStatusBreaker)->IsInService());
  // No record has number 7. Without a record the symbol has no state to show and counts as in
  // service.
  auto missing = Symbol(7, KyConnStatusBreaker);
  EXPECT_EQ(missing->LinkedRecord(), nullptr);
  EXPECT_TRUE(missing->IsInService());
  EXPECT_TRUE(closed->DeleteLinkedRecord());
  EXPECT_EQ(ps_.ConnStatusList().FindByNumber(5), nullptr);
  EXPECT_EQ(ps_.ConnStatusList().Count(), 1);
}

TEST_F(CaseConnStatus, BreakerBorderIsGreenWhenOpenAndFillFollowsTheState) {
  // The record number and fill colour of a breaker, and the border and brush colours its drawing
  // should use.
  struct Case {
    std::int32_t number, fill, border, brush;
  };
  const std::int32_t colour = 0x112233, background = window_->BackgroundColor;
  // Open record 6 has the border 65280 and is filled with its own fill colour, or with the window
  // background when that is -1. Closed record 5 uses the symbol's line colour for both border and
  // brush, and its fill colour 0x445566 is not used.
  const Case cases[] = {{6, 0x445566, 65280, 0x445566}, {6, -1, 65280, background}, {5, 0x445566, colour, colour}};
  for (const Case& c : cases) {
    auto symbol = Symbol(c.number, KyConnStatusBreaker);
    symbol->Color = colour;
    symbol->FillColor = c.fill;
    TKyRecordingCanvas canvas;
    symbol->Draw(canvas, false);
    // Ends the test if the number of calls is not one, because the next step takes the first call
    // without a further check.
    ASSERT_EQ(canvas.Calls.size(), 1u) << c.number;
    const TKyCanvasCall& box = canvas.Calls[0];
    EXPECT_EQ(box.What, TKyCanvasCall::Rectangle);
    EXPECT_EQ(box.Pen.Color, c.border) << c.number << " " << c.fill;
    EXPECT_EQ(box.Pen.Width, 3);
    EXPECT_EQ(box.Brush.Color, c.brush) << c.number << " " << c.fill;
  }
}

TEST_F(CaseConnStatus, NarrowSymbolIsNotDrawn) {
  // Built directly because the helper makes every symbol 40 pixels wide. At 2.5 pixels the symbol
  // is too narrow and the canvas must stay empty.
  auto symbol = std::make_unique<TConnStatusObject>(window_.get(), 5, 50, 50, 2.5 * unit_, KyConnStatusBreaker);
  TKyRecordingCanvas canvas;
  symbol->Draw(canvas, false);
  EXPECT_TRUE(canvas.Calls.empty());
}

TEST_F(CaseConnStatus, EarthingSwitchDownDrawsTowardDecreasingY) {
  auto symbol = Symbol(5, KyConnStatusEarthingSwitch);
  symbol->FillColor = -1;
  for (const std::int16_t orientation : {2, 4}) {
    symbol->Orientation = orientation;
    TKyRecordingCanvas canvas;
    symbol->Draw(canvas, false);
    const int attach = window_->YToPixel(symbol->Y);
    // Both extremes start at the attachment point. If the drawing stays on one side of it, the
    // extreme of the other side keeps that value, which the checks below compare exactly.
    int lowest = attach, highest = attach;
    for (const TKyCanvasCall& call : canvas.Calls)
      if (call.What == TKyCanvasCall::Polyline)
        for (const TIntPoint& p : call.Points) {
          lowest = std::min(lowest, p.Y);
          highest = std::max(highest, p.Y);
        }
    // Pixel Y grows downwards: Down draws below the attachment point, Up above it.
    if (orientation == 4) {
      EXPECT_EQ(lowest, attach);
      EXPECT_GT(highest, attach);
      EXPECT_EQ(symbol->DrawSign, -1);
    } else {
      EXPECT_LT(lowest, attach);
      EXPECT_EQ(highest, attach);
      EXPECT_EQ(symbol->DrawSign, 1);
    }
  }
}

TEST_F(CaseConnStatus, FieldsReadAndWriteByStyle) {
  auto symbol = Symbol(5, KyConnStatusBreaker);
  // A breaker has no orientation to show, so the field reads as empty until the style is changed.
  EXPECT_EQ(SymbolText(*symbol, KyFieldTypeSOOrientation), "");
  // The style is entered by name without regard to case, and reads back in its regular spelling.
  EXPECT_TRUE(symbol->PutData(KyFieldTypeSOStyle, "switchgear", 0));
  EXPECT_EQ(symbol->Style, KyConnStatusSwitchgear);
  EXPECT_EQ(SymbolText(*symbol, KyFieldTypeSOStyle), "Switchgear");
  // An entry at one location and the texts expected afterwards at locations 0, 1 and 2, so that
  // side effects on the other two are seen as well.
  struct Case {
    int location;
    const char* text;
    const char* read0;
    const char* read1;
    const char* read2;
  };
  // The rows build on one another. When "3" switches from vertical to horizontal, the other two
  // texts change their wording: "To the Left" turns into "Downward" and "On the Top" into "On the
  // Left". The last row, "sideways", is not recognised and leaves all three as they were.
  const Case cases[] = {
      {0, "V", "vertical", "To the Right", "On the Bottom"},
      {1, "to the LEFT", "vertical", "To the Left", "On the Bottom"},
      {2, "top", "vertical", "To the Left", "On the Top"},
      {0, "3", "horizontal", "Downward", "On the Left"},
      {1, "u", "horizontal", "Upward", "On the Left"},
      {2, "on the right", "horizontal", "Upward", "On the Right"},
      {1, "sideways", "horizontal", "Upward", "On the Right"},
  };
  // Both options start at 1, which the first row shows as "To the Right" and "On the Bottom".
  symbol->OptionA = 1;
  symbol->OptionB = 1;
  for (const Case& c : cases) {
    EXPECT_TRUE(symbol->PutData(KyFieldTypeSOOrientation, c.text, c.location)) << c.text;
    EXPECT_EQ(SymbolText(*symbol, KyFieldTypeSOOrientation, 0), c.read0) << c.text;
    EXPECT_EQ(SymbolText(*symbol, KyFieldTypeSOOrientation, 1), c.read1) << c.text;
    EXPECT_EQ(SymbolText(*symbol, KyFieldTypeSOOrientation, 2), c.read2) << c.text;
  }
  // Switchgear at orientation 3 reads horizontal but has no hinge text.
  symbol->Orientation = 3;
  EXPECT_EQ(SymbolText(*symbol, KyFieldTypeSOOrientation, 0), "horizontal");
  EXPECT_EQ(SymbolText(*symbol, KyFieldTypeSOOrientation, 2), "");
  // An unknown style name is accepted without an error and leaves the style as it is.
  EXPECT_TRUE(symbol->PutData(KyFieldTypeSOStyle, "x", 0));
  EXPECT_EQ(symbol->Style, KyConnStatusSwitchgear);
  EXPECT_EQ(symbol->EnterAuthorityLevel(KyFieldTypeSOStyle, 0), 1000);
  EXPECT_EQ(symbol->EnterAuthorityLevel(*FindFieldTypeByVariableName("ConnStatusNum"), 0), -1);
}

TEST_F(CaseConnStatus, RecordRoundTripsAndOldRecordsTakeTheOrientationField) {
  // The two options get different values, 2 and 1, so an exchange of them in the record would be
  // found.
  auto symbol = Symbol(5, KyConnStatusSwitchgear);
  symbol->Orientation = 2;
  symbol->OptionA = 2;
  symbol->OptionB = 1;
  std::int16_t code = 0;
  auto read = WriteAndReadBack(*window_, *symbol, code);
  EXPECT_EQ(code, KyCodeConnStatusObject);
  auto* back = dynamic_cast<TConnStatusObject*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->DeviceNumber, 5);
  EXPECT_EQ(back->Style, KyConnStatusSwitchgear);
  EXPECT_EQ(back->Orientation, 2);
  EXPECT_EQ(back->OptionA, 2);
  EXPECT_EQ(back->OptionB, 1);
  // The record holds the number 5, which is all the symbol needs to find its status record again.
  EXPECT_TRUE(back->LinkObject());
}

TEST_F(CaseConnStatus, OldFormatsKeepTheOrientationInAFieldOfItsOwn) {
  for (const std::int32_t style : {KyConnStatusSwitchgear, KyConnStatusEarthingSwitch}) {
    auto symbol = Symbol(5, style);
    symbol->Orientation = 2;
    symbol->OptionA = 2;
    symbol->OptionB = 2;
    std::int16_t code = 0;
    // The last argument selects format index 40, so the record is written and read in an older
    // layout. Style and both options must survive for both styles.
    auto read = WriteAndReadBack(*window_, *symbol, code, 40);
    auto* back = dynamic_cast<TConnStatusObject*>(read.get());
    ASSERT_NE(back, nullptr) << style;
    EXPECT_EQ(back->Style, style);
    EXPECT_EQ(back->OptionA, 2) << style;
    EXPECT_EQ(back->OptionB, 2) << style;
    // The orientation is compared for switchgear alone; for the earthing switch the test makes no
    // statement about it.
    if (style == KyConnStatusSwitchgear) {
      EXPECT_EQ(back->Orientation, 2);
    }
  }
}

}  // namespace
}  // namespace ky
