#!/usr/bin/env bash
# Times `petrilab-cli simulate` on the example nets: the whole command
# (start, tree, run, "Частоты", "Вероятности", output) and, from the count
# table it prints, nanoseconds per accepted firing.
#   bench/time_cli.sh [path/to/petrilab-cli]
set -euo pipefail
cd "$(dirname "$0")/.."
cli="${1:-build/release/cli/petrilab-cli}"
if [ ! -x "$cli" ]; then
  echo "time_cli: $cli not found; build it with: cmake --preset release && cmake --build --preset release" >&2
  exit 2
fi

# net file, model time
runs=(
  "examples/pingpong_exponential.json 100"
  "examples/pingpong_erlang.json 100"
  "examples/sample.json 1000000"
)
out=$(mktemp)
trap 'rm -f "$out"' EXIT

printf '%-28s %10s %12s %10s %14s\n' net time firings seconds ns/firing
for r in "${runs[@]}"; do
  set -- $r
  start=$(date +%s%N)
  "$cli" simulate --net "$1" --time "$2" --state 0.5 --format csv >"$out"
  end=$(date +%s%N)
  # Every accepted firing adds one to a cell of the count table, the first
  # table of the CSV output (up to its blank line; first row and column are
  # headings).
  firings=$(awk -F, 'NR == 1 { next } /^$/ { exit } { for (i = 2; i <= NF; ++i) s += $i } END { print s }' "$out")
  ns=$((end - start))
  awk -v net="$(basename "$1")" -v t="$2" -v f="$firings" -v ns="$ns" \
    'BEGIN { printf "%-28s %10s %12d %10.3f %14.1f\n", net, t, f, ns / 1e9, ns / f }'
done
