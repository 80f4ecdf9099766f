// The one-line text of contingency actions (parsing and writing) and the look-up of the
// elements an action names (see CTGAction.h).
#include <algorithm>
#include <charconv>
#include <cmath>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Converts contingency actions to and from one-line text and finds the network elements the text
// names. ParseActionText splits a line into tokens, lets the parse of its first word fill a
// TParse, looks up the element with FindActionElement and sets up the action; a line that breaks a
// rule or names a missing element still gives an action that keeps its text. GetFileText,
// GetDescriptionText and GetPTIText write the file, readable and exchange forms. The words and
// token order of GetFileText have to stay in step with the parser, which reads them back.
constexpr std::int32_t kCTGActionTextLogRed = 255;
constexpr std::string_view kCTGActionTextSection = "CTGAna";


// Compares exactly, so callers pass words that are already trimmed and upper-cased.
bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}
template <std::size_t N>
bool IsOneOf(std::string_view word, const std::string_view (&words)[N]) {
  return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

// The first words of an action line: the element families of their own parses, and the
// single words of buses, three-winding transformers, blocks, solutions and interfaces.
constexpr std::string_view kCTGBranchLikeWords[] = {"BRANCH", "SERIESCAP", "DCLINE", "PHASESHIFTER"};
constexpr std::string_view kCTGDeviceWords[] = {"GEN", "LOAD", "SHUNT", "INJECTIONGROUP"};
constexpr std::string_view kCTGThreeWindingWord = "3WXFORMER";
constexpr std::string_view kCTGBusWord = "BUS";
constexpr std::string_view kCTGBlockWord = "CTGELEMENTBLOCK";
constexpr std::string_view kCTGSolveWord = "SOLVEPOWERFLOW";
constexpr std::string_view kCTGInterfaceWord = "INTERFACE";
// The action words after the element: those that tell the label form, and the amounts.
constexpr std::string_view kCTGFormWords[] = {
    "OPEN", "OPENCBS", "CLOSE", "BYPASS", "INSERVICE", "MOVE_PQ_TO", "MOVE_P_TO", "MOVE_Q_TO",
    "SET_PQ_TO", "SET_P_TO", "SET_Q_TO", "CHANGE_PQ_BY", "CHANGE_P_BY", "CHANGE_Q_BY",
    // The amount words of series capacitors, DC lines and phase shifters: their label form
    // must read back too.
    "SET_X_TO", "SET_MW_TO", "CHANGE_MW_BY", "SET_I_TO", "CHANGE_I_BY"};
constexpr std::string_view kCTGAmountWords[] = {
    "MOVE_PQ_TO", "MOVE_P_TO", "MOVE_Q_TO", "MOVE_MVA_TO", "MOVE_MW_TO", "MOVE_MVR_TO",
    "SET_PQ_TO", "SET_P_TO", "SET_Q_TO", "SET_MVA_TO", "SET_MW_TO", "SET_MVR_TO",
    "CHANGE_PQ_BY", "CHANGE_P_BY", "CHANGE_Q_BY", "CHANGE_MVA_BY", "CHANGE_MW_BY",
    "CHANGE_MVR_BY", "SET_VOLT_TO", "CHANGE_VOLT_BY"};

std::string Log(std::string_view key) { return WideToUTF8(GetLogText(kCTGActionTextSection, key)); }

// Doubles every quote character Q of the text.
std::string DoubleChar(std::string_view text, char q) {
  // With a single quote as q, "O'Neil" becomes "O''Neil"; the other characters pass through.
  std::string out;
  for (char c : text) {
    out += c;
    if (c == q) out += q;
  }
  return out;
}

// Trims, doubles both kinds of quote and wraps the result in single quotes. SplitActionLine folds
// each doubled quote back to one, so a name containing quotes survives the round trip.
std::string Quoted(std::string_view text) {
  return "'" + DoubleChar(DoubleChar(TrimCopy(text), '\''), '"') + "'";
}

TKyObject* FindByLabel(TPowerSystem& ps, std::string_view label, std::string_view typeName) {
  TKyLabelObjectManager* labels = ps.LabelManager();
  return labels ? labels->FindObjectByLabel(TrimCopy(label), typeName) : nullptr;
}

// The label of the object in quotes; empty when it has none.
std::string QuotedLabel(TPowerSystem* ps, const TKyObject* object) {
  // An empty result tells the callers to fall back to bus numbers or a name.
  if (!ps || !object || !ps->LabelManager()) return {};
  std::string label = ps->LabelManager()->GetLabelText(object, std::nullopt, false);
  return label.empty() ? std::string() : Quoted(label);
}

// The bus by key style: 0 number, 1 'name_kV', 2 'label' (else the number).
std::string BusText(TPowerSystem* ps, const TBus* bus, int style) {
  if (!bus) return "0";
  if (style == 1) return Quoted(bus->GetNameNomVoltText());
  if (style == 2) {
    std::string label = QuotedLabel(ps, bus);
    if (!label.empty()) return label;
  }
  return std::to_string(bus->GetBusNum());
}

// Gives the bus itself or the bus a generator, load or shunt stands on; other objects and null
// give null.
TBus* BusOf(const TKyObject* object) {
  if (auto* bus = dynamic_cast<const TBus*>(object)) return const_cast<TBus*>(bus);
  if (auto* device = dynamic_cast<const TPSShuntObject*>(object)) return device->GetBus();
  return nullptr;
}

// The shortest text of the value with '.' as separator.
std::string ShortestText(double value) {
  // Handled apart so that negative zero is written as "0" and not as "-0".
  if (value == 0) return "0";
  char buffer[64];
  // to_chars ignores the locale and writes the fewest digits that read back to the same double,
  // which fit well within the buffer.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Wording for the rule messages only; the file words such as SET_P_TO are put together in
// GetFileText.
std::string ActionWordOf(std::uint8_t action) {
  switch (action) {
    case ctg_action::Move: return "MOVE";
    case ctg_action::Set: return "SET_TO";
    default: return "CHANGE_BY";
  }
}

// ---- The parser's state ----

struct TParse {
  TParse(TCTGElementClassKind cls, TPowerSystem& ps, std::string_view line)
      : Cls(cls), Case(ps), Line(line) {}
  TCTGElementClassKind Cls;
  TPowerSystem& Case;
  std::string Line;
  bool FileMode = false;
  // When set, a named object is accepted only if it is this one.
  TKyObject* Restricting = nullptr;
  std::vector<std::string> Tokens;
  std::string RuleText;      // a rule the line breaks
  std::string RuleMessage;   // the whole message when it is not the rule form
  std::uint8_t Kind = 0;
  // Block calls and solution lines have no action word and keep this default.
  std::uint8_t ActionCode = ctg_action::Open;
  std::uint8_t Quantity = ctg_quantity::PQ;
  // True for an amount in units, false for a percentage.
  bool Absolute = false;
  bool MeritOrder = false;
  bool MeritOrderOpen = false;
  double Amount = 0;
  // Holds the amount token when it is not a number; Amount is then 0.
  std::string AmountField;
  // Each of the three slots is filled either here as a number or in BusTextOf as a name or label.
  std::int32_t Bus[3] = {0, 0, 0};
  std::string BusTextOf[3];
  std::string ID;
  TKyObject* Object = nullptr;  // found by name (interfaces, groups, blocks)
  bool ObjectByName = false;
  std::unique_ptr<TCtgDispatchList> MakeUp;

  std::string Prefix() const {
    return FileMode ? "Incorrect contingency file format in line containing " : "Error in line ";
  }
  std::string TooFewMessage() const { return Prefix() + "\"" + Line + "\"."; }
  // Outside file mode, "BRANCH 1 2 1 MOVE" gives: Error in line "BRANCH 1 2 1 MOVE": followed by
  // the rule. In file mode the rule goes on a line of its own.
  std::string RuleMessageText() const {
    return Prefix() + "\"" + Line + "\": " + (FileMode ? "\r\n" : "") + RuleText;
  }
  const std::string& Token(std::size_t k) const { return Tokens[k]; }
  std::string Word(std::size_t k) const { return UpperTrim(Tokens[k]); }

  // The quotes are already gone by now, so '101' in quotes is taken as a bus number too.
  void SetBus(int which, const std::string& token) {
    if (auto number = WholeTextToInt(TrimCopy(token)))
      Bus[which] = *number;
    else
      BusTextOf[which] = token;
  }
};

// Thrown by Need from any depth of the parse and caught in ParseActionText, which turns it into a
// message or a file format error.
struct TTooFew {};

// Has to run before Token or Word reads an index below count, since neither checks its range.
void Need(const TParse& p, std::size_t count) {
  if (p.Tokens.size() < count) throw TTooFew{};
}

// "PERCENT", "M..." ...: the unit of an amount of GEN, LOAD, SHUNT and INJECTIONGROUP.
bool ReadDeviceUnit(TParse& p, const std::string& unit) {
  // The comma expressions set the flags and then return true. A unit that is not recognised leaves
  // the flags as they were and returns false.
  if (unit == "PERCENT") return p.Absolute = false, true;
  if (unit == "PERCENTMERITORDER") return p.Absolute = false, p.MeritOrder = true, true;
  if (unit == "MWMERITORDER") return p.Absolute = true, p.MeritOrder = true, true;
  if (unit == "PERCENTMERITORDEROPEN")
    return p.Absolute = false, p.MeritOrder = p.MeritOrderOpen = true, true;
  if (unit == "MWMERITORDEROPEN") return p.Absolute = true, p.MeritOrder = p.MeritOrderOpen = true, true;
  // The leading M covers MW, MVR and MVA. It has to follow the merit order words, because
  // MWMERITORDER also starts with M and would lose its merit order here.
  if (unit == "PU" || (!unit.empty() && unit[0] == 'M')) return p.Absolute = true, true;
  return false;
}

void ReadAmount(TParse& p, const std::string& token) {
  bool ok = false;
  const double value = DotOrLocaleStrToRealCheck(TrimCopy(token), ok, 0);
  if (ok) {
    p.Amount = value;
  } else {
    // Text that is not a number is taken as the name of a field that supplies the amount.
    p.AmountField = TrimCopy(token);
    p.Amount = 0;
  }
}

// The result means something only when ok is true; with an unknown word Open is just a filler.
std::uint8_t SwitchingAction(const std::string& word, bool& ok) {
  ok = true;
  if (word == "OPEN" || word == "BYPASS") return ctg_action::Open;
  if (word == "OPENCBS") return ctg_action::OpenCBs;
  if (word == "CLOSE" || word == "INSERVICE") return ctg_action::Close;
  ok = false;
  return ctg_action::Open;
}

// The first token from 1 on that names an action: 2 gives the label form.
bool IsLabelForm(const TParse& p) {
  // In "BRANCH 'Line A' OPEN" the action word is token 2, so the element is one label. In "BRANCH
  // 1 2 1 OPEN" it is token 4, so buses and circuit are given. Only the first action word counts.
  for (std::size_t k = 1; k < p.Tokens.size(); ++k)
    if (IsOneOf(p.Word(k), kCTGFormWords)) return k == 2;
  return false;
}

// Reads branches, series capacitors, DC lines and phase shifters: first the element as a label or
// as two buses and a circuit, then the action word. A broken rule is left in RuleText for
// ParseActionText to report.
void ParseBranchLike(TParse& p, const std::string& first) {
  const bool label = IsLabelForm(p);
  // Index of the action word: 4 after two buses and a circuit, 2 after a label.
  std::size_t at = 4;
  if (label) {
    Need(p, 3);
    p.BusTextOf[0] = p.Token(1);
    at = 2;
  } else {
    Need(p, 5);
    p.SetBus(0, p.Token(1));
    p.SetBus(1, p.Token(2));
    // Circuit identifiers have at most two characters, so a longer token is cut.
    p.ID = p.Token(3).substr(0, 2);
  }
  p.Kind = first == "BRANCH"      ? ctg_kind::Branch
           : first == "SERIESCAP" ? ctg_kind::SeriesCap
           : first == "DCLINE"    ? ctg_kind::DCLine
                                  : ctg_kind::PhaseShifter;
  const std::string word = p.Word(at);
  bool switching = false;
  p.ActionCode = SwitchingAction(word, switching);
  if (switching) {
    // Opening or closing a phase shifter is a plain branch action. The change also keeps
    // FindBranchLike from insisting on a phase shifting transformer.
    if (p.Kind == ctg_kind::PhaseShifter) p.Kind = ctg_kind::Branch;
    // Closing a DC line needs the setpoint it comes back with: "DCLINE 10 20 1 CLOSE 150 MW" gives
    // an absolute amount of 150 with quantity P.
    if (p.Kind == ctg_kind::DCLine && p.ActionCode == ctg_action::Close) {
      Need(p, at + 3);
      ReadAmount(p, p.Token(at + 1));
      const std::string unit = p.Word(at + 2);
      // For DC lines quantity Q stands for current, here and in the writers.
      p.Quantity = !unit.empty() && unit[0] == 'A' ? ctg_quantity::Q : ctg_quantity::P;
      p.Absolute = true;
    }
    return;
  }
  if (p.Kind == ctg_kind::Branch) {
    p.RuleText = "Branch contingencies must involve either an OPEN or a CLOSE.";
    return;
  }
  if (p.Kind == ctg_kind::SeriesCap) {
    if (word != "SET_X_TO") {
      p.RuleText = "SeriesCap contingencies must involve either a BYPASS, an INSERVICE, or SET_X_TO.";
      return;
    }
    Need(p, at + 3);
    p.ActionCode = ctg_action::Set;
    // Reactance borrows the Volt quantity, the one AmountText does not multiply by the system base
    // when the amount is absolute.
    p.Quantity = ctg_quantity::Volt;
    ReadAmount(p, p.Token(at + 1));
    // Any unit other than PERCENT is read as an absolute reactance.
    p.Absolute = p.Word(at + 2) != "PERCENT";
    return;
  }
  const bool dc = p.Kind == ctg_kind::DCLine;
  // The current words are accepted for DC lines only; phase shifters take the power words.
  const bool amountWord = IsOneOf(word, {"SET_P_TO", "SET_MW_TO", "CHANGE_P_BY", "CHANGE_MW_BY"}) ||
                          (dc && IsOneOf(word, {"SET_I_TO", "CHANGE_I_BY"}));
  if (!amountWord) {
    p.RuleText = first + " " + " contingencies must specify whether " +
                 "the amount of the modification is expressed in MW, AMPS, or PERCENT.";
    return;
  }
  Need(p, at + 3);
  p.ActionCode = word.starts_with("SET") ? ctg_action::Set : ctg_action::Change;
  // Cuts out what stands between the first and the last underscore: SET_MW_TO gives "MW" and
  // CHANGE_I_BY gives "I".
  const std::string middle = word.substr(word.find('_') + 1, word.rfind('_') - word.find('_') - 1);
  p.Quantity = middle == "I" ? ctg_quantity::Q : ctg_quantity::P;
  ReadAmount(p, p.Token(at + 1));
  const std::string unit = p.Word(at + 2);
  if (unit == "PERCENT") {
    p.Absolute = false;
  } else if (!unit.empty() && (unit[0] == 'M' || unit[0] == 'A')) {
    p.Absolute = true;
  } else {
    p.RuleText = first + " " + ActionWordOf(p.ActionCode) + " contingencies must specify whether " +
                 "the amount of the modification is expressed in MW, AMPS, or PERCENT.";
  }
}

void ParseThreeWinding(TParse& p) {
  p.Kind = ctg_kind::ThreeWinding;
  // Three buses and a circuit come before the action word, which puts it at token 5; after a label
  // it is token 2.
  std::size_t at = 5;
  if (IsLabelForm(p)) {
    Need(p, 3);
    p.BusTextOf[0] = p.Token(1);
    at = 2;
  } else {
    Need(p, 6);
    p.SetBus(0, p.Token(1));
    p.SetBus(1, p.Token(2));
    p.SetBus(2, p.Token(3));
    p.ID = p.Token(4).substr(0, 2);
  }
  const std::string word = p.Word(at);
  // Spelled out here because SwitchingAction would also accept BYPASS and INSERVICE, which belong
  // to series capacitors.
  if (word == "OPEN" || word == "CLOSE" || word == "OPENCBS") {
    bool ok = false;
    p.ActionCode = SwitchingAction(word, ok);
  } else {
    p.RuleText = "3-Winding Transformer contingencies must involve either an OPEN or a CLOSE.";
  }
}

// A named object (interface, injection group): the restricting one, else by name, else by
// label; false with the message when none.
bool FindNamed(TParse& p, const std::string& name, std::string_view typeName, std::string_view what) {
  // With a restricting object only its name is compared, ignoring case and outer blanks; neither
  // the case nor the labels are searched.
  if (p.Restricting) {
    std::string restrictedName;
    if (auto* i = dynamic_cast<TInterface*>(p.Restricting)) restrictedName = i->GetName();
    if (auto* g = dynamic_cast<TInjectionGroup*>(p.Restricting)) restrictedName = g->GetName();
    if (auto* b = dynamic_cast<TCTGElementBlock*>(p.Restricting)) restrictedName = b->GetName();
    if (UpperTrim(restrictedName) == UpperTrim(name)) p.Object = p.Restricting;
  } else if (typeName == "Interface") {
    p.Object = p.Case.FindInterfaceByName(TrimCopy(name));
  } else if (typeName == "InjectionGroup") {
    p.Object = p.Case.FindInjectionGroupByName(TrimCopy(name));
  } else {
    TCTGElementBlock* block = p.Case.CTGSet().Blocks().FindBlockByName(name);
    p.Object = block;
  }
  // The name goes first, so a label that equals the name of another object loses to that name.
  if (!p.Object && !p.Restricting) p.Object = FindByLabel(p.Case, name, typeName);
  // Set even when nothing is found, so that ParseActionText does not search again by bus.
  p.ObjectByName = true;
  if (p.Object) return true;
  p.RuleMessage = "Unknown " + std::string(what) + " name in line containing \"" + p.Line + "\".";
  return false;
}

void ParseDevice(TParse& p, const std::string& first, bool readCompensation,
                 const TCTGLineSource* textFile) {
  // Reads generators, loads, shunts and injection groups. An amount word in token 2 leads to the
  // amount form; anything else is read as an optional ID followed by a switching word.
  Need(p, 3);
  const bool group = first == "INJECTIONGROUP";
  p.Kind = first == "GEN" ? ctg_kind::Gen
           : first == "LOAD" ? ctg_kind::Load
           : first == "SHUNT" ? ctg_kind::Shunt
                              : ctg_kind::InjectionGroup;
  if (group) {
    // FindNamed has already left its message, so there is nothing more to read.
    if (!FindNamed(p, p.Token(1), "InjectionGroup", "injectiongroup")) return;
  } else {
    p.SetBus(0, p.Token(1));
  }
  const std::string word = p.Word(2);
  std::size_t next = 0;
  if (IsOneOf(word, kCTGAmountWords)) {
    // The word splits at its underscores: CHANGE_MVR_BY gives the head CHANGE and the middle MVR,
    // that is, a change of Q. PQ and MVA mean the same, and so do P and MW.
    const std::string head = word.substr(0, word.find('_'));
    p.ActionCode = head == "MOVE" ? ctg_action::Move : head == "SET" ? ctg_action::Set : ctg_action::Change;
    const std::string middle = word.substr(word.find('_') + 1, word.rfind('_') - word.find('_') - 1);
    p.Quantity = (middle == "PQ" || middle == "MVA") ? ctg_quantity::PQ
                 : (middle == "P" || middle == "MW") ? ctg_quantity::P
                 : (middle == "Q" || middle == "MVR") ? ctg_quantity::Q
                                                      : ctg_quantity::Volt;
    std::size_t at = 3;
    // A move names its destination ahead of the amount: in "LOAD 101 MOVE_P_TO 205 50 MW" token 3
    // is the bus, token 4 the amount and token 5 the unit.
    if (p.ActionCode == ctg_action::Move) {
      Need(p, 4);
      p.SetBus(1, p.Token(3));
      at = 4;
    }
    Need(p, at + 2);
    ReadAmount(p, p.Token(at));
    // A missing unit has been caught by Need; a unit that is present but unknown breaks a rule
    // instead.
    if (!ReadDeviceUnit(p, p.Word(at + 1))) {
      const std::string action = p.ActionCode == ctg_action::Move ? "MOVE" : ActionWordOf(p.ActionCode);
      p.RuleText = first + " " + action +
                   " contingencies must specify whether the amount of the modification is expressed in MW or PERCENT.";
      return;
    }
    next = at + 2;
    // The combination of kind, action and quantity.
    const std::string k = first + " ";
    const bool setOrChange = p.ActionCode == ctg_action::Set || p.ActionCode == ctg_action::Change;
    // These tests allow groups to set or change P only, generators to use P or voltage only, and
    // bar shunts from PQ. RuleMessage is filled as well, so the rule gets its own line outside
    // file mode too.
    if (group && setOrChange && p.Quantity != ctg_quantity::P) {
      p.RuleText = k + "SET_TO and " + k + " CHANGE_BY contingencies must be done based on MW.";
      p.RuleMessage = p.Prefix() + "\"" + p.Line + "\": \r\n" + p.RuleText;
    } else if (first == "GEN" && p.Quantity != ctg_quantity::P && p.Quantity != ctg_quantity::Volt) {
      p.RuleText = k + "SET_TO and " + k +
                   " CHANGE_BY contingencies must be done based on MW or Setpoint Voltage.";
      p.RuleMessage = p.Prefix() + "\"" + p.Line + "\": \r\n" + p.RuleText;
    } else if (group && p.ActionCode == ctg_action::Move) {
      p.RuleText = "INJECTIONGROUP MOVE contingencies are not allowed.";
      p.RuleMessage = p.Prefix() + "\"" + p.Line + "\": \r\n" + p.RuleText;
    } else if (first == "SHUNT" && p.Quantity == ctg_quantity::PQ) {
      p.RuleText = "SWITCHED SHUNT contingencies cannot be done based on Mvar (const pf).";
      p.RuleMessage = p.Prefix() + "\"" + p.Line + "\": \r\n" + p.RuleText;
    }
  } else {
    std::size_t at = 2;
    if ((first == "SHUNT" && IsOneOf(word, {"OPEN", "CLOSE", "OPENCBS"})) || group) {
      // Groups have no ID, and a shunt line without one means shunt "1".
      p.ID = "1";
    } else if (!IsOneOf(word, {"OPEN", "CLOSE", "OPENCBS"})) {
      Need(p, 4);
      // Neither an amount nor a switching word, so token 2 is the ID: in "GEN 101 2 OPEN" the ID
      // is "2" and the action is token 3. In "GEN 101 OPEN" the ID stays empty.
      p.ID = p.Token(2).substr(0, 2);
      at = 3;
    }
    const std::string action = p.Word(at);
    bool ok = false;
    p.ActionCode = SwitchingAction(action, ok);
    // BYPASS and INSERVICE pass SwitchingAction but make no sense for these devices.
    if (!ok || action == "BYPASS" || action == "INSERVICE") {
      p.RuleText = first + " contingencies that specify an ID must involve either an OPEN or a CLOSE.";
      return;
    }
    next = at + 1;
  }
  // The make-up lines follow in the same source and are consumed here up to END. A refused
  // combination above still gets this far, so its lines are not left behind to be read as actions.
  if (readCompensation && p.ActionCode != ctg_action::Move && next < p.Tokens.size() &&
      p.Word(next) == "COMPENSATION" && textFile)
    p.MakeUp = ReadMakeUpSourceBlock(*textFile);
}

}  // namespace

// =======================================================================================
// Tokens and make-up lines

std::vector<std::string> SplitActionLine(std::string_view line) {
  // Splits at blanks and tabs outside single quotes and removes the quotes. The name 'Bus 1' stays
  // one token, and text that touches a quoted part joins it, so 'A'B gives AB.
  std::vector<std::string> tokens;
  std::string current;
  bool have = false;
  bool quoted = false;
  for (std::size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
    if (quoted) {
      // Tested before the closing quote, since the first of two quotes would otherwise end the
      // quoted part. Within quotes 'O''Neil' gives O'Neil, and a doubled double quote is folded
      // likewise.
      if ((c == '\'' || c == '"') && k + 1 < line.size() && line[k + 1] == c) {
        current += c;
        ++k;
      } else if (c == '\'') {
        quoted = false;
      } else {
        current += c;
      }
      continue;
    }
    // Two slashes outside quotes start a remark, even in the middle of a token; the part read so
    // far is still added below.
    if (c == '/' && k + 1 < line.size() && line[k + 1] == '/') break;
    if (c == ' ' || c == '\t') {
      // Runs of blanks give no empty tokens, because have is false until a character or a quote
      // arrives.
      if (have && !TrimCopy(current).empty()) tokens.push_back(current);
      current.clear();
      have = false;
      continue;
    }
    if (c == '\'') {
      quoted = true;
      have = true;
      continue;
    }
    current += c;
    have = true;
  }
  // The last token has no blank behind it and is added here, also when its closing quote is
  // missing.
  if (have && !current.empty()) tokens.push_back(current);
  return tokens;
}

std::unique_ptr<TCtgDispatchList> ReadMakeUpSourceBlock(const TCTGLineSource& lines) {
  auto list = std::make_unique<TCtgDispatchList>();
  // Stops at END or when the source has no more lines, so a block without END uses up the rest of
  // the source.
  while (std::optional<std::string> line = lines()) {
    const std::vector<std::string> tokens = SplitActionLine(*line);
    // Blank lines and lines holding only a remark are passed over.
    if (tokens.empty()) continue;
    const std::string first = UpperTrim(tokens[0]);
    if (first == "END") break;
    // Takes lines such as "BUS 101 25", bus number and contribution; other lines are skipped
    // without a message.
    if (first == "BUS" && tokens.size() >= 3) {
      bool ok = false;
      const double contribution = DotOrLocaleStrToRealCheck(tokens[2], ok, 0);
      if (auto bus = WholeTextToInt(TrimCopy(tokens[1])); bus && ok)
        list->Add(*bus, static_cast<float>(contribution));
    }
  }
  return list;
}

// =======================================================================================
// Parsing

std::vector<std::string> CTGActionTextWords() {
  std::vector<std::string> words;
  // One loop can hold both lists only because they have the same number of words: the pointers to
  // the two arrays are then of one type. A word added to just one of them stops this from
  // compiling.
  for (const auto* list : {&kCTGBranchLikeWords, &kCTGDeviceWords}) words.insert(words.end(), std::begin(*list), std::end(*list));
  for (const std::string_view word : {kCTGThreeWindingWord, kCTGBusWord, kCTGBlockWord, kCTGSolveWord, kCTGInterfaceWord})
    words.emplace_back(word);
  words.insert(words.end(), std::begin(kCTGFormWords), std::end(kCTGFormWords));
  // Several amount words are also form words, so the result holds duplicates.
  words.insert(words.end(), std::begin(kCTGAmountWords), std::end(kCTGAmountWords));
  return words;
}

// Returns true whenever an action is made, even an unlinked one, so the message has to be looked
// at as well. It returns false for a blank line, an unknown first word or, outside file mode, too
// few tokens.
bool ParseActionText(TCTGElementClassKind cls, TPowerSystem& ps, std::string_view line,
                     bool fileMode, bool blocksAllowed, bool readCompensation,
                     const TCTGLineSource* textFile, std::string& message,
                     std::unique_ptr<TCTGElement>& action, TKyObject* restricting) {
  // Cleared first, so neither an old message nor an old action outlives a failed parse.
  message.clear();
  action.reset();
  TParse p(cls, ps, line);
  p.FileMode = fileMode;
  p.Restricting = restricting;
  p.Tokens = SplitActionLine(line);
  // A line holding only a remark also ends up here.
  if (p.Tokens.empty()) {
    message = "Warning: A blank action was specified";
    return false;
  }
  const std::string first = p.Word(0);
  try {
    if (IsOneOf(first, kCTGBranchLikeWords)) {
      ParseBranchLike(p, first);
    } else if (first == kCTGThreeWindingWord) {
      ParseThreeWinding(p);
    } else if (first == kCTGBusWord) {
      Need(p, 3);
      p.Kind = ctg_kind::Bus;
      p.SetBus(0, p.Token(1));
      const std::string word = p.Word(2);
      if (word == "OPEN" || word == "OPENCBS") {
        bool ok = false;
        p.ActionCode = SwitchingAction(word, ok);
      } else {
        p.RuleText = "The only BUS contingency allowed is OPEN.";
      }
    } else if (first == kCTGBlockWord) {
      Need(p, 2);
      p.Kind = ctg_kind::Block;
      // Refused before any look-up, which keeps a block from calling another block.
      if (!blocksAllowed) {
        p.RuleMessage = "Error in line \"" + p.Line +
                        "\".  A call to a contingency block from another block is not allowed.";
      } else if (!FindNamed(p, p.Token(1), "CTGElementBlock", "")) {
        // Replaces the general message FindNamed has left.
        p.RuleMessage = "Unknown contingency block name in line containing \"" + p.Line + "\".";
      }
    } else if (first == kCTGSolveWord) {
      // Needs no further tokens; whatever follows the word is ignored.
      p.Kind = ctg_kind::SolvePowerFlow;
    } else if (first == kCTGInterfaceWord) {
      Need(p, 3);
      p.Kind = ctg_kind::Interface;
      if (FindNamed(p, p.Token(1), "Interface", "interface")) {
        const std::string word = p.Word(2);
        if (IsOneOf(word, {"OPEN", "CLOSE", "OPENCBS"})) {
          bool ok = false;
          p.ActionCode = SwitchingAction(word, ok);
        } else {
          p.RuleText = "Interface contingencies must involve either an OPEN or a CLOSE.";
        }
      }
    } else if (IsOneOf(first, kCTGDeviceWords)) {
      ParseDevice(p, first, readCompensation, textFile);
    } else {
      message = "Warning: Invalid action - " + p.Line;
      return false;
    }
  } catch (const TTooFew&) {
    // In file mode a short line ends the read with an exception; elsewhere it is reported through
    // the message.
    if (fileMode) throw ECtgInvalidFormat(p.TooFewMessage());
    message = p.TooFewMessage();
    return false;
  }

  // Made before the look-up because the action type itself says whether it allows OPENCBS.
  auto made = TCTGElement::New(cls, &ps);
  if (p.ActionCode == ctg_action::OpenCBs && !made->AllowsOpenBreakers()) {
    // Changed ahead of the look-up and the set-up, so both see OPEN. The line is accepted and the
    // change goes to the log.
    p.ActionCode = ctg_action::Open;
    if (IKyLogSink* log = GetKyLogSink())
      log->AddLineEx(UTF8ToWide("Warning: Action Type \"OPENCBS\" is not allowed with a " +
                                made->ObjectTypeNamePretty() +
                                ".  Action Type changed to \"OPEN\" for : " + p.Line),
                     kCTGActionTextLogRed, -1, false);
  }

  const bool ruleBroken = !p.RuleText.empty() || !p.RuleMessage.empty();
  std::string reason;
  bool found = true;
  TKyObject* object = p.Object;
  TKyObject* second = nullptr;
  // Named objects were already found during the parse and a solution step has no element, so only
  // bus and label forms are searched here.
  if (!ruleBroken && !p.ObjectByName && p.Kind != ctg_kind::SolvePowerFlow) {
    TCTGFindRequest request;
    request.FromNumber = p.Bus[0];
    request.ToNumber = p.Bus[1];
    request.ThirdNumber = p.Bus[2];
    request.FromText = p.BusTextOf[0];
    request.ToText = p.BusTextOf[1];
    request.ThirdText = p.BusTextOf[2];
    // Pads on the left to two characters, "1" becoming " 1". FindActionElement trims it again, so
    // an empty ID arrives there as empty, which is how the label form is recognised.
    request.Circuit = p.ID.size() < 2 ? std::string(2 - p.ID.size(), ' ') + p.ID : p.ID;
    request.Kind = p.Kind;
    request.Action = p.ActionCode;
    request.Given = restricting;
    TCTGFindResult result;
    found = FindActionElement(ps, request, result);
    object = result.Element;
    second = result.Second;
    reason = result.Message;
  }
  // The make-up list is moved into the action here; on the unlinked path below it is dropped with
  // the parse state.
  if (!ruleBroken && found) {
    made->SetupAction(p.Kind, std::move(p.MakeUp), p.Quantity, p.MeritOrderOpen, p.MeritOrder,
                      p.Absolute, p.AmountField, p.Amount, p.ActionCode, second, object);
    action = std::move(made);
    return true;
  }
  if (p.Kind == ctg_kind::Block && blocksAllowed) {
    // A call of a block not (yet) in the case keeps the block's name.
    made->ObjectKind = ctg_kind::Block;
    // Token 1 exists, since Need asked for two tokens before anything else was done with a block
    // line.
    made->UnlinkedText = TrimCopy(p.Token(1));
  } else {
    made->ObjectKind = ctg_kind::Unlinked;
    // Keeps the whole line, so GetFileText can write it out again when unlinked actions are to be
    // saved.
    made->UnlinkedText = p.Line;
  }
  made->Action = p.ActionCode;
  made->Quantity = p.Quantity;
  // A complete message wins over a rule, and a rule wins over the report that the element was not
  // found.
  if (!p.RuleMessage.empty())
    message = p.RuleMessage;
  else if (!p.RuleText.empty())
    message = p.RuleMessageText();
  else
    message = "Element \"" + p.Line + "\" not found" + (reason.empty() ? "" : ": " + reason);
  action = std::move(made);
  return true;
}

bool ParseAction(TCTGElementClassKind cls, TPowerSystem& ps, std::string_view line, bool fileMode,
                 std::string& message, std::unique_ptr<TCTGElement>& action, TKyObject* restricting) {
  // The plain form: block calls are allowed, and COMPENSATION is not followed because no line
  // source is given.
  return ParseActionText(cls, ps, line, fileMode, true, false, nullptr, message, action, restricting);
}

// =======================================================================================
// Writing

std::string TCTGElement::AmountText() const {
  // An amount taken from a field is written as the quoted field name, without scaling.
  if (!AmountField.empty()) return "'" + AmountField + "'";
  // Undoes the internal scaling: with a system base of 100, 0.25 as a percentage gives "25", 1.5
  // as power gives "150", and a voltage of 1.02 stays as it is.
  double value = Amount;
  if (!AmountIsAbsolute)
    value *= 100.0;
  else if (Quantity != ctg_quantity::Volt)
    value *= GetSBase();
  // Seven digits remove the noise of the scaling: 0.07 times 100 is 7.000000000000001 in doubles
  // and is written as "7".
  return ShortestText(RoundToSignificantDigits(7, value));
}

std::string TCTGElement::GetUnitSuffix() const {
  std::string suffix;
  if (!AmountIsAbsolute)
    suffix = " PERCENT";
  else if (Quantity == ctg_quantity::Q)
    suffix = " MVR";
  else
    suffix = " MW";
  // The words run together as ReadDeviceUnit expects them: PERCENT, MERITORDER and OPEN give
  // PERCENTMERITORDEROPEN.
  if (ObjectKind == ctg_kind::InjectionGroup && MeritOrder) {
    suffix += "MERITORDER";
    if (MeritOrderOpen) suffix += "OPEN";
  }
  return suffix;
}

// Writes the kind word and the keys of the element by numbers (0), names (1) or labels (2). A
// missing label falls back to numbers, or to the name for interfaces and groups.
std::string TCTGElement::ObjectPart(int style) const {
  TPowerSystem* ps = ps_;
  const std::string label = style == 2 ? QuotedLabel(ps, TheObject) : std::string();
  auto kindWord = [&]() -> std::string {
    switch (ObjectKind) {
      case ctg_kind::Branch: return "BRANCH";
      case ctg_kind::SeriesCap: return "SERIESCAP";
      case ctg_kind::PhaseShifter: return "PHASESHIFTER";
      case ctg_kind::DCLine: return "DCLINE";
      case ctg_kind::ThreeWinding: return "3WXFORMER";
      case ctg_kind::Gen: return "GEN";
      case ctg_kind::Load: return "LOAD";
      case ctg_kind::Shunt: return "SHUNT";
      case ctg_kind::Bus: return "BUS";
      case ctg_kind::Interface: return "INTERFACE";
      case ctg_kind::InjectionGroup: return "INJECTIONGROUP";
      default: return "";
    }
  };
  const bool switching = Action == ctg_action::Open || Action == ctg_action::Close ||
                         Action == ctg_action::OpenCBs;
  if (auto* branch = dynamic_cast<const TTRLine*>(TheObject)) {
    // Switching a section is written as switching its whole multi-section line. FindBranchLike
    // reads such text back as the first section of that line.
    if (const TMSLine* line = branch->GetMSLine(); line && switching) {
      const std::string lineLabel = style == 2 ? QuotedLabel(ps, line) : std::string();
      if (!lineLabel.empty()) return kindWord() + " " + lineLabel;
      return kindWord() + " " + BusText(ps, line->GetFromBus(), style) + " " +
             BusText(ps, line->GetToBus(), style) + " " + TrimCopy(line->GetCircuit());
    }
    if (!label.empty()) return kindWord() + " " + label;
    return kindWord() + " " + BusText(ps, branch->GetFromBus(), style) + " " +
           BusText(ps, branch->GetToBus(), style) + " " + TrimCopy(branch->GetCircuit());
  }
  if (auto* dc = dynamic_cast<const TDCLine*>(TheObject)) {
    if (!label.empty()) return "DCLINE " + label;
    return "DCLINE " + BusText(ps, dc->GetRectifierBus(), style) + " " +
           BusText(ps, dc->GetInverterBus(), style) + " " + std::string(1, dc->GetCircuitID());
  }
  if (auto* xf = dynamic_cast<const T3WXFormer*>(TheObject)) {
    if (!label.empty()) return "3WXFORMER " + label;
    std::string out = "3WXFORMER";
    for (int k = 0; k < 3; ++k) {
      const TBus* bus = xf->GetTerminalBus(k);
      // A missing terminal still has to fill its place, or the circuit would be read as a bus.
      out += " " + (bus ? BusText(ps, bus, style) : std::string("'0_0.0'"));
    }
    return out + " " + TrimCopy(xf->GetCircuit());
  }
  if (auto* i = dynamic_cast<const TInterface*>(TheObject)) {
    if (!label.empty()) return "INTERFACE " + label;
    return "INTERFACE '" + DoubleChar(TrimCopy(i->GetName()), '\'') + "'";
  }
  if (auto* g = dynamic_cast<const TInjectionGroup*>(TheObject)) {
    if (!label.empty()) return "INJECTIONGROUP " + label;
    // Both quote characters doubled, whatever the action: the reader undoes it.
    return "INJECTIONGROUP " + Quoted(g->GetName());
  }
  if (ObjectKind == ctg_kind::Bus) return "BUS " + (label.empty() ? BusText(ps, BusOf(TheObject), style) : label);
  // Generators, loads and shunts: the device by bus and ID, or the bus of an amount action.
  const TBus* bus = BusOf(TheObject);
  // Empty text here makes GetFileText write nothing for the action.
  if (!bus) return {};
  const auto* device = dynamic_cast<const TPSShuntObject*>(TheObject);
  // Amount actions address the bus as a whole, so they carry no device ID.
  if (!switching || !device) return kindWord() + " " + BusText(ps, bus, style);
  if (!label.empty()) return kindWord() + " " + label;
  const std::string id = TrimCopy(device->GetID());
  // ID "1" is left out for shunts because ParseDevice puts it back when none is given.
  if (ObjectKind == ctg_kind::Shunt && id == "1") return "SHUNT " + BusText(ps, bus, style);
  return kindWord() + " " + BusText(ps, bus, style) + " " + id;
}

// Writes the line the parser reads, in the key style of ObjectPart. Empty text means the action
// cannot be written.
std::string TCTGElement::GetFileText(int style) const {
  if (ObjectKind == ctg_kind::Block) {
    const auto* block = dynamic_cast<const TCTGElementBlock*>(TheObject);
    return block ? "CTGELEMENTBLOCK '" + DoubleChar(TrimCopy(block->GetName()), '\'') + "'" : std::string();
  }
  // The original line is written back only if the option to save unlinked actions is on.
  if (ObjectKind == ctg_kind::Unlinked) return GetSaveUnlinkedActions() ? UnlinkedText : std::string();
  if (ObjectKind == ctg_kind::SolvePowerFlow) return "SOLVEPOWERFLOW";
  if (!TheObject) return {};
  const std::string object = ObjectPart(style);
  if (object.empty()) return {};
  std::string text;
  switch (Action) {
    case ctg_action::Open:
      text = object + (ObjectKind == ctg_kind::SeriesCap ? " BYPASS" : " OPEN");
      break;
    case ctg_action::OpenCBs:
      text = object + " OPENCBS";
      break;
    case ctg_action::Close:
      // The parser accepts only OPEN and OPENCBS for a bus, so closing one has no text.
      if (ObjectKind == ctg_kind::Bus) return {};
      text = object + (ObjectKind == ctg_kind::SeriesCap ? " INSERVICE" : " CLOSE");
      // The parser requires the setpoint and its unit after a DC line's CLOSE.
      if (ObjectKind == ctg_kind::DCLine)
        text += " " + AmountText() + (Quantity == ctg_quantity::Q ? " Amps" : " MW");
      break;
    default: {
      const bool powerKinds = ObjectKind == ctg_kind::Gen || ObjectKind == ctg_kind::InjectionGroup ||
                              ObjectKind == ctg_kind::DCLine || ObjectKind == ctg_kind::PhaseShifter;
      const std::string head = Action == ctg_action::Set ? "SET_" : "CHANGE_";
      const std::string tail = Action == ctg_action::Set ? "_TO " : "_BY ";
      std::string suffix = GetUnitSuffix();
      std::string word;
      if (Action == ctg_action::Move) {
        // None of these kinds has a move the parser would accept.
        if (ObjectKind == ctg_kind::InjectionGroup || ObjectKind == ctg_kind::DCLine ||
            ObjectKind == ctg_kind::PhaseShifter)
          return {};
        word = (Quantity == ctg_quantity::PQ ? "MOVE_PQ_TO " : Quantity == ctg_quantity::P ? "MOVE_P_TO " : "MOVE_Q_TO ") +
               BusText(ps_, BusOf(SecondObject), style) + " ";
      } else if (ObjectKind == ctg_kind::SeriesCap) {
        // A series capacitor can only have its reactance set, and its unit is per unit, which
        // GetUnitSuffix does not know.
        if (Action != ctg_action::Set) return {};
        word = "SET_X_TO ";
        suffix = AmountIsAbsolute ? " PU" : " PERCENT";
      } else if (Quantity == ctg_quantity::PQ) {
        // Generators, groups, DC lines and phase shifters have no PQ form the parser accepts, so
        // they are written with P: SET_P_TO where a load gets SET_PQ_TO.
        word = head + (powerKinds ? "P" : "PQ") + tail;
      } else if (Quantity == ctg_quantity::P) {
        word = head + "P" + tail;
      } else if (Quantity == ctg_quantity::Q) {
        if (ObjectKind == ctg_kind::DCLine) {
          word = head + "I" + tail;
          if (AmountIsAbsolute) suffix = " Amps";
        } else if (ObjectKind == ctg_kind::Load || ObjectKind == ctg_kind::Shunt) {
          word = head + "Q" + tail;
        } else {
          // Reactive power changes of generators, groups and phase shifters have no text: the
          // action cannot be written (it is never read back either).
          return {};
        }
      } else if (ObjectKind == ctg_kind::Gen || ObjectKind == ctg_kind::Shunt) {
        word = head + "VOLT" + tail;
        if (AmountIsAbsolute) suffix = " PU";
      } else {
        return {};
      }
      text = object + " " + word + AmountText() + suffix;
    }
  }
  // Written last, where ParseDevice looks for it; the make-up lines themselves are not part of
  // this text.
  if (MakeUpSources) text += " COMPENSATION";
  return text;
}

// Gives a text for people, which the parser does not read. Missing targets are named here rather
// than left blank.
std::string TCTGElement::GetDescriptionText(int style) const {
  std::string text;
  switch (ObjectKind) {
    case ctg_kind::Block:
      if (auto* block = dynamic_cast<const TCTGElementBlock*>(TheObject))
        text = "Perform the actions in block \"" + TrimCopy(block->GetName()) + "\"";
      else
        text = "Link to unknown block \"" + UnlinkedText + "\"";
      break;
    case ctg_kind::Unlinked: text = "Unlinked Action: " + UnlinkedText; break;
    case ctg_kind::SolvePowerFlow: text = "Solve Power Flow before proceeding"; break;
    default: text = !TheObject ? "Unlinked Action: Element not existing in case" : ObjectDescription(style);
  }
  // Added for each kind, so a criteria name without its object shows up in the description as
  // well.
  if (!UnlinkedCriteriaName.empty()) text += " with Unlinked ModelCriteria: " + UnlinkedCriteriaName;
  return text;
}

std::string TCTGElement::ObjectDescription(int style) const {
  // A null object gives empty text, so the phrases below need no tests of their own.
  auto d = [style](const TKyObject* o, bool withType) { return o ? o->GetDescription(style, withType) : std::string(); };
  const std::string amount = AmountText();
  std::string text;
  if (Action == ctg_action::Move || Action == ctg_action::Change || Action == ctg_action::Set) {
    const bool volt = Quantity == ctg_quantity::Volt;
    std::string phrase;
    switch (ObjectKind) {
      case ctg_kind::Gen: phrase = volt ? "GENERATOR SETPOINT VOLTAGE(S) AT BUS " : "GENERATION AT BUS "; break;
      case ctg_kind::Load: phrase = "LOAD AT BUS "; break;
      case ctg_kind::Shunt: phrase = volt ? "SWITCHED SHUNT VOLTAGE AT BUS " : "SWITCHED SHUNT AT BUS "; break;
      case ctg_kind::InjectionGroup: phrase = "INJECTION GROUP "; break;
      case ctg_kind::SeriesCap: phrase = "SERIES CAP REACTANCE AT "; break;
      case ctg_kind::DCLine: phrase = "DCLINE SETPOINT AT "; break;
      case ctg_kind::PhaseShifter: phrase = "PHASESHIFTER SETPOINT AT "; break;
      default: break;
    }
    phrase += d(TheObject, false);
    std::string unit;
    if (ObjectKind == ctg_kind::SeriesCap) {
      unit = AmountIsAbsolute ? " pu" : " % of present";
    } else if (ObjectKind == ctg_kind::DCLine || ObjectKind == ctg_kind::PhaseShifter) {
      unit = !AmountIsAbsolute ? " % of present" : Quantity == ctg_quantity::Q ? " Amps" : " MW";
    } else {
      // The two parts add up: a percentage of constant power factor reads " % of present MW (cnst
      // pf) ".
      if (!AmountIsAbsolute) unit = " % of present";
      unit += Quantity == ctg_quantity::PQ  ? " MW (cnst pf) "
              : Quantity == ctg_quantity::P ? " MW "
              : Quantity == ctg_quantity::Q ? " MVR "
                                            : " PU ";
      if (ObjectKind == ctg_kind::InjectionGroup && MeritOrder) {
        unit += "in merit order";
        if (MeritOrderOpen) unit += " by opening";
      }
    }
    // The amount goes first for a move and last otherwise, as in "CHANGE LOAD AT BUS ... BY 50
    // MW".
    if (Action == ctg_action::Move)
      text = "MOVE " + amount + unit + (AmountIsAbsolute ? "of " : "") + phrase + " TO BUS " + d(SecondObject, false);
    else if (Action == ctg_action::Change)
      text = "CHANGE " + phrase + " BY " + amount + unit;
    else
      text = "SET " + phrase + " TO " + amount + unit;
  } else {
    // Empty, in agreement with GetFileText.
    if (Action == ctg_action::Close && ObjectKind == ctg_kind::Bus) return {};
    const std::string verb = Action == ctg_action::Open    ? "OPEN "
                             : Action == ctg_action::Close ? "CLOSE "
                                                           : "OPEN BREAKERS TO ISOLATE ";
    const auto* branch = dynamic_cast<const TTRLine*>(TheObject);
    if (ObjectKind == ctg_kind::SeriesCap && Action != ctg_action::OpenCBs) {
      text = (Action == ctg_action::Open ? "BYPASS SeriesCap " : "INSERVICE SeriesCap ") + d(TheObject, false);
    } else if (branch && branch->GetMSLine()) {
      // A section is described as its whole multi-section line, matching the way ObjectPart writes
      // it.
      text = verb + d(branch->GetMSLine(), true);
    } else if (branch) {
      text = verb + BranchDeviceTypeName(const_cast<TTRLine*>(branch)->GetBranchDeviceType()) + " " +
             d(branch, false);
    } else if (ObjectKind == ctg_kind::DCLine) {
      text = verb + "DC Line " + d(TheObject, false);
      if (Action == ctg_action::Close)
        text += " AT " + amount + (Quantity == ctg_quantity::Q ? " Amps" : " MW");
    } else {
      text = verb + d(TheObject, true);
    }
  }
  if (MakeUpSources) text += " COMPENSATION";
  return text;
}

// ---- The exchange-format text ----

std::string TCTGElement::GetPTIText(bool useNames, bool eightCharacterNames) const {
  // Writes a bus as its number, or as a quoted name padded to 8 or 12 characters and followed by
  // its voltage. A null bus gives an empty pair of quotes with names and nothing with numbers.
  auto bus = [&](const TBus* b, int numberWidth) -> std::string {
    if (!b) return useNames ? "''" : std::string();
    if (!useNames) return IntToStrWidth(b->GetBusNum(), numberWidth);
    const double kv = b->GetNomVolt();
    // Above 100 kV the voltage has no decimals, otherwise one, so 138 has none and 69 has one.
    const std::string kvText = kv > 100 ? FormatRealStr(4, 0, kv) : FormatRealStr(4, 1, kv);
    return "'" + BlankPadRight(b->GetName(), eightCharacterNames ? 8 : 12) + kvText + "'";
  };
  if (Action == ctg_action::Open || Action == ctg_action::Close) {
    const std::string w = Action == ctg_action::Open ? "OPEN " : "CLOSE ";
    // The kind is tested along with the type, so a branch addressed as a series capacitor gets no
    // line text.
    if (auto* branch = dynamic_cast<const TTRLine*>(TheObject); branch && ObjectKind == ctg_kind::Branch)
      return w + "LINE FROM BUS " + bus(branch->GetFromBus(), 6) + " TO BUS " + bus(branch->GetToBus(), 6) +
             " CIRCUIT " + TrimCopy(branch->GetCircuit());
    if (auto* gen = dynamic_cast<const TGen*>(TheObject); gen && ObjectKind == ctg_kind::Gen) {
      // Machines use their own verbs: an open reads REMOVE MACHINE ... FROM BUS and a close ADD
      // MACHINE ... TO BUS.
      const std::string head = Action == ctg_action::Open ? "REMOVE " : "ADD ";
      return head + "MACHINE " + TrimCopy(gen->GetID()) + " " + (Action == ctg_action::Open ? "FROM" : "TO") +
             " BUS " + bus(gen->GetBus(), 6) + (MakeUpSources ? " DISPATCH" : "");
    }
    if (ObjectKind == ctg_kind::Bus && Action == ctg_action::Open) return "OPEN BUS " + bus(BusOf(TheObject), 6);
    if (auto* xf = dynamic_cast<const T3WXFormer*>(TheObject))
      return w + "THREEWINDING AT BUS " + bus(xf->GetTerminalBus(0), 6) + " TO BUS " + bus(xf->GetTerminalBus(1), 6) +
             " TO BUS " + bus(xf->GetTerminalBus(2), 6) + " CIRCUIT " + TrimCopy(xf->GetCircuit());
    // Other elements have no switching text in this format; SGGetFieldText then shows its notice.
    return {};
  }
  // This format gets neither breaker actions nor amounts taken from a field.
  if (Action == ctg_action::OpenCBs || !AmountField.empty()) return {};
  const char* g = ObjectKind == ctg_kind::Gen    ? " GENERATION "
                  : ObjectKind == ctg_kind::Load  ? " LOAD "
                  : ObjectKind == ctg_kind::Shunt ? " SHUNT "
                                                  : nullptr;
  // Only generators, loads and shunts have amount texts here.
  if (!g) return {};
  std::string word = g;
  std::string amount;
  if (!AmountIsAbsolute) {
    // Percentages are held as fractions, so 0.25 is written as 25.0.
    amount = TrimCopy(FormatRealStr(6, 1, Amount * 100.0)) + " PERCENT";
  } else if (Quantity == ctg_quantity::P) {
    amount = TrimCopy(FormatRealStr(7, 2, Amount * GetSBase())) + " MW ";
  } else if (Quantity == ctg_quantity::Q) {
    amount = TrimCopy(FormatRealStr(7, 2, Amount * GetSBase())) + " MVR ";
  } else if (Quantity == ctg_quantity::Volt) {
    // Voltage stays per unit and, unlike power, is not multiplied by the system base.
    amount = TrimCopy(FormatRealStr(7, 5, Amount)) + " PU ";
    word += "SETPOINT VOLTAGE ";
  }
  const TBus* at = BusOf(TheObject);
  if (Action == ctg_action::Move)
    return "MOVE " + amount + word + "FROM BUS " + bus(at, 6) + " TO BUS " + bus(BusOf(SecondObject), 5);
  if (Action == ctg_action::Change) return "CHANGE BUS " + bus(at, 6) + word + "BY " + amount;
  return "SET BUS " + bus(at, 6) + word + "TO " + amount;
}

// =======================================================================================
// Finding the elements of an action

namespace {

// What one search shares among its helpers. The case and the request are held by reference, so a
// finder must not outlive the call that made it.
struct TFinder {
  TPowerSystem& Case;
  const TCTGFindRequest& R;
  std::string Circuit;  // upper-cased, trimmed, at most two characters

  std::string Msg(std::string_view key) const { return Log(key); }
  std::string Msg(std::string_view key, std::string_view word) const {
    // The message is stored in two parts, and the word goes between them.
    return WideToUTF8(GetLogText(kCTGActionTextSection, std::string(key) + ":1")) + std::string(word) +
           WideToUTF8(GetLogText(kCTGActionTextSection, std::string(key) + ":2"));
  }

  // The bus by number, else by name_kV text (every candidate).
  std::vector<TBus*> Buses(std::int32_t number, const std::string& text) const {
    // A number excludes the text. A name may match several buses, and all of them are returned so
    // the caller can choose.
    std::vector<TBus*> out;
    if (number != 0) {
      if (TBus* bus = Case.GetBusByNumber(number)) out.push_back(bus);
    } else if (!text.empty()) {
      Case.GetBusesByNameKV(TrimCopy(text), out);
    }
    return out;
  }
  TBus* BusByLabel(const std::string& text) const {
    return dynamic_cast<TBus*>(FindByLabel(Case, text, "Bus"));
  }
};

bool FindBranchLike(TFinder& f, TCTGFindResult& out) {
  const TCTGFindRequest& r = f.R;
  const bool dc = r.Kind == ctg_kind::DCLine;
  TKyObject* element = nullptr;
  std::vector<TBus*> from = f.Buses(r.FromNumber, UpperTrim(r.FromText));
  std::vector<TBus*> to;
  const bool toSide = r.ToNumber != 0 || !r.ToText.empty();
  // The text was no bus name, so it is tried as a label. With a second bus and a circuit it must
  // label a bus; with neither it labels the element itself.
  if (from.empty() && !r.FromText.empty()) {
    if (toSide && !f.Circuit.empty()) {
      if (TBus* bus = f.BusByLabel(r.FromText)) from.push_back(bus);
    } else if (!toSide && f.Circuit.empty()) {
      if (dc) {
        element = FindByLabel(f.Case, r.FromText, "DCTransmissionLine");
      } else {
        // A label may also belong to a multi-section line, which is then represented by its first
        // section.
        element = FindByLabel(f.Case, r.FromText, "Branch");
        if (!element)
          if (auto* line = dynamic_cast<TMSLine*>(FindByLabel(f.Case, r.FromText, "MultiSectionLine")))
            element = line->GetSection(1);
      }
    }
  }
  if (!element && !from.empty()) {
    to = f.Buses(r.ToNumber, UpperTrim(r.ToText));
    if (to.empty() && !r.ToText.empty())
      if (TBus* bus = f.BusByLabel(r.ToText)) to.push_back(bus);
    // Names can be shared by several buses, so each pair is tried until one has the element.
    for (TBus* a : from) {
      for (TBus* b : to) {
        if (dc) {
          // A DC circuit is identified by a single character.
          element = a->FindDCLine(b, f.Circuit.substr(0, 1));
        } else {
          // A direct branch goes first, then a multi-section line between the same buses. Phase
          // shifters skip the second step.
          element = a->FindBranch(b, TrimCopy(f.Circuit));
          if (!element && r.Kind != ctg_kind::PhaseShifter)
            if (TMSLine* line = a->FindMSLine(b, TrimCopy(f.Circuit))) element = line->GetSection(1);
        }
        if (element) break;
      }
      if (element) break;
    }
  }
  // With a given element any other find counts as not found.
  if (r.Given && element != r.Given) element = nullptr;
  if (element) {
    if (r.Kind == ctg_kind::PhaseShifter) {
      auto* branch = dynamic_cast<TTRLine*>(element);
      // The branch exists but is not of the transformer type wanted here; no message is set, so
      // the caller reports only that the element was not found.
      if (!branch || branch->GetXFType() != 4) return false;
    } else if (r.Kind == ctg_kind::SeriesCap) {
      auto* branch = dynamic_cast<TTRLine*>(element);
      if (!branch || !branch->IsSeriesCap()) return false;
    }
    out.Element = element;
    return true;
  }
  const std::string word = dc ? "DC Line" : "Branch";
  // Names the first thing missing: the from bus, then the to bus, then the element between them.
  if (from.empty())
    out.Message = f.Msg("KYS_Log_FromBusOrLabelNotFound", word);
  else if (to.empty())
    out.Message = f.Msg("KYS_Log_ToBusOrLabelNotFound", word);
  else
    out.Message = word + f.Msg("KYS_Log_NotFoundAtSpecifiedBusAndID");
  return false;
}

// Finds the device for a switching action, but the bus for an amount action. A move also returns
// its destination bus in Second.
bool FindDevice(TFinder& f, TCTGFindResult& out) {
  const TCTGFindRequest& r = f.R;
  const char* typeName = r.Kind == ctg_kind::Gen ? "Gen" : r.Kind == ctg_kind::Load ? "Load" : "Shunt";
  const bool switching = r.Action == ctg_action::Open || r.Action == ctg_action::Close ||
                         r.Action == ctg_action::OpenCBs;
  std::vector<TBus*> buses = f.Buses(r.FromNumber, UpperTrim(r.FromText));
  // Where several buses share the name, the first one is taken.
  TBus* bus = buses.empty() ? nullptr : buses.front();
  if (!bus && !r.FromText.empty()) {
    // Only a switching line without an ID can mean the device by its own label.
    if (switching && TrimCopy(f.Circuit).empty()) {
      if (TKyObject* device = FindByLabel(f.Case, r.FromText, typeName)) {
        if (r.Given && device != r.Given) return false;
        out.Element = device;
        return true;
      }
    }
    // The label may be that of the bus or of a device on it; either way the search goes on with
    // the bus.
    bus = f.BusByLabel(r.FromText);
    if (!bus)
      if (auto* device = dynamic_cast<TPSShuntObject*>(FindByLabel(f.Case, r.FromText, typeName)))
        bus = device->GetBus();
  }
  if (r.Action == ctg_action::Move) {
    std::vector<TBus*> to = f.Buses(r.ToNumber, UpperTrim(r.ToText));
    // The destination goes through the same steps, number, name and then bus label, but not
    // through device labels.
    TBus* dest = to.empty() ? (r.ToText.empty() ? nullptr : f.BusByLabel(r.ToText)) : to.front();
    if (!bus || !dest) {
      out.Message = f.Msg("KYS_Log_OneOfTheBusesInvolvedDoesNotExist");
      return false;
    }
    out.Element = bus;
    out.Second = dest;
    return true;
  }
  if (r.Action == ctg_action::Change || r.Action == ctg_action::Set) {
    if (!bus) {
      out.Message = f.Msg("KYS_Log_TheBusesInvolvedInChangeOrSetDoesNotExist");
      return false;
    }
    out.Element = bus;
    return true;
  }
  if (!switching) return false;
  if (!bus) {
    out.Message = f.Msg("KYS_Log_BusOrLabelForDeviceNotFound");
    return false;
  }
  const std::string id = TrimCopy(f.Circuit);
  // A missing ID means "1" for generators and shunts; for loads the empty ID is passed on as it
  // is.
  TKyObject* device = nullptr;
  if (r.Kind == ctg_kind::Gen) device = bus->FindGen(id.empty() ? "1" : id);
  else if (r.Kind == ctg_kind::Shunt) device = bus->FindSwitchedShunt(id.empty() ? "1" : id);
  else device = bus->FindLoad(id);
  if (r.Given && device != r.Given) device = nullptr;
  if (!device) {
    out.Message = f.Msg("KYS_Log_DeviceNotFoundAtSpecifiedBus");
    return false;
  }
  out.Element = device;
  return true;
}

bool FindThreeWinding(TFinder& f, TCTGFindResult& out) {
  const TCTGFindRequest& r = f.R;
  const bool toSide = r.ToNumber != 0 || !r.ToText.empty();
  const bool thirdSide = r.ThirdNumber != 0 || !r.ThirdText.empty();
  // Finds one terminal by number or name, else by label, and takes the first candidate.
  auto one = [&](std::int32_t number, const std::string& text) -> TBus* {
    std::vector<TBus*> buses = f.Buses(number, UpperTrim(text));
    if (!buses.empty()) return buses.front();
    return text.empty() ? nullptr : f.BusByLabel(text);
  };
  TBus* primary = nullptr;
  // A second bus together with a circuit means the terminals are given. A lone text is the
  // transformer's own label.
  if (toSide && !f.Circuit.empty()) {
    primary = one(r.FromNumber, r.FromText);
  } else if (!r.FromText.empty() && !toSide && !thirdSide && f.Circuit.empty()) {
    if (auto* xf = dynamic_cast<T3WXFormer*>(FindByLabel(f.Case, r.FromText, "3WXFormer"))) {
      if (r.Given && xf != r.Given) return false;
      out.Element = xf;
      return true;
    }
  }
  // Each terminal is searched only once the one before it is found, so the message can name the
  // first that is missing.
  TBus* secondary = primary ? one(r.ToNumber, r.ToText) : nullptr;
  TBus* tertiary = secondary ? one(r.ThirdNumber, r.ThirdText) : nullptr;
  if (primary && secondary) {
    // A tertiary bus that was not found is passed as 0 and the search is still made.
    T3WXFormer* xf = f.Case.Find3WXFormer(primary->GetBusNum(), secondary->GetBusNum(),
                                          tertiary ? tertiary->GetBusNum() : 0, TrimCopy(f.Circuit));
    if (xf && (!r.Given || xf == r.Given)) {
      out.Element = xf;
      return true;
    }
  }
  if (!primary)
    out.Message = f.Msg("KYS_Log_PrimaryBusFromThreeWindingTransfNotFound");
  else if (!secondary)
    out.Message = f.Msg("KYS_Log_SecondaryBusFromThreeWindingTransfNotFound");
  else if (tertiary)
    out.Message = f.Msg("KYS_Log_ThreeWindingTransformerNotFound");
  else
    out.Message = f.Msg("KYS_Log_TerciaryBusFromThreeWindingTransfNotFound");
  return false;
}

}  // namespace

bool FindActionElement(TPowerSystem& ps, const TCTGFindRequest& request, TCTGFindResult& result) {
  // Cleared first, so a failed search does not leave an earlier element behind.
  result = {};
  // Trimming undoes the padding made by ParseActionText, so blanks become an empty circuit.
  TFinder f{ps, request, UpperTrim(request.Circuit).substr(0, 2)};
  switch (request.Kind) {
    case ctg_kind::Branch:
    case ctg_kind::SeriesCap:
    case ctg_kind::DCLine:
    case ctg_kind::PhaseShifter:
      return FindBranchLike(f, result);
    case ctg_kind::Gen:
    case ctg_kind::Load:
    case ctg_kind::Shunt:
      return FindDevice(f, result);
    case ctg_kind::Bus: {
      std::vector<TBus*> buses = f.Buses(request.FromNumber, UpperTrim(request.FromText));
      // The bus label is tried only after number and name have found nothing.
      TBus* bus = buses.empty() ? (request.FromText.empty() ? nullptr : f.BusByLabel(request.FromText))
                                : buses.front();
      if (bus && (!request.Given || bus == request.Given)) {
        result.Element = bus;
        return true;
      }
      result.Message = f.Msg("KYS_Log_TheBusInvolvedInEventDoesNotExist");
      return false;
    }
    case ctg_kind::Interface:
      result.Element = ps.FindInterfaceByName(TrimCopy(request.Circuit));
      if (!result.Element) result.Element = FindByLabel(ps, request.Circuit, "Interface");
      return false;
    case ctg_kind::InjectionGroup:
      result.Element = ps.FindInjectionGroupByName(TrimCopy(request.Circuit));
      if (!result.Element) result.Element = FindByLabel(ps, request.Circuit, "InjectionGroup");
      return false;
    case ctg_kind::Block:
      result.Element = ps.CTGSet().Blocks().FindBlockByName(request.Circuit);
      return false;
    case ctg_kind::ThreeWinding:
      return FindThreeWinding(f, result);
    default:
      return false;
  }
}

// Goes by the type of the element, so the results follow what is linked. Values that do not apply
// stay 0 or empty, also for a null element.
void GetActionElementIdentifiers(const TKyObject* element, const TKyObject* second,
                                 std::uint8_t kind, std::uint8_t action, std::int32_t& bus1,
                                 std::int32_t& bus2, std::int32_t& bus3, std::string& text) {
  bus1 = bus2 = bus3 = 0;
  text.clear();
  if (auto* branch = dynamic_cast<const TTRLine*>(element)) {
    bus1 = branch->GetFromBus() ? branch->GetFromBus()->GetBusNum() : 0;
    bus2 = branch->GetToBus() ? branch->GetToBus()->GetBusNum() : 0;
    text = branch->GetCircuit();
  } else if (auto* dc = dynamic_cast<const TDCLine*>(element)) {
    bus1 = dc->GetRectifierBus() ? dc->GetRectifierBus()->GetBusNum() : 0;
    bus2 = dc->GetInverterBus() ? dc->GetInverterBus()->GetBusNum() : 0;
    text = std::string(1, dc->GetCircuitID());
  } else if (auto* xf = dynamic_cast<const T3WXFormer*>(element)) {
    // Each terminal may be missing and then gives 0.
    const TBus* b[3] = {xf->GetTerminalBus(0), xf->GetTerminalBus(1), xf->GetTerminalBus(2)};
    bus1 = b[0] ? b[0]->GetBusNum() : 0;
    bus2 = b[1] ? b[1]->GetBusNum() : 0;
    bus3 = b[2] ? b[2]->GetBusNum() : 0;
    text = xf->GetCircuit();
  } else if (auto* device = dynamic_cast<const TPSShuntObject*>(element)) {
    bus1 = device->GetBus() ? device->GetBus()->GetBusNum() : 0;
    text = device->GetID();
  } else if (auto* bus = dynamic_cast<const TBus*>(element)) {
    bus1 = bus->GetBusNum();
    // A bus has a second number only for a move, and only if the caller passes the destination.
    if (action == ctg_action::Move)
      if (auto* dest = dynamic_cast<const TBus*>(second)) bus2 = dest->GetBusNum();
  } else if (auto* i = dynamic_cast<const TInterface*>(element)) {
    text = i->GetName();
  } else if (auto* g = dynamic_cast<const TInjectionGroup*>(element)) {
    text = g->GetName();
  } else if (auto* block = dynamic_cast<const TCTGElementBlock*>(element)) {
    text = block->GetName();
  }
  (void)kind;
}

}  // namespace ky
