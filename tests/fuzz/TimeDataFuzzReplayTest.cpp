// The fuzz findings of the time-step data readers (tests/data/fuzz/hourly/): the first byte
// picks the hourly data, the time-step CSV or the load format file, as fuzz_hourly reads
// them, into a small case. Under the sanitizers (ctest -L readers) the undefined behaviour a
// finding once showed fails its replay.
#include <gtest/gtest.h>

#include <string>

#include "analysis/timestep/HourlyDataFiles.h"
#include "case/OPFSystem.h"
#include "support/FuzzFindings.h"

namespace ky {
namespace time_data_fuzz_replay_test {

class TimeDataFuzzReplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TimeDataFuzzReplayTest, ReadsWithoutHarm) {
  const std::string bytes = test::ReadFuzzFinding(GetParam());
  ASSERT_FALSE(bytes.empty()) << GetParam();
  const std::string text = bytes.substr(1);
  TOPFSystem ps("Hourly");
  std::string error;
  switch (static_cast<unsigned char>(bytes[0]) % 3) {
    case 0: ReadHourlyDataText(text, ps, &error, "finding.phr"); break;
    case 1: ReadCSVDataText(text, ps, &error, "finding.csv"); break;
    default: ReadLoadFormatText(text, ps, &error, "finding.txt"); break;
  }
}

INSTANTIATE_TEST_SUITE_P(Findings, TimeDataFuzzReplayTest, ::testing::ValuesIn(test::FuzzFindingFiles("hourly")),
                         [](const ::testing::TestParamInfo<std::string>& row) {
                           return test::FuzzFindingTestName(row.param);
                         });

}  // namespace time_data_fuzz_replay_test
}  // namespace ky
