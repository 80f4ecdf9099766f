// The contingency description and load throw-over files (see CTGPTIFiles.h).
#include "analysis/contingency/CTGPTIFiles.h"

#include <cmath>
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
#include "network/buses/Bus.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Turns text lines into contingency records and throw-over links, and writes the contingency list
// back as text. In reading, each data line is split into tokens, ParseLine makes a search request
// of them, and the element found becomes an action of the contingency being built. Kind and action
// live in the reading loop and pass from line to line by reference, and the line reader is shared
// with ReadDispatchBlock, so the order in which lines are consumed matters. Writing collects the
// whole text in memory, with bus names shortened meanwhile, before the file is touched.
constexpr std::string_view kCTGPTIFilesSection = "CTGAna";

WideString CTGPTIFilesLog(std::string_view key) { return GetLogText(kCTGPTIFilesSection, key); }
void CTGPTIFilesLogLine(const WideString& text) { AddMessageToLog(text, false); }

std::string Upper(std::string_view text) {
  std::string out = TrimCopy(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A data line's tokens: split at blanks, single quotes keep a token together (quotes kept),
// "/" outside quotes ends the line.
std::vector<std::string> DataTokens(std::string_view line) {
  // The line BUS 'NORTH 1' 5 / note gives the three tokens BUS, 'NORTH 1' and 5. Inside quotes
  // neither a blank nor a slash has an effect, so a quote that is never closed runs to the end of
  // the line.
  std::vector<std::string> tokens;
  std::string current;
  bool quoted = false;
  for (const char c : line) {
    if (quoted) {
      current += c;
      if (c == '\'') quoted = false;
      continue;
    }
    if (c == '/') break;
    if (c == ' ' || c == '\t') {
      if (!TrimCopy(current).empty()) tokens.push_back(TrimCopy(current));
      current.clear();
      continue;
    }
    if (c == '\'') quoted = true;
    current += c;
  }
  if (!TrimCopy(current).empty()) tokens.push_back(TrimCopy(current));
  return tokens;
}

// A line the readers look at: neither blank nor a comment.
bool IsDataLine(const std::string& line) {
  // Upper also trims, so an indented comment is recognised too. The empty test must stay ahead of
  // t[0].
  const std::string t = Upper(line);
  return !t.empty() && t.rfind("COM", 0) != 0 && t[0] != '/';
}

std::string Unquoted(std::string text) {
  text = TrimCopy(text);
  // The length test keeps a lone quote character from counting as both its own opening and closing
  // quote. Quotes that do not match stay in the text.
  if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') && text.back() == text.front())
    text = text.substr(1, text.size() - 2);
  return TrimCopy(text);
}

// The number of the bus a token names (a number, or a name with its kV in 8 or 12
// characters); 0 when no bus is found.
std::int32_t BusNumberOf(TPowerSystem& ps, const std::string& token) {
  // A token that reads as a whole number is settled here: if no bus has that number the answer is
  // 0, and the name search is not tried.
  if (const std::optional<int> number = WholeTextToInt(TrimCopy(token)))
    return ps.GetBusByNumber(*number) ? *number : 0;
  if (const TBus* bus = ps.FindBusByNameKVColumns(Unquoted(token))) return bus->GetBusNum();
  return 0;
}

bool IsOneOf(const std::string& word, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (word == w) return true;
  return false;
}

// One action line read into a request for the element search, or the message that refuses it.
struct TPTIAction {
  TCTGFindRequest Request;
  // Remains P and Q together unless ReadUnit meets MW or MVR. PERCENT clears Absolute instead and
  // leaves the quantity alone, and an unknown unit changes neither.
  std::uint8_t Quantity = ctg_quantity::PQ;
  bool Absolute = true;
  double Amount = 0;
  bool Dispatch = false;
  std::string Error;  // not empty: the line is refused
};

std::string TooShort(const std::string& verb, int least) {
  return verb + WideToUTF8(CTGPTIFilesLog("KYS_Log_ActionsMustHaveAtLeastXStrings:1")) + std::to_string(least) +
         WideToUTF8(CTGPTIFilesLog("KYS_Log_ActionsMustHaveAtLeastXStrings:2"));
}

void ReadUnit(const std::string& unit, TPTIAction& a) {
  if (unit == "PERCENT") {
    a.Absolute = false;
  } else if (unit == "MW") {
    a.Quantity = ctg_quantity::P;
  } else if (unit == "MVR") {
    a.Quantity = ctg_quantity::Q;
  }
}

// Reads one action line; Kind and Action carry over from the previous line.
TPTIAction ParseLine(TPowerSystem& ps, const std::vector<std::string>& t, std::uint8_t& kind, std::uint8_t& action) {
  TPTIAction a;
  // Two blanks match the width of the right-aligned circuit ids made below, so a line that names
  // no circuit still searches with a two-character id.
  a.Request.Circuit = "  ";
  // Returns a copy at once, before the request receives its kind and action. The caller's kind and
  // action keep whatever was assigned before the refusal.
  const auto fail = [&a](std::string text) {
    a.Error = std::move(text);
    return a;
  };
  const std::string verb = Upper(t[0]);
  const auto word = [&t](std::size_t k) { return k < t.size() ? Upper(t[k]) : std::string(); };
  // A missing token counts as bus 0, the same as an unknown bus. Only the first error is kept, so
  // with two bad buses the message names the first one checked.
  const auto bus = [&](std::size_t k, std::string_view errorKey, std::int32_t& into) {
    into = k < t.size() ? BusNumberOf(ps, t[k]) : 0;
    if (into == 0 && a.Error.empty()) a.Error = WideToUTF8(CTGPTIFilesLog(errorKey));
  };
  if (IsOneOf(verb, {"OPEN", "TRIP", "DISCONNECT", "CLOSE"})) {
    action = verb == "CLOSE" ? ctg_action::Close : ctg_action::Open;
    const std::string object = word(1);
    if (object == "BUS") {
      kind = ctg_kind::Bus;
      if (t.size() < 3) return fail(TooShort(verb, 3));
      if (verb == "CLOSE") return fail(WideToUTF8(CTGPTIFilesLog("KYS_Log_CloseBusNotSupported")));
      action = ctg_action::Open;
      bus(2, "KYS_Log_InvalidBusSpecified", a.Request.FromNumber);
    } else if (object == "BRANCH" || object == "LINE" || object == "THREEWINDING") {
      // Words are taken by position. In OPEN BRANCH FROM BUS 101 TO BUS 102 CKT 1 the buses are
      // tokens 4 and 7 and CKT is token 8; a TO at token 8 instead announces a third bus at token
      // 10 and moves the circuit word to 11.
      const bool threeWinding = object == "THREEWINDING" || word(8) == "TO";
      kind = threeWinding ? ctg_kind::ThreeWinding : ctg_kind::Branch;
      const int least = threeWinding ? 11 : 8;
      if (static_cast<int>(t.size()) < least) return fail(TooShort(verb + " " + object, least));
      bus(4, "KYS_Log_InvalidFromBus", a.Request.FromNumber);
      bus(7, "KYS_Log_InvalidToBus", a.Request.ToNumber);
      std::size_t circuitWord = 8;
      if (threeWinding) {
        bus(10, "KYS_Log_InvalidToBus", a.Request.ThirdNumber);
        circuitWord = 11;
      }
      // The circuit is optional, which is why the minimum lengths stop before it. The id is cut to
      // two characters and padded on the left, so 1 becomes a blank followed by 1.
      if (IsOneOf(word(circuitWord), {"CKT", "CIRCUIT"}) && circuitWord + 1 < t.size()) {
        std::string id = Unquoted(t[circuitWord + 1]).substr(0, 2);
        a.Request.Circuit = id.size() < 2 ? std::string(2 - id.size(), ' ') + id : id;
      }
    } else {
      return fail(TooShort(verb, 3));
    }
  } else if (verb == "REMOVE" || verb == "ADD") {
    kind = ctg_kind::Gen;
    action = verb == "REMOVE" ? ctg_action::Open : ctg_action::Close;
    // In REMOVE UNIT 1 FROM BUS 101 the id is token 2 and the bus token 5, hence at least six
    // tokens. The words between them are not checked.
    if (t.size() < 6) return fail(TooShort(verb, 6));
    std::string id = Unquoted(t[2]).substr(0, 2);
    a.Request.Circuit = id.size() < 2 ? std::string(2 - id.size(), ' ') + id : id;
    bus(5, "KYS_Log_InvalidBus", a.Request.FromNumber);
    a.Dispatch = word(6) == "DISPATCH";
  } else if (IsOneOf(verb, {"SET", "CHANGE", "ALTER", "MODIFY", "INCREASE", "RAISE", "DECREASE", "REDUCE"})) {
    action = verb == "SET" ? ctg_action::Set : ctg_action::Change;
    if (t.size() < 7) return fail(TooShort(verb, 7));
    const std::string object = word(3);
    // Any other word leaves kind as an earlier line of the contingency set it.
    if (object == "GENERATION") kind = ctg_kind::Gen;
    if (object == "LOAD") kind = ctg_kind::Load;
    if (object == "SHUNT") kind = ctg_kind::Shunt;
    bus(2, "KYS_Log_InvalidBus", a.Request.FromNumber);
    bool ok = false;
    a.Amount = DotOrLocaleStrToRealCheck(TrimCopy(t[5]), ok, 0);
    if (!ok && a.Error.empty()) a.Error = WideToUTF8(CTGPTIFilesLog("KYS_Log_InvalidMWOrPercentValue"));
    // The direction is carried by the sign: DECREASE BUS 101 LOAD BY 20 PERCENT becomes a Change
    // of -20 with Absolute false.
    if (verb == "DECREASE" || verb == "REDUCE") a.Amount = -a.Amount;
    ReadUnit(word(6), a);
    a.Dispatch = word(7) == "DISPATCH";
  } else if (verb == "MOVE") {
    action = ctg_action::Move;
    // MOVE 30 MW LOAD FROM BUS 101 TO BUS 102 has exactly ten tokens, with the amount at 1, the
    // unit at 2, the object at 3 and the buses at 6 and 9.
    if (t.size() < 10) return fail(TooShort(verb, 10));
    bool ok = false;
    a.Amount = DotOrLocaleStrToRealCheck(TrimCopy(t[1]), ok, 0);
    if (!ok) a.Error = WideToUTF8(CTGPTIFilesLog("KYS_Log_InvalidMWOrPercentValue"));
    ReadUnit(word(2), a);
    const std::string object = word(3);
    kind = object == "LOAD" ? ctg_kind::Load : object == "GENERATION" ? ctg_kind::Gen : ctg_kind::Shunt;
    bus(6, "KYS_Log_InvalidFromBus", a.Request.FromNumber);
    bus(9, "KYS_Log_InvalidToBus", a.Request.ToNumber);
  }
  a.Request.Kind = kind;
  a.Request.Action = action;
  return a;
}

// The lines of a dispatch block up to the line starting with END.
std::unique_ptr<TCtgDispatchList> ReadDispatchBlock(TCtgFileLines& lines) {
  // Takes its lines from the caller's reader, so the caller goes on after the END line. The end of
  // the file also closes the block.
  auto list = std::make_unique<TCtgDispatchList>();
  while (const std::string* raw = lines.Next()) {
    if (Upper(*raw).substr(0, 3) == "END") break;
    const std::vector<std::string> t = DataTokens(*raw);
    // A usable line looks like BUS 101 0.25. Others are passed over without a message, and the bus
    // number is not looked up in the case here.
    if (t.size() < 3 || Upper(t[0]) != "BUS") continue;
    bool ok = false;
    const double factor = DotOrLocaleStrToRealCheck(t[2], ok, 0);
    if (const std::optional<int> number = WholeTextToInt(t[1]); number && ok)
      list->Add(*number, static_cast<float>(factor));
  }
  // A block without a usable line gives null, so the action is then added without a dispatch list.
  if (list->Count() == 0) return nullptr;
  return list;
}

void FinishContingency(TPowerSystem& ps, std::unique_ptr<TCtgRec> record) {
  // This test precedes the replacement, so an empty contingency does not remove an existing one of
  // the same name.
  if (!record->HasActions()) {
    LogContingencyDropped(record->GetName());
    return;
  }
  if (TCtgRec* old = FindContingencyByName(ps, record->GetName())) DeleteContingency(ps, old);
  AppendContingency(ps, std::move(record));
}

}  // namespace

bool ReadPTIContingencyFile(TPowerSystem& ps, const std::string& fileName) {
  TCtgFileLines lines;
  if (!lines.Load(fileName)) return false;
  // Null means the reader is between contingencies, where lines other than CONTINGENCY are
  // skipped.
  std::unique_ptr<TCtgRec> current;
  std::uint8_t kind = ctg_kind::Branch;
  std::uint8_t action = ctg_action::Open;
  while (const std::string* raw = lines.Next()) {
    if (!IsDataLine(*raw)) continue;
    const std::vector<std::string> t = DataTokens(*raw);
    if (t.empty()) continue;
    const std::string first = Upper(t[0]);
    // Kept now because reading a dispatch block moves the reader on, and an error message has to
    // cite the action line itself.
    const int lineNumber = lines.LineNumber();
    // Tested before the block state, so these lines are logged and skipped both inside and outside
    // a contingency.
    if (IsOneOf(first, {"SINGLE", "DOUBLE", "BUSDOUBLE", "PARALLEL"})) {
      CTGPTIFilesLogLine(CTGPTIFilesLog("KYS_Log_WarningTessarinehasignoredtheline") + UTF8ToWide(*raw));
      CTGPTIFilesLogLine(CTGPTIFilesLog("KYS_Log_AutomaticcontingencyspecificationfromthePTIfilefor:1") + UTF8ToWide(first) +
              CTGPTIFilesLog("KYS_Log_AutomaticcontingencyspecificationfromthePTIfilefor:2"));
      CTGPTIFilesLogLine(CTGPTIFilesLog("KYS_Log_PleasemakeuseofTessarinesAutoInsertcapabilitiesfor"));
      continue;
    }
    if (!current) {
      if (first == "CONTINGENCY") {
        current = std::make_unique<TCtgRec>(t.size() > 1 ? Unquoted(t[1]) : std::string(), &ps);
        // Both are reset so that nothing carries over from the last line of the previous
        // contingency.
        kind = ctg_kind::Branch;
        action = ctg_action::Open;
      }
      continue;
    }
    if (first == "END") {
      // Moving the record out leaves current null, which puts the loop back between contingencies.
      FinishContingency(ps, std::move(current));
      continue;
    }
    TPTIAction a = ParseLine(ps, t, kind, action);
    std::string message = a.Error;
    TCTGFindResult found;
    std::unique_ptr<TCtgDispatchList> dispatch;
    bool blockRead = false;
    if (message.empty()) {
      // The block is consumed before the element search, whether or not that succeeds. Left in the
      // reader, its BUS lines would be parsed as actions and its END would close the contingency.
      if (a.Dispatch) {
        dispatch = ReadDispatchBlock(lines);
        blockRead = true;
      }
      if (!FindActionElement(ps, a.Request, found) || !found.Element) {
        message = found.Message.empty() ? "Element not found" : found.Message;
      }
    }
    if (!message.empty()) {
      CTGPTIFilesLogLine(CTGPTIFilesLog("KYS_Log_ForContingencyError:1") + UTF8ToWide(TrimCopy(current->GetName())) +
              CTGPTIFilesLog("KYS_Log_ForContingencyError:2") + UTF8ToWide(message));
      CTGPTIFilesLogLine(CTGPTIFilesLog("KYS_Log_inline") + UTF8ToWide(std::to_string(lineNumber) + ": " + *raw));
      // A dispatch block that was not read is passed over.
      if (Upper(t.back()) == "DISPATCH" && !blockRead) ReadDispatchBlock(lines);
      continue;
    }
    current->Actions().AddAction(a.Request.Kind, found.Element, std::move(dispatch), a.Quantity, false, false,
                                 a.Absolute, "", a.Amount, a.Request.Action, found.Second);
  }
  // A file that ends without a closing END still keeps its last contingency.
  if (current) FinishContingency(ps, std::move(current));
  LogContingencyFileOpened(fileName, ps.CTGSet().Count());
  RebuildViolationLinks(ps);
  return true;
}

namespace {

// The case's bus names shortened for a writing and put back at its end.
class TShortBusNames {
 public:
  TShortBusNames(TPowerSystem& ps, int width) : ps_(ps) {
    // Names are saved and changed only when one is too long. The active flag makes the destructor
    // skip the restore otherwise.
    if (ps.HasBusNameLongerThan(width)) {
      ps.ShortenBusNames(width, &saved_);
      active_ = true;
    }
  }
  // Restoring here covers every way out of the writer, including a failed write. Copying is
  // deleted because a second object would restore the same names again.
  ~TShortBusNames() {
    if (active_) ps_.RestoreBusNames(&saved_);
  }
  TShortBusNames(const TShortBusNames&) = delete;
  TShortBusNames& operator=(const TShortBusNames&) = delete;

 private:
  TPowerSystem& ps_;
  TPowerSystem::TSavedBusNames saved_;
  bool active_ = false;
};

bool SameIgnoringCase(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

}  // namespace

bool WritePTIContingencyFile(TPowerSystem& ps, const std::string& fileName, bool busesByName,
                             bool eightCharacterNames, bool truncateNames, bool unattended,
                             std::string& errorText) {
  TCTGSet& set = ps.CTGSet();
  bool cut = truncateNames;
  if (!unattended) {
    bool longer = false;
    for (const auto& r : set.Records()) longer = longer || TrimCopy(r->GetName()).size() > 12;
    // The question appears only when a trimmed name exceeds 12 characters, and its answer replaces
    // truncateNames. With no long name, cut is true but has nothing to shorten.
    cut = !longer || KyMessageDlg(GetMsgText(kCTGPTIFilesSection, "KYS_Msg_NoteAllversionsofPTIdonotsupportcontingencieswithl:1") +
                                      u"\n" +
                                      GetMsgText(kCTGPTIFilesSection, "KYS_Msg_NoteAllversionsofPTIdonotsupportcontingencieswithl:2"),
                                  KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, true) == KyResultYes;
  }
  // With buses by number the width of 1000 leaves ordinary names as they are. The object must
  // outlive the loop, since GetPTIText runs while the names are short.
  const TShortBusNames shortNames(ps, busesByName ? (eightCharacterNames ? 8 : 12) : 1000);
  std::ostringstream out;
  std::vector<std::string> written;
  for (const auto& r : set.Records()) {
    std::string name = TrimCopy(r->GetName());
    if (cut && name.size() > 12) {
      name = name.substr(0, 12);
      const auto taken = [&written](const std::string& candidate) {
        for (const std::string& w : written)
          if (SameIgnoringCase(w, candidate)) return true;
        return false;
      };
      // If LINE-NORTH-01A and LINE-NORTH-01B are both cut to LINE-NORTH-0, the second becomes
      // LINE-NORTH~1. The stem shrinks as the counter grows, 10 characters before ~1 and 9 before
      // ~10, so the result stays within 12.
      for (int counter = 1; taken(name); ++counter) {
        const std::string digits = std::to_string(counter);
        name = TrimCopy(r->GetName()).substr(0, 11 - std::min<std::size_t>(digits.size(), 11)) + "~" + digits;
      }
    }
    written.push_back(name);
    out << "CONTINGENCY '" << name << "'\r\n";
    TCTGExpandedActions actions;
    r->CollectActions(actions, nullptr);
    for (const TCTGElement* a : actions.Actions) {
      const std::string line = a->GetPTIText(busesByName, eightCharacterNames);
      // An action with no text in this format is left out together with its make-up sources.
      if (line.empty()) continue;
      out << line << "\r\n";
      // These lines have the shape ReadDispatchBlock reads. Buses go by number here even when
      // busesByName is set, and the inner END closes only this block.
      if (a->MakeUpSources) {
        for (int k = 0; k < a->MakeUpSources->Count(); ++k) {
          const TCtgDispatchRecord& d = a->MakeUpSources->Get(k);
          out << "BUS " << IntToStrWidth(d.BusNumber, 6) << " " << FormatRealStr(9, 4, d.Contribution) << "\r\n";
        }
        out << "END\r\n";
      }
    }
    out << "END\r\n";
  }
  if (!WriteFileSafely(fileName, out.str(), errorText)) return false;
  LogContingencyFileSaved(fileName, static_cast<int>(set.Count()));
  return true;
}

bool ReadPTILoadThrowOverFile(TPowerSystem& ps, const std::string& fileName) {
  TCtgFileLines lines;
  if (!lines.Load(fileName)) {
    CTGPTIFilesLogLine(CTGPTIFilesLog("KYS_Log_LoadThrowOverFileNotFound") + UTF8ToWide(fileName));
    return false;
  }
  CTGPTIFilesLogLine(CTGPTIFilesLog("KYS_Log_StartingReadofPTILoadThrowOverfile"));
  bool applied = false;
  while (const std::string* raw = lines.Next()) {
    if (!IsDataLine(*raw)) continue;
    std::string text = *raw;
    // Makes 101,102 split like 101 102. The change is made on a copy, so the log still shows the
    // line as it was read.
    for (char& c : text)
      if (c == ',') c = ' ';
    const std::vector<std::string> t = DataTokens(text);
    if (t.empty()) continue;
    // A record whose first token is 0 ends the data, and nothing after it is read.
    if (TrimCopy(t[0]) == "0") break;
    std::string message;
    std::int32_t from = 0, to = 0;
    if (t.size() < 2) {
      message = WideToUTF8(CTGPTIFilesLog("KYS_Log_LoadThrowOverRecordMustHaveTwoBuses"));
    } else {
      const auto busOf = [&](const std::string& token, std::string_view unknownKey, std::string_view missingKey,
                             std::int32_t& into) {
        // Once the first bus has failed the second is not looked up, so the record reports one
        // reason.
        if (!message.empty()) return;
        if (const std::optional<int> number = WholeTextToInt(TrimCopy(token))) {
          if (ps.GetBusByNumber(*number)) {
            into = *number;
          } else {
            message = WideToUTF8(CTGPTIFilesLog(std::string(missingKey) + ":1")) + TrimCopy(token) +
                      WideToUTF8(CTGPTIFilesLog(std::string(missingKey) + ":2"));
          }
        } else if (const TBus* bus = ps.FindBusByNameKVColumns(Unquoted(token))) {
          into = bus->GetBusNum();
        } else {
          message = WideToUTF8(CTGPTIFilesLog(unknownKey));
        }
      };
      busOf(t[0], "KYS_Log_FromBusNotRecognized", "KYS_Log_FromBusDoesNotExist", from);
      busOf(t[1], "KYS_Log_LoadThrowOverBusNotRecognized", "KYS_Log_LoadThrowOverBusDoesNotExist", to);
    }
    if (!message.empty()) {
      CTGPTIFilesLogLine(CTGPTIFilesLog("KYS_Log_WarningLoadThrowOverRecord") + UTF8ToWide(message));
      CTGPTIFilesLogLine(CTGPTIFilesLog("KYS_Log_inline") + UTF8ToWide(std::to_string(lines.LineNumber()) + ": " + *raw));
      continue;
    }
    // Old links are cleared just before the first good record is applied. A file without one
    // therefore leaves the case's throw-over buses unchanged.
    if (!applied)
      for (TBus* bus : ps.Buses())
        if (bus) bus->SetThrowOverBus(nullptr);
    applied = true;
    // Both numbers were taken from buses found above. When a from bus appears twice, the later
    // record wins.
    ps.GetBusByNumber(from)->SetThrowOverBus(ps.GetBusByNumber(to));
  }
  CTGPTIFilesLogLine(CTGPTIFilesLog(applied ? "KYS_Log_FinishedReadofPTILoadThrowOverfile" : "KYS_Log_StoppedReadofPTILoadThrowOverfile"));
  return applied;
}

bool ParsePTIBusFormat(const std::string& text, bool& byName, bool& eightCharacters) {
  const std::string word = Upper(text);
  if (word.size() < 5) return false;
  if (word.rfind("NUMBER", 0) == 0 && word.size() == 6) {
    byName = false;
    eightCharacters = false;
    return true;
  }
  if (word.rfind("NAME", 0) != 0) return false;
  // NAME8 and NAME 10 both give eight characters, NAME12 gives twelve. The outputs are assigned
  // only once the text is accepted, so a refusal leaves them unchanged.
  const std::optional<int> length = WholeTextToInt(TrimCopy(word.substr(4)));
  if (!length) return false;
  byName = true;
  eightCharacters = *length < 12;
  return true;
}

}  // namespace ky
