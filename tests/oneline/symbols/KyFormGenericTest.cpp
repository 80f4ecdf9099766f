// The generic case window: display queries, searches, file codes and the power-system
// symbol base's record and flow symbols.
#include <gtest/gtest.h>

#include <cmath>

#include "oneline/Canvas.h"
#include "oneline/TextObject.h"
#include "oneline/symbols/SymbolTestSupport.h"

namespace ky {
namespace {

using symbols_test::NewCaseWindow;
using symbols_test::TFakeCaseWindow;

// The scale is linear between 50, 75 and 100 percent, with a steeper rise in the upper band: 60 is
// 10/25 of the way from 1.0 to 2.0, giving 1.4, and 90 is 15/25 of the way from 2.0 to 4.0, giving
// 3.2. Values outside 0 to 100 are held at the ends, and NaN, which fails every ordered
// comparison, has to end at 0.5 as well.
TEST(GenericCaseWindow, GeneratorFieldScaleFollowsItsFourBands) {
  auto window = NewCaseWindow();
  const struct {
    float Percent;
    double Scale;
  } cases[] = {{-1, 0.5}, {NAN, 0.5}, {0, 0.5}, {25, 0.75}, {50, 1.0}, {60, 1.4}, {75, 2.0}, {90, 3.2}, {100, 4.0},
               {250, 4.0}};
  for (const auto& c : cases) {
    window->GenFieldSizePercent = c.Percent;
    EXPECT_NEAR(window->GetGenFieldSizeScale(), c.Scale, 1e-9) << c.Percent;
  }
}

// The colours are set to 1 to 5 so that a result tells which display field it came from.
// Quantities 3 and 4 share the MW colour with 0.
TEST(GenericCaseWindow, SymbolFillColourByQuantityAndFillSwitches) {
  auto window = NewCaseWindow();
  window->Display.MWFillColor = 1;
  window->Display.PTDFFillColor = 2;
  window->Display.MvarFillColor = 3;
  window->Display.CustomFillColor = 4;
  window->Display.UniformFillColor = 5;
  const std::pair<std::int16_t, std::int32_t> byQuantity[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {4, 1}, {20, 4}};
  for (const auto& [quantity, colour] : byQuantity) EXPECT_EQ(window->GetSymbolFillColor(quantity), colour) << quantity;
  window->Display.UseFillColors = 0;
  for (const auto& [quantity, colour] : byQuantity) EXPECT_EQ(window->GetSymbolFillColor(quantity), -1) << quantity;
  // UseFillColors is still 0 here, so this also shows that the uniform fill wins over the
  // switched-off fill colours, which gave -1 a moment ago.
  window->UniformFill = true;
  for (const auto& [quantity, colour] : byQuantity) EXPECT_EQ(window->GetSymbolFillColor(quantity), 5) << quantity;
}

TEST(GenericCaseWindow, NewWindowsCopyTheProgramDisplayBlock) {
  TKyFormGeneric::ResetDisplayDefaults();
  // This block is shared by the whole program and copied when a window is created, so the change
  // has to come before NewCaseWindow.
  KyProgramDisplayDefaults().MWFillColor = 0x123456;
  auto changed = NewCaseWindow();
  EXPECT_EQ(changed->Display.MWFillColor, 0x123456);
  // Besides preparing the second window, this puts the shared block back for tests that run later
  // in the same process.
  TKyFormGeneric::ResetDisplayDefaults();
  auto reset = NewCaseWindow();
  EXPECT_EQ(reset->Display.MWFillColor, 0x00FF00);
  EXPECT_EQ(reset->Display.CustomFillColor, 0x800080);
  EXPECT_EQ(reset->RecordVersion, 40543);
  EXPECT_EQ(reset->ThreeDView.Mode, 2);
  EXPECT_TRUE(reset->ThreeDView.OwnedByWindow);
  EXPECT_NE(reset->PieGaugeStyles.FindByName("Default_Style"), nullptr);
  EXPECT_EQ(reset->Options.Int32(6428), 10);
  EXPECT_TRUE(reset->Options.Bool(6645));
}

TEST(GenericCaseWindow, SubstationFractionsAreTheRestOfTheirSide) {
  auto window = NewCaseWindow();
  window->SubstationFractions = {0.1F, 0.2F, 0.05F, 0.05F, 0.3F, 0.1F, 0.0F, 0.1F};
  // The first four fractions add up to 0.4 and leave 0.6; the last four add up to 0.5 and leave
  // 0.5. The tolerance allows for the fractions being floats.
  EXPECT_NEAR(window->GetSubstationLowerFraction(), 0.6, 1e-6);
  EXPECT_NEAR(window->GetSubstationRightFraction(), 0.5, 1e-6);
}

// ---- Geometry and searches ----

TEST(GenericCaseWindowSearch, BusBarAndStemDistancesByOrientation) {
  // A bar of width 10 and height 2 anchored at (0, 0), the point (0, 5).
  EXPECT_DOUBLE_EQ(BusBarDistance(0, 0, 10, 2, 4, 0, -1), 0);        // inside, hanging down
  EXPECT_DOUBLE_EQ(BusBarDistance(0, 0, 10, 2, 2, 0, 5), 3);         // above an upward bar
  EXPECT_DOUBLE_EQ(BusBarDistance(0, 0, 10, 2, 3, -12, 0), 2);       // left of a leftward bar
  // The anchor is the middle of the bar's left edge here: the bar covers x from 0 to 10 and y from
  // -1 to 1, so (13, 5) is 3 across and 4 up from its corner (10, 1).
  EXPECT_DOUBLE_EQ(BusBarDistance(0, 0, 10, 2, 1, 13, 5), 5);        // corner (3, 4)
  EXPECT_DOUBLE_EQ(DeviceStemDistance(0, 0, 10, 20, 1, 5, 3), 3);
  // Upward and downward stems take their length from the height, 20, and the leftward one from the
  // width, 10. Beyond the end the distance runs to the end point: (-14, 3) is 4 and 3 off (-10,
  // 0), which gives 5. Orientation 5 measures from the anchor itself.
  EXPECT_DOUBLE_EQ(DeviceStemDistance(0, 0, 10, 20, 2, 0, 25), 5);
  EXPECT_DOUBLE_EQ(DeviceStemDistance(0, 0, 10, 20, 3, -14, 3), 5);
  EXPECT_DOUBLE_EQ(DeviceStemDistance(0, 0, 10, 20, 4, 3, -24), 5);
  EXPECT_DOUBLE_EQ(DeviceStemDistance(0, 0, 10, 20, 5, 3, 4), 5);
  EXPECT_DOUBLE_EQ(PolylineDistance({{0, 0}, {10, 0}, {10, 10}}, 13, 5), 3);
  EXPECT_DOUBLE_EQ(PolylineDistance({}, 1, 1), KyNoSymbolDistance);
}

TEST(GenericCaseWindowSearch, TiesGiveTheFirstAndNoMatchGivesNothing) {
  auto window = NewCaseWindow();
  auto* a = window->AddObject(std::make_unique<TBasicPwrflowObject>(window.get(), 1, 7, 0, 0, 10, 10, 1, 1));
  auto* b = window->AddObject(std::make_unique<TBasicPwrflowObject>(window.get(), 1, 7, 20, 0, 10, 10, 1, 1));
  // This symbol lies exactly on the target, so it would win with distance 0 if the filter for
  // number 7 were not applied.
  window->AddObject(std::make_unique<TBasicPwrflowObject>(window.get(), 1, 8, 10, 0, 10, 10, 1, 1));
  // The downcast is unchecked and relies on the window holding just the power-system symbols added
  // above.
  const auto ofBus7 = [](const TScreenObject& o) { return static_cast<const TPokeObject&>(o).DeviceNumber == 7; };
  const auto toAnchor = [](const TScreenObject& o) { return std::hypot(o.X - 10, o.Y); };
  double d = 0;
  EXPECT_EQ(window->FindSymbolNear(TBasicPwrflowObject::StaticClass(), nullptr, ofBus7, toAnchor, d), a);
  EXPECT_DOUBLE_EQ(d, 10);
  // Both symbols are 10 away from the target, so the order of the search decides: window order
  // gave a, and this list, with b in front, gives b.
  std::vector<TScreenObject*> candidates{b, a};
  EXPECT_EQ(window->FindSymbolNear(TBasicPwrflowObject::StaticClass(), &candidates, ofBus7, toAnchor, d), b);
  const auto none = [](const TScreenObject&) { return false; };
  EXPECT_EQ(window->FindSymbolNear(TBasicPwrflowObject::StaticClass(), nullptr, none, toAnchor, d), nullptr);
  // The distance is overwritten even when nothing matches, so a caller has to look at the returned
  // pointer and cannot expect the former value in d.
  EXPECT_DOUBLE_EQ(d, 2.0E10);
  // Symbols of derived classes count (the case diagram's symbols derive from these); an
  // unrelated class finds nothing.
  EXPECT_EQ(window->FindSymbolNear(TGraphicObject::StaticClass(), nullptr, ofBus7, toAnchor, d), a);
  EXPECT_EQ(window->FindSymbolNear(TTextObject::StaticClass(), nullptr, ofBus7, toAnchor, d), nullptr);
}

// ---- File codes ----

TEST(GenericCaseWindowFile, BasicSymbolWritesAndReadsUnderItsCode) {
  auto window = NewCaseWindow();
  auto* symbol = window->AddObject(std::make_unique<TBasicPwrflowObject>(window.get(), 1, 42, 3, 4, 5, 6, 1, 1));
  symbol->DeviceID = "G2";
  EXPECT_EQ(window->FileCodeOfClass(TBasicPwrflowObject::StaticClass(), 92), 10100);
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  window->WriteObjectRecord(writer, *symbol, 92);
  stream.SetPosition(0);
  TOnelineReader reader(stream);
  auto copy = NewCaseWindow();
  // The record starts with its class code, which is taken off the stream first and passed on;
  // ReadObject then reads what follows it. A second window is used so that the first object found
  // there can only come from the stream.
  ASSERT_TRUE(copy->ReadObject(reader, reader.Int16())) << reader.ErrorText();
  ASSERT_FALSE(reader.Failed()) << reader.ErrorText();
  auto* read = dynamic_cast<TBasicPwrflowObject*>(copy->Objects().First()->Item);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->DeviceID, "G2");
  EXPECT_EQ(read->DeviceNumber, 42);
  EXPECT_EQ(stream.Remaining(), 0);
}

TEST(GenericCaseWindowFile, SymbolCodesWithoutTheirClassAreRefusedByName) {
  auto window = NewCaseWindow();
  bool failed = false;
  // Plenty of zero bytes are supplied, so the failure below comes from the refused code and not
  // from running out of data.
  TKyMemoryStream stream(std::vector<std::uint8_t>(64, 0));
  TOnelineReader reader(stream);
  bool cont = true;
  EXPECT_EQ(window->CreateObjectFromStream(reader, 10210, cont), nullptr);
  failed = reader.Failed();
  EXPECT_TRUE(failed);
  EXPECT_NE(reader.ErrorText().find("TSubstationGenericObject"), std::string::npos) << reader.ErrorText();
  EXPECT_EQ(stream.Position(), 0) << "nothing of the record is consumed";
  // Every code of the table names a class (or the settings record).
  for (const TKyCaseSymbolCode& entry : KyCaseSymbolCodes()) {
    EXPECT_GE(entry.Code, 10100);
    EXPECT_LE(entry.Code, 10230);
  }
}

// ---- The power-system symbol record ----

TEST(PowerSystemSymbolRecord, LinkKeyBlockOnlyInRecordsOfItsThreeDays) {
  auto window = NewCaseWindow();
  TBasicPwrflowObject symbol(window.get(), 1, 5, 1, 2, 3, 4, 1, 1);
  symbol.DeviceID = "AB";
  // Format indices 8 to 11 are dated 2002-08-30, 10-15, 10-17 and 10-18: the block (one
  // text, then a second text and a number) and the extra text only in the middle two.
  EXPECT_EQ(oneline_test::RecordBytes(symbol, 9).size(), oneline_test::RecordBytes(symbol, 8).size() + 2 + 2);
  for (int index : {8, 9, 10, 11}) {
    std::vector<std::uint8_t> bytes = oneline_test::RecordBytes(symbol, index);
    // Two known bytes are put behind the record. If the reader took too few or too many bytes for
    // an index, the number read afterwards would differ from the marker, even where DeviceID came
    // out right.
    const std::int16_t marker = 0x7777;
    bytes.push_back(static_cast<std::uint8_t>(marker & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(marker >> 8));
    TKyMemoryStream stream(bytes);
    TOnelineReader reader(stream);
    bool cont = true;
    auto read = window->CreateObjectFromStream(reader, 10100, cont);
    ASSERT_NE(read, nullptr) << index << reader.ErrorText();
    EXPECT_EQ(static_cast<TBasicPwrflowObject&>(*read).DeviceID, "AB") << index;
    EXPECT_EQ(reader.Int16(), marker) << "the record ends where it was written to end, index " << index;
  }
}

TEST(PowerSystemSymbolRecord, DeviceIDLongerThanTwoIsRefused) {
  auto window = NewCaseWindow();
  TBasicPwrflowObject symbol(window.get(), 1, 5, 1, 2, 3, 4, 1, 1);
  std::vector<std::uint8_t> bytes = oneline_test::RecordBytes(symbol, 92);
  // The DeviceID is empty here, and this byte belongs to its stored length, which becomes more
  // than the two characters allowed. The offset counts from the end, so it depends on the ID being
  // empty and on format index 92.
  bytes[bytes.size() - 3] = 7;
  bool failed = false;
  EXPECT_EQ(oneline_test::ReadObject(*window, 10100, bytes, &failed), nullptr);
  EXPECT_TRUE(failed);
}

TEST(PowerSystemSymbolRecord, TextNamesTheDeviceIDAndCopiesKeepTheFlowState) {
  auto window = NewCaseWindow();
  TBasicPwrflowObject symbol(window.get(), 1, 5, 1, 2, 3, 4, 1, 1);
  symbol.DeviceID = "7";
  symbol.FlowPhase = {1.5F, 2.5F};
  std::vector<std::string> lines;
  symbol.WriteText(lines);
  EXPECT_EQ(lines.back(), "DEVICEID: 7");
  auto copy = symbol.CreateCopy();
  auto& c = static_cast<TBasicPwrflowObject&>(*copy);
  EXPECT_EQ(c.DeviceID, "7");
  EXPECT_FLOAT_EQ(c.FlowPhase[1], 2.5F);
  EXPECT_TRUE(c.CapturesMouse);
  EXPECT_TRUE(c.IsCaseBound());
}

// ---- Flow symbols along a segment ----

struct TFlowCase {
  const char* Name;
  float Spacing;
  double Phase;
  int Kind;
  std::size_t Symbols;
  // The phase is an in and out argument: the drawing call writes the wrapped value back, and this
  // is what it should then be.
  double PhaseAfter;
};

// Symbols stand at the phase and then one spacing apart up to the end of a segment 10 long. The
// phase is first wrapped into the spacing: 9 becomes 9 - 2 * 4 = 1, and -3 becomes -3 + 4 = 1.
// With a spacing of 30 it wraps on the length instead, so 23 becomes 3, and the next place, 33, is
// past the end.
TEST(PowerSystemSymbolFlows, SymbolsFromTheWrappedPhaseToTheSegmentEnd) {
  auto window = NewCaseWindow();
  // Both scalings are off so that the spacing given in a case is the one used.
  window->Display.KeepDensityAboveReference = 0;
  window->Display.SizeByFlow = 0;
  const TFlowCase cases[] = {
      {"spacing 4 on 10, phase 1: at 1, 5, 9", 4, 1, 2, 3, 1},
      {"phase beyond the spacing wraps", 4, 9, 3, 3, 1},
      {"negative phase wraps", 4, -3, 1, 3, 1},
      {"spacing beyond the segment wraps on its length", 30, 23, 2, 1, 3},
  };
  for (const TFlowCase& c : cases) {
    TBasicPwrflowObject symbol(window.get(), 1, 5, 0, 50, 10, 10, 1, 1);
    symbol.FlowSymbolSpacing = c.Spacing;
    TKyRecordingCanvas canvas;
    double flow = 1;
    double phase = c.Phase;
    symbol.DrawDeviceFlowSymbols(canvas, 0, false, true, 1, false, c.Kind, flow, phase, 0, 10, 50, 0, 50);
    // A symbol makes one canvas call whatever its kind, so the number of calls is the number of
    // symbols.
    EXPECT_EQ(canvas.Calls.size(), c.Symbols) << c.Name;
    EXPECT_NEAR(phase, c.PhaseAfter, 1e-9) << c.Name;
  }
}

TEST(PowerSystemSymbolFlows, ArrowPointsAlongTheFlowAndPTDFMayBeSkipped) {
  auto window = NewCaseWindow();
  window->Display.KeepDensityAboveReference = 0;
  window->Display.SizeByFlow = 0;
  window->Display.MinimumSizePixels = 6;
  TBasicPwrflowObject symbol(window.get(), 1, 5, 0, 50, 10, 10, 1, 1);
  // The spacing is longer than the segment, so a single symbol is drawn, at phase 5.
  symbol.FlowSymbolSpacing = 100;
  TKyRecordingCanvas canvas;
  double flow = 1;
  double phase = 5;
  // The true after the colour makes the call use that colour; with false, as in the other calls,
  // the colour argument is not taken and the window's display settings decide.
  symbol.DrawDeviceFlowSymbols(canvas, 0xABCDEF, true, true, 1, false, 1, flow, phase, 0, 10, 50, 0, 50);
  ASSERT_EQ(canvas.Calls.size(), 1U);
  const auto& arrow = canvas.Calls[0];
  ASSERT_EQ(arrow.Points.size(), 5U);
  EXPECT_GT(arrow.Points[0].X, arrow.Points[2].X) << "the tip lies towards the segment's end";
  // The outline is closed by repeating the tip as its fifth point.
  EXPECT_EQ(arrow.Points[0], arrow.Points[4]);
  EXPECT_EQ(arrow.Brush.Color, 0xABCDEF);
  // Reversed, the tip points back to the start.
  TKyRecordingCanvas reversed;
  // The call before had the phase by reference and may have changed it, so it is set again before
  // the next drawing.
  phase = 5;
  symbol.DrawDeviceFlowSymbols(reversed, 0, false, true, 1, true, 1, flow, phase, 0, 10, 50, 0, 50);
  ASSERT_EQ(reversed.Calls.size(), 1U);
  EXPECT_LT(reversed.Calls[0].Points[0].X, reversed.Calls[0].Points[2].X);
  // PTDF flows draw only when allowed.
  TKyRecordingCanvas ptdf;
  // The second false forbids PTDF flows; the quantity has to be PTDF as well for the drawing to be
  // left out.
  symbol.DrawDeviceFlowSymbols(ptdf, 0, false, false, 1, false, 1, flow, phase, KyFlowQuantityPTDF, 10, 50, 0, 50);
  EXPECT_TRUE(ptdf.Calls.empty());
}

TEST(PowerSystemSymbolFlows, NegativePTDFFlowTakesItsOwnColour) {
  auto window = NewCaseWindow();
  window->Display.SizeByFlow = 0;
  window->Display.PTDFFillColor = 0x111111;
  window->Display.NegativePTDFFillColor = 0x222222;
  TBasicPwrflowObject symbol(window.get(), 1, 5, 0, 50, 10, 10, 1, 1);
  symbol.FlowSymbolSpacing = 100;
  // The two flows differ in sign alone, so the change of colour can come from nothing else.
  for (const auto& [flowValue, colour] : {std::pair{1.0, 0x111111}, std::pair{-1.0, 0x222222}}) {
    TKyRecordingCanvas canvas;
    double flow = flowValue;
    double phase = 5;
    symbol.DrawDeviceFlowSymbols(canvas, 0, false, true, 1, false, 2, flow, phase, KyFlowQuantityPTDF, 10, 50, 0, 50);
    ASSERT_EQ(canvas.Calls.size(), 1U);
    EXPECT_EQ(canvas.Calls[0].Brush.Color, colour) << flowValue;
  }
}

TEST(PowerSystemSymbolFlows, SpacingShrinksBeyondTheScaleReference) {
  auto window = NewCaseWindow();
  window->Display.ScaleReferencePercent = 200;
  TBasicPwrflowObject symbol(window.get(), 1, 5, 0, 50, 10, 10, 1, 1);
  symbol.FlowSymbolSpacing = 4;
  symbol.FixedZoom = true;
  symbol.FixedZoomValue = 4;  // twice the reference level
  window->Display.KeepDensityAboveReference = 1;
  // A fixed zoom of 4 is 400 percent against a reference of 200, a factor of 2. The spacing 4
  // becomes 2, and ScaleFlowDistance divides by the same factor, turning 3 into 1.5, so spacing
  // and movement stay in step.
  EXPECT_NEAR(symbol.GetFlowSymbolSpacing(), 2, 1e-9);
  EXPECT_NEAR(symbol.ScaleFlowDistance(3), 1.5, 1e-9);
  window->Display.KeepDensityAboveReference = 0;
  EXPECT_NEAR(symbol.GetFlowSymbolSpacing(), 4, 1e-9);
}

}  // namespace
}  // namespace ky
