// The real-time study options reached through auxiliary files (the one program-wide object)
// and the real-time file names.
#include <gtest/gtest.h>

#include <string>

#include "case/TopologyOptions.h"
#include "grids/CaseGridTestSupport.h"

namespace ky::case_grid_test {
namespace {

class RealTimeOptionsTest : public CaseGridTest {
 protected:
  // The options object outlives the fixture; without the reset, a save type loaded here would
  // still be set in later tests of the process.
  void TearDown() override {
    TopologyProcessingOptions().Reset();
    CaseGridTest::TearDown();
  }
};

TEST_F(RealTimeOptionsTest, AuxRecordsChangeTheOneOptionsObject) {
  TKyTPOptions& options = TopologyProcessingOptions();
  struct TCase {
    const char* Text;
    int Code;  // afterwards
  };
  // From "KYB" (code 0): "aux" in any case and quotes selects 17; an unknown name keeps it.
  options.SetSaveConsTypeFromText("KYB");
  const int kyb = options.Values().ArchiveSaveConsType;
  // If the start code were already 17, the first row would pass without any change.
  ASSERT_NE(kyb, 17);
  // The rows build on each other: the unknown name follows "aux", so 17 is what it must leave
  // alone, and "kyb" moves the code away again before "Aux".
  for (const TCase& c : {TCase{"\"aux\"", 17}, TCase{"\"NOSUCHTYPE\"", 17}, TCase{"\"kyb\"", kyb}, TCase{"\"Aux\"", 17}}) {
    ASSERT_TRUE(Load(std::string("DATA (RT_Study_Options, [ARCHIVE_SaveConsType POPULATION_CreateUPFRef "
                                 "ARCHIVE_FileNameConsCase])\n{\n") +
                     c.Text + " \"NO\" \"/data/cons.aux\"\n}\n"))
        << c.Text;
    EXPECT_EQ(options.Values().ArchiveSaveConsType, c.Code) << c.Text;
    EXPECT_FALSE(options.Values().PopulationCreateUPFRef) << c.Text;
    EXPECT_EQ(options.GetConsCaseBaseName(), "/data/cons");
  }
}

TEST(RealTimeFileNameTest, SuffixGoesBeforeTheExtensionOfTheFilePart) {
  struct TCase {
    const char* Name;
    const char* Stamp;
    const char* Expected;
  };
  // A dot in a folder name is no extension, so "/cases.v2/net" gets the suffix at its end. The
  // string_view is explicit because a const char* converts to bool more readily, and a bool is
  // passed below.
  for (const TCase& c : {TCase{"/cases/net.kyb", "20240131_174502", "/cases/net_RT_20240131_174502.kyb"},
                         TCase{"/cases/net.kyb", "", "/cases/net_RT_.kyb"},
                         TCase{"/cases/net", "20240131_174502", "/cases/net_RT_20240131_174502"},
                         TCase{"/cases.v2/net", "", "/cases.v2/net_RT_"},
                         TCase{"C:\\cases.v2\\net", "", "C:\\cases.v2\\net_RT_"},
                         TCase{"net.old.aux", "", "net.old_RT_.aux"}})
    EXPECT_EQ(MakeRealTimeFileName(c.Name, std::string_view(c.Stamp)), c.Expected) << c.Name;
  // With the time: "yyyymmdd_hhnnss".
  const std::string timed = MakeRealTimeFileName("/cases/net.kyb", true);
  ASSERT_EQ(timed.size(), std::string("/cases/net_RT_20240131_174502.kyb").size());
  EXPECT_EQ(timed.rfind("/cases/net_RT_", 0), 0u);
  // The digits come from the clock, so only fixed places are compared: 14 characters of prefix and
  // 8 of date put the underscore at index 22.
  EXPECT_EQ(timed[22], '_');
  EXPECT_EQ(timed.substr(timed.size() - 4), ".kyb");
}

}  // namespace
}  // namespace ky::case_grid_test
