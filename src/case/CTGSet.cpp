// The contingency set and its parallel run (see CTGSet.h).
#include "case/CTGSet.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "case/FastMonitoring.h"
#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/DateTime.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "objects/KyDataModelHooks.h"
#include "objects/KyObjectText.h"
#include "foundation/TaggedRecordStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Island.h"
#include "network/interfaces/Interface.h"
#include "network/ContingencyObjectViolList.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"
#include "ui/ProgressLog.h"

namespace ky {

namespace {

const TKyContingencyEngine* gEngine = nullptr;

constexpr std::int32_t kLogRed = 255;

std::string Upper(std::string_view text) {
  std::string out = TrimCopy(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Returns false in every case, so that a reader can store the reason and leave in one statement. A
// null errorText just drops the reason.
bool Fail(std::string* errorText, const char* reason) {
  if (errorText) *errorText = reason;
  return false;
}

// Reads past a violation list of the case's format (a count, then each violation: presence
// byte, flags, value, limit, direction, kind, two numbers, a text and the values the
// presence byte announces). The case keeps no such list, so the records are not kept.
bool SkipViolationList(TKyStream& stream, std::string* errorText) {
  std::int32_t count = 0;
  if (!stream.ReadValue(count)) return Fail(errorText, "the contingency set ends early");
  // A violation takes at least 22 bytes.
  if (count < 0 || count > stream.Remaining() / 22)
    return Fail(errorText, "the violation list names more violations than the file holds");
  // Nothing read in this loop is kept, but every byte must still be consumed: the next field of
  // the set starts right after the last violation. The presence byte and the 19 fixed bytes make
  // 20 of the 22-byte minimum, and the text takes the rest.
  for (std::int32_t k = 0; k < count; ++k) {
    std::uint8_t presence = 0;
    std::array<std::uint8_t, 19> fixed{};
    std::string text;
    if (!stream.ReadValue(presence) || !stream.ReadExact(fixed.data(), fixed.size()) ||
        !ReadString16(stream, text, errorText))
      return Fail(errorText, "the violation list ends early");
    // Tests bits 1, 2 and 4 in turn, so up to three floats follow a violation. A presence of 5 has
    // bits 1 and 4 set and takes two floats, 8 bytes; a presence of 0 takes none.
    for (std::uint8_t bit = 1; bit <= 4; bit <<= 1) {
      float value = 0;
      if ((presence & bit) && !stream.ReadValue(value)) return Fail(errorText, "the violation list ends early");
    }
  }
  return true;
}

}  // namespace

// The pointer is stored and the engine is not copied, so the engine must stay alive while it is
// installed. The one installed before is returned so that a caller can put it back.
const TKyContingencyEngine* SetContingencyEngine(const TKyContingencyEngine* engine) {
  const TKyContingencyEngine* previous = gEngine;
  gEngine = engine;
  return previous;
}

const TKyContingencyEngine* GetContingencyEngine() { return gEngine; }

namespace {
// Atomic because SolveContingency reads it on whatever thread is solving, while another thread may
// be setting it.
std::atomic<TCTGViolationCollector> gCollector{nullptr};
}  // namespace

TCTGViolationCollector SetCTGViolationCollector(TCTGViolationCollector collector) {
  return gCollector.exchange(collector);
}

TCTGViolationCollector GetCTGViolationCollector() { return gCollector.load(); }

namespace {
TCTGVoltageSensitivityFunction gVoltageSensitivity = nullptr;
}  // namespace

// Hands back the former function, as the other two setters do. While none is set,
// PrepareReferenceValues leaves the reference dV/dQ of the buses it considers at 0.
TCTGVoltageSensitivityFunction SetCTGVoltageSensitivityFunction(TCTGVoltageSensitivityFunction function) {
  const TCTGVoltageSensitivityFunction previous = gVoltageSensitivity;
  gVoltageSensitivity = function;
  return previous;
}

TCTGVoltageSensitivityFunction GetCTGVoltageSensitivityFunction() { return gVoltageSensitivity; }

// =======================================================================================
// Visual bins

TCTGVisualBins::TRange TCTGVisualBins::GetBinRange(int kind, int index) const {
  // Voltage bins are shifted by one against the others: bin 0 takes what lies between 0.01 and
  // VoltStart, and the steps begin at bin 1. With a start of 0.90 and a step of 0.02, bin 1 is
  // 0.90 to 0.92 and bin 2 is 0.92 to 0.94.
  TRange r;
  if (kind == 0) {
    r.Lower = index >= 1 ? VoltStart + (index - 1) * static_cast<double>(VoltStep) : 0.01;
    r.Upper = VoltStart + index * static_cast<double>(VoltStep);
    return r;
  }
  // A kind other than 0 and 1 is taken as an interface. The bin that starts at or past the end is
  // open upwards: with start 100, step 10 and end 150, bin 4 is 140 to 150 and bin 5 runs from 150
  // to 999999.
  const double start = kind == 1 ? BranchStart : InterfaceStart;
  const double step = kind == 1 ? BranchStep : InterfaceStep;
  const double end = kind == 1 ? BranchEnd : InterfaceEnd;
  r.Lower = start + index * step;
  r.Upper = start + (index + 1) * step;
  if (r.Lower >= end) r.Upper = 999999;
  return r;
}

// A negative index asks for the bins together: from the lower edge of bin 0 up to VoltEnd for
// voltages, or up to 999999 for branches and interfaces.
int TCTGVisualBins::CountInBin(int kind, int index, const TCtgRec& ctg) const {
  TRange r;
  if (index < 0) {
    r.Lower = GetBinRange(kind, 0).Lower;
    r.Upper = kind == 0 ? VoltEnd : 999999;
  } else {
    r = GetBinRange(kind, index);
  }
  // Bin edges are compared in single precision, the precision they are kept in.
  auto inRange = [&r](double value) {
    // The lower edge belongs to the bin and the upper one does not, so a value exactly on an edge
    // shared by two bins is counted once, in the higher bin.
    const float v = static_cast<float>(value);
    return static_cast<float>(r.Lower) <= v && v < static_cast<float>(r.Upper);
  };
  int count = 0;
  // A record a worker holds has no results yet for anyone else.
  if (ctg.HeldForWorker()) return count;
  // Kind 0 is a branch, 1 a low voltage, 2 a high voltage and 3 an interface. Branch and interface
  // values are binned by magnitude, so a value of -105 falls in the same bin as 105.
  for (const TCtgViolation& v : ctg.Violations()) {
    if (kind == 0 && (v.Kind == 1 || v.Kind == 2) && inRange(v.Value)) ++count;
    if (kind == 1 && v.Kind == 0 && inRange(std::fabs(v.Value))) ++count;
    if (kind == 2 && v.Kind == 3 && inRange(std::fabs(v.Value))) ++count;
  }
  return count;
}

// =======================================================================================
// The set

TCTGSet::TCTGSet(TPowerSystem& ownerCase)
    : case_(ownerCase),
      globalActions_(std::make_unique<TCTGRecNaked>(&ownerCase)),
      postPowerFlowActions_(std::make_unique<TPostPowerFlowSolutionActions>(&ownerCase)),
      fullSave_(std::make_unique<TCTGFullSaveObject>(this, &ownerCase)) {}

// The stop flag goes up before the joins, because a worker looks at it after each contingency;
// without it the joins would wait for the whole of the remaining lists. The joins must come before
// the members go, since the threads use this set's queue, lock and counters.
TCTGSet::~TCTGSet() {
  StopParallelRun();
  for (auto& worker : running_) worker->Join();
  // Options replaced for a run are process-wide: a set that goes puts them back.
  RestoreOverriddenOptions();
}

TCtgRec* TCTGSet::Get(int index) const {
  return index >= 0 && index < Count() ? records_[static_cast<std::size_t>(index)].get() : nullptr;
}

// The set takes ownership. The returned pointer stays good when the list grows, because the vector
// moves the owning pointers and not the records. Names are not checked, so two records may share
// one.
TCtgRec* TCTGSet::Add(std::unique_ptr<TCtgRec> record) {
  if (!record->GetCase()) record->Actions().SetCase(&case_);
  records_.push_back(std::move(record));
  return records_.back().get();
}

TCtgRec* TCTGSet::InsertAfter(std::unique_ptr<TCtgRec> record, const TCtgRec* after) {
  if (!record->GetCase()) record->Actions().SetCase(&case_);
  auto at = records_.begin();
  // (A record is in the list once: looked for from the end, where insertions mostly go.)
  if (after)
    for (auto it = records_.end(); it != records_.begin(); --it)
      if ((it - 1)->get() == after) {
        // The iterator stands one past the match, which is where the insertion must go: in A, B, C
        // with after = B it points at C, and the result is A, B, new, C. When after is null or not
        // in the list, the record goes to the front.
        at = it;
        break;
      }
  return records_.insert(at, std::move(record))->get();
}

// Gives the record to the caller, or null when it is not in this set. The selection and the
// current contingency hold plain pointers, so they are cleaned of it here; otherwise they would
// point at freed memory once the caller drops the record.
std::unique_ptr<TCtgRec> TCTGSet::Remove(const TCtgRec* record) {
  const auto it = std::find_if(records_.begin(), records_.end(), [record](const auto& r) { return r.get() == record; });
  if (it == records_.end()) return nullptr;
  std::unique_ptr<TCtgRec> taken = std::move(*it);
  records_.erase(it);
  std::erase(selected_, taken.get());
  if (current_.load() == taken.get()) current_ = nullptr;
  return taken;
}

TCtgRec* TCTGSet::AddBranchOutage(std::string_view name, TTRLine& branch) {
  auto record = std::make_unique<TCtgRec>(name, &case_);
  record->AddBranchAction(branch, true);
  return Add(std::move(record));
}

void TCTGSet::ObjectDeleted(const TKyObject* object) {
  // No action, violation or exception names an island; the islands a solution rebuilds go
  // while a worker may be changing another record, so they leave the records alone.
  if (dynamic_cast<const TIsland*>(object)) return;
  // The reference buses are held as plain pointers, so a deleted bus has to leave this list before
  // its memory goes. The object is compared by address only.
  std::erase(voltSensBuses_, object);
  globalActions_->ReleaseReference(object);
  postPowerFlowActions_->ReleaseReference(object);
  for (int k = 0; k < blocks_.Count(); ++k) blocks_.Get(k)->ReleaseReference(object);
  for (const auto& r : records_) r->ReleaseReference(object);
}

void TCTGSet::RescaleMW(double oldBase, double newBase) {
  for (const auto& a : globalActions_->Actions().All()) a->RescaleAmount(oldBase, newBase);
  for (const auto& a : postPowerFlowActions_->Actions().All()) a->RescaleAmount(oldBase, newBase);
  for (int k = 0; k < blocks_.Count(); ++k)
    for (const auto& a : blocks_.Get(k)->Actions().All()) a->RescaleAmount(oldBase, newBase);
  for (const auto& r : records_) r->RescaleMW(oldBase, newBase);
}

// Actions live in four places: the global actions, the post power flow actions, the blocks and the
// records. ObjectDeleted, RescaleMW, RenameReferences and this method each walk all four, so a new
// holder of actions has to be added to each of these walks.
void TCTGSet::RelinkUnlinkedActions(TKyObject* newObject) {
  globalActions_->RelinkUnlinkedActions(newObject);
  postPowerFlowActions_->RelinkUnlinkedActions(newObject);
  for (int k = 0; k < blocks_.Count(); ++k) blocks_.Get(k)->RelinkUnlinkedActions(newObject);
  for (const auto& r : records_) r->RelinkUnlinkedActions(newObject);
}

void TCTGSet::RenameReferences(std::string_view oldName, std::string_view newName) {
  globalActions_->Actions().RenameAmountField(oldName, newName);
  postPowerFlowActions_->Actions().RenameAmountField(oldName, newName);
  for (int k = 0; k < blocks_.Count(); ++k) blocks_.Get(k)->Actions().RenameAmountField(oldName, newName);
  for (const auto& r : records_) r->Actions().RenameAmountField(oldName, newName);
}

std::string TCTGSet::NameKey(std::string_view name) { return Upper(name); }

// Searches in list order and ignores letter case and surrounding blanks, so with two matching
// names the earlier record is returned. The cost grows with the number of records, as no index is
// kept. LinkComparisonSet is stricter and compares names exactly.
TCtgRec* TCTGSet::FindByName(std::string_view name) const {
  const std::string key = Upper(name);
  // Each name compared as Upper would give it, without a copy.
  auto same = [&key](std::string_view other) {
    const std::string_view trimmed = TrimBlankView(other);
    if (trimmed.size() != key.size()) return false;
    for (std::size_t k = 0; k < trimmed.size(); ++k)
      if (static_cast<char>(std::toupper(static_cast<unsigned char>(trimmed[k]))) != key[k]) return false;
    return true;
  };
  for (const auto& r : records_)
    if (same(r->GetName())) return r.get();
  return nullptr;
}

void TCTGSet::Clear() {
  // The comparison list's violations must not keep pointing at the violations freed here.
  UnlinkComparisonSet();
  fullSave_->Clear();
  // The selection points into the records, so it is emptied before them. The blocks, the global
  // and post power flow actions and the stored reference values are not touched by this method.
  selected_.clear();
  records_.clear();
  current_ = nullptr;
  runState_ = KyCTGRunIdle;
  visited_ = solved_ = unsolvable_ = violationTotal_ = withViolations_ = 0;
}

void TCTGSet::Assign(const TCTGSet& source) {
  // The options this set overrode are put back first, because the next lines overwrite the saved
  // values, and with them the knowledge of what to restore.
  RestoreOverriddenOptions();
  optionsOverridden_ = source.optionsOverridden_;
  savedIslandAGC_ = source.savedIslandAGC_;
  savedIslandAGCTolerance_ = source.savedIslandAGCTolerance_;
  // Copies are appended behind the records already here; nothing is cleared first. The downcast
  // relies on CloneRecord giving back a record of the same type as the one it was passed.
  for (const auto& r : source.records_) {
    std::unique_ptr<TCTGRecNaked> copy = CloneRecord(*r, case_);
    Add(std::unique_ptr<TCtgRec>(static_cast<TCtgRec*>(copy.release())));
  }
}

// Makes a second set on the same case that carries the results as well as the definitions. The
// result fields are copied by name, so a field added to the record needs a line here, or the clone
// keeps whatever CloneRecord gave it.
std::unique_ptr<TCTGSet> TCTGSet::CloneWithResults() {
  auto clone = std::make_unique<TCTGSet>(case_);
  for (const auto& r : records_) {
    std::unique_ptr<TCTGRecNaked> copied = CloneRecord(*r, case_);
    auto copy = std::unique_ptr<TCtgRec>(static_cast<TCtgRec*>(copied.release()));
    copy->Position = r->Position;
    copy->IslandingState = r->IslandingState;
    copy->NIterations = r->NIterations;
    copy->NVoltViol = r->NVoltViol;
    copy->NDisconnectedViol = r->NDisconnectedViol;
    copy->NBranchViol = r->NBranchViol;
    copy->NInterfaceViol = r->NInterfaceViol;
    copy->FurtherCounters = r->FurtherCounters;
    copy->NDeadBus = r->NDeadBus;
    copy->MaxBranchLoading = r->MaxBranchLoading;
    copy->MinVolt = r->MinVolt;
    copy->MaxVolt = r->MaxVolt;
    copy->MaxdVdQ = r->MaxdVdQ;
    copy->MindVdQ = r->MindVdQ;
    copy->MaxInterfaceLoading = r->MaxInterfaceLoading;
    copy->RankValue0 = r->RankValue0;
    copy->RankValue1 = r->RankValue1;
    copy->WhatOccurred = r->WhatOccurred;
    copy->SetViolations(r->Violations());
    // The chain is copied link by link and not shared, so either set can free its own violations.
    // An empty chain has no head, and the copy's chain is then left alone.
    if (const TLimitViol* head = r->ViolationChain.Head()) copy->ViolationChain.Adopt(head->CopyChain());
    copy->IndexViolations();
    clone->records_.push_back(std::move(copy));
  }
  clone->startTime_ = startTime_;
  clone->endTime_ = endTime_;
  clone->furtherTime_ = furtherTime_;
  clone->runMilliseconds_ = runMilliseconds_;
  clone->continueRun_ = continueRun_;
  // The run state and the counters are atomics, which cannot be copied as such; each value is
  // loaded and then stored. The loads are separate, so the numbers belong together only when no
  // run is changing them.
  clone->runState_ = runState_.load();
  clone->visited_ = visited_.load();
  clone->solved_ = solved_.load();
  clone->unsolvable_ = unsolvable_.load();
  clone->violationTotal_ = violationTotal_.load();
  clone->withViolations_ = withViolations_.load();
  clone->toProcess_ = toProcess_;
  current_ = nullptr;
  return clone;
}

// Old links go first, so a second call starts afresh. Only this set's records get a CompareRecord;
// the other set's records are just looked up. A record without a namesake gets null and is still
// sent through the matching, and of several namesakes the first is taken.
void TCTGSet::LinkComparisonSet(TCTGSet& other) {
  UnlinkComparisonSet();
  // Pairs need the very same name: two contingencies whose names differ in letter case
  // are different contingencies.
  const auto twin = [&other](const std::string& name) -> TCtgRec* {
    for (const auto& c : other.records_)
      if (c->GetName() == name) return c.get();
    return nullptr;
  };
  for (const auto& r : records_) {
    r->CompareRecord = twin(r->GetName());
    r->MatchComparisonViolations();
  }
}

void TCTGSet::UnlinkComparisonSet() {
  for (const auto& r : records_) {
    for (TLimitViol* v = r->ViolationChain.Head(); v; v = v->Next) {
      // The partner lives in the other set and survives this call, so its pointer back must be
      // cleared too. That is done only if it still points at this violation, since it may have
      // been paired with another one meanwhile.
      if (v->ComparePartner && v->ComparePartner->ComparePartner == v) v->ComparePartner->ComparePartner = nullptr;
      v->ComparePartner = nullptr;
    }
    r->CompareRecord = nullptr;
    r->NewInComparison.clear();
  }
}

int TCTGSet::CountContingencies(bool unskippedOnly) const {
  if (!unskippedOnly) return Count();
  return static_cast<int>(std::count_if(records_.begin(), records_.end(), [](const auto& r) { return !r->GetSkip(); }));
}

// A run that was started counts as having results even before a record is done. When the state is
// idle, as after a load, a single processed record is enough.
bool TCTGSet::HasResults() const {
  if (runState_ != KyCTGRunIdle && HasContingencies()) return true;
  return std::any_of(records_.begin(), records_.end(), [](const auto& r) { return r->GetProcessed(); });
}

// Held records are passed over because a worker may be writing their violations. Records with 3, 0
// and 2 matching violations give 5 violations in 2 contingencies.
TCTGSet::TViolationTotals TCTGSet::GetViolationTotals(bool branch, bool interface, bool other, bool bus) const {
  TViolationTotals totals;
  for (const auto& r : records_) {
    if (r->GetSkip() || r->HeldForWorker()) continue;
    const int count = r->CountViolations(branch, interface, other, bus);
    totals.Violations += count;
    if (count > 0) ++totals.Contingencies;
  }
  return totals;
}

// A selection replaces the whole list, and its records are returned without a look at their skip
// flag. Without a selection, the records not skipped are returned in list order.
std::vector<TCtgRec*> TCTGSet::GetContingencyList() const {
  if (!selected_.empty()) return selected_;
  std::vector<TCtgRec*> list;
  for (const auto& r : records_)
    if (!r->GetSkip()) list.push_back(r.get());
  return list;
}

// Odd refers to positions counted from 1, so index 0 is odd. A, B, C, D, E split into A, C, E and
// B, D. Skipped records keep their positions: with C and E skipped, the halves are A against B, D.
// No record can be in both halves, which is what lets two workers run at once.
std::vector<TCtgRec*> TCTGSet::GetAlternateList(bool odd) const {
  std::vector<TCtgRec*> list;
  for (std::size_t k = 0; k < records_.size(); ++k)
    if ((k % 2 == 0) == odd && !records_[k]->GetSkip()) list.push_back(records_[k].get());
  return list;
}

// ---- Options a run overrides ----

void TCTGSet::ApplyContingencyOptions() {
  // Without this restore, a second call would save the values of the first override as the ones to
  // go back to, and the user's own settings would be lost.
  RestoreOverriddenOptions();
  optionsOverridden_ = true;
  savedIslandAGC_ = TTesSolutionOptions::getUseAreaPartsMakeUpPower();
  savedIslandAGCTolerance_ = static_cast<float>(TTesSolutionOptions::getConvergenceTol(1));
  std::string ignored;
  // The contingency option counts in the opposite order to the solution option: 0 becomes 2, 1
  // stays 1 and 2 becomes 0. The clamp keeps the index inside the table, so a stored 5 is read as
  // 2 and gives 0.
  static constexpr int kIslandAGC[] = {2, 1, 0};
  const int ctgMode = std::clamp(TCTGOptions::getUseAreaPartsMakeUpPower(), 0, 2);
  TTesSolutionOptions::setUseAreaPartsMakeUpPower(kIslandAGC[ctgMode], ignored);
  // The tolerance is never tighter than four times solution tolerance 0. With a contingency
  // tolerance of 0.1 and a solution tolerance of 0.05, 0.2 is used; with 0.5 and 0.05, the 0.5
  // stands.
  const long double tolerance = std::max<long double>(
      TCTGOptions::getConvergenceTol(), 4 * TTesSolutionOptions::getConvergenceTol(0));
  TTesSolutionOptions::setConvergenceTol(1, tolerance, ignored);
  TurnOffAGCOutsideLimits(case_);
}

void TCTGSet::TurnOffAGCOutsideLimits(TPowerSystem& ps) {
  for (TGen* gen : ps.Gens()) {
    if (!gen->IsOnline(false) || !gen->GetAGC() || !gen->MWLimitsEnforced()) continue;
    const float mw = gen->GetGenMW();
    // Both limits count as inside: with a maximum of 100 MW, a unit at 100 keeps its AGC and one
    // at 100.5 loses it.
    if (mw >= gen->GetMWMin() && mw <= gen->GetMWMax()) continue;
    const std::string text = "Generator " + gen->whoAmI(2, 0) +
                             " is set to enforce MW Limits, but is operating outside these limits "
                             "in the reference state.  Generator has been set to AGC = NO for the "
                             "contingency solution.";
    AddColoredMessageToLog(WideString(text.begin(), text.end()), kLogRed, false);
    // This changes the generator in the case itself; RestoreOverriddenOptions deals with the two
    // options only. A further call finds AGC off and passes the unit by, so the message is not
    // logged twice.
    gen->SetAGC(false);
  }
}

void TCTGSet::RestoreOverriddenOptions() {
  // The flag makes the call harmless when nothing is overridden, which is why the destructor,
  // Assign and ApplyContingencyOptions can call it without asking.
  if (!optionsOverridden_) return;
  std::string ignored;
  TTesSolutionOptions::setUseAreaPartsMakeUpPower(savedIslandAGC_, ignored);
  TTesSolutionOptions::setConvergenceTol(1, savedIslandAGCTolerance_, ignored);
  optionsOverridden_ = false;
}

// ---- Reference values ----

void TCTGSet::PrepareReferenceValues() {
  referenceValuesStored_ = true;
  // Values are stored by position and carry no bus number: first the bus table, then the removed
  // buses. Whoever reads them must walk the case in the same order, and the table must not change
  // in between.
  refVoltages_.clear();
  for (const TBus* bus : case_.Buses()) refVoltages_.push_back(static_cast<float>(bus->GetVoltPU()));
  for (const TBus* bus : case_.RemovedBuses())
    refVoltages_.push_back(static_cast<float>(bus->GetVoltPU()));
  const bool dc = TPowerSystem::UseDCApprox();
  // The base case's voltage sensitivities of the buses the monitor filter passes.
  voltSensBuses_.clear();
  if (!dc && !TCTGOptions::getRTCTGAnaMode() && TCTGOptions::getCTG_BCVoltSensReporting()) {
    const std::string& filterName = TCTGOptions::getCTG_BCVoltSensMonitorFilter();
    const IKyFilterRecords* filters = KyFilterRecords();
    const TKyObject* filter =
        filters && !TrimCopy(filterName).empty() ? filters->FindFilter(TBus::StaticClass(), filterName) : nullptr;
    // Each bus is reset whether or not it passes the filter, so that no sensitivity of an earlier
    // call survives. A null filter lets all buses through.
    auto consider = [this, filter](TBus* bus) {
      bus->SetVoltSens(4, 0);
      bus->SetRefdVdQ(0);
      if (!filter || bus->MeetsFilter(filter, false)) voltSensBuses_.push_back(bus);
    };
    for (TBus* bus : case_.Buses()) consider(bus);
    for (TBus* bus : case_.RemovedBuses()) consider(bus);
    // The installed function is expected to leave its results in sensitivity slot 4, from where
    // they are copied to the reference. If none is installed, or it reports failure, the zeros set
    // above stay.
    if (!voltSensBuses_.empty() && gVoltageSensitivity && gVoltageSensitivity(case_, voltSensBuses_))
      for (TBus* bus : voltSensBuses_) bus->SetRefdVdQ(bus->GetVoltSens(4));
  }
  refFlows_.clear();
  // The main list, then both lists of branches consolidation took out. The flow at the end
  // the limit set monitors: MVA, or the current as MVA at 1 pu when its limits are in amps
  // (never under the DC approximation).
  auto store = [this, dc](TTRLine* b) {
    // A branch whose limit group has no set is handled like one monitored at its higher end. With
    // 98 MVA at one end and 101 at the other, 101 is stored, or 98 when the set's end monitor is
    // 1.
    const TLimitSet* set = case_.GetLimitSet(b->GetLimitGroup());
    const bool lower = set && set->GetEndMonitor() == 1;
    const bool amps = !dc && TLimitSet::EffectiveAmpMVA(set, false) == KyLimitAmpMVA;
    auto at = [b, amps, dc](const TBus* bus) { return amps ? b->GetCurrentPU(bus, dc) : b->GetMVAFlowAtBus(bus, dc); };
    const double from = at(b->GetFromBus());
    const double to = at(b->GetToBus());
    refFlows_.push_back(static_cast<float>(lower ? std::min(from, to) : std::max(from, to)));
  };
  for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) store(b);
  for (int list : {1, 2})
    for (TTRLine* b = case_.FirstRemovedBranch(list); b; b = b->NextBranch()) store(b);
  // Interfaces: the MW flow counting contingent elements as the case does for
  // contingency analysis, in display MW.
  refInterfaceFlows_.clear();
  // The flow is multiplied by the system base to get MW: 1.5 per unit on a base of 100 is stored
  // as 150. The order is that of the case's interface list.
  const bool contingent = case_.UseContingentInterfaceElements(4);
  for (const auto& interface : case_.Interfaces())
    refInterfaceFlows_.push_back(static_cast<float>(
        interface->GetFlow(0, contingent, nullptr, 1, dc, 2) * TTesSolutionOptions::getSBase()));
}

// Resets the records, the five counters and the current contingency. The run state, the run times
// and the reference values stay as they are, so it can be called in the middle of setting up a
// run.
void TCTGSet::ClearAllResults() {
  for (const auto& r : records_) r->ClearResults();
  visited_ = solved_ = unsolvable_ = violationTotal_ = withViolations_ = 0;
  current_ = nullptr;
}

// Violations are not removed, they only stop being counted. One exactly at the percentage is
// dropped too, and so is a value that is not a number, because the test is a negated "greater
// than". Voltage violations are left alone, and nothing here counts a violation again once it was
// dropped.
void TCTGSet::FilterViolationsByPercent(double percent) {
  for (const auto& r : records_)
    for (TCtgViolation& v : r->MutableViolations())
      if ((v.Kind == 0 || v.Kind == 3) && !(std::fabs(v.Value) > percent)) v.Counted = false;
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
}

void TCTGSet::ApplySpecialMonitoring() {
  for (const auto& r : records_) {
    // Marks the exceptions as changed before they are applied, so that the call does not rest on
    // an earlier evaluation.
    r->ExceptionsChanged = true;
    r->ApplyMonitoringExceptions();
  }
}

void TCTGSet::ReapplyMonitoringSettings() {
  ApplySpecialMonitoring();
  for (const auto& r : records_) {
    const int before = r->CountViolations(true, true, true, true);
    r->CountLimitViolations();
    // The set's total is moved by the difference and not summed afresh: a record going from 5
    // counted violations to 3 adds -2.
    AddViolations(r->CountViolations(true, true, true, true) - before);
  }
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
}

// Two clocks are read on purpose. The date and time are kept for show and for the case file, while
// the length of the run comes from the steady clock, which does not jump when the system time is
// changed.
void TCTGSet::StartRunClock() {
  startTime_ = NowAsDateTime();
  clockStart_ = std::chrono::steady_clock::now();
}

void TCTGSet::StopRunClock() {
  endTime_ = NowAsDateTime();
  runMilliseconds_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - clockStart_).count();
}

void TCTGSet::ClearStoredLODFs() {
  for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) b->ClearStoredLODFs();
  // The stored flag and the two signatures describe the factors just dropped, so they are reset
  // with them; SaveToStream writes all three when storing is switched on.
  lodfStored_ = false;
  monitoredSignature_ = caseSignature_ = 0;
}

// ---- One contingency ----

void TCTGSet::SolveContingency(TCtgRec& record, TPowerSystem& onCase, int method, bool onCallingThread,
                               ICTGLinearRun* linear) {
  // An engine with a SolveContingency of its own does the whole job, including the clearing of old
  // results; nothing below runs then. The rest is the path for an engine that only solves power
  // flows.
  const TKyContingencyEngine* installed = GetContingencyEngine();
  if (installed && installed->SolveContingency) {
    installed->SolveContingency(onCase, record, linear, false, false);
    return;
  }
  // The record is marked as processed but not solved, and emptied, before any work. Each early
  // return below therefore leaves a failed contingency without results of an earlier solve.
  record.SetSolved(false);
  record.SetProcessed(true);
  record.SetViolations({});
  record.NBranchViol = record.NInterfaceViol = record.NVoltViol = 0;
  // Each contingency must start from the base case and not from what the one before it left: the
  // reference state brings back the values, and the next call the topology. Both come before any
  // action is applied.
  if (TSystemState* reference = onCase.GetCTGReferenceState()) reference->RestoreForContingency();
  onCase.RestoreContingencyTopology();
  const TKyContingencyEngine* engine = GetContingencyEngine();
  if (!engine || !engine->SolvePowerFlow) return;
  if (onCallingThread && &onCase == record.GetCase() && engine->ApplyAndSolve) {
    // On the calling thread and the record's own case: every action, solution group by
    // solution group, with the solve's log.
    int iterations = 0;
    const bool solved = record.ApplyAndSolve(4, &onCase, false, true, iterations);
    record.NIterations = iterations;
    if (!solved) return;
    record.SetSolved(true);
    // The case's own violation list, once it is installed, replaces the branch and bus scan:
    // the record takes its records (and keeps the set's total itself).
    if (const TCTGViolationCollector collect = GetCTGViolationCollector()) {
      // The collector fills a chain that the record then takes. When it returns false, the chain
      // is left behind and the plain scan below is used instead.
      TLimitViolChain chain;
      if (collect(onCase, chain)) {
        record.TakeViolations(onCase, chain);
        return;
      }
    }
    CollectViolations(record, onCase);
    return;
  }
  // On a worker or a private copy: the branch actions, found by their keys in the case
  // solved on.
  TCTGExpandedActions expanded;
  // The actions are expanded against the record's own case, while the branches to switch are
  // looked up in the case solved on, by bus numbers and circuit. An address from one case would be
  // wrong in the other.
  record.ExpandActions(expanded, record.GetCase());
  for (const TCTGElement* action : expanded.Actions) {
    if (action->ObjectKind != ctg_kind::Branch ||
        (action->Action != ctg_action::Open && action->Action != ctg_action::Close))
      continue;
    const auto* source = dynamic_cast<const TTRLine*>(action->TheObject);
    if (!source) return;  // an action that cannot be applied: not solved
    const TBus* from = onCase.GetBusByNumber(source->GetFromBus()->GetBusNum());
    const TBus* to = onCase.GetBusByNumber(source->GetToBus()->GetBusNum());
    TTRLine* branch = from && to ? from->FindBranch(to, source->GetCircuit()) : nullptr;
    // A branch that does not exist in the case solved on leaves the contingency unsolved; solving
    // without the outage would report a result for something else.
    if (!branch) return;
    const std::uint8_t status = action->Action == ctg_action::Open ? 0 : 1;
    // A branch already in the wanted state needs no change, so opening a line that is open costs
    // nothing here.
    if (branch->GetStatusByte() == status) continue;
    if (onCase.GetYBus())
      branch->ChangeLineStatus(onCase.GetYBus(), true, status, false);
    else
      branch->SetStatus(status);
  }
  // Opening or closing a branch can split or join the network, so the islands are found again
  // after the last switch and before the solve.
  onCase.DetermineIslands(true, true);
  if (!engine->SolvePowerFlow(onCase, method)) return;
  record.SetSolved(true);
  CollectViolations(record, onCase);
}

void TCTGSet::CollectViolations(TCtgRec& record, TPowerSystem& onCase) {
  std::vector<TCtgViolation> violations;
  const bool dc = TPowerSystem::UseDCApprox();
  for (TTRLine* b = onCase.FirstBranch(); b; b = b->NextBranch()) {
    // A negative limit group means the branch is not monitored. A branch without a limit set is
    // still checked, with rating 1 and against 100 percent, whereas a bus without a set is skipped
    // further down because it has no limits to compare with.
    if (b->IsOpen() || b->GetLimitGroup() < 0) continue;
    const TLimitSet* set = onCase.GetLimitSet(b->GetLimitGroup());
    if (set && set->GetDisabled()) continue;
    const int rating = set ? set->GetLineRateSet(1) : 1;
    const double limit = b->GetRatingMVA(rating);
    // A rating of zero or less is taken as no limit, and such a branch cannot be in violation.
    if (limit <= 0) continue;
    // The set's line percentage scales the loading and the threshold stays at 100: a loading of 95
    // with a line percentage of 0.9 becomes 105.6 and is a violation, and with 1.0 it stays 95 and
    // is not.
    const double percent = b->GetMaxPercentLoading(rating, dc) * (set ? 1.0 / set->GetLinePercent() : 1.0);
    if (percent > 100.0) {
      violations.push_back({0, b->GetFromBus()->GetBusNum(), b->GetToBus()->GetBusNum(),
                            b->GetCircuit(), percent, limit});
      // The direction is the sign of the MW flow at the from bus: -1 when it is negative,
      // otherwise 1, also for a flow of zero.
      violations.back().Direction = b->GetMWFlowAtBus(b->GetFromBus(), dc) < 0 ? -1 : 1;
    }
  }
  if (!dc)
    for (const TBus* bus : onCase.Buses()) {
      if (!bus->IsConnected() || bus->GetLimitGroup() < 0) continue;
      const TLimitSet* set = onCase.GetLimitSet(bus->GetLimitGroup());
      if (!set || set->GetDisabled()) continue;
      // Only a voltage strictly outside the limits counts: with a low limit of 0.9, 0.9 passes and
      // 0.899 is kind 1. Under the DC approximation this scan is left out altogether.
      const double v = bus->GetVoltPU();
      if (v < set->GetCtgPULow())
        violations.push_back({1, bus->GetBusNum(), 0, {}, v, set->GetCtgPULow()});
      else if (v > set->GetCtgPUHigh())
        violations.push_back({2, bus->GetBusNum(), 0, {}, v, set->GetCtgPUHigh()});
    }
  record.SetViolations(std::move(violations));
  // The counters are derived from the list the record now holds, so they must be taken after it is
  // set.
  record.NBranchViol = record.CountBranchViolations();
  record.NInterfaceViol = record.CountInterfaceViolations();
  record.NVoltViol = record.CountBusViolations();
}

void TCTGSet::SolveCounted(TCtgRec& record, TPowerSystem& onCase, int method, int workerNumber,
                           ICTGLinearRun* linear, bool countVisited) {
  {
    // The lock covers the counters only and is let go before the solve; holding it longer would
    // make the two workers solve one after the other.
    const std::lock_guard<std::mutex> lock(countersLock_);
    if (countVisited) CountVisited();
    CountSolved();
  }
  // Remembers whether the record was already among those with violations, so that solving it again
  // does not count it twice.
  const bool violatedBefore = record.CountViolations(true, true, true, true) > 0;
  SolveContingency(record, onCase, method, workerNumber == 0, linear);
  record.SetWorkerNumber(workerNumber);
  const std::lock_guard<std::mutex> lock(countersLock_);
  // An abort of the running script (an automation client's Cancel) stops the power flow in
  // the middle: that contingency did not fail, it was never solved, and goes back unprocessed.
  if (!record.GetSolved() && AbortRequested()) {
    // Takes back what was counted above, leaving the totals as if this record had not been tried.
    // A record that had violations before has none after the clearing, so it leaves that count as
    // well.
    record.ClearResults();
    if (countVisited) --visited_;
    --solved_;
    if (violatedBefore) --withViolations_;
    return;
  }
  const bool violated = record.CountViolations(true, true, true, true) > 0;
  SetCurrentContingency(&record);
  if (!record.GetSolved()) CountUnsolvable();
  AddViolations(static_cast<int>(record.Violations().size()));
  // The count moves only on a change: from violations to none is -1, from none to some is +1, and
  // the same as before is 0.
  if (violated != violatedBefore) withViolations_ += violated ? 1 : -1;
}

WideString TCTGSet::RunSummaryLine() const {
  const TRunCounters counts = ReadCounters();
  const TCtgRec* worst = nullptr;
  std::size_t worstCount = 0;
  for (const auto& r : records_) {
    if (!r->GetProcessed() || !r->GetSolved() || r->HeldForWorker()) continue;
    const auto n = static_cast<std::size_t>(r->CountViolations(true, true, true, true));
    if (n == 0) continue;
    // More violations win. On a tie the higher branch loading wins, and if that is equal too, the
    // record earlier in the list stays.
    if (!worst || n > worstCount || (n == worstCount && r->MaxBranchLoading > worst->MaxBranchLoading)) {
      worst = r.get();
      worstCount = n;
    }
  }
  // Fixed notation keeps the decimals the same for every size of number: a loading of 1.037 is
  // passed in as 103.7 and printed as "103.7".
  const auto number = [](double value, int decimals) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(decimals);
    text << value;
    return text.str();
  };
  std::string line = "Contingency analysis: " + std::to_string(counts.Solved - counts.Unsolvable) + " solved, " +
                     std::to_string(counts.Unsolvable) + " failed, " + std::to_string(counts.WithViolations) +
                     " with violations (" + std::to_string(counts.Violations) +
                     (counts.Violations == 1 ? " violation)" : " violations)");
  std::string worstText;
  if (worst) {
    worstText = "; worst: " + worst->GetName() + " (" + std::to_string(worstCount) +
                (worstCount == 1 ? " violation" : " violations");
    if (worst->MaxBranchLoading > 0)
      worstText += ", highest branch loading " + number(worst->MaxBranchLoading * 100.0, 1) + " %";
    if (worst->MinVolt > 0) worstText += ", lowest voltage " + number(worst->MinVolt, 3) + " pu";
    worstText += ")";
  }
  // The contingencies that failed by name: the first ten, then how many more, as many as the
  // line holds with the worst one after them, so that the log shows it as one line.
  if (counts.Unsolvable > 0) {
    constexpr int kNamed = 10;
    std::vector<std::string> failedNames;
    int failed = 0;
    for (const auto& r : records_) {
      if (!r->GetProcessed() || r->GetSolved() || r->HeldForWorker()) continue;
      if (failed++ < kNamed) failedNames.push_back(r->GetName());
    }
    // The rest is worked out from the full number of failures, so the text stays right for a
    // shorter list: with 13 failures, 10 names end in "and 3 more" and 8 names in "and 5 more".
    const auto listed = [&](std::size_t named) {
      std::string names;
      for (std::size_t i = 0; i < named; ++i) names += (i == 0 ? "" : ", ") + failedNames[i];
      if (const int more = failed - static_cast<int>(named); more > 0) names += " and " + std::to_string(more) + " more";
      return "; failed: " + names;
    };
    // Names are taken off the end until the line fits with the worst contingency behind it.
    // Lengths are counted in UTF-8 bytes, before the text is widened. If not even one name fits,
    // the part about failures is left out, and only the number at the start of the line tells of
    // them.
    std::size_t named = failedNames.size();
    while (named > 0 && line.size() + listed(named).size() + worstText.size() >
                            static_cast<std::size_t>(KyLogLineLength))
      --named;
    if (named > 0) line += listed(named);
  }
  line += worstText;
  return UTF8ToWide(line);
}

TCTGSet::TRunCounters TCTGSet::ReadCounters() const {
  // The same lock as in SolveCounted, so the six values belong to one moment; a contingency is not
  // seen with its violations added but its failure still missing. Single values, such as the
  // solved count in WaitForWorkers, are read without it.
  const std::lock_guard<std::mutex> lock(countersLock_);
  return {visited_.load(),          solved_.load(),          unsolvable_.load(),
          violationTotal_.load(),   withViolations_.load(), current_.load()};
}

// Voltages and flows are taken over by position, which fits only when this set's case lists its
// elements in the same order as the other, as a copy does. Buses are pointers into the other case,
// so they are looked up again by number, and those not found are left out.
void TCTGSet::AdoptReferenceValues(const TCTGSet& other) {
  referenceValuesStored_ = other.referenceValuesStored_;
  refVoltages_ = other.refVoltages_;
  refFlows_ = other.refFlows_;
  refInterfaceFlows_ = other.refInterfaceFlows_;
  voltSensBuses_.clear();
  for (const TBus* bus : other.voltSensBuses_)
    if (TBus* same = case_.GetBusByNumber(bus->GetBusNum())) voltSensBuses_.push_back(same);
}

// =======================================================================================
// The parallel run

void TCTGSet::PostFromWorker(std::uint32_t message, TCTGSolveThread* ended, std::vector<TLogLine> log) {
  {
    // The lock is released before the signal, so that the thread woken does not at once wait for
    // it again. A null ended means progress; otherwise it names the worker that has finished.
    std::lock_guard<std::mutex> lock(queueLock_);
    queue_.push_back({message, ended, std::move(log)});
  }
  queueSignal_.notify_one();
}

namespace {

// The log of a worker thread: its lines wait until the worker posts them to the thread that
// owns the message log.
class TWorkerLog final : public IKyLogSink {
 public:
  // Lines are only stored here, on the worker's own thread, so no lock is needed. Kinds without
  // colours fill font and background with 0 and -1, which WriteWorkerLines does not pass on.
  void AddLine(const WideString& text, bool update) override {
    Push({TCTGSet::TLogLine::TKind::Line, text, 0, -1, update});
  }
  void AddLineEx(const WideString& text, std::int32_t font, std::int32_t background, bool update) override {
    Push({TCTGSet::TLogLine::TKind::Colored, text, font, background, update});
  }
  void RaiseNestingLevel() override { Push({TCTGSet::TLogLine::TKind::Raise, {}, 0, -1, false}); }
  void LowerNestingLevel() override { Push({TCTGSet::TLogLine::TKind::Lower, {}, 0, -1, false}); }
  void AppendToLastLine(const WideString& text, bool update) override {
    Push({TCTGSet::TLogLine::TKind::Append, text, 0, -1, update});
  }
  void Refresh() override { Push({TCTGSet::TLogLine::TKind::Refresh, {}, 0, -1, false}); }
  // Leaves the list empty, so each message carries just the lines written since the one before it.
  std::vector<TCTGSet::TLogLine> Take() { return std::exchange(lines_, {}); }

 private:
  void Push(TCTGSet::TLogLine line) { lines_.push_back(std::move(line)); }
  std::vector<TCTGSet::TLogLine> lines_;
};

// The calling thread writes a worker's lines to the message log.
void WriteWorkerLines(const std::vector<TCTGSet::TLogLine>& lines) {
  IKyLogSink* sink = GetKyLogSink();
  // Without a sink the lines are dropped; they are not kept for later.
  if (!sink) return;
  using K = TCTGSet::TLogLine::TKind;
  // The calls are replayed in the order the worker made them. Raising, lowering and appending act
  // on what was written before, so a changed order would nest or extend the wrong lines.
  for (const TCTGSet::TLogLine& l : lines) {
    switch (l.Kind) {
      case K::Line: sink->AddLine(l.Text, l.Update); break;
      case K::Colored: sink->AddLineEx(l.Text, l.Font, l.Background, l.Update); break;
      case K::Raise: sink->RaiseNestingLevel(); break;
      case K::Lower: sink->LowerNestingLevel(); break;
      case K::Append: sink->AppendToLastLine(l.Text, l.Update); break;
      case K::Refresh: sink->Refresh(); break;
    }
  }
}

// The entries a worker's copy of the case made in its elements' violation lists go to the
// same elements of the case.
void MergeViolationLists(TPowerSystem& into, TPowerSystem& from) {
  // Elements of the two cases are matched by what names them, not by address: buses by number,
  // branches by both end numbers and circuit, interfaces by name. An element without a match in
  // the target is passed over, and so are empty lists.
  for (TBus* bus : from.Buses())
    if (bus->ViolationList() && bus->ViolationList()->Count() > 0)
      if (TBus* same = into.GetBusByNumber(bus->GetBusNum())) same->GetViolationList().MergeFrom(bus->GetViolationList(), true);
  for (TTRLine* b = from.FirstBranch(); b; b = b->NextBranch()) {
    TContingencyObjectViolList* list = b->ViolationList();
    if (!list || list->Count() == 0) continue;
    TTRLine* same = into.FindBranch(b->GetFromBus()->GetBusNum(), b->GetToBus()->GetBusNum(), b->GetCircuit());
    if (same) same->GetViolationList().MergeFrom(*list, true);
  }
  for (const auto& face : from.Interfaces())
    if (face->ViolationList() && face->ViolationList()->Count() > 0)
      if (TInterface* same = into.FindInterfaceByName(face->GetName()))
        same->GetViolationList().MergeFrom(face->GetViolationList(), true);
}

}  // namespace

// Returns false only when the base case cannot be solved. A run that was stopped on the way also
// returns true; the run state tells the two apart. The call blocks until the workers have ended,
// serving the progress sink meanwhile.
bool TCTGSet::RunParallel(IKyCTGProgressSink* progress, int workerRequest, int solutionMethod) {
  auto notify = [progress](std::uint32_t message) {
    if (progress) progress->Notify(message);
  };
  int number = 0;
  toProcess_ = 0;
  for (const auto& r : records_) {
    // Skipped records are numbered too, from 1, so a number is the position in the list. The total
    // used for progress leaves them out.
    r->SetNumber(++number);
    if (!r->GetSkip()) ++toProcess_;
  }
  // A base case that does not solve ends the run before any worker starts; the end is
  // still reported, so that whoever waits for it stops waiting.
  const TKyContingencyEngine* engine = GetContingencyEngine();
  if (!engine || !engine->SolvePowerFlow || !engine->SolvePowerFlow(case_, solutionMethod)) {
    runState_ = KyCTGRunAborted;
    notify(KyMsgCTGRunEnded);
    return false;
  }
  clockStart_ = std::chrono::steady_clock::now();
  if (runState_ == KyCTGRunRunning) {
    StartRunClock();
    case_.SetCTGReferenceState(true);
    ClearAllResults();
  }
  // Must be down before a worker starts: a flag left over from an earlier stop would end each
  // worker after its first contingency.
  stopAll_ = false;
  workerLists_[0].clear();
  workerLists_[1].clear();
  privateCopy_.reset();
  // The reference values are read from the freshly solved base case. This has to come before the
  // copy below adopts them and before worker 1 starts to change the case.
  PrepareReferenceValues();
  ClearAllResults();
  // A linear run estimates without solving: worker 1 screens the whole list on the case.
  std::unique_ptr<ICTGLinearRun> linear = engine->BeginLinearRun ? engine->BeginLinearRun(case_, false) : nullptr;
  if (workerRequest >= 2 && engine->CopyCase && !linear) {
    std::string reason;
    // The second worker needs a case of its own, because solving changes the network. Without a
    // copy the run still goes on, with the reason logged and the whole list given to worker 1.
    privateCopy_ = engine->CopyCase(case_, &reason);
    if (privateCopy_) {
      privateCopy_->SetCTGReferenceState(true);
      privateCopy_->CTGSet().AdoptReferenceValues(*this);
      workerLists_[0] = GetAlternateList(true);
      workerLists_[1] = GetAlternateList(false);
    } else {
      const std::string text = "The second contingency worker has no case copy: " + reason;
      AddMessageToLog(WideString(text.begin(), text.end()), false);
    }
  }
  if (!privateCopy_) workerLists_[0] = GetContingencyList();

  running_.push_back(std::make_unique<TCTGSolveThread>(*this, case_, workerLists_[0], 1, solutionMethod));
  // Only worker 1 ever gets the linear run, since no copy is made when there is one. The object is
  // owned here and outlives the worker that uses it.
  running_.back()->SetLinearRun(linear.get());
  if (privateCopy_)
    running_.push_back(
        std::make_unique<TCTGSolveThread>(*this, *privateCopy_, workerLists_[1], 2, solutionMethod));
  // The workers' records are theirs until each is done (the list shown now shows them
  // unsolved).
  for (const auto& list : workerLists_)
    for (TCtgRec* record : list) record->HoldForWorker();
  notify(KyMsgCTGListRefresh);
  parallelRunActive_ = true;
  // The workers start after all records are held and the lists are final. A start any earlier
  // would let the display read a record that a worker is already writing.
  for (auto& worker : running_) worker->Start();
  WaitForWorkers(progress);
  parallelRunActive_ = false;
  // Every worker was joined: the records a stopped worker never reached are free again, and
  // the entries the first worker's records made go to the elements' lists.
  for (const auto& list : workerLists_)
    for (TCtgRec* record : list) {
      record->ReleaseFromWorker();
      record->EnterWaitingViolationEntries();
    }

  StopRunClock();
  // The records keep their own results; the entries the copy's elements got go to the
  // case's elements.
  if (privateCopy_) MergeViolationLists(case_, *privateCopy_);
  // The copy may go now: its worker has been joined and its violation entries were merged just
  // above.
  privateCopy_.reset();
  linear.reset();
  if (TSystemState* reference = case_.GetCTGReferenceState()) reference->Restore(true, false, true);
  AddMessageToLog(RunSummaryLine(), true);
  notify(KyMsgCTGRunEnded);
  return true;
}

void TCTGSet::WaitForWorkers(IKyCTGProgressSink* progress) {
  // "n of N, elapsed, left" every few seconds, whichever worker solved the contingencies.
  TKyProgressLog progressLog(u"Contingency analysis", toProcess_);
  // The loop ends when WorkerTerminated has taken out the last worker, not when the queue is
  // empty, so messages posted late are still handled.
  while (!running_.empty()) {
    progressLog.Step(solved_.load());
    std::deque<TPosted> items;
    {
      std::unique_lock<std::mutex> lock(queueLock_);
      // The wait ends after 20 ms even without a message, so that the abort check and the idle
      // call keep running during a long solve.
      queueSignal_.wait_for(lock, std::chrono::milliseconds(20), [this] { return !queue_.empty(); });
      // Takes the whole queue in one step under the lock. The log and the progress sink are then
      // served without it, and the workers can go on posting.
      items.swap(queue_);
    }
    // An automation client's Cancel (or a script abort) stops both workers, as Abort does.
    if (!stopAll_ && AbortRequested()) StopParallelRun();
    for (const TPosted& item : items) {
      // The log lines come before the message they belong to, so a listener finds them already
      // written. For a worker that has ended, this writes its last lines before it is destroyed.
      WriteWorkerLines(item.Log);
      if (item.Ended)
        WorkerTerminated(item.Ended);
      else if (progress)
        progress->Notify(item.Message);
    }
    if (progress) progress->Idle();
  }
}

void TCTGSet::StopParallelRun() {
  // Only raises the flag and returns at once. A worker sees it after the contingency it is
  // solving, so the run goes on for that long.
  stopAll_ = true;
}

bool TCTGSet::AbortRequested() {
  return TPowerSystem::IsScriptAbortRequested(KyCTGScriptAbortKind);
}

void TCTGSet::WorkerTerminated(TCTGSolveThread* worker) {
  // Worked out before the erase below, which destroys the worker that is asked. It becomes the run
  // state only once no worker is left.
  const std::uint8_t state =
      worker->StopRequested() || stopAll_ ? KyCTGRunAborted : KyCTGRunFinished;
  auto it = std::find_if(running_.begin(), running_.end(),
                         [worker](const auto& w) { return w.get() == worker; });
  // A worker not in the list is ignored, so a second report of the same one does nothing.
  if (it == running_.end()) return;
  (*it)->Join();
  running_.erase(it);
  if (running_.empty()) runState_ = state;
}

// ---- Native case file record ----

void TCTGSet::SaveToStream(TKyStream& stream, int version) const {
  const TCtgRec* current = current_.load();
  const bool lodf = TCTGOptions::getCTGStoreLODFS() == 2;
  // The flags tell the reader which optional parts follow: 0x01 the name of the current
  // contingency, 0x08 the LODF marks, 0x10 the start and further times. A set with a current
  // contingency and stored LODFs, and nothing else, writes 0x19.
  std::uint8_t flags = 0x10;
  // The post power flow actions follow the records (so that a copy of the case keeps them).
  const bool postActions = postPowerFlowActions_->Actions().Count() > 0 || postPowerFlowActions_->Skip;
  if (postActions) flags |= KyCTGSetPostActionsFlag;
  if (current) flags |= 0x01;
  if (continueRun_) flags |= 0x02;
  if (lodf) flags |= 0x08;
  stream.WriteValue(flags);
  stream.WriteValue(std::uint8_t{0});
  stream.WriteValue(runState_.load());
  if (current) WriteString16(current->GetName(), stream);
  // From here on the order of the fields is the format: LoadFromStream reads them one by one,
  // without tags, so a field added or moved on one side must be changed on the other.
  stream.WriteValue(endTime_);
  stream.WriteValue(startTime_);
  stream.WriteValue(furtherTime_);
  stream.WriteValue(static_cast<std::int32_t>(unsolvable_.load()));
  stream.WriteValue(static_cast<std::int32_t>(violationTotal_.load()));
  WriteString16(operationsFileName_, stream);
  const std::array<std::uint8_t, 10> reserved{};
  stream.WriteExact(reserved.data(), reserved.size());
  stream.WriteValue(static_cast<std::int32_t>(blocks_.Count()));
  for (int k = 0; k < blocks_.Count(); ++k) blocks_.Get(k)->SaveToStream(stream, version, nullptr);
  globalActions_->SaveToStream(stream, version, nullptr);
  if (lodf) {
    stream.WriteValue(static_cast<std::uint8_t>(lodfStored_ ? 1 : 0));
    stream.WriteValue(monitoredSignature_);
    stream.WriteValue(caseSignature_);
  }
  stream.WriteValue(static_cast<std::int32_t>(records_.size()));
  for (const auto& r : records_) r->SaveToStream(stream, version, nullptr);
  if (postActions) postPowerFlowActions_->SaveToStream(stream, version, nullptr);
}

// Reads in the order SaveToStream writes. Nothing is rolled back on failure: the blocks and
// records read until then stay in the set, and errorText holds the reason.
bool TCTGSet::LoadFromStream(TKyStream& stream, int version, std::string* errorText) {
  std::uint8_t flags = 0, reserved = 0, state = 0;
  if (!stream.ReadValue(flags) || !stream.ReadValue(reserved) || !stream.ReadValue(state))
    return Fail(errorText, "the contingency set ends early");
  // The saved state is read but not taken over, since no run is going on after a load. The name of
  // the current contingency is likewise read only to get past it.
  runState_ = KyCTGRunIdle;
  current_ = nullptr;
  continueRun_ = (flags & 0x02) != 0;
  std::string ignored;
  if ((flags & 0x01) && !ReadString16(stream, ignored, errorText)) return false;
  if (!stream.ReadValue(endTime_)) return Fail(errorText, "the contingency set ends early");
  if ((flags & 0x10) && (!stream.ReadValue(startTime_) || !stream.ReadValue(furtherTime_)))
    return Fail(errorText, "the contingency set ends early");
  std::int32_t unsolvable = 0, total = 0;
  if (!stream.ReadValue(unsolvable) || !stream.ReadValue(total))
    return Fail(errorText, "the contingency set ends early");
  unsolvable_ = unsolvable;
  violationTotal_ = total;
  if (!ReadString16(stream, operationsFileName_, errorText)) return false;
  std::array<std::uint8_t, 10> skipped{};
  if (!stream.ReadExact(skipped.data(), skipped.size()))
    return Fail(errorText, "the contingency set ends early");
  // SaveToStream does not set flag 0x04; a file that has it carries a violation list at this
  // point, which must be skipped for the block count to be found.
  if ((flags & 0x04) && !SkipViolationList(stream, errorText)) return false;
  std::int32_t blocks = 0;
  if (!stream.ReadValue(blocks)) return Fail(errorText, "the contingency set ends early");
  // A block takes at least 7 bytes.
  if (blocks < 0 || blocks > stream.Remaining() / 7)
    return Fail(errorText, "the contingency set names more blocks than the file holds");
  for (std::int32_t k = 0; k < blocks; ++k) {
    auto block = std::make_unique<TCTGElementBlock>("", &case_);
    if (!block->LoadFromStream(stream, version, errorText)) return false;
    // A block of a name already taken replaces nothing: the file's is taken as it is.
    blocks_.AddBlock(std::move(block));
  }
  // The file's global actions replace those the set has, while blocks and records are added to the
  // ones already there.
  globalActions_->Actions().Clear();
  if (!globalActions_->LoadFromStream(stream, version, errorText)) return false;
  if (flags & 0x08) {
    std::uint8_t mark = 0;
    if (!stream.ReadValue(mark) || !stream.ReadValue(monitoredSignature_) || !stream.ReadValue(caseSignature_))
      return Fail(errorText, "the contingency set ends early");
    lodfStored_ = mark != 0;
  }
  // The count is checked against the bytes left before any record is made, so a damaged count
  // cannot start a huge loop: with 70 bytes left, at most 10 records are accepted.
  std::int32_t count = 0;
  if (!stream.ReadValue(count)) return Fail(errorText, "the contingency set ends early");
  // A record takes at least 7 bytes.
  if (count < 0 || count > stream.Remaining() / 7)
    return Fail(errorText, "the contingency set names more records than the file holds");
  for (std::int32_t k = 0; k < count; ++k) {
    auto record = std::make_unique<TCtgRec>("", &case_);
    if (!record->LoadFromStream(stream, version, errorText)) return false;
    Add(std::move(record));
  }
  if (flags & KyCTGSetPostActionsFlag) {
    postPowerFlowActions_->Actions().Clear();
    if (!postPowerFlowActions_->LoadFromStream(stream, version, errorText)) return false;
  }
  return true;
}

// =======================================================================================
// Workers

TCTGSolveThread::TCTGSolveThread(TCTGSet& set, TPowerSystem& onCase, std::vector<TCtgRec*> list,
                                 int number, int method)
    : set_(set),
      case_(onCase),
      list_(std::move(list)),
      number_(number),
      method_(method),
      options_(std::make_unique<TTesSolutionDefaults>(TTesSolutionOptions::Values())) {}

// Destroying a std::thread that is still joinable ends the program, so the join comes first.
TCTGSolveThread::~TCTGSolveThread() { Join(); }

void TCTGSolveThread::Start() {
  // A second start does nothing while the first thread has not been joined, so a list is not run
  // twice at once.
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void TCTGSolveThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void TCTGSolveThread::Run() {
  // The options of the thread that started the run, not the process-wide ones (the caller
  // may solve under options of its own).
  TSolutionOptionsScope scope;
  // These values were copied in the constructor, on the thread that made the worker; the scope
  // takes them away again when the run ends.
  scope.Values() = *options_;
  // The lines the solutions log go to the calling thread with each progress message.
  TWorkerLog log;
  // The sink is set for this thread only. It points at a local object, so the previous one has to
  // be back before this method returns.
  IKyLogSink* previousLog = SetThreadLogSink(&log);
  for (TCtgRec* record : list_) {
    // A record solved on a private copy acts on the copy's objects while it is solved.
    const bool relinked = record->GetCase() != &case_;
    if (relinked) record->RelinkToCase(case_);
    set_.SolveCounted(*record, case_, method_, number_, linear_, true);
    // Must come before the release: once the record is released, other threads read it, and its
    // actions should then point at its own case and not at the copy, which goes when the run ends.
    if (relinked) record->RestoreLinks();
    // Done: its results are now there for the other threads.
    record->ReleaseFromWorker();
    // Posted after the release, so that whoever is told of the progress can already read the
    // results.
    set_.PostFromWorker(KyMsgCTGProgress, nullptr, log.Take());
    // Checked after a contingency and not before, so a worker whose list is not empty always tries
    // at least one. The stop is noted in the worker itself, which lets WorkerTerminated report the
    // run as aborted.
    if (StopRequested() || set_.StopAllRequested() || TCTGSet::AbortRequested()) {
      RequestStop();
      break;
    }
  }
  SetThreadLogSink(previousLog);
  // The last thing the thread does with the worker, as the receiver joins and destroys it. It is
  // posted for an empty list too, or WaitForWorkers would wait for ever. The message number is not
  // used, because an ended worker is not passed to the progress sink.
  set_.PostFromWorker(0, this, log.Take());
}

}  // namespace ky
