// The AC branch's record in the native case file: the branch with its transformer data and
// line shunts, written for any file version and read back for every version.
//
// The record is compact: from version 68 two flag bytes at its head say which values hold
// their defaults and are left out (byte A) and which optional blocks follow (byte B). Each
// reading step below names the field it reads, so that a short or damaged record gives an
// error that says where it ends; counts and lengths are checked against what the stream
// still holds before anything is made.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/Windows1252Text.h"
#include "network/branches/BranchLineShunts.h"
#include "network/buses/Bus.h"
#include "network/ContingencyObjectViolList.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/ElementRecordReader.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFOlderBlock.h"
#include "network/branches/XFormer.h"
#include "objects/KyObjectText.h"
#include "options/CTGOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Versions at which the record changed.
constexpr int kVersionTapByte = 2;
// These constants are the first version that holds a field, so the tests read "v >= constant" for
// present and "v < constant" for the older form. Reader and writer test the same constant for the
// same field. Changing one side alone shifts the rest of the record, because the fields have no
// tags to resynchronise on.
constexpr int kVersionLength = 3;
constexpr int kVersionTail = 9;
constexpr int kVersionSpareWord = 10;
constexpr int kVersionOwners = 12;
constexpr int kVersionOwnerCount = 14;
constexpr int kVersionFlagsC = 21;
constexpr int kVersionMVAMarginalCost = 24;
constexpr int kVersionSectionNumber = 27;
constexpr int kVersionLimitGroup = 28;
constexpr int kVersionFlagsD = 32;
constexpr int kVersionSeriesCap = 34;
constexpr int kVersionG = 45;
constexpr int kVersionSeriesCapFlag = 47;
constexpr int kVersionControlState = KyBranchVersionControlState;
constexpr int kVersionFlagsAB = 68;
constexpr int kVersionLODF = 69;
constexpr int kVersionNameplate = KyBranchVersionNameplate;
constexpr int kVersionEconomicValues = KyBranchVersionEconomicValues;
constexpr int kVersionOwnerPercentSingle = 93;
constexpr int kVersionMoreRatings = 95;
constexpr int kVersionControlType = KyBranchVersionControlType;
constexpr int kVersionRegMarginalCost = 106;
constexpr int kVersionOPFControlFlag = 111;
constexpr int kVersionGEData = 123;
constexpr int kVersionLineShuntRecords = 136;
constexpr int kVersionMagnetizing = 141;
constexpr int kVersionTableNumber32 = 153;
constexpr int kVersionRegTargetType = 154;
constexpr int kVersionTexts = 155;
constexpr int kVersionTextsUTF8 = 188;
constexpr int kVersionStoredFlows = 203;

// Bits of flag byte A (set: the default holds and the field is absent).
constexpr std::uint8_t kA_Circuit = 0x01;
// Set when rating C is zero. The reader then leaves ratings_[2] as the new line has it.
constexpr std::uint8_t kA_RatingC = 0x02;
constexpr std::uint8_t kA_LimitGroup = 0x04;
constexpr std::uint8_t kA_SpareWord = 0x08;
// The writer leaves this bit clear, but the reader still honours it, since a record that has it
// carries the list between the tail and the owners.
constexpr std::uint8_t kA_ViolationList = 0x10;  // not a default: the list follows
constexpr std::uint8_t kA_NotSeriesCap = 0x20;
constexpr std::uint8_t kA_Closed = 0x40;
// The branch length sits in the same block as the four end-shunt values, so this bit leaves out
// the length as well.
constexpr std::uint8_t kA_NoEndShunts = 0x80;
// Bits of flag byte B (set: the block follows).
constexpr std::uint8_t kB_LODF = 0x01;
// No block follows this bit: the bit itself is the value.
constexpr std::uint8_t kB_NormallyOpen = 0x02;
constexpr std::uint8_t kB_GEBranch = 0x04;
constexpr std::uint8_t kB_GEShunt1 = 0x08;
constexpr std::uint8_t kB_GEShunt2 = 0x10;
// The reader skips four bytes for this bit; the writer does not set it.
constexpr std::uint8_t kB_Spare4 = 0x20;
constexpr std::uint8_t kB_GEXF = 0x40;
constexpr std::uint8_t kB_LineShunts = 0x80;

// Before version 47 a bypassed branch is written with this R and the X below in place of its own,
// and with zero charging.
constexpr float kBypassedR = 0.0000001F;
constexpr float kBypassedX = 0.00001F;
// The tail this writer produces: target type, device type, consolidate, LDC flag, X, R.
constexpr std::uint8_t kTailLength = 12;
// Extra ratings D..H.
constexpr int kExtraRatings = 5;
// The size of the smallest line-shunt record.
constexpr std::int64_t kLineShuntRecordBytes = 16;

// The flag tests work for old versions too: there both flag bytes stay zero, so fields governed by
// byte A are treated as written and blocks governed by byte B as absent.
bool TRLineRecordBit(std::uint8_t flags, std::uint8_t mask) { return (flags & mask) != 0; }
void SetFlag(std::uint8_t& flags, std::uint8_t mask, bool on) {
  flags = static_cast<std::uint8_t>(on ? (flags | mask) : (flags & ~mask));
}

// The eleven transformer values a GE transformer record carries in front of its own.
TGEXF::TTransformerValues GEXFValuesOf(const TTRLine& line) {
  // The transformer data is dereferenced unchecked, so the line must have it. The caller meets
  // this by asking only when the GE transformer bit is set, which needs a transformer with a
  // written block.
  const TXFormer& xf = *line.XFData();
  if (const T3WXFormer* t = line.GetThreeWindingXF()) {
    // For a winding of a three-winding transformer the ratings, nominal voltages and fixed taps
    // come from the shared three-winding data, while the tap limits stay those of this branch's
    // own transformer.
    const T3WXFormerData& d = t->Data();
    return {t->GetMVABase(0), d.NominalKV1, d.NominalKV2, d.NominalKV3, d.MagnetizingG, d.MagnetizingB,
            xf.GetTapMax(), xf.GetTapMin(), d.PrimaryTap, d.SecondaryTap, d.TertiaryTap};
  }
  // A two-winding transformer has no third winding, so 1.0 fills the third nominal voltage and the
  // third tap.
  return {xf.GetMVABase(), xf.GetNominalKVFrom(), xf.GetNominalKVTo(), 1.0F, xf.GetMagnetizingG(),
          xf.GetMagnetizingB(), xf.GetTapMax(), xf.GetTapMin(), xf.GetFixedTapFrom(), xf.GetFixedTapTo(), 1.0F};
}

// Collects the record in memory, so that a refused record leaves the stream untouched.
class TRecordWriter {
 public:
  TRecordWriter() { bytes_.reserve(256); }
  template <class T>
  void Put(T value) {
    // Copies the value's bytes as they lie in memory. The static type of the argument therefore
    // fixes the field's width in the file: passing an int where a 16-bit number belongs would move
    // everything after it. Callers cast to the file type for this reason, and T must be a plain
    // value without pointers.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof(T));
  }
  void U8(unsigned value) { Put(static_cast<std::uint8_t>(value)); }
  void F(double value) { Put(static_cast<float>(value)); }
  void Raw(const std::string& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  // A side buffer for routines that write to a stream instead of through Put. Its content joins
  // the record only at TakeStream(), so that call must come before the next Put, or the fields end
  // up in the wrong order.
  TKyMemoryStream& Stream() { return stream_; }
  // Appends what was written through Stream() since the last call.
  void TakeStream() {
    // Emptying the side stream and rewinding it after the copy keeps the next call from appending
    // the same bytes twice.
    const auto& b = stream_.Bytes();
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    stream_.SetSize(0);
    stream_.SetPosition(0);
  }
  // The whole record goes out in one write. An empty record counts as success without touching the
  // stream.
  bool Flush(TKyStream& out, std::string* errorText) const {
    if (bytes_.empty() || out.WriteExact(bytes_.data(), bytes_.size())) return true;
    if (errorText) *errorText = "Branch record: the stream did not take the record";
    return false;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  TKyMemoryStream stream_;
};

// The text is converted before it is cut, because Windows-1252 uses one byte a character: two
// bytes are then two characters, and the cut cannot fall inside a UTF-8 sequence.
std::string CircuitFileText(const std::string& circuit) {
  std::string text = Utf8ToWindows1252(circuit);
  if (text.size() > 2) text.resize(2);
  return text;
}

// Whether the stored circuit is the default " 1" (the reader makes a blank one " 1" too).
bool IsDefaultCircuit(const std::string& circuit) { return circuit == " 1"; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Reading

std::unique_ptr<TTRLine> TTRLine::CreateFromStream(TKyStream& stream, TPowerSystem* ownerCase,
                                                   int v, std::int32_t& regBusNumber,
                                                   std::int32_t& toBusNumber,
                                                   std::int32_t& fromBusNumber,
                                                   std::string* errorText) {
  // The method reads the fields strictly in file order into a line that has no buses yet, and
  // hands back the bus numbers for the caller to resolve. Null means failure. The from and to
  // numbers stay zero then, but the regulated-bus number may already be set, so the returned
  // pointer must be tested first.
  regBusNumber = toBusNumber = fromBusNumber = 0;
  std::unique_ptr<TTRLine> line(
      new TTRLine(nullptr, nullptr, " 1", KyBranchStatusClosed, KyBranchDeviceLine));
  // The new line starts with flows marked as not current, zero stored flows and no line shunts, so
  // a version that lacks these fields leaves defined values behind.
  line->SetFlowsCurrent(false);
  line->storedFlows_.fill(0);
  line->lineShunts_.clear();
  // The base element's part comes first in the record, as SaveToStream writes it ahead of the bus
  // numbers.
  if (!line->ReadBaseRecord(stream, v, errorText)) return nullptr;

  TElementRecordReader r(stream, errorText, "Branch record");
  std::int32_t from = 0;
  std::int32_t toSigned = 0;
  if (!r.Get(from, "from-bus number") || !r.Get(toSigned, "to-bus number")) return nullptr;
  // The sign of the to-bus number holds the metered end: 12 means bus 12 metered at the from end,
  // -12 means the same bus metered at the to end.
  line->meteredAtFrom_ = toSigned >= 1;
  // INT32_MIN has no positive counterpart and std::abs of it is undefined, so it is read as bus 0.
  const std::int32_t to = toSigned == INT32_MIN ? 0 : std::abs(toSigned);
  // From here on an error message names the branch, which was not possible before both numbers
  // were known.
  r.SetSubject("Branch record from bus " + std::to_string(from) + " to bus " + std::to_string(to));

  // Both bytes stay zero before version 68. For byte A that means no default holds, so the fields
  // are read; for byte B it means no optional block follows. The later tests can thus use the bits
  // without asking for the version again.
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  if (v >= kVersionFlagsAB && (!r.Get(a, "flag byte A") || !r.Get(b, "flag byte B")))
    return nullptr;

  // Circuit.
  std::string circuit = " 1";
  if (!TRLineRecordBit(a, kA_Circuit)) {
    std::uint8_t length = 0;
    char chars[2] = {0, 0};
    if (!r.Get(length, "circuit") || !r.GetBytes(chars, 2, "circuit")) return nullptr;
    // The two characters are always present whatever the length says, so a circuit "1" is stored
    // as 1, '1', 0. The length is capped at 2 to keep a damaged byte from reading past the array.
    circuit = Windows1252ToUtf8(std::string(chars, std::min<std::size_t>(length, 2)));
    if (TrimCopy(circuit).empty()) circuit = " 1";
  }
  line->SetCircuit(circuit);

  // Impedance and charging.
  float rr = 0, xx = 0, bb = 0, gg = 0;
  if (!r.Get(rr, "R") || !r.Get(xx, "X") || !r.Get(bb, "B")) return nullptr;
  if (v >= kVersionG && !r.Get(gg, "G")) return nullptr;
  line->SetR(rr);
  line->SetX(xx);
  line->SetB(bb);
  line->SetG(gg);

  // Ratings.
  float rating = 0;
  if (!r.Get(rating, "rating A")) return nullptr;
  line->ratings_[0] = rating;
  if (!r.Get(rating, "rating B")) return nullptr;
  line->ratings_[1] = rating;
  if (!TRLineRecordBit(a, kA_RatingC)) {
    if (!r.Get(rating, "rating C")) return nullptr;
    line->ratings_[2] = rating;
  }
  if (v >= kVersionMoreRatings) {
    std::uint8_t n = 0;
    // The count is checked against the bytes left before the loop, at four bytes a rating.
    if (!r.Get(n, "count of further ratings") || !r.Room(n, 4, "count of further ratings"))
      return nullptr;
    for (int k = 0; k < n; ++k) {
      if (!r.Get(rating, "further ratings")) return nullptr;
      // Ratings beyond the fifth are read and dropped so that the stream stays in step. The kept
      // ones go to ratings_[3] to ratings_[7].
      if (k < kExtraRatings) line->ratings_[static_cast<std::size_t>(3 + k)] = rating;
    }
  }

  // Limit group (its sign comes with flag byte C).
  line->limitGroup_ = 1;
  if (v >= kVersionLimitGroup && !TRLineRecordBit(a, kA_LimitGroup)) {
    std::int8_t group = 0;
    if (!r.Get(group, "limit group")) return nullptr;
    // This is the magnitude as written; a negative group gets its sign back further down, once
    // flag byte C has been read.
    line->limitGroup_ = group;
  }

  // Tap and phase.
  std::uint8_t tapDefault = 0;
  if (v >= kVersionTapByte && !r.Get(tapDefault, "tap flag")) return nullptr;
  // Version 1 has no tap flag, so the zero it starts from makes tap and phase be read there as
  // well.
  if (tapDefault == 0) {
    float tap = 1, phase = 0;
    if (!r.Get(tap, "tap") || !r.Get(phase, "phase")) return nullptr;
    // A stored tap of zero is taken as the nominal tap 1, since a ratio of zero would be
    // meaningless as a divisor.
    line->SetTap(tap == 0 ? 1.0F : tap);
    line->SetPhase(phase);
    // This must come before the transformer flag is read: with that flag clear, the presence of
    // transformer data decides whether the five economic values are expected.
    line->SetIsTransformer(true);
  } else {
    line->SetTap(1);
    line->SetPhase(0);
    line->SetIsTransformer(false);
  }

  std::uint8_t status = KyBranchStatusClosed;
  if (!TRLineRecordBit(a, kA_Closed) && !r.Get(status, "status")) return nullptr;
  line->SetStatus(status);

  // End shunts of the older versions: closed line shunts with new IDs.
  bool endShunts = true;
  // Three generations say differently whether the block is there: from version 68 a bit of byte A,
  // from version 2 a byte of its own in which 0 means present, and before that the block is always
  // there.
  if (v >= kVersionFlagsAB) {
    endShunts = !TRLineRecordBit(a, kA_NoEndShunts);
  } else if (v >= kVersionTapByte) {
    std::uint8_t present = 0;
    if (!r.Get(present, "end-shunt flag")) return nullptr;
    endShunts = present == 0;
  }
  if (endShunts) {
    // The order is from-end G, from-end B, to-end G, to-end B.
    float ends[4] = {0, 0, 0, 0};
    for (float& value : ends)
      if (!r.Get(value, "end shunts")) return nullptr;
    // An end whose two values are both zero gets no shunt. This matters for newer files, where the
    // block may be present just to carry the length while the line shunts have their own records.
    for (int end = 0; end < 2; ++end) {
      const float g = ends[end * 2];
      const float bs = ends[end * 2 + 1];
      if (g != 0 || bs != 0)
        line->lineShunts_.push_back(
            std::make_unique<TLineShunts>(line.get(), g, bs, end == 0, KyBranchStatusClosed, ""));
    }
    float length = 0;
    if (v >= kVersionLength && !r.Get(length, "length")) return nullptr;
    line->length_ = length;
  }

  // Transformer block or economic values.
  std::uint8_t xfPresent = 0;
  if (!r.Get(xfPresent, "transformer flag")) return nullptr;
  if (xfPresent == 1) {
    std::int32_t reg = 0;
    float tapMax = 0, tapMin = 0, regMax = 0, regMin = 0, step = 0, magG = 0, magB = 0;
    std::int16_t type = 0;
    if (!r.Get(reg, "regulated-bus number") || !r.Get(tapMax, "maximum tap") ||
        !r.Get(tapMin, "minimum tap"))
      return nullptr;
    if (v >= kVersionControlType && !r.Get(type, "control type")) return nullptr;
    if (!r.Get(regMax, "maximum regulation") || !r.Get(regMin, "minimum regulation") ||
        !r.Get(step, "tap step"))
      return nullptr;
    if (v >= kVersionMagnetizing &&
        (!r.Get(magG, "magnetizing G") || !r.Get(magB, "magnetizing B")))
      return nullptr;
    std::uint8_t autoOn = 0;
    std::int32_t table = 0;
    if (v < kVersionTableNumber32) {
      std::uint8_t packed = 0;
      if (!r.Get(packed, "automatic control and table")) return nullptr;
      // One byte holds both values in the older versions: bit 0 is automatic control and the rest
      // is the table number. A byte of 27 gives automatic control on and table 13.
      autoOn = packed & 0x01U;
      table = packed / 2;
    } else {
      if (!r.Get(autoOn, "automatic control") || !r.Get(table, "correction table number"))
        return nullptr;
      // Any byte other than 1 counts as off here. The OPF form of control is restored later from
      // flag byte C.
      autoOn = autoOn == 1 ? 1 : 0;
    }
    double sensitivity = 0, lastMove = 0;
    float sensitivitySign = 1;
    std::uint8_t sensitivityValid = 0, reversals = 0;
    const bool hasState = v >= kVersionControlState;
    if (hasState &&
        (!r.GetState(sensitivity, "sensitivity") || !r.GetState(sensitivitySign, "sensitivity sign") ||
         !r.Get(sensitivityValid, "sensitivity flag") || !r.Get(reversals, "reversal count") ||
         !r.GetState(lastMove, "last move")))
      return nullptr;
    // The order is fixed tap from, fixed tap to, nominal kV from, nominal kV to, MVA base. The
    // starting values stand for versions without these fields.
    float nameplate[5] = {1, 1, 0, 0, 0};
    const bool hasNameplate = v >= kVersionNameplate;
    if (hasNameplate)
      for (float& value : nameplate)
        if (!r.Get(value, "fixed taps, nominal kV and MVA base")) return nullptr;
    std::uint8_t targetType = 0;
    if (v >= kVersionRegTargetType && !r.Get(targetType, "regulation target type")) return nullptr;
    std::unique_ptr<TGEXF> geXF;
    if (v >= kVersionGEData && TRLineRecordBit(b, kB_GEXF) && !(geXF = ReadGERecord<TGEXF>(r, v))) return nullptr;

    if (v < kVersionControlType) {
      // Older files carry no control type: it follows from the limits.
      type = KyXFTypeOfOlderBlock(tapMax, tapMin, regMax, regMin);
      // Files before the control type hold Mvar limits in Mvar, while the object holds them per
      // unit. On a base of 100, a stored limit of 50 becomes 0.5. A zero base leaves the values as
      // read, which avoids a division by zero. SaveToStream multiplies by the same base for these
      // versions.
      if (type == KyXFTypeMvar) {
        const double base = GetSBase();
        if (base != 0) {
          regMin = static_cast<float>(regMin / base);
          regMax = static_cast<float>(regMax / base);
        }
      }
    }
    // Transformer data may already exist because SetIsTransformer(true) was called above. It is
    // then filled in place; otherwise a new object is attached, and the device type and
    // series-capacitor mark are set by hand.
    if (line->xfData_) {
      // The type is stored without its sign on this path.
      line->SetXFType(static_cast<std::int16_t>(type < 0 ? -type : type));
      TXFormer& xf = *line->xfData_;
      xf.SetTapStep(step);
      xf.SetTapMin(tapMin);
      xf.SetTapMax(tapMax);
      xf.SetRegMin(regMin);
      xf.SetRegMax(regMax);
      xf.SetMagnetizing(magG, magB);
    } else {
      line->SetXFData(std::make_unique<TXFormer>(type, line.get(), nullptr, tapMin, tapMax, regMin,
                                                 regMax, step, magG, magB));
      line->deviceType_ = KyBranchDeviceTransformer;
      line->seriesCap_ = false;
    }
    TXFormer& xf = *line->xfData_;
    xf.SetXFAuto(autoOn);
    // The table object is looked up only if there is a case and a positive number. The number is
    // passed on either way, so it is not lost when no object is found.
    TXFCorrection* tableObject = nullptr;
    if (ownerCase && table > 0) tableObject = ownerCase->XFCorrections().FindByNumber(table);
    xf.SetCorrectionTable(table, tableObject);
    if (hasState) {
      xf.SetSensitivity(sensitivity);
      xf.SetSensitivitySign(sensitivitySign);
      xf.SetControlFlag(2, sensitivityValid == 1);
      xf.SetReversalCount(reversals);
      xf.SetLastMoveSteps(lastMove);
    }
    // A stored zero is not usable as a tap or base, so zero and absent are treated alike: taps
    // become 1 and the MVA base becomes the display base.
    xf.SetFixedTapFrom(hasNameplate && nameplate[0] != 0 ? nameplate[0] : 1.0F);
    xf.SetFixedTapTo(hasNameplate && nameplate[1] != 0 ? nameplate[1] : 1.0F);
    if (hasNameplate) {
      xf.SetNominalKVFrom(nameplate[2]);
      xf.SetNominalKVTo(nameplate[3]);
    }
    xf.SetMVABase(hasNameplate && nameplate[4] != 0 ? nameplate[4]
                                                    : static_cast<float>(GetDisplaySBase()));
    xf.SetRegTargetType(targetType);
    xf.SetGEXF(std::move(geXF));
    // The magnitude is the bus number and the sign is control flag 1. The bus itself is not looked
    // up here: the number goes back to the caller. A zero number leaves the flag alone, since zero
    // cannot carry a sign.
    regBusNumber = reg == INT32_MIN ? 0 : std::abs(reg);
    if (reg != 0) xf.SetControlFlag(1, reg < 0);
    // A file that keeps the control state keeps the sensitivity the taps moved by: the
    // solution goes on from it as the case written would.
    if (!hasState) xf.InitSensitivity(regBusNumber, from, to);
  } else if (line->xfData_) {
    // The transformer flag was clear but the branch is a transformer, so from the economic-values
    // version on the record holds five values in place of the block. The writer emits them under
    // the same condition.
    TXFormer& xf = *line->xfData_;
    float values[5] = {1, 1, 0, 0, 0};
    const bool has = v >= kVersionEconomicValues;
    if (has)
      for (float& value : values)
        if (!r.Get(value, "transformer economic values")) return nullptr;
    xf.SetFixedTapFrom(has && values[0] != 0 ? values[0] : 1.0F);
    xf.SetFixedTapTo(has && values[1] != 0 ? values[1] : 1.0F);
    if (has) {
      xf.SetNominalKVFrom(values[2]);
      xf.SetNominalKVTo(values[3]);
    }
    xf.SetMVABase(has && values[4] != 0 ? values[4] : static_cast<float>(GetDisplaySBase()));
  }

  if (v >= kVersionSpareWord && !TRLineRecordBit(a, kA_SpareWord)) {
    std::uint16_t spare = 0;
    if (!r.Get(spare, "spare word")) return nullptr;
  }

  // Flag byte C and the MVA marginal cost.
  std::uint8_t c = 0;
  if (v >= kVersionFlagsC) {
    if (!r.Get(c, "flag byte C")) return nullptr;
    // Bit 0x01 means positive. A stored group of 3 with the bit clear becomes -3; taking the
    // absolute value first keeps the result negative whatever sign the byte had.
    if (!TRLineRecordBit(c, 0x01)) line->limitGroup_ = static_cast<std::int16_t>(-std::abs(line->limitGroup_));
    line->SetOPFFlag(KyBranchOPFUnenforceable, TRLineRecordBit(c, 0x02));
    // OPF control is accepted only where the block did not already say plain automatic control, so
    // the block wins if both are present.
    if (TRLineRecordBit(c, 0x04) && line->xfData_ && line->xfData_->GetAutoControl() != KyXFAutoYes)
      line->xfData_->SetXFAuto(KyXFAutoOPF);
    // Bits 4 and 5 hold the constraint state; bit 5 doubles as the binding mark, which
    // is only told apart when it sits on top of state 1 (the pair reads 3).
    const std::uint8_t raw = static_cast<std::uint8_t>((c >> 3) & 0x03U);
    // A pair of 3 is state 1 with the binding mark, while 2 alone is state 2 without it. So c =
    // 0x18 gives state 1 and binding, and c = 0x10 gives state 2 and not binding.
    line->opfConstraintState_ = raw == 3 ? 1 : raw;
    line->SetOPFFlag(KyBranchOPFBinding, raw == 3);
    line->SetOPFFlag(KyBranchOPFBindingCtg, TRLineRecordBit(c, 0x80));
  }
  line->mvaMarginalCost_ = 0;
  if (v >= kVersionMVAMarginalCost && TRLineRecordBit(c, 0x20) &&
      !r.GetState(line->mvaMarginalCost_, "MVA marginal cost"))
    return nullptr;

  // Flag byte D and the regulation marginal cost.
  std::uint8_t d = 0;
  if (v >= kVersionFlagsD) {
    if (!r.Get(d, "flag byte D")) return nullptr;
    line->SetOPFFlag(KyBranchOPFEnforceMVAEquality, TRLineRecordBit(d, 0x01));
    line->SetOPFFlag(KyBranchOPFUnenforceableCtg, TRLineRecordBit(d, 0x02));
    if (TXFormer* xf = line->xfData_.get()) {
      // Only bit 0x08 of the control flags is replaced; the other bits, some set while the block
      // was read, are kept.
      xf->SetControlFlags(static_cast<std::uint8_t>(
          TRLineRecordBit(d, 0x04) ? (xf->GetControlFlags() | 0x08U) : (xf->GetControlFlags() & ~0x08U)));
      xf->SetOPFFlag(1, TRLineRecordBit(d, 0x08));
      xf->SetOPFFlag(2, TRLineRecordBit(d, 0x10));
      xf->SetOPFFlag(3, TRLineRecordBit(d, 0x20));
      if (v >= kVersionOPFControlFlag) xf->SetOPFFlag(4, TRLineRecordBit(d, 0x80));
    }
  }
  // The cost is read only when the line has transformer data, which matches the writer: it sets
  // bit 0x40 of byte D for transformers alone.
  if (v >= kVersionRegMarginalCost && TRLineRecordBit(d, 0x40) && line->xfData_) {
    float cost = 0;
    if (!r.GetState(cost, "regulation marginal cost")) return nullptr;
    line->xfData_->SetRegMarginalCost(cost);
  }

  // Tail.
  bool tailDeviceType = false;
  std::uint8_t deviceType = 0, consolidate = 1;
  if (v >= kVersionTail) {
    std::uint8_t m = 0;
    if (!r.Get(m, "tail length") || !r.Room(m, 1, "tail")) return nullptr;
    // The tail is self-sized so that it can grow. Each group is read only if enough bytes are
    // left, and whatever remains is skipped. The 12 bytes written here count down as 12, 11, 9, 4,
    // 0; a 3-byte tail stops after the consolidate flag.
    int left = m;
    if (left >= 1) {
      std::uint8_t target = 0;
      if (!r.Get(target, "tail")) return nullptr;
      // This comes after the transformer block and so replaces the target type read there.
      // SaveToStream writes the same value in both places.
      if (line->xfData_) line->xfData_->SetRegTargetType(target);
      left -= 1;
    }
    if (left >= 2) {
      if (!r.Get(deviceType, "tail") || !r.Get(consolidate, "tail")) return nullptr;
      tailDeviceType = true;
      left -= 2;
    }
    if (left >= 5) {
      std::uint8_t useLDC = 0;
      float xLDC = 0;
      if (!r.Get(useLDC, "tail") || !r.Get(xLDC, "tail")) return nullptr;
      if (line->xfData_) {
        line->xfData_->SetUseLDC(useLDC != 0);
        line->xfData_->SetXLDC(xLDC);
      }
      left -= 5;
    }
    if (left >= 4) {
      float rLDC = 0;
      if (!r.Get(rLDC, "tail")) return nullptr;
      if (line->xfData_) line->xfData_->SetRLDC(rLDC);
      left -= 4;
    }
    if (!r.Skip(left, "tail")) return nullptr;
  }
  line->consolidate_ = true;
  // The device type is first derived, then replaced by the stored one if the tail was long enough
  // to hold it. The reverse order would lose the stored type.
  line->SetDeviceTypeFromClassifications({});
  if (tailDeviceType) {
    line->deviceType_ = deviceType;
    line->consolidate_ = consolidate != 0;
  }

  // Violation list and owners.
  if (TRLineRecordBit(a, kA_ViolationList)) {
    // Read and dropped: the contingency records enter their violations again.
    TContingencyObjectViolList stored(line.get());
    std::string reason;
    // The record gives no length for this list, so parsing it is the only way to reach the owners
    // behind it.
    if (!stored.LoadFromStream(r.Stream(), &reason)) {
      r.Fail(reason);
      return nullptr;
    }
  }
  TDeviceOwnerList shares;
  if (v >= kVersionOwners) {
    // Versions 12 and 13 have no count and always hold four slots, with unused ones numbered zero.
    int k = 4;
    if (v >= kVersionOwnerCount) {
      std::uint8_t count = 0;
      if (!r.Get(count, "owner count")) return nullptr;
      k = count;
    }
    const bool singles = v >= kVersionOwnerPercentSingle;
    // One share takes 6 bytes with a single-precision percent and 4 bytes with a 16-bit one.
    if (!r.Room(k, singles ? 6 : 4, "owner count")) return nullptr;
    for (int i = 0; i < k; ++i) {
      std::int16_t number = 0;
      float percent = 0;
      if (!r.Get(number, "owner shares")) return nullptr;
      if (singles) {
        if (!r.Get(percent, "owner shares")) return nullptr;
      } else {
        std::int16_t p = 0;
        if (!r.Get(p, "owner shares")) return nullptr;
        percent = p;
      }
      // Empty slots, numbered zero or less, are dropped here, so four slots may give fewer than
      // four shares.
      if (number >= 1) shares.Add(nullptr, shares.Count(), percent, number);
    }
  }
  line->TakeOwnerList(shares);

  // A negative section number means none, and the writer stores the number only when it is zero or
  // more.
  line->sectionNumber_ = -1;
  if (v >= kVersionSectionNumber && TRLineRecordBit(c, 0x40) && !r.Get(line->sectionNumber_, "section number"))
    return nullptr;

  // Bypass and series capacitor.
  line->seriesCap_ = false;
  line->notBypassed_ = true;
  if (v >= kVersionSeriesCap) {
    std::uint8_t notBypassed = 1;
    if (!r.Get(notBypassed, "not-bypassed flag")) return nullptr;
    line->notBypassed_ = notBypassed != 0;
    // The bit is clear in versions before 68, so those read the value whenever the version has
    // this block. The sign marks a series capacitor; this step comes after the tail, so its device
    // type overrides the one stored there.
    if (!TRLineRecordBit(a, kA_NotSeriesCap)) {
      float value = 1;
      if (!r.Get(value, "series-capacitor value")) return nullptr;
      if (value < 0) {
        line->seriesCap_ = true;
        line->deviceType_ = KyBranchDeviceSeriesCap;
      }
      if (v < kVersionSeriesCapFlag) {
        if (value < 0) {
          line->SetX(value);
          line->SetR(KyBranchMinR);
        } else {
          line->notBypassed_ = true;
        }
      }
    }
  }

  // Stored LODFs, GE blocks, line shunts.
  if (v >= kVersionLODF && TRLineRecordBit(b, kB_LODF)) {
    std::int32_t count = 0;
    if (!r.Get(count, "stored LODF count")) return nullptr;
    // A negative count is caught before the conversion to an unsigned size, where it would turn
    // into a huge number.
    if (count < 0) {
      r.Fail("the stored LODF count is negative");
      return nullptr;
    }
    if (!r.Room(count, 4, "stored LODF count")) return nullptr;
    if (count > 0) {
      std::vector<float>& stored = line->StoredLODFs();
      stored.resize(static_cast<std::size_t>(count));
      for (float& value : stored)
        if (!r.GetState(value, "stored LODFs")) return nullptr;
    }
  }
  if (v >= kVersionGEData) {
    // Unlike the two shunt records below, this record is kept with the branch, among its rare
    // members.
    if (TRLineRecordBit(b, kB_GEBranch) && !(line->EditRareMembers().GEBranch = ReadGERecord<TGEBranch>(r, v))) return nullptr;
    // GE shunt records of older files: read and dropped.
    if (TRLineRecordBit(b, kB_GEShunt1) && !ReadGERecord<TGEShunt>(r, v)) return nullptr;
    if (TRLineRecordBit(b, kB_GEShunt2) && !ReadGERecord<TGEShunt>(r, v)) return nullptr;
    if (TRLineRecordBit(b, kB_Spare4) && !r.Skip(4, "spare bytes")) return nullptr;
  }
  // Before version 68 byte B is zero, so the branch is then not normally open.
  line->SetNormallyOpen(TRLineRecordBit(b, kB_NormallyOpen));
  if (v >= kVersionLineShuntRecords && TRLineRecordBit(b, kB_LineShunts)) {
    std::uint8_t count = 0;
    if (!r.Get(count, "line-shunt count") ||
        !r.Room(count, kLineShuntRecordBytes, "line-shunt count"))
      return nullptr;
    for (int i = 0; i < count; ++i) {
      std::string reason;
      // These records are read from the same stream that the field reader works on, so they start
      // where the count ended. They are added after anything the end-shunt block produced.
      std::unique_ptr<TLineShunts> shunt =
          TLineShunts::CreateFromStream(stream, v, line.get(), to, &reason);
      if (!shunt) {
        // Shunts are counted from 1 in the message, and the inner reason is kept so that the error
        // names both the shunt and the field.
        r.Fail("line shunt " + std::to_string(i + 1) + ": " + reason);
        return nullptr;
      }
      line->lineShunts_.push_back(std::move(shunt));
    }
  }

  if (v >= kVersionStoredFlows)
    for (double& flow : line->storedFlows_)
      if (!r.GetState(flow, "stored flows")) return nullptr;

  if (v >= kVersionTexts) {
    std::u16string texts[2];
    for (std::u16string& text : texts) {
      std::string reason;
      // From version 188 the two texts are stored as UTF-8; the older form is a counted text that
      // reaches the branch by way of UTF-8. The conductor type comes first, the tower
      // configuration second.
      if (v >= kVersionTextsUTF8) {
        if (!ReadWideStringUTF8(stream, text, &reason)) {
          r.Fail("the conductor texts are damaged: " + reason);
          return nullptr;
        }
      } else {
        std::string utf8;
        if (!r.GetText16(utf8, "conductor texts")) return nullptr;
        text = UTF8ToWide(utf8);
      }
    }
    line->SetConductorType(texts[0]);
    line->SetTowerConfiguration(texts[1]);
  }

  // Set at the very end, so a caller sees these two numbers only for a record that was read
  // completely.
  fromBusNumber = from;
  toBusNumber = to;
  line->InitExtraData();
  return line;
}

// ---------------------------------------------------------------------------------------
// Writing

bool TTRLine::SaveToStream(TKyStream& stream, int v, std::string* errorText) const {
  // The method checks what the version can hold, fixes the flag bytes, then builds the record in
  // memory in the order in which CreateFromStream reads it. Returning through this helper leaves
  // the caller's stream as it was, because nothing goes out before the final Flush.
  auto refuse = [&](const std::string& reason) {
    if (errorText) *errorText = "Branch " + whoAmI(0, 0) + ": " + reason;
    return false;
  };
  // Values that the version cannot hold are refused rather than written wrongly.
  if (v >= kVersionLimitGroup && (limitGroup_ > 127 || limitGroup_ < -127))
    return refuse("limit group " + std::to_string(limitGroup_) +
                  " cannot be written in a case file (at most 127)");
  const TXFormer* xf = xfData_.get();
  const std::int16_t type = xfType_;
  // One decision used in several places: the transformer flag, the GE transformer bit and the
  // choice between the block and the economic values. They must agree or the reader loses its
  // place.
  const bool writeXFBlock = xf && KyBranchRecordHoldsXFBlock(type, v);
  std::int32_t table = 0;
  if (xf) {
    // The number of the attached table object takes precedence over the stored number, so a
    // renumbered table is written under its present number.
    table = xf->GetCorrectionTable() ? xf->GetCorrectionTable()->GetNumber()
                                     : xf->GetCorrectionTableNumber();
    if (table < 0) table = 0;
    if (writeXFBlock && v < kVersionTableNumber32 && table > 127)
      return refuse("impedance correction table " + std::to_string(table) +
                    " cannot be written in a version " + std::to_string(v) + " file (at most 127)");
  }
  // A branch keeping its one whole share as the owner's number writes that share.
  const TDeviceOwner soleShare{100.0F, soleOwner_, nullptr};
  // The span copies nothing: it looks at soleShare or at the owner list itself, so soleShare must
  // stay alive until the owners have been written. With neither, the span is empty.
  const std::span<const TDeviceOwner> owners =
      soleOwner_ ? std::span<const TDeviceOwner>(&soleShare, 1)
                 : (ownerList_ ? ownerList_->Entries() : std::span<const TDeviceOwner>());
  const int ownerCount = static_cast<int>(owners.size());
  // The count is stored in one byte, hence 255. Versions 12 and 13 have four fixed slots instead.
  if (v >= kVersionOwners && ownerCount > (v >= kVersionOwnerCount ? 255 : 4))
    return refuse(std::to_string(ownerCount) + " owner shares cannot be written in a version " +
                  std::to_string(v) + " file");
  if (v >= kVersionLineShuntRecords && lineShunts_.size() > 255)
    return refuse("more than 255 line shunts cannot be written");

  TRecordWriter w;
  if (!TPSElement::SaveToStream(w.Stream(), v, errorText)) return false;
  w.TakeStream();
  const std::int32_t fromNum = fromBus_ ? fromBus_->GetBusNum() : 0;
  const std::int32_t toNum = toBus_ ? toBus_->GetBusNum() : 0;
  w.Put(fromNum);
  // Negating the number marks the to end as metered, which the reader undoes with the sign test
  // and the absolute value.
  w.Put(meteredAtFrom_ ? toNum : -toNum);

  const bool hasShunts = HasLineShunts(*this);
  // The block is needed for four reasons: version 1 always has it, line shunts travel in it before
  // version 136, the magnetizing admittance before version 141, and a nonzero length has no other
  // place in the record.
  const bool writeEndShunts = v < kVersionTapByte || (hasShunts && v < kVersionLineShuntRecords) ||
                              (xf && v < kVersionMagnetizing) || length_ != 0;
  // A transformer is never treated as default, even at tap 1 and phase 0. Leaving out its tap
  // would make the reader take the branch for a plain line and miss the transformer values that
  // follow.
  const bool tapDefault = tap_ == 1.0F && phase_ == 0.0F && !xf;
  const std::string circuitText = CircuitFileText(GetCircuit());

  std::uint8_t a = 0;
  std::uint8_t b = 0;
  if (v >= kVersionFlagsAB) {
    SetFlag(a, kA_Circuit, IsDefaultCircuit(GetCircuit()));
    SetFlag(a, kA_RatingC, ratings_[2] == 0);
    SetFlag(a, kA_LimitGroup, limitGroup_ == 1);
    SetFlag(a, kA_SpareWord, true);
    // The contingency violations are not written: the contingency records rebuild them.
    SetFlag(a, kA_ViolationList, false);
    // A clear bit announces the series-capacitor value further on, so this must follow the same
    // seriesCap_ that is written there.
    SetFlag(a, kA_NotSeriesCap, !seriesCap_);
    SetFlag(a, kA_Closed, GetStatusByte() == KyBranchStatusClosed);
    SetFlag(a, kA_NoEndShunts, !writeEndShunts);
    // The LODF vector is kept in the file only while contingencies store their LODFs.
    SetFlag(b, kB_LODF, v >= kVersionLODF && TCTGOptions::getCTGStoreLODFS() == 2 &&
                            !StoredLODFs().empty());
    SetFlag(b, kB_NormallyOpen, GetNormallyOpen());
    SetFlag(b, kB_LineShunts, v >= kVersionLineShuntRecords && hasShunts);
    SetFlag(b, kB_GEBranch, v >= kVersionGEData && GetGEBranch() != nullptr);
    // The bit depends on writeXFBlock because the GE record lies inside the transformer block;
    // without the block the reader would not look for it.
    SetFlag(b, kB_GEXF, v >= kVersionGEData && writeXFBlock && xf->GetGEXF() != nullptr);
    // The bytes stand ahead of what they describe, so the bits must be final here. The rest of the
    // method tests a and b themselves instead of working out the conditions again, which keeps
    // flags and content together.
    w.U8(a);
    w.U8(b);
  }

  if (!TRLineRecordBit(a, kA_Circuit)) {
    // The record gives the length and then always two bytes, padded with zero, so the field keeps
    // a fixed size of three bytes.
    w.U8(static_cast<unsigned>(circuitText.size()));
    for (std::size_t k = 0; k < 2; ++k)
      w.U8(k < circuitText.size() ? static_cast<unsigned char>(circuitText[k]) : 0U);
  }
  // A bypassed branch in these versions shows the near-zero impedance in the main fields. The true
  // X of a bypassed series capacitor goes into the series-capacitor value below, where the version
  // has one.
  const bool oldBypassed = v < kVersionSeriesCapFlag && !notBypassed_;
  w.F(oldBypassed ? kBypassedR : r_);
  w.F(oldBypassed ? kBypassedX : enteredX_);
  w.F(oldBypassed ? 0.0F : b_);
  if (v >= kVersionG) w.F(oldBypassed ? 0.0F : g_);

  w.Put(ratings_[0]);
  w.Put(ratings_[1]);
  if (!TRLineRecordBit(a, kA_RatingC)) w.Put(ratings_[2]);
  if (v >= kVersionMoreRatings) {
    w.U8(kExtraRatings);
    for (int k = 0; k < kExtraRatings; ++k) w.Put(ratings_[static_cast<std::size_t>(3 + k)]);
  }
  // The sign travels in bit 0x01 of flag byte C. The range check at the top makes sure that the
  // magnitude fits into the signed byte.
  if (v >= kVersionLimitGroup && !TRLineRecordBit(a, kA_LimitGroup))
    w.Put(static_cast<std::int8_t>(std::abs(limitGroup_)));

  if (v >= kVersionTapByte) w.U8(tapDefault ? 1 : 0);
  if (v < kVersionTapByte || !tapDefault) {
    w.Put(tap_);
    w.Put(phase_);
  }
  if (!TRLineRecordBit(a, kA_Closed)) w.U8(GetStatusByte());

  // The byte has the opposite sense of its variable: 0 says that the block follows.
  if (v >= kVersionTapByte && v < kVersionFlagsAB) w.U8(writeEndShunts ? 0 : 1);
  if (writeEndShunts) {
    double ends[4] = {0, 0, 0, 0};
    // Line shunts travel here until they get records of their own; the magnetizing
    // admittance until the transformer block carries it.
    if (v < kVersionLineShuntRecords) {
      // From version 136 on these four stay zero, so a block written for the length does not bring
      // the shunts in twice.
      ends[0] = GetFromLineShuntG(*this);
      ends[1] = GetFromLineShuntB(*this);
      ends[2] = GetToLineShuntG(*this);
      ends[3] = GetToLineShuntB(*this);
    }
    // Between two windings the admittance is split in halves, so a B of -0.02 gives -0.01 at each
    // end. For a winding of a three-winding transformer all of it goes to the from end.
    if (xf && v < kVersionMagnetizing) {
      const double mg = xf->GetMagnetizingG();
      const double mb = xf->GetMagnetizingB();
      if (GetThreeWindingXF()) {
        ends[0] += mg;
        ends[1] += mb;
      } else {
        ends[0] += mg / 2;
        ends[1] += mb / 2;
        ends[2] += mg / 2;
        ends[3] += mb / 2;
      }
    }
    for (double value : ends) w.F(value);
    if (v >= kVersionLength) w.Put(length_);
  }

  w.U8(writeXFBlock ? 1 : 0);
  if (writeXFBlock) {
    const std::int32_t regNum = xf->GetRegBus() ? xf->GetRegBus()->GetBusNum() : 0;
    // Control flag 1 is stored as the sign, so it survives only with a nonzero bus number.
    w.Put(regNum != 0 && xf->GetControlFlag(1) ? -regNum : regNum);
    w.Put(xf->GetTapMax());
    w.Put(xf->GetTapMin());
    if (v >= kVersionControlType) w.Put(type);
    double regMax = xf->GetRegMax();
    double regMin = xf->GetRegMin();
    // The older versions expect Mvar, the object holds per unit: 0.5 on a base of 100 is written
    // as 50. The reader divides by the same base.
    if (v < kVersionControlType && type == KyXFTypeMvar) {
      regMax *= GetSBase();
      regMin *= GetSBase();
    }
    w.F(regMax);
    w.F(regMin);
    w.Put(xf->GetTapStep());
    if (v >= kVersionMagnetizing) {
      w.Put(xf->GetMagnetizingG());
      w.Put(xf->GetMagnetizingB());
    }
    // OPF control counts as off here and is written as bit 0x04 of flag byte C instead, since this
    // field can tell only on from off.
    const bool autoOn = xf->GetAutoControl() == KyXFAutoYes;
    if (v < kVersionTableNumber32) {
      // The largest table accepted for these versions, 127, gives 127 * 2 + 1 = 255 with automatic
      // control on, which just fills the byte.
      w.U8(static_cast<unsigned>(table * 2 + (autoOn ? 1 : 0)));
    } else {
      w.U8(autoOn ? 1 : 0);
      w.Put(table);
    }
    if (v >= kVersionControlState) {
      w.Put(xf->GetSensitivity());
      w.Put(xf->GetSensitivitySign());
      w.U8(xf->GetControlFlag(2) ? 1 : 0);
      w.U8(xf->GetReversalCount());
      // The explicit double fixes the width at eight bytes, matching the variable the reader
      // fills.
      w.Put(static_cast<double>(xf->GetLastMoveSteps()));
    }
    if (v >= kVersionNameplate) {
      w.Put(xf->GetFixedTapFrom());
      w.Put(xf->GetFixedTapTo());
      w.Put(xf->GetNominalKVFrom());
      w.Put(xf->GetNominalKVTo());
      w.Put(xf->GetMVABase());
    }
    if (v >= kVersionRegTargetType) w.U8(xf->GetRegTargetType());
    if (TRLineRecordBit(b, kB_GEXF)) {
      TElementRecordWriter gw(w.Stream(), nullptr, "");
      std::string reason;
      // The GE record repeats the transformer's own values at its front, so these are collected
      // from the branch at this moment. A refusal from the inner writer ends the whole save.
      if (!xf->GetGEXF()->WriteWithTransformer(gw, v, GEXFValuesOf(*this), &reason)) return refuse(reason);
      w.TakeStream();
    }
  } else if (xf && v >= kVersionEconomicValues) {
    // Every transformer without a block gets these values: the reader expects them of any
    // transformer whose block is absent.
    w.Put(xf->GetFixedTapFrom());
    w.Put(xf->GetFixedTapTo());
    w.Put(xf->GetNominalKVFrom());
    w.Put(xf->GetNominalKVTo());
    w.Put(xf->GetMVABase());
  }

  // Versions 10 to 67 always hold this word. From version 68 its bit in byte A is set above and
  // the word is left out.
  if (v >= kVersionSpareWord && v < kVersionFlagsAB) w.Put(std::uint16_t{0});

  std::uint8_t c = 0;
  if (v >= kVersionFlagsC) {
    // A group of zero also leaves the bit clear, which is harmless because minus zero reads back
    // as zero.
    SetFlag(c, 0x01, limitGroup_ > 0);
    SetFlag(c, 0x02, GetOPFFlag(KyBranchOPFUnenforceable));
    SetFlag(c, 0x04, xf && xf->GetAutoControl() == KyXFAutoOPF);
    // The state takes the bits 0x08 and 0x10: state 1 gives 0x08, state 2 gives 0x10. With the
    // binding mark, state 1 becomes 0x18.
    c = static_cast<std::uint8_t>(c | ((opfConstraintState_ & 0x03U) << 3));
    // The binding mark shares bit 5 with the constraint state: store it only where it
    // cannot turn the state into another one (on state 1 it reads back as 3 -> 1 + mark).
    // A binding mark on state "Always" is a solution result and is not kept.
    if (opfConstraintState_ == 1) SetFlag(c, 0x10, GetOPFFlag(KyBranchOPFBinding));
    // The bit is set for a nonzero cost, and the cost follows directly after byte C. Without the
    // bit the reader puts zero.
    SetFlag(c, 0x20, v >= kVersionMVAMarginalCost && mvaMarginalCost_ != 0);
    // This bit announces a field that comes much later, after the owners.
    SetFlag(c, 0x40, v >= kVersionSectionNumber && sectionNumber_ >= 0);
    SetFlag(c, 0x80, GetOPFFlag(KyBranchOPFBindingCtg));
    w.U8(c);
    if (TRLineRecordBit(c, 0x20)) w.Put(mvaMarginalCost_);
  }
  if (v >= kVersionFlagsD) {
    std::uint8_t d = 0;
    SetFlag(d, 0x01, GetOPFFlag(KyBranchOPFEnforceMVAEquality));
    SetFlag(d, 0x02, GetOPFFlag(KyBranchOPFUnenforceableCtg));
    if (xf) {
      SetFlag(d, 0x04, (xf->GetControlFlags() & 0x08U) != 0);
      SetFlag(d, 0x08, xf->GetOPFFlag(1));
      SetFlag(d, 0x10, xf->GetOPFFlag(2));
      SetFlag(d, 0x20, xf->GetOPFFlag(3));
      // Without a transformer the bit stays clear, so the pointer is not used when the cost is
      // written below.
      SetFlag(d, 0x40, v >= kVersionRegMarginalCost && xf->GetRegMarginalCost() != 0);
      SetFlag(d, 0x80, v >= kVersionOPFControlFlag && xf->GetOPFFlag(4));
    }
    w.U8(d);
    if (TRLineRecordBit(d, 0x40)) w.Put(xf->GetRegMarginalCost());
  }

  if (v >= kVersionTail) {
    // The length must equal the bytes written next: three single bytes, the LDC flag, and two
    // four-byte values, 1 + 1 + 1 + 1 + 4 + 4 = 12. A new field at the end needs this constant
    // raised as well.
    w.U8(kTailLength);
    w.U8(xf ? xf->GetRegTargetType() : 0);
    w.U8(deviceType_);
    w.U8(consolidate_ ? 1 : 0);
    w.U8(xf && xf->GetUseLDC() ? 1 : 0);
    w.Put(xf ? xf->GetXLDC() : 0.0F);
    w.Put(xf ? xf->GetRLDC() : 0.0F);
  }

  if (v >= kVersionOwners) {
    if (v >= kVersionOwnerCount) w.U8(static_cast<unsigned>(ownerCount));
    // Without a stored count four slots must be written, so missing shares become zero number and
    // zero percent, which the reader drops.
    const int written = v >= kVersionOwnerCount ? ownerCount : 4;
    for (int i = 0; i < written; ++i) {
      const TDeviceOwner* share = i < ownerCount ? &owners[static_cast<std::size_t>(i)] : nullptr;
      w.Put(static_cast<std::int16_t>(share ? share->Number : 0));
      const float percent = share ? share->Percent : 0.0F;
      if (v >= kVersionOwnerPercentSingle)
        w.Put(percent);
      else
        w.Put(static_cast<std::int16_t>(std::lround(percent)));
    }
  }
  // In versions without flag byte C or without the section number the bit is clear, so nothing is
  // written.
  if (TRLineRecordBit(c, 0x40)) w.Put(sectionNumber_);
  if (v >= kVersionSeriesCap) {
    // The flag is written for all branches in these versions, the value after it only where the
    // bit in byte A is clear. Before version 68 that is the case for ordinary lines too.
    w.U8(notBypassed_ ? 1 : 0);
    if (!TRLineRecordBit(a, kA_NotSeriesCap)) {
      if (v >= kVersionSeriesCapFlag)
        w.F(seriesCap_ ? -1.0 : 1.0);
      else
        w.F(seriesCap_ ? enteredX_ : 0.0F);
    }
  }
  // The bit already requires a nonempty vector, so a written count is at least 1.
  if (TRLineRecordBit(b, kB_LODF)) {
    const std::vector<float>& stored = StoredLODFs();
    w.Put(static_cast<std::int32_t>(stored.size()));
    for (float value : stored) w.Put(value);
  }
  if (TRLineRecordBit(b, kB_GEBranch)) {
    TElementRecordWriter gw(w.Stream(), nullptr, "");
    std::string reason;
    if (!GetGEBranch()->Write(gw, v, &reason)) return refuse(reason);
    w.TakeStream();
  }
  if (TRLineRecordBit(b, kB_LineShunts)) {
    w.U8(static_cast<unsigned>(lineShunts_.size()));
    // Each shunt is moved into the record before the next one starts, which keeps them in list
    // order behind their count.
    for (const auto& shunt : lineShunts_) {
      if (!shunt->SaveToStream(w.Stream(), v, errorText)) return false;
      w.TakeStream();
    }
  }
  if (v >= kVersionStoredFlows)
    for (double flow : storedFlows_) w.Put(flow);
  if (v >= kVersionTexts) {
    for (const std::u16string* text : {&GetConductorType(), &GetTowerConfiguration()}) {
      std::string reason;
      // Before version 188 the text is converted to Windows-1252, the character set of the older
      // files, in the same way as the circuit.
      const bool ok = v >= kVersionTextsUTF8 ? WriteWideStringUTF8(*text, w.Stream(), &reason)
                                             : WriteString16(Utf8ToWindows1252(WideToUTF8(*text)),
                                                             w.Stream(), &reason);
      if (!ok) return refuse("the conductor texts cannot be written: " + reason);
      w.TakeStream();
    }
  }
  if (!WriteLabels(w.Stream(), v, errorText)) return false;
  w.TakeStream();
  // The first and only write to the caller's stream.
  return w.Flush(stream, errorText);
}

// ---------------------------------------------------------------------------------------
// Keys

bool TTRLine::WriteKeyToStream(TKyStream& stream, std::string* errorText) const {
  // The key is the two bus numbers and the full circuit text behind a 16-bit length; unlike the
  // record it neither cuts nor pads the circuit. A missing bus is written as number 0.
  const std::string circuit = Utf8ToWindows1252(GetCircuit());
  const std::int32_t fromNum = fromBus_ ? fromBus_->GetBusNum() : 0;
  const std::int32_t toNum = toBus_ ? toBus_->GetBusNum() : 0;
  // The chain stops at the first failed write, so on false a part of the key may already be in the
  // stream. An empty circuit writes its zero length and no characters.
  const bool ok = stream.WriteValue(fromNum) && stream.WriteValue(toNum) &&
                  stream.WriteValue(static_cast<std::int16_t>(circuit.size())) &&
                  (circuit.empty() || stream.WriteExact(circuit.data(), circuit.size()));
  if (!ok && errorText) *errorText = "Branch key: the stream did not take the key";
  return ok;
}

// Finds an existing branch of the case by the key that WriteKeyToStream wrote; nothing is created.
// Null stands for a short or damaged key, no case, an unknown bus, or no branch found, and the
// caller cannot tell these apart.
TTRLine* TTRLine::ReadKeyFromStream(TKyStream& stream, TPowerSystem* ownerCase) {
  std::int32_t fromNum = 0;
  std::int32_t toNum = 0;
  std::int16_t length = 0;
  if (!stream.ReadValue(fromNum) || !stream.ReadValue(toNum) || !stream.ReadValue(length))
    return nullptr;
  // The length is tested before the string is made, so a damaged one cannot ask for a negative
  // size or for more than the stream holds.
  if (length < 0 || length > stream.Remaining()) return nullptr;
  std::string circuit(static_cast<std::size_t>(length), '\0');
  if (length > 0 && !stream.ReadExact(circuit.data(), circuit.size())) return nullptr;
  // The case is tested only after the key has been read whole, so the stream stands behind the key
  // even when there is nothing to search.
  if (!ownerCase) return nullptr;
  TBus* from = ownerCase->GetBusByNumber(fromNum);
  TBus* to = ownerCase->GetBusByNumber(toNum);
  if (!from || !to) return nullptr;
  return FindConnectedBranch(from, to, Windows1252ToUtf8(circuit));
}

}  // namespace ky
