# The fuzz targets, by their sources' names (fuzz_<name>.cpp), and what each links: the
# support library (fuzz/FuzzSupport.cpp), which brings every core library, unless a target
# reads with less. Included by fuzz/CMakeLists.txt for the fuzz programs and by
# tests/fuzz/CMakeLists.txt for the replay of their seeds in the normal suite.
file(GLOB _fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz_*.cpp)
set(KY_FUZZ_TARGETS)
foreach(_source IN LISTS _fuzz_sources)
  get_filename_component(_stem ${_source} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" _name ${_stem})
  list(APPEND KY_FUZZ_TARGETS ${_name})
  set(KY_FUZZ_TARGET_LIBRARIES_${_name} ky_fuzz_support)
endforeach()
list(SORT KY_FUZZ_TARGETS)
# The PTI drawing reader and the monitored-elements file are libraries of their own.
list(APPEND KY_FUZZ_TARGET_LIBRARIES_ptidrawing formats_ptidrawing)
list(APPEND KY_FUZZ_TARGET_LIBRARIES_monitored limitmonitoring)
# The injection group import of the group records grid.
list(APPEND KY_FUZZ_TARGET_LIBRARIES_casetext injection_dialogs)
# Pictures are decoded by the decoder of the program's windows (fuzz/PictureCodecs.h).
foreach(_name IN ITEMS viewfiles oneline axd)
  list(APPEND KY_FUZZ_TARGET_LIBRARIES_${_name} oneline_forms)
endforeach()
# The transient-stability readers need only the case library (the model records) or the
# engine library, and make their own small case.
set(KY_FUZZ_TARGET_LIBRARIES_tsrecords powersystem)
set(KY_FUZZ_TARGET_LIBRARIES_tsresults powersystem)
set(KY_FUZZ_TARGET_LIBRARIES_txstream stabilityengine)
# The seed writer: every writer of the program and the picture encoder, and the readers whose
# word tables the dictionaries are made from (the drawing reader is a library of its own).
set(KY_FUZZ_SEED_LIBRARIES ky_fuzz_support stabilityengine oneline_forms formats_ptidrawing)
