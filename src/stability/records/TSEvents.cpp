// Transient-stability events: the action text and its parser, the event order, the record
// and the sorted vector.
#include "stability/records/TSEvents.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "case/PowerSystem.h"
#include "foundation/FieldNumbers.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// The times an event's clock holds: whole minutes of 32 bits.
constexpr TFieldRange kEventTimeRange{-60.0 * INT32_MAX, 60.0 * INT32_MAX, false};

// These values are written to the stream as the element kind, so they must not be renumbered.
// CreateFromStream takes DCLine as the highest kind, so a kind added after it needs that check
// moved too.
enum class TTSEventsKind : std::uint8_t { None = 0, Bus = 1, Gen = 2, Load = 3, Shunt = 4, Branch = 5, DCLine = 6 };

// An element of another class gives None just as a null one does; such an event gets an empty
// action text and the keys 0, 0 and empty.
TTSEventsKind TSEventsKindOf(const TKyObject* element) {
  if (!element) return TTSEventsKind::None;
  if (dynamic_cast<const TBus*>(element)) return TTSEventsKind::Bus;
  if (dynamic_cast<const TGen*>(element)) return TTSEventsKind::Gen;
  if (dynamic_cast<const TBusLoad*>(element)) return TTSEventsKind::Load;
  if (dynamic_cast<const TSwitchedSHunt*>(element)) return TTSEventsKind::Shunt;
  if (dynamic_cast<const TTRLine*>(element)) return TTSEventsKind::Branch;
  if (dynamic_cast<const TDCLine*>(element)) return TTSEventsKind::DCLine;
  return TTSEventsKind::None;
}

bool IsFault(TTSEventAction a) {
  return a == TTSEventAction::SolidFault || a == TTSEventAction::ImpedanceFault ||
         a == TTSEventAction::AdmittanceFault;
}

// Numbers of the action text: rounded to significant digits, shortest form.
std::string Number(int digits, double value) { return FormatRealRoundTrip(RoundToSignificantDigits(digits, value)); }

// The tokens of an action text: blanks and tabs separate, "//" ends the text, single quotes
// group a token (the enclosing pair is dropped, a doubled quote inside is one quote).
std::vector<std::string> TSEventsTokens(std::string_view text) {
  // The text FAULT 50 'SLG' SOLID // note gives the four tokens FAULT, 50, SLG and SOLID.
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    // The same test stands in the loop for unquoted words below, so SOLID//note still gives SOLID,
    // while a single slash stays part of the word.
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') break;
    std::string token;
    if (c == '\'') {
      ++i;
      // Inside quotes, blanks and double slashes are plain text. A quote that is not closed runs
      // to the end of the text.
      while (i < text.size()) {
        if (text[i] == '\'') {
          if (i + 1 < text.size() && text[i + 1] == '\'') {
            token += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        token += text[i++];
      }
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n' &&
             !(text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/'))
        token += text[i++];
    }
    // Trimming also drops a quoted token made of blanks alone, so it does not count as a
    // parameter.
    token = TrimCopy(token);
    if (!token.empty()) tokens.push_back(std::move(token));
  }
  return tokens;
}

// A number of an action as the gate of outside values takes it: finite and at most 1E15 in
// magnitude (an impedance of 1e39 is none; RealProblem says why).
std::optional<double> Real(const std::vector<std::string>& tokens, std::size_t index) {
  if (index >= tokens.size()) return std::nullopt;
  const std::optional<double> value = WholeTextToReal(TrimBlankView(tokens[index]));
  // The finite test has to stand beside the size test: a NaN compares false with the limit and
  // would pass it.
  if (!value || !std::isfinite(*value) || std::fabs(*value) > KyLargestFieldNumber) return std::nullopt;
  return value;
}

// Why a number at the index is none of an action, for its message: ' ("1e39" is out of
// range; the field holds numbers from -1E15 to 1E15)'; empty for a word that is no number.
std::string RealProblem(const std::vector<std::string>& tokens, std::size_t index) {
  if (index >= tokens.size()) return {};
  const std::string_view word = TrimBlankView(tokens[index]);
  const std::string problem = FieldNumberProblem(word, KyRealFieldRange);
  // A word that is no number adds nothing, because the caller's message already calls the value
  // invalid.
  if (problem.empty() || problem == "is not a number") return {};
  return " (\"" + PrintableFieldText(word) + "\" " + problem + ")";
}

// A word of an action and the code it stands for.
struct TTSEventWord {
  const char* Text;
  int Code;
};

// The code of the word at Index when it is one of Words (whole, without regard to case);
// none when it is missing or another word. Each list holds a word's short form and its full
// word, so that a misspelt word (SLX, SINGEL) is refused rather than taken by its first letter.
template <std::size_t N>
std::optional<int> Word(const std::vector<std::string>& tokens, std::size_t index, const TTSEventWord (&words)[N]) {
  if (index >= tokens.size()) return std::nullopt;
  // Both sides are raised to upper case, so the lists can keep mixed spellings such as 1PhaseOpen
  // for use in messages.
  const std::string token = AsciiUpperText(TrimBlankView(tokens[index]));
  for (const TTSEventWord& w : words)
    if (token == AsciiUpperText(w.Text)) return w.Code;
  return std::nullopt;
}

// The word lists serve both the parser and its messages, so a word added here is accepted and
// named in the warnings alike.
constexpr TTSEventWord kFaultTypes[] = {{"3PB", KyTSFault3Phase},      {"3PHASE", KyTSFault3Phase},
                                        {"SLG", KyTSFaultSLG},         {"SINGLE", KyTSFaultSLG},
                                        {"LL", KyTSFaultLL},           {"LINE", KyTSFaultLL},
                                        {"DLG", KyTSFaultDLG},         {"DOUBLE", KyTSFaultDLG},
                                        {"1PhaseOpen", KyTSFault1PhaseOpen}, {"1Phase", KyTSFault1PhaseOpen}};
constexpr TTSEventWord kFaultImpedances[] = {{"SOLID", static_cast<int>(TTSEventAction::SolidFault)},
                                             {"IMPEDANCE", static_cast<int>(TTSEventAction::ImpedanceFault)},
                                             {"ADMITTANCE", static_cast<int>(TTSEventAction::AdmittanceFault)}};
// A branch end: the sub-code times 8 plus the sub-option.
constexpr TTSEventWord kBranchEnds[] = {{"BOTH", KyTSEventBranch * 8 + 0},
                                        {"FROM", KyTSEventBranch * 8 + 1},
                                        {"TO", KyTSEventBranch * 8 + 2},
                                        {"1Phase", KyTSFault1PhaseOpen * 8 + 0},
                                        {"1PhaseOpen", KyTSFault1PhaseOpen * 8 + 0}};
// The unit of SET and RAMP: true for a value in percent.
constexpr TTSEventWord kUnits[] = {{"MW", 0}, {"%", 1}, {"PERCENT", 1}};

template <std::size_t N>
std::vector<std::string> WordTexts(const TTSEventWord (&words)[N]) {
  std::vector<std::string> texts;
  for (const TTSEventWord& w : words) texts.emplace_back(w.Text);
  return texts;
}

// "A, B, or C" (Comma: the comma before the last "or"), of every word the place takes.
std::string WordsText(TTSEventWordPlace place, bool comma) {
  // For the units this gives "MW, % or PERCENT" without the comma and "MW, %, or PERCENT" with it.
  const std::vector<std::string> words = TSEventWordsAt(place);
  std::string text;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k > 0) text += k + 1 < words.size() ? ", " : (comma ? ", or " : " or ");
    text += words[k];
  }
  return text;
}

bool Compatible(TTSEventAction a, TTSEventAction b) {
  auto n = [](TTSEventAction x) { return static_cast<int>(x); };
  if (a == b) return true;
  if (IsFault(a) && IsFault(b)) return true;
  // Sorting the two codes first makes the test the same whichever event comes first.
  const int lo = std::min(n(a), n(b)), hi = std::max(n(a), n(b));
  return (lo == 7 && hi == 8) || (lo == 9 && hi == 10);
}

}  // namespace

// ---- The event ----

TTSEventObject::TTSEventObject(TTSEventObjectVector* owner, std::int32_t subOption, std::uint16_t subCode,
                               TTSEventAction action, TKyObject* element, double seconds)
    : Element(element), Action(action), SubCode(subCode), SubOption(subOption), owner_(owner) {
  SetTime(seconds);
}

void TTSEventObject::SetTime(double seconds) {
  // Time is held as whole minutes plus microseconds, so two times compare exactly as integers.
  // Matches converts its seconds by the same two steps; if they differed, an event could miss its
  // own time.
  EventTime = SecondsToMinuteMicros(seconds);
  NormalizeMinuteMicroTime(EventTime);
}

double TTSEventObject::GetValue(int index) const {
  return index >= 1 && index <= 3 ? values_[index - 1] : 0.0;
}

void TTSEventObject::SetValue(int index, double value) {
  if (index >= 1 && index <= 3) values_[index - 1] = value;
}

void TTSEventObject::GetKeys(std::int32_t& first, std::int32_t& second, std::string& text) const {
  first = 0;
  second = 0;
  text.clear();
  switch (TSEventsKindOf(Element)) {
    case TTSEventsKind::Bus: first = static_cast<const TBus*>(Element)->GetBusNum(); break;
    case TTSEventsKind::Gen:
    case TTSEventsKind::Load:
    case TTSEventsKind::Shunt: {
      // Generator, load and shunt are read through this shared base. The cast's result is used
      // untested, so a kind added to this group must derive from it.
      const auto* device = dynamic_cast<const TPSShuntObject*>(Element);
      first = device->GetBusNumber();
      text = device->GetID();
      break;
    }
    case TTSEventsKind::Branch: {
      const auto* line = static_cast<const TTRLine*>(Element);
      first = line->GetFromBus() ? line->GetFromBus()->GetBusNum() : 0;
      second = line->GetToBus() ? line->GetToBus()->GetBusNum() : 0;
      text = line->GetCircuit();
      break;
    }
    case TTSEventsKind::DCLine: {
      const auto* line = static_cast<const TDCLine*>(Element);
      first = line->GetRectifierBus() ? line->GetRectifierBus()->GetBusNum() : 0;
      second = line->GetInverterBus() ? line->GetInverterBus()->GetBusNum() : 0;
      // The circuit is a single character, which is why CreateFromStream looks a DC line up by the
      // first character of the stored text.
      text = std::string(1, line->GetCircuitID());
      break;
    }
    case TTSEventsKind::None: break;
  }
}

// Writes the action in the words ParseTSEventText reads, so the text can serve as a key. It is
// empty when the action does not suit the element, including an element that has been unlinked.
std::string TTSEventObject::ActionText() const {
  const TTSEventsKind kind = TSEventsKindOf(Element);
  const bool branch = kind == TTSEventsKind::Branch;
  const bool busOrBranch = kind == TTSEventsKind::Bus || branch;
  const bool gen = kind == TTSEventsKind::Gen;
  switch (Action) {
    case TTSEventAction::SolidFault:
    case TTSEventAction::ImpedanceFault:
    case TTSEventAction::AdmittanceFault: {
      if (!busOrBranch) return {};
      std::string text = "FAULT";
      if (branch) text += " " + Number(4, values_[0]);
      switch (SubCode) {
        case KyTSFault3Phase: text += " 3PB"; break;
        case KyTSFaultSLG: text += " SLG"; break;
        // The trailing blank leaves two blanks before the next word; the tokenizer skips them, so
        // the text still parses.
        case KyTSFaultLL: text += " LL "; break;
        case KyTSFaultDLG: text += " DLG"; break;
        case KyTSFault1PhaseOpen:
          if (!branch) return {};
          text += " 1PhaseOpen";
          break;
        default: return {};
      }
      if (Action == TTSEventAction::SolidFault) return text + " SOLID";
      text += Action == TTSEventAction::ImpedanceFault ? " IMPEDANCE" : " ADMITTANCE";
      // A branch fault keeps its location in the first value, which moves the other two along by
      // one. The values 50, 0.01 and 0.1 on a branch give FAULT 50 3PB IMPEDANCE 0.01 0.1; a bus
      // holds 0.01 and 0.1 in the first two places.
      const double a = branch ? values_[1] : values_[0];
      const double b = branch ? values_[2] : values_[1];
      return text + " " + Number(5, a) + " " + Number(5, b);
    }
    case TTSEventAction::ClearFault: return busOrBranch ? "CLEARFAULT" : "";
    case TTSEventAction::Open:
    case TTSEventAction::Close: {
      if (kind == TTSEventsKind::None || kind == TTSEventsKind::Bus) return {};
      std::string text = Action == TTSEventAction::Open ? "OPEN" : "CLOSE";
      if (!branch) return text;
      if (SubCode == KyTSEventBranch) {
        static const char* const kEnds[] = {" BOTH", " FROM", " TO"};
        // The sub-option indexes the three words above and may come from a stream, so it is
        // checked first.
        if (SubOption < 0 || SubOption > 2) return {};
        return text + kEnds[SubOption];
      }
      if (SubCode == KyTSFault1PhaseOpen) return text + " 1Phase";
      return {};
    }
    case TTSEventAction::RampValue:
    case TTSEventAction::RampPercent:
      if (!gen) return {};
      return "RAMP " + Number(5, values_[0]) + (Action == TTSEventAction::RampValue ? " MW" : " %") + " " +
             Number(5, values_[1]);
    case TTSEventAction::SetpointValue:
    case TTSEventAction::SetpointPercent:
      if (!gen) return {};
      return "SET " + Number(5, values_[0]) + (Action == TTSEventAction::SetpointValue ? " MW" : " %");
    default: return {};
  }
}

// A three-phase fault is left out because it loads the phases alike. The action is tested as well
// as the sub-code, since events that are no faults use the sub-code for other purposes.
bool TTSEventObject::IsUnbalancedFault() const {
  const TTSEventsKind kind = TSEventsKindOf(Element);
  return (kind == TTSEventsKind::Bus || kind == TTSEventsKind::Branch) && IsFault(Action) &&
         (SubCode == KyTSFaultSLG || SubCode == KyTSFaultLL || SubCode == KyTSFaultDLG ||
          SubCode == KyTSFault1PhaseOpen);
}

// Orders by time, element class name, element keys and last the action. Sub-code, sub-option,
// values and the enabled flag are not compared, so two events that differ only in those count as
// equal and InsertSorted refuses the second.
int TTSEventObject::Compare(const TTSEventObject& other) const {
  auto cmp = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
  if (int c = cmp(EventTime.Minutes, other.EventTime.Minutes)) return c;
  if (int c = cmp(EventTime.Micros, other.EventTime.Micros)) return c;
  // An unlinked event takes part with an empty class name and empty keys instead of reading
  // through a null element.
  const std::string name = Element ? Element->Class().objectName() : std::string();
  const std::string otherName = other.Element ? other.Element->Class().objectName() : std::string();
  if (int c = name.compare(otherName)) return c < 0 ? -1 : 1;
  std::int32_t a1 = 0, a2 = 0, b1 = 0, b2 = 0;
  std::string at, bt;
  GetKeys(a1, a2, at);
  other.GetKeys(b1, b2, bt);
  if (int c = cmp(a1, b1)) return c;
  if (int c = cmp(a2, b2)) return c;
  if (int c = at.compare(bt)) return c < 0 ? -1 : 1;
  return cmp(static_cast<int>(Action), static_cast<int>(other.Action));
}

// Looser than Compare on the action: a solid fault matches an impedance fault on the same element
// at the same time. The element is compared by address, so it must be the very object in the case.
bool TTSEventObject::Matches(const TKyObject* element, TTSEventAction action, double seconds) const {
  MinuteMicroTime t = SecondsToMinuteMicros(seconds);
  NormalizeMinuteMicroTime(t);
  return t.Minutes == EventTime.Minutes && t.Micros == EventTime.Micros && element == Element &&
         Compatible(action, Action);
}

bool TTSEventObject::SaveToStream(TKyStream& stream, int version) const {
  std::int32_t first = 0, second = 0;
  std::string text;
  GetKeys(first, second, text);
  // The sign of the second bus number carries NamedFromToBus: To bus 12 is written as -12, and the
  // reader turns it back and sets the flag.
  if (NamedFromToBus && TSEventsKindOf(Element) == TTSEventsKind::Branch) second = -second;
  // An older version has no place for the flags, so a disabled event saved that way reads back as
  // enabled.
  if (version >= KyTSEventVersionFlags && !stream.WriteValue(static_cast<std::uint16_t>(Enabled ? 1 : 0)))
    return false;
  // The order and widths of these writes are the record's format, with microseconds before
  // minutes, and CreateFromStream must read them the same way. An identifier longer than its
  // 16-bit length can tell makes the save fail rather than wrap.
  if (!stream.WriteValue(EventTime.Micros) || !stream.WriteValue(EventTime.Minutes) ||
      !stream.WriteValue(static_cast<std::uint8_t>(TSEventsKindOf(Element))) || !stream.WriteValue(first) ||
      !stream.WriteValue(second) || text.size() > 0xFFFF ||
      !stream.WriteValue(static_cast<std::uint16_t>(text.size())) ||
      (!text.empty() && !stream.WriteExact(text.data(), text.size())) ||
      !stream.WriteValue(static_cast<std::uint8_t>(Action)))
    return false;
  for (const double v : values_)
    if (!stream.WriteValue(v)) return false;
  if (version >= KyTSEventVersionSubCodes && (!stream.WriteValue(SubCode) || !stream.WriteValue(SubOption)))
    return false;
  return true;
}

std::unique_ptr<TTSEventObject> TTSEventObject::CreateFromStream(TKyStream& stream, TTSEventObjectVector* owner,
                                                                 const TPowerSystem& ps, int version,
                                                                 std::string& errorText) {
  // Records from versions without flags count as enabled.
  std::uint16_t flags = 1;
  MinuteMicroTime time;
  std::uint8_t kind = 0, action = 0;
  std::int32_t first = 0, second = 0;
  std::uint16_t length = 0;
  auto early = [&errorText]() {
    errorText = "an event record ends early";
    return nullptr;
  };
  if (version >= KyTSEventVersionFlags && !stream.ReadValue(flags)) return early();
  if (!stream.ReadValue(time.Micros) || !stream.ReadValue(time.Minutes) || !stream.ReadValue(kind) ||
      !stream.ReadValue(first) || !stream.ReadValue(second) || !stream.ReadValue(length))
    return early();
  // The claimed length is checked against the bytes left before a string of that size is made.
  if (length > stream.Remaining()) return early();
  std::string text(length, '\0');
  if (length > 0 && !stream.ReadExact(text.data(), length)) return early();
  double values[3] = {0, 0, 0};
  if (!stream.ReadValue(action) || !stream.ReadValue(values[0]) || !stream.ReadValue(values[1]) ||
      !stream.ReadValue(values[2]))
    return early();
  std::uint16_t subCode = 0;
  std::int32_t subOption = 0;
  if (version >= KyTSEventVersionSubCodes && (!stream.ReadValue(subCode) || !stream.ReadValue(subOption)))
    return early();
  // Kind and action are checked before they are cast to their enums, so an unknown code gives a
  // message that names it.
  if (kind > static_cast<std::uint8_t>(TTSEventsKind::DCLine)) {
    errorText = "an event record names element kind " + std::to_string(kind);
    return nullptr;
  }
  if (action > static_cast<std::uint8_t>(TTSEventAction::OpenedForUnderVoltage)) {
    errorText = "an event record holds action " + std::to_string(action);
    return nullptr;
  }
  const bool fromTo = second < 0;
  // The lowest 32-bit number has no positive counterpart and negating it would overflow, so it
  // becomes the highest instead.
  if (fromTo) second = second == INT32_MIN ? INT32_MAX : -second;
  const std::string id = TrimCopy(text);
  TKyObject* element = nullptr;
  // An element that is not found is no error: the event is kept with a null element, and the
  // reading goes on.
  switch (static_cast<TTSEventsKind>(kind)) {
    case TTSEventsKind::Bus: element = ps.GetBusByNumber(first); break;
    case TTSEventsKind::Gen: element = ps.GetGenByBusAndID(first, id); break;
    case TTSEventsKind::Load:
      if (TBus* bus = ps.GetBusByNumber(first)) element = bus->FindLoadWithID(id);
      break;
    case TTSEventsKind::Shunt:
      if (TBus* bus = ps.GetBusByNumber(first)) element = bus->FindSwitchedShunt(id);
      break;
    case TTSEventsKind::Branch: element = ps.FindBranch(first, second, id); break;
    case TTSEventsKind::DCLine: element = ps.FindDCLine(first, second, id.empty() ? std::string() : id.substr(0, 1)); break;
    case TTSEventsKind::None: break;
  }
  // The time 0.0 is a placeholder. The stored minutes and microseconds replace it directly, which
  // avoids a rounding trip through seconds.
  auto event = std::make_unique<TTSEventObject>(owner, subOption, subCode, static_cast<TTSEventAction>(action),
                                                element, 0.0);
  event->EventTime = time;
  event->Enabled = (flags & 1) != 0;
  event->NamedFromToBus = fromTo;
  for (int i = 0; i < 3; ++i) event->values_[i] = values[i];
  // Older records may carry 561 as the sub-code. It is mapped to the code the parser gives, so
  // that a stored event and the same event from text compare as equal in FindOrAddByText.
  if (version <= KyTSEventVersionGenMVA && event->SubCode == 561) event->SubCode = KyTSGenSBus;
  // Records from before the sub-codes read 0 here, and their faults are taken as three-phase.
  if (IsFault(event->Action) && event->SubCode == 0) event->SubCode = KyTSFault3Phase;
  return event;
}

// ---- Parsing ----

std::vector<std::string> TSEventWordsAt(TTSEventWordPlace place) {
  switch (place) {
    case TTSEventWordPlace::FaultType: return WordTexts(kFaultTypes);
    case TTSEventWordPlace::FaultImpedance: return WordTexts(kFaultImpedances);
    case TTSEventWordPlace::BranchEnd: return WordTexts(kBranchEnds);
    case TTSEventWordPlace::Unit: return WordTexts(kUnits);
  }
  return {};
}

// The first word picks the action, the element's class decides whether it is allowed, and the rest
// fill act. On a branch, FAULT 50 SLG SOLID gives the first value 50, the sub-code KyTSFaultSLG
// and the action SolidFault. When it returns false, act may be partly filled and must not be used.
bool ParseTSEventText(std::string_view text, const TKyObjectClass* elementClass, std::string& warning,
                      TTSEventAct& act) {
  act = TTSEventAct{};
  warning.clear();
  const std::vector<std::string> tokens = TSEventsTokens(text);
  if (tokens.empty()) {
    warning = "Warning: A blank action was specified";
    return false;
  }
  const std::string t(text);
  // Classes are compared by address, so an exact match is needed. A null class matches none of
  // them and is refused as an element that takes no events.
  const bool isBus = elementClass == &TBus::StaticClass();
  const bool isBranch = elementClass == &TTRLine::StaticClass();
  const bool isGen = elementClass == &TGen::StaticClass();
  const bool isDevice = isGen || elementClass == &TBusLoad::StaticClass() ||
                        elementClass == &TSwitchedSHunt::StaticClass() || elementClass == &TDCLine::StaticClass();
  const std::string keyword = AsciiUpperText(TrimBlankView(tokens[0]));
  auto fail = [&warning, &t](const std::string& what) {
    warning = what + t;
    return false;
  };
  // An action the element does not take, or a word that is no action at all, is refused
  // naming the text and the actions the element takes: an event that does nothing would
  // let a run go on without its disturbance.
  auto notAnAction = [&]() {
    const char* takes = isBus      ? "FAULT or CLEARFAULT"
                        : isBranch ? "FAULT, CLEARFAULT, OPEN or CLOSE"
                        : isGen    ? "OPEN, CLOSE, SET or RAMP"
                        : isDevice ? "OPEN or CLOSE"
                                   : nullptr;
    return fail(takes != nullptr ? std::string("Warning: not an action of this element (it takes ") + takes + "): "
                                 : std::string("Warning: this element takes no events: "));
  };
  const std::string notEnough = "Warning: not enough parameters for action : ";
  // Every word must be one the action takes: a word more is refused with the form the
  // action takes, never left unread.
  auto tooMany = [&](std::size_t taken, const std::string& form) {
    // True means that no word is left over, so a branch can return this result directly as its
    // success.
    if (tokens.size() <= taken) return true;
    return fail(std::string("Warning: too many parameters for action (it takes ") + form + "): ");
  };
  if (keyword == "FAULT") {
    if (!isBus && !isBranch) return notAnAction();
    // A bad location is held back until the words are counted. FAULT SLG SOLID on a branch is thus
    // reported as lacking a parameter, not as having SLG for its location.
    bool ok = true;
    std::size_t p = 1;
    if (isBranch) {
      p = 2;
      if (const std::optional<double> location = Real(tokens, 1)) {
        // A location outside the line is pulled to its nearer end rather than refused: 120 becomes
        // 100.
        act.Values[0] = std::clamp(*location, 0.0, 100.0);
      } else {
        ok = fail("Warning: invalid location specified for action : ");
      }
    }
    if (tokens.size() < p + 2) return fail(notEnough);
    if (!ok) return false;
    const std::optional<int> type = Word(tokens, p, kFaultTypes);
    if (!type)
      return fail("Warning: invalid fault type parameter for action (must be either " +
                  WordsText(TTSEventWordPlace::FaultType, true) + "): ");
    if (isBus && *type == KyTSFault1PhaseOpen) return fail("Warning: fault type 1PhaseOpen is not allowed for buses: ");
    act.SubCode = static_cast<std::uint16_t>(*type);
    const std::optional<int> impedance = Word(tokens, p + 1, kFaultImpedances);
    if (!impedance)
      return fail("Warning: invalid fault impedance parameter for action (must be either " +
                  WordsText(TTSEventWordPlace::FaultImpedance, true) + "): ");
    act.Action = static_cast<TTSEventAction>(*impedance);
    const char* form = isBranch ? "FAULT, the location, the fault type and SOLID, or IMPEDANCE and R and X, or "
                                  "ADMITTANCE and G and B"
                                : "FAULT, the fault type and SOLID, or IMPEDANCE and R and X, or ADMITTANCE and G and B";
    // A solid fault has no impedance, so numbers after SOLID are surplus words and are refused.
    if (act.Action == TTSEventAction::SolidFault) return tooMany(p + 2, form);
    if (tokens.size() < p + 4) return fail(notEnough);
    const std::optional<double> a = Real(tokens, p + 2);
    if (!a) return fail("Warning: invalid R/G value" + RealProblem(tokens, p + 2) + " for action : ");
    const std::optional<double> b = Real(tokens, p + 3);
    if (!b) return fail("Warning: invalid X/B value" + RealProblem(tokens, p + 3) + " for action : ");
    act.Values[1] = *a;
    act.Values[2] = *b;
    // A bus has no location, so its pair moves down to the first two values, where ActionText
    // looks for it. The third is zeroed because it still holds the second number.
    if (isBus) {
      act.Values[0] = *a;
      act.Values[1] = *b;
      act.Values[2] = 0;
    }
    return tooMany(p + 4, form);
  }
  if (keyword == "CLEARFAULT") {
    if (!isBus && !isBranch) return notAnAction();
    act.Action = TTSEventAction::ClearFault;
    return tooMany(1, "CLEARFAULT alone");
  }
  if (keyword == "OPEN" || keyword == "CLOSE") {
    act.Action = keyword == "OPEN" ? TTSEventAction::Open : TTSEventAction::Close;
    if (isDevice) return tooMany(1, "OPEN or CLOSE alone");
    if (!isBranch) {
      // The action set above is taken back before the refusal.
      act.Action = TTSEventAction::None;
      return notAnAction();
    }
    if (tokens.size() < 2) return fail(notEnough);
    const std::optional<int> end = Word(tokens, 1, kBranchEnds);
    if (!end)
      return fail("Warning: invalid second parameter for action (must be either " +
                  WordsText(TTSEventWordPlace::BranchEnd, true) + "): ");
    // Undoes the packing of the branch words: FROM is KyTSEventBranch * 8 + 1, so the division
    // gives KyTSEventBranch and the remainder 1, which ActionText writes as FROM again.
    act.SubCode = static_cast<std::uint16_t>(*end / 8);
    act.SubOption = *end % 8;
    return tooMany(2, "OPEN or CLOSE and one of " + WordsText(TTSEventWordPlace::BranchEnd, false));
  }
  if (keyword == "SET" || keyword == "RAMP") {
    if (!isGen) return notAnAction();
    const bool ramp = keyword == "RAMP";
    // The keyword counts as a token: RAMP 100 MW 5 has four and SET 100 MW three.
    if (tokens.size() < (ramp ? 4U : 3U)) return fail(notEnough);
    const std::optional<int> unit = Word(tokens, 2, kUnits);
    if (!unit)
      return fail("Warning: invalid units specified for action (must be " + WordsText(TTSEventWordPlace::Unit, false) +
                  "): ");
    const std::optional<double> value = Real(tokens, 1);
    if (!value) return fail("Warning: invalid value specified for action : ");
    act.Values[0] = *value;
    if (ramp) {
      const std::optional<double> end = Real(tokens, 3);
      if (!end) return fail("Warning: invalid endtime specified for action : ");
      act.Values[1] = *end;
    }
    act.SubCode = KyTSGenSBus;
    // The number is stored as given in either unit; the action alone records whether it means MW
    // or percent.
    const bool mw = *unit == 0;
    act.Action = ramp ? (mw ? TTSEventAction::RampValue : TTSEventAction::RampPercent)
                      : (mw ? TTSEventAction::SetpointValue : TTSEventAction::SetpointPercent);
    const std::string units = WordsText(TTSEventWordPlace::Unit, false);
    return ramp ? tooMany(4, "RAMP, the target, " + units + " and the end time") : tooMany(3, "SET, the value and " + units);
  }
  return notAnAction();
}

// ---- The vector ----

TTSEventObject* TTSEventObjectVector::Get(int index) const {
  // Positions count from 1; 0 and numbers past the end give null.
  return index >= 1 && index <= Count() ? events_[static_cast<std::size_t>(index - 1)].get() : nullptr;
}

// The vector must already be in order for the binary search to find the right place. When an equal
// event exists, the result is false and the caller's pointer still holds its event, since it is
// moved from only on success.
bool TTSEventObjectVector::InsertSorted(std::unique_ptr<TTSEventObject>& event) {
  const auto at = std::lower_bound(events_.begin(), events_.end(), event,
                                   [](const auto& a, const auto& b) { return a->Compare(*b) < 0; });
  if (at != events_.end() && (*at)->Compare(*event) == 0) return false;
  // The owner is set before the move, after which the caller's pointer is null.
  event->SetOwner(this);
  events_.insert(at, std::move(event));
  return true;
}

int TTSEventObjectVector::IndexOf(const TTSEventObject* event) const {
  for (std::size_t i = 0; i < events_.size(); ++i)
    if (events_[i].get() == event) return static_cast<int>(i) + 1;
  return 0;
}

// Erasing destroys the event, so the pointer passed in is dangling after a true result.
bool TTSEventObjectVector::Remove(const TTSEventObject* event) {
  const int index = IndexOf(event);
  if (index == 0) return false;
  events_.erase(events_.begin() + (index - 1));
  Modified = true;
  return true;
}

void TTSEventObjectVector::TakeFrom(TTSEventObjectVector& other) {
  events_ = std::move(other.events_);
  other.events_.clear();
  // The events still point at the vector they came from. Without this, an edited time would flag
  // that one as modified instead of this one.
  for (const auto& event : events_) event->SetOwner(this);
  Modified = false;
}

// The sort is stable, so events that compare as equal, as can happen after an edited time, keep
// their order among themselves.
void TTSEventObjectVector::Sort() {
  std::stable_sort(events_.begin(), events_.end(), [](const auto& a, const auto& b) { return a->Compare(*b) < 0; });
  Modified = false;
}

// The check clears Modified even when the answer is false. A caller that gets false has to sort at
// once, because the flag no longer tells that the order is off.
bool TTSEventObjectVector::IsSorted() {
  Modified = false;
  for (std::size_t i = 1; i < events_.size(); ++i)
    if (events_[i - 1]->Compare(*events_[i]) > 0) return false;
  return true;
}

// A linear search, because Matches accepts related actions and the sort order cannot narrow those
// down. The first match in the present order wins.
TTSEventObject* TTSEventObjectVector::FindEvent(const TKyObject* element, TTSEventAction action, double seconds) const {
  for (const auto& event : events_)
    if (event->Matches(element, action, seconds)) return event.get();
  return nullptr;
}

bool TTSEventObjectVector::HasUnbalancedFault() const {
  return std::any_of(events_.begin(), events_.end(), [](const auto& e) { return e->IsUnbalancedFault(); });
}

namespace {

// The element, parsed action and time of three key texts; false when one does not read,
// with the reason.
bool ParseEventKey(TKyGenericDataModel& model, std::string_view timeText, std::string_view elementText,
                   std::string_view actionText, TKyObject*& element, TTSEventAct& act, double& seconds,
                   std::string* reason) {
  // Reason may be null for callers that need no message. The checks stop at the first text that
  // fails, so the outputs count only when the result is true.
  const auto refuse = [reason](std::string text) {
    if (reason) *reason = std::move(text);
    return false;
  };
  bool ok = false;
  seconds = DotOrLocaleStrToRealCheck(timeText, ok, 0);
  if (!ok || !std::isfinite(seconds))
    return refuse("The event time \"" + std::string(timeText) + "\" is not a number.");
  // A time the event's clock cannot hold is refused as it was given, never stored cut to it.
  if (seconds < kEventTimeRange.Min || seconds > kEventTimeRange.Max)
    return refuse("The event time \"" + PrintableFieldText(TrimBlankView(timeText)) +
                  "\" is out of range; the field holds " + FieldRangeText(kEventTimeRange) + " s.");
  // The identifier is tried first and the name or label only when it finds nothing, so an
  // identifier wins when a text could be read both ways.
  element = model.FindObjectByIdentifier(elementText);
  if (element == nullptr) element = model.FindObjectByNameAndLabel(elementText);
  if (element == nullptr) return refuse("The element \"" + std::string(elementText) + "\" of the event \"" + std::string(actionText) +
                  "\" is not in the case.");
  std::string warning;
  // The element has to be found before this step, since its class decides which actions are
  // allowed.
  if (!ParseTSEventText(actionText, &element->Class(), warning, act)) {
    std::string text = "The event action \"" + std::string(actionText) + "\" does not fit " + std::string(elementText);
    text += warning.empty() ? std::string(".") : ": " + warning;
    return refuse(std::move(text));
  }
  return true;
}

}  // namespace

TTSEventObject* TTSEventObjectVector::FindByText(TKyGenericDataModel& model, std::string_view timeText,
                                                 std::string_view elementText, std::string_view actionText,
                                                 std::string* reason) const {
  TKyObject* element = nullptr;
  TTSEventAct act;
  double seconds = 0;
  if (!ParseEventKey(model, timeText, elementText, actionText, element, act, seconds, reason)) return nullptr;
  // Sub-code and values take no part in the search, so the event found may differ from the text in
  // them. Null without a reason means that the texts read well but no event matches.
  return FindEvent(element, act.Action, seconds);
}

// The plain pointer is taken before the insertion moves the event away. If the vector refuses a
// duplicate, the new event is destroyed on return and the result is null.
TTSEventObject* TTSEventObjectVector::AddParsed(TKyObject* element, const TTSEventAct& act, double seconds) {
  auto made = std::make_unique<TTSEventObject>(this, act.SubOption, act.SubCode, act.Action, element, seconds);
  TTSEventObject* event = made.get();
  for (int i = 1; i <= 3; ++i) event->SetValue(i, act.Values[i - 1]);
  return InsertSorted(made) ? event : nullptr;
}

TTSEventObject* TTSEventObjectVector::FindOrMakeByText(TKyGenericDataModel& model, std::string_view timeText,
                                                       std::string_view elementText, std::string_view actionText,
                                                       const std::function<bool()>& mayAdd, bool& added,
                                                       std::string* reason) {
  added = false;
  TKyObject* element = nullptr;
  TTSEventAct act;
  double seconds = 0;
  if (!ParseEventKey(model, timeText, elementText, actionText, element, act, seconds, reason)) return nullptr;
  // An event found here is returned unchanged, even if the text gives other values;
  // FindOrAddByText is the one that overwrites. The caller's permission is asked only after this
  // search fails.
  if (TTSEventObject* event = FindEvent(element, act.Action, seconds)) return event;
  if (!mayAdd()) return nullptr;
  TTSEventObject* event = AddParsed(element, act, seconds);
  added = event != nullptr;
  return event;
}

TTSEventObject* TTSEventObjectVector::FindOrAddByText(TKyGenericDataModel& model, std::string_view timeText,
                                                      std::string_view elementText, std::string_view actionText,
                                                      std::string* reason, bool refuseOther) {
  TKyObject* element = nullptr;
  TTSEventAct act;
  double seconds = 0;
  if (!ParseEventKey(model, timeText, elementText, actionText, element, act, seconds, reason)) return nullptr;
  TTSEventObject* event = FindEvent(element, act.Action, seconds);
  if (event == nullptr) return AddParsed(element, act, seconds);
  // With a three-phase solid fault on a bus at 1 s, FAULT SLG SOLID for the same time finds that
  // event but differs in sub-code, so it is refused or replaces it, as refuseOther says. Repeating
  // the same text gives equal values and passes.
  const bool same = event->Action == act.Action && event->SubCode == act.SubCode &&
                    event->SubOption == act.SubOption && event->GetValue(1) == act.Values[0] &&
                    event->GetValue(2) == act.Values[1] && event->GetValue(3) == act.Values[2];
  if (refuseOther && !same) {
    if (reason)
      *reason = "The event \"" + std::string(actionText) + "\" at " + std::string(TrimBlankView(timeText)) +
                " s would replace the event \"" + event->ActionText() + "\" of " + std::string(elementText) +
                " at that time: an element takes one fault, one ramp and one set point at a time, so the second "
                "is not added (clear the events with TSClearEvents and add the one meant).";
    return nullptr;
  }
  // The event is changed in place: its element, time and enabled flag stay as they were.
  event->Action = act.Action;
  event->SubCode = act.SubCode;
  event->SubOption = act.SubOption;
  for (int i = 1; i <= 3; ++i) event->SetValue(i, act.Values[i - 1]);
  // The action is part of the event order.
  if (!IsSorted()) Sort();
  // Sorting moves the owning pointers, not the events, so this address is still good.
  return event;
}

bool TTSEventObjectVector::IsElementUsed(const TKyObject* element) const {
  return std::any_of(events_.begin(), events_.end(), [element](const auto& e) { return e->Element == element; });
}

// The event stays in the vector but loses its element, which keeps it from pointing at a deleted
// object. From then on its action text is empty and it shows as unlinked.
void TTSEventObjectVector::ElementDeleted(const TKyObject* element) {
  for (const auto& event : events_)
    if (event->Element == element) event->Element = nullptr;
}

bool TTSEventObjectVector::SaveToStream(TKyStream& stream, int version) const {
  // The 16-bit zero after the count has to stay, because ReadFromStream reads a value there and
  // drops it.
  if (!stream.WriteValue(static_cast<std::int32_t>(events_.size())) || !stream.WriteValue(std::uint16_t{0}))
    return false;
  for (const auto& event : events_)
    if (!event->SaveToStream(stream, version)) return false;
  return true;
}

bool TTSEventObjectVector::ReadFromStream(TKyStream& stream, const TPowerSystem& ps, int version,
                                          std::string& errorText) {
  // The old events go first, so a failed read leaves an empty vector and not the earlier contents.
  events_.clear();
  std::int32_t count = 0;
  std::uint16_t ignored = 0;
  if (!stream.ReadValue(count) || !stream.ReadValue(ignored)) {
    errorText = "the events end before their count";
    return false;
  }
  // The smallest record: time, kind, keys, text length, action and three values.
  constexpr std::int64_t kSmallest = 8 + 1 + 8 + 2 + 1 + 24;
  // Stops a damaged count before the loop starts. The smallest record takes 44 bytes, so 100
  // events need at least 4400; the product is formed in 64 bits and cannot overflow.
  if (count < 0 || static_cast<std::int64_t>(count) * kSmallest > stream.Remaining()) {
    errorText = "the events claim " + std::to_string(count) + " records, which do not fit in the bytes left";
    return false;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TTSEventObject> event = TTSEventObject::CreateFromStream(stream, this, ps, version, errorText);
    if (!event) {
      // Records have no length of their own, so after one that fails the start of the next is
      // unknown. The events read so far are dropped as well.
      events_.clear();
      return false;
    }
    // Events are appended in stream order, without the sorting and the duplicate check of
    // InsertSorted. A caller that relies on the order has to see to it with IsSorted and Sort.
    events_.push_back(std::move(event));
  }
  return true;
}

}  // namespace ky
