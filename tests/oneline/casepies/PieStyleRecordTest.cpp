// The pie chart and gauge styles in diagram files (the gauge block by format index and case
// version, the old fill codes), the default styles of the list and deleting styles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "oneline/OnelineRecord.h"
#include "oneline/PieChartGaugeStyle.h"

namespace ky {
namespace {

// Writes pie chart and gauge styles to memory at chosen format indexes and case versions, reads
// them back and compares the settings, then checks how the style list adds its defaults and
// deletes styles. The record tests go through Write and Read, which need the same index and
// version because the layout depends on both. Read accepts a record only if its bytes are used up
// exactly, so null means that the two sides disagree on the layout. The sample moves settings off
// their defaults, so that a field lost on the way shows.
void MakeSample(TKyPieChartGaugeStyle& s) {
  s.GaugeShowLabels = false;
  s.GaugeUseFixedWidthSizeRatio = false;
  s.GaugeFixedWidthSizeRatio = 0.4f;
  s.GaugeDigitsROD = 3;
  s.GaugePercentOverHangTop = 0.25f;
  s.GaugePercentOverHangBottom = 0.05f;
  s.GaugeShowValue = 2;
  s.GaugeSuppressValue = true;
  s.GaugeShowValueType = true;
  s.BorderColor = 0x102030;
  s.BorderWidth = 4;
  s.FontColor = 0x405060;
  s.RelativeFontSize = 75;
}

// Returns the bytes by value, so a test can compare their number or change one before reading them
// back.
std::vector<std::uint8_t> Write(const TKyPieChartGaugeStyle& style, int formatIndex, int caseVersion) {
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  style.WriteToStream(writer, formatIndex, caseVersion);
  return stream.Bytes();
}

// Reads a record as the window's list reads it; null when bytes are missing or left over.
std::unique_ptr<TKyPieChartGaugeStyle> Read(const std::vector<std::uint8_t>& bytes, int formatIndex,
                                            int caseVersion) {
  TKyMemoryStream stream;
  stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  // Writing leaves the position at the end of the data, and the reader has to start at the
  // beginning.
  stream.SetPosition(0);
  TOnelineReader reader(stream);
  // Serves only to create the style. The result is never added to it, so it outlives this local
  // list.
  TKyPieChartGaugeStyleVector list;
  // The reading side takes a format version, so the index is converted here; the writing side
  // takes the index itself.
  std::unique_ptr<TScreenObjectStyle> read =
      list.CreateStyleFromStream(reader, OnelineVersionByIndex(formatIndex), caseVersion);
  // The first test catches a reader that wants more bytes than were written, the second one that
  // wants fewer.
  if (reader.Failed() || stream.Remaining() != 0) return nullptr;
  // The list hands back the base type; release passes sole ownership to the pointer of the derived
  // type.
  return std::unique_ptr<TKyPieChartGaugeStyle>(static_cast<TKyPieChartGaugeStyle*>(read.release()));
}

TEST(PieStyleRecord, GaugeBlockRoundTripsFromIndex65On) {
  TKyPieChartGaugeStyle style("Sample", false);
  MakeSample(style);
  // The indexes stand on both sides of the layout changes: 65 is the first with a gauge block, 68
  // the first without border and font inside it, and 80 the first with fill flags.
  for (int index : {KyOnelineCurrentFormatIndex, 85, 80, 79, 68, 67, 66, 65}) {
    SCOPED_TRACE(index);
    auto read = Read(Write(style, index, 0), index, 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Name, "Sample");
    EXPECT_FALSE(read->GaugeShowLabels);
    EXPECT_FALSE(read->GaugeUseFixedWidthSizeRatio);
    EXPECT_FLOAT_EQ(read->GaugeFixedWidthSizeRatio, 0.4f);
    EXPECT_EQ(read->GaugeDigitsROD, 3);
    EXPECT_FLOAT_EQ(read->GaugePercentOverHangTop, 0.25f);
    EXPECT_FLOAT_EQ(read->GaugePercentOverHangBottom, 0.05f);
    EXPECT_EQ(read->GaugeShowValue, 2);
    EXPECT_TRUE(read->GaugeSuppressValue);
    EXPECT_TRUE(read->GaugeShowValueType);
    // Below 68 the gauge block carries the border and font of the style.
    EXPECT_EQ(read->BorderColor, 0x102030);
    EXPECT_EQ(read->BorderWidth, 4);
    EXPECT_EQ(read->FontColor, 0x405060);
    EXPECT_FLOAT_EQ(read->RelativeFontSize, 75.0f);
  }
  // Index 64 has no gauge block: the defaults come back.
  TScreenObjectStyle plain("Sample", false);
  TKyMemoryStream plainStream;
  TOnelineWriter plainWriter(plainStream);
  plain.WriteToStream(plainWriter, 64, 0);
  // The plain style has the same name, so equal sizes mean that index 64 writes nothing for the
  // gauge.
  EXPECT_EQ(Write(style, 64, 0).size(), plainStream.Bytes().size());
  auto old = Read(Write(style, 64, 0), 64, 0);
  ASSERT_NE(old, nullptr);
  EXPECT_TRUE(old->GaugeShowLabels);
  // The default 0.25 and not the sample's 0.4, which index 64 had no place for.
  EXPECT_FLOAT_EQ(old->GaugeFixedWidthSizeRatio, 0.25f);
}

TEST(PieStyleRecord, OldFillCodesCarryTheFourFillSettings) {
  // One option and three flags could form 16 combinations; the six listed below are those that an
  // old code can express.
  struct Case {
    std::uint8_t option;
    bool abs, ignore, zero;
  };
  // Every combination an old code holds survives a record of index 70.
  for (const Case& c : {Case{0, false, false, false}, Case{0, true, false, false}, Case{1, false, false, false},
                        Case{1, true, false, false}, Case{1, true, true, true}, Case{1, true, true, false}}) {
    TKyPieChartGaugeStyle style("Fill", false);
    style.GaugeFillOption = c.option;
    style.GaugeUseAbsPercent = c.abs;
    style.GaugeIgnoreDeadband = c.ignore;
    style.GaugeOverrideLowLimitWithZero = c.zero;
    auto read = Read(Write(style, 70, 0), 70, 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GaugeFillOption, c.option);
    EXPECT_EQ(read->GaugeUseAbsPercent, c.abs);
    EXPECT_EQ(read->GaugeIgnoreDeadband, c.ignore);
    EXPECT_EQ(read->GaugeOverrideLowLimitWithZero, c.zero);
  }
  // Code 4 of an old record: bottom fill, absolute percent, deadband ignored, low limit zero.
  TKyPieChartGaugeStyle style("Code4", false);
  std::vector<std::uint8_t> bytes = Write(style, 70, 0);
  // Changes one byte in place, so the record keeps its length and Read still finds nothing left
  // over.
  bytes[bytes.size() - 1] = 4;  // the fill code ends a record of index 70
  auto read = Read(bytes, 70, 0);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GaugeFillOption, 1);
  EXPECT_TRUE(read->GaugeUseAbsPercent);
  EXPECT_TRUE(read->GaugeIgnoreDeadband);
  EXPECT_TRUE(read->GaugeOverrideLowLimitWithZero);
}

TEST(PieStyleRecord, CaseVersion177FollowsTheLayoutOfIndex85) {
  // A setting no old fill code holds: only the fill flags of index 80 on keep it.
  TKyPieChartGaugeStyle style("Case", false);
  // A zero low limit without the deadband ignored is not among the six combinations of the test
  // above.
  style.GaugeOverrideLowLimitWithZero = true;
  // Index 66 alone would write an old fill code; case version 177 brings in the newer layout, and
  // the setting survives.
  auto withCase = Read(Write(style, 66, 177), 66, 177);
  ASSERT_NE(withCase, nullptr);
  EXPECT_TRUE(withCase->GaugeOverrideLowLimitWithZero);
  auto without = Read(Write(style, 66, 0), 66, 0);
  ASSERT_NE(without, nullptr);
  // The same index without the case version loses the setting, so it was the version that kept it.
  EXPECT_FALSE(without->GaugeOverrideLowLimitWithZero);
  // Item 9 (16 bytes) goes, item 8 (1 byte) comes.
  EXPECT_EQ(Write(style, 66, 0).size() - Write(style, 66, 177).size(), 15u);
}

TEST(PieStyleList, MissingDefaultStylesAreAddedInNameOrder) {
  TKyPieChartGaugeStyleVector list;
  list.Add(list.CreateStyle("Default_GenStyle", true));
  list.Add(list.CreateStyle("Zeta", false));
  list.Add(list.CreateStyle("Default_LTCStyle", true));
  // One of the three default styles is missing, so the count goes from 4 - 1 = 3 to 4. The style
  // returned is Default_LTCStyle, neither the one just added nor the last by name.
  TKyPieChartGaugeStyle* last = list.EnsureDefaultStyles();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Name, "Default_LTCStyle");
  ASSERT_EQ(list.Count(), 4);
  TScreenObjectStyle* added = list.FindByName("Default_SwitchedShuntStyle");
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->DefaultStyle);
  EXPECT_TRUE(list.IsSorted());
  // A second call finds nothing missing: it returns the same style and adds none.
  EXPECT_EQ(list.EnsureDefaultStyles(), last);
  EXPECT_EQ(list.Count(), 4);
}

TEST(PieStyleList, DeletingSkipsDefaultStylesAndRepointsCharts) {
  auto build = [](TKyPieChartGaugeStyleVector& list) {
    // Three default styles, then Alpha and Beta, make the five that the counts below start from.
    list.EnsureDefaultStyles();
    list.Add(list.CreateStyle("Alpha", false));
    list.Add(list.CreateStyle("Beta", false));
  };
  // A minimal chart is enough because the deletion reaches charts only through the callback it is
  // given.
  struct Chart {
    TScreenObjectStyle* Style;
  };
  for (bool yes : {true, false}) {
    TKyPieChartGaugeStyleVector list;
    build(list);
    // The default style sits between the two others, so skipping it must not stop the deletion
    // before Beta.
    std::vector<TScreenObjectStyle*> selected = {list.FindByName("Alpha"), list.FindByName("Default_LTCStyle"),
                                                 list.FindByName("Beta")};
    std::vector<Chart> charts = {{list.FindByName("Alpha")}, {list.FindByName("Beta")}, {list.FindByName("Alpha")}};
    // Stays -1 if the question is never asked, which a count of 0 could not tell apart.
    int asked = -1;
    TStyleDeleteQuestions q;
    q.Refuse = [] { ADD_FAILURE() << "refused"; };
    q.Confirm = [&](int n) {
      asked = n;
      return yes;
    };
    const int deleted = DeletePieChartGaugeStyles(list, selected, q, [&](TScreenObjectStyle& from, TScreenObjectStyle& to) {
      // Charts are matched by the address of their style, so Alpha's two charts both move when
      // Alpha goes.
      for (Chart& c : charts)
        if (c.Style == &from) c.Style = &to;
    });
    // Three styles are selected and one of them is a default, which leaves 2 to ask about. Yes
    // takes the list from 5 to 3; No leaves it at 5.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(deleted, yes ? 2 : 0);
    EXPECT_EQ(list.Count(), yes ? 3 : 5);
    TScreenObjectStyle* first = list.FindByName("Default_GenStyle");
    // After Yes each chart must stand on the first default style; after No none may.
    for (const Chart& c : charts) EXPECT_EQ(c.Style == first, yes);
  }
  // Only default styles selected: refused, nothing asked.
  TKyPieChartGaugeStyleVector list;
  build(list);
  bool refused = false;
  TStyleDeleteQuestions q;
  q.Refuse = [&] { refused = true; };
  q.Confirm = [](int) -> bool {
    ADD_FAILURE() << "asked";
    return true;
  };
  // The callback is left empty, as a refused deletion has no chart to move.
  EXPECT_EQ(DeletePieChartGaugeStyles(list, {list.FindByName("Default_GenStyle")}, q, {}), 0);
  EXPECT_TRUE(refused);
  EXPECT_EQ(list.Count(), 5);
}

}  // namespace
}  // namespace ky
