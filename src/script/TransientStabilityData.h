// Reading a file of dynamic model data into the case: an auxiliary file, PTI dynamics data
// (.dyr), GE dynamics data (.dyd) or BPA dynamics data (.swi). The script words, the
// automation interface and the main window's load commands read through it.
#pragma once

#include <optional>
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

}  // namespace ky
