// Generator capability curve files: what is written (at most 10 points, only used curves),
// what a line gives on reading (points in MW and Mvar held per unit, the larger value the
// maximum, missing values 0), a round trip under a ',' locale, and damaged files, which
// read or fail with file and line and never change the curves of a failed read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <array>
#include <random>
#include <sstream>
#include <string>

#include "case/OPFSystem.h"
#include "formats/CaseFormats.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "formats/pti/RawSamples.h"
#include "foundation/FileStringList.h"
#include "foundation/LocaleSettings.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"
#include "support/TestTempPath.h"

namespace ky {
namespace capability_curve_test {

class CapabilityCurveTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    TFileStringList lines;
    ASSERT_TRUE(lines.LoadFromText(test::kRevision30, "case.raw"));
    TRawReadOptions options;
    options.Revision = 30;
    options.Log = &log_;
    TRawReadResult result;
    ASSERT_TRUE(ReadPTIRawFile(lines, ps_, options, result)) << result.ErrorText;
  }
  TGen* Gen(int bus) const { return ps_.GetGenByBusAndID(bus, "1"); }
  std::string Write() {
    std::ostringstream out;
    EXPECT_TRUE(WriteCapabilityCurveFile(out, ps_, &log_));
    return out.str();
  }
  bool Read(const std::string& text) {
    TFileStringList lines;
    EXPECT_TRUE(lines.LoadFromText(text, "curves.gcp"));
    return ReadCapabilityCurveFile(lines, ps_, error_, &log_);
  }
  // The curve as MW, maximum, minimum triples in MW and Mvar.
  std::vector<std::array<double, 3>> Curve(const TGen* gen) const {
    std::vector<std::array<double, 3>> points;
    if (const TGenVarLimList* c = gen->GetCapabilityCurve())
      for (int k = 0; k < c->Count(); ++k)
        points.push_back({c->GetItem(k)->GetMW() * 100.0, c->GetItem(k)->GetMvarMax() * 100.0,
                          c->GetItem(k)->GetMvarMin() * 100.0});
    return points;
  }

  TOPFSystem ps_{"RAW"};
  std::string error_;
};

// A curve of 12 points is written with its first 10 and one log line; a curve not in use is
// not written; the file ends with "0".
TEST_F(CapabilityCurveTest, WritesAtMostTenPointsOfTheCurvesInUse) {
  for (int k = 0; k < 12; ++k) Gen(101)->AddCapabilityPoint(0.5F, -0.5F, 0.1F * static_cast<float>(k));
  Gen(101)->SetUseCapCurve(true);
  Gen(102)->AddCapabilityPoint(1, -1, 0);
  const std::string text = Write();
  const std::string first = text.substr(0, text.find("\r\n"));
  EXPECT_EQ(first.rfind("     101,1 ,      0.0000,     50.0000,    -50.0000,     10.0000,", 0), 0U) << first;
  EXPECT_EQ(std::count(first.begin(), first.end(), ','), 31);
  EXPECT_EQ(text.substr(text.find("\r\n") + 2), "0\r\n");
  EXPECT_EQ(log_.Count("has more than 10 points on the capability curve.  Only the first 10 points are written to "
                       "the GCP file."),
            1);
}

// What a line gives: values in MW and Mvar kept per unit (250 at base 100 is 2.5), the
// larger of a point's two values its maximum, a line of 8 fields two points (the second
// with 0 and 0), a second line for a generator replacing its curve; lines after "0" are
// not read; reading never switches a curve on.
TEST_F(CapabilityCurveTest, ReadsPointsInMWAndMvar) {
  ASSERT_TRUE(Read("101,'1',0,-50,250,100,30\n102 1 10 5 -5\n102,1,20,-8,8,40,5,-5\n0\n101,1,7,7,7\n")) << error_;
  using TPoints = std::vector<std::array<double, 3>>;
  const TPoints expected101 = {{0, 250, -50}, {100, 30, 0}};
  const TPoints expected102 = {{20, 8, -8}, {40, 5, -5}};
  ASSERT_EQ(Curve(Gen(101)).size(), 2U);
  for (std::size_t k = 0; k < 2; ++k)
    for (std::size_t v = 0; v < 3; ++v) {
      EXPECT_NEAR(Curve(Gen(101))[k][v], expected101[k][v], 1e-4);
      EXPECT_NEAR(Curve(Gen(102))[k][v], expected102[k][v], 1e-4);
    }
  EXPECT_NEAR(Gen(101)->GetCapabilityCurve()->GetItem(0)->GetMvarMax(), 2.5, 1e-6);
  EXPECT_FALSE(Gen(101)->GetUseCapCurve());
}

// Lines the reader passes over, each with its log line; a line whose generator number or a
// value is no number fails the read, naming the file, the line and the field, and no curve
// changes.
TEST_F(CapabilityCurveTest, LogsTheLinesItCannotUse) {
  ASSERT_TRUE(Read("101,1\n999,1,5,5,5\n101,1,5,6,7\n")) << error_;
  EXPECT_EQ(log_.Count("Not enough entries in line :101,1"), 1);
  EXPECT_EQ(log_.Count("Unable to find generator for :999,1,5,5,5"), 1);
  EXPECT_EQ(Curve(Gen(101)).size(), 1U);
  EXPECT_FALSE(Read("102,1,1,1,1\nX,1,2,3\n"));
  EXPECT_EQ(log_.Count("Invalid integer starting line :X,1,2,3"), 1);
  EXPECT_EQ(error_.rfind("curves.gcp, line 2: Invalid integer starting line :X,1,2,3", 0), 0U) << error_;
  EXPECT_NE(error_.find("capability curve record, field 1: \"X\" is not a number."), std::string::npos) << error_;
  EXPECT_FALSE(Read("102,1,1,1.5.0,1\n"));
  EXPECT_NE(error_.find("curves.gcp, line 1: capability curve record, field 4: \"1.5.0\" is not a number."),
            std::string::npos)
      << error_;
  EXPECT_EQ(Curve(Gen(101)).size(), 1U);
  EXPECT_EQ(Gen(102)->GetCapabilityCurve(), nullptr);
  EXPECT_FALSE(Read("/ only a comment\n\n"));
  EXPECT_EQ(error_, "curves.gcp, line 1: the file holds no data line");
}

// A file written under a ',' decimal separator reads back to the same curves.
TEST_F(CapabilityCurveTest, AFileWrittenUnderACommaLocaleReadsBack) {
  Gen(101)->AddCapabilityPoint(0.123F, -0.456F, 0.25F);
  Gen(101)->AddCapabilityPoint(0.1F, -0.2F, 0.75F);
  Gen(101)->SetUseCapCurve(true);
  const auto before = Curve(Gen(101));
  TFormatSettings settings = LocaleFormatSettings();
  settings.DecimalSeparator = ',';
  settings.ThousandSeparator = '.';
  TScopedFormatSettings scope(settings);
  const std::string text = Write();
  Gen(101)->ClearCapabilityCurve();
  ASSERT_TRUE(Read(text)) << error_;
  const auto after = Curve(Gen(101));
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < after.size(); ++k)
    for (std::size_t v = 0; v < 3; ++v) EXPECT_NEAR(after[k][v], before[k][v], 1e-4);
}

// Damaged copies (fixed seed) read or fail with the file and the line; a failed read keeps
// every curve as it was.
TEST_F(CapabilityCurveTest, DamagedFilesReadOrFailWithoutChangingCurves) {
  Gen(101)->AddCapabilityPoint(0.5F, -0.5F, 0.0F);
  Gen(101)->AddCapabilityPoint(0.4F, -0.4F, 1.0F);
  Gen(101)->SetUseCapCurve(true);
  Gen(102)->AddCapabilityPoint(0.3F, -0.3F, 0.5F);
  Gen(102)->SetUseCapCurve(true);
  const std::string good = Write();
  std::mt19937 random(51);
  const std::string noise = "0123456789,.'/ -x\n";
  for (int copy = 0; copy < 400; ++copy) {
    std::string text = good;
    for (int e = 0; e < 1 + static_cast<int>(random() % 4); ++e) {
      const std::size_t at = random() % text.size();
      if (random() % 2)
        text.erase(at, 1 + random() % 30);
      else
        text.insert(at, 1, noise[random() % noise.size()]);
      if (text.empty()) text = "\n";
    }
    const auto before = std::make_pair(Curve(Gen(101)), Curve(Gen(102)));
    if (!Read(text)) {
      EXPECT_EQ(error_.rfind("curves.gcp, line ", 0), 0U) << error_;
      EXPECT_EQ(std::make_pair(Curve(Gen(101)), Curve(Gen(102))), before);
    }
  }
}

// The generator and capability point grids offer the file to save and to load.
TEST_F(CapabilityCurveTest, TheGridsOfGeneratorsAndCurvePointsOfferTheFile) {
  RegisterForeignCaseFormats();
  for (const char* type : {"Gen", "ReactiveCapability"}) {
    const std::vector<TKyGridFileCommand> commands = GridFileCommands(type);
    ASSERT_EQ(commands.size(), 2U) << type;
    EXPECT_EQ(commands[0].Caption, u"PTI Generator Capability Curve GCAP");
    EXPECT_TRUE(commands[0].Save);
    EXPECT_FALSE(commands[1].Save);
  }
  const std::string file = (test::UniqueTempPath("curves.gcp")).string();
  Gen(101)->AddCapabilityPoint(0.5F, -0.5F, 0.25F);
  Gen(101)->SetUseCapCurve(true);
  GridFileCommands("Gen")[0].Run(ps_, file);
  Gen(101)->ClearCapabilityCurve();
  GridFileCommands("ReactiveCapability")[1].Run(ps_, file);
  EXPECT_EQ(Curve(Gen(101)).size(), 1U);
  std::filesystem::remove(file);
}

}  // namespace capability_curve_test
}  // namespace ky
