/*
 * Holds the results of QV studies in memory. A bus has a set of curves, each tied to a contingency
 * or, with a null one, to the base case; AddQVResult makes the set when it is first needed and
 * FindQVResult looks in it. A curve gathers points through AddPoint and base values through
 * SetBaseValues, and ComputeVitals then derives the summary, so it has to run again when either
 * changes. FieldValue, FieldText and PutField give the object record and the file code access to
 * those numbers, and the diverged mark hides them from reading. The last part keeps curves of
 * several buses in one set.
 */
#include "analysis/qv/QVResults.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"

namespace ky {


// ---- Points ----

TQVResultObject::TQVResultObject(TResultListContainer* container, bool valid, float qSync, float qTot, float v,
                                 float qRes)
    : TBasicResultObject(container),
      QSync(valid ? qSync : KyQVNoValue),
      QTot(valid ? qTot : KyQVNoValue),
      V(valid ? v : KyQVNoValue),
      QRes(valid ? qRes : KyQVNoValue) {}

void TQVResultObject::Assign(const TQVResultObject& other) {
  QSync = other.QSync;
  QTot = other.QTot;
  V = other.V;
  QRes = other.QRes;
}

// QShunt and the total with reserve are worked out on each call, not stored. With QSync 10, QTot
// 15 and QRes 20, QShunt gives 5, and QTot gives 15 at location 0 and 35 at location 1. A location
// that a field does not have reads as 0.
float TQVResultObject::GetFieldValue(std::uint16_t field, int location) const {
  switch (field) {
    case qvfield::V: return location == 0 ? V : 0.0F;
    case qvfield::QSync: return location == 0 ? QSync : 0.0F;
    case qvfield::QShunt: return location == 0 ? QTot - QSync : 0.0F;
    case qvfield::QTot: return location == 0 ? QTot : (location == 1 ? QTot + QRes : 0.0F);
    case qvfield::QRes: return location == 0 ? QRes : 0.0F;
    default: return 0;
  }
}

int TQVResultObject::GetFieldValueRounded(std::uint16_t field, int location) const {
  return static_cast<int>(std::lround(GetFieldValue(field, location)));
}

std::string TQVResultObject::GetFieldText(std::uint16_t field, int location, bool format) const {
  const double value = GetFieldValue(field, location);
  // Both forms use '.': the texts go to files and to the automation interface.
  return format ? FormatRealStr(FormatWidth(), FormatDecimals(), value)
                : FormatRealWithDecimalsDot(FormatWidth(), FormatDecimals(), value);
}

std::string TQVResultObject::GetFieldName(std::uint16_t field, int location) {
  switch (field) {
    case qvfield::V: return location == 0 ? "V_PU" : "";
    case qvfield::QSync: return location == 0 ? "Q_SYNC" : "";
    case qvfield::QShunt: return location == 0 ? "Q_SHUNT" : "";
    case qvfield::QTot: return location == 0 ? "Q_TOT" : (location == 1 ? "Q_TOT_RES" : "");
    case qvfield::QRes: return location == 0 ? "Q_RES" : "";
    default: return "";
  }
}

// The derived pairs, QShunt and QTot at location 1, are ignored silently. They move with the
// stored values instead: with QTot 15, setting QSync from 10 to 12 takes QShunt from 5 to 3.
void TQVResultObject::SetFieldValue(std::uint16_t field, int location, float value) {
  if (field == qvfield::V && location == 0) V = value;
  if (field == qvfield::QSync && location == 0) QSync = value;
  if (field == qvfield::QTot && location == 0) QTot = value;
  if (field == qvfield::QRes && location == 0) QRes = value;
}

std::string TQVResultObject::GetFieldsText(const std::string& separator, bool withNames, bool format) const {
  // The container decides which fields are written and in what order; a point in a container of
  // another kind gives an empty text.
  const auto* c = dynamic_cast<const THomogeneousResultListContainer*>(Container());
  if (!c) return {};
  std::string text;
  bool first = true;
  for (const auto& [field, location] : c->ResultFields()) {
    if (!first) text += separator;
    first = false;
    if (withNames) text += GetFieldName(field, location) + " = ";
    text += GetFieldText(field, location, format);
  }
  return text;
}

std::string TQVResultObject::GetDescription() const { return GetFieldsText(", ", false, true); }

// ---- Vitals ----

float* TQVResultVitals::Field(std::uint16_t field) {
  // Adding const and casting it away again keeps a single switch for both overloads. The language
  // allows writing through the result because this overload is for objects that are not const.
  return const_cast<float*>(static_cast<const TQVResultVitals*>(this)->Field(field));
}

const float* TQVResultVitals::Field(std::uint16_t field) const {
  switch (field) {
    case qvfield::Vmax: return &Vmax;
    case qvfield::QVmax: return &QVmax;
    case qvfield::QinjVmax: return &this->QinjVmax;
    case qvfield::VQ0: return &VQ0;
    case qvfield::Q0: return &Q0;
    case qvfield::Qinj0: return &this->Qinj0;
    case qvfield::VQmin: return &VQmin;
    case qvfield::Qmin: return &Qmin;
    case qvfield::Qinjmin: return &this->Qinjmin;
    case qvfield::Vmin: return &Vmin;
    case qvfield::QVmin: return &QVmin;
    case qvfield::QinjVmin: return &this->QinjVmin;
    default: return nullptr;
  }
}

// ---- Curves ----

namespace {

std::vector<std::pair<std::uint16_t, int>> DefaultPointFields() {
  // This is the column order of KyQVTextHeader and of the six-value lines that ReadQVPointsSubData
  // takes apart by position, so the three have to change together.
  return {{qvfield::V, 0}, {qvfield::QSync, 0}, {qvfield::QShunt, 0}, {qvfield::QTot, 0}, {qvfield::QRes, 0}, {qvfield::QTot, 1}};
}

bool IsVital(std::uint16_t field) { return (field >= 535 && field <= 542) || (field >= 1146 && field <= 1149); }

}  // namespace

// The case name and both contingency texts are copied now, so they stay as they were if the
// contingency is renamed later. Without a contingency the name is BASECASE and the curve qualifies
// for automatic plotting; otherwise the contingency's own setting at this moment counts.
TQVResultListContainer::TQVResultListContainer(TBus* bus, TCtgRec* contingency,
                                               std::vector<std::pair<std::uint16_t, int>> fields)
    : THomogeneousResultListContainer(fields.empty() ? DefaultPointFields() : std::move(fields)),
      bus_(bus),
      contingency_(contingency),
      caseName_(contingency ? AsciiUpperText(contingency->whoAmI(7, 0)) : std::string("BASECASE")),
      contingencyText2_(contingency ? contingency->whoAmI(2, 0) : std::string()),
      contingencyText7_(contingency ? contingency->whoAmI(7, 0) : std::string()),
      autoPlot_(!contingency || contingency->QVAutoplot),
      vitals_(TQVResultVitals()) {}

// The four values are all floats, so swapped arguments still compile: the order is qSync, qTot, v,
// qRes, with the voltage third. When valid is false the point stores KyQVNoValue in all four. The
// container owns the new point.
TQVResultObject* TQVResultListContainer::AddPoint(bool valid, float qSync, float qTot, float v, float qRes) {
  return static_cast<TQVResultObject*>(
      AddResult(std::make_unique<TQVResultObject>(this, valid, qSync, qTot, v, qRes)));
}

TQVResultObject* TQVResultListContainer::PointAt(int index) const {
  return dynamic_cast<TQVResultObject*>(ResultAt(index));
}

float TQVResultListContainer::PointV(int index) const {
  const TQVResultObject* p = PointAt(index);
  // A 0 also stands for a point that is not there, so the caller has to keep the index below
  // PointCount to tell the two apart.
  return p ? p->V : 0.0F;
}

float TQVResultListContainer::PointQsync(int index) const {
  const TQVResultObject* p = PointAt(index);
  return p ? p->QSync : 0.0F;
}

float TQVResultListContainer::PointQtot(int index) const {
  const TQVResultObject* p = PointAt(index);
  return p ? p->QTot : 0.0F;
}

float TQVResultListContainer::PointQtotRes(int index) const {
  const TQVResultObject* p = PointAt(index);
  return p ? p->QTot + p->QRes : 0.0F;
}

float TQVResultListContainer::PointQsyncRes(int index) const {
  const TQVResultObject* p = PointAt(index);
  return p ? p->QSync + p->QRes : 0.0F;
}

void TQVResultListContainer::ReversePoints() { std::reverse(Results().begin(), Results().end()); }

void TQVResultListContainer::SetBaseValues(float qSync0, float qTot0, float v0, float rUp, float rDown, float sUp,
                                           float sDown) {
  baseQSync_ = qSync0;
  baseQTot_ = qTot0;
  baseV_ = v0;
  // The order fixes the locations that Reserve answers: 0 is rUp, 1 is rDown, 2 is sUp and 3 is
  // sDown.
  reserves_ = {rUp, rDown, sUp, sDown};
}

float TQVResultListContainer::Reserve(int location) const {
  return location >= 0 && location < 4 ? reserves_[static_cast<std::size_t>(location)] : 0.0F;
}

void TQVResultListContainer::SetReserve(int location, float value) {
  if (location >= 0 && location < 4) reserves_[static_cast<std::size_t>(location)] = value;
}

void TQVResultListContainer::ComputeVitals() {
  if (!vitals_) vitals_.emplace();
  TQVResultVitals& v = *vitals_;
  // The base values come from SetBaseValues, not from the points, so that has to be called first.
  // The strict comparisons below let the first of equal points win, which makes the order of the
  // points matter for ties.
  v.Reset();
  v.VQ0 = baseV_;
  v.Q0 = baseQSync_;
  v.Qinj0 = baseQTot_;
  for (int i = 0; i < PointCount(); ++i) {
    const TQVResultObject* p = PointAt(i);
    if (!p) continue;
    if (p->V > v.Vmax) {
      v.Vmax = p->V;
      v.QVmax = p->QSync;
      v.QinjVmax = p->QTot;
    }
    // Only QSync decides the minimum; Qinjmin is the QTot of that same point, not the smallest
    // QTot. A point with QSync 5 and QTot 9 followed by one with QSync -20 and QTot 12 gives Qmin
    // -20 and Qinjmin 12.
    if (p->QSync < v.Qmin) {
      v.VQmin = p->V;
      v.Qmin = p->QSync;
      v.Qinjmin = p->QTot;
    }
    if (p->V < v.Vmin) {
      v.Vmin = p->V;
      v.QVmin = p->QSync;
      v.QinjVmin = p->QTot;
    }
  }
}

float TQVResultListContainer::GetVital(std::uint16_t field, bool& missing) const {
  const float* value = vitals_ ? vitals_->Field(field) : nullptr;
  missing = value == nullptr;
  return value ? *value : 0.0F;
}

void TQVResultListContainer::SetVital(std::uint16_t field, float value) {
  if (!vitals_) vitals_.emplace();
  if (float* v = vitals_->Field(field)) *v = value;
}

std::string TQVResultListContainer::GetCaseName() const { return caseName_; }

std::string TQVResultListContainer::whoAmI() const {
  return "**BUS** " + (bus_ ? bus_->whoAmI(7, 0) : std::string()) + ",**CASE** " + GetCaseName();
}

std::string TQVResultListContainer::Description(int style) const {
  std::string text = bus_ ? bus_->whoAmI(style, 0) : std::string();
  if (contingency_) text += ", " + (style == 7 ? contingencyText7_ : contingencyText2_);
  return text;
}

std::string TQVResultListContainer::KeyText() const {
  // Individual files are named after this text, and the bus part is read afresh on each call, so a
  // bus whose text changes after the write leads to another file name.
  return (bus_ ? bus_->whoAmI(2, 0) : std::string()) + " " + GetCaseName();
}

bool TQVResultListContainer::AutoPlotQualifies() const { return autoPlot_; }

void TQVResultListContainer::Assign(const TQVResultListContainer& other) {
  // The bus, the contingency and the case name stay this curve's own. The points are added below
  // as valid, so that their values, KyQVNoValue included, go across unchanged.
  FreePoints();
  for (const std::pair<std::uint16_t, int>& f : other.ResultFields()) AddResultField(f.first, f.second);
  for (int i = 0; i < other.PointCount(); ++i)
    if (const TQVResultObject* p = other.PointAt(i)) AddPoint(true, p->QSync, p->QTot, p->V, p->QRes);
  vitals_ = other.vitals_;
  baseQSync_ = other.baseQSync_;
  baseV_ = other.baseV_;
  baseQTot_ = other.baseQTot_;
  diverged_ = other.diverged_;
}

std::optional<double> TQVResultListContainer::FieldValue(std::uint16_t field, int location) const {
  if (IsVital(field)) {
    // No value at all marks a diverged curve, while a missing summary reads as 0.0, so callers can
    // tell the two apart.
    if (diverged_) return std::nullopt;
    bool missing = false;
    const float v = GetVital(field, missing);
    return missing ? 0.0 : static_cast<double>(v);
  }
  if (field == qvfield::QRes) {
    if (diverged_) return std::nullopt;
    return Reserve(location);
  }
  if (!bus_) return std::nullopt;
  // Other fields go through the bus's text with ten decimals: a bus number 12 reads as 12, and a
  // name that is not a number gives no value.
  const std::string text = TrimCopy(bus_->SGGetField(field, location, 0, 10));
  if (std::optional<double> v = WholeTextToReal(text)) return v;
  return std::nullopt;
}

std::string TQVResultListContainer::FieldText(std::uint16_t field, int location, int width, int decimals) const {
  if (field == qvfield::CaseName) return GetCaseName();
  if (IsVital(field) || field == qvfield::QRes) {
    if (diverged_) return "DIVERGED";
    const std::optional<double> v = FieldValue(field, location);
    return v ? FormatRealStr(width, decimals, *v) : std::string();
  }
  // Negative values become 0 before the narrowing; -1 cast to eight bits would be 255.
  return bus_ ? bus_->SGGetField(field, location, static_cast<std::uint8_t>(std::max(width, 0)),
                                 static_cast<std::uint8_t>(std::max(decimals, 0)))
              : std::string();
}

bool TQVResultListContainer::PutField(std::uint16_t field, int location, const std::string& text) {
  // Text that is not a number leaves the stored value alone, and the answer is true in either
  // case.
  const std::optional<double> v = WholeTextToReal(TrimCopy(text));
  if (IsVital(field)) {
    if (!vitals_) vitals_.emplace();
    if (v) SetVital(field, static_cast<float>(*v));
  } else if (field == qvfield::QRes && v) {
    SetReserve(location, static_cast<float>(*v));
  }
  return true;
}

const std::vector<std::pair<std::uint16_t, int>>& TQVResultListContainer::FileFormatFields() {
  // The header and the values in WriteQVCurvesAux both follow this order, as does the field list
  // of the object class, so moving an entry moves its column in all of them.
  static const std::vector<std::pair<std::uint16_t, int>> fields = {
      {qvfield::BusNum, 0}, {qvfield::CaseName, 0}, {qvfield::VQ0, 0}, {qvfield::Q0, 0},    {qvfield::Vmax, 0},
      {qvfield::QVmax, 0}, {qvfield::VQmin, 0}, {qvfield::Qmin, 0}, {qvfield::Vmin, 0}, {qvfield::QVmin, 0},
      {qvfield::QinjVmax, 0},       {qvfield::Qinj0, 0},          {qvfield::Qinjmin, 0},        {qvfield::QinjVmin, 0}};
  return fields;
}

// ---- The curves of a bus ----

TQVResultListContainer* TQVResultListContainerSet::Curve(int index) const {
  return static_cast<TQVResultListContainer*>(ContainerAt(index));
}

TQVResultListContainer* TQVResultListContainerSet::Find(const TCtgRec* contingency) const {
  for (int i = 0; i < Count(); ++i)
    if (Curve(i)->Contingency() == contingency) return Curve(i);
  return nullptr;
}

bool TQVResultListContainerSet::Remove(const TQVResultListContainer* curve) {
  const auto it = std::find_if(containers_.begin(), containers_.end(),
                               [curve](const auto& c) { return c.get() == curve; });
  if (it == containers_.end()) return false;
  // Erasing destroys the curve with its points and its record, so pointers gained from PointAt or
  // AsObject end here.
  containers_.erase(it);
  return true;
}

void TQVResultListContainerSet::MakeName(std::string& text) const {
  std::string base;
  TResultListContainerSet::MakeName(base);
  text = "QV curves" + base;
}

TQVResultListContainerSet* QVResultsOf(const TBus& bus) {
  return dynamic_cast<TQVResultListContainerSet*>(bus.GetQVResults());
}

TQVResultListContainer* AddQVResult(TBus& bus, TCtgRec* contingency) {
  TQVResultListContainerSet* set = QVResultsOf(bus);
  if (!set) {
    auto made = std::make_unique<TQVResultListContainerSet>(bus.GetCase());
    set = made.get();
    bus.SetQVResults(std::move(made));
  }
  // No check for an existing curve is made: a second call for the same contingency adds another,
  // and Find gives the first. FindQVCurveOfRecord therefore looks before it adds.
  auto* curve = static_cast<TQVResultListContainer*>(
      set->AddContainer(std::make_unique<TQVResultListContainer>(&bus, contingency)));
  curve->SetSet(set);
  return curve;
}

TQVResultListContainer* FindQVResult(const TBus& bus, const TCtgRec* contingency) {
  const TQVResultListContainerSet* set = QVResultsOf(bus);
  return set ? set->Find(contingency) : nullptr;
}

void FreeQVResults(TBus& bus) { bus.FreeQVResults(); }

std::vector<TQVResultListContainer*> CaseQVCurves(const TPowerSystem& ps) {
  std::vector<TQVResultListContainer*> curves;
  for (const TBus* bus : ps.Buses())
    if (const TQVResultListContainerSet* set = QVResultsOf(*bus))
      for (int i = 0; i < set->Count(); ++i) curves.push_back(set->Curve(i));
  return curves;
}

void ClearQVResults(TPowerSystem& ps) {
  for (TBus* bus : ps.Buses()) bus->FreeQVResults();
  // Removed buses can still hold curves, and CaseQVCurves and HasQVResults do not report those,
  // since they walk only Buses().
  for (TBus* bus : ps.RemovedBuses()) bus->FreeQVResults();
}

bool HasQVResults(const TPowerSystem& ps) {
  // A set can be there but empty, for instance after Remove took its last curve, so the count is
  // tested too.
  for (const TBus* bus : ps.Buses())
    if (const TQVResultListContainerSet* set = QVResultsOf(*bus); set && set->Count() > 0) return true;
  return false;
}

// ---- The mirror in the PV result framework ----

std::string TKyQVResultListContainer::SecondaryObjectText(int keyStyle) const {
  if (!bus_) return {};
  switch (keyStyle) {
    case 0: return std::to_string(bus_->GetBusNum());
    case 1: return bus_->GetName();
    default: return bus_->whoAmI(2, 0);
  }
}

TKyQVResultListContainer* TKyQVResultListContainerSet::AddCurve(TCtgRec* contingency, TBus* bus) {
  return static_cast<TKyQVResultListContainer*>(
      AddContainer(std::make_unique<TKyQVResultListContainer>(contingency, bus)));
}

TKyQVResultListContainer* TKyQVResultListContainerSet::FindContainer(const TCtgRec* contingency,
                                                                     const TBus* bus) const {
  for (int i = 0; i < Count(); ++i) {
    auto* c = dynamic_cast<TKyQVResultListContainer*>(ContainerAt(i));
    // Contingency and bus both have to match, by address, because one set here can hold curves of
    // several buses for the same contingency.
    if (c && c->Contingency() == contingency && c->Bus() == bus) return c;
  }
  return nullptr;
}

}  // namespace ky
