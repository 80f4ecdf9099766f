/*
 * Loads two libraries at their first use and hands out their tables of function pointers, or null
 * when loading failed. Each table sits in a function-local static, so concurrent first calls load
 * it once, and a failure is kept too and not tried again. The two text functions then answer the
 * stored reason.
 */
#include "foundation/ArchiveLibraries.h"

namespace ky {

namespace {

const TOnDemandLibrary<TZipFunctions>& ZipLibrary() {
  static const TOnDemandLibrary<TZipFunctions> library = LoadOnDemandLibrary<TZipFunctions>(KY_LIBZIP_FILE, [](TZipFunctions& table, auto find) {
    // zip_strerror is looked up apart from the list because its answer without the library is a
    // run-time text, not a constant.
    KY_ZIP_FUNCTIONS(KY_ON_DEMAND_FIND)
    KY_ON_DEMAND_FIND(zip_strerror)
  });
  return library;
}

const TOnDemandLibrary<TXlsxFunctions>& XlsxLibrary() {
  static const TOnDemandLibrary<TXlsxFunctions> library =
      LoadOnDemandLibrary<TXlsxFunctions>(KY_XLSXWRITER_FILE, [](TXlsxFunctions& table, auto find) {
        KY_XLSX_FUNCTIONS(KY_ON_DEMAND_FIND)
        KY_ON_DEMAND_FIND(lxw_strerror)
      });
  return library;
}

}  // namespace

const TZipFunctions* ZipFunctions() { return ZipLibrary().Loaded ? &ZipLibrary().Functions : nullptr; }
const TXlsxFunctions* XlsxFunctions() { return XlsxLibrary().Loaded ? &XlsxLibrary().Functions : nullptr; }

namespace zipapi {
const char* zip_strerror(zip_t* archive) {
  const TZipFunctions* functions = ZipFunctions();
  return functions ? functions->zip_strerror(archive) : ZipLibrary().Problem.c_str();
}
}  // namespace zipapi

namespace xlsxapi {
const char* lxw_strerror(lxw_error error) {
  const TXlsxFunctions* functions = XlsxFunctions();
  return functions ? functions->lxw_strerror(error) : XlsxLibrary().Problem.c_str();
}
}  // namespace xlsxapi

}  // namespace ky
