// The PV study of the IEEE 14-bus case run as a user runs it, the program on the command line
// without a window: the unit at bus 1 (the slack, its MW limit lifted) gives to the 11 loads
// by their MW, each load at its own power factor, steps of 100 MW cut down to 0.2 MW. The
// run ends at the base case's nose, within 0.05 MW of import of an independent Newton-Raphson
// continuation of the same study with a step of 0.0005 MW (tests/data/analysis/pv/
// mp_case14_nose.txt, made by pv_continuation.py beside it), with its lowest voltage at the
// same bus, in under 10 s; its
// log keeps one line per kind of note at each step, and the script goes on after it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TestTempPath.h"

namespace ky {
namespace pv_nose_reference_test {

namespace fs = std::filesystem;

std::map<std::string, double> Reference() {
  std::map<std::string, double> values;
  std::ifstream in(std::string(KY_TEST_DATA_DIR) + "/analysis/pv/mp_case14_nose.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key;
    double value = 0;
    if (words >> key >> value) values[key] = value;
  }
  return values;
}

const char* const kStudy = R"(DATA (InjectionGroup, [InjGrpName], AUXDEF, CREATE)
{
"SRC"
   <SUBDATA PartPoint>
   "GEN" 1 "1" 1 "SPECIFIED" "NO"
   </SUBDATA>
"SNK"
   <SUBDATA PartPoint>
   "LOAD" 2 "1" 21.7 "SPECIFIED" "NO"
   "LOAD" 3 "1" 94.2 "SPECIFIED" "NO"
   "LOAD" 4 "1" 47.8 "SPECIFIED" "NO"
   "LOAD" 5 "1" 7.6 "SPECIFIED" "NO"
   "LOAD" 6 "1" 11.2 "SPECIFIED" "NO"
   "LOAD" 9 "1" 29.5 "SPECIFIED" "NO"
   "LOAD" 10 "1" 9 "SPECIFIED" "NO"
   "LOAD" 11 "1" 3.5 "SPECIFIED" "NO"
   "LOAD" 12 "1" 6.1 "SPECIFIED" "NO"
   "LOAD" 13 "1" 13.5 "SPECIFIED" "NO"
   "LOAD" 14 "1" 14.9 "SPECIFIED" "NO"
   </SUBDATA>
}
DATA (Gen, [BusNum, GenID, GenMWMax])
{
1, "1", 99999
}
DATA (PVCurve_Options, [PVCUseConstantPF, PVCMinStep])
{
YES, 0.002
}
SCRIPT
{
EnterMode(RUN);
SolvePowerFlow;
PVCreate("study", "SRC", "SNK");
PVRun;
PVWriteResultsAndOptions("pv_results.aux");
}
)";

TEST(PVNoseReferenceTest, TheMpCase14StudyEndsAtTheNoseOfAnIndependentContinuation) {
  const std::map<std::string, double> reference = Reference();
  ASSERT_EQ(reference.size(), 4U);
  const std::string raw = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case14_v33.raw";
  ASSERT_TRUE(test::SharedDataFile(raw));
  const fs::path folder = test::UniqueTempPath("pvnose");
  fs::create_directories(folder);
  std::ofstream(folder / "study.aux", std::ios::binary)
      << "SCRIPT\n{\nOpenCase(\"" << raw << "\", PTI);\n}\n" << kStudy;
  std::string output;
  const int status = test::RunProgramWithoutWindow(folder, "study.aux", output, 10);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("all succeeded"), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(folder / "pv_results.aux"));

  static const std::regex kSummary(
      R"(PV analysis: (\d+) points on the base case curve, nose at ([0-9.]+) MW nominal transfer \(export ([0-9.]+) MW, )"
      R"(import ([0-9.]+) MW\), lowest voltage ([0-9.]+) pu at bus (\d+); stopped by: power flow failed \(the nose\))");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(output, m, kSummary)) << output;
  const int points = std::stoi(m[1]);
  const double import = std::stod(m[4]);
  EXPECT_NEAR(import, reference.at("nose_import_mw"), 0.05);
  EXPECT_NEAR(std::stod(m[5]), reference.at("lowest_voltage_pu"), 0.02);
  EXPECT_EQ(std::stoi(m[6]), static_cast<int>(reference.at("lowest_voltage_bus")));
  // The slack gives the import and the losses.
  EXPECT_GT(std::stod(m[3]), import);

  // One line per kind of note at each step: no line follows one of the same text, and the
  // run's lines are a few per point of the curve.
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::size_t launched = lines.size();
  std::size_t summary = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("PV analysis launched") != std::string::npos) launched = i;
    if (lines[i].find("PV analysis: ") != std::string::npos) summary = i;
    if (i > 0) {
      EXPECT_NE(lines[i], lines[i - 1]) << "line " << i;
    }
  }
  ASSERT_LT(launched, summary);
  EXPECT_LE(summary - launched, static_cast<std::size_t>(5 * points + 10)) << output;
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace pv_nose_reference_test
}  // namespace ky
