// The contingency report and its tables against golden files (tests/data/contingency/report),
// under the program's default number settings and a fixed print time: an unsolvable
// contingency, only violations, the per-category limit of 0 and exactly full, inactive kinds,
// no interfaces, a four-digit area number cut to three, a never-run contingency only in the
// statistics table, and ';' tables. Set KY_UPDATE_GOLDEN=1 to write the files afresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/contingency/CTGReport.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/LocaleSettings.h"
#include "network/CaseBuilder.h"
#include "network/groups/Area.h"
#include "options/CTGOptions.h"
#include "support/TestCaptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_report_test {

using O = TCTGOptions;

// Binary mode keeps line ends as they are in the file, so the comparison is byte for byte. A file
// that cannot be opened reads as an empty string, so a missing golden file shows up as a mismatch
// with any report that has text.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::filesystem::path kGolden = std::filesystem::path(KY_TEST_DATA_DIR) / "contingency" / "report";

// Compares the file with its golden twin (or writes the twin when asked to).
void ExpectGolden(const std::filesystem::path& file, const std::string& goldenName) {
  const std::string text = ReadAll(file);
  // Only the presence of the variable counts, so even a value of 0 turns rewriting on. The early
  // return then skips the comparison.
  if (std::getenv("KY_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(kGolden);
    std::ofstream(kGolden / goldenName, std::ios::binary) << text;
    return;
  }
  EXPECT_EQ(text, ReadAll(kGolden / goldenName)) << goldenName;
}

// The settings that differ between the tests. They are filled by position, so {true, true, 3}
// means only violations, inactive kinds included and at most three entries per category.
struct TReportOptions {
  bool OnlyViolations = false;
  bool Inactive = false;
  int MaxPerType = 10;
};

// The options are static and outlive a test, so each one the report tests rely on is set here,
// even those that never vary. Otherwise the output would depend on which tests ran before.
void SetReportOptions(const TReportOptions& r) {
  std::string m;
  O::setCTG_ReportIDBusBy(1);
  O::setCTG_ReportCaseSummary(true);
  O::setCTG_ReportOptionSettings(true);
  O::setCTG_ReportMonitoredAreas(true);
  O::setCTG_ReportMonitoredZones(false);
  O::setCTG_ReportBaseCaseOutages(true);
  O::setCTG_ReportBusVoltageExtremes(true);
  O::setCTG_ReportLargestBranchFlow(true);
  O::setCTG_ReportLargestInterfaceFlow(true);
  O::setCTG_ReportCondense(false);
  O::setCTG_ReportOnlyViolations(r.OnlyViolations);
  O::setCTG_ReportOnlyNonZero(false);
  O::setCTG_ReportInactiveViolations(r.Inactive);
  O::setCTG_ReportLineFlow(true);
  O::setCTG_ReportBusLowVolt(true);
  O::setCTG_ReportBusHighVolt(true);
  O::setCTG_ReportInterfaceFlow(true);
  O::setCTG_ReportBranchChangeFlowVio(false);
  O::setCTG_ReportVoltDecreaseVio(false);
  O::setCTG_ReportVoltIncreaseVio(true);
  O::setCTG_ReportInterfaceChangeFlowVio(false);
  O::setCTG_ReportMaxVioPerType(r.MaxPerType, m);
  O::setCTG_ReportFieldSeparator(';', m);
}

class CTGReportTest : public ::testing::Test {
 protected:
  // Buses 1 to 4 in area 1, bus 5 in area 1234; lines 1-2, 2-3, 3-4, 4-5 (2-3 open), a unit
  // at 1 and an open one at 3; four contingencies: never run, unsolvable, quiet and busy.
  CTGReportTest() : savedLocale_(LocaleFormatSettings()) {
    // The golden files hold formatted numbers, so the defaults replace whatever settings the
    // process had. The old ones were copied in the initialiser list above.
    LocaleFormatSettings() = TFormatSettings{};
    ps_.SetCaseFileName("/cases/report.kyb");
    for (int n = 1; n <= 5; ++n) test::AddTestBus(ps_, n, test::TTestBus().InArea(n == 5 ? 1234 : 1));
    // Area 1234 has to exist before these lookups are dereferenced; bus 5 in the loop above is
    // what puts it in the case.
    ps_.GetAreaByNumber(1234)->SetName("Far East");
    ps_.GetAreaByNumber(1234)->SetReportLimits(false);
    // lines_[n - 1] joins buses n and n + 1, so lines_[0] is 1-2 and lines_[3] is 4-5. They must
    // be built before the first Add, which uses lines_[0].
    for (int n = 1; n <= 4; ++n) lines_[n - 1] = test::AddTestLine(ps_, Bus(n), Bus(n + 1), 0.1);
    lines_[1]->SetStatus(0);
    test::AddTestGen(ps_, Bus(1), "1", 0.5F);
    test::AddTestGen(ps_, Bus(3), "2", 0.0F, 0);
    TCTGSet& set = ps_.CTGSet();
    Add("Never run", false, false);
    Add("Unsolvable", true, false);
    Add("Quiet", true, true);
    TCtgRec& busy = Add("Busy", true, true);
    // Each call hands over the current tail of the chain, so the violations join Busy in the order
    // of the calls below.
    const auto viol = [&](TKyObject* element, TBus* at, std::uint8_t kind, float value, float limit) {
      return new TLimitViol(&ps_, element, at, 1, kind, value, limit, busy.ViolationChain.Tail());
    };
    // The 110 % loading goes in ahead of the 130 % one, so chain order and order by loading
    // differ.
    viol(lines_[0], Bus(1), lv_kind::BranchMVA, 110, 100);
    viol(lines_[2], Bus(3), lv_kind::BranchMVA, 130, 100);
    // An inactive kind: it brings the branch entries from two to three only when inactive
    // violations are reported.
    viol(lines_[3], Bus(4), lv_kind::BranchMVAInactive, 101, 100);
    viol(Bus(4), Bus(4), lv_kind::VoltLow, 0.88F, 0.9F);
    viol(Bus(2), Bus(2), lv_kind::VoltHigh, 1.12F, 1.1F)->SetFlag(TLimitViol::kIsChange, true);
    // Counting and summarising follow the last viol call because they work on the finished chain.
    // NBranchViol and NVoltViol are read further down for the total of the set.
    busy.CountLimitViolations();
    busy.RecomputeViolationSummaries();
    busy.RegisterViolations();
    busy.LoadMWLost = 0.25F;
    busy.WhatOccurred = {"Applied:", "  OPEN Line 1 2 | Opened"};
    set.AddViolations(busy.NBranchViol + busy.NVoltViol);
  }
  ~CTGReportTest() override {
    // SetReportOptions leaves a limit of 10 and ';' behind, so it must run before the next two
    // calls, which leave 50 and ',' for later tests.
    SetReportOptions({});
    std::string m;
    O::setCTG_ReportMaxVioPerType(50, m);
    O::setCTG_ReportFieldSeparator(',', m);
    for (const auto& f : files_) std::filesystem::remove(f);
    LocaleFormatSettings() = savedLocale_;
  }
  TBus* Bus(int n) const { return ps_.GetBusByNumber(n); }
  // The record is handed to the set by unique_ptr and is not itself moved, so the returned
  // reference stays usable while the set keeps it. Processed without solved makes the unsolvable
  // contingency.
  TCtgRec& Add(const char* name, bool processed, bool solved) {
    TCtgRec* r = ps_.CTGSet().Add(std::make_unique<TCtgRec>(name, &ps_));
    r->AddBranchAction(*lines_[0], true);
    r->Processed = processed;
    r->Solved = solved;
    return *r;
  }
  std::filesystem::path Report(const TReportOptions& options) {
    SetReportOptions(options);
    // The path is stored before writing, so the destructor also removes a file left by a failed
    // write.
    files_.push_back(test::UniqueTempPath("report.txt"));
    std::string error;
    const std::string printed = "12/17/2026 12:00:00";
    // The fixed time keeps the output the same on every run. A failure here does not stop the
    // test, so the golden comparison still follows.
    EXPECT_TRUE(WriteContingencyReport(ps_, files_.back().string(), error, &printed)) << error;
    return files_.back();
  }

  // Holds a copy, not a reference, so the destructor can put the process settings back after the
  // body has overwritten them.
  TFormatSettings savedLocale_;
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"Report"};
  TTRLine* lines_[4]{};
  std::vector<std::filesystem::path> files_;
};

// The three reports are written from one case, so a report that altered the case would show in the
// next comparison.
TEST_F(CTGReportTest, TheReportMatchesItsGoldenFiles) {
  // Every section, the first violation of each category only.
  ExpectGolden(Report({false, false, 1}), "full.txt");
  // Only contingencies with violations or unsolvable; inactive kinds count and are listed,
  // three branch entries exactly filling the limit.
  ExpectGolden(Report({true, true, 3}), "only_violations_inactive.txt");
  // A limit of 0: headings and "......More." only.
  ExpectGolden(Report({true, false, 0}), "no_entries.txt");
}

TEST_F(CTGReportTest, TheTablesMatchTheirGoldenFilesWithTheSeparator) {
  SetReportOptions({});
  const std::filesystem::path report = test::UniqueTempPath("tables.txt");
  std::string names, error;
  ASSERT_TRUE(WriteContingencyTables(ps_, report.string(), names, error)) << error;
  // The writer puts its suffix between stem and extension: a path ending in x.txt gives
  // x_ctgelem.txt, x_ctgviol.txt and x_ctgstats.txt.
  const std::string stem = (report.parent_path() / report.stem()).string();
  for (const char* part : {"_ctgelem", "_ctgviol", "_ctgstats"}) {
    const std::filesystem::path file = stem + part + ".txt";
    files_.push_back(file);
    EXPECT_NE(names.find(file.string()), std::string::npos) << names;
    ExpectGolden(file, std::string("tables") + part + ".txt");
  }
}

TEST_F(CTGReportTest, AFileThatCannotBeWrittenIsReportedAndTheFolderStays) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::string error;
  EXPECT_FALSE(WriteContingencyReport(ps_, "/nonexistent-folder/x/report.txt", error));
  EXPECT_FALSE(error.empty());
  std::string names;
  EXPECT_FALSE(WriteContingencyTables(ps_, "/nonexistent-folder/x/report.txt", names, error));
  // Checked after both failed writes, so neither may leave the process in another folder.
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(CTGReportOrder, ViolationsSortByLoadingOrByVoltage) {
  TLimitViol a(nullptr, nullptr, nullptr, 0, lv_kind::BranchMVA, 120, 100, nullptr);
  TLimitViol b(nullptr, nullptr, nullptr, 0, lv_kind::BranchMVA, 110, 50, nullptr);
  EXPECT_GT(CompareViolationsForReport(a, b), 0);  // 220 % before 120 %
  TLimitViol low1(nullptr, nullptr, nullptr, 0, lv_kind::VoltLow, 0.85F, 0.9F, nullptr);
  TLimitViol low2(nullptr, nullptr, nullptr, 0, lv_kind::VoltLow, 0.88F, 0.9F, nullptr);
  EXPECT_LT(CompareViolationsForReport(low1, low2), 0);
  TLimitViol high1(nullptr, nullptr, nullptr, 0, lv_kind::VoltHigh, 1.15F, 1.1F, nullptr);
  TLimitViol high2(nullptr, nullptr, nullptr, 0, lv_kind::VoltHigh, 1.12F, 1.1F, nullptr);
  EXPECT_LT(CompareViolationsForReport(high1, high2), 0);
  EXPECT_EQ(CompareViolationsForReport(a, a), 0);
}

}  // namespace ctg_report_test
}  // namespace ky
