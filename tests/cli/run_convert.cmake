# Runs `petrilab-cli convert INPUT OUTPUT` and compares the file written with a
# golden file; with BACK, converts OUTPUT back and compares with BACK.
#
#   cmake -DCLI=<petrilab-cli> -DWORKDIR=<source dir> -DINPUT=<file> -DOUTPUT=<file>
#         -DGOLDEN=<file> [-DBACK=<file>] -P run_convert.cmake
#
# PETRILAB_UPDATE_GOLDEN=1 in the environment writes GOLDEN instead (see
# run_golden.cmake); BACK is never written.

foreach(var CLI WORKDIR INPUT OUTPUT GOLDEN)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_convert.cmake: ${var} is not set")
  endif()
endforeach()

function(convert from to)
  execute_process(COMMAND "${CLI}" convert "${from}" "${to}" WORKING_DIRECTORY "${WORKDIR}"
    RESULT_VARIABLE status ERROR_VARIABLE stderr)
  if(NOT status EQUAL 0 OR NOT stderr STREQUAL "")
    message(FATAL_ERROR "convert ${from} ${to}: exit status ${status}, stderr: ${stderr}")
  endif()
endfunction()

function(expect_same expected actual)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${expected}" "${actual}" RESULT_VARIABLE differ)
  if(differ)
    execute_process(COMMAND diff -u "${expected}" "${actual}" OUTPUT_VARIABLE difference)
    message(FATAL_ERROR "${actual} differs from ${expected}:\n${difference}")
  endif()
endfunction()

file(REMOVE "${OUTPUT}")
convert("${INPUT}" "${OUTPUT}")
if(DEFINED ENV{PETRILAB_UPDATE_GOLDEN})
  file(COPY_FILE "${OUTPUT}" "${GOLDEN}")
  message(STATUS "${GOLDEN} written")
else()
  expect_same("${GOLDEN}" "${OUTPUT}")
endif()
if(DEFINED BACK)
  get_filename_component(extension "${BACK}" LAST_EXT)
  set(back "${OUTPUT}.back${extension}")
  file(REMOVE "${back}")
  convert("${OUTPUT}" "${back}")
  expect_same("${WORKDIR}/${BACK}" "${back}")
endif()
