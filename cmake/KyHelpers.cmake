# Helpers that define the project's libraries, programs and tests.
#
#   ky_core_library(<name> [SOURCES ...] [DEPS ...])
#       A core library: plain C++ that scripts and the automation interface reach.
#       It must not link Qt; the helper refuses a Qt dependency at configure time.
#   ky_forms_library(<name> [SOURCES ...] [DEPS ...])
#       A front-end library (Qt Widgets code in a forms/ folder); may link Qt.
#   ky_executable(<name> [SOURCES ...] [DEPS ...])
#   ky_test(<name> [FORMS] [SOURCES ...] [DEPS ...])
#       One GoogleTest executable per library, registered with CTest. FORMS marks the
#       test of a forms library: it links QtTest and runs on the offscreen platform.
#
# When SOURCES is omitted, every .cpp of the calling folder (not its subfolders) is used.

option(KY_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" ON)
set(KY_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(KY_WARNINGS_AS_ERRORS)
  # Sanitizer builds turn this off: GCC's flow warnings misfire on instrumented code.
  list(APPEND KY_WARNINGS -Werror)
endif()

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
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    _ky_collect_sources(ARG_SOURCES)
  endif()
  if(kind STREQUAL "core")
    _ky_refuse_qt(${target} "${ARG_DEPS}")
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${KY_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES KY_LIBRARY_KIND ${kind})
  if(kind STREQUAL "forms")
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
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
  cmake_parse_arguments(ARG "FORMS" "PREFIX" "SOURCES;DEPS" ${ARGN})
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
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  endif()
  if(NOT ARG_PREFIX)
    string(REGEX REPLACE "_tests$" "" ARG_PREFIX ${target})
  endif()
  if(ARG_FORMS)
    # Widget tests run without a display, on Qt's offscreen platform.
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_link_libraries(${target} PRIVATE Qt6::Test)
    gtest_discover_tests(${target} TEST_PREFIX "${ARG_PREFIX}." DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    gtest_discover_tests(${target} TEST_PREFIX "${ARG_PREFIX}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
