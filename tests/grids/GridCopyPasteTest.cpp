// The copy text of a grid and its paste: the exact lines of Copy All, transposed and
// vectorized forms, the wide-copy question and the block sends, a long vector offered as a
// file, and paste by key under the grid's authority level, with its refusals and a thousand
// garbled clipboard texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "grids/EditTestSupport.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "support/TestLogSinks.h"
#include "options/CaseInfoOptions.h"
#include "support/TestTempPath.h"
#include "ui/LogSink.h"

namespace ky {
namespace grid_copy_paste_test {

using namespace grid_edit_support;
using namespace grid_test_support;

// Runs grids over in-memory records with a test front end in place of the system clipboard, file
// choice and message boxes. The copy tests fill a grid and compare the text it builds, sends or
// saves. The paste tests put text on that clipboard, let a second grid read it into its model, and
// check the records, the counts and the recorded log. Answers to message boxes must be set before
// the call that asks, and the contents of the log have to be cleared between pastes that are
// judged separately.
class GridCopyTest : public ::testing::Test {
 protected:
  // Record i gets the text "r" plus i and the real i.5, so record 2 copies as 2, r2, 2.5. The grid
  // receives plain pointers while records_ owns the objects, and the refresh comes last because
  // the grid has to load the finished source. A test that wants other columns must replace grid_
  // before calling this.
  void MakeRecords(int count) {
    for (int i = 1; i <= count; ++i) {
      records_.push_back(std::make_unique<TGridRecord>(i));
      records_.back()->Set(kText, "r" + std::to_string(i)).Set(kReal, std::to_string(i) + ".5");
      grid_->source.push_back(records_.back().get());
    }
    grid_->RefreshData();
  }
  // Takes the heading from the record class, so the expected texts follow the loaded captions
  // instead of fixing them here.
  std::string Header(std::uint16_t fieldType) {
    return WideToUTF8(TGridRecord::StaticClass().SGGetColHeader(fieldType, 0, nullptr));
  }

  // Members are built in the order written, so the environment and the front end are in place
  // before the grid is made.
  TGridEnvironment environment_;
  TInstalledFrontEnd installed_;
  std::unique_ptr<TGridOfRecords> grid_ = MakeGrid();
  std::vector<std::unique_ptr<TGridRecord>> records_;
};

TEST_F(GridCopyTest, CopyAllGivesObjectNameHeadingsAndTabSeparatedRecords) {
  MakeRecords(2);
  grid_->CopyAll();
  const std::string h = Header(kInteger) + "\t" + Header(kText) + "\t" + Header(kReal);
  EXPECT_EQ(installed_.frontEnd.Clipboard, "GridTestRecord\r\n" + h + "\r\n1\tr1\t1.5\r\n2\tr2\t2.5\r\n");
  // Transposed: one line per column.
  EXPECT_EQ(*grid_->BuildCopyText(false, false, true, false, 2),
            "GridTestRecord\t" + Header(kInteger) + "\t1\t2\r\n\t" + Header(kText) + "\tr1\tr2\r\n\t" +
                Header(kReal) + "\t1.5\t2.5\r\n");
  // Vectorized from column 2: key, heading and value per field.
  EXPECT_EQ(*grid_->BuildCopyText(false, false, false, true, 2),
            "GridTestRecord\r\n" + Header(kInteger) + "\tHeader\tValue\r\n1\t" + Header(kText) + "\tr1\r\n1\t" +
                Header(kReal) + "\t1.5\r\n2\t" + Header(kText) + "\tr2\r\n2\t" + Header(kReal) + "\t2.5\r\n");
  // A selection that takes the header row copies it as a data line too.
  grid_->SetSelection({2, 0, 2, 1});
  // Column 2 with rows 0 to 1 gives the text heading twice, once as the heading line and once as
  // row 0, followed by r1 from row 1.
  EXPECT_EQ(*grid_->BuildCopyText(true, true, false, false, 2),
            "GridTestRecord\r\n" + Header(kText) + "\r\n" + Header(kText) + "\r\nr1\r\n");
}

TEST_F(GridCopyTest, CopySendSpecialAppliesItsOptionsToThisCopyOnly) {
  MakeRecords(2);
  TKyStringGrid::TCopySendSpecial choice;
  choice.IncludeHeadings = false;
  choice.IncludeObjectName = false;
  grid_->CopySendSpecial(choice);
  EXPECT_EQ(installed_.frontEnd.Clipboard, "1\tr1\t1.5\r\n2\tr2\t2.5\r\n");
  // The choice was passed for one call, so the stored options must still be on after it.
  EXPECT_TRUE(TKyCaseInfoOptions::getCaseInfoCopyIncludeObjectName());
  EXPECT_TRUE(TKyCaseInfoOptions::getCaseInfoCopyIncludeColumnHeadings());
  grid_->CopyAll();
  // The object name has 14 characters and its line end two, hence 16.
  EXPECT_EQ(installed_.frontEnd.Clipboard.substr(0, 16), "GridTestRecord\r\n");
}

TEST_F(GridCopyTest, TheTextTableAlignsColumnsAndLeavesTheRowHeaderOut) {
  // Replaced before the records are made, since MakeRecords fills and refreshes whichever grid is
  // held at that moment.
  grid_ = MakeGrid(std::vector<std::pair<std::uint16_t, int>>{{kText, 0}, {kReal, 0}});
  MakeRecords(2);
  // Column 0 is the row header and row 0 the heading, so this selects both fields of both records
  // plus the row header that must not appear.
  grid_->SetSelection({0, 1, 2, 2});
  std::ostringstream out;
  grid_->SaveAsText(out, true);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // A blank line, the headings and two records make four lines.
  ASSERT_EQ(lines.size(), 4U) << out.str();
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1].rfind(Header(kText), 0), 0U) << lines[1];
  EXPECT_EQ(lines[2].rfind("r1", 0), 0U) << lines[2];
  // Numbers are right-aligned under their heading.
  EXPECT_EQ(lines[2].size(), lines[1].size());
  EXPECT_EQ(lines[3].substr(lines[3].size() - 5), "2.5  ");
}

TEST_F(GridCopyTest, WideCopiesAskAndWideSendsGoInBlocks) {
  std::vector<std::pair<std::uint16_t, int>> columns;
  // The same field at 300 different locations gives a grid of 300 distinct columns.
  for (int l = 1; l <= 300; ++l) columns.push_back({kRealToo, l});
  grid_ = MakeGrid(columns);
  MakeRecords(2);
  // The refusal has to stop the copy before anything reaches the clipboard, and the question must
  // name the 300 columns.
  installed_.sink.answers = {KyResultNo};
  EXPECT_FALSE(grid_->CopyToClipboard(false, false, false, false, 2));
  ASSERT_EQ(installed_.sink.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(installed_.sink.boxes[0].Text).find("300"), std::string::npos);
  EXPECT_FALSE(installed_.frontEnd.HasClipboardText);
  const std::filesystem::path folder = test::UniqueTempPath("blocks");
  // The spreadsheet session is shared, so it is emptied and pointed at a folder of this test's own
  // before the send.
  KySpreadsheetSession().Clear();
  KySpreadsheetSession().SetFolder(folder.string());
  EXPECT_EQ(grid_->SendToSpreadsheet(0, false, 2, false, false), 2);
  EXPECT_EQ(installed_.sink.boxes.size(), 1U);  // no question for the send
  ASSERT_EQ(KySpreadsheetSession().Books().size(), 2U);
  // A block holds at most 255 columns here: 300 columns make one book of 255 and a second of the
  // remaining 45.
  EXPECT_EQ(KySpreadsheetSession().Books()[0].Sheets[0].Cells[1].size(), 255U);
  EXPECT_EQ(KySpreadsheetSession().Books()[1].Sheets[0].Cells[1].size(), 45U);
  // Empties the shared session again before its folder is deleted, so no book is left for a later
  // test.
  KySpreadsheetSession().Clear();
  std::filesystem::remove_all(folder);
}

TEST_F(GridCopyTest, AVectorOfMoreThan65535LinesIsOfferedAsAFile) {
  // Two fields beside the key give 35000 times 2, or 70000 value lines; the object name and
  // heading lines bring the total to 70002, above 65535.
  MakeRecords(35000);
  const std::filesystem::path file = test::UniqueTempPath("vector.txt");
  installed_.frontEnd.saveFile = file.string();
  installed_.sink.answers = {KyResultYes};
  EXPECT_TRUE(grid_->CopyToClipboard(false, false, false, true, 2));
  ASSERT_EQ(installed_.sink.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(installed_.sink.boxes[0].Text).find("70002"), std::string::npos);
  EXPECT_FALSE(installed_.frontEnd.HasClipboardText);
  // Binary mode keeps the carriage return, which the check of the first 15 characters includes.
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().substr(0, 15), "GridTestRecord\r");
  std::filesystem::remove(file);
  // Declined: the clipboard gets it.
  installed_.sink.answers = {KyResultNo};
  EXPECT_TRUE(grid_->CopyToClipboard(false, false, false, true, 2));
  EXPECT_TRUE(installed_.frontEnd.HasClipboardText);
}

// ---- Paste ----

class GridPasteTest : public ::testing::Test {
 protected:
  // Both models hold keys 1 and 2, but the target starts with other names and voltages, so each
  // value that arrives can be told from what was there. Only source record 1 has a kV and only
  // record 2 an angle, which lets a test follow each field on its own. The log sink is swapped
  // last and the former one kept.
  GridPasteTest() {
    source_.Add(1, "One", 1.01)->kv = 5;
    source_.Add(2, "Two", 1.02)->angle = 12;
    target_.Add(1, "x", 9);
    target_.Add(2, "y", 9);
    from_ = std::make_unique<TEditGrid>(&source_);
    to_ = std::make_unique<TEditGrid>(&target_);
    from_->AfterConstruction();
    to_->AfterConstruction();
    from_->RefreshData();
    to_->RefreshData();
    previousLog_ = SetKyLogSink(&log_);
  }
  // Runs before the members are destroyed, so the sink pointer is put back while log_ still
  // exists.
  ~GridPasteTest() override { SetKyLogSink(previousLog_); }
  // Calls the reading step directly instead of DoPaste, because it hands back success, counts and
  // reason. These are stored on every call, so the last... members describe the latest paste only.
  bool Paste(const std::string& text) {
    installed_.frontEnd.WriteClipboardText(text);
    int pasted = 0;
    int notPasted = 0;
    std::u16string reason;
    const bool ok = to_->ReadClipboardForPaste(true, pasted, notPasted, reason);
    lastReason_ = WideToUTF8(reason);
    lastPasted_ = pasted;
    lastNotPasted_ = notPasted;
    return ok;
  }

  TGridEnvironment environment_;
  TInstalledFrontEnd installed_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  // The models stand before the grids that point to them, so they are destroyed after those grids.
  TEditModel source_;
  TEditModel target_;
  std::unique_ptr<TEditGrid> from_;
  std::unique_ptr<TEditGrid> to_;
  std::string lastReason_;
  int lastPasted_ = 0;
  int lastNotPasted_ = 0;
};

TEST_F(GridPasteTest, CopyAllPastedIntoAnotherGridUpdatesByKeyUnderTheAuthorityLevel) {
  from_->CopyAll();
  installed_.frontEnd.HasClipboardText = true;
  to_->DoPaste();
  EXPECT_EQ(target_.Find(1)->name, "One");
  EXPECT_DOUBLE_EQ(target_.Find(2)->volt, 1.02);
  // kV is entered from level 100 and the model demands 1000: not written, and said so (for
  // record 1 only: record 2's kV is 0 on both sides); the angle is a level-10 field and is
  // always written.
  EXPECT_DOUBLE_EQ(target_.Find(1)->kv, 0);
  EXPECT_DOUBLE_EQ(target_.Find(2)->angle, 12);
  EXPECT_FALSE(log_.Has("successfully"));
  EXPECT_TRUE(log_.Has("Warning: 1 value of column \"" + WideToUTF8(to_->GetColHeader(to_->Column(kKVolt))) +
                      "\" not pasted (the field is entered in Edit mode only): line 3."));
  EXPECT_TRUE(log_.Has("Data for 2 records pasted; 1 value not taken (named above)."));
  EXPECT_EQ(to_->DroppedPasteValues(), 1);
  // The same clipboard text is pasted again at the higher level and now brings in the kV of 5.
  // Clearing the log first keeps the earlier warning out of the checks below.
  target_.level = 100;
  log_.lines.clear();
  to_->DoPaste();
  EXPECT_TRUE(log_.Has("Data for 2 records successfully pasted."));
  EXPECT_FALSE(log_.Has("not pasted"));
  EXPECT_DOUBLE_EQ(target_.Find(1)->kv, 5);
  // Whatever a paste does with this flag while it runs, it must be on afterwards.
  EXPECT_TRUE(ShowPutDataErrors.load());
}

TEST_F(GridPasteTest, ObjectTypeIgnoresCaseAndRefusalsGiveTheirReason) {
  EXPECT_TRUE(Paste("editrecord\r\nBusNum\tBusName\r\n1\tlower\r\n"));
  EXPECT_EQ(target_.Find(1)->name, "lower");
  // Each refused text lacks one thing: the right object type here, then a key column, then any
  // record line.
  EXPECT_FALSE(Paste("Gen\r\nBusNum\r\n1\r\n"));
  EXPECT_EQ(lastReason_, "object type invalid");
  EXPECT_FALSE(Paste("EditRecord\r\nBusName\r\nnew\r\n"));
  EXPECT_EQ(lastReason_, "key fields missing");
  EXPECT_FALSE(Paste("EditRecord\r\nBusNum\tBusName\r\n"));  // two lines
  EXPECT_EQ(lastPasted_, 0);
  // The trial shows the reason in the Paste item.
  installed_.frontEnd.WriteClipboardText("Gen\r\nBusNum\r\n1\r\n");
  to_->PrepareLocalMenu();
  EXPECT_EQ(WideToUTF8(to_->MenuItem("KYS_PMI_Paste")->Caption), "Paste (object type invalid)");
  // The text cannot be pasted, so the item is disabled as well as captioned with the reason.
  EXPECT_FALSE(to_->MenuItem("KYS_PMI_Paste")->Enabled);
}

TEST_F(GridPasteTest, UnknownHeadingsWarnAndUnknownKeysAreLoggedWhileOtherLinesPaste) {
  // The unknown column is skipped but keeps its place, so BusName still reads the third cell. Key
  // "abc" is no number and fails its line alone; 2 updates a record and 7 makes one, giving two
  // pasted and one not.
  EXPECT_TRUE(Paste("EditRecord\r\nBusNum\tNo Such Field\tBusName\r\nabc\tq\tBad\r\n2\tq\tGood\r\n7\t\tMade\r\n"));
  EXPECT_TRUE(log_.Has("Warning: The column header was not recognized: NO SUCH FIELD"));
  // The log quotes the failed line with blanks where the text had tabs.
  EXPECT_TRUE(log_.Has("Error: no number [abc q Bad]"));
  EXPECT_EQ(lastPasted_, 2);
  EXPECT_EQ(lastNotPasted_, 1);
  EXPECT_EQ(target_.Find(2)->name, "Good");
  ASSERT_NE(target_.Find(7), nullptr);  // made: the columns hold every required field
  EXPECT_EQ(target_.Find(7)->name, "Made");
}

TEST_F(GridPasteTest, APastedRecordThatRefusesToStayIsDeletedAndNotCountedTheOthersAreMarkedChanged) {
  EXPECT_TRUE(Paste("EditRecord\r\nBusNum\tBusName\r\n8\trefused\r\n9\tkept\r\n1\trefused\r\n"));
  EXPECT_EQ(target_.Find(8), nullptr);
  ASSERT_NE(target_.Find(9), nullptr);
  EXPECT_TRUE(target_.Find(9)->userChanged);
  // A record that was there before stays whatever its name: only new records are checked.
  EXPECT_EQ(target_.Find(1)->name, "refused");
  EXPECT_TRUE(target_.Find(1)->userChanged);
  // Records 9 and 1 count; record 8 was made and deleted again, so it does not.
  EXPECT_EQ(lastPasted_, 2);
  // Record 2 is not named in the text and must not be marked.
  EXPECT_FALSE(target_.Find(2)->userChanged);
}

// What a paste names that its records did not take, one line per column and reason, and what
// it leaves unsaid: a value the record holds already (at the decimals pasted), however the
// field is entered.
TEST_F(GridPasteTest, EveryValueNotTakenIsNamedWithItsReasonAndNoSuccessIsClaimed) {
  struct TCase {
    const char* What;
    std::string Text;
    int Dropped;
    std::string Warning;
  };
  const std::vector<TCase> cases = {
      {"read-only", "EditRecord\r\nBusNum\tBusNomVolt\r\n1\t345\r\n2\t138\r\n", 1,
       "Warning: 1 value of column \"BusNomVolt\" not pasted (the field is read-only): line 3."},
      {"read-only at its own decimals", "EditRecord\r\nBusNum\tBusNomVolt\r\n1\t138.00\r\n2\t138.0004\r\n", 1,
       "Warning: 1 value of column \"BusNomVolt\" not pasted (the field is read-only): line 4."},
      {"read-only, held", "EditRecord\r\nBusNum\tBusNomVolt\r\n1\t138.0\r\n2\t138\r\n", 0, ""},
      {"Edit mode only", "EditRecord\r\nBusNum\tBusKVVolt\r\n1\t5\r\n2\t0\r\n", 1,
       "Warning: 1 value of column \"BusKVVolt\" not pasted (the field is entered in Edit mode only): line 3."},
      {"refused", "EditRecord\r\nBusNum\tBusPUVolt\r\n1\tabc\r\n2\t9\r\n", 1,
       "Warning: 1 value of column \"BusPUVolt\" not pasted (\"abc\" is no number): line 3."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The grid and its records carry over from case to case, so the log has to start empty for
    // each one.
    log_.lines.clear();
    installed_.frontEnd.WriteClipboardText(c.Text);
    to_->DoPaste();
    EXPECT_EQ(to_->DroppedPasteValues(), c.Dropped);
    // Success may be claimed only when no value was dropped; one dropped value is enough to
    // withhold it.
    EXPECT_EQ(log_.Has("successfully"), c.Dropped == 0);
    if (!c.Warning.empty()) {
      EXPECT_TRUE(log_.Has(c.Warning)) << (log_.lines.empty() ? "" : log_.lines.front());
    }
    EXPECT_EQ(log_.Has("not pasted ("), c.Dropped > 0);
  }
  // None of the pastes above may have written anything: the read-only value and both voltages are
  // as they began.
  EXPECT_DOUBLE_EQ(target_.Find(1)->nomKV, 138);
  EXPECT_DOUBLE_EQ(target_.Find(1)->volt, 9);
  EXPECT_DOUBLE_EQ(target_.Find(2)->volt, 9);
  // More than ten lines of one kind name the first ten.
  std::string many = "EditRecord\r\nBusNum\tBusNomVolt\r\n";
  for (int n = 1; n <= 2; ++n)
    for (int k = 0; k < 6; ++k) many += std::to_string(n) + "\t1\r\n";
  installed_.frontEnd.WriteClipboardText(many);
  log_.lines.clear();
  to_->DoPaste();
  EXPECT_TRUE(log_.Has("Warning: 12 values of column \"BusNomVolt\" not pasted (the field is read-only): lines 3, 4, 5, "
                       "6, 7, 8, 9, 10, 11, 12 and 2 more."));
}

// A paste that takes nothing says why in the log as its menu item does.
TEST_F(GridPasteTest, APasteOfNothingSaysWhy) {
  // Each text is paired with the reason expected in the log. The second reason stops before the
  // column's name, which the test leaves open.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Gen\r\nBusNum\r\n1\r\n", "(object type invalid: the text is of \"Gen\", the grid takes \"EditRecord\")"},
      {"EditRecord\r\nBusName\r\nnew\r\n", "(key fields missing: the text has no column "},
      {"EditRecord\r\nNo Such\r\nnew\r\n", "(no heading of the text names a field of the grid's records)"},
  };
  for (const auto& [text, why] : cases) {
    log_.lines.clear();
    installed_.frontEnd.WriteClipboardText(text);
    to_->DoPaste();
    EXPECT_TRUE(log_.Has("Error: No data pasted. Please check the source. " + why)) << text << ": "
                                                                                    << (log_.lines.empty() ? "" : log_.lines.back());
  }
}

TEST_F(GridPasteTest, ALockedClipboardDoesNothing) {
  installed_.frontEnd.WriteClipboardText("EditRecord\r\nBusNum\tBusName\r\n1\tlocked\r\n");
  // The text itself would be accepted, so the unchanged name can only come from the lock.
  installed_.frontEnd.locked = true;
  to_->DoPaste();
  EXPECT_EQ(target_.Find(1)->name, "x");
  EXPECT_TRUE(installed_.sink.boxes.empty());
  // Giving up early must not leave the grid marked as being in a paste.
  EXPECT_FALSE(to_->Pasting());
}

TEST_F(GridPasteTest, GarbledClipboardTextsPasteOrAreRefusedWithoutHarm) {
  // The fixed seed gives the same thousand texts on every run, so a failure can be repeated.
  std::mt19937 random(20261217);
  // Mixes valid names and keys with all three kinds of line end, a number too long for an integer,
  // a lone quote and a byte that is not valid UTF-8.
  const std::vector<std::string> pieces = {"EditRecord", "editrecord", "Gen", "BusNum", "BusName", "BusPUVolt",
                                           "Name", "\t", "\r\n", "\n", "\r", "1", "-7", "1e308", "abc", "@BusNum",
                                           "&x", "\"", "", " ", "\xC3\xA9", "\xFF", "99999999999999999999"};
  int accepted = 0;
  for (int i = 0; i < 1000; ++i) {
    std::string text;
    const int n = static_cast<int>(random() % 40);
    // About half the texts start with a valid type and key heading, so they get past the first
    // refusals and exercise the reading of records.
    if (random() % 2) text = "EditRecord\r\nBusNum\tBusName\r\n";
    for (int k = 0; k < n; ++k) text += pieces[random() % pieces.size()];
    const bool ok = Paste(text);
    if (ok) ++accepted;
    EXPECT_GE(lastPasted_ + lastNotPasted_, 0);
    // A refusal without a reason is allowed only if no record was pasted.
    if (!ok && lastReason_.empty()) {
      EXPECT_EQ(lastPasted_, 0);
    }
  }
  // Guards against a run in which every text is refused and the record checks prove nothing.
  EXPECT_GT(accepted, 0);
  EXPECT_TRUE(ShowPutDataErrors.load());
  // A loose upper bound on how many records a thousand garbled texts may leave behind.
  EXPECT_LT(target_.records.size(), 2000U);
}

}  // namespace grid_copy_paste_test
}  // namespace ky
