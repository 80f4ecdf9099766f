/*
 * Collects the results of a PV study, a container per scenario and a set that holds the
 * containers. A solved transfer level is first stored as pending (the point, the sampled values,
 * violations, inadequate buses and low-voltage buses) and is later committed, inserted into the
 * base case, or dropped. Contingency scenarios append their steps, while the base case inserts in
 * ascending nominal shift, so its parallel lists must all change at the same index. The set
 * decides which element fields are sampled by reading the tracking toggles of the case's objects,
 * and its CommitStep drives the commits of the containers. The step shift reaches the commit
 * methods in per unit and is multiplied by the base to compare it with the stored nominal MW.
 */
#include "analysis/pv/PVResults.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "analysis/atc/ATCFlowEstimator.h"
#include "analysis/pv/PVObjectTypes.h"
#include "case/FastMonitoring.h"
#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "options/PVOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {

namespace {

// The cast to unsigned char matters because toupper is undefined for negative char values, which
// accented letters can give.
std::string PVResultsUpper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Text that is empty or all white space gives an empty string, which is what Blank relies on.
std::string Trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// The trimmed rest of T from a 1-based position.
std::string RestFrom(const std::string& t, std::size_t position) {
  return position - 1 < t.size() ? Trimmed(std::string_view(t).substr(position - 1)) : std::string();
}

bool Blank(const std::string& s) { return Trimmed(s).empty(); }

}  // namespace

// Declared ahead because AddResultObjectFor calls it, while its definition needs the track tables
// that come much later.
bool SetElementTracked(TKyObject& element, std::uint16_t field, int location);

// Replaces each listed character by an underscore and keeps the length. Dots are replaced too, so
// an extension must be added after this call and not before.
std::string MakeFileNameSafe(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (std::string_view("\"*/<>?|:\\.").find(c) != std::string_view::npos) c = '_';
  return out;
}

// ---- Critical information ----

std::string TKyPVCriticalInfo::ReasonText() const {
  switch (Kind) {
    case 1: return "Reached Nose";
    // The detail follows after a single space here, while kinds 5 to 7 use " - ". ParseReason
    // depends on these exact separators for its start positions.
    case 2: return Blank(Detail) ? "Inadequate Voltage" : "Inadequate Voltage " + Detail;
    case 3: return "Source Maxed";
    case 4: return "Sink Maxed";
    case 5: return Blank(Detail) ? "Solvable Reverse Transfer" : "SRT - " + Detail;
    case 6: return Blank(Detail) ? "RT Source Maxed" : "RT Source Maxed - " + Detail;
    case 7: return Blank(Detail) ? "RT Sink Maxed" : "RT Sink Maxed - " + Detail;
    case 8: return "Reached Nose in Base Case";
    default: return {};
  }
}

// The inverse of ReasonText, ignoring case and outer blanks. Text that matches no reason leaves
// the record as it was.
void TKyPVCriticalInfo::ParseReason(const std::string& text) {
  const std::string t = Trimmed(text);
  const std::string u = PVResultsUpper(t);
  // The nose reasons are compared whole, because "Reached Nose" is also the beginning of "Reached
  // Nose in Base Case", which has to end up as kind 8.
  if (u == "REACHED NOSE") {
    Kind = 1;
  } else if (u.compare(0, 18, "INADEQUATE VOLTAGE") == 0 && u.size() >= 18) {
    Kind = 2;
    // The phrase is 18 characters long, so the detail starts at position 19. "Inadequate Voltage
    // at Bus 5" gives the detail "at Bus 5", the blank between them being trimmed.
    Detail = RestFrom(t, 19);
  } else if (u == "SOURCE MAXED") {
    Kind = 3;
  } else if (u == "SINK MAXED") {
    Kind = 4;
  } else if (u == "SOLVABLE REVERSE TRANSFER") {
    Kind = 5;
  } else if (u.size() >= 6 && u.compare(0, 6, "SRT - ") == 0) {
    Kind = 5;
    Detail = RestFrom(t, 7);
  } else if (u.size() >= 15 && u.compare(0, 15, "RT SOURCE MAXED") == 0) {
    Kind = 6;
    // "RT Source Maxed - " takes 18 characters, so the detail starts at 19. Without a detail the
    // text ends at 15 and RestFrom returns an empty string.
    Detail = RestFrom(t, 19);
  } else if (u.size() >= 13 && u.compare(0, 13, "RT SINK MAXED") == 0) {
    Kind = 7;
    Detail = RestFrom(t, 17);
  } else if (u == "REACHED NOSE IN BASE CASE") {
    Kind = 8;
  }
}

// ---- Result objects ----

TKyObject* TKyPVResultObject::SampledElement() const {
  TKyObject* o = GetMonitoredObject();
  if (auto* bus = dynamic_cast<TBus*>(o))
    if (TBus* rep = bus->GetRepresentativeBus(); rep && rep != bus) return rep;
  return o;
}

// The new object carries the element, field, location and manual flag but no values. The
// ExtraMonitor mark and the pending value come across through Assign.
std::unique_ptr<TBasicResultObject> TKyPVResultObject::CreateFor(TResultListContainer* container) const {
  return std::make_unique<TKyPVResultObject>(container, GetMonitoredObject(), Field(), Location(), Manual());
}

// The base class copies its share first. The cast lets a source of another result type pass, in
// which case the PV members stay unchanged.
void TKyPVResultObject::Assign(const TBasicResultObject& source) {
  TMonitoredResultObject::Assign(source);
  if (const auto* r = dynamic_cast<const TKyPVResultObject*>(&source); r && r != this) {
    Pending = r->Pending;
    ExtraMonitor = r->ExtraMonitor;
  }
}

// ---- Containers ----

TKyPVResultListContainer::TKyPVResultListContainer(TCtgRec* contingency) : contingency_(contingency) {
  // The three columns hold export, import and nominal shift, and must always have the same length.
  CreateValueLists(3);
  // Only the base case keeps the texts of newly critical scenarios per point. The null pointer is
  // how AddNewlyCritical and the insertions below recognise a contingency.
  if (!contingency_) newlyCritical_ = std::make_unique<std::vector<std::string>>();
}

TKyPVResultListContainer::~TKyPVResultListContainer() = default;

std::string TKyPVResultListContainer::ScenarioName() const {
  return contingency_ ? contingency_->GetName() : std::string("base case");
}

std::string TKyPVResultListContainer::ScenarioKeyText() const {
  return contingency_ ? contingency_->whoAmI(0, 0) : std::string("BASE CASE");
}

TKyPVResultListContainerSet* TKyPVResultListContainer::Set() const {
  return dynamic_cast<TKyPVResultListContainerSet*>(Owner());
}

// Leaves the solved state in the power system, where the sampling and voltage checks read it
// afterwards. A contingency reports its success directly, while the base case is judged by the
// solution status after the solve.
bool TKyPVResultListContainer::SolveScenario(TPowerSystem& ps) {
  if (contingency_) {
    int iterations = 0;
    return contingency_->ApplyAndSolve(KyCallerPV, &ps, false, true, iterations);
  }
  bool changed = false;
  SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, false, KyCallerPV, false, true, -1);
  return ps.GetSolutionStatus() == KySolutionSolved;
}

// The nominal column stands for all three, so a point counts once its nominal value is in place.
int TKyPVResultListContainer::PointCount() const {
  const std::vector<double>* n = ValueList(KyPVColNominal);
  return n ? static_cast<int>(n->size()) : 0;
}

float TKyPVResultListContainer::PointValue(int column, int index) const {
  return static_cast<float>(ValueAt(column, index));
}

// Maps the three transfer fields onto their columns. Any other field gives 0 and not an error.
float TKyPVResultListContainer::PointColumnValue(std::uint16_t field, int index) const {
  switch (field) {
    case 925: return PointValue(KyPVColNominal, index);
    case 926: return PointValue(KyPVColExport, index);
    case 927: return PointValue(KyPVColImport, index);
    default: return 0;
  }
}

void TKyPVResultListContainer::AppendPoint(float exportMW, float importMW, float nominalMW) {
  if (!HasValueLists() || ValueListCount() < 3) CreateValueLists(3);
  ValueList(KyPVColExport)->push_back(exportMW);
  ValueList(KyPVColImport)->push_back(importMW);
  ValueList(KyPVColNominal)->push_back(nominalMW);
}

// The index is clamped to the list, so a position past the end appends. The same clamped index
// goes into all three columns to keep a point's numbers together.
void TKyPVResultListContainer::InsertPoint(int index, float exportMW, float importMW, float nominalMW) {
  if (!HasValueLists() || ValueListCount() < 3) CreateValueLists(3);
  auto insertAt = [index](std::vector<double>& list, float v) {
    const auto at = static_cast<std::ptrdiff_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + at, v);
  };
  insertAt(*ValueList(KyPVColExport), exportMW);
  insertAt(*ValueList(KyPVColImport), importMW);
  insertAt(*ValueList(KyPVColNominal), nominalMW);
}

// Call it while the solution of this level is still in the case, because the monitored values are
// sampled in the same call.
void TKyPVResultListContainer::StorePoint(bool pending, float exportMW, float importMW, float nominalMW) {
  const TKyPVResultListContainerSet* set = Set();
  // Sets of other tool kinds keep no points. A container that belongs to no set passes this test
  // and does store.
  if (set && set->ToolKind() != 5 && set->ToolKind() != 6) return;
  if (pending)
    pendingPoint_ = TKyPVShiftLevelRecord{exportMW, importMW, nominalMW};
  else
    AppendPoint(exportMW, importMW, nominalMW);
  SampleMonitoredValues(pending);
}

// The order of the set's list becomes the order of the result objects. Nothing is created for a
// container outside a set.
void TKyPVResultListContainer::CreateResultObjects() {
  const TKyPVResultListContainerSet* set = Set();
  if (!set) return;
  for (const TPVMonitoredElement& m : set->ResultObjectOrder())
    if (m.Element) {
      auto r = std::make_unique<TKyPVResultObject>(this, m.Element, m.Field, m.Location, false);
      r->ExtraMonitor = m.ExtraMonitor;
      AddResult(std::move(r));
    }
}

void TKyPVResultListContainer::SampleMonitoredValues(bool pending) {
  // Result objects are made at the first sampling, so the monitored elements must be built before
  // the first point is stored.
  if (Count() == 0) CreateResultObjects();
  for (int i = 0; i < Count(); ++i) {
    auto* r = static_cast<TKyPVResultObject*>(ResultAt(i));
    // Extra monitors are not read from the solved case. StoreExtraMonitorValues fills them from
    // values captured earlier, and sampling here as well would give them two values per point.
    if (r->ExtraMonitor) continue;
    bool valid = false;
    long double v = 0;
    if (TKyObject* o = r->SampledElement()) v = o->SGGetValue(r->Field(), r->Location(), 0, valid);
    // A value that cannot be read is stored as 0 and not skipped, so the series keeps one value
    // per point and stays aligned with the columns.
    const auto value = static_cast<float>(valid ? v : 0.0L);
    if (pending)
      r->Pending = value;
    else
      r->AppendValue(value);
  }
}

TKyPVResultObject* TKyPVResultListContainer::FindResultObject(const TKyObject* element, std::uint16_t field,
                                                              int location) const {
  return static_cast<TKyPVResultObject*>(FindMonitoredResult(*this, element, field, location));
}

// Also switches on the tracking toggle of the case element itself, so a later
// BuildMonitoredElements finds the field again. A field without a toggle for this kind of element
// gives null and adds nothing.
TKyPVResultObject* TKyPVResultListContainer::AddResultObjectFor(TKyObject* element, std::uint16_t field,
                                                                int location) {
  if (!element || !SetElementTracked(*element, field, location)) return nullptr;
  if (TKyPVResultListContainerSet* set = Set()) set->AddMonitoredElement(element, field, location);
  return static_cast<TKyPVResultObject*>(
      AddResult(std::make_unique<TKyPVResultObject>(this, element, field, location, false)));
}

TKyPVResultObject* TKyPVResultListContainer::AddExtraMonitorResult(TKyObject* element, std::uint16_t field) {
  // Field 132 goes with a branch and 184 with an interface, the same pairing
  // BuildMonitoredElements uses. Any other combination is refused.
  const bool fits = (field == 132 && dynamic_cast<TTRLine*>(element)) || (field == 184 && dynamic_cast<TInterface*>(element));
  if (!fits) return nullptr;
  if (TKyPVResultListContainerSet* set = Set()) set->AddExtraMonitor(element, field);
  auto r = std::make_unique<TKyPVResultObject>(this, element, field, 0, false);
  r->ExtraMonitor = true;
  return static_cast<TKyPVResultObject*>(AddResult(std::move(r)));
}

void TKyPVResultListContainer::CommitPendingPoint(bool insert, int index) {
  if (!pendingPoint_) return;
  // Copied out before the commit, and the pending point is reset afterwards, so a second commit of
  // the same step does nothing.
  const TKyPVShiftLevelRecord p = *pendingPoint_;
  if (insert)
    InsertPoint(index, p.Export, p.Import, p.Nominal);
  else
    AppendPoint(p.Export, p.Import, p.Nominal);
  pendingPoint_.reset();
}

void TKyPVResultListContainer::CommitPendingValues(bool insert, int index) {
  for (int i = 0; i < Count(); ++i) {
    auto* r = static_cast<TKyPVResultObject*>(ResultAt(i));
    // A result without a pending value gets no entry for this step. Resetting the value after the
    // commit keeps it from being stored again at the next level.
    if (!r->Pending) continue;
    if (insert)
      r->InsertValue(index, *r->Pending);
    else
      r->AppendValue(*r->Pending);
    r->Pending.reset();
  }
}

// Commits all parts of a pending step except the monitored values, which the callers commit
// through CommitPendingValues with the same insert flag and index.
void TKyPVResultListContainer::CommitPendingStep(bool insert, int index, float shift, bool flagInadequate) {
  CommitPendingPoint(insert, index);
  CommitPendingViolations();
  CommitInadequateBuses(insert, index, shift, flagInadequate);
  CommitLowVoltageBuses();
}

void TKyPVResultListContainer::CommitLowVoltageBuses() {
  // Replaces the list of the previous step. When the new step has no such buses, the committed
  // list becomes null.
  committedLow_ = pendingLow_ ? std::make_unique<std::vector<TBus*>>(*pendingLow_) : nullptr;
  pendingLow_.reset();
}

// Looks a nominal shift up in the ascending nominal column. When found is true the result is the
// index of the matching point, otherwise it is the position where the value has to be inserted to
// keep the order. With no points it returns 0 and not found.
int TKyPVResultListContainer::FindShiftLevel(float tolerance, float value, bool& found) const {
  found = false;
  const int n = PointCount();
  if (n == 0) return 0;
  auto N = [this](int i) { return PointValue(KyPVColNominal, i); };
  const float v = value;
  int k = 0;
  if (v == N(n - 1)) {
    found = true;
    return n - 1;
  }
  if (v > N(n - 1)) {
    k = n;
  } else if (v > N(0)) {
    // Binary search for a value strictly between the first and last point. With 0, 100, 200, 300
    // and v = 150, mid goes 1, 2, 1 and ends at 1, so k becomes 2, the place between 100 and 200.
    int lo = 0, hi = n - 1, mid = 0;
    bool exact = false;
    while (lo != hi) {
      mid = (lo + hi) / 2;
      if (v == N(mid)) {
        exact = true;
        break;
      }
      if (v > N(mid))
        lo = mid;
      else
        hi = mid;
      // With two neighbours left, mid equals lo again and lo = mid would change nothing. Closing
      // the interval here is what ends the loop.
      if (mid == lo && hi == lo + 1) hi = lo;
    }
    k = exact ? mid : mid + 1;
    if (exact) {
      found = true;
      return k;
    }
  } else {
    if (v == N(0)) {
      found = true;
      return 0;
    }
    k = 0;
  }
  // No exact match, so the neighbours are tried within the tolerance, the one above first. With
  // points 0, 100, 200 and tolerance 1, v = 199.5 gives index 2, and v = 100.4 first gets k = 2
  // and then matches index 1 below. A difference equal to the tolerance does not match.
  if (k >= 0 && k < n && std::fabs(N(k) - v) < tolerance) {
    found = true;
    return k;
  }
  if (k >= 1 && std::fabs(N(k - 1) - v) < tolerance) {
    found = true;
    return k - 1;
  }
  if (k + 1 < n && std::fabs(N(k + 1) - v) < tolerance) {
    found = true;
    return k + 1;
  }
  return k;
}

// Creates a default record on first use, after which the container has critical information.
TKyPVCriticalInfo& TKyPVResultListContainer::EnsureCritical() {
  if (!critical_) critical_.emplace();
  return *critical_;
}

void TKyPVResultListContainer::SetCriticalInfo(std::uint8_t kind, TBus* pBus, const std::string& detail,
                                               float mwMismatch, float mvarMismatch, TBus* qBus) {
  // Replaces the whole record, so a bus or detail from an earlier reason does not survive.
  critical_ = TKyPVCriticalInfo{kind, pBus, qBus, mwMismatch, mvarMismatch, detail};
}

void TKyPVResultListContainer::SetMaxShiftLevels(float exportMW, float importMW, float nominalMW) {
  maxShift_ = TKyPVShiftLevelRecord{exportMW, importMW, nominalMW};
}

// Reads the committed columns, so a step that is still pending does not count.
void TKyPVResultListContainer::SetMaxShiftFromLastPoint() {
  const int last = PointCount() - 1;
  SetMaxShiftLevels(PointValue(KyPVColExport, last), PointValue(KyPVColImport, last),
                    PointValue(KyPVColNominal, last));
}

// The markers run parallel to the base case's points: true for a level the base case reached
// itself, false for one merged in from a pending point. Walking back from the end finds the
// highest own level. If there is none, the maximum stays as it was.
void TKyPVResultListContainer::SetMaxShiftFromLastBasePoint(const std::vector<bool>& markers) {
  for (int i = static_cast<int>(markers.size()) - 1; i >= 0; --i)
    if (markers[static_cast<std::size_t>(i)]) {
      SetMaxShiftLevels(PointValue(KyPVColExport, i), PointValue(KyPVColImport, i), PointValue(KyPVColNominal, i));
      return;
    }
}

// Writes the current state in both directions, so a contingency that is no longer critical has its
// flag cleared.
void TKyPVResultListContainer::MarkContingencyCritical() {
  if (contingency_) contingency_->PVCritical = IsCritical();
}

std::string TKyPVResultListContainer::CriticalStateFileName() const {
  // The extension is added after the name is made safe, so its dot survives: a scenario "L:1.2"
  // gives "critical_base_state_L_1_2.aux".
  return "critical_base_state_" + MakeFileNameSafe(ScenarioName()) + ".aux";
}

// The worst entry is a plain pointer into the violation chain, so this must run after each change
// of the committed violations. Only low-voltage entries compete, and the lowest voltage wins
// whatever its limit is.
void TKyPVResultListContainer::RecountViolations() {
  violationCount_ = violations_.Count();
  worst_ = nullptr;
  for (const TLimitViol* v : violations_.Items())
    if (v->Kind == lv_kind::VoltLow && (!worst_ || v->Value < worst_->Value)) worst_ = v;
}

void TKyPVResultListContainer::CommitPendingViolations() {
  // The previous step's violations are dropped, so the container holds those of its last committed
  // step and not a history. Until the recount, the worst pointer may refer to an entry that is
  // gone.
  violations_.Clear();
  violations_.Adopt(pendingViolations_.Release());
  RecountViolations();
}

void TKyPVResultListContainer::AddInadequateBus(bool pending, TBus* bus, float nominal, float importMW,
                                                float exportMW) {
  TKyPVInadequateBusRecord r;
  r.Export = exportMW;
  r.Import = importMW;
  r.Nominal = nominal;
  r.Bus = bus;
  // The voltage is read from the bus at this moment, so the call belongs before the case is solved
  // for another level.
  r.Voltage = static_cast<float>(bus->GetVoltPU());
  if (pending) {
    if (!pendingInadequate_) pendingInadequate_ = std::make_unique<TKyPVInadequateList>();
    // The list is created with its first bus. A null list therefore means that the step had no
    // inadequate bus.
    pendingInadequate_->push_back(r);
  } else if (!inadequatePerPoint_.empty()) {
    auto& last = inadequatePerPoint_.back();
    if (!last) last = std::make_unique<TKyPVInadequateList>();
    last->push_back(r);
  }
}

bool TKyPVResultListContainer::HasStoredInadequate() const {
  return std::any_of(inadequatePerPoint_.begin(), inadequatePerPoint_.end(),
                     [](const auto& l) { return l && !l->empty(); });
}

void TKyPVResultListContainer::CommitInadequateBuses(bool insert, int index, float shift, bool flagInadequate) {
  // Must come before the move below, because the update reads the pending list that the move
  // empties.
  if (flagInadequate) UpdateInadequateShift(shift, TPVOptions::getPVCInterpolateInadequate());
  if (insert) {
    const auto at = static_cast<std::ptrdiff_t>(std::clamp(index, 0, static_cast<int>(inadequatePerPoint_.size())));
    // A slot is added even when the pending list is null. That keeps one slot per point, so the
    // index of a point also finds its inadequate buses.
    inadequatePerPoint_.insert(inadequatePerPoint_.begin() + at, std::move(pendingInadequate_));
  } else {
    inadequatePerPoint_.push_back(std::move(pendingInadequate_));
  }
  pendingInadequate_.reset();
}

TBus* TKyPVResultListContainer::LowestInadequateBus(float& voltage) const {
  // 9999 stands for no voltage found, and it is also what the caller gets when the result is null.
  // On equal voltages the first bus in the list wins.
  voltage = 9999;
  TBus* bus = nullptr;
  if (!pendingInadequate_) return nullptr;
  for (const TKyPVInadequateBusRecord& r : *pendingInadequate_)
    if (r.Voltage < voltage) {
      voltage = r.Voltage;
      bus = r.Bus;
    }
  return bus;
}

std::string TKyPVResultListContainer::InadequateBusText() const {
  float v = 0;
  TBus* bus = LowestInadequateBus(v);
  if (!bus) return {};
  return "at Bus " + bus->GetIdentifierText() + " " + FormatRealStr(5, 3, v);
}

// Keeps the inadequate shift that lies closest to zero, with its lowest bus and voltage. With
// interpolation on it also estimates the shift at which the threshold was crossed, between the
// last adequate step and this one.
void TKyPVResultListContainer::UpdateInadequateShift(float shift, bool interpolate) {
  bool newClosest = false;
  TBus* found = nullptr;
  if (std::fabs(shift) < std::fabs(inadequateShift_)) {
    newClosest = true;
    float v = 0;
    if (TBus* bus = LowestInadequateBus(v)) {
      found = bus;
      inadequateShift_ = shift;
      inadequateBus_ = bus;
      inadequateVoltage_ = v;
    }
  }
  if (!interpolate) return;
  // A shift of practically zero is already the start of the transfer, so there is nothing to
  // interpolate towards. The measured bus and voltage are taken as the interpolated result.
  if (std::fabs(shift) <= 0.0001F && found) {
    interpolatedShift_ = inadequateShift_;
    interpolatedBus_ = inadequateBus_;
    interpolatedThreshold_ = inadequateVoltage_;
    return;
  }
  InterpolateInadequateShift(newClosest, shift);
}

// Binary search by bus number, which requires the previous list to be sorted. The pointer is
// compared as well, so a different bus with the same number is not accepted. The voltage is 0 when
// the result is false.
bool TKyPVResultListContainer::PreviousStepVoltage(const TBus* bus, float& voltage) const {
  voltage = 0;
  const auto at = std::lower_bound(previousCandidates_.begin(), previousCandidates_.end(), bus->GetBusNum(),
                                   [](const TCandidate& c, int n) { return c.Bus->GetBusNum() < n; });
  if (at == previousCandidates_.end() || at->Bus != bus) return false;
  voltage = at->Voltage;
  return true;
}

// Type 1 takes the low limit that applies to the scenario, type 2 the bus's own limit in the
// chosen limit set, and any other type the fixed value.
float TKyPVResultListContainer::InadequateThreshold(const TBus& bus, const TPVVoltageCriteria& c) const {
  if (c.ThresholdType == 1) return contingency_ ? bus.GetCtgVoltLimitLow() : bus.GetVoltLimitLow();
  if (c.ThresholdType == 2) {
    const int set = c.LimitSet >= 1 && c.LimitSet <= 4 ? c.LimitSet : 1;
    // A bus without its own limits gets -1, which no voltage magnitude falls below, so it is never
    // found inadequate under this type.
    return bus.GetOwnLowLimits() ? bus.GetOwnVoltLimitLow(set) : -1.0F;
  }
  return c.FixedValue;
}

void TKyPVResultListContainer::InterpolateInadequateShift(bool newClosest, float shift) {
  if (!pendingInadequate_ || pendingInadequate_->empty()) {
    // A step without inadequate buses becomes the reference for the next interpolation: its
    // voltages and its shift are kept together. Sorting by number is what PreviousStepVoltage
    // needs.
    previousCandidates_ = std::move(candidates_);
    candidates_.clear();
    std::sort(previousCandidates_.begin(), previousCandidates_.end(),
              [](const TCandidate& a, const TCandidate& b) { return a.Bus->GetBusNum() < b.Bus->GetBusNum(); });
    previousStepShift_ = shift;
    return;
  }
  // A step farther from zero than the best one cannot improve the result, and without a reference
  // step there is no second point for the line.
  if (!newClosest || previousCandidates_.empty()) return;
  const TPVVoltageCriteria criteria = TPVVoltageCriteria::FromOptions();
  for (const TKyPVInadequateBusRecord& r : *pendingInadequate_) {
    const float t = InadequateThreshold(*r.Bus, criteria);
    float w = 0;
    // Equal voltages are skipped because their difference is the divisor below.
    if (!PreviousStepVoltage(r.Bus, w) || r.Voltage == w) continue;
    // Straight line through both steps, solved for the threshold. With 0.96 at shift 1.0, 0.92 at
    // shift 1.5 and a threshold of 0.95, the result is 1.5 + 0.03 * 0.5 / (-0.04) = 1.125.
    const float g = shift + (t - r.Voltage) * (shift - previousStepShift_) / (r.Voltage - w);
    if (std::fabs(g) < std::fabs(interpolatedShift_)) {
      interpolatedShift_ = g;
      interpolatedThreshold_ = t;
      interpolatedBus_ = r.Bus;
    } else if (std::fabs(g) == std::fabs(interpolatedShift_) && t < interpolatedThreshold_) {
      interpolatedThreshold_ = t;
      interpolatedBus_ = r.Bus;
    }
  }
}

// Afterwards no interpolation is possible until a step without inadequate buses has supplied a new
// reference.
void TKyPVResultListContainer::FreeInterpolationLists() {
  candidates_.clear();
  previousCandidates_.clear();
}

// True while the first step with inadequate buses is still pending. Once a point with such buses
// has been committed it stays false, so a study stops at the first occurrence only.
bool TKyPVResultListContainer::WaitingAtFirstInadequate() const {
  return pendingInadequate_ && !pendingInadequate_->empty() && !HasStoredInadequate();
}

// A critical scenario is finished. A solved one is tried again only when the study stops at
// inadequate voltages and the scenario waits at its first one.
bool TKyPVResultListContainer::NeedsRetry(bool stopAtInadequate) const {
  if (IsCritical()) return false;
  if (solved_ && (!stopAtInadequate || !WaitingAtFirstInadequate())) return false;
  return true;
}

TPVVoltageCriteria TPVVoltageCriteria::FromOptions() {
  TPVVoltageCriteria c;
  c.ReportLowest = TPVOptions::getPVCFlagLowVolt(1);
  c.FlagLow = TPVOptions::getPVCFlagLowVolt(0);
  c.FlagHigh = TPVOptions::getPVCFlagHighVolt();
  // Either option needs the inadequate list, one to stop the study and the other to report the
  // buses.
  c.CheckInadequate = TPVOptions::getPVCStopWhenInadequate() || TPVOptions::getPVCFlagInadequate();
  c.SkipRadial = TPVOptions::getPVCDoNotConsiderRadialBuses();
  c.ThresholdType = TPVOptions::getPVCInadequateVoltType();
  c.LimitSet = TPVOptions::getPVCInadequateVoltLimitSet();
  c.FixedValue = TPVOptions::getPVCInadequateVolt();
  return c;
}

// Checks the solved voltages of the monitored buses against their limits. Violations and
// low-voltage buses replace the earlier ones, while inadequate buses are added to the list already
// present. Passing prepared fast monitoring avoids collecting and sorting the buses at each step.
void TKyPVResultListContainer::CheckBusVoltages(bool pending, TPowerSystem& ps, float nominal, float importMW,
                                                float exportMW, bool collectCandidates, const TPVFastMonitoring* fast) {
  const TPVVoltageCriteria c = TPVVoltageCriteria::FromOptions();
  TLimitViolChain& list = pending ? pendingViolations_ : violations_;
  list.Clear();
  (pending ? pendingLow_ : committedLow_).reset();
  if (collectCandidates) candidates_.clear();
  float lowest = 9999, lowestLimit = 0;
  TBus* lowestBus = nullptr;
  bool anyLow = false;
  std::vector<TBus*> buses;
  std::vector<bool> runFlags;
  if (fast) {
    for (const TFastMonBus* entry : fast->Buses) {
      buses.push_back(entry->Bus);
      runFlags.push_back(entry->RunMonitorStatus);
    }
  } else {
    buses.assign(ps.Buses().begin(), ps.Buses().end());
    // Number order fixes the order of the reported buses and which bus wins on equal voltages. The
    // fast list was put in the same order when it was built.
    std::sort(buses.begin(), buses.end(), [](const TBus* a, const TBus* b) { return a->GetBusNum() < b->GetBusNum(); });
  }
  // A contingency's monitoring exceptions decide over the limit monitoring of its buses
  // (mode 1 ignores them; mode 2 monitors only the included ones). They are read here, not
  // written into the monitoring, so nothing needs putting back.
  const int mode = contingency_ ? contingency_->UseMonitoringExceptions : 1;
  std::size_t at = 0;
  // Reads the run flag at the current loop position, so it may only be asked about the bus at that
  // position.
  auto monitored = [&](const TBus* bus) {
    bool on = mode == 2 ? false : fast ? static_cast<bool>(runFlags[at]) : bus->IsMonitoredInFact();
    // The base case has mode 1, so a mode other than 1 implies that the contingency pointer is
    // set. An exception overrides the normal status in either direction.
    if (mode != 1 && contingency_->Exceptions)
      if (const TCTGSpecialLimitMonitoring* e = contingency_->Exceptions->FindException(bus)) {
        if (e->Status == ctg_monitor::Include) on = true;
        if (e->Status == ctg_monitor::Exclude) on = false;
      }
    return on;
  };
  for (; at < buses.size(); ++at) {
    TBus* bus = buses[at];
    // A bus merged into another one is tested for connection through its representative.
    const TBus* rep = bus->GetRepresentativeBus() ? bus->GetRepresentativeBus() : bus;
    if (!rep->IsConnected() || !monitored(bus)) continue;
    const auto v = static_cast<float>(bus->GetVoltPU());
    const float lo = contingency_ ? bus->GetCtgVoltLimitLow() : bus->GetVoltLimitLow();
    const float hi = contingency_ ? bus->GetCtgVoltLimitHigh() : bus->GetVoltLimitHigh();
    if (c.FlagLow) {
      // Remembers the lowest voltage that is still within its limit, and only until a real
      // violation turns up, since the entry after the loop is made only when there are none.
      if (v >= lo && c.ReportLowest && !anyLow && v < lowest) {
        lowest = v;
        lowestLimit = lo;
        lowestBus = bus;
      }
      if (v < lo) {
        new TLimitViol(&ps, bus, bus, 0, lv_kind::VoltLow, v, lo, list.Tail());
        anyLow = true;
      }
    }
    // Leaving out radial buses affects the inadequate check and the interpolation candidates.
    // Their low and high limit violations are still reported.
    const bool radialSkipped = c.SkipRadial && bus->IsRadial();
    if (c.CheckInadequate && !radialSkipped && v < InadequateThreshold(*bus, c))
      AddInadequateBus(pending, bus, nominal, importMW, exportMW);
    // Voltages of adequate buses are collected too, because any of them may be inadequate at the
    // next level and then needs this one as its starting value.
    if (collectCandidates && !radialSkipped) candidates_.push_back({bus, v});
    if (c.FlagHigh && v > hi) new TLimitViol(&ps, bus, bus, 0, lv_kind::VoltHigh, v, hi, list.Tail());
    if (const TLimitSet* set = bus->GetEffectiveLimitSet(); set && v < set->GetLowVSuspectCutoff()) {
      std::unique_ptr<std::vector<TBus*>>& low = pending ? pendingLow_ : committedLow_;
      if (!low) low = std::make_unique<std::vector<TBus*>>();
      low->push_back(bus);
    }
  }
  // With no bus below its limit, the lowest one is still entered as a low-voltage record. A bus at
  // 0.97 with a limit of 0.95 then counts as one violation and becomes the worst, although it is
  // within its limit.
  if (c.FlagLow && c.ReportLowest && !anyLow && lowestBus)
    new TLimitViol(&ps, lowestBus, lowestBus, 0, lv_kind::VoltLow, lowest, lowestLimit, list.Tail());
  // Needed for a direct check because clearing the list above removed the entry the worst pointer
  // referred to. A pending check is recounted when it is committed.
  if (!pending) RecountViolations();
}

TPVFastMonitoring::TPVFastMonitoring(TPowerSystem& ps) : Monitoring(std::make_unique<TFastMonitoring>(&ps)) {
  TFastMonitoring::TBuildOptions o;
  o.Application = 5;
  o.Buses = true;
  o.MergedAwayBuses = true;
  o.Branches = false;
  o.Interfaces = false;
  Monitoring->Build(o);
  // These are plain pointers to entries owned by Monitoring, so both must live equally long.
  // Rebuilding Monitoring would require filling this list again.
  for (const auto& entry : Monitoring->Buses()) Buses.push_back(entry.get());
  std::stable_sort(Buses.begin(), Buses.end(),
                   [](const TFastMonBus* a, const TFastMonBus* b) { return a->Bus->GetBusNum() < b->Bus->GetBusNum(); });
}

TPVFastMonitoring::~TPVFastMonitoring() = default;

// Attaches a text to the base case point at this shift. Several texts at one point are joined with
// ";", and a shift that matches no stored point within the tolerance leaves everything unchanged.
void TKyPVResultListContainer::AddNewlyCritical(float tolerance, const std::string& text, float shiftMW) {
  if (!newlyCritical_) return;
  bool found = false;
  const int k = FindShiftLevel(tolerance, shiftMW, found);
  if (!found || k >= static_cast<int>(newlyCritical_->size())) return;
  std::string& entry = (*newlyCritical_)[static_cast<std::size_t>(k)];
  entry = Blank(entry) ? text : entry + ";" + text;
}

// Commits the base case's pending step at its place in the ascending points. With base 100 and
// shift 2.5 the search is for 250 MW. A new level is inserted into all parallel lists, while an
// existing one keeps its point and values and takes over the violations and bus lists.
void TKyPVResultListContainer::StoreBaseCasePoint(std::vector<bool>& markers, float tolerance, float shiftPU,
                                                  float base) {
  bool found = false;
  const int k = FindShiftLevel(tolerance, base * shiftPU, found);
  const bool flag = TPVOptions::getPVCFlagInadequate();
  if (!found) {
    // The index is limited to the current length, as inserting past the end of a vector is
    // undefined. The position k was found before anything was inserted and is used for all the
    // lists.
    markers.insert(markers.begin() + std::min<std::ptrdiff_t>(k, static_cast<std::ptrdiff_t>(markers.size())), true);
    if (newlyCritical_) newlyCritical_->insert(newlyCritical_->begin() + std::min<std::ptrdiff_t>(k, static_cast<std::ptrdiff_t>(newlyCritical_->size())), std::string());
    CommitPendingValues(true, k);
    CommitPendingStep(true, k, shiftPU, flag);
    return;
  }
  // The level may have come from a merged point with a false marker. From now on it counts as one
  // the base case reached itself.
  if (k < static_cast<int>(markers.size())) markers[static_cast<std::size_t>(k)] = true;
  pendingPoint_.reset();
  CommitPendingViolations();
  // The shift reads the pending list before the point takes it over.
  if (flag) UpdateInadequateShift(shiftPU, TPVOptions::getPVCInterpolateInadequate());
  if (k < static_cast<int>(inadequatePerPoint_.size()))
    inadequatePerPoint_[static_cast<std::size_t>(k)] = std::move(pendingInadequate_);
  pendingInadequate_.reset();
  CommitLowVoltageBuses();
  // The existing point already has its monitored values. Those left pending would otherwise be
  // committed with the next level.
  for (int i = 0; i < Count(); ++i) static_cast<TKyPVResultObject*>(ResultAt(i))->Pending.reset();
}

// Adds the pending point as an intermediate level of the base case. Its marker is false, so
// searches for the last base case level pass over it. If the level exists already, the pending
// data is simply discarded.
void TKyPVResultListContainer::MergePendingPointIntoBaseCase(std::vector<bool>& markers, float tolerance,
                                                             float shiftPU, float base) {
  bool found = false;
  const int k = FindShiftLevel(tolerance, base * shiftPU, found);
  if (found) {
    pendingPoint_.reset();
    pendingInadequate_.reset();
    pendingLow_.reset();
    for (int i = 0; i < Count(); ++i) static_cast<TKyPVResultObject*>(ResultAt(i))->Pending.reset();
    return;
  }
  markers.insert(markers.begin() + std::min<std::ptrdiff_t>(k, static_cast<std::ptrdiff_t>(markers.size())), false);
  if (newlyCritical_) newlyCritical_->insert(newlyCritical_->begin() + std::min<std::ptrdiff_t>(k, static_cast<std::ptrdiff_t>(newlyCritical_->size())), std::string());
  CommitPendingValues(true, k);
  CommitPendingPoint(true, k);
  const auto at = static_cast<std::ptrdiff_t>(std::clamp(k, 0, static_cast<int>(inadequatePerPoint_.size())));
  if (TPVOptions::getPVCFlagInadequate()) {
    // Has to run before the next line moves the pending list into the point's slot.
    UpdateInadequateShift(shiftPU, TPVOptions::getPVCInterpolateInadequate());
    inadequatePerPoint_.insert(inadequatePerPoint_.begin() + at, std::move(pendingInadequate_));
  } else {
    // An empty slot is still inserted, because the slots must stay parallel to the points.
    inadequatePerPoint_.insert(inadequatePerPoint_.begin() + at, nullptr);
  }
  pendingInadequate_.reset();
  pendingLow_.reset();
}

bool TUnsolvableBaseCTGRLCList::AnyUnsolvedNoseOrInadequate() const {
  return std::any_of(items_.begin(), items_.end(), [](const TKyPVResultListContainer* c) {
    // The solved test comes first and the reason is read only after IsCritical, since a scenario
    // that is not critical has no record to look at.
    return !c->Solved() && c->IsCritical() &&
           (c->Critical()->Kind == KyPVReachedNose || c->Critical()->Kind == KyPVInadequateVoltage);
  });
}

// ---- The set ----

TKyPVResultListContainerSet::TKyPVResultListContainerSet(TPowerSystem* ps, int toolKind)
    : TResultListContainerSet(ps), case_(ps), toolKind_(toolKind) {}

TKyPVResultListContainerSet::~TKyPVResultListContainerSet() = default;

// The cast is unchecked, so a set may contain nothing but PV containers. AddScenario creates them
// that way.
TKyPVResultListContainer* TKyPVResultListContainerSet::Container(int index) const {
  return static_cast<TKyPVResultListContainer*>(ContainerAt(index));
}

TKyPVResultListContainer* TKyPVResultListContainerSet::AddScenario(TCtgRec* contingency) {
  return static_cast<TKyPVResultListContainer*>(AddContainer(std::make_unique<TKyPVResultListContainer>(contingency)));
}

// Passing null finds the base case, the scenario without a contingency.
TKyPVResultListContainer* TKyPVResultListContainerSet::FindScenario(const TCtgRec* contingency) const {
  for (int i = 0; i < Count(); ++i)
    if (Container(i)->Contingency() == contingency) return Container(i);
  return nullptr;
}

bool TKyPVResultListContainerSet::HasFieldType(std::uint16_t field) const {
  return std::find(fieldTypes_.begin(), fieldTypes_.end(), field) != fieldTypes_.end();
}

// Sorts the element into the list of its kind. A null element stands for a transfer quantity, and
// an unsupported type or a repeated combination of element, field and location returns false.
bool TKyPVResultListContainerSet::AddMonitoredElement(TKyObject* element, std::uint16_t field, int location) {
  int list = kTransfer;
  if (dynamic_cast<TBus*>(element))
    list = kBuses;
  else if (dynamic_cast<TGen*>(element))
    list = kGens;
  else if (dynamic_cast<TSwitchedSHunt*>(element))
    list = kShunts;
  else if (dynamic_cast<TInjectionGroup*>(element))
    list = kGroups;
  else if (dynamic_cast<TTRLine*>(element))
    list = field == 156 || field == 164 || field == 384 ? kTransformers : kBranches;
  else if (dynamic_cast<TInterface*>(element))
    list = kInterfaces;
  else if (element)
    return false;
  for (const TPVMonitoredElement& m : monitored_[list])
    if (m.Element == element && m.Field == field && m.Location == location) return false;
  monitored_[list].push_back({element, field, location});
  // Collects each field once across all elements. Transfer quantities are left out.
  if (element && !HasFieldType(field)) fieldTypes_.push_back(field);
  return true;
}

std::vector<TPVMonitoredElement> TKyPVResultListContainerSet::MonitoredElements() const {
  std::vector<TPVMonitoredElement> all;
  for (const auto& list : monitored_) all.insert(all.end(), list.begin(), list.end());
  return all;
}

// The transfer list is missing on purpose: its entries have no element, and their values live in
// the container's point columns.
std::vector<TPVMonitoredElement> TKyPVResultListContainerSet::ResultObjectOrder() const {
  std::vector<TPVMonitoredElement> all;
  for (int list : {kBuses, kGens, kGroups, kBranches, kInterfaces, kShunts, kTransformers, kExtra})
    all.insert(all.end(), monitored_[list].begin(), monitored_[list].end());
  return all;
}

namespace {

// A tracking flag's value: 0 off, 1 or 2 (the branch ends, the group's var reserve).
int TrackValue(const TKyObject& o, std::uint16_t toggle) {
  const std::string t = PVResultsUpper(Trimmed(o.SGGetField(toggle, 0, 0, 0)));
  // An empty text counts as off, so an element that does not know the toggle is not tracked.
  if (t.empty() || t == "NO" || t == "0" || t == "N" || t == "FALSE") return 0;
  if (t == "TO-FROM" || t == "2" || t == "MVR-MIN") return 2;
  return 1;
}

// Pairs the toggle on an element with the field it tracks. BuildMonitoredElements goes from toggle
// to field and SetElementTracked from field to toggle, so one table entry serves both directions.
struct TTrack {
  std::uint16_t Toggle;
  std::uint16_t Field;
};

constexpr TTrack kPVResultsBusTracks[] = {{331, 3}, {1295, 4}, {332, 6}, {782, 783}, {1616, 1575}, {1162, 18}, {334, 12}, {335, 13}};
constexpr TTrack kShuntTracks[] = {{1341, 83}, {1342, 958}, {1343, 90}, {1344, 87}, {1345, 84}, {1346, 959}};
constexpr TTrack kGenTracks[] = {{336, 93}, {337, 96}, {338, 347}};
constexpr TTrack kGroupTracks[] = {{1063, 1067}, {1064, 1068}, {1065, 1069}, {1066, 1070}};
// For these toggles the value also names the branch end, which becomes the location: 1 gives
// location 0 and 2 gives location 1.
constexpr TTrack kBranchEndTracks[] = {{340, 132}, {341, 133}, {342, 134}};
constexpr TTrack kBranchTracks[] = {{1021, 130}, {1022, 131}};
constexpr TTrack kXfmrTracks[] = {{1347, 156}, {1348, 384}, {1349, 164}};
constexpr TTrack kInterfaceTracks[] = {{343, 184}, {344, 274}, {345, 275}, {1023, 1025}, {1024, 1026}, {1052, 191}};

}  // namespace

// Rebuilds the lists from the toggles now set in the case. Captured extra values are cleared with
// them because they are matched to the extra monitors by position.
void TKyPVResultListContainerSet::BuildMonitoredElements(TPowerSystem& ps) {
  for (auto& list : monitored_) list.clear();
  extraValues_.clear();
  fieldTypes_.clear();
  if (toolKind_ == 5)
    for (std::uint16_t f : {925, 926, 927}) monitored_[kTransfer].push_back({nullptr, f, 0});
  // The buses of the table, then those that consolidation merged into their representatives
  // (sampled through them).
  auto addBus = [&](TBus* bus) {
    for (const TTrack& t : kPVResultsBusTracks)
      if (TrackValue(*bus, t.Toggle)) AddMonitoredElement(bus, t.Field, 0);
    for (TSwitchedSHunt* s : bus->SwitchedShunts())
      for (const TTrack& t : kShuntTracks)
        if (TrackValue(*s, t.Toggle)) AddMonitoredElement(s, t.Field, 0);
  };
  for (TBus* bus : ps.Buses()) addBus(bus);
  for (TBus* bus : ps.RemovedBuses()) addBus(bus);
  for (TGen* gen : ps.Gens())
    for (const TTrack& t : kGenTracks)
      if (TrackValue(*gen, t.Toggle)) AddMonitoredElement(gen, t.Field, 0);
  for (const auto& group : ps.InjectionGroups()) {
    // One toggle covers two fields: value 1 tracks field 349 and value 2 tracks field 350.
    if (const int r = TrackValue(*group, 339)) AddMonitoredElement(group.get(), r == 2 ? 350 : 349, 0);
    for (const TTrack& t : kGroupTracks)
      if (TrackValue(*group, t.Toggle)) AddMonitoredElement(group.get(), t.Field, 0);
  }
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    for (const TTrack& t : kBranchEndTracks)
      if (const int end = TrackValue(*b, t.Toggle)) AddMonitoredElement(b, t.Field, end - 1);
    for (const TTrack& t : kBranchTracks)
      if (TrackValue(*b, t.Toggle)) AddMonitoredElement(b, t.Field, 0);
    if (const int end = TrackValue(*b, 1051)) AddMonitoredElement(b, 149, end - 1);
    if (TrackValue(*b, 1160)) AddMonitoredElement(b, 124, 0);
    // Transformer toggles are looked at only on branches that are transformers.
    if (b->IsTransformer())
      for (const TTrack& t : kXfmrTracks)
        if (TrackValue(*b, t.Toggle)) AddMonitoredElement(b, t.Field, 0);
  }
  for (const auto& f : ps.Interfaces())
    for (const TTrack& t : kInterfaceTracks)
      if (TrackValue(*f, t.Toggle)) AddMonitoredElement(f.get(), t.Field, 0);
  if (IncludeExtraMonitors && TPVOptions::getPVCIncludeATCExtraMonitor()) {
    const TATCExtraMonitorList& extra = GetATCExtraMonitors();
    for (int i = 0; i < extra.Count(); ++i) {
      TKyObject* element = extra.Items(i)->GetElement();
      // Elements that are neither a branch nor an interface get field 0 and are left out.
      const std::uint16_t field = dynamic_cast<TTRLine*>(element) ? 132 : dynamic_cast<TInterface*>(element) ? 184 : 0;
      if (field) monitored_[kExtra].push_back({element, field, 0, true});
    }
  }
}

void TKyPVResultListContainerSet::AddExtraMonitor(TKyObject* element, std::uint16_t field) {
  for (const TPVMonitoredElement& m : monitored_[kExtra])
    if (m.Element == element && m.Field == field) return;
  monitored_[kExtra].push_back({element, field, 0, true});
}

// Reads the extra monitors from the case as it is now. The values stay parallel to the monitor
// list, so an unreadable one is kept as 0 and not skipped.
void TKyPVResultListContainerSet::CaptureExtraMonitorValues() {
  extraValues_.clear();
  for (const TPVMonitoredElement& m : monitored_[kExtra]) {
    bool valid = false;
    const long double v = m.Element->SGGetValue(m.Field, m.Location, 0, valid);
    extraValues_.push_back(valid ? static_cast<double>(v) : 0.0);
  }
}

void TKyPVResultListContainerSet::StoreExtraMonitorValues(TKyPVResultListContainer& c, bool pending) const {
  // Both sizes limit the loop, since a monitor added after the last capture has no value yet.
  for (std::size_t i = 0; i < monitored_[kExtra].size() && i < extraValues_.size(); ++i) {
    const TPVMonitoredElement& m = monitored_[kExtra][i];
    for (int k = 0; k < c.Count(); ++k) {
      auto* r = static_cast<TKyPVResultObject*>(c.ResultAt(k));
      // Result objects are matched by element and field, so their order in the container need not
      // follow the set's list.
      if (!r->ExtraMonitor || r->GetMonitoredObject() != m.Element || r->Field() != m.Field) continue;
      if (pending)
        r->Pending = static_cast<float>(extraValues_[i]);
      else
        r->AppendValue(extraValues_[i]);
    }
  }
}

bool SetElementTracked(TKyObject& element, std::uint16_t field, int location) {
  // The toggle of the tracked field; the branch ends (and the group's var reserve) by value.
  auto put = [&element](std::uint16_t toggle, const char* value) { return element.PutData(toggle, value); };
  // Returns null for a field that is not in the table, so the caller can go on to the next table
  // or fall through to false.
  const auto find = [field](const TTrack* begin, const TTrack* end) -> const TTrack* {
    for (const TTrack* t = begin; t != end; ++t)
      if (t->Field == field) return t;
    return nullptr;
  };
  if (dynamic_cast<TBus*>(&element)) {
    if (const TTrack* t = find(std::begin(kPVResultsBusTracks), std::end(kPVResultsBusTracks))) return put(t->Toggle, "YES");
  } else if (dynamic_cast<TSwitchedSHunt*>(&element)) {
    if (const TTrack* t = find(std::begin(kShuntTracks), std::end(kShuntTracks))) return put(t->Toggle, "YES");
  } else if (dynamic_cast<TGen*>(&element)) {
    if (const TTrack* t = find(std::begin(kGenTracks), std::end(kGenTracks))) return put(t->Toggle, "YES");
  } else if (dynamic_cast<TInjectionGroup*>(&element)) {
    // The two texts must be ones TrackValue can tell apart: "MVR-Min" reads back as 2 and
    // "Max-MVR" as 1, which leads to the same fields again.
    if (field == 349 || field == 350) return put(339, field == 349 ? "Max-MVR" : "MVR-Min");
    if (const TTrack* t = find(std::begin(kGroupTracks), std::end(kGroupTracks))) return put(t->Toggle, "YES");
  } else if (dynamic_cast<TTRLine*>(&element)) {
    // Reads back through TrackValue as 2 for "TO-FROM" and 1 for "FROM-TO", so location 1 or 0
    // survives the round trip.
    const char* end = location == 1 ? "TO-FROM" : "FROM-TO";
    if (const TTrack* t = find(std::begin(kBranchEndTracks), std::end(kBranchEndTracks))) return put(t->Toggle, end);
    if (field == 149) return put(1051, end);
    if (field == 124) return put(1160, "YES");
    if (const TTrack* t = find(std::begin(kBranchTracks), std::end(kBranchTracks))) return put(t->Toggle, "YES");
    if (const TTrack* t = find(std::begin(kXfmrTracks), std::end(kXfmrTracks))) return put(t->Toggle, "YES");
  } else if (dynamic_cast<TInterface*>(&element)) {
    if (const TTrack* t = find(std::begin(kInterfaceTracks), std::end(kInterfaceTracks))) return put(t->Toggle, "YES");
  }
  return false;
}

void TKyPVResultListContainerSet::RebuildResultObjects() {
  for (int i = 0; i < Count(); ++i) {
    TKyPVResultListContainer* c = Container(i);
    // Removes the old results first, so points stored so far are lost. The empty columns and the
    // new result objects then start together at zero points.
    c->ClearAll();
    c->CreateValueLists(3);
    c->CreateResultObjects();
  }
}

// Counts the scenarios the study still has to work on. With the flag set, one holding pending
// inadequate buses counts as well, even if it is solved.
int TKyPVResultListContainerSet::CountOpenScenarios(bool withInadequate) const {
  int n = 0;
  for (int i = 0; i < Count(); ++i) {
    const TKyPVResultListContainer* c = Container(i);
    if ((!c->IsCritical() && !c->Solved()) ||
        (withInadequate && const_cast<TKyPVResultListContainer*>(c)->PendingInadequate()))
      ++n;
  }
  return n;
}

// With the flag set, a scenario also counts when inadequate buses were committed at any of its
// points, although it has no critical reason.
int TKyPVResultListContainerSet::CountCriticalScenarios(bool withInadequate) const {
  int n = 0;
  for (int i = 0; i < Count(); ++i) {
    const TKyPVResultListContainer* c = Container(i);
    if (c->IsCritical() || (withInadequate && c->HasStoredInadequate())) ++n;
  }
  return n;
}

void TKyPVResultListContainerSet::AddNewlyCriticalEntry(const std::string& entry) {
  newlyCritical_ = newlyCritical_.empty() ? entry : newlyCritical_ + "; " + entry;
}

// Moves the collected texts to the base case point at this shift, so that point should be
// committed first. Without a base case the texts are kept for a later call.
void TKyPVResultListContainerSet::FlushNewlyCritical(float tolerance, float shiftMW) {
  if (Blank(newlyCritical_)) return;
  if (TKyPVResultListContainer* b = BaseCase()) {
    b->AddNewlyCritical(tolerance, newlyCritical_, shiftMW);
    newlyCritical_.clear();
  }
}

// Commits the pending step of each scenario that solved this level. Critical, unsolved and
// empty-handed scenarios are passed over, and while the base case is run to completion the
// contingencies wait.
void TKyPVResultListContainerSet::CommitStep(bool stopAtInadequate, float tolerance, float shiftPU, float base) {
  for (int i = 0; i < Count(); ++i) {
    TKyPVResultListContainer* c = Container(i);
    if (!(c->IsBaseCase() || !BaseToCompletion)) continue;
    // Only a scenario that stored a point at this level has a step to commit.
    if (c->IsCritical() || !c->Solved() || !c->PendingPoint()) continue;
    // The step stays pending, so NeedsRetry still sees the scenario as waiting at its first
    // inadequate voltage.
    if (stopAtInadequate && c->WaitingAtFirstInadequate()) continue;
    if (c->IsBaseCase()) {
      // The base case inserts by shift, because points from other steps may lie above this level.
      // Contingencies below simply append.
      if (Markers) c->StoreBaseCasePoint(*Markers, tolerance, shiftPU, base);
    } else {
      // The values go in before the step and at the same end, so each result series again has one
      // value per point.
      c->CommitPendingValues(false, 0);
      c->CommitPendingStep(false, 0, shiftPU, FlagInadequate);
    }
  }
}

// Finds the highest level the base case reached itself and returns it in per unit. With nominal
// values 0, 200, 250, markers true, true, false and base 100, index is 1 and the result 2.0. An
// index of -1 tells a missing level apart from a real shift of 0.
float TKyPVResultListContainerSet::LastBaseCaseShift(int& index, float base) const {
  index = -1;
  const TKyPVResultListContainer* b = BaseCase();
  if (!b || !Markers) return 0;
  for (int i = static_cast<int>(Markers->size()) - 1; i >= 0; --i)
    if ((*Markers)[static_cast<std::size_t>(i)]) {
      index = i;
      return b->PointValue(KyPVColNominal, i) / base;
    }
  return 0;
}

}  // namespace ky
