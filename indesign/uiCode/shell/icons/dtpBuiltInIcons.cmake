# The built-in icons: the image files of this folder, in the order that
# builtin-icons.txt lists them, compiled into the UI plug-in as byte arrays.

set(ZOLT_ICONS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ZOLT_ICONS_CPP ${CMAKE_BINARY_DIR}/generated/dtpBuiltInIconsData.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZOLT_ICONS_DIR}/builtin-icons.txt)
file(STRINGS ${ZOLT_ICONS_DIR}/builtin-icons.txt zolt_icon_lines REGEX "^[^#]")
set(zolt_icon_files)
foreach(line IN LISTS zolt_icon_lines)
  string(REGEX REPLACE " .*" "" name "${line}")
  list(APPEND zolt_icon_files ${ZOLT_ICONS_DIR}/${name})
endforeach()
add_custom_command(
  OUTPUT ${ZOLT_ICONS_CPP}
  COMMAND ${CMAKE_COMMAND} -DDIR=${ZOLT_ICONS_DIR} -DOUTPUT=${ZOLT_ICONS_CPP}
          -P ${ZOLT_ICONS_DIR}/dtpBuiltInIconsGenerate.cmake
  DEPENDS ${ZOLT_ICONS_DIR}/builtin-icons.txt ${ZOLT_ICONS_DIR}/dtpBuiltInIconsGenerate.cmake ${zolt_icon_files}
  COMMENT "Embedding the built-in icons"
  VERBATIM)
# Its own translation unit: it is large and shares nothing with its neighbours.
set_source_files_properties(${ZOLT_ICONS_CPP} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
target_sources(zoltlink_ui_core PRIVATE ${ZOLT_ICONS_CPP})
