// PROMOD interface files: flowgates as pairs of interfaces. The file is walked twice with one
// state machine: first to find a syntax error before the case is touched, then to make the
// interfaces.
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

#include "case/OnelineRecordsRemoved.h"
#include "case/PowerSystem.h"
#include "formats/CaseFormats.h"
#include "formats/flowgates/Flowgates.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kPROMODFlowgatesSection = "FileIO";

// Error kinds.
enum : int { kNotEnough = 0, kUnexpectedEnd = 1, kUnknownKeyword = 2, kUnexpectedContingency = 3, kNesting = 4,
             kUnexpectedBase = 5, kNumber = 6, kLineNotFound = 7, kNoName = 8 };

struct TErrorKeys {
  const char* Message;
  const char* Log;
};

TErrorKeys ErrorKeys(int kind) {
  switch (kind) {
    case kNotEnough: return {"KYS_Msg_NotenoughparametersforkeywordLineSyntaxError", "KYS_Log_ReadPROMODFlowgatesErrorNotenoughparametersforkeyw"};
    case kUnexpectedEnd: return {"KYS_Msg_UnexpectedEndkeywordLine", "KYS_Log_ReadPROMODFlowgatesErrorUnexpectedEndkeywordLine"};
    case kUnknownKeyword: return {"KYS_Msg_UnknownkeywordLineSyntaxError", "KYS_Log_ReadPROMODFlowgatesErrorUnknownkeywordLine"};
    case kUnexpectedContingency:
      return {"KYS_Msg_UnexpectedContingencykeywordLineSyntaxError", "KYS_Log_ReadPROMODFlowgatesErrorUnexpectedContingencykeywo"};
    case kNesting: return {"KYS_Msg_CannotnestInterfaceorContingencyblocksLineSyntaxEr", "KYS_Log_ReadPROMODFlowgatesErrorCannotnestInterfaceorConti"};
    case kUnexpectedBase: return {"KYS_Msg_UnexpectedBaseCasekeywordLineSyntaxError", "KYS_Log_ReadPROMODFlowgatesErrorUnexpectedBaseCasekeywordL"};
    case kNumber: return {"KYS_Msg_CouldntreadnumberLineSyntaxError", "KYS_Log_ReadPROMODFlowgatesErrorCouldntreadnumberLine"};
    case kLineNotFound: return {"KYS_Msg_LinenotfoundLineError", "KYS_Log_ReadPROMODFlowgatesErrorLinenotfoundLine"};
    case kNoName: return {"KYS_Msg_NointerfacenamespecifiedLineError", "KYS_Log_ReadPROMODFlowgatesErrorNointerfacenamespecifiedLi"};
    default: return {"KYS_Msg_UnknownerrorLineError", "KYS_Log_ReadPROMODFlowgatesErrorUnknownerrorLine"};
  }
}

std::string PROMODFlowgatesLog(std::string_view key) { return WideToUTF8(GetLogText(kPROMODFlowgatesSection, key)); }
std::string Message(const std::string& key) { return WideToUTF8(GetMsgText(kPROMODFlowgatesSection, key)); }

// Splits at blanks and tabs; Quote holds a token with its blanks (kept with its quotes); a
// '!' after the first character ends the line.
std::vector<std::string> Tokens(std::string_view line, char quote) {
  const std::size_t bang = line.find('!', 1);
  if (bang != std::string_view::npos) line = line.substr(0, bang);
  std::vector<std::string> tokens;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at >= line.size()) break;
    std::string token;
    bool quoted = false;
    while (at < line.size() && (quoted || (line[at] != ' ' && line[at] != '\t'))) {
      if (line[at] == quote) quoted = !quoted;
      token += line[at++];
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

std::string Dequote(std::string_view text, char quote) {
  if (text.size() >= 2 && text.front() == quote && text.back() == quote) text = text.substr(1, text.size() - 2);
  return std::string(text);
}

std::optional<std::int32_t> BusNumber(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> Number(std::string_view text) { return StrictRealText(text); }

struct TPair {
  TInterface* Forward = nullptr;
  TInterface* Reverse = nullptr;
};

// Thrown inside the walk: the error kind ends it.
struct TStop {
  explicit TStop(int kind, std::string field = {}) : Kind(kind), Field(std::move(field)) {}
  int Kind;
  // For a field that is no number: the record kind, the field and its text.
  std::string Field;
};

class TPROMODReader {
 public:
  TPROMODReader(TFileStringList& lines, TPowerSystem& ownerCase, IKyLogSink* log)
      : lines_(lines), case_(ownerCase), log_(log), base_(GetDisplaySBase()) {
    if (!(base_ > 0)) base_ = 100;
  }

  // The walk; Apply makes the interfaces. The 1-based line of an error and its kind.
  std::optional<std::pair<std::int32_t, int>> Walk(bool apply) {
    apply_ = apply;
    ResetNames();
    number_ = 0;
    contingencyPart_ = inInterface_ = inContingency_ = monitoredSeen_ = false;
    pair_ = target_ = {};
    for (std::int32_t i = 0; i < lines_.Count(); ++i) {
      line_ = i + 1;
      const std::string_view text = lines_.Strings(i);
      if (TrimBlankView(text).empty()) continue;
      try {
        Line(text);
      } catch (const TStop& stop) {
        field_ = stop.Field;
        return std::make_pair(line_, stop.Kind);
      }
    }
    return std::nullopt;
  }
  // The field of the last error, when it was a field that is no number.
  const std::string& ErrorField() const { return field_; }

 private:
  void Say(std::string_view key) { LogFormatLine(log_, PROMODFlowgatesLog(key) + std::to_string(line_)); }

  void ResetNames() {
    forwardName_ = "FORWARD";
    reverseName_ = "REVERSE";
  }
  void SetNames(const std::string& name) {
    if (name.empty()) return;
    forwardName_ = "FORWARD " + name;
    reverseName_ = "REVERSE " + name;
  }

  std::int32_t Bus(const std::vector<std::string>& t, std::size_t i) const {
    const auto n = BusNumber(t[i]);
    if (!n) throw NotANumber(t, i);
    return *n;
  }
  double Limit(const std::vector<std::string>& t, std::size_t i) const {
    const auto n = Number(t[i]);
    if (!n) throw NotANumber(t, i);
    return *n;
  }
  TStop NotANumber(const std::vector<std::string>& t, std::size_t i) const {
    return TStop{kNumber, NotANumberText({"", 0, record_, FieldPositionName(static_cast<int>(i))}, t[i])};
  }

  TTRLine* FindBranch(std::int32_t from, std::int32_t to, std::string_view circuit) const {
    return case_.FindBranch(from, to, circuit.substr(0, 2));
  }

  // The name as it is, or, for the bare "FORWARD" and "REVERSE", with the branch's text; then
  // " #1", " #2" ... while the case has an interface of that name.
  bool MakeUnique(std::string& name, std::int32_t from, std::int32_t to, std::string_view circuit) const {
    if (name == "FORWARD" || name == "REVERSE") {
      const TTRLine* branch = FindBranch(from, to, circuit);
      if (!branch) return false;
      name += " " + branch->whoAmI(4, 0);
    }
    if (!case_.FindInterfaceByName(name)) return true;
    for (int counter = 1; counter < 1000000; ++counter)
      if (!case_.FindInterfaceByName(name + " #" + std::to_string(counter))) {
        name += " #" + std::to_string(counter);
        break;
      }
    return true;
  }

  TPair MakePair(const std::array<double, 4>& limits) {
    const auto make = [&](const std::string& name, std::int32_t number, double a, double c) {
      std::array<float, 8> values{};
      values[0] = static_cast<float>(a / base_);
      values[2] = static_cast<float>(c / base_);
      auto made = std::make_unique<TInterface>(&case_, number, name, values);
      made->SetReadFromFlowgateFile(true);
      return case_.AddInterface(std::move(made));
    };
    // Limits: forward A, reverse A, forward C, reverse C (MW, the reverse ones as written).
    return {make(forwardName_, number_, limits[0], limits[2]), make(reverseName_, number_ + 1, -limits[1], -limits[3])};
  }

  void AddBranch(const TPair& pair, std::int32_t from, std::int32_t to, std::string_view circuit, std::uint8_t type) {
    TTRLine* branch = FindBranch(from, to, circuit);
    if (!branch) {
      Say("KYS_Log_ReadPROMODFlowgatesWarningTransmissionlinenotfound");
      return;
    }
    const bool along = branch->GetFromBus() && branch->GetFromBus()->GetBusNum() == from;
    if (pair.Forward) pair.Forward->AddElement(type, branch, nullptr, false, along, 1);
    if (pair.Reverse) pair.Reverse->AddElement(type, branch, nullptr, false, !along, 1);
  }

  void Line(std::string_view text) {
    std::vector<std::string> t = Tokens(text, '"');
    if (t.empty()) return;
    if (t[0].find('!') != std::string::npos) {
      const auto upper = [&](std::size_t i) { return AsciiUpperText(t[i]); };
      if (!inInterface_ && t.size() >= 5 && upper(1) == "NERCID:" && upper(3) == "BOF:") SetNames(Dequote(t[4], '"'));
      return;
    }
    const std::string keyword = AsciiUpperText(t[0]);
    record_ = keyword == "MONITORED" || keyword == "INTERFACE" ? keyword : std::string("branch");
    if (keyword == "MONITORED") return Monitored(t);
    if (keyword == "INTERFACE") return Interface(text);
    if (keyword == "END") return End();
    if (keyword == "BASE") {
      if (inInterface_ || inContingency_) throw TStop{kUnexpectedBase};
      contingencyPart_ = true;
      return;
    }
    if (keyword == "CONTINGENCY" && contingencyPart_) {
      if (inInterface_ || inContingency_) throw TStop{kNesting};
      if (!monitoredSeen_) throw TStop{kUnexpectedContingency};
      inContingency_ = true;
      monitoredSeen_ = false;
      return;
    }
    if (inInterface_) {
      if (t.size() < 3) throw TStop{kNotEnough};
      const std::int32_t from = Bus(t, 0), to = Bus(t, 1);
      if (apply_) AddBranch(pair_, from, to, t[2], 0);
      return;
    }
    if (inContingency_) {
      if (t.size() < 3) return;
      const std::int32_t from = Bus(t, 0), to = Bus(t, 1);
      if (apply_) AddBranch(target_, from, to, t[2], 3);
      return;
    }
    throw TStop{kUnknownKeyword};
  }

  void Monitored(const std::vector<std::string>& t) {
    if (inInterface_ || inContingency_) throw TStop{kNesting};
    if (t.size() < 5) throw TStop{kNotEnough};
    if (contingencyPart_) monitoredSeen_ = true;
    const std::int32_t from = Bus(t, 2), to = Bus(t, 3);
    std::array<double, 4> limits{};
    if (t.size() >= 16) {
      const std::size_t shift = contingencyPart_ ? 2 : 0;
      limits = {Limit(t, 9 + shift), Limit(t, 8 + shift), Limit(t, 13 + shift), Limit(t, 12 + shift)};
    }
    if (!apply_) return ResetNames();
    std::string forward = forwardName_, reverse = reverseName_;
    if (!MakeUnique(forward, from, to, t[4]) || !MakeUnique(reverse, from, to, t[4])) {
      Say("KYS_Log_ReadPROMODFlowgatesWarningTransmissionlinenotfound");
      return ResetNames();
    }
    forwardName_ = forward;
    reverseName_ = reverse;
    const TPair pair = MakePair(limits);
    AddBranch(pair, from, to, t[4], 0);
    if (contingencyPart_ && !target_.Forward) target_ = pair;
    number_ += 2;
    ResetNames();
  }

  void Interface(std::string_view text) {
    if (inInterface_ || inContingency_) throw TStop{kNesting};
    const std::vector<std::string> t = Tokens(text, '\'');
    if (t.size() < 6) throw TStop{kNotEnough};
    const std::string name = Dequote(t[1], '\'');
    if (name.empty()) throw TStop{kNoName};
    if (contingencyPart_) monitoredSeen_ = false;
    SetNames(name);
    const std::array<double, 4> limits{Limit(t, 3), Limit(t, 2), Limit(t, 5), Limit(t, 4)};
    inInterface_ = true;
    if (apply_) {
      pair_ = MakePair(limits);
      if (contingencyPart_ && !target_.Forward) target_ = pair_;
    }
    if (contingencyPart_) {
      number_ += 2;
      ResetNames();
    }
  }

  void End() {
    if (inInterface_) {
      inInterface_ = false;
      if (contingencyPart_) {
        monitoredSeen_ = true;
      } else {
        ResetNames();
        number_ += 2;
      }
      return;
    }
    if (inContingency_) {
      inContingency_ = false;
      target_ = {};
      return;
    }
    if (apply_) Say("KYS_Log_ReadPROMODFlowgatesWarningUnexpectedEndkeywordLine");
  }

  TFileStringList& lines_;
  TPowerSystem& case_;
  IKyLogSink* log_;
  double base_;
  bool apply_ = false;
  std::int32_t line_ = 0;
  std::int32_t number_ = 0;
  bool contingencyPart_ = false, inInterface_ = false, inContingency_ = false, monitoredSeen_ = false;
  std::string forwardName_, reverseName_;
  TPair pair_, target_;
  // The kind of the record in hand, as a field that is no number names it.
  std::string record_;
  std::string field_;
};

}  // namespace

bool ReadPROMODFlowgates(const std::string& fileName, const std::string* text, TPowerSystem& ownerCase,
                         IKyLogSink* log, std::string& errorText) {
  errorText.clear();
  TFileStringList lines;
  if (text ? !lines.LoadFromText(*text, fileName) : !lines.LoadFromFile(fileName, &errorText)) {
    if (errorText.empty()) errorText = fileName + ": the file could not be read.";
    return false;
  }
  TPROMODReader reader(lines, ownerCase, log);
  if (const auto error = reader.Walk(false)) {
    const auto [line, kind] = *error;
    const TErrorKeys keys = ErrorKeys(kind);
    const std::string key = keys.Message;
    const std::string lineText(lines.Strings(line - 1));
    KyMessageBoxOfKind(UTF8ToWide(Message(key + ":1") + "\n\n" + Message(key + ":2") + std::to_string(line) + ": " + lineText),
                       UTF8ToWide(kind == kUnexpectedEnd ? std::string("Syntax Error") : Message(key + ":3")), 0);
    LogFormatLine(log, PROMODFlowgatesLog(keys.Log) + std::to_string(line));
    errorText = fileName + ", line " + std::to_string(line) + ": " + Message(key + ":1") + " " +
                (reader.ErrorField().empty() ? lineText : reader.ErrorField());
    return false;
  }
  reader.Walk(true);
  NotifyInterfaceListChanged(ownerCase);
  LogFormatLine(log, PROMODFlowgatesLog("KYS_Log_ReadPROMODFlowgatessuccessfully"));
  return true;
}

}  // namespace ky
