// The interface's record in the native case file: the element part, number and name,
// limits, flags, the contingency matrices, the elements, trailing flags, the flow offset and
// the labels, each item gated by the file version.
//
// An element record starts with its type + 1 (255 for an unlinked element from version 161
// on), then its flags, weight, two numbers and a short text that identify its object, and
// for some types a name or a contingent flow. The reader resolves each element in the case;
// what it cannot find is dropped (types 0 to 9) or kept unlinked (nested interfaces), and
// the data that follows is always consumed.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "case/PowerSystem.h"
#include "foundation/FullMatrix.h"
#include "foundation/NumberFormat.h"
#include "foundation/Windows1252Text.h"
#include "network/ElementRecordReader.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElementText.h"
#include "network/interfaces/InterfaceLinks.h"
#include "network/interfaces/InterfaceSubDataText.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

constexpr std::size_t kLongNameLength = 24;
constexpr std::size_t kInterfaceRecordShortNameLength = 12;

// Bits are counted from 1, so bit 1 has the value 1, bit 3 the value 4 and bit 8 the value 128. A
// bit number of 0 would shift by a negative amount, which the language leaves undefined.
bool InterfaceRecordBit(unsigned value, int bit) { return ((value >> (bit - 1)) & 1U) != 0; }
// It can only turn a bit on. With on false, a bit that is already set stays set, so callers start
// from a value in which the bit is still 0.
void InterfaceRecordSetBit(unsigned& value, int bit, bool on) {
  if (on) value |= 1U << (bit - 1);
}

// The three identifying bytes of an element: length 0 to 2 and two characters.
struct TShortText {
  std::uint8_t Bytes[3] = {};
  std::string Text() const {
    // The length byte comes from the file and may hold up to 255, so it is capped at the two
    // characters that really follow it.
    const std::size_t n = std::min<std::size_t>(Bytes[0], 2);
    return std::string(reinterpret_cast<const char*>(Bytes + 1), n);
  }
};

}  // namespace

// The element reader and writer, friends of the interface.
class TInterfaceRecordIO {
 public:
  static bool ReadElement(TInterface& owner, TElementRecordReader& in, int version);
  static bool WriteElement(const TInterface& owner, const TInterfaceElement& e,
                           TElementRecordWriter& w, int version, bool& written);
};

// Returns false only when the stream gives out, which ends the whole record. An element that finds
// no object still returns true, so the next one can be read. The lookups go to the case as it
// stands now, so buses, devices and groups have to be in it before this record is read.
bool TInterfaceRecordIO::ReadElement(TInterface& owner, TElementRecordReader& in, int version) {
  TPowerSystem* ps = owner.GetCase();
  std::uint8_t t = 0;
  if (!in.Get(t, "element type")) return false;
  // Before this version 255 has no special meaning and takes the normal path below. From it on, an
  // unlinked element has nothing but its text after the type byte: no flags, weight or numbers.
  if (version >= KyInterfaceVersionUnlinked && t == 255) {
    std::string line;
    if (!in.GetText16(line, "unlinked element")) return false;
    const TElementLineParts parts = SplitElementLine(line, " ");
    float weight = 1.0F;
    const std::size_t n = parts.Items.size();
    // The weight is taken by position, because the splitter fills its own weight field only for
    // keywords it knows. With three or more items it is the third, as in "BRANCH 1 2 1" YES 0.5;
    // with two it is the second, as in "AREA 1 2" 0.5. With fewer, or with text that is no number,
    // the weight stays 1.
    const std::string weightText = n > 2 ? parts.Items[2] : n == 2 ? parts.Items[1] : std::string();
    double w = 1.0;
    if (!weightText.empty() && StringClass::TryValToDouble(TrimCopy(weightText), w))
      weight = static_cast<float>(w);
    if (TInterfaceElement* e =
            owner.AddElement(KyIntElemUnlinked, nullptr, nullptr, false, false, weight))
      e->SetUnlinkedTexts(line, parts.Tokens);
    return true;
  }
  // A stored 1 is type 0. A stored 0 wraps round to 255 in the unsigned byte rather than becoming
  // negative.
  const std::uint8_t type = static_cast<std::uint8_t>(t - 1);
  std::uint8_t flags = 0;
  if (!in.Get(flags, "element flags")) return false;
  bool direction = false;
  bool farEnd = false;
  bool geData = false;
  // In the newer layout each flag has its own bit: 5, for example, means direction and GE data
  // without the far end. The older byte carries the direction alone, so the other two flags stay
  // false.
  if (version >= KyInterfaceVersionElementFlags) {
    direction = InterfaceRecordBit(flags, 1);
    farEnd = InterfaceRecordBit(flags, 2);
    geData = InterfaceRecordBit(flags, 3);
  } else {
    // Half to even: 1 gives 0 (even, direction 1), 2 gives 1 (odd, direction 0).
    const int half = flags / 2 + ((flags % 2 == 1 && (flags / 2) % 2 == 1) ? 1 : 0);
    // A stored 3 is 1.5 when halved and goes to 2, which is even, so the direction is 1 again. The
    // writer uses just 1 and 2 for these versions.
    direction = half % 2 == 0;
  }
  float weight = 1.0F;
  if (version >= KyInterfaceVersionWeight && !in.Get(weight, "element weight")) return false;
  // What these fields mean depends on the type: two bus numbers and a circuit for lines, two group
  // numbers for areas and zones, one bus number and a device ID for generators and loads. Types
  // found by name leave them unused, but they are still in the stream and must be read.
  std::int32_t a = 0;
  std::int32_t b = 0;
  TShortText c;
  if (!in.Get(a, "element number") || !in.Get(b, "element number") ||
      !in.GetBytes(c.Bytes, sizeof c.Bytes, "element identifier"))
    return false;
  float contingentFlow = 0;
  // This test has to match the one in WriteElement. If the two disagree on a type or a version,
  // every later field of the record is read from the wrong place.
  if (IsContingentElementType(type) && version >= KyInterfaceVersionMatrices &&
      !in.GetState(contingentFlow, "contingent flow"))
    return false;
  std::string name;
  if ((type == KyIntElemInjGroup && version >= KyInterfaceVersionNames) ||
      (type == KyIntElemInterface && version >= KyInterfaceVersionNestedName))
    if (!in.GetText16(name, "element name")) return false;

  TKyObject* object = nullptr;
  TBusGroup* second = nullptr;
  // Gives null for a missing case as well as for an unknown number, so the branches below need
  // only one test.
  auto bus = [ps](std::int32_t number) { return ps ? ps->GetBusByNumber(number) : nullptr; };
  switch (type) {
    case KyIntElemBranch:
    case KyIntElemBranchOpen:
    case KyIntElemBranchClose:
      // The order of the two numbers does not decide the direction here, unlike in the text form.
      // The direction comes from the flags.
      if (TBus* from = bus(a); from && bus(b)) object = from->FindBranch(bus(b), c.Text());
      break;
    case KyIntElemArea:
      if (ps) {
        object = ps->GetAreaByNumber(a);
        // A second number of 0 means that there is no second group. A number other than 0 that is
        // not found also leaves null, and the element is still added with its first group.
        second = b != 0 ? ps->GetAreaByNumber(b) : nullptr;
      }
      break;
    case KyIntElemZone:
      if (ps) {
        object = ps->GetZoneByNumber(a);
        second = b != 0 ? ps->GetZoneByNumber(b) : nullptr;
      }
      break;
    case KyIntElemDCLine:
      if (TBus* first = bus(a); first && bus(b))
        object = first->FindDCLine(bus(b), c.Text().substr(0, 1));
      break;
    case KyIntElemInjGroup:
      object = interfacelinks::FindInjectionGroupByName(ps, name);
      break;
    case KyIntElemGen:
      if (TBus* at = bus(a)) object = at->FindGen(c.Text());
      break;
    case KyIntElemLoad:
      if (TBus* at = bus(a)) object = at->FindLoad(c.Text());
      break;
    case KyIntElemInterface:
      object = ps ? ps->FindInterfaceByName(name) : nullptr;
      // An interface can name one that is not in the case yet, for example one stored later in the
      // same file. Dropping it would lose the link, so the name and weight are turned into an
      // element line that can be kept and written again.
      if (!object) {
        const std::string line = "\"INTERFACE " + interfacetext::QuoteToken(name) + "\" " +
                                 FormatSingleRoundTrip(weight);
        if (TInterfaceElement* e =
                owner.AddElement(KyIntElemUnlinked, nullptr, nullptr, farEnd, direction, weight))
          e->SetUnlinkedTexts(line, {"INTERFACE", name});
        // All fields of this element were taken from the stream above, so leaving early keeps the
        // position right. The contingent flow is not carried over to the unlinked element.
        return true;
      }
      break;
    case KyIntElemMSLine:
      if (TBus* first = bus(a); first && bus(b)) object = first->FindMSLine(bus(b), c.Text());
      break;
    default:
      // Codes that do not occur.
      break;
  }
  // Dropping happens only here, after the last read, so an unknown object costs this element and
  // not the rest of the record.
  if (!object) return true;
  TInterfaceElement* e = owner.AddElement(type, object, second, farEnd, direction, weight);
  // AddElement may refuse the element. That is not a stream error, so reading goes on.
  if (!e) return true;
  if (IsContingentElementType(type)) e->SetContingentFlow(contingentFlow);
  if (geData) e->SetHasGEData(true);
  return true;
}

// Writes one element in the field order that ReadElement expects. The result is false only on
// failure; an element that the version or the options leave out returns true with written false,
// and the caller must then not count it.
bool TInterfaceRecordIO::WriteElement(const TInterface& owner, const TInterfaceElement& e,
                                      TElementRecordWriter& w, int version, bool& written) {
  (void)owner;
  written = false;
  const std::uint8_t type = e.GetElementType();
  if (type == KyIntElemUnlinked) {
    // Older readers have no code for an unlinked element, and the option can turn saving off. Both
    // cases skip the element before a byte is written, so nothing half done is left in the buffer.
    if (version < KyInterfaceVersionUnlinked || !TTesEnvironmentOptions::getSaveUnlinked()) return true;
    w.PutByte(255);
    if (!w.PutText16(e.GetStoredLine())) return w.Fail("an unlinked element's text is too long");
    written = true;
    return true;
  }
  if (type > KyIntElemInterface) return true;
  // These two types came in later than the others. An older reader would not know their codes, so
  // the elements are left out of older files.
  if ((type == KyIntElemMSLine || type == KyIntElemInterface) &&
      version < KyInterfaceVersionNestedTypes)
    return true;
  w.PutByte(type + 1U);
  if (version >= KyInterfaceVersionElementFlags) {
    unsigned flags = 0;
    InterfaceRecordSetBit(flags, 1, e.GetDirection());
    InterfaceRecordSetBit(flags, 2, e.GetMeasureFarEnd());
    InterfaceRecordSetBit(flags, 3, e.HasGEData());
    w.PutByte(flags);
  } else {
    // 1 stands for direction 1 and 2 for direction 0, the pair that the reader's halving rule
    // turns back into the same values.
    w.PutByte(e.GetDirection() ? 1 : 2);
  }
  if (version >= KyInterfaceVersionWeight) w.Put(e.GetWeight());
  std::int32_t a = 0;
  std::int32_t b = 0;
  // The defaults are written as they are when the element has lost its object or the version does
  // not identify the type. The record then keeps its size, though its numbers are 0.
  std::string c = " ";
  std::string name;
  bool hasName = false;
  // From this version on, DC lines, generators and loads write their numbers and IDs, and
  // injection groups write their name.
  const bool keyed = version >= KyInterfaceVersionNames;
  switch (type) {
    case KyIntElemBranch:
    case KyIntElemBranchOpen:
    case KyIntElemBranchClose:
      if (const TTRLine* branch = e.GetBranch()) {
        a = branch->GetFromBus() ? branch->GetFromBus()->GetBusNum() : 0;
        b = branch->GetToBus() ? branch->GetToBus()->GetBusNum() : 0;
        c = branch->GetCircuit();
      }
      break;
    case KyIntElemArea:
    case KyIntElemZone:
      a = e.GetGroup() ? e.GetGroup()->GetNumber() : 0;
      b = e.GetOtherGroup() ? e.GetOtherGroup()->GetNumber() : 0;
      c = "  ";
      break;
    case KyIntElemDCLine:
      if (const TDCLine* line = e.GetDCLine(); line && keyed) {
        a = line->GetRectifierBus() ? line->GetRectifierBus()->GetBusNum() : 0;
        b = line->GetInverterBus() ? line->GetInverterBus()->GetBusNum() : 0;
        c = std::string(1, line->GetCircuitID());
      }
      break;
    case KyIntElemMSLine:
      if (const TMSLine* line = e.GetMSLine()) {
        a = line->GetFromBus() ? line->GetFromBus()->GetBusNum() : 0;
        b = line->GetToBus() ? line->GetToBus()->GetBusNum() : 0;
        c = line->GetCircuit();
      }
      break;
    case KyIntElemInjGroup:
      hasName = keyed;
      name = interfacelinks::InjectionGroupName(e.GetInjectionGroup());
      break;
    case KyIntElemGen:
    case KyIntElemLoad:
      // Generators and loads are both reached through their shared base class. The cast gives null
      // for a missing or different object, and the zeros then stand.
      if (const auto* device = dynamic_cast<const TPSShuntObject*>(e.GetElement()); device && keyed) {
        a = device->GetBus() ? device->GetBus()->GetBusNum() : 0;
        c = device->GetID();
      }
      break;
    case KyIntElemInterface:
      hasName = version >= KyInterfaceVersionNestedName;
      if (const TInterface* nested = e.GetNestedInterface()) name = nested->GetName();
      break;
    default:
      break;
  }
  w.Put(a);
  w.Put(b);
  // The text is converted before it is cut, so the limit of 2 counts stored bytes. Cutting the
  // UTF-8 text first could split a character in the middle.
  std::string raw = Utf8ToWindows1252(c).substr(0, 2);
  w.PutFixedText(raw, 2);
  if (IsContingentElementType(type) && version >= KyInterfaceVersionMatrices)
    w.Put(e.GetContingentFlow());
  // The name is written even when it is empty, because the reader expects one for this type and
  // version whatever the object was.
  if (hasName && !w.PutText16(name)) return w.Fail("an element name is too long");
  written = true;
  return true;
}

// ---------------------------------------------------------------------------------------
// The interface record

std::unique_ptr<TInterface> TInterface::CreateFromStream(TKyStream& stream, int version,
                                                         TPowerSystem* ownerCase, bool shortName,
                                                         std::string* errorText) {
  auto i = std::make_unique<TInterface>(ownerCase, 0, "");
  // The reader and the base record use the same stream, so the calls must stay in this order. Each
  // failure below returns null, and the half-filled interface is freed with its pointer.
  TElementRecordReader in(stream, errorText, "Interface record");
  if (!i->ReadBaseRecord(stream, version, errorText)) return nullptr;

  // 2: number and name.
  if (version >= KyInterfaceVersionNumber) {
    std::int32_t number = 0;
    if (!in.Get(number, "interface number")) return nullptr;
    // The sign only marks how the number was stored; the one value without a positive
    // counterpart can only come from a damaged file.
    if (number == std::numeric_limits<std::int32_t>::min()) {
      in.Fail("the interface number is damaged");
      return nullptr;
    }
    // The sign is kept apart so that saving writes the number as it came. A stored -7 becomes
    // number 7 with the mark set, and goes out as -7.
    i->numberStoredNegated_ = number < 0;
    i->number_ = number < 0 ? -number : number;
    if (!in.GetText16(i->name_, "name")) return nullptr;
  } else {
    const std::size_t width = shortName ? kInterfaceRecordShortNameLength : kLongNameLength;
    std::uint8_t bytes[kLongNameLength + 1] = {};
    // The fixed field is a length byte and then the full width, 13 or 25 bytes in all, and is read
    // whole even for a short name. The length is capped afterwards, so a damaged byte cannot reach
    // past the field.
    if (!in.GetBytes(bytes, width + 1, "name")) return nullptr;
    const std::size_t length = std::min<std::size_t>(bytes[0], width);
    i->name_ = Windows1252ToUtf8(std::string(reinterpret_cast<const char*>(bytes + 1), length));
  }
  // Set once the name is known, so that later error messages can say which interface failed.
  in.SetSubject("Interface record of " + i->name_);

  // 3-4: limits.
  for (int k = 0; k < 3; ++k)
    if (!in.Get(i->limits_[static_cast<std::size_t>(k)], "limits")) return nullptr;
  if (version >= KyInterfaceVersionMoreLimits) {
    std::uint8_t n = 0;
    if (!in.Get(n, "limit count")) return nullptr;
    // The count comes from the file. The first five values go to places 3 to 7, and further ones
    // are read but not kept, so a longer list does not upset what follows.
    for (int k = 0; k < n; ++k) {
      float limit = 0;
      if (!in.Get(limit, "limits")) return nullptr;
      if (k < 5) i->limits_[static_cast<std::size_t>(k + 3)] = limit;
    }
  }

  // 5-8: flags, limit group, matrices.
  unsigned f1 = 0;
  if (version >= KyInterfaceVersionFlags) {
    std::uint8_t byte = 0;
    if (!in.Get(byte, "flags")) return nullptr;
    f1 = byte;
    // Bits 1 and 2 are the direction byte, 3 and 4 announce the two matrices, 5 a data text, 6 the
    // violations, and 7 and 8 are OPF flags. A byte of 69, which is 64 + 4 + 1, means direction
    // byte 1, a compensation matrix and the binding flag.
    i->directionByte_ = static_cast<std::uint8_t>(f1 & 0x03U);
    i->SetOPFFlag(KyInterfaceOPFBinding, InterfaceRecordBit(f1, 7));
    i->SetOPFFlag(KyInterfaceOPFBindingCtg, InterfaceRecordBit(f1, 8));
  }
  // Only this one version stores the text. It is read to get past it and then dropped.
  if (version == KyInterfaceVersionDataText && InterfaceRecordBit(f1, 5)) {
    std::string ignored;
    if (!in.GetText16(ignored, "data text")) return nullptr;
  }
  if (version >= KyInterfaceVersionLimitGroup) {
    std::int8_t group = 0;
    if (!in.Get(group, "limit group")) return nullptr;
    i->limitGroup_ = group;
  }
  if (version >= KyInterfaceVersionMatrices) {
    if (InterfaceRecordBit(f1, 3)) {
      i->compensation_ = TKyFullMatrix::CreateFromStream(stream);
      if (!i->compensation_) return in.Fail("the compensation matrix is damaged"), nullptr;
    }
    if (InterfaceRecordBit(f1, 4)) {
      i->sensitivity_ = TKyFullMatrix::CreateFromStream(stream);
      if (!i->sensitivity_) return in.Fail("the sensitivity matrix is damaged"), nullptr;
    }
  }

  // 9: elements.
  std::int32_t count = 0;
  if (!in.Get(count, "element count")) return nullptr;
  // The smallest size an element can have. Without unlinked elements it is 13 bytes: type, flags,
  // two numbers of 4 bytes and 3 identifying bytes. An unlinked element can be much shorter, so
  // newer versions use 3.
  const std::int64_t smallest = version >= KyInterfaceVersionUnlinked ? 3 : 13;
  if (count < 0 || count > KyMaxInterfaceElements) {
    in.Fail("the element count (" + std::to_string(count) + ") is not possible");
    return nullptr;
  }
  if (!in.Room(count, smallest, "element count")) return nullptr;
  for (std::int32_t k = 0; k < count; ++k)
    if (!TInterfaceRecordIO::ReadElement(*i, in, version)) return nullptr;
  i->matricesBuilt_ = false;

  // 10: the contingency violations.
  if (version >= KyInterfaceVersionViolations && InterfaceRecordBit(f1, 6)) {
    in.Fail("the record holds contingency violations, which this program cannot read yet");
    return nullptr;
  }

  // 11: trailing flags.
  if (version >= KyInterfaceVersionTrailingFlags) {
    std::uint8_t k = 0;
    if (!in.Get(k, "trailing flag count")) return nullptr;
    // Counts the flag bytes still to come. The marginal cost sits between the first and second
    // flag byte but is not part of the count.
    int left = k;
    if (version >= KyInterfaceVersionTrailingFlagsRead && left >= 1) {
      std::uint8_t f2 = 0;
      if (!in.Get(f2, "trailing flags")) return nullptr;
      --left;
      // Two bits can hold 3, but the largest state kept is 2, so a stored 3 becomes 2.
      i->constraintState_ = static_cast<std::uint8_t>(std::min(f2 & 0x03U, 2U));
      if (version >= KyInterfaceVersionMarginalCost) {
        const int magnitude = std::abs(static_cast<int>(i->limitGroup_));
        // From this version on, the sign of the limit group comes from bit 4 and replaces the sign
        // of the byte read earlier. A stored 5 without the bit becomes -5. The wider type also
        // holds 128, the magnitude of -128.
        i->limitGroup_ = static_cast<std::int16_t>(InterfaceRecordBit(f2, 4) ? magnitude : -magnitude);
      }
      if (version >= KyInterfaceVersionEnforceEquality)
        i->SetOPFFlag(KyInterfaceOPFEnforceEquality, InterfaceRecordBit(f2, 5));
      i->SetOPFFlag(KyInterfaceOPFUnenforceable, InterfaceRecordBit(f2, 6));
      i->SetOPFFlag(KyInterfaceOPFUnenforceableCtg, InterfaceRecordBit(f2, 7));
      if (version >= KyInterfaceVersionMatrices) i->ctgFlowsComputed_ = InterfaceRecordBit(f2, 8);
      if (version >= KyInterfaceVersionMarginalCost && InterfaceRecordBit(f2, 3) &&
          !in.GetState(i->marginalCost_, "marginal cost"))
        return nullptr;
      if (left >= 1) {
        std::uint8_t f3 = 0;
        if (!in.Get(f3, "trailing flags")) return nullptr;
        --left;
        i->geData_ = InterfaceRecordBit(f3, 1);
        i->readFromFlowgateFile_ = InterfaceRecordBit(f3, 2);
      }
    }
    // Flag bytes beyond those known here are passed over, as are all of them in versions that only
    // carry the count.
    if (!in.Skip(left, "trailing flags")) return nullptr;
  }

  // 12: flow offset.
  if (version >= KyInterfaceVersionFlowOffset && !in.Get(i->flowOffset_, "flow offset"))
    return nullptr;

  // 13: labels.
  if (!i->ReadLabels(stream, version, ownerCase, errorText)) return nullptr;
  return i;
}

// The record is built in memory and handed to the stream in one step at the end, so an error on
// the way leaves the stream without part of a record.
bool TInterface::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  const std::string subject = "Interface record of " + name_;
  TKyMemoryStream out;
  TElementRecordWriter w(out, errorText, subject);
  if (!TPSElement::SaveToStream(out, version, errorText)) return false;

  if (version >= KyInterfaceVersionNumber) {
    w.Put(static_cast<std::int32_t>(numberStoredNegated_ ? -number_ : number_));
    if (!w.PutText16(name_)) return w.Fail("the name is too long");
  } else {
    // The long width is always used here, so such a record has to be read back with shortName
    // false.
    w.PutFixedText(Utf8ToWindows1252(name_).substr(0, kLongNameLength), kLongNameLength);
  }
  for (int k = 0; k < 3; ++k) w.Put(limits_[static_cast<std::size_t>(k)]);
  if (version >= KyInterfaceVersionMoreLimits) {
    w.PutByte(5);
    for (int k = 3; k < 8; ++k) w.Put(limits_[static_cast<std::size_t>(k)]);
  }
  const bool withMatrices = version >= KyInterfaceVersionMatrices;
  if (version >= KyInterfaceVersionFlags) {
    // Bits 5 and 6 stay 0, which tells the reader that neither a data text nor violations follow.
    // The matrix bits must agree with the matrices written further down.
    unsigned f1 = directionByte_ & 0x03U;
    InterfaceRecordSetBit(f1, 3, withMatrices && compensation_ != nullptr);
    InterfaceRecordSetBit(f1, 4, withMatrices && sensitivity_ != nullptr);
    InterfaceRecordSetBit(f1, 7, (opfFlags_ & KyInterfaceOPFBinding) != 0);
    InterfaceRecordSetBit(f1, 8, (opfFlags_ & KyInterfaceOPFBindingCtg) != 0);
    w.PutByte(f1);
  }
  if (version >= KyInterfaceVersionLimitGroup) {
    // The field has one byte while the member is wider. A value outside its range is refused
    // instead of being cut to a different group.
    if (limitGroup_ < -128 || limitGroup_ > 127)
      return w.Fail("the limit group does not fit the record");
    w.Put(static_cast<std::int8_t>(limitGroup_));
  }
  if (withMatrices) {
    if (compensation_ && !compensation_->SaveToStream(out))
      return w.Fail("the compensation matrix could not be written");
    if (sensitivity_ && !sensitivity_->SaveToStream(out))
      return w.Fail("the sensitivity matrix could not be written");
  }

  // The count stands before the elements, but how many are written is known only after each has
  // been tried. They go to a buffer of their own first.
  TKyMemoryStream elementBytes;
  TElementRecordWriter ew(elementBytes, errorText, subject);
  std::int32_t count = 0;
  for (const auto& e : elements_) {
    bool written = false;
    if (!TInterfaceRecordIO::WriteElement(*this, *e, ew, version, written)) return false;
    if (written) ++count;
  }
  w.Put(count);
  if (elementBytes.Size() > 0 &&
      !out.WriteExact(elementBytes.Memory(), static_cast<std::size_t>(elementBytes.Size())))
    return w.Fail("the stream did not take the elements");

  if (version >= KyInterfaceVersionTrailingFlags) {
    if (version < KyInterfaceVersionTrailingFlagsRead) {
      w.PutByte(0);
    } else {
      // Two flag bytes follow. The cost between them is left out of this number, as the reader
      // expects.
      w.PutByte(2);
      unsigned f2 = constraintState_ & 0x03U;
      // A cost of 0 is left out and its bit stays clear; the reader then keeps the value a new
      // interface starts with. With state 1, a cost and limit group 5, the byte starts as 1 + 4 +
      // 8 = 13.
      const bool withCost = version >= KyInterfaceVersionMarginalCost && marginalCost_ != 0;
      InterfaceRecordSetBit(f2, 3, withCost);
      InterfaceRecordSetBit(f2, 4, version >= KyInterfaceVersionMarginalCost && limitGroup_ > 0);
      InterfaceRecordSetBit(f2, 5, version >= KyInterfaceVersionEnforceEquality &&
                        (opfFlags_ & KyInterfaceOPFEnforceEquality) != 0);
      InterfaceRecordSetBit(f2, 6, (opfFlags_ & KyInterfaceOPFUnenforceable) != 0);
      InterfaceRecordSetBit(f2, 7, (opfFlags_ & KyInterfaceOPFUnenforceableCtg) != 0);
      InterfaceRecordSetBit(f2, 8, withMatrices && ctgFlowsComputed_);
      w.PutByte(f2);
      if (withCost) w.Put(marginalCost_);
      unsigned f3 = 0;
      InterfaceRecordSetBit(f3, 1, geData_);
      InterfaceRecordSetBit(f3, 2, readFromFlowgateFile_);
      w.PutByte(f3);
    }
  }
  if (version >= KyInterfaceVersionFlowOffset) w.Put(flowOffset_);
  if (!WriteLabels(out, version, errorText)) return false;
  return WriteBufferedRecord(stream, out, errorText, subject);
}

}  // namespace ky
