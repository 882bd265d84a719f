# Writes petrilab-cli's manual page from the program's own help, so that the
# page lists the subcommands and options the built program has.
#   cmake -DCLI=<petrilab-cli> -DTEMPLATE=<petrilab-cli.1.in> -DOUT=<petrilab-cli.1> -DVERSION=<v> -P cli_man.cmake

function(run_help out)
  execute_process(COMMAND "${CLI}" ${ARGN} --help
    OUTPUT_VARIABLE text RESULT_VARIABLE code ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${CLI} ${ARGN} --help failed (${code}): ${err}")
  endif()
  # The usage line names the program as it was started: the build path.
  string(REPLACE "${CLI}" "petrilab-cli" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text shown as is (.nf): backslashes, minus signs and a leading dot or quote
# would otherwise be read as roff.
function(roff_literal out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_help(top)
string(REGEX MATCH "^[^\n]*" first_line "${top}")
string(REGEX REPLACE "^petrilab-cli: *" "" PETRILAB_CLI_SUMMARY "${first_line}")
string(REPLACE "-" "\\-" PETRILAB_CLI_SUMMARY "${PETRILAB_CLI_SUMMARY}")

string(REGEX MATCH "\nSubcommands:\n(  [^\n]*\n)+" listing "${top}")
if(NOT listing)
  message(FATAL_ERROR "no subcommands in the help of ${CLI}:\n${top}")
endif()
string(REGEX MATCHALL "\n  [a-z][a-z0-9-]*" names "${listing}")

set(PETRILAB_CLI_SUBCOMMANDS "")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  run_help(help ${name})
  roff_literal(help "${help}")
  string(APPEND PETRILAB_CLI_SUBCOMMANDS ".SS ${name}\n.nf\n${help}\n.fi\n")
endforeach()

set(PETRILAB_VERSION "${VERSION}")
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
