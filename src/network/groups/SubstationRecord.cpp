// The substation's record in the native case file: the group part, name, number and ID, a
// flags byte (with the memo of one old version), the member bus numbers ended by -1, the
// position and datum; then the labels. A record is read whole before the case changes.
#include <memory>

#include "case/PowerSystem.h"
#include "foundation/Geometry.h"
#include "foundation/KyStream.h"
#include "network/ElementRecordReader.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// These bits are part of the file format, so a changed value would misread existing files. The
// last three tell which values follow the member numbers.
constexpr std::uint8_t kFlagMemo = 1;
constexpr std::uint8_t kFlagLatitude = 2;
constexpr std::uint8_t kFlagLongitude = 4;
constexpr std::uint8_t kFlagDatum = 8;

}  // namespace

std::unique_ptr<TSubstation> TSubstation::CreateFromStream(TKyStream& stream, int version,
                                                           TPowerSystem* ownerCase,
                                                           std::string* errorText) {
  // Number, name and ID are placeholders that ReadRecord overwrites; on failure the half-read
  // object is freed here.
  auto substation = std::make_unique<TSubstation>(0, ownerCase, "", "");
  if (!substation->ReadRecord(stream, version, errorText)) return nullptr;
  return substation;
}

bool TSubstation::ReadRecord(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Substation record");
  if (!ReadGroupPart(stream, version, errorText)) return false;
  std::string name;
  std::int32_t number = 0;
  std::string id;
  if (!in.GetText16(name, "name") || !in.Get(number, "substation number") ||
      !in.GetText16(id, "ID"))
    return false;
  SetNumber(number);
  SetName(TrimCopy(name));
  // A blank name is replaced by the number as text, so substation 12 is named "12".
  if (TrimCopy(GetName()).empty()) SetName(std::to_string(number));
  subID_ = id.substr(0, 255);
  // From here on, error texts can name the substation, as its number is now known.
  in.SetSubject("Substation record of substation " + std::to_string(number));

  std::uint8_t flags = 0;
  // Older records have no flags byte. The flags then stay 0, and the version test further down
  // leaves the position unknown.
  if (version >= KySubstationVersionFlags) {
    if (!in.Get(flags, "flags")) return false;
    if (version == KySubstationVersionMemo && (flags & kFlagMemo) != 0) {
      std::string memo;
      if (!in.GetText16(memo, "memo")) return false;
      SetMemo(memo);
    }
  }
  pendingBusNumbers_.clear();
  for (;;) {
    std::int32_t busNumber = 0;
    if (!in.Get(busNumber, "member bus numbers")) return false;
    // Any number of 0 or below ends the list, not just the -1 that WriteRecord puts there.
    if (busNumber <= 0) break;
    pendingBusNumbers_.push_back(busNumber);
  }
  latitude_ = KySubstationNoLatitude;
  longitude_ = KySubstationNoLongitude;
  datum_.clear();
  if (version >= KySubstationVersionPosition) {
    double lat = KySubstationNoLatitude;
    double lon = KySubstationNoLongitude;
    if ((flags & kFlagLatitude) != 0 && !in.Get(lat, "latitude")) return false;
    if ((flags & kFlagLongitude) != 0 && !in.Get(lon, "longitude")) return false;
    if ((flags & kFlagDatum) != 0 && !in.GetText16(datum_, "datum")) return false;
    // The setters are used so that a value out of range in the file ends up as unknown, like a
    // missing one.
    SetLatitude(lat);
    SetLongitude(lon);
  }
  return true;
}

TSubstation* TSubstation::ReadSubstation(TKyStream& stream, int version, TPowerSystem& ownerCase,
                                         std::string* errorText) {
  std::unique_ptr<TSubstation> read = CreateFromStream(stream, version, &ownerCase, errorText);
  if (!read) return nullptr;
  // The labels are checked before the case changes: a damaged trailer leaves it as it was.
  TLabelTrailer labels(stream, version);
  {
    // The check runs against a throwaway substation that belongs to no case, so nothing it does
    // reaches the real one.
    TSubstation scratch(0, nullptr, "", "");
    if (!labels.Check(scratch, errorText)) return nullptr;
  }
  // The numbers are taken out before the record is handed over, because AddSubstation may free it
  // as a duplicate.
  const std::vector<std::int32_t> members = std::move(read->pendingBusNumbers_);
  const std::int32_t number = read->GetNumber();
  TSubstation* kept = ownerCase.AddSubstation(read.release(), number, "", "");
  if (!kept) return nullptr;
  // Appended rather than assigned: a substation already in the case may still have numbers of its
  // own waiting.
  kept->pendingBusNumbers_.insert(kept->pendingBusNumbers_.end(), members.begin(), members.end());
  kept->LinkPendingBuses(false);
  const bool ok = labels.ApplyTo(*kept, &ownerCase, errorText);
  return ok ? kept : nullptr;
}

bool TSubstation::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  // Record and labels are built in memory first, so a failure in either leaves the target stream
  // without a partial record.
  TKyMemoryStream buffer;
  if (!WriteRecord(buffer, version, errorText)) return false;
  if (!WriteLabels(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText,
                             "Substation record of substation " + std::to_string(GetNumber()));
}

bool TSubstation::WriteRecord(TKyStream& out, int version, std::string* errorText) const {
  TElementRecordWriter w(out, errorText,
                         "Substation record of substation " + std::to_string(GetNumber()));
  if (!SaveGroupPart(out, version, errorText)) return false;
  if (!w.PutText16(GetName())) return w.Fail("the name is too long");
  w.Put(static_cast<std::int32_t>(GetNumber()));
  if (!w.PutText16(subID_)) return w.Fail("the ID is too long");
  const bool withPosition = version >= KySubstationVersionPosition;
  const bool withMemo = version == KySubstationVersionMemo && !GetMemo().empty();
  if (version >= KySubstationVersionFlags) {
    // Each flag uses the same condition as the write of its value below. If the two differed, the
    // reader would take the wrong bytes for every value after it.
    unsigned flags = 0;
    if (withMemo) flags |= kFlagMemo;
    if (withPosition && HasLatitude()) flags |= kFlagLatitude;
    if (withPosition && HasLongitude()) flags |= kFlagLongitude;
    if (withPosition && !datum_.empty()) flags |= kFlagDatum;
    w.PutByte(flags);
    if (withMemo && !w.PutText16(GetMemo()))
      return w.Fail("the memo is too long for this file version");
  }
  for (const TBus* bus : GetBusList()) w.Put(static_cast<std::int32_t>(bus->GetBusNum()));
  // Ends the member list; it is written even when there are no members, since the reader looks for
  // it.
  w.Put(static_cast<std::int32_t>(-1));
  if (withPosition) {
    if (HasLatitude()) w.Put(latitude_);
    if (HasLongitude()) w.Put(longitude_);
    if (!datum_.empty() && !w.PutText16(datum_)) return w.Fail("the datum is too long");
  }
  return true;
}

TSubstation* TSubstation::CopyToCase(TPowerSystem& target) const {
  TKyMemoryStream stream;
  if (!SaveToStream(stream, KySubstationCopyVersion, nullptr)) return nullptr;
  // The stream stands at its end after writing and must be rewound before reading. Members are
  // matched by bus number in the target, and a substation already there under this number receives
  // them.
  stream.SetPosition(0);
  return ReadSubstation(stream, KySubstationCopyVersion, target, nullptr);
}

void TSubstation::LinkPendingBuses(bool dropUnknown) {
  TPowerSystem* ps = GetCase();
  std::vector<std::int32_t> waiting;
  // A member joins at the head of the list: taken from the last, the list keeps the
  // record's order.
  for (auto it = pendingBusNumbers_.rbegin(); it != pendingBusNumbers_.rend(); ++it) {
    // With 5, 7, 9 in the record and bus 7 absent, 9 joins first and 5 goes in front of it, giving
    // 5, 9. Number 7 waits or is dropped; inserting at the front keeps the waiting numbers in
    // record order too.
    if (TBus* bus = ps ? ps->GetBusByNumber(*it) : nullptr)
      ps->SetBusSubstation(bus, this, TPowerSystem::KyEmptiedSubstationKeep);
    else if (!dropUnknown)
      waiting.insert(waiting.begin(), *it);
  }
  pendingBusNumbers_ = std::move(waiting);
}

void TSubstationList::LinkPendingBuses() {
  // The loop walks items_ itself, so linking must not add or remove substations while it runs.
  for (TSubstation* s : items_) s->LinkPendingBuses(true);
}

}  // namespace ky
