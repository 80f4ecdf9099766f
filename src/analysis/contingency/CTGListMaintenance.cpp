// The contingency list's maintenance and automatic insertion (see CTGListMaintenance.h).
#include "analysis/contingency/CTGListMaintenance.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "objects/Criteria.h"
#include "objects/KyObjectText.h"
#include "files/AuxFileLoader.h"
#include "foundation/CaptionLookup.h"
#include "grids/filters/FilterList.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/interfaces/Interface.h"
#include "objects/ScriptRunner.h"
#include "options/CtgAutoInsertOptions.h"
#include "options/ScalingOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The caption section that the message and log texts of this code are looked up in.
constexpr std::string_view kCTGListMaintenanceSection = "CTGAna";

// The four counts that a record contributes to the set's violation total. EmptyContingency and
// DeleteContingency subtract this same sum, so the total stays in step when a record's results go
// away.
int CountedViolations(const TCtgRec& r) {
  return r.NVoltViol + r.NBranchViol + r.NInterfaceViol + r.NDisconnectedViol;
}

}  // namespace

// Ownership passes to the case's set; the returned pointer only refers to the record there.
TCtgRec* AppendContingency(TPowerSystem& ps, std::unique_ptr<TCtgRec> record) {
  return ps.CTGSet().Add(std::move(record));
}

void EmptyContingency(TCtgRec& record) {
  // The counts must be read before ClearResults is called. A record that is in no set has no total
  // to correct.
  if (TCTGSet* set = record.Set()) set->AddViolations(-CountedViolations(record));
  record.Actions().Clear();
  record.ClearResults();
}

// Gives a record ready to be filled with actions. A record already known by the name loses its
// actions and results but keeps its place in the list, so `after` matters only when a new one is
// made. `existed` is written on both paths and tells the caller which case it was.
TCtgRec* FindOrCreateContingency(std::string_view name, TPowerSystem& ps, const TCtgRec* after, bool& existed) {
  if (TCtgRec* found = FindContingencyByName(ps, name)) {
    existed = true;
    EmptyContingency(*found);
    return found;
  }
  existed = false;
  return ps.CTGSet().InsertAfter(std::make_unique<TCtgRec>(TrimCopy(name), &ps), after);
}

// A new record goes after the last one; a record found by name is not moved to the end.
TCtgRec* FindOrCreateContingencyAtEnd(std::string_view name, TPowerSystem& ps, bool& existed) {
  return FindOrCreateContingency(name, ps, LastContingency(ps), existed);
}

TCtgRec* FindContingencyByName(TPowerSystem& ps, std::string_view name) {
  return ps.CTGSet().FindByName(name);
}

TCtgRec* LastContingency(TPowerSystem& ps) {
  const TCTGSet& set = ps.CTGSet();
  // The count is tested first because an empty set has no last index; null then stands for "no
  // record".
  return set.Count() > 0 ? set.Get(set.Count() - 1) : nullptr;
}

// Returns false, with nothing changed in the totals or links, for a null record or one that the
// set does not give up. Otherwise the record is destroyed when `taken` goes out of scope, after
// the others have let go of it.
bool DeleteContingency(TPowerSystem& ps, TCtgRec* record) {
  if (!record) return false;
  TCTGSet& set = ps.CTGSet();
  std::unique_ptr<TCtgRec> taken = set.Remove(record);
  if (!taken) return false;
  // The record has left the set but is still alive here, so its counts can be read; this has to
  // come before FreeViolations.
  set.AddViolations(-CountedViolations(*taken));
  // Other records compared with this one forget it.
  for (const auto& r : set.Records())
    if (r->CompareRecord == taken.get()) r->CompareRecord = nullptr;
  // What the case keeps beside (the OPF's post-contingency candidates and rows) lets go of it
  // while it still stands.
  ps.ObjectDeleted(taken.get());
  taken->FreeViolations();
  return true;
}

// A null record means the whole list, which is how RebuildViolationLinks uses it.
void RemoveViolationLinks(TPowerSystem& ps, TCtgRec* record) {
  if (record) {
    record->UnregisterViolations();
    return;
  }
  for (const auto& r : ps.CTGSet().Records()) r->UnregisterViolations();
}

// All links are taken away before the first is registered again, so records registered earlier do
// not end up registered on top of their old links.
void RebuildViolationLinks(TPowerSystem& ps) {
  RemoveViolationLinks(ps, nullptr);
  for (const auto& r : ps.CTGSet().Records()) r->RegisterViolations();
}

namespace {

// A record named "<first> + <second>" at the end of the list with the actions of both.
void AppendCombined(TPowerSystem& ps, const TCtgRec& first, const TCtgRec& second) {
  // For example, "L1" and "G2" give "L1 + G2".
  const std::string name = TrimCopy(first.GetName()) + " + " + TrimCopy(second.GetName());
  // The copies are complete before the target record is looked up, because a record that already
  // has the combined name is emptied by that lookup.
  std::vector<std::unique_ptr<TCTGElement>> actions;
  for (const TCtgRec* source : {&first, &second})
    for (const auto& a : source->Actions().All()) {
      // Each action is cloned into a new element, so the merged record shares none with its
      // sources and the sources stay as they were.
      auto copy = TCTGElement::New(TCTGElementClassKind::Contingency, &ps);
      copy->Assign(*a);
      actions.push_back(std::move(copy));
    }
  bool existed = false;
  TCtgRec* merged = FindOrCreateContingencyAtEnd(name, ps, existed);
  // Both sources may hold the same action, hence AddUnique instead of a plain append.
  for (auto& a : actions) merged->Actions().AddUnique(std::move(a));
}

}  // namespace

// Pairs each contingency of the list that is not skipped with each one of the file that is not
// skipped. Returns -1 when there is nothing to combine or the read fails, 0 when the user
// declines, and otherwise the number of pairs. The single contingencies from the file do not stay
// in the list: they live in `loaded` until the function returns.
int CombineWithAuxFileContingencies(TPowerSystem& ps, const std::string& fileName, bool interactive,
                                    std::string& errorText) {
  TCTGSet& set = ps.CTGSet();
  if (set.CountContingencies(true) == 0) {
    errorText = "There are no contingencies to combine.";
    return -1;
  }
  // The present list is put aside while the file's contingencies are read into the set.
  std::vector<std::unique_ptr<TCtgRec>> present;
  while (set.Count() > 0) present.push_back(set.Remove(set.Get(0)));
  TKyGenericDataModel* model = &ps;
  const TKyClassList classes{&TCtgRec::StaticClass()};
  const bool read = LoadAuxFileSection(fileName, model, errorText, "", 2, nullptr, &classes, true);
  std::vector<std::unique_ptr<TCtgRec>> loaded;
  while (set.Count() > 0) loaded.push_back(set.Remove(set.Get(0)));
  // The old list goes back before the result of the read is looked at, so a failed read also
  // leaves the user with the contingencies there were.
  for (auto& r : present) set.Add(std::move(r));
  if (!read) return -1;
  // A snapshot of the old records. The combined ones are appended to the set further down, and
  // walking the set itself would pair those as well.
  std::vector<TCtgRec*> unskipped;
  for (const auto& r : set.Records())
    if (!r->GetSkip()) unskipped.push_back(r.get());
  int pairs = 0;
  // Three unskipped records in the list and two in the file give 3 + 3 = 6 pairs, the number shown
  // in the question.
  for (const auto& f : loaded) pairs += f->GetSkip() ? 0 : static_cast<int>(unskipped.size());
  if (interactive &&
      KyMessageDlg(GetMsgText(kCTGListMaintenanceSection, "KYS_Msg_Youareabouttoinsertcontingencies:1") +
                       UTF8ToWide(std::to_string(pairs)) +
                       GetMsgText(kCTGListMaintenanceSection, "KYS_Msg_Youareabouttoinsertcontingencies:2") + u"\n" +
                       GetMsgText(kCTGListMaintenanceSection, "KYS_Msg_AreYouSureYouWantToCreateNew"),
                   KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, true) != KyResultYes)
    return 0;
  int made = 0;
  for (const TCtgRec* p : unskipped)
    for (const auto& f : loaded)
      if (!f->GetSkip()) {
        AppendCombined(ps, *p, *f);
        ++made;
      }
  return made;
}

// Joins each record with those after it in the vector, so a pair is made once and not in both
// orders: four records give 3 + 2 + 1 = 6. The pointers must not be null. The singles stay in the
// list, and the count is of pairs handled, including those whose combined name already existed.
int MergeContingencyPairs(TPowerSystem& ps, const std::vector<TCtgRec*>& records) {
  int made = 0;
  for (std::size_t i = 0; i < records.size(); ++i)
    for (std::size_t j = i + 1; j < records.size(); ++j) {
      AppendCombined(ps, *records[i], *records[j]);
      ++made;
    }
  return made;
}

// =======================================================================================
// Automatic insertion

namespace {

using TAutoInsert = TCtgAutoInsertOptions;

// Positions in the candidates' Sizes array. The stored filters are numbered differently (there 1
// means generators), so these must not be passed to StoredFilter.
constexpr int kLineKind = 0, kTransformerKind = 1, kGenKind = 2;
constexpr int kMostPerKind = 3;

// The filter the stored reference of the kind (0 branches, 1 generators, 2 buses) names;
// null when none is stored. A reference that names no filter, or a filter that cannot be
// used, gives its reason in Error: without the filter every element of the kind would qualify.
TKyObject* StoredFilter(TPowerSystem& ps, int kind, const TKyObjectClass& cls, std::string& error) {
  const std::string text = TrimCopy(TAutoInsert::getCtgAutoInsElementFilter(kind));
  if (text.empty()) return nullptr;
  TKyObject* filter = KyFilterList().ResolveFilter(&cls, text, &ps);
  if (!filter) {
    // Only the first reason is kept when several kinds have a bad filter.
    if (error.empty()) error = "The element filter \"" + text + "\" of " + cls.objectName() + " objects does not exist.";
    return nullptr;
  }
  if (const auto* criteria = dynamic_cast<const TCriteria*>(filter))
    if (const std::string why = criteria->UnusableText(); !why.empty() && error.empty())
      error = "The filter \"" + text + "\" of " + cls.objectName() + " objects cannot be used: " + why + ".";
  return filter;
}

// The area and zone test applies only when the option asks for it; a null filter lets everything
// else through.
bool Qualifies(const TKyObject& object, const TKyObject* filter) {
  if (TAutoInsert::getCtgAutoInsUseAreaZoneFilters() && !object.MeetsAreaZoneFilter()) return false;
  return !filter || object.MeetsFilter(filter, false);
}

// The long form of a binomial coefficient in single precision, rounded.
long long Binomial(std::size_t n, int k) {
  float value = 1;
  for (int i = 1; i <= k; ++i) value = value * static_cast<float>(n - static_cast<std::size_t>(k) + static_cast<std::size_t>(i)) / static_cast<float>(i);
  return std::llround(value);
}

// Every combination of K positions out of N, in lexicographic order.
std::vector<std::vector<std::size_t>> Combinations(std::size_t n, int k) {
  std::vector<std::vector<std::size_t>> out;
  // No combination exists for these sizes. The empty result also keeps n - k below from wrapping.
  if (k <= 0 || static_cast<std::size_t>(k) > n) return out;
  std::vector<std::size_t> at(static_cast<std::size_t>(k));
  for (std::size_t i = 0; i < at.size(); ++i) at[i] = i;
  // Finds the rightmost position that can still move, advances it and packs the ones behind it
  // closely after it. With n = 4 and k = 2, {0,3} has its last position at the limit 3, so the
  // first moves to 1 and the second restarts at 2, giving {1,2}. The walk ends after {2,3}, where
  // neither can move.
  while (true) {
    out.push_back(at);
    int i = k - 1;
    while (i >= 0 && at[static_cast<std::size_t>(i)] == n - static_cast<std::size_t>(k) + static_cast<std::size_t>(i)) --i;
    if (i < 0) break;
    ++at[static_cast<std::size_t>(i)];
    for (std::size_t j = static_cast<std::size_t>(i) + 1; j < at.size(); ++j) at[j] = at[j - 1] + 1;
  }
  return out;
}

// Turns the index combinations into groups of element pointers. A size of zero, or one above the
// number of elements, gives no groups.
template <class T>
std::vector<std::vector<T*>> Sets(const std::vector<T*>& elements, int size) {
  std::vector<std::vector<T*>> sets;
  for (const auto& positions : Combinations(elements.size(), size)) {
    std::vector<T*> set;
    for (std::size_t p : positions) set.push_back(elements[p]);
    sets.push_back(std::move(set));
  }
  return sets;
}

}  // namespace

// Reads the stored options and gathers the elements that may be outaged, together with how many of
// each kind go into one contingency. Problems with a filter are reported in Error, and the caller
// must look at it before using the lists.
TAutoInsertCandidates CollectAutoInsertCandidates(TPowerSystem& ps) {
  TAutoInsertCandidates c;
  const int type = TAutoInsert::getCtgAutoInsElementType();
  switch (type) {
    case 0: c.Sizes = {1, 0, 0}; break;
    case 1: c.Sizes = {0, 1, 0}; break;
    case 2: c.Sizes = {1, 0, 0}; break;  // lines and transformers as one kind
    case 3: c.Sizes = {0, 0, 1}; break;
    case 4: c.WantBuses = true; break;
    default:
      // Combination mode: the stored number for each kind is held between 0 and 3, which also
      // bounds the size of the groups built later.
      for (int k = 0; k < 3; ++k) c.Sizes[static_cast<std::size_t>(k)] = std::clamp(TAutoInsert::getCtgAutoInsCombinationVal(k), 0, kMostPerKind);
  }
  const bool branchesAsOne = type == 2;

  // The neighbourhood: the buses within the given number of branch steps of the bus; with
  // no such bus nothing qualifies.
  std::unordered_set<const TBus*> near;
  const bool useNear = TAutoInsert::getCtgAutoInsOnlyIncludeWithin();
  if (useNear)
    if (const TBus* centre = ps.GetBusByNumber(TAutoInsert::getCtgAutoInsOnlyIncludeWithinBus()))
      for (const TBus* b : centre->GetBusesWithinLevels(std::max(0, TAutoInsert::getCtgAutoInsOnlyIncludeWithinNum())))
        near.insert(b);
  const auto nearOK = [&](const TBus* a, const TBus* b) {
    return !useNear || near.contains(a) || (b && near.contains(b));
  };

  if (c.Sizes[kLineKind] > 0 || c.Sizes[kTransformerKind] > 0) {
    const TKyObject* filter = StoredFilter(ps, 0, TTRLine::StaticClass(), c.Error);
    const std::string equivID = TEquivOptions::getEquivLineID();
    std::unordered_set<const TMSLine*> msLines;
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
      // An outage of a branch already open would change nothing.
      if (!b->IsClosed() || !Qualifies(*b, filter) || !nearOK(b->GetFromBus(), b->GetToBus())) continue;
      // The sections of a multi-section line count as one candidate, represented by the first
      // section that qualifies. The test comes after the others so that a section which fails them
      // does not use up its line.
      if (const TMSLine* line = b->GetMSLine(); line && !msLines.insert(line).second) continue;
      const TBus* from = b->GetFromBus();
      const TBus* to = b->GetToBus();
      // A branch not marked as a transformer is still treated as one when its ends have different
      // nominal voltages, say 138 and 69 kV, unless its circuit carries the equivalent ID. With
      // both kinds taken as one, everything goes into Lines and Transformers stays empty.
      const bool transformer = b->IsTransformer() || (from && to && from->GetNomVolt() != to->GetNomVolt() &&
                                                      !IsEquivalentCircuitID(b->GetCircuit(), equivID));
      (transformer && !branchesAsOne ? c.Transformers : c.Lines).push_back(b);
    }
  }
  if (c.Sizes[kGenKind] > 0) {
    const TKyObject* filter = StoredFilter(ps, 1, TGen::StaticClass(), c.Error);
    for (TGen* g : ps.Gens())
      if (g && g->GetStatus() && Qualifies(*g, filter) && nearOK(g->GetBus(), nullptr)) c.Gens.push_back(g);
  }
  if (c.WantBuses) {
    const TKyObject* filter = StoredFilter(ps, 2, TBus::StaticClass(), c.Error);
    for (TBus* b : ps.Buses())
      if (b && b->IsConnected() && Qualifies(*b, filter) && nearOK(b, nullptr)) c.Buses.push_back(b);
  }
  return c;
}

// Multiplies the number of groups per kind, since a group of one kind is combined with each group
// of the others. Ten lines taken singly and four generators in pairs give 10 * 6 = 60. A kind that
// is not asked for or has no candidates is left out, and the result is 0 when that holds for all
// of them.
long long EstimateAutoInsertCount(const TAutoInsertCandidates& c) {
  struct TKind {
    std::size_t Count;
    int Size;
  };
  const TKind kinds[] = {{c.Lines.size(), c.Sizes[kLineKind]},
                         {c.Transformers.size(), c.Sizes[kTransformerKind]},
                         {c.Gens.size(), c.Sizes[kGenKind]},
                         {c.Buses.size(), c.WantBuses ? 1 : 0}};
  long long product = 1;
  bool any = false;
  for (const TKind& k : kinds) {
    if (k.Size <= 0 || k.Count == 0) continue;
    any = true;
    if (k.Count >= static_cast<std::size_t>(k.Size)) product *= Binomial(k.Count, k.Size);
  }
  return any ? product : 0;
}

bool CaseHasBreakers(const TPowerSystem& ps) {
  constexpr int kBreakerCount = 5;  // the branch count kind of breakers
  return ps.CountBranchesOfType(kBreakerCount) > 0;
}

// The deletion wording, with the number of present records, is used only if the option is on and
// there is something to delete. An estimate above 2500 adds a further warning.
WideString AutoInsertQuestion(long long estimate, bool deleteExisting, int existing) {
  WideString second = deleteExisting && existing > 0
                          ? GetMsgText(kCTGListMaintenanceSection, "KYS_Msg_AreYouSureYouWantToDelete:1") +
                                UTF8ToWide(std::to_string(existing)) +
                                GetMsgText(kCTGListMaintenanceSection, "KYS_Msg_AreYouSureYouWantToDelete:2")
                          : GetMsgText(kCTGListMaintenanceSection, "KYS_Msg_AreYouSureYouWantToCreateNew");
  if (estimate > 2500) second += GetMsgText(kCTGListMaintenanceSection, "KYS_Msg_ThisLargeNumberOfContingencies");
  return GetMsgText(kCTGListMaintenanceSection, "KYS_Msg_Youareabouttoinsertcontingencies:1") + UTF8ToWide(std::to_string(estimate)) +
         GetMsgText(kCTGListMaintenanceSection, "KYS_Msg_Youareabouttoinsertcontingencies:2") + u"\n" + second;
}

// Builds the contingencies that the stored options describe and returns how many names were
// handled. `error` may be null and is written only for a filter problem; a return of 0 can also
// mean that nothing matched or that the user declined.
int AutoInsertContingencies(TPowerSystem& ps, bool interactive, std::string* error) {
  const TAutoInsertCandidates c = CollectAutoInsertCandidates(ps);
  if (!c.Error.empty()) {
    const std::string text = c.Error + " No contingencies were inserted.";
    if (error) *error = text;
    if (interactive) KyMessageDlg(UTF8ToWide(text), KyDlgError, KyBtnOK, 0, KyResultOK, true);
    return 0;
  }
  const long long estimate = EstimateAutoInsertCount(c);
  TCTGSet& set = ps.CTGSet();
  const bool deleteExisting = TAutoInsert::getCtgAutoInsDeleteExistCtgs();
  if (estimate == 0) {
    if (interactive)
      KyMessageDlg(GetMsgText(kCTGListMaintenanceSection, "KYS_Msg_NocontingenciesexistforyourcurrentsettingsCancelli"), KyDlgError,
                   KyBtnOK, 0, KyResultOK, true);
    return 0;
  }
  if (interactive && KyMessageDlg(AutoInsertQuestion(estimate, deleteExisting, set.Count()), KyDlgConfirmation,
                                  KyBtnYes | KyBtnNo, 0, KyResultYes, true) != KyResultYes)
    return 0;
  // The list is cleared only after the filter check, the estimate and the question, so each of the
  // early returns above leaves it untouched.
  if (deleteExisting) set.Clear();

  // Breakers are opened only when the option asks for it and the case has some; otherwise the
  // element itself is opened.
  const std::uint8_t action = TAutoInsert::getCtgAutoInsOpenBreakers() && CaseHasBreakers(ps)
                                  ? ctg_action::OpenCBs
                                  : ctg_action::Open;
  const bool withKV = TAutoInsert::getIncludeNomVolt();
  const int busStyle = TAutoInsert::getBusIdentifier();
  const std::string linePrefix = TrimCopy(TAutoInsert::getCtgAutoInsPrefix(0));
  const std::string transformerPrefix = TrimCopy(TAutoInsert::getCtgAutoInsPrefix(1));
  const std::string genPrefix = TrimCopy(TAutoInsert::getCtgAutoInsPrefix(2));
  const std::string busPrefix = TrimCopy(TAutoInsert::getCtgAutoInsPrefix(3));

  int inserted = 0;
  bool stopped = false;
  // Once an abort is seen the answer stays true. The nested loops below rely on this: their break
  // leaves only the innermost loop, and the next passes then break at once without making
  // anything.
  const auto stop = [&stopped] {
    if (!stopped && TPowerSystem::IsScriptAbortRequested(KyScriptActionContingency)) stopped = true;
    return stopped;
  };
  // What FindOrCreateContingency does for each name, with the records found by their name
  // keys rather than by a walk of the list for each (the first record of a key, as
  // FindByName finds it).
  std::unordered_map<std::string, TCtgRec*> byName;
  // emplace does not replace an existing key, which is what keeps the first record of a name.
  for (const auto& r : set.Records()) byName.emplace(TCTGSet::NameKey(r->GetName()), r.get());
  const auto make = [&](const std::string& name) {
    // Counted even when the name already exists, so two groups that produce the same name add two
    // to the total but leave one record, holding the actions of the later group.
    ++inserted;
    const std::string key = TCTGSet::NameKey(name);
    if (const auto found = byName.find(key); found != byName.end()) {
      EmptyContingency(*found->second);
      return found->second;
    }
    TCtgRec* made = set.InsertAfter(std::make_unique<TCtgRec>(TrimCopy(name), &ps), LastContingency(ps));
    // Registered at once, so that a repeat of the name later in this run finds the record.
    byName.emplace(key, made);
    return made;
  };

  if (c.WantBuses) {
    for (TBus* bus : c.Buses) {
      if (stop()) break;
      TCtgRec* r = make(busPrefix + ContingencyBusIdentifier(bus, withKV, busStyle));
      r->Actions().AddSimpleAction(ctg_kind::Bus, bus, action);
    }
  } else {
    // Kinds without a set take no part (one empty set stands for them).
    const auto orNone = []<class T>(std::vector<std::vector<T*>> sets) {
      // An empty list would make the nested loops below run zero times. With two generator groups
      // and no lines or transformers wanted, the lists have sizes 2, 1 and 1, which gives two
      // contingencies.
      if (sets.empty()) sets.emplace_back();
      return sets;
    };
    const auto genSets = orNone(Sets(c.Gens, c.Sizes[kGenKind]));
    const auto lineSets = orNone(Sets(c.Lines, c.Sizes[kLineKind]));
    const auto xfSets = orNone(Sets(c.Transformers, c.Sizes[kTransformerKind]));
    for (const auto& gens : genSets)
      for (const auto& lines : lineSets)
        for (const auto& xfs : xfSets) {
          if (gens.empty() && lines.empty() && xfs.empty()) continue;
          if (stop()) break;
          TCtgRec* r = make(BuildContingencyName(&gens, &lines, nullptr, withKV, busStyle, transformerPrefix,
                                                 linePrefix, genPrefix, nullptr, &xfs));
          // The record is new or freshly emptied, so it ends up with the actions of this group
          // alone. Lines and transformers are both added as branch actions; the split matters only
          // for grouping and naming.
          for (TGen* g : gens) r->Actions().AddSimpleAction(ctg_kind::Gen, g, action);
          for (TTRLine* b : lines) r->Actions().AddSimpleAction(ctg_kind::Branch, b, action);
          for (TTRLine* b : xfs) r->Actions().AddSimpleAction(ctg_kind::Branch, b, action);
        }
  }
  if (GetKyLogSink())
    AddMessageToLog(GetLogText(kCTGListMaintenanceSection, "KYS_Log_ContingencyRecordsAutomaticallyInserted") +
                        UTF8ToWide(std::to_string(inserted)),
                    true);
  // After an abort this is the number reached so far; the records already made stay in the list.
  return inserted;
}

}  // namespace ky
