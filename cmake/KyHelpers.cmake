# Helpers that define the project's libraries, programs and tests.
#
#   ky_core_library(<name> [NUMERIC] [SOURCES ...] [DEPS ...])
#       A core library: plain C++ that scripts and the automation interface reach.
#       It must not link Qt; the helper refuses a Qt dependency at configure time.
#       NUMERIC keeps -O3 for a library with hot numerical kernels (others get -O2).
#   ky_forms_library(<name> [SOURCES ...] [DEPS ...])
#       A front-end library (Qt Widgets code in a forms/ folder); may link Qt.
#   ky_executable(<name> [SOURCES ...] [DEPS ...])
#   ky_test(<name> [FORMS] [READERS] [SOURCES ...] [DEPS ...])
#       One GoogleTest executable per library, registered with CTest. FORMS marks the
#       test of a forms library: it links QtTest and runs on the offscreen platform.
#       READERS marks the tests of readers of outside files (label "readers", target
#       readers_tests): CI runs them under the sanitizers.
#
# When SOURCES is omitted, every .cpp of the calling folder (not its subfolders) is used.

# The public cases and references of tests/data/public, expanded (ky_shared_data).
set(KY_PUBLIC_DATA_DIR "${CMAKE_BINARY_DIR}/test-data/public")

option(KY_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" ON)
set(KY_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)

if(KY_WARNINGS_AS_ERRORS)
  # Sanitizer builds turn this off: GCC's flow warnings misfire on instrumented code.
  list(APPEND KY_WARNINGS -Werror)
endif()

# Build cost (docs/design/build.md, "Build cost"). Three measures keep a cold build cheap:
# - Precompiled headers: the standard headers every source includes (cmake/pch/), with
#   GoogleTest for test programs and the common Qt Widgets headers for forms. Each kind
#   is compiled once, in a small host target (ky_pch_core, ky_pch_test, ky_pch_forms,
#   ky_pch_forms_test), and every library or test program of that kind reuses it.
# - Test programs are compiled at -O0 in optimised builds: they are mostly GoogleTest
#   macros, which cost several times more to compile at -O3 and run no faster for it
#   (-O0 costs 8 % less than -Og). The code under test keeps the build type's optimisation.
# - Optimised builds compile libraries at -O2; a library that holds hot numerical
#   kernels (sparse solves, Newton-Raphson, integration) says NUMERIC and keeps -O3.
#   Forms libraries (widgets, dialogs: no hot loops) compile at -O1, a quarter cheaper; the
#   two that paint grids and diagrams cell by cell and object by object say PAINT and keep
#   -O2 (their precompiled header is then one of their own, at the same optimisation).
# - Test programs are unity builds (KY_UNITY_TESTS): their sources are compiled in
#   batches of KY_UNITY_BATCH_FILES files per translation unit, so GoogleTest and the
#   project headers are parsed and instantiated once per batch. A test file therefore
#   keeps its helpers in a namespace named after the file (ky::bus_fields_test), never in
#   an anonymous namespace, where two files' helpers of one name would clash.
# - Libraries are unity builds too (KY_UNITY_BUILD), in batches of the same size: most of a
#   library source's compile time goes to the headers it parses. File-local names (anonymous
#   namespace) therefore must not repeat within a library: a helper shared by several files
#   goes in a header, one used by a single file is named after its use or its file
#   (kCTGListGridSection). A source with a using-directive at namespace scope, a generated
#   source and an includer of KY_UNITY_ALONE_HEADERS are compiled on their own. CI's clang
#   step still compiles every source on its own (scripts/clang-check.sh), so each keeps the
#   includes it needs.
#   Batches hold KY_UNITY_BATCH_FILES sources (32): a batch of 8 sources still spent a
#   fifth to a half of its time on what every batch parses and instantiates again (the
#   project headers, GoogleTest, Qt's templates), so 32 cost a tenth to a half less than
#   four of 8 (docs/design/build.md). A library or test program whose file-local names
#   still repeat across its sources is listed in KY_UNITY_CLASHING_TARGETS and keeps
#   batches of KY_UNITY_CLASHING_BATCH_FILES (8), in which its present names happen to
#   meet no twin; rename the twins with their file's stem and take it off the list.
option(KY_UNITY_TESTS "Compile test programs in unity batches" ON)
option(KY_UNITY_BUILD "Compile every library in unity batches" ON)
set(KY_UNITY_BATCH_FILES 32 CACHE STRING "Source files per unity translation unit")
set(KY_UNITY_CLASHING_BATCH_FILES 8 CACHE STRING
  "Source files per unity translation unit of the targets in KY_UNITY_CLASHING_TARGETS")
set(KY_UNITY_CLASHING_TARGETS "")
# Headers whose includers are compiled on their own in a unity build: the series plotter's
# TKyPlotSeries and the plot designer's class of the same name cannot meet in one unit.
set(KY_UNITY_ALONE_HEADERS
  "foundation/SeriesPlotterInfo\\.h|foundation/forms/KyPlotForm\\.h|analysis/pv/forms/PVQVDataPlot\\.h|analysis/qv/forms/QVCurvesForm\\.h")
option(KY_PRECOMPILED_HEADERS "Precompile the common standard and test headers" ON)
set(KY_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)
set(KY_LIBRARY_OPTIMIZATION "$<$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>>:-O2>")
set(KY_NUMERIC_OPTIMIZATION "$<$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>>:-O3>")
set(KY_FORMS_OPTIMIZATION "$<$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>>:-O1>")
set(KY_TEST_OPTIMIZATION "$<$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>>:-O0>")

# GCC collects its own garbage from a heap of 128 MB on; a unity unit here needs 0.5-1 GB,
# so about a tenth of every compilation went to collections that free little. From 512 MB
# on, most units finish before the first one. The objects made are the same.
add_compile_options("$<$<COMPILE_LANG_AND_ID:CXX,GNU>:--param=ggc-min-heapsize=524288>")

# Warnings switched off wherever a precompiled header is used. Through one, GCC no longer
# treats the standard headers as system headers for its late (optimiser) warnings, so at
# -O3 it reports std::string's own inlined memcpy/memchr with bounds it made up (SIZE_MAX,
# past a 32-byte object): the known false alarms of these three warnings, which a system
# header normally hides. The sanitizer builds check real bounds.
set(KY_PCH_WARNINGS)
if(KY_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(KY_PCH_WARNINGS -Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow)
endif()

# The host target of one kind of precompiled header, created on first use. Its flags are
# those of the targets that reuse it: GCC refuses a header built with other macros or
# optimisation (-Winvalid-pch, an error here).
function(_ky_pch_host kind out_var)
  set(host ky_pch_${kind})
  if(NOT TARGET ${host})
    set(stub ${CMAKE_BINARY_DIR}/pch/${host}.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// Compiles the precompiled header of its kind once.\n")
    endif()
    add_library(${host} OBJECT ${stub})
    target_compile_options(${host} PRIVATE ${KY_WARNINGS} ${KY_PCH_WARNINGS})
    if(kind STREQUAL "forms")
      target_compile_options(${host} PRIVATE ${KY_FORMS_OPTIMIZATION})
    elseif(NOT kind MATCHES "test")
      target_compile_options(${host} PRIVATE ${KY_LIBRARY_OPTIMIZATION})
    endif()
    if(kind MATCHES "test")
      target_compile_options(${host} PRIVATE ${KY_TEST_OPTIMIZATION})
      target_link_libraries(${host} PRIVATE GTest::gtest)
    endif()
    if(kind MATCHES "forms")
      target_link_libraries(${host} PRIVATE Qt6::Widgets)
    endif()
    if(kind STREQUAL "core")
      target_compile_options(${host} PRIVATE -ffunction-sections)
    endif()
    if(kind MATCHES "^forms" AND NOT kind MATCHES "test")
      # Forms libraries go into the program's window module (src/app/CMakeLists.txt).
      set_target_properties(${host} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
    target_precompile_headers(${host} PRIVATE ${KY_PCH_DIR}/ky_pch_${kind}.h)
  endif()
  set(${out_var} ${host} PARENT_SCOPE)
endfunction()

function(_ky_build_cost target kind)
  get_target_property(_no_unity ${target} KY_NO_UNITY)
  if(_no_unity)
    set(_unity OFF)
  elseif(kind MATCHES "test")
    set(_unity ${KY_UNITY_TESTS})
  else()
    set(_unity ${KY_UNITY_BUILD})
  endif()
  if(_unity)
    set(_batch ${KY_UNITY_BATCH_FILES})
    if(target IN_LIST KY_UNITY_CLASHING_TARGETS)
      set(_batch ${KY_UNITY_CLASHING_BATCH_FILES})
    endif()
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${_batch})
    # A source with a using-directive at namespace scope is compiled on its own: in a unity
    # unit the directive would reach every file after it.
    if(NOT kind MATCHES "test")
      get_target_property(_sources ${target} SOURCES)
      foreach(_source IN LISTS _sources)
        if(NOT _source MATCHES "\\.cpp$")
          continue()
        endif()
        get_filename_component(_path ${_source} ABSOLUTE)
        set(_alone OFF)
        if(NOT EXISTS ${_path})
          # Generated at build time: compiled on its own.
          set(_alone ON)
        else()
          file(STRINGS ${_path} _directives REGEX "^using namespace |^#include \"(${KY_UNITY_ALONE_HEADERS})\"")
          if(_directives)
            set(_alone ON)
          endif()
        endif()
        if(_alone)
          set_source_files_properties(${_source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
    endif()
    # In a unity unit every source is an included file, so GCC reports each class whose
    # member's type is local to its source (anonymous namespace).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  if(KY_PRECOMPILED_HEADERS)
    _ky_pch_host(${kind} host)
    target_precompile_headers(${target} REUSE_FROM ${host})
    target_compile_options(${target} PRIVATE ${KY_PCH_WARNINGS})
  endif()
endfunction()

function(_ky_collect_sources out_var)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(${out_var} ${_srcs} PARENT_SCOPE)
endfunction()

function(_ky_refuse_qt target deps)
  foreach(dep IN LISTS deps)
    if(dep MATCHES "^Qt[0-9]*::" OR dep MATCHES "^Qt[0-9]*[A-Z]")
      message(FATAL_ERROR "Core library '${target}' must not depend on Qt (${dep}); put front-end code in a forms library.")
    endif()
    if(TARGET ${dep})
      get_target_property(_kind ${dep} KY_LIBRARY_KIND)
      if(_kind STREQUAL "forms")
        message(FATAL_ERROR "Core library '${target}' must not depend on the forms library '${dep}'.")
      endif()
    endif()
  endforeach()
endfunction()

function(_ky_library target kind)
  cmake_parse_arguments(ARG "NUMERIC;NO_UNITY;PAINT" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    _ky_collect_sources(ARG_SOURCES)
  endif()
  if(kind STREQUAL "core")
    _ky_refuse_qt(${target} "${ARG_DEPS}")
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${KY_WARNINGS})
  if(ARG_NUMERIC)
    target_compile_options(${target} PRIVATE ${KY_NUMERIC_OPTIMIZATION})
  elseif(kind STREQUAL "forms" AND NOT ARG_PAINT)
    target_compile_options(${target} PRIVATE ${KY_FORMS_OPTIMIZATION})
  else()
    target_compile_options(${target} PRIVATE ${KY_LIBRARY_OPTIMIZATION})
  endif()
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES KY_LIBRARY_KIND ${kind})
  if(ARG_NO_UNITY)
    set_target_properties(${target} PROPERTIES KY_NO_UNITY ON)
  endif()
  if(kind STREQUAL "forms")
    # Linked into the program's window module, a shared object (src/app/CMakeLists.txt).
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  if(kind STREQUAL "forms" AND ARG_PAINT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    _ky_build_cost(${target} forms_paint)
  elseif(kind STREQUAL "forms")
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    _ky_build_cost(${target} forms)
  else()
    _ky_build_cost(${target} core)
  endif()
  if(kind STREQUAL "core")
    # Every function in a section of its own, so that the program's link can place the
    # functions its runs have in common side by side (src/app/CommonFunctions.txt).
    target_compile_options(${target} PRIVATE -ffunction-sections)
  endif()
endfunction()

function(ky_core_library target)
  _ky_library(${target} core ${ARGN})
endfunction()

function(ky_forms_library target)
  _ky_library(${target} forms ${ARGN})
endfunction()

function(ky_executable target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    _ky_collect_sources(ARG_SOURCES)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${KY_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
endfunction()

function(ky_test target)
  cmake_parse_arguments(ARG "FORMS;READERS" "PREFIX" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    _ky_collect_sources(ARG_SOURCES)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${target} PRIVATE ${KY_WARNINGS})
  target_compile_definitions(${target} PRIVATE
    KY_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    KY_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources"
    KY_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if(ARG_FORMS)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/QtTestMain.cpp)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest Qt6::Widgets)
  else()
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest)
  endif()
  target_compile_options(${target} PRIVATE ${KY_TEST_OPTIMIZATION})
  if(ARG_FORMS)
    _ky_build_cost(${target} forms_test)
  else()
    _ky_build_cost(${target} test)
  endif()
  if(NOT ARG_PREFIX)
    string(REGEX REPLACE "_tests$" "" ARG_PREFIX ${target})
  endif()
  # Each test writes in a folder of its own, which the test program makes and removes
  # (tests/support/TestTempPath.h).
  set(_ky_test_env)
  if(ARG_FORMS)
    # Widget tests run without a display, on Qt's offscreen platform.
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    # A test source includes the moc output of its own classes, so the program's collected
    # moc unit stays empty: without the precompiled header it costs nothing to compile.
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
                                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    target_link_libraries(${target} PRIVATE Qt6::Test)
    list(APPEND _ky_test_env ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen")
  endif()
  set(_ky_test_labels)
  if(ARG_FORMS)
    # The forms tests carry the label "forms" (ctest -L forms) and are listed for the
    # forms_tests target.
    set(_ky_test_labels LABELS forms)
    set_property(GLOBAL APPEND PROPERTY KY_FORMS_TEST_TARGETS ${target})
  endif()
  if(ARG_READERS)
    # The tests of the readers of outside files and the replays of the fuzz findings carry
    # the label "readers" (ctest -L readers) and are listed for the readers_tests target.
    if(NOT _ky_test_labels)
      set(_ky_test_labels LABELS)
    endif()
    list(APPEND _ky_test_labels readers)
    set_property(GLOBAL APPEND PROPERTY KY_READERS_TEST_TARGETS ${target})
    if(KY_ASAN)
      # Linked at a fixed address: an instrumented position-independent test program carries
      # some 280 MB of relocations that each of its test processes (one per test) applies at
      # start-up, about 0.2 of the 0.4 CPU-seconds a short test costs; the link is faster too.
      # The readers' programs link no Qt, which wants position-independent executables.
      target_link_options(${target} PRIVATE -no-pie)
    endif()
  endif()
  # Instrumented code runs several times slower: the damaged-file tests (a thousand copies
  # of a case) need more than five minutes under the sanitizers on a loaded machine.
  if(KY_ASAN OR KY_FUZZ)
    set(_ky_test_timeout 900)
  else()
    set(_ky_test_timeout 300)
  endif()
  if(KY_ASAN AND ARG_READERS AND KY_READERS_TEST_GROUPS)
    _ky_test_groups(${target} ${ARG_PREFIX} readers ${_ky_test_timeout} ${KY_TEST_GROUP_TIMEOUT} "")
  elseif(NOT KY_ASAN AND NOT KY_FUZZ AND KY_TEST_GROUPS)
    # The same labels and environment as a test of its own gets, without the property names.
    set(_ky_group_labels ${_ky_test_labels})
    list(REMOVE_ITEM _ky_group_labels LABELS)
    set(_ky_group_env ${_ky_test_env})
    list(REMOVE_ITEM _ky_group_env ENVIRONMENT_MODIFICATION)
    _ky_test_groups(${target} ${ARG_PREFIX} "${_ky_group_labels}" ${_ky_test_timeout} ${KY_TEST_GROUP_TIMEOUT_NORMAL}
                    "${_ky_group_env}")
  else()
    # Listed when CTest runs, not right after the link: a program just linked can still be
    # open for writing in another process, and running it then fails the build.
    gtest_discover_tests(${target} TEST_PREFIX "${ARG_PREFIX}." DISCOVERY_TIMEOUT 600
      DISCOVERY_MODE PRE_TEST
      PROPERTIES TIMEOUT ${_ky_test_timeout} ${_ky_test_env} ${_ky_test_labels})
  endif()
endfunction()

# Tests run one GoogleTest suite a process (CTest test "<prefix>.<suite>",
# scripts/run-test-group.sh), not one test a process: the readers' tests in a sanitizer build,
# where an instrumented process spends more on its start and its end (the leak check) than most
# of these tests take, and every test of a normal build, where a test's first use of the
# program's lists, registries, fonts and windows costs more than most tests (a third of the
# suite's CPU time when each test had a process). A failed suite is run again one test a
# process, so its failure names the failing tests.
option(KY_READERS_TEST_GROUPS "Sanitizer builds: run the readers tests one suite a process" ON)
option(KY_TEST_GROUPS "Normal builds: run the tests one suite a process" ON)
set(KY_TEST_GROUP_TIMEOUT 2700 CACHE STRING "Seconds a suite of tests may take in a sanitizer build")
set(KY_TEST_GROUP_TIMEOUT_NORMAL 900 CACHE STRING "Seconds a suite of tests may take in a normal build")
# Suites whose tests keep a process each: the damaged copies of the native case file, 15
# tests of 2-130 s under the sanitizers, in one process one test of over five minutes, the
# last to end of a run on four cores, for no less CPU time; the training journeys, whose
# timed runs wait on the clock (three of 21 s); the flat stability runs of the public cases,
# one of them the 10 000-bus case, labelled "large" (tests/app); every writer's round trip of
# every public case (777 tests of up to 2 s, some eight CPU minutes in one process).
set(KY_TEST_GROUP_ALONE_SUITES
  "Cases/NativeCaseFuzzTest;TrainingJourney;PublicCases/StabilityFlatRunTest;PublicCases/WriterRoundTripTest")
# Suites of few tests that take long (5-45 s each in a normal build): CTest starts them
# first on a fresh build, which has no timings yet, rather than by their number of tests.
set(KY_TEST_GROUP_LONG_SUITES
  "GridFieldColumnsTest;Cases/ContingencyAnswersTest;StabilityWindowJourney;EveryRecordRoundTrip;CTGLostPowerLargeCase;StabilityReferenceScriptTest")

function(_ky_test_groups target prefix labels one_timeout group_timeout env)
  set(_base "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups")
  # Lists go to the script joined by '|': a ';' would split the command's argument.
  string(REPLACE ";" "|" _alone "${KY_TEST_GROUP_ALONE_SUITES}")
  string(REPLACE ";" "|" _long "${KY_TEST_GROUP_LONG_SUITES}")
  string(REPLACE ";" "|" _labels "${labels}")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${_base}_tests.cmake"
    COMMAND "${CMAKE_COMMAND}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_PREFIX=${prefix}"
            -D "TEST_LIST=${target}_TESTS"
            -D "RUNNER=${CMAKE_SOURCE_DIR}/scripts/run-test-group.sh"
            -D "CTEST_FILE=${_base}_tests.cmake"
            -D "TEST_TIMEOUT=${group_timeout}"
            -D "TEST_ONE_TIMEOUT=${one_timeout}"
            -D "TEST_LABELS=${_labels}"
            -D "TEST_ENVIRONMENT=${env}"
            -D "ALONE_SUITES=${_alone}"
            -D "LONG_SUITES=${_long}"
            -P "${CMAKE_SOURCE_DIR}/cmake/KyTestGroups.cmake"
    VERBATIM)
  file(WRITE "${_base}_include.cmake"
    "if(EXISTS \"${_base}_tests.cmake\")\n"
    "  include(\"${_base}_tests.cmake\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_base}_include.cmake")
endfunction()

# ky_shared_data(<target>)
#   Gives the target the public cases and independent references of tests/data/public, as
#   expanded into the build tree (tests/data/CMakeLists.txt), through
#   tests/support/SharedData.h, included in every source of the target: KY_SHARED_DATA_DIR
#   is the folder's path, and a test whose files are missing fails naming the file.
function(ky_shared_data target)
  target_compile_definitions(${target} PRIVATE KY_PUBLIC_DATA_DIR="${KY_PUBLIC_DATA_DIR}")
  target_compile_options(${target} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/SharedData.h)
  add_dependencies(${target} ky_public_data)
endfunction()

# The file name (SONAME) by which the loader opens the shared library at PATH, for a library
# loaded when first used rather than linked (foundation/OnDemandLibrary.h).
function(ky_library_soname out path)
  set(name "")
  if(path AND CMAKE_OBJDUMP)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${path} OUTPUT_VARIABLE dump ERROR_QUIET)
    if(dump MATCHES "SONAME +([^ \n]+)")
      set(name ${CMAKE_MATCH_1})
    endif()
  endif()
  if(NOT name)
    message(FATAL_ERROR "the file name (SONAME) of the library ${path} cannot be found")
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()
