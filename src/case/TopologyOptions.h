// The real-time study options: how breaker-level (full-topology) cases are consolidated,
// saved, archived and populated with real-time data. One process-wide object, the object
// type "RT_Study_Options" of auxiliary files and scripts (the case's data model hands out this
// object and never makes another); the native case file carries the values in a block of
// their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "objects/KyObject.h"

namespace ky {

class TKyStream;

// The values, in the options' declared order.
struct TKyTPOptionValues {
  bool RTCreateShuntBlocks = true;
  bool RTOpenDeadBranches = true;
  bool SavePreservesCB = false;
  bool ArchiveActive = false;
  std::int32_t ArchiveNumRetrievals = 10;
  bool ArchivePopulate = true;
  bool ArchiveRunPF = false;
  bool ArchiveSaveFullCase = false;
  std::string ArchiveFileNameFullCase;
  bool ArchiveUseSuffixFullSave = false;
  bool ArchiveSaveConsCase = false;
  std::string ArchiveFileNameConsCase;
  std::uint8_t ArchiveSaveConsType = 17;  // the file-type code: auxiliary data file
  bool StudyModeRunPF = false;
  std::string StudyModeFileNameStudyCase;
  std::string StudyModeFileNameProgram;
  bool PopulationCreateUPFRef = true;
  bool PopulationUseVoltageTop = true;
  bool PopulationUseAngleTap = true;
  bool PopulationRetainNodeVoltages = true;
  bool PopulationCheckTPError = false;
  bool PopulationCorrectCBStatus = true;
  bool PopulationEqualBranchVolt = true;
  bool PopulationRunTPAfterRetrieval = false;
  // Kept with the case only (no field).
  std::int32_t Reserved = 0;
  // Set before a consolidated case is saved: 1 asks for the file name, 0 takes the derived one.
  std::uint8_t AskConsolidatedFileName = 1;

  bool operator==(const TKyTPOptionValues&) const = default;
};

class TKyTPOptions final : public TKyObject {
 public:
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // A copy of the values (SavePreservesCB as the case copy reads it) and their replacement.
  TKyTPOptionValues Values() const;
  void SetValues(const TKyTPOptionValues& values);

  bool GetSavePreservesCB() const;
  void SetSavePreservesCB(bool value);
  // The short name of the consolidated case's file type ("AUX" ...), and a change by such a
  // name (upper-cased, trimmed, surrounding double quotes dropped); an unknown name keeps
  // the type and answers false.
  std::string GetSaveConsTypeName() const;
  bool SetSaveConsTypeFromText(std::string_view text);
  // The consolidated case's file name up to its first period.
  std::string GetConsCaseBaseName() const;

  // The block of the native case file: the flags packed into three bytes (declared order,
  // lowest bit first), the file-type code, the retrieval count, the field kept with the case
  // only, then the five texts (16-bit length and bytes).
  static bool WriteValues(const TKyTPOptionValues& values, TKyStream& stream);
  // False with the reason for a short or damaged block; the values are then unchanged.
  static bool ReadValues(TKyStream& stream, TKyTPOptionValues& values, std::string& errorText);

  // Back to the values the program starts with.
  void Reset();

 private:
  friend TKyTPOptions& TopologyProcessingOptions();
  TKyTPOptions() = default;
  TKyTPOptionValues values_;
};

// The one object of the program.
TKyTPOptions& TopologyProcessingOptions();

// A real-time file name: the name without its extension (from the last period of the file
// part, none when the file part has no period), "_RT_", the local time as "yyyymmdd_hhnnss"
// when WithTime, then the extension ("net.kyb" -> "net_RT_20240131_174502.kyb").
std::string MakeRealTimeFileName(std::string_view fileName, bool withTime);
// The same with the time stamp given.
std::string MakeRealTimeFileName(std::string_view fileName, std::string_view stamp);

}  // namespace ky
