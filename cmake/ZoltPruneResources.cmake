# Removes the resource copies whose source is gone, so that a file moved or
# removed in the source tree does not linger in an incremental build.
# -DDIR=<copies folder> -DKEEP=<list of copies>
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE present ${DIR}/*.json)
foreach(file IN LISTS present)
  if(NOT file IN_LIST KEEP)
    file(REMOVE ${file})
  endif()
endforeach()
