# cmake -DDIR=icons -DOUTPUT=data.cpp -P dtpBuiltInIconsGenerate.cmake
# One byte array per line of DIR/builtin-icons.txt, then the table in that order.

file(STRINGS ${DIR}/builtin-icons.txt lines REGEX "^[^#]")
set(arrays "")
set(entries "")
set(count 0)
string(REPEAT "0x..," 16 row)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([A-Za-z0-9_]+\\.(gif|png)) [0-9]+ [0-9]+$")
    message(FATAL_ERROR "unexpected line in ${DIR}/builtin-icons.txt: ${line}")
  endif()
  set(name ${CMAKE_MATCH_1})
  file(READ ${DIR}/${name} hex HEX)
  if(hex STREQUAL "")
    message(FATAL_ERROR "empty icon file ${DIR}/${name}")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${row})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const unsigned char icon${count}[] = {\n    ${bytes}};\n")
  string(APPEND entries "    {L\"${name}\", icon${count}, sizeof icon${count}},\n")
  math(EXPR count "${count} + 1")
endforeach()

file(WRITE ${OUTPUT}.tmp "// Generated from ${DIR}; do not edit.
#include \"${DIR}/dtpBuiltInIcons.h\"

namespace {
${arrays}}  // namespace

extern const dtpBuiltInIcon dtpBuiltInIcons[] = {
${entries}};
extern const std::size_t dtpBuiltInIconCount = ${count};
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
