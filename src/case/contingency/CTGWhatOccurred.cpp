// The log of what occurred during a contingency: which of its actions were applied and
// which skipped, with the breakers its OPENCBS actions opened (see CTGApply.h).
#include <algorithm>

#include "case/PowerSystem.h"
#include "case/contingency/CTGApply.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// Field types of the action's grid texts.
constexpr std::uint16_t kCTGWhatOccurredWhoAmI = 499;
constexpr std::uint16_t kFilterName = 659;
constexpr std::uint16_t kComment = 718;
constexpr std::uint16_t kActionStatus = 789;
// Piece splits on this text, while BuildWhatOccurred writes it out as a literal before the fifth
// piece, so the two must change together.
constexpr std::string_view kSeparator = " | ";

// The order here fixes what Piece(1) to Piece(4) return; an outcome, when there is one, follows as
// the fifth piece.
std::string FourPieces(const TCTGElement& a) {
  return a.SGGetField(kCTGWhatOccurredWhoAmI, 0, 0, 0) + std::string(kSeparator) + a.SGGetField(kFilterName, 0, 0, 0) +
         std::string(kSeparator) + a.SGGetField(kActionStatus, 0, 0, 0) + std::string(kSeparator) +
         a.SGGetField(kComment, 0, 0, 0);
}

bool UpperStartsWith(std::string_view line, std::string_view header) {
  if (line.size() < header.size()) return false;
  return UpperTrim(line.substr(0, header.size())) == UpperTrim(header);
}

}  // namespace

// Pieces count from 1. For "A | B | C", index 2 moves start to 4, finds the next separator at 5
// and returns "B"; index 4 runs out of separators and returns an empty string.
std::string TWhatOccurredDuringCTGRec::Piece(int index) const {
  std::size_t start = 0;
  for (int k = 1; k < index; ++k) {
    const std::size_t at = Text.find(kSeparator, start);
    if (at == std::string::npos) return {};
    start = at + kSeparator.size();
  }
  const std::size_t end = Text.find(kSeparator, start);
  return Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A heading line only switches State and is not stored; GetTextForm makes the headings again from
// each entry's Skipped flag. The trimming drops the indent that GetTextForm puts back.
void TWhatOccurredDuringCTGRecList::AddLine(std::string_view line) {
  const std::string text = TrimCopy(line);
  if (UpperStartsWith(text, "Applied:")) {
    State = 0;
  } else if (UpperStartsWith(text, "Skipped:")) {
    State = 1;
  } else {
    Entries.push_back(std::make_unique<TWhatOccurredDuringCTGRec>(text, this, State == 1));
  }
}

void TWhatOccurredDuringCTGRecList::AddAppliedEntry(std::string_view text) {
  Entries.push_back(std::make_unique<TWhatOccurredDuringCTGRec>(std::string(text), this, false));
}

std::vector<std::string> TWhatOccurredDuringCTGRecList::GetTextForm() const {
  std::vector<std::string> lines;
  // Two passes put the applied entries before the skipped ones, whatever order they were added in.
  // A group without entries gets no heading, so an empty log gives no lines.
  for (bool skipped : {false, true}) {
    bool header = false;
    for (const auto& e : Entries) {
      if (e->Skipped != skipped) continue;
      if (!header) lines.push_back(skipped ? "Skipped:" : "Applied:");
      header = true;
      lines.push_back("  " + e->Text);
    }
  }
  return lines;
}

TWhatOccurredDuringCTGRecList& TWhatOccurredDuringCTGRecList::Of(TCtgRec& contingency) {
  if (!contingency.WhatOccurredLog)
    contingency.WhatOccurredLog = std::make_unique<TWhatOccurredDuringCTGRecList>(&contingency);
  TWhatOccurredDuringCTGRecList& log = *contingency.WhatOccurredLog;
  log.Contingency = &contingency;
  // The record's text decides: the entries are parsed again only when they no longer reproduce it.
  // While they match, the entry objects are kept, so pointers handed out by FilterEntries still
  // hold.
  if (log.GetTextForm() != contingency.WhatOccurred) {
    log.Clear();
    log.ResetState();
    for (const std::string& line : contingency.WhatOccurred) log.AddLine(line);
    log.ResetState();
  }
  return log;
}

void TWhatOccurredDuringCTGRecList::FilterEntries(std::vector<TKyObject*>& list, TCtgRec& contingency,
                                                  const TKyObject* filter, std::uint8_t filterKind) {
  for (const auto& entry : Of(contingency).Entries)
    if (TKyGenericDataModel::PassesFilterKind(*entry, filterKind, filter)) list.push_back(entry.get());
}

bool TWhatOccurredDuringCTGRecList::RemoveEntry(TWhatOccurredDuringCTGRec* entry) {
  TWhatOccurredDuringCTGRecList* log = entry ? entry->Owner : nullptr;
  if (!log) return false;
  const auto at = std::find_if(log->Entries.begin(), log->Entries.end(),
                               [entry](const auto& e) { return e.get() == entry; });
  if (at == log->Entries.end()) return false;
  log->Entries.erase(at);
  // Without this write-back the next call of Of would see a difference and parse the removed entry
  // back in. A log that is not the contingency's own leaves the record's text alone.
  if (log->Contingency && log->Contingency->WhatOccurredLog.get() == log)
    log->Contingency->WhatOccurred = log->GetTextForm();
  return true;
}

// Must run after the actions have been applied, because it reads their Applied flags, and it
// zeroes those flags before it returns.
void BuildWhatOccurred(TCtgRec& record, TPowerSystem& ps, TWhatOccurredDuringCTGRecList& log) {
  log.Clear();
  log.Contingency = &record;
  TCTGExpandedActions x;
  record.ExpandActions(x, &ps);
  std::vector<TCTGElement*> openCBS;
  // An OPENCBS action counts as applied only through the actions derived from it, so its own flag
  // is cleared here before the next loop sets it from them. The two loops cannot be merged or
  // swapped.
  for (TCTGElement* a : x.Actions)
    if (a->Action == ctg_action::OpenCBs) {
      openCBS.push_back(a);
      a->Applied = 0;
    }
  for (TCTGElement* a : x.Actions)
    if (a->Applied && a->HasDerivedFrom())
      for (TCTGElement* source : a->DerivedFrom) source->Applied = 1;
  auto number = [&](const TCTGElement* a) {
    const auto at = std::find(openCBS.begin(), openCBS.end(), a);
    return at == openCBS.end() ? 0 : static_cast<int>(at - openCBS.begin()) + 1;
  };
  // Names the OPENCBS actions behind a derived one by their 1-based place in openCBS: sources in
  // second and third place give "#2,#3", and no sources give "0".
  auto numbers = [&](const TCTGElement& a) {
    std::string text;
    for (const TCTGElement* source : a.DerivedFrom)
      text += (text.empty() ? "#" : ",#") + std::to_string(number(source));
    return text.empty() ? std::string("0") : text;
  };
  auto isPowerFlow = [](const TCTGElement* a) { return a->ObjectKind == ctg_kind::SolvePowerFlow; };

  log.ResetState();
  bool header = false;
  auto add = [&](const std::string& line, const char* head) {
    if (!header) log.AddLine(std::string("  ") + head);
    header = true;
    log.AddLine("  " + line);
  };
  for (TCTGElement* a : x.Actions) {
    if (!a->Applied || isPowerFlow(a)) continue;
    if (a->Action == ctg_action::OpenCBs) {
      // The other outcomes are left to the skipped pass, which lists NothingToIsolate and
      // NoBreakerSet even when the action is marked applied.
      if (a->Expanded != ctg_isolation::Isolated && a->Expanded != ctg_isolation::IsolatedInPart) continue;
      add(FourPieces(*a) + " | #" + std::to_string(number(a)) + " marked breakers isolated this device" +
              (a->Expanded == ctg_isolation::IsolatedInPart ? " (some devices could not be isolated)" : ""),
          "Applied:");
    } else if (a->HasDerivedFrom()) {
      add(FourPieces(*a) + " | " + numbers(*a) + " " + a->ResultText, "Applied:");
    } else {
      add(FourPieces(*a) + (a->ResultText.empty() ? std::string() : " | " + a->ResultText), "Applied:");
    }
  }
  // Makes the first skipped line write its own heading; without it the skipped entries would be
  // filed under "Applied:".
  header = false;
  for (TCTGElement* a : x.Actions) {
    if (isPowerFlow(a)) continue;
    if (a->Action == ctg_action::OpenCBs) {
      const bool nothing = a->Expanded == ctg_isolation::NothingToIsolate;
      const bool noSet = a->Expanded == ctg_isolation::NoBreakerSet;
      if (a->Applied && !nothing && !noSet) continue;
      add(FourPieces(*a) + " | " +
              (noSet ? std::string("Unable to find breaker set which isolates this device")
                     : nothing ? std::string("Device is already isolated")
                               : "#" + std::to_string(number(a)) + " marked breakers would isolated this device"),
          "Skipped:");
    } else if (!a->Applied) {
      add(FourPieces(*a) + (a->HasDerivedFrom() ? " | " + numbers(*a) : std::string()), "Skipped:");
    }
  }
  for (TCTGElement* a : x.Actions) a->Applied = 0;
  // Stored in the same form that Of compares with, so when this log is the contingency's own, Of
  // keeps its entries instead of parsing them again.
  record.WhatOccurred = log.GetTextForm();
}

}  // namespace ky
