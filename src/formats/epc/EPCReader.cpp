// The EPC reader frame: the line syntax, the section loop, the header sections (title,
// comments, solution parameters), the area/zone/owner filter and the steps after the
// sections.
#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "case/PowerSystem.h"
#include "formats/epc/EPCContext.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kEPCReaderUnit = "FileIOGE";
// Red, as the log takes colours (red in the low byte).
constexpr std::int32_t kEPCReaderRed = 0x0000FF;

// Changes the ASCII letters A to Z and nothing else, so the bytes of UTF-8 text pass through and
// the result does not depend on the locale.
std::string Lower(std::string_view text) {
  std::string s(text);
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

// The keyword with its runs of blanks made one blank, in lower case.
std::string KeywordKey(std::string_view keyword) {
  // Registration and lookup both go through this form, so "Bus \t DATA " in a file meets the key
  // "bus data": the ends are trimmed, the tab counts as a blank, and a blank after a blank is
  // dropped.
  std::string key;
  for (char ch : Lower(TrimBlankView(keyword))) {
    if (ch == '\t') ch = ' ';
    if (ch == ' ' && !key.empty() && key.back() == ' ') continue;
    key += ch;
  }
  return key;
}

// The words of the frame itself, before the sections of the table below.
constexpr std::string_view kEPCEnd = "end";
constexpr std::string_view kEPCTitle = "title";
constexpr std::string_view kEPCComments = "comments";
constexpr std::string_view kEPCSolutionParameters = "solution parameters";

// Lock guards both containers. Readers holds one reader per key, while Steps may hold several of
// the same order, which the multimap keeps in the order they were added.
struct TRegistry {
  std::mutex Lock;
  std::map<std::string, TEPCSectionReader> Readers;
  std::multimap<int, TEPCPostReadStep> Steps;
};

// A static inside the function is built on the first call, so a registration made during the
// static initialisation of another source file finds the registry ready.
TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

}  // namespace

// ---- Tokens ----

std::vector<std::string> SplitEPCLine(std::string_view line, bool& stopFound) {
  stopFound = false;
  std::vector<std::string> tokens;
  std::string token;
  bool inToken = false;
  bool quoted = false;
  for (char ch : line) {
    if (quoted) {
      // Inside quotes blanks and "/" are plain text. A quote that is not closed runs to the end of
      // the line.
      token += ch;
      if (ch == '"') quoted = false;
      continue;
    }
    if (ch == '"') {
      token += ch;
      inToken = true;
      quoted = true;
      continue;
    }
    if (ch == '/') {
      // The "/" marks a continued record, and what follows it on the line is dropped.
      stopFound = true;
      break;
    }
    // Blanks and the other white space separate; any other control character (a NUL) stays
    // in its token, so that a number holding one is no number.
    if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f') {
      if (inToken) tokens.push_back(std::move(token));
      // A moved-from string has no guaranteed content, so it is emptied before the next token
      // starts.
      token.clear();
      inToken = false;
      continue;
    }
    token += ch;
    inToken = true;
  }
  // The last token has no separator after it, and a "/" may follow it directly, so it is stored
  // here.
  if (inToken) tokens.push_back(std::move(token));
  return tokens;
}

std::string EPCKeywordFromTokens(const std::vector<std::string>& tokens) {
  std::string keyword;
  // The line "motor data  [   12]  ID" gives "motor data". A keyword line without a bracket is
  // taken whole, so words after the keyword would become part of it.
  for (const std::string& token : tokens) {
    if (!token.empty() && token[0] == '[') break;
    keyword += token + " ";
  }
  return std::string(TrimBlankView(keyword));
}

std::string EPCUnquote(std::string_view token) {
  // Takes off one pair of quotes when it encloses the token. The size test keeps a lone quote mark
  // from being treated as both ends.
  if (token.size() > 1 && token.front() == '"' && token.back() == '"') return std::string(token.substr(1, token.size() - 2));
  return std::string(token);
}

// Answers whether a token is a whole number without raising a failure; NextDataRecord uses this to
// tell a data record from a keyword line. Field values go through TEPCReadContext::Int, which
// throws on bad text.
std::optional<std::int32_t> EPCInt(std::string_view token) {
  std::int32_t value = 0;
  if (token.empty() || !StringClass::TryValToInt(token, value)) return std::nullopt;
  return value;
}

std::optional<double> EPCReal(std::string_view token) {
  // A number written "5." reads as 5; it goes through the gate of every outside value.
  return GatedRealText(token);
}

// ---- Context ----

TEPCReadContext::TEPCReadContext(TFileStringList& lines, TPowerSystem& ownerCase, const TEPCReadOptions& options)
    : Lines(lines), Case(ownerCase), Options(options) {}

// Gathers one record. With continuation on, lines ending in "/" are joined with the next until a
// line without it; with it off the record is a single line, and Continued still tells whether a
// "/" was seen. A record without tokens is what callers take for the end of the data.
TEPCRecord TEPCReadContext::Next(bool continuation) {
  TEPCRecord record;
  bool first = true;
  while (!Lines.Eof()) {
    const std::string line = Lines.ReadNextDataLine("#");
    if (line.empty() && Lines.Eof() && TrimBlankView(line).empty()) break;
    // The first line of the record is kept, so a bad number on a continued line is reported at the
    // line where its record begins.
    if (first) record.Line = Lines.Line();
    bool stop = false;
    std::vector<std::string> tokens = SplitEPCLine(line, stop);
    for (std::string& token : tokens) record.Tokens.push_back(std::move(token));
    record.Continued = stop;
    first = false;
    if (!continuation || !stop) break;
  }
  return record;
}

// Returns true with a data record in r. It returns false at the end of the data with keyword
// unchanged, at a garbled number with Abort set, or at a line that opens another section, whose
// words are then in keyword.
bool TEPCReadContext::NextDataRecord(bool continuation, int minTokens, TEPCRecord& r, std::string& keyword,
                                     bool deleteMark) {
  while (!Abort) {
    r = Next(continuation);
    if (r.Tokens.empty()) return false;
    if (r.IsComment()) continue;
    // Without this test the damaged record would pass for an unknown keyword, and the rest of the
    // section would be passed over in silence.
    if (!(deleteMark && r[0] == "!") && !EPCInt(r[0]) && BeginsLikeNumberText(r[0])) {
      // A record whose number is garbled: no keyword begins like a number.
      StopAtNumber(r, 0);
      return false;
    }
    // A line with fewer than minTokens tokens ends the section even when it begins with a number.
    // With deleteMark a first token of "!" stands in for the number.
    if (r.Count() < minTokens || !((deleteMark && r[0] == "!") || EPCInt(r[0]))) {
      keyword = EPCKeywordFromTokens(r.Tokens);
      return false;
    }
    return true;
  }
  return false;
}

// Gives the words as written in the file; KeywordKey puts them in the form used for comparing. In
// an unknown section the data lines come back as keywords too, match nothing and are passed over.
// An empty string means the end of the file and ends the frame's loop.
std::string TEPCReadContext::NextKeyword() {
  while (!Lines.Eof()) {
    const TEPCRecord record = Next(false);
    if (record.Tokens.empty()) continue;
    if (record.IsComment()) continue;
    return EPCKeywordFromTokens(record.Tokens);
  }
  return {};
}

std::int32_t TEPCReadContext::Int(const TEPCRecord& r, int i, std::int32_t def) const {
  // A missing field, a blank one and a quoted blank are alike and take the default. Text that is
  // present but malformed never does: it throws, so that a damaged value cannot enter the case as
  // a default.
  if (!r.Has(i) || IsBlankFieldText(EPCUnquote(r[i]))) return def;
  if (const std::optional<std::int32_t> value = GatedIntText(r[i])) return *value;
  throw NumberFailure(r, i);
}

std::int32_t TEPCReadContext::NonNegativeInt(const TEPCRecord& r, int i, std::int32_t def) const {
  if (!r.Has(i) || IsBlankFieldText(EPCUnquote(r[i]))) return def;
  if (const std::optional<std::int32_t> value = GatedIntText(r[i], KyNonNegativeWholeRange)) return *value;
  const TFieldPlace place{"", 0, Section, FieldPositionName(i)};
  const std::string refusal = FieldNumberRefusal(r[i], KyNonNegativeWholeRange, place);
  // The range check may give its own wording; when that is empty, the general refusal text is
  // used, so the failure has a message either way.
  throw TEPCNumberFailure{r.Line, refusal.empty() ? RefusedNumberText(place, r[i]) : refusal};
}

double TEPCReadContext::Real(const TEPCRecord& r, int i, double def) const {
  if (!r.Has(i) || IsBlankFieldText(EPCUnquote(r[i]))) return def;
  if (const std::optional<double> value = EPCReal(r[i])) return *value;
  throw NumberFailure(r, i);
}

// Builds the failure without raising it, so that Int and Real can throw it while StopAtNumber
// records it directly. Section supplies the place in the message and must be set before a section
// is read.
TEPCNumberFailure TEPCReadContext::NumberFailure(const TEPCRecord& r, int i) const {
  const TFieldPlace place{"", 0, Section, FieldPositionName(i)};
  return TEPCNumberFailure{r.Line, RefusedNumberText(place, r[i])};
}

void TEPCReadContext::StopAtNumber(const TEPCRecord& r, int i) { Stop(NumberFailure(r, i)); }

void TEPCReadContext::Stop(const TEPCNumberFailure& failure) {
  // The first failure is kept; a later one must not replace the line and text that are reported.
  if (Abort) return;
  Abort = true;
  FailLine = failure.Line;
  FailText = failure.Text;
}

// The quotes come off before the cut, so they do not count towards maxLength, which is in bytes.
// Blanks are not trimmed: "A " with its quotes and a limit of 2 stays A and a blank.
std::string TEPCReadContext::Text(const TEPCRecord& r, int i, std::size_t maxLength) const {
  if (!r.Has(i)) return {};
  std::string text = EPCUnquote(r[i]);
  if (text.size() > maxLength) text.resize(maxLength);
  return text;
}

namespace {

bool Listed(const std::vector<std::int32_t>& list, std::int32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool TEPCReadContext::MeetsFilter(std::int32_t area, std::int32_t zone, std::int32_t owner) const {
  if (!Options.FilterOn) return true;
  if (!Options.HasAreaFilter && !Options.HasZoneFilter && !Options.HasOwnerFilter) return true;
  // One matching list is enough: with areas {1} and owners {7}, a device in area 2 with owner 7
  // passes.
  return (Options.HasAreaFilter && Listed(Options.AreaFilter, area)) ||
         (Options.HasZoneFilter && Listed(Options.ZoneFilter, zone)) ||
         (Options.HasOwnerFilter && Listed(Options.OwnerFilter, owner));
}

bool TEPCReadContext::MeetsListFilter(std::int32_t area, std::int32_t zone,
                                      const std::vector<std::int32_t>& owners) const {
  if (MeetsFilter(area, zone, 0)) return true;
  // Reached when area and zone have not passed and at least one list is on, so without an owner
  // list the answer is settled.
  if (!Options.HasOwnerFilter) return false;
  return std::any_of(owners.begin(), owners.end(), [&](std::int32_t o) { return Listed(Options.OwnerFilter, o); });
}

// Writes to the given sink, or to the program's log when there is none, with or without a colour.
void EPCLogLine(IKyLogSink* log, const std::u16string& text, std::optional<std::int32_t> color) {
  if (log && color)
    log->AddLineEx(text, *color, -1, true);
  else if (log)
    log->AddLine(text, true);
  else if (color)
    AddColoredMessageToLog(text, *color, true);
  else
    AddMessageToLog(text, true);
}

void TEPCReadContext::Log(const std::u16string& text) const { EPCLogLine(Options.Log, text); }

void TEPCReadContext::LogRed(const std::u16string& text) const { EPCLogLine(Options.Log, text, kEPCReaderRed); }

std::u16string TEPCReadContext::Text(std::string_view key) { return GetLogText(kEPCReaderUnit, key); }

// ---- Registration of other sections ----

void RegisterEPCSectionReader(std::string_view keyword, TEPCSectionReader reader) {
  TRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  // A second registration under the same keyword replaces the first. ReadEPCFile prefers a
  // registered reader to the built-in one of that keyword.
  r.Readers[KeywordKey(keyword)] = std::move(reader);
}

// The order places the step: below 40 it runs before the DC systems are built, from 40 to 59 after
// the interface branches are resolved, and from 60 to 999 after the duplicate circuit IDs are
// fixed. A step of 1000 or more is not reached.
void RegisterEPCPostReadStep(int order, TEPCPostReadStep step) {
  TRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  r.Steps.emplace(order, std::move(step));
}

// ---- Header sections ----

namespace {

std::string Cut80(std::string line) {
  if (line.size() > 80) line.resize(80);
  return line;
}

// Reads lines as they stand up to the one that begins with "!" (consumed); blank lines do
// not count. Lines beginning with "#" or "!" are skipped.
std::vector<std::string> ReadUpToBang(TFileStringList& lines) {
  std::vector<std::string> kept;
  while (!lines.Eof()) {
    std::string line = lines.ReadRestOfLine();
    // The blank test comes first because the tests below look at line[0].
    if (TrimBlankView(line).empty()) continue;
    if (line[0] == '!') break;
    if (line[0] == '#') continue;
    kept.push_back(Cut80(std::move(line)));
  }
  return kept;
}

void ReadTitle(TEPCReadContext& c, int titleLine) {
  // Read in an append too, since this moves the reader past the title; the lines are then not
  // used.
  const std::vector<std::string> title = ReadUpToBang(c.Lines);
  std::vector<std::string>& description = c.Case.Description();
  if (!c.Options.Append) {
    // The title goes to the front of the description, so the line count set next covers exactly
    // its leading lines.
    description.insert(description.begin(), title.begin(), title.end());
    c.Case.SetTitleLineCount(static_cast<int>(title.size()));
  }
  // The lines before "title" are pre-title comments.
  description.push_back("[pre-title comments]");
  if (!c.Options.Append)
    for (int i = 0; i + 1 < titleLine; ++i) {
      const std::string line(c.Lines.Strings(i));
      if (!TrimBlankView(line).empty()) description.push_back(line);
    }
}

void ReadComments(TEPCReadContext& c) {
  std::vector<std::string>& description = c.Case.Description();
  description.push_back("[comments]");
  // An append reads the comments to get past them but does not keep them.
  const std::vector<std::string> comments = ReadUpToBang(c.Lines);
  if (!c.Options.Append) description.insert(description.end(), comments.begin(), comments.end());
}

// Writes the values straight into the program's solution options, not into the case. A lone "!" or
// a record without tokens ends the section, whereas a first token that merely begins with "!" or
// "#" is skipped as a remark.
void ReadSolutionParameters(TEPCReadContext& c) {
  using O = TTesSolutionOptions;
  std::string message;
  while (!c.Lines.Eof()) {
    const TEPCRecord r = c.Next(false);
    if (r.Tokens.empty()) break;
    if (r[0] == "!") break;
    if (r[0][0] == '!' || r[0][0] == '#') continue;
    const std::string key = Lower(r[0].substr(0, std::min<std::size_t>(255, r[0].size())));
    // The switches' value is read only for a switch (the other keys carry reals).
    const auto on = [&] { return c.Int(r, 1, 0) > 0; };
    if (key == "tap") O::setChkTaps(on());
    else if (key == "phas") O::setChkPhaseShifters(on());
    else if (key == "area") O::setChkAreaInt(on());
    else if (key == "svd") O::setChkShunts(on());
    else if (key == "dctap") O::setEPCDCTapEnabled(on());
    else if (key == "gcd" || key == "ped") O::setEPCGcdEnabled(on());
    else if (key == "jump") O::setEPCJumperThreshold(c.Real(r, 1, 0.00029), message);
    else if (key == "toler") O::setConvergenceTol(0, c.Real(r, 1, 50), message);
    else if (key == "sbase") {
      const double base = c.Real(r, 1, 0);
      // A base that is missing, zero or negative becomes 100, because the base is used as a
      // divisor below.
      O::setSBase(base > 0 ? base : 100, message);
    }
  }
  // The tolerance of the file is in MVA, the option's in per unit.
  c.SBase = O::getSBase();
  // Waits for the end of the loop because "sbase" may come after "toler". With a toler of 0.1 and
  // an sbase of 100 the option ends as 0.001.
  O::setConvergenceTol(0, O::getConvergenceTol(0) / c.SBase, message);
}

using TBuiltIn = void (*)(TEPCReadContext&, std::string&);

// Keyword must be written as KeywordKey returns it, in lower case with single blanks, since the
// frame compares the two exactly.
struct TSectionEntry {
  std::string_view Keyword;
  std::string_view LogKey;
  TBuiltIn Reader;
};

// The sections in the order the frame tests them; null readers are the hooks of other parts
// (passed over while none is registered).
constexpr TSectionEntry kSections[] = {
    {"bus data", "KYS_Log_Readingbusdata", ReadEPCBusData},
    {"branch data", "KYS_Log_Readinglinedata", ReadEPCBranchData},
    {"transformer data", "KYS_Log_Readingtransformerdata", nullptr},
    {"generator data", "KYS_Log_Readinggenerationdata", nullptr},
    {"load data", "KYS_Log_Readingloaddata", nullptr},
    {"z table data", "KYS_Log_Readingtransformerimpedanceadjustmentdata", ReadEPCZTableData},
    {"owner data", "KYS_Log_Readingownerdata", ReadEPCOwnerData},
    {"shunt data", "KYS_Log_Readingshuntdata", nullptr},
    {"svd data", "KYS_Log_Readingswitchedshuntdata", nullptr},
    {"area data", "KYS_Log_Readingareadata", ReadEPCAreaData},
    {"zone data", "KYS_Log_Readingzonedata", ReadEPCZoneData},
    {"interface data", "KYS_Log_Readinginterfacedata", ReadEPCInterfaceData},
    {"interface branch data", "KYS_Log_Readinginterfacebranchdata", ReadEPCInterfaceBranchData},
    {"dc bus data", "KYS_Log_Readingdcbusdata", ReadEPCDCBusData},
    {"dc line data", "KYS_Log_Readingdclinedatadata", ReadEPCDCLineData},
    {"dc converter data", "KYS_Log_Readingdcconverterdata", ReadEPCDCConverterData},
    {"gcd data", "KYS_Log_Readinggatedcontroldata", ReadEPCGcdData},
    {"transaction data", "KYS_Log_Readingtransactiondata", ReadEPCTransactionData},
    {"induction motor data", "KYS_Log_Readingmotordata", nullptr},
    {"motor data", "KYS_Log_Readingmotordata", nullptr},
    {"line data", "KYS_Log_Readingphysicallinedata", nullptr},
    {"qtable data", "KYS_Log_ReadingQTabledata", ReadEPCQTableData},
};

// The multi-section line step: parallel records of one line with their section numbers are
// chained through new dummy buses into multi-section lines, kept as sections or (by the
// choice, never without a user) equivalenced where possible.
void ProcessMultiSectionLines(TEPCReadContext& c) {
  // The sections of the lines are linked first, for the whole case, before the case turns them
  // into multi-section lines.
  for (TMSLine* line = c.Case.FirstMSLine(); line; line = line->NextMSLine()) line->LinkSections();
  const int choice = c.Options.NoPrompt ? 0 : c.Options.MultiSectionChoice;
  c.Case.ProcessMultiSectionLines(static_cast<std::uint8_t>(choice == 1 ? 1 : 0));
}

}  // namespace

// Lists the frame's own words, the table and the registered keys. A keyword that is in the table
// and also has a registered reader appears twice.
std::vector<std::string> EPCSectionKeywords() {
  std::vector<std::string> words = {std::string(kEPCEnd), std::string(kEPCTitle), std::string(kEPCComments),
                                    std::string(kEPCSolutionParameters)};
  for (const TSectionEntry& e : kSections) words.emplace_back(e.Keyword);
  TRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  for (const auto& [key, reader] : r.Readers) words.push_back(key);
  return words;
}

// Returns false with LoadErrorCode 1 for a full bus table or 2 for an aborted read. What was read
// before the failure is not taken back here.
bool ReadEPCFile(TFileStringList& lines, TPowerSystem& ownerCase, const TEPCReadOptions& options,
                 TEPCReadResult& result) {
  result = TEPCReadResult{};
  lines.Rewind();
  TEPCReadContext c(lines, ownerCase, options);
  // The base in the options serves until a "solution parameters" section sets another, so sections
  // standing before it in the file see this value.
  c.SBase = TTesSolutionOptions::getSBase();
  if (c.SBase <= 0) c.SBase = 100;
  if (options.LogProgress) c.Log(c.Text("KYS_Log_ReadingEPCDataFormatCase"));

  // Copies are taken so that the lock is not held while readers and steps run; one that registered
  // something under the lock would otherwise block itself. A registration made during a read takes
  // effect with the next.
  std::map<std::string, TEPCSectionReader> registered;
  std::multimap<int, TEPCPostReadStep> steps;
  {
    TRegistry& r = Registry();
    std::lock_guard lock(r.Lock);
    registered = r.Readers;
    steps = r.Steps;
  }

  std::string keyword = c.NextKeyword();
  // The readers share keyword: one gets the words that opened its section and leaves those of the
  // next one there, which drives this loop.
  while (!keyword.empty() && !c.Abort && !c.BusTableFull) {
    const std::string key = KeywordKey(keyword);
    if (key == kEPCEnd) break;
    if (key == kEPCTitle) {
      if (options.LogProgress) c.Log(c.Text("KYS_Log_ReadingTitle"));
      // lines.Line() is taken before the body is read, while it still gives the line of the
      // "title" keyword.
      ReadTitle(c, lines.Line());
      keyword = c.NextKeyword();
      continue;
    }
    if (key == kEPCComments) {
      if (options.LogProgress) c.Log(c.Text("KYS_Log_ReadingComments"));
      ReadComments(c);
      keyword = c.NextKeyword();
      continue;
    }
    if (key == kEPCSolutionParameters) {
      if (options.LogProgress) c.Log(c.Text("KYS_Log_ReadingSolutionParameters"));
      c.Section = key;
      try {
        ReadSolutionParameters(c);
      } catch (const TEPCNumberFailure& failure) {
        c.Stop(failure);
        break;
      }
      keyword = c.NextKeyword();
      continue;
    }
    const TSectionEntry* entry = nullptr;
    for (const TSectionEntry& e : kSections)
      if (e.Keyword == key) entry = &e;
    const auto hook = registered.find(key);
    if (!entry && hook == registered.end()) {
      // An unknown section: its lines are passed over one by one.
      keyword = c.NextKeyword();
      continue;
    }
    // A registered section that is not in the table has no log key, so it is read without a
    // progress line.
    if (entry && options.LogProgress) c.Log(c.Text(entry->LogKey));
    c.Section = key;
    try {
      // The registered reader comes first, then the built-in one. A table entry with neither is
      // passed over line by line, like an unknown section.
      if (hook != registered.end())
        hook->second(c, keyword);
      else if (entry->Reader)
        entry->Reader(c, keyword);
      else
        keyword = c.NextKeyword();
    } catch (const TEPCNumberFailure& failure) {
      c.Stop(failure);
    }
    if (key == "bus data" && !c.Abort) ownerCase.SetTopologyChanged(true);
  }

  if (!c.Abort) {
    // Steps after the sections, the registered ones in their places.
    auto run = [&](int upTo) {
      // A step is erased once it has run, so the next call picks up where this one ended: a step
      // of order 40 is left by run(40) and taken by run(60). erase gives the following iterator,
      // which keeps the loop valid.
      for (auto it = steps.begin(); it != steps.end() && it->first < upTo;) {
        it->second(c);
        it = steps.erase(it);
      }
    };
    run(40);
    BuildEPCDCSystems(c);
    ProcessMultiSectionLines(c);
    ResolveEPCInterfaceBranches(c);
    run(60);
    FixEPCDuplicateCircuitIDs(c);
    run(1000);
    std::string message;
    TTesSolutionOptions::setSEORemoteRegVarAlloc(1, message);
    c.Notes.Write(options.Log, lines.FileName());
  }

  // Tested before Abort, so a full table reports its own code even when both are set.
  if (c.BusTableFull) {
    result.LoadErrorCode = 1;
    result.ErrorText = lines.FileName() + ", line " + std::to_string(c.FailLine) + ": the bus table is full (" +
                       std::to_string(KyMaxBuses) + " buses)";
    return false;
  }
  if (c.Abort) {
    result.LoadErrorCode = 2;
    result.ErrorText = lines.FileName() + ", line " + std::to_string(c.FailLine) + ": " +
                       (c.FailText.empty() ? std::string("the read was aborted") : c.FailText);
    return false;
  }
  return true;
}

}  // namespace ky
