/*
 * Holds the buses of a power system, the groups that sum over them, and the frequency measurements
 * and voltage predictions built on bus voltages. Records are read into numbered vectors, which
 * must be sorted and indexed before BindGroups turns the area and zone numbers of a bus into
 * indexes. A bus derives its angle from its voltage on demand and tells the power system when a
 * fault or its enabling changes the matrix. InitializeFrequencyMeasurements starts a filter per
 * measured bus and, if the registration order allows, hands them to one batch that feeds them bus
 * angles. The extrapolation keeps three stored points and writes predicted voltages back to the
 * buses.
 */
#include "stability/engine/Buses.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/KyStream.h"
#include "stability/engine/LoadModels.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

namespace {

constexpr double kBusesDegrees = 57.29577951308232;

// Pads on the left only; text already as wide as the field comes back uncut, so "12345" at width 3
// stays "12345". A zero or negative width therefore returns the text unchanged, before the cast to
// an unsigned size could go wrong.
std::string RightJustify(const std::string& text, int width) {
  return static_cast<int>(text.size()) >= width ? text : std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string FixedText(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Equal numbers count as sorted, since the comparison is strict.
template <class T>
bool SortedByNumber(const std::vector<std::unique_ptr<T>>& items) {
  return std::is_sorted(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->Number < b->Number; });
}

// Needs items sorted by Number; on an unsorted vector both the range test on the first and last
// item and the binary search can miss an item that is there. Among duplicates lower_bound lands on
// the first. The result is a borrowed pointer, null if the number is absent.
template <class T>
T* BinaryFind(const std::vector<std::unique_ptr<T>>& items, std::int32_t number) {
  if (items.empty() || number < items.front()->Number || number > items.back()->Number) return nullptr;
  auto it = std::lower_bound(items.begin(), items.end(), number,
                             [](const std::unique_ptr<T>& a, std::int32_t n) { return a->Number < n; });
  return it != items.end() && (*it)->Number == number ? it->get() : nullptr;
}

}  // namespace

// ---- groups ----

bool TTxBusGroupObject::ReadRecord(TTxReader& reader, int version) {
  // Failures gather in the reader and are asked for once at the end, so the base's own result is
  // not looked at here.
  TTxGenericObject::ReadRecord(reader, version);
  Number = reader.I32("a group number");
  // Read and dropped, but it has to stay: it moves the reader past this part of the record so that
  // what follows is read from the right place.
  reader.I16("a group record");
  return reader.Ok();
}

bool TTxBusGroupObject::FieldAvailable(int fieldType, int) const {
  return (fieldType >= 2967 && fieldType <= 2970) || (fieldType >= 2975 && fieldType <= 2978);
}

// Two runs of four field types map onto the same four sums: 2967 and 2975 both give which = 0
// (generation P), 2970 and 2978 both give 3 (load Q). The sums are in the unit of the bus methods;
// unlike TTxBusObject::FieldValue, index does not scale them by SBase. A group without buses gives
// 0.
double TTxBusGroupObject::FieldValue(int fieldType, int index) const {
  if (!FieldAvailable(fieldType, index)) return TTxGenericObject::FieldValue(fieldType, index);
  const int which = fieldType >= 2975 ? fieldType - 2975 : fieldType - 2967;
  double sum = 0.0;
  for (const TTxBusObject* bus : buses_) {
    switch (which) {
      case 0:
        sum += bus->GenerationP();
        break;
      case 1:
        sum += bus->GenerationQ();
        break;
      case 2:
        sum += bus->LoadP();
        break;
      default:
        sum += bus->LoadQ();
        break;
    }
  }
  return sum;
}

// Indexes start at 1, as they do in SetIndexes; 0 or anything past BusCount gives null.
TTxBusObject* TTxBusGroupObject::BusByIndex(int i) const {
  return i >= 1 && i <= BusCount() ? buses_[static_cast<std::size_t>(i - 1)] : nullptr;
}

const TTxClassInfo& TTxIslandObject::ClassInfo() const {
  static const TTxClassInfo info{1, "TXIslandObject", "", 0, 0, {}, {}, {}};
  return info;
}

bool TTxIslandObject::ReadRecord(TTxReader& reader, int version) {
  TTxGenericObject::ReadRecord(reader, version);
  Number = reader.I32("an island number");
  reader.I16("an island record");
  SlackBusNumber = reader.I32("an island's slack bus");
  return reader.Ok();
}

const TTxClassInfo& TTxAreaObject::ClassInfo() const {
  static const TTxClassInfo info{1, "TXAreaObject", "", 0, 0, {}, {}, {}};
  return info;
}

const TTxClassInfo& TTxZoneObject::ClassInfo() const {
  static const TTxClassInfo info{1, "TXZoneObject", "", 0, 0, {}, {}, {}};
  return info;
}

template <class T>
bool TTxNumberedVector<T>::IsSortedByNumber() const {
  return SortedByNumber(items_);
}

// Stable, so items with equal numbers keep their order and FindByNumber goes on returning the one
// that stood first.
template <class T>
void TTxNumberedVector<T>::SortByNumber() {
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) { return a->Number < b->Number; });
}

// Numbers the items by their present place, so it has to run after SortByNumber, and again after a
// later sort. Counting from 1 leaves 0 free to mean no group in BindGroups.
template <class T>
void TTxNumberedVector<T>::SetIndexes() {
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->Index = static_cast<std::int32_t>(i + 1);
}

template <class T>
T* TTxNumberedVector<T>::FindByNumber(std::int32_t number) const {
  return BinaryFind(items_, number);
}


// ---- buses ----

TTxBusObject::~TTxBusObject() = default;

const TTxClassInfo& TTxBusObject::ClassInfo() const {
  static const TTxClassInfo info{TxIdBus, "TXBusObject", "", 0, 0, {}, {}, {}};
  return info;
}

// The fields are read in stream order, so no read may be moved or dropped. Area and Zone hold the
// numbers from the record until BindGroups replaces them by indexes.
bool TTxBusObject::ReadRecord(TTxReader& reader, int version) {
  TTxGenericObject::ReadRecord(reader, version);
  Number = reader.I32("a bus number");
  const std::int16_t n = reader.I16("a bus name");
  if (n < 0) reader.Fail("a negative bus name length");
  // The length is held against what is left in the stream before the name is allocated, so a
  // damaged length does not cause a read past the end.
  if (reader.Ok() && n > reader.Left()) reader.Fail("the bus name length exceeds the stream");
  if (reader.Ok() && n > 0) {
    Name.assign(static_cast<std::size_t>(n), '\0');
    reader.Stream().ReadExact(Name.data(), static_cast<std::size_t>(n));
  }
  const std::int32_t island = reader.I32("a bus island");
  Area = reader.I32("a bus area");
  Zone = reader.I32("a bus zone");
  NominalKV = reader.Single("a bus kV");
  G = reader.Single("a bus shunt G");
  B = reader.Single("a bus shunt B");
  V0.Re = reader.Double("a bus voltage");
  V0.Im = reader.Double("a bus voltage");
  reader.I32("a bus record");
  reader.I32("a bus record");
  const std::int16_t flags = reader.I16("the bus flags");
  // Bits 1 and 2 also decide how long the record is. Flags of 5 set InfiniteBus and HasSecondPair,
  // so just the two singles of SecondPair follow.
  InfiniteBus = (flags & 1) != 0;
  HasFirstPair = (flags & 2) != 0;
  HasSecondPair = (flags & 4) != 0;
  if (HasFirstPair) {
    FirstPair[0] = reader.Single("a bus admittance pair");
    FirstPair[1] = reader.Single("a bus admittance pair");
  }
  if (HasSecondPair) {
    SecondPair[0] = reader.Single("a bus admittance pair");
    SecondPair[1] = reader.Single("a bus admittance pair");
  }
  V0Mag = ComplexAbs(V0);
  // The islands have to be read and sorted before the buses, as FindByNumber searches a sorted
  // vector. An unknown island number gives null, and NominalFrequency and AngularPeriodFactor then
  // return 0.
  if (PowerSystem() != nullptr) Island = PowerSystem()->Islands.FindByNumber(island);
  if (Island != nullptr && InfiniteBus) Island->HasInfiniteBus = true;
  // The bus starts from the voltage of its record, so V is set before anything asks for its angle.
  SetVoltage(V0);
  return reader.Ok();
}

// The comparison comes before the base call, which changes the value it compares with. Setting the
// same value again leaves the matrix unmarked.
void TTxBusObject::SetEnabled(bool value) {
  if (value != GetEnabled() && PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
  TTxGenericObject::SetEnabled(value);
}

// Number 12 at width 5 and 138 kV with the name EAST give "EAST_138.0 (   12)" in style 6. The kV
// text is padded to 5 characters, so 13.8 becomes " 13.8" and columns line up. An unknown style
// gives an empty string.
std::string TTxBusObject::ObjectText(int style, int width) const {
  const std::string number = RightJustify(std::to_string(Number), width);
  const std::string kv = RightJustify(FixedText(NominalKV, 1), 5);
  switch (style) {
    case 0:
      return Name;
    case 1:
      return number;
    case 2:
      return Name + " (" + number + ")";
    case 3:
      return number + " (" + Name + ")";
    case 4:
      return Name + "_" + kv;
    case 5:
      return number + "_" + kv;
    case 6:
      return Name + "_" + kv + " (" + number + ")";
    case 7:
      return number + " (" + Name + "_" + kv + ")";
    default:
      return {};
  }
}

bool TTxBusObject::FieldAvailable(int fieldType, int) const {
  return fieldType == 1178 || fieldType == 2229 || fieldType == 2230 || (fieldType >= 2603 && fieldType <= 2606) ||
         fieldType == 2831;
}

// index picks the unit, and differently for the two kinds of value: powers are multiplied by SBase
// at index 1, angles are turned into degrees at index 0. With an SBase of 100, a load of 0.5 reads
// 50 at index 1 and 0.5 at other indexes. Without a power system, 100 stands in for SBase.
double TTxBusObject::FieldValue(int fieldType, int index) const {
  const double sbase = PowerSystem() != nullptr ? PowerSystem()->SBase : 100.0;
  auto mw = [&](double v) { return index == 1 ? v * sbase : v; };
  auto deg = [&](double v) { return index == 0 ? v * kBusesDegrees : v; };
  switch (fieldType) {
    case 1178:
      return FrequencyDeviationHz();
    case 2229:
      return VMag;
    case 2230:
      // This angle is the one seen after the pending turn, while 2831 below reports the angle with
      // the turns already taken added back.
      return deg(PowerSystem() != nullptr ? PowerSystem()->ReferencedPhasorAngle(Angle()) : Angle());
    case 2603:
      return mw(GenerationP());
    case 2604:
      return mw(GenerationQ());
    case 2605:
      return mw(LoadP());
    case 2606:
      return mw(LoadQ());
    case 2831:
      return deg(AngleNoShift());
    default:
      return TTxGenericObject::FieldValue(fieldType, index);
  }
}

TComplex TTxBusObject::GeneratorsPower() const {
  TComplex sum;
  for (const TTxGenObject* g : gens_) sum = ComplexAdd(sum, g->BusPower());
  return sum;
}

// At an infinite bus the generators are not asked: generation is what balances the bus, the power
// it injects into the network plus its load and shunt. An injection of 0.8 with a load of 0.3 and
// a shunt of 0.1 gives 1.2. GenerationQ does the same with the imaginary part.
double TTxBusObject::GenerationP() const {
  if (InfiniteBus) return NetworkInjection().Re + LoadP() + ShuntP();
  return GeneratorsPower().Re;
}

double TTxBusObject::GenerationQ() const {
  if (InfiniteBus) return NetworkInjection().Im + LoadQ() + ShuntQ();
  return GeneratorsPower().Im;
}

namespace {

constexpr std::uint8_t kAngleRefresh = 32;
constexpr double kBusesPi = 3.14159265358979323846;

// The angle of V from the angle of Before and the turn between them, in (-pi, pi] as the
// arctangent gives it; false when the turn is too large for the series (tan of the turn
// above 1/64, where its terms past t^9/9 stay below 1e-20 rad) or either voltage is 0.
// A turn of tan at most 1/1024, the usual one between two network solutions, takes the
// series to t^5/5: the terms left out stay below 2e-19 of 1 in t's factor, under its
// rounding.
bool AngleAfterTurn(double beforeAngle, const TComplex& before, const TComplex& v, double& angle) {
  // V times the conjugate of Before: its angle is the turn.
  const double re = v.Re * before.Re + v.Im * before.Im;
  // The cross product has the sign of the turn, so a positive value means V has moved
  // counterclockwise from Before.
  const double im = v.Im * before.Re - v.Re * before.Im;
  // Written as negated comparisons so that a NaN also ends here with false and sends the caller to
  // the arctangent. A positive re rules out turns of 90 degrees and more, which im / re alone
  // could not tell from small ones.
  if (!(re > 0.0) || !(std::abs(im) <= re * (1.0 / 64.0))) return false;
  const double t = im / re;
  const double t2 = t * t;
  // The arctangent series t - t^3/3 + t^5/5 - ..., nested so that it needs few multiplications.
  // With re = 1 and im = 0.01, t lies above 1/1024, so the longer form is taken and gives about
  // 0.0099997.
  const double turn = std::abs(im) <= re * (1.0 / 1024.0)
                          ? t * (1.0 - t2 * (1.0 / 3.0 - t2 * (1.0 / 5.0)))
                          : t * (1.0 - t2 * (1.0 / 3.0 - t2 * (1.0 / 5.0 - t2 * (1.0 / 7.0 - t2 * (1.0 / 9.0)))));
  angle = beforeAngle + turn;
  // One correction is enough because the turn is at most 1/64. From 3.14, a turn of 0.01 gives
  // 3.15, which becomes about -3.1332. The lower test includes -pi itself, which becomes +pi,
  // matching the half-open range.
  if (angle > kBusesPi) angle -= 2.0 * kBusesPi;
  else if (!(angle > -kBusesPi)) angle += 2.0 * kBusesPi;
  return true;
}

}  // namespace

double TTxBusObject::AngleNoShift() const {
  const TTxPowerSystem* ps = PowerSystem();
  if (ps == nullptr) return Angle();
  return UnshiftedAngle(*ps, Angle());
}

// Static and given the held angle, so that the batch can work from angles it kept without touching
// the bus.
double TTxBusObject::UnshiftedAngle(const TTxPowerSystem& ps, double held) {
  // The angle held with the turns taken added back, a whole turn off where the angle after
  // the pending turn wraps (the unshifted angle follows the angle as the reference sees it):
  // the pending turn itself moves nothing here.
  const double referenced = ps.ReferencedAngle(held);
  if (referenced > -kBusesPi && referenced <= kBusesPi) return held + ps.TotalAngleShift;
  // The difference between the wrapped and the unwrapped referenced angle is a whole number of
  // turns apart from rounding, and nearbyint removes that rounding. If they are -3.0832 and
  // 3.2000, the quotient is about -1 and one full turn is taken off held.
  const double wraps = ps.ReferencedPhasorAngle(held) - referenced;
  return held + std::nearbyint(wraps / (2.0 * kBusesPi)) * (2.0 * kBusesPi) + ps.TotalAngleShift;
}

// The starting voltage turned back by the turns taken so far, so that it can be compared with the
// present V. With no turn taken V0 is returned as it is, free of rounding from a multiplication.
TComplex TTxBusObject::StartVoltage() const {
  const TTxPowerSystem* ps = PowerSystem();
  const double turn = ps != nullptr ? ps->TotalAngleShift : 0.0;
  return turn == 0.0 ? V0 : ComplexMul(V0, ComplexFromPolar(1.0, -turn));
}

// Keeps the last angle with the voltage it belongs to and works again only when V has changed. The
// method is const but updates these kept values, so two threads must not call it on the same bus
// at once.
double TTxBusObject::Angle() const {
  // Compared bit for bit: the angles of +0 and -0 differ by 2 pi on the negative real axis.
  if (std::memcmp(&angleOf_, &V, sizeof V) != 0) {
    double followed = 0.0;
    // Each followed step adds its rounding to the kept angle, so the chain is cut regularly: after
    // 31 followed changes the 32nd takes the arctangent and restarts the count. A turn too large
    // for the series does the same at once.
    if (++anglesFollowed_ < kAngleRefresh && AngleAfterTurn(angle_, angleOf_, V, followed)) {
      angle_ = followed;
    } else {
      angle_ = ComplexArg(V);
      anglesFollowed_ = 0;
    }
    // Updated on both paths, as angle_ and angleOf_ must always describe the same voltage; the
    // next turn is measured from it.
    angleOf_ = V;
  }
  return angle_;
}

double TTxBusObject::FrequencyDeviation() const { return freqModel_ != nullptr ? freqModel_->Output() : 0.0; }

// The product is rounded to single precision before it is returned as a double, so it can differ
// in the last digits from multiplying the two factors directly. It is 0 without a model or without
// an island.
double TTxBusObject::FrequencyDeviationHz() const {
  if (freqModel_ == nullptr) return 0.0;
  return static_cast<float>(NominalFrequency() * FrequencyDeviation());
}

double TTxBusObject::NominalFrequency() const { return Island != nullptr ? Island->F0 : 0.0; }
double TTxBusObject::AngularPeriodFactor() const { return Island != nullptr ? Island->AngularPeriodFactor : 0.0; }

// The bus voltage and whatever hangs on the bus have to turn together; left behind, a generator or
// load would hold quantities in the old reference. The bus itself uses rotation alone, and angle
// is passed on for the devices.
void TTxBusObject::ShiftAngle(const TComplex& rotation, double angle) {
  SetVoltage(ComplexMul(V, rotation));
  for (TTxGenObject* gen : gens_) gen->ShiftAngle(rotation, angle);
  for (TTxLoadObject* load : loads_) load->ShiftAngle(rotation, angle);
}

// A zero impedance has no inverse and takes the bolted path. Otherwise the impedance becomes an
// admittance: r = 0 and x = 0.1 give 0 - j10.
void TTxBusObject::ApplyFaultImpedance(double r, double x) {
  const TComplex z{r, x};
  if (ComplexAbs(z) == 0.0) {
    ApplyBoltedFault();
    return;
  }
  const TComplex y = ComplexInvert(z);
  AddFaultAdmittance(y.Re, y.Im);
}

// Adds to the admittance already there, so two faults of 0 - j10 on one bus act as 0 - j20 until
// ClearFault removes them together.
void TTxBusObject::AddFaultAdmittance(double g, double b) {
  FaultAdmittance = ComplexAddParts(FaultAdmittance, g, b);
  FaultFlag = true;
  if (PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
}

// Kind 2 goes through the ordinary impedance path and adds to an existing fault. Kinds 0, 1 and 3
// ask the power system for an equivalent admittance, which replaces the existing one. If the
// system is absent or refuses, accepted turns false and the bus keeps the fault state it had.
void TTxBusObject::ApplyUnbalancedFault(int kind, bool& accepted, double r, double x) {
  accepted = true;
  if (kind == 2) {
    ApplyFaultImpedance(r, x);
    return;
  }
  if (kind != 0 && kind != 1 && kind != 3) return;
  TTxPowerSystem* ps = PowerSystem();
  TComplex y;
  if (ps == nullptr || !ps->UnbalancedFaultAdmittance(*this, kind, TComplex{r, x}, y)) {
    accepted = false;
    return;
  }
  FaultAdmittance = y;
  FaultFlag = true;
  ps->MarkMatrixChanged();
}

void TTxBusObject::ClearFault() {
  FaultFlag = false;
  FaultAdmittance = TComplex{};
  if (PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
}

// The first call needs reset set, which gives both extremes a real starting value and keeps VMin
// at or below VMax; the else-if chain relies on that order. The comparisons are strict, so when a
// value is reached again the time of its first occurrence stays.
void TTxBusObject::TrackVoltageExtremes(bool reset, const TTxTime& time) {
  if (reset) {
    VMax = VMin = VMag;
    VMaxTime = VMinTime = time;
  } else if (VMag > VMax) {
    VMax = VMag;
    VMaxTime = time;
  } else if (VMag < VMin) {
    VMin = VMag;
    VMinTime = time;
  }
  ExtremesValid = true;
}

void TTxBusObject::WriteVoltage(TKyStream& stream) const {
  stream.WriteValue(Number);
  stream.WriteValue(V.Re);
  stream.WriteValue(V.Im);
}

// Takes ownership and destroys the model held before; null removes the measurement. The batch
// keeps plain pointers to the models, so after a change InitializeFrequencyMeasurements must run
// again before the next evaluation.
void TTxBusObject::SetFrequencyModel(std::unique_ptr<TTxBusFreqMeasModel> model) {
  freqModel_ = std::move(model);
  if (freqModel_ != nullptr) freqModel_->AttachTo(this);
}

// Run it once after reading, with areas and zones sorted and their indexes set. It overwrites the
// number in Area and Zone with an index: area number 7 standing third becomes 3, an unknown number
// becomes 0. A second run would look these indexes up as if they were numbers and add the buses to
// groups again.
void TTxBusVector::BindGroups(TTxGroupVector<TTxAreaObject>& areas, TTxGroupVector<TTxZoneObject>& zones) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    TTxBusObject& bus = *items_[i];
    bus.Index = static_cast<std::int32_t>(i + 1);
    TTxAreaObject* area = areas.FindByNumber(bus.Area);
    bus.Area = area != nullptr ? area->Index : 0;
    if (area != nullptr) area->AddBus(&bus);
    TTxZoneObject* zone = zones.FindByNumber(bus.Zone);
    bus.Zone = zone != nullptr ? zone->Index : 0;
    if (zone != nullptr) zone->AddBus(&bus);
  }
}

void TTxBusVector::ResetVoltages() {
  for (auto& bus : items_) bus->SetVoltage(bus->V0);
}

// ---- the frequency measurements as one loop ----

// Per measurement its bus, its state and its filter's coefficients, copied at the
// initialisation into arrays of their own (the loops over them touch only the bus and the
// model beside them); each is evaluated with the arithmetic of its model. A measurement whose
// filter is not the first-order block it normally is goes through its model.
class TTxBusFreqMeasBatch final : public TTxModelBatch {
 public:
  // Has to reset every summary along with the arrays, since Add builds firstState_, inSequence_
  // and oneSystem_ up from one measurement to the next.
  void Clear() {
    items_.clear();
    filters_.clear();
    held_.clear();
    input_.clear();
    integrator_ = nullptr;
    lastState_ = 0;
    firstState_ = 0;
    inSequence_ = true;
    system_ = nullptr;
    oneSystem_ = true;
    taken_ = false;
  }
  // Adds one entry to each of the four arrays, so one j addresses the same measurement in all of
  // them and in the caller's active array. The coefficients are copied, so a filter rebuilt later
  // is not noticed until the batch is filled again.
  void Add(TTxBusFreqMeasModel* model, TTxIntegrationObject* integrator) {
    integrator_ = integrator;
    const TTxPolyIntegrationObject& b = model->block_;
    TItem item;
    item.Model = model;
    item.Bus = model->bus_;
    // Flat means the block has exactly one state, owned by this model and this integrator, so its
    // derivative can be computed from the copied numbers. A model whose Initialize failed has
    // FirstBlockState 0 and so is not flat.
    item.Flat = item.Bus != nullptr && b.DenDegree == 1 && b.BlockOrder == 1 && b.FirstBlockState >= 1 &&
                b.FirstBlockState == model->first_ && model->last_ == model->first_ && b.BlockIntegrator == integrator &&
                b.NumCoefs.size() > 1 && b.DenCoefs.size() > 1;
    TFilter filter;
    if (item.Flat) {
      // Block states count from 1, the arrays from 0: state 5 is stored as 4. lastState_ keeps the
      // count from 1, which lets it be compared directly with the vector lengths.
      filter.State = b.FirstBlockState - 1;
      filter.N0 = b.NumCoefs[0];
      filter.N1 = b.NumCoefs[1];
      filter.D0 = b.DenCoefs[0];
      lastState_ = std::max(lastState_, b.FirstBlockState);
      if (items_.empty() || system_ == nullptr) system_ = item.Bus->PowerSystem();
      if (item.Bus->PowerSystem() != system_ || system_ == nullptr) oneSystem_ = false;
    }
    // Whether every measurement so far is flat with its state right after the one before.
    if (items_.empty()) firstState_ = filter.State;
    // Tested before the push, when items_.size() is this measurement's own place. With firstState_
    // at 4, the third measurement must have state 6; one gap or one measurement that is not flat
    // turns the single run off for good.
    inSequence_ = inSequence_ && item.Flat && filter.State == firstState_ + static_cast<int>(items_.size());
    items_.push_back(item);
    filters_.push_back(filter);
    held_.push_back(0.0);
    input_.push_back(0.0);
  }

  int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic, const std::uint8_t* active) override {
    // Each input is the angle of its bus's voltage after the pending turn with the turns
    // taken added back. While no voltage was written and the same measurements are active,
    // each bus holds the angle taken last time, and the input follows from it and the turns
    // without a look at the bus.
    const bool hold = HoldsAngles(active);
    // held_ and input_ are written only for active flat measurements. HoldsAngles requires the
    // same activity as last time, so an entry that was never filled is not used.
    const std::size_t n = items_.size();
    const TItem* items = items_.data();
    double* held = held_.data();
    double* input = input_.data();
    for (std::size_t j = 0; j < n; ++j) {
      if (!hold && j + kAhead < n) {
        // The bus's voltage and kept angle and the model's input, which this pass reads
        // and writes, ahead of their turn.
        const TItem& ahead = items[j + kAhead];
        if (ahead.Bus != nullptr) ahead.Bus->PrefetchAngle();
        __builtin_prefetch(&ahead.Model->block_.BlockInput, 1);
      }
      if (active[j] == 0) continue;
      const TItem& item = items[j];
      if (!item.Flat) {
        item.Model->UpdateAlgebraicStates(x, algebraic);
        continue;
      }
      if (!hold) {
        // AngleNoShift, with the angle kept.
        held[j] = item.Bus->Angle();
        const TTxPowerSystem* ps = oneSystem_ ? system_ : item.Bus->PowerSystem();
        input[j] = ps != nullptr ? UnshiftedAngle(*ps, held[j]) : held[j];
        // The input is also written into the model's block, since the model's own methods read it
        // there rather than from this batch.
        item.Model->block_.BlockInput = input[j];
        continue;
      }
      // Worked out even when the voltages stand still, because the reference or the total shift
      // may have moved. If the result is bit for bit the same, the model's memory is left
      // untouched.
      const double in = UnshiftedAngle(*system_, held[j]);
      if (std::memcmp(&in, &input[j], sizeof in) == 0) continue;
      input[j] = in;
      item.Model->block_.BlockInput = in;
    }
    // Comes after the loop, once the angles for this activity have been taken; recording the
    // counts first would describe angles not yet read.
    if (!hold) KeepAngles(active);
    return 0;
  }

  // Uses the inputs left by UpdateAlgebraicStates, which must therefore have run since the batch
  // was filled: Add sets them to 0.
  int ComputeDerivatives(TKyDVector& dx, const std::uint8_t* active) override {
    // One check against the highest state covers every flat measurement, so the loops index the
    // arrays without further tests. If it fails, each model computes its own derivative.
    const bool inRange = integrator_ != nullptr && lastState_ <= integrator_->States.Count() && lastState_ <= dx.Count();
    const double* x = inRange ? integrator_->States.Data() : nullptr;
    double* d = dx.Data();
    const std::size_t n = items_.size();
    const TItem* items = items_.data();
    const TFilter* filters = filters_.data();
    const double* input = input_.data();
    if (inSequence_ && inRange) {
      // Every state in one run: one pass over the run, an inactive measurement's derivative 0.
      const double* xs = x + firstState_;
      double* ds = d + firstState_;
      for (std::size_t j = 0; j < n; ++j) {
        const TFilter& f = filters[j];
        // Computed for inactive measurements too and then discarded, which keeps the body of the
        // loop uniform.
        const double derivative = TTxPolyIntegrationObject::FirstOrderDerivative(f.N0, f.N1, f.D0, input[j], xs[j]);
        ds[j] = active[j] == 0 ? 0.0 : derivative;
      }
      return 0;
    }
    for (std::size_t j = 0; j < n; ++j) {
      if (!items[j].Flat || !inRange) {
        if (active[j] == 0)
          items[j].Model->ZeroDerivativeRange(dx);
        else
          items[j].Model->ComputeDerivatives(dx);
        continue;
      }
      const TFilter& f = filters[j];
      d[f.State] = active[j] == 0 ? 0.0 : TTxPolyIntegrationObject::FirstOrderDerivative(f.N0, f.N1, f.D0, input[j], x[f.State]);
    }
    return 0;
  }

 private:
  // How many measurements ahead the prefetch reaches. It affects speed, not results.
  static constexpr std::size_t kAhead = 8;
  // Plain pointers: the buses own the models, and both must outlive the batch's contents.
  struct TItem {
    TTxBusFreqMeasModel* Model = nullptr;
    const TTxBusObject* Bus = nullptr;
    bool Flat = false;
  };
  struct TFilter {
    double N0 = 0.0, N1 = 0.0, D0 = 0.0;
    int State = 0;  // 0-based
  };
  // TTxBusObject::UnshiftedAngle, its usual case (no wrap after the pending turn) inline.
  static double UnshiftedAngle(const TTxPowerSystem& ps, double held) {
    const double referenced = ps.ReferencedAngle(held);
    if (referenced > -kBusesPi && referenced <= kBusesPi) return held + ps.TotalAngleShift;
    return TTxBusObject::UnshiftedAngle(ps, held);
  }
  // The two counts are static, so a voltage written on one bus or an object switched anywhere
  // makes the angles be read again. The activity is compared byte by byte, as a newly active
  // measurement has no fresh angle in held_.
  bool HoldsAngles(const std::uint8_t* active) const {
    if (!taken_ || !oneSystem_ || system_ == nullptr || TTxBusObject::VoltageWriteCount() != writes_ ||
        TTxGenericObject::EnabledChangeCount() != switches_)
      return false;
    return activeTaken_.size() == items_.size() && std::memcmp(activeTaken_.data(), active, items_.size()) == 0;
  }
  void KeepAngles(const std::uint8_t* active) {
    taken_ = oneSystem_ && system_ != nullptr;
    if (!taken_) return;
    writes_ = TTxBusObject::VoltageWriteCount();
    switches_ = TTxGenericObject::EnabledChangeCount();
    activeTaken_.assign(active, active + items_.size());
  }

  std::vector<TItem> items_;
  // By measurement: the filter, the bus's angle as held at the last look, and the input.
  std::vector<TFilter> filters_;
  // Parallel to items_, as is input_.
  std::vector<double> held_;
  std::vector<double> input_;
  TTxIntegrationObject* integrator_ = nullptr;
  int lastState_ = 0;
  // The first measurement's state, and whether every measurement is flat with its state
  // right after the one before.
  int firstState_ = 0;
  bool inSequence_ = true;
  // The one power system of the measured buses, and the counts and activity the angles
  // were last taken at.
  const TTxPowerSystem* system_ = nullptr;
  bool oneSystem_ = true;
  bool taken_ = false;
  std::uint64_t writes_ = 0;
  std::uint64_t switches_ = 0;
  std::vector<std::uint8_t> activeTaken_;
};

// Constructor and destructor stand below the batch class because destroying freqBatch_ needs its
// complete type.
TTxBusVector::TTxBusVector() = default;
TTxBusVector::~TTxBusVector() = default;

// Initializes the measured buses in order, then sets up the batch only if the integrator
// registered exactly these models, one each and in the same order. Otherwise no batch is
// registered and the models remain registered singly. The integrator receives a plain pointer to
// the batch, so this vector must live as long as the integrator uses it.
bool TTxBusVector::InitializeFrequencyMeasurements(TTxIntegrationObject& integrator, TTxMessages& messages) {
  bool ok = true;
  if (freqBatch_ == nullptr) freqBatch_ = std::make_unique<TTxBusFreqMeasBatch>();
  freqBatch_->Clear();
  const int before = integrator.ModelCount();
  std::vector<TTxBusFreqMeasModel*> models;
  for (auto& bus : items_)
    if (TTxBusFreqMeasModel* m = bus->FrequencyModel()) {
      // The call stands before && ok, so a failure at one bus does not stop the later ones from
      // being initialized and reporting their own messages.
      ok = m->Initialize(&integrator, messages, false) && ok;
      models.push_back(m);
    }
  // Each measurement registered one model, in bus order: they are evaluated as one loop.
  const auto count = static_cast<int>(models.size());
  bool inOrder = count > 0 && integrator.ModelCount() == before + count;
  for (int j = 0; inOrder && j < count; ++j)
    inOrder = integrator.ModelByIndex(before + j + 1) == models[static_cast<std::size_t>(j)];
  if (inOrder) {
    for (TTxBusFreqMeasModel* m : models) freqBatch_->Add(m, &integrator);
    integrator.RegisterBatch(before, count, freqBatch_.get());
  }
  return ok;
}

void TTxBusVector::TrackAllVoltageExtremes(bool reset, const TTxTime& time) {
  for (auto& bus : items_) bus->TrackVoltageExtremes(reset, time);
}

void TTxBusVector::WriteVoltages(TKyStream& stream) const {
  stream.WriteValue(static_cast<std::int32_t>(items_.size()));
  for (const auto& bus : items_) bus->WriteVoltage(stream);
}

// Buses without valid extremes are written as well, marked by the leading byte, so a reader finds
// one entry per bus up to the count. The order and the width of the values form the stream's
// layout.
void TTxBusVector::WriteVoltageExtremes(TKyStream& stream) const {
  stream.WriteValue(static_cast<std::int32_t>(items_.size()));
  for (const auto& bus : items_) {
    stream.WriteValue(static_cast<std::uint8_t>(bus->ExtremesValid ? 1 : 0));
    stream.WriteValue(static_cast<float>(bus->V0Mag));
    stream.WriteValue(bus->VMin);
    stream.WriteValue(bus->VMax);
    stream.WriteValue(bus->VMinTime.Micros);
    stream.WriteValue(bus->VMinTime.Minutes);
    stream.WriteValue(bus->VMaxTime.Micros);
    stream.WriteValue(bus->VMaxTime.Minutes);
  }
}

// Stops at the shortest of the three lengths; buses beyond it keep their voltage.
void TTxBusVector::SetVoltagesPolar(const std::vector<double>& magnitudes, const std::vector<double>& angles) {
  for (std::size_t i = 0; i < items_.size() && i < magnitudes.size() && i < angles.size(); ++i)
    items_[i]->SetVoltage(ComplexFromPolar(magnitudes[i], angles[i]));
}

// ---- frequency measurement ----

TTxBusFreqMeasModel::TTxBusFreqMeasModel(TTxPowerSystem* powerSystem, TTxGenericObject* owner)
    : TTxDynamicModelObject(powerSystem, owner),
      block_([this] {
        // A stand-by block with zero gain and time constant, so block_ is usable before Initialize
        // builds the real one; ok is ignored here for that reason.
        bool ok = false;
        return TTxPolyIntegrationObject::CreateFirstOrder("Freq", this, 1.0, 0.0, 0.0, 1.0, 0.0, ok);
      }()) {}

const TTxClassInfo& TTxBusFreqMeasModel::Class() {
  static const TTxClassInfo info{TxIdBusFreqMeas, "Bus Frequency Measurement", "Bus Frequency", 1, 0,
                                 [](int i) { return i == 0 ? std::string("Frequency") : std::string(); }, {}, {}};
  return info;
}

bool TTxBusFreqMeasModel::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicModelObject::ReadRecord(reader, version);
  BusNumber = reader.I32("the bus of a frequency measurement");
  return reader.Ok();
}

// Without attachOnly the integrator must not be null, as its states are used below.
// RegisterOwnStates has to come before first_ is read.
bool TTxBusFreqMeasModel::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  const bool base = TTxDynamicModelObject::Initialize(integrator, messages, attachOnly);
  if (attachOnly) return base;
  RegisterOwnStates();
  const double x = bus_ != nullptr ? bus_->AngularPeriodFactor() : 0.0;
  const double t = PowerSystem() != nullptr ? PowerSystem()->FrequencyFilterT : 0.04;
  bool ok = false;
  block_ = TTxPolyIntegrationObject::CreateFirstOrder("Freq", this, 1.0, 0.0, x, 1.0, t, ok);
  // Set after the assignment above, which replaces the whole block, including these two links to
  // the integrator.
  block_.FirstBlockState = first_;
  block_.BlockIntegrator = integrator;
  if (!ok) {
    messages.push_back("Bus Frequency Measurement at bus " + std::to_string(BusNumber) +
                       ": the frequency filter needs a positive time constant");
    // State 0 marks the block as having no state: StateValue then falls back to the block's output
    // and the batch does not treat it as flat.
    block_.FirstBlockState = 0;
    return false;
  }
  double u = bus_ != nullptr ? bus_->AngleNoShift() : 0.0;
  // The filter starts from the present bus angle, with the turns taken added back so that a change
  // of reference does not look like a frequency change.
  block_.InitializeBlock(u, integrator->States, false, 0.0);
  block_.BlockInput = u;
  // States above the denominator's degree have no derivative of their own and are marked
  // algebraic. With degree 0 and order 1 that is state first_; with degree 1 and order 1 the loop
  // does nothing.
  for (int k = block_.DenDegree + 1; k <= block_.BlockOrder; ++k) integrator->MarkAlgebraic(first_ + k - 1);
  return true;
}

// Only refreshes the filter's input from the bus and ignores both arguments. It must run before
// ComputeDerivatives, which would otherwise work with the previous angle.
int TTxBusFreqMeasModel::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  if (bus_ != nullptr) block_.BlockInput = bus_->AngleNoShift();
  return 0;
}

int TTxBusFreqMeasModel::ComputeDerivatives(TKyDVector& dx) {
  if (block_.DenDegree > 0)
    block_.WriteDerivatives(dx);
  else
    ZeroDerivativeRange(dx);
  return 0;
}

// valid tells whether the value came from the integrator's state. If it did not, for another index
// or an uninitialized block, the block's output is returned with valid false.
double TTxBusFreqMeasModel::StateValue(int index, bool& valid) const {
  if (index == 0 && integrator_ != nullptr && block_.FirstBlockState >= 1 &&
      block_.FirstBlockState <= integrator_->StateCount()) {
    valid = true;
    return integrator_->GetState(block_.FirstBlockState);
  }
  valid = false;
  return block_.BlockOutput();
}

// ---- voltage extrapolation ----

void TTxPSVoltageExtrapolationObject::Clear() { t1_ = t2_ = t3_ = TPoint{}; }

// The stored values are pairs of magnitude and angle, not phasors, so a turn of the reference is a
// plain addition to Im. Left out, points stored before and after a turn would not fit one curve.
void TTxPSVoltageExtrapolationObject::ShiftAngle(double angle) {
  for (TPoint* p : {&t1_, &t2_, &t3_})
    for (TComplex& v : p->Values) v.Im += angle;
}

int TTxPSVoltageExtrapolationObject::StoredCount() const {
  return (t1_.Stored ? 1 : 0) + (t2_.Stored ? 1 : 0) + (t3_.Stored ? 1 : 0);
}

// Keeps t1_ as the newest point and t3_ as the oldest, with strictly rising times. The same time
// again replaces the newest point, and an earlier time is ignored; Clear is needed before starting
// over from an earlier time.
void TTxPSVoltageExtrapolationObject::Store(const TTxTime& time, const TTxBusVector& buses) {
  auto fill = [&](TPoint& p) {
    p.Time = time;
    p.Stored = true;
    p.Values.assign(static_cast<std::size_t>(buses.Count()), TComplex{});
    for (int i = 1; i <= buses.Count(); ++i) {
      const TTxBusObject* b = buses.ByIndex(i);
      p.Values[static_cast<std::size_t>(i - 1)] = TComplex{ComplexAbs(b->V), ComplexArg(b->V)};
    }
  };
  if (t1_.Stored && time == t1_.Time) {
    fill(t1_);
  } else if (!t1_.Stored || t1_.Time < time) {
    // The oldest place is filled first; in the opposite order t2_ would be overwritten before it
    // was passed on. fill then sets every field of t1_, whose values have just been moved away.
    t3_ = std::move(t2_);
    t2_ = std::move(t1_);
    fill(t1_);
  }
}

// Returns false without touching a bus if a point is missing or time is not later than the newest
// one.
bool TTxPSVoltageExtrapolationObject::Extrapolate(const TTxTime& time, TTxBusVector& buses) const {
  if (!t1_.Stored || !t2_.Stored || !t3_.Stored) return false;
  // Times are counted from the oldest point: a for the middle one, b for the newest, c for the
  // wanted one. Store's strictly rising times make a positive, which the division for d needs.
  const double a = TimeDiffSeconds(t2_.Time, t3_.Time);
  const double b = TimeDiffSeconds(t1_.Time, t3_.Time);
  const double c = TimeDiffSeconds(time, t3_.Time);
  if (!(b > 0.0 && b > a && c > b)) return false;
  const double d = 1.0 / (a * b * b - b * a * a);
  // The parabola through the three points, evaluated at c. With a = 1, b = 2, c = 3 and values 1,
  // 4, 9, d is 0.5, the linear part gives 6 and the quadratic part 9, so the result is 1 + 6 + 9 =
  // 16.
  auto predict = [&](double y3, double y2, double y1) {
    const double d2 = y2 - y3;
    const double d1 = y1 - y3;
    return y3 + c * d * (b * b * d2 - a * a * d1) + c * c * d * (a * d1 - b * d2);
  };
  for (int i = 1; i <= buses.Count(); ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    // Buses beyond the stored points keep their voltage.
    if (k >= t1_.Values.size() || k >= t2_.Values.size() || k >= t3_.Values.size()) break;
    // Magnitude and angle are predicted separately, so a voltage that turns steadily keeps its
    // magnitude, which predicting real and imaginary parts would not ensure.
    const double m = predict(t3_.Values[k].Re, t2_.Values[k].Re, t1_.Values[k].Re);
    const double ang = predict(t3_.Values[k].Im, t2_.Values[k].Im, t1_.Values[k].Im);
    buses.ByIndex(i)->SetVoltage(ComplexFromPolar(m, ang));
  }
  return true;
}

// The member templates are defined in this source file, so other sources can link only against the
// types named here. A new element type needs its own line, and Number and Index members.
template class TTxNumberedVector<TTxIslandObject>;
template class TTxNumberedVector<TTxAreaObject>;
template class TTxNumberedVector<TTxZoneObject>;
template class TTxNumberedVector<TTxBusObject>;

}  // namespace ky
