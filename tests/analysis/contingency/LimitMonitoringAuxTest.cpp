// The limit monitoring settings written as an auxiliary file: read back into the case they
// restore what was monitored, keyed as chosen; a file that cannot be written is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/contingency/LimitMonitoringAux.h"
#include "files/AuxFileLoader.h"
#include "grids/CaseGridTestSupport.h"
#include "network/branches/TRLine.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "support/TestTempPath.h"

namespace ky {
namespace limit_monitoring_aux_test {

using namespace case_grid_test;

class LimitMonitoringAuxTest : public CaseGridTest {
 protected:
  std::string Field(const TKyObject& object, const char* name) const {
    return TrimCopy(object.SGGetField(*FindFieldTypeByVariableName(name), 0, 0, 0));
  }
  static std::string Read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string File(const char* name) const { return (ky::test::TestFolder() / name).string(); }
};

TEST_F(LimitMonitoringAuxTest, TheSettingsReadBackRestoreWhatIsMonitored) {
  ASSERT_TRUE(Load("DATA (Branch, [BusNum BusNum:1 LineCircuit LineMonEle])\n{\n1 2 \"1\" \"NO\"\n}\n"
                   "DATA (Area, [AreaNum BGReportLimits])\n{\n2 \"NO\"\n}\n"));
  TTRLine* branch = ps_->FirstBranch();
  ASSERT_EQ(Field(*branch, "LineMonEle"), "NO");
  const std::string file = File("limit_monitoring.aux");
  std::string error;
  ASSERT_TRUE(WriteLimitMonitoringSettingsFile(*ps_, file, KyKeyIdentifierPrimary, error)) << error;
  const std::string text = Read(file);
  EXPECT_EQ(text.find("// THE FOLLOWING ARE THE LIMIT MONITORING SETTINGS."), 83U) << text.substr(0, 200);
  for (const char* section : {"Limit_Monitoring_Options", "LimitSet", "Area", "Zone", "Bus", "Branch"})
    EXPECT_NE(text.find(std::string("DATA (") + section), std::string::npos) << section;

  // Everything monitored again, then the file puts the settings back.
  ASSERT_TRUE(Load("DATA (Branch, [BusNum BusNum:1 LineCircuit LineMonEle])\n{\n1 2 \"1\" \"YES\"\n}\n"
                   "DATA (Area, [AreaNum BGReportLimits])\n{\n2 \"YES\"\n}\n"));
  ASSERT_EQ(Field(*branch, "LineMonEle"), "YES");
  TKyGenericDataModel* model = ps_.get();
  ASSERT_TRUE(LoadAuxFile(file, model, KyAuxFileKindAux, nullptr, error)) << error;
  EXPECT_EQ(Field(*branch, "LineMonEle"), "NO");
  // The key choice holds for the write only; names key the rows when asked.
  ASSERT_TRUE(WriteLimitMonitoringSettingsFile(*ps_, file, KyKeyIdentifierSecondary, error)) << error;
  EXPECT_EQ(KeyIdentifierChoice.load(), KyKeyIdentifierPrimary);
  EXPECT_NE(Read(file).find("\"Three\""), std::string::npos);
}

TEST_F(LimitMonitoringAuxTest, AFileThatCannotBeWrittenIsReported) {
  const std::string folder = File("no_such_folder_for_limits");
  std::filesystem::remove_all(folder);
  std::string error;
  EXPECT_FALSE(WriteLimitMonitoringSettingsFile(*ps_, folder + "/settings.aux", KyKeyIdentifierPrimary, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace limit_monitoring_aux_test
}  // namespace ky
