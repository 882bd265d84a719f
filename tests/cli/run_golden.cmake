# Runs petrilab-cli once and compares its exit status, standard output and
# standard error with the golden files of the case.
#
#   cmake -DCLI=<petrilab-cli> -DWORKDIR=<source dir> -DGOLDEN=<golden dir>
#         -DNAME=<case> -DEXIT=<status> -DARGS=<a|b|c> [-DOUT=<file>] -P run_golden.cmake
#
# Expected output: <GOLDEN>/<NAME>.out (or OUT) and <GOLDEN>/<NAME>.err; a
# missing file means the stream must be empty. The program runs in WORKDIR,
# so file names in its messages read "examples/...".
#
# To regenerate the golden files after a change that was checked to be a
# fix, run the tests with PETRILAB_UPDATE_GOLDEN=1 in the environment:
#   PETRILAB_UPDATE_GOLDEN=1 ctest --preset dev -R '^cli\.'
# and review the difference with git diff before committing it.

foreach(var CLI WORKDIR GOLDEN NAME EXIT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_golden.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED OUT)
  set(OUT "${GOLDEN}/${NAME}.out")
endif()
set(ERR "${GOLDEN}/${NAME}.err")

string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(
  COMMAND "${CLI}" ${ARGS}
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE stdout
  ERROR_VARIABLE stderr
  RESULT_VARIABLE status)

if(DEFINED ENV{PETRILAB_UPDATE_GOLDEN})
  foreach(pair "OUT;stdout" "ERR;stderr")
    list(GET pair 0 file)
    list(GET pair 1 text)
    if("${${text}}" STREQUAL "")
      file(REMOVE "${${file}}")
    else()
      file(WRITE "${${file}}" "${${text}}")
    endif()
  endforeach()
  if(NOT "${status}" STREQUAL "${EXIT}")
    message(FATAL_ERROR "${NAME}: exit status ${status}, the test expects ${EXIT}; change the test, not only the files")
  endif()
  message(STATUS "${NAME}: golden files written")
  return()
endif()

set(failed FALSE)
if(NOT "${status}" STREQUAL "${EXIT}")
  message(SEND_ERROR "${NAME}: exit status ${status}, expected ${EXIT}")
  set(failed TRUE)
endif()
foreach(pair "OUT;stdout" "ERR;stderr")
  list(GET pair 0 file)
  list(GET pair 1 text)
  set(expected "")
  if(EXISTS "${${file}}")
    file(READ "${${file}}" expected)
  endif()
  if(NOT "${${text}}" STREQUAL "${expected}")
    set(actual "${CMAKE_CURRENT_BINARY_DIR}/${NAME}.${text}.actual")
    file(WRITE "${actual}" "${${text}}")
    execute_process(COMMAND diff -u "${${file}}" "${actual}" OUTPUT_VARIABLE difference)
    message(SEND_ERROR "${NAME}: ${text} differs from ${${file}}:\n${difference}")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${NAME}: petrilab-cli ${ARGS}")
endif()
