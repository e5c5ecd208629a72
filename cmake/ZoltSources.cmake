# Source lists are globbed so that adding a class needs no edit here.

# zolt_glob_sources(OUT DIRS d1 d2 ... [EXCLUDE e1 e2 ...])
function(zolt_glob_sources out)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE" ${ARGN})
  set(result)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND result ${found})
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER result EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${ex}/")
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Common settings of every target that goes into a plug-in.
function(zolt_plugin_target target)
  target_compile_options(${target} PRIVATE ${ZOLT_WARNINGS})
  # A plug-in stays loaded until the host quits, as the host's loader keeps
  # it: what it keeps for the whole process (a locale, the caches the
  # services hold) lives as long as the process, also where a host closes
  # its library early.
  target_link_options(${target} PRIVATE -Wl,-z,nodelete)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON
    UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_include_directories(${target} PUBLIC
    ${CMAKE_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/generic/foundation
    ${CMAKE_SOURCE_DIR}/generic/events
    ${CMAKE_SOURCE_DIR}/generic/references
    ${CMAKE_SOURCE_DIR}/generic/document
    ${CMAKE_SOURCE_DIR}/generic/placement
    ${CMAKE_SOURCE_DIR}/generic/dbInterface/connection
    ${CMAKE_SOURCE_DIR}/generic/dbInterface/objectRetrieval
    ${CMAKE_SOURCE_DIR}/generic/dbInterface/catalogue
    ${CMAKE_SOURCE_DIR}/generic/placeHandling
    ${CMAKE_SOURCE_DIR}/generic/functionHandling
    ${CMAKE_SOURCE_DIR}/indesign/common
    ${CMAKE_SOURCE_DIR}/indesign/logicCode/shell
    ${CMAKE_SOURCE_DIR}/indesign/logicCode/documentHelpers
    ${CMAKE_SOURCE_DIR}/indesign/logicCode/textHelpers)
endfunction()
