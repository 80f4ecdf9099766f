// The contingency text file (see CTGTextFile.h).
#include "analysis/contingency/CTGTextFile.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "analysis/contingency/CTGFileLines.h"
#include "analysis/contingency/CTGListMaintenance.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "objects/KyObjectText.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/TextToNumber.h"
#include "network/groups/Area.h"
#include "objects/SubDataLineSource.h"
#include "options/CTGOptions.h"
#include "options/ScalingOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Reads contingencies from a line-based text file into the case and writes them back in the same
// form. Reading goes through one TCtgFileLines cursor shared by the main loop, the options reader,
// the action reader and the results reader, so each must stop exactly where the next is to
// continue. The main loop hands OPTIONS and EVENT blocks to their readers, drops contingencies
// that end up without actions, and rebuilds the violation links once at the end. Writing collects
// the options and the chosen records in memory and saves the text in one step.
constexpr std::string_view kCTGTextFileSection = "CTGAna";

// The token reader of the file: blanks before a token are skipped; a token ends at a blank,
// a tab, a comma, a "/" or the line's end; one that starts with a quote runs to the matching
// quote. Tokens never run over a line end.
class TCtgTokenLine {
 public:
  explicit TCtgTokenLine(std::string line) : line_(std::move(line)) {}
  // The next token; empty at the end of the line.
  std::string Token() {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
    // An empty token can also come from two separators in a row: "1,,2" gives "1", an empty token
    // and "2".
    if (pos_ >= line_.size()) return {};
    const char c = line_[pos_];
    if (c == '\'' || c == '"') {
      const std::size_t end = line_.find(c, pos_ + 1);
      std::string token = line_.substr(pos_ + 1, end == std::string::npos ? std::string::npos : end - pos_ - 1);
      // A quote without its partner takes the rest of the line. Inside quotes blanks, commas and
      // slashes are ordinary characters, which is what lets names and paths contain them.
      pos_ = end == std::string::npos ? line_.size() : end + 1;
      SkipSeparator();
      return token;
    }
    const std::size_t start = pos_;
    while (pos_ < line_.size() && !IsSeparator(line_[pos_])) ++pos_;
    std::string token = line_.substr(start, pos_ - start);
    SkipSeparator();
    return token;
  }
  // The text from the current position, untrimmed: a blank that ended the last token is still at
  // its front, while a comma or slash has been passed.
  std::string Rest() const { return pos_ < line_.size() ? line_.substr(pos_) : std::string(); }

 private:
  static bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }
  // Passes one comma or slash at most. Blanks are left to the next Token call, so "A , B" yields
  // an empty token between A and B.
  void SkipSeparator() {
    if (pos_ < line_.size() && (line_[pos_] == ',' || line_[pos_] == '/')) ++pos_;
  }
  std::string line_;
  std::size_t pos_ = 0;
};

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 have where char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

WideString CTGTextFileLog(std::string_view key) { return GetLogText(kCTGTextFileSection, key); }

void CTGTextFileLogLine(const WideString& text) { AddMessageToLog(text, false); }

// The fallback stands in for missing and unreadable tokens alike, so callers cannot tell the two
// apart.
double Real(const std::string& token, double fallback) {
  bool ok = false;
  const double v = DotOrLocaleStrToRealCheck(TrimCopy(token), ok, 0);
  return ok ? v : fallback;
}

int Whole(const std::string& token, int fallback) {
  return WholeTextToInt(TrimCopy(token)).value_or(fallback);
}

// Consumes lines up to END, or to the end of the file when there is none, so the block must be
// closed before the first EVENT.
void ReadOptions(TPowerSystem& ps, TCtgFileLines& lines) {
  std::string message;
  while (const std::string* raw = lines.Next()) {
    TCtgTokenLine line(*raw);
    const std::string keyword = Upper(line.Token());
    if (keyword.empty()) continue;
    if (keyword == "END") return;
    const std::string value = line.Token();
    static constexpr std::pair<std::string_view, int> kThresholds[] = {
        {"BCFLOWS", 0}, {"BCLOWVOLT", 1}, {"BCHIGHVOLT", 2}, {"BCINTERFACE", 3}};
    bool threshold = false;
    for (const auto& [word, index] : kThresholds)
      if (keyword == word) {
        TCTGOptions::setCTG_BCThreshold(index, 0, Real(value, 0), message);
        threshold = true;
      }
    if (threshold) continue;
    if (keyword == "WHATTODOWITHBC") {
      TCTGOptions::setCTG_WhatToDoWithBC(Whole(value, 0), message);
    } else if (keyword == "USEBUSNAMES") {
      TCTGOptions::setCTG_ReportIDBusBy(Whole(value, 0));
    } else if (keyword == "IGNORERADIALS") {
      // Only the number 1 turns this on; a missing or unreadable value counts as 0 and turns it
      // off.
      TEquivOptions::setLMS_IgnoreRadial(Whole(value, 0) == 1);
    } else if (keyword == "OPERATIONSFILE") {
      ps.CTGSet().SetOperationsFileName(TrimCopy(value));
    } else if (keyword == "MAKEUPAREA") {
      // The area name is the second token and the factor the third. An unknown area is skipped,
      // and a missing factor sets 0.
      if (TArea* area = ps.GetAreaByName(value)) area->SetCTGMakeUpGen(static_cast<float>(Real(line.Token(), 0)));
    }
    // Rating sets, area limit filters and the limit keywords are read and have no effect.
  }
}

// Reads the action lines of an EVENT block into the record; answers the first word of the
// line that ended them (empty at the end of the file).
std::string ReadEventActions(TPowerSystem& ps, TCtgFileLines& lines, TCtgRec& record, int& missing) {
  // Lets the parser pull the further lines of an action that spans several. It advances the same
  // cursor, so the loop below goes on after the last line the parser took.
  const TCTGLineSource more = [&lines]() -> std::optional<std::string> {
    const std::string* next = lines.Next();
    return next ? std::optional<std::string>(*next) : std::nullopt;
  };
  while (const std::string* raw = lines.Next()) {
    TCtgTokenLine line(*raw);
    const std::string first = Upper(line.Token());
    if (first == "END" || first == "VIOLATIONS" || first == "RATING_SET") return first;
    if (first.empty()) continue;
    // Taken before parsing, because the parser may move the cursor on; the log then names the line
    // where the action starts.
    const int lineNumber = lines.LineNumber();
    // The keyword is put back in upper case, and the added blank replaces a comma or slash that
    // the token reader may have passed.
    const std::string text = first + " " + line.Rest();
    std::string message;
    std::unique_ptr<TCTGElement> action;
    bool parsed = false;
    try {
      parsed = ParseActionText(TCTGElementClassKind::Contingency, ps, text, true, true, true, &more, message, action);
    } catch (const ECtgInvalidFormat& e) {
      message = e.what();
    }
    // A line that cannot be parsed is logged with its number but is not counted as a missing
    // element.
    if (!parsed || !action) {
      CTGTextFileLogLine(CTGTextFileLog("KYS_Log_Errorreadingcontingencyfileline") + UTF8ToWide(IntToStrWidth(lineNumber, 5)));
      continue;
    }
    // The line was understood but came with a message or refers to something not found in the
    // case. It is logged, counted for the closing message and not added to the record.
    if (!message.empty() || action->ObjectKind == ctg_kind::Unlinked) {
      CTGTextFileLogLine(CTGTextFileLog("KYS_Log_WarningInContingency") + UTF8ToWide(TrimCopy(record.GetName()) + " " + message));
      ++missing;
      continue;
    }
    // Fetched before the move below gives the action away, since the duplicate message still needs
    // it.
    const std::string description = action->GetDescriptionText();
    if (!record.Actions().AddUnique(std::move(action)))
      CTGTextFileLogLine(CTGTextFileLog("KYS_Log_WarningElementOfContingencyLabeledDuplicate:1") + UTF8ToWide(TrimCopy(record.GetName())) +
              CTGTextFileLog("KYS_Log_WarningElementOfContingencyLabeledDuplicate:2") + UTF8ToWide(description) +
              CTGTextFileLog("KYS_Log_WarningElementOfContingencyLabeledDuplicate:3"));
  }
  return {};
}

// The results block of the records, read from the file's lines up to its "END".
class TCtgFileSubData : public TSubDataLineSource {
 public:
  // Keeps a reference to the shared cursor, so the lines object must outlive this source.
  explicit TCtgFileSubData(TCtgFileLines& lines) : lines_(lines) {}
  bool ReadStatement(std::string& line) override {
    const std::string* next = lines_.Next();
    if (!next) return false;
    line = *next;
    return true;
  }

 private:
  TCtgFileLines& lines_;
};

// Whether the format carries the action: OPEN and CLOSE of branches, generators, loads and
// shunts, MOVE of loads, SET of generators.
bool Carried(const TCTGElement& a) {
  // Actions outside these combinations are logged by the writer and left out of the file.
  const std::uint8_t k = a.ObjectKind;
  if (a.Action == ctg_action::Open || a.Action == ctg_action::Close)
    return k == ctg_kind::Branch || k == ctg_kind::Gen || k == ctg_kind::Load || k == ctg_kind::Shunt;
  if (a.Action == ctg_action::Move) return k == ctg_kind::Load;
  if (a.Action == ctg_action::Set) return k == ctg_kind::Gen;
  return false;
}

std::string Fixed(int width, int decimals, double value) { return FormatRealWithDecimalsDot(width, decimals, value); }

}  // namespace

TCTGTextFileReadResult ReadContingencyTextFile(TPowerSystem& ps, const std::string& fileName, bool interactive) {
  TCTGTextFileReadResult result;
  TCtgFileLines lines;
  // A file that cannot be loaded returns with Opened still false and the case untouched.
  if (!lines.Load(fileName)) return result;
  result.Opened = true;
  // New contingencies go in relative to this record, which moves along with each one created so
  // that they keep the order of the file.
  TCtgRec* insertion = LastContingency(ps);
  while (const std::string* raw = lines.Next()) {
    TCtgTokenLine line(*raw);
    const std::string first = Upper(line.Token());
    if (first == "OPTIONS") {
      ReadOptions(ps, lines);
      continue;
    }
    // Lines outside a known block are passed over, including the action lines that follow an EVENT
    // without a name.
    if (first != "EVENT") continue;
    const std::string name = TrimCopy(line.Rest());
    if (name.empty()) continue;
    bool existed = false;
    TCtgRec* record = FindOrCreateContingency(name, ps, insertion, existed);
    // The missing count is handed in by reference and adds up over all events.
    std::string ended = ReadEventActions(ps, lines, *record, result.MissingElements);
    while (ended == "RATING_SET") {
      // The rating set is read and has no effect; lines up to END or VIOLATIONS are passed.
      ended.clear();
      while (const std::string* next = lines.Next()) {
        TCtgTokenLine after(*next);
        const std::string word = Upper(after.Token());
        if (word == "END" || word == "VIOLATIONS" || word == "RATING_SET") {
          ended = word;
          break;
        }
      }
    }
    if (ended == "VIOLATIONS") {
      TCtgFileSubData source(lines);
      record->ReadResultsBlock(ps, source, false);
    }
    // Runs whether or not the event had a results block.
    record->RecomputeViolationSummaries();
    if (!record->HasActions()) {
      LogContingencyDropped(record->GetName());
      // The insertion point can be the record about to be deleted when the event named a
      // contingency already in the set. It is let go before the deletion so that no dangling
      // pointer remains, then set to the last record left.
      if (insertion == record) insertion = nullptr;
      DeleteContingency(ps, record);
      if (!insertion) insertion = LastContingency(ps);
      continue;
    }
    // A record that was already there keeps its place and does not move the insertion point.
    if (!existed) insertion = record;
  }
  // The count is that of the whole set, including contingencies that were there before the file
  // was read.
  LogContingencyFileOpened(fileName, ps.CTGSet().Count());
  RebuildViolationLinks(ps);
  // Without interactive no dialog appears, but the caller still gets the count in the result.
  if (interactive && result.MissingElements > 0)
    KyMessageDlg(GetMsgText(kCTGTextFileSection, "KYS_Msg_Notetherewerecontingencyelementsnotfoundwhilereadi:1") +
                     UTF8ToWide(std::to_string(result.MissingElements)) +
                     GetMsgText(kCTGTextFileSection, "KYS_Msg_Notetherewerecontingencyelementsnotfoundwhilereadi:2") + u"\n" +
                     GetMsgText(kCTGTextFileSection, "KYS_Msg_Notetherewerecontingencyelementsnotfoundwhilereadi:3"),
                 KyDlgWarning, KyBtnOK, 0, KyResultOK, true);
  return result;
}

void WriteContingencyTextOptions(TPowerSystem& ps, std::ostream& out) {
  out << "OPTIONS\r\n";
  static constexpr std::pair<const char*, int> kThresholds[] = {
      {"BCFLOWS ", 0}, {"BCLOWVOLT ", 1}, {"BCHIGHVOLT ", 2}, {"BCINTERFACE ", 3}};
  for (const auto& [word, index] : kThresholds)
    out << word << Fixed(9, 3, TCTGOptions::getCTG_BCThreshold(index, 0)) << "\r\n";
  out << "WHATTODOWITHBC " << TCTGOptions::getCTG_WhatToDoWithBC() << "\r\n";
  // Only the low seven bits are written, so a stored 129 appears as 1.
  out << "USEBUSNAMES " << (TCTGOptions::getCTG_ReportIDBusBy() & 0x7F) << "\r\n";
  // Quoted because the token reader would otherwise end the path at its first blank or slash.
  out << "OPERATIONSFILE '" << TrimCopy(ps.CTGSet().GetOperationsFileName()) << "'\r\n";
  for (const TArea* area : ps.Areas()) {
    // Leaves out factors that round to zero at the three decimals written: 0.0004 is skipped,
    // 0.001 is kept.
    if (!area || std::lround(area->GetCTGMakeUpGen() * 1000.0) == 0) continue;
    out << "MAKEUPAREA '" << UpperTrim(area->GetName()) << "' " << Fixed(6, 3, area->GetCTGMakeUpGen()) << "\r\n";
  }
  out << "END\r\n";
}

bool WriteContingencyTextFile(TPowerSystem& ps, const std::string& fileName, bool withViolations,
                              std::string& errorText) {
  std::ostringstream out;
  WriteContingencyTextOptions(ps, out);
  TCTGSet& set = ps.CTGSet();
  // The selected contingencies are written; with none selected, all of them are.
  std::vector<TCtgRec*> records = set.SelectedSubset();
  if (records.empty())
    for (const auto& r : set.Records()) records.push_back(r.get());
  for (TCtgRec* record : records) {
    out << "EVENT " << TrimCopy(record->GetName()) << "\r\n";
    TCTGExpandedActions actions;
    record->CollectActions(actions, nullptr);
    for (const TCTGElement* a : actions.Actions) {
      // A record whose actions are all left out still gets its EVENT and END lines, and the reader
      // drops such an event if its record has no actions.
      if (!Carried(*a)) {
        CTGTextFileLogLine(CTGTextFileLog("KYS_Log_ActionNotWrittenToContingencyFile:1") + UTF8ToWide(TrimCopy(record->GetName())) +
                CTGTextFileLog("KYS_Log_ActionNotWrittenToContingencyFile:2") + UTF8ToWide(a->GetFileText(0)));
        continue;
      }
      out << a->GetFileText(0) << "\r\n";
      if (a->MakeUpSources) {
        std::string list = a->MakeUpSources->WriteText("");
        // Every row must end in a line feed for the loop below: a find without a hit gives npos,
        // and npos + 1 wraps to 0, which would start the list over without end.
        if (!list.empty() && list.back() != '\n') list += "\n";
        for (std::size_t at = 0; at < list.size();) {
          std::size_t end = list.find('\n', at);
          std::string row = list.substr(at, end - at);
          // A carriage return already in the row is removed so that the line does not end in two.
          if (!row.empty() && row.back() == '\r') row.pop_back();
          out << row << "\r\n";
          at = end + 1;
        }
        out << "END COMPENSATION\r\n";
      }
    }
    // Results are written only for contingencies that have been processed, even when violations
    // are asked for.
    if (withViolations && record->GetProcessed()) {
      out << "VIOLATIONS\r\n";
      for (const std::string& line : record->WriteResultsBlock(0)) out << line << "\r\n";
    }
    out << "END\r\n";
  }
  // The save is logged only after it succeeded; on failure the caller gets false and the error
  // text.
  if (!WriteFileSafely(fileName, out.str(), errorText)) return false;
  LogContingencyFileSaved(fileName, static_cast<int>(records.size()));
  return true;
}

}  // namespace ky
