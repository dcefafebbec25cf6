# A benchmark's smoke run (cmake -DBENCH=<program> -DNAME=<name> -P smoke.cmake): the benchmark
# runs at its tiny size and must exit 0 with its result line among the last it prints. No time
# is checked.
execute_process(COMMAND "${BENCH}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "${NAME} ended with ${rc}")
endif()
set(number "[0-9]+(\\.[0-9]+)?")
if(NOT out MATCHES "(^|\n)${NAME} ratio=${number} ours=${number}s baseline=${number}s peak_rss=[0-9]+MB")
  message(FATAL_ERROR "${NAME} did not print its result line")
endif()
