// The area's record in the native case file: the group part (element and reserve data),
// then the area's settings by version, an extensible trailing block and the labels.
#include <algorithm>
#include <optional>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/Windows1252Text.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroupReserves.h"
#include "network/ElementRecordReader.h"
#include "network/buses/GenBid.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

constexpr int kVersionLegacyReserve = 182;
constexpr int kVersionLegacyReserveEnforce = 185;
constexpr int kVersionLegacyReserveEnd = 188;
constexpr int kVersionLegacyScheduleEnd = 9;
constexpr std::size_t kShortNameLength = 8;
constexpr std::uint8_t kTrailingBlockCount = 13;

bool Bit(unsigned value, int bit) { return ((value >> (bit - 1)) & 1U) != 0; }
void SetBit(unsigned& value, int bit, bool on) {
  if (on) value |= 1U << (bit - 1);
}

}  // namespace

std::unique_ptr<TArea> TArea::CreateFromStream(TKyStream& stream, int version,
                                               TPowerSystem* ownerCase,
                                               std::int32_t& slackBusNumber,
                                               std::string* errorText) {
  auto area = std::make_unique<TArea>(0, ownerCase, 0.0, 0.0, nullptr, KyAGCOff, "");
  if (!area->ReadRecord(stream, version, slackBusNumber, errorText)) return nullptr;
  return area;
}

bool TArea::ReadRecord(TKyStream& stream, int version, std::int32_t& slackBusNumber,
                       std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Area record");
  slackBusNumber = 0;
  // 1-3: the group part.
  if (!ReadGroupPart(stream, version, errorText)) return false;

  // 4-5: number and name.
  std::int32_t number = 0;
  if (version < KyAreaVersionInt32Number) {
    std::int16_t n16 = 0;
    if (!in.Get(n16, "area number")) return false;
    number = n16;
  } else if (!in.Get(number, "area number")) {
    return false;
  }
  SetNumber(number);
  in.SetSubject("Area record of area " + std::to_string(number));
  std::string name;
  if (!(version < KyAreaVersionTextName ? in.GetShortString(name, kShortNameLength, "name")
                          : in.GetText16(name, "name")))
    return false;
  SetName(TrimCopy(name));

  // 6-13.
  float interchange = 0;
  float tolerance = 0;
  std::uint8_t reportLimits = 0;
  float reserved1 = 0;
  float reserved2 = 0;
  if (!in.Get(slackBusNumber, "slack bus number") ||
      !in.Get(interchange, "unspecified interchange") || !in.Get(tolerance, "AGC tolerance") ||
      !in.Get(reportLimits, "report limits") || !in.Get(autoXF_, "auto transformers") ||
      !in.Get(autoSS_, "auto shunts") || !in.Get(reserved1, "reserved values") ||
      !in.Get(reserved2, "reserved values"))
    return false;
  interchange_ = interchange;
  agcTolerance_ = tolerance;
  SetReportLimits(reportLimits != 0);
  reserved_ = {reserved1, reserved2};

  // 14: schedule values.
  if (version >= KyAreaVersionSchedValues) {
    float sched[2] = {1, 1};
    if (!in.Get(sched[0], "schedule values") || !in.Get(sched[1], "schedule values"))
      return false;
    SetSchedValue(0, sched[0]);
    SetSchedValue(1, sched[1]);
  }

  // 15-19.
  std::optional<TLegacyLoadChangeList> legacySchedule;
  std::int16_t status = 0;
  if (version >= KyAreaVersionAGCStatus) {
    float ignored = 0;
    std::uint8_t display = 0;
    if (!in.Get(status, "AGC status") || !in.Get(ignored, "record") ||
        !in.Get(enforceGenMWLimits_, "generator MW limit flag") ||
        !in.Get(display, "display flags"))
      return false;
    SetFilterIncluded(Bit(display, 1));
    reservedFlag2_ = Bit(display, 2) ? 1 : 0;
    // The load-change list of that era: the case keeps it as a schedule once the whole
    // record has been read.
    if (version <= kVersionLegacyScheduleEnd &&
        !ReadLegacySchedule(stream, legacySchedule, errorText))
      return false;
  }
  // Kept for the reader of the status below (it needs the slack bus, linked later).
  const std::int16_t statusCode = status;

  // 20-22.
  if (version >= KyAreaVersionLossRatio) {
    std::int16_t schedule = 0;
    std::uint8_t penalty = 0;
    float ratio = -1;
    if (!in.Get(schedule, "schedule number") || !in.Get(penalty, "ED penalty flag") ||
        !in.Get(ratio, "loss ratio"))
      return false;
    edPenalty_ = penalty;
    lossRatio_ = ratio;
  } else {
    lossRatio_ = -1;
  }

  // 23-24: marginal cost reference.
  refKind_ = 0;
  refText_.clear();
  if (version >= KyAreaVersionMargCostReference) {
    std::uint8_t kind = 0;
    std::uint8_t again = 0;
    std::string text;
    std::string ignored;
    if (!in.Get(kind, "marginal cost reference") || !in.GetText16(text, "marginal cost reference") ||
        !in.Get(again, "marginal cost reference") ||
        !in.GetText16(ignored, "marginal cost reference"))
      return false;
    refKind_ = kind <= 3 ? kind : 0;
    refText_ = text;
  }

  // 25-29: OPF options.
  if (version >= KyAreaVersionOPFOptions) {
    std::uint8_t bits = 0;
    if (!in.GetState(opfMWMC_, "OPF marginal cost") || !in.Get(bits, "OPF option bits")) return false;
    opfOptions_[OPFUnenforceable] = Bit(bits, 1);
    opfOptions_[OPFReservedA] = Bit(bits, 2);
    opfOptions_[OPFXFTaps] = Bit(bits, 3);
    opfOptions_[OPFXFPhase] = Bit(bits, 4);
    opfOptions_[OPFReservedB] = Bit(bits, 5);
    opfOptions_[OPFBranchMVA] = Bit(bits, 6);
    opfOptions_[OPFInterfaceMW] = Bit(bits, 7);
    opfOptions_[OPFBusVoltage] = Bit(bits, 8);
  }
  if (version >= KyAreaVersionOptionBits2) {
    std::uint8_t bits = 0;
    if (!in.Get(bits, "option bits")) return false;
    includeMargLosses_ = Bit(bits, 2);
    opfDCLineMW_ = Bit(bits, 4) ? 0 : 1;
    if (version >= KyAreaVersionUCInclude) SetUCInclude(Bit(bits, 5));
    if (Bit(bits, 1) && !in.Skip(16, "marginal-cost statistics")) return false;
    if (version == KyAreaVersionMemo && Bit(bits, 3)) {
      std::string memo;
      if (!in.GetText16(memo, "memo")) return false;
      SetMemo(memo);
    }
  }

  // 30-33.
  if (version >= KyAreaVersionIGSlack) {
    std::uint8_t flags = 0;
    if (!in.Get(flags, "IG slack flags") || !in.Get(igSlackPF_, "IG slack power factor") ||
        !in.GetText16(igSlackGroup_, "IG slack injection group"))
      return false;
    SetIGSlackFlags(flags);
  }
  if (version >= KyAreaVersionPVCMultiplier && !in.Get(pvcQMult_, "PV curve multiplier"))
    return false;
  if (version >= KyAreaVersionDoubleValues) {
    double exactInterchange = 0;
    double exactTolerance = 0;
    if (!in.Get(exactInterchange, "unspecified interchange") || !in.Get(exactTolerance, "AGC tolerance"))
      return false;
    interchange_ = exactInterchange;
    agcTolerance_ = exactTolerance;
  }

  // 34: the reserve data of that era again.
  if (version >= kVersionLegacyReserve && version <= kVersionLegacyReserveEnd) {
    TOPFReserveMarketConstraint& reserve = ReserveConstraint();
    if (version >= kVersionLegacyReserveEnforce) {
      std::uint8_t enforce = 0;
      if (!in.Get(enforce, "operating reserve")) return false;
      reserve.EnforceOperating = enforce != 0;
    }
    if (!TGenBid::ReadChain(stream, this, reserve.OperatingCurve, version, errorText))
      return false;
  }

  // 35-36: the trailing block.
  if (version >= KyAreaVersionTrailingBlock) {
    std::uint8_t count = 0;
    if (!in.Get(count, "trailing block")) return false;
    int c = count;
    if (c > 7) {
      float lo = 0;
      float hi = 0;
      if (!in.Get(lo, "trailing block") || !in.Get(hi, "trailing block")) return false;
      SetReportMinKV(lo);
      SetReportMaxKV(hi);
      c -= 8;
    }
    if (c > 0) {
      if (!in.Get(opfLoadDispatch_, "trailing block")) return false;
      c -= 1;
    }
    if (c > 3) {
      if (!in.Get(ctgMakeUpGen_, "trailing block")) return false;
      c -= 4;
    }
    if (!in.Skip(c, "trailing block")) return false;
  }

  // 37: labels.
  if (!ReadLabels(stream, version, GetCase(), errorText)) return false;
  if (legacySchedule) KeepLegacySchedule(*legacySchedule, "Area");
  // Area Slack waits for its slack bus: the status is kept as read and the case reader
  // re-applies it once the bus is linked.
  agcStatus_ = statusCode >= 0 && statusCode <= 5 ? static_cast<std::uint8_t>(statusCode) : KyAGCOff;
  if (agcStatus_ == KyAGCAreaSlack && slackBusNumber == 0) agcStatus_ = KyAGCOff;
  savedAGCStatus_ = agcStatus_;
  return true;
}

bool TArea::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  TKyMemoryStream buffer;
  if (!WriteRecord(buffer, version, errorText)) return false;
  if (!WriteLabels(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText,
                             "Area record of area " + std::to_string(GetNumber()));
}

bool TArea::WriteRecord(TKyStream& out, int version, std::string* errorText) const {
  TElementRecordWriter w(out, errorText, "Area record of area " + std::to_string(GetNumber()));

  if (version >= KyAreaVersionElement && !SaveGroupPart(out, version, errorText)) return false;
  if (version < KyAreaVersionInt32Number) {
    if (GetNumber() < INT16_MIN || GetNumber() > INT16_MAX)
      return w.Fail("the area number does not fit the record of this file version");
    w.Put(static_cast<std::int16_t>(GetNumber()));
  } else {
    w.Put(static_cast<std::int32_t>(GetNumber()));
  }
  if (version < KyAreaVersionTextName) {
    w.PutFixedText(Utf8ToWindows1252(GetName()).substr(0, kShortNameLength), kShortNameLength);
  } else if (!w.PutText16(GetName())) {
    return w.Fail("the name is too long");
  }
  w.Put(static_cast<std::int32_t>(slackBus_ ? slackBus_->GetBusNum() : 0));
  w.Put(static_cast<float>(interchange_));
  w.Put(static_cast<float>(agcTolerance_));
  w.PutByte(GetReportLimits() ? 1 : 0);
  w.PutByte(autoXF_);
  w.PutByte(autoSS_);
  w.Put(reserved_[0]);
  w.Put(reserved_[1]);
  if (version >= KyAreaVersionSchedValues) {
    w.Put(static_cast<float>(GetSchedValue(0)));
    w.Put(static_cast<float>(GetSchedValue(1)));
  }
  if (version >= KyAreaVersionAGCStatus) {
    w.Put(static_cast<std::int16_t>(agcStatus_));
    w.Put(2.0f);
    w.PutByte(enforceGenMWLimits_);
    unsigned display = 0;
    SetBit(display, 1, GetFilterIncluded());
    SetBit(display, 2, reservedFlag2_ != 0);
    w.PutByte(display);
    if (version <= kVersionLegacyScheduleEnd) w.PutByte(0);  // no embedded schedule
  }
  if (version >= KyAreaVersionLossRatio) {
    w.Put(static_cast<std::int16_t>(0));
    w.PutByte(edPenalty_);
    w.Put(static_cast<float>(lossRatio_));
  }
  if (version >= KyAreaVersionMargCostReference) {
    const unsigned kind = version <= KyAreaVersionRefKindMapped && refKind_ > 2 ? 0 : refKind_;
    for (int k = 0; k < 2; ++k) {
      w.PutByte(kind);
      if (!w.PutText16(refText_)) return w.Fail("the marginal cost reference is too long");
    }
  }
  if (version >= KyAreaVersionOPFOptions) {
    w.Put(opfMWMC_);
    unsigned bits = 0;
    SetBit(bits, 1, opfOptions_[OPFUnenforceable] != 0);
    SetBit(bits, 2, opfOptions_[OPFReservedA] != 0);
    SetBit(bits, 3, opfOptions_[OPFXFTaps] != 0);
    SetBit(bits, 4, opfOptions_[OPFXFPhase] != 0);
    SetBit(bits, 5, opfOptions_[OPFReservedB] != 0);
    SetBit(bits, 6, opfOptions_[OPFBranchMVA] != 0);
    SetBit(bits, 7, opfOptions_[OPFInterfaceMW] != 0);
    SetBit(bits, 8, opfOptions_[OPFBusVoltage] != 0);
    w.PutByte(bits);
  }
  if (version >= KyAreaVersionOptionBits2) {
    const TBusStatistic stats = GetBusStatistic(4);
    const bool withStats = stats.Valid && (stats.Avg != 0 || stats.SD != 0);
    const bool withMemo = version == KyAreaVersionMemo && !GetMemo().empty();
    unsigned bits = 0;
    SetBit(bits, 1, withStats);
    SetBit(bits, 2, includeMargLosses_ != 0);
    SetBit(bits, 3, withMemo);
    SetBit(bits, 4, opfDCLineMW_ == 0);
    SetBit(bits, 5, version >= KyAreaVersionUCInclude && GetUCInclude());
    w.PutByte(bits);
    if (withStats) {
      w.Put(static_cast<float>(stats.Avg));
      w.Put(static_cast<float>(stats.SD));
      w.Put(static_cast<float>(stats.Max));
      w.Put(static_cast<float>(stats.Min));
    }
    if (withMemo && !w.PutText16(GetMemo()))
      return w.Fail("the memo is too long for this file version");
  }
  if (version >= KyAreaVersionIGSlack) {
    w.PutByte(igSlackFlags_);
    w.Put(igSlackPF_);
    if (!w.PutText16(igSlackGroup_)) return w.Fail("the injection group name is too long");
  }
  if (version >= KyAreaVersionPVCMultiplier) w.Put(pvcQMult_);
  if (version >= KyAreaVersionDoubleValues) {
    w.Put(static_cast<double>(interchange_));
    w.Put(static_cast<double>(agcTolerance_));
  }
  if (version >= kVersionLegacyReserve && version <= kVersionLegacyReserveEnd) {
    const TOPFReserveMarketConstraint& reserve = ReserveConstraint();
    if (version >= kVersionLegacyReserveEnforce) w.PutByte(reserve.EnforceOperating ? 1 : 0);
    if (!TGenBid::WriteChain(reserve.OperatingCurve, out, version, errorText)) return false;
  }
  if (version >= KyAreaVersionTrailingBlock) {
    w.PutByte(kTrailingBlockCount);
    w.Put(GetReportMinKV());
    w.Put(GetReportMaxKV());
    w.PutByte(opfLoadDispatch_);
    w.Put(ctgMakeUpGen_);
  }
  return true;
}

}  // namespace ky
