// The SUBDATA blocks of the contingency records in auxiliary files: their actions, and for
// contingencies their results, solution option overrides, what occurred and monitoring
// exceptions (see CTGRecords.h).
#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGApply.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "objects/ModeFlags.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kCTGAuxBlocksSection = "CTGAna";

// Fetches one fragment of a log message. Keys ending in :1, :2 and so on are pieces of one
// sentence; the callers put names and line text between them, so the pieces must be joined in
// number order.
std::string CTGAuxBlocksLog(std::string_view key) { return WideToUTF8(GetLogText(kCTGAuxBlocksSection, key)); }

// A null log drops the warning and reading goes on, so callers need no check of their own.
void Warn(IKyLogSink* log, const std::string& text) {
  if (log) log->AddLine(UTF8ToWide(text), false);
}

// Doubles inner quotes so that SplitItems gives the same text back: a"b is written as "a""b".
std::string CTGAuxBlocksQuoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// A block line's items: split at the delimiter (and blanks when it is a blank), double
// quotes group (a doubled one stands for one), "//" outside quotes ends the splitting and
// keeps the rest, "//" included, as the last item. Items trimmed; empty ones kept.
std::vector<std::string> SplitItems(std::string_view line, char delimiter) {
  std::vector<std::string> items;
  std::string item;
  // The flag any remembers that an item has begun even when its text is empty, so a quoted ""
  // still counts as an item. The action lines need this: an empty criteria name must hold its
  // place before the status.
  bool quoted = false, any = false;
  auto flush = [&] {
    items.push_back(TrimCopy(item));
    item.clear();
    any = false;
  };
  for (std::size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
    if (quoted) {
      // Looks one character ahead: a doubled quote adds a single quote to the item and stays
      // inside the quotes, while a lone one ends them.
      if (c == '"' && k + 1 < line.size() && line[k + 1] == '"') {
        item += '"';
        ++k;
      } else if (c == '"') {
        quoted = false;
      } else {
        item += c;
      }
      continue;
    }
    // With a blank delimiter, "OPEN X" CHECK //note gives three items: OPEN X, CHECK and //note.
    // The item in progress is flushed first, so a comment that touches the previous item does not
    // join it.
    if (c == '/' && k + 1 < line.size() && line[k + 1] == '/') {
      if (any || !TrimCopy(item).empty()) flush();
      items.push_back(std::string(line.substr(k)));
      return items;
    }
    if (c == '"') {
      quoted = any = true;
    } else if (c == delimiter || (delimiter == ' ' && c == '\t')) {
      // With a blank delimiter, repeated or leading blanks make no items. With a comma, a,,b keeps
      // its empty middle item and gives a, an empty item and b.
      if (delimiter == ' ' && !any && TrimCopy(item).empty()) continue;  // runs of blanks
      flush();
    } else {
      item += c;
      if (c != ' ') any = true;
    }
  }
  // A delimiter at the end of the line adds no empty item: "a," gives just a.
  if (any || !TrimCopy(item).empty()) flush();
  return items;
}

// Works on split items, so it also recognizes a comment that stood in quotes, which is how
// WriteSubData writes them.
bool IsComment(const std::string& item) { return item.rfind("//", 0) == 0; }

int KeyStyle() { return GetSubDataKeyIdentifier(); }

// A status without its own case is written as CHECK, the same status that StatusOf falls back to.
std::string StatusWord(std::uint8_t status) {
  switch (status) {
    case ctg_status::Always: return "ALWAYS";
    case ctg_status::Never: return "NEVER";
    case ctg_status::PostCheck: return "POSTCHECK";
    default: return "CHECK";
  }
}

// The first letter decides, in either case, so "Always" and "a" mean the same. An empty or unknown
// word gives Check.
std::uint8_t StatusOf(const std::string& item) {
  const std::string t = UpperTrim(item);
  if (t.empty()) return ctg_status::Check;
  switch (t[0]) {
    case 'A': return ctg_status::Always;
    case 'N': return ctg_status::Never;
    case 'P': return ctg_status::PostCheck;
    default: return ctg_status::Check;
  }
}

// Each class object is a function-local static, made once and thereafter returned by the same
// address. The read and write methods compare classes by address, so a second object with the same
// name would not be recognized. A name that matches neither of the tested ones gives the element
// class.
const TKyObjectClass& BlockClass(const char* className) {
  // Class names carry a leading T that the object name drops.
  static const TKySubDataBlockClass element([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TCTGElement";
    return spec;
  }());
  static const TKySubDataBlockClass append([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TCTGElementAppend";
    return spec;
  }());
  static const TKySubDataBlockClass options([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TTes_Solution_Options";
    return spec;
  }());
  const std::string_view name(className);
  if (name == "CTGElementAppend") return append;
  if (name == "Tes_Solution_Options") return options;
  return element;
}

// Program-wide switches, both off at the start. They are atomic so that one thread may set them
// while another is writing a file.
std::atomic<bool> gSaveInactiveViolations{false};
std::atomic<bool> gActionsWrittenAsRows{false};

}  // namespace

bool GetSaveInactiveViolations() { return gSaveInactiveViolations.load(); }
void SetSaveInactiveViolations(bool value) { gSaveInactiveViolations.store(value); }
bool GetActionsWrittenAsRows() { return gActionsWrittenAsRows.load(); }
void SetActionsWrittenAsRows(bool value) { gActionsWrittenAsRows.store(value); }

// Make-up sources take extra lines under their action, which a row has no room for. One action
// with sources therefore keeps the whole record in the block form. A record without actions fits.
bool ActionsFitRows(const TCTGRecNaked& record) {
  const auto& all = record.Actions().All();
  return std::none_of(all.begin(), all.end(), [](const auto& a) { return a->MakeUpSources != nullptr; });
}

const TKyObjectClass& CTGElementBlockClass() { return BlockClass("CTGElement"); }
const TKyObjectClass& CTGElementAppendBlockClass() { return BlockClass("CTGElementAppend"); }
const TKyObjectClass& CTGSolutionOptionsBlockClass() { return BlockClass("Tes_Solution_Options"); }

// The action blocks apply to each kind of record; the results, solution options, log and
// monitoring exceptions are added for contingencies.
std::vector<const TKyObjectClass*> CTGRecordSubDataClasses(bool contingency) {
  std::vector<const TKyObjectClass*> classes{&CTGElementBlockClass(), &CTGElementAppendBlockClass()};
  if (contingency) {
    classes.push_back(&TLimitViol::StaticClass());
    classes.push_back(&CTGSolutionOptionsBlockClass());
    classes.push_back(&TWhatOccurredDuringCTGRec::StaticClass());
    classes.push_back(&TCTGSpecialLimitMonitoring::StaticClass());
  }
  return classes;
}

// ---- Action blocks ----

int TCTGRecNaked::SubDataWriteMode(const TKyObjectClass& cls) const {
  // Compares addresses, so it depends on CTGElementBlockClass returning the same object each time.
  // Any class other than the plain action block gives 1.
  return &cls == &CTGElementBlockClass() ? 0 : 1;
}

// Writes the action block as one line per action: action text, criteria, status and optional
// comment, with make-up source lines beneath. No lines at all means no block. A record without
// actions still gets its opening and closing tags unless rows are used, and reading such a
// CTGElement block empties the action list.
std::vector<std::string> TCTGRecNaked::WriteSubData(const TKyObjectClass& cls, char delimiter, int indent) const {
  std::vector<std::string> lines;
  if (&cls != &CTGElementBlockClass() && &cls != &CTGElementAppendBlockClass()) return lines;
  if (GetActionsWrittenAsRows() && ActionsFitRows(*this)) return lines;
  // A negative indent counts as 0; cast unchanged to an unsigned size, it would ask for an
  // enormous string.
  const std::string pad(static_cast<std::size_t>(indent < 0 ? 0 : indent), ' ');
  const std::string d(1, delimiter);
  lines.push_back(pad + "<SUBDATA " + cls.objectName() + ">");
  const int style = KeyStyle();
  for (const auto& a : actions_.All()) {
    // Actions whose object was not found are left out unless saving unlinked actions is switched
    // on. The same switch lets an unresolved criteria name be written from its kept text.
    if (a->ObjectKind == ctg_kind::Unlinked && !GetSaveUnlinkedActions()) continue;
    std::string criteria = CTGCriteriaName(a->ModelCriteria);
    if (!a->ModelCriteria && GetSaveUnlinkedActions()) criteria = a->UnlinkedCriteriaName;
    // The criteria are quoted even when empty, giving for example "OPEN X" "" CHECK, because the
    // reader finds the status by its position.
    std::string line = pad + "  " + CTGAuxBlocksQuoted(a->GetFileText(style)) + d + CTGAuxBlocksQuoted(criteria) + d + StatusWord(a->ActionStatus);
    // The comment in quotes: the file reader ends a line at "//" outside quotes.
    if (!a->Comment.empty()) line += d + CTGAuxBlocksQuoted("//" + a->Comment);
    lines.push_back(line);
    // These lines must directly follow their action: the parser takes them from the same source
    // while it handles the action line. Their items are separated by blanks whatever the file's
    // delimiter, and END closes the list.
    if (a->MakeUpSources) {
      for (int k = 0; k < a->MakeUpSources->Count(); ++k) {
        const TCtgDispatchRecord& r = a->MakeUpSources->Get(k);
        lines.push_back(pad + "    BUS " + std::to_string(r.BusNumber) + " " + FormatRealWithDecimalsDot(0, 4, r.Contribution));
      }
      lines.push_back(pad + "    END");
    }
  }
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// Reads either action block up to its end line. False means the class is not handled here and
// nothing was read. True means the block was consumed, even if single lines were rejected with a
// warning or the source ended before the end line.
bool TCTGRecNaked::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                               IKyLogSink* log) {
  if (&cls != &CTGElementBlockClass() && &cls != &CTGElementAppendBlockClass()) return false;
  TPowerSystem* ps = GetCase();
  // The plain block replaces the existing actions; the append block adds to them.
  if (&cls == &CTGElementBlockClass()) actions_.Clear();
  const std::string description = GetDescription(2, true);
  std::string raw;
  // True for an element block that is not a contingency. The parser receives the negated value, so
  // the two kinds of record are parsed under different settings.
  const bool isBlock = dynamic_cast<const TCTGElementBlock*>(this) && !dynamic_cast<const TCtgRec*>(this);
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) return true;
    // Without a case nothing can be looked up, but the lines are still read so that the source
    // ends up behind the block.
    if (!ps) continue;
    const std::vector<std::string> items = SplitItems(line, delimiter);
    if (items.empty() || (items.size() == 1 && items[0].empty())) continue;
    // Make-up source lines follow the action in the block itself.
    const TCTGLineSource more = [&source]() -> std::optional<std::string> {
      std::string next;
      if (!source.ReadStatement(next)) return std::nullopt;
      return next;
    };
    std::string message;
    std::unique_ptr<TCTGElement> action;
    bool parsed = false;
    // An exception from the parser becomes the warning text of this one line, and the remaining
    // actions are still read.
    try {
      parsed = ParseActionText(actions_.ElementClass(), *ps, items[0], true, !isBlock, true, &more, message, action);
    } catch (const std::exception& e) {
      message = e.what();
    }
    if (!parsed || !action) {
      Warn(log, CTGAuxBlocksLog("KYS_Log_WarningInContingency") + description + " " + message);
      continue;
    }
    // An unlinked action is reported but kept, so it can be written out again.
    if (action->ObjectKind == ctg_kind::Unlinked)
      Warn(log, CTGAuxBlocksLog("KYS_Log_WarningInContingency") + description + " " + message);
    // The expected order is action, criteria, status, comment. A comment may also come earlier in
    // place of the criteria or status; next is then moved to the end so that the later steps find
    // nothing left.
    std::size_t next = 1;
    if (next < items.size() && IsComment(items[next])) {
      // Drops the two slashes, which WriteSubData puts back in front of the text.
      action->Comment = items[next].substr(2);
      next = items.size();
    } else if (next < items.size()) {
      const std::string name = TrimCopy(items[next]);
      if (!name.empty()) {
        // An unknown criteria name does not reject the action. The name is kept as text so that it
        // survives writing when unlinked actions are saved.
        if (TKyObject* criteria = FindCTGCriteria(*ps, name)) {
          action->SetModelCriteria(criteria);
        } else {
          Warn(log, CTGAuxBlocksLog("KYS_Log_WarningModelCriteriawasnotfoundforthecontingencyel:1") + name +
                        CTGAuxBlocksLog("KYS_Log_WarningModelCriteriawasnotfoundforthecontingencyel:2") + items[0] + "\". " +
                        CTGAuxBlocksLog("KYS_Log_WarningModelCriteriawasnotfoundforthecontingencyel:3"));
          action->UnlinkedCriteriaName = name;
        }
      }
      ++next;
    }
    if (next < items.size()) {
      if (IsComment(items[next])) {
        action->Comment = items[next].substr(2);
        next = items.size();
      } else {
        // When the line has no status item, the action keeps the status it had after parsing.
        action->ActionStatus = StatusOf(items[next]);
        ++next;
      }
    }
    if (next < items.size()) {
      if (IsComment(items[next]))
        action->Comment = items[next].substr(2);
      else
        Warn(log, CTGAuxBlocksLog("KYS_Log_WarningExtratextattheendofthecontingencyelementwas:1") + items[0] +
                      CTGAuxBlocksLog("KYS_Log_WarningExtratextattheendofthecontingencyelementwas:2"));
    }
    const std::string text = items[0];
    // Ownership passes to the list. When an equal action is already there, the new one is not
    // added and the line is reported as a duplicate.
    if (!actions_.AddUnique(std::move(action)))
      Warn(log, CTGAuxBlocksLog("KYS_Log_WarningElementOfContingencyLabeledDuplicate:1") + description +
                    CTGAuxBlocksLog("KYS_Log_WarningElementOfContingencyLabeledDuplicate:2") + text +
                    CTGAuxBlocksLog("KYS_Log_WarningElementOfContingencyLabeledDuplicate:3"));
  }
  return true;
}

// ---- Contingency blocks ----

int TCtgRec::SubDataWriteMode(const TKyObjectClass& cls) const {
  if (&cls == &CTGSolutionOptionsBlockClass() || &cls == &TCTGSpecialLimitMonitoring::StaticClass()) return 0;
  return TCTGRecNaked::SubDataWriteMode(cls);
}

// Each contingency block has its own branch; the action blocks go to the base method. An empty
// result means that no block is written.
std::vector<std::string> TCtgRec::WriteSubData(const TKyObjectClass& cls, char delimiter, int indent) const {
  const std::string pad(static_cast<std::size_t>(indent < 0 ? 0 : indent), ' ');
  const std::string d(1, delimiter);
  std::vector<std::string> lines;
  auto open = [&] { lines.push_back(pad + "<SUBDATA " + cls.objectName() + ">"); };
  auto close = [&] { lines.push_back(pad + "</SUBDATA>"); };
  if (&cls == &TLimitViol::StaticClass()) {
    // Distinguishes "not run" from "run without violations": the first writes no block, the second
    // an empty one. Reading an empty block marks the contingency as processed and solved.
    if (!Processed) return lines;
    open();
    // An unsolved contingency writes this single word and neither dead buses nor violations; the
    // reader likewise ignores what follows the word.
    if (!Solved) {
      lines.push_back(pad + "  UNSOLVED");
    } else {
      if (NDeadBus > 0) lines.push_back(pad + "  NDEADBUS" + d + std::to_string(NDeadBus));
      const int style = KeyStyle();
      for (const TLimitViol* v = ViolationChain.Head(); v; v = v->Next) {
        if (lv_kind::IsInactive(v->Kind) && !GetSaveInactiveViolations()) continue;
        lines.push_back(pad + "  " + v->GetRecordLine(style));
      }
    }
    close();
    return lines;
  }
  if (&cls == &CTGSolutionOptionsBlockClass()) {
    // Names and values belong together, so the block is left out when either is blank.
    if (TrimCopy(SolutionOptionNames).empty() || TrimCopy(SolutionOptionValues).empty()) return lines;
    // The options are stored separated by blanks and are written with the file's delimiter. Items
    // with a blank, comma or quote are quoted: with a comma, A "B C" becomes A,"B C".
    auto joined = [&d](const std::string& text) {
      std::string out;
      for (const std::string& item : StringClass::SplitQuoted(TrimCopy(text), " ", '"')) {
        if (!out.empty()) out += d;
        out += item.find_first_of(" ,\"") == std::string::npos ? item : CTGAuxBlocksQuoted(item);
      }
      return out;
    };
    open();
    lines.push_back(pad + "  " + joined(SolutionOptionNames));
    lines.push_back(pad + "  " + joined(SolutionOptionValues));
    close();
    return lines;
  }
  if (&cls == &TWhatOccurredDuringCTGRec::StaticClass()) {
    open();
    // Passing the stored lines through a temporary list sorts them into applied entries, then
    // skipped ones, each under its header. The const_cast is needed because the list's constructor
    // takes a non-const contingency.
    TWhatOccurredDuringCTGRecList log(const_cast<TCtgRec*>(this));
    for (const std::string& line : WhatOccurred) log.AddLine(line);
    for (const std::string& line : log.GetTextForm()) lines.push_back(pad + "  " + CTGAuxBlocksQuoted(line));
    close();
    return lines;
  }
  if (&cls == &TCTGSpecialLimitMonitoring::StaticClass()) {
    if (!Exceptions || Exceptions->Count() == 0) return lines;
    open();
    const int style = KeyStyle();
    for (int k = 0; k < Exceptions->Count(); ++k) {
      const TCTGSpecialLimitMonitoring* e = Exceptions->Items(k);
      std::string id;
      if (e->Element) {
        // Style 2 prefers the label and falls back to the identifier when the element has none;
        // style 1 uses the key text.
        if (style == 2) id = e->Element->GetLabelIdentifier();
        if (id.empty()) id = style == 1 ? e->Element->GetKeyText() : e->Element->GetIdentifierText();
      } else if (!TrimCopy(e->UnlinkedText).empty()) {
        // The prefix marks text without a matching element. ReadSubData strips it and looks the
        // text up again, so the exception becomes linked once the element exists.
        id = "UNLINKED " + e->UnlinkedText;
      }
      // An exception that has neither an element nor text cannot be found again, so it is skipped.
      if (TrimCopy(id).empty()) continue;
      // Separated by a blank rather than the file's delimiter; the reader of this block also
      // splits at blanks.
      lines.push_back(pad + "  " + CTGAuxBlocksQuoted(id) + " " + CTGAuxBlocksQuoted(e->GetStatusText()));
    }
    close();
    return lines;
  }
  return TCTGRecNaked::WriteSubData(cls, delimiter, indent);
}

// Each contingency block replaces what the record held of that kind. The action blocks go to the
// base method.
bool TCtgRec::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
  TPowerSystem* ps = GetCase();
  std::string raw;
  if (&cls == &TLimitViol::StaticClass()) {
    TCTGSet* set = Set();
    // The former results go first, since the counters are rebuilt below from the violations read.
    FreeViolations();
    NVoltViol = NBranchViol = NInterfaceViol = NDisconnectedViol = NDeadBus = 0;
    // A block counts as a solved run until a line says UNSOLVED.
    Solved = Processed = true;
    if (set) {
      set->SetCurrentContingency(this);
      set->SetRunState(KyCTGRunFinished);
    }
    ExceptionsChanged = true;
    bool oldBlock = false;
    while (source.ReadStatement(raw)) {
      const std::string line = TrimCopy(raw);
      if (IsSubDataEndLine(line)) break;
      // After UNSOLVED, or without a case, the remaining lines are read and ignored so that the
      // end line is still consumed.
      if (!Solved || !ps) continue;
      std::vector<std::string> items = SplitItems(line, delimiter);
      std::erase_if(items, [](const std::string& s) { return s.empty(); });
      if (items.empty()) continue;
      const std::string first = UpperTrim(items[0]);
      // This word reveals the older form. Its line is already consumed, so the voltage count is
      // taken here before ReadResultsBlock continues with the next line. Passing true stops that
      // method from adding its counts to the set, which happens once at the end of this branch.
      if (first == "NVOLTVIOL") {
        // The older results block: its own reader takes the rest of the block.
        NVoltViol = items.size() > 1 ? ShortStrToLongIntDef(items[1], 0) : 0;
        ReadResultsBlock(*ps, source, true);
        oldBlock = true;
        break;
      }
      if (first == "UNSOLVED") {
        Solved = false;
        if (set) set->CountUnsolvable();
        continue;
      }
      // The stored count changes only when the item is a whole number; otherwise it stays at the 0
      // set above.
      if (first == "NDEADBUS") {
        if (items.size() > 1)
          if (const std::optional<int> n = WholeTextToInt(items[1])) NDeadBus = *n;
        continue;
      }
      std::string error;
      // A violation's record line separates its items by blanks whatever the file's delimiter.
      std::vector<std::string> tokens =
          StringClass::SplitQuoted(line, delimiter == ' ' ? std::string(" ") : std::string(" ") + delimiter, '"');
      for (std::string& t : tokens) t = TrimCopy(t);
      std::erase_if(tokens, [](const std::string& s) { return s.empty(); });
      TLimitViol* v = tokens.empty() ? nullptr
                                     : TLimitViol::ParseRecord(*ps, tokens, tokens[0], ViolationChain.Tail(), error);
      if (!v) {
        Warn(log, CTGAuxBlocksLog("KYS_Log_WarningErrorinsubdataline:1") + cls.objectName() +
                      CTGAuxBlocksLog("KYS_Log_WarningErrorinsubdataline:2") + line);
        Warn(log, " " + error);
        continue;
      }
      // The newer block carries no violation counts, so they are tallied by kind: 0 and 1 for
      // branches, 2, 3, 10 and 12 for voltages, 4 for interfaces, 14 for disconnections.
      // Violations of other kinds are kept but not counted.
      switch (v->Kind) {
        case 0: case 1: ++NBranchViol; break;
        case 2: case 3: case 10: case 12: ++NVoltViol; break;
        case 4: ++NInterfaceViol; break;
        case 14: ++NDisconnectedViol; break;
        default: break;
      }
    }
    // ReadResultsBlock already indexes and registers its violations, so the older form must not do
    // so again here.
    if (!oldBlock) {
      IndexViolations();
      RegisterViolations();
    }
    RecomputeViolationSummaries();
    // Counts both forms exactly once. An older block with 2 voltage and 1 branch violations adds 3
    // here and nothing inside ReadResultsBlock.
    if (set) set->AddViolations(NVoltViol + NBranchViol + NInterfaceViol + NDisconnectedViol);
    return true;
  }
  if (&cls == &CTGSolutionOptionsBlockClass()) {
    std::vector<std::string> found;
    // The first line that is neither blank nor a comment holds the names and the second the
    // values; further lines are ignored.
    while (source.ReadStatement(raw)) {
      const std::string line = TrimCopy(raw);
      if (IsSubDataEndLine(line)) break;
      if (line.empty() || IsComment(line)) continue;
      found.push_back(line);
    }
    // With fewer than two lines the former options stay as they were. The result is still true
    // because the block has been consumed.
    if (found.size() < 2) {
      Warn(log, CTGAuxBlocksLog("KYS_Log_WarningSubdataDoesNotContainProperFormatDef:1") + cls.objectName() +
                    CTGAuxBlocksLog("KYS_Log_WarningSubdataDoesNotContainProperFormatDef:2") + GetDescription(2, true) +
                    CTGAuxBlocksLog("KYS_Log_WarningSubdataDoesNotContainProperFormatDef:3") + "\r\n         " +
                    (found.empty() ? "No variable names were found" : "No Values were found") + "\r\n" +
                    CTGAuxBlocksLog("KYS_Log_WarningSubdataDoesNotContainProperFormatDef:4") + cls.objectName() +
                    CTGAuxBlocksLog("KYS_Log_WarningSubdataDoesNotContainProperFormatDef:5"));
      return true;
    }
    // Turns the file's delimiter into the stored form separated by blanks, quoting items that
    // contain a blank: A,"B C" becomes A "B C".
    auto joined = [delimiter](const std::string& line) {
      std::string out;
      for (const std::string& item : SplitItems(line, delimiter)) {
        if (item.empty()) continue;
        if (!out.empty()) out += " ";
        out += item.find(' ') == std::string::npos ? item : CTGAuxBlocksQuoted(item);
      }
      return TrimCopy(out);
    };
    SolutionOptionNames = joined(found[0]);
    SolutionOptionValues = joined(found[1]);
    return true;
  }
  if (&cls == &TWhatOccurredDuringCTGRec::StaticClass()) {
    TWhatOccurredDuringCTGRecList log2(this);
    // Sets a state before the first line, so entries that come ahead of any header still belong to
    // one.
    log2.State = 1;
    while (source.ReadStatement(raw)) {
      const std::string line = TrimCopy(raw);
      if (IsSubDataEndLine(line)) break;
      const std::vector<std::string> items = SplitItems(line, delimiter);
      // Just the first item of a line counts. Log lines are written in quotes, so delimiters
      // inside their text do not split them.
      if (!items.empty() && !items[0].empty()) log2.AddLine(items[0]);
    }
    WhatOccurred.clear();
    // Stores the regrouped text form rather than the raw lines, so the record keeps the same
    // layout that WriteSubData produces.
    for (const std::string& line : log2.GetTextForm()) WhatOccurred.push_back(line);
    return true;
  }
  if (&cls == &TCTGSpecialLimitMonitoring::StaticClass()) {
    if (Exceptions) Exceptions->Clear();
    while (source.ReadStatement(raw)) {
      const std::string line = TrimCopy(raw);
      if (IsSubDataEndLine(line)) break;
      std::vector<std::string> items = SplitItems(line, ' ');
      // A trailing comment is removed before counting, because the line must hold exactly an
      // element and a status; other lines are skipped.
      if (!items.empty() && IsComment(items.back())) items.pop_back();
      std::erase_if(items, [](const std::string& s) { return s.empty(); });
      if (items.size() != 2 || !ps) continue;
      std::string text = items[0];
      // Cuts the eight letters of the prefix in either case, then searches as for any other
      // element.
      if (UpperTrim(text.substr(0, 8)) == "UNLINKED") text = TrimCopy(text.substr(8));
      TKyObject* element = ps->FindObjectByIdentifier(text);
      if (!element) element = ps->FindObjectByNameAndLabel(text);
      const std::string status = UpperTrim(items[1]);
      // A word other than INCLUDE or EXCLUDE gives Default.
      const std::uint8_t s = status == "INCLUDE" ? ctg_monitor::Include
                             : status == "EXCLUDE" ? ctg_monitor::Exclude
                                                   : ctg_monitor::Default;
      // The text is passed on only when no element was found, so an exception holds either a link
      // or the text to find it by.
      MonitoringExceptions().SetException(this, element, element ? std::string_view() : std::string_view(text), s);
    }
    ExceptionsChanged = true;
    return true;
  }
  return TCTGRecNaked::ReadSubData(cls, source, delimiter, log);
}

// ---- The older results block ----

std::vector<std::string> TCtgRec::WriteResultsBlock(int indent) const {
  // Writes the older form: the counts, then one line per violation, or NONE when no violation line
  // was written. The surrounding tags or END are not added here.
  const std::string pad(static_cast<std::size_t>(indent < 0 ? 0 : indent), ' ');
  std::vector<std::string> lines;
  if (!Solved) lines.push_back(pad + "UNSOLVED");
  lines.push_back(pad + "NVOLTVIOL " + std::to_string(NVoltViol));
  lines.push_back(pad + "NBRANCHVIOL " + std::to_string(NBranchViol));
  lines.push_back(pad + "NINTERFACEVIOL " + std::to_string(NInterfaceViol));
  lines.push_back(pad + "NDEADBUS " + std::to_string(NDeadBus));
  // The limit comes before the value, and ReadResultsBlock relies on this order.
  auto values = [](const TLimitViol& v) {
    return FormatRealWithDecimalsDot(10, 5, v.GetLimit()) + " " + FormatRealWithDecimalsDot(10, 5, v.GetValue());
  };
  bool any = false;
  for (const TLimitViol* v = ViolationChain.Head(); v; v = v->Next) {
    static constexpr const char* kWords[] = {"BMVA ", "BAMP ", "VLOW ", "VHIGH ", "INTER "};
    // The words are indexed by kind, so this check must come before the lookup; later kinds have
    // no word in this form.
    if (v->Kind > 4) continue;
    std::string line = pad + kWords[v->Kind];
    if (const auto* b = dynamic_cast<const TTRLine*>(v->Element)) {
      line += std::to_string(b->GetFromBus()->GetBusNum()) + " " + std::to_string(b->GetToBus()->GetBusNum()) + " " +
              TrimCopy(b->GetCircuit()) + " " + std::to_string(v->ViolBus ? v->ViolBus->GetBusNum() : 0) + " ";
    } else if (const auto* bus = dynamic_cast<const TBus*>(v->Element)) {
      line += std::to_string(bus->GetBusNum()) + " ";
    } else if (const auto* face = dynamic_cast<const TInterface*>(v->Element)) {
      line += face->GetName() + " ";
    } else {
      continue;
    }
    lines.push_back(line + values(*v));
    any = true;
  }
  if (!any) lines.push_back(pad + "NONE");
  return lines;
}

// Reads the older form until END or the end line. It adds to the violation chain without freeing
// former violations, which ReadSubData does before calling it. With withinSubData false, the
// counts go to the set here.
void TCtgRec::ReadResultsBlock(TPowerSystem& ps, TSubDataLineSource& source, bool withinSubData) {
  TCTGSet* set = Set();
  Processed = Solved = true;
  if (set) {
    set->SetCurrentContingency(this);
    set->SetRunState(KyCTGRunFinished);
  }
  // Missing or unreadable numbers become 0 instead of rejecting the line; whole does the same for
  // integers.
  auto real = [](const std::vector<std::string>& t, std::size_t k) {
    bool ok = false;
    const double v = k < t.size() ? DotOrLocaleStrToRealCheck(t[k], ok, 0) : 0;
    return static_cast<float>(ok ? v : 0);
  };
  auto whole = [](const std::vector<std::string>& t, std::size_t k) {
    return k < t.size() ? WholeTextToInt(t[k]).value_or(0) : 0;
  };
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) break;
    // The whole line is put in capitals, so the keywords match in any case.
    std::vector<std::string> t = StringClass::SplitQuoted(UpperTrim(line), " ", '"');
    std::erase_if(t, [](const std::string& x) { return TrimCopy(x).empty(); });
    if (t.empty()) continue;
    const std::string& word = t[0];
    if (word == "END") break;
    if (word == "NVOLTVIOL" || word == "NBRANCHVIOL" || word == "NINTERFACEVIOL") {
      const int n = whole(t, 1);
      (word == "NVOLTVIOL" ? NVoltViol : word == "NBRANCHVIOL" ? NBranchViol : NInterfaceViol) = n;
      // The totals come from these count lines, not from the violation lines, so a violation whose
      // element is not found still counts.
      if (set && !withinSubData) set->AddViolations(n);
    } else if (word == "NDEADBUS") {
      NDeadBus = whole(t, 1);
    } else if (word == "UNSOLVED") {
      Solved = false;
      if (set) set->CountUnsolvable();
    } else if ((word == "BMVA" || word == "BAMP") && t.size() >= 7) {
      // In BMVA 1 2 1 2 100 120 the branch runs from bus 1 to bus 2 with circuit 1, the violation
      // is at bus 2, the limit is 100 and the value 120. The line is dropped without a warning
      // when a bus or the branch is not found.
      TBus* from = ps.GetBusByNumber(whole(t, 1));
      TBus* to = ps.GetBusByNumber(whole(t, 2));
      TBus* at = ps.GetBusByNumber(whole(t, 4));
      // At most the first two characters of the circuit are used for the search.
      TTRLine* branch = from && to ? from->FindBranch(to, t[3].substr(0, 2)) : nullptr;
      if (branch && at)
        new TLimitViol(&ps, branch, at, 0, word == "BMVA" ? 0 : 1, real(t, 6), real(t, 5), ViolationChain.Tail());
    } else if ((word == "VLOW" || word == "VHIGH") && t.size() >= 4) {
      // VLOW 5 0.95 0.93 means bus 5 with limit 0.95 and value 0.93; the constructor takes the
      // value before the limit.
      if (TBus* bus = ps.GetBusByNumber(whole(t, 1)))
        new TLimitViol(&ps, bus, bus, 0, word == "VLOW" ? 2 : 3, real(t, 3), real(t, 2), ViolationChain.Tail());
    } else if (word == "INTER" && t.size() >= 4) {
      if (TInterface* face = ps.FindInterfaceByName(t[1]))
        new TLimitViol(&ps, face, nullptr, 0, 4, real(t, 3), real(t, 2), ViolationChain.Tail());
    }
  }
  // Done once after the loop, when the chain holds all the violations read.
  IndexViolations();
  RegisterViolations();
}

}  // namespace ky
