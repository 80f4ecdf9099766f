// Sending grids into a running Calc: the sheet appears in Calc's document with texts kept as
// texts and numbers as numbers, read back through Calc's own cell interface; the remembered
// document and sheet are reused without asking only as the rules say, the dialog offers
// Calc's documents, and a document that has gone is refused, not written elsewhere. One Calc
// serves the whole suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyRegistry.h"
#include "grids/EditTestSupport.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "support/RunningCalc.h"
#include "support/TestTempPath.h"

namespace ky {
namespace calc_send_test {

using namespace grid_edit_support;

// A front end that records what the send dialog was shown and answers as told (else as the
// dialog starts).
class TAskedFrontEnd : public TRecordingFrontEnd {
 public:
  std::optional<TKySpreadsheetChoice> ChooseSpreadsheetTarget(const std::vector<TKySpreadsheetWorkbook>& workbooks,
                                                              const std::string& baseName, int maxLength,
                                                              int rememberedWorkbook, int target) override {
    asked.push_back({workbooks, target});
    if (answer) return answer;
    return TRecordingFrontEnd::ChooseSpreadsheetTarget(workbooks, baseName, maxLength, rememberedWorkbook, target);
  }
  struct TAsked {
    std::vector<TKySpreadsheetWorkbook> Workbooks;
    int Target = 0;
  };
  std::vector<TAsked> asked;
  std::optional<TKySpreadsheetChoice> answer;
};

class CalcSendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { calc_ = std::make_unique<test::TRunningCalc>(); }
  static void TearDownTestSuite() { calc_.reset(); }

  CalcSendTest() {
    SetKyRegistryFilePath((test::TestFolder() / "settings.conf").string());
    KyRegistry().WriteString(std::string(KyRegistryRootKey) + "Environment", "CalcConnection", calc_->Connection());
    KySpreadsheetSession().Clear();
    KySpreadsheetSession().SetFolder(folder_.string());
    previous_ = SetKyGridFrontEnd(&frontEnd_);
  }
  ~CalcSendTest() override {
    SetKyGridFrontEnd(previous_);
    calc_->CloseAll();
    KySpreadsheetSession().Clear();
    KySpreadsheetSession().SetFolder({});
    SetKyRegistryFilePath((test::TestFolder() / "none.conf").string());
  }
  void SetUp() override { ASSERT_TRUE(calc_->Ready()) << "Calc did not start"; }

  static std::unique_ptr<test::TRunningCalc> calc_;
  grid_test_support::TGridEnvironment environment_;
  TAskedFrontEnd frontEnd_;
  IKyGridFrontEnd* previous_ = nullptr;
  std::filesystem::path folder_ = test::UniqueTempPath("sheets");
};

std::unique_ptr<test::TRunningCalc> CalcSendTest::calc_;

std::vector<std::string> SheetNames(const test::TCalcDocumentView& document) {
  std::vector<std::string> names;
  for (const test::TCalcSheetView& s : document.Sheets) names.push_back(s.Name);
  return names;
}

TEST_F(CalcSendTest, AGridGoesIntoCalcAndTheRememberedSheetIsReusedOnlyForItsBase) {
  TEditModel model;
  model.Add(7, "007", 1.25);
  TEditGrid grid(&model, {kNumber, kName, kVolt});
  grid.AfterConstruction();
  grid.RefreshData();
  // No document open: a new one, without asking, whose only sheet is the grid's.
  ASSERT_EQ(grid.SendToSpreadsheet(1, false, 2, false, false), 1);
  EXPECT_TRUE(frontEnd_.asked.empty());
  EXPECT_TRUE(frontEnd_.opened.empty()) << "a workbook file was opened instead";
  EXPECT_FALSE(std::filesystem::exists(folder_)) << "a workbook file was written";
  std::vector<test::TCalcDocumentView> documents = calc_->Documents();
  ASSERT_EQ(documents.size(), 1u);
  ASSERT_EQ(SheetNames(documents[0]), std::vector<std::string>{"EditRecord"});
  EXPECT_EQ(documents[0].ActiveSheet, "EditRecord");
  ASSERT_EQ(documents[0].Sheets[0].Rows.size(), 3u);
  EXPECT_EQ(documents[0].Sheets[0].Rows[0][0], "s:EditRecord");
  EXPECT_EQ(documents[0].Sheets[0].Rows[2], (std::vector<std::string>{"n:7.0", "s:007", "n:1.25"}))
      << "the text column keeps 007, the others are numbers";
  const std::string title = documents[0].Title;

  // The remembered sheet holds the base: overridden in place, without asking.
  KySpreadsheetSession().Remembered(1) = {title, "EditRecord", false};
  std::string error;
  ASSERT_TRUE(KySpreadsheetSession().Send(1, "EditRecord\r\nNumber\r\n8\r\n", {false}, "EditRecord", error)) << error;
  EXPECT_TRUE(frontEnd_.asked.empty());
  documents = calc_->Documents();
  ASSERT_EQ(documents.size(), 1u);
  ASSERT_EQ(SheetNames(documents[0]), std::vector<std::string>{"EditRecord"});
  EXPECT_EQ(documents[0].Sheets[0].Rows,
            (std::vector<std::vector<std::string>>{{"s:EditRecord"}, {"s:Number"}, {"n:8.0"}}))
      << "the sheet was emptied before it was filled";

  // Another base: the dialog offers Calc's document by its title's name; its start (the
  // remembered document, a new sheet) puts the sheet first.
  ASSERT_TRUE(KySpreadsheetSession().Send(1, "A\r\n4\r\n", {}, "Gens", error)) << error;
  ASSERT_EQ(frontEnd_.asked.size(), 1u);
  EXPECT_EQ(frontEnd_.asked[0].Target, 1);
  ASSERT_EQ(frontEnd_.asked[0].Workbooks.size(), 1u);
  EXPECT_EQ(frontEnd_.asked[0].Workbooks[0].Path, title);
  EXPECT_EQ(frontEnd_.asked[0].Workbooks[0].Name + " - ", title.substr(0, frontEnd_.asked[0].Workbooks[0].Name.size() + 3));
  EXPECT_EQ(frontEnd_.asked[0].Workbooks[0].Sheets, std::vector<std::string>{"EditRecord"});
  documents = calc_->Documents();
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(SheetNames(documents[0]), (std::vector<std::string>{"Gens", "EditRecord"}));
  EXPECT_EQ(documents[0].ActiveSheet, "Gens");

  // "Create New Workbook...": a second document with the one sheet named in the dialog.
  frontEnd_.answer = TKySpreadsheetChoice{2, 1, "Lines", false, false, false};
  ASSERT_TRUE(KySpreadsheetSession().Send(1, "A\r\n5\r\n", {}, "Gens", error)) << error;
  documents = calc_->Documents();
  ASSERT_EQ(documents.size(), 2u);
  const auto made = std::find_if(documents.begin(), documents.end(),
                                 [&](const test::TCalcDocumentView& d) { return d.Title != title; });
  ASSERT_NE(made, documents.end());
  EXPECT_EQ(SheetNames(*made), std::vector<std::string>{"Lines"});
  EXPECT_EQ(made->Sheets[0].Rows, (std::vector<std::vector<std::string>>{{"s:A"}, {"n:5.0"}}));
  EXPECT_TRUE(KySpreadsheetSession().Books().empty()) << "no workbook file was written";
}

TEST_F(CalcSendTest, ADocumentThatHasGoneIsRefusedAndNothingIsWrittenElsewhere) {
  std::string error;
  ASSERT_TRUE(KySpreadsheetSession().Send(1, "A\r\n1\r\n", {}, "Buses", error)) << error;
  ASSERT_EQ(calc_->Documents().size(), 1u);
  TKyCalcSheet sheet{"Buses", {{1.0}}, {}, true};
  std::string sent, reason;
  EXPECT_EQ(calc_->Bridge().Send(0, "A document of another title", sheet, true, sent, reason), TKyCalcReach::Failed);
  EXPECT_NE(reason.find("is no longer open"), std::string::npos) << reason;
  EXPECT_EQ(calc_->Bridge().Send(5, "", sheet, true, sent, reason), TKyCalcReach::Failed);
  const std::vector<test::TCalcDocumentView> documents = calc_->Documents();
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(documents[0].Sheets[0].Rows, (std::vector<std::vector<std::string>>{{"s:A"}, {"n:1.0"}}));
}

}  // namespace calc_send_test
}  // namespace ky
