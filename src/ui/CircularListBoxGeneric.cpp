#include "ui/CircularListBoxGeneric.h"

#include "ui/LogSink.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "foundation/CaptionLookup.h"
#include "foundation/ColorHelpers.h"
#include "foundation/DateTimeText.h"
#include "foundation/LocaleSettings.h"

namespace ky {

namespace {

constexpr int kMaxLinePart = KyLogLineLength;  // longest text added as one line without a split
constexpr std::int32_t kRed = 0x0000FF;  // font colour of the log's own error lines

std::int64_t SteadyMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool IsBlankText(const WideString& text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= u' '; });
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Upper case of the letters of ASCII and Latin-1 (the search without match case).
char16_t UpperChar(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x178;
  return c;
}

WideString UpperText(const WideString& text) {
  WideString result = text;
  for (char16_t& c : result) c = UpperChar(c);
  return result;
}

}  // namespace

// ---- Free helpers ----

TSplitLogText SplitLogText(const WideString& text) {
  TSplitLogText result;
  const std::size_t crlf = text.find(u"\r\n");
  if (crlf != WideString::npos && crlf + 1 <= static_cast<std::size_t>(kMaxLinePart)) {
    result.First = text.substr(0, crlf);
    result.Rest = text.substr(crlf + 2);
    return result;
  }
  if (text.size() <= static_cast<std::size_t>(kMaxLinePart)) {
    result.First = text;
    return result;
  }
  // The last blank at or before character 254 (1-based).
  const std::size_t blank = text.rfind(u' ', kMaxLinePart - 1);
  std::size_t cut;
  if (blank != WideString::npos) {
    cut = blank + 1;
  } else {
    cut = kMaxLinePart + 1;
    // Never cut a character of two code units in half.
    if (IsHighSurrogate(text[cut - 1])) --cut;
  }
  result.First = text.substr(0, cut);
  result.Rest = text.substr(cut);
  return result;
}

std::string LogTimeStampText(TDateTime time) {
  const std::optional<TDateTimeParts> parts = DecodeDateTime(time);
  if (!parts) return std::string();
  const TFormatSettings& fs = LocaleFormatSettings();
  return FormatDatePattern(fs.ShortDateFormat, time, *parts, fs) + " " +
         FormatTimePattern(fs.LongTimeFormat, *parts, fs);
}

std::int32_t LogBlendHalf(std::int32_t color, std::int32_t toward) {
  // BlendColors gives toward + (color - toward) * (255 - t) / 256 per channel.
  return static_cast<std::int32_t>(BlendColors(static_cast<TKyColor>(color) & 0xFFFFFF,
                                               static_cast<TKyColor>(toward) & 0xFFFFFF, 127));
}

std::int32_t LogBracketColor(int level) {
  static const std::int32_t kBase[4] = {0x800080 /*purple*/, 0xFF0000 /*blue*/,
                                        0x008000 /*green*/, 0x0000FF /*red*/};
  const int k = ((level % 4) + 4) % 4;
  return LogBlendHalf(kBase[k], 0xFFFFFF);
}

TLogRowLayout LogRowLayout(int rowHeight, const TLogRowLevels& levels) {
  TLogRowLayout layout;
  const int h = rowHeight / 2;
  const int level = std::max(0, levels.Level);
  const int prev = std::max(0, levels.Previous);
  const int next = std::max(0, levels.Next);
  layout.Height = rowHeight;
  if (prev < level) {
    layout.Height += (level - prev) * h;
    layout.TextTop = (level - prev) * h;
  }
  if (next < level) layout.Height += (level - next) * h;
  layout.Margin = level * h;
  return layout;
}

TLogWindowSettings& LogWindowSettings() {
  static TLogWindowSettings settings;
  return settings;
}

// ---- The log ----

TCircularListBoxGeneric::TCircularListBoxGeneric(bool multiSelect)
    : multiSelect_(multiSelect), tickClock_(SteadyMillis), dateTimeClock_(NowAsDateTime) {
  lastTimerTick_ = tickClock_();
}

TCircularListBoxGeneric::~TCircularListBoxGeneric() {
  if (GetKyLogSink() == this) SetKyLogSink(nullptr);
  std::lock_guard<std::mutex> lock(mutex_);
  if (savingEnabled_ && unsavedCount_ > 0 && !saveFileName_.empty()) {
    TPending pending;  // nobody is told any more
    SaveNowLocked(pending, false);
  }
}

void TCircularListBoxGeneric::Notify(const TPending& pending) {
  std::function<void(bool)> changed;
  std::function<void()> choose;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending.changed) changed = changedHandler_;
    if (pending.chooseFile) choose = chooseFileHandler_;
  }
  if (changed) changed(pending.scroll);
  if (choose) choose();
}

void TCircularListBoxGeneric::AddLine(const WideString& text, bool update) {
  TPending pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    AddLineLocked(text, defaultColor_, -1, update, pending);
    PollSaveTimerLocked(pending);
  }
  Notify(pending);
}

void TCircularListBoxGeneric::AddLineColored(const WideString& text, std::int32_t color,
                                             bool update) {
  AddLineEx(text, color, -1, update);
}

void TCircularListBoxGeneric::AddLineEx(const WideString& text, std::int32_t fontColor,
                                        std::int32_t backgroundColor, bool update) {
  TPending pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    AddLineLocked(text, fontColor, backgroundColor, update, pending);
    PollSaveTimerLocked(pending);
  }
  Notify(pending);
}

void TCircularListBoxGeneric::AddLineLocked(const WideString& text, std::int32_t fontColor,
                                            std::int32_t backgroundColor, bool update,
                                            TPending& pending) {
  if (!loggingEnabled_) return;
  const TDateTime now = dateTimeClock_ ? dateTimeClock_() : NowAsDateTime();
  WideString remaining = text;
  while (true) {
    TSplitLogText parts;
    if (remaining.size() > static_cast<std::size_t>(kMaxLinePart) ||
        remaining.find(u"\r\n") != WideString::npos) {
      parts = SplitLogText(remaining);
    } else {
      parts.First = std::move(remaining);
    }
    TLogLine line{std::move(parts.First),
                  TCircularListBoxGenericRowInfo{nestingLevel_, backgroundColor, fontColor, now}};
    if (maxLines_ > 0 && static_cast<int>(lines_.size()) >= maxLines_ && !lines_.empty()) {
      lines_.pop_front();
    }
    lines_.push_back(std::move(line));
    ++totalAdded_;
    pending.changed = true;
    if (update) pending.scroll = true;

    if (savingEnabled_) {
      ++unsavedCount_;
      if (unsavedCount_ >= std::max(1, saveEveryLines_)) SaveNowLocked(pending, true);
    }
    if (parts.Rest.empty() || !loggingEnabled_) break;
    remaining = std::move(parts.Rest);
  }
}

void TCircularListBoxGeneric::AppendToLastLine(const WideString& text, bool update) {
  TPending pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!loggingEnabled_ || lines_.empty()) return;
    lines_.back().Text += text;
    pending.changed = true;
    pending.scroll = update;
  }
  Notify(pending);
}

void TCircularListBoxGeneric::RaiseNestingLevel() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++nestingLevel_;
}

void TCircularListBoxGeneric::LowerNestingLevel() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (nestingLevel_ > 0) --nestingLevel_;
}

int TCircularListBoxGeneric::NestingLevel() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return nestingLevel_;
}

void TCircularListBoxGeneric::SetNestingLevel(int level) {
  std::lock_guard<std::mutex> lock(mutex_);
  nestingLevel_ = std::max(0, level);
}

// ---- Reading ----

int TCircularListBoxGeneric::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(lines_.size());
}

WideString TCircularListBoxGeneric::Line(int index) const {
  WideString text;
  GetLine(index, text);
  return text;
}

bool TCircularListBoxGeneric::GetLine(int index, WideString& text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<int>(lines_.size())) return false;
  text = lines_[static_cast<std::size_t>(index)].Text;
  return true;
}

std::optional<TCircularListBoxGenericRowInfo> TCircularListBoxGeneric::RowInfo(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<int>(lines_.size())) return std::nullopt;
  return lines_[static_cast<std::size_t>(index)].Info;
}

WideString TCircularListBoxGeneric::DisplayTextLocked(const TLogLine& line) const {
  if (!showTimeStamps_ || IsBlankText(line.Text)) return line.Text;
  return UTF8ToWide(LogTimeStampText(line.Info.Time)) + u" " + line.Text;
}

WideString TCircularListBoxGeneric::DisplayText(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<int>(lines_.size())) return WideString();
  return DisplayTextLocked(lines_[static_cast<std::size_t>(index)]);
}

TLogRowLevels TCircularListBoxGeneric::RowLevels(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  TLogRowLevels levels;
  const int count = static_cast<int>(lines_.size());
  if (index < 0 || index >= count) return levels;
  auto levelOf = [&](int i) { return lines_[static_cast<std::size_t>(i)].Info.Level; };
  levels.Level = levelOf(index);
  levels.Previous = index > 0 ? levelOf(index - 1) : levels.Level;
  levels.Next = index + 1 < count ? levelOf(index + 1) : nestingLevel_;
  return levels;
}

std::int64_t TCircularListBoxGeneric::TotalAdded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return totalAdded_;
}

void TCircularListBoxGeneric::Clear() {
  TPending pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Lines waiting for the file go there first: clearing the window must not lose them.
    if (savingEnabled_ && unsavedCount_ > 0 && !saveFileName_.empty()) {
      SaveNowLocked(pending, false);
    }
    lines_.clear();
    unsavedCount_ = 0;
    selectedRows_.ClearAndFree();
    anchorRow_ = -1;
    currentRow_ = -1;
    pending.changed = true;
  }
  Notify(pending);
}

// ---- Settings ----

std::int32_t TCircularListBoxGeneric::DefaultColor() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return defaultColor_;
}

void TCircularListBoxGeneric::SetDefaultColor(std::int32_t color) {
  std::lock_guard<std::mutex> lock(mutex_);
  defaultColor_ = color;
}

void TCircularListBoxGeneric::RecolorLines(std::int32_t previous) {
  TPending pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (TLogLine& line : lines_) {
      if (line.Info.Color == previous) line.Info.Color = defaultColor_;
    }
    pending.changed = true;
  }
  Notify(pending);
}

bool TCircularListBoxGeneric::LoggingEnabled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return loggingEnabled_;
}

void TCircularListBoxGeneric::SetLoggingEnabled(bool value) {
  std::lock_guard<std::mutex> lock(mutex_);
  loggingEnabled_ = value;
}

bool TCircularListBoxGeneric::SetDisableLogging(bool value) {
  SetLoggingEnabled(!value);
  return true;
}

bool TCircularListBoxGeneric::ShowTimeStamps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return showTimeStamps_;
}

bool TCircularListBoxGeneric::SetShowTimeStamps(bool value) {
  TPending pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    showTimeStamps_ = value;
    pending.changed = true;
  }
  Notify(pending);
  return true;
}

int TCircularListBoxGeneric::MaxLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return maxLines_;
}

bool TCircularListBoxGeneric::SetMaxLines(int value) {
  std::lock_guard<std::mutex> lock(mutex_);
  maxLines_ = std::max(0, value);
  return true;
}

// ---- Saving ----

int TCircularListBoxGeneric::SaveEveryLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return saveEveryLines_;
}

bool TCircularListBoxGeneric::SetSaveEveryLines(int value) {
  std::lock_guard<std::mutex> lock(mutex_);
  saveEveryLines_ = value;
  return true;
}

int TCircularListBoxGeneric::SaveEverySeconds() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>((saveIntervalMs_ + 500) / 1000);
}

bool TCircularListBoxGeneric::SetSaveEverySeconds(int value) {
  std::lock_guard<std::mutex> lock(mutex_);
  saveIntervalMs_ = value > 0 ? static_cast<std::int64_t>(value) * 1000 : 0;
  lastTimerTick_ = tickClock_();  // a new interval starts the timer again
  return true;
}

std::int64_t TCircularListBoxGeneric::SaveTimerInterval() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return saveIntervalMs_;
}

bool TCircularListBoxGeneric::SavingEnabled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return savingEnabled_;
}

bool TCircularListBoxGeneric::SetSavingEnabled(bool value) {
  std::lock_guard<std::mutex> lock(mutex_);
  savingEnabled_ = value;
  return true;
}

std::string TCircularListBoxGeneric::SaveFileName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return saveFileName_;
}

bool TCircularListBoxGeneric::SetSaveFileName(const std::string& fileName) {
  std::lock_guard<std::mutex> lock(mutex_);
  saveFileName_ = fileName;
  return true;
}

int TCircularListBoxGeneric::UnsavedCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unsavedCount_;
}

std::string TCircularListBoxGeneric::LastSaveError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastSaveError_;
}

bool TCircularListBoxGeneric::SaveNow() {
  TPending pending;
  bool saved;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    saved = SaveNowLocked(pending, true);
  }
  Notify(pending);
  return saved;
}

bool TCircularListBoxGeneric::SaveNowLocked(TPending& pending, bool mayChooseFile) {
  if (saveFileName_.empty()) {
    if (mayChooseFile) pending.chooseFile = true;
    return false;
  }
  const std::size_t count =
      std::min(lines_.size(), static_cast<std::size_t>(std::max(0, unsavedCount_)));
  std::string data;
  for (std::size_t i = lines_.size() - count; i < lines_.size(); ++i) {
    data += WideToUTF8(DisplayTextLocked(lines_[i]));
    data += "\r\n";
  }

  int error = 0;
  errno = 0;
  if (std::FILE* file = std::fopen(saveFileName_.c_str(), "ab")) {
    if (!data.empty() && std::fwrite(data.data(), 1, data.size(), file) != data.size()) {
      error = errno != 0 ? errno : EIO;
    }
    if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  } else {
    error = errno != 0 ? errno : ENOENT;
  }

  if (error == 0) {
    unsavedCount_ = 0;
    saveFailing_ = false;
    lastSaveError_.clear();
    return true;
  }
  // The count stays, so the lines go with the next save that succeeds.
  lastSaveError_ = std::generic_category().message(error);
  if (!saveFailing_) {
    saveFailing_ = true;  // set first: the line below may try to save again
    const WideString text = GetLogText("CirListBoxUnit", "KYS_Log_LogFileNotWritten:1") +
                            UTF8ToWide(saveFileName_) +
                            GetLogText("CirListBoxUnit", "KYS_Log_LogFileNotWritten:2") +
                            UTF8ToWide(lastSaveError_);
    AddLineLocked(text, kRed, -1, false, pending);
  }
  return false;
}

void TCircularListBoxGeneric::SaveTimerTick() {
  TPending pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (savingEnabled_ && unsavedCount_ > 0) SaveNowLocked(pending, true);
  }
  Notify(pending);
}

void TCircularListBoxGeneric::PollSaveTimerLocked(TPending& pending) {
  if (saveIntervalMs_ <= 0) return;
  const std::int64_t now = tickClock_();
  if (now - lastTimerTick_ < saveIntervalMs_) return;
  lastTimerTick_ = now;
  if (savingEnabled_ && unsavedCount_ > 0) SaveNowLocked(pending, true);
}

void TCircularListBoxGeneric::PollSaveTimer() {
  TPending pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    PollSaveTimerLocked(pending);
  }
  Notify(pending);
}

bool TCircularListBoxGeneric::SaveUnsaved() {
  TPending pending;
  bool saved = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (savingEnabled_ && unsavedCount_ > 0 && !saveFileName_.empty()) {
      saved = SaveNowLocked(pending, false);
    }
  }
  Notify(pending);
  return saved;
}

bool TCircularListBoxGeneric::EnableSavingCommand() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (saveFileName_.empty() && !savingEnabled_) return true;
  savingEnabled_ = !savingEnabled_;
  unsavedCount_ = 0;
  return false;
}

void TCircularListBoxGeneric::DisableSavingCommand() {
  std::lock_guard<std::mutex> lock(mutex_);
  savingEnabled_ = !savingEnabled_;
}

void TCircularListBoxGeneric::SaveFileChosen(const std::string& fileName) {
  std::lock_guard<std::mutex> lock(mutex_);
  saveFileName_ = fileName;
  savingEnabled_ = true;
}

// ---- Selection ----

bool TCircularListBoxGeneric::IsSelected(int row) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (multiSelect_) return selectedRows_.IndexOfValue(row) >= 0;
  return row >= 0 && row == currentRow_;
}

int TCircularListBoxGeneric::CurrentRow() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return currentRow_;
}

void TCircularListBoxGeneric::SetCurrentRow(int row) {
  std::lock_guard<std::mutex> lock(mutex_);
  currentRow_ = row;
}

int TCircularListBoxGeneric::AnchorRow() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return anchorRow_;
}

std::pair<int, int> TCircularListBoxGeneric::SelectionBounds() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!multiSelect_ || selectedRows_.Empty()) return {-1, -1};
  return {selectedRows_.FirstValue(), selectedRows_.LastValue()};
}

int TCircularListBoxGeneric::FirstSelectedRow() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!multiSelect_) return currentRow_;
  return selectedRows_.Empty() ? -1 : selectedRows_.FirstValue();
}

bool TCircularListBoxGeneric::HasSelection() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return multiSelect_ && !selectedRows_.Empty();
}

void TCircularListBoxGeneric::SelectAll() {
  TPending pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!multiSelect_) return;
    selectedRows_.ClearAndFree();
    if (!lines_.empty()) selectedRows_.AddRange(0, static_cast<int>(lines_.size()) - 1, true);
    pending.changed = true;
  }
  Notify(pending);
}

void TCircularListBoxGeneric::UnselectAll() {
  TPending pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!multiSelect_) return;
    selectedRows_.ClearAndFree();
    pending.changed = true;
  }
  Notify(pending);
}

void TCircularListBoxGeneric::SelectOnly(int row) {
  TPending pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (multiSelect_) {
      selectedRows_.ClearAndFree();
      if (row >= 0) selectedRows_.AddRange(row, row, true);
    }
    currentRow_ = row;
    pending.changed = true;
  }
  Notify(pending);
}

void TCircularListBoxGeneric::SelectAt(int row, bool shift, bool ctrl) {
  TPending pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!multiSelect_ || row < 0) return;
    if (!ctrl) selectedRows_.ClearAndFree();
    if (shift) {
      if (anchorRow_ >= 0) {
        if (!ctrl) selectedRows_.AddRange(anchorRow_, anchorRow_, true);
        const int low = std::min(anchorRow_, row);
        const int high = std::max(anchorRow_, row);
        if (selectedRows_.IndexOfValue(anchorRow_) >= 0) {
          selectedRows_.AddRange(low, high, true);
        } else {
          selectedRows_.RemoveRange(low, high);
        }
      }
    } else {
      anchorRow_ = row;
      if (selectedRows_.IndexOfValue(row) >= 0) {
        selectedRows_.RemoveRange(row, row);
      } else {
        selectedRows_.AddRange(row, row, true);
      }
    }
    pending.changed = true;
  }
  Notify(pending);
}

int TCircularListBoxGeneric::FindNext(const WideString& text, bool down, bool matchCase) {
  int hit = -1;
  TPending pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const int count = static_cast<int>(lines_.size());
    if (text.empty() || count == 0) return -1;
    int first = multiSelect_ ? (selectedRows_.Empty() ? -1 : selectedRows_.FirstValue())
                             : currentRow_;
    int start = first + (down ? 1 : -1);
    start = std::max(0, std::min(start, count - 1));
    const WideString wanted = matchCase ? text : UpperText(text);
    for (int i = start; i >= 0 && i < count; i += down ? 1 : -1) {
      const WideString& line = lines_[static_cast<std::size_t>(i)].Text;
      const bool found = matchCase ? line.find(wanted) != WideString::npos
                                   : UpperText(line).find(wanted) != WideString::npos;
      if (found) {
        hit = i;
        break;
      }
    }
    if (hit < 0) return -1;
    if (multiSelect_) {
      selectedRows_.ClearAndFree();
      selectedRows_.AddRange(hit, hit, true);
    }
    currentRow_ = hit;
    pending.changed = true;
  }
  Notify(pending);
  return hit;
}

WideString TCircularListBoxGeneric::SelectionText() const {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool all = !multiSelect_ || selectedRows_.Empty();
  WideString result;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (all || selectedRows_.IndexOfValue(static_cast<int>(i)) >= 0) {
      result += lines_[i].Text;
      result += u"\r\n";
    }
  }
  return result;
}

std::vector<WideString> TCircularListBoxGeneric::LinesToPrint(bool all) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool every = all || !multiSelect_ || selectedRows_.Empty();
  std::vector<WideString> result;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (every || selectedRows_.IndexOfValue(static_cast<int>(i)) >= 0) {
      result.push_back(lines_[i].Text);
    }
  }
  return result;
}

// ---- Hooks ----

void TCircularListBoxGeneric::SetChangedHandler(std::function<void(bool)> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  changedHandler_ = std::move(handler);
}

void TCircularListBoxGeneric::SetChooseFileHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  chooseFileHandler_ = std::move(handler);
}

void TCircularListBoxGeneric::SetTickClock(TTickClock clock) {
  std::lock_guard<std::mutex> lock(mutex_);
  tickClock_ = clock ? std::move(clock) : TTickClock(SteadyMillis);
  lastTimerTick_ = tickClock_();
}

void TCircularListBoxGeneric::SetDateTimeClock(TDateTimeClock clock) {
  std::lock_guard<std::mutex> lock(mutex_);
  dateTimeClock_ = clock ? std::move(clock) : TDateTimeClock(NowAsDateTime);
}

}  // namespace ky
