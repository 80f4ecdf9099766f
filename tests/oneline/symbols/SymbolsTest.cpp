// Bus, device and breaker symbols over the fake case window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "oneline/Canvas.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/UnlinkedMark.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/symbols/SeriesSymbols.h"
#include "oneline/symbols/SymbolTestSupport.h"

namespace ky {
namespace {

using symbols_test::NewCaseWindow;
using symbols_test::RecordDated;
using symbols_test::TFakeCaseWindow;
using symbols_test::TFakeRecord;

// Adds up the recorded calls of one kind. The drawing tests use it to tell what a symbol drew by
// its primitives, without depending on their order or on the other calls around them.
std::size_t CountCalls(const TKyRecordingCanvas& canvas, TKyCanvasCall::Kind kind) {
  std::size_t n = 0;
  for (const auto& call : canvas.Calls) n += call.What == kind ? 1 : 0;
  return n;
}

// Writes the object under its window code and reads it back into the window.
TScreenObject* WriteAndRead(TFakeCaseWindow& window, TScreenObject& object, int formatIndex, std::int16_t& code) {
  // Writer and reader share one memory stream, so the position has to go back to 0 before reading.
  // The code comes first in the record and is read here on its own, because ReadObject takes it as
  // an argument and continues right behind it.
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  window.WriteObjectRecord(writer, object, formatIndex);
  stream.SetPosition(0);
  TOnelineReader reader(stream);
  code = reader.Int16();
  // The last list entry before the read is kept so that a read which succeeds but appends nothing
  // can be told from one that added an object.
  TScreenLListRec* last = window.Objects().Last();
  // Bytes left over count as a failure too: they mean that the reader took a shorter layout than
  // the one the writer used at this format index.
  if (!window.ReadObject(reader, code) || reader.Failed() || stream.Remaining() != 0) return nullptr;
  // The object returned is the one at the end of the window's list and stays there, so callers
  // only look at it and do not delete it.
  return window.Objects().Last() == last ? nullptr : window.Objects().Last()->Item;
}

// Six symbols go through the window's writer and reader, one for each code in the table. The
// written code is checked before the object that was read, so a wrong code shows as such even when
// the read then fails.
TEST(CaseSymbolCodes, EachBuiltClassReadsAndWritesBackUnderItsCode) {
  auto window = NewCaseWindow();
  TBasicPwrflowObject basic(window.get(), 1, 3, 1, 2, 3, 4, 1, 1);
  TBusGenericObject bus(window.get(), 1, 3, 1, 2, 1, 10, 1, 1, 0);
  TSwitchedShuntGenericObject shunt(window.get(), 1, 3, 1, 2, 3, 4, 1, 1);
  TLoadGenericObject load(window.get(), 1, 3, 1, 2, 3, 4, 1, 1);
  TGenGenericObject gen(window.get(), 1, 3, 1, 2, 3, 4, 1, 1);
  TCBGenericObject breaker(window.get(), 1, 1, 2, 3, 1, "1", 4, 5);
  const std::pair<TScreenObject*, std::int16_t> cases[] = {{&basic, 10100}, {&bus, 10110},  {&shunt, 10120},
                                                          {&load, 10130},  {&gen, 10142}, {&breaker, 10170}};
  for (const auto& [object, expected] : cases) {
    std::int16_t code = 0;
    TScreenObject* read = WriteAndRead(*window, *object, KyOnelineCurrentFormatIndex, code);
    EXPECT_EQ(code, expected) << object->Class().ClassName();
    ASSERT_NE(read, nullptr) << object->Class().ClassName();
    // The class descriptors are compared by address, so an object read as a base class or a
    // sibling fails here even if its values agree.
    EXPECT_EQ(&read->Class(), &object->Class());
  }
}

// ---- Bus ----

TEST(BusSymbol, OldLeftBarReadsAsRightBarAtItsLeftEnd) {
  auto window = NewCaseWindow();
  // A record of 2004-12-01 holds the inherited record only.
  TBasicPwrflowObject left(window.get(), 1, 7, 50, 0, 2, 10, 20, 3);
  bool failed = false;
  auto read = oneline_test::ReadObject(*window, 10110, RecordDated(left, 39061), &failed);
  ASSERT_FALSE(failed);
  auto& bus = static_cast<TBusGenericObject&>(*read);
  EXPECT_EQ(bus.Orientation, 1);
  // A left bar of width 10 anchored at 50 covers 40 to 50. Drawn to the right over the same
  // stretch it has to start at 50 - 10 = 40.
  EXPECT_DOUBLE_EQ(bus.X, 40);
  EXPECT_NEAR(bus.GetScaledHeight(), 2.0, 1e-6) << "0.1 x the pen thickness across";
  EXPECT_EQ(bus.Thickness, 1);
  // From 2004-12-02 on the record is taken as it stands.
  read = oneline_test::ReadObject(*window, 10110, RecordDated(left, 39062), &failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(static_cast<TBusGenericObject&>(*read).Orientation, 3);
  EXPECT_DOUBLE_EQ(read->X, 50);
}

TEST(BusSymbol, OldCentredBusBecomesABarWithItsShapeInverted) {
  auto window = NewCaseWindow();
  for (std::uint8_t stored : {0, 1}) {
    // Orientation 5 is the centred form: the position 10 is the middle of a width of 4. The bar
    // that replaces it runs right from its left end, at 10 - 4 / 2 = 8.
    TBasicPwrflowObject centred(window.get(), 1, 7, 10, 0, 1, 4, 1, 5);
    centred.Style = stored;
    bool failed = false;
    auto read = oneline_test::ReadObject(*window, 10110, RecordDated(centred, 39061), &failed);
    ASSERT_FALSE(failed);
    auto& bus = static_cast<TBusGenericObject&>(*read);
    EXPECT_EQ(bus.Orientation, 1);
    EXPECT_DOUBLE_EQ(bus.X, 8);
    // The old records hold the shape the other way round, so both stored values are tried: 0 must
    // come out as 1 and 1 as 0.
    EXPECT_EQ(bus.Style, stored == 0 ? 1 : 0);
  }
}

// The anchor of a bar is one of its ends, so a turn about the centre has to move the anchor.
// Setting Orientation directly would leave X and Y where they were and swing the bar around its
// end; SetOrientation is the call that keeps the centre.
TEST(BusSymbol, TurningKeepsTheCentre) {
  auto window = NewCaseWindow();
  TBusGenericObject bus(window.get(), 1, 7, 0, 0, 1, 10, 1, 1, 0);
  const double cx = bus.GetCenterX();
  const double cy = bus.GetCenterY();
  bus.SetOrientation(2);
  // Lying to the right from (0, 0) with a length of 10, the bar has its centre at (5, 0). Upright,
  // its lower end is half the length below that, at (5, -5).
  EXPECT_DOUBLE_EQ(bus.X, 5);
  EXPECT_DOUBLE_EQ(bus.Y, -5);
  EXPECT_DOUBLE_EQ(bus.GetCenterX(), cx);
  EXPECT_DOUBLE_EQ(bus.GetCenterY(), cy);
  bus.SetOrientation(1);
  EXPECT_DOUBLE_EQ(bus.X, 0);
  EXPECT_DOUBLE_EQ(bus.Y, 0);
  // These steps mix half turns (1 to 3, 4 to 2) with quarter turns (3 to 4, 2 to 3). Each result
  // is compared with the centre from the start, not with the one before, so small drifts would add
  // up and show.
  for (std::int16_t to : {3, 4, 2, 3, 1}) {
    bus.SetOrientation(to);
    EXPECT_NEAR(bus.GetCenterX(), cx, 1e-9) << to;
    EXPECT_NEAR(bus.GetCenterY(), cy, 1e-9) << to;
  }
}

TEST(BusSymbol, OnePixelThickIsALineTwoARectangle) {
  auto window = NewCaseWindow();
  // At one world unit per pixel the heights are also thicknesses in pixels. A height of 1 gives a
  // polyline whereas 2 gives an outline figure, and there the shape decides: 0 a rectangle, 1 an
  // ellipse.
  const struct {
    double Height;
    std::uint8_t Shape;
    TKyCanvasCall::Kind Kind;
  } cases[] = {{1, 0, TKyCanvasCall::Polyline}, {2, 0, TKyCanvasCall::Rectangle}, {2, 1, TKyCanvasCall::Ellipse}};
  for (const auto& c : cases) {
    TBusGenericObject bus(window.get(), 1, 7, 10, 50, c.Height, 30, 1, 1, c.Shape);
    TKyRecordingCanvas canvas;
    bus.Draw(canvas, false);
    // Exactly one call is expected, so a bar drawn twice or with an extra outline fails as well.
    ASSERT_EQ(canvas.Calls.size(), 1U) << c.Height;
    EXPECT_EQ(canvas.Calls[0].What, c.Kind) << c.Height;
  }
}

// The highlight area: in the canvas's pen and brush, a circle around the bar's centre of one
// and a half times its larger side, in every orientation (the centre from the anchor and the
// sizes, worked out here apart).
TEST(BusSymbol, TheHighlightAreaIsACircleAroundTheBarsCentre) {
  auto window = NewCaseWindow();
  const double xu = window->XUnitsPerPixel(), yu = window->YUnitsPerPixel();
  ASSERT_GT(xu, 0);
  ASSERT_GT(yu, 0);
  for (std::int16_t orientation : {1, 2, 3, 4}) {
    SCOPED_TRACE(orientation);
    TBusGenericObject bus(window.get(), 1, 7, 40, 60, 2, 10, 1, orientation, 0);
    const double w = bus.GetScaledWidth(), h = bus.GetScaledHeight();
    // The anchor is an end of the bar, so the centre is off by half a size along one axis only.
    // For orientation 1 that is 40 + 10 / 2 = 45 across, with 60 unchanged.
    const double cx = orientation == 1 ? bus.X + w / 2 : orientation == 3 ? bus.X - w / 2 : bus.X;
    const double cy = orientation == 2 ? bus.Y + h / 2 : orientation == 4 ? bus.Y - h / 2 : bus.Y;
    // The larger side is 10, which makes the radius 15 world units.
    const double r = 1.5 * std::max(w, h);
    TKyRecordingCanvas canvas;
    // The colour, the width and the clear brush are set beforehand to be recognised in the
    // recorded call, which carries the pen and brush in force when it was made. A method that
    // chose its own would fail below.
    const TKyPen pen{0x0000FF, 3, KyPenSolid, false};
    canvas.SetPen(pen);
    TKyBrush brush = canvas.Brush();
    brush.Clear = true;
    canvas.SetBrush(brush);
    bus.DrawHighlightArea(canvas);
    ASSERT_EQ(canvas.Calls.size(), 1U);
    const TKyCanvasCall& call = canvas.Calls[0];
    EXPECT_EQ(call.What, TKyCanvasCall::Ellipse);
    EXPECT_EQ(call.Pen.Color, pen.Color);
    EXPECT_EQ(call.Pen.Width, pen.Width);
    EXPECT_TRUE(call.Brush.Clear);
    ASSERT_EQ(call.Points.size(), 2U);
    // The two points of an ellipse call are opposite corners of its box, so half their sum is the
    // centre and half their difference the radius. One pixel is allowed for rounding to whole
    // pixels.
    EXPECT_NEAR((call.Points[0].X + call.Points[1].X) / 2.0, window->XToPixel(cx), 1);
    EXPECT_NEAR((call.Points[0].Y + call.Points[1].Y) / 2.0, window->YToPixel(cy), 1);
    EXPECT_NEAR((call.Points[1].X - call.Points[0].X) / 2.0, r / xu, 1);
    EXPECT_NEAR((call.Points[1].Y - call.Points[0].Y) / 2.0, r / yu, 1);
  }
}

TEST(BusSymbol, OldFormatsGetTheOldEncodingAndTheSymbolStays) {
  auto window = NewCaseWindow();
  TBusGenericObject bus(window.get(), 1, 7, 50, 0, 0.5, 10, 1, 3, 0);
  std::int16_t code = 0;
  auto* read = static_cast<TBusGenericObject*>(WriteAndRead(*window, bus, 43, code));
  // Writing at index 43 needs another encoding of the bar than the one in memory. The source
  // symbol is therefore checked first: its orientation, anchor and thickness have to be what they
  // were before the write.
  EXPECT_EQ(bus.Orientation, 3);
  EXPECT_DOUBLE_EQ(bus.X, 50);
  EXPECT_EQ(bus.Thickness, 1);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Orientation, 1);
  EXPECT_DOUBLE_EQ(read->X, 40);
  EXPECT_NEAR(read->GetScaledHeight(), 0.5, 1e-6) << "written as pen thickness 5, read back as its tenth";
  // A thick or coloured bar is written as a centred rectangle.
  TBusGenericObject thick(window.get(), 1, 7, 50, 0, 12, 10, 1, 4, 0);
  read = static_cast<TBusGenericObject*>(WriteAndRead(*window, thick, 43, code));
  ASSERT_NE(read, nullptr);
  // Centred and taller than wide, it reads back as an upward bar over the same rectangle.
  EXPECT_EQ(read->Orientation, 2);
  // The downward bar hangs from Y = 0 with a height of 12 and so covers -12 to 0. As an upward bar
  // over the same rectangle it is anchored at the lower end, -12.
  EXPECT_DOUBLE_EQ(read->Y, -12);
  // Reading a centred old record inverts the shape, as an earlier test shows. Getting 0 back
  // therefore means that the writer inverted it as well; if one side stopped doing so, rectangles
  // would return as ellipses.
  EXPECT_EQ(read->Style, 0);
}

// ---- Devices ----

TEST(DeviceSymbol, OrientationFieldPutsTogglesAndNames) {
  auto window = NewCaseWindow();
  TLoadGenericObject load(window.get(), 1, 7, 0, 0, 10, 30, 1, 1);
  // The numbers are 1 right, 2 up, 3 left and 4 down. Case does not matter, and a first letter or
  // a leading digit is enough, so "4x" gives 4. A text that names no direction, such as "x" or the
  // empty one, gives 1.
  const std::pair<const char*, int> puts[] = {{"d", 4}, {"Down", 4}, {"4x", 4}, {"", 1}, {"Right", 1},
                                              {"up", 2}, {"L", 3},    {"3", 3},  {"x", 1}};
  for (const auto& [text, orientation] : puts) {
    EXPECT_TRUE(load.PutData(KyFieldTypeSOOrientation, text));
    EXPECT_EQ(load.Orientation, orientation) << text;
  }
  load.PutData(KyFieldTypeSOOrientation, "4");
  EXPECT_EQ(load.SGGetField(KyFieldTypeSOOrientation, 0, 0, 0), "Down");
  bool ask = false;
  std::u16string yes, no;
  // With neither force set, the toggle goes from 4 on to 1, and the yes text receives the name of
  // the orientation it arrived at, not of the one it left.
  EXPECT_TRUE(load.Toggle(KyFieldTypeSOOrientation, 0, false, false, ask, yes, no, ""));
  EXPECT_TRUE(ask);
  EXPECT_EQ(yes, u"Right");
  EXPECT_EQ(load.Orientation, 1);
  // A value outside 1 to 4 must not get stuck: from 0 the toggle also lands on 1.
  load.Orientation = 0;
  EXPECT_TRUE(load.Toggle(KyFieldTypeSOOrientation, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(yes, u"Right");
  EXPECT_TRUE(load.Toggle(KyFieldTypeSOOrientation, 0, true, true, ask, yes, no, "Up"));
  EXPECT_EQ(load.Orientation, 1) << "both forces change nothing";
  EXPECT_TRUE(load.Toggle(KyFieldTypeSOOrientation, 0, true, false, ask, yes, no, "Up"));
  EXPECT_EQ(load.Orientation, 2) << "force on puts the text";
}

// A device's status square and click box follow the diagram's vertical stretch both ways.
TEST(DeviceSymbol, AStretchTakenOffGivesTheStatusAndClickCentresBack) {
  auto window = NewCaseWindow();
  TLoadGenericObject load(window.get(), 1, 7, 0, 0, 10, 30, 1, 1);
  load.StatusCenterY = 20;
  load.ClickCenterY = -8;
  // The factor multiplies both centres: 20 x 0.75 = 15 and -8 x 0.75 = -6. Taking it off has to
  // divide by the same factor; multiplying once more would give 11.25 instead of 20.
  load.ScaleY(0.75);
  EXPECT_DOUBLE_EQ(load.StatusCenterY, 15);
  EXPECT_DOUBLE_EQ(load.ClickCenterY, -6);
  load.UnscaleY(0.75);
  EXPECT_DOUBLE_EQ(load.StatusCenterY, 20);
  EXPECT_DOUBLE_EQ(load.ClickCenterY, -8);
}

TEST(DeviceSymbol, StatusSquareAndClickBoxEdges) {
  auto window = NewCaseWindow();
  TLoadGenericObject load(window.get(), 1, 7, 0, 0, 10, 30, 1, 1);
  // The half size is 1.5 for a 10 by 30 device lying or standing. It therefore cannot follow the
  // width alone or the height alone, since SetOrientation exchanges the two.
  EXPECT_NEAR(load.GetStatusBoxHalfSize(), 1.5, 1e-12);
  load.SetOrientation(2);  // 10 wide, 30 high
  EXPECT_NEAR(load.GetStatusBoxHalfSize(), 1.5, 1e-12);
  load.StatusCenterX = 10;
  load.StatusCenterY = 20;
  // Around (10, 20) the square reaches from 8.5 to 11.5 and from 18.5 to 21.5, with its edges
  // included. The last two points miss by 0.1 on one axis each, so both axes have to be tested.
  for (const auto& [x, y, in] : {std::tuple{11.5, 21.5, true}, std::tuple{8.5, 18.5, true},
                                 std::tuple{11.6, 20.0, false}, std::tuple{10.0, 18.4, false}})
    EXPECT_EQ(load.StatusBoxContainsPoint(x, y), in) << x << "," << y;
  // The point is the very centre of the status square, yet CanPoke refuses it: lying inside the
  // square is not enough for a poke.
  EXPECT_FALSE(load.CanPoke(10, 20));
  load.ClickCenterX = 0;
  load.ClickCenterY = 0;
  load.ClickHalfSize = 2;
  const struct {
    double X, Y;
    bool In;
  } edges[] = {{2, 0, true}, {0, 2, true}, {-2, 0, false}, {0, -2, false}, {2, 2, true}, {-1.9, -1.9, true}};
  // Unlike the status square, the click box is open on its left and lower edges: with a half size
  // of 2 around 0, a coordinate of 2 is in and -2 is out, while -1.9 is in again.
  for (const auto& e : edges) EXPECT_EQ(load.ClickBoxContainsPoint(e.X, e.Y), e.In) << e.X << "," << e.Y;
}

TEST(DeviceSymbol, StatusSquareColoursFollowTheNormalStatus) {
  auto window = NewCaseWindow();
  window->Options.SetBool(6641, false);
  // The two status questions are answered here directly, so the test can pair an open device with
  // either normal status without linking a record.
  class TOpenLoad : public TLoadGenericObject {
   public:
    using TLoadGenericObject::TLoadGenericObject;
    bool IsDeviceClosed() const override { return false; }
    bool IsNormallyInService() const override { return Normal; }
    bool Normal = true;
  };
  TOpenLoad load(window.get(), 1, 7, 10, 50, 10, 30, 1, 1);
  for (bool normal : {true, false}) {
    load.Normal = normal;
    TKyRecordingCanvas canvas;
    load.Draw(canvas, false);
    ASSERT_EQ(CountCalls(canvas, TKyCanvasCall::Rectangle), 1U);
    // The square is taken as the last call recorded, which holds because it is drawn after the
    // rest of the symbol and so lies on top of it.
    const auto& square = canvas.Calls.back();
    // Entry 0 of the colours serves a load that is open though normally in service, entry 1 one
    // that is open as it normally is. The first gets the fill colour, the second the window's
    // background and so looks hollow.
    EXPECT_EQ(square.Pen.Color, window->BreakerOutlineColors[normal ? 0 : 1]);
    EXPECT_EQ(square.Brush.Color, normal ? window->BreakerFillColors[0] : window->BackgroundColor);
    // After a draw the centre of the square stands 0.35 of the width from the anchor: 10 + 10.5 =
    // 20.5.
    EXPECT_DOUBLE_EQ(load.StatusCenterX, 10 + 0.35 * 30);
  }
  // A closed load shows no square unless the window asks for closed breakers.
  TLoadGenericObject closed(window.get(), 1, 7, 10, 50, 10, 30, 1, 1);
  TKyRecordingCanvas canvas;
  closed.Draw(canvas, false);
  EXPECT_EQ(CountCalls(canvas, TKyCanvasCall::Rectangle), 0U);
  window->Options.SetBool(6641, true);
  closed.Draw(canvas, false);
  EXPECT_EQ(CountCalls(canvas, TKyCanvasCall::Rectangle), 1U);
}

TEST(GeneratorSymbol, RadiusCentreAndSlackText) {
  auto window = NewCaseWindow();
  TGenGenericObject gen(window.get(), 1, 7, 0, 50, 10, 30, 1, 1);
  gen.ComputeGeneratorRadius();
  // The radius is half the 10 across the stem. The circle ends where the symbol ends, so its
  // centre is 30 - 5 = 25 along the stem from the anchor.
  EXPECT_EQ(gen.Radius, 5);
  double cx = 0, cy = 0;
  gen.GetCircleCenter(cx, cy);
  EXPECT_DOUBLE_EQ(cx, 25);
  EXPECT_DOUBLE_EQ(cy, 50);
  gen.SetOrientation(3);
  gen.ComputeGeneratorRadius();
  gen.GetCircleCenter(cx, cy);
  // A device turns about its anchor, not about its centre as a bus bar does: the anchor stays at 0
  // and the circle moves from 25 to -25.
  EXPECT_DOUBLE_EQ(cx, -25);

  TFakeRecord slack;
  slack.Values[KyFieldBusSlack] = 1;
  // The height is a third of the width, so 60 gives a radius of 10 and 54 one of 9. Both
  // generators are linked to the same slack record, which leaves the size as the one reason why
  // the smaller has no text.
  for (const auto& [width, texts] : {std::pair{60.0, 1U}, std::pair{54.0, 0U}}) {
    TGenGenericObject g(window.get(), 1, 7, 0, 50, width / 3, width, 1, 1);
    window->Link(g, slack);
    TKyRecordingCanvas canvas;
    g.Draw(canvas, false);
    EXPECT_EQ(CountCalls(canvas, TKyCanvasCall::TextRun), texts) << "radius " << g.Radius;
    if (texts) {
      for (const auto& call : canvas.Calls) {
        if (call.What == TKyCanvasCall::TextRun) {
          EXPECT_EQ(call.Text, "slack");
        }
      }
    }
  }
}

TEST(GeneratorSymbol, WaveTurnsWithTheRotorOnlyAboveLowVoltage) {
  auto window = NewCaseWindow();
  TFakeRecord record;
  record.Values[KyFieldTSGenDelta] = 0.5;
  std::vector<TIntPoint> waves[2];
  // Both rounds use the same rotor angle and the same geometry and differ in the bus voltage
  // alone, 0.005 and then 1.0. Any difference between the two waves must then come from the
  // voltage.
  for (int i = 0; i < 2; ++i) {
    record.Values[KyFieldBusPUVolt] = i == 0 ? 0.005 : 1.0;
    TGenGenericObject g(window.get(), 1, 7, 0, 50, 20, 60, 1, 1);
    window->Link(g, record);
    TKyRecordingCanvas canvas;
    // Several polylines may be recorded; the wave is picked out by its 17 points. A change in how
    // finely it is drawn has to be made in the searches below too.
    g.Draw(canvas, false);
    for (const auto& call : canvas.Calls)
      if (call.What == TKyCanvasCall::Polyline && call.Points.size() == 17) waves[i] = call.Points;
    ASSERT_EQ(waves[i].size(), 17U);
  }
  // Unturned the wave's first point lies left of and below the centre (50 - 30 = 20 ... ).
  TGenGenericObject plain(window.get(), 1, 7, 0, 50, 20, 60, 1, 1);
  TKyRecordingCanvas canvas;
  plain.Draw(canvas, false);
  std::vector<TIntPoint> unlinked;
  for (const auto& call : canvas.Calls)
    if (call.What == TKyCanvasCall::Polyline && call.Points.size() == 17) unlinked = call.Points;
  // At 0.005 the angle is ignored, and the wave matches point for point the one of a generator
  // without a record. At 1.0 the same angle must have turned it.
  EXPECT_EQ(waves[0], unlinked);
  EXPECT_NE(waves[1], unlinked);
}

TEST(ShuntSymbol, ReactorOnlyForAnIdleShuntThatCanOnlyAbsorb) {
  auto window = NewCaseWindow();
  // Three arcs stand for the reactor drawing, one for the other. The output decides first: -5
  // gives a reactor and 5 does not, whatever the limits are. At an output of 0 the limits decide,
  // and a reactor then needs a maximum of 0 together with a minimum below 0; with both at 0 it is
  // not one.
  const struct {
    double Q, Max, Min;
    bool Linked;
    std::size_t Arcs;
  } cases[] = {{0, 0, -50, true, 3}, {0, 0, 0, true, 1}, {0, 10, -50, true, 1},
               {-5, 0, 0, true, 3},  {5, 0, -50, true, 1}, {0, 0, -50, false, 1}};
  for (const auto& c : cases) {
    TFakeRecord record;
    record.Values = {{KyFieldSSAMVR, c.Q}, {KyFieldSSMaxMVR, c.Max}, {KyFieldSSMinMVR, c.Min}};
    TSwitchedShuntGenericObject shunt(window.get(), 1, 7, 10, 50, 10, 30, 1, 1);
    // The last case has the limits of the first but no record. Its values never reach the symbol,
    // and the drawing falls back to one arc.
    if (c.Linked) window->Link(shunt, record);
    TKyRecordingCanvas canvas;
    shunt.Draw(canvas, false);
    EXPECT_EQ(CountCalls(canvas, TKyCanvasCall::Arc), c.Arcs) << c.Q << " " << c.Max << " " << c.Min;
  }
}

TEST(DeviceSymbol, PTDFFlowsShowOnGeneratorsOnly) {
  auto window = NewCaseWindow();
  window->SetMode(KyOnelineRunMode);
  window->Options.SetInt16(1090, KyFlowQuantityPTDF);
  window->Display.SizeByFlow = 0;
  window->Display.MinimumSizePixels = 3;
  window->Options.SetBool(6641, false);
  window->Options.SetBool(6642, false);
  window->Options.SetBool(6643, false);
  TFakeRecord record;
  // The load and the shunt get flows of their own, 10 and 5, so their missing arrows cannot be put
  // down to a flow of zero.
  record.Values = {{KyFieldGenPTDF, 0.5}, {KyFieldLoadMW, 10}, {KyFieldSSAMVR, 5}, {KyFieldGenMW, 10}};
  TLoadGenericObject load(window.get(), KyOnelineRunMode, 7, 0, 50, 10, 30, 1, 1);
  TGenGenericObject gen(window.get(), KyOnelineRunMode, 7, 0, 50, 10, 30, 1, 1);
  TSwitchedShuntGenericObject shunt(window.get(), KyOnelineRunMode, 7, 0, 50, 10, 30, 1, 1);
  std::size_t polygons[3] = {};
  TPokeObject* symbols[3] = {&load, &gen, &shunt};
  for (int i = 0; i < 3; ++i) {
    auto& symbol = static_cast<TBasicPwrflowObject&>(*symbols[i]);
    window->Link(symbol, record);
    TKyRecordingCanvas canvas;
    symbol.Draw(canvas, false);
    // Flow arrows are recorded as polygons, so their number tells whether a symbol showed flow.
    polygons[i] = CountCalls(canvas, TKyCanvasCall::Polygon);
  }
  EXPECT_EQ(polygons[0], 0U);
  EXPECT_GT(polygons[1], 0U);
  EXPECT_EQ(polygons[2], 0U);
  // With MW shown the load draws its arrows too.
  window->Options.SetInt16(1090, 0);
  TKyRecordingCanvas canvas;
  load.Draw(canvas, false);
  EXPECT_GT(CountCalls(canvas, TKyCanvasCall::Polygon), 0U);
}

// While the user's settings ask for it, a symbol without a record is outlined first in the
// highlight colour with the pen widened (boxes at least the minimum size across, a branch
// body along its vertices), and the pen it draws with after that is its own; never once
// linked, in Run mode or with the highlight off, nor while the handles of a symbol other
// than a branch show.
TEST(UnlinkedMark, SymbolsWithoutARecordAreOutlinedFirstInEditMode) {
  constexpr std::int32_t kMark = 0x00FF00FF;
  bool on = true;
  // The source returns the switch, the colour, the least size of 25 pixels and the 10 pixels added
  // to the pen. It reads the flag by reference, so the loop below turns the highlight on and off
  // without setting the source again.
  SetUnlinkedHighlightSource([&on] { return TKyUnlinkedHighlight{on, kMark, 25, 10}; });
  auto window = NewCaseWindow();
  TFakeRecord record;
  TBusGenericObject bus(window.get(), KyObjectModeIdle, 1, 50, 50, 2, 20, 1, 1, 0);
  TLoadGenericObject load(window.get(), KyObjectModeIdle, 7, 0, 50, 10, 30, 1, 1);
  TGenGenericObject gen(window.get(), KyObjectModeIdle, 7, 0, 50, 10, 30, 1, 1);
  TSwitchedShuntGenericObject shunt(window.get(), KyObjectModeIdle, 7, 0, 50, 10, 30, 1, 1);
  T3WXformerGenericObject threeWinding(window.get(), 20, 20, 48, 32, 1);
  auto body = std::make_unique<TLine>(window.get(), KyObjectModeIdle, 0, 1, 0);
  body->AddPoint(10, 80);
  body->AddPoint(90, 80);
  TACLineGenericObject line(window.get(), 0, 0, 1, 2, "1", std::move(body));
  TBasicPwrflowObject* symbols[] = {&bus, &load, &gen, &shunt, &threeWinding, &line};

  // The first call in the mark's colour and width (and no later one).
  const auto mark = [&](TBasicPwrflowObject& symbol) -> std::optional<TKyCanvasCall> {
    TKyRecordingCanvas canvas;
    symbol.Draw(canvas, false);
    // Only a mark that comes first counts, since it has to lie under the symbol. One drawn later
    // gives no value here and fails the caller's assertion.
    if (canvas.Calls.empty() || canvas.Calls[0].Pen.Color != kMark) return std::nullopt;
    // The symbol's own pen of 1 plus the extra 10.
    EXPECT_EQ(canvas.Calls[0].Pen.Width, 11);
    // The widened pen must not leak into the symbol's drawing, so no later call may still have the
    // mark's colour.
    for (std::size_t i = 1; i < canvas.Calls.size(); ++i) EXPECT_NE(canvas.Calls[i].Pen.Color, kMark) << i;
    return canvas.Calls[0];
  };
  // The mode a new window starts in is remembered, because the loop switches to Run mode for one
  // check and the next symbol has to begin in edit mode again.
  const int editMode = window->Mode;
  for (TBasicPwrflowObject* symbol : symbols) {
    SCOPED_TRACE(symbol->Class().ClassName());
    const std::optional<TKyCanvasCall> call = mark(*symbol);
    ASSERT_TRUE(call);
    if (symbol == &line) {
      EXPECT_EQ(call->What, TKyCanvasCall::Polyline);
      // The view is 100 high and pixel rows count downwards, so the body's Y of 80 becomes row 100
      // - 80 = 20.
      EXPECT_EQ(call->Points, (std::vector<TIntPoint>{{10, 20}, {90, 20}}));
    } else {
      EXPECT_EQ(call->What, TKyCanvasCall::Rectangle);
      // The bus bar is just 2 high, so its box has to be enlarged to pass: the least size holds
      // for the shorter side too.
      EXPECT_GE(std::min(call->Points[1].X - call->Points[0].X, call->Points[1].Y - call->Points[0].Y), 25);
    }
    symbol->HandlesDrawn = true;
    EXPECT_EQ(mark(*symbol).has_value(), symbol == &line) << "showing its handles (a body's mark stays)";
    symbol->HandlesDrawn = false;
    on = false;
    EXPECT_FALSE(mark(*symbol)) << "highlight off";
    on = true;
    window->SetMode(KyOnelineRunMode);
    EXPECT_FALSE(mark(*symbol)) << "Run mode";
    window->SetMode(editMode);
    // Linking comes last, as nothing in the loop unlinks the symbol again and the checks above
    // need it without a record.
    window->Link(*symbol, record);
    EXPECT_FALSE(mark(*symbol)) << "linked";
  }
  // The source belongs to no window and its function refers to a local variable, so it is cleared
  // before that variable ends. Left in place, it would also add a mark to the drawings of later
  // tests.
  SetUnlinkedHighlightSource(nullptr);
}

// Sizes in the user's settings beyond any screen are cut, negative ones taken as none.
TEST(UnlinkedMark, SettingsBeyondAnyScreenAreCut) {
  constexpr std::int32_t kMark = 0x00FF00FF;
  auto window = NewCaseWindow();
  TBusGenericObject bus(window.get(), KyObjectModeIdle, 1, 50, 50, 2, 20, 1, 1, 0);
  struct TCase {
    std::int32_t Size, Extra, PenWidth;
  };
  // The largest integer would overflow as soon as the pen's own width were added, so the extra has
  // to be cut first: 1 plus the limit. An extra of -5 counts as none and leaves the pen at 1.
  for (const TCase& c : {TCase{INT32_MAX, INT32_MAX, 1 + KyUnlinkedHighlightMaxPixels}, TCase{-5, -5, 1}}) {
    SetUnlinkedHighlightSource([&c] { return TKyUnlinkedHighlight{true, kMark, c.Size, c.Extra}; });
    TKyRecordingCanvas canvas;
    bus.Draw(canvas, false);
    ASSERT_FALSE(canvas.Calls.empty());
    const TKyCanvasCall& mark = canvas.Calls[0];
    ASSERT_EQ(mark.Pen.Color, kMark);
    EXPECT_EQ(mark.Pen.Width, c.PenWidth) << c.Size;
    // The bar itself is 20 long, so even with a negative size the box may be that wide. The added
    // 1 allows for rounding to pixels.
    EXPECT_LE(mark.Points[1].X - mark.Points[0].X, std::max(KyUnlinkedHighlightMaxPixels, 20) + 1) << c.Size;
  }
  SetUnlinkedHighlightSource(nullptr);
}

// Conditional formatting forces flow symbols in its own colour where the window shows
// none, hides them where it does, and crosses a device out; each device kind alike.
TEST(DeviceSymbol, ConditionalFormattingForcesHidesAndCrossesOut) {
  // The two colours differ so that forced arrows, known by their fill, and the strokes of the
  // cross, known by their pen, can be counted apart in one recording.
  constexpr std::int32_t kForced = 0x0000AA, kCross = 0x00CC00;
  struct TCase {
    const char* Name;
    bool WindowShows;
    bool Force, Hide, XOut;
    bool Arrows;
  };
  const TCase cases[] = {
      {"the window's own flows", true, false, false, false, true},
      {"none where the window shows none", false, false, false, false, false},
      {"forced where the window shows none", false, true, false, false, true},
      {"hidden where the window shows them", true, false, true, false, false},
      {"hidden wins over forced", false, true, true, false, false},
      {"crossed out", false, false, false, true, false},
  };
  auto window = NewCaseWindow();
  window->SetMode(KyOnelineRunMode);
  TFakeRecord record;
  record.Values = {{KyFieldLoadMW, 10}, {KyFieldSSAMVR, 5}, {KyFieldGenMW, 10}};
  TLoadGenericObject load(window.get(), KyOnelineRunMode, 7, 0, 50, 10, 30, 1, 1);
  TGenGenericObject gen(window.get(), KyOnelineRunMode, 7, 0, 50, 10, 30, 1, 1);
  TSwitchedShuntGenericObject shunt(window.get(), KyOnelineRunMode, 7, 0, 50, 10, 30, 1, 1);
  window->Options.SetInt16(1090, KyFlowQuantityMvar);  // the shunt shows Mvar only
  for (const TCase& c : cases) {
    TConditionalDynamicFormatting set("set", "");
    set.SetShowFlows(c.Force, kForced, 0);
    set.SetHideFlows(c.Hide);
    set.SetXout(c.XOut, kCross, 1.0F);
    window->Display.ShowAnimatedFlows = c.WindowShows ? 1 : 0;
    for (TBasicPwrflowObject* symbol : std::initializer_list<TBasicPwrflowObject*>{&load, &gen, &shunt}) {
      SCOPED_TRACE(std::string(c.Name) + " on " + symbol->Class().ClassName());
      window->Link(*symbol, record);
      // The formatting takes effect between the Begin and End calls, so the draw has to lie
      // between them. The set lives for one case while the symbols live for all of them; it is
      // therefore taken off again before it goes, or the next case would find it still attached.
      symbol->AddAttachedDisplay(&set);
      symbol->BeginDynamicFormat();
      TKyRecordingCanvas canvas;
      symbol->Draw(canvas, false);
      symbol->EndDynamicFormat();
      symbol->RemoveAttachedDisplay(&set);
      std::size_t arrows = 0, forcedFill = 0, crossLines = 0;
      for (const auto& call : canvas.Calls) {
        if (call.What == TKyCanvasCall::Polygon) {
          ++arrows;
          forcedFill += call.Brush.Color == kForced ? 1 : 0;
        }
        if (call.What == TKyCanvasCall::Polyline && call.Pen.Color == kCross) ++crossLines;
      }
      EXPECT_EQ(arrows > 0, c.Arrows);
      // Where the arrows are forced, every one must have the forced colour; elsewhere none may.
      // When hiding wins over forcing, both sides are 0.
      EXPECT_EQ(forcedFill, c.Force && c.Arrows ? arrows : 0U);
      EXPECT_EQ(crossLines, c.XOut ? 2U : 0U);
    }
  }
}

TEST(DeviceSymbol, NearestSearchesByKeyAndStem) {
  auto window = NewCaseWindow();
  // The objects are laid out to catch a search that matches too loosely. The generator "2" and the
  // load "1" at Y = 9 lie nearer to the points asked for than either generator "1", but one has
  // the wrong ID and the other is of the wrong kind.
  auto* first = window->AddObject(std::make_unique<TGenGenericObject>(window.get(), 1, 7, "1", 0, 0, 10, 30, 1, 1));
  auto* second = window->AddObject(std::make_unique<TGenGenericObject>(window.get(), 1, 7, "1", 0, 20, 10, 30, 1, 1));
  window->AddObject(std::make_unique<TGenGenericObject>(window.get(), 1, 7, "2", 0, 9, 10, 30, 1, 1));
  window->AddObject(std::make_unique<TLoadGenericObject>(window.get(), 1, 7, "1", 0, 9, 10, 30, 1, 1));
  double d = 0;
  // The stems at Y = 0 and Y = 20 are both 10 away from Y = 10. The ID is given with blanks around
  // it, which must not prevent the match.
  EXPECT_EQ(window->FindGenSymbolNear(7, " 1 ", nullptr, 15, 10, d), first) << "a tie: the first in the list";
  EXPECT_DOUBLE_EQ(d, 10);
  // From Y = 12 the distances are 12 and 8, so the later object wins: list order matters for ties
  // alone.
  EXPECT_EQ(window->FindGenSymbolNear(7, "1", nullptr, 15, 12, d), second);
  EXPECT_EQ(window->FindGenSymbolNear(8, "1", nullptr, 15, 12, d), nullptr);
  // Without a match the distance is still set, to 2.0E10, so it does not keep the value of the
  // search before.
  EXPECT_DOUBLE_EQ(d, 2.0E10);
  EXPECT_EQ(window->FindShuntSymbolNear(7, "1", nullptr, 15, 12, d), nullptr);
  EXPECT_NE(window->FindLoadSymbolNear(7, "1", nullptr, 15, 12, d), nullptr);

  auto* bus = window->AddObject(std::make_unique<TBusGenericObject>(window.get(), 1, 7, 0, -5, 2, 40, 1, 1, 0));
  EXPECT_EQ(window->FindBusSymbolNear(7, nullptr, 10, -5.5, d), bus);
  // The bar is 2 high around Y = -5 and covers -6 to -4. A point at -5.5 is inside it and counts
  // as distance 0, not as half a unit from its axis.
  EXPECT_DOUBLE_EQ(d, 0);
  // The load was not added to the window. Its anchor at (5, -5) lies on the bar, which is how the
  // bus is found.
  TLoadGenericObject hanging(window.get(), 1, 7, 5, -5, 10, 30, 1, 4);
  EXPECT_EQ(hanging.AnchorToBus(nullptr), bus);
  EXPECT_EQ(hanging.AnchorObject, bus);
  ASSERT_EQ(bus->AnchoredList.size(), 1U);
  hanging.SetAnchorFromList();
  EXPECT_EQ(bus->AnchoredList.size(), 1U) << "anchoring again does not list the device twice";
  // The link has two sides, the device's AnchorObject and the bus's AnchoredList. After detaching,
  // the bus no longer lists the device, which is a local of this test.
  hanging.DetachAnchors();
  EXPECT_TRUE(bus->AnchoredList.empty());
}

// ---- Branches and breakers ----

// A branch symbol with a polyline body.
class TTestBranch : public TBranchObject {
 public:
  // The list must hold at least one point, as the first one becomes the anchor. Reading it before
  // the move is sound because the base class is initialised before the member. The base takes the
  // buses as to, from, the reverse of the order used here.
  TTestBranch(TNWin* window, std::vector<TKyWorldPoint> points, std::int32_t from, std::int32_t to)
      : TBranchObject(window, 1, points[0].X, points[0].Y, 1, 1, 1, 1, "1", to, from), Points(std::move(points)) {}
  int VertexCount() const override { return static_cast<int>(Points.size()); }
  // There is no range check: callers have to keep the index from 0 to VertexCount() - 1.
  bool GetVertex(int i, double& x, double& y) const override {
    x = Points[static_cast<std::size_t>(i)].X;
    y = Points[static_cast<std::size_t>(i)].Y;
    return true;
  }
  std::vector<TKyWorldPoint> Points;
};

TEST(BranchSymbol, FoundWhicheverWayItWasDrawn) {
  auto window = NewCaseWindow();
  auto* nearToFar = window->AddObject(std::make_unique<TTestBranch>(window.get(), std::vector<TKyWorldPoint>{{0, 0}, {50, 0}}, 1, 2));
  auto* farToNear = window->AddObject(std::make_unique<TTestBranch>(window.get(), std::vector<TKyWorldPoint>{{50, 10}, {0, 10}}, 2, 1));
  double d = 0;
  // The point is 1 away from the branch drawn from 2 to 1 and 9 away from the one drawn from 1 to
  // 2. Asking for 1 to 2 must still give the nearer, since the order of the buses plays no part in
  // the match.
  EXPECT_EQ(window->FindBranchSymbolNear(TBranchObject::StaticClass(), 1, 2, "1", nullptr, 20, 9, d), farToNear);
  EXPECT_DOUBLE_EQ(d, 1);
  // Here the buses are swapped in the question instead, and the circuit has a leading blank;
  // neither may hide the branch at Y = 0.
  EXPECT_EQ(window->FindBranchSymbolNear(TBranchObject::StaticClass(), 2, 1, " 1", nullptr, 20, 1, d), nearToFar);
  EXPECT_EQ(window->FindBranchSymbolNear(TBranchObject::StaticClass(), 1, 2, "2", nullptr, 20, 1, d), nullptr);
  EXPECT_DOUBLE_EQ(d, 2.0E10);
}

TEST(BranchSymbol, StatusAndLinkComeThroughTheWindow) {
  auto window = NewCaseWindow();
  TBranchObject branch(window.get(), 1, 0, 0, 1, 1, 1, 1, "1", 2, 1);
  // Without a record the link fails and the defaults show: in service, but not normally closed.
  EXPECT_FALSE(branch.LinkObject());
  EXPECT_TRUE(branch.IsInService());
  EXPECT_FALSE(branch.IsNormallyClosed());
  TFakeRecord record;
  record.Texts = {{KyFieldOnline, "NO"}, {KyFieldNormLineStatus, "Closed"}};
  record.Values[KyFieldLoadMW] = 12.5;
  // The record is only entered in the fake case and not attached with Link, so LinkObject has to
  // find it by asking the window. Using Link here would set the pointer directly and prove nothing
  // about that path.
  window->Records[&branch] = &record;
  EXPECT_TRUE(branch.LinkObject());
  EXPECT_EQ(branch.GetLinkedObject(), &record);
  EXPECT_FALSE(branch.IsInService());
  EXPECT_TRUE(branch.IsNormallyClosed());
  EXPECT_DOUBLE_EQ(branch.GetRecordValue(KyFieldLoadMW, 0), 12.5);
  EXPECT_GT(window->Calls["FindBranchRecord"], 0);
  EXPECT_GT(window->Calls["GetSymbolRecordValue"], 0);
  // The first ID is the from bus and the second the to bus, although the constructor above takes
  // them as 2, 1.
  EXPECT_EQ(branch.SGGetField(KyFieldTypeSOID1, 0, 0, 0), "1");
  EXPECT_EQ(branch.SGGetField(KyFieldTypeSOID2, 0, 0, 0), "2");
  EXPECT_EQ(branch.SGGetField(KyFieldTypeSOIDString, 0, 0, 0), "1");
}

TEST(BranchSymbol, KeyTextsAreWholeNumbersAndARightJustifiedCircuit) {
  std::int32_t from = 0, to = 0;
  std::string circuit, error;
  EXPECT_TRUE(ReadBranchKeyFromTexts(" 12", "7 ", "3", from, to, circuit, error));
  EXPECT_EQ(from, 12);
  EXPECT_EQ(to, 7);
  // Blanks around the numbers are dropped, while the circuit is padded on the left to two
  // characters, so "3" becomes " 3".
  EXPECT_EQ(circuit, " 3");
  // A number followed by a letter is refused as a whole, not read as 12. The error quotes the
  // offending text, and the results of the earlier call stay as they are.
  EXPECT_FALSE(ReadBranchKeyFromTexts("12a", "7", "3", from, to, circuit, error));
  EXPECT_NE(error.find("12a"), std::string::npos);
  EXPECT_EQ(from, 12) << "nothing changes on a refusal";
}

// The end a breaker sits at travels as the sign of its from bus, so 12 at the to end is stored as
// -12. Reading has to undo both parts: set AtToEnd and make the number positive again.
TEST(BreakerSymbol, ToEndIsANegativeFromBus) {
  auto window = NewCaseWindow();
  TCBGenericObject breaker(window.get(), 1, 0, 0, 2, 1, "1", 4, 12);
  breaker.AtToEnd = true;
  const std::vector<std::uint8_t> bytes = oneline_test::RecordBytes(breaker, 92);
  EXPECT_EQ(breaker.FromBus, 12) << "writing leaves the symbol as it was";
  bool failed = false;
  auto read = oneline_test::ReadObject(*window, 10170, bytes, &failed);
  ASSERT_FALSE(failed);
  auto& b = static_cast<TCBGenericObject&>(*read);
  EXPECT_TRUE(b.AtToEnd);
  EXPECT_EQ(b.FromBus, 12);
  // Writing the read breaker once more must give the same bytes, which also covers the fields not
  // compared one by one.
  const std::vector<std::uint8_t> again = oneline_test::RecordBytes(b, 92);
  EXPECT_EQ(again, bytes);
}

TEST(BreakerSymbol, ShapesTheFormatLacksAreWrittenAsUseDefault) {
  auto window = NewCaseWindow();
  // Each row is a shape, the format index written and the shape read back, with 3 as "Use
  // Default". Pairs of rows bracket a limit: shape 2 survives at index 84 but not at 83, and shape
  // 8 at 92 but not at 90, where 7 still does.
  const struct {
    std::uint8_t Shape;
    int Index;
    std::uint8_t Read;
  } cases[] = {{8, 90, 3}, {8, 92, 8}, {7, 90, 7}, {11, 91, 3}, {2, 84, 2}, {2, 83, 3}};
  for (const auto& c : cases) {
    TCBGenericObject breaker(window.get(), 1, 0, 0, 2, 1, "1", 4, 12);
    breaker.Style = c.Shape;
    breaker.Orientation = 2;
    bool failed = false;
    auto read = oneline_test::ReadObject(*window, 10170, oneline_test::RecordBytes(breaker, c.Index), &failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(static_cast<TCBGenericObject&>(*read).Style, c.Read) << int(c.Shape) << " at " << c.Index;
    EXPECT_EQ(BreakerShapeText(static_cast<TCBGenericObject&>(*read).Style), BreakerShapeText(c.Read));
    // The replacement belongs to the record alone; saving in an older format must not change the
    // breaker on the diagram.
    EXPECT_EQ(breaker.Style, c.Shape);
  }
  EXPECT_EQ(BreakerShapeText(3), "Use Default");
  // The shape numbers have gaps: 5 and 9 are no shapes although higher numbers such as 11 are in
  // use. A range check would let them through.
  EXPECT_FALSE(IsBreakerShape(5));
  EXPECT_FALSE(IsBreakerShape(9));
}

TEST(BreakerSymbol, OldRecordsOfShapeZeroBecomeUseDefaultDrawnRight) {
  auto window = NewCaseWindow();
  // A plain branch object supplies the bytes, because the record wanted here holds the branch part
  // without anything of the breaker's own. It is stored centred, orientation 5, with shape 0, and
  // both have to change on reading: to 1 and to 3.
  TBranchObject plain(window.get(), 1, 0, 0, 2, 2, 1, 5, "1", 4, 12);
  plain.Style = 0;
  bool failed = false;
  auto read = oneline_test::ReadObject(*window, 10170, RecordDated(plain, 39816), &failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(static_cast<TCBGenericObject&>(*read).Style, 3);
  EXPECT_EQ(static_cast<TCBGenericObject&>(*read).Orientation, 1);
  // A circuit number of 1996-04-07 reads right-justified: before 1996-12-07 the device ID
  // is one byte, before 1996-04-08 the circuit an int32.
  std::vector<std::uint8_t> old = RecordDated(plain, 35843);
  // The end of the record is cut off and replaced by the older form. That one takes 1 + 4 + 4 + 4
  // = 13 bytes: the device ID, the from bus 12, the to bus 4 and the circuit 7.
  old.resize(old.size() - 14);
  oneline_test::TBytes tail;
  tail.I8('1').I32(12).I32(4).I32(7);
  old.insert(old.end(), tail.Data().begin(), tail.Data().end());
  read = oneline_test::ReadObject(*window, 10170, old, &failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(static_cast<TCBGenericObject&>(*read).Circuit, " 7");
}

TEST(BreakerSymbol, ColoursOfTheStatusPairAndTheThinBlackOutline) {
  auto window = NewCaseWindow();
  // The entries all differ, so a colour tells which index it was taken from. The status pair,
  // counted from 0, is the index into all three arrays; entry 2 alone has its fill switched off.
  window->BreakerOutlineColors = {0x10, 0x20, 0x30, 0x40};
  window->BreakerFillColors = {0x11, 0x21, 0x31, 0x41};
  window->BreakerUseFill = {true, true, false, true};
  TCBGenericObject breaker(window.get(), 1, 20, 20, 6, 1, "1", 4, 12);
  EXPECT_EQ(breaker.StatusPair(), 2) << "unlinked: closed, normally open";
  EXPECT_EQ(breaker.GetOutlineColor(), 0x30);
  EXPECT_EQ(breaker.GetEffectiveFillColor(), window->BackgroundColor) << "pair 3 does not fill";
  TFakeRecord record;
  record.Texts = {{KyFieldOnline, "NO"}, {KyFieldNormLineStatus, "Closed"}};
  window->Records[&breaker] = &record;
  ASSERT_TRUE(breaker.LinkObject());
  // The record makes the breaker open though normally closed, which moves it from pair 2 to pair
  // 1. Both the outline and the fill must follow, and since pair 1 fills, the background colour is
  // gone.
  EXPECT_EQ(breaker.StatusPair(), 1);
  EXPECT_EQ(breaker.GetOutlineColor(), 0x20);
  EXPECT_EQ(breaker.GetEffectiveFillColor(), 0x21);
  // At two pixels or less the outline is black; below a pixel nothing is drawn.
  TCBGenericObject small(window.get(), 1, 20, 20, 2, 1, "1", 4, 12);
  EXPECT_EQ(small.GetOutlineColor(), 0);
  TCBGenericObject tiny(window.get(), 1, 20, 20, 0.4, 1, "1", 4, 12);
  TKyRecordingCanvas canvas;
  tiny.Draw(canvas, false);
  EXPECT_TRUE(canvas.Calls.empty());
}

TEST(BreakerSymbol, NewBreakersDrawTheDefaultShapeRight) {
  auto window = NewCaseWindow();
  window->DefaultBreakerShape = KyBreakerEarthingSwitch;
  TCBGenericObject breaker(window.get(), 1, 20, 20, 6, 1, "1", 4, 12);
  // The breaker stores "Use Default" and the centred orientation 5, not the window's shape. The
  // default is looked up when it is drawn, so a later change of the window's setting reaches
  // breakers that already exist.
  EXPECT_EQ(breaker.Orientation, 5);
  EXPECT_EQ(breaker.Style, KyBreakerUseDefault);
  int shape = -1, orientation = -1;
  // The drawer is handed the shape and orientation after they were worked out, which is what the
  // test wants to see. Both start at -1 so that a drawer that was never called is noticed.
  SetBreakerShapeDrawer([&](TCBGenericObject&, TKyCanvas&, bool, int s, int o) {
    shape = s;
    orientation = o;
  });
  TKyRecordingCanvas canvas;
  breaker.Draw(canvas, false);
  // The drawer is set globally and writes to locals of this test, so it is removed right after the
  // one draw that needs it.
  SetBreakerShapeDrawer(nullptr);
  EXPECT_EQ(shape, KyBreakerEarthingSwitch);
  EXPECT_EQ(orientation, 1);
  // The region is a square on screen centred on the position.
  EXPECT_DOUBLE_EQ(breaker.XMAX - breaker.XMIN, 6);
  EXPECT_DOUBLE_EQ(breaker.YMAX - breaker.YMIN, 6);
  EXPECT_DOUBLE_EQ(breaker.GetCenterX(), 20);
}

TEST(BreakerSymbol, AnchorsToTheNearestBranchOfItsKey) {
  auto window = NewCaseWindow();
  // Both branches match the breaker's buses and circuit, and the first even runs the same way. It
  // is 28 away and the second 2, so the nearer one must win over list order and direction.
  window->AddObject(std::make_unique<TTestBranch>(window.get(), std::vector<TKyWorldPoint>{{0, 30}, {50, 30}}, 12, 4));
  auto* line = window->AddObject(std::make_unique<TTestBranch>(window.get(), std::vector<TKyWorldPoint>{{0, 0}, {50, 0}}, 4, 12));
  TCBGenericObject breaker(window.get(), 1, 20, 2, 2, 1, "1", 4, 12);
  EXPECT_EQ(breaker.AnchorToBranch(nullptr), line);
  EXPECT_EQ(breaker.AnchorObject, line);
  // The breaker is a local and not in the window's list, so the anchor to the line is undone
  // before either of them goes.
  breaker.DetachAnchors();
}

}  // namespace
}  // namespace ky
