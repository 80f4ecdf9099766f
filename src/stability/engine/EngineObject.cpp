/*
 * Reads engine objects from the input stream, numbers their states and outputs, and applies their
 * limits. Each ReadRecord runs its base's part first, and all share one TTxReader, whose failure
 * is sticky, so a layout is read through and checked at the end. ReadTxModelRecord creates a model
 * through the maker registered for its id, lets it read itself, and compares the bytes used with
 * the stated size. A model's states live in the integrator: Initialize stores the integrator,
 * RegisterOwnStates then obtains the range first_ to last_, and the accessors convert between
 * local and global indices over that range.
 */
#include "stability/engine/EngineObject.h"

#include <algorithm>
#include <map>

#include "foundation/KyStream.h"
#include "foundation/LocaleSettings.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, since an empty one matches at every position and
// the loop would not end.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

// A function-local static is built on first use, so a registration made during static
// initialisation finds the map ready whatever the order of the translation units.
std::map<std::int16_t, TTxModelMaker>& Makers() {
  static std::map<std::int16_t, TTxModelMaker> makers;
  return makers;
}

void LogOnce(TTxMessages& log, const std::string& line) {
  if (std::find(log.begin(), log.end(), line) == log.end()) log.push_back(line);
}

}  // namespace

// The name function is tested before the call because calling an empty std::function throws; a
// class without names answers an empty text.
std::string TTxClassInfo::StateNameAt(int index) const {
  return StateName && index >= 0 && index < NumberOfStates ? StateName(index) : std::string();
}

std::string TTxClassInfo::OtherOutputNameAt(int index) const {
  return OtherOutputName && index >= 1 && index <= NumberOfOtherOutputs ? OtherOutputName(index) : std::string();
}

// Turns the 1-based output number into the base each name function expects. With 3 states and 2
// other outputs, index 3 asks for state 2 (0-based) and index 4 for other output 1 (1-based).
std::string TTxClassInfo::OutputName(int index) const {
  if (index >= 1 && index <= NumberOfStates) return StateNameAt(index - 1);
  if (index > NumberOfStates && index <= NumberOfOutputs()) return OtherOutputNameAt(index - NumberOfStates);
  return {};
}

bool TTxClassInfo::FieldAvailable(int fieldType, int index) const {
  return ModelID != 1 && fieldType == TxFieldStateVariable && index >= 1 && index <= NumberOfOutputs();
}

std::string TxFieldName(int fieldType) {
  std::string s(KyFieldCapRec(fieldType).Caption);
  ReplaceAll(s, "ppp", "MW");
  ReplaceAll(s, "qqq", "Mvar");
  ReplaceAll(s, "sss", "MVA");
  // Replaced last, so the locale's currency text is not itself searched for the other
  // placeholders.
  ReplaceAll(s, "$$$", LocaleFormatSettings().CurrencyString);
  return s;
}

// ---- TTxGenericObject ----

const TTxClassInfo& TTxGenericObject::ClassInfo() const {
  static const TTxClassInfo info{1, "TXGenericObject", "", 0, 0, {}, {}, {}};
  return info;
}

void TTxGenericObject::SetEnabled(bool value) {
  // Counts calls, not changes: setting the value an object already has also advances the counter.
  // Only bit 1 of Flags is altered below, leaving bit 2 for EnabledChanged to compare with.
  ++enabledChanges_;
  if (value)
    Flags |= 1;
  else
    Flags &= static_cast<std::uint8_t>(~1);
}

bool TTxGenericObject::ReadRecord(TTxReader& reader, int) {
  // Stream bits: 1 enabled, 2 a label follows, 4 alternate form. A value of 5 means enabled,
  // alternate form and no label. Bit 2 has another meaning in the member Flags, so the word is not
  // copied across.
  const std::int16_t flags = reader.I16("the object flags");
  if ((flags & 2) != 0) {
    const std::int16_t n = reader.I16("the object label");
    if (n < 0) reader.Fail("a negative label length");
    reader.Skip(n, "the object label");
  }
  AlternateForm = (flags & 4) != 0 ? 1 : 0;
  const bool enabled = (flags & 1) != 0;
  SetEnabled(enabled);
  // Bit 2 of Flags remembers the enabled state as read, so EnabledChanged compares later settings
  // with the record.
  if (enabled)
    Flags |= 2;
  else
    Flags &= static_cast<std::uint8_t>(~2);
  return reader.Ok();
}

double TTxGenericObject::FieldValue(int, int) const { return 0.0; }

// ---- TTxDynamicModelObject ----

const TTxClassInfo& TTxDynamicModelObject::ClassInfo() const {
  static const TTxClassInfo info{2, "TXDynamicModelObject", "", 0, 0, {}, {}, {}};
  return info;
}

bool TTxDynamicModelObject::IsActive() const {
  const TTxGenericObject* owner = Owner();
  // A model without an owner depends on its own switch alone.
  return (owner == nullptr || owner->GetEnabled()) && GetEnabled();
}

bool TTxDynamicModelObject::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  TTxGenericObject::Initialize(integrator, messages, attachOnly);
  // RegisterOwnStates does nothing while this is null, so it has to run after Initialize.
  integrator_ = integrator;
  return true;
}

void TTxDynamicModelObject::RegisterOwnStates() {
  if (integrator_ != nullptr) integrator_->RegisterStates(this, NumberOfStates(), first_, last_);
}

bool TTxDynamicModelObject::ReadRecord(TTxReader& reader, int version) {
  TTxGenericObject::ReadRecord(reader, version);
  OwnerBusNumber = reader.I32("the owner bus number");
  const std::int16_t n = reader.I16("the owner id");
  if (n < 0) reader.Fail("a negative owner id length");
  // The length is checked against the bytes left before the text is allocated, because ReadExact
  // goes to the stream directly, past the reader's own checks. After an earlier failure I16
  // answers 0, so this branch is not entered. A length that is too long goes to Skip, which
  // records the failure.
  if (n > 0 && n <= reader.Left()) {
    OwnerId.assign(static_cast<std::size_t>(n), '\0');
    reader.Stream().ReadExact(OwnerId.data(), static_cast<std::size_t>(n));
  } else if (n > 0) {
    reader.Skip(n, "the owner id");
  }
  return reader.Ok();
}

double TTxDynamicModelObject::FieldValue(int fieldType, int index) const {
  if (fieldType != TxFieldStateVariable) return TTxGenericObject::FieldValue(fieldType, index);
  const int states = NumberOfStates();
  // Outputs are numbered from 1, states first. With 2 states, index 2 reads StateValue(1) and
  // index 3 reads OtherOutputValue(1).
  if (index >= 1 && index <= states) {
    bool valid = false;
    return StateValue(index - 1, valid);
  }
  if (index > states && index <= NumberOfOutputs()) return OtherOutputValue(index - states);
  return 0.0;
}

std::string TTxDynamicModelObject::KeyText(int style, int width) const {
  const TTxGenericObject* owner = Owner();
  return owner != nullptr ? owner->ObjectText(style, width) : std::string();
}

double TTxDynamicModelObject::StateValue(int index, bool& valid) const {
  valid = true;
  // The index is local and 0-based; with first_ at 11, index 2 reads global state 13.
  return integrator_ != nullptr ? integrator_->GetState(first_ + index) : 0.0;
}

// Returns true only when this call did the disabling, so a repeated call neither clears the state
// range again nor counts as another change.
bool TTxDynamicModelObject::Deactivate() {
  if (!GetEnabled()) return false;
  SetEnabled(false);
  if (integrator_ != nullptr) integrator_->ClearStateRange(first_, last_, true);
  return true;
}

double TTxDynamicModelObject::StateDerivative(int index, bool& algebraic) const {
  algebraic = false;
  if (integrator_ == nullptr) return 0.0;
  // An algebraic state has no derivative to report; the flag lets the caller tell this 0 from a
  // real derivative of 0.
  if (integrator_->IsAlgebraic(first_ + index)) {
    algebraic = true;
    return 0.0;
  }
  return integrator_->OutputDerivative(first_ + index);
}

double TTxDynamicModelObject::StateValueAt(int globalIndex) const {
  bool valid = false;
  // Goes back to a local index so that a class overriding StateValue is honoured here too.
  return StateValue(globalIndex - first_, valid);
}

double TTxDynamicModelObject::StateDerivativeAt(int globalIndex) const {
  bool algebraic = false;
  return StateDerivative(globalIndex - first_, algebraic);
}

bool TTxDynamicModelObject::IsStateAlgebraicAt(int globalIndex) const {
  // Global state numbers run from 1 to StateCount, and the range is checked before the integrator
  // is asked.
  if (integrator_ == nullptr || globalIndex < 1 || globalIndex > integrator_->StateCount()) return false;
  return integrator_->IsAlgebraic(globalIndex);
}

std::string TTxDynamicModelObject::LimitStatusTextAt(int globalIndex) const {
  if (integrator_ == nullptr || globalIndex < 1 || globalIndex > integrator_->StateCount()) return {};
  switch (integrator_->GetLimitStatus(globalIndex)) {
    case 1:
      return "High Limit";
    case 2:
      return "Low Limit";
    default:
      return {};
  }
}

void TTxDynamicModelObject::CopyStates(const TKyDVector& source, TKyDVector& target) const {
  // Both ends are inclusive, and source and target use the same global indices, so other models'
  // entries stay untouched.
  for (int i = first_; i <= last_; ++i) target.Put(i, source.Get(i));
}

double TTxDynamicModelObject::ClampedValue(const char* name, double value, double lower, double upper) {
  if (integrator_ == nullptr || integrator_->IgnoreLimits) return value;
  std::uint8_t kind = 0;
  double v = value;
  // A value exactly on a limit is not a violation here. For limits 0 to 1, a value of 1.2 gives 1
  // with kind 1, while 1.0 passes with kind 0. The report carries the clamped value, not the one
  // that came in.
  if (value < lower) {
    v = lower;
    kind = 2;
  } else if (value > upper) {
    v = upper;
    kind = 1;
  }
  if (kind != 0 && integrator_->LogLimitViolations) ReportLimitViolation(kind, name, v, lower, upper);
  return v;
}

double TTxDynamicModelObject::ClampedValueWithStatus(std::uint8_t& status, const char* name, double value,
                                                     double lower, double upper) {
  // Cleared first because the early return below leaves without computing a status.
  status = 0;
  if (integrator_ == nullptr || integrator_->IgnoreLimits) return value;
  // Unlike ClampedValue, touching a limit counts: for limits 0 to 1, a value of 1.0 comes back
  // unchanged but with status 1, and is reported when logging is on.
  const double v = ClampWithStatus(status, value, lower, upper);
  if (status != 0 && integrator_->LogLimitViolations) ReportLimitViolation(status, name, v, lower, upper);
  return v;
}

void TTxDynamicModelObject::ReportLimitViolation(std::uint8_t kind, const std::string& name, double value,
                                                 double lower, double upper) {
  if (integrator_ != nullptr) integrator_->AddLimitViolation(this, name, value, lower, upper, kind);
}

void TTxDynamicModelObject::MarkEventTime(const TTxTime& time) {
  if (TTxEventTimeObject* timer = EventTimer()) timer->SetEventTime(time, false);
}

double TTxDynamicModelObject::SecondsSinceEventTime(const TTxTime& time) {
  TTxEventTimeObject* timer = EventTimer();
  // -1 stands for no timer or no event time set yet.
  if (timer == nullptr || !timer->EventTimeSet) return -1.0;
  return TimeDiffSeconds(time, timer->EventTime);
}

// ---- TTxDynamicBusShuntObject ----

const TTxClassInfo& TTxDynamicBusShuntObject::ClassInfo() const {
  static const TTxClassInfo info{5, "TXDynamicBusShuntObject", "", 0, 0, {}, {}, {}};
  return info;
}

bool TTxDynamicBusShuntObject::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicModelObject::ReadRecord(reader, version);
  if (version > 180) {
    const std::int16_t flags = reader.I16("the model flags");
    if ((flags & 1) != 0) {
      const std::int32_t bus = reader.I32("the second bus number");
      const std::string id = reader.TextUtf8("the second device id");
      // Stored only after a complete read, so a cut-off record does not leave a partial second
      // device behind.
      if (reader.Ok()) SetSecondDevice(bus, id);
    }
    // The two counts are read to move the position past their 8 bytes; without that the size check
    // in ReadTxModelRecord would see a mismatch.
    reader.I32("the integer parameter count");
    reader.I32("the single parameter count");
  }
  return reader.Ok();
}

// ---- model ids ----

TTxModelFamily TxModelFamilyOfId(std::int16_t id) {
  struct TRange {
    std::int16_t low, high;
    TTxModelFamily family;
  };
  // Both ends are inclusive and the ranges do not overlap, so their order does not affect the
  // result. Ids in the gaps, such as 1001 or 3001, belong to no family.
  static constexpr TRange ranges[] = {
      {1000, 1000, TTxModelFamily::Machine},
      {1005, 1091, TTxModelFamily::Machine},
      {1310, 1340, TTxModelFamily::StaticVarCompensator},
      {1805, 1820, TTxModelFamily::Compensator},
      {1855, 1865, TTxModelFamily::UnderExcitationLimiter},
      {1885, 1900, TTxModelFamily::OverExcitationLimiter},
      {1920, 1920, TTxModelFamily::TurbineLoadController},
      {2000, 2000, TTxModelFamily::Exciter},
      {2005, 2979, TTxModelFamily::Exciter},
      {3000, 3000, TTxModelFamily::Governor},
      {3002, 3946, TTxModelFamily::Governor},
      {4000, 4000, TTxModelFamily::Stabilizer},
      {4010, 4360, TTxModelFamily::Stabilizer},
      {5002, 5421, TTxModelFamily::LoadModel},
      {7000, 7000, TTxModelFamily::DCLineModel},
      {7010, 7010, TTxModelFamily::DCLineModel},
  };
  for (const TRange& r : ranges)
    if (id >= r.low && id <= r.high) return r.family;
  return TTxModelFamily::None;
}

// ---- the factory ----

void RegisterTxEngineModel(std::int16_t modelId, TTxModelMaker maker) { Makers()[modelId] = std::move(maker); }

// Erasing an id that is not registered does nothing, whereas registering an id again replaces its
// maker.
void UnregisterTxEngineModel(std::int16_t modelId) { Makers().erase(modelId); }

std::unique_ptr<TTxDynamicModelObject> ReadTxModelRecord(TTxReader& reader, int version, TTxPowerSystem* powerSystem,
                                                        TTxGenericObject* owner, TTxMessages& log) {
  const std::int16_t id = reader.I16("a model id");
  const std::int64_t size = version < 230 ? reader.I16("a model record size") : reader.I32("a model record size");
  // Checked before the values are used: after a failed read they are 0 and would pass for an
  // unknown id without a size.
  if (reader.Failed()) return nullptr;
  if (size < 0 || size > reader.Left()) {
    reader.Fail("the size of model record " + std::to_string(id) + " (" + std::to_string(size) +
                ") is out of range");
    return nullptr;
  }
  // Taken after the id and size, because the size covers the record body alone.
  const std::int64_t start = reader.Position();
  const auto maker = Makers().find(id);
  if (maker == Makers().end()) {
    // Without a layout or a size there is no way to find where the next record begins, so the
    // whole read fails.
    if (size == 0) {
      reader.Fail("model id " + std::to_string(id) + " is unknown and its record carries no size");
      return nullptr;
    }
    reader.Skip(size, "an unknown model record");
    LogOnce(log, "Unknown stability model id " + std::to_string(id) + " skipped by its size");
    return nullptr;
  }
  // The maker must return an object, as it is used at once.
  std::unique_ptr<TTxDynamicModelObject> model = maker->second(powerSystem, owner);
  model->ReadRecord(reader, version);
  if (size == 0) return reader.Ok() ? std::move(model) : nullptr;
  // A failed read counts as -1, which cannot equal the size, already known to be 0 or more. If a
  // record of 40 bytes is read as 36, the mismatch is logged and reading resumes at start + 40.
  const std::int64_t used = reader.Failed() ? -1 : reader.Position() - start;
  if (used != size) {
    log.push_back("Stability model " + model->ModelName() + " (id " + std::to_string(id) + ") read " +
                  (used < 0 ? "only in part (" + reader.FailureText() + ")" : std::to_string(used) + " bytes") +
                  " of a record of " + std::to_string(size) + " bytes; the record is skipped");
    // Comes after the message, which still needs the failure text. Clearing the failure confines
    // the damage to this record and lets the following ones be read.
    reader.ResetTo(start + size);
    return nullptr;
  }
  return model;
}

}  // namespace ky
