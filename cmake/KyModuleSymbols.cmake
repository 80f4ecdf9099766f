# The symbols the program's image exports: every name the modules' dynamic symbol tables
# hold, whether a module needs it from the program or defines it too (an inline function's
# static, a vtable, a type's information): the program exports those it defines, so that a
# module's references resolve to the program's one copy. Exporting the program's every
# symbol instead puts 45 000 names in its dynamic tables, which the loader reads at every
# start.
#
#   cmake -DNM=<nm> -DOUT=<list file> -DMODULES=<module;module> -P KyModuleSymbols.cmake
set(names)
foreach(module IN LISTS MODULES)
  execute_process(COMMAND ${NM} -D --format=posix ${module}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read the dynamic symbols of ${module}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # "name type [value size]"; a versioned name (name@VERSION) belongs to a system library.
    if(line MATCHES "^([^ @]+) [A-Za-z]")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "the modules ${MODULES} hold no symbols")
endif()
list(JOIN names ";\n  " body)
file(WRITE ${OUT}.new "{\n  ${body};\n};\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
