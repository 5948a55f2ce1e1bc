# An independent host accepts the plug-in: qtractor's headless plug-in scanner reads MODULE and
# must list it with one stereo input and one stereo output. Its line reads
#   CLAP|<name>|<audio ins>:<audio outs>|<midi ins>:<midi outs>|<params in>:<params out>|<flags>|<path>|<index>|<id>
# Without the scanner (qtractor not installed) the test says so and is skipped.
# cmake -DSCANNER=<scanner> -DMODULE=<plimb.clap> -P CheckHostScan.cmake
if(NOT EXISTS "${SCANNER}")
  message("SKIPPED: qtractor's plug-in scanner is not installed (${SCANNER}); install the qtractor package")
  return()
endif()
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "CLAP:${MODULE}"
  COMMAND "${SCANNER}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The scanner failed (${result}): ${errors}")
endif()
string(REGEX MATCH "CLAP\\|[^|\n]+\\|2:2\\|0:0\\|64:0\\|[^|\n]*\\|[^|\n]*plimb\\.clap\\|0\\|" line "${listing}")
if(NOT line)
  message(FATAL_ERROR "The scanner did not list plimb.clap with a stereo input and output and 64 parameters:\n${listing}${errors}")
endif()
message("listed: ${line}")
