// The records of an IEEE Common Format file as the parser takes them from the text, before
// any of them touches a case. Values stand as the file gives them (MW, Mvar, per unit of
// the file's MVA base, degrees); the builder converts them. Every record keeps its 1-based
// line for messages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ky::ieee {

struct TBusRecord {
  int Line = 0;
  std::int32_t Number = 0;
  std::string Name;
  std::int32_t Area = 0;
  std::int32_t Zone = 0;
  int Type = 0;  // 0 load, 1 held Mvar, 2 held voltage, 3 swing, 4 disconnected
  double Volt = 0;
  double AngleDeg = 0;
  double LoadMW = 0;
  double LoadMvar = 0;
  // The generation fields, read only for types 2 and 3 in fixed columns.
  double GenMW = 0;
  double GenMvar = 0;
  double BaseKV = 0;
  double DesiredVolt = 1.0;
  double MaxMvar = 0;
  double MinMvar = 0;
  double ShuntG = 0;
  double ShuntB = 0;
};

struct TBranchRecord {
  int Line = 0;
  std::int32_t From = 0;
  std::int32_t To = 0;
  int Circuit = 1;
  int Type = 0;  // 0 line, 1 fixed tap, 2 LTC, 3 Mvar, 4 phase shifter (sign ignored)
  double R = 0;
  double X = 0;
  double B = 0;
  std::array<double, 3> Ratings{};  // MVA
  std::int32_t ControlBus = 0;
  double TapRatio = 0;
  double PhaseDeg = 0;
  double MinTap = 0;
  double MaxTap = 0;
  double Step = 0;
  double MinLimit = 0;
  double MaxLimit = 0;
  std::uint8_t Status = 1;
};

struct TLossZoneRecord {
  int Line = 0;
  std::int32_t Number = 0;
  std::string Name;
};

struct TInterchangeRecord {
  int Line = 0;
  std::int32_t Area = 0;
  std::int32_t SlackBus = 0;
  double ExportMW = 0;
  double ToleranceMW = 0;
  std::string Name;
};

struct TTieLineRecord {
  int Line = 0;
  std::int32_t MeteredBus = 0;
  std::int32_t OtherBus = 0;
  std::string Circuit;
};

enum class TSectionKind : std::uint8_t { Bus, Branch, LossZone, Interchange, TieLine };

// One section of the file: the records of its kind (the other lists stay empty).
struct TSection {
  TSectionKind Kind = TSectionKind::Bus;
  int HeaderLine = 0;
  std::vector<TBusRecord> Buses;
  std::vector<TBranchRecord> Branches;
  std::vector<TLossZoneRecord> LossZones;
  std::vector<TInterchangeRecord> Interchanges;
  std::vector<TTieLineRecord> TieLines;
};

// A description line and the place the file gives it (the count of top-level lines
// before it).
struct TDescriptionLine {
  int Position = 0;
  std::string Text;
};

struct TParsedCase {
  std::string FileName;
  // The MVA base of the title line; 0 or less when the title gives none that is positive.
  double MVABase = 100;
  std::vector<TDescriptionLine> Description;
  std::vector<TSection> Sections;  // in file order
  // Irregularities met while parsing, each naming the file and line (logged as warnings).
  std::vector<std::string> Warnings;
};

}  // namespace ky::ieee
