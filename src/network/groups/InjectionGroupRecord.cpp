// Injection groups in files: the record of the native case file with the group's points,
// the "PartPoint" SUBDATA block of auxiliary files, the look-up of a point's device from
// its key, the linking again of unlinked points and the look-up of a point by its key.
#include <algorithm>
#include <memory>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "foundation/Windows1252Text.h"
#include "network/ElementKeyFields.h"
#include "network/ElementRecordReader.h"
#include "network/SubDataRow.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Subsystem.h"
#include "objects/BasicObj.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "options/ApplicationOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::uint16_t kInjectionGroupRecordBusNum = 1;
// A point's bus is written as a row value under this field, and ResolvePointDevice compares the
// same field of a candidate's bus with the key read back. Writer and reader must therefore keep
// using one field.
constexpr std::uint16_t kInjectionGroupRecordBusNameNomVolt = 980;
// Does not count the length byte. CreateFromStream reads 1 + 15 = 16 bytes for the old name.
constexpr std::size_t kOldNameBytes = 15;
constexpr const char* kInjectionGroupRecordSection = "GlobalsSubsystem";
constexpr std::int64_t kMinPointEntryBytes = 4 + 2;  // code and the shortest point record

// Stored point codes of the native record by point type, and back.
constexpr std::int32_t kStoredCode[8] = {0, 1, 4, 5, 2, 6, 3, 7};
// The two tables must stay inverse to each other: the writer indexes kStoredCode by type, the
// reader indexes this one by code, so an entry changed in one needs its partner changed in the
// other. The codes are part of the file format and cannot be renumbered without making existing
// files unreadable.
constexpr std::uint8_t kTypeOfCode[8] = {KyPointGen,         KyPointLoad,        KyPointShunt,
                                         KyPointGroup,       KyPointUnlinkedGen, KyPointUnlinkedLoad,
                                         KyPointUnlinkedShunt, KyPointUnlinkedGroup};

// Whether a point of the type is written in a file of the version.
bool TypeWritten(std::uint8_t type, int version) {
  // Generators and loads have no version limit. The default branch takes in the four unlinked
  // types, so a new linked type without its own case would be held to the version of the unlinked
  // ones.
  switch (type) {
    case KyPointGen: case KyPointLoad: return true;
    case KyPointShunt: return version >= KyGroupVersionShuntPoints;
    case KyPointGroup: return version >= KyGroupVersionGroupPoints;
    default: return version >= KyPointVersionUnlinked;
  }
}

// One setting for the whole process, not per case or per file. It starts as false, so WriteSubData
// leaves unlinked points out until SetSaveUnlinkedPartPointsInAux(true) is called.
bool AuxUnlinkedPointsAgreed = false;

std::u16string Log(const char* key) { return GetLogText(kInjectionGroupRecordSection, key); }

// The object type name of a point type's device class, upper-cased.
std::string DeviceTypeName(std::uint8_t type) {
  // A linked type and its unlinked twin give the same name, which RelinkUnlinkedPoints compares
  // with the first item of a stored line. The result is upper-cased because that item is
  // upper-cased before the comparison.
  switch (type) {
    case KyPointGen: case KyPointUnlinkedGen: return UpperTrim(TGen::StaticClass().objectName());
    case KyPointLoad: case KyPointUnlinkedLoad: return UpperTrim(TBusLoad::StaticClass().objectName());
    case KyPointShunt: case KyPointUnlinkedShunt:
      return UpperTrim(TSwitchedSHunt::StaticClass().objectName());
    default: return UpperTrim(TInjectionGroup::StaticClass().objectName());
  }
}

// The linked type of a type, and the unlinked type of a linked one.
std::uint8_t LinkedType(std::uint8_t type) {
  // A type that is already linked comes back unchanged, so callers need not test first.
  switch (type) {
    case KyPointUnlinkedGen: return KyPointGen;
    case KyPointUnlinkedLoad: return KyPointLoad;
    case KyPointUnlinkedShunt: return KyPointShunt;
    case KyPointUnlinkedGroup: return KyPointGroup;
    default: return type;
  }
}
std::uint8_t UnlinkedType(std::uint8_t type) {
  // An unlinked type comes back unchanged. ResolvePointDevice relies on this when it is asked for
  // an unlinked type and again finds no device.
  switch (type) {
    case KyPointGen: return KyPointUnlinkedGen;
    case KyPointLoad: return KyPointUnlinkedLoad;
    case KyPointShunt: return KyPointUnlinkedShunt;
    case KyPointGroup: return KyPointUnlinkedGroup;
    default: return type;
  }
}

// The parts of a SUBDATA line by the item rule: type, key, ID and values; none when the
// first item is no point-type keyword or there are too few items.
struct TPointLine {
  std::uint8_t Type = KyPointGen;
  std::string Key;
  // Stays empty for a line of exactly five items, which has no ID column.
  std::string ID;
  std::vector<std::string> Values;
};
std::optional<TPointLine> ParsePointLine(const std::vector<std::string>& items) {
  // Five items are type, key and three values; from six on, the third item is the ID. So six items
  // give ID = items[2] and values from items[3], while five give values from items[2].
  // WriteSubData produces the five-item form for points whose device has a label.
  if (items.size() < 5) return std::nullopt;
  const std::optional<std::uint8_t> type = PartPointTypeFromText(items[0]);
  if (!type) return std::nullopt;
  TPointLine line;
  line.Type = *type;
  line.Key = items[1];
  const std::size_t first = items.size() > 5 ? 3 : 2;
  if (items.size() > 5) line.ID = items[2];
  // Items past the third value are kept here too, but PutPointValues reads no more than three.
  line.Values.assign(items.begin() + static_cast<long>(first), items.end());
  return line;
}

// The row's values written into the factor, its kind and the fixed flag, in that order,
// each when the point lets the field be entered.
void PutPointValues(TPartPoint& point, const std::vector<std::string>& values) {
  const TShowPutDataMessagesOff quiet;
  // The order must match the last three columns that WriteSubData lists, since values are assigned
  // by position and not by name.
  const std::uint16_t fields[] = {KyFieldPPntParFac, KyFieldPPntPFInit, KyFieldPPntUseFixedParFac};
  // A line with fewer than three values leaves the remaining fields as they were. The authority is
  // asked again before each value, so an earlier value may decide whether a later field can be
  // entered.
  for (std::size_t k = 0; k < 3 && k < values.size(); ++k)
    if (point.EnterAuthorityLevel(fields[k], 0) >= 0) point.PutData(fields[k], values[k], 0);
}

// The labels of the case (null without one).
TKyLabelObjectManager* LabelsOf(const TPowerSystem* ps) { return ps ? ps->LabelManager() : nullptr; }

// Without a label manager or without an object the answer is false, so callers can pass the
// results of LabelsOf and GetDevice untested.
bool HasLabel(TKyLabelObjectManager* labels, const TKyObject* object) {
  return labels && object && !labels->GetLabelText(object, '\'', false).empty();
}

const TBus* DeviceBus(const TPartPoint* point) {
  // A group point and a point without a device both give null here, because the cast fails for the
  // one and passes null through for the other.
  const auto* device = dynamic_cast<const TPSShuntObject*>(point->GetDevice());
  return device ? device->GetBus() : nullptr;
}

// The stored line of an unlinked point for a block of the delimiter: as read when it came
// with that delimiter, else its items quoted and joined by the delimiter (a line of another
// delimiter would not split into its items again).
std::string UnlinkedPointLine(const TPartPoint& point, char delimiter) {
  const std::string& text = point.GetText(0);
  if (point.GetTextDelimiter() == delimiter) return text;
  // A stored line that cannot be split gives no items, and the function then returns an empty
  // string.
  const std::vector<std::string> items =
      KyParseDelimitedValues(TPartPoint::StaticClass(), text, point.GetTextDelimiter())
          .value_or(std::vector<std::string>());
  std::string line;
  for (const std::string& item : items) {
    // Each item adds at least its two quotes, so the line is empty only before the first item. An
    // empty first item still gets its delimiter after it: items "" and A joined by a comma become
    // "","A".
    if (!line.empty()) line += delimiter;
    line += '"';
    for (const char c : item) {
      line += c;
      // A quote inside an item is doubled so that it does not end the item: 5" line is written as
      // "5"" line".
      if (c == '"') line += '"';
    }
    line += '"';
  }
  return line;
}

}  // namespace

bool SaveUnlinkedPartPointsInAux() { return AuxUnlinkedPointsAgreed; }
void SetSaveUnlinkedPartPointsInAux(bool agreed) { AuxUnlinkedPointsAgreed = agreed; }

std::vector<TPartPoint*> SplitLabelledPartPoints(TKyLabelObjectManager* labels,
                                                 std::vector<TPartPoint*>& list) {
  // Holds borrowed pointers; the group keeps owning the points. The order is the reverse of the
  // list's: from A, B, C with A and C labelled the result is C, A and the list keeps B.
  std::vector<TPartPoint*> labelled;
  // Walking from the back lets erase remove entry i without shifting the entries still to be
  // visited. The test i-- > 0 ends the loop at index 0 without the unsigned index wrapping inside
  // the body.
  for (std::size_t i = list.size(); i-- > 0;) {
    if (!HasLabel(labels, list[i]->GetDevice())) continue;
    labelled.push_back(list[i]);
    list.erase(list.begin() + static_cast<long>(i));
  }
  return labelled;
}

// ---------------------------------------------------------------------------------------
// Native case file

bool TInjectionGroup::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  const std::string subject = "Injection group record of " + GetName();
  // The whole record is built in memory first. Every failure before the last call returns with
  // nothing of this record written to the caller's stream.
  TKyMemoryStream buffer;
  if (!TPSElement::SaveToStream(buffer, version, errorText)) return false;
  TElementRecordWriter w(buffer, errorText, subject);
  if (version < KyGroupVersionTextName) {
    std::string name = Utf8ToWindows1252(GetName());
    // The cut comes after the conversion because Windows-1252 has one byte per character. Cutting
    // the UTF-8 text at 15 bytes could split a character and would shorten names with accents more
    // than needed.
    if (name.size() > kOldNameBytes) name.resize(kOldNameBytes);
    w.PutFixedText(name, kOldNameBytes);
  } else if (!w.PutText16(GetName())) {
    return w.Fail("the name is too long");
  }
  // The memo belongs to exactly this version, hence == and not >=. CreateFromStream makes the same
  // test, and the two must change together or everything after the memo is read from the wrong
  // place.
  if (version == KyGroupVersionMemo) {
    const bool withMemo = !GetMemo().empty();
    // The flag is written even without a memo, since the reader expects it in each record of this
    // version.
    w.PutByte(withMemo ? 1 : 0);
    if (withMemo && !w.PutText16(GetMemo())) return w.Fail("the memo is too long");
  }
  if (version >= KyGroupVersionSpareByte) w.PutByte(0);
  // The points are chosen before anything is written about them because their count comes first in
  // the record. Counting points_ instead would promise entries that an older version does not
  // receive.
  std::vector<const TPartPoint*> written;
  for (const auto& point : points_)
    if (TypeWritten(point->GetType(), version) && point->IsWritten(version))
      written.push_back(point.get());
  w.Put(static_cast<std::int32_t>(written.size()));
  for (const TPartPoint* point : written) {
    // The code stands ahead of the point's record because the reader needs the type before it can
    // create the point.
    w.Put(kStoredCode[point->GetType()]);
    if (!point->WriteToStream(buffer, version, errorText)) return false;
  }
  // Labels close the record. CreateFromStream stops in front of them and ReadIntoCase reads them,
  // so a direct caller of CreateFromStream still has them ahead in the stream.
  if (!WriteLabels(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText, subject);
}

std::unique_ptr<TInjectionGroup> TInjectionGroup::CreateFromStream(TKyStream& stream, int version,
                                                                   TPowerSystem* ownerCase,
                                                                   std::string* errorText) {
  // The group is owned here until it is returned, so each early return of nullptr also frees the
  // half-read group and the points already appended.
  auto group = std::make_unique<TInjectionGroup>("", ownerCase);
  // This reader, the base record and the points all take their bytes from the same stream, so the
  // calls below must follow the order in which SaveToStream wrote.
  TElementRecordReader in(stream, errorText, "Injection group record");
  if (!group->ReadBaseRecord(stream, version, errorText)) return nullptr;
  std::string name;
  if (version < KyGroupVersionTextName) {
    std::uint8_t bytes[kOldNameBytes + 1] = {};
    if (!in.GetBytes(bytes, sizeof bytes, "name")) return nullptr;
    // The first byte is the length and is limited to the 15 bytes that follow it: a stored 200
    // reads 15 characters, not memory past the array.
    const std::size_t length = std::min<std::size_t>(bytes[0], kOldNameBytes);
    name = TrimCopy(Windows1252ToUtf8(std::string(reinterpret_cast<const char*>(bytes + 1), length)));
  } else if (!in.GetText16(name, "name")) {
    return nullptr;
  }
  group->SetName(name);
  // Files before element sets had their own block give each group an empty set of its name.
  group->SetElementSet(std::make_unique<TSubsystem>(ownerCase, group.get(), name, 0));
  // From here on errors name the group, which was not possible before its name was read.
  in.SetSubject("Injection group record of " + name);
  if (version == KyGroupVersionMemo) {
    std::uint8_t flag = 0;
    if (!in.Get(flag, "memo flag")) return nullptr;
    // Only the lowest bit decides; other bits of the flag are ignored.
    if ((flag & 1U) != 0) {
      std::string memo;
      if (!in.GetText16(memo, "memo")) return nullptr;
      group->SetMemo(memo);
    }
  }
  if (version >= KyGroupVersionSpareByte && !in.Skip(1, "spare byte")) return nullptr;
  std::int32_t count = 0;
  if (!in.Get(count, "point count")) return nullptr;
  // The count is checked before the loop starts, with at least 6 bytes per entry: 1000 points need
  // 6000 bytes or more. A negative count is refused instead of passing as an empty list.
  if (count < 0 || !in.Room(count, kMinPointEntryBytes, "point count")) return nullptr;
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t code = 0;
    if (!in.Get(code, "point type")) return nullptr;
    const bool known = code >= 0 && code <= 7;
    // An unknown code reads a record of an unlinked generator, which is dropped.
    const std::uint8_t type = known ? kTypeOfCode[code] : KyPointUnlinkedGen;
    // The point's record is read even when the code is unknown, because the next entry begins only
    // after it. Skipping the call would read the next code out of the middle of this record.
    std::unique_ptr<TPartPoint> point =
        TPartPoint::CreateFromStream(stream, type, group.get(), version, ownerCase, errorText);
    if (!point) return nullptr;
    if (known) group->AppendPoint(std::move(point));
  }
  group->SetAreaRestriction(nullptr);
  return group;
}

TInjectionGroup* TInjectionGroup::ReadIntoCase(TKyStream& stream, int version,
                                               TPowerSystem& ownerCase, std::string* errorText) {
  std::unique_ptr<TInjectionGroup> group = CreateFromStream(stream, version, &ownerCase, errorText);
  // The group joins the case only after its labels have been read as well, so a record that breaks
  // off adds no group.
  if (!group || !group->ReadLabels(stream, version, &ownerCase, errorText)) return nullptr;
  // Ownership passes to the case with the move. The pointer returned is the case's and must not be
  // deleted by the caller.
  return ownerCase.GetInjectionGroup(ownerCase.AddInjectionGroup(std::move(group)));
}

// ---------------------------------------------------------------------------------------
// SUBDATA block "PartPoint"

int TInjectionGroup::SubDataWriteMode(const TKyObjectClass& cls) const {
  // Classes are compared by address, which works because StaticClass hands out one object per
  // class. WriteSubData and ReadSubData make the same test and refuse any other class.
  return &cls == &TPartPoint::StaticClass() ? 0 : 1;
}

std::vector<std::string> TInjectionGroup::WriteSubData(const TKyObjectClass& cls, char delimiter,
                                                       int indent) const {
  std::vector<std::string> lines;
  if (&cls != &TPartPoint::StaticClass()) return lines;
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  lines.push_back(pad + "<SUBDATA " + cls.objectName() + ">");
  // A working copy of the pointers: the label style removes entries from it below, while the
  // group's own list and its order stay untouched.
  std::vector<TPartPoint*> points;
  for (const auto& point : points_) points.push_back(point.get());
  std::vector<TPartPoint*> labelledDevices;
  std::vector<TPartPoint*> labelledBuses;
  const int style = AuxKeyIdentifierStyle();
  if (style == KyKeyIdentifierLabel) {
    TKyLabelObjectManager* labels = LabelsOf(GetCase());
    // Labelled devices are taken out first, so a point with both a labelled device and a labelled
    // bus is written once, as a device row.
    labelledDevices = SplitLabelledPartPoints(labels, points);
    // Runs backwards for the same reason as SplitLabelledPartPoints, and likewise collects the
    // points in reverse order.
    for (std::size_t i = points.size(); i-- > 0;) {
      if (!HasLabel(labels, DeviceBus(points[i]))) continue;
      labelledBuses.push_back(points[i]);
      points.erase(points.begin() + static_cast<long>(i));
    }
  }
  // The column order is the item order that ParsePointLine expects. Without the ID a row has five
  // items, with it six, and that count is how the reader tells the two forms apart.
  auto fields = [](bool byName, bool withID) {
    TSGFieldList list;
    list.AddField(KyFieldPPntType, 0);
    list.AddField(byName ? kInjectionGroupRecordBusNameNomVolt : kInjectionGroupRecordBusNum, 0);
    if (withID) list.AddField(KyFieldPPntID, 0);
    list.AddField(KyFieldPPntParFac, 0);
    list.AddField(KyFieldPPntPFInit, 0);
    list.AddField(KyFieldPPntUseFixedParFac, 0);
    return list;
  };
  auto write = [&](const std::vector<TPartPoint*>& list, const TSGFieldList& rowFields) {
    for (const TPartPoint* point : list) {
      // An unlinked point has no device to take column values from, so its kept line is written
      // instead, or nothing at all when saving such points was not agreed.
      if (!IsUnlinkedPointType(point->GetType())) {
        lines.push_back(pad + "  " + KySubDataRowText(*point, rowFields, delimiter, 12, 4));
      } else if (SaveUnlinkedPartPointsInAux()) {
        lines.push_back(pad + "  " + UnlinkedPointLine(*point, delimiter));
      }
    }
  };
  // Outside the label style this call writes all points and the two lists below are empty. In the
  // label style it takes those with neither a labelled device nor a labelled bus, keyed by bus
  // number.
  write(points, fields(style == KyKeyIdentifierSecondary, true));
  write(labelledDevices, fields(true, false));
  write(labelledBuses, fields(true, true));
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

bool TInjectionGroup::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source,
                                  char delimiter, IKyLogSink* log) {
  if (&cls != &TPartPoint::StaticClass()) return false;
  // The block replaces the group's points instead of adding to them, so an empty block leaves the
  // group without points.
  ClearPoints();
  const std::string description = GetDescription(2, false);
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    // True means the end line was seen. If the source runs out first the function returns false,
    // with the points read so far kept.
    if (IsSubDataEndLine(line)) return true;
    // A line that cannot be split becomes an empty list, which ParsePointLine refuses, so it takes
    // the same warning path as an unknown type.
    const std::vector<std::string> items =
        KyParseDelimitedValues(cls, line, delimiter).value_or(std::vector<std::string>());
    const std::optional<TPointLine> parsed = ParsePointLine(items);
    if (!parsed) {
      if (log) {
        const std::string key = "KYS_Log_WarningInInjectionGroupsubdatatheelementtypeisnotk";
        WideString text = Log((key + ":1").c_str());
        text += UTF8ToWide(description + " " + cls.objectName());
        text += Log((key + ":2").c_str());
        text += UTF8ToWide(items.empty() ? std::string() : items[0]);
        text += Log((key + ":3").c_str());
        log->AddLine(text, false);
      }
      // One bad line costs only that line; reading goes on with the next.
      continue;
    }
    // With no candidate the whole case is searched. The type in the result can differ from the one
    // on the line, since a missing device turns it into its unlinked twin.
    const TPointResolution found = ResolvePointDevice(parsed->Type, parsed->Key, nullptr, parsed->ID);
    TPartPoint* point = AddOrUpdatePoint(found.Device, found.Type, false, KyPFSpecified, 0);
    if (!point) continue;
    // Values are entered for linked and unlinked points alike, before the unlinked ones receive
    // their key texts.
    PutPointValues(*point, parsed->Values);
    if (!found.Unlinked) continue;
    if (log) {
      const std::string key = "KYS_Log_WarningInInjectionGroupsubdata";
      WideString text = Log((key + ":1").c_str());
      text += UTF8ToWide(description + " " + cls.objectName());
      text += Log((key + ":2").c_str());
      text += UTF8ToWide(found.Message);
      log->AddLine(text, false);
    }
    // The key texts of the unlinked point.
    point->SetText(0, line);
    point->SetTextDelimiter(delimiter);
    const std::string key = TrimCopy(parsed->Key);
    const std::string id = TrimCopy(parsed->ID);
    if (found.Type == KyPointUnlinkedGroup) {
      // FindPointByKey compares text 4 with the group name it is asked for, so the key stands in
      // when the line has no ID.
      point->SetText(4, id.empty() ? key : id);
      continue;
    }
    // The bus can be known although the device on it is not. Its own data then fill the texts,
    // however the line identified it.
    if (const TBus* bus = found.Bus) {
      point->SetText(1, IntToStrWidth(bus->GetBusNum(), 5));
      point->SetText(2, TrimCopy(bus->GetName()));
      point->SetText(3, TrimCopy(bus->GetName()) + "_" +
                            FormatRealWithDecimalsDot(6, 2, bus->GetNomVolt()));
    } else {
      // Without a bus the key is all there is. A key of 117 gives the number text 117 padded to 5
      // characters; a key that is no whole number gives 0, and FindPointByKey then sees bus number
      // 0.
      point->SetText(1, RightJustifyText(WholeTextToInt(key) ? key : std::string("0"), 5));
      point->SetText(2, key);
      point->SetText(3, key);
    }
    point->SetText(4, id);
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Devices of points

TPointResolution TInjectionGroup::ResolvePointDevice(std::uint8_t type, std::string_view keyText,
                                                     const TKyObject* candidate,
                                                     std::string_view idText) const {
  TPointResolution r;
  r.Type = type;
  // A null candidate means a search of the whole case; a given candidate means that only this
  // object may be the answer. Both the direct look-ups and the label look-ups below keep to that.
  TPowerSystem* ps = GetCase();
  TKyLabelObjectManager* labels = LabelsOf(ps);
  // Key and ID are trimmed and upper-cased once here, so the comparisons below do not depend on
  // case or outer blanks.
  const std::string key = UpperTrim(keyText);
  const std::string id = UpperTrim(idText);
  auto byLabel = [&](const char* objectType) -> TKyObject* {
    return labels ? labels->FindObjectByLabel(key, objectType) : nullptr;
  };
  auto message = [](const char* element, const std::string& what) {
    return WideToUTF8(Log(element)) + what + WideToUTF8(Log("KYS_Log_ElementNotFound"));
  };

  // A group is identified by the ID text and not by the key. The key serves only as a label, tried
  // when the name finds nothing.
  if (type == KyPointGroup || type == KyPointUnlinkedGroup) {
    TInjectionGroup* group = nullptr;
    if (candidate) {
      if (const auto* c = dynamic_cast<const TInjectionGroup*>(candidate);
          c && UpperTrim(c->GetName()) == id)
        group = const_cast<TInjectionGroup*>(c);
    } else if (ps) {
      group = ps->FindInjectionGroupByName(id);
    }
    if (!group && type == KyPointGroup) group = dynamic_cast<TInjectionGroup*>(byLabel("InjectionGroup"));
    // A label can lead to a different group than the candidate, which then does not count.
    if (group && candidate && group != candidate) group = nullptr;
    if (!group) r.Message = message("KYS_Log_Element:5", std::string(idText));
    r.Device = group;
  } else {
    // The bus first. A candidate of another device class is not the point's device.
    const TPSShuntObject* device = nullptr;
    if (type == KyPointGen || type == KyPointUnlinkedGen)
      device = dynamic_cast<const TGen*>(candidate);
    else if (type == KyPointLoad || type == KyPointUnlinkedLoad)
      device = dynamic_cast<const TBusLoad*>(candidate);
    else
      device = dynamic_cast<const TSwitchedSHunt*>(candidate);
    const TBus* candidateBus = device ? device->GetBus() : nullptr;
    TBus* bus = nullptr;
    // The form of the key decides the look-up: 117 is taken as a bus number, anything that is not
    // a whole number as bus name with nominal voltage. With a candidate, the key is only compared
    // with that candidate's bus.
    if (const std::optional<int> number = WholeTextToInt(key)) {
      if (!candidate && ps)
        bus = ps->GetBusByNumber(*number);
      else if (candidateBus && candidateBus->GetBusNum() == *number)
        bus = const_cast<TBus*>(candidateBus);
    } else if (!candidate && ps) {
      bus = ps->GetBusByNameKV(key);
    } else if (candidateBus &&
               UpperTrim(candidateBus->SGGetField(kInjectionGroupRecordBusNameNomVolt, 0, 0, 2)) == key) {
      bus = const_cast<TBus*>(candidateBus);
    }
    // The bus label is the last attempt, so a bus found by number or name wins over another bus
    // that carries the same text as its label.
    if (!bus)
      if (auto* labelled = dynamic_cast<TBus*>(byLabel("Bus"));
          labelled && (!candidate || labelled == candidateBus))
        bus = labelled;
    r.Bus = bus;
    TPSShuntObject* found = nullptr;
    if (bus) {
      // The look-ups on the bus receive at most two characters of the ID: 1 stays 1, ABC becomes
      // AB. A candidate is compared with the full ID instead.
      const std::string shortID = id.substr(0, std::min<std::size_t>(id.size(), 2));
      if (candidate) {
        if (device && UpperTrim(device->GetID()) == id) found = const_cast<TPSShuntObject*>(device);
      } else if (type == KyPointGen) {
        found = bus->FindGen(shortID);
      } else if (type == KyPointLoad) {
        found = bus->FindLoad(shortID);
      } else {
        found = bus->FindSwitchedShunt(shortID);
      }
    } else {
      r.Message = message("KYS_Log_Element:1", std::string(keyText));
    }
    // The key may also be the label of the device itself, as in rows without an ID. This is tried
    // even when no bus was found.
    if (!found) {
      const char* objectType = type == KyPointGen ? "Gen" : type == KyPointLoad ? "Load" : "Shunt";
      auto* labelled = dynamic_cast<TPSShuntObject*>(byLabel(objectType));
      // The label look-up returns a general object, so its class is confirmed before it may become
      // the point's device.
      const bool ofClass = labelled && ((type == KyPointGen && dynamic_cast<TGen*>(labelled)) ||
                                        (type == KyPointLoad && dynamic_cast<TBusLoad*>(labelled)) ||
                                        (type == KyPointShunt && dynamic_cast<TSwitchedSHunt*>(labelled)));
      if (ofClass && (!candidate || labelled == candidate)) {
        found = labelled;
        // The device's own bus replaces whatever the key gave, so Bus and Device agree in the
        // result.
        if (!candidate) r.Bus = labelled->GetBus();
      }
    }
    if (!found) {
      const char* element = type == KyPointGen    ? "KYS_Log_Element:2"
                            : type == KyPointLoad ? "KYS_Log_Element:3"
                                                  : "KYS_Log_Element:4";
      r.Message = message(element, std::string(keyText) + " " + std::string(idText));
    }
    r.Device = found;
  }
  // Callers must go by this flag and not by Message: a bus message can remain although the device
  // was then found by its label.
  r.Unlinked = r.Device == nullptr;
  r.Type = r.Unlinked ? UnlinkedType(type) : type;
  return r;
}

// With null each unlinked point is tried against the whole case. With an object only points of its
// class are tried, and they link to that object or stay as they are.
void TInjectionGroup::RelinkUnlinkedPoints(TKyObject* newObject) {
  for (const auto& p : points_) {
    TPartPoint* point = p.get();
    if (!IsUnlinkedPointType(point->GetType())) continue;
    const char delimiter = point->GetTextDelimiter();
    const std::vector<std::string> items =
        KyParseDelimitedValues(TPartPoint::StaticClass(), point->GetText(0), delimiter)
            .value_or(std::vector<std::string>());
    if (items.empty()) continue;
    const std::uint8_t linked = LinkedType(point->GetType());
    // Compares the stored type word with the class name before anything is looked up, so lines of
    // another type drop out early.
    if (UpperTrim(items[0]) != DeviceTypeName(linked)) continue;
    if (newObject) {
      const TKyObjectClass* cls = &TInjectionGroup::StaticClass();
      if (linked == KyPointGen) cls = &TGen::StaticClass();
      else if (linked == KyPointLoad) cls = &TBusLoad::StaticClass();
      else if (linked == KyPointShunt) cls = &TSwitchedSHunt::StaticClass();
      if (!newObject->Class().InheritsFrom(*cls)) continue;
    }
    const std::optional<TPointLine> parsed = ParsePointLine(items);
    if (!parsed) continue;
    const TPointResolution found = ResolvePointDevice(parsed->Type, parsed->Key, newObject, parsed->ID);
    if (found.Unlinked) continue;
    point->LinkTo(found.Device, found.Type);
    // The values come from the stored line once more, now entered while the point has its device.
    // The link must come first, because the fields a point lets be entered are asked for at that
    // moment.
    PutPointValues(*point, parsed->Values);
  }
}

// Returns the first match in list order, or null. For KyPointGroup the bus number plays no part;
// for the other types it must match as well, and points of groups count as bus 0.
TPartPoint* TInjectionGroup::FindPointByKey(std::uint8_t type, int busNumber,
                                            std::string_view keyText) const {
  const std::string key = UpperTrim(keyText);
  for (const auto& p : points_) {
    const TPartPoint* point = p.get();
    const std::uint8_t t = point->GetType();
    std::string text;
    int number = 0;
    if (const auto* device = dynamic_cast<const TPSShuntObject*>(point->GetDevice())) {
      text = device->GetID();
      number = device->GetBus() ? device->GetBus()->GetBusNum() : 0;
    } else if (const auto* group = dynamic_cast<const TInjectionGroup*>(point->GetDevice())) {
      text = group->GetName();
    } else {
      // An unlinked point answers from the texts ReadSubData stored: text 4 is its ID or group
      // name, text 1 its bus number. With texts 42 and 1, a search for its type, bus 42 and key 1
      // finds it.
      text = point->GetText(4);
      if (t != KyPointUnlinkedGroup) number = WholeTextToInt(TrimCopy(point->GetText(1))).value_or(0);
    }
    if (type == KyPointGroup) {
      if (t == KyPointGroup && UpperTrim(text) == key) return p.get();
      continue;
    }
    if (t == type && number == busNumber && UpperTrim(text) == key) return p.get();
  }
  return nullptr;
}

}  // namespace ky
