// Scenario changes (see ATCScenarioChanges.h).
#include "analysis/transfer/ATCScenarioChanges.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectText.h"
#include "options/ATCOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {

namespace {

// Holds per-scenario values for branch ratings, generator outputs, zone loads and interface
// limits, and puts one scenario at a time onto the case. The counts here are shared by the whole
// program and bound every read and write of a value. A list owns its changes and subscribes to
// their elements, so a freed element takes its changes with it. The order for a run is
// SavePresentValues, ApplyScenario, which solves the power flow as it goes, then RestoreAll.
// Scenario values are in MW or MVA, whereas saved values and the amounts Apply returns are per
// unit.
std::array<int, 3> gCounts{1, 1, 1};

constexpr std::uint16_t kBusNum = 1;
constexpr std::uint16_t kBusName = 2;
constexpr std::uint16_t kZoneNum = 36;
constexpr std::uint16_t kZoneName = 37;
constexpr std::uint16_t kGenID = 91;
constexpr std::uint16_t kLineCircuit = 118;
constexpr std::uint16_t kFGName = 183;
constexpr std::uint16_t kIntNum = 352;
constexpr std::uint16_t kLabel = 867;

// The enum value indexes gCounts unchecked, so the kinds must stay numbered 0 to 2.
std::size_t At(TATCScenarioKind kind) { return static_cast<std::size_t>(kind); }

TKyFieldDef ScenarioField() {
  TKyFieldDef d = ElementFieldRow(KyFieldScenarioChange, TKyFieldValueType::Real, 0, 1000);
  // One field definition serves all scenarios, with the location as the scenario index, so a
  // changed count needs no new fields.
  d.AllowsAnyLocation = true;
  return d;
}

// The class of a kind: its element's key fields (passed to the element), the scenario values,
// the description.
class TChangeClass : public TNamedObjectClass {
 public:
  // The specification is built inside the base initializer because the base needs it before any
  // member exists. Bases are initialized before members, so the lambda still sees the full key
  // list; it is moved into keys_ only afterwards.
  TChangeClass(std::string className, std::string typeName, std::u16string pretty,
               std::vector<TKyFieldAddress> keys, std::vector<TKyFieldAddress> secondary)
      : TNamedObjectClass(
            [&] {
              TKyObjectClassSpec spec;
              spec.ClassName = className;
              for (const TKyFieldAddress& k : keys)
                spec.Fields.push_back(ElementFieldRow(k.FieldType, 1, KyAuthorityKeyField));
              // A secondary key whose field type is already a primary key, such as the line
              // circuit, is not added a second time.
              for (const TKyFieldAddress& k : secondary)
                if (std::none_of(keys.begin(), keys.end(), [&](const TKyFieldAddress& a) { return a.FieldType == k.FieldType; }))
                  spec.Fields.push_back(ElementFieldRow(k.FieldType, 1, KyAuthorityKeyField));
              spec.Fields.push_back(ElementFieldRow(kLabel, 0, KyAuthorityNever));
              spec.Fields.push_back(ScenarioField());
              spec.Fields.push_back(ElementFieldRow(KyFieldWhoAmI, TKyFieldValueType::Text, 0, KyAuthorityNever));
              spec.PrimaryKeyFields = keys;
              spec.SecondaryKeyFields = secondary;
              return spec;
            }(),
            std::move(typeName), std::move(pretty), u"ATC"),
        keys_(std::move(keys)) {}

  // The element's keys, then every scenario of the kind (4 decimals).
  void addFileFormatFields(TSGFieldList& list) const override {
    for (const TKyFieldAddress& k : keys_) list.AddField(k.FieldType, k.Location);
    // Read on each call, so the format follows the present count although the class object itself
    // is built only once.
    const int count = ATCScenarioCount(KindOf());
    for (int s = 0; s < count; ++s) list.AddField(KyFieldScenarioChange, s);
  }
  // A scenario column is headed by the scenario's name.
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override {
    if (fieldType == KyFieldScenarioChange) return UTF8ToWide(ATCScenarioName(KindOf(), location));
    return TNamedObjectClass::SGGetColHeader(fieldType, location, model);
  }
  // Lets the shared code above ask for the count and names of the right kind; TKindClass answers
  // with its template argument.
  virtual TATCScenarioKind KindOf() const = 0;

 private:
  std::vector<TKyFieldAddress> keys_;
};

template <TATCScenarioKind K>
class TKindClass final : public TChangeClass {
 public:
  using TChangeClass::TChangeClass;
  TATCScenarioKind KindOf() const override { return K; }
};

// "" "O" "-" read as 0 for generators; "" for ratings.
std::string Trimmed(const std::string& text) { return AsciiUpperText(TrimCopy(text)); }

}  // namespace

int ATCScenarioCount(TATCScenarioKind kind) { return gCounts[At(kind)]; }

bool SetATCScenarioCount(TATCScenarioKind kind, int count, std::string* reason) {
  // A kind has at least one scenario: zero or a negative count becomes 1 and is not refused.
  count = std::max(count, 1);
  if (count > KyATCMaxScenarioIndex + 1) {
    if (reason) *reason = "At most " + std::to_string(KyATCMaxScenarioIndex + 1) + " scenarios of a kind are allowed.";
    return false;
  }
  // Tried on a copy, so a refusal leaves all three counts as they were.
  std::array<int, 3> next = gCounts;
  next[At(kind)] = count;
  // The cast makes the whole product 64-bit, so large counts cannot overflow before the
  // comparison. Counts of 10, 5 and 2 span 100 scenarios.
  const long long total = static_cast<long long>(next[0]) * next[1] * next[2];
  if (total > KyATCMaxScenarios) {
    if (reason)
      *reason = "The scenario counts would span " + std::to_string(total) + " scenarios; at most " +
                std::to_string(KyATCMaxScenarios) + " are allowed.";
    return false;
  }
  gCounts = next;
  return true;
}

void ResetATCScenarioCounts() { gCounts = {1, 1, 1}; }

std::string ATCScenarioName(TATCScenarioKind kind, int index) {
  // The cast relies on both enums numbering the kinds alike.
  return TATCOptions::GetScenarioName(static_cast<TATCScenarioTable>(kind), index);
}

// ---- The base ----

double TATCScenarioChange::GetValue(int scenario) {
  if (scenario < 0 || scenario >= ATCScenarioCount(Kind())) return 0;
  // Reading may lengthen the storage, which is why this method is not const. With one stored value
  // and a count of 4, asking for scenario 3 adds three defaults.
  PadValues(scenario + 1);
  return values_[static_cast<std::size_t>(scenario)];
}

void TATCScenarioChange::SetValue(int scenario, double value) {
  // A scenario beyond the count is silently ignored; PutDataText raises the count before it calls
  // this.
  if (scenario < 0 || scenario >= ATCScenarioCount(Kind())) return;
  PadValues(scenario + 1);
  values_[static_cast<std::size_t>(scenario)] = static_cast<float>(value);
}

// Only lengthens: existing values are kept, and new places take the element's value from when the
// change was made.
void TATCScenarioChange::PadValues(int count) {
  while (static_cast<int>(values_.size()) < count) values_.push_back(default_);
}

void TATCScenarioChange::TrimValues() {
  const auto count = static_cast<std::size_t>(ATCScenarioCount(Kind()));
  // What is cut off is lost: if the count rises again, those scenarios come back with the default.
  if (values_.size() > count) values_.resize(count);
}

IKyObjectDataModel* TATCScenarioChange::GetDataModel() const {
  return element_ ? element_->GetDataModel() : nullptr;
}

int TATCScenarioChange::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldScenarioChange) return 1000;
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

long double TATCScenarioChange::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  if (fieldType == KyFieldScenarioChange) {
    valid = location >= 0 && location < ATCScenarioCount(Kind());
    if (!valid) return 0;
    // A const read cannot pad, so a value not yet stored answers with the default it would be
    // padded with.
    return location < static_cast<int>(values_.size()) ? values_[static_cast<std::size_t>(location)] : default_;
  }
  // Other fields come from the element, so its keys and label show its present data. KyFieldWhoAmI
  // is a text and has no numeric value here.
  if (element_ && fieldType != KyFieldWhoAmI) return element_->SGGetValue(fieldType, location, mode, valid);
  valid = false;
  return 0;
}

std::string TATCScenarioChange::whoAmI(int style, int width) const {
  return element_ ? element_->whoAmI(style, width) : std::string("unknown");
}

std::string TATCScenarioChange::ValueText(double value, int width, int decimals) const {
  return FormatRealWithDecimalsDot(width, decimals, value);
}

std::string TATCScenarioChange::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                               std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldScenarioChange) {
    if (location < 0 || location >= ATCScenarioCount(Kind())) return {};
    const double v =
        location < static_cast<int>(values_.size()) ? values_[static_cast<std::size_t>(location)] : default_;
    return ValueText(v, width, decimals);
  }
  if (fieldType == KyFieldWhoAmI) return element_ ? element_->GetDescription(2, true) : std::string("unknown");
  if (element_) return element_->SGGetField(fieldType, location, width, decimals, reserved);
  return {};
}

std::string TATCScenarioChange::InputText(const std::string& text) const { return text; }

bool TATCScenarioChange::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                     int location) {
  if (fieldType != KyFieldScenarioChange) {
    // The element's own fields are written through its own records.
    if (element_ && fieldType != KyFieldWhoAmI) return true;
    return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
  // Checked against the fixed maximum and not the count, because a location past the count is
  // allowed to raise it.
  if (location < 0 || location > KyATCMaxScenarioIndex) return false;
  // Data for scenario 4 under a count of 3 raises the count to 5. If the limits refuse that,
  // nothing is stored.
  if (location >= ATCScenarioCount(Kind()) && !SetATCScenarioCount(Kind(), location + 1)) return false;
  // InputText runs before parsing so that a subclass can turn its blank or dash texts into a zero.
  const std::optional<double> number = WholeTextToReal(TrimCopy(InputText(value)));
  // A text that is no number keeps the present value.
  SetValue(location, number ? *number : GetValue(location));
  return true;
}

// ---- Branch ratings ----

TATCLineChange::TATCLineChange(TKyObject* element) : TATCLineChange(element, 1) {}

TATCLineChange::TATCLineChange(TKyObject* element, int ratingIndex) : TATCScenarioChange(element) {
  // The rating is per unit and the default is in MVA: 1.5 on a base of 100 gives 150. An element
  // of another class leaves the default untouched.
  if (auto* b = dynamic_cast<TTRLine*>(element)) default_ = static_cast<float>(b->GetRatingMVA(ratingIndex) * GetSBase());
}

const TKyObjectClass& TATCLineChange::StaticClass() {
  static const TKindClass<TATCScenarioKind::RL> cls(
      "TATCLineChange", "ATCLineChange", u"ATC Line Change",
      {{kBusNum, 0}, {kBusNum, 1}, {kLineCircuit, 0}}, {{kBusName, 0}, {kBusName, 1}, {kLineCircuit, 0}});
  return cls;
}

const TKyObjectClass& TATCLineChangeB::StaticClass() {
  // Same keys as the first rating's class, but a class of its own, so records of the two lists can
  // be told apart.
  static const TKindClass<TATCScenarioKind::RL> cls(
      "TATCLineChangeB", "ATCLineChangeB", u"ATC Line Change B",
      {{kBusNum, 0}, {kBusNum, 1}, {kLineCircuit, 0}}, {{kBusName, 0}, {kBusName, 1}, {kLineCircuit, 0}});
  return cls;
}

double TATCLineChange::Apply(int scenario) {
  if (auto* b = dynamic_cast<TTRLine*>(element_)) b->SetRatingMVA(GetRatingIndex(), GetValue(scenario) / GetSBase());
  // A rating moves no power, so it adds nothing to the amount that decides when to solve.
  return 0;
}

void TATCLineChange::Restore() {
  // The saved rating is per unit as it was read, so it goes back unscaled, unlike the scenario
  // values.
  if (auto* b = dynamic_cast<TTRLine*>(element_)) b->SetRatingMVA(GetRatingIndex(), saved_);
}

void TATCLineChange::SavePresentValue() {
  if (auto* b = dynamic_cast<TTRLine*>(element_)) saved_ = static_cast<float>(b->GetRatingMVA(GetRatingIndex()));
}

std::string TATCLineChange::InputText(const std::string& text) const {
  // Without this a blank would count as no number and leave the old rating in place.
  return TrimCopy(text).empty() ? std::string("0") : text;
}

// ---- Generator outputs ----

TATCGeneratorChange::TATCGeneratorChange(TKyObject* element) : TATCScenarioChange(element) {
  if (auto* g = dynamic_cast<TGen*>(element)) default_ = static_cast<float>(g->GetMWSetpoint() * GetSBase());
}

const TKyObjectClass& TATCGeneratorChange::StaticClass() {
  static const TKindClass<TATCScenarioKind::G> cls("TATCGeneratorChange", "ATCGeneratorChange",
                                                   u"ATC Generator Change", {{kBusNum, 0}, {kGenID, 0}},
                                                   {{kBusName, 0}, {kGenID, 0}});
  return cls;
}

double TATCGeneratorChange::Apply(int scenario) {
  auto* g = dynamic_cast<TGen*>(element_);
  if (!g) return 0;
  g->SetAGC(false);
  const double value = GetValue(scenario);
  // Read before the set point is changed, since the result is the difference. With a base of 100,
  // a present 1.2 and a value of 150, the target is 1.5 and 0.3 is returned.
  const double present = g->GetMWSetpoint();
  if (value != 0) {
    const double target = value / GetSBase();
    g->ChangeStatus(1);
    g->SetMW(static_cast<float>(target));
    return target - present;
  }
  // A value of zero means out of service, not running at 0 MW, and the whole present output counts
  // as lost: a set point of 1.2 returns -1.2.
  g->ChangeStatus(0);
  return -present;
}

void TATCGeneratorChange::Restore() {
  if (auto* g = dynamic_cast<TGen*>(element_)) g->SetMW(saved_);
}

void TATCGeneratorChange::SavePresentValue() {
  if (auto* g = dynamic_cast<TGen*>(element_)) saved_ = g->GetMWSetpoint();
}

std::string TATCGeneratorChange::InputText(const std::string& text) const {
  const std::string t = Trimmed(text);
  // The dash is what ValueText writes for zero, so a copied cell reads back as zero. The text was
  // upper-cased first, so a small letter o works too.
  return t.empty() || t == "O" || t == "-" ? std::string("0") : text;
}

std::string TATCGeneratorChange::ValueText(double value, int width, int decimals) const {
  // Zero is shown as a dash whatever width and decimals are asked for.
  if (value == 0) return "    -";
  return TATCScenarioChange::ValueText(value, width, decimals);
}

// ---- Zone loads ----

TATCZoneChange::TATCZoneChange(TKyObject* element) : TATCScenarioChange(element) {
  if (auto* z = dynamic_cast<TZone*>(element)) default_ = static_cast<float>(z->GetTotalLoad(1, true) * GetSBase());
}

const TKyObjectClass& TATCZoneChange::StaticClass() {
  static const TKindClass<TATCScenarioKind::RL> cls("TATCZoneChange", "ATCZoneChange", u"ATC Zone Change",
                                                    {{kZoneNum, 0}}, {{kZoneName, 0}});
  return cls;
}

double TATCZoneChange::Apply(int scenario) {
  // The list holds the loads as they were before this call. Restore must run before the next
  // Apply, or the scaled loads would be recorded as the originals.
  loads_.clear();
  auto* z = dynamic_cast<TZone*>(element_);
  if (!z) return 0;
  std::vector<TBusLoad*> loads;
  z->GetLoadList(loads);
  const bool dc = TPowerSystem::UseDCApprox();
  double total = 0;
  double agc = 0;
  for (TBusLoad* l : loads) {
    // Recorded before any load is touched, since both the factor and Restore need the original
    // values.
    TATCLoadValueMWMvar v{l, l->GetMW(dc), l->GetMvar(dc), l->GetStatus(), l->GetAGC()};
    total += v.MW;
    if (v.AGC) agc += v.MW;
    loads_.push_back(v);
  }
  // Suppose the value is 300 on a base of 100 and the zone has one AGC load and one other, 1.0
  // each. The total is 2.0 and the change 1.0, so the factor is 1.0 / 1.0 + 1 = 2; the AGC load
  // goes to 2.0 and the zone to 3.0. Had neither been on AGC, both would be scaled by 1.5, again
  // giving 3.0.
  const double change = GetValue(scenario) / GetSBase() - total;
  double factor = 0;
  if (agc > 0)
    factor = change / agc + 1;
  else if (total > 0)
    factor = change / total + 1;
  else
    return 0;
  const bool constantPF = TATCOptions::getVaryLoadConstantPF();
  // The recorded loads are per unit, but the load setters here are given values on the display
  // base.
  const double display = GetDisplaySBase();
  // AGC loads carry the whole change when their sum is positive; otherwise all loads share it.
  for (const TATCLoadValueMWMvar& v : loads_)
    if (v.AGC || agc <= 0) v.Load->SetMW(constantPF, v.MW * factor * display);
  return change;
}

void TATCZoneChange::Restore() {
  const double display = GetDisplaySBase();
  // Mvar is put back as well, because scaling at constant power factor can move it along with MW.
  for (const TATCLoadValueMWMvar& v : loads_) v.Load->SetMWMvar(v.MW * display, v.Mvar * display);
  // With the record emptied, a second Restore does nothing.
  loads_.clear();
}

void TATCZoneChange::SavePresentValue() {
  if (auto* z = dynamic_cast<TZone*>(element_)) saved_ = static_cast<float>(z->GetTotalLoad(1, true));
}

// ---- Interface limits ----

TATCInterfaceChange::TATCInterfaceChange(TKyObject* element) : TATCScenarioChange(element) {
  if (auto* f = dynamic_cast<TInterface*>(element)) default_ = static_cast<float>(f->GetLimit(1) * GetSBase());
}

const TKyObjectClass& TATCInterfaceChange::StaticClass() {
  static const TKindClass<TATCScenarioKind::I> cls("TATCInterfaceChange", "ATCInterfaceChange",
                                                   u"ATC Interface Change", {{kFGName, 0}}, {{kIntNum, 0}});
  return cls;
}

double TATCInterfaceChange::Apply(int scenario) {
  if (auto* f = dynamic_cast<TInterface*>(element_)) f->SetLimit(1, GetValue(scenario) / GetSBase());
  // A limit moves no power, so it never adds to the amount that calls for a solution.
  return 0;
}

void TATCInterfaceChange::Restore() {
  if (auto* f = dynamic_cast<TInterface*>(element_)) f->SetLimit(1, saved_);
}

void TATCInterfaceChange::SavePresentValue() {
  if (auto* f = dynamic_cast<TInterface*>(element_)) saved_ = f->GetLimit(1);
}

// ---- Lists ----

TATCScenarioChangeList::~TATCScenarioChangeList() { Clear(); }

TATCScenarioKind TATCScenarioChangeList::ScenarioKind() const {
  switch (kind_) {
    case TATCChangeListKind::Generators: return TATCScenarioKind::G;
    case TATCChangeListKind::Interfaces: return TATCScenarioKind::I;
    // Branch ratings and zone loads share RL, so one scenario index selects both together and they
    // have the same count.
    default: return TATCScenarioKind::RL;
  }
}

const TKyObjectClass& TATCScenarioChangeList::ChangeClass() const {
  switch (kind_) {
    case TATCChangeListKind::Lines: return TATCLineChange::StaticClass();
    case TATCChangeListKind::LinesB: return TATCLineChangeB::StaticClass();
    case TATCChangeListKind::Generators: return TATCGeneratorChange::StaticClass();
    case TATCChangeListKind::Zones: return TATCZoneChange::StaticClass();
    case TATCChangeListKind::Interfaces: return TATCInterfaceChange::StaticClass();
  }
  return TATCLineChange::StaticClass();
}

// A null element fails the casts and is refused, so callers need no null test of their own.
bool TATCScenarioChangeList::AcceptsElement(const TKyObject* element) const {
  switch (kind_) {
    case TATCChangeListKind::Lines:
    case TATCChangeListKind::LinesB: return dynamic_cast<const TTRLine*>(element) != nullptr;
    case TATCChangeListKind::Generators: return dynamic_cast<const TGen*>(element) != nullptr;
    case TATCChangeListKind::Zones: return dynamic_cast<const TZone*>(element) != nullptr;
    case TATCChangeListKind::Interfaces: return dynamic_cast<const TInterface*>(element) != nullptr;
  }
  return false;
}

bool TATCScenarioChangeList::NeedsSolution(double change) const {
  if (kind_ != TATCChangeListKind::Generators && kind_ != TATCChangeListKind::Zones) return false;
  // The threshold is 500 MW, which is 5.0 per unit on a base of 100. The absolute value makes a
  // large decrease count like an increase.
  return std::fabs(change) >= 500.0 / GetSBase();
}

int TATCScenarioChangeList::IndexOfElement(const TKyObject* element) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->GetElement() == element) return static_cast<int>(i);
  return -1;
}

TATCScenarioChange* TATCScenarioChangeList::AddChange(TKyObject* element) {
  if (!AcceptsElement(element)) return nullptr;
  std::unique_ptr<TATCScenarioChange> change;
  switch (kind_) {
    case TATCChangeListKind::Lines: change = std::make_unique<TATCLineChange>(element); break;
    case TATCChangeListKind::LinesB: change = std::make_unique<TATCLineChangeB>(element); break;
    case TATCChangeListKind::Generators: change = std::make_unique<TATCGeneratorChange>(element); break;
    case TATCChangeListKind::Zones: change = std::make_unique<TATCZoneChange>(element); break;
    case TATCChangeListKind::Interfaces: change = std::make_unique<TATCInterfaceChange>(element); break;
  }
  // Saved at once, so a Restore before the first SavePresentValues puts back a real value.
  change->SavePresentValue();
  // Tested before the new change is stored: an element with several changes is subscribed to once,
  // and Remove ends the subscription with the last of them.
  if (IndexOfElement(element) < 0) element->Subscribe(this);
  items_.push_back(std::move(change));
  return items_.back().get();
}

bool TATCScenarioChangeList::Remove(const TATCScenarioChange* change) {
  const auto it = std::find_if(items_.begin(), items_.end(), [change](const auto& c) { return c.get() == change; });
  if (it == items_.end()) return false;
  // Fetched before the erase, which frees the change.
  TKyObject* element = (*it)->GetElement();
  items_.erase(it);
  if (element && IndexOfElement(element) < 0) element->Unsubscribe(this);
  return true;
}

// Goes through Remove, not a plain clear, so the elements are also unsubscribed and do not keep a
// pointer to this list.
void TATCScenarioChangeList::Clear() {
  while (!items_.empty()) Remove(items_.back().get());
}

// Drops the changes without unsubscribing, as the element itself is going away.
void TATCScenarioChangeList::ElementFreed(TKyPersistentObject* controller) {
  // Only the address is compared: the element is half destroyed.
  std::erase_if(items_, [controller](const auto& c) {
    return static_cast<TKyPersistentObject*>(c->GetElement()) == controller;
  });
}

void TATCScenarioChangeList::PadValues(int count) {
  for (const auto& c : items_) c->PadValues(count);
}

void TATCScenarioChangeList::TrimValues() {
  for (const auto& c : items_) c->TrimValues();
}

// Run before a scenario is applied: otherwise Restore would put back branch, generator and
// interface values from when the change was added, losing later edits.
void TATCScenarioChangeList::SavePresentValues() {
  for (const auto& c : items_) c->SavePresentValue();
}

bool SolveForTransferScenario(TPowerSystem& ps) {
  bool changed = false;
  SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, false, KyCallerTransfer, false, true, -1);
  // Success is judged by the case's solution status after the run; the changed flag is not looked
  // at.
  return ps.GetSolutionStatus() == KySolutionSolved;
}

bool TATCScenarioChangeList::ApplyScenario(int scenario) {
  // Set afresh for each run and tested after each change, so setting it to another value while the
  // loop runs ends it with false.
  running_ = 1;
  double accumulated = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    accumulated += items_[i]->Apply(scenario);
    // Large moves are solved in steps so that the power flow does not meet them all at once. With
    // generator changes of 3, 3 and 1 per unit on a base of 100, the sum reaches 6 at the second,
    // which is solved; the third is solved because it is last. Opposite changes cancel in the sum.
    // An empty list returns true without solving.
    if (i + 1 == items_.size() || NeedsSolution(accumulated)) {
      // On failure the changes applied so far stay on the case until RestoreAll is called.
      if (!case_ || !SolveForTransferScenario(*case_)) return false;
      accumulated = 0;
    }
    if (running_ != 1) return false;
  }
  return true;
}

void TATCScenarioChangeList::RestoreAll() {
  // Only the elements' values go back; no power flow is solved here.
  for (const auto& c : items_) c->Restore();
}

}  // namespace ky
