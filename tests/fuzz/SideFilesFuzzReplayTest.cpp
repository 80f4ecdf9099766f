// The fuzz findings of the readers of the small files beside a case (tests/data/fuzz/<target>/),
// each read into the fuzz targets' rich case as its target reads it. Under the sanitizers
// (ctest -L readers) the undefined behaviour a finding once showed fails its replay.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "grids/GenTextDataFiles.h"
#include "support/FuzzFindings.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace side_files_fuzz_replay_test {

// The rich case of the fuzz targets (fuzz/data/rich_case.aux).
std::unique_ptr<TOPFSystem> RichCase() {
  const std::string text = test::ReadFuzzFinding(KY_TEST_DATA_DIR "/../../fuzz/data/rich_case.aux");
  auto ps = std::make_unique<TOPFSystem>("Rich");
  TKyGenericDataModel* model = ps.get();
  std::string error;
  test::TCountingLog log;
  EXPECT_TRUE(LoadAuxDataText(text, model, error, &log)) << error;
  return ps;
}

using TReplay = std::function<void(const std::string& path)>;

// The readers by the fuzz target whose findings they replay.
const std::map<std::string, TReplay>& Replays() {
  static const std::map<std::string, TReplay> replays = {
      {"gentext",
       [](const std::string& path) {
         for (const int kind : {KyGenTextCostData, KyGenTextCapabilityCurves}) {
           std::unique_ptr<TOPFSystem> ps = RichCase();
           std::string error;
           ReadGenTextData(path, *ps, kind, error);
         }
       }},
  };
  return replays;
}

class SideFilesFuzzReplayTest : public ::testing::TestWithParam<test::TFuzzFinding> {};

TEST_P(SideFilesFuzzReplayTest, ReadsWithoutHarm) { Replays().at(GetParam().Target)(GetParam().Path); }

INSTANTIATE_TEST_SUITE_P(Findings, SideFilesFuzzReplayTest, ::testing::ValuesIn(test::FuzzFindingsOfTargets(Replays())),
                         [](const ::testing::TestParamInfo<test::TFuzzFinding>& row) {
                           return test::FuzzFindingRowName(row.param);
                         });

}  // namespace side_files_fuzz_replay_test
}  // namespace ky
