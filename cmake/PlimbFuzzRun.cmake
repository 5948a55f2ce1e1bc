# Runs one libFuzzer target (cmake -P, from the fuzz test of plimb_fuzz):
#   -DFUZZER=<executable> -DCORPUS=<seed folder or empty> -DWORK=<scratch folder> -DSECONDS=<n>
#   -DFLAGS=<extra libFuzzer options, space-separated, or empty>
# New inputs go to WORK/new, so the seed folder in the repository is only read. Any finding
# (crash, sanitizer report, leak, an input slower than 10 s) fails with its input kept in
# WORK/artifacts/.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/new ${WORK}/artifacts)
set(corpora ${WORK}/new)
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
if(CORPUS)
  list(APPEND corpora ${CORPUS})
endif()
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -print_final_stats=1
          -artifact_prefix=${WORK}/artifacts/ ${flags} ${corpora}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzz: ${FUZZER} found a problem (exit ${rc}); its input is in ${WORK}/artifacts/")
endif()
