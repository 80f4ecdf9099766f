/*
 * Drives a log window's line store through its public calls and checks both the rows it shows and
 * the bytes it writes to a file. An added line becomes a row, and while saving is on it also waits
 * in an unsaved queue, which a line count, a timer, a clear or the log's end writes out. The
 * fixture feeds the log its date-time and ticks from fields, so time moves only when a test
 * changes them. A saving test therefore sets the file first, adds lines, moves the ticks if it
 * needs to and then reads the file back. The thread and sink tests build their own logs without
 * the fixture.
 */
#include "ui/CircularListBoxGeneric.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LocaleSettings.h"
#include "support/TestTempPath.h"

namespace ky {
namespace circular_list_box_generic_test {

namespace fs = std::filesystem;

// The whole part counts days and the fraction is the part of a day, so the tests add 1 for the
// next day, 1.5 / 24 for ninety minutes and 0.25 for six hours.
constexpr TDateTime kNoon = 45000.5;  // 15 March 2023, 12:00:00

// Binary mode keeps each CR LF as it was written. A missing file reads as an empty string, so a
// test that needs the file to be absent asks fs::exists instead.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Texts(const TCircularListBoxGeneric& log) {
  std::vector<std::string> texts;
  for (int i = 0; i < log.Count(); ++i) texts.push_back(WideToUTF8(log.Line(i)));
  return texts;
}

// A log with a fixed date-time, a hand-driven tick clock and a file in a fresh folder.
class LogFixture : public ::testing::Test {
 protected:
  // The folder name holds the test's name, so tests running at the same time in separate processes
  // do not share a file; whatever an earlier run left there is removed first.
  void SetUp() override {
    dir_ = ky::test::TestFolder() /
           ("ky_log_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "case.log";
    // True allows several selected rows; the single-select logs below pass false.
    log_ = std::make_unique<TCircularListBoxGeneric>(true);
    // The handlers capture the fixture and read its fields at each call, so a changed field counts
    // from the next call on. The fixture must outlive the log for this.
    log_->SetDateTimeClock([this] { return dateTime_; });
    log_->SetTickClock([this] { return ticks_; });
    log_->SetChooseFileHandler([this] { ++chooserCalls_; });
  }
  void TearDown() override {
    // The log goes before its folder: its end writes the lines still waiting, which needs the
    // folder to be there.
    log_.reset();
    fs::remove_all(dir_);
  }
  // Choosing a file also turns saving on, so the tests need no further call.
  void EnableSavingTo(const fs::path& path) { log_->SaveFileChosen(path.string()); }
  void AddNumbered(int from, int to) {
    for (int i = from; i <= to; ++i) log_->AddLine(UTF8ToWide("line " + std::to_string(i)), false);
  }
  // The exact bytes a save of AddNumbered's lines gives: both ends included, and a CR LF after the
  // last line too.
  static std::string Numbered(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
  }

  fs::path dir_;
  fs::path file_;
  std::unique_ptr<TCircularListBoxGeneric> log_;
  TDateTime dateTime_ = kNoon;
  // Milliseconds: a step of 2000 makes a timer of 2 seconds due.
  std::int64_t ticks_ = 1000;
  int chooserCalls_ = 0;
};

// ---- Lines ----

TEST_F(LogFixture, FullLogDropsItsOldestLineAndTheNewOneTakesFreshRowInfo) {
  log_->SetMaxLines(3);
  log_->AddLineEx(u"A", 0x111111, 0x222222, false);
  log_->AddLine(u"B", false);
  log_->AddLine(u"C", false);
  log_->RaiseNestingLevel();
  dateTime_ = kNoon + 1;
  // The fourth line pushes out A, so D is row 2. A had colours of its own and D is given no
  // background, so a value left over from A would show in the checks.
  log_->AddLineEx(u"D", 0x0000FF, -1, false);

  EXPECT_EQ(Texts(*log_), (std::vector<std::string>{"B", "C", "D"}));
  const auto info = log_->RowInfo(2);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Level, 1);
  EXPECT_EQ(info->Color, 0x0000FF);
  EXPECT_EQ(info->BackColor, -1);
  EXPECT_DOUBLE_EQ(info->Time, kNoon + 1);
  // Counts lines ever added, the dropped one included.
  EXPECT_EQ(log_->TotalAdded(), 4);
}

TEST(SplitLogTextTest, CutsAtLineBreaksBlanksOrTheLengthLimit) {
  std::u16string tenWithBlank;  // "aaaaaaaaa " repeated: a blank every 10 characters
  for (int i = 0; i < 60; ++i) tenWithBlank += u"aaaaaaaaa ";
  const std::u16string noBlank(300, u'x');
  std::u16string crlfLate(300, u'y');  // a break beyond character 254 does not cut first
  crlfLate.replace(260, 2, u"\r\n");
  std::u16string pair(254, u'p');  // the 255th character is a surrogate pair: kept whole
  // 254 letters, two units of the pair and "tail" make 260 units. A cut at 255 would fall inside
  // the pair, so it moves back to 254 and leaves 6.
  pair += u"\U0001F600tail";

  struct Case {
    const char* name;
    std::u16string text;
    std::vector<std::size_t> lengths;  // of the lines the whole text becomes
  } cases[] = {
      {"600 characters with blanks", tenWithBlank, {250, 250, 100}},
      {"300 characters without blank", noBlank, {255, 45}},
      {"one CR LF two", u"one\r\ntwo", {3, 3}},
      {"trailing CR LF", u"end\r\n", {3}},
      {"lone CR or LF stays", u"a\rb\nc", {5}},
      {"late CR LF", crlfLate, {255, 5, 38}},
      {"surrogate pair at the cut", pair, {254, 6}},
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> lengths;
    std::u16string rest = c.text;
    // Splits the rest again until none is left, so each split must shorten it. For the late CR LF:
    // 255 letters, then 5 up to the break, then 38, the break's two characters belonging to no
    // piece. A trailing break leaves an empty rest and so adds no empty line.
    do {
      TSplitLogText parts = SplitLogText(rest);
      lengths.push_back(parts.First.size());
      rest = parts.Rest;
    } while (!rest.empty());
    EXPECT_EQ(lengths, c.lengths) << c.name;
  }
  // The blanks stay with the first piece.
  const TSplitLogText first = SplitLogText(tenWithBlank);
  EXPECT_EQ(first.First.back(), u' ');
  EXPECT_EQ(first.First.size(), 250u);
}

TEST_F(LogFixture, SplitTextKeepsColoursLevelAndTime) {
  log_->RaiseNestingLevel();
  std::u16string text = u"one\r\ntwo";
  text += u" ";
  text += std::u16string(300, u'z');
  // Three kinds of cut in one text: at the CR LF, at the blank after "two", and at 255 of the 300
  // letters, leaving 45. Each piece must carry the values given for the whole.
  log_->AddLineEx(text, 0x00FF00, 0xC0C0C0, false);

  EXPECT_EQ(Texts(*log_), (std::vector<std::string>{"one", "two ", std::string(255, 'z'),
                                                    std::string(45, 'z')}));
  for (int i = 0; i < log_->Count(); ++i) {
    const auto info = log_->RowInfo(i);
    EXPECT_EQ(info->Color, 0x00FF00);
    EXPECT_EQ(info->BackColor, 0xC0C0C0);
    EXPECT_EQ(info->Level, 1);
    EXPECT_DOUBLE_EQ(info->Time, kNoon);
  }
}

TEST_F(LogFixture, LoggingSwitchedOffDropsLines) {
  EnableSavingTo(file_);
  log_->AddLine(u"kept", false);
  log_->SetDisableLogging(true);
  log_->AddLine(u"dropped", false);
  log_->AddLineEx(u"dropped too", 1, 2, true);
  log_->AppendToLastLine(u" more", false);
  EXPECT_EQ(Texts(*log_), std::vector<std::string>{"kept"});
  // Only "kept" waits for the file; neither the dropped lines nor the append changed the count.
  EXPECT_EQ(log_->UnsavedCount(), 1);

  log_->SetDisableLogging(false);
  log_->AppendToLastLine(u" more", false);
  EXPECT_EQ(Texts(*log_), std::vector<std::string>{"kept more"});

  // An append needs a last line to extend; on an empty log it makes no row.
  TCircularListBoxGeneric empty(false);
  empty.AppendToLastLine(u"nothing", true);
  EXPECT_EQ(empty.Count(), 0);
}

TEST_F(LogFixture, NestingLevelsFrameTheirGroups) {
  // Levels 0, 1, 2, 2, 1, 0: a blue frame around lines 2 to 5 (level 1), a green one around
  // lines 3 and 4 (level 2).
  const int levels[] = {0, 1, 2, 2, 1, 0};
  for (int i = 0; i < 6; ++i) {
    log_->SetNestingLevel(levels[i]);
    log_->AddLine(u"x", false);
  }
  // The last row takes its next level from the log's current level, so this must be 0 before the
  // layouts are read.
  log_->SetNestingLevel(0);

  // A row gets 8 extra where its level is above the previous row's or above the next one's. Row 1
  // (level 1 after 0) opens a frame: height 24, text 8 down. Row 3 (level 2 before 1) closes one:
  // height 24, text at 0. The margin is 8 per level.
  const int H = 16, h = 8;
  struct Row {
    TLogRowLevels levels;
    int height, textTop, margin;
  } expected[] = {
      {{0, 0, 1}, H, 0, 0},          {{1, 0, 2}, H + h, h, h},      {{2, 1, 2}, H + h, h, 2 * h},
      {{2, 2, 1}, H + h, 0, 2 * h},  {{1, 2, 0}, H + h, 0, h},      {{0, 1, 0}, H, 0, 0},
  };
  for (int i = 0; i < 6; ++i) {
    const TLogRowLevels got = log_->RowLevels(i);
    EXPECT_EQ(got.Level, expected[i].levels.Level) << i;
    EXPECT_EQ(got.Previous, expected[i].levels.Previous) << i;
    EXPECT_EQ(got.Next, expected[i].levels.Next) << i;
    const TLogRowLayout layout = LogRowLayout(H, got);
    EXPECT_EQ(layout.Height, expected[i].height) << i;
    EXPECT_EQ(layout.TextTop, expected[i].textTop) << i;
    EXPECT_EQ(layout.Margin, expected[i].margin) << i;
  }
  // The last line looks at the current level: a group still open does not close on it.
  log_->RaiseNestingLevel();
  log_->AddLine(u"open", false);
  EXPECT_EQ(LogRowLayout(H, log_->RowLevels(6)).Height, H + h);

  // Unbalanced lowering never goes below 0.
  log_->SetNestingLevel(0);
  log_->LowerNestingLevel();
  EXPECT_EQ(log_->NestingLevel(), 0);

  // Frame colours: purple, blue, green, red, each half-way to white.
  EXPECT_EQ(LogBracketColor(0), 0xC080C0);
  // Blue is in the high byte and red in the low one: pure blue 0xFF0000 goes half-way to white as
  // 0xFF8080.
  EXPECT_EQ(LogBracketColor(1), 0xFF8080);
  EXPECT_EQ(LogBracketColor(2), 0x80C080);
  EXPECT_EQ(LogBracketColor(3), 0x8080FF);
  // The four colours repeat, so level 5 takes that of level 1.
  EXPECT_EQ(LogBracketColor(5), LogBracketColor(1));
}

// ---- Saving ----

TEST_F(LogFixture, SavingEveryTenLinesAppendsExactlyThoseLinesInUtf8) {
  log_->AddLine(u"before saving", false);  // not saved: saving was off
  EnableSavingTo(file_);
  AddNumbered(1, 9);
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_EQ(log_->UnsavedCount(), 9);
  // The tenth waiting line triggers the save and empties the queue.
  AddNumbered(10, 10);
  EXPECT_EQ(log_->UnsavedCount(), 0);
  EXPECT_EQ(ReadFile(file_), Numbered(1, 10));

  AddNumbered(11, 19);
  log_->AddLine(u"\u00DCberlast \u03A9 \u6F22", false);  // no text may be lost on the way
  // The second save appends to the first. The literal is broken after \x9C because the "be" that
  // follows would be read as more hex digits.
  EXPECT_EQ(ReadFile(file_),
            Numbered(1, 19) + "\xC3\x9C" "berlast \xCE\xA9 \xE6\xBC\xA2\r\n");
}

TEST_F(LogFixture, EnablingSavingDropsTheLinesWaitingFromBefore) {
  // Setting the name alone does not turn saving on; the command does, and returns true only when a
  // file must be asked for.
  log_->SetSaveFileName(file_.string());
  EXPECT_FALSE(log_->EnableSavingCommand());  // a file is set: toggles on
  AddNumbered(1, 4);
  // Four lines are still waiting here, too few for a save by count; after switching on again none
  // may be left in the queue.
  log_->DisableSavingCommand();
  EXPECT_FALSE(log_->SavingEnabled());
  EXPECT_FALSE(log_->EnableSavingCommand());
  EXPECT_TRUE(log_->SavingEnabled());
  EXPECT_EQ(log_->UnsavedCount(), 0);

  TCircularListBoxGeneric noFile(true);
  EXPECT_TRUE(noFile.EnableSavingCommand());  // no file: the caller must ask for one
  EXPECT_FALSE(noFile.SavingEnabled());
}

TEST_F(LogFixture, TimerSavesWaitingLinesEveryInterval) {
  EnableSavingTo(file_);
  AddNumbered(1, 3);
  ticks_ += 9999;
  log_->PollSaveTimer();
  EXPECT_FALSE(fs::exists(file_));
  // Exactly 10000 ms after the start the timer is due, not one tick earlier.
  ticks_ += 1;
  log_->PollSaveTimer();
  EXPECT_EQ(ReadFile(file_), Numbered(1, 3));

  // A new interval starts the timer again; adding a line also lets a due timer save.
  log_->SetSaveEverySeconds(2);
  EXPECT_EQ(log_->SaveEverySeconds(), 2);
  AddNumbered(4, 4);
  ticks_ += 2000;
  AddNumbered(5, 5);
  EXPECT_EQ(ReadFile(file_), Numbered(1, 5));

  // Nothing waiting: the tick writes nothing; 0 seconds stops the timer.
  ticks_ += 2000;
  log_->PollSaveTimer();
  log_->SetSaveEverySeconds(0);
  AddNumbered(6, 6);
  ticks_ += 1000000;
  log_->PollSaveTimer();
  EXPECT_EQ(ReadFile(file_), Numbered(1, 5));
  EXPECT_EQ(log_->UnsavedCount(), 1);
}

TEST_F(LogFixture, WaitingLinesAreSavedWhenTheLogCloses) {
  EnableSavingTo(file_);
  AddNumbered(1, 3);
  // Three lines reach neither the count nor the timer, so only the log's end can have written
  // them.
  log_.reset();
  EXPECT_EQ(ReadFile(file_), Numbered(1, 3));
}

TEST_F(LogFixture, ClearingTheWindowSavesWaitingLinesFirst) {
  EnableSavingTo(file_);
  AddNumbered(1, 4);
  log_->Clear();
  EXPECT_EQ(log_->Count(), 0);
  EXPECT_EQ(log_->UnsavedCount(), 0);
  EXPECT_EQ(ReadFile(file_), Numbered(1, 4));
}

TEST_F(LogFixture, SaveWithoutFileAsksForOneAndWritesNothing) {
  log_->SetSavingEnabled(true);
  AddNumbered(1, 10);
  EXPECT_EQ(chooserCalls_, 1);
  EXPECT_EQ(log_->UnsavedCount(), 10);
  EXPECT_TRUE(fs::is_empty(dir_));
  // Saving was already on, so choosing a file keeps the ten waiting lines, and the next line
  // writes all eleven.
  log_->SaveFileChosen(file_.string());
  AddNumbered(11, 11);
  EXPECT_EQ(ReadFile(file_), Numbered(1, 11));
}

TEST_F(LogFixture, WriteErrorIsReportedOnceAndNoLineIsLost) {
  const fs::path missing = dir_ / "no such folder" / "case.log";
  EnableSavingTo(missing);
  log_->SetSaveEveryLines(2);
  // The second line triggers a save that fails because the folder does not exist. The report
  // becomes a third row and the queue keeps all three.
  AddNumbered(1, 2);
  EXPECT_FALSE(log_->LastSaveError().empty());
  // One red line tells the user; it waits for the file like the others.
  ASSERT_EQ(log_->Count(), 3);
  EXPECT_NE(WideToUTF8(log_->Line(2)).find("no such folder"), std::string::npos);
  EXPECT_EQ(log_->RowInfo(2)->Color, 0x0000FF);
  EXPECT_EQ(log_->UnsavedCount(), 3);
  EXPECT_FALSE(log_->SaveNow());

  AddNumbered(3, 4);  // still failing: no second report
  EXPECT_EQ(log_->Count(), 5);

  log_->SetSaveFileName(file_.string());
  AddNumbered(5, 5);
  EXPECT_TRUE(log_->LastSaveError().empty());
  const std::string saved = ReadFile(file_);
  EXPECT_EQ(saved.rfind("line 1\r\nline 2\r\n", 0), 0u);
  EXPECT_NE(saved.find(Numbered(3, 5)), std::string::npos);
  EXPECT_EQ(log_->UnsavedCount(), 0);
}

TEST_F(LogFixture, TimeStampsAreShownAndSavedExceptOnBlankLines) {
  TFormatSettings settings;
  settings.ShortDateFormat = "dd.MM.yyyy";
  settings.LongTimeFormat = "hh:mm:ss";
  settings.DateSeparator = '.';
  TScopedFormatSettings scoped(settings);

  log_->SetShowTimeStamps(true);
  EnableSavingTo(file_);
  dateTime_ = kNoon + 1.5 / 24;  // 13:30
  log_->AddLine(u"stamped", false);
  log_->AddLine(u"   ", false);
  EXPECT_EQ(WideToUTF8(log_->DisplayText(0)), "15.03.2023 13:30:00 stamped");
  EXPECT_EQ(WideToUTF8(log_->DisplayText(1)), "   ");
  log_->SaveNow();
  EXPECT_EQ(ReadFile(file_), "15.03.2023 13:30:00 stamped\r\n   \r\n");
  // Copy leaves the stamps out.
  EXPECT_EQ(WideToUTF8(log_->SelectionText()), "stamped\r\n   \r\n");

  EXPECT_EQ(LogTimeStampText(kNoon), "15.03.2023 12:00:00");
  TFormatSettings english;
  TScopedFormatSettings scopedEnglish(english);
  EXPECT_EQ(LogTimeStampText(kNoon + 0.25), "3/15/2023 6:00:00 PM");
}

// ---- Selection, search and copy ----

TEST_F(LogFixture, SelectionSearchAndCopy) {
  log_->AddLine(u"first ERROR here", false);
  log_->AddLine(u"second", false);
  log_->AddLine(u"third error", false);
  log_->AddLine(u"fourth", false);

  // Nothing selected: copy takes every line.
  EXPECT_EQ(WideToUTF8(log_->SelectionText()), "first ERROR here\r\nsecond\r\nthird error\r\nfourth\r\n");

  // Without match case the lower-case word finds the capitals; down from no selection.
  EXPECT_EQ(log_->FindNext(u"error", true, false), 0);
  EXPECT_EQ(log_->FindNext(u"error", true, false), 2);
  EXPECT_EQ(log_->FindNext(u"error", true, false), -1);
  EXPECT_EQ(log_->FindNext(u"ERROR", true, true), -1);  // from row 2 on, case matters
  log_->SelectOnly(0);
  EXPECT_EQ(log_->FindNext(u"first", false, true), 0);  // up from the first line: only it
  EXPECT_EQ(log_->FindNext(u"fourth", false, true), -1);

  // Click row 1, shift-click row 3: rows 1 to 3; ctrl-click row 2 takes it out.
  log_->SelectAt(1, false, false);
  log_->SelectAt(3, true, false);
  // The bounds are the first and last selected rows; rows between them may be unselected, as row 2
  // is after the next click.
  EXPECT_EQ(log_->SelectionBounds(), (std::pair<int, int>{1, 3}));
  log_->SelectAt(2, false, true);
  EXPECT_FALSE(log_->IsSelected(2));
  EXPECT_EQ(WideToUTF8(log_->SelectionText()), "second\r\nfourth\r\n");
  // False gives the selected lines, true every line whatever is selected.
  EXPECT_EQ(log_->LinesToPrint(false).size(), 2u);
  EXPECT_EQ(log_->LinesToPrint(true).size(), 4u);

  log_->SelectAll();
  EXPECT_EQ(log_->SelectionBounds(), (std::pair<int, int>{0, 3}));
  log_->UnselectAll();
  EXPECT_FALSE(log_->HasSelection());

  // Single-select mode always copies every line.
  TCircularListBoxGeneric single(false);
  single.AddLine(u"a", false);
  single.AddLine(u"b", false);
  single.SelectOnly(1);
  EXPECT_TRUE(single.IsSelected(1));
  EXPECT_EQ(WideToUTF8(single.SelectionText()), "a\r\nb\r\n");
}

// ---- Threads ----

TEST(CircularListBoxGenericThreadTest, LinesFromManyThreadsAreAllCounted) {
  TCircularListBoxGeneric log(true);
  log.SetMaxLines(500);
  int changes = 0;
  // The handler can run on several worker threads at once, so the counter needs its own lock;
  // after the joins it is read without one.
  std::mutex changesMutex;
  log.SetChangedHandler([&](bool) {
    std::lock_guard<std::mutex> lock(changesMutex);
    ++changes;
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&log] {
      for (int i = 0; i < 1000; ++i) {
        log.AddLine(u"worker line", false);
        if (i % 100 == 0) log.AppendToLastLine(u"!", false);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(log.TotalAdded(), 4000);
  EXPECT_EQ(log.Count(), 500);
  // One call for each of the 4000 lines and one for each append: i is 0, 100, up to 900, so 10
  // appends in each of 4 threads. A thread appends only after adding a line, so there is always a
  // last line to extend.
  EXPECT_EQ(changes, 4000 + 40);
}

TEST(CircularListBoxGenericSinkTest, InstalledLogReceivesCoreLinesAndRemovesItselfWhenGone) {
  {
    TCircularListBoxGeneric log(true);
    // The call returns the sink set before; null shows that no earlier log is still installed.
    ASSERT_EQ(SetKyLogSink(&log), nullptr);
    AddMessageToLog(u"plain", false);
    RaiseLogNestingLevel();
    AddColoredMessageToLog(u"nested", 0x0000FF, false);
    LowerLogNestingLevel();
    // The level is back at 0 here, but the append extends the existing row, which keeps its level
    // 1.
    AppendToLastLogLine(u" done", false);
    ASSERT_EQ(log.Count(), 2);
    EXPECT_EQ(WideToUTF8(log.Line(1)), "nested done");
    EXPECT_EQ(log.RowInfo(1)->Level, 1);
    EXPECT_EQ(log.NestingLevel(), 0);
  }
  // The inner block has ended the log's life, so a pointer still set would dangle.
  EXPECT_EQ(GetKyLogSink(), nullptr);
}

}  // namespace circular_list_box_generic_test
}  // namespace ky
