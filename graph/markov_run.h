#pragma once
// The input of a Markov graph gathered from a finished run: its counts and
// a summary of every numbered marking.

#include "graph/markov_graph.h"
#include "net/net_model.h"
#include "sim/simulation.h"
#include "tree/reachability_tree.h"

namespace petrilab {

// Markings 0..lastMarkingIndex (the hand-over number; clamped to the
// numbered list for the summaries) with the texts of reachable and the
// frequency and probability of result.
MarkovRun MakeMarkovRun(int lastMarkingIndex, const SimulationResult& result, const NetModel& net,
                        const ReachableSet& reachable);

}  // namespace petrilab
