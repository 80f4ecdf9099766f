# Run by `cmake --install`: the desktop entry written with the installed program's path, the
# program's name on the command path, and the desktop's databases brought up to date.
# KY_SOURCE_DIR and KY_PROGRAM_DIR (relative to the prefix) are set by the install rules.
set(_prefix "${CMAKE_INSTALL_PREFIX}")
set(_root "$ENV{DESTDIR}${_prefix}")
set(_program "${_prefix}/${KY_PROGRAM_DIR}/Korvanto")

# The command on the command path.
file(MAKE_DIRECTORY "${_root}/bin")
file(RELATIVE_PATH _target "${_prefix}/bin" "${_program}")
file(CREATE_LINK "${_target}" "${_root}/bin/korvanto" SYMBOLIC)
message(STATUS "Installing: ${_root}/bin/korvanto -> ${_target}")

# The desktop entry: a path with blanks or reserved characters is quoted as the desktop entry
# format asks.
set(_exec "${_prefix}/bin/korvanto")
if(_exec MATCHES "[ \t\"'\\\\><~|&;$*?#()`=]")
  string(REPLACE "\\" "\\\\\\\\" _quoted "${_exec}")
  string(REPLACE "\"" "\\\\\"" _quoted "${_quoted}")
  string(REPLACE "`" "\\\\`" _quoted "${_quoted}")
  string(REPLACE "$" "\\\\$" _quoted "${_quoted}")
  set(KY_DESKTOP_EXEC "\"${_quoted}\"")
else()
  set(KY_DESKTOP_EXEC "${_exec}")
endif()
string(REPLACE "\\" "\\\\" KY_DESKTOP_TRYEXEC "${_exec}")
set(_applications "${_root}/share/applications")
configure_file("${KY_SOURCE_DIR}/resources/desktop/com.korvantine.korvanto.desktop.in"
               "${_applications}/com.korvantine.korvanto.desktop" @ONLY)
message(STATUS "Installing: ${_applications}/com.korvantine.korvanto.desktop")

# The databases a desktop reads, unless the files go to a staging folder (DESTDIR), where
# the package's own scripts run them.
if("$ENV{DESTDIR}" STREQUAL "")
  find_program(_update_mime update-mime-database)
  if(_update_mime)
    execute_process(COMMAND "${_update_mime}" "${_root}/share/mime" RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0)
      message(WARNING "update-mime-database ${_root}/share/mime failed (${_status})")
    endif()
  endif()
  find_program(_update_desktop update-desktop-database)
  if(_update_desktop)
    execute_process(COMMAND "${_update_desktop}" -q "${_applications}" RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0)
      message(WARNING "update-desktop-database ${_applications} failed (${_status})")
    endif()
  endif()
endif()
