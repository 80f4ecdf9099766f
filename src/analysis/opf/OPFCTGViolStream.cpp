// The binary form of the post-contingency candidates: a 32-bit count, then per candidate two
// flag bytes, the contingency's name and number, the category, the element's key (two numbers
// and a text), five single-precision values, the row number and the limit index, and the
// sensitivity vectors its flags announce.

#include <cmath>
#include <optional>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFMustInclude.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/KyStream.h"
#include "foundation/KyVector.h"
#include "foundation/TaggedRecordStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"

namespace ky {

namespace {

// Flags 1: contingency present, signed, skip, included, unenforceable, control sensitivities,
// bus P sensitivities, outage factors. Flags 2: contingency number present, must include,
// vectors in single precision, bus Q sensitivities.
constexpr std::uint8_t kHasContingency = 0x01, kSigned = 0x02, kSkip = 0x04, kOPFCTGViolStreamIncluded = 0x08,
                       kOPFCTGViolStreamUnenforceable = 0x10, kControlSense = 0x20, kBusSenseP = 0x40, kOutageFactors = 0x80;
// The bit values are part of the stored form and are shared by the writer and the reader; changing
// one makes streams written earlier read wrongly.
constexpr std::uint8_t kHasNumber = 0x01, kOPFCTGViolStreamMustInclude = 0x02, kSingle = 0x04, kBusSenseQ = 0x08;
// The least a candidate takes in the stream (flags, category, key, values, row, index).
constexpr std::int64_t kLeastBytes = 2 + 1 + 10 + 20 + 8;

// Lets a branch end without a bus still fill its place in the key, with 0.
int BusNumber(const TBus* bus) { return bus ? bus->GetBusNum() : 0; }

// Reads a vector with its count, in single or double precision.
bool ReadVector(TKyStream& stream, bool single, std::vector<double>& out) {
  // Emptied first, so a failed read leaves no old values behind.
  out.clear();
  if (single) {
    std::optional<TKySVector> v = TKySVector::CreateFromStream(false, stream, false);
    if (!v) return false;
    // These vectors count from 1 up to and including Count(), unlike the std::vector they are
    // copied to.
    for (int i = 1; i <= v->Count(); ++i) out.push_back(v->Get(i));
    return true;
  }
  std::optional<TKyDVector> v = TKyDVector::CreateFromStream(false, stream, false);
  if (!v) return false;
  for (int i = 1; i <= v->Count(); ++i) out.push_back(v->Get(i));
  return true;
}

// Single precision keeps about seven significant digits of each value. The reader has to be given
// the same choice of width for the same vector.
bool WriteVector(TKyStream& stream, bool single, const std::vector<double>& values) {
  if (single) {
    TKySVector v;
    for (const double x : values) v.Add(static_cast<float>(x));
    return v.SaveToStream(stream, true);
  }
  TKyDVector v;
  for (const double x : values) v.Add(x);
  return v.SaveToStream(stream, true);
}

}  // namespace

// Writes in exactly the order in which KyOPFLoadContingencyViolations reads. The records carry no
// tags or lengths, so a value added or moved on one side alone shifts everything behind it. The
// first failed write ends the call with false and leaves what was written so far in the stream.
bool KyOPFSaveContingencyViolations(const std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list, TKyStream& stream) {
  if (!stream.WriteValue<std::int32_t>(static_cast<std::int32_t>(list.size()))) return false;
  for (const auto& v : list) {
    std::uint8_t flags1 = 0;
    std::uint8_t flags2 = kSingle;
    // The presence bits are collected before anything of the candidate is written, because the
    // reader needs them first to know which optional parts follow.
    if (!v->ContingencyName.empty()) flags1 |= kHasContingency;
    if (v->Signed) flags1 |= kSigned;
    if (v->Skip) flags1 |= kSkip;
    if (v->InTableau) flags1 |= kOPFCTGViolStreamIncluded;
    if (v->Unenforceable) flags1 |= kOPFCTGViolStreamUnenforceable;
    if (!v->ControlSense.empty()) flags1 |= kControlSense;
    if (!v->BusSenseP.empty()) flags1 |= kBusSenseP;
    if (!v->OutageFactors.empty()) flags1 |= kOutageFactors;
    if (!v->BusSenseQ.empty()) flags2 |= kBusSenseQ;
    // The number comes from the linked contingency, so it is written only for a candidate that has
    // one.
    const std::int32_t number = v->Contingency ? v->Contingency->GetNumber() : 0;
    if (v->Contingency) flags2 |= kHasNumber;
    if (v->MustInclude) flags2 |= kOPFCTGViolStreamMustInclude;
    // The element is written as a key it can be looked up by, not as a pointer: a branch by its
    // two bus numbers and circuit, an interface by name, a bus by number.
    TSCOPFMustInclude key;
    if (const auto* branch = dynamic_cast<const TTRLine*>(v->Element)) {
      key.Key1 = BusNumber(branch->GetFromBus());
      key.Key2 = BusNumber(branch->GetToBus());
      key.KeyText = branch->GetCircuit();
    } else if (const auto* face = dynamic_cast<const TInterface*>(v->Element)) {
      key.KeyText = face->GetName();
    } else if (const auto* bus = dynamic_cast<const TBus*>(v->Element)) {
      key.Key1 = bus->GetBusNum();
    }
    if (!stream.WriteValue(flags1) || !stream.WriteValue(flags2)) return false;
    if ((flags1 & kHasContingency) && !WriteString16(v->ContingencyName, stream)) return false;
    if ((flags2 & kHasNumber) && !stream.WriteValue(number)) return false;
    // The category takes one byte, so it has to stay within 0 to 255 to come back unchanged.
    if (!stream.WriteValue(static_cast<std::uint8_t>(v->Category)) || !stream.WriteValue(key.Key1) ||
        !stream.WriteValue(key.Key2) || !WriteString16(key.KeyText, stream))
      return false;
    // The loader unpacks these by position, from values[0] for Value to values[4] for
    // MarginalCost.
    for (const double x : {v->Value, v->OriginalValue, v->Limit, v->Scale, v->MarginalCost})
      if (!stream.WriteValue(static_cast<float>(x))) return false;
    if (!stream.WriteValue<std::int32_t>(v->RowNumber) || !stream.WriteValue<std::int32_t>(v->LimitIndex)) return false;
    if (((flags1 & kControlSense) && !WriteVector(stream, true, v->ControlSense)) ||
        ((flags1 & kBusSenseP) && !WriteVector(stream, true, v->BusSenseP)) ||
        ((flags2 & kBusSenseQ) && !WriteVector(stream, true, v->BusSenseQ)) ||
        ((flags1 & kOutageFactors) && !WriteVector(stream, false, v->OutageFactors)))
      return false;
  }
  return true;
}

// Replaces the list by the candidates read. Elements are looked up in the case at once, but of the
// contingency only name and number are set; KyOPFRelinkContingencies has to run afterwards, with
// the contingencies at hand, before Contingency can be used.
bool KyOPFLoadContingencyViolations(TPowerSystem& ps, TKyStream& stream,
                                    std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list, std::string* errorText) {
  list.clear();
  // Empties the list on each failure, so the caller gets all candidates or none.
  const auto fail = [&](const char* why) {
    if (errorText) *errorText = why;
    list.clear();
    return false;
  };
  std::int32_t count = 0;
  // Bounds the count by the bytes that are left before the loop trusts it. A candidate takes at
  // least 41 bytes, so with 100 bytes left a count of 2 passes and 3 fails.
  if (!stream.ReadValue(count) || count < 0 || count > stream.Remaining() / kLeastBytes)
    return fail("The contingency violation count is out of range");
  for (std::int32_t k = 0; k < count; ++k) {
    auto v = std::make_unique<TKyOPFCTGViolation>();
    std::uint8_t flags1 = 0, flags2 = 0, category = 0;
    std::int32_t number = 0, row = 0, limitIndex = 0;
    TSCOPFMustInclude key;
    float values[5] = {};
    if (!stream.ReadValue(flags1) || !stream.ReadValue(flags2)) return fail("The contingency violations end early");
    if ((flags1 & kHasContingency) && !ReadString16(stream, v->ContingencyName))
      return fail("The contingency violations end early");
    if ((flags2 & kHasNumber) && !stream.ReadValue(number)) return fail("The contingency violations end early");
    if (!stream.ReadValue(category) || !stream.ReadValue(key.Key1) || !stream.ReadValue(key.Key2) ||
        !ReadString16(stream, key.KeyText))
      return fail("The contingency violations end early");
    for (float& x : values)
      if (!stream.ReadValue(x)) return fail("The contingency violations end early");
    if (!stream.ReadValue(row) || !stream.ReadValue(limitIndex)) return fail("The contingency violations end early");
    const bool single = (flags2 & kSingle) != 0;
    // The flag decides the width of the control and bus P vectors only. Bus Q is read in single
    // and the outage factors in double precision, as they are written.
    if (((flags1 & kControlSense) && !ReadVector(stream, single, v->ControlSense)) ||
        ((flags1 & kBusSenseP) && !ReadVector(stream, single, v->BusSenseP)) ||
        ((flags2 & kBusSenseQ) && !ReadVector(stream, true, v->BusSenseQ)) ||
        ((flags1 & kOutageFactors) && !ReadVector(stream, false, v->OutageFactors)))
      return fail("The contingency violations end early");
    // Has to be set before FindElement, which is given nothing but the key and the case.
    key.Category = category;
    v->Category = category;
    // A candidate whose element the case does not hold is kept without element (the list's
    // operations pass it over).
    v->Element = key.FindElement(ps);
    v->Signed = (flags1 & kSigned) != 0;
    v->Skip = (flags1 & kSkip) != 0;
    v->InTableau = (flags1 & kOPFCTGViolStreamIncluded) != 0;
    v->Unenforceable = (flags1 & kOPFCTGViolStreamUnenforceable) != 0;
    v->MustInclude = (flags2 & kOPFCTGViolStreamMustInclude) != 0;
    v->Value = values[0];
    v->OriginalValue = values[1];
    v->Limit = values[2];
    v->Scale = values[3];
    v->MarginalCost = values[4];
    v->RowNumber = row;
    v->LimitIndex = limitIndex;
    // Stays 0 when the stream held no number, and relinking passes 0 over.
    v->ContingencyNumber = number;
    list.push_back(std::move(v));
  }
  return true;
}

// The number is a position counted from 1: with three contingencies, number 3 takes
// contingencies[2], while 0 or 4 leaves the candidate's link as it was. The list therefore has to
// be in the order of the numbers that were saved.
void KyOPFRelinkContingencies(std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list,
                              const std::vector<TCtgRec*>& contingencies) {
  for (auto& v : list)
    if (v->ContingencyNumber >= 1 && static_cast<std::size_t>(v->ContingencyNumber) <= contingencies.size())
      v->Contingency = contingencies[static_cast<std::size_t>(v->ContingencyNumber - 1)];
}

}  // namespace ky
