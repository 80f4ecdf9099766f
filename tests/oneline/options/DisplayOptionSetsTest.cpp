/*
 * Pins the stored form, the text form and the window behaviour of display option sets. Distinct
 * builds a set with unusual values, Save turns a set into bytes for a given case version, and Load
 * turns bytes back into a set and tells whether the whole record was used up. The binary tests
 * either send a set through both helpers or compare the bytes with records spelled out by hand, so
 * an error made alike in writer and reader still shows. The later tests drive the same sets
 * through named text fields, display windows, the list of sets and the pie text blocks. Values put
 * into Distinct are repeated as literals in several tests, so a change there has to be followed
 * through them.
 */
#include "oneline/options/DisplayOptionSets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/OnelineRecord.h"
#include "oneline/options/OptionsTestSupport.h"
#include "support/TestCaptions.h"
#include "ui/MessageSink.h"

namespace ky {
namespace {

using test::TBytes;
using test::TLinesLog;

// The version decides which fields the writer puts out, so the same set gives records of different
// lengths. A failed writer is reported here, but the bytes gathered so far are still returned and
// the caller goes on.
std::vector<std::uint8_t> Save(const TKyFormOptions& set, int version) {
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  set.SaveToStream(writer, version);
  EXPECT_FALSE(writer.Failed());
  return stream.Bytes();
}

// The caller must pass the version the bytes were written for, since nothing here reads it from
// the record. Filters are stored by name, so a condition list is needed to turn them back into
// pointers. With ok left null, a failed read goes unreported.
std::unique_ptr<TKyFormOptions> Load(const std::vector<std::uint8_t>& bytes, int version, bool* ok = nullptr,
                                     const TDisplayObjectConditionList* conditions = nullptr) {
  TKyMemoryStream stream(bytes);
  TOnelineReader reader(stream);
  auto set = TKyFormOptions::CreateFromStream(reader, version, conditions);
  // Leftover bytes count as failure too. If the writer put out a field at some version and the
  // reader did not expect it, the reader itself might not fail, but the stream would not end at
  // zero.
  if (ok) *ok = !reader.Failed() && stream.Remaining() == 0;
  return set;
}

// A set whose every stored value differs from its default.
std::unique_ptr<TKyFormOptions> Distinct() {
  auto set = std::make_unique<TKyFormOptions>("Night");
  TNWinOptionValues& v = set->Values;
  v.BackgroundColor = 0x102030;
  v.UseDisplayDetailFilter = true;
  v.UseEmphasisFilter = true;
  v.EmphasisAmount = 90;
  // The initializers follow the member order of the thumbnail struct: 3 is the location and 33.0f
  // the zoom percent that joins the record at 159. Reordering the members would shift these values
  // without a compile error wherever the types convert.
  v.Thumb = {true, 3, 0.5f, 2.0f, 33.0f, 1, false, 0x0A0B0C, 4};
  v.SnapToGrid = false;
  v.GridX = 2.5f;
  v.GridY = 3.5f;
  v.ShowGridLines = true;
  v.GridEveryX = 4;
  v.GridEveryY = 5;
  v.GridColor = 0x111111;
  v.AnchorsDisabled = true;
  v.AnimationRate = 0.5f;
  v.ShowFlowSymbols = 0;
  v.FlowDensity = 12;
  v.FlowSymbolSize = 14;
  v.MaintainDensityAboveMaxZoom = false;
  v.ScalingBasis = 1;
  v.Animate = v.ScaleSize = v.ScaleSpeed = false;
  v.BranchFullScale = 4;
  v.LoadFullScale = 5;
  v.GenFullScale = 6;
  v.UseFillColor = false;
  // Gives 0x010101 for entry 0 up to 0x060606 for entry 5. Entries 4 and 5 join the record at
  // different versions, 160 and 168, so distinct colours show which one was kept.
  for (int i = 0; i < 6; ++i) v.FillColors[i] = 0x010101 * (i + 1);
  v.ShowPTDFCounterFlow = false;
  v.SymbolShape = 3;
  v.MaxZoomForResizing = 300;
  v.MinimumSymbolSize = 7;
  set->BusViewPresent = true;
  set->BusView = {3, false, 0x123, true, false, 1, 2, true};
  TKyFormOptionValues& f = set->Form;
  f.VoltsInKV = true;
  f.DisplayDetail = 2;
  f.FlowVisualization = 4;
  f.GenAngleChange = 9;
  f.AbsFlows[0] = false;
  f.AbsFlows[2] = true;
  f.InjectionGroupTextRatio = 0.5f;
  f.XfmrSymbol = 2;
  for (int i = 0; i < 8; ++i) f.SubstationLayout[i] = 0.1f * (i + 1);
  f.SubstationIdentifier = 3;
  for (int i = 0; i < 5; ++i) {
    // Types run from 100 to 104, which makes FieldTypes[1] equal 101. The threshold test expects
    // that literal, against the default 1277.
    f.FieldTypes[i] = static_cast<std::uint16_t>(100 + i);
    f.FieldLocations[i] = i + 1;
    f.Digits[i] = static_cast<std::uint8_t>(8 + i);
    f.Decimals[i] = static_cast<std::uint8_t>(3 + i);
  }
  for (int i = 0; i < 4; ++i) {
    f.IncludeUnits[i] = false;
    f.CornerSymbols[i] = static_cast<std::uint8_t>(i);
    f.BreakerOutline[i] = 0x20 + i;
    f.BreakerFill[i] = 0x30 + i;
    f.BreakerUseFill[i] = i % 2 == 1;
    f.BreakersOnObjects[i] = false;
  }
  f.TextTooWide = 1;
  f.SubstationShape = 4;
  f.BreakerShape = 10;
  f.GenRotors = false;
  f.GenFieldScalar = 70;
  f.GenFieldShrinkToFit = false;
  TPieChartOptionsPS& p = set->Pies;
  p.ShowInRunMode = p.OnlyIfRelevant = p.ShowLimitSetInHeader = p.ShowStyleInFooter = false;
  p.FullResizeZoomLimit = 3;
  p.MinWarningFontSize = 6;
  p.BackgroundColorMethod = 2;
  p.BackgroundColor = 0x445566;
  p.RelativeFontSize = 40;
  p.LinePieStyle = 1;
  p.AlwaysUseLimitingFlow = 1;
  p.LineColorOfAnchor = p.LineOnlyMonitored = true;
  p.OpenUseBackgroundColor = p.OpenSpecialFormatting = p.OpenDrawX = false;
  p.OpenBackgroundColor = 1;
  p.OpenBorderColor = 2;
  p.OpenBorderWidth = 5;
  p.OpenSymbolColor = 3;
  p.OpenSizeScalar = 1.5f;
  p.LineGaugeStyle = 4;
  p.GaugesInPercent = true;
  p.InterfacePieStyle = 5;
  p.InterfaceColorOfAnchor = p.InterfaceOnlyMonitored = true;
  // Entry 0 of the branch list is the one GetLineNormalColor answers from, which is how later
  // tests see this colour.
  p.GetSettings(KyPieKindLine, 0)->NormalColor = 0x777777;
  // Gives branch entry 3 settings of its own, where a fresh set has it linked. The threshold at
  // 121 relies on this difference.
  p.GetSettings(KyPieKindLine, 3)->SetLink(KyPieOwnSettings, KyPieKindLine);
  return set;
}

TEST(DisplayOptionSets, PresentVersionReadsBackFieldForField) {
  const auto source = Distinct();
  bool ok = false;
  const auto back = Load(Save(*source, KyOptionSetCaseVersion), KyOptionSetCaseVersion, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(back->Name, "Night");
  TNWinOptionValues expected = source->Values;
  // Distinct touches neither of these two members, and the loaded set gets them from construction.
  // Stating 3 and 140 outright also pins those construction values.
  expected.CustomFullScale = 3;  // not in the record
  expected.ColorKeyWidth = 140;
  EXPECT_TRUE(back->Values == expected);
  EXPECT_TRUE(back->Form == source->Form);
  EXPECT_TRUE(back->BusView == source->BusView);
  EXPECT_EQ(back->Pies.OpenSizeScalar, 1.5f);
  EXPECT_EQ(back->Pies.InterfacePieStyle, 5);
  EXPECT_FALSE(back->Pies.ShowInRunMode);
  EXPECT_EQ(back->Pies.GetLineNormalColor(), 0x777777);
  EXPECT_FALSE(back->Pies.GetSettings(KyPieKindLine, 3)->IsLinked());
}

// For each step the source is saved and loaded at both versions. The older result must match a
// fresh set and the newer one the source, which proves something only while the source value
// differs from the default.
TEST(DisplayOptionSets, EachVersionThresholdKeepsOrDefaultsItsFields) {
  const auto source = Distinct();
  const TKyFormOptions fresh("x");
  struct TStep {
    // The last version without the field and the first one with it. They must be neighbours, or
    // the step would not show where the change happens.
    int before, from;
    std::function<bool(const TKyFormOptions&, const TKyFormOptions&)> same;
  };
  // A row compares one field to stand for what its version added, so a new threshold needs a new
  // row here and a non-default value in Distinct.
  const TStep steps[] = {
      {76, 77, [](const auto& a, const auto& b) { return a.Pies.ShowStyleInFooter == b.Pies.ShowStyleInFooter; }},
      {93, 94, [](const auto& a, const auto& b) { return a.BusView.Labels == b.BusView.Labels; }},
      {98, 99, [](const auto& a, const auto& b) { return a.Form.InjectionGroupTextRatio == b.Form.InjectionGroupTextRatio; }},
      {100, 101, [](const auto& a, const auto& b) { return a.BusView.BusLinkColor == b.BusView.BusLinkColor; }},
      {102, 103, [](const auto& a, const auto& b) { return a.Form.BreakerOutline[2] == b.Form.BreakerOutline[2]; }},
      {118, 119, [](const auto& a, const auto& b) { return a.Pies.LineGaugeStyle == b.Pies.LineGaugeStyle; }},
      {120, 121,
       [](const auto& a, const auto& b) {
         // Version 120 stores the branch colour maps without their links, so entry 3 falls back to
         // linked. From 121 the link style travels with the map and the entry stays unlinked.
         return a.Pies.GetSettings(KyPieKindLine, 3)->IsLinked() == b.Pies.GetSettings(KyPieKindLine, 3)->IsLinked();
       }},
      {125, 126, [](const auto& a, const auto& b) { return a.Values.EmphasisAmount == b.Values.EmphasisAmount; }},
      {129, 130, [](const auto& a, const auto& b) { return a.Values.MinimumSymbolSize == b.Values.MinimumSymbolSize; }},
      {158, 159, [](const auto& a, const auto& b) { return a.Values.Thumb.ZoomPercent == b.Values.Thumb.ZoomPercent; }},
      {159, 160, [](const auto& a, const auto& b) { return a.Values.FillColors[4] == b.Values.FillColors[4]; }},
      {167, 168, [](const auto& a, const auto& b) { return a.Values.FillColors[5] == b.Values.FillColors[5]; }},
      {196, 197,
       [](const auto& a, const auto& b) { return a.BusView.ConsolidatedTopology == b.BusView.ConsolidatedTopology; }},
  };
  for (const TStep& s : steps) {
    bool ok = false;
    const auto older = Load(Save(*source, s.before), s.before, &ok);
    ASSERT_TRUE(ok) << s.before;
    const auto newer = Load(Save(*source, s.from), s.from, &ok);
    ASSERT_TRUE(ok) << s.from;
    EXPECT_TRUE(s.same(*older, fresh)) << "before " << s.from << " the field keeps its default";
    EXPECT_TRUE(s.same(*newer, *source)) << "from " << s.from << " the field is kept";
    // Runs at every step, not just at 103. Field types live in the tagged part, which starts at
    // 103, so the steps to 77, 94, 99 and 101 give the default 1277 and the later ones give 100 +
    // 1 = 101.
    EXPECT_EQ(newer->Form.FieldTypes[1], s.from >= 103 ? 101 : 1277) << s.from;
  }
  // The newest breaker shapes are written as rectangles before 230.
  bool ok = false;
  EXPECT_EQ(Load(Save(*source, 229), 229, &ok)->Form.BreakerShape, 0);
  EXPECT_EQ(Load(Save(*source, 230), 230, &ok)->Form.BreakerShape, 10);
  // Before 160 a fill colour switched off is stored as -1 and reads back white.
  const auto v159 = Load(Save(*source, 159), 159, &ok);
  // The -1 takes the place of the colour itself, so 0x010101 is lost at 159. From 160 the switch
  // is stored apart from the colour, and both survive a fill that is turned off.
  ASSERT_TRUE(ok);
  EXPECT_FALSE(v159->Values.UseFillColor);
  EXPECT_EQ(v159->Values.FillColors[0], 0xFFFFFF);
  const auto v160 = Load(Save(*source, 160), 160, &ok);
  EXPECT_FALSE(v160->Values.UseFillColor);
  EXPECT_EQ(v160->Values.FillColors[0], 0x010101);
  // Records of 119 and before keep the legacy pie values.
  const auto v119 = Load(Save(*source, 119), 119, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(v119->Pies.GetLineNormalColor(), 0x777777);
  EXPECT_EQ(v119->Pies.GetLimitPercent(), 100.0f);
}

TEST(DisplayOptionSets, WindowPartOfTheRecordMatchesTheTable) {
  TKyFormOptions set("A");
  set.Values.UseFillColor = false;
  set.Values.Thumb.Location = 4;
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  // The qualified call runs the base class version on a derived set, so the stream ends after the
  // window part and holds no case part.
  set.TNWinOptions::SaveToStream(writer, 125);
  TBytes e;
  e.Text("A").I32(0xFFFFFF);
  e.U8(0).U8(4).F32(0.25f).F32(4).U8(1).I32(0xFFFFFF).U8(1);
  e.U8(1).F32(1).F32(1).U8(0).I16(1).I16(1).I32(0xC8C8C8).U8(0).F32(0.15f).I16(1).F32(10);
  e.F32(10).U8(0).U8(1).U8(1).U8(1).F32(3).F32(3).F32(3);
  // The first colour is -1 because the fill is switched off above. Four colours follow one another
  // here, as the fifth joins at 160 and the sixth at 168.
  e.I32(-1).I32(0xFF0000).I32(0).I32(0);
  e.I16(1).F32(200);
  EXPECT_EQ(stream.Bytes(), e.b);

  // A location beyond LR reads as UR.
  e.b[2 + 1 + 4 + 1] = 7;
  TKyMemoryStream in(e.b);
  TOnelineReader reader(in);
  TNWinOptions read("");
  read.LoadFromStream(reader, 125, nullptr);
  ASSERT_FALSE(reader.Failed());
  EXPECT_EQ(read.Values.Thumb.Location, 1);
  EXPECT_FALSE(read.Values.UseFillColor);
  // The emphasis amount joins the record at 126, so a record of 125 leaves the default of 180 in
  // place.
  EXPECT_EQ(read.Values.EmphasisAmount, 180);
}

// Three values are moved off their defaults, and they show up in the bytes as the 1 in the case
// part, the I16(2) after the pie values and the closing 0.5. The last appears at 99 alone of the
// three versions.
TEST(DisplayOptionSets, OldestRecordMatchesTheTableByteForByte) {
  TKyFormOptions set("B");
  set.Form.DisplayDetail = 1;
  set.Form.FlowVisualization = 2;
  set.Form.InjectionGroupTextRatio = 0.5f;
  // 77 adds the two pie header flags, 99 the injection group ratio; no tags before 103.
  for (int version : {76, 98, 99}) {
    SCOPED_TRACE(version);
    TKyMemoryStream stream;
    TOnelineWriter writer(stream);
    set.SaveToStream(writer, version);
    TBytes e;
    e.Text("B").I32(0xFFFFFF);
    e.U8(0).U8(1).F32(0.25f).F32(4).U8(1).I32(0xFFFFFF).U8(1);
    e.U8(1).F32(1).F32(1).U8(0).I16(1).I16(1).I32(0xC8C8C8).U8(0).F32(0.15f).I16(1).F32(10);
    e.F32(10).U8(0).U8(1).U8(1).U8(1).F32(3).F32(3).F32(3);
    e.I32(0x00FF00).I32(0xFF0000).I32(0).I32(0).I16(1).F32(200);
    // The case part: no bus view, volts, detail, the obsolete byte, the legacy pie values.
    e.U8(0).U8(0).U8(1).U8(0);
    if (version >= 77) e.U8(1).U8(1);
    e.F32(80).F32(1).I32(16776960);
    // These are the warning and limit points in the old layout of percent, size and colour. A
    // colour packs red in the lowest byte, so 255, 128, 0 becomes 255 + 128 * 256 = 33023, and
    // pure red is 255.
    e.F32(80).F32(1.5f).I32(33023).F32(100).F32(2).I32(255);
    e.I16(99).F32(5).F32(50).U8(0).I32(0xFFFFFF).U8(0).U8(0).U8(3).U8(0);
    e.I16(2).I16(0).U8(1).U8(0).U8(0);
    if (version >= 99) e.F32(0.5f);
    EXPECT_EQ(stream.Bytes(), e.b);
    bool ok = false;
    // Loading starts from the hand-built bytes, so the reader is held to the table even if the
    // writer has already failed the comparison above.
    const auto back = Load(e.b, version, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(back->Form.FlowVisualization, 2);
    EXPECT_EQ(back->Form.DisplayDetail, 1);
    // At 76 and 98 the ratio of 0.5 was never stored, so the loaded set shows the default of one
    // third.
    EXPECT_EQ(back->Form.InjectionGroupTextRatio, version >= 99 ? 0.5f : 0.3333333f);
  }
}

// The record of a factory set named "C" with display detail Moderate and a third point and
// its own normal colour on the branch MVA pie, for case versions 120 to 230 (no bus view
// values), from the tables.
std::vector<std::uint8_t> TableRecordOfC(int version) {
  // Members are percent, red, green, blue and size. The third point has the lowest percent and
  // comes last, the order in which the map is stored and read back.
  const TScalarColorPoint limit{100, 255, 0, 0, 2.0f}, warning{80, 255, 128, 0, 1.5f}, third{60, 1, 2, 3, 1.25f};
  const std::int32_t cyan = 16776960, own = 0x123456;
  TBytes e;
  e.Text("C").I32(0xFFFFFF);
  // Two filters, each a name followed by its switch, and then the emphasis amount with its default
  // of 180.
  if (version >= 126) e.Text("").U8(0).Text("").U8(0).U8(180);
  e.U8(0).U8(1).F32(0.25f).F32(4);
  if (version >= 159) e.F32(10).U8(0);
  e.U8(1).I32(0xFFFFFF).U8(1);
  e.U8(1).F32(1).F32(1).U8(0).I16(1).I16(1).I32(0xC8C8C8).U8(0).F32(0.15f).I16(1).F32(10);
  if (version >= 168) e.U8(1);
  e.F32(10).U8(0).U8(1).U8(1).U8(1).F32(3).F32(3).F32(3);
  e.I32(0x00FF00).I32(0xFF0000).I32(0).I32(0);
  if (version >= 160) e.I32(0).U8(1).U8(1);
  if (version >= 168) e.I32(0x800080);
  e.I16(1).F32(200);
  if (version >= 130) e.I32(0);
  // The case part: no bus view, volts, detail, the obsolete byte, the pie header flags.
  e.U8(0).U8(0).U8(1);
  if (version < 128) e.U8(0);
  e.U8(1).U8(1);
  // Up to 121 the entry's percent, size and normal colour travel here, ahead of the maps, because
  // formats 2 and 3 have no room for them. From 122 they are part of the entry itself.
  if (version < 122) e.F32(80).F32(1).I32(own);
  if (version == 120) {
    // Format 2: the branch maps alone.
    e.U8(2).I32(6).Map(true, 0, {limit, warning, third});
    for (int s = 1; s < 6; ++s) e.Map(true, 0, {});
  } else if (version == 121) {
    // Format 3: both lists, maps only, each carrying its entry's "same as" style.
    e.U8(3).I32(2).I32(6).Map(true, 255, {limit, warning, third});
    for (int s = 1; s < 6; ++s) e.Map(true, 0, {});
    e.I32(6).Map(true, 1, {}).Map(true, 0, {limit, warning});
    for (int s = 2; s < 6; ++s) e.Map(true, 1, {});
  } else {
    // Format 4: whole entries.
    e.U8(4).I32(2).I32(6).F32(80).F32(1).I32(own).U8(255).Map(true, 0, {limit, warning, third});
    for (int s = 1; s < 6; ++s) e.F32(80).F32(1).I32(cyan).U8(0).U8(0).Map(true, 0, {});
    // The pair 1, 1 points at entry 1 of this second list, and that entry points with 0, 0 at
    // entry 0 of the first. Interface entries reach the branch MVA settings in two steps.
    e.I32(6).F32(80).F32(1).I32(cyan).U8(1).U8(1).Map(true, 0, {});
    e.F32(80).F32(1).I32(cyan).U8(0).U8(0).Map(true, 0, {limit, warning});
    for (int s = 2; s < 6; ++s) e.F32(80).F32(1).I32(cyan).U8(1).U8(1).Map(true, 0, {});
  }
  e.I16(99).F32(5).F32(50).U8(0).I32(0xFFFFFF).U8(0).U8(0).U8(3).U8(3).U8(0).U8(1).U8(0);
  e.I16(0).I16(0).U8(1).U8(0).U8(0).F32(0.3333333f);
  // The tagged part in the writer's order.
  const auto single = [&e](int tag, float v) { e.I16(static_cast<std::int16_t>(tag)).F32(v); };
  const auto int32 = [&e](int tag, std::int32_t v) { e.I16(static_cast<std::int16_t>(tag)).I32(v); };
  const auto byte = [&e](int tag, int v) { e.I16(static_cast<std::int16_t>(tag)).U8(static_cast<std::uint8_t>(v)); };
  const float layout[] = {0.26f, 0.36f, 0.06f, 0.06f, 0, 1.0f, 0, 0};
  for (int i = 0; i < 8; ++i) single(1000 + i, layout[i]);
  byte(6000, 0);
  int32(4000, 34);
  int32(4001, 1277);
  // Tag 4004 is left out here because the writer puts it out further down. The order of tags is
  // not ascending, and the byte comparison fails if these lines are sorted.
  for (int tag : {4002, 4003, 4005, 4006, 4007, 4008}) int32(tag, 0);
  const int digits[] = {0, 0, 6, 2};
  for (int i = 0; i < 4; ++i) byte(6001 + i, digits[i]);
  for (int tag : {6010, 6012}) {
    byte(tag, 6);
    byte(tag + 1, 2);
  }
  for (int tag = 5000; tag <= 5003; ++tag) byte(tag, 1);
  byte(6005, 0);
  const int corners[] = {1, 2, 4, 3};
  for (int i = 0; i < 4; ++i) byte(6006 + i, corners[i]);
  byte(6015, 0);
  int32(4004, 0);
  const std::int32_t breakers[] = {0xFF, 0xFF00, 0xFF, 0xFF00};
  for (int i = 0; i < 4; ++i) int32(4009 + i, breakers[i]);
  for (int i = 0; i < 4; ++i) int32(4019 + i, breakers[i]);
  for (int i = 0; i < 4; ++i) byte(5011 + i, i % 2 == 0);
  byte(6016, 1);
  single(1008, 1.0f);
  // The legacy percent and size are repeated for the interface pies while the old layout is in
  // use. From 122 these tags disappear, since whole interface entries are stored.
  if (version < 122) {
    single(1009, 80);
    single(1010, 1);
  }
  int32(4013, 0);
  int32(4014, 0xFFFFFF);
  int32(4015, 0x8000);
  int32(4016, 3);
  int32(4017, 0x8000);
  if (version < 122) int32(4018, own);  // the interface entries follow the branch MVA entry
  for (int tag = 5004; tag <= 5007; ++tag) byte(tag, 1);
  byte(5008, 0);
  byte(5009, 0);
  byte(6014, 1);
  for (int tag = 5016; tag <= 5019; ++tag) byte(tag, 1);
  byte(5010, 1);
  int32(4023, 0);
  int32(4024, 0);
  byte(6017, 4);
  byte(6018, 0);
  single(1011, 50);
  byte(5015, 1);
  byte(6019, 0);
  // Tag 0 ends the tagged part. Without it the reader would go on looking for another tag.
  e.I16(0);
  return e.b;
}

TEST(DisplayOptionSets, RecordsOfThePieFormatsMatchTheTablesByteForByte) {
  TKyFormOptions set("C");
  set.Form.DisplayDetail = 1;
  TPieSizeColorOptions& lineMva = *set.Pies.GetSettings(KyPieKindLine, 0);
  lineMva.NormalColor = 0x123456;
  // With the 100 and 80 percent points a map starts with, this makes three, and 60 becomes the
  // last. FinishPoints is called once the points are in.
  lineMva.ColorMap().AddScalarPointRGB(60, 1.25f, 1, 2, 3);
  lineMva.ColorMap().FinishPoints();
  // 120 stores the branch maps alone, 121 both lists' maps, 122 whole entries and no
  // legacy values, 126 adds the filters, 128 drops the obsolete byte, 130, 159, 160 and 168
  // add window values; 230 is the present record.
  for (int version : {120, 121, 122, 125, 126, 127, 128, 129, 130, 158, 159, 160, 167, 168, 230}) {
    SCOPED_TRACE(version);
    const std::vector<std::uint8_t> table = TableRecordOfC(version);
    EXPECT_EQ(Save(set, version), table);
    bool ok = false;
    const auto back = Load(table, version, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back->Form.DisplayDetail, 1);
    // At 120 and 121 this colour can come just from the legacy value, as the stored maps carry no
    // normal colour. From 122 it comes from the entry.
    EXPECT_EQ(back->Pies.GetLineNormalColor(), 0x123456);
    const TScalarColorMap& map = back->Pies.GetSettings(KyPieKindLine, 0)->ColorMap();
    ASSERT_EQ(map.Count(), 3);
    EXPECT_EQ(map.Points()[2].Percent, 60);
    EXPECT_EQ(map.Points()[2].Scalar, 1.25f);
    // Whole entries bring the links along, so interface entry 4 must resolve to the very object of
    // branch entry 0. The comparison is of pointers, not of equal contents.
    if (version >= 122) {
      EXPECT_EQ(back->Pies.ResolveSettings(KyPieKindInterface, 4), back->Pies.GetSettings(KyPieKindLine, 0));
    }
  }
}

// A set taken from a bus view carries the bus view values right after the window part, in
// the table's order: the link colour from 101, the labels from 94, the consolidated topology
// from 197; the rest of the record is that of a set without them.
TEST(DisplayOptionSets, BusViewValuesFollowTheTableAtTheirThresholds) {
  TKyFormOptions plain("V");
  TKyFormOptions taken("V");
  taken.BusViewPresent = true;
  taken.BusView = {3, false, 0x123, true, false, 1, 2, true};
  for (int version : {93, 94, 100, 101, 196, 197}) {
    SCOPED_TRACE(version);
    TKyMemoryStream window;
    TOnelineWriter windowWriter(window);
    plain.TNWinOptions::SaveToStream(windowWriter, version);
    // The length of the window part alone gives the position of the first case byte, which is the
    // flag for bus view values. Measuring it keeps the test right at versions where the window
    // part grows.
    const std::size_t at = window.Bytes().size();
    std::vector<std::uint8_t> expected = Save(plain, version);
    ASSERT_GT(expected.size(), at);
    ASSERT_EQ(expected[at], 0);  // no bus view values
    TBytes bus;
    // The leading 1 replaces the presence flag. The block takes 9 bytes at 93, 10 from 94 with the
    // labels, 14 from 101 with the colour and 15 from 197 with the topology.
    bus.U8(1).I32(3).U8(0);
    if (version >= 101) bus.I32(0x123);
    if (version >= 94) bus.U8(1);
    bus.U8(0).U8(1).U8(2);
    if (version >= 197) bus.U8(1);
    // The single 0 byte is taken out before the block goes in at the same place, so the bytes
    // behind it stay as the plain set wrote them.
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), bus.b.begin(), bus.b.end());
    EXPECT_EQ(Save(taken, version), expected);
    bool ok = false;
    const auto back = Load(expected, version, &ok);
    ASSERT_TRUE(ok);
    // Below a threshold the loaded set shows the default: 0xFFFF for the link colour, false for
    // labels and topology. The flag for windows has no threshold and is kept throughout.
    EXPECT_EQ(back->BusView.BusLinkColor, version >= 101 ? 0x123 : 0xFFFF);
    EXPECT_EQ(back->BusView.Labels, version >= 94);
    EXPECT_EQ(back->BusView.ConsolidatedTopology, version >= 197);
    EXPECT_EQ(back->BusView.Windows, 1);
  }
}

TEST(DisplayOptionSets, TaggedPartSkipsUnknownTagsAndRefusesBadOnes) {
  TKyFormOptions set("T");
  set.Form.BreakerShape = 3;  // not a breaker shape
  set.Form.FieldTypes[0] = 4000;  // beyond the field table
  std::vector<std::uint8_t> bytes = Save(set, 230);
  ASSERT_GE(bytes.size(), 2u);
  // The closing tag takes two bytes. Cutting it off leaves the tagged part open, so that further
  // tags can be appended and closed again.
  bytes.resize(bytes.size() - 2);  // drop the closing tag 0
  TBytes extra;
  // One unknown tag per thousand, with a value of the size that thousand implies. The reader has
  // to step over exactly that many bytes: the text by its length, the 8999 block by its count of
  // 3. A wrong size would make it miss the closing 0.
  extra.I16(1999).F32(1).I16(2999).F64(2).I16(3999).I16(3).I16(4999).I32(4).I16(5999).U8(1).I16(6999).U8(2);
  extra.I16(7999).Text("seven").I16(8999).I32(3).U8(1).U8(2).U8(3).I16(0);
  std::vector<std::uint8_t> withUnknown = bytes;
  withUnknown.insert(withUnknown.end(), extra.b.begin(), extra.b.end());
  bool ok = false;
  const auto back = Load(withUnknown, 230, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(back->Form.BreakerShape, 0);
  EXPECT_EQ(back->Form.FieldTypes[0], 0);
  EXPECT_EQ(back->Form.XfmrSymbol, 0);

  TBytes bad;
  // The thousands from 1 to 8 tell how long a value is, and 9000 falls outside them. The reader
  // cannot know how far to skip, so the load fails.
  bad.I16(9000).I32(0).I16(0);
  std::vector<std::uint8_t> withBad = bytes;
  withBad.insert(withBad.end(), bad.b.begin(), bad.b.end());
  Load(withBad, 230, &ok);
  EXPECT_FALSE(ok);
}

TEST(DisplayOptionSets, PutDataAcceptsAndRefusesAsTheRulesSay) {
  // The expected value holds after the call whether the text was accepted or refused, so a refused
  // row also fixes what the field is left with.
  struct TRow {
    const char* field;
    int location;
    const char* text;
    bool accepted;
    std::function<int(const TKyFormOptions&)> value;
    int expected;
  };
  const auto thumb = [](const TKyFormOptions& s) { return int{s.Values.Thumb.Location}; };
  // Letter case does not matter, and extra letters after a known code do not either: ulx counts as
  // UL. Longer codes must win over shorter ones, as mvar gives 2 and mva gives 0. Numbers out of
  // range are accepted and adjusted, 250 to 100 and a grid step of 0 to 1, while unfinished ones
  // such as 1e are refused.
  const TRow rows[] = {
      {"SOOrientation", 0, "lm", true, thumb, 3},
      {"SOOrientation", 0, "X", false, thumb, 1},
      {"SOOrientation", 0, "ulx", true, thumb, 0},
      {"SOType", 0, "mvar", true, [](const auto& s) { return int{s.Pies.LinePieStyle}; }, 2},
      {"SOType", 0, "mva", true, [](const auto& s) { return int{s.Pies.LinePieStyle}; }, 0},
      {"SOType", 0, "Q", false, [](const auto& s) { return int{s.Pies.LinePieStyle}; }, 3},
      {"OOFlowViz", 0, "MWP", true, [](const auto& s) { return int{s.Form.FlowVisualization}; }, 4},
      {"OOFlowViz", 0, "MWV", true, [](const auto& s) { return int{s.Form.FlowVisualization}; }, 3},
      {"OOFlowViz", 0, "Z", false, [](const auto& s) { return int{s.Form.FlowVisualization}; }, 0},
      {"SOScalar", 0, "250", true, [](const auto& s) { return static_cast<int>(s.Form.GenFieldScalar); }, 100},
      {"OODisplayDetail", 0, "mi", true, [](const auto& s) { return int{s.Form.DisplayDetail}; }, 2},
      {"OOEmphasisAmount", 0, "300", true, [](const auto& s) { return int{s.Values.EmphasisAmount}; }, 180},
      {"OOGridX", 0, "0", true, [](const auto& s) { return int{s.Values.GridEveryX}; }, 1},
      {"OOColorKeySizeY", 0, "abc", false, [](const auto& s) { return s.Values.ColorKeyHeight; }, 200},
      {"OOColorKeySizeX", 0, "150", true, [](const auto& s) { return s.Values.ColorKeyWidth; }, 150},
      {"OOColorKeySizeX", 0, "1e", false, [](const auto& s) { return s.Values.ColorKeyWidth; }, 140},
      {"SOFillColor", 0, "-5", true, [](const auto& s) { return s.Values.UseFillColor ? s.Values.FillColors[0] : -1; },
       -1},
      {"OOCBShape", 0, "earth", true, [](const auto& s) { return int{s.Form.BreakerShape}; }, 8},
  };
  for (bool interactive : {false, true}) {
    for (const TRow& row : rows) {
      TKyFormOptions set("P");
      // The message list is shared by the whole program, so it is emptied before each row.
      // Otherwise the count below would include messages from earlier rows.
      GeneralMessageList().Clear();
      SCOPED_TRACE(testing::Message() << row.field << " " << row.text << (interactive ? " interactive" : ""));
      EXPECT_EQ(set.PutData(row.field, row.text, row.location, interactive, nullptr), row.accepted);
      EXPECT_EQ(row.value(set), row.expected);
      // A refusal adds one message in interactive use and none otherwise. Accepted text stays
      // silent both ways.
      EXPECT_EQ(GeneralMessageList().Count(), interactive && !row.accepted ? 1 : 0);
    }
  }
  TKyFormOptions set("P");
  EXPECT_FALSE(set.PutData("OOName", "Other", 0, false, nullptr));
  EXPECT_FALSE(set.PutData("NoSuchField", "1", 0, false, nullptr));
  // 1000 means the field can be entered and -1 that it cannot. The name is closed to entry, and
  // location 4 lies past the four breaker colours, which count from 0.
  EXPECT_EQ(set.EnterAuthorityLevel("OOPieShowExtra", 1), 1000);
  EXPECT_EQ(set.EnterAuthorityLevel("OOName", 0), -1);
  EXPECT_EQ(set.EnterAuthorityLevel("OOCBFillColor", 4), -1);
  // Both formerly untoggled flags flip like the others.
  EXPECT_TRUE(set.Toggle("SaveContour", 0));
  EXPECT_TRUE(set.Form.SaveContour);
  EXPECT_TRUE(set.Toggle("OODisplayCBsOnObjects", 2));
  EXPECT_FALSE(set.Form.BreakersOnObjects[2]);
  EXPECT_TRUE(set.Toggle("OOCBShape", 0));
  // The shape is not a flag, so toggling it moves on to another shape, here from 0 to 2.
  EXPECT_EQ(set.Form.BreakerShape, 2);
}

TEST(DisplayOptionSets, EveryFieldTravelsThroughItsText) {
  const auto source = Distinct();
  // Distinct leaves these two alone. The custom full scale is absent from the binary record but
  // does travel as text, so it needs a value other than 3 here.
  source->FlowsOnLoads = true;
  source->Values.CustomFullScale = 8;
  TKyFormOptions target("Night");
  for (const auto& [field, highest] : source->FileFields())
    for (int loc = 0; loc <= highest; ++loc) {
      std::string text;
      ASSERT_TRUE(source->GetField(field, loc, text)) << field << ":" << loc;
      // The name cannot be set through PutData, and a filter's text is looked up in a condition
      // list, which is null here. Reading their text is still covered above.
      if (field == "OOName" || field == "OODisplayDetailFilter" || field == "OOEmphasisFilter") continue;
      EXPECT_TRUE(target.PutData(field, text, loc, false, nullptr)) << field << ":" << loc << " " << text;
      EXPECT_EQ(target.EnterAuthorityLevel(field, loc), 1000) << field;
    }
  TNWinOptionValues expected = source->Values;
  EXPECT_TRUE(target.Values == expected);
  // Field types travel by their variable names: the test numbers that name no variable
  // come back as no field.
  TKyFormOptionValues form = source->Form;
  for (int i = 0; i < 5; ++i) {
    // A type survives when it has a variable name and that name is found again. Otherwise the type
    // and its location both come back as 0, and the expected form is adjusted in the same way.
    const bool named = !KyObjectFieldVariableName(form.FieldTypes[i], 0).empty() &&
                       FindFieldTypeByVariableName(KyObjectFieldVariableName(form.FieldTypes[i], 0)).has_value();
    if (!named) {
      form.FieldTypes[i] = 0;
      form.FieldLocations[i] = 0;
    }
  }
  EXPECT_TRUE(target.Form == form);
  TKyFormOptions fresh("F");
  std::string text;
  ASSERT_TRUE(fresh.GetField("VariableName", 1, text));  // the lower substation field
  EXPECT_EQ(text, KyObjectFieldVariableName(1277, 0));
  // A number after the colon is the location, so this text sets the type to 1277 and the location
  // to 2.
  EXPECT_TRUE(fresh.PutData("VariableName", text + ":2", 0, false, nullptr));
  EXPECT_EQ(fresh.Form.FieldTypes[0], 1277);
  EXPECT_EQ(fresh.Form.FieldLocations[0], 2);
  // An unknown variable name is not refused: the call returns true and the field is emptied.
  EXPECT_TRUE(fresh.PutData("VariableName", "NoSuchVariable", 1, false, nullptr));
  EXPECT_EQ(fresh.Form.FieldTypes[1], 0);
  EXPECT_TRUE(target.FlowsOnLoads);
  EXPECT_EQ(target.Pies.FullResizeZoomLimit, 3.0f);
  EXPECT_FALSE(target.Pies.ShowStyleInFooter);
}

TEST(DisplayOptionSets, SetsCarryWindowsExceptTheFlowPlacementFlags) {
  TBusViewSettings program;
  TOnelineDisplayState first;
  const auto distinct = Distinct();
  distinct->ApplyToWindow(&first);
  // Attached after the set was applied, so the window has the distinct values while the program
  // settings keep their defaults. The pointer is not owned, and program is declared first so that
  // it outlives the window.
  first.BusView = &program;
  TKyFormOptions taken("Taken", &first);
  taken.FlowsOnBranches = true;
  EXPECT_TRUE(taken.BusViewPresent);
  TOnelineDisplayState second;
  taken.ApplyToWindow(&second);
  EXPECT_EQ(second.ModeEntries, 1);
  TKyFormOptions again("Again", &second);
  EXPECT_TRUE(again.Values == taken.Values);
  EXPECT_TRUE(again.Form == taken.Form);
  EXPECT_EQ(again.Pies.GetLineNormalColor(), taken.Pies.GetLineNormalColor());
  EXPECT_EQ(again.Pies.LineGaugeStyle, taken.Pies.LineGaugeStyle);
  // The flag was set on the set that was applied, but a window does not hand it on, so the set
  // taken from that window has it off.
  EXPECT_FALSE(again.FlowsOnBranches);
  // A bus view window gives its program-wide settings back.
  TBusViewSettings other;
  TOnelineDisplayState busView;
  busView.BusView = &other;
  distinct->ApplyToWindow(&busView);
  EXPECT_TRUE(other == distinct->BusView);
}

TEST(DisplayOptionSets, ListFindsAppliesForgetsAndReadsWhole) {
  TDisplayObjectConditionList conditions;
  TKyClassList none;
  TDisplayObjectCondition* emphasis =
      conditions.Add(std::make_unique<TDisplayObjectCondition>(nullptr, none, "Big buses"));
  TNWinOptionsList list;
  TKyFormOptions* a = list.Add(std::make_unique<TKyFormOptions>("Day"));
  // The condition is found without regard to letter case. The set keeps a plain pointer to it,
  // while the condition list owns the object.
  ASSERT_TRUE(a->PutData("OOEmphasisFilter", "big BUSES", 0, false, &conditions));
  a->Values.UseEmphasisFilter = true;
  a->Values.DisplayDetailFilter = emphasis;
  auto current = std::make_unique<TKyFormOptions>(KyCurrentDisplayOptionsName);
  current->Values.GridColor = 5;
  list.Add(std::move(current));
  // The lookup ignores letter case and blanks at both ends.
  EXPECT_NE(list.FindByName("  these_options_are_applied_to_the_current_display "), nullptr);

  // The case file's form reads back with the filters found by name.
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  list.SaveToStream(writer, KyOptionSetCaseVersion);
  TNWinOptionsList read;
  TKyMemoryStream in(stream.Bytes());
  TOnelineReader reader(in);
  ASSERT_TRUE(read.LoadFromStream(reader, KyOptionSetCaseVersion, &conditions));
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(read.GetItem(0)->Values.EmphasisFilter, emphasis);
  // Damaged data leaves the list as it was.
  for (std::size_t cut : {std::size_t{3}, stream.Bytes().size() - 1}) {
    TKyMemoryStream part(std::vector<std::uint8_t>(stream.Bytes().begin(), stream.Bytes().begin() + cut));
    TOnelineReader partReader(part);
    EXPECT_FALSE(read.LoadFromStream(partReader, KyOptionSetCaseVersion, &conditions)) << cut;
    EXPECT_EQ(read.Count(), 2);
  }

  // Sets hold plain pointers to conditions, so a condition about to go away has to be cleared from
  // both filters. The emphasis switch goes off as well, since there is no longer a filter for it
  // to use.
  list.ForgetCondition(emphasis);
  EXPECT_EQ(a->Values.EmphasisFilter, nullptr);
  EXPECT_FALSE(a->Values.UseEmphasisFilter);
  EXPECT_EQ(a->Values.DisplayDetailFilter, nullptr);

  TOnelineDisplayState window;
  // Applies the set stored under the reserved name and then removes it from the list, which leaves
  // one of the two sets.
  list.ApplyCurrentDisplaySet(&window);
  EXPECT_EQ(window.Win.GridColor, 5);
  EXPECT_EQ(list.FindByName(KyCurrentDisplayOptionsName), nullptr);
  EXPECT_EQ(list.Count(), 1);
}

TEST(DisplayOptionSets, PieBlocksReadBackEveryEntryAndWarnAboutBadLines) {
  test::TProgramCaptions captions;
  const auto source = Distinct();
  TPieSizeColorOptions& iface = *source->Pies.GetSettings(KyPieKindInterface, 1);
  iface.SetLink(KyPieOwnSettings, KyPieKindInterface);
  iface.NormalColor = 0x0A0B0C;
  iface.ShowValuePercent = 55.55555f;  // no fixed count of decimals holds these
  iface.NormalSizeScalar = 1.2345678f;
  iface.ColorMap().SetUseDiscrete(false);
  const std::vector<std::string> lines = source->WritePieSubData(' ', 2);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "  <SUBDATA PieSizeColorOptions>");

  TKyFormOptions target("Target");
  std::vector<std::string> block;
  int blocks = 0;
  for (const std::string& line : lines) {
    // The opening line is dropped and starts a new block. The closing line is kept and passed on
    // as the last line of the block.
    if (line.find("<SUBDATA") != std::string::npos) {
      block.clear();
      continue;
    }
    block.push_back(line);
    if (line.find("</SUBDATA>") != std::string::npos) {
      ASSERT_TRUE(target.ReadPieSubData("PieSizeColorOptions", block, ' ', nullptr));
      ++blocks;
    }
  }
  // Two kinds of pie with six entries each; linked entries get a block too.
  EXPECT_EQ(blocks, 12);
  for (int kind : {KyPieKindLine, KyPieKindInterface})
    for (int s = 0; s < 6; ++s) {
      const TPieSizeColorOptions& a = *source->Pies.GetSettings(kind, s);
      const TPieSizeColorOptions& b = *target.Pies.GetSettings(kind, s);
      SCOPED_TRACE(testing::Message() << kind << " " << s);
      EXPECT_EQ(a.IsLinked(), b.IsLinked());
      EXPECT_EQ(a.ColorMap().GetUseDiscrete(), b.ColorMap().GetUseDiscrete());
      // A linked entry takes its settings from another one, so its own stored values are not
      // compared.
      if (a.IsLinked()) continue;
      EXPECT_EQ(a.NormalColor, b.NormalColor);
      EXPECT_EQ(a.ShowValuePercent, b.ShowValuePercent);
      EXPECT_EQ(a.NormalSizeScalar, b.NormalSizeScalar);
      ASSERT_EQ(a.ColorMap().Count(), b.ColorMap().Count());
      for (int p = 0; p < a.ColorMap().Count(); ++p) {
        EXPECT_EQ(a.ColorMap().Points()[p].Color(), b.ColorMap().Points()[p].Color());
        EXPECT_EQ(a.ColorMap().Points()[p].Percent, b.ColorMap().Points()[p].Percent);
        EXPECT_EQ(a.ColorMap().Points()[p].Scalar, b.ColorMap().Points()[p].Scalar);
      }
    }

  struct TCase {
    std::vector<std::string> lines;
    std::vector<std::string> values;
  };
  // Three kinds of bad line: an unknown object, an unknown field and a colour point whose last
  // value is no number. The third case needs a valid field on its first line, or the warning would
  // be about that line instead.
  const TCase cases[] = {
      {{"Generator LineMaxPercent NO NO"}, {"Target", "Generator"}},
      {{"Branch NoSuchField NO NO"}, {"Target", "NoSuchField"}},
      {{"Branch " + KyObjectFieldVariableName(139, 0) + " YES NO", "80 1 x"}, {"Target", "80 1 x"}},
  };
  for (const TCase& c : cases) {
    TLinesLog log;
    // Bad lines give a warning and the block still counts as handled, so the result is true. False
    // is kept for a block name the set does not know, as in the last check.
    EXPECT_TRUE(target.ReadPieSubData("PieSizeColorOptions", c.lines, ' ', &log));
    ASSERT_EQ(log.lines.size(), 1u) << c.lines[0];
    std::size_t at = 0;
    for (const std::string& v : c.values) {
      // The search resumes at the previous hit, so the warning has to name the set first and the
      // offending text after it.
      at = log.lines[0].find(UTF8ToWide(v), at);
      EXPECT_NE(at, WideString::npos) << v;
    }
  }
  EXPECT_FALSE(target.ReadPieSubData("ColorMap", {}, ' ', nullptr));
}

}  // namespace
}  // namespace ky
