# Net files of either kind: convert, PNML nets studied like any other, the
# tree as a Graphviz digraph.

# petrilab_cli_convert(<case> IN <file> GOLDEN <file> [BACK <file>]); the
# files relative to the source directory.
function(petrilab_cli_convert name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "IN;GOLDEN;BACK" "")
  get_filename_component(extension "${arg_GOLDEN}" LAST_EXT)
  set(back "")
  if(arg_BACK)
    set(back "-DBACK=${arg_BACK}")
  endif()
  add_test(NAME cli.${name}
    COMMAND ${CMAKE_COMMAND}
      -DCLI=$<TARGET_FILE:petrilab-cli> -DWORKDIR=${PROJECT_SOURCE_DIR} -DINPUT=${arg_IN}
      -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/${name}${extension} -DGOLDEN=${PROJECT_SOURCE_DIR}/${arg_GOLDEN} ${back}
      -P ${CMAKE_CURRENT_LIST_DIR}/run_convert.cmake)
endfunction()

set(pnml examples/producer_consumer.pnml)

# The sample there and back: examples/sample.pnml, then the same net file.
petrilab_cli_convert(convert_sample_to_pnml IN ${sample} GOLDEN examples/sample.pnml BACK ${sample})
# Another tool's net as a petrilab net file, names kept.
petrilab_cli_convert(convert_pnml_to_json IN ${pnml} GOLDEN tests/cli/golden/convert_producer_consumer.json)

petrilab_cli_golden(tree_pnml 0 ARGS tree --net ${pnml})
petrilab_cli_golden(simulate_pnml_json 0 ARGS simulate --net ${pnml} --time 100 --state 0.5 --format json)
petrilab_cli_golden(tree_sample_dot 0 ARGS tree --format dot)
petrilab_cli_golden(tree_pnml_dot 0 ARGS tree --net ${pnml} --format dot)
# A tree that breaks a limit: the vertices built, then the message.
petrilab_cli_golden(tree_over_100_vertices_dot 1 ARGS tree --net ${errors}/tree_over_100_vertices.json --format dot)

# A half-entered net reads, and fails where the window would; PNML cannot
# hold its empty cell.
petrilab_cli_golden(tree_half_entered 1 ARGS tree --net ${errors}/half_entered.json)
petrilab_cli_golden(convert_half_entered_to_pnml 2
  ARGS convert ${errors}/half_entered.json ${CMAKE_CURRENT_BINARY_DIR}/half_entered.pnml)
# Both fail before anything is written.
# A name PNML cannot hold: the file, the heading and the character's code.
petrilab_cli_golden(convert_control_character_name 2
  ARGS convert tests/cli/control_character_name.json ${CMAKE_CURRENT_BINARY_DIR}/control_character_name.pnml)
petrilab_cli_golden(convert_unknown_kind 2 ARGS convert ${sample} sample.txt)
petrilab_cli_golden(convert_missing_input 2 ARGS convert examples/no_such_net.pnml ${CMAKE_CURRENT_BINARY_DIR}/x.json)
petrilab_cli_golden(convert_unwritable 1 ARGS convert ${sample} no/such/dir/x.pnml)
# A link planted where a temporary of OUT might be is not written through.
add_test(NAME cli.convert_planted_link_not_followed
  COMMAND sh -c [[
    rm -rf planted && mkdir planted && cd planted || exit 1
    echo keep > victim && ln -s victim out.json.saving && ln -s victim .out.json.saving || exit 1
    "$1" convert "$2" out.json || exit 1
    [ "$(cat victim)" = keep ] || { echo "the link's target was written"; exit 1; }
    "$1" tree --net out.json > /dev/null || exit 1
    [ "$(LC_ALL=C ls -A | tr '\n' ' ')" = ".out.json.saving out.json out.json.saving victim " ] || { ls -lA; exit 1; }
  ]] sh $<TARGET_FILE:petrilab-cli> ${PROJECT_SOURCE_DIR}/${sample}
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
petrilab_cli_golden(usage_convert_one_file 2 ARGS convert ${sample})
# An empty file name is bad usage naming the argument, not a message
# about a file without a name.
add_test(NAME cli.empty_file_names
  COMMAND sh -c [[
    check() {
      expected=$1; shift
      err=$("$cli" "$@" 2>&1 > /dev/null)
      [ $? -eq 2 ] && [ "$(printf '%s\n' "$err" | head -1)" = "$expected" ] || { echo "$*: $err"; exit 1; }
    }
    cli=$1
    check "IN: empty file name" convert "" x.json
    check "OUT: empty file name" convert examples/sample.json ""
    check "--net: empty file name" tree --net ""
  ]] sh $<TARGET_FILE:petrilab-cli>
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
petrilab_cli_golden(usage_simulate_dot 2 ARGS simulate --format dot)
# More places than the window types in: the net reads, and converts to the
# same cells as its net file.
petrilab_cli_golden(tree_pnml_places_21 0 ARGS tree --net tests/cli/places_21.pnml)
petrilab_cli_convert(convert_pnml_places_21 IN tests/cli/places_21.pnml GOLDEN tests/cli/places_21.json)
# A PNML net over the bound on DI's cells (2001 x 2000), made here rather
# than kept: it is refused with its counts before any matrix is made.
add_test(NAME cli.file_pnml_cells_over_bound
  COMMAND sh -c [[
    awk 'BEGIN {
      print "<pnml><net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><page id=\"pg\">"
      for (i = 1; i <= 2001; ++i) print "<place id=\"p" i "\"/>"
      for (i = 1; i <= 2000; ++i) print "<transition id=\"t" i "\"/>"
      print "</page></net></pnml>" }' > cells_over_bound.pnml || exit 1
    err=$("$1" tree --net cells_over_bound.pnml 2>&1 > /dev/null)
    status=$?
    expected="cells_over_bound.pnml: в сети мест: 2001, переходов: 2000; petrilab принимает сети, где мест × переходов не больше 4000000"
    [ $status -eq 2 ] && [ "$err" = "$expected" ] || { echo "exit $status: $err"; exit 1; }
  ]] sh $<TARGET_FILE:petrilab-cli>
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
petrilab_cli_golden(file_pnml_arc_between_places 2 ARGS simulate --net ${errors}/arc_between_places.pnml --state 0.5)
petrilab_cli_golden(file_pnml_malformed 2 ARGS convert ${errors}/malformed.pnml ${CMAKE_CURRENT_BINARY_DIR}/m.json)

# A net of 60 places and 40 transitions through tree, simulate (with
# --graph), solve and the replications, checked by the properties its results
# have and by its exact long-run probabilities.
add_test(NAME cli.large_net_end_to_end
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/large_net.py $<TARGET_FILE:petrilab-cli>)

# Graphviz itself reads the digraph.
find_program(PETRILAB_DOT dot)
if(PETRILAB_DOT)
  add_test(NAME cli.tree_dot_renders
    COMMAND sh -c [["$1" tree --format dot | "$2" -Tsvg > /dev/null]] sh $<TARGET_FILE:petrilab-cli> ${PETRILAB_DOT})
endif()
