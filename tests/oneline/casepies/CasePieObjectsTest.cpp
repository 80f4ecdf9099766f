// The case diagram's branch pies, flow arrows and gauges: linking to the case, records at the
// format indices where they change, Run-mode hiding and drawing through the canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/io/DisplayAuxFile.h"
#include "foundation/StringClass.h"
#include "objects/ModeFlags.h"
#include <memory>
#include <optional>

#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/Canvas.h"
#include "oneline/OnelineRecord.h"
#include "oneline/PieChartGaugeStyle.h"
#include "oneline/UndoStack.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/casepies/CasePiesTestSupport.h"
#include "oneline/casepies/CaseGauges.h"
#include "oneline/casepies/GaugeScale.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/options/PieChartOptions.h"
#include "oneline/options/WindowBlockReaders.h"
#include "oneline/styles/HintValues.h"
#include "options/EnvironmentOptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Gives each test a fresh case of two buses joined by one line, and a case window bound to that
// case. The tests build pies, arrows and gauges on the window, link them by bus numbers and
// circuit, then change the line, the bus or the window's options and look at what the object
// answers, draws or stores. Drawings go to a recording canvas, so texts and polygons can be
// checked as data. Records travel either through RoundTrip at one format index or through a whole
// saved file.
class CasePieObjects : public ::testing::Test {
 protected:
  // The symbol and pie classes are registered before the window exists, because reading a record
  // or file has to create objects from their class. The fatal check on the line keeps a test body
  // from running with a null line_.
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterCasePieClasses();
    const casepies_test::TTwoBusLine c = casepies_test::AddTwoBusLine(ps_, {"B1", "B2"});
    buses_[0] = c.Buses[0];
    buses_[1] = c.Buses[1];
    line_ = c.Line;
    ASSERT_NE(line_, nullptr);
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }

  // Writes the object at the given format index and reads it back into a new object owned by the
  // caller. The result is null when that index has no code for the class, as for a flow arrow at
  // index 6, so callers check the pointer before using it.
  std::unique_ptr<TScreenObject> RoundTrip(TScreenObject& object, int formatIndex) {
    return casepies_test::RoundTripAt(*window_, object, formatIndex);
  }

  // Declared before window_, which holds its address: members are destroyed in reverse order, so
  // the window goes first and the case outlives it.
  TPowerSystem ps_{"Pies"};
  TBus* buses_[2] = {};
  TTRLine* line_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(CasePieObjects, LinePieLinksByItsKeysAndNamesItself) {
  // The near bus is 2 and the far bus 1, against the direction of the line. Linking must find the
  // line in either order, and NearIsFrom then reports false because the near end is the line's to
  // end.
  TLinePieChartObject pie(window_.get(), 10, 10, 2, 1, "1", 10);
  EXPECT_TRUE(pie.LinkObject());
  EXPECT_EQ(pie.LinkedBranch(), line_);
  ASSERT_TRUE(pie.Snapshot().has_value());
  EXPECT_FALSE(pie.Snapshot()->NearIsFrom);
  // Bus 9 is not in the case, so the link fails. The message pads the bus numbers with blanks, and
  // the comparison covers that spacing too.
  TLinePieChartObject missingBus(window_.get(), 10, 10, 1, 9, "1", 10);
  EXPECT_FALSE(missingBus.LinkObject());
  EXPECT_EQ(missingBus.LinkErrorMessage(),
            "Link error for piechart : line/transformer from     1 to     9 circuit 1 not found");
  EXPECT_EQ(pie.Class().objectName(), "DisplayBranchPie");
  EXPECT_EQ(TLineFlowObject::StaticClass().objectName(), "DisplayLineFlowArrow");
  EXPECT_EQ(TBusGauge::StaticClass().objectName(), "DisplayBusGauge");
  EXPECT_EQ(TLineGaugeObject::StaticClass().objectName(), "DisplayBranchGauge");
  EXPECT_EQ(pie.GetPieStyle(), KyPieStyleAmpMVA);  // 255 follows the window's default style
  pie.PieStyle = KyPieStyleMW;
  EXPECT_EQ(pie.GetPieStyle(), KyPieStyleMW);
}

TEST_F(CasePieObjects, PieAndArrowRecordsRoundTripAtTheirIndices) {
  TLineFlowObject arrow(window_.get(), 12, 14, 1, 2, "1", 5);
  arrow.Angle = 1.25f;
  arrow.PieStyle = KyPieStyleCTG;
  arrow.Flags.ShowMVA = true;
  arrow.Flags.ShowComplex = true;
  arrow.Flags.TextAbove = false;
  // The negative size is deliberate: it shows that the record brings back 7.5, not -7.5.
  TLinePieChartObject pie(window_.get(), 3, 4, 1, 2, "1", -7.5);
  pie.PieStyle = KyPieStylePTDF;
  // The indices sit on both sides of a change: 49 is the first here whose pie record keeps its own
  // style, and 48 falls back to the default style. Index 7 is the oldest one checked that still
  // holds a flow arrow.
  for (int index : {KyOnelineCurrentFormatIndex, 92, 49, 48, 7}) {
    SCOPED_TRACE(index);
    auto readPie = RoundTrip(pie, index);
    auto* p = dynamic_cast<TLinePieChartObject*>(readPie.get());
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->Size, 7.5f);  // the absolute size
    EXPECT_EQ(p->PieStyle, index >= 49 ? KyPieStylePTDF : KyPieStyleDefault);
    EXPECT_EQ(p->NearBus, 1);
    EXPECT_EQ(p->FarBus, 2);
    auto readArrow = RoundTrip(arrow, index);
    auto* a = dynamic_cast<TLineFlowObject*>(readArrow.get());
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->Angle, 1.25f);
    // Comparing the packed bits checks all the flags stored in them at once; the two checks below
    // name single flags so that a failure is easier to read.
    EXPECT_EQ(a->Flags.PackedBits(), arrow.Flags.PackedBits());
    EXPECT_FALSE(a->Flags.TextAbove);
    EXPECT_TRUE(a->Flags.ShowMW);
  }
  // Diagrams of index 6 and older hold no flow arrows.
  EXPECT_EQ(window_->FileCodeOfClass(TLineFlowObject::StaticClass(), 6), 0);
  EXPECT_EQ(RoundTrip(arrow, 6), nullptr);
}

TEST_F(CasePieObjects, PieWithoutALimitHidesInRunModeWhenOnlyRelevantDataShows) {
  TLinePieChartObject pie(window_.get(), 10, 10, 1, 2, "1", 10);
  ASSERT_TRUE(pie.LinkObject());
  pie.PieStyle = KyPieStyleMVA;
  EXPECT_TRUE(pie.HasPieData());
  // A rating of zero means there is no limit to measure against. The loading fraction must then be
  // a plain 0 and not the result of a division by zero, and the pie counts as having no data.
  line_->SetRatingMVA(1, 0.0);
  EXPECT_DOUBLE_EQ(pie.ComputeLoadingFraction(), 0.0);
  EXPECT_FALSE(pie.HasPieData());
  EXPECT_FALSE(pie.IsHiddenInRunMode());  // Edit mode shows every pie
  window_->Mode = KyOnelineRunMode;
  // The window shares this object with the test, so changing OnlyIfRelevant further down takes
  // effect without assigning the options again.
  auto options = std::make_shared<TPieChartOptionsPS>();
  options->OnlyIfRelevant = true;
  window_->PieChartOptions = options;
  EXPECT_TRUE(pie.IsHiddenInRunMode());
  // IsHiddenInRunMode only answers the question; ApplyDisplayFilters is the step that stores the
  // answer in HiddenByFilter.
  pie.ApplyDisplayFilters();
  EXPECT_TRUE(pie.HiddenByFilter);
  options->OnlyIfRelevant = false;
  EXPECT_FALSE(pie.IsHiddenInRunMode());
}

TEST_F(CasePieObjects, JavaRecordCarriesTheFractionOfThePiesOwnStyle) {
  TLinePieChartObject pie(window_.get(), 2, 3, 1, 2, "1", 10);
  TKyMemoryStream unlinked;
  pie.WriteJavaStream(unlinked);
  // Without a branch there is no fraction to send, so an unlinked pie writes no bytes at all, not
  // a record with a zero in it.
  EXPECT_EQ(unlinked.Size(), 0);
  ASSERT_TRUE(pie.LinkObject());
  // The window's gauge style (CTG) has no data here; the pie's own style (PTDF) has.
  auto options = std::make_shared<TPieChartOptionsPS>();
  options->LineGaugeStyle = KyPieStyleCTG;
  window_->PieChartOptions = options;
  line_->SetPTDFFrom(0.25);
  pie.PieStyle = KyPieStylePTDF;
  TKyMemoryStream stream;
  pie.WriteJavaStream(stream);
  ASSERT_EQ(stream.Size(), 16);
  const std::vector<std::uint8_t>& b = stream.Bytes();
  // The fraction is the last of the record's 16 bytes, a four-byte float with its highest byte
  // first. For 0.25 the bytes are 3E 80 00 00, which the shifts join to 0x3E800000 whatever the
  // byte order of the machine.
  const std::uint32_t bits = (std::uint32_t{b[12]} << 24) | (std::uint32_t{b[13]} << 16) |
                             (std::uint32_t{b[14]} << 8) | std::uint32_t{b[15]};
  float fraction = 0;
  // Copying the bits is the defined way to read an integer's pattern as a float; a pointer cast
  // would break the aliasing rules.
  std::memcpy(&fraction, &bits, sizeof fraction);
  EXPECT_FLOAT_EQ(fraction, 0.25f);
}

TEST_F(CasePieObjects, ArrowShowsTheSampleFlowInEditModeAndDrawsItsDart) {
  TLineFlowObject arrow(window_.get(), 50, 50, 1, 2, "1", 5);
  ASSERT_TRUE(arrow.LinkObject());
  const TFlowValues flow = arrow.FlowValues();
  // The flow is per unit, so it is multiplied by 100 to compare it in MW: about 1.1111 becomes
  // 111.11.
  EXPECT_NEAR(flow.MW * 100, 111.11, 1e-9);
  EXPECT_DOUBLE_EQ(flow.Mvar, 0.0);
  TKyRecordingCanvas canvas;
  arrow.Draw(canvas, false);
  int polygons = 0;
  for (const TKyCanvasCall& call : canvas.Calls)
    if (call.What == TKyCanvasCall::Polygon) {
      ++polygons;
      EXPECT_EQ(call.Points.size(), 4u);
    }
  EXPECT_EQ(polygons, 1);
}

// Outage blinking redraws a branch pie or arrow of an open branch in view; the arrow's blink
// phase paints it in the blink colour.
TEST_F(CasePieObjects, PiesAndArrowsOfOpenBranchesBlink) {
  TLineFlowObject arrow(window_.get(), 50, 50, 1, 2, "1", 5);
  ASSERT_TRUE(arrow.LinkObject());
  arrow.SetPokeRegion();
  struct TCase {
    bool BlinkingOn, Open, InView, Blinks;
  };
  // The first case meets all three conditions and blinks. Each of the others turns exactly one
  // off, so a condition that is no longer tested shows up as one failing case.
  const TCase cases[] = {{true, true, true, true},
                         {false, true, true, false},
                         {true, false, true, false},
                         {true, true, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.BlinkingOn) + std::to_string(c.Open) + std::to_string(c.InView));
    window_->BlinkingOn = c.BlinkingOn;
    line_->SetStatus(c.Open ? 0 : 1);
    arrow.X = c.InView ? 50 : 5000;
    // The region is computed from the position, so it has to be set again after X changes.
    // Otherwise the arrow at 5000 would still be judged by its old place in view.
    arrow.SetPokeRegion();
    EXPECT_EQ(arrow.HasDynamicFillColor(), c.Blinks);
  }
  arrow.X = 50;
  arrow.SetPokeRegion();
  line_->SetStatus(0);
  window_->BlinkingOn = true;
  window_->PaintingBlinkColors = true;
  TKyRecordingCanvas canvas;
  arrow.Draw(canvas, false);
  const TKyOutageBlinkingInfo* info = GetOutageBlinkingInfo();
  // The blinking settings may be absent, in which case drawing uses the default colour; the
  // expected value follows the same choice.
  const std::int32_t blink = info ? info->Colour : TKyOutageBlinkingInfo::DefaultColour;
  // The colour checks run only for polygons that were drawn. This flag makes the test fail if
  // there were none, where the loop alone would pass.
  bool drawn = false;
  for (const TKyCanvasCall& call : canvas.Calls)
    if (call.What == TKyCanvasCall::Polygon) {
      drawn = true;
      EXPECT_EQ(call.Pen.Color, blink);
      EXPECT_EQ(call.Brush.Color, blink);
    }
  EXPECT_TRUE(drawn);
  window_->PaintingBlinkColors = false;
  window_->BlinkingOn = false;
  line_->SetStatus(1);
}

// A branch pie's hint is the branch's hint of the pie definition; an unlinked pie says so.
TEST_F(CasePieObjects, ABranchPiesHintDescribesItsBranch) {
  // The hint values are shared beyond this test, so they are reset first; the lines compared below
  // must come from the default definition.
  KyHintValues().ResetAllToDefaults();
  TLinePieChartObject pie(window_.get(), 50, 50, 1, 2, "1", 4);
  EXPECT_EQ(pie.GetLinkDescription(), "unlinked");
  ASSERT_TRUE(pie.LinkObject());
  // The identity line, then one line per line of the branch pie's definition.
  const std::string hint = pie.GetLinkDescription();
  const std::string id = WideToUTF8(line_->Class().objectNamePretty()) + ": " + line_->whoAmI(KyHintValues().HintType, 0);
  EXPECT_EQ(pie.GetHintText(), id);
  // Searching backwards from position 0 can match only at the start, so this says that the hint
  // begins with the identity line.
  EXPECT_EQ(hint.rfind(id, 0), 0u) << hint;
  int lines = 0;
  TOnelineHintLine line;
  // The index rises until GetHintSettings reports that there is no such line, which leaves the
  // number of definition lines in the counter. Each one is compared with the shared definition at
  // the same index.
  for (; pie.GetHintSettings(lines, line); ++lines) {
    THintObject item;
    ASSERT_TRUE(KyHintValues().GetHintSettings(TLinePieChartObject::StaticClass(), lines, true, item));
    EXPECT_EQ(line.FieldType, item.FieldType);
    EXPECT_EQ(line.Caption, item.Prefix);
  }
  EXPECT_GT(lines, 0);
  std::size_t breaks = 0;
  // Steps two characters past each match, the length of the line break. One identity line followed
  // by n definition lines has n breaks, so the count must equal the number of lines.
  for (std::size_t at = hint.find("\r\n"); at != std::string::npos; at = hint.find("\r\n", at + 2)) ++breaks;
  EXPECT_EQ(breaks, static_cast<std::size_t>(lines));
}

TEST(PieHandleResize, TheDraggedDistanceBecomesTheRadius) {
  struct TCase {
    int Handle;
    double Dx, Dy;
    std::optional<double> Size;  // at zoom 1 and effective zoom 1: four times the distance
  };
  const double half = 2;  // the present half width and half height
  // Handle 5 measures up and down, handle 7 across, and handle 8 either way. A drag of -3 gives 4
  // * 3 = 12, and 3.5 across on handle 8 gives 14. The distance must exceed the present half size:
  // exactly 2 gives no size. On handle 8 a positive vertical distance of 3 gives none either, and
  // handle 1 does not resize.
  const TCase cases[] = {
      {5, 1, -3, 12},         {7, -3, 1, 12},          {8, 1, -3, 12},         {8, 3.5, 1, 14},
      {5, 4, 0, std::nullopt}, {7, 2, 5, std::nullopt}, {5, 1, 2, std::nullopt}, {8, 0, 3, std::nullopt},
      {8, 2, 3, std::nullopt}, {1, 3, 3, std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Handle) + " " + std::to_string(c.Dx) + " " + std::to_string(c.Dy));
    EXPECT_EQ(PieSizeFromHandle(c.Handle, c.Dx, c.Dy, half, half, 1, 1), c.Size);
  }
  // At zoom 2 the same distance of 3 counts double: 4 * 3 * 2 / 1 = 24. The size is 24 for a
  // positive distance here, while the table uses -3 for this handle, so the side does not matter.
  EXPECT_EQ(PieSizeFromHandle(7, 3, 0, half, half, 2, 1), 24);
}

TEST_F(CasePieObjects, APiesHandlesResizeItAndItsMoveRecordUndoesTheChange) {
  TLinePieChartObject pie(window_.get(), 50, 50, 1, 2, "1", 4);
  // The mode and the active handle are set by hand, standing for the mouse press that would
  // normally choose them before a drag.
  pie.Mode = KyObjectModeDragging;
  pie.ActiveHandle = 7;
  bool redraw = false;
  // Pixels are whole numbers, so 53 may not survive the conversion exactly. The expected size is
  // therefore worked out from the pixel converted back, not from 53.
  const int px = window_->XToPixel(53), py = window_->YToPixel(50);
  pie.MouseDrag(0, px, py, redraw);
  EXPECT_TRUE(redraw);
  EXPECT_NEAR(pie.Size, 4 * (window_->PixelToX(px) - 50) * window_->Zoom / pie.GetEffectiveZoom(), 1e-9);
  pie.Immobilized = true;
  const float size = pie.Size;
  // The drag goes farther out, to 58, which would enlarge the pie if it were not immobilized; the
  // size must stay as the first drag left it.
  pie.MouseDrag(0, window_->XToPixel(58), py, redraw);
  EXPECT_FLOAT_EQ(pie.Size, size);
  TLineFlowObject arrow(window_.get(), 50, 50, 1, 2, "1", 5);
  EXPECT_FALSE(arrow.Resizable);
  EXPECT_TRUE(pie.Resizable);

  // The move record brings size, angle and position back, for a pie of its kind only.
  const std::unique_ptr<TUndoFormatGeneric> undo = pie.CreateMoveUndo();
  const float angle = pie.Angle;
  pie.Size = 20;
  pie.Angle = 0;
  pie.MoveTo(true, false, 70, 30);
  TScreenObject* object = &pie;
  std::string error;
  ASSERT_TRUE(undo->Undo(object, error)) << error;
  EXPECT_FLOAT_EQ(pie.Size, size);
  EXPECT_FLOAT_EQ(pie.Angle, angle);
  EXPECT_DOUBLE_EQ(pie.X, 50);
  EXPECT_DOUBLE_EQ(pie.Y, 50);
  // A bus gauge is a screen object too, but not of the class the record was made from. Undo must
  // refuse it with an error and not write pie values into it.
  TBusGauge gauge(window_.get(), 1, 0, 0, 4, 1);
  object = &gauge;
  EXPECT_FALSE(undo->Undo(object, error));
  EXPECT_EQ(error, "Invalid class type");
}

TEST_F(CasePieObjects, GaugeRecordsKeepTheirDefaultsAtOldIndices) {
  TBusGauge gauge(window_.get(), 1, 20, 30, 8, 2);
  gauge.UseDeviceLimits = false;
  gauge.SetLowLimit(0.95);
  gauge.SetHighLimit(1.05);
  gauge.SetTarget(1.0);
  gauge.GaugeColor = 0x123456;
  gauge.Flag1 = true;
  gauge.Flag3 = false;
  gauge.Reserved32 = 77;
  struct Case {
    int index;
    bool deviceLimits;  // what the read record says
    std::int32_t color;
    bool flag1, flag2, flag3;
  };
  gauge.UseDeviceLimits = true;
  // The indices show when each part entered the record. Index 39 keeps everything, 35 no longer
  // holds the device limits switch and reads false, and 25 has neither colour nor flags, so white
  // and the default flags come back. The limits and target survive at all four.
  for (const Case& c : {Case{92, true, 0x123456, true, true, false}, Case{39, true, 0x123456, true, true, false},
                        Case{35, false, 0x123456, true, true, false}, Case{25, false, 0xFFFFFF, false, true, true}}) {
    SCOPED_TRACE(c.index);
    // An unlinked gauge on device limits shows (and stores) its own limits.
    auto read = RoundTrip(gauge, c.index);
    auto* g = dynamic_cast<TBusGauge*>(read.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->UseDeviceLimits, c.deviceLimits);
    EXPECT_FLOAT_EQ(g->LowLimit, 0.95f);
    EXPECT_FLOAT_EQ(g->HighLimit, 1.05f);
    EXPECT_FLOAT_EQ(g->Target, 1.0f);
    EXPECT_EQ(g->GaugeColor, c.color);
    EXPECT_EQ(g->Flag1, c.flag1);
    EXPECT_EQ(g->Flag2, c.flag2);
    EXPECT_EQ(g->Flag3, c.flag3);
  }
  // A new gauge uses device limits; one written while linked stores the bus's limits.
  TBusGauge linked(window_.get(), 1, 20, 30, 8, 2);
  EXPECT_TRUE(linked.UseDeviceLimits);
  ASSERT_TRUE(linked.LinkObject());
  auto read = RoundTrip(linked, 92);
  auto* g = dynamic_cast<TBusGauge*>(read.get());
  ASSERT_NE(g, nullptr);
  // The object read back has not been linked, so its fields hold what the record stored: the bus's
  // limits at the time of writing.
  EXPECT_FLOAT_EQ(g->LowLimit, buses_[0]->GetVoltLimitLow());
  EXPECT_FLOAT_EQ(g->HighLimit, buses_[0]->GetVoltLimitHigh());
}

TEST_F(CasePieObjects, LineAndGeneratorGaugesRoundTrip) {
  TLineGaugeObject gauge(window_.get(), 5, 6, 8, 2, 2, 1, "1");
  gauge.Style = KyPieStyleMW;
  gauge.UseDeviceLimits = false;
  // The limit is given in MW. With the MW style the gauge shows it per unit, 150 / 100 = 1.5,
  // while the field and the record keep 150.
  gauge.SetHighLimit(150);
  TGenGaugeObject gen(window_.get(), 1, 5, 6, 8, 2);
  gen.SetHighLimit(3);
  for (int index : {92, 49, 48, 38}) {
    SCOPED_TRACE(index);
    auto read = RoundTrip(gauge, index);
    auto* g = dynamic_cast<TLineGaugeObject*>(read.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->NearBus, 2);
    EXPECT_EQ(g->FarBus, 1);
    EXPECT_EQ(g->Style, index >= 49 ? KyPieStyleMW : KyPieStyleDefault);
    // Stored in MW: writing the per-unit limit it shows would shrink it by the base at
    // every save.
    EXPECT_FLOAT_EQ(g->HighLimit, 150.0f);
    // Older records follow the window's style 3, whose limits are used as stored.
    EXPECT_DOUBLE_EQ(g->GetHighLimit(), index >= 49 ? 1.5 : 150.0);
    EXPECT_TRUE(g->LinkObject());
    auto readGen = RoundTrip(gen, index);
    auto* r = dynamic_cast<TGenGaugeObject*>(readGen.get());
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->HighLimit, 3.0f);
    EXPECT_EQ(r->Class().objectName(), "GenGaugeObject");
  }
}

TEST_F(CasePieObjects, DiagramFilesKeepTheObjectsAndTheGaugeStyles) {
  const std::filesystem::path dir = ky::test::TestFolder() / "case_pie_objects";
  std::filesystem::create_directories(dir);
  window_->Folder = dir.string() + "/";
  window_->FileName = u"pies.kyd";
  window_->AddObject(std::make_unique<TLinePieChartObject>(window_.get(), 10, 10, 1, 2, "1", 10));
  window_->AddObject(std::make_unique<TLineFlowObject>(window_.get(), 20, 10, 1, 2, "1", 5));
  window_->AddObject(std::make_unique<TBusGauge>(window_.get(), 1, 30, 10, 8, 2));
  window_->AddObject(std::make_unique<TLineGaugeObject>(window_.get(), 40, 10, 8, 2, 1, 2, "1"));
  window_->AddObject(std::make_unique<TGenGaugeObject>(window_.get(), 1, 50, 10, 8, 2));
  window_->AddObject(std::make_unique<TCaseElementPie>(TElementPieChartGaugeObject::Bus, window_.get(), 60, 10, 10));
  window_->AddObject(
      std::make_unique<TCaseElementPie>(TElementPieChartGaugeObject::Line, window_.get(), 70, 10, 10, true));
  // The fields are set on the style that Add returns, the one in the window's list, so these
  // changes are what the save writes.
  auto* style = static_cast<TKyPieChartGaugeStyle*>(
      window_->PieGaugeStyles.Add(window_->PieGaugeStyles.CreateStyle("Alpha", false)));
  style->GaugeOverrideLowLimitWithZero = true;
  style->GaugePercentOverHangTop = 0.3f;
  // Counts the objects by class name. Comparing two such maps finds a lost object as well as one
  // that came back as another class, which a plain total would miss.
  const auto counts = [](const TKyForm& w) {
    std::map<std::string, int> c;
    w.Objects().ForEach([&](TScreenObject* o) { ++c[o->Class().ClassName()]; });
    return c;
  };
  // The case version of the window record decides the style layout on both sides.
  for (const auto& [format, caseVersion] : {std::pair{92, 230}, std::pair{66, 230}, std::pair{80, 165}}) {
    SCOPED_TRACE(format);
    ASSERT_EQ(window_->SaveOneline(format, caseVersion, false), 1);
    // Each pass overwrites the same file and reads it into a new window, so nothing from an
    // earlier format can hide a loss in this one.
    TCaseWindow back(&ps_);
    std::string error;
    ASSERT_TRUE(back.OpenOnelineFile((dir / "pies.kyd").string(), false, &error)) << error;
    EXPECT_EQ(counts(back), counts(*window_));
    auto* read = back.PieGaugeStyles.FindPieStyle("Alpha");
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->GaugeOverrideLowLimitWithZero);
    EXPECT_FLOAT_EQ(read->GaugePercentOverHangTop, 0.3f);
    EXPECT_NE(back.PieGaugeStyles.FindByName("Default_SwitchedShuntStyle"), nullptr);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(CasePieObjects, BusGaugeLabelsNameTheOwnLimitColumnsTheGroupSelects) {
  TBus& bus = *buses_[0];
  TBusGauge gauge(window_.get(), bus.GetBusNum(), 0, 0, 4, 1);
  ASSERT_TRUE(gauge.LinkObject());
  ASSERT_TRUE(bus.SetLimitGroup(1));
  TLimitSet* set = ps_.GetLimitSet(1);
  ASSERT_NE(set, nullptr);
  set->SetBusRateSets(4, 2);  // low column D, high column B
  // The limit set already selects columns, but they apply only once the bus uses its own limits;
  // until then the label names the group.
  EXPECT_EQ(BusGaugeLimitLabel(gauge.State(), true), "Lim Group");  // the bus keeps no own limits
  bus.SetUseOwnLimits(true);
  bus.SetOwnVoltLimitHigh(2, 1.07F);
  bus.SetOwnVoltLimitLow(4, 0.93F);
  EXPECT_EQ(BusGaugeLimitLabel(gauge.State(), true), "Lim B");
  EXPECT_EQ(BusGaugeLimitLabel(gauge.State(), false), "Lim D");
  EXPECT_NEAR(gauge.GetHighLimit(), 1.07, 1e-6);
  EXPECT_NEAR(gauge.GetLowLimit(), 0.93, 1e-6);

  // Drawn: the labels above and below the body, the limits and the target beside it, and a
  // click region that holds them.
  TBusGauge tall(window_.get(), bus.GetBusNum(), 20, 80, 40, 10);
  ASSERT_TRUE(tall.LinkObject());
  TKyRecordingCanvas canvas;
  tall.Draw(canvas, false);
  std::vector<std::pair<std::string, TIntPoint>> texts;
  for (const TKyCanvasCall& call : canvas.Calls)
    if (call.What == TKyCanvasCall::TextRun) texts.emplace_back(call.Text, call.Points[0]);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0].first, "Lim B");
  EXPECT_EQ(texts[1].first, "Lim D");
  // Canvas Y grows downwards, so the smaller value is the higher text. The same holds for the
  // limits below: 1.07 on top, 1.00 between, 0.93 at the bottom.
  EXPECT_LT(texts[0].second.Y, texts[1].second.Y);  // above, then below
  EXPECT_EQ(texts[2].first, "1.07 pu");
  EXPECT_EQ(texts[3].first, "0.93 pu");
  EXPECT_EQ(texts[4].first, "1.00 pu");
  EXPECT_LT(texts[2].second.Y, texts[4].second.Y);
  EXPECT_LT(texts[4].second.Y, texts[3].second.Y);
  EXPECT_GT(tall.LimitLabelHeight, 0);
  // The gauge's top left corner is at 20, 80, with height 40 and width 10. The region must reach
  // at least 20 + 11.5 plus the value text, and down to 40 less two label heights. Label sizes are
  // in pixels and are converted to diagram units; 1e-9 absorbs rounding.
  EXPECT_GE(tall.XMAX, 20 + 1.15 * 10 + tall.ValueLabelWidth * window_->XUnitsPerPixel() - 1e-9);
  EXPECT_LE(tall.YMIN, 80 - 40 - 2 * tall.LimitLabelHeight * window_->YUnitsPerPixel() + 1e-9);
}

// The window's two gauge switches, limit values (6633) and limit labels (6634), come back
// from the diagram file and decide which texts a bus gauge draws.
TEST_F(CasePieObjects, TheWindowsGaugeSwitchesDecideTheBusGaugesTextsAndAreKeptInItsFile) {
  InstallWindowBlockReaders();
  const std::filesystem::path dir = ky::test::TestFolder() / "case_gauge_switches";
  std::filesystem::create_directories(dir);
  window_->Folder = dir.string() + "/";
  window_->FileName = u"gauges.kyd";
  window_->AddObject(std::make_unique<TBusGauge>(window_.get(), buses_[0]->GetBusNum(), 20, 80, 40, 10));
  struct TCase {
    bool Values, Labels;
  };
  // All four combinations are tried; the two mixed ones would reveal switches stored or read in
  // each other's place.
  const TCase cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Values) + std::to_string(c.Labels));
    if (!window_->PieChartOptions) window_->PieChartOptions = std::make_shared<TPieChartOptionsPS>();
    window_->PieChartOptions->BusGaugeFlag1 = c.Values;
    window_->PieChartOptions->BusGaugeFlag2 = c.Labels;
    ASSERT_EQ(window_->SaveOneline(KyOnelineCurrentFormatIndex, 230, false), 1);
    TCaseWindow back(&ps_);
    std::string error;
    ASSERT_TRUE(back.OpenOnelineFile((dir / "gauges.kyd").string(), false, &error)) << error;
    ASSERT_NE(back.PieChartOptions, nullptr);
    EXPECT_EQ(back.PieChartOptions->BusGaugeFlag1, c.Values);
    EXPECT_EQ(back.PieChartOptions->BusGaugeFlag2, c.Labels);
    TBusGauge* gauge = nullptr;
    // Keeps the first bus gauge found, since a pointer once set is not replaced.
    back.Objects().ForEach([&](TScreenObject* o) { gauge = gauge ? gauge : dynamic_cast<TBusGauge*>(o); });
    ASSERT_NE(gauge, nullptr);
    ASSERT_TRUE(gauge->LinkObject());
    // Labels above and below the body, then the limits and the target beside it.
    std::vector<std::string> expected;
    // The expected texts come from the gauge's own limits and label function, so this test checks
    // which texts appear and in what order, not their values. With both switches off the list is
    // empty and the gauge must draw no text.
    if (c.Labels)
      for (bool high : {true, false}) expected.push_back(BusGaugeLimitLabel(gauge->State(), high));
    if (c.Values)
      for (double v : {gauge->GetHighLimit(), gauge->GetLowLimit(), gauge->GetTarget()})
        expected.push_back(GaugeNumberText(v) + " pu");
    TKyRecordingCanvas canvas;
    gauge->Draw(canvas, false);
    std::vector<std::string> texts;
    for (const TKyCanvasCall& call : canvas.Calls)
      if (call.What == TKyCanvasCall::TextRun) texts.push_back(call.Text);
    EXPECT_EQ(texts, expected);
  }
  std::filesystem::remove_all(dir);
}

// After a drawing the click region holds the gauge's texts: a line gauge's reaches a value
// text's height above the gauge (a value on the top mark) and below its labels; a bus gauge's
// holds the two limit labels and grows by a fifth of its width while violated, but not on the
// side of its value texts.
TEST_F(CasePieObjects, GaugeClickRegionsHoldTheirTexts) {
  const double ppx = window_->XUnitsPerPixel(), ppy = window_->YUnitsPerPixel();
  TLineGaugeObject line(window_.get(), 20, 80, 40, 10, 1, 2, "1");
  // The click region depends on label sizes that are measured while drawing, so Draw has to run
  // before the region is compared.
  line.Style = KyPieStyleMVA;
  ASSERT_TRUE(line.LinkObject());
  TKyRecordingCanvas canvas;
  line.Draw(canvas, false);
  ASSERT_GT(line.ValueLabelHeight, 0);
  EXPECT_DOUBLE_EQ(line.YMAX, 80 + line.ValueLabelHeight * ppy);
  EXPECT_DOUBLE_EQ(line.YMIN, 80 - line.DrawnHeight -
                                  (line.LimitLabelHeight + line.UnitLabelHeight + line.ValueLabelHeight) * ppy);
  EXPECT_DOUBLE_EQ(line.XMAX, 20 + 1.15 * line.DrawnWidth + line.ValueLabelWidth * ppx);

  // A voltage of 1.0 is within the limits and 1.5 violates them; 1.2 below merely separates the
  // two. While violated, the margin is a fifth of the drawn width, so a width of 10 would add 2 to
  // the left, top and bottom. XMAX has no margin in its sum.
  for (const double volts : {1.0, 1.5}) {
    SCOPED_TRACE(volts);
    buses_[0]->SetVoltPolar(volts, 0);
    TBusGauge bus(window_.get(), buses_[0]->GetBusNum(), 20, 80, 40, 10);
    ASSERT_TRUE(bus.LinkObject());
    bus.Draw(canvas, false);
    ASSERT_EQ(bus.IsViolated(), volts > 1.2);
    ASSERT_GT(bus.LimitLabelHeight, 0);
    const double margin = bus.IsViolated() ? 0.2 * bus.DrawnWidth : 0;
    EXPECT_DOUBLE_EQ(bus.XMIN, 20 - margin);
    EXPECT_DOUBLE_EQ(bus.XMAX, 20 + 1.15 * bus.DrawnWidth + bus.ValueLabelWidth * ppx);
    EXPECT_DOUBLE_EQ(bus.YMAX, 80 + margin);
    EXPECT_DOUBLE_EQ(bus.YMIN, 80 - bus.DrawnHeight - margin - 2 * bus.LimitLabelHeight * ppy);
  }
  buses_[0]->SetVoltPolar(1.0, 0);
}

TEST_F(CasePieObjects, LineGaugeHidesInRunModeByThePieOptions) {
  TLineGaugeObject gauge(window_.get(), 20, 80, 40, 10, 1, 2, "1");
  gauge.Style = KyPieStyleMVA;
  ASSERT_TRUE(gauge.LinkObject());
  auto options = std::make_shared<TPieChartOptionsPS>();
  window_->PieChartOptions = options;
  struct TCase {
    bool RunMode, ShowInRunMode, OnlyIfRelevant;
    double Rating;
    bool Hidden;
  };
  // In Run mode a gauge hides when ShowInRunMode is off, even with a rating, or when only relevant
  // data shows and the rating is zero. A zero rating alone does not hide it.
  const TCase cases[] = {{false, false, true, 0.0, false},  // Edit mode shows every gauge
                         {true, true, true, 1.0, false},    {true, true, true, 0.0, true},
                         {true, true, false, 0.0, false},   {true, false, false, 1.0, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.RunMode) + std::to_string(c.ShowInRunMode) + std::to_string(c.OnlyIfRelevant) +
                 " rating " + std::to_string(c.Rating));
    window_->Mode = c.RunMode ? KyOnelineRunMode : KyObjectModeIdle;
    // The gauge has a mode of its own, which is kept equal to the window's so that both agree on
    // whether this is Run mode.
    gauge.Mode = window_->Mode;
    options->ShowInRunMode = c.ShowInRunMode;
    options->OnlyIfRelevant = c.OnlyIfRelevant;
    line_->SetRatingMVA(1, c.Rating);
    // Cleared before each case, so the flag checked below can only come from this pass of the
    // filters.
    gauge.HiddenByFilter = false;
    gauge.ApplyDisplayFilters();
    EXPECT_EQ(gauge.HiddenByFilter, c.Hidden);
  }
}

TEST_F(CasePieObjects, LineGaugeDrawsItsLabelsAndKeepsTheValueTextClearOfTheLimits) {
  TLineGaugeObject gauge(window_.get(), 20, 80, 40, 10, 1, 2, "1");
  gauge.Style = KyPieStyleMVA;
  ASSERT_TRUE(gauge.LinkObject());
  TKyRecordingCanvas canvas;
  gauge.Draw(canvas, false);
  // Texts are kept in drawing order with their positions, because the checks below tell value and
  // low limit apart by order alone: both read 0.00.
  std::vector<std::pair<std::string, TIntPoint>> texts;
  std::int32_t fontHeight = 0;
  for (const TKyCanvasCall& call : canvas.Calls)
    if (call.What == TKyCanvasCall::TextRun) {
      texts.emplace_back(call.Text, call.Points[0]);
      fontHeight = call.Font.Height;
    }
  // The limit letter above, the unit below, then the value (no flow), high and low texts.
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0].first, "Lim A");
  EXPECT_EQ(texts[1].first, "MVA");
  EXPECT_EQ(texts[2].first, "0.00");
  EXPECT_EQ(texts[3].first, "100.00");
  EXPECT_EQ(texts[4].first, "0.00");
  // The value lies on the low limit: its text moves a line above the low text.
  EXPECT_GE(texts[4].second.Y - texts[2].second.Y, fontHeight - 1);
  EXPECT_GT(gauge.UnitLabelHeight, 0);
}

TEST_F(CasePieObjects, DisplayAuxFilesKeepBranchPies) {
  // The case has no circuit 3 between these buses, so this pie cannot link. Its keys, position and
  // size must still pass through the file, which shows that saving does not depend on a link.
  auto* pie = window_->AddObject(std::make_unique<TLinePieChartObject>(window_.get(), 10, 20, 2, 1, "3", 12));
  ASSERT_NE(pie, nullptr);
  const std::filesystem::path path = ky::test::TestFolder() / "case_pies.axd";
  std::string error;
  ASSERT_TRUE(window_->GetFormDataModel()->WriteDisplayAuxFile(path.string(), false, error)) << error;
  TCaseWindow back(&ps_);
  // The second window starts without objects, so the load has to create the pie; this option lets
  // it do so without a question to the user.
  ASSERT_TRUE(LoadDisplayAuxFile(path.string(), back, KyCreateWithoutAsking));
  TLinePieChartObject* read = nullptr;
  back.Objects().ForEach([&](TScreenObject* o) {
    if (auto* p = dynamic_cast<TLinePieChartObject*>(o)) read = p;
  });
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->NearBus, 2);
  EXPECT_EQ(read->FarBus, 1);
  // The circuit is trimmed before comparing, so blanks around the identifier do not matter.
  EXPECT_EQ(TrimBlank(read->Circuit), "3");
  EXPECT_DOUBLE_EQ(read->X, 10.0);
  EXPECT_DOUBLE_EQ(read->Y, 20.0);
  EXPECT_FLOAT_EQ(read->Size, 12.0f);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace ky
