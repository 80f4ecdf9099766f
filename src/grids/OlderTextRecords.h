// The older text records of interfaces (kind 4, laid out in OlderTextInterfaces.h), injection
// groups (kind 5), area, zone and owner display filters (kind 7), bus substation assignments
// (kind 14) and super areas (kind 15), which the grids export and import, and the filter
// settings section of an auxiliary file.
//
// A file of a kind is, unless written plain:
//
//   <HEADER>
//   DISPLAY FILTERS                (the kind's name upper-cased)
//   </HEADER>
//   <DATA>
//   AREA 'North' 1                 (kind 7: AREA or ZONE, the name, 1 shown or 0)
//   SUPERAREA 'West'   0   0     0 (kind 15: the name, the AGC status, then the members:
//     CONTAINS                      "  AREA 'name'" lines up to "  END")
//   NUMBER NUMBER                  (kind 14: how buses and substations are named, then per
//     17          3 'Sub 3' 'S3'    bus its number or quoted name and its substation's
//                                   number, quoted name and quoted ID)
//   BY NUMBER                      (kind 13: how areas, zones and buses are named, then per
//   DIRECTION   4  North to South   direction its number and name, its source and sink as
//     FROM AREA 1                   AREA, ZONE or BUS with a number or quoted name, SUPERAREA
//     TO SLACK                      or INJECTIONGROUP with a quoted name, or SLACK, and its
//   1  BOTH                         include flag and sense: FROM-TO, TO-FROM or BOTH)
//   INJECTIONGROUP 'West'          (kind 5: the group's name, then per point its kind, bus
//     GEN 17 '1' 10 'SPECIFIED' NO  number or quoted name_kV, quoted ID, factor, quoted factor
//     INJECTIONGROUP 'East' 1 'SPECIFIED' NO   kind and YES when the factor is recomputed from
//     END                           its kind; a group point names its group)
//   </DATA>
//
// Names are quoted with single quotes, an inner quote doubled.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace ky {

class TPowerSystem;

inline constexpr int KyOlderTextInterfaces = 4;
inline constexpr int KyOlderTextInjectionGroups = 5;
inline constexpr int KyOlderTextDisplayFilters = 7;
inline constexpr int KyOlderTextDirections = 13;
inline constexpr int KyOlderTextBusSubstations = 14;
inline constexpr int KyOlderTextSuperAreas = 15;

// "interface records", "injection groups", "display filters", "direction records", "bus
// substation records", "superarea records";
// empty for another kind.
std::string KyOlderTextKindName(int kind);

// The filter settings section: the banner, then DATA blocks of areas, zones and owners with
// their numbers, names and display filter flags, each followed by an empty line.
bool WriteFilterSettingsSection(TPowerSystem& ps, std::ostream& out, std::string& errorText);

// The records of the kinds; the number of lines (kind 7) or records written.
int WriteDisplayFiltersOld(const TPowerSystem& ps, std::ostream& out);
int WriteSuperAreasOld(const TPowerSystem& ps, std::ostream& out);
// IdentifyBy: the units digit names the buses of points (0 by number, 1 by name_kV). The
// number of groups written; points whose device is not in the case are left out and
// counted in UnlinkedLeftOut.
int WriteInjectionGroupsOld(const TPowerSystem& ps, std::ostream& out, int identifyBy, int* unlinkedLeftOut = nullptr);
// IdentifyBy: the units digit names areas, zones and buses (0 by number, 1 by name); the
// interface records (kind 4) are in OlderTextInterfaces.h.
int WriteDirectionsOld(const TPowerSystem& ps, std::ostream& out, int identifyBy);
// IdentifyBy: the tens digit names buses (0 by number, 1 by name), the units digit
// substations (0 by number, 1 by name, 2 by ID).
int WriteBusSubstationsOld(const TPowerSystem& ps, std::ostream& out, int identifyBy);

// Ask styles for an existing file.
inline constexpr int KyAskOverwriteAppendCancel = 0;
inline constexpr int KyAskOverwriteYesNo = 1;
// Writes the kind's records to the file (tagged unless Plain), asking first about an
// existing file (Overwrite / Append / Cancel, or an overwrite Yes / No). The number of
// records written; 0 when cancelled; -1 with the reason when the file cannot be written.
int OpenTextFileForOutput(const std::string& fileName, const TPowerSystem& ps, int identifyBy, int askStyle,
                          int kind, std::string& errorText, bool plain = false);
// A grid's save of the kind's records: a file whose extension is PlainExtension (any letter
// case, with its dot) is written plain, asking PlainAskStyle about an existing file; any
// other is tagged, offering Overwrite / Append / Cancel. Buses, areas and zones are named by
// name or by number. The log, under LogUnit's texts, says that no records were written or
// that they were saved to the file. Answers as OpenTextFileForOutput.
int SaveOlderTextRecords(const std::string& fileName, const TPowerSystem& ps, bool identifyByName, int kind,
                         std::string_view plainExtension, int plainAskStyle, std::string_view logUnit,
                         std::string& errorText);

// Reads a file of the kind into the case; a tagged file's header names the kind it holds,
// which then goes before the kind given. A line that cannot be read, or names an area,
// zone, bus or device the case does not have, is refused naming its line; the case is
// changed only when the whole file reads. The number of records read; -1 with the reason on
// failure. A direction read whose name the case has is edited; another is added (replacing
// one between the same two ends). An injection group read whose name the case has (in any
// letter case) takes the points read beside its own (a point of the same device is
// updated); a group point may name a group defined later in the file.
int ReadOlderTextRecords(const std::string& fileName, TPowerSystem& ps, int kind, std::string& errorText);
// The same read without changing the case: the number of records the file would read; -1
// with the reason it would be refused.
// WithoutCaseGroups: checked as if the case's injection groups were deleted first, so that a
// group point must name a group of the file.
int CheckOlderTextRecords(const std::string& fileName, TPowerSystem& ps, int kind, std::string& errorText,
                          bool withoutCaseGroups = false);

// Lets the auxiliary file loader read the older text records of every kind above.
void InstallOlderTextRecordReader();

}  // namespace ky
