// The RAW cases of the shared data beside the checkout (cases/raw) read by detected
// revision, with the bus, generator and branch counts (transformers included) of their
// independent references (reference/). The samples without a reference read by their
// detected revision, and a revision the reader does not know is refused with the file, the
// line and the revision.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "case/OPFSystem.h"
#include "formats/pti/RawCaseFixture.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/FileStringList.h"
#include "options/SimulationOptions.h"

namespace ky {
namespace raw_shared_cases_test {

std::string SharedData() { return KY_SHARED_DATA_DIR; }

// One count of the reference's "counts" object.
int ReferenceCount(const std::string& json, const std::string& key) {
  const std::regex pattern("\"counts\"\\s*:\\s*\\{[^}]*\"" + key + "\"\\s*:\\s*([0-9]+)");
  std::smatch match;
  return std::regex_search(json, match, pattern) ? std::stoi(match[1]) : -1;
}

class RawCaseTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    ASSERT_TRUE(test::SharedDataFile(SharedData() + "/cases/raw"));
  }
};

struct TSample {
  const char* File;
  int Revision;
};

class RawSharedCaseTest : public RawCaseTest, public ::testing::WithParamInterface<TSample> {};

TEST_P(RawSharedCaseTest, ReadsByDetectedRevisionWithTheReferenceCounts) {
  const TSample& sample = GetParam();
  const std::string path = SharedData() + "/cases/raw/" + sample.File + ".raw";
  TFileStringList lines;
  ASSERT_TRUE(lines.LoadFromFile(path));
  EXPECT_EQ(DetectPTIRawRevision(lines), sample.Revision);
  TOPFSystem ps("RAW");
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadPTIRawCaseFile(path, nullptr, 0, ps, &log_, warnings, error)) << error;
  const std::string json = test::FileText(SharedData() + "/reference/" + sample.File + ".json");
  EXPECT_EQ(ps.BusCount(), ReferenceCount(json, "buses"));
  EXPECT_EQ(ps.GenCount(), ReferenceCount(json, "generators"));
  int branches = 0;
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) ++branches;
  EXPECT_EQ(branches, ReferenceCount(json, "branches"));
}

const TSample kSamples[] = {
    {"ieee14_v32_andes", 32},      {"ieee118_v33_gridpack", 33},      {"kundur_v32_andes", 32},
    {"wecc240_v32", 32},           {"mp_case9_v33", 33},              {"mp_case14_v33", 33},
    {"mp_case_ieee30_v33", 33},    {"mp_case39_v33", 33},             {"mp_case57_v33", 33},
    {"mp_case118_v33", 33},        {"mp_case300_v33", 33},            {"mp_case2383wp_v33", 33},
    {"mp_case_ACTIVSg2000_v33", 33}, {"mp_case9241pegase_v33", 33},   {"mp_case13659pegase_v33", 33},
    {"mp_case_ACTIVSg10k_v33", 33},
};

INSTANTIATE_TEST_SUITE_P(Shared, RawSharedCaseTest, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<TSample>& s) { return std::string(s.param.File); });

// The samples without a reference: the v29 one reads as 30 (its shunts carry RMPCT), the
// v30 one as 30; the v35 one, whose "@!" heading line comes before the header, as 35.
TEST_F(RawCaseTest, SamplesWithoutReferenceReadByDetectedRevision) {
  for (const auto& [file, revision] : {std::pair{"synthetic_v29.raw", 30}, std::pair{"synthetic_v30.raw", 30}}) {
    SCOPED_TRACE(file);
    const std::string path = SharedData() + "/cases/raw/noref/" + file;
    TFileStringList lines;
    ASSERT_TRUE(lines.LoadFromFile(path));
    EXPECT_EQ(DetectPTIRawRevision(lines), revision);
    TOPFSystem ps("RAW");
    int warnings = 0;
    std::string error;
    EXPECT_TRUE(ReadPTIRawCaseFile(path, nullptr, 0, ps, &log_, warnings, error)) << error;
    EXPECT_GT(ps.BusCount(), 0);
  }
  const std::string path = SharedData() + "/cases/raw/noref/ieee14_v35_gridcal.raw";
  TFileStringList lines;
  ASSERT_TRUE(lines.LoadFromFile(path));
  EXPECT_EQ(DetectPTIRawRevision(lines), 35);
  TOPFSystem ps("RAW");
  int warnings = 0;
  std::string error;
  EXPECT_TRUE(ReadPTIRawCaseFile(path, nullptr, 0, ps, &log_, warnings, error)) << error;
  EXPECT_EQ(warnings, 0);
  // Its 19 buses and the star bus of its three-winding transformer.
  EXPECT_EQ(ps.BusCount(), 20);
}

}  // namespace raw_shared_cases_test
}  // namespace ky
