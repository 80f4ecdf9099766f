// Keeping the case's contingency list: adding, finding, emptying and deleting records with
// the per-element violation lists kept in step, and the automatic insertion of single and
// combined outages from the auto-insertion options (options/CtgAutoInsertOptions.h).
//
// Names are looked up trimmed and in any letter case (TCTGSet::FindByName). A record found
// again by name keeps its place in the list and is emptied: its actions, its processed and
// solved flags and its violations go (the set's violation total drops by its counts).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/StringClass.h"

namespace ky {

class TBus;
class TCtgRec;
class TGen;
class TPowerSystem;
class TTRLine;

// Appends the record at the end of the list.
TCtgRec* AppendContingency(TPowerSystem& ps, std::unique_ptr<TCtgRec> record);
// The record of the name, emptied (Existed true); else a new record linked directly after
// After (at the head of the list when none).
TCtgRec* FindOrCreateContingency(std::string_view name, TPowerSystem& ps, const TCtgRec* after, bool& existed);
TCtgRec* FindOrCreateContingencyAtEnd(std::string_view name, TPowerSystem& ps, bool& existed);
TCtgRec* FindContingencyByName(TPowerSystem& ps, std::string_view name);
TCtgRec* LastContingency(TPowerSystem& ps);
// Removes the record's actions, results and violations (the set's total follows).
void EmptyContingency(TCtgRec& record);
// Takes the record's violations out of the element lists, the record out of the list, and
// frees it. False only for none or a record not in the list.
bool DeleteContingency(TPowerSystem& ps, TCtgRec* record);
// Takes the violations of the record (every record when none) out of the bus, branch and
// interface lists.
void RemoveViolationLinks(TPowerSystem& ps, TCtgRec* record);
// Clears the element lists and enters every record's violations again.
void RebuildViolationLinks(TPowerSystem& ps);
// For each pair of records (each earlier one with each later one, in the order given) the
// record "<first> + <second>" at the end of the list holds the actions of both; answers
// how many were made or refilled. Fewer than two records make nothing.
int MergeContingencyPairs(TPowerSystem& ps, const std::vector<TCtgRec*>& records);

// Every pair of an unskipped contingency of the list and an unskipped contingency of the
// auxiliary file (its DATA sections of contingencies only) becomes "<present> + <file>" at the
// end of the list with the actions of both; the list itself is not otherwise changed.
// Interactive asks first. Answers how many were made; -1 with the reason when the list has no
// unskipped contingency or the file cannot be read.
int CombineWithAuxFileContingencies(TPowerSystem& ps, const std::string& fileName, bool interactive,
                                    std::string& errorText);

// ---- Automatic insertion ----

// The elements that qualify under the options and how many of each kind one contingency
// outages (lines, transformers, generators; buses by WantBuses).
struct TAutoInsertCandidates {
  std::vector<TTRLine*> Lines;
  std::vector<TTRLine*> Transformers;
  std::vector<TGen*> Gens;
  std::vector<TBus*> Buses;
  std::array<int, 3> Sizes{0, 0, 0};
  bool WantBuses = false;
  // Why no element qualifies: an element filter named that does not exist or cannot be used.
  std::string Error;
};
TAutoInsertCandidates CollectAutoInsertCandidates(TPowerSystem& ps);
// The number of contingencies the candidates make: the product of the binomial
// coefficients of the wanted kinds (a kind with too few elements counts 1); 0 when no
// element of a wanted kind qualifies.
long long EstimateAutoInsertCount(const TAutoInsertCandidates& candidates);
// Whether the case has a branch of device type breaker (breaker actions are made only then).
bool CaseHasBreakers(const TPowerSystem& ps);
// The question put before an interactive insertion of Estimate contingencies.
WideString AutoInsertQuestion(long long estimate, bool deleteExisting, int existing);
// Inserts the contingencies the options describe; Interactive asks first (and shows why
// nothing is inserted). Answers how many records were made or refilled; an element filter
// that is named and does not exist or cannot be used inserts nothing, and Error says why.
int AutoInsertContingencies(TPowerSystem& ps, bool interactive, std::string* error = nullptr);

}  // namespace ky
