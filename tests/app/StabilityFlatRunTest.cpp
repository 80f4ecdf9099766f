// A flat run of each public case with dynamic data stays flat, run as a user runs it: the
// program on the command line without a window, a script that opens the case, reads its
// dynamics file, solves the power flow with the units' var limits on to 1e-9 pu and runs 10 s
// without events at a half-cycle step (1/120 s) with the network solved to 1e-6, storing every
// unit's speed at every step. Every unit of the dynamics file is in the table, no speed moves
// by 1e-6 pu in the 10 s, and the run's verdict says it is stable (a run that loses
// synchronism ends the script with a non-zero status). All the cases are 60 Hz systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <system_error>

#include "support/ProgramRun.h"
#include "support/TestTempPath.h"

namespace ky {
namespace stability_flat_run_test {

namespace fs = std::filesystem;

struct TFlatCase {
  const char* Name;
  const char* Raw;  // in cases/raw
  const char* Dyr;  // in cases/dyr
  int Units;
  // Statements between opening the case and reading its dynamics.
  const char* Before = "";
};

void PrintTo(const TFlatCase& row, std::ostream* os) { *os << row.Name; }

// What the results table says of the speeds: its rows, its columns after Time, the last time
// and the largest deviation in rad/s with its column and time. False when a cell is no number.
struct TSpeedTable {
  int Rows = 0;
  int Columns = 0;
  double LastTime = 0.0;
  double Largest = 0.0;
  int LargestColumn = 0;
  double LargestTime = 0.0;
  bool Read(const std::string& text, std::string& header) {
    const std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string::npos) return false;
    header = text.substr(0, headerEnd);
    Columns = static_cast<int>(std::count(header.begin(), header.end(), ','));
    const char* at = text.c_str() + headerEnd + 1;
    const char* const end = text.c_str() + text.size();
    while (at < end) {
      char* next = nullptr;
      const double time = std::strtod(at, &next);
      if (next == at) return false;
      for (int c = 1; c <= Columns; ++c) {
        if (*next != ',') return false;
        at = next + 1;
        const double speed = std::fabs(std::strtod(at, &next));
        if (next == at || !std::isfinite(speed)) return false;
        if (speed > Largest) {
          Largest = speed;
          LargestColumn = c;
          LargestTime = time;
        }
      }
      if (*next != '\n') return false;
      at = next + 1;
      LastTime = time;
      ++Rows;
    }
    return true;
  }
};

class StabilityFlatRunTest : public ::testing::TestWithParam<TFlatCase> {
 protected:
  void SetUp() override {
    folder_ = test::UniqueTempPath("stability_flat_run");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  fs::path folder_;
};

TEST_P(StabilityFlatRunTest, StaysFlatAndStable) {
  const TFlatCase& row = GetParam();
  const std::string shared = KY_SHARED_DATA_DIR;
  const std::string raw = shared + "/cases/raw/" + row.Raw + ".raw";
  const std::string dyr = shared + "/cases/dyr/" + row.Dyr + ".dyr";
  ASSERT_TRUE(test::SharedDataFile(raw));
  ASSERT_TRUE(test::SharedDataFile(dyr));
  std::ofstream(folder_ / "flat.aux")
      << "SCRIPT\n{\nOpenCase(\"" << raw << "\", PTI);\n"
      << row.Before << "TSImportDynamicData(\"" << dyr << "\", PTI);\n"
      << "SetData(Tes_Solution_Options, [DisableGenMVRCheck, ConvergenceTol], [NO, 0.000000001]);\n"
         "EnterMode(RUN);\n"
         "SetData(Transient_Options, [EndTime, UseCyclesForTimeStep, TimeStep, TSOSaveResultsTimeStepsPerSave, "
         "ConvergenceTol], [10, YES, 0.5, 1, 0.000001]);\n"
         "SetData(Gen, [TSSaveGenW], [YES], \"\");\n"
         "TSRun(10);\nTSSaveResults(\"flat.csv\");\n}\n";
  std::string output;
  ASSERT_EQ(test::RunProgramWithoutWindow(folder_, "flat.aux", output), 0) << output;
  EXPECT_NE(output.find("Transient Stability Verdict: stable;"), std::string::npos) << output;

  TSpeedTable table;
  std::string header;
  ASSERT_TRUE(table.Read(test::ProgramRunFileText(folder_ / "flat.csv"), header)) << output;
  EXPECT_EQ(table.Columns, row.Units) << header.substr(0, 200);
  EXPECT_EQ(table.Rows, 1201);  // the start and every step of 10 s
  EXPECT_EQ(table.LastTime, 10.0);
  const double largestPu = table.Largest / (2.0 * 3.14159265358979323846 * 60.0);
  EXPECT_LT(largestPu, 1e-6) << "column " << table.LargestColumn << " at " << table.LargestTime << " s";
  std::printf("%-14s largest speed deviation %.3g pu (column %d at %.3f s)\n", row.Name, largestPu, table.LargestColumn,
              table.LargestTime);
}

// The nine-bus dynamics give the machines' values per unit of 500, 250 and 100 MVA (the
// 100 MVA values of the nine-bus data times 5, 2.5 and 1; H alike divided), while the case
// gives every machine 100 MVA: on that base machine 2 needs a field voltage of 3.75 pu, which
// its exciter (VRMAX 3) cannot give, and the run loses synchronism after about 3 s. The row sets
// the bases the dynamics were given for before reading them.
INSTANTIATE_TEST_SUITE_P(
    PublicCases, StabilityFlatRunTest,
    ::testing::Values(TFlatCase{"kundur", "kundur_v32_andes", "kundur_full_andes", 4},
                      TFlatCase{"kundur_ieeet1", "kundur_v32_andes", "kundur_ieeet1_andes", 4},
                      TFlatCase{"ieee14", "ieee14_v32_andes", "ieee14_andes", 5},
                      TFlatCase{"wscc9", "mp_case9_v33", "wscc9", 3,
                                "SetData(Gen, [BusNum, GenID, GenMVABase], [1, \"1\", 500]);\n"
                                "SetData(Gen, [BusNum, GenID, GenMVABase], [2, \"1\", 250]);\n"},
                      TFlatCase{"ACTIVSg2000", "mp_case_ACTIVSg2000_v33", "ACTIVSg2000_synth", 432},
                      TFlatCase{"ACTIVSg10k", "mp_case_ACTIVSg10k_v33", "ACTIVSg10k_synth", 1937}),
    [](const ::testing::TestParamInfo<TFlatCase>& row) { return std::string(row.param.Name); });

}  // namespace stability_flat_run_test
}  // namespace ky
