# End-to-end tests of petrilab-cli on examples/: exit status, standard
# output and standard error against tests/cli/golden/. How to regenerate the
# golden files: see run_golden.cmake.

set(PETRILAB_GOLDEN_DIR ${CMAKE_CURRENT_LIST_DIR}/golden)

# petrilab_cli_golden(<case> <exit status> [OUT <file>] ARGS <arguments>...)
function(petrilab_cli_golden name status)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "OUT" "ARGS")
  set(out_arg "")
  if(arg_OUT)
    set(out_arg "-DOUT=${arg_OUT}")
  endif()
  # "|" between the arguments: a list would be split on its way to the script.
  string(REPLACE ";" "|" args "${arg_ARGS}")
  add_test(NAME cli.${name}
    COMMAND ${CMAKE_COMMAND}
      -DCLI=$<TARGET_FILE:petrilab-cli> -DWORKDIR=${PROJECT_SOURCE_DIR} -DGOLDEN=${PETRILAB_GOLDEN_DIR}
      -DNAME=${name} -DEXIT=${status} ${out_arg} "-DARGS=${args}"
      -P ${CMAKE_CURRENT_LIST_DIR}/run_golden.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

set(sample examples/sample.json)
set(exponential examples/pingpong_exponential.json)
set(erlang examples/pingpong_erlang.json)
set(errors examples/errors)

# The tree table: the sample's 55 vertices in every format, the edge-case
# nets, and the net that fills the limits (99 vertices, 49 markings).
petrilab_cli_golden(tree_sample_text 0 ARGS tree)
petrilab_cli_golden(tree_sample_csv 0 ARGS tree --net ${sample} --format csv)
petrilab_cli_golden(tree_sample_json 0 ARGS tree --format json)
petrilab_cli_golden(tree_unbounded 0 ARGS tree --net examples/unbounded.json)
petrilab_cli_golden(tree_dead_end_json 0 ARGS tree --net examples/dead_end.json --format json)
petrilab_cli_golden(tree_limits 0 ARGS tree --net examples/limits.json)

# A whole study: counts, statistics, steps, computed time, probabilities.
# The ping-pongs run 10 time units (some 200 000 firings), enough to show
# both delay laws without slowing the sanitizer build down.
petrilab_cli_golden(simulate_sample_text 0 ARGS simulate --state 0.5)
petrilab_cli_golden(simulate_sample_json 0 ARGS simulate --net ${sample} --state 0,5 --format json)
petrilab_cli_golden(simulate_sample_csv 0 ARGS simulate --state 0.5 --format csv)
petrilab_cli_golden(simulate_sample_seed 0 ARGS simulate --seed 2026 --time 200 --step 0,01 --format json)
petrilab_cli_golden(simulate_exponential_text 0 ARGS simulate --net ${exponential} --time 10 --state 0.5)
petrilab_cli_golden(simulate_exponential_json 0 ARGS simulate --net ${exponential} --time 10 --state 0.5 --format json)
petrilab_cli_golden(simulate_erlang_text 0 ARGS simulate --net ${erlang} --time 10 --state 0.5)
petrilab_cli_golden(simulate_erlang_json 0 ARGS simulate --net ${erlang} --time 10 --state 0.5 --format json)
petrilab_cli_golden(simulate_dead_end 0 ARGS simulate --net examples/dead_end.json --state 0.5)
petrilab_cli_golden(simulate_limits_json 0 ARGS simulate --net examples/limits.json --state 0.25 --format json)
# The PCG64 stream under the same laws, from a given seed.
petrilab_cli_golden(simulate_pcg64_sample_text 0 ARGS simulate --generator pcg64 --seed 2026 --time 200)
petrilab_cli_golden(simulate_pcg64_erlang_json 0
  ARGS simulate --net ${erlang} --time 10 --generator pcg64 --seed 7 --format json)

# Replications: four runs of the ping-pong from states drawn from seed 1,
# in every format; the same output whatever the number of jobs.
petrilab_cli_golden(simulate_replications_text 0
  ARGS simulate --net ${exponential} --time 1 --replications 4 --seed 1 --jobs 2)
petrilab_cli_golden(simulate_replications_json 0
  ARGS simulate --net ${erlang} --time 1 --replications 4 --seed 1 --format json)
petrilab_cli_golden(simulate_replications_pcg64_text 0
  ARGS simulate --net ${exponential} --time 1 --replications 3 --generator pcg64 --seed 4)
petrilab_cli_golden(simulate_replications_csv 0
  ARGS simulate --net ${exponential} --time 1 --replications 3 --seed 5 --format csv)
add_test(NAME cli.replications_jobs_change_nothing
  COMMAND sh -c [[
    one=$("$1" simulate --time 300 --replications 9 --seed 3 --jobs 1 --format json) || exit 1
    for jobs in 2 4 9; do
      many=$("$1" simulate --time 300 --replications 9 --seed 3 --jobs $jobs --format json) || exit 1
      [ "$one" = "$many" ] || { echo "--jobs $jobs changed the output"; exit 1; }
    done
  ]] sh $<TARGET_FILE:petrilab-cli>)
# The sample in 300 time units: M12, M13 and M15 are visited by no run,
# some markings by only some. Those visited by none have no interval
# anywhere, a marking some run missed has no mean stay, and the text names
# both kinds.
add_test(NAME cli.replications_say_what_no_run_visited
  COMMAND sh -c [=[
    "$1" simulate --time 300 --replications 9 --seed 3 --format json | "$2" -c '
import json, sys
d = json.load(sys.stdin)
n, stats = d["replications"], d["statistics"]
none = [k for k, s in enumerate(stats) if s["unvisited"] == n]
assert none == [12, 13, 15], none
assert any(0 < s["unvisited"] < n for s in stats)
cells = lambda k: [d[t][k][j] for t in ("transition_counts", "probabilities") for j in range(len(stats))] + [
    d[t][j][k] for t in ("transition_counts", "probabilities") for j in range(len(stats))]
for k, s in enumerate(stats):
    own = [s[v] for v in ("frequency", "residence_time", "return_time", "residence_probability")] + [d["steps"][k]]
    for e in own: assert (e["ci95"] is None) == (k in none), (k, e)
    for e in own + cells(k) if k in none else []: assert e == {"mean": 0, "sd": 0, "ci95": None}, (k, e)
    if s["unvisited"] > 0: assert s["mean_stay"] is None, k
    else: assert s["mean_stay"]["ci95"] is not None, k
' || exit 1
    text=$("$1" simulate --time 300 --replications 9 --seed 3) || exit 1
    echo "$text" | grep -qx 'Не посещены ни в одном прогоне: M12, M13, M15 (все значения 0, интервала нет: «-»)' || exit 1
    echo "$text" | grep -q '^Не посещены в части прогонов: .*(в [1-8] из 9)' || exit 1
  ]=] sh $<TARGET_FILE:petrilab-cli> ${Python3_EXECUTABLE})

# The exact solution: long-run values of the sample (its own Erlang and
# hyperexponential laws) in every format, the two ping-pongs, the net whose
# run would freeze without the schedule after a dropped event, and a net
# whose run ends.
petrilab_cli_golden(solve_sample_text 0 ARGS solve)
petrilab_cli_golden(solve_sample_json 0 ARGS solve --net ${sample} --format json)
petrilab_cli_golden(solve_sample_csv 0 ARGS solve --step 0,01 --format csv)
petrilab_cli_golden(solve_exponential_json 0 ARGS solve --net ${exponential} --format json)
petrilab_cli_golden(solve_erlang_text 0 ARGS solve --net ${erlang} --step 0.00001)
petrilab_cli_golden(solve_freeze_json 0 ARGS solve --net examples/freeze.json --format json)
petrilab_cli_golden(solve_dead_end_json 0 ARGS solve --net examples/dead_end.json --format json)
petrilab_cli_golden(solve_dead_end_text 0 ARGS solve --net examples/dead_end.json)

# The sample as a net file is examples/sample.json itself.
petrilab_cli_golden(sample 0 OUT ${PROJECT_SOURCE_DIR}/${sample} ARGS sample)

# A failed study: exit 1, the message on stderr, or {"error": ...} on stdout
# with json. A tree that breaks a limit still prints what it built.
petrilab_cli_golden(tree_over_100_vertices 1 ARGS tree --net ${errors}/tree_over_100_vertices.json --format csv)
petrilab_cli_golden(tree_over_51_markings_json 1 ARGS tree --net ${errors}/over_51_markings.json --format json)
petrilab_cli_golden(tree_endless_instant_closure 1 ARGS tree --net ${errors}/endless_instant_closure.json)
petrilab_cli_golden(tree_bad_instant_cell 1 ARGS tree --net ${errors}/bad_instant_cell.json)
petrilab_cli_golden(simulate_tree_over_100_vertices 1 ARGS simulate --net ${errors}/tree_over_100_vertices.json --state 0.5)
petrilab_cli_golden(simulate_endless_instant_closure_json 1
  ARGS simulate --net ${errors}/endless_instant_closure.json --state 0.5 --format json)
petrilab_cli_golden(simulate_unnumbered_marking 1 ARGS simulate --net examples/unbounded.json --state 0.5)
petrilab_cli_golden(simulate_bad_lambda_cell 1 ARGS simulate --net ${errors}/bad_lambda_cell.json --state 0.5)
petrilab_cli_golden(simulate_empty_lambda_json 1 ARGS simulate --net ${errors}/empty_lambda.json --state 0.5 --format json)
petrilab_cli_golden(simulate_negative_g 1 ARGS simulate --net ${errors}/negative_g.json --state 0.5)
petrilab_cli_golden(simulate_erlang_order_over_1000 1 ARGS simulate --net ${errors}/erlang_order_over_1000.json --state 0.5)
petrilab_cli_golden(simulate_conflict_shares_zero 1 ARGS simulate --net ${errors}/conflict_shares_zero.json --state 0.5)
petrilab_cli_golden(simulate_conflict_draws_miss 1 ARGS simulate --net ${errors}/conflict_draws_miss.json --state 0.5)
petrilab_cli_golden(simulate_collision_draws_miss 1 ARGS simulate --net ${errors}/collision_draws_miss.json --state 0.5)
petrilab_cli_golden(simulate_time_not_a_number 1 ARGS simulate --time 1000.0.0 --state 0.5)
petrilab_cli_golden(simulate_step_not_a_number_json 1 ARGS simulate --step abc --state 0.5 --format json)
petrilab_cli_golden(solve_step_not_a_number 1 ARGS solve --step 1e)
petrilab_cli_golden(simulate_step_negative 1 ARGS simulate --step -1 --state 0.5)
# A text that is not a number fails under the option's name, also with
# stderr a terminal, where the progress line reads --time.
find_program(PETRILAB_SCRIPT script)
if(PETRILAB_SCRIPT)
  add_test(NAME cli.bad_time_on_a_terminal
    COMMAND sh -c [[
      out=$("$2" -qec "'$1' simulate --time abc --state 0.5" /dev/null)
      status=$?
      [ $status -eq 1 ] && printf '%s\n' "$out" | grep -q "^--time: 'abc' is not a valid floating point value" ||
        { echo "exit status $status: $out"; exit 1; }
    ]] sh $<TARGET_FILE:petrilab-cli> ${PETRILAB_SCRIPT})
endif()
# 0 is refused before the run, which would end dividing by it.
petrilab_cli_golden(simulate_step_zero 1 ARGS simulate --step 0 --state 0.5)
# A step so small that the step counts pass the double range.
petrilab_cli_golden(simulate_step_subnormal 1 ARGS simulate --net ${exponential} --time 1 --step 1e-320 --state 0.5)
petrilab_cli_golden(simulate_max_firings 1 ARGS simulate --max-firings 100 --state 0.5)
petrilab_cli_golden(simulate_clock_hardly_moves 1 ARGS simulate --net ${errors}/clock_hardly_moves.json --time 1 --state 0.5)

petrilab_cli_golden(solve_uniform_law 1 ARGS solve --net ${errors}/uniform_law.json)
petrilab_cli_golden(solve_step_negative_json 1 ARGS solve --step -1 --format json)
petrilab_cli_golden(solve_unnumbered_marking 1 ARGS solve --net examples/unbounded.json)
# The sample's chain has 4474 states.
petrilab_cli_golden(solve_max_states 1 ARGS solve --max-states 4000)

petrilab_cli_golden(simulate_replications_max_firings 1 ARGS simulate --replications 8 --jobs 3 --seed 1 --max-firings 100)

# The tree's limits as options of every command that builds the tree. The
# defaults give the messages above; a lowered limit stops the tree at it and
# names it. The two nets over the defaults have 601 vertices (50 markings: a
# dead end is numbered each time) and 61 markings: a limit of exactly that
# lets a command through, one less fails with its message.
petrilab_cli_golden(tree_max_vertices_10 1 ARGS tree --max-vertices 10 --format csv)
petrilab_cli_golden(tree_max_markings_5_json 1 ARGS tree --max-markings 5 --format json)
add_test(NAME cli.raised_tree_limits_let_larger_trees_through
  COMMAND sh -c [=[
    cli=$1 python=$2 vertices=examples/errors/tree_over_100_vertices.json markings=examples/errors/over_51_markings.json
    while read -r status last net limit command; do
      out=$("$cli" $command --net "$net" $limit --format json 2> "$3/limits.err")
      code=$?
      [ $code -eq "$status" ] || { echo "$command $limit: exit status $code"; cat "$3/limits.err"; exit 1; }
      printf '%s\n' "$out" | "$python" -c '
import json, sys
d = json.load(sys.stdin)
last = sys.argv[1]
assert (last == "-") == ("error" in d), d.get("error")
if last != "-": assert d["last_marking_index"] == int(last), d["last_marking_index"]
' "$last" || { echo "$command $limit"; exit 1; }
    done <<EOF
0 49 $vertices --max-vertices=601 tree
1 -  $vertices --max-vertices=600 tree
0 60 $markings --max-markings=61 tree
1 -  $markings --max-markings=60 tree
0 49 $vertices --max-vertices=601 simulate --time 1 --state 0.5
1 -  $vertices --max-vertices=600 simulate --time 1 --state 0.5
0 49 $vertices --max-vertices=601 simulate --time 1 --replications 2 --seed 1
1 -  $vertices --max-vertices=600 simulate --time 1 --replications 2 --seed 1
0 60 $markings --max-markings=61 simulate --time 10 --state 0.5
1 -  $markings --max-markings=60 simulate --time 10 --state 0.5
0 60 $markings --max-markings=61 simulate --time 10 --replications 2 --seed 1
0 60 $markings --max-markings=61 solve
1 -  $markings --max-markings=60 solve
EOF
    # The Markov graph of a run through a raised limit, and the tree's digraph.
    "$cli" simulate --net "$markings" --max-markings 61 --time 10 --state 0.5 --graph "$3/limits.dot" > /dev/null &&
      grep -q 'M60' "$3/limits.dot" || { echo "--graph: no M60"; exit 1; }
    [ "$("$cli" tree --net "$vertices" --max-vertices 601 --format dot | grep -c ' -> ')" = 600 ] ||
      { echo "tree --format dot: not 600 edges"; exit 1; }
  ]=] sh $<TARGET_FILE:petrilab-cli> ${Python3_EXECUTABLE} ${CMAKE_CURRENT_BINARY_DIR}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})

# The first steps: the program alone lists its commands; every command's
# help shows an example of it and the exit status; the version is the
# project's.
petrilab_cli_golden(no_command_lists_commands 0 ARGS)
add_test(NAME cli.help_of_every_command
  COMMAND sh -c [[
    for command in tree simulate solve sample convert; do
      help=$("$1" $command --help) || { echo "$command --help failed"; exit 1; }
      printf '%s\n' "$help" | grep -q "^  petrilab-cli $command " || { echo "$command --help: no example"; exit 1; }
      printf '%s\n' "$help" | grep -q "^Exit status: 0 done; 1 " || { echo "$command --help: no exit status"; exit 1; }
      "$1" | grep -q "^  $command  *[a-z]" || { echo "$command not listed"; exit 1; }
    done
    "$1" simulate --help | grep -q -- "--generator classic|pcg64" || { echo "--generator: values not shown"; exit 1; }
    "$1" simulate --help | grep -q -- "--graph .*Excludes: --replications" || { echo "--graph: exclusion not shown"; exit 1; }
    [ "$("$1" --version)" = "petrilab-cli $2" ] || { echo "--version: $("$1" --version)"; exit 1; }
  ]] sh $<TARGET_FILE:petrilab-cli> ${PROJECT_VERSION})

# Bad usage and net files that are not net files: exit 2, nothing on stdout.
petrilab_cli_golden(usage_unknown_option 2 ARGS tree --depth 3)
petrilab_cli_golden(usage_bad_format 2 ARGS tree --format xml)
petrilab_cli_golden(usage_seed_and_state 2 ARGS simulate --seed 1 --state 0.5)
petrilab_cli_golden(usage_state_out_of_range 2 ARGS simulate --state 1)
petrilab_cli_golden(usage_state_not_a_number 2 ARGS simulate --state x)
petrilab_cli_golden(usage_time_zero 2 ARGS simulate --time 0 --state 0.5)
petrilab_cli_golden(usage_max_states_over_limit 2 ARGS solve --max-states 2000001)
petrilab_cli_golden(usage_time_negative 2 ARGS simulate --time -1e308 --state 0.5)
petrilab_cli_golden(usage_max_firings_zero 2 ARGS simulate --max-firings 0)
petrilab_cli_golden(usage_bad_generator 2 ARGS simulate --generator mt19937)
petrilab_cli_golden(usage_state_with_pcg64 2 ARGS simulate --generator pcg64 --state 0.5)
petrilab_cli_golden(usage_one_replication 2 ARGS simulate --replications 1)
petrilab_cli_golden(usage_jobs_without_replications 2 ARGS simulate --jobs 2)
petrilab_cli_golden(usage_replications_and_state 2 ARGS simulate --replications 5 --state 0.5)
# Outside 0 .. 2^64 - 1, no wrap-around.
foreach(seed -1 18446744073709551616 99999999999999999999999)
  petrilab_cli_golden(usage_seed_${seed} 2 ARGS simulate --seed ${seed})
endforeach()
# Whole-number options read decimal digits only, within their range: no
# octal or hexadecimal, no sign, no number past the type that would wrap.
add_test(NAME cli.integer_options_decimal_only
  COMMAND sh -c [[
    cli=$1
    while read -r option value more; do
      err=$("$cli" simulate --time 1 $more "$option" "$value" 2>&1 > /dev/null)
      status=$?
      case "$err" in
        "$option: '$value' is not a decimal integer from "*) [ $status -eq 2 ] && continue ;;
      esac
      echo "$option $value $more: exit status $status, stderr: $err"
      exit 1
    done <<EOF
--max-firings 0x10
--max-firings 010x
--max-firings +5
--max-firings -5
--max-firings 0
--max-firings 99999999999999999999
--max-firings 9223372036854775808
--replications 0x10
--replications 1
--replications 1000001
--jobs 0x2 --replications 2
--jobs 0 --replications 2
--jobs 1025 --replications 2
--jobs 4294967297 --replications 2
--seed 0x10
--seed 1e3
EOF
    for value in 0x10 -1 0 2000001; do
      err=$("$cli" solve --max-states $value 2>&1 > /dev/null)
      [ $? -eq 2 ] && [ "$err" != "${err#"--max-states: '$value' is not a decimal integer from 1 to "}" ] ||
        { echo "solve --max-states $value: $err"; exit 1; }
    done
    # Leading zeros are decimal: 010 is ten.
    err=$("$cli" simulate --state 0.5 --max-firings 010 2>&1 > /dev/null)
    case $err in
      "Моделирование остановлено: достигнут предел числа срабатываний (10)
при t = "*", срабатывание № 11") ;;
      *) echo "--max-firings 010: $err"; exit 1 ;;
    esac
    "$cli" simulate --time 1 --seed 1 --replications 010 --jobs 03 | grep -qx "Прогонов: 10" ||
      { echo "--replications 010"; exit 1; }
    [ "$("$cli" simulate --time 1 --seed 010)" = "$("$cli" simulate --time 1 --seed 10)" ] || { echo "--seed 010"; exit 1; }
    # The generator's name in any case, as the output prints it.
    for name in PCG64 Pcg64; do
      [ "$("$cli" simulate --time 1 --seed 7 --generator $name)" = "$("$cli" simulate --time 1 --seed 7 --generator pcg64)" ] ||
        { echo "--generator $name"; exit 1; }
    done
  ]] sh $<TARGET_FILE:petrilab-cli>)
petrilab_cli_golden(file_missing 2 ARGS tree --net examples/no_such_net.json)
petrilab_cli_golden(file_is_directory 2 ARGS simulate --net examples --format json)
petrilab_cli_golden(file_syntax_error 2 ARGS tree --net ${errors}/syntax_error.json)
petrilab_cli_golden(file_schema_error 2 ARGS simulate --net ${errors}/schema_error.json --state 0.5)
# Net files of any size up to the bounds on places and on DI's cells load;
# the window's 20 only bound the counts typed into it.
petrilab_cli_golden(file_schema_places_21 0 ARGS tree --net tests/cli/places_21.json --format json)
petrilab_cli_golden(file_schema_places_over_bound 2 ARGS tree --net ${errors}/schema_places_over_bound.json --format json)
petrilab_cli_golden(file_schema_cells_over_bound 2 ARGS tree --net ${errors}/schema_cells_over_bound.json)
petrilab_cli_golden(file_deep_nesting 2 ARGS tree --net ${errors}/deep_nesting.json)
petrilab_cli_golden(file_duplicate_key 2 ARGS tree --net ${errors}/duplicate_key.json)
petrilab_cli_golden(file_number_overflow 2 ARGS simulate --net ${errors}/number_overflow.json)
petrilab_cli_golden(file_not_regular 2 ARGS tree --net /dev/zero)

# --graph: the Markov graph of the run beside the tables, as a digraph (the
# sample's 16 markings and the counts of the run above) or as its drawing.
add_test(NAME cli.simulate_graph_dot
  COMMAND sh -c [[
    "$1" simulate --state 0.5 --graph graph.dot > tables.txt || exit 1
    diff -u "$2/simulate_sample_text.out" tables.txt && diff -u "$2/simulate_sample_graph.dot" graph.dot
  ]] sh $<TARGET_FILE:petrilab-cli> ${PETRILAB_GOLDEN_DIR}
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_test(NAME cli.simulate_graph_svg
  COMMAND sh -c [[
    "$1" simulate --time 100 --state 0.5 --graph graph.svg > /dev/null || exit 1
    grep -q '<svg' graph.svg && grep -q '>M15<' graph.svg
  ]] sh $<TARGET_FILE:petrilab-cli>
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
petrilab_cli_golden(usage_graph_extension 2 ARGS simulate --graph graph.png)
petrilab_cli_golden(usage_graph_and_replications 2 ARGS simulate --graph graph.dot --replications 3)
petrilab_cli_golden(simulate_graph_not_written 1 ARGS simulate --state 0.5 --graph /nonexistent/graph.dot)
# A file-size limit stops the drawing part-way: the reason, and no cut file.
add_test(NAME cli.simulate_graph_over_size_limit
  COMMAND sh -c [[
    rm -rf limited && mkdir limited && cd limited || exit 1
    (ulimit -f 4 && "$1" simulate --state 0.5 --graph g.svg > /dev/null 2> ../limited.err)
    status=$?
    [ $status -eq 1 ] || { echo "exit status $status"; cat ../limited.err; exit 1; }
    [ "$(cat ../limited.err)" = "Не удалось записать g.svg: файл слишком велик" ] || { cat ../limited.err; exit 1; }
    [ -z "$(ls -A)" ] || { echo "left behind:"; ls -lA; exit 1; }
  ]] sh $<TARGET_FILE:petrilab-cli>
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
# Graphviz's own leaks are suppressed; the sanitizer need not list them on stderr.
set_tests_properties(cli.simulate_graph_over_size_limit PROPERTIES ENVIRONMENT LSAN_OPTIONS=print_suppressions=0)

# Output that cannot be written is a failure, not a finished study.
add_test(NAME cli.output_not_written
  COMMAND sh -c "\"$1\" sample > /dev/full; test $? -eq 1" sh $<TARGET_FILE:petrilab-cli>)

# Ctrl+C during a long run, and during replications too short to reach a
# progress call of their own: exit 130, the message, nothing on stdout. The
# timeout only ends a run that ignores the signal.
foreach(case IN ITEMS
    "run|--net|${PROJECT_SOURCE_DIR}/${exponential}|--time|1e9|--state|0.5|--format|json"
    "replications|--time|1|--replications|1000000|--jobs|2|--seed|1")
  string(REPLACE "|" ";" args "${case}")
  list(POP_FRONT args name)
  add_test(NAME cli.interrupted_${name}_exits_130
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/interrupted_run.py $<TARGET_FILE:petrilab-cli> simulate ${args})
  set_tests_properties(cli.interrupted_${name}_exits_130 PROPERTIES TIMEOUT 120)
endforeach()

# A clock-seeded run names its starting state; --state with that text
# repeats the run exactly.
add_test(NAME cli.clock_seeded_run_repeats
  COMMAND sh -c [[
    first=$("$1" simulate --time 100) || exit 1
    state=$(printf '%s\n' "$first" | sed -n 's/^Начальное состояние генератора: //p')
    [ -n "$state" ] || { echo "no starting state in the output"; exit 1; }
    again=$("$1" simulate --time 100 --state "$state") || exit 1
    [ "$first" = "$again" ] || { echo "--state $state gave another run"; exit 1; }
  ]] sh $<TARGET_FILE:petrilab-cli>)
add_test(NAME cli.pcg64_clock_seeded_run_repeats
  COMMAND sh -c [[
    first=$("$1" simulate --time 100 --generator pcg64) || exit 1
    seed=$(printf '%s\n' "$first" | sed -n 's/^Начальное состояние генератора: pcg64(\([0-9]*\), 0)$/\1/p')
    [ -n "$seed" ] || { echo "no starting state in the output"; exit 1; }
    again=$("$1" simulate --time 100 --generator pcg64 --seed "$seed") || exit 1
    [ "$first" = "$again" ] || { echo "--seed $seed gave another run"; exit 1; }
  ]] sh $<TARGET_FILE:petrilab-cli>)
