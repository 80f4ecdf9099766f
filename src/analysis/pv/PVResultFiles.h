// The files of PV results: the results report (one table per scenario, comma-separated
// with quoted headers or fixed-width columns, a row per point or a row per quantity), and
// the auxiliary data of a study: one KyPVResultListContainer record per scenario with the
// SUBDATA blocks KyPVResultObject (the point columns and the monitored values), LimitViol
// (the voltage violations of the last point) and PVBusInadequateVoltages (the buses whose
// voltage was inadequate, per transfer level). Numbers in every file are written with '.'.
#pragma once

#include <string>
#include <vector>

namespace ky {

class IKyLogSink;
class TKyPVResultListContainer;
class TKyPVResultListContainerSet;
class TSubDataLineSource;

struct TPVReportFormat {
  int Width = 9;
  bool Transposed = false;
  bool CommaSeparated = true;
  bool SingleHeader = false;
  int CellWidth = 50;
  int Decimals = 5;
  // The PV run's report: width 9, cells of 50, 5 decimals, comma-separated for a ".CSV"
  // file, transposed and single header by the PV options.
  static TPVReportFormat ForPVRun(const std::string& fileName);
};

// The whole report, as lines.
std::vector<std::string> WritePVResults(const TKyPVResultListContainerSet& set, const TPVReportFormat& format);
void WritePVScenarioRows(const TKyPVResultListContainer& c, const TPVReportFormat& format,
                         std::vector<std::string>& out);
void WritePVScenarioColumns(const TKyPVResultListContainer& c, const TPVReportFormat& format,
                            std::vector<std::string>& out);
// Writes the report to a file (after the title line when one is given; an existing file is
// replaced); false with the reason when it cannot be written.
bool WritePVResultsFile(const TKyPVResultListContainerSet& set, const std::string& fileName,
                        const TPVReportFormat& format, std::string& errorText, const std::string& title = {});

// A scenario as spreadsheet cells (what a send to a spreadsheet writes as one sheet): the
// title row "Nominal", "Export", "Import" and the quantities' headings, then one row per point
// with its numbers as texts ('.').
std::vector<std::vector<std::string>> PVSpreadsheetRows(const TKyPVResultListContainer& c);
// Sends those cells as one sheet (named after the scenario) of an .xlsx workbook of the
// session's spreadsheet sends; false when the user cancelled or the workbook could not be
// written (with the reason).
bool SendPVScenarioToSpreadsheet(const TKyPVResultListContainer& c, std::string& errorText);

// The SUBDATA block types of a container.
inline constexpr const char* KyPVSubResultObject = "KyPVResultObject";
inline constexpr const char* KyPVSubLimitViol = "LimitViol";
inline constexpr const char* KyPVSubInadequate = "PVBusInadequateVoltages";

// The block's lines (opening and closing lines included; none for an inadequate-voltage
// block without inadequate buses). KeyStyle: the key-identifier style of bus identifiers
// (0 numbers, 1 names, 2 labels where there is one).
std::vector<std::string> WritePVSubData(const TKyPVResultListContainer& c, const std::string& blockType,
                                        char delimiter, int indent, int keyStyle = 0);
// Reads a block after its opening line up to its closing line. Errors go to Log (quiet
// without one); false only when the reading was cut short.
bool ReadPVSubData(TKyPVResultListContainer& c, const std::string& blockType, TSubDataLineSource& source,
                   char delimiter, IKyLogSink* log);
// Every container as one DATA section of KyPVResultListContainer with its fields and SUBDATA.
std::vector<std::string> WritePVAuxResults(const TKyPVResultListContainerSet& set, char delimiter);

}  // namespace ky
