# Fails when a file of the tests names a place that other tests, test processes or checkouts
# share: the machine's temporary folder (GoogleTest's TempDir(), std::filesystem's and Qt's
# temporary folder, $TMPDIR read, a "/tmp" path), or the build folder above the program's
# folder (KY_BIN_DIR "/.."). A test writes in its own folder: ky::test::TestFolder() or
# ky::test::UniqueTempPath() (tests/support/TestTempPath.h, the one file that may name the
# temporary folder).
# Run as: cmake -DROOT=<folder holding the tests> -P check_no_shared_temp_names.cmake
cmake_policy(SET CMP0007 NEW)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()
set(_patterns
  "TempDir[ \t]*\\("
  "temp_directory_path"
  "QDir::temp"
  "TempLocation"
  "tmpnam|tempnam|P_tmpdir"
  "getenv[ \t]*\\([ \t]*\"TMPDIR\""
  "qEnvironmentVariable[ \t]*\\([ \t]*\"TMPDIR\""
  "(^|[\"'=> \t(])/tmp([/\"' ]|$)"
  "KY_BIN_DIR[^;]*\\.\\.")
list(JOIN _patterns "|" _any)
file(GLOB_RECURSE _files "${ROOT}/*.cpp" "${ROOT}/*.h" "${ROOT}/*.sh" "${ROOT}/*.py" "${ROOT}/*.cmake"
     "${ROOT}/CMakeLists.txt")
set(_bad "")
foreach(f IN LISTS _files)
  file(RELATIVE_PATH rel "${ROOT}" "${f}")
  if(rel STREQUAL "support/TestTempPath.h" OR rel MATCHES "^(architecture|data)/")
    continue()
  endif()
  file(STRINGS "${f}" _lines REGEX "${_any}")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "${_any}")
      string(STRIP "${_line}" _line)
      string(APPEND _bad "\n  ${rel}: ${_line}")
    endif()
  endforeach()
endforeach()
if(_bad)
  message(FATAL_ERROR "Shared temporary names in the tests (write in ky::test::TestFolder(), "
                      "tests/support/TestTempPath.h):${_bad}")
endif()
message(STATUS "No shared temporary names under ${ROOT}")
