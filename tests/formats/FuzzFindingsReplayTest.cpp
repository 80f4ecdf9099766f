// The fuzz findings of the foreign-format readers (tests/data/fuzz/<target>/), each read as
// its fuzz target reads it. A replay passes when the reader returns; under the sanitizers
// (ctest -L readers) the leak or undefined behaviour it once showed fails it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "case/OPFSystem.h"
#include "formats/ipf/IPFFormat.h"
#include "foundation/KyStream.h"
#include "stability/engine/SolutionObject.h"
#include "support/FuzzFindings.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace formats_fuzz_replay_test {

using TReplay = std::function<void(const std::string& bytes)>;

// The readers by the fuzz target whose findings they replay.
const std::map<std::string, TReplay>& Replays() {
  static const std::map<std::string, TReplay> replays = {
      {"ipf",
       [](const std::string& bytes) {
         TOPFSystem ps("IPF");
         test::TCountingLog log;
         int warnings = 0;
         std::string error;
         ReadIPFCaseFile("finding.net", &bytes, ps, &log, warnings, error);
       }},
      {"txstream",
       [](const std::string& bytes) {
         TKyMemoryStream stream;
         stream.Write(bytes.data(), bytes.size());
         stream.SetPosition(0);
         TTxSolutionObject engine(nullptr);
         int status = 0;
         engine.ReadTxInputStream(stream, status);
       }},
  };
  return replays;
}

struct TFinding {
  std::string Target;
  std::string Path;
};
void PrintTo(const TFinding& finding, std::ostream* out) { *out << finding.Path; }

std::vector<TFinding> Findings() {
  std::vector<TFinding> findings;
  for (const auto& [target, replay] : Replays())
    for (const std::string& path : test::FuzzFindingFiles(target)) findings.push_back({target, path});
  return findings;
}

class FormatsFuzzReplayTest : public ::testing::TestWithParam<TFinding> {};

TEST_P(FormatsFuzzReplayTest, ReadsWithoutHarm) {
  const std::string bytes = test::ReadFuzzFinding(GetParam().Path);
  ASSERT_FALSE(bytes.empty()) << GetParam().Path;
  Replays().at(GetParam().Target)(bytes);
}

INSTANTIATE_TEST_SUITE_P(Findings, FormatsFuzzReplayTest, ::testing::ValuesIn(Findings()),
                         [](const ::testing::TestParamInfo<TFinding>& row) {
                           return row.param.Target + "_" + test::FuzzFindingTestName(row.param.Path);
                         });

}  // namespace formats_fuzz_replay_test
}  // namespace ky
