# Finds libEMF, which writes enhanced metafiles through GDI calls, and defines the imported
# target LibEMF::LibEMF. Its Windows headers are included as system headers.

find_path(LIBEMF_INCLUDE_DIR NAMES libEMF/emf.h)
find_library(LIBEMF_LIBRARY NAMES EMF)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(LibEMF REQUIRED_VARS LIBEMF_LIBRARY LIBEMF_INCLUDE_DIR)

if(LibEMF_FOUND AND NOT TARGET LibEMF::LibEMF)
  add_library(LibEMF::LibEMF UNKNOWN IMPORTED)
  set_target_properties(LibEMF::LibEMF PROPERTIES
    IMPORTED_LOCATION "${LIBEMF_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${LIBEMF_INCLUDE_DIR}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${LIBEMF_INCLUDE_DIR}")
endif()
mark_as_advanced(LIBEMF_INCLUDE_DIR LIBEMF_LIBRARY)
