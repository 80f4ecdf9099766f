# Finds the ALGLIB numerical library and defines the imported target Alglib::Alglib.
# Its headers are included as system headers so that their warnings do not stop our build.

find_path(ALGLIB_INCLUDE_DIR NAMES linalg.h ap.h PATH_SUFFIXES libalglib alglib)
find_library(ALGLIB_LIBRARY NAMES alglib alglib3)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Alglib REQUIRED_VARS ALGLIB_LIBRARY ALGLIB_INCLUDE_DIR)

if(Alglib_FOUND AND NOT TARGET Alglib::Alglib)
  add_library(Alglib::Alglib UNKNOWN IMPORTED)
  set_target_properties(Alglib::Alglib PROPERTIES
    IMPORTED_LOCATION "${ALGLIB_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${ALGLIB_INCLUDE_DIR}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${ALGLIB_INCLUDE_DIR}")
endif()
mark_as_advanced(ALGLIB_INCLUDE_DIR ALGLIB_LIBRARY)
