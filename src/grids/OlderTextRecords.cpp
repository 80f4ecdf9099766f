/*
 * Writes and reads case records in the older text format: interfaces, injection groups, display
 * filters, directions, bus substations and super areas. Saving goes from SaveOlderTextRecords to
 * OpenTextFileForOutput, which has one writer per kind fill a string and puts it on disk in a
 * single step. Reading and checking share ReadRecords, which parses the lines against the case and
 * gathers the edits as closures; they run only after the last line has been accepted, so a refused
 * file leaves the case as it was. The closures hold pointers to areas, buses and devices found
 * while parsing, so nothing may remove those objects before the closures run.
 */
#include "grids/OlderTextRecords.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "files/OlderTextReaderHook.h"
#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FieldNumbers.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "grids/OlderTextInterfaces.h"
#include "grids/OlderTextWords.h"
#include "network/buses/Bus.h"
#include "network/buses/PSShuntObject.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/PartPoint.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

// Besides the log, these texts serve the file format: in upper case they are the header name that
// is written and later matched on reading, so "injection groups" becomes INJECTION GROUPS.
// Rewording one changes the header of new files and stops the header of existing ones from being
// recognized. The empty text for any other kind is how OpenTextFileForOutput detects a kind it
// must refuse.
std::string KyOlderTextKindName(int kind) {
  switch (kind) {
    case KyOlderTextInterfaces: return "interface records";
    case KyOlderTextInjectionGroups: return "injection groups";
    case KyOlderTextDisplayFilters: return "display filters";
    case KyOlderTextDirections: return "direction records";
    case KyOlderTextBusSubstations: return "bus substation records";
    case KyOlderTextSuperAreas: return "superarea records";
    default: return {};
  }
}

// Writes the area, zone and owner sections one after another in the auxiliary file format, not the
// older text one. A failing section ends the chain, and the reason is left in errorText.
bool WriteFilterSettingsSection(TPowerSystem& ps, std::ostream& out, std::string& errorText) {
  TCustomAuxFileData::WriteBanner(out, "THE FOLLOWING SECTION AREA/ZONE/OWNER FILTER SETTINGS");
  const auto section = [&](const TKyObjectClass& cls, std::vector<TKyObject*> objects,
                           std::initializer_list<std::string_view> names) {
    // A variable name that the field type table does not know is passed over without an error, so
    // a misspelt name here would only show as a missing column.
    TSGFieldList fields;
    for (std::string_view name : names)
      if (const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(name)) fields.AddField(*field, 0);
    TAuxWriteOptions options;
    options.OnlyKeyFields = true;
    options.WithSubData = false;
    return TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, objects, &fields, cls);
  };
  // The section writer takes plain TKyObject pointers, so the typed lists are copied into vectors
  // of that base type; the objects themselves are not copied.
  std::vector<TKyObject*> areas(ps.Areas().begin(), ps.Areas().end());
  std::vector<TKyObject*> zones(ps.Zones().begin(), ps.Zones().end());
  std::vector<TKyObject*> owners;
  for (int i = 0; i < ps.Owners().Count(); ++i) owners.push_back(ps.Owners().GetOwner(i));
  return section(TArea::StaticClass(), areas, {"AreaNum", "AreaName", "BGDisplayFilter"}) &&
         section(TZone::StaticClass(), zones, {"ZoneNum", "ZoneName", "BGDisplayFilter"}) &&
         section(TOwnerObject::StaticClass(), owners, {"OwnerNum", "OwnerName", "BGDisplayFilter"});
}

// Areas and zones are written by name whatever the caller's choice of identification, because the
// reader looks them up by name only. The result counts lines, so 3 areas and 2 zones give 5.
int WriteDisplayFiltersOld(const TPowerSystem& ps, std::ostream& out) {
  int lines = 0;
  for (const TArea* area : ps.Areas()) {
    out << "AREA " << KyQuoteKeyValue(area->GetName()) << (area->GetFilterIncluded() ? " 1" : " 0") << '\n';
    ++lines;
  }
  for (const TZone* zone : ps.Zones()) {
    out << "ZONE " << KyQuoteKeyValue(zone->GetName()) << (zone->GetFilterIncluded() ? " 1" : " 0") << '\n';
    ++lines;
  }
  return lines;
}

// Each super area becomes a SUPERAREA line, CONTAINS, one line per member area and END. The reader
// needs CONTAINS and END even when there are no members, so both are written for an empty super
// area too.
int WriteSuperAreasOld(const TPowerSystem& ps, std::ostream& out) {
  for (int i = 0; i < ps.SuperAreaCount(); ++i) {
    const TSuperArea* sa = ps.GetSuperArea(i);
    // The status is the third word, which is where the reader takes it from. The two zeros after
    // it are constant, and the reader looks at no word past the third.
    out << "SUPERAREA " << KyQuoteKeyValue(sa->GetName()) << "  " << IntToStrWidth(sa->GetAGCStatus(), 2)
        << "   0     0\n";
    out << "  CONTAINS\n";
    for (const TArea* area : sa->Areas()) out << "  AREA " << KyQuoteKeyValue(area->GetName()) << '\n';
    out << "  END\n";
  }
  return ps.SuperAreaCount();
}

namespace {

// The position in this table is the sense value itself: 0, 1 or 2. The writer indexes it and the
// reader searches it, so reordering the words would change the meaning of existing files.
constexpr const char* kDirectionSenses[] = {"FROM-TO", "TO-FROM", "BOTH"};

// An end of a direction: its kind word and key.
std::string DirectionEndText(const TDirection& d, int end, bool byName) {
  const std::string name = KyQuoteKeyValue(d.GetEndName(end));
  const std::string number = std::to_string(d.GetEndNumber(end));
  // Super areas and injection groups are written by name even under BY NUMBER, and
  // DirectionEndObject reads them the same way. Any kind not listed here is written as SLACK
  // without a key.
  switch (d.GetEndKind(end)) {
    case KyDirFileKindArea: return "AREA " + (byName ? name : number);
    case KyDirFileKindZone: return "ZONE " + (byName ? name : number);
    case KyDirFileKindSuperArea: return "SUPERAREA " + name;
    case KyDirFileKindInjectionGroup: return "INJECTIONGROUP " + name;
    case KyDirFileKindBus: return "BUS " + (byName ? name : number);
    default: return "SLACK";
  }
}

// The object an end line names (after FROM or TO); false when the case has none of it, or
// with the refusal in ErrorText when its number is none.
bool DirectionEndObject(TPowerSystem& ps, const std::vector<std::string>& words, bool byName,
                        const TOlderTextField& where, TKyObject*& object, std::string& errorText) {
  object = nullptr;
  if (words.empty()) return false;
  const std::string kind = AsciiUpperText(words[0]);
  // SLACK succeeds with object left null, so for the callers a null end together with true means
  // the slack, while false means that the line was not understood or names nothing in the case.
  if (kind == "SLACK") return words.size() == 1;
  if (words.size() != 2) return false;
  const std::string& key = words[1];
  // Only these three kinds can be given by number. The number is parsed just when the header said
  // BY NUMBER; under BY NAME a key such as 101 is looked up as a name.
  const bool numbered = kind == "AREA" || kind == "ZONE" || kind == "BUS";
  int number = 0;
  if (numbered && !byName) {
    const std::optional<int> n = OlderTextWholeNumber(key, where, errorText);
    if (!n) return false;
    number = *n;
  }
  if (kind == "AREA")
    object = byName ? static_cast<TKyObject*>(ps.GetAreaByName(key)) : ps.GetAreaByNumber(number);
  else if (kind == "ZONE")
    object = byName ? static_cast<TKyObject*>(ps.GetZoneByName(key)) : ps.GetZoneByNumber(number);
  else if (kind == "BUS")
    object = byName ? static_cast<TKyObject*>(ps.GetBusByName(key)) : ps.GetBusByNumber(number);
  else if (kind == "SUPERAREA") {
    int index = 0;
    object = ps.FindSuperAreaByName(key, index);
  } else if (kind == "INJECTIONGROUP")
    object = ps.FindInjectionGroupByName(key);
  // An unknown kind word matches no branch above and also ends here with a null object, so it is
  // refused like a name the case lacks.
  return object != nullptr;
}

// One parsed direction, held until the whole file has been accepted. Source and Sink point to
// objects of the case and are not owned; null stands for the slack.
struct TDirectionRecord {
  int Number = 0;
  std::string Name;
  TKyObject* Source = nullptr;
  TKyObject* Sink = nullptr;
  bool Include = true;
  std::uint8_t Sense = 0;
};

// Reads the kind-13 lines; false with the line's reason.
bool ReadDirectionLines(const std::string& fileName, const std::vector<std::pair<int, std::string>>& lines,
                        TPowerSystem& ps, std::vector<TDirectionRecord>& records, std::string& errorText) {
  // A file without data lines counts as zero records and needs no header. Otherwise the first line
  // must say how areas, zones and buses are identified in all records after it.
  if (lines.empty()) return true;
  const std::string header = AsciiUpperText(std::string(TrimBlankView(lines[0].second)));
  if (header != "BY NUMBER" && header != "BY NAME") {
    errorText = OlderTextLineError(fileName, lines[0].first, "expected BY NUMBER or BY NAME");
    return false;
  }
  const bool byName = header == "BY NAME";
  // A record takes exactly four lines: DIRECTION at i, FROM at i + 1, TO at i + 2 and the flags at
  // i + 3, so i moves on by 4 at the end of the body. With the BY line at index 0, records start
  // at 1, 5, 9 and so on.
  for (std::size_t i = 1; i < lines.size();) {
    // DIRECTION, its number and the rest of the line as its name.
    const auto& [n, text] = lines[i];
    const std::string line(TrimBlankView(text));
    // The name is not quoted and may hold blanks, so this line is read as a stream instead of
    // being split into words. "DIRECTION   3  North to South" gives the number 3 and, after
    // trimming, the name "North to South".
    std::istringstream head(line);
    std::string word;
    std::string numberText;
    head >> word >> numberText;
    if (AsciiUpperText(word) != "DIRECTION" || numberText.empty()) {
      errorText = OlderTextLineError(fileName, n, "expected DIRECTION, a number and a name");
      return false;
    }
    const std::optional<int> number = OlderTextWholeNumber(numberText, {fileName, n, "DIRECTION", "number"}, errorText);
    if (!number) return false;
    std::string name;
    std::getline(head, name);
    TDirectionRecord record;
    record.Number = *number;
    record.Name = std::string(TrimBlankView(name));
    // This check comes before the next three lines are indexed. With the header and one full
    // record there are 5 lines and i is 1, so 4 >= 5 is false and the record is read; with 4 lines
    // it is refused.
    if (i + 3 >= lines.size()) {
      errorText = fileName + ": the last direction record is not complete";
      return false;
    }
    for (int end = 0; end < 2; ++end) {
      const auto& [en, etext] = lines[i + 1 + static_cast<std::size_t>(end)];
      const TOlderTextWords w = SplitOlderTextWords(etext);
      const char* expected = end == 0 ? "FROM" : "TO";
      // The words after FROM or TO. For a blank line there is no first word to drop, and stepping
      // past the beginning of an empty list would be undefined, hence the choice of offset.
      std::vector<std::string> rest(w.Items.begin() + (w.Items.empty() ? 0 : 1), w.Items.end());
      TKyObject*& object = end == 0 ? record.Source : record.Sink;
      const TOlderTextField where{fileName, en, "DIRECTION", end == 0 ? "source number" : "sink number"};
      // Kept apart from errorText so that the code below can tell a malformed number, which has
      // its own message naming the field, from an end that is simply not recognized.
      std::string numberError;
      // The order matters: the first word is looked at only once the list is known not to be
      // empty, and the case is searched only when the line starts with the expected keyword.
      if (!w.Valid || w.Items.empty() || AsciiUpperText(w.Items[0]) != expected ||
          !DirectionEndObject(ps, rest, byName, where, object, numberError)) {
        if (!numberError.empty()) {
          errorText = numberError;
          return false;
        }
        errorText = OlderTextLineError(fileName, en, std::string("expected ") + expected +
                                                " and an end the case has (AREA, ZONE, BUS, SUPERAREA, "
                                                "INJECTIONGROUP or SLACK)");
        return false;
      }
    }
    const auto& [fn, ftext] = lines[i + 3];
    const TOlderTextWords flags = SplitOlderTextWords(ftext);
    // 3 means that no sense was found. It stays 3 unless the line has exactly two words and the
    // second is in the table, and because sense > 2 is tested first below, Items[0] is never
    // touched on an empty line.
    std::uint8_t sense = 3;
    if (flags.Valid && flags.Items.size() == 2)
      for (std::uint8_t k = 0; k < 3; ++k)
        if (AsciiUpperText(flags.Items[1]) == kDirectionSenses[k]) sense = k;
    if (sense > 2 || (flags.Items[0] != "0" && flags.Items[0] != "1")) {
      errorText = OlderTextLineError(fileName, fn, "expected 1 or 0 and FROM-TO, TO-FROM or BOTH");
      return false;
    }
    record.Include = flags.Items[0] == "1";
    record.Sense = sense;
    records.push_back(record);
    i += 4;
  }
  return true;
}

}  // namespace

// The units digit of identifyBy picks the BY line and the form of the keys, and the reader then
// follows the BY line. The direction's name goes out unquoted, because the reader takes the whole
// rest of the line as the name.
int WriteDirectionsOld(const TPowerSystem& ps, std::ostream& out, int identifyBy) {
  const bool byName = identifyBy % 10 == 1;
  out << (byName ? "BY NAME" : "BY NUMBER") << '\n';
  for (const auto& d : ps.Directions()) {
    out << "DIRECTION   " << d->GetNumber() << "  " << d->GetName() << '\n';
    out << "  FROM " << DirectionEndText(*d, 1, byName) << '\n';
    out << "  TO " << DirectionEndText(*d, 2, byName) << '\n';
    // A sense outside 0 to 2 is written as FROM-TO, which keeps the index within the table.
    out << (d->GetInclude() ? "1  " : "0  ") << kDirectionSenses[d->GetSense() < 3 ? d->GetSense() : 0] << '\n';
  }
  return ps.DirectionCount();
}

namespace {

// ---- Injection groups ----

struct TPointRecord {
  // The defaults matter little, since a record is stored only after its line has supplied type,
  // factor, kind and flag.
  std::uint8_t Type = KyPointGen;
  TPSElement* Device = nullptr;  // null for a group point: GroupName names it
  std::string GroupName;
  double Factor = 0;
  std::uint8_t Kind = KyPFSpecified;
  // The opposite of the last word on the line, which tells whether to recompute: NO gives true and
  // YES gives false. The writer inverts it the same way.
  bool Fixed = true;
};

// A group as the file gives it, its points in file order. It stays separate from the case's groups
// until ApplyInjectionGroups merges it in.
struct TGroupRecord {
  std::string Name;
  std::vector<TPointRecord> Points;
};

// Tries every kind between the two bounds and compares its text, so the kinds must stay contiguous
// with KyPFSpecified lowest and KyPFMaxShuntMvar highest; a kind outside that range would be
// written but not read back.
std::optional<std::uint8_t> FactorKindFromText(std::string_view text) {
  const std::string upper = AsciiUpperText(std::string(TrimBlankView(text)));
  for (std::uint8_t kind = KyPFSpecified; kind <= KyPFMaxShuntMvar; ++kind)
    if (PartPointKindText(kind) == upper) return kind;
  return std::nullopt;
}

// The factor, kind and recompute flag of a point line (its last three words); false, with
// the refusal in ErrorText when the factor is no number.
bool ReadPointValues(const std::vector<std::string>& words, const TOlderTextField& factorField, TPointRecord& point,
                     std::string& errorText) {
  // Counting from the end lets one routine serve both line shapes, with 5 and with 6 words. It
  // needs at least three words, so the caller compares the word count before calling.
  const std::size_t n = words.size();
  // The kind and the flag are checked before the factor. When either is wrong, errorText stays
  // empty and the caller gives its general message; only a bad factor brings its own.
  const std::optional<std::uint8_t> kind = FactorKindFromText(words[n - 2]);
  const std::string recompute = AsciiUpperText(words[n - 1]);
  if (!kind || (recompute != "YES" && recompute != "NO")) return false;
  const std::optional<double> factor = OlderTextNumber(words[n - 3], factorField, errorText);
  if (!factor) return false;
  point.Factor = *factor;
  point.Kind = *kind;
  point.Fixed = recompute == "NO";
  return true;
}

// Reads the kind-5 lines; false with the line's reason.
bool ReadInjectionGroupLines(const std::string& fileName, const std::vector<std::pair<int, std::string>>& lines,
                             TPowerSystem& ps, std::vector<TGroupRecord>& groups, std::string& errorText,
                             bool withoutCaseGroups) {
  // Devices are found as the auxiliary file's points find theirs.
  const TInjectionGroup finder("", &ps);
  // True between an INJECTIONGROUP line that opens a group and its END. The same keyword inside a
  // group is a point that nests another group, so this flag alone decides how such a line is read.
  bool inside = false;
  // The group points with their lines, checked once every group of the file is known.
  std::vector<std::pair<int, std::string>> groupPoints;
  for (const auto& [n, text] : lines) {
    const TOlderTextWords w = SplitOlderTextWords(text);
    if (!w.Valid) {
      errorText = OlderTextLineError(fileName, n, "a quoted name is not closed");
      return false;
    }
    const std::string what = w.Items.empty() ? std::string() : AsciiUpperText(w.Items[0]);
    if (!inside) {
      if (what != "INJECTIONGROUP" || w.Items.size() != 2 || TrimBlankView(w.Items[1]).empty()) {
        errorText = OlderTextLineError(fileName, n, "expected INJECTIONGROUP and a quoted name");
        return false;
      }
      groups.push_back({std::string(TrimBlankView(w.Items[1])), {}});
      inside = true;
      continue;
    }
    if (what == "END" && w.Items.size() == 1) {
      inside = false;
      continue;
    }
    TPointRecord point;
    const std::optional<std::uint8_t> type = PartPointTypeFromText(what);
    // A group point has 5 words (type, name, factor, kind, flag); a device point has 6, with a bus
    // and an ID in place of the name, as in GEN 101 1 50 followed by kind and flag. An
    // unrecognized type expects 6 here but is refused by the test on type.
    const std::size_t words = type == KyPointGroup ? 5 : 6;
    std::string factorError;
    if (!type || w.Items.size() != words ||
        !ReadPointValues(w.Items, {fileName, n, "INJECTIONGROUP point", "factor"}, point, factorError)) {
      if (!factorError.empty()) {
        errorText = factorError;
        return false;
      }
      errorText = OlderTextLineError(fileName, n,
                            "expected GEN, LOAD or SHUNT with a bus and an ID, or INJECTIONGROUP with a name, then "
                            "the factor, the quoted factor kind and YES or NO");
      return false;
    }
    point.Type = *type;
    if (*type == KyPointGroup) {
      point.GroupName = TrimBlankView(w.Items[1]);
      // Only direct self-membership can be seen from one line, with upper and lower case taken as
      // equal. Longer loops, such as A in B and B in A, are left to the check made after the
      // groups are applied.
      if (AsciiSameText(point.GroupName, groups.back().Name)) {
        errorText = OlderTextLineError(fileName, n, "a group cannot hold itself");
        return false;
      }
      groupPoints.emplace_back(n, point.GroupName);
    } else {
      // The file does not say whether buses are given by number or by name, so the word is handed
      // on as it stands and the resolver works it out. Its message is added to the refusal.
      const TPointResolution found = finder.ResolvePointDevice(*type, w.Items[1], nullptr, w.Items[2]);
      if (!found.Device) {
        errorText = OlderTextLineError(fileName, n, "the case has no such device: " + found.Message);
        return false;
      }
      point.Device = found.Device;
    }
    groups.back().Points.push_back(std::move(point));
  }
  if (inside) {
    errorText = fileName + ": the last injection group has no END";
    return false;
  }
  for (const auto& [n, name] : groupPoints) {
    // With withoutCaseGroups only the groups of the file itself count. A point that names group G
    // then passes only if the file also defines G, even when the case already has a group of that
    // name.
    bool known = !withoutCaseGroups && ps.FindInjectionGroupByName(name) != nullptr;
    for (const TGroupRecord& g : groups) known = known || AsciiSameText(g.Name, name);
    if (!known) {
      errorText = OlderTextLineError(fileName, n, "neither the case nor the file has the injection group " + KyQuoteKeyValue(name));
      return false;
    }
  }
  return true;
}

// Merges the parsed groups into the case. A group that exists is kept and its points are added or
// updated; points that the file does not mention are not removed here.
void ApplyInjectionGroups(TPowerSystem& ps, const std::vector<TGroupRecord>& groups) {
  // Every group first, so that a group point may name one defined after it.
  std::vector<TInjectionGroup*> made;
  for (const TGroupRecord& g : groups) {
    TInjectionGroup* group = ps.FindInjectionGroupByName(g.Name);
    if (!group) {
      const int index = ps.AddInjectionGroup(std::make_unique<TInjectionGroup>(g.Name, &ps));
      group = ps.GetInjectionGroup(index);
    }
    // A group that could not be obtained is still recorded, as null, so that made[i] keeps
    // belonging to groups[i] in the second pass.
    made.push_back(group);
  }
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (!made[i]) continue;
    for (const TPointRecord& p : groups[i].Points) {
      // A device was resolved while reading, but a nested group is looked up by name only now,
      // because it may have been created by the loop above.
      TPSElement* device = p.Device ? p.Device : ps.FindInjectionGroupByName(p.GroupName);
      if (device) made[i]->AddOrUpdatePoint(device, p.Type, p.Fixed, p.Kind, p.Factor);
    }
  }
  // Groups of the file may nest each other in a loop.
  ps.CheckInjectionGroups();
}

}  // namespace

// Writes each group with its points and END. Points without a linked device cannot be named in the
// file, so they are skipped and counted; the caller may pass null for unlinkedLeftOut if it does
// not need that count. The return value counts groups, not points.
int WriteInjectionGroupsOld(const TPowerSystem& ps, std::ostream& out, int identifyBy, int* unlinkedLeftOut) {
  const bool byName = identifyBy % 10 == 1;
  int unlinked = 0;
  for (const auto& group : ps.InjectionGroups()) {
    out << "INJECTIONGROUP " << KyQuoteKeyValue(group->GetName()) << '\n';
    for (const auto& point : group->Points()) {
      const std::uint8_t type = point->GetType();
      const TPSElement* device = point->GetDevice();
      if (IsUnlinkedPointType(type) || !device) {
        ++unlinked;
        continue;
      }
      out << "  " << PartPointTypeText(type) << ' ';
      if (type == KyPointGroup) {
        out << KyQuoteKeyValue(static_cast<const TInjectionGroup*>(device)->GetName());
      } else {
        // Every point type other than a group is taken to refer to a shunt object at a bus; a new
        // point type for which this does not hold would need its own branch before this cast.
        const auto* shunt = static_cast<const TPSShuntObject*>(device);
        const TBus* bus = shunt->GetBus();
        out << (byName ? KyQuoteKeyValue(bus->GetNameNomVoltText()) : std::to_string(bus->GetBusNum())) << ' '
            << KyQuoteKeyValue(TrimBlankView(shunt->GetID()));
      }
      // The factor is formatted so that reading it gives the same double again, and the kind is
      // quoted so that a text with blanks stays one word.
      out << ' ' << FormatRealRoundTrip(point->GetFactor()) << ' ' << KyQuoteKeyValue(PartPointKindText(point->GetKind()))
          << (point->GetFixed() ? " NO" : " YES") << '\n';
    }
    out << "  END\n";
  }
  if (unlinkedLeftOut) *unlinkedLeftOut = unlinked;
  return ps.InjectionGroupCount();
}

// Two digits of identifyBy are used: the tens digit for the bus (1 by name, otherwise by number)
// and the units digit for the substation (1 by name, 2 by ID, otherwise by number). For example,
// 12 gives the header NAME SUBID, and 1 gives NUMBER NAME.
int WriteBusSubstationsOld(const TPowerSystem& ps, std::ostream& out, int identifyBy) {
  const bool busByName = (identifyBy / 10) % 10 == 1;
  const int subBy = identifyBy % 10;
  out << (busByName ? "NAME " : "NUMBER ") << (subBy == 1 ? "NAME" : subBy == 2 ? "SUBID" : "NUMBER") << '\n';
  int count = 0;
  for (const TBus* bus : ps.Buses()) {
    const TSubstation* sub = bus ? bus->GetSubstation() : nullptr;
    if (!sub) continue;
    // The substation's number, name and ID are written on every line whatever the header says; the
    // header only tells the reader which of them is the key. No separate blank follows the bus, so
    // the padding of the number to width 12 keeps the two apart.
    out << (busByName ? KyQuoteKeyValue(bus->GetName().substr(0, 8)) : IntToStrWidth(bus->GetBusNum(), 5))
        << IntToStrWidth(sub->GetNumber(), 12) << ' ' << KyQuoteKeyValue(sub->GetName()) << ' '
        << KyQuoteKeyValue(sub->GetSubID()) << '\n';
    ++count;
  }
  return count;
}

// Returns the number of records written, or -1 with the reason in errorText. 0 has two meanings:
// the user declined to replace the file, which is then untouched, or the case had no such records,
// in which case the file is still written.
int OpenTextFileForOutput(const std::string& fileName, const TPowerSystem& ps, int identifyBy, int askStyle, int kind,
                          std::string& errorText, bool plain) {
  const std::string name = KyOlderTextKindName(kind);
  // An unknown kind is refused before any question about the file is asked. This also lets the
  // last branch of the chain below stand for bus substations without testing for them.
  if (name.empty()) {
    errorText = "No older text records of kind " + std::to_string(kind);
    return -1;
  }
  bool append = false;
  std::error_code ec;
  if (std::filesystem::exists(fileName, ec)) {
    if (askStyle == KyAskOverwriteAppendCancel) {
      // Yes overwrites, No appends.
      const int answer = KyMessageDlg(UTF8ToWide("The file " + fileName + " exists. Overwrite it (Yes) or append to it (No)?"),
                                      KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultYes, false);
      if (answer == KyResultCancel) return 0;
      append = answer == KyResultNo;
    } else {
      const int answer = KyMessageDlg(UTF8ToWide("The file " + fileName + " exists. Overwrite it?"), KyDlgConfirmation,
                                      KyBtnYes | KyBtnNo, 0, KyResultYes, false);
      if (answer != KyResultYes) return 0;
    }
  }
  // The text is built completely in memory, so the file on disk is touched only once all the
  // records are ready.
  std::ostringstream out;
  if (!plain) out << "<HEADER>\n" << AsciiUpperText(name) << "\n</HEADER>\n<DATA>\n";
  int count = 0;
  int unlinked = 0;
  if (kind == KyOlderTextInjectionGroups)
    count = WriteInjectionGroupsOld(ps, out, identifyBy, &unlinked);
  else if (kind == KyOlderTextDisplayFilters)
    count = WriteDisplayFiltersOld(ps, out);
  else if (kind == KyOlderTextSuperAreas)
    count = WriteSuperAreasOld(ps, out);
  else if (kind == KyOlderTextDirections)
    count = WriteDirectionsOld(ps, out, identifyBy);
  else if (kind == KyOlderTextInterfaces)
    count = WriteInterfacesOld(ps, out, identifyBy);
  else
    count = WriteBusSubstationsOld(ps, out, identifyBy);
  if (!plain) out << "</DATA>\n";
  if (!WriteTextFileSafely(fileName, out.str(), append, errorText)) return -1;
  // Only the injection group writer sets this count, so for the other kinds it stays 0 and no
  // message appears.
  if (unlinked > 0)
    AddMessageToLog(UTF8ToWide(std::to_string(unlinked) +
                               " participation points whose devices are not in the case were not written to " +
                               fileName + "."),
                    true);
  AddMessageToLog(UTF8ToWide(std::to_string(count) + " " + name) +
                      GetLogText("TextFiles", "KYS_Log_recordswerewrittentofile") + UTF8ToWide(fileName + "."),
                  true);
  return count;
}

int SaveOlderTextRecords(const std::string& fileName, const TPowerSystem& ps, bool identifyByName, int kind,
                         std::string_view plainExtension, int plainAskStyle, std::string_view logUnit,
                         std::string& errorText) {
  // The comparison ignores case and includes the dot, as path::extension returns it, so
  // plainExtension has to be given like ".inf"; a file ending in ".INF" then counts as plain too.
  // Plain files get no header or data markers, and their own overwrite question.
  const bool plain =
      AsciiUpperText(std::filesystem::path(fileName).extension().string()) == AsciiUpperText(plainExtension);
  // Only 0 or 1 is passed on, so the tens digit is 0 and bus substation records saved this way
  // give buses by number, while the flag decides how substations are identified.
  const int written = OpenTextFileForOutput(fileName, ps, identifyByName ? 1 : 0,
                                            plain ? plainAskStyle : KyAskOverwriteAppendCancel, kind, errorText, plain);
  // A result of -1 is not logged here; the caller gets the reason through errorText.
  if (written == 0)
    AddMessageToLog(GetLogText(logUnit, "KYS_Log_Norecordswerewritten"), true);
  else if (written > 0)
    AddMessageToLog(GetLogText(logUnit, "KYS_Log_Savedrecordstofile:1") + UTF8ToWide(KyOlderTextKindName(kind)) +
                        GetLogText(logUnit, "KYS_Log_Savedrecordstofile:2") + UTF8ToWide(fileName) + u".",
                    true);
  return written;
}

namespace {

// The records of the file read and checked; the case changed only with Apply.
int ReadRecords(const std::string& fileName, TPowerSystem& ps, int kind, bool apply, std::string& errorText,
                bool withoutCaseGroups = false) {
  std::vector<std::pair<int, std::string>> lines;
  std::string headerName;
  if (!ReadOlderTextDataLines(fileName, lines, headerName, errorText)) return -1;
  // The header in the file outranks the kind the caller asked for. Without a header, as in a plain
  // file, or with an unknown one, the caller's kind stands.
  for (const int named : {KyOlderTextInterfaces, KyOlderTextInjectionGroups, KyOlderTextDisplayFilters,
                          KyOlderTextDirections, KyOlderTextBusSubstations, KyOlderTextSuperAreas})
    if (!headerName.empty() && headerName == AsciiUpperText(KyOlderTextKindName(named))) kind = named;
  // Every line is read and checked first; the changes are made when the whole file reads.
  std::vector<std::function<void()>> changes;
  int records = 0;
  if (kind == KyOlderTextInjectionGroups) {
    std::vector<TGroupRecord> read;
    if (!ReadInjectionGroupLines(fileName, lines, ps, read, errorText, withoutCaseGroups)) return -1;
    // The closure takes its own copy of the groups, since the local list is gone when this block
    // ends. It can hold the case by reference because the closures run before this function
    // returns.
    if (!read.empty()) changes.push_back([&ps, read] { ApplyInjectionGroups(ps, read); });
    records = static_cast<int>(read.size());
  } else if (kind == KyOlderTextDisplayFilters) {
    for (const auto& [n, text] : lines) {
      const TOlderTextWords w = SplitOlderTextWords(text);
      const std::string what = w.Items.empty() ? std::string() : AsciiUpperText(w.Items[0]);
      if (!w.Valid || w.Items.size() != 3 || (what != "AREA" && what != "ZONE") ||
          (w.Items[2] != "0" && w.Items[2] != "1")) {
        errorText = OlderTextLineError(fileName, n, "expected AREA or ZONE, a quoted name and 1 or 0");
        return -1;
      }
      // Names are looked up while reading, so an area or zone the case lacks refuses the whole
      // file before any filter has changed.
      TBusGroup* group = what == "AREA" ? static_cast<TBusGroup*>(ps.GetAreaByName(w.Items[1]))
                                        : static_cast<TBusGroup*>(ps.GetZoneByName(w.Items[1]));
      if (!group) {
        errorText = OlderTextLineError(fileName, n, "the case has no " + AsciiLowerText(what) + " named " + KyQuoteKeyValue(w.Items[1]));
        return -1;
      }
      const bool shown = w.Items[2] == "1";
      changes.push_back([group, shown] { group->SetFilterIncluded(shown); });
      ++records;
    }
  } else if (kind == KyOlderTextSuperAreas) {
    // The name of the open record, empty between records. Together with inside it enforces the
    // order SUPERAREA, CONTAINS, any number of AREA lines, END; whatever comes out of turn reaches
    // the last branch and is refused.
    std::string current;
    int status = 0;
    std::vector<TArea*> members;
    bool inside = false;
    for (const auto& [n, text] : lines) {
      const TOlderTextWords w = SplitOlderTextWords(text);
      const std::string what = w.Items.empty() ? std::string() : AsciiUpperText(w.Items[0]);
      if (!w.Valid) {
        errorText = OlderTextLineError(fileName, n, "a quoted name is not closed");
        return -1;
      }
      // A super area record ends with END before the next begins.
      if (what == "SUPERAREA" && w.Items.size() >= 2 && !inside && current.empty()) {
        current = w.Items[1];
        // A missing status counts as 0. One that is present must be a whole number from 0 to 5, so
        // the narrowing to an 8-bit value further down loses nothing.
        const std::optional<int> s = w.Items.size() >= 3 ? StrictIntText(w.Items[2]) : std::optional<int>(0);
        if (!s || *s < 0 || *s > 5) {
          errorText = OlderTextLineError(fileName, n, "the AGC status is no number from 0 to 5");
          return -1;
        }
        status = *s;
        members.clear();
      } else if (what == "CONTAINS" && !current.empty()) {
        inside = true;
      } else if (what == "AREA" && inside && w.Items.size() == 2) {
        TArea* area = ps.GetAreaByName(w.Items[1]);
        if (!area) {
          errorText = OlderTextLineError(fileName, n, "the case has no area named " + KyQuoteKeyValue(w.Items[1]));
          return -1;
        }
        members.push_back(area);
      } else if (what == "END" && inside) {
        inside = false;
        // The name, status and members are captured by value because these variables are reused
        // for the next record. The lookup waits until the closure runs, so a later record can find
        // a super area that an earlier one added.
        changes.push_back([&ps, name = current, status, members] {
          int index = 0;
          TSuperArea* sa = ps.FindSuperAreaByName(name, index);
          if (!sa) sa = ps.AddSuperArea(new TSuperArea(static_cast<std::uint8_t>(status), &ps, name));
          if (!sa) return;
          sa->SetAGCStatus(static_cast<std::uint8_t>(status));
          // The listed areas are added to those a found super area already has; this step takes
          // none out.
          for (TArea* area : members) sa->AddArea(area);
        });
        current.clear();
        ++records;
      } else {
        errorText = OlderTextLineError(fileName, n, "unexpected line in a super area record");
        return -1;
      }
    }
    if (inside || !current.empty()) {
      errorText = fileName + ": the last super area record has no END";
      return -1;
    }
  } else if (kind == KyOlderTextBusSubstations) {
    // The first line sets busByName and subBy for all the lines that follow, and header makes sure
    // it is read just once.
    bool busByName = false;
    int subBy = 0;
    bool header = true;
    for (const auto& [n, text] : lines) {
      const TOlderTextWords w = SplitOlderTextWords(text);
      if (header) {
        if (!w.Valid || w.Items.size() != 2) {
          errorText = OlderTextLineError(fileName, n, "expected how buses and substations are named");
          return -1;
        }
        const std::string bus = AsciiUpperText(w.Items[0]);
        const std::string sub = AsciiUpperText(w.Items[1]);
        if ((bus != "NUMBER" && bus != "NAME") || (sub != "NUMBER" && sub != "NAME" && sub != "SUBID")) {
          errorText = OlderTextLineError(fileName, n, "expected NUMBER or NAME, then NUMBER, NAME or SUBID");
          return -1;
        }
        busByName = bus == "NAME";
        subBy = sub == "NAME" ? 1 : sub == "SUBID" ? 2 : 0;
        header = false;
        continue;
      }
      if (!w.Valid || w.Items.size() != 4) {
        errorText = OlderTextLineError(fileName, n, "expected a bus, a substation number, name and ID");
        return -1;
      }
      // The substation number must be a whole number even when the header names substations by
      // name or ID, because all three values are passed on with the change.
      const std::optional<int> subNumber =
          OlderTextWholeNumber(w.Items[1], {fileName, n, "bus substation", "substation number"}, errorText);
      if (!subNumber) return -1;
      TBus* bus = nullptr;
      if (busByName) {
        // Names are compared on the first eight characters, as the writer cuts them, and the case
        // of letters counts. If several buses share those characters, the first in the case's
        // order is taken.
        for (TBus* b : ps.Buses())
          if (b && b->GetName().substr(0, 8) == w.Items[0]) {
            bus = b;
            break;
          }
      } else {
        const std::optional<int> number =
            OlderTextWholeNumber(w.Items[0], {fileName, n, "bus substation", "bus number"}, errorText);
        if (!number) return -1;
        bus = ps.GetBusByNumber(*number);
      }
      if (!bus) {
        errorText = OlderTextLineError(fileName, n, "the case has no bus " + w.Items[0]);
        return -1;
      }
      changes.push_back([&ps, bus, number = *subNumber, name = w.Items[2], id = w.Items[3], subBy] {
        // All three calls get the same number, ID and name; subBy only decides which of them
        // identifies the substation.
        if (subBy == 1)
          ps.SetBusSubstationByName(bus, number, 0, id, name);
        else if (subBy == 2)
          ps.SetBusSubstationByID(bus, number, 0, id, name);
        else
          ps.SetBusSubstationByNumber(bus, number, false, 0, id, name);
      });
      ++records;
    }
  } else if (kind == KyOlderTextDirections) {
    std::vector<TDirectionRecord> read;
    if (!ReadDirectionLines(fileName, lines, ps, read, errorText)) return -1;
    for (const TDirectionRecord& r : read) {
      changes.push_back([&ps, r] {
        int index = 0;
        TDirection* d = ps.FindDirectionByName(r.Name, index);
        // A new direction and a found one both go through the setters below. The sense is not
        // among the constructor's arguments, so SetSense is the only way it reaches a new
        // direction.
        if (!d) d = ps.AddDirection(std::make_unique<TDirection>(r.Name, &ps, r.Include, r.Sink, r.Source, r.Number));
        if (!d) return;
        d->SetNumber(r.Number);
        d->SetSource(r.Source);
        d->SetSink(r.Sink);
        d->SetInclude(r.Include);
        d->SetSense(r.Sense);
      });
      ++records;
    }
  } else if (kind == KyOlderTextInterfaces) {
    // The interface reader adds its changes to the same list, so they too wait for the whole file
    // and are dropped in a check. Its -1 comes with errorText already filled in.
    records = ReadInterfacesOld(fileName, lines, ps, changes, errorText);
    if (records < 0) return -1;
  } else {
    errorText = "No older text records of kind " + std::to_string(kind);
    return -1;
  }
  // A check ends here: the closures are dropped without being run, and the count is the number of
  // records that applying would have processed.
  if (!apply) return records;
  for (const std::function<void()>& change : changes) change();
  // A file without records leaves the modified flag alone, so reading it does not mark the case as
  // changed.
  if (!changes.empty()) ps.SetModified(true);
  return records;
}

}  // namespace

// Reads the file and applies it, giving the number of records or -1 with the reason. Groups
// already in the case count when group points are checked, since the default for withoutCaseGroups
// is false.
int ReadOlderTextRecords(const std::string& fileName, TPowerSystem& ps, int kind, std::string& errorText) {
  return ReadRecords(fileName, ps, kind, true, errorText);
}

// Goes through the same parsing and lookups as a real read, so it reports the same refusals, but
// applies nothing. withoutCaseGroups affects injection groups only; it suits a check of whether a
// file stands on its own, without the groups of the current case.
int CheckOlderTextRecords(const std::string& fileName, TPowerSystem& ps, int kind, std::string& errorText,
                          bool withoutCaseGroups) {
  return ReadRecords(fileName, ps, kind, false, errorText, withoutCaseGroups);
}

// Registers the applying reader with the hook in the files folder, so code there can read these
// records without calling this module directly. It has to run before anything relies on the hook
// to reach this reader.
void InstallOlderTextRecordReader() {
  SetOlderTextRecordReader([](const std::string& fileName, TPowerSystem& ps, int kind, std::string& errorText) {
    return ReadOlderTextRecords(fileName, ps, kind, errorText);
  });
}

}  // namespace ky
