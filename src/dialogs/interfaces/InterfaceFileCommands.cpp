/*
 * Runs the file commands for interface records: each checks the name, calls a reader or writer and
 * turns its outcome into a return value, with failures shown through the port. The loading
 * commands refresh the grid forms before they look at the reader's result, so that the grids match
 * the case after a failure as well. In the NERC commands the progress window lives in an inner
 * block, which closes it before a failure message appears.
 */
#include "dialogs/interfaces/InterfaceFileCommands.h"

#include <filesystem>
#include <vector>

#include "case/InterfaceAutoInsert.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "formats/flowgates/Flowgates.h"
#include "grids/OlderTextRecords.h"
#include "network/ElementUnitHelpers.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/GridLayoutContainer.h"
#include "oneline/OpenWindows.h"
#include "ui/LogSink.h"
#include "ui/ProgressWindow.h"

namespace ky {

namespace {

constexpr std::string_view kInterfaceFileCommandsUnit = "LisInter";

std::u16string InterfaceFileCommandsMsg(std::string_view key) { return GetMsgText(kInterfaceFileCommandsUnit, key); }
std::string LogText(std::string_view key) { return WideToUTF8(GetLogText(kInterfaceFileCommandsUnit, key)); }

std::string LowerExtension(const std::string& fileName) {
  // The result includes the dot and is empty for a name without an extension: "Book.XLSX" gives
  // ".xlsx".
  return AsciiLowerText(std::filesystem::path(fileName).extension().string());
}

void RefreshGridForms() {
  // Without registered display notices there is nothing to refresh.
  if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
}

}  // namespace

// The file and its extension are checked before the user is asked about deleting interfaces, so a
// refused file never costs the case any records.
int LoadNERCBook(TPowerSystem& ps, const std::string& fileName, IObjectDialogPort& port) {
  if (fileName.empty()) return -1;
  std::error_code error;
  // The overload with an error code does not throw. A path that cannot be examined, or that names
  // a directory, gives false and ends in the same message as a missing file.
  if (!std::filesystem::is_regular_file(fileName, error)) {
    port.ShowMessage(InterfaceFileCommandsMsg("KYS_Msg_NERCBookofflowgatescsvfilenotfound") + UTF8ToWide(" " + fileName));
    return -1;
  }
  const std::string ext = LowerExtension(fileName);
  const bool csv = ext == ".csv";
  // The whole extension is compared, so ".xls" does not pass as ".xlsx".
  if (!csv && ext != ".xlsx") {
    port.ShowMessage(InterfaceFileCommandsMsg("KYS_Msg_NERCBookWorkbookFormatNotRead") + UTF8ToWide(" " + fileName));
    return -1;
  }
  // The book's progress window (CSV too): the opening takes a tenth, the reader the rest.
  bool read = false;
  TNERCReadResult result;
  {
    TKyProgress progress(u"Opening NERC Flowgate Excel File", u"Opening the Excel File", 100);
    progress.SetMessage(u"Reading data into Korvanto");
    progress.StepBy(10);
    // The question counts and deletes all but the segment interfaces, which belong to their
    // nomograms.
    if (const int present = CountPlainInterfaces(ps); present > 0) {
      const std::u16string question = GetMsgText(kInterfaceFileCommandsUnit, "KYS_Msg_Deleteexistinginterfaces:1") +
                                      UTF8ToWide(std::to_string(present)) +
                                      GetMsgText(kInterfaceFileCommandsUnit, "KYS_Msg_Deleteexistinginterfaces:2");
      if (port.Confirm(question)) DeletePlainInterfaces(ps);
    }
    read = csv ? ReadNERCFlowgatesFromCSV(fileName, ps, GetKyLogSink(), result, {}, &progress)
               : ReadNERCFlowgatesFromWorkbook(fileName, ps, GetKyLogSink(), result, {}, &progress);
  }
  // Symbols of the flowgates read (or of the interfaces deleted) show them from now on.
  RelinkAllOnelines(true);
  // Relinking and refreshing come before the test of read because the deletion above may have
  // changed the case even when the read fails.
  RefreshGridForms();
  if (!read) {
    // A read that failed is no load of none: the user learns why.
    port.ShowMessage(UTF8ToWide(result.ErrorText));
    return -1;
  }
  AddMessageToLog(std::to_string(result.Added) + LogText("KYS_Log_FlowgatesLoadedasInterfaceRecords"), false);
  return result.Added;
}

bool SendNERCBook(TPowerSystem& ps, const std::string& fileName, IObjectDialogPort& port) {
  if (fileName.empty()) return false;
  std::string errorText;
  bool written = false;
  {
    // The number of interfaces in the case is the full length of the progress bar.
    TKyProgress progress(u"Writing NERC Flowgate Excel File", u"Writing the Excel File", ps.InterfaceCount());
    written = WriteNERCFlowgatesToWorkbook(fileName, ps, errorText, &progress);
  }
  if (!written) {
    port.ShowMessage(UTF8ToWide(errorText));
    return false;
  }
  AddMessageToLog(std::to_string(ps.InterfaceCount()) + LogText("KYS_Log_FlowgatesWrittentoExcel"), false);
  return true;
}

bool LoadPROMODInterfaces(TPowerSystem& ps, const std::string& fileName, IObjectDialogPort& port) {
  if (fileName.empty()) return false;
  std::string errorText;
  const bool read = ReadPROMODFlowgates(fileName, nullptr, ps, GetKyLogSink(), errorText);
  // Done whatever the result, so that records added before an error would show in the grids.
  RefreshGridForms();
  if (!read) port.ShowMessage(UTF8ToWide(errorText));
  return read;
}

int LoadInterfacesOlderFormat(TPowerSystem& ps, const std::string& fileName, IObjectDialogPort& port) {
  if (fileName.empty()) return -1;
  TKyGenericDataModel* model = &ps;
  std::string errorText;
  TAuxLoadResult result;
  const bool read =
      LoadAuxFile(fileName, model, static_cast<std::uint8_t>(KyOlderTextInterfaces), GetKyLogSink(), errorText, &result);
  RefreshGridForms();
  if (!read) {
    port.ShowMessage(UTF8ToWide(errorText));
    return -1;
  }
  // This can be 0 for a file that was read but held no records; only -1 stands for a failure.
  return result.Records;
}

// An empty name gives 0 here, not the -1 of the loading commands, because a negative value means
// that a message was shown. The case is only read, so no grid is refreshed.
int SaveInterfacesOlderFormat(TPowerSystem& ps, const std::string& fileName, bool identifyByName,
                              IObjectDialogPort& port) {
  if (fileName.empty()) return 0;
  std::string errorText;
  const int written = SaveOlderTextRecords(fileName, ps, identifyByName, KyOlderTextInterfaces, ".inf",
                                           KyAskOverwriteAppendCancel, "lisInter", errorText);
  if (written < 0) port.ShowMessage(UTF8ToWide(errorText));
  return written;
}

}  // namespace ky
