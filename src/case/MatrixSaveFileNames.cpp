/*
 * Builds a case's three default names on first request, under the lock of its tool tables, and
 * afterwards returns the stored set.
 */
#include "case/MatrixSaveFileNames.h"

#include <filesystem>
#include <mutex>

#include "case/CaseToolTables.h"
#include "case/PowerSystem.h"

namespace ky {

TMatrixSaveFileNames& MatrixSaveFileNames(const TPowerSystem& ps) {
  TCaseToolTables& tables = ps.ToolTables();
  const std::lock_guard<std::mutex> guard(tables.Lock);
  if (!tables.MatrixSaveNames) {
    std::error_code error;
    // If the working folder can't be read, folder stays empty and the bare file names are stored.
    std::string folder = std::filesystem::current_path(error).generic_string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    tables.MatrixSaveNames = TMatrixSaveFileNames{folder + "YBus.m", folder + "Jacobian.m", folder + "JacID.Txt"};
  }
  return *tables.MatrixSaveNames;
}

}  // namespace ky
