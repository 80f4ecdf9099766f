# Fails when a file of the tests, benchmarks, examples or fuzz targets names a path outside
# the checkout: a shared folder beside it, or a climb above the checkout's own folder. The
# tests read their public cases from tests/data/public (tests/support/SharedData.h); the
# copied data files there are not looked at, only their README.
# Run as: cmake -DROOT=<checkout> [-DFOLDERS=tests;benchmarks;resources;fuzz] -P check_no_paths_beside_checkout.cmake
cmake_policy(SET CMP0007 NEW)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()
if(NOT FOLDERS)
  set(FOLDERS tests benchmarks resources fuzz)
endif()
set(_patterns
  "\\.\\./shared"
  "/work/shared"
  "shared/data"
  "\"shared\"[ \t]*/[ \t]*\"data\""
  "(SOURCE_DIR|checkout|repo)[})\"]*[ \t]*(\\+[ \t]*)?\"?[ \t]*/?[ \t]*\"?\\.\\.")
list(JOIN _patterns "|" _any)
set(_bad "")
foreach(_folder IN LISTS FOLDERS)
  file(GLOB_RECURSE _files "${ROOT}/${_folder}/*")
  foreach(f IN LISTS _files)
    file(RELATIVE_PATH rel "${ROOT}" "${f}")
    if(rel MATCHES "^tests/data/public/" AND NOT rel STREQUAL "tests/data/public/README.md")
      continue()
    endif()
    if(rel MATCHES "^tests/architecture/fixtures/" OR f STREQUAL CMAKE_CURRENT_LIST_FILE)
      continue()
    endif()
    file(STRINGS "${f}" _lines REGEX "${_any}")
    foreach(_line IN LISTS _lines)
      # A climb from the calling folder's own source folder stays inside the checkout.
      string(REPLACE "CURRENT_SOURCE_DIR" "" _line "${_line}")
      if(_line MATCHES "${_any}")
        string(STRIP "${_line}" _line)
        string(APPEND _bad "\n  ${rel}: ${_line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(_bad)
  message(FATAL_ERROR "Paths outside the checkout (the test data is in tests/data/public):${_bad}")
endif()
message(STATUS "No paths outside the checkout under ${FOLDERS} of ${ROOT}")
