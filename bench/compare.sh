#!/usr/bin/env bash
# Compares two builds of a benchmark binary on one core, interleaved: ROUNDS
# times A then B, each with REPS repetitions, then per benchmark the best
# (least time, most rate) and the median of every repetition seen, and B's
# best over A's. On a shared machine the best is the figure to trust; the
# median shows the load.
#   bench/compare.sh A B [ROUNDS] [REPS] [FILTER] [COUNTER] [CORE]
#   bench/compare.sh ../before/build/release/bench/petrilab_bench \
#       build/release/bench/petrilab_bench 5 5 'PingPong|SampleNet'
# COUNTER: a user counter to compare (default per_firing; "time" for the
# real time per iteration; "replications/s"); CORE: the core taskset pins
# to (default 12; "" for none, as runs on several threads need).
set -euo pipefail
if [ $# -lt 2 ]; then
  sed -n '2,12p' "$0" >&2
  exit 2
fi
a=$1 b=$2 rounds=${3:-5} reps=${4:-5} filter=${5:-.} counter=${6:-per_firing} core=${7:-12}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for ((r = 0; r < rounds; r++)); do
  for side in a b; do
    bin=$a
    [ "$side" = b ] && bin=$b
    ${core:+taskset -c "$core"} "$bin" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
      --benchmark_format=json >"$dir/$side.$r.json" 2>/dev/null
  done
done
python3 - "$dir" "$counter" <<'PY'
import glob, json, statistics, sys
folder, counter = sys.argv[1], sys.argv[2]
# A rate ("replications/s") is best at its most, a time at its least.
higher = counter.endswith("/s")
best = max if higher else min
scale = 1e9 if counter == "per_firing" else 1  # the counter is in seconds per firing
values = {"a": {}, "b": {}}
for side in values:
    for path in sorted(glob.glob(f"{folder}/{side}.*.json")):
        for bm in json.load(open(path))["benchmarks"]:
            v = bm.get("real_time") if counter == "time" else bm.get(counter)
            if bm.get("run_type") == "iteration" and v is not None:
                values[side].setdefault(bm["run_name"], []).append(v * scale)
print(f"{'benchmark':48} {'A best':>10} {'A median':>10} {'B best':>10} {'B median':>10} {'B/A best':>9}")
for name, va in values["a"].items():
    vb = values["b"].get(name)
    if vb:
        print(f"{name:48} {best(va):10.1f} {statistics.median(va):10.1f} {best(vb):10.1f}"
              f" {statistics.median(vb):10.1f} {best(vb) / best(va):9.3f}")
print(f"({counter}, {'most' if higher else 'least'} is best)")
PY
