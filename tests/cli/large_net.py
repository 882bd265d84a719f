#!/usr/bin/env python3
"""petrilab-cli end to end on a net of 60 places and 40 transitions, three
times the window's 20 x 20.

  large_net.py CLI

The net: 20 modules, each a fork a -> b + c (rate 1) and a join b + c -> the
next module's a (rate 2), in two rings: modules 1-2 and modules 3-20, one
token in each ring's first a. The rings are independent, so the tree numbers
4 x 36 = 144 markings, and a marking's long-run probability is the product of
each ring's share of time at its stage: the mean stay (1 before a fork, 1/2
before a join) over the ring's total. The run's checks are properties its
results have whatever the random stream draws.
"""
import json
import math
import os
import re
import subprocess
import sys
import tempfile

CLI = sys.argv[1]
MODULES = 20
RINGS = [range(0, 2), range(2, MODULES)]
PLACES, TRANSITIONS = 3 * MODULES, 2 * MODULES
MARKINGS = 4 * 36
LIMITS = ["--max-vertices", "10000", "--max-markings", "1000"]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def net():
    di = [[0] * PLACES for _ in range(TRANSITIONS)]
    dq = [[0] * PLACES for _ in range(TRANSITIONS)]
    marking = [0] * PLACES
    for ring in RINGS:
        marking[3 * ring[0]] = 1
        for k in ring:
            following = k + 1 if k + 1 in ring else ring[0]
            a, b, c = 3 * k, 3 * k + 1, 3 * k + 2
            di[2 * k][a] = dq[2 * k][b] = dq[2 * k][c] = 1
            di[2 * k + 1][b] = di[2 * k + 1][c] = dq[2 * k + 1][3 * following] = 1
    return {"places": PLACES, "transitions": TRANSITIONS, "initial_marking": marking, "DI": di, "DQ": dq,
            "instant": [0] * TRANSITIONS, "conflict_group": list(range(1, TRANSITIONS + 1)),
            "conflict_share": ["1"] * TRANSITIONS, "collision_group": [None] * TRANSITIONS,
            "collision_share": [None] * TRANSITIONS, "lambda": ["1", "2"] * MODULES, "g": ["1"] * TRANSITIONS}


def exact_probability(marking):
    tokens = [int(x) for x in marking.split(",")]
    probability = 1.0
    for ring in RINGS:
        stay = sum(1.0 if tokens[3 * k] else 0.5 if tokens[3 * k + 1] and tokens[3 * k + 2] else 0.0 for k in ring)
        probability *= stay / (1.5 * len(ring))
    return probability


def run(expected_status, *arguments):
    done = subprocess.run([CLI, *arguments], capture_output=True, text=True)
    check(done.returncode == expected_status,
          f"{' '.join(arguments)}: exit {done.returncode}, expected {expected_status}: {done.stderr}")
    return json.loads(done.stdout) if done.returncode == 0 else None


def number(cell):
    return float(cell.replace(",", "."))


def close(a, b):
    return math.isclose(a, b, rel_tol=1e-9, abs_tol=1e-12)


with tempfile.TemporaryDirectory() as directory:
    path = os.path.join(directory, "two_rings.json")
    with open(path, "w") as file:
        json.dump(net(), file)
    graph = os.path.join(directory, "graph.dot")
    study = ["--net", path, "--format", "json"]

    # The window's 100 vertices do not hold this tree; raised limits do.
    run(1, "tree", *study)
    tree = run(0, "tree", *study, *LIMITS)
    if tree:
        check(len(tree["markings"]) == MARKINGS == len(set(tree["markings"])), f"tree: {len(tree['markings'])} markings")

    # One run: a marking's frequency is the number of moves out of it, the
    # residence times add up to the time the run counted, and the Markov
    # graph has an arc for every move that happened.
    one = run(0, "simulate", *study, *LIMITS, "--time", "2000", "--seed", "7", "--graph", graph)
    if one:
        counts = [[number(c) for c in row] for row in one["transition_counts"]]
        check(len(counts) == MARKINGS, f"simulate: {len(counts)} rows of counts")
        for i, row in enumerate(one["statistics"]):
            check(number(row[2]) == sum(counts[i]), f"simulate: M{i} frequency {row[2]}, moves out {sum(counts[i])}")
        check(close(sum(number(row[3]) for row in one["statistics"]), number(one["computed_time"])),
              "simulate: the residence times do not add up to the time counted")
        moves = {(a, b) for a, row in enumerate(counts) for b, count in enumerate(row) if count > 0}
        with open(graph) as file:
            arcs = {(int(a), int(b)) for a, b in re.findall(r"^\s*M(\d+) -> M(\d+) ", file.read(), re.MULTILINE)}
        check(moves and arcs == moves, f"--graph: {len(arcs)} arcs for {len(moves)} moves")

    exact = run(0, "solve", *study, *LIMITS)
    if exact:
        check(exact["state_count"] == MARKINGS, f"solve: {exact['state_count']} states")
        check(close(sum(exact["probability"]), 1), f"solve: the probabilities add up to {sum(exact['probability'])}")
        for marking, probability in zip(exact["markings"], exact["probability"]):
            check(close(probability, exact_probability(marking)), f"solve: {marking}: {probability}")

    # Long pcg64 replications: the same sum on the means, and the exact
    # probabilities inside the replications' 95 % intervals for nearly every
    # marking (one in twenty may fall outside by chance).
    replicated = run(0, "simulate", *study, *LIMITS, "--time", "20000", "--replications", "20", "--generator", "pcg64",
                     "--seed", "2026")
    if replicated and exact:
        statistics = replicated["statistics"]
        check(len(statistics) == MARKINGS, f"replications: {len(statistics)} markings")
        for i, row in enumerate(statistics):
            moves = sum(cell["mean"] for cell in replicated["transition_counts"][i])
            check(close(row["frequency"]["mean"], moves),
                  f"replications: M{i} frequency {row['frequency']['mean']}, moves out {moves}")
        outside = [i for i, row in enumerate(statistics)
                   if abs(row["residence_probability"]["mean"] - exact["probability"][i]) > row["residence_probability"]["ci95"]]
        check(len(outside) <= MARKINGS // 10, f"replications: {len(outside)} of {MARKINGS} exact probabilities outside")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
