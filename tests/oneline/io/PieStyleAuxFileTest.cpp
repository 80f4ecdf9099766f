// Pie chart and gauge styles as records of a window's display model: a display file of them
// restores every style as written (the colour map too), styles are found by name or made,
// garbled numbers are refused, and the gauge fields read, write, toggle and apply as the
// style's settings say.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/NumberFormat.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/PieChartGaugeStyle.h"
#include "oneline/io/DisplayAuxFile.h"
#include "support/ScriptTestServices.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky::pie_style_aux_test {

namespace {

// A diagram window with pie chart and gauge styles.
class TStyleWindow : public TNWin {
 public:
  TStyleWindow() : TNWin({0, 100, 0, 100}, nullptr) {}
  TKyPieChartGaugeStyleVector* GetPieChartGaugeStyles() override { return &Styles; }
  TKyPieChartGaugeStyleVector Styles;
};

TKyPieChartGaugeStyle* AddStyle(TKyPieChartGaugeStyleVector& styles, const char* name) {
  return static_cast<TKyPieChartGaugeStyle*>(styles.Add(styles.CreateStyle(name, false)));
}

// Every gauge setting away from its default, with base settings and a colour map of its own.
void MakeSample(TKyPieChartGaugeStyle& s) {
  s.GaugeUseFixedWidthSizeRatio = false;
  s.GaugeFixedWidthSizeRatio = 0.3f;
  s.GaugeShowLabels = false;
  s.GaugeShowLabelUnits = false;
  s.GaugeDigitsROD = 3;
  s.GaugePercentOverHangTop = 0.125f;
  s.GaugePercentOverHangBottom = 1.0f / 3.0f;
  s.GaugeFillOption = 1;
  s.GaugeUseAbsPercent = true;
  s.GaugeIgnoreDeadband = true;
  s.GaugeOverrideLowLimitWithZero = true;
  s.GaugeShowValue = 2;
  s.GaugeShowValueType = true;
  s.HighLimit = 150.25f;
  s.LowLimit = -0.1f;
  s.NormalColor = 0x123456;
  s.ColorMap().Clear();
  s.ColorMap().AddScalarPoint(0x0000FF, 2.5f, 110.0f);
  s.ColorMap().AddScalarPoint(0x00FF00, 1.0f, 0.1f);
  s.ColorMap().FinishPoints();
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string WriteStyles(TNWin& window, const std::filesystem::path& file) {
  std::string error;
  EXPECT_TRUE(WriteDisplayAuxRecordsOfType(*window.GetDisplayModel(), "PieChartGaugeStyle", file.string(), error))
      << error;
  return ReadText(file);
}

}  // namespace

TEST(PieStyleAuxFileTest, AStyleFileRestoresTheStylesExactlyAndMakesTheMissingOnes) {
  test::RegisterScriptServices();
  RegisterOnelineObjectClasses();
  TStyleWindow window;
  window.Styles.EnsureDefaultStyles();
  TKyPieChartGaugeStyle* alpha = AddStyle(window.Styles, "Alpha");
  MakeSample(*alpha);
  AddStyle(window.Styles, "Beta")->GaugeShowValue = 1;
  const std::filesystem::path file = test::UniqueTempPath("pie-styles.axd");
  const std::string written = WriteStyles(window, file);
  for (const char* part : {"DATA (PieChartGaugeStyle", "SOSGaugeFillOption", "\"Bottom\"", "\"Percent\"",
                           "<SUBDATA ColorMap>", "Default_LTCStyle"})
    EXPECT_NE(written.find(part), std::string::npos) << part << "\n" << written;

  // Changed and deleted styles come back; a style found by name stays the same object.
  TKyPieChartGaugeStyle* beta = window.Styles.FindPieStyle("beta");
  beta->ReplacementStyle = window.Styles.FindFirstDefault();
  window.Styles.ApplyReplacements([](TScreenObjectStyle&, TScreenObjectStyle&) {});
  alpha->SetDefaults();
  alpha->GaugeFillOption = 0;
  ASSERT_EQ(window.Styles.Count(), 4);
  ASSERT_TRUE(LoadDisplayAuxFile(file.string(), window, KyCreateWithoutAsking));
  EXPECT_EQ(window.Styles.Count(), 5);
  EXPECT_EQ(window.Styles.FindPieStyle("Alpha"), alpha);
  ASSERT_NE(window.Styles.FindPieStyle("Beta"), nullptr);
  EXPECT_FALSE(window.Styles.FindPieStyle("Beta")->DefaultStyle);
  EXPECT_FLOAT_EQ(alpha->GaugePercentOverHangBottom, 1.0f / 3.0f);
  EXPECT_EQ(alpha->ColorMap().Count(), 2);
  EXPECT_EQ(WriteStyles(window, file), written);

  // Into a window without styles: every style is made as a style of its own.
  TStyleWindow other;
  ASSERT_TRUE(LoadDisplayAuxFile(file.string(), other, KyCreateWithoutAsking));
  ASSERT_EQ(other.Styles.Count(), 5);
  EXPECT_EQ(other.Styles.FindFirstDefault(), nullptr);
  EXPECT_EQ(other.Styles.FindPieStyle("Alpha")->GaugeShowValue, 2);
  // A plain diagram window has no styles to offer.
  auto plain = oneline_test::NewWindow();
  std::string error;
  EXPECT_FALSE(WriteDisplayAuxRecordsOfType(*plain->GetDisplayModel(), "PieChartGaugeStyle", file.string(), error));
  std::filesystem::remove(file);
}

TEST(PieStyleAuxFileTest, AGarbledNumberRefusesTheStyleRecordNamingFileLineAndField) {
  test::RegisterScriptServices();
  RegisterOnelineObjectClasses();
  TStyleWindow window;
  TKyPieChartGaugeStyle* alpha = AddStyle(window.Styles, "Alpha");
  const std::filesystem::path file = test::UniqueTempPath("garbled-styles.axd");
  {
    std::ofstream out(file);
    out << "DATA (PieChartGaugeStyle, [SOSName, SOSGaugeFixedWidthSizeRatio, SOSGaugeShowLabels], AUXCSV)\n{\n"
           "\"Alpha\", 0.5x, \"NO\"\n}\n";
  }
  test::TRecordingLog log;
  EXPECT_FALSE(LoadDisplayAuxFile(file.string(), window, KyCreateWithoutAsking, &log));
  EXPECT_FLOAT_EQ(alpha->GaugeFixedWidthSizeRatio, 0.25f);
  EXPECT_TRUE(alpha->GaugeShowLabels);
  EXPECT_TRUE(log.Has(file.filename().string())) << ::testing::PrintToString(log.lines);
  EXPECT_TRUE(log.Has("SOSGaugeFixedWidthSizeRatio")) << ::testing::PrintToString(log.lines);
  EXPECT_TRUE(log.Has("0.5x"));
  std::filesystem::remove(file);
}

TEST(PieStyleFieldsTest, TextsAreReadAsTheFieldsSayAndOthersKeepTheValue) {
  TKyPieChartGaugeStyle style("Alpha", false);
  struct Case {
    std::uint16_t field;
    const char* put;
    const char* shown;
  };
  const Case cases[] = {
      {1733, "abc", "0.25"},       {1733, "0.375", "0.375"},        {1737, "x", "2"},
      {1737, "300", "2"},          {1737, "3", "3"},             {1740, " bottom", "Bottom"},
      {1740, "x", "Bottom"},       {1740, "d", "Deadband"},      {1776, "7", "0"},
      {1776, "2", "2"},            {1777, "percent", "Percent"}, {1777, " value", "Value"},
      {2163, "yes", "YES"},        {2163, "N", "NO "},           {1738, "-0.5", "-0.5"},
      {1734, "0", "NO "},          {1732, "t", "YES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " <- " + c.put);
    EXPECT_TRUE(style.PutData(c.field, c.put));
    EXPECT_EQ(style.SGGetField(c.field, 0, 0, static_cast<std::uint8_t>(KyRoundTripDecimals)), c.shown);
    EXPECT_EQ(style.EnterAuthorityLevel(c.field, 0), 1000);
  }
  // The two fields kept only in the diagram file are not offered; the screen style's are.
  for (std::uint16_t field : {1736, 1775}) EXPECT_FALSE(style.PutData(field, "1")) << field;
  EXPECT_TRUE(style.PutData(1657, "12.5"));
  EXPECT_FLOAT_EQ(style.HighLimit, 12.5f);
  EXPECT_EQ(style.Class().objectName(), "PieChartGaugeStyle");
  EXPECT_TRUE(style.Class().InheritsFrom(TScreenObjectStyle::StaticClass()));
}

TEST(PieStyleFieldsTest, TogglesAndValidityFollowTheFillRules) {
  TKyPieChartGaugeStyle style("Alpha", false);
  bool ask = false;
  std::u16string yes, no;
  // The fill option names the value it changes to; force on takes the given text.
  ASSERT_TRUE(style.Toggle(1740, 0, false, false, ask, yes, no, ""));
  EXPECT_TRUE(ask);
  EXPECT_EQ(yes, u"Bottom");
  EXPECT_EQ(style.GaugeFillOption, 1);
  style.Toggle(1740, 0, true, true, ask, yes, no, "");
  EXPECT_EQ(style.GaugeFillOption, 1);
  style.Toggle(1740, 0, true, false, ask, yes, no, "Deadband");
  EXPECT_EQ(style.GaugeFillOption, 0);
  // The value type and the flags follow the flag rule.
  style.Toggle(1777, 0, false, false, ask, yes, no, "");
  EXPECT_TRUE(style.GaugeShowValueType);
  EXPECT_EQ(yes + no, u"PercentValue");
  style.Toggle(1777, 0, true, false, ask, yes, no, "");
  EXPECT_TRUE(style.GaugeShowValueType);
  style.Toggle(2163, 0, false, false, ask, yes, no, "");
  EXPECT_TRUE(style.GaugeIgnoreDeadband);
  style.Toggle(2163, 0, false, true, ask, yes, no, "");
  EXPECT_FALSE(style.GaugeIgnoreDeadband);

  struct Case {
    bool ignore;
    std::uint16_t field;
    int valid;
    const char* reason;
  };
  const Case cases[] = {
      {true, 1740, 0, "Fill is always from bottom up when ignoring the deadband."},
      {true, 2162, 0, "The absolute value of the percent is always used when ignoring the deadband."},
      {false, 2164, 0, "This option is only used when ignoring the deadband."},
      {false, 1740, 1, ""},
      {false, 2162, 1, ""},
      {true, 2164, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + (c.ignore ? " ignoring" : ""));
    style.GaugeIgnoreDeadband = c.ignore;
    std::string reason;
    EXPECT_EQ(style.CheckValidity(0, c.field, 0, reason), c.valid);
    EXPECT_EQ(reason, c.reason);
  }
}

}  // namespace ky::pie_style_aux_test
