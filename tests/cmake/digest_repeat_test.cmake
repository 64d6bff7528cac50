# Runs the game's digest run twice and compares what it printed: the same build with the same seed must
# play the same, part by part. Each run is a process of its own, so memory layout, thread timing and the
# clock differ between the two as they do between two players' runs.
# cmake -DGAME=<skyline-heroes> [-DEMULATOR=<command|arg|...>] -DFRAMES=<n> -P digest_repeat_test.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")
set(args ${GAME} --digest --verbose --frames ${FRAMES} --seed 7)

# Called with -DOUT=<file>: one run, its output into the file.
if(DEFINED OUT)
  execute_process(COMMAND ${emulator} ${args} RESULT_VARIABLE rc OUTPUT_FILE ${OUT} ERROR_FILE ${OUT}.err)
  if(NOT rc EQUAL 0)
    file(READ ${OUT}.err err)
    message(FATAL_ERROR "${args} exited with ${rc}:\n${err}")
  endif()
  return()
endif()

# The two runs side by side (the commands of one execute_process run at the same time), each writing
# its own file; under the emulator this halves the wait.
set(dir ${CMAKE_CURRENT_BINARY_DIR}/digest_repeat)
file(MAKE_DIRECTORY ${dir})
execute_process(
  COMMAND ${CMAKE_COMMAND} -DGAME=${GAME} -DEMULATOR=${EMULATOR} -DFRAMES=${FRAMES} -DOUT=${dir}/run1.txt
    -P ${CMAKE_CURRENT_LIST_FILE}
  COMMAND ${CMAKE_COMMAND} -DGAME=${GAME} -DEMULATOR=${EMULATOR} -DFRAMES=${FRAMES} -DOUT=${dir}/run2.txt
    -P ${CMAKE_CURRENT_LIST_FILE}
  RESULTS_VARIABLE rcs ERROR_VARIABLE err)
if(NOT rcs STREQUAL "0;0")
  message(FATAL_ERROR "a run failed:\n${err}")
endif()
foreach(run 1 2)
  file(READ ${dir}/run${run}.txt out)
  # What follows the summary: each part's digest and the lines that went into it, then the whole.
  string(FIND "${out}" "digest player " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "run ${run} printed no digest:\n${out}")
  endif()
  string(SUBSTRING "${out}" ${at} -1 digest${run})
endforeach()

# A run that moved nothing would agree with itself for no merit: traffic and people must be in it.
foreach(part vehicles people)
  if(NOT digest1 MATCHES "digest ${part} [0-9a-f]+ \\(([0-9]+) lines?\\)" OR CMAKE_MATCH_1 EQUAL 0)
    message(FATAL_ERROR "the digest has no ${part}:\n${digest1}")
  endif()
endforeach()

if(NOT digest1 STREQUAL digest2)
  # Name the parts that differ and show the first lines where they part.
  string(REGEX MATCHALL "digest [a-z]+ [0-9a-f]+" sums1 "${digest1}")
  string(REGEX MATCHALL "digest [a-z]+ [0-9a-f]+" sums2 "${digest2}")
  list(JOIN sums1 ", " sums1)
  list(JOIN sums2 ", " sums2)
  string(REPLACE "\n" ";" lines1 "${digest1}")
  string(REPLACE "\n" ";" lines2 "${digest2}")
  set(shown 0)
  set(report)
  list(LENGTH lines1 n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    list(GET lines1 ${i} a)
    list(LENGTH lines2 n2)
    set(b "")
    if(i LESS n2)
      list(GET lines2 ${i} b)
    endif()
    if(NOT a STREQUAL b AND shown LESS 6)
      string(APPEND report "run 1: ${a}\nrun 2: ${b}\n")
      math(EXPR shown "${shown} + 1")
    endif()
  endforeach()
  message(FATAL_ERROR "two runs with the same seed differ\nrun 1: ${sums1}\nrun 2: ${sums2}\n${report}")
endif()
string(REGEX MATCH "digest [0-9a-f]+\n?$" whole "${digest1}")
string(STRIP "${whole}" whole)
message(STATUS "both runs printed ${whole}")
