// Parsing an IEEE Common Format file into its records (the first step of reading).
//
// Top-level lines are read until one starts with "END". The title line gives the MVA base:
// the second blank-separated item when it is a number, else the number in columns 32-37
// (where the published files and this program's writer put it), else 100. Lines before
// the first bus section become the case description; lines between later sections are
// skipped. A section runs from the line after its header up to and including its
// terminator: a record whose key number is 0 or less (or a word) ends it. A field that must
// hold a number and holds anything else but blanks fails the read, naming the file, the
// line, the section and the field.
//
// Fixed columns read (1-based, inclusive); where a published file uses other columns the
// published ones are given in brackets:
//   bus:     number 1-5 [1-4], name 6-13 [6-17], area 18-20 [19-20], zone 21-23, type 26,
//            volts 28-33, angle 34-40, load MW 41-49, Mvar 50-58, generation MW 59-67,
//            Mvar 68-75, base kV 77-83, desired volts 85-90, Mvar limits 91-98 (max) and
//            99-106 (min), shunt G 107-114, B 115-122; the generation fields, desired volts
//            and limits only for types 2 and 3.
//   branch:  from 1-5 [1-4], to 6-10 [6-9], circuit 16-17 [17], type 19, R 20-29,
//            X 30-39 [30-40], B 41-49 [41-50], ratings 51-55, 57-61, 63-67, control bus
//            69-73 [69-72], turns ratio 77-82, angle 84-90, tap (angle) limits 91-97 and
//            98-104, step 105-111 [106-111], regulation limits 113-119 and 120-126,
//            status 133-137 (not published; blank is closed).
//   loss zone: number 1-3, name 5-16 cut to 8 characters (also in the token form).
//   interchange: area 1-3 [1-2], slack bus 4-8 [4-7], export MW 21-28, tolerance MW
//            29-35 [30-35], area code 38-43 (the name; blank: columns 46-57).
//   tie line: metered bus 1-5 [1-4], other bus 11-15 [11-14], circuit 21-23.
// The token form reads the same values in the order of the published fields (see the
// section readers below).
#include "formats/ieee/IEEECaseSteps.h"

#include <algorithm>
#include <map>
#include <optional>

#include "foundation/CaptionLookup.h"
#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "ui/LogSink.h"

namespace ky::ieee {

// ---------------------------------------------------------------------------------------
// Texts

std::string LogText(std::string_view key) { return WideToUTF8(GetLogText(kFileIO, key)); }

std::string LogPieces(std::string_view key, std::initializer_list<std::string> values) {
  std::string text;
  int piece = 1;
  for (const std::string& value : values) {
    text += LogText(std::string(key) + ":" + std::to_string(piece++));
    text += value;
  }
  text += LogText(std::string(key) + ":" + std::to_string(piece));
  return text;
}

std::string AtLine(const std::string& fileName, int line) {
  return fileName + LogPieces("KYS_Log_IEEEFileLine", {std::to_string(line)});
}

void LogLine(IKyLogSink* log, const std::string& text) {
  if (log)
    log->AddLine(UTF8ToWide(text), true);
  else
    AddMessageToLog(UTF8ToWide(text), true);
}

namespace {

// Lines read outside the sections before the reading gives up for want of an END line.
constexpr int kMaxTopLevelLines = 200;

// ---- Fixed columns ----

// Columns From to To (1-based, inclusive) of the line, blanks removed at both ends.
std::string_view Columns(std::string_view line, int from, int to) {
  const auto first = static_cast<std::size_t>(from - 1);
  if (first >= line.size()) return {};
  return TrimBlankView(line.substr(first, static_cast<std::size_t>(to - from + 1)));
}

std::optional<double> RealOf(std::string_view text) {
  double value = 0;
  if (!StringClass::TryValToDouble(TrimBlankView(text), value)) return std::nullopt;
  return value;
}

// ---- Sections ----

struct TSectionInfo {
  std::string_view Key;        // first three characters of the header, upper-cased
  TSectionKind Kind;
  std::string_view ProgressKey;
  std::string_view NameKey;    // the section's name in messages
};

constexpr TSectionInfo kSections[] = {
    {"BUS", TSectionKind::Bus, "KYS_Log_Readingbusdata", "KYS_Log_IEEESectionBus"},
    {"BRA", TSectionKind::Branch, "KYS_Log_Readinglinedata", "KYS_Log_IEEESectionBranch"},
    {"LOS", TSectionKind::LossZone, "KYS_Log_Readingzonedata", "KYS_Log_IEEESectionLossZone"},
    {"INT", TSectionKind::Interchange, "KYS_Log_Readinginterchangedata",
     "KYS_Log_IEEESectionInterchange"},
    {"TIE", TSectionKind::TieLine, "KYS_Log_Readingtielinedata", "KYS_Log_IEEESectionTieLine"},
};

// The key of the line that ends the file, and the word before a header's count.
constexpr std::string_view kEndKey = "END";
constexpr std::string_view kItemsWord = "ITEMS";

const TSectionInfo* SectionOfKey(std::string_view key) {
  for (const TSectionInfo& info : kSections)
    if (info.Key == key) return &info;
  return nullptr;
}

// How a record's key number is taken: the section goes on with the record, skips it or
// ends there.
enum class TKeyAction { Record, Skip, End };

// The records a section holds.
std::size_t SectionRecordCount(const TSection& section) {
  return section.Buses.size() + section.Branches.size() + section.LossZones.size() + section.Interchanges.size() +
         section.TieLines.size();
}

// A section header that gives its count ("BUS DATA FOLLOWS  14 ITEMS") announces the records
// that follow; the reader reads to the section's end mark, and says when the two differ.
// Fewer records than announced are read and said (published files put a record after the
// mark and count it); more than announced refuse the file (Refused set): the count or the
// records are damaged, and no reader may trust either. Empty when they agree or the header
// gives no count.
std::string SectionItemsDiffer(const TSection& section, std::string_view header, const std::string& fileName,
                               int line, bool& refused) {
  refused = false;
  const std::string upper = AsciiUpperText(header);
  const std::size_t items = upper.find(kItemsWord);
  if (items == std::string::npos) return {};
  std::size_t end = items;
  while (end > 0 && (upper[end - 1] == ' ' || upper[end - 1] == '\t')) --end;
  std::size_t begin = end;
  while (begin > 0 && upper[begin - 1] >= '0' && upper[begin - 1] <= '9') --begin;
  if (begin == end) return {};
  const std::string count = upper.substr(begin, end - begin);
  const std::optional<std::int32_t> announced = StrictIntText(count);
  const std::size_t held = SectionRecordCount(section);
  if (announced && static_cast<std::size_t>(*announced) == held) return {};
  const std::string text = fileName + ", line " + std::to_string(line) + ": the section header announces " + count +
                           " items, and the section holds " + std::to_string(held) + " records";
  refused = !announced || static_cast<std::size_t>(*announced) < held;
  return text + (refused ? "; the file is not read." : "; the records read are kept.");
}

class TParser {
 public:
  TParser(TFileStringList& lines, bool freeFormat, TParsedCase& parsed, std::string& errorText)
      : lines_(lines), free_(freeFormat), parsed_(parsed), error_(errorText) {}

  bool ParseSection(const TSectionInfo& info, int headerLine) {
    TSection section;
    section.Kind = info.Kind;
    section.HeaderLine = headerLine;
    for (;;) {
      if (lines_.Eof()) {
        error_ = AtLine(parsed_.FileName, lines_.Count()) +
                 LogPieces("KYS_Log_IEEEFileEndsInSection",
                           {LogText(info.NameKey), std::to_string(headerLine)});
        return false;
      }
      const int line = lines_.LineNumber();
      section_ = LogText(info.NameKey);
      record_ = line;
      bool ended = false;
      bool ok = true;
      switch (info.Kind) {
        case TSectionKind::Bus: ok = ReadBus(line, section, ended); break;
        case TSectionKind::Branch: ok = ReadBranch(line, section, ended); break;
        case TSectionKind::LossZone: ok = ReadLossZone(line, section, ended); break;
        case TSectionKind::Interchange: ok = ReadInterchange(line, section, ended); break;
        case TSectionKind::TieLine: ok = ReadTieLine(line, section, ended); break;
      }
      if (!ok || !FieldsRead()) return false;
      if (ended) break;
    }
    parsed_.Sections.push_back(std::move(section));
    return true;
  }

 private:
  // The text of the current line from the cursor on.
  std::string_view RestOfLine() {
    const std::string_view text = lines_.Strings(lines_.Line());
    const auto col = static_cast<std::size_t>(lines_.Col());
    return col < text.size() ? text.substr(col) : std::string_view{};
  }

  bool Fail(int line, const std::string& text) {
    error_ = AtLine(parsed_.FileName, line) + text;
    return false;
  }

  void Warn(int line, const std::string& text) {
    parsed_.Warnings.push_back(AtLine(parsed_.FileName, line) + text);
  }

  // The key number of a record, from its text. Blank is 0; a text that is no number ends
  // the section with a warning (the records after it are not read as this section's).
  // A key that begins like a number but is none fails the read.
  std::optional<std::int32_t> KeyOf(int line, std::string_view text) {
    text = TrimBlankView(text);
    if (text.empty()) return 0;
    if (std::optional<std::int32_t> value = StrictIntText(text)) return value;
    if (!BeginsLikeNumberText(text))
      Warn(line, LogPieces("KYS_Log_IEEENotANumber", {std::string(text)}));
    else if (fieldError_.empty())
      fieldError_ = NotANumberText(Place(line, "number"), text);
    return std::nullopt;
  }

  // ---- Fields ----
  // Blank fields take their default; a field that is no number notes the first error of
  // the record (the file, the line, the record kind and the field), which fails the read.
  TFieldPlace Place(int line, std::string field) const {
    return {parsed_.FileName, line, section_, std::move(field)};
  }
  static std::string ColumnsName(const char* name, int from, int to) {
    return std::string(name) + " (columns " + std::to_string(from) + "-" + std::to_string(to) + ")";
  }
  // The number of a fixed-column field. Published files do not all keep the columns: a
  // window that holds its field's number and, after blanks, the start of the next field
  // (number characters only) gives its first number; anything else stays whole.
  static std::string_view ColumnNumber(std::string_view text) {
    const std::size_t blank = text.find_first_of(" \t");
    if (blank == std::string_view::npos) return text;
    if (text.find_first_not_of(" \t0123456789.+-eE", blank) != std::string_view::npos) return text;
    return text.substr(0, blank);
  }
  // The places of fields are named only for a field that is refused.
  std::int32_t IntAt(std::string_view text, int from, int to, const char* name, std::int32_t def = 0,
                     const TFieldRange& range = KyWholeFieldRange) {
    return ReadIntField(ColumnNumber(Columns(text, from, to)), def,
                        [&] { return Place(record_, ColumnsName(name, from, to)); }, fieldError_, false, range);
  }
  double RealAt(std::string_view text, int from, int to, const char* name, double def = 0) {
    return ReadRealField(ColumnNumber(Columns(text, from, to)), def,
                         [&] { return Place(record_, ColumnsName(name, from, to)); }, fieldError_);
  }
  std::int32_t IntToken(const char* name) {
    const std::string token = lines_.ReadUpperToken();
    return ReadIntField(token, 0, [&] { return Place(record_, name); }, fieldError_);
  }
  double RealToken(const char* name) {
    const std::string token = lines_.ReadUpperToken();
    return ReadRealField(token, 0, [&] { return Place(record_, name); }, fieldError_);
  }
  // After a record: false (the read fails) when a field was no number.
  bool FieldsRead() {
    if (fieldError_.empty()) return true;
    error_ = fieldError_;
    return false;
  }

  // The key of a token-form record: the first token.
  std::optional<std::int32_t> TokenKey(int line) { return KeyOf(line, lines_.ReadUpperToken()); }

  // Bus and branch records need more than their number.
  bool CheckMoreThanNumber(int line) {
    if (!IsBlankOnlyText(RestOfLine())) return true;
    return Fail(line, LogText("KYS_Log_IEEERecordHoldsOnlyNumber"));
  }

  // ---- Bus records ----

  bool ReadBus(int line, TSection& section, bool& ended) {
    TBusRecord r;
    r.Line = line;
    std::optional<std::int32_t> number;
    if (free_) {
      number = TokenKey(line);
      if (number && *number > 0) {
        if (!CheckMoreThanNumber(line)) return false;
        ReadBusTokens(r);
      }
      lines_.ReadRestOfLine();
    } else {
      const std::string text = lines_.ReadRestOfLine();
      number = KeyOf(line, Columns(text, 1, 5));
      if (number && *number > 0) ReadBusColumns(text, r);
    }
    if (!number || *number <= 0) {
      ended = true;
      return true;
    }
    r.Number = *number;
    if (r.Type < 0 || r.Type > 4)
      return Fail(line, LogPieces("KYS_Log_IEEEBusTypeInvalid", {std::to_string(r.Type)}));
    const auto [at, inserted] = busLines_.emplace(r.Number, line);
    if (!inserted)
      return Fail(line, LogPieces("KYS_Log_IEEEBusRepeated",
                                  {std::to_string(r.Number), std::to_string(at->second)}));
    section.Buses.push_back(std::move(r));
    return true;
  }

  void ReadBusColumns(std::string_view text, TBusRecord& r) {
    const auto first = std::min<std::size_t>(5, text.size());
    r.Name = std::string(text.substr(first, 8));
    r.Area = IntAt(text, 18, 20, "area", 0, KyNonNegativeWholeRange);
    r.Zone = IntAt(text, 21, 23, "zone", 0, KyNonNegativeWholeRange);
    r.Type = IntAt(text, 26, 26, "type");
    r.Volt = RealAt(text, 28, 33, "volts");
    r.AngleDeg = RealAt(text, 34, 40, "angle");
    r.LoadMW = RealAt(text, 41, 49, "load MW");
    r.LoadMvar = RealAt(text, 50, 58, "load Mvar");
    r.BaseKV = RealAt(text, 77, 83, "base kV");
    if (r.Type >= 2) {
      r.GenMW = RealAt(text, 59, 67, "generation MW");
      r.GenMvar = RealAt(text, 68, 75, "generation Mvar");
      r.DesiredVolt = RealAt(text, 85, 90, "desired volts", 1.0);
      r.MaxMvar = RealAt(text, 91, 98, "maximum Mvar");
      r.MinMvar = RealAt(text, 99, 106, "minimum Mvar");
    }
    r.ShuntG = RealAt(text, 107, 114, "shunt G");
    r.ShuntB = RealAt(text, 115, 122, "shunt B");
  }

  // Number (read), name, a number not used, area, zone (not used: the bus keeps zone 0),
  // type, volts, angle, load MW and Mvar, generation MW and Mvar, base kV, desired volts,
  // maximum and minimum Mvar, shunt G and B. The name is the first character that is not
  // a blank as it stands, followed by the next token upper-cased, at most 8 characters.
  void ReadBusTokens(TBusRecord& r) {
    char first = ' ';
    while (!lines_.AtLineEnd() && (first == ' ' || first == '\t')) first = lines_.NextChar();
    r.Name = LeftJustifyText((std::string(1, first) + lines_.ReadUpperToken()).substr(0, 8), 8);
    RealToken("field 3");
    r.Area = IntToken("area");
    IntToken("zone");
    r.Type = IntToken("type");
    r.Volt = RealToken("volts");
    r.AngleDeg = RealToken("angle");
    r.LoadMW = RealToken("load MW");
    r.LoadMvar = RealToken("load Mvar");
    r.GenMW = RealToken("generation MW");
    r.GenMvar = RealToken("generation Mvar");
    r.BaseKV = RealToken("base kV");
    r.DesiredVolt = RealToken("desired volts");
    r.MaxMvar = RealToken("maximum Mvar");
    r.MinMvar = RealToken("minimum Mvar");
    r.ShuntG = RealToken("shunt G");
    r.ShuntB = RealToken("shunt B");
  }

  // ---- Branch records ----

  bool ReadBranch(int line, TSection& section, bool& ended) {
    TBranchRecord r;
    r.Line = line;
    std::optional<std::int32_t> from;
    if (free_) {
      from = TokenKey(line);
      if (from && *from > 0) {
        if (!CheckMoreThanNumber(line)) return false;
        ReadBranchTokens(r);
      }
      lines_.ReadRestOfLine();
    } else {
      const std::string text = lines_.ReadRestOfLine();
      from = KeyOf(line, Columns(text, 1, 5));
      if (from && *from > 0) ReadBranchColumns(text, r);
    }
    if (!from || *from <= 0) {
      ended = true;
      return true;
    }
    r.From = *from;
    if (r.Type < -4 || r.Type > 4)
      return Fail(line, LogPieces("KYS_Log_IEEEBranchTypeInvalid", {std::to_string(r.Type)}));
    section.Branches.push_back(r);
    return true;
  }

  void ReadBranchColumns(std::string_view text, TBranchRecord& r) {
    r.To = IntAt(text, 6, 10, "to bus");
    r.Circuit = IntAt(text, 16, 17, "circuit");
    r.Type = IntAt(text, 19, 19, "type");
    r.R = RealAt(text, 20, 29, "R");
    r.X = RealAt(text, 30, 39, "X");
    r.B = RealAt(text, 41, 49, "B");
    r.Ratings = {RealAt(text, 51, 55, "rating 1"), RealAt(text, 57, 61, "rating 2"), RealAt(text, 63, 67, "rating 3")};
    r.ControlBus = IntAt(text, 69, 73, "control bus");
    r.TapRatio = RealAt(text, 77, 82, "turns ratio");
    r.PhaseDeg = RealAt(text, 84, 90, "angle");
    r.MinTap = RealAt(text, 91, 97, "minimum tap");
    r.MaxTap = RealAt(text, 98, 104, "maximum tap");
    r.Step = RealAt(text, 105, 111, "step");
    r.MinLimit = RealAt(text, 113, 119, "minimum limit");
    r.MaxLimit = RealAt(text, 120, 126, "maximum limit");
    const std::string_view status = Columns(text, 133, 137);
    const auto place = [&] { return Place(record_, ColumnsName("status", 133, 137)); };
    r.Status = (!status.empty() && ReadIntField(status, 1, place, fieldError_) == 0) ? 0 : 1;
  }

  // From (read), to, area and zone (not used), circuit (negative: the branch is open),
  // type, R, X, B, three ratings, control bus, side (not used), turns ratio, angle, tap
  // (angle) limits, step, regulation limits.
  void ReadBranchTokens(TBranchRecord& r) {
    r.To = IntToken("to bus");
    IntToken("area");
    IntToken("zone");
    const std::int32_t circuit = IntToken("circuit");
    r.Status = circuit < 0 ? 0 : 1;
    r.Circuit = circuit < 0 ? -circuit : circuit;
    r.Type = IntToken("type");
    r.R = RealToken("R");
    r.X = RealToken("X");
    r.B = RealToken("B");
    r.Ratings = {RealToken("rating 1"), RealToken("rating 2"), RealToken("rating 3")};
    r.ControlBus = IntToken("control bus");
    IntToken("side");
    r.TapRatio = RealToken("turns ratio");
    r.PhaseDeg = RealToken("angle");
    r.MinTap = RealToken("minimum tap");
    r.MaxTap = RealToken("maximum tap");
    r.Step = RealToken("step");
    r.MinLimit = RealToken("minimum limit");
    r.MaxLimit = RealToken("maximum limit");
  }

  // ---- Loss zones (fixed columns in both forms) ----

  bool ReadLossZone(int line, TSection& section, bool& ended) {
    const std::string text = lines_.ReadRestOfLine();
    const std::optional<std::int32_t> number = KeyOf(line, Columns(text, 1, 3));
    if (!number || *number <= 0) {
      ended = true;
      return true;
    }
    TLossZoneRecord r;
    r.Line = line;
    r.Number = *number;
    const std::string name = text.size() > 4 ? text.substr(4, 12) : std::string();
    r.Name = std::string(TrimBlankView(FitTextToWidth(LeftJustifyText(name, 12), 8, false)));
    section.LossZones.push_back(std::move(r));
    return true;
  }

  // ---- Interchange records ----

  // Area 0 is skipped; a negative area, or one that is not a number, ends the section.
  bool ReadInterchange(int line, TSection& section, bool& ended) {
    TInterchangeRecord r;
    r.Line = line;
    std::optional<std::int32_t> area;
    if (free_) {
      area = TokenKey(line);
      r.SlackBus = IntToken("slack bus");
      lines_.ReadToken();
      r.ExportMW = RealToken("export MW");
      r.ToleranceMW = RealToken("tolerance MW");
      r.Name = lines_.ReadUpperToken();
      lines_.ReadRestOfLine();
    } else {
      const std::string text = lines_.ReadRestOfLine();
      const std::string_view key = Columns(text, 1, 3);
      area = key.empty() ? std::nullopt : KeyOf(line, key);
      r.SlackBus = IntAt(text, 4, 8, "slack bus");
      r.ExportMW = RealAt(text, 21, 28, "export MW");
      r.ToleranceMW = RealAt(text, 29, 35, "tolerance MW");
      r.Name = std::string(Columns(text, 38, 43));
      if (r.Name.empty()) r.Name = std::string(Columns(text, 46, 57));
    }
    if (!area || *area < 0) {
      ended = true;
      return true;
    }
    if (*area == 0) return true;
    r.Area = *area;
    section.Interchanges.push_back(std::move(r));
    return true;
  }

  // ---- Tie lines ----

  // Metered bus 0 is skipped; a negative one, or one that is not a number, ends the section.
  bool ReadTieLine(int line, TSection& section, bool& ended) {
    TTieLineRecord r;
    r.Line = line;
    std::optional<std::int32_t> metered;
    if (free_) {
      metered = TokenKey(line);
      IntToken("metered area");
      r.OtherBus = IntToken("other bus");
      IntToken("other area");
      r.Circuit = lines_.ReadTwoCharID(" 1", true);
      lines_.ReadRestOfLine();
    } else {
      const std::string text = lines_.ReadRestOfLine();
      const std::string_view key = Columns(text, 1, 5);
      metered = key.empty() ? std::nullopt : KeyOf(line, key);
      r.OtherBus = IntAt(text, 11, 15, "other bus");
      r.Circuit = RemoveBlanks(Columns(text, 21, 23)).substr(0, 2);
    }
    if (!metered || *metered < 0) {
      ended = true;
      return true;
    }
    if (*metered == 0 || r.OtherBus <= 0) return true;
    r.MeteredBus = *metered;
    section.TieLines.push_back(std::move(r));
    return true;
  }

  TFileStringList& lines_;
  bool free_;
  TParsedCase& parsed_;
  std::string& error_;
  std::map<std::int32_t, int> busLines_;  // bus number -> line of its record
  // The record kind of the section being read and the line of the record.
  std::string section_;
  int record_ = 0;
  // The first field of the record that is no number.
  std::string fieldError_;
};

// The MVA base of the title line; see the file's head comment.
double TitleMVABase(std::string_view title, bool isSectionHeader) {
  const std::vector<std::string> items = StringClass::SplitQuotedStopAt(title, " ,", "", '\'');
  float value = 0;
  if (items.size() >= 2 && StringClass::TryValToSingle(items[1], value)) return value;
  if (!isSectionHeader)
    if (std::optional<double> base = RealOf(Columns(title, 32, 37))) return *base;
  return 100;
}

std::string KeyOfLine(std::string_view text, bool upper) {
  const std::string key(text.substr(0, 3));
  return upper ? AsciiUpperText(key) : key;
}

}  // namespace

bool ParseCase(TFileStringList& lines, bool freeFormat, bool logProgress, IKyLogSink* log,
               TParsedCase& parsed, std::string& lastLine, std::string& errorText) {
  parsed.FileName = lines.FileName();
  lines.Rewind();
  if (lines.Count() == 0) {
    errorText = AtLine(parsed.FileName, 1) + LogText("KYS_Log_IEEENoData");
    return false;
  }
  if (logProgress) LogLine(log, LogText("KYS_Log_ReadingIEEECommonFormatCase"));
  TParser parser(lines, freeFormat, parsed, errorText);

  int lineNumber = lines.LineNumber();
  std::string line = lines.ReadRestOfLine();
  // The title line's key is taken as it stands, every later one upper-cased.
  std::string key = KeyOfLine(line, false);
  parsed.MVABase = TitleMVABase(line, SectionOfKey(key) != nullptr || key == kEndKey);
  int topLevel = 0;
  bool busSectionMet = false;
  bool sectionMet = false;
  while (key != kEndKey) {
    if (topLevel >= kMaxTopLevelLines) {
      errorText = AtLine(parsed.FileName, lineNumber) +
                  WideToUTF8(GetMsgText(kFileIO, "KYS_Msg_ErrorInCaseFileAbort"));
      return false;
    }
    if (const TSectionInfo* info = SectionOfKey(key)) {
      if (logProgress) LogLine(log, LogText(info->ProgressKey));
      if (info->Kind == TSectionKind::Bus) busSectionMet = true;
      sectionMet = true;
      if (!parser.ParseSection(*info, lineNumber)) return false;
      bool refused = false;
      if (const std::string differs =
              SectionItemsDiffer(parsed.Sections.back(), line, parsed.FileName, lineNumber, refused);
          !differs.empty()) {
        if (refused) {
          errorText = differs;
          return false;
        }
        LogLine(log, differs);
      }
    }
    if (!busSectionMet) parsed.Description.push_back({topLevel, line});
    if (lines.Eof()) {
      // A file that ends after a section reads as if the END line followed.
      if (!sectionMet) {
        errorText = AtLine(parsed.FileName, lines.Count()) + LogText("KYS_Log_IEEENoData");
        return false;
      }
      parsed.Warnings.push_back(AtLine(parsed.FileName, lines.Count()) +
                                LogText("KYS_Log_IEEEFileEndsWithoutEnd"));
      break;
    }
    lineNumber = lines.LineNumber();
    line = lines.ReadRestOfLine();
    key = KeyOfLine(line, true);
    ++topLevel;
  }
  lastLine = line;
  return true;
}

}  // namespace ky::ieee

namespace ky {

std::vector<std::string> IEEESectionKeys() {
  std::vector<std::string> words = {std::string(ieee::kEndKey), std::string(ieee::kItemsWord)};
  for (const ieee::TSectionInfo& info : ieee::kSections) words.emplace_back(info.Key);
  return words;
}

}  // namespace ky
