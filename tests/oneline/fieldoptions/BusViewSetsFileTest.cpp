// The bus view customisation's "Save To File" and "Load From File": the named sets travel
// through an auxiliary file written safely, and a file with a garbled entry is refused with
// its file, line and field, the case's sets left as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "case/PowerSystem.h"
#include "oneline/busview/BusViewOptionSets.h"
#include "oneline/fieldoptions/BusViewCustomization.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

namespace fs = std::filesystem;

// The named sets live in one program-wide list, so every test starts from an empty one and leaves
// it empty. Files go to a subfolder of the test folder.
class BusViewSetsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterBusViewOptionSetTypes();
    ResetBusViewOptionSets();
    folder_ = ky::test::TestFolder() / "bus_view_sets";
    fs::create_directories(folder_);
  }
  void TearDown() override { ResetBusViewOptionSets(); }
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // before its path is handed back.
  std::string Write(const char* name, const std::string& text) const {
    const fs::path file = folder_ / name;
    std::ofstream(file) << text;
    return file.string();
  }

  TPowerSystem ps_{"Bus view sets"};
  fs::path folder_;
};

TEST_F(BusViewSetsFile, TheSetsTravelThroughTheFile) {
  // Add takes over the set and returns a pointer to it, which is good only as long as the list
  // keeps the set.
  auto* state = KyBusViewOptionSets().Add(std::make_unique<TBusViewFormOptions>("State"));
  state->SetSystemStateDefaults();
  KyBusViewOptionSets().Add(std::make_unique<TBusViewFormOptions>("Input"))->SetInputDataDefaults();
  const std::string file = (folder_ / "sets.aux").string();
  std::string error;
  ASSERT_TRUE(SaveBusViewSetsAuxFile(ps_, file, error)) << error;
  // Read before the reset, because state must not be used once the list has been cleared.
  const int entries = state->List(TBusViewPlace::Line).Count();
  ResetBusViewOptionSets();
  TKyGenericDataModel* model = &ps_;
  ASSERT_TRUE(LoadBusViewSetsAuxFile(model, file, error)) << error;
  ASSERT_EQ(KyBusViewOptionSets().Count(), 2);
  // The set was saved as "State"; names are found in any capitals.
  ASSERT_NE(KyBusViewOptionSets().FindByName("state"), nullptr);
  EXPECT_EQ(KyBusViewOptionSets().FindByName("state")->List(TBusViewPlace::Line).Count(), entries);
  // An empty list has to come back empty and not be filled with defaults.
  EXPECT_EQ(KyBusViewOptionSets().FindByName("input")->List(TBusViewPlace::Bus).Count(), 0);
}

TEST_F(BusViewSetsFile, AGarbledEntryIsRefusedWithItsFileLineAndField) {
  struct TCase {
    const char* Entry;
    const char* Field;
  };
  const TCase cases[] = {
      {"x \"Gen MW@6@1@0@0@1@\"", "field position of BusViewGenField: \"x\""},
      {"7 \"Gen MW@6@1@0@0@1@\"", "field position of BusViewGenField: \"7\" is not a position from 0 to 2"},
      {"1 \"No Such Field@6@1@0@0@1@\"", "field text of BusViewGenField: \"No Such Field@6@1@0@0@1@\" names no field"},
      {"1", "field text of BusViewGenField: \"\" names no field"},
  };
  // A set that is in the list beforehand shows whether a refused file touches what was there.
  KyBusViewOptionSets().Add(std::make_unique<TBusViewFormOptions>("Kept"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Entry);
    const std::string file = Write("garbled.aux", std::string("DATA (BusViewFormOptions, [Name])\n{\n\"Mine\"\n"
                                                              "  <SUBDATA BusViewGenField>\n    0 \"Gen MW@6@1@0@0@1@\"\n    ") +
                                                      c.Entry + "\n  </SUBDATA>\n}\n");
    TKyGenericDataModel* model = &ps_;
    std::string error;
    EXPECT_FALSE(LoadBusViewSetsAuxFile(model, file, error));
    EXPECT_EQ(error.rfind(file + ", line 6, " + c.Field, 0), 0U) << error;
    // A count of 1 means that "Kept" is still there and "Mine" was not added, though its name and
    // first entry read well before the bad line.
    EXPECT_EQ(KyBusViewOptionSets().Count(), 1) << "nothing read";
  }
}

}  // namespace
}  // namespace ky
