// Reading a file of dynamic model data into the case and writing the case's into one: an
// auxiliary file, PTI dynamics data (.dyr), GE dynamics data (.dyd) or BPA dynamics data
// (.swi). The script words, the automation interface and the main window's load and save
// commands read and write through it.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace ky {

class IKyLogSink;
class TKyGenericDataModel;
class TPowerSystem;

// The kinds of dynamic data files, in the order of the file dialogs' filter.
inline constexpr int KyTSDataAux = 0;
inline constexpr int KyTSDataPTI = 1;
inline constexpr int KyTSDataGE = 2;
inline constexpr int KyTSDataBPA = 3;

// The file dialogs' filter list of the four kinds (Qt form), in kind order.
inline constexpr const char* KyTSDataFileFilter =
    "Korvantine Auxiliary File (*.aux);;PTI Dynamics Data - Version 30 (*.dyr);;"
    "GE Dynamics Data - Version 15 (*.dyd);;BPA Dynamics Data (*.swi)";

// The kind a script names (AUX, PTI or DYR, GE or DYD, BPA or SWI; any case), none else.
std::optional<int> ParseTSDataKind(std::string_view text);
// The kind of a file by its extension (.aux, .dyr, .dyd, .swi), none else.
std::optional<int> TSDataKindOfFile(std::string_view fileName);

// Reads the file of the kind into the case's dynamic data, over what it holds (a record of a
// model a generator already has replaces it). A dynamics data file is read whole or not at
// all: a refused record (its file, line and field in errorText) leaves the case's dynamic
// data as it was. False with the reason.
bool ImportTransientStabilityDataFile(TKyGenericDataModel*& model, TPowerSystem& ps, int kind,
                                      const std::string& fileName, IKyLogSink* log, std::string& errorText);

// The default extension of a kind ("aux", "dyr", "dyd", "swi"); empty for no kind.
std::string TSDataKindExtension(int kind);

// The parts of the transient-stability setting an auxiliary file receives.
struct TTSAuxParts {
  bool Models = true;
  bool PlotDefinitions = true;
  bool ResultsToSave = true;
  bool Events = true;
  bool Options = true;
};

// The parts chosen, in this order: the dynamic model records (one DATA section per model
// type), the plot definitions, the result selections of the elements that have any (their
// TSSave fields), the events and the transient-stability options. Numbers are written as
// they are stored, so that the file read back gives the same records. False with the reason.
bool WriteTSDataAux(std::ostream& out, TPowerSystem& ps, const TTSAuxParts& parts, std::string& errorText);
// Writes those parts to the auxiliary file with the key identifier choice (0 numbers, 1 names
// and nominal kV, 2 labels) for this file only: the program-wide choice is put back after.
// An existing file asks whether to overwrite or append (automation: overwrite); the file is
// replaced safely. False with the reason, or with an empty reason when the user cancelled.
bool ExportTransientStabilityAuxFile(TPowerSystem& ps, const std::string& fileName, const TTSAuxParts& parts,
                                     int keyChoice, std::string& errorText);
// Writes the case's dynamic data as a file of a foreign kind (PTI DYR version 30; GE and BPA
// are refused naming the kind), replaced safely. False with the reason.
bool ExportTransientStabilityDataFile(const TPowerSystem& ps, int kind, const std::string& fileName,
                                      std::string& errorText);

}  // namespace ky
