// Limit sets. See LimitSet.h.
//
// The record of the native case file, file version V:
//   LSNum (byte); LSName (16-bit length and the bytes, Windows-1252);
//   LSPULow, LSPUHigh, LSLinePercent, LSInterfacePercent (singles, percentages as fractions);
//   V >= 69: the nomogram interface percentage (single; older files 100 %);
//   LSDisabled (byte);
//   the branch and the interface rating byte: contingency selection x 10 + base selection
//   (a contingency digit 0 reads as the base selection);
//   V >= 113: the bus low and high limit columns (bytes; older files 1 and 1);
//   a flag byte: bits 1-2 LSAmpMVA, bit 3 whether fast monitoring counts disconnected buses
//   as low voltage, bit 4 written 0 (in versions 134 to 136 a set bit 4 announces the
//   contingency block);
//   V >= 75: LSUseLimitCost (byte) and the limit-cost curve (LimitCost.h);
//   V >= 137 (or bit 4 in 134-136): the contingency voltage limits (singles) and bus limit
//   columns (bytes); otherwise the base-case values stand for them;
//   V >= 231: LSLowVSuspectCutoff (single).
#include "case/LimitSet.h"

#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/ElementRecordReader.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

constexpr std::string_view kLimitSetTypeName = "LimitSet";
constexpr int kLevel = KyAuthorityAlways;
// Branches and interfaces choose among the letters A to H, buses among A to D. Text entry and
// toggling both stop at these counts.
constexpr int kBranchRateSets = 8;
constexpr int kBusRateSets = 4;

// The third argument is 1 for the fields that keep two slots (interface percentages, line and
// interface rating sets) and 0 for the rest. Rating sets are text fields because users see
// letters, although SGGetValue also gives them as numbers.
std::vector<TKyFieldDef> LimitSetRows() {
  using K = TKyFieldValueType;
  return {
      ElementFieldRow(KyFieldLSNum, K::Integer, 0, KyAuthorityNever),
      ElementFieldRow(KyFieldLSName, K::Text, 0, kLevel),
      ElementFieldRow(KyFieldLSDisabled, K::Text, 0, kLevel),
      ElementFieldRow(KyFieldLSAmpMVA, K::Text, 0, kLevel),
      ElementFieldRow(KyFieldLSEndMonitor, K::Text, 0, kLevel),
      ElementFieldRow(KyFieldLSPULow, K::Real, 0, kLevel),
      ElementFieldRow(KyFieldLSPUHigh, K::Real, 0, kLevel),
      ElementFieldRow(KyFieldLSCtgPULow, K::Real, 0, kLevel),
      ElementFieldRow(KyFieldLSCtgPUHigh, K::Real, 0, kLevel),
      ElementFieldRow(KyFieldLSLowVSuspectCutoff, K::Real, 0, kLevel),
      ElementFieldRow(KyFieldLSUseLimitCost, K::Text, 0, kLevel),
      ElementFieldRow(KyFieldLSLinePercent, K::Real, 0, kLevel),
      ElementFieldRow(KyFieldLSInterfacePercent, K::Real, 1, kLevel),
      ElementFieldRow(KyFieldLSLineRateSet, K::Text, 1, kLevel),
      ElementFieldRow(KyFieldLSInterfaceRateSet, K::Text, 1, kLevel),
      ElementFieldRow(KyFieldLSBusLowRateSet, K::Text, 0, kLevel),
      ElementFieldRow(KyFieldLSBusHighRateSet, K::Text, 0, kLevel),
      ElementFieldRow(KyFieldLSCtgBusLowRateSet, K::Text, 0, kLevel),
      ElementFieldRow(KyFieldLSCtgBusHighRateSet, K::Text, 0, kLevel),
  };
}

// Picks the count of letters in PutDataText and Toggle: 4 for these fields, 8 for the other rating
// sets.
bool IsBusRateField(std::uint16_t fieldType) {
  return fieldType == KyFieldLSBusLowRateSet || fieldType == KyFieldLSBusHighRateSet ||
         fieldType == KyFieldLSCtgBusLowRateSet || fieldType == KyFieldLSCtgBusHighRateSet;
}

bool IsPercentField(std::uint16_t fieldType) {
  return fieldType == KyFieldLSLinePercent || fieldType == KyFieldLSInterfacePercent;
}

// "A" for 1 ...; empty outside 1..Count.
std::string RateLetter(int selection) {
  // The bound is the alphabet and not a rating count, so a 9 read from a record shows as "I". A
  // selection of 0 shows as empty text.
  if (selection < 1 || selection > 26) return {};
  return std::string(1, static_cast<char>('A' + selection - 1));
}

// The selection a letter names (any case) among Count letters; none otherwise.
std::optional<int> RateFromText(const std::string& text, int count) {
  // "c" becomes "C" and gives 3. "E" gives 5, which is taken among 8 letters and refused among 4.
  // Empty text and words of several letters name nothing.
  const std::string t = UpperTrim(text);
  if (t.size() != 1) return std::nullopt;
  const int k = t[0] - 'A' + 1;
  if (k < 1 || k > count) return std::nullopt;
  return k;
}

// The rating byte of the record and its two selections.
std::uint8_t RateByte(int base, int ctg) {
  // Each selection takes one decimal digit: base 3 with contingency 2 gives 23. The largest pair
  // that can be entered, 8 and 8, gives 88 and fits the byte.
  return static_cast<std::uint8_t>(ctg * 10 + base);
}
void SplitRateByte(std::uint8_t value, int& base, int& ctg) {
  // 23 splits into base 3 and contingency 2. A plain 3 has contingency digit 0, so both become 3.
  // A hundreds digit is dropped: 123 reads like 23.
  base = value % 10;
  ctg = (value / 10) % 10;
  if (ctg == 0) ctg = base;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

TSGFieldList TLimitSetClass::NewRequiredFieldList() const {
  // The second argument is the location. Both rating sets are listed for location 0 (base case)
  // and 1 (contingency), but the interface percentage only for 0, without the nomogram one.
  TSGFieldList list;
  list.AddField(KyFieldLSDisabled, 0);
  list.AddField(KyFieldLSLinePercent, 0);
  list.AddField(KyFieldLSLineRateSet, 0);
  list.AddField(KyFieldLSLineRateSet, 1);
  list.AddField(KyFieldLSAmpMVA, 0);
  list.AddField(KyFieldLSInterfacePercent, 0);
  list.AddField(KyFieldLSInterfaceRateSet, 0);
  list.AddField(KyFieldLSInterfaceRateSet, 1);
  list.AddField(KyFieldLSPULow, 0);
  list.AddField(KyFieldLSPUHigh, 0);
  return list;
}

std::vector<const TKyObjectClass*> TLimitSetClass::GetSubDataClasses() const {
  return {&TLimitCost::StaticClass()};
}

const TLimitSetClass& TLimitSet::StaticClass() {
  // Built once, at the first call; the lambda fills the specification so that the object itself
  // can be const.
  static const TLimitSetClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TLimitSet";
    spec.Fields = LimitSetRows();
    // A set is identified by its name and not by its number.
    spec.PrimaryKeyFields = {{KyFieldLSName, 0}};
    return spec;
  }(), std::string(kLimitSetTypeName), u"Limit Set", u"Limit Monitoring");
  return cls;
}

const TKyObjectClass& TLimitSet::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Life and values

TLimitSet::TLimitSet(int number, TPowerSystem* ownerCase, std::string_view name,
                     const TLimitSetValues& values)
    : case_(ownerCase), number_(number), name_(name) {
  // Goes through SetValues, which does not call MarkModified, so making a set does not by itself
  // flag the case as changed.
  SetValues(values);
}

TLimitSet::~TLimitSet() = default;

IKyObjectDataModel* TLimitSet::GetDataModel() const { return case_; }

// Replaces the limits, percentages and rating selections together. The disabled flag, the Amp/MVA
// choice, the monitored end, the disconnected-bus flag and the cost curve are not part of the
// values and stay as they are.
void TLimitSet::SetValues(const TLimitSetValues& v) {
  // Slot 0 is the base case and slot 1 the contingency, the same order as the field locations and
  // the two digits of the rating byte.
  lineRateSet_ = {v.LineRateSet, v.LineCtgRateSet};
  interfaceRateSet_ = {v.InterfaceRateSet, v.InterfaceCtgRateSet};
  busLowRateSet_ = v.BusLowRateSet;
  busHighRateSet_ = v.BusHighRateSet;
  ctgBusLowRateSet_ = v.CtgBusLowRateSet;
  ctgBusHighRateSet_ = v.CtgBusHighRateSet;
  linePercent_ = v.LinePercent;
  // Here the slots mean something else: 0 is for ordinary interfaces and 1 for nomogram
  // interfaces.
  interfacePercent_ = {v.InterfacePercent, v.NomogramInterfacePercent};
  puLow_ = v.PULow;
  puHigh_ = v.PUHigh;
  ctgPULow_ = v.CtgPULow;
  ctgPUHigh_ = v.CtgPUHigh;
  lowVSuspectCutoff_ = v.LowVSuspectCutoff;
}

// Takes over the settings of another set but keeps this set's own case, number and name. It does
// not mark the case as modified; that is left to the caller. A new setting has to be added here
// too, or copies will silently lack it.
void TLimitSet::AssignFrom(const TLimitSet& source) {
  if (&source == this) return;
  disabled_ = source.disabled_;
  ampMVA_ = source.ampMVA_;
  endMonitor_ = source.endMonitor_;
  puLow_ = source.puLow_;
  puHigh_ = source.puHigh_;
  ctgPULow_ = source.ctgPULow_;
  ctgPUHigh_ = source.ctgPUHigh_;
  lowVSuspectCutoff_ = source.lowVSuspectCutoff_;
  lowVoltIncludesDisconnected_ = source.lowVoltIncludesDisconnected_;
  useLimitCost_ = source.useLimitCost_;
  // The points are copied, not shared, so editing one set's curve leaves the other's alone.
  limitCosts_ = CopyLimitCostList(source.limitCosts_);
  linePercent_ = source.linePercent_;
  interfacePercent_ = source.interfacePercent_;
  lineRateSet_ = source.lineRateSet_;
  interfaceRateSet_ = source.interfaceRateSet_;
  busLowRateSet_ = source.busLowRateSet_;
  busHighRateSet_ = source.busHighRateSet_;
  ctgBusLowRateSet_ = source.ctgBusLowRateSet_;
  ctgBusHighRateSet_ = source.ctgBusHighRateSet_;
}

std::uint8_t TLimitSet::EffectiveAmpMVA(const TLimitSet* set, bool overrideToMVA) {
  // An element without a limit set is treated as MVA, and the override wins over whatever the set
  // says.
  if (overrideToMVA || !set) return KyLimitMVA;
  return set->ampMVA_;
}

void TLimitSet::MarkModified(bool monitoringChanged) {
  // A set may exist without a case; then there is nothing to flag.
  if (!case_) return;
  case_->SetModified(true);
  // Set only for changes to the monitoring settings. Reading a new cost curve passes false and
  // flags just the case itself.
  if (monitoringChanged) case_->SetLimitSettingsChanged(true);
}

// ---------------------------------------------------------------------------------------
// Native case file

std::unique_ptr<TLimitSet> TLimitSet::CreateFromStream(TKyStream& stream, int version,
                                                       TPowerSystem* ownerCase,
                                                       std::string* errorText) {
  // Fields are read strictly in record order, since nothing in the record names them; one read too
  // many or too few shifts everything after it. Every early return gives null, and the unique_ptr
  // frees the partly filled set.
  TElementRecordReader in(stream, errorText, "Limit set record");
  std::uint8_t number = 0;
  std::string name;
  if (!in.Get(number, "set number") || !in.GetText16(name, "set name")) return nullptr;
  // From here on, error messages name the set; before this the name is not known.
  in.SetSubject("Limit set record \"" + name + "\"");
  // Starts from the constructor's default values, so a field that an older version does not carry
  // keeps its default.
  auto set = std::make_unique<TLimitSet>(number, ownerCase, name);
  float low = 0;
  float high = 0;
  float linePercent = 0;
  float interfacePercent = 0;
  if (!in.Get(low, "low voltage limit") || !in.Get(high, "high voltage limit") ||
      !in.Get(linePercent, "line percentage") ||
      !in.Get(interfacePercent, "interface percentage"))
    return nullptr;
  set->SetPULimits(low, high);
  set->linePercent_ = linePercent;
  set->interfacePercent_[0] = interfacePercent;
  // The version test comes first in the &&, so an older record is not asked for bytes it does not
  // hold.
  if (version >= KyLimitSetVersionNomogramPercent &&
      !in.Get(set->interfacePercent_[1], "nomogram interface percentage"))
    return nullptr;
  std::uint8_t disabled = 0;
  std::uint8_t lineRates = 0;
  std::uint8_t interfaceRates = 0;
  if (!in.Get(disabled, "disabled flag") || !in.Get(lineRates, "line rating byte") ||
      !in.Get(interfaceRates, "interface rating byte"))
    return nullptr;
  set->disabled_ = disabled != 0;
  SplitRateByte(lineRates, set->lineRateSet_[0], set->lineRateSet_[1]);
  SplitRateByte(interfaceRates, set->interfaceRateSet_[0], set->interfaceRateSet_[1]);
  // Has to come before the contingency part, which may copy these two columns.
  if (version >= KyLimitSetVersionBusRateSets) {
    std::uint8_t busLow = 0;
    std::uint8_t busHigh = 0;
    if (!in.Get(busLow, "bus low limit column") || !in.Get(busHigh, "bus high limit column"))
      return nullptr;
    set->SetBusRateSets(busLow, busHigh);
  }
  std::uint8_t flags = 0;
  if (!in.Get(flags, "flag byte")) return nullptr;
  // The low two bits are a small number and the third is a flag of its own: a flag byte of 5 gives
  // ampMVA_ 1 and counts disconnected buses as low voltage.
  set->ampMVA_ = flags & 0x03;
  set->lowVoltIncludesDisconnected_ = (flags & 0x04) != 0;
  if (version >= KyLimitSetVersionLimitCost) {
    std::uint8_t useCost = 0;
    if (!in.Get(useCost, "limit-cost flag")) return nullptr;
    set->useLimitCost_ = useCost != 0;
    std::string reason;
    // The curve is read straight from the stream that the record reader uses, at the place it has
    // reached. Its reason is passed to the reader, so the failure is reported as one of this
    // record.
    if (!LoadLimitCostList(stream, set->limitCosts_, &reason)) {
      in.Fail(reason);
      return nullptr;
    }
  }
  // Bit 4 decides only within the middle range of versions. A version 135 record with flag byte 9
  // has the block and one with 1 does not; from 137 on the bit is ignored and the block is
  // expected.
  const bool ctgBlock =
      version >= KyLimitSetVersionCtgVoltages ||
      (version >= KyLimitSetVersionCtgFlagFirst && version <= KyLimitSetVersionCtgFlagLast &&
       (flags & 0x08) != 0);
  if (ctgBlock) {
    float ctgLow = 0;
    float ctgHigh = 0;
    std::uint8_t ctgBusLow = 0;
    std::uint8_t ctgBusHigh = 0;
    if (!in.Get(ctgLow, "contingency low voltage limit") ||
        !in.Get(ctgHigh, "contingency high voltage limit") ||
        !in.Get(ctgBusLow, "contingency bus low limit column") ||
        !in.Get(ctgBusHigh, "contingency bus high limit column"))
      return nullptr;
    set->SetCtgPULimits(ctgLow, ctgHigh);
    set->SetCtgBusRateSets(ctgBusLow, ctgBusHigh);
  } else {
    // Works only because the base limits have been read by now. A record with 0.95 and 1.05 and no
    // block gets the same two limits for contingencies.
    set->SetCtgPULimits(set->puLow_, set->puHigh_);
    set->SetCtgBusRateSets(set->busLowRateSet_, set->busHighRateSet_);
  }
  if (version >= KyLimitSetVersionSuspectCutoff &&
      !in.Get(set->lowVSuspectCutoff_, "low voltage suspect cutoff"))
    return nullptr;
  return set;
}

bool TLimitSet::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  const std::string subject = "Limit set \"" + name_ + "\"";
  // The record is put together in memory and handed to the stream at the end, so a set refused for
  // its number or name leaves no partial record there.
  TKyMemoryStream buffer;
  TElementRecordWriter out(buffer, errorText, subject);
  // The number takes one byte in the record, so 256 is refused here and not stored as 0.
  if (number_ < 0 || number_ > 255)
    return out.Fail("its number " + std::to_string(number_) +
                    " does not fit the record (at most 255 limit sets)");
  out.PutByte(static_cast<unsigned>(number_));
  if (!out.PutText16(name_)) return out.Fail("the name is longer than 32767 bytes");
  out.Put(puLow_);
  out.Put(puHigh_);
  out.Put(linePercent_);
  out.Put(interfacePercent_[0]);
  // The version tests in this method must match those in CreateFromStream. A field written under
  // another condition than it is read would shift the rest of the record.
  if (version >= KyLimitSetVersionNomogramPercent) out.Put(interfacePercent_[1]);
  out.PutByte(disabled_ ? 1 : 0);
  // Packs the base selection as the units digit and the contingency selection as the tens digit;
  // SplitRateByte takes them apart on loading.
  out.Put(RateByte(lineRateSet_[0], lineRateSet_[1]));
  out.Put(RateByte(interfaceRateSet_[0], interfaceRateSet_[1]));
  if (version >= KyLimitSetVersionBusRateSets) {
    out.PutByte(static_cast<unsigned>(busLowRateSet_));
    out.PutByte(static_cast<unsigned>(busHighRateSet_));
  }
  // Bit 4 stays 0: from 137 on the contingency block always follows.
  out.PutByte((ampMVA_ & 0x03U) | (lowVoltIncludesDisconnected_ ? 0x04U : 0U));
  if (version >= KyLimitSetVersionLimitCost) {
    out.PutByte(useLimitCost_ ? 1 : 0);
    SaveLimitCostList(buffer, limitCosts_, nullptr);
  }
  // A record of an earlier version leaves these out, and loading it gives the contingency limits
  // the base-case values.
  if (version >= KyLimitSetVersionCtgVoltages) {
    out.Put(ctgPULow_);
    out.Put(ctgPUHigh_);
    out.PutByte(static_cast<unsigned>(ctgBusLowRateSet_));
    out.PutByte(static_cast<unsigned>(ctgBusHighRateSet_));
  }
  if (version >= KyLimitSetVersionSuspectCutoff) out.Put(lowVSuspectCutoff_);
  return WriteBufferedRecord(stream, buffer, errorText, subject);
}

// ---------------------------------------------------------------------------------------
// SUBDATA

bool TLimitSet::AcceptsSubData(const TKyObjectClass& cls) const {
  return &cls != &TLimitCost::StaticClass();
}

std::vector<std::string> TLimitSet::WriteSubData(const TKyObjectClass& cls, char delimiter,
                                                 int indent) const {
  // Comparing addresses is enough, because StaticClass returns the same object on every call. Any
  // other class yields no lines.
  if (&cls != &TLimitCost::StaticClass()) return {};
  return WriteLimitCostSubData(limitCosts_, delimiter, indent);
}

bool TLimitSet::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source,
                            char delimiter, IKyLogSink* log) {
  // False means the block was not taken; the source has not been read from at this point.
  if (&cls != &TLimitCost::StaticClass()) return false;
  // The block replaces the curve the set had. Style 2 puts both name and number into the warnings:
  // set 3 named North is logged as "North (3)".
  ReadLimitCostSubData(limitCosts_, whoAmI(2, 0), source, delimiter, log);
  // Flags the case as modified but leaves the limit-settings flag alone.
  MarkModified(false);
  return true;
}

// ---------------------------------------------------------------------------------------
// Field protocol

int* TLimitSet::RateSetOf(std::uint16_t fieldType, int location) {
  // The one place that ties a rating field to its member, shared by reading, text entry and
  // toggling. Only line and interface sets use the location; null tells the caller that this is no
  // rating field and belongs to the base class.
  switch (fieldType) {
    case KyFieldLSLineRateSet: return &lineRateSet_[Index2(location)];
    case KyFieldLSInterfaceRateSet: return &interfaceRateSet_[Index2(location)];
    case KyFieldLSBusLowRateSet: return &busLowRateSet_;
    case KyFieldLSBusHighRateSet: return &busHighRateSet_;
    case KyFieldLSCtgBusLowRateSet: return &ctgBusLowRateSet_;
    case KyFieldLSCtgBusHighRateSet: return &ctgBusHighRateSet_;
    default: return nullptr;
  }
}

long double TLimitSet::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                  bool& valid) const {
  valid = true;
  switch (fieldType) {
    case KyFieldLSNum: return number_;
    case KyFieldLSPULow: return puLow_;
    case KyFieldLSPUHigh: return puHigh_;
    case KyFieldLSCtgPULow: return ctgPULow_;
    case KyFieldLSCtgPUHigh: return ctgPUHigh_;
    case KyFieldLSLowVSuspectCutoff: return lowVSuspectCutoff_;
    // Percentages are kept as fractions and shown times 100: 0.9 is given as 90. PutDataText
    // divides by 100 again.
    case KyFieldLSLinePercent: return static_cast<double>(linePercent_) * 100.0;
    case KyFieldLSInterfacePercent:
      return static_cast<double>(interfacePercent_[Index2(location)]) * 100.0;
    default: break;
  }
  // RateSetOf is not const because the editing methods write through its pointer. Here the value
  // is only read, so the cast changes nothing.
  if (int* rate = const_cast<TLimitSet*>(this)->RateSetOf(fieldType, location)) return *rate;
  valid = false;
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

std::string TLimitSet::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                      std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case KyFieldLSNum: return IntToStrWidth(number_, width);
    case KyFieldLSName: return name_;
    case KyFieldLSDisabled: return KyBooleanToYesNo(disabled_);
    // Any stored value other than KyLimitAmpMVA shows as "MVA", including one from a record that
    // matches neither constant.
    case KyFieldLSAmpMVA: return ampMVA_ == KyLimitAmpMVA ? "Amp/MVA" : "MVA";
    case KyFieldLSEndMonitor: return endMonitor_ == KyLimitEndLower ? "Lower" : "Higher";
    case KyFieldLSUseLimitCost: return useLimitCost_ ? "Yes" : "No";
    case KyFieldLSPULow:
    case KyFieldLSPUHigh:
    case KyFieldLSCtgPULow:
    case KyFieldLSCtgPUHigh:
    case KyFieldLSLowVSuspectCutoff:
    case KyFieldLSLinePercent:
    case KyFieldLSInterfacePercent: {
      bool valid = false;
      // Taking the number from SGGetValue keeps the scaling of percentages in one place. The valid
      // flag needs no look, as each field listed above is handled there.
      const long double value = SGGetValue(fieldType, location, 0, valid);
      return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(value));
    }
    default: break;
  }
  // Rating sets appear as their letter: selection 3 shows as "C".
  if (int* rate = const_cast<TLimitSet*>(this)->RateSetOf(fieldType, location))
    return RateLetter(*rate);
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TLimitSet::PutDataText(std::uint16_t fieldType, const std::string& value,
                            const std::string& extraText, int location) {
  // Text that is no number gives back the current value, so a typing error leaves the setting as
  // it was.
  auto number = [&value](float current) {
    bool ok = false;
    const double v = DotOrLocaleStrToRealCheck(TrimCopy(value), ok, current);
    return ok ? static_cast<float>(v) : current;
  };
  // Two-way choices go by the first letter alone, in either case: "amp" and "A" both choose
  // Amp/MVA. Any other letter changes nothing.
  const std::string first = KyFirstLetterUpper(TrimCopy(value));
  switch (fieldType) {
    case KyFieldLSName: name_ = value; break;
    case KyFieldLSDisabled: disabled_ = TextToBoolean(value); break;
    case KyFieldLSAmpMVA:
      if (first == "A") ampMVA_ = KyLimitAmpMVA;
      else if (first == "M") ampMVA_ = KyLimitMVA;
      break;
    case KyFieldLSEndMonitor:
      if (first == "H") endMonitor_ = KyLimitEndHigher;
      else if (first == "L") endMonitor_ = KyLimitEndLower;
      break;
    case KyFieldLSUseLimitCost:
      if (first == "Y") useLimitCost_ = true;
      else if (first == "N") useLimitCost_ = false;
      break;
    case KyFieldLSPULow: puLow_ = number(puLow_); break;
    case KyFieldLSPUHigh: puHigh_ = number(puHigh_); break;
    case KyFieldLSCtgPULow: ctgPULow_ = number(ctgPULow_); break;
    case KyFieldLSCtgPUHigh: ctgPUHigh_ = number(ctgPUHigh_); break;
    case KyFieldLSLowVSuspectCutoff: lowVSuspectCutoff_ = number(lowVSuspectCutoff_); break;
    // The current value is passed as a percentage as well, so that the fallback has the same scale
    // as the entry. "95" is stored as 0.95.
    case KyFieldLSLinePercent: linePercent_ = number(linePercent_ * 100.0F) / 100.0F; break;
    case KyFieldLSInterfacePercent: {
      float& p = interfacePercent_[Index2(location)];
      p = number(p * 100.0F) / 100.0F;
      break;
    }
    default: {
      int* rate = RateSetOf(fieldType, location);
      // The base class answers for fields unknown here, and this return skips the MarkModified
      // below.
      if (!rate) return TKyObject::PutDataText(fieldType, value, extraText, location);
      // The letter must fit the kind of element: "F" sets a line rating to 6 but leaves a bus
      // column unchanged, which stops at "D".
      if (const std::optional<int> k =
              RateFromText(value, IsBusRateField(fieldType) ? kBusRateSets : kBranchRateSets))
        *rate = *k;
      break;
    }
  }
  // Each field handled above ends here, the name included, and both case flags are set.
  MarkModified(true);
  return true;
}

bool TLimitSet::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                       bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                       const std::string& text) {
  // These are the answers for callers that get no special captions; the cases below replace them
  // where the field has words of its own.
  ask = false;
  yesCaption = u"&Yes";
  noCaption = u"&No";
  switch (fieldType) {
    case KyFieldLSDisabled:
      yesCaption = u"YES";
      noCaption = u"NO";
      disabled_ = KyToggledBoolean(disabled_, forceOn, forceOff);
      break;
    case KyFieldLSUseLimitCost:
      yesCaption = u"YES";
      noCaption = u"NO";
      useLimitCost_ = KyToggledBoolean(useLimitCost_, forceOn, forceOff);
      break;
    case KyFieldLSAmpMVA:
      yesCaption = u"MVA";
      noCaption = u"Amp/MVA";
      // The two-way choice is treated as the yes/no question "is it MVA?", so forcing it on gives
      // MVA, in line with the yes caption.
      ampMVA_ = KyToggledBoolean(ampMVA_ == KyLimitMVA, forceOn, forceOff) ? KyLimitMVA
                                                                           : KyLimitAmpMVA;
      break;
    case KyFieldLSEndMonitor:
      yesCaption = u"Lower";
      noCaption = u"Higher";
      // Here "yes" stands for the lower end, so forcing on selects Lower and forcing off Higher.
      endMonitor_ = KyToggledBoolean(endMonitor_ == KyLimitEndLower, forceOn, forceOff)
                        ? KyLimitEndLower
                        : KyLimitEndHigher;
      break;
    default: {
      int* rate = RateSetOf(fieldType, location);
      if (!rate) return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption,
                                          noCaption, text);
      const int count = IsBusRateField(fieldType) ? kBusRateSets : kBranchRateSets;
      // Steps through the letters and starts again after the last: a line set goes from 3 to 4 and
      // from 8 to 1, a bus column from 4 to 1. A selection below 1 also goes to 1.
      const int next = *rate >= count || *rate < 1 ? 1 : *rate + 1;
      // Shows the letter that the next step would select, whether or not the step is taken.
      yesCaption = UTF8ToWide(RateLetter(next));
      // A query only wants the captions, so the selection must stay put.
      if (!KyToggleIsQuery(forceOn, forceOff)) *rate = next;
      break;
    }
  }
  // A query must not make the case look edited, so only a real toggle sets the flags.
  if (!KyToggleIsQuery(forceOn, forceOff)) MarkModified(true);
  return true;
}

int TLimitSet::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // Locations 0 and 1 can be entered for these fields and any other location never, which keeps
  // entries to the two slots. The remaining fields follow the base class.
  if (IsPercentField(fieldType) || fieldType == KyFieldLSLineRateSet ||
      fieldType == KyFieldLSInterfaceRateSet)
    return location == 0 || location == 1 ? kLevel : KyAuthorityNever;
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

int TLimitSet::CheckValidity(int mode, std::uint16_t fieldType, int location,
                             std::string& reason) const {
  // A disabled set is reported as invalid whatever field or mode is asked for, before the base
  // class makes its own checks.
  if (disabled_) {
    reason = "Limit set has been disabled";
    return -1;
  }
  return TKyObject::CheckValidity(mode, fieldType, location, reason);
}

std::string TLimitSet::whoAmI(int style, int width) const {
  const std::string name = TrimCopy(name_);
  const std::string number = RightJustifyText(std::to_string(number_), width);
  // Styles 4 to 7 give the same texts as 0 to 3. The width affects only the number, and an unknown
  // style gives empty text.
  switch (style) {
    case 0:
    case 4: return name;
    case 1:
    case 5: return number;
    case 2:
    case 6: return name + " (" + number + ")";
    case 3:
    case 7: return number + " (" + name + ")";
    default: return {};
  }
}

}  // namespace ky
