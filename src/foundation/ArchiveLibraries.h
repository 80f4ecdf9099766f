// The ZIP archive library and the .xlsx workbook writer, loaded when a file first needs them.
//
// The program links neither: with the cryptography library they bring, they are 2 MB of
// every process's resident memory, and most runs read and write no archive and no workbook.
// The functions below have the names and arguments of the libraries' own (call them as
// zipapi::zip_open, xlsxapi::workbook_new ...); the first call loads the library. Where it
// cannot be loaded, every call fails as the library's own fails (a null archive, file or
// workbook, -1, an error code), the text functions answer the reason, and nothing is written.
#pragma once

#include <xlsxwriter.h>
#include <zip.h>

#include <string>

#include "foundation/OnDemandLibrary.h"

namespace ky {

// The list of the functions used, with the value each answers when its library is missing.
#define KY_ZIP_FUNCTIONS(X)                   \
  X(zip_close, -1)                            \
  X(zip_discard, void())                      \
  X(zip_fclose, -1)                           \
  X(zip_file_add, -1)                         \
  X(zip_file_get_external_attributes, -1)     \
  X(zip_file_set_encryption, -1)              \
  X(zip_fopen, nullptr)                       \
  X(zip_fopen_index, nullptr)                 \
  X(zip_fopen_index_encrypted, nullptr)       \
  X(zip_fread, -1)                            \
  X(zip_get_name, nullptr)                    \
  X(zip_get_num_entries, -1)                  \
  X(zip_open, nullptr)                        \
  X(zip_source_file, nullptr)                 \
  X(zip_source_free, void())                  \
  X(zip_stat, -1)                             \
  X(zip_stat_index, -1)                       \
  X(zip_stat_init, void())

#define KY_XLSX_FUNCTIONS(X)                          \
  X(format_set_num_format, void())                    \
  X(workbook_add_format, nullptr)                     \
  X(workbook_add_worksheet, nullptr)                  \
  X(workbook_close, LXW_ERROR_CREATING_XLSX_FILE)     \
  X(workbook_new, nullptr)                            \
  X(worksheet_activate, void())                       \
  X(worksheet_set_column, LXW_ERROR_CREATING_XLSX_FILE) \
  X(worksheet_write_number, LXW_ERROR_CREATING_XLSX_FILE) \
  X(worksheet_write_string, LXW_ERROR_CREATING_XLSX_FILE)

struct TZipFunctions {
  KY_ZIP_FUNCTIONS(KY_ON_DEMAND_POINTER)
  KY_ON_DEMAND_POINTER(zip_strerror)
};
struct TXlsxFunctions {
  KY_XLSX_FUNCTIONS(KY_ON_DEMAND_POINTER)
  KY_ON_DEMAND_POINTER(lxw_strerror)
};

// The library's functions, loaded at the first call (once a process, from any thread); null
// when it cannot be loaded (its text function then answers why).
const TZipFunctions* ZipFunctions();
const TXlsxFunctions* XlsxFunctions();

namespace zipapi {
#define KY_ZIP_CALL(name, failure) KY_ON_DEMAND_CALL(ZipFunctions, name, failure)
KY_ZIP_FUNCTIONS(KY_ZIP_CALL)
#undef KY_ZIP_CALL
// The archive's last error, or why the library is missing.
const char* zip_strerror(zip_t* archive);
}  // namespace zipapi

namespace xlsxapi {
#define KY_XLSX_CALL(name, failure) KY_ON_DEMAND_CALL(XlsxFunctions, name, failure)
KY_XLSX_FUNCTIONS(KY_XLSX_CALL)
#undef KY_XLSX_CALL
// The error's text, or why the library is missing.
const char* lxw_strerror(lxw_error error);
}  // namespace xlsxapi


}  // namespace ky
