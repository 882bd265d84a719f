#!/usr/bin/env bash
# Times `petrilab-cli simulate` on the example nets and on the ring of rings
# of 50 modules (200 places, 150 transitions): the whole command (start,
# tree, run, "Частоты", "Вероятности", output) and, from the count table it
# prints, nanoseconds per accepted firing; then `petrilab-cli tree` of five
# token rings of 10 places (100 000 markings, 500 001 vertices).
#   bench/time_cli.sh [path/to/petrilab-cli [path/to/petrilab_bench_net]]
set -euo pipefail
cd "$(dirname "$0")/.."
cli="${1:-build/release/cli/petrilab-cli}"
netgen="${2:-$(dirname "$cli")/../bench/petrilab_bench_net}"
for tool in "$cli" "$netgen"; do
  if [ ! -x "$tool" ]; then
    echo "time_cli: $tool not found; build it with: cmake --preset release && cmake --build --preset release" >&2
    exit 2
  fi
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$netgen" ring-of-rings 50 >"$dir/ring_of_rings_50.json"
"$netgen" rings 5 10 >"$dir/token_rings_5x10.json"
big="--max-vertices 1000000 --max-markings 1000000"

# net file, model time, further options
runs=(
  "examples/pingpong_exponential.json 100"
  "examples/pingpong_erlang.json 100"
  "examples/sample.json 1000000"
  "$dir/ring_of_rings_50.json 500000 $big"
)
out="$dir/out.csv"

printf '%-28s %10s %12s %10s %14s\n' net time firings seconds ns/firing
for r in "${runs[@]}"; do
  set -- $r
  net=$1 time=$2
  shift 2
  start=$(date +%s%N)
  if ! "$cli" simulate --net "$net" --time "$time" --state 0.5 --format csv "$@" >"$out" 2>"$dir/err"; then
    printf '%-28s %10s failed: %s\n' "$(basename "$net")" "$time" "$(head -c 200 "$dir/err")"
    continue
  fi
  end=$(date +%s%N)
  # Every accepted firing adds one to a cell of the count table, the first
  # table of the CSV output (up to its blank line; first row and column are
  # headings).
  firings=$(awk -F, 'NR == 1 { next } /^$/ { exit } { for (i = 2; i <= NF; ++i) s += $i } END { print s }' "$out")
  ns=$((end - start))
  awk -v net="$(basename "$net")" -v t="$time" -v f="$firings" -v ns="$ns" \
    'BEGIN { printf "%-28s %10s %12d %10.3f %14.1f\n", net, t, f, ns / 1e9, ns / f }'
done

start=$(date +%s%N)
if "$cli" tree --net "$dir/token_rings_5x10.json" --format csv $big >"$out" 2>"$dir/err"; then
  end=$(date +%s%N)
  awk -v ns="$((end - start))" -v rows="$(($(wc -l <"$out") - 1))" \
    'BEGIN { printf "tree of token_rings_5x10.json: %d rows, %.3f s\n", rows, ns / 1e9 }'
else
  printf 'tree of token_rings_5x10.json failed: %s\n' "$(head -c 200 "$dir/err")"
fi
