// Branch symbols on a polyline body: records, flow symbols on the recording canvas,
// automatic insertion, series glyphs, three-winding and multi-section symbols, interfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "foundation/CaptionList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/Geometry.h"
#include "foundation/LocaleSettings.h"
#include "objects/FieldTypeTable.h"
#include "oneline/Canvas.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/UndoStack.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/symbols/SeriesSymbols.h"
#include "oneline/symbols/SymbolTestSupport.h"
#include "ui/MessageSink.h"

namespace ky {
namespace {

using symbols_test::NewCaseWindow;
using symbols_test::RecordDated;
using symbols_test::TFakeCaseWindow;
using symbols_test::TFakeRecord;

// The fake window that also answers the insertion hooks.
class TInsertWindow : public TFakeCaseWindow {
 public:
  double GetDefaultBreakerSize(const TBasicPwrflowObject&) const override { return BreakerSize; }
  double GetDefaultPieSize(const TBasicPwrflowObject&) const override { return 10; }
  TScreenObject* InsertBreaker(TBasicPwrflowObject&, double x, double y, double size) override {
    Breakers.push_back({x, y, size});
    return nullptr;
  }
  TScreenObject* InsertBranchPie(TBasicPwrflowObject&, double x, double y, double size) override {
    Pies.push_back({x, y, size});
    return nullptr;
  }
  struct TPlaced {
    double X, Y, Size;
  };
  double BreakerSize = 1;
  std::vector<TPlaced> Breakers, Pies;
};

std::unique_ptr<TLine> Body(TNWin* window, std::initializer_list<TLinePoint> points) {
  auto body = std::make_unique<TLine>(window, KyObjectModeIdle, 0, 1, 0);
  for (const TLinePoint& p : points) body->AddPoint(p.X, p.Y);
  body->SetPokeRegion();
  return body;
}

template <class T>
std::unique_ptr<T> NewLine(TNWin* window, std::initializer_list<TLinePoint> points) {
  auto line = std::make_unique<T>(window, 0.0, 0.0, 1, 2, "1", Body(window, points));
  line->SetPokeRegion();
  return line;
}

// Copies of the recorded calls of a kind.
std::vector<TKyCanvasCall> CallsOf(const TKyRecordingCanvas& canvas, TKyCanvasCall::Kind kind) {
  std::vector<TKyCanvasCall> calls;
  for (const auto& call : canvas.Calls)
    if (call.What == kind) calls.push_back(call);
  return calls;
}

// The widest extent of a recorded call's points.
int Extent(const TKyCanvasCall& call) {
  int lo = 1 << 30, hi = -(1 << 30);
  for (const TIntPoint& p : call.Points) {
    lo = std::min({lo, p.X, p.Y});
    hi = std::max({hi, p.X, p.Y});
  }
  int xl = 1 << 30, xh = -(1 << 30), yl = 1 << 30, yh = -(1 << 30);
  for (const TIntPoint& p : call.Points) {
    xl = std::min(xl, p.X);
    xh = std::max(xh, p.X);
    yl = std::min(yl, p.Y);
    yh = std::max(yh, p.Y);
  }
  return std::max(xh - xl, yh - yl);
}

// A linked line in Run mode, shown with flows, sized without the flow.
struct TFlowFixture {
  TFlowFixture() : window(NewCaseWindow()) {
    window->Mode = KyOnelineRunMode;
    window->Display.SizeByFlow = 0;
    window->Display.Density = 4;  // spacing 10
    window->Display.Size = 250;   // base size 15: 2 pixels on the 100-pixel test view
    window->Display.MaxFlowBranches = 200;
    line = NewLine<TACLineGenericObject>(window.get(), {{0, 50}, {80, 50}});
    line->SetMode(KyOnelineRunMode);
    record.Values = {{KyFieldLineMW, 50}, {KyFieldLineLimMVA, 100}, {KyFieldLineMVR, 10}, {KyFieldLinePTDF, 20}};
    record.Texts[KyFieldOnline] = "YES";
    window->Link(*line, record);
    line->FromBusRef = &bus;
  }
  std::vector<TKyCanvasCall> Arrows() {
    canvas.Calls.clear();
    line->Draw(canvas, false);
    return CallsOf(canvas, TKyCanvasCall::Polygon);
  }
  std::unique_ptr<TFakeCaseWindow> window;
  std::unique_ptr<TACLineGenericObject> line;
  TFakeRecord record, bus;
  TKyRecordingCanvas canvas;
};

// ---- Records ----

// An old branch record (before 1996-03-14, so without a stack level): the poke part, the
// graphic part of its date (before 1996-01-01 without the poke's fill colour; before 1996-01-01 the thickness stands where the width later
// does), a one-byte device ID, the keys with the circuit as a number, then the tail.
std::vector<std::uint8_t> OldBranchRecord(TFakeCaseWindow& window, double x, double y, double width,
                                          std::int16_t orientation, std::int32_t code,
                                          const oneline_test::TBytes& tail) {
  std::vector<std::uint8_t> bytes = oneline_test::PokePartDated(window, std::max(code, 35744));
  std::memcpy(bytes.data() + 16, &code, sizeof code);
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  std::memcpy(bytes.data(), &fx, 4);
  std::memcpy(bytes.data() + 4, &fy, 4);
  if (code < 35744) bytes.resize(bytes.size() - 4);  // no fill colour yet
  oneline_test::TBytes rest;
  rest.F32(2);
  if (code < 35744)
    rest.I16(1);
  else
    rest.F32(static_cast<float>(width));
  rest.I16(orientation).I16(0);
  rest.I8('1').I32(12).I32(4).I32(1);
  bytes.insert(bytes.end(), rest.Data().begin(), rest.Data().end());
  bytes.insert(bytes.end(), tail.Data().begin(), tail.Data().end());
  return bytes;
}

TEST(BranchLineRecord, OldBodiesFromRelativeStepsInSinglePrecision) {
  auto window = NewCaseWindow();
  bool failed = false;
  oneline_test::TBytes none;
  none.I16(0);
  TKyMemoryStream probe(OldBranchRecord(*window, 0.5, 0.5, 1, 6, 35743, none));
  TOnelineReader probeReader(probe);
  bool cont = true;
  ASSERT_NE(window->CreateObjectFromStream(probeReader, 10163, cont), nullptr) << probeReader.ErrorText();
  EXPECT_EQ(probe.Remaining(), 0) << "the whole record is read";
  auto read = oneline_test::ReadObject(*window, 10163, OldBranchRecord(*window, 0.5, 0.5, 1, 6, 35743, none), &failed);
  ASSERT_FALSE(failed);
  const TLine* body = static_cast<TMultiLineGenericObject&>(*read).GetLineBody();
  ASSERT_EQ(body->Vertices.size(), 1u);
  EXPECT_EQ(body->Vertices[0], (TLinePoint{0.5, 0.5}));

  oneline_test::TBytes steps;
  steps.I16(3);
  for (int i = 0; i < 3; ++i) steps.F32(1).F32(0);
  read = oneline_test::ReadObject(*window, 10163, OldBranchRecord(*window, 0.5, 0.5, 1, 6, 35743, steps), &failed);
  ASSERT_FALSE(failed);
  body = static_cast<TMultiLineGenericObject&>(*read).GetLineBody();
  ASSERT_EQ(body->Vertices.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(body->Vertices[static_cast<std::size_t>(i)].X, 0.5 + i);

  // Steps of 0.1 add up as singles, not as doubles.
  oneline_test::TBytes tenths;
  tenths.I16(3);
  for (int i = 0; i < 3; ++i) tenths.F32(0.1F).F32(0);
  read = oneline_test::ReadObject(*window, 10163, OldBranchRecord(*window, 0, 0, 1, 6, 35743, tenths), &failed);
  ASSERT_FALSE(failed);
  float sum = 0;
  for (int i = 0; i < 3; ++i) sum += 0.1F;
  EXPECT_EQ(static_cast<TMultiLineGenericObject&>(*read).GetLineBody()->Vertices[3].X, static_cast<double>(sum));
}

TEST(BranchLineRecord, WrittenAndReadBackUnderTheirCodes) {
  auto window = NewCaseWindow();
  auto tx = NewLine<TTransformerGenericObject>(window.get(), {{0, 0}, {10, 0}, {20, 5}});
  tx->SymbolSegment = 2;
  auto cap = NewLine<TACSeriesCapacitorGenericObject>(window.get(), {{0, 0}, {10, 0}});
  cap->SymbolSegment = 1;
  cap->Gap = 0.25F;
  auto ms = NewLine<TMSLineGenericObject>(window.get(), {{0, 0}, {30, 0}});
  ms->SectionCount = 3;
  ms->FirstSectionVertex = 1;
  const struct {
    TScreenObject* Object;
    std::int16_t Code;
  } cases[] = {{tx.get(), 10167}, {cap.get(), 10215}, {ms.get(), 10168}};
  for (const auto& c : cases) {
    bool failed = false;
    const auto bytes = oneline_test::RecordBytes(*c.Object, KyOnelineCurrentFormatIndex);
    auto read = oneline_test::ReadObject(*window, c.Code, bytes, &failed);
    ASSERT_FALSE(failed) << c.Code;
    EXPECT_EQ(&read->Class(), &c.Object->Class());
    EXPECT_EQ(oneline_test::RecordBytes(*read, KyOnelineCurrentFormatIndex), bytes) << c.Code;
  }
}

TEST(TransformerRecord, OldBoxBecomesTwoPointsOnSegmentOne) {
  auto window = NewCaseWindow();
  oneline_test::TBytes segment;
  segment.I8(7);
  bool failed = false;
  const std::int32_t code = OnelineVersionFromDate(1996, 3, 1);
  auto read = oneline_test::ReadObject(*window, 10165, OldBranchRecord(*window, 10, 5, 4, 3, code, segment), &failed);
  ASSERT_FALSE(failed);
  auto& tx = static_cast<TTransformerGenericObject&>(*read);
  ASSERT_EQ(tx.GetLineBody()->Vertices.size(), 2u);
  EXPECT_EQ(tx.GetLineBody()->Vertices[0], (TLinePoint{10, 5}));
  EXPECT_EQ(tx.GetLineBody()->Vertices[1], (TLinePoint{6, 5}));
  EXPECT_EQ(tx.SymbolSegment, 1);
  EXPECT_EQ(tx.Orientation, 8);
}

TEST(InterfaceRecord, NameLengthsByEraAndFormat) {
  auto window = NewCaseWindow();
  TInterfaceGenericObject iface(window.get(), 0, 0, "  " + std::string(30, 'N') + " ");
  iface.LineBody->AddPoint(0, 0);
  iface.LineBody->AddPoint(10, 0);
  EXPECT_EQ(iface.LinkName, std::string(30, 'N'));
  EXPECT_EQ(iface.SGGetField(KyFieldTypeSOID1, 0, 0, 0), iface.LinkName);
  EXPECT_EQ(iface.SGGetField(KyFieldTypeSOID2, 0, 0, 0), "");
  // Format 1 stores the name in 25 bytes: a 30-character name keeps 24.
  const auto bytes = oneline_test::RecordBytes(iface, 1);
  bool failed = false;
  auto read = oneline_test::ReadObject(*window, 10150, bytes, &failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(static_cast<TInterfaceGenericObject&>(*read).LinkName, std::string(24, 'N'));

  // The long name begins with records of 1998-02-25 (36543); the day before has 13 bytes.
  TInterfaceGenericObject shortName(window.get(), 0, 0, "ABC");
  shortName.LineBody->AddPoint(0, 0);
  std::vector<std::uint8_t> at = RecordDated(shortName, 36543);
  read = oneline_test::ReadObject(*window, 10150, at, &failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(static_cast<TInterfaceGenericObject&>(*read).LinkName, "ABC");
  std::vector<std::uint8_t> before = RecordDated(shortName, 36542);
  before.resize(before.size() - 25);
  oneline_test::TBytes name13;
  name13.I8(3).I8('A').I8('B').I8('C');
  for (int i = 0; i < 9; ++i) name13.I8(0);
  before.insert(before.end(), name13.Data().begin(), name13.Data().end());
  read = oneline_test::ReadObject(*window, 10150, before, &failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(static_cast<TInterfaceGenericObject&>(*read).LinkName, "ABC");
}

std::vector<std::uint8_t> BigEndianGolden(std::initializer_list<std::pair<char, double>> items) {
  std::vector<std::uint8_t> out;
  for (const auto& [kind, v] : items) {
    std::uint8_t b[4];
    if (kind == 'i') {
      const auto i = static_cast<std::int32_t>(v);
      std::memcpy(b, &i, 4);
    } else if (kind == 'f') {
      const auto f = static_cast<float>(v);
      std::memcpy(b, &f, 4);
    } else {
      out.push_back(static_cast<std::uint8_t>(v));
      continue;
    }
    out.insert(out.end(), {b[3], b[2], b[1], b[0]});
  }
  return out;
}

// Both records start with the body's own: thickness (int16), colour and fill colour (int32), a
// byte 1 when it fills, then the vertex count (int16) and singles in the applet record; in the
// 3D record the count as an int32, again as an int16 most significant byte first, and doubles.
TEST(ACLineStreams, AppletAndThreeDRecordsMatchTheirGoldens) {
  TFlowFixture f;
  std::vector<std::uint8_t> java;
  f.line->WriteJavaStream(java, 1);
  EXPECT_EQ(java, BigEndianGolden({{'b', 0}, {'b', 1}, {'i', 0}, {'i', -1}, {'b', 0}, {'b', 0}, {'b', 2},
                                   {'f', 0}, {'f', 50}, {'f', 80}, {'f', 50}, {'i', 1}, {'i', 2},
                                   {'b', 1}, {'b', 0xB1}, {'f', 50}, {'f', 10}, {'f', 100}}));
  std::vector<std::uint8_t> threeD;
  f.line->Write3DStream(threeD, 1);
  oneline_test::TBytes golden;
  golden.I16(1).I32(0).I32(-1).I8(0).I32(2).I8(0).I8(2).F64(0).F64(50).F64(80).F64(50);
  golden.I32(1).I32(2).I16(1).I8('1').F32(50).F32(10).F32(100);
  EXPECT_EQ(threeD, golden.Data());

  // Unlinked: an int32 0 for the keys and three zero singles in the applet record, the 0
  // alone after the body in the 3D record.
  auto unlinked = NewLine<TACLineGenericObject>(f.window.get(), {{0, 0}, {1, 0}});
  java.clear();
  unlinked->WriteJavaStream(java, 1);
  EXPECT_EQ(java, BigEndianGolden({{'b', 0}, {'b', 1}, {'i', 0}, {'i', -1}, {'b', 0}, {'b', 0}, {'b', 2},
                                   {'f', 0}, {'f', 0}, {'f', 1}, {'f', 0}, {'i', 0}, {'f', 0}, {'f', 0},
                                   {'f', 0}}));
  threeD.clear();
  unlinked->Write3DStream(threeD, 1);
  oneline_test::TBytes unlinkedGolden;
  unlinkedGolden.I16(1).I32(0).I32(-1).I8(0).I32(2).I8(0).I8(2).F64(0).F64(0).F64(1).F64(0).I32(0);
  EXPECT_EQ(threeD, unlinkedGolden.Data());
}

// ---- Flow symbols ----

TEST(BranchFlowArrows, ShownOnlyInRunModeWithADensity) {
  TFlowFixture f;
  EXPECT_FALSE(f.Arrows().empty());
  f.window->Display.Density = 0;
  EXPECT_TRUE(f.Arrows().empty());
  f.window->Display.Density = 4;
  f.line->SetMode(KyObjectModeIdle);
  EXPECT_TRUE(f.Arrows().empty()) << "edit mode";
  f.line->SetMode(KyOnelineRunMode);
  f.line->FromBusRef = nullptr;
  EXPECT_TRUE(f.Arrows().empty()) << "no from bus";
}

// Conditional formatting shows arrows the window does not (in its primary colour, the
// second quantity in its secondary one), hides them, and never shows them in edit mode.
TEST(BranchFlowArrows, ConditionalFormattingShowsAndHidesThem) {
  constexpr std::int32_t kPrimary = 0x0000AA, kSecondary = 0x00AA00;
  TFlowFixture f;
  const auto arrowsWith = [&](bool show, bool hide) {
    TConditionalDynamicFormatting set("set", "");
    set.SetShowFlows(show, kPrimary, kSecondary);
    set.SetHideFlows(hide);
    f.line->AddAttachedDisplay(&set);
    f.line->BeginDynamicFormat();
    auto arrows = f.Arrows();
    f.line->EndDynamicFormat();
    f.line->RemoveAttachedDisplay(&set);
    return arrows;
  };
  ASSERT_FALSE(arrowsWith(false, false).empty());
  EXPECT_TRUE(arrowsWith(false, true).empty()) << "hidden";
  EXPECT_TRUE(arrowsWith(true, true).empty()) << "hiding wins";
  f.window->Display.ShowAnimatedFlows = 0;
  ASSERT_TRUE(arrowsWith(false, false).empty());
  const auto forced = arrowsWith(true, false);
  ASSERT_FALSE(forced.empty());
  for (const auto& arrow : forced) EXPECT_EQ(arrow.Brush.Color, kPrimary);

  f.window->Options.SetInt16(1090, 3);  // MW and Mvar
  std::size_t primary = 0, secondary = 0;
  for (const auto& arrow : arrowsWith(true, false)) {
    primary += arrow.Brush.Color == kPrimary ? 1 : 0;
    secondary += arrow.Brush.Color == kSecondary ? 1 : 0;
  }
  EXPECT_GT(primary, 0U);
  EXPECT_GT(secondary, 0U);
  f.line->SetMode(KyObjectModeIdle);
  EXPECT_TRUE(arrowsWith(true, false).empty()) << "edit mode";
}

TEST(BranchFlowArrows, OverloadColourOnlyForMegawatts) {
  const struct {
    double Percent;
    std::int16_t Quantity;
    bool Red;
  } cases[] = {{100.4, 0, false}, {100.5, 0, true}, {-100.5, 3, true}, {100.5, 2, false}, {150, 1, false}};
  for (const auto& c : cases) {
    TKyBranchFlowInputs in;
    in.Quantity = c.Quantity;
    in.QuantityColor = 0x00FF00;
    in.Value = [&](std::uint16_t field, int) {
      return field == KyFieldLineMaxPercent ? c.Percent : field == KyFieldLineLimMVA ? 100.0 : 30.0;
    };
    const auto r = TTransmissionLineGenericObject::ComputeBranchFlowArrows(in);
    EXPECT_EQ(r.FillColor, c.Red ? KyOverloadArrowColor : 0x00FF00) << c.Percent << " q" << c.Quantity;
  }
  TFlowFixture f;
  f.record.Values[KyFieldLineMaxPercent] = 100.5;
  const auto arrows = f.Arrows();
  ASSERT_FALSE(arrows.empty());
  EXPECT_EQ(arrows.front().Brush.Color, KyOverloadArrowColor);
}

TEST(BranchFlowArrows, StepsPercentAndDirections) {
  TKyBranchFlowInputs in;
  in.Spacing = 10;
  in.Speed = 2;
  in.Reference = 100;
  double mw[2] = {0, 0};
  double limit = 0;
  in.Value = [&](std::uint16_t field, int location) {
    if (field == KyFieldLineMW) return mw[location];
    return field == KyFieldLineLimMVA ? limit : 0.0;
  };
  // Without flow a branch still moves at the half-speed step, backwards for reversed flow.
  in.SpeedByFlow = false;
  EXPECT_DOUBLE_EQ(TTransmissionLineGenericObject::ComputeBranchFlowArrows(in).Step, 10);
  in.SpeedByFlow = true;
  mw[0] = 50;
  mw[1] = -48;
  auto r = TTransmissionLineGenericObject::ComputeBranchFlowArrows(in);
  EXPECT_DOUBLE_EQ(r.Step, 0.49 * 2 * 10);
  EXPECT_DOUBLE_EQ(r.FromFlow, 0.5);
  EXPECT_DOUBLE_EQ(r.ToFlow, 0.48);
  in.Show = 2;
  EXPECT_EQ(TTransmissionLineGenericObject::ComputeBranchFlowArrows(in).Step, 0) << "show 2 stands still";
  in.Show = 1;
  // The far end's reading when the from end lies at the last vertex.
  in.FromAtStart = false;
  r = TTransmissionLineGenericObject::ComputeBranchFlowArrows(in);
  EXPECT_DOUBLE_EQ(r.FromFlow, -0.48);
  EXPECT_DOUBLE_EQ(r.ToFlow, -0.5);
  in.FromAtStart = true;
  // Percent with a limit of 0 gives no flow at all.
  in.Percent = true;
  r = TTransmissionLineGenericObject::ComputeBranchFlowArrows(in);
  EXPECT_EQ(r.FromFlow, 0);
  EXPECT_EQ(r.ToFlow, 0);
  limit = 200;
  EXPECT_DOUBLE_EQ(TTransmissionLineGenericObject::ComputeBranchFlowArrows(in).FromFlow, 0.25);
  // Flows beyond twice the reference are clamped.
  in.Percent = false;
  mw[0] = 900;
  EXPECT_DOUBLE_EQ(TTransmissionLineGenericObject::ComputeBranchFlowArrows(in).FromFlow, 2);
}

TEST(BranchFlowArrows, PercentWithoutLimitShrinksArrowsToNothing) {
  TFlowFixture f;
  f.window->Display.SizeByFlow = 1;
  f.window->Display.FlowParameter = 1;
  f.record.Values[KyFieldLineLimMVA] = 0;
  EXPECT_TRUE(f.Arrows().empty());
  f.record.Values[KyFieldLineLimMVA] = 100;
  EXPECT_FALSE(f.Arrows().empty());
}

TEST(BranchFlowArrows, SecondQuantityAtPTDFSize) {
  TFlowFixture f;
  f.window->Options.SetInt16(1090, 4);
  const auto arrows = f.Arrows();
  ASSERT_GE(arrows.size(), 4u);
  // The MW arrows come first, then the PTDF arrows at 0.38 of their size.
  const int mwSize = Extent(arrows.front());
  const int ptdfSize = Extent(arrows.back());
  EXPECT_GT(mwSize, ptdfSize);
  EXPECT_FLOAT_EQ(f.line->GetLineBody()->FlowStartSize, static_cast<float>(15 * 0.38));
}

// The arrows step once per animation frame: a repaint between frames (an exposed window, a
// still frame) draws them where they stand, however often it comes.
TEST(BranchFlowArrows, ArrowsStepOncePerAnimationFrameAndStandInAStillOne) {
  struct TCase {
    int Frames, Draws;
    bool Moves;
  };
  const TCase cases[] = {{0, 1, false}, {0, 3, false}, {1, 1, true}, {1, 3, true}};
  TFlowFixture f;
  const TLine& body = *f.line->GetLineBody();
  f.Arrows();
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Frames << " frames, " << c.Draws << " draws");
    const float before = body.FirstPhase;
    f.window->FlowFrame += static_cast<std::uint32_t>(c.Frames);
    const auto first = f.Arrows();
    const float drawn = body.FirstPhase;
    EXPECT_EQ(drawn != before, c.Moves);
    for (int i = 1; i < c.Draws; ++i) {
      const auto again = f.Arrows();
      EXPECT_EQ(body.FirstPhase, drawn);
      ASSERT_EQ(again.size(), first.size());
      for (std::size_t k = 0; k < first.size(); ++k) EXPECT_EQ(again[k].Points, first[k].Points);
    }
  }
}

TEST(BranchFlowArrows, PhaseAdvancesAndWrapsAndStandsStillAtShowTwo) {
  TFlowFixture f;
  TLine& body = *f.line->GetLineBody();
  f.Arrows();
  const float spacing = body.FlowSpacing;
  EXPECT_FLOAT_EQ(spacing, 10);
  // At most the animation rate's share of a spacing a frame (a whole spacing would stand
  // still): the phase moves each frame, less than a spacing, and wraps within a few spacings.
  std::vector<float> phases;
  for (int i = 0; i < 40; ++i) {
    ++f.window->FlowFrame;
    f.Arrows();
    phases.push_back(body.FirstPhase);
    EXPECT_GE(body.FirstPhase, 0);
    EXPECT_LT(body.FirstPhase, spacing);
  }
  EXPECT_NE(phases[0], phases[1]);
  EXPECT_LE(std::fabs(phases[1] - phases[0]), KyDefaultAnimationRate * spacing + 1e-4);
  EXPECT_TRUE(std::any_of(phases.begin() + 1, phases.end(), [&](float p) { return p < phases[0]; })) << "wrapped";
  f.window->Display.ShowAnimatedFlows = 2;
  const float still = body.FirstPhase;
  const auto a = f.Arrows();
  const auto b = f.Arrows();
  EXPECT_EQ(body.FirstPhase, still);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].Points, b[i].Points);
  EXPECT_DOUBLE_EQ(WrapFlowPhase(-1, 10), 9);
  EXPECT_DOUBLE_EQ(WrapFlowPhase(25, 10), 5);
  EXPECT_DOUBLE_EQ(WrapFlowPhase(3, 0), 0);
}

TEST(BranchFlowArrows, CounterFlowMeetsAndMinimumPixelsOnlyInService) {
  TFlowFixture f;
  f.window->Display.SizeByFlow = 1;
  f.window->Display.ShowAnimatedFlows = 2;
  // Both ends feed the line: the arrows point toward a meeting point between the ends.
  f.record.Values[KyFieldLineMW] = 50;  // read at both ends: from +50, to -50
  auto arrows = f.Arrows();
  ASSERT_GE(arrows.size(), 2u);
  EXPECT_LT(f.line->GetLineBody()->FlowEndSize, 0);
  EXPECT_GT(f.line->GetLineBody()->FlowStartSize, 0);
  // The tip is the polygon's first point: right of the rest near the start, left near the end.
  const auto pointsRight = [](const TKyCanvasCall& arrow) {
    int others = 0;
    for (std::size_t i = 1; i < arrow.Points.size(); ++i) others += arrow.Points[i].X;
    return arrow.Points[0].X * static_cast<int>(arrow.Points.size() - 1) > others;
  };
  const auto byX = [](const TKyCanvasCall& a, const TKyCanvasCall& b) { return a.Points[0].X < b.Points[0].X; };
  std::sort(arrows.begin(), arrows.end(), byX);
  EXPECT_TRUE(pointsRight(arrows.front()));
  EXPECT_FALSE(pointsRight(arrows.back()));
  f.window->Display.MinimumSizePixels = 9;
  arrows = f.Arrows();
  EXPECT_EQ(f.line->GetLineBody()->MinimumSymbolPixels, 9);
  for (const auto& arrow : arrows) EXPECT_GE(Extent(arrow), 9) << "at least the minimum pixels";
  f.record.Texts[KyFieldOnline] = "NO";
  f.Arrows();
  EXPECT_EQ(f.line->GetLineBody()->MinimumSymbolPixels, 0);
}

TEST(DCLineFlowArrows, NoneForPTDFOrMvarAndStillAtShowTwo) {
  auto window = NewCaseWindow();
  window->Mode = KyOnelineRunMode;
  window->Display.Density = 4;
  auto dc = NewLine<TDCLineGenericObject>(window.get(), {{0, 50}, {80, 50}});
  dc->SetMode(KyOnelineRunMode);
  TFakeRecord record, bus;
  record.Values = {{KyFieldDCLMW, 60}, {KyFieldDCLMVR, 20}};
  window->Link(*dc, record);
  dc->FromBusRef = &bus;
  TKyRecordingCanvas canvas;
  const auto draw = [&] {
    canvas.Calls.clear();
    dc->Draw(canvas, false);
    return CallsOf(canvas, TKyCanvasCall::Polygon).size();
  };
  EXPECT_GT(draw(), 0u);
  for (const std::int16_t q : {KyFlowQuantityPTDF, KyFlowQuantityMvar}) {
    window->Options.SetInt16(1090, q);
    EXPECT_EQ(draw(), 0u) << q;
  }
  window->Options.SetInt16(1090, 0);
  window->Display.ShowAnimatedFlows = 2;
  draw();
  const float phase = dc->GetLineBody()->FirstPhase;
  draw();
  EXPECT_EQ(dc->GetLineBody()->FirstPhase, phase);
  double base = 0, p = 0, flow = 0;
  dc->ComputeDCLineFlowArrow(base, p, flow);
  EXPECT_DOUBLE_EQ(flow, 60);
  EXPECT_FLOAT_EQ(static_cast<float>(p), phase);
}

TEST(InterfaceFlowArrows, ReversedWhenFromEndIsNotAtStart) {
  TKyBranchFlowInputs in;
  in.HasRecord = true;
  in.Spacing = 10;
  in.Reference = 100;
  in.ShowCounterFlow = true;
  double mw = 40, ptdf = 0.2;
  in.Value = [&](std::uint16_t field, int) { return field == KyFieldFGMW ? mw : field == KyFieldFGPTDF ? ptdf : 0; };
  auto r = TInterfaceGenericObject::ComputeInterfaceFlowArrows(in);
  EXPECT_DOUBLE_EQ(r.FromFlow, 0.4);
  EXPECT_DOUBLE_EQ(r.ToFlow, 0.4);
  in.FromAtStart = false;
  r = TInterfaceGenericObject::ComputeInterfaceFlowArrows(in);
  EXPECT_DOUBLE_EQ(r.FromFlow, -0.4);
  // The PTDF against the MW flow is a counter flow whichever way the symbol runs.
  in.Quantity = KyFlowQuantityPTDF;
  ptdf = -0.2;
  for (const bool atStart : {true, false}) {
    in.FromAtStart = atStart;
    EXPECT_TRUE(TInterfaceGenericObject::ComputeInterfaceFlowArrows(in).CounterFlow) << atStart;
  }
  ptdf = 0.2;
  for (const bool atStart : {true, false}) {
    in.FromAtStart = atStart;
    EXPECT_FALSE(TInterfaceGenericObject::ComputeInterfaceFlowArrows(in).CounterFlow) << atStart;
  }
  in.Spacing = 0;
  EXPECT_EQ(TInterfaceGenericObject::ComputeInterfaceFlowArrows(in).FromFlow, 0);

  auto window = NewCaseWindow();
  window->Mode = KyOnelineRunMode;
  window->Display.Density = 4;
  TInterfaceGenericObject iface(window.get(), 0, 0, "I1");
  iface.LineBody->AddPoint(0, 50);
  iface.LineBody->AddPoint(80, 50);
  iface.SetMode(KyOnelineRunMode);
  TFakeRecord record;
  record.Values[KyFieldFGMW] = 40;
  window->Link(iface, record);
  TKyRecordingCanvas canvas;
  iface.Draw(canvas, false);
  EXPECT_GT(iface.GetLineBody()->FlowStartSize, 0);
  iface.FromAtStart = false;
  iface.Draw(canvas, false);
  EXPECT_LT(iface.GetLineBody()->FlowStartSize, 0);
  EXPECT_LT(iface.GetLineBody()->FlowEndSize, 0);
}

// Every kind of branch symbol with a body draws its flow arrows in Run mode and moves them from
// one animation frame to the next, and draws none in Edit mode: the AC line, the transformer,
// the series capacitor, the DC line, the multi-section line and the interface.
TEST(BranchFlowArrows, EveryKindOfBranchSymbolDrawsAndMovesItsArrowsInRunModeOnly) {
  auto window = NewCaseWindow();
  window->Mode = KyOnelineRunMode;
  window->Display.Density = 4;
  window->Display.Size = 250;
  window->Display.MaxFlowBranches = 200;
  TFakeRecord record, bus;
  record.Values = {{KyFieldLineMW, 50},  {KyFieldLineLimMVA, 100}, {KyFieldLineMVR, 10},
                   {KyFieldDCLMW, 50},   {KyFieldDCLMVR, 10},      {KyFieldFGMW, 50}};
  record.Texts[KyFieldOnline] = "YES";
  const std::initializer_list<TLinePoint> points{{0, 50}, {40, 50}, {80, 50}};
  const struct {
    const char* Kind;
    std::function<std::unique_ptr<TMultiLineGenericObject>()> Make;
  } kinds[] = {
      {"AC line", [&] { return NewLine<TACLineGenericObject>(window.get(), points); }},
      {"transformer", [&] { return NewLine<TTransformerGenericObject>(window.get(), points); }},
      {"series capacitor", [&] { return NewLine<TACSeriesCapacitorGenericObject>(window.get(), points); }},
      {"DC line", [&] { return NewLine<TDCLineGenericObject>(window.get(), points); }},
      {"multi-section line", [&] { return NewLine<TMSLineGenericObject>(window.get(), points); }},
      {"interface", [&] {
         auto iface = std::make_unique<TInterfaceGenericObject>(window.get(), 0, 0, "I1");
         for (const TLinePoint& p : points) iface->LineBody->AddPoint(p.X, p.Y);
         return std::unique_ptr<TMultiLineGenericObject>(std::move(iface));
       }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.Kind);
    std::unique_ptr<TMultiLineGenericObject> symbol = kind.Make();
    symbol->SetMode(KyOnelineRunMode);
    window->Link(*symbol, record);
    symbol->FromBusRef = &bus;
    TKyRecordingCanvas canvas;
    const auto arrows = [&] {
      canvas.Calls.clear();
      symbol->Draw(canvas, false);
      std::vector<std::vector<TIntPoint>> drawn;
      for (const TKyCanvasCall& call : CallsOf(canvas, TKyCanvasCall::Polygon)) drawn.push_back(call.Points);
      return drawn;
    };
    const std::vector<std::vector<TIntPoint>> first = arrows();
    EXPECT_FALSE(first.empty());
    // A few frames on (a frame's step is below a pixel of the test's view).
    for (int frame = 0; frame < 8; ++frame) {
      ++window->FlowFrame;
      arrows();
    }
    const std::vector<std::vector<TIntPoint>> second = arrows();
    EXPECT_FALSE(second.empty());
    EXPECT_NE(first, second) << "the arrows stand still";
    // In Edit mode only the glyphs (a transformer's, a capacitor's) are drawn, the same at
    // every frame.
    symbol->SetMode(KyObjectModeIdle);
    const std::vector<std::vector<TIntPoint>> edit = arrows();
    EXPECT_LT(edit.size(), first.size()) << "arrows in edit mode";
    ++window->FlowFrame;
    EXPECT_EQ(arrows(), edit);
  }
}

// ---- Insertion and key fields ----

TEST(ACLineInsertion, BreakersTwiceTheSizeFromEachEnd) {
  RegisterCaseSymbolClasses();
  TInsertWindow window;
  auto line = NewLine<TACLineGenericObject>(&window, {{0, 0}, {20, 0}});
  line->AutoInsertCBs(-1, -1, 0);
  EXPECT_TRUE(window.Breakers.empty()) << "no record";
  TFakeRecord record;
  window.Link(*line, record);
  line->AutoInsertCBs(-1, -1, 0);
  ASSERT_EQ(window.Breakers.size(), 2u);
  EXPECT_DOUBLE_EQ(window.Breakers[0].X, 2);
  EXPECT_DOUBLE_EQ(window.Breakers[1].X, 18);
  EXPECT_DOUBLE_EQ(window.Breakers[0].Size, 1);
  window.Breakers.clear();
  window.BreakerSize = 11;  // 2 x 11 > 20
  line->AutoInsertCBs(-1, -1, 0);
  EXPECT_TRUE(window.Breakers.empty());
  line->AutoInsertCBs(0, 1, 0);
  ASSERT_EQ(window.Breakers.size(), 1u);
  EXPECT_DOUBLE_EQ(window.Breakers[0].X, 20);
  window.BreakerSize = 0;
  window.Breakers.clear();
  line->AutoInsertCBs(0.5, 0.5, 0);
  EXPECT_TRUE(window.Breakers.empty());
  line->AutoInsertPies(0.5, 0);
  ASSERT_EQ(window.Pies.size(), 1u);
  EXPECT_DOUBLE_EQ(window.Pies[0].X, 10);
  EXPECT_DOUBLE_EQ(window.Pies[0].Size, 10);
}

TEST(ACLineFields, CircuitAndBusNumbers) {
  auto window = NewCaseWindow();
  auto line = NewLine<TACLineGenericObject>(window.get(), {{0, 0}, {20, 0}});
  const struct {
    const char* Text;
    const char* Stored;
  } circuits[] = {{"ABC", "AB"}, {" 7 ", "7"}, {"", "7"}};
  for (const auto& c : circuits) {
    EXPECT_TRUE(line->PutData(KyFieldLineCircuit, c.Text, 0));
    EXPECT_EQ(line->Circuit, c.Stored) << c.Text;
  }
  EXPECT_TRUE(line->PutData(KyFieldBusNum, "17", 1));
  EXPECT_EQ(line->ToBus, 17);
  EXPECT_TRUE(line->PutData(KyFieldBusNum, "0", 0));
  EXPECT_EQ(line->FromBus, 1) << "a bus number must be above 0";
  EXPECT_FALSE(line->PutData(KyFieldBusNum, "5", 2));
  EXPECT_EQ(line->SGGetField(KyFieldBusNum, 2, 0, 0), "0");
  EXPECT_EQ(line->objectName(), "DisplayBranch");
  EXPECT_EQ(line->LinkErrorMessage(), "Link error for line/transformer from 1 to 17 circuit 7 not found - deleted!");
}

// The bus numbers, the circuit and the end buses' name and voltage take the display texts of
// "DisplayBranch" (the bus fields with their end's text) on AC lines and the series symbols
// built on them; a text not stored falls back to the table's caption and plain end words.
TEST(ACLineFields, KeyFieldsAreCaptionedAsDisplayBranchTextsWithTheirEnd) {
  std::unique_ptr<TKyCaptionList> saved = SetCaptionStore(std::make_unique<TKyCaptionList>());
  const int savedLanguage = CaptionFileSettings().CaptionLanguage;
  CaptionFileSettings().CaptionLanguage = 1;
  const auto put = [](const char* key, std::u16string caption, std::u16string header) {
    auto entry = std::make_unique<TKyDISCaption>();
    entry->SetSection("DisplayBranch");
    entry->SetKey(key);
    entry->Text1 = std::move(caption);
    entry->Text2 = std::move(header);
    EXPECT_TRUE(CaptionStore()->DISList.Add(std::move(entry)));
  };
  put("BusNum", u"Number", u"Num");
  put("AtToBus", u" at To", u" To");
  put("LineCircuit", u"Circuit ID", u"");
  const std::u16string nameVolt = FieldTypeCaption(KyFieldBusNameNomVolt);
  const struct {
    std::uint16_t Field;
    int Location;
    std::u16string Caption, Header;
    int Highest;
  } cases[] = {
      {KyFieldBusNum, 0, u"Number at From Bus", u"Num at From Bus", 1},
      {KyFieldBusNum, 1, u"Number at To", u"Num To", 1},
      {KyFieldBusNum, 2, u"", u"", 1},
      {KyFieldBusNameNomVolt, 1, nameVolt + u" at To", nameVolt + u" To", 1},
      {KyFieldLineCircuit, 0, u"Circuit ID", FieldTypeCaption(KyFieldLineCircuit), 0},
      {KyFieldLineCircuit, 1, u"", u"", 0},
  };
  for (const TKyObjectClass* cls : {&TACLineGenericObject::StaticClass(), &TTransformerGenericObject::StaticClass(),
                                    &TACSeriesCapacitorGenericObject::StaticClass()})
    for (const auto& c : cases) {
      int highest = -1;
      EXPECT_EQ(cls->SGGetFieldAvail(c.Field, c.Location, highest, nullptr), c.Caption)
          << cls->ClassName() << " " << c.Field << ":" << c.Location;
      EXPECT_EQ(highest, c.Highest) << c.Field;
      if (!c.Caption.empty()) {
        EXPECT_EQ(cls->SGGetColHeader(c.Field, c.Location, nullptr), c.Header) << c.Field;
      }
    }
  CaptionFileSettings().CaptionLanguage = savedLanguage;
  SetCaptionStore(std::move(saved));
}

// The keys are written only through their own PutData; field 980 is the linked record's text
// at either end.
TEST(ACLineFields, KeysAreNotEnteredAndTheEndBusTextComesFromTheRecord) {
  auto window = NewCaseWindow();
  auto line = NewLine<TACLineGenericObject>(window.get(), {{0, 0}, {20, 0}});
  EXPECT_EQ(line->EnterAuthorityLevel(KyFieldBusNum, 0), KyAuthorityNever);
  EXPECT_EQ(line->EnterAuthorityLevel(KyFieldLineCircuit, 0), KyAuthorityNever);
  EXPECT_NE(line->EnterAuthorityLevel(KyFieldTypeSOX, 0), KyAuthorityNever) << "the position stays editable";
  EXPECT_EQ(line->SGGetField(KyFieldBusNameNomVolt, 0, 0, 0), "") << "unlinked";
  TFakeRecord record;
  record.Texts[KyFieldBusNameNomVolt] = "North_138";
  window->Link(*line, record);
  EXPECT_EQ(line->SGGetField(KyFieldBusNameNomVolt, 1, 0, 0), "North_138");
  EXPECT_EQ(line->SGGetField(KyFieldBusNameNomVolt, 2, 0, 0), "");
}

// A from-bus number that is not above 0 keeps the number and, while data-entry messages
// are on, tells the user once; a text that is no number keeps a number already set.
TEST(ACLineFields, ARefusedBusNumberSaysWhyWhileMessagesAreOn) {
  const struct {
    const char* Text;
    std::int32_t Before, After;
    bool Messages, Told;
  } cases[] = {
      {"0", 5, 5, true, true},     {"-3", 5, 5, true, true},  {"abc", 0, 0, true, true},
      {"abc", 5, 5, true, false},  {"2.5", 5, 5, true, true}, {"7", 5, 7, true, false},
      {"0", 5, 5, false, false},
  };
  const bool wereOn = TKyObject::EnableUnknownValueMessages();
  auto window = NewCaseWindow();
  auto line = NewLine<TACLineGenericObject>(window.get(), {{0, 0}, {20, 0}});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + (c.Messages ? " with messages" : " without messages"));
    TKyObject::SetEnableUnknownValueMessages(c.Messages);
    line->FromBus = c.Before;
    GeneralMessageList().Clear();
    EXPECT_TRUE(line->PutData(KyFieldBusNum, c.Text, 0));
    EXPECT_EQ(line->FromBus, c.After);
    const std::string told = GeneralMessageList().GetLastMessage(true);
    EXPECT_EQ(!told.empty(), c.Told) << told;
  }
  TKyObject::SetEnableUnknownValueMessages(wereOn);
}

class TNearestBusWindow : public TFakeCaseWindow {
 public:
  TKyObject* FindNearestBus(double x, double, double& distance) const override {
    distance = x < 50 ? 1 : 2;
    return Bus;
  }
  TKyObject* FindNearestSubstation(double, double, double& distance) const override {
    distance = 1;  // as near as the bus at the start: the bus stays
    return Substation;
  }
  void AssignBranchEnds(TBasicPwrflowObject&, TKyObject* from, TKyObject* to) override {
    Assigned = {from, to};
  }
  TKyObject* Bus = nullptr;
  TKyObject* Substation = nullptr;
  std::pair<TKyObject*, TKyObject*> Assigned{};
};

TEST(TransmissionLineDrawing, EndsConnectWhenTheDrawingEnds) {
  RegisterCaseSymbolClasses();
  TNearestBusWindow window;
  TFakeRecord bus, substation;
  window.Bus = &bus;
  window.Substation = &substation;
  auto line = std::make_unique<TACLineGenericObject>(&window, 0.0, 0.0, 0, 0, "1", Body(&window, {{0, 0}, {80, 0}}));
  line->Mode = KyObjectModeResizing;
  line->EndEdit();
  EXPECT_EQ(line->Mode, KyObjectModeIdle);
  EXPECT_TRUE(line->PendingAutoInsertCBs);
  EXPECT_TRUE(line->PendingAutoInsertPies);
  // The start keeps the bus (the substation is not strictly nearer); the end's substation
  // is nearer than the bus there.
  EXPECT_EQ(window.Assigned.first, &bus);
  EXPECT_EQ(window.Assigned.second, &substation);
  EXPECT_EQ(line->ToBusRef, &substation);
  // Both ends nearest the same element: only the start gets it.
  window.Substation = nullptr;
  line->ConnectEnds();
  EXPECT_EQ(line->FromBusRef, &bus);
  EXPECT_EQ(line->ToBusRef, nullptr);
}

// ---- Series symbols ----

TEST(SeriesSymbol, SegmentFollowsVertexDeletionAndStaysPending) {
  auto window = NewCaseWindow();
  auto tx = NewLine<TTransformerGenericObject>(window.get(), {{0, 50}, {20, 50}, {40, 50}, {60, 50}});
  tx->SymbolSegment = 3;
  const auto ctrlClick = [&](double x, double y) {
    tx->MouseDown(TKyMouseButton::Left, KyCtrlKey, window->XToPixel(x), window->YToPixel(y));
  };
  ctrlClick(20, 50);
  EXPECT_EQ(tx->GetLineBody()->VertexCount(), 3);
  EXPECT_EQ(tx->SymbolSegment, 2);
  // Deleting a vertex after the segment keeps the number; the ends clamp it.
  auto other = NewLine<TTransformerGenericObject>(window.get(), {{0, 50}, {20, 50}, {40, 50}, {60, 50}});
  other->SymbolSegment = 3;
  other->MouseDown(TKyMouseButton::Left, KyCtrlKey, window->XToPixel(60), window->YToPixel(50));
  EXPECT_EQ(other->SymbolSegment, 3);
  double x1, y1, x2, y2;
  ASSERT_TRUE(other->GetSymbolSegmentEnds(x1, y1, x2, y2));
  EXPECT_EQ(other->SymbolSegment, 2);
  EXPECT_DOUBLE_EQ(x2, 40);

  // A segment beyond the vertices waits, also through an aux read.
  auto three = NewLine<TTransformerGenericObject>(window.get(), {{0, 0}, {10, 0}, {20, 0}});
  three->SymbolSegment = 1;
  EXPECT_TRUE(three->PutData(KyFieldTypeSOSymbolSegment, "5", 0));
  EXPECT_EQ(three->SymbolSegment, 1);
  EXPECT_EQ(three->PendingSymbolSegment, 5);
  three->AfterValuesApplied();
  EXPECT_EQ(three->SymbolSegment, 1);
  EXPECT_TRUE(three->PutData(KyFieldTypeSOSymbolSegment, "2", 0));
  EXPECT_EQ(three->SGGetField(KyFieldTypeSOSymbolSegment, 0, 0, 0), "2");
}

TEST(SeriesSymbol, GlyphAreaHitsBesideTheMiddleOnly) {
  auto window = NewCaseWindow();
  auto tx = NewLine<TTransformerGenericObject>(window.get(), {{0, 50}, {40, 50}, {80, 50}});
  tx->SetScaledWidth(10);
  tx->SymbolSegment = 1;
  EXPECT_TRUE(tx->ContainsPoint(20, 53));
  EXPECT_FALSE(tx->ContainsPoint(-1, 54)) << "foot at the end vertex";
  tx->SymbolSegment = 0;
  EXPECT_FALSE(tx->ContainsPoint(20, 54));
}

TEST(SeriesSymbol, DrawsLineThenGlyphThenArrows) {
  TFlowFixture f;
  auto tx = NewLine<TTransformerGenericObject>(f.window.get(), {{0, 50}, {40, 50}, {80, 50}});
  tx->SetScaledWidth(10);
  tx->SymbolSegment = 1;
  tx->SetMode(KyOnelineRunMode);
  f.window->Link(*tx, f.record);
  tx->FromBusRef = &f.bus;
  TKyRecordingCanvas canvas;
  tx->Draw(canvas, false);
  ASSERT_GE(canvas.Calls.size(), 3u);
  EXPECT_EQ(canvas.Calls.front().What, TKyCanvasCall::Polyline);
  EXPECT_EQ(canvas.Calls.front().Points.size(), 3u) << "the line first";
  std::size_t firstArrow = canvas.Calls.size(), lastGlyph = 0;
  for (std::size_t i = 1; i < canvas.Calls.size(); ++i) {
    if (canvas.Calls[i].What == TKyCanvasCall::Polygon) firstArrow = std::min(firstArrow, i);
    if (canvas.Calls[i].What == TKyCanvasCall::Polyline) lastGlyph = i;
  }
  ASSERT_LT(firstArrow, canvas.Calls.size());
  EXPECT_GT(lastGlyph, 0u);
  EXPECT_LT(lastGlyph, firstArrow) << "arrows run over the glyph";
}

// ---- Glyphs ----

TEST(TransformerGlyph, CirclesByLengthWidthAndDirection) {
  auto window = NewCaseWindow();
  const auto circles = [&](double theta, double length, double width) {
    TKyRecordingCanvas canvas;
    TTransformerGenericObject::DrawTransformerGlyph(1, 1, {50, 50, theta, length, width}, true, false, *window, 1, 0,
                                                    0, KyPenSolid, canvas, false);
    return CallsOf(canvas, TKyCanvasCall::Ellipse);
  };
  auto c = circles(0, 45, 20);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].Points[1].X - c[0].Points[0].X, 20) << "radius 10";
  EXPECT_EQ((c[0].Points[0].X + c[0].Points[1].X) / 2, 55);
  EXPECT_EQ((c[1].Points[0].X + c[1].Points[1].X) / 2, 45);
  auto v = circles(M_PI / 2, 90, 40);
  auto h = circles(0, 90, 40);
  const int vertical = std::abs((v[0].Points[0].Y + v[0].Points[1].Y) - (v[1].Points[0].Y + v[1].Points[1].Y)) / 2;
  const int horizontal =
      std::abs((h[0].Points[0].X + h[0].Points[1].X) - (h[1].Points[0].X + h[1].Points[1].X)) / 2;
  EXPECT_EQ(horizontal, 20);
  EXPECT_EQ(vertical, 30) << "1.5 times as far apart";
}

TEST(TransformerGlyph, NegativeStylesAndTheFlatStyle) {
  auto window = NewCaseWindow();
  const auto draw = [&](int style, double theta) {
    TKyRecordingCanvas canvas;
    TTransformerGenericObject::DrawTransformerGlyph(style, 1, {50, 50, theta, 40, 20}, true, true, *window, 1, 0xFF,
                                                    0xFF00, KyPenSolid, canvas, false);
    return canvas.Calls;
  };
  const auto same = [](const std::vector<TKyCanvasCall>& a, const std::vector<TKyCanvasCall>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].What != b[i].What || a[i].Points != b[i].Points || !(a[i].Pen == b[i].Pen)) return false;
    return true;
  };
  EXPECT_TRUE(same(draw(-3, 0.3), draw(3, 0.3)));
  EXPECT_FALSE(draw(3, 0.3).empty());
  EXPECT_TRUE(same(draw(2, 0), draw(2, 1.0))) << "style 2 does not turn";
  EXPECT_TRUE(draw(7, 0).size() <= 1u) << "unknown styles draw nothing but the pen reset";
}

TEST(SeriesCapacitorGlyph, GenericSymbolShowsTheBypassBracket) {
  auto window = NewCaseWindow();
  const auto count = [&](bool notBypassed, bool reactor) {
    TKyRecordingCanvas canvas;
    TACSeriesCapacitorGenericObject::DrawSeriesCapacitorGlyph(notBypassed, reactor, {50, 50, 0, 40, 20}, 0.15,
                                                              *window, 1, 0, KyPenSolid, canvas, false);
    return CallsOf(canvas, TKyCanvasCall::Polyline).size();
  };
  EXPECT_EQ(count(true, false), 4u);   // gap, straight plate, stub, curved plate
  EXPECT_EQ(count(false, false), 7u);  // and the bracket
  EXPECT_EQ(count(true, true), 2u);    // gap and the loops
  auto cap = NewLine<TACSeriesCapacitorGenericObject>(window.get(), {{0, 50}, {40, 50}});
  cap->SymbolSegment = 1;
  cap->SetScaledWidth(10);
  EXPECT_FLOAT_EQ(cap->Gap, 0.15F);
  TKyRecordingCanvas canvas;
  cap->DrawSeriesSymbol(canvas, false);
  EXPECT_EQ(CallsOf(canvas, TKyCanvasCall::Polyline).size(), 7u);
}

// ---- Three-winding transformers ----

TEST(ThreeWindingTransformer, SmallBoxesStyleByteAndTertiarySide) {
  auto window = NewCaseWindow();
  T3WXformerGenericObject tiny(window.get(), 10, 10, 2, 2, 1);
  tiny.XMIN = 10;
  tiny.XMAX = 12;
  TKyRecordingCanvas canvas;
  tiny.Draw(canvas, false);
  EXPECT_TRUE(CallsOf(canvas, TKyCanvasCall::Polyline).empty());

  window->TransformerSymbolStyle = 0x81;
  T3WXformerGenericObject tx(window.get(), 20, 20, 48, 32, 1);
  tx.Color = 0x11;
  tx.SecondColor = 0x22;
  tx.ThirdWindingColor = 0x33;
  EXPECT_EQ(tx.GlyphStyle(), 0);
  window->TransformerSymbolStyle = 0;
  window->DefaultTransformerStyle = 1;
  EXPECT_EQ(tx.GlyphStyle(), 1);
  window->TransformerSymbolStyle = 0x81;
  // The lead of each winding: its first polyline of that colour.
  const auto leads = [&] {
    TKyRecordingCanvas c;
    tx.Draw(c, false);
    std::map<std::int32_t, int> y;
    for (const auto& call : c.Calls)
      if (call.What == TKyCanvasCall::Polyline && call.Points.size() == 2 && !y.count(call.Pen.Color))
        y[call.Pen.Color] = call.Points[0].Y;
    return y;
  };
  auto side1 = leads();
  ASSERT_EQ(side1.size(), 3u);
  tx.ThirdWindingSide = 0;
  auto side0 = leads();
  EXPECT_EQ(side0[0x22], side1[0x33]);
  EXPECT_EQ(side0[0x33], side1[0x22]);
  EXPECT_NE(side1[0x22], side1[0x33]);
}

// ---- Multi-section lines ----

class TDeviceMSLine : public TMSLineGenericObject {
 public:
  using TMSLineGenericObject::TMSLineGenericObject;
  void GetSectionDevice(int, int& kind, int& style, bool& flag1, bool& flag2) const override {
    kind = Kind;
    style = 0;
    flag1 = true;
    flag2 = false;
  }
  int Kind = 0;
};

TEST(MultiSectionLine, TicksDevicesAndVertexSections) {
  auto window = NewCaseWindow();
  auto ms = NewLine<TDeviceMSLine>(window.get(), {{0, 50}, {60, 50}});
  ms->SetScaledWidth(10);
  ms->SectionCount = 1;
  ms->Kind = 1;
  TKyRecordingCanvas canvas;
  ms->Draw(canvas, false);
  TKyRecordingCanvas glyph;
  TACSeriesCapacitorGenericObject::DrawSeriesCapacitorGlyph(true, false, {30, 50, M_PI, 60, 10}, 0.15F, *window, 1,
                                                            0, KyPenSolid, glyph, false);
  // The line, then the one device at the middle and no tick.
  ASSERT_EQ(canvas.Calls.size(), 1 + glyph.Calls.size() - 0);
  for (std::size_t i = 0; i < glyph.Calls.size(); ++i) EXPECT_EQ(canvas.Calls[i + 1].Points, glyph.Calls[i].Points);

  ms->Kind = 0;
  ms->SectionCount = 2;
  canvas.Calls.clear();
  ms->Draw(canvas, false);
  EXPECT_EQ(CallsOf(canvas, TKyCanvasCall::Polyline).size(), 3u) << "the line and one tick of two strokes";

  ms->SectionsAtVertices = true;
  ms->SectionCount = 3;
  const auto places = ms->SectionPlaces();
  ASSERT_EQ(places.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(places[static_cast<std::size_t>(i)].Length, 20, 1e-12);
    EXPECT_NEAR(places[static_cast<std::size_t>(i)].BX, 20.0 * (i + 1), 1e-12);
  }
  std::vector<double> fractions;
  ms->GetSectionFractions(fractions);
  ASSERT_EQ(fractions.size(), 3u);
  EXPECT_NEAR(fractions[0], 1.0 / 3, 1e-12);
  EXPECT_NEAR(fractions[1], 2.0 / 3, 1e-12);
  EXPECT_EQ(fractions[2], 1.0);
}

// The intermediate bus marks take their angle and size from the window's settings: the
// constructor's 10 degrees and 1.0, then other values as the display options store them.
TEST(MultiSectionLine, TicksTakeTheWindowsIntermediateBusAngleAndSize) {
  auto window = NewCaseWindow();
  auto ms = NewLine<TMSLineGenericObject>(window.get(), {{0, 50}, {60, 50}});
  ms->SetScaledWidth(20);
  ms->SectionCount = 2;
  struct TCase {
    std::int32_t Angle;
    float Size;
  };
  bool first = true;
  for (const TCase c : {TCase{10, 1.0F}, TCase{0, 1.0F}, TCase{45, 2.5F}, TCase{-30, 0.5F}}) {
    if (!first) {
      window->Options.SetInt32(6428, c.Angle);
      window->Options.SetSingle(6024, c.Size);
    }
    first = false;
    TKyRecordingCanvas canvas;
    ms->Draw(canvas, false);
    const auto strokes = CallsOf(canvas, TKyCanvasCall::Polyline);
    ASSERT_EQ(strokes.size(), 3u) << c.Angle;
    const double length = 20 * c.Size / 2;
    std::size_t k = 1;
    for (const double side : {M_PI / 2, -M_PI / 2}) {
      const double a = side + c.Angle * M_PI / 180;
      const TIntPoint from{window->XToPixel(30), window->YToPixel(50)};
      const TIntPoint to{window->XToPixel(30 + length * std::cos(a)), window->YToPixel(50 + length * std::sin(a))};
      ASSERT_EQ(strokes[k].Points.size(), 2u);
      EXPECT_EQ(strokes[k].Points[0], from) << c.Angle;
      EXPECT_EQ(strokes[k].Points[1], to) << c.Angle << " " << c.Size;
      ++k;
    }
  }
}

TEST(MultiSectionLine, FractionsFromTheBodyStartWithALaterFirstVertex) {
  auto window = NewCaseWindow();
  auto ms = NewLine<TMSLineGenericObject>(window.get(), {{0, 0}, {10, 0}, {20, 0}, {40, 0}, {80, 0}});
  ms->SectionsAtVertices = true;
  ms->SectionCount = 2;
  ms->FirstSectionVertex = 1;
  std::vector<double> fractions;
  ms->GetSectionFractions(fractions);
  // The boundary at vertex 2 lies at 20 of 80 along the body.
  ASSERT_EQ(fractions.size(), 2u);
  EXPECT_DOUBLE_EQ(fractions[0], 0.25);
  EXPECT_EQ(fractions[1], 1.0);
  ms->ShowSections = false;
  fractions.clear();
  ms->GetSectionFractions(fractions);
  EXPECT_TRUE(fractions.empty());
}

// ---- Anchors and position fields ----

class TTerminalBus : public TBusGenericObject {
 public:
  TTerminalBus(TNWin* window, std::int32_t number, double x, double y, TKyObject* record)
      : TBusGenericObject(window, 1, number, x, y, 1, 10, 1, 1, 0), record_(record) {}
  void GetTerminalBuses(TKyObject*& from, TKyObject*& to, TKyObject*& third) const override {
    from = record_;
    to = third = nullptr;
  }

 private:
  TKyObject* record_;
};

// The symbol keeps its anchored objects on its body: releasing them through the symbol
// (as a closing window does first) clears the anchor of one that hangs on the body too.
TEST(BranchLineAnchors, ReleasingThroughTheSymbolFreesObjectsAnchoredToItsBody) {
  auto window = NewCaseWindow();
  TFakeRecord bus;
  auto* line = window->AddObject(NewLine<TACLineGenericObject>(window.get(), {{5, 0}, {5, 40}}));
  auto* onBody = window->AddObject(std::make_unique<TTerminalBus>(window.get(), 1, 5, 20, &bus));
  auto* onSymbol = window->AddObject(std::make_unique<TTerminalBus>(window.get(), 2, 5, 30, &bus));
  onBody->AttachToAnchor(line->GetLineBody(), true);
  onSymbol->AttachToAnchor(line, true);
  ASSERT_EQ(line->CountAnchored(), 2);
  line->ReleaseAnchored(true, false);
  for (TScreenObject* follower : {static_cast<TScreenObject*>(onBody), static_cast<TScreenObject*>(onSymbol)}) {
    EXPECT_EQ(follower->GetAnchorObject(), nullptr);
    EXPECT_FALSE(follower->IsAnchored());
  }
}

TEST(BranchLineAnchors, TiesGoToTheFromBusAndEndsSwapOnlyWhenClear) {
  auto window = NewCaseWindow();
  TFakeRecord busA, busB;
  auto* to = static_cast<TTerminalBus*>(window->AddObject(std::make_unique<TTerminalBus>(window.get(), 2, 0, 10, &busB)));
  auto* from = static_cast<TTerminalBus*>(window->AddObject(std::make_unique<TTerminalBus>(window.get(), 1, 0, -10, &busA)));
  to->SetPokeRegion();
  from->SetPokeRegion();
  auto* line = window->AddObject(NewLine<TACLineGenericObject>(window.get(), {{5, 0}, {5, 40}}));
  line->SetAnchorFromList();
  EXPECT_EQ(line->GetAnchorObject(), from) << "equal distances: the from bus first";

  // The first vertex in the to bus only: the ends are reversed.
  line->FromBusRef = &busA;
  line->ToBusRef = &busB;
  line->DetachAnchors();
  line->AttachToAnchor(from, true);
  line->AttachToSecondAnchor(to);
  line->GetLineBody()->Vertices.front() = {5, 10.2};
  ASSERT_TRUE(to->ContainsPoint(5, 10.2));
  ASSERT_FALSE(from->ContainsPoint(5, 10.2));
  EXPECT_TRUE(line->ReconnectEnds(true, false));
  EXPECT_EQ(line->FromBusRef, &busA) << "only checked";
  EXPECT_TRUE(line->ReconnectEnds(true, true));
  EXPECT_EQ(line->FromBusRef, &busB);
  // Inside both anchors: nothing is swapped.
  from->Y = 10;
  from->SetPokeRegion();
  EXPECT_FALSE(line->ReconnectEnds(true, true));
  EXPECT_EQ(line->FromBusRef, &busB);
}

// A group symbol that holds one bus (as a linked substation symbol does); its box is
// x in [X, X + 10], y in [Y - 10, Y].
class THoldingSymbol : public TBasicPwrflowObject {
 public:
  THoldingSymbol(TNWin* window, std::int32_t bus, double x, double y)
      : TBasicPwrflowObject(window, 1, 0, x, y, 10, 10, 1, 1), bus_(bus) {}
  bool ContainsBus(std::int32_t bus) const override { return bus == bus_; }

 private:
  std::int32_t bus_;
};

// The line runs from (5, 0) to (5, 40) between buses 1 and 2; candidates are added to the
// window in the order given, bus bars (width 10, height 1, pointing right) or substations;
// either bus's candidates compete for each end.
TEST(BranchLineAnchors, SubstationsHoldingEitherBusAreCandidatesAfterTheBusSymbols) {
  struct TCandidate {
    bool Substation;
    std::int32_t Bus;
    double X, Y;
  };
  struct TCase {
    const char* Name;
    std::vector<TCandidate> Candidates;
    int First;   // index of the first anchor among the candidates, -1 none
    int Second;  // of the second anchor
  };
  const std::vector<TCase> cases{
      {"a substation closer than the bus symbol wins", {{false, 1, 0, -10}, {true, 1, 0, 5}}, 1, 1},
      {"at equal distance the bus symbol comes first", {{true, 1, 0, 5}, {false, 1, 0, 0}}, 1, 0},
      {"at equal distance the to bus comes before the from substation", {{true, 1, 0, 5}, {false, 2, 0, 0}}, 1, 0},
      {"at equal distance the from substation comes before the to substation",
       {{true, 2, 0, 5}, {true, 1, 0, 5}},
       1,
       1},
      {"each end takes its nearest", {{true, 1, 0, 5}, {true, 2, 0, 45}}, 0, 1},
      {"a substation holding neither bus is no candidate", {{true, 9, 0, 5}}, -1, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto window = NewCaseWindow();
    TFakeRecord record;
    std::vector<TScreenObject*> added;
    for (const TCandidate& k : c.Candidates) {
      std::unique_ptr<TBasicPwrflowObject> symbol;
      if (k.Substation)
        symbol = std::make_unique<THoldingSymbol>(window.get(), k.Bus, k.X, k.Y);
      else
        symbol = std::make_unique<TTerminalBus>(window.get(), k.Bus, k.X, k.Y, &record);
      symbol->SetPokeRegion();
      added.push_back(window->AddObject(std::move(symbol)));
    }
    auto* line = window->AddObject(NewLine<TACLineGenericObject>(window.get(), {{5, 0}, {5, 40}}));
    line->SetAnchorFromList();
    const auto at = [&](int i) { return i < 0 ? nullptr : added[static_cast<std::size_t>(i)]; };
    EXPECT_EQ(line->GetAnchorObject(), at(c.First));
    EXPECT_EQ(line->GetSecondAnchorObject(), at(c.Second));
  }
}

// A window that resolves a branch symbol's bus references from its two records.
class TResolvingWindow : public TFakeCaseWindow {
 public:
  void LinkBranchEnds(TBasicPwrflowObject& symbol) override {
    ++Resolved;
    auto& line = static_cast<TMultiLineGenericObject&>(symbol);
    line.FromBusRef = From;
    line.ToBusRef = To;
  }
  TKyObject* From = nullptr;
  TKyObject* To = nullptr;
  int Resolved = 0;
};

// A line whose linked record runs from the symbol's to bus.
class TReversedLine : public TACLineGenericObject {
 public:
  using TACLineGenericObject::TACLineGenericObject;
  std::int32_t GetLinkedFromBusNumber() const override { return ToBus; }
};

// The short list holds only the display objects of this window that the end's bus record
// lists: a closer bus symbol not linked to the record, or one in another window, is passed.
TEST(BranchLineAnchors, TheShortListSearchesOnlyTheDisplaysOfTheEndsRecords) {
  auto window = std::make_unique<TResolvingWindow>();
  auto other = NewCaseWindow();
  TFakeRecord busA, busB, linkedRecord;
  const auto bus = [&](TKyFormGeneric& w, std::int32_t number, double y, TKyObject* record) {
    auto* symbol = static_cast<TTerminalBus*>(w.AddObject(std::make_unique<TTerminalBus>(&w, number, 0, y, record)));
    symbol->SetPokeRegion();
    if (record) symbol->SetLinkedObjectDirect(record);
    return symbol;
  };
  auto* closer = bus(*window, 1, 0, nullptr);
  auto* listedFrom = bus(*window, 1, -3, &busA);
  auto* listedTo = bus(*window, 2, -3, &busA);  // the record's list, equally far
  auto* farEnd = bus(*window, 2, 43, &busB);
  bus(*other, 2, 40, &busB);  // nearer, but another window's
  auto* line = window->AddObject(NewLine<TACLineGenericObject>(window.get(), {{5, 0}, {5, 40}}));

  line->SetAnchorFromList();
  EXPECT_EQ(line->GetAnchorObject(), closer);

  line->FindAndSetAnchorFromShortList();
  EXPECT_EQ(line->GetAnchorObject(), nullptr) << "without bus references only detached";
  EXPECT_EQ(window->Resolved, 0) << "an unlinked symbol asks nothing";

  window->From = &busA;
  window->To = &busB;
  line->SetLinkedObjectDirect(&linkedRecord);
  line->FindAndSetAnchorFromShortList();
  EXPECT_EQ(window->Resolved, 1) << "a linked symbol without references has them resolved";
  EXPECT_EQ(line->GetAnchorObject(), listedFrom) << "of equal distances the from bus first";
  EXPECT_EQ(line->GetSecondAnchorObject(), farEnd);

  // The record runs the other way: the to number is searched first.
  TReversedLine reversed(window.get(), 0, 0, 1, 2, "1", Body(window.get(), {{5, 0}, {5, 40}}));
  reversed.SetPokeRegion();
  reversed.FromBusRef = &busA;
  reversed.ToBusRef = &busB;
  reversed.FindAndSetAnchorFromShortList();
  EXPECT_EQ(reversed.GetAnchorObject(), listedTo);
  reversed.DetachAnchors();
  line->DetachAnchors();
}

TEST(BranchLinePosition, BadTextKeepsXButClearsUndo) {
  auto window = NewCaseWindow();
  auto line = NewLine<TACLineGenericObject>(window.get(), {{5, 1}, {25, 1}});
  TLine marker(window.get(), KyObjectModeIdle, 0, 1, 0);
  window->UndoStack().Push(&marker, nullptr, KyUndoAdded, nullptr, -1, u"mark");
  ASSERT_FALSE(window->UndoStack().IsEmpty());
  EXPECT_TRUE(line->PutData(KyFieldTypeSOX, "abc", 0));
  EXPECT_DOUBLE_EQ(line->GetX(), 5);
  EXPECT_TRUE(window->UndoStack().IsEmpty());
  EXPECT_TRUE(line->PutData(KyFieldTypeSOY, "7", 0));
  EXPECT_DOUBLE_EQ(line->GetY(), 7);
  EXPECT_DOUBLE_EQ(line->GetLineBody()->Vertices[1].Y, 7) << "the whole body moves";
  EXPECT_EQ(line->SGGetField(KyFieldTypeSOX, 0, 0, 1), "5.0");
  TMultiLineGenericObject bare(window.get(), 0, 0, 1, 2, "1");
  bare.LineBody.reset();
  EXPECT_FALSE(bare.PutData(KyFieldTypeSOX, "3", 0));
  EXPECT_EQ(bare.SGGetField(KyFieldTypeSOX, 0, 0, 1), "");
}

// In a geographic window (a Mercator map here) fields 223 and 224 are the longitude and
// latitude of the first vertex; a write moves the whole body.
TEST(BranchLinePosition, AGeographicWindowShowsAndTakesLongitudeAndLatitude) {
  auto window = NewCaseWindow();
  window->MapProjection = 2;
  double x0 = 0, y0 = 0;
  ASSERT_TRUE(LatLonToMapXY(x0, y0, 2, 40.0, -90.0));
  auto line = NewLine<TACLineGenericObject>(window.get(), {{x0, y0}, {x0 + 100, y0}});
  const auto degrees = [&](std::uint16_t field) { return std::stod(line->SGGetField(field, 0, 0, 6)); };
  EXPECT_NEAR(degrees(KyFieldTypeSOX), -90.0, 1e-6);
  EXPECT_NEAR(degrees(KyFieldTypeSOY), 40.0, 1e-6);
  bool valid = false;
  EXPECT_NEAR(static_cast<double>(static_cast<const TKyObject&>(*line).SGGetValue(KyFieldTypeSOY, 0, 0, valid)),
              40.0, 1e-9);
  EXPECT_TRUE(valid);

  EXPECT_TRUE(line->PutData(KyFieldTypeSOX, "-80", 0));
  EXPECT_NEAR(degrees(KyFieldTypeSOX), -80.0, 1e-6);
  EXPECT_NEAR(degrees(KyFieldTypeSOY), 40.0, 1e-6);
  const auto& v = line->GetLineBody()->Vertices;
  EXPECT_NEAR(v[1].X - v[0].X, 100.0, 1e-6) << "the whole body moves";
  // A latitude the map cannot show: the symbol stays, the write still answers true.
  const double xBefore = line->GetX(), yBefore = line->GetY();
  EXPECT_TRUE(line->PutData(KyFieldTypeSOY, "90", 0));
  EXPECT_EQ(line->GetX(), xBefore);
  EXPECT_EQ(line->GetY(), yBefore);

  // A point beyond the map converts to nothing: no value, and a write is refused.
  auto outside = NewLine<TACLineGenericObject>(window.get(), {{2.0e5, 0}, {2.1e5, 0}});
  EXPECT_EQ(outside->SGGetField(KyFieldTypeSOX, 0, 0, 6), "");
  static_cast<const TKyObject&>(*outside).SGGetValue(KyFieldTypeSOX, 0, 0, valid);
  EXPECT_FALSE(valid);
  EXPECT_FALSE(outside->PutData(KyFieldTypeSOX, "1", 0));
  EXPECT_DOUBLE_EQ(outside->GetX(), 2.0e5);
}

// A line whose ends describe the buses they reach.
class TDescribedLine : public TACLineGenericObject {
 public:
  using TACLineGenericObject::TACLineGenericObject;
  std::string GetEndDescription(int end) const override { return end == 0 ? "Bus 1" : ""; }
};

struct THintWatcher : IKyOnelineWindowObserver {
  void ShowHint(TNWin&, const std::u16string& text, int px, int py) override {
    Hints.push_back(text);
    At = {px, py};
  }
  void SetCursor(TNWin&, TOnelineCursor cursor) override { Cursor = cursor; }
  std::vector<std::u16string> Hints;
  TIntPoint At{};
  TOnelineCursor Cursor = TOnelineCursor::Default;
};

// Resting on an end marker of a line drawn in the last paint shows where the end leads,
// with the hand cursor; not before the line was drawn, off the markers or without a
// description of the end.
TEST(BranchLineGoTo, AnEndMarkerShowsWhereTheEndLeads) {
  auto window = NewCaseWindow();
  THintWatcher watcher;
  window->AddObserver(&watcher);
  TDescribedLine line(window.get(), 0, 0, 1, 2, "1", Body(window.get(), {{10, 50}, {90, 50}}));
  TLineLinkSymbol* markers = line.GetLineBody()->LinkSymbol();
  ASSERT_NE(markers, nullptr);
  markers->StartShown = markers->EndShown = true;
  markers->StartPoint = {10, 50};
  markers->EndPoint = {90, 50};
  EXPECT_FALSE(line.GoTo(10, 50, 7, 8)) << "not drawn in the last paint";
  line.DrawnMark = true;
  EXPECT_FALSE(line.GoTo(50, 50, 7, 8)) << "off the markers";
  EXPECT_FALSE(line.GoTo(90, 50, 7, 8)) << "the last end has no description";
  EXPECT_TRUE(watcher.Hints.empty());
  EXPECT_TRUE(line.GoTo(10, 50, 7, 8));
  ASSERT_EQ(watcher.Hints.size(), 1u);
  EXPECT_EQ(watcher.Hints[0], u"Go to: \nBus 1");
  EXPECT_EQ(watcher.At, (TIntPoint{7, 8}));
  EXPECT_EQ(watcher.Cursor, TOnelineCursor::HandPoint);
  window->RemoveObserver(&watcher);
}

struct TCaptureWatcher : IKyOnelineWindowObserver {
  void CaptureMouse(TNWin&, bool capture) override { Captures.push_back(capture); }
  std::vector<bool> Captures;
};

// The window drives a selected symbol by drag steps: a plain drag moves the whole body, a
// grabbed vertex moves alone while the window holds the mouse (released on the button's
// release); the symbol's box follows the body at each step.
TEST(BranchLineEditing, DragStepsMoveTheBodyAndAVertexDragHoldsTheMouse) {
  auto window = NewCaseWindow();
  TCaptureWatcher watcher;
  window->AddObserver(&watcher);
  TACLineGenericObject line(window.get(), 0, 0, 1, 2, "1", Body(window.get(), {{10, 50}, {90, 50}}));
  TLine& body = *line.GetLineBody();
  auto boxFollows = [&] {
    EXPECT_EQ(std::vector<double>({line.XMIN, line.YMIN, line.XMAX, line.YMAX}),
              std::vector<double>({body.XMIN, body.YMIN, body.XMAX, body.YMAX}));
  };

  line.MouseDown(TKyMouseButton::Left, 0, 50, 50);
  bool redraw = false;
  line.MouseDrag(0, 60, 40, redraw);
  EXPECT_TRUE(redraw);
  EXPECT_EQ(body.Vertices, (std::vector<TLinePoint>{{20, 60}, {100, 60}}));
  boxFollows();
  line.MouseMove(0, 60, 40);
  EXPECT_TRUE(std::find(watcher.Captures.begin(), watcher.Captures.end(), true) == watcher.Captures.end())
      << "a whole-line drag takes no hold";
  line.MouseUp(TKyMouseButton::Left, 0, 60, 40);

  watcher.Captures.clear();
  line.MouseDown(TKyMouseButton::Left, 0, 100, 40);
  ASSERT_EQ(body.FindVertexHandleAt(100, 40), 1);
  line.MouseMove(0, 100, 30);
  EXPECT_EQ(watcher.Captures, (std::vector<bool>{true}));
  line.MouseDrag(0, 100, 30, redraw);
  EXPECT_EQ(body.Vertices, (std::vector<TLinePoint>{{20, 60}, {100, 70}}));
  boxFollows();
  line.MouseUp(TKyMouseButton::Left, 0, 100, 30);
  EXPECT_EQ(watcher.Captures, (std::vector<bool>{true, false}));
  window->RemoveObserver(&watcher);
}

struct TRejectAll : IKyOnelineCondition {
  bool ObjectMeets(const TScreenObject&, bool) const override { return false; }
};

// What the window does to every object reaches the body: the display filter's hidden and
// highlight flags, the handles and the vertical stretch.
TEST(BranchLineEditing, FiltersHandlesAndStretchReachTheBody) {
  auto window = NewCaseWindow();
  TACLineGenericObject line(window.get(), 0, 0, 1, 2, "1", Body(window.get(), {{10, 50}, {90, 50}}));
  TLine& body = *line.GetLineBody();
  TRejectAll none;
  window->DisplayFilter = &none;
  window->DisplayFilterOn = true;
  window->HighlightCondition = &none;
  window->HighlightOn = true;
  line.ApplyDisplayFilters();
  EXPECT_TRUE(body.HiddenByFilter);
  EXPECT_FALSE(body.HighlightedByCondition);
  window->DisplayFilterOn = false;
  line.ApplyDisplayFilters();
  EXPECT_FALSE(body.HiddenByFilter);

  EXPECT_FALSE(line.RedrawSelectionHandles(false).empty());
  EXPECT_TRUE(line.HandlesDrawn);
  EXPECT_TRUE(body.HandlesDrawn);

  line.ScaleY(0.5);
  EXPECT_EQ(body.Vertices, (std::vector<TLinePoint>{{10, 25}, {90, 25}}));
  EXPECT_EQ(line.YMAX, body.YMAX);
  line.UnscaleY(0.5);
  EXPECT_EQ(body.Vertices, (std::vector<TLinePoint>{{10, 50}, {90, 50}}));
  EXPECT_EQ(line.YMAX, body.YMAX);
}

TEST(BranchLineCopy, KeepsPendingFlagsButNotTheArrowBan) {
  auto window = NewCaseWindow();
  TACLineGenericObject line(window.get(), 0, 0, 1, 2, "123", Body(window.get(), {{0, 0}, {5, 0}}), true);
  EXPECT_EQ(line.Circuit, "12");
  line.PendingAutoInsertCBs = true;
  TFakeRecord bus;
  line.FromBusRef = &bus;
  auto copy = line.CreateCopy();
  auto& c = static_cast<TACLineGenericObject&>(*copy);
  EXPECT_TRUE(c.PendingAutoInsertCBs);
  EXPECT_EQ(c.FromBusRef, &bus);
  EXPECT_FALSE(c.FlowArrowsDisabled);
  EXPECT_NE(c.GetLineBody(), line.GetLineBody());
  EXPECT_EQ(c.GetLineBody()->Vertices, line.GetLineBody()->Vertices);
  EXPECT_EQ(c.GetFormatSource(), c.GetLineBody());
}

}  // namespace
}  // namespace ky

namespace ky {
namespace {

// A case diagram's bus bar, of a class derived from the generic one.
class TDerivedBusBar : public TBusGenericObject {
 public:
  using TBusGenericObject::TBusGenericObject;
  static const TKyObjectClass& StaticClass() {
    static const TKyObjectClass& cls = NewSymbolClass("TDerivedBusBar", "DerivedBusBar", TBusGenericObject::StaticClass(),
                                                      KyScreenObjectFormatKinds);
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }
};

// A line symbol keeps its anchors in its body; one that goes leaves no anchor pointing at
// it, and the bus bar search also finds bars of derived classes.
TEST(LineSymbolAnchors, ADeletedLineLeavesNoAnchorHoldingIt) {
  auto window = symbols_test::NewCaseWindow();
  auto* bus = window->AddObject(std::make_unique<TDerivedBusBar>(window.get(), KyObjectModeIdle, 1, 0, 0, 1, 10, 2, 1, 0));
  double distance = 0;
  EXPECT_EQ(window->FindBusSymbolNear(1, nullptr, 0, 0, distance), bus);
  auto* line = window->AddObject(NewLine<TMultiLineGenericObject>(window.get(), {{0, 0}, {20, 0}}));
  line->AttachToAnchor(bus, true);
  line->AttachToSecondAnchor(bus);
  ASSERT_EQ(bus->CountAnchored(), 1);
  window->DeleteObject(line, true, false);
  EXPECT_EQ(bus->CountAnchored(), 0);
}

// A branch symbol's body is on the symbol's layers: moving the objects of a layer that goes
// onto the default layer takes the body along, so no body keeps the old layer.
TEST(LineSymbolLayers, TheBodyFollowsTheSymbolOntoALayer) {
  auto window = symbols_test::NewCaseWindow();
  auto* line = window->AddObject(NewLine<TACLineGenericObject>(window.get(), {{0, 0}, {20, 0}}));
  TScreenLayer* north = window->FindLayer("North", true);
  ASSERT_NE(north, nullptr);
  line->SetLayer(0, north);
  ASSERT_NE(line->LineBody, nullptr);
  EXPECT_EQ(line->LineBody->GetLayer(0), north);
  window->MoveObjectsToDefaultLayer("North");
  EXPECT_EQ(line->GetLayer(0), window->DefaultLayer());
  EXPECT_EQ(line->LineBody->GetLayer(0), window->DefaultLayer());
}

}  // namespace
}  // namespace ky
