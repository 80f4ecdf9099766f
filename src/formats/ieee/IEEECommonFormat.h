// IEEE Common Format cases: the text exchange format of solved power-flow cases, read and
// written here.
//
// A file holds title lines, then sections, each a header line, records and a terminator:
// bus data, branch data, loss zones, interchange data and tie lines, and ends with a line
// that starts with "END". Records are read in fixed columns (files of the type
// "IEEE Common Format (*.cf)") or as blank-separated tokens (files of the type
// "Korvantine Case (*.kyc)"); the writer writes fixed columns. The columns are those this
// program writes, which a published file also fills; where the two differ the reader
// reads both (see IEEECaseParser.cpp and IEEECaseWriter.cpp for the tables).
//
// Reading is done in two steps: the whole file is parsed first, and only a file that
// parsed without an error and fits the case's tables changes the case. A failed read
// leaves the case exactly as it was, and its error names the file and the line.
//
// The same reader opens a file into an empty case and appends one to the case that is
// open (FindExisting): buses, loads, generators, branches and areas that the case already
// holds are then updated instead of made anew.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "case/PowerSystem.h"

namespace ky {

class IKyLogSink;
class TFileStringList;

struct TIEEEReadOptions {
  // Look up buses, loads, generators, branches and areas the case already holds and update
  // them (append); otherwise every record makes a new element (open into an empty case).
  bool FindExisting = false;
  // Log a line when reading starts and at each section.
  bool LogProgress = false;
  // Records are blank-separated tokens instead of fixed columns.
  bool FreeFormat = false;
  // Log lines go here; null: the installed log.
  IKyLogSink* Log = nullptr;
  // The capacities of the case's tables that the file must fit (the case's own by default).
  int MaxBuses = KyMaxBuses;
  int MaxGenerators = KyMaxGenerators;
  int MaxAreas = KyMaxAreas;
  int MaxZones = KyMaxZones;
};

struct TIEEEReadResult {
  // Why the file was not read: the file's name, the line and the reason. Empty on success.
  std::string ErrorText;
  // Records left out and irregularities logged (each with its file and line).
  int Warnings = 0;
  // The MVA base the file gives (100 when it gives none).
  double MVABase = 100;
};

// The words the reader matches at the start of a line: the file's end, the first three
// letters of each section's header, and the word before a header's record count.
std::vector<std::string> IEEESectionKeys();

// Reads the lines (cursor anywhere; the list's file name names it in messages) into the
// case. True on success; false with the reason, the case then unchanged. LastLine gets the
// last line read.
bool ReadIEEECommonFormatCase(TFileStringList& lines, TPowerSystem& ownerCase,
                              std::string& lastLine, const TIEEEReadOptions& options,
                              TIEEEReadResult& result);

// Writes the case, or with SubsetMode 1 the buses marked external and the branches with
// both terminals external (2: at least one), as an IEEE Common Format file. The extended
// layout (five-digit bus numbers, three-digit areas) is used, with a warning through the
// message sink, when a bus number is above 9999 or an area number above 99. False with
// the reason, and nothing written, when a number does not fit even the extended layout.
// What the format cannot hold (units out of service, DC lines, FACTS devices, switched shunts
// as such, digits beyond a column) is logged, one counted line per kind, to Log (null: the
// installed log).
bool WriteIEEECommonFormatCase(std::ostream& out, TPowerSystem& ownerCase, int subsetMode,
                               std::string& errorText, IKyLogSink* log = nullptr);

// ---- Files ----

// The file types served here.
inline constexpr std::uint8_t KyFileTypeIEEECommonFormat = 9;
inline constexpr std::uint8_t KyFileTypeKorvantineCase = 11;

// Opens a file of type 9 or 11 into the (empty) case, as the open dispatcher does: a name
// whose extension is neither .cf nor .kyc, and which names no existing file, gets the
// extension .cf; a .kyc file is read as tokens, any other in fixed columns; a file whose
// first token is "PFFORMAT" points to the file to read (format 20: an IEEE Common Format
// file, read in fixed columns). Text, when given, is read in place of the file's contents.
// False with the reason; Warnings counts what was left out.
bool ReadIEEECaseFile(const std::string& fileName, const std::string* text,
                      TPowerSystem& ownerCase, IKyLogSink* log, int& warnings,
                      std::string& errorText);

// Writes the case (or its external system, SubsetMode 1 or 2) to the file, which is
// replaced only by a complete new one. False with the reason.
bool WriteIEEECaseFile(const std::string& fileName, int subsetMode, TPowerSystem& ownerCase,
                       std::string& errorText, IKyLogSink* log = nullptr);

// Plugs the file entries above into the open and save dispatchers (types 9 and 11 open,
// type 9 saves). Called once at start-up through RegisterForeignCaseFormats.
void RegisterIEEECaseFileTypes();

// Appends an IEEE Common Format file (fixed columns) to the open case: what the case holds
// is updated, the rest is added, and the areas the file names are marked External. The
// script command AppendCase calls it for the keyword "CF". False with the reason, the case
// then unchanged.
bool AppendIEEECommonFormatFile(const std::string& fileName, TPowerSystem& ownerCase,
                                IKyLogSink* log, int& warnings, std::string& errorText);

}  // namespace ky
