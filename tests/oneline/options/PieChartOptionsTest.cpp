/*
 * Checks how pie chart options resolve linked entries, turn a percent into a band, colour and
 * scalar, and survive saving, loading and copying. The options hold a line list and an interface
 * list of six entries each, and an entry either owns its settings or names another entry by style
 * and kind. Save and Load carry options through memory streams, while old and damaged records are
 * laid out by hand with TBytes and passed to Load. ExpectSameEntries then compares two option
 * objects. The tests share no state.
 */
#include "oneline/options/PieChartOptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/KyStream.h"
#include "oneline/OnelineRecord.h"
#include "oneline/options/OptionsTestSupport.h"

namespace ky {
namespace {

using test::TBytes;

// A writer failure is recorded as a test failure but does not stop the caller, which still
// receives whatever bytes were written.
std::vector<std::uint8_t> Save(const TPieChartOptionsPS& options, int version) {
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  options.SaveToStream(writer, version);
  EXPECT_FALSE(writer.Failed());
  return stream.Bytes();
}

// Success is read from the reader's failure state after loading. The default format index of 230
// lies above 196 and 197, the two values between which extra entries start to be kept.
bool Load(TPieChartOptionsPS& options, const std::vector<std::uint8_t>& bytes, int formatIndex = 230) {
  TKyMemoryStream stream(bytes);
  TOnelineReader reader(stream);
  options.LoadFromStream(reader, formatIndex);
  return !reader.Failed();
}

// The size assertions guard the indexing below them. A failed one leaves this helper but not the
// test that called it. Floats are compared exactly, because a copy or a version 4 round trip must
// not change a bit.
void ExpectSameEntries(const TPieChartOptions& a, const TPieChartOptions& b) {
  ASSERT_EQ(a.GetListCount(), b.GetListCount());
  for (int j = 0; j < a.GetListCount(); ++j) {
    ASSERT_EQ(a.GetSettingsList(j)->size(), b.GetSettingsList(j)->size()) << "list " << j;
    for (std::size_t i = 0; i < a.GetSettingsList(j)->size(); ++i) {
      const TPieSizeColorOptions& x = *(*a.GetSettingsList(j))[i];
      const TPieSizeColorOptions& y = *(*b.GetSettingsList(j))[i];
      SCOPED_TRACE(testing::Message() << "list " << j << " entry " << i);
      EXPECT_EQ(x.SameAsStyle, y.SameAsStyle);
      // The kind has meaning only while the entry borrows, so two owning entries may differ in it
      // and still count as equal.
      if (x.IsLinked()) {
        EXPECT_EQ(x.SameAsKind, y.SameAsKind);
      }
      EXPECT_EQ(x.ShowValuePercent, y.ShowValuePercent);
      EXPECT_EQ(x.NormalSizeScalar, y.NormalSizeScalar);
      EXPECT_EQ(x.NormalColor, y.NormalColor);
      EXPECT_EQ(x.ColorMap().GetUseDiscrete(), y.ColorMap().GetUseDiscrete());
      ASSERT_EQ(x.ColorMap().Count(), y.ColorMap().Count());
      for (int p = 0; p < x.ColorMap().Count(); ++p) {
        EXPECT_EQ(x.ColorMap().Points()[p].Percent, y.ColorMap().Points()[p].Percent);
        EXPECT_EQ(x.ColorMap().Points()[p].Color(), y.ColorMap().Points()[p].Color());
        EXPECT_EQ(x.ColorMap().Points()[p].Scalar, y.ColorMap().Points()[p].Scalar);
      }
    }
  }
}

TEST(PieChartOptions, FactoryEntriesAllResolveToTheLineMvaEntry) {
  TPieChartOptionsPS options;
  ASSERT_EQ(options.GetListCount(), 2);
  // The address is compared below, not the values, so a separate entry holding equal settings
  // would not pass.
  const TPieSizeColorOptions* lineMva = options.GetSettings(KyPieKindLine, 0);
  for (int kind : {KyPieKindLine, KyPieKindInterface})
    for (int s = 0; s < 6; ++s) EXPECT_EQ(options.ResolveSettings(kind, s), lineMva) << kind << " " << s;
  EXPECT_FALSE(lineMva->IsLinked());
  // Colours keep red in the low byte: 16776960 is 0xFFFF00, that is red 0, green 255, blue 255.
  // Likewise 33023 is 0x0080FF, red 255 and green 128.
  EXPECT_EQ(lineMva->NormalColor, 16776960);
  // The interface MW entry carries its own warning and limit points though it borrows.
  EXPECT_EQ(options.GetSettings(KyPieKindInterface, 1)->ColorMap().Count(), 2);
  EXPECT_EQ(options.GetWarningPercent(), 80.0f);
  EXPECT_EQ(options.GetWarningColor(), 33023);
  EXPECT_EQ(options.GetLimitPercent(), 100.0f);
  EXPECT_EQ(options.GetLimitSize(), 2.0f);
  EXPECT_EQ(options.GetLimitColor(), 255);
  // Selector outside the six: no entry, the plain defaults.
  EXPECT_EQ(options.ResolveSettings(KyPieKindLine, 7), nullptr);
  // The getters accept a selector with no entry and answer with fixed values, here the same as the
  // factory ones. The band stays 0 even at 150 percent, since there are no points to compare with.
  EXPECT_EQ(options.GetShowValuePercent(KyPieKindLine, 7), 80.0f);
  EXPECT_EQ(options.GetNormalColor(KyPieKindLine, 7), 0xFFFF00);
  EXPECT_EQ(options.GetBandForPercent(KyPieKindLine, 7, 150), 0);
}

TEST(PieChartOptions, PercentLookUpGivesBandColourAndScalar) {
  TPieChartOptionsPS options;
  struct TCase {
    bool discrete;
    double percent;
    int band;
    std::int32_t color;
    float scalar;
  };
  // A point's band starts at its own percent, so 80 already gives band 1 and 100 gives band 2.
  // Below the first point the result is colour 0 and scalar 1, not the entry's normal colour. In
  // the continuous case 90 lies halfway between 80 and 100: the scalar is 1.5 + 0.5 * 0.5 = 1.75
  // and green falls from 128 to 64, while the band remains 1.
  const TCase cases[] = {
      {true, 50, 0, 0, 1.0f},           {true, 80, 1, 0x0080FF, 1.5f},
      {true, 90, 1, 0x0080FF, 1.5f},    {true, 100, 2, 0x0000FF, 2.0f},
      {true, 130, 2, 0x0000FF, 2.0f},   {false, 90, 1, 255 | (64 << 8), 1.75f},
  };
  for (const TCase& c : cases) {
    // The switch is set on the line MVA entry but the question goes to interface entry 3, so the
    // answer also proves that the look-up follows the links.
    options.GetSettings(KyPieKindLine, 0)->ColorMap().SetUseDiscrete(c.discrete);
    const TPieColorBand band = options.GetColorAndScalarForPercent(KyPieKindInterface, 3, c.percent);
    SCOPED_TRACE(testing::Message() << c.percent << (c.discrete ? " discrete" : " continuous"));
    EXPECT_EQ(band.Band, c.band);
    EXPECT_EQ(band.Color, c.color);
    EXPECT_FLOAT_EQ(band.Scalar, c.scalar);
  }
}

TEST(PieChartOptions, LinksStopAtSelfAndAtCycles) {
  TPieChartOptionsPS options;
  TPieSizeColorOptions* self = options.GetSettings(KyPieKindLine, 2);
  // Line entry 2 now names itself, and resolving it must return it instead of looping.
  self->SetLink(2, KyPieKindLine);
  EXPECT_EQ(options.ResolveSettings(KyPieKindLine, 2), self);

  // A damaged file: line 3 -> interface 4 -> line 3.
  TBytes bytes;
  // The record starts with its version and the number of lists, and each list starts with its
  // entry count. An owning entry has the single style byte 255; a borrowing one has a style byte
  // and then a kind byte, 0 for line and 1 for interface.
  bytes.U8(4).I32(2);
  bytes.I32(6);
  bytes.F32(80).F32(1).I32(1).U8(255).Map(true, 0, {});
  for (int i = 1; i < 6; ++i) {
    bytes.F32(80).F32(1).I32(i).U8(i == 3 ? 4 : 0).U8(i == 3 ? 1 : 0).Map(true, 0, {});
  }
  bytes.I32(6);
  for (int i = 0; i < 6; ++i) bytes.F32(80).F32(1).I32(0).U8(i == 4 ? 3 : 1).U8(i == 4 ? 0 : 1).Map(true, 0, {});
  TPieChartOptionsPS damaged;
  ASSERT_TRUE(Load(damaged, bytes.b));
  const TPieSizeColorOptions* stop = damaged.ResolveSettings(KyPieKindLine, 3);
  ASSERT_NE(stop, nullptr);
  // Either member of the cycle is accepted as the stopping place; what matters is that the walk
  // ends and yields an entry.
  EXPECT_TRUE(stop == damaged.GetSettings(KyPieKindLine, 3) || stop == damaged.GetSettings(KyPieKindInterface, 4));
  EXPECT_NE(damaged.GetSettings(KyPieKindLine, 1), nullptr);
  EXPECT_EQ(damaged.ResolveSettings(KyPieKindLine, 1), damaged.GetSettings(KyPieKindLine, 0));
}

// Both entries go to one stream back to back, so a missing or surplus byte in the first also
// shifts the second. In version 4 the link precedes the map and the map's own marker byte is 0,
// even for an owning entry. Points are written from the highest percent down, 100 before 80.
TEST(PieChartOptions, EntryRecordMatchesTheTableByteForByte) {
  TPieChartOptionsPS options;
  TPieSizeColorOptions& own = *options.GetSettings(KyPieKindLine, 0);
  own.ShowValuePercent = 75;
  own.NormalSizeScalar = 1.25f;
  own.NormalColor = 0x123456;
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  own.SaveEntryToStream(writer, 4);
  options.GetSettings(KyPieKindInterface, 2)->SaveEntryToStream(writer, 4);
  TBytes expected;
  expected.F32(75).F32(1.25f).I32(0x123456).U8(255).Map(
      true, 0, {{100, 255, 0, 0, 2.0f}, {80, 255, 128, 0, 1.5f}});
  expected.F32(80).F32(1).I32(16776960).U8(1).U8(1).Map(true, 0, {});
  EXPECT_EQ(stream.Bytes(), expected.b);
}

TEST(PieChartOptions, EveryVersionReadsBackWhatItWrote) {
  TPieChartOptionsPS source;
  TPieSizeColorOptions& lineMva = *source.GetSettings(KyPieKindLine, 0);
  // The factory map has points at 80 and 100, so the added one at 60 brings the count to three.
  lineMva.ColorMap().AddScalarPointRGB(60, 1.2f, 1, 2, 3);
  lineMva.ColorMap().FinishPoints();
  lineMva.ColorMap().SetUseDiscrete(false);
  // Owning entries other than line MVA are needed here, so that links and normal values which
  // differ from the factory state are seen to survive.
  source.GetSettings(KyPieKindLine, 4)->SetLink(KyPieOwnSettings, KyPieKindLine);
  source.GetSettings(KyPieKindLine, 4)->NormalColor = 77;
  source.GetSettings(KyPieKindInterface, 1)->SetLink(KyPieOwnSettings, KyPieKindInterface);

  TPieChartOptionsPS v4;
  ASSERT_TRUE(Load(v4, Save(source, 4)));
  ExpectSameEntries(source, v4);

  // Version 3 keeps maps and links (normal values keep the reader's own).
  TPieChartOptionsPS v3;
  ASSERT_TRUE(Load(v3, Save(source, 3)));
  for (int kind : {KyPieKindLine, KyPieKindInterface})
    for (int s = 0; s < 6; ++s) {
      EXPECT_EQ(v3.GetSettings(kind, s)->SameAsStyle, source.GetSettings(kind, s)->SameAsStyle) << kind << s;
      EXPECT_EQ(v3.GetSettings(kind, s)->ColorMap().Count(), source.GetSettings(kind, s)->ColorMap().Count());
    }
  // Versions 1 and 2: the line maps alone.
  for (int v : {1, 2}) {
    TPieChartOptionsPS old;
    ASSERT_TRUE(Load(old, Save(source, v))) << v;
    // Three points and the cleared discrete switch can only come from the record, since a new
    // object has two points and uses discrete colours.
    EXPECT_EQ(old.GetSettings(KyPieKindLine, 0)->ColorMap().Count(), 3) << v;
    EXPECT_FALSE(old.GetSettings(KyPieKindLine, 0)->ColorMap().GetUseDiscrete()) << v;
    EXPECT_EQ(old.GetSettings(KyPieKindInterface, 1)->ColorMap().Count(), 2) << v;
  }
}

// The interface list is turned round on loading: entry 1 takes over the points of entry 0, entry 0
// borrows from entry 1, and the later entries are redirected to 1. Version 3 entries consist of a
// map alone, whose marker byte carries the link: 255 for an owner, 0 for borrowing from entry 0.
TEST(PieChartOptions, VersionThreeMovesOldInterfaceSettingsToTheMwEntry) {
  // Old layout: interface entry 0 owns the points, entry 1 and the later ones borrow from 0.
  TBytes bytes;
  bytes.U8(3).I32(2);
  bytes.I32(6).Map(true, 255, {{100, 0, 0, 255, 3}});
  for (int i = 1; i < 6; ++i) bytes.Map(true, 0, {});
  bytes.I32(6).Map(true, 255, {{90, 0, 255, 0, 2.5f}});
  for (int i = 1; i < 6; ++i) bytes.Map(true, 0, {});
  TPieChartOptionsPS options;
  ASSERT_TRUE(Load(options, bytes.b));
  const TPieSizeColorOptions* i0 = options.GetSettings(KyPieKindInterface, 0);
  const TPieSizeColorOptions* i1 = options.GetSettings(KyPieKindInterface, 1);
  EXPECT_EQ(i0->SameAsStyle, 1);
  EXPECT_EQ(i0->SameAsKind, KyPieKindInterface);
  EXPECT_FALSE(i1->IsLinked());
  ASSERT_EQ(i1->ColorMap().Count(), 1);
  EXPECT_EQ(i1->ColorMap().Points()[0].Percent, 90);
  EXPECT_EQ(i0->ColorMap().Count(), 0);
  for (int s = 2; s < 6; ++s) EXPECT_EQ(options.GetSettings(KyPieKindInterface, s)->SameAsStyle, 1) << s;
  EXPECT_EQ(options.ResolveSettings(KyPieKindInterface, 5), i1);
  // The line list is not rearranged, so its entries still lead to line entry 0.
  EXPECT_EQ(options.ResolveSettings(KyPieKindLine, 5), options.GetSettings(KyPieKindLine, 0));
}

TEST(PieChartOptions, ExtraEntriesOnlyFromNewerFilesAndDamageFailsCleanly) {
  TPieChartOptionsPS source;
  // A seventh entry makes the line list longer than the factory six.
  source.GetSettingsList(0)->push_back(std::make_unique<TPieSizeColorOptionsPS>());
  const std::vector<std::uint8_t> bytes = Save(source, 4);
  TPieChartOptionsPS older;
  // At format index 196 the surplus entry is dropped, yet its bytes must still be consumed, or the
  // interface list behind it would be read from the wrong place.
  ASSERT_TRUE(Load(older, bytes, 196));
  EXPECT_EQ(older.GetSettingsList(0)->size(), 6u);
  TPieChartOptionsPS newer;
  ASSERT_TRUE(Load(newer, bytes, 197));
  EXPECT_EQ(newer.GetSettingsList(0)->size(), 7u);

  // The cuts fall inside the list count, midway, and one byte before the end. In the last case all
  // seven line entries have already been read, so finding six shows that nothing is taken over
  // until the whole record has been read.
  for (std::size_t cut : {std::size_t{3}, bytes.size() / 2, bytes.size() - 1}) {
    TPieChartOptionsPS damaged;
    EXPECT_FALSE(Load(damaged, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut))) << cut;
    EXPECT_EQ(damaged.GetSettingsList(0)->size(), 6u);
  }
  // A count no stream can hold is refused before anything is made.
  TBytes huge;
  huge.U8(4).I32(2).I32(0x7FFFFFFF);
  TPieChartOptionsPS refused;
  EXPECT_FALSE(Load(refused, huge.b));
  EXPECT_EQ(refused.GetSettingsList(0)->size(), 6u);
}

TEST(PieChartOptions, CopiesAreDeepAndLeaveRunModeSwitches) {
  TPieChartOptionsPS source;
  source.ShowInRunMode = false;
  source.LinePieStyle = 1;
  source.OpenBorderWidth = 9;
  source.FontColor = 5;
  // Legacy values land in entries that own their settings: the 11 reaches line MVA.
  source.SetLegacyNormalValues(11, 22, 70, 1.1f, 60, 1.3f);
  source.SetLegacyWarningLimit(0x00FF00, 0xFF0000, 85, 1.4f, 110, 2.5f);
  EXPECT_EQ(source.GetLineNormalColor(), 11);
  EXPECT_EQ(source.GetWarningColor(), 0x00FF00);
  EXPECT_EQ(source.GetLimitPercent(), 110.0f);
  // The interface MW entry borrows, so its legacy values are not taken.
  EXPECT_EQ(source.GetSettings(KyPieKindInterface, 1)->NormalColor, 16776960);

  TPieChartOptionsPS copy;
  copy.CopyOptionsFrom(source);
  ExpectSameEntries(source, copy);
  // ShowInRunMode and FontColor keep the target's own values, while the pie style and border width
  // are taken over.
  EXPECT_TRUE(copy.ShowInRunMode);
  EXPECT_EQ(copy.FontColor, 0);
  EXPECT_EQ(copy.LinePieStyle, 1);
  EXPECT_EQ(copy.OpenBorderWidth, 9);
  // Emptying the source map afterwards would empty the copy too if they shared one.
  source.GetSettings(KyPieKindLine, 0)->ColorMap().Clear();
  EXPECT_EQ(copy.GetSettings(KyPieKindLine, 0)->ColorMap().Count(), 2);
}

TEST(PieChartOptions, FieldSelectorsRoundTrip) {
  for (int s = 0; s < 6; ++s) {
    const TPieFieldRef f = PieFieldSelectorToFieldType(s);
    EXPECT_EQ(FieldTypeToPieFieldSelector(f.FieldType, f.Location), s);
  }
  // Unknown input falls back instead of failing: selector 9 gives field type 139, and an unmatched
  // type or location gives selector 0. A result of 0 therefore does not prove that the field was
  // recognised.
  EXPECT_EQ(PieFieldSelectorToFieldType(9).FieldType, 139);
  EXPECT_EQ(FieldTypeToPieFieldSelector(139, 5), 0);
  EXPECT_EQ(FieldTypeToPieFieldSelector(1, 0), 0);
  // Case versions map to record versions in steps: 119 gives 0, 120 gives 2, 121 gives 3, and 230
  // gives 4.
  EXPECT_EQ(PieRecordVersionForCaseVersion(119), 0);
  EXPECT_EQ(PieRecordVersionForCaseVersion(120), 2);
  EXPECT_EQ(PieRecordVersionForCaseVersion(121), 3);
  EXPECT_EQ(PieRecordVersionForCaseVersion(230), 4);
}

}  // namespace
}  // namespace ky
