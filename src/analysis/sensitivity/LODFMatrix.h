// The LODF matrix: the factors of every branch of a set to process (outaged when closed,
// closed when open) on every branch of a set to monitor, and its two text forms.
//
//   - RunLODFMatrix computes the matrix; its error text is "No lines to Monitor." or
//     "No lines to Process." when a set is empty.
//   - WriteLODFMatrixFiles writes the matrix as comma-delimited text split over files of at
//     most MaxColumns columns (the label column and MaxColumns - 1 monitored branches each),
//     named after the given file with the file's number before the extension.
//   - WriteLODFPairsFile writes the "monitored branch, contingency" pairs whose factor
//     exceeds a threshold in magnitude.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "network/branches/LODFData.h"

namespace ky {

class TKyObject;
class TPowerSystem;
class TTRLine;

// Which branches a set holds.
inline constexpr int KyLODFSetAll = 0;
inline constexpr int KyLODFSetSelected = 1;
// The branches that meet the set's filter; with none, the area/zone/owner display filter.
inline constexpr int KyLODFSetFilter = 2;

struct TLODFMatrixRequest {
  int ProcessSet = KyLODFSetAll;
  bool MonitorSameAsProcess = false;
  int MonitorSet = KyLODFSetAll;
  const TKyObject* ProcessFilter = nullptr;
  const TKyObject* MonitorFilter = nullptr;
  // 1: closed branches, their outage; 0: open branches, their closure.
  int StatusToProcess = 1;
  bool DoNotMonitorOpen = true;
  int Method = 1;  // the linear method (1 lossless DC, 2 with phase shifters)
  // Asked before each processed branch; false ends the run, keeping what was computed.
  std::function<bool(int done, int count)> Continue;
};

struct TLODFMatrix {
  std::vector<TTRLine*> Processed;
  std::vector<TTRLine*> Monitored;
  // One record per processed branch reached, in processing order; entry i of a record is
  // monitored branch i.
  std::vector<std::unique_ptr<TLODFData>> Rows;
};

// Fills Matrix; false with the error text when a set is empty or the matrix cannot be
// factored.
bool RunLODFMatrix(TPowerSystem& ps, const TLODFMatrixRequest& request, TLODFMatrix& matrix,
                   std::string& errorText);

// Number forms of the text files.
inline constexpr int KyLODFNumberScientific = 0;
inline constexpr int KyLODFNumberFixed = 1;
// A factor or flow as the text files write it: 16 significant digits with an exponent of
// at least four digits, or Decimals fixed decimals ('.' always).
std::string LODFNumberText(double value, int numberFormat, int decimals);

// Writes the files; Written gets their names in order. False with the error text when a
// file cannot be written.
bool WriteLODFMatrixFiles(const TLODFMatrix& matrix, const std::string& fileName, int maxColumns,
                          int numberFormat, int decimals, std::vector<std::string>& written,
                          std::string& errorText);

struct TLODFPairsOptions {
  double MinLODFPercent = 0;  // pairs at or below it in magnitude are left out
  bool OnlyIncreasing = false;
  int NumberFormat = KyLODFNumberScientific;
  int Decimals = 4;
};
bool WriteLODFPairsFile(TPowerSystem& ps, const TLODFMatrix& matrix, const std::string& fileName,
                        const TLODFPairsOptions& options, std::string& errorText);

// The LODF text files of the contingency list: every closed branch that a contingency's
// branch OPEN action opens (NEVER actions left out, each branch once) is outaged, and its
// factors on the branches the limit monitoring settings monitor are written as pairs
// (format 0) or as matrix files (format 1).
inline constexpr int KyLODFTextPairs = 0;
inline constexpr int KyLODFTextMatrix = 1;
struct TLODFTextFilesRequest {
  bool PhaseShifters = false;
  int Format = KyLODFTextPairs;
  std::string FileName;
  TLODFPairsOptions Pairs;
  int MaxColumns = 256;
};
// The host's way to show a written file in the desktop's text program (started with the
// file name as one argument, never through a shell); none installed: the file is only
// written. Answers the one installed before.
using TLODFFileOpener = void (*)(const std::string& fileName);
TLODFFileOpener SetLODFFileOpener(TLODFFileOpener opener);
// Statuses of WriteLODFTextFiles.
inline constexpr int KyLODFTextWritten = 0;
inline constexpr int KyLODFTextNoContingentBranch = 1;
inline constexpr int KyLODFTextNoMonitoredBranch = 2;
inline constexpr int KyLODFTextFileError = 3;
// Writes the files (Written gets their names). Without contingent or monitored branches an
// information box says so and nothing is written; after a pairs file the user is asked
// whether to open it (in automation mode the answer is no).
int WriteLODFTextFiles(TPowerSystem& ps, const TLODFTextFilesRequest& request, std::vector<std::string>& written,
                       std::string& errorText);

}  // namespace ky
