// The message log's lines: a bounded list of time-stamped coloured lines with nesting
// levels, its selection, the search in it and the appending of new lines to a ".log" file.
// The log window draws it; core code writes to it through the log sink (ui/LogSink.h),
// from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/IntegerRangeList.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"

namespace ky {

// What the log keeps beside the text of a line.
struct TCircularListBoxGenericRowInfo {
  std::int32_t Level = 0;       // nesting level when the line was added
  std::int32_t BackColor = -1;  // background colour, -1 for none
  std::int32_t Color = 0;       // font colour
  TDateTime Time = 0;           // local time when the line was added
};

// One line cut off the front of a text that is too long or holds a line break: up to the
// first CR LF pair within the first 254 characters, else (for a text of 255 characters or
// more) up to and including the last blank at or before character 254, else the first 255
// characters. `Rest` is what remains to be added (empty when nothing does).
struct TSplitLogText {
  WideString First;
  WideString Rest;
};
TSplitLogText SplitLogText(const WideString& text);

// The time-stamp text of a line: the date in the locale's short date pattern, a blank and
// the time in its long time pattern.
std::string LogTimeStampText(TDateTime time);

// ---- Frames of nested groups ----

// Colour k mod 4 of the frames drawn around lines at nesting level k or deeper: purple,
// blue, green and red, each blended half-way towards white.
std::int32_t LogBracketColor(int level);
// Colour `color` blended half-way towards `toward`, per channel (truncated toward zero).
std::int32_t LogBlendHalf(std::int32_t color, std::int32_t toward);

// Where a line sits in the frames: `Level` its own level, `Previous` the level of the line
// above (its own level for the first line), `Next` the level of the line below (the log's
// current nesting level for the last line).
struct TLogRowLevels {
  int Level = 0;
  int Previous = 0;
  int Next = 0;
};

// The height of a line and the top of its text in a row of `rowHeight` pixels: a line on
// which groups open is taller by half a row per opening level, one on which groups close
// by half a row per closing level.
struct TLogRowLayout {
  int Height = 0;
  int TextTop = 0;  // offset of the text from the row's top
  int Margin = 0;   // width of the left and right margins (level times half a row)
};
TLogRowLayout LogRowLayout(int rowHeight, const TLogRowLevels& levels);

// ---- Shared settings of the log windows ----

// One set for the process; the application shell loads them from and saves them to the
// settings store. Main thread only.
struct TLogWindowSettings {
  int LogFontSize = 0;  // points; 0 until loaded
  std::string LogFontName;
  bool LogFontBold = false;
  bool LogFontItalic = false;
  std::int32_t LogFontColor = 0;
  int LogWindowTop = 250;
  int LogWindowLeft = 50;
  int LogWindowHeight = 300;
  int LogWindowWidth = 400;
};
TLogWindowSettings& LogWindowSettings();

// ---- The log ----

// Lines, settings and selection of one message log. Every operation is safe to call from
// any thread; the handlers set by the window are called without the log's lock held, on
// the thread that changed the log.
class TCircularListBoxGeneric : public IKyLogSink {
 public:
  // Milliseconds of a monotonic clock; drives the save timer.
  using TTickClock = std::function<std::int64_t()>;
  // The local date and time given to new lines.
  using TDateTimeClock = std::function<TDateTime()>;

  explicit TCircularListBoxGeneric(bool multiSelect);
  // Saves the lines not yet saved (when saving is on and a file is set) and, when this log
  // is the installed log sink, removes it.
  ~TCircularListBoxGeneric() override;

  TCircularListBoxGeneric(const TCircularListBoxGeneric&) = delete;
  TCircularListBoxGeneric& operator=(const TCircularListBoxGeneric&) = delete;

  // ---- Writing ----

  // A line in DefaultColor without background.
  void AddLine(const WideString& text, bool update) override;
  // A line in the given font colour without background.
  void AddLineColored(const WideString& text, std::int32_t color, bool update);
  // A line in the given font and background colours. Dropped while logging is off. A text
  // longer than 254 characters or holding CR LF becomes several lines (SplitLogText), all
  // with the same colours, level and time. With a maximum line count the oldest line goes
  // when the log is full. While saving is on, every SaveEveryLines new lines are appended
  // to the file.
  void AddLineEx(const WideString& text, std::int32_t fontColor, std::int32_t backgroundColor,
                 bool update) override;
  // The newest line gets `text` appended; nothing while logging is off or when the log is
  // empty.
  void AppendToLastLine(const WideString& text, bool update) override;
  void RaiseNestingLevel() override;
  // One level up again; never below 0.
  void LowerNestingLevel() override;

  // ---- Reading ----

  int Count() const;
  // The text of line i; empty outside 0..Count-1.
  WideString Line(int index) const;
  // Fills `text` only when 0 <= index < Count.
  bool GetLine(int index, WideString& text) const;
  std::optional<TCircularListBoxGenericRowInfo> RowInfo(int index) const;
  // The text as shown and saved: with ShowTimeStamps, a line that is not blank gets its
  // time stamp and a blank in front.
  WideString DisplayText(int index) const;
  // Levels of line i and its neighbours for drawing the frames.
  TLogRowLevels RowLevels(int index) const;
  // Number of lines ever added (recycled and cleared ones included); line i was the
  // (TotalAdded - Count + i + 1)-th. Lets the window measure only lines it has not seen.
  std::int64_t TotalAdded() const;

  // All lines go (their selection too).
  void Clear();

  // ---- Settings ----

  bool MultiSelect() const { return multiSelect_; }
  std::int32_t DefaultColor() const;
  // Sets the colour of lines added by AddLine.
  void SetDefaultColor(std::int32_t color);
  // After a change of the default colour: every line whose font colour is `previous` takes
  // the current default colour.
  void RecolorLines(std::int32_t previous);

  bool LoggingEnabled() const;
  void SetLoggingEnabled(bool value);
  bool DisableLogging() const { return !LoggingEnabled(); }
  bool SetDisableLogging(bool value);

  bool ShowTimeStamps() const;
  bool SetShowTimeStamps(bool value);

  // 0 for no limit. A smaller maximum takes effect as lines are added.
  int MaxLines() const;
  bool SetMaxLines(int value);

  // ---- Saving to a file ----

  int SaveEveryLines() const;
  bool SetSaveEveryLines(int value);
  // Seconds between timer saves (interval / 1000, rounded); 0 stops the timer.
  int SaveEverySeconds() const;
  bool SetSaveEverySeconds(int value);
  std::int64_t SaveTimerInterval() const;  // milliseconds
  bool SavingEnabled() const;
  bool SetSavingEnabled(bool value);
  std::string SaveFileName() const;
  bool SetSaveFileName(const std::string& fileName);
  // Lines added while saving was on and not yet written to the file.
  int UnsavedCount() const;

  // Appends the newest UnsavedCount lines (oldest first, never more than the log holds)
  // to SaveFileName in UTF-8, each ended by CR LF, and sets UnsavedCount to 0. Without a
  // file name nothing is written and the file chooser is asked for instead (false). When
  // the file cannot be written, UnsavedCount is kept so the lines go with the next save,
  // LastSaveError tells why, and the first failure after a good save adds a log line.
  bool SaveNow();
  // The save timer's work: SaveNow when saving is on and lines wait.
  void SaveTimerTick();
  // Runs SaveTimerTick when the save interval has passed since the last tick (by the tick
  // clock). The window calls it from its timer; adding a line calls it too.
  void PollSaveTimer();
  // Saves what waits when saving is on and a file is set; never asks for a file. Used when
  // the log closes.
  bool SaveUnsaved();
  std::string LastSaveError() const;

  // The menu's "enable saving": with a file set or saving already on, saving toggles and
  // the waiting count is dropped (lines from before are not saved); answers false. Without
  // a file and with saving off, nothing changes and the answer is true: choose a file.
  bool EnableSavingCommand();
  // The menu's "disable saving": saving toggles.
  void DisableSavingCommand();
  // The file chooser's answer: the name is kept and saving is on.
  void SaveFileChosen(const std::string& fileName);

  // ---- Selection (row numbers 0..Count-1) ----

  // Multi-select: whether the row is in SelectedRows; single-select: whether it is the
  // current row.
  bool IsSelected(int row) const;
  int CurrentRow() const;
  void SetCurrentRow(int row);
  int AnchorRow() const;
  // The lowest and highest selected rows (multi-select); -1 and -1 when none.
  std::pair<int, int> SelectionBounds() const;
  // The lowest selected row (multi-select) or the current row (single-select); -1 when none.
  int FirstSelectedRow() const;
  // Whether rows are selected in multi-select mode.
  bool HasSelection() const;
  // Multi-select only: every line selected / selection emptied.
  void SelectAll();
  void UnselectAll();
  // Multi-select: only `row` selected (it becomes the anchor); single-select: it becomes the
  // current row.
  void SelectOnly(int row);
  // A mouse selection on `row`, multi-select only. Without ctrl the selection is emptied
  // first. With shift the rows from the anchor to `row` take the anchor's state; otherwise
  // `row` becomes the anchor and toggles.
  void SelectAt(int row, bool shift, bool ctrl);
  // Searches from the row after (before) FirstSelectedRow for a line holding `text`
  // (without `matchCase` both upper-cased). A hit becomes the only selected line and the
  // current row and its number is answered; -1 when none.
  int FindNext(const WideString& text, bool down, bool matchCase);
  // The selected lines, or every line when nothing is selected or in single-select mode,
  // each followed by CR LF; without time stamps.
  WideString SelectionText() const;
  // The lines to print: the selected ones, or all when `all` is set or nothing is selected.
  std::vector<WideString> LinesToPrint(bool all) const;

  // ---- Hooks for the window; inspection and clocks for tests and diagnostics ----

  // Called after every change with whether the caller asked to show the newest line.
  void SetChangedHandler(std::function<void(bool scrollToLast)> handler);
  // Called when a save finds no file name: the window asks for one.
  void SetChooseFileHandler(std::function<void()> handler);
  void SetTickClock(TTickClock clock);
  void SetDateTimeClock(TDateTimeClock clock);
  int NestingLevel() const;
  void SetNestingLevel(int level);

 private:
  struct TLogLine {
    WideString Text;
    TCircularListBoxGenericRowInfo Info;
  };
  struct TPending {  // what to tell the window once the lock is released
    bool changed = false;
    bool scroll = false;
    bool chooseFile = false;
  };

  void AddLineLocked(const WideString& text, std::int32_t fontColor,
                     std::int32_t backgroundColor, bool update, TPending& pending);
  bool SaveNowLocked(TPending& pending, bool mayChooseFile);
  void PollSaveTimerLocked(TPending& pending);
  WideString DisplayTextLocked(const TLogLine& line) const;
  void Notify(const TPending& pending);

  const bool multiSelect_;
  mutable std::mutex mutex_;
  std::deque<TLogLine> lines_;
  std::int64_t totalAdded_ = 0;
  int nestingLevel_ = 0;
  std::int32_t defaultColor_ = 0;
  bool loggingEnabled_ = true;
  bool showTimeStamps_ = false;
  int maxLines_ = 0;
  int saveEveryLines_ = 10;
  std::int64_t saveIntervalMs_ = 10000;
  std::int64_t lastTimerTick_ = 0;
  bool savingEnabled_ = false;
  std::string saveFileName_;
  int unsavedCount_ = 0;
  bool saveFailing_ = false;
  std::string lastSaveError_;

  TIntegerRangeList selectedRows_;
  int anchorRow_ = -1;
  int currentRow_ = -1;

  std::function<void(bool)> changedHandler_;
  std::function<void()> chooseFileHandler_;
  TTickClock tickClock_;
  TDateTimeClock dateTimeClock_;
};

}  // namespace ky
