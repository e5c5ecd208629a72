# Writes to OUTPUT, one a line, the compile commands of DATABASE (a build's
# compile_commands.json) whose objects belong to one of TARGETS (generated
# sources left out), each turned into a syntax-only run of COMPILER in its
# directory. scripts/test runs them, so that a source clang rejects fails CI
# although CI builds with g++.
#
#   cmake -DDATABASE=... -DCOMPILER=clang++-14 -DTARGETS="a;b" -DOUTPUT=... -P clang-syntax.cmake
file(READ "${DATABASE}" database)
string(JSON count LENGTH "${database}")
math(EXPR last "${count} - 1")
list(JOIN TARGETS "|" alternatives)
set(lines "")
foreach(index RANGE ${last})
  string(JSON command GET "${database}" ${index} command)
  if(NOT command MATCHES " -o ([^ ]*CMakeFiles/(${alternatives})\\.dir/[^ ]+)")
    continue()
  endif()
  set(object "${CMAKE_MATCH_1}")
  # Generated sources (the SOAP layer's) are soapcpp2's, not ours to check.
  string(JSON file GET "${database}" ${index} file)
  if(file MATCHES "/generated/")
    continue()
  endif()
  string(JSON directory GET "${database}" ${index} directory)
  string(REPLACE " -o ${object}" "" command "${command}")
  # The first word is the compiler; warnings are g++'s business.
  string(REGEX REPLACE "^[^ ]+" "${COMPILER} -fsyntax-only -w" command "${command}")
  string(APPEND lines "cd '${directory}' && ${command}\n")
endforeach()
file(WRITE "${OUTPUT}" "${lines}")
