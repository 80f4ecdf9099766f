// The fuzz findings of the native case file reader (tests/data/fuzz/native/), each read into a
// fresh case as fuzz_native reads it, and of the DATA sections of auxiliary files
// (tests/data/fuzz/aux_data/), each read into the fuzz targets' rich case as fuzz_aux_data
// reads it; under the sanitizers (ctest -L readers) the undefined behaviour or the freed
// memory a finding once showed fails its replay. Findings that the reader now refuses with a
// message are checked for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFixture.h"
#include "support/FuzzFindings.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace files_fuzz_replay_test {

std::vector<std::uint8_t> Bytes(const std::string& path) {
  const std::string text = test::ReadFuzzFinding(path);
  return {text.begin(), text.end()};
}

class NativeFuzzReplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(NativeFuzzReplayTest, ReadsWithoutHarm) {
  const std::vector<std::uint8_t> bytes = Bytes(GetParam());
  ASSERT_FALSE(bytes.empty()) << GetParam();
  test::ReadIntoFreshCase(bytes);
}

INSTANTIATE_TEST_SUITE_P(Findings, NativeFuzzReplayTest, ::testing::ValuesIn(test::FuzzFindingFiles("native")),
                         [](const ::testing::TestParamInfo<std::string>& row) {
                           return test::FuzzFindingTestName(row.param);
                         });

class AuxDataFuzzReplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(AuxDataFuzzReplayTest, ReadsWithoutHarm) {
  const std::string text = test::ReadFuzzFinding(GetParam());
  ASSERT_FALSE(text.empty()) << GetParam();
  const std::string rich = test::ReadFuzzFinding(KY_TEST_DATA_DIR "/../../fuzz/data/rich_case.aux");
  TOPFSystem ps("Rich");
  TKyGenericDataModel* model = &ps;
  std::string error;
  test::TCountingLog log;
  ASSERT_TRUE(LoadAuxDataText(rich, model, error, &log)) << error;
  TAuxLoadOptions options;
  options.SectionKinds = AuxSectionData;
  LoadAuxDataText(text, model, error, &log, options);
}

INSTANTIATE_TEST_SUITE_P(Findings, AuxDataFuzzReplayTest, ::testing::ValuesIn(test::FuzzFindingFiles("aux_data")),
                         [](const ::testing::TestParamInfo<std::string>& row) {
                           return test::FuzzFindingTestName(row.param);
                         });

// A multi-section line whose to-bus number is the one negative number without a positive
// counterpart (the sign marks the metered end) is refused naming the number read.
TEST(NativeFuzzFindingsTest, AMultiSectionLineToBusNumberThatCannotBeNegatedIsRefused) {
  const std::vector<std::uint8_t> bytes = Bytes(KY_TEST_DATA_DIR "/fuzz/native/native-msline-intmin.min.kyb");
  ASSERT_FALSE(bytes.empty());
  const TNativeCaseReadResult result = test::ReadIntoFreshCase(bytes);
  EXPECT_NE(result.ErrorText.find("Multi-section line record"), std::string::npos) << result.ErrorText;
  EXPECT_NE(result.ErrorText.find("to-bus number -2147483648"), std::string::npos) << result.ErrorText;
}

}  // namespace files_fuzz_replay_test
}  // namespace ky
