// The LODF matrix run and its two text forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/LODFMatrix.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "objects/KyObjectText.h"
#include "powerflow/PowerFlowServices.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"
#include "ui/MessageSink.h"

namespace ky {
namespace lodf_matrix_test {

// The services are installed on the new case before the file is read into it. A failed read
// returns null and drops the error text and the warning count, so a caller sees no more than that
// the case is missing.
std::unique_ptr<TPowerSystem> ReadCase(const std::string& name) {
  auto ps = std::make_unique<TPowerSystem>(name);
  InstallPowerFlowServices(*ps);
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/" + name, nullptr, 0, *ps, nullptr,
                          warnings, error))
    return nullptr;
  return ps;
}

// The file is opened in binary and a trailing carriage return is cut off, so the comparisons hold
// for both kinds of line ending. Blank lines are kept and count, while a line break at the very
// end adds no entry.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Gives the branches an index in the case's own order, which the tests use to name them. The
// pointers still belong to the case.
std::vector<TTRLine*> Branches(TPowerSystem& ps) {
  std::vector<TTRLine*> list;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) list.push_back(b);
  return list;
}

TEST(LODFMatrixTest, RowsEqualTheSingleOutageFactorsAndEmptySetsAreNamed) {
  std::unique_ptr<TPowerSystem> ps = ReadCase("mp_case118_v33.raw");
  ASSERT_NE(ps, nullptr);
  std::vector<TTRLine*> all = Branches(*ps);
  // Four scattered branches, two of them next to each other in the list, become the rows. Their
  // order in the list is not assumed below, since each row is looked up through Processed.
  for (std::size_t i : {3U, 40U, 41U, 100U}) all[i]->SetSelected(true);

  TLODFMatrixRequest request;
  request.ProcessSet = KyLODFSetSelected;
  request.MonitorSet = KyLODFSetAll;
  TLODFMatrix matrix;
  std::string error;
  ASSERT_TRUE(RunLODFMatrix(*ps, request, matrix, error)) << error;
  ASSERT_EQ(matrix.Processed.size(), 4U);
  ASSERT_EQ(matrix.Rows.size(), 4U);
  TLODFCalculator calc;
  // The calculator is prepared once, and the angles are then computed anew for each outage.
  // LODFValue answers for the latest outage, so the angles must be computed before the inner loop
  // reads any factor.
  ASSERT_TRUE(calc.Prepare(*ps, false, false));
  for (std::size_t r = 0; r < matrix.Rows.size(); ++r) {
    ASSERT_TRUE(calc.ComputeOutageAngles(matrix.Processed[r], KyLODFOutage));
    ASSERT_EQ(matrix.Rows[r]->Count(), static_cast<int>(matrix.Monitored.size()));
    for (std::size_t m = 0; m < matrix.Monitored.size(); ++m) {
      bool ok = false;
      // Compared for exact equality after the cast to float, so the matrix run has to arrive at
      // the very same number as the single calculation, not merely a close one.
      EXPECT_EQ(matrix.Rows[r]->GetValue(static_cast<int>(m)),
                static_cast<float>(calc.LODFValue(*matrix.Monitored[m], ok)));
    }
  }

  // The case keeps the rows for the branches' LineLODFMult (percent, by monitored position).
  constexpr std::uint16_t kLineLODFMult = 2943;
  // The location picks the monitored column. The text is trimmed, so a field without a value
  // compares equal to an empty string.
  auto field = [](TTRLine* b, int location) { return TrimCopy(b->SGGetField(kLineLODFMult, location, 0, 8)); };
  ASSERT_EQ(ps->LODFMatrixMonitoredLines(), matrix.Monitored);
  // First, inner and last columns are sampled. The row holds a fraction and the field a
  // percentage, so 0.25 in the row has to read as 25.
  for (std::size_t r = 0; r < matrix.Rows.size(); ++r)
    for (int m : {0, 17, static_cast<int>(matrix.Monitored.size()) - 1})
      EXPECT_NEAR(std::stod(field(matrix.Processed[r], m)), matrix.Rows[r]->GetValue(m) * 100.0, 1e-5);
  // The highest valid location is the size less one. One past it gives blank text and not an
  // error.
  EXPECT_EQ(field(matrix.Processed[0], static_cast<int>(matrix.Monitored.size())), "");
  EXPECT_EQ(field(all[5], 0), "");  // not processed
  // One column per monitored branch, headed by its description.
  int highest = 0;
  TTRLine::StaticClass().SGGetFieldAvail(kLineLODFMult, 0, highest, ps.get());
  EXPECT_EQ(highest, static_cast<int>(matrix.Monitored.size()) - 1);
  EXPECT_EQ(WideToUTF8(TTRLine::StaticClass().SGGetColHeader(kLineLODFMult, 17, ps.get())),
            matrix.Monitored[17]->GetDescription(2, true));

  // Closures with the monitored set the processed one and open branches not monitored.
  request.StatusToProcess = 0;
  // Status 0 processes the open branches, and all[3] is the one selected branch opened here.
  // Monitoring the same set leaves just that branch, which cannot be monitored while open, so the
  // monitored list ends up empty.
  request.MonitorSameAsProcess = true;
  all[3]->SetStatus(0);
  EXPECT_FALSE(RunLODFMatrix(*ps, request, matrix, error));
  EXPECT_EQ(error, "No lines to Monitor.");
  request.MonitorSameAsProcess = false;
  request.ProcessSet = KyLODFSetAll;
  // With all[3] closed again the whole case is searched for open branches. The expected message
  // depends on no other branch in the case being open.
  all[3]->SetStatus(1);
  EXPECT_FALSE(RunLODFMatrix(*ps, request, matrix, error));
  EXPECT_EQ(error, "No lines to Process.");
  // This branch had a row from the first, successful run, so the blank field shows that the old
  // results were cleared.
  EXPECT_EQ(field(all[3], 0), "");  // a failed run leaves no results

  // An abort keeps the rows computed so far.
  request = TLODFMatrixRequest{};
  // The callback answers true while fewer than two rows are done, so the run stops after the
  // second. It still returns true: stopping early is not a failure.
  request.Continue = [](int done, int) { return done < 2; };
  ASSERT_TRUE(RunLODFMatrix(*ps, request, matrix, error));
  EXPECT_EQ(matrix.Rows.size(), 2U);
}

TEST(LODFMatrixTest, MatrixFilesSplitTheMonitoredColumns) {
  std::unique_ptr<TPowerSystem> ps = ReadCase("mp_case_ACTIVSg2000_v33.raw");
  ASSERT_NE(ps, nullptr);
  const std::vector<TTRLine*> all = Branches(*ps);
  struct Row {
    int Monitored;
    std::vector<int> Columns;  // monitored columns of each file
  };
  // The limit of 256 columns passed to the writer includes the one for the branch names, leaving
  // 255 monitored columns per file. So 510 fills two files exactly, and 511 = 255 + 255 + 1 needs
  // a third.
  for (const Row& r : std::vector<Row>{{255, {255}}, {510, {255, 255}}, {511, {255, 255, 1}}}) {
    SCOPED_TRACE(r.Monitored);
    TLODFMatrix matrix;
    matrix.Monitored.assign(all.begin(), all.begin() + r.Monitored);
    // Index 600 lies beyond the largest monitored range, 0 to 510, so the outaged branch is never
    // among its own columns.
    matrix.Processed = {all[600]};
    auto row = std::make_unique<TLODFData>(all[600], 1);
    // The factors repeat as 0, 0.125 and 0.25, which a float holds exactly, so the printed
    // percentages need no rounding.
    for (int j = 0; j < r.Monitored; ++j) row->AddEntry(all[static_cast<std::size_t>(j)], 0.125F * static_cast<float>(j % 3));
    matrix.Rows.push_back(std::move(row));
    const std::filesystem::path dir = test::UniqueTempPath("lodf");
    std::filesystem::create_directories(dir);
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(WriteLODFMatrixFiles(matrix, (dir / "matrix.csv").string(), 256, KyLODFNumberFixed, 3, written, error))
        << error;
    ASSERT_EQ(written.size(), r.Columns.size());
    for (std::size_t f = 0; f < written.size(); ++f) {
      // The file's index goes between the stem and the extension even when one file is enough,
      // which then becomes matrix0.csv.
      EXPECT_EQ(std::filesystem::path(written[f]).filename().string(), "matrix" + std::to_string(f) + ".csv");
      const std::vector<std::string> lines = Lines(written[f]);
      ASSERT_EQ(lines.size(), 3U);
      // One name column and n monitored columns are parted by n commas, so the comma count is the
      // number of monitored columns. This relies on the branch names having no commas.
      EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ','), r.Columns[f]);
      EXPECT_EQ(lines[1], "Contingent Lines");
      EXPECT_EQ(std::count(lines[2].begin(), lines[2].end(), ','), r.Columns[f]);
    }
    // Column j of file 0 is 12.5 % x (j mod 3), right-aligned in 16 characters.
    const std::vector<std::string> first = Lines(written[0]);
    EXPECT_NE(first[2].find(",           0.000,          12.500,          25.000,"), std::string::npos) << first[2];
    std::filesystem::remove_all(dir);
  }
}

TEST(LODFMatrixTest, PairsFileLeavesOutFactorsAtTheThreshold) {
  std::unique_ptr<TPowerSystem> ps = ReadCase("mp_case118_v33.raw");
  ASSERT_NE(ps, nullptr);
  const std::vector<TTRLine*> all = Branches(*ps);
  TLODFMatrix matrix;
  matrix.Monitored = {all[0], all[1], all[2]};
  matrix.Processed = {all[10], all[11]};
  // Against a limit of 25 percent, 0.5 is 50 and stays; -0.25 has a size of exactly 25 and is
  // dropped, as is 0.1 with 10. The second row's 1 percent is dropped too, so a single pair is
  // left.
  auto row = std::make_unique<TLODFData>(all[10], 1);
  row->AddEntry(all[0], 0.5F);
  row->AddEntry(all[1], -0.25F);  // exactly the threshold
  row->AddEntry(all[2], 0.1F);
  matrix.Rows.push_back(std::move(row));
  auto quiet = std::make_unique<TLODFData>(all[11], 1);
  quiet->AddEntry(all[0], 0.01F);
  matrix.Rows.push_back(std::move(quiet));
  const std::filesystem::path file = test::UniqueTempPath("pairs.txt");
  TLODFPairsOptions options;
  options.MinLODFPercent = 25;
  options.NumberFormat = KyLODFNumberFixed;
  options.Decimals = 2;
  std::string error;
  ASSERT_TRUE(WriteLODFPairsFile(*ps, matrix, file.string(), options, error)) << error;
  const std::vector<std::string> lines = Lines(file);
  std::filesystem::remove(file);
  // The one remaining pair makes a whole block: the monitored branch, CONTINGENCY, the outage, END
  // and the closing mark. Monitored branches with no pair left write nothing.
  ASSERT_EQ(lines.size(), 5U);
  // A search backwards from position 0 can match only at the start, so this checks the beginning
  // of the line.
  EXPECT_EQ(lines[0].rfind("MONITORED BRANCH 1 2 1       ! FLOW = ", 0), 0U) << lines[0];
  EXPECT_NE(lines[0].find(" MW  LODF = 50.00 \""), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "CONTINGENCY");
  EXPECT_NE(lines[2].find("       ! Flow = "), std::string::npos);
  EXPECT_EQ(lines[3], "END");
  EXPECT_EQ(lines[4], "!");
  // A file that cannot be made fails the write and names the file.
  const std::filesystem::path missing = test::UniqueTempPath("no-folder") / "pairs.txt";
  // The matrix and options are those that were just written successfully, so the folder that does
  // not exist is the one cause of failure.
  EXPECT_FALSE(WriteLODFPairsFile(*ps, matrix, missing.string(), options, error));
  EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(LODFMatrixTest, ScientificNumbersHaveSixteenDigitsAndFourExponentDigits) {
  // The 4 asks for four decimals and has no effect in this format, which writes fifteen. 12.5 is
  // 1.25 times 10 to the power 1, giving the exponent +0001.
  EXPECT_EQ(LODFNumberText(12.5, KyLODFNumberScientific, 4), "1.250000000000000E+0001");
  EXPECT_EQ(LODFNumberText(-0.00125, KyLODFNumberScientific, 4), "-1.250000000000000E-0003");
  EXPECT_EQ(LODFNumberText(0, KyLODFNumberScientific, 4), "0.000000000000000E+0000");
}

TEST(LODFMatrixTest, TextFilesOutageTheContingenciesBranchesOnTheMonitoredOnes) {
  test::TProgramCaptions captions;
  std::unique_ptr<TPowerSystem> ps = ReadCase("mp_case118_v33.raw");
  ASSERT_NE(ps, nullptr);
  test::TQueuedAnswerSink sink;
  IKyMessageSink* before = SetKyMessageSink(&sink);
  const auto file = test::UniqueTempPath("lodf.csv");
  TLODFTextFilesRequest request;
  request.Format = KyLODFTextMatrix;
  request.FileName = file.string();
  request.Pairs.NumberFormat = KyLODFNumberFixed;
  std::vector<std::string> written;
  std::string error;
  // No contingency opens a branch: said, nothing written.
  EXPECT_EQ(WriteLODFTextFiles(*ps, request, written, error), KyLODFTextNoContingentBranch);
  EXPECT_EQ(sink.boxes.size(), 1U);
  EXPECT_TRUE(written.empty());

  std::vector<TTRLine*> all = Branches(*ps);
  ps->CTGSet().AddBranchOutage("a", *all[3]);
  ps->CTGSet().AddBranchOutage("b", *all[40]);
  // Repeats the branch of the first contingency, so three contingencies give two rows: four lines
  // in all with the header and the caption.
  ps->CTGSet().AddBranchOutage("again", *all[3]);
  ASSERT_EQ(WriteLODFTextFiles(*ps, request, written, error), KyLODFTextWritten) << error;
  ASSERT_FALSE(written.empty());
  const std::vector<std::string> lines = Lines(written.front());
  // The header, "Contingent Lines", then one line per contingent branch (each once).
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(lines[1], "Contingent Lines");
  TLODFCalculator calc;
  ASSERT_TRUE(calc.Prepare(*ps, false, false));
  ASSERT_TRUE(calc.ComputeOutageAngles(all[40], KyLODFOutage));
  bool ok = true;
  // Every monitored branch of the first file, in the monitoring's order: its factor there.
  const std::string& row = lines[3];
  std::vector<std::string> cells;
  std::stringstream cellsIn(row);
  for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
  ASSERT_GT(cells.size(), 2U);
  EXPECT_NE(lines[0].find("Monitored Lines,"), std::string::npos);
  // Cell 0 holds the contingent branch's name, so cell 1 belongs to the first monitored branch.
  // The calculator gives a fraction and the file a percentage, hence the factor of 100.
  EXPECT_NEAR(std::stod(cells[1]), calc.LODFValue(*all[0], ok) * 100, 1e-3);
  // The writer may split the matrix over several files, so the clean-up goes by the list it
  // returned and not by the name requested.
  for (const std::string& w : written) std::filesystem::remove(w);
  SetKyMessageSink(before);
}

}  // namespace lodf_matrix_test
}  // namespace ky
