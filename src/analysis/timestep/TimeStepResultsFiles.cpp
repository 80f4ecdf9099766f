// The results files of a time-step run (see TimeStepResultsFiles.h).
#include "analysis/timestep/TimeStepResultsFiles.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string_view>

#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTimeText.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "objects/KyObject.h"
#include "ui/LogSink.h"

namespace ky {

namespace fs = std::filesystem;

namespace {

// A TSA file is a few hundred bytes; anything much larger is no TSA file.
constexpr std::uintmax_t kTimeStepResultsFilesMostTSABytes = 1 << 20;

// Appends the object bytes of the value, so the argument's type alone fixes the field's width in
// the file. Callers cast to the exact integer type for that reason; an uncast size_t would shift
// every field after it.
template <class T>
void Put(std::string& bytes, T value) {
  const auto* p = reinterpret_cast<const char*>(&value);
  bytes.append(p, sizeof value);
}

// Reads values off the front of a byte buffer; false once it runs out.
class TBytes {
 public:
  // At_ never passes the buffer's end, because it moves only after a length check has passed. That
  // keeps the subtraction in those checks from wrapping below zero. A failed read leaves both the
  // position and the target as they were.
  explicit TBytes(std::vector<char> bytes) : bytes_(std::move(bytes)) {}
  template <class T>
  bool Get(T& value) {
    if (bytes_.size() - at_ < sizeof value) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool Text(std::size_t length, std::string& text) {
    if (bytes_.size() - at_ < length) return false;
    text.assign(bytes_.data() + at_, length);
    at_ += length;
    return true;
  }
  std::size_t Left() const { return bytes_.size() - at_; }

 private:
  std::vector<char> bytes_;
  std::size_t at_ = 0;
};

// Nine significant digits are enough to get the same float back from the text; 0.1f becomes
// "0.100000001".
std::string NumberText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

}  // namespace

// Only the last extension is replaced, and a name without one gets it appended: "run.a.tsb" with
// ".tsa" gives "run.a.tsa", and "run" gives "run.tsa". Either name of a pair therefore leads to
// the other.
std::string ResultsFileName(const std::string& name, const std::string& extension) {
  return fs::path(name).replace_extension(extension).string();
}

// Both outputs are zeroed first, so a caller that ignores the result still gets 0 and 0 rather
// than leftovers.
bool GetTSBFileStamp(const std::string& name, std::int32_t& stamp, std::int32_t& size) {
  stamp = size = 0;
  const fs::path tsb = ResultsFileName(name, ".tsb");
  std::error_code ec;
  const std::uintmax_t bytes = fs::file_size(tsb, ec);
  if (ec) return false;
  const fs::file_time_type written = fs::last_write_time(tsb, ec);
  if (ec) return false;
  const std::time_t t = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written)));
  std::tm local{};
  if (!localtime_r(&t, &local)) return false;
  // For 15 March 2024, 14:30:20, the date is 44 << 9 | 3 << 5 | 15 = 0x586F and the time is 14 <<
  // 11 | 30 << 5 | 10 = 0x73CA, which makes the stamp 0x586F73CA. Halving the seconds means that
  // 20 and 21 give the same stamp. From 2044 on the top bit is set and the stamp is negative, so
  // compare stamps for equality, not for order.
  const auto date = static_cast<std::uint32_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  const auto time = static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  stamp = static_cast<std::int32_t>((date << 16) | (time & 0xFFFF));
  // A size beyond the int32 range is recorded as 2147483647 instead of wrapping to a negative
  // number.
  size = static_cast<std::int32_t>(std::min<std::uintmax_t>(bytes, std::numeric_limits<std::int32_t>::max()));
  return true;
}

bool WriteTSAFile(const std::string& name, const TKyTSAInfo& info, std::string& errorText) {
  std::int32_t stamp = 0, size = 0;
  GetTSBFileStamp(name, stamp, size);
  std::string bytes;
  Put(bytes, KyTSAVersion);
  Put(bytes, stamp);
  Put(bytes, size);
  // The cut keeps the length within its uint16 field, so the length written always equals the
  // bytes that follow it.
  const std::string user = info.UserName.substr(0, 0xFFFF);
  Put(bytes, static_cast<std::uint16_t>(user.size()));
  bytes += user;
  Put(bytes, static_cast<std::uint8_t>(info.ActualTest ? 1 : 0));
  Put(bytes, static_cast<std::uint8_t>(info.WasPaused ? 1 : 0));
  Put(bytes, static_cast<std::int32_t>(info.TimeScales.size()));
  for (const std::int32_t scale : info.TimeScales) Put(bytes, scale);
  AddMessageToLog(GetLogText("TimeDomainOPF", "KYS_Log_StoringDataInNimTSAVersionFormatIn:1") +
                      UTF8ToWide(std::to_string(KyTSAVersion)) +
                      GetLogText("TimeDomainOPF", "KYS_Log_StoringDataInNimTSAVersionFormatIn:2") + UTF8ToWide(name),
                  false);
  if (!WriteFileSafely(name, bytes, errorText)) return false;
  AddMessageToLog(GetLogText("TimeDomainOPF", "KYS_Log_StoreSuccessful"), false);
  return true;
}

bool ReadTSAFile(const std::string& name, TKyTSAInfo& info, std::string& errorText) {
  info = {};
  std::error_code ec;
  const std::uintmax_t length = fs::file_size(name, ec);
  // The bound is checked before the buffer is allocated, so an oversized file costs no memory.
  if (ec || length > kTimeStepResultsFilesMostTSABytes) {
    errorText = "The file \"" + name + "\" cannot be read as a TSA file.";
    return false;
  }
  std::vector<char> data(static_cast<std::size_t>(length));
  std::ifstream in(name, std::ios::binary);
  if (!in.read(data.data(), static_cast<std::streamsize>(data.size()))) {
    errorText = "The file \"" + name + "\" cannot be read as a TSA file.";
    return false;
  }
  TBytes bytes(std::move(data));
  auto damaged = [&] {
    errorText = "The TSA file \"" + name + "\" is damaged.";
    return false;
  };
  std::int32_t version = 0;
  if (!bytes.Get(version)) return damaged();
  // This counts as success with the default record, so IsKeptTestRun answers false for such a
  // file.
  if (version <= 0) return true;
  std::uint16_t userLength = 0;
  std::uint8_t actual = 0, paused = 0;
  std::int32_t count = 0;
  // The order of these reads is the file's layout, and the short circuit matters: userLength must
  // be read before Text uses it. After a failure Info may be partly filled, so use it only when
  // the result is true.
  if (!bytes.Get(info.TSBFileAge) || !bytes.Get(info.TSBFileSize) || !bytes.Get(userLength) ||
      !bytes.Text(userLength, info.UserName) || !bytes.Get(actual) || !bytes.Get(paused) || !bytes.Get(count))
    return damaged();
  // The count is checked before the resize, so a damaged count cannot ask for a huge allocation.
  // With 12 bytes left, 3 scales pass and 4 are refused. Dividing the bytes left avoids the
  // overflow that multiplying the count could bring.
  if (count < 0 || static_cast<std::size_t>(count) > bytes.Left() / sizeof(std::int32_t)) return damaged();
  info.ActualTest = actual != 0;
  info.WasPaused = paused != 0;
  info.TimeScales.resize(static_cast<std::size_t>(count));
  for (std::int32_t& scale : info.TimeScales)
    if (!bytes.Get(scale)) return damaged();
  return true;
}

// A missing .tsb never matches, even against a recorded 0 and 0, because the stamp must be
// obtained first.
bool TSBFileStampMatches(const std::string& name, std::int32_t stamp, std::int32_t size) {
  std::int32_t present = 0, bytes = 0;
  return GetTSBFileStamp(name, present, bytes) && present == stamp && bytes == size;
}

TKyTSAInfo ScriptRunTSAInfo(TPowerSystem& ps) {
  TKyTSAInfo info;
  info.UserName = ps.Identification().GetUserName();
  info.TimeScales.push_back(KyCaseTimePoints(ps).TimeScale);
  return info;
}

bool WriteResultsFiles(TPowerSystem& ps, const std::string& name, const TKyTSAInfo& info, std::string& errorText) {
  // The .tsb is complete before its stamp and size are recorded.
  return WriteTSBFile(ps, ResultsFileName(name, ".tsb"), KyResultsTSBVersion, errorText) &&
         WriteTSAFile(ResultsFileName(name, ".tsa"), info, errorText);
}

namespace {
// KeptTestRunName builds names with this mark and ScoringWorkbookOf takes them apart with it.
// Changing it would cut test runs already on disk off from their workbook.
constexpr std::string_view kTestRunMark = " Test ";
}  // namespace

std::string KeptTestRunName(const std::string& defaultFile) {
  const fs::path file(defaultFile);
  const std::string stem = (file.parent_path() / file.stem()).string() + std::string(kTestRunMark);
  std::error_code ec;
  for (int n = 1;; ++n) {
    // The lowest free number wins, so gaps are filled again. A lone .tsa is enough to block a
    // number: with only "Case Test 1.tsa" present, "Case.tsb" gives "Case Test 2".
    const std::string name = stem + std::to_string(n);
    if (!fs::exists(name + ".tsb", ec) && !fs::exists(name + ".tsa", ec)) return name;
  }
}

// A missing, unreadable or damaged TSA file counts as no kept test; the reason is dropped.
bool IsKeptTestRun(const std::string& tsb) {
  const std::string tsa = ResultsFileName(tsb, ".tsa");
  std::error_code ec;
  if (!fs::is_regular_file(tsa, ec)) return false;
  TKyTSAInfo info;
  std::string error;
  return ReadTSAFile(tsa, info, error) && info.ActualTest;
}

std::string ScoringWorkbookOf(const std::string& tsb) {
  fs::path book = fs::path(tsb).replace_extension(".xls");
  std::error_code ec;
  if (fs::is_regular_file(book, ec)) return book.string();
  // "<stem> Test <n>": the workbook of "<stem>".
  const std::string stem = fs::path(tsb).stem().string();
  // The last mark counts, so "A Test 2 Test 3" leads to "A Test 2.xls". For "Peak Test 3" the mark
  // is at 4 and the digits start at 10, which leaves "Peak". "Peak Test " and "Peak Test 3b" do
  // not qualify and keep their own name.
  const std::size_t mark = stem.rfind(kTestRunMark);
  const std::size_t digits = mark == std::string::npos ? 0 : mark + kTestRunMark.size();
  if (mark == std::string::npos || digits == stem.size() ||
      stem.find_first_not_of("0123456789", digits) != std::string::npos)
    return book.string();
  const fs::path taken = fs::path(tsb).parent_path() / (stem.substr(0, mark) + ".xls");
  // When neither workbook exists, the .tsb's own .xls name is returned, so the result is no proof
  // that the file is there.
  return fs::is_regular_file(taken, ec) ? taken.string() : book.string();
}

std::vector<TKyCustomResultTable> ScoringResultTables(TKyOPFTimePointList& list) {
  // Sheets are found by these names, so the inner spacing counts too, including the two spaces
  // after "Gen".
  static const std::pair<TKyCustomResultKind, const char*> kTables[] = {
      {TKyCustomResultKind::Area, "Area Timepoint Custom Results"},
      {TKyCustomResultKind::Bus, "Bus Timepoint Custom Results"},
      {TKyCustomResultKind::Gen, "Gen  Timepoint Custom Results"},
      {TKyCustomResultKind::Line, "Line Timepoint Custom Results"},
      {TKyCustomResultKind::Zone, "Zone Timepoint Custom Results"},
  };
  std::vector<TKyCustomResultTable> tables;
  for (const auto& [kind, sheet] : kTables) {
    TKyCustomResultTable table;
    table.SheetName = sheet;
    const TKyCustomResultDefinition& d = list.CustomResults[static_cast<int>(kind)];
    // One column per pair of object and field type: 3 objects with 2 field types give 6 columns,
    // plus "Time".
    const int columns = static_cast<int>(d.Objects.size() * d.FieldTypes.size());
    std::vector<std::string> header{"Time"};
    for (int column = 1; column <= columns; ++column) {
      TKyObject* object = nullptr;
      int fieldType = 0, location = 0;
      std::string text;
      if (list.CustomResultCell(column, d, object, fieldType, location) && object)
        text = object->whoAmI(0, 0) + " " + KyObjectFieldVariableName(static_cast<std::uint16_t>(fieldType), location);
      // A column whose object is not found still gets an empty heading, which keeps the headings
      // in line with the cells below.
      header.push_back(std::move(text));
    }
    table.Rows.push_back(std::move(header));
    for (int i = 1; i <= list.Count(); ++i) {
      const TKyOPFTimePoint* point = list.TimePointAt(i);
      const std::vector<float>& values = point->CustomResults[static_cast<int>(kind)];
      std::vector<std::string> row{FileDateTimeText(point->TimeStamp)};
      for (int column = 1; column <= columns; ++column) {
        // The stored position is counted from 1 and may differ from the column shown. A position
        // outside the point's values gives an empty cell, so every row is as long as the header.
        const int c = list.CustomResultColumn(column, d);
        row.push_back(c >= 1 && c <= static_cast<int>(values.size()) ? NumberText(values[static_cast<std::size_t>(c - 1)])
                                                                      : std::string());
      }
      table.Rows.push_back(std::move(row));
    }
    tables.push_back(std::move(table));
  }
  return tables;
}

}  // namespace ky
