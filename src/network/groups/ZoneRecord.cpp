// The zone's record in the native case file: the group part, the number (with the schedule
// values), the name, a flags byte, and an extension block that later versions lengthen;
// then the labels.
#include <algorithm>
#include <optional>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/Windows1252Text.h"
#include "network/ElementRecordReader.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

constexpr int kVersionLegacyScheduleFirst = 8;
constexpr int kVersionLegacyScheduleLast = 9;
constexpr int kVersionExtension = 9;
constexpr int kZoneRecordVersionSpareWord = 10;
constexpr int kVersionMarginalCosts = 54;
constexpr std::size_t kZoneRecordShortNameLength = 8;
// Before the 32-bit number a number above 9999 marks that the two schedule values follow.
constexpr std::int16_t kScheduleMark = 10000;
constexpr std::uint8_t kZoneRecordFlagMemo = 1;
constexpr std::uint8_t kFlagUCInclude = 2;
// Shown, the report limits and kV range: the extension block's first 10 bytes.
constexpr int kExtensionSettings = 10;
constexpr int kExtensionMarginalCosts = 16;

// 1.0 for both values is what ReadRecord assumes when no schedule values are stored, so such a
// pair can be left out of the older record without loss.
bool HasOwnSchedule(const TZone& zone) {
  return zone.GetSchedValue(0) != 1.0 || zone.GetSchedValue(1) != 1.0;
}

}  // namespace

// The zone starts with number 0 and an empty name, and ReadRecord fills in both. When reading
// fails, the partly filled zone is freed here and never reaches the caller.
std::unique_ptr<TZone> TZone::CreateFromStream(TKyStream& stream, int version,
                                               TPowerSystem* ownerCase, std::string* errorText) {
  auto zone = std::make_unique<TZone>(0, ownerCase, "");
  if (!zone->ReadRecord(stream, version, errorText)) return nullptr;
  return zone;
}

// Reads the fields in exactly the order WriteRecord puts them, followed by the labels. Nothing in
// the record marks where a field starts, so a version test that differs between the two methods
// would shift everything after it.
bool TZone::ReadRecord(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Zone record");
  if (version >= KyZoneVersionElement && !ReadGroupPart(stream, version, errorText)) return false;

  std::int32_t number = 0;
  float sched[2] = {1, 1};
  if (version < KyZoneVersionInt32Number) {
    std::int16_t n16 = 0;
    if (!in.Get(n16, "zone number")) return false;
    number = n16;
    // The mark is removed to get the real number: a stored 10005 is zone 5 followed by two
    // schedule floats, while a stored 5 is zone 5 with both values left at 1.
    if (n16 >= kScheduleMark) {
      number -= kScheduleMark;
      if (!in.Get(sched[0], "schedule values") || !in.Get(sched[1], "schedule values"))
        return false;
    }
  } else if (!in.Get(number, "zone number") || !in.Get(sched[0], "schedule values") ||
             !in.Get(sched[1], "schedule values")) {
    return false;
  }
  SetNumber(number);
  SetSchedValue(0, sched[0]);
  SetSchedValue(1, sched[1]);
  // From here on a read error can name the zone; before this its number was not known.
  in.SetSubject("Zone record of zone " + std::to_string(number));

  std::string name;
  if (!(version < KyZoneVersionTextName ? in.GetShortString(name, kZoneRecordShortNameLength, "name")
                          : in.GetText16(name, "name")))
    return false;
  SetName(TrimCopy(name));

  if (version >= KyZoneVersionFlags) {
    std::uint8_t flags = 0;
    if (!in.Get(flags, "flags")) return false;
    // Before this version the bit is ignored and the zone keeps the setting it was constructed
    // with.
    if (version >= KyZoneVersionUCInclude) SetUCInclude((flags & kFlagUCInclude) != 0);
    // The memo text is present only in this one version and only when its bit is set, so both must
    // hold before reading it.
    if (version == KyZoneVersionFlags && (flags & kZoneRecordFlagMemo) != 0) {
      std::string memo;
      if (!in.GetText16(memo, "memo")) return false;
      SetMemo(memo);
    }
  }
  // The load-change list of that era: the case keeps it as a schedule once the whole record
  // has been read.
  std::optional<TLegacyLoadChangeList> legacySchedule;
  if (version >= kVersionLegacyScheduleFirst && version <= kVersionLegacyScheduleLast &&
      !ReadLegacySchedule(stream, legacySchedule, errorText))
    return false;
  if (version >= kZoneRecordVersionSpareWord && !in.Skip(2, "spare word")) return false;

  // Stands for versions without the extension block and for a block of length 0; a longer block
  // overwrites it.
  SetFilterIncluded(true);
  if (version >= kVersionExtension) {
    std::uint8_t count = 0;
    if (!in.Get(count, "extension block")) return false;
    // The count byte tells how many bytes follow, which lets a reader pass over a block longer
    // than it knows. With 26, ten bytes are read as settings and the remaining 16 are skipped.
    int left = count;
    if (left >= kExtensionSettings) {
      std::uint8_t shown = 1;
      std::uint8_t report = 1;
      float lo = 0;
      float hi = 0;
      if (!in.Get(shown, "extension block") || !in.Get(report, "extension block") ||
          !in.Get(lo, "extension block") || !in.Get(hi, "extension block"))
        return false;
      SetFilterIncluded(shown != 0);
      SetReportLimits(report != 0);
      SetReportMinKV(lo);
      SetReportMaxKV(hi);
      left -= kExtensionSettings;
    } else if (left >= 1) {
      std::uint8_t shown = 1;
      if (!in.Get(shown, "extension block")) return false;
      SetFilterIncluded(shown != 0);
      left -= 1;
    }
    // The marginal-cost statistics (kExtensionMarginalCosts bytes) and anything a later
    // version adds are not read back.
    if (!in.Skip(left, "extension block")) return false;
  }
  // The labels come before the schedule is handed over, so a record that fails here leaves no
  // schedule behind for a zone that is about to be discarded.
  if (!ReadLabels(stream, version, GetCase(), errorText)) return false;
  if (legacySchedule) KeepLegacySchedule(*legacySchedule, "Zone");
  return true;
}

// The record and its labels are built in memory first, because a failure such as a name that is
// too long can come after the number has already been put. The target stream is touched only once
// both parts have succeeded.
bool TZone::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  TKyMemoryStream buffer;
  if (!WriteRecord(buffer, version, errorText)) return false;
  if (!WriteLabels(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText,
                             "Zone record of zone " + std::to_string(GetNumber()));
}

bool TZone::WriteRecord(TKyStream& out, int version, std::string* errorText) const {
  TElementRecordWriter w(out, errorText, "Zone record of zone " + std::to_string(GetNumber()));
  if (version >= KyZoneVersionElement && !SaveGroupPart(out, version, errorText)) return false;

  if (version < KyZoneVersionInt32Number) {
    // The 16-bit field holds the schedule mark above 9999: a number there would read back
    // as another zone with invented schedule values.
    if (GetNumber() < 0 || GetNumber() >= kScheduleMark)
      return w.Fail("the zone number does not fit the record of this file version");
    if (HasOwnSchedule(*this)) {
      // The largest number allowed here is 9999, which gives 19999 with the mark and still fits in
      // 16 bits.
      w.Put(static_cast<std::int16_t>(GetNumber() + kScheduleMark));
      w.Put(static_cast<float>(GetSchedValue(0)));
      w.Put(static_cast<float>(GetSchedValue(1)));
    } else {
      w.Put(static_cast<std::int16_t>(GetNumber()));
    }
  } else {
    w.Put(static_cast<std::int32_t>(GetNumber()));
    w.Put(static_cast<float>(GetSchedValue(0)));
    w.Put(static_cast<float>(GetSchedValue(1)));
  }

  if (version < KyZoneVersionTextName) {
    // The name is converted before it is cut, so the limit counts single-byte characters; cutting
    // the UTF-8 text could split a character. A longer name loses its tail in these versions.
    w.PutFixedText(Utf8ToWindows1252(GetName()).substr(0, kZoneRecordShortNameLength), kZoneRecordShortNameLength);
  } else if (!w.PutText16(GetName())) {
    return w.Fail("the name is too long");
  }

  if (version >= KyZoneVersionFlags) {
    // The flag bit and the text depend on the same condition, since the reader looks for the text
    // only when the bit is set.
    const bool withMemo = version == KyZoneVersionFlags && !GetMemo().empty();
    unsigned flags = 0;
    if (withMemo) flags |= kZoneRecordFlagMemo;
    if (version >= KyZoneVersionUCInclude && GetUCInclude()) flags |= kFlagUCInclude;
    w.PutByte(flags);
    if (withMemo && !w.PutText16(GetMemo()))
      return w.Fail("the memo is too long for this file version");
  }
  // Versions 8 and 9 carry a schedule block; none is stored.
  if (version >= kVersionLegacyScheduleFirst && version <= kVersionLegacyScheduleLast)
    w.PutByte(0);
  if (version >= kZoneRecordVersionSpareWord) w.Put(static_cast<std::int16_t>(0));

  if (version >= kVersionExtension) {
    const bool withCosts = version >= kVersionMarginalCosts;
    // The count must equal the bytes put below: two flag bytes and two 4-byte floats make 10, and
    // four more floats add 16, giving 26 from the marginal-cost version on.
    w.PutByte(kExtensionSettings + (withCosts ? kExtensionMarginalCosts : 0));
    w.PutByte(GetFilterIncluded() ? 1 : 0);
    w.PutByte(GetReportLimits() ? 1 : 0);
    w.Put(GetReportMinKV());
    w.Put(GetReportMaxKV());
    if (withCosts) {
      // Without valid statistics four zeros are still written, so that the block keeps its
      // announced length.
      const TBusStatistic stats = GetBusStatistic(4);
      for (double value : {stats.Avg, stats.SD, stats.Max, stats.Min})
        w.Put(static_cast<float>(stats.Valid ? value : 0.0));
    }
  }
  return true;
}

}  // namespace ky
