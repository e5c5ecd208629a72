# The build time stamp: taken once when the build tree first builds the
# plug-ins (and again after a clean build), compiled into the shared library,
# and written beside it for the stand-in server to publish.

set(ZOLT_BUILD_TIMESTAMP_FILE ${CMAKE_BINARY_DIR}/generated/dtpBuildTimestamp.txt)
set(ZOLT_BUILD_TIMESTAMP_CPP ${CMAKE_BINARY_DIR}/generated/dtpBuildTimestampData.cpp)
add_custom_command(
  OUTPUT ${ZOLT_BUILD_TIMESTAMP_CPP} ${ZOLT_BUILD_TIMESTAMP_FILE}
  COMMAND ${CMAKE_COMMAND} -DTEXT=${ZOLT_BUILD_TIMESTAMP_FILE} -DOUTPUT=${ZOLT_BUILD_TIMESTAMP_CPP}
          -P ${CMAKE_CURRENT_LIST_DIR}/dtpBuildTimestampGenerate.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/dtpBuildTimestampGenerate.cmake
  COMMENT "Taking the build time stamp"
  VERBATIM)
add_custom_target(zolt_build_timestamp DEPENDS ${ZOLT_BUILD_TIMESTAMP_CPP} ${ZOLT_BUILD_TIMESTAMP_FILE})
target_sources(zoltlink_shared PRIVATE ${ZOLT_BUILD_TIMESTAMP_CPP})
