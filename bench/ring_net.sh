#!/usr/bin/env bash
# Writes a ring net on stdout for timing `petrilab-cli solve` on large
# chains: PLACES places in a ring, TOKENS tokens in P1, transition Ti moving
# a token from Pi to the next place, each in its own conflict group, with
# delay law LAMBDA and G (G = 0,01: Erlang of order 100).
#   bench/ring_net.sh PLACES TOKENS G [LAMBDA] > ring.json
#   bench/ring_net.sh 5 2 0,01 > ring.json     # 100 500 states
#   bench/ring_net.sh 2 2 0,001 > pair.json    # two Erlang-1000 clocks, 1 002 000 states
set -euo pipefail
if [ $# -lt 3 ]; then
  sed -n '2,8p' "$0" >&2
  exit 2
fi
n=$1 tokens=$2 g=$3 lambda=${4:-1}
row() {  # row I of a matrix with a 1 in column J
  local i=$1 j=$2 k line=""
  for ((k = 0; k < n; k++)); do line+="${line:+, }$([ "$k" -eq "$j" ] && echo 1 || echo 0)"; done
  echo "    [$line]"
}
list() {  # N copies of a JSON value
  local k line=""
  for ((k = 0; k < n; k++)); do line+="${line:+, }$1"; done
  echo "[$line]"
}
matrix() {  # row i: a 1 in column i (DI) or i + 1 (DQ), as the example rings have it
  local shift=$1 i
  for ((i = 0; i < n; i++)); do
    row "$i" $(((i + shift) % n))
    [ "$i" -lt $((n - 1)) ] && echo "," || echo
  done
}
marking="[$tokens$(for ((k = 1; k < n; k++)); do printf ', 0'; done)]"
groups="[$(seq -s ', ' 1 "$n")]"
cat <<JSON
{
  "places": $n,
  "transitions": $n,
  "initial_marking": $marking,
  "DI": [
$(matrix 0 | paste -sd '' | sed 's/\],/],\n/g')
  ],
  "DQ": [
$(matrix 1 | paste -sd '' | sed 's/\],/],\n/g')
  ],
  "instant": $(list 0),
  "conflict_group": $groups,
  "conflict_share": $(list '"1"'),
  "collision_group": $(list null),
  "collision_share": $(list null),
  "lambda": $(list "\"$lambda\""),
  "g": $(list "\"$g\"")
}
JSON
