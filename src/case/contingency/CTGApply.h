// Applying a contingency to the case: the passes in which a record's expanded actions are
// applied (closings first, then amounts, then openings), their solution stages, the
// breaker actions that stand for actions opening the breakers around a device, the log of
// what occurred, and the make-up power of the linear run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "case/contingency/CTGRecords.h"

namespace ky {

class TGen;
class TPowerSystem;
class TTRLine;

// ---- Order of applying ----

// Gives each expanded action its solution stage: 0 up to and including the first
// SOLVEPOWERFLOW action, one more after each further one.
void AssignActionStages(const TCTGExpandedActions& expanded);
// Applies the record's actions of the stage (-1 all stages) in the passes: branch-like
// closings, injection closings, amounts (MOVE, CHANGE, SET), injection openings, branch-like
// openings. Criteria and amount fields are prepared for stages -1 and 0 only. The global
// actions come from GlobalCase's set (none when null). True when an action changed the case.
bool ApplyContingencyActions(TCTGRecNaked& record, TPowerSystem& ps, TPowerSystem* globalCase, int stage,
                             bool postCheck, int pass);

// Before a contingency run that consolidates topology while solving linearly (or by DC
// approximation): real-time contingency mode is switched off until ResumeRealTimeMode.
void SuspendRealTimeMode();
void ResumeRealTimeMode();

// ---- Breaker isolation of OPENCBS actions ----

// Isolation state of an OPENCBS action (its Expanded byte).
namespace ctg_isolation {
inline constexpr std::uint8_t NotProcessed = 0;
inline constexpr std::uint8_t NothingToIsolate = 1;
inline constexpr std::uint8_t NoBreakerSet = 2;
inline constexpr std::uint8_t Isolated = 3;
inline constexpr std::uint8_t IsolatedInPart = 4;
}  // namespace ctg_isolation

// The named breakers and opened devices of the OPEN and OPENCBS actions of Record, added to
// the two lists.
void CollectOpenedDevices(const TCTGRecNaked& record, std::vector<TTRLine*>& namedBreakers,
                          std::vector<TKyObject*>& openedDevices);
// Appends temporary BRANCH OPEN and GEN OPEN actions for the breakers and generators that
// isolate the devices of the contingency's own OPENCBS actions; true when one was added.
bool ExpandOpenCBSActions(TCtgRec& contingency, const std::vector<TTRLine*>& namedBreakers,
                          std::vector<TKyObject*>& openedDevices);
// Gathers the inputs (the contingency, each block it calls once, the global actions) and
// expands the contingency.
bool ExpandOpenBreakerActions(TCtgRec& contingency);
// Frees every temporary action and clears the isolation states.
void RemoveTemporaryActions(TCtgRec& contingency);
bool CTGsHaveOpenCBS(TPowerSystem& ps);
// Expands every contingency with OPENCBS actions (those not skipped when asked); true when
// any was expanded.
bool ExpandAllOpenBreakerActions(TPowerSystem& ps, bool skipSkipped);
void RemoveTemporaryCTGElements(TPowerSystem& ps);

// Expands every contingency's OPENCBS actions for its life and removes the temporary actions
// when it ends, also when the run between throws or is aborted.
class TOpenBreakerExpansion {
 public:
  TOpenBreakerExpansion(TPowerSystem& ps, bool skipSkipped);
  ~TOpenBreakerExpansion();
  TOpenBreakerExpansion(const TOpenBreakerExpansion&) = delete;
  TOpenBreakerExpansion& operator=(const TOpenBreakerExpansion&) = delete;
  bool Expanded() const { return expanded_; }

 private:
  TPowerSystem& ps_;
  bool expanded_ = false;
};

// ---- What occurred ----

class TWhatOccurredDuringCTGRecList;
// One line of the log: the action's grid texts and a remark joined by " | ". Its fields
// (the contingency's name, "Applied" or "Skipped", the pieces and the whole text) are read
// only.
class TWhatOccurredDuringCTGRec : public TKyObject {
 public:
  TWhatOccurredDuringCTGRec(std::string text, TWhatOccurredDuringCTGRecList* owner, bool skipped)
      : Text(std::move(text)), Skipped(skipped), Owner(owner) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  // Piece 1 to 5 of the text (separated by " | "); empty beyond the last.
  std::string Piece(int index) const;
  std::string Text;
  bool Skipped = false;
  TWhatOccurredDuringCTGRecList* Owner = nullptr;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
};

class TWhatOccurredDuringCTGRecList {
 public:
  explicit TWhatOccurredDuringCTGRecList(TCtgRec* contingency = nullptr) : Contingency(contingency) {}
  void Clear() { Entries.clear(); }
  void ResetState() { State = 0; }
  // A header line switches the state; any other line is an entry of the present state.
  void AddLine(std::string_view line);
  void AddAppliedEntry(std::string_view text);
  // "Applied:" and its entries, then "Skipped:" and its entries (a header only with
  // entries), each entry as two blanks and its text.
  std::vector<std::string> GetTextForm() const;

  // The record's log, made from its WhatOccurred lines and made again whenever those lines
  // changed since (the entries stay the same objects while the lines stay the same).
  static TWhatOccurredDuringCTGRecList& Of(TCtgRec& contingency);
  // Appends the contingency's entries that pass the filter kind (all, selected, meeting the
  // filter, meeting it when given).
  static void FilterEntries(std::vector<TKyObject*>& list, TCtgRec& contingency, const TKyObject* filter,
                            std::uint8_t filterKind);
  // Removes and frees the entry; the record's lines follow. False when it was not there.
  static bool RemoveEntry(TWhatOccurredDuringCTGRec* entry);

  std::uint8_t State = 0;
  TCtgRec* Contingency = nullptr;
  std::vector<std::unique_ptr<TWhatOccurredDuringCTGRec>> Entries;
};

// The log of the contingency's last application (its applied and skipped actions with the
// breakers its OPENCBS actions opened); the record keeps its text form in WhatOccurred.
void BuildWhatOccurred(TCtgRec& record, TPowerSystem& ps, TWhatOccurredDuringCTGRecList& log);

// ---- Make-up power of the linear run ----

// Spreads the sum of the areas' contingency MW changes over the generators under AGC into
// the case's bus injection changes (Changes, per unit, by bus position); afterwards the
// areas' changes are 0 and the generators' AGC flags, participation factors (and, unless
// KeepSetpoints while limits are enforced, setpoints and limits) are as before.
void DistributeContingencyMWChange(TPowerSystem& ps, const std::vector<TGen*>& offAGC,
                                   bool keepSetpoints, std::vector<double>& changes);

}  // namespace ky
