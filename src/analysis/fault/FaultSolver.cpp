/*
 * Keeps the short-circuit solver's records for a case and answers questions about its last
 * results. CreateDefaultRecords builds one record per element from the case's own data or from
 * defaults. Vectors own the records, and links_ maps element pointers to them, so both must change
 * together. The queries give values only while resultsValid_ is set, and the deletion handlers
 * drop whatever still names a vanished element. Fault type and impedance are read from the case on
 * reset and stored back on destruction, while profile and display options live in TFaultOptions.
 */
#include "analysis/fault/FaultSolver.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "foundation/SparMat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "options/FaultOptions.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// Shared helpers

TComplexD FaultOperatorA() {
  // The constants are single precision widened to double, so results carry float rounding, and the
  // magnitude of the operator is only very nearly 1.
  return {static_cast<double>(-0.5F), static_cast<double>(0.8660254F)};
}

// The arguments come in the order positive, negative, zero. With v1 = 1 and the others 0 the
// result is {1, a2, a}: phase B at -120 degrees and phase C at +120.
std::array<TComplexD, 3> SequenceToPhase(const TComplexD& v1, const TComplexD& v2, const TComplexD& v0) {
  const TComplexD a = FaultOperatorA();
  // The conjugate stands for a squared, which keeps a and a2 exact mirror images despite the
  // rounded constants.
  const TComplexD a2 = std::conj(a);
  return {v0 + v1 + v2, v0 + a2 * v1 + a * v2, v0 + a * v1 + a2 * v2};
}

double ComplexMag(const TComplexD& z) { return std::hypot(z.real(), z.imag()); }

// Gives radians. When both parts are below 0.001 in size the angle is taken as 0, so 0.0005 +
// j0.0005 gives 0 rather than 45 degrees, and numerical noise does not show up as an arbitrary
// angle.
double ComplexAngle(const TComplexD& z) {
  if (std::fabs(z.real()) < 0.001 && std::fabs(z.imag()) < 0.001) return 0;
  return std::atan2(z.imag(), z.real());
}

namespace {

// Indexes links_. The kinds need separate maps because a bus pointer is the key for its bus, load
// and shunt records alike.
enum TLinkKind { kLinkBus = 0, kLinkGen = 1, kLinkLine = 2, kLinkLoad = 3, kLinkShunt = 4 };

// The map stores void*, so T must be the type that was adopted under that kind. The cast cannot
// check it.
template <class T>
T* Linked(const std::unordered_map<const void*, void*>& links, const void* element) {
  const auto at = links.find(element);
  return at == links.end() ? nullptr : static_cast<T*>(at->second);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Bus results

double TBusSC::GetPhaseVoltageMag(int phase) const {
  // Phases count from 1. Before a result exists, or for a phase outside 1 to 3, the answer is 0,
  // which callers cannot tell from a true zero voltage.
  if (!PhaseVoltages || phase < 1 || phase > 3) return 0;
  return ComplexMag(TComplexD((*PhaseVoltages)[static_cast<std::size_t>(phase - 1)]));
}

double TBusSC::GetPhaseVoltageAngle(int phase) const {
  if (!PhaseVoltages || phase < 1 || phase > 3) return 0;
  return ComplexAngle(TComplexD((*PhaseVoltages)[static_cast<std::size_t>(phase - 1)]));
}

// Per-unit impedance grows with the base: going from 100 to 200, an impedance of 0.1 becomes 0.2.
// The per-unit voltages do not depend on the power base and are left alone.
void TBusSC::ChangeSystemBase(double newBase, double oldBase) {
  if (!TransferImpedances || !(oldBase > 0)) return;
  for (TFaultComplexS& z : *TransferImpedances) z *= static_cast<float>(newBase / oldBase);
}

// ---------------------------------------------------------------------------------------
// The solver

TPowerSystemSC::TPowerSystemSC(TPowerSystem& ownerCase) : case_(ownerCase) { Reset(); }

// The case must still be alive here, since the settings are written to it and the fault point is
// taken out of it.
TPowerSystemSC::~TPowerSystemSC() {
  StoreSettingsInCase();
  // The temporary fault bus goes back to the branch it split.
  FreeSequenceMatrices();
  if (faultPointBusNumber_ > 0) RemoveFaultPoint();
  faultPointBusNumber_ = 0;
}

// Takes type and impedance from the case settings and forgets the faulted element and location.
// The record vectors and links are not touched.
void TPowerSystemSC::Reset() {
  defaultsCreated_ = false;
  faultCurrent_ = {0, 0};
  faultedBranch_ = nullptr;
  faultedBus_ = nullptr;
  const TFaultCaseSettings& s = case_.FaultSettings();
  faultType_ = s.FaultType;
  faultLocation_ = 0;
  faultImpedance_ = {s.FaultR, s.FaultX};
}

void TPowerSystemSC::StoreSettingsInCase() {
  TFaultCaseSettings& s = case_.FaultSettings();
  s.FaultType = faultType_;
  s.FaultR = faultImpedance_.real();
  s.FaultX = faultImpedance_.imag();
  // Only the low seven bits are stored, so 130 would be kept as 2.
  s.PreFaultProfile = PreFaultProfile() & 0x7F;
  s.IECVoltage = static_cast<float>(IECVoltage());
  s.IECPowerFactorAngle = static_cast<float>(IECPowerFactorAngle());
}

float TPowerSystemSC::FaultedBusNominalKV() const {
  // -1 stands for "no faulted bus".
  return faultedBus_ ? faultedBus_->GetKnownNomVolt() : -1.0F;
}

// This and the option accessors that follow go to TFaultOptions, so a change made through one
// solver is seen by the others too.
bool TPowerSystemSC::ShowCurrentsInAmps() { return TFaultOptions::getFAFaultCurDisplayAmps(); }
void TPowerSystemSC::SetShowCurrentsInAmps(bool value) { TFaultOptions::setFAFaultCurDisplayAmps(value); }
int TPowerSystemSC::PreFaultProfile() { return TFaultOptions::getFAPreFaultProfile(); }
void TPowerSystemSC::SetPreFaultProfile(int profile) { TFaultOptions::setFAPreFaultProfile(profile); }

void TPowerSystemSC::GetProfileOptions(bool& ratioOne, bool& chargingZero, int& shuntMode) {
  ratioOne = TFaultOptions::getFASetTRRatio();
  chargingZero = TFaultOptions::getFASetLineCharging();
  shuntMode = TFaultOptions::getFASetShuntElements();
}

void TPowerSystemSC::SetProfileOptions(bool ratioOne, bool chargingZero, int shuntMode) {
  TFaultOptions::setFASetTRRatio(ratioOne);
  TFaultOptions::setFASetLineCharging(chargingZero);
  TFaultOptions::setFASetShuntElements(shuntMode);
}

double TPowerSystemSC::IECVoltage() { return TFaultOptions::getFAIECVolt(); }
void TPowerSystemSC::SetIECVoltage(double value) { TFaultOptions::setFAIECVolt(static_cast<float>(value)); }
double TPowerSystemSC::IECPowerFactorAngle() { return TFaultOptions::getFAIECPowerFactor(); }
void TPowerSystemSC::SetIECPowerFactorAngle(double radians) {
  TFaultOptions::setFAIECPowerFactor(static_cast<float>(radians));
}

TFaultProfile TPowerSystemSC::CurrentProfile() {
  TFaultProfile p;
  // PreFaultProfile returns the raw option. Here it is forced into 0 to 2, so 5 becomes 2 and -1
  // becomes 0.
  p.Profile = std::clamp(PreFaultProfile(), 0, 2);
  GetProfileOptions(p.RatioOne, p.ChargingZero, p.ShuntMode);
  p.IECVoltage = IECVoltage();
  p.IECPowerFactorAngle = IECPowerFactorAngle();
  return p;
}

// ---- Records ----

namespace {

// Keeps a record (none for null) and links its element to it.
template <class T>
void Adopt(std::vector<std::unique_ptr<T>>& records, std::unordered_map<const void*, void*>& links,
           const void* element, std::unique_ptr<T> record) {
  // Lets callers pass the result of MakeLoadRecord or MakeShuntRecord straight on, as these give
  // null for a bus without loads or switched shunts.
  if (!record) return;
  // The raw pointer is taken before the move. It stays valid when the vector grows or is sorted,
  // because the record itself stays where it is on the heap. For an element adopted twice, the
  // lookup finds the newer record.
  links[element] = record.get();
  records.push_back(std::move(record));
}

}  // namespace

TBusSC* TPowerSystemSC::AddBusSC(TBus* bus, bool sort) {
  Adopt(buses_, links_[kLinkBus], bus, std::make_unique<TBusSC>(bus));
  // The pointer is fetched before sorting, after which back() may be another record. When adding
  // many, pass sort = false and sort once at the end.
  TBusSC* added = buses_.back().get();
  if (sort) SortLists();
  return added;
}

TGenSCRecord* TPowerSystemSC::AddGenSC(TGen* gen, bool isDefault, bool grounded, float r0, float x0,
                                       float r2, float x2, float rn, float xn, float r1, float x1,
                                       bool sort) {
  // The positive sequence values are written to the generator itself. The record is built without
  // them.
  gen->SetImpedanceValue(0, r1);
  gen->SetImpedanceValue(1, x1);
  Adopt(gens_, links_[kLinkGen], gen,
        std::make_unique<TGenSCRecord>(gen, isDefault, grounded, r0, x0, r2, x2, rn, xn));
  TGenSCRecord* added = gens_.back().get();
  if (sort) SortLists();
  return added;
}

TTRLineSC* TPowerSystemSC::AddLineSC(TTRLine* line, bool isDefault, int configuration, bool openInZero,
                                     float r0, float x0, float b0, float g0From, float b0From, float g0To,
                                     float b0To, float rg1, float xg1, float rg2, float xg2, bool sort) {
  Adopt(lines_, links_[kLinkLine], line,
        std::make_unique<TTRLineSC>(line, isDefault, configuration, openInZero, r0, x0, b0, g0From, b0From,
                                    g0To, b0To, rg1, xg1, rg2, xg2));
  TTRLineSC* added = lines_.back().get();
  if (sort) SortLists();
  return added;
}

TLoadSC* TPowerSystemSC::AddLoadSC(TBus* bus, bool isDefault, float g2, float b2, float g0, float b0,
                                   bool sort) {
  Adopt(loads_, links_[kLinkLoad], bus, std::make_unique<TLoadSC>(bus, isDefault, g2, b2, g0, b0));
  TLoadSC* added = loads_.back().get();
  if (sort) SortLists();
  return added;
}

TSShuntSC* TPowerSystemSC::AddShuntSC(TBus* bus, bool isDefault, int blockCount,
                                      const std::array<float, 8>& blocks, float g0, bool sort) {
  // The count is held to 0 to 8 because the block array has eight entries.
  Adopt(shunts_, links_[kLinkShunt], bus,
        std::make_unique<TSShuntSC>(bus, isDefault, std::clamp(blockCount, 0, 8), blocks, g0));
  TSShuntSC* added = shunts_.back().get();
  if (sort) SortLists();
  return added;
}

// Couplings live in the case's list, not in a vector of the solver, so RemoveDefaultRecords leaves
// them in place.
TMutualImpSC* TPowerSystemSC::AddMutualImpSC(int l1From, int l1To, std::string_view l1Circuit, int l2From,
                                             int l2To, std::string_view l2Circuit, float r, float x, float s1,
                                             float e1, float s2, float e2, bool sort) {
  return mutuals().Add(std::make_unique<TMutualImpSC>(l1From, l1To, l1Circuit, l2From, l2To, l2Circuit, r, x,
                                                     s1, e1, s2, e2),
                      sort);
}

namespace {

// Sorts the records by a key computed once per record (stable).
template <class T, class TKeyOf>
void SortByKey(std::vector<std::unique_ptr<T>>& records, TKeyOf keyOf) {
  // Besides saving work, this guards the use of front() in decltype's company: an empty vector
  // needs no sorting.
  if (records.size() < 2) return;
  using TKey = decltype(keyOf(*records.front()));
  // Keys are paired with their records so that the comparison never has to visit the elements. The
  // vector holds null pointers until the last loop moves the records back.
  std::vector<std::pair<TKey, std::unique_ptr<T>>> keyed;
  keyed.reserve(records.size());
  for (auto& r : records) {
    TKey key = keyOf(*r);
    keyed.emplace_back(std::move(key), std::move(r));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t k = 0; k < keyed.size(); ++k) records[k] = std::move(keyed[k].second);
}

// A null bus counts as number 0 and so sorts ahead of positive bus numbers.
int NumberOf(const TBus* bus) { return bus ? bus->GetBusNum() : 0; }

}  // namespace

// Orders by bus number, then by identifier for generators, and by from bus, to bus and circuit for
// branches. The links need no update, since they point at the records and not at positions.
void TPowerSystemSC::SortLists() {
  SortByKey(buses_, [](const TBusSC& r) { return NumberOf(r.Bus); });
  SortByKey(gens_, [](const TGenSCRecord& r) { return std::make_tuple(NumberOf(r.Gen->GetBus()), TrimBlank(r.Gen->GetID())); });
  SortByKey(lines_, [](const TTRLineSC& r) {
    return std::make_tuple(NumberOf(r.Line->GetFromBus()), NumberOf(r.Line->GetToBus()), TrimBlank(r.Line->GetCircuit()));
  });
  SortByKey(loads_, [](const TLoadSC& r) { return NumberOf(r.Bus); });
  SortByKey(shunts_, [](const TSShuntSC& r) { return NumberOf(r.Bus); });
}

// The generator's own arrays hold negative sequence at index 1 and zero sequence at index 2, while
// the record takes zero sequence first.
std::unique_ptr<TGenSCRecord> TPowerSystemSC::MakeGenRecord(TGen& gen) {
  const float r1 = gen.GetImpedanceValue(0);
  const float x1 = gen.GetImpedanceValue(1);
  if (const TGenSC* own = gen.GetFaultRecord())
    return std::make_unique<TGenSCRecord>(&gen, false, own->NeutralGrounded, static_cast<float>(own->SeqR[2]),
                                          static_cast<float>(own->SeqX[2]), static_cast<float>(own->SeqR[1]),
                                          static_cast<float>(own->SeqX[1]), static_cast<float>(own->NeutralR),
                                          static_cast<float>(own->NeutralX));
  // Without own data, zero and negative sequence copy the positive sequence and the neutral is
  // solidly grounded. With R1 = 0.01 and X1 = 0.2, both get 0.01 and 0.2, and the neutral
  // impedance is 0.
  return std::make_unique<TGenSCRecord>(&gen, true, true, r1, x1, r1, x1, 0, 0);
}

std::unique_ptr<TTRLineSC> TPowerSystemSC::MakeLineRecord(TTRLine& branch) {
  // A branch without data of its own takes the estimate.
  const bool own = branch.GetSequenceData() != nullptr;
  // Copied by value, since the estimate is a result and not something the branch stores. The !own
  // below marks the record as a default.
  const TTRLineSequenceData d = own ? *branch.GetSequenceData() : branch.EstimatedSequenceData();
  return std::make_unique<TTRLineSC>(
      &branch, !own, d.Configuration, d.OpenInZeroSequence, static_cast<float>(d.R0), static_cast<float>(d.X0),
      static_cast<float>(d.B0), static_cast<float>(d.GFrom), static_cast<float>(d.BFrom), static_cast<float>(d.GTo),
      static_cast<float>(d.BTo), static_cast<float>(d.GroundRFrom), static_cast<float>(d.GroundXFrom),
      static_cast<float>(d.GroundRTo), static_cast<float>(d.GroundXTo));
}

std::unique_ptr<TLoadSC> TPowerSystemSC::MakeLoadRecord(TBus& bus) {
  if (bus.Loads().empty()) return nullptr;
  // Array order is G2, G0, B2, B0 and the record wants G2, B2, G0, B0. A bus with loads but no
  // data gets a default record of zeros.
  if (const auto& d = bus.GetFaultLoadData())
    return std::make_unique<TLoadSC>(&bus, false, (*d)[0], (*d)[2], (*d)[1], (*d)[3]);
  return std::make_unique<TLoadSC>(&bus, true, 0, 0, 0, 0);
}

std::unique_ptr<TSShuntSC> TPowerSystemSC::MakeShuntRecord(TBus& bus) {
  if (!bus.HasSwitchedShunts()) return nullptr;
  if (const TSShuntSeqData* d = bus.GetFaultShuntData())
    return std::make_unique<TSShuntSC>(&bus, false, std::clamp<int>(d->BlockCount, 0, 8), d->BlockB0, d->G0);
  // The default takes its block count from the first switched shunt and sets the susceptance of
  // all blocks to zero.
  return std::make_unique<TSShuntSC>(&bus, true, std::clamp(bus.SwitchedShunts().front()->GetBlockCount(), 0, 8),
                                     std::array<float, 8>{}, 0);
}

// Starts from empty vectors, so calling it again rebuilds the records instead of doubling them.
// Changes made only in the old records are lost, and pointers to them become invalid.
void TPowerSystemSC::CreateDefaultRecords() {
  RemoveDefaultRecords();
  for (TBus* bus : case_.Buses()) AddBusSC(bus, false);
  for (TBus* bus : case_.Buses())
    for (TGen* gen : bus->Generators()) Adopt(gens_, links_[kLinkGen], gen, MakeGenRecord(*gen));
  for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch())
    Adopt(lines_, links_[kLinkLine], b, MakeLineRecord(*b));
  for (TBus* bus : case_.Buses()) {
    Adopt(loads_, links_[kLinkLoad], bus, MakeLoadRecord(*bus));
    Adopt(shunts_, links_[kLinkShunt], bus, MakeShuntRecord(*bus));
  }
  // The loops above add without sorting, so one sort here does for all five vectors.
  SortLists();
  defaultsCreated_ = true;
}

// Removes all records, including those made from an element's own data. The links go in the same
// step, because they would otherwise point at freed records.
void TPowerSystemSC::RemoveDefaultRecords() {
  buses_.clear();
  gens_.clear();
  lines_.clear();
  loads_.clear();
  shunts_.clear();
  for (auto& links : links_) links.clear();
  defaultsCreated_ = false;
}

// Goes further than RemoveDefaultRecords by also wiping the data on the case's elements and the
// couplings. Whoever may need the data again must copy it first, as LoadFaultSequenceDataAux does.
void TPowerSystemSC::ClearAllRecords() {
  RemoveDefaultRecords();
  mutuals().Clear();
  for (TBus* bus : case_.Buses()) {
    bus->SetFaultLoadData(0, 0, 0, 0);
    bus->SetFaultShuntData(nullptr);
    for (TGen* gen : bus->Generators()) gen->ClearFaultRecord();
  }
  for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) b->SetSequenceData(b->EstimatedSequenceData());
}

// Looks at the case and not at the solver's records, so the answer does not depend on whether
// CreateDefaultRecords has run.
bool TPowerSystemSC::HasSequenceData() const {
  if (mutuals().Count() > 0) return true;
  for (const TBus* bus : case_.Buses()) {
    if (bus->GetFaultShuntData() || bus->GetFaultLoadData()) return true;
    for (const TGen* gen : bus->Generators())
      if (gen->GetFaultRecord()) return true;
  }
  for (const TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch())
    if (b->GetSequenceData()) return true;
  return false;
}

TSCMutualImpList& TPowerSystemSC::MutualList() const { return case_.MutualImpedances(); }

TBusSC* TPowerSystemSC::FindBusSC(const TBus* bus) const { return Linked<TBusSC>(links_[kLinkBus], bus); }
TGenSCRecord* TPowerSystemSC::FindGenSC(const TGen* gen) const {
  return Linked<TGenSCRecord>(links_[kLinkGen], gen);
}
TTRLineSC* TPowerSystemSC::FindLineSC(const TTRLine* line) const {
  return Linked<TTRLineSC>(links_[kLinkLine], line);
}
TLoadSC* TPowerSystemSC::FindLoadSC(const TBus* bus) const { return Linked<TLoadSC>(links_[kLinkLoad], bus); }
TSShuntSC* TPowerSystemSC::FindShuntSC(const TBus* bus) const {
  return Linked<TSShuntSC>(links_[kLinkShunt], bus);
}

// ---- Base change ----

void TPowerSystemSC::ChangeSystemBase(double newBase, double oldBase) {
  // Written as negated comparisons so that NaN is refused along with zero and negative bases.
  if (!(oldBase > 0) || !(newBase > 0)) return;
  const double up = newBase / oldBase;
  faultImpedance_ *= static_cast<float>(up);
  // Per-unit current moves against the base: from 100 to 200, the factor for impedance is 2 and a
  // current of 5 becomes 2.5.
  faultCurrent_ *= static_cast<float>(1 / up);
  for (auto& b : buses_) b->ChangeSystemBase(newBase, oldBase);
  for (auto& g : gens_) g->ChangeSystemBase(newBase, oldBase);
  for (auto& l : lines_) l->ChangeSystemBase(newBase, oldBase);
  for (auto& l : loads_) l->ChangeSystemBase(newBase, oldBase);
  for (auto& s : shunts_) s->ChangeSystemBase(newBase, oldBase);
}

// ---- What the elements ask ----

bool TPowerSystemSC::BusFaultVoltage(const TBus& bus, bool phase, int index, std::complex<double>& v) const {
  // Results that are no longer valid count as no record at all. On false, v keeps what the caller
  // had in it, which holds for the four queries below as well.
  const TBusSC* r = resultsValid_ ? FindBusSC(&bus) : nullptr;
  if (!r || index < 1 || index > 3) return false;
  const auto& values = phase ? r->PhaseVoltages : r->SeqVoltages;
  if (!values) return false;
  v = TComplexD((*values)[static_cast<std::size_t>(index - 1)]);
  return true;
}

bool TPowerSystemSC::GenFaultCurrent(const TGen& gen, bool phase, int index, std::complex<double>& i) const {
  const TGenSCRecord* r = resultsValid_ ? FindGenSC(&gen) : nullptr;
  if (!r || !r->FaultCurrents || index < 1 || index > 3) return false;
  i = phase ? r->GetPhaseCurrent(index, *this) : r->GetSeqCurrent(index);
  return true;
}

bool TPowerSystemSC::BranchFaultCurrent(const TTRLine& branch, bool phase, int index,
                                        std::complex<double>& i) const {
  const TTRLineSC* r = resultsValid_ ? FindLineSC(&branch) : nullptr;
  // Branch indices run to 6, where the other elements stop at 3.
  if (!r || !r->FromCurrents || index < 1 || index > 6) return false;
  i = phase ? r->GetPhaseCurrent(index, *this) : r->GetSeqCurrent(index);
  return true;
}

bool TPowerSystemSC::LoadFaultCurrent(const TBus& bus, const TBusLoad* load, int phase,
                                      std::complex<double>& i) const {
  const TLoadSC* r = resultsValid_ ? FindLoadSC(&bus) : nullptr;
  if (!r || !r->FaultCurrents || phase < 1 || phase > 3) return false;
  // The record covers the whole bus. The load pointer goes along so that GetPhaseCurrent can work
  // out the part asked for.
  i = r->GetPhaseCurrent(phase, load, *this);
  return true;
}

bool TPowerSystemSC::ShuntFaultCurrent(const TBus& bus, const TSwitchedSHunt* shunt, int phase,
                                       std::complex<double>& i) const {
  const TSShuntSC* r = resultsValid_ ? FindShuntSC(&bus) : nullptr;
  if (!r || !r->FaultCurrents || phase < 1 || phase > 3) return false;
  i = r->GetPhaseCurrent(phase, shunt, *this);
  return true;
}

std::complex<double> TPowerSystemSC::TotalFaultCurrent() const { return TComplexD(faultCurrent_); }

void TPowerSystemSC::BranchDeleted(const TTRLine& branch) {
  // The solver's own sections of a fault point go without taking the couplings along.
  if (busy_) return;
  if (TTRLineSC* r = FindLineSC(&branch)) {
    links_[kLinkLine].erase(&branch);
    // The search cannot come up empty: a record found through its link is still in the vector, as
    // the two are added and removed together.
    lines_.erase(std::find_if(lines_.begin(), lines_.end(), [r](const auto& p) { return p.get() == r; }));
  }
  if (faultedBranch_ == &branch) faultedBranch_ = nullptr;
  // The matrices of the last calculation name the branch; the next calculation makes them.
  FreeSequenceMatrices();
  // Its CoupledBranches list holds branch pointers, so keeping it could leave one to the deleted
  // branch.
  mutualMatrix_.reset();
}

namespace {

template <class Record>
void DropRecord(std::vector<std::unique_ptr<Record>>& list, std::unordered_map<const void*, void*>& links,
                const void* element) {
  const auto link = links.find(element);
  if (link == links.end()) return;
  // The address is saved before the link is erased, as the iterator is invalid afterwards. It then
  // serves only for comparison.
  const void* record = link->second;
  links.erase(link);
  std::erase_if(list, [record](const auto& item) { return item.get() == record; });
}

}  // namespace

// Returns false and keeps the matrices when the bus has no load record. Otherwise they are freed,
// since they were built with that record in place.
bool TPowerSystemSC::RemoveLoadSC(const TBus* bus) {
  if (!FindLoadSC(bus)) return false;
  DropRecord(loads_, links_[kLinkLoad], bus);
  FreeSequenceMatrices();
  return true;
}

bool TPowerSystemSC::RemoveShuntSC(const TBus* bus) {
  if (!FindShuntSC(bus)) return false;
  DropRecord(shunts_, links_[kLinkShunt], bus);
  FreeSequenceMatrices();
  return true;
}

void TPowerSystemSC::ElementDeleted(const TKyObject& element) {
  if (busy_) return;
  // The casts need an object that is still whole. Once its derived destructor has finished,
  // dynamic_cast would give null and the records would stay behind.
  if (const auto* gen = dynamic_cast<const TGen*>(&element)) {
    DropRecord(gens_, links_[kLinkGen], gen);
    return;
  }
  const auto* bus = dynamic_cast<const TBus*>(&element);
  if (!bus) return;
  // One bus can have three records under the same key, and each sits in its own link map.
  DropRecord(buses_, links_[kLinkBus], bus);
  DropRecord(loads_, links_[kLinkLoad], bus);
  DropRecord(shunts_, links_[kLinkShunt], bus);
  if (faultedBus_ == bus) {
    faultedBus_ = nullptr;
    resultsValid_ = false;
  }
  // A fault point deleted by hand is no longer the solver's to remove.
  if (faultPointBus_ == bus) faultPointBus_ = nullptr;
  FreeSequenceMatrices();
  mutualMatrix_.reset();
}

// The list can contain nulls, from an unset fault point, faulted bus or faulted branch, and
// repeats, as a bus may come from its bus, load and shunt records.
void TPowerSystemSC::AddReferencedObjects(std::vector<const TKyObject*>& objects) const {
  for (const auto& r : buses_) objects.push_back(r->Bus);
  for (const auto& r : gens_) objects.push_back(r->Gen);
  for (const auto& r : lines_) objects.push_back(r->Line);
  for (const auto& r : loads_) objects.push_back(r->Bus);
  for (const auto& r : shunts_) objects.push_back(r->Bus);
  for (const TBus* bus : {faultPointBus_, faultedBus_}) objects.push_back(bus);
  objects.push_back(faultedBranch_);
  if (mutualMatrix_)
    for (const TTRLine* branch : mutualMatrix_->CoupledBranches) objects.push_back(branch);
}

// ---------------------------------------------------------------------------------------

namespace {

// A static inside the function is built on first use, so a hook can be set even during the
// start-up of other static objects.
TFaultDisplayHook& DisplayHook() {
  static TFaultDisplayHook hook;
  return hook;
}

}  // namespace

TFaultDisplayHook SetFaultDisplayHook(TFaultDisplayHook hook) {
  // The previous hook is handed back so that a caller can put it in place again later. Passing an
  // empty hook turns the notices off.
  TFaultDisplayHook before = std::move(DisplayHook());
  DisplayHook() = std::move(hook);
  return before;
}

void NotifyFaultDisplays(TFaultDisplayNotice notice, const TPowerSystemSC& solver) {
  if (DisplayHook()) DisplayHook()(notice, solver);
}

// A solver of another type fails the cast and is replaced, just as a missing one is created. The
// case owns the solver, so the reference lasts only until the case is given another one.
TPowerSystemSC& GetOrCreateFaultSolver(TPowerSystem& ownerCase) {
  if (auto* solver = dynamic_cast<TPowerSystemSC*>(ownerCase.GetFaultSolver())) return *solver;
  ownerCase.SetFaultSolver(std::make_unique<TPowerSystemSC>(ownerCase));
  return *static_cast<TPowerSystemSC*>(ownerCase.GetFaultSolver());
}

// Unlike GetOrCreateFaultSolver this never creates anything. Null means that the case has no
// solver of this type.
TPowerSystemSC* FaultSolverOf(const TPowerSystem& ownerCase) {
  return dynamic_cast<TPowerSystemSC*>(ownerCase.GetFaultSolver());
}

}  // namespace ky
