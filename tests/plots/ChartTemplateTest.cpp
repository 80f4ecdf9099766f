/*
 * Writes a chart look to a file, reads it back and compares the two, then feeds in bad texts and
 * unsuitable paths that must be refused. A refused text has to name the source, the line and,
 * where there is one, the key, and must leave the target look as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "plots/ChartTemplate.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

TEST(ChartTemplate, ALookRoundTripsAndBadFilesAreRefusedByName) {
  const std::filesystem::path folder = ky::test::UniqueTempPath("ky_chart_template_test");
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "look.kct").string();
  TKyChartTemplate look;
  look.LegendVisible = false;
  look.LegendAlignment = 3;
  look.GridLinesVisible = false;
  look.PlotAreaColor = 0x10FF20;
  look.FontFamily = "DejaVu Serif";
  std::string error;
  ASSERT_TRUE(KyWriteChartTemplate(file, look, error)) << error;
  // Starts from the defaults, so any equality with the changed look has to come from the file.
  TKyChartTemplate read;
  ASSERT_TRUE(KyReadChartTemplate(file, read, error)) << error;
  EXPECT_EQ(read, look);

  struct TCase {
    std::string Text;
    std::string Error;
  };
  const TCase cases[] = {
      {"TPF0\x01binary template", "x.kct, line 1: not a chart options file"},
      {std::string(kKyChartTemplateHeader) + "\nLegendAlignment=7\n", "x.kct, line 2, LegendAlignment: the value \"7\""},
      {std::string(kKyChartTemplateHeader) + "\n\nPlotAreaColor=red\n", "x.kct, line 3, PlotAreaColor"},
      {std::string(kKyChartTemplateHeader) + "\nLegendVisible\n", "x.kct, line 2: no \"=\""},
  };
  for (const TCase& c : cases) {
    TKyChartTemplate kept = look;
    EXPECT_FALSE(KyParseChartTemplate(c.Text, "x.kct", kept, error));
    // Compares just the beginning, which leaves the rest of the message free.
    EXPECT_EQ(error.substr(0, c.Error.size()), c.Error);
    EXPECT_EQ(kept, look);  // untouched
  }
  // Only regular files of a bounded size are opened.
  EXPECT_FALSE(KyReadChartTemplate(folder.string(), read, error));
  // This device never reaches an end of file, so reading it whole would not finish.
  EXPECT_FALSE(KyReadChartTemplate("/dev/zero", read, error));
  const std::string big = (folder / "big.kct").string();
  // The padding alone fills the limit, and the header takes the file past it. The temporary stream
  // closes at the end of the statement, so the data is on disk before the read.
  std::ofstream(big) << kKyChartTemplateHeader << '\n' << std::string(kKyChartTemplateMaxBytes, ' ');
  EXPECT_FALSE(KyReadChartTemplate(big, read, error));
  EXPECT_NE(error.find("larger than"), std::string::npos);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ky
