# Preprocesses a file of one #include with a layer's include directories:
#
#   cmake -DCXX=<compiler> -DDIRS=<dir|dir...> -DOWN=<header> -DABOVE=<header|header...>
#         -DPROBES=<scratch dir> -P probe_includes.cmake
#
# OWN must be found, so that the directories are the layer's; every header of
# ABOVE must be missing itself (not one it includes in turn).

foreach(var CXX DIRS OWN ABOVE PROBES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "probe_includes.cmake: ${var} is not set")
  endif()
endforeach()
string(REPLACE "|" ";" DIRS "${DIRS}")
string(REPLACE "|" ";" ABOVE "${ABOVE}")
set(flags "")
foreach(dir IN LISTS DIRS)
  list(APPEND flags "-I${dir}")
endforeach()
# The probes lie in a folder of their own: a quoted #include looks first
# beside the file that has it.
file(MAKE_DIRECTORY "${PROBES}")

# Sets <status> and <errors> of preprocessing #include "<header>".
function(preprocess header status errors)
  string(MAKE_C_IDENTIFIER "${header}" name)
  set(probe "${PROBES}/${name}.cpp")
  file(WRITE "${probe}" "#include \"${header}\"\n")
  execute_process(COMMAND "${CXX}" -std=c++20 ${flags} -E "${probe}" -o /dev/null
    RESULT_VARIABLE result ERROR_VARIABLE stderr)
  set(${status} "${result}" PARENT_SCOPE)
  set(${errors} "${stderr}" PARENT_SCOPE)
endfunction()

preprocess("${OWN}" status errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OWN} does not preprocess with ${DIRS}:\n${errors}")
endif()
foreach(header IN LISTS ABOVE)
  preprocess("${header}" status errors)
  string(REPLACE "." "\\." pattern "${header}")
  # GCC: "h: No such file or directory"; clang: "'h' file not found".
  if(status EQUAL 0 OR NOT errors MATCHES "(${pattern}: No such file|'${pattern}' file not found)")
    message(FATAL_ERROR "${header} is not missing to the layer of ${OWN} (exit status ${status}):\n${errors}")
  endif()
endforeach()
