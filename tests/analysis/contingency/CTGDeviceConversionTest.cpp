// Breaker-to-device conversion: a breaker action that isolates a unit becomes the unit's
// outage, breakers whose opening splits a node group stay, a device contingency stays as it
// is, and both lists are written under the case's name with one date-time text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "analysis/contingency/CTGActionCase.h"
#include "analysis/contingency/CTGDeviceConversion.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/BusLoad.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_device_conversion_test {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> Texts(const TCtgRec& record) {
  std::set<std::string> out;
  for (const auto& a : record.Actions().All()) out.insert(a->GetFileText(0));
  return out;
}

// Bus 1 (slack, a unit) - line - 2 - breaker - 3 (a unit); 2 - breaker - 4 (a load) - breaker
// - 5 - line - 1.
class CTGDeviceConversionTest : public ::testing::Test {
 protected:
  CTGDeviceConversionTest() {
    folder_ = test::UniqueTempPath("conversion");
    std::filesystem::create_directories(folder_);
    ps_.SetCaseFileName((folder_ / "conv.kyb").string());
    test::AddTestBus(ps_, 1, test::TTestBus().OfType(KyBusTypeSlack));
    for (int n : {2, 3, 4, 5}) test::AddTestBus(ps_, n);
    test::AddTestGen(ps_, Bus(1), "1", 0.5F);
    test::AddTestGen(ps_, Bus(3), "1", 0.2F);
    Bus(4)->AddLoad(new TBusLoad("1", 1, Bus(4), 1, 1, 0.1F, 0, 0, 0, 0, 0, 1.0F, 1.0F), false);
    Link(1, 2, false);
    Link(2, 3, true);
    Link(2, 4, true);
    Link(4, 5, true);
    Link(5, 1, false);
    ps_.DetermineIslands(true, false);
    previousLog_ = SetKyLogSink(&log_);
  }
  ~CTGDeviceConversionTest() override {
    SetKyLogSink(previousLog_);
    std::filesystem::remove_all(folder_);
  }
  TBus* Bus(int n) const { return ps_.GetBusByNumber(n); }
  void Link(int from, int to, bool breaker) {
    auto* b = new TTRLine(Bus(from), Bus(to), "1", 1, breaker ? KyBranchDeviceBreaker : KyBranchDeviceLine);
    b->SetX(0.1);
    ps_.InsertBranch(b);
  }

  test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TOPFSystem ps_{"Conversion"};
  std::filesystem::path folder_;
};

TEST_F(CTGDeviceConversionTest, BreakerActionsBecomeTheDevicesTheyDisconnect) {
  test::AddParsedContingency(ps_, {"GEN 3 1 OPENCBS"}).SetName("Unit");
  test::AddParsedContingency(ps_, {"LOAD 4 1 OPENCBS"}).SetName("Load");
  test::AddParsedContingency(ps_, {"BRANCH 1 2 1 OPEN"}).SetName("Line");
  TCTGConversionFiles files;
  std::string error;
  ASSERT_TRUE(ConvertContingenciesToDevices(ps_, true, "12-17-2026_12-00-00", folder_.string(), files, error))
      << error;
  TCTGSet& set = ps_.CTGSet();
  ASSERT_EQ(set.Count(), 3);
  // The breakers around the unit split no node group: only the unit stays.
  EXPECT_EQ(Texts(*set.FindByName("Unit")), (std::set<std::string>{"GEN 3 1 OPEN"}));
  // Opening the breakers around the load separates 2 from 5: both breakers stay.
  EXPECT_EQ(Texts(*set.FindByName("Load")),
            (std::set<std::string>{"LOAD 4 1 OPEN", "BRANCH 2 4 1 OPEN", "BRANCH 4 5 1 OPEN"}));
  EXPECT_EQ(Texts(*set.FindByName("Line")), (std::set<std::string>{"BRANCH 1 2 1 OPEN"}));
  EXPECT_TRUE(log_.Has("Preserved CBs in CTG: Load"));
  // The case is back as it was.
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) EXPECT_TRUE(b->GetStatus());
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(Bus(n)->IsConnected()) << n;

  // Both lists under the case's name with the same date-time; the report beside them.
  EXPECT_EQ(files.BreakerList, (folder_ / "conv_CBCTGs12-17-2026_12-00-00.aux").string());
  EXPECT_EQ(files.DeviceList, (folder_ / "conv_DEVCTGs12-17-2026_12-00-00.aux").string());
  const std::string before = ReadAll(files.BreakerList);
  const std::string after = ReadAll(files.DeviceList);
  EXPECT_NE(before.find("GEN 3 1 OPENCBS"), std::string::npos) << before;
  EXPECT_EQ(after.find("OPENCBS"), std::string::npos) << after;
  EXPECT_NE(after.find("GEN 3 1 OPEN"), std::string::npos) << after;
  const std::string report = ReadAll(files.Report);
  EXPECT_NE(report.find("CTG: Unit\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("    Gens: 3 1, \r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("CBs 2 4 1 Preserved"), std::string::npos) << report;
}

TEST_F(CTGDeviceConversionTest, AnEmptyListIsReportedAndNothingIsWritten) {
  TCTGConversionFiles files;
  std::string error;
  EXPECT_FALSE(ConvertContingenciesToDevices(ps_, true, "x", folder_.string(), files, error));
  EXPECT_EQ(error, "There are no contingencies to convert.");
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

}  // namespace ctg_device_conversion_test
}  // namespace ky
