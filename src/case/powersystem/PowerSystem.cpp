#include "case/PowerSystem.h"
#include "case/CaseDestroyedHooks.h"
#include "case/OnelineRecordsRemoved.h"
#include "case/CaseObjectTypes.h"
#include "case/basecase/BaseCase.h"
#include "case/CTGSet.h"
#include "case/CaseToolTables.h"
#include "network/records/MutualImpedance.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/ConnectionsTeardown.h"
#include "case/PowerSystemInterfaceRules.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "case/BusJacobianMatrix.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/DateTime.h"
#include "foundation/KyEvent.h"
#include "foundation/KyVector.h"
#include "foundation/SparMat.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/Island.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"
#include "foundation/SystemHelpers.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/branches/TRLine.h"
#include "network/facts/FactsDevice.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "stability/records/TSSolution.h"
#include "network/groups/BusHub.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/TransmissionCorridor.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "objects/ClassLoadRefusals.h"
#include "objects/ScriptRunner.h"
#include "options/ApplicationClass.h"
#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeSchedule.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

std::atomic<TKyMainWindowMessageHandler> gMainWindowHandler{nullptr};

bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimView(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && IsBlankChar(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && IsBlankChar(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::string UpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

// The key by which bus names compare: trimmed and upper-cased.
std::string PowerSystemNameKey(std::string_view name) { return UpperAscii(TrimView(name)); }

std::string BusNameKey(const TBus* bus) { return PowerSystemNameKey(bus->GetName()); }

// Trimmed names equal without regard to case (with MatchCase also exactly).
bool NamesMatch(const TBus* bus, std::string_view trimmedName, const std::string& key,
                bool matchCase) {
  if (BusNameKey(bus) != key) return false;
  return !matchCase || TrimView(bus->GetName()) == trimmedName;
}

// The bus's nominal kV equals kV, or lies within the relative tolerance of the bus's own
// non-zero nominal kV.
bool NomKVMatches(const TBus* bus, double kV, double tolerance) {
  const double busKV = bus->GetNomVolt();
  if (busKV == kV) return true;
  return busKV != 0 && std::fabs(busKV - kV) / std::fabs(busKV) < tolerance;
}

constexpr double kNomKVTolerance = 0.001;

// "Name_kV": the name before the last "_" and the kV behind it (a number above 0), else the
// whole trimmed text as the name and no kV.
struct TNameKV {
  std::string Name;
  double KV = 0;
  bool HasKV = false;
};

TNameKV SplitNameKV(std::string_view text) {
  TNameKV result;
  const std::size_t pos = text.rfind('_');
  if (pos == std::string_view::npos) {
    result.Name = std::string(TrimView(text));
    return result;
  }
  result.Name = std::string(TrimView(text.substr(0, pos)));
  double kV = 0;
  if (StringClass::TryValToDouble(TrimView(text.substr(pos + 1)), kV) && kV > 0) {
    result.KV = kV;
    result.HasKV = true;
  }
  return result;
}

// The whole trimmed text as a 32-bit integer.
bool PowerSystemParseInteger(std::string_view text, std::int32_t& value) {
  text = TrimView(text);
  if (text.empty()) return false;
  if (text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

int BusNumberOf(const TBus* bus) { return bus ? bus->GetBusNum() : 0; }

TKyBranchKey BranchKeyOf(const TTRLine* branch) {
  TKyBranchKey key;
  if (!branch) return key;
  key.FromBusNumber = BusNumberOf(branch->GetFromBus());
  key.ToBusNumber = BusNumberOf(branch->GetToBus());
  key.Circuit = branch->GetCircuit();
  return key;
}

// Generator keys: terminal bus number, then normalised ID.
bool GenKeyLess(const TGen* a, const TGen* b) {
  const int na = a->GetBusNumber();
  const int nb = b->GetBusNumber();
  if (na != nb) return na < nb;
  return NormalizeDeviceID(a->GetID()) < NormalizeDeviceID(b->GetID());
}

void ShowCapacityWarning(std::string_view text) {
  KyMessageDlg(UTF8ToWide(text), KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Process-wide services

TKyMainWindowMessageHandler SetMainWindowMessageHandler(TKyMainWindowMessageHandler handler) {
  return gMainWindowHandler.exchange(handler);
}

bool HasMainWindowMessageHandler() { return gMainWindowHandler.load() != nullptr; }

namespace {
// The answer the handler of the message being sent gave (each send on its own thread, a send
// inside a handler keeping the outer one's).
thread_local std::intptr_t tMainWindowMessageResult = 0;
}  // namespace

std::intptr_t SendMainWindowMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
  const std::intptr_t outer = std::exchange(tMainWindowMessageResult, 0);
  if (const auto handler = gMainWindowHandler.load()) handler(message, wParam, lParam);
  return std::exchange(tMainWindowMessageResult, outer);
}

void SetMainWindowMessageResult(std::intptr_t result) { tMainWindowMessageResult = result; }

std::string NormalizeDeviceID(std::string_view id) {
  return UpperAscii(TrimView(id.substr(0, std::min<std::size_t>(id.size(), 2))));
}

// ---------------------------------------------------------------------------------------
// Construction and destruction

TPowerSystem::TPowerSystem(std::string_view name)
    : applications_(std::make_unique<TApplicationList>()),
      owners_(std::make_shared<TOwnersList>(this)),
      busHubs_(std::make_shared<TBusHubList>(this)),
      corridors_(std::make_shared<TTransmissionCorridorList>(this)) {
  SetBusNumberFunction(&BusNumberOf);
  SetBranchKeyFunction(&BranchKeyOf);
  creatorVersion_ = std::string(KyCaseCreatorVersion);
  buildDateText_ = ky::GetBuildDateText();
  SetModelName(name);
  AddDefaultLimitSet("Default");
  MarkCaseModified();
}

TCaseToolTables& TPowerSystem::ToolTables() const {
  static std::mutex making;
  const std::lock_guard<std::mutex> guard(making);
  if (!toolTables_) toolTables_ = std::make_unique<TCaseToolTables>();
  return *toolTables_;
}

TPowerSystem::~TPowerSystem() {
  // The elements go with the case: nobody is told about each one, and the connection lists
  // of other cases stay current.
  SetNotify(false);
  const TConnectionsTeardownScope teardown(this);
  // The fault solver may hold a temporary fault bus and refers to elements: it goes first.
  faultSolver_.reset();
  // The OPF's controls and rows refer to elements.
  opfState_.reset();
  marketPower_.reset();
  unitCommitment_.reset();
  // The snapshots and the contingency set refer to elements: they go first; the stored base
  // case forgets the case.
  BaseCaseCaseDestroyed(this);
  toolTables_.reset();
  RunCaseDestroyedHooks(this);
  FreeStateSnapshots();
  SetComparisonCTGSet(nullptr);
  ctgSet_.reset();
  DropTwins();
  FreeTimedChangesAndEvents();
  // From here on only the case's own elements, groups and owners go: nobody's ownership in
  // another case changes.
  const TOwnershipTeardownScope owners;
  // The groups unregister their points from the devices, which must still exist.
  FreeInjectionGroups();
  FreeFactsDevices();
  FreeSortedNameLists();
  FreeSolutionStructures(true, true);
  ClearIslands();
  markedBuses_.clear();
  FreeInterfaceData();
  FreeDCElements();
  FreeCompositeBranches();
  FreeGroups();
  owners_->Clear();
  corridors_->Clear();
  busHubs_->Clear();
  for (TGen* gen : gens_) delete gen;
  gens_.clear();
  for (TBus* bus : buses_) bus->GeneratorChain().clear();
  FreeBranches();
  for (TBus* bus : buses_) delete bus;
  buses_.clear();
  applications_.reset();
}

bool TPowerSystem::OwnerLinksCurrent() const {
  return ownerLinksMade_ && !ownersChanged_ && ownerLinksStamp_ == TDeviceOwnerList::OwnershipStamp();
}

void TPowerSystem::NoteOwnerLinksMade() {
  ownerLinksMade_ = true;
  ownerLinksStamp_ = TDeviceOwnerList::OwnershipStamp();
}

void TPowerSystem::SetModelName(std::string_view name) {
  // The name is the data model's identifier too (cut to 255 bytes, never inside a UTF-8
  // sequence): grids and windows bound to a case tell cases apart by it.
  SetModelIdentifier(name);
  modelName_ = GetModelIdentifier();
}

void TPowerSystem::MarkCaseModified() {
  lastModified_ = std::time(nullptr);
  lastChangeTime_ = static_cast<double>(NowAsDateTime());
  // The open grids, diagrams and dialogs show the change, whichever edit made it.
  AnnounceCaseDataChanged();
}

// ---------------------------------------------------------------------------------------
// Model mode, DC approximation, script abort

void TPowerSystem::SetModelMode(int mode, bool notify) {
  if (mode == modelMode_) return;
  modelMode_ = (mode == 3) ? KyModelModePresent : mode;
  if (notify) SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 1);
}

void TPowerSystem::SetUseDCApprox(bool value, bool notify) {
  TTesSolutionOptions::setDCPFMode(value);
  if (notify) SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
}

bool TPowerSystem::UseDCApprox() { return TTesSolutionOptions::getDCPFMode(); }

bool TPowerSystem::IsScriptAbortRequested(int kind) {
  if (kind < 0 || kind > 255) return false;
  return ky::IsScriptAbortRequested(static_cast<std::uint8_t>(kind));
}

// ---------------------------------------------------------------------------------------
// Bulk updates

void TPowerSystem::BeginClassLoad(const TKyObjectClass& cls) {
  TKyDataModel::BeginClassLoad(cls);
  SetNameListsEnabled(true);
  // The blocks of all owners give a shared device its shares: they are linked once, when
  // the last owner is read.
  if (&cls == &TOwnerObject::StaticClass()) ownerLinksDeferred_ = true;
  // Pair data written to three-winding transformers reach the windings once, at the end.
  if (&cls == &T3WXFormer::StaticClass()) threeWindingUpdateCounter_ = 2;
  // Interfaces made by the batch are numbered once, at its end.
  if (&cls == &TInterface::StaticClass() || &cls == &TNomogram::StaticClass())
    SetInterfaceRenumberOnAdd(false);
}

void TPowerSystem::EndClassLoad(const TKyObjectClass& cls, IKyLogSink* log) {
  TKyDataModel::EndClassLoad(cls, log);
  SetNameListsEnabled(false);
  // Objects made by the section may be those that unlinked participation points name.
  RelinkUnlinkedPartPoints(nullptr);
  // ... or those that unlinked contingency actions name.
  if (ctgSet_) {
    ctgSet_->RelinkUnlinkedActions(nullptr);
    // Model criteria read in this section reach the post power flow actions that name them.
    RelinkPostPowerFlowCriteria(ctgSet_->PostPowerFlowActions());
  }
  // Contingency options read from a file: the report bounds follow their base values.
  if (&cls == &TContingencyApplication::ClassInfo()) TCTGOptions::RaiseBaseCaseBounds();
  AfterInterfaceFamilyLoad(*this, cls);
  if (const ICaseObjectTypeProvider* provider = FindCaseObjectTypeProvider(cls)) provider->EndClassLoad(*this, cls, log);
  // Subscriptions name their field, schedule and object in text until the section ends; one
  // that names no schedule of the case is refused, and the reader fails the load with it; one
  // whose object the case lacks is logged.
  if (&cls == &TSchedSubscription::StaticClass())
    for (const TSchedSubscriptionList::TDropped& dropped : SchedSubscriptions().ResolveAfterLoad(*this, log)) {
      if (dropped.NoSchedule) NoteKyClassLoadRefusal(dropped.Reason);
      else if (log) log->AddLine(UTF8ToWide(dropped.Reason + "."), false);
    }
  if (&cls == &TTSSchedule::StaticClass()) TimeSchedules().RefusePeriodsNotPositive(log);
  // What depends on the class is put in order once per batch.
  if (&cls == &TInterface::StaticClass() || &cls == &TNomogram::StaticClass()) {
    SetInterfaceRenumberOnAdd(true);
    NotifyInterfaceListChanged(*this);
  }
  if (!ClassLoadChangedNothing()) {
    if (&cls == &TBus::StaticClass()) ReorderAfterBusChange();
    if (&cls == &TGen::StaticClass()) SortGenerators();
    if (&cls == &TZone::StaticClass()) SortZones();
    if (&cls == &TArea::StaticClass()) SortAreas();
  }
  if (&cls == &TOwnerObject::StaticClass() && ownerLinksDeferred_) {
    ownerLinksDeferred_ = false;
    if (GetOwnersChanged()) owners_->LinkOwnedElements(false);
  }
  if (&cls == &T3WXFormer::StaticClass()) {
    // A transformer made by the section takes all its star data, the others their pair R
    // and X; the counter is held until every one is done.
    for (const auto& transformer : threeWindingXFs_) {
      if (transformer->GetPendingApply()) {
        transformer->SetPendingApply(false);
        transformer->ApplyToWindings();
      } else {
        transformer->ApplyPairR();
        transformer->ApplyPairX();
      }
    }
    threeWindingUpdateCounter_ = 0;
  }
}

void TPowerSystem::MarkGroupSummariesStale(TArea* area) {
  if (!area) return;
  area->SetLossRatio(-1);
  if (TSuperArea* superArea = area->GetSuperArea()) superArea->SetLossRatio(-1);
}

void TPowerSystem::ResetChangeFlags() {
  TKyDataModel::ResetChangeFlags();
  for (TBus* bus : buses_) bus->SetChangeBit(false);
  if (buses_.empty()) derivedBusDataComputed_ = false;
  stabilityPlotsChanged_ = false;
}

void TPowerSystem::ProcessChangedObjects() {
  TKyDataModel::ProcessChangedObjects();
  // A branch switched since the last solution: the topology groups the case holds follow
  // it (a case that never formed them gets none). Without a noted mark no branch has one.
  if (ChangeMarksNoted() && consolidationState_ == 0 && HoldsTopologyGroups()) {
    bool switched = false;
    for (TTRLine* b = branchHead_; b && !switched; b = b->NextBranch()) switched = b->GetStatusChangedMark();
    if (switched) DetermineTopologyGroups(false, false);
  }
  for (TBus* bus : buses_) {
    if (!bus->GetChangeBit()) continue;
    MarkGroupSummariesStale(bus->GetArea());
    if (TIsland* island = bus->GetIsland()) island->LossFraction = -1;
    bus->SetChangeBit(false);
  }
  if (!derivedBusDataComputed_) {
    derivedBusDataComputed_ = true;
    ClearChangeMarks();
  }
  if (stabilityPlotsChanged_) {
    stabilityPlotsChanged_ = false;
    if (tsSolution_)
      if (ITSPlotDefinitions* plots = tsSolution_->PlotDefinitionsIfMade()) plots->Refresh();
  }
}

void TPowerSystem::SetNameListsEnabled(bool enabled) {
  nameListsEnabled_ = enabled;
  if (!enabled) {
    FreeSortedBusNameList();
    sortedSubstationNames_.reset();
  }
}

void TPowerSystem::FreeSortedNameLists() {
  sortedBusNames_.reset();
  sortedSubstationNames_.reset();
  sortedAreaNames_.reset();
  sortedZoneNames_.reset();
}

// ---------------------------------------------------------------------------------------
// Bus table

TSCMutualImpList& TPowerSystem::MutualImpedances() const {
  if (!mutualImpedances_) mutualImpedances_ = std::make_unique<TSCMutualImpList>();
  return *mutualImpedances_;
}

void TPowerSystem::SetFaultSolver(std::unique_ptr<IKyFaultSolver> solver) {
  // The present solver goes first (while it goes, the case answers none).
  faultSolver_.reset();
  faultSolver_ = std::move(solver);
}

void TPowerSystem::IndexBuses(int first) {
  for (int slot = std::max(first, 1); slot <= BusCount(); ++slot)
    buses_[static_cast<std::size_t>(slot - 1)]->SetTableIndex(slot);
}

int TPowerSystem::InsertBus(TBus* bus, bool link) {
  if (!bus) return 0;
  FreeSolutionStructures(false, false);
  if (BusCount() >= KyMaxBuses) {
    ShowCapacityWarning("Maximum Number of Buses Reached for this Version");
    delete bus;
    return 0;
  }
  // In front of any bus of the same number.
  const auto at = std::lower_bound(
      buses_.begin(), buses_.end(), bus->GetBusNum(),
      [](const TBus* b, std::int32_t number) { return b->GetBusNum() < number; });
  const int slot = static_cast<int>(at - buses_.begin()) + 1;
  buses_.insert(at, bus);
  bus->SetCase(this);
  // The new bus is linked to its area and zone with the rest on the links' next use.
  InvalidateGroupTieLists();
  // (A bus marked or counted before it joined the case.)
  NoteChangeMark();
  NoteControlCounters();
  if (sortedBusNames_) AddToSortedBusNameList(bus);
  IndexBuses(slot);
  if (link) {
    SetBusArea(bus, bus->GetAreaNum(), true, true, "");
    SetBusZone(bus, bus->GetZoneNum(), true, "");
  }
  return slot;
}

TBus* TPowerSystem::GetBusByNumber(int number) const {
  return FindBusByNumber(number, BusCount(), buses_.data());
}

int TPowerSystem::FindBusIndexByName(std::string_view name) {
  const std::string key = PowerSystemNameKey(name);
  if (key.empty()) return 0;
  if (const std::vector<TBus*>* list = GetSortedBusNameList()) {
    int insertAt = 0;
    const int hit = FindInSortedBusNameList(key, insertAt);
    return hit < 0 ? 0 : (*list)[static_cast<std::size_t>(hit)]->GetTableIndex();
  }
  for (int slot = 1; slot <= BusCount(); ++slot)
    if (BusNameKey(buses_[static_cast<std::size_t>(slot - 1)]) == key) return slot;
  return 0;
}

TBus* TPowerSystem::GetBusByName(std::string_view name) {
  return GetBus(FindBusIndexByName(name));
}

TBus* TPowerSystem::GetBusByNameAndKV(std::string_view name, bool matchCase, double kV) {
  const std::string_view trimmed = TrimView(name);
  const std::string key = UpperAscii(trimmed);
  if (key.empty()) return nullptr;
  auto matches = [&](const TBus* bus) {
    return NamesMatch(bus, trimmed, key, matchCase) && NomKVMatches(bus, kV, kNomKVTolerance);
  };
  if (const std::vector<TBus*>* list = GetSortedBusNameList()) {
    int insertAt = 0;
    const int hit = FindInSortedBusNameList(key, insertAt);
    if (hit < 0) return nullptr;
    const int count = static_cast<int>(list->size());
    for (int i = hit; i >= 0 && BusNameKey((*list)[i]) == key; --i)
      if (matches((*list)[i])) return (*list)[i];
    for (int i = hit + 1; i < count && BusNameKey((*list)[i]) == key; ++i)
      if (matches((*list)[i])) return (*list)[i];
    return nullptr;
  }
  for (TBus* bus : buses_)
    if (matches(bus)) return bus;
  return nullptr;
}

TBus* TPowerSystem::GetBusByNameKV(std::string_view text) {
  const TNameKV parts = SplitNameKV(text);
  if (parts.HasKV) return GetBusByNameAndKV(parts.Name, false, parts.KV);
  return GetBusByName(parts.Name);
}

int TPowerSystem::GetBusNumberByNameKV(std::string_view text) {
  const TBus* bus = GetBusByNameKV(text);
  return bus ? bus->GetBusNum() : 0;
}

namespace {

// Adds to List every bus of the run of equal names around Hit in the sorted list (backward
// first) that passes Accept.
template <class Accept>
void AddNameRun(const std::vector<TBus*>& sorted, int hit, const std::string& key,
                std::vector<TBus*>& list, Accept accept) {
  const int count = static_cast<int>(sorted.size());
  for (int i = hit; i >= 0 && BusNameKey(sorted[i]) == key; --i)
    if (accept(sorted[i])) list.push_back(sorted[i]);
  for (int i = hit + 1; i < count && BusNameKey(sorted[i]) == key; ++i)
    if (accept(sorted[i])) list.push_back(sorted[i]);
}

}  // namespace

void TPowerSystem::GetBusesByName(std::string_view name, std::vector<TBus*>& list) {
  GetBusesByNameAndKVTolerance(name, list, -1, 0);
}

void TPowerSystem::GetBusesByNameAndKV(std::string_view name, std::vector<TBus*>& list,
                                       double kV) {
  GetBusesByNameAndKVTolerance(name, list, kNomKVTolerance, kV);
}

void TPowerSystem::GetBusesByNameKV(std::string_view text, std::vector<TBus*>& list) {
  const TNameKV parts = SplitNameKV(text);
  if (parts.HasKV)
    GetBusesByNameAndKV(parts.Name, list, parts.KV);
  else
    GetBusesByName(parts.Name, list);
}

// A negative tolerance takes every bus of the name whatever its kV.
void TPowerSystem::GetBusesByNameAndKVTolerance(std::string_view name, std::vector<TBus*>& list,
                                                double tolerance, double kV) {
  const std::string key = PowerSystemNameKey(name);
  if (key.empty()) return;
  auto accept = [&](const TBus* bus) { return tolerance < 0 || NomKVMatches(bus, kV, tolerance); };
  if (const std::vector<TBus*>* sorted = GetSortedBusNameList()) {
    int insertAt = 0;
    const int hit = FindInSortedBusNameList(key, insertAt);
    if (hit >= 0) AddNameRun(*sorted, hit, key, list, accept);
    return;
  }
  for (TBus* bus : buses_)
    if (BusNameKey(bus) == key && accept(bus)) list.push_back(bus);
}

TBus* TPowerSystem::GetBusFromText(std::string_view text) {
  const std::string_view trimmed = TrimView(text);
  if (trimmed.empty()) return nullptr;
  std::int32_t number = 0;
  if (PowerSystemParseInteger(trimmed, number))
    if (TBus* bus = GetBusByNumber(number)) return bus;
  if (TBus* bus = GetBusByName(trimmed)) return bus;
  // "name (number)": the number in the last parentheses at the end of the text.
  if (trimmed.back() == ')') {
    const std::size_t open = trimmed.rfind('(');
    if (open != std::string_view::npos &&
        PowerSystemParseInteger(trimmed.substr(open + 1, trimmed.size() - open - 2), number))
      return GetBusByNumber(number);
  }
  return nullptr;
}

int TPowerSystem::BusNumberDigits() const {
  if (buses_.empty()) return 6;
  const std::int64_t highest = buses_.back()->GetBusNum();
  int digits = 1;
  for (std::int64_t limit = 10; digits < 10 && highest >= limit; limit *= 10) ++digits;
  return digits;
}

bool TPowerSystem::SortBusesByNumber() {
  const auto byNumber = [](const TBus* a, const TBus* b) {
    return a->GetBusNum() < b->GetBusNum();
  };
  if (std::is_sorted(buses_.begin(), buses_.end(), byNumber)) return false;
  FreeSolutionStructures(false, false);
  std::stable_sort(buses_.begin(), buses_.end(), byNumber);
  IndexBuses(1);
  ownerLinksMade_ = false;
  return true;
}

void TPowerSystem::RenumberBusesByName() {
  std::vector<TBus*> order = buses_;
  std::stable_sort(order.begin(), order.end(), [](const TBus* a, const TBus* b) {
    const std::string ka = BusNameKey(a);
    const std::string kb = BusNameKey(b);
    if (ka != kb) return ka < kb;
    return a->GetNomVolt() < b->GetNomVolt();
  });
  std::int32_t number = 0;
  // Groups still to be made take their places by the numbers they were formed with.
  MakeLoneTopologyGroups();
  for (TBus* bus : order) bus->SetBusNum(++number);
  SortAllTables();
  FreeSortedBusNameList();
}

void TPowerSystem::SortAllTables() {
  SortBusesByNumber();
  SortGenerators();
  SortAreas();
  SortZones();
  CreateBusConnections();
  RebuildBranchList(false);
}

void TPowerSystem::BuildBusNameIndex(std::vector<int>& index) const {
  std::vector<std::string> keys;
  keys.reserve(buses_.size());
  for (const TBus* bus : buses_) keys.push_back(BusNameKey(bus));
  index.resize(buses_.size());
  for (std::size_t i = 0; i < index.size(); ++i) index[i] = static_cast<int>(i) + 1;
  std::stable_sort(index.begin(), index.end(), [&keys](int a, int b) {
    return keys[static_cast<std::size_t>(a - 1)] < keys[static_cast<std::size_t>(b - 1)];
  });
}

TBus* TPowerSystem::FindBusInNameIndex(std::string_view name, int prefixLength,
                                       bool scanWhenMissing, int& first, int& last,
                                       const std::vector<int>& index) const {
  first = -1;
  last = -1;
  auto cut = [prefixLength](std::string key) {
    if (prefixLength > 0 && key.size() > static_cast<std::size_t>(prefixLength))
      key.resize(static_cast<std::size_t>(prefixLength));
    return key;
  };
  const std::string key = cut(PowerSystemNameKey(name));
  const int count = static_cast<int>(index.size());
  auto keyAt = [&](int position) {
    const TBus* bus = GetBus(index[static_cast<std::size_t>(position)]);
    return bus ? cut(BusNameKey(bus)) : std::string();
  };
  int lo = 0;
  int hi = count - 1;
  int hit = -1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const std::string midKey = keyAt(mid);
    if (midKey == key) {
      hit = mid;
      break;
    }
    if (midKey < key)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  if (hit >= 0) {
    first = hit;
    while (first > 0 && keyAt(first - 1) == key) --first;
    last = hit;
    while (last < count - 1 && keyAt(last + 1) == key) ++last;
    return GetBus(index[static_cast<std::size_t>(hit)]);
  }
  if (!scanWhenMissing) return nullptr;
  const std::string whole = PowerSystemNameKey(name);
  for (int position = 0; position < count; ++position) {
    const TBus* bus = GetBus(index[static_cast<std::size_t>(position)]);
    if (bus && BusNameKey(bus) == whole) {
      if (first < 0) first = position;
      last = position;
    }
  }
  return first < 0 ? nullptr : GetBus(index[static_cast<std::size_t>(first)]);
}

// ---- Sorted bus-name list ----

const std::vector<TBus*>* TPowerSystem::GetSortedBusNameList() {
  if (!nameListsEnabled_) return nullptr;
  if (!sortedBusNames_) BuildSortedBusNameList();
  return sortedBusNames_.get();
}

void TPowerSystem::BuildSortedBusNameList() {
  auto list = std::make_unique<std::vector<TBus*>>(buses_);
  std::stable_sort(list->begin(), list->end(),
                   [](const TBus* a, const TBus* b) { return BusNameKey(a) < BusNameKey(b); });
  sortedBusNames_ = std::move(list);
}

void TPowerSystem::FreeSortedBusNameList() { sortedBusNames_.reset(); }

int TPowerSystem::LowerBoundInSortedBusNames(std::string_view key) const {
  const auto at = std::lower_bound(
      sortedBusNames_->begin(), sortedBusNames_->end(), key,
      [](const TBus* bus, std::string_view k) { return BusNameKey(bus) < k; });
  return static_cast<int>(at - sortedBusNames_->begin());
}

int TPowerSystem::FindInSortedBusNameList(std::string_view name, int& insertAt) const {
  insertAt = 0;
  if (!sortedBusNames_) return -1;
  const std::string key = PowerSystemNameKey(name);
  insertAt = LowerBoundInSortedBusNames(key);
  if (insertAt < static_cast<int>(sortedBusNames_->size()) &&
      BusNameKey((*sortedBusNames_)[static_cast<std::size_t>(insertAt)]) == key)
    return insertAt;
  return -1;
}

void TPowerSystem::AddToSortedBusNameList(TBus* bus) {
  if (!sortedBusNames_ || !bus) return;
  int insertAt = 0;
  const int hit = FindInSortedBusNameList(bus->GetName(), insertAt);
  const int at = hit >= 0 ? hit : insertAt;
  sortedBusNames_->insert(sortedBusNames_->begin() + at, bus);
}

void TPowerSystem::RemoveFromSortedBusNameList(TBus* bus) {
  if (!sortedBusNames_ || !bus) return;
  int insertAt = 0;
  const int hit = FindInSortedBusNameList(bus->GetName(), insertAt);
  if (hit < 0) return;
  const std::string key = BusNameKey(bus);
  std::vector<TBus*>& list = *sortedBusNames_;
  const int count = static_cast<int>(list.size());
  for (int i = hit; i >= 0 && BusNameKey(list[static_cast<std::size_t>(i)]) == key; --i)
    if (list[static_cast<std::size_t>(i)] == bus) {
      list.erase(list.begin() + i);
      return;
    }
  for (int i = hit + 1; i < count && BusNameKey(list[static_cast<std::size_t>(i)]) == key; ++i)
    if (list[static_cast<std::size_t>(i)] == bus) {
      list.erase(list.begin() + i);
      return;
    }
}

void TPowerSystem::RenameBus(TBus* bus, std::string_view name) {
  if (!bus) return;
  RemoveFromSortedBusNameList(bus);
  bus->SetName(std::string(name));
  AddToSortedBusNameList(bus);
}

// ---------------------------------------------------------------------------------------
// Generator table

TGen* TPowerSystem::GetGen(int slot) const {
  if (slot < 1 || slot > GenCount()) return nullptr;
  return gens_[static_cast<std::size_t>(slot - 1)];
}

int TPowerSystem::InsertGen(TGen* gen) {
  if (!gen) return 0;
  if (GenCount() >= KyMaxGenerators) {
    ShowCapacityWarning("Maximum Number of Generators Reached for this Version");
    delete gen;
    return 0;
  }
  const auto at = std::lower_bound(gens_.begin(), gens_.end(), gen, GenKeyLess);
  const int slot = static_cast<int>(at - gens_.begin()) + 1;
  gens_.insert(at, gen);
  // The owners list their units in the table's order.
  ownerLinksMade_ = false;
  return slot;
}

int TPowerSystem::FindGenIndex(int busNumber, std::string_view id,
                               bool wantInsertPosition) const {
  const int count = GenCount();
  if (count == 0 || busNumber == 0) return wantInsertPosition ? 1 : 0;
  const std::string wanted = NormalizeDeviceID(id);
  auto busAt = [this](int slot) { return GetGen(slot)->GetBusNumber(); };
  auto idAt = [this](int slot) { return NormalizeDeviceID(GetGen(slot)->GetID()); };
  int lo = 1;
  int hi = count;
  int mid = (count + 1) / 2;
  for (;;) {
    const int midBus = busAt(mid);
    if (midBus == busNumber && (wanted.empty() || idAt(mid) == wanted)) break;
    if (lo >= hi) break;
    if (busNumber < midBus)
      hi = mid;
    else if (busNumber == midBus && !wanted.empty() && idAt(mid) > wanted)
      hi = mid;
    else
      lo = mid + 1;
    mid = (lo + hi) / 2;
  }
  const int midBus = busAt(mid);
  const std::string midID = idAt(mid);
  if (midBus == busNumber && (wanted.empty() || midID == wanted)) return mid;
  if (!wantInsertPosition) return 0;
  if (busNumber < midBus) return mid;
  if (busNumber == midBus && midID > wanted) return mid;
  return mid + 1;
}

TGen* TPowerSystem::GetGenByBusAndID(int busNumber, std::string_view id) const {
  return GetGen(FindGenIndex(busNumber, id, false));
}

TBusLoad* TPowerSystem::GetLoadByBusAndID(int busNumber, std::string_view id) const {
  TBus* bus = GetBusByNumber(busNumber);
  return bus ? bus->FindLoad(id) : nullptr;
}

TSwitchedSHunt* TPowerSystem::GetSwitchedShuntByBusAndID(int busNumber,
                                                        std::string_view id) const {
  TBus* bus = GetBusByNumber(busNumber);
  return bus ? bus->FindSwitchedShunt(id) : nullptr;
}

int TPowerSystem::GetGenIndex(const TGen* gen) const {
  if (!gen) return 0;
  return FindGenIndex(gen->GetBusNumber(), gen->GetID(), false);
}

int TPowerSystem::FindGenIndexByBusNameAndID(std::string_view busName,
                                             std::string_view id) const {
  const std::string key = PowerSystemNameKey(busName);
  const std::string wanted = NormalizeDeviceID(id);
  for (int slot = 1; slot <= GenCount(); ++slot) {
    const TGen* gen = GetGen(slot);
    if (!gen->GetBus() || BusNameKey(gen->GetBus()) != key) continue;
    if (wanted.empty() || NormalizeDeviceID(gen->GetID()) == wanted) return slot;
  }
  return 0;
}

bool TPowerSystem::SortGenerators() {
  if (std::is_sorted(gens_.begin(), gens_.end(), GenKeyLess)) return false;
  std::stable_sort(gens_.begin(), gens_.end(), GenKeyLess);
  ownerLinksMade_ = false;
  return true;
}

void TPowerSystem::SaveGenAGCFlags() {
  for (TGen* gen : gens_) gen->SetSavedAGC(gen->GetAGC());
}

void TPowerSystem::RestoreGenAGCFlags() {
  for (TGen* gen : gens_) gen->SetAGC(gen->GetSavedAGC());
}

void TPowerSystem::SetGenAGCByType(int area, int type, bool value) {
  for (TGen* gen : gens_)
    if ((area == 0 || gen->GetAreaNumber() == area) && gen->GetUnitType() == type)
      gen->SetAGC(value);
}

void TPowerSystem::SetGenSavedMWLimits(bool value) {
  for (TGen* gen : gens_) gen->SetSavedMWLimits(value);
}

void TPowerSystem::RestoreGenMWLimits() { SetGenSavedMWLimits(false); }

bool TPowerSystem::AnyGenMWLimitsSaved() const {
  return std::any_of(gens_.begin(), gens_.end(),
                     [](const TGen* gen) { return gen->SavedMWLimitsDiffer(); });
}

// ---------------------------------------------------------------------------------------
// Loads and switched shunts

int TPowerSystem::CountLoads() const {
  int count = 0;
  for (const TBus* bus : buses_) count += static_cast<int>(bus->Loads().size());
  return count;
}

int TPowerSystem::CountSwitchedShunts() const {
  int count = 0;
  for (const TBus* bus : buses_) count += static_cast<int>(bus->SwitchedShunts().size());
  return count;
}

}  // namespace ky
