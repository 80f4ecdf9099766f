// The results of a time-step run: the binding line summaries, the write-back of bus custom
// results, the memory estimate of a custom result choice, storing a choice and its .tsc
// file, the results pair and its archive (with hostile archives), and the scoring workbook.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/timestep/CustomResultSelection.h"
#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimeStepResultsArchive.h"
#include "analysis/timestep/TimeStepResultsFiles.h"
#include "analysis/timestep/TimeStepResultsSummary.h"
#include "analysis/timestep/TimeStepTestCase.h"
#include "formats/flowgates/XlsxSheets.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeText.h"
#include "foundation/KyRegistry.h"
#include "network/buses/Bus.h"
#include "support/RunningCalc.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"
#include "ui/LogSink.h"

namespace ky {
namespace timestep_results_test {

namespace fs = std::filesystem;

// Checks what is made of a finished time-step run, from summaries in memory to files on disk and a
// workbook in a running Calc. Each test fills the time points of a small case by hand, calls one
// result function and compares records, bus values, file bytes or sheet cells. Tests that touch
// files share a fixture that redirects the temporary and trash folders into a folder of its own,
// so leftovers can be seen and removed. Round trips clear or alter the data in memory before
// reading, so that what comes back can only be from the file.
const double kDay = *TryEncodeDate(2026, 6, 1);

// The hour becomes a fraction of a day, so hour 6 is kDay + 0.25. Callers keep the returned
// reference, or its address, while they add further points.
TKyOPFTimePoint& AddPoint(test::TTimeStepCase& c, int hour) {
  bool added = false;
  return *c.list->AddTimePoint(kDay + hour / 24.0, added);
}

// ---------------------------------------------------------------------------------------
// Binding line summaries

struct TBindingEntry {
  // Counted from 1, as TimePointAt takes it.
  int Point;
  int Line;  // 12 or 23
  const char* Contingency;
  float Value;
};

// One expected record. The average, maximum and minimum are taken over the values of the entries
// that were merged into it, and Count is the number of those entries.
struct TSummaryRow {
  int Line;
  const char* Contingency;
  int Count;
  float Average, Maximum, Minimum;
};

struct TSummaryCase {
  const char* Name;
  std::vector<TBindingEntry> Entries;
  // Asks the test to build a state that a plain rebuild cannot give: a point holding an entry for
  // a line that the union does not know.
  bool RemoveLine23FromUnion;
  std::vector<TSummaryRow> Rows;
};

TEST(BindingLineSummaryTest, ListRowsCountAndCostsPerLineAndContingency) {
  const std::vector<TSummaryCase> cases = {
      {"twice under A and once in the base case",
       {{1, 12, "A", 5}, {2, 12, "A", 7}, {3, 12, "Basecase", 4}},
       false,
       {{12, "A", 2, 6, 7, 5}, {12, "Basecase", 1, 4, 4, 4}}},
      {"names differing in letter case are one contingency",
       {{1, 12, "CTG A", 3}, {2, 12, "ctg a", 9}},
       false,
       {{12, "CTG A", 2, 6, 9, 3}}},
      {"lines in union order, contingencies in name order",
       {{1, 23, "B", 1}, {1, 12, "B", 2}, {2, 12, "A", 8}},
       false,
       {{12, "A", 1, 8, 8, 8}, {12, "B", 1, 2, 2, 2}, {23, "B", 1, 1, 1, 1}}},
      {"a line binding but not in the union gives no rows",
       {{1, 12, "A", 2}, {1, 23, "A", 6}},
       true,
       {{12, "A", 1, 2, 2, 2}}},
      {"no binding entries", {}, false, {}},
  };
  // In the first case the values 5 and 7 under "A" must merge into count 2, average 6, maximum 7
  // and minimum 5, while the single base case entry keeps 4 for all three costs. In the second,
  // "CTG A" and "ctg a" merge under the spelling met first.
  for (const TSummaryCase& sc : cases) {
    SCOPED_TRACE(sc.Name);
    test::TTimeStepCase c;
    // All three points exist in every case, so the case without entries tests points that hold
    // nothing and not an empty list.
    for (int hour = 1; hour <= 3; ++hour) AddPoint(c, hour);
    for (const TBindingEntry& e : sc.Entries)
      c.list->TimePointAt(e.Point)->BindingBranches.AddSingleWithText(e.Line == 12 ? c.line12 : c.line23,
                                                                      e.Contingency, false, e.Value);
    c.list->RebuildResultUnions();
    if (sc.RemoveLine23FromUnion) {
      // Stored by an older run whose union did not hold the line.
      for (int p = 1; p <= 3; ++p) {
        TKyCompactDataList& b = c.list->TimePointAt(p)->BindingBranches;
        // The entries are copied into a second list and moved back, which avoids removing items
        // from the list while it is being walked by index.
        TKyCompactDataList kept;
        for (int i = 0; i < b.Count(); ++i) {
          const auto* item = static_cast<const TKyOneSingleOneStringObject*>(b.Item(i));
          if (item->Object != c.line23) kept.AddSingleWithText(item->Object, item->Text, false, item->Value);
        }
        b = std::move(kept);
      }
      // This order makes the case. The rebuild runs while no point holds line23, which drops it
      // from the union, and the entry is added afterwards with no further rebuild. Rebuilding once
      // more would bring the line back and give a second row.
      c.list->RebuildResultUnions();
      c.list->TimePointAt(1)->BindingBranches.AddSingleWithText(c.line23, "A", false, 6);
    }
    const TKySummaryRecords records = BindingLineSummaryListRecords(c.list);
    // The loop below indexes the expected rows by the record number, so a wrong count has to end
    // the test here.
    ASSERT_EQ(records.size(), sc.Rows.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      const TSummaryRow& want = sc.Rows[i];
      const TKyTimePointSummaryObject& r = *records[i];
      // The lines are compared as TKyObject pointers, so the record must refer to the very line of
      // the case and not to an equal one.
      EXPECT_EQ(r.Element, want.Line == 12 ? static_cast<TKyObject*>(c.line12) : c.line23) << i;
      EXPECT_EQ(r.Label, want.Contingency) << i;
      EXPECT_EQ(r.Violations, want.Count) << i;
      EXPECT_FLOAT_EQ(r.LambdaAvg, want.Average) << i;
      EXPECT_FLOAT_EQ(r.LambdaMax, want.Maximum) << i;
      EXPECT_FLOAT_EQ(r.LambdaMin, want.Minimum) << i;
      EXPECT_EQ(r.PointList, c.list);
    }
  }
}

// Matrix records carry only their line: label and count stay empty, unlike the list records, which
// are already split by contingency.
TEST(BindingLineSummaryTest, MatrixHasOneEmptyRecordPerUnionLineAndNothingWithoutAList) {
  test::TTimeStepCase c;
  AddPoint(c, 1).BindingBranches.AddSingleWithText(c.line23, "A", false, 3);
  AddPoint(c, 2).BindingBranches.AddSingleWithText(c.line12, "B", false, 4);
  c.list->RebuildResultUnions();
  const TKySummaryRecords matrix = BindingLineSummaryMatrixRecords(c.list);
  ASSERT_EQ(matrix.size(), 2U);
  for (const auto& r : matrix) {
    EXPECT_TRUE(r->Label.empty());
    EXPECT_EQ(r->Violations, 0);
  }
  // Only the difference of the two elements is checked, so this test does not fix the order of the
  // lines.
  EXPECT_NE(matrix[0]->Element, matrix[1]->Element);
  EXPECT_TRUE(BindingLineSummaryMatrixRecords(nullptr).empty());
  EXPECT_TRUE(BindingLineSummaryListRecords(nullptr).empty());
  // The contingency names of the list are kept once whatever their letter case.
  AddPoint(c, 3).BindingBranches.AddSingleWithText(c.line12, "b", false, 1);
  c.list->RebuildResultUnions();
  // "b" was added after "B" and brings no third name; the spelling already present stays.
  EXPECT_EQ(c.list->BindingContingencyNames, (std::vector<std::string>{"A", "B"}));
}

// ---------------------------------------------------------------------------------------
// Bus custom results written back into the buses

TEST(CustomResultTransferTest, StatisticsOverTheChosenPointsReachEveryBusOfTheDefinition) {
  // One statistic and the marginal cost expected at each bus. Threshold matters to the two
  // counting kinds and is 0 in the other rows.
  struct TRow {
    TKyCustomTransferKind Kind;
    double Threshold;
    double Bus1, Bus2;
  };
  // Bus 1 holds 4, 2, 7 at the three points; bus 2 holds 5, 5, 5 (its vector of the last
  // point is short: a missing value counts as 0).
  const TRow rows[] = {
      {TKyCustomTransferKind::Average, 0, 13.0 / 3, 10.0 / 3},
      {TKyCustomTransferKind::Minimum, 0, 2, 0},
      {TKyCustomTransferKind::Maximum, 0, 7, 5},
      {TKyCustomTransferKind::TimesAbove, 5, 1, 2},
      {TKyCustomTransferKind::TimesBelow, 5, 2, 3},
  };
  // A value equal to the threshold counts both as above and as below. With threshold 5, bus 1 (4,
  // 2, 7) gives one above and two below. Bus 2 counts as 5, 5, 0 and gives two above and three
  // below. The missing value also enters the average, (5 + 5 + 0) / 3, and the minimum, 0.
  for (const TRow& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.Kind));
    test::TTimeStepCase c;
    TKyCustomResultDefinition& d = c.list->CustomResults[static_cast<int>(TKyCustomResultKind::Bus)];
    d.Objects = {c.buses[0], c.buses[1]};
    d.FieldTypes = {27, 29};  // a voltage field, then the MW marginal cost
    d.FieldLocations = {0, 0};
    // The values lie object by object, and within an object in the order of its fields: index 0
    // and 1 are bus 1, index 2 and 3 are bus 2. The marginal cost is the second field, so it
    // stands at index 1 and 3.
    const float values[3][4] = {{1, 4, 1, 5}, {1, 2, 1, 5}, {1, 7, 1, 0}};
    std::vector<TKyOPFTimePoint*> points;
    for (int p = 0; p < 3; ++p) {
      TKyOPFTimePoint& point = AddPoint(c, p);
      // The last point takes only three of its four values, so index 3, the marginal cost of bus
      // 2, is absent. The 0 in the table above is never copied; the transfer itself has to supply
      // it.
      point.CustomResults[static_cast<int>(TKyCustomResultKind::Bus)].assign(values[p], values[p] + (p == 2 ? 3 : 4));
      points.push_back(&point);
    }
    EXPECT_EQ(TransferBusCustomResults(*c.list, 2, points, row.Kind, row.Threshold), 3);
    // The stored values are floats and the averages are repeating fractions such as 13 / 3, hence
    // a tolerance in place of equality.
    EXPECT_NEAR(c.buses[0]->GetMCMW(), row.Bus1, 1e-6);
    EXPECT_NEAR(c.buses[1]->GetMCMW(), row.Bus2, 1e-6);
    EXPECT_TRUE(c.buses[0]->HasMarginalCost());
    EXPECT_TRUE(c.buses[1]->HasMarginalCost());
  }
}

TEST(CustomResultTransferTest, AnotherFieldOrNoBusChangesNothing) {
  test::TTimeStepCase c;
  TKyCustomResultDefinition& d = c.list->CustomResults[static_cast<int>(TKyCustomResultKind::Bus)];
  d.Objects = {c.buses[0]};
  d.FieldTypes = {27};
  d.FieldLocations = {0};
  TKyOPFTimePoint& point = AddPoint(c, 1);
  point.CustomResults[static_cast<int>(TKyCustomResultKind::Bus)] = {9};
  // The bus starts at 11 while the point holds 9, so a transfer that took the wrong field would
  // show as 9.
  c.buses[0]->SetMarginalCosts(11, 0, 0);
  EXPECT_EQ(TransferBusCustomResults(*c.list, 1, {&point}, TKyCustomTransferKind::Maximum, 0), 1);
  EXPECT_EQ(c.buses[0]->GetMCMW(), 11);
  // With no bus in the definition there is nothing to write to, even though the point still holds
  // a value; it is also passed twice here, and the cost must still be 11.
  d.Objects.clear();
  EXPECT_EQ(TransferBusCustomResults(*c.list, 1, {&point, &point}, TKyCustomTransferKind::Maximum, 0), 1);
  EXPECT_EQ(c.buses[0]->GetMCMW(), 11);
}

TEST(CustomResultTransferTest, TheQuestionAndTheLogLineNameTheValueAndTheRows) {
  const test::TProgramCaptions captions;
  EXPECT_EQ(WideToUTF8(TransferConfirmationText(TKyCustomTransferKind::Minimum, 3)),
            "Transfer the minimum value of the custom result fields to the power system for the selected 3 time points?");
  // Only the words that change with the kind are looked for; the whole sentence is compared once,
  // above.
  EXPECT_NE(WideToUTF8(TransferConfirmationText(TKyCustomTransferKind::Average, 12)).find("average value"),
            std::string::npos);
  EXPECT_EQ(WideToUTF8(TransferLogText(4)), "4 fields transferred.");
}

TEST(CustomResultMemoryTest, EstimateRoundsHalvesToEvenAndAsksOnlyAboveHalfTheFreeMemory) {
  struct TRow {
    long long Objects, Fields, Points, MB;
  };
  // Each value takes four bytes and a megabyte is a million bytes. 125 objects with 1 field at
  // 1000 points need 500,000 bytes, or 0.5 MB, which rounds to the even 0. 375 objects need 1.5
  // MB, which rounds to 2. The second kind passed in the call has 5 fields but no objects and so
  // adds nothing.
  const TRow rows[] = {{10, 3, 1000, 0}, {125, 1, 1000, 0}, {375, 1, 1000, 2}, {1000, 10, 1000, 40}};
  for (const TRow& r : rows)
    EXPECT_EQ(CustomResultsMemoryMB({r.Objects, 0}, {r.Fields, 5}, r.Points), r.MB) << r.Objects;
  EXPECT_FALSE(CustomResultsMemoryNeedsQuestion(0, 8'000'000'000ULL));
  // Half of 8,000,000,000 bytes is 4000 MB. Exactly that amount passes without a question; 4001 MB
  // is the first that asks.
  EXPECT_FALSE(CustomResultsMemoryNeedsQuestion(4000, 8'000'000'000ULL));
  EXPECT_TRUE(CustomResultsMemoryNeedsQuestion(4001, 8'000'000'000ULL));
}

// ---------------------------------------------------------------------------------------
// Storing a choice and the custom result file

void FillResults(test::TTimeStepCase& c) {
  // Every kind at both points gets two values, whether or not it has a definition, so a test can
  // tell the kinds that were cleared from those left alone.
  for (int hour = 1; hour <= 2; ++hour) {
    TKyOPFTimePoint& p = AddPoint(c, hour);
    for (int k = 0; k < KyCustomResultKinds; ++k) p.CustomResults[k] = {1, 2};
  }
}

TEST(CustomResultChoiceTest, OnlyTheKindsWhoseObjectsOrFieldsChangedLoseTheirStoredValues) {
  test::TTimeStepCase c;
  const int gen = static_cast<int>(TKyCustomResultKind::Gen);
  const int bus = static_cast<int>(TKyCustomResultKind::Bus);
  // A definition is three lists: the objects, the field types and the field locations. Type and
  // location at the same position belong to one field.
  c.list->CustomResults[gen] = {{c.gen}, {15}, {0}};
  c.list->CustomResults[bus] = {{c.buses[0]}, {29}, {0}};
  FillResults(c);
  TKyCustomResultChoice choice = PresentCustomResultChoice(*c.list);
  // Storing the choice just as it was presented must report no change and keep the values, since
  // only a difference makes stored values meaningless.
  const TKyCustomResultChanges unchanged = StoreCustomResultChoice(*c.list, choice);
  EXPECT_EQ(std::count(unchanged.begin(), unchanged.end(), true), 0);
  EXPECT_EQ(c.list->TimePointAt(1)->CustomResults[gen].size(), 2U);
  choice[gen].Objects.clear();  // only the chosen generators change
  const TKyCustomResultChanges changed = StoreCustomResultChoice(*c.list, choice);
  // Checked over all kinds and both points: the generators alone are reported and emptied, even
  // though their field lists stayed the same.
  for (int k = 0; k < KyCustomResultKinds; ++k) {
    EXPECT_EQ(changed[static_cast<std::size_t>(k)], k == gen) << k;
    for (int p = 1; p <= 2; ++p) EXPECT_EQ(c.list->TimePointAt(p)->CustomResults[k].empty(), k == gen) << k;
  }
  EXPECT_TRUE(c.list->CustomResults[gen].Objects.empty());
  // A field's location alone is a change too.
  choice[bus].FieldLocations = {1};
  EXPECT_TRUE(StoreCustomResultChoice(*c.list, choice)[static_cast<std::size_t>(bus)]);
  EXPECT_TRUE(c.list->TimePointAt(1)->CustomResults[bus].empty());
}

TEST(CustomResultFileTest, ADefinitionWrittenReadsBackTheSameAndClearsEveryStoredValue) {
  const fs::path file = test::UniqueTempPath("choice.tsc");
  test::TTimeStepCase c;
  const int bus = static_cast<int>(TKyCustomResultKind::Bus);
  const int line = static_cast<int>(TKyCustomResultKind::Line);
  // The buses are listed against their order in the case and the fields with the higher type
  // first, so a reader that sorted either list would fail the comparison.
  c.list->CustomResults[bus] = {{c.buses[2], c.buses[0]}, {29, 27}, {0, 3}};
  c.list->CustomResults[line] = {{c.line23}, {118}, {1}};
  c.list->CustomResults[static_cast<int>(TKyCustomResultKind::Area)] = {{c.area}, {7}, {0}};
  c.list->CustomResults[static_cast<int>(TKyCustomResultKind::Interface)] = {{c.iface}, {5}, {0}};
  // Taken before the definition is altered below, as the state that the file has to bring back.
  const TKyCustomResultChoice written = PresentCustomResultChoice(*c.list);
  std::string error;
  ASSERT_TRUE(WriteCustomResultsFile(*c.list, file.string(), error)) << error;
  // The values are filled in after writing and the bus definition is emptied, so the read must
  // both restore the definition and clear the values. The values go even for kinds whose
  // definition the file leaves the same.
  FillResults(c);
  c.list->CustomResults[bus] = {};
  ASSERT_TRUE(ReadCustomResultsFile(c.ps, file.string(), error)) << error;
  const TKyCustomResultChoice read = PresentCustomResultChoice(*c.list);
  for (int k = 0; k < KyCustomResultKinds; ++k) {
    const auto i = static_cast<std::size_t>(k);
    EXPECT_EQ(read[i].Objects, written[i].Objects) << k;
    EXPECT_EQ(read[i].FieldTypes, written[i].FieldTypes) << k;
    EXPECT_EQ(read[i].FieldLocations, written[i].FieldLocations) << k;
    for (int p = 1; p <= 2; ++p) EXPECT_TRUE(c.list->TimePointAt(p)->CustomResults[k].empty()) << k;
  }
  // A file cut short is refused and changes nothing.
  const std::uintmax_t size = fs::file_size(file);
  fs::resize_file(file, size - 20);
  // The bus definition is emptied and one value stored before the damaged read. A reader that
  // applied the part it could still read would show buses again or lose the value.
  c.list->CustomResults[bus] = {};
  c.list->TimePointAt(1)->CustomResults[bus] = {4};
  EXPECT_FALSE(ReadCustomResultsFile(c.ps, file.string(), error));
  EXPECT_TRUE(c.list->CustomResults[bus].Objects.empty());
  EXPECT_EQ(c.list->TimePointAt(1)->CustomResults[bus].size(), 1U);
  fs::remove(file);
}

// ---------------------------------------------------------------------------------------
// The results pair, its archive and the administrator's fields

std::string FileText(const std::string& name) {
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
  // string, so comparing with known contents also proves that the file exists.
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder of the test's own, used as the system's temporary folder and as the trash.
class ResultsArchiveTest : public testing::Test {
 protected:
  // Both variables are kept before they are overwritten, and the folders exist before anything is
  // pointed at them. Temporary files then land in root_/tmp, and the trash, which by the desktop
  // convention lies under XDG_DATA_HOME, in root_/data.
  void SetUp() override {
    root_ = test::UniqueTempPath("results");
    fs::create_directories(root_ / "tmp");
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "work");
    Keep("TMPDIR", tmpdir_, hadTmp_);
    Keep("XDG_DATA_HOME", data_, hadData_);
    setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    previous_ = SetKyLogSink(&log_);
    for (int hour = 0; hour < 3; ++hour) {
      bool added = false;
      // The costs 100, 101 and 102 tell the points apart after a round trip.
      c_.list->AddTimePoint(kDay + hour / 24.0, added)->FinalCost = static_cast<float>(100 + hour);
    }
    info_.UserName = "trainee";
    info_.ActualTest = true;
    info_.TimeScales = {60, 30, 60};
  }
  void TearDown() override {
    SetKyLogSink(previous_);
    Restore("TMPDIR", tmpdir_, hadTmp_);
    Restore("XDG_DATA_HOME", data_, hadData_);
    // The overload with an error code is used so that a folder that cannot be removed does not
    // throw out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The flag records whether the variable was set at all, since an unset variable and an empty one
  // would otherwise both be kept as an empty string.
  static void Keep(const char* name, std::string& value, bool& had) {
    const char* v = std::getenv(name);
    had = v != nullptr;
    value = v ? v : "";
  }
  static void Restore(const char* name, const std::string& value, bool had) {
    // A variable that was not set before is removed again; setting it to an empty string would
    // leave the process in another state than it was found in.
    if (had) setenv(name, value.c_str(), 1);
    else unsetenv(name);
  }
  std::string Work(const std::string& name) const { return (root_ / "work" / name).string(); }
  // Holds a meaning only because TMPDIR points into the test's folder: any working copy left
  // behind by packing or unpacking shows here.
  bool TempEmpty() const { return fs::is_empty(root_ / "tmp"); }
  // An archive of the given members (name, contents, UNIX file type bits).
  std::string MakeArchive(const std::string& name, const std::vector<std::tuple<std::string, std::string, unsigned>>& members) {
    const std::string path = Work(name);
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [member, contents, type] : members) {
      // The final 0 tells libzip not to take ownership of the buffer. It reads the contents only
      // when the archive is closed, so the members passed in must live until zip_close below.
      zip_source_t* s = zip_source_buffer(z, contents.data(), contents.size(), 0);
      const zip_int64_t i = zip_file_add(z, member.c_str(), s, 0);
      // Members are encrypted with the password the reader uses, so an archive made here is
      // refused for its members and not for its password.
      zip_file_set_encryption(z, static_cast<zip_uint64_t>(i), ZIP_EM_AES_256, ResultsArchivePassword().value_or("").c_str());
      // For UNIX entries the upper 16 bits of the external attributes hold the file mode. The type
      // bits given by the caller are joined with permissions 0644, which is how an entry can pose
      // as a symbolic link.
      zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, (type | 0644U) << 16);
    }
    EXPECT_EQ(zip_close(z), 0);
    return path;
  }

  test::TProgramCaptions captions_;
  test::TTimeStepCase c_;
  TKyTSAInfo info_;
  test::TRecordingLog log_;
  fs::path root_;

 private:
  IKyLogSink* previous_ = nullptr;
  std::string tmpdir_, data_;
  bool hadTmp_ = false, hadData_ = false;
};


TEST_F(ResultsArchiveTest, IndependentFilesReadBackValidAndAChangedTSBReadsInvalid) {
  const std::string name = Work("Run1");
  std::string error;
  ASSERT_TRUE(WriteResultsFiles(c_.ps, name, info_, error)) << error;
  ASSERT_TRUE(fs::exists(name + ".tsb") && fs::exists(name + ".tsa"));
  // The length is given explicitly because a string built from the literal alone would end at its
  // first zero byte. The four bytes are the number 8 with the lowest byte first.
  EXPECT_EQ(FileText(name + ".tsb").substr(0, 4), std::string("\x08\0\0\0", 4));  // format version 8
  // The points are cleared first, so the count of 3 after the read comes from the file.
  KyCaseTimePoints(c_.ps).ClearAllTimePoints();
  TKyNimAdministratorFields f;
  // Either file of the pair names it.
  ASSERT_TRUE(ReadResultsFiles(c_.ps, name + ".tsa", f, error)) << error;
  EXPECT_EQ(KyCaseTimePoints(c_.ps).Count(), 3);
  // Searching backwards from position 0 tests for a prefix. The date after it varies from run to
  // run and is not compared.
  EXPECT_EQ(f.Validate.rfind("Valid: Date = ", 0), 0U) << f.Validate;
  EXPECT_NE(f.Validate.find(", Size = " + std::to_string(fs::file_size(name + ".tsb"))), std::string::npos);
  EXPECT_EQ(f.UserName, "trainee");
  EXPECT_EQ(f.TypeOfTest, "ACTUAL TEST");
  EXPECT_EQ(f.Paused, "NO");
  EXPECT_EQ(f.TimeStep, "60:30:60");
  EXPECT_TRUE(log_.Has("The results files were found."));
  EXPECT_TRUE(log_.Has("Storing data in TSA version 1 format in " + name + ".tsa"));
  {
    // The inner block closes the stream, so the extra byte is on disk before the pair is read
    // again.
    std::ofstream grow(name + ".tsb", std::ios::binary | std::ios::app);
    grow << 'x';
  }
  // A changed .tsb still reads; the mismatch is reported in Validate and not as a failure. Callers
  // that need an unchanged file must look at that field.
  ASSERT_TRUE(ReadResultsFiles(c_.ps, name + ".tsb", f, error)) << error;
  EXPECT_EQ(f.Validate, "Invalid TSB File. Date or Size does not match with records");
  // Without its partner the .tsb alone is refused, although it was the file named.
  fs::remove(name + ".tsa");
  EXPECT_FALSE(ReadResultsFiles(c_.ps, name + ".tsb", f, error));
  EXPECT_TRUE(log_.Has("The results files could not be found."));
}

TEST_F(ResultsArchiveTest, AnArchiveReadsBackValidRenamedOrNotAndLeavesNoFilesBehind) {
  const std::string archive = Work("Run1.zip");
  // The user's own files of the working copies' names stay as they are.
  { std::ofstream(Work("Run1.tsb")) << "mine"; }
  { std::ofstream(Work("Run1.tsa")) << "mine too"; }
  std::string error;
  ASSERT_TRUE(WriteResultsArchive(c_.ps, archive, info_, error)) << error;
  EXPECT_TRUE(log_.Has("The compressed results file was successfully created"));
  // Both files share the names of the archive's members, so this shows that packing does not build
  // its working copies in the archive's own folder, nor overwrite or delete what is there.
  EXPECT_EQ(FileText(Work("Run1.tsb")), "mine");
  EXPECT_EQ(FileText(Work("Run1.tsa")), "mine too");
  EXPECT_TRUE(TempEmpty());
  {
    // The archive is opened with libzip directly, apart from the program's own reader. The members
    // carry bare names, the .tsb first, and the block ends with zip_discard, which closes without
    // writing.
    int e = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &e);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(zip_get_num_entries(z, 0), 2);
    EXPECT_STREQ(zip_get_name(z, 0, 0), "Run1.tsb");
    EXPECT_STREQ(zip_get_name(z, 1, 0), "Run1.tsa");
    zip_stat_t st;
    zip_stat_index(z, 0, 0, &st);
    EXPECT_EQ(st.encryption_method, ZIP_EM_AES_256);
    zip_discard(z);
  }
  // The members are still called Run1 inside, so the reader cannot derive their names from the
  // name of the archive.
  fs::rename(archive, Work("Renamed.zip"));
  KyCaseTimePoints(c_.ps).ClearAllTimePoints();
  TKyNimAdministratorFields f;
  ASSERT_TRUE(ReadResultsArchive(c_.ps, Work("Renamed.zip"), f, error)) << error;
  EXPECT_EQ(KyCaseTimePoints(c_.ps).Count(), 3);
  // Points are counted from 1, so the third is the one of hour 2 with cost 100 + 2.
  EXPECT_FLOAT_EQ(KyCaseTimePoints(c_.ps).TimePointAt(3)->FinalCost, 102);
  EXPECT_EQ(f.Validate.rfind("Valid: Date = ", 0), 0U) << f.Validate;
  EXPECT_EQ(f.TimeStep, "60:30:60");
  EXPECT_TRUE(TempEmpty());
  EXPECT_EQ(FileText(Work("Run1.tsb")), "mine");
  // Packing again onto the same name replaces the archive; the old one goes to the trash.
  fs::rename(Work("Renamed.zip"), archive);
  // The old bytes are kept to compare with the copy in the trash, and the time scale becomes 90 so
  // that the new archive can be told from the old one.
  const std::string old = FileText(archive);
  info_.TimeScales = {90};
  ASSERT_TRUE(WriteResultsArchive(c_.ps, archive, info_, error)) << error;
  EXPECT_EQ(FileText((root_ / "data" / "Trash" / "files" / "Run1.zip").string()), old);
  EXPECT_TRUE(fs::exists(root_ / "data" / "Trash" / "info" / "Run1.zip.trashinfo"));
  ASSERT_TRUE(ReadResultsArchive(c_.ps, archive, f, error)) << error;
  EXPECT_EQ(f.TimeStep, "90");
}

TEST_F(ResultsArchiveTest, ThePasswordIsASettingThatTheProgramsOwnSettingsFileShips) {
  // Without a value of the user's, the program's own settings file beside it gives one.
  const std::string store = (root_ / "settings.conf").string();
  ASSERT_TRUE(SetKyRegistryFilePath(store).Ok);
  const std::optional<std::string> shipped = ResultsArchivePassword();
  ASSERT_TRUE(shipped.has_value());
  EXPECT_FALSE(shipped->empty());
  // The user's value is the one archives are written and read with.
  const std::string key = std::string(KyRegistryRootKey) + "TimeDomainOPF";
  // The new value is built from the shipped one by adding to it, so the two differ whatever the
  // shipped one is.
  ASSERT_TRUE(KyRegistry().WriteString(key, "ResultsArchivePassword", *shipped + " of this site"));
  EXPECT_EQ(ResultsArchivePassword(), *shipped + " of this site");
  const std::string archive = Work("Site.zip");
  std::string error;
  ASSERT_TRUE(WriteResultsArchive(c_.ps, archive, info_, error)) << error;
  TKyNimAdministratorFields f;
  ASSERT_TRUE(ReadResultsArchive(c_.ps, archive, f, error)) << error;
  // Under the shipped password that archive cannot be read, and nothing of it is left.
  ASSERT_TRUE(KyRegistry().DeleteValue(key, "ResultsArchivePassword"));
  EXPECT_EQ(ResultsArchivePassword(), shipped);
  EXPECT_FALSE(ReadResultsArchive(c_.ps, archive, f, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(TempEmpty());
  // The settings path is global to the process and points into a folder that TearDown removes, so
  // it is set back here.
  SetKyRegistryFilePath({});
}

TEST_F(ResultsArchiveTest, ArchivesWithOtherMembersAreRefusedWithNothingWritten) {
  // The contents come from a good pair, so each refusal below is due to the number, names or types
  // of the members and not to damaged data.
  std::string tsb, tsa;
  {
    std::string error;
    ASSERT_TRUE(WriteResultsFiles(c_.ps, Work("Good"), info_, error)) << error;
    tsb = FileText(Work("Good.tsb"));
    tsa = FileText(Work("Good.tsa"));
  }
  using TMembers = std::vector<std::tuple<std::string, std::string, unsigned>>;
  const std::pair<const char*, TMembers> cases[] = {
      {"three members", {{"a.tsb", tsb, S_IFREG}, {"a.tsa", tsa, S_IFREG}, {"x.txt", "x", S_IFREG}}},
      {"one member", {{"a.tsb", tsb, S_IFREG}}},
      {"two .tsb", {{"a.tsb", tsb, S_IFREG}, {"b.tsb", tsb, S_IFREG}}},
      {"climbing out", {{"../x.tsb", tsb, S_IFREG}, {"a.tsa", tsa, S_IFREG}}},
      {"absolute path", {{"a.tsb", tsb, S_IFREG}, {(root_ / "a.tsa").string(), tsa, S_IFREG}}},
      {"folder part", {{"d/a.tsb", tsb, S_IFREG}, {"a.tsa", tsa, S_IFREG}}},
      {"back slash", {{"d\\a.tsb", tsb, S_IFREG}, {"a.tsa", tsa, S_IFREG}}},
      {"a link", {{"a.tsb", "/etc/passwd", S_IFLNK}, {"a.tsa", tsa, S_IFREG}}},
      {"other kinds", {{"a.tsb", tsb, S_IFREG}, {"a.txt", tsa, S_IFREG}}},
  };
  for (const auto& [label, members] : cases) {
    SCOPED_TRACE(label);
    const std::string archive = MakeArchive("Bad.zip", members);
    // The place where "../x.tsb" would land if it were unpacked straight into root_/tmp. Anything
    // unpacked deeper inside that folder is caught by TempEmpty.
    const fs::path outside = root_ / "x.tsb";
    TKyNimAdministratorFields f;
    std::string error;
    EXPECT_FALSE(ReadResultsArchive(c_.ps, archive, f, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(TempEmpty());
    EXPECT_FALSE(fs::exists(outside));
    // The three points of the case and the empty Validate show that a refusal comes before the
    // case or the fields are touched. The fields are new in each round, so nothing carries over
    // from the round before.
    EXPECT_EQ(KyCaseTimePoints(c_.ps).Count(), 3);
    EXPECT_TRUE(f.Validate.empty());
  }
  // The two members of a good pair under names of their own read.
  const std::string archive = MakeArchive("Other.zip", {{"x.TSB", tsb, S_IFREG}, {"y.tsa", tsa, S_IFREG}});
  TKyNimAdministratorFields f;
  std::string error;
  EXPECT_TRUE(ReadResultsArchive(c_.ps, archive, f, error)) << error;
  EXPECT_TRUE(TempEmpty());
  // A file that is no archive.
  { std::ofstream(Work("Plain.zip")) << "not a zip"; }
  EXPECT_FALSE(ReadResultsArchive(c_.ps, Work("Plain.zip"), f, error));
  EXPECT_TRUE(log_.Has("The compressed results file could not be extracted."));
}

TEST(NimAdministratorFieldsTest, TSAFactsAsThePageShowsThem) {
  TKyTSAInfo info;
  // With no time scales the text is empty, and a run not marked as an actual test is called a
  // practice test.
  EXPECT_EQ(NimAdministratorFields(info, false).TimeStep, "");
  EXPECT_EQ(NimAdministratorFields(info, false).TypeOfTest, "Practice Test");
  info.WasPaused = true;
  info.TimeScales = {60, 30, 60};
  const TKyNimAdministratorFields f = NimAdministratorFields(info, false);
  EXPECT_EQ(f.Paused, "YES");
  EXPECT_EQ(f.TimeStep, "60:30:60");
  // 2026-06-01 14:30:10 packed.
  const std::int32_t stamp = static_cast<std::int32_t>(((46U << 9 | 6U << 5 | 1U) << 16) | (14U << 11 | 30U << 5 | 5U));
  // The same moment as a day number: 14:30:10 is 52,210 seconds, divided by the 86,400 of a day.
  const double when = kDay + (14 * 3600 + 30 * 60 + 10) / 86400.0;
  EXPECT_EQ(TSBStampText(stamp), ShortDateText(when) + " " + LongTimeText(when));
}

// ---------------------------------------------------------------------------------------
// The scoring workbook

std::string MemberText(const std::string& archive, const char* member) {
  // An archive that cannot be opened or lacks the member gives an empty string, which then fails
  // the caller's search. The reading loop ends on 0 at the end of the member and on a negative
  // count after an error.
  int error = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  if (!z) return {};
  std::string text;
  if (zip_file_t* f = zip_fopen(z, member, 0)) {
    char buffer[4096];
    zip_int64_t n = 0;
    while ((n = zip_fread(f, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    zip_fclose(f);
  }
  zip_discard(z);
  return text;
}

TEST_F(ResultsArchiveTest, ScoringWritesANewWorkbookWithTheFiveSheetsAndSummaryActive) {
  const std::string book = Work("Run1.xls");
  std::string written, error;
  // The workbook does not exist yet. Scoring needs it and must name its path in the error.
  EXPECT_FALSE(WriteScoringWorkbook(*c_.list, book, written, error));
  EXPECT_NE(error.find(book), std::string::npos);
  { std::ofstream(book) << "the scoring template"; }
  // Only the generators get a definition and values, yet every kind still has its sheet in the
  // result.
  c_.list->CustomResults[static_cast<int>(TKyCustomResultKind::Gen)] = {{c_.gen}, {15}, {0}};
  for (int p = 1; p <= 3; ++p) c_.list->TimePointAt(p)->CustomResults[static_cast<int>(TKyCustomResultKind::Gen)] = {1.5F};
  ASSERT_TRUE(WriteScoringWorkbook(*c_.list, book, written, error)) << error;
  EXPECT_EQ(written, Work("Run1 Results.xlsx"));
  // The given file is plain text and no workbook, so the scores go to a new file named after it
  // and the original keeps its bytes.
  EXPECT_EQ(FileText(book), "the scoring template");
  const std::string workbook = MemberText(written, "xl/workbook.xml");
  std::vector<std::string> names;
  // The space in the search text keeps the enclosing "<sheets>" element from matching. The name
  // starts 6 characters after the start of its attribute, just behind the opening quote, and runs
  // to the next quote.
  for (std::size_t at = workbook.find("<sheet "); at != std::string::npos; at = workbook.find("<sheet ", at + 1)) {
    const std::size_t from = workbook.find("name=\"", at) + 6;
    names.push_back(workbook.substr(from, workbook.find('"', from) - from));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Zone Timepoint Custom Results", "Line Timepoint Custom Results",
                                             "Gen  Timepoint Custom Results", "Bus Timepoint Custom Results",
                                             "Area Timepoint Custom Results", "Summary"}));
  // Tabs are counted from 0, so 5 is the sixth sheet, Summary.
  EXPECT_NE(workbook.find("activeTab=\"5\""), std::string::npos);
  // Every point has its row (header and three points on the generator sheet).
  const std::string gen = MemberText(written, "xl/worksheets/sheet3.xml");
  EXPECT_NE(gen.find("<row r=\"4\""), std::string::npos);
  // A second run writes a workbook of its own.
  ASSERT_TRUE(WriteScoringWorkbook(*c_.list, book, written, error)) << error;
  // The first result is still there, so the next free name is taken and earlier scores are not
  // overwritten.
  EXPECT_EQ(written, Work("Run1 Results 2.xlsx"));
}

// A scoring workbook of plain values, as the program writes one, is written again whole: the
// generator table fills its sheet of that name, the other tables come first, the workbook's
// own sheets keep their cells and its Summary is active; no second workbook appears. One that
// holds a formula is left as it is and the scores go beside it.
TEST_F(ResultsArchiveTest, ScoringWritesAWorkbookOfPlainValuesAgainWholeWithTheScores) {
  const std::string book = Work("Plain.xls");
  // Writes a fresh workbook over the same path at each call, with or without a formula. The old
  // text in the generator sheet is there to be displaced, and the cells of Summary are there to
  // survive.
  const auto makeBook = [&](bool formula) {
    lxw_workbook* wb = workbook_new(book.c_str());
    lxw_worksheet* summary = workbook_add_worksheet(wb, "Summary");
    worksheet_write_string(summary, 0, 0, "Bus voltage", nullptr);
    worksheet_write_string(summary, 0, 1, "within 0.95 and 1.10 pu", nullptr);
    worksheet_write_number(summary, 1, 1, 42.5, nullptr);
    if (formula) worksheet_write_formula(summary, 2, 1, "=B2*2", nullptr);
    lxw_worksheet* gen = workbook_add_worksheet(wb, "Gen  Timepoint Custom Results");
    worksheet_write_string(gen, 0, 0, "an old score", nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
  };
  makeBook(false);
  c_.list->CustomResults[static_cast<int>(TKyCustomResultKind::Gen)] = {{c_.gen}, {15}, {0}};
  for (int p = 1; p <= 3; ++p) c_.list->TimePointAt(p)->CustomResults[static_cast<int>(TKyCustomResultKind::Gen)] = {1.5F};
  // The expected tables are computed from the same results before anything is written, and the
  // sheet is compared with them below.
  const std::vector<TKyCustomResultTable> tables = ScoringResultTables(*c_.list);
  std::string written, error;
  // The second run reads what the first one wrote. The same seven sheets must come out again, so
  // neither the added tables nor "Score" may pile up.
  for (int run = 1; run <= 2; ++run) {
    ASSERT_TRUE(WriteScoringWorkbook(*c_.list, book, written, error)) << error;
    EXPECT_EQ(written, book);
    EXPECT_FALSE(std::filesystem::exists(Work("Plain Results.xlsx")));
    std::vector<TXlsxSheet> sheets;
    ASSERT_TRUE(ReadXlsxSheets(book, sheets, error)) << error;
    std::vector<std::string> names;
    for (const TXlsxSheet& sheet : sheets) names.push_back(sheet.Name);
    // Tables that found no sheet of their name stand in front, then the workbook's sheets in their
    // old order, and the score last. The generator table is not among those in front because it
    // took over the existing sheet.
    EXPECT_EQ(names, (std::vector<std::string>{"Zone Timepoint Custom Results", "Line Timepoint Custom Results",
                                               "Bus Timepoint Custom Results", "Area Timepoint Custom Results",
                                               "Summary", "Gen  Timepoint Custom Results", "Score"}))
        << run;
    ASSERT_EQ(sheets.size(), 7U);
    // The score's sheet, written again by each scoring (never a second one).
    ASSERT_FALSE(sheets[6].Rows.empty());
    EXPECT_EQ(sheets[6].Rows[0].at(0), "Scoring workbook");
    // The workbook's own cells as they were, the number still a number.
    ASSERT_GE(sheets[4].Rows.size(), 2U);
    // The sheet is written anew as part of the whole workbook, so text and number have to survive
    // being read and written again, with 42.5 still marked as a number.
    EXPECT_EQ(sheets[4].Rows[0], (std::vector<std::string>{"Bus voltage", "within 0.95 and 1.10 pu"}));
    EXPECT_EQ(sheets[4].Rows[1].at(1), "42.5");
    EXPECT_TRUE(sheets[4].Numbers[1].at(1));
    // The generator sheet holds the table's header and one row per point, nothing old.
    const TKyCustomResultTable* gen = nullptr;
    for (const TKyCustomResultTable& t : tables)
      if (t.SheetName == "Gen  Timepoint Custom Results") gen = &t;
    ASSERT_NE(gen, nullptr);
    // Equal row counts show that no row of the old sheet is left below the table.
    ASSERT_EQ(sheets[5].Rows.size(), gen->Rows.size());
    EXPECT_EQ(sheets[5].Rows[0], gen->Rows[0]);
    EXPECT_NE(sheets[5].Rows[0].at(0), "an old score");
    std::string notPlain;
    // The result must itself hold only values; otherwise the next scoring could not write it in
    // place and would go to a file beside it.
    EXPECT_TRUE(XlsxHoldsOnlyValues(book, notPlain)) << notPlain;
    const std::string workbook = MemberText(book, "xl/workbook.xml");
    // Counted from 0, the fifth sheet is Summary: four tables were placed in front of it.
    EXPECT_NE(workbook.find("activeTab=\"4\""), std::string::npos) << run;
  }
  // A formula: the workbook stays and the scores go to a new one beside it.
  makeBook(true);
  // Read after the workbook was made again and before it is scored, so the last comparison covers
  // the scoring alone.
  const std::string before = FileText(book);
  std::string notPlain;
  EXPECT_FALSE(XlsxHoldsOnlyValues(book, notPlain));
  ASSERT_TRUE(WriteScoringWorkbook(*c_.list, book, written, error)) << error;
  EXPECT_EQ(written, Work("Plain Results.xlsx"));
  EXPECT_EQ(FileText(book), before);
}


// Scoring into a running Calc: the workbook the user gave (one with a formula, which the file
// writer would leave alone) opens in Calc and takes the tables in the sheets of their names
// (a sheet named so in other letter case reused), the others first and "Score" last, its
// Summary active and its formula still computed; no file is written and the workbook on disk
// is as it was. A second scoring goes into the same open document. One Calc serves the suite.
class ScoringIntoCalcTest : public ResultsArchiveTest {
 protected:
  // Calc is started once before the first test of the suite and ended after the last, so tests
  // share it and each must leave it without open documents.
  static void SetUpTestSuite() { calc_ = std::make_unique<test::TRunningCalc>(); }
  static void TearDownTestSuite() { calc_.reset(); }
  void SetUp() override {
    // The base class goes first because it creates root_, where the settings file is placed. The
    // connection is written to that file, which is how the scoring finds this Calc and not one of
    // the user's.
    ResultsArchiveTest::SetUp();
    ASSERT_TRUE(calc_->Ready()) << "Calc did not start";
    SetKyRegistryFilePath((root_ / "settings.conf").string());
    KyRegistry().WriteString(std::string(KyRegistryRootKey) + "Environment", "CalcConnection", calc_->Connection());
  }
  void TearDown() override {
    // The documents are closed before the base class deletes the folder that holds their files.
    // The settings path is moved out of that folder at the same point, for the same reason.
    calc_->CloseAll();
    SetKyRegistryFilePath((test::TestFolder() / "none.conf").string());
    ResultsArchiveTest::TearDown();
  }
  static std::unique_ptr<test::TRunningCalc> calc_;
};

// A static member declared in the class still needs this one definition. It stays null until
// SetUpTestSuite fills it.
std::unique_ptr<test::TRunningCalc> ScoringIntoCalcTest::calc_;

TEST_F(ScoringIntoCalcTest, TheScoresGoIntoTheUsersWorkbookInCalcWhateverItHolds) {
  const std::string book = Work("Scoring.xls");
  {
    lxw_workbook* wb = workbook_new(book.c_str());
    lxw_worksheet* summary = workbook_add_worksheet(wb, "Summary");
    worksheet_write_number(summary, 1, 1, 42.5, nullptr);
    worksheet_write_formula(summary, 2, 1, "=B2*2", nullptr);
    // The sheet name differs from the table's only in letter case, so a match by exact text would
    // add a second generator sheet.
    lxw_worksheet* gen = workbook_add_worksheet(wb, "gen  timepoint custom results");
    worksheet_write_string(gen, 0, 0, "an old score", nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
  }
  // Read before the first scoring and compared after each run, since the scores may change the
  // open document but not the file.
  const std::string before = FileText(book);
  c_.list->CustomResults[static_cast<int>(TKyCustomResultKind::Gen)] = {{c_.gen}, {15}, {0}};
  for (int p = 1; p <= 3; ++p) c_.list->TimePointAt(p)->CustomResults[static_cast<int>(TKyCustomResultKind::Gen)] = {1.5F};
  const std::vector<TKyCustomResultTable> tables = ScoringResultTables(*c_.list);
  const TKyCustomResultTable* genTable = nullptr;
  for (const TKyCustomResultTable& t : tables)
    if (t.SheetName == "Gen  Timepoint Custom Results") genTable = &t;
  // The loop below reads through this pointer, so a missing table ends the test here.
  ASSERT_NE(genTable, nullptr);
  // The second run meets the document that the first one opened. One document and one "Score"
  // sheet must remain.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    TKyScoringOutcome outcome;
    std::string error;
    ASSERT_TRUE(WriteScoringWorkbook(*c_.list, book, outcome, error)) << error;
    EXPECT_TRUE(outcome.InCalc);
    EXPECT_EQ(outcome.Written, book);
    EXPECT_NE(outcome.Report.find("running Calc"), std::string::npos) << outcome.Report;
    EXPECT_FALSE(fs::exists(Work("Scoring Results.xlsx")));
    // Neither a new file beside the workbook nor a change in its bytes is allowed: the user
    // decides whether to save what Calc now shows.
    EXPECT_EQ(FileText(book), before) << "the workbook was saved";
    const std::vector<test::TCalcDocumentView> documents = calc_->Documents();
    ASSERT_EQ(documents.size(), 1u);
    const test::TCalcDocumentView& d = documents[0];
    // Only the start of the title is compared, which leaves room for anything Calc puts after the
    // file name.
    EXPECT_EQ(d.Title.rfind("Scoring.xls", 0), 0u) << d.Title;
    std::vector<std::string> names;
    for (const test::TCalcSheetView& s : d.Sheets) names.push_back(s.Name);
    // The reused sheet keeps the user's spelling and its place after Summary, while the four other
    // tables are put in front.
    EXPECT_EQ(names, (std::vector<std::string>{"Zone Timepoint Custom Results", "Line Timepoint Custom Results",
                                               "Bus Timepoint Custom Results", "Area Timepoint Custom Results",
                                               "Summary", "gen  timepoint custom results", "Score"}));
    EXPECT_EQ(d.ActiveSheet, "Summary");
    const test::TCalcSheetView* summary = d.Sheet("Summary");
    ASSERT_NE(summary, nullptr);
    ASSERT_EQ(summary->Rows.size(), 3u);
    // The formula doubles the 42.5 of the row above, which gives 85. The views mark a number with
    // "n:" and a text with "s:", so this also shows that the cell holds a number.
    EXPECT_EQ(summary->Rows[2].at(1), "n:85.0") << "the workbook's formula is Calc's to compute";
    // The generator sheet holds the table: its header, then a row per point with its value.
    const test::TCalcSheetView* gen = d.Sheet("gen  timepoint custom results");
    ASSERT_NE(gen, nullptr);
    ASSERT_EQ(gen->Rows.size(), genTable->Rows.size());
    EXPECT_EQ(gen->Rows[0].at(0), "s:" + genTable->Rows[0].at(0));
    // Starts at 1 because row 0 is the header, compared above. Each point's row must begin with
    // the table's own text, followed by the 1.5 stored for the generator.
    for (std::size_t r = 1; r < gen->Rows.size(); ++r) {
      EXPECT_EQ(gen->Rows[r].at(0), "s:" + genTable->Rows[r].at(0));
      EXPECT_EQ(gen->Rows[r].at(1), "n:1.5");
    }
    const test::TCalcSheetView* score = d.Sheet("Score");
    ASSERT_NE(score, nullptr);
    ASSERT_FALSE(score->Rows.empty());
    // The first row of the score names the workbook by its full path, the same one passed to the
    // scoring.
    EXPECT_EQ(score->Rows[0], (std::vector<std::string>{"s:Scoring workbook", "s:" + book}));
  }
}

}  // namespace timestep_results_test
}  // namespace ky
