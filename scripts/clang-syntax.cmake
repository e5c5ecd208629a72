# Writes to OUTPUT, one a line, the compile commands of DATABASE (a build's
# compile_commands.json) whose objects belong to one of TARGETS (generated
# sources left out), each turned into a syntax-only run of COMPILER in its
# directory that first says which unit it checks. scripts/test runs them, so
# that a source clang rejects fails CI although CI builds with g++.
#
# Most of a unit's check is the standard library and the SOAP layer's
# generated declarations, the same for every unit of a target: each target's
# units read them from a header clang precompiles once, with the target's
# flags, by the commands written to OUTPUT.pch (to run before the checks).
#
#   cmake -DDATABASE=... -DCOMPILER=clang++-14 -DTARGETS="a;b" -DOUTPUT=... [-DSOURCE=root] -P clang-syntax.cmake
#
# SOURCE: the source folder, whose files the progress lines name relative to it.
cmake_minimum_required(VERSION 3.25)
file(READ "${DATABASE}" database)
string(JSON count LENGTH "${database}")
math(EXPR last "${count} - 1")
list(JOIN TARGETS "|" alternatives)
set(prefixes "${OUTPUT}.prefix")
file(REMOVE_RECURSE "${prefixes}")
file(MAKE_DIRECTORY "${prefixes}")

# The units to check, by their index in the database.
set(indices "")
foreach(index RANGE ${last})
  string(JSON command GET "${database}" ${index} command)
  string(JSON file GET "${database}" ${index} file)
  # Generated sources (the SOAP layer's) are soapcpp2's, not ours to check.
  string(REGEX MATCH " -o ([^ ]*CMakeFiles/(${alternatives})\\.dir/[^ ]+)" matched "${command}")
  set(target "${CMAKE_MATCH_2}")
  if(matched AND NOT file MATCHES "/generated/")
    list(APPEND indices ${index})
    # The macros every unit of the target defines alike.
    string(REGEX MATCHALL " -D[^ ]+" defines "${command}")
    if(DEFINED units_${target})
      set(common "")
      foreach(define IN LISTS defines_${target})
        if(define IN_LIST defines)
          list(APPEND common "${define}")
        endif()
      endforeach()
      set(defines_${target} "${common}")
    else()
      set(defines_${target} "${defines}")
    endif()
    if(NOT DEFINED units_${target})
      set(units_${target} 0)
    endif()
    math(EXPR units_${target} "${units_${target}} + 1")
  endif()
endforeach()
list(LENGTH indices total)

set(lines "")
set(pchs "")
set(seen "")
set(number 0)
foreach(index IN LISTS indices)
  math(EXPR number "${number} + 1")
  string(JSON command GET "${database}" ${index} command)
  string(JSON file GET "${database}" ${index} file)
  string(JSON directory GET "${database}" ${index} directory)
  string(REGEX MATCH " -o ([^ ]*CMakeFiles/(${alternatives})\\.dir/[^ ]+)" ignored "${command}")
  set(object "${CMAKE_MATCH_1}")
  set(target "${CMAKE_MATCH_2}")
  string(REPLACE " -o ${object}" "" command "${command}")
  # The first word is the compiler; warnings and tuning are g++'s business.
  string(REGEX REPLACE "^[^ ]+" "${COMPILER} -w" command "${command}")
  string(REGEX REPLACE " --param=[^ ]+" "" command "${command}")
  set(header "${prefixes}/${target}.hxx")
  # A target of a few units would not gain from one.
  if(${units_${target}} LESS 5)
    set(header "")
  elseif(NOT target IN_LIST seen)
    list(APPEND seen ${target})
    set(content "#include <algorithm>\n#include <functional>\n#include <map>\n#include <memory>\n#include <set>\n#include <sstream>\n#include <string>\n#include <vector>\n")
    if(command MATCHES "/soap/generated( |$)")
      string(APPEND content "#include \"soapH.h\"\n")
    endif()
    file(WRITE "${header}" "${content}")
    # The target's flags without its source: the precompiled header's.
    string(REGEX REPLACE " -c [^ ]+$" "" flags "${command}")
    string(REGEX MATCHALL " -D[^ ]+" defines "${flags}")
    foreach(define IN LISTS defines)
      if(NOT define IN_LIST defines_${target})
        string(REPLACE "${define}" "" flags "${flags}")
      endif()
    endforeach()
    string(APPEND pchs "cd '${directory}' && ${flags} -x c++-header '${header}' -o '${header}.pch'\n")
  endif()
  if(header)
    string(REPLACE "${COMPILER} -w" "${COMPILER} -w -fsyntax-only -include-pch '${header}.pch'" command "${command}")
  else()
    string(REPLACE "${COMPILER} -w" "${COMPILER} -w -fsyntax-only" command "${command}")
  endif()
  set(shown "${file}")
  if(DEFINED SOURCE AND file MATCHES "^${SOURCE}/")
    file(RELATIVE_PATH shown "${SOURCE}" "${file}")
  endif()
  string(APPEND lines "cd '${directory}' && echo '[${number}/${total}] clang: ${shown}' && ${command}\n")
endforeach()
file(WRITE "${OUTPUT}.pch" "${pchs}")
file(WRITE "${OUTPUT}" "${lines}")
